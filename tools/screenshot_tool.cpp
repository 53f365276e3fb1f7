// Renders the program's screens offscreen against an in-process demo server and saves them as PNG.
// Usage: orvanta-screenshots OUTPUT_DIR
#include "services/accessibility_settings_service.h"
#include "app/app_config.h"
#include "app/application_root.h"
#include "utils/assets.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "controllers/submission_logs_controller.h"
#include "demo_server.h"
#include "utils/json.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "services/question_draft_store.h"
#include "controllers/question_entry_form.h"
#include "controllers/submit_questions_controller.h"
#include "controllers/question_import_controller.h"
#include "export/question_sheet.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <limits>

// Refers to the statically linked QML module by name, so that the linker keeps the code that
// registers its types. Main.qml is loaded from that module.
Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

// Set once in main, after the engine has loaded Main.qml, and owned by the engine. The helpers
// below use it without a check, so none of them may run earlier.
QQuickWindow *window = nullptr;
// May be relative to the working directory. Code that hands the folder to a picker makes it
// absolute first.
QString outputDir;

// Waits with the event loop running, so animations, timers and network answers go on meanwhile. A
// plain sleep would freeze the very things that are being waited for.
void settle(int ms = 400)
{
    QTest::qWait(ms);
}

// Searches the window's QObject tree and gives null when nothing bears the name. Items that a view
// or repeater creates may be missing from that tree; those are looked up with findItem.
QObject *find(const char *name)
{
    QObject *object = window->findChild<QObject *>(QString::fromLatin1(name));
    if (!object) {
        // Popups live in the window's overlay, not under the content item.
        for (QObject *child : window->findChildren<QObject *>()) {
            if (child->objectName() == QLatin1String(name)) {
                return child;
            }
        }
    }
    return object;
}

// Polls find() with the event loop running and gives false if the object has not appeared in time.
// QCoro::waitFor, also used here, is something else: it runs a coroutine to its end.
bool waitFor(const char *name, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return find(name) != nullptr; }, timeoutMs);
}

void shot(const QString &name)
{
    // Each picture is taken at least 400 ms after the call. The slow answers further down count on
    // this: one delayed by 1500 ms is still on its way when the picture of the busy state is
    // taken.
    settle();
    const QString path = QDir(outputDir).filePath(name + QStringLiteral(".png"));
    // A picture that cannot be written is reported on stderr and the run goes on. Paths on stdout
    // are those of pictures that were saved.
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

QObject *controllerOf(const char *screen, const char *property)
{
    // Gives null when the screen is not there, and also when the property holds no QObject.
    // Callers thus get the controller behind a screen without knowing its C++ type.
    QObject *item = find(screen);
    return item ? item->property(property).value<QObject *>() : nullptr;
}

void login(const QString &email = QStringLiteral("demo.teacher@orvanta.test"))
{
    // The login screen has to be up already, because the form is used unchecked. The fields are
    // set by property name and then submitted, and the function returns when the dashboard appears
    // or after five seconds.
    QObject *form = controllerOf("teacherLogin", "form");
    form->setProperty("email", email);
    form->setProperty("password", QStringLiteral("orvanta123"));
    QMetaObject::invokeMethod(form, "submitLogin");
    waitFor("teacherDashboard");
}

void logoutQuietly()
{
    // Calls the auth service directly and runs the logout to its end, whereas the other sets go
    // through the dashboard's controller and then wait until the dashboard is gone.
    QCoro::waitFor(ApplicationRoot::instance().authService()->logout());
}

void renderSet(const QString &suffix)
{
    // Starts and ends at the login screen like the other sets. The suffix tells the passes apart
    // in the file names, so one pass does not overwrite the pictures of another.
    waitFor("teacherLogin");
    shot(QStringLiteral("login-empty") + suffix);

    QObject *form = controllerOf("teacherLogin", "form");
    // Input meant to be turned down, so that the form shows its errors and stays on the login
    // screen. login() below then overwrites both fields.
    form->setProperty("email", QStringLiteral("teacher@school"));
    form->setProperty("password", QStringLiteral("abc"));
    QMetaObject::invokeMethod(form, "submitLogin");
    shot(QStringLiteral("login-errors") + suffix);

    login();
    shot(QStringLiteral("dashboard") + suffix);

    QMetaObject::invokeMethod(find("logoutDialog"), "open");
    shot(QStringLiteral("dialog-logout") + suffix);
    // Each popup is closed before the next one opens; otherwise they would lie on top of each
    // other in the following pictures.
    QMetaObject::invokeMethod(find("logoutDialog"), "close");
    QMetaObject::invokeMethod(find("exitDialog"), "open");
    shot(QStringLiteral("dialog-exit") + suffix);
    QMetaObject::invokeMethod(find("exitDialog"), "close");
    QMetaObject::invokeMethod(find("accessibilityPopup"), "open");
    shot(QStringLiteral("accessibility") + suffix);
    QMetaObject::invokeMethod(find("accessibilityPopup"), "close");

    ApplicationRoot::instance().notifications()->info(QStringLiteral("You have been logged out"));
    ApplicationRoot::instance().notifications()->warning(QStringLiteral("Only 8 questions are available for this topic."));
    ApplicationRoot::instance().notifications()->error(QStringLiteral("Could not save the workbook: the folder is read-only, so nothing was "
                                              "written. Choose another folder and try again."),
                               QStringLiteral("Export Failed"));
    ApplicationRoot::instance().notifications()->success(QStringLiteral("Quiz created successfully"));
    shot(QStringLiteral("notifications") + suffix);
    settle(3200);
    logoutQuietly();
}

// An item by name among the visual children (list delegates have no QObject parent).
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name) {
        return root;
    }
    // Goes depth first and returns the first match in child order, or null. The root itself counts
    // too, and it must not be null.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The quiz setup in its main states, up to a create request that is still running: the class
// grid with a focus ring, after a section and after a create, the subject list opened at the top
// and near the window's foot, the date and time pickers open.
void renderQuizSetup(demo::DemoServer &server, const QString &suffix)
{
    settle(); // a shell rebuilt for new accessibility values drops the old screens first
    waitFor("teacherLogin");
    login();
    // invokeMethod finds the method at run time by its name and argument types. A renamed method
    // or a changed parameter type therefore still compiles, and the call merely fails while the
    // program runs.
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("setup-quiz")));
    waitFor("quizCreateScreen");
    QObject *quiz = controllerOf("quizCreateScreen", "controller");
    (void)QTest::qWaitFor([&] { return !quiz->property("isLoading").toBool(); }, 5000);
    shot(QStringLiteral("quiz-setup-classes") + suffix);
    if (QQuickItem *button = findItem(window->contentItem(), QStringLiteral("classButton-9"))) {
        // The focus reason matters: Qt Quick Controls show the focus ring for focus gained by the
        // keyboard, and not for focus that came from a click.
        button->forceActiveFocus(Qt::TabFocusReason);
        shot(QStringLiteral("quiz-setup-class-focus") + suffix);
    }

    QMetaObject::invokeMethod(quiz, "onClassSelected", Q_ARG(QString, QStringLiteral("10")));
    // Choosing a section starts the loading of the topics, so the wait comes before the picture
    // and before the subject list is opened.
    QMetaObject::invokeMethod(quiz, "selectSection", Q_ARG(int, 0));
    (void)QTest::qWaitFor([&] { return !quiz->property("isLoadingTopics").toBool(); }, 5000);
    shot(QStringLiteral("quiz-setup-sections") + suffix);

    QMetaObject::invokeMethod(find("subjectDropdownList"), "open");
    shot(QStringLiteral("quiz-setup-subjects-open") + suffix);
    QMetaObject::invokeMethod(find("subjectDropdownList"), "close");

    QMetaObject::invokeMethod(quiz, "onSubjectSelected", Q_ARG(QString, QStringLiteral("Mathematics")),
                              Q_ARG(QVariant, QVariant()));
    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10101), Q_ARG(bool, true));
    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10102), Q_ARG(bool, true));
    QMetaObject::invokeMethod(quiz, "updateNumberOfQuestions", Q_ARG(double, 20));
    QMetaObject::invokeMethod(quiz, "updateBufferQuestions", Q_ARG(double, 5));
    shot(QStringLiteral("quiz-setup-topics") + suffix);
    QQuickItem *panel = findItem(window->contentItem(), QStringLiteral("selectionPanel"));
    // The scroll view's content item is its flickable, which holds the scroll position. If it or
    // the subject field is missing, the scrolled pictures are left out and the set goes on.
    QObject *flickable = panel ? panel->property("contentItem").value<QObject *>() : nullptr;
    QQuickItem *subjects = findItem(window->contentItem(), QStringLiteral("subjectDropdown"));
    if (flickable && subjects) {
        // Content height less visible height is the lowest scroll position: 900 of content in a
        // panel of 500 gives 400.
        flickable->setProperty("contentY", flickable->property("contentHeight").toDouble() -
                                               flickable->property("height").toDouble());
        shot(QStringLiteral("quiz-setup-topic-list") + suffix);
        // The subject field brought down to the window's foot, its list open above it.
        const double fieldY = subjects->mapToItem(panel, QPointF()).y() + flickable->property("contentY").toDouble();
        // fieldY is the field's place in the content: its visible place plus what is scrolled
        // away. With fieldY 700, a panel of 500 and a field of 40, wanted is 448 and the scroll
        // position 252. The field then ends at 488, 12 above the foot. The max keeps the position
        // from going negative.
        const double wanted = panel->height() - subjects->height() - 12;
        flickable->setProperty("contentY", std::max(0.0, fieldY - wanted));
        // Lets the scroll take effect before the list opens, since the list is placed by the
        // field.
        settle(50);
        QMetaObject::invokeMethod(find("subjectDropdownList"), "open");
        shot(QStringLiteral("quiz-setup-subjects-open-low") + suffix);
        QMetaObject::invokeMethod(find("subjectDropdownList"), "close");
        // Back to the top, so that the pictures that follow do not depend on this block having
        // run.
        flickable->setProperty("contentY", 0);
    }

    if (QObject *end = find("endsAtButton")) {
        QObject *date = end->property("datePicker").value<QObject *>();
        // Fixed values instead of today's date, so the picture looks the same on whatever day it
        // is taken.
        QMetaObject::invokeMethod(date, "openAt", Q_ARG(QVariant, 2026), Q_ARG(QVariant, 12),
                                  Q_ARG(QVariant, 18), Q_ARG(QVariant, 20261215), Q_ARG(QVariant, 20271215));
        shot(QStringLiteral("quiz-setup-date-picker") + suffix);
        QMetaObject::invokeMethod(date, "close");
        QObject *time = end->property("timePicker").value<QObject *>();
        QMetaObject::invokeMethod(time, "openAt", Q_ARG(QVariant, 23), Q_ARG(QVariant, 59));
        shot(QStringLiteral("quiz-setup-time-picker") + suffix);
        QMetaObject::invokeMethod(time, "close");
    }

    QMetaObject::invokeMethod(quiz, "onLanguageSelected", Q_ARG(QString, QStringLiteral("Hindi")));
    // Ticked anew after the change of language. Topic 10102 alone gives the state with too few
    // questions; 10101 is added below so that the quiz can be created.
    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10102), Q_ARG(bool, true));
    shot(QStringLiteral("quiz-setup-too-few") + suffix);

    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10101), Q_ARG(bool, true));
    // Queued before submit, which sends the request. The picture of the running request is taken
    // about 400 ms later, well inside the 1500 ms, and the wait of another 1500 ms carries the set
    // past the answer.
    server.enqueue("POST", "/teacher/create-quiz",
                   {201, R"({"success":true})", "application/json", std::chrono::milliseconds(1500)});
    QMetaObject::invokeMethod(quiz, "submit");
    shot(QStringLiteral("quiz-setup-creating") + suffix);
    settle(1500);
    shot(QStringLiteral("quiz-setup-created") + suffix);
    settle(3200);
    // Every set has to leave the program at the login screen, because the next one begins by
    // waiting for it. The wait below makes sure that the old dashboard is really gone.
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
}

