/*
 * Drives AuthService and StorageAuth through login, logout and program start against a demo HTTP
 * server, and checks what is returned, stored, logged and sent. The session goes through
 * StorageAuth into the preference store, the password into a credential store held in memory here.
 * StorageAuth is called statically, so its state outlives a service, and init() empties it before
 * each test. Its work on the credential store finishes later than the calls, so the helpers wait
 * for StorageAuth::settled() before a test looks at it. Failures come from an answer queued for
 * one method and path, or from a client whose server has been stopped.
 */
#include "services/api_client.h"
#include "app/app_config.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "controllers/teacher_dashboard_controller.h"
#include "utils/header.h"
#include "services/preference_store.h"
#include "test_support.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kEmail = QStringLiteral("demo.teacher@orvanta.test");
// firstLoginOnAFreshInstallation() searches the log lines for this text, so it has to be one that
// would not turn up in a log line for another reason.
const QString kPassword = QStringLiteral("orvanta123");

// One complete teacher record, used as the body of /teacher/me, as the teacher part of a login
// answer, and as raw text in the preference store. It must stay readable by Teacher::fromJson(),
// since failedLogins() parses it while setting up.
const char *kTeacherJson = R"({"id":7,"velnor_id":"VT-7","full_name":"Asha Rani","designation":"Lecturer",
  "email":"demo.teacher@orvanta.test","phone_number":"9876543210","validated_by_admin":true,"id_photo":null,
  "email_verified_at":null,"school":{"id":3,"udise_code":"03010100101","school_name":"GSSS Mill Road",
  "district":"Demo District","govt_school":true},"created_at":null,"updated_at":null,"questions_count":4,
  "rejection_strikes":[]})";
} // namespace

// Qt Test runs the slots below: initTestCase() once, init() before each test and again before each
// row of a _data() table. The helpers stay under plain private; verifyNothingStored(), for one,
// would be run as a test of its own if it were a slot.
class TestAuth : public QObject
{
    Q_OBJECT
private:
    // Declared before api so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    MemoryCredentialStore *keyring = nullptr;  // owned by StorageAuth

    // Leaves both halves of the storage empty: the preferences are cleaned first, then StorageAuth
    // gets a new credential store, and the wait lets whatever init() started on that store finish
    // before a test begins.
    void freshStore()
    {
        useCleanPreferenceStore();
        auto store = std::make_unique<MemoryCredentialStore>();
        // Taken before the move, which leaves store empty. Tests use this pointer to look at or
        // disturb the store that StorageAuth now owns, so it has to be renewed with each
        // StorageAuth::init().
        keyring = store.get();
        StorageAuth::init(std::move(store));
        QCoro::waitFor(StorageAuth::settled());
    }

    // A service whose start-up load has finished.
    std::unique_ptr<AuthService> loadedService()
    {
        // The constructor starts the load by itself. Waiting for loaded() alone is not enough, as
        // the clearing that start-up may ask of StorageAuth can still be under way; settled()
        // waits for that too.
        auto service = std::make_unique<AuthService>(api.get());
        QCoro::waitFor(service->loaded());
        QCoro::waitFor(StorageAuth::settled());
        return service;
    }

    // Returns once the result is known and the storage writes asked for by the login are done, so
    // callers may compare StorageAuth with the result straight away. Another e-mail can be given
    // with the same password, as signInAgainKeepsTheWayBack() does.
    LoginResult login(AuthService &service, const QString &email = kEmail, const QString &password = kPassword)
    {
        LoginResult result = QCoro::waitFor(service.login(email, password));
        QCoro::waitFor(StorageAuth::settled());
        return result;
    }

    void verifyNothingStored()
    {
        QVERIFY(!StorageAuth::getTeacherAuthToken());
        QVERIFY(!StorageAuth::getTeacherSavedEmail());
        QVERIFY(!StorageAuth::getTeacherSavedPassword());
        QVERIFY(!StorageAuth::getTeacherObject());
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = startDemoServer();
        api = makeApiClient();
    }

