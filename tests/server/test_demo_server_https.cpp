// HTTPS mode with a certificate made for this run: a client that trusts the test CA gets the API,
// one that does not is refused, and unusable certificate files stop the start.

#include "server_test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace servertest;

// Makes a throwaway certificate authority and a server certificate with the openssl program,
// starts one demo server on them, and checks TLS from the client's and the server's side.
// initTestCase has to succeed first: the tests use the files it leaves in the shared temporary
// directory, and Qt Test skips them when it fails. Two tests talk to the shared server, while the
// start-up failure rows each build a server object of their own and leave the shared one running.
class TestDemoServerHttps : public QObject
{
    Q_OBJECT

    bool openssl(const QStringList &arguments)
    {
        QProcess process;
        // Relative names such as ca.key resolve in the temporary directory, so each openssl call
        // finds what the one before it wrote.
        process.setWorkingDirectory(dir.path());
        process.start(opensslPath, arguments);
        // waitForFinished also returns false for a program that could not be started, so that case
        // ends here too, as does one still running after 20 seconds.
        if (!process.waitForFinished(20000) || process.exitCode() != 0) {
            qWarning().noquote() << "openssl" << arguments.join(' ') << process.readAllStandardError();
            return false;
        }
        return true;
    }

    QString path(const char *name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        opensslPath = QStandardPaths::findExecutable("openssl");
        // scripts/install-deps installs it: without it this suite would prove nothing.
        QVERIFY2(!opensslPath.isEmpty(), "openssl is not installed");
        QVERIFY(dir.isValid());
        // -nodes leaves the private keys unencrypted, so nothing stops to ask for a passphrase.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // -x509 gives a self-signed certificate instead of a request. CA:TRUE and keyCertSign let
        // it act as the issuer when a client checks the chain.
        QVERIFY(openssl(QStringList{"req", "-x509"} + ec +
                        QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                    "/CN=Orvanta Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
        QVERIFY(
            openssl(QStringList{"req"} + ec +
                    QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}));
        // The certificate names the server by IP address, the form in which the clients below
        // connect, and CA:FALSE keeps it from acting as an issuer.
        QFile extensions(path("server.ext"));
        QVERIFY(extensions.open(QIODevice::WriteOnly));
        extensions.write(
            "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Closing writes the buffered text to disk; openssl reads server.ext in the next step.
        extensions.close();
        QVERIFY(openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                         "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}));

        demo::ServerOptions options;
        options.certFile = path("server.pem").toStdString();
        options.keyFile = path("server.key").toStdString();
        // Created here and not as a plain member, because its options name files that exist only
        // after the steps above.
        server = std::make_unique<demo::DemoServer>(options);
        QVERIFY2(server->start(), server->lastError().c_str());
    }

    void servesTheApiOverTls()
    {
        QCOMPARE(q(server->baseUrl()), QString("https://127.0.0.1:%1/api").arg(server->port()));
        httplib::SSLClient client("127.0.0.1", server->port());
        // The client is given the issuer, not the server's own certificate, so it has to build the
        // chain from server.pem up to ca.pem.
        client.set_ca_cert_path(path("ca.pem").toStdString());
        client.enable_server_certificate_verification(true);
        const httplib::Headers publicHeaders{{"Authorization", "Bearer " + server->publicApiToken()}};

        auto tree = client.Get("/api/topics/tree", publicHeaders);
        // A failed handshake leaves the result empty, so this check must come before the status is
        // read.
        QVERIFY2(tree, httplib::to_string(tree.error()).c_str());
        QCOMPARE(tree->status, 200);
        QVERIFY(json::parse(tree->body).is_array());

        auto login =
            client.Post("/api/teacher/login", publicHeaders,
                        json{{"email", demoEmail}, {"password", demoPassword}}.dump(), "application/json");
        QCOMPARE(login->status, 200);
        const std::string token = json::parse(login->body)["access_token"];
        auto quizzes = client.Get("/api/teacher/quizzes", {{"Authorization", "Bearer " + token}});
        QCOMPARE(quizzes->status, 200);
    }

    void untrustedCertificateIsRefused()
    {
        httplib::SSLClient client("127.0.0.1", server->port());
        client.set_ca_cert_path(
            path("server.pem").toStdString()); // trusts the leaf's subject, not its issuer
        client.enable_server_certificate_verification(true);
        auto result = client.Get("/api/topics/tree");
        QVERIFY(!result);
        // Comparing the error code matters: a refused connection would also leave the result
        // empty, but would say nothing about the certificate.
        QCOMPARE(result.error(), httplib::Error::SSLServerVerification);

        httplib::Client plain("127.0.0.1", server->port());
        // Bounds the wait to two seconds in case the TLS port keeps the socket open without
        // answering plain HTTP.
        plain.set_read_timeout(2);
        auto cleartext = plain.Get("/api/topics/tree");
        QVERIFY(!cleartext || cleartext->status != 200);
    }

    void unusableCertificateStopsTheStart_data()
    {
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expectedInError");

        QTest::newRow("key and certificate swapped") << "server.key"
                                                     << "server.pem"
                                                     << "could not be loaded";
        // Both files are valid by themselves; the fault shows only when the key is matched against
        // the certificate.
        QTest::newRow("key of another certificate") << "server.pem"
                                                    << "ca.key"
                                                    << "could not be loaded";
        QTest::newRow("missing key file") << "server.pem"
                                          << "absent.key"
                                          << "absent.key";
        QTest::newRow("certificate without key") << "server.pem"
                                                 << ""
                                                 << "both";
    }

    void unusableCertificateStopsTheStart()
    {
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, expectedInError);

        demo::ServerOptions options;
        options.certFile = path(cert.toUtf8().constData()).toStdString();
        // An empty key must stay empty: path("") would give the temporary directory itself, and
        // the row would no longer test a missing option.
        options.keyFile = key.isEmpty() ? "" : path(key.toUtf8().constData()).toStdString();
        demo::DemoServer local(options);
        QVERIFY(!local.start());
        QVERIFY2(q(local.lastError()).contains(expectedInError), local.lastError().c_str());
    }

    // Destroys the server while the temporary directory with its certificate files still exists.
    void cleanupTestCase() { server.reset(); }

private:
    QTemporaryDir dir;
    QString opensslPath;
    std::unique_ptr<demo::DemoServer> server;
};

QTEST_GUILESS_MAIN(TestDemoServerHttps)
#include "test_demo_server_https.moc"
