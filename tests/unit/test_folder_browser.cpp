/*
 * Runs the folder browser against a real directory tree in a temporary folder. The tree and the
 * default locale are set up once, before the first test, and the tests then only read them,
 * because the expected lists are exact. Each test makes its own browser, opens a starting folder,
 * moves by typed path or by row number, and reads back the folder, rows, error or empty text.
 */
#include "services/folder_browser.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestFolderBrowser : public QObject
{
    Q_OBJECT

    QTemporaryDir root;

    // Reads the rows through the model in row order, so comparing the result with a list checks
    // the sorting as well as the content.
    QStringList names(const FolderBrowser &browser)
    {
        QStringList shown;
        for (int row = 0; row < browser.rowCount(); ++row) {
            shown << browser.data(browser.index(row), FolderBrowser::NameRole).toString();
        }
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        // The order a teacher's own language sorts in, whatever the test machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::India));
        QDir dir(root.path());
        // The names tell sort orders apart: by character code "a10" would come before "a9", while
        // the expected order counts 9 before 10. mkpath also creates missing parents, so "with
        // space/inner" makes two folders.
        for (const char *folder : {"b", "A", "a10", "a9", ".hidden", "empty", "with space/inner"}) {
            QVERIFY(dir.mkpath(QString::fromUtf8(folder)));
        }
        // The files stay empty, since the tests look only at names. "notes.txt" sits beside the
        // top folders to show that folder mode leaves files out.
        for (const char *name : {"notes.txt", "with space/a.CSV", "with space/b.xlsx", "with space/c.pdf",
                                 "with space/.hidden.csv"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    // Folders only, no hidden ones, in the order a person sorts them.
    void listsTheFoldersInside()
    {
        FolderBrowser browser;
        QVERIFY(browser.open(root.path()));
        QCOMPARE(names(browser), (QStringList{"A", "a9", "a10", "b", "empty", "with space"}));
        QVERIFY(browser.emptyText().isEmpty());
        QCOMPARE(browser.data(browser.index(5), FolderBrowser::PathRole).toString(), root.filePath("with space"));
    }

    void typedPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty: refused, the folder on show stays

        // Relative entries resolve against the root, which typedPaths opens first. The root
        // already exists here because QTest runs initTestCase before any data function.
        QTest::newRow("absolute") << root.filePath("b") << root.filePath("b");
        QTest::newRow("relative to the folder on show") << "with space/inner" << root.filePath("with space/inner");
        QTest::newRow("surrounding blanks") << "  b  " << root.filePath("b");
        QTest::newRow("a file url") << QUrl::fromLocalFile(root.filePath("a9")).toString() << root.filePath("a9");
        QTest::newRow("dot dot") << "b/.." << root.path();
        QTest::newRow("home") << "~" << QDir::homePath();
        QTest::newRow("a file") << "notes.txt" << QString();
        QTest::newRow("nowhere") << "no/such/folder" << QString();
        QTest::newRow("blank") << "   " << QString();
    }
    void typedPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        FolderBrowser browser;
        QVERIFY(browser.open(root.path()));
        // Attached after the first open, so the count covers only the typed path.
        QSignalSpy moved(&browser, &FolderBrowser::folderChanged);
        // Result, folder, error and signal must agree. For "notes.txt" that means false, still the
        // root, an error text and no signal; for "b", true, the new folder, no error and one
        // signal.
        QCOMPARE(browser.open(typed), !shown.isEmpty());
        QCOMPARE(browser.folder(), shown.isEmpty() ? root.path() : shown);
        QCOMPARE(browser.error().isEmpty(), !shown.isEmpty());
        QCOMPARE(moved.count(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) {
            QCOMPARE(browser.folderUrl(), QUrl::fromLocalFile(shown));
        }
    }

    void anErrorGoesOnceAFolderOpens()
    {
        FolderBrowser browser;
        QVERIFY(browser.open(root.path()));
        QVERIFY(!browser.open(QStringLiteral("missing")));
        // The message has to hold the full resolved path, not just the word typed.
        QVERIFY(browser.error().contains(root.filePath("missing")));
        browser.openRow(0);
        QCOMPARE(browser.folder(), root.filePath("A"));
        QVERIFY(browser.error().isEmpty());
    }

    // An empty folder can be chosen: it says so rather than showing a blank list.
    void anEmptyFolderSaysSo()
    {
        FolderBrowser browser;
        QVERIFY(browser.open(root.filePath("empty")));
        QCOMPARE(browser.rowCount(), 0);
        QVERIFY(!browser.emptyText().isEmpty());
    }

    // File mode: the folders, then the files the filters take (any case, no hidden ones).
    void fileMode_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("files");
        // "a.CSV" matches *.csv despite its case, while ".hidden.csv" matches too but stays out.
        QTest::newRow("spreadsheets") << QStringList{"Spreadsheets (*.xlsx *.csv)"} << QStringList{"a.CSV", "b.xlsx"};
        QTest::newRow("two filters") << QStringList{"Workbooks (*.xlsx)", "*.pdf"} << QStringList{"b.xlsx", "c.pdf"};
        QTest::newRow("no filter") << QStringList{} << QStringList{"a.CSV", "b.xlsx", "c.pdf"};
        QTest::newRow("nothing matches") << QStringList{"Text (*.odt)"} << QStringList{};
    }
    void fileMode()
    {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, files);
        FolderBrowser browser;
        QVERIFY(browser.open(root.filePath("with space")));
        QCOMPARE(names(browser), QStringList{"inner"});
        QVERIFY(browser.fileAtPath(QStringLiteral("a.CSV")).isEmpty()); // not in folder mode
        // Filters and mode change after the folder is open, so the rows must update without
        // opening it again.
        browser.setNameFilters(filters);
        browser.setFileMode(true);
        QCOMPARE(names(browser), QStringList{"inner"} + files);
        QCOMPARE(browser.fileAt(0), QUrl());
        QVERIFY(browser.data(browser.index(0), FolderBrowser::IsFolderRole).toBool());
        // Row 0 is the folder "inner", so row 1 pairs with files[0]. With no matching files the
        // loop doesn't run.
        for (int row = 1; row <= files.size(); ++row) {
            QVERIFY(!browser.data(browser.index(row), FolderBrowser::IsFolderRole).toBool());
            QCOMPARE(browser.fileAt(row), QUrl::fromLocalFile(root.filePath("with space/" + files[row - 1])));
        }
        // Opening a file's row opens nothing; a typed path to a file is that file.
        browser.openRow(1);
        // In the "nothing matches" case row 1 doesn't exist, so this also covers a row just past
        // the end.
        QCOMPARE(browser.folder(), root.filePath("with space"));
        QCOMPARE(browser.fileAtPath(QStringLiteral("c.pdf")), QUrl::fromLocalFile(root.filePath("with space/c.pdf")));
        QCOMPARE(browser.fileAtPath(QStringLiteral("inner")), QUrl());
        // File mode outlasts the move to another folder, so the empty text mentions files too.
        QVERIFY(browser.open(QStringLiteral("inner")));
        QCOMPARE(browser.emptyText(), QStringLiteral("No folders or matching files inside."));
    }

    void upStopsAtTheTop()
    {
        FolderBrowser browser;
        QVERIFY(browser.open(root.filePath("with space/inner")));
        browser.up();
        QCOMPARE(browser.folder(), root.filePath("with space"));
        QVERIFY(browser.open(QStringLiteral("/")));
        QVERIFY(!browser.canGoUp());
        browser.up();
        QCOMPARE(browser.folder(), QStringLiteral("/"));
        // Rows outside the list must be ignored, leaving the folder as it was.
        browser.openRow(-1);
        browser.openRow(100000);
        QCOMPARE(browser.folder(), QStringLiteral("/"));
    }
};

QTEST_GUILESS_MAIN(TestFolderBrowser)
#include "test_folder_browser.moc"
