/*
 * Turns one exchange with the server into either a payload or an error line with the kind of
 * failure. Both readEnvelope overloads hand the result to open(), which checks in a fixed order:
 * did an answer arrive, is the status the expected one, is the body an envelope, does it report
 * success. The first check that fails decides the words. The overloads differ only in copying the
 * payload or moving it out, and no state is kept between calls.
 */
#include "services/api_envelope.h"

QString serverErrorText(int statusCode)
{
    return QStringLiteral("Server error (Code: %1)").arg(statusCode);
}

QString noAnswerText(const ApiResult &result)
{
    return result.saysWhy ? result.error : kNetworkError;
}

namespace {

// The envelope's rules. On success, data points at the payload (null when the envelope has none).
struct Opened
{
    bool ok = false;
    // Borrowed from the body of the ApiResult given to open(), so it is valid only while that
    // result lives and its body is unchanged.
    const json *data = nullptr;
    QString error;
    EnvelopeFailure failure = EnvelopeFailure::None;
};

Opened open(const ApiResult &result, const LoadWords &words)
{
    if (!result.answered()) {
        return {false, nullptr, noAnswerText(result), EnvelopeFailure::NoAnswer};
    }
    // The status is judged before the body, so an error answer's own "message" is not used. With
    // successStatus 201, a 200 fails too and, without words of its own, reads "Server error (Code:
    // 200)".
    if (result.status != words.successStatus) {
        if (const auto named = words.statusWords.constFind(result.status); named != words.statusWords.cend()) {
            return {false, nullptr, *named, EnvelopeFailure::Status};
        }
        return {false, nullptr, words.otherStatus.isEmpty() ? serverErrorText(result.status) : words.otherStatus,
                EnvelopeFailure::Status};
    }
    if (!result.body || !result.body->is_object()) {
        return {false, nullptr, kNetworkError, EnvelopeFailure::Malformed};
    }
    const json &answer = *result.body;
    // An envelope without a boolean "success", or with a "message" that is not text, is not one.
    const auto success = answer.find("success");
    if (success == answer.end() || !success->is_boolean()) {
        return {false, nullptr, kNetworkError, EnvelopeFailure::Malformed};
    }
    if (success->get<bool>()) {
        // A missing "data" is still a success: the null pointer becomes a JSON null in
        // readEnvelope, so the caller gets a filled optional, not an empty one.
        const auto data = answer.find("data");
        return {true, data == answer.end() ? nullptr : &*data, {}};
    }
    // A null or empty message counts as missing and gives the fallback, while a message such as 5
    // makes the envelope malformed.
    const auto message = answer.find("message");
    if (message != answer.end() && !message->is_null() && !message->is_string()) {
        return {false, nullptr, kNetworkError, EnvelopeFailure::Malformed};
    }
    if (message != answer.end() && message->is_string() && !message->get<std::string>().empty()) {
        return {false, nullptr, toQString(message->get<std::string>()), EnvelopeFailure::Refused};
    }
    return {false, nullptr, words.fallback, EnvelopeFailure::Refused};
}

} // namespace

EnvelopeResult readEnvelope(const ApiResult &result, const LoadWords &words)
{
    const Opened opened = open(result, words);
    if (!opened.ok) {
        return {std::nullopt, opened.error, opened.failure};
    }
    return {opened.data ? *opened.data : json(), {}};
}

EnvelopeResult readEnvelope(ApiResult &&result, const LoadWords &words)
{
    // open() only reads, so the payload is still whole inside result when it is moved out below.
    const Opened opened = open(result, words);
    if (!opened.ok) {
        return {std::nullopt, opened.error, opened.failure};
    }
    // The payload belongs to result, which the caller gives up.
    return {opened.data ? std::move(*const_cast<json *>(opened.data)) : json(), {}};
}
