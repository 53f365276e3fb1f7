/*
 * Exports question papers or results workbooks from the command line, without a window.
 * parseExportCommand() turns the arguments into checked options and passes the installation's
 * settings on to AppConfig::load(). runExportCommand() then builds an ExportCommand, whose run()
 * prepares the folder, signs in, loads the quiz list, picks the quizzes and exports them one after
 * another. The steps share token_, which the API client reads for its requests, and written_, the
 * file names already used in this run. Written paths go to standard output, messages to standard
 * error.
 */
#include "app/export_command.h"

#include "app/app_config.h"
#include "app/application_root.h"
#include "app/terminal_password.h"
#include "controllers/quiz_paper_export.h"
#include "controllers/quiz_result_details_controller.h"
#include "export/export_file.h"
#include "export/print_code.h"
#include "export/question_paper.h"
#include "export/results_workbook.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "services/session.h"
#include "utils/clock.h"
#include "utils/random_source.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <QCommandLineParser>

#include <algorithm>

// The info threshold keeps the qCDebug lines of this category silent until a logging rule turns
// them on.
Q_LOGGING_CATEGORY(lcExport, "orvanta.export", QtInfoMsg)

namespace {

const QString kCommand = QStringLiteral("orvanta-teacher export");

// Leaves help and options unset, which is how runExportCommand() recognises a wrong command line
// and ends with kUsage.
ExportCommandLine usageError(const QString &error)
{
    ExportCommandLine line;
    line.error = error;
    return line;
}

// The quiz as a message names it.
QString quizName(const QuizRecord &quiz, const QString &groupTitle)
{
    return QStringLiteral("quiz %1 (%2, %3)").arg(quiz.idText.value_or(QStringLiteral("?")), quiz.subject, groupTitle);
}

} // namespace

// Only the first argument after the program's name counts, so the word "export" further along, say
// as an option's value, does not select this command.
bool isExportCommand(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("export");
}

QString exportCommandHelp()
{
    return QStringLiteral(
        "Usage: orvanta-teacher export paper (--quiz ID ... | --all) --out DIR [options]\n"
        "       orvanta-teacher export results (--quiz ID ... | --all) --out DIR [options]\n"
        "\n"
        "Writes question papers (PDF) or results workbooks (XLSX) without opening the window: the\n"
        "same files as the quiz list's Download and the results screen's Download Excel. The path of\n"
        "each written file is printed on its own line. Nothing needs a display.\n"
        "\n"
        "Quizzes:\n"
        "  --quiz ID          A quiz of yours, by its number (as on its card); may be repeated.\n"
        "  --all              Every quiz of yours.\n"
        "  --out DIR          The folder to write into; made when it does not exist.\n"
        "\n"
        "Papers only:\n"
        "  --sets N           How many sets (A, B, ...), 1 to 6; default 1.\n"
        "  --copy KIND        teacher (default) or student; student copies also write the keys of\n"
        "                     the same sets, one more PDF.\n"
        "  --one-file         All sets in one PDF (the default).\n"
        "  --file-per-set     One PDF per set.\n"
        "\n"
        "Signing in:\n"
        "  Without --email, the session of the last sign-in in the window is used.\n"
        "  --email ADDRESS    Sign in as this teacher for this command only; the window's remembered\n"
        "                     session stays as it is. The password is the one the window remembers\n"
        "                     for this address, or with --password-stdin the first line of\n"
        "                     standard input (not shown while typed at a terminal).\n"
        "  --password-stdin   Read the password from standard input: one line of at most 4 KiB, and\n"
        "                     nothing after it. A password is never taken from the command line.\n"
        "\n"
        "The installation's settings (--config, --api-base-url, --transfer-timeout, ...) apply as for\n"
        "the window: see orvanta-teacher --help. Every request has the transfer time limit.\n"
        "\n"
        "Exit status: 0 when every file was written; 1 when the export failed (the reason on\n"
        "standard error; files already listed are complete); 2 for a wrong command line or settings.\n");
}

