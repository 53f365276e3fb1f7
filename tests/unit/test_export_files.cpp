#include "export/export_file.h"
#include "export/question_paper.h"
#include "export/question_sheet.h"
#include "export/results_workbook.h"
#include "services/question_draft_store.h"
#include "test_support.h"
#include "utils/random_source.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <thread>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// A writer gives the paths it wrote, or none and the teacher's words.
using Writer = std::function<SavedFiles(const QString &folder)>;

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
             return SavedFiles{saved.path.isEmpty() ? QStringList() : QStringList{saved.path}, saved.error, saved.words};
         }},
        {"student sets, a file each",
         [](const QString &folder) {
             const PaperPrintOptions options{2, PaperCopy::Student, false};
             PaperSetsJob job{kDetails, setsOfPrint(someQuestions(), options.sets, 7),
                              options, QStringLiteral("ABCD-EFGH"), true, true};
             return savePaperSets(std::move(job), UnicodeFonts::assetFiles(), folder, kNow).result();
         }},
        {"workbook",
         [](const QString &folder) {
             ResultsWorkbookDetails details{QStringLiteral("Class 9 B"), 7, 3, QStringLiteral("Science"), {}};
             const SavedFile saved =
                 saveResultsWorkbook(details, {}, {}, 0, kNow.date(), folder, QStringLiteral("results.xlsx")).result();
             return SavedFiles{saved.path.isEmpty() ? QStringList() : QStringList{saved.path}, saved.error, saved.words};
         }},
        {"template",
         [](const QString &folder) {
             SavedFiles saved;
             const QString path = writeExportFile(folder, QStringLiteral("questions-template.xlsx"),
                                                  encodeQuestionTemplate(), &saved.error, &saved.words);
             if (!path.isEmpty()) {
                 saved.paths << path;
             }
             return saved;
         }},
    };
}

// The teacher's unsent questions are saved the same careful way.
SavedFiles writeDraft(const QString &folder)
{
    QuestionDraft draft;
    draft.teacherId = 42;
    draft.classNumber = QStringLiteral("9");
    draft.subject = QStringLiteral("Science");
    for (int i = 0; i < 60; ++i) {
        draft.questions.append({QStringLiteral("Which gas do plants take in, question %1?").arg(i),
                                QStringLiteral("Carbon dioxide"), QStringLiteral("Oxygen"), std::nullopt,
                                std::nullopt, false});
    }
    const QuestionDraftStore store(folder, QStringLiteral("https://school.example"));
    QString error;
    if (!store.write(draft, &error)) {
        return SavedFiles{{}, error, error};
    }
    return SavedFiles{{store.pathFor(42)}, {}, {}};
}

QList<std::pair<const char *, Writer>> writersAndDraft()
{
    return writers() << std::pair<const char *, Writer>{"draft", writeDraft};
}

