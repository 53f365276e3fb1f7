// Renders the program's screens offscreen against an in-process demo server and saves them as PNG.
// Usage: orvanta-screenshots OUTPUT_DIR
#include "services/accessibility_settings_service.h"
#include "app/app_config.h"
#include "app/application_root.h"
#include "utils/assets.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "demo_server.h"
#include "utils/json.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "services/question_draft_store.h"
#include "controllers/question_entry_form.h"
#include "controllers/submit_questions_controller.h"

#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

QQuickWindow *window = nullptr;
QString outputDir;

void settle(int ms = 400)
{
    QTest::qWait(ms);
}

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

bool waitFor(const char *name, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return find(name) != nullptr; }, timeoutMs);
}

void shot(const QString &name)
{
    settle();
    const QString path = QDir(outputDir).filePath(name + QStringLiteral(".png"));
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

QObject *controllerOf(const char *screen, const char *property)
{
    QObject *item = find(screen);
    return item ? item->property(property).value<QObject *>() : nullptr;
}

void login(const QString &email = QStringLiteral("demo.teacher@orvanta.test"))
{
    QObject *form = controllerOf("teacherLogin", "form");
    form->setProperty("email", email);
    form->setProperty("password", QStringLiteral("orvanta123"));
    QMetaObject::invokeMethod(form, "submitLogin");
    waitFor("teacherDashboard");
}

void logoutQuietly()
{
    QCoro::waitFor(ApplicationRoot::instance().authService()->logout());
}

void renderSet(const QString &suffix)
{
    waitFor("teacherLogin");
    shot(QStringLiteral("login-empty") + suffix);

    QObject *form = controllerOf("teacherLogin", "form");
    form->setProperty("email", QStringLiteral("teacher@school"));
    form->setProperty("password", QStringLiteral("abc"));
    QMetaObject::invokeMethod(form, "submitLogin");
    shot(QStringLiteral("login-errors") + suffix);

    login();
    shot(QStringLiteral("dashboard") + suffix);

    QMetaObject::invokeMethod(find("logoutDialog"), "open");
    shot(QStringLiteral("dialog-logout") + suffix);
    QMetaObject::invokeMethod(find("logoutDialog"), "close");
    QMetaObject::invokeMethod(find("exitDialog"), "open");
    shot(QStringLiteral("dialog-exit") + suffix);
    QMetaObject::invokeMethod(find("exitDialog"), "close");
    QMetaObject::invokeMethod(find("accessibilityPopup"), "open");
    shot(QStringLiteral("accessibility") + suffix);
    QMetaObject::invokeMethod(find("accessibilityPopup"), "close");

    NotificationService::info(QStringLiteral("You have been logged out"));
    NotificationService::warning(QStringLiteral("Only 8 questions are available for this topic."));
    NotificationService::error(QStringLiteral("Could not save the workbook: the folder is read-only, so nothing was "
                                              "written. Choose another folder and try again."),
                               QStringLiteral("Export Failed"));
    NotificationService::success(QStringLiteral("Quiz created successfully"));
    shot(QStringLiteral("notifications") + suffix);
    settle(3200);
    logoutQuietly();
}

// The quiz setup in its main states, up to a create request that is still running.
void renderQuizSetup(demo::DemoServer &server)
{
    waitFor("teacherLogin");
    login();
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("setup-quiz")));
    waitFor("quizCreateScreen");
    QObject *quiz = controllerOf("quizCreateScreen", "controller");
    QTest::qWaitFor([&] { return !quiz->property("isLoading").toBool(); }, 5000);
    shot(QStringLiteral("quiz-setup-classes"));

    QMetaObject::invokeMethod(quiz, "onClassSelected", Q_ARG(QString, QStringLiteral("10")));
    QMetaObject::invokeMethod(quiz, "selectSection", Q_ARG(int, 0));
    QTest::qWaitFor([&] { return !quiz->property("isLoadingTopics").toBool(); }, 5000);
    shot(QStringLiteral("quiz-setup-sections"));

    QMetaObject::invokeMethod(find("subjectDropdownList"), "open");
    shot(QStringLiteral("quiz-setup-subjects-open"));
    QMetaObject::invokeMethod(find("subjectDropdownList"), "close");

    QMetaObject::invokeMethod(quiz, "onSubjectSelected", Q_ARG(QString, QStringLiteral("Mathematics")),
                              Q_ARG(QVariant, QVariant()));
    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10101), Q_ARG(bool, true));
    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10102), Q_ARG(bool, true));
    QMetaObject::invokeMethod(quiz, "updateNumberOfQuestions", Q_ARG(double, 20));
    QMetaObject::invokeMethod(quiz, "updateBufferQuestions", Q_ARG(double, 5));
    shot(QStringLiteral("quiz-setup-topics"));
    if (QObject *panel = find("selectionPanel")) {
        QObject *flickable = panel->property("contentItem").value<QObject *>();
        flickable->setProperty("contentY", flickable->property("contentHeight").toDouble() -
                                               flickable->property("height").toDouble());
        shot(QStringLiteral("quiz-setup-topic-list"));
        flickable->setProperty("contentY", 0);
    }

    QMetaObject::invokeMethod(quiz, "onLanguageSelected", Q_ARG(QString, QStringLiteral("Hindi")));
    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10102), Q_ARG(bool, true));
    shot(QStringLiteral("quiz-setup-too-few"));

    QMetaObject::invokeMethod(quiz, "setTopicTicked", Q_ARG(qint64, 10101), Q_ARG(bool, true));
    server.enqueue("POST", "/teacher/create-quiz",
                   {201, R"({"success":true})", "application/json", std::chrono::milliseconds(1500)});
    QMetaObject::invokeMethod(quiz, "submit");
    shot(QStringLiteral("quiz-setup-creating"));
    settle(1500);
    shot(QStringLiteral("quiz-setup-created"));
    settle(3200);
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
}

