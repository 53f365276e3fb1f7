#include "services/notification_service.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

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
    items_.append({id, message, title, type});
    endInsertRows();
    Q_EMIT countChanged();
    // Precise: a coarse timer may fire 5 % off, merging removals that were 150 ms apart.
    QTimer::singleShot(kLifetimeMs, Qt::PreciseTimer, this, [this, id] { dismiss(id); });
}

void NotificationModel::dismiss(int itemId)
{
    for (qsizetype row = 0; row < items_.size(); ++row) {
        if (items_.at(row).id == itemId) {
            beginRemoveRows({}, int(row), int(row));
            items_.removeAt(row);
            endRemoveRows();
            Q_EMIT countChanged();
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
}

NotificationService *NotificationService::instance()
{
    static NotificationService *service = new NotificationService;
    return service;
}

void NotificationService::show(const QString &message, const QString &title, NotificationType::Value type)
{
    NotificationService *service = instance();
    if (service->overlays_ > 0) {
        service->model_.add(message, title, type);
    }
}

void NotificationService::success(const QString &message, const QString &title)
{
    show(message, title, NotificationType::Success);
}

void NotificationService::error(const QString &message, const QString &title)
{
    show(message, title, NotificationType::Error);
}

void NotificationService::warning(const QString &message, const QString &title)
{
    show(message, title, NotificationType::Warning);
}

void NotificationService::info(const QString &message, const QString &title)
{
    show(message, title, NotificationType::Info);
}
