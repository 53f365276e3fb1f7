#pragma once

#include "models/notification_model.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The notifications of one window system: the application root owns the program's, a test may make
// its own. Raised notifications are dropped while no overlay shows them.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(NotificationModel *notifications READ notifications CONSTANT)
public:
    explicit NotificationService(QObject *parent = nullptr) : QObject(parent) {}

    void success(const QString &message, const QString &title = QStringLiteral("Success"));
    void error(const QString &message, const QString &title = QStringLiteral("Error"));
    void warning(const QString &message, const QString &title = QStringLiteral("Warning"));
    void info(const QString &message, const QString &title = QStringLiteral("Info"));
    void show(const QString &message, const QString &title, NotificationType::Value type);

    NotificationModel *notifications() { return &model_; }

    // The overlay announces itself while it exists. Counted, so an overlay that goes after its
    // replacement came does not silence the new one.
    Q_INVOKABLE void attachOverlay() { ++overlays_; }
    Q_INVOKABLE void detachOverlay() { overlays_ = qMax(0, overlays_ - 1); }

private:
    NotificationModel model_;
    int overlays_ = 0;
};

// A collaborator's hold on the notification service it was given (the application's, from QML's
// NotificationService, or a test's own). Without one, what it raises is dropped, as with no overlay.
class Notifier
{
public:
    Notifier(NotificationService *service = nullptr) : service_(service) {}
    NotificationService *service() const { return service_; }

    void success(const QString &message, const QString &title = QStringLiteral("Success")) const;
    void error(const QString &message, const QString &title = QStringLiteral("Error")) const;
    void warning(const QString &message, const QString &title = QStringLiteral("Warning")) const;
    void info(const QString &message, const QString &title = QStringLiteral("Info")) const;

private:
    void show(const QString &message, const QString &title, NotificationType::Value type) const;

    QPointer<NotificationService> service_;
};
