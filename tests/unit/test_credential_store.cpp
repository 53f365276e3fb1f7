#include "services/auth_storage.h"
#include "services/credential_store.h"
#include "services/preference_store.h"
#include "test_support.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// Runs twice: inside a private D-Bus session with an unlocked keyring ("real"), and with no session
// bus at all ("absent"), where every call must fail fast and count as "nothing remembered".
class TestCredentialStore : public QObject
{
    Q_OBJECT
private:
    const bool real = qEnvironmentVariable("ORVANTA_KEYRING") == QLatin1String("real");
    const QString key = QStringLiteral("teacherSavedPassword");

private Q_SLOTS:
    void initTestCase() { useCleanPreferenceStore(); }

    void roundTrip()
    {
        KeychainCredentialStore store(QStringLiteral("orvanta-teacher-test"));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QCoro::waitFor(store.write(key, QStringLiteral("pa$$ wörd"))), real);
        QCOMPARE(QCoro::waitFor(store.read(key)),
                 real ? std::optional<QString>(QStringLiteral("pa$$ wörd")) : std::nullopt);
        QCOMPARE(QCoro::waitFor(store.remove(key)), real);
        QCOMPARE(QCoro::waitFor(store.read(key)), std::nullopt);
        // Bounded by the store's timeout even when nothing answers.
        QVERIFY(clock.elapsed() < 25000);
    }

    void rememberedAcrossRuns()
    {
        StorageAuth::init(std::make_unique<KeychainCredentialStore>(QStringLiteral("orvanta-teacher-test")));
        QCoro::waitFor(StorageAuth::setTeacherSavedCredentials("a@school.test", "secret-1"));
        QVERIFY(!PreferenceStore::settings().contains(key));

        // A new run reads the password once, asynchronously, and announces it.
        QSignalSpy arrived(StorageAuth::notifier(), &StorageAuthNotifier::savedPasswordChanged);
        StorageAuth::init(std::make_unique<KeychainCredentialStore>(QStringLiteral("orvanta-teacher-test")));
        QCoro::waitFor(StorageAuth::settled());
        QCOMPARE(StorageAuth::getTeacherSavedEmail(), QStringLiteral("a@school.test"));
        QCOMPARE(StorageAuth::getTeacherSavedPassword(),
                 real ? std::optional<QString>(QStringLiteral("secret-1")) : std::nullopt);
        QCOMPARE(arrived.count() > 0, real);

        QCoro::waitFor(StorageAuth::clearTeacherAuthData());
        StorageAuth::init(std::make_unique<KeychainCredentialStore>(QStringLiteral("orvanta-teacher-test")));
        QCoro::waitFor(StorageAuth::settled());
        QVERIFY(!StorageAuth::getTeacherSavedPassword());
    }
};

QTEST_GUILESS_MAIN(TestCredentialStore)
#include "test_credential_store.moc"
