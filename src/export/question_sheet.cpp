/*
 * Turns a question table, given as an XLSX workbook or as CSV text, into rows of a fixed number of
 * columns, and also produces the bytes of a template workbook to fill in. File reading leads to a
 * choice by content: zip bytes take the workbook path, other bytes the CSV path unless the name
 * ends in .xlsx. The workbook path opens the archive, follows workbook.xml and its relationships
 * to the first sheet and the shared strings, and resolves the cells against those strings. XML
 * parts go through a reader that scans their shape before parsing. Failures come back as a result
 * with no rows and an error text, so callers get a whole table or none.
 */
#include "export/question_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <map>
#include <memory>
#include <limits>
#include <optional>
#include <vector>

// The threshold is info, so the debug line that says why an archive did not open stays silent
// until logging rules enable this category.
Q_LOGGING_CATEGORY(lcQuestionSheet, "orvanta.import", QtInfoMsg)

namespace {

// The argument is the reason, built by whichever step failed and passed up through the `why`
// pointers.
const QString kWorkbookUnreadable = QStringLiteral("The workbook could not be read: %1");
constexpr char kZipMagic[] = "PK\x03\x04";
// Attributes are looked up by this namespace URI rather than by the usual "r" prefix, because a
// file may bind the namespace to another prefix.
const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

QString workbookError(const QString &why)
{
    return kWorkbookUnreadable.arg(why);
}

// ---- The archive ----

struct ZipCloser
{
    // Discarding closes the archive without writing anything back, which suits one opened
    // read-only over memory.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

// A read-only view of a zip held in memory. The bytes given to the constructor are not copied, so
// they must outlive the object. Check isOpen() before calling contains() or read(), since both use
// the handle without testing it.
class Archive
{
public:
    explicit Archive(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer: it still belongs to the caller's QByteArray.
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            zip_t *opened = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (opened) {
                // From here the archive owns the source and releases it when it is discarded, so
                // the source must not be freed separately.
                archive_.reset(opened);
            } else {
                // A failed open leaves the source with the caller, so it has to be freed here or
                // it would leak.
                zip_source_free(source);
            }
        }
        if (!archive_) {
            // The text must be copied out before zip_error_fini below, which releases what the
            // error holds.
            openError_ = QString::fromUtf8(zip_error_strerror(&error));
        }
        zip_error_fini(&error);
    }

    bool isOpen() const { return bool(archive_); }
    QString openError() const { return openError_; }

    bool contains(const QString &name) const
    {
        // Flags of 0 ask for an exact match of the full path, case included; a negative index
        // means there is no such entry.
        return zip_name_locate(archive_.get(), name.toUtf8().constData(), 0) >= 0;
    }

    // The whole part, uncompressed, or none with the reason. Reads at most kMaxSheetPartBytes,
    // whatever the archive claims the size to be: a bomb stops there.
    std::optional<QByteArray> read(const QString &name, QString *why) const
    {
        const zip_int64_t index = zip_name_locate(archive_.get(), name.toUtf8().constData(), 0);
        if (index < 0) {
            *why = QStringLiteral("%1 is missing").arg(name);
            return std::nullopt;
        }
        zip_file_t *file = zip_fopen_index(archive_.get(), zip_uint64_t(index), 0);
        if (!file) {
            *why = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(archive_.get())));
            return std::nullopt;
        }
        // The buffer grows with the bytes actually unpacked and is not reserved from the size in
        // the archive's directory, which may be wrong.
        QByteArray data;
        char chunk[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
            if (got < 0) {
                *why = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_file_strerror(file)));
                zip_fclose(file);
                return std::nullopt;
            }
            if (got == 0) {
                break;
            }
            // Checked before appending, so the result never passes the bound. A part of exactly
            // kMaxSheetPartBytes is accepted; one byte more ends the read with an error.
            if (data.size() + got > kMaxSheetPartBytes) {
                *why = QStringLiteral("%1 is larger than 32 MiB").arg(name);
                zip_fclose(file);
                return std::nullopt;
            }
            data.append(chunk, qsizetype(got));
        }
        zip_fclose(file);
        return data;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> archive_;
    QString openError_;
};

