#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One quiz of the list, read once from the server's record: what its card shows and its actions
// need, and nothing else. Texts are as they came ("0" for a count that is missing).
struct QuizRecord
{
    std::optional<qint64> quizId;   // none when missing or not an integer
    std::optional<QString> idText;  // the id as it came; none when missing
    QString subject;                // the first subject's name, or "Unknown"
    QStringList topics;
    QString language;
    QString quizSizeText;
    QString poolSizeText;
    QString attemptsText;           // "{total_attempts}/{class_size}"
    QString averageText;            // "{average_marks}/{quiz_size}"
    std::optional<QString> created; // the creation moment's text; none when it is not text
    std::optional<qint64> quizSize; // 0 when missing; none when not an integer
    std::optional<qint64> poolSize;
};

// One class-and-section group of the list: its title and its quizzes in the server's order.
struct QuizGroup
{
    QString title;
    QList<QuizRecord> quizzes;
};
