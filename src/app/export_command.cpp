#include "app/export_command.h"

#include "app/app_config.h"
#include "app/application_root.h"
#include "controllers/quiz_result_details_controller.h"
#include "export/export_file.h"
#include "export/print_code.h"
#include "export/question_paper.h"
#include "export/results_workbook.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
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

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcExport, "orvanta.export", QtInfoMsg)

namespace {

const QString kCommand = QStringLiteral("orvanta-teacher export");

// The command's own options: name, and whether a value follows.
struct OwnOption
{
    QString name;
    bool takesValue;
};

const QList<OwnOption> &ownOptions()
{
    static const QList<OwnOption> list = {
        {QStringLiteral("quiz"), true},        {QStringLiteral("all"), false},
        {QStringLiteral("sets"), true},        {QStringLiteral("copy"), true},
        {QStringLiteral("one-file"), false},   {QStringLiteral("file-per-set"), false},
        {QStringLiteral("out"), true},         {QStringLiteral("email"), true},
        {QStringLiteral("password-stdin"), false},
    };
    return list;
}

// Setting options that stand alone; every other setting option takes a value.
bool isSettingFlag(const QString &name)
{
    return name == QLatin1String("self-test") || name == QLatin1String("version") || name == QLatin1String("v");
}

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

termios savedTerminal;

// Ctrl+C while the password is typed gives the terminal its echo back.
extern "C" void restoreTerminalAndQuit(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    _exit(128 + signal);
}

} // namespace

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

ExportCommandLine parseExportCommand(const QStringList &arguments)
{
    ExportCommandLine line;
    line.settingsArguments << (arguments.isEmpty() ? QStringLiteral("orvanta-teacher") : arguments.first());
    ExportCommandOptions options;
    std::optional<QString> kind;
    bool help = false;
    bool oneFileGiven = false;
    bool filePerSetGiven = false;
    bool setsGiven = false;
    bool copyGiven = false;

    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            help = true;
            continue;
        }
        if (!argument.startsWith(u'-')) {
            if (!kind) {
                kind = argument;
                continue;
            }
            return usageError(QStringLiteral("Unexpected argument \"%1\".").arg(argument));
        }
        const QString body = argument.startsWith(QLatin1String("--")) ? argument.mid(2) : argument.mid(1);
        const qsizetype equals = body.indexOf(u'=');
        const QString name = equals < 0 ? body : body.left(equals);
        if (name == QLatin1String("password")) {
            // Whatever followed it is not repeated in the message.
            return usageError(QStringLiteral("A password is never taken from the command line: give it on "
                                             "standard input with --password-stdin, or leave it to the "
                                             "password the window remembers."));
        }
        const auto own = std::find_if(ownOptions().cbegin(), ownOptions().cend(),
                                      [&](const OwnOption &o) { return o.name == name; });
        if (own == ownOptions().cend() || !argument.startsWith(QLatin1String("--"))) {
            // One of the installation's settings: AppConfig reads it, and refuses what it does not know.
            line.settingsArguments << argument;
            if (equals < 0 && !isSettingFlag(name) && i + 1 < arguments.size()) {
                line.settingsArguments << arguments.at(++i);
            }
            continue;
        }
        QString value;
        if (own->takesValue) {
            if (equals >= 0) {
                value = body.mid(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            } else {
                return usageError(QStringLiteral("--%1 needs a value.").arg(name));
            }
        } else if (equals >= 0) {
            return usageError(QStringLiteral("--%1 takes no value.").arg(name));
        }

        if (name == QLatin1String("quiz")) {
            bool ok = false;
            const qint64 id = value.trimmed().toLongLong(&ok);
            if (!ok || id <= 0) {
                return usageError(QStringLiteral("--quiz takes a quiz number, not \"%1\".").arg(value));
            }
            if (!options.quizIds.contains(id)) {
                options.quizIds << id;
            }
        } else if (name == QLatin1String("all")) {
            options.all = true;
        } else if (name == QLatin1String("sets")) {
            bool ok = false;
            options.sets = value.trimmed().toInt(&ok);
            if (!ok || options.sets < 1 || options.sets > 6) {
                return usageError(QStringLiteral("--sets takes a number from 1 to 6, not \"%1\".").arg(value));
            }
            setsGiven = true;
        } else if (name == QLatin1String("copy")) {
            if (value == QLatin1String("teacher")) {
                options.copy = ExportCopy::Teacher;
            } else if (value == QLatin1String("student")) {
                options.copy = ExportCopy::Student;
            } else {
                return usageError(QStringLiteral("--copy takes teacher or student, not \"%1\".").arg(value));
            }
            copyGiven = true;
        } else if (name == QLatin1String("one-file")) {
            oneFileGiven = true;
            options.oneFile = true;
        } else if (name == QLatin1String("file-per-set")) {
            filePerSetGiven = true;
            options.oneFile = false;
        } else if (name == QLatin1String("out")) {
            options.outDir = value;
        } else if (name == QLatin1String("email")) {
            options.email = value.trimmed();
            if (options.email.isEmpty()) {
                return usageError(QStringLiteral("--email needs an address."));
            }
        } else if (name == QLatin1String("password-stdin")) {
            options.passwordFromStdin = true;
        }
    }

    if (help) {
        line.help = exportCommandHelp();
        return line;
    }
    if (!kind) {
        return usageError(QStringLiteral("Say what to export: paper or results."));
    }
    if (*kind == QLatin1String("paper")) {
        options.kind = ExportKind::Paper;
    } else if (*kind == QLatin1String("results")) {
        options.kind = ExportKind::Results;
    } else {
        return usageError(QStringLiteral("\"%1\" cannot be exported: say paper or results.").arg(*kind));
    }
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
    if (options.kind == ExportKind::Results && (setsGiven || copyGiven || oneFileGiven || filePerSetGiven)) {
        return usageError(QStringLiteral("--sets, --copy, --one-file and --file-per-set are for papers only."));
    }
    if (options.passwordFromStdin && options.email.isEmpty()) {
        return usageError(QStringLiteral("--password-stdin signs in with --email ADDRESS: give the address."));
    }
    line.options = options;
    return line;
}

