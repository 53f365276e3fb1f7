// A student's performance summary: loading with the identifier as one path segment, the overall
// figures, the subject cards' numbers and words, against the demo server over real HTTP.
#include "controllers/student_performance_controller.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "test_support.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds one attempt as the server would send it. Passing kAbsent for the score or the quiz size
// leaves that key out of the record, which is a different input from a key holding null.
json attempt(json score, json quizSize, json topics = json::array({json{{"topic", "Light"}}}))
{
    json record = json::object();
    if (!score.is_discarded()) {
        record["score"] = std::move(score);
    }
    if (!quizSize.is_discarded()) {
        record["quiz_size"] = std::move(quizSize);
    }
    record["topics"] = std::move(topics);
    return record;
}

// A marker that never reaches the wire: a discarded value is not JSON data, so it can't be
// confused with a null, a zero or an empty string that a row wants to send.
const json kAbsent = json::value_t::discarded;

// The default name is in mixed case on purpose of the checks: subtitles() expects it in title
// case, emptyStates() expects it just as given.
QVariantMap studentMap(QVariant id, QVariant name = QStringLiteral("harjot SINGH"),
                       QVariant className = QStringLiteral("Class 10 A"))
{
    return {{"studentId", id}, {"studentName", name}, {"className", className}};
}

QVariant role(SubjectPerformanceModel *model, int row, int role)
{
    return model->data(model->index(row, 0), role);
}

} // namespace

// Each test drives a real controller through the shared client and server. A canned answer is
// queued on the server, the load is awaited, and the controller's properties and its subject model
// are then compared with the expected texts.
class TestStudentPerformance : public QObject
{
    Q_OBJECT
private:
    // The server is declared before the client, so on destruction the client goes first, while the
    // server still exists.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;

    // Gives the controller its student but loads nothing, so tests of the header can use it
    // without an answer queued. The controller gets a bare pointer to the client, which the test
    // object keeps alive.
    std::unique_ptr<StudentPerformanceController> controller(const QVariantMap &student = studentMap("S1"))
    {
        auto summary = std::make_unique<StudentPerformanceController>(api.get());
        summary->setStudentData(student);
        return summary;
    }

    // A controller that has loaded exactly this answer for student S1.
    std::unique_ptr<StudentPerformanceController> summaryOf(const json &data)
    {
        // The answer must be queued before the load starts, and for the same student identifier
        // that is loaded below.
        server->enqueue("GET", "/teacher/student/S1/performance", {200, envelope(data)});
        auto summary = controller();
        // Runs the event loop until the coroutine has finished, so the returned controller is
        // already settled.
        QCoro::waitFor(summary->loadPerformanceSummary(QStringLiteral("S1")));
        return summary;
    }