// Returns a help text, an error or complete options. The order is: refuse a typed password, parse,
// explain parse errors, collect the settings to hand on, then check the command's own options one
// by one and against each other.
ExportCommandLine parseExportCommand(const QStringList &arguments)
{
    ExportCommandLine line;
    const QString program = arguments.isEmpty() ? QStringLiteral("orvanta-teacher") : arguments.first();
    line.settingsArguments << program;

    // Before the parser sees it, and never repeated in a message: a password given on the line,
    // with or without a value.
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        // Reduces an argument to its bare option name: "--password=abc" and "-password" both give
        // "password". "--password-stdin" stays a different name and passes.
        QString name = arguments.at(i).section(u'=', 0, 0);
        while (name.startsWith(u'-')) {
            name.remove(0, 1);
        }
        // The test for a leading dash lets the plain word "password" through, which may be the
        // value of another option.
        if (arguments.at(i).startsWith(u'-') && name == QLatin1String("password")) {
            return usageError(QStringLiteral("A password is never taken from the command line: give it on "
                                             "standard input with --password-stdin, or leave it to the "
                                             "password the window remembers."));
        }
    }

    // One parser for the command's own options and the installation's settings, which go on to
    // AppConfig::load as they were given.
    QCommandLineParser parser;
    // Reads "-quiz 5" as --quiz 5. By default Qt would take it as the bundled short options q, u,
    // i and z.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The descriptions are left empty because the help comes from exportCommandHelp(), not from
    // the parser. An option added below has to be described there by hand.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    // A value name marks an option that takes a value. The search for the cause of a parse error
    // below relies on that to tell switches from the rest.
    const QList<QCommandLineOption> own = {
        {QStringLiteral("quiz"), {}, QStringLiteral("id")},    {QStringLiteral("all"), {}},
        {QStringLiteral("sets"), {}, QStringLiteral("n")},     {QStringLiteral("copy"), {}, QStringLiteral("kind")},
        {QStringLiteral("one-file"), {}},                      {QStringLiteral("file-per-set"), {}},
        {QStringLiteral("out"), {}, QStringLiteral("dir")},    {QStringLiteral("email"), {}, QStringLiteral("address")},
        {QStringLiteral("password-stdin"), {}},
    };
    const QList<QCommandLineOption> settings = AppConfig::settingOptions();
    parser.addOption(help);
    parser.addOption(version);
    parser.addOptions(own);
    parser.addOptions(settings);

    // Drops the program's name and the word "export", then puts the name back, since the parser
    // skips its first argument.
    QStringList withoutCommand = arguments.mid(2);
    withoutCommand.prepend(program);
    const bool parsed = parser.parse(withoutCommand);
    // Looked at before the parse result, so that --help is answered even beside a mistyped option.
    if (parser.isSet(help)) {
        line.help = exportCommandHelp();
        return line;
    }
    if (!parsed) {
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
            QStringList named;
            for (const QString &name : unknown) {
                // Writes the dashes back by length: "x" is shown as -x, "sest" as --sest.
                named << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            }
            return usageError(named.size() == 1
                                  ? QStringLiteral("Unknown option %1.").arg(named.first())
                                  : QStringLiteral("Unknown options %1.").arg(named.join(QStringLiteral(", "))));
        }
        // Otherwise an option's value: one that needs it has none, or a switch was given one.
        for (const QCommandLineOption &option : own) {
            const QString name = option.names().first();
            if (option.valueName().isEmpty()) {
                for (const QString &argument : withoutCommand) {
                    QString given = argument.section(u'=', 0, 0);
                    while (given.startsWith(u'-')) {
                        given.remove(0, 1);
                    }
                    // Finds a switch that was given a value, such as "--all=yes". The command's
                    // own options are searched here; a fault in a settings option falls through to
                    // the parser's own message.
                    if (argument.startsWith(u'-') && argument.contains(u'=') && given == name) {
                        return usageError(QStringLiteral("--%1 takes no value.").arg(name));
                    }
                }
            } else if (parser.optionNames().count(name) > parser.values(name).size()) {
                // The parser lists an option's name each time it is given, but a value only when
                // there was one. A closing "--out" with nothing after it counts one name and no
                // value.
                return usageError(QStringLiteral("--%1 needs a value.").arg(name));
            }
        }
        return usageError(parser.errorText());
    }

    // The settings as given, in their order, for the settings reader.
    QHash<QString, qsizetype> taken;
    // optionNames() repeats a name for each time it was given, in the order of the command line,
    // so repeated settings reach AppConfig::load() in that order and the last one wins there too.
    for (const QString &name : parser.optionNames()) {
        const bool isOwn = std::any_of(own.cbegin(), own.cend(),
                                       [&](const QCommandLineOption &o) { return o.names().contains(name); });
        if (isOwn) {
            continue;
        }
        const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        const auto setting = std::find_if(settings.cbegin(), settings.cend(),
                                          [&](const QCommandLineOption &o) { return o.names().contains(name); });
        // A switch such as --self-test is handed on without a value.
        if (setting == settings.cend() || setting->valueName().isEmpty()) {
            line.settingsArguments << dashes + name;
        } else {
            // values() returns all values of the option, and taken counts how many have been
            // passed on. For "--config a --config b" the first round takes value 0 and the second
            // value 1.
            line.settingsArguments << dashes + name + u'=' + parser.values(name).value(taken[name]++);
        }
    }

    ExportCommandOptions options;
    const QStringList words = parser.positionalArguments();
    // One plain word is allowed, the kind of export. In "paper --quiz 3 5" the 5 is a second word
    // and is refused, as further quizzes need a --quiz each.
    if (words.size() > 1) {
        return usageError(QStringLiteral("Unexpected argument \"%1\".").arg(words.at(1)));
    }
    for (const QString &value : parser.values(QStringLiteral("quiz"))) {
        bool ok = false;
        const qint64 id = value.trimmed().toLongLong(&ok);
        if (!ok || id <= 0) {
            return usageError(QStringLiteral("--quiz takes a quiz number, not \"%1\".").arg(value));
        }
        // A number given twice is exported once. The order of the command line is kept, and it
        // becomes the order of the export.
        if (!options.quizIds.contains(id)) {
            options.quizIds << id;
        }
    }
    options.all = parser.isSet(QStringLiteral("all"));
    const bool setsGiven = parser.isSet(QStringLiteral("sets"));
    if (setsGiven) {
        // When an option is repeated the last value counts. isSet() and the successful parse
        // ensure that there is one, which constLast() needs.
        const QString value = parser.values(QStringLiteral("sets")).constLast();
        bool ok = false;
        options.sets = value.trimmed().toInt(&ok);
        if (!ok || options.sets < 1 || options.sets > 6) {
            return usageError(QStringLiteral("--sets takes a number from 1 to 6, not \"%1\".").arg(value));
        }
    }
    const bool copyGiven = parser.isSet(QStringLiteral("copy"));
    if (copyGiven) {
        const QString value = parser.values(QStringLiteral("copy")).constLast();
        if (value == QLatin1String("teacher")) {
            options.copy = ExportCopy::Teacher;
        } else if (value == QLatin1String("student")) {
            options.copy = ExportCopy::Student;
        } else {
            return usageError(QStringLiteral("--copy takes teacher or student, not \"%1\".").arg(value));
        }
    }
    const bool oneFileGiven = parser.isSet(QStringLiteral("one-file"));
    const bool filePerSetGiven = parser.isSet(QStringLiteral("file-per-set"));
    // One file is the default, so --one-file changes nothing here. Whether it was given still
    // matters to the conflict checks below.
    options.oneFile = !filePerSetGiven;
    if (parser.isSet(QStringLiteral("out"))) {
        options.outDir = parser.values(QStringLiteral("out")).constLast();
    }
    if (parser.isSet(QStringLiteral("email"))) {
        options.email = parser.values(QStringLiteral("email")).constLast().trimmed();
        if (options.email.isEmpty()) {
            return usageError(QStringLiteral("--email needs an address."));
        }
    }
    options.passwordFromStdin = parser.isSet(QStringLiteral("password-stdin"));

    if (words.isEmpty()) {
        return usageError(QStringLiteral("Say what to export: paper or results."));
    }
    const QString &kind = words.first();
    if (kind == QLatin1String("paper")) {
        options.kind = ExportKind::Paper;
    } else if (kind == QLatin1String("results")) {
        options.kind = ExportKind::Results;
    } else {
        return usageError(QStringLiteral("\"%1\" cannot be exported: say paper or results.").arg(kind));
    }
    // True when both sides agree, which covers two mistakes in one test: --all with quiz numbers
    // (true and true) and neither of them (false and false).
    if (options.all == !options.quizIds.isEmpty()) {
        return usageError(options.all ? QStringLiteral("Give either --quiz or --all, not both.")
                                      : QStringLiteral("Name the quizzes: --quiz ID (repeatable) or --all."));
    }
    if (options.outDir.isEmpty()) {
        return usageError(QStringLiteral("Name the folder to write into: --out DIR."));
    }
    if (oneFileGiven && filePerSetGiven) {
        return usageError(QStringLiteral("Give either --one-file or --file-per-set, not both."));
    }
    // Tests what was given, not the values: "--sets 1" equals the default, yet it is still refused
    // for results.
    if (options.kind == ExportKind::Results && (setsGiven || copyGiven || oneFileGiven || filePerSetGiven)) {
        return usageError(QStringLiteral("--sets, --copy, --one-file and --file-per-set are for papers only."));
    }
    // Without an address signIn() uses the remembered session, and the password would never be
    // read.
    if (options.passwordFromStdin && options.email.isEmpty()) {
        return usageError(QStringLiteral("--password-stdin signs in with --email ADDRESS: give the address."));
    }
    // Set only after the last check, so a caller that finds options here can rely on the ranges
    // and combinations above.
    line.options = options;
    return line;
}