std::optional<QString> readPasswordFromStandardInput(QTextStream &err)
{
    const bool terminal = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    void (*previousInterrupt)(int) = nullptr;
    if (terminal) {
        err << "Password: " << Qt::flush;
        previousInterrupt = std::signal(SIGINT, restoreTerminalAndQuit);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QString error;
    std::optional<QString> password = readPasswordLine(STDIN_FILENO, &error);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        std::signal(SIGINT, previousInterrupt);
        err << "\n" << Qt::flush;
    }
    if (!error.isEmpty()) {
        err << error << "\n" << Qt::flush;
    }
    return password;
}

std::optional<QString> readPasswordLine(int fd, QString *error)
{
    // Bounded: standard input may be /dev/zero or a file of any size.
    const auto tooLong = [] {
        return QStringLiteral("The first line of standard input is longer than %1 bytes: it is not taken as a "
                              "password.")
            .arg(kPasswordLineLimit);
    };
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = QStringLiteral("Standard input could not be read: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return std::nullopt;
        }
        if (n == 0) {
            if (line.isEmpty()) {
                return std::nullopt;
            }
            break;
        }
        if (c == '\n') {
            break;
        }
        // One byte past the limit may be the "\r" of a "\r\n".
        if (line.size() > kPasswordLineLimit) {
            *error = tooLong();
            return std::nullopt;
        }
        line += c;
    }
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    if (line.size() > kPasswordLineLimit) {
        *error = tooLong();
        return std::nullopt;
    }
    return QString::fromUtf8(line);
}

// ---- Paper sets ----
// The print choices other than the Download's paper come here and nowhere else: the sets as
// "Print…" makes them, each with its print code, and for student copies the keys of the same sets.
QFuture<SavedFiles> savePaperSetsFor(const QuestionPaperDetails &details, const json &questions,
                                     const ExportCommandOptions &choice, quint32 seed, const QString &folder,
                                     const QDateTime &now)
{
    QString error;
    const std::optional<QList<PaperQuestion>> byId = questionsForPrint(questions, &error);
    if (!byId) {
        return QtFuture::makeReadyFuture(SavedFiles{{}, error});
    }
    const PaperPrintOptions options{std::clamp(choice.sets, 1, kMaxPaperSets),
                                    choice.copy == ExportCopy::Student ? PaperCopy::Student : PaperCopy::Teacher,
                                    choice.oneFile};
    seed %= PrintCode::kSeedLimit;
    const PrintCode code = PrintCode::of(*byId, options.sets, seed);
    PaperSetsJob job{details, setsOfPrint(*byId, options.sets, seed), options, code.text(), true,
                     options.copy == PaperCopy::Student};
    return savePaperSets(std::move(job), UnicodeFonts::assetFiles(), folder, now);
}

// ---- The run ----

namespace {

ApiClient::Options withOwnSession(ApiClient::Options options, const std::optional<QString> *token)
{
    options.credentials.teacherToken = [token] { return *token; };
    return options;
}

} // namespace

ExportCommand::ExportCommand(ExportCommandOptions options, ApiClient::Options api, const Clock &clock,
                             RandomSource &random, QTextStream &out, QTextStream &err, PasswordReader readPassword,
                             QObject *parent)
    : QObject(parent),
      options_(std::move(options)),
      api_(withOwnSession(std::move(api), &token_)),
      clock_(clock),
      random_(random),
      out_(out),
      err_(err),
      readPassword_(std::move(readPassword))
{}

bool ExportCommand::fail(const QString &message)
{
    err_ << kCommand << ": " << message << "\n" << Qt::flush;
    return false;
}

void ExportCommand::wrote(const QString &path)
{
    written_.insert(QFileInfo(path).fileName());
    out_ << path << "\n" << Qt::flush;
}

bool ExportCommand::prepareFolder()
{
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(options_.outDir));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        return fail(QStringLiteral("The output folder \"%1\" is a file, not a folder.").arg(folder));
    }
    if (!QDir().mkpath(folder)) {
        return fail(QStringLiteral("The output folder \"%1\" cannot be made.").arg(folder));
    }
    // Before any request: a folder that takes no file is known at once, not after the first download.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orvanta-export-XXXXXX")));
    if (!probe.open()) {
        return fail(QStringLiteral("The output folder \"%1\" is not writable: %2").arg(folder, probe.errorString()));
    }
    folder_ = folder;
    return true;
}

