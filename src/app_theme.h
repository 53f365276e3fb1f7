#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AccessibilitySettingsService;
class QQmlEngine;
class QJSEngine;

// One named text style: size and weight already scaled and mapped for the accessibility settings.
class TextStyle
{
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(int pixelSize READ pixelSize)
    Q_PROPERTY(int weight MEMBER weight)
    Q_PROPERTY(double lineHeight MEMBER lineHeight)
    Q_PROPERTY(QColor color MEMBER color)
    // A heading's style: a text drawn in it is a heading to a screen reader.
    Q_PROPERTY(bool heading MEMBER heading)
public:
    double size = 14;
    int weight = 400;
    double lineHeight = 1.5;  // a multiple of the size
    QColor color;
    bool heading = false;

    int pixelSize() const { return qRound(size); }
    // The one rounding rule for line boxes, used by every text.
    Q_INVOKABLE static int lineBox(double size, double lineHeight) { return qRound(size * lineHeight); }

    bool operator==(const TextStyle &) const = default;
};

// The application's palette and its seven text styles, recomputed from the accessibility settings
// on every read.
class AppTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TextStyle heading1 READ heading1 NOTIFY changed)
    Q_PROPERTY(TextStyle heading2 READ heading2 NOTIFY changed)
    Q_PROPERTY(TextStyle heading3 READ heading3 NOTIFY changed)
    Q_PROPERTY(TextStyle body READ body NOTIFY changed)
    Q_PROPERTY(TextStyle bodyLight READ bodyLight NOTIFY changed)
    Q_PROPERTY(TextStyle label READ label NOTIFY changed)
    Q_PROPERTY(TextStyle caption READ caption NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFontFamily READ monoFontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

    Q_PROPERTY(QColor brand MEMBER brand CONSTANT)
    Q_PROPERTY(QColor brandHover MEMBER brandHover CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor hover MEMBER hover CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    // The accent washes the screens repeat: the brand colour at 5, 10, 20 and 30 % (13, 26, 51, 77
    // of 255), the dialogs' scrim, the destructive button's hover, the keyboard focus ring.
    Q_PROPERTY(QColor brandTint5 MEMBER brandTint5 CONSTANT)
    Q_PROPERTY(QColor brandTint10 MEMBER brandTint10 CONSTANT)
    Q_PROPERTY(QColor brandTint20 MEMBER brandTint20 CONSTANT)
    Q_PROPERTY(QColor brandTint30 MEMBER brandTint30 CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor errorHover MEMBER errorHover CONSTANT)
    Q_PROPERTY(QColor focusRing MEMBER focusRing CONSTANT)
public:
    // The styles follow the given settings, which must outlive the theme.
    explicit AppTheme(const AccessibilitySettingsService &settings, QObject *parent = nullptr);

    TextStyle heading1() const;
    TextStyle heading2() const;
    TextStyle heading3() const;
    TextStyle body() const;
    TextStyle bodyLight() const;
    TextStyle label() const;
    TextStyle caption() const;

    static QString fontFamily() { return QStringLiteral("Inter"); }
    static QString monoFontFamily() { return QStringLiteral("DejaVu Sans Mono"); }
    static QString iconFontFamily() { return QStringLiteral("Material Icons"); }

    const QColor brand{0xFE, 0x00, 0x00};
    const QColor brandHover{0xD4, 0x00, 0x00};
    const QColor error{0xFF, 0x56, 0x30};
    const QColor success{0x36, 0xB7, 0x36};
    const QColor warning{0xFF, 0xAB, 0x00};
    const QColor textPrimary{0x1A, 0x1A, 0x1A};
    const QColor textSecondary{0x6B, 0x6B, 0x6B};
    const QColor border{0xE0, 0xE0, 0xE0};
    const QColor hover{0xF0, 0xF0, 0xF0};
    const QColor background{0xF8, 0xF8, 0xF8};
    const QColor surface{Qt::white};
    const QColor secondary{0x03, 0xDA, 0xC6};
    const QColor brandTint5{0xFE, 0x00, 0x00, 13};
    const QColor brandTint10{0xFE, 0x00, 0x00, 26};
    const QColor brandTint20{0xFE, 0x00, 0x00, 51};
    const QColor brandTint30{0xFE, 0x00, 0x00, 77};
    const QColor scrim{0x00, 0x00, 0x00, 0x80};
    const QColor errorHover{0xFF, 0x56, 0x30, 230};
    const QColor focusRing{0x1A, 0x1A, 0x1A};

    // A colour at the given opacity (0 to 1): the wash behind a badge or chip of that tone.
    Q_INVOKABLE static QColor tint(const QColor &color, double alpha);

Q_SIGNALS:
    void changed();

private:
    TextStyle style(double baseSize, int baseWeight, double lineHeight, QColor color, bool heading = false) const;

    const AccessibilitySettingsService &settings_;
};