// Quiz 2107's details with the Punjabi and Hindi questions of quizzes 2108 and 2114 added (up to
// perQuiz of each), so that a paper holds all three scripts. Null when the server gave none.
json trilingualDetails(demo::DemoServer &server, size_t perQuiz)
{
    // httplib takes the path with each request, so the base address is cut at its last "/api" and
    // the paths below carry that part themselves. Without an "/api" in it, rfind gives npos and
    // the address stays whole.
    httplib::Client client(server.baseUrl().substr(0, server.baseUrl().rfind("/api")));
    // The token comes straight from the server, so these requests do not depend on the program's
    // own login.
    const httplib::Headers headers{
        {"Authorization", "Bearer " + server.issueTeacherToken("demo.teacher@orvanta.test")}};
    json paper;
    for (const char *quizId : {"2107", "2108", "2114"}) {
        const auto answer = client.Get(std::string("/api/teacher/quiz/") + quizId + "/details", headers);
        // Parsed without exceptions: broken text gives a discarded value and a failed request
        // gives null. Neither is an object, so the next check skips that quiz.
        const json details = answer ? json::parse(answer->body, nullptr, false) : json();
        if (!details.is_object() || !details.contains("data")) {
            continue;
        }
        // The first quiz that answers supplies everything around the questions. Its own list is
        // emptied and then filled like those of the others, so perQuiz applies to it as well.
        if (paper.is_null()) {
            paper = details;
            paper["data"]["questions"] = json::array();
        }
        const json &questions = details["data"]["questions"];
        // With perQuiz 4, a quiz of 10 questions gives its first four and a quiz of 3 gives all
        // three. The cast is there because std::min wants two values of the same type.
        for (size_t i = 0; i < std::min(perQuiz, size_t(questions.size())); ++i) {
            paper["data"]["questions"].push_back(questions[i]);
        }
    }
    return paper;
}

// The quiz list: the first group open, all open, a card under the pointer, the folder dialog, a
// paper being made and saved. The paper of trilingual quiz 2107 is saved beside the screenshots.
void renderQuizList(demo::DemoServer &server, const QString &suffix)
{
    settle(); // a shell rebuilt for new accessibility values drops the old screens first
    waitFor("teacherLogin");
    login();
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("quiz-results")));
    waitFor("quizListScreen");
    QObject *list = controllerOf("quizListScreen", "controller");
    (void)QTest::qWaitFor([&] { return list->property("groupCount").toInt() > 0; }, 5000);
    // Notices left over from the login would otherwise cover part of the pictures.
    ApplicationRoot::instance().notifications()->notifications()->clear();
    shot(QStringLiteral("quiz-list") + suffix);

    // All groups open, scrolled to quiz 2107's group.
    QMetaObject::invokeMethod(list, "expandAll");
    settle();
    // Stays 2 if the call below fails; otherwise rowOfQuiz overwrites it.
    int row = 2;
    QMetaObject::invokeMethod(list->property("rows").value<QObject *>(), "rowOfQuiz", Q_RETURN_ARG(int, row),
                              Q_ARG(qint64, 2107));
    // Scrolls to one row above the quiz, so that this row is visible too: for row 5, row 4 goes to
    // the top. The max also catches a row of 0 or -1. The scroll must come before the card is
    // looked up, since a list creates delegates only near its visible part.
    QMetaObject::invokeMethod(findItem(window->contentItem(), QStringLiteral("quizGroupList")),
                              "positionViewAtIndex", Q_ARG(int, std::max(0, row - 1)),
                              Q_ARG(int, 1 /* ListView.Beginning */));
    settle();
    QQuickItem *card = findItem(window->contentItem(), QStringLiteral("quizCard-2107"));
    QQuickItem *download = card ? findItem(card, QStringLiteral("downloadButton")) : nullptr;
    if (!download) {
        std::fprintf(stderr, "quiz 2107 not shown\n");
        // Logs out on this way out too, as the next set waits for the login screen.
        QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
        (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
        return;
    }
    // A point in the card's upper part, converted to window coordinates, puts the card into its
    // hover state.
    QTest::mouseMove(window, card->mapToScene(QPointF(card->width() / 2, 20)).toPoint());
    shot(QStringLiteral("quiz-list-expanded-hover") + suffix);

    // Answered slowly, so that the busy buttons show.
    const json paper = trilingualDetails(server, 4);
    if (!paper.is_null()) {
        // Queued only after trilingualDetails has made its own requests: one of them asks for this
        // same path and could have used up the answer meant for the click. The delay keeps the
        // buttons busy while the picture is taken.
        server.enqueue("GET", "/teacher/quiz/2107/details",
                       {200, paper.dump(), "application/json", std::chrono::milliseconds(1500)});
    }

    QTest::mouseClick(window, Qt::LeftButton, {},
                      download->mapToScene(download->boundingRect().center()).toPoint());
    shot(QStringLiteral("quiz-list-folder-dialog") + suffix);
    QObject *pickerDialog = find("quizPaperFolderPicker");
    {
        // The program's own dialog in a folder with folders inside, after a path that is not one.
        QTemporaryDir folders;
        // Made in a temporary folder that lives until the end of this block, so the dialog still
        // has the folders to show when the picture is taken. The names are UTF-8, as one of them
        // has Punjabi letters.
        for (const char *name : {"Class 9 A", "Class 10 A", "Papers ਪੰਜਾਬੀ", "Term 2"}) {
            QDir(folders.path()).mkpath(QString::fromUtf8(name));
        }
        QObject *browser = pickerDialog->property("dialog").value<QObject *>()->property("browser").value<QObject *>();
        QMetaObject::invokeMethod(browser, "open", Q_ARG(QString, folders.path()));
        QMetaObject::invokeMethod(browser, "open", Q_ARG(QString, QStringLiteral("Class 11")));
        shot(QStringLiteral("quiz-list-folder-dialog-folders") + suffix);
    }
    // The answer goes straight to the picker, so the dialog is closed separately below. The path
    // is made absolute because the output folder may be relative, which a file URL cannot express.
    QMetaObject::invokeMethod(pickerDialog->property("picker").value<QObject *>(), "accept",
                              Q_ARG(QUrl, QUrl::fromLocalFile(QDir(outputDir).absolutePath())));
    QMetaObject::invokeMethod(pickerDialog->property("dialog").value<QObject *>(), "close");
    shot(QStringLiteral("quiz-list-downloading") + suffix);
    (void)QTest::qWaitFor([&] { return !list->property("isDownloading").toBool(); }, 10000);
    shot(QStringLiteral("quiz-list-paper-saved") + suffix);
    settle(3200);
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
}