// ---- XML parts ----

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Why a part's shape is beyond what a workbook needs, before any parser sees it: elements nested
// too deep, an element with too many attributes, too many namespace declarations in force (a
// parser's work grows with the square of each), more elements or attributes than a parser reads in
// about a second, or text that is not UTF-8. One pass over the
// bytes, stopping at the first excess. Where the markup is malformed the scan stops and the
// parser says what is wrong, since it stops there too.
std::optional<QString> shapeProblem(QByteArrayView data)
{
    // One message serves three cases: a NUL byte, a declared encoding other than UTF-8, and an
    // encoding value that has no closing quote.
    const QString notUtf8 = QStringLiteral("a part that is not UTF-8 text");
    if (data.contains('\0')) {
        return notUtf8; // UTF-16 or UTF-32, or not text at all
    }
    if (data.startsWith("\xEF\xBB\xBF")) {
        data = data.sliced(3);
    }
    if (data.startsWith("<?xml")) {
        const qsizetype end = data.indexOf("?>");
        const QByteArrayView declaration = data.first(end < 0 ? data.size() : end);
        const qsizetype at = declaration.indexOf("encoding");
        if (at >= 0) {
            // Steps over the 8 letters of "encoding", then over blanks and the equals sign to the
            // opening quote. With encoding="ISO-8859-1" the text between the quotes is ISO-8859-1,
            // which is refused; "utf-8" passes because case is ignored.
            qsizetype i = at + 8;
            while (i < declaration.size() && (isXmlSpace(declaration[i]) || declaration[i] == '=')) {
                ++i;
            }
            const char quote = i < declaration.size() ? declaration[i] : 0;
            const qsizetype close = quote ? declaration.indexOf(quote, i + 1) : -1;
            if (close < 0 || declaration.sliced(i + 1, close - i - 1).compare("UTF-8", Qt::CaseInsensitive) != 0) {
                return notUtf8;
            }
        }
    }

    // A stack with one entry for each open element. If an outer element declares 2 namespaces and
    // an inner one 1, inForce is 3 inside the inner element and falls back to 2 at its end tag.
    // The stack's size is also the current nesting depth.
    std::vector<int> declaredAt; // declarations made by each open element
    int inForce = 0;
    int elements = 0;
    int allAttributes = 0;
    const qsizetype size = data.size();
    qsizetype i = 0;
    // Moves i just past the next occurrence of `end`, or to the end of the data when there is
    // none. False means an unterminated construct, on which the scan stops and leaves the verdict
    // to the parser.
    auto skipPast = [&](QByteArrayView end) {
        const qsizetype found = data.indexOf(end, i);
        i = found < 0 ? size : found + end.size();
        return found >= 0;
    };
    for (;;) {
        i = data.indexOf('<', i);
        if (i < 0) {
            return std::nullopt;
        }
        const QByteArrayView tag = data.sliced(i);
        if (tag.startsWith("<!--")) {
            // The opening marker is stepped over before the search; otherwise the dashes in
            // "<!-->" would count as both the start and the end of a comment. Skipping the comment
            // whole also keeps any "<" inside it from being counted as an element.
            i += 4;
            if (!skipPast("-->")) {
                return std::nullopt;
            }
        } else if (tag.startsWith("<![CDATA[")) {
            i += 9;
            if (!skipPast("]]>")) {
                return std::nullopt;
            }
        } else if (tag.startsWith("<?")) {
            i += 2;
            if (!skipPast("?>")) {
                return std::nullopt;
            }
        } else if (tag.startsWith("<!")) {
            if (tag.startsWith("<!DOCTYPE")) {
                return QStringLiteral("a document type declaration");
            }
            return std::nullopt;
        } else if (tag.startsWith("</")) {
            // An end tag with nothing open is ignored here, as the parser reports it. Names are
            // not compared, because only the depth and the declaration counts matter to this scan.
            if (!declaredAt.empty()) {
                inForce -= declaredAt.back();
                declaredAt.pop_back();
            }
            if (!skipPast(">")) {
                return std::nullopt;
            }
        } else {
            // Self-closing elements count too. Exactly kMaxSheetElements pass and the next one is
            // refused.
            if (++elements > kMaxSheetElements) {
                return QStringLiteral("more than %1 elements").arg(kMaxSheetElements);
            }
            ++i;
            while (i < size && !isXmlSpace(data[i]) && data[i] != '>' && data[i] != '/') {
                ++i;
            }
            int attributes = 0;
            int declarations = 0;
            bool closed = false;
            bool empty = false;
            while (i < size && !closed) {
                const char c = data[i];
                if (isXmlSpace(c)) {
                    ++i;
                    continue;
                }
                // A "/" ends the tag only when ">" follows directly; the two characters are then
                // consumed together and the element is marked empty.
                if (c == '>' || (c == '/' && i + 1 < size && data[i + 1] == '>')) {
                    empty = c == '/';
                    i += empty ? 2 : 1;
                    closed = true;
                    break;
                }
                const qsizetype nameStart = i;
                while (i < size && !isXmlSpace(data[i]) && data[i] != '=' && data[i] != '>' && data[i] != '/') {
                    ++i;
                }
                const QByteArrayView name = data.sliced(nameStart, i - nameStart);
                if (name.isEmpty()) {
                    return std::nullopt;
                }
                if (++attributes > kMaxSheetAttributes) {
                    return QStringLiteral("an element with more than %1 attributes").arg(kMaxSheetAttributes);
                }
                if (++allAttributes > kMaxSheetPartAttributes) {
                    return QStringLiteral("more than %1 attributes").arg(kMaxSheetPartAttributes);
                }
                // Default and prefixed declarations both count. They also count as attributes
                // above, so an element can reach either limit first.
                if (name == "xmlns" || name.startsWith("xmlns:")) {
                    ++declarations;
                    // Tested while the tag is still being read, so the declarations of a
                    // self-closing element are held to the limit even though they never enter
                    // inForce.
                    if (inForce + declarations > kMaxSheetNamespaces) {
                        return QStringLiteral("more than %1 namespace declarations in force at once")
                            .arg(kMaxSheetNamespaces);
                    }
                }
                while (i < size && isXmlSpace(data[i])) {
                    ++i;
                }
                if (i >= size || data[i] != '=') {
                    return std::nullopt;
                }
                ++i;
                while (i < size && isXmlSpace(data[i])) {
                    ++i;
                }
                if (i >= size || (data[i] != '"' && data[i] != '\'')) {
                    return std::nullopt;
                }
                const char quote = data[i];
                ++i;
                // Jumps to the matching quote, so a ">" or "<" inside a value is not mistaken for
                // markup. The other kind of quote may appear within the value.
                if (!skipPast(QByteArrayView(&quote, 1))) {
                    return std::nullopt;
                }
            }
            if (!closed) {
                return std::nullopt;
            }
            // Only elements with content get a stack entry, because an end tag will pop it.
            // Pushing a self-closing one would leave the depth and inForce too high for the rest
            // of the part.
            if (!empty) {
                if (qsizetype(declaredAt.size()) >= kMaxSheetNesting) {
                    return QStringLiteral("elements nested more than %1 deep").arg(kMaxSheetNesting);
                }
                declaredAt.push_back(declarations);
                inForce += declarations;
            }
        }
    }
}

