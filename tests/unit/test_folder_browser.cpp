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
        for (const char *folder : {"b", "A", "a10", "a9", ".hidden", "empty", "with space/inner"}) {
            QVERIFY(dir.mkpath(QString::fromUtf8(folder)));
        }
        QFile file(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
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
        QSignalSpy moved(&browser, &FolderBrowser::folderChanged);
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
        browser.openRow(-1);
        browser.openRow(100000);
        QCOMPARE(browser.folder(), QStringLiteral("/"));
    }
};

QTEST_GUILESS_MAIN(TestFolderBrowser)
#include "test_folder_browser.moc"
