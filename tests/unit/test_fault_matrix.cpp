// Every operation the client sends, against each way the server or the network can fail it: the
// controller's words, not busy any more, the teacher's input kept, and the next try succeeds. Then
// leaving each screen while its request is on its way.
#include "controllers/create_quiz_controller.h"
#include "controllers/questions_controller.h"
#include "controllers/quiz_list_controller.h"
#include "controllers/quiz_result_details_controller.h"
#include "controllers/student_performance_controller.h"
#include "controllers/submission_logs_controller.h"
#include "controllers/teacher_dashboard_controller.h"
#include "controllers/teacher_login_controller.h"
#include "controllers/topics_controller.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "services/folder_picker.h"
#include "services/notification_service.h"
#include "test_support.h"
#include "utils/clock.h"
#include "utils/random_source.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The demo teacher's sign-in, shared by the login form and by the logout operation, which signs in
// again before a second try. The email also picks the account a token is issued for when the
// profile is asked for separately.
const QString kEmail = QStringLiteral("demo.teacher@orvanta.test");
const QString kPassword = QStringLiteral("orvanta123");
// The shortened silence deadline for the answer that never comes. That answer is delayed by 2 *
// 1000 + 500 = 2500 ms, so the client gives up well before it arrives; raising this value keeps
// the margin, because the delay is derived from it.
constexpr int kDeadlineMs = 1000;
constexpr int kNormalDeadlineMs = 30000;
constexpr int kNormalRequestLimitMs = 120000;

// The order is part of the logic. The four status faults come first, so "fault <= ServerError"
// means "answered with an error status", and their values 0 to 3 index the arrays {401, 404, 422,
// 500}. FaultCount must stay last, as the data function loops up to it. A new fault also needs an
// entry in faultName() and a case in answerFor(), whose default otherwise treats it as a late
// answer.
enum Fault {
    Unauthorized,
    NotFound,
    Unprocessable,
    ServerError,
    HtmlBody,
    TruncatedJson,
    WrongTypes,
    DataNull,
    HugeBody,
    DroppedConnection,
    NeverAnswers,
    Drip,
    EndlessChunked,
    BadGzip,
    FaultCount
};

const char *faultName(int fault)
{
    // Indexed by the enum value, so the names must stand in the order of Fault, one for each;
    // FaultCount itself has no name and must not be passed.
    static const char *const names[] = {"401", "404", "422 with a message", "500", "HTML body", "truncated JSON",
                                        "wrong types", "data null", "50 MB body", "dropped connection",
                                        "never answers", "a byte every 2 s", "endless chunked", "bad gzip"};
    return names[fault];
}

// The fallback words for failures that carry no reason of their own, such as a broken body or a
// lost connection. Several operations also expect them when the envelope is fine but its content
// is not.
const QString kNetwork = QStringLiteral("Network error occurred");
// An answer over the size limit is said as such on every screen: retrying cannot mend it.
const QString kTooLarge = QStringLiteral("The server's answer is larger than the 32 MiB limit.");
// So are a whole request past its time limit and an answer that will not decompress.
const QString kTooSlow = QStringLiteral("The server is too slow to answer");
const QString kNotDecompressible = QStringLiteral("The server's answer could not be decompressed");
constexpr int kRequestLimitMs = 3000; // for the drip: past the first bytes, long before the last
// One text for all the places a 422 body can carry a message, so a controller may read "message",
// "error" or "errors" and the expected words stay the same.
const std::string kValidation = "Fix the marked fields";

// Every string becomes a nested array, every number a string, every boolean null: valid JSON of the
// wrong types throughout, keeping the envelope's own "success" so the reader looks inside.
json wrongTyped(const json &value)
{
    // Keys survive and values are converted recursively: {"success":true,"data":{"id":5}} becomes
    // {"success":true,"data":{"id":"5"}}. "success" is kept at whatever depth it occurs, since the
    // check is on the key alone.
    if (value.is_object()) {
        json result = json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            result[it.key()] = it.key() == "success" ? it.value() : wrongTyped(it.value());
        return result;
    }
    if (value.is_array()) {
        json result = json::array();
        for (const json &item : value)
            result.push_back(wrongTyped(item));
        // An empty list fits any element type and would let a reader pass, so it becomes [[null]],
        // a list whose one element is itself a list.
        return result.empty() ? json::array({json::array({nullptr})}) : result;
    }
    // Wrapped twice, "a" becomes [["a"]], so a reader that unwraps a single-element list still
    // does not find a string.
    if (value.is_string())
        return json::array({json::array({value})});
    if (value.is_number())
        return value.dump();
    // Reached by booleans and by values that were null already; those last are the one kind that
    // comes through unchanged.
    return nullptr;
}

// What the teacher saw: the words (an error line or the last notification), whether the control
// still shows busy, whether what the teacher had entered is still there, and whether it worked.
struct Observed
{
    QString words;
    bool busy = false;
    // Screens where the teacher enters nothing report true here, so the check on kept input holds
    // for them without a special case.
    bool inputKept = true;
    bool succeeded = false;
};