// ---- The run ----

namespace {

// Replaces the token source that ApplicationRoot::apiOptions() installed, so the export's requests
// carry the command's own token. The pointer is followed at each call, which lets signIn() fill
// the token in after the client exists. The pointed-to object has to live as long as the client
// does.
ApiClient::Options withOwnSession(ApiClient::Options options, const std::optional<QString> *token)
{
    options.credentials.teacherToken = [token] { return *token; };
    return options;
}

} // namespace

// Only the address of token_ is taken while the client is built, so it may still be empty. The two
// streams are used by reference and must outlive the command. Without a session the command
// creates one and owns it as its parent.
ExportCommand::ExportCommand(ExportCommandOptions options, ApiClient::Options api, const Clock &clock,
                             RandomSource &random, QTextStream &out, QTextStream &err, PasswordReader readPassword,
                             Session *session, QObject *parent)
    : QObject(parent),
      options_(std::move(options)),
      api_(withOwnSession(std::move(api), &token_)),
      clock_(clock),
      random_(random),
      out_(out),
      err_(err),
      readPassword_(std::move(readPassword)),
      session_(session ? session : new Session(this))
{}

// Returns false every time, so that a step can report and give up in one statement. It does not
// end the run itself; run() does that when it sees the false.
bool ExportCommand::fail(const QString &message)
{
    err_ << kCommand << ": " << message << "\n" << Qt::flush;
    return false;
}