// A part's reader that refuses a document type declaration (no entity of the file's own is ever
// expanded) and a part of a shape no workbook has.
class PartReader : public QXmlStreamReader
{
public:
    explicit PartReader(const QByteArray &data) : QXmlStreamReader(data)
    {
        // An error raised here makes the first next() return false, so a caller's loop ends at
        // once. Callers must therefore test hasError() after their loop: a refused part otherwise
        // looks like one with no elements.
        if (const std::optional<QString> problem = shapeProblem(data)) {
            raiseError(*problem);
        }
    }

    // The next token; false at the end or on an error (error() tells which).
    bool next()
    {
        if (atEnd() || hasError()) {
            return false;
        }
        if (readNext() == DTD) {
            raiseError(QStringLiteral("a document type declaration"));
        }
        // The end-of-document token also gives false, so loops see only tokens within the
        // document.
        return !hasError() && !atEnd();
    }

    // The text of the current element and of any inside it, in order; leaves the reader at its end
    // tag. A loop, not recursion: depth costs no stack.
    QString elementText()
    {
        // Call this on a start tag; that tag is the 1 in depth. For <t>a<b>c</b></t> the depth
        // goes 1, 2, 1, 0 and the result is "ac". If an error cuts the loop short the text so far
        // is returned, and the caller finds out from hasError().
        QString text;
        int depth = 1;
        while (next()) {
            if (isCharacters()) {
                // Qualified because the local variable of the same name hides the reader's method.
                text += QXmlStreamReader::text();
            } else if (isStartElement()) {
                ++depth;
            } else if (isEndElement() && --depth == 0) {
                break;
            }
        }
        return text;
    }
};

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The code of an _xHHHH_ escape at `at`, or -1.
int escapeAt(const QString &text, qsizetype at)
{
    // An escape takes 7 characters, from the first underscore at `at` to the last at `at + 6`. The
    // length test comes first, so the accesses after it stay in range even when `at` lies past the
    // end.
    if (at + 6 >= text.size() || text.at(at) != u'_' || text.at(at + 1) != u'x' || text.at(at + 6) != u'_') {
        return -1;
    }
    for (qsizetype k = at + 2; k < at + 6; ++k) {
        if (!isHex(text.at(k))) {
            return -1;
        }
    }
    return QStringView(text).mid(at + 2, 4).toInt(nullptr, 16);
}

