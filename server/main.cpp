// orvanta-demo-server: the platform's API with seed data on loopback, for `make run`,
// screenshots and end-to-end tests. stdout carries exactly the two lines a caller parses.

#include "demo_server.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void usage(std::FILE *out)
{
    std::fputs("usage: orvanta-demo-server [--port N] [--host ADDR] [--fixtures DIR] [--public-token T]\n"
               "                           [--cert FILE --key FILE] [--control]\n"
               "  --port N          port to listen on; 0 (the default) picks a free one\n"
               "  --host ADDR       loopback address to listen on (default 127.0.0.1)\n"
               "  --fixtures DIR    seed data folder (default: the source tree's server/fixtures)\n"
               "  --public-token T  the application's public bearer token (default: the fixtures' one)\n"
               "  --cert, --key     serve HTTPS with this certificate and private key (PEM)\n"
               "  --control         expose the test control API under /__control\n",
               out);
}

bool validToken(const std::string &token)
{
    if (token.empty()) {
        return false;
    }
    for (unsigned char c : token) {
        if (c <= ' ' || c >= 127) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    demo::ServerOptions options;
    options.logRequests = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char *name) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orvanta-demo-server: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            const std::string text = value("--port");
            char *end = nullptr;
            const long port = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || port < 0 || port > 65535) {
                std::fprintf(stderr, "orvanta-demo-server: --port must be 0 to 65535\n");
                return 2;
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--host") {
            options.host = value("--host");
            if (!demo::isLoopbackHost(options.host)) {
                std::fprintf(
                    stderr,
                    "orvanta-demo-server: --host must be a loopback address (127.0.0.1, ::1, localhost)\n");
                return 2;
            }
        } else if (arg == "--fixtures") {
            options.fixturesDir = value("--fixtures");
        } else if (arg == "--public-token") {
            options.publicApiToken = value("--public-token");
            if (!validToken(options.publicApiToken)) {
                std::fprintf(stderr,
                             "orvanta-demo-server: --public-token must be printable ASCII without spaces\n");
                return 2;
            }
        } else if (arg == "--cert") {
            options.certFile = value("--cert");
        } else if (arg == "--key") {
            options.keyFile = value("--key");
        } else if (arg == "--control") {
            options.controlApi = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "orvanta-demo-server: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }

    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    demo::DemoServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "orvanta-demo-server: %s\n", server.lastError().c_str());
        return 1;
    }
    std::cout << "apiBaseUrl=" << server.baseUrl() << '\n'
              << "publicApiToken=" << server.publicApiToken() << std::endl;
    std::fprintf(
        stderr,
        "orvanta-demo-server: serving %s from %s%s\n"
        "orvanta-demo-server: demo logins demo.teacher@orvanta.test and blocked.teacher@orvanta.test "
        "(password in server/README.md); Ctrl+C stops\n",
        server.baseUrl().c_str(), server.fixturesDir().c_str(),
        options.controlApi ? ", control API on /__control" : "");

    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "orvanta-demo-server: %s, stopping\n",
                 received == SIGINT ? "interrupted" : "terminated");
    server.stop();
    return 0;
}
