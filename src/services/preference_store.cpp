#include "services/preference_store.h"

#include "utils/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPreferences, "orvanta.preferences", QtInfoMsg)

namespace {
std::unique_ptr<QSettings> &store()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

// QSettings says only that its write failed. A file of the settings' size and a page (its lock)
// written beside it, synced and removed, gives the reason: the errno, 0 when it went through.
int probeWrite(const QString &folder, qint64 size)
{
    const QByteArray path = QFile::encodeName(
        QDir(folder).filePath(QStringLiteral(".orvanta-probe-%1").arg(QRandomGenerator::global()->generate(), 0, 36)));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    const bool ok = FileWrite::writeAll(fd, QByteArray(qMax<qint64>(4096, size + 4096), '\n'));
    int reason = ok ? 0 : errno;
    if (!ok) {
        ::close(fd);
    } else if (!FileWrite::syncAndClose(fd)) {
        reason = errno;
    }
    ::unlink(path.constData());
    return reason;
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

namespace {

// The file as written, read by a store of its own (a QSettings on the same path would share the
// first one's memory): true when it holds every key of store with the same value.
bool holdsAll(const QByteArray &bytes, QSettings &store)
{
    QTemporaryFile copy(QDir(QDir::tempPath()).filePath(QStringLiteral("orvanta-settings-XXXXXX.ini")));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        // Nothing to check against: QSettings' own word stands.
        return store.status() == QSettings::NoError;
    }
    copy.close();
    QSettings written(copy.fileName(), QSettings::IniFormat);
    const QStringList keys = store.allKeys();
    if (written.status() != QSettings::NoError || written.allKeys().size() != keys.size()) {
        return false;
    }
    for (const QString &key : keys) {
        if (written.value(key).toString() != store.value(key).toString()) {
            return false;
        }
    }
    return true;
}

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
}

// Puts bytes back at path whole (a file of its own, synced, then renamed over it).
bool putBack(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".restore-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = FileWrite::writeAll(fd, bytes);
    if (!ok) {
        ::close(fd);
    }
    ok = ok && FileWrite::syncAndClose(fd) && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
    }
    return ok;
}

} // namespace

QString save()
{
    return save(settings());
}

QString save(QSettings &store)
{
    const QFileInfo file(store.fileName());
    const bool existed = file.exists();
    const QByteArray earlier = readSmall(file.filePath());
    store.sync();
    // QSettings' status stays an error once set, and a short write (a file size limit, a disk with
    // a page left) can go unseen by it: what is on disk is the judge.
    const QByteArray now = readSmall(file.filePath());
    if (holdsAll(now, store)) {
        return {};
    }
    // A half file in place of the earlier one is undone; the change stays in memory for the next save.
    if (now != earlier && existed && !putBack(file.filePath(), earlier)) {
        qCDebug(lcPreferences) << "The earlier settings file could not be put back";
    }
    qint64 size = qMax<qint64>(earlier.size(), now.size());
    for (const QString &key : store.allKeys()) {
        size += key.size() + store.value(key).toString().toUtf8().size() + 2;
    }
    const QString folder = file.absolutePath();
    const int reason = probeWrite(folder, size);
    QString words = FileWrite::diskWords(reason, folder);
    if (words.isEmpty()) {
        words = QStringLiteral("Settings could not be saved: %1")
                    .arg(reason != 0 ? QString::fromLocal8Bit(std::strerror(reason))
                                     : QStringLiteral("%1 could not be written").arg(file.filePath()));
    }
    qCDebug(lcPreferences).noquote() << "Settings not saved:" << words;
    return words;
}

} // namespace PreferenceStore
