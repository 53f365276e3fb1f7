/*
 * Drives six teacher controllers against a demo server and checks the ViewState and error text
 * each load ends with. states() takes a row from states_data(), queues a canned answer if the row
 * has a path, builds the controller through screen() and compares its state before, during and
 * after the load. sessionEnded() keeps one controller for four loads, so it also shows that the
 * flag follows the latest answer. Server and client are made once and shared by all tests; init()
 * runs before every data row, so each starts from a reset server and a fresh sign-in.
 */
#include "controllers/create_quiz_controller.h"
#include "controllers/quiz_list_controller.h"
#include "controllers/quiz_result_details_controller.h"
#include "controllers/quiz_review_controller.h"
#include "controllers/student_performance_controller.h"
#include "controllers/submission_logs_controller.h"
#include "services/auth_storage.h"
#include "test_support.h"
#include "utils/clock.h"
#include "utils/random_source.h"

#include <QCoroTask>
#include <QTest>

#include <functional>

namespace {

// One screen's controller with the load its screen starts.
struct Screen
{
    // Owns the controller. The function in load holds the same object as a raw pointer, so the
    // Screen must live until a started load has finished.
    std::unique_ptr<LoadingController> controller;
    // Hides the different method names and arguments behind one call. The lambdas stored here are
    // plain functions that hand back the controller's coroutine, so none of their captures has to
    // outlive the call.
    std::function<QCoro::Task<>()> load;
};

} // namespace

// The one state each screen shows, for every way its load can end.
class TestScreenStates : public QObject
{
    Q_OBJECT
private:
    // Declared before api and therefore destroyed after it: the client goes away while its server
    // still exists.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    FixedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 30))};
    SeededRandom random{7};

    // Turns a row's name into a controller. The names must match the data rows letter for letter,
    // because a name that fits no branch ends at the submission logs.
    Screen screen(const QString &name)
    {
        if (name == "quiz list") {
            // The nullptr stands where a folder picker would go; these tests load the list but
            // export nothing.
            auto *c = new QuizListController(api.get(), nullptr, clock, random);
            return {std::unique_ptr<LoadingController>(c), [c] { return c->fetchQuizzes(); }};
        }
        if (name == "quiz setup") {
            auto *c = new TeacherCreateQuizController(api.get(), &clock);
            return {std::unique_ptr<LoadingController>(c), [c] { return c->loadSchoolClasses(); }};
        }
        if (name == "results") {
            auto *c = new QuizResultDetailsController;
            c->setApi(api.get());
            // The id has to agree with the path in the data rows, /teacher/quiz/2101/results. With
            // another id the load would ask for another path and the queued answer would not be
            // used.
            return {std::unique_ptr<LoadingController>(c), [c] { return c->loadQuizResults(2101); }};
        }
        if (name == "performance") {
            auto *c = new StudentPerformanceController(api.get());
            return {std::unique_ptr<LoadingController>(c), [c] { return c->loadPerformanceSummary("11302"); }};
        }
        if (name == "review") {
            auto *c = new QuizReviewController;
            c->setApi(api.get());
            return {std::unique_ptr<LoadingController>(c), [c] { return c->loadQuizDetails(2101); }};
        }
        auto *c = new SubmissionLogsController;
        c->setApi(api.get());
        return {std::unique_ptr<LoadingController>(c), [c] { return c->fetchSubmissionLogs(); }};
    }

private Q_SLOTS:
    void initTestCase() { startClientAgainstDemoServer(server, api); }

    void init()
    {
        // Resetting comes first, so that the sign-in belongs to the server state the test then
        // runs against.
        server->reset();
        signInDemoTeacher(*server);
    }

    // Builds 23 rows: content, server error and not JSON for six screens, plus an empty row for
    // the five that have an empty body.
    void states_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // "" = the demo server's own answer
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("expected");

