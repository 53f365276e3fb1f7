// Organizing the results of 5,000 students and writing their workbook, and beside it Python's
// openpyxl writing the same cells (timed inside Python, without the interpreter's start-up).
#include "bench_figures.h"
#include "controllers/quiz_result_details_controller.h"
#include "export/export_file.h"
#include "export/results_workbook.h"
#include "utils/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The size of the class in every benchmark here; the labels of the closing figures spell out 5,000
// and must be changed along with it.
constexpr int kStudents = 5000;
// Both the quiz's size and the highest score a record can have.
constexpr int kQuizSize = 10;

const QVariantMap kQuiz{{"quizId", 2101},          {"quizSize", kQuizSize},      {"quizTitle", "Mathematics"},
                        {"className", "Class 10 A"}, {"subjectName", "Mathematics"},
                        {"topics", QStringList{"Real Numbers", "ਬਹੁਪਦ", "द्विघात समीकरण"}}};

// The server's answer for a class of 5,000: four in five attempted, a few without a name.
json fiveThousandResults()
{
    const char *first[] = {"Harjot", "Simran", "Gurpreet", "Aman", "Navdeep", "Ritika", "Jaskaran", "Muskan"};
    const char *last[] = {"Singh", "Kaur", "Sharma", "Garg", "Sidhu", "Verma"};
    json records = json::array();
    for (int i = 0; i < kStudents; ++i) {
        json record = json::object();
        record["student_id"] = 100000 + i;
        // Multiples of 97 get no name key at all, which leaves 52 of the 5,000 students nameless.
        if (i % 97 != 0) {
            // The steps of 7 and 5 walk through both name lists out of order, and the index at the
            // end keeps every name distinct: student 1 is "Muskan Verma 1".
            record["student_name"] = std::string(first[(i * 7) % 8]) + " " + last[(i * 5) % 6] + " " +
                                     std::to_string(i);
        }
        record["roll_no"] = i + 1;
        // Multiples of five have not attempted the quiz: 1,000 students, against 4,000 who have.
        const bool attempted = i % 5 != 0;
        record["has_attempted"] = attempted;
        // The remainder by 11 spreads the scores over 0 to 10, so many students tie: student 1
        // scores 9 and student 2 scores 7.
        record["score"] = attempted ? (i * 31) % (kQuizSize + 1) : 0;
        record["total_questions"] = kQuizSize;
        records.push_back(std::move(record));
    }
    return records;
}

// Organizes, encodes and saves: what the teacher waits for after choosing the folder.
QString organizeAndWrite(QuizResultDetailsController &results, const json &records, const QString &folder)
{
    // Comes first, because the two student lists and the average passed to the encoder are read
    // from the controller after it has organized the records.
    results.organizeStudentsByAttemptStatus(records);
    // The export date is fixed, so the workbook's content does not depend on the day of the run.
    // It is the same date that cellsOf writes for openpyxl.
    const ResultsWorkbookResult workbook =
        encodeResultsWorkbook(results.quiz(), results.attemptedStudents(), results.notAttemptedStudents(),
                              results.averageScore(), QDate(2025, 5, 2));
    return writeExportFile(folder, resultsWorkbookFileName(results.quiz().className, QDateTime::currentDateTime()),
                           workbook.xlsx);
}

void organizeFiveThousand(benchmark::State &state)
{
    const json records = fiveThousandResults();
    QuizResultDetailsController results(nullptr, nullptr, Clock::system());
    results.setQuizData(kQuiz);
    for (auto _ : state) {
        results.organizeStudentsByAttemptStatus(records);
        benchmark::DoNotOptimize(results.attemptedCount());
    }
}
BENCHMARK(organizeFiveThousand)->Unit(benchmark::kMillisecond);

void organizeAndWriteFiveThousand(benchmark::State &state)
{
    const json records = fiveThousandResults();
    QuizResultDetailsController results(nullptr, nullptr, Clock::system());
    results.setQuizData(kQuiz);
    QTemporaryDir folder;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString path = organizeAndWrite(results, records, folder.path());
        // Each pass overwrites the size, so the counter shows the file of the last one. It has to
        // be read before the temporary folder is removed at the end of the function.
        bytes = QFile(path).size();
    }
    state.counters["xlsx_bytes"] = double(bytes);
}
BENCHMARK(organizeAndWriteFiveThousand)->Unit(benchmark::kMillisecond);

