/*
 * Walks the running interface screen by screen and turns what goes wrong into an exit code. A
 * message handler counts warnings and errors into one shared counter, and the walk adds to it when
 * a screen redraws while idle or fails to appear. The walk pumps the event loop itself between
 * steps, so QML keeps working while it waits. Without login details in the environment it ends
 * after the login screen.
 */
#include "app/self_test.h"

#include "controllers/section_keys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <cstdio>
#include <functional>

namespace {

int problems = 0;
// The handler that was in place before; non-null also means that counting is installed.
QtMessageHandler nextHandler = nullptr;

// Qt 6.4 says so once per face and script whenever Gurmukhi or Devanagari text falls back from
// Inter to the Noto faces, which is how such text is meant to be drawn.
bool isFontFallbackNote(const QString &message)
{
    return message.trimmed().startsWith(QLatin1String("OpenType support missing for"));
}

// Counts, then passes every message on, so font notes are still handed over though they add
// nothing.
void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
        !isFontFallbackNote(message)) {
        ++problems;
    }
    nextHandler(type, context, message);
}

// Tests done before the deadline, so a condition already true succeeds at once. Handling events is
// what lets the condition become true; the short sleep keeps the loop from spinning when none are
// pending.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void settle(int ms = 150)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Frames the window drew per second while nothing happened for a while. A still screen draws
// nothing but a text cursor's blink (two frames a second).
double idleFrameRate(QQuickWindow *window)
{
    settle(1000);
    int frames = 0;
    // With the window as context the signal is delivered on the window's thread, so frames changes
    // only there even if another thread renders. The lambda refers to a local, so the connection
    // has to go before the return.
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    constexpr int kMeasureMs = 3000;
    settle(kMeasureMs);
    QObject::disconnect(counting);
    return frames * 1000.0 / kMeasureMs;
}

// Leaves room above the cursor's blink: 9 frames in the 3 seconds measured give exactly 3.0 and
// pass, 10 give 3.3 and count as a problem.
constexpr double kIdleFrameLimit = 3.0;

void checkIdle(QQuickWindow *window, const QString &screen)
{
    const double rate = idleFrameRate(window);
    std::printf("self-test: idle %s: %.1f frames/s\n", qPrintable(screen), rate);
    if (rate > kIdleFrameLimit) {
        std::printf("self-test: %s redraws while idle\n", qPrintable(screen));
        ++problems;
    }
}

void shown(const QString &name)
{
    std::printf("self-test: %s\n", qPrintable(name));
    // Flushed at once so that the last screen reached is on record if the next step crashes.
    std::fflush(stdout);
}

} // namespace

void countSelfTestProblems()
{
    // A second install would return countingHandler itself as the previous handler, which would
    // then call itself without end. Calling this before runSelfTest counts earlier messages too.
    if (!nextHandler) {
        nextHandler = qInstallMessageHandler(countingHandler);
    }
}

int runSelfTest(QQmlApplicationEngine &engine)
{
    countSelfTestProblems();
    // Null when there is no root object or it is not a window; walked then starts false and find
    // is not called.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    auto find = [window](const char *name) { return window->findChild<QObject *>(QLatin1String(name)); };

    bool walked = window && waitUntil([&] { return find("teacherLogin") != nullptr; });
    if (walked) {
        settle();
        shown(QStringLiteral("TeacherLogin"));
        checkIdle(window, QStringLiteral("TeacherLogin"));
    }

    const QString login = qEnvironmentVariable("ORVANTA_SELF_TEST_LOGIN");
    if (walked && !login.isEmpty()) {
        QObject *form = find("teacherLogin")->property("form").value<QObject *>();
        // Only the first colon divides: user:pa:ss gives user and pa:ss, so a password may hold
        // colons.
        form->setProperty("email", login.section(u':', 0, 0));
        form->setProperty("password", login.section(u':', 1));
        QMetaObject::invokeMethod(form, "submitLogin");
        walked = waitUntil([&] { return find("teacherDashboard") != nullptr; });
    }
    if (walked && !login.isEmpty()) {
        settle();
        shown(QStringLiteral("TeacherDashboard"));
        checkIdle(window, QStringLiteral("TeacherDashboard"));
        QObject *dashboard = find("teacherDashboard")->property("controller").value<QObject *>();
        QObject *content = find("sectionContent");
        for (const QString &section : {Section::submitQuestions, Section::setupQuiz, Section::quizResults,
                                       Section::submissionsLog}) {
            QMetaObject::invokeMethod(dashboard, "selectSection", Q_ARG(QString, section));
            // Gives the section's item time to be replaced before it is read from content.
            settle(400);
            QObject *screen = content->property("item").value<QObject *>();
            shown(QStringLiteral("section %1: %2").arg(section, screen ? screen->objectName() : QStringLiteral("none")));
        }
        // A quiz's results and a student's summary, reached the way the quiz list and a card reach them.
        const QVariantMap quiz{{QStringLiteral("quizId"), 2101},
                               {QStringLiteral("quizSize"), 10},
                               {QStringLiteral("quizTitle"), QStringLiteral("Mathematics")},
                               {QStringLiteral("className"), QStringLiteral("Class 10 A")},
                               {QStringLiteral("subjectName"), QStringLiteral("Mathematics")},
                               {QStringLiteral("topics"), QStringList{QStringLiteral("Real Numbers")}}};
        const QVariantMap student{{QStringLiteral("studentId"), QStringLiteral("11302")},
                                  {QStringLiteral("studentName"), QStringLiteral("Harjot Singh Sekhon")},
                                  {QStringLiteral("className"), QStringLiteral("Class 10 A")}};
        QMetaObject::invokeMethod(dashboard, "navigateToQuizResults", Q_ARG(QVariantMap, quiz));
        settle(600);
        QObject *results = content->property("item").value<QObject *>();
        shown(QStringLiteral("section %1: %2").arg(Section::quizResultsDetails,
                                                   results ? results->objectName() : QStringLiteral("none")));
        QMetaObject::invokeMethod(dashboard, "navigateToStudentPerformance", Q_ARG(QVariantMap, student));
        settle(600);
        QObject *summary = content->property("item").value<QObject *>();
        shown(QStringLiteral("section %1: %2").arg(Section::studentPerformance,
                                                   summary ? summary->objectName() : QStringLiteral("none")));
        QMetaObject::invokeMethod(dashboard, "navigateBackFromStudentPerformance");
        settle(400);
        QMetaObject::invokeMethod(dashboard, "selectSection", Q_ARG(QString, Section::submissionsLog));
        settle(400);
        // Each popup is opened only to be drawn for a moment: warnings raised meanwhile go into
        // the count.
        for (const char *dialog : {"logoutDialog", "exitDialog", "accessibilityPopup"}) {
            QObject *popup = find(dialog);
            QMetaObject::invokeMethod(popup, "open");
            settle();
            QMetaObject::invokeMethod(popup, "close");
            shown(QString::fromLatin1(dialog));
        }
    }
    // Reached when the window, login screen or dashboard is missing; the added problem makes the
    // exit code 1 even without a warning.
    if (!walked) {
        std::printf("self-test: a screen did not appear\n");
        ++problems;
    }
    std::printf("self-test: %d warning(s) or error(s)\n", problems);
    std::fflush(stdout);
    return problems == 0 ? 0 : 1;
}
