/*
 * Holds the login form's values, checks them and runs the sign-in. The fields are filled from a
 * Session first, and again when its remembered password arrives late, unless the user has typed
 * one. submitLogin validates both fields and starts the coroutine runLogin, which awaits the
 * service and reports through the notifier. loginSucceeded is sent only when the session also
 * holds a teacher record.
 */
#include "controllers/teacher_login_controller.h"

#include "services/api_client.h"
#include "services/notification_service.h"

#include <QPointer>
#include <QRegularExpression>

TeacherLoginController::TeacherLoginController(QObject *parent) : QObject(parent)
{
    setSession(nullptr);
}

void TeacherLoginController::setSession(Session *session)
{
    const bool own = session_ && session_->parent() == this;
    if (session_ && (session_ == session || (!session && own))) {
        return;
    }
    // The old session is disconnected even when it is the own one: deleteLater leaves it alive
    // until the event loop runs, and until then it could still change the password field.
    if (session_) {
        disconnect(session_, nullptr, this, nullptr);
        if (own) {
            session_->deleteLater();
        }
    }
    session_ = session ? session : new Session(this);
    loadSavedCredentials();
    // The remembered password is read asynchronously at start-up and may arrive after the screen.
    connect(session_, &Session::savedPasswordChanged, this, [this] {
        // A password that arrives during a login is ignored too, so the field keeps what was
        // submitted.
        if (!passwordTyped_ && !isLoading_) {
            password_ = session_->savedPassword().value_or(QString());
            Q_EMIT passwordChanged();
        }
    });
}

// Writes the members directly instead of calling setPassword, which would mark the remembered
// password as typed and block a later update from the session.
void TeacherLoginController::loadSavedCredentials()
{
    const QString email = session_->savedEmail().value_or(QString());
    const QString password = session_->savedPassword().value_or(QString());
    if (email_ != email) {
        email_ = email;
        Q_EMIT emailChanged();
    }
    if (password_ != password) {
        password_ = password;
        Q_EMIT passwordChanged();
    }
}

void TeacherLoginController::setEmail(const QString &email)
{
    if (email_ != email) {
        email_ = email;
        Q_EMIT emailChanged();
    }
}

void TeacherLoginController::setPassword(const QString &password)
{
    if (password_ != password) {
        password_ = password;
        // Only a differing value counts as typing. When a field merely writes the loaded password
        // back, the values are equal and the flag stays false.
        passwordTyped_ = true;
        Q_EMIT passwordChanged();
    }
}

void TeacherLoginController::setPasswordHidden(bool hidden)
{
    if (passwordHidden_ != hidden) {
        passwordHidden_ = hidden;
        Q_EMIT passwordHiddenChanged();
    }
}

std::optional<QString> TeacherLoginController::validateEmail(const QString &text)
{
    if (text.isEmpty()) {
        return QStringLiteral("Email is required");
    }
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@]+@[^@]+\.[^@]+)"));
    if (!pattern.match(text).hasMatch()) {
        return QStringLiteral("Enter a valid email address");
    }
    return std::nullopt;
}

std::optional<QString> TeacherLoginController::validatePassword(const QString &text)
{
    if (text.isEmpty()) {
        return QStringLiteral("Password is required");
    }
    // Six characters pass and five fail; size() counts UTF-16 units.
    if (text.size() < 6) {
        return QStringLiteral("Password must be at least 6 characters");
    }
    return std::nullopt;
}

void TeacherLoginController::submitLogin()
{
    if (isLoading_) {
        return;
    }
    // Both fields are checked before returning, so both errors can show at once, and a field that
    // now passes has its old error cleared.
    emailError_ = validateEmail(email_).value_or(QString());
    passwordError_ = validatePassword(password_).value_or(QString());
    Q_EMIT errorsChanged();
    if (!emailError_.isEmpty() || !passwordError_.isEmpty()) {
        return;
    }
    // Blanks around the address are dropped, but the password is sent as typed because blanks may
    // belong to it.
    runLogin(email_.trimmed(), password_);
}

// Takes its strings by value, since the coroutine keeps using them after the caller's temporaries
// are gone. It runs up to its first wait at once, so isLoading_ is already set when submitLogin
// returns.
QCoro::Task<> TeacherLoginController::runLogin(QString email, QString password)
{
    QPointer<TeacherLoginController> self(this);
    isLoading_ = true;
    Q_EMIT isLoadingChanged();

    // This prepared failure is what the user sees when no service is set; otherwise the service's
    // answer replaces it.
    LoginResult result{false, QStringLiteral("Network error: ") + kNoConnectionText, std::nullopt};
    if (QPointer<AuthService> auth = authService_) {
        result = co_await auth->login(email, password);
    }
    // The screen may have closed during the wait and taken the controller with it, so no member
    // may be used before this check.
    if (!self) {
        co_return;
    }
    isLoading_ = false;
    Q_EMIT isLoadingChanged();

    if (result.success && !session_->teacher()) {
        // Signed in, but the profile the dashboard shows could not be obtained: stay here.
        notifier_.error(QStringLiteral("Your teacher profile could not be loaded. Please try again."),
                        QStringLiteral("Login Failed"));
        co_return;
    }
    if (result.success) {
        notifier_.success(QStringLiteral("Welcome back to Orvanta"), QStringLiteral("Login Successful"));
        Q_EMIT loginSucceeded();
        co_return;
    }
    // The message that came with the result wins; the general text only fills in when it is empty.
    notifier_.error(result.message.isEmpty() ? QStringLiteral("Invalid email or password")
                                              : result.message,
                    QStringLiteral("Login Failed"));
}