        const QString empty = R"({"success":true,"data":[]})";
        // Kept as int because the expected column is declared int, and Qt Test wants the streamed
        // type to match the column's.
        const int content = ViewState::Content, none = ViewState::Empty, error = ViewState::Error;
        struct Row
        {
            const char *name;
            const char *path;
            QString emptyBody; // "" = the screen has no empty state of its own
        };
        const Row rows[] = {
            {"quiz list", "/teacher/quizzes", empty},
            {"quiz setup", "/teacher/school-classes", {}},
            {"results", "/teacher/quiz/2101/results", empty},
            {"performance", "/teacher/student/11302/performance",
             R"({"success":true,"data":{"overall_stats":null,"subject_performance":[]}})"},
            {"review", "/teacher/quiz/2101/details", R"({"success":true,"data":{"quiz_info":null,"questions":[]}})"},
            {"submission logs", "/teacher/my-submission-logs",
             R"({"success":true,"data":{"submissions":{"data":[]},"pagination":{"current_page":1,"last_page":1}}})"},
        };
        for (const Row &row : rows) {
            // The status 0 is a filler: with an empty path states() queues nothing.
            QTest::addRow("%s, content", row.name) << row.name << QString() << 0 << QString() << content;
            if (!row.emptyBody.isEmpty())
                QTest::addRow("%s, empty", row.name) << row.name << row.path << 200 << row.emptyBody << none;
            QTest::addRow("%s, server error", row.name) << row.name << row.path << 500 << "<html>down</html>"
                                                        << error;
            // A status of 200 is not enough for success; a body that cannot be parsed has to end
            // in Error too.
            QTest::addRow("%s, not JSON", row.name) << row.name << row.path << 200 << "<html>ok</html>" << error;
        }
    }

    void states()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(int, expected);
        if (!path.isEmpty())
            server->enqueue("GET", path.toStdString(), {status, body.toStdString()});
        Screen shown = screen(name);
        // Quiz setup starts as Content, the others as Empty. An empty row therefore ends where it
        // began, and the Loading check below is what shows that a load took place.
        QCOMPARE(shown.controller->state(), name == "quiz setup" ? ViewState::Content : ViewState::Empty);

        // The coroutine runs up to its first suspension right here, so Loading can be seen before
        // the event loop turns. Waiting on the call directly would hide that moment.
        auto task = shown.load();
        QCOMPARE(shown.controller->state(), ViewState::Loading);
        QCoro::waitFor(std::move(task));
        QCOMPARE(int(shown.controller->state()), expected);
        // Ties text and state together both ways: an Error must have a message, and Content or
        // Empty must have none.
        QCOMPARE(shown.controller->errorMessage().isEmpty(), expected != ViewState::Error);
    }

    // A session the server no longer knows: each screen keeps its own words for the 401, says the
    // session has ended (for "Sign in again"), and leaves the stored session alone. Any other answer
    // after it clears the flag.
    void sessionEnded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("words");
        QTest::newRow("quiz list") << "quiz list" << "/teacher/quizzes" << "Unauthorized access";
        QTest::newRow("quiz setup") << "quiz setup" << "/teacher/school-classes" << "Failed to load school classes";
        QTest::newRow("results") << "results" << "/teacher/quiz/2101/results" << "Server error (Code: 401)";
        QTest::newRow("performance") << "performance" << "/teacher/student/11302/performance"
                                     << "Server error (Code: 401)";
        QTest::newRow("review") << "review" << "/teacher/quiz/2101/details" << "Failed to load quiz details";
        QTest::newRow("submission logs") << "submission logs" << "/teacher/my-submission-logs"
                                         << "Failed to load submission logs: 401";
    }

    void sessionEnded()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, words);
        const QString ended = QStringLiteral("a-token-the-server-forgot");
        // Replaces the token that init() stored with one the server did not issue, so the next
        // load is answered with 401.
        StorageAuth::setTeacherAuthToken(ended);
        Screen shown = screen(name);
        QVERIFY(!shown.controller->sessionEnded());
        QCoro::waitFor(shown.load());
        QCOMPARE(shown.controller->state(), ViewState::Error);
        QCOMPARE(shown.controller->errorMessage(), words);
        QVERIFY(shown.controller->sessionEnded());
        QCOMPARE(StorageAuth::getTeacherAuthToken(), std::optional<QString>(ended));

        // Another failure is not the session's.
        server->enqueue("GET", path.toStdString(), {500, "<html>down</html>"});
        // The stored token is still the dead one, but the queued 500 answers this request, so the
        // flag has to drop although nobody signed in.
        QCoro::waitFor(shown.load());
        QCOMPARE(shown.controller->state(), ViewState::Error);
        QVERIFY(!shown.controller->sessionEnded());

        // The queued answer is used up, so the dead token meets the server's own check again. Over
        // the four loads the flag reads true, false, true, false.
        StorageAuth::setTeacherAuthToken(ended);
        QCoro::waitFor(shown.load());
        QVERIFY(shown.controller->sessionEnded());
        // Signed in again, the same screen loads.
        signInDemoTeacher(*server);
        QCoro::waitFor(shown.load());
        QCOMPARE(shown.controller->state(), ViewState::Content);
        QVERIFY(!shown.controller->sessionEnded());
    }
};

// The guiless main creates a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestScreenStates)
#include "test_screen_states.moc"
