#include "controllers/questions_controller.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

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

void logDecodeError(const QString &error)
{
    qCDebug(lcQuestions).noquote() << QStringLiteral("Error decoding JSON response: %1").arg(error);
}

bool isTrueFalsePair(const QString &first, const QString &second)
{
    const QString a = first.toLower();
    const QString b = second.toLower();
    return (a == u"true" && b == u"false") || (a == u"false" && b == u"true");
}

} // namespace

QuestionsController::QuestionsController(ApiClient *api, QObject *parent) : LoadingController(api, parent) {}

void QuestionsController::setLoading(bool value)
{
    LoadingController::setLoading(value);
    Q_EMIT changed();
}

void QuestionsController::setErrorMessage(const QString &value)
{
    const bool unchanged = errorMessage() == value;
    LoadingController::setErrorMessage(value);
    if (unchanged) {
        Q_EMIT changed();
    }
}

std::optional<QList<SubmissionQuestion>> QuestionsController::prepareQuestions(const QList<SubmissionQuestion> &questions)
{
    QList<SubmissionQuestion> prepared;
    prepared.reserve(questions.size());
    for (const SubmissionQuestion &q : questions) {
        if (!q.isTrueFalse) {
            prepared.append(q);
            continue;
        }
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

QString QuestionsController::failureWords(const ApiResult &result)
{
    const QString fallback = QStringLiteral("Failed to submit questions. Status: %1").arg(result.status);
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

QList<QuestionProblem> QuestionsController::questionProblems(const ApiResult &result)
{
    const json *errors = result.body ? jsonMember(*result.body, "errors") : nullptr;
    if (!errors || !errors->is_object()) {
        return {};
    }
    // Laravel names a question by its place in the array sent, counted from 0.
    static const QRegularExpression key(QStringLiteral(R"(^questions\.(\d{1,9})(?:\.([A-Za-z0-9_]+))?$)"));
    QList<QuestionProblem> problems;
    for (const auto &[field, texts] : errors->items()) {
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

QCoro::Task<bool> QuestionsController::uploadQuestions(qint64 topicId, QString language,
                                                       QList<SubmissionQuestion> questions)
{
    QPointer<QuestionsController> self(this);
    if (questions.isEmpty()) {
        setErrorMessage(kNoQuestions);
        co_return false;
    }
    setLoading(true);
    setErrorMessage(QString());

    const std::optional<QList<SubmissionQuestion>> prepared = prepareQuestions(questions);
    if (!prepared) {
        setErrorMessage(kTrueFalseRule);
        setLoading(false);
        co_return false;
    }
    // Texts go out exactly as typed: UTF-8, no normalisation; a text that is not valid UTF-16 (a lone
    // surrogate) is replaced rather than refused.
    const QByteArray body = QByteArray::fromStdString(
        requestBody(topicId, language, *prepared).dump(-1, ' ', false, json::error_handler_t::replace));

    ApiResult result;
    if (ApiClient *client = api()) {
        result = co_await client->post(kPath, AuthMode::teacher, body, this, &kUploadLog);
    } else {
        result.error = QStringLiteral("no server connection configured");
        kUploadLog.writeFailure(result.error);
    }
    if (!self) {
        co_return false;
    }
    noteAnswer(result);
    if (result.status == 201) {
        setLoading(false);
        co_return true;
    }
    setErrorMessage(result.answered() ? failureWords(result)
                                      : QStringLiteral("An unexpected error occurred: %1").arg(result.error));
    setLoading(false);
    if (result.answered()) {
        Q_EMIT batchRefused(questions, questionProblems(result));
    }
    co_return false;
}
