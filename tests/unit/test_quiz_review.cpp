// The question-by-question review: display options, moving between questions, the students panel's
// order, the texts on show and the loads, against the demo server over real HTTP.
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "services/preference_store.h"
#include "services/preferences.h"
#include "controllers/quiz_review_controller.h"
#include "utils/random_source.h"
#include "test_support.h"

#include <QCoroTask>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Always picks the first place: the shuffle's result is known in advance.
class FirstPick final : public RandomSource
{
public:
    // Counts the picks, so a test can tell whether a shuffle ran at all. The count is never reset,
    // so a test that reads it needs a FirstPick of its own rather than the fixture's shared one.
    int calls = 0;
    // Zero lies in any range that has at least one place, so the bound can be ignored. Swapping
    // places 4, 3 and 2 in turn with the picked first place takes 1 2 3 4 through 4 2 3 1 and 3 2
    // 4 1 to 2 3 4 1, the order the expectations below rely on.
    int bounded(int) override
    {
        ++calls;
        return 0;
    }
};

// Wraps the questions in the envelope of a successful answer. The argument goes in unchecked, so a
// test can pass questions with parts replaced or erased.
QString details(const json &questions)
{
    return QString::fromStdString(
        json{{"success", true}, {"data", {{"quiz_info", json::object()}, {"questions", questions}}}}.dump());
}

// n questions with four options each, the first correct.
json questionsOf(int n)
{
    // Starting from an explicit array makes n = 0 give [] instead of null, which matters because
    // the loader treats questions that are not a list as an error.
    json questions = json::array();
    for (int i = 1; i <= n; ++i) {
        json options = json::array();
        for (int o = 1; o <= 4; ++o) {
            // The option ids stay distinct across questions: option 3 of question 2 is 203. They
            // also differ from the positions 1 to 4, so a mix-up of the two would show.
            options.push_back({{"id", 100 * i + o}, {"text", "Option " + std::to_string(o)}, {"is_correct", o == 1}});
        }
        // The figures say 3 assigned while the students list holds 2, so a test can tell which of
        // them a text was taken from. Mind the braces of "correct": the outermost pair makes a
        // list with one object in it, and with one pair fewer it would become the object itself.
        questions.push_back({{"question_id", "q-" + std::to_string(i)},
                             {"question_text", "Question " + std::to_string(i)},
                             {"options", options},
                             {"stats", {{"assigned", 3}, {"correct", 1}, {"wrong", 2}, {"accuracy", 33.333}}},
                             {"students",
                              {{"assigned", {{{"id", 1}, {"name", "Carl"}}, {{"id", 2}, {"name", "alice"}}}},
                               {"correct", {{{"id", 1}}}}}}});
    }
    return questions;
}

