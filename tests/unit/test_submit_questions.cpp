// The question contribution screen's rules: strikes, languages, the choices, the submit button, the
// submission, the checks of a question, and the draft that keeps an unsent batch and the question
// being typed on disk. Against the demo server over real HTTP, with a fixed clock and a private
// draft folder.
#include "controllers/question_checks.h"
#include "controllers/question_entry_form.h"
#include "controllers/submit_questions_controller.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "utils/clock.h"
#include "test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every age in the tests is counted back from this noon, given in UTC. The same instant is handed
// to the screen through FixedClock and to the store as the time of a read, so that remaining days
// and file ages come out the same on whatever day the tests run.
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Goes back in whole seconds, so a day is exactly 86,400 of them. ago(170, 1) is
// 2024-12-13T11:00:00Z, written as ISO text in UTC because a teacher's strikes are stored as
// strings.
QString ago(int days, int hours = 0)
{
    return kNow.addSecs(-(qint64(days) * 86400 + qint64(hours) * 3600)).toString(Qt::ISODate);
}

// A complete multiple-choice question whose four options differ, so it passes both the form's
// checks and the demo server's. Tests that need a faulty question start from this and spoil one
// field.
SubmissionQuestion mcq(const QString &text)
{
    return {text, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), false};
}

// The stems are numbered from 1, which keeps the questions of a batch apart and makes two calls
// with the same arguments compare equal. Row r of a batch therefore reads "ਸਵਾਲ r+1", and
// deleteSeveral() relies on that. A count of 0 gives an empty list.
QList<SubmissionQuestion> batchOf(int count, const QString &stem = QStringLiteral("ਸਵਾਲ"))
{
    QList<SubmissionQuestion> batch;
    for (int i = 1; i <= count; ++i) {
        batch << mcq(QStringLiteral("%1 %2").arg(stem).arg(i));
    }
    return batch;
}

// Replaces the teacher record in the shared StorageAuth, which a screen without a session of its
// own reads. The default id 17 is also the one draftPath() and most of the drafts written by hand
// use, so a different id here would make the screen look for another draft.
void storeTeacher(const QStringList &strikes, qint64 id = 17)
{
    Teacher teacher;
    teacher.id = id;
    teacher.fullName = QStringLiteral("Harpreet Kaur Sandhu");
    teacher.rejectionStrikes = strikes;
    StorageAuth::setTeacherObject(teacher);
}

// Keeps a name that is absent (nullopt) apart from one that is present but empty, since
// languagesFor() has to treat both as no translation. The remaining fields are filled but play no
// part in the languages offered.
Topic topicWith(std::optional<QString> alt1, std::optional<QString> alt2)
{
    Topic topic;
    topic.id = 1;
    topic.classNumber = QStringLiteral("10");
    topic.subject = QStringLiteral("Science");
    topic.subjectAlt1 = std::move(alt1);
    topic.subjectAlt2 = std::move(alt2);
    return topic;
}

} // namespace

