#include "app_theme.h"

#include "services/accessibility_settings_service.h"

#include <algorithm>

namespace {

const QColor kPrimary(0x1A, 0x1A, 0x1A);
const QColor kSecondary(0x6B, 0x6B, 0x6B);

} // namespace

AppTheme::AppTheme(const AccessibilitySettingsService &settings, QObject *parent) : QObject(parent), settings_(settings)
{
    connect(&settings_, &AccessibilitySettingsService::changed, this, &AppTheme::changed);
}

TextStyle AppTheme::style(double baseSize, int baseWeight, double lineHeight, QColor color, bool heading) const
{
    return TextStyle{baseSize * settings_.fontScale(), settings_.adjustFontWeight(baseWeight), lineHeight,
                     std::move(color), heading};
}

QColor AppTheme::tint(const QColor &color, double alpha)
{
    QColor washed = color;
    washed.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return washed;
}

TextStyle AppTheme::heading1() const { return style(32, 600, 1.2, kPrimary, true); }
TextStyle AppTheme::heading2() const { return style(24, 600, 1.3, kPrimary, true); }
TextStyle AppTheme::heading3() const { return style(18, 600, 1.4, kPrimary, true); }
TextStyle AppTheme::body() const { return style(14, 400, 1.5, kPrimary); }
TextStyle AppTheme::bodyLight() const { return style(14, 400, 1.5, kSecondary); }
TextStyle AppTheme::label() const { return style(13, 500, 1.4, kPrimary); }
TextStyle AppTheme::caption() const { return style(12, 400, 1.3, kSecondary); }
