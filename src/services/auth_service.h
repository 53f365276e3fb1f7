#pragma once

#include "models/teacher_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class Session;
class QQmlEngine;
class QJSEngine;

struct LoginResult
{
    bool success = false;
    QString message;
    std::optional<Teacher> user;  // on success, when a teacher record was obtained

    QVariantMap toVariantMap() const;
};

// What the login request alone gave: the result for the caller and, on success, the session's token
// and the teacher record when the answer carried one. Nothing is stored.
struct LoginAnswer
{
    LoginResult result;
    std::optional<QString> accessToken;
    std::optional<Teacher> teacher; // none: the answer had no "teacher" object
};

// The application-wide authentication service: login, the current teacher, logout.
class AuthService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY changed)
public:
    // Starts loading the stored session at once, without waiting for it. Without a session given,
    // one of its own reads the session store.
    explicit AuthService(ApiClient *api, Session *session = nullptr, QObject *parent = nullptr);

    const std::optional<Teacher> &currentTeacher() const { return currentTeacher_; }
    const std::optional<QString> &accessToken() const { return accessToken_; }
    bool isSignedIn() const { return accessToken_.has_value(); }

    // email already trimmed, password as typed.
    QCoro::Task<LoginResult> login(QString email, QString password);
    QCoro::Task<> logout();

    // POST /teacher/login and its answer read, with the login's log lines; stores nothing, so a
    // sign-in of its own (the export command's) leaves the remembered session as it is.
    static QCoro::Task<LoginAnswer> requestLogin(ApiClient *api, QString email, QString password,
                                                 QObject *requester = nullptr);

    // Completes when the load begun at creation has finished.
    QCoro::Task<> loaded();

Q_SIGNALS:
    void changed();
    void loadFinished();

private:
    QCoro::Task<> loadAuthDetails();
    QCoro::Task<> fetchAndSetCurrentUser();
    QCoro::Task<> saveAuthDetails(QString email, QString password);
    QCoro::Task<> clearAuthDetails();

    QPointer<ApiClient> api_;
    Session *session_;
    std::optional<Teacher> currentTeacher_;
    std::optional<QString> accessToken_;
    bool loadDone_ = false;
    // Bumped by every login and logout; a load begun earlier must not undo what they did.
    quint64 sessionGeneration_ = 0;
};
