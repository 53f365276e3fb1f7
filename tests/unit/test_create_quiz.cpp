/*
 * Drives TeacherCreateQuizController through the making of a quiz: loading the classes, choosing
 * class, section, subject, language and topics, then sizing, scheduling and sending. The choices
 * build on each other: selecting a section starts the request for the question bank, whose topics
 * then supply the subjects and tiles. Many tests take a controller from prepared(), which has gone
 * through those steps with answers queued on the demo server. A fixed clock makes the default
 * schedule predictable. Server, client and clock are shared by the tests, while each test makes
 * its own controller.
 */
#include "services/api_client.h"
#include "app/app_config.h"
#include "services/auth_storage.h"
#include "utils/clock.h"
#include "controllers/create_quiz_controller.h"
#include "services/credential_store.h"
#include "test_support.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

namespace {

// With 15 seconds in it, the tests can tell the date text, which drops them, from the request
// body, which keeps them.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 30, 15));

// The class is passed as json because the tests need it both as a number, such as 10, and as text,
// such as "10".
json classEntry(int id, json cls, const char *section)
{
    return {{"id", id}, {"class", std::move(cls)}, {"section", section}};
}

std::string envelope(const char *key, const json &list)
{
    // The double braces round key and list make data an object with that one key; with a single
    // pair, nlohmann::json would build the array [key, list].
    return json{{"success", true}, {"data", {{key, list}}}, {"message", "ok"}}.dump();
}

// One question-bank entry: english, punjabi and hindi counts (a negative count is left out).
json bankEntry(int id, const char *subject, const char *topic, int en, int pa, int hi,
               const char *topicPa = "")
{
    // The class number is fixed at 10. Leaving out a count and giving 0 are different inputs, and
    // both must keep the topic out of that language; hence the negative marker.
    json e = {
        {"id", id}, {"class_number", "10"}, {"subject", subject}, {"topic", topic}, {"topic_alt_1", topicPa}};
    if (en >= 0)
        e["total_english_questions"] = en;
    if (pa >= 0)
        e["total_punjabi_questions"] = pa;
    if (hi >= 0)
        e["total_hindi_questions"] = hi;
    return e;
}

// Keeps the order of the list, so a comparison checks the order of the topics as well as the
// choice.
QList<qint64> idsOf(const QList<Topic> &topics)
{
    QList<qint64> ids;
    for (const Topic &t : topics)
        ids.append(t.id);
    return ids;
}

} // namespace

class TestCreateQuiz : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    FixedClock clock{kNow};

    // Class 10 with sections B and A; a bank with Mathematics topics of 4, 5, 6, 20 and 25 English
    // questions (and 9 in English only), one without Hindi questions, and the language subject ਪੰਜਾਬੀ.
    json bank()
    {
        // Totals used further on come from here. In English, topics 1 and 2 give 4 + 5 = 9, one
        // short of the smallest quiz, topics 1 and 3 give 10, and topics 4 and 5 give 45. Changing
        // a count means working out the expected sizes again.
        return json::array({bankEntry(1, "Mathematics", "Real Numbers", 4, 3, 2),
                            bankEntry(2, "Mathematics", "Polynomials", 5, 0, 1),
                            bankEntry(3, "Mathematics", "Circles", 6, 6, 0, "ਚੱਕਰ"),
                            bankEntry(4, "Mathematics", "Statistics", 20, 20, 20),
                            bankEntry(5, "Mathematics", "Probability", 25, -1, 25),
                            bankEntry(6, "ਪੰਜਾਬੀ", "Grammar", 2, 9, -1),
                            bankEntry(7, "Science", "Light", 12, 12, 12),
                            bankEntry(8, "Mathematics", "Triangles", 9, -1, -1)});
    }

    // A controller with class 10, section A and the subject chosen.
    std::unique_ptr<TeacherCreateQuizController>
    prepared(const QString &subject = QStringLiteral("Mathematics"))
    {
        // Each answer is queued before the call that asks for it. The class list is waited for
        // directly; choosing a section starts the bank request by itself, which is followed
        // through isLoadingTopics(). Section 0 is A, id 30, though B comes first in the answer,
        // because sections are sorted.
        auto c = std::make_unique<TeacherCreateQuizController>(api.get(), &clock);
        server->enqueue(
            "GET", "/teacher/school-classes",
            {200, envelope("classes", json::array({classEntry(31, "10", "B"), classEntry(30, 10, "A"),
                                                   classEntry(40, "9", "A")}))});
        QCoro::waitFor(c->loadSchoolClasses());
        c->onClassSelected(QStringLiteral("10"));
        server->enqueue("GET", "/teacher/question-bank-tree-by-class", {200, envelope("topics", bank())});
        c->selectSection(0);
        // qFail() records the failure without leaving the function, so the caller still gets a
        // controller and not a null pointer.
        if (!QTest::qWaitFor([&] { return !c->isLoadingTopics(); })) {
            QTest::qFail("the topics never came", __FILE__, __LINE__);
        }
        c->onSubjectSelected(subject, 0);
        return c;
    }

    // The order of the ids is kept: requestBody() ticks 5 before 4 and expects topic_ids in that
    // order.
    void tick(TeacherCreateQuizController &c, const QList<qint64> &ids)
    {
        for (const qint64 id : ids)
            c.setTopicTicked(id, true);
    }