// Remembers the bare file name, which is what waitForFreshName() compares. Flushing at once means
// a path already listed stays listed if a later quiz fails.
void ExportCommand::wrote(const QString &path)
{
    written_.insert(QFileInfo(path).fileName());
    out_ << path << "\n" << Qt::flush;
}

bool ExportCommand::prepareFolder()
{
    // Makes a relative folder absolute from the directory the command was started in.
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(options_.outDir));
    const QFileInfo info(folder);
    // Checked ahead of mkpath() so that the message can say what is in the way.
    if (info.exists() && !info.isDir()) {
        return fail(QStringLiteral("The output folder \"%1\" is a file, not a folder.").arg(folder));
    }
    // mkpath() creates missing parents too, and also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        return fail(QStringLiteral("The output folder \"%1\" cannot be made.").arg(folder));
    }
    // Before any request: a folder that takes no file is known at once, not after the first download.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orvanta-export-XXXXXX")));
    // Opening the probe really creates a file, which tests more than permission flags do.
    // QTemporaryFile removes it again when this method returns.
    if (!probe.open()) {
        return fail(QStringLiteral("The output folder \"%1\" is not writable: %2").arg(folder, probe.errorString()));
    }
    folder_ = folder;
    return true;
}

// Fills token_, which the requests after it depend on. Without an address it takes the remembered
// session's token; with one it finds a password, asks the server for a token, and keeps that token
// in this command alone.
QCoro::Task<bool> ExportCommand::signIn()
{
    if (options_.email.isEmpty()) {
        token_ = session_->token();
        if (!token_ || token_->isEmpty()) {
            co_return fail(QStringLiteral("No one is signed in: sign in once in the window, or give --email "
                                          "ADDRESS (with --password-stdin)."));
        }
        qCDebug(lcExport) << "Using the remembered session";
        co_return true;
    }

    std::optional<QString> password;
    if (options_.passwordFromStdin) {
        // A missing reader counts as no password, the same as a reader that returns nothing.
        password = readPassword_ ? readPassword_() : std::nullopt;
        if (!password || password->isEmpty()) {
            co_return fail(QStringLiteral("No password on standard input."));
        }
    } else {
        // Only the address it was remembered with gets the remembered password.
        co_await session_->readSavedPassword();
        const std::optional<QString> savedEmail = session_->savedEmail();
        // The remembered address is compared without surrounding spaces and without regard to
        // case, as people type it differently. When it belongs to someone else, password stays
        // unset and the next check reports that.
        if (savedEmail && savedEmail->trimmed().compare(options_.email, Qt::CaseInsensitive) == 0) {
            password = session_->savedPassword();
        }
        if (!password || password->isEmpty()) {
            co_return fail(QStringLiteral("No password is remembered for %1: give it on standard input with "
                                          "--password-stdin.")
                               .arg(options_.email));
        }
    }

    const LoginAnswer answer = co_await AuthService::requestLogin(&api_, options_.email, *password, this);
    if (!answer.result.success) {
        co_return fail(QStringLiteral("Sign-in as %1 failed: %2").arg(options_.email, answer.result.message));
    }
    // A successful answer without a token counts as a failure, because the requests that follow
    // would have no session to present.
    if (!answer.accessToken || answer.accessToken->isEmpty()) {
        co_return fail(QStringLiteral("Sign-in as %1 failed: the server gave no session token.").arg(options_.email));
    }
    // Stored here and not in session_, so the sign-in lasts no longer than this command.
    token_ = answer.accessToken;
    qCDebug(lcExport) << "Signed in for this export only";
    co_return true;
}