// Excel writes characters XML cannot hold as _xHHHH_ (and a literal "_x" as _x005F_x). Only what
// makes valid text is decoded: a NUL or a surrogate without its other half is dropped, a pair
// written as two escapes is one character.
QString unescapeXString(const QString &text)
{
    // Most text has no escape and is returned as it is, without the character-by-character copy.
    if (!text.contains(QLatin1String("_x"))) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = escapeAt(text, i);
        if (code < 0) {
            out.append(text.at(i));
            continue;
        }
        // Moves to the escape's closing underscore; the loop's own increment then steps past it.
        // For "a_x0041_b" the escape starts at index 1, i becomes 7, and reading goes on at "b",
        // giving "aAb". An escaped "_x005F_" gives one underscore, and what follows it is not read
        // as part of a new escape.
        i += 6;
        const QChar decoded{char16_t(code)};
        if (decoded.isHighSurrogate()) {
            // The low half must follow immediately. "_xD83D__xDE00_" gives one character outside
            // the basic plane, stored as two QChars; if anything else follows, the high half is
            // dropped and the following text is kept.
            const int low = escapeAt(text, i + 1);
            if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                out.append(decoded);
                out.append(QChar{char16_t(low)});
                // Skips the second escape as well, all 7 characters of it, so its low half is not
                // looked at again.
                i += 7;
            }
        } else if (code != 0 && !decoded.isLowSurrogate()) {
            out.append(decoded);
        }
    }
    return out;
}

// The text of a string item (<si> or <is>): its own <t>, or its rich-text runs' <t> joined. Phonetic
// runs (<rPh>) are readings, not text. Leaves the reader after the item's end tag.
QString readStringItem(PartReader &xml)
{
    // The name is remembered because the same code reads both <si> and <is>, and the loop has to
    // stop at the matching end tag.
    const QString end = xml.name().toString();
    QString text;
    // A <t> inside a phonetic run is not collected; its characters pass through the loop unused
    // until </rPh> brings the count back to 0.
    int phonetic = 0;
    while (xml.next()) {
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.elementText();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == end) {
                break;
            }
        }
    }
    // Decoding waits until the runs are joined, so an escape is found even where it is split
    // between two of them.
    return unescapeXString(text);
}

// Cells refer to these strings by position, so each <si> must add exactly one entry. An empty item
// adds an empty string, which keeps the indexes after it right.
std::optional<QStringList> readSharedStrings(const QByteArray &data, QString *why)
{
    PartReader xml(data);
    QStringList strings;
    while (xml.next()) {
        if (xml.isStartElement() && xml.name() == u"si") {
            if (strings.size() >= kMaxSharedStrings) {
                *why = QStringLiteral("more than %1 shared strings").arg(kMaxSharedStrings);
                return std::nullopt;
            }
            strings << readStringItem(xml);
        }
    }
    if (xml.hasError()) {
        *why = QStringLiteral("sharedStrings.xml: %1").arg(xml.errorString());
        return std::nullopt;
    }
    return strings;
}

// A part named by a relationship's target, as a name inside the archive: relative to xl/, or from
// the archive's root when it starts with "/".
QString partName(const QString &target)
{
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml"
    // loses its slash, and "../data/s.xml" becomes "data/s.xml". Entries are matched by exact
    // name, so the ".." has to be resolved here.
    const QString path = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    return QDir::cleanPath(path);
}

// Archive names of the two parts to read. findParts never returns an empty sheet name; an empty
// sharedStrings means that the workbook has none.
struct WorkbookParts
{
    QString sheet;
    QString sharedStrings;
};

