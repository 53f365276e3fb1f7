#pragma once

#include "services/api_client.h"
#include "utils/json.h"

#include <QString>

#include <optional>

// The request path of one quiz's details.
QString quizDetailsPath(qint64 quizId);

// One quiz's details as the server sent them, checked for shape. "data": null is a quiz with nothing
// in it (no info, no questions).
struct QuizDetails
{
    std::optional<json> info;      // "quiz_info" when it is an object
    std::optional<json> questions; // "questions" when present: a list of objects
};

// The details, or the teacher's words for why there are none and a line for the debug console.
struct QuizDetailsReading
{
    std::optional<QuizDetails> details;
    QString words;
    QString why;
};

inline const QString kQuizNotFound = QStringLiteral("Quiz not found");
inline const QString kQuizDetailsFailed = QStringLiteral("Failed to load quiz details");

// Reads the answer to quizDetailsPath: 404 "Quiz not found"; any other status but 200, or "success"
// false without a "message", "Failed to load quiz details"; no answer the words of noAnswerText; a
// body that is not an envelope, or details of the wrong shape, "Network error occurred".
QuizDetailsReading readQuizDetails(const ApiResult &result);
