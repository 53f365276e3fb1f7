// The yardstick of the start-up benchmark: the smallest Qt Quick window (1200 × 700, one text),
// started the way the program starts and ending at its first frame in the same way.
#include "app/startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    Startup::begin();
    QGuiApplication app(argc, argv);
    Startup::mark("toolkit");
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BareWindow/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    Startup::mark("interface loaded");
    Startup::watchFirstFrame(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    return app.exec();
}