    // Needed before each row as well: a row of failedLogins() leaves an old token and credentials
    // behind that would sign the next service in.
    void init()
    {
        server->reset();
        freshStore();
    }

    void firstLoginOnAFreshInstallation()
    {
        LogCapture logs;
        auto service = loadedService();
        QVERIFY(!service->isSignedIn());
        // Attached after the load, so that the one signal expected below can come only from the
        // login.
        QSignalSpy changes(service.get(), &AuthService::changed);

        const LoginResult result = login(*service);

        QVERIFY2(result.success, qPrintable(result.message));
        QCOMPARE(result.message, QStringLiteral("Login successful!"));
        QVERIFY(result.user);
        QCOMPARE(result.user->email, kEmail);
        QCOMPARE(changes.count(), 1);
        QVERIFY(service->accessToken());
        QCOMPARE(StorageAuth::getTeacherAuthToken(), service->accessToken());
        QCOMPARE(StorageAuth::getTeacherSavedEmail(), kEmail);
        QCOMPARE(StorageAuth::getTeacherSavedPassword(), kPassword);
        QCOMPARE(StorageAuth::getTeacherObject(), result.user);
        // The password lives in the credential store only.
        QCOMPARE(keyring->values.value("teacherSavedPassword"), kPassword);
        QVERIFY(!PreferenceStore::settings().contains("teacherSavedPassword"));
        // The file holding the token, and its folder, are the user's alone.
        PreferenceStore::settings().sync();
        // The sync() above matters here: the settings may otherwise still be in memory, and the
        // size and permission checks need a file on disk.
        const QString file = PreferenceStore::settings().fileName();
        QVERIFY(QFileInfo(file).size() > 0);
        // Compared for equality, so one extra group or other bit fails. The User flags stand for
        // the current user, the owner here. On Unix this is mode 0600, and the folder's set below,
        // with the execute bits needed to enter it, is 0700.
        QCOMPARE(QFile::permissions(file),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QFile::permissions(QFileInfo(file).absolutePath()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ExeUser);

        for (const QString &line : {QStringLiteral("--- Teacher Login Attempt ---"),
                                    QStringLiteral("URL: ") + api->urlFor("/teacher/login").toString(),
                                    QStringLiteral("Request Body: "), QStringLiteral("Response Status Code: 200"),
                                    QStringLiteral("Response Body: "), QStringLiteral("StorageAuth: Teacher token saved."),
                                    QStringLiteral("StorageAuth: Teacher credentials saved."),
                                    QStringLiteral("StorageAuth: Teacher object saved.")}) {
            QVERIFY2(logs.contains(line), qPrintable(line));
        }
        // Neither the password nor the token shows in any line.
        for (const QString &line : logs.lines()) {
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
            QVERIFY2(!line.contains(*service->accessToken()), qPrintable(line));
        }
    }

    void teacherRequestsCarryTheNewTokenAtOnce()
    {
        auto service = loadedService();
        QVERIFY(login(*service).success);
        // Sent through the client made in initTestCase(), before this login, so a 200 shows that
        // the token is looked up for the request and not fixed when the client is made.
        const ApiResult quizzes = QCoro::waitFor(api->get("/teacher/quizzes", AuthMode::teacher));
        QCOMPARE(quizzes.status, 200);

        QCoro::waitFor(service->logout());
        // Builds the headers without a request. The Authorization pair is expected last, so a
        // header added after it would break this check and the one in answerWithoutAccessToken().
        const ApiHeaders headers = currentHeaders(AuthMode::teacher);
        QCOMPARE(headers.last().second, "Bearer " + AppConfig::current().publicApiToken.toUtf8());
    }

    // Each message is the start of the expected text, not the whole. An error string from the
    // server is shown as it is, a JSON refusal without a usable one gives the fixed words, and a
    // body that cannot be read gives a network error, even with status 200.
    void failedLogins_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server's words") << 401 << R"({"error":"Invalid email or password."})"
                                        << "Invalid email or password.";
        QTest::newRow("no words") << 401 << R"({"message":"nope"})" << "Invalid credentials.";
        QTest::newRow("words of the wrong type") << 403 << R"({"error":42})" << "Invalid credentials.";
        QTest::newRow("HTML error page") << 502 << "<html>Bad Gateway</html>" << "Network error: ";
        QTest::newRow("200 that is not JSON") << 200 << "OK" << "Network error: ";
        // The token is well formed, but the id is text where a number belongs. The whole login
        // then fails, so the token abc must not replace the stored one either.
        QTest::newRow("200 with a malformed teacher")
            << 200 << R"({"access_token":"abc","teacher":{"id":"seven"}})" << "Network error: ";
        QTest::newRow("200 with a JSON array") << 200 << "[]" << "Network error: ";
    }

