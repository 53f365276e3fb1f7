/*
 * Passes messages from collaborators to the notification model. A Notifier forwards to the service
 * it holds, and the service adds to the model only while at least one overlay is attached. The
 * success, error, warning and info methods differ only in the type they hand to show().
 */
#include "services/notification_service.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNotifications, "orvanta.notifications", QtInfoMsg)

void NotificationService::show(const QString &message, const QString &title, NotificationType::Value type)
{
    if (overlays_ > 0) {
        model_.add(message, title, type);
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

void Notifier::show(const QString &message, const QString &title, NotificationType::Value type) const
{
    // The QPointer turns null when the service is destroyed, so a Notifier may outlive it.
    if (service_) {
        service_->show(message, title, type);
    } else {
        // Only the title is logged, at debug level, which this category leaves off unless logging
        // rules enable it.
        qCDebug(lcNotifications).noquote() << "No notification service: dropped" << title;
    }
}

void Notifier::success(const QString &message, const QString &title) const
{
    show(message, title, NotificationType::Success);
}

void Notifier::error(const QString &message, const QString &title) const
{
    show(message, title, NotificationType::Error);
}

void Notifier::warning(const QString &message, const QString &title) const
{
    show(message, title, NotificationType::Warning);
}

void Notifier::info(const QString &message, const QString &title) const
{
    show(message, title, NotificationType::Info);
}
