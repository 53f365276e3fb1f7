// The quiz list: loading, grouping, expansion, the cards' values and the question paper download,
// against the demo server over real HTTP.
#include "services/api_client.h"
#include "app/app_config.h"
#include "services/auth_storage.h"
#include "utils/clock.h"
#include "services/notification_service.h"
#include "controllers/quiz_list_controller.h"
#include "services/quiz_details.h"
#include "utils/random_source.h"
#include "services/preference_store.h"
#include "services/preferences.h"
#include "export_faults.h"
#include "test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Builds the smallest record the grouping tests need: an id plus the class fields. A discarded
// value leaves its key out altogether, while nullptr is stored as a JSON null, so a test can tell
// a missing field from an empty one. quiz(kAbsent, "A", 1) gives a record with quiz_id and
// class_section only.
json quiz(json classNumber, json section, int id = 1)
{
    json record = json::object();
    record["quiz_id"] = id;
    if (!classNumber.is_discarded()) {
        record["class_number"] = std::move(classNumber);
    }
    if (!section.is_discarded()) {
        record["class_section"] = std::move(section);
    }
    return record;
}

// A marker for quiz(), which tests it with is_discarded() and leaves the key out. It must not be
// stored in a record itself, since a discarded value has no valid JSON text.
const json kAbsent = json::value_t::discarded;

// A record of the list as the server sends it.
json socialScienceQuiz()
{
    // The numbers differ from each other so that a card mixing two fields up would show it: 10
    // asked of a pool of 12, 21 attempts in a class of 30. The record has no language, which
    // card() relies on.
    return json::parse(R"({"quiz_id":2201,"class_number":"9","class_section":"B",
        "subjects":[{"id":3,"subject":"Social Science"}],
        "topics":[{"id":1,"topic":"Solar System"},{"id":2,"topic":"ਰਾਜਧਾਨੀਆਂ"}],
        "quiz_size":10,"pool_size":12,"total_attempts":21,"class_size":30,"average_marks":6.67,
        "created_date":"2025-03-01T04:00:00.000000Z"})");
}

// Pastes the questions into a successful details answer as raw text, without parsing them. That
// lets failures_data() pass an object or a badly shaped question where a list of good ones
// belongs.
QString details(const char *questionsJson)
{
    return QStringLiteral(R"({"success":true,"data":{"quiz_info":{},"questions":%1}})")
        .arg(QString::fromUtf8(questionsJson));
}

// One question each in Latin, Gurmukhi and Devanagari script, so a paper printed from them needs
// three font faces. The explanations cover text, null and a missing key.
const char *kTrilingualQuestions = R"([
  {"question_id":1,"question_text":"Which planet is red?","options":[{"text":"Mars","is_correct":true},
   {"text":"Venus","is_correct":false}],"explanation":"Iron oxide."},
  {"question_id":2,"question_text":"ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ ਕਿਹੜੀ ਹੈ?","options":[{"text":"ਚੰਡੀਗੜ੍ਹ","is_correct":true},
   {"text":"ਅੰਮ੍ਰਿਤਸਰ","is_correct":false}],"explanation":null},
  {"question_id":3,"question_text":"भारत की राजधानी क्या है?","options":[{"text":"नई दिल्ली","is_correct":true},
   {"text":"मुंबई","is_correct":false}]}])";

