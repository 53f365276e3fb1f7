#pragma once

#include "utils/json.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One contributed question as the teacher entered it: four options, or a true/false question. The
// first option is always the correct answer; nothing reorders the options. Immutable.
class SubmissionQuestion
{
public:
    QString question;
    QString option1;
    QString option2;
    std::optional<QString> option3; // none for a true/false question as entered
    std::optional<QString> option4;
    bool isTrueFalse = false;

    // The form the upload sends: "question", "option1", "option2", then "option3" and "option4" only
    // when present and not empty. isTrueFalse has no key of its own.
    json toJson() const;

    friend bool operator==(const SubmissionQuestion &, const SubmissionQuestion &) = default;
};

size_t qHash(const SubmissionQuestion &question, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(SubmissionQuestion)
