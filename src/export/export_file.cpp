#include "export/export_file.h"

#include "utils/file_write.h"
#include "utils/string_extensions.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool refusedInFileName(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||   // controls: newline, tab, ESC, DEL, C1
           (c >= 0x202A && c <= 0x202E) ||           // bidirectional embeddings and overrides
           (c >= 0x2066 && c <= 0x2069) ||           // bidirectional isolates
           StringExtension::isNoncharacter(c) || c == u'/' || c == u'\\' || c == u'<' || c == u'>' || c == u':' ||
           c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

// The longest start of text, ending on a grapheme-cluster boundary, of at most maxBytes in UTF-8.
QString cutToBytes(const QString &text, qsizetype maxBytes)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        bytes += QStringView(text).mid(end, next - end).toUtf8().size();
        if (bytes > maxBytes) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

} // namespace

QString pathSafeFileNamePart(const QString &text)
{
    QString part;
    part.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (refusedInFileName(code)) {
                part += u'_';
            } else {
                part += c;
                part += text.at(i + 1);
            }
            ++i;
        } else if (c.isSurrogate() || refusedInFileName(c.unicode())) {
            part += u'_'; // an unpaired surrogate or a refused character
        } else {
            part += c;
        }
    }
    part.replace(QStringLiteral(".."), QStringLiteral("_"));
    return part;
}

QString fitFileName(const QStringList &parts, const std::function<QString(const QStringList &)> &build)
{
    const qsizetype fixed = build(QStringList(parts.size(), QString())).toUtf8().size();
    qsizetype budget = std::max<qsizetype>(0, kMaxFileNameBytes - fixed);
    QList<qsizetype> sizes;
    for (const QString &part : parts) {
        sizes.append(part.toUtf8().size());
    }
    // Each part gets an equal share of the room; what a short part leaves goes to the longer ones.
    QList<qsizetype> allowed(parts.size(), 0);
    QList<qsizetype> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return sizes[a] < sizes[b]; });
    for (qsizetype k = 0; k < order.size(); ++k) {
        const qsizetype share = budget / (order.size() - k);
        const qsizetype index = order[k];
        allowed[index] = std::min(sizes[index], share);
        budget -= allowed[index];
    }
    QStringList fitted;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        fitted.append(sizes[i] <= allowed[i] ? parts[i] : cutToBytes(parts[i], allowed[i]));
    }
    return build(fitted);
}

QString safeFileNamePart(const QString &text)
{
    return pathSafeFileNamePart(QString(text).replace(u' ', u'_'));
}

QString fileTimestamp(const QDateTime &now)
{
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
}

namespace {

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

unsigned documentMode()
{
    // Read from /proc, since umask(2) can only be read by changing it, which other threads would see.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    mask = mode_t(value & 0777);
                }
                break;
            }
        }
    }
    return 0666 & ~mask;
}

QString noPermissionWords(const QString &folder)
{
    return QStringLiteral("Cannot save in %1: you do not have permission to write there.")
        .arg(QDir::toNativeSeparators(folder));
}

QString folderWriteProblem(const QString &folder)
{
    const QString wanted = QDir::cleanPath(QDir(folder).absolutePath());
    // The write makes the folders that are missing: what counts is the nearest one that exists.
    QString existing = wanted;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing) {
            break;
        }
        existing = parent;
    }
    if (!QFileInfo(existing).isDir()) {
        return QStringLiteral("Cannot save in %1: %2 is a file, not a folder.")
            .arg(QDir::toNativeSeparators(wanted), QDir::toNativeSeparators(existing));
    }
    QByteArray probe = QFile::encodeName(QDir(existing).filePath(QStringLiteral(".orvanta-probe-XXXXXX")));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return isPermissionError(errno) ? noPermissionWords(wanted) : QString();
    }
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

QString writeExportFile(const QString &folder, const QString &fileName, const QByteArray &bytes,
                        QString *error, QString *words)
{
    // One way to save: the several-file writer with one file.
    const SavedFiles saved = writeExportFiles(folder, {{fileName, bytes}});
    if (error) {
        *error = saved.error;
    }
    if (words) {
        *words = saved.words;
    }
    return saved.paths.isEmpty() ? QString() : saved.paths.front();
}

namespace {

std::atomic<ExistingFiles> &existingFilesPolicy()
{
    static std::atomic<ExistingFiles> policy{ExistingFiles::Replace};
    return policy;
}

// name with " (n)" before its extension, cut so that it stays a name every disk takes.
QString numberedName(const QString &name, int n)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString mark = QStringLiteral(" (%1)").arg(n);
    const qsizetype room = kMaxFileNameBytes - (mark + extension).toUtf8().size();
    return cutToBytes(stem, std::max<qsizetype>(0, room)) + mark + extension;
}

bool unsupportedHere(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM;
}