    // Leaves the overall figures null, so what a test then sees comes from the subjects alone.
    std::unique_ptr<StudentPerformanceController> subjectsOf(const json &subjects)
    {
        return summaryOf(json{{"overall_stats", nullptr}, {"subject_performance", subjects}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        startClientAgainstDemoServer(server, api);
    }

    // Runs before each test and each data row, so queued answers and recorded requests don't carry
    // over. The sign-in must leave no entry in the request log, as aSegmentOfDotsIsNotSent()
    // expects that log to be empty.
    void init()
    {
        server->reset();
        signInDemoTeacher(*server);
    }

    // ---- Loading ----

    void loadsASeededStudent()
    {
        auto summary = controller(studentMap("11302"));
        QSignalSpy changes(summary.get(), &StudentPerformanceController::loadStateChanged);
        // The coroutine runs at once up to its first suspension, so the loading state is visible
        // as soon as the call returns. The task is kept to be awaited after that check.
        auto task = summary->loadPerformanceSummary(QStringLiteral("11302"));
        QCOMPARE(summary->state(), ViewState::Loading);
        // A task can be moved but not copied, hence the move.
        QCoro::waitFor(std::move(task));
        QVERIFY(summary->errorMessage().isEmpty());
        QCOMPARE(summary->state(), ViewState::Content);
        QVERIFY(summary->hasOverallStats());
        QVERIFY(summary->subjectCount() >= 2);
        QVERIFY(summary->totalQuizzes() >= 4);
        // A card shows at most three attempts, so a student with a longer list is needed for the
        // "more attempts" text to have something to count.
        bool moreThanThree = false;
        for (const SubjectPerformance &subject : summary->subjectPerformance()) {
            moreThanThree |= subject.attempts.size() > 3;
        }
        QVERIFY(moreThanThree);
        // At least one change into loading and one out of it; the spy was set up before the call
        // so as not to miss the first.
        QVERIFY(changes.count() >= 2);
        QCOMPARE(server->requests().back().path, "/teacher/student/11302/performance");
    }

    void theIdentifierIsOnePathSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("rawPath");
        QTest::newRow("digits") << "11302" << "/teacher/student/11302/performance";
        // Unescaped, the slash would add a segment, the question mark would start a query and the
        // hash would cut the rest off. The percent sign itself becomes %25, so it can't be read as
        // the start of an escape.
        QTest::newRow("slash, space, question mark, hash, percent")
            << "a/b c?d#e%" << "/teacher/student/a%2Fb%20c%3Fd%23e%25/performance";
        // Dots need no escaping in a URL. With the slashes written as %2F the whole text stays one
        // segment, so nothing climbs to another path.
        QTest::newRow("climbing") << "../../quiz/1" << "/teacher/student/..%2F..%2Fquiz%2F1/performance";
        // The letter is escaped byte by byte from its three UTF-8 bytes, E0 A8 B8.
        QTest::newRow("Gurmukhi") << "ਸ" << "/teacher/student/%E0%A8%B8/performance";
        QTest::newRow("empty") << "" << "/teacher/student//performance";
    }

    void theIdentifierIsOnePathSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, rawPath);
        auto summary = controller(studentMap(id));
        QCoro::waitFor(summary->loadPerformanceSummary(id));
        // The raw path is compared because a decoded one would no longer show whether a slash had
        // been sent as %2F. No answer is queued: just the request matters here.
        QCOMPARE(QString::fromStdString(server->requests().back().rawPath), rawPath);
        QCOMPARE(QString::fromStdString(server->requests().back().query), QString());
    }

    void aSegmentOfDotsIsNotSent_data()
    {
        QTest::addColumn<QString>("id");
        // Escaping can't help with these two: URL rules treat %2E as a dot, so a segment of one or
        // two dots may be resolved away and the request would go to another path.
        QTest::newRow("one dot") << ".";
        QTest::newRow("two dots") << "..";
    }

    void aSegmentOfDotsIsNotSent()
    {
        QFETCH(QString, id);
        auto summary = controller(studentMap(id));
        QCoro::waitFor(summary->loadPerformanceSummary(id));
        QCOMPARE(summary->errorMessage(), QStringLiteral("Student not found"));
        QCOMPARE(summary->state(), ViewState::Error);
        // The error comes from the controller itself, before anything is sent, with the same words
        // as for a 404.
        QVERIFY(server->requests().empty());
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        // With status 200 the server's own message is shown if there is one; the next row shows
        // the fixed text that replaces a missing one.
        QTest::newRow("success false with a message") << 200 << R"({"success":false,"message":"Student archived"})"
                                                      << "Student archived";
        QTest::newRow("success false without a message") << 200 << R"({"success":false})"
                                                         << "Failed to load performance summary";
        // The status decides here: the same body with status 200 gives the general failure text
        // instead.
        QTest::newRow("404") << 404 << R"({"success":false})" << "Student not found";
        QTest::newRow("503") << 503 << "<html>down</html>" << "Server error (Code: 503)";
        QTest::newRow("not JSON") << 200 << "<html>oops</html>" << "Network error occurred";
        // Valid JSON of the wrong shape is treated like unreadable JSON. This and the next rows
        // put the wrong type at a different depth each: the data, the figures, the subject list
        // and a single subject.
        QTest::newRow("data not an object") << 200 << R"({"success":true,"data":[]})" << "Network error occurred";
        QTest::newRow("overall_stats a list")
            << 200 << R"({"success":true,"data":{"overall_stats":[],"subject_performance":[]}})"
            << "Network error occurred";
        QTest::newRow("subject_performance an object")
            << 200 << R"({"success":true,"data":{"overall_stats":null,"subject_performance":{}}})"
            << "Network error occurred";
        QTest::newRow("a subject that is not an object")
            << 200 << R"({"success":true,"data":{"overall_stats":null,"subject_performance":["Maths"]}})"
            << "Network error occurred";
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);
        // A first load succeeds with one subject, so that the failure below has content to
        // preserve.
        auto summary = subjectsOf(json::array({json{{"subject", "Maths"}}}));
        server->enqueue("GET", "/teacher/student/S1/performance", {status, body.toStdString()});
        QCoro::waitFor(summary->loadPerformanceSummary(QStringLiteral("S1")));
        QCOMPARE(summary->errorMessage(), error);
        QCOMPARE(summary->state(), ViewState::Error);
        QVERIFY(!summary->isLoading());
        // A failed load keeps the subjects of the last good one.
        QCOMPARE(summary->subjectCount(), 1);

        server->enqueue("GET", "/teacher/student/S1/performance", {200, envelope(json::object())});
        // The reload is not awaited, so the next line keeps checking while events are processed,
        // until loading has ended. The queued answer has neither figures nor subjects, yet it
        // counts as a success and clears the error.
        summary->reload();
        QTRY_VERIFY(!summary->isLoading());
        QVERIFY(summary->errorMessage().isEmpty());
    }

    void emptyStates_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("null figures, no subjects") << QByteArray(R"({"overall_stats":null,"subject_performance":[]})");
        // Missing keys mean the same as a null block and an empty list.
        QTest::newRow("nothing at all") << QByteArray("{}");
    }

    void emptyStates()
    {
        QFETCH(QByteArray, data);
        auto summary = summaryOf(json::parse(data.toStdString()));
        QVERIFY(summary->errorMessage().isEmpty());
        QCOMPARE(summary->state(), ViewState::Empty);
        QCOMPARE(summary->emptyText(), "harjot SINGH hasn't attempted any quizzes yet.");
        // With no overall block the figures read as zero.
        QCOMPARE(summary->averagePercentage(), 0.0);
        QCOMPARE(summary->totalQuizzes(), 0);
    }

    // ---- The overall block ----

    void overallFigures()
    {
        // Figures without a single subject are enough for the content state; subjectCards() shows
        // the reverse, one subject with null figures.
        auto summary = summaryOf(json{{"overall_stats",
                                       {{"average_percentage", 79.96},
                                        {"highest_percentage", 100},
                                        {"lowest_percentage", 12.5},
                                        {"total_quizzes_attempted", 7}}},
                                      {"subject_performance", json::array()}});
        QCOMPARE(summary->state(), ViewState::Content);
        // 79.96 is rounded to one decimal for display and reads 80.0, although it lies below the
        // 80 where the top band starts.
        QCOMPARE(summary->averageText(), "80.0%");
        // The band follows the unrounded value.
        QCOMPARE(summary->averageLevel(), "Good");
        QCOMPARE(summary->averageBand(), int(PerformanceBand::Good));
        QCOMPARE(summary->faceIcon(), "sentiment_satisfied");
        QCOMPARE(summary->highestText(), "100.0%");
        QCOMPARE(summary->lowestText(), "12.5%");
        QCOMPARE(summary->totalQuizzesText(), "7");
    }

    void overallBands_data()
    {
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("level");
        // Both limits belong to the upper band: 80 is already Excellent and 60 is already Good,
        // while 59.9 falls below.
        QTest::newRow("80") << 80.0 << "sentiment_very_satisfied" << "Excellent";
        QTest::newRow("60") << 60.0 << "sentiment_satisfied" << "Good";
        QTest::newRow("59.9") << 59.9 << "sentiment_dissatisfied" << "Needs Improvement";
    }

    void overallBands()
    {
        QFETCH(double, average);
        QFETCH(QString, face);
        QFETCH(QString, level);
        auto summary = summaryOf(json{{"overall_stats", {{"average_percentage", average}}}});
        QCOMPARE(summary->faceIcon(), face);
        QCOMPARE(summary->averageLevel(), level);
    }

    void overallValuesOfOtherShapes()
    {
        // A quiz count with a fraction is cut towards zero; a missing or unreadable figure is 0.
        auto summary = summaryOf(json{{"overall_stats",
                                       {{"total_quizzes_attempted", 7.9}, {"highest_percentage", "high"}}}});
        QCOMPARE(summary->totalQuizzes(), 7);
        QCOMPARE(summary->highestPercentage(), 0.0);
        QCOMPARE(summary->lowestText(), "0.0%");
    }

    // ---- The subject cards ----

    void subjectCards_data()
    {
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("percentage");
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<QString>("more");
        // Builds a subject record and stores it as text; subjectCards() parses it back. With
        // kAbsent as the name the key is left out.
        auto subject = [](json name, std::initializer_list<json> attempts) {
            json record = json::object();
            if (!name.is_discarded()) {
                record["subject"] = std::move(name);
            }
            record["attempts"] = json(attempts);
            return QByteArray::fromStdString(record.dump());
        };

        // Each attempt weighs the same whatever its length: 80% and 50% give 65%. Adding up the
        // points first, 9 of 12, would give 75%.
        QTest::newRow("the plain mean of 8/10 and 1/2")
            << subject("Science", {attempt(8, 10), attempt(1, 2)}) << "Science" << "65.0%"
            << int(PerformanceBand::Good) << "2 quizes" << QStringList{"8/10", "1/2"} << "";
        QTest::newRow("one attempt") << subject("ਪੰਜਾਬੀ", {attempt(9, 10)}) << "ਪੰਜਾਬੀ" << "90.0%"
                                     << int(PerformanceBand::Excellent) << "1 quiz" << QStringList{"9/10"} << "";
        // The mean covers the four attempts, (50 + 60 + 70 + 80) / 4 = 65, although just the first
        // three in the server's order are listed.
        QTest::newRow("four attempts")
            << subject("Mathematics", {attempt(5, 10), attempt(6, 10), attempt(7, 10), attempt(8, 10)})
            << "Mathematics" << "65.0%" << int(PerformanceBand::Good) << "4 quizes"
            << QStringList{"5/10", "6/10", "7/10"} << "+1 more attempts";
        // With nothing to average the result is 0 and the lowest band, not a division by zero.
        QTest::newRow("no attempts") << subject("हिन्दी", {}) << "हिन्दी" << "0.0%"
                                     << int(PerformanceBand::NeedsImprovement) << "0 quizes" << QStringList{} << "";
        // A missing size is taken as 1, which also keeps the percentage from dividing by zero: 1/1
        // is 100%.
        QTest::newRow("no quiz size counts as out of 1")
            << subject("Science", {attempt(1, kAbsent)}) << "Science" << "100.0%" << int(PerformanceBand::Excellent)
            << "1 quiz" << QStringList{"1/1"} << "";
        QTest::newRow("no score counts as 0") << subject("Science", {attempt(kAbsent, 10)}) << "Science" << "0.0%"
                                              << int(PerformanceBand::NeedsImprovement) << "1 quiz"
                                              << QStringList{"0/10"} << "";
        // The cut comes before the percentage: 7/10 gives 70.0%, where 7.9/10.6 would give about
        // 74.5%.
        QTest::newRow("fractions cut towards zero")
            << subject("Science", {attempt(7.9, 10.6)}) << "Science" << "70.0%" << int(PerformanceBand::Good)
            << "1 quiz" << QStringList{"7/10"} << "";
        QTest::newRow("no subject name") << subject(kAbsent, {}) << "Unknown Subject" << "0.0%"
                                         << int(PerformanceBand::NeedsImprovement) << "0 quizes" << QStringList{}
                                         << "";
        // The number is shown as its text and does not count as a missing name.
        QTest::newRow("a subject name that is a number")
            << subject(7, {}) << "7" << "0.0%" << int(PerformanceBand::NeedsImprovement) << "0 quizes"
            << QStringList{} << "";
    }

    void subjectCards()
    {
        QFETCH(QByteArray, subject);
        QFETCH(QString, name);
        QFETCH(QString, percentage);
        QFETCH(int, band);
        QFETCH(QString, count);
        QFETCH(QStringList, scores);
        QFETCH(QString, more);
        auto summary = subjectsOf(json::array({json::parse(subject.toStdString())}));
        QCOMPARE(summary->state(), ViewState::Content);
        SubjectPerformanceModel *model = summary->subjects();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(role(model, 0, SubjectPerformanceModel::SubjectRole).toString(), name);
        QCOMPARE(role(model, 0, SubjectPerformanceModel::PercentageTextRole).toString(), percentage);
        QCOMPARE(role(model, 0, SubjectPerformanceModel::BandRole).toInt(), band);
        QCOMPARE(role(model, 0, SubjectPerformanceModel::CountTextRole).toString(), count);
        QCOMPARE(role(model, 0, SubjectPerformanceModel::MoreTextRole).toString(), more);
        QStringList shown;
        for (const QVariant &row : role(model, 0, SubjectPerformanceModel::RecentAttemptsRole).toList()) {
            shown << row.toMap().value("scoreText").toString();
        }
        QCOMPARE(shown, scores);
    }

    void attemptRows()
    {
        // The object in the middle has no topic key. It shows as "Unknown" and keeps its place in
        // the joined text.
        const json topics = json::array({json{{"topic", "ਨਾਂਵ"}}, json::object(), json{{"topic", "संज्ञा"}}});
        auto summary = subjectsOf(json::array({json{
            {"subject", "Languages"},
            {"attempts", json::array({attempt(8, 10, topics), attempt(6, 10, json::array()), attempt(5, 10)})}}}));
        const QVariantList rows =
            role(summary->subjects(), 0, SubjectPerformanceModel::RecentAttemptsRole).toList();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toMap().value("topics").toString(), "ਨਾਂਵ, Unknown, संज्ञा");
        // An empty topic list gives an empty text; "Unknown" stands for a topic without a name,
        // not for having no topics.
        QCOMPARE(rows[1].toMap().value("topics").toString(), "");
        // Attempts are banded one by one, with the same limits as the averages: 8/10 is 80, 6/10
        // is 60 and 5/10 is 50.
        QCOMPARE(rows[0].toMap().value("band").toInt(), int(PerformanceBand::Excellent));
        QCOMPARE(rows[1].toMap().value("band").toInt(), int(PerformanceBand::Good));
        QCOMPARE(rows[2].toMap().value("band").toInt(), int(PerformanceBand::NeedsImprovement));
    }

    void countWords_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("quizzes");
        QTest::addColumn<QString>("more");
        // The cast is needed because a row value must have exactly the column's type, and a bare 0
        // is an int.
        QTest::newRow("0") << qint64(0) << "0 quizes" << "";
        QTest::newRow("1") << qint64(1) << "1 quiz" << "";
        QTest::newRow("3") << qint64(3) << "3 quizes" << "";
        // Three attempts are listed on the card, so the text counts what lies beyond: 4 - 3 = 1,
        // and 12 - 3 = 9 in the next row. Up to three it is empty.
        QTest::newRow("4") << qint64(4) << "4 quizes" << "+1 more attempts";
        QTest::newRow("12") << qint64(12) << "12 quizes" << "+9 more attempts";
    }

    void countWords()
    {
        QFETCH(qint64, count);
        QFETCH(QString, quizzes);
        QFETCH(QString, more);
        QCOMPARE(StudentPerformanceController::quizCountText(count), quizzes);
        QCOMPARE(StudentPerformanceController::moreAttemptsText(count), more);
    }

    // ---- The header ----

    void subtitles_data()
    {
        QTest::addColumn<QVariantMap>("student");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("with a class") << studentMap("11302") << "Harjot Singh • 11302 • Class 10 A";
        // An invalid QVariant stands for a student without a class, and the separator before the
        // class goes with it.
        QTest::newRow("without a class") << studentMap("11302", "harjot SINGH", QVariant())
                                         << "Harjot Singh • 11302";
        // An empty identifier, unlike a missing class, keeps its place, which leaves two
        // separators with nothing between them.
        QTest::newRow("unknown and no identifier") << studentMap("", "Unknown") << "Unknown •  • Class 10 A";
    }

    void subtitles()
    {
        QFETCH(QVariantMap, student);
        QFETCH(QString, subtitle);
        // The subtitle comes from the student data alone, so nothing is loaded here.
        QCOMPARE(controller(student)->subtitle(), subtitle);
    }
};

// Creates the application object, which the event loop behind the HTTP calls and the awaited tasks
// needs.
QTEST_MAIN(TestStudentPerformance)
#include "test_student_performance.moc"
