#include "services/accessibility_settings_service.h"
#include "app/app_config.h"
#include "app/application_root.h"
#include "app/platform_theme.h"
#include "app/desktop_identity.h"
#include "utils/assets.h"
#include "services/auth_storage.h"
#include "utils/diagnostics.h"
#include "app/self_test.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

Q_LOGGING_CATEGORY(lcApp, "orvanta.app", QtInfoMsg)

int main(int argc, char *argv[])
{
    installMaskingMessageHandler();

    // The installation's settings are checked before anything else, so a wrong address is refused
    // with a clear message even where no display is available.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const QString applicationDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    const AppConfig::Result loaded =
        AppConfig::load(arguments, QProcessEnvironment::systemEnvironment(), applicationDir);
    if (!loaded.help.isEmpty()) {
        std::printf("%s", qPrintable(loaded.help));
        return 0;
    }
    if (!loaded.config) {
        std::fprintf(stderr, "orvanta-teacher: %s\n", qPrintable(loaded.error));
        return 2;
    }

    // 1. The toolkit's binding, before any platform service is used.
    preferPortalDialogs();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QGuiApplication::setApplicationName(QStringLiteral("orvanta-teacher"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvanta TEACHER"));
    QGuiApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    DesktopIdentity::apply();
    AppConfig::setCurrent(*loaded.config);
    const bool selfTest = loaded.config->selfTest;
    if (selfTest) {
        countSelfTestProblems();
    }

    // 2. The preference store (and the remembered password's read, which completes later).
    StorageAuth::init();
    // 3. The committed accessibility values.
    AccessibilitySettingsService::instance().initialize();

    // 4. The window's platform and fonts.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (const QStringList failed = Assets::registerFonts(); !failed.isEmpty()) {
        qCWarning(lcApp).noquote() << "Fonts not loaded, using the system's:" << failed.join(QLatin1String(", "));
    }

    // 5 and 6. Mount the root; the window shows itself when ready.
    QQmlApplicationEngine engine;
    ApplicationRoot::prepareEngine(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }

    if (selfTest) {
        return runSelfTest(engine);
    }
    return app.exec();
}
