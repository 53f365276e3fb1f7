#pragma once

#include "controllers/quiz_list_controller.h"
#include "services/api_client.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

class Clock;
class QuizPaperExport;
class RandomSource;
class Session;

// `orvanta-teacher export paper|results …`: the papers and workbooks of the window's Download and
// Download Excel, written without a window for a batch of quizzes.
enum class ExportKind { Paper, Results };
enum class ExportCopy { Teacher, Student };

struct ExportCommandOptions
{
    ExportKind kind = ExportKind::Paper;
    QList<qint64> quizIds; // as given, each once
    bool all = false;
    // The paper's print choices.
    int sets = 1;
    ExportCopy copy = ExportCopy::Teacher;
    bool oneFile = true;
    QString outDir;
    QString email;               // empty: the session remembered by the window
    bool passwordFromStdin = false;

    // One set, the teacher's copy, one file: the paper of the window's Download.
    bool isDownloadPaper() const { return sets == 1 && copy == ExportCopy::Teacher && oneFile; }
};

struct ExportCommandLine
{
    std::optional<ExportCommandOptions> options;
    QStringList settingsArguments; // the program's name and the installation's setting options
    QString error;                 // a wrong command line, for the person who typed it
    QString help;                  // the answer to export --help
};

// Started as the export command: the first argument after the program's name is "export".
bool isExportCommand(const QStringList &arguments);
// arguments as in main's argv. The setting options (--config, --api-base-url, …) are passed on in
// settingsArguments for AppConfig::load.
ExportCommandLine parseExportCommand(const QStringList &arguments);
QString exportCommandHelp();

// The whole command from main: parses, reads the settings, runs without a display. The exit status.
int runExportCommand(int &argc, char **argv, const QStringList &arguments, const QString &applicationDir);

// One run of the command, on the thread of the event loop that awaits it.
class ExportCommand : public QObject
{
    Q_OBJECT
public:
    using PasswordReader = std::function<std::optional<QString>()>;

    // api's teacher token is replaced by the command's own session. The remembered session and
    // sign-in are read from session; without one, from its own on the session store.
    ExportCommand(ExportCommandOptions options, ApiClient::Options api, const Clock &clock, RandomSource &random,
                  QTextStream &out, QTextStream &err, PasswordReader readPassword, Session *session = nullptr,
                  QObject *parent = nullptr);

    // 0 when every file was written; 1 with a message on err otherwise. Each written path goes to out.
    QCoro::Task<int> run();

    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

private:
    struct Target
    {
        QuizRecord quiz;
        QString groupTitle;
        int group = 0;
        int index = 0;
    };

    QCoro::Task<bool> signIn();
    bool prepareFolder();
    std::optional<QList<Target>> chooseQuizzes(const QuizListController &list);
    QCoro::Task<bool> exportPaper(QuizPaperExport &paper, const Target &target);
    QCoro::Task<bool> exportResults(QuizListController &list, const Target &target);
    // Waits, up to a few seconds, until the name a file would get now was not given to another file
    // of this run: two quizzes of one class and subject would otherwise share it and the second
    // would replace the first.
    QCoro::Task<bool> waitForFreshName(std::function<QString(const QDateTime &)> nameAt);
    void wrote(const QString &path);
    bool fail(const QString &message);

    ExportCommandOptions options_;
    std::optional<QString> token_;
    ApiClient api_;
    const Clock &clock_;
    RandomSource &random_;
    QTextStream &out_;
    QTextStream &err_;
    PasswordReader readPassword_;
    Session *session_;
    QString folder_;
    QSet<QString> written_;
};
