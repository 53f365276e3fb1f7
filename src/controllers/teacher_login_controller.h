#pragma once

#include "services/auth_service.h"
#include "services/notification_service.h"
#include "services/session.h"

#include <QCoroTask>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The login screen's form: its two fields, their errors, the hidden-password flag and the
// running login. Created by the screen and gone with it.
class TeacherLoginController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString emailHint MEMBER emailHint_ NOTIFY emailHintChanged)
    // The service that signs in (the application's, given by QML).
    Q_PROPERTY(AuthService *authService MEMBER authService_ NOTIFY authServiceChanged)
    // Where the remembered sign-in is read (QML: App.session); without one, its own on the session
    // store.
    Q_PROPERTY(Session *session READ session WRITE setSession)
public:
    explicit TeacherLoginController(QObject *parent = nullptr);
    Session *session() const { return session_; }
    // Fills the fields from the session's remembered sign-in.
    void setSession(Session *session);
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }

    QString email() const { return email_; }
    void setEmail(const QString &email);
    QString password() const { return password_; }
    void setPassword(const QString &password);
    QString emailError() const { return emailError_; }
    QString passwordError() const { return passwordError_; }
    bool passwordHidden() const { return passwordHidden_; }
    void setPasswordHidden(bool hidden);
    bool isLoading() const { return isLoading_; }
    QString emailHint() const { return emailHint_; }

    // An error text, or none when the value is acceptable.
    static std::optional<QString> validateEmail(const QString &text);
    static std::optional<QString> validatePassword(const QString &text);

    // Validates both fields; when they pass, logs in. Ignored while a login runs.
    Q_INVOKABLE void submitLogin();

Q_SIGNALS:
    void emailHintChanged();
    void authServiceChanged();
    void emailChanged();
    void passwordChanged();
    void errorsChanged();
    void passwordHiddenChanged();
    void isLoadingChanged();
    void loginSucceeded();

private:
    QCoro::Task<> runLogin(QString email, QString password);
    void loadSavedCredentials();

    QString email_;
    QString password_;
    QString emailError_;
    QString passwordError_;
    bool passwordHidden_ = true;
    bool isLoading_ = false;
    bool passwordTyped_ = false;  // the remembered password, arriving late, must not overwrite typing
    QString emailHint_;
    QPointer<AuthService> authService_;
    Notifier notifier_;
    Session *session_ = nullptr;
};
