#include "app/desktop_identity.h"
#include "utils/assets.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

// Where the program finds its files in the build folder and once installed, and how its window
// names itself to the desktop.
class TestInstallLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { qunsetenv("ORVANTA_ASSETS_DIR"); }

    // ORVANTA_ASSETS_DIR, else assets/ beside the program, else ../share/orvanta-teacher/.
    void assetsFolderOrder_data()
    {
        QTest::addColumn<bool>("withEnvironment");
        QTest::addColumn<bool>("withBeside");
        QTest::addColumn<bool>("withShare");
        QTest::addColumn<QString>("expected");
        QTest::newRow("environment first") << true << true << true << "custom";
        QTest::newRow("beside the program (the build folder)") << false << true << true << "prefix/bin/assets";
        QTest::newRow("the installed share folder") << false << false << true << "prefix/share/orvanta-teacher";
        // Nothing there: the installed place, so a missing file is reported where it belongs.
        QTest::newRow("neither") << false << false << false << "prefix/share/orvanta-teacher";
    }

    void assetsFolderOrder()
    {
        QFETCH(bool, withEnvironment);
        QFETCH(bool, withBeside);
        QFETCH(bool, withShare);
        QFETCH(QString, expected);
        QTemporaryDir layout;
        QDir root(layout.path());
        QVERIFY(root.mkpath("prefix/bin"));
        if (withBeside) {
            QVERIFY(root.mkpath("prefix/bin/assets"));
        }
        if (withShare) {
            QVERIFY(root.mkpath("prefix/share/orvanta-teacher"));
        }
        if (withEnvironment) {
            qputenv("ORVANTA_ASSETS_DIR", QFile::encodeName(root.filePath("custom")));
        }
        QCOMPARE(Assets::directoryFor(root.filePath("prefix/bin")), root.filePath(expected));
    }

    // The window carries the desktop entry's name and the logo as its icon.
    void desktopIdentity()
    {
        DesktopIdentity::apply();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("test.orvanta.Teacher"));
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    }
};

QTEST_MAIN(TestInstallLayout)
#include "test_install_layout.moc"