// "Name" per student in panel order, "Name*" where the student answered correctly.
QString studentLine(const QList<ReviewStudent> &students)
{
    // The star follows the student's correct flag alone, whether or not the answer is revealed. An
    // empty list gives an empty text.
    QStringList names;
    for (const ReviewStudent &student : students) {
        names << student.name + (student.correct ? QStringLiteral("*") : QString());
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// Most tests build a controller over the shared client, feed it a scripted answer and then check
// its getters, models and signals. The static helpers processOptions, letterFor and orderStudents
// are tested directly, without a load. Tests with a _data partner run once for each row.
class TestQuizReview : public QObject
{
    Q_OBJECT
private:
    // Declared before the client, so it is destroyed after it: members go in reverse order, and
    // the client never outlives the server it talks to.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // Shared by the controllers that are given no source of their own. They are locals of the
    // tests, so they are gone before this member is.
    FirstPick firstPick;

    // The controller draws from the source again at each load, so a source passed in must outlive
    // the controller. Declare it before the controller in the test.
    std::unique_ptr<QuizReviewController> controller(RandomSource *random = nullptr)
    {
        return std::make_unique<QuizReviewController>(api.get(), random ? *random : firstPick);
    }

    // A controller loaded with exactly these questions.
    std::unique_ptr<QuizReviewController> reviewOf(const json &questions)
    {
        // The answer has to be queued before the load asks for it, and the quiz id in the path has
        // to match the one loaded below. The load's outcome is not checked here; a test that cares
        // looks at errorMessage or state.
        server->enqueue("GET", "/teacher/quiz/7/details", {200, details(questions).toStdString()});
        auto review = controller();
        // Runs the event loop until the coroutine has finished, so the questions are in place when
        // the controller is returned.
        QCoro::waitFor(review->loadQuizDetails(7));
        return review;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the first test: the server and client are reused throughout, and init
        // brings them back to a known state.
        startClientAgainstDemoServer(server, api);
    }

    // QTest calls this before each test and before each data row, so rows cannot influence one
    // another through the server or the stored preference.
    void init()
    {
        server->reset();
        signInDemoTeacher(*server);
        // The preference outlives the controller that wrote it. Without this, a test that leaves
        // names hidden would make the following ones start with an empty students panel.
        PreferenceStore::settings().remove(QLatin1String(QuizReviewController::kHideNamesKey));
    }

    // ---- Display options ----

    void displayOptions_data()
    {
        // Options are given as JSON text, so that a row can hold shapes a typed column could not,
        // such as a null text, a missing key or an element that is not an object.
        QTest::addColumn<QString>("options");
        // The stored positions ("id") in the shuffled order; display ids are 1, 2, 3 ... in that order.
        QTest::addColumn<QList<int>>("ids");

        // The first-pick source turns 1 2 3 4 into 2 3 4 1, and 1 2 into 2 1.
        QTest::newRow("four options") << R"([{"id":11,"text":"a","is_correct":true},{"id":12,"text":"b"},
            {"id":13,"text":"c"},{"id":14,"text":"d"}])" << QList<int>{2, 3, 4, 1};
        // The two "tf" entries are dropped, which leaves positions 1 and 2. These options carry no
        // id, so their original_id is expected to be null.
        QTest::newRow("true/false keeps two") << R"([{"text":"True","is_correct":true},
            {"text":"False","is_correct":false},{"text":"tf"},{"text":"tf"}])" << QList<int>{2, 1};
        // The text is compared trimmed and without regard to case. Positions are counted before
        // anything is dropped, so the options left are 1 and 3, not 1 and 2, and the shuffle turns
        // them into 3 1.
        QTest::newRow("TF in capitals with spaces") << R"([{"text":"yes"},{"text":"  TF "},{"text":"no"}])"
                                                    << QList<int>{3, 1};
        // A null text and an absent one are both dropped, leaving positions 2 and 4.
        QTest::newRow("null or missing text") << R"([{"text":null},{"text":"kept"},{"id":3},{"text":"also"}])"
                                              << QList<int>{4, 2};
        // Only a whole text of "tf" is dropped, so "tfx" stays, and a text need not be a string to
        // be kept.
        QTest::newRow("a number as text is kept") << R"([{"text":42},{"text":"tfx"}])" << QList<int>{2, 1};
        // Elements that are not objects are skipped but still take up a position, which is why the
        // one option left has id 3.
        QTest::newRow("not objects") << R"([7,"tf",{"text":"only"}])" << QList<int>{3};
        // An empty list is a valid result, unlike the missing result that displayOptionsNeedAList
        // expects.
        QTest::newRow("none") << "[]" << QList<int>{};
    }

    void displayOptions()
    {
        QFETCH(QString, options);
        QFETCH(QList<int>, ids);
        const json stored = json::parse(options.toStdString());
        const std::optional<json> shown = QuizReviewController::processOptions(stored, firstPick);
        // On failure QVERIFY returns from the test, so the dereferences below are reached only
        // with a result present.
        QVERIFY(shown && shown->is_array());
        QList<int> order;
        for (std::size_t i = 0; i < shown->size(); ++i) {
            const json &option = (*shown)[i];
            QStringList keys;
            // The comparison below covers the order of the keys as well as their names. Sorted
            // keys would start with display_id, so the fields have to be kept in the order they
            // were added.
            for (const auto &item : option.items()) {
                keys << QString::fromStdString(item.key());
            }
            QCOMPARE(keys, (QStringList{"id", "text", "is_correct", "original_id", "display_id"}));
            QCOMPARE(option["display_id"].get<int>(), int(i) + 1);
            // The id is the 1-based place in the stored list, hence the minus one when the source
            // option is looked up: id 3 is stored[2].
            const int position = option["id"].get<int>();
            order << position;
            // The rest is the stored option's, as sent.
            const json &source = stored[std::size_t(position - 1)];
            // Plain indexing is fine for text because an option without one never gets this far.
            // The stored list is const, where [] must not be used on an absent key, so the two
            // fields a row may leave out go through value() with null as the default.
            QVERIFY(option["text"] == source["text"]);
            QVERIFY(option["original_id"] == source.value("id", json()));
            QVERIFY(option["is_correct"] == source.value("is_correct", json()));
        }
        QCOMPARE(order, ids);
    }

    void displayOptionsNeedAList()
    {
        // Neither an object nor a string is split or converted: the result is empty. The "options
        // not a list" row of loadFailures shows the same condition failing a whole load.
        QVERIFY(!QuizReviewController::processOptions(json::object(), firstPick));
        QVERIFY(!QuizReviewController::processOptions(json("a, b"), firstPick));
    }

    void everyLoadShufflesAgain()
    {
        // A separate source, because the shared one carries picks from other tests. It is declared
        // before the review, so it outlives it.
        FirstPick counted;
        // Each queued answer serves one request, so two loads need two of them.
        server->enqueue("GET", "/teacher/quiz/7/details", {200, details(questionsOf(2)).toStdString()});
        server->enqueue("GET", "/teacher/quiz/7/details", {200, details(questionsOf(2)).toStdString()});
        auto review = controller(&counted);
        QCoro::waitFor(review->loadQuizDetails(7));
        QCOMPARE(counted.calls, 6); // three picks for each four-option question
        QCoro::waitFor(review->loadQuizDetails(7));
        // The count doubles from 6 to 12: a reload of the same quiz draws a new order instead of
        // keeping the first one.
        QCOMPARE(counted.calls, 12);
    }

    void letters_data()
    {
        // The id is JSON text too, so that the last row can pass the string "1", quotes included,
        // and not the number. Only numbers from 1 to 4 get a letter; anything else gets an empty
        // text, not an error.
        QTest::addColumn<QString>("displayId");
        QTest::addColumn<QString>("letter");
        QTest::newRow("1") << "1" << "A";
        QTest::newRow("4") << "4" << "D";
        QTest::newRow("5") << "5" << "";
        QTest::newRow("0") << "0" << "";
        QTest::newRow("text") << R"("1")" << "";
    }

    void letters()
    {
        QFETCH(QString, displayId);
        QFETCH(QString, letter);
        QCOMPARE(QuizReviewController::letterFor(json::parse(displayId.toStdString())), letter);
    }

    // ---- Moving ----

    void navigation_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("revealed");
        // The number of answerRevealedChanged signals expected. The same figure serves for
        // currentQuestionChanged, except when revealing.
        QTest::addColumn<int>("announcements");

        // Every case starts on `start` of 10 questions with the answer revealed.
        QTest::newRow("next") << 0 << "next" << 0 << 1 << false << 1;
        QTest::newRow("next on the last is refused") << 9 << "next" << 0 << 9 << true << 0;
        QTest::newRow("previous") << 5 << "previous" << 0 << 4 << false << 1;
        QTest::newRow("previous on the first is refused") << 0 << "previous" << 0 << 0 << true << 0;
        QTest::newRow("go to the last") << 0 << "goTo" << 9 << 9 << false << 1;
        // Going to the question already shown counts as a move: the answer is hidden again and
        // both signals are sent. Only an index outside 0 to 9 is refused, and then nothing changes
        // and nothing is announced.
        QTest::newRow("go to the same question hides it") << 3 << "goTo" << 3 << 3 << false << 1;
        QTest::newRow("go to -1 is refused") << 3 << "goTo" << -1 << 3 << true << 0;
        QTest::newRow("go to the total is refused") << 3 << "goTo" << 10 << 3 << true << 0;
        QTest::newRow("reveal again announces") << 3 << "reveal" << 0 << 3 << true << 1;
        // advance reveals a hidden answer and moves on from a revealed one. On the last question
        // with its answer shown neither is left to do.
        QTest::newRow("advance once revealed moves on") << 3 << "advance" << 0 << 4 << false << 1;
        QTest::newRow("advance on the last does nothing") << 9 << "advance" << 0 << 9 << true << 0;
    }

    void navigation()
    {
        QFETCH(int, start);
        QFETCH(QString, operation);
        QFETCH(int, argument);
        QFETCH(int, index);
        QFETCH(bool, revealed);
        QFETCH(int, announcements);

        auto review = reviewOf(questionsOf(10));
        // The reveal has to come after the move, because moving hides the answer.
        review->goToQuestion(start);
        review->revealAnswer();
        // The spies are created after the setup, so they count only the signals of the operation
        // under test.
        QSignalSpy moves(review.get(), &QuizReviewController::currentQuestionChanged);
        QSignalSpy changes(review.get(), &QuizReviewController::answerRevealedChanged);
        if (operation == QLatin1String("next")) {
            review->nextQuestion();
        } else if (operation == QLatin1String("previous")) {
            review->previousQuestion();
        } else if (operation == QLatin1String("goTo")) {
            review->goToQuestion(argument);
        } else if (operation == QLatin1String("reveal")) {
            review->revealAnswer();
        } else {
            // Whatever is not named above runs as advance, so a new operation in the data needs
            // its own branch here.
            review->advance();
        }
        QCOMPARE(review->currentQuestionIndex(), index);
        QCOMPARE(review->answerRevealed(), revealed);
        QCOMPARE(changes.count(), announcements);
        // Revealing again stays on the question.
        QCOMPARE(moves.count(), operation == QLatin1String("reveal") ? 0 : announcements);
        QCOMPARE(review->hasPreviousQuestion(), index > 0);
        QCOMPARE(review->hasNextQuestion(), index < 9);
    }

    void anAnswerHidesAgainOnTheWayBack()
    {
        auto review = reviewOf(questionsOf(3));
        // The docked button has three stages: reveal, next question, and complete once the last
        // answer is shown. Its caption changes along with the action.
        QCOMPARE(review->dockedAction(), QuizReviewController::Reveal);
        QCOMPARE(review->dockedCaption(), QStringLiteral("Reveal Correct Answer"));
        review->advance();
        QVERIFY(review->answerRevealed());
        QCOMPARE(review->dockedCaption(), QStringLiteral("Next Question"));
        // The correct option is stored first, and the order 2 3 4 1 puts it in row 3.
        QCOMPARE(review->optionModel()->data(review->optionModel()->index(3), ReviewOptionModel::MarkedRole),
                 QVariant(true)); // the correct option, last after the first-pick shuffle
        QCOMPARE(review->optionModel()->data(review->optionModel()->index(0), ReviewOptionModel::MarkedRole),
                 QVariant(false));
        review->nextQuestion();
        review->previousQuestion();
        QVERIFY(!review->answerRevealed());
        // Being revealed is not remembered per question: coming back shows the same row unmarked.
        QCOMPARE(review->optionModel()->data(review->optionModel()->index(3), ReviewOptionModel::MarkedRole),
                 QVariant(false));
        // Index 2 is the last of three questions, so once its answer is revealed there is nothing
        // to move on to.
        review->goToQuestion(2);
        review->revealAnswer();
        QCOMPARE(review->dockedAction(), QuizReviewController::Complete);
        QCOMPARE(review->dockedCaption(), QStringLiteral("Quiz Complete"));
    }

    void keys_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("startRevealed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("revealed");

        QTest::newRow("right") << 2 << true << int(Qt::Key_Right) << 0 << true << 3 << false;
        // The movement keys do not wait for the answer to be revealed, unlike space, which takes
        // two presses to leave a question.
        QTest::newRow("page down") << 2 << false << int(Qt::Key_PageDown) << 0 << true << 3 << false;
        QTest::newRow("left") << 2 << true << int(Qt::Key_Left) << 0 << true << 1 << false;
        QTest::newRow("page up") << 2 << false << int(Qt::Key_PageUp) << 0 << true << 1 << false;
        QTest::newRow("space reveals first") << 2 << false << int(Qt::Key_Space) << 0 << true << 2 << true;
        QTest::newRow("space then moves on") << 2 << true << int(Qt::Key_Space) << 0 << true << 3 << false;
        QTest::newRow("home") << 2 << true << int(Qt::Key_Home) << 0 << true << 0 << false;
        // Home on the first question counts as handled but does not move, so the answer stays.
        // That differs from goToQuestion with the current index, which hides it.
        QTest::newRow("home on the first keeps the answer") << 0 << true << int(Qt::Key_Home) << 0 << true << 0
                                                            << true;
        QTest::newRow("end") << 2 << true << int(Qt::Key_End) << 0 << true << 4 << false;
        QTest::newRow("end on the last keeps the answer") << 4 << true << int(Qt::Key_End) << 0 << true << 4
                                                          << true;
        QTest::newRow("r") << 2 << false << int(Qt::Key_R) << 0 << true << 2 << true;
        QTest::newRow("shift+r") << 2 << false << int(Qt::Key_R) << int(Qt::ShiftModifier) << true << 2 << true;
        // With Ctrl held the key is reported as not handled and nothing changes, so the caller can
        // pass it on. Shift does not have this effect, as the row above shows.
        QTest::newRow("ctrl+right is someone else's") << 2 << false << int(Qt::Key_Right)
                                                      << int(Qt::ControlModifier) << false << 2 << false;
        QTest::newRow("another key") << 2 << false << int(Qt::Key_X) << 0 << false << 2 << false;
    }

    void keys()
    {
        QFETCH(int, start);
        QFETCH(bool, startRevealed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, handled);
        QFETCH(int, index);
        QFETCH(bool, revealed);

        auto review = reviewOf(questionsOf(5));
        // Move first, reveal second, as in navigation: the other order would lose the reveal.
        review->goToQuestion(start);
        if (startRevealed) {
            review->revealAnswer();
        }
        QCOMPARE(review->handleKey(key, modifiers), handled);
        QCOMPARE(review->currentQuestionIndex(), index);
        QCOMPARE(review->answerRevealed(), revealed);
    }

    // ---- Students ----

    void studentOrder_data()
    {
        // Both expected columns are in studentLine's notation. While the answer is hidden the
        // order is by name alone; once revealed, the correct students come first and each group
        // stays in name order.
        QTest::addColumn<QString>("students");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("revealed");

        QTest::newRow("by name without regard to case")
            << R"({"assigned":[{"id":1,"name":"Carl"},{"id":2,"name":"bob"},{"id":3,"name":"Alice"}],
                   "correct":[{"id":1}]})"
            << "Alice, bob, Carl*" << "Carl*, Alice, bob";
        // Ids match only within the same kind. The number 5 is not the text "5", nor "8" the
        // number 8, so Asha and Dev stay unmarked. "6" matches "6", and 7 matches 7.0 because both
        // are numbers.
        QTest::newRow("a number never matches a text")
            << R"({"assigned":[{"id":5,"name":"Asha"},{"id":"6","name":"Bilal"},{"id":7,"name":"Chen"},
                               {"id":"8","name":"Dev"}],
                   "correct":[{"id":"5"},{"id":"6"},{"id":7.0},{"id":8}]})"
            << "Asha, Bilal*, Chen*, Dev" << "Bilal*, Chen*, Asha, Dev";
        // The student without a name is sorted under the word Unknown, between Amar and Zara. Zara
        // has no id and the correct list holds an entry without one, yet the two absent ids do not
        // count as a match.
        QTest::newRow("a missing name is Unknown, a missing id matches none")
            << R"({"assigned":[{"id":1},{"name":"Zara"},{"id":3,"name":"Amar"}],"correct":[{"id":1},{}]})"
            << "Amar, Unknown*, Zara" << "Unknown*, Amar, Zara";
        // Names that differ only in case are equal for the sort, so it has to be stable. Revealing
        // moves the third Sam to the front and leaves the other two as sent.
        QTest::newRow("equal names keep the server's order")
            << R"({"assigned":[{"id":2,"name":"Sam"},{"id":1,"name":"sam"},{"id":3,"name":"Sam"}],
                   "correct":[{"id":3}]})"
            << "Sam, sam, Sam*" << "Sam*, Sam, sam";
        QTest::newRow("no correct list") << R"({"assigned":[{"id":1,"name":"B"},{"id":2,"name":"a"}]})"
                                         << "a, B" << "a, B";
        QTest::newRow("nobody assigned") << R"({"assigned":[],"correct":[]})" << "" << "";
        QTest::newRow("assigned missing") << R"({"correct":[{"id":1}]})" << "" << "";
    }

    void studentOrder()
    {
        QFETCH(QString, students);
        QFETCH(QString, hidden);
        QFETCH(QString, revealed);
        const json question{{"students", json::parse(students.toStdString())}};
        // The correct flag is set even while the answer is hidden; only the order holds it back.
        // Keeping the mark off the page until then is up to the model's MarkedRole, which
        // studentsPanel checks.
        QCOMPARE(studentLine(QuizReviewController::orderStudents(question, false)), hidden);
        QCOMPARE(studentLine(QuizReviewController::orderStudents(question, true)), revealed);
    }

    void studentsPanel()
    {
        json questions = questionsOf(3);
        // The second question has a list with nobody in it and the third has no students entry at
        // all. The panel tells these apart, with a heading in one case and no list in the other.
        questions[1]["students"] = {{"assigned", json::array()}, {"correct", json::array()}};
        questions[2].erase("students");
        auto review = reviewOf(questions);
        ReviewStudentModel *rows = review->studentModel();

        QVERIFY(review->hasStudentList());
        // The 2 is the length of the assigned list, not the 3 given by the question's figures.
        QCOMPARE(review->studentsHeading(), QStringLiteral("Students (2)"));
        QCOMPARE(review->studentsEmptyText(), QString());
        QCOMPARE(rows->rowCount(), 2);
        // Without regard to case alice comes before Carl; a plain comparison would put the capital
        // letter first.
        QCOMPARE(rows->data(rows->index(0), ReviewStudentModel::NameRole), QVariant(QStringLiteral("alice")));
        // Row 1 is Carl, who answered correctly, but neither the row nor the count below may give
        // that away before the reveal.
        QCOMPARE(rows->data(rows->index(1), ReviewStudentModel::MarkedRole), QVariant(false));
        QCOMPARE(review->correctCountText(), QString());
        review->revealAnswer();
        // The reveal reorders the rows as well as marking them, so Carl moves from row 1 to row 0.
        // The model object obtained at the start is still the one in use.
        QCOMPARE(rows->data(rows->index(0), ReviewStudentModel::NameRole), QVariant(QStringLiteral("Carl")));
        QCOMPARE(rows->data(rows->index(0), ReviewStudentModel::MarkedRole), QVariant(true));
        QCOMPARE(review->correctCountText(), QStringLiteral("Correct: 1"));

        review->nextQuestion();
        QVERIFY(review->hasStudentList());
        QCOMPARE(review->studentsHeading(), QStringLiteral("Students (0)"));
        QCOMPARE(review->studentsEmptyText(), QStringLiteral("No students assigned\nthis question"));
        review->nextQuestion();
        QVERIFY(!review->hasStudentList());
        QCOMPARE(review->studentsEmptyText(), QStringLiteral("No student data available"));
        QCOMPARE(rows->rowCount(), 0);
    }

    void hiddenNamesAreRemembered()
    {
        {
            // The inner block destroys this review before the next one is made, so the later one
            // can know the setting only from the store.
            auto review = reviewOf(questionsOf(1));
            QVERIFY(!review->hideNames());
            QSignalSpy students(review.get(), &QuizReviewController::studentsChanged);
            review->setHideNames(true);
            QCOMPARE(students.count(), 1);
            // No rows at all, so no name reaches the page; the counts stay.
            QCOMPARE(review->studentModel()->rowCount(), 0);
            QCOMPARE(review->studentsHeading(), QStringLiteral("Students (2)"));
            // Revealing rebuilds the order of the students, and with names hidden that must not
            // bring the rows back.
            review->revealAnswer();
            QCOMPARE(review->studentModel()->rowCount(), 0);
            QCOMPARE(review->correctCountText(), QStringLiteral("Correct: 1"));
            QCOMPARE(PreferenceStore::settings().value(QLatin1String(QuizReviewController::kHideNamesKey)).toBool(),
                     true);
        }
        // The next review starts with names hidden; switching back shows them.
        auto again = controller();
        // No quiz has been loaded here: the setting is known as soon as the controller exists.
        QVERIFY(again->hideNames());
        again->setHideNames(false);
        QVERIFY(!controller()->hideNames());
    }

    // A review given preferences of its own reads and keeps hideNames there, not in the store.
    void hideNamesLiveInTheGivenPreferences()
    {
        // The directory is removed when the test ends. It is declared first and the review last,
        // so the review goes before the preferences it points to, and those before their file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        Preferences preferences(path);
        preferences.setValue(QLatin1String(QuizReviewController::kHideNamesKey), true);

        auto review = reviewOf(questionsOf(1));
        // init cleared the store, so the review starts with names shown. The change seen below can
        // therefore come only from the preferences handed over.
        QVERIFY(!review->hideNames());
        QSignalSpy students(review.get(), &QuizReviewController::studentsChanged);
        // Handing over preferences adopts their value at once and announces it, so a panel that is
        // already filled is emptied without a reload.
        review->setPreferences(&preferences);
        QVERIFY(review->hideNames());
        QCOMPARE(students.count(), 1);
        QCOMPARE(review->studentModel()->rowCount(), 0);

        review->setHideNames(false);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QLatin1String(QuizReviewController::kHideNamesKey)).toBool(),
                 false);
        // The key must be absent from the store, not merely false: the write went to the given
        // preferences alone.
        QVERIFY(!PreferenceStore::settings().contains(QLatin1String(QuizReviewController::kHideNamesKey)));
    }

    void storedHideNames_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("true") << QVariant(true) << true;
        // Settings kept in an INI file come back as text, so the text has to count as well as the
        // real boolean.
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << true;
        QTest::newRow("false") << QVariant(false) << false;
        // QVariant's own toBool would take any text other than empty, "0" or "false" as true. The
        // reading has to be stricter, so that an unknown word leaves names shown.
        QTest::newRow("edited by hand") << QVariant(QStringLiteral("maybe")) << false;
    }

    void storedHideNames()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, hidden);
        // Stored before the controller is made, because a new controller takes its starting value
        // from the store.
        PreferenceStore::settings().setValue(QLatin1String(QuizReviewController::kHideNamesKey), stored);
        QCOMPARE(controller()->hideNames(), hidden);
    }

    // ---- The texts on show ----

    void statistics_data()
    {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QStringList>("texts");
        // Accuracy is rounded to one decimal, 66.666 to 66.7, and a whole number still shows its
        // decimal, as in 100.0%.
        QTest::newRow("figures") << R"({"assigned":12,"correct":8,"wrong":4,"accuracy":66.666})"
                                 << QStringList{"12", "8", "4", "66.7%"};
        QTest::newRow("whole accuracy") << R"({"assigned":1,"correct":1,"wrong":0,"accuracy":100})"
                                        << QStringList{"1", "1", "0", "100.0%"};
        QTest::newRow("missing") << "{}" << QStringList{"0", "0", "0", "0.0%"};
        // A number sent as text is not converted; it counts as missing and shows as zero.
        QTest::newRow("accuracy as text") << R"({"accuracy":"50"})" << QStringList{"0", "0", "0", "0.0%"};
        // The stats may be null instead of an object. The load still succeeds and the four figures
        // fall back to zero.
        QTest::newRow("no stats object") << "null" << QStringList{"0", "0", "0", "0.0%"};
    }

    void statistics()
    {
        QFETCH(QString, stats);
        QFETCH(QStringList, texts);
        json questions = questionsOf(1);
        questions[0]["stats"] = json::parse(stats.toStdString());
        auto review = reviewOf(questions);
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        QCOMPARE((QStringList{review->assignedText(), review->correctText(), review->wrongText(),
                              review->accuracyText()}),
                 texts);
    }

    void questionTexts()
    {
        json questions = questionsOf(2);
        // Only the first question gets a topic, so moving on also shows that the old one does not
        // linger.
        questions[0]["topic"] = "Chemical Reactions";
        questions[0]["question_id"] = "3f2a-77";
        auto review = reviewOf(questions);
        QCOMPARE(review->positionText(), QStringLiteral("Question 1 of 2"));
        QCOMPARE(review->questionIdText(), QStringLiteral("UUID: 3f2a-77"));
        QCOMPARE(review->topicText(), QStringLiteral("Chemical Reactions"));
        QCOMPARE(review->questionText(), QStringLiteral("Question 1"));
        // The load adds the options in display order to the question itself, under a key the
        // server did not send.
        QCOMPARE(review->currentQuestion()->at("shuffled_options").size(), std::size_t(4));
        QCOMPARE(review->currentQuestionValue().toMap().value(QStringLiteral("question_id")).toString(), QStringLiteral("3f2a-77"));
        review->nextQuestion();
        QCOMPARE(review->positionText(), QStringLiteral("Question 2 of 2"));
        QCOMPARE(review->topicText(), QString()); // no chip
        QCOMPARE(review->questionModel()->rowCount(), 2);
        QCOMPARE(review->questionModel()->data(review->questionModel()->index(1), ReviewQuestionModel::CurrentRole),
                 QVariant(true));
    }

    // ---- Loading ----

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        const QString good = details(questionsOf(1));
        // For an HTTP error the text follows from the status: 404 has one of its own, and 500 and
        // 401 share the general one. The message in the body is not shown.
        QTest::newRow("404") << 404 << R"({"success":false,"message":"Quiz not found or yours"})"
                             << "Quiz not found";
        QTest::newRow("500 names no code") << 500 << "<html>down</html>" << "Failed to load quiz details";
        QTest::newRow("401") << 401 << R"({"success":false,"message":"Unauthenticated."})"
                             << "Failed to load quiz details";
        // With status 200 and success false the server's message is shown as it is; without a
        // message the general text takes its place.
        QTest::newRow("success false with a message") << 200 << R"({"success":false,"message":"Not yours"})"
                                                      << "Not yours";
        QTest::newRow("success false without one") << 200 << R"({"success":false})"
                                                   << "Failed to load quiz details";
        // From here on the status is 200 but the body is not JSON or not of the expected shape,
        // and both are reported like a failed connection.
        QTest::newRow("not JSON") << 200 << "<html>" << "Network error occurred";
        QTest::newRow("no questions") << 200 << R"({"success":true,"data":{"quiz_info":{}}})"
                                      << "Network error occurred";
        QTest::newRow("questions not a list") << 200 << R"({"success":true,"data":{"questions":{}}})"
                                              << "Network error occurred";
        QTest::newRow("data null") << 200 << R"({"success":true,"data":null})" << "Network error occurred";
        QTest::newRow("quiz_info a number") << 200 << R"({"success":true,"data":{"quiz_info":3,"questions":[]}})"
                                            << "Network error occurred";
        // One question with unreadable options fails the whole load; it is not left out while the
        // rest is shown.
        QTest::newRow("options not a list")
            << 200 << R"({"success":true,"data":{"questions":[{"question_text":"Q","options":"a,b"}]}})"
            << "Network error occurred";
        QTest::newRow("a question not an object") << 200 << R"({"success":true,"data":{"questions":[7]}})"
                                                  << "Network error occurred";
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);

        // A review on question 2 with its answer shown; a failed reload takes none of that away.
        auto review = reviewOf(questionsOf(3));
        review->goToQuestion(1);
        review->revealAnswer();
        server->enqueue("GET", "/teacher/quiz/7/details", {status, body.toStdString()});
        QSignalSpy changes(review.get(), &LoadingController::loadStateChanged);
        // The coroutine runs up to its first wait as soon as it is called, so the loading state,
        // with any earlier error cleared, can be checked before the event loop gets a turn.
        auto task = review->loadQuizDetails(7);
        QVERIFY(review->isLoading());
        QVERIFY(review->errorMessage().isEmpty());
        QCOMPARE(review->state(), ViewState::Loading);
        // The task can only be moved, not copied, so it is handed over to waitFor here.
        QCoro::waitFor(std::move(task));
        QVERIFY(!review->isLoading());
        QCOMPARE(review->errorMessage(), error);
        QCOMPARE(review->state(), ViewState::Error);
        // One change when the load starts and one when it ends: the state and the error text
        // arrive together, not as separate signals.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(review->totalQuestions(), 3);
        QCOMPARE(review->currentQuestionIndex(), 1);
        QVERIFY(review->answerRevealed());
    }

    void aDroppedConnectionIsANetworkError()
    {
        demo::ScriptedAnswer dropped{200, details(questionsOf(1)).toStdString()};
        // The answer itself is a good one, so the error can come only from the connection being
        // cut.
        dropped.dropConnection = true;
        server->enqueue("GET", "/teacher/quiz/7/details", dropped);
        auto review = controller();
        QCoro::waitFor(review->loadQuizDetails(7));
        QCOMPARE(review->errorMessage(), QStringLiteral("Network error occurred"));
    }

    void aReloadStartsAtTheFirstQuestion()
    {
        auto review = reviewOf(questionsOf(3));
        review->goToQuestion(2);
        review->revealAnswer();
        // Four questions instead of three, so the total shows that the new list has replaced the
        // old one. Position and reveal are reset only by a load that succeeds, as loadFailures
        // shows.
        server->enqueue("GET", "/teacher/quiz/7/details", {200, details(questionsOf(4)).toStdString()});
        QCoro::waitFor(review->loadQuizDetails(7));
        QCOMPARE(review->totalQuestions(), 4);
        QCOMPARE(review->currentQuestionIndex(), 0);
        QVERIFY(!review->answerRevealed());
        QCOMPARE(review->state(), ViewState::Content);
    }

    void aQuizWithoutQuestions()
    {
        auto review = reviewOf(json::array());
        QVERIFY(review->errorMessage().isEmpty());
        // No questions is a state of its own and not an error, and the current question is then a
        // null pointer and an invalid value, so callers have to check before using either.
        QCOMPARE(review->state(), ViewState::Empty);
        QVERIFY(review->currentQuestion() == nullptr);
        QVERIFY(!review->currentQuestionValue().isValid());
        QCOMPARE(review->totalQuestions(), 0);
        QVERIFY(!review->hasNextQuestion());
        // Nothing to move to or reveal by key.
        QVERIFY(review->handleKey(Qt::Key_Space));
        QVERIFY(review->handleKey(Qt::Key_R));
        QVERIFY(!review->answerRevealed());
    }

    // The demo school's quiz 2105 carries every shape the review reads.
    void theDemoServersShowcaseQuiz()
    {
        // The seed makes the run repeatable. The checks below count options and marks without
        // looking at their order, so they do not depend on which shuffle it gives.
        SeededRandom random(3);
        auto review = controller(&random);
        // Nothing is queued for this request, so the answer comes from the demo server's own data.
        QCoro::waitFor(review->loadQuizDetails(2105));
        QVERIFY(review->errorMessage().isEmpty());
        const demo::RecordedRequest request = server->requests().back();
        QCOMPARE(QString::fromStdString(request.path), QStringLiteral("/teacher/quiz/2105/details"));
        QVERIFY(request.headers.find("Authorization")->second.starts_with("Bearer "));

        int trueFalse = 0, three = 0, severalCorrect = 0, withoutStudents = 0, nobodyAssigned = 0, punjabi = 0,
            hindi = 0;
        for (int i = 0; i < review->totalQuestions(); ++i) {
            review->goToQuestion(i);
            // A reference into the controller's loaded questions, good until the next load
            // replaces them.
            const json &question = *review->currentQuestion();
            const int shown = review->optionModel()->rowCount();
            // Two rows are expected because filler options with the text "tf" are dropped from a
            // true/false question before it is shown.
            trueFalse += question.value("question_type", "") == "true_false" && shown == 2 ? 1 : 0;
            three += shown == 3 ? 1 : 0;
            const QString text = review->questionText();
            // A single letter typical of the script stands for the language: a question counts
            // once if its text contains it.
            punjabi += text.contains(QChar(0x0A2E)) ? 1 : 0; // ਮ
            hindi += text.contains(QChar(0x0915)) ? 1 : 0;   // क
            // The marks and the count of correct students exist only after the reveal, so this has
            // to come before both are read.
            review->revealAnswer();
            int marked = 0;
            for (int row = 0; row < shown; ++row) {
                marked += review->optionModel()->data(review->optionModel()->index(row), ReviewOptionModel::MarkedRole)
                              .toBool();
            }
            severalCorrect += marked > 1 ? 1 : 0;
            // Without a list there is no order or count to compare, so the rest of the pass is
            // skipped.
            if (!review->hasStudentList()) {
                ++withoutStudents;
                continue;
            }
            nobodyAssigned += review->orderedStudents().isEmpty() ? 1 : 0;
            // Ids come as texts here; the students marked correct are the ones the figures count.
            QCOMPARE(review->correctCountText(), QStringLiteral("Correct: ") + review->correctText());
        }
        QVERIFY(trueFalse >= 1);
        // Apart from true/false, which may occur more than once, each shape has to occur exactly
        // once, so a change to the demo quiz has to be matched here.
        QCOMPARE(three, 1);
        QCOMPARE(severalCorrect, 1);
        QCOMPARE(withoutStudents, 1);
        QCOMPARE(nobodyAssigned, 1);
        QCOMPARE(punjabi, 1);
        QCOMPARE(hindi, 1);
    }
};

// Runs without a GUI but with an application object, whose event loop the waits for the network
// need. The class has Q_OBJECT inside a source file, so its generated code is included after it.
QTEST_GUILESS_MAIN(TestQuizReview)
#include "test_quiz_review.moc"
