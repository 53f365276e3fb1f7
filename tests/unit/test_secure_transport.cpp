/*
 * Runs the client against an HTTPS demo server whose certificate the openssl command makes at the
 * start. trust() varies the CA list given to the client and expects a plain request and a login to
 * succeed or fail together. The last test checks the text a controller shows when the connection
 * is refused.
 */
#include "services/api_client.h"
#include "app/app_config.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "controllers/loading_controller.h"
#include "test_support.h"

#include <QCoroTask>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// HTTPS to the demo server: trusted through the configured CA, refused (never silently) otherwise.
class TestSecureTransport : public QObject
{
    Q_OBJECT
private:
    // Declared before server, so the certificate and key files are removed after the server is
    // gone.
    QTemporaryDir dir;
    std::unique_ptr<demo::DemoServer> server;

    bool makeCertificate(const QString &name)
    {
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                  dir.filePath(name + "-key.pem"), "-out", dir.filePath(name + ".pem")});
        return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }

    QList<QSslCertificate> certificate(const QString &name)
    {
        return QSslCertificate::fromPath(dir.filePath(name + ".pem"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        useCleanPreferenceStore();
        StorageAuth::init(std::make_unique<MemoryCredentialStore>());
        QVERIFY(makeCertificate("server"));
        // Has the same subject as the server's certificate but another key, so trusting it must
        // not help.
        QVERIFY(makeCertificate("stranger"));
        demo::ServerOptions options;
        options.certFile = dir.filePath("server.pem").toStdString();
        options.keyFile = dir.filePath("server-key.pem").toStdString();
        server = startDemoServer(options);
        // Guards the whole test: over plain HTTP no certificate would be checked.
        QVERIFY(AppConfig::current().apiBaseUrl.startsWith("https://127.0.0.1:"));
    }

    void trust_data()
    {
        QTest::addColumn<QString>("ca");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("configured CA") << "server" << true;
        QTest::newRow("no extra CA") << "" << false;
        QTest::newRow("another CA") << "stranger" << false;
    }

    void trust()
    {
        QFETCH(QString, ca);
        QFETCH(bool, trusted);
        auto client = makeApiClient(QString(), ca.isEmpty() ? QList<QSslCertificate>() : certificate(ca));
        ApiClient &api = *client;

        const ApiResult topics = QCoro::waitFor(api.get("/topics/tree", AuthMode::publicOnly));
        // Status 0 means that no HTTP answer arrived, as the handshake failed first.
        QCOMPARE(topics.status, trusted ? 200 : 0);
        QCOMPARE(topics.error.isEmpty(), trusted);

        AuthService auth(&api);
        QCoro::waitFor(auth.loaded());
        const LoginResult login = QCoro::waitFor(auth.login("demo.teacher@orvanta.test", "orvanta123"));
        QCoro::waitFor(StorageAuth::settled());
        QCOMPARE(login.success, trusted);
        if (!trusted) {
            QVERIFY2(login.message.startsWith("Network error: "), qPrintable(login.message));
        }
    }

    void untrustedLoadSaysNetworkError()
    {
        auto client = makeApiClient();
        ApiClient &api = *client;
        struct Probe : LoadingController
        {
            using LoadingController::LoadingController;
            // The callback accepts any JSON, so a false result comes from the load and not from
            // the parsing.
            QCoro::Task<bool> run() { return load("/teacher/quizzes", {}, [](const json &) { return true; }); }
        } probe(&api);
        QVERIFY(!QCoro::waitFor(probe.run()));
        QCOMPARE(probe.errorMessage(), QStringLiteral("Network error occurred"));
    }
};

// The tests need an event loop but no display.
QTEST_GUILESS_MAIN(TestSecureTransport)
#include "test_secure_transport.moc"
