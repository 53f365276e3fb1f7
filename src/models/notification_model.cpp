/*
 * Keeps messages in the order they were raised and drops them by age. add() stamps each one with
 * the clock's time, and a single-shot timer waits for the oldest; its timeout runs expire(), which
 * removes from the front. Each change to the list or the clock ends in scheduleExpiry(), so the
 * timer follows whichever item is now first.
 */
#include "models/notification_model.h"

#include <algorithm>

NotificationModel::NotificationModel(const Clock &clock, QObject *parent) : QAbstractListModel(parent), clock_(&clock)
{
    expiry_.setSingleShot(true);
    expiry_.setTimerType(Qt::PreciseTimer);
    connect(&expiry_, &QTimer::timeout, this, &NotificationModel::expire);
}

void NotificationModel::setClock(const Clock &clock)
{
    // The stamps already taken stay as they are, so the wait has to be worked out again by the new
    // clock.
    clock_ = &clock;
    scheduleExpiry();
}

int NotificationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant NotificationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size()) {
        return {};
    }
    const Item &item = items_.at(index.row());
    switch (role) {
    case ItemIdRole: return item.id;
    case MessageRole: return item.message;
    case TitleRole: return item.title;
    case TypeRole: return int(item.type);
    default: return {};
    }
}

QHash<int, QByteArray> NotificationModel::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {MessageRole, "message"}, {TitleRole, "title"}, {TypeRole, "type"}};
}

void NotificationModel::add(const QString &message, const QString &title, NotificationType::Value type)
{
    const int id = nextId_++;
    beginInsertRows({}, int(items_.size()), int(items_.size()));
    items_.append({id, message, title, type, clock_->now()});
    endInsertRows();
    Q_EMIT countChanged();
    scheduleExpiry();
}

void NotificationModel::expire()
{
    const QDateTime now = clock_->now();
    // Oldest first, so the ones whose time is up are at the front. A clock set back ends them too.
    while (!items_.isEmpty()) {
        // At an age of 2999 ms the item stays, at 3000 it goes.
        const qint64 age = items_.constFirst().raisedAt.msecsTo(now);
        if (age >= 0 && age < kLifetimeMs) {
            break;
        }
        beginRemoveRows({}, 0, 0);
        items_.removeFirst();
        endRemoveRows();
        Q_EMIT countChanged();
    }
    scheduleExpiry();
}

void NotificationModel::scheduleExpiry()
{
    if (items_.isEmpty()) {
        expiry_.stop();
        return;
    }
    const qint64 left = kLifetimeMs - items_.constFirst().raisedAt.msecsTo(clock_->now());
    // An item raised 1200 ms ago has 1800 left to wait. An overdue one gives a negative value, cut
    // to 0 so that the timer fires as soon as the event loop runs; start() also replaces a wait
    // already under way.
    expiry_.start(int(std::clamp<qint64>(left, 0, kLifetimeMs)));
}

void NotificationModel::dismiss(int itemId)
{
    for (qsizetype row = 0; row < items_.size(); ++row) {
        if (items_.at(row).id == itemId) {
            beginRemoveRows({}, int(row), int(row));
            items_.removeAt(row);
            endRemoveRows();
            Q_EMIT countChanged();
            scheduleExpiry();
            return;
        }
    }
}

void NotificationModel::clear()
{
    beginResetModel();
    items_.clear();
    endResetModel();
    Q_EMIT countChanged();
    scheduleExpiry();
}