// One screen's state for the life of a cell: the attempt, a start without waiting, and leaving.
struct Screen
{
    // Written without a query string: the question bank asks with "?class=…", yet its path here
    // stops before the question mark. The leaving test compares this text with the recorded
    // request's path for equality.
    std::string path; // the request the fault is scripted on
    // Runs the request to its end and reports. It is called twice on one screen, first with the
    // fault and then without, so it must clear or rebuild whatever the first call used up, such as
    // old notifications or an ended session.
    std::function<Observed()> attempt;
    // Sends the request and returns without waiting for the answer, so that the screen can be left
    // while it is under way.
    std::function<void()> launch;
    // Destroys the controller behind the screen. The other functions dereference that controller,
    // so neither attempt nor launch may be called afterwards; wrote may, as it looks at the folder
    // alone.
    std::function<void()> leave;
    // Stays false for screens that save nothing; the two paper operations replace it with a look
    // at their target folder.
    std::function<bool()> wrote = [] { return false; };
};

// A recipe rather than a running screen: it is built once for the whole run, and open() makes new
// controllers for each cell so no state passes from one fault to the next. words() gives the exact
// text expected, an empty string where no error may show, or a prefix when it ends in "*".
struct Operation
{
    QString name;
    std::string method;
    std::string okBody; // an answer of the right shape, for the wrong-typed and truncated faults
    std::function<Screen()> open;
    std::function<QString(int fault)> words;
    // Faults the operation rightly completes despite: a logout ends the session here whatever the
    // server says.
    std::function<bool(int fault)> completes = [](int) { return false; };
};

// Title and message joined as "Title | Message", so one comparison covers both. The last row is
// taken as the newest, and an empty model gives an empty string, which then fails a comparison
// with expected words instead of reading row -1.
QString lastNotification()
{
    NotificationModel *model = testNotifier().notifications();
    if (model->rowCount() == 0)
        return {};
    const QModelIndex index = model->index(model->rowCount() - 1);
    return model->data(index, NotificationModel::TitleRole).toString() + QStringLiteral(" | ") +
           model->data(index, NotificationModel::MessageRole).toString();
}

int notificationCount()
{
    return testNotifier().notifications()->rowCount();
}

// Called before an attempt so that a notification from an earlier try cannot be taken for the
// answer to this one.
void clearNotifications()
{
    testNotifier().notifications()->clear();
}

// Stands in for the folder dialog: it answers at once with a preset folder, so a download runs
// through without a user. The list controller is handed a plain pointer to it, so the picker is
// declared before the controller in each State and is destroyed after it.
class FixedFolderPicker final : public FolderPicker
{
public:
    QString folder;
    QCoro::Task<std::optional<QString>> chooseFolder(QString) override
    {
        co_return std::optional<QString>(folder);
    }
};

// The faults whose words say why, in place of the network words; retrying at once cannot mend them.
QString whyWords(int fault)
{
    switch (fault) {
    case HugeBody:
    case EndlessChunked:
        return kTooLarge;
    case Drip:
        return kTooSlow;
    case BadGzip:
        return kNotDecompressible;
    // The empty string is the signal that a fault has no words of its own; saysWhy() tests for
    // exactly that, so a new case here changes both functions together.
    default:
        return {};
    }
}

bool saysWhy(int fault)
{
    return !whyWords(fault).isEmpty();
}

// The envelope reader's words: a status it names, "Server error (Code: N)", or the network words.
QString envelopeWords(int fault, const QHash<int, QString> &named, const QString &shapeWords)
{
    // Indexed by the fault itself, valid up to ServerError. For example NotFound is 1, giving 404:
    // if the caller names 404 its words are used, otherwise "Server error (Code: 404)". A 422 is
    // treated the same way, so the message in its body is not expected on these screens.
    const int statuses[] = {401, 404, 422, 500};
    if (fault <= ServerError) {
        const int status = statuses[fault];
        return named.value(status, QStringLiteral("Server error (Code: %1)").arg(status));
    }
    // Both faults are well-formed JSON with status 200, so what the teacher sees depends on how
    // strictly the screen reads the data. The caller passes those words; where the two faults
    // differ, it chooses them by fault.
    if (fault == WrongTypes || fault == DataNull)
        return shapeWords;
    return saysWhy(fault) ? whyWords(fault) : kNetwork;
}

} // namespace

