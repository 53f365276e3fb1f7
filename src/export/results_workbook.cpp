/*
 * Builds the quiz results as a one-sheet .xlsx with libxlsxwriter and hands it back as bytes or an
 * error text. saveResultsWorkbook runs the encoding on a worker thread and passes the bytes on to
 * be written only if it succeeded. The encoder lets the library write a file in a temporary
 * folder, fills the sheet strictly from top to bottom, closes the workbook, then reads the file
 * back into memory. Cell writes share one sticky error, which is looked at once after the last
 * row. Closing has to come before reading, because the library assembles the .xlsx at that point.
 */
#include "export/results_workbook.h"

#include "export/export_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <xlsxwriter.h>

namespace {

// One sheet being filled; the first error stops the writing and is kept.
struct Sheet
{
    lxw_worksheet *worksheet = nullptr;
    lxw_error error = LXW_NO_ERROR;

    // After a failed write every later call returns at once, so callers can write row after row
    // without checking and the first error survives until the end.
    void write(lxw_row_t row, lxw_col_t column, const QString &text, lxw_format *format = nullptr)
    {
        if (error != LXW_NO_ERROR) {
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        error = worksheet_write_string(worksheet, row, column, utf8.constData(), format);
    }
};

// Both formats belong to the workbook and are freed with it by workbook_close, so these pointers
// must not be used after that call.
struct InfoFormats
{
    lxw_format *label;
    lxw_format *value;
};

// A summary row: the bold label and its value, both left-aligned and vertically centred.
void addInfoRow(Sheet &sheet, const InfoFormats &formats, lxw_row_t row, const QString &label, const QString &value)
{
    sheet.write(row, 0, label, formats.label);
    sheet.write(row, 1, value, formats.value);
}

// Header, attempted and not attempted rows all pass through here, which keeps their columns
// aligned. The order in the array is the column order, and the loop bound has to change together
// with the array.
void addStudentRow(Sheet &sheet, lxw_row_t row, const QString &rank, const QString &studentId,
                   const QString &studentName, const QString &score, const QString &percentage,
                   const QString &level)
{
    const QString cells[] = {rank, studentId, studentName, score, percentage, level};
    for (lxw_col_t column = 0; column < 6; ++column) {
        sheet.write(row, column, cells[column]);
    }
}

QString errorText(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

// The pattern is all digits and slashes, so the text doesn't depend on the system's language. An
// invalid date gives an empty string.
QString workbookDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Arguments come by value and are moved into the closure, so the worker owns its data and the
// caller's lists may change or go away meanwhile.
QFuture<SavedFile> saveResultsWorkbook(ResultsWorkbookDetails details, QList<StudentResult> attempted,
                                       QList<StudentResult> notAttempted, double averageScore, QDate exportDate,
                                       QString folder, QString fileName)
{
    // A plain function, not a coroutine: GCC 12 destroys a lambda made inside a co_await twice.
    return QtConcurrent::run([details = std::move(details), attempted = std::move(attempted),
                              notAttempted = std::move(notAttempted), averageScore, exportDate,
                              folder = std::move(folder), fileName = std::move(fileName)] {
        const ResultsWorkbookResult workbook =
            encodeResultsWorkbook(details, attempted, notAttempted, averageScore, exportDate);
        // A failed encoding ends here with an empty path, before anything is written to the chosen
        // folder.
        if (!workbook.ok()) {
            return SavedFile{{}, workbook.error};
        }
        SavedFile saved;
        saved.path = writeExportFile(folder, fileName, workbook.xlsx, &saved.error, &saved.words);
        return saved;
    });
}

// The timestamp is taken once, outside the lambda, so each name built for fitting carries the same
// one. Both placeholders are filled by a single arg call: a class name that itself contains "%2"
// is left as it is, where chained calls would replace it. A missing class becomes an empty part.
QString resultsWorkbookFileName(const std::optional<QString> &className, const QDateTime &now)
{
    const QString time = fileTimestamp(now);
    return fitFileName({pathSafeFileNamePart(className.value_or(QString()))}, [&](const QStringList &parts) {
        return QStringLiteral("Quiz_Results_%1_%2.xlsx").arg(parts[0], time);
    });
}

ResultsWorkbookResult encodeResultsWorkbook(const ResultsWorkbookDetails &details,
                                            const QList<StudentResult> &attempted,
                                            const QList<StudentResult> &notAttempted, double averageScore,
                                            const QDate &exportDate)
{
    // The writer only writes to a file: a private folder of our own holds it and the writer's own
    // temporary files, and goes with everything in it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return {{}, QStringLiteral("No temporary folder: %1").arg(scratch.errorString())};
    }
    const QString path = scratch.filePath(QStringLiteral("results.xlsx"));
    const QByteArray pathBytes = QFile::encodeName(path);
    // The options hold a plain char pointer into this array, so it must stay alive and unchanged
    // while they are in use.
    QByteArray tmpdir = QFile::encodeName(scratch.path());
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    // Each row goes straight to the sheet's file as it is written, its texts inline rather than in a
    // table of shared strings: a large class costs no memory per cell. Rows must come in order, as
    // they do below.
    options.constant_memory = LXW_TRUE;

    lxw_workbook *workbook = workbook_new_opt(pathBytes.constData(), &options);
    if (!workbook) {
        return {{}, kWorkbookEncodeError};
    }
    Sheet sheet;
    sheet.worksheet = workbook_add_worksheet(workbook, kResultsSheetName.toUtf8().constData());
    if (!sheet.worksheet) {
        // Closing is also what frees the workbook, so this early exit needs it too. Its result is
        // ignored because a failure is already being returned.
        workbook_close(workbook);
        return {{}, kWorkbookEncodeError};
    }

    InfoFormats formats{workbook_add_format(workbook), workbook_add_format(workbook)};
    format_set_bold(formats.label);
    format_set_align(formats.label, LXW_ALIGN_LEFT);
    format_set_align(formats.label, LXW_ALIGN_VERTICAL_CENTER);
    format_set_align(formats.value, LXW_ALIGN_LEFT);
    format_set_align(formats.value, LXW_ALIGN_VERTICAL_CENTER);

    const QString questions = QString::number(details.quizSize);
    // A running counter, because the optional topics row shifts everything below it. Without
    // topics the summary takes rows 0 to 5, row 6 stays empty, the header is row 7 and the first
    // student row 8, shown as row 9 in a spreadsheet program; with topics each row from the
    // question total on is one lower.
    lxw_row_t row = 0;
    addInfoRow(sheet, formats, row++, QStringLiteral("Quiz ID:"), QString::number(details.quizId));
    addInfoRow(sheet, formats, row++, QStringLiteral("Class:"), details.className.value_or(QStringLiteral("N/A")));
    addInfoRow(sheet, formats, row++, QStringLiteral("Subject:"),
               details.subjectName.value_or(QStringLiteral("N/A")));
    if (details.topics && !details.topics->isEmpty()) {
        addInfoRow(sheet, formats, row++, QStringLiteral("Topics:"), details.topics->join(QStringLiteral(", ")));
    }
    addInfoRow(sheet, formats, row++, QStringLiteral("Total Questions:"), questions);
    addInfoRow(sheet, formats, row++, QStringLiteral("Class Average:"),
               fixedDecimals(averageScore, 2) + u'/' + questions);
    addInfoRow(sheet, formats, row++, QStringLiteral("Export Date:"), workbookDate(exportDate));
    ++row; // left empty

    addStudentRow(sheet, row++, QStringLiteral("Rank"), QStringLiteral("Student ID"), QStringLiteral("Student Name"),
                  QStringLiteral("Score"), QStringLiteral("Percentage"), QStringLiteral("Performance Level"));

    // Rank is just the position in the list: nothing here sorts or compares scores, so the caller
    // must pass the students in ranking order, and two equal scores still get different ranks.
    int rank = 0;
    for (const StudentResult &student : attempted) {
        const double percentage = scorePercentage(student.score, details.quizSize);
        // A score of 7 in a quiz of 10 is written as the text "7/10". The level is chosen from the
        // unrounded percentage, not from the one-decimal text shown beside it.
        addStudentRow(sheet, row++, QString::number(++rank), student.studentId, student.nameOrUnknown(),
                      QString::number(student.score) + u'/' + questions, fixedDecimals(percentage, 1) + u'%',
                      PerformanceBand::levelOf(percentage));
    }
    const QString notApplicable = QStringLiteral("N/A");
    for (const StudentResult &student : notAttempted) {
        addStudentRow(sheet, row++, QStringLiteral("-"), student.studentId, student.nameOrUnknown(), notApplicable,
                      notApplicable, QStringLiteral("Not Attempted"));
    }

    const lxw_error written = sheet.error;
    const lxw_error closed = workbook_close(workbook); // frees the workbook whatever happens
    // A cell error is reported ahead of a closing error, since it happened first.
    if (written != LXW_NO_ERROR) {
        return {{}, QStringLiteral("%1: %2").arg(kWorkbookEncodeError, errorText(written))};
    }
    if (closed != LXW_NO_ERROR) {
        return {{}, QStringLiteral("%1: %2").arg(kWorkbookEncodeError, errorText(closed))};
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QStringLiteral("%1: %2").arg(kWorkbookEncodeError, file.errorString())};
    }
    QByteArray bytes = file.readAll();
    // readAll returns an empty array when reading fails, and a finished workbook is never empty,
    // so no bytes means failure.
    if (bytes.isEmpty()) {
        return {{}, kWorkbookEncodeError};
    }
    // The bytes are in memory by now, so the temporary folder can be removed as the function
    // returns.
    return {std::move(bytes), {}};
}
