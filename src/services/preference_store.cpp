#include "services/preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {
std::unique_ptr<QSettings> &store()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}
} // namespace

namespace PreferenceStore {

// The file holds the session token: it and its folder are the user's alone, made so before QSettings
// writes its first byte (QSettings keeps the mode of a file it replaces).
void makePrivate(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(path);
    if (!file.exists()) {
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void open()
{
    if (!store()) {
        auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                    QStringLiteral("Orvanta"), QStringLiteral("orvanta-teacher"));
        makePrivate(settings->fileName());
        store() = std::move(settings);
    }
}

bool isOpen()
{
    return store() != nullptr;
}

QSettings &settings()
{
    open();
    return *store();
}

} // namespace PreferenceStore
