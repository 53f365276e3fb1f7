#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

// The teacher's school as the server describes it. Immutable.
class School
{
public:
    qint64 id = 0;
    QString udiseCode;
    QString schoolName;
    QString district;
    bool govtSchool = false;

    // None when a field has the wrong JSON type (see the field rules in school_model.cpp).
    static std::optional<School> fromJson(const json &map, QString *error = nullptr);
    json toJson() const;
    QString toString() const;

    friend bool operator==(const School &, const School &) = default;
};

size_t qHash(const School &school, size_t seed = 0) noexcept;
