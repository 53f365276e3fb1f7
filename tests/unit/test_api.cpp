/*
 * Checks the API client, and the loading code built on it, against scripted answers from a demo
 * server. A test queues answers with enqueue, sends requests through ApiClient directly or through
 * ProbeController, waits for the coroutine with QCoro::waitFor, then compares the outcome with
 * what the server recorded. One server and one client serve the whole class, and init resets the
 * server and removes the teacher token before each test or data row. Tests that change limits or
 * deadlines make a client of their own, so the shared one keeps its settings. Slow answers take
 * real time, so a test's delays and deadlines must keep their relative order.
 */
#include "services/api_client.h"
#include "app/app_config.h"
#include "services/auth_storage.h"
#include "utils/header.h"
#include "controllers/loading_controller.h"
#include "test_support.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <sys/resource.h>

// The smallest loading controller: keeps whatever "data" holds when it is an object.
class ProbeController : public LoadingController
{
public:
    using LoadingController::LoadingController;
    // Written only when a load delivers an object, so after a failed load it still holds the
    // earlier payload.
    json data;

    QCoro::Task<bool> fetch(const QString &path, const LoadWords &words)
    {
        // Returning false tells load that the payload has the wrong shape; the commonLoad row with
        // data [1,2] expects the network words for it.
        return load(path, words, [this](const json &payload) {
            if (!payload.is_object()) {
                return false;
            }
            data = payload;
            return true;
        });
    }

    // The raw form: every answer that comes is counted; the words are "status N" unless it is the
    // success status, or the network words when none came.
    QList<int> statusesRead;
    // Filled together with statusesRead, so the same index in both lists belongs to the same
    // answer.
    QList<QString> errorsRead;
    LoadLane lane{[this] { laneAnnouncements << lane.busy(); }};
    QList<bool> laneAnnouncements;

    QCoro::Task<bool> fetchRaw(ApiRequest request, LoadOptions options = {})
    {
        // Copied out because the reader runs when the answer comes, after this function has
        // returned and its own options object is gone.
        const int success = options.successStatus;
        return loadAnswer(
            std::move(request),
            [this, success](ApiResult &answer) {
                // Recorded before anything is decided, so a request without an answer leaves an
                // entry too, with status 0. An empty list therefore proves that the reader was not
                // called.
                statusesRead << answer.status;
                errorsRead << answer.error;
                if (!answer.answered()) {
                    return noAnswerText(answer);
                }
                return answer.status == success ? QString() : QStringLiteral("status %1").arg(answer.status);
            },
            options);
    }

    QCoro::Task<bool> fetchInLane(QString path)
    {
        return fetchRaw({.path = std::move(path)}, {.lane = &lane});
    }
    // Lets a test drop the lane's load from outside while its answer is still on the way.
    void dropLane() { dropLoad(lane); }
    // Fails a load with the given words and sends no request, as a controller does when it finds
    // its input unusable.
    void refuse(const QString &why) { failLoad(why); }
};

namespace {

// How the scripted answer is sent in answersWithoutAnEnd. The table holds these values as int and
// the test switches on them.
enum Framing { Drip, SlowButDone, Endless, BadGzip, GoodDeflate };

// The peak resident size of this process so far, in bytes.
qint64 peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB, hence the factor of 1024. The value is a high-water mark: it
    // does not fall when memory is released.
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

class TestApi : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // The fallback words come first, then the words for named statuses. A status that is not
    // listed, such as 422, reads "Server error (Code: 422)".
    const LoadWords words{QStringLiteral("Failed to load quizzes"),
                          {{401, QStringLiteral("Unauthorized access")},
                           {404, QStringLiteral("Quiz not found or access denied")}}};