// A small disk of its own: a tmpfs of the given size, private to the user. False where this
// process may not mount.
bool mountSmallDisk(const QString &target, int kib)
{
    return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                       QStringLiteral("size=%1k,mode=0700").arg(kib),
                                                       QStringLiteral("tmpfs"), target}) == 0;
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
        QStringList paths = write(dir.path()).paths;
        if (replacing) {
            for (const QString &path : std::as_const(paths)) {
                QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
            }
            paths = write(dir.path()).paths;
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

    // A disk too full for the file: the save says so in the teacher's words, the earlier file of
    // that name is left as it was and no new file appears. A save that has room writes it whole.
    void aFullDiskNeverFakesSuccess_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("free");
        for (int i = 0; i < writersAndDraft().size(); ++i) {
            for (const int free : {1024, 4096, 40960}) {
                QTest::addRow("%s, %d KiB free", writersAndDraft()[i].first, free / 1024) << i << free;
            }
        }
    }
    void aFullDiskNeverFakesSuccess()
    {
        QFETCH(int, writer);
        QFETCH(int, free);
        const Writer write = writersAndDraft()[writer].second;
        // What a whole file holds, and its names, from a disk with room.
        QTemporaryDir roomy;
        const SavedFiles reference = write(roomy.path());
        QVERIFY2(!reference.paths.isEmpty(), qPrintable(reference.error));
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        if (!mountSmallDisk(disk, 1024)) {
            QSKIP("this process may not mount a tmpfs; the RLIMIT_FSIZE test covers the writers");
        }
        // Lazily: a draft's lock stays open until the process ends.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), disk}); });
        const QByteArray earlier("the earlier file, still here");
        QStringList names;
        for (const QString &path : reference.paths) {
            names << QFileInfo(path).fileName();
            QFile file(QDir(disk).filePath(names.last()));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        }
        QVERIFY(fillDisk(disk, free));
        // Every file but a draft's lock file, which takes no room.
        const auto files = [&disk] {
            QStringList names = QDir(disk).entryList(QDir::Files | QDir::Hidden);
            names.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".lock")); });
            return names;
        };
        const QStringList before = files();

        const SavedFiles saved = write(disk);
        if (saved.paths.isEmpty()) {
            QCOMPARE(saved.words, QStringLiteral("The disk is full: %1").arg(disk));
            for (const QString &name : std::as_const(names)) {
                QFile file(QDir(disk).filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), earlier);
            }
            QCOMPARE(files(), before);
        } else {
            QVERIFY2(free > 4096, "a file saved with no room for it");
            QCOMPARE(saved.paths.size(), reference.paths.size());
            for (qsizetype i = 0; i < saved.paths.size(); ++i) {
                QCOMPARE(QFileInfo(saved.paths[i]).size(), QFileInfo(reference.paths[i]).size());
            }
        }
    }

    // A file larger than the process may write (RLIMIT_FSIZE, or a FAT stick's 4 GiB) has words of
    // its own; the earlier file stays.
    void aFileTooLargeForTheDiskIsSaidAsSuch()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.xlsx"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        QuestionDraftStore store(dir.path(), QStringLiteral("https://school.example"));
        QuestionDraft draft;
        draft.teacherId = 7;
        draft.questions.append({QString(3000, u'q'), QStringLiteral("a"), QStringLiteral("b"), {}, {}, false});
        QuestionDraft first = draft;
        first.questions = {{QStringLiteral("short"), QStringLiteral("a"), QStringLiteral("b"), {}, {}, false}};
        QVERIFY(store.write(first));
        QFile draftFile(store.pathFor(7));
        QVERIFY(draftFile.open(QIODevice::ReadOnly));
        const QByteArray draftBefore = draftFile.readAll();
        draftFile.close();

        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        struct rlimit small = saved;
        small.rlim_cur = 2048;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        QString error;
        QString words;
        const QString written = writeExportFile(dir.path(), QStringLiteral("results.xlsx"), QByteArray(5000, 'x'), &error, &words);
        QString draftWords;
        const bool draftWritten = store.write(draft, &draftWords);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(written.isEmpty());
        QCOMPARE(words, QStringLiteral("The file is too large for this disk"));
        QVERIFY(error.endsWith(words));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        QVERIFY(!draftWritten);
        QCOMPARE(draftWords, QStringLiteral("The file is too large for this disk"));
        QVERIFY(draftFile.open(QIODevice::ReadOnly));
        QCOMPARE(draftFile.readAll(), draftBefore);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QFileInfo(store.pathFor(7)).fileName(), QFileInfo(store.lockPathFor(7)).fileName(),
                              "results.xlsx"}));
    }

    // The export command never replaces a file: a name taken, even by another export saving into
    // the same folder at the same moment, gives " (2)", " (3)", …, and every path given is on disk.
    void theCommandKeepsEveryExistingFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("with an extension") << "results.xlsx"
                                           << QStringList{"results.xlsx", "results (2).xlsx", "results (3).xlsx"};
        QTest::newRow("without one") << "notes" << QStringList{"notes", "notes (2)", "notes (3)"};
        QTest::newRow("a hidden-looking name") << ".xlsx" << QStringList{".xlsx", ".xlsx (2)", ".xlsx (3)"};
        // 253 bytes: the number takes the room of one letter (3 bytes in Gurmukhi).
        const QString longest = QString(83, QChar(0x0A15)) + QStringLiteral(".pdf");
        QTest::newRow("near the longest a name can be")
            << longest << QStringList{longest, QString(82, QChar(0x0A15)) + " (2).pdf",
                                      QString(82, QChar(0x0A15)) + " (3).pdf"};
    }
    void theCommandKeepsEveryExistingFile()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        setExistingFiles(ExistingFiles::Keep);
        const auto replaceAgain = qScopeGuard([] { setExistingFiles(ExistingFiles::Replace); });
        QTemporaryDir dir;
        QStringList written;
        for (int i = 0; i < 3; ++i) {
            const QString path = writeExportFile(dir.path(), name, QByteArray::number(i));
            QVERIFY(!path.isEmpty());
            QVERIFY(QFileInfo(path).fileName().toUtf8().size() <= kMaxFileNameBytes);
            written << QFileInfo(path).fileName();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray::number(i));
        }
        QCOMPARE(written, expected);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // Many saves of the same names at once (as two exports started a second apart): every file
    // given is on disk with its own bytes; none is lost, none is left half.
    void simultaneousSavesLoseNothing()
    {
        setExistingFiles(ExistingFiles::Keep);
        const auto replaceAgain = qScopeGuard([] { setExistingFiles(ExistingFiles::Replace); });
        QTemporaryDir dir;
        constexpr int kSavers = 6;
        QList<SavedFiles> saved(kSavers);
        std::vector<std::thread> savers;
        for (int i = 0; i < kSavers; ++i) {
            savers.emplace_back([&, i] {
                QList<std::pair<QString, QByteArray>> files;
                for (int n = 0; n < 5; ++n) {
                    files.append({QStringLiteral("set-%1.pdf").arg(n), QByteArray::number(i * 100 + n)});
                }
                saved[i] = writeExportFiles(dir.path(), files);
            });
        }
        for (std::thread &saver : savers) {
            saver.join();
        }
        QSet<QString> paths;
        for (int i = 0; i < kSavers; ++i) {
            QCOMPARE(saved[i].paths.size(), 5);
            for (int n = 0; n < 5; ++n) {
                QFile file(saved[i].paths[n]);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), QByteArray::number(i * 100 + n));
                paths.insert(saved[i].paths[n]);
            }
        }
        QCOMPARE(paths.size(), kSavers * 5);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kSavers * 5);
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