// Works in two steps: workbook.xml gives the relationship id of the first sheet, and the
// relationships part maps that id to a file. The file name cannot be assumed, since the first
// sheet need not be sheet1.xml.
std::optional<WorkbookParts> findParts(const Archive &archive, QString *why)
{
    const std::optional<QByteArray> workbook = archive.read(QStringLiteral("xl/workbook.xml"), why);
    if (!workbook) {
        return std::nullopt;
    }
    QString sheetId;
    {
        PartReader xml(*workbook);
        while (xml.next()) {
            if (xml.isStartElement() && xml.name() == u"sheet") {
                // The first <sheet> in document order is used and the loop stops there; any
                // further sheets are ignored.
                sheetId = xml.attributes().value(kRelationshipsNs, QStringLiteral("id")).toString();
                break;
            }
        }
        if (xml.hasError()) {
            *why = QStringLiteral("workbook.xml: %1").arg(xml.errorString());
            return std::nullopt;
        }
    }
    if (sheetId.isEmpty()) {
        *why = QStringLiteral("the workbook has no sheet");
        return std::nullopt;
    }

    const std::optional<QByteArray> rels = archive.read(QStringLiteral("xl/_rels/workbook.xml.rels"), why);
    if (!rels) {
        return std::nullopt;
    }
    WorkbookParts parts;
    PartReader xml(*rels);
    while (xml.next()) {
        if (!xml.isStartElement() || xml.name() != u"Relationship") {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        // The sheet's existence is not tested here: a missing one is reported by name when the
        // part is read. A missing string table, by contrast, is passed over.
        if (attributes.value(QStringLiteral("Id")) == sheetId) {
            parts.sheet = partName(target);
        } else if (attributes.value(QStringLiteral("Type")).endsWith(u"/sharedStrings") &&
                   archive.contains(partName(target))) {
            // Named but missing: a sheet of numbers and inline strings still reads.
            parts.sharedStrings = partName(target);
        }
    }
    if (xml.hasError()) {
        *why = QStringLiteral("workbook.xml.rels: %1").arg(xml.errorString());
        return std::nullopt;
    }
    if (parts.sheet.isEmpty()) {
        *why = QStringLiteral("the first sheet's part is not named");
        return std::nullopt;
    }
    // Falls back to the usual name when no relationship gave a usable string table.
    if (parts.sharedStrings.isEmpty() && archive.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        parts.sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    }
    return parts;
}

// A row number as written ("12"), in 64 bits; -1 when it is none. Past what 64 bits hold it stops
// growing: such a row is past the last anyway.
qint64 rowNumber(QStringView text)
{
    if (text.isEmpty()) {
        return -1;
    }
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return -1;
        }
        // The cap at a sixteenth of the 64-bit maximum leaves room for the next step: ten times
        // the cap plus 9 still fits. However many digits follow, the value stays far beyond the
        // last row and is refused there instead of wrapping round.
        number = qMin<qint64>(number * 10 + (c.unicode() - '0'), std::numeric_limits<qint64>::max() / 16);
    }
    return number;
}

// "C12" -> column 2 (from 0) and row 12; false when it is not a cell reference.
bool parseReference(QStringView reference, int *column, qint64 *row)
{
    qsizetype i = 0;
    int col = 0;
    while (i < reference.size() && reference.at(i).isLetter() && reference.at(i).unicode() < 128) {
        if (i == 3) {
            return false; // past XFD
        }
        // Letters are digits of base 26 that run from 1 to 26, with no zero. "AB7" gives A = 1,
        // then 1 * 26 + 2 = 28, which is column 27 when counted from 0. At most three letters get
        // this far, so the int cannot overflow.
        col = col * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0) {
        return false;
    }
    const qint64 r = rowNumber(reference.mid(i));
    // Rejects -1 for "no number" as well as row 0. The outputs are written only after this, so a
    // failed call leaves the caller's values untouched.
    if (r < 1) {
        return false;
    }
    *column = col - 1;
    *row = r;
    return true;
}

QString pastLastRow(qint64 row)
{
    return workbookError(QStringLiteral("row %1 is past the last row of a sheet (%2)").arg(row).arg(kLastSheetRow));
}

// A cell as stored, before its type is applied. <v> and <is> are kept apart because the type
// attribute decides which of them holds the text.
struct Cell
{
    QString type;
    QString value;  // <v>
    QString inlineText;
};

// One <c>, read to its end tag.
Cell readCell(PartReader &xml)
{
    Cell cell;
    cell.type = xml.attributes().value(QStringLiteral("t")).toString();
    while (xml.next()) {
        if (xml.isStartElement()) {
            if (xml.name() == u"v") {
                cell.value = xml.elementText();
            } else if (xml.name() == u"is") {
                cell.inlineText = readStringItem(xml);
            }
        } else if (xml.isEndElement() && xml.name() == u"c") {
            break;
        }
    }
    return cell;
}

