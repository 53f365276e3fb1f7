#include "app/startup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <memory>
#include <utility>

#include <cstdio>
#include <cstdlib>
#include <ctime>

Q_LOGGING_CATEGORY(lcStartup, "orvanta.startup", QtInfoMsg)

namespace {

long long mainStartedNs = 0;

QElapsedTimer &sinceMain()
{
    static QElapsedTimer timer;
    return timer;
}

// Set on the render thread, read on the interface thread.
std::atomic<bool> firstFrameDrawn = false;
QList<void (*)()> &pending()
{
    static QList<void (*)()> work;
    return work;
}

// On the interface thread: everything that waited for the first frame, once.
void runPending()
{
    for (void (*work)() : std::exchange(pending(), {})) {
        work();
    }
}

// The process's peak resident memory so far, in kB (0 where /proc is not there).
long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

namespace Startup {

void begin()
{
    mainStartedNs = monotonicNs();
    sinceMain().start();
}

void mark(const char *step)
{
    if (sinceMain().isValid()) {
        qCDebug(lcStartup, "%7.2f ms  %s", double(sinceMain().nsecsElapsed()) / 1e6, step);
    }
}

void watchFirstFrame(QQuickWindow *window)
{
    if (!window) {
        return;
    }
    const bool exitThere = qEnvironmentVariableIsSet("ORVANTA_EXIT_AT_FIRST_FRAME");
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, connection, exitThere] {
        QObject::disconnect(*connection);
        if (exitThere) {
            std::printf("first-frame %lld %ld %lld\n", monotonicNs(), peakMemoryKb(), mainStartedNs);
            std::fflush(stdout);
            std::_Exit(0);
        }
        mark("first frame");
        firstFrameDrawn = true;
        // Queued to the interface thread (frames may be drawn on a thread of their own).
        QMetaObject::invokeMethod(window, runPending, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

void afterFirstFrame(void (*work)())
{
    if (firstFrameDrawn) {
        work();
        return;
    }
    if (pending().isEmpty()) {
        QTimer::singleShot(kLatestDeferralMs, runPending);
    }
    pending().append(work);
}

} // namespace Startup