// "Print…" of a quiz card: the set dialog with the stored choice and with a student choice; on the
// first pass also the printed papers (three student sets in one PDF, two teacher sets as two
// files), which scripts/screenshots turns into page images.
void renderPaperSets(demo::DemoServer &server, const QString &suffix)
{
    settle();
    waitFor("teacherLogin");
    login();
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("quiz-results")));
    waitFor("quizListScreen");
    QObject *list = controllerOf("quizListScreen", "controller");
    // The form belongs to the list's controller and not to the dialog, so the same object serves
    // every opening of the dialog below.
    QObject *form = list ? list->property("printForm").value<QObject *>() : nullptr;
    (void)QTest::qWaitFor([&] { return list->property("groupCount").toInt() > 0; }, 5000);
    QMetaObject::invokeMethod(list, "expandAll");
    settle();
    int row = 2;
    QMetaObject::invokeMethod(list->property("rows").value<QObject *>(), "rowOfQuiz", Q_RETURN_ARG(int, row), Q_ARG(qint64, 2107));
    QMetaObject::invokeMethod(findItem(window->contentItem(), QStringLiteral("quizGroupList")),
                              "positionViewAtIndex", Q_ARG(int, std::max(0, row - 1)),
                              Q_ARG(int, 1 /* ListView.Beginning */));
    settle();
    QQuickItem *card = findItem(window->contentItem(), QStringLiteral("quizCard-2107"));
    QQuickItem *print = card ? findItem(card, QStringLiteral("printButton")) : nullptr;
    // Shared by all exits of this function, so that each of them leaves the login screen for the
    // next set.
    auto leave = [] {
        QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
        (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
        settle(3200);
    };
    if (!print) {
        std::fprintf(stderr, "quiz 2107's Print… not shown\n");
        leave();
        return;
    }
    ApplicationRoot::instance().notifications()->notifications()->clear();
    // By the keyboard, as a teacher without a mouse would: focus on Print…, Space opens.
    print->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    shot(QStringLiteral("quiz-print-dialog") + suffix);
    // Back to a single set, then on to three sets of student copies, one file per set.
    for (int i = 0; i < 6; ++i) {
        // The dialog opens with the stored number of sets, so Left is pressed more often than a
        // single step back would need. From one set, two presses of Right then give three.
        QTest::keyClick(window, Qt::Key_Left);
    }
    shot(QStringLiteral("quiz-print-dialog-one-set") + suffix);
    QTest::keyClick(window, Qt::Key_Right);
    QTest::keyClick(window, Qt::Key_Right);
    QTest::keyClick(window, Qt::Key_Tab); // from the sets to the kind of copy
    // The kind of copy may be stored from an earlier pass. Right is pressed only when the student
    // copy is not chosen yet, since otherwise it would move away from it.
    if (!form->property("studentCopy").toBool()) {
        QTest::keyClick(window, Qt::Key_Right);
    }
    shot(QStringLiteral("quiz-print-dialog-student") + suffix);
    QTest::keyClick(window, Qt::Key_Tab); // on to the files
    // Same care as above: the key is pressed only while the single file is still chosen.
    if (form->property("oneFile").toBool()) {
        QTest::keyClick(window, Qt::Key_Right);
    }
    shot(QStringLiteral("quiz-print-dialog-file-per-set") + suffix);
    // "Reprint from code…": the empty form, then a code that is no code, said in the form.
    if (QQuickItem *reprint = findItem(window->contentItem(), QStringLiteral("printReprint"))) {
        reprint->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        settle();
        shot(QStringLiteral("quiz-reprint-dialog") + suffix);
        // Typed key by key, so that the text passes through the field's own input handling. The
        // presses that follow rely on the form's tab order; a control added in between would shift
        // where they land.
        for (const char c : QByteArray("80r3 kfq")) {
            QTest::keyClick(window, c);
        }
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Right); // the keys
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Return);
        settle();
        shot(QStringLiteral("quiz-reprint-dialog-bad-code") + suffix);
        // Leaves the reprint form, so that what follows deals with the print form again.
        QMetaObject::invokeMethod(form, "cancelReprint");
        settle();
    }
    // The suffix is empty in the first pass alone (large window, default text). In later passes
    // the printed papers would come out the same, so these stop after the dialog pictures.
    if (!suffix.isEmpty()) {
        QMetaObject::invokeMethod(form, "cancel");
        leave();
        return;
    }

    // With the largest size_t as limit, std::min always picks the quiz's own size, so every
    // question goes into the paper.
    const json paper = trilingualDetails(server, std::numeric_limits<size_t>::max());
    auto printNow = [&](int sets, bool student, bool oneFile) {
        if (!paper.is_null()) {
            // Queued again for each printing, since a scripted answer serves one request. Without
            // it the server would send its own version of quiz 2107.
            server.enqueue("GET", "/teacher/quiz/2107/details", {200, paper.dump(), "application/json"});
        }
        print->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        settle();
        // Off the choices while they change, as a click on another choice would be.
        if (QQuickItem *cancel = findItem(window->contentItem(), QStringLiteral("printCancel"))) {
            cancel->forceActiveFocus(Qt::TabFocusReason);
        }
        // Set on the form after the dialog has opened, so that the values replace whatever choice
        // it opened with. confirm then leads to the folder picker, which is answered below just as
        // in the quiz list.
        form->setProperty("sets", sets);
        form->setProperty("studentCopy", student);
        form->setProperty("oneFile", oneFile);
        QMetaObject::invokeMethod(form, "confirm");
        settle();
        QObject *pickerDialog = find("quizPaperFolderPicker");
        QMetaObject::invokeMethod(pickerDialog->property("picker").value<QObject *>(), "accept",
                                  Q_ARG(QUrl, QUrl::fromLocalFile(QDir(outputDir).absolutePath())));
        QMetaObject::invokeMethod(pickerDialog->property("dialog").value<QObject *>(), "close");
        (void)QTest::qWaitFor([&] { return !list->property("isDownloading").toBool(); }, 30000);
    };
    printNow(3, true, true);
    shot(QStringLiteral("quiz-print-saved") + suffix);
    printNow(2, false, false);
    leave();
}

// The submission logs: loading, the first page with the summary and pending box, a further page on
// its way, processed and rejected cards further down, the end of the list, and the error block.
void renderSubmissionLogs(demo::DemoServer &server, const QString &suffix)
{
    // The first page as the server has it, answered slowly so that the spinner shows.
    httplib::Client client(server.baseUrl().substr(0, server.baseUrl().rfind("/api")));
    const httplib::Headers headers{
        {"Authorization", "Bearer " + server.issueTeacherToken("demo.teacher@orvanta.test")}};
    // Fetches a page as the server really has it, or an empty string when no answer came. The text
    // is then queued again with a delay, so the loading pictures end in genuine data.
    auto page = [&](int number) {
        const auto answer =
            client.Get("/api/teacher/my-submission-logs?page=" + std::to_string(number), headers);
        return answer ? answer->body : std::string();
    };
    const auto slowly = [](std::string body) {
        return demo::ScriptedAnswer{200, std::move(body), "application/json",
                                    std::chrono::milliseconds(1500)};
    };
    // page(1) is evaluated before enqueue runs, so its own request cannot take the queued answer.
    // It has to be in place before login, because the logs are asked for as soon as their screen
    // opens.
    server.enqueue("GET", "/teacher/my-submission-logs", slowly(page(1)));

    settle(); // a shell rebuilt for new accessibility values drops the old screens first
    waitFor("teacherLogin");
    login();
    waitFor("submissionLogsScreen");
    ApplicationRoot::instance().notifications()->notifications()->clear();
    // A QPointer, because the controller belongs to the screen and may be deleted with it; the
    // pointer then turns null instead of dangling.
    QPointer<QObject> logs = controllerOf("submissionLogsScreen", "controller");
    if (!logs) {
        std::fprintf(stderr, "submission logs not shown\n");
        return;
    }
    // Once the controller is gone this gives an invalid QVariant, which reads as 0, false or an
    // empty string. The waits and the loop below then come to an end by themselves.
    auto read = [&](const char *name) { return logs ? logs->property(name) : QVariant(); };
    shot(QStringLiteral("submission-logs-loading") + suffix);
    (void)QTest::qWaitFor([&] { return read("submissionCount").toInt() > 0; }, 5000);
    shot(QStringLiteral("submission-logs") + suffix);

    QQuickItem *list = findItem(window->contentItem(), QStringLiteral("submissionList"));
    list->forceActiveFocus(Qt::TabFocusReason);
    shot(QStringLiteral("submission-logs-list-focus") + suffix);

    // Twice: the rows made on the way change the estimated length of the list.
    auto toEnd = [&] {
        for (int pass = 0; pass < 2; ++pass) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            settle(100);
        }
    };
    // Scrolling to the end asks for the next page. toEnd takes about 200 ms and the picture
    // another 400, so the answer delayed by 1500 ms is still on its way.
    server.enqueue("GET", "/teacher/my-submission-logs", slowly(page(2)));
    toEnd();
    shot(QStringLiteral("submission-logs-loading-more") + suffix);
    (void)QTest::qWaitFor([&] { return read("submissionCount").toInt() >= 20; }, 5000);
    toEnd();
    (void)QTest::qWaitFor([&] { return read("submissionCount").toInt() >= 30; }, 5000);

    // The first row with a rejected card, at the bottom, under processed ones.
    auto *rows = read("rows").value<SubmissionRowModel *>();
    // A row holds up to two cards, so both roles are checked. A null model ends the loop at once,
    // and if no card is rejected the list stays where it is.
    for (int row = 0; rows && row < rows->rowCount(); ++row) {
        const QModelIndex index = rows->index(row);
        if (rows->data(index, SubmissionRowModel::FirstRole).toMap().value("status") == "rejected" ||
            rows->data(index, SubmissionRowModel::SecondRole).toMap().value("status") == "rejected") {
            // Twice: the first pass makes the rows around it, whose heights move it.
            for (int pass = 0; pass < 2; ++pass) {
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                          Q_ARG(int, 2 /* ListView.End */));
                settle(100);
            }
            break;
        }
    }
    shot(QStringLiteral("submission-logs-rejected") + suffix);

    // Loads page after page until the server has no more. Each round must raise the count within
    // five seconds; otherwise the loop ends, so a page that does not arrive cannot keep it
    // running.
    while (read("hasMore").toBool()) {
        const int before = read("submissionCount").toInt();
        toEnd();
        if (!QTest::qWaitFor([&] { return read("submissionCount").toInt() > before; }, 5000)) {
            break;
        }
    }
    toEnd();
    shot(QStringLiteral("submission-logs-end") + suffix);

    // One scripted failure, used up by the refresh below. The body is HTML and not JSON, as an
    // error from a gateway would be.
    server.enqueue("GET", "/teacher/my-submission-logs", {500, "<html>Bad gateway</html>", "text/html"});
    QMetaObject::invokeMethod(logs, "refresh");
    (void)QTest::qWaitFor([&] { return !read("errorMessage").toString().isEmpty(); }, 5000);
    shot(QStringLiteral("submission-logs-error") + suffix);

    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
}

