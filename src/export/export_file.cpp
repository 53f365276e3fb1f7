#include "export/export_file.h"

#include "utils/string_extensions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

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

SavedFiles writeExportFiles(const QString &folder, const QList<std::pair<QString, QByteArray>> &files)
{
    // A refusal the teacher can mend gets words of its own; anything else is the caller's to say.
    auto fail = [&folder](const QString &reason, int error = 0) {
        return SavedFiles{{}, reason, isPermissionError(error) ? noPermissionWords(folder) : QString()};
    };
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        return SavedFiles{{}, QStringLiteral("Could not create the folder %1").arg(folder), folderWriteProblem(folder)};
    }
    // Every file is written in full under a short hidden temporary name (a file's own name may
    // already take the 255 bytes a name can have) before any of them takes its own name.
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    for (const auto &[name, bytes] : files) {
        auto file = std::make_unique<QTemporaryFile>(dir.filePath(QStringLiteral(".orvanta-XXXXXX.part")));
        // A temporary file is private (0600); the document it becomes is not.
        errno = 0;
        if (!file->open() || ::fchmod(file->handle(), mode_t(documentMode())) != 0 ||
            file->write(bytes) != bytes.size() || !file->flush() || ::fsync(file->handle()) != 0) {
            const int error = errno;
            return fail(QStringLiteral("Could not write %1: %2").arg(dir.filePath(name), file->errorString()), error);
        }
        file->close();
        written.push_back(std::move(file));
    }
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
        const QString path = dir.filePath(files[i].first);
        const QByteArray target = QFile::encodeName(path);
        Placed place{target, {}};
        if (QFileInfo(path).isFile()) {
            const QByteArray kept = QFile::encodeName(written[i]->fileName()) + ".kept";
            if (::link(target.constData(), kept.constData()) == 0) {
                place.kept = kept;
            }
        }
        // rename(2) puts the whole file in place in one step, replacing a file of that name.
        if (::rename(QFile::encodeName(written[i]->fileName()).constData(), target.constData()) != 0) {
            const int error = errno;
            const QString reason = QString::fromLocal8Bit(std::strerror(error));
            if (!place.kept.isEmpty()) {
                ::unlink(place.kept.constData());
            }
            undo();
            return fail(QStringLiteral("Could not write %1: %2").arg(path, reason), error);
        }
        written[i]->setAutoRemove(false);
        placed.push_back(place);
        paths << path;
    }
    for (const Placed &done : placed) {
        if (!done.kept.isEmpty()) {
            ::unlink(done.kept.constData());
        }
    }
    return {paths, {}};
}