// Turns the stored form into display text according to the type. None means a shared string index
// that is not a number or is out of range; that fails the whole sheet, since the cell's text
// cannot be known.
std::optional<QString> cellText(const Cell &cell, const QStringList &shared, QString *why)
{
    if (cell.type == u"s") {
        bool number = false;
        const qlonglong index = cell.value.trimmed().toLongLong(&number);
        if (!number || index < 0 || index >= shared.size()) {
            *why = QStringLiteral("a cell names shared string %1, which does not exist").arg(cell.value.left(20));
            return std::nullopt;
        }
        return shared.at(index);
    }
    if (cell.type == u"inlineStr") {
        return cell.inlineText;
    }
    if (cell.type == u"b") {
        return cell.value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    if (cell.type == u"str") {
        // Only this branch decodes escapes, because readStringItem has already done so for shared
        // and inline strings. Decoding those twice would turn a literal "_x0041_" into "A".
        return unescapeXString(cell.value);
    }
    // Numbers, dates and errors: the stored text.
    return cell.value;
}

QuestionSheet readSheet(const QByteArray &data, const QStringList &shared)
{
    PartReader xml(data);
    // Keyed by sheet row, from 1, and holding only rows with text, so gaps cost nothing until the
    // table is built.
    std::map<int, QStringList> rows;
    qint64 row = 0; // 64 bits: a row after the last must not wrap round
    int column = -1;
    QString why;
    while (xml.next()) {
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == u"row") {
            const qint64 given = rowNumber(xml.attributes().value(QStringLiteral("r")));
            // The row number is optional in the file: a missing, malformed or zero one means the
            // row after the previous one.
            row = given >= 1 ? given : row + 1;
            if (row > kLastSheetRow) {
                return {{}, pastLastRow(row)};
            }
            // A new row starts before its first column, so a first cell without a reference lands
            // in column 0.
            column = -1;
        } else if (xml.name() == u"c") {
            const QString reference = xml.attributes().value(QStringLiteral("r")).toString();
            // Without a reference a cell follows the one before it: after "C5" the next is column
            // 3 of the current row. With a reference, parseReference replaces both defaults.
            int cellColumn = column + 1;
            qint64 cellRow = row;
            if (!reference.isEmpty() && !parseReference(reference, &cellColumn, &cellRow)) {
                return {{}, workbookError(QStringLiteral("a cell reference \"%1\" is not one").arg(reference.left(20)))};
            }
            // The row is still 0 when a cell without a reference comes before any <row>; it is
            // then placed in row 1.
            cellRow = qMax<qint64>(cellRow, 1);
            if (cellRow > kLastSheetRow) {
                return {{}, pastLastRow(cellRow)};
            }
            column = cellColumn;
            // The cell is read to its end tag even when its column is not wanted, so its inner
            // elements are never seen by this loop.
            const Cell cell = readCell(xml);
            // Cells right of the table are dropped before their text is resolved, so a bad string
            // index out there does not fail the import. The test also keeps the index into the row
            // below within bounds.
            if (cellColumn >= kSheetColumns) {
                continue;
            }
            const std::optional<QString> text = cellText(cell, shared, &why);
            if (!text) {
                return {{}, workbookError(why)};
            }
            // Formatted empty cells may lie far below the table: only text counts.
            if (text->isEmpty()) {
                continue;
            }
            // Comes after the test for empty text: a blank formatted cell between this limit and
            // kLastSheetRow is ignored, while one with text is an error.
            if (cellRow > kMaxSheetRows) {
                return {{}, kSheetTooManyRows};
            }
            QStringList &cells = rows[int(cellRow)];
            // An empty list means the map has just created the row. It gets its full width once,
            // so later cells can be set in any order; a repeated reference overwrites the earlier
            // text.
            if (cells.isEmpty()) {
                cells.resize(kSheetColumns);
            }
            cells[cellColumn] = *text;
        }
    }
    if (xml.hasError()) {
        return {{}, workbookError(QStringLiteral("the sheet: %1").arg(xml.errorString()))};
    }
    QuestionSheet sheet;
    if (rows.empty()) {
        return sheet;
    }
    const int last = rows.rbegin()->first;
    sheet.rows.reserve(last);
    // Rows without text become rows of empty strings, so the entry at index n - 1 is always sheet
    // row n. Text in rows 1 and 3 only gives three entries, the second one blank.
    for (int n = 1; n <= last; ++n) {
        const auto found = rows.find(n);
        sheet.rows << (found == rows.end() ? QStringList(kSheetColumns) : found->second);
    }
    return sheet;
}

// ---- CSV ----

bool hasZipMagic(const QByteArray &bytes)
{
    // The length of 4 leaves out the literal's closing NUL.
    return bytes.startsWith(QByteArrayView(kZipMagic, 4));
}

} // namespace

// The order of these titles is the column order of the table. The template writer pairs them by
// index with the example row, so the two lists must stay the same length.
QStringList questionSheetHeader()
{
    return {QStringLiteral("Question"), QStringLiteral("Option 1"), QStringLiteral("Option 2"),
            QStringLiteral("Option 3"), QStringLiteral("Option 4"), QStringLiteral("Type")};
}