// The question-by-question review of quiz 2105, which holds every kind of question: loading, the
// answer hidden and revealed, true/false, three options, two correct options, Punjabi and Hindi,
// names hidden, the two empty student panels, a tooltip and the keyboard focus, then a failed load
// and a quiz without questions.
void renderQuizReview(demo::DemoServer &server, const QString &suffix)
{
    settle(); // a rebuilt shell's old screens go first
    if (!waitFor("teacherLogin")) {
        std::fprintf(stderr, "review: the login screen is not shown\n");
        return;
    }
    login();
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("quiz-results")));
    waitFor("quizListScreen");
    QObject *list = controllerOf("quizListScreen", "controller");
    if (!list) {
        std::fprintf(stderr, "review: the quiz list is not shown\n");
        return;
    }
    (void)QTest::qWaitFor([&] { return list->property("groupCount").toInt() > 0; }, 5000);
    ApplicationRoot::instance().notifications()->notifications()->clear();

    auto open = [&] {
        // The argument is wrapped in a QVariant because openReview is a QML function, and untyped
        // parameters of such functions are QVariants to C++. A plain int would not match the
        // signature.
        QMetaObject::invokeMethod(find("quizListScreen"), "openReview", Q_ARG(QVariant, QVariant(2105)));
        (void)QTest::qWaitFor([] { return findItem(window->contentItem(), QStringLiteral("quizReviewScreen")); }, 5000);
        return findItem(window->contentItem(), QStringLiteral("quizReviewScreen"));
    };
    auto close = [&] {
        // Closes with the Escape key and waits until the page is gone; otherwise the next open()
        // could find the old page and take it for the new one.
        QTest::keyClick(window, Qt::Key_Escape);
        (void)QTest::qWaitFor([] { return !findItem(window->contentItem(), QStringLiteral("quizReviewScreen")); }, 5000);
    };
    auto shotReview = [&](const char *name) { shot(QStringLiteral("review-") + QLatin1String(name) + suffix); };

    // Answered slowly once, so that the loading state shows.
    httplib::Client client(server.baseUrl().substr(0, server.baseUrl().rfind("/api")));
    const httplib::Headers headers{
        {"Authorization", "Bearer " + server.issueTeacherToken("demo.teacher@orvanta.test")}};
    if (const auto answer = client.Get("/api/teacher/quiz/2105/details", headers)) {
        // The server's real answer, sent back 1200 ms late. The loading picture is taken while it
        // is still on its way, and the wait after it lets the questions arrive.
        server.enqueue("GET", "/teacher/quiz/2105/details",
                       {200, answer->body, "application/json", std::chrono::milliseconds(1200)});
    }
    QQuickItem *page = open();
    shotReview("loading");
    QObject *review = page->property("controller").value<QObject *>();
    (void)QTest::qWaitFor([&] { return !review->property("isLoading").toBool(); }, 5000);
    auto goTo = [&](int index, bool reveal) {
        // The index counts from 0. Moving comes before revealing, so that the answer shown belongs
        // to the question that was asked for.
        QMetaObject::invokeMethod(review, "goToQuestion", Q_ARG(int, index));
        if (reveal) {
            QMetaObject::invokeMethod(review, "revealAnswer");
        }
    };
    // The first question just as the review opens with it. The next step goes to the same index 0
    // and reveals its answer, which gives a pair of pictures.
    shotReview("hidden");
    goTo(0, true);
    shotReview("revealed");
    goTo(2, false);
    shotReview("true-false");
    goTo(4, true);
    shotReview("three-options-revealed");
    goTo(5, true);
    shotReview("two-correct-revealed");
    goTo(6, false);
    shotReview("punjabi");
    goTo(7, true);
    shotReview("hindi-revealed");
    goTo(5, true);
    review->setProperty("hideNames", true);
    shotReview("hide-names");
    // Switched off again so that the remaining pictures show names.
    review->setProperty("hideNames", false);
    goTo(10, false);
    shotReview("nobody-assigned");
    goTo(11, true);
    shotReview("no-student-data-complete");

    // The pointer over "Next Question", then the keyboard's focus on "Previous Question".
    goTo(3, false);
    if (QQuickItem *next = findItem(page, QStringLiteral("nextQuestionButton"))) {
        QTest::mouseMove(window, next->mapToScene(next->boundingRect().center()).toPoint());
        // Long enough for the tooltip to appear after its delay; shot() adds its own 400 ms.
        // Afterwards the pointer goes to a corner, so that no tooltip remains in the later
        // pictures.
        settle(900);
        shotReview("tooltip");
        QTest::mouseMove(window, QPoint(5, window->height() - 5));
    }
    if (QQuickItem *previous = findItem(page, QStringLiteral("previousQuestionButton"))) {
        previous->forceActiveFocus(Qt::TabFocusReason);
        settle(900);
        shotReview("keyboard-focus");
    }
    close();

    // Each scripted answer must be queued just before the open() that is to use it. The first
    // gives the failed state; the second is a success with no questions, which the screen shows as
    // empty and not as an error.
    server.enqueue("GET", "/teacher/quiz/2105/details", {500, "<html>down</html>", "text/html"});
    open();
    shotReview("error");
    close();
    server.enqueue("GET", "/teacher/quiz/2105/details",
                   {200, R"({"success":true,"data":{"quiz_info":null,"questions":[]}})"});
    open();
    shotReview("empty");
    close();

    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
}

// The results of a quiz and a student's summary in their states: both columns filled (quiz 2108 of
// 10 A, Punjabi topics), a card's tooltip, the folder dialog over the busy button, the workbook saved
// beside the screenshots, nobody and everybody attempted, loading, failed, no students; the summary
// with several subjects, scrolled, empty and failed.
void waitForState(QObject *controller, int state)
{
    (void)QTest::qWaitFor([&] { return controller && controller->property("state").toInt() == state; }, 5000);
}

QObject *openResults(const QVariantMap &quiz)
{
    QObject *dashboard = controllerOf("teacherDashboard", "controller");
    // Goes back to the quiz list first, so that the results screen is built anew and loads again,
    // even when the same quiz is opened twice in a row. An answer scripted for it must therefore
    // be queued before this call.
    QMetaObject::invokeMethod(dashboard, "navigateToQuizList");
    settle(100);
    QMetaObject::invokeMethod(dashboard, "navigateToQuizResults", Q_ARG(QVariantMap, quiz));
    waitFor("quizResultDetailsScreen");
    return controllerOf("quizResultDetailsScreen", "controller");
}

QObject *openSummary(const QVariantMap &student)
{
    QObject *dashboard = controllerOf("teacherDashboard", "controller");
    // Leaves a summary that may still be open, for the same reason as in openResults. The summary
    // is reached from a quiz's results, so one of those has to be open before the first call.
    QMetaObject::invokeMethod(dashboard, "navigateBackFromStudentPerformance");
    settle(100);
    QMetaObject::invokeMethod(dashboard, "navigateToStudentPerformance", Q_ARG(QVariantMap, student));
    waitFor("studentPerformanceScreen");
    return controllerOf("studentPerformanceScreen", "controller");
}

QVariantMap quizOf(int quizId, const QString &className, const QString &subject, const QStringList &topics)
{
    // Plays the part of the card that the quiz list would pass on. The title is simply the
    // subject, and the size is 10 unless the caller inserts another value.
    return {{"quizId", quizId},       {"quizSize", 10},          {"quizTitle", subject},
            {"className", className},  {"subjectName", subject},  {"topics", topics}};
}