QCoro::Task<bool> ExportCommand::signIn()
{
    if (options_.email.isEmpty()) {
        token_ = StorageAuth::getTeacherAuthToken();
        if (!token_ || token_->isEmpty()) {
            co_return fail(QStringLiteral("No one is signed in: sign in once in the window, or give --email "
                                          "ADDRESS (with --password-stdin)."));
        }
        qCDebug(lcExport) << "Using the remembered session";
        co_return true;
    }

    std::optional<QString> password;
    if (options_.passwordFromStdin) {
        password = readPassword_ ? readPassword_() : std::nullopt;
        if (!password || password->isEmpty()) {
            co_return fail(QStringLiteral("No password on standard input."));
        }
    } else {
        // Only the address it was remembered with gets the remembered password.
        StorageAuth::openCredentialStore();
        co_await StorageAuth::settled();
        const std::optional<QString> savedEmail = StorageAuth::getTeacherSavedEmail();
        if (savedEmail && savedEmail->trimmed().compare(options_.email, Qt::CaseInsensitive) == 0) {
            password = StorageAuth::getTeacherSavedPassword();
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
    if (!answer.accessToken || answer.accessToken->isEmpty()) {
        co_return fail(QStringLiteral("Sign-in as %1 failed: the server gave no session token.").arg(options_.email));
    }
    token_ = answer.accessToken;
    qCDebug(lcExport) << "Signed in for this export only";
    co_return true;
}

std::optional<QList<ExportCommand::Target>> ExportCommand::chooseQuizzes(const QuizListController &list)
{
    QList<Target> listed;
    const QList<QuizGroup> &groups = list.groupedQuizzes();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        for (qsizetype i = 0; i < groups[g].quizzes.size(); ++i) {
            listed.append({groups[g].quizzes[i], groups[g].title, int(g), int(i)});
        }
    }
    if (options_.all) {
        QList<Target> chosen;
        for (const Target &target : listed) {
            if (target.quiz.quizId) {
                chosen << target;
            }
        }
        return chosen;
    }
    QList<Target> chosen;
    QStringList unknown;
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

QCoro::Task<bool> ExportCommand::exportPaper(QuizListController &list, const Target &target)
{
    QPointer<ExportCommand> self(this);
    const QString about = quizName(target.quiz, target.groupTitle);
    std::optional<QuestionPaperDetails> details = QuizListController::paperDetails(target.quiz, target.groupTitle);
    if (!details) {
        co_return fail(QStringLiteral("The paper of %1 was not written: the quiz list gives it values of the "
                                      "wrong type.").arg(about));
    }
    const PaperQuestionRecords records = co_await list.fetchPaperQuestions(*target.quiz.quizId);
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
        const QDateTime now = clock_.now();
        const SavedFiles sets = co_await savePaperSetsFor(*details, *records.questions, options_,
                                                          QRandomGenerator::global()->generate(), folder_, now);
        if (!self) {
            co_return false;
        }
        if (!sets.error.isEmpty()) {
            co_return fail(QStringLiteral("The paper of %1 was not written: %2").arg(about, sets.error));
        }
        written_.insert(questionPaperFileName(subject, className, now));
        for (const QString &path : sets.paths) {
            wrote(path);
        }
        co_return true;
    }
    const SavedFile saved = co_await list.savePaper(std::move(*details), *records.questions, folder_);
    if (!self) {
        co_return false;
    }
    if (saved.path.isEmpty()) {
        co_return fail(QStringLiteral("The paper of %1 was not written: %2").arg(about, saved.error));
    }
    wrote(saved.path);
    co_return true;
}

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
    if (!results.errorMessage().isEmpty()) {
        co_return fail(QStringLiteral("The results of %1 were not written: %2").arg(about, results.errorMessage()));
    }
    const std::optional<QString> className = results.quiz().className;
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

    QuizListController list(&api_, nullptr, clock_, random_);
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
    if (targets->isEmpty()) {
        err_ << kCommand << ": You have no quizzes; nothing was exported.\n" << Qt::flush;
        co_return 0;
    }
    for (const Target &target : *targets) {
        qCDebug(lcExport) << "Exporting quiz" << *target.quiz.quizId;
        bool done = false;
        if (options_.kind == ExportKind::Paper) {
            done = co_await exportPaper(list, target);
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
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-teacher"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    AppConfig::setCurrent(*loaded.config);
    // The credential store is called only when a remembered password is wanted.
    StorageAuth::init(nullptr, StorageAuth::PasswordRead::Later);
    // Another export may save into the same folder at once: no file is ever replaced.
    setExistingFiles(ExistingFiles::Keep);

    ExportCommand command(*line.options, ApplicationRoot::apiOptions(*loaded.config), Clock::system(),
                          RandomSource::system(), out, err, [&err] { return readPasswordFromStandardInput(err); });
    return QCoro::waitFor(command.run());
}
