// Start-up: the program, started exactly as main() starts it and ending at its first frame, beside a
// bare Qt Quick window (bare_window) started the same way, offscreen, in pairs. Each child prints the
// moment of its first frame (CLOCK_MONOTONIC) and its peak memory; the time counts from just before
// the child is spawned, so loading the executable and its libraries is part of it.
#include "bench_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Every entry is a NAME=value text and a null pointer ends the list; main() walks it to build what
// the children inherit.
extern char **environ;

namespace {

// An even count, so each order of starting is used equally often: ten pairs begin with the program
// and ten with the bare window.
constexpr int kPairs = 20;

// The figures of one child. The zeros stay when it printed no usable line, and ok stays false with
// them, so main() stops before dividing by a zero.
struct Start
{
    double ms = 0;
    // Counted from the same moment as ms, so it is a part of ms and not an addition to it.
    double beforeMainMs = 0; // loading the executable and its libraries
    double peakKb = 0;
    bool ok = false;
};

// The monotonic clock has one origin for all processes of the machine, which is why a moment
// printed by a child can be subtracted from one taken here. 2 s and 5 ns give 2,000,000,005.
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Runs one program to its first frame. A fresh home folder each time: the preference store starts
// empty, as on a first run.
Start startOnce(const QByteArray &program, const QList<QByteArray> &environment)
{
    // Removed with its contents when this function returns, which is after the child has been
    // waited for.
    QTemporaryDir home;
    QList<QByteArray> variables = environment;
    variables << "HOME=" + QFile::encodeName(home.path())
              << "XDG_CONFIG_HOME=" + QFile::encodeName(home.filePath(QStringLiteral(".config")))
              << "XDG_CACHE_HOME=" + QFile::encodeName(home.filePath(QStringLiteral(".cache")));
    // These pointers lead into the arrays of the local list, so the list must stay unchanged until
    // the spawn. The loop takes each entry by non-const reference, so data() detaches it from the
    // copy shared with the caller.
    std::vector<char *> envp;
    for (QByteArray &variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    QByteArray path = program;
    char *argv[] = {path.data(), nullptr};

    // The child writes its standard output into out[1] and this process reads it from out[0].
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const long long started = monotonicNs();
    // The error number is the return value, and the child's id means something only when that is
    // 0.
    const int spawned = posix_spawn(&child, path.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the writing end must go before reading starts: while it is open, read() would
    // never report the end of the output.
    close(out[1]);
    QByteArray output;
    char buffer[512];
    // Reads until every writing end is closed, normally at the child's exit. This comes before
    // waitpid() because a child blocked on a full pipe could not exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        output.append(buffer, n);
    }
    close(out[0]);
    int status = 0;
    // After a failed spawn the id may still be 0, which would ask waitpid() for any child of the
    // process group.
    if (spawned == 0) {
        waitpid(child, &status, 0);
    }
    Start result;
    // The awaited line is "first-frame", the frame's moment, the peak memory and the moment main()
    // began; other output is passed over. With started at 1,000,000,000 and a frame at
    // 1,250,000,000, ms is 250.
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "first-frame") {
            result.ms = double(words[1].toLongLong() - started) / 1e6;
            result.beforeMainMs = double(words[3].toLongLong() - started) / 1e6;
            result.peakKb = words[2].toDouble();
            // The line alone is not enough: a child that printed it and then crashed or returned
            // an error does not count.
            result.ok = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both programs must lie in the folder of this benchmark's own executable.
    const QDir bin(QCoreApplication::applicationDirPath());
    const QByteArray program = QFile::encodeName(bin.filePath(QStringLiteral("orvanta-teacher")));
    const QByteArray bare = QFile::encodeName(bin.filePath(QStringLiteral("bare_window")));

    QTemporaryDir runtime;
    QList<QByteArray> environment;
    // Names set below or by startOnce() are taken out first, since a name present twice leaves it
    // open which value a child reads. The prefixes "XDG_" and "ORVANTA_" drop whole families.
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        for (const char *own : {"QT_QPA_PLATFORM=", "HOME=", "XDG_", "ORVANTA_", "QT_LOGGING_RULES="}) {
            if (entry.startsWith(own)) {
                // Leaves both the inner loop and the append below; a continue would merely try the
                // next prefix.
                goto skip;
            }
        }
        environment << entry;
    skip:;
    }
    environment << "QT_QPA_PLATFORM=offscreen"
                << "ORVANTA_EXIT_AT_FIRST_FRAME=1"
                << "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime.path())
                // Never reached: start-up sends no request.
                << "ORVANTA_API_BASE_URL=http://127.0.0.1:9"
                << "ORVANTA_PUBLIC_API_TOKEN=benchmark";

    // Once each first, so both start from a warm file cache.
    startOnce(bare, environment);
    startOnce(program, environment);

    std::vector<double> appMs, bareMs, appBeforeMain, bareBeforeMain, appKb, bareKb, timeRatios, memoryRatios;
    for (int pair = 0; pair < kPairs; ++pair) {
        // Alternating which goes first, so neither always follows the other.
        Start a, b;
        if (pair % 2 == 0) {
            a = startOnce(program, environment);
            b = startOnce(bare, environment);
        } else {
            b = startOnce(bare, environment);
            a = startOnce(program, environment);
        }
        // One failed run ends the benchmark without adding any figures. If both failed, the
        // message names the program.
        if (!a.ok || !b.ok) {
            std::printf("start-up: run %d did not reach its first frame (%s)\n", pair + 1,
                        a.ok ? "bare window" : "program");
            return 1;
        }
        appMs.push_back(a.ms);
        bareMs.push_back(b.ms);
        appBeforeMain.push_back(a.beforeMainMs);
        bareBeforeMain.push_back(b.beforeMainMs);
        appKb.push_back(a.peakKb);
        bareKb.push_back(b.peakKb);
        // Divided within the pair, so a machine that slows down over the runs affects both sides.
        // The median of these ratios can therefore differ from the ratio of the two medians
        // printed above it.
        timeRatios.push_back(a.ms / b.ms);
        memoryRatios.push_back(a.peakKb / b.peakKb);
    }
    using BenchFigures::median;
    const double timeRatio = median(timeRatios);
    const double memoryRatio = median(memoryRatios);
    std::printf("Start-up to the first frame, offscreen, medians of %d paired runs\n", kPairs);
    std::printf("               to first frame  (before main)  peak memory\n");
    std::printf("  program      %9.1f ms  %9.1f ms  %8.1f MB\n", median(appMs), median(appBeforeMain),
                median(appKb) / 1024);
    std::printf("  bare window  %9.1f ms  %9.1f ms  %8.1f MB\n", median(bareMs), median(bareBeforeMain),
                median(bareKb) / 1024);
    // The goals are only shown; missing them does not change the exit status.
    std::printf("  ratio        %9.2fx                   %8.2fx   (goals: 1.15x, 1.2x)\n", timeRatio, memoryRatio);

    BenchFigures::add(QStringLiteral("start-up to first frame (program / bare window)"),
                      QStringLiteral("%1x (%2 / %3 ms)")
                          .arg(timeRatio, 0, 'f', 2)
                          .arg(median(appMs), 0, 'f', 0)
                          .arg(median(bareMs), 0, 'f', 0),
                      QStringLiteral("<= 1.15x"));
    BenchFigures::add(QStringLiteral("peak memory at first frame (program / bare window)"),
                      QStringLiteral("%1x (%2 / %3 MB)")
                          .arg(memoryRatio, 0, 'f', 2)
                          .arg(median(appKb) / 1024, 0, 'f', 1)
                          .arg(median(bareKb) / 1024, 0, 'f', 1),
                      QStringLiteral("<= 1.2x"));
    return 0;
}
