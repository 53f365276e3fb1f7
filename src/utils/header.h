#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// Which bearer credential a request carries.
enum class AuthMode { publicOnly, teacher };

// Header name and value, in the order they are sent.
using ApiHeaders = QList<QPair<QByteArray, QByteArray>>;

// Where the bearer credentials come from: the application's own token, and the teacher's session
// token as stored at the moment of asking (none when signed out).
struct ApiCredentials
{
    QString publicApiToken;
    std::function<std::optional<QString>()> teacherToken;
};

// Built anew for every request: teacher mode asks for the session token at this moment and falls
// back to the application token when there is none.
ApiHeaders createApiHeaders(const ApiCredentials &credentials, AuthMode authMode = AuthMode::publicOnly);
