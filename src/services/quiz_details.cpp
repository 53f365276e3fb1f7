/*
 * Turns the API result for one quiz into either its details or a failure. The envelope is judged
 * first, then the shape of its data. The first mismatch ends the reading without details, so a
 * partly checked quiz is not returned.
 */
#include "services/quiz_details.h"

#include "services/api_envelope.h"

QString quizDetailsPath(qint64 quizId)
{
    return QStringLiteral("/teacher/quiz/%1/details").arg(quizId);
}

namespace {

QuizDetailsReading wrongShape(const QString &why)
{
    return {std::nullopt, kNetworkError, why};
}

} // namespace

QuizDetailsReading readQuizDetails(const ApiResult &result)
{
    const EnvelopeResult envelope =
        readEnvelope(result, LoadWords{kQuizDetailsFailed, {{404, kQuizNotFound}}, 200, kQuizDetailsFailed});
    if (envelope.failure == EnvelopeFailure::Status) {
        return {std::nullopt, envelope.error, QStringLiteral("status %1").arg(result.status)};
    }
    // The debug line prefers the transport's own error and falls back to the teacher's words when
    // that is empty.
    if (!envelope.data) {
        return {std::nullopt, envelope.error, result.error.isEmpty() ? envelope.error : result.error};
    }
    const json &data = *envelope.data;
    QuizDetails details;
    if (data.is_null()) {
        return {details, {}, {}};
    }
    if (!data.is_object()) {
        return wrongShape(QStringLiteral("The quiz details are not an object"));
    }
    // An absent or null "quiz_info" leaves info unset; neither fails the reading.
    if (const json *info = jsonMember(data, "quiz_info")) {
        if (!info->is_null() && !info->is_object()) {
            return wrongShape(QStringLiteral("\"quiz_info\" is neither an object nor null"));
        }
        if (info->is_object()) {
            details.info = *info;
        }
    }
    if (const json *questions = jsonMember(data, "questions")) {
        if (!questions->is_array()) {
            return wrongShape(QStringLiteral("\"questions\" is not a list"));
        }
        // One bad entry rejects the whole list: [{}, 3] fails at 3, while [] passes and is stored
        // as an empty list.
        for (const json &question : *questions) {
            if (!question.is_object()) {
                return wrongShape(QStringLiteral("A question is not an object"));
            }
        }
        details.questions = *questions;
    }
    return {std::move(details), {}, {}};
}