void renderResults(demo::DemoServer &server, const QString &suffix, bool everyState)
{
    // The state is read as a plain number, so this order has to match the controller's own: 0
    // loading, 1 error, 2 empty, 3 content.
    enum { Loading, Error, Empty, Content };
    settle(800); // a change of the text settings rebuilds the shell first
    waitFor("teacherLogin");
    login();
    ApplicationRoot::instance().notifications()->notifications()->clear();
    const QVariantMap tenA = quizOf(2108, QStringLiteral("Class 10 A"), QStringLiteral("ਪੰਜਾਬੀ"),
                                    {QStringLiteral("ਨਾਂਵ"), QStringLiteral("ਪੜਨਾਂਵ")});
    QObject *results = openResults(tenA);
    waitForState(results, Content);
    shot(QStringLiteral("quiz-results") + suffix);
    // Scrolled to its end: the two lists fill the page.
    if (QQuickItem *page = findItem(window->contentItem(), QStringLiteral("quizResultsContent"))) {
        // The max keeps the position at 0 when the whole page fits into the window.
        page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toDouble() - page->height()));
        shot(QStringLiteral("quiz-results-scrolled") + suffix);
        page->setProperty("contentY", 0.0);
    }

    // True in the first pass only, where the suffix is empty. That is why the pictures inside
    // these blocks are saved without one.
    if (everyState) {
        // A card under the pointer with its action's tooltip.
        if (QQuickItem *card = findItem(window->contentItem(), QStringLiteral("attemptedCard-1"))) {
            QQuickItem *action = findItem(card, QStringLiteral("studentActionButton"));
            QTest::mouseMove(window, action->mapToScene(action->boundingRect().center()).toPoint());
            settle(600);
            shot(QStringLiteral("quiz-results-tooltip"));
            // Takes the pointer's tooltip away first, so that the next picture shows the one
            // brought up by keyboard focus.
            QTest::mouseMove(window, QPoint(5, 5));
            // The same action reached with the keyboard: its focus ring and tooltip.
            action->forceActiveFocus(Qt::TabFocusReason);
            settle(600);
            shot(QStringLiteral("quiz-results-keyboard-focus"));
        }
        // The folder dialog over the busy button, then the workbook saved beside the screenshots.
        QMetaObject::invokeMethod(results, "downloadExcel");
        shot(QStringLiteral("quiz-results-folder-dialog"));
        QObject *pickerDialog = find("resultsFolderPicker");
        QMetaObject::invokeMethod(pickerDialog->property("picker").value<QObject *>(), "accept",
                                  Q_ARG(QUrl, QUrl::fromLocalFile(QDir(outputDir).absolutePath())));
        QMetaObject::invokeMethod(pickerDialog->property("dialog").value<QObject *>(), "close");
        (void)QTest::qWaitFor([&] { return !results->property("isExporting").toBool(); }, 10000);
        shot(QStringLiteral("quiz-results-exported"));
        settle(3200);
    }

    results = openResults(quizOf(2111, QStringLiteral("Class 10 B"), QStringLiteral("Mathematics"),
                                 {QStringLiteral("Introduction to Trigonometry")}));
    waitForState(results, Content);
    shot(QStringLiteral("quiz-results-nobody") + suffix);

    // Queued right before the quiz is opened, because the first request for this path takes it.
    // The same quiz loaded normally further up, so the failure comes from the script alone.
    server.enqueue("GET", "/teacher/quiz/2108/results", {500, "<html>down</html>"});
    results = openResults(tenA);
    waitForState(results, Error);
    shot(QStringLiteral("quiz-results-failed") + suffix);

    if (everyState) {
        results = openResults(quizOf(2115, QStringLiteral("Class ntse A"), QStringLiteral("Mental Ability"),
                                     {QStringLiteral("Series Completion"), QStringLiteral("Coding-Decoding")}));
        waitForState(results, Content);
        shot(QStringLiteral("quiz-results-everybody"));

        server.enqueue("GET", "/teacher/quiz/2108/results", {200, R"({"success":true,"data":[]})"});
        results = openResults(tenA);
        waitForState(results, Empty);
        shot(QStringLiteral("quiz-results-no-students"));

        server.enqueue("GET", "/teacher/quiz/2108/results",
                       {200, R"({"success":true,"data":[]})", "application/json", std::chrono::milliseconds(1500)});
        // The controller is not needed here, as the picture is taken while the answer is pending.
        // The wait after it lets that answer arrive before the same quiz is opened again below.
        openResults(tenA);
        shot(QStringLiteral("quiz-results-loading"));
        settle(1500);
    }

    // The summary of a student of 10 A with several subjects, then scrolled to its end.
    openResults(tenA);
    // The results of class 10 A have just been opened, as the summary is reached from there.
    QObject *summary = openSummary({{"studentId", "11302"}, {"studentName", "Harjot Singh Sekhon"},
                                    {"className", "Class 10 A"}});
    waitForState(summary, Content);
    shot(QStringLiteral("performance") + suffix);
    if (QQuickItem *scroll = findItem(window->contentItem(), QStringLiteral("summaryScroll"))) {
        scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
        shot(QStringLiteral("performance-scrolled") + suffix);
    }

    // A success whose statistics are null and whose subject list is empty leads to the empty
    // state, not to the error state.
    server.enqueue("GET", "/teacher/student/11335/performance",
                   {200, R"({"success":true,"data":{"overall_stats":null,"subject_performance":[]}})"});
    summary = openSummary({{"studentId", "11335"}, {"studentName", "Unknown"}, {"className", "Class 10 A"}});
    waitForState(summary, Empty);
    shot(QStringLiteral("performance-empty") + suffix);

    server.enqueue("GET", "/teacher/student/11302/performance", {503, "<html>busy</html>"});
    summary = openSummary({{"studentId", "11302"}, {"studentName", "Harjot Singh Sekhon"}});
    waitForState(summary, Error);
    shot(QStringLiteral("performance-failed") + suffix);

    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
}

// The results' score chart: quiz 2101 of 10 A (a bar per score), then with a bar reached by the
// keyboard; a quiz of 15 questions scripted on the demo server (ten bands), plain and focused;
// nobody attempted; a quiz without questions.
void renderResultsChart(demo::DemoServer &server, const QString &suffix)
{
    // Same numbering as in renderResults and in the controller; the three have to stay in step.
    enum { Loading, Error, Empty, Content };
    settle(800); // a change of the text settings rebuilds the shell first
    waitFor("teacherLogin");
    login();
    ApplicationRoot::instance().notifications()->notifications()->clear();
    // Gives the chart keyboard focus and then moves along the bars with Right. If the chart is not
    // on the screen nothing happens, and the picture shows the page without focus.
    const auto focusBar = [](int rightPresses) {
        if (QQuickItem *chart = findItem(window->contentItem(), QStringLiteral("scoreChart"))) {
            chart->forceActiveFocus(Qt::TabFocusReason);
            for (int i = 0; i < rightPresses; ++i) {
                QTest::keyClick(window, Qt::Key_Right);
            }
        }
    };

    QVariantMap quiz = quizOf(2101, QStringLiteral("Class 10 A"), QStringLiteral("Mathematics"),
                              {QStringLiteral("Real Numbers"), QStringLiteral("Polynomials")});
    QObject *results = openResults(quiz);
    waitForState(results, Content);
    shot(QStringLiteral("quiz-results-chart") + suffix);
    focusBar(6);
    shot(QStringLiteral("quiz-results-chart-focused") + suffix);

    json fifteen = json::array();
    // 27 scores from 3 to 15 with none at 4, so the chart also has to deal with a score that
    // nobody reached.
    const int scores[] = {15, 14, 14, 13, 13, 12, 12, 12, 11, 11, 11, 10, 10, 10, 10, 9, 9, 9, 8, 8, 7, 7, 6, 5, 3, 15, 12};
    for (int score : scores) {
        // The size is read before the element is added: the first student gets id 12000 and the
        // name "Student 1", the last of the 27 gets 12026. The absent ones start at 12100, so the
        // ids do not meet.
        fifteen.push_back({{"student_id", 12000 + int(fifteen.size())},
                           {"student_name", "Student " + std::to_string(fifteen.size() + 1)},
                           {"has_attempted", true},
                           {"score", score}});
    }
    for (int i = 0; i < 3; ++i) {
        fifteen.push_back({{"student_id", 12100 + i}, {"student_name", "Absent " + std::to_string(i + 1)},
                           {"has_attempted", false}});
    }
    const std::string answer = json{{"success", true}, {"data", fifteen}}.dump();
    quiz = quizOf(2190, QStringLiteral("Class 9 B"), QStringLiteral("Science"), {QStringLiteral("Light")});
    // insert replaces the 10 that quizOf put in. Without this the scores above 10 would exceed the
    // size of the quiz.
    quiz.insert(QStringLiteral("quizSize"), 15);
    server.enqueue("GET", "/teacher/quiz/2190/results", {200, answer});
    results = openResults(quiz);
    waitForState(results, Content);
    shot(QStringLiteral("quiz-results-chart-15") + suffix);
    // Queued a second time because the first load has used up its answer. Quiz 2190 is opened anew
    // so that the focused picture starts from a fresh chart.
    server.enqueue("GET", "/teacher/quiz/2190/results", {200, answer});
    results = openResults(quiz);
    waitForState(results, Content);
    focusBar(9);
    shot(QStringLiteral("quiz-results-chart-15-focused") + suffix);

    results = openResults(quizOf(2111, QStringLiteral("Class 10 B"), QStringLiteral("Mathematics"),
                                 {QStringLiteral("Introduction to Trigonometry")}));
    waitForState(results, Content);
    shot(QStringLiteral("quiz-results-chart-nobody") + suffix);

    quiz = quizOf(2101, QStringLiteral("Class 10 A"), QStringLiteral("Mathematics"), {});
    // Only the size handed to the screen is 0. The results still come from the server for quiz
    // 2101, so the chart has students but no scale to put them on.
    quiz.insert(QStringLiteral("quizSize"), 0);
    results = openResults(quiz);
    waitForState(results, Content);
    shot(QStringLiteral("quiz-results-chart-no-questions") + suffix);

    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
}

