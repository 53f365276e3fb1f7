#pragma once

#include "controllers/loading_controller.h"
#include "models/question_problem.h"
#include "controllers/question_checks.h"
#include "models/submission_question_model.h"
#include "services/question_draft_store.h"
#include "services/notification_service.h"
#include "services/session.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Clock;

// A batch on its way to the server with what it was chosen for: enough to clear or mark its draft,
// and to recognise it in the submission logs when no answer came.
struct SubmissionBatch
{
    std::optional<qint64> teacherId; // none: no stored teacher, so no draft and no logs to read
    QString classNumber;
    QString subject;
    qint64 topicId = 0;
    QString chapter;  // the topic's name
    QString language; // the key sent
    QList<SubmissionQuestion> questions;
};

// How the sending of a batch ended.
enum class SubmissionOutcome {
    Accepted,        // status 201
    ReachedAfterAll, // no answer, but the teacher's submission logs hold the batch
    Refused,         // any other answer, or refused before anything was sent
    PossiblySent,    // no answer, and the logs did not show the batch (or could not be read)
};

// Checks a batch of contributed questions and uploads it in one request. One of the application-wide
// objects: created once by the application root, never reset. isLoading and errorMessage are what
// screens read; every change of either is announced.
//
// submitBatch is the contribution screen's way to send: it outlives the screen, so the answer
// clears the draft (or marks it possibly sent) and is told to the teacher wherever they are.
class QuestionsController : public LoadingController
{
    Q_OBJECT
    // Where its notifications go (the application root's); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    // A batch is being sent or, after no answer, looked for in the logs.
    Q_PROPERTY(bool isSending READ isSending NOTIFY sendingChanged)
public:
    explicit QuestionsController(ApiClient *api = nullptr, QObject *parent = nullptr);
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }
    // Where the signed-in teacher is read (the application root's); without one, its own on the
    // session store.
    void setSession(Session *session) { session_ = session ? session : ownSession_; }

    // How far the client's clock may be off when a batch is looked for in the logs.
    static constexpr qint64 kClockSlackSeconds = 600;
    static inline const QString kLogsPath = QStringLiteral("/teacher/my-submission-logs?page=1");
    static inline const QString kAccepted = QStringLiteral("Questions submitted successfully");
    static inline const QString kReachedAfterAll = QStringLiteral("Your questions reached the server after all.");

    static inline const QString kPath = QStringLiteral("/teacher/question-submissions");
    static inline const QString kNoQuestions = QStringLiteral("No questions to upload.");
    static inline const QString kTrueFalseRule =
        QStringLiteral("True/False questions must have \"True\" and \"False\" as the first two options.");

    // Completes with true when the server accepted the batch (status 201 only); after false,
    // errorMessage says why. language is the key sent: "english", "punjabi" or "hindi". Never throws;
    // the caller's list is not touched.
    QCoro::Task<bool> uploadQuestions(qint64 topicId, QString language, QList<SubmissionQuestion> questions);

    // Announces the change, every time.
    void setErrorMessage(const QString &value);

    // Sends the batch (one at a time: while one is on its way another is refused, untouched) and
    // settles it: accepted (or found in the logs after no answer) clears its draft; no answer and
    // not found marks the draft possibly sent. Each end is told to the teacher by a notification,
    // then announced through batchSettled.
    QCoro::Task<SubmissionOutcome> submitBatch(SubmissionBatch batch, QuestionDraftStore drafts);
    bool isSending() const { return inFlight_.has_value(); }
    const std::optional<SubmissionBatch> &batchInFlight() const { return inFlight_; }
    // "Now" for the start of an upload; the real clock unless a test fixes it.
    void setClock(const Clock &clock) { clock_ = &clock; }

    // Whether a record of the submission logs is this batch, sent no earlier than notBefore: the same
    // class, subject and chapter (by name, and by topic id where the record gives one), language and
    // number of questions.
    static bool isBatchRecord(const json &record, const SubmissionBatch &batch, const QDateTime &notBefore);
    // Whether an upload ended without the server's own answer: none at all, or a gateway's.
    static bool isNoAnswer(const ApiResult &result);
    // The most questions one submission may hold (the installation's maxBatchSize, the server's
    // limit): the entry form and the import add no more, and a larger batch is not offered for sending.
    int maxBatchSize() const { return maxBatchSize_; }
    void setMaxBatchSize(int size) { maxBatchSize_ = std::max(size, 1); }

    // The outgoing list: true/false questions checked and given the "tf" placeholders; none when a
    // true/false question lacks "True" and "False" as its first two options.
    static std::optional<QList<SubmissionQuestion>> prepareQuestions(const QList<SubmissionQuestion> &questions);
    // {"topic_id", "language", "questions"} in that order.
    static json requestBody(qint64 topicId, const QString &language, const QList<SubmissionQuestion> &prepared);
    // The words for an answer other than 201: "message", else the "errors" texts, else the status.
    static QString failureWords(const ApiResult &result);
    // What "errors" says of single questions (keys "questions.13.option2", "questions.13"), in its
    // order; the keys that name no question are left to failureWords.
    static QList<QuestionProblem> questionProblems(const ApiResult &result);

Q_SIGNALS:
    void sendingChanged();
    void batchSettled(const SubmissionBatch &batch, SubmissionOutcome outcome);
    // The server answered and refused the batch: the questions as given to uploadQuestions and what
    // it said of single ones (possibly nothing).
    void batchRefused(const QList<SubmissionQuestion> &questions, const QList<QuestionProblem> &problems);

private:
    enum class UploadEnd { Accepted, Refused, NoAnswer };
    QCoro::Task<UploadEnd> upload(qint64 topicId, QString language, QList<SubmissionQuestion> questions);
    QCoro::Task<bool> findInLogs(SubmissionBatch batch, QDateTime startedAt);

    const Clock *clock_;
    std::optional<SubmissionBatch> inFlight_;
    int maxBatchSize_ = QuestionChecks::kDefaultMaxBatchSize;
    Notifier notifier_;
    Session *ownSession_;
    Session *session_;
};
