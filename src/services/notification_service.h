#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace NotificationType {
Q_NAMESPACE
QML_ELEMENT
enum Value { Success, Error, Warning, Info };
Q_ENUM_NS(Value)
} // namespace NotificationType

// The notifications on screen, oldest first. Each leaves exactly 3 seconds after it was raised.
class NotificationModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by NotificationService")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ItemIdRole = Qt::UserRole + 1, MessageRole, TitleRole, TypeRole };

    static constexpr int kLifetimeMs = 3000;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void add(const QString &message, const QString &title, NotificationType::Value type);
    Q_INVOKABLE void dismiss(int itemId);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    struct Item
    {
        int id;
        QString message;
        QString title;
        NotificationType::Value type;
    };
    QList<Item> items_;
    int nextId_ = 1;
};

// Raises notifications from anywhere, without a screen. Dropped while no overlay shows them.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(NotificationModel *notifications READ notifications CONSTANT)
public:
    static NotificationService *instance();

    static void success(const QString &message, const QString &title = QStringLiteral("Success"));
    static void error(const QString &message, const QString &title = QStringLiteral("Error"));
    static void warning(const QString &message, const QString &title = QStringLiteral("Warning"));
    static void info(const QString &message, const QString &title = QStringLiteral("Info"));
    static void show(const QString &message, const QString &title, NotificationType::Value type);

    NotificationModel *notifications() { return &model_; }

    // The overlay announces itself while it exists. Counted, so an overlay that goes after its
    // replacement came does not silence the new one.
    Q_INVOKABLE void attachOverlay() { ++overlays_; }
    Q_INVOKABLE void detachOverlay() { overlays_ = qMax(0, overlays_ - 1); }

private:
    NotificationService() = default;
    NotificationModel model_;
    int overlays_ = 0;
};
