// A quiz's results: loading, the two lists and their order, the average, the levels, the texts the
// screen shows and the way to a student's summary, against the demo server over real HTTP.
#include "controllers/quiz_result_details_controller.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Builds one student record of the results answer. Each argument is raw JSON, so a test can give
// any field the wrong type, send null with nullptr, or leave the key out with kAbsent.
json student(json id, json name, json attempted, json score)
{
    json record = json::object();
    const auto put = [&](const char *key, json value) {
        // A discarded value must not get into the object: dump() would write it as text that is
        // not JSON. Skipping it leaves the key out, which the tests treat as a separate case from
        // a key that holds null.
        if (!value.is_discarded()) {
            record[key] = std::move(value);
        }
    };
    put("student_id", std::move(id));
    put("student_name", std::move(name));
    put("has_attempted", std::move(attempted));
    put("score", std::move(score));
    return record;
}

// Marks a field that student() leaves out. It is not the same as nullptr, which does put the key
// in the record with a JSON null.
const json kAbsent = json::value_t::discarded;

// Wraps the records as a successful answer. The quiz size is not part of it, so a controller has
// to get that from setQuizData.
std::string resultsEnvelope(const json &data)
{
    return json{{"success", true}, {"data", data}, {"message", "Quiz results retrieved successfully."}}.dump();
}

QStringList namesOf(const QList<StudentResult> &students)
{
    QStringList names;
    for (const StudentResult &s : students) {
        names << s.studentName.value_or(QStringLiteral("<none>"));
    }
    return names;
}

QList<qint64> scoresOf(const QList<StudentResult> &students)
{
    QList<qint64> scores;
    for (const StudentResult &s : students) {
        scores << s.score;
    }
    return scores;
}

