// The export command: its command line, the papers and workbooks it writes against the demo server
// (the same files as the window's), its failures, its own sign-in, and the built program without a
// display.
#include "app/app_config.h"
#include "app/application_root.h"
#include "app/export_command.h"
#include "app/terminal_password.h"
#include "controllers/quiz_list_controller.h"
#include "controllers/quiz_result_details_controller.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "services/preference_store.h"
#include "utils/clock.h"
#include "utils/random_source.h"
#include "export_faults.h"
#include "test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The rows below spell this address out again inside expected messages, so a change here must be
// made there too.
const QString kDemoEmail = QStringLiteral("demo.teacher@orvanta.test");
const QString kDemoPassword = QStringLiteral("orvanta123");

// What one call of runExport produced. The code starts at -1 and both returns of runExport replace
// it, so a test never judges the start value.
struct Run
{
    int code = -1;
    QStringList paths; // what was printed on standard output
    QString err;
};

// Runs pdftotext with "-" as its target, which sends the text to standard output. A tool that is
// missing or takes over 60 seconds raises no error here; the result is just empty or cut short. A
// test that compares two papers should therefore first look for a known phrase, since two empty
// texts are equal.
QString pdfText(const QString &path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Hands the file to the Python reader script and returns the "cells" part of its JSON as text, so
// two workbooks can be compared by content and not byte by byte. Output that is not a JSON object
// gives a null string, so a test should look for a known cell before it compares two results.
QString workbookCells(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral(ORVANTA_PYTHON3), {QStringLiteral(ORVANTA_READ_WORKBOOK), path});
    python.waitForFinished(30000);
    // The last argument turns parse exceptions off: bad or empty output becomes a discarded value,
    // which the is_object check below catches.
    const json book = json::parse(python.readAllStandardOutput().toStdString(), nullptr, false);
    return book.is_object() ? QString::fromStdString(book["cells"].dump()) : QString();
}

// A quiz of the list as the server sends it.
json listedQuiz(int id, const char *subject, const char *classNumber, const char *section)
{
    // Only the number, subject, class and section vary. Quizzes made with the same last three
    // differ in quiz_id alone, which is what the batch test needs to make their file names
    // compete.
    return json{{"quiz_id", id},          {"class_number", classNumber}, {"class_section", section},
                {"subjects", json::array({{{"id", 1}, {"subject", subject}}})},
                {"topics", json::array({{{"id", 1}, {"topic", "Algebra"}}})},
                {"quiz_size", 10},        {"pool_size", 12}};
}

// A snapshot of the four remembered sign-in values. Each is optional so that a value that was
// removed differs from one that is stored but empty.
struct StoredSession
{
    std::optional<QString> token, email, password, teacher;
    bool operator==(const StoredSession &) const = default;
};

// Reads the four values in the order of the struct's fields. The teacher is kept as JSON text, so
// the defaulted comparison covers all the fields toJson writes.
StoredSession storedSession()
{
    const std::optional<Teacher> teacher = StorageAuth::getTeacherObject();
    return {StorageAuth::getTeacherAuthToken(), StorageAuth::getTeacherSavedEmail(),
            StorageAuth::getTeacherSavedPassword(),
            teacher ? std::optional(QString::fromStdString(teacher->toJson().dump())) : std::nullopt};
}

} // namespace