// The parts of it: the encoding by libxlsxwriter (through its private folder) and the all-or-nothing
// save of the bytes.
void encodeFiveThousand(benchmark::State &state)
{
    const json records = fiveThousandResults();
    QuizResultDetailsController results(nullptr, nullptr, Clock::system());
    results.setQuizData(kQuiz);
    // Done once before the loop, so the timed part is the encoding alone.
    results.organizeStudentsByAttemptStatus(records);
    for (auto _ : state) {
        const ResultsWorkbookResult workbook =
            encodeResultsWorkbook(results.quiz(), results.attemptedStudents(), results.notAttemptedStudents(),
                                  results.averageScore(), QDate(2025, 5, 2));
        benchmark::DoNotOptimize(workbook.xlsx.size());
    }
}
BENCHMARK(encodeFiveThousand)->Unit(benchmark::kMillisecond);

void saveWorkbookBytes(benchmark::State &state)
{
    QTemporaryDir folder;
    // Filler of a fixed size takes the place of a workbook, so no encoding enters the time of the
    // save.
    const QByteArray bytes(170 * 1024, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeExportFile(folder.path(), QStringLiteral("book.xlsx"), bytes));
    }
}
BENCHMARK(saveWorkbookBytes)->Unit(benchmark::kMillisecond);

// The cells the workbook holds, for openpyxl to write.
json cellsOf(const QuizResultDetailsController &results)
{
    // The controller must already hold the quiz and the organized students, since everything here
    // is read from it.
    const ResultsWorkbookDetails &quiz = results.quiz();
    const QString questions = QString::number(quiz.quizSize);
    auto text = [](const QString &s) { return s.toStdString(); };
    // Every value is passed as text. The class and the subject fall back to "N/A", while the
    // topics are read without a fallback and so must be set, as kQuiz does.
    json info = json::array({json::array({"Quiz ID:", text(QString::number(quiz.quizId))}),
                             json::array({"Class:", text(quiz.className.value_or("N/A"))}),
                             json::array({"Subject:", text(quiz.subjectName.value_or("N/A"))}),
                             json::array({"Topics:", text(quiz.topics->join(", "))}),
                             json::array({"Total Questions:", text(questions)}),
                             json::array({"Class Average:", text(fixedDecimals(results.averageScore(), 2) + '/' + questions)}),
                             json::array({"Export Date:", "02/05/2025"})});
    json rows = json::array({json::array({"Rank", "Student ID", "Student Name", "Score", "Percentage",
                                          "Performance Level"})});
    // Ranks simply count up in the order of the list, so students with equal scores still get
    // different ranks.
    int rank = 0;
    for (const StudentResult &s : results.attemptedStudents()) {
        const double percentage = scorePercentage(s.score, quiz.quizSize);
        rows.push_back(json::array({std::to_string(++rank), text(s.studentId), text(s.nameOrUnknown()),
                                    text(QString::number(s.score) + '/' + questions),
                                    text(fixedDecimals(percentage, 1) + '%'),
                                    text(PerformanceBand::levelOf(percentage))}));
    }
    // These rows follow the ranked ones, with a dash for the rank and "N/A" for the score and
    // percentage.
    for (const StudentResult &s : results.notAttemptedStudents()) {
        rows.push_back(json::array({"-", text(s.studentId), text(s.nameOrUnknown()), "N/A", "N/A", "Not Attempted"}));
    }
    return json{{"info", info}, {"rows", rows}};
}