// The quiz data a controller is given before it loads. className and topics are QVariants so that
// a test can pass an invalid one, as the "topics missing" row of headerTexts does.
QVariantMap quizMap(int quizId, int quizSize, QVariant className = QStringLiteral("Class 10 A"),
                    QVariant topics = QStringList{"Real Numbers", "Polynomials"})
{
    return {{"quizId", quizId},          {"quizSize", quizSize},      {"quizTitle", "Mathematics"},
            {"className", className},    {"subjectName", "Mathematics"}, {"topics", topics}};
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, init() before each test and each data row,
// and a slot ending in _data to supply the rows of the test it is named after. The server and the
// client are shared by all the tests, while each test makes its own controllers. Most tests script
// the answer for quiz 77; quiz 2101 is the one whose seeded results are read.
class TestQuizResults : public QObject
{
    Q_OBJECT
private:
    // Declared before api, so it is destroyed after it: the client goes first and the server it
    // talks to last.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // Every controller made here gets this clock, and no test moves it, so whatever reads it gets
    // the same time on each run.
    FixedClock clock{QDateTime(QDate(2025, 5, 2), QTime(14, 30, 5, 250), Qt::LocalTime)};

    // Makes a controller that knows its quiz but has loaded nothing yet. It is handed a plain
    // pointer to the client, so it has to be gone before api is; the tests keep it as a local.
    std::unique_ptr<QuizResultDetailsController> controller(const QVariantMap &quiz = quizMap(77, 10))
    {
        auto results = std::make_unique<QuizResultDetailsController>(api.get(), nullptr, clock);
        results->setQuizData(quiz);
        return results;
    }

    // A controller that has loaded exactly these records for quiz 77.
    std::unique_ptr<QuizResultDetailsController> resultsOf(const json &records, int quizSize = 10)
    {
        // The answer is queued before the load starts, one for each load. A test that loads again
        // queues another first.
        server->enqueue("GET", "/teacher/quiz/77/results", {200, resultsEnvelope(records)});
        // The size goes in through the quiz data and sets what scores are measured against: the
        // same records give other percentages, bars and texts for another quizSize.
        auto results = controller(quizMap(77, quizSize));
        // waitFor runs the event loop until the load has finished, so callers get a settled
        // controller. A failed load isn't reported here; a test that cares checks errorMessage()
        // itself.
        QCoro::waitFor(results->loadQuizResults(77));
        return results;
    }

private Q_SLOTS:
    void initTestCase()
    {
        startClientAgainstDemoServer(server, api);
    }

    // Runs before each data row as well as each test, so every row begins with a reset server and
    // a signed-in teacher.
    void init()
    {
        server->reset();
        signInDemoTeacher(*server);
    }

    // ---- Loading ----

    void loadsTheSeededResults()
    {
        auto results = controller(quizMap(2101, 10));
        // The spy has to be in place before the load begins, or it would miss the change to
        // Loading.
        QSignalSpy changes(results.get(), &QuizResultDetailsController::loadStateChanged);
        // The task is kept and not awaited at once. A QCoro task runs up to its first suspension
        // as soon as it is called, so the loading state can be checked before the event loop has
        // delivered any answer.
        auto task = results->loadQuizResults(2101);
        QVERIFY(results->isLoading());
        QCOMPARE(results->state(), ViewState::Loading);
        QCoro::waitFor(std::move(task));
        QVERIFY(!results->isLoading());
        QVERIFY(results->errorMessage().isEmpty());
        QCOMPARE(results->state(), ViewState::Content);
        // 10 A: 35 students, 25 of whom sat quiz 2101; the one without a name comes first.
        QCOMPARE(results->attemptedCount(), 25);
        QCOMPARE(results->notAttemptedCount(), 10);
        QVERIFY(!results->notAttemptedStudents().first().studentName.has_value());
        QCOMPARE(results->attemptedStudents().first().score, 10);
        // At least two changes: one into Loading and one out of it. More are allowed.
        QVERIFY(changes.count() >= 2);

        // The latest request on record must be the one for the results, so a load that sent
        // something else afterwards would fail here.
        const demo::RecordedRequest request = server->requests().back();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, "/teacher/quiz/2101/results");
        // rfind with position 0 can match at the very start and nowhere else, which makes this a
        // test for the prefix.
        QVERIFY(request.headers.find("Authorization")->second.rfind("Bearer ", 0) == 0);
    }

    // Rows for the split into two lists and the order in each. The records travel as JSON text and
    // are parsed again in organizing(); the fields marked kAbsent were already dropped by
    // student().
    void organizing_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QList<qint64>>("attemptedScores");
        QTest::addColumn<QStringList>("attemptedNames");
        QTest::addColumn<QStringList>("notAttemptedNames");
        auto records = [](std::initializer_list<json> list) { return QByteArray::fromStdString(json(list).dump()); };

        QTest::newRow("highest score first")
            << records({student(1, "Asha", true, 7), student(2, "Binu", true, 9)}) << QList<qint64>{9, 7}
            << QStringList{"Binu", "Asha"} << QStringList{};
        // Comparison goes by character code, not by alphabet: "A" is 65 and "b" is 98, so Alice
        // comes before bob.
        QTest::newRow("names by character code, a missing name first")
            << records({student(1, "bob", false, 0), student(2, "Alice", false, 0), student(3, kAbsent, false, 0)})
            << QList<qint64>{} << QStringList{} << QStringList{"<none>", "Alice", "bob"};
        // "Z" is 90 and "a" is 97, so Zoe comes before adam. An order that ignored case would swap
        // them. Zoe has no has_attempted key and still lands among those who did not attempt.
        QTest::newRow("upper case before lower case")
            << records({student(1, "adam", false, kAbsent), student(2, "Zoe", kAbsent, kAbsent)})
            << QList<qint64>{} << QStringList{} << QStringList{"Zoe", "adam"};
        QTest::newRow("a null name is missing")
            << records({student(1, "Asha", false, 0), student(2, nullptr, false, 0)}) << QList<qint64>{}
            << QStringList{} << QStringList{"<none>", "Asha"};
        // A null or missing has_attempted is accepted and means not attempted, and the score of 4
        // sent with it is ignored. The one student who attempted has no score key and counts as 0.
        QTest::newRow("only true counts as attempted")
            << records({student(1, "Null", nullptr, 4), student(2, "Missing", kAbsent, 4),
                        student(3, "False", false, 4), student(4, "True", true, kAbsent)})
            << QList<qint64>{0} << QStringList{"True"} << QStringList{"False", "Missing", "Null"};
        QTest::newRow("a null score counts as 0")
            << records({student(1, "Low", true, nullptr), student(2, "High", true, 1)}) << QList<qint64>{1, 0}
            << QStringList{"High", "Low"} << QStringList{};
        // The sort must be stable: C and B both have 7, and C stays ahead because it came first in
        // the answer. Breaking the tie by name would give A, B, C.
        QTest::newRow("equal scores keep the server's order")
            << records({student(1, "C", true, 7), student(2, "A", true, 9), student(3, "B", true, 7)})
            << QList<qint64>{9, 7, 7} << QStringList{"A", "C", "B"} << QStringList{};
        QTest::newRow("nobody") << records({}) << QList<qint64>{} << QStringList{} << QStringList{};
    }

    void organizing()
    {
        QFETCH(QByteArray, records);
        QFETCH(QList<qint64>, attemptedScores);
        QFETCH(QStringList, attemptedNames);
        QFETCH(QStringList, notAttemptedNames);
        auto results = resultsOf(json::parse(records.toStdString()));
        QVERIFY(results->errorMessage().isEmpty());
        QCOMPARE(scoresOf(results->attemptedStudents()), attemptedScores);
        QCOMPARE(namesOf(results->attemptedStudents()), attemptedNames);
        QCOMPARE(namesOf(results->notAttemptedStudents()), notAttemptedNames);
        // Empty needs both lists to be empty. A quiz that has students but no attempts is still
        // Content, as in the rows where all the names are on the second list.
        QCOMPARE(results->state(), attemptedNames.isEmpty() && notAttemptedNames.isEmpty() ? ViewState::Empty
                                                                                            : ViewState::Content);
        // The records are kept as they came, other keys included.
        for (const StudentResult &s : results->attemptedStudents()) {
            // Every row gives its students an id, so the key has to be there if the record was
            // kept whole.
            QVERIFY(s.record.contains("student_id"));
        }
    }

    // Rows for the mean over those who attempted and for its text, which has one decimal and the
    // quiz size after the slash.
    void averages_data()
    {
        QTest::addColumn<QList<int>>("attempted");
        QTest::addColumn<int>("notAttempted");
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("shown");
        QTest::newRow("7, 8, 9") << QList<int>{7, 8, 9} << 0 << 8.0 << "8.0/10";
        // 9 + 7 + 7 = 23, and 23 / 3 = 7.67, shown as 7.7. Dividing by all four students would
        // give 5.75.
        QTest::newRow("9, 7, 7 and one absent") << QList<int>{9, 7, 7} << 1 << 23.0 / 3 << "7.7/10";
        // With nobody to divide by, the average is 0 and not NaN.
        QTest::newRow("none attempted") << QList<int>{} << 2 << 0.0 << "0.0/10";
        QTest::newRow("nobody at all") << QList<int>{} << 0 << 0.0 << "0.0/10";
    }

    void averages()
    {
        QFETCH(QList<int>, attempted);
        QFETCH(int, notAttempted);
        QFETCH(double, average);
        QFETCH(QString, shown);
        json records = json::array();
        for (int score : attempted) {
            // The size is read before the record is added, so the ids run 0, 1, 2 and stay unique.
            records.push_back(student(records.size(), "S", true, score));
        }
        for (int i = 0; i < notAttempted; ++i) {
            // The absent get a score of 3 so that counting them by mistake shows: the second row
            // would become 26 / 4 = 6.5 instead of 7.7.
            records.push_back(student(records.size(), "N", false, 3));
        }
        auto results = resultsOf(records);
        // QCOMPARE on doubles allows for rounding, so the expected 23.0 / 3 need not match to the
        // last bit.
        QCOMPARE(results->averageScore(), average);
        QCOMPARE(results->averageText(), shown);
    }

    // Both limits belong to the upper level: 80 is already Excellent and 60 already Good, while
    // 79.99 and 59.99 fall one level lower.
    void levels_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("band");
        QTest::newRow("100") << 100.0 << "Excellent" << int(PerformanceBand::Excellent);
        QTest::newRow("exactly 80") << 80.0 << "Excellent" << int(PerformanceBand::Excellent);
        // Goes through scorePercentage as well, because the limit has to hold for a computed
        // value: 8 of 10 must not round to just under 80 and drop the student a level. The 6 of 10
        // and 3 of 5 rows do the same at 60.
        QTest::newRow("8 of 10") << scorePercentage(8, 10) << "Excellent" << int(PerformanceBand::Excellent);
        QTest::newRow("just below 80") << 79.99 << "Good" << int(PerformanceBand::Good);
        QTest::newRow("exactly 60") << 60.0 << "Good" << int(PerformanceBand::Good);
        QTest::newRow("6 of 10") << scorePercentage(6, 10) << "Good" << int(PerformanceBand::Good);
        QTest::newRow("3 of 5") << scorePercentage(3, 5) << "Good" << int(PerformanceBand::Good);
        QTest::newRow("just below 60") << 59.99 << "Needs Improvement" << int(PerformanceBand::NeedsImprovement);
        QTest::newRow("0") << 0.0 << "Needs Improvement" << int(PerformanceBand::NeedsImprovement);
        // A quiz size of 0 still has to give a level: a score of 0 lands in the lowest and, in the
        // next row, a score of 5 in the highest.
        QTest::newRow("0 of 0") << scorePercentage(0, 0) << "Needs Improvement"
                                << int(PerformanceBand::NeedsImprovement);
        QTest::newRow("5 of 0") << scorePercentage(5, 0) << "Excellent" << int(PerformanceBand::Excellent);
    }

    void levels()
    {
        QFETCH(double, percentage);
        QFETCH(QString, level);
        QFETCH(int, band);
        // The level's name and its band come from two functions, and each row checks both, so a
        // limit changed in one of them alone fails here.
        QCOMPARE(QuizResultDetailsController::performanceLevel(percentage), level);
        QCOMPARE(int(PerformanceBand::of(percentage)), band);
    }

    // Rows for how each kind of failure is worded. With status 200 and success false the server's
    // own message is shown, or a fixed text if it sent none. A 404 and other bad statuses get a
    // text of their own and the message in the body is ignored. An answer of the wrong shape reads
    // as a network error.
    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("success false with a message")
            << 200 << R"({"success":false,"message":"Quiz is archived"})" << "Quiz is archived";
        QTest::newRow("success false without a message") << 200 << R"({"success":false})"
                                                         << "Failed to load quiz results";
        QTest::newRow("404") << 404 << R"({"success":false,"message":"No such quiz"})"
                             << "Quiz not found or access denied";
        QTest::newRow("500") << 500 << R"({"success":false,"message":"boom"})" << "Server error (Code: 500)";
        // A 401 gets the same wording as the 500 above, with its own code in it.
        QTest::newRow("401 is just another status") << 401 << R"({"message":"Unauthenticated."})"
                                                    << "Server error (Code: 401)";
        QTest::newRow("HTML body") << 200 << "<html><body>Maintenance</body></html>" << "Network error occurred";
        // No conversion is tried: "7" in quotes is refused although it looks like a number. One
        // bad record fails the whole load and is not skipped.
        QTest::newRow("score as text") << 200 << R"({"success":true,"data":[{"has_attempted":true,"score":"7"}]})"
                                       << "Network error occurred";
        QTest::newRow("score with a fraction")
            << 200 << R"({"success":true,"data":[{"has_attempted":true,"score":7.5}]})" << "Network error occurred";
        // The score is checked for every record, even where has_attempted is false and the value
        // would not be used.
        QTest::newRow("score of a student who did not attempt")
            << 200 << R"({"success":true,"data":[{"has_attempted":false,"score":"none"}]})"
            << "Network error occurred";
        // Apart from a real boolean, only null or a missing key is accepted, as the organizing
        // rows show. "true" as text and 1 are both errors.
        QTest::newRow("has_attempted as text")
            << 200 << R"({"success":true,"data":[{"has_attempted":"true","score":7}]})" << "Network error occurred";
        QTest::newRow("has_attempted as a number")
            << 200 << R"({"success":true,"data":[{"has_attempted":1,"score":7}]})" << "Network error occurred";
        QTest::newRow("data not a list") << 200 << R"({"success":true,"data":{"students":[]}})"
                                         << "Network error occurred";
        // A missing list is an error, whereas an empty one is a valid answer and gives the Empty
        // state.
        QTest::newRow("data missing") << 200 << R"({"success":true})" << "Network error occurred";
        QTest::newRow("a record that is not an object") << 200 << R"({"success":true,"data":[3]})"
                                                        << "Network error occurred";
        QTest::newRow("success not a boolean") << 200 << R"({"success":"yes","data":[]})"
                                               << "Network error occurred";
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);
        // A quiz that loaded before keeps its lists through a failed reload.
        auto results = resultsOf(json::array({student(1, "Asha", true, 7), student(2, "Binu", false, 0)}));
        // Queued after resultsOf() has used up its own answer, so the first load succeeds and the
        // retry below meets the failure.
        server->enqueue("GET", "/teacher/quiz/77/results", {status, body.toStdString()});
        QCoro::waitFor(results->retry(77));
        QCOMPARE(results->errorMessage(), error);
        QVERIFY(!results->isLoading());
        // The error decides the state even though both lists still have students in them.
        QCOMPARE(results->state(), ViewState::Error);
        QCOMPARE(namesOf(results->attemptedStudents()), QStringList{"Asha"});
        QCOMPARE(namesOf(results->notAttemptedStudents()), QStringList{"Binu"});

        // Retry clears the error and loads again.
        server->enqueue("GET", "/teacher/quiz/77/results", {200, resultsEnvelope(json::array())});
        // The empty answer shows two things at once: the error is gone, and a successful load
        // replaces the old lists, since Asha and Binu would otherwise keep the state at Content.
        QCoro::waitFor(results->retry(77));
        QVERIFY(results->errorMessage().isEmpty());
        QCOMPARE(results->state(), ViewState::Empty);
    }

    // A second server is started just to get a real address and is then stopped, so nothing
    // answers there. The shared server keeps running for the other tests.
    void noConnection()
    {
        auto gone = startDemoServer();
        auto unreachable = makeApiClient(QString::fromStdString(gone->baseUrl()));
        gone->stop();
        // No setQuizData here: the load takes the quiz id as its argument, and the error text does
        // not need the quiz data.
        QuizResultDetailsController results(unreachable.get(), nullptr, clock);
        QCoro::waitFor(results.loadQuizResults(2101));
        QCOMPARE(results.errorMessage(), QStringLiteral("Network error occurred"));
        // The tests that follow use the shared server, so the client setup is pointed back at it
        // before this one ends.
        configureClientFor(*server);
    }

    void aSlowAnswerForAResultsScreenThatWentIsDropped()
    {
        demo::ScriptedAnswer slow{200, resultsEnvelope(json::array({student(1, "Asha", true, 7)}))};
        // The delay has to be longer than the 50 ms wait below, so that the controller is gone
        // before the answer comes, and well short of the 50 + 500 ms the test waits in all.
        slow.delay = std::chrono::milliseconds(300);
        server->enqueue("GET", "/teacher/quiz/77/results", slow);
        auto results = controller();
        // Notifications from earlier tests may still be listed, so the check at the end looks just
        // for texts that were not there before.
        const QStringList before = shownNotifications();
        // The returned task is dropped on purpose. A QCoro coroutine goes on without it, so the
        // request stays under way.
        results->loadQuizResults(77);
        // Gives the request time to leave before the controller is destroyed.
        QTest::qWait(50);
        results.reset();
        // Past the answer's arrival: it reaches no screen and raises no word.
        QTest::qWait(500);
        // Proves that the request reached the server. Without this the test would also pass if
        // nothing had been sent and there were no late answer to drop.
        const std::vector<demo::RecordedRequest> requests = server->requests();
        QVERIFY(std::any_of(requests.begin(), requests.end(),
                            [](const demo::RecordedRequest &r) { return r.path == "/teacher/quiz/77/results"; }));
        for (const QString &shown : shownNotifications()) {
            QVERIFY2(before.contains(shown), qPrintable(shown));
        }
    }

    // ---- What the screen shows ----

    void headerTexts_data()
    {
        QTest::addColumn<QVariantMap>("quiz");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("topics");
        QTest::newRow("with topics") << quizMap(77, 10) << "Class 10 A • Mathematics • 10 Questions"
                                     << "Real Numbers • Polynomials";
        QTest::newRow("topics empty") << quizMap(77, 15, "Class 9 B", QStringList{})
                                      << "Class 9 B • Mathematics • 15 Questions" << "";
        // The key is there but holds an invalid QVariant, which must read the same as an empty
        // list.
        QTest::newRow("topics missing") << quizMap(77, 15, "Class 9 B", QVariant())
                                        << "Class 9 B • Mathematics • 15 Questions" << "";
        QTest::newRow("Punjabi and Hindi topics")
            << quizMap(77, 10, "Class 10 A", QStringList{"ਨਾਂਵ", "संज्ञा"})
            << "Class 10 A • Mathematics • 10 Questions" << "ਨਾਂਵ • संज्ञा";
    }

    void headerTexts()
    {
        QFETCH(QVariantMap, quiz);
        QFETCH(QString, title);
        QFETCH(QString, topics);
        // Nothing is loaded: both lines come from the quiz data alone, so they can be shown before
        // any answer arrives.
        auto results = controller(quiz);
        QCOMPARE(results->title(), title);
        QCOMPARE(results->topicLine(), topics);
    }

    void statsAndCards()
    {
        // A quiz of 10 with scores 9, 7, 7, a score of exactly 8 and 6, and two who did not attempt it.
        auto results = resultsOf(json::array({student(1, "ravi KUMAR", true, 7), student(2, "Meena", true, 9),
                                              student(3, kAbsent, true, 7), student(4, "Eight", true, 8),
                                              student(5, "Six", true, 6), student(6, "zed", false, kAbsent),
                                              student(kAbsent, "Amar", false, kAbsent)}));
        // Five attempted out of all seven students. The average below is (7 + 9 + 7 + 8 + 6) / 5 =
        // 7.4, without the two who did not attempt.
        QCOMPARE(results->attemptedStat(), "5/7");
        QCOMPARE(results->notAttemptedStat(), "2");
        QCOMPARE(results->averageText(), "7.4/10");
        QCOMPARE(results->attemptedHeading(), "Attempted (5)");
        QCOMPARE(results->notAttemptedHeading(), "Not Attempted (2)");

        StudentResultListModel *attempted = results->attemptedModel();
        QCOMPARE(attempted->rowCount(), 5);
        // Reads one role of one row through the model interface, as a view would.
        auto role = [](QAbstractItemModel *model, int row, int role) { return model->data(model->index(row, 0), role); };
        QList<int> ranks;
        QStringList names, scores;
        QList<int> bands;
        for (int row = 0; row < 5; ++row) {
            ranks << role(attempted, row, StudentResultListModel::RankRole).toInt();
            names << role(attempted, row, StudentResultListModel::NameRole).toString();
            scores << role(attempted, row, StudentResultListModel::ScoreTextRole).toString();
            bands << role(attempted, row, StudentResultListModel::BandRole).toInt();
        }
        // The rank is the row plus one. The two students with 7 get 3 and 4 and do not share a
        // rank.
        QCOMPARE(ranks, (QList<int>{1, 2, 3, 4, 5}));
        // The cards show tidied names: "ravi KUMAR" becomes "Ravi Kumar", and a missing name
        // becomes "Unknown". Ravi stays ahead of Unknown because their scores are equal and he
        // came first in the answer.
        QCOMPARE(names, (QStringList{"Meena", "Eight", "Ravi Kumar", "Unknown", "Six"}));
        QCOMPARE(scores, (QStringList{"9/10", "8/10", "7/10", "7/10", "6/10"}));
        // Out of 10, 9 and 8 reach the 80 % limit; 7, 7 and 6 lie from 60 % up to it. The extra
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(bands, (QList<int>{PerformanceBand::Excellent, PerformanceBand::Excellent, PerformanceBand::Good,
                                    PerformanceBand::Good, PerformanceBand::Good}));
        QCOMPARE(role(attempted, 2, StudentResultListModel::TooltipRole).toString(),
                 "Ravi Kumar's Academic Performance");
        QCOMPARE(role(attempted, 3, StudentResultListModel::TooltipRole).toString(),
                 "Unknown's Academic Performance");

        StudentResultListModel *others = results->notAttemptedModel();
        QCOMPARE(others->rowCount(), 2);
        // Amar has no id at all, which affects neither the card nor its place in the order.
        QCOMPARE(role(others, 0, StudentResultListModel::NameRole).toString(), "Amar");
        QCOMPARE(role(others, 1, StudentResultListModel::NameRole).toString(), "Zed");
        QCOMPARE(role(others, 0, StudentResultListModel::AccessibleRole).toString(), "Amar, Not Attempted");
        QVERIFY(others->roleNames().values().contains("tooltip"));
    }

    void aFiveOfTenIsRed()
    {
        // 5 of 10 is 50 %, under the 60 % where Good begins, so the card gets the lowest band.
        auto results = resultsOf(json::array({student(1, "Five", true, 5)}));
        QCOMPARE(results->attemptedModel()->data(results->attemptedModel()->index(0, 0),
                                                 StudentResultListModel::BandRole),
                 QVariant(int(PerformanceBand::NeedsImprovement)));
    }

    // What is handed on when a student is opened. The first argument picks the list and the second
    // is the row in its sorted order. Ids become text whether they came as a number or a string,
    // and a missing one becomes empty. The name goes on as the server sent it, not tidied as on
    // the card.
    void studentNavigation()
    {
        auto results = resultsOf(json::array({student(11302, "harjot SINGH", true, 7), student(kAbsent, kAbsent, true, 5),
                                              student("S-9", "Zoe", false, kAbsent)}));
        QCOMPARE(results->studentNavigation(true, 0),
                 (QVariantMap{{"studentId", "11302"}, {"studentName", "harjot SINGH"}, {"className", "Class 10 A"},
                              {"quizId", qint64(77)}}));
        QCOMPARE(results->studentNavigation(true, 1),
                 (QVariantMap{{"studentId", ""}, {"studentName", "Unknown"}, {"className", "Class 10 A"},
                              {"quizId", qint64(77)}}));
        QCOMPARE(results->studentNavigation(false, 0),
                 (QVariantMap{{"studentId", "S-9"}, {"studentName", "Zoe"}, {"className", "Class 10 A"},
                              {"quizId", qint64(77)}}));
        // A row past the end or below zero gives an empty map, so a caller can tell that there is
        // no student to open.
        QVERIFY(results->studentNavigation(false, 1).isEmpty());
        QVERIFY(results->studentNavigation(true, -1).isEmpty());
    }

    // Back from a student's summary: the results made anew find that student's card, once, and only
    // for the quiz the student was opened from. Students without an id are told apart by name.
    void backFromAStudent_data()
    {
        QTest::addColumn<bool>("attempted");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("quizId");
        QTest::addColumn<QVariantList>("found");
        // By score the rows are Asha 9, Binu 8 and Chetan 7, so row 2 is Chetan. He has no id, and
        // neither has Binu in row 1, so a match on the empty id alone could not tell the two
        // apart.
        QTest::newRow("attempted") << true << 2 << 77 << QVariantList{true, 2};
        QTest::newRow("not attempted") << false << 0 << 77 << QVariantList{false, 0};
        QTest::newRow("no id, by name") << true << 1 << 77 << QVariantList{true, 1};
        // Asha is in the records and would be found by her id; the other quiz id is what must
        // prevent it.
        QTest::newRow("another quiz") << true << 0 << 78 << QVariantList{};
    }

    void backFromAStudent()
    {
        QFETCH(bool, attempted);
        QFETCH(int, row);
        QFETCH(int, quizId);
        QFETCH(QVariantList, found);
        const json records = json::array({student(1, "Asha", true, 9), student(kAbsent, "Binu", true, 8),
                                          student(kAbsent, "Chetan", true, 7), student(4, "Dev", false, kAbsent)});
        // The controller that opened the student is a temporary and is destroyed at the end of
        // this statement, as when a screen is left. What is noted next therefore cannot live in
        // it.
        QVariantMap opened = resultsOf(records)->studentNavigation(attempted, row);
        opened["quizId"] = quizId;
        // A static call: the note belongs to the class and not to one controller, which is how the
        // controller made below can find it.
        QuizResultDetailsController::noteReturnFrom(opened);

        auto again = resultsOf(records);
        QCOMPARE(again->takeReturnStudent(), found);
        // The first call used up the note, so a second one finds nothing and the same card is not
        // picked out again.
        QCOMPARE(again->takeReturnStudent(), QVariantList{});
    }

    // ---- The score distribution ----

    // Bars, counts and level colours (E, G, N: one letter per bar) for a quiz size and the
    // attempted scores; students who did not attempt (scored 3 here) are never counted.
    void distribution_data()
    {
        QTest::addColumn<int>("quizSize");
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<int>("notAttempted");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QString>("note");
        // A quiz of up to 10 questions has one bar for each possible score, 0 included, so 10
        // questions make 11 bars.
        const QStringList scoreLabels{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
        // Larger quizzes use ten bands of 10 %. The last one also takes 100 %, which would
        // otherwise need a band of its own.
        const QStringList bandLabels{"0–9 %",   "10–19 %", "20–29 %", "30–39 %", "40–49 %",
                                     "50–59 %", "60–69 %", "70–79 %", "80–89 %", "90–100 %"};

        QTest::newRow("10 questions: a bar per score, the absent not counted")
            << 10 << QList<int>{0, 5, 6, 7, 8, 10, 10} << 2 << scoreLabels
            << QList<int>{1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 2} << "NNNNNNGGEEE" << "";
        // 59 falls in band 5 and 60 in band 6; 79 in band 7 and 80 in band 8. 0 and 9 share the
        // first band, 10 starts the second, and 99 and 100 share the last.
        QTest::newRow("100 questions: 59, 60, 79, 80 and 100 % at the band edges")
            << 100 << QList<int>{59, 60, 79, 80, 100, 0, 9, 10, 99} << 0 << bandLabels
            << QList<int>{2, 1, 0, 0, 0, 1, 1, 1, 1, 2} << "NNNNNNGGEE" << "";
        // Bands go by percentage and not by raw score: 8 of 15 is 53.3 % and lands in band 5, 11
        // is 73.3 % in band 7, 14 is 93.3 % in band 9, and 1 and 2 are 6.7 % and 13.3 %.
        QTest::newRow("15 questions: 9 is 60 %, 12 is 80 %, 15 is 100 %")
            << 15 << QList<int>{8, 9, 11, 12, 14, 15, 1, 2} << 1 << bandLabels
            << QList<int>{1, 1, 0, 0, 0, 1, 1, 1, 1, 2} << "NNNNNNGGEE" << "";
        QTest::newRow("11 questions: the first size charted in bands")
            << 11 << QList<int>{6, 7, 11} << 0 << bandLabels << QList<int>{0, 0, 0, 0, 0, 1, 1, 0, 0, 1}
            << "NNNNNNGGEE" << "";
        QTest::newRow("3 questions: 2 of 3 is Good, 3 of 3 Excellent")
            << 3 << QList<int>{2, 2, 3} << 0 << QStringList{"0", "1", "2", "3"} << QList<int>{0, 0, 2, 1}
            << "NNGE" << "";
        // -2 is counted in the bar for 0 and 12 in the bar for 10, so no attempt drops out of the
        // chart and no index leaves the list.
        QTest::newRow("scores outside the quiz count at its ends")
            << 10 << QList<int>{-2, 12} << 0 << scoreLabels << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}
            << "NNNNNNGGEEE" << "";
        // The bars and their colours are still there with nothing to count, and the note says why
        // they are empty.
        QTest::newRow("nobody attempted: empty bars and a note")
            << 10 << QList<int>{} << 3 << scoreLabels << QList<int>(11, 0) << "NNNNNNGGEEE"
            << "No scores yet: nobody has attempted this quiz";
        // Two students attempted, yet the note is about the missing questions: with no bars to
        // draw, that reason comes first.
        QTest::newRow("0 questions: no bars") << 0 << QList<int>{0, 0} << 1 << QStringList{} << QList<int>{} << ""
                                               << "No chart: this quiz has no questions";
        QTest::newRow("a negative quiz size: no bars") << -5 << QList<int>{1} << 0 << QStringList{} << QList<int>{}
                                                       << "" << "No chart: this quiz has no questions";
    }

    void distribution()
    {
        QFETCH(int, quizSize);
        QFETCH(QList<int>, scores);
        QFETCH(int, notAttempted);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, counts);
        QFETCH(QString, levels);
        QFETCH(QString, note);
        json records = json::array();
        for (int score : scores) {
            records.push_back(student(records.size(), "S", true, score));
        }
        for (int i = 0; i < notAttempted; ++i) {
            records.push_back(student(records.size(), "N", false, 3));
        }
        // The absent students' 3 would add to the fourth bar, or to another bar in a larger quiz,
        // if the chart counted them.
        auto results = resultsOf(records, quizSize);
        ScoreDistributionModel *chart = results->distributionModel();
        QCOMPARE(chart->counts(), counts);
        QCOMPARE(chart->rowCount(), counts.size());
        QCOMPARE(chart->note(), note);
        QStringList shownLabels;
        QString shownLevels;
        const QHash<int, QChar> letter{{PerformanceBand::Excellent, u'E'},
                                       {PerformanceBand::Good, u'G'},
                                       {PerformanceBand::NeedsImprovement, u'N'}};
        double tallest = 0;
        for (int bar = 0; bar < chart->rowCount(); ++bar) {
            const QModelIndex index = chart->index(bar);
            shownLabels << chart->data(index, ScoreDistributionModel::LabelRole).toString();
            // An unknown band would give a null character here and make the comparison of the
            // levels fail.
            shownLevels += letter.value(chart->data(index, ScoreDistributionModel::BandRole).toInt());
            QCOMPARE(chart->data(index, ScoreDistributionModel::CountRole).toInt(), counts.at(bar));
            // Heights are shares of the tallest bar: never NaN, even with every bar empty.
            const double fraction = chart->data(index, ScoreDistributionModel::FractionRole).toDouble();
            // NaN fails both comparisons, so this also catches a division by a tallest bar of 0.
            QVERIFY2(fraction >= 0 && fraction <= 1, qPrintable(QString::number(fraction)));
            tallest = std::max(tallest, fraction);
        }
        QCOMPARE(shownLabels, labels);
        QCOMPARE(shownLevels, levels);
        // As soon as one student is counted, the tallest bar must fill the full height. It is 0
        // when there are no scores or no bars.
        QCOMPARE(tallest, scores.isEmpty() || counts.isEmpty() ? 0.0 : 1.0);
        // The average line needs both a score to average and bars to stand on, so it is hidden for
        // a quiz without questions even if students attempted it.
        QCOMPARE(chart->averageShown(), !scores.isEmpty() && !counts.isEmpty());
    }

    // What a screen reader hears and where the average line stands.
    void distributionTexts_data()
    {
        QTest::addColumn<int>("quizSize");
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("barName");
        QTest::addColumn<QString>("average");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("description");
        // With a bar per score, each of the 11 bars is 1/11 wide and the middle of bar s lies at
        // (s + 0.5) / 11. The average 7.67 therefore stands at 8.17 / 11 = 0.742, a little right
        // of the middle of bar 7.
        QTest::newRow("scores 9, 7, 7 of 10")
            << 10 << QList<int>{9, 7, 7} << 7 << "Score 7 of 10: 2 students" << "Average 7.7" << (23.0 / 3 + 0.5) / 11
            << "Class average 7.7 of 10; 3 students attempted";
        // The line stands on bar 7 while the name is read from bar 9, which is empty. One student
        // is "1 student", but none is "0 students".
        QTest::newRow("an average of exactly 7 on bar 7's middle")
            << 10 << QList<int>{7} << 9 << "Score 9 of 10: 0 students" << "Average 7.0" << 7.5 / 11
            << "Class average 7.0 of 10; 1 student attempted";
        // With bands the axis is a plain percentage, so there is no half bar to add: (9 + 9 + 15)
        // / 3 = 11, and 11 / 15 = 0.733. Both 9s are 60 % and fall in band 6.
        QTest::newRow("bands of 15 questions")
            << 15 << QList<int>{9, 9, 15} << 6 << "60–69 %: 2 students" << "Average 73.3 %" << 11.0 / 15
            << "Class average 73.3 % (11.0 of 15); 3 students attempted";
        QTest::newRow("full marks at the right edge")
            << 20 << QList<int>{20} << 9 << "90–100 %: 1 student" << "Average 100.0 %" << 1.0
            << "Class average 100.0 % (20.0 of 20); 1 student attempted";
        // The text keeps the real average of 14, but the line is held at the middle of the last
        // bar, 10.5 / 11. The student is counted in that bar too.
        QTest::newRow("an average beyond the quiz stays inside the chart")
            << 10 << QList<int>{14} << 10 << "Score 10 of 10: 1 student" << "Average 14.0" << 1.0 - 0.5 / 11
            << "Class average 14.0 of 10; 1 student attempted";
        // Without scores the average text is empty, the position is 0, and a screen reader gets
        // the note as the description.
        QTest::newRow("nobody attempted") << 10 << QList<int>{} << 0 << "Score 0 of 10: 0 students" << "" << 0.0
                                          << "No scores yet: nobody has attempted this quiz";
    }

    void distributionTexts()
    {
        QFETCH(int, quizSize);
        QFETCH(QList<int>, scores);
        QFETCH(int, bar);
        QFETCH(QString, barName);
        QFETCH(QString, average);
        QFETCH(double, position);
        QFETCH(QString, description);
        // Each row starts with a student who did not attempt, so a description that counted all
        // the students would be one too high.
        json records = json::array({student(0, "N", false, kAbsent)});
        for (int score : scores) {
            records.push_back(student(records.size(), "S", true, score));
        }
        auto results = resultsOf(records, quizSize);
        ScoreDistributionModel *chart = results->distributionModel();
        QCOMPARE(chart->data(chart->index(bar), ScoreDistributionModel::AccessibleRole).toString(), barName);
        QCOMPARE(chart->averageText(), average);
        // A fixed tolerance, because one row expects 0.0, where a relative comparison would allow
        // no rounding at all.
        QVERIFY2(std::abs(chart->averagePosition() - position) < 1e-9, qPrintable(QString::number(chart->averagePosition())));
        QCOMPARE(chart->accessibleDescription(), description);
    }

    void theDistributionFollowsEachLoad()
    {
        auto results = controller(quizMap(2101, 10));
        // The pointer is fetched once, before the first load, and used to the end: each load has
        // to refill this same model, since a view would be bound to it.
        ScoreDistributionModel *chart = results->distributionModel();
        QSignalSpy resets(chart, &QAbstractItemModel::modelReset);
        QCoro::waitFor(results->loadQuizResults(2101));
        // The seeded quiz 2101: 25 of 10 A's students attempted it.
        QCOMPARE(chart->counts(), (QList<int>{0, 2, 0, 0, 0, 6, 5, 3, 2, 5, 2}));
        // The counts add up to 25 students and 164 points, and 164 / 25 = 6.56, shown as 6.6.
        QCOMPARE(chart->averageText(), "Average 6.6");

        // The scripted answer takes the place of the seeded one for this load. Its single score of
        // 4 leaves one bar filled, so nothing may remain of the 25 before.
        server->enqueue("GET", "/teacher/quiz/2101/results", {200, resultsEnvelope(json::array({student(1, "A", true, 4)}))});
        QCoro::waitFor(results->retry(2101));
        QCOMPARE(chart->counts(), (QList<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
        // A failed reload keeps the chart of the lists it keeps.
        server->enqueue("GET", "/teacher/quiz/2101/results", {500, "{}"});
        QCoro::waitFor(results->retry(2101));
        QCOMPARE(chart->counts(), (QList<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
        // At least one reset for each of the two loads that succeeded. Without it a view would go
        // on showing the old bars.
        QVERIFY(resets.count() >= 2);
    }

    // The score is 2^64 - 1. It is a whole number, so a check of the type alone would let it
    // through, but a qint64 ends at 2^63 - 1. It has to be reported as unreadable, since a plain
    // conversion would turn it into -1.
    void aScoreBeyondSixtyFourBitsIsUnreadable()
    {
        server->enqueue("GET", "/teacher/quiz/77/results",
                        {200, R"({"success":true,"data":[{"has_attempted":true,"score":18446744073709551615}]})"});
        auto results = controller();
        QCoro::waitFor(results->loadQuizResults(77));
        QCOMPARE(results->errorMessage(), QStringLiteral("Network error occurred"));
    }
};

// The test class is declared in this source file and not in a header, so the code moc generates
// for it has to be included here, after the class.
QTEST_MAIN(TestQuizResults)
#include "test_quiz_results.moc"
