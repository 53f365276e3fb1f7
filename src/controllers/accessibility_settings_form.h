#pragma once

#include "services/accessibility_settings_service.h"
#include "services/notification_service.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The accessibility dialog's own values. Nothing is committed before apply() or reset().
class AccessibilitySettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    // The committed values it starts from and commits to (QML: AccessibilitySettingsService).
    Q_PROPERTY(AccessibilitySettingsService *settings READ settings WRITE setSettings)
    Q_PROPERTY(double tempFontScale READ tempFontScale WRITE setTempFontScale NOTIFY valuesChanged)
    Q_PROPERTY(bool tempBoldText READ tempBoldText WRITE setTempBoldText NOTIFY valuesChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY valuesChanged)
    Q_PROPERTY(int previewPixelSize READ previewPixelSize NOTIFY valuesChanged)
    Q_PROPERTY(int previewWeight READ previewWeight NOTIFY valuesChanged)
public:
    static constexpr double kStep = 0.05;

    // Starts from the committed values.
    explicit AccessibilitySettingsForm(QObject *parent = nullptr);
    explicit AccessibilitySettingsForm(AccessibilitySettingsService *settings, QObject *parent = nullptr);
    AccessibilitySettingsService *settings() const { return settings_; }
    void setSettings(AccessibilitySettingsService *settings);
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }

    double tempFontScale() const { return tempFontScale_; }
    void setTempFontScale(double value);
    bool tempBoldText() const { return tempBoldText_; }
    void setTempBoldText(bool value);

    // "{percent}%": the scale × 100 rounded to a whole number.
    QString percentText() const;
    static QString percentTextFor(double scale);
    int previewPixelSize() const;
    int previewWeight() const { return tempBoldText_ ? 600 : 400; }

    // Copies the committed values again.
    Q_INVOKABLE void reload();
    // Commits the scale, then the bold flag (each announces a change).
    Q_INVOKABLE void apply();
    // Commits the defaults at once and shows them.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void valuesChanged();

private:
    void sayIfNotSaved();

    QPointer<AccessibilitySettingsService> settings_;
    double tempFontScale_ = 1.0;
    bool tempBoldText_ = false;
    Notifier notifier_;
};
