// A whole session through the real code, looking for the password and every bearer token wherever
// they must not be: log lines (every category on), the settings file, the exported files and a crash
// message; and, with default logging, for the teacher's record on the terminal.
#include "app/app_config.h"
#include "controllers/create_quiz_controller.h"
#include "controllers/questions_controller.h"
#include "controllers/quiz_list_controller.h"
#include "controllers/quiz_result_details_controller.h"
#include "controllers/student_performance_controller.h"
#include "controllers/submission_logs_controller.h"
#include "controllers/teacher_dashboard_controller.h"
#include "controllers/teacher_login_controller.h"
#include "controllers/topics_controller.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "services/folder_picker.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "test_support.h"
#include "utils/clock.h"
#include "utils/diagnostics.h"
#include "utils/random_source.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kEmail = QStringLiteral("demo.teacher@orvanta.test");
// Used twice: typed into the login form, then searched for in everything the session wrote.
const QString kPassword = QStringLiteral("orvanta123");

// Guards lines, because Qt calls a message handler on whichever thread logs.
QMutex linesMutex;
QStringList lines;

// Sits behind the masking handler, where the terminal would be: it sees what the teacher's terminal sees.
void terminal(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&linesMutex);
    lines << message;
}

// Hands over the collected lines and leaves an empty list in one locked step, so a line logged
// meanwhile lands either in this batch or in the next.
QStringList takeLines()
{
    QMutexLocker lock(&linesMutex);
    return std::exchange(lines, {});
}

// In a child run of this program: a fatal message carrying a token, as a crash would write it.
struct CrashWithSecret
{
    // Runs during static initialisation, before main(). In a normal run the variable is unset and
    // nothing happens; in the child, qFatal ends the process here, so no test starts there.
    CrashWithSecret()
    {
        if (qEnvironmentVariableIsSet("ORVANTA_CRASH_WITH_SECRET")) {
            // Must come before qFatal, or the message would go out through Qt's default handler
            // with both secrets readable.
            installMaskingMessageHandler();
            qFatal("crashed while sending {\"Authorization\": \"Bearer crash-token-1\", \"password\": \"crash-pw\"}");
        }
    }
} crashWithSecret;

// Answers without a dialog: the coroutine awaits nothing and gives the preset folder at once, so
// an export can run unattended.
class FixedFolderPicker final : public FolderPicker
{
public:
    QString folder;
    QCoro::Task<std::optional<QString>> chooseFolder(QString) override
    {
        co_return std::optional<QString>(folder);
    }
};

// Returns standard output and waits at most 30 seconds. Exit code and standard error are not
// looked at, and a program that cannot be started gives an empty array.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

} // namespace