// The demo server, the client and the list of operations live for the whole run, while controllers
// are made per cell by Operation::open(). A cell opens a screen, queues one answer on the server,
// runs the attempt, compares it with the operation's words and tries again. The fault must be
// queued after open(), because opening a screen may send requests of its own.
class TestFaultMatrix : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the operations go first, then the client, and the
    // server it talks to last. The operations' functions capture this object and use the client,
    // clock and folder through it.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    FixedClock clock{QDateTime::currentDateTime()};
    SeededRandom random{11};
    QTemporaryDir folder;
    QList<Operation> operations;

    // Takes a real answer of the demo server as the model that answerFor() later cuts in half or
    // mistypes, so those faults have the true shape of the endpoint. Without a 200 and a JSON body
    // the run is aborted, since cells built on a wrong model would prove nothing. Teacher
    // endpoints need the session to be in place first.
    std::string fetched(const char *path, AuthMode mode = AuthMode::teacher)
    {
        const ApiResult result = QCoro::waitFor(api->get(QString::fromUtf8(path), mode));
        if (result.status != 200 || !result.body)
            qFatal("no answer from the demo server for %s", path);
        return result.body->dump();
    }

    // Turns a fault into the answer the server is told to give. Faults of content change the body;
    // faults of transport keep a proper status and body where they can, so that timing, size or
    // connection is the single thing wrong.
    demo::ScriptedAnswer answerFor(int fault, const Operation &operation) const
    {
        switch (fault) {
        case Unauthorized:
            return {401, R"({"success":false,"message":"Unauthenticated."})"};
        case NotFound:
            return {404, R"({"success":false,"message":"Not found."})"};
        case Unprocessable:
            return {422, json{{"success", false},
                              {"message", kValidation},
                              {"error", kValidation},
                              {"errors", {{"field", json::array({kValidation})}}}}
                             .dump()};
        case ServerError:
            return {500, R"({"success":false,"message":"Server Error"})"};
        case HtmlBody:
            // The status is 200 although the page speaks of a bad gateway, as a proxy may do: the
            // failure has to be noticed from the body, not from the status.
            return {200, "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>", "text/html"};
        case TruncatedJson:
            // Cut by bytes, which leaves the outer object unclosed.
            // {"success":true,"message":"Questions submitted"} has 48 bytes, and its first 24 end
            // inside the key: {"success":true,"message
            return {200, operation.okBody.substr(0, operation.okBody.size() / 2)};
        case WrongTypes:
            // okBody must be valid JSON here, as json::parse throws on anything else; hand-written
            // bodies have to keep to that.
            return {200, wrongTyped(json::parse(operation.okBody)).dump()};
        case DataNull:
            return {200, R"({"success":true,"data":null,"message":"ok"})"};
        case HugeBody: {
            // Built as text to give valid JSON of a little over 50 * 1024 * 1024 = 52,428,800
            // bytes, against a limit of 32 MiB = 33,554,432. Size is thus the one reason to refuse
            // it.
            std::string body = "{\"success\":true,\"message\":\"";
            body.append(50 * 1024 * 1024, 'x');
            body += "\"}";
            return {200, std::move(body)};
        }
        case Drip: {
            // With 2 s between bytes the silence deadline of 30 s is never reached, so the limit
            // on the whole request has to end it. Even the shortest model body, the 39 bytes of
            // the logout answer, would take over a minute against the 3 s allowed.
            demo::ScriptedAnswer answer{200, operation.okBody};
            answer.drip = std::chrono::milliseconds(2000);
            return answer;
        }
        case EndlessChunked: {
            // No body is given because the server keeps sending by itself. The words expected are
            // those of the size limit, so the client has to count bytes as they arrive and cannot
            // rely on a declared length.
            demo::ScriptedAnswer answer{200, std::string()};
            answer.endless = true;
            return answer;
        }
        case BadGzip: {
            // Opens with the bytes of a gzip header and goes on as plain text, so the stream is
            // recognised and then fails while being decompressed.
            demo::ScriptedAnswer answer{200, "\x1f\x8b\x08 not gzip after all"};
            answer.headers = {{"Content-Encoding", "gzip"}};
            return answer;
        }
        case DroppedConnection: {
            demo::ScriptedAnswer answer{200, operation.okBody};
            answer.dropConnection = true;
            return answer;
        }
        // Serves NeverAnswers, the one fault without a case above. The body is good but comes
        // after 2500 ms, when the client has already given up at its 1000 ms deadline.
        default: {
            demo::ScriptedAnswer answer{200, operation.okBody};
            answer.delay = std::chrono::milliseconds(kDeadlineMs * 2 + 500);
            return answer;
        }
        }
    }

    // The order matters: the store is emptied, pending StorageAuth work is awaited, and then the
    // demo teacher is signed in. Signing in earlier would put the new session into a store that is
    // about to be replaced.
    void freshSession()
    {
        useCleanPreferenceStore();
        QCoro::waitFor(StorageAuth::settled());
        signInDemoTeacher(*server);
    }

    // ---- The operations ----

    Operation login(bool profileSeparately)
    {
        // One builder for two operations on the same form. Normally the fault hits the login
        // request; with profileSeparately the login succeeds with a token alone, and the fault
        // hits the profile request that must follow.
        Operation op;
        op.name = profileSeparately ? "current teacher" : "login";
        op.method = profileSeparately ? "GET" : "POST";
        op.okBody = profileSeparately ? fetched("/teacher/me")
                                      : json{{"access_token", "1|tok"}, {"teacher", json::parse(fetched("/teacher/me"))}}
                                            .dump();
        op.open = [this, profileSeparately] {
            struct State
            {
                // The form works through this service, so it is declared first and leave() resets
                // the form before it; the other order would leave the form with a dangling
                // pointer.
                std::unique_ptr<AuthService> auth;
                std::unique_ptr<TeacherLoginController> form;
            };
            auto s = std::make_shared<State>();
            s->auth = std::make_unique<AuthService>(api.get());
            QCoro::waitFor(s->auth->loaded());
            s->form = std::make_unique<TeacherLoginController>();
            s->form->setNotifier(&testNotifier());
            // Set by name through the meta-object: if the property were renamed this would still
            // compile, and the form would be left without its service.
            s->form->setProperty("authService", QVariant::fromValue(s->auth.get()));
            s->form->setEmail(kEmail);
            s->form->setPassword(kPassword);
            Screen screen;
            screen.path = profileSeparately ? "/teacher/me" : "/teacher/login";
            auto send = [this, s, profileSeparately] {
                if (profileSeparately) {
                    // A login answer without the teacher: the profile is asked for on its own.
                    const std::string token = server->issueTeacherToken(kEmail.toStdString());
                    // Queued on each send, not once in open(), because a scripted answer is used
                    // up by one request and the second try logs in again. The token is issued by
                    // the server itself, so the profile request of that second try is accepted.
                    server->enqueue("POST", "/teacher/login",
                                    {200, json{{"access_token", token}, {"token_type", "Bearer"}}.dump()});
                }
                s->form->submitLogin();
            };
            screen.launch = send;
            screen.attempt = [s, send] {
                // submitLogin() gives nothing to wait on, so the end is found by polling
                // isLoading(). That relies on the flag being raised before submitLogin() returns;
                // otherwise the wait would end at once and find no notification.
                clearNotifications();
                send();
                waitUntil([&] { return !s->form->isLoading(); });
                const QString words = lastNotification();
                return Observed{words, s->form->isLoading(),
                                s->form->email() == kEmail && s->form->password() == kPassword,
                                words == QStringLiteral("Login Successful | Welcome back to Orvanta")};
            };
            screen.leave = [s] {
                s->form.reset();
                s->auth.reset();
            };
            return screen;
        };
        op.words = [profileSeparately](int fault) -> QString {
            const QString noProfile =
                QStringLiteral("Login Failed | Your teacher profile could not be loaded. Please try again.");
            // Whatever goes wrong with the profile request, the teacher reads the same words; the
            // reasons given for size, slowness or compression appear for the login request itself.
            if (profileSeparately)
                return noProfile;
            // 401, 404 and 500 share one text, while a 422 passes on the server's message. The
            // default covers HTML, cut-off JSON, wrong types, a dropped connection and no answer;
            // its trailing "*" leaves the rest of the line open.
            switch (fault) {
            case Unauthorized:
            case NotFound:
            case ServerError:
                return QStringLiteral("Login Failed | Invalid credentials.");
            case Unprocessable:
                return QStringLiteral("Login Failed | ") + QString::fromStdString(kValidation);
            case DataNull:
                return noProfile; // an answer without a token or a teacher
            case HugeBody:
            case Drip:
            case EndlessChunked:
            case BadGzip:
                return QStringLiteral("Login Failed | ") + whyWords(fault);
            default:
                return QStringLiteral("Login Failed | Network error: *");
            }
        };
        return op;
    }

    Operation logout()
    {
        Operation op;
        op.name = "logout";
        op.method = "POST";
        op.okBody = R"({"success":true,"message":"Logged out"})";
        // The session ends on this device whatever the answer, so success is expected for each
        // fault.
        op.completes = [](int) { return true; };
        op.open = [this] {
            struct State
            {
                std::unique_ptr<AuthService> auth;
                std::unique_ptr<TeacherDashboardController> dashboard;
            };
            auto s = std::make_shared<State>();
            s->auth = std::make_unique<AuthService>(api.get());
            QCoro::waitFor(s->auth->loaded());
            s->dashboard = std::make_unique<TeacherDashboardController>();
            s->dashboard->setNotifier(&testNotifier());
            s->dashboard->setProperty("authService", QVariant::fromValue(s->auth.get()));
            Screen screen;
            screen.path = "/teacher/logout";
            // The first attempt ends the session, so the second needs a new one. This login goes
            // to another path and therefore does not use up the answer queued for the logout.
            auto signIn = [s] {
                if (!s->auth->isSignedIn())
                    QCoro::waitFor(s->auth->login(kEmail, kPassword));
            };
            screen.launch = [s, signIn] {
                signIn();
                s->dashboard->logout();
            };
            screen.attempt = [s, signIn] {
                signIn();
                clearNotifications();
                s->dashboard->logout();
                waitUntil([&] { return !s->dashboard->isLoggingOut(); });
                const QString words = lastNotification();
                // The notification alone would not prove a logout, so the service must also report
                // that nobody is signed in.
                return Observed{words, s->dashboard->isLoggingOut(), true,
                                !s->auth->isSignedIn() && words == QStringLiteral("Info | You have been logged out")};
            };
            screen.leave = [s] {
                s->dashboard.reset();
                s->auth.reset();
            };
            return screen;
        };
        op.words = [](int) { return QStringLiteral("Info | You have been logged out"); };
        return op;
    }

    Operation topics()
    {
        Operation op;
        op.name = "topic catalogue";
        op.method = "GET";
        op.okBody = fetched("/topics/tree", AuthMode::publicOnly);
        op.open = [this] {
            // Two pointers on purpose: the functions of the screen share the outer one, and
            // leave() empties the inner one. The controller is then destroyed at that moment,
            // although the functions still hold the shell. The other single-controller operations
            // do the same.
            auto c = std::make_shared<std::unique_ptr<TopicsController>>(std::make_unique<TopicsController>(api.get()));
            Screen screen;
            screen.path = "/topics/tree";
            screen.launch = [c] { (*c)->fetchTopics(); };
            screen.attempt = [c] {
                QCoro::waitFor((*c)->fetchTopics());
                const QString words = (*c)->errorMessage();
                return Observed{words, (*c)->isLoading(), true,
                                words.isEmpty() && !(*c)->availableClasses().isEmpty()};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        op.words = [](int fault) { return envelopeWords(fault, {}, kNetwork); };
        return op;
    }

    Operation classes()
    {
        Operation op;
        op.name = "classes";
        op.method = "GET";
        op.okBody = fetched("/teacher/school-classes");
        // Any status but 200 has the words of its own; entries of the wrong types are read leniently.
        op.open = [this] {
            auto c = std::make_shared<std::unique_ptr<TeacherCreateQuizController>>(
                std::make_unique<TeacherCreateQuizController>(api.get(), &clock));
            (*c)->setNotifier(&testNotifier());
            Screen screen;
            screen.path = "/teacher/school-classes";
            screen.launch = [c] { (*c)->loadSchoolClasses(); };
            screen.attempt = [c] {
                QCoro::waitFor((*c)->loadSchoolClasses());
                const QString words = (*c)->errorMessage();
                return Observed{words, (*c)->isLoading(), true,
                                words.isEmpty() && (*c)->state() == ViewState::Content};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        // Four outcomes: one text for any error status, the reason where there is one, no words
        // for wrong types because the list is still shown, and the network words for the rest,
        // including "data" null.
        op.words = [](int fault) -> QString {
            if (fault <= ServerError)
                return QStringLiteral("Failed to load school classes");
            if (saysWhy(fault))
                return whyWords(fault);
            return fault == WrongTypes ? QString() : kNetwork;
        };
        op.completes = [](int fault) { return fault == WrongTypes; };
        return op;
    }

    // A quiz form with its class and section chosen from the demo school.
    std::unique_ptr<TeacherCreateQuizController> formWithClass()
    {
        // Runs against the demo server's own answers, so it has to be called from open(), before
        // the fault is queued. A school without classes aborts the run, as there would be no form
        // to test.
        auto c = std::make_unique<TeacherCreateQuizController>(api.get(), &clock);
        c->setNotifier(&testNotifier());
        QCoro::waitFor(c->loadSchoolClasses());
        const QStringList classes = c->topicsController()->availableClasses();
        if (classes.isEmpty())
            qFatal("the demo school has no classes");
        // Class 10 is preferred because the model answer for the question bank is fetched for that
        // class; another school falls back to its first class.
        c->onClassSelected(classes.contains("10") ? QStringLiteral("10") : classes.first());
        return c;
    }

    Operation questionBank()
    {
        Operation op;
        op.name = "question bank";
        op.method = "GET";
        op.okBody = fetched("/teacher/question-bank-tree-by-class?class=10");
        op.open = [this] {
            auto c = std::make_shared<std::unique_ptr<TeacherCreateQuizController>>(formWithClass());
            // Remembered before the request, so the attempt can check that a failed load does not
            // clear the teacher's choice of class.
            const QString className = (*c)->selectedClass();
            Screen screen;
            screen.path = "/teacher/question-bank-tree-by-class";
            screen.launch = [c, className] { (*c)->loadQuestionBankByClass(className); };
            screen.attempt = [c, className] {
                QCoro::waitFor((*c)->loadQuestionBankByClass(className));
                const QString words = (*c)->errorMessage();
                return Observed{words, (*c)->isLoadingTopics(), (*c)->selectedClass() == className,
                                words.isEmpty() && !(*c)->topicsController()->availableSubjects().isEmpty()};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        op.words = [](int fault) {
            if (saysWhy(fault))
                return whyWords(fault);
            return fault <= ServerError ? QStringLiteral("Failed to load question bank") : kNetwork;
        };
        return op;
    }

    Operation createQuiz()
    {
        Operation op;
        op.name = "create quiz";
        op.method = "POST";
        op.okBody = R"({"success":true,"message":"Quiz created","data":{"quiz_id":9001}})";
        op.open = [this] {
            auto c = std::make_shared<std::unique_ptr<TeacherCreateQuizController>>(formWithClass());
            TeacherCreateQuizController &form = **c;
            // The steps follow the form's dependencies: section, then a wait for the topics to
            // load, then a subject, then topics. Asking for the first subject before the load has
            // finished would read from an empty list.
            form.selectSection(0);
            waitUntil([&] { return !form.isLoadingTopics(); });
            form.onSubjectSelected(form.topicsController()->availableSubjects().first().subject);
            for (const Topic &t : form.topicsController()->availableTopics()) {
                // Ticks topics until at least 20 questions are available. With topics of 8, 7 and
                // 6 questions the sums are 8, 15 and 21, so the fourth topic is left alone.
                if (form.totalAvailableQuestions() >= 20)
                    break;
                form.onTopicSelected(t, true);
            }
            if (!form.canCreateQuiz())
                qFatal("the quiz form is not ready");
            // The number of ticked topics stands for the teacher's input. After each attempt it
            // must be unchanged and the form ready to send again, so that a retry needs no
            // re-entry.
            const int ticked = form.selectedTopicCount();
            Screen screen;
            screen.path = "/teacher/create-quiz";
            screen.launch = [c] { (*c)->submit(); };
            screen.attempt = [c, ticked] {
                const bool created = QCoro::waitFor((*c)->createQuiz());
                return Observed{(*c)->errorMessage(), (*c)->isCreating(),
                                (*c)->selectedTopicCount() == ticked && (*c)->canCreateQuiz(), created};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        // Wrong types and "data" null count as a refusal here, not as a network failure. The
        // default is left with HTML, cut-off JSON, a dropped connection and no answer.
        op.words = [](int fault) -> QString {
            switch (fault) {
            case Unprocessable:
                return QString::fromStdString(kValidation);
            case Unauthorized:
            case NotFound:
            case ServerError:
            case WrongTypes:
            case DataNull:
                return QStringLiteral("Failed to create quiz");
            case HugeBody:
            case Drip:
            case EndlessChunked:
            case BadGzip:
                return whyWords(fault);
            default:
                return kNetwork;
            }
        };
        return op;
    }

    // Fills the holder owned by the caller, so the screen's leave() can destroy the controller.
    // The picker may be null for a screen that saves nothing; otherwise it must outlive the list.
    QuizListController *quizList(std::unique_ptr<QuizListController> &list, FixedFolderPicker *picker)
    {
        list = std::make_unique<QuizListController>(api.get(), picker, clock, random);
        list->setNotifier(&testNotifier());
        return list.get();
    }

    Operation quizzes()
    {
        Operation op;
        op.name = "quiz list";
        op.method = "GET";
        op.okBody = fetched("/teacher/quizzes");
        op.open = [this] {
            auto c = std::make_shared<std::unique_ptr<QuizListController>>();
            quizList(*c, nullptr);
            Screen screen;
            screen.path = "/teacher/quizzes";
            screen.launch = [c] { (*c)->fetchQuizzes(); };
            screen.attempt = [c] {
                QCoro::waitFor((*c)->fetchQuizzes());
                const QString words = (*c)->errorMessage();
                return Observed{words, (*c)->isLoading(), true,
                                words.isEmpty() && (*c)->state() == ViewState::Content};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        // Records of the wrong types are read leniently: a field that does not fit shows its default.
        op.words = [](int fault) {
            return envelopeWords(fault,
                                 {{401, QStringLiteral("Unauthorized access")}, {404, QStringLiteral("No quizzes found")}},
                                 fault == WrongTypes ? QString() : kNetwork);
        };
        op.completes = [](int fault) { return fault == WrongTypes; };
        return op;
    }

    Operation quizDetails()
    {
        Operation op;
        op.name = "quiz details";
        op.method = "GET";
        // Written by hand and small: one question with two options, the first correct, which is
        // enough for a paper and for the truncated and mistyped variants.
        op.okBody = R"({"success":true,"data":{"quiz_info":{},"questions":[{"question_id":1,"question_text":"Red?",)"
                    R"("options":[{"text":"Mars","is_correct":true},{"text":"Venus","is_correct":false}]}]}})";
        op.open = [this] {
            struct State
            {
                FixedFolderPicker picker;
                std::unique_ptr<QuizListController> list;
            };
            auto s = std::make_shared<State>();
            s->picker.folder = folder.filePath(QStringLiteral("papers"));
            // Removes what an earlier cell saved. wrote() asks whether this folder exists, so a
            // leftover would look like a file written after the screen was left.
            QDir(s->picker.folder).removeRecursively();
            quizList(s->list, &s->picker);
            // The quizzes must be loaded first, because the download names its quiz by position
            // and the scripted path needs that quiz's id. Both come from the first entry, so the
            // fault meets the very request the download sends.
            QCoro::waitFor(s->list->fetchQuizzes());
            const qint64 quizId = s->list->resultsNavigation(0, 0).value("quizId").toLongLong();
            Screen screen;
            screen.path = "/teacher/quiz/" + std::to_string(quizId) + "/details";
            screen.launch = [s] { s->list->downloadPaper(0, 0); };
            screen.attempt = [s] {
                clearNotifications();
                QCoro::waitFor(s->list->handleDownloadPDF(0, 0));
                const QString words = lastNotification();
                // Compared by its beginning, since the rest of the notification varies with the
                // place of the file. The list must also still be showing its content: a failed
                // download may not replace it with an error.
                return Observed{words, s->list->isDownloading(), s->list->state() == ViewState::Content,
                                words.startsWith(QStringLiteral("PDF Downloaded | "))};
            };
            screen.leave = [s] { s->list.reset(); };
            screen.wrote = [s] { return QDir(s->picker.folder).exists(); };
            return screen;
        };
        // "data" null is a quiz without questions: its paper is written, with the header and an empty key.
        op.words = [](int fault) {
            if (saysWhy(fault))
                return QStringLiteral("PDF Generation Failed | ") + whyWords(fault);
            return fault == DataNull ? QStringLiteral("PDF Downloaded | Quiz PDF saved successfully: *")
                                     : QStringLiteral("PDF Generation Failed | Failed to generate PDF. Please try again.");
        };
        op.completes = [](int fault) { return fault == DataNull; };
        return op;
    }

    // The same request from "Print…": three student sets in one PDF.
    Operation quizDetailsForSets()
    {
        // Starts as a copy of the plain download, keeping its method, model answer and
        // completes(); the words and open() are replaced.
        Operation op = quizDetails();
        op.name = "quiz details (paper sets)";
        // Student copies come with their keys: two files.
        op.words = [words = op.words](int fault) {
            // The earlier function is copied into the capture before op.words is overwritten, so
            // words(fault) calls the old one and not itself. Here "data" null alone has a text of
            // its own, with "PDFs" in the plural.
            return fault == DataNull ? QStringLiteral("PDF Downloaded | Quiz PDFs saved successfully: *") : words(fault);
        };
        op.open = [this] {
            struct State
            {
                FixedFolderPicker picker;
                std::unique_ptr<QuizListController> list;
            };
            auto s = std::make_shared<State>();
            // A folder apart from the one of the plain download, so the two operations cannot
            // mistake each other's files for their own.
            s->picker.folder = folder.filePath(QStringLiteral("sets"));
            QDir(s->picker.folder).removeRecursively();
            quizList(s->list, &s->picker);
            QCoro::waitFor(s->list->fetchQuizzes());
            const qint64 quizId = s->list->resultsNavigation(0, 0).value("quizId").toLongLong();
            const PaperPrintOptions options{3, PaperCopy::Student, true};
            Screen screen;
            screen.path = "/teacher/quiz/" + std::to_string(quizId) + "/details";
            screen.launch = [s, options] { s->list->handlePrintSets(0, 0, options); };
            screen.attempt = [s, options] {
                clearNotifications();
                QCoro::waitFor(s->list->handlePrintSets(0, 0, options));
                const QString words = lastNotification();
                return Observed{words, s->list->isDownloading(), s->list->state() == ViewState::Content,
                                words.startsWith(QStringLiteral("PDF Downloaded | "))};
            };
            screen.leave = [s] { s->list.reset(); };
            screen.wrote = [s] { return QDir(s->picker.folder).exists(); };
            return screen;
        };
        return op;
    }

    Operation results()
    {
        Operation op;
        op.name = "results";
        op.method = "GET";
        op.okBody = fetched("/teacher/quiz/2101/results");
        op.open = [this] {
            // No folder picker is given, as this operation loads results and exports nothing.
            auto c = std::make_shared<std::unique_ptr<QuizResultDetailsController>>(
                std::make_unique<QuizResultDetailsController>(api.get(), nullptr, clock));
            (*c)->setNotifier(&testNotifier());
            Screen screen;
            screen.path = "/teacher/quiz/2101/results";
            screen.launch = [c] { (*c)->loadQuizResults(2101); };
            screen.attempt = [c] {
                QCoro::waitFor((*c)->loadQuizResults(2101));
                const QString words = (*c)->errorMessage();
                return Observed{words, (*c)->isLoading(), true, words.isEmpty()};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        op.words = [](int fault) {
            // Wrong types get the network words here, unlike on the quiz list: this screen reports
            // such an answer as a failure, and completes() stays at its default of false.
            return envelopeWords(fault, {{404, QStringLiteral("Quiz not found or access denied")}}, kNetwork);
        };
        return op;
    }

    Operation performance()
    {
        Operation op;
        op.name = "performance";
        op.method = "GET";
        op.okBody = fetched("/teacher/student/11302/performance");
        op.open = [this] {
            auto c = std::make_shared<std::unique_ptr<StudentPerformanceController>>(
                std::make_unique<StudentPerformanceController>(api.get()));
            Screen screen;
            screen.path = "/teacher/student/11302/performance";
            screen.launch = [c] { (*c)->loadPerformanceSummary(QStringLiteral("11302")); };
            screen.attempt = [c] {
                QCoro::waitFor((*c)->loadPerformanceSummary(QStringLiteral("11302")));
                const QString words = (*c)->errorMessage();
                return Observed{words, (*c)->isLoading(), true, words.isEmpty()};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        op.words = [](int fault) {
            // The two content faults part ways: wrong types show no error and count as success,
            // while "data" null gives the network words.
            return envelopeWords(fault, {{404, QStringLiteral("Student not found")}},
                                 fault == WrongTypes ? QString() : kNetwork); // read leniently
        };
        op.completes = [](int fault) { return fault == WrongTypes; };
        return op;
    }

    Operation upload()
    {
        Operation op;
        op.name = "question upload";
        op.method = "POST";
        op.okBody = R"({"success":true,"message":"Questions submitted"})";
        op.open = [this] {
            auto c = std::make_shared<std::unique_ptr<QuestionsController>>(
                std::make_unique<QuestionsController>(api.get()));
            (*c)->setNotifier(&testNotifier());
            QList<SubmissionQuestion> batch;
            for (int i = 1; i <= 10; ++i)
                batch << SubmissionQuestion{QStringLiteral("Question %1").arg(i), "A", "B", QStringLiteral("C"),
                                            QStringLiteral("D"), false};
            // The uploads read this shared copy, while the attempt keeps its own batch to compare
            // with. If a failed upload changed the list it was given, inputKept would turn false.
            auto kept = std::make_shared<QList<SubmissionQuestion>>(batch);
            Screen screen;
            screen.path = "/teacher/question-submissions";
            screen.launch = [c, kept] { (*c)->uploadQuestions(10101, QStringLiteral("english"), *kept); };
            screen.attempt = [c, kept, batch] {
                const bool accepted =
                    QCoro::waitFor((*c)->uploadQuestions(10101, QStringLiteral("english"), *kept));
                return Observed{(*c)->errorMessage(), (*c)->isLoading(), *kept == batch, accepted};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        // Only 201 succeeds: "message", else the "errors" texts, else the status.
        op.words = [](int fault) -> QString {
            // All the answers with status 200 fail here, even "data" null, whose "ok" is then
            // shown as the error. HTML and cut-off JSON offer no message, and with wrong types it
            // has become a nested list, so those three fall back to the status. A dropped
            // connection and no answer reach the default.
            switch (fault) {
            case Unauthorized:
                return QStringLiteral("Unauthenticated.");
            case NotFound:
                return QStringLiteral("Not found.");
            case Unprocessable:
                return QString::fromStdString(kValidation);
            case ServerError:
                return QStringLiteral("Server Error");
            case DataNull:
                return QStringLiteral("ok");
            case HtmlBody:
            case TruncatedJson:
            case WrongTypes:
                return QStringLiteral("Failed to submit questions. Status: 200");
            case HugeBody:
            case Drip:
            case EndlessChunked:
            case BadGzip:
                return whyWords(fault);
            default:
                return QStringLiteral("An unexpected error occurred: *");
            }
        };
        return op;
    }

    Operation submissionLogs()
    {
        Operation op;
        op.name = "submission logs";
        op.method = "GET";
        op.okBody = fetched("/teacher/my-submission-logs");
        op.open = [this] {
            auto c = std::make_shared<std::unique_ptr<SubmissionLogsController>>(
                std::make_unique<SubmissionLogsController>(api.get(), std::nullopt, clock));
            Screen screen;
            screen.path = "/teacher/my-submission-logs";
            screen.launch = [c] { (*c)->fetchSubmissionLogs(); };
            screen.attempt = [c] {
                QCoro::waitFor((*c)->fetchSubmissionLogs());
                const QString words = (*c)->errorMessage();
                return Observed{words, (*c)->isLoading(), true, words.isEmpty()};
            };
            screen.leave = [c] { c->reset(); };
            return screen;
        };
        op.words = [](int fault) -> QString {
            const int statuses[] = {401, 404, 422, 500};
            // This screen puts the bare status into its words and ignores the server's message: a
            // 422 gives "Failed to load submission logs: 422".
            if (fault <= ServerError)
                return QStringLiteral("Failed to load submission logs: %1").arg(statuses[fault]);
            if (fault == DataNull)
                return QStringLiteral("Invalid response format from submissions API.");
            if (saysWhy(fault))
                return whyWords(fault);
            return QStringLiteral("An error occurred: *");
        };
        return op;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The builders below already send requests through fetched(), so the server, the client
        // and a signed-in session must exist before the list is made. Qt Test runs this ahead of
        // the data functions, which take their rows from that list.
        startClientAgainstDemoServer(server, api);
        freshSession();
        operations = {login(false), login(true), logout(),  topics(),      classes(),
                      questionBank(), createQuiz(), quizzes(), quizDetails(), quizDetailsForSets(), results(),
                      performance(), upload(),      submissionLogs()};
    }

    void init()
    {
        // Runs before each row, so requests, session and notifications of the previous cell do not
        // reach the next one, even when that cell stopped at a failed check.
        server->reset();
        freshSession();
        clearNotifications();
    }

    void cleanup() { clearNotifications(); }

    void everyFaultOfEveryOperation_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("fault");
        // Each operation meets each fault: 14 operations times 14 faults make 196 rows. The rows
        // carry indexes, and the test looks the operation up again.
        for (int o = 0; o < operations.size(); ++o) {
            for (int f = 0; f < FaultCount; ++f)
                QTest::addRow("%s: %s", qPrintable(operations[o].name), faultName(f)) << o << f;
        }
    }

    void everyFaultOfEveryOperation()
    {
        QFETCH(int, operation);
        QFETCH(int, fault);
        const Operation &op = operations[operation];
        Screen screen = op.open();
        server->enqueue(op.method, screen.path, answerFor(fault, op));

        // The deadline is cut to 1 s for the answer that never comes, the whole request's limit to 3 s
        // for the drip (whose bytes come well within the silence deadline); a loaded machine keeps the
        // rest.
        api->setTransferTimeout(fault == NeverAnswers ? kDeadlineMs : kNormalDeadlineMs);
        api->setRequestTimeout(fault == Drip ? kRequestLimitMs : kNormalRequestLimitMs);
        const Observed failed = screen.attempt();
        // Both limits are restored before the first check. A failed check returns from the
        // function at once, and shortened limits would then spoil the rows that follow, as the
        // client is shared.
        api->setTransferTimeout(kNormalDeadlineMs);
        api->setRequestTimeout(kNormalRequestLimitMs);
        // With a trailing "*" the text before it must match and something must follow. The length
        // test asks for at least two characters beyond the prefix, because the "*" itself counts
        // in expected.size().
        const QString expected = op.words(fault);
        if (expected.endsWith(u'*')) // the words begin so; the rest names the failure
            QVERIFY2(failed.words.startsWith(expected.chopped(1)) && failed.words.size() > expected.size(),
                     qPrintable(failed.words));
        else
            QCOMPARE(failed.words, expected);
        QVERIFY(!failed.busy);
        QVERIFY(failed.inputKept);
        // Compared with completes() in both directions: a fault that should stop the operation may
        // not pass as success, and one it should survive may not be reported as failure.
        QCOMPARE(failed.succeeded, op.completes(fault));

        // The app still answers: the same request again, now answered, succeeds.
        const Observed again = screen.attempt();
        QVERIFY2(again.succeeded, qPrintable(again.words));
        QVERIFY(!again.busy);
        QVERIFY(again.inputKept);
        screen.leave();
    }

    // Leaving a screen while its request runs: no crash, no word from the gone screen, nothing written.
    void leavingWhileTheRequestRuns_data()
    {
        QTest::addColumn<int>("operation");
        for (int o = 0; o < operations.size(); ++o)
            QTest::addRow("%s", qPrintable(operations[o].name)) << o;
    }

    // The answer is good but takes 300 ms. The screen is left about 50 ms after the launch, when
    // the request is out, and the wait of 500 ms afterwards lets the answer arrive with its
    // controller gone.
    void leavingWhileTheRequestRuns()
    {
        QFETCH(int, operation);
        const Operation &op = operations[operation];
        Screen screen = op.open();
        demo::ScriptedAnswer slow{200, op.okBody};
        slow.delay = std::chrono::milliseconds(300);
        server->enqueue(op.method, screen.path, slow);
        // Counted after open(), which may itself notify or send requests, so that what is compared
        // later belongs to the launch.
        const int before = notificationCount();
        const std::size_t requestsBefore = server->requests().size();
        screen.launch();
        QTest::qWait(50);
        screen.leave();
        QTest::qWait(500);
        QCOMPARE(notificationCount(), before);
        QVERIFY(!screen.wrote());
        const std::vector<demo::RecordedRequest> requests = server->requests();
        // Without this check the test could pass because nothing had been sent at all. The search
        // starts after the requests made by open(), since some of those may go to the same server
        // path.
        QVERIFY(std::any_of(requests.begin() + qsizetype(requestsBefore), requests.end(),
                            [&](const demo::RecordedRequest &r) { return r.method == op.method && r.path == screen.path; }));
    }
};

QTEST_MAIN(TestFaultMatrix)
#include "test_fault_matrix.moc"
