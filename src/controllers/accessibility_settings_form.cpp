#include "controllers/accessibility_settings_form.h"

#include "services/accessibility_settings_service.h"
#include "services/notification_service.h"

#include <algorithm>
#include <cmath>

AccessibilitySettingsForm::AccessibilitySettingsForm(QObject *parent) : QObject(parent) {}

AccessibilitySettingsForm::AccessibilitySettingsForm(AccessibilitySettingsService *settings, QObject *parent)
    : QObject(parent)
{
    setSettings(settings);
}

void AccessibilitySettingsForm::setSettings(AccessibilitySettingsService *settings)
{
    settings_ = settings;
    reload();
}

void AccessibilitySettingsForm::reload()
{
    if (settings_) {
        tempFontScale_ = settings_->fontScale();
        tempBoldText_ = settings_->boldText();
    }
    Q_EMIT valuesChanged();
}

void AccessibilitySettingsForm::setTempFontScale(double value)
{
    // The slider moves in ten equal steps of 0.05.
    const double snapped = std::clamp(std::round(value / kStep) * kStep, AccessibilitySettingsService::kMinScale,
                                      AccessibilitySettingsService::kMaxScale);
    if (!qFuzzyCompare(snapped, tempFontScale_)) {
        tempFontScale_ = snapped;
        Q_EMIT valuesChanged();
    }
}

void AccessibilitySettingsForm::setTempBoldText(bool value)
{
    if (value != tempBoldText_) {
        tempBoldText_ = value;
        Q_EMIT valuesChanged();
    }
}

QString AccessibilitySettingsForm::percentTextFor(double scale)
{
    return QString::number(std::lround(scale * 100.0)) + QLatin1Char('%');
}

QString AccessibilitySettingsForm::percentText() const
{
    return percentTextFor(tempFontScale_);
}

int AccessibilitySettingsForm::previewPixelSize() const
{
    return int(std::lround(14.0 * tempFontScale_));
}

void AccessibilitySettingsForm::apply()
{
    if (!settings_) {
        return;
    }
    settings_->setFontScale(tempFontScale_);
    settings_->setBoldText(tempBoldText_);
    sayIfNotSaved();
}

void AccessibilitySettingsForm::sayIfNotSaved()
{
    // The values apply to this run either way; the teacher learns they will not outlast it.
    if (!settings_) {
        return;
    }
    if (const QString words = settings_->save(); !words.isEmpty()) {
        notifier_.error(words, QStringLiteral("Settings Not Saved"));
    }
}

void AccessibilitySettingsForm::reset()
{
    if (settings_) {
        settings_->resetToDefaults();
    }
    tempFontScale_ = 1.0;
    tempBoldText_ = false;
    sayIfNotSaved();
    Q_EMIT valuesChanged();
}
