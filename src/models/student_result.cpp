/*
 * Reads one student's quiz record into a StudentResult and turns scores into percentages, bands
 * and text. StudentResult::fromJson() checks types before it copies values out, so code that holds
 * a result need not check them again. A quiz of no questions makes scorePercentage() return NaN or
 * infinity, and both PerformanceBand::of() and fixedDecimals() accept such values.
 */
#include "models/student_result.h"

#include "utils/string_extensions.h"

#include <cmath>
#include <limits>

namespace PerformanceBand {

Band of(double percentage)
{
    // Comparisons with NaN are false, so it lands in the last band.
    if (percentage >= 80) {
        return Excellent;
    }
    // Reached below 80 or with NaN, so 79.9 is Good while 59.9 falls through to the last band.
    if (percentage >= 60) {
        return Good;
    }
    return NeedsImprovement;
}

QString level(Band band)
{
    switch (band) {
    case Excellent:
        return QStringLiteral("Excellent");
    case Good:
        return QStringLiteral("Good");
    case NeedsImprovement:
        break;
    }
    return QStringLiteral("Needs Improvement");
}

} // namespace PerformanceBand

double scorePercentage(qint64 score, qint64 questions)
{
    // One division of exact values: 8 of 10 is exactly 80, never a hair below.
    return 100.0 * double(score) / double(questions);
}

QString fixedDecimals(double value, int decimals)
{
    // QString::number() would spell the non-finite values "nan" and "inf", so they are handled
    // first.
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    return QString::number(value, 'f', decimals);
}

std::optional<StudentResult> StudentResult::fromJson(const json &record)
{
    if (!record.is_object()) {
        return std::nullopt;
    }
    StudentResult result;
    if (const json *attempted = jsonMember(record, "has_attempted")) {
        if (!attempted->is_boolean()) {
            return std::nullopt;
        }
        result.hasAttempted = attempted->get<bool>();
    }
    if (const json *score = jsonMember(record, "score")) {
        if (!score->is_number_integer()) {
            return std::nullopt;
        }
        // Parsed non-negative integers are held as unsigned. 9223372036854775808, one past the
        // qint64 maximum, would turn negative in the conversion below.
        if (score->is_number_unsigned() &&
            score->get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        result.score = score->get<qint64>();
    }
    if (const json *id = jsonMember(record, "student_id")) {
        result.studentId = jsonText(*id);
    }
    if (const json *name = jsonMember(record, "student_name")) {
        result.studentName = jsonText(*name);
    }
    result.record = record;
    return result;
}

QString StudentResult::nameOrUnknown() const
{
    // Only a missing name is replaced; an empty one stays empty.
    return studentName.value_or(QStringLiteral("Unknown"));
}

QString StudentResult::displayName() const
{
    return studentName ? StringExtension::toTitleCase(*studentName) : QStringLiteral("Unknown");
}
