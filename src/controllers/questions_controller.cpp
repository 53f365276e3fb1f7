/*
 * Sends a teacher's batch of questions to the server and settles what became of it. submitBatch
 * holds the one batch in flight and passes it to upload, which checks the questions, sends them in
 * a single POST and sorts the result into accepted, refused or no answer. After no answer,
 * findInLogs looks for the batch in the submission logs. The outcome then decides what happens to
 * the draft on disk, which notification is shown and what batchSettled carries. The controller may
 * be destroyed while a request is pending, so coroutines that go on to use its members check a
 * QPointer after each co_await.
 */
#include "controllers/questions_controller.h"

#include "services/notification_service.h"
#include "utils/clock.h"
#include "utils/date_time.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

// The threshold is QtInfoMsg, so the qCDebug lines below stay silent unless a logging rule enables
// this category.
Q_LOGGING_CATEGORY(lcQuestions, "orvanta.questions", QtInfoMsg)

namespace {

// The request's lines show the body (the teacher's questions), never the headers.
const ExchangeLog kUploadLog{
    &lcQuestions,
    {QStringLiteral("--- Submitting questions ---"), QStringLiteral("URL: {url}"), QStringLiteral("Body: {body}"),
     QStringLiteral("-----------------------------")},
    {QStringLiteral("--- API Response ---"), QStringLiteral("Status Code: {status}"),
     QStringLiteral("Response Body: {response}"), QStringLiteral("----------------------")},
    {QStringLiteral("Exception during API call: {error}")},
};

// After an upload without an answer: the first page of the teacher's submission logs.
const ExchangeLog kLookupLog{
    &lcQuestions,
    {QStringLiteral("--- Looking for the batch in the submission logs ---"), QStringLiteral("URL: {url}")},
    {QStringLiteral("Status Code: {status}"), QStringLiteral("Response Body: {response}")},
    {QStringLiteral("Submission logs not read: {error}")},
};

// Letter case and surrounding spaces do not count, so "Hindi " equals "hindi"; spaces inside the
// text still do.
bool sameText(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The draft on disk holds this very batch (and not one begun since).
bool holdsBatch(const QuestionDraft &draft, const SubmissionBatch &batch)
{
    return draft.questions == batch.questions && draft.topicId == batch.topicId;
}

// Reads the draft again rather than assuming it is still the one sent: another batch may have been
// begun while the upload ran, and that one must survive. A failed removal is only logged, because
// the questions themselves have arrived.
void clearSentDraft(const QuestionDraftStore &drafts, const SubmissionBatch &batch)
{
    if (!batch.teacherId) {
        return;
    }
    const QuestionDraftStore::ReadResult read = drafts.read(*batch.teacherId);
    QString error;
    if (read.draft && holdsBatch(*read.draft, batch) && !drafts.remove(*batch.teacherId, &error)) {
        qCDebug(lcQuestions).noquote() << "Sent draft not removed:" << error;
    }
}

// Kept, and marked, so that the next visit says so and asks before sending again.
void markDraftPossiblySent(const QuestionDraftStore &drafts, const SubmissionBatch &batch)
{
    if (!batch.teacherId) {
        return;
    }
    const QuestionDraftStore::ReadResult read = drafts.read(*batch.teacherId);
    QuestionDraft draft;
    if (read.draft) {
        // A draft with other questions or another topic is later work, so it is neither marked nor
        // overwritten.
        if (!holdsBatch(*read.draft, batch)) {
            return;
        }
        // Starting from the stored draft keeps its other fields as they are; only the flag below
        // changes.
        draft = *read.draft;
    } else if (!read.error.isEmpty() && read.setAsideAs.isEmpty()) {
        // A file that could be neither read nor set aside is not written over.
        return;
    } else {
        // The screen could not keep it on disk: the batch is kept now.
        draft.teacherId = *batch.teacherId;
        draft.classNumber = batch.classNumber;
        draft.subject = batch.subject;
        draft.topicId = batch.topicId;
        draft.language = batch.language;
        draft.questions = batch.questions;
    }
    draft.possiblySent = true;
    QString error;
    if (!drafts.write(draft, &error)) {
        qCDebug(lcQuestions).noquote() << "Possibly sent draft not written:" << error;
    }
}

void logDecodeError(const QString &error)
{
    qCDebug(lcQuestions).noquote() << QStringLiteral("Error decoding JSON response: %1").arg(error);
}

// Either order and any letter case will do, so "FALSE" with "True" passes. Nothing is trimmed, so
// the texts must otherwise match exactly.
bool isTrueFalsePair(const QString &first, const QString &second)
{
    const QString a = first.toLower();
    const QString b = second.toLower();
    return (a == u"true" && b == u"false") || (a == u"false" && b == u"true");
}

} // namespace

// ownSession_ is a child of the controller and remains the fallback: setSession(nullptr) goes back
// to it, so session_ is never null.
QuestionsController::QuestionsController(ApiClient *api, QObject *parent)
    : LoadingController(api, parent), clock_(&Clock::system()), ownSession_(new Session(this)), session_(ownSession_)
{
}

// Emits loadStateChanged itself only when the text stays the same, and leaves a real change to the
// base class. Without this, a second identical failure, such as two empty uploads in a row, would
// go unannounced.
void QuestionsController::setErrorMessage(const QString &value)
{
    const bool unchanged = errorMessage() == value;
    LoadingController::setErrorMessage(value);
    if (unchanged) {
        Q_EMIT loadStateChanged();
    }
}

// One true/false question that breaks the rule rejects the whole list, so a batch is never sent in
// part. Order and count are kept, which matters because the server's complaints refer to questions
// by position.
std::optional<QList<SubmissionQuestion>> QuestionsController::prepareQuestions(const QList<SubmissionQuestion> &questions)
{
    QList<SubmissionQuestion> prepared;
    prepared.reserve(questions.size());
    for (const SubmissionQuestion &q : questions) {
        if (!q.isTrueFalse) {
            prepared.append(q);
            continue;
        }
        // Only the first two options are checked; the two fields after them become "tf" below,
        // whatever they held.
        if (!isTrueFalsePair(q.option1, q.option2)) {
            return std::nullopt;
        }
        // The two texts keep the teacher's letter case.
        prepared.append({q.question, q.option1, q.option2, QStringLiteral("tf"), QStringLiteral("tf"), true});
    }
    return prepared;
}

json QuestionsController::requestBody(qint64 topicId, const QString &language,
                                      const QList<SubmissionQuestion> &prepared)
{
    json body = json::object();
    body["topic_id"] = topicId;
    body["language"] = toStd(language);
    json list = json::array();
    for (const SubmissionQuestion &q : prepared) {
        list.push_back(q.toJson());
    }
    body["questions"] = std::move(list);
    return body;
}

// Gives up as a whole on an unexpected shape: texts already gathered from "errors" are dropped
// when a later member is malformed, and the status line is returned instead. With {"errors": {"a":
// ["x"], "b": ["y"]}} the result is the heading followed by x and y, each on its own line.
QString QuestionsController::failureWords(const ApiResult &result)
{
    const QString fallback = QStringLiteral("Failed to submit questions. Status: %1").arg(result.status);
    // Without a parsed body the reason goes to the log, while the teacher sees only the status.
    if (!result.body) {
        logDecodeError(result.error);
        return fallback;
    }
    const json &body = *result.body;
    if (!body.is_object()) {
        return fallback;
    }
    // "message" wins, also over "errors".
    if (const auto message = body.find("message"); message != body.end()) {
        // A "message" that is present but not text, null included, ends the search; "errors" is
        // not consulted.
        if (message->is_string()) {
            return toQString(message->get<std::string>());
        }
        logDecodeError(QStringLiteral("\"message\" is not text"));
        return fallback;
    }
    const auto errors = body.find("errors");
    if (errors == body.end()) {
        return fallback;
    }
    if (!errors->is_object()) {
        logDecodeError(QStringLiteral("\"errors\" is not an object"));
        return fallback;
    }
    QStringList texts;
    for (const auto &[field, list] : errors->items()) {
        if (!list.is_array()) {
            logDecodeError(QStringLiteral("\"errors\" member \"%1\" is not a list").arg(toQString(field)));
            return fallback;
        }
        for (const json &text : list) {
            if (!text.is_string()) {
                logDecodeError(QStringLiteral("\"errors\" member \"%1\" holds a value that is not text")
                                   .arg(toQString(field)));
                return fallback;
            }
            texts << toQString(text.get<std::string>());
        }
    }
    return QStringLiteral("Validation Error:\n") + texts.join(u'\n');
}

// Separates a batch that may have been stored unseen from one that was turned down: submitBatch
// searches the logs only when this is true. A 500 counts as the server's own answer and is
// therefore a refusal.
bool QuestionsController::isNoAnswer(const ApiResult &result)
{
    // 502 and 504 come from a gateway in front of the server: the server itself never answered.
    return !result.answered() || result.status == 502 || result.status == 504;
}

// The record is compared by what the batch was sent for and by its number of questions, not by the
// questions' texts. A missing or wrongly typed member means no match rather than an error, so one
// odd record does not stop the search.
bool QuestionsController::isBatchRecord(const json &record, const SubmissionBatch &batch, const QDateTime &notBefore)
{
    const json *topic = jsonMember(record, "topic");
    const json *language = jsonMember(record, "language");
    const json *count = jsonMember(record, "submitted_questions");
    const json *submittedAt = jsonMember(record, "submitted_at");
    if (!topic || !topic->is_object() || !language || !language->is_string() || !count ||
        !count->is_number_integer() || !submittedAt || !submittedAt->is_string()) {
        return false;
    }
    // A missing name becomes an empty text, which then matches only an empty value in the batch.
    const auto text = [topic](const char *key) {
        const json *value = jsonMember(*topic, key);
        return value ? jsonText(*value) : QString();
    };
    if (!sameText(text("class_number"), batch.classNumber) || !sameText(text("subject"), batch.subject) ||
        !sameText(text("topic"), batch.chapter) || !sameText(jsonText(*language), batch.language) ||
        count->get<qint64>() != batch.questions.size()) {
        return false;
    }
    // Two chapters may share a name; a record that names its topic settles which.
    for (const json *id : {jsonMember(record, "topic_id"), jsonMember(*topic, "id")}) {
        // An id that is absent or not an integer settles nothing; an integer id that differs rules
        // the record out even when all the names agree.
        if (id && id->is_number_integer() && id->get<qint64>() != batch.topicId) {
            return false;
        }
    }
    // A time that cannot be parsed is no match, since nothing then shows that the record is not
    // from an earlier upload.
    const std::optional<QDateTime> at = parseDateTime(jsonText(*submittedAt));
    return at && *at >= notBefore;
}

// Skips what it cannot read instead of giving up as failureWords does, so one odd member does not
// lose the complaints about other questions.
QList<QuestionProblem> QuestionsController::questionProblems(const ApiResult &result)
{
    const json *errors = result.body ? jsonMember(*result.body, "errors") : nullptr;
    if (!errors || !errors->is_object()) {
        return {};
    }
    // The server names a question by its place in the array sent, counted from 0.
    static const QRegularExpression key(QStringLiteral(R"(^questions\.(\d{1,9})(?:\.([A-Za-z0-9_]+))?$)"));
    QList<QuestionProblem> problems;
    for (const auto &[field, texts] : errors->items()) {
        // "questions.13.option2" captures 13 and option2; "questions.13" leaves the second capture
        // empty. The limit of nine digits keeps the index within int, so toInt below cannot
        // overflow.
        const QRegularExpressionMatch match = key.match(toQString(field));
        if (!match.hasMatch() || !texts.is_array()) {
            continue;
        }
        for (const json &text : texts) {
            if (text.is_string()) {
                problems.append({match.captured(1).toInt(), match.captured(2), toQString(text.get<std::string>())});
            }
        }
    }
    return problems;
}

// Folds NoAnswer into false together with Refused. This path neither searches the logs nor touches
// a draft; submitBatch does both.
QCoro::Task<bool> QuestionsController::uploadQuestions(qint64 topicId, QString language,
                                                       QList<SubmissionQuestion> questions)
{
    const UploadEnd end = co_await upload(topicId, std::move(language), std::move(questions));
    co_return end == UploadEnd::Accepted;
}

// Reports how the sending ended and leaves drafts and notifications to the caller. Both local
// checks return before a request is built, so Refused can also mean that nothing was sent.
QCoro::Task<QuestionsController::UploadEnd> QuestionsController::upload(qint64 topicId, QString language,
                                                                        QList<SubmissionQuestion> questions)
{
    QPointer<QuestionsController> self(this);
    if (questions.isEmpty()) {
        setErrorMessage(kNoQuestions);
        co_return UploadEnd::Refused;
    }
    const std::optional<QList<SubmissionQuestion>> prepared = prepareQuestions(questions);
    if (!prepared) {
        failLoad(kTrueFalseRule);
        co_return UploadEnd::Refused;
    }
    // Texts go out exactly as typed: UTF-8, no normalisation; a text that is not valid UTF-16 (a lone
    // surrogate) is replaced rather than refused.
    const QByteArray body = QByteArray::fromStdString(
        requestBody(topicId, language, *prepared).dump(-1, ' ', false, json::error_handler_t::replace));

    // An accepted batch clears its draft: its answer is never dropped.
    UploadEnd end = UploadEnd::Refused;
    std::optional<QList<QuestionProblem>> refusal;
    ApiRequest request{.method = "POST", .path = kPath, .body = body, .log = &kUploadLog};
    // The reader returns the error text, empty for success, and reports the rest by writing to end
    // and refusal. It holds them by reference, which works because this coroutine's frame stays
    // suspended at the co_await below while the load runs. If the reader is never called, end
    // keeps its initial Refused.
    AnswerReader read =
        [&end, &refusal](ApiResult &result) {
            if (result.status == 201) {
                end = UploadEnd::Accepted;
                return QString();
            }
            end = isNoAnswer(result) ? UploadEnd::NoAnswer : UploadEnd::Refused;
            // refusal is filled only for the server's own refusal, so batchRefused is not emitted
            // after success, a lost answer or a failed local check.
            if (end == UploadEnd::Refused) {
                refusal = questionProblems(result);
            }
            return result.answered() ? failureWords(result)
                   : result.saysWhy  ? result.error
                                     : QStringLiteral("An unexpected error occurred: %1").arg(result.error);
        };
    const LoadOptions options{.successStatus = 201, .keepAnswer = true};
    co_await loadAnswer(std::move(request), std::move(read), options);
    if (!self) {
        co_return UploadEnd::Refused;
    }
    if (refusal) {
        // Hands out the caller's questions, not the prepared ones. The positions in the problems
        // fit both lists, because prepareQuestions keeps the order.
        Q_EMIT batchRefused(questions, *refusal);
    }
    co_return end;
}

// False means either that the batch is not on the page read or that the logs could not be read;
// submitBatch treats both as possibly sent.
QCoro::Task<bool> QuestionsController::findInLogs(SubmissionBatch batch, QDateTime startedAt)
{
    QPointer<QuestionsController> self(this);
    // Only the same teacher's session reads the logs the batch would be in.
    const std::optional<Teacher> teacher = session_->teacher();
    ApiClient *client = api();
    // The session is read now, after the upload, because the teacher may have signed out or
    // changed while it ran.
    if (!batch.teacherId || !teacher || teacher->id != *batch.teacherId || !client) {
        qCDebug(lcQuestions) << "Submission logs not read: the session that sent the batch has ended";
        co_return false;
    }
    const ApiResult result = co_await client->get(kLogsPath, AuthMode::teacher, this, &kLookupLog);
    if (!self || result.status != 200 || !result.body) {
        co_return false;
    }
    // Follows data, submissions, data; a step that is missing leaves a null pointer, which the
    // single check below catches.
    const json *data = jsonMember(*result.body, "data");
    const json *page = data ? jsonMember(*data, "submissions") : nullptr;
    const json *records = page ? jsonMember(*page, "data") : nullptr;
    if (!records || !records->is_array()) {
        kLookupLog.writeFailure(QStringLiteral("no list of submissions in the answer"));
        co_return false;
    }
    // The server's clock and ours may differ: a record a little older than the upload still counts.
    const QDateTime notBefore = startedAt.addSecs(-kClockSlackSeconds);
    // With a slack of 600 seconds, an upload begun at 10:00 accepts records from 09:50 on.
    for (const json &record : *records) {
        if (isBatchRecord(record, batch, notBefore)) {
            co_return true;
        }
    }
    co_return false;
}

// The parameters are taken by value because the coroutine goes on after the caller's screen has
// gone. inFlight_ is set before the first co_await, so a call made in the meantime finds it, and
// it stays set until the draft and the notification are dealt with.
QCoro::Task<SubmissionOutcome> QuestionsController::submitBatch(SubmissionBatch batch, QuestionDraftStore drafts)
{
    QPointer<QuestionsController> self(this);
    // A second batch is turned away without a signal, a notification or a change to its draft.
    if (inFlight_) {
        co_return SubmissionOutcome::Refused;
    }
    inFlight_ = batch;
    Q_EMIT sendingChanged();

    // Taken before the request goes out, so a record stored at any moment of the upload is not
    // older than this.
    const QDateTime startedAt = clock_->now();
    const UploadEnd end = co_await upload(batch.topicId, batch.language, batch.questions);
    if (!self) {
        co_return SubmissionOutcome::Refused;
    }
    SubmissionOutcome outcome = end == UploadEnd::Accepted ? SubmissionOutcome::Accepted : SubmissionOutcome::Refused;
    if (end == UploadEnd::NoAnswer) {
        // The batch may have been stored before the answer was lost: the logs tell.
        const bool found = co_await findInLogs(batch, startedAt);
        if (!self) {
            co_return SubmissionOutcome::Refused;
        }
        outcome = found ? SubmissionOutcome::ReachedAfterAll : SubmissionOutcome::PossiblySent;
    }

    switch (outcome) {
    case SubmissionOutcome::Accepted:
        clearSentDraft(drafts, batch);
        notifier_.success(kAccepted);
        break;
    case SubmissionOutcome::ReachedAfterAll:
        // upload left the words for the lost answer in errorMessage; they no longer hold once the
        // batch has been found.
        setErrorMessage(QString());
        clearSentDraft(drafts, batch);
        notifier_.success(kReachedAfterAll);
        break;
    case SubmissionOutcome::PossiblySent:
        markDraftPossiblySent(drafts, batch);
        // findInLogs does not set errorMessage, so it still has the words upload gave for the lost
        // answer.
        notifier_.error(errorMessage());
        break;
    case SubmissionOutcome::Refused:
        notifier_.error(errorMessage().isEmpty() ? QStringLiteral("An unknown error occurred")
                                                 : errorMessage());
        break;
    }
    // Reset before the signals, so a slot that reacts to either finds isSending false and can send
    // the next batch at once. batchSettled carries the local copy, which outlives the reset.
    inFlight_.reset();
    Q_EMIT sendingChanged();
    Q_EMIT batchSettled(batch, outcome);
    co_return outcome;
}
