#pragma once

#include "utils/json.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The three performance bands that the results, the workbook and the performance summary share:
// 80 or more, 60 or more (both bounds inclusive), and the rest. A percentage that is not a number
// falls in the last.
namespace PerformanceBand {
Q_NAMESPACE
QML_NAMED_ELEMENT(PerformanceBand)

enum Band {
    Excellent,
    Good,
    NeedsImprovement,
};
Q_ENUM_NS(Band)

Band of(double percentage);
// "Excellent", "Good" or "Needs Improvement".
QString level(Band band);
inline QString levelOf(double percentage)
{
    return level(of(percentage));
}
} // namespace PerformanceBand

// Score over questions times 100, unrounded: NaN for 0 of 0, infinite for more than 0 of 0.
double scorePercentage(qint64 score, qint64 questions);

// A number with exactly this many decimals; "NaN", "Infinity" and "-Infinity" for the values that
// are not finite.
QString fixedDecimals(double value, int decimals);

// One student's line of a quiz's results, as the server sent it. The record itself is kept; the
// values read from it are checked once, here.
struct StudentResult
{
    json record;
    QString studentId;                  // "student_id" in text form; empty when missing
    std::optional<QString> studentName; // "student_name"; none when missing
    bool hasAttempted = false;          // only a JSON true counts
    qint64 score = 0;                   // missing counts as 0

    // None when the record is not an object, "has_attempted" is neither a boolean nor null, or
    // "score" is neither an integer nor null.
    static std::optional<StudentResult> fromJson(const json &record);

    // The name as sent, or "Unknown".
    QString nameOrUnknown() const;
    // The name in title case, or "Unknown".
    QString displayName() const;
};
