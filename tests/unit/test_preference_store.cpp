#include "services/preference_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/statvfs.h>

namespace {

const QByteArray kEarlier("[General]\nkept=earlier\n");

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

// The settings file is saved whole or not at all, and a failed save says why in the teacher's words.
class TestPreferenceStore : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString config; // the folder QSettings writes in, a small disk of its own where it may be mounted
    QString file;

    // The settings file as it was before, the new value set but not yet saved.
    void startFrom(const QByteArray &earlier, const QString &value)
    {
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(writeFile(file, earlier));
        PreferenceStore::settings().setValue(QStringLiteral("big"), value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        config = dir.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        file = PreferenceStore::settings().fileName();
        QVERIFY(file.startsWith(config));
    }

    // A disk with too little room: the words say so, the earlier file stays as it was and nothing
    // is left beside it.
    void aFullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("free");
        for (const int free : {1024, 4096, 40960}) {
            QTest::addRow("%d KiB free", free / 1024) << free;
        }
    }
    void aFullDiskKeepsTheEarlierFile()
    {
        QFETCH(int, free);
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=256k,mode=0700"), QStringLiteral("tmpfs"),
                                                        config}) != 0) {
            QSKIP("this process may not mount a tmpfs");
        }
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), config}); });
        const QString value = QStringLiteral("v%1-").arg(free).repeated(600);
        startFrom(kEarlier, value);
        QVERIFY(fillDisk(config, free));
        const QStringList before = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden);

        const QString words = PreferenceStore::save();
        if (!words.isEmpty()) {
            QCOMPARE(words, QStringLiteral("The disk is full: %1").arg(QFileInfo(file).absolutePath()));
            QCOMPARE(contents(file), kEarlier);
            QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden), before);
            QVERIFY(QFile::remove(QDir(config).filePath(QStringLiteral("filler"))));
            // Once there is room, the same change made again is saved.
            PreferenceStore::settings().setValue(QStringLiteral("big"), value);
            QCOMPARE(PreferenceStore::save(), QString());
        } else {
            QVERIFY2(free > 4096, "settings saved with no room for them");
        }
        QSettings reread(file, QSettings::IniFormat);
        QCOMPARE(reread.value(QStringLiteral("big")).toString(), value);
        QCOMPARE(reread.value(QStringLiteral("kept")).toString(), QStringLiteral("earlier"));
    }

    // A file over the size the process may write has words of its own; the earlier file stays.
    void aFileTooLargeIsSaidAsSuch()
    {
        startFrom(kEarlier, QString(5000, u'x'));
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        struct rlimit small = saved;
        small.rlim_cur = 2048;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        const QString words = PreferenceStore::save();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(words, QStringLiteral("The file is too large for this disk"));
        QCOMPARE(contents(file), kEarlier);
        PreferenceStore::settings().setValue(QStringLiteral("big"), QString(5000, u'x'));
        QCOMPARE(PreferenceStore::save(), QString());
    }

    // Any other failure is said plainly with what could not be written.
    void anotherFailureIsSaidPlainly()
    {
        startFrom(kEarlier, QStringLiteral("small"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        const auto restore = qScopeGuard([&] { QDir(file).removeRecursively(); });
        QCOMPARE(PreferenceStore::save(), QStringLiteral("Settings could not be saved: %1 could not be written").arg(file));
        QVERIFY(QFileInfo(file).isDir());
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "test_preference_store.moc"
