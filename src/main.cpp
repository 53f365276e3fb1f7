#include "services/accessibility_settings_service.h"
#include "app/app_config.h"
#include "app/application_root.h"
#include "app/desktop_identity.h"
#include "app/export_command.h"
#include "utils/assets.h"
#include "services/auth_storage.h"
#include "utils/diagnostics.h"
#include "app/self_test.h"
#include "app/startup.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

Q_LOGGING_CATEGORY(lcApp, "orvanta.app", QtInfoMsg)

int main(int argc, char *argv[])
{
    Startup::begin();
    installMaskingMessageHandler();
    // A file over the size limit is then a failed write (EFBIG) the teacher is told of, not a kill.
    std::signal(SIGXFSZ, SIG_IGN);

    // The installation's settings are checked before anything else, so a wrong address is refused
    // with a clear message even where no display is available.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const QString applicationDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    // `orvanta-teacher export …` writes papers or workbooks and ends, without a window.
    if (isExportCommand(arguments)) {
        return runExportCommand(argc, argv, arguments, applicationDir);
    }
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

    // The self-test draws offscreen: it runs where no display is (a package check, a server).
    if (loaded.config->selfTest && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // 1. The toolkit's binding, before any platform service is used.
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
    Startup::mark("toolkit");

    // 2. The preference store. The credential store (the remembered password's read, a removal the
    //    login screen's session check asks for) is called once the first frame is on screen; the
    //    login fills the password in when it arrives.
    StorageAuth::init(nullptr, StorageAuth::PasswordRead::Later);
    Startup::mark("preference store");
    // 3. The committed accessibility values.
    ApplicationRoot::instance().accessibility()->initialize();
    Startup::mark("accessibility settings");

    // 4. The window's platform and the faces its first frame draws; the others follow that frame.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (const QStringList failed = Assets::registerInterfaceFonts(); !failed.isEmpty()) {
        qCWarning(lcApp).noquote() << "Fonts not loaded, using the system's:" << failed.join(QLatin1String(", "));
    }
    Startup::mark("fonts");

    // 5 and 6. Mount the root; the window shows itself when ready.
    QQmlApplicationEngine engine;
    ApplicationRoot::prepareEngine(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    Startup::mark("interface loaded");
    Startup::watchFirstFrame(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    Startup::afterFirstFrame([] {
        if (const QStringList failed = Assets::registerFallbackFonts(); !failed.isEmpty()) {
            qCWarning(lcApp).noquote() << "Fonts not loaded, using the system's:" << failed.join(QLatin1String(", "));
        }
        StorageAuth::openCredentialStore();
        Startup::mark("fallback fonts and the credential store");
    });

    if (selfTest) {
        return runSelfTest(engine);
    }
    return app.exec();
}
