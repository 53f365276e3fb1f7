// The question upload: the batch's checks, the body it sends, and the words for every failure,
// against the demo server over real HTTP.
#include "controllers/questions_controller.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "utils/clock.h"
#include "utils/date_time.h"
#include "test_support.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The two defaulted options tell three cases apart: left out they are "C" and "D", QString() makes
// an option that is present but empty, and std::nullopt makes one that is missing. Options 1 and 2
// are fixed as "A" and "B", so two calls with the same text give equal questions.
SubmissionQuestion mcq(const QString &text, std::optional<QString> option3 = QStringLiteral("C"),
                       std::optional<QString> option4 = QStringLiteral("D"))
{
    return {text, QStringLiteral("A"), QStringLiteral("B"), std::move(option3), std::move(option4), false};
}

// Options 3 and 4 are missing here, not empty. The "tf" that trueFalseCheck expects in their place
// is put in by the upload, not by this helper.
SubmissionQuestion trueFalse(const QString &first, const QString &second)
{
    return {QStringLiteral("Is it so?"), first, second, std::nullopt, std::nullopt, true};
}

// The texts count from 1 while the list counts from 0, so index 13 holds "Question 14". Each
// question gets its own text; the options are the same throughout.
QList<SubmissionQuestion> batchOf(int count)
{
    QList<SubmissionQuestion> batch;
    for (int i = 1; i <= count; ++i) {
        batch << mcq(QStringLiteral("Question %1").arg(i));
    }
    return batch;
}

// Class 10, Mathematics, Real Numbers (topic 10101) in English, as the screen would send it.
SubmissionBatch realNumbers(int count = 10)
{
    // The leading 17 is the teacher's id and has to match the one init() signs in, or the lookup
    // in the logs is not made (see lookupNeedsTheSameTeacher). Ten questions is the least the demo
    // server takes: demoServerRefusals shows nine being turned down.
    return {17, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101, QStringLiteral("Real Numbers"),
            QStringLiteral("english"), batchOf(count)};
}

} // namespace


// The tests share one server and one client, while a controller is built afresh in each test that
// needs one. init() puts the shared state back before each test and each data row, so a test may
// change the token, the teacher or the deadline without undoing it.
class TestQuestions : public QObject
{
    Q_OBJECT
private:
    // Declared before the client, so it is destroyed after it: members go in reverse order of
    // declaration.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // Issued anew by init(). Tests compare it with the header that was sent and search the log for
    // it.
    std::string teacherToken;

    // Counts what reached the server since init(), scripted answers included, so 0 proves that a
    // batch was stopped before the network and 1 that it was not sent twice.
    int uploads() const
    {
        int count = 0;
        for (const demo::RecordedRequest &request : server->requests()) {
            // The comparison adds 1 when both the method and the path match and 0 otherwise.
            count += request.method == "POST" && request.path == "/teacher/question-submissions";
        }
        return count;
    }

    // Each match overwrites the one before, so the latest upload's body remains. With no upload
    // the result is an empty string, which json::parse would reject; callers check first that
    // something was sent.
    std::string lastBody() const
    {
        std::string body;
        for (const demo::RecordedRequest &request : server->requests()) {
            if (request.path == "/teacher/question-submissions") {
                body = request.body;
            }
        }
        return body;
    }

private Q_SLOTS:
    // Qt Test runs this once, before the first test. The helper fills both pointers.
    void initTestCase()
    {
        startClientAgainstDemoServer(server, api);
    }

    // Qt Test runs this before each test function and again before each data row, so rows do not
    // see each other's requests, queued answers or stored batches.
    void init()
    {
        // The reset comes first, so that the token below is issued by the server in the state the
        // test will use.
        server->reset();
        teacherToken = server->issueTeacherToken("demo.teacher@orvanta.test");
        StorageAuth::setTeacherAuthToken(QString::fromStdString(teacherToken));
        // lookupNeedsTheSameTeacher signs in teacher 23, so 17 has to be set again each time.
        Teacher teacher;
        teacher.id = 17;
        StorageAuth::setTeacherObject(teacher);
        // batchOutcome shortens this to half a second. Left that way, later tests could fail on a
        // slow machine.
        api->setTransferTimeout(30'000);
        // The notifier is shared by the whole run, and batchOutcome checks that it is empty. A
        // notice left by an earlier test would make that check fail.
        testNotifier().notifications()->clear();
    }

    // ---- The value ----

    void equalityCoversEveryField()
    {
        const SubmissionQuestion a = mcq(QStringLiteral("Q"));
        QCOMPARE(a, mcq(QStringLiteral("Q")));
        // Equal values must hash alike, or a QSet or QHash would hold the same question twice.
        QCOMPARE(qHash(a), qHash(mcq(QStringLiteral("Q"))));
        QVERIFY(a != mcq(QStringLiteral("Q"), QStringLiteral("C"), std::nullopt));
        // A missing option and an empty one are different values.
        QVERIFY(mcq(QStringLiteral("Q"), QString(), QString()) != mcq(QStringLiteral("Q"), std::nullopt, std::nullopt));
        // The copy differs in the flag alone, so this fails if the comparison leaves isTrueFalse
        // out.
        SubmissionQuestion flagged = a;
        flagged.isTrueFalse = true;
        QVERIFY(flagged != a);
    }

    // The expected column is the exact compact text, so a change in the order of the keys fails a
    // row just as a wrong value does.
    void jsonForm_data()
    {
        QTest::addColumn<SubmissionQuestion>("question");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four options") << mcq(QStringLiteral("Q"))
                                      << R"({"question":"Q","option1":"A","option2":"B","option3":"C","option4":"D"})";
        // An empty option is left out of the JSON like a missing one, although the two are
        // different values in a comparison.
        QTest::newRow("empty fourth option") << mcq(QStringLiteral("Q"), QStringLiteral("C"), QString())
                                             << R"({"question":"Q","option1":"A","option2":"B","option3":"C"})";
        // Option 4 keeps its own key when option 3 is missing; the options do not move up.
        QTest::newRow("no third option") << mcq(QStringLiteral("Q"), std::nullopt, QStringLiteral("D"))
                                         << R"({"question":"Q","option1":"A","option2":"B","option4":"D"})";
        // toJson() adds nothing for the missing options and does not write the flag. The "tf"
        // fillers belong to the upload.
        QTest::newRow("true/false as entered") << trueFalse(QStringLiteral("True"), QStringLiteral("False"))
                                               << R"({"question":"Is it so?","option1":"True","option2":"False"})";
    }

    void jsonForm()
    {
        QFETCH(SubmissionQuestion, question);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(question.toJson().dump()), expected);
    }

