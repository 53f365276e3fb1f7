/*
 * Turns the five raw inputs of a question into check texts, a question record and a comparison
 * key, and words the messages about a batch's size. The functions keep no state between calls.
 * fieldChecks judges the inputs and questionFrom trims them into a question without checking
 * anything, so callers run the checks first. Duplicate options and duplicate questions are found
 * through the same normalised text, so both ignore case and spacing.
 */
#include "controllers/question_checks.h"

#include <QLocale>

namespace QuestionChecks {

namespace {

QString number(qsizetype n)
{
    // A fixed locale makes 1000 read "1,000" in the messages, whatever the system's own locale is.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(qlonglong(n));
}

qsizetype characters(const QString &text)
{
    qsizetype count = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        // A surrogate pair is one character.
        if (!it->isLowSurrogate()) {
            ++count;
        }
    }
    return count;
}

QString comparable(const QString &text)
{
    // simplified() also shrinks inner runs of blanks to one space, so "  New   York" and "new
    // york" compare equal.
    return text.simplified().toLower();
}

} // namespace

Inputs fieldChecks(const Inputs &inputs, bool trueFalseMode)
{
    static const QString kEmpty[5] = {
        QStringLiteral("Please enter question text"), QStringLiteral("Please enter correct answer"),
        QStringLiteral("Please enter option 2"), QStringLiteral("Please enter option 3"),
        QStringLiteral("Please enter option 4")};
    Inputs checks;
    for (int field = 0; field < 5; ++field) {
        if (field > 0 && trueFalseMode) {
            continue;
        }
        const QString &text = inputs[field];
        const QString trimmed = text.trimmed();
        // The question and the two options every question has: blanks alone are empty.
        const bool required = field <= 2;
        if (text.isEmpty() || (required && trimmed.isEmpty())) {
            checks[field] = kEmpty[field];
        } else if (const qsizetype length = characters(trimmed); length > kMaxFieldLength) {
            checks[field] = QStringLiteral("At most %1 characters (this has %2)").arg(number(kMaxFieldLength), number(length));
        }
    }
    if (trueFalseMode) {
        return checks;
    }
    // Option 1 has nothing before it to repeat, so the search starts at option 2. A field that
    // already failed keeps its first message. Blank options 3 and 4 normalise to empty text and
    // are passed over, so two absent options are not called the same.
    for (int field = 2; field < 5; ++field) {
        const QString own = comparable(inputs[field]);
        if (!checks[field].isEmpty() || own.isEmpty()) {
            continue;
        }
        for (int earlier = 1; earlier < field; ++earlier) {
            if (comparable(inputs[earlier]) == own) {
                checks[field] = QStringLiteral("Same as option %1: every option must be different").arg(earlier);
                // Stopping at the first match names the lowest option: with "Paris" in options 1,
                // 2 and 4, both later ones point to option 1.
                break;
            }
        }
    }
    return checks;
}

SubmissionQuestion questionFrom(const Inputs &inputs, bool trueFalseMode)
{
    SubmissionQuestion question;
    question.question = inputs[0].trimmed();
    question.option1 = inputs[1].trimmed();
    question.option2 = inputs[2].trimmed();
    // In true/false mode options 3 and 4 stay unset. In multiple choice a blank one is set to
    // empty text instead, a difference that sameQuestionKey levels out.
    if (!trueFalseMode) {
        question.option3 = inputs[3].trimmed();
        question.option4 = inputs[4].trimmed();
    }
    question.isTrueFalse = trueFalseMode;
    return question;
}

QString sameQuestionKey(const SubmissionQuestion &question)
{
    // An empty option and a missing one are sent alike: both leave no key.
    const QChar separator(0x1F);
    // The separator keeps the texts apart: without it, options "ab" and "c" would give the same
    // key as "a" and "bc". Order counts too, so the same options in another order make another
    // key.
    return QStringList{question.isTrueFalse ? QStringLiteral("tf") : QStringLiteral("mcq"),
                       comparable(question.question), comparable(question.option1), comparable(question.option2),
                       comparable(question.option3.value_or(QString())),
                       comparable(question.option4.value_or(QString()))}
        .join(separator);
}

QString batchFull(int maxBatchSize)
{
    return QStringLiteral("The list is full: one submission takes at most %1 questions.").arg(number(maxBatchSize));
}

QString batchTooLarge(int count, int maxBatchSize)
{
    if (count <= maxBatchSize) {
        return {};
    }
    const int excess = count - maxBatchSize;
    return QStringLiteral("Remove %1 question%2: one submission takes at most %3")
        .arg(number(excess), excess == 1 ? QString() : QStringLiteral("s"), number(maxBatchSize));
}

} // namespace QuestionChecks
