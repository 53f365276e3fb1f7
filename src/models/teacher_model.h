#pragma once

#include "utils/clock.h"
#include "utils/json.h"
#include "models/school_model.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The signed-in teacher as the server describes it. Immutable.
class Teacher
{
public:
    qint64 id = 0;
    QString velnorId;
    QString fullName;
    QString designation;
    QString email;
    QString phoneNumber;
    bool validatedByAdmin = false;
    std::optional<QString> idPhoto;
    std::optional<QDateTime> emailVerifiedAt;
    School school;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<qint64> questionsCount;
    QStringList rejectionStrikes;

    // None when the record is unusable; *error then says why.
    static std::optional<Teacher> fromJson(const json &map, QString *error = nullptr);
    json toJson() const;
    QString toString() const;

    // Strikes dated within the last 180 days.
    int activeStrikeCount(const Clock &clock = Clock::system()) const;
    bool canSubmitNewQuestions(const Clock &clock = Clock::system()) const;

    // createdAt, updatedAt and questionsCount take no part.
    friend bool operator==(const Teacher &a, const Teacher &b);
};

size_t qHash(const Teacher &teacher, size_t seed = 0) noexcept;
