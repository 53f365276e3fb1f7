/*
 * Holds the text size and bold setting in memory, loads them from the preferences in initialize(),
 * and stores each change before announcing it with changed(). Until initialize() runs, the
 * defaults apply.
 */
#include "services/accessibility_settings_service.h"

#include "services/preferences.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

// The fallback store is a child of this service and is destroyed with it. A store passed in is not
// owned and must outlive the service.
AccessibilitySettingsService::AccessibilitySettingsService(Preferences *preferences, QObject *parent)
    : QObject(parent), preferences_(preferences ? preferences : new Preferences(this))
{}

QString AccessibilitySettingsService::save()
{
    return preferences_->save();
}

QString AccessibilitySettingsService::rebuildKeyFor(double fontScale, bool boldText)
{
    // 1.23 * 20 is 24.6, which rounds to 25 and gives 1.25.
    const double snapped = std::round(fontScale * 20.0) / 20.0;
    QString scale = QString::number(snapped, 'f', 2);
    // At most one zero goes, so "1.50" becomes "1.5" and "1.00" becomes "1.0".
    if (scale.endsWith(QLatin1Char('0'))) {
        scale.chop(1);
    }
    return scale + QLatin1Char('_') + (boldText ? QLatin1String("true") : QLatin1String("false"));
}

QString AccessibilitySettingsService::rebuildKey() const
{
    return rebuildKeyFor(fontScale_, boldText_);
}

void AccessibilitySettingsService::initialize()
{
    Preferences &store = *preferences_;
    // A missing or non-numeric value leaves ok false and gives 1.0. Corrected values are not
    // written back here.
    const QVariant scale = store.value(QLatin1String(kFontScaleKey));
    bool ok = false;
    const double value = scale.toDouble(&ok);
    // A value edited by hand outside the bounds is brought back within them.
    fontScale_ = ok && std::isfinite(value) ? std::clamp(value, kMinScale, kMaxScale) : 1.0;
    const QVariant bold = store.value(QLatin1String(kBoldTextKey));
    boldText_ = bold.isValid() && bold.toBool();
    Q_EMIT changed();
}

void AccessibilitySettingsService::setFontScale(double value)
{
    // std::clamp would let NaN through, so non-finite input is caught first. A finite 2.0 becomes
    // 1.5.
    fontScale_ = std::isfinite(value) ? std::clamp(value, kMinScale, kMaxScale) : kMinScale;
    Preferences &store = *preferences_;
    store.setValue(QLatin1String(kFontScaleKey), fontScale_);
    store.sync();
    Q_EMIT changed();
}

void AccessibilitySettingsService::setBoldText(bool value)
{
    boldText_ = value;
    Preferences &store = *preferences_;
    store.setValue(QLatin1String(kBoldTextKey), boldText_);
    store.sync();
    Q_EMIT changed();
}

void AccessibilitySettingsService::resetToDefaults()
{
    fontScale_ = 1.0;
    boldText_ = false;
    Preferences &store = *preferences_;
    // The keys are removed, not set to defaults, so a later initialize() falls back to its own.
    store.remove(QLatin1String(kFontScaleKey));
    store.remove(QLatin1String(kBoldTextKey));
    store.sync();
    Q_EMIT changed();
}

int AccessibilitySettingsService::adjustFontWeight(int weight) const
{
    if (!boldText_) {
        return weight;
    }
    // Pass the original weight, not an adjusted one: 400 gives 600, but 600 passed again gives
    // 700.
    switch (weight) {
    case 300: return 500;
    case 400: return 600;
    case 500: return 700;
    case 600: return 700;
    case 700: return 800;
    default: return 700;
    }
}
