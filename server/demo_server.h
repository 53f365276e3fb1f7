#pragma once

// The demo server: a real HTTP(S) server on loopback that speaks the platform's API with seeded
// data. It runs on its own thread, so Qt tests can start it in-process; orvanta-demo-server wraps
// it for `make run` and end-to-end tests.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace demo {

struct ScriptedAnswer
{
    int status = 200;
    std::string body; // sent as-is (may be non-JSON, HTML, empty)
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0}; // wait before answering
    bool dropConnection = false;        // send headers with a Content-Length longer than the body, then close
    // Handle the request as usual first (a submission is stored), then send this answer in place of
    // the real one: a server that did the work and never said so.
    bool handleFirst = false;
    // Send the body one byte at a time, this far apart (its Content-Length said at once).
    std::chrono::milliseconds drip{0};
    // No length and no end: the body (64 KiB of blanks when empty) sent in chunks again and again
    // until the client goes away.
    bool endless = false;
    std::vector<std::pair<std::string, std::string>> headers; // further headers, e.g. Content-Encoding
    // When set, counts the body bytes handed to the connection (how far a flood got).
    std::shared_ptr<std::atomic<std::uint64_t>> sentBytes;
};

struct RecordedRequest
{
    std::string method; // "GET", "POST"
    std::string path;   // relative to the API prefix, without query: "/teacher/login"
    std::string query;  // raw query string as received ("class=10%2BA"), "" if none
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
    std::string body;
    std::string rawPath; // the path as it came, percent-encoding kept, relative to the API prefix
};

struct ServerOptions
{
    std::string host = "127.0.0.1"; // loopback only
    int port = 0;                   // 0 = pick a free port
    std::string fixturesDir;        // "" = the source tree's server/fixtures
    std::string publicApiToken;     // "" = the fixtures' token
    std::string certFile, keyFile;  // both set = HTTPS
    bool controlApi = false;        // expose the HTTP control prefix "/__control"
    bool logRequests = false;       // one line per request on stderr (method, path, status)
};

class DemoServer
{
public:
    explicit DemoServer(ServerOptions options = {});
    ~DemoServer(); // stops and joins

    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    bool start(); // binds and serves on its own thread; false (with lastError()) on failure
    void stop();
    bool isRunning() const;

    int port() const;
    std::string baseUrl() const; // "http(s)://127.0.0.1:<port>/api" (no trailing slash)
    std::string publicApiToken() const;
    std::string lastError() const;
    std::string fixturesDir() const; // the folder the seed data was read from

    // FIFO per (method, path without query), each used once; served instead of the normal answer.
    void enqueue(const std::string &method, const std::string &path, ScriptedAnswer answer);
    std::vector<RecordedRequest> requests() const; // every request received, in order
    void clearRequests();
    void reset(); // forget scripted answers, recorded requests, sessions and everything created at run time

    // A session for the teacher with this e-mail, as a successful login would open; "" when there is
    // no such teacher or the server is not started. Lets tests and the self-test skip the login screen.
    std::string issueTeacherToken(const std::string &email);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The compiled-in fixtures folder (the source tree's server/fixtures).
std::string defaultFixturesDir();

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const std::string &host);

} // namespace demo
