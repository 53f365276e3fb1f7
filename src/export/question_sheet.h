#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A teacher's question spreadsheet, read into rows of text: an .xlsx workbook (its first sheet) or
// a CSV file (RFC 4180, UTF-8). Only the first kSheetColumns columns are kept; a row holds exactly
// that many cells, empty where the file has none. Rows keep their numbers from the file: row n of
// the file is rows[n - 1], empty rows included. Text arrives exactly as stored (no normalising).

inline constexpr int kSheetColumns = 6;
// Bounds on what a hostile file can make the reader do.
inline constexpr qint64 kMaxSheetFileBytes = 32 * 1024 * 1024;
inline constexpr qint64 kMaxSheetPartBytes = 32 * 1024 * 1024; // one uncompressed part of a workbook
inline constexpr int kMaxSheetRows = 10000;
inline constexpr int kMaxSharedStrings = 500000;
// A worksheet nests a handful of levels; no part of a workbook needs more than these.
inline constexpr int kMaxSheetNesting = 32;
inline constexpr int kMaxSheetAttributes = 64;  // on one element
inline constexpr int kMaxSheetNamespaces = 32;  // declarations in force at once
// In one part, what a parser reads in about a second: 10,000 rows of 60 cells need 1.2 million
// elements and 1.8 million attributes.
inline constexpr int kMaxSheetElements = 1500000;
inline constexpr int kMaxSheetPartAttributes = 2000000;
inline constexpr qint64 kLastSheetRow = 1048576; // the last row any spreadsheet program allows

struct QuestionSheet
{
    QList<QStringList> rows;
    QString error; // for the teacher; empty when the file was read

    bool ok() const { return error.isEmpty(); }
};

inline const QString kSheetEmpty = QStringLiteral("The file is empty.");
inline const QString kSheetNotSpreadsheet =
    QStringLiteral("This file is not a spreadsheet. Choose an .xlsx or .csv file.");
inline const QString kSheetNotUtf8 =
    QStringLiteral("This CSV file is not UTF-8 text. Save it as \"CSV UTF-8\" and import it again.");
inline const QString kSheetTooLarge = QStringLiteral("The file is too large to import (more than 32 MiB).");
inline const QString kSheetTooManyRows = QStringLiteral("The file has more than 10000 rows.");
inline const QString kSheetOneColumn =
    QStringLiteral("Could not tell the columns apart: save as CSV with commas, or as .xlsx");

// Reads the bytes of a file: a zip archive is read as a workbook, whatever its name; a file named
// .xlsx that is not one is refused; anything else is read as CSV, separated by commas, semicolons
// or tabs (whichever splits its first line into the most fields; commas on a tie). A CSV file
// that gives no row of two columns is refused (kSheetOneColumn).
QuestionSheet readQuestionSheet(const QByteArray &bytes, const QString &fileName);
QuestionSheet readQuestionWorkbook(const QByteArray &bytes);
QuestionSheet readQuestionCsv(const QByteArray &bytes);

// Reads a file from disk (at most kMaxSheetFileBytes). Safe on a worker thread.
QuestionSheet readQuestionSheetFile(const QString &path);

// The header row as the template writes it and the reader recognises it (in any letter case).
QStringList questionSheetHeader();
// The example row the template holds under its header.
QStringList questionTemplateExample();

inline const QString kTemplateFileName = QStringLiteral("questions-template.xlsx");

// The template workbook: the header row and one example row. Empty on failure, with the reason.
QByteArray encodeQuestionTemplate(QString *error = nullptr);