    void failedLogins()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        // A session stored before stays untouched.
        StorageAuth::setTeacherAuthToken(QStringLiteral("old-token"));
        StorageAuth::setTeacherObject(Teacher::fromJson(json::parse(kTeacherJson)));
        QCoro::waitFor(StorageAuth::setTeacherSavedCredentials("old@school.test", "old-pass"));
        // With the token already stored, start-up keeps the remembered credentials, which it
        // clears when it finds no token. The record stored beside it means that no fetch from
        // /teacher/me is needed.
        auto service = loadedService();
        server->enqueue("POST", "/teacher/login", {status, body.toStdString()});

        const LoginResult result = login(*service);

        QVERIFY(!result.success);
        QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
        QVERIFY(!result.user);
        QCOMPARE(StorageAuth::getTeacherAuthToken(), QStringLiteral("old-token"));
        QCOMPARE(StorageAuth::getTeacherSavedEmail(), QStringLiteral("old@school.test"));
        QCOMPARE(StorageAuth::getTeacherSavedPassword(), QStringLiteral("old-pass"));
    }

    // Nothing is queued, so the demo server itself judges the password. Its wording is left open;
    // the test asks only for some message that tells a refusal from a failed connection.
    void wrongCredentialsAgainstTheServer()
    {
        auto service = loadedService();
        const LoginResult result = login(*service, kEmail, "wrong-password");
        QVERIFY(!result.success);
        QVERIFY(!result.message.isEmpty());
        QVERIFY(!result.message.startsWith("Network error"));
        verifyNothingStored();
    }

    void serverDown()
    {
        // Started only to be stopped again, which yields an address where nothing answers. The
        // client needs that address before stop() is called.
        auto gone = startDemoServer();
        auto unreachableClient = makeApiClient(QString::fromStdString(gone->baseUrl()));
        ApiClient &unreachable = *unreachableClient;
        gone->stop();
        // Puts the client configuration back on the class's own server after the second one was
        // set up. The unreachable client has to keep the address it was made with, or the login
        // below would succeed.
        configureClientFor(*server);
        AuthService service(&unreachable);
        QCoro::waitFor(service.loaded());
        LogCapture logs;
        const LoginResult result = QCoro::waitFor(service.login(kEmail, kPassword));
        QVERIFY(!result.success);
        QVERIFY2(result.message.startsWith("Network error: "), qPrintable(result.message));
        QVERIFY(result.message.size() > QStringLiteral("Network error: ").size());
        QVERIFY(logs.contains("Login Error: "));
    }

    void answerWithoutAccessToken()
    {
        auto service = loadedService();
        server->enqueue("POST", "/teacher/login", {200, std::string(R"({"teacher":)") + kTeacherJson + "}"});
        const LoginResult result = login(*service);
        QVERIFY(result.success);
        QVERIFY(!service->accessToken());
        QVERIFY(!StorageAuth::getTeacherAuthToken());
        // Without a token, teacher requests carry the application's own credential.
        QCOMPARE(currentHeaders(AuthMode::teacher).last().second,
                 "Bearer " + AppConfig::current().publicApiToken.toUtf8());
        QCOMPARE(StorageAuth::getTeacherSavedEmail(), kEmail);
        QVERIFY(StorageAuth::getTeacherObject());
    }

    // One login() call uses both queued answers: the first gives a token without a teacher, so the
    // service asks /teacher/me, and that record becomes both the result's user and the stored one.
    void answerWithoutTeacherFetchesItWithTheNewToken()
    {
        auto service = loadedService();
        server->enqueue("POST", "/teacher/login", {200, R"({"access_token":"fresh-token-1"})"});
        server->enqueue("GET", "/teacher/me", {200, kTeacherJson});
        const LoginResult result = login(*service);
        QVERIFY(result.success);
        QVERIFY(result.user);
        QCOMPARE(result.user->fullName, QStringLiteral("Asha Rani"));
        QCOMPARE(StorageAuth::getTeacherObject(), result.user);
        const auto requests = server->requests();
        const auto me = std::find_if(requests.begin(), requests.end(),
                                     [](const demo::RecordedRequest &r) { return r.path == "/teacher/me"; });
        QVERIFY(me != requests.end());
        // The new token must already be in force for the fetch, before the login has finished.
        QCOMPARE(me->headers.find("Authorization")->second, std::string("Bearer fresh-token-1"));
    }

    void answerWithoutTeacherAndAFailedFetch()
    {
        // Success is reported, but no session is kept.
        auto service = loadedService();
        server->enqueue("POST", "/teacher/login", {200, R"({"access_token":"fresh-token-2"})"});
        // The fetch fails after a token was received, so the checks below show that the token is
        // dropped again and not left behind without a teacher.
        server->enqueue("GET", "/teacher/me", {500, "{}"});
        const LoginResult result = login(*service);
        QVERIFY(result.success);
        QVERIFY(!result.user);
        QVERIFY(!service->currentTeacher());
        QVERIFY(!StorageAuth::getTeacherAuthToken());
        QVERIFY(!StorageAuth::getTeacherObject());
    }

    void logout_data()
    {
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("server answers") << true;
        QTest::newRow("server unreachable") << false;
    }

    void logout()
    {
        QFETCH(bool, serverUp);
        auto service = loadedService();
        QVERIFY(login(*service).success);
        const QString token = *service->accessToken();

        std::unique_ptr<demo::DemoServer> gone;
        std::unique_ptr<ApiClient> unreachable;
        std::unique_ptr<AuthService> offline;
        // In the unreachable row the test signs in through the working service first, then lets a
        // second service load that session from the shared storage over a client with no server
        // behind it, and signs that one out.
        AuthService *target = service.get();
        if (!serverUp) {
            gone = startDemoServer();
            unreachable = makeApiClient(QString::fromStdString(gone->baseUrl()));
            gone->stop();
            configureClientFor(*server);
            offline = std::make_unique<AuthService>(unreachable.get());
            QCoro::waitFor(offline->loaded());
            target = offline.get();
        }
        LogCapture logs;
        QSignalSpy changes(target, &AuthService::changed);
        QCoro::waitFor(target->logout());
        QCoro::waitFor(StorageAuth::settled());

        QCOMPARE(changes.count(), 1);
        QVERIFY(!target->accessToken());
        QVERIFY(!target->currentTeacher());
        verifyNothingStored();
        QVERIFY(logs.contains("StorageAuth: All teacher auth data cleared."));
        // Holds both ways: the error line must appear when the server is gone and must be absent
        // when it answers. The local session is cleared in either case.
        QCOMPARE(logs.contains("API logout error (ignoring): "), !serverUp);
        if (serverUp) {
            // The server was told, with the session's token.
            const auto requests = server->requests();
            QCOMPARE(QString::fromStdString(requests.back().method + " " + requests.back().path),
                     QStringLiteral("POST /teacher/logout"));
            QCOMPARE(requests.back().headers.find("Authorization")->second, "Bearer " + token.toStdString());
        }
    }

    // A second click while the first logout is on its way sends nothing and says nothing.
    void logoutIsBusyUntilDone()
    {
        auto service = loadedService();
        QVERIFY(login(*service).success);
        // Held back for 300 ms, so the second logout() below falls while the first is still
        // waiting.
        server->enqueue("POST", "/teacher/logout", {200, R"({"success":true})", "application/json",
                                                    std::chrono::milliseconds(300)});
        // The dashboard's own notifier, as the screen hands it the application's.
        NotificationService notifier;
        notifier.attachOverlay();
        TeacherDashboardController dashboard;
        dashboard.setNotifier(&notifier);
        dashboard.setProperty("authService", QVariant::fromValue(service.get()));
        QSignalSpy loggedOut(&dashboard, &TeacherDashboardController::loggedOut);

        dashboard.logout();
        QVERIFY(dashboard.isLoggingOut());
        dashboard.logout();
        QVERIFY(loggedOut.wait(5000));
        // Longer than the 300 ms of the held answer, so a second request or signal would have
        // shown itself before the counts are taken.
        QTest::qWait(400);
        QVERIFY(!dashboard.isLoggingOut());
        QCOMPARE(loggedOut.count(), 1);
        QCOMPARE(shownNotifications(notifier), QStringList{QStringLiteral("Info | You have been logged out")});
        QVERIFY(shownNotifications(testNotifier()).isEmpty());
        int logouts = 0;
        for (const auto &request : server->requests())
            logouts += request.path == "/teacher/logout";
        QCOMPARE(logouts, 1);
        QCoro::waitFor(StorageAuth::settled());
    }

    // "Sign in again": signs out as logout does, then hands on the e-mail to fill in and where the
    // teacher was; a dashboard of the same teacher comes back there, another teacher's starts afresh.
    void signInAgainKeepsTheWayBack_data()
    {
        QTest::addColumn<QString>("signedInAs");
        QTest::addColumn<QString>("section");
        QTest::newRow("the same teacher") << kEmail << "student-performance";
        QTest::newRow("another teacher") << "blocked.teacher@orvanta.test" << "submissions-log";
    }

    void signInAgainKeepsTheWayBack()
    {
        QFETCH(QString, signedInAs);
        QFETCH(QString, section);
        auto service = loadedService();
        QVERIFY(login(*service).success);
        testNotifier().notifications()->clear();
        const QVariantMap quiz{{"quizId", 2101}, {"quizTitle", "Real Numbers"}};
        const QVariantMap student{{"studentId", "11302"}, {"studentName", "Gurpreet"}};
        QVariantMap returnTo;
        QString email;
        {
            // Lives in its own block so that it is gone before the next dashboard is made. The
            // e-mail and the map copied out of the signal must be enough to find the way back.
            TeacherDashboardController dashboard;
            dashboard.setNotifier(&testNotifier());
            dashboard.setProperty("authService", QVariant::fromValue(service.get()));
            dashboard.navigateToQuizResults(quiz);
            dashboard.navigateToStudentPerformance(student);
            QSignalSpy again(&dashboard, &TeacherDashboardController::signInAgainRequested);
            QSignalSpy loggedOut(&dashboard, &TeacherDashboardController::loggedOut);
            dashboard.signInAgain();
            QVERIFY(dashboard.isLoggingOut());
            QVERIFY(again.wait(5000));
            QCOMPARE(loggedOut.count(), 0);
            email = again[0][0].toString();
            returnTo = again[0][1].toMap();
        }
        QCoro::waitFor(StorageAuth::settled());
        verifyNothingStored();
        QCOMPARE(email, kEmail);
        QCOMPARE(returnTo.value("section").toString(), "student-performance");
        // The way back is tied to a teacher by id: 17 is the demo account, 23 the other one. With
        // 17 in the map and 23 signed in, setResumeAt() leaves the dashboard at submissions-log.
        QCOMPARE(returnTo.value("teacherId").toLongLong(), 17);
        testNotifier().notifications()->clear();

        QVERIFY(login(*service, signedInAs).success);
        TeacherDashboardController next;
        next.setNotifier(&testNotifier());
        next.setResumeAt(returnTo);
        QCOMPARE(next.currentSection(), section);
        QCOMPARE(next.screenKey(), section);
        if (section == "student-performance") {
            QCOMPARE(next.quizData(), quiz);
            QCOMPARE(next.studentData(), student);
            // Its back action goes to the same quiz's results.
            next.navigateBackFromStudentPerformance();
            QCOMPARE(next.quizData(), quiz);
        }
        QCOMPARE(next.resumePoint().value("teacherId").toLongLong(), signedInAs == kEmail ? 17 : 23);
        QCoro::waitFor(service->logout());
        QCoro::waitFor(StorageAuth::settled());
    }

    // An e-mail and password without a token are not a session, so start-up removes them and does
    // not sign in with them.
    void startUpWithoutATokenClearsRememberedCredentials()
    {
        QCoro::waitFor(StorageAuth::setTeacherSavedCredentials(kEmail, kPassword));
        auto service = loadedService();
        QVERIFY(!service->isSignedIn());
        verifyNothingStored();
    }

    void loginBegunAtCreationKeepsWhatItStores()
    {
        // The start-up clearing and a login asked for at once overlap; the slow credential store
        // would let a late removal land after the login's write if calls were not kept in order.
        keyring->delay = std::chrono::milliseconds(50);
        // Built directly and not with loadedService(), which would wait for the load and take away
        // the overlap that this test is about.
        AuthService service(api.get());
        const LoginResult result = login(service);
        QCoro::waitFor(service.loaded());
        QCoro::waitFor(StorageAuth::settled());
        QVERIFY(result.success);
        QVERIFY(StorageAuth::getTeacherAuthToken());
        QCOMPARE(StorageAuth::getTeacherSavedEmail(), kEmail);
        QCOMPARE(StorageAuth::getTeacherSavedPassword(), kPassword);
        QCOMPARE(keyring->values.value("teacherSavedPassword"), kPassword);
        QVERIFY(StorageAuth::getTeacherObject());
    }

    void credentialStoreHeldUntilTheFirstFrame_data()
    {
        QTest::addColumn<bool>("storedSession");
        QTest::addColumn<bool>("passwordRemembered");
        QTest::newRow("stored session: the password is read") << true << true;
        QTest::newRow("no session: the removal asked while held comes first") << false << false;
    }

    // As the program starts: the store is not called before openCredentialStore, then the calls
    // asked meanwhile run in their order and the password is read after them.
    void credentialStoreHeldUntilTheFirstFrame()
    {
        QFETCH(bool, storedSession);
        QFETCH(bool, passwordRemembered);
        auto store = std::make_unique<MemoryCredentialStore>();
        store->values.insert(QString::fromLatin1(StorageAuth::kPasswordKey), kPassword);
        keyring = store.get();
        StorageAuth::init(std::move(store), StorageAuth::PasswordRead::Later);
        if (storedSession) {
            StorageAuth::setTeacherAuthToken(QStringLiteral("stored-token"));
            PreferenceStore::settings().setValue("teacherObject", QString::fromUtf8(kTeacherJson));
        }
        AuthService service(api.get());
        QCoro::waitFor(service.loaded());
        // Gives a call made too early time to show: the password must be neither read nor removed
        // yet, even where start-up has asked for the removal.
        QTest::qWait(20);
        QVERIFY(!StorageAuth::getTeacherSavedPassword());
        QCOMPARE(keyring->values.value("teacherSavedPassword"), kPassword); // not removed yet either

        StorageAuth::openCredentialStore();
        QCoro::waitFor(StorageAuth::settled());
        // In the first row the password is now read and stays in the store. In the second the
        // removal asked for during start-up runs before the read, so the password is gone from
        // both places.
        QCOMPARE(StorageAuth::getTeacherSavedPassword().has_value(), passwordRemembered);
        QCOMPARE(keyring->values.contains("teacherSavedPassword"), passwordRemembered);
        StorageAuth::openCredentialStore(); // once only: nothing more happens
        QCoro::waitFor(StorageAuth::settled());
        QCOMPARE(StorageAuth::getTeacherSavedPassword().has_value(), passwordRemembered);
    }

    void startUpWithAStoredSession_data()
    {
        QTest::addColumn<QString>("storedTeacher");
        // 0 means that no answer is queued, for the row in which the stored record makes the fetch
        // unnecessary.
        QTest::addColumn<int>("meStatus");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("record stored") << QString::fromUtf8(kTeacherJson) << 0 << true;
        QTest::newRow("no record, fetched") << QString() << 200 << true;
        QTest::newRow("unreadable record, fetched") << "{not json" << 200 << true;
        QTest::newRow("no record, fetch refused") << QString() << 401 << false;
    }

    void startUpWithAStoredSession()
    {
        QFETCH(QString, storedTeacher);
        QFETCH(int, meStatus);
        QFETCH(bool, signedIn);
        StorageAuth::setTeacherAuthToken(QStringLiteral("stored-token"));
        if (!storedTeacher.isEmpty()) {
            // Written as raw text, since setTeacherObject() takes a Teacher and could not store
            // the unreadable row.
            PreferenceStore::settings().setValue("teacherObject", storedTeacher);
        }
        if (meStatus) {
            server->enqueue("GET", "/teacher/me", {meStatus, meStatus == 200 ? kTeacherJson : "{}"});
        }
        LogCapture logs;
        auto service = loadedService();
        QCOMPARE(service->isSignedIn(), signedIn);
        QCOMPARE(service->currentTeacher().has_value(), signedIn);
        // A token whose teacher can be neither read nor fetched is dropped: the 401 row ends with
        // no token, the other three keep it.
        QCOMPARE(StorageAuth::getTeacherAuthToken().has_value(), signedIn);
        QCOMPARE(logs.contains("StorageAuth: Error parsing teacher object: "), storedTeacher.startsWith("{not"));
        if (meStatus == 200) {
            QVERIFY(StorageAuth::getTeacherObject());
        }
    }

    void credentialStoreUnavailable()
    {
        // The login still succeeds and the e-mail is remembered. The password is not, and it must
        // not fall back to the plain preferences.
        keyring->available = false;
        auto service = loadedService();
        LogCapture logs;
        const LoginResult result = login(*service);
        QVERIFY(result.success);
        QCOMPARE(StorageAuth::getTeacherSavedEmail(), kEmail);
        QVERIFY(!StorageAuth::getTeacherSavedPassword());
        QVERIFY(!PreferenceStore::settings().contains("teacherSavedPassword"));
        QVERIFY(logs.contains("password is not remembered"));
    }

    void oldPlainPasswordIsReadAndRemovedOnSave()
    {
        // Puts a password where the plain preferences may hold one. It is read from there while
        // the credential store has none; the next save writes the new password to the store and
        // removes the plain one.
        PreferenceStore::settings().setValue("teacherSavedPassword", "legacy-pass");
        QCOMPARE(StorageAuth::getTeacherSavedPassword(), QStringLiteral("legacy-pass"));
        QCoro::waitFor(StorageAuth::setTeacherSavedCredentials(kEmail, kPassword));
        QVERIFY(!PreferenceStore::settings().contains("teacherSavedPassword"));
        QCOMPARE(StorageAuth::getTeacherSavedPassword(), kPassword);
    }
};

QTEST_GUILESS_MAIN(TestAuth)
#include "test_auth.moc"