// Returns nothing when a requested quiz is unknown, with the message already printed. An empty
// list is a different outcome: --all was given and there is no quiz to export.
std::optional<QList<ExportCommand::Target>> ExportCommand::chooseQuizzes(const QuizListController &list)
{
    QList<Target> listed;
    const QList<QuizGroup> &groups = list.groupedQuizzes();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        for (qsizetype i = 0; i < groups[g].quizzes.size(); ++i) {
            // Keeps each quiz's group and position because exportResults() looks its data up in
            // the list by them. They hold only as long as the list is not loaded again.
            listed.append({groups[g].quizzes[i], groups[g].title, int(g), int(i)});
        }
    }
    if (options_.all) {
        QList<Target> chosen;
        for (const Target &target : listed) {
            // Leaves out quizzes without a number, since nothing can be fetched for them. Quizzes
            // chosen with --quiz have one because they matched it, so the later steps may
            // dereference quizId.
            if (target.quiz.quizId) {
                chosen << target;
            }
        }
        return chosen;
    }
    QList<Target> chosen;
    QStringList unknown;
    // Collects all unknown numbers before reporting, so that one message names them together and
    // nothing is exported for a list that is partly wrong.
    for (const qint64 id : options_.quizIds) {
        const auto found =
            std::find_if(listed.cbegin(), listed.cend(), [&](const Target &t) { return t.quiz.quizId == id; });
        if (found == listed.cend()) {
            unknown << QString::number(id);
        } else {
            chosen << *found;
        }
    }
    if (!unknown.isEmpty()) {
        fail(QStringLiteral("%1 %2 not among your quizzes; nothing was exported.")
                 .arg(unknown.size() == 1 ? QStringLiteral("Quiz ") + unknown.first()
                                          : QStringLiteral("Quizzes ") + unknown.join(QStringLiteral(", ")),
                      unknown.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
        return std::nullopt;
    }
    return chosen;
}

// Waits until nameAt() gives a file name not yet used in this run. Two quizzes of the same subject
// and class exported within one second would otherwise get the same name. Returns false when the
// name is still taken after four tries.
QCoro::Task<bool> ExportCommand::waitForFreshName(std::function<QString(const QDateTime &)> nameAt)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QDateTime now = clock_.now();
        const QString name = nameAt(now);
        if (!written_.contains(name)) {
            co_return true;
        }
        // The name holds the time to the second: the next second gives another one.
        const qint64 untilNextSecond = 1000 - now.time().msec();
        co_await QCoro::sleepFor(std::chrono::milliseconds(untilNextSecond + 5));
    }
    co_return false;
}

