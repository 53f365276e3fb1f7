/*
 * Reads class and question count records from JSON, leniently for texts and counts but strictly
 * for the shape of the record. A record of the wrong shape gives no result, while a bad count
 * becomes 0.
 */
#include "models/school_class_model.h"

#include <algorithm>
#include <cmath>

namespace {

int countOf(const json &entry, const char *key)
{
    const json *value = jsonMember(entry, key);
    if (!value || !value->is_number()) {
        return 0;
    }
    const double number = value->get<double>();
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(number)) {
        return 0;
    }
    // The clamp comes before the conversion, so the value fits an int: 12.7 gives 12, -3 gives 0
    // and 5e9 gives 1000000.
    return int(std::clamp(std::floor(number), 0.0, double(QuestionBankCounts::kMaxCount)));
}

} // namespace

std::optional<SchoolClass> SchoolClass::fromJson(const json &entry)
{
    if (!entry.is_object()) {
        return std::nullopt;
    }
    SchoolClass result;
    result.id = entry.value("id", json());
    result.className = jsonText(entry.value("class", json()));
    result.section = jsonText(entry.value("section", json()));
    return result;
}

std::optional<QuestionBankCounts> QuestionBankCounts::fromJson(const json &entry)
{
    const json *id = jsonMember(entry, "id");
    if (!id || !id->is_number_integer()) {
        return std::nullopt;
    }
    return QuestionBankCounts{id->get<qint64>(), countOf(entry, "total_english_questions"),
                              countOf(entry, "total_punjabi_questions"), countOf(entry, "total_hindi_questions")};
}

int QuestionBankCounts::forLanguage(const QString &language) const
{
    if (language == QLatin1String("all")) {
        return english + punjabi + hindi;
    }
    if (language == QLatin1String("English")) {
        return english;
    }
    if (language == QLatin1String("Punjabi")) {
        return punjabi;
    }
    if (language == QLatin1String("Hindi")) {
        return hindi;
    }
    // The names are compared exactly, so "english" ends here too.
    return 0;
}
