#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The accessibility dialog's own values. Nothing is committed before apply() or reset().
class AccessibilitySettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double tempFontScale READ tempFontScale WRITE setTempFontScale NOTIFY valuesChanged)
    Q_PROPERTY(bool tempBoldText READ tempBoldText WRITE setTempBoldText NOTIFY valuesChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY valuesChanged)
    Q_PROPERTY(int previewPixelSize READ previewPixelSize NOTIFY valuesChanged)
    Q_PROPERTY(int previewWeight READ previewWeight NOTIFY valuesChanged)
public:
    static constexpr double kStep = 0.05;

    // Starts from the committed values.
    explicit AccessibilitySettingsForm(QObject *parent = nullptr);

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

    double tempFontScale_;
    bool tempBoldText_;
};
