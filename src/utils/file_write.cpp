#include "utils/file_write.h"

#include <QDir>

#include <cerrno>

#include <unistd.h>

namespace FileWrite {

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            // write(2) never returns 0 for a regular file with room; treat it as a full disk.
            errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool syncAndClose(int fd)
{
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    // A failed close still frees the descriptor on Linux: never retried.
    return ::close(fd) == 0;
}

QString diskFullWords(const QString &folder)
{
    return QStringLiteral("The disk is full: %1").arg(QDir::toNativeSeparators(folder));
}

QString fileTooLargeWords()
{
    return QStringLiteral("The file is too large for this disk");
}

QString diskWords(int error, const QString &folder)
{
    if (error == ENOSPC || error == EDQUOT) {
        return diskFullWords(folder);
    }
    if (error == EFBIG) {
        return fileTooLargeWords();
    }
    return {};
}

} // namespace FileWrite