// Sorts its own copy and takes the middle element, so the list must not be empty. Of 15 times it
// returns the eighth smallest; of an even number it would return the upper of the two middle ones.
double medianMs(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Both in one run: this program's median and openpyxl's, and how many times faster this one is.
void besideOpenpyxl()
{
    const json records = fiveThousandResults();
    QuizResultDetailsController results(nullptr, nullptr, Clock::system());
    results.setQuizData(kQuiz);
    QTemporaryDir folder;

    QList<double> ours;
    QList<double> oursCpu;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        // Processor time is taken beside elapsed time because the elapsed time also contains
        // waiting, for the disk for instance.
        const std::clock_t cpu = std::clock();
        timer.start();
        organizeAndWrite(results, records, folder.path());
        ours << timer.nsecsElapsed() / 1e6;
        // Clock ticks become milliseconds: with 1,000,000 ticks a second, 25,000 ticks are 25 ms.
        oursCpu << double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC;
    }
    const double oursMs = medianMs(ours);
    const double oursCpuMs = medianMs(oursCpu);
    std::printf("\nResults workbook, %d students, organized and written: %.1f ms elapsed, %.1f ms processor "
                "(medians of %lld)\n",
                kStudents, oursMs, oursCpuMs, static_cast<long long>(ours.size()));

    // The controller still holds the students organized by the last timed run, so the cells handed
    // to Python come from the same records.
    QFile cells(QDir(folder.path()).filePath(QStringLiteral("cells.json")));
    if (!cells.open(QIODevice::WriteOnly) || cells.write(QByteArray::fromStdString(cellsOf(results).dump())) < 0) {
        std::printf("openpyxl: could not write the cells for it\n");
        return;
    }
    // Closing flushes the file, so Python finds all of the JSON when it starts reading.
    cells.close();
    QProcess python;
    // The script gets the cells to read, the workbook to write and the number of runs, the 5 named
    // in the message below.
    python.start(QStringLiteral(ORVANTA_PYTHON3),
                 {QStringLiteral(ORVANTA_BENCH_DIR "/bench_results_workbook_openpyxl.py"), cells.fileName(),
                  QDir(folder.path()).filePath(QStringLiteral("openpyxl.xlsx")), QStringLiteral("5")});
    // Waits up to ten minutes. A Python that cannot be started fails the wait, and a script that
    // fails shows in the exit code; either way this program's own time is still added to the
    // figures.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::printf("openpyxl: not measured (%s); install python3-openpyxl\n",
                    python.readAllStandardError().trimmed().right(200).constData());
        BenchFigures::add(QStringLiteral("results workbook, 5,000 students (openpyxl / this program)"),
                          QStringLiteral("openpyxl not measured; this program %1").arg(BenchFigures::ms(oursMs)),
                          QStringLiteral(">= 20x"));
        return;
    }
    // The script is expected to print two numbers in seconds, elapsed then processor time: "0.85
    // 0.84" becomes 850 ms and 840 ms.
    const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
    bool ok = figures.size() == 2;
    // The flag passes through both conversions: the second runs only if the first succeeded and
    // then sets it again, so one unreadable number is enough to drop the comparison.
    const double theirsMs = ok ? figures[0].toDouble(&ok) * 1000 : 0;
    const double theirsCpuMs = ok ? figures[1].toDouble(&ok) * 1000 : 0;
    if (!ok) {
        std::printf("openpyxl: no time reported\n");
        return;
    }
    std::printf("openpyxl writing the same cells: %.1f ms elapsed, %.1f ms processor (medians of 5)\n", theirsMs,
                theirsCpuMs);
    // Their time divided by ours, so a larger ratio is better: 500 ms against 20 ms gives 25.0x.
    std::printf("ratio: %.1fx faster than openpyxl elapsed, %.1fx in processor time (goal: at least 20x)\n",
                theirsMs / oursMs, theirsCpuMs / oursCpuMs);
    BenchFigures::add(QStringLiteral("results workbook, 5,000 students (openpyxl / this program)"),
                      QStringLiteral("%1x faster (%2 / %3)")
                          .arg(theirsMs / oursMs, 0, 'f', 1)
                          .arg(BenchFigures::ms(theirsMs), BenchFigures::ms(oursMs)),
                      QStringLiteral(">= 20x"));
}

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 where there is none.
qint64 statusKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon belongs to the match, so a key cannot match a longer name that merely begins
        // with it.
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// How far one encoding raises the process's resident memory above where it stood: the peak is reset
// first (clear_refs 5), so only the encoding's own high-water mark counts.
void encodePeakMemory()
{
    // The records and the organized students exist before the baseline is taken, so their memory
    // does not count as the encoder's.
    const json records = fiveThousandResults();
    QuizResultDetailsController results(nullptr, nullptr, Clock::system());
    results.setQuizData(kQuiz);
    results.organizeStudentsByAttemptStatus(records);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
        std::printf("encode memory: not measured (no /proc/self/clear_refs)\n");
        return;
    }
    // The one byte may sit in QFile's buffer until the file is closed, so closing is what makes
    // sure the peak is reset before the baseline is read.
    clear.close();
    const qint64 before = statusKb("VmRSS");
    const ResultsWorkbookResult workbook =
        encodeResultsWorkbook(results.quiz(), results.attemptedStudents(), results.notAttemptedStudents(),
                              results.averageScore(), QDate(2025, 5, 2));
    const qint64 peak = statusKb("VmHWM");
    // A missing status figure comes back as -1, and a failed encoding would show too little
    // memory, so neither gives a figure.
    if (before < 0 || peak < 0 || !workbook.ok()) {
        std::printf("encode memory: not measured\n");
        return;
    }
    // The status figures are in kB: a growth of 20,480 kB is 20.0 MB.
    const double grownMb = double(peak - before) / 1024;
    std::printf("Results workbook, %d students, encoded: resident memory %.1f MB above the start at its peak\n",
                kStudents, grownMb);
    BenchFigures::add(QStringLiteral("results workbook, 5,000 students, encoding's peak memory"),
                      QStringLiteral("%1 MB").arg(grownMb, 0, 'f', 1), QStringLiteral("-"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    encodePeakMemory(); // first, before the timed runs leave freed memory behind to reuse
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Not a registered benchmark, so it runs whatever benchmarks the command line selects.
    besideOpenpyxl();
    return 0;
}