// Moves the written file to target unless a file of that name is there: true when moved, false
// with errno (EEXIST: the name is taken). The kernel decides in one step where the file system can
// (renameat2, else a hard link); elsewhere (FAT) an exclusive create reserves the name first.
bool placeWithoutReplacing(const QByteArray &temporary, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (!unsupportedHere(errno)) {
        return false;
    }
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return true;
    }
    if (!unsupportedHere(errno)) {
        return false;
    }
    const int reserved = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (reserved < 0) {
        return false;
    }
    ::close(reserved);
    // Only this process made that name: replacing it replaces nobody's file.
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        errno = error;
        return false;
    }
    return true;
}

} // namespace

void setExistingFiles(ExistingFiles policy)
{
    existingFilesPolicy().store(policy);
}

ExistingFiles existingFiles()
{
    return existingFilesPolicy().load();
}

SavedFiles writeExportFiles(const QString &folder, const QList<std::pair<QString, QByteArray>> &files)
{
    // A refusal the teacher can mend gets words of its own; anything else is the caller's to say.
    auto fail = [&folder](const QString &path, int error) {
        QString words = isPermissionError(error) ? noPermissionWords(folder) : FileWrite::diskWords(error, folder);
        const QString reason = words.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : words;
        return SavedFiles{{}, QStringLiteral("Could not write %1: %2").arg(path, reason), std::move(words)};
    };
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        const int error = errno;
        QString words = FileWrite::diskWords(error, folder);
        if (words.isEmpty()) {
            words = folderWriteProblem(folder);
        }
        return SavedFiles{{}, QStringLiteral("Could not create the folder %1").arg(folder), words};
    }
    // Every file is written in full under a short hidden temporary name (a file's own name may
    // already take the 255 bytes a name can have) before any of them takes its own name.
    std::vector<QByteArray> written;
    auto removeWritten = [&written] {
        for (const QByteArray &temporary : written) {
            ::unlink(temporary.constData());
        }
    };
    for (const auto &[name, bytes] : files) {
        QByteArray temporary = QFile::encodeName(dir.filePath(QStringLiteral(".orvanta-XXXXXX.part")));
        const int fd = ::mkostemps(temporary.data(), 5, O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            removeWritten();
            return fail(dir.filePath(name), error);
        }
        written.push_back(temporary);
        // A temporary file is private (0600); the document it becomes is not. Each step is checked:
        // a full disk may fail any of them, and the file is never placed unless all of it is there.
        bool ok = ::fchmod(fd, mode_t(documentMode())) == 0 && FileWrite::writeAll(fd, bytes);
        if (!ok) {
            const int error = errno;
            ::close(fd);
            errno = error;
        }
        ok = ok && FileWrite::syncAndClose(fd);
        if (!ok) {
            const int error = errno;
            removeWritten();
            return fail(dir.filePath(name), error);
        }
    }
    const bool keepExisting = existingFiles() == ExistingFiles::Keep;
    // A file that one of them replaces is kept under a second name until all are in place, so that
    // a failure part way puts it back.
    struct Placed
    {
        QByteArray path;
        QByteArray kept; // empty: nothing was there
    };
    std::vector<Placed> placed;
    auto undo = [&] {
        for (const Placed &done : placed) {
            if (done.kept.isEmpty()) {
                ::unlink(done.path.constData());
            } else {
                ::rename(done.kept.constData(), done.path.constData());
            }
        }
    };
    QStringList paths;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString path = dir.filePath(files[i].first);
        QByteArray target = QFile::encodeName(path);
        Placed place{target, {}};
        int error = 0;
        if (keepExisting) {
            // Another export may be saving into this folder at the same moment: a name taken, even
            // a moment ago, is never replaced; the file takes the next free number instead.
            bool moved = false;
            for (int n = 2; !moved && n <= 1000; ++n) {
                moved = placeWithoutReplacing(written[size_t(i)], target);
                if (!moved) {
                    error = errno;
                    if (error != EEXIST) {
                        break;
                    }
                    path = dir.filePath(numberedName(files[i].first, n));
                    target = QFile::encodeName(path);
                }
            }
            place.path = target;
            if (!moved) {
                undo();
                removeWritten();
                return fail(dir.filePath(files[i].first), error);
            }
        } else {
            if (QFileInfo(path).isFile()) {
                const QByteArray kept = written[size_t(i)] + ".kept";
                if (::link(target.constData(), kept.constData()) == 0) {
                    place.kept = kept;
                }
            }
            // rename(2) puts the whole file in place in one step, replacing a file of that name.
            if (::rename(written[size_t(i)].constData(), target.constData()) != 0) {
                error = errno;
                if (!place.kept.isEmpty()) {
                    ::unlink(place.kept.constData());
                }
                undo();
                removeWritten();
                return fail(path, error);
            }
        }
        placed.push_back(place);
        paths << path;
    }
    for (const Placed &done : placed) {
        if (!done.kept.isEmpty()) {
            ::unlink(done.kept.constData());
        }
    }
    // The names themselves are on disk only once the folder is: a crash now keeps every file.
    const int folderFd = ::open(QFile::encodeName(dir.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {paths, {}};
}