// Fetches the questions, waits for a free name, then saves either the Download's single paper or
// the chosen sets. A false result means the reason was printed or the command itself is gone.
QCoro::Task<bool> ExportCommand::exportPaper(QuizPaperExport &paper, const Target &target)
{
    // The command may be destroyed while a co_await is pending. The guard turns null then, and it
    // has to be tested after a wait before a member is touched.
    QPointer<ExportCommand> self(this);
    const QString about = quizName(target.quiz, target.groupTitle);
    // Empty when the list's values have the wrong type; found before the questions are requested.
    std::optional<QuestionPaperDetails> details = QuizPaperExport::paperDetails(target.quiz, target.groupTitle);
    if (!details) {
        co_return fail(QStringLiteral("The paper of %1 was not written: the quiz list gives it values of the "
                                      "wrong type.").arg(about));
    }
    const PaperQuestionRecords records = co_await paper.fetchQuestions(*target.quiz.quizId);
    if (!self) {
        co_return false;
    }
    if (!records.questions) {
        co_return fail(QStringLiteral("The paper of %1 was not written: %2").arg(about, records.error));
    }

    // The sets' names carry the subject, the class and the second as the Download's name does: the
    // Download's name stands for them here.
    const QString subject = details->subjectName;
    const QString className = details->className;
    if (!co_await waitForFreshName([&](const QDateTime &now) {
            return questionPaperFileName(subject, className, now);
        })) {
        co_return fail(QStringLiteral("The paper of %1 was not written: its file name is taken by another "
                                      "paper of this export.").arg(about));
    }
    if (!self) {
        co_return false;
    }
    if (!options_.isDownloadPaper()) {
        // Read once, so that the sets and the name noted in written_ below carry the same second.
        const QDateTime now = clock_.now();
        const PaperPrintOptions choice{options_.sets,
                                       options_.copy == ExportCopy::Student ? PaperCopy::Student : PaperCopy::Teacher,
                                       options_.oneFile};
        const SavedFiles sets = co_await QuizPaperExport::saveSets(*details, *records.questions, choice,
                                                                   QRandomGenerator::global()->generate(), folder_, now);
        if (!self) {
            co_return false;
        }
        if (!sets.error.isEmpty()) {
            co_return fail(QStringLiteral("The paper of %1 was not written: %2").arg(about, sets.error));
        }
        // No file of this name is written. It stands for the whole group of sets, so that the next
        // paper with the same subject and class waits for another second.
        written_.insert(questionPaperFileName(subject, className, now));
        for (const QString &path : sets.paths) {
            wrote(path);
        }
        co_return true;
    }
    // Gives details away, so they must not be used after this line.
    const SavedFile saved = co_await paper.savePaper(std::move(*details), *records.questions, folder_);
    if (!self) {
        co_return false;
    }
    if (saved.path.isEmpty()) {
        co_return fail(QStringLiteral("The paper of %1 was not written: %2").arg(about, saved.error));
    }
    wrote(saved.path);
    co_return true;
}

// Uses the controller behind the results screen: hand over the quiz's data, load the results, then
// save the workbook. The list has to be the one the target was chosen from, since its group and
// index are positions in it.
QCoro::Task<bool> ExportCommand::exportResults(QuizListController &list, const Target &target)
{
    QPointer<ExportCommand> self(this);
    const QString about = quizName(target.quiz, target.groupTitle);
    // The quiz's class, size, subject and topics come from the list, as the window's card passes them.
    QuizResultDetailsController results(&api_, nullptr, clock_);
    results.setQuizData(list.resultsNavigation(target.group, target.index));
    co_await results.loadQuizResults(*target.quiz.quizId);
    if (!self) {
        co_return false;
    }
    // The load reports a failure through errorMessage(), not through a return value, so this has
    // to be checked before anything is saved.
    if (!results.errorMessage().isEmpty()) {
        co_return fail(QStringLiteral("The results of %1 were not written: %2").arg(about, results.errorMessage()));
    }
    const std::optional<QString> className = results.quiz().className;
    // Workbook names are built from the class and the time, so two quizzes of one class in the
    // same second would clash.
    if (!co_await waitForFreshName([&](const QDateTime &now) {
            return resultsWorkbookFileName(className, now.toLocalTime());
        })) {
        co_return fail(QStringLiteral("The results of %1 were not written: their file name is taken by "
                                      "another workbook of this export.").arg(about));
    }
    if (!self) {
        co_return false;
    }
    const SavedFile saved = co_await results.saveWorkbook(results.quiz(), folder_);
    if (!self) {
        co_return false;
    }
    if (saved.path.isEmpty()) {
        co_return fail(QStringLiteral("The results of %1 were not written: %2").arg(about, saved.error));
    }
    wrote(saved.path);
    co_return true;
}

