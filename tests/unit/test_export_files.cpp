#include "export/export_file.h"
#include "export/question_paper.h"
#include "export/question_sheet.h"
#include "export/results_workbook.h"
#include "utils/random_source.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace {

using Writer = std::function<QStringList(const QString &folder)>;

QList<PaperQuestion> someQuestions()
{
    json questions = json::array();
    for (int id = 1; id <= 3; ++id) {
        questions.push_back({{"question_id", id},
                             {"question_text", "Question " + std::to_string(id)},
                             {"options", json::array({json{{"id", 1}, {"text", "yes"}, {"is_correct", true}},
                                                      json{{"id", 2}, {"text", "no"}, {"is_correct", false}}})}});
    }
    SeededRandom random(3);
    QString error;
    return *preparePaperQuestions(questions, random, &error);
}

const QuestionPaperDetails kDetails{QStringLiteral("Class 9 B"), 3, 3, QStringLiteral("Science"), {}};
const QDateTime kNow(QDate(2025, 3, 2), QTime(14, 5, 9));

// Every writer of a file the teacher exports, each giving the paths it wrote.
QList<std::pair<const char *, Writer>> writers()
{
    return {
        {"paper",
         [](const QString &folder) {
             const SavedFile saved = saveQuestionPaper(kDetails, someQuestions(), UnicodeFonts::assetFiles(), folder,
                                                       QStringLiteral("paper.pdf"))
                                         .result();
             return QStringList{saved.path};
         }},
        {"student sets, a file each",
         [](const QString &folder) {
             const PaperPrintOptions options{2, PaperCopy::Student, false};
             PaperSetsJob job{kDetails, setsOfPrint(someQuestions(), options.sets, 7),
                              options, QStringLiteral("ABCD-EFGH"), true, true};
             return savePaperSets(std::move(job), UnicodeFonts::assetFiles(), folder, kNow).result().paths;
         }},
        {"workbook",
         [](const QString &folder) {
             ResultsWorkbookDetails details{QStringLiteral("Class 9 B"), 7, 3, QStringLiteral("Science"), {}};
             const SavedFile saved =
                 saveResultsWorkbook(details, {}, {}, 0, kNow.date(), folder, QStringLiteral("results.xlsx")).result();
             return QStringList{saved.path};
         }},
        {"template",
         [](const QString &folder) {
             return QStringList{writeExportFile(folder, QStringLiteral("questions-template.xlsx"), encodeQuestionTemplate())};
         }},
    };
}

// A read-only view of a folder (a bind mount remounted read-only): root may not write there either.
// False where this process may not mount.
bool mountReadOnly(const QString &source, const QString &target)
{
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), source, target}) != 0) {
        return false;
    }
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), target}) != 0) {
        QProcess::execute(QStringLiteral("umount"), {target});
        return false;
    }
    return true;
}

} // namespace

class TestExportFiles : public QObject
{
    Q_OBJECT

    mode_t savedMask = 022;

private Q_SLOTS:
    void init() { savedMask = ::umask(022); }
    void cleanup() { ::umask(savedMask); }

    // Every exported file has the mode any document of the teacher's gets, whatever the temporary
    // file it was written through, and also when it replaces a private file of that name.
    void exportedFilesFollowTheUmask_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("replacing");
        for (int i = 0; i < writers().size(); ++i) {
            for (const int mask : {022, 077}) {
                for (const bool replacing : {false, true}) {
                    QTest::addRow("%s, umask %03o%s", writers()[i].first, mask, replacing ? ", replacing" : "")
                        << i << mask << replacing;
                }
            }
        }
    }
    void exportedFilesFollowTheUmask()
    {
        QFETCH(int, writer);
        QFETCH(int, mask);
        QFETCH(bool, replacing);
        QTemporaryDir dir;
        const Writer write = writers()[writer].second;
        ::umask(mode_t(mask));
        QCOMPARE(documentMode(), 0666u & ~unsigned(mask));
        QStringList paths = write(dir.path());
        if (replacing) {
            for (const QString &path : std::as_const(paths)) {
                QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
            }
            paths = write(dir.path());
        }
        QVERIFY(!paths.isEmpty());
        for (const QString &path : std::as_const(paths)) {
            QVERIFY2(!path.isEmpty(), "nothing written");
            struct stat info{};
            QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
            QCOMPARE(QString::number(info.st_mode & 0777, 8), QString::number(0666 & ~mask, 8));
        }
        // No temporary file is left beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), paths.size());
    }

    // Whether a folder can take the file, said before anything is drawn; a probe leaves nothing.
    void folderWriteProblems_data()
    {
        QTest::addColumn<QString>("folder"); // under the test's folder
        QTest::addColumn<QString>("words");  // {folder} and {file} filled in; empty: no problem
        QTest::newRow("a folder") << "papers" << "";
        QTest::newRow("a folder still to make") << "papers/new/deeper" << "";
        QTest::newRow("a file in its place") << "notes" << "Cannot save in {folder}: {file} is a file, not a folder.";
        QTest::newRow("a file on its way") << "notes/sub" << "Cannot save in {folder}: {file} is a file, not a folder.";
    }
    void folderWriteProblems()
    {
        QFETCH(QString, folder);
        QFETCH(QString, words);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("papers")));
        QFile notes(dir.filePath(QStringLiteral("notes")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        const QString path = dir.filePath(folder);
        words.replace(QStringLiteral("{folder}"), path).replace(QStringLiteral("{file}"), notes.fileName());
        QCOMPARE(folderWriteProblem(path), words);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"notes", "papers"}));
        // A write there fails with the same words, and is not attempted in vain elsewhere.
        if (!words.isEmpty()) {
            const SavedFiles saved = writeExportFiles(path, {{QStringLiteral("x.pdf"), "x"}});
            QVERIFY(saved.paths.isEmpty());
            QCOMPARE(saved.words, words);
        }
        // Not a refusal the teacher can mend: nothing to say beforehand.
        QCOMPARE(folderWriteProblem(QStringLiteral("/proc/orvanta-no-folder")), QString());
    }

    // A read-only mount refuses root too: said before, and by the write itself.
    void aReadOnlyFolderIsSaidAsSuch()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("stick"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("source/inner")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("stick")));
        if (!mountReadOnly(dir.filePath(QStringLiteral("source")), target)) {
            QSKIP("this process may not mount");
        }
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {target}); });
        const QString words = QStringLiteral("Cannot save in %1: you do not have permission to write there.");
        QCOMPARE(folderWriteProblem(target), words.arg(target));
        QCOMPARE(folderWriteProblem(target + QStringLiteral("/inner/new")), words.arg(target + QStringLiteral("/inner/new")));
        const SavedFiles saved = writeExportFiles(target, {{QStringLiteral("x.pdf"), "x"}});
        QVERIFY(saved.paths.isEmpty());
        QCOMPARE(saved.words, words.arg(target));
        QString error;
        QString said;
        QVERIFY(writeExportFile(target + QStringLiteral("/inner"), QStringLiteral("x.pdf"), "x", &error, &said).isEmpty());
        QCOMPARE(said, words.arg(target + QStringLiteral("/inner")));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExportFiles)
#include "test_export_files.moc"