    // ---- The checks before anything is sent ----

    void trueFalseCheck_data()
    {
        QTest::addColumn<QList<SubmissionQuestion>>("batch");
        QTest::addColumn<bool>("sent");
        // Compared in the rows that are sent; the refused rows return earlier and leave it empty.
        QTest::addColumn<QString>("expectedLast");

        // Nine plus one makes ten, enough for the server, so the true/false rule is what decides
        // these rows.
        QList<SubmissionQuestion> upper = batchOf(9);
        upper << trueFalse(QStringLiteral("TRUE"), QStringLiteral("false"));
        QTest::newRow("TRUE and false pass, in their case")
            << upper << true << R"({"question":"Is it so?","option1":"TRUE","option2":"false","option3":"tf","option4":"tf"})";
        // The rule asks for one of each word, in either order, and the order entered is the order
        // sent.
        QList<SubmissionQuestion> reversed = batchOf(9);
        reversed << trueFalse(QStringLiteral("False"), QStringLiteral("True"));
        QTest::newRow("False first passes")
            << reversed << true << R"({"question":"Is it so?","option1":"False","option2":"True","option3":"tf","option4":"tf"})";
        // Both words are allowed ones, but the same one twice is not a pair.
        QList<SubmissionQuestion> twice = batchOf(9);
        twice << trueFalse(QStringLiteral("True"), QStringLiteral("True"));
        QTest::newRow("True twice, as the last question") << twice << false << QString();
        // The bad question stands first here and last in the other refused rows, so a check that
        // looked at one end of the list would be caught.
        QList<SubmissionQuestion> yesNo = {trueFalse(QStringLiteral("Yes"), QStringLiteral("No"))};
        yesNo << batchOf(9);
        QTest::newRow("Yes and No, as the first question") << yesNo << false << QString();
        // Letter case is forgiven but blanks are not: " True" is compared with its leading blank
        // and does not count as True.
        QList<SubmissionQuestion> padded = batchOf(9);
        padded << trueFalse(QStringLiteral(" True"), QStringLiteral("False"));
        QTest::newRow("a blank makes another word") << padded << false << QString();
    }

