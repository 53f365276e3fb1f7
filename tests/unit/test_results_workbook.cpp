// The results workbook: every cell read back by an independent reader (Python's zipfile and
// xml.etree), the file name, the folder it lands in, and the export's busy, cancelled and failed
// ends with the notifications the screen shows.
#include "controllers/quiz_result_details_controller.h"
#include "export/export_file.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "export_faults.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Builds one record as the results endpoint sends it. A discarded name or a null score leaves its
// key out altogether, while a null id is still sent as JSON null, so a test can tell "missing"
// from "null".
json student(json id, json name, bool attempted, json score = nullptr)
{
    json record{{"student_id", std::move(id)}, {"has_attempted", attempted}};
    if (!name.is_discarded()) {
        record["student_name"] = std::move(name);
    }
    if (!score.is_null()) {
        record["score"] = std::move(score);
    }
    return record;
}

// Passed as a name to drop "student_name" from the record. JSON null would not do, because
// student() tests for discarded and would send the null along.
const json kAbsent = json::value_t::discarded;

// What the independent reader finds in a workbook.
json readBack(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral(ORVANTA_PYTHON3), {QStringLiteral(ORVANTA_READ_WORKBOOK), path});
    // A reader that hangs for 30 seconds or exits with an error gives a null json, so the
    // is_object() check in rowPositions() catches it, with stderr in the log.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning() << "reader failed:" << python.readAllStandardError();
        return json();
    }
    // With exceptions turned off, output that isn't JSON becomes a discarded value, which is not
    // an object either.
    return json::parse(python.readAllStandardOutput().toStdString(), nullptr, false);
}

// A cell the sheet doesn't have reads as an empty string, the same as an empty cell. The book must
// be an object with a "cells" key, since indexing a const json cannot add a missing one.
QString cellText(const json &book, const char *cell)
{
    const auto found = book["cells"].find(cell);
    return found == book["cells"].end() ? QString() : toQString((*found)["text"].get<std::string>());
}

// Columns A to F of one row, joined with "|".
QString rowText(const json &book, int row)
{
    // Six columns always give five bars: a label and its value read as "Quiz ID:|2105||||", and a
    // blank row as "|||||". Column G and beyond is not looked at.
    QStringList cells;
    for (const char column : {'A', 'B', 'C', 'D', 'E', 'F'}) {
        // The temporary byte array lives until the end of the full expression, so the pointer from
        // constData() is still good inside cellText().
        cells << cellText(book, (QString(QChar(column)) + QString::number(row)).toLatin1().constData());
    }
    return cells.join(u'|');
}

// The quiz as the controller receives it. The subject fills both "quizTitle" and "subjectName", so
// passing an invalid QVariant empties both at once.
QVariantMap quizMap(QVariant className, int quizSize, QVariant topics, QVariant subject = QStringLiteral("Science"))
{
    return {{"quizId", 2105},          {"quizSize", quizSize}, {"quizTitle", subject},
            {"className", className},  {"subjectName", subject}, {"topics", topics}};
}

} // namespace

