// Questions imported from a spreadsheet: the reader (CSV and XLSX, hostile files too), the rows
// checked as the entry form checks them, the import through a chosen file, the template, and the
// draft that keeps imported questions like typed ones.
#include "controllers/question_import_controller.h"
#include "controllers/submit_questions_controller.h"
#include "export/question_sheet.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "utils/clock.h"
#include "export_faults.h"
#include "test_support.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>
#include <zip.h>

#include <map>

using Rows = QList<QStringList>;
// Qt Test keeps the values of a data table by their meta-type, so the types given to addColumn and
// QFETCH below have to be known to it.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(RejectedRow)

namespace {

// A row of six cells from the given ones.
QStringList row(QStringList cells)
{
    // Pads with null strings or cuts to the width the reader gives its rows. Since a null QString
    // equals an empty one, row({"a", "1"}) stands for a, 1 and four empty cells, and row({}) for
    // an empty line.
    cells.resize(kSheetColumns);
    return cells;
}

// A workbook as libxlsxwriter writes it: text cells (shared strings, or inline strings in constant
// memory mode), plus whatever extra() writes.
QByteArray writtenWorkbook(const Rows &rows, bool inlineStrings = false,
                           const std::function<void(lxw_worksheet *)> &extra = {})
{
    // The workbook goes through a file on disk because the library is given a path to write to.
    // The directory is removed on return, by which time the bytes have been read into memory.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    // options.tmpdir is a plain char pointer, so the path needs a named, writable buffer. Pointing
    // it at the same directory makes the library's scratch files go away together with the book.
    QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = tmp.data();
    // In constant memory mode a row is flushed once a later one is begun, so cells have to be
    // written from the top down. The loops below do that, and an extra() used in this mode must go
    // on below the last of the given rows.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            // An empty cell is left out of the sheet altogether, so the reader meets a gap in the
            // row and has to place the next cell by its reference.
            if (!rows[r][c].isEmpty()) {
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
            }
        }
    }
    // Has to run before workbook_close, which frees the book and its sheets; the sheet pointer is
    // dead after that.
    if (extra) {
        extra(sheet);
    }
    // The .xlsx file is put together here, so reading it back has to come after this call.
    workbook_close(book);
    QFile file(dir.filePath(QStringLiteral("book.xlsx")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A zip archive holding exactly the given parts, made by hand.
QByteArray zipOf(const std::map<QString, QByteArray> &parts)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("made.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    std::list<QByteArray> keep; // the buffers live until the archive is written
    for (const auto &[name, data] : parts) {
        // A std::list does not move its elements as it grows, so pointers taken from earlier ones
        // stay good. The file is compressed and written in zip_close, long after this loop body
        // has ended.
        keep.push_back(data);
        // The final 0 tells libzip not to free the buffer: the bytes stay owned by the list above,
        // and the archive merely points at them.
        zip_source_t *source = zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    QFile file(dir.filePath(QStringLiteral("made.zip")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The sheet listed first has the relationship rId7 and the second has rId1. A reader that took the
// lowest id, or the first relationship in the file, would land on the other sheet.
const QByteArray kWorkbookXml =
    R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="Questions" sheetId="1" r:id="rId7"/><sheet name="Other" sheetId="2" r:id="rId1"/></sheets></workbook>)";

// The two-argument arg() fills both places in one pass, so a percent sign in the first target is
// not taken for a marker. Targets go in unescaped and have to be fit for an XML attribute as they
// are.
QByteArray relsXml(const QString &sheetTarget, const QString &sharedTarget = QStringLiteral("sharedStrings.xml"))
{
    return QStringLiteral(
               R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/other.xml"/>)"
               R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="%1"/>)"
               R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="%2"/>)"
               R"(</Relationships>)")
        .arg(sheetTarget, sharedTarget)
        .toUtf8();
}

// The rows are wrapped as given, with no escaping and no check for balance. That is what lets the
// hostile cases pass unclosed tags such as "<row><c" or a hundred thousand nested elements.
QByteArray sheetXml(const QByteArray &rows)
{
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// A hand-made workbook: the first sheet at xl/worksheets/questions.xml (named through the
// relationships, not sheet1), with the given shared strings and rows.
QByteArray handMade(const QByteArray &rows, const QByteArray &shared = "<sst/>")
{
    // The second sheet holds the words "wrong sheet", so choosing the wrong part shows up as a
    // different cell text and not just as an empty table.
    return zipOf({{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                  {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml(QStringLiteral("worksheets/questions.xml"))},
                  {QStringLiteral("xl/sharedStrings.xml"), shared},
                  {QStringLiteral("xl/worksheets/other.xml"), sheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row>)")},
                  {QStringLiteral("xl/worksheets/questions.xml"), sheetXml(rows)}});
}

// Taken from the code under test, so comparisons with it follow a change of wording. The headers
// spelled out by hand in rowsToQuestions_data and importStopsAtTheLimit do not, and would need the
// same change.
const QStringList kHeader = questionSheetHeader();
// Gurmukhi with a nukta written apart (ਖ + ◌਼, not the precomposed ਖ਼): it must stay that way.
const QString kPunjabi = QStringLiteral("ਖ\u0A3Cਾਲਸਾ ਕਿਸ ਨੇ ਸਾਜਿਆ?");
const QString kHindi = QStringLiteral("भारत की राजधानी क्या है?");

// Gives a fixed file, or none as if the teacher cancelled.
class FakeFilePicker final : public FilePicker
{
public:
    // Starts without a value, so a fake that is not given a file behaves as a cancelled dialog.
    std::optional<QString> file;
    // Grows by one entry per call, so comparing it with a list of one title also proves that the
    // picker was opened exactly once. The filters below keep just the last call's.
    QStringList titles;
    QStringList filters;

    // Reaches co_return without suspending, so the import goes on at once instead of waiting for a
    // dialog. The parameters are taken by value and therefore live in the coroutine's own frame.
    QCoro::Task<std::optional<QString>> chooseFile(QString title, QStringList nameFilters) override
    {
        titles << title;
        filters = nameFilters;
        // Gives out a copy, so the fake answers the same however often it is asked.
        co_return std::optional<QString>(file);
    }
};

// A multiple-choice question as the importer should build it: the text, four options, and false
// for "not a true/false question". Rows in the tables below that end in B, C, D, MCQ are compared
// with it.
SubmissionQuestion mcq(const QString &text, const QString &a = QStringLiteral("A"))
{
    return {text, a, QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), false};
}

} // namespace

// Most tests come in pairs: the function ending in _data fills a table, and Qt Test then runs its
// partner once for each row of it. The groups follow a file's way through the program: bytes to
// rows, rows to questions, and questions to the batch, the summary and the draft.
class TestQuestionImport : public QObject
{
    Q_OBJECT
private:
    // Shared by the whole run and removed with the test object. Several tests have a local
    // FakeFilePicker called files too, which hides this member; importRefusals reaches it through
    // this->files.
    QTemporaryDir files;

    // Writes the bytes under the given name and returns the full path. Truncating lets data rows
    // use one name again without a longer earlier file leaving its tail behind. The QFile closes
    // on return, so the bytes are written out before the importer opens the path.
    QString fileWith(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        useCleanPreferenceStore();
    }

    // Runs before each test and each data row. The notifier is shared, so without this a message
    // from an earlier row would break the checks for an empty list or for exactly one message.
    void init() { testNotifier().notifications()->clear(); }

    // ---- CSV ----

    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        QTest::newRow("quoted comma, doubled quotes")
            << QByteArray(R"(a,"b, c","say ""hi""",d)") << Rows{row({"a", "b, c", R"(say "hi")", "d"})};
        QTest::newRow("a newline inside quotes stays in its field, CRLF ends records")
            << QByteArray("\"line 1\nline 2\",x\r\nnext,y\r\n") << Rows{row({"line 1\nline 2", "x"}), row({"next", "y"})};
        QTest::newRow("LF and CRLF mixed, no final line break")
            << QByteArray("a,1\nb,2\r\nc,3") << Rows{row({"a", "1"}), row({"b", "2"}), row({"c", "3"})};
        // Left in place, the mark would become an invisible first character of the cell, which
        // would then no longer equal "Question".
        QTest::newRow("a UTF-8 BOM is not part of the first cell")
            << QByteArray("\xEF\xBB\xBFQuestion,Option 1") << Rows{row({"Question", "Option 1"})};
        // Rejected rows are reported by their number in the file. Dropping the empty line here
        // would turn row 3, the "b", into row 2 and send the teacher to the wrong line.
        QTest::newRow("an empty line keeps its row number")
            << QByteArray("a,1\n\nb\n") << Rows{row({"a", "1"}), row({}), row({"b"})};
        QTest::newRow("columns past the sixth are dropped")
            << QByteArray("1,2,3,4,5,6,7,8") << Rows{row({"1", "2", "3", "4", "5", "6"})};
        // QString compares code unit by code unit, so a reader that changed the sequence of letter
        // and nukta would fail here even if the text looked the same.
        QTest::newRow("Gurmukhi and Devanagari exactly as written")
            << (kPunjabi + u',' + kHindi).toUtf8() << Rows{row({kPunjabi, kHindi})};
        // Trimming is not the reader's work: questionsFromRows does it later, as the row with
        // blanks around its text in rowsToQuestions_data shows.
        QTest::newRow("blanks and an empty quoted field kept")
            << QByteArray(R"(  x  ,"",)") << Rows{row({"  x  ", "", ""})};
        // What spreadsheets save in locales whose decimal mark is a comma, and as "Text (tab delimited)".
        QTest::newRow("semicolons, told by the header")
            << QByteArray("question;option 1;option 2\r\n2,5 + 1?;3,5;\"a;b\"\r\n")
            << Rows{row({"question", "option 1", "option 2"}), row({"2,5 + 1?", "3,5", "a;b"})};
        // The empty line offers no separator, so the next one decides. It holds three semicolons
        // and two commas, and semicolons win; the commas then stay inside "What, then?" and "A,
        // B".
        QTest::newRow("semicolons after an empty first line, with commas in the text")
            << QByteArray("\nWhat, then?;A, B;C;D\n") << Rows{row({}), row({"What, then?", "A, B", "C", "D"})};
        // Two tabs in a row enclose an empty field, so the five tabs of the first line make six
        // cells. In the second line the quoted tab belongs to the text and does not split it.
        QTest::newRow("tabs") << QByteArray("Q\tA\tB\t\t\tMCQ\n\"x\ty\"\tz\n")
                              << Rows{row({"Q", "A", "B", "", "", "MCQ"}), row({"x\ty", "z"})};
        // The line has one semicolon and one comma. Taking the comma leaves "a;b" whole as the
        // first cell.
        QTest::newRow("a tie goes to commas") << QByteArray("a;b,c\n") << Rows{row({"a;b", "c"})};
    }

    // The error is looked at before the rows, so a file refused by mistake fails with the reader's
    // own words and not with a bare mismatch of lists.
    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        const QuestionSheet sheet = readQuestionSheet(bytes, QStringLiteral("questions.csv"));
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        QCOMPARE(sheet.rows, rows);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("error");

        QTest::newRow("empty file") << QByteArray() << "q.csv" << kSheetEmpty;
        // The three bytes of the mark are taken off first, and what remains counts as an empty
        // file, not as one empty cell.
        QTest::newRow("a BOM alone") << QByteArray("\xEF\xBB\xBF") << "q.csv" << kSheetEmpty;
        QTest::newRow("Latin-1 CSV") << QByteArray("Qu\xE9stion,caf\xE9\n") << "q.csv" << kSheetNotUtf8;
        // The length is given because the bytes contain NULs; built from the pointer alone, the
        // array would end after the letter Q.
        QTest::newRow("UTF-16 CSV") << QByteArray("\xFF\xFEQ\0u\0", 6) << "q.csv" << kSheetNotUtf8;
        // The first byte is not valid UTF-8 either, so this row also settles which message comes
        // first: a known binary kind is named as no spreadsheet before its encoding is complained
        // of. The length is explicit because of the NULs.
        QTest::newRow("a PNG named .csv") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "q.csv"
                                          << kSheetNotSpreadsheet;
        QTest::newRow("text named .xlsx") << QByteArray("Question,Option 1\n") << "q.xlsx" << kSheetNotSpreadsheet;
        QTest::newRow("a zip that is no workbook")
            << zipOf({{QStringLiteral("word/document.xml"), "<w/>"}}) << "q.xlsx" << kSheetNotSpreadsheet;
        // A zip keeps its directory at the end. The first 300 bytes still begin like an archive
        // but have lost the list of parts.
        QTest::newRow("a cut-off zip") << writtenWorkbook({kHeader}).left(300) << "q.xlsx" << kSheetNotSpreadsheet;
        // The quote opens in the second record and swallows the line break after "c", so the data
        // runs out on the third line. The message names the record where the field began, which is
        // row 2.
        QTest::newRow("a quote never closed")
            << QByteArray("a,b\n\"open,c\nd") << "q.csv"
            << QStringLiteral("The CSV file ends inside a quoted field (row 2).");
        // Exactly one row more than allowed, so an off-by-one in the reader's check would show
        // here.
        QTest::newRow("more rows than the bound")
            << QByteArray("x,y\n").repeated(kMaxSheetRows + 1) << "q.csv" << kSheetTooManyRows;
        QTest::newRow("one column: the separator was none of the three")
            << QByteArray("question|option 1|option 2\nQ|A|B\n") << "q.csv" << kSheetOneColumn;
        // Split correctly, each line is a single cell. Such a table is refused as a whole, since
        // its rows could give a question but no options.
        QTest::newRow("one column: the commas are all in quotes")
            << QByteArray("\"Q, A, B\"\n\"R, C, D\"\n") << "q.csv" << kSheetOneColumn;
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QFETCH(QString, error);
        const QuestionSheet sheet = readQuestionSheet(bytes, fileName);
        QCOMPARE(sheet.error, error);
        // Holds even when the fault comes late. In the unclosed-quote case the row "a,b" was
        // already complete, and it still must not be handed over beside an error.
        QVERIFY(sheet.rows.isEmpty());
    }

    // ---- XLSX ----

    void writtenWorkbooks_data()
    {
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }

    void writtenWorkbooks()
    {
        QFETCH(bool, inlineStrings);
        const Rows rows = {kHeader,
                           {kPunjabi, QStringLiteral("ਗੁਰੂ ਗੋਬਿੰਦ ਸਿੰਘ ਜੀ"), QStringLiteral("ਗੁਰੂ ਨਾਨਕ ਦੇਵ ਜੀ"),
                            QStringLiteral("ਗੁਰੂ ਅਰਜਨ ਦੇਵ ਜੀ"), QStringLiteral("ਗੁਰੂ ਤੇਗ ਬਹਾਦਰ ਜੀ"), QStringLiteral("MCQ")},
                           {QStringLiteral("The sun rises in the east."), QStringLiteral("True"), QStringLiteral("False"),
                            {}, {}, QStringLiteral("TF")}};
        // Row 5 (after an empty row 4): a number, a skipped column, a boolean.
        const QByteArray bytes = writtenWorkbook(rows, inlineStrings, [](lxw_worksheet *sheet) {
            // libxlsxwriter counts rows and columns from 0, so (4, 0) is cell A5, and index 3,
            // which is not written, is the empty row 4. Being below the three rows already
            // written, this also suits constant memory mode.
            worksheet_write_string(sheet, 4, 0, "How many sides has a hexagon?", nullptr);
            worksheet_write_number(sheet, 4, 1, 6, nullptr);
            worksheet_write_number(sheet, 4, 2, 2.5, nullptr);
            worksheet_write_boolean(sheet, 4, 4, 1, nullptr);
        });
        // A workbook is known by its bytes, so a name with a meaningless ending does not matter.
        const QuestionSheet sheet = readQuestionSheet(bytes, QStringLiteral("whatever.name"));
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        // Three given rows, the gap, and the row added by the callback make five. A reader that
        // listed just the rows present in the XML would find four.
        QCOMPARE(sheet.rows.size(), 5);
        QCOMPARE(sheet.rows[0], kHeader);
        QCOMPARE(sheet.rows[1], rows[1]);
        QCOMPARE(sheet.rows[2], row(rows[2]));
        QCOMPARE(sheet.rows[3], row({}));
        // Numbers come out as a person would type them, "6" and not "6.0", and the boolean as
        // TRUE, a spelling that a true/false row accepts as an answer.
        QCOMPARE(sheet.rows[4], row({"How many sides has a hexagon?", "6", "2.5", "", "TRUE"}));
    }

    void handMadeWorkbook()
    {
        // Shared strings: plain, rich runs (joined), a phonetic reading (left out), an escaped CR.
        const QByteArray shared =
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">)"
            R"(<si><t>Question</t></si>)"
            R"(<si><r><rPr><b/></rPr><t>ਪੰਜਾਬ ਦੀ </t></r><r><t xml:space="preserve">ਰਾਜਧਾਨੀ?</t></r><rPh sb="0" eb="1"><t>READING</t></rPh></si>)"
            R"(<si><t>line_x000D_end</t></si>)"
            R"(<si><t>a &amp; b</t></si></sst>)";
        // Traced by hand: row 2 is absent and must appear empty. In row 3, D3 comes before B3 in
        // the markup, and C3 stays empty. The unnumbered row becomes 4, with its cells in A, B and
        // C. Shared strings are counted from 0, so the value 1 is the Punjabi text and 3 is "a &
        // b".
        const QByteArray rows =
            // Cells out of order and by reference; G (past the sixth column) ignored.
            R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="G1" t="inlineStr"><is><t>ignored</t></is></c></row>)"
            R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="D3" t="inlineStr"><is><r><t>ਚੰ</t></r><r><t>ਡੀਗੜ੍ਹ</t></r></is></c>)"
            R"(<c r="B3" t="str"><v>formula text</v></c></row>)"
            // No references at all: the row follows the last, the cells follow each other.
            R"(<row><c t="s"><v>2</v></c><c t="s"><v>3</v></c><c><v>0.1</v></c></row>)";
        const QuestionSheet sheet = readQuestionSheet(handMade(rows, shared), QStringLiteral("q.xlsx"));
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        // The phonetic READING is gone, the two runs are joined without an added space, and
        // _x000D_ has become a real carriage return.
        QCOMPARE(sheet.rows, (Rows{row({"Question"}), row({}),
                                   row({QStringLiteral("ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ?"), "formula text", "", QStringLiteral("ਚੰਡੀਗੜ੍ਹ")}),
                                   row({"line\rend", "a & b", "0.1"})}));
    }

    void handMadeWorkbookTargets_data()
    {
        // Three spellings of one part. A plain target starts from the folder xl/, a leading slash
        // from the root of the archive, and "../xl/" climbs out of xl/ and back in, so each ends
        // at xl/worksheets/questions.xml.
        QTest::addColumn<QString>("target");
        QTest::newRow("relative to xl/") << "worksheets/questions.xml";
        QTest::newRow("from the root") << "/xl/worksheets/questions.xml";
        QTest::newRow("with a dot-dot") << "../xl/worksheets/questions.xml";
    }

    // The shared strings sit under an unusual name here, so they too must be found through their
    // relationship. The second sheet's part is named in the relationships but not in the archive,
    // which must not matter as long as the first sheet is there.
    void handMadeWorkbookTargets()
    {
        QFETCH(QString, target);
        const QByteArray bytes = zipOf(
            {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
             {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml(target, QStringLiteral("/xl/strings.xml"))},
             {QStringLiteral("xl/strings.xml"), "<sst><si><t>shared</t></si></sst>"},
             {QStringLiteral("xl/worksheets/questions.xml"), sheetXml(R"(<row r="2"><c r="B2" t="s"><v>0</v></c></row>)")}});
        const QuestionSheet sheet = readQuestionWorkbook(bytes);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        // The single cell is B2, so both the missing first row and the missing A2 have to be
        // filled in.
        QCOMPARE(sheet.rows, (Rows{row({}), row({"", "shared"})}));
    }

    void hostileWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        const QString unreadable = QStringLiteral("The workbook could not be read: %1");
        // The default shared strings part is an empty table, so index 5 points at nothing. The
        // file is refused rather than the cell left blank.
        QTest::newRow("a shared string that does not exist")
            << handMade(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)")
            << unreadable.arg("a cell names shared string 5, which does not exist");
        // The row number is written out, so it has to stay above kMaxSheetRows if that bound is
        // ever raised.
        QTest::newRow("a cell past the row bound")
            << handMade(R"(<row r="10001"><c r="A10001" t="inlineStr"><is><t>x</t></is></c></row>)") << kSheetTooManyRows;
        // Formatted empty cells far down are no rows of the table.
        QTest::newRow("a bad cell reference")
            << handMade(R"(<row r="1"><c r="AAAA1"><v>1</v></c></row>)")
            << unreadable.arg(R"(a cell reference "AAAA1" is not one)");
        // The cell holds a plain number and does not use the shared strings, yet the file is
        // refused for them. The declaration itself is the reason, before the entity &a; could be
        // expanded.
        QTest::newRow("a document type declaration")
            << handMade(R"(<row r="1"><c r="A1"><v>1</v></c></row>)",
                        R"(<!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa">]><sst><si><t>&a;</t></si></sst>)")
            << unreadable.arg("sharedStrings.xml: a document type declaration");
        // An empty error column means that hostileWorkbooks asks just for a refusal and does not
        // pin the wording.
        QTest::newRow("a sheet that is not XML")
            << handMade("<row><c") << QString();
        // 40 MiB of blanks inside the sheet, a few kilobytes compressed: reading stops at 32 MiB.
        QTest::newRow("a part that unpacks past the bound")
            << zipOf({{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                      {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml(QStringLiteral("worksheets/questions.xml"))},
                      {QStringLiteral("xl/worksheets/questions.xml"),
                       sheetXml(QByteArray(40 * 1024 * 1024, ' '))}})
            << unreadable.arg("xl/worksheets/questions.xml is larger than 32 MiB");
        // The message gives the full name inside the archive, that is, the target after it has
        // been resolved against xl/.
        QTest::newRow("the first sheet's part missing")
            << zipOf({{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                      {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml(QStringLiteral("worksheets/gone.xml"))}})
            << unreadable.arg("xl/worksheets/gone.xml is missing");
        // There is no relationships part either, and the message is still about the sheets: the
        // missing list is noticed before anything asks for the relationships.
        QTest::newRow("no sheets")
            << zipOf({{QStringLiteral("xl/workbook.xml"), "<workbook><sheets/></workbook>"}})
            << unreadable.arg("the workbook has no sheet");
    }

    void hostileWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QuestionSheet sheet = readQuestionSheet(bytes, QStringLiteral("q.xlsx"));
        QVERIFY(!sheet.ok());
        QVERIFY(sheet.rows.isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(sheet.error, error);
        }
    }

    // Shapes meant to crash or stall a reader: each is refused early, with its reason.
    void hostileShapes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        const QString unreadable = QStringLiteral("The workbook could not be read: %1");
        const QString tooDeep = QStringLiteral("elements nested more than %1 deep").arg(kMaxSheetNesting);
        const int deep = 100000; // far past what the call stack of a recursive reader survives
        // Properly closed, so depth is the one thing wrong with it. The three cases below put it
        // into a cell's value, an inline string and a shared string, because text is gathered in
        // all three places and the limit has to hold in each.
        const QByteArray nested = QByteArray("<a>").repeated(deep) + QByteArray("</a>").repeated(deep);
        QTest::newRow("elements nested in a cell's value")
            << handMade(R"(<row r="1"><c r="A1" t="str"><v>)" + nested + "</v></c></row>")
            << unreadable.arg("the sheet: " + tooDeep);
        QTest::newRow("elements nested in an inline string")
            << handMade(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + nested + "</t></is></c></row>")
            << unreadable.arg("the sheet: " + tooDeep);
        QTest::newRow("elements nested in a shared string")
            << handMade(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", "<sst><si><t>" + nested + "</t></si></sst>")
            << unreadable.arg("sharedStrings.xml: " + tooDeep);
        // The refusal must be for depth. Complaining of unclosed tags instead would mean that the
        // reader had gone through the whole input first.
        QTest::newRow("a million elements opened and never closed")
            << handMade(QByteArray("<a>").repeated(1000000)) << unreadable.arg("the sheet: " + tooDeep);
        // One more than the limit, which catches an off-by-one. The workbook part stands alone in
        // the archive, so the refusal has to come before any other part is looked for.
        QTest::newRow("one level past the bound, in the workbook")
            << zipOf({{QStringLiteral("xl/workbook.xml"),
                       QByteArray("<x>").repeated(kMaxSheetNesting + 1) + QByteArray("</x>").repeated(kMaxSheetNesting + 1)}})
            << unreadable.arg("workbook.xml: " + tooDeep);

        // The names run from a0 to a99999. XML forbids the same attribute twice on one element, so
        // repeated names could be refused for that and leave the limit untested.
        QByteArray attributes;
        for (int i = 0; i < 100000; ++i) {
            attributes += " a" + QByteArray::number(i) + "=\"1\"";
        }
        QTest::newRow("a cell with 100,000 attributes")
            << handMade(R"(<row r="1"><c r="A1")" + attributes + "><v>1</v></c></row>)")
            << unreadable.arg(QStringLiteral("the sheet: an element with more than %1 attributes").arg(kMaxSheetAttributes));
        // Ten levels of ten declarations each: no level is deep or wide, but together they are many.
        QByteArray declaring;
        // The elements stay open, so their declarations add up: 10 levels of 10 make 100. With
        // worksheet, sheetData and row around them the depth is 13. The expected message depends
        // on kMaxSheetNamespaces being passed before kMaxSheetNesting is.
        for (int level = 0; level < 10; ++level) {
            declaring += "<a";
            for (int i = 0; i < 10; ++i) {
                // level * 10 + i gives the prefixes n0 to n99, so no declaration replaces one from
                // an outer level.
                declaring += " xmlns:n" + QByteArray::number(level * 10 + i) + "='u'";
            }
            declaring += '>';
        }
        QTest::newRow("namespace declarations piled up level on level")
            << handMade(R"(<row r="1">)" + declaring)
            << unreadable.arg(
                   QStringLiteral("the sheet: more than %1 namespace declarations in force at once").arg(kMaxSheetNamespaces));
        // Each element closes itself, so the depth stays the same while the count grows.
        QTest::newRow("more elements than the bound, none deep")
            << handMade(QByteArray("<a/>").repeated(kMaxSheetElements + 1))
            << unreadable.arg(QStringLiteral("the sheet: more than %1 elements").arg(kMaxSheetElements));
        QByteArray wide = "<x";
        for (int i = 0; i < 32; ++i) {
            wide += " a" + QByteArray::number(i) + "=''";
        }
        wide += "/>";
        // The division rounds down and the 1 makes up for it. With a bound of 1,000, say, 1000 /
        // 32 is 31, and 32 elements carry 1,024 attributes. The number of elements has to stay
        // under kMaxSheetElements, or that message would come first.
        QTest::newRow("more attributes than the bound, none on a crowded element")
            << handMade(wide.repeated(kMaxSheetPartAttributes / 32 + 1))
            << unreadable.arg(QStringLiteral("the sheet: more than %1 attributes").arg(kMaxSheetPartAttributes));
        // Two bytes of byte order mark and six characters of two bytes each make 14. The length is
        // needed because every second byte of the text is NUL.
        QTest::newRow("a part in UTF-16")
            << handMade({}, QByteArray("\xFF\xFE<\0s\0s\0t\0/\0>\0", 14))
            << unreadable.arg("sharedStrings.xml: a part that is not UTF-8 text");
        // The bytes themselves are plain ASCII; the declared encoding is enough for a refusal.
        QTest::newRow("a part declared in another encoding")
            << handMade({}, R"(<?xml version="1.0" encoding="IBM037"?><sst/>)")
            << unreadable.arg("sharedStrings.xml: a part that is not UTF-8 text");

        // Rows past the last a sheet can have, however they get there.
        const QString pastLast = QStringLiteral("row %1 is past the last row of a sheet (1048576)");
        // This is the largest signed 32-bit number, so adding 1 for the unnumbered row would
        // overflow an int. The message names the first row, which shows that reading stops there
        // and the sum is not reached.
        QTest::newRow("row 2147483647, then a row without a number")
            << handMade(R"(<row r="2147483647"/><row><c t="inlineStr"><is><t>x</t></is></c></row>)")
            << unreadable.arg(pastLast.arg(2147483647));
        // Row 1048576 is allowed by itself, as emptyCellsFarDownAreNoRows shows. The unnumbered
        // row after it is counted as 1048577, and that is the number reported.
        QTest::newRow("the last row, then a row without a number")
            << handMade(R"(<row r="1048576"/><row><c/></row>)") << unreadable.arg(pastLast.arg(1048577));
        QTest::newRow("an empty row past the last")
            << handMade(R"(<row r="1048577"/>)") << unreadable.arg(pastLast.arg(1048577));
        // The row has no number and would be row 1; it is the cell's own reference that goes past
        // the end.
        QTest::newRow("a cell reference past the last row")
            << handMade(R"(<row><c r="B1048577"/></row>)") << unreadable.arg(pastLast.arg(1048577));
        // The number does not fit even an unsigned 64-bit integer. Just the refusal is checked,
        // not its words.
        QTest::newRow("a row number past 64 bits")
            << handMade(R"(<row r="99999999999999999999"/><row><c/></row>)") << QString();
    }

    // Calls the workbook reader directly, without the step that tells CSV from XLSX. The clock
    // covers the reading alone, since the archives were built in hostileShapes_data. The
    // two-second bound is what catches a reader that does refuse, but after working through the
    // whole input.
    void hostileShapes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QElapsedTimer timer;
        timer.start();
        const QuestionSheet sheet = readQuestionWorkbook(bytes);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QVERIFY(!sheet.ok());
        QVERIFY(sheet.rows.isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(sheet.error, error);
        }
    }

    // What a cell's text becomes: the same through shared strings, inline strings and formula text.
    void cellText_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");

        QTest::newRow("an escaped letter and carriage return") << QByteArray("_x0041__x000D_") << QStringLiteral("A\r");
        // _x005F_ stands for the underscore itself. Decoding has to be a single pass: looked at
        // again, the result "_x0041_" would wrongly turn into "A".
        QTest::newRow("an escaped underscore keeps what follows literal")
            << QByteArray("_x005F_x0041_") << QStringLiteral("_x0041_");
        QTest::newRow("NUL dropped") << QByteArray("a_x0000_b") << QStringLiteral("ab");
        // Half of a surrogate pair is no character and has no UTF-8 form, so it is left out and
        // the text around it closes up.
        QTest::newRow("a lone high surrogate dropped") << QByteArray("a_xD800_b") << QStringLiteral("ab");
        QTest::newRow("a lone low surrogate dropped") << QByteArray("a_xDC00_b") << QStringLiteral("ab");
        QTest::newRow("a high surrogate at the end dropped") << QByteArray("a_xD83D_") << QStringLiteral("a");
        // The halves arrive as separate escapes and have to be joined before a lone one is
        // dropped. D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        QTest::newRow("a pair written as two escapes is one character")
            << QByteArray("_xD83D__xDE00_!") << QStringLiteral("\U0001F600!");
        // With the low half first, neither finds its partner, so both are dropped as lone ones.
        QTest::newRow("a pair in the wrong order dropped") << QByteArray("x_xDE00__xD83D_y") << QStringLiteral("xy");
        QTest::newRow("other control characters kept") << QByteArray("_x0001__x001F_") << QStringLiteral("\u0001\u001F");
        // Each of the four breaks the pattern in one way: letters that are not hexadecimal, two
        // digits instead of four, a capital X, and no closing underscore.
        QTest::newRow("what is no escape stays as it is")
            << QByteArray("_xZZZZ_ _x41_ _X0041_ _x0041") << QStringLiteral("_xZZZZ_ _x41_ _X0041_ _x0041");
        // In a QString the first character is itself a surrogate pair, so the rule that drops lone
        // halves must leave a real pair alone.
        QTest::newRow("a character outside the basic plane as it is")
            << QByteArray("\xF0\x9D\x9B\x91 = 2\xCF\x80r") << QStringLiteral("\U0001D6D1 = 2\u03C0r");
        QTest::newRow("text of elements inside, in order")
            << QByteArray("a<x>b<y>c</y></x>d") << QStringLiteral("abcd");
    }

    void cellText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        // The bytes go in as markup, not escaped, so a data row may hold elements of its own. A1
        // refers to the shared string, B1 carries the text inline, and C1 holds it as a formula's
        // result.
        const QByteArray rows = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>)" + stored +
                                R"(</t></is></c><c r="C1" t="str"><v>)" + stored + "</v></c></row>";
        const QuestionSheet sheet = readQuestionWorkbook(handMade(rows, "<sst><si><t>" + stored + "</t></si></sst>"));
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        QCOMPARE(sheet.rows, Rows{row({text, text, text})});
    }

    // The table ends at the last row that holds something. The last row of the sheet has just a
    // styled cell, so it neither adds a million empty rows nor counts against the row bound,
    // unlike the filled cell in row 10001 of hostileWorkbooks_data.
    void emptyCellsFarDownAreNoRows()
    {
        const QuestionSheet sheet = readQuestionWorkbook(
            handMade(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>q</t></is></c></row>)"
                     R"(<row r="1048576"><c r="A1048576" s="3"/></row>)"));
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        QCOMPARE(sheet.rows, Rows{row({"q"})});
    }

    // ---- Rows to questions ----

    void rowsToQuestions_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<SubmissionQuestion>>("questions");
        QTest::addColumn<QList<RejectedRow>>("rejected");

        const SubmissionQuestion punjabi{kPunjabi, QStringLiteral("ਗੁਰੂ ਗੋਬਿੰਦ ਸਿੰਘ ਜੀ"), QStringLiteral("ਗੁਰੂ ਨਾਨਕ ਦੇਵ ਜੀ"),
                                         QStringLiteral("ਗੁਰੂ ਅਰਜਨ ਦੇਵ ਜੀ"), QStringLiteral("ਗੁਰੂ ਤੇਗ ਬਹਾਦਰ ਜੀ"), false};
        // Built from the expected question, so the row and its result cannot drift apart.
        const QStringList punjabiRow = {punjabi.question, punjabi.option1, punjabi.option2, *punjabi.option3,
                                        *punjabi.option4, QStringLiteral("MCQ")};
        const QString tfRule = QuestionsController::kTrueFalseRule;

        // The header is row 1, so the first question is row 2 and the over-long one row 13. The
        // empty row 5 is neither a question nor a fault, but it keeps its number. In row 12, "yes
        // " equals "Yes" because blanks at the ends and letter case do not count. A row with
        // several missing cells gets its reasons joined by semicolons.
        QTest::newRow("a header in any letter case; every kind of fault, numbered as in the file")
            << Rows{{"QUESTION", "option 1", "Option 2", "OPTION 3", "option 4", " type "},
                    punjabiRow,
                    {"The sun rises in the east.", "TRUE", "false", "", "", "tf"},
                    {"Missing two options", "A", "B", "", "", "MCQ"},
                    {"", "", "", "", "", ""},
                    {"Yes or no?", "Yes", "No", "", "", "TF"},
                    {"Both true?", "True", "True", "", "", "T/F"},
                    {"Essay", "A", "B", "C", "D", "Essay"},
                    {"", "A", "B", "C", "D", "MCQ"},
                    {"  Blanks pass the form's checks  ", " A ", "B", "C", "   ", "mcq"},
                    {"   ", "A", " ", "C", "D", "MCQ"},
                    {"Same twice?", "Yes", "No", "yes ", "Maybe", "MCQ"},
                    {QString(1001, u'q'), "A", "B", "C", "D", "MCQ"}}
            << QList<SubmissionQuestion>{punjabi,
                                         {"The sun rises in the east.", "TRUE", "false", std::nullopt, std::nullopt, true},
                                         {"Blanks pass the form's checks", "A", "B", "C", "", false}}
            << QList<RejectedRow>{{4, "Please enter option 3; Please enter option 4"},
                                  {6, tfRule},
                                  {7, tfRule},
                                  {8, QuestionImportController::kTypeRule},
                                  {9, "Please enter question text"},
                                  {11, "Please enter question text; Please enter option 2"},
                                  {12, "Same as option 1: every option must be different"},
                                  {13, "At most 1,000 characters (this has 1,001)"}};
        // Just the first row can be a header. The header-like second row is judged as a question
        // and fails because its type is empty.
        QTest::newRow("no header: the first row is a question")
            << Rows{{"Question?", "A", "B", "C", "D", "MCQ"}, {"Question", "Option 1", "Option 2", "", "", ""}}
            << QList<SubmissionQuestion>{mcq("Question?")}
            << QList<RejectedRow>{{2, QuestionImportController::kTypeRule}};
        // The surplus "x" and "y" are dropped without a complaint, and the options become absent
        // ones, not empty strings.
        QTest::newRow("a true/false row keeps no third or fourth option")
            << Rows{{"Water boils at 100 °C.", "False", "True", "x", "y", "TF"}}
            << QList<SubmissionQuestion>{{"Water boils at 100 °C.", "False", "True", std::nullopt, std::nullopt, true}}
            << QList<RejectedRow>{};
        QTest::newRow("a true/false row with an empty answer")
            << Rows{{"Is it?", "", "False", "", "", "TF"}} << QList<SubmissionQuestion>{}
            << QList<RejectedRow>{{1, tfRule}};
        // No error at this stage. The import later turns a sheet without questions or faults into
        // kNoQuestions, as importRefusals checks.
        QTest::newRow("a header alone") << Rows{kHeader} << QList<SubmissionQuestion>{} << QList<RejectedRow>{};
    }

    void rowsToQuestions()
    {
        QFETCH(Rows, rows);
        QFETCH(QList<SubmissionQuestion>, questions);
        QFETCH(QList<RejectedRow>, rejected);
        const SheetQuestions found = QuestionImportController::questionsFromRows(rows);
        QCOMPARE(found.questions, questions);
        // The sizes are compared first, so the loop's index stays inside both lists. Comparing row
        // and reason one by one then shows which of the two is wrong.
        QCOMPARE(found.rejected.size(), rejected.size());
        for (int i = 0; i < rejected.size(); ++i) {
            QCOMPARE(found.rejected[i].row, rejected[i].row);
            QCOMPARE(found.rejected[i].reason, rejected[i].reason);
        }
    }

    // Duplicates of the batch and of earlier rows, the template's example, and the room left.
    void rowsAgainstTheBatch_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<SubmissionQuestion>>("batch");
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<SubmissionQuestion>>("questions");
        QTest::addColumn<QList<RejectedRow>>("rejected");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<int>("firstLeftOutRow");

        const QStringList example = questionTemplateExample();
        // "Typed" equals the second question of the batch once blanks and case are set aside. Row
        // 6 repeats the text of row 4, but its faulty answers are reported, not the repetition.
        // Rows 7 and 8 share their text and differ in the order of options, so both are kept. The
        // two zeros at the end mean that nothing was left out.
        QTest::newRow("the template's example, however written, and repeats")
            << Rows{kHeader,
                    {"  what is 7 × 8? ", "56", "54", "48", "64", "mcq"},
                    {"Typed", "A", "B", "C", "D", "MCQ"},
                    {"New", "A", "B", "C", "D", "MCQ"},
                    {"  NEW ", "a", "b ", "c", "d", "MCQ"},
                    {"New", "A", "B", "C", "D", "TF"},
                    {"Is it?", "True", "False", "", "", "TF"},
                    {"Is it?", "False", "True", "", "", "TF"}}
            << QList<SubmissionQuestion>{mcq("Earlier"), mcq("typed ")} << 100
            << QList<SubmissionQuestion>{mcq("New"), {"Is it?", "True", "False", std::nullopt, std::nullopt, true},
                                         {"Is it?", "False", "True", std::nullopt, std::nullopt, true}}
            << QList<RejectedRow>{{2, QuestionImportController::kExampleRow},
                                  {3, "Duplicate of question 2 in the list"},
                                  {5, "Duplicate of row 4"},
                                  {6, QuestionsController::kTrueFalseRule}}
            << 0 << 0;
        // Q1 and Q2 fill the room. Q3 in row 4 is the first good row without a place and Q4 is the
        // second, hence 2 and 4 at the end. Row 7 repeats row 4 and is reported as its duplicate
        // although row 4 was itself left out, so it does not count as a third.
        QTest::newRow("room for two: the good rows after them are left out, faults and repeats still listed")
            << Rows{{"Q1", "A", "B", "C", "D", "MCQ"},
                    {"Q2", "A", "B", "C", "D", "MCQ"},
                    {"Bad", "A", "", "C", "D", "MCQ"},
                    {"Q3", "A", "B", "C", "D", "MCQ"},
                    {"Q1", "A", "B", "C", "D", "MCQ"},
                    {"Q4", "A", "B", "C", "D", "MCQ"},
                    {"q3", "a", "b", "c", "d", "MCQ"}}
            << QList<SubmissionQuestion>{} << 2 << QList<SubmissionQuestion>{mcq("Q1"), mcq("Q2")}
            << QList<RejectedRow>{{3, "Please enter option 2"}, {5, "Duplicate of row 1"}, {7, "Duplicate of row 4"}}
            << 2 << 4;
        // There is no header, so Q1 is row 1 and the first one left out. The template's example is
        // still recognised and listed, and does not add to the count.
        QTest::newRow("no room at all") << Rows{{"Q1", "A", "B", "C", "D", "MCQ"}, example}
                                        << QList<SubmissionQuestion>{mcq("X")} << 0 << QList<SubmissionQuestion>{}
                                        << QList<RejectedRow>{{2, QuestionImportController::kExampleRow}} << 1 << 1;
    }

    void rowsAgainstTheBatch()
    {
        QFETCH(Rows, rows);
        QFETCH(QList<SubmissionQuestion>, batch);
        QFETCH(int, room);
        QFETCH(QList<SubmissionQuestion>, questions);
        QFETCH(QList<RejectedRow>, rejected);
        QFETCH(int, leftOut);
        QFETCH(int, firstLeftOutRow);
        const SheetQuestions found = QuestionImportController::questionsFromRows(rows, batch, room);
        QCOMPARE(found.questions, questions);
        QCOMPARE(found.rejected, rejected);
        QCOMPARE(found.leftOut, leftOut);
        QCOMPARE(found.firstLeftOutRow, firstLeftOutRow);
    }

    // ---- The import ----

    void importAppendsToTheBatch_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");

        const Rows rows = {kHeader,
                           {kPunjabi, "ੳ", "ਅ", "ੲ", "ਸ", "MCQ"},
                           {"Bad row", "A", "", "C", "D", "MCQ"},
                           {"Is the earth round?", "True", "False", "", "", "TF"}};
        QByteArray csv;
        for (const QStringList &r : rows) {
            // Joining without quotes works because none of these cells holds a comma, a quote or a
            // line break. A cell that did would need quoting here. Both files carry the same rows,
            // so one set of expectations serves the two formats.
            csv += r.join(u',').toUtf8() + "\r\n";
        }
        QTest::newRow("xlsx") << "questions.xlsx" << writtenWorkbook(rows);
        QTest::newRow("csv") << "questions.csv" << csv;
    }

    void importAppendsToTheBatch()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        SubmissionBatchModel batch;
        batch.replace({mcq("Typed 1"), mcq("Typed 2")});
        FakeFilePicker files;
        files.file = fileWith(fileName, bytes);
        // The third argument is the folder picker, which just the template needs, so the import
        // runs without one.
        QuestionImportController importer(&batch, &files, nullptr);
        importer.setNotifier(&testNotifier());
        QSignalSpy updated(&importer, &QuestionImportController::questionsUpdated);
        QSignalSpy summary(&importer, &QuestionImportController::summaryReady);

        // waitFor drives the event loop until the coroutine has finished, so the signals and texts
        // below can be checked straight away.
        QVERIFY(QCoro::waitFor(importer.runImport()));
        QCOMPARE(files.titles, QStringList{QuestionImportController::kFilePickerTitle});
        QCOMPARE(files.filters, QStringList{"Spreadsheets (*.xlsx *.csv)"});
        QCOMPARE(updated.size(), 1);
        // The signal carries the complete new list with the typed questions first, not just the
        // additions, so a receiver can replace what it has.
        const auto list = updated.first().first().value<QList<SubmissionQuestion>>();
        QCOMPARE(list, (QList<SubmissionQuestion>{
                           mcq("Typed 1"), mcq("Typed 2"),
                           {kPunjabi, "ੳ", "ਅ", "ੲ", "ਸ", false},
                           {"Is the earth round?", "True", "False", std::nullopt, std::nullopt, true}}));
        QCOMPARE(summary.size(), 1);
        QCOMPARE(importer.addedText(), "2 questions added to the list. Review them before submitting.");
        QCOMPARE(importer.rejectedTitle(), "1 row not added:");
        RejectedRowsModel *rejected = importer.rejectedRows();
        // The header counts as row 1, which makes the faulty row number 3 in the spoken text.
        // Rejected rows are told in the summary and raise no notification.
        QCOMPARE(rejected->count(), 1);
        QCOMPARE(rejected->data(rejected->index(0), RejectedRowsModel::SpokenRole).toString(),
                 "Row 3: Please enter option 2");
        QVERIFY(!importer.busy());
        QVERIFY(shownNotifications().isEmpty());
    }

    void importRefusals_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty file") << "q.csv" << QByteArray() << kSheetEmpty;
        QTest::newRow("not a spreadsheet") << "q.xlsx" << QByteArray("%PDF-1.7\n") << kSheetNotSpreadsheet;
        QTest::newRow("not UTF-8") << "q.csv" << QByteArray("Caf\xE9,A,B,C,D,MCQ\n") << kSheetNotUtf8;
        QTest::newRow("a header and nothing else") << "q.csv" << kHeader.join(u',').toUtf8()
                                                   << QuestionImportController::kNoQuestions;
        QTest::newRow("one column") << "q.csv" << QByteArray("Question\nWhat?\n") << kSheetOneColumn;
        // An empty name is this table's sign for a path at which nothing was written.
        QTest::newRow("no such file") << "" << QByteArray()
                                      << "The file could not be read: No such file or directory";
    }

    // A refusal is told once, through the notifier as "title | message". Neither signal may be
    // sent, so the typed question stays the whole batch and no empty summary opens. busy() has to
    // be false again, or the teacher could not try another file.
    void importRefusals()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        SubmissionBatchModel batch;
        batch.replace({mcq("Typed")});
        FakeFilePicker files;
        files.file = fileName.isEmpty() ? this->files.filePath(QStringLiteral("gone.csv")) : fileWith(fileName, bytes);
        QuestionImportController importer(&batch, &files, nullptr);
        importer.setNotifier(&testNotifier());
        QSignalSpy updated(&importer, &QuestionImportController::questionsUpdated);
        QSignalSpy summary(&importer, &QuestionImportController::summaryReady);

        QVERIFY(!QCoro::waitFor(importer.runImport()));
        QCOMPARE(updated.size(), 0);
        QCOMPARE(summary.size(), 0);
        QCOMPARE(shownNotifications(), QStringList{"Import Failed | " + message});
        QVERIFY(!importer.busy());
    }

    // The batch's limit: what fits is added, the rest counted in the summary.
    void importStopsAtTheLimit_data()
    {
        // Three questions are typed beforehand, so the room is the limit less 3: 1 for a limit of
        // 4 and 3 for 6. The file's questions stand in rows 2 to 5. With room for one, Q1 goes in
        // and the other three are left out from row 3 on; with room for three, just row 5 is.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("addedText");
        QTest::addColumn<QString>("leftOutText");
        QTest::newRow("room for all") << 100 << 4 << "4 questions added to the list. Review them before submitting."
                                      << "";
        QTest::newRow("room for one")
            << 4 << 1 << "1 question added to the list. Review them before submitting."
            << "3 questions were left out (from row 3 on): one submission takes at most 4 questions.";
        QTest::newRow("room for three")
            << 6 << 3 << "3 questions added to the list. Review them before submitting."
            << "1 question was left out (row 5): one submission takes at most 6 questions.";
        QTest::newRow("full") << 3 << 0 << "No questions were added."
                              << "4 questions were left out (from row 2 on): one submission takes at most 3 questions.";
    }

    void importStopsAtTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, added);
        QFETCH(QString, addedText);
        QFETCH(QString, leftOutText);
        SubmissionBatchModel batch;
        batch.setMaxSize(limit);
        batch.replace({mcq("Typed 1"), mcq("Typed 2"), mcq("Typed 3")});
        FakeFilePicker files;
        files.file = fileWith(QStringLiteral("many.csv"),
                              "question,option 1,option 2,option 3,option 4,type\n"
                              "Q1,A,B,C,D,MCQ\nQ2,A,B,C,D,MCQ\nQ3,A,B,C,D,MCQ\nQ4,A,B,C,D,MCQ\n");
        QuestionImportController importer(&batch, &files, nullptr);
        importer.setNotifier(&testNotifier());
        QSignalSpy updated(&importer, &QuestionImportController::questionsUpdated);
        QSignalSpy summary(&importer, &QuestionImportController::summaryReady);
        // The result tells whether anything was added. A full batch gives false without being a
        // failure: the summary still comes, because it has to say how many were left out, while
        // questionsUpdated is held back.
        QCOMPARE(QCoro::waitFor(importer.runImport()), added > 0);
        QCOMPARE(summary.size(), 1);
        QCOMPARE(updated.size(), added > 0 ? 1 : 0);
        // When nothing was added the spy is empty, and first() on an empty list is not allowed.
        if (added > 0) {
            QCOMPARE(updated.first().first().value<QList<SubmissionQuestion>>().size(), 3 + added);
        }
        QCOMPARE(importer.addedText(), addedText);
        QCOMPARE(importer.leftOutText(), leftOutText);
        QCOMPARE(importer.rejectedRows()->count(), 0);
    }

    // Cancelling also returns false, but unlike a refused file it says nothing to the teacher.
    void cancelledImportChangesNothing()
    {
        SubmissionBatchModel batch;
        FakeFilePicker files; // no file: cancelled
        QuestionImportController importer(&batch, &files, nullptr);
        importer.setNotifier(&testNotifier());
        QSignalSpy updated(&importer, &QuestionImportController::questionsUpdated);
        QVERIFY(!QCoro::waitFor(importer.runImport()));
        QCOMPARE(updated.size(), 0);
        QVERIFY(shownNotifications().isEmpty());
        QVERIFY(!importer.busy());
    }

    // Imported questions are kept on disk like typed ones until the batch is sent.
    void importedQuestionsReachTheDraft()
    {
        // Declared before the controllers that hold api.get(), and so destroyed after them.
        std::unique_ptr<demo::DemoServer> server;
        std::unique_ptr<ApiClient> api;
        startClientAgainstDemoServer(server, api);
        Teacher teacher;
        // The draft is looked up under this same id at the end of the test.
        teacher.id = 17;
        StorageAuth::setTeacherObject(teacher);
        TopicsController catalogue(api.get());
        QuestionsController uploader(api.get());
        uploader.setNotifier(&testNotifier());
        QTemporaryDir drafts;
        FixedClock clock(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
        SubmitQuestionsController screen(&catalogue, &uploader, clock, QuestionDraftStore(drafts.path()));
        screen.setNotifier(&testNotifier());
        FakeFilePicker files;
        files.file = fileWith(QStringLiteral("draft.csv"), "Question?,A,B,C,D,MCQ\n");
        QuestionImportController importer(screen.batch(), &files, nullptr);
        importer.setNotifier(&testNotifier());
        // The importer just announces the new list; this connection brings it to the screen, which
        // keeps the draft. It has to be made before runImport, or the signal would go unheard.
        connect(&importer, &QuestionImportController::questionsUpdated, &screen,
                &SubmitQuestionsController::onQuestionsUpdated);

        QVERIFY(QCoro::waitFor(importer.runImport()));
        QCOMPARE(screen.questions(), QList<SubmissionQuestion>{mcq("Question?")});
        // A second store opened on the same folder reads what is on disk, so the check does not
        // rest on the screen's memory.
        const QuestionDraftStore::ReadResult stored = QuestionDraftStore(drafts.path()).read(17);
        QVERIFY(stored.draft);
        QCOMPARE(stored.draft->questions, QList<SubmissionQuestion>{mcq("Question?")});
    }

    // ---- The template ----

    void templateRoundTrips()
    {
        QTemporaryDir dir;
        FakeFolderPicker folders;
        // The folder does not exist yet, so saving has to create it.
        folders.folder = dir.filePath(QStringLiteral("new folder"));
        QuestionImportController importer(nullptr, nullptr, &folders);
        importer.setNotifier(&testNotifier());
        QVERIFY(QCoro::waitFor(importer.runSaveTemplate()));
        QCOMPARE(folders.titles, QStringList{QuestionImportController::kFolderPickerTitle});
        const QString path = dir.filePath(QStringLiteral("new folder/questions-template.xlsx"));
        QCOMPARE(shownNotifications(), QStringList{"Template Saved | Template saved: questions-template.xlsx"});
        // After a save the picker is to start in the folder that was just used.
        QCOMPARE(folders.startFolder(), QDir(*folders.folder).absolutePath());

        // The template is read back by the same reader that imports use, so this also proves that
        // what the program writes it can read.
        const QuestionSheet sheet = readQuestionSheetFile(path);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        QCOMPARE(sheet.rows.first(), kHeader);
        QCOMPARE(sheet.rows.at(1), questionTemplateExample());
        // Imported as it is, the example adds nothing.
        const SheetQuestions found = QuestionImportController::questionsFromRows(sheet.rows);
        QVERIFY(found.questions.isEmpty());
        // A teacher who leaves the example in the template gets it listed as row 2 with its own
        // reason, rather than sent in as a question.
        QCOMPARE(found.rejected, (QList<RejectedRow>{{2, QuestionImportController::kExampleRow}}));
    }

    void templateNotWritten()
    {
        // A folder under a regular file cannot be made.
        const QString blocker = fileWith(QStringLiteral("blocker"), "x");
        FakeFolderPicker folders;
        folders.folder = blocker + QStringLiteral("/inside");
        QuestionImportController importer(nullptr, nullptr, &folders);
        importer.setNotifier(&testNotifier());
        QVERIFY(!QCoro::waitFor(importer.runSaveTemplate()));
        // The message names the folder that was chosen and also the file that stands in its way,
        // which is one level up.
        QCOMPARE(shownNotifications(),
                 QStringList{QStringLiteral("Save Failed | Cannot save in %1: %2 is a file, not a folder.")
                                 .arg(*folders.folder, blocker)});
        QVERIFY(!importer.busy());
    }
};

// Starts a core application without a graphical interface: there is an event loop for waitFor, and
// no display is needed.
QTEST_GUILESS_MAIN(TestQuestionImport)
#include "test_question_import.moc"