    void trueFalseCheck()
    {
        QFETCH(QList<SubmissionQuestion>, batch);
        QFETCH(bool, sent);
        QFETCH(QString, expectedLast);

        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        // Taken before the call, as the upload fills in "tf" for options 3 and 4 and must do so on
        // its own copy.
        const QList<SubmissionQuestion> before = batch;
        // waitFor() runs an event loop until the coroutine ends, which the network reply needs in
        // order to arrive. The upload is complete when the next line runs.
        const bool accepted = QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), batch));
        QCOMPARE(batch, before); // the caller's list is not touched
        QVERIFY(!controller.isLoading());
        // Zero requests in the refused rows shows that the rule is applied before sending, not by
        // the server.
        QCOMPARE(uploads(), sent ? 1 : 0);
        if (!sent) {
            QVERIFY(!accepted);
            QCOMPARE(controller.errorMessage(), QuestionsController::kTrueFalseRule);
            return;
        }
        QVERIFY2(accepted, qPrintable(controller.errorMessage()));
        QVERIFY(controller.errorMessage().isEmpty());
        const json body = json::parse(lastBody());
        // The true/false question was appended last in each row that is sent, so back() finds it.
        QCOMPARE(QString::fromStdString(body["questions"].back().dump()), expectedLast);
        // A multiple-choice question goes out as it is.
        QCOMPARE(QString::fromStdString(body["questions"][0].dump()),
                 QString::fromStdString(before.first().toJson().dump()));
    }

    void emptyBatchSendsNothing()
    {
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QSignalSpy changes(&controller, &QuestionsController::loadStateChanged);
        QVERIFY(!QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), {})));
        QCOMPARE(controller.errorMessage(), QuestionsController::kNoQuestions);
        // A single change, for the error text. A batch that is sent announces two, loading on and
        // loading off, so a second signal here would mean that loading had been switched on for
        // nothing.
        QCOMPARE(changes.count(), 1);
        QVERIFY(!controller.isLoading());
        QCOMPARE(uploads(), 0);
    }

    // ---- What is sent ----

    void bodyKeepsItsOrderAndTheTeachersTexts()
    {
        // Precomposed ਖ਼ (U+0A59) and क़ (U+0958) would be split by normalisation, and the split form
        // typed by other keyboards stays split; a joiner and a non-breaking space inside a text
        // survive.
        const QString punjabi = QStringLiteral("\u0A59ਬਰ ਕੀ ਹੈ? ਖ\u0A3C");
        // The first letter is in its single-code form, and the text also holds a zero-width joiner
        // (U+200D) and a non-breaking space (U+00A0), which trimming or cleaning of blanks could
        // lose.
        const QString hindi = QStringLiteral("\u0958लम\u200D और\u00A0स्याही");
        // Eight and the two added below make ten. The Punjabi question is therefore at index 8,
        // where the body is checked further down.
        QList<SubmissionQuestion> batch = batchOf(8);
        // The fourth option is empty, so the expected object below has no option4.
        batch << SubmissionQuestion{punjabi, hindi, QStringLiteral("ਨਹੀਂ"), QStringLiteral("ਹਾਂ"), QString(), false};
        batch << trueFalse(QStringLiteral("True"), QStringLiteral("False"));

        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QVERIFY(QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("punjabi"), batch)));
        const std::string raw = lastBody();
        QVERIFY(raw.find(punjabi.toStdString()) != std::string::npos);
        // Normalisation would turn U+0A59 into U+0A16 and U+0A3C, which are E0 A8 96 E0 A8 BC in
        // UTF-8. Finding E0 A9 99 shows that the single letter went out as typed.
        QVERIFY(raw.find("\xE0\xA9\x99") != std::string::npos); // U+0A59 as UTF-8
        QVERIFY(raw.find(hindi.toStdString()) != std::string::npos);

        const json body = json::parse(raw);
        // Collected in the order of iteration, so the test also needs a json type that keeps
        // insertion order. One that sorts its keys would give language, questions, topic_id.
        QStringList keys;
        for (const auto &[key, value] : body.items()) {
            keys << QString::fromStdString(key);
        }
        QCOMPARE(keys, QStringList({"topic_id", "language", "questions"}));
        QCOMPARE(body["topic_id"].get<int>(), 10101);
        QCOMPARE(body["language"].get<std::string>(), std::string("punjabi"));
        QCOMPARE(body["questions"].size(), size_t(10));
        QCOMPARE(QString::fromStdString(body["questions"][8].dump()),
                 QString::fromStdString(json{{"question", punjabi.toStdString()},
                                             {"option1", hindi.toStdString()},
                                             {"option2", "ਨਹੀਂ"},
                                             {"option3", "ਹਾਂ"}}
                                            .dump()));
        // Sent with the teacher's own token.
        const demo::RecordedRequest request = server->requests().back();
        QCOMPARE(request.headers.find("Authorization")->second, "Bearer " + teacherToken);
    }

    // Records the state that a listener finds at the moment of each signal, not just the final
    // one. A signal sent before both values were up to date would show as a wrong pair.
    void successAnnouncesEachChange()
    {
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        // Set before the connection is made, so it does not appear in the record. It gives the
        // upload an old error to clear.
        controller.setErrorMessage(QStringLiteral("an earlier failure"));
        QList<std::pair<bool, QString>> seen;
        connect(&controller, &QuestionsController::loadStateChanged, this, [&] {
            seen.append({controller.isLoading(), controller.errorMessage()});
        });
        QVERIFY(QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), batchOf(10))));
        // Loading on with the error cleared, then loading off.
        QCOMPARE(seen, (QList<std::pair<bool, QString>>{{true, QString()}, {false, QString()}}));
        QVERIFY(controller.errorMessage().isEmpty());
    }

    // ---- Failures ----

    void failureWords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("words");
        // How many "Error decoding JSON response: " lines the log must hold: 1 when the body
        // cannot be read as an answer of the expected shape, 0 when it can, even if it says
        // nothing useful.
        QTest::addColumn<int>("decodeLines");

        // The status decides, not the body: a 200 fails even with success set to true.
        QTest::newRow("200 is a failure") << 200 << R"({"success":true,"data":{}})"
                                          << "Failed to submit questions. Status: 200" << 0;
        QTest::newRow("200 with a message") << 200 << R"({"message":"Received, not stored"})"
                                            << "Received, not stored" << 0;
        QTest::newRow("422 message wins over errors")
            << 422 << R"({"message":"The questions are invalid.","errors":{"questions":["Too few."]}})"
            << "The questions are invalid." << 0;
        // The lines follow the order of the body: A and B from the first key, then C. With sorted
        // keys "language" would come first and give C, A, B.
        QTest::newRow("422 two errors members give three lines")
            << 422 << R"({"errors":{"questions.0.option2":["A","B"],"language":["C"]}})"
            << "Validation Error:\nA\nB\nC" << 0;
        // A body that is not JSON costs one log line, and the teacher sees the status instead of
        // the page.
        QTest::newRow("500 HTML page") << 500 << "<html><body>Server Error</body></html>"
                                       << "Failed to submit questions. Status: 500" << 1;
        QTest::newRow("empty body") << 502 << "" << "Failed to submit questions. Status: 502" << 1;
        // A message that is null counts as malformed and is logged. A message that is absent, as
        // in the "neither key" row, does not.
        QTest::newRow("message null") << 422 << R"({"message":null})"
                                      << "Failed to submit questions. Status: 422" << 1;
        // A message of the wrong type is not passed over in favour of errors: "x" is never shown,
        // and the words fall back to the status.
        QTest::newRow("message not text") << 422 << R"({"message":5,"errors":{"a":["x"]}})"
                                          << "Failed to submit questions. Status: 422" << 1;
        QTest::newRow("errors not an object of lists") << 422 << R"({"errors":{"a":"x"}})"
                                                       << "Failed to submit questions. Status: 422" << 1;
        // One wrong entry spoils the whole list, so the valid "x" beside the 3 is not shown
        // either.
        QTest::newRow("errors holding a number") << 422 << R"({"errors":{"a":["x",3]}})"
                                                 << "Failed to submit questions. Status: 422" << 1;
        QTest::newRow("neither key") << 403 << R"({"success":false})"
                                     << "Failed to submit questions. Status: 403" << 0;
        // This is valid JSON with neither key to find, so nothing is logged as a decoding error.
        QTest::newRow("a list") << 400 << R"(["a"])" << "Failed to submit questions. Status: 400" << 0;
    }

    void failureWords()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, words);
        QFETCH(int, decodeLines);

        // The scripted answer takes the place of the server's own for the next POST to this path,
        // so the valid batch sent below still meets the failure of the row.
        server->enqueue("POST", "/teacher/question-submissions",
                        {status, body.toStdString(), body.startsWith('<') ? "text/html" : "application/json"});
        // Has to exist before the upload starts, since it can hold just what is logged during its
        // lifetime.
        LogCapture log;
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QVERIFY(!QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), batchOf(10))));
        QCOMPARE(controller.errorMessage(), words);
        QVERIFY(!controller.isLoading());
        const QStringList lines = log.lines().filter(QStringLiteral("Error decoding JSON response: "));
        QCOMPARE(lines.size(), decodeLines);
    }

    void noAnswer()
    {
        // A port nothing listens on.
        demo::DemoServer closed;
        // Started and stopped at once: this yields an address that was real a moment ago, so the
        // connection is refused instead of the URL being malformed.
        QVERIFY(closed.start());
        const std::string url = closed.baseUrl();
        closed.stop();
        // A client of its own, so the shared one keeps pointing at the running server for the
        // tests that follow.
        auto offline = makeApiClient(QString::fromStdString(url));

        LogCapture log;
        QuestionsController controller(offline.get());
        controller.setNotifier(&testNotifier());
        QVERIFY(!QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), batchOf(10))));
        // The prefix is exactly 30 characters long, blank included, so a size above 30 means that
        // some reason follows it.
        QVERIFY2(controller.errorMessage().startsWith(QStringLiteral("An unexpected error occurred: ")) &&
                     controller.errorMessage().size() > 30,
                 qPrintable(controller.errorMessage()));
        QVERIFY(!controller.isLoading());
        QVERIFY(log.contains(QStringLiteral("Exception during API call: ")));
    }

    void debugLinesShowTheBodyNeverAHeader()
    {
        LogCapture log;
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QVERIFY(QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("hindi"), batchOf(10))));
        const QStringList lines = log.lines();
        // The body line must equal what the server received, byte for byte once decoded, so the
        // log can be relied on when an upload is looked into.
        const QStringList expected = {QStringLiteral("--- Submitting questions ---"),
                                      QStringLiteral("URL: ") + QString::fromStdString(server->baseUrl()) +
                                          QStringLiteral("/teacher/question-submissions"),
                                      QStringLiteral("Body: ") + QString::fromStdString(lastBody()),
                                      QStringLiteral("-----------------------------"),
                                      QStringLiteral("--- API Response ---"),
                                      QStringLiteral("Status Code: 201")};
        // Starting at -1 lets the first search begin at index 0. Each later search begins after
        // the last hit, so other lines may stand between the expected ones but their order is
        // fixed. A missing line gives -1, which is never above at.
        qsizetype at = -1;
        for (const QString &line : expected) {
            const qsizetype found = lines.indexOf(line, at + 1);
            QVERIFY2(found > at, qPrintable(QStringLiteral("missing or out of order: ") + line));
            at = found;
        }
        // indexOf() matches whole lines, so the longer row of dashes that closes the request does
        // not pass for this one.
        QVERIFY(lines.indexOf(QStringLiteral("----------------------"), at) > at);
        // Each captured line is searched, not just the expected ones, and without regard to case,
        // so a header written as "authorization" would be found as well.
        for (const QString &line : lines) {
            for (const QString &secret :
                 {QString::fromStdString(teacherToken), QString::fromStdString(server->publicApiToken()),
                  QStringLiteral("Bearer"), QStringLiteral("Authorization"), QStringLiteral("Accept:")}) {
                QVERIFY2(!line.contains(secret, Qt::CaseInsensitive), qPrintable(line));
            }
        }
    }

    // ---- A batch sent from the contribution screen ----

    void batchRecord_data()
    {
        // A JSON merge patch laid over a record that matches. A value replaces its member, null
        // removes it, and a nested object changes just the members it names.
        QTest::addColumn<QString>("patch");
        // Where the record's date lies relative to the start of the upload; negative means
        // earlier.
        QTest::addColumn<int>("minutesAfterStart");
        QTest::addColumn<bool>("matches");

        QTest::newRow("the batch") << "{}" << 1 << true;
        // Subject and chapter are compared without letter case or surrounding blanks, since these
        // names may be written differently in the logs.
        QTest::newRow("names in another letter case, blanks around") << R"({"topic":{"subject":" MATHEMATICS","topic":"real numbers "}})" << 1 << true;
        QTest::newRow("class as a number") << R"({"topic":{"class_number":10}})" << 1 << true;
        // With both ids removed, the class and the names are enough for a match.
        QTest::newRow("no topic ids given") << R"({"topic_id":null,"topic":{"id":null}})" << 1 << true;
        // This row and the next enclose the allowed slack: 540 seconds early still matches and 660
        // does not, so kClockSlackSeconds has to stay at 540 or above and below 660.
        QTest::newRow("nine minutes before the upload began (a slow clock)") << "{}" << -9 << true;
        QTest::newRow("eleven minutes before") << "{}" << -11 << false;
        QTest::newRow("another class") << R"({"topic":{"class_number":"9"}})" << 1 << false;
        QTest::newRow("another subject") << R"({"topic":{"subject":"Science"}})" << 1 << false;
        QTest::newRow("another chapter") << R"({"topic":{"topic":"Polynomials"}})" << 1 << false;
        // All the names agree here and the ids alone differ, so an id that is given outweighs the
        // names.
        QTest::newRow("a chapter of the same name") << R"({"topic_id":10108,"topic":{"id":10108}})" << 1 << false;
        QTest::newRow("another language") << R"({"language":"punjabi"})" << 1 << false;
        QTest::newRow("another number of questions") << R"({"submitted_questions":11})" << 1 << false;
        // The count must be a number, unlike the class, which is accepted as text or as a number.
        QTest::newRow("count as text") << R"({"submitted_questions":"10"})" << 1 << false;
        // The patch removes the date altogether. Without one the record cannot be placed after the
        // start of the upload, so it does not match.
        QTest::newRow("no date") << R"({"submitted_at":null})" << 1 << false;
        QTest::newRow("a date that is not one") << R"({"submitted_at":"yesterday"})" << 1 << false;
        QTest::newRow("no topic") << R"({"topic":null})" << 1 << false;
    }

    void batchRecord()
    {
        QFETCH(QString, patch);
        QFETCH(int, minutesAfterStart);
        QFETCH(bool, matches);
        // A fixed moment in UTC, so the result depends neither on the day nor on the time zone of
        // the machine.
        const QDateTime start(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        json record = json::parse(R"({"id":4100,"topic_id":10101,"language":"english","submitted_questions":10,
            "accepted_questions":0,"status":"pending","rejection_reason":null,"submitted_at":"",
            "topic":{"id":10101,"class_number":"10","subject":"Mathematics","topic":"Real Numbers"}})");
        // Written before the patch is merged, so that the "no date" and "yesterday" rows can
        // override it.
        record["submitted_at"] = toIsoString(start.addSecs(minutesAfterStart * 60)).toStdString();
        record.merge_patch(json::parse(patch.toStdString()));
        // The earliest date accepted: the start less the slack, which allows for a server clock
        // that runs behind.
        const QDateTime notBefore = start.addSecs(-QuestionsController::kClockSlackSeconds);
        QCOMPARE(QuestionsController::isBatchRecord(record, realNumbers(), notBefore), matches);
    }

    // The upload's end as the teacher meets it, and what becomes of the draft.
    void batchOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stored");      // the server keeps the batch, whatever it answers
        QTest::addColumn<int>("delayMs");      // beyond the client's deadline of half a second
        QTest::addColumn<bool>("drop");        // the answer is cut short
        QTest::addColumn<int>("logsStatus");   // 0: the logs as the server keeps them
        QTest::addColumn<int>("outcome");
        // The start of the notice, as "title | message". Rows whose reason depends on the network
        // layer stop after the fixed prefix.
        QTest::addColumn<QString>("notice");

        // The data columns hold plain integers, so the enum values are converted once here and
        // back again in the test.
        const int accepted = int(SubmissionOutcome::Accepted);
        const int reached = int(SubmissionOutcome::ReachedAfterAll);
        const int refused = int(SubmissionOutcome::Refused);
        const int possibly = int(SubmissionOutcome::PossiblySent);
        QTest::newRow("accepted") << 201 << true << 0 << false << 0 << accepted
                                  << "Success | Questions submitted successfully";
        // A 422 settles the matter: the server answered and refused, so the logs are not read.
        QTest::newRow("refused") << 422 << false << 0 << false << 0 << refused
                                 << "Error | Validation Error:\nThe options must all be different.";
        QTest::newRow("stored, then no answer before the deadline")
            << 201 << true << 3000 << false << 0 << reached << "Success | Your questions reached the server after all.";
        QTest::newRow("stored, then the 201 cut short")
            << 201 << true << 0 << true << 0 << reached << "Success | Your questions reached the server after all.";
        // A 504 can come from a gateway after the server has done its work, so it is treated like
        // no answer at all and the logs decide.
        QTest::newRow("stored, then a gateway's 504")
            << 504 << true << 0 << false << 0 << reached << "Success | Your questions reached the server after all.";
        // The batch is not in the logs, but that does not prove it will not arrive, so the outcome
        // is PossiblySent and not Refused.
        QTest::newRow("not stored, no answer before the deadline")
            << 201 << false << 3000 << false << 0 << possibly << "Error | An unexpected error occurred: no answer within 0.5 s";
        QTest::newRow("not stored, the connection dropped")
            << 201 << false << 0 << true << 0 << possibly << "Error | An unexpected error occurred: ";
        QTest::newRow("not stored, a gateway's 502")
            << 502 << false << 0 << false << 0 << possibly << "Error | Failed to submit questions. Status: 502";
        // The batch was stored, but the lookup fails. Nothing can be confirmed, so the outcome is
        // the cautious one.
        QTest::newRow("stored, but the logs cannot be read")
            << 201 << true << 0 << true << 500 << possibly << "Error | An unexpected error occurred: ";
    }

    void batchOutcome()
    {
        QFETCH(int, status);
        QFETCH(bool, stored);
        QFETCH(int, delayMs);
        QFETCH(bool, drop);
        QFETCH(int, logsStatus);
        QFETCH(int, outcome);
        QFETCH(QString, notice);

        // The 502 and 504 rows also carry the success body. It has neither message nor errors, so
        // the notice falls back to "Failed to submit questions. Status: 502".
        demo::ScriptedAnswer answer{status, status == 422 ? R"({"errors":{"questions.3.option2":["The options must all be different."]}})"
                                                          : R"({"success":true,"data":{"submission_id":5000}})"};
        answer.delay = std::chrono::milliseconds(delayMs);
        answer.dropConnection = drop;
        // The server processes the upload before it gives the scripted answer, which puts the
        // batch in the logs for the lookup to find.
        answer.handleFirst = stored;
        server->enqueue("POST", "/teacher/question-submissions", answer);
        // Queued for the rows that need it. In the others the server answers from the batches it
        // holds.
        if (logsStatus) {
            server->enqueue("GET", "/teacher/my-submission-logs", {logsStatus, R"({"message":"Server Error"})"});
        }
        // The 3000 ms delay is well beyond this, so those rows time out. The half second also
        // appears in the expected notice, "no answer within 0.5 s".
        api->setTransferTimeout(500);
        QTemporaryDir folder;
        const QuestionDraftStore drafts(folder.path());
        const SubmissionBatch batch = realNumbers();
        // Has the teacher, class, subject, topic, language and questions of the batch. That
        // likeness is how the controller can tell that this draft is the one to remove or mark;
        // draftsOtherThanTheBatch covers one that differs.
        const QuestionDraft draft{17, batch.classNumber, batch.subject, batch.topicId, batch.language, batch.questions};
        QVERIFY(drafts.write(draft));

        // The controller's own notifier: what it raises goes there and nowhere else.
        NotificationService notifier;
        notifier.attachOverlay();
        QuestionsController controller(api.get());
        controller.setNotifier(&notifier);
        QSignalSpy settled(&controller, &QuestionsController::batchSettled);
        const SubmissionOutcome ended = QCoro::waitFor(controller.submitBatch(batch, drafts));
        QCOMPARE(int(ended), outcome);
        // Each way to end, good or bad, must announce itself exactly once.
        QCOMPARE(settled.count(), 1);
        QVERIFY(!controller.isSending() && !controller.isLoading() && !controller.batchInFlight());
        const QStringList shown = shownNotifications(notifier);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.constFirst().startsWith(notice), qPrintable(shown.constFirst()));
        QVERIFY(shownNotifications(testNotifier()).isEmpty());

        // The logs are read only when no answer came, once.
        int lookups = 0;
        for (const demo::RecordedRequest &request : server->requests()) {
            lookups += request.path == "/teacher/my-submission-logs";
        }
        // Accepted and Refused both rest on an answer from the server; the other two outcomes are
        // reached through the logs.
        const bool noAnswer = outcome == int(SubmissionOutcome::ReachedAfterAll) ||
                              outcome == int(SubmissionOutcome::PossiblySent);
        QCOMPARE(lookups, noAnswer ? 1 : 0);
        // An unanswered upload is not repeated, since a second POST could store the batch twice.
        QCOMPARE(uploads(), 1);

        // Sent: the draft goes. Refused: it stays as it was. Possibly sent: it stays, marked.
        const QuestionDraftStore::ReadResult read = drafts.read(17);
        switch (SubmissionOutcome(outcome)) {
        case SubmissionOutcome::Accepted:
        case SubmissionOutcome::ReachedAfterAll:
            // No draft and no error: an absent draft is a normal result, distinct from one that
            // could not be read.
            QVERIFY(!read.draft && read.error.isEmpty());
            QVERIFY(controller.errorMessage().isEmpty());
            break;
        case SubmissionOutcome::Refused:
            QCOMPARE(read.draft.value(), draft);
            break;
        case SubmissionOutcome::PossiblySent: {
            // The flag is the single difference expected. The questions must come back unchanged,
            // so that the teacher can decide whether to send them again.
            QuestionDraft marked = draft;
            marked.possiblySent = true;
            QCOMPARE(read.draft.value(), marked);
            QVERIFY(!controller.errorMessage().isEmpty());
            break;
        }
        }
    }

    // The answer settles only the batch it was for: a draft begun since, or none, is left as it is;
    // a batch the screen could not keep on disk is kept when it may have been sent.
    void draftsOtherThanTheBatch()
    {
        QTemporaryDir folder;
        const QuestionDraftStore drafts(folder.path());
        const SubmissionBatch batch = realNumbers();
        // The same teacher as the batch, hence the same place in the store, but another class,
        // subject and topic.
        QuestionDraft other{17, QStringLiteral("9"), QStringLiteral("Science"), 9101, QStringLiteral("english"), batchOf(3)};
        QVERIFY(drafts.write(other));
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        // Nothing is queued here, so the demo server handles the upload itself and keeps the batch
        // in its logs.
        QCOMPARE(QCoro::waitFor(controller.submitBatch(batch, drafts)), SubmissionOutcome::Accepted);
        QCOMPARE(drafts.read(17).draft.value(), other);

        // (Another size: the batch just accepted is in the logs, and would be found.)
        const SubmissionBatch unanswered = realNumbers(12);
        // The connection drops and the server has not handled the batch, so the lookup finds
        // nothing.
        demo::ScriptedAnswer cut{201, "{"};
        cut.dropConnection = true;
        server->enqueue("POST", "/teacher/question-submissions", cut);
        QCOMPARE(QCoro::waitFor(controller.submitBatch(unanswered, drafts)), SubmissionOutcome::PossiblySent);
        // The unanswered batch must not replace or mark the newer draft, even though its own
        // questions are then not kept on disk.
        QCOMPARE(drafts.read(17).draft.value(), other);

        // With the place empty, the next unanswered upload has nothing to overwrite, and the
        // controller has to write the batch there itself.
        QVERIFY(drafts.remove(17));
        // A queued answer serves one request, so it is queued again for the second upload.
        server->enqueue("POST", "/teacher/question-submissions", cut);
        QCOMPARE(QCoro::waitFor(controller.submitBatch(unanswered, drafts)), SubmissionOutcome::PossiblySent);
        const QuestionDraft kept = drafts.read(17).draft.value();
        QCOMPARE(kept.questions, unanswered.questions);
        // A draft's topic is optional, unlike the batch's. A draft without one would compare as 0
        // and fail here.
        QCOMPARE(kept.topicId.value_or(0), unanswered.topicId);
        QVERIFY(kept.possiblySent);
    }

    // Another session (a logout, another teacher) never reads its logs for the batch.
    void lookupNeedsTheSameTeacher()
    {
        // The batch belongs to teacher 17 while 23 is now signed in, so the logs to be read would
        // be those of somebody else.
        Teacher other;
        other.id = 23;
        StorageAuth::setTeacherObject(other);
        demo::ScriptedAnswer cut{201, "{"};
        cut.dropConnection = true;
        // The batch really is stored, so a lookup could find it. PossiblySent therefore comes from
        // not asking.
        cut.handleFirst = true;
        server->enqueue("POST", "/teacher/question-submissions", cut);
        QTemporaryDir folder;
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QCOMPARE(QCoro::waitFor(controller.submitBatch(realNumbers(), QuestionDraftStore(folder.path()))),
                 SubmissionOutcome::PossiblySent);
        // The one request is the upload itself; a read of the logs would make it two.
        QCOMPARE(server->requests().size(), std::size_t(1));
    }

    // One batch at a time: a second, while the first is on its way, is refused untouched.
    void oneBatchAtATime()
    {
        // The 300 ms delay keeps the first batch on its way while the second is tried.
        server->enqueue("POST", "/teacher/question-submissions",
                        {201, R"({"success":true})", "application/json", std::chrono::milliseconds(300)});
        QTemporaryDir folder;
        const QuestionDraftStore drafts(folder.path());
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QSignalSpy settled(&controller, &QuestionsController::batchSettled);
        // The coroutine runs up to its first wait before returning here, so the controller is
        // already sending although nobody has awaited it yet. The task is kept in a variable to be
        // awaited below.
        auto first = controller.submitBatch(realNumbers(), drafts);
        QVERIFY(controller.isSending());
        QCOMPARE(controller.batchInFlight()->questions, batchOf(10));
        // Refused is returned at once, without waiting for the first batch. The different size
        // would show if the second batch had taken the place of the first.
        QCOMPARE(QCoro::waitFor(controller.submitBatch(realNumbers(12), drafts)), SubmissionOutcome::Refused);
        // The refusal must stay silent: a batchSettled signal now would be taken for the end of
        // the first batch.
        QCOMPARE(settled.count(), 0);
        QCOMPARE(QCoro::waitFor(std::move(first)), SubmissionOutcome::Accepted);
        // Still one upload after both calls have ended, so the second batch was neither sent nor
        // queued for later.
        QCOMPARE(uploads(), 1);
        QCOMPARE(settled.count(), 1);
    }

    void demoServerRefusals_data()
    {
        // The rows cast to qint64 because Qt Test needs the type of the data to be exactly that of
        // the column.
        QTest::addColumn<qint64>("topicId");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("start");

        QTest::newRow("unknown topic") << qint64(999999) << "english" << 10 << "The selected topic id is invalid.";
        QTest::newRow("language the subject lacks") << qint64(15101) << "punjabi" << 10
                                                    << "The selected language is not available";
        // The controller stops an empty batch itself but sends one of nine; the minimum of ten is
        // the server's rule.
        QTest::newRow("too few") << qint64(10101) << "english" << 9 << "The questions must have at least 10 items.";
    }

    // The demo server answers as the platform does: 422 with words the teacher can act on.
    void demoServerRefusals()
    {
        QFETCH(qint64, topicId);
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, start);
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QVERIFY(!QCoro::waitFor(controller.uploadQuestions(topicId, language, batchOf(count))));
        QVERIFY2(controller.errorMessage().startsWith(start), qPrintable(controller.errorMessage()));
    }

    // What "errors" says of single questions, as the platform names them: "questions.{index}.{field}".
    void questionProblems_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("problems"); // "index field: message"

        // Index and field come from the key: "questions.13.option2" gives 13 and option2. A key
        // with two messages gives two problems, and the general message plays no part.
        QTest::newRow("two questions, in the answer's order")
            << R"({"message":"x","errors":{"questions.13.option2":["Must differ."],"questions.15.question":["Required.","Too long."]}})"
            << QStringList{"13 option2: Must differ.", "15 question: Required.", "15 question: Too long."};
        // With no field after the index, the field is empty, which leaves the blank before the
        // colon in the expected text.
        QTest::newRow("a whole question") << R"({"errors":{"questions.0":["Must be an object."]}})"
                                          << QStringList{"0 : Must be an object."};
        QTest::newRow("keys about the batch are left to the words")
            << R"({"errors":{"topic_id":["Invalid."],"questions":["Too few."],"questions.2.option1":["Required."]}})"
            << QStringList{"2 option1: Required."};
        // The part after "questions." must be a whole number from 0 up. Anything else names no
        // question and is dropped.
        QTest::newRow("not a place") << R"({"errors":{"questions.x.option1":["?"],"questions.-1.question":["?"]}})"
                                     << QStringList{};
        // More lenient than the words for the teacher: a wrong entry is skipped and its neighbours
        // are kept, whereas failureWords gives up the whole text.
        QTest::newRow("texts that are not text are skipped")
            << R"({"errors":{"questions.1.option2":[3,"Kept."],"questions.2.option2":"not a list"}})"
            << QStringList{"1 option2: Kept."};
        QTest::newRow("no errors") << R"({"message":"Server Error"})" << QStringList{};
        QTest::newRow("errors not an object") << R"({"errors":["questions.1.option2"]})" << QStringList{};
        QTest::newRow("not JSON") << "<html>down</html>" << QStringList{};
    }

    void questionProblems()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, problems);
        ApiResult result;
        result.status = 422;
        // The last argument turns exceptions off, so bad input comes back as a discarded value.
        // The result's body is then left unset, which stands for an answer that was not JSON.
        const json parsed = json::parse(body.toStdString(), nullptr, false);
        if (!parsed.is_discarded())
            result.body = parsed;
        QStringList found;
        // Field and message go into one arg() call, so a "%1" inside a message would not be taken
        // for a placeholder.
        for (const QuestionProblem &p : QuestionsController::questionProblems(result))
            found << QStringLiteral("%1 %2: %3").arg(p.index).arg(p.field, p.message);
        QCOMPARE(found, problems);
    }

    // The field's label as the entry form shows it.
    void problemLabels()
    {
        const auto label = [](const char *field) { return QuestionProblem{0, field, {}}.fieldLabel(); };
        QCOMPARE(label("question"), "Question Text");
        QCOMPARE(label("option1"), "Option 1");
        QCOMPARE(label("option4"), "Option 4");
        // A name the form does not know is shown as it came, so nothing is hidden from the
        // teacher.
        QCOMPARE(label("option5"), "option5");
        // An empty field means a problem with the question as a whole, as the key "questions.0"
        // gives.
        QCOMPARE(label(""), "Question");
    }

    // A refused batch is announced with what the demo server said of single questions (0-based, as
    // sent), and whether the session had ended; an accepted one is not announced.
    void refusedBatchIsAnnounced()
    {
        QuestionsController controller(api.get());
        controller.setNotifier(&testNotifier());
        QSignalSpy refused(&controller, &QuestionsController::batchRefused);
        // Sixteen questions, so that indexes 13 and 15 exist, with a good one between them to show
        // that the positions are kept.
        QList<SubmissionQuestion> batch = batchOf(16);
        // Option 1 is "A", and the server finds " a " the same once blanks and letter case are set
        // aside, so it reports the options as not different.
        batch[13].option2 = QStringLiteral(" a ");
        batch[15].question = QStringLiteral("   ");
        QVERIFY(!QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), batch)));
        QCOMPARE(refused.count(), 1);
        // The signal carries the batch as the caller gave it, blanks included, so a listener can
        // match the indexes to its own list.
        QCOMPARE(refused[0][0].value<QList<SubmissionQuestion>>(), batch);
        const auto problems = refused[0][1].value<QList<QuestionProblem>>();
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems[0].index, 13);
        QCOMPARE(problems[0].field, "option2");
        QCOMPARE(problems[1].index, 15);
        QCOMPARE(problems[1].field, "question");
        QCOMPARE(problems[1].message, "The questions.15.question field is required.");
        // A refusal over the questions themselves leaves the session valid. A listener needs this
        // to tell it from the case below.
        QVERIFY(!controller.sessionEnded());

        // The session the server no longer knows: refused with no question named.
        StorageAuth::setTeacherAuthToken(QStringLiteral("forgotten"));
        QVERIFY(!QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), batchOf(10))));
        QCOMPARE(refused.count(), 2);
        QVERIFY(refused[1][1].value<QList<QuestionProblem>>().isEmpty());
        QVERIFY(controller.sessionEnded());
        QCOMPARE(controller.errorMessage(), "Unauthenticated.");
        // The controller reports the ended session but does not remove the token; that is left to
        // others.
        QCOMPARE(StorageAuth::getTeacherAuthToken(), std::optional<QString>("forgotten"));

        StorageAuth::setTeacherAuthToken(QString::fromStdString(teacherToken));
        // An accepted upload adds no announcement and clears the ended-session flag left by the
        // one before.
        QVERIFY(QCoro::waitFor(controller.uploadQuestions(10101, QStringLiteral("english"), batchOf(10))));
        QCOMPARE(refused.count(), 2);
        QVERIFY(!controller.sessionEnded());
    }
};

// Supplies a main() with a QCoreApplication and no window system. The event loop is needed for the
// network and for waitFor(), and the .moc file below for the Q_OBJECT class defined in this source
// file.
QTEST_GUILESS_MAIN(TestQuestions)
#include "test_questions.moc"