QuestionSheet readQuestionWorkbook(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        return {{}, kSheetEmpty};
    }
    if (bytes.size() > kMaxSheetFileBytes) {
        return {{}, kSheetTooLarge};
    }
    const Archive archive(bytes);
    if (!archive.isOpen()) {
        qCDebug(lcQuestionSheet).noquote() << "Not a zip archive:" << archive.openError();
        return {{}, kSheetNotSpreadsheet};
    }
    // Tells a zip of some other kind from a damaged workbook: the first is "not a spreadsheet",
    // the second gets the detailed reason from the steps below.
    if (!archive.contains(QStringLiteral("xl/workbook.xml"))) {
        return {{}, kSheetNotSpreadsheet};
    }
    QString why;
    const std::optional<WorkbookParts> parts = findParts(archive, &why);
    if (!parts) {
        return {{}, workbookError(why)};
    }
    // Stays empty when there is no string table. A sheet of numbers and inline strings then still
    // reads, and a cell that names a shared string fails in cellText.
    QStringList shared;
    if (!parts->sharedStrings.isEmpty()) {
        const std::optional<QByteArray> data = archive.read(parts->sharedStrings, &why);
        if (!data) {
            return {{}, workbookError(why)};
        }
        std::optional<QStringList> strings = readSharedStrings(*data, &why);
        if (!strings) {
            return {{}, workbookError(why)};
        }
        shared = std::move(*strings);
    }
    const std::optional<QByteArray> sheet = archive.read(parts->sheet, &why);
    if (!sheet) {
        return {{}, workbookError(why)};
    }
    return readSheet(*sheet, shared);
}

namespace {

// The separator that splits the first line that is not empty (quotes respected) into the most
// fields: what a spreadsheet saved, whatever its locale. Commas win a tie.
QChar sniffSeparator(const QString &text)
{
    const QChar candidates[] = {u',', u';', u'\t'};
    QChar best = u',';
    int bestFields = 0;
    for (const QChar separator : candidates) {
        int fields = 1;
        bool quoted = false;
        bool started = false;
        // Blank lines at the start are passed over and a line break inside quotes does not end the
        // line. For "a;b;c,d" the comma gives 2 fields and the semicolon 3, so the semicolon is
        // chosen.
        for (const QChar c : text) {
            if (!quoted && (c == u'\n' || c == u'\r')) {
                if (started) {
                    break;
                }
                continue;
            }
            started = true;
            if (c == u'"') {
                quoted = !quoted; // a doubled quote toggles twice
            } else if (!quoted && c == separator) {
                ++fields;
            }
        }
        // Strictly more, so the earlier candidate keeps a tie. The comma, tried first, always gets
        // at least 1 field and is therefore the result when nothing separates the line.
        if (fields > bestFields) {
            best = separator;
            bestFields = fields;
        }
    }
    return best;
}

} // namespace

QuestionSheet readQuestionCsv(const QByteArray &bytes)
{
    QByteArrayView data(bytes);
    // The UTF-8 byte order mark is removed before the emptiness test, so a file with nothing else
    // in it counts as empty, and the mark does not end up in the first cell.
    if (data.startsWith("\xEF\xBB\xBF")) {
        data = data.sliced(3);
    }
    if (data.isEmpty()) {
        return {{}, kSheetEmpty};
    }
    if (bytes.size() > kMaxSheetFileBytes) {
        return {{}, kSheetTooLarge};
    }
    // "Unicode text" as some spreadsheets save it.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        return {{}, kSheetNotUtf8};
    }
    // A NUL never occurs in text a spreadsheet saves: this is some other kind of file.
    if (data.indexOf('\0') >= 0) {
        return {{}, kSheetNotSpreadsheet};
    }
    // With Stateless, a multi-byte character cut off at the end of the data counts as an error
    // instead of being held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString is what runs the decoding, so hasError() has a meaning only after
    // this line.
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        return {{}, kSheetNotUtf8};
    }

    const QChar separator = sniffSeparator(text);
    QuestionSheet sheet;
    QStringList record;
    QString field;
    bool quoted = false;     // inside a quoted field
    // Set by any character or opening quote. It tells an empty quoted field from no field at all
    // and makes a later quote in the same field literal.
    bool fieldStarted = false;
    bool twoColumns = false; // some row had a second field
    auto endField = [&] {
        // Fields beyond the last column are dropped, but the field is still cleared below so that
        // its text does not run into the next one.
        if (record.size() < kSheetColumns) {
            record << field;
        }
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&]() -> bool {
        // The last field of a line has no separator after it, so it is closed here. The column
        // test has to come before the resize, which pads every record to full width and would hide
        // a file of one column.
        endField();
        twoColumns = twoColumns || record.size() > 1;
        record.resize(kSheetColumns);
        sheet.rows << record;
        record.clear();
        // False means the row just added is one too many. Blank lines add blank rows and count as
        // well.
        return sheet.rows.size() <= kMaxSheetRows;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one and a single quote closes the
                // field. The input "a ""b""",c gives the two fields a "b" and c.
                if (i + 1 < size && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // A CR LF pair is one line break; without the extra step each such line would be
            // followed by a blank row. A lone CR or LF also ends a record.
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
                ++i;
            }
            if (!endRecord()) {
                return {{}, kSheetTooManyRows};
            }
        } else {
            // A quote inside an unquoted field, or text after a closing quote, is kept as it is.
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        // The number counts records, not text lines, so a quoted line break earlier in the file
        // does not raise it.
        return {{}, QStringLiteral("The CSV file ends inside a quoted field (row %1).").arg(sheet.rows.size() + 1)};
    }
    // The last line needs no line break.
    if (fieldStarted || !field.isEmpty() || !record.isEmpty()) {
        if (!endRecord()) {
            return {{}, kSheetTooManyRows};
        }
    }
    // A question needs at least two cells: one column means the separator was not recognised.
    if (!twoColumns) {
        return {{}, kSheetOneColumn};
    }
    return sheet;
}

