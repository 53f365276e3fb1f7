// orvanta-demo-server as a process: the two stdout lines callers parse, request logging on stderr
// without secrets, the option checks, the control flag, and a clean stop on SIGTERM.

#include "server_test_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

using namespace servertest;

namespace {

struct Started
{
    QString baseUrl;
    QString token;
    int port = 0;
};

} // namespace

class TestDemoServerCli : public QObject
{
    Q_OBJECT

    // Starts the server and reads its two announcement lines.
    bool launch(QProcess &process, const QStringList &arguments, Started &started)
    {
        process.start(ORVANTA_DEMO_SERVER_EXE, arguments);
        if (!process.waitForStarted(5000)) {
            return false;
        }
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (out.count('\n') < 2 && timer.elapsed() < 10000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        const QList<QByteArray> lines = out.trimmed().split('\n');
        if (lines.size() != 2) {
            return false;
        }
        const auto url = QRegularExpression("^apiBaseUrl=(http://127\\.0\\.0\\.1:(\\d+)/api)$")
                             .match(q(lines[0].toStdString()));
        const auto token =
            QRegularExpression("^publicApiToken=([A-Za-z0-9]{64})$").match(q(lines[1].toStdString()));
        if (!url.hasMatch() || !token.hasMatch()) {
            return false;
        }
        started = {url.captured(1), token.captured(1), url.captured(2).toInt()};
        return true;
    }

    static void terminate(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
            process.waitForFinished(5000);
        }
    }

private slots:
    void announcesThenServesAndStopsOnSigterm()
    {
        QProcess process;
        Started started;
        QVERIFY(launch(process, {"--port", "0"}, started));

        httplib::Client client("127.0.0.1", started.port);
        const httplib::Headers publicHeaders{{"Authorization", "Bearer " + started.token.toStdString()}};
        QCOMPARE(client.Get("/api/topics/tree", publicHeaders)->status, 200);
        auto login =
            client.Post("/api/teacher/login", publicHeaders,
                        json{{"email", demoEmail}, {"password", demoPassword}}.dump(), "application/json");
        QCOMPARE(login->status, 200);
        const std::string teacherToken = json::parse(login->body)["access_token"];
        QCOMPARE(client.Get("/api/__control/requests")->status, 404); // no control API without the flag
        QCOMPARE(client.Get("/__control/requests")->status, 404);

        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().isEmpty()); // nothing after the two lines

        const QString log = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(log.contains("GET /api/topics/tree 200"), qPrintable(log));
        QVERIFY2(log.contains("POST /api/teacher/login 200"), qPrintable(log));
        QVERIFY(!log.contains(started.token));
        QVERIFY(!log.contains(q(teacherToken.substr(teacherToken.find('|') + 1))));
        QVERIFY(!log.contains(q(demoPassword)));
    }

    void controlFlagOpensThePrefix()
    {
        QProcess process;
        Started started;
        QVERIFY(launch(process,
                       {"--control", "--public-token",
                        "TokenGivenOnTheCommandLine0123456789abcdefghijklmnopqrstuvwxyzAB"},
                       started));
        QCOMPARE(started.token, QString("TokenGivenOnTheCommandLine0123456789abcdefghijklmnopqrstuvwxyzAB"));
        httplib::Client client("127.0.0.1", started.port);
        QCOMPARE(client
                     .Post("/__control/enqueue", R"({"method": "GET", "path": "/teacher/me", "status": 503})",
                           "application/json")
                     ->status,
                 200);
        QCOMPARE(client.Get("/api/teacher/me")->status, 503);
        QCOMPARE(json::parse(client.Get("/__control/requests")->body).size(), std::size_t(1));
        terminate(process);
    }

    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("host on the network") << QStringList{"--host", "0.0.0.0"};
        QTest::newRow("host by name") << QStringList{"--host", "example.org"};
        QTest::newRow("port not a number") << QStringList{"--port", "eighty"};
        QTest::newRow("port out of range") << QStringList{"--port", "70000"};
        QTest::newRow("certificate without key") << QStringList{"--cert", "server.pem"};
        QTest::newRow("fixtures folder missing") << QStringList{"--fixtures", "/nonexistent/fixtures"};
        QTest::newRow("option without value") << QStringList{"--port"};
        QTest::newRow("unknown option") << QStringList{"--verbose"};
    }

    void badOptionsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.start(ORVANTA_DEMO_SERVER_EXE, arguments);
        QVERIFY(process.waitForFinished(10000));
        QVERIFY(process.exitCode() != 0);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(!process.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDemoServerCli)
#include "test_demo_server_cli.moc"