// Returns the exit status. The folder comes first because it needs no network, and signing in
// comes before the list because the list belongs to the teacher. The first failed quiz ends the
// run, and files written before it stay.
QCoro::Task<int> ExportCommand::run()
{
    QPointer<ExportCommand> self(this);
    if (!prepareFolder()) {
        co_return kFailed;
    }
    if (!co_await signIn()) {
        co_return kFailed;
    }
    if (!self) {
        co_return kFailed;
    }

    // Both helpers live in this coroutine until the last quiz is done, so the positions kept in
    // the targets stay usable throughout the loop.
    QuizListController list(&api_, nullptr, clock_, random_);
    QuizPaperExport paper(&api_, nullptr, clock_, random_);
    co_await list.fetchQuizzes();
    if (!self) {
        co_return kFailed;
    }
    if (!list.errorMessage().isEmpty()) {
        fail(QStringLiteral("The quiz list could not be loaded: %1").arg(list.errorMessage()));
        co_return kFailed;
    }
    const std::optional<QList<Target>> targets = chooseQuizzes(list);
    if (!targets) {
        co_return kFailed;
    }
    // Reached with --all, since named quizzes are either found or reported. Having nothing to
    // export counts as success, and the note goes to standard error so that standard output holds
    // paths alone.
    if (targets->isEmpty()) {
        err_ << kCommand << ": You have no quizzes; nothing was exported.\n" << Qt::flush;
        co_return 0;
    }
    // One quiz at a time: an export finishes and its names are in written_ before the next one
    // picks its own.
    for (const Target &target : *targets) {
        qCDebug(lcExport) << "Exporting quiz" << *target.quiz.quizId;
        bool done = false;
        if (options_.kind == ExportKind::Paper) {
            done = co_await exportPaper(paper, target);
        } else {
            done = co_await exportResults(list, target);
        }
        if (!self) {
            co_return kFailed;
        }
        if (!done) {
            co_return kFailed;
        }
    }
    co_return 0;
}

// Runs the command from the raw arguments to the exit status. Help and mistakes in the command
// line or settings are dealt with before the application object exists.
int runExportCommand(int &argc, char **argv, const QStringList &arguments, const QString &applicationDir)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const ExportCommandLine line = parseExportCommand(arguments);
    if (!line.help.isEmpty()) {
        out << line.help << Qt::flush;
        return 0;
    }
    if (!line.options) {
        err << kCommand << ": " << line.error << "\n"
            << "Try orvanta-teacher export --help.\n" << Qt::flush;
        return ExportCommand::kUsage;
    }
    const AppConfig::Result loaded =
        AppConfig::load(line.settingsArguments, QProcessEnvironment::systemEnvironment(), applicationDir);
    // Parsing above has already answered --help, so a text here is the answer to --version, which
    // was handed on with the settings.
    if (!loaded.help.isEmpty()) {
        out << loaded.help << Qt::flush;
        return 0;
    }
    if (!loaded.config) {
        err << kCommand << ": " << loaded.error << "\n" << Qt::flush;
        return ExportCommand::kUsage;
    }

    // No window and no QML: a plain application object, so no display is needed.
    QCoreApplication app(argc, argv);
    // Qt derives its standard settings and data locations from these names, so they are set before
    // the storage is initialised.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-teacher"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    AppConfig::setCurrent(*loaded.config);
    // The credential store is called only when a remembered password is wanted.
    StorageAuth::init(nullptr, StorageAuth::PasswordRead::Later);
    // Another export may save into the same folder at once: no file is ever replaced.
    setExistingFiles(ExistingFiles::Keep);

    // Declared before the command, so it is destroyed after it; the command uses this session
    // through a plain pointer.
    Session session;
    ExportCommand command(*line.options, ApplicationRoot::apiOptions(*loaded.config), Clock::system(),
                          RandomSource::system(), out, err, [&err] { return readPasswordFromStandardInput(err); },
                          &session);
    // Runs an event loop until the export finishes, which keeps the streams, the session and the
    // command on this stack frame alive for the whole run.
    return QCoro::waitFor(command.run());
}
