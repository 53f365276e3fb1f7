// A teacher's question spreadsheet, read as the import reads it: the first byte names the file
// (.xlsx or .csv; a zip archive is read as a workbook whatever its name), the rest is the file.
// Whatever the bytes, the reader gives rows of six cells within the bound or a message, never
// both; no cell holds a NUL or half a surrogate pair; and the rows become questions and numbered
// rejections that account for every row; the batch's room is kept, and rows already in the batch
// are never added again. Seeds 08 to 13 are deflated workbooks of hostile shapes (deep nesting,
// many attributes, piled-up namespaces, a row at the end of 32 bits, escapes of no character),
// small packed and far larger unpacked.

#include "fuzz_support.h"

#include "controllers/question_import_controller.h"
#include "controllers/questions_controller.h"
#include "export/question_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const QString name = data[0] % 2 == 0 ? QStringLiteral("questions.xlsx") : QStringLiteral("questions.csv");
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QuestionSheet sheet = readQuestionSheet(bytes, name);
    if (!sheet.ok()) {
        if (!sheet.rows.isEmpty()) {
            fuzz::fail("rows beside a message:", sheet.error);
        }
        return 0;
    }
    if (sheet.rows.size() > kMaxSheetRows) {
        fuzz::fail("more rows than the bound:", QString::number(sheet.rows.size()));
    }
    for (const QStringList &row : sheet.rows) {
        if (row.size() != kSheetColumns) {
            fuzz::fail("a row of the wrong width:", row.join(u'|'));
        }
        for (const QString &cell : row) {
            if (cell.contains(QChar(u'\0')) || !QStringView(cell).isValidUtf16()) {
                fuzz::fail("a NUL or a lone surrogate in a cell:", QString::fromLatin1(cell.toUtf8().toHex()));
            }
        }
    }

    const SheetQuestions found = QuestionImportController::questionsFromRows(sheet.rows);
    if (found.questions.size() + found.rejected.size() > sheet.rows.size()) {
        fuzz::fail("more questions and rejections than rows");
    }
    int previous = 0;
    for (const RejectedRow &rejected : found.rejected) {
        if (rejected.row <= previous || rejected.row > sheet.rows.size() || rejected.reason.isEmpty()) {
            fuzz::fail("a rejection without its row or reason:", QString::number(rejected.row));
        }
        previous = rejected.row;
    }
    // What is added would pass the upload's own true/false check.
    if (!QuestionsController::prepareQuestions(found.questions)) {
        fuzz::fail("an added true/false question the upload refuses");
    }
    // With room for a few, the good rows are split between added and left out.
    const int room = int(size % 5);
    const SheetQuestions some = QuestionImportController::questionsFromRows(sheet.rows, {}, room);
    if (some.questions.size() > room || some.questions.size() + some.leftOut != found.questions.size() ||
        some.questions != found.questions.mid(0, some.questions.size())) {
        fuzz::fail("the room was not kept:", QString::number(room));
    }
    // The same rows again, into the list they filled: nothing is new.
    const SheetQuestions again = QuestionImportController::questionsFromRows(sheet.rows, found.questions);
    if (!again.questions.isEmpty() || again.leftOut != 0) {
        fuzz::fail("a question added twice");
    }
    return 0;
}
