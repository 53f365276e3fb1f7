// The question spreadsheet's reader against hostile workbooks, one shape a row: how long reading or
// refusing takes and how far it raises resident memory at its peak. Each shape runs in a child
// process of its own, so a crash or a stall is reported as such and the next shape still runs.
// Goal: any file up to the 32 MiB bound read or refused within 2 s and 300 MB.
#include "bench_figures.h"
#include "export/question_sheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <list>
#include <map>

namespace {

// How long the parent waits for one child. It lies far above the goal of 2 s, so a shape that
// misses the goal still gets its real time reported, and only a stall is cut off.
constexpr int kChildSeconds = 30;

// Builds the archive as a file in a temporary folder and returns its bytes. The result is empty
// when the archive cannot be created or read back.
QByteArray zipOf(const std::map<QString, QByteArray> &parts)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("made.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return {};
    }
    // libzip does not copy a source buffer and reads it only in zip_close, so the data must stay
    // alive until then. A list never moves its elements as it grows.
    std::list<QByteArray> keep;
    for (const auto &[name, data] : parts) {
        keep.push_back(data);
        zip_source_t *source = zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    // The entries are compressed and written here, so the file can be read back only after this
    // call.
    zip_close(archive);
    QFile file(dir.filePath(QStringLiteral("made.zip")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// A workbook whose first sheet holds the given sheetData.
QByteArray workbook(const QByteArray &sheetData, const QByteArray &shared = "<sst/>")
{
    const QByteArray workbookXml =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<sheets><sheet name="Q" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    // The sheet's r:id in the workbook matches the Id of the first relationship, which leads to
    // sheet1.xml; the second leads to the shared strings.
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
        R"(</Relationships>)";
    // The sheet data goes in unchecked, so a shape may leave its elements open; the closing tags
    // that follow then do not match them.
    const QByteArray sheet =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + sheetData +
        "</sheetData></worksheet>";
    return zipOf({{QStringLiteral("xl/workbook.xml"), workbookXml},
                  {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                  {QStringLiteral("xl/sharedStrings.xml"), shared},
                  {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

// Numbers the names because an element may not carry the same attribute twice: a count of 2 with
// "a" gives a0="u" and a1="u". With "xmlns:n" as the name the same text becomes namespace
// declarations.
QByteArray manyAttributes(int count, const char *name)
{
    QByteArray out;
    // An estimate that saves most of the reallocations; longer names, such as xmlns:n199999 with
    // 18 bytes an attribute, simply make the array grow further.
    out.reserve(count * 16);
    for (int i = 0; i < count; ++i) {
        out += ' ' + QByteArray(name) + QByteArray::number(i) + "=\"u\"";
    }
    return out;
}

QByteArray tenThousandQuestions()
{
    QByteArray rows;
    for (int r = 1; r <= 10000; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\">";
        // Gives the cells of row 3 the references A3 to F3, and 60,000 inline strings over the
        // whole sheet.
        for (const char column : QByteArray("ABCDEF")) {
            rows += "<c r=\"" + QByteArray(1, column) + QByteArray::number(r) +
                    "\" t=\"inlineStr\"><is><t>Question text number " + QByteArray::number(r) + "</t></is></c>";
        }
        rows += "</row>";
    }
    return workbook(rows);
}

// A row of the table: the label to print and the function that builds the workbook. Since the
// workbook is made only when its turn comes, the large ones are not all held in memory at once.
struct Shape
{
    const char *name;
    std::function<QByteArray()> make;
};

const Shape kShapes[] = {
    {"10,000 rows of six cells (an ordinary large sheet)", tenThousandQuestions},
    {"50,000 elements nested in a cell's <v>",
     [] {
         return workbook(R"(<row r="1"><c r="A1" t="str"><v>)" + QByteArray("<a>").repeated(50000) +
                         QByteArray("</a>").repeated(50000) + "</v></c></row>");
     }},
    {"50,000 elements nested in a shared string's <t>",
     [] {
         // The cell's value 0 is an index into the shared strings, so the cell refers to the very
         // string that holds the nesting.
         return workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                         "<sst><si><t>" + QByteArray("<b>").repeated(50000) + QByteArray("</b>").repeated(50000) +
                             "</t></si></sst>");
     }},
    {"10 million nested elements (30 MB unpacked)",
     [] { return workbook(R"(<row r="1"><c r="A1"><v>)" + QByteArray("<a>").repeated(10000000)); }},
    {"2 million nested namespace declarations",
     [] { return workbook(R"(<row r="1">)" + QByteArray("<a xmlns:p='u'>").repeated(2000000)); }},
    {"a cell with 100,000 attributes",
     [] { return workbook("<row r=\"1\"><c r=\"A1\"" + manyAttributes(100000, "a") + "><v>1</v></c></row>"); }},
    {"an element with 200,000 namespace declarations",
     [] { return workbook("<row r=\"1\"" + manyAttributes(200000, "xmlns:n") + "><c r=\"A1\"><v>1</v></c></row>"); }},
    // The worst a file may do within the bounds, filling the 32 MiB a part may unpack to.
    {"31 MiB of elements with 64 attributes each",
     [] {
         // Whole copies are counted by dividing by the element's size: with 64 attributes it takes
         // 506 bytes, so 64,240 copies fit into 31 MiB. The last MiB leaves room for the XML
         // around them.
         const QByteArray element = "<x" + manyAttributes(kMaxSheetAttributes, "a") + "/>";
         return workbook(element.repeated(31 * 1024 * 1024 / element.size()));
     }},
    {"31 MiB of small elements under 32 namespace declarations",
     [] {
         // One declaration fewer than the bound, since the worksheet element around the data
         // already declares a namespace of its own.
         return workbook("<x" + manyAttributes(kMaxSheetNamespaces - 1, "xmlns:n") + ">" +
                         QByteArray("<y/>").repeated(31 * 1024 * 1024 / 4) + "</x>");
     }},
    {"the most a part may hold: 1.5 million elements, 2 million attributes",
     [] {
         // Elements with two attributes use up the attribute bound, then plain ones use up what is
         // left of the element bound. The 20 held back from each group leave room for the wrapping
         // XML. With the label's round figures that makes 999,980 and 499,980 elements, 1,499,960
         // together.
         return workbook(QByteArray("<x a='1' b='2'/>").repeated(kMaxSheetPartAttributes / 2 - 20) +
                         QByteArray("<y/>").repeated(kMaxSheetElements - kMaxSheetPartAttributes / 2 - 20));
     }},
    {"row 2147483647, then a row without a number",
     [] {
         // 2147483647 is the largest 32-bit signed integer, so counting on from it for the
         // unnumbered row would overflow an int.
         return workbook(R"(<row r="2147483647"/><row><c t="inlineStr"><is><t>x</t></is></c></row>)");
     }},
};

// Returns a figure in kB from the status of the calling process, or -1 when there is none. It must
// therefore be called inside the child to describe the child. From "VmRSS:   51200 kB" it takes
// 51200.
qint64 statusKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// In the child: read once, write "ms kB outcome" to the pipe.
[[noreturn]] void measureInChild(const QByteArray &bytes, int out)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
        // The write is buffered and reaches the kernel at the latest on closing, so the peak is
        // reset before the baseline below is read.
        clear.close();
    }
    const qint64 before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const QuestionSheet sheet = readQuestionWorkbook(bytes);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 peak = statusKb("VmHWM");
    const QByteArray outcome = sheet.ok() ? "read, " + QByteArray::number(sheet.rows.size()) + " rows"
                                          : "refused: " + sheet.error.toUtf8();
    // The growth is held at 0 or more, so a peak that could not be read does not give a negative
    // figure. The outcome comes last because it may contain spaces itself, and its 200 bytes at
    // most let the line fit into the pipe in one write.
    const QByteArray line = QByteArray::number(ms, 'f', 2) + ' ' + QByteArray::number(qMax<qint64>(0, peak - before)) +
                            ' ' + outcome.left(200);
    // The child then leaves by _exit, which runs no exit handlers and flushes no stdio buffers. A
    // normal exit could print table lines that the parent had buffered before the fork a second
    // time.
    [[maybe_unused]] const ssize_t written = ::write(out, line.constData(), size_t(line.size()));
    ::_exit(0);
}

// Measures one workbook in a forked child and returns its outcome in words. The two figures are
// set only when a full report arrived; otherwise they keep the caller's values.
QString runShape(const QByteArray &bytes, double *ms, double *mb)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return QStringLiteral("not measured (no pipe)");
    }
    const pid_t child = ::fork();
    // The child has the bytes from the fork and needs only the pipe's write end. The parent must
    // close its own copy of that end, or its read would never see the end of the file when the
    // child is gone.
    if (child == 0) {
        ::close(fds[0]);
        measureInChild(bytes, fds[1]);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return QStringLiteral("not measured (no fork)");
    }
    QByteArray report;
    QElapsedTimer waited;
    waited.start();
    bool timedOut = false;
    for (;;) {
        // Worked out anew on every turn, so the limit covers the whole wait, however often poll
        // returns early.
        const qint64 left = kChildSeconds * 1000 - waited.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0) {
            continue;
        }
        char chunk[512];
        const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
        // Zero means that the child has closed the pipe by ending, whether it finished or crashed;
        // the wait status below tells which.
        if (got <= 0) {
            break;
        }
        report.append(chunk, got);
    }
    ::close(fds[0]);
    if (timedOut) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Asked before the signal, because the parent's own SIGKILL would otherwise be reported as a
    // crash.
    if (timedOut) {
        return QStringLiteral("not done after %1 s").arg(kChildSeconds);
    }
    if (WIFSIGNALED(status)) {
        return QStringLiteral("crashed (signal %1)").arg(WTERMSIG(status));
    }
    const QList<QByteArray> fields = report.split(' ');
    if (fields.size() < 3) {
        return QStringLiteral("no report");
    }
    *ms = fields[0].toDouble();
    *mb = fields[1].toDouble() / 1024;
    // The outcome is cut from the whole report, since splitting broke it at its spaces. For "12.34
    // 2048 read, 3 rows" the fields of 5 and 4 characters and two spaces put its start at 11, and
    // the memory is 2 MB.
    return QString::fromUtf8(report.mid(fields[0].size() + fields[1].size() + 2));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%-52s %10s %10s  %s\n", "shape", "ms", "MB peak", "outcome");
    for (const Shape &shape : kShapes) {
        // Built in the parent before the fork, so making the workbook counts neither in the
        // child's time nor in its memory growth.
        const QByteArray bytes = shape.make();
        // A negative time marks a shape without a measurement, and the outcome then stands in
        // place of the figures.
        double ms = -1;
        double mb = -1;
        const QString outcome = runShape(bytes, &ms, &mb);
        const QString what = QStringLiteral("question sheet, %1 (%2 KB file)")
                                 .arg(QString::fromUtf8(shape.name))
                                 .arg(double(bytes.size()) / 1024, 0, 'f', 1);
        if (ms < 0) {
            std::printf("%-52s %10s %10s  %s\n", shape.name, "-", "-", qPrintable(outcome));
            BenchFigures::add(what, outcome, QStringLiteral("<= 2 s, <= 300 MB"));
            continue;
        }
        std::printf("%-52s %10.1f %10.1f  %s\n", shape.name, ms, mb, qPrintable(outcome));
        BenchFigures::add(what, QStringLiteral("%1, %2 MB").arg(BenchFigures::ms(ms)).arg(mb, 0, 'f', 1),
                          QStringLiteral("<= 2 s, <= 300 MB"));
    }
    return 0;
}