// Every test but the crash one runs wholeSession() and then examines what it left behind: log
// lines, files or logging categories.
class TestSecrets : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // Reads the time once, when the fixture is built; from then on it stands still for all tests.
    FixedClock clock{QDateTime::currentDateTime()};
    SeededRandom random{5};

    // Signs in through the login form and goes through every section, both exports included; the
    // exports go to folder. Gives the session's token, read while it lasted.
    QString wholeSession(const QString &folder, std::optional<Teacher> *teacher = nullptr)
    {
        AuthService auth(api.get());
        QCoro::waitFor(auth.loaded());
        TeacherLoginController form;
        form.setNotifier(&testNotifier());
        form.setProperty("authService", QVariant::fromValue(&auth));
        form.setEmail(kEmail);
        form.setPassword(kPassword);
        form.submitLogin();
        // submitLogin() gives no task to wait on, so the end of the login is seen by polling the
        // form.
        waitUntil([&] { return !form.isLoading(); });
        // The token must have reached the store before the settings file is copied below; without
        // this wait the copy could be taken too early.
        QCoro::waitFor(StorageAuth::settled());
        const QString token = auth.accessToken().value_or(QString());
        if (teacher)
            *teacher = auth.currentTeacher();
        PreferenceStore::settings().sync();
        // Copies the file while the teacher is signed in, after sync() has written pending
        // settings out. If it cannot be opened the copy is empty, and the test that needs it fails
        // on that.
        QFile settingsFile(PreferenceStore::settings().fileName());
        settingsDuringSession = settingsFile.open(QIODevice::ReadOnly) ? settingsFile.readAll() : QByteArray();

        TopicsController topics(api.get());
        QCoro::waitFor(topics.fetchTopics());

        TeacherCreateQuizController create(api.get(), &clock);
        create.setNotifier(&testNotifier());
        QCoro::waitFor(create.loadSchoolClasses());
        create.onClassSelected(QStringLiteral("10"));
        create.selectSection(0);
        // Choosing class and section starts a load of the topics; the subjects are read only once
        // it is over.
        waitUntil([&] { return !create.isLoadingTopics(); });
        if (!create.topicsController()->availableSubjects().isEmpty()) {
            create.onSubjectSelected(create.topicsController()->availableSubjects().first().subject);
            for (const Topic &t : create.topicsController()->availableTopics()) {
                // Takes topics until at least 20 questions are available. If each one added 8, the
                // totals would be 8, 16 and 24, and the loop would stop before a fourth.
                if (create.totalAvailableQuestions() >= 20)
                    break;
                create.onTopicSelected(t, true);
            }
            QCoro::waitFor(create.createQuiz());
        }

        FixedFolderPicker picker;
        picker.folder = folder;
        QuizListController list(api.get(), &picker, clock, random);
        list.setNotifier(&testNotifier());
        QCoro::waitFor(list.fetchQuizzes());
        // The first of the two exports. It refers to the quiz by its position, so the list has to
        // be fetched before.
        QCoro::waitFor(list.handleDownloadPDF(0, 0));

        QuizResultDetailsController results(api.get(), &picker, clock);
        results.setNotifier(&testNotifier());
        // Carries the first quiz over from the list as a screen change would; the load below reads
        // its quizId back from this data.
        results.setQuizData(list.resultsNavigation(0, 0));
        QCoro::waitFor(results.loadQuizResults(results.quizData().value("quizId").toLongLong()));
        // The second export, written to the same folder through the same picker.
        QCoro::waitFor(results.handleExport());

        StudentPerformanceController performance(api.get());
        QCoro::waitFor(performance.loadPerformanceSummary(QStringLiteral("11302")));

        QuestionsController questions(api.get());
        questions.setNotifier(&testNotifier());
        QList<SubmissionQuestion> batch;
        // Makes ten questions, "Question 1" to "Question 10", to give the upload a body.
        for (int i = 1; i <= 10; ++i)
            batch << SubmissionQuestion{QStringLiteral("Question %1").arg(i), "A", "B", QStringLiteral("C"),
                                        QStringLiteral("D"), false};
        QCoro::waitFor(questions.uploadQuestions(10101, QStringLiteral("english"), batch));

        // Takes the teacher from the live session, so this has to stay ahead of the logout.
        SubmissionLogsController logs(api.get(), auth.currentTeacher(), clock);
        QCoro::waitFor(logs.fetchSubmissionLogs());

        TeacherDashboardController dashboard;
        dashboard.setNotifier(&testNotifier());
        dashboard.setProperty("authService", QVariant::fromValue(&auth));
        // Connected before logout() is called, since a spy records only the signals sent after its
        // creation.
        QSignalSpy loggedOut(&dashboard, &TeacherDashboardController::loggedOut);
        dashboard.logout();
        if (!loggedOut.wait(15000)) {
            // QFAIL contains a bare return, which does not compile in a method that returns a
            // QString. Calling qFail marks the test as failed and lets the method run on to its
            // end.
            QTest::qFail("the logout never finished", __FILE__, __LINE__);
        }
        // The caller reads the settings file next and expects the token to be gone, so the removal
        // must have been carried out.
        QCoro::waitFor(StorageAuth::settled());
        return token;
    }

    // The settings file as it was between login and logout, filled by wholeSession().
    QByteArray settingsDuringSession;
    // The handler that was in place before init(), Qt Test's own; cleanup() puts it back so that
    // the results are reported as usual.
    QtMessageHandler testHandler = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        startClientAgainstDemoServer(server, api);
    }

    void init()
    {
        server->reset();
        useCleanPreferenceStore();
        // As the program does at start: the masking handler in front of the terminal.
        testHandler = qInstallMessageHandler(terminal);
        installMaskingMessageHandler();
        // Drops what the setup itself logged, so that each test sees its own lines alone.
        takeLines();
    }

    void cleanup()
    {
        // Done here as well as in the tests, because a failed QVERIFY returns at once and would
        // leave every category switched on for the next test.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(testHandler);
    }

    void noSecretInAnyLineOrFile()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        QTemporaryDir folder;
        const QString token = wholeSession(folder.path());
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!token.isEmpty());
        // The public API token is searched for too, as it is also sent as a bearer token.
        const QStringList secrets{kPassword, token, AppConfig::current().publicApiToken};

        // Every line, the program's and Qt's own.
        const QStringList written = takeLines();
        // Keeps the searches below from passing on silence. More than 30 lines must have been
        // written, and at least one must show a masked bearer token, which proves that such
        // headers did reach the log.
        QVERIFY2(written.size() > 30, qPrintable(QString::number(written.size())));
        QVERIFY(std::any_of(written.cbegin(), written.cend(),
                            [](const QString &line) { return line.contains("Bearer ***"); }));
        for (const QString &line : written) {
            for (const QString &secret : secrets)
                QVERIFY2(!line.contains(secret), qPrintable(line.left(300)));
        }

        // The settings file held the token only as the session's token, never the password.
        QVERIFY(!settingsDuringSession.isEmpty());
        for (const QByteArray &line : settingsDuringSession.split('\n')) {
            QVERIFY2(!line.contains(kPassword.toUtf8()), line.constData());
            QVERIFY2(!line.contains(AppConfig::current().publicApiToken.toUtf8()), line.constData());
            // The token may stand in the settings file under one key alone: a line such as
            // teacherAuthToken=abc passes, while the same value under another key fails.
            if (line.contains(token.toUtf8()))
                QVERIFY2(line.startsWith("teacherAuthToken="), line.constData());
        }
        // Reads the file again after the logout, when the token must have left it altogether.
        QFile settings(PreferenceStore::settings().fileName());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray after = settings.readAll();
        QVERIFY(!after.contains(token.toUtf8()));
        QVERIFY(!after.contains(kPassword.toUtf8()));

        // The exported files, inside and out: the PDF's text and bytes, the workbook's every part.
        QStringList exported;
        for (QDirIterator it(folder.path(), QDir::Files); it.hasNext();)
            exported << it.next();
        // One PDF from the quiz list and one workbook from the results. A missing export would
        // otherwise leave less to search without a failure.
        QCOMPARE(exported.size(), 2);
        for (const QString &path : exported) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray contents = file.readAll();
            // Both formats can hold their text compressed, where a search of the raw bytes would
            // miss it. The PDF's text is therefore extracted to standard output, and every member
            // of the workbook's zip archive is unpacked and joined.
            if (path.endsWith(".pdf"))
                contents += run("pdftotext", {path, "-"});
            else
                contents += run("/usr/bin/python3",
                                {"-c", "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                       "sys.stdout.buffer.write(b''.join(z.read(n) for n in z.namelist()))",
                                 path});
            QVERIFY(contents.size() > 1000);
            for (const QString &secret : secrets)
                QVERIFY2(!contents.contains(secret.toUtf8()), qPrintable(path));
        }
    }

    // A crash message goes through the same masking.
    void aCrashMessageIsMasked()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVANTA_CRASH_WITH_SECRET", "1");
        child.setProcessEnvironment(env);
        // Starts this same program again. The variable makes CrashWithSecret end it before main(),
        // so the test name in the arguments is not acted on and the child cannot start a child of
        // its own.
        child.start(QCoreApplication::applicationFilePath(), {"aCrashMessageIsMasked"});
        QVERIFY(child.waitForFinished(30000));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // Shows first that the message came out at all; without it the two checks for missing
        // secrets would also pass on empty output.
        QVERIFY2(err.contains("crashed while sending"), qPrintable(err));
        QVERIFY2(!err.contains("crash-token-1"), qPrintable(err));
        QVERIFY2(!err.contains("crash-pw"), qPrintable(err));
    }

    // Every logging category the program writes under is one of its own, so that the one rule
    // "orvanta.*.debug=true" turns all its lines on. Qt's own categories are left aside.
    void everyCategoryIsUnderOrvanta()
    {
        // Both are static because installFilter() takes a plain function pointer: the lambda
        // cannot capture, but it can reach static locals.
        static QStringList seen;
        static QLoggingCategory::CategoryFilter previous = nullptr;
        seen.clear();
        // Qt runs a new filter over the categories that already exist and then over each one
        // registered later, so seen covers both. During that first pass previous is still null,
        // hence the check in the lambda.
        previous = QLoggingCategory::installFilter([](QLoggingCategory *category) {
            seen << QString::fromLatin1(category->categoryName());
            if (previous)
                previous(category);
        });
        QTemporaryDir folder;
        wholeSession(folder.path());
        // Takes the filter out again before the checks, so that a failed one cannot leave it
        // installed.
        QLoggingCategory::installFilter(previous);

        // Proves that the session got as far as the submission logs and that the filter saw their
        // category.
        QVERIFY(seen.contains("orvanta.submissionlogs"));
        // Tells Qt's names from the program's: qt.network.ssl is left aside, while a bare
        // submissionlogs would fail the check below.
        const auto qts = [](const QString &name) {
            return name.startsWith("qt.") || name == "default" || name == "qml" || name == "js";
        };
        for (const QString &name : std::as_const(seen))
            QVERIFY2(qts(name) || name.startsWith("orvanta."), qPrintable(name));
    }

    // Every line on: the teacher's e-mail and phone number are in no line, neither from the login's
    // request and answer nor from /teacher/me, which a login without the teacher asks for.
    void noAddressOrNumberWithEveryLineOn()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        QTemporaryDir folder;
        std::optional<Teacher> teacher;
        wholeSession(folder.path(), &teacher);
        {
            // The token is issued by the server, so that the request for /teacher/me made with it
            // is accepted. The queued login answer carries the token and no teacher, which forces
            // that request.
            const std::string token = server->issueTeacherToken(kEmail.toStdString());
            server->enqueue("POST", "/teacher/login", {200, json{{"access_token", token}}.dump()});
            AuthService auth(api.get());
            QCoro::waitFor(auth.loaded());
            QVERIFY(QCoro::waitFor(auth.login(kEmail, kPassword)).success);
            // The answer to the login named no teacher, so a teacher present here came from the
            // second request.
            QVERIFY(auth.currentTeacher());
            QCoro::waitFor(auth.logout());
            QCoro::waitFor(StorageAuth::settled());
        }
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(teacher);
        QCOMPARE(teacher->email, kEmail);
        // The search below needs a real number to look for.
        QVERIFY(!teacher->phoneNumber.isEmpty());
        // Shows that /teacher/me was really requested; the next checks show that it was logged and
        // that an e-mail field was masked, not just left out.
        const std::vector<demo::RecordedRequest> requests = server->requests();
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(),
                            [](const demo::RecordedRequest &r) { return r.path == "/teacher/me"; }));

        const QStringList written = takeLines();
        QVERIFY(std::any_of(written.cbegin(), written.cend(),
                            [](const QString &line) { return line.contains("/teacher/me"); }));
        QVERIFY(std::any_of(written.cbegin(), written.cend(),
                            [](const QString &line) { return line.contains("\"email\":\"***\""); }));
        for (const QString &line : written) {
            // Ignores case, so an address written in capitals is found as well.
            for (const QString &part : {teacher->email, teacher->phoneNumber})
                QVERIFY2(!line.contains(part, Qt::CaseInsensitive), qPrintable(line.left(300)));
        }
    }

    // With default logging, nothing of the teacher's record reaches the terminal.
    void defaultLoggingKeepsTheRecordOff()
    {
        // Sets no filter rules: cleanup() emptied them after the test before, so the default
        // levels apply.
        QTemporaryDir folder;
        std::optional<Teacher> teacher;
        wholeSession(folder.path(), &teacher);
        QVERIFY(teacher);
        QVERIFY(!teacher->email.isEmpty());
        QStringList record{teacher->email, kPassword};
        // Added only when there is one, since an empty string is contained in every line and would
        // fail them all.
        if (!teacher->phoneNumber.isEmpty())
            record << teacher->phoneNumber;
        for (const QString &line : takeLines()) {
            for (const QString &part : record)
                QVERIFY2(!line.contains(part), qPrintable(line.left(300)));
        }
    }
};

// CrashWithSecret is built before the main() this macro makes.
QTEST_MAIN(TestSecrets)
#include "test_secrets.moc"
