#include "app/application_root.h"
#include "utils/assets.h"
#include "fixed_file_picker.h"
#include "test_backend.h"
#include "test_support.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        useCleanPreferenceStore();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Assets::registerFonts();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        ApplicationRoot::prepareEngine(*engine);
        static TestBackend *backend = new TestBackend;
        qmlRegisterSingletonInstance("OrvantaTest", 1, 0, "TestBackend", backend);
        qmlRegisterType<FixedFilePicker>("OrvantaTest", 1, 0, "FixedFilePicker");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(screens, Setup)
#include "tst_screens.moc"