// One demo server and client serve the whole class, while init() renews the catalogue, the
// uploader and the draft folder for each test. Screens are local to a test and hold plain pointers
// to the catalogue and the uploader, so they must be gone before the next init() replaces those.
// Results are read from the screen, from the draft on disk through a second store, from the
// server's recorded requests and from the shared test notifier.
class TestSubmitQuestions : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<TopicsController> catalogue;
    std::unique_ptr<QuestionsController> uploader;
    std::unique_ptr<QTemporaryDir> drafts;
    FixedClock clock{kNow};

    // Builds a screen on the shared parts without starting it: the strikes can be read straight
    // away, but no draft is looked for until start() is called. Calling it again in one test gives
    // a second visit, which sees the same draft folder and the same uploader.
    std::unique_ptr<SubmitQuestionsController> screen()
    {
        auto made = std::make_unique<SubmitQuestionsController>(catalogue.get(), uploader.get(), clock,
                                                                QuestionDraftStore(drafts->path()));
        made->setNotifier(&testNotifier());
        return made;
    }

    // Asks the store for the name instead of spelling it out, so the tests keep working if the
    // naming of draft files changes.
    QString draftPath(qint64 teacher = 17) const { return QuestionDraftStore(drafts->path()).pathFor(teacher); }

    // The screen opened and its catalogue loaded.
    std::unique_ptr<SubmitQuestionsController> opened()
    {
        auto s = screen();
        s->start();
        // QTRY_VERIFY leaves its function with a plain return when it fails, which would not
        // compile in a function that returns a pointer. The lambda takes that return. A timeout is
        // still recorded as a failure, but the test then carries on with a catalogue that is not
        // loaded.
        [&] { QTRY_VERIFY(!catalogue->isLoading()); }();
        return s;
    }

    // Class 10, Mathematics, Real Numbers, in the given language, entering questions.
    static void chooseRealNumbers(SubmitQuestionsController &s, const QString &language)
    {
        // The order matters: a new class clears the subject, a new subject clears the chapter and
        // sets the languages on offer, and a language counts only when it is on offer. The result
        // of proceed() is dropped, so callers that depend on it check enteringQuestions()
        // themselves.
        s.acknowledgeGuidelines();
        s.onClassSelected(QStringLiteral("10"));
        s.onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
        s.onTopicSelected({{QStringLiteral("id"), 10101}});
        s.selectLanguage(language);
        s.proceed();
    }

    // Counts the submissions that arrived at the server, whatever they were answered with, so a
    // refused upload counts as well. The exact totals in the tests hold only because init() resets
    // the server first.
    int uploads() const
    {
        int count = 0;
        for (const demo::RecordedRequest &request : server->requests()) {
            count += request.path == "/teacher/question-submissions";
        }
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Server and client are set up once and reused. What must not carry over from one test to
        // the next is cleared or rebuilt in init().
        startClientAgainstDemoServer(server, api);
    }

    void init()
    {
        // The token is issued after the reset, so each test begins with a session the server
        // knows. refusedQuestionsAreMarked() swaps it for an unknown one halfway and has to issue
        // another before it can submit again.
        server->reset();
        StorageAuth::setTeacherAuthToken(
            QString::fromStdString(server->issueTeacherToken("demo.teacher@orvanta.test")));
        // Of these three strikes the one 200 days old has run out, which leaves two active. That
        // is one below the block, so tests that say nothing about strikes are free to submit.
        storeTeacher({ago(20), ago(95), ago(200)});
        drafts = std::make_unique<QTemporaryDir>();
        catalogue = std::make_unique<TopicsController>(api.get());
        uploader = std::make_unique<QuestionsController>(api.get());
        uploader->setNotifier(&testNotifier());
        // The notifier is shared by the whole class. Without this, the tests that compare the
        // complete list of notifications would also see what earlier ones left behind.
        testNotifier().notifications()->clear();
    }

    // ---- Strikes ----

    void strikes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("canSubmit");

        // The strike ends 180 days after it was given, here on 11 June at 11:00. From noon on 1
        // June that is 9 days and 23 hours, and the part of a day is cut off, not rounded up.
        QTest::newRow("170 days and 1 hour ago: 9 days left")
            << QStringList{ago(170, 1)} << QStringList{"Strike on Dec 13, 2024 • Expires in 9 days"} << true;
        // With 23 hours left the strike shows 0 days and is still active. A count of 0 therefore
        // does not mean expired, and code that filters on the number of days would drop this line
        // too early.
        QTest::newRow("179 days and 1 hour ago: 0 days left")
            << QStringList{ago(179, 1)} << QStringList{"Strike on Dec 04, 2024 • Expires in 0 days"} << true;
        QTest::newRow("one day left") << QStringList{ago(178, 1)}
                                      << QStringList{"Strike on Dec 05, 2024 • Expires in 1 day"} << true;
        // The end is exclusive: at the very second the 180 days are complete the strike no longer
        // counts. This row also gives the text for no strikes, where the count uses the plural
        // form, "0 active strikes".
        QTest::newRow("exactly 180 days ago is over") << QStringList{ago(180)} << QStringList{} << true;
        // Four are stored, but the one 200 days old is left out before counting. The remaining
        // three are exactly enough to block, so the limit goes by active strikes, not by the
        // length of the stored list.
        QTest::newRow("three active, a fourth 200 days old")
            << QStringList{ago(12), ago(200), ago(47), ago(130)}
            << QStringList{"Strike on May 20, 2025 • Expires in 168 days",
                           "Strike on Apr 15, 2025 • Expires in 133 days",
                           "Strike on Jan 22, 2025 • Expires in 50 days"}
            << false;
        QTest::newRow("unreadable entries are dropped")
            << QStringList{QStringLiteral("yesterday"), ago(20)}
            << QStringList{"Strike on May 12, 2025 • Expires in 160 days"} << true;
        // The date as written: late on 1 January in UTC is 2 January in India (the tests' zone).
        QTest::newRow("no conversion to local time")
            << QStringList{QStringLiteral("2025-01-01T23:30:00.000000Z"), QStringLiteral("2025-01-02T01:00:00+05:30")}
            << QStringList{"Strike on Jan 01, 2025 • Expires in 29 days", "Strike on Jan 02, 2025 • Expires in 29 days"}
            << true;
    }

    // Checks the lines, the permission and the wording together, because all of them must come
    // from the same set of active strikes. The sentence under the list changes at three lines, the
    // same point at which canSubmitQuestions() turns false.
    void strikes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, lines);
        QFETCH(bool, canSubmit);
        storeTeacher(stored);
        auto s = screen();
        QCOMPARE(s->strikeLines(), lines);
        QCOMPARE(s->canSubmitQuestions(), canSubmit);
        QCOMPARE(s->hasActiveStrikes(), !lines.isEmpty());
        const QString count = lines.size() == 1 ? QStringLiteral("You have 1 active strike:")
                                                : QStringLiteral("You have %1 active strikes:").arg(lines.size());
        QCOMPARE(s->strikeCountText(), count);
        QCOMPARE(s->strikeNote(),
                 lines.size() < 3
                     ? QStringLiteral("Strikes expire after 180 days. You will be blocked from submitting with 3+ strikes.")
                     : QStringLiteral("You cannot submit new questions with 3 or more strikes. Strikes expire after 180 days."));
    }

    // The strikes come from the session the screen is given, read when asked, not from the store.
    void strikesAreReadFromTheGivenSession()
    {
        // The session starts without a teacher, which gives no strikes and leaves submitting
        // allowed. The teacher is put in after setSession(), so the second half passes only if the
        // screen asks the session again instead of keeping a copy.
        TestSession session;
        auto s = screen();
        s->setSession(&session);
        QVERIFY(s->strikeLines().isEmpty());
        QVERIFY(s->canSubmitQuestions());

        Teacher teacher;
        teacher.id = 23;
        teacher.rejectionStrikes = {ago(170, 1)};
        session.teacherValue = teacher;
        QCOMPARE(s->strikeLines(), QStringList{"Strike on Dec 13, 2024 • Expires in 9 days"});
        // The store's own teacher, with two active strikes, was never read.
        QCOMPARE(s->session(), &session);
        // A null session puts the screen back on the stored teacher. Two lines come back because
        // one of the three strikes set in init() is past its 180 days.
        s->setSession(nullptr);
        QCOMPARE(s->strikeLines().size(), 2);
    }

    // A missing record counts as no strikes, so the block needs a record that proves it. A date
    // that cannot be read gives 0 days left instead of an error.
    void noTeacherRecordMayStillSubmit()
    {
        StorageAuth::setTeacherObject(std::nullopt);
        auto s = screen();
        QVERIFY(s->canSubmitQuestions());
        QVERIFY(s->strikeLines().isEmpty());
        QCOMPARE(s->daysLeftBeforeStrikeExpires(QStringLiteral("not a date")), 0);
    }

    // ---- Languages ----

    void offeredLanguages_data()
    {
        QTest::addColumn<std::optional<QString>>("alt1");
        QTest::addColumn<std::optional<QString>>("alt2");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("Punjabi name only") << std::optional<QString>(QStringLiteral("ਵਿਗਿਆਨ"))
                                           << std::optional<QString>() << QStringList{"English", "ਪੰਜਾਬੀ"};
        QTest::newRow("both names") << std::optional<QString>(QStringLiteral("ਵਿਗਿਆਨ"))
                                    << std::optional<QString>(QStringLiteral("विज्ञान"))
                                    << QStringList{"English", "ਪੰਜਾਬੀ", "हिंदी"};
        QTest::newRow("Hindi name only") << std::optional<QString>() << std::optional<QString>(QStringLiteral("विज्ञान"))
                                         << QStringList{"English", "हिंदी"};
        // Both optionals hold a value here, only an empty one. A test for has_value() alone would
        // offer Punjabi and Hindi for a subject that has no name in them.
        QTest::newRow("empty names count as none") << std::optional<QString>(QString())
                                                   << std::optional<QString>(QString()) << QStringList{"English"};
        QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>() << QStringList{"English"};
    }

    // English is offered whatever names the subject has and comes first. A first alternative name
    // adds Punjabi and a second adds Hindi, each independent of the other, so the list has from
    // one to three entries in a fixed order.
    void offeredLanguages()
    {
        QFETCH(std::optional<QString>, alt1);
        QFETCH(std::optional<QString>, alt2);
        QFETCH(QStringList, offered);
        QCOMPARE(SubmitQuestionsController::languagesFor(topicWith(alt1, alt2)), offered);
    }

    // The key goes to the server and into the draft, while the screen works with the displayed
    // name. The match is on the exact spelling: the longer spelling of Hindi, which writes the
    // nasal as a letter of its own, is not recognised and falls back to English like an empty
    // name.
    void languageKeys_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::newRow("English") << "English" << "english";
        QTest::newRow("Punjabi") << "ਪੰਜਾਬੀ" << "punjabi";
        QTest::newRow("Hindi") << "हिंदी" << "hindi";
        QTest::newRow("the subject's spelling of Hindi") << "हिन्दी" << "english";
        QTest::newRow("none") << "" << "english";
    }

    void languageKeys()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QCOMPARE(SubmitQuestionsController::languageKey(language), key);
    }

    // ---- Choices ----

    void choosingLeadsToProceed()
    {
        // One screen is taken through the choices in sequence, so each block starts from the state
        // the previous one left. Moving a block changes what the later ones prove.
        auto s = opened();
        QVERIFY(!s->guidelinesAcknowledged());
        s->acknowledgeGuidelines();
        s->onClassSelected(QStringLiteral("10"));
        QVERIFY(!catalogue->availableSubjects().isEmpty());
        QVERIFY(catalogue->availableTopics().isEmpty());

        // A subject in three languages: the teacher must pick one.
        s->onSubjectSelected(QStringLiteral("Mathematics"), QVariant(10101));
        QCOMPARE(s->offeredLanguages(), QStringList({"English", "ਪੰਜਾਬੀ", "हिंदी"}));
        QVERIFY(s->showLanguageSelector());
        QVERIFY(s->selectedLanguage().isEmpty());
        // The chapters are filled in by choosing the subject, with no wait in between, because the
        // catalogue is already loaded. They live in the shared catalogue, not in the screen.
        QCOMPARE(catalogue->availableTopics().size(), 7);
        s->onTopicSelected({{QStringLiteral("id"), 10102}});
        QCOMPARE(s->selectedTopic()->topic, QStringLiteral("Polynomials"));
        QVERIFY(!s->canProceed());
        // A name that is not on offer must not open the way forward, even with class, subject and
        // chapter all chosen.
        s->selectLanguage(QStringLiteral("Klingon"));
        QVERIFY(!s->canProceed());
        s->selectLanguage(QStringLiteral("हिंदी"));
        QVERIFY(s->canProceed());

        // Picking the same class again changes nothing.
        s->onClassSelected(QStringLiteral("10"));
        QCOMPARE(s->selectedSubject(), QStringLiteral("Mathematics"));
        QVERIFY(s->selectedTopic());

        // A subject in one language chooses it at once and shows no selector.
        s->onSubjectSelected(QStringLiteral("English"), QVariant());
        QCOMPARE(s->offeredLanguages(), QStringList({"English"}));
        QCOMPARE(s->selectedLanguage(), QStringLiteral("English"));
        QVERIFY(!s->showLanguageSelector());
        // The chapter chosen before belonged to Mathematics, so the new subject must drop it.
        // Otherwise questions on English could be sent under a chapter on polynomials.
        QVERIFY(!s->selectedTopic());

        // Another class clears the subject, the chapter and the language, and empties the chapters.
        s->onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
        s->onTopicSelected({{QStringLiteral("id"), 10101}});
        s->onClassSelected(QStringLiteral("9"));
        QVERIFY(s->selectedSubject().isEmpty());
        QVERIFY(!s->selectedTopic());
        QVERIFY(s->selectedLanguage().isEmpty());
        QVERIFY(s->offeredLanguages().isEmpty());
        QVERIFY(catalogue->availableTopics().isEmpty());
        QVERIFY(!s->canProceed());
    }

    // "Proceed" with a choice missing stays, and says the first one missing until it is made.
    void proceedNamesTheMissingChoice_data()
    {
        // Each row adds one step to the row before, so the answer moves along the fixed order
        // class, subject, chapter, language. The last row has every choice made, leaves nothing
        // missing, and is the one where proceed() must succeed.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("check");
        QTest::newRow("nothing") << QStringList() << "class" << "Choose a class";
        QTest::newRow("class") << QStringList{"class"} << "subject" << "Choose a subject";
        QTest::newRow("subject") << QStringList{"class", "subject"} << "chapter" << "Choose a chapter";
        QTest::newRow("chapter") << QStringList{"class", "subject", "chapter"} << "language"
                                 << "Choose the language of your questions";
        QTest::newRow("language") << QStringList{"class", "subject", "chapter", "language"} << "" << "";
    }

    // Uses Mathematics because it is offered in several languages. With a subject in one language
    // the fourth choice would be made automatically and the "chapter" row could not find anything
    // missing.
    void proceedNamesTheMissingChoice()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, missing);
        QFETCH(QString, check);
        auto s = opened();
        s->acknowledgeGuidelines();
        for (const QString &step : std::as_const(steps)) {
            if (step == u"class") {
                s->onClassSelected(QStringLiteral("10"));
            } else if (step == u"subject") {
                s->onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
            } else if (step == u"chapter") {
                s->onTopicSelected({{QStringLiteral("id"), 10101}});
            } else {
                s->selectLanguage(QStringLiteral("English"));
            }
        }
        QCOMPARE(s->missingChoice(), missing);
        // Nothing is said before the button is pressed.
        QVERIFY(s->selectionCheck().isEmpty());
        // The same call both answers and acts: false leaves the screen where it is and turns the
        // check on, true moves on to entering questions.
        QCOMPARE(s->proceed(), missing.isEmpty());
        QCOMPARE(s->enteringQuestions(), missing.isEmpty());
        QCOMPARE(s->selectionCheck(), check);
        if (!missing.isEmpty()) {
            // Making every choice takes the check away; the next visit starts without it.
            s->onClassSelected(QStringLiteral("10"));
            // English has one language, so class, subject and chapter complete the choices without
            // a call to selectLanguage(). The check goes away as a result of the choices, without
            // another press of the button.
            s->onSubjectSelected(QStringLiteral("English"), QVariant());
            s->onTopicSelected({{QStringLiteral("id"), 10501}});
            QVERIFY(s->selectionCheck().isEmpty());
            // After a refused press the check stays live: changing the class clears the subject,
            // and the words come back at once, now for the new first gap. Only a reset returns the
            // screen to saying nothing.
            s->onClassSelected(QStringLiteral("9"));
            QCOMPARE(s->selectionCheck(), QStringLiteral("Choose a subject"));
            s->resetScreen();
            QVERIFY(s->selectionCheck().isEmpty());
        }
    }

    void submitButton_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("none") << 0 << false << 100 << false << "Add at least 10 questions to submit";
        QTest::newRow("nine") << 9 << false << 100 << false << "Add at least 10 questions to submit";
        QTest::newRow("ten") << 10 << false << 100 << true << "Submit 10 questions for review";
        QTest::newRow("eleven") << 11 << false << 100 << true << "Submit 11 questions for review";
        // The same count as the "ten" row, which is enabled. The three strikes alone make the
        // difference.
        QTest::newRow("ten, blocked") << 10 << true << 100 << false << "Add at least 10 questions to submit";
        QTest::newRow("the limit") << 100 << false << 100 << true << "Submit 100 questions for review";
        // The number to remove is the count less the limit: 101 - 100 = 1 takes the singular, and
        // 15 - 12 = 3 in the next row takes the plural. The limit named in the text is the current
        // one, not a fixed 100.
        QTest::newRow("one past the limit")
            << 101 << false << 100 << false << "Remove 1 question: one submission takes at most 100";
        QTest::newRow("past a lowered limit")
            << 15 << false << 12 << false << "Remove 3 questions: one submission takes at most 12";
    }

    // Works on a screen that was never started and has no class or chapter chosen, so the button's
    // state depends on the count, the limit and the strikes alone. setQuestions() takes a list
    // beyond the limit as it is; the surplus shows in the button and is not cut off.
    void submitButton()
    {
        QFETCH(int, count);
        QFETCH(bool, blocked);
        QFETCH(int, limit);
        QFETCH(bool, enabled);
        QFETCH(QString, tooltip);
        if (blocked) {
            storeTeacher({ago(1), ago(2), ago(3)});
        }
        // The limit belongs to the uploader and the screen passes it on, so changing it in this
        // one place moves the button, the tooltip and, in formRefusesAFullBatch(), the form.
        uploader->setMaxBatchSize(limit);
        auto s = screen();
        QCOMPARE(s->maxBatchSize(), limit);
        s->setQuestions(batchOf(count));
        QCOMPARE(s->submitEnabled(), enabled);
        QCOMPARE(s->submitTooltip(), tooltip);
    }

    // With no questions the message speaks of changes in general; from one question on it gives
    // the number, with the singular for exactly 1. Each confirmation row also carries a spoken
    // text, which has to be the label and value joined by a colon.
    void dialogTexts()
    {
        auto s = opened();
        QCOMPARE(s->unsavedChangesMessage(), QStringLiteral("You have unsaved changes. Are you sure you want to go back?"));
        chooseRealNumbers(*s, QStringLiteral("ਪੰਜਾਬੀ"));
        s->setQuestions(batchOf(1));
        QCOMPARE(s->unsavedChangesMessage(),
                 QStringLiteral("You have 1 unsaved question. Are you sure you want to go back? All progress will be lost."));
        s->setQuestions(batchOf(12));
        QCOMPARE(s->unsavedChangesMessage(),
                 QStringLiteral("You have 12 unsaved questions. Are you sure you want to go back? All progress will be lost."));
        QStringList rows;
        for (const QVariant &row : s->confirmationRows()) {
            rows << row.toMap().value("label").toString() + ": " + row.toMap().value("value").toString();
            QCOMPARE(row.toMap().value("spoken").toString(), rows.last());
        }
        QCOMPARE(rows, QStringList({"Class: 10", "Subject: Mathematics", "Topic: Real Numbers", "Language: ਪੰਜਾਬੀ",
                                    "Questions: 12 questions"}));
    }

    // ---- Submission ----

    void successfulSubmissionStartsAgain()
    {
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("हिंदी"));
        QVERIFY(s->enteringQuestions());
        s->setQuestions(batchOf(10, QStringLiteral("प्रश्न")));
        QVERIFY(QFile::exists(draftPath()));

        // waitFor() runs the event loop until the coroutine is done and hands back its result. The
        // lines after it therefore see the finished state and need no polling, unlike those after
        // confirmSubmission().
        QVERIFY(QCoro::waitFor(s->performActualSubmission()));
        // Takes the last request the server recorded, so the submission must not be followed by
        // another call before this line. The body carries the key "hindi", though the screen was
        // given the displayed name.
        const json body = json::parse(server->requests().back().body);
        QCOMPARE(body["language"].get<std::string>(), std::string("hindi"));
        QCOMPARE(body["topic_id"].get<int>(), 10101);
        QCOMPARE(shownNotifications(), QStringList{"Success | Questions submitted successfully"});
        // A success resets the screen completely: the batch, the acknowledged guidelines, the
        // choices and the draft file. Had the draft stayed, the next visit would offer questions
        // that were already sent.
        QCOMPARE(s->questionCount(), 0);
        QVERIFY(!s->guidelinesAcknowledged());
        QVERIFY(!s->enteringQuestions());
        QVERIFY(s->selectedClass().isEmpty());
        QVERIFY(!s->selectedTopic());
        QVERIFY(s->offeredLanguages().isEmpty());
        QVERIFY(!QFile::exists(draftPath()));
        // The catalogue's lists are the screen's to leave alone.
        QCOMPARE(catalogue->availableTopics().size(), 7);
    }

    void failedSubmissionKeepsEverything()
    {
        // The scripted answer is used for one request. The second submission at the end gets the
        // demo server's ordinary answer, which is how the same batch can fail first and then
        // succeed.
        server->enqueue("POST", "/teacher/question-submissions",
                        {422, R"({"errors":{"questions.3.option2":["The options of a question must all be different."]}})"});
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("ਪੰਜਾਬੀ"));
        s->setQuestions(batchOf(10));
        // The raw bytes are kept, not the parsed draft, so the later comparison also notices a
        // file rewritten with other contents. If the file cannot be opened this is empty, and the
        // comparison then fails.
        const QByteArray draft = [&] {
            QFile file(draftPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        QVERIFY(!QCoro::waitFor(s->performActualSubmission()));
        QCOMPARE(shownNotifications(),
                 QStringList{"Error | Validation Error:\nThe options of a question must all be different."});
        // Everything needed to send again must survive the refusal: the questions, the chapter,
        // the language and the entering state. isSubmitting() must be back to false, or the second
        // attempt would not start.
        QCOMPARE(s->questions(), batchOf(10));
        QVERIFY(s->enteringQuestions());
        QCOMPARE(s->selectedTopic()->id, qint64(10101));
        QCOMPARE(s->selectedLanguage(), QStringLiteral("ਪੰਜਾਬੀ"));
        QVERIFY(!s->isSubmitting());
        QFile file(draftPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), draft);

        // The teacher sends again, and this time it goes through.
        QVERIFY(QCoro::waitFor(s->performActualSubmission()));
        QCOMPARE(uploads(), 2);
    }

    void secondConfirmationSendsNothing()
    {
        // The delay of 400 ms keeps the first upload open while the second confirmation and the
        // changed list arrive. With an immediate answer these lines could run after the upload and
        // would prove nothing.
        server->enqueue("POST", "/teacher/question-submissions",
                        {201, R"({"success":true})", "application/json", std::chrono::milliseconds(400)});
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("English"));
        s->setQuestions(batchOf(10));
        // confirmSubmission() starts the upload and returns without waiting, and the submitting
        // state is already set when it does. That flag is what holds back the second call and the
        // change to the list.
        s->confirmSubmission();
        QVERIFY(s->isSubmitting());
        s->confirmSubmission();
        // The list is locked while the upload runs.
        s->setQuestions(batchOf(11));
        QCOMPARE(s->questionCount(), 10);
        // The count of uploads is taken after the answer, when a second one started by mistake
        // would also have reached the server.
        QTRY_VERIFY(!s->isSubmitting());
        QCOMPARE(uploads(), 1);
        QCOMPARE(s->questionCount(), 0);
    }

    // The upload is the application's: the screen may go and come back while it runs, and its end
    // settles the draft all the same.
    void leavingDuringTheUpload_data()
    {
        QTest::addColumn<bool>("backBeforeTheAnswer");
        QTest::newRow("back after the answer") << false;
        QTest::newRow("back while it is on its way") << true;
    }

    // The first screen is destroyed while its upload runs, and the uploader, owned by the fixture,
    // finishes the work. In both cases the end must be the same: one upload, no draft file, and a
    // screen back at the beginning.
    void leavingDuringTheUpload()
    {
        QFETCH(bool, backBeforeTheAnswer);
        // The 500 ms must outlast the loading of the catalogue in the second opened(). If the
        // answer came sooner, the checks for a batch still on its way would find a screen already
        // reset.
        server->enqueue("POST", "/teacher/question-submissions",
                        {201, R"({"success":true})", "application/json", std::chrono::milliseconds(500)});
        {
            auto s = opened();
            chooseRealNumbers(*s, QStringLiteral("हिंदी"));
            s->setQuestions(batchOf(10));
            s->confirmSubmission();
            QVERIFY(s->isSubmitting());
        } // another section opened
        QVERIFY(uploader->isSending());
        if (!backBeforeTheAnswer) {
            QTRY_VERIFY(!uploader->isSending());
            QVERIFY(!QFile::exists(draftPath()));
            // No screen exists at this point, so the notice has to come from the uploader, which
            // was given the notifier in init().
            QCOMPARE(shownNotifications(), QStringList{"Success | Questions submitted successfully"});
        }

        auto s = opened();
        QVERIFY(!s->draftWaiting());
        if (backBeforeTheAnswer) {
            // The batch on its way, locked, instead of a draft to restore.
            QVERIFY(s->enteringQuestions());
            QVERIFY(s->isSubmitting());
            QVERIFY(!s->submitEnabled());
            // The second screen got no data from the first. The questions, chapter and language
            // come back with the running upload, and the lock on the list applies here as it did
            // on the screen that started it.
            QCOMPARE(s->questions(), batchOf(10));
            QCOMPARE(s->selectedTopic()->id, qint64(10101));
            QCOMPARE(s->selectedLanguage(), QStringLiteral("हिंदी"));
            s->setQuestions(batchOf(11));
            QCOMPARE(s->questionCount(), 10);
            QTRY_VERIFY(!s->isSubmitting());
        }
        QVERIFY(!s->enteringQuestions());
        QVERIFY(!s->guidelinesAcknowledged());
        QCOMPARE(s->questionCount(), 0);
        QVERIFY(!QFile::exists(draftPath()));
        QCOMPARE(uploads(), 1);
    }

    // No answer and not in the logs: the batch stays, marked, until it changes; the next visit says so.
    void possiblySentBatch()
    {
        // The connection is cut in the middle of a reply, so the client cannot tell whether the
        // batch was stored. That differs from a refusal, where an answer arrives and the batch is
        // known not to have been accepted.
        demo::ScriptedAnswer cut{201, "{"};
        cut.dropConnection = true;
        server->enqueue("POST", "/teacher/question-submissions", cut);
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("English"));
        s->setQuestions(batchOf(10));
        QVERIFY(!s->possiblySent());
        QVERIFY(s->possiblySentNotice().isEmpty());
        QVERIFY(!QCoro::waitFor(s->performActualSubmission()));
        QVERIFY(!s->isSubmitting());
        QVERIFY(s->enteringQuestions());
        QVERIFY(s->possiblySent());
        QCOMPARE(s->possiblySentNotice(),
                 QStringLiteral("The server did not answer. Check My Submissions before sending again."));
        const QuestionDraftStore store(drafts->path());
        // A second store reads the file while the screen is open. The mark has to be on disk
        // already, because the teacher may close the window right after the failure.
        QVERIFY(store.read(17).draft->possiblySent);

        // The same batch again (the form handing back what it has) keeps the mark.
        s->setQuestions(batchOf(10));
        QVERIFY(s->possiblySent());
        QVERIFY(store.read(17).draft->possiblySent);
        // Ends the first visit before the next screen is opened, which then has only the file to
        // learn from.
        s.reset();

        auto next = opened();
        QCOMPARE(next->draftMessage(),
                 QStringLiteral("You have 10 questions (class 10, Mathematics) that may have reached the server: it "
                                "did not answer when they were sent. Restore them and check My Submissions before "
                                "sending again, or discard them."));
        next->restoreDraft();
        QTRY_VERIFY(next->enteringQuestions());
        QVERIFY(next->possiblySent());

        // Changed, the batch is another one.
        next->setQuestions(batchOf(11));
        QVERIFY(!next->possiblySent());
        QVERIFY(next->possiblySentNotice().isEmpty());
        QVERIFY(!store.read(17).draft->possiblySent);
    }

    // Blocked: the restored questions wait on disk behind the blocked card.
    void blockedTeacherRestoresADraft()
    {
        // All three strikes are younger than 180 days, so the teacher is blocked while having a
        // draft that would otherwise restore straight into question entry.
        storeTeacher({ago(10), ago(40), ago(90)});
        const QuestionDraft draft{17, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101,
                                  QStringLiteral("english"), batchOf(12)};
        QVERIFY(QuestionDraftStore(drafts->path()).write(draft));
        auto s = opened();
        QVERIFY(s->draftWaiting());
        s->restoreDraft();
        // A state that must not be reached cannot be polled for. The short wait lets pending
        // events run, so a late move to question entry would show in the checks below.
        QTest::qWait(50);
        QVERIFY(s->guidelinesAcknowledged());
        QVERIFY(!s->canSubmitQuestions());
        QVERIFY(!s->enteringQuestions());
        QCOMPARE(s->questionCount(), 12);
        QCOMPARE(s->keptQuestionsNote(),
                 QStringLiteral("Your 12 unsent questions are kept on this computer for when the block ends."));
        QVERIFY(shownNotifications().isEmpty());
        QCOMPARE(QuestionDraftStore(drafts->path()).read(17).draft.value(), draft);
        // Closing the screen also settles the draft. The file must come out equal to the one
        // written at the start, since for a blocked teacher it is the only lasting copy.
        s.reset();
        QCOMPARE(QuestionDraftStore(drafts->path()).read(17).draft.value(), draft);
    }

    // resetScreen() on a batch that was never sent deletes the file as well as the list. It is a
    // real discard, so it must not be used where the questions should be offered again.
    void resetForgetsTheBatchAndTheDraft()
    {
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("English"));
        s->setQuestions(batchOf(3));
        QVERIFY(QFile::exists(draftPath()));
        s->resetScreen();
        QVERIFY(!QFile::exists(draftPath()));
        QCOMPARE(s->questionCount(), 0);
        QVERIFY(!s->guidelinesAcknowledged());
    }

    // ---- The draft ----

    void draftRoundTrip()
    {
        QuestionDraft draft;
        draft.teacherId = 17;
        draft.classNumber = QStringLiteral("10");
        draft.subject = QStringLiteral("ਪੰਜਾਬੀ");
        draft.topicId = 10601;
        draft.language = QStringLiteral("english");
        // The first question has an option 3 that is present but empty and an option 4 that is
        // absent. The file must keep the two apart, because the form treats an empty third or
        // fourth option as a choice and a missing one as part of a true/false question.
        draft.questions = {SubmissionQuestion{QStringLiteral("ਖ਼ਬਰ ਦਾ ਅਰਥ?"), QStringLiteral("ਸਮਾਚਾਰ"), QStringLiteral("ਕਹਾਣੀ"),
                                              QString(), std::nullopt, false},
                           SubmissionQuestion{QStringLiteral("क़लम?"), QStringLiteral("True"), QStringLiteral("False"),
                                              std::nullopt, std::nullopt, true}};
        QCOMPARE(QuestionDraftStore::fromJson(QuestionDraftStore::toJson(draft)).value(), draft);
        // A draft can be saved before a chapter or language is known, so a missing topic and an
        // empty language must also come back as they were.
        QuestionDraft bare = draft;
        bare.topicId.reset();
        bare.language.clear();
        QCOMPARE(QuestionDraftStore::fromJson(QuestionDraftStore::toJson(bare)).value(), bare);
        // The mark goes only into a batch sent without an answer; a file without it is not marked.
        QVERIFY(!QuestionDraftStore::toJson(draft).contains("possibly_sent"));
        QuestionDraft marked = draft;
        marked.possiblySent = true;
        QCOMPARE(QuestionDraftStore::fromJson(QuestionDraftStore::toJson(marked)).value(), marked);
        // The half-typed question, no-break space and line break as typed, editing the second one.
        draft.entry = DraftEntry{{QStringLiteral("10\u00A0km in\nmetres?"), QStringLiteral("10000"), QString(),
                                  QStringLiteral("  "), QString()},
                                 false, true, 1};
        QString server;
        // The address is written next to the draft and returned through the third argument, not as
        // part of the draft. That is why the comparison still holds against a draft that knows no
        // server.
        QCOMPARE(QuestionDraftStore::fromJson(QuestionDraftStore::toJson(draft, QStringLiteral("https://a.example/api")),
                                              nullptr, &server)
                     .value(),
                 draft);
        QCOMPARE(server, QStringLiteral("https://a.example/api"));

        // On disk: private, replaced whole, and read back the same.
        const QuestionDraftStore store(drafts->path() + QStringLiteral("/data"));
        QVERIFY(store.write(draft));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions file = QFile::permissions(store.pathFor(17));
        QVERIFY(!(file & others) && !(file & QFileDevice::ExeOwner));
        QVERIFY(file.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QFileDevice::Permissions folder = QFile::permissions(store.folder());
        QVERIFY(!(folder & others));
        QVERIFY(folder.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QuestionDraftStore::ReadResult read = store.read(17);
        QCOMPARE(read.draft.value(), draft);
        QVERIFY(read.setAsideAs.isEmpty());
        QVERIFY(store.remove(17));
        QVERIFY(!store.read(17).draft);
        // Removing a draft that is no longer there counts as success: the caller wants it gone,
        // and it is.
        QVERIFY(store.remove(17));
    }

    void unreadableDraftIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row breaks one rule: readable JSON, the version, the owner, the types of the
        // fields, the server. The teacher's id inside the file is compared with the one asked for,
        // so the file name alone does not make a draft someone's own.
        QTest::newRow("not JSON") << QByteArray("{\"version\":1,\"questions\":[");
        QTest::newRow("another version") << QByteArray(R"({"version":2,"teacher_id":17})");
        QTest::newRow("another teacher's")
            << QByteArray(R"({"version":1,"teacher_id":23,"class_number":"10","subject":"S","topic_id":1,)"
                          R"("language":"english","questions":[]})");
        // Option 2 is a number instead of text. One wrong field rejects the whole file; the
        // question is not skipped and no part of the batch is restored.
        QTest::newRow("a question of the wrong shape")
            << QByteArray(R"({"version":1,"teacher_id":17,"class_number":"10","subject":"S","topic_id":1,)"
                          R"("language":"english","questions":[{"question":"Q","option1":"A","option2":2,)"
                          R"("is_true_false":false}]})");
        QTest::newRow("a mark that is not true or false")
            << QByteArray(R"({"version":1,"teacher_id":17,"class_number":"10","subject":"S","topic_id":1,)"
                          R"("language":"english","questions":[],"possibly_sent":"yes"})");
        QTest::newRow("another server's")
            << QByteArray(R"({"version":1,"teacher_id":17,"server":"https://elsewhere.example/api","class_number":"10",)"
                          R"("subject":"S","topic_id":1,"language":"english","questions":[]})");
        QTest::newRow("a half-typed question of the wrong shape")
            << QByteArray(R"({"version":1,"teacher_id":17,"class_number":"10","subject":"S","topic_id":1,)"
                          R"("language":"english","questions":[],"entry":{"question":"Q"}})");
        QTest::newRow("empty") << QByteArray();
    }

    void unreadableDraftIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFile file(draftPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        auto s = screen();
        // start() reads the draft before it returns, so the checks follow without a wait and
        // without the catalogue. Only restoring a draft needs the loaded catalogue.
        s->start();
        QVERIFY(!s->draftWaiting());
        QVERIFY(!QFile::exists(draftPath()));
        // completeBaseName() drops the last suffix, so the pattern becomes the draft's own name
        // followed by ".unreadable-" and anything after it. This finds the file set aside without
        // knowing its time stamp.
        const QString setAsidePattern = QFileInfo(draftPath()).completeBaseName() + QStringLiteral(".unreadable-*");
        const QStringList kept = QDir(drafts->path()).entryList({setAsidePattern});
        QCOMPARE(kept.size(), 1);
        QFile setAside(QDir(drafts->path()).filePath(kept.first()));
        QVERIFY(setAside.open(QIODevice::ReadOnly));
        // The bytes must be those written above. Setting aside is a rename in effect: the contents
        // stay as they were, so somebody could still recover questions from them by hand.
        QCOMPARE(setAside.readAll(), bytes);
        QCOMPARE(shownNotifications(),
                 QStringList{QStringLiteral("Draft Not Restored | Your unsent questions could not be read, so they "
                                            "were not restored. The file was kept as %1.")
                                 .arg(kept.first())});

        // The next batch starts a new draft without touching the one set aside.
        chooseRealNumbers(*s, QStringLiteral("English"));
        s->setQuestions(batchOf(2));
        QVERIFY(QFile::exists(draftPath()));
        // The list of files set aside is unchanged after a new draft was saved, so the two never
        // share a name.
        QCOMPARE(QDir(drafts->path()).entryList({setAsidePattern}), kept);
    }

    void draftFollowsEveryChange()
    {
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("ਪੰਜਾਬੀ"));
        // Making the choices writes nothing. The file appears with the first question, so a
        // teacher who only looks around is not asked about a draft at the next visit.
        QVERIFY(!QFile::exists(draftPath()));
        const QuestionDraftStore store(drafts->path());
        for (int count = 1; count <= 3; ++count) {
            s->setQuestions(batchOf(count));
            // Read straight after setQuestions(), with no wait: changes to the batch are saved at
            // once, unlike the text in the entry form, which waits for a pause. The language is
            // stored as its key.
            const auto read = store.read(17);
            QVERIFY(read.draft);
            QCOMPARE(read.draft->questions, batchOf(count));
            QCOMPARE(read.draft->topicId.value_or(-1), qint64(10101));
            QCOMPARE(read.draft->language, QStringLiteral("punjabi"));
            QCOMPARE(read.draft->classNumber, QStringLiteral("10"));
            QCOMPARE(read.draft->subject, QStringLiteral("Mathematics"));
        }
        // Nothing left to lose: no draft.
        s->setQuestions({});
        QVERIFY(!QFile::exists(draftPath()));
    }

    void draftIsRestored_data()
    {
        QTest::addColumn<bool>("whileLoading");
        QTest::newRow("after the catalogue came") << false;
        QTest::newRow("while it loads") << true;
    }

    // The inner block ends the first visit, which leaves the draft behind. Restoring may be asked
    // for before the chapters are known; the screen then has to remember the request and finish it
    // when the catalogue arrives, hence the polling for enteringQuestions() in both rows.
    void draftIsRestored()
    {
        QFETCH(bool, whileLoading);
        {
            auto first = opened();
            chooseRealNumbers(*first, QStringLiteral("ਪੰਜਾਬੀ"));
            first->setQuestions(batchOf(4));
        } // the section is left, or the window closed

        auto s = screen();
        s->start();
        if (!whileLoading) {
            QTRY_VERIFY(!catalogue->isLoading());
        }
        QVERIFY(s->draftWaiting());
        QCOMPARE(s->draftMessage(), QStringLiteral("You have 4 questions (class 10, Mathematics) that were not sent. "
                                                   "Restore them to carry on where you left off, or discard them for good."));
        s->restoreDraft();
        QVERIFY(!s->draftWaiting());
        QTRY_VERIFY(s->enteringQuestions());
        QCOMPARE(s->questions(), batchOf(4));
        QCOMPARE(s->selectedClass(), QStringLiteral("10"));
        QCOMPARE(s->selectedSubject(), QStringLiteral("Mathematics"));
        QCOMPARE(s->selectedTopic()->id, qint64(10101));
        QCOMPARE(s->selectedLanguage(), QStringLiteral("ਪੰਜਾਬੀ"));
        QCOMPARE(catalogue->availableTopics().size(), 7);
    }

    void restoredDraftWhoseChapterIsGone()
    {
        // The topic id 10199 is not among the chapters the demo server lists for Mathematics,
        // while the class, subject and language are valid. The restore keeps what still fits and
        // leaves only the chapter open.
        QuestionDraft draft{17, QStringLiteral("10"), QStringLiteral("Mathematics"), 10199, QStringLiteral("hindi"),
                            batchOf(11)};
        QVERIFY(QuestionDraftStore(drafts->path()).write(draft));
        auto s = opened();
        s->restoreDraft();
        // The batch stays; the teacher picks a chapter again.
        QCOMPARE(s->questions(), batchOf(11));
        QVERIFY(!s->enteringQuestions());
        QVERIFY(s->guidelinesAcknowledged());
        QCOMPARE(s->selectedSubject(), QStringLiteral("Mathematics"));
        QCOMPARE(s->selectedLanguage(), QStringLiteral("हिंदी"));
        QVERIFY(!s->selectedTopic());
        // The chapter chosen now must replace the vanished one in the file too. If the draft kept
        // 10199, each later visit would run into the same gap.
        QVERIFY(shownNotifications().constFirst().startsWith(QStringLiteral("Questions Restored | The chapter")));
        s->onTopicSelected({{QStringLiteral("id"), 10104}});
        s->proceed();
        QVERIFY(s->enteringQuestions());
        QCOMPARE(s->questionCount(), 11);
        QCOMPARE(QuestionDraftStore(drafts->path()).read(17).draft->topicId.value_or(-1), qint64(10104));
    }

    void discardedDraftIsGone()
    {
        QVERIFY(QuestionDraftStore(drafts->path())
                    .write({17, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101, QStringLiteral("english"),
                            batchOf(2)}));
        auto s = opened();
        QVERIFY(s->draftWaiting());
        // Until it is answered, nothing writes over it.
        s->setQuestions(batchOf(1, QStringLiteral("other")));
        QCOMPARE(QuestionDraftStore(drafts->path()).read(17).draft->questions, batchOf(2));
        s->discardDraft();
        QVERIFY(!s->draftWaiting());
        QVERIFY(!QFile::exists(draftPath()));
        QVERIFY(!s->guidelinesAcknowledged());
    }

    void draftsAreEachTeachersOwn()
    {
        // The draft belongs to teacher 23 while 17 is signed in. It must neither be offered nor be
        // set aside as unreadable; the file stays in place for its owner.
        QVERIFY(QuestionDraftStore(drafts->path())
                    .write({23, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101, QString(), batchOf(2)}));
        auto s = opened();
        QVERIFY(!s->draftWaiting());
        QVERIFY(QFile::exists(draftPath(23)));
    }

    void unwritableDraftIsSaidOnce()
    {
        // A file where the folder should be: nothing can be written.
        QFile blocker(drafts->path() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A path that leads through a plain file cannot be created by anyone, so this fails the
        // same way whatever rights the tests run with. Taking away write permission would not stop
        // a privileged user.
        SubmitQuestionsController s(catalogue.get(), uploader.get(), clock,
                                    QuestionDraftStore(drafts->path() + QStringLiteral("/blocked/drafts")));
        s.setNotifier(&testNotifier());
        s.setQuestions(batchOf(1));
        s.setQuestions(batchOf(2));
        const QStringList shown = shownNotifications();
        // Both changes fail to save, but one notice is enough, or typing on would bring a new one
        // each time. The questions stay in memory and can still be sent.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("Draft Not Saved | Your questions could not be saved")),
                 qPrintable(shown.first()));
        QCOMPARE(s.questionCount(), 2);
    }


    // Another window holds the teacher's draft (a lock of its own on the lock file, as another
    // process has): this one neither writes nor removes it until it is free, then offers it.
    void draftHeldByAnotherWindow()
    {
        const QuestionDraftStore store(drafts->path());
        const QByteArray bytes = QuestionDraftStore::toJson(
            {17, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101, QStringLiteral("english"), batchOf(2)});
        QFile file(draftPath());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // An flock() lock belongs to the open file description, not to the process. A separate
        // open() of the lock file therefore shuts out the store in this same process, just as a
        // second window would. LOCK_NB makes a lock that is already taken fail the test instead of
        // hanging it.
        const int other = ::open(QFile::encodeName(store.lockPathFor(17)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
        // The QVERIFY and QCOMPARE lines below leave the function when they fail. The guard closes
        // the descriptor then, which releases the lock for the tests that follow.
        auto closeOther = qScopeGuard([other] { ::close(other); });

        auto s = opened();
        QVERIFY(s->draftHeldElsewhere());
        QVERIFY(!s->draftWaiting());
        QSignalSpy changed(s.get(), &SubmitQuestionsController::draftChanged);
        // This runs through what could write or remove the file: a new batch, a forced save, a
        // reset and another look at the lock. The bytes are compared afterwards, so any of them
        // touching the draft would be noticed.
        chooseRealNumbers(*s, QStringLiteral("English"));
        s->setQuestions(batchOf(5));
        s->flushDraft();
        s->resetScreen();
        s->checkAgain();
        QVERIFY(s->draftHeldElsewhere());
        QString error;
        // The store refuses by itself, not only the screen, and gives a reason. Code that calls
        // write() or remove() directly is held to the same lock.
        QVERIFY(!store.write({17, {}, {}, {}, {}, batchOf(1)}, &error));
        QCOMPARE(error, QStringLiteral("Questions are being edited in another Orvanta Teacher window."));
        QVERIFY(!store.remove(17, &error));
        QCOMPARE(error, QuestionDraftStore::lockedElsewhereWords());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        file.close();
        QVERIFY(shownNotifications().isEmpty());

        // The guard is disarmed before the descriptor is closed by hand. A second close() at the
        // end could hit another file that had been given the same number in the meantime.
        closeOther.dismiss();
        ::close(other);
        s->checkAgain();
        QVERIFY(!s->draftHeldElsewhere());
        QVERIFY(s->draftWaiting());
        // The screen has taken over the draft and is still open, yet this separate store can
        // write. Inside one process the stores do not shut each other out; the lock is for other
        // windows.
        QVERIFY(store.write({17, {}, {}, {}, {}, batchOf(1)}));
    }

    // What lies under a draft's name but is no file this program wrote is set aside unread: a link
    // (to a device, or to a good draft elsewhere), a FIFO, a file larger than a draft can be.
    void draftThatIsNoPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to /dev/zero") << "zero";
        QTest::newRow("a link to a draft elsewhere") << "link";
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a sparse file of 9 MiB") << "large";
    }
    void draftThatIsNoPlainFile()
    {
        QFETCH(QString, kind);
        const QuestionDraftStore store(drafts->path());
        // A regular write first sets up the folder. The file itself has to be removed again
        // because symlink() and mkfifo() fail when the name is taken.
        QVERIFY(store.write({17, {}, {}, {}, {}, batchOf(1)}));
        QVERIFY(QFile::remove(draftPath()));
        const QByteArray path = QFile::encodeName(draftPath());
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("draft.json"));
        QFile good(outside);
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(QuestionDraftStore::toJson({17, {}, {}, {}, {}, batchOf(1)}));
        good.close();
        if (kind == u"zero") {
            QVERIFY(::symlink("/dev/zero", path.constData()) == 0);
        } else if (kind == u"link") {
            QVERIFY(::symlink(QFile::encodeName(outside).constData(), path.constData()) == 0);
        } else if (kind == u"fifo") {
            QVERIFY(::mkfifo(path.constData(), 0600) == 0);
        } else {
            QFile large(draftPath());
            // resize() sets the length without writing data, so the file takes next to no space
            // while reporting 9 MiB, which is more than the store accepts as a draft.
            QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(9 * 1024 * 1024));
        }
        // /dev/zero has no end, and opening a FIFO for reading normally waits for a writer. The
        // store must look at the kind and size of the file before it reads, and the limit of two
        // seconds shows that it did not wait.
        QElapsedTimer timer;
        timer.start();
        const QuestionDraftStore::ReadResult read = store.read(17, kNow);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(!read.draft);
        QVERIFY2(!read.setAsideAs.isEmpty(), qPrintable(read.error));
        // exists() follows links and reports false for one whose target is missing, so the link
        // itself needs its own check.
        QVERIFY(!QFileInfo::exists(draftPath()) && !QFileInfo(draftPath()).isSymLink());
        // What the link pointed to is untouched.
        QVERIFY(good.open(QIODevice::ReadOnly));
        QVERIFY(QuestionDraftStore::fromJson(good.readAll()));
        // A new draft is written as a file of its own, never through a link.
        QVERIFY(store.write({17, {}, {}, {}, {}, batchOf(3)}));
        QVERIFY(QFileInfo(draftPath()).isFile() && !QFileInfo(draftPath()).isSymLink());
    }

    // A draft folder others could reach keeps no draft, and says so once.
    void draftFolderThatIsNotPrivate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a private folder") << "link";
        QTest::newRow("open to the group") << "group";
        QTest::newRow("open to others") << "others";
        QTest::newRow("of another owner") << "owner";
    }
    void draftFolderThatIsNotPrivate()
    {
        QFETCH(QString, kind);
        const QString folder = drafts->filePath(QStringLiteral("drafts"));
        const QString real = drafts->filePath(QStringLiteral("real"));
        // The target of the link is itself private, with mode 0700. The row shows that a link is
        // refused for being a link, not for where it leads.
        QVERIFY(::mkdir(QFile::encodeName(real).constData(), 0700) == 0);
        if (kind == u"link") {
            QVERIFY(QFile::link(real, folder));
        } else {
            QVERIFY(::mkdir(QFile::encodeName(folder).constData(), 0700) == 0);
            if (kind == u"group") {
                // 0750 lets the group list and enter the folder, and 0705 does the same for
                // everyone else. Neither allows writing, so being readable is already enough to
                // refuse the folder.
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0750) == 0);
            } else if (kind == u"others") {
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0705) == 0);
            } else if (::chown(QFile::encodeName(folder).constData(), ::geteuid() + 1, ::getegid()) != 0) {
                QSKIP("this process may not give a folder away");
            }
        }
        const QuestionDraftStore store(folder);
        const QString words = QStringLiteral("Unsent questions cannot be kept: %1 is not private.").arg(folder);
        QCOMPARE(store.folderProblem(), words);
        QString error;
        // The refusal comes with the same words as folderProblem(), so a caller can show either.
        // The two folders are then checked for leftovers: nothing may be written first and
        // rejected afterwards.
        QVERIFY(!store.write({17, {}, {}, {}, {}, batchOf(1)}, &error));
        QCOMPARE(error, words);
        QVERIFY(QDir(real).isEmpty());
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void notPrivateIsSaidOnce()
    {
        const QString folder = drafts->filePath(QStringLiteral("open"));
        // mkdir() reduces the mode by the umask, so a strict umask would create a private folder
        // here. chmod() is not affected by it and makes sure the folder is open.
        QVERIFY(::mkdir(QFile::encodeName(folder).constData(), 0755) == 0 && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        // Two visits, each with its own screen and several chances to complain, yet one notice in
        // total. What has been said must therefore be remembered outside the screen. The questions
        // are still taken into the list, only not kept on disk.
        for (int visit = 0; visit < 2; ++visit) {
            SubmitQuestionsController s(catalogue.get(), uploader.get(), clock, QuestionDraftStore(folder));
            s.setNotifier(&testNotifier());
            s.start();
            chooseRealNumbers(s, QStringLiteral("English"));
            s.setQuestions(batchOf(2));
            QCOMPARE(s.questionCount(), 2);
        }
        QCOMPARE(shownNotifications(),
                 QStringList{QStringLiteral("Draft Not Kept | Unsent questions cannot be kept: %1 is not private.").arg(folder)});
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    // ---- The checks of a question (the form's and the import's) ----

    void fieldChecks_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<bool>("trueFalse");
        QTest::addColumn<QStringList>("checks");

        const QString ok;
        const QString tooLong = QStringLiteral("At most 1,000 characters (this has 1,001)");
        // 1,000 characters of Gurmukhi are 3,000 bytes; of emoji, 2,000 UTF-16 units: all within.
        const QString gurmukhi = QString(1000, QChar(0x0A15));
        QString emoji;
        // Built one by one because an emoji takes two UTF-16 units, and the constructor of QString
        // that repeats a character takes a single QChar.
        for (int i = 0; i < 1000; ++i) {
            emoji += QStringLiteral("\U0001F600");
        }
        QTest::newRow("a good question") << QStringList{"Q", "A", "B", "C", "D"} << false
                                         << QStringList{ok, ok, ok, ok, ok};
        // A tab and a no-break space count as blank here, just like ordinary spaces. The question
        // and the first two options are required, so blanks do not satisfy them.
        QTest::newRow("blanks alone in the question and options 1 and 2 are empty")
            << QStringList{"  ", " \t", "\u00A0", "C", "D"} << false
            << QStringList{"Please enter question text", "Please enter correct answer", "Please enter option 2", ok, ok};
        // For options 3 and 4 an empty field is taken as forgotten, while one with only blanks is
        // taken as left out on purpose. The check therefore has to see the text before trimming.
        QTest::newRow("options 3 and 4: empty fails, blanks mean absent")
            << QStringList{"Q", "A", "B", "", "   "} << false << QStringList{ok, ok, ok, "Please enter option 3", ok};
        QTest::newRow("two absent options are not the same option")
            << QStringList{"Q", "A", "B", " ", "  "} << false << QStringList{ok, ok, ok, ok, ok};
        // " delhi " equals "Delhi" once trimmed and compared without case, and "MUMBAI" equals
        // "Mumbai". Each message stands at the later option and names the earlier one, so the
        // first of a pair keeps an empty check.
        QTest::newRow("options compared trimmed and without letter case, said at the later one")
            << QStringList{"Q", "Delhi", " delhi ", "Mumbai", "MUMBAI"} << false
            << QStringList{ok, ok, "Same as option 1: every option must be different", ok,
                           "Same as option 3: every option must be different"};
        QTest::newRow("1,000 characters pass, whatever their bytes")
            << QStringList{gurmukhi, emoji, "B" + QString(999, u'b'), "C", "D"} << false
            << QStringList{ok, ok, ok, ok, ok};
        // Option 3 is 1,004 characters as typed but 1,000 after trimming, so it passes. Option 4
        // is 1,000 emoji and an "x", which makes 1,001 characters although it is 2,001 UTF-16
        // units; the message must give the first number.
        QTest::newRow("1,001 characters fail; blanks at the ends do not count")
            << QStringList{QString(1001, u'q'), "A", "B", "  " + QString(1000, u'c') + "  ", emoji + "x"} << false
            << QStringList{tooLong, ok, ok, ok, tooLong};
        // The options of a true/false question are set by the switch and not typed, so two equal
        // ones and two empty ones pass without a message. The length of the question still counts.
        QTest::newRow("true/false: only the question is checked")
            << QStringList{QString(1001, u'q'), "True", "True", "", ""} << true << QStringList{tooLong, ok, ok, ok, ok};
        QTest::newRow("true/false: a blank question")
            << QStringList{" ", "True", "False", "", ""} << true
            << QStringList{"Please enter question text", ok, ok, ok, ok};
    }

    // Five texts go in and five checks come out in the same order, the question first and then
    // options 1 to 4. An empty string means that the field is in order.
    void fieldChecks()
    {
        QFETCH(QStringList, inputs);
        QFETCH(bool, trueFalse);
        QFETCH(QStringList, checks);
        const QuestionChecks::Inputs fields{inputs[0], inputs[1], inputs[2], inputs[3], inputs[4]};
        const QuestionChecks::Inputs found = QuestionChecks::fieldChecks(fields, trueFalse);
        QCOMPARE(QStringList(found.cbegin(), found.cend()), checks);
    }

    // Text goes out as typed: a no-break space inside stays one, line breaks stay "\n".
    void questionKeepsItsText()
    {
        const SubmissionQuestion q = QuestionChecks::questionFrom(
            {QStringLiteral(" 10\u00A0km\nin metres? "), QStringLiteral("10\u00A0000"), QStringLiteral("1000"),
             QStringLiteral("100"), QStringLiteral("   ")},
            false);
        // Only the ends are trimmed. The no-break space and line break inside stay, since they
        // were typed as part of the text.
        QCOMPARE(q.question, QStringLiteral("10\u00A0km\nin metres?"));
        QCOMPARE(q.option1, QStringLiteral("10\u00A0000"));
        // Blanks in option 4 give a value that is present and empty, which value() needs. toJson()
        // then leaves the option out altogether, as the text below shows.
        QCOMPARE(q.option4.value(), QString());
        const json sent = q.toJson();
        // Compares the serialised text, so the order of the keys counts too: the question first,
        // then the options. The no-break space goes out as itself and the line break as the JSON
        // escape.
        QCOMPARE(sent.dump(), std::string("{\"question\":\"10\u00A0km\\nin metres?\",\"option1\":\"10\u00A0000\","
                                          "\"option2\":\"1000\",\"option3\":\"100\"}"));
    }

    // "Add Question" on a full batch adds nothing and says why; editing still works.
    void formRefusesAFullBatch()
    {
        uploader->setMaxBatchSize(12);
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("English"));
        s->setQuestions(batchOf(12));
        QuestionEntryForm &form = *s->entryForm();
        form.setQuestionText(QStringLiteral("One more"));
        form.setOption1(QStringLiteral("A"));
        form.setOption2(QStringLiteral("B"));
        form.setOption3(QStringLiteral("C"));
        form.setOption4(QStringLiteral("D"));
        // The fields are all valid, so the refusal can only come from the full list. It shows in
        // batchError() and in the summary, while firstErrorField() is -1 because there is no field
        // to send the teacher to. The typed text stays.
        QVERIFY(!form.saveOrUpdateQuestion());
        const QString full = QStringLiteral("The list is full: one submission takes at most 12 questions.");
        QCOMPARE(form.batchError(), full);
        QCOMPARE(form.errorSummary(), full);
        QCOMPARE(form.firstErrorField(), -1);
        QCOMPARE(s->questionCount(), 12);
        QCOMPARE(form.questionText(), QStringLiteral("One more"));

        // Opening an existing question takes the message away, because saving it replaces a row
        // and does not make the batch longer. That is why it succeeds with the list still at its
        // limit of 12.
        form.loadQuestion(0);
        QVERIFY(form.batchError().isEmpty());
        form.setQuestionText(QStringLiteral("Edited"));
        QVERIFY(form.saveOrUpdateQuestion());
        QCOMPARE(s->questions().first().question, QStringLiteral("Edited"));
        QCOMPARE(s->questionCount(), 12);
    }

    // ---- The question being typed ----

    static DraftEntry typeHalfAQuestion(QuestionEntryForm &form)
    {
        // Fills the question and two options and leaves the rest of the form alone. The returned
        // entry is what the draft must hold later: with a question opened for editing before the
        // call, options 3 and 4 are still that question's own.
        form.setQuestionText(QStringLiteral("10\u00A0km is how many metres?\nSay it in full"));
        form.setOption1(QStringLiteral("10\u00A0000"));
        form.setOption2(QStringLiteral("1000"));
        return form.entry();
    }

    void halfTypedQuestionWaitsForAPause()
    {
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("ਪੰਜਾਬੀ"));
        s->setQuestions(batchOf(2));
        const QuestionDraftStore store(drafts->path());
        QElapsedTimer typing;
        typing.start();
        const DraftEntry typed = typeHalfAQuestion(*s->entryForm());
        // Not on every key: the draft still holds the batch alone.
        QVERIFY(s->entrySavePending());
        // setQuestions() has just saved the two questions, so the draft exists, but without an
        // entry. The typed text is at this moment only in the form.
        QVERIFY(!store.read(17).draft->entry);
        QTRY_VERIFY(!s->entrySavePending());
        // The clock was started before the first key, so the elapsed time covers at least the full
        // delay. The 50 ms allow for a timer that fires slightly early.
        QVERIFY(typing.elapsed() >= SubmitQuestionsController::kEntrySaveDelayMs - 50);
        QCOMPARE(store.read(17).draft->entry.value(), typed);

        // Adding the question saves at once, with the form empty again.
        s->entryForm()->setOption3(QStringLiteral("100"));
        s->entryForm()->setOption4(QStringLiteral("1"));
        // The saved question goes into the batch, and the change of the batch writes the draft at
        // once. The pending save must be cancelled with it, or it would run later without need.
        QVERIFY(s->entryForm()->saveOrUpdateQuestion());
        QVERIFY(!s->entrySavePending());
        const QuestionDraft stored = store.read(17).draft.value();
        QCOMPARE(stored.questions.size(), 3);
        QCOMPARE(stored.questions.last().question, QStringLiteral("10\u00A0km is how many metres?\nSay it in full"));
        QVERIFY(!stored.entry);

        // A question opened for editing is kept only once it is changed.
        s->entryForm()->loadQuestion(2);
        s->flushDraft();
        QVERIFY(!store.read(17).draft->entry);
        s->entryForm()->setOption4(QStringLiteral("10"));
        s->flushDraft();
        QCOMPARE(store.read(17).draft->entry->editingIndex.value_or(-1), 2);
    }

    void halfTypedQuestionComesBack_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::newRow("with the batch")
            << 2 << false
            << "You have 2 questions (class 10, Mathematics) and a half-typed one that were not sent. Restore them to "
               "carry on where you left off, or discard them for good.";
        // An empty batch with a started question is still worth keeping, so the draft exists for
        // the entry alone. The message then speaks of one thing throughout, "Restore it" instead
        // of "Restore them".
        QTest::newRow("alone")
            << 0 << false
            << "You have a half-typed question (class 10, Mathematics) that was not sent. Restore it to carry on where "
               "you left off, or discard it for good.";
        QTest::newRow("changes to a question of the batch")
            << 3 << true
            << "You have 3 questions (class 10, Mathematics) and a half-typed one that were not sent. Restore them to "
               "carry on where you left off, or discard them for good.";
    }

    // The screen goes (the section left, the window closed) before the pause: the save is made then.
    void halfTypedQuestionComesBack()
    {
        // The first screen is destroyed while its save is still pending. If closing did not write
        // the entry, everything typed since the last pause would be lost and the comparison at the
        // end would fail.
        QFETCH(int, questions);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        DraftEntry typed;
        {
            auto first = opened();
            chooseRealNumbers(*first, QStringLiteral("ਪੰਜਾਬੀ"));
            first->setQuestions(batchOf(questions));
            if (editing) {
                // Row 1 is opened and then typed over, so the entry carries an index and the title
                // after restoring reads "Edit Question 2". Without this call the same text comes
                // back as a new question.
                first->entryForm()->loadQuestion(1);
            }
            typed = typeHalfAQuestion(*first->entryForm());
            QVERIFY(first->entrySavePending());
        }
        QCOMPARE(typed.editingIndex.has_value(), editing);

        auto s = opened();
        QVERIFY(s->draftWaiting());
        QCOMPARE(s->draftMessage(), message);
        s->restoreDraft();
        QTRY_VERIFY(s->enteringQuestions());
        QCOMPARE(s->questions(), batchOf(questions));
        QCOMPARE(s->entryForm()->entry(), typed);
        QCOMPARE(s->entryForm()->title(), editing ? QStringLiteral("Edit Question 2") : QStringLiteral("Add New Question"));
        // Restoring writes nothing until the teacher changes something.
        QVERIFY(!s->entrySavePending());
    }

    void restoredEntryOutsideTheBatchIsANewQuestion()
    {
        QuestionDraft draft{17, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101, QStringLiteral("english"),
                            batchOf(2)};
        // The index 5 points past the two questions, whose rows are 0 and 1. Using it would edit a
        // row that does not exist, so the text is kept and the link to a row is dropped.
        draft.entry = DraftEntry{{QStringLiteral("Q"), QStringLiteral("A"), {}, {}, {}}, false, true, 5};
        QVERIFY(QuestionDraftStore(drafts->path()).write(draft));
        auto s = opened();
        s->restoreDraft();
        QTRY_VERIFY(s->enteringQuestions());
        QVERIFY(!s->entryForm()->isEditing());
        QCOMPARE(s->entryForm()->questionText(), QStringLiteral("Q"));
    }

    // ---- Where drafts are kept ----

    void draftsAreKeptPerServer()
    {
        const QString a = QStringLiteral("https://a.example/api");
        const QuestionDraftStore storeA(drafts->path(), a);
        const QuestionDraftStore storeB(drafts->path(), QStringLiteral("https://b.example/api"));
        // One server however its address is written.
        QCOMPARE(QuestionDraftStore::serverKey(QStringLiteral("HTTPS://A.example:443/api/")),
                 QuestionDraftStore::serverKey(a));
        QVERIFY(storeA.pathFor(17) != storeB.pathFor(17));
        QVERIFY(storeA.write({17, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101, QString(), batchOf(2)}));
        QVERIFY(!storeB.read(17).draft);
        QCOMPARE(storeA.read(17).draft->questions, batchOf(2));

        // A draft under the name of earlier versions (no "server", no "entry") is the first reader's.
        QVERIFY(QFile::rename(storeA.pathFor(17), storeA.unkeyedPathFor(17)));
        QFile old(storeA.unkeyedPathFor(17));
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(R"({"version":1,"teacher_id":17,"class_number":"10","subject":"Mathematics","topic_id":10101,)"
                  R"("language":"english","questions":[{"question":"Old","option1":"A","option2":"B",)"
                  R"("option3":"C","option4":"D","is_true_false":false}]})");
        old.close();
        // B is the first to read, so the file becomes B's and is moved to B's name. A then finds
        // nothing, which keeps one old batch from being offered, and perhaps sent, on two servers.
        const QuestionDraftStore::ReadResult moved = storeB.read(17);
        QCOMPARE(moved.draft->questions, QList<SubmissionQuestion>{mcq(QStringLiteral("Old"))});
        QVERIFY(!QFile::exists(storeA.unkeyedPathFor(17)));
        QVERIFY(QFile::exists(storeB.pathFor(17)));
        QVERIFY(!storeA.read(17).draft);
        QVERIFY(storeB.remove(17));
        QVERIFY(!QFile::exists(storeB.pathFor(17)));
    }

    void setAsideDraftsGoAfterThirtyDays()
    {
        const QuestionDraftStore store(drafts->path());
        QDir(drafts->path()).mkpath(QStringLiteral("."));
        // The age is taken from the stamp in the name and not from the file's own time: the files
        // are created only now, yet those stamped 31 and 45 days back have to go.
        const auto stamp = [](int daysAgo) { return kNow.addDays(-daysAgo).toString(QStringLiteral("yyyyMMdd-HHmmss")); };
        const QStringList old = {QStringLiteral("question-draft-17.unreadable-%1.json").arg(stamp(31)),
                                 QStringLiteral("question-draft-0123456789abcdef-17.unreadable-%1-2.json").arg(stamp(45))};
        // Three reasons to stay: 29 days is not old enough, a name without a readable stamp has no
        // known age, and a name that does not begin like a draft is not the store's to delete,
        // even at 90 days.
        const QStringList kept = {QStringLiteral("question-draft-0123456789abcdef-17.unreadable-%1.json").arg(stamp(29)),
                                  QStringLiteral("question-draft-17.unreadable-notadate.json"),
                                  QStringLiteral("other-%1.unreadable-%2.json").arg(17).arg(stamp(90))};
        for (const QString &name : old + kept) {
            QFile file(QDir(drafts->path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Reading is what triggers the clearing out, with the time passed in. No draft exists, so
        // it also shows that the old files go even when there is nothing to read.
        QVERIFY(!store.read(17, kNow).draft);
        QStringList left = QDir(drafts->path()).entryList(QDir::Files);
        // The lock file of the teacher's draft stays beside it.
        QStringList expected = kept + QStringList{QFileInfo(store.lockPathFor(17)).fileName()};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    // ---- The entry form ----

    void entryFormRules()
    {
        SubmissionBatchModel batch;
        QuestionEntryForm form;
        // The form reads the batch but does not change it. It sends the whole new list in a
        // signal, and the connection puts it into the model, the part the screen plays in the
        // application. Without the connection, saving would leave the batch empty.
        form.setQuestions(&batch);
        connect(&form, &QuestionEntryForm::questionsUpdated, &batch,
                [&](const QVariant &list) { batch.replace(list.value<QList<SubmissionQuestion>>()); });

        // Checks only on the main button; blanks alone pass and are saved empty.
        form.setQuestionText(QStringLiteral("  ਪ੍ਰਸ਼ਨ  "));
        form.setOption2(QStringLiteral("B"));
        form.setOption3(QStringLiteral("   "));
        QVERIFY(form.errorSummary().isEmpty());
        QCOMPARE(form.firstErrorField(), -1);
        QVERIFY(!form.saveOrUpdateQuestion());
        QCOMPARE(form.option1Error(), QStringLiteral("Please enter correct answer"));
        QCOMPARE(form.option4Error(), QStringLiteral("Please enter option 4"));
        QVERIFY(form.option3Error().isEmpty());
        QCOMPARE(form.errorSummary(), QStringLiteral("Please enter correct answer. Please enter option 4."));
        // Fields are numbered from 0 with the question first, so 1 is the first option, the
        // earlier of the two at fault. The third option holds blanks and passes.
        QCOMPARE(form.firstErrorField(), 1);
        QCOMPARE(batch.count(), 0);
        form.setOption1(QStringLiteral("A"));
        form.setOption4(QStringLiteral("D"));
        QVERIFY(form.saveOrUpdateQuestion());
        QVERIFY(form.errorSummary().isEmpty());
        QCOMPARE(form.firstErrorField(), -1);
        // The stored question is trimmed, and the blanks of option 3 have become an empty value,
        // not an absent one. An absent one is reserved for true/false questions, as the saved one
        // below shows.
        QCOMPARE(batch.questions().first(),
                 (SubmissionQuestion{QStringLiteral("ਪ੍ਰਸ਼ਨ"), QStringLiteral("A"), QStringLiteral("B"), QString(),
                                     QStringLiteral("D"), false}));
        QVERIFY(form.questionText().isEmpty());

        // The switch: options 1 and 2 become the answer's texts, 3 and 4 empty; off empties all four.
        form.setQuestionText(QStringLiteral("Q"));
        form.setOption1(QStringLiteral("x"));
        form.setOption3(QStringLiteral("y"));
        form.setTrueFalseMode(true);
        QCOMPARE(QStringList({form.option1(), form.option2(), form.option3(), form.option4()}),
                 QStringList({"True", "False", "", ""}));
        // Turning the switch off does not bring back "x" and "y": what was typed in the options is
        // gone once the switch has been on. The question text is not affected in either direction.
        form.setTrueFalseMode(false);
        QCOMPARE(QStringList({form.option1(), form.option2(), form.option3(), form.option4()}),
                 QStringList({"", "", "", ""}));
        QCOMPARE(form.questionText(), QStringLiteral("Q"));

        // A false answer is saved False first, with no third or fourth option.
        form.setTrueFalseMode(true);
        // Option 1 is always the correct answer, as its error message says. A statement that is
        // false is therefore stored with False first, and no further field is needed to record the
        // answer.
        form.updateTrueFalseOptions(false);
        QVERIFY(form.saveOrUpdateQuestion());
        QCOMPARE(batch.questions().last(),
                 (SubmissionQuestion{QStringLiteral("Q"), QStringLiteral("False"), QStringLiteral("True"), std::nullopt,
                                     std::nullopt, true}));
        QVERIFY(form.trueFalseAnswer());
        QVERIFY(!form.trueFalseMode());

        // Loading a true/false question written in capitals reads the answer True.
        batch.replace({batch.questions().first(),
                       SubmissionQuestion{QStringLiteral("Q"), QStringLiteral("TRUE"), QStringLiteral("false"),
                                          std::nullopt, std::nullopt, true}});
        // The answer is set to False first, so that loading has to change it. The form's own
        // default is True, and without this line the check below would pass even if the loaded
        // texts were ignored.
        form.updateTrueFalseOptions(false);
        form.loadQuestion(1);
        QVERIFY(form.trueFalseMode());
        QVERIFY(form.trueFalseAnswer());
        QCOMPARE(form.title(), QStringLiteral("Edit Question 2"));
    }

    // ---- Marks of a refused batch, ticks, and deleting several at once ----

    // What each row says, "number:question[!marks][*]", ! for marks and * for a tick.
    static QStringList rowsOf(const SubmissionBatchModel &batch)
    {
        // Reads through the model's roles, the way a view would, so the expected rows also cover
        // what is passed on to the screen. Numbers start at 1 while rows start at 0.
        QStringList rows;
        for (int row = 0; row < batch.count(); ++row) {
            const QModelIndex at = batch.index(row);
            QString text = batch.data(at, SubmissionBatchModel::NumberRole).toString() + u':' +
                           batch.data(at, SubmissionBatchModel::QuestionRole).toString();
            const QStringList problems = batch.data(at, SubmissionBatchModel::ProblemsRole).toStringList();
            if (!problems.isEmpty())
                text += u'!' + problems.join(u'|');
            if (batch.data(at, SubmissionBatchModel::SelectedRole).toBool())
                text += u'*';
            rows << text;
        }
        return rows;
    }

    // Marks and ticks stay with their question as rows around it come and go; a question changed
    // loses its marks, not its tick. The summary follows the numbers.
    void marksAndTicksFollowTheirQuestion_data()
    {
        QTest::addColumn<QStringList>("after"); // the new batch, by question text
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");

        // The batch begins as a to e, with marks on b and d and ticks on b and e. Each row gives a
        // new list, and the marks and ticks must be found by comparing questions, because the
        // positions shift.
        QTest::newRow("unchanged") << QStringList{"a", "b", "c", "d", "e"}
                                   << QStringList{"1:a", "2:b!Option 2: Same.*", "3:c", "4:d!Question Text: Empty.|Option 1: Long.", "5:e*"}
                                   << "2 questions need changes: 2, 4";
        QTest::newRow("one added at the end") << QStringList{"a", "b", "c", "d", "e", "f"}
                                              << QStringList{"1:a", "2:b!Option 2: Same.*", "3:c", "4:d!Question Text: Empty.|Option 1: Long.", "5:e*", "6:f"}
                                              << "2 questions need changes: 2, 4";
        QTest::newRow("the first deleted") << QStringList{"b", "c", "d", "e"}
                                           << QStringList{"1:b!Option 2: Same.*", "2:c", "3:d!Question Text: Empty.|Option 1: Long.", "4:e*"}
                                           << "2 questions need changes: 1, 3";
        QTest::newRow("several apart deleted") << QStringList{"b", "d"}
                                               << QStringList{"1:b!Option 2: Same.*", "2:d!Question Text: Empty.|Option 1: Long."}
                                               << "2 questions need changes: 1, 2";
        // "B" stands in the place of "b", so it is taken as the same question edited. What the
        // server said no longer applies to the new text, while the tick is the teacher's own and
        // stays.
        QTest::newRow("a marked one changed") << QStringList{"a", "B", "c", "d", "e"}
                                              << QStringList{"1:a", "2:B*", "3:c", "4:d!Question Text: Empty.|Option 1: Long.", "5:e*"}
                                              << "1 question needs changes: 4";
        QTest::newRow("every marked one gone") << QStringList{"a", "c", "e"} << QStringList{"1:a", "2:c", "3:e*"}
                                               << "";
        QTest::newRow("emptied") << QStringList{} << QStringList{} << "";
    }

    void marksAndTicksFollowTheirQuestion()
    {
        QFETCH(QStringList, after);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        const auto questions = [](const QStringList &texts) {
            QList<SubmissionQuestion> list;
            for (const QString &text : texts)
                list << mcq(text);
            return list;
        };
        SubmissionBatchModel batch;
        batch.replace(questions({"a", "b", "c", "d", "e"}));
        QSignalSpy marked(&batch, &SubmissionBatchModel::marked);
        // The server counts from 0; a place past the batch is nobody's.
        batch.setProblems({{1, "option2", "Same."}, {3, "question", "Empty."}, {3, "option1", "Long."}, {9, "question", "?"}});
        QCOMPARE(marked.count(), 1);
        // One signal covers all the marks, and its argument is 1, the row of the first marked
        // question, not the number of marked ones, which is 2.
        QCOMPARE(marked[0][0].toInt(), 1);
        batch.setSelected(1, true);
        batch.setSelected(4, true);
        QCOMPARE(batch.selectedNumbers(), "2 and 5");

        QSignalSpy reset(&batch, &QAbstractItemModel::modelReset);
        batch.replace(questions(after));
        QCOMPARE(rowsOf(batch), rows);
        QCOMPARE(batch.marksSummary(), summary);
        QCOMPARE(batch.firstMarkedRow(), summary.isEmpty() ? -1 : int(rowsOf(batch).indexOf(
                                                                     QRegularExpression(QStringLiteral(".*!.*")))));
        // The model must change by inserting, removing and updating rows. A reset would give the
        // same contents but make an attached view start over and lose its place.
        QCOMPARE(reset.count(), 0);
    }

    // A tick that is already set and a row past the end change nothing and send no signal, which
    // is why three calls give one. The numbers in the text start at 1, so row 2 is read out as
    // "3".
    void ticks()
    {
        SubmissionBatchModel batch;
        batch.replace(batchOf(4));
        QSignalSpy changed(&batch, &SubmissionBatchModel::selectionChanged);
        batch.setSelected(2, true);
        batch.setSelected(2, true);
        batch.setSelected(7, true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(batch.selectedRows(), (QList<int>{2}));
        QCOMPARE(batch.selectedNumbers(), "3");
        batch.setAllSelected(true);
        QCOMPARE(batch.selectedCount(), 4);
        QCOMPARE(batch.selectedNumbers(), "1, 2, 3 and 4");
        batch.setAllSelected(false);
        QCOMPARE(batch.selectedCount(), 0);
        // New marks replace the old; none at all is no summary.
        batch.setProblems({{0, "option1", "x"}});
        QCOMPARE(batch.marksSummary(), "1 question needs changes: 1");
        batch.setProblems({});
        QVERIFY(batch.marksSummary().isEmpty());
    }

    // Deleting several at once keeps the form on the question it edits, or clears it when that went.
    void deleteSeveral_data()
    {
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("editing");
        QTest::addColumn<int>("editingAfter");
        QTest::addColumn<int>("left");
        // Rows 0 and 2 both lie before row 4, so the edited question moves up by two, to row 2. In
        // the row named "around it" only one of the deleted rows lies before, and 3 becomes 2.
        QTest::newRow("before the edited one") << QList<int>{0, 2} << 4 << 2 << 4;
        QTest::newRow("after it") << QList<int>{5, 3} << 1 << 1 << 4;
        QTest::newRow("around it") << QList<int>{0, 5} << 3 << 2 << 4;
        QTest::newRow("the edited one") << QList<int>{1, 3} << 3 << -1 << 4;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5} << 2 << -1 << 0;
        // The repeated 2 counts once, and 9 and -1 match no question, so exactly one of the six
        // goes. Deleting row 2 twice in turn would have taken its neighbour as well.
        QTest::newRow("repeats and places past the end") << QList<int>{2, 2, 9, -1} << -1 << -1 << 5;
        QTest::newRow("nothing") << QList<int>{} << 0 << 0 << 6;
    }

    void deleteSeveral()
    {
        QFETCH(QList<int>, deleted);
        QFETCH(int, editing);
        QFETCH(int, editingAfter);
        QFETCH(int, left);
        SubmissionBatchModel batch;
        batch.replace(batchOf(6));
        QuestionEntryForm form;
        form.setQuestions(&batch);
        connect(&form, &QuestionEntryForm::questionsUpdated, &batch,
                [&](const QVariant &list) { batch.replace(list.value<QList<SubmissionQuestion>>()); });
        QSignalSpy updated(&form, &QuestionEntryForm::questionsUpdated);
        const QString edited = editing >= 0 ? batch.questions().at(editing).question : QString();
        // An index of -1 stands for no question being edited, and the form must simply stay that
        // way.
        form.loadQuestion(editing);
        form.deleteQuestions(deleted);
        QCOMPARE(batch.count(), left);
        // However many rows go, the list is sent out once, so the screen saves one draft and no
        // view sees a half-finished state. Deleting nothing sends nothing.
        QCOMPARE(updated.count(), left == 6 ? 0 : 1);
        QCOMPARE(form.editingIndex(), editingAfter);
        if (editingAfter >= 0) {
            // The right index alone is not enough: the question at that row and the text in the
            // form must still be the one that was opened.
            QCOMPARE(batch.questions().at(editingAfter).question, edited);
            QCOMPARE(form.questionText(), edited);
        } else if (editing >= 0 && left < 6) {
            QVERIFY(form.questionText().isEmpty());
        }
        for (int row : deleted) {
            // batchOf() numbers from 1, so row r carries the number r + 1. Together with the count
            // above this shows that the rows asked for went, not merely as many.
            if (row >= 0 && row < 6)
                QVERIFY(!batch.questions().contains(mcq(QStringLiteral("ਸਵਾਲ %1").arg(row + 1))));
        }
    }

    // The demo server's refusal marks the questions it names on the screen's list, and the batch
    // stays as it was; a refusal for an ended session says so until the next upload.
    void refusedQuestionsAreMarked()
    {
        auto s = opened();
        chooseRealNumbers(*s, QStringLiteral("English"));
        QList<SubmissionQuestion> batch = batchOf(16);
        // "a" equals option 1, "A", when letter case is ignored, and question 16 loses its first
        // option. The form would reject both, but setQuestions() does not check, so the batch
        // reaches the server and its refusal can be tested.
        batch[13].option3 = QStringLiteral("a");
        batch[15].option1 = QString();
        s->setQuestions(batch);
        QSignalSpy marked(s->batch(), &SubmissionBatchModel::marked);
        QVERIFY(!QCoro::waitFor(s->performActualSubmission()));
        QCOMPARE(marked.count(), 1);
        // The server counts questions from 0 and the summary from 1: places 13 and 15 are shown as
        // 14 and 16. The server's own sentence is passed on unchanged and still says
        // "questions.15".
        QCOMPARE(s->batch()->marksSummary(), "2 questions need changes: 14, 16");
        QCOMPARE(s->batch()->problemsAt(13),
                 QStringList{"Option 2: The options of a question must all be different."});
        QCOMPARE(s->batch()->problemsAt(15), QStringList{"Option 1: The questions.15.option1 field is required."});
        QCOMPARE(s->questions(), batch);
        QVERIFY(!s->uploadSessionEnded());
        // The notice is the Part's own: the server's "message" first.
        QVERIFY2(shownNotifications().constFirst().startsWith("Error | The options of a question must all be different. (and 1 more error)"),
                 qPrintable(shownNotifications().join(u'\n')));

        // Another screen's batch is not marked by this one's refusal.
        auto other = opened();
        chooseRealNumbers(*other, QStringLiteral("English"));
        other->setQuestions(batchOf(12));
        QVERIFY(!QCoro::waitFor(s->performActualSubmission()));
        QCOMPARE(other->batch()->markedCount(), 0);

        // The session has ended: the words and "Sign in again", the marks as they were.
        StorageAuth::setTeacherAuthToken(QStringLiteral("forgotten"));
        QVERIFY(!QCoro::waitFor(s->performActualSubmission()));
        QVERIFY(s->uploadSessionEnded());
        QCOMPARE(s->uploadSessionWords(), "Unauthenticated.");
        QCOMPARE(s->batch()->markedCount(), 2);
        StorageAuth::setTeacherAuthToken(QString::fromStdString(server->issueTeacherToken("demo.teacher@orvanta.test")));
        // Both marked questions are replaced by valid ones, and a new token is in place. With both
        // causes gone the upload succeeds, and that also ends the notice about the session.
        batch[13] = mcq("fixed 14");
        batch[15] = mcq("fixed 16");
        s->setQuestions(batch);
        QVERIFY(QCoro::waitFor(s->performActualSubmission()));
        QVERIFY(!s->uploadSessionEnded());
    }
};

// Runs under QCoreApplication, so there is an event loop for the network, the timers and the
// coroutines but no need for a display. The include below brings in the meta-object code that
// Q_OBJECT needs when the class is defined in a source file.
QTEST_GUILESS_MAIN(TestSubmitQuestions)
#include "test_submit_questions.moc"
