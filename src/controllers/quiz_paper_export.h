#pragma once

#include "services/notification_service.h"

#include "export/export_file.h"
#include "export/question_paper.h"
#include "models/quiz_record.h"
#include "services/api_client.h"
#include "services/folder_picker.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class Clock;
class RandomSource;

// How one paper export ended: a Download, a "Print…" of sets or a reprint.
struct PaperOutcome
{
    enum Outcome { Saved, Cancelled, Failed };
    Outcome outcome = Failed;
    QStringList paths; // Saved: every written file
    QString error;     // Failed: why, for the debug console
    QString words;     // Failed: what the teacher is told when retrying cannot mend it; empty: the general words
    QString refusal;   // Failed before any folder was asked: words for the teacher (a reprint's code)
};

// The question records of one quiz's details answer, or why there are none.
struct PaperQuestionRecords
{
    std::optional<json> questions; // the details' "questions" (an empty list when absent)
    QString error;                 // the details' failure words (as the review shows them)
    QString words;                 // the teacher's words for a failure retrying cannot mend (an answer too large)
};

// The question paper of one quiz, as the quiz list's Download, "Print…" and reprint and the export
// command make it: the quiz's questions from the server, the sets and their print code, the file
// written into a folder, and the words that tell the teacher how it ended. One paper at a time.
class QuizPaperExport : public QObject
{
    Q_OBJECT
public:
    QuizPaperExport(ApiClient *api, FolderPicker *folderPicker, const Clock &clock, RandomSource &random,
                    QObject *parent = nullptr);

    static inline const QString kFolderPickerTitle = QStringLiteral("Select folder to save Quiz PDF");
    static inline const QString kQuizChanged = QStringLiteral("This quiz has changed since that print");

    void setApi(ApiClient *api) { api_ = api; }
    void setFolderPicker(FolderPicker *picker) { folderPicker_ = picker; }
    void setNotifier(const Notifier &notifier) { notifier_ = notifier; }
    // A paper is being made (from the folder question to the written file).
    bool isBusy() const { return busy_; }

    // The paper's header values of one quiz of the list; none when a value has the wrong type.
    static std::optional<QuestionPaperDetails> paperDetails(const QuizRecord &quiz, const QString &groupTitle);

    // The steps without a folder question, shared with the export command: the question records of
    // the quiz's details, or why there are none; the paper of those questions written into folder;
    // and the sets of a print choice from one seed, each with its print code (and the keys file of
    // student copies).
    QCoro::Task<PaperQuestionRecords> fetchQuestions(qint64 quizId);
    QCoro::Task<SavedFile> savePaper(QuestionPaperDetails details, json questions, QString folder);
    static QFuture<SavedFiles> saveSets(const QuestionPaperDetails &details, const json &questions,
                                        PaperPrintOptions options, quint32 seed, const QString &folder,
                                        const QDateTime &now);

    // Asks for a folder, fetches the quiz's questions and saves the paper there.
    QCoro::Task<PaperOutcome> download(QuestionPaperDetails details, qint64 quizId);
    // Asks for a folder, fetches the quiz's questions and saves its sets there, every file at once.
    QCoro::Task<PaperOutcome> printSets(QuestionPaperDetails details, qint64 quizId, PaperPrintOptions options);
    // Reads the code, fetches the quiz's questions and checks the code against them (a refusal says
    // why, with no folder asked), then asks for a folder and writes the teacher copy of every set of
    // that print in one file, or, with keys, the keys file. atChecked runs once the code is accepted.
    QCoro::Task<PaperOutcome> reprint(QuestionPaperDetails details, qint64 quizId, QString typedCode, bool keys,
                                      std::function<void()> atChecked = {});

    // The picker that chose folder keeps it as the next start.
    void rememberFolder(const QString &folder) const;
    // Tells the teacher how an export ended: the written files, the cancel, or the failure's words.
    void announce(const PaperOutcome &outcome) const;

Q_SIGNALS:
    void busyChanged();

private:
    // The folder the teacher picks and can write to, or how the export ends without one.
    struct FolderChoice
    {
        std::optional<QString> folder;
        PaperOutcome ended;
    };
    QCoro::Task<FolderChoice> chooseFolder();
    void setBusy(bool busy);

    QPointer<ApiClient> api_;
    QPointer<FolderPicker> folderPicker_;
    Notifier notifier_;
    const Clock *clock_;
    RandomSource *random_;
    bool busy_ = false;
};
