/*
 * Holds the signed-in teacher and token in memory and keeps the Session in step with them.
 * Construction starts loading the stored session; login() sends the request through
 * requestLogin(), takes over the token, asks the server for the teacher if the answer had none,
 * and then saves; logout() tells the server first and clears afterwards. These coroutines can
 * overlap, so sessionGeneration_ marks which session an answer belongs to, and a QPointer to the
 * service is tested after a wait before members are touched again.
 */
#include "services/auth_service.h"

#include "services/api_client.h"
#include "services/session.h"

#include <QCoroSignal>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAuth, "orvanta.auth", QtInfoMsg)

namespace {

const QString kRule = QStringLiteral("--------------------------");

const ExchangeLog kLoginLog{
    &lcAuth,
    {QStringLiteral("--- Teacher Login Attempt ---"), QStringLiteral("URL: {url}"),
     QStringLiteral("Request Body: {body}")},
    {QStringLiteral("Response Status Code: {status}"), QStringLiteral("Response Body: {response}"), kRule},
    {QStringLiteral("Login Error: {error}"), kRule},
};

const ExchangeLog kLogoutLog{&lcAuth, {}, {}, {QStringLiteral("API logout error (ignoring): {error}")}};

// A missing key and a value that is not text both give an empty string, so {"error": 5} reads the
// same as no error text.
QString textOf(const json &value, const char *key)
{
    const auto it = value.find(key);
    return it != value.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

} // namespace

QVariantMap LoginResult::toVariantMap() const
{
    QVariantMap map{{QStringLiteral("success"), success}, {QStringLiteral("message"), message}};
    // The teacher travels as JSON text, not as a nested map. The key is absent when a login
    // succeeded without a teacher record, so readers must allow for that.
    if (success && user) {
        map.insert(QStringLiteral("user"), QString::fromStdString(user->toJson().dump()));
    }
    return map;
}

AuthService::AuthService(ApiClient *api, Session *session, QObject *parent)
    : QObject(parent), api_(api), session_(session ? session : new Session(this))
{
    // Runs inside the constructor up to its first real wait. Only a stored token without a stored
    // teacher leads to a server request; otherwise the load is finished, and its signals sent,
    // before anyone can connect.
    loadAuthDetails();
}

QCoro::Task<> AuthService::loaded()
{
    // The flag is tested first because loadFinished is sent once: waiting for it after the load is
    // done would never end.
    if (!loadDone_) {
        co_await qCoro(this, &AuthService::loadFinished);
    }
}

QCoro::Task<> AuthService::loadAuthDetails()
{
    QPointer<AuthService> self(this);
    accessToken_ = session_->token();
    if (!accessToken_) {
        // Its preference keys go before this returns, so a login begun afterwards keeps what it stores.
        clearAuthDetails();
    } else {
        // A stored teacher is taken as it is, without asking the server whether the token still
        // holds.
        currentTeacher_ = session_->teacher();
        if (!currentTeacher_) {
            co_await fetchAndSetCurrentUser();
            if (!self) {
                co_return;
            }
        }
    }
    loadDone_ = true;
    Q_EMIT changed();
    Q_EMIT loadFinished();
}

QCoro::Task<> AuthService::fetchAndSetCurrentUser()
{
    if (!accessToken_ || !api_) {
        co_return;
    }
    QPointer<AuthService> self(this);
    // Remembered before the wait. If the start-up load asks under generation 0 and a login raises
    // it to 1 meanwhile, the late answer is dropped and cannot overwrite or clear the new session.
    const quint64 generation = sessionGeneration_;
    ApiRequest request{"GET", QStringLiteral("/teacher/me"), AuthMode::teacher};
    // Sent explicitly because login() calls this before saveAuthDetails() has put the new token
    // into the session.
    request.bearer = *accessToken_;
    const ApiResult result = co_await api_->send(std::move(request), this);
    if (!self || generation != sessionGeneration_) {
        // A login or logout since has settled the session; this answer is stale.
        co_return;
    }
    // The answer is the teacher record itself, not the envelope.
    if (result.status == 200 && result.body) {
        if (result.body->is_object()) {
            if (std::optional<Teacher> teacher = Teacher::fromJson(*result.body)) {
                currentTeacher_ = std::move(teacher);
                session_->setTeacher(currentTeacher_);
                co_return;
            }
        }
    }
    // Reached by every current outcome without a usable record: no answer, a status other than
    // 200, or a body Teacher::fromJson rejects.
    co_await clearAuthDetails();
}

QCoro::Task<LoginAnswer> AuthService::requestLogin(ApiClient *api, QString email, QString password,
                                                  QObject *requester)
{
    const json requestBody = {{"email", toStd(email)}, {"password", toStd(password)}};

    // For failures the request path cannot know of: no connection to send through, or an answer
    // that proves unreadable. An unanswered exchange must not go through here, or its failure
    // lines would be logged twice.
    auto failure = [](const QString &error) {
        kLoginLog.writeFailure(error);
        return LoginAnswer{{false, QStringLiteral("Network error: %1").arg(error), std::nullopt}, {}, {}};
    };

    if (!api) {
        co_return failure(kNoConnectionText);
    }
    const ApiResult response = co_await api->post(QStringLiteral("/teacher/login"), AuthMode::publicOnly,
                                                  QByteArray::fromStdString(requestBody.dump()), requester,
                                                  &kLoginLog);
    if (!response.answered()) {
        // The path has written the failure lines.
        const QString words =
            response.saysWhy ? response.error : QStringLiteral("Network error: %1").arg(response.error);
        co_return LoginAnswer{{false, words, std::nullopt}, {}, {}};
    }
    // Tested before the status, so an HTML error page with status 502 is reported as not JSON
    // instead of as "Invalid credentials."
    if (!response.body) {
        co_return failure(QStringLiteral("the server's answer (HTTP %1) is not JSON").arg(response.status));
    }
    const json &answer = *response.body;

    // The server's own "error" text wins when there is one: a 401 with {"error": "Locked"} shows
    // "Locked", and an empty object shows "Invalid credentials."
    if (response.status != 200) {
        const QString error = answer.is_object() ? textOf(answer, "error") : QString();
        co_return LoginAnswer{
            {false, error.isEmpty() ? QStringLiteral("Invalid credentials.") : error, std::nullopt}, {}, {}};
    }
    if (!answer.is_object()) {
        co_return failure(QStringLiteral("the server's answer is not a JSON object"));
    }

    LoginAnswer result{{true, QStringLiteral("Login successful!"), std::nullopt}, {}, {}};
    // A missing teacher is allowed, since login() can fetch it, but an object that does not parse
    // fails the whole login.
    if (const auto teacherIt = answer.find("teacher"); teacherIt != answer.end() && teacherIt->is_object()) {
        QString error;
        result.teacher = Teacher::fromJson(*teacherIt, &error);
        if (!result.teacher) {
            co_return failure(QStringLiteral("malformed teacher record: %1").arg(error));
        }
    }
    if (const auto tokenIt = answer.find("access_token"); tokenIt != answer.end() && tokenIt->is_string()) {
        result.accessToken = toQString(tokenIt->get<std::string>());
    }
    co_return result;
}

QCoro::Task<LoginResult> AuthService::login(QString email, QString password)
{
    QPointer<AuthService> self(this);
    const LoginAnswer answer = co_await requestLogin(api_, email, password, this);
    if (!self) {
        co_return LoginResult{false, QStringLiteral("Network error: cancelled"), std::nullopt};
    }
    // A refused login returns before any member changes, so the present session and a load still
    // running are left alone.
    if (!answer.result.success) {
        co_return answer.result;
    }

    accessToken_ = answer.accessToken;
    // Must come before fetchAndSetCurrentUser(), which remembers the number at its start; raised
    // later, login's own fetch would look stale and be ignored.
    ++sessionGeneration_;
    if (answer.teacher) {
        currentTeacher_ = answer.teacher;
    } else {
        // Emptied before the wait so that an earlier teacher is not shown beside the new token.
        currentTeacher_.reset();
        co_await fetchAndSetCurrentUser();
        if (!self) {
            co_return LoginResult{false, QStringLiteral("Network error: cancelled"), std::nullopt};
        }
    }
    co_await saveAuthDetails(email, password);
    if (!self) {
        co_return LoginResult{false, QStringLiteral("Network error: cancelled"), std::nullopt};
    }
    Q_EMIT changed();
    co_return LoginResult{true, QStringLiteral("Login successful!"), currentTeacher_};
}

// Writes whatever accessToken_ and currentTeacher_ hold, so login() settles both before calling
// it.
QCoro::Task<> AuthService::saveAuthDetails(QString email, QString password)
{
    session_->setToken(accessToken_);
    co_await session_->setSavedCredentials(email, password);
    // Without a record of its own, the session must not keep an earlier session's: it is removed.
    session_->setTeacher(currentTeacher_);
}

QCoro::Task<> AuthService::logout()
{
    QPointer<AuthService> self(this);
    // Raised before the first wait, so an answer to /teacher/me that arrives during the logout is
    // ignored.
    ++sessionGeneration_;
    if (accessToken_ && api_) {
        // The answer is ignored whatever it is; a failure only writes its line.
        co_await api_->post(QStringLiteral("/teacher/logout"), AuthMode::teacher, std::nullopt, this, &kLogoutLog);
        if (!self) {
            co_return;
        }
    }
    // Runs whether or not the server confirmed the logout; until then isSignedIn() still reports
    // true.
    co_await clearAuthDetails();
    if (self) {
        Q_EMIT changed();
    }
}

// The members are emptied before the first wait, so a caller that does not await this, as
// loadAuthDetails() does, sees the signed-out state at once. It sends no changed() itself; that is
// left to the callers. No member is touched after the wait, so it needs no check that the service
// is still alive.
QCoro::Task<> AuthService::clearAuthDetails()
{
    accessToken_.reset();
    currentTeacher_.reset();
    co_await session_->clear();
}