// The question contribution in every state, with Punjabi and Hindi chapter names: welcome,
// choosing with strikes, the chapter list open, a filled list, editing, the dialogs, the draft's
// question, and the blocked teacher.
void renderSubmitQuestions(demo::DemoServer &server, const QString &suffix)
{
    const auto open = [] {
        QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                                  Q_ARG(QString, QStringLiteral("submit-questions")));
        waitFor("submitQuestionsScreen");
        auto *screen = qobject_cast<SubmitQuestionsController *>(controllerOf("submitQuestionsScreen", "controller"));
        if (!screen) {
            std::fprintf(stderr, "the submit questions screen is not shown\n");
            // Ends the whole run, since the rest of this function uses the screen unchecked.
            std::exit(1);
        }
        (void)QTest::qWaitFor([&] { return !screen->catalogue()->isLoading(); }, 5000);
        return screen;
    };
    const auto leave = [] {
        // Moves to another section without logging out, which destroys the screen but keeps the
        // session. A controller pointer taken from open() must not be used after this; open() has
        // to be called again.
        QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                                  Q_ARG(QString, QStringLiteral("setup-quiz")));
        (void)QTest::qWaitFor([] { return find("submitQuestionsScreen") == nullptr; }, 5000);
    };
    const auto batch = [](int count) {
        QList<SubmissionQuestion> questions;
        const QStringList punjabi = {QStringLiteral("ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ ਕਿਹੜੀ ਹੈ?"),
                                     QStringLiteral("ਗੁਰੂ ਨਾਨਕ ਦੇਵ ਜੀ ਦਾ ਜਨਮ ਕਿੱਥੇ ਹੋਇਆ? ਇਹ ਸਵਾਲ ਲੰਮਾ ਹੈ ਤਾਂ ਜੋ ਦੋ ਸਤਰਾਂ ਤੋਂ ਬਾਅਦ ਕੱਟਿਆ ਜਾਵੇ।"),
                                     QStringLiteral("ਖ਼ਬਰ ਸ਼ਬਦ ਦਾ ਅਰਥ ਕੀ ਹੈ?")};
        for (int i = 0; i < count; ++i) {
            // Every fourth question is a true/false one with two options; the others go through
            // the three texts in turn. For a count of 11 the true/false ones are at 3 and 7, and
            // the other nine have four options.
            if (i % 4 == 3) {
                questions << SubmissionQuestion{QStringLiteral("ਸੂਰਜ ਪੂਰਬ ਵਿੱਚ ਚੜ੍ਹਦਾ ਹੈ।"), QStringLiteral("True"),
                                                QStringLiteral("False"), std::nullopt, std::nullopt, true};
            } else {
                questions << SubmissionQuestion{punjabi.at(i % 3), QStringLiteral("ਚੰਡੀਗੜ੍ਹ"), QStringLiteral("ਅੰਮ੍ਰਿਤਸਰ"),
                                                QStringLiteral("ਲੁਧਿਆਣਾ"), QStringLiteral("ਜਲੰਧਰ"), false};
            }
        }
        return questions;
    };

    waitFor("teacherLogin");
    settle();
    login();
    SubmitQuestionsController *screen = open();
    ApplicationRoot::instance().notifications()->notifications()->clear();
    shot(QStringLiteral("submit-welcome") + suffix);

    screen->acknowledgeGuidelines();
    shot(QStringLiteral("submit-choosing-strikes") + suffix);

    screen->onClassSelected(QStringLiteral("10"));
    screen->onSubjectSelected(QStringLiteral("ਪੰਜਾਬੀ"), QVariant());
    // The pickers are below the strikes: scrolled into view.
    if (QObject *column = find("selectionColumn")) {
        QObject *flickable = column->property("contentItem").value<QObject *>();
        flickable->setProperty("contentY", flickable->property("contentHeight").toDouble() -
                                               flickable->property("height").toDouble());
    }
    // The picker lives in a delegate: found among the visual children.
    const auto toggleChapters = [] {
        // The same call opens and closes the list, so it has to come in pairs: a call left out
        // would leave the list open over the pictures that follow.
        if (QQuickItem *field = findItem(window->contentItem(), QStringLiteral("chapterDropdown"))) {
            QMetaObject::invokeMethod(field, "toggleList");
        }
    };
    toggleChapters();
    shot(QStringLiteral("submit-chapters-punjabi") + suffix);
    toggleChapters();
    screen->onSubjectSelected(QStringLiteral("हिन्दी"), QVariant());
    screen->onTopicSelected({{QStringLiteral("id"), 10703}});
    toggleChapters();
    shot(QStringLiteral("submit-chapters-hindi") + suffix);
    toggleChapters();

    // The choices build on each other: class, subject, chapter and language come in this order,
    // and proceed follows once all four are made.
    screen->onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
    screen->onTopicSelected({{QStringLiteral("id"), 10103}});
    screen->selectLanguage(QStringLiteral("ਪੰਜਾਬੀ"));
    shot(QStringLiteral("submit-choosing-languages") + suffix);
    screen->proceed();
    shot(QStringLiteral("submit-entering-empty") + suffix);
    screen->setQuestions(batch(11));
    settle();
    QQuickItem *entry = findItem(window->contentItem(), QStringLiteral("questionEntryWidget"));
    // The entry form appears only after proceed, hence the wait above. The cast gives null when
    // the widget is missing or its form is of another type.
    auto *form = entry ? qobject_cast<QuestionEntryForm *>(entry->property("form").value<QObject *>()) : nullptr;
    if (!form) {
        std::fprintf(stderr, "the question entry form is not shown\n");
        return;
    }
    form->setQuestionText(QStringLiteral("ਹੇਠ ਲਿਖਿਆਂ ਵਿੱਚੋਂ ਕਿਹੜਾ ਅਭਾਜ ਅੰਕ ਹੈ?"));
    shot(QStringLiteral("submit-entering") + suffix);
    form->loadQuestion(2);
    shot(QStringLiteral("submit-editing") + suffix);
    // The form still holds the question loaded for editing, so it is emptied before the true/false
    // questions are entered.
    form->clearForm();
    form->setTrueFalseMode(true);
    form->setQuestionText(QStringLiteral("क़लम एक लिखने का साधन है।"));
    form->saveOrUpdateQuestion();
    // The first statement has been saved; the mode is set again for a second one, which stays in
    // the form unsaved so that the picture shows it being written.
    form->setTrueFalseMode(true);
    form->updateTrueFalseOptions(false);
    form->setQuestionText(QStringLiteral("ਧਰਤੀ ਸੂਰਜ ਦੁਆਲੇ ਘੁੰਮਦੀ ਹੈ।"));
    shot(QStringLiteral("submit-true-false") + suffix);
    if (QQuickItem *chooser = findItem(entry, QStringLiteral("correctAnswerChooser"))) {
        QObject *popup = chooser->property("popup").value<QObject *>();
        QMetaObject::invokeMethod(popup, "open");
        shot(QStringLiteral("submit-true-false-open") + suffix);
        QMetaObject::invokeMethod(popup, "close");
    }
    form->clearForm();

    // Past the batch limit: "Submit Questions" disabled, its tooltip saying why (the pointer over
    // it), and "Add Question" refused.
    const QList<SubmissionQuestion> kept = screen->questions();
    // One question more than the 100 a batch may hold. The real list was copied just before and is
    // put back below; otherwise these 101 would be what the draft restores later.
    screen->setQuestions(batch(101));
    form->setQuestionText(QStringLiteral("ਇੱਕ ਹੋਰ ਸਵਾਲ?"));
    form->setOption1(QStringLiteral("ਹਾਂ"));
    form->setOption2(QStringLiteral("ਨਹੀਂ"));
    form->setOption3(QStringLiteral("ਸ਼ਾਇਦ"));
    form->setOption4(QStringLiteral("ਪਤਾ ਨਹੀਂ"));
    form->saveOrUpdateQuestion();
    if (QQuickItem *area = findItem(window->contentItem(), QStringLiteral("submitArea"))) {
        // The pointer goes to a corner first, so that the next move really enters the area and
        // brings up its tooltip.
        QTest::mouseMove(window, QPoint(5, 5));
        settle(100);
        QTest::mouseMove(window, area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint());
    }
    shot(QStringLiteral("submit-batch-limit") + suffix);
    QTest::mouseMove(window, QPoint(5, 5));
    form->clearForm();
    screen->setQuestions(kept);

    // The dialogs are opened directly and closed again without an answer, so nothing is sent,
    // discarded or deleted.
    QMetaObject::invokeMethod(find("submissionConfirmationDialog"), "open");
    shot(QStringLiteral("submit-confirm") + suffix);
    QMetaObject::invokeMethod(find("submissionConfirmationDialog"), "close");
    QMetaObject::invokeMethod(find("unsavedChangesDialog"), "open");
    shot(QStringLiteral("submit-unsaved") + suffix);
    QMetaObject::invokeMethod(find("unsavedChangesDialog"), "close");
    // Searched below the entry widget, which was itself found among the visual children and not
    // through the window's object tree.
    QObject *deleteDialog = entry->findChild<QObject *>(QStringLiteral("deleteQuestionDialog"));
    QMetaObject::invokeMethod(deleteDialog, "open");
    shot(QStringLiteral("submit-delete") + suffix);
    QMetaObject::invokeMethod(deleteDialog, "close");

    // The window closed in the middle of a batch: the next visit offers it back.
    leave();
    // The earlier controller went with its screen in leave(), so the pointer is taken afresh.
    screen = open();
    shot(QStringLiteral("submit-restore") + suffix);
    QMetaObject::invokeMethod(find("restoreDraftDialog"), "close");
    // Called directly, as the dialog was closed without an answer. Restoring takes a while, so the
    // wait below holds back the upload until the questions are on the screen.
    screen->restoreDraft();
    (void)QTest::qWaitFor([&] { return screen->enteringQuestions(); }, 5000);
    // Answered slowly, so that the busy button shows.
    server.enqueue("POST", "/teacher/question-submissions",
                   {201, R"({"success":true})", "application/json", std::chrono::milliseconds(1500)});
    screen->confirmSubmission();
    shot(QStringLiteral("submit-submitting") + suffix);
    (void)QTest::qWaitFor([&] { return !screen->isSubmitting(); }, 5000);
    shot(QStringLiteral("submit-submitted") + suffix);
    settle(3200);

    // Sent without an answer, and not in the logs: the line above the list, then the question
    // before it goes again.
    screen->acknowledgeGuidelines();
    screen->onClassSelected(QStringLiteral("10"));
    screen->onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
    screen->onTopicSelected({{QStringLiteral("id"), 10103}});
    screen->selectLanguage(QStringLiteral("ਪੰਜਾਬੀ"));
    screen->proceed();
    screen->setQuestions(batch(11));
    // The answer begins, but the connection drops before it is complete. The program then cannot
    // know whether the server kept the questions, and that doubt is what the next picture shows.
    demo::ScriptedAnswer cut{201, "{"};
    cut.dropConnection = true;
    server.enqueue("POST", "/teacher/question-submissions", cut);
    screen->confirmSubmission();
    (void)QTest::qWaitFor([&] { return !screen->isSubmitting(); }, 5000);
    shot(QStringLiteral("submit-possibly-sent") + suffix);
    QMetaObject::invokeMethod(find("resendDialog"), "open");
    shot(QStringLiteral("submit-send-again") + suffix);
    QMetaObject::invokeMethod(find("resendDialog"), "close");
    // Gives up the batch, so that no unsent questions are left when the teacher logs out.
    screen->resetScreen();
    settle(3200);
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);

    waitFor("teacherLogin");
    login(QStringLiteral("blocked.teacher@orvanta.test"));
    screen = open();
    screen->acknowledgeGuidelines();
    ApplicationRoot::instance().notifications()->notifications()->clear();
    shot(QStringLiteral("submit-blocked") + suffix);
    // Restored while blocked: the card, and the questions kept for later.
    leave();
    // Written straight into the store while the screen is closed, so that the next open() finds
    // the draft waiting. The leading 23 is also the key by which it is removed below.
    QuestionDraftStore().write({23, QStringLiteral("10"), QStringLiteral("Mathematics"), 10101,
                                QStringLiteral("english"), batch(12)});
    screen = open();
    (void)QTest::qWaitFor([&] { return screen->draftWaiting(); }, 5000);
    QMetaObject::invokeMethod(find("restoreDraftDialog"), "close");
    screen->restoreDraft();
    settle();
    shot(QStringLiteral("submit-blocked-kept") + suffix);
    // The drafts folder is shared by all passes, so a draft left here would turn up again in the
    // next one.
    QuestionDraftStore().remove(23);
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
    settle(3200);
}

