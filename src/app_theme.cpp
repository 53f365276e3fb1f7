#include "app_theme.h"

#include "services/accessibility_settings_service.h"

#include <algorithm>

namespace {

TextStyle style(double baseSize, int baseWeight, double lineHeight, QColor color, bool heading = false)
{
    const AccessibilitySettingsService &settings = AccessibilitySettingsService::instance();
    return TextStyle{baseSize * settings.fontScale(), settings.adjustFontWeight(baseWeight), lineHeight,
                     std::move(color), heading};
}

const QColor kPrimary(0x1A, 0x1A, 0x1A);
const QColor kSecondary(0x6B, 0x6B, 0x6B);

} // namespace

AppTheme::AppTheme()
{
    connect(&AccessibilitySettingsService::instance(), &AccessibilitySettingsService::changed, this,
            &AppTheme::changed);
}

QColor AppTheme::tint(const QColor &color, double alpha)
{
    QColor washed = color;
    washed.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return washed;
}

AppTheme *AppTheme::instance()
{
    static AppTheme *theme = new AppTheme;
    return theme;
}

TextStyle AppTheme::heading1() { return style(32, 600, 1.2, kPrimary, true); }
TextStyle AppTheme::heading2() { return style(24, 600, 1.3, kPrimary, true); }
TextStyle AppTheme::heading3() { return style(18, 600, 1.4, kPrimary, true); }
TextStyle AppTheme::body() { return style(14, 400, 1.5, kPrimary); }
TextStyle AppTheme::bodyLight() { return style(14, 400, 1.5, kSecondary); }
TextStyle AppTheme::label() { return style(13, 500, 1.4, kPrimary); }
TextStyle AppTheme::caption() { return style(12, 400, 1.3, kSecondary); }