// Each sheet test queues records on the demo server, loads them through the real controller,
// exports into a temporary folder and compares what the reader finds there. The server and client
// are shared by the whole class; controllers, pickers and folders belong to one test.
class TestResultsWorkbook : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // Held still so that expected values can be written out: the sheet shows 02/05/2025 and the
    // file name 2025-05-02T14-30-05. The 250 ms must not appear in either.
    FixedClock clock{QDateTime(QDate(2025, 5, 2), QTime(14, 30, 5, 250), Qt::LocalTime)};

    // A results controller for quiz 2105 holding exactly these records.
    std::unique_ptr<QuizResultDetailsController> resultsOf(const json &records, const QVariantMap &quiz,
                                                           FolderPicker *picker)
    {
        // The reply has to be queued before the load below asks for it.
        server->enqueue("GET", "/teacher/quiz/2105/results", {200, envelope(records)});
        auto results = std::make_unique<QuizResultDetailsController>(api.get(), picker, clock);
        results->setNotifier(&testNotifier());
        results->setQuizData(quiz);
        // Runs the event loop until the load is done, so the returned controller already holds the
        // records. It keeps the raw picker pointer it was given, which is why the tests let the
        // picker outlive it.
        QCoro::waitFor(results->loadQuizResults(2105));
        return results;
    }

    // Three attempted and two not, sent out of order. The scores 9, 7 and 7 average 23/3 = 7.67
    // and contain a tie; the others cover a text id and a missing name.
    json nineSevenSeven() const
    {
        return json::array({student(3, "Charan", true, 7), student(1, "Amrit", true, 9), student(2, "bela", true, 7),
                            student("X-4", "Zoya", false), student(5, kAbsent, false)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        startClientAgainstDemoServer(server, api);
    }

    // Runs before every test and every data row. Clearing comes last, so the list starts empty
    // whatever the reset and sign-in did; the tests compare the whole list of notifications.
    void init()
    {
        server->reset();
        signInDemoTeacher(*server);
        testNotifier().notifications()->clear();
    }

    // ---- The sheet ----

    void rowPositions_data()
    {
        QTest::addColumn<QVariant>("topics");
        QTest::addColumn<int>("totalRow");
        QTest::addColumn<int>("headerRow");
        // Without topics the summary takes rows 1 to 6 and row 7 is blank, which puts the table
        // header on row 8. A topics line goes in at row 4 and pushes everything after it down by
        // one.
        QTest::newRow("no topics") << QVariant() << 4 << 8;
        // An empty list counts as no topics: no "Topics:" line with nothing behind it.
        QTest::newRow("an empty topic list") << QVariant(QStringList{}) << 4 << 8;
        QTest::newRow("topics") << QVariant(QStringList{"Light", "ਨਾਂਵ", "संज्ञा"}) << 5 << 9;
    }

    void rowPositions()
    {
        QFETCH(QVariant, topics);
        QFETCH(int, totalRow);
        QFETCH(int, headerRow);
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto results = resultsOf(nineSevenSeven(), quizMap("10 A", 10, topics), &picker);
        const WorkbookExport written = QCoro::waitFor(results->exportToExcel(results->quiz()));
        QCOMPARE(written.outcome, WorkbookExport::Saved);
        // Also proves that the picker was asked exactly once.
        QCOMPARE(picker.titles, QStringList{"Select folder to save Excel file"});
        const json book = readBack(written.path);
        // Stops here when the reader failed, before the cells are indexed.
        QVERIFY(book.is_object());

        QVERIFY(book["sheets"] == json::array({"Quiz Results"}));
        QCOMPARE(rowText(book, 1), "Quiz ID:|2105||||");
        QCOMPARE(rowText(book, 2), "Class:|10 A||||");
        QCOMPARE(rowText(book, 3), "Subject:|Science||||");
        if (totalRow == 5) {
            QCOMPARE(rowText(book, 4), "Topics:|Light, ਨਾਂਵ, संज्ञा||||");
        }
        QCOMPARE(rowText(book, totalRow), "Total Questions:|10||||");
        // 23 points over the three who attempted. Counting the other two as zero would give 4.60.
        QCOMPARE(rowText(book, totalRow + 1), "Class Average:|7.67/10||||");
        QCOMPARE(rowText(book, totalRow + 2), "Export Date:|02/05/2025||||");
        QCOMPARE(rowText(book, totalRow + 3), "|||||");
        QCOMPARE(rowText(book, headerRow), "Rank|Student ID|Student Name|Score|Percentage|Performance Level");
        QCOMPARE(rowText(book, headerRow + 1), "1|1|Amrit|9/10|90.0%|Excellent");
        QCOMPARE(rowText(book, headerRow + 2), "2|3|Charan|7/10|70.0%|Good");
        // Tied scores get consecutive ranks, 2 and 3, instead of sharing one.
        QCOMPARE(rowText(book, headerRow + 3), "3|2|bela|7/10|70.0%|Good");
        // The nameless student comes before Zoya although sent after her, and is shown as
        // "Unknown".
        QCOMPARE(rowText(book, headerRow + 4), "-|5|Unknown|N/A|N/A|Not Attempted");
        QCOMPARE(rowText(book, headerRow + 5), "-|X-4|Zoya|N/A|N/A|Not Attempted");
        // Nothing may follow the last student.
        QCOMPARE(rowText(book, headerRow + 6), "|||||");

        // Every cell is text; labels bold, values plain, both left and vertically centred; the
        // table has no style; nothing else is set on the sheet.
        for (const auto &[ref, cell] : book["cells"].items()) {
            // Written row by row in constant memory: text inline in its cell, never a number.
            QVERIFY2(cell["type"] == "inlineStr", ref.c_str());
            const auto text = [&](const char *key) { return toQString(cell[key].get<std::string>()); };
            // Works because the table ends at column F: with a single column letter, "A12" leaves
            // "12".
            const int row = std::stoi(ref.substr(1));
            const bool summary = row < headerRow;
            // Only the labels in column A above the table are bold; the table's own header row is
            // not.
            QCOMPARE(cell["bold"].get<bool>(), summary && ref[0] == 'A');
            QCOMPARE(text("horizontal"), summary ? "left" : "");
            QCOMPARE(text("vertical"), summary ? "center" : "");
        }
        QVERIFY(!book["cols"].get<bool>());
        QVERIFY(!book["merged"].get<bool>());
        QCOMPARE(book["numFmts"].get<int>(), 0);
    }

    void cellValues_data()
    {
        QTest::addColumn<int>("quizSize");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QStringList>("rows");
        // The records cross the data table as JSON text, which cellValues() parses back.
        auto records = [](std::initializer_list<json> list) { return QByteArray::fromStdString(json(list).dump()); };

        // 2/3 rounds to 66.7%, and the average is written over the quiz size, not over the number
        // of students.
        QTest::newRow("2 of 3") << 3 << records({student(1, "A", true, 2)}) << "2.00/3"
                                << QStringList{"1|1|A|2/3|66.7%|Good"};
        // Sent lowest first to show that the rank follows the score. 80.0% is already Excellent
        // and 60.0% already Good.
        QTest::newRow("8 and 6 of 10")
            << 10 << records({student(1, "A", true, 6), student(2, "B", true, 8)}) << "7.00/10"
            << QStringList{"1|2|B|8/10|80.0%|Excellent", "2|1|A|6/10|60.0%|Good"};
        // With no attempts the average is 0.00 instead of a division by zero. A null id gives an
        // empty cell, and the missing name sorts ahead of Alice, so it is not sorted as the word
        // "Unknown".
        QTest::newRow("nobody attempted")
            << 10 << records({student(1, "bob", false), student(2, "Alice", false), student(nullptr, kAbsent, false)})
            << "0.00/10"
            << QStringList{"-||Unknown|N/A|N/A|Not Attempted", "-|2|Alice|N/A|N/A|Not Attempted",
                           "-|1|bob|N/A|N/A|Not Attempted"};
        // Dividing by zero must not stop the export: 3/0 becomes Infinity% and ranks as Excellent,
        // 0/0 becomes NaN% and lands in the lowest level. The average is still (0 + 3) / 2 = 1.50.
        QTest::newRow("a quiz of 0 questions")
            << 0 << records({student(1, "Zero", true, 0), student(2, "Some", true, 3)}) << "1.50/0"
            << QStringList{"1|2|Some|3/0|Infinity%|Excellent", "2|1|Zero|0/0|NaN%|Needs Improvement"};
        QTest::newRow("names as sent, not title-cased")
            << 10 << records({student(1, "rAVI kumar", true, 5)}) << "5.00/10"
            << QStringList{"1|1|rAVI kumar|5/10|50.0%|Needs Improvement"};
    }

    void cellValues()
    {
        QFETCH(int, quizSize);
        QFETCH(QByteArray, records);
        QFETCH(QString, average);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto results = resultsOf(json::parse(records.toStdString()), quizMap("10 A", quizSize, QVariant()), &picker);
        const WorkbookExport written = QCoro::waitFor(results->exportToExcel(results->quiz()));
        QCOMPARE(written.outcome, WorkbookExport::Saved);
        const json book = readBack(written.path);
        // These quizzes have no topics, so the average is on row 5 and the first student on row 9.
        QCOMPARE(cellText(book, "B5"), average);
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rowText(book, 9 + i), rows[i]);
        }
        QCOMPARE(rowText(book, 9 + int(rows.size())), "|||||");
    }

    void missingClassAndSubjectAreNA()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        // The subject is passed as an invalid QVariant on purpose; leaving it out would bring back
        // the default "Science".
        auto results = resultsOf(nineSevenSeven(), quizMap(QVariant(), 10, QVariant(), QVariant()), &picker);
        const WorkbookExport written = QCoro::waitFor(results->exportToExcel(results->quiz()));
        QCOMPARE(written.outcome, WorkbookExport::Saved);
        const json book = readBack(written.path);
        QCOMPARE(rowText(book, 2), "Class:|N/A||||");
        QCOMPARE(rowText(book, 3), "Subject:|N/A||||");
    }

    void fileDate()
    {
        QCOMPARE(workbookDate(QDate(2025, 5, 2)), "02/05/2025");
        // A day above 12 settles that the day comes first.
        QCOMPARE(workbookDate(QDate(2025, 12, 31)), "31/12/2025");
    }

    // ---- The file ----

    void fileNames_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("spaces kept") << "10 A" << "Quiz_Results_10 A_2025-05-02T14-30-05.xlsx";
        // A class name that already begins with "Class" is neither shortened nor given a second
        // one.
        QTest::newRow("Class 10 A") << "Class 10 A" << "Quiz_Results_Class 10 A_2025-05-02T14-30-05.xlsx";
        QTest::newRow("Punjabi") << "ਦਸਵੀਂ ਏ" << "Quiz_Results_ਦਸਵੀਂ ਏ_2025-05-02T14-30-05.xlsx";
        // Each ".." and each slash becomes one underscore, so "../../" turns into four, after the
        // one that ends "Quiz_Results_".
        QTest::newRow("separators") << "../../etc/x" << "Quiz_Results_____etc_x_2025-05-02T14-30-05.xlsx";
        QTest::newRow("backslashes") << "..\\..\\x" << "Quiz_Results_____x_2025-05-02T14-30-05.xlsx";
    }

    void fileNames()
    {
        QFETCH(QString, className);
        QFETCH(QString, fileName);
        QCOMPARE(resultsWorkbookFileName(className, clock.now()), fileName);
    }

    void savedIntoTheChosenFolder()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        // Neither "results" nor "new" exists yet, so the export has to create both levels.
        picker.folder = dir.filePath(QStringLiteral("results/new"));
        auto results = resultsOf(nineSevenSeven(), quizMap("10 A", 10, QVariant()), &picker);
        QCoro::waitFor(results->handleExport());
        QCOMPARE(filesIn(*picker.folder), QStringList{"Quiz_Results_10 A_2025-05-02T14-30-05.xlsx"});
        // The folder the teacher picked, in full, not "Downloads".
        QCOMPARE(shownNotifications(),
                 QStringList{"Export Successful | File saved in " + *picker.folder +
                             ": Quiz_Results_10 A_2025-05-02T14-30-05.xlsx"});
        QVERIFY(!results->isExporting());
        // The lists are untouched.
        QCOMPARE(results->attemptedCount(), 3);
        QCOMPARE(results->notAttemptedCount(), 2);
    }

    void aSecondExportInTheSameSecondReplacesTheFirst()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto results = resultsOf(nineSevenSeven(), quizMap("10 A", 10, QVariant()), &picker);
        // The clock doesn't move between the two exports, so both get the same file name.
        const WorkbookExport first = QCoro::waitFor(results->exportToExcel(results->quiz()));
        const WorkbookExport second = QCoro::waitFor(results->exportToExcel(results->quiz()));
        QCOMPARE(first.path, second.path);
        QCOMPARE(filesIn(dir.path()).size(), 1);
        QCOMPARE(cellText(readBack(second.path), "A1"), "Quiz ID:");
    }

    void aHostileClassNameStaysInTheFolder()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.filePath(QStringLiteral("chosen"));
        auto results = resultsOf(nineSevenSeven(), quizMap("../../outside/..\\x", 10, QVariant()), &picker);
        const WorkbookExport written = QCoro::waitFor(results->exportToExcel(results->quiz()));
        QCOMPARE(written.outcome, WorkbookExport::Saved);
        QCOMPARE(QFileInfo(written.path).absolutePath(), QDir(*picker.folder).absolutePath());
        // Together with the path check above, this shows that nothing was written beside the
        // chosen folder.
        QCOMPARE(filesIn(dir.path()), QStringList{"chosen"});
        QCOMPARE(filesIn(*picker.folder).size(), 1);
        // The sheet still names the class as it is.
        QCOMPARE(cellText(readBack(written.path), "B2"), "../../outside/..\\x");
    }

    void aWriteThatCannotSucceedLeavesNoFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the folder's parent is a regular file") << "under a file";
        QTest::newRow("the disk is full") << "full";
        QTest::newRow("the folder vanished after the pick") << "vanished";
    }

    void aWriteThatCannotSucceedLeavesNoFile()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        // "taken" is an empty regular file, present in all three cases. Only the first uses it as
        // an obstacle, by picking a folder inside it, but every final listing must contain it.
        QFile blocker(dir.filePath(QStringLiteral("taken")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FakeFolderPicker picker;
        picker.folder = fault == "under a file" ? dir.filePath(QStringLiteral("taken/inside")) : dir.path();
        VanishingFolderPicker vanishing;
        vanishing.folder = dir.filePath(QStringLiteral("chosen"));
        // The folder has to exist when it is picked, or there would be nothing to vanish.
        if (fault == "vanished")
            QVERIFY(QDir().mkpath(vanishing.folder));
        auto results = resultsOf(nineSevenSeven(), quizMap("10 A", 10, QVariant()),
                                 fault == "vanished" ? static_cast<FolderPicker *>(&vanishing) : &picker);
        {
            // Optional because only one case wants the limit. The enclosing block destroys it once
            // the export is over, before the checks run.
            std::optional<FileSizeLimit> full;
            if (fault == "full") {
                full.emplace(512);
            }
            QCoro::waitFor(results->handleExport());
        }
        // A file in the folder's way is said as such; a full disk is not the folder's fault.
        const QString blocked = fault == "vanished" ? vanishing.folder : blocker.fileName();
        QCOMPARE(shownNotifications(),
                 QStringList{fault == "full" ? QStringLiteral("Export Failed | Failed to export results. Please try again.")
                                             : QStringLiteral("Export Failed | Cannot save in %1: %2 is a file, not a folder.")
                                                   .arg(fault == "vanished" ? vanishing.folder : *picker.folder, blocked)});
        QStringList left{"taken"};
        if (fault == "vanished")
            left.prepend("chosen"); // the file that took the folder's name
        // Hidden entries are listed too, so a leftover temporary file would show up. Sorting by
        // name puts "chosen" before "taken", hence the prepend above.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), left);
        QVERIFY(!results->isExporting());
    }

    void theWriterIsAllOrNothing()
    {
        // A file that cannot be finished leaves the earlier one of that name as it was.
        QTemporaryDir dir;
        QFile earlier(dir.filePath(QStringLiteral("book.xlsx")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        QString error;
        {
            // 64 KiB against a limit of 4096 bytes: the write fails because of its size, not
            // because of the folder or the name. An empty return value is how the writer reports
            // failure.
            FileSizeLimit full(4096);
            QVERIFY(writeExportFile(dir.path(), QStringLiteral("book.xlsx"), QByteArray(64 * 1024, 'x'), &error)
                        .isEmpty());
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(filesIn(dir.path()), QStringList{"book.xlsx"});
        // Opens the path afresh, so it reads whatever now bears the name.
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    // ---- The export's ends ----

    void aCancelledPickerShowsNothing()
    {
        FakeFolderPicker picker; // no folder: the teacher cancelled
        auto results = resultsOf(nineSevenSeven(), quizMap("10 A", 10, QVariant()), &picker);
        const WorkbookExport cancelled = QCoro::waitFor(results->exportToExcel(results->quiz()));
        QCOMPARE(cancelled.outcome, WorkbookExport::Cancelled);
        // The same cancellation through the entry point that posts notifications: it has to stay
        // silent, neither success nor failure.
        QCoro::waitFor(results->handleExport());
        QVERIFY(shownNotifications().isEmpty());
        QVERIFY(!results->isExporting());
    }

    void busyWhileExporting()
    {
        DialogFolderPicker picker;
        auto results = resultsOf(nineSevenSeven(), quizMap("10 A", 10, QVariant()), &picker);
        QSignalSpy changes(results.get(), &QuizResultDetailsController::exportingChanged);
        // Not awaited: the task runs as far as the open picker and is suspended there, with the
        // busy flag already set when the call returns.
        auto first = results->handleExport();
        QVERIFY(results->isExporting());
        QVERIFY(picker.waiting());
        QCOMPARE(picker.title(), QuizResultDetailsController::kFolderPickerTitle);
        // A second click while the first runs is ignored.
        QCoro::waitFor(results->handleExport());
        QVERIFY(picker.waiting());
        QVERIFY(results->isExporting());
        picker.reject();
        // The flag is only cleared once the suspended export has resumed and finished, so wait for
        // it before checking.
        QCoro::waitFor(std::move(first));
        QVERIFY(!results->isExporting());
        QVERIFY(shownNotifications().isEmpty());
        // At least one change to busy and one back.
        QVERIFY(changes.count() >= 2);
    }

    void leavingWhileThePickerIsOpen()
    {
        // Owned through a pointer so that the test decides when it is destroyed.
        auto picker = std::make_unique<DialogFolderPicker>();
        auto results = resultsOf(nineSevenSeven(), quizMap("10 A", 10, QVariant()), picker.get());
        results->downloadExcel();
        QVERIFY(picker->waiting());
        // The controller goes first, while its export is still waiting for a folder, and the
        // picker after it, because the controller holds a plain pointer to it.
        results.reset();
        picker.reset();
        // Lets the event loop run, so anything the abandoned export left queued would come out
        // before the check.
        QTest::qWait(50);
        QVERIFY(shownNotifications().isEmpty());
    }
};

// Supplies main(). The .moc include below is needed because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestResultsWorkbook)
#include "test_results_workbook.moc"