// "Chooses" a CSV file of the given text for the import.
class ScreenshotFilePicker final : public FilePicker
{
public:
    // Read at the moment the importer asks for a file, so it has to be set before each runImport.
    QByteArray content;

    QCoro::Task<std::optional<QString>> chooseFile(QString, QStringList) override
    {
        QFile file(dir.filePath(QStringLiteral("questions.csv")));
        // The same file is used for each import. Truncate makes sure that shorter content leaves
        // no lines of the longer one before it.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        // Closed before its name is returned, so that the importer finds all the bytes on disk and
        // not some still in a buffer.
        file.close();
        co_return std::optional<QString>(file.fileName());
    }

private:
    // The folder and the file in it vanish together with the picker, which therefore has to
    // outlive the import that reads from it.
    QTemporaryDir dir;
};

// The spreadsheet import: its summary with a rejected row, the screen after it, and a summary
// whose rejected rows scroll.
void renderQuestionImport(const QString &suffix)
{
    waitFor("teacherLogin");
    settle();
    login();
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("submit-questions")));
    waitFor("submitQuestionsScreen");
    auto *screen = qobject_cast<SubmitQuestionsController *>(controllerOf("submitQuestionsScreen", "controller"));
    if (!screen) {
        std::fprintf(stderr, "the submit questions screen is not shown\n");
        std::exit(1);
    }
    (void)QTest::qWaitFor([&] { return !screen->catalogue()->isLoading(); }, 5000);
    ApplicationRoot::instance().notifications()->notifications()->clear();
    screen->acknowledgeGuidelines();
    screen->onClassSelected(QStringLiteral("10"));
    screen->onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
    screen->onTopicSelected({{QStringLiteral("id"), 10103}});
    screen->selectLanguage(QStringLiteral("ਪੰਜਾਬੀ"));
    screen->proceed();
    // The import bar is made with the entry form.
    QuestionImportController *importer = nullptr;
    (void)QTest::qWaitFor([&] {
        // Asked for again in each round of the wait, because the property stays empty until the
        // entry form has been made.
        importer = qobject_cast<QuestionImportController *>(controllerOf("submitQuestionsScreen", "importer"));
        return importer != nullptr;
    }, 5000);
    if (!importer) {
        std::fprintf(stderr, "the submit questions screen has no import\n");
        std::exit(1);
    }
    shot(QStringLiteral("import-entering") + suffix);
    {
        // The program's own chooser in file mode, in a folder with a subfolder, a spreadsheet, a
        // CSV file and a file the filters leave out; then the scrim held while a desktop's chooser asks.
        QTemporaryDir files;
        QDir(files.path()).mkpath(QStringLiteral("Term 2"));
        for (const char *name : {"questions.xlsx", "ਪ੍ਰਸ਼ਨ.csv", "notes.txt"}) {
            QFile file(QDir(files.path()).filePath(QString::fromUtf8(name)));
            (void)file.open(QIODevice::WriteOnly);
        }
        // The bar is a repeater's item: outside the window's object tree, so looked up from its importer.
        QObject *bar = importer->parent();
        // The chooser and the waiting scrim are children of the import bar, hence the search from
        // there and not from the window.
        QObject *pickerDialog = bar->findChild<QObject *>(QStringLiteral("importFilePicker"));
        QObject *browser = pickerDialog ? pickerDialog->property("dialog").value<QObject *>() : nullptr;
        QObject *wait = bar->findChild<QObject *>(QStringLiteral("importFilePickerPortalWait"));
        if (!browser || !wait) {
            std::fprintf(stderr, "the import has no file chooser\n");
            std::exit(1);
        }
        browser->setProperty("title", QStringLiteral("Import questions"));
        browser->setProperty("nameFilters", QStringList{QStringLiteral("Spreadsheets (*.xlsx *.csv)")});
        // openAt shows the folder at once, without an import behind it, so closing the dialog has
        // no effect on the question list.
        QMetaObject::invokeMethod(browser, "openAt", Q_ARG(QVariant, files.path()));
        shot(QStringLiteral("import-file-dialog") + suffix);
        QMetaObject::invokeMethod(browser, "close");
        wait->setProperty("title", QStringLiteral("Import questions"));
        // Switched on by hand, as no desktop chooser is running, and off again below; otherwise
        // the scrim would cover all later pictures.
        wait->setProperty("waiting", true);
        shot(QStringLiteral("import-portal-wait") + suffix);
        wait->setProperty("waiting", false);
        settle();
    }

    ScreenshotFilePicker picker;
    // Mixes Punjabi, Hindi and English, choice and true/false rows, and a quoted field. One MCQ
    // row leaves Option 2 empty while Options 3 and 4 are filled.
    picker.content = QStringLiteral(
        "Question,Option 1,Option 2,Option 3,Option 4,Type\r\n"
        "ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ ਕਿਹੜੀ ਹੈ?,ਚੰਡੀਗੜ੍ਹ,ਅੰਮ੍ਰਿਤਸਰ,ਲੁਧਿਆਣਾ,ਜਲੰਧਰ,MCQ\r\n"
        "ਸੂਰਜ ਪੂਰਬ ਵਿੱਚ ਚੜ੍ਹਦਾ ਹੈ।,True,False,,,TF\r\n"
        "भारत की राजधानी क्या है?,नई दिल्ली,मुंबई,कोलकाता,चेन्नई,MCQ\r\n"
        "ਖ਼ਬਰ ਸ਼ਬਦ ਦਾ ਅਰਥ ਕੀ ਹੈ?,ਸੂਚਨਾ,,ਗੀਤ,ਕਹਾਣੀ,MCQ\r\n"
        "\"Is the moon a planet?\",Yes,No,,,TF\r\n").toUtf8();
    // The importer gets a plain pointer to a local object. It is set back to null at the end,
    // before the picker goes out of scope.
    importer->setFilePicker(&picker);
    QCoro::waitFor(importer->runImport());
    shot(QStringLiteral("import-summary") + suffix);
    QMetaObject::invokeMethod(find("importSummaryDialog"), "close");
    shot(QStringLiteral("import-after") + suffix);

    // A list with room for three more, and a file holding the template's example, two questions
    // already in the list and five new ones: the example and the repeats listed, two left out.
    const QList<SubmissionQuestion> imported = screen->questions();
    QList<SubmissionQuestion> nearlyFull = imported;
    // The loop stops by the size of the list, and i follows the position: with 4 questions present
    // it runs from 5 to 97. The number in each text keeps the fillers from counting as repeats of
    // one another.
    for (int i = int(nearlyFull.size()) + 1; nearlyFull.size() < 97; ++i) {
        nearlyFull << SubmissionQuestion{QStringLiteral("ਸਵਾਲ %1").arg(i), QStringLiteral("ਸਹੀ"), QStringLiteral("ਗ਼ਲਤ"),
                                         QStringLiteral("ਸ਼ਾਇਦ"), QStringLiteral("ਕਦੇ ਨਹੀਂ"), false};
    }
    screen->setQuestions(nearlyFull);
    QByteArray repeats = "Question,Option 1,Option 2,Option 3,Option 4,Type\r\n";
    // The fields are joined with bare commas and no quotes, so the template's example must not
    // contain a comma itself.
    repeats += questionTemplateExample().join(u',').toUtf8() + "\r\n";
    repeats += QStringLiteral("ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ ਕਿਹੜੀ ਹੈ?,ਚੰਡੀਗੜ੍ਹ,ਅੰਮ੍ਰਿਤਸਰ,ਲੁਧਿਆਣਾ,ਜਲੰਧਰ,MCQ\r\n"
                              "ਸੂਰਜ ਪੂਰਬ ਵਿੱਚ ਚੜ੍ਹਦਾ ਹੈ।,True,False,,,TF\r\n").toUtf8();
    for (int i = 1; i <= 5; ++i) {
        repeats += QStringLiteral("ਨਵਾਂ ਸਵਾਲ %1,ਸਹੀ,ਗ਼ਲਤ,ਸ਼ਾਇਦ,ਕਦੇ ਨਹੀਂ,MCQ\r\n").arg(i).toUtf8();
    }
    picker.content = repeats;
    QCoro::waitFor(importer->runImport());
    shot(QStringLiteral("import-summary-duplicates") + suffix);
    QMetaObject::invokeMethod(find("importSummaryDialog"), "close");
    // Puts the list back as the first import left it, so that the next import starts with plenty
    // of room.
    screen->setQuestions(imported);

    QByteArray many = "Question,Option 1,Option 2,Option 3,Option 4,Type\n";
    for (int i = 1; i <= 14; ++i) {
        // Odd rows are choice questions with two empty options, even rows have the unknown type
        // Essay. That gives 14 rows with two sorts of defect, enough to make the summary scroll.
        many += QStringLiteral("ਸਵਾਲ %1,ਸਹੀ,ਗ਼ਲਤ,,,%2\n").arg(i).arg(i % 2 ? "MCQ" : "Essay").toUtf8();
    }
    picker.content = many;
    QCoro::waitFor(importer->runImport());
    shot(QStringLiteral("import-summary-many") + suffix);
    QMetaObject::invokeMethod(find("importSummaryDialog"), "close");
    importer->setFilePicker(nullptr);

    screen->resetScreen();
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
    settle(3200);
}

