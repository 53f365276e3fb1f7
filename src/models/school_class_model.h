#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>

#include <optional>

// One section of one class of the school, as the class list gives it.
struct SchoolClass
{
    json id;           // as the server sent it (a number or a text); the quiz request echoes it
    QString className; // "10", "ntse"; a number is read as its decimal text
    QString section;   // "A"; empty when absent

    // None when the entry is not an object.
    static std::optional<SchoolClass> fromJson(const json &entry);

    friend bool operator==(const SchoolClass &, const SchoolClass &) = default;
};

// The question counts of one bank topic, per language. A count that is missing or not a number is
// 0; counts are held to 0…1,000,000 so no sum can overflow.
struct QuestionBankCounts
{
    qint64 topicId = 0;
    int english = 0;
    int punjabi = 0;
    int hindi = 0;

    static constexpr int kMaxCount = 1'000'000;

    // None when the entry is not an object with an integer "id".
    static std::optional<QuestionBankCounts> fromJson(const json &entry);
    // The count for a quiz language: "English", "Punjabi", "Hindi", or "all" for the three together.
    int forLanguage(const QString &language) const;
};
