#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;
class QQmlEngine;
class QJSEngine;

// The two committed accessibility values (text size and bold text), kept across runs.
class AccessibilitySettingsService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)
    Q_PROPERTY(bool boldText READ boldText NOTIFY changed)
    Q_PROPERTY(QString rebuildKey READ rebuildKey NOTIFY changed)
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 1.5;
    static constexpr auto kFontScaleKey = "accessibility_font_size";
    static constexpr auto kBoldTextKey = "accessibility_bold_text";

    // Kept in preferences; without them, in preferences of its own on the application's file.
    explicit AccessibilitySettingsService(Preferences *preferences = nullptr, QObject *parent = nullptr);

    double fontScale() const { return fontScale_; }
    bool boldText() const { return boldText_; }

    // "{fontScale}_{boldText}": the scale snapped to steps of 0.05 in its shortest form with at
    // least one decimal ("1.0_false", "1.25_true").
    QString rebuildKey() const;
    static QString rebuildKeyFor(double fontScale, bool boldText);

    Q_INVOKABLE void initialize();
    Q_INVOKABLE void setFontScale(double value);
    Q_INVOKABLE void setBoldText(bool value);
    Q_INVOKABLE void resetToDefaults();
    Q_INVOKABLE int adjustFontWeight(int weight) const;
    // Writes the values to disk, checked: empty when saved, else the teacher's words for why not.
    QString save();

Q_SIGNALS:
    void changed();

private:
    Preferences *preferences_;
    double fontScale_ = 1.0;
    bool boldText_ = false;
};
