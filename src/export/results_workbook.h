#pragma once

#include "export/export_file.h"
#include "models/student_result.h"

#include <QFuture>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the workbook's summary rows say about the quiz.
struct ResultsWorkbookDetails
{
    std::optional<QString> className;
    qint64 quizId = 0;
    qint64 quizSize = 0; // the quiz's number of questions
    std::optional<QString> subjectName;
    std::optional<QStringList> topics; // a "Topics:" row only when present and not empty
};

struct ResultsWorkbookResult
{
    QByteArray xlsx;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

inline const QString kResultsSheetName = QStringLiteral("Quiz Results");
inline const QString kWorkbookEncodeError = QStringLiteral("Failed to encode Excel file");

// The whole workbook: one sheet "Quiz Results" with the summary rows, an empty row, the table header
// and one row per student (the attempted ones ranked 1, 2, 3..., then the others). Every cell is text.
ResultsWorkbookResult encodeResultsWorkbook(const ResultsWorkbookDetails &details,
                                            const QList<StudentResult> &attempted,
                                            const QList<StudentResult> &notAttempted, double averageScore,
                                            const QDate &exportDate);

// Encodes the workbook and writes it into folder on a worker thread, from plain values only.
QFuture<SavedFile> saveResultsWorkbook(ResultsWorkbookDetails details, QList<StudentResult> attempted,
                                       QList<StudentResult> notAttempted, double averageScore, QDate exportDate,
                                       QString folder, QString fileName);

// "dd/MM/yyyy", as in 02/05/2025.
QString workbookDate(const QDate &date);

// "Quiz_Results_{className}_{timestamp}.xlsx", spaces kept, safe to save inside the chosen folder.
QString resultsWorkbookFileName(const std::optional<QString> &className, const QDateTime &now);
