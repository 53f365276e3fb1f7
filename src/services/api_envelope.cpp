#include "services/api_envelope.h"

QString serverErrorText(int statusCode)
{
    return QStringLiteral("Server error (Code: %1)").arg(statusCode);
}

EnvelopeResult readEnvelope(const ApiResult &result, const LoadWords &words)
{
    if (!result.answered()) {
        return {std::nullopt, kNetworkError};
    }
    if (result.status != words.successStatus) {
        if (const auto named = words.statusWords.constFind(result.status); named != words.statusWords.cend()) {
            return {std::nullopt, *named};
        }
        return {std::nullopt, serverErrorText(result.status)};
    }
    if (!result.body || !result.body->is_object()) {
        return {std::nullopt, kNetworkError};
    }
    const json &answer = *result.body;
    // An envelope without a boolean "success", or with a "message" that is not text, is not one.
    const auto success = answer.find("success");
    if (success == answer.end() || !success->is_boolean()) {
        return {std::nullopt, kNetworkError};
    }
    if (success->get<bool>()) {
        const auto data = answer.find("data");
        return {data == answer.end() ? json() : *data, {}};
    }
    const auto message = answer.find("message");
    if (message != answer.end() && !message->is_null() && !message->is_string()) {
        return {std::nullopt, kNetworkError};
    }
    if (message != answer.end() && message->is_string() && !message->get<std::string>().empty()) {
        return {std::nullopt, toQString(message->get<std::string>())};
    }
    return {std::nullopt, words.fallback};
}
