/*
 * Builds the upload JSON for a contributed question and hashes the same fields that equality
 * compares, so equal questions hash alike.
 */
#include "models/submission_question_model.h"

#include <QHashFunctions>

json SubmissionQuestion::toJson() const
{
    json out = json::object();
    out["question"] = toStd(question);
    out["option1"] = toStd(option1);
    out["option2"] = toStd(option2);
    // Questions that differ only in a missing versus an empty option produce the same JSON, though
    // they compare unequal.
    if (option3 && !option3->isEmpty()) {
        out["option3"] = toStd(*option3);
    }
    if (option4 && !option4->isEmpty()) {
        out["option4"] = toStd(*option4);
    }
    return out;
}

size_t qHash(const SubmissionQuestion &q, size_t seed) noexcept
{
    // A missing option and an empty one differ, as equality has it.
    return qHashMulti(seed, q.question, q.option1, q.option2, q.option3.has_value(), q.option3.value_or(QString()),
                      q.option4.has_value(), q.option4.value_or(QString()), q.isTrueFalse);
}