// The quiz list: the first group open, all open, a card under the pointer, the folder dialog, a
// paper being made and saved. The paper of trilingual quiz 2107 is saved beside the screenshots.
// An item by name among the visual children (list delegates have no QObject parent).
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

void renderQuizList(demo::DemoServer &server)
{
    waitFor("teacherLogin");
    login();
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "selectSection",
                              Q_ARG(QString, QStringLiteral("quiz-results")));
    waitFor("quizListScreen");
    QObject *list = controllerOf("quizListScreen", "controller");
    QTest::qWaitFor([&] { return list->property("groupCount").toInt() > 0; }, 5000);
    NotificationService::instance()->notifications()->clear();
    shot(QStringLiteral("quiz-list"));

    // All groups open, scrolled to Class 10 A.
    QMetaObject::invokeMethod(list, "expandAll");
    settle();
    QMetaObject::invokeMethod(findItem(window->contentItem(), QStringLiteral("quizGroupList")),
                              "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 1 /* ListView.Beginning */));
    settle();
    QQuickItem *card = findItem(window->contentItem(), QStringLiteral("quizCard-2107"));
    QQuickItem *download = card ? findItem(card, QStringLiteral("downloadButton")) : nullptr;
    if (!download) {
        std::fprintf(stderr, "quiz 2107 not shown\n");
        QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
        QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
        return;
    }
    QTest::mouseMove(window, card->mapToScene(QPointF(card->width() / 2, 20)).toPoint());
    shot(QStringLiteral("quiz-list-expanded-hover"));

    // The quiz's details with the Punjabi and Hindi questions of quizzes 2108 and 2114 added, so
    // that the paper holds all three scripts; answered slowly, so that the busy buttons show.
    httplib::Client client(server.baseUrl().substr(0, server.baseUrl().rfind("/api")));
    const httplib::Headers headers{
        {"Authorization", "Bearer " + server.issueTeacherToken("demo.teacher@orvanta.test")}};
    json paper;
    for (const char *quizId : {"2107", "2108", "2114"}) {
        const auto answer = client.Get(std::string("/api/teacher/quiz/") + quizId + "/details", headers);
        const json details = answer ? json::parse(answer->body, nullptr, false) : json();
        if (!details.is_object() || !details.contains("data")) {
            continue;
        }
        if (paper.is_null()) {
            paper = details;
            paper["data"]["questions"] = json::array();
        }
        const json &questions = details["data"]["questions"];
        for (size_t i = 0; i < std::min<size_t>(4, questions.size()); ++i) {
            paper["data"]["questions"].push_back(questions[i]);
        }
    }
    if (!paper.is_null()) {
        server.enqueue("GET", "/teacher/quiz/2107/details",
                       {200, paper.dump(), "application/json", std::chrono::milliseconds(1500)});
    }

    QTest::mouseClick(window, Qt::LeftButton, {},
                      download->mapToScene(download->boundingRect().center()).toPoint());
    shot(QStringLiteral("quiz-list-folder-dialog"));
    QObject *pickerDialog = find("quizPaperFolderPicker");
    QMetaObject::invokeMethod(pickerDialog->property("picker").value<QObject *>(), "accept",
                              Q_ARG(QUrl, QUrl::fromLocalFile(QDir(outputDir).absolutePath())));
    QMetaObject::invokeMethod(pickerDialog->property("dialog").value<QObject *>(), "close");
    shot(QStringLiteral("quiz-list-downloading"));
    QTest::qWaitFor([&] { return !list->property("isDownloading").toBool(); }, 10000);
    shot(QStringLiteral("quiz-list-paper-saved"));
    settle(3200);
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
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
            std::exit(1);
        }
        (void)QTest::qWaitFor([&] { return !screen->catalogue()->isLoading(); }, 5000);
        return screen;
    };
    const auto leave = [] {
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
    NotificationService::instance()->notifications()->clear();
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
        if (QQuickItem *field = findItem(window->contentItem(), QStringLiteral("chapterDropdown"))) {
            QMetaObject::invokeMethod(field, "toggleDropdown");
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

    screen->onSubjectSelected(QStringLiteral("Mathematics"), QVariant());
    screen->onTopicSelected({{QStringLiteral("id"), 10103}});
    screen->selectLanguage(QStringLiteral("ਪੰਜਾਬੀ"));
    shot(QStringLiteral("submit-choosing-languages") + suffix);
    screen->proceed();
    shot(QStringLiteral("submit-entering-empty") + suffix);
    screen->setQuestions(batch(11));
    settle();
    QQuickItem *entry = findItem(window->contentItem(), QStringLiteral("questionEntryWidget"));
    auto *form = entry ? qobject_cast<QuestionEntryForm *>(entry->property("form").value<QObject *>()) : nullptr;
    if (!form) {
        std::fprintf(stderr, "the question entry form is not shown\n");
        return;
    }
    form->setQuestionText(QStringLiteral("ਹੇਠ ਲਿਖਿਆਂ ਵਿੱਚੋਂ ਕਿਹੜਾ ਅਭਾਜ ਅੰਕ ਹੈ?"));
    shot(QStringLiteral("submit-entering") + suffix);
    form->loadQuestion(2);
    shot(QStringLiteral("submit-editing") + suffix);
    form->clearForm();
    form->setTrueFalseMode(true);
    form->setQuestionText(QStringLiteral("क़लम एक लिखने का साधन है।"));
    form->saveOrUpdateQuestion();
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

    QMetaObject::invokeMethod(find("submissionConfirmationDialog"), "open");
    shot(QStringLiteral("submit-confirm") + suffix);
    QMetaObject::invokeMethod(find("submissionConfirmationDialog"), "close");
    QMetaObject::invokeMethod(find("unsavedChangesDialog"), "open");
    shot(QStringLiteral("submit-unsaved") + suffix);
    QMetaObject::invokeMethod(find("unsavedChangesDialog"), "close");
    QObject *deleteDialog = entry->findChild<QObject *>(QStringLiteral("deleteQuestionDialog"));
    QMetaObject::invokeMethod(deleteDialog, "open");
    shot(QStringLiteral("submit-delete") + suffix);
    QMetaObject::invokeMethod(deleteDialog, "close");

    // The window closed in the middle of a batch: the next visit offers it back.
    leave();
    screen = open();
    shot(QStringLiteral("submit-restore") + suffix);
    QMetaObject::invokeMethod(find("restoreDraftDialog"), "close");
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
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);

    waitFor("teacherLogin");
    login(QStringLiteral("blocked.teacher@orvanta.test"));
    screen = open();
    screen->acknowledgeGuidelines();
    NotificationService::instance()->notifications()->clear();
    shot(QStringLiteral("submit-blocked") + suffix);
    QMetaObject::invokeMethod(controllerOf("teacherDashboard", "controller"), "logout");
    (void)QTest::qWaitFor([] { return find("teacherDashboard") == nullptr; }, 5000);
    settle(3200);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outputDir);

    // A private preference store, so screenshots never touch the developer's session.
    QTemporaryDir preferences;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
    PreferenceStore::settings().clear();
    // Drafts of unsent questions likewise.
    QTemporaryDir drafts;
    QuestionDraftStore::setDefaultFolder(drafts.path());

    demo::DemoServer server;
    if (!server.start()) {
        std::fprintf(stderr, "demo server: %s\n", server.lastError().c_str());
        return 1;
    }
    AppConfig config;
    config.apiBaseUrl = QString::fromStdString(server.baseUrl());
    config.publicApiToken = QString::fromStdString(server.publicApiToken());
    config.loginEmailHint = QStringLiteral("teacher@school.edu");
    config.devCreditUrl = QStringLiteral("https://orvanta.test/");
    AppConfig::setCurrent(config);

    StorageAuth::init(std::make_unique<MemoryCredentialStore>());
    AccessibilitySettingsService::instance().initialize();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Assets::registerFonts();

    QQmlApplicationEngine engine;
    ApplicationRoot::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

    renderQuizSetup(server);
    renderQuizList(server);
    renderSubmitQuestions(server, QString());
    renderSet(QString());
    AccessibilitySettingsService::instance().setFontScale(1.5);
    AccessibilitySettingsService::instance().setBoldText(true);
    renderSubmitQuestions(server, QStringLiteral("-150-bold"));
    renderSet(QStringLiteral("-150-bold"));
    AccessibilitySettingsService::instance().resetToDefaults();
    return 0;
}
