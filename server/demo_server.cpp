/*
 * Runs a local HTTP or HTTPS server that answers as the API would, for demos and tests. start()
 * checks the options, seeds the platform once, binds the port and hands the accept loop to a
 * thread; stop() wakes waiting answers and joins that thread. Each request outside the control
 * paths is recorded, then gets the next scripted answer for its method and path, or else the
 * platform's own. Scripts and recordings are shared between worker threads under one mutex, while
 * a second mutex and a condition variable serve stopping. Control requests drive the same state
 * over HTTP.
 */
#include "demo_server.h"

#include "platform.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#ifndef ORVANTA_DEMO_FIXTURES_DIR
#error "ORVANTA_DEMO_FIXTURES_DIR must name the fixtures folder"
#endif

namespace demo {

namespace {

const std::string apiPrefix = "/api";
const std::string controlPrefix = "/__control";

// The cast matters: toupper() is undefined for a negative char, which bytes above 127 can be.
std::string upper(std::string s)
{
    for (auto &c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Without a question mark find() gives npos and the whole path is kept; "/a?b=1" becomes "/a".
std::string withoutQuery(const std::string &path)
{
    return path.substr(0, path.find('?'));
}

// Gives -1 on failure and for sockets that are neither IPv4 nor IPv6, which matches no real port.
int localPort(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        return -1;
    }
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    }
    return -1;
}

// httplib waits out the keep-alive timeout of every idle connection before stop() returns.
// Shutting down our side of those connections lets the workers finish at once.
void shutDownConnectionsOnPort(int port)
{
    // This folder lists the open descriptors of this process. If it cannot be opened, stopping
    // still works but waits for the idle connections.
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) {
        return;
    }
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        const int fd = std::atoi(entry->d_name);
        struct stat info
        {
        };
        // Passes over the descriptor that reads this very folder, those closed since they were
        // listed, and whatever is not a socket.
        if (fd == dirfd(dir) || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) {
            continue;
        }
        // The listening socket has no peer, so getpeername() fails and it is left alone.
        // Connections are shut down and not closed, because their descriptors still belong to the
        // workers, and a closed number could be reused under them.
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        // Accepted sockets have our port locally and a peer; clients of ours have it as the peer.
        if (localPort(fd) == port && getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    closedir(dir);
}

// A header sent several times becomes one text joined with ", ", since a JSON object holds one
// value per name.
json recordedJson(const RecordedRequest &r)
{
    json headers = json::object();
    for (const auto &[name, value] : r.headers) {
        if (headers.contains(name)) {
            headers[name] = headers[name].get<std::string>() + ", " + value;
        } else {
            headers[name] = value;
        }
    }
    json out = json::object();
    out["method"] = r.method;
    out["path"] = r.path;
    out["query"] = r.query;
    out["headers"] = headers;
    out["body"] = r.body;
    return out;
}

void sendJson(httplib::Response &res, int status, const json &body)
{
    res.status = status;
    // Recorded bodies may hold any bytes. Invalid UTF-8 is replaced here, where dump() would by
    // default throw.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

} // namespace

std::string defaultFixturesDir()
{
    return ORVANTA_DEMO_FIXTURES_DIR;
}

// Names other than localhost are refused without being looked up. An IPv4 address counts when its
// first byte is 127, so the whole range passes: 0x7F000001 shifted right by 24 is 127.
bool isLoopbackHost(const std::string &host)
{
    if (host == "localhost" || host == "::1") {
        return true;
    }
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// The state behind DemoServer. Worker threads reach it through a plain pointer, so it must outlive
// them; stop() joins them before it can go.
struct DemoServer::Impl
{
    ServerOptions options;

    mutable std::mutex mutex; // guards everything below up to the server
    // Keyed by upper-case method and path without query or API prefix. Answers of one key are used
    // up in the order they were added.
    std::map<std::pair<std::string, std::string>, std::deque<ScriptedAnswer>> scripted;
    std::vector<RecordedRequest> recorded;
    std::string lastError;

    // Made by the first successful seeding and kept across stop() and start(), so its data carries
    // on until a reset.
    std::unique_ptr<Platform> platform; // has its own lock
    // Null while stopped, which is how stop() knows there is nothing to do.
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // 0 until the first start; after a stop it keeps the last port.
    std::atomic<int> port{0};
    std::atomic<bool> running{false};

    // Wakes delayed answers when the server stops.
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    // Read and written under stopMutex, so a stop cannot slip in between a waiter's check and its
    // sleep.
    bool stopping = false;

    void setError(const std::string &message)
    {
        std::lock_guard lock(mutex);
        lastError = message;
    }

    void handle(const httplib::Request &req, httplib::Response &res, const std::string &body);
    void handleControl(const httplib::Request &req, httplib::Response &res, const std::string &body);
    void serveScripted(const ScriptedAnswer &answer, httplib::Response &res);
    // Waits, or less when the server stops; true when it stops.
    bool pause(std::chrono::milliseconds duration)
    {
        // The flag is checked before sleeping and at each wake-up, so an earlier stop ends the
        // wait at once. A duration of zero merely asks whether the server is stopping.
        std::unique_lock lock(stopMutex);
        return stopSignal.wait_for(lock, duration, [this] { return stopping; });
    }
};

DemoServer::DemoServer(ServerOptions options) : d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    if (d->options.fixturesDir.empty()) {
        d->options.fixturesDir = defaultFixturesDir();
    }
}

DemoServer::~DemoServer()
{
    // A thread still joinable when destroyed would end the whole process.
    stop();
}

// Binding happens on the calling thread, so a busy port is returned as an error and port() is
// known when this returns. A failure on the way leaves d->server null and its reason in
// lastError().
bool DemoServer::start()
{
    if (d->running) {
        d->setError("the server is already running");
        return false;
    }
    const ServerOptions &o = d->options;
    if (!isLoopbackHost(o.host)) {
        d->setError("refusing to listen on " + o.host + ": only loopback addresses are allowed");
        return false;
    }
    // True when exactly one of the two is given; with neither, the server speaks plain HTTP.
    if (o.certFile.empty() != o.keyFile.empty()) {
        d->setError("HTTPS needs both a certificate and a key");
        return false;
    }
    if (!d->platform) {
        std::string error;
        auto seed = loadSeed(o.fixturesDir, nowSeconds(), error);
        if (!seed) {
            d->setError(error);
            return false;
        }
        d->platform = std::make_unique<Platform>(std::move(*seed));
        if (!o.publicApiToken.empty()) {
            d->platform->setPublicApiToken(o.publicApiToken);
        }
    }

    std::unique_ptr<httplib::Server> server;
    if (!o.certFile.empty()) {
        // Checked beforehand to name the unreadable file; is_valid() below can only say that the
        // pair did not load.
        for (const auto &file : {o.certFile, o.keyFile}) {
            if (!std::ifstream(file)) {
                d->setError("cannot read " + file);
                return false;
            }
        }
        server = std::make_unique<httplib::SSLServer>(o.certFile.c_str(), o.keyFile.c_str());
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        d->setError("the certificate or key could not be loaded (" + o.certFile + ", " + o.keyFile + ")");
        return false;
    }

    server->set_tcp_nodelay(true); // without it every HTTPS answer stalls for the delayed ACK
    // httplib's default also sets SO_REUSEPORT, which lets a second server share a busy port
    // silently; a demo server started twice on one port must fail instead.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        // Allows binding again at once after a stop, while old connections on the port are still
        // in TIME_WAIT.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void *>(&yes), sizeof yes);
    });
    server->set_read_timeout(5, 0);
    server->set_write_timeout(5, 0);
    server->set_keep_alive_max_count(100);
    // Every open keep-alive connection holds a worker; Qt opens up to six per client, and a test
    // may run several clients, so the default eight workers would leave new connections queued.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    Impl *impl = d.get();
    const auto handler = [impl](const httplib::Request &req, httplib::Response &res) {
        impl->handle(req, res, req.body);
    };
    // httplib 0.11 reads a POST without Content-Length until the connection closes, so a bodiless
    // POST (a logout) would hang for the read timeout. A request without Content-Length or
    // Transfer-Encoding has no body; read one only when it is announced.
    const auto withBody = [impl](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &reader) {
        std::string body;
        if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) {
            reader([&body](const char *data, size_t size) {
                body.append(data, size);
                return true;
            });
        }
        impl->handle(req, res, body);
    };
    // One pattern takes every path, so all routing is left to Impl::handle().
    server->Get(".*", handler);
    server->Options(".*", handler);
    // DELETE is registered in both forms because it may come with or without a body.
    server->Delete(".*", handler);
    server->Post(".*", withBody);
    server->Put(".*", withBody);
    server->Patch(".*", withBody);
    server->Delete(".*", withBody);
    // The text of the exception goes to stderr, while the client gets a plain 500. Anything not
    // derived from std::exception is logged as "unknown error".
    server->set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "orvanta-demo-server: handler failed: %s\n", what.c_str());
            sendJson(res, 500, json{{"success", false}, {"message", "Server Error"}});
        });
    if (o.logRequests) {
        server->set_logger([](const httplib::Request &req, const httplib::Response &res) {
            // The path only: queries and bodies may carry what a log must not keep.
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }

    // Port 0 lets the system pick a free one, and the number picked is what port() reports.
    int bound = o.port;
    if (o.port == 0) {
        bound = server->bind_to_any_port(o.host);
        if (bound < 0) {
            d->setError("cannot listen on " + o.host);
            return false;
        }
    } else if (!server->bind_to_port(o.host, o.port)) {
        d->setError("cannot listen on " + o.host + ":" + std::to_string(o.port) + " (in use?)");
        return false;
    }

    {
        std::lock_guard lock(d->stopMutex);
        // Left over from an earlier stop, a true here would cut short each delay of the new run.
        d->stopping = false;
    }
    d->port = bound;
    d->server = std::move(server);
    // The thread uses the server through a plain pointer, so stop() must join it before destroying
    // the server.
    d->thread = std::thread([s = d->server.get()] { s->listen_after_bind(); });
    // httplib's stop() does nothing until its accept loop runs, so a stop() right after start()
    // would leave the loop running and the join waiting for ever.
    for (int i = 0; i < 5000 && !d->server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    d->running = true;
    return true;
}

// The order matters. Delayed answers are woken first, then the accept loop ends, idle connections
// are shut down, and only then is the thread joined; joining earlier would wait for all of these.
// A second call returns at once, so the destructor may follow an explicit stop.
void DemoServer::stop()
{
    if (!d->server) {
        return;
    }
    {
        std::lock_guard lock(d->stopMutex);
        d->stopping = true;
    }
    d->stopSignal.notify_all();
    d->server->stop();
    shutDownConnectionsOnPort(d->port);
    if (d->thread.joinable()) {
        d->thread.join();
    }
    d->server.reset();
    d->running = false;
}

bool DemoServer::isRunning() const
{
    return d->running;
}

int DemoServer::port() const
{
    return d->port;
}

std::string DemoServer::baseUrl() const
{
    const std::string scheme = d->options.certFile.empty() ? "http" : "https";
    // An IPv6 address needs brackets, or its colons would run into the port: ::1 becomes [::1].
    const std::string host =
        d->options.host.find(':') != std::string::npos ? "[" + d->options.host + "]" : d->options.host;
    return scheme + "://" + host + ":" + std::to_string(d->port) + apiPrefix;
}

std::string DemoServer::publicApiToken() const
{
    // Once seeded, the platform knows the token in force; before that there is just the option,
    // which may be empty.
    if (d->platform) {
        return d->platform->publicApiToken();
    }
    return d->options.publicApiToken;
}

std::string DemoServer::lastError() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

std::string DemoServer::fixturesDir() const
{
    return d->options.fixturesDir;
}

void DemoServer::enqueue(const std::string &method, const std::string &path, ScriptedAnswer answer)
{
    std::lock_guard lock(d->mutex);
    // The path must come without the API prefix, because handle() strips it before looking here.
    // "get" and "/profile?x=1" become GET and /profile.
    d->scripted[{upper(method), withoutQuery(path)}].push_back(std::move(answer));
}

std::vector<RecordedRequest> DemoServer::requests() const
{
    std::lock_guard lock(d->mutex);
    // A copy made under the lock, so the caller can go through it while workers record more.
    return d->recorded;
}

void DemoServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->recorded.clear();
}

void DemoServer::reset()
{
    {
        std::lock_guard lock(d->mutex);
        d->scripted.clear();
        d->recorded.clear();
    }
    // There is no platform before the first start. Its own reset runs after our lock is released,
    // so the two locks are not nested.
    if (d->platform) {
        d->platform->reset();
    }
}

std::string DemoServer::issueTeacherToken(const std::string &email)
{
    return d->platform ? d->platform->issueTeacherToken(email) : "";
}

void DemoServer::Impl::handle(const httplib::Request &req, httplib::Response &res, const std::string &body)
{
    // Comes first, so control requests are neither recorded nor able to use up a scripted answer.
    if (options.controlApi && req.path.rfind(controlPrefix, 0) == 0) {
        handleControl(req, res, body);
        return;
    }

    // The slash is part of the test: "/api/login" is under the API and recorded as "/login",
    // "/apix" is not. A bare "/api" leaves an empty path, which becomes "/".
    const bool underApi = req.path == apiPrefix || req.path.rfind(apiPrefix + "/", 0) == 0;
    RecordedRequest record;
    record.method = req.method;
    record.path = underApi ? req.path.substr(apiPrefix.size()) : req.path;
    if (record.path.empty()) {
        record.path = "/";
    }
    // The target is the request as sent, still percent-encoded, whereas req.path is decoded;
    // rawPath therefore keeps the difference a caller may want to check.
    const auto mark = req.target.find('?');
    record.query = mark == std::string::npos ? "" : req.target.substr(mark + 1);
    record.rawPath = req.target.substr(0, mark);
    if (underApi && record.rawPath.rfind(apiPrefix, 0) == 0) {
        record.rawPath.erase(0, apiPrefix.size());
    }
    record.headers = req.headers;
    record.body = body;

    std::optional<ScriptedAnswer> answer;
    {
        // Recording and taking an answer share one lock, so two requests at once cannot get the
        // same answer. It is released before any delay or platform call, which would otherwise
        // hold up the other workers.
        std::lock_guard lock(mutex);
        recorded.push_back(record);
        const auto queue = scripted.find({record.method, record.path});
        if (queue != scripted.end() && !queue->second.empty()) {
            answer = std::move(queue->second.front());
            queue->second.pop_front();
        }
    }
    ApiRequest call;
    call.method = req.method;
    call.path = record.path;
    call.query.insert(req.params.begin(), req.params.end());
    call.authorization = req.get_header_value("Authorization");
    call.body = body;
    if (answer) {
        // The platform does its work but its answer is dropped, so a client can see a failure for
        // something that did take effect.
        if (answer->handleFirst && underApi) {
            platform->handle(call);
        }
        serveScripted(*answer, res);
        return;
    }
    // Reached only without a script; scripted answers also work outside the API, under their full
    // path.
    if (!underApi) {
        sendJson(res, 404, json{{"success", false}, {"message", "Not found."}});
        return;
    }

    const ApiResponse out = platform->handle(call);
    res.status = out.status;
    res.set_content(out.body, out.contentType);
}

// The kinds of answer are tried in a fixed order and the first match wins: endless, own encoding
// without drip, drip, dropped connection, plain. An endless answer thus ignores drip.
void DemoServer::Impl::serveScripted(const ScriptedAnswer &answer, httplib::Response &res)
{
    if (answer.delay.count() > 0) {
        std::unique_lock lock(stopMutex);
        // A stop ends the delay early, and the answer is then still prepared.
        stopSignal.wait_for(lock, answer.delay, [this] { return stopping; });
    }
    res.status = answer.status;
    for (const auto &[name, value] : answer.headers) {
        res.set_header(name, value);
    }
    const std::string type = answer.contentType.empty() ? "application/octet-stream" : answer.contentType;
    // The providers below run after this function has returned, when the answer, a local of
    // handle(), is gone. They therefore capture copies and a shared body.
    const auto sent = answer.sentBytes;
    // httplib gzips a chunked answer of a textual type for a client that accepts gzip: an endless
    // answer goes as bytes, so what it sends is what the client receives.
    if (answer.endless) {
        // An empty body would send nothing, so 64 KiB of spaces stand in for it. The same block
        // goes out again on each call.
        auto body = std::make_shared<std::string>(answer.body.empty() ? std::string(64 * 1024, ' ') : answer.body);
        res.set_chunked_content_provider(
            "application/octet-stream", [this, body, sent](size_t, httplib::DataSink &sink) {
                // The zero pause asks whether the server is stopping; without it a client that
                // keeps reading would hold stop() up for ever.
                if (pause(std::chrono::milliseconds(0)) || !sink.write(body->data(), body->size())) {
                    return false;
                }
                if (sent) {
                    *sent += body->size();
                }
                return true;
            });
        return;
    }
    // Nor may it compress again an answer that names its own encoding: a body of known length, sent
    // through a provider, goes as it is.
    const bool ownEncoding = std::any_of(answer.headers.begin(), answer.headers.end(), [](const auto &header) {
        return strcasecmp(header.first.c_str(), "Content-Encoding") == 0;
    });
    // With a drip the branch below takes over, which also sends a known length through a provider.
    if (ownEncoding && answer.drip.count() == 0) {
        auto body = std::make_shared<std::string>(answer.body);
        res.set_content_provider(body->size(), type, [body](size_t offset, size_t length, httplib::DataSink &sink) {
            return sink.write(body->data() + offset, length);
        });
        return;
    }
    if (answer.drip.count() > 0) {
        auto body = std::make_shared<std::string>(answer.body);
        const auto drip = answer.drip;
        res.set_content_provider(body->size(), type,
                                 [this, body, drip, sent](size_t offset, size_t, httplib::DataSink &sink) {
                                     // The first byte goes out at once and each later one waits:
                                     // five bytes at 100 ms take about 400 ms. A stop during a
                                     // wait breaks the answer off.
                                     if (offset > 0 && pause(drip)) {
                                         return false;
                                     }
                                     if (!sink.write(body->data() + offset, 1)) {
                                         return false;
                                     }
                                     if (sent) {
                                         *sent += 1;
                                     }
                                     return true;
                                 });
        return;
    }
    if (answer.dropConnection) {
        // Announce more bytes than follow, send what there is, then give up on the connection:
        // the client has seen a response start, so it reports the failure instead of re-sending.
        auto body = std::make_shared<std::string>(answer.body);
        res.set_header("Connection", "close");
        // A body of 100 bytes is announced as 164. Returning false after the first write ends the
        // answer short of that.
        res.set_content_provider(body->size() + 64, type,
                                 [body](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (offset == 0 && !body->empty()) {
                                         sink.write(body->data(), body->size());
                                     }
                                     return false;
                                 });
        return;
    }
    if (answer.contentType.empty()) {
        // Set directly so that no content type is sent; the fallback type above serves the
        // provider answers.
        res.body = answer.body;
    } else {
        res.set_content(answer.body, answer.contentType);
    }
}

// Runs on a worker thread after start() has made the platform, so that pointer needs no check
// here.
void DemoServer::Impl::handleControl(const httplib::Request &req, httplib::Response &res,
                                     const std::string &requestBody)
{
    const std::string action = req.path.substr(controlPrefix.size());
    if (req.method == "POST" && action == "/enqueue") {
        // Exceptions are off, so broken JSON gives a discarded value, which is not an object and
        // ends in the 400 below.
        const json body = json::parse(requestBody, nullptr, false);
        if (!body.is_object() || !body.value("method", json()).is_string() ||
            !body.value("path", json()).is_string()) {
            sendJson(res, 400,
                     json{{"success", false}, {"message", "enqueue needs \"method\" and \"path\" texts"}});
            return;
        }
        ScriptedAnswer answer;
        // A missing field takes its default, but one of the wrong type, such as a text for the
        // status, makes value() throw, and the exception handler answers 500.
        answer.status = body.value("status", 200);
        const json scriptedBody = body.value("body", json(""));
        // A text is sent as it stands and any other JSON value in its written form, so a test can
        // also script a body that is not valid JSON.
        answer.body = scriptedBody.is_string() ? scriptedBody.get<std::string>() : scriptedBody.dump();
        answer.contentType = body.value("contentType", std::string("application/json"));
        answer.delay = std::chrono::milliseconds(body.value("delayMs", 0));
        answer.dropConnection = body.value("drop", false);
        answer.handleFirst = body.value("handleFirst", false);
        answer.drip = std::chrono::milliseconds(body.value("dripMs", 0));
        answer.endless = body.value("endless", false);
        if (const json headers = body.value("headers", json::object()); headers.is_object()) {
            for (const auto &[name, value] : headers.items()) {
                // Header values that are not texts are left out without an error.
                if (value.is_string()) {
                    answer.headers.emplace_back(name, value.get<std::string>());
                }
            }
        }
        std::lock_guard lock(mutex);
        scripted[{upper(body["method"].get<std::string>()), withoutQuery(body["path"].get<std::string>())}]
            .push_back(std::move(answer));
        sendJson(res, 200, json{{"success", true}});
    } else if (req.method == "GET" && action == "/requests") {
        json out = json::array();
        {
            std::lock_guard lock(mutex);
            for (const auto &r : recorded) {
                out.push_back(recordedJson(r));
            }
        }
        sendJson(res, 200, out);
    } else if (req.method == "POST" && action == "/clear-requests") {
        std::lock_guard lock(mutex);
        recorded.clear();
        sendJson(res, 200, json{{"success", true}});
    } else if (req.method == "POST" && action == "/reset") {
        {
            std::lock_guard lock(mutex);
            scripted.clear();
            recorded.clear();
        }
        platform->reset();
        sendJson(res, 200, json{{"success", true}});
    } else if (req.method == "POST" && action == "/session") {
        const json body = json::parse(requestBody, nullptr, false);
        const std::string token = body.is_object() && body.value("email", json()).is_string()
                                      ? platform->issueTeacherToken(body["email"].get<std::string>())
                                      : "";
        // An empty token stands for a malformed request as well as for an e-mail the platform gave
        // no token for.
        if (token.empty()) {
            sendJson(res, 404, json{{"success", false}, {"message", "no teacher with that e-mail"}});
        } else {
            sendJson(res, 200, json{{"access_token", token}});
        }
    } else {
        sendJson(res, 404, json{{"success", false}, {"message", "unknown control action"}});
    }
}

} // namespace demo