// File names without their path, sorted by name. Subfolders and hidden files are left out, and a
// folder that does not exist gives an empty list.
QStringList regularFilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// One demo server and one client serve the whole run, while each test makes its own controller and
// picker. A test scripts the server's next answer with enqueue(), drives the controller, then
// checks its state, the notifications and the files on disk. A slot whose name ends in _data
// supplies the rows for the slot of the same name without it.
class TestQuizList : public QObject
{
    Q_OBJECT
private:
    // Declared before the client, so it is destroyed after it.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // Paper names carry this time down to the second: 14:05:09.870 on 2 March becomes
    // 2025-03-02T14-05-09. Changing it changes the file names that the download tests expect.
    FixedClock clock{QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9, 870), Qt::LocalTime)};

    // The picker may stay null in tests that never start a download. Notifications go to
    // testNotifier(), whose list init() empties before each test.
    std::unique_ptr<QuizListController> controller(FolderPicker *picker = nullptr,
                                                   RandomSource *random = nullptr)
    {
        // Static, so one generator outlives each controller that is handed it.
        static SeededRandom seeded(11);
        auto list = std::make_unique<QuizListController>(api.get(), picker, clock, random ? *random : seeded);
        list->setNotifier(&testNotifier());
        return list;
    }

    // A controller whose list holds exactly these records.
    std::unique_ptr<QuizListController> listOf(const json &quizzes, FolderPicker *picker = nullptr)
    {
        // The scripted answer has to be queued before the fetch that is meant to receive it. It is
        // used up by that one request: loadFailures() depends on this when its next fetch succeeds
        // again.
        server->enqueue("GET", "/teacher/quizzes", {200, json{{"success", true}, {"data", quizzes}}.dump()});
        auto list = controller(picker);
        // Runs the event loop until the fetch has finished, so callers get a list that is already
        // loaded and grouped.
        QCoro::waitFor(list->fetchQuizzes());
        return list;
    }

    // Titles in display order, which lets a test check the grouping and the sorting in one
    // comparison.
    static QStringList titles(const QuizListController &list)
    {
        QStringList result;
        for (const QuizGroup &group : list.groupedQuizzes()) {
            result << group.title;
        }
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = startDemoServer();
        api = makeApiClient();
        useCleanPreferenceStore();
    }

    // Qt Test calls this before every test function and before each row of a data-driven one.
    // Tests compare the complete list of notifications, so one left over from an earlier row would
    // fail them. Clearing comes last, which also drops anything raised by the two calls before it.
    void init()
    {
        server->reset();
        signInDemoTeacher(*server);
        testNotifier().notifications()->clear();
    }

    // ---- Loading ----

    void loadsTheTeachersQuizzes()
    {
        auto list = controller();
        QSignalSpy changes(list.get(), &QuizListController::loadStateChanged);
        auto task = list->fetchQuizzes();
        // A QCoro task starts running when it is called and returns at its first suspension. The
        // loading state is therefore visible here, before anything waits for the answer.
        QVERIFY(list->isLoading());
        QVERIFY(list->errorMessage().isEmpty());
        QCoro::waitFor(std::move(task));
        QVERIFY(!list->isLoading());
        QVERIFY(list->errorMessage().isEmpty());
        // These groups come from the demo server's own data, as nothing was queued. 8 and 9 come
        // before 10, so the order is by number, and the class without a number is last.
        QCOMPARE(titles(*list), QStringList({"Class 8 C", "Class 9 A", "Class 10 A", "Class 10 B",
                                             "Class 10 C", "Class ntse A"}));
        QCOMPARE(list->expandedClasses(), QSet<QString>{"Class 8 C"});
        int records = 0;
        for (const QuizGroup &group : list->groupedQuizzes()) {
            records += int(group.quizzes.size());
        }
        // Counted over all the groups, so a record lost or doubled while grouping would show.
        QCOMPARE(records, 15);
        // One header row per group, then the open group's cards.
        QuizRowModel *rows = list->rows();
        int headers = 0;
        for (int row = 0; row < rows->rowCount(); ++row) {
            headers += rows->data(rows->index(row), QuizRowModel::KindRole).toString() == "header";
        }
        QCOMPARE(headers, 6);
        // Six headers plus the cards of the first group alone: closed groups add no card rows.
        QCOMPARE(rows->rowCount(), 6 + int(list->groupedQuizzes().front().quizzes.size()));
        // At least one signal for the start and one for the end. Further signals are allowed.
        QVERIFY(changes.count() >= 2);
    }

    void loadFailures_data()
    {
        // For 401, 404 and other error statuses the status alone picks the words: the 404 row
        // sends the message "none" and still expects "No quizzes found". The server's own message
        // is shown only for a 200 with success false. An answer of the wrong shape counts as a
        // network error.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("success false with a message")
            << 200 << R"({"success":false,"message":"Your school is not active"})"
            << "Your school is not active";
        QTest::newRow("success false without a message") << 200 << R"({"success":false})"
                                                         << "Failed to load quizzes";
        QTest::newRow("401") << 401 << R"({"message":"Unauthenticated."})"
                             << "Unauthorized access";
        QTest::newRow("404") << 404 << R"({"success":false,"message":"none"})"
                             << "No quizzes found";
        QTest::newRow("other status") << 502 << "<html>Bad gateway</html>"
                                      << "Server error (Code: 502)";
        QTest::newRow("not JSON") << 200 << "<html>oops</html>"
                                  << "Network error occurred";
        QTest::newRow("data not a list") << 200 << R"({"success":true,"data":{"a":1}})"
                                         << "Network error occurred";
        QTest::newRow("success missing") << 200 << R"({"data":[]})"
                                         << "Network error occurred";
        // The number 1 is not taken for true: success has to be a JSON boolean.
        QTest::newRow("success not a boolean") << 200 << R"({"success":1,"data":[]})"
                                               << "Network error occurred";
        QTest::newRow("message not text") << 200 << R"({"success":false,"message":5})"
                                          << "Network error occurred";
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);
        // A list that loaded before keeps its groups and their state.
        auto list = controller();
        QCoro::waitFor(list->fetchQuizzes());
        // A fresh load opens only one group. With all of them open, a failed refresh that rebuilt
        // the groups or reset their state would be noticed below.
        list->expandAll();
        const QStringList before = titles(*list);

        server->enqueue("GET", "/teacher/quizzes", {status, body.toStdString()});
        QCoro::waitFor(list->fetchQuizzes());
        QCOMPARE(list->errorMessage(), error);
        QVERIFY(!list->isLoading());
        QCOMPARE(titles(*list), before);
        QCOMPARE(list->expandedClasses().size(), before.size());

        // Retry clears the error.
        QCoro::waitFor(list->fetchQuizzes());
        QVERIFY(list->errorMessage().isEmpty());
    }

    void noConnection()
    {
        // A second server is started only to obtain an address that really existed. Its URL is
        // read while it runs; once it has stopped, nothing answers there and the fetch fails at
        // the connection, not with a status.
        auto gone = startDemoServer();
        auto unreachableClient = makeApiClient(QString::fromStdString(gone->baseUrl()));
        ApiClient &unreachable = *unreachableClient;
        gone->stop();
        // Built by hand because controller() uses the shared client, which can reach its server.
        QuizListController list(&unreachable, nullptr, clock, RandomSource::system());
        list.setNotifier(&testNotifier());
        QCoro::waitFor(list.fetchQuizzes());
        QCOMPARE(list.errorMessage(), QStringLiteral("Network error occurred"));
        // Sets the client configuration back to the shared server for the tests that follow.
        configureClientFor(*server);
    }

    void anEmptyListIsNotAnError()
    {
        auto list = listOf(json::array());
        QVERIFY(list->errorMessage().isEmpty());
        // With no groups there is also no first group to open, so the expanded set stays empty.
        QCOMPARE(list->groupCount(), 0);
        QVERIFY(list->expandedClasses().isEmpty());
    }

    void aRefreshOpensOnlyTheFirstGroup()
    {
        auto list = controller();
        QCoro::waitFor(list->fetchQuizzes());
        list->expandAll();
        QCOMPARE(list->expandedClasses().size(), 6);
        QCoro::waitFor(list->fetchQuizzes());
        // A successful refresh sets the expansion back to the first group, unlike a failed one,
        // which keeps it as loadFailures() checks.
        QCOMPARE(list->expandedClasses(), QSet<QString>{"Class 8 C"});
    }

    // ---- Grouping ----

    void grouping_data()
    {
        QTest::addColumn<QByteArray>("quizzes");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QList<int>>>("ids"); // per group, the quiz ids in order
        // The records travel as JSON text, a type a test column can hold. The text also keeps the
        // fraction 10.0 distinct from the integer 10, which one of the rows needs.
        auto records = [](std::initializer_list<json> list) {
            return QByteArray::fromStdString(json(list).dump());
        };

        QTest::newRow("numbers, then text, Unknown Class last")
            << records({quiz("10", "B", 1), quiz(nullptr, "A", 2), quiz("9", "A", 3), quiz("10", "A", 4)})
            << QStringList{"Class 9 A", "Class 10 A", "Class 10 B", "Unknown Class"}
            << QList<QList<int>>{{3}, {4}, {1}, {2}};
        // The title is what joins records: the integer 10 and the text "10" both give "Class 10
        // A", so the three share a group.
        QTest::newRow("number and text of the same class")
            << records({quiz(10, "A", 1), quiz("10", "A", 2), quiz(10, "A", 3)}) << QStringList{"Class 10 A"}
            << QList<QList<int>>{{1, 2, 3}};
        // A missing, a null and an empty section all give the bare title "Class 10", with no space
        // left at its end.
        QTest::newRow("class without a section")
            << records({quiz("10", kAbsent, 1), quiz("10", nullptr, 2), quiz("10", "", 3)})
            << QStringList{"Class 10"} << QList<QList<int>>{{1, 2, 3}};
        // Without a class the section is dropped as well, so "A", "B" and null all land in the
        // same group.
        QTest::newRow("section without a class")
            << records({quiz(kAbsent, "A", 1), quiz("", "B", 2), quiz(nullptr, nullptr, 3)})
            << QStringList{"Unknown Class"} << QList<QList<int>>{{1, 2, 3}};
        // Sorting these titles as text would give 100, 12, 2, 9. The expected order 2, 9, 12, 100
        // needs the number read out of the title.
        QTest::newRow("numeric order, not text order")
            << records({quiz("12", "A", 1), quiz("2", "A", 2), quiz("100", "A", 3), quiz("9", "C", 4)})
            << QStringList{"Class 2 A", "Class 9 C", "Class 12 A", "Class 100 A"}
            << QList<QList<int>>{{2}, {4}, {1}, {3}};
        // Titles without a number follow the numbered ones and are sorted as text among
        // themselves. "Unknown Class" comes last here because U sorts after C, not through a rule
        // of its own.
        QTest::newRow("special classes after numbered ones")
            << records(
                   {quiz("ntse", "A", 1), quiz("jee/neet", "A", 2), quiz("6", "A", 3), quiz(nullptr, "A", 4)})
            << QStringList{"Class 6 A", "Class jee/neet A", "Class ntse A", "Unknown Class"}
            << QList<QList<int>>{{3}, {2}, {1}, {4}};
        // With the number 10 in all three, the titles are compared as text, and "Class 10" comes
        // first as the beginning of the other two.
        QTest::newRow("equal numbers by text")
            << records({quiz("10", "C", 1), quiz("10", "A", 2), quiz("10", kAbsent, 3)})
            << QStringList{"Class 10", "Class 10 A", "Class 10 C"} << QList<QList<int>>{{3}, {2}, {1}};
        // 10.0 keeps its fraction in the title and so forms a group of its own. Both titles start
        // with the number 10, and the text decides: the space after "Class 10" sorts before the
        // dot in "Class 10.0".
        QTest::newRow("a fraction is text")
            << records({quiz(10.0, "A", 1), quiz(10, "A", 2)}) << QStringList{"Class 10 A", "Class 10.0 A"}
            << QList<QList<int>>{{2}, {1}};
        // Ids 5, 3, 4 stay as received. Only the groups are sorted, not the records inside them.
        QTest::newRow("the server's order within a group")
            << records({quiz("7", "A", 5), quiz("8", "A", 1), quiz("7", "A", 3), quiz("7", "A", 4)})
            << QStringList{"Class 7 A", "Class 8 A"} << QList<QList<int>>{{5, 3, 4}, {1}};
        QTest::newRow("empty list") << records({}) << QStringList{} << QList<QList<int>>{};
    }

    void grouping()
    {
        QFETCH(QByteArray, quizzes);
        QFETCH(QStringList, titles);
        QFETCH(QList<QList<int>>, ids);
        // Grouping works on the records alone, so neither a client nor a picker is needed here.
        QuizListController list(nullptr, nullptr, clock, RandomSource::system());
        list.setNotifier(&testNotifier());
        // Called before any group exists. The last check still expects only the first group open,
        // so groupQuizzes() has to set the expansion itself.
        list.expandAll();
        list.groupQuizzes(json::parse(quizzes.toStdString()));
        // The fetched column named titles hides the member function, hence the qualified call. A
        // mismatch ends the test here, so the loop below indexes only groups that exist, as long
        // as a row gives one id list per title.
        QCOMPARE(TestQuizList::titles(list), titles);
        for (qsizetype g = 0; g < ids.size(); ++g) {
            QList<int> got;
            for (const QuizRecord &record : list.groupedQuizzes()[g].quizzes) {
                // A record without an id would show up as -1, which no row expects.
                got << int(record.quizId.value_or(-1));
            }
            QCOMPARE(got, ids[g]);
        }
        // titles.first() needs a non-empty list, so the empty row is compared with an empty set.
        QCOMPARE(list.expandedClasses(), titles.isEmpty() ? QSet<QString>() : QSet<QString>{titles.first()});
    }

    void groupOrderRule_data()
    {
        // The rule must be a strict ordering, as sorting requires: two equal titles give false in
        // either direction. Numbers are compared first and the text decides between equals.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("before");
        QTest::newRow("smaller number") << "Class 9 A"
                                        << "Class 10 A" << true;
        QTest::newRow("larger number") << "Class 10 A"
                                       << "Class 9 A" << false;
        QTest::newRow("equal numbers") << "Class 10 A"
                                       << "Class 10 B" << true;
        QTest::newRow("leading zero is the same number") << "Class 010 A"
                                                         << "Class 10 A" << true;
        // Both numbers are beyond the 64-bit range, whose unsigned limit is about 1.8 * 10^19. As
        // text the second title would come first, because 1 sorts before 9, so true can only come
        // from comparing the full numbers.
        QTest::newRow("numbers past 64 bits") << "Class 99999999999999999999"
                                              << "Class 100000000000000000000" << true;
        QTest::newRow("one without a number") << "Class 10 A"
                                              << "Unknown Class" << true;
        // Neither title has a number, so the text decides: U is greater than C and the answer is
        // false.
        QTest::newRow("by code units") << "Unknown Class"
                                       << "Class ntse A" << false;
        // Lower-case "class" is not recognised, so no number is read and "2" sorts after "1" as
        // text. Had the numbers been read, 2 before 10 would give true.
        QTest::newRow("case-sensitive pattern") << "class 2"
                                                << "class 10" << false;
        // The number is found in the middle of a title too: 3 is less than 20. By text M would
        // sort after C and the answer would be false.
        QTest::newRow("anywhere in the title") << "My Class 3"
                                               << "Class 20" << true;
        QTest::newRow("the same title") << "Class 9 A"
                                        << "Class 9 A" << false;
    }

    void groupOrderRule()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, before);
        QCOMPARE(QuizListController::groupComesBefore(a, b), before);
    }

    // ---- Expansion ----

    void toggleExpandCollapse()
    {
        auto list = listOf(json::array({quiz("9", "A", 1), quiz("10", "A", 2), quiz("11", "A", 3)}));
        // The spies are attached after listOf() has loaded the list, so they count only the
        // changes made below.
        QSignalSpy changes(list.get(), &QuizListController::groupsChanged);
        QSignalSpy rows(list->rows(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(list->rows(), &QAbstractItemModel::rowsInserted);
        QCOMPARE(list->expandedClasses(), QSet<QString>{"Class 9 A"});

        list->toggleClass(QStringLiteral("Class 10 A"));
        QCOMPARE(list->expandedClasses(), QSet<QString>({"Class 9 A", "Class 10 A"}));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(rows.count(), 1);
        // headerRow() turns a group's index into its row. With the first group open, the rows are
        // header 9 A, its card, header 10 A, so group 1 has its header in row 2.
        QCOMPARE(rows.last().at(0).toModelIndex().row(), list->rows()->headerRow(1));
        QVERIFY(list->rows()->data(list->rows()->index(list->rows()->headerRow(1)), QuizRowModel::ExpandedRole).toBool());
        // The group's card follows its header; nothing else was rebuilt.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(list->rows()->data(list->rows()->index(list->rows()->headerRow(1) + 1), QuizRowModel::KindRole),
                 QVariant(QStringLiteral("card")));

        list->toggleClass(QStringLiteral("Class 9 A"));
        QCOMPARE(list->expandedClasses(), QSet<QString>{"Class 10 A"});

        list->expandAll();
        QCOMPARE(list->expandedClasses(), QSet<QString>({"Class 9 A", "Class 10 A", "Class 11 A"}));
        // The set has no order, but the property gives a list in the order of the groups. Sorted
        // as text, "Class 10 A" would come first.
        QCOMPARE(list->property("expandedClasses").toStringList(),
                 QStringList({"Class 9 A", "Class 10 A", "Class 11 A"}));

        list->collapseAll();
        QVERIFY(list->expandedClasses().isEmpty());
        // Two toggles, one expandAll() and one collapseAll(): each raises the signal once, however
        // many groups it changes.
        QCOMPARE(changes.count(), 4);
    }

    // Where the folder question opens: the last export's folder while it is there, else home.
    void folderPickerStartsWhereTheLastExportWent()
    {
        // The setting is kept in the application's preferences, where another test's export may
        // have left a folder.
        PreferenceStore::settings().remove(QLatin1String(FolderPicker::kLastExportFolderKey));
        FakeFolderPicker picker;
        QCOMPARE(picker.startFolder(), QDir::homePath());
        {
            // The inner block is there for the folder's lifetime: QTemporaryDir deletes it at the
            // closing brace. The picker outlives it and is then left with a path that no longer
            // exists.
            QTemporaryDir dir;
            picker.rememberExportFolder(dir.path(), &testNotifier());
            QCOMPARE(picker.startFolder(), dir.path());
            // Another picker on the application's preferences opens there too.
            QCOMPARE(FakeFolderPicker().startFolder(), dir.path());
        }
        // The folder has gone since.
        QCOMPARE(picker.startFolder(), QDir::homePath());
    }

    // A picker given preferences of its own keeps the folder there, not in the application's file.
    void folderPickerKeepsTheFolderInItsPreferences()
    {
        // Cleared first, so the last check can show that remembering a folder below did not write
        // to the application's preferences.
        PreferenceStore::settings().remove(QLatin1String(FolderPicker::kLastExportFolderKey));
        QTemporaryDir dir;
        // Declared before the picker that points to it, so the picker is destroyed first.
        Preferences preferences(dir.filePath(QStringLiteral("preferences.ini")));
        FakeFolderPicker picker;
        picker.setPreferences(&preferences);
        picker.rememberExportFolder(dir.path(), &testNotifier());
        QCOMPARE(preferences.value(QLatin1String(FolderPicker::kLastExportFolderKey)).toString(), dir.path());
        QCOMPARE(picker.startFolder(), dir.path());
        // A picker without preferences of its own reads the application's, finds nothing there and
        // falls back to the home folder.
        QCOMPARE(FakeFolderPicker().startFolder(), QDir::homePath());
    }

    // ---- Cards ----

    void card()
    {
        const QVariantMap card = QuizListController::quizCard(socialScienceQuiz());
        QCOMPARE(card["title"].toString(), QStringLiteral("Social Science"));
        QCOMPARE(card["quizSizeText"].toString(), QStringLiteral("Quiz : 10"));
        QCOMPARE(card["poolSizeText"].toString(), QStringLiteral("Total : 12"));
        QCOMPARE(card["topics"].toStringList(), QStringList({"Solar System", "ਰਾਜਧਾਨੀਆਂ"}));
        // Attempts are shown against the class size and the average against the quiz size, not
        // against the pool of 12.
        QCOMPARE(card["attempts"].toString(), QStringLiteral("21/30"));
        QCOMPARE(card["average"].toString(), QStringLiteral("6.67/10"));
        QCOMPARE(card["idText"].toString(), QStringLiteral("ID: 2201"));
        // 04:00 UTC is 09:30 in the tests' time zone, so the day stays the first of March.
        QCOMPARE(card["createdDate"].toString(), QStringLiteral("1 Mar, 2025"));
        QCOMPARE(card["quizId"].toInt(), 2201);
        QVERIFY(card["hasActions"].toBool());
        // Title, class title and quiz id joined into one phrase. Both descriptions below end with
        // it, so each button's text names its own quiz.
        QCOMPARE(card["about"].toString(), QStringLiteral("Social Science, Class 9 B, quiz 2201"));
        QCOMPARE(card["downloadDescription"].toString(),
                 QStringLiteral("Download paper for Social Science, Class 9 B, quiz 2201"));
        QCOMPARE(card["reviewDescription"].toString(), QStringLiteral("Review Social Science, Class 9 B, quiz 2201"));
        QCOMPARE(card["languageText"].toString(), QString()); // the record names no language
    }

    // The language chip: the setup's language names shown in their own script; "all" and anything
    // else show no chip.
    void languageChip_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English") << "English" << "English";
        QTest::newRow("Punjabi") << "Punjabi" << "ਪੰਜਾਬੀ";
        QTest::newRow("Hindi") << "Hindi" << "हिंदी";
        QTest::newRow("all") << "all" << "";
        QTest::newRow("unknown") << "Urdu" << "";
    }

    void languageChip()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        json record = socialScienceQuiz();
        record["language"] = language.toStdString();
        QCOMPARE(QuizListController::quizCard(record)["languageText"].toString(), shown);
    }

    void cardDefaults()
    {
        // A topic with no name and one whose name is null both keep their place in the list as
        // "Unknown". Missing counts are shown as 0, while the quiz size that is present still
        // appears, giving 0/15.
        const QVariantMap card = QuizListController::quizCard(
            json::parse(R"({"quiz_id":5,"subjects":[],"topics":[{"id":1},{"topic":null},{"topic":"Maps"}],
                            "quiz_size":15,"created_date":"yesterday"})"));
        QCOMPARE(card["title"].toString(), QStringLiteral("Unknown"));
        QCOMPARE(card["topics"].toStringList(), QStringList({"Unknown", "Unknown", "Maps"}));
        QCOMPARE(card["attempts"].toString(), QStringLiteral("0/0"));
        QCOMPARE(card["average"].toString(), QStringLiteral("0/15"));
        QCOMPARE(card["poolSizeText"].toString(), QStringLiteral("Total : 0"));
        QCOMPARE(card["createdDate"].toString(), QStringLiteral("Unknown"));

        // An empty record still makes a complete card of defaults, but one without actions.
        const QVariantMap bare = QuizListController::quizCard(json::object());
        QCOMPARE(bare["title"].toString(), QStringLiteral("Unknown"));
        QCOMPARE(bare["average"].toString(), QStringLiteral("0/0"));
        QCOMPARE(bare["createdDate"].toString(), QStringLiteral("Unknown"));
        QVERIFY(!bare["hasActions"].toBool());
    }

    void averageAsItComes_data()
    {
        // The values are JSON text so that 8.0 reaches the card as a fraction and is shown as
        // "8.0", not "8". Text is passed through unchanged and null counts as 0.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << QByteArray("7") << "7/10";
        QTest::newRow("fraction") << QByteArray("6.5") << "6.5/10";
        QTest::newRow("whole fraction") << QByteArray("8.0") << "8.0/10";
        QTest::newRow("text") << QByteArray(R"("7.25")") << "7.25/10";
        QTest::newRow("null") << QByteArray("null") << "0/10";
    }

    void averageAsItComes()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        json record = json::parse(R"({"quiz_id":1,"quiz_size":10})");
        record["average_marks"] = json::parse(value.toStdString());
        QCOMPARE(QuizListController::quizCard(record)["average"].toString(), shown);
    }

    void dates_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        // TZ is Asia/Kolkata (+05:30) for the tests.
        QTest::newRow("UTC morning") << QByteArray(R"("2025-03-14T10:22:33.000000Z")") << "14 Mar, 2025";
        // 20:00 UTC plus 5:30 is 01:30 on the 15th, and the card shows the local day.
        QTest::newRow("UTC evening is the next local day")
            << QByteArray(R"("2025-03-14T20:00:00Z")") << "15 Mar, 2025";
        // A time without a zone is taken as local, so the day is not shifted.
        QTest::newRow("local with a space") << QByteArray(R"("2024-12-01 09:00:00")") << "1 Dec, 2024";
        // 23:00 at -02:00 is 01:00 UTC on 1 February, which is 06:30 local time on the same day.
        QTest::newRow("offset") << QByteArray(R"("2025-01-31T23:00:00-02:00")") << "1 Feb, 2025";
        QTest::newRow("unreadable") << QByteArray(R"("31/01/2025")") << "Unknown";
        QTest::newRow("not text") << QByteArray("20250131") << "Unknown";
        QTest::newRow("null") << QByteArray("null") << "Unknown";
    }

    void dates()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        json record = json::object();
        record["created_date"] = json::parse(value.toStdString());
        QCOMPARE(QuizListController::quizCard(record)["createdDate"].toString(), shown);
    }

    void cardWidths_data()
    {
        // The window loses 88, and the rest is divided by 1.4 up to 1300, by 1.6 up to 1700 and by
        // 2 beyond. Both limits belong to the lower step. A card gets narrower on crossing one:
        // 1212 / 1.4 is about 866 at 1300, but 1213 / 1.6 is about 758 at 1301.
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("width");
        QTest::newRow("1200") << 1200.0 << (1200 - 88) / 1.4;
        QTest::newRow("1300") << 1300.0 << (1300 - 88) / 1.4;
        QTest::newRow("1301") << 1301.0 << (1301 - 88) / 1.6;
        QTest::newRow("1700") << 1700.0 << (1700 - 88) / 1.6;
        QTest::newRow("1701") << 1701.0 << (1701 - 88) / 2.0;
        QTest::newRow("1800") << 1800.0 << 856.0;
    }

    void cardWidths()
    {
        QFETCH(double, window);
        QFETCH(double, width);
        // QCOMPARE allows a tiny relative difference between doubles, so rounding in the division
        // does not matter.
        QCOMPARE(QuizListController::cardWidth(window), width);
    }

    void resultsNavigation()
    {
        // The second record shares the first one's class, so both land in group 0 at indexes 0 and
        // 1. It has no subject and no size, which brings out the defaults.
        json empty = socialScienceQuiz();
        empty["subjects"] = json::array();
        empty["quiz_id"] = 2202;
        empty.erase("quiz_size");
        auto list = listOf(json::array({socialScienceQuiz(), empty}));
        const QVariantMap map = list->resultsNavigation(0, 0);
        QCOMPARE(map["quizId"].toInt(), 2201);
        QCOMPARE(map["quizSize"].toInt(), 10);
        QCOMPARE(map["quizTitle"].toString(), QStringLiteral("Social Science"));
        QCOMPARE(map["subjectName"].toString(), QStringLiteral("Social Science"));
        QCOMPARE(map["className"].toString(), QStringLiteral("Class 9 B"));
        QCOMPARE(map["topics"].toStringList(), QStringList({"Solar System", "ਰਾਜਧਾਨੀਆਂ"}));
        QCOMPARE(map.size(), 6);

        const QVariantMap unknown = list->resultsNavigation(0, 1);
        QCOMPARE(unknown["quizTitle"].toString(), QStringLiteral("Unknown"));
        QCOMPARE(unknown["subjectName"].toString(), QStringLiteral("Unknown"));
        QCOMPARE(unknown["quizSize"].toInt(), 0);
        // There is only one group, so index 3 is out of range. The answer is an empty map.
        QVERIFY(list->resultsNavigation(3, 0).isEmpty());
    }

    // ---- The question paper ----

    // ---- The quiz's details: one reader for the paper, the reprint, the export command and the review ----

    void readingTheDetails_data()
    {
        // A status of 0 stands for a request that got no answer. An empty words column means the
        // details were read, and a count of -1 means the answer held no questions field, which is
        // distinct from an empty list with count 0.
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("words");     // empty: read
        QTest::addColumn<int>("questionCount"); // -1: none given
        QTest::addColumn<bool>("hasInfo");

        const QString q = R"({"question_text":"Q","options":[]})";
        // arg() replaces both places marked %1, so the one question appears twice and the count is
        // 2.
        QTest::newRow("questions and info")
            << 200 << QStringLiteral(R"({"success":true,"data":{"quiz_info":{"id":7},"questions":[%1,%1]}})").arg(q)
            << "" << 2 << true;
        QTest::newRow("info null") << 200 << R"({"success":true,"data":{"quiz_info":null,"questions":[]}})" << "" << 0
                                   << false;
        QTest::newRow("no questions") << 200 << R"({"success":true,"data":{"quiz_info":{}}})" << "" << -1 << true;
        QTest::newRow("data null: a quiz with nothing") << 200 << R"({"success":true,"data":null})" << "" << -1
                                                        << false;
        // As with the list, an error status picks fixed words and the server's message is not
        // shown. Only a 200 with success false passes its message on.
        QTest::newRow("404") << 404 << R"({"success":false,"message":"Gone"})" << "Quiz not found" << -1 << false;
        QTest::newRow("other status") << 403 << R"({"success":false,"message":"Forbidden"})"
                                      << "Failed to load quiz details" << -1 << false;
        QTest::newRow("500 not JSON") << 500 << "<html>down</html>" << "Failed to load quiz details" << -1 << false;
        QTest::newRow("success false with words") << 200 << R"({"success":false,"message":"Not yours"})"
                                                  << "Not yours" << -1 << false;
        QTest::newRow("success false without") << 200 << R"({"success":false})" << "Failed to load quiz details"
                                               << -1 << false;
        QTest::newRow("not JSON") << 200 << "<html>" << "Network error occurred" << -1 << false;
        QTest::newRow("data a list") << 200 << R"({"success":true,"data":[]})" << "Network error occurred" << -1
                                     << false;
        QTest::newRow("info a number") << 200 << R"({"success":true,"data":{"quiz_info":3,"questions":[]}})"
                                       << "Network error occurred" << -1 << false;
        QTest::newRow("questions not a list") << 200 << R"({"success":true,"data":{"questions":{}}})"
                                              << "Network error occurred" << -1 << false;
        QTest::newRow("a question not an object") << 200 << R"({"success":true,"data":{"questions":[7]}})"
                                                  << "Network error occurred" << -1 << false;
        QTest::newRow("no answer") << 0 << "" << "Network error occurred" << -1 << false;
        // "slow" is not a body that gets parsed. The test uses it to choose the timed-out answer
        // over the refused connection.
        QTest::newRow("too slow") << 0 << "slow" << kTooSlowText << -1 << false;
    }

    void readingTheDetails()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, words);
        QFETCH(int, questionCount);
        QFETCH(bool, hasInfo);
        // The answer is filled in by hand, so the reader is tested without the server or the
        // client.
        ApiResult answer;
        answer.status = status;
        if (status == 0) {
            answer.error = body == "slow" ? kTooSlowText : QStringLiteral("Connection refused");
            // Both flags are set for the slow case alone. Its own text reaches the user, while a
            // refused connection is shown as the general network error.
            answer.tooSlow = answer.saysWhy = body == "slow";
        } else if (json parsed = json::parse(body.toStdString(), nullptr, false); !parsed.is_discarded()) {
            // The body is set only when the text parses. Otherwise the answer keeps its status and
            // carries an error text, as the 500 and 200 rows with HTML need.
            answer.body = std::move(parsed);
        } else {
            answer.error = QStringLiteral("not JSON");
        }
        const QuizDetailsReading read = readQuizDetails(answer);
        QCOMPARE(read.words, words);
        // A reading holds either details or words for the user, never both and never neither.
        QCOMPARE(read.details.has_value(), words.isEmpty());
        if (read.details) {
            QCOMPARE(read.details->questions ? int(read.details->questions->size()) : -1, questionCount);
            QCOMPARE(read.details->info.has_value(), hasInfo);
        } else {
            // Whatever words the user sees, a failure also has to carry a reason in why.
            QVERIFY(!read.why.isEmpty());
        }
        QCOMPARE(quizDetailsPath(2201), QStringLiteral("/teacher/quiz/2201/details"));
    }

    void downloadSavesThePaper()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.filePath(QStringLiteral("papers/march")); // created on the way
        auto list = listOf(json::array({socialScienceQuiz()}), &picker);
        server->enqueue("GET", "/teacher/quiz/2201/details",
                        {200, details(kTrilingualQuestions).toStdString()});

        QSignalSpy changes(list.get(), &QuizListController::downloadingChanged);
        auto task = list->handleDownloadPDF(0, 0);
        // The download state is set before the first wait, so it is already visible when the call
        // returns.
        QVERIFY(list->isDownloading());
        QCoro::waitFor(std::move(task));
        QVERIFY(!list->isDownloading());
        // One change for the start and one for the end.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(picker.titles, QStringList{QuizPaperExport::kFolderPickerTitle});

        // Spaces in the subject and class become underscores, and the colons of the time become
        // hyphens.
        const QString name = QStringLiteral("Quiz_Social_Science_Class_9_B_2025-03-02T14-05-09.pdf");
        QCOMPARE(regularFilesIn(*picker.folder), QStringList{name});
        // The next folder question opens where this paper went.
        QCOMPARE(picker.startFolder(), QDir(*picker.folder).absolutePath());
        QCOMPARE(shownNotifications(), QStringList{"PDF Downloaded | Quiz PDF saved successfully: " + name});

        // What was saved is the paper of those questions, with all three faces embedded.
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {QDir(*picker.folder).filePath(name)});
        // pdffonts and pdftotext have to be installed and on the path. waitForFinished() returns
        // false for a program that could not start, so a missing tool fails the test here.
        QVERIFY(fonts.waitForFinished());
        const QString table = QString::fromUtf8(fonts.readAllStandardOutput());
        QVERIFY2(table.contains(QStringLiteral("NotoSans-Regular")) &&
                     table.contains(QStringLiteral("NotoSansGurmukhi-Regular")) &&
                     table.contains(QStringLiteral("NotoSansDevanagari-Regular")),
                 qPrintable(table));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QDir(*picker.folder).filePath(name), QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(printed.contains(QStringLiteral("Class: Class 9 B")));
        QVERIFY(printed.contains(QStringLiteral("Topics: Solar System, ਰਾਜਧਾਨੀਆਂ")));
        // The count is that of the questions in the details answer, 3, not the quiz_size of 10 in
        // the record.
        QVERIFY(printed.contains(QStringLiteral("Total Questions: 3")));

        // The request was the quiz's details, in teacher mode.
        const auto requests = server->requests();
        QCOMPARE(QString::fromStdString(requests.back().path), QStringLiteral("/teacher/quiz/2201/details"));
    }

    void aSeededTrilingualQuizFromTheDemoServer()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto list = controller(&picker);
        QCoro::waitFor(list->fetchQuizzes());
        // Quiz 2107 of 10 A is set in all three languages.
        int group = -1, index = -1;
        for (int g = 0; g < list->groupCount(); ++g) {
            for (int i = 0; i < list->groupedQuizzes()[g].quizzes.size(); ++i) {
                if (list->groupedQuizzes()[g].quizzes[i].quizId == 2107) {
                    group = g;
                    index = i;
                }
            }
        }
        // Stops the test if the quiz is missing, before -1 could be used as an index.
        QVERIFY(group >= 0);
        QCoro::waitFor(list->handleDownloadPDF(group, index));
        QCOMPARE(regularFilesIn(dir.path()).size(), 1);
        QVERIFY(regularFilesIn(dir.path()).first().startsWith(QStringLiteral("Quiz_")));
        QVERIFY(regularFilesIn(dir.path()).first().contains(QStringLiteral("_Class_10_A_2025-03-02T14-05-09.pdf")));
        QVERIFY(shownNotifications().first().startsWith(QStringLiteral("PDF Downloaded | ")));
    }

    void aCancelledPickerWritesNothing()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker; // answers none
        auto list = listOf(json::array({socialScienceQuiz()}), &picker);
        // Loading the list made a request of its own. With that forgotten, an empty record at the
        // end shows that the folder is asked for before the details are fetched.
        server->clearRequests();
        QCoro::waitFor(list->handleDownloadPDF(0, 0));
        QVERIFY(!list->isDownloading());
        QCOMPARE(shownNotifications(), QStringList{"Cancelled | PDF download cancelled"});
        QVERIFY(server->requests().empty());
        QVERIFY(regularFilesIn(dir.path()).isEmpty());
    }

    void failures_data()
    {
        // Every row ends in the same general words and leaves no file. Even "Quiz archived", sent
        // by the server, is not shown here, although readQuizDetails() passes such a message on.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("403 on the details") << 403 << R"({"success":false,"message":"Forbidden"})";
        QTest::newRow("404 on the details") << 404 << R"({"success":false})";
        QTest::newRow("success false") << 200 << R"({"success":false,"message":"Quiz archived"})";
        QTest::newRow("not JSON") << 200 << "<html></html>";
        QTest::newRow("questions of the wrong shape") << 200 << details(R"([{"question_text":7}])");
        QTest::newRow("questions not a list") << 200 << details(R"({"a":1})");
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto list = listOf(json::array({socialScienceQuiz()}), &picker);
        server->enqueue("GET", "/teacher/quiz/2201/details", {status, body.toStdString()});
        QCoro::waitFor(list->handleDownloadPDF(0, 0));
        QVERIFY(!list->isDownloading());
        QCOMPARE(shownNotifications(),
                 QStringList{"PDF Generation Failed | Failed to generate PDF. Please try again."});
        QVERIFY(regularFilesIn(dir.path()).isEmpty());
    }

    void aFolderThatCannotBeWritten()
    {
        QTemporaryDir dir;
        // An ordinary file takes the name that the chosen path needs for a folder, so taken/inside
        // cannot be created.
        QFile blocker(dir.filePath(QStringLiteral("taken")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FakeFolderPicker picker;
        picker.folder = dir.filePath(QStringLiteral("taken/inside"));
        auto list = listOf(json::array({socialScienceQuiz()}), &picker);
        server->enqueue("GET", "/teacher/quiz/2201/details", {200, details("[]").toStdString()});
        QCoro::waitFor(list->handleDownloadPDF(0, 0));
        // Words that say what is wrong: trying again would not mend it.
        QCOMPARE(shownNotifications(), QStringList{QStringLiteral("PDF Generation Failed | Cannot save in %1: %2 is a "
                                                                  "file, not a folder.")
                                                       .arg(*picker.folder, blocker.fileName())});
        QCOMPARE(regularFilesIn(dir.path()), QStringList{"taken"});
    }

    // A full disk or a folder gone since it was picked: the failure words, no file, no temporary file;
    // an earlier paper of the same name stays as it was.
    void aWriteThatCannotSucceedLeavesNoFile_data()
    {
        QTest::addColumn<bool>("vanished");
        QTest::newRow("the disk is full") << false;
        QTest::newRow("the folder vanished after the pick") << true;
    }

    void aWriteThatCannotSucceedLeavesNoFile()
    {
        QFETCH(bool, vanished);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("papers"));
        QVERIFY(QDir().mkpath(folder));
        FakeFolderPicker picker;
        picker.folder = folder;
        VanishingFolderPicker vanishing;
        vanishing.folder = folder;
        // The casts give both branches the common base type that the conditional operator needs.
        auto list = listOf(json::array({socialScienceQuiz()}), vanished ? static_cast<FolderPicker *>(&vanishing)
                                                                        : static_cast<FolderPicker *>(&picker));
        server->enqueue("GET", "/teacher/quiz/2201/details", {200, details(kTrilingualQuestions).toStdString()});
        {
            // Held in an optional, so only the full-disk row sets a limit, and in a block of its
            // own, so it ends before the checks. A paper with its fonts embedded does not fit
            // within 4096.
            std::optional<FileSizeLimit> full;
            if (!vanished) {
                full.emplace(4096);
            }
            QCoro::waitFor(list->handleDownloadPDF(0, 0));
        }
        QVERIFY(!list->isDownloading());
        // A file where the folder was is said as such; a file over the size limit has words of its own.
        QCOMPARE(shownNotifications(),
                 QStringList{vanished ? QStringLiteral("PDF Generation Failed | Cannot save in %1: %1 is a file, not a "
                                                       "folder.").arg(folder)
                                      : QStringLiteral("PDF Generation Failed | The file is too large for this disk")});
        // Hidden entries are included, so a temporary file with a leading dot would be found too.
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(dir.path()).entryList(all), QStringList{"papers"});
        // In the other row "papers" is a file by now and has no contents to list.
        if (!vanished) {
            QCOMPARE(QDir(folder).entryList(all), QStringList());
        }
    }

    void aClassNameCannotLeaveTheFolder()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.filePath(QStringLiteral("chosen"));
        // Class, section and subject all go into the file name. Here they hold both kinds of path
        // separator and an absolute path, which would lead out of the folder if used as they are.
        json record = socialScienceQuiz();
        record["class_number"] = "../..";
        record["class_section"] = "/tmp/x";
        record["subjects"] = json::array({json{{"subject", "..\\evil"}}});
        auto list = listOf(json::array({record}), &picker);
        server->enqueue("GET", "/teacher/quiz/2201/details", {200, details("[]").toStdString()});
        QCoro::waitFor(list->handleDownloadPDF(0, 0));
        QCOMPARE(regularFilesIn(*picker.folder).size(), 1);
        // Nothing may appear next to the chosen folder, and the line above expects the one paper
        // inside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chosen"});
        QVERIFY(shownNotifications().first().endsWith(regularFilesIn(*picker.folder).first()));
    }

    void aRecordWithAWrongTypeFails()
    {
        json record = socialScienceQuiz();
        // The text "10" is not converted to a number. The record still loads into the list, and
        // the download fails before the folder question, as the picker's empty list of titles
        // shows.
        record["quiz_size"] = "10";
        FakeFolderPicker picker;
        picker.folder = QDir::tempPath();
        auto list = listOf(json::array({record}), &picker);
        QCoro::waitFor(list->handleDownloadPDF(0, 0));
        QVERIFY(picker.titles.isEmpty());
        QCOMPARE(shownNotifications(),
                 QStringList{"PDF Generation Failed | Failed to generate PDF. Please try again."});
    }

    void oneDownloadAtATime()
    {
        // This picker stays open until it is answered, which holds the first download at the
        // folder question while the second one is tried.
        DialogFolderPicker picker;
        auto list = listOf(json::array({socialScienceQuiz()}), &picker);
        auto first = list->handleDownloadPDF(0, 0);
        QVERIFY(list->isDownloading());
        QVERIFY(picker.waiting());
        QCOMPARE(picker.title(), QuizPaperExport::kFolderPickerTitle);
        // A second start while the first runs is ignored.
        QCoro::waitFor(list->handleDownloadPDF(0, 0));
        QVERIFY(picker.waiting());
        picker.reject();
        QCoro::waitFor(std::move(first));
        QVERIFY(!list->isDownloading());
        // A single notification, from the first download. The ignored one reports nothing.
        QCOMPARE(shownNotifications(), QStringList{"Cancelled | PDF download cancelled"});
    }

    void leavingWhileTheRequestRuns()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto list = listOf(json::array({socialScienceQuiz()}), &picker);
        demo::ScriptedAnswer slow{200, details(kTrilingualQuestions).toStdString()};
        // The delay keeps the request open long enough for the controller to be destroyed in the
        // middle of it.
        slow.delay = std::chrono::milliseconds(300);
        server->enqueue("GET", "/teacher/quiz/2201/details", slow);
        list->downloadPaper(0, 0);
        QVERIFY(list->isDownloading());
        // Lets the event loop run so the request gets under way, well within the 300 ms delay.
        QTest::qWait(50);
        list.reset();
        // Waits past the moment the answer is due, so a late answer would have had time to save a
        // file or notify.
        QTest::qWait(600);
        QVERIFY(shownNotifications().isEmpty());
        QVERIFY(regularFilesIn(dir.path()).isEmpty());
    }

    void leavingWhileThePickerIsOpen()
    {
        auto picker = std::make_unique<DialogFolderPicker>();
        auto list = listOf(json::array({socialScienceQuiz()}), picker.get());
        list->downloadPaper(0, 0);
        QVERIFY(picker->waiting());
        // The screen goes: its controller first or its dialog first, it does not matter.
        list.reset();
        picker.reset();
        // Gives events still queued a chance to run after both objects have gone. Leaving this way
        // is not a cancellation by the user, so no notification is expected.
        QTest::qWait(50);
        QVERIFY(shownNotifications().isEmpty());

        auto picker2 = std::make_unique<DialogFolderPicker>();
        auto list2 = listOf(json::array({socialScienceQuiz()}), picker2.get());
        list2->downloadPaper(0, 0);
        // The opposite order: the dialog is destroyed while the controller still waits for its
        // answer.
        picker2.reset();
        list2.reset();
        QTest::qWait(50);
        QVERIFY(shownNotifications().isEmpty());
    }
};

// Supplies main() and runs the slots of the class. The moc file is included after it because a
// class with Q_OBJECT declared in a .cpp file needs its generated code in the same source file.
QTEST_MAIN(TestQuizList)
#include "test_quiz_list.moc"
