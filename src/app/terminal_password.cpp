#include "app/terminal_password.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedTerminal;

// Ctrl+C while the password is typed gives the terminal its echo back.
extern "C" void restoreTerminalAndQuit(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    _exit(128 + signal);
}

} // namespace

std::optional<QString> readPasswordFromStandardInput(QTextStream &err)
{
    const bool terminal = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    void (*previousInterrupt)(int) = nullptr;
    if (terminal) {
        err << "Password: " << Qt::flush;
        previousInterrupt = std::signal(SIGINT, restoreTerminalAndQuit);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QString error;
    std::optional<QString> password = readPasswordLine(STDIN_FILENO, &error);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        std::signal(SIGINT, previousInterrupt);
        err << "\n" << Qt::flush;
    }
    if (!error.isEmpty()) {
        err << error << "\n" << Qt::flush;
    }
    return password;
}

std::optional<QString> readPasswordLine(int fd, QString *error)
{
    // Bounded: standard input may be /dev/zero or a file of any size.
    const auto tooLong = [] {
        return QStringLiteral("The first line of standard input is longer than %1 bytes: it is not taken as a "
                              "password.")
            .arg(kPasswordLineLimit);
    };
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = QStringLiteral("Standard input could not be read: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return std::nullopt;
        }
        if (n == 0) {
            if (line.isEmpty()) {
                return std::nullopt;
            }
            break;
        }
        if (c == '\n') {
            break;
        }
        // One byte past the limit may be the "\r" of a "\r\n".
        if (line.size() > kPasswordLineLimit) {
            *error = tooLong();
            return std::nullopt;
        }
        line += c;
    }
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    if (line.size() > kPasswordLineLimit) {
        *error = tooLong();
        return std::nullopt;
    }
    return QString::fromUtf8(line);
}
