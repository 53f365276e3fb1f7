/*
 * Forwards each read and write to the object's own settings file when it was built with a path,
 * else to the shared PreferenceStore, which opens on first use.
 */
#include "services/preferences.h"

#include "services/preference_store.h"

Preferences::Preferences(QObject *parent) : QObject(parent) {}

Preferences::Preferences(const QString &path, QObject *parent)
    : QObject(parent), own_(std::make_unique<QSettings>(path, QSettings::IniFormat))
{}

Preferences::~Preferences() = default;

QSettings &Preferences::settings() const
{
    return own_ ? *own_ : PreferenceStore::settings();
}

QVariant Preferences::value(const QString &key, const QVariant &fallback) const
{
    return settings().value(key, fallback);
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    settings().setValue(key, value);
}

void Preferences::remove(const QString &key)
{
    settings().remove(key);
}

void Preferences::sync()
{
    settings().sync();
}

QString Preferences::save()
{
    // Makes the same choice as settings(), so the store that was changed is the one checked.
    return own_ ? PreferenceStore::save(*own_) : PreferenceStore::save();
}
