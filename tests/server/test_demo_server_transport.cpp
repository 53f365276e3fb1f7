// Scripted answers, dropped connections, request recording, the HTTP control prefix and start-up
// failures: the parts of the demo server that tests of the client lean on.

#include "server_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

using namespace servertest;

namespace {

// What actually crossed the wire for one request: the raw response bytes up to the close.
QByteArray rawExchange(int port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    if (!socket.waitForConnected(2000)) {
        // A failed connection looks like an empty answer, which the callers' check of the status
        // line turns into a test failure.
        return {};
    }
    socket.write(request);
    socket.waitForBytesWritten(2000);
    QByteArray received;
    // Reads until the server closes or three seconds pass without data. A connection that stays
    // open therefore costs that full wait, which matters to callers that measure time.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(3000)) {
        received += socket.readAll();
    }
    // Bytes that arrived together with the close may still be in the buffer when the loop ends;
    // without this read the tail of the answer could be lost.
    received += socket.readAll();
    return received;
}

bool copyDir(const QString &from, const QString &to)
{
    // Subfolders are not copied. QFile::copy does not overwrite, so the copy fails if the target
    // already holds a file of the same name.
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + "/" + name, to + "/" + name)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Scripts answers on a demo server, sends requests, and compares what the client received with
// what the server recorded. One shared server covers the ordinary cases and is reset before each
// run; tests that stop a server, need other options or expect the start to fail create a local
// one. Requests go through the Api helper or httplib where the parsed answer is enough, through a
// raw socket where the bytes matter, and through Qt's network classes where Qt's own behaviour is
// the subject.
class TestDemoServerTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), server.lastError().c_str());
        QCOMPARE(q(server.baseUrl()), QString("http://127.0.0.1:%1/api").arg(server.port()));
    }

    // Qt Test calls this before each test function and again before each data row. Checks such as
    // exactly one recorded request rely on it, and a test that needs the teacher's session logs in
    // itself afterwards.
    void init() { server.reset(); }

    void scriptedAnswerIsSentAsIs_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");

        // The status is 500 while the page speaks of 502: the text is passed through, and the
        // status comes from the script alone.
        QTest::newRow("server error page") << 500 << "text/html"
                                           << "<html><body><h1>502 Bad Gateway</h1></body></html>";
        QTest::newRow("envelope without message") << 200 << "application/json"
                                                  << R"({"success": false})";
        QTest::newRow("not found") << 404 << "application/json"
                                   << R"({"success": false, "message": "Gone"})";
        QTest::newRow("empty body") << 200 << "application/json"
                                    << "";
        QTest::newRow("JSON object where an array belongs") << 200 << "application/json"
                                                            << R"({"topics": []})";
        QTest::newRow("plain text") << 503 << "text/plain"
                                    << "Service Unavailable";
    }

    void scriptedAnswerIsSentAsIs()
    {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);

        // The answer takes status, body and then content type, which is not the order of the
        // test's columns.
        server.enqueue("GET", "/topics/tree", {status, body.toStdString(), contentType.toStdString()});
        // No token: a scripted answer replaces the whole answer, token check included.
        const Reply r = api.get("/topics/tree", Credential::None);
        QCOMPARE(r.status, status);
        QCOMPARE(q(r.body), body);
        // The row with an empty body makes no claim about the Content-Type header.
        if (!body.isEmpty()) {
            QCOMPARE(q(r.headers.find("Content-Type")->second), contentType);
        }
        QCOMPARE(api.get("/topics/tree", Credential::None).status, 401); // used once
    }

    void scriptedAnswersQueuePerMethodAndPath()
    {
        // The query is not part of the key: the answer queued with page=9 goes to the request for
        // page=2. A lower-case "get" joins the same queue as "GET", and answers leave a queue in
        // the order they entered.
        server.enqueue("GET", "/teacher/my-submission-logs?page=9", {200, "first"});
        server.enqueue("get", "/teacher/my-submission-logs", {200, "second"});
        server.enqueue("POST", "/teacher/my-submission-logs", {201, "by post"});
        server.enqueue("GET", "/teacher/quizzes", {500, "other route"});

        QCOMPARE(q(api.get("/teacher/my-submission-logs?page=2", Credential::None).body), QString("first"));
        // The POST takes the answer from its own queue and leaves "second" for the next GET.
        QCOMPARE(q(api.post("/teacher/my-submission-logs", "", Credential::None).body), QString("by post"));
        QCOMPARE(q(api.get("/teacher/my-submission-logs?page=3", Credential::None).body), QString("second"));
        QCOMPARE(api.get("/teacher/my-submission-logs?page=4", Credential::None).status,
                 401); // the real answer
        // Still waiting after four requests to the other path, so routes do not use up each
        // other's answers.
        QCOMPARE(api.get("/teacher/quizzes", Credential::None).status, 500);
    }

    void delayedAnswerWaits()
    {
        server.enqueue("GET", "/teacher/me", {200, "{}", "application/json", std::chrono::milliseconds(300)});
        QElapsedTimer timer;
        timer.start();
        const Reply r = api.get("/teacher/me", Credential::None);
        QCOMPARE(r.status, 200);
        // The limit sits a little below the scripted 300 ms to allow for timer granularity.
        QVERIFY2(timer.elapsed() >= 290, QByteArray::number(timer.elapsed()));
        QCOMPARE(server.requests().size(), std::size_t(1)); // recorded on arrival, not after the wait
    }

    void stopDoesNotWaitForADelayedAnswer()
    {
        demo::DemoServer local;
        QVERIFY(local.start());
        local.enqueue("GET", "/teacher/me", {200, "{}", "application/json", std::chrono::seconds(30)});
        // The call blocks until the server answers or gives up, so it runs on a second thread
        // while this one stops the server.
        auto pending =
            std::async(std::launch::async, [&] { return Api(local).get("/teacher/me", Credential::None); });
        // Polls until the request has arrived. Stopping earlier could find no delayed answer in
        // progress, and the test would show nothing.
        QTRY_COMPARE(local.requests().size(), std::size_t(1));

        QElapsedTimer timer;
        timer.start();
        local.stop();
        // Two seconds against a scripted 30: stop has to break off the wait, not sit it out.
        QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
        QVERIFY(!local.isRunning());
        // The task uses local by reference, so it must have ended before that object is destroyed.
        pending.wait();
    }

    // httplib ignores stop() until its accept loop runs; a test that stops at once must not hang.
    void stopRightAfterStartAndRestart()
    {
        demo::DemoServer local;
        QElapsedTimer timer;
        timer.start();
        // Twenty rounds raise the chance of hitting the short gap between start returning and the
        // accept loop running. The time limit below applies to all of them together.
        for (int i = 0; i < 20; ++i) {
            QVERIFY2(local.start(), local.lastError().c_str());
            local.stop();
        }
        QVERIFY2(timer.elapsed() < 3000, QByteArray::number(timer.elapsed()));
        QVERIFY(local.start());
        // A real request shows that the object serves again after twenty stops; a start that
        // returns true would not prove that.
        QCOMPARE(Api(local).get("/topics/tree", Credential::Public).status, 200);
    }

    void stopClosesIdleKeepAliveConnections()
    {
        demo::DemoServer local;
        QVERIFY(local.start());
        httplib::Client client("127.0.0.1", local.port());
        client.set_keep_alive(true);
        QCOMPARE(client.Get("/api/topics/tree")->status, 401); // the connection stays open afterwards

        QElapsedTimer timer;
        timer.start();
        // The client lives until the end of the test and does not close its side, so a stop that
        // waited for it to do so would not return.
        local.stop();
        QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()));
    }

    void droppedConnectionCutsTheBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("partial JSON") << R"({"success": true, "data": [)";
        QTest::newRow("nothing at all") << "";
    }

    void droppedConnectionCutsTheBody()
    {
        QFETCH(QString, body);
        demo::ScriptedAnswer answer{200, body.toStdString()};
        answer.dropConnection = true;
        server.enqueue("GET", "/teacher/quizzes", answer);

        // A raw socket is used because an HTTP client would report the cut body as an error and
        // hide how many bytes were sent.
        const QByteArray received =
            rawExchange(server.port(), "GET /api/teacher/quizzes HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY2(received.startsWith("HTTP/1.1 200 "), received.constData());
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        QVERIFY(headerEnd > 0);
        // Header names are case-insensitive, so the head is lowered before it is searched.
        const QByteArray head = received.left(headerEnd).toLower();
        const qsizetype at = head.indexOf("content-length: ");
        QVERIFY(at > 0);
        // 16 is the length of "content-length: ". From "content-length: 120" followed by a line
        // break this takes "120".
        const int declared = head.mid(at + 16, head.indexOf("\r\n", at) - at - 16).toInt();
        const QByteArray sent = received.mid(headerEnd + 4);
        QCOMPARE(q(sent.toStdString()), body);
        // A declared length above the number of bytes sent is how a client can tell that the
        // answer was cut. With equal numbers a partial body would look complete. For the empty
        // body the declared length must therefore be at least 1.
        QVERIFY2(declared > sent.size(), head.constData());
    }

    void droppedConnectionIsNotResentByQt()
    {
        demo::ScriptedAnswer answer{200, "{\"success\": true, \"da"};
        answer.dropConnection = true;
        server.enqueue("GET", "/teacher/quizzes", answer);

        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(q(server.baseUrl() + "/teacher/quizzes"))));
        // The request makes no progress until wait runs the event loop, so a spy attached after
        // get still sees the signal.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        // The status line said 200, yet the broken body must surface as an error.
        QVERIFY(reply->error() != QNetworkReply::NoError);
        // A second entry would mean that the request had been sent again after the connection
        // broke.
        QCOMPARE(server.requests().size(), std::size_t(1));
        reply->deleteLater();
    }

    // The server stores the batch, or not, and then never says so: both ways a client that heard
    // nothing must look in the logs.
    void stallAfterStoringOrBefore_data()
    {
        QTest::addColumn<bool>("handleFirst");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("status");
        QTest::newRow("stored, then a 201 cut short") << true << true << 201;
        QTest::newRow("stored, then a scripted 504") << true << false << 504;
        QTest::newRow("not stored, connection dropped") << false << true << 201;
        QTest::newRow("not stored, a scripted 504") << false << false << 504;
    }

    // Two switches act independently: handleFirst decides whether the real handler runs before the
    // scripted answer, and drop decides whether that answer breaks off. What the client sees
    // depends on drop, what the log holds depends on handleFirst.
    void stallAfterStoringOrBefore()
    {
        QFETCH(bool, handleFirst);
        QFETCH(bool, drop);
        QFETCH(int, status);
        api.login();
        // Asks the server anew on each call, so the counts before and after the submission come
        // from the same source.
        const auto total = [this] {
            return api.get("/teacher/my-submission-logs?page=1").parsed["data"]["pagination"]["total"].get<int>();
        };
        const int before = total();
        demo::ScriptedAnswer answer{status, R"({"success": true, "data": {"submission_id")"};
        answer.dropConnection = drop;
        answer.handleFirst = handleFirst;
        server.enqueue("POST", "/teacher/question-submissions", answer);

        json questions = json::array();
        // Ten questions; together with the topic id, this number is how the newest log entry is
        // recognised below.
        for (int i = 1; i <= 10; ++i) {
            questions.push_back({{"question", "Stalled " + std::to_string(i)}, {"option1", "a"}, {"option2", "b"}});
        }
        const Reply reply = api.post("/teacher/question-submissions",
                                     json{{"topic_id", 10101}, {"language", "english"}, {"questions", questions}}.dump());
        if (drop) {
            QCOMPARE(reply.status, 0); // the answer never arrived whole
        } else {
            QCOMPARE(reply.status, status);
        }
        // The log grows by one if the handler ran and stays as it was otherwise, whatever the
        // client was told.
        QCOMPARE(total(), before + (handleFirst ? 1 : 0));
        const json newest = api.get("/teacher/my-submission-logs?page=1").parsed["data"]["submissions"]["data"][0];
        // Compares two booleans, so the rows that store nothing require the newest entry not to
        // look like this batch. They depend on the reset in init having removed the batch that an
        // earlier row stored.
        QCOMPARE(newest["topic_id"].get<int>() == 10101 && newest["submitted_questions"].get<int>() == 10,
                 handleFirst);
    }

    void requestsAreRecorded()
    {
        api.login();
        // The login is a request too; clearing it lets the indexes below start at the three calls
        // that follow.
        server.clearRequests();
        httplib::Client client("127.0.0.1", server.port());
        const httplib::Headers headers{{"Authorization", "Bearer " + api.teacherToken()},
                                       {"X-Trace", "one"},
                                       {"Content-Type", "application/json"}};
        client.Get("/api/teacher/question-bank-tree-by-class?class=10%2BA&x=1", headers);
        client.Post("/api/teacher/create-quiz", headers, R"({"language": "ਪੰਜਾਬੀ"})", "application/json");
        // A path outside /api is recorded as well and keeps its full form, while the recorded
        // paths of the two calls above have lost the /api prefix.
        client.Get("/elsewhere");

        const auto recorded = server.requests();
        QCOMPARE(recorded.size(), std::size_t(3));
        QCOMPARE(q(recorded[0].method), QString("GET"));
        QCOMPARE(q(recorded[0].path), QString("/teacher/question-bank-tree-by-class"));
        // The query is kept as sent: %2B has not been decoded to a plus sign.
        QCOMPARE(q(recorded[0].query), QString("class=10%2BA&x=1"));
        QVERIFY(recorded[0].headers.count("authorization") == 1); // looked up without regard to case
        QCOMPARE(q(recorded[0].headers.find("AUTHORIZATION")->second), q("Bearer " + api.teacherToken()));
        QCOMPARE(q(recorded[0].headers.find("x-trace")->second), QString("one"));
        QCOMPARE(q(recorded[1].method), QString("POST"));
        QCOMPARE(q(recorded[1].path), QString("/teacher/create-quiz"));
        QCOMPARE(q(recorded[1].query), QString());
        QCOMPARE(q(recorded[1].body), QString(R"({"language": "ਪੰਜਾਬੀ"})"));
        QCOMPARE(q(recorded[2].path), QString("/elsewhere"));

        server.clearRequests();
        QVERIFY(server.requests().empty());
    }

    void postWithoutBodyIsAnsweredAtOnce_data()
    {
        QTest::addColumn<QByteArray>("framing");
        // In HTTP/1.1 a request with neither a length nor chunked encoding has no body, so the
        // server can answer as soon as the headers end.
        QTest::newRow("no length at all") << QByteArray();
        QTest::newRow("length zero") << QByteArray("Content-Length: 0\r\n");
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: chunked\r\n");
    }

    // A logout is a POST without a body; it must not wait for a body that never comes.
    void postWithoutBodyIsAnsweredAtOnce()
    {
        QFETCH(QByteArray, framing);
        // A chunked body ends with a chunk of size zero and a blank line, so even an empty one
        // needs these bytes. The other two framings send nothing after the headers.
        const QByteArray trailer = framing.contains("chunked") ? "0\r\n\r\n" : "";
        QElapsedTimer timer;
        timer.start();
        // Connection: close makes the server end the exchange. Otherwise rawExchange would go on
        // waiting for up to three seconds and break the one-second limit below.
        const QByteArray received =
            rawExchange(server.port(), "POST /api/teacher/logout HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                       "Connection: close\r\n" +
                                           framing + "\r\n" + trailer);
        // No token is sent, so 401 is the expected answer; the point is that it comes without
        // delay.
        QVERIFY2(received.startsWith("HTTP/1.1 401 "), received.constData());
        QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()));
        QCOMPARE(server.requests().size(), std::size_t(1));
        QVERIFY(server.requests().front().body.empty());
    }

    void controlPrefixScriptsAndReports()
    {
        demo::ServerOptions options;
        options.controlApi = true;
        demo::DemoServer local(options);
        QVERIFY(local.start());
        Api localApi(local);
        httplib::Client control("127.0.0.1", local.port());

        // The body is given as a JSON object, not as text, and is written out again in compact
        // form, which is why the comparison below has no space after the colon.
        auto enqueued = control.Post("/__control/enqueue",
                                     R"({"method": "GET", "path": "/topics/tree", "status": 418,
                                         "body": {"success": false}, "delayMs": 0, "drop": false})",
                                     "application/json");
        QCOMPARE(enqueued->status, 200);
        const Reply scripted = localApi.get("/topics/tree", Credential::None);
        QCOMPARE(scripted.status, 418);
        QCOMPARE(q(scripted.body), QString(R"({"success":false})"));

        // Yields a token that the teacher routes accept, so a client of the control prefix can
        // begin signed in without calling the login route.
        auto session = control.Post("/__control/session", R"({"email": "demo.teacher@orvanta.test"})",
                                    "application/json");
        QCOMPARE(session->status, 200);
        localApi.useTeacherToken(json::parse(session->body)["access_token"]);
        QCOMPARE(localApi.get("/teacher/me").status, 200);

        const json recorded = json::parse(control.Get("/__control/requests")->body);
        QCOMPARE(recorded.size(), std::size_t(2)); // control calls are not recorded
        // Index 0 is the request that got the scripted 418: scripted requests are recorded like
        // ordinary ones.
        QCOMPARE(q(recorded[1]["path"]), QString("/teacher/me"));
        // Unlike the header lookup on server.requests(), a JSON key is matched by exact case, so
        // the name must have kept the spelling in which it was sent.
        QVERIFY(recorded[1]["headers"].contains("Authorization"));

        QCOMPARE(control.Post("/__control/reset", "", "application/json")->status, 200);
        QVERIFY(local.requests().empty());
        // The token that worked a moment ago is refused: the reset ends sessions as well as
        // clearing the recorded requests.
        QCOMPARE(localApi.get("/teacher/me").status, 401);
        // An order with neither method nor status must be refused with 400.
        QCOMPARE(control.Post("/__control/enqueue", R"({"path": "/x"})", "application/json")->status, 400);
    }

    void controlPrefixIsClosedByDefault()
    {
        httplib::Client client("127.0.0.1", server.port());
        QCOMPARE(client.Get("/__control/requests")->status, 404);
        QCOMPARE(client
                     .Post("/__control/enqueue",
                           R"({"method": "GET", "path": "/topics/tree", "status": 200})", "application/json")
                     ->status,
                 404);
        QCOMPARE(api.get("/topics/tree", Credential::Public).status, 200);
        // With the control prefix off, the two refused calls are recorded along with the tree
        // request, which makes three.
        QCOMPARE(server.requests().size(), std::size_t(3)); // an ordinary, unknown path
    }

    void publicTokenCanBeReplaced()
    {
        demo::ServerOptions options;
        options.publicApiToken = "LocalInstallToken0123456789";
        demo::DemoServer local(options);
        QVERIFY(local.start());
        QCOMPARE(q(local.publicApiToken()), QString("LocalInstallToken0123456789"));
        Api localApi(local);
        QCOMPARE(localApi.get("/topics/tree", Credential::Public).status, 200);
        // Sends the shared server's token to the local one. It must be refused, because the option
        // replaces the accepted token and does not add a second.
        QCOMPARE(
            localApi.send("GET", "/topics/tree", Credential::None, "", "Bearer " + server.publicApiToken())
                .status,
            401);
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("portInUse");
        QTest::addColumn<QString>("fixtures"); // "" = the default, "missing", or "broken"
        QTest::addColumn<QString>("expectedInError");

        QTest::newRow("host on the network") << "0.0.0.0" << false << ""
                                             << "loopback";
        QTest::newRow("port already taken") << "127.0.0.1" << true << ""
                                            << "in use";
        QTest::newRow("fixtures folder missing") << "127.0.0.1" << false << "missing"
                                                 << "platform.json";
        QTest::newRow("score above the quiz size") << "127.0.0.1" << false << "broken"
                                                   << "quizzes.json";
    }

    void startFailures()
    {
        QFETCH(QString, host);
        QFETCH(bool, portInUse);
        QFETCH(QString, fixtures);
        QFETCH(QString, expectedInError);

        QTemporaryDir dir;
        demo::ServerOptions options;
        options.host = host.toStdString();
        if (portInUse) {
            // The shared server listens on this port for the whole run, so the port is certain to
            // be taken.
            options.port = server.port();
        }
        if (fixtures == "missing") {
            // Names a folder inside a fresh, empty temporary directory, so it cannot exist.
            options.fixturesDir = dir.filePath("nothing-here").toStdString();
        }
        if (fixtures == "broken") {
            // Works on a copy, so the fixtures that the other tests read stay unchanged.
            QVERIFY(copyDir(q(demo::defaultFixturesDir()), dir.path()));
            QFile file(dir.filePath("quizzes.json"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            // Puts a score of 99 for student 11333 in front of the first entry of each non-empty
            // scores object: {"7": 4} becomes {"11333": 99, "7": 4}. The search text must match
            // the spacing in quizzes.json exactly; otherwise nothing changes, the server starts,
            // and the check below fails.
            text.replace("\"scores\": {\"", "\"scores\": {\"11333\": 99, \"");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
            file.close();
            options.fixturesDir = dir.path().toStdString();
        }
        demo::DemoServer local(options);
        QVERIFY(!local.start());
        QVERIFY(!local.isRunning());
        // The message must name the cause, such as the file at fault, so a start that fails for
        // another reason does not pass.
        QVERIFY2(q(local.lastError()).contains(expectedInError), local.lastError().c_str());
    }

private:
    demo::DemoServer server;
    Api api{server};
};

QTEST_GUILESS_MAIN(TestDemoServerTransport)
#include "test_demo_server_transport.moc"