// The batch a server refused: two questions marked, ticked questions with their deletion, "Remove
// all"; then an upload refused because the session has ended, the login it leads to, and a section
// whose load was refused the same way.
void renderBatchMarksAndSession(demo::DemoServer &server, const QString &suffix)
{
    waitFor("teacherLogin");
    settle();
    login();
    ApplicationRoot::instance().notifications()->notifications()->clear();
    waitFor("submissionLogsScreen");
    if (QObject *logs = controllerOf("submissionLogsScreen", "controller")) {
        (void)QTest::qWaitFor([&] { return logs->property("submissionCount").toInt() > 0; }, 5000);
        // Queued only after the first page has arrived. Earlier, that first load would have taken
        // the answer, and the screen would show no entries behind the message.
        server.enqueue("GET", "/teacher/my-submission-logs",
                       {401, R"({"success":false,"message":"Unauthenticated."})", "application/json"});
        QMetaObject::invokeMethod(logs, "refresh");
        (void)QTest::qWaitFor([&] { return logs->property("sessionEnded").toBool(); }, 5000);
    }
    shot(QStringLiteral("submission-logs-session-ended") + suffix);

    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("submit-questions")));
    waitFor("submitQuestionsScreen");
    auto *screen = qobject_cast<SubmitQuestionsController *>(controllerOf("submitQuestionsScreen", "controller"));
    if (!screen) {
        std::fprintf(stderr, "the submit questions screen is not shown\n");
        return;
    }
    settle(); // the screen reloads the catalogue after its first frame
    (void)QTest::qWaitFor([&] { return !screen->catalogue()->isLoading(); }, 5000);
    screen->acknowledgeGuidelines();
    screen->onClassSelected(QStringLiteral("10"));
    screen->onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
    screen->onTopicSelected({{QStringLiteral("id"), 10101}});
    screen->selectLanguage(QStringLiteral("English"));
    screen->proceed();
    QList<SubmissionQuestion> questions;
    // Sixteen questions, because the answer below names the indexes 13 and 15, which both have to
    // exist.
    for (int i = 1; i <= 16; ++i) {
        questions << SubmissionQuestion{QStringLiteral("What is %1 squared?").arg(i), QString::number(i * i),
                                        QString::number(i * 2), QString::number(i + 2), QString::number(i * 3), false};
    }
    screen->setQuestions(questions);
    // The server counts from 0: "questions.13.option2" is the second option of the 14th question,
    // "questions.15.question" the text of the 16th and last. The screen has to turn these keys
    // into marks on the right rows.
    server.enqueue("POST", "/teacher/question-submissions",
                   {422,
                    R"json({"message":"The options of a question must all be different. (and 1 more error)","errors":{)json"
                    R"json("questions.13.option2":["The options of a question must all be different."],)json"
                    R"json("questions.15.question":["The questions.15.question must not be greater than 1000 characters."]}})json",
                    "application/json"});
    screen->confirmSubmission();
    (void)QTest::qWaitFor([&] { return !screen->isSubmitting(); }, 5000);
    shot(QStringLiteral("submit-marked-notice") + suffix);
    ApplicationRoot::instance().notifications()->notifications()->clear();
    shot(QStringLiteral("submit-marked") + suffix);

    // The same two indexes that the server complained about, so the ticks fall on the marked
    // questions.
    screen->batch()->setSelected(13, true);
    screen->batch()->setSelected(15, true);
    shot(QStringLiteral("submit-ticked") + suffix);
    QObject *entry = findItem(window->contentItem(), QStringLiteral("questionEntryWidget"));
    if (QObject *dialog = entry ? entry->findChild<QObject *>(QStringLiteral("deleteTickedDialog")) : nullptr) {
        QMetaObject::invokeMethod(dialog, "open");
        shot(QStringLiteral("submit-delete-ticked") + suffix);
        QMetaObject::invokeMethod(dialog, "close");
    }
    // The ticks are taken off before the next dialog opens, so that its picture does not show them
    // too.
    screen->batch()->setAllSelected(false);
    QMetaObject::invokeMethod(find("removeAllDialog"), "open");
    shot(QStringLiteral("submit-remove-all") + suffix);
    QMetaObject::invokeMethod(find("removeAllDialog"), "close");

    // The same batch is sent again, this time to a server that no longer knows the session. The
    // questions must survive this, as the wait for a draft after the new login shows.
    server.enqueue("POST", "/teacher/question-submissions",
                   {401, R"({"success":false,"message":"Unauthenticated."})", "application/json"});
    screen->confirmSubmission();
    (void)QTest::qWaitFor([&] { return !screen->isSubmitting(); }, 5000);
    ApplicationRoot::instance().notifications()->notifications()->clear();
    shot(QStringLiteral("submit-session-ended") + suffix);

    // Called on the screen itself and not on its controller, just as its own button would do it.
    QMetaObject::invokeMethod(find("submitQuestionsScreen"), "signInAgain");
    waitFor("teacherLogin");
    settle(3200);
    shot(QStringLiteral("login-session-ended") + suffix);
    login();
    // No section is chosen here: after the new login the program has to return to this screen by
    // itself.
    waitFor("submitQuestionsScreen");
    // The screen was rebuilt after the login, so the old pointer is replaced before anything is
    // read through it.
    screen = qobject_cast<SubmitQuestionsController *>(controllerOf("submitQuestionsScreen", "controller"));
    (void)QTest::qWaitFor([&] { return screen && screen->draftWaiting(); }, 5000);
    ApplicationRoot::instance().notifications()->notifications()->clear();
    if (screen) {
        // Otherwise the draft would be offered again in the next pass, which uses the same drafts
        // folder.
        screen->discardDraft();
    }
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
    settle(3200);
}

} // namespace

// Each set starts and ends at the login screen, so a set can be run alone or left out. When the
// environment variable is unset or has another value, all of them run in the order given at the
// end.
void renderAll(demo::DemoServer &server, const QString &suffix, bool everyResultsState)
{
    // ORVANTA_SCREENSHOTS=marks renders that set alone (a quicker look while working on it).
    if (qEnvironmentVariable("ORVANTA_SCREENSHOTS") == QLatin1String("marks")) {
        renderBatchMarksAndSession(server, suffix);
        return;
    }
    // ORVANTA_SCREENSHOTS=import: the contribution screen's import alone.
    if (qEnvironmentVariable("ORVANTA_SCREENSHOTS") == QLatin1String("import")) {
        // This choice also draws the contribution screens before the import and the general set
        // after it.
        renderSubmitQuestions(server, suffix);
        renderQuestionImport(suffix);
        renderSet(suffix);
        return;
    }
    // ORVANTA_SCREENSHOTS=results: the results screen alone.
    if (qEnvironmentVariable("ORVANTA_SCREENSHOTS") == QLatin1String("results")) {
        renderResults(server, suffix, everyResultsState);
        return;
    }
    // ORVANTA_SCREENSHOTS=print: the print dialog, the reprint form and the printed papers alone.
    if (qEnvironmentVariable("ORVANTA_SCREENSHOTS") == QLatin1String("print")) {
        renderPaperSets(server, suffix);
        return;
    }
    renderQuizSetup(server, suffix);
    renderQuizList(server, suffix);
    renderPaperSets(server, suffix);
    renderSubmissionLogs(server, suffix);
    renderQuizReview(server, suffix);
    renderResults(server, suffix, everyResultsState);
    renderResultsChart(server, suffix);
    renderSubmitQuestions(server, suffix);
    renderQuestionImport(suffix);
    renderBatchMarksAndSession(server, suffix);
    renderSet(suffix);
}

int main(int argc, char *argv[])
{
    // Has to be set before the application object is made, because its constructor picks the
    // platform plugin. It replaces a value given from outside, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outputDir);

    // A private preference store, so screenshots never touch the developer's session.
    QTemporaryDir preferences;
    // Must come before the first QSettings object of the program, since setPath does not affect
    // objects that already exist. The temporary folder is declared ahead of the engine and is
    // therefore removed after it.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
    PreferenceStore::settings().clear();
    // Drafts of unsent questions likewise.
    QTemporaryDir drafts;
    // All passes share this folder, so each set has to clear away the drafts it leaves behind.
    QuestionDraftStore::setDefaultFolder(drafts.path());

    demo::DemoServer server;
    // Runs inside this process, and everything below needs its address and token; hence the early
    // exit when it cannot start.
    if (!server.start()) {
        std::fprintf(stderr, "demo server: %s\n", server.lastError().c_str());
        return 1;
    }
    AppConfig config;
    config.apiBaseUrl = QString::fromStdString(server.baseUrl());
    config.publicApiToken = QString::fromStdString(server.publicApiToken());
    config.loginEmailHint = QStringLiteral("teacher@school.edu");
    config.devCreditUrl = QStringLiteral("https://orvanta.test/");
    // Address and token are known only once the server runs, and the screens use them as soon as
    // they load, so the configuration is set between the two.
    AppConfig::setCurrent(config);

    // Keeps credentials in memory for this run, so no login from here reaches the system's own
    // store.
    StorageAuth::init(std::make_unique<MemoryCredentialStore>());
    ApplicationRoot::instance().accessibility()->initialize();
    // Qt Quick Controls take the style when they are first loaded, so it must be set before the
    // engine loads any QML.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Assets::registerFonts();

    QQmlApplicationEngine engine;
    ApplicationRoot::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/qml/Main.qml")));
    // load() reports errors in the QML only on the console; an empty list of root objects is how
    // the program learns that it failed.
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

    // The window as it opens, then the smallest a school's 1024 × 768 monitor leaves room for; each
    // at the default text and at 150 % bold.
    for (const QSize size : {QSize(1200, 700), QSize(1024, 600)}) {
        window->resize(size);
        // The passes end up with the suffixes "", "-150-bold", "-1024" and "-1024-150-bold".
        const QString sized = size.width() == 1200 ? QString() : QStringLiteral("-1024");
        // The second size would otherwise begin with the large bold text that the first one ended
        // with.
        ApplicationRoot::instance().accessibility()->resetToDefaults();
        // The full range of result states is drawn once, at the large size with default text. The
        // other three passes take the shorter set.
        renderAll(server, sized, size.width() == 1200);
        ApplicationRoot::instance().accessibility()->setFontScale(1.5);
        ApplicationRoot::instance().accessibility()->setBoldText(true);
        renderAll(server, sized + QStringLiteral("-150-bold"), false);
    }
    ApplicationRoot::instance().accessibility()->resetToDefaults();
    return 0;
}
