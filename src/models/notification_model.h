#pragma once

#include "utils/clock.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace NotificationType {
Q_NAMESPACE
QML_ELEMENT
enum Value { Success, Error, Warning, Info };
Q_ENUM_NS(Value)
} // namespace NotificationType

// The notifications on screen, oldest first. Each leaves exactly 3 seconds after it was raised, by
// the model's clock (a test gives one it moves by hand).
class NotificationModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by NotificationService")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ItemIdRole = Qt::UserRole + 1, MessageRole, TitleRole, TypeRole };

    static constexpr int kLifetimeMs = 3000;

    explicit NotificationModel(const Clock &clock = Clock::system(), QObject *parent = nullptr);
    // The clock must outlive the model, or be replaced before it goes.
    void setClock(const Clock &clock);
    // Removes the notifications whose time is up; the model's timer calls it, and so does a test
    // that moved its clock.
    void expire();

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
        QDateTime raisedAt;
    };
    void scheduleExpiry();

    const Clock *clock_;
    // Precise: a coarse timer may fire 5 % off, merging removals that were 150 ms apart.
    QTimer expiry_;
    QList<Item> items_;
    int nextId_ = 1;
};