    // Returns the value of the first Authorization header, or an empty string when there is none,
    // which matches no expected "Bearer ..." text.
    QString authorizationOf(const ApiHeaders &headers)
    {
        for (const auto &[name, value] : headers) {
            if (name == "Authorization") {
                return QString::fromUtf8(value);
            }
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { startClientAgainstDemoServer(server, api); }

    void init()
    {
        server->reset();
        // Credentials are process-wide, so a token stored by one test would otherwise go out with
        // the teacher requests of the next.
        StorageAuth::setTeacherAuthToken(std::nullopt);
    }

    // The stored token counts only in teacher mode. Public requests, and teacher requests with
    // nothing stored, carry the public token.
    void headers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("storedToken");
        QTest::addColumn<bool>("expectTeacherToken");
        QTest::newRow("public, nothing stored") << int(AuthMode::publicOnly) << QString() << false;
        QTest::newRow("public ignores the stored token") << int(AuthMode::publicOnly) << "t-123" << false;
        QTest::newRow("teacher without a token falls back") << int(AuthMode::teacher) << QString() << false;
        QTest::newRow("teacher with a token") << int(AuthMode::teacher) << "t-123" << true;
    }

    void headers()
    {
        QFETCH(int, mode);
        QFETCH(QString, storedToken);
        QFETCH(bool, expectTeacherToken);
        // An empty column stands for no stored token, so it becomes nullopt and not a token of
        // length zero.
        StorageAuth::setTeacherAuthToken(storedToken.isEmpty() ? std::nullopt : std::optional(storedToken));
        const ApiHeaders headers = currentHeaders(AuthMode(mode));
        const ApiHeaders expectedStart{{"Accept", "application/json"},
                                       {"Connection", "keep-alive"},
                                       {"Content-Type", "application/json"}};
        // Both order and values are fixed: these three come first and Authorization follows.
        QCOMPARE(headers.mid(0, 3), expectedStart);
        // The exact count rules out a second Authorization header, which authorizationOf would
        // miss because it stops at the first.
        QCOMPARE(headers.size(), 4);
        // For the row "teacher with a token" this expects "Bearer t-123"; the other three rows
        // expect the public token.
        QCOMPARE(authorizationOf(headers),
                 "Bearer " + (expectTeacherToken ? storedToken : AppConfig::current().publicApiToken));
    }

    // A token remembered from the first call would give "Bearer first" twice. Sign-in and sign-out
    // rely on the store being read afresh.
    void headersReadTheTokenAtEachCall()
    {
        StorageAuth::setTeacherAuthToken(QStringLiteral("first"));
        QCOMPARE(authorizationOf(currentHeaders(AuthMode::teacher)), QStringLiteral("Bearer first"));
        StorageAuth::setTeacherAuthToken(QStringLiteral("second"));
        QCOMPARE(authorizationOf(currentHeaders(AuthMode::teacher)), QStringLiteral("Bearer second"));
    }

    void requestCarriesTheHeaders()
    {
        StorageAuth::setTeacherAuthToken(QStringLiteral("tok-abc"));
        // The body only has to be a valid envelope; the test is about what the server received.
        server->enqueue("GET", "/teacher/quizzes", {200, R"({"success":true,"data":[]})"});
        const ApiResult response = QCoro::waitFor(api->get("/teacher/quizzes", AuthMode::teacher));
        QCOMPARE(response.status, 200);
        const auto requests = server->requests();
        QCOMPARE(requests.size(), size_t(1));
        const auto &headers = requests.front().headers;
        QCOMPARE(QString::fromStdString(headers.find("Authorization")->second), QStringLiteral("Bearer tok-abc"));
        QCOMPARE(QString::fromStdString(headers.find("Accept")->second), QStringLiteral("application/json"));
        QCOMPARE(QString::fromStdString(headers.find("Content-Type")->second),
                 QStringLiteral("application/json"));
    }

    // Three rules are covered. A well-formed refusal shows its own message, or the fallback when
    // that is missing or empty. An answer that breaks the envelope shows the network words. A
    // status other than 200 shows its named words or its code.
    void commonLoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("expectedError");
        QTest::addColumn<bool>("expectData");
        QTest::newRow("success") << 200 << R"({"success":true,"data":{"n":1}})" << false << "" << true;
        QTest::newRow("refused with a message")
            << 200 << R"({"success":false,"message":"Quiz is archived"})" << false << "Quiz is archived" << false;
        QTest::newRow("refused without a message")
            << 200 << R"({"success":false})" << false << "Failed to load quizzes" << false;
        QTest::newRow("refused with an empty message")
            << 200 << R"({"success":false,"message":""})" << false << "Failed to load quizzes" << false;
        // The server did answer here, but without a boolean "success" there is no telling whether
        // the request was granted, so it is treated like a failed exchange.
        QTest::newRow("success missing") << 200 << R"({"data":{"n":1}})" << false << "Network error occurred" << false;
        QTest::newRow("success not a boolean")
            << 200 << R"({"success":"yes","data":{"n":1}})" << false << "Network error occurred" << false;
        QTest::newRow("message not text")
            << 200 << R"({"success":false,"message":{"e":1}})" << false << "Network error occurred" << false;
        // The body's own "Unauthenticated." is passed over: for a named status the words from the
        // table win.
        QTest::newRow("401") << 401 << R"({"message":"Unauthenticated."})" << false << "Unauthorized access"
                             << false;
        QTest::newRow("404") << 404 << "{}" << false << "Quiz not found or access denied" << false;
        QTest::newRow("500") << 500 << "oops" << false << "Server error (Code: 500)" << false;
        QTest::newRow("422 not named") << 422 << "{}" << false << "Server error (Code: 422)" << false;
        QTest::newRow("HTML page") << 200 << "<html><body>Bad gateway</body></html>" << false
                                   << "Network error occurred" << false;
        // The envelope itself is in order; it is ProbeController's reader that turns the array
        // down.
        QTest::newRow("data of the wrong shape")
            << 200 << R"({"success":true,"data":[1,2]})" << false << "Network error occurred" << false;
        QTest::newRow("JSON that is not an object") << 200 << "[true]" << false << "Network error occurred"
                                                    << false;
        // The body would be a success if it arrived, so the error can come only from the cut
        // connection.
        QTest::newRow("dropped connection") << 200 << R"({"success":true,"data":{}})" << true
                                            << "Network error occurred" << false;
    }

