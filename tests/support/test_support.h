#pragma once

#include "demo_server.h"
#include "services/session.h"
#include "utils/header.h"

#include <nlohmann/json.hpp>

#include <QSslCertificate>

#include <QList>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

// Collects every log line for the life of the object (and still prints it).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString &text) const;
    void clear();
};

class NotificationService;

// The tests' own notification service, its overlay attached: a test hands it to the controllers
// whose notifications it checks.
NotificationService &testNotifier();

// The notifications on show, "title | message" each, oldest first.
QStringList shownNotifications(NotificationService &service = testNotifier());

// Test-mode preference store (never the developer's own), emptied.
void useCleanPreferenceStore();

// A session of the test's own, in place of the session store: its values are read at each call, as
// the application's are from the store.
class TestSession : public Session
{
public:
    std::optional<QString> tokenValue;
    std::optional<Teacher> teacherValue;
    std::optional<QString> savedEmailValue;
    std::optional<QString> savedPasswordValue;

    std::optional<QString> token() const override { return tokenValue; }
    std::optional<Teacher> teacher() const override { return teacherValue; }
    std::optional<QString> savedEmail() const override { return savedEmailValue; }
    std::optional<QString> savedPassword() const override { return savedPasswordValue; }
    QCoro::Task<> readSavedPassword() override { co_return; }
};

// A demo server on an ephemeral port, with the client's settings pointing at it.
std::unique_ptr<demo::DemoServer> startDemoServer(demo::ServerOptions options = {});

class ApiClient;

// What most client tests start from: a clean preference store, an in-memory credential store, a
// demo server and a client pointed at it.
void startClientAgainstDemoServer(std::unique_ptr<demo::DemoServer> &server, std::unique_ptr<ApiClient> &api);

// A client with the program's credentials, for the configured address or the given one.
std::unique_ptr<ApiClient> makeApiClient(const QString &baseUrl = QString(),
                                         const QList<QSslCertificate> &extraCa = {});

// The headers a request in that mode would carry now.
ApiHeaders currentHeaders(AuthMode mode);

// Stores a fresh session of the demo teacher, as a login would, so teacher requests are answered.
void signInDemoTeacher(demo::DemoServer &server);

// Points the client's settings at the given server.
void configureClientFor(const demo::DemoServer &server);

// An answer in the server's envelope: {"success": true, "data": data}.
std::string envelope(const nlohmann::json &data);

// Every entry of the folder, hidden ones too, by name.
QStringList filesIn(const QString &folder);

// Fills the disk of folder until only about free bytes are left (a file "filler" in it; tmpfs
// counts whole pages).
bool fillDisk(const QString &folder, qint64 free);

// Spins the event loop until done holds, for at most 15 s.
bool waitUntil(const std::function<bool()> &done);
