#pragma once

#include "services/api_client.h"
#include "utils/json.h"

#include <QHash>
#include <QString>

#include <optional>

inline const QString kNetworkError = QStringLiteral("Network error occurred");
// "Server error (Code: {statusCode})"
QString serverErrorText(int statusCode);
// The words for an exchange that brought no answer: the request path's own when it says why (too
// large, too slow, not decompressible), else the network words.
QString noAnswerText(const ApiResult &result);

// The words one controller shows for the ways an envelope answer can fail.
struct LoadWords
{
    QString fallback;                 // "success": false without a "message"
    QHash<int, QString> statusWords;  // statuses this controller names itself, e.g. {404, "Quiz not found"}
    int successStatus = 200;          // 201 for requests that create something
    QString otherStatus;              // any other status; empty: "Server error (Code: N)"
};

// Why an envelope answer gave no payload.
enum class EnvelopeFailure {
    None,      // the payload came
    NoAnswer,  // no whole answer arrived
    Status,    // a status other than the success status
    Refused,   // "success": false
    Malformed, // not an envelope, or one of the wrong types
};

// What one answer means under the envelope rules: the payload, or the error line to show.
struct EnvelopeResult
{
    std::optional<json> data;
    QString error;
    EnvelopeFailure failure = EnvelopeFailure::None;
};

// Reads an answer in the platform's envelope {"success", "data", "message"}: the success status with
// "success" true gives "data"; "success" false gives "message" or the fallback; a named status its
// words; another status the words for any other status, else "Server error (Code: N)"; no answer the words of noAnswerText; a body that
// is not an envelope, or an envelope of the wrong types "Network error occurred".
EnvelopeResult readEnvelope(const ApiResult &result, const LoadWords &words);
// The same, taking the payload out of the answer rather than copying it (a large list is not copied).
EnvelopeResult readEnvelope(ApiResult &&result, const LoadWords &words);