    void commonLoad()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, drop);
        QFETCH(QString, expectedError);
        QFETCH(bool, expectData);
        demo::ScriptedAnswer answer{status, body.toStdString()};
        answer.dropConnection = drop;
        server->enqueue("GET", "/teacher/quizzes", answer);

        ProbeController controller(api.get());
        QSignalSpy changes(&controller, &LoadingController::loadStateChanged);
        // The task is kept and not awaited at once, so that the loading state can be seen while
        // the request is still under way.
        auto task = controller.fetch("/teacher/quizzes", words);
        QVERIFY(controller.isLoading());
        const bool applied = QCoro::waitFor(std::move(task));

        QCOMPARE(applied, expectData);
        QCOMPARE(controller.errorMessage(), expectedError);
        QVERIFY(!controller.isLoading());
        // One signal for the start and one for the end. Error text and loading flag must therefore
        // change together, or listeners would see a state in between.
        QCOMPARE(changes.count(), 2);
        if (expectData) {
            // Read only on success: after a failure data is still null and has no "n".
            QCOMPARE(controller.data["n"].get<int>(), 1);
        }
        if (drop) {
            // A request cut short is never silently sent again.
            QCOMPARE(server->requests().size(), size_t(1));
        }
    }

    // The request path's own outcome for every kind of answer, before any controller reads it.
    void requestOutcomes_data()
    {
        // Each row gives the scripted answer and what send() makes of it. A readable body counts
        // whatever the status, so 404 with "{}" has JSON and no error, while 200 with broken JSON
        // keeps its status and gets an error.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("expectedStatus"); // 0: no answer
        QTest::addColumn<bool>("expectJson");
        QTest::addColumn<QString>("errorPart");
        // Hides the json type within this function, where only the content type's text is needed.
        const QString json = QStringLiteral("application/json");
        const QString html = QStringLiteral("text/html");
        QTest::newRow("200 readable") << QByteArray("GET") << 200 << R"({"success":true})" << json << false << 0
                                      << 200 << true << "";
        QTest::newRow("200 unreadable") << QByteArray("GET") << 200 << R"({"success":tr)" << json << false << 0
                                        << 200 << false << "not JSON";
        QTest::newRow("201 readable") << QByteArray("POST") << 201 << R"({"success":true})" << json << false << 0
                                      << 201 << true << "";
        QTest::newRow("201 unreadable") << QByteArray("POST") << 201 << "created" << html << false << 0 << 201
                                        << false << "not JSON";
        // The redirect comes back as an ordinary answer with status 302 and its body parsed.
        QTest::newRow("302 is not followed") << QByteArray("GET") << 302 << "{}" << json << false << 0 << 302
                                             << true << "";
        QTest::newRow("401") << QByteArray("GET") << 401 << R"({"message":"Unauthenticated."})" << json << false
                             << 0 << 401 << true << "";
        QTest::newRow("404") << QByteArray("GET") << 404 << "{}" << json << false << 0 << 404 << true << "";
        QTest::newRow("422") << QByteArray("POST") << 422 << R"({"errors":{}})" << json << false << 0 << 422
                             << true << "";
        QTest::newRow("500 HTML") << QByteArray("GET") << 500 << "<html>oops</html>" << html << false << 0 << 500
                                  << false << "not JSON";
        QTest::newRow("200 HTML") << QByteArray("GET") << 200 << "<html><body>Bad gateway</body></html>" << html
                                  << false << 0 << 200 << false << "not JSON";
        // Has an error text of its own, apart from "not JSON", though the status is kept in both
        // cases.
        QTest::newRow("empty body") << QByteArray("GET") << 200 << "" << json << false << 0 << 200 << false
                                    << "empty";
        // 3000 bytes against the limit of 2048 set in the test. The refused answer loses its
        // status as well: 0 is expected although the server said 200.
        QTest::newRow("oversized body") << QByteArray("GET") << 200 << QString(3000, u'x') << json << false << 0
                                        << 0 << false
                                        << "The server's answer is larger than the 2048 bytes limit.";
        QTest::newRow("dropped connection") << QByteArray("GET") << 200 << R"({"success":true})" << json << true
                                            << 0 << 0 << false << "closed";
        // The server waits 1500 ms while the client gives up after 300 ms of silence.
        QTest::newRow("deadline passed") << QByteArray("GET") << 200 << R"({"success":true})" << json << false
                                         << 1500 << 0 << false << "no answer within";
    }

    void requestOutcomes()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, contentType);
        QFETCH(bool, drop);
        QFETCH(int, delayMs);
        QFETCH(int, expectedStatus);
        QFETCH(bool, expectJson);
        QFETCH(QString, errorPart);
        demo::ScriptedAnswer answer{status, body.toStdString(), contentType.toStdString()};
        answer.dropConnection = drop;
        answer.delay = std::chrono::milliseconds(delayMs);
        server->enqueue(method.toStdString(), "/teacher/probe", answer);

        // A client of its own: the small limit and short deadline would otherwise stay on the
        // shared client and break later tests.
        auto client = makeApiClient();
        client->setMaxAnswerBytes(2048);
        client->setTransferTimeout(300);
        QElapsedTimer clock;
        clock.start();
        // POST rows send "{}" as their body; GET rows pass nullopt and so send none.
        const ApiResult result = QCoro::waitFor(
            client->send({method, QStringLiteral("/teacher/probe"), AuthMode::teacher,
                          method == "POST" ? std::optional<QByteArray>("{}") : std::nullopt}));

        QCOMPARE(result.status, expectedStatus);
        // answered() must agree with the status: 0 means that no usable answer came, any other
        // value that one did.
        QCOMPARE(result.answered(), expectedStatus != 0);
        QCOMPARE(result.body.has_value(), expectJson);
        // Rows with no expected text demand an empty error. The others need only a part of it,
        // since the rest may depend on the network library.
        QVERIFY2(errorPart.isEmpty() ? result.error.isEmpty() : result.error.contains(errorPart),
                 qPrintable(result.error));
        // The flag is derived from the expected text: only the oversized row says "larger than",
        // so every other row also checks that the flag stays off.
        QCOMPARE(result.tooLarge, errorPart.contains(QStringLiteral("larger than")));
        // Applies to the row with the 1500 ms delay; an elapsed time at or above that would mean
        // the client had waited for the server.
        if (delayMs > 0) {
            QVERIFY2(clock.elapsed() < delayMs, "the deadline ends the wait, not the server");
        }
        // Nothing is sent twice, and a redirect leads nowhere.
        QCOMPARE(server->requests().size(), size_t(1));
    }

    // The size limit as the teacher reads it, in the unit the settings give it.
    void tooLargeWords_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("words");
        // 32 * 1024 * 1024 bytes must read as 32 MiB; qint64 keeps the column's type exact, as
        // QFETCH requires.
        QTest::newRow("the default") << qint64(32) * 1024 * 1024
                                     << "The server's answer is larger than the 32 MiB limit.";
        QTest::newRow("one MiB") << qint64(1024) * 1024 << "The server's answer is larger than the 1 MiB limit.";
        // Well below one MiB, so the limit is named in bytes and not rounded to 0 MiB.
        QTest::newRow("bytes") << qint64(2048) << "The server's answer is larger than the 2048 bytes limit.";
    }

    void tooLargeWords()
    {
        QFETCH(qint64, limit);
        QFETCH(QString, words);
        // Checks the text function directly; requestOutcomes and answersWithoutAnEnd meet the same
        // sentences in real answers.
        QCOMPARE(answerTooLargeText(limit), words);
    }

    // Answers that come slowly, never end or will not inflate: each ends, in words of its own when
    // retrying at once cannot help; the silence deadline (300 ms) is never what ends a drip.
    void answersWithoutAnEnd_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<int>("expectedStatus"); // 0: no answer
        QTest::addColumn<QString>("error");
        // The body has 31 bytes. At one byte every 100 ms it needs about 3.1 s, far beyond the 700
        // ms allowed for the whole request, while no gap comes near the 300 ms of silence.
        QTest::newRow("a byte every 100 ms") << int(Drip) << 0 << kTooSlowText;
        // At one byte every 20 ms the 31 bytes take about 620 ms: longer than the silence
        // deadline, yet within the 5000 ms this row allows. It shows that arriving bytes restart
        // the silence deadline.
        QTest::newRow("slow, but done in time") << int(SlowButDone) << 200 << QString();
        QTest::newRow("endless chunks") << int(Endless) << 0
                                        << "The server's answer is larger than the 1 MiB limit.";
        QTest::newRow("gzip that will not inflate") << int(BadGzip) << 0 << kNotDecompressibleText;
        QTest::newRow("deflate that inflates") << int(GoodDeflate) << 200 << QString();
    }

    void answersWithoutAnEnd()
    {
        QFETCH(int, framing);
        QFETCH(int, expectedStatus);
        QFETCH(QString, error);
        const QByteArray json = R"({"success":true,"data":{"n":7}})";
        demo::ScriptedAnswer answer{200, json.toStdString()};
        // A shared counter: the copy of the answer given to the server points at the same atomic,
        // so the test can read how much was sent while the server is still sending.
        answer.sentBytes = std::make_shared<std::atomic<std::uint64_t>>(0);
        switch (framing) {
        case Drip:
            answer.drip = std::chrono::milliseconds(100);
            break;
        case SlowButDone:
            answer.drip = std::chrono::milliseconds(20);
            break;
        case Endless:
            answer.endless = true;
            // The endless form makes its own content, so the scripted JSON is taken out.
            answer.body.clear();
            break;
        case BadGzip:
            answer.headers = {{"Content-Encoding", "gzip"}};
            // Begins with the two bytes that mark gzip and goes on as plain text, so the failure
            // comes from inflating and not from an unknown format.
            answer.body = "\x1f\x8b this is not gzip at all";
            break;
        case GoodDeflate:
            answer.headers = {{"Content-Encoding", "deflate"}};
            // qCompress puts a four-byte length before the zlib data; mid(4) cuts it off, as no
            // HTTP client expects it.
            answer.body = qCompress(json).mid(4).toStdString(); // a zlib stream, as deflate is sent
            break;
        }
        server->enqueue("GET", "/teacher/probe", answer);

        auto client = makeApiClient();
        client->setMaxAnswerBytes(1024 * 1024);
        client->setTransferTimeout(300);
        // The limit for the whole request, apart from the silence deadline above. The slow row
        // gets 5000 ms so that a busy machine does not fail it.
        client->setRequestTimeout(framing == SlowButDone ? 5000 : 700);
        QElapsedTimer clock;
        clock.start();
        const ApiResult result = QCoro::waitFor(client->get(QStringLiteral("/teacher/probe"), AuthMode::teacher));

        QCOMPARE(result.status, expectedStatus);
        QCOMPARE(result.error, error);
        // In this table every failure has words of its own, so the flag must be set exactly where
        // an error is expected.
        QCOMPARE(result.saysWhy, !error.isEmpty());
        QCOMPARE(result.tooSlow, framing == Drip);
        QCOMPARE(result.tooLarge, framing == Endless);
        if (expectedStatus == 200) {
            QVERIFY(result.body);
            // Seeing 7 proves that the dripped body was put together whole and the deflated one
            // really inflated.
            QCOMPARE((*result.body)["data"]["n"].get<int>(), 7);
        }
        if (framing == Drip) {
            // 2000 ms lies between the 700 ms limit and the roughly 3.1 s the full body needs, so
            // only the request limit can end the wait this early.
            QVERIFY2(clock.elapsed() < 2000, "the whole request's limit ends it, not the last byte");
            QVERIFY(*answer.sentBytes > 0); // bytes did come, so silence was never the reason
        }
        if (framing == Endless) {
            // The flood is not read ahead of the limit: at most the limit and what the buffers hold.
            QTRY_VERIFY(*answer.sentBytes > 0);
            // The limit is 1 MiB. 16 MiB leaves generous room for socket and library buffers, yet
            // a client that kept reading would soon pass it.
            QVERIFY2(*answer.sentBytes < 16 * 1024 * 1024, qPrintable(QString::number(*answer.sentBytes)));
        }
        // Words the teacher reads in place of the network words, where the path says why.
        const EnvelopeResult words = readEnvelope(result, this->words);
        // The local words hides the member, which is why the call above says this->words. An error
        // with its own explanation must come through unchanged, not as "Network error occurred".
        QCOMPARE(words.error, error.isEmpty() ? QString() : error);
    }

    // An endless answer under the default limit: memory stays near the 32 MiB limit.
    void anEndlessAnswerStaysNearTheLimit()
    {
        demo::ScriptedAnswer answer{200, std::string()};
        answer.endless = true;
        answer.sentBytes = std::make_shared<std::atomic<std::uint64_t>>(0);
        server->enqueue("GET", "/teacher/probe", answer);
        auto client = makeApiClient();
        // Nothing sets a limit on this client, so the default is confirmed first; the memory bound
        // below is chosen for 32 MiB.
        QCOMPARE(client->maxAnswerBytes(), qint64(32) * 1024 * 1024);
        // The peak only rises, so the difference taken later is the growth beyond the highest
        // point the process had reached before this request.
        const qint64 before = peakMemory();
        QElapsedTimer clock;
        clock.start();
        const ApiResult result = QCoro::waitFor(client->get(QStringLiteral("/teacher/probe"), AuthMode::teacher));
        const qint64 grown = peakMemory() - before;
        // Logged on success too, so that a slow rise in memory can be seen before it reaches the
        // bound.
        qInfo("endless answer: refused after %lld ms, %llu bytes sent, peak memory grew by %lld MiB",
              clock.elapsed(), qulonglong(*answer.sentBytes), grown / (1024 * 1024));
        QVERIFY(result.tooLarge);
        // 160 MiB is five times the limit: room for buffers being copied as they grow, but too
        // little for an answer that is read without end.
        QVERIFY2(grown < 160LL * 1024 * 1024, qPrintable(QString::number(grown)));
    }

    void stalledAnswerEndsInNetworkWordsAndARetrySucceeds()
    {
        demo::ScriptedAnswer stalled{200, R"({"success":true,"data":{"n":0}})"};
        stalled.delay = std::chrono::milliseconds(2000);
        server->enqueue("GET", "/teacher/quizzes", stalled);
        auto client = makeApiClient();
        // 300 ms of silence against a delay of 2000 ms, so the client gives up long before the
        // server answers.
        client->setTransferTimeout(300);
        ProbeController controller(client.get());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!QCoro::waitFor(controller.fetch("/teacher/quizzes", words)));
        // Finishing below the server's delay shows that the deadline ended the load.
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(controller.errorMessage(), QStringLiteral("Network error occurred"));
        QCOMPARE(controller.state(), ViewState::Error);

        // The same controller and client are used again: the timed-out request must leave neither
        // of them stuck, and the error state must give way to content.
        server->enqueue("GET", "/teacher/quizzes", {200, R"({"success":true,"data":{"n":1}})"});
        QVERIFY(QCoro::waitFor(controller.fetch("/teacher/quizzes", words)));
        QCOMPARE(controller.data["n"].get<int>(), 1);
        QCOMPARE(controller.state(), ViewState::Content);
    }

    void aLateAnswerToAnEarlierLoadIsDropped()
    {
        demo::ScriptedAnswer slow{500, "late"};
        slow.delay = std::chrono::milliseconds(400);
        server->enqueue("GET", "/teacher/quizzes", slow);
        ProbeController controller(api.get());
        auto first = controller.fetch("/teacher/quizzes", words);
        // Waits until the first request has reached the server. Otherwise the second could
        // overtake it and take the slow answer meant for the first.
        QTRY_COMPARE(server->requests().size(), size_t(1));
        server->enqueue("GET", "/teacher/quizzes", {200, R"({"success":true,"data":{"n":2}})"});
        QVERIFY(QCoro::waitFor(controller.fetch("/teacher/quizzes", words)));
        // The earlier task still has to finish, with false, though its answer is ignored; a caller
        // awaiting it must not hang.
        QVERIFY(!QCoro::waitFor(std::move(first)));
        // Had the late 500 been read, this would say "Server error (Code: 500)".
        QCOMPARE(controller.errorMessage(), QString());
        QCOMPARE(controller.data["n"].get<int>(), 2);
    }

    void exchangesAreLoggedAtDebugLevelOnly()
    {
        StorageAuth::setTeacherAuthToken(QStringLiteral("secret-token-1"));
        // 70 KiB, more than the log shows of a body, so that the shortening can be checked further
        // down.
        const QString big = QString(70 * 1024, u'a');
        server->enqueue("GET", "/teacher/quizzes",
                        {200, (R"({"success":true,"data":")" + big + R"("})").toStdString()});
        {
            // Off unless the logging rules turn it on.
            static QStringList quiet;
            // Static because the handler below is a lambda without captures, the only kind that
            // converts to a plain function pointer, and it can reach no ordinary local. Cleared
            // because a static outlives the call.
            quiet.clear();
            const QtMessageHandler previous = qInstallMessageHandler(
                [](QtMsgType, const QMessageLogContext &, const QString &line) { quiet << line; });
            QCoro::waitFor(api->get("/teacher/quizzes", AuthMode::teacher));
            // Put back before the check: QVERIFY2 returns from the function when it fails, and the
            // quiet handler would then stay installed for the tests after it.
            qInstallMessageHandler(previous);
            QVERIFY2(quiet.isEmpty(), qPrintable(quiet.join(u'\n').left(200)));
        }
        server->enqueue("GET", "/teacher/quizzes",
                        {200, (R"({"success":true,"data":")" + big + R"("})").toStdString()});
        // From here on the debug rule is on, so the same kind of request that was silent above
        // must now leave lines.
        LogCapture log;
        QCoro::waitFor(api->get("/teacher/quizzes", AuthMode::teacher));
        QVERIFY(log.contains(QStringLiteral("GET ") + api->urlFor("/teacher/quizzes").toString()));
        QVERIFY(log.contains(QStringLiteral(": HTTP 200")));
        const QStringList lines = log.lines();
        const auto bodyLine = std::find_if(lines.cbegin(), lines.cend(),
                                           [](const QString &line) { return line.startsWith("Body: "); });
        QVERIFY(bodyLine != lines.cend());
        // The shortened line ends by saying how many bytes were left out.
        QVERIFY2(bodyLine->endsWith(QStringLiteral(" bytes more)")), qPrintable(bodyLine->right(40)));
        // The whole body would take more than 70 * 1024 characters. Staying below 66 * 1024 proves
        // the cut and leaves room for the prefix and the closing note.
        QVERIFY(bodyLine->size() < 66 * 1024);
        // Looks through all the lines, not just the one for the body, since the token travels in a
        // header and could appear wherever headers are printed.
        for (const QString &line : lines) {
            QVERIFY2(!line.contains("secret-token-1"), qPrintable(line));
        }
    }

    void serverDown()
    {
        // Nothing listens on the port of a stopped server.
        auto gone = startDemoServer();
        // Read while the server still runs, as its address is needed after stop().
        const QString url = QString::fromStdString(gone->baseUrl());
        gone->stop();
        auto unreachableClient = makeApiClient(url);
        ApiClient &unreachable = *unreachableClient;
        ProbeController controller(&unreachable);
        QVERIFY(!QCoro::waitFor(controller.fetch("/teacher/quizzes", words)));
        QCOMPARE(controller.errorMessage(), QStringLiteral("Network error occurred"));
        // startDemoServer pointed the current configuration at the server that is now stopped.
        // Without this, later tests that call makeApiClient() would send their requests there.
        configureClientFor(*server);
    }

    void aNewLoadClearsTheOldError()
    {
        server->enqueue("GET", "/teacher/quizzes", {500, "x"});
        // Both answers are queued in advance and handed out in order: the first load gets the 500,
        // the second the 200.
        server->enqueue("GET", "/teacher/quizzes", {200, R"({"success":true,"data":{"n":1}})"});
        ProbeController controller(api.get());
        QCoro::waitFor(controller.fetch("/teacher/quizzes", words));
        QCOMPARE(controller.errorMessage(), QStringLiteral("Server error (Code: 500)"));
        auto task = controller.fetch("/teacher/quizzes", words);
        // Checked before the second answer is awaited: the old error must go when the load starts,
        // not when it succeeds.
        QVERIFY(controller.errorMessage().isEmpty());
        QVERIFY(QCoro::waitFor(std::move(task)));
    }

    void controllerGoneBeforeTheAnswer()
    {
        demo::ScriptedAnswer slow{200, R"({"success":true,"data":{"n":1}})"};
        slow.delay = std::chrono::milliseconds(300);
        server->enqueue("GET", "/teacher/quizzes", slow);
        // On the heap so that it can be deleted while its load is pending; the task is held
        // outside and outlives it.
        auto *controller = new ProbeController(api.get());
        auto task = controller->fetch("/teacher/quizzes", words);
        delete controller;
        // The answer (or the abort) arrives for an object that is gone: nothing may touch it.
        QCOMPARE(QCoro::waitFor(std::move(task)), false);
    }
    // ---- The raw form ----

    void rawLoad_data()
    {
        // successStatus is what the load counts as success and status is what the server sends. A
        // 200 where 201 is expected is therefore an error, and only 401 marks the session as
        // ended.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("successStatus");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("expectOk");
        QTest::addColumn<QString>("expectedError");
        QTest::addColumn<bool>("sessionEnded");
        QTest::newRow("GET, 200 counts") << QByteArray("GET") << 200 << 200 << false << true << "" << false;
        QTest::newRow("POST, 201 counts") << QByteArray("POST") << 201 << 201 << false << true << "" << false;
        QTest::newRow("POST, 200 where 201 counts")
            << QByteArray("POST") << 201 << 200 << false << false << "status 200" << false;
        QTest::newRow("422") << QByteArray("POST") << 201 << 422 << false << false << "status 422" << false;
        QTest::newRow("401 ends the session")
            << QByteArray("GET") << 200 << 401 << false << false << "status 401" << true;
        // The scripted 200 is never seen because the connection is dropped, so the network words
        // come from the reader's branch for no answer.
        QTest::newRow("no answer") << QByteArray("GET") << 200 << 200 << true << false
                                   << "Network error occurred" << false;
    }

    void rawLoad()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, successStatus);
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(bool, expectOk);
        QFETCH(QString, expectedError);
        QFETCH(bool, sessionEnded);
        // Valid JSON without "success": load would refuse it, but the raw form leaves the
        // judgement to its reader.
        demo::ScriptedAnswer answer{status, R"({"anything":"not an envelope"})"};
        answer.dropConnection = drop;
        server->enqueue(method.toStdString(), "/teacher/things", answer);

        ProbeController controller(api.get());
        QSignalSpy changes(&controller, &LoadingController::loadStateChanged);
        // GET rows are given the body as well; what the server received of it is compared for POST
        // only.
        auto task = controller.fetchRaw(
            {.method = method, .path = QStringLiteral("/teacher/things"), .body = QByteArray(R"({"a":1})")},
            {.successStatus = successStatus});
        QVERIFY(controller.isLoading());
        QCOMPARE(controller.state(), ViewState::Loading);
        QCOMPARE(QCoro::waitFor(std::move(task)), expectOk);

        QVERIFY(!controller.isLoading());
        QCOMPARE(controller.errorMessage(), expectedError);
        // Stays false without an answer too: a lost connection must not sign the teacher out.
        QCOMPARE(controller.sessionEnded(), sessionEnded);
        QCOMPARE(changes.count(), 2);
        // The reader runs exactly once, also for the dropped row, where it sees status 0.
        QCOMPARE(controller.statusesRead, QList<int>{drop ? 0 : status});
        // An earlier test's slow request may still be recorded: only this path counts.
        std::vector<demo::RecordedRequest> requests;
        for (const demo::RecordedRequest &request : server->requests()) {
            if (request.path == "/teacher/things") {
                requests.push_back(request);
            }
        }
        // Exactly one request: a POST sent again after a failure could create the thing twice.
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(requests.front().method), method);
        if (method == "POST") {
            QCOMPARE(requests.front().body, std::string(R"({"a":1})"));
        }
    }

    void rawLoadWithoutAServer()
    {
        // With no client at all the load still goes through the reader, which gets the specific
        // reason, while the controller shows the general network words.
        ProbeController controller(nullptr);
        QVERIFY(!QCoro::waitFor(controller.fetchRaw({.path = QStringLiteral("/teacher/things")})));
        QCOMPARE(controller.errorsRead, QList<QString>{kNoConnectionText});
        QCOMPARE(controller.errorMessage(), kNetworkError);
        QVERIFY(!controller.isLoading());
    }

    // A load normally becomes stale when a newer one starts. keepAnswer lifts that for loads whose
    // result matters even then.
    void staleAndKeptAnswers_data()
    {
        QTest::addColumn<bool>("keepAnswer");
        QTest::newRow("the earlier answer is dropped") << false;
        QTest::newRow("a load that keeps its answer reads it") << true;
    }

    void staleAndKeptAnswers()
    {
        QFETCH(bool, keepAnswer);
        demo::ScriptedAnswer slow{500, "{}"};
        slow.delay = std::chrono::milliseconds(400);
        server->enqueue("GET", "/teacher/things", slow);
        ProbeController controller(api.get());
        auto first =
            controller.fetchRaw({.path = QStringLiteral("/teacher/things")}, {.keepAnswer = keepAnswer});
        // Makes sure the slow 500 goes to the first request before the second one is sent.
        QTRY_COMPARE(server->requests().size(), size_t(1));
        server->enqueue("GET", "/teacher/things", {200, "{}"});
        QVERIFY(QCoro::waitFor(controller.fetchRaw({.path = QStringLiteral("/teacher/things")})));
        // False in both rows, for different reasons: without keepAnswer the answer is dropped,
        // with it the answer is read and its 500 is not the success status.
        QVERIFY(!QCoro::waitFor(std::move(first)));
        if (keepAnswer) {
            // The newer load finishes first because the earlier answer is held back for 400 ms,
            // hence 200 before 500.
            QCOMPARE(controller.statusesRead, (QList<int>{200, 500}));
            // The kept answer is read last, so its error stands even though the newer load
            // succeeded.
            QCOMPARE(controller.errorMessage(), QStringLiteral("status 500"));
        } else {
            QCOMPARE(controller.statusesRead, QList<int>{200});
            QCOMPARE(controller.errorMessage(), QString());
        }
        QVERIFY(!controller.isLoading());
    }

    void rawLoadGoneBeforeTheAnswer()
    {
        demo::ScriptedAnswer slow{200, "{}"};
        slow.delay = std::chrono::milliseconds(300);
        server->enqueue("GET", "/teacher/things", slow);
        auto *controller = new ProbeController(api.get());
        // keepAnswer guards against newer loads, not against the controller's own end: the reader
        // holds a pointer to the controller and must not run once that is deleted.
        auto task = controller->fetchRaw({.path = QStringLiteral("/teacher/things")}, {.keepAnswer = true});
        delete controller;
        QCOMPARE(QCoro::waitFor(std::move(task)), false);
    }

    void aLaneHasItsOwnFlagAndLatestLoad()
    {
        demo::ScriptedAnswer slow{200, "{}"};
        slow.delay = std::chrono::milliseconds(300);
        server->enqueue("GET", "/teacher/lane", slow);
        server->enqueue("GET", "/teacher/screen", {200, "{}"});
        ProbeController controller(api.get());
        auto inLane = controller.fetchInLane(QStringLiteral("/teacher/lane"));
        QVERIFY(controller.lane.busy());
        // A load in a lane leaves the screen's flag alone, so the screen does not switch to its
        // loading view.
        QVERIFY(!controller.isLoading());
        // The screen's own load does not make the lane's answer stale ...
        QVERIFY(QCoro::waitFor(controller.fetchRaw({.path = QStringLiteral("/teacher/screen")})));
        QVERIFY(controller.lane.busy());
        QVERIFY(QCoro::waitFor(std::move(inLane)));
        // Screen first, lane second: both answers are read, since each is the latest in its own
        // place.
        QCOMPARE(controller.statusesRead, (QList<int>{200, 200}));
        QCOMPARE(controller.laneAnnouncements, (QList<bool>{true, false}));

        // ... but dropping the lane does.
        server->enqueue("GET", "/teacher/lane", slow);
        auto dropped = controller.fetchInLane(QStringLiteral("/teacher/lane"));
        controller.dropLane();
        // The flag falls as soon as the lane is dropped, without waiting for the 300 ms answer.
        QVERIFY(!controller.lane.busy());
        QVERIFY(!QCoro::waitFor(std::move(dropped)));
        // Still the two entries from before, so the dropped answer never reached the reader.
        QCOMPARE(controller.statusesRead.size(), 2);
        // Each load announces its start and end once; the dropped one gets no further false when
        // its task finishes.
        QCOMPARE(controller.laneAnnouncements, (QList<bool>{true, false, true, false}));
    }

    void aLoadRefusedBeforeSendingDropsTheOneOnItsWay()
    {
        demo::ScriptedAnswer slow{200, "{}"};
        slow.delay = std::chrono::milliseconds(300);
        server->enqueue("GET", "/teacher/things", slow);
        ProbeController controller(api.get());
        auto task = controller.fetchRaw({.path = QStringLiteral("/teacher/things")});
        // The refusal takes the place of the pending load, so its words must not be overwritten by
        // the answer that is still coming.
        controller.refuse(QStringLiteral("Student not found"));
        QVERIFY(!controller.isLoading());
        QVERIFY(!QCoro::waitFor(std::move(task)));
        // Empty rather than {200}: the late success was not read, and would otherwise have cleared
        // the error.
        QVERIFY(controller.statusesRead.isEmpty());
        QCOMPARE(controller.errorMessage(), QStringLiteral("Student not found"));
        QCOMPARE(controller.state(), ViewState::Error);
    }

    // The envelope's words: a named status, any other status, and why no payload came.
    void envelopeWords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("otherStatus");
        QTest::addColumn<QString>("expectedError");
        QTest::addColumn<int>("failure");
        // Widened to int, as the table carries the failure kind in an int column.
        const int status = int(EnvelopeFailure::Status);
        QTest::newRow("named status") << 404 << "{}"
                                      << "Could not load"
                                      << "Not here" << status;
        QTest::newRow("other status with words") << 500 << "{}"
                                                 << "Could not load"
                                                 << "Could not load" << status;
        // Without words for other statuses the code itself is shown; with them, as in the row
        // above, the words replace it.
        QTest::newRow("other status without words") << 500 << "{}"
                                                    << ""
                                                    << "Server error (Code: 500)" << status;
        QTest::newRow("refused") << 200 << R"({"success":false})"
                                 << "Could not load"
                                 << "Fallback" << int(EnvelopeFailure::Refused);
        // Parses as JSON but is no object, which makes it malformed and not refused.
        QTest::newRow("not an envelope") << 200 << "[1]"
                                         << "Could not load"
                                         << "Network error occurred" << int(EnvelopeFailure::Malformed);
        // Status 0 with an empty body column, so the result keeps no body, just as a request
        // without an answer would leave it.
        QTest::newRow("no answer") << 0 << ""
                                   << "Could not load"
                                   << "Network error occurred" << int(EnvelopeFailure::NoAnswer);
        QTest::newRow("the payload") << 200 << R"({"success":true,"data":1})"
                                     << "Could not load"
                                     << "" << int(EnvelopeFailure::None);
    }

    void envelopeWords()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, otherStatus);
        QFETCH(QString, expectedError);
        QFETCH(int, failure);
        // Built by hand, without a server or a controller, so that readEnvelope is tested alone.
        ApiResult answer;
        answer.status = status;
        if (!body.isEmpty()) {
            // json::parse throws on invalid text, so every body in the table that is not empty has
            // to be valid JSON.
            answer.body = json::parse(body.toStdString());
        }
        const LoadWords words{
            QStringLiteral("Fallback"), {{404, QStringLiteral("Not here")}}, 200, otherStatus};
        const EnvelopeResult result = readEnvelope(answer, words);
        QCOMPARE(result.error, expectedError);
        QCOMPARE(int(result.failure), failure);
        // A payload and a failure exclude each other: data is present exactly when the failure is
        // None.
        QCOMPARE(result.data.has_value(), failure == int(EnvelopeFailure::None));
    }
};

// The guiless main creates a QCoreApplication: an event loop for network and timers, with no
// display needed.
QTEST_GUILESS_MAIN(TestApi)
#include "test_api.moc"