QuestionSheet readQuestionSheet(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.isEmpty()) {
        return {{}, kSheetEmpty};
    }
    // The content is looked at before the name, so a workbook saved under a .csv name is still
    // read as one.
    if (hasZipMagic(bytes)) {
        return readQuestionWorkbook(bytes);
    }
    // Without this, a file that only carries the .xlsx ending would be parsed as CSV and fail with
    // a message about its text or columns.
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        return {{}, kSheetNotSpreadsheet};
    }
    return readQuestionCsv(bytes);
}

QuestionSheet readQuestionSheetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QStringLiteral("The file could not be read: %1").arg(file.errorString())};
    }
    // Read one byte past the bound, so a file growing meanwhile is caught too.
    const QByteArray bytes = file.read(kMaxSheetFileBytes + 1);
    // Comes before the error test: once there are too many bytes, a read error no longer matters.
    // A file of exactly the limit passes.
    if (bytes.size() > kMaxSheetFileBytes) {
        return {{}, kSheetTooLarge};
    }
    if (file.error() != QFileDevice::NoError) {
        return {{}, QStringLiteral("The file could not be read: %1").arg(file.errorString())};
    }
    return readQuestionSheet(bytes, QFileInfo(path).fileName());
}

QStringList questionTemplateExample()
{
    return {QStringLiteral("What is 7 × 8?"), QStringLiteral("56"), QStringLiteral("54"),
            QStringLiteral("48"), QStringLiteral("64"), QStringLiteral("MCQ")};
}

QByteArray encodeQuestionTemplate(QString *error)
{
    // An empty array marks failure. Callers may pass no error pointer, so it is tested before use.
    auto fail = [&](const QString &why) {
        if (error) {
            *error = why;
        }
        return QByteArray();
    };
    // The writer only writes to a file: a private folder holds it and the writer's own files.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return fail(QStringLiteral("No temporary folder: %1").arg(scratch.errorString()));
    }
    const QByteArray path = QFile::encodeName(scratch.filePath(kTemplateFileName));
    // The option takes a plain char pointer, so the path lives in a named local that outlasts the
    // workbook.
    QByteArray tmpdir = QFile::encodeName(scratch.path());
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook) {
        return fail(QStringLiteral("The template could not be made"));
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Questions");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    const QStringList header = questionSheetHeader();
    const QStringList example = questionTemplateExample();
    lxw_error written = LXW_NO_ERROR;
    // The loop stops at the first failed write, and that error is kept for the message. Each pass
    // fills one column: the bold title in row 0 and the example in row 1.
    for (int column = 0; column < kSheetColumns && sheet && written == LXW_NO_ERROR; ++column) {
        written = worksheet_write_string(sheet, 0, lxw_col_t(column), header[column].toUtf8().constData(), bold);
        if (written == LXW_NO_ERROR) {
            written = worksheet_write_string(sheet, 1, lxw_col_t(column), example[column].toUtf8().constData(),
                                             nullptr);
        }
    }
    if (sheet && written == LXW_NO_ERROR) {
        // First and last column, then the width in characters: 50 for the question, 18 for each of
        // the four options, 8 for the type.
        worksheet_set_column(sheet, 0, 0, 50, nullptr);
        worksheet_set_column(sheet, 1, 4, 18, nullptr);
        worksheet_set_column(sheet, 5, 5, 8, nullptr);
    }
    // The file is written here and not by the calls above, so the close result has to be checked
    // too. Returning earlier after a failed write would leak the workbook.
    const lxw_error closed = workbook_close(workbook); // frees the workbook whatever happens
    if (!sheet || written != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        // A write error came first and is the likelier cause, so it is preferred to the result of
        // closing.
        const lxw_error first = written != LXW_NO_ERROR ? written : closed;
        return fail(QStringLiteral("The template could not be made: %1").arg(QString::fromUtf8(lxw_strerror(first))));
    }
    QFile file(scratch.filePath(kTemplateFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(file.errorString());
    }
    // The bytes are read before returning because the temporary folder and the file in it are
    // deleted when scratch goes out of scope.
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        return fail(QStringLiteral("The template could not be made"));
    }
    return bytes;
}
