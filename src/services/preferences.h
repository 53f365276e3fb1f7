#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The teacher's preferences as controllers read and write them: the application's preference file
// (the root's), or a file of its own (a test's). Changes are kept in memory until save().
class Preferences : public QObject
{
    Q_OBJECT
public:
    // The application's preference file.
    explicit Preferences(QObject *parent = nullptr);
    // A file of its own, at path.
    explicit Preferences(const QString &path, QObject *parent = nullptr);
    ~Preferences() override;

    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes to disk now, unchecked (the accessibility values, saved with their form's save()).
    void sync();
    // Writes to disk now, checked: empty when saved, else the teacher's words for why not.
    QString save();

private:
    QSettings &settings() const;

    std::unique_ptr<QSettings> own_;
};