// One server and one client serve the whole class, while init puts the server and the stored
// session back before each test and each data row. Rows can therefore script answers or spoil the
// session without touching the next one. Most tests go through runExport, which runs the command
// inside this process; programWithoutDisplay starts the built program instead.
class TestExportCommand : public QObject
{
    Q_OBJECT
private:
    // Filled once in initTestCase. The client is declared after the server, so it is destroyed
    // first and never outlives the server it talks to.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // A clock that stands still gives the window's export and the command's the same moment, so
    // their file names can be compared exactly. A test that writes several files of like quizzes
    // has to pass another clock.
    FixedClock clock{QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9), Qt::LocalTime)};

    // Parses the arguments as the program would, then runs the command to its end with its output
    // caught in strings. The folder is added here, so callers leave out --out. Left-out parameters
    // mean no password reader, the fixed clock and the API options of the current configuration.
    Run runExport(QStringList args, const QString &out, ExportCommand::PasswordReader reader = {},
                  const Clock *useClock = nullptr, std::optional<ApiClient::Options> apiOptions = std::nullopt)
    {
        // Each prepend goes to the front, so the program name is added last. {"paper", "--all"}
        // becomes orvanta-teacher, export, paper, --all, --out and the folder.
        args.prepend(QStringLiteral("export"));
        args.prepend(QStringLiteral("orvanta-teacher"));
        args << QStringLiteral("--out") << out;
        const ExportCommandLine line = parseExportCommand(args);
        // A refused command line comes back as a usage failure with its message, so a test with a
        // mistyped argument fails on the code and no command is built.
        if (!line.options) {
            return {ExportCommand::kUsage, {}, line.error};
        }
        QString outText;
        QString errText;
        QTextStream outStream(&outText);
        QTextStream errStream(&errText);
        // The same seed as the lists in the window tests. Both sides must draw the same random
        // values for their papers to match, so change the seeds together.
        SeededRandom random(5);
        ExportCommand command(*line.options, apiOptions.value_or(ApplicationRoot::apiOptions(AppConfig::current())),
                              useClock ? *useClock : clock, random, outStream, errStream, std::move(reader));
        // Runs the event loop until the coroutine finishes. The clock, the random source and the
        // streams are locals or members that live past this call.
        const int code = QCoro::waitFor(command.run());
        // The text after the last newline is empty and would otherwise count as one more path.
        return {code, outText.split(u'\n', Qt::SkipEmptyParts), errText};
    }

    // Where the window's list shows the quiz.
    static std::pair<int, int> placeOf(const QuizListController &list, qint64 quizId)
    {
        // Goes through the groups in order and returns the group and the position within it, the
        // pair that handleDownloadPDF and resultsNavigation take.
        for (int g = 0; g < list.groupedQuizzes().size(); ++g) {
            const QList<QuizRecord> &quizzes = list.groupedQuizzes()[g].quizzes;
            for (int i = 0; i < quizzes.size(); ++i) {
                if (quizzes[i].quizId == quizId) {
                    return {g, i};
                }
            }
        }
        // No real place has a negative index, so a caller can check the group alone to learn that
        // the quiz was not listed.
        return {-1, -1};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starting the server once keeps the suite quick; init undoes what a test did to it.
        startClientAgainstDemoServer(server, api);
    }

    void init()
    {
        // The order matters: the server, the preferences and the saved sign-in are emptied first,
        // and the demo teacher is signed in last. Clearing is waited for, so it cannot finish late
        // and wipe the new session. Nothing here may leave a recorded request behind, because the
        // folder rows of failures expect a count of zero.
        server->reset();
        useCleanPreferenceStore();
        QCoro::waitFor(StorageAuth::clearTeacherAuthData());
        signInDemoTeacher(*server);
    }

    // ---- The command line ----

    void commandLine_data()
    {
        // Rows give only the words after "export"; commandLine puts the first two in front.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error"); // a part of the message; empty when the line is accepted

        QTest::newRow("one quiz") << QStringList{"paper", "--quiz", "2103", "--out", "d"} << "";
        QTest::newRow("= forms") << QStringList{"results", "--quiz=2103", "--out=d"} << "";
        QTest::newRow("all") << QStringList{"paper", "--all", "--out", "d"} << "";
        // Six is the highest number of sets accepted; the "sets 7" row below tests the first one
        // past it.
        QTest::newRow("sets") << QStringList{"paper", "--all", "--sets", "6", "--copy", "student", "--file-per-set",
                                             "--out", "d"}
                              << "";
        QTest::newRow("no kind") << QStringList{"--quiz", "1", "--out", "d"} << "Say what to export";
        QTest::newRow("other kind") << QStringList{"quizzes", "--quiz", "1", "--out", "d"} << "paper or results";
        QTest::newRow("extra word") << QStringList{"paper", "2103", "--quiz", "1", "--out", "d"}
                                    << "Unexpected argument \"2103\"";
        QTest::newRow("no quiz") << QStringList{"paper", "--out", "d"} << "--quiz ID (repeatable) or --all";
        QTest::newRow("quiz and all") << QStringList{"paper", "--all", "--quiz", "1", "--out", "d"}
                                      << "either --quiz or --all";
        // Starts with digits but ends in a letter, so a parser that stops at the first non-digit
        // would wrongly take it as 2103.
        QTest::newRow("quiz not a number") << QStringList{"paper", "--quiz", "2103a", "--out", "d"}
                                           << "--quiz takes a quiz number, not \"2103a\"";
        // A well-formed number that is still refused: quiz numbers start at 1.
        QTest::newRow("quiz 0") << QStringList{"paper", "--quiz", "0", "--out", "d"} << "--quiz takes a quiz number";
        // The option stands last, so there is no next word to take as its value.
        QTest::newRow("quiz without value") << QStringList{"paper", "--out", "d", "--quiz"} << "--quiz needs a value";
        QTest::newRow("no folder") << QStringList{"paper", "--quiz", "1"} << "--out DIR";
        QTest::newRow("sets 0") << QStringList{"paper", "--quiz", "1", "--sets", "0", "--out", "d"}
                                << "--sets takes a number from 1 to 6";
        QTest::newRow("sets 7") << QStringList{"paper", "--quiz", "1", "--sets", "7", "--out", "d"}
                                << "--sets takes a number from 1 to 6";
        // The value is matched by case: "Student" is refused where "student" is accepted.
        QTest::newRow("copy other") << QStringList{"paper", "--quiz", "1", "--copy", "Student", "--out", "d"}
                                    << "--copy takes teacher or student";
        QTest::newRow("one file and per set")
            << QStringList{"paper", "--quiz", "1", "--one-file", "--file-per-set", "--out", "d"}
            << "either --one-file or --file-per-set";
        // Two sets would be fine for a paper, so the refusal can only come from the kind of
        // export.
        QTest::newRow("sets for results") << QStringList{"results", "--quiz", "1", "--sets", "2", "--out", "d"}
                                          << "for papers only";
        QTest::newRow("flag with value") << QStringList{"paper", "--all=yes", "--out", "d"} << "--all takes no value";
        // A password from standard input belongs to a sign-in of the command's own, which needs
        // --email to say whose it is.
        QTest::newRow("stdin without email") << QStringList{"paper", "--quiz", "1", "--password-stdin", "--out", "d"}
                                             << "give the address";
        // An option nobody knows is named, whatever follows it.
        QTest::newRow("unknown option") << QStringList{"paper", "--quiz", "1", "--colour", "red", "--out", "d"}
                                        << "Unknown option --colour.";
        QTest::newRow("unknown option before another") << QStringList{"paper", "--frobnicate", "--quiz", "2111", "--out", "d"}
                                                       << "Unknown option --frobnicate.";
        // All unknown options are named in one message, in the order given, those with a single
        // dash included.
        QTest::newRow("unknown options") << QStringList{"paper", "--quiz", "1", "--xx", "-y", "--out", "d"}
                                         << "Unknown options --xx, -y.";
        QTest::newRow("setting without its value") << QStringList{"paper", "--quiz", "1", "--out", "d", "--config"}
                                                   << "Missing value after '--config'.";
        // Never from the command line, and never repeated in the message.
        QTest::newRow("password") << QStringList{"paper", "--quiz", "1", "--email", "a@b.c", "--password",
                                                 "Sup3rSecret", "--out", "d"}
                                  << "never taken from the command line";
        QTest::newRow("password=") << QStringList{"paper", "--quiz", "1", "--password=Sup3rSecret", "--out", "d"}
                                   << "never taken from the command line";
    }

    // An accepted line must have options and no message, a refused one a message and no options.
    // The message is matched by a part of it, so its wording around that part may change.
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        args.prepend("export");
        args.prepend("orvanta-teacher");
        const ExportCommandLine line = parseExportCommand(args);
        if (error.isEmpty()) {
            QVERIFY2(line.options, qPrintable(line.error));
            QVERIFY(line.error.isEmpty());
        } else {
            QVERIFY(!line.options);
            QVERIFY2(line.error.contains(error), qPrintable(line.error));
            // Checked on each refused row, though only the two password rows contain this word: a
            // message that quotes the arguments back must not show a password.
            QVERIFY(!line.error.contains("Sup3rSecret"));
        }
    }

    void commandLineValues()
    {
        // One long line that mixes both ways of giving a value, repeats a quiz and puts settings
        // between the command's own options.
        const ExportCommandLine line = parseExportCommand(
            {"orvanta-teacher", "export", "paper", "--quiz", "2103", "--config", "/x.ini", "--quiz=2101", "--quiz",
             "2103", "--sets", "3", "--copy", "student", "--file-per-set", "--out", "papers", "--email",
             " a@b.c ", "--password-stdin", "--api-base-url=http://127.0.0.1:9/api"});
        QVERIFY2(line.options, qPrintable(line.error));
        const ExportCommandOptions &o = *line.options;
        QCOMPARE(o.kind, ExportKind::Paper);
        // 2103 is given twice and 2101 once between them. The repeat is dropped and the first
        // place kept, which gives 2103, 2101.
        QCOMPARE(o.quizIds, (QList<qint64>{2103, 2101}));
        QCOMPARE(o.sets, 3);
        QCOMPARE(o.copy, ExportCopy::Student);
        // --file-per-set is what turns this off.
        QVERIFY(!o.oneFile);
        QVERIFY(!o.isDownloadPaper());
        QCOMPARE(o.outDir, "papers");
        // The address was given with a space on each side, and they are trimmed.
        QCOMPARE(o.email, "a@b.c");
        QVERIFY(o.passwordFromStdin);
        // The installation's settings go on to the settings reader, in their order.
        QCOMPARE(line.settingsArguments,
                 (QStringList{"orvanta-teacher", "--config=/x.ini", "--api-base-url=http://127.0.0.1:9/api"}));
        // The settings reader takes them as given.
        QVERIFY(!AppConfig::load(line.settingsArguments, QProcessEnvironment(), "/nonexistent/bin").error.contains(
            "Unknown"));

        const ExportCommandLine plain =
            parseExportCommand({"orvanta-teacher", "export", "paper", "--all", "--out", "d"});
        // With no choice of sets, copy or files the export counts as the window's plain download;
        // the line above, with three sets for students, does not.
        QVERIFY(plain.options->isDownloadPaper());
    }

    void help()
    {
        const ExportCommandLine line = parseExportCommand({"orvanta-teacher", "export", "--help"});
        // Each part is looked for on its own and named on failure, so the message tells which
        // piece of the help is gone.
        for (const char *part : {"orvanta-teacher export paper", "orvanta-teacher export results", "--quiz ID",
                                 "--all", "--out DIR", "--sets N", "--copy KIND", "--one-file", "--file-per-set",
                                 "--email ADDRESS", "--password-stdin", "Exit status"}) {
            QVERIFY2(line.help.contains(QLatin1String(part)), part);
        }
        // The program's own help points to it.
        const AppConfig::Result program =
            AppConfig::load({"orvanta-teacher", "--help"}, QProcessEnvironment(), "/nonexistent/bin", "/nonexistent.ini");
        QVERIFY2(program.help.contains("orvanta-teacher export --help"), qPrintable(program.help));
    }

    // ---- The files: the window's own ----

    void paperIsTheWindowsDownload()
    {
        // The window's controller and the command each write into a folder of their own, and then
        // the names and the text are compared. Clock and seed are equal on both sides; with either
        // one different, the two papers could differ for no fault of the command.
        QTemporaryDir window;
        QTemporaryDir command;
        FakeFolderPicker picker;
        picker.folder = window.path();
        SeededRandom random(5);
        QuizListController list(api.get(), &picker, clock, random);
        QCoro::waitFor(list.fetchQuizzes());
        // The download takes a place in the grouped list and not a quiz number, so the list has to
        // be fetched before the quiz can be found in it.
        const auto [group, index] = placeOf(list, 2103);
        QVERIFY(group >= 0);
        QCoro::waitFor(list.handleDownloadPDF(group, index));
        QCOMPARE(filesIn(window.path()).size(), 1);
        const QString windowPaper = window.filePath(filesIn(window.path()).first());

        const Run run = runExport({"paper", "--quiz", "2103"}, command.path());
        QCOMPARE(run.code, 0);
        // A successful export writes nothing to standard error, so a script can treat any text
        // there as a problem.
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QCOMPARE(run.paths.size(), 1);
        QCOMPARE(QFileInfo(run.paths.first()).fileName(), QFileInfo(windowPaper).fileName());
        // The printed path must lie in the folder that was asked for. Both sides are made absolute
        // so that the way a path is written does not matter.
        QCOMPARE(QFileInfo(run.paths.first()).absolutePath(), QDir(command.path()).absolutePath());
        QCOMPARE(filesIn(command.path()), filesIn(window.path()));
        const QString text = pdfText(run.paths.first());
        // Makes sure that text was really extracted; without it two empty results would pass the
        // comparison below.
        QVERIFY(text.contains("Answer Key"));
        QCOMPARE(text, pdfText(windowPaper));
    }

    void resultsAreTheWindowsWorkbook()
    {
        QTemporaryDir window;
        QTemporaryDir command;
        FakeFolderPicker picker;
        picker.folder = window.path();
        SeededRandom random(5);
        // No folder picker is needed here, as the list only supplies the quiz; the results
        // controller below does the saving.
        QuizListController list(api.get(), nullptr, clock, random);
        QCoro::waitFor(list.fetchQuizzes());
        const auto [group, index] = placeOf(list, 2103);
        QuizResultDetailsController results(api.get(), &picker, clock);
        // Comes before the results are loaded: the list's data holds the class, subject and topics
        // that the results answer lacks.
        results.setQuizData(list.resultsNavigation(group, index));
        QCoro::waitFor(results.loadQuizResults(2103));
        // The outcome is checked next, so that a window export that failed is reported as such and
        // not as a difference between workbooks.
        const WorkbookExport exported = QCoro::waitFor(results.exportToExcel(results.quiz()));
        QCOMPARE(exported.outcome, WorkbookExport::Saved);

        const Run run = runExport({"results", "--quiz", "2103"}, command.path());
        QCOMPARE(run.code, 0);
        QCOMPARE(run.paths.size(), 1);
        QCOMPARE(QFileInfo(run.paths.first()).fileName(), QFileInfo(exported.path).fileName());
        const QString cells = workbookCells(run.paths.first());
        // The class, subject and topics come from the list: the results answer has none of them.
        QVERIFY2(cells.contains("Topics:") && cells.contains("Class:"), qPrintable(cells));
        QCOMPARE(cells, workbookCells(exported.path));
    }

    // ---- Several quizzes ----

    void batches_data()
    {
        // With --all the order is that of the list, and with --quiz the order of the arguments.
        // The scripted list gives the first kind a known set of three quizzes.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("quizArgs");
        QTest::addColumn<bool>("scriptedList");
        QTest::addColumn<QList<qint64>>("expected"); // the quizzes whose files come out, in order

        // Three quizzes of one class and subject: one name per second, so none replaces another.
        QTest::newRow("all papers") << "paper" << QStringList{"--all"} << true << QList<qint64>{2101, 2102, 2103};
        QTest::newRow("all results") << "results" << QStringList{"--all"} << true << QList<qint64>{2101, 2102, 2103};
        // Here the option is repeated, with two different quizzes. The larger number comes first,
        // so a command that sorted its quizzes would fail.
        QTest::newRow("repeated quiz") << "results" << QStringList{"--quiz", "2105", "--quiz", "2101"} << false
                                       << QList<qint64>{2105, 2101};
    }

    void batches()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, quizArgs);
        QFETCH(bool, scriptedList);
        QFETCH(QList<qint64>, expected);
        if (scriptedList) {
            // The queued answer replaces the server's own list. All three quizzes share class,
            // section and subject, so nothing but the time can tell their file names apart.
            server->enqueue("GET", "/teacher/quizzes",
                            {200, envelope(json::array({listedQuiz(2101, "Maths", "9", "B"),
                                                        listedQuiz(2102, "Maths", "9", "B"),
                                                        listedQuiz(2103, "Maths", "9", "B")}))});
        }
        QTemporaryDir out;
        // The system clock is needed here: with the fixed one, the three quizzes alike in class
        // and subject would all ask for the same name.
        const Run run = runExport(QStringList{kind} + quizArgs, out.path(), {}, &Clock::system());
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.paths.size(), expected.size());
        // Counting the files as well as the printed paths shows that no file was replaced by a
        // later one and that nothing extra was left in the folder.
        QCOMPARE(filesIn(out.path()).size(), expected.size());
        // Each file of its own quiz, in the order asked.
        QStringList asked;
        for (const demo::RecordedRequest &request : server->requests()) {
            // The list and the sign-in are not about one quiz, so they are skipped. What remains
            // should be a single request for each quiz.
            if (request.path != "/teacher/quizzes" && request.path != "/teacher/login") {
                // The path starts with a slash, so part 0 is empty: in /teacher/quiz/2103/details
                // part 1 is "teacher", part 2 "quiz" and part 3 "2103".
                asked << QString::fromStdString(request.path).section(u'/', 3, 3);
            }
        }
        QStringList expectedIds;
        for (const qint64 id : expected) {
            expectedIds << QString::number(id);
        }
        QCOMPARE(asked, expectedIds);
        for (const QString &path : run.paths) {
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        }
    }

    // ---- Failures: a message, a non-zero status, and no file ----

    void failures_data()
    {
        // The fault is a word that failures turns into a broken server, session, folder or disk.
        // An empty one leaves everything working, so the arguments alone cause the failure.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown quiz") << "" << QStringList{"paper", "--quiz", "999999"}
                                      << "Quiz 999999 is not among your quizzes; nothing was exported.";
        // Quiz 2103 exists, yet nothing may be exported: the whole request is refused when one
        // quiz is unknown. Both unknown numbers are named, in the order asked.
        QTest::newRow("unknown among known") << "" << QStringList{"results", "--quiz", "2103", "--quiz", "424242",
                                                                  "--quiz", "999"}
                                             << "Quizzes 424242, 999 are not among your quizzes";
        QTest::newRow("no session") << "signed out" << QStringList{"paper", "--quiz", "2103"}
                                    << "No one is signed in";
        QTest::newRow("session refused") << "401 list" << QStringList{"paper", "--all"}
                                         << "The quiz list could not be loaded: Unauthorized access";
        QTest::newRow("server down") << "no server" << QStringList{"paper", "--quiz", "2103"}
                                     << "The quiz list could not be loaded: Network error occurred";
        QTest::newRow("no answer in time") << "slow list" << QStringList{"results", "--quiz", "2103"}
                                           << "The quiz list could not be loaded: Network error occurred";
        QTest::newRow("details refused") << "500 details" << QStringList{"paper", "--quiz", "2103"}
                                         << "The paper of quiz 2103 (";
        QTest::newRow("results not found") << "404 results" << QStringList{"results", "--quiz", "2103"}
                                           << "Quiz not found or access denied";
        QTest::newRow("folder is a file") << "out is a file" << QStringList{"paper", "--quiz", "2103"}
                                          << "is a file, not a folder";
        QTest::newRow("folder cannot be made") << "out under a file" << QStringList{"results", "--quiz", "2103"}
                                               << "cannot be made";
        QTest::newRow("disk full") << "disk full" << QStringList{"results", "--quiz", "2103"}
                                   << "The results of quiz 2103 (";
    }

    // Sets up the fault, runs the command, and then asks the same of all the rows: the failure
    // code, a message that starts with the command's name, no printed path and no file left
    // behind.
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString out = dir.filePath("out");
        std::optional<ApiClient::Options> options;
        std::optional<FileSizeLimit> limit;
        if (fault == "signed out") {
            // Takes away only the token, which is enough for the command to treat no one as signed
            // in.
            StorageAuth::setTeacherAuthToken(std::nullopt);
        } else if (fault == "401 list") {
            server->enqueue("GET", "/teacher/quizzes", {401, R"({"message":"Unauthenticated."})"});
        } else if (fault == "no server") {
            // Starts from the normal options and changes one value, so the fault is the only
            // difference from a working run.
            options = ApplicationRoot::apiOptions(AppConfig::current());
            // Nothing is expected to listen on port 1 of this machine, so the connection is
            // refused at once.
            options->baseUrl = QStringLiteral("http://127.0.0.1:1/api");
        } else if (fault == "slow list") {
            options = ApplicationRoot::apiOptions(AppConfig::current());
            // The client gives up after 500 ms while the server holds its answer for 3000 ms. The
            // wide gap keeps a slow machine from turning this into a success.
            options->transferTimeoutMs = 500;
            server->enqueue("GET", "/teacher/quizzes", {200, envelope(json::array()), "application/json",
                                                        std::chrono::milliseconds(3000)});
        } else if (fault == "500 details") {
            server->enqueue("GET", "/teacher/quiz/2103/details", {500, R"({"message":"boom"})"});
        } else if (fault == "404 results") {
            server->enqueue("GET", "/teacher/quiz/2103/results", {404, R"({"message":"No."})"});
        } else if (fault == "out is a file" || fault == "out under a file") {
            // Puts a plain file where the folder should be. With "/inner" added, the command must
            // instead make a folder beneath a file, which cannot be done.
            QFile file(out);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (fault == "out under a file") {
                out += QStringLiteral("/inner");
            }
        } else if (fault == "disk full") {
            // Kept in an optional so that it can start here and end right after the run. A
            // workbook is larger than 1024 bytes, so its writing fails partway.
            limit.emplace(1024);
        }
        const Run run = runExport(args, out, {}, nullptr, options);
        // Lifted before the checks, so the limit covers the export alone and not what the test
        // itself may write.
        limit.reset();
        QCOMPARE(run.code, ExportCommand::kFailed);
        QVERIFY2(run.err.startsWith("orvanta-teacher export: "), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.paths.isEmpty());
        // In some rows the folder was never made, or its name belongs to a file, and then there is
        // nothing to list.
        if (QFileInfo(out).isDir()) {
            QCOMPARE(filesIn(out), QStringList());
        }
        // The trailing space picks out the two folder faults and no others.
        if (fault.startsWith("out ")) {
            // Known before a single request.
            QCOMPARE(server->requests().size(), size_t(0));
        }
    }

    // ---- Signing in for this command only ----

    void ownSignIn_data()
    {
        // All rows run against a remembered session for the demo teacher, set up in ownSignIn. An
        // empty message means that the export must succeed.
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("fromStdin"); // else the remembered password
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: exported

        QTest::newRow("password on stdin") << kDemoEmail << true << kDemoPassword << "";
        // Capital letters in the address must not stop the sign-in.
        QTest::newRow("address in other case") << "Demo.Teacher@orvanta.test" << true << kDemoPassword << "";
        QTest::newRow("remembered password") << kDemoEmail << false << "" << "";
        QTest::newRow("wrong password") << kDemoEmail << true << "nope"
                                        << "Sign-in as demo.teacher@orvanta.test failed: Invalid email or password.";
        QTest::newRow("empty stdin") << kDemoEmail << true << "" << "No password on standard input.";
        // The remembered password belongs to the remembered address only.
        QTest::newRow("other teacher, nothing remembered")
            << "blocked.teacher@orvanta.test" << false << ""
            << "No password is remembered for blocked.teacher@orvanta.test";
    }

    // Remembers a session whose token is of no use, runs the command with --email, and checks that
    // the stored values are the same afterwards, whether the sign-in worked or not.
    void ownSignIn()
    {
        QFETCH(QString, email);
        QFETCH(bool, fromStdin);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // The window's remembered session: a token the server no longer knows, so an export that
        // succeeds can only have used its own sign-in.
        StorageAuth::setTeacherAuthToken(QStringLiteral("expired-window-session"));
        QCoro::waitFor(StorageAuth::setTeacherSavedCredentials(kDemoEmail, kDemoPassword));
        StorageAuth::setTeacherObject(Teacher::fromJson(json::parse(
            R"({"id":17,"name":"Demo Teacher","email":"demo.teacher@orvanta.test","school":null})"), nullptr));
        // Taken after all three values are set and before the run, so any later difference is the
        // command's doing.
        const StoredSession before = storedSession();

        QStringList args{"results", "--quiz", "2103", "--email", email};
        // Stays empty unless the row reads from standard input; the remembered password must then
        // do without it.
        ExportCommand::PasswordReader reader;
        if (fromStdin) {
            args << "--password-stdin";
            // Stands in for standard input. It returns a value even when nothing was typed, so the
            // "empty stdin" row tests an empty password and not a missing one.
            reader = [typed] { return std::optional<QString>(typed); };
        }
        QTemporaryDir out;
        const Run run = runExport(args, out.path(), reader);
        if (message.isEmpty()) {
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QCOMPARE(filesIn(out.path()).size(), 1);
        } else {
            QCOMPARE(run.code, ExportCommand::kFailed);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            QCOMPARE(filesIn(out.path()), QStringList());
        }
        // The command may use the remembered password but must not replace, clear or add anything,
        // or the window would find itself signed in differently.
        QVERIFY(storedSession() == before);
        QVERIFY(!run.err.contains(kDemoPassword));
    }

    // ---- Paper sets ----

    void paperSets_data()
    {
        // The names are parts of the file names, in the order the paths are printed. The kinds
        // string has one letter for each of them, so both must have the same length.
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<QStringList>("namesLike");
        QTest::addColumn<QString>("kinds"); // per file: s sets of students, t sets of teachers, k keys

        // Three sets still make only two files: "s" holds sets A to C together and "k" their keys.
        QTest::newRow("student copies in one file, then their keys")
            << QStringList{"--sets", "3", "--copy", "student"} << QStringList{"_Sets_A-C_", "_Sets_A-C_Keys_"}
            << "sk";
        // No --copy is given, so this row also shows that teacher copies are the default. Each
        // file carries its own answers, and no separate key file follows.
        QTest::newRow("teacher copies, a file per set")
            << QStringList{"--sets", "2", "--file-per-set"} << QStringList{"_Set_A_", "_Set_B_"} << "tt";
    }
    void paperSets()
    {
        QFETCH(QStringList, choice);
        QFETCH(QStringList, namesLike);
        QFETCH(QString, kinds);
        QTemporaryDir out;
        const Run run = runExport(QStringList{"paper", "--quiz", "2103"} + choice, out.path());
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Checked before the loop, which uses the index of a name to reach the path and the kind
        // as well.
        QCOMPARE(run.paths.size(), namesLike.size());
        QCOMPARE(filesIn(out.path()).size(), namesLike.size());
        QString code;
        for (int i = 0; i < namesLike.size(); ++i) {
            QVERIFY2(run.paths.at(i).contains(namesLike.at(i)), qPrintable(run.paths.at(i)));
            QVERIFY(QFileInfo(run.paths.at(i)).isFile());
            const QString text = pdfText(run.paths.at(i));
            const QChar kind = kinds.at(i);
            if (kind == u'k') {
                QVERIFY(text.contains("Answer Keys"));
                QVERIFY(text.contains("Set A") && text.contains("Set C"));
                // The key file holds answers only; the heading of the questions would mean that a
                // whole paper had been written into it.
                QVERIFY(!text.contains("Quiz Questions"));
            } else {
                // For students' sets in one file this looks for the last set: A plus 2 is C, so
                // all three must have been reached. For a file per set it adds the file's index:
                // file 0 must say Set A and file 1 Set B.
                QVERIFY(text.contains(QStringLiteral("Set %1").arg(QChar(u'A' + (kind == u's' ? 2 : i)))));
                // Must be true for teacher copies and false for student copies, so a key that
                // slips into a student's paper fails the test.
                QCOMPARE(text.contains("Answer Key"), kind == u't');
            }
            // One print, one code on every file.
            const QString onFile =
                QRegularExpression("Print code: ([0-9A-Z]{4}-[0-9A-Z]{4})").match(text).captured(1);
            QVERIFY2(!onFile.isEmpty(), qPrintable(text.left(400)));
            // The first file sets the code and each later one must match it, which is how pupils'
            // papers and their keys can be put back together.
            QVERIFY(code.isEmpty() || code == onFile);
            code = onFile;
        }
    }

    // ---- The password on standard input ----

    // One line, at most 4 KiB, and not a byte past its end.
    void passwordLine_data()
    {
        // The consumed column shows where reading stopped. The longest accepted input is 4096
        // bytes plus CR and LF, 4098 in all, and the refused rows stop at that count too.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password"); // null: none
        QTest::addColumn<qint64>("consumed");  // bytes taken from the input
        QTest::addColumn<QString>("errorPart");
        const QByteArray longest(4096, 'p');
        // Ten letters and the newline make 11 bytes; "rest" must stay in the input for whoever
        // reads next.
        QTest::newRow("a line") << QByteArray("orvanta123\nrest") << "orvanta123" << qint64(11) << "";
        QTest::newRow("CR LF") << QByteArray("orvanta123\r\nrest") << "orvanta123" << qint64(12) << "";
        QTest::newRow("no line end") << QByteArray("orvanta123") << "orvanta123" << qint64(10) << "";
        // Eight letters, two of which take two bytes each, make 10 bytes, and the newline makes
        // 11.
        QTest::newRow("UTF-8") << QByteArray("pässwörd\n") << QString::fromUtf8("pässwörd") << qint64(11) << "";
        // No input at all gives no password, shown by a null string. The next row, a bare newline,
        // gives a password that is present but empty.
        QTest::newRow("empty input") << QByteArray() << QString() << qint64(0) << "";
        QTest::newRow("an empty line") << QByteArray("\nsecond") << "" << qint64(1) << "";
        QTest::newRow("4 KiB") << longest + "\n" << QString::fromLatin1(longest) << qint64(4097) << "";
        QTest::newRow("4 KiB with CR LF") << longest + "\r\n" << QString::fromLatin1(longest) << qint64(4098) << "";
        // The line has 4097 letters, one over the limit. The reader takes these and the newline,
        // 4098 bytes, before it refuses.
        QTest::newRow("a byte more") << longest + "p\n" << QString() << qint64(4098)
                                     << "longer than 4096 bytes";
        // The same count as the row above although a megabyte is waiting, so the reading is
        // bounded by the limit and not by the input.
        QTest::newRow("no line end for 1 MiB") << QByteArray(1024 * 1024, 'p') << QString() << qint64(4098)
                                               << "longer than 4096 bytes";
    }

    void passwordLine()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        QFETCH(qint64, consumed);
        QFETCH(QString, errorPart);
        QTemporaryFile file;
        QVERIFY(file.open());
        QCOMPARE(file.write(input), input.size());
        // The bytes must be in the file before it is opened a second time below, as that
        // descriptor does not see this object's buffer.
        QVERIFY(file.flush());
        // A descriptor of its own starts at offset 0, while the one inside the temporary file
        // already stands at the end of what was written.
        const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QString error;
        const std::optional<QString> read = readPasswordLine(fd, &error);
        // Moving by zero from the current position changes nothing and returns the offset, which
        // is the number of bytes the reader took. It has to happen before the descriptor is
        // closed.
        const qint64 offset = ::lseek(fd, 0, SEEK_CUR);
        ::close(fd);
        // A null string in the row means that no password may come back; an empty one still counts
        // as a password.
        QCOMPARE(read.has_value(), !password.isNull());
        if (read) {
            QCOMPARE(*read, password);
        }
        QVERIFY2(errorPart.isEmpty() ? error.isEmpty() : error.contains(errorPart), qPrintable(error));
        QCOMPARE(offset, consumed);
    }

    // An input without end (once grown to hundreds of MB) is refused after a few KiB.
    void passwordFromAnEndlessInput()
    {
        // This device gives zero bytes for ever and never a newline, so neither the end of a line
        // nor the end of input can stop the reader; only its limit can.
        const int fd = ::open("/dev/zero", O_RDONLY);
        QVERIFY(fd >= 0);
        QString error;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!readPasswordLine(fd, &error));
        ::close(fd);
        QVERIFY2(error.contains("longer than 4096 bytes"), qPrintable(error));
        // A generous bound: a few KiB take almost no time, while a reader that keeps collecting
        // would go past it.
        QVERIFY(clock.elapsed() < 5000);
    }

    // ---- The program itself ----

    void programWithoutDisplay_data()
    {
        // The exit codes tell the failures apart: 1 for an export that was tried and failed, 2 for
        // a command line that was refused.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stderrPart");

        QTest::newRow("help") << QStringList{"export", "--help"} << QByteArray() << 0 << "";
        QTest::newRow("stored session") << QStringList{"export", "results", "--quiz", "2103"} << QByteArray() << 0
                                        << "";
        QTest::newRow("password piped in")
            << QStringList{"export", "paper", "--quiz", "2103", "--email", kDemoEmail, "--password-stdin"}
            << QByteArray("orvanta123\n") << 0 << "";
        QTest::newRow("a password line over 4 KiB")
            << QStringList{"export", "paper", "--quiz", "2103", "--email", kDemoEmail, "--password-stdin"}
            << QByteArray(5000, 'p') + "\n" << 1 << "longer than 4096 bytes";
        // A real password is used on purpose, so the check further down can show that the refusal
        // does not repeat it.
        QTest::newRow("password argument") << QStringList{"export", "paper", "--quiz", "2103", "--password",
                                                          "orvanta123"}
                                           << QByteArray() << 2 << "never taken from the command line";
        QTest::newRow("unknown setting") << QStringList{"export", "paper", "--quiz", "2103", "--colour", "red"}
                                         << QByteArray() << 2 << "colour";
        QTest::newRow("unknown quiz") << QStringList{"export", "paper", "--quiz", "77"} << QByteArray() << 1
                                      << "Quiz 77 is not among your quizzes";
    }

    // The built program, with no display and no platform named: a window or a QML engine would fail.
    void programWithoutDisplay()
    {
        // Gives the program a home folder of its own with a stored session, starts it without a
        // display, and checks its exit code, both outputs and what it left in the preference file.
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, stderrPart);
        QTemporaryDir home;
        QTemporaryDir out;
        // The window's stored session in the program's own preference file.
        const QString token = QString::fromStdString(server->issueTeacherToken(kDemoEmail.toStdString()));
        // Matches XDG_CONFIG_HOME below: the program looks for its preferences under that folder,
        // so the two paths must change together.
        QDir(home.path()).mkpath("config/Orvanta");
        const QString ini = home.filePath("config/Orvanta/orvanta-teacher.ini");
        {
            // The inner block ends the life of this object before the program starts, and its
            // destructor writes the token to the file.
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(StorageAuth::kTokenKey, token);
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removed from a copy of the environment, so the program finds no display even when the
        // tests run on a desktop.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(QLatin1String(name));
        }
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("ORVANTA_API_BASE_URL", QString::fromStdString(server->baseUrl()));
        environment.insert("ORVANTA_PUBLIC_API_TOKEN", QString::fromStdString(server->publicApiToken()));
        // Points to a socket that does not exist, so the program cannot reach the session bus of
        // whoever runs the tests.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        QProcess program;
        program.setProcessEnvironment(environment);
        // Only the help row has two words, and it needs no folder.
        if (args.size() > 2) {
            args << "--out" << out.path();
        }
        program.start(QStringLiteral(ORVANTA_PROGRAM), args);
        QVERIFY(program.waitForStarted());
        program.write(input);
        // Marks the end of standard input. Without it, a program that reads on for more would wait
        // until the time limit.
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(120000));
        const QString stdoutText = QString::fromUtf8(program.readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(program.exitCode() == code, qPrintable(stderrText));
        QVERIFY2(stderrText.contains(stderrPart), qPrintable(stderrText));
        QVERIFY(!stderrText.contains(kDemoPassword) && !stdoutText.contains(kDemoPassword));
        // The help goes to standard output and writes no file, so the checks of paths and session
        // below do not apply to it.
        if (args.size() == 2) {
            QVERIFY(stdoutText.startsWith("Usage: orvanta-teacher export paper"));
            return;
        }
        const QStringList printed = stdoutText.split(u'\n', Qt::SkipEmptyParts);
        // One quiz gives one path on success; after a failure, standard output stays empty.
        QCOMPARE(printed.size(), code == 0 ? 1 : 0);
        if (code == 0) {
            QVERIFY2(QFileInfo(printed.first()).size() > 0, qPrintable(printed.first()));
            QCOMPARE(QFileInfo(printed.first()).absolutePath(), QDir(out.path()).absolutePath());
        }
        // The stored session is the window's still.
        QSettings settings(ini, QSettings::IniFormat);
        // Read through a new object after the program has ended, so the value comes from the file
        // as the program left it.
        QCOMPARE(settings.value(StorageAuth::kTokenKey).toString(), token);
        // Two rows sign in with --email, and neither may leave that address behind in the window's
        // preferences.
        QVERIFY(!settings.contains(StorageAuth::kEmailKey));
    }
};

// Creates a core application without a GUI, so these tests need no display themselves. The moc
// file is included because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestExportCommand)
#include "test_export_command.moc"