private Q_SLOTS:
    void initTestCase() { startClientAgainstDemoServer(server, api); }

    void init()
    {
        server->reset();
        signInDemoTeacher(*server);
    }

    void schoolClassesOrderAndSections()
    {
        TeacherCreateQuizController c(api.get(), &clock);
        server->enqueue(
            "GET", "/teacher/school-classes",
            {200, envelope("classes", json::array({classEntry(1, "10", "B"), classEntry(2, 6, "A"),
                                                   classEntry(3, "ntse", "A"), classEntry(4, "9", "A"),
                                                   classEntry(5, "10", "A")}))});
        QSignalSpy classes(c.topicsController(), &TopicsController::availableClassesChanged);
        QCoro::waitFor(c.loadSchoolClasses());
        // Numeric order, not text order, which would put 10 before 6; a class that is not a number
        // comes last. The two entries for class 10 give one name, while schoolClasses() still
        // holds five entries.
        QCOMPARE(c.topicsController()->availableClasses(), (QStringList{"6", "9", "10", "ntse"}));
        QCOMPARE(classes.count(), 1);
        QCOMPARE(c.schoolClasses().size(), 5);

        c.onClassSelected(QStringLiteral("10"));
        QCOMPARE(c.availableSections().size(), 2);
        // Sorted by section: A has id 5 and comes before B with id 1, so neither the id nor the
        // answer's order decides.
        QVERIFY(c.availableSections().at(0).id == json(5));
        QVERIFY(c.availableSections().at(1).id == json(1));
        // A number from the server matches the class as text.
        c.onClassSelected(QStringLiteral("6"));
        QCOMPARE(c.availableSections().size(), 1);
        c.onClassSelected(QStringLiteral("7"));
        QVERIFY(c.availableSections().isEmpty());
    }

    // An error status gives words of its own for each of the two requests. A 200 whose shape is
    // wrong counts as a network error even when it is valid JSON, as with a missing success, an
    // object in place of the list, or a topic whose id is text.
    void loadFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        const QString classes = QStringLiteral("/teacher/school-classes");
        const QString bank = QStringLiteral("/teacher/question-bank-tree-by-class");
        QTest::newRow("classes 500") << classes << 500 << "{}"
                                     << "Failed to load school classes";
        QTest::newRow("classes success false") << classes << 200 << R"({"success":false,"message":"No"})"
                                               << "";
        QTest::newRow("classes not JSON") << classes << 200 << "oops"
                                          << "Network error occurred";
        QTest::newRow("classes no success") << classes << 200 << R"({"data":{"classes":[]}})"
                                            << "Network error occurred";
        QTest::newRow("classes not a list") << classes << 200 << R"({"success":true,"data":{"classes":{}}})"
                                            << "Network error occurred";
        QTest::newRow("bank 404") << bank << 404 << "{}"
                                  << "Failed to load question bank";
        QTest::newRow("bank success false") << bank << 200 << R"({"success":false})"
                                            << "";
        QTest::newRow("bank bad topic") << bank << 200 << R"({"success":true,"data":{"topics":[{"id":"x"}]}})"
                                        << "Network error occurred";
    }

    // No failure empties what was loaded before.
    void loadFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);
        // Loaded once with good answers, so there is something to lose. The queued failure then
        // answers one reload, chosen by the end of the path. Whatever the kind of failure, both
        // loading flags must be off again and the two lists unchanged.
        auto c = prepared();
        const auto classesBefore = c->schoolClasses();
        const auto bankBefore = idsOf(c->bankTopics());
        server->enqueue("GET", path.toStdString(), {status, body.toStdString()});
        if (path.endsWith("school-classes"))
            QCoro::waitFor(c->loadSchoolClasses());
        else
            QCoro::waitFor(c->loadQuestionBankByClass(QStringLiteral("10")));
        QCOMPARE(c->errorMessage(), error);
        QVERIFY(!c->isLoading());
        QVERIFY(!c->isLoadingTopics());
        QVERIFY(c->schoolClasses() == classesBefore);
        QCOMPARE(idsOf(c->bankTopics()), bankBefore);
    }

    void questionBankClassNameFullyEncoded()
    {
        TeacherCreateQuizController c(api.get(), &clock);
        server->enqueue("GET", "/teacher/question-bank-tree-by-class",
                        {200, envelope("topics", json::array())});
        QCoro::waitFor(c.loadQuestionBankByClass(QStringLiteral("10+A&B c")));
        const auto requests = server->requests();
        // Left as it is, & would end the value and + would be read as a space by many servers, so
        // + goes out as %2B and & as %26. The space becomes %20.
        QCOMPARE(requests.back().query, std::string("class=10%2BA%26B%20c"));
    }

    void bankNarrowsPickersAndOffersTopics()
    {
        auto c = prepared();
        // The class picker still offers every class of the school.
        QCOMPARE(c->topicsController()->availableClasses(), (QStringList{"9", "10"}));
        // First of each subject, in bank order, unsorted.
        QCOMPARE(idsOf(c->topicsController()->availableSubjects()), (QList<qint64>{1, 6, 7}));
        QCOMPARE(c->selectedLanguage(), QStringLiteral("English"));
        QCOMPARE(idsOf(c->topicsController()->availableTopics()), (QList<qint64>{1, 2, 3, 4, 5, 8}));
        c->onLanguageSelected(QStringLiteral("Hindi"));
        // Topic 3 has 0 Hindi questions and topic 8 no Hindi count at all; both drop out.
        QCOMPARE(idsOf(c->topicsController()->availableTopics()), (QList<qint64>{1, 2, 4, 5}));
        c->onLanguageSelected(QStringLiteral("Punjabi"));
        // A missing count counts as 0.
        QCOMPARE(idsOf(c->topicsController()->availableTopics()), (QList<qint64>{1, 3, 4}));
        const auto tiles = c->topicTiles();
        // The tiles follow the filtered list 1, 3, 4, so index 1 is topic 3, the one with a
        // Punjabi name. The count shown is the one for the chosen language, 3 for topic 1, not the
        // sum over its languages.
        QCOMPARE(tiles.at(1).toMap()["name"].toString(), QStringLiteral("ਚੱਕਰ"));
        QCOMPARE(tiles.at(0).toMap()["name"].toString(), QStringLiteral("Real Numbers"));
        QCOMPARE(tiles.at(0).toMap()["countText"].toString(), QStringLiteral("3 questions available"));
    }

    void languageSubjectMixesLanguages()
    {
        auto c = prepared(QStringLiteral("ਪੰਜਾਬੀ"));
        QVERIFY(c->isLanguageSubject());
        QCOMPARE(c->selectedLanguage(), QStringLiteral("all"));
        tick(*c, {6});
        // The languages are added up for such a subject: 2 English + 9 Punjabi, with the missing
        // Hindi count as 0.
        QCOMPARE(c->totalAvailableQuestions(), 11);
        QCOMPARE(c->topicTiles().at(0).toMap()["name"].toString(), QStringLiteral("Grammar"));
        c->onSubjectSelected(QStringLiteral("हिंदी"));
        QVERIFY(!c->isLanguageSubject()); // the button's spelling is not a subject name
    }

    void sizing_data()
    {
        // The buffer is set before the size, so that moving the size has to bring it back into
        // range. The column expectedBuffer is compared only in rows that move the size.
        QTest::addColumn<QList<qint64>>("topics");
        QTest::addColumn<double>("buffer"); // set before the size, unchecked
        QTest::addColumn<double>("size");   // chosen on the slider; 0 = not moved
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("expectedSize");
        QTest::addColumn<double>("expectedBuffer");
        QTest::addColumn<double>("sizeTo");
        QTest::addColumn<double>("sizeStep");
        QTest::addColumn<bool>("canCreate");
        // 4 + 5 = 9 is below the smallest size of 10: the size stays at 10, the slider keeps a
        // range up to 15, and no quiz can be made.
        QTest::newRow("T=9") << QList<qint64>{1, 2} << 5.0 << 0.0 << 9 << 10.0 << 0.0 << 15.0 << 5.0 << false;
        QTest::newRow("T=10") << QList<qint64>{1, 3} << 5.0 << 0.0 << 10 << 10.0 << 0.0 << 10.0 << 0.0
                              << true;
        // Here the slider has one step that reaches exactly to the pool, 13 - 10 = 3, so 13 is not
        // snapped to a multiple of 5.
        QTest::newRow("T=13 picks 13")
            << QList<qint64>{1, 8} << 5.0 << 13.0 << 13 << 13.0 << 0.0 << 13.0 << 3.0 << true;
        // With 15 questions the step is 5, so 13 goes to 15, the nearer of 10 and 15. That uses
        // the whole pool, and the buffer falls from 5 to 0.
        QTest::newRow("T=15 picks 13")
            << QList<qint64>{1, 2, 3} << 5.0 << 13.0 << 15 << 15.0 << 0.0 << 15.0 << 5.0 << true;
        // 5 + 6 + 25 = 36 questions, of which 30 are in the quiz: the buffer of 10 is cut to the 6
        // that remain.
        QTest::newRow("T=35 at 30") << QList<qint64>{2, 3, 5} << 10.0 << 30.0 << 36 << 30.0 << 6.0 << 30.0
                                    << 5.0 << true;
        // 40 is cut to the greatest size, 30, although 45 questions are there; the 15 left over
        // leave the buffer of 10 alone.
        QTest::newRow("T=45 at 40") << QList<qint64>{4, 5} << 10.0 << 40.0 << 45 << 30.0 << 10.0 << 30.0
                                    << 5.0 << true;
        // Steps are counted from 10 and halves go up: (17.5 - 10) / 5 = 1.5 gives 2 steps, so 20.
        // In the rows below, 12.4 is 0.48 steps and gives 10, and 22.5 is 2.5 steps and gives 25.
        QTest::newRow("17.5 snaps to 20")
            << QList<qint64>{4, 5} << 0.0 << 17.5 << 45 << 20.0 << 0.0 << 30.0 << 5.0 << true;
        QTest::newRow("12.4 snaps to 10")
            << QList<qint64>{4, 5} << 0.0 << 12.4 << 45 << 10.0 << 0.0 << 30.0 << 5.0 << true;
        QTest::newRow("22.5 snaps to 25")
            << QList<qint64>{4, 5} << 0.0 << 22.5 << 45 << 25.0 << 0.0 << 30.0 << 5.0 << true;
    }

    void sizing()
    {
        QFETCH(QList<qint64>, topics);
        QFETCH(double, buffer);
        QFETCH(double, size);
        QFETCH(int, total);
        QFETCH(double, expectedSize);
        QFETCH(double, expectedBuffer);
        QFETCH(double, sizeTo);
        QFETCH(double, sizeStep);
        QFETCH(bool, canCreate);
        auto c = prepared();
        for (const qint64 id : topics)
            c->setTopicTicked(id, true);
        c->updateBufferQuestions(buffer);
        if (size > 0)
            c->updateNumberOfQuestions(size);
        QCOMPARE(c->totalAvailableQuestions(), total);
        QCOMPARE(c->numberOfQuestions(), expectedSize);
        if (size > 0)
            QCOMPARE(c->bufferQuestions(), expectedBuffer);
        QCOMPARE(c->sizeSliderTo(), sizeTo);
        QCOMPARE(c->sizeSliderStepSize(), sizeStep);
        // The column canCreate is not the full answer: a row that does not move the size may still
        // hold a buffer the pool cannot cover, so the fit of size and buffer is worked out here
        // from the controller's own values.
        QCOMPARE(c->canCreateQuiz(), canCreate && c->numberOfQuestions() + c->bufferQuestions() <= total);
    }

    void sizingTexts()
    {
        auto c = prepared();
        tick(*c, {1, 2});
        QCOMPARE(c->sizeError(),
                 QStringLiteral("Please select more topics. Currently available: 9 questions"));
        QCOMPARE(c->bufferError(), QStringLiteral("Select more topics to enable buffer questions"));
        QVERIFY(!c->sizeSliderEnabled());
        QVERIFY(!c->bufferSliderEnabled());
        QVERIFY(!c->canCreateQuiz());

        // T = 10 with the initial 10 and 5: the buffer falls to 0 and the quiz can be made.
        c->setTopicTicked(2, false);
        c->setTopicTicked(3, true);
        QCOMPARE(c->bufferQuestions(), 0.0);
        QVERIFY(c->canCreateQuiz());
        QCOMPARE(c->bufferInfo(), QStringLiteral("No buffer questions available for selected topics"));

        // Two topics, size 20 and buffer 5.
        c->onLanguageSelected(QStringLiteral("English"));
        // Choosing the language again has cleared the ticks, so only topics 4 and 5 count from
        // here, 20 + 25 = 45.
        tick(*c, {4, 5});
        c->updateNumberOfQuestions(20);
        c->updateBufferQuestions(5);
        // The pool is size plus buffer, 20 + 5 = 25, and spread over two topics it makes 12.5 for
        // each; an attempt still shows only the 20.
        QCOMPARE(c->totalPoolText(), QStringLiteral("25"));
        QCOMPARE(c->perAttemptText(), QStringLiteral("20"));
        QCOMPARE(c->perTopicText(), QStringLiteral("12.5"));
        QCOMPARE(c->availableText(), QStringLiteral("45"));
        QCOMPARE(c->bufferSliderTo(), 10.0);
        QCOMPARE(c->numberOfQuestionsLabel(), QStringLiteral("Number of Questions: 20"));

        // Unticking everything: T = 0, 10 and 0.
        c->setTopicTicked(4, false);
        c->setTopicTicked(5, false);
        QCOMPARE(c->totalAvailableQuestions(), 0);
        QCOMPARE(c->numberOfQuestions(), 10.0);
        QCOMPARE(c->bufferQuestions(), 0.0);
        // With no topic ticked there is no topic count to divide by, and the text has to be 0.0.
        QCOMPARE(c->perTopicText(), QStringLiteral("0.0"));
    }

    void schedule()
    {
        TeacherCreateQuizController c(api.get(), &clock);
        QCOMPARE(*c.startsAt(), kNow);
        // Unless changed, a quiz opens at the clock's time and closes at the last second of the
        // same day.
        QCOMPARE(*c.endsAt(), QDateTime(kNow.date(), QTime(23, 59, 59)));
        QCOMPARE(c.startsAtText(), QStringLiteral("14/03/2025 10:30"));

        const QDateTime start(QDate(2025, 3, 15), QTime(9, 0));
        c.updateStartsAt(start);
        QVERIFY(!c.endsAt()); // the old end lay before the new start
        QCOMPARE(c.endsAtText(), QStringLiteral("Not set"));
        c.updateEndsAt(start.addSecs(3600));
        c.updateEndsAt(start.addSecs(-60));
        QCOMPARE(c.scheduleError(), QStringLiteral("End time cannot be before start time"));
        QVERIFY(c.errorMessage().isEmpty()); // not a load error
        QCOMPARE(*c.endsAt(), start.addSecs(3600));
        c.updateEndsAt(start); // equal is fine
        QVERIFY(c.scheduleError().isEmpty());
        QCOMPARE(*c.endsAt(), start);
        c.updateStartsAt(QVariant());
        c.updateEndsAt(start.addSecs(-7200)); // no start: any end
        QCOMPARE(*c.endsAt(), start.addSecs(-7200));

        const QVariantMap picker = c.pickerSetup(true);
        // The start has been cleared, so these are the end's: 09:00 less two hours is 07:00 on the
        // 15th. The days are numbers of the form yyyymmdd, reaching from the day before the
        // clock's date to a year after it.
        QCOMPARE(picker["day"].toInt(), 15);
        QCOMPARE(picker["hour"].toInt(), 7);
        QCOMPARE(picker["firstDay"].toInt(), 20250313);
        QCOMPARE(picker["lastDay"].toInt(), 20260314);
    }

    void requestBody_data()
    {
        QTest::addColumn<bool>("clearStart");
        QTest::addColumn<bool>("clearEnd");
        QTest::addColumn<QStringList>("keys");
        const QStringList base = {"school_class_id", "topic_ids", "language",   "no_of_questions",
                                  "buffer",          "quiz_size", "show_result"};
        // The lists are compared in order, so a body with the same keys in another order fails. A
        // date that is not set must be left out, not sent as null.
        QTest::newRow("both dates") << false << false << (base + QStringList{"starts_at", "ends_at"});
        QTest::newRow("no start") << true << false << (base + QStringList{"ends_at"});
        QTest::newRow("no dates") << true << true << base;
    }

    void requestBody()
    {
        QFETCH(bool, clearStart);
        QFETCH(bool, clearEnd);
        QFETCH(QStringList, keys);
        auto c = prepared();
        tick(*c, {5, 4});
        c->updateNumberOfQuestions(20);
        c->updateBufferQuestions(5);
        if (clearEnd)
            c->updateEndsAt(QVariant());
        if (clearStart)
            c->updateStartsAt(QVariant());
        const json body = c->createQuizBody();
        QStringList actual;
        for (const auto &[key, value] : body.items())
            actual.append(QString::fromStdString(key));
        QCOMPARE(actual, keys);
        // 30 is the id of the entry for class 10, section A: the request names the section chosen,
        // not the class number.
        QVERIFY(body["school_class_id"] == json(30));
        QVERIFY(body["topic_ids"] == json::array({5, 4}));
        QVERIFY(body["language"] == json("English"));
        QVERIFY(body["no_of_questions"] == json(20));
        QVERIFY(body["buffer"] == json(5));
        // The size goes out twice, as no_of_questions and as quiz_size, and neither includes the 5
        // buffer questions.
        QVERIFY(body["quiz_size"] == json(20));
        QVERIFY(body["show_result"] == json(false));
        if (!clearStart)
            QVERIFY(body["starts_at"] == json("2025-03-14 10:30:15"));
        if (!clearEnd)
            QVERIFY(body["ends_at"] == json("2025-03-14 23:59:59"));
    }

    // A 200 is a failure even with success true; submitCreatesThenResets() answers 201. An absent
    // or null error gives the fixed words, but an error that is not text counts as an unreadable
    // answer, like a body that is not JSON.
    void createFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("200 is not created") << 200 << R"({"success":true})"
                                            << "Failed to create quiz";
        QTest::newRow("error text") << 422 << R"({"error":"The topic ids field is required."})"
                                    << "The topic ids field is required.";
        QTest::newRow("no error") << 500 << R"({"message":"boom"})"
                                  << "Failed to create quiz";
        QTest::newRow("null error") << 400 << R"({"error":null})"
                                    << "Failed to create quiz";
        QTest::newRow("error not text") << 400 << R"({"error":{"a":1}})"
                                        << "Network error occurred";
        QTest::newRow("not JSON") << 502 << "<html>Bad gateway</html>"
                                  << "Network error occurred";
    }

    void createFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);
        auto c = prepared();
        tick(*c, {4});
        server->enqueue("POST", "/teacher/create-quiz", {status, body.toStdString()});
        QVERIFY(!QCoro::waitFor(c->createQuiz()));
        QCOMPARE(c->errorMessage(), error);
        QVERIFY(!c->isCreating());
        QCOMPARE(c->selectedTopicCount(), 1); // the form stays for another try
    }

    // "Create Quiz" on an incomplete form sends nothing: it names the first field to mend and says
    // why, until the form changes.
    void refusedSubmit_data()
    {
        // Each step includes the ones before it, so a row stops just short of the choice it is
        // about, and the field named is the first one to mend.
        QTest::addColumn<int>("steps"); // 0 none, 1 class, 2 section, 3 subject, 4 two small topics
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("error");
        QTest::newRow("no class") << 0 << "class" << "Quiz not created. Please select a class.";
        QTest::newRow("no section") << 1 << "section" << "Quiz not created. Please select a section.";
        QTest::newRow("no subject") << 2 << "subject" << "Quiz not created. Please select a subject.";
        QTest::newRow("no topic") << 3 << "topics" << "Quiz not created. Please select at least one topic.";
        QTest::newRow("too few questions")
            << 4 << "topics" << "Quiz not created. Please select more topics. Currently available: 9 questions";
    }

    void refusedSubmit()
    {
        QFETCH(int, steps);
        QFETCH(QString, field);
        QFETCH(QString, error);
        auto c = std::make_unique<TeacherCreateQuizController>(api.get(), &clock);
        server->enqueue("GET", "/teacher/school-classes",
                        {200, envelope("classes", json::array({classEntry(30, "10", "A")}))});
        QCoro::waitFor(c->loadSchoolClasses());
        if (steps >= 1)
            c->onClassSelected(QStringLiteral("10"));
        if (steps >= 2) {
            server->enqueue("GET", "/teacher/question-bank-tree-by-class", {200, envelope("topics", bank())});
            c->selectSection(0);
            QTRY_VERIFY(!c->isLoadingTopics());
        }
        if (steps >= 3)
            c->onSubjectSelected(QStringLiteral("Mathematics"));
        if (steps >= 4)
            tick(*c, {1, 2});
        // Counted after the set-up, which sends requests of its own; the same count after submit()
        // shows that the refusal is made without asking the server.
        const qsizetype requestsBefore = server->requests().size();
        QSignalSpy refused(c.get(), &TeacherCreateQuizController::invalidSubmit);

        c->submit();
        QCOMPARE(c->firstInvalidField(), field);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(), field);
        QCOMPARE(c->submitError(), error);
        QVERIFY(!c->isCreating());
        QCOMPARE(server->requests().size(), requestsBefore);

        // The next choice answers it: the words go.
        c->onClassSelected(QStringLiteral("10"));
        QVERIFY(c->submitError().isEmpty());
    }

    // A created quiz resets the form and says so, for the screen to start again from the class.
    void submitCreatesThenResets()
    {
        auto c = prepared();
        tick(*c, {4});
        QVERIFY(c->firstInvalidField().isEmpty());
        server->enqueue("POST", "/teacher/create-quiz", {201, R"({"quiz_id": 7})"});
        QSignalSpy created(c.get(), &TeacherCreateQuizController::quizCreated);
        // The answer comes after submit() has returned, so the signal is awaited. The spy is made
        // before the call so as not to miss it.
        c->submit();
        QTRY_COMPARE(created.count(), 1);
        QVERIFY(c->selectedClass().isEmpty());
        QVERIFY(c->submitError().isEmpty());
    }

    void createAgainstServerThenReset()
    {
        // No answers are queued in this test, so the demo server uses its own data and gets dates
        // from the real time. The shared clock is not set back by init(): tests that compare with
        // kNow, such as schedule(), must run before this one, as they do in the order of
        // declaration.
        clock.set(QDateTime::currentDateTime());
        auto c = std::make_unique<TeacherCreateQuizController>(api.get(), &clock);
        QCoro::waitFor(c->loadSchoolClasses());
        QVERIFY2(c->errorMessage().isEmpty(), qPrintable(c->errorMessage()));
        c->onClassSelected(QStringLiteral("10"));
        c->selectSection(0);
        QTRY_VERIFY(!c->isLoadingTopics());
        QVERIFY(!c->topicsController()->availableSubjects().isEmpty());
        c->onSubjectSelected(c->topicsController()->availableSubjects().first().subject);
        const auto offered = c->topicsController()->availableTopics();
        for (const Topic &t : offered) {
            // Stops at the first total of 20 or more, enough for the 10 questions and 5 buffer
            // questions of a new form, without relying on the counts of particular topics on the
            // server.
            if (c->totalAvailableQuestions() >= 20)
                break;
            c->onTopicSelected(t, true);
        }
        QVERIFY(c->canCreateQuiz());
        QVERIFY2(QCoro::waitFor(c->createQuiz()), qPrintable(c->errorMessage()));
        const json sent = json::parse(server->requests().back().body);
        QVERIFY(sent["school_class_id"] == c->selectedSection()->id);

        c->resetForm();
        QVERIFY(c->selectedClass().isEmpty());
        QVERIFY(!c->hasSelectedSection());
        QCOMPARE(c->selectedTopicCount(), 0);
        QCOMPARE(c->numberOfQuestions(), 10.0);
        // A reset returns to the 10 and 5 of a new form, whereas unticking the last topic leaves a
        // buffer of 0, as sizingTexts() shows.
        QCOMPARE(c->bufferQuestions(), 5.0);
        QVERIFY(c->topicsController()->availableTopics().isEmpty());
        // Every class of the school stays on offer for the next quiz.
        QCOMPARE(c->topicsController()->availableClasses().size(), 10);
        QVERIFY(c->topicsController()->availableClasses().contains("12"));
        QVERIFY(!c->schoolClasses().isEmpty());
    }

    // Leaving one class for another while its bank loads must not offer the first class's topics.
    void staleBankAnswerIsDropped()
    {
        auto c = prepared();
        // Counts what has reached the server, not what the client has begun to send, since the
        // order of arrival decides which request gets which queued answer.
        const auto bankRequests = [this] {
            const auto all = server->requests();
            return std::count_if(all.cbegin(), all.cend(), [](const demo::RecordedRequest &r) {
                return r.path == "/teacher/question-bank-tree-by-class";
            });
        };
        server->enqueue("GET", "/teacher/question-bank-tree-by-class",
                        {200, envelope("topics", json::array({bankEntry(99, "Old", "Old", 30, 0, 0)})),
                         "application/json", std::chrono::milliseconds(300)});
        const auto before = bankRequests();
        c->onClassSelected(QStringLiteral("10"));
        c->selectSection(0);
        // The slow answer must go to the first request, whatever order two sockets would reach the server in.
        QTRY_COMPARE(bankRequests(), before + 1);
        server->enqueue("GET", "/teacher/question-bank-tree-by-class",
                        {200, envelope("topics", json::array({bankEntry(50, "New", "New", 30, 0, 0)}))});
        c->onClassSelected(QStringLiteral("9"));
        c->selectSection(0);
        QTRY_COMPARE(idsOf(c->bankTopics()), QList<qint64>{50});
        // 500 ms outlasts the 300 ms of the slow answer, so topic 99 has had its chance to
        // overwrite topic 50 before the second look.
        QTest::qWait(500);
        QCOMPARE(idsOf(c->bankTopics()), QList<qint64>{50});
        QVERIFY(!c->isLoadingTopics());
    }

    void controllerDiesWhileLoading()
    {
        auto c = std::make_unique<TeacherCreateQuizController>(api.get(), &clock);
        server->enqueue("GET", "/teacher/school-classes",
                        {200, "{}", "application/json", std::chrono::milliseconds(200)});
        // The coroutine is waiting for the 200 ms answer when its controller is destroyed. The
        // task must still finish, without touching the members that are gone. There is nothing to
        // compare, so a crash or a hang is what would show a failure.
        auto task = c->loadSchoolClasses();
        c.reset();
        QCoro::waitFor(std::move(task));
    }
};

// Runs the class with a QCoreApplication, with no display needed. The .moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestCreateQuiz)
#include "test_create_quiz.moc"
