/*
 * Keeps unsent questions as JSON files, one for each server and teacher, in a folder that must be
 * the user's alone. Writing and removing first take a lock that the process then keeps, so two
 * windows cannot overwrite each other's draft; reading goes on without it but then leaves the
 * draft where it is. Drafts are opened, renamed and deleted relative to a descriptor of the folder
 * already checked, not by full path. A draft that cannot be understood is renamed rather than
 * deleted, and removeOldSetAside() clears such files after kSetAsideDays.
 */
#include "services/question_draft_store.h"

#include "utils/file_write.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <QHash>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDraft, "orvanta.draft", QtInfoMsg)

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

QString &serverSetting()
{
    static QString server;
    return server;
}

// read() builds set-aside names from this mark and the stamp format, and setAsideAt() parses them
// back. After a change to either, files already set aside are no longer recognised and so never
// removed.
const QString kSetAsideMark = QStringLiteral(".unreadable-");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");


// Callers that do not want the reason pass null.
void fail(QString *error, const QString &reason)
{
    if (error) {
        *error = reason;
    }
}

// A missing key and a value of another type are refused alike; out keeps its earlier value then.
bool readText(const json &object, const char *key, QString &out, QString *error)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        fail(error, QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
        return false;
    }
    out = toQString(it->get<std::string>());
    return true;
}

// A missing key and null both give none, while "" stays a present but empty text, so the two
// survive a round trip through textOrNull().
bool readOptionalText(const json &object, const char *key, std::optional<QString> &out, QString *error)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_string()) {
        fail(error, QStringLiteral("\"%1\" must be text or null").arg(QLatin1String(key)));
        return false;
    }
    out = toQString(it->get<std::string>());
    return true;
}

json textOrNull(const std::optional<QString> &text)
{
    return text ? json(toStd(*text)) : json(nullptr);
}

bool readBool(const json &object, const char *key, bool &out, QString *error)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) {
        fail(error, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return false;
    }
    out = it->get<bool>();
    return true;
}

json entryJson(const DraftEntry &entry)
{
    // The order is that of DraftEntry::inputs, with the question at 0 and the options at 1 to 4.
    // entryFrom() repeats the list, and the two must stay the same.
    static const char *const kKeys[5] = {"question", "option1", "option2", "option3", "option4"};
    json out = json::object();
    for (int field = 0; field < 5; ++field) {
        out[kKeys[field]] = toStd(entry.inputs[field]);
    }
    out["is_true_false"] = entry.trueFalse;
    out["true_false_answer"] = entry.trueFalseAnswer;
    out["editing_index"] = entry.editingIndex ? json(*entry.editingIndex) : json(nullptr);
    return out;
}

std::optional<DraftEntry> entryFrom(const json &item, QString *error)
{
    static const char *const kKeys[5] = {"question", "option1", "option2", "option3", "option4"};
    if (!item.is_object()) {
        fail(error, QStringLiteral("\"entry\" must be a JSON object"));
        return std::nullopt;
    }
    DraftEntry entry;
    for (int field = 0; field < 5; ++field) {
        if (!readText(item, kKeys[field], entry.inputs[field], error)) {
            return std::nullopt;
        }
    }
    if (!readBool(item, "is_true_false", entry.trueFalse, error) ||
        !readBool(item, "true_false_answer", entry.trueFalseAnswer, error)) {
        return std::nullopt;
    }
    const auto editing = item.find("editing_index");
    if (editing != item.end() && !editing->is_null()) {
        // The range is checked on 64 bits before narrowing to int: 2147483648 is refused here
        // instead of wrapping to a negative position. A fraction such as 3.0 is not an integer to
        // the JSON library and is refused too.
        if (!editing->is_number_integer() || editing->get<qint64>() < 0 || editing->get<qint64>() > INT_MAX) {
            fail(error, QStringLiteral("\"editing_index\" must be a position or null"));
            return std::nullopt;
        }
        entry.editingIndex = int(editing->get<qint64>());
    }
    return entry;
}

// The moment a set-aside draft was set aside, from its name; none when the name is not one of ours.
std::optional<QDateTime> setAsideAt(const QString &fileName)
{
    const qsizetype mark = fileName.indexOf(kSetAsideMark);
    if (mark < 0) {
        return std::nullopt;
    }
    // Takes exactly as many characters as the format has, 15, so the "-2" that read() adds to a
    // name already taken does not disturb the parsing.
    const QString stamp = fileName.mid(mark + kSetAsideMark.size(), kStampFormat.size());
    const QDateTime at = QDateTime::fromString(stamp, kStampFormat);
    return at.isValid() ? std::optional(at) : std::nullopt;
}


// A descriptor closed when it goes out of scope.
struct Fd
{
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    // Not copyable: two owners would close the same number twice, and the second close could hit a
    // descriptor opened since.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool ok() const { return fd >= 0; }
};

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notPrivateWords(const QString &folder)
{
    return QStringLiteral("Unsent questions cannot be kept: %1 is not private.").arg(QDir::toNativeSeparators(folder));
}

// The folder opened without following a link, made (0700) when missing; -1 and the words when it
// is not the user's alone.
int openPrivateFolder(const QString &folder, bool create, QString *problem)
{
    const QByteArray path = encoded(folder);
    // mkdir makes only the last folder, with mode 0700 from the start; parents are made by mkpath
    // only when they are missing. A folder that already exists fails here with EEXIST, which is
    // ignored because the checks below decide about it.
    if (create && ::mkdir(path.constData(), 0700) != 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(path.constData(), 0700);
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved before lstat, which may overwrite errno. The lstat is needed because opening a
        // link with O_DIRECTORY may report ENOTDIR instead of ELOOP.
        const int error = errno;
        struct stat link{};
        if (error == ELOOP || (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))) {
            *problem = notPrivateWords(folder);
        } else {
            const QString words = FileWrite::diskWords(error, folder);
            *problem = words.isEmpty() ? QStringLiteral("the folder %1 could not be opened: %2").arg(folder, systemReason(error))
                                       : words;
        }
        return -1;
    }
    // Checked on the open descriptor, so the folder examined is the one the caller goes on to use.
    // Any permission for group or others refuses it: 0755 & 077 leaves 055, while 0700 & 077
    // leaves 0. The caller owns the descriptor returned.
    struct stat info{};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        ::close(fd);
        *problem = notPrivateWords(folder);
        return -1;
    }
    return fd;
}

// The locks this process holds, by lock file; a lock once taken is kept until the process ends.
struct HeldLocks
{
    // Guards fds, which is shared by every store in the process. The numbers in it are closed only
    // by lock(), when it finds an entry out of date.
    QMutex mutex;
    QHash<QString, int> fds;
};

HeldLocks &heldLocks()
{
    static HeldLocks locks;
    return locks;
}

// The descriptor still locks the file of that name (the folder may have been removed and made again).
bool stillThere(int folderFd, const QByteArray &name, int fd)
{
    struct stat held{};
    struct stat there{};
    // Device and inode together identify a file. If the lock file was deleted and made again, the
    // name leads to another inode, and another process could lock that one while this one still
    // holds the old.
    return ::fstat(fd, &held) == 0 && ::fstatat(folderFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

} // namespace

QString QuestionDraftStore::defaultFolder()
{
    // An empty override counts as none, so setDefaultFolder() with an empty text brings back the
    // platform's location.
    if (!folderOverride().isEmpty()) {
        return folderOverride();
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void QuestionDraftStore::setDefaultFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString QuestionDraftStore::defaultServer()
{
    return serverSetting();
}

void QuestionDraftStore::setDefaultServer(const QString &server)
{
    serverSetting() = server;
}

QString QuestionDraftStore::serverKey(const QString &server)
{
    // One address however it is written: scheme and host in lower case, no default port, no
    // trailing slash.
    QUrl url(server.trimmed());
    const QString scheme = url.scheme().toLower();
    // port() gives -1 when none is written, so https with port 443 ends up the same as https
    // without a port. The match is by scheme: http with port 443 keeps it.
    if ((scheme == u"https" && url.port() == 443) || (scheme == u"http" && url.port() == 80)) {
        url.setPort(-1);
    }
    const QString normal = url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments)
                               .toString(QUrl::FullyEncoded);
    // 16 hex digits are the first 8 bytes of the hash. The key is part of the draft and lock file
    // names, so a change to the normalising above or to this length means existing drafts are no
    // longer found under their names.
    return QString::fromLatin1(QCryptographicHash::hash(normal.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QuestionDraftStore::QuestionDraftStore(QString folder, QString server)
    : folder_(std::move(folder)), server_(std::move(server))
{
}

QString QuestionDraftStore::pathFor(qint64 teacherId) const
{
    // The name holds only a hash and the teacher's number: nothing from outside chooses a path.
    return QDir(folder_).filePath(QStringLiteral("question-draft-%1-%2.json").arg(serverKey(server_)).arg(teacherId));
}

// The older name, without a server. write() never uses it; read() adopts a draft found there and
// remove() deletes it.
QString QuestionDraftStore::unkeyedPathFor(qint64 teacherId) const
{
    return QDir(folder_).filePath(QStringLiteral("question-draft-%1.json").arg(teacherId));
}

QByteArray QuestionDraftStore::toJson(const QuestionDraft &draft, const QString &server)
{
    json out = json::object();
    out["version"] = kVersion;
    out["teacher_id"] = draft.teacherId;
    // Without a server the key is left out, and read() then accepts the draft for whichever server
    // it is asked about.
    if (!server.isEmpty()) {
        out["server"] = toStd(server);
    }
    out["class_number"] = toStd(draft.classNumber);
    out["subject"] = toStd(draft.subject);
    out["topic_id"] = draft.topicId ? json(*draft.topicId) : json(nullptr);
    out["language"] = toStd(draft.language);
    json questions = json::array();
    for (const SubmissionQuestion &q : draft.questions) {
        json item = json::object();
        item["question"] = toStd(q.question);
        item["option1"] = toStd(q.option1);
        item["option2"] = toStd(q.option2);
        item["option3"] = textOrNull(q.option3);
        item["option4"] = textOrNull(q.option4);
        item["is_true_false"] = q.isTrueFalse;
        questions.push_back(std::move(item));
    }
    out["questions"] = std::move(questions);
    // Written only when set, so a draft never sent reads the same to an older version.
    if (draft.possiblySent) {
        out["possibly_sent"] = true;
    }
    if (draft.entry) {
        out["entry"] = entryJson(*draft.entry);
    }
    // Indented by two spaces. With the replace handler, text that is not valid UTF-8 gets
    // replacement characters; the default handler would throw and the draft would not be written.
    return QByteArray::fromStdString(out.dump(2, ' ', false, json::error_handler_t::replace));
}

std::optional<QuestionDraft> QuestionDraftStore::fromJson(const QByteArray &bytes, QString *error, QString *server)
{
    // The last argument turns exceptions off: malformed input comes back as a discarded value,
    // which the next line tests.
    const json root = json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        fail(error, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || version->get<qint64>() != kVersion) {
        fail(error, QStringLiteral("not a draft of version %1").arg(kVersion));
        return std::nullopt;
    }
    QuestionDraft draft;
    const auto teacher = root.find("teacher_id");
    if (teacher == root.end() || !teacher->is_number_integer()) {
        fail(error, QStringLiteral("\"teacher_id\" must be an integer"));
        return std::nullopt;
    }
    draft.teacherId = teacher->get<qint64>();
    // Drafts written before they were kept per server have no "server".
    QString writtenFor;
    if (root.contains("server") && !readText(root, "server", writtenFor, error)) {
        return std::nullopt;
    }
    // Handed out before the remaining fields are checked, so it may be set even when the result is
    // none.
    if (server) {
        *server = writtenFor;
    }
    if (!readText(root, "class_number", draft.classNumber, error) || !readText(root, "subject", draft.subject, error) ||
        !readText(root, "language", draft.language, error)) {
        return std::nullopt;
    }
    const auto topic = root.find("topic_id");
    // Missing and null both mean that no topic is chosen.
    if (topic != root.end() && !topic->is_null()) {
        if (!topic->is_number_integer()) {
            fail(error, QStringLiteral("\"topic_id\" must be an integer or null"));
            return std::nullopt;
        }
        draft.topicId = topic->get<qint64>();
    }
    const auto possiblySent = root.find("possibly_sent");
    if (possiblySent != root.end() && !possiblySent->is_boolean()) {
        fail(error, QStringLiteral("\"possibly_sent\" must be true or false"));
        return std::nullopt;
    }
    // A draft without the key counts as not sent, matching toJson(), which writes it only when
    // true.
    draft.possiblySent = possiblySent != root.end() && possiblySent->get<bool>();
    const auto questions = root.find("questions");
    if (questions == root.end() || !questions->is_array()) {
        fail(error, QStringLiteral("\"questions\" must be a list"));
        return std::nullopt;
    }
    // One bad question refuses the whole draft, so read() sets the file aside complete rather than
    // returning a list with gaps.
    for (const json &item : *questions) {
        SubmissionQuestion q;
        if (!item.is_object()) {
            fail(error, QStringLiteral("a question must be a JSON object"));
            return std::nullopt;
        }
        const auto trueFalse = item.find("is_true_false");
        if (trueFalse == item.end() || !trueFalse->is_boolean()) {
            fail(error, QStringLiteral("\"is_true_false\" must be true or false"));
            return std::nullopt;
        }
        q.isTrueFalse = trueFalse->get<bool>();
        if (!readText(item, "question", q.question, error) || !readText(item, "option1", q.option1, error) ||
            !readText(item, "option2", q.option2, error) || !readOptionalText(item, "option3", q.option3, error) ||
            !readOptionalText(item, "option4", q.option4, error)) {
            return std::nullopt;
        }
        draft.questions.append(std::move(q));
    }
    // Drafts written before the half-typed question was kept have no "entry".
    if (const auto entry = root.find("entry"); entry != root.end() && !entry->is_null()) {
        draft.entry = entryFrom(*entry, error);
        if (!draft.entry) {
            return std::nullopt;
        }
    }
    return draft;
}

// Spaces alone count as empty. With trueFalse set only the question itself is looked at, so a
// blank question with "True" and "False" as options is empty. editingIndex plays no part.
bool DraftEntry::isEmpty() const
{
    // The true/false options are the form's own words, not the teacher's.
    for (int field = 0; field < 5; ++field) {
        if ((field == 0 || !trueFalse) && !inputs[field].trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// The lock has a file of its own because write() replaces the draft by renaming: a lock on the
// draft would stay with the old inode and no longer cover the file under that name.
QString QuestionDraftStore::lockPathFor(qint64 teacherId) const
{
    return QDir(folder_).filePath(QStringLiteral("question-draft-%1-%2.lock").arg(serverKey(server_)).arg(teacherId));
}

QString QuestionDraftStore::lockedElsewhereWords()
{
    return QStringLiteral("Questions are being edited in another Orvanta Teacher window.");
}

QString QuestionDraftStore::folderProblem() const
{
    // A missing folder is no problem, since lock() and write() make it. exists() follows links and
    // is false for one that leads nowhere, so isSymLink() is asked too; such a link goes on to
    // openPrivateFolder(), which refuses it.
    if (!QFileInfo::exists(folder_) && !QFileInfo(folder_).isSymLink()) {
        return {};
    }
    QString problem;
    const Fd folder(openPrivateFolder(folder_, false, &problem));
    return folder.ok() ? QString() : problem;
}

// Makes the folder and the lock file when they are missing. Held also covers a lock this process
// took earlier, so calling it before each operation is cheap. Elsewhere means another holder has
// it; Failed means the lock could not be tried or taken for some other reason.
QuestionDraftStore::Lock QuestionDraftStore::lock(qint64 teacherId, QString *error) const
{
    QString problem;
    const Fd folder(openPrivateFolder(folder_, true, &problem));
    if (!folder.ok()) {
        fail(error, problem);
        return Lock::Failed;
    }
    const QString path = lockPathFor(teacherId);
    const QByteArray name = encoded(QFileInfo(path).fileName());
    HeldLocks &locks = heldLocks();
    const QMutexLocker guard(&locks.mutex);
    // flock belongs to the open file, not to the process: opening the file again and locking it
    // would collide with this process's own lock. Hence the table, keyed by path, through which
    // separate stores for the same folder, server and teacher share one lock.
    if (const auto held = locks.fds.constFind(path); held != locks.fds.cend()) {
        if (stillThere(folder.fd, name, *held)) {
            return Lock::Held;
        }
        ::close(*held);
        locks.fds.remove(path);
    }
    const int fd = ::openat(folder.fd, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int reason = errno;
        const QString words = FileWrite::diskWords(reason, folder_);
        fail(error, words.isEmpty() ? QStringLiteral("the lock file could not be opened: %1").arg(systemReason(reason)) : words);
        return Lock::Failed;
    }
    // Released by the kernel when this process ends, however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close, which may overwrite errno.
        const int reason = errno;
        ::close(fd);
        // With LOCK_NB a lock held by someone else gives this error at once instead of waiting.
        if (reason == EWOULDBLOCK) {
            fail(error, lockedElsewhereWords());
            return Lock::Elsewhere;
        }
        fail(error, QStringLiteral("the draft could not be locked: %1").arg(systemReason(reason)));
        return Lock::Failed;
    }
    locks.fds.insert(path, fd);
    return Lock::Held;
}

// With neither a draft nor an error in the result, nothing is stored. An error with setAsideAs
// filled means the file was moved out of the way, so the next write starts fresh; an error without
// it means that the file was left where it was or could not be examined.
QuestionDraftStore::ReadResult QuestionDraftStore::read(qint64 teacherId, const QDateTime &now) const
{
    ReadResult result;
    QString problem;
    if (!QFileInfo::exists(folder_) && !QFileInfo(folder_).isSymLink()) {
        return result;
    }
    const Fd folder(openPrivateFolder(folder_, false, &problem));
    if (!folder.ok()) {
        result.error = problem;
        return result;
    }
    // Without the lock, the draft is another window's: looked at, never moved or set aside.
    const bool owned = lock(teacherId) == Lock::Held;
    // Old set-aside files are cleared on this path only, so cleaning up happens when a draft is
    // read by the window that owns it.
    if (owned) {
        removeOldSetAside(now);
    }
    const QString path = pathFor(teacherId);
    QByteArray name = encoded(QFileInfo(path).fileName());
    struct stat info{};
    if (::fstatat(folder.fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // A draft from before drafts were kept per server belongs to the server that reads it first.
        const QByteArray unkeyed = encoded(QFileInfo(unkeyedPathFor(teacherId)).fileName());
        if (::fstatat(folder.fd, unkeyed.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return result;
        }
        // info still describes the right file after the move, because renaming within a folder
        // keeps the inode. Without the lock the file is not renamed, only read under its older
        // name.
        if (owned && ::renameat(folder.fd, unkeyed.constData(), folder.fd, name.constData()) == 0) {
            qCDebug(lcDraft) << "Draft moved to its name for this server";
        } else {
            // Read where it is; remove() takes it away with the new one.
            name = unkeyed;
        }
    }
    std::optional<QuestionDraft> draft;
    // A link, a FIFO or a device is not a draft this program wrote: never opened, never read.
    if (S_ISLNK(info.st_mode) || !S_ISREG(info.st_mode)) {
        result.error = QStringLiteral("the file is not a regular file");
    } else if (info.st_size > kMaxBytes) {
        result.error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxBytes);
    } else {
        // O_NONBLOCK keeps the open from hanging should a FIFO have taken the name since the check
        // above, and O_NOFOLLOW refuses a link put there in the same gap.
        const Fd file(::openat(folder.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened{};
        if (!file.ok()) {
            // Left where it is: it may be readable next time, and a rename would likely fail too.
            result.error = systemReason(errno);
            qCDebug(lcDraft).noquote() << "Draft not read:" << result.error;
            return result;
        }
        // Checked again on what was opened: the name may have changed in between.
        QByteArray bytes;
        if (::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            result.error = QStringLiteral("the file is not a regular file");
        } else {
            // One byte more than expected, so that growth past the limit shows: with a file at or
            // above kMaxBytes the buffer holds kMaxBytes + 1, and filling it makes got exceed the
            // limit below.
            bytes.resize(qsizetype(std::min<qint64>(opened.st_size, kMaxBytes)) + 1);
            qsizetype got = 0;
            while (got < bytes.size()) {
                const ssize_t n = ::read(file.fd, bytes.data() + got, size_t(bytes.size() - got));
                // A signal interrupted the call before anything was read; it is simply tried
                // again.
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    break;
                }
                got += n;
            }
            bytes.truncate(got);
            if (got > kMaxBytes) {
                result.error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxBytes);
            } else {
                QString writtenFor;
                draft = fromJson(bytes, &result.error, &writtenFor);
                // The contents must agree with the name: a file copied or renamed from another
                // teacher is not shown. Resetting the draft sends it down the same set-aside path
                // as one that does not parse.
                if (draft && draft->teacherId != teacherId) {
                    result.error = QStringLiteral("the draft belongs to another teacher");
                    draft.reset();
                } else if (draft && !writtenFor.isEmpty() && serverKey(writtenFor) != serverKey(server_)) {
                    result.error = QStringLiteral("the draft belongs to another server");
                    draft.reset();
                }
            }
        }
    }
    if (draft) {
        result.draft = std::move(draft);
        return result;
    }
    // The window holding the lock may still be using this file, so it is reported but keeps its
    // name.
    if (!owned) {
        qCDebug(lcDraft).noquote() << "Another window's draft unreadable:" << result.error;
        return result;
    }

    // Set aside under a name of its own, so that nothing written later replaces it.
    const QString stem = QFileInfo(path).completeBaseName() + kSetAsideMark + now.toString(kStampFormat);
    QString target = stem + QStringLiteral(".json");
    // renameat would silently replace an existing file, so a free name is looked for first. Two
    // drafts set aside within the same second end in ".json" and "-2.json", a third in "-3.json".
    for (int n = 2; ::fstatat(folder.fd, encoded(target).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0; ++n) {
        target = stem + QStringLiteral("-%1.json").arg(n);
    }
    if (::renameat(folder.fd, name.constData(), folder.fd, encoded(target).constData()) == 0) {
        result.setAsideAs = QDir(folder_).filePath(target);
    } else {
        result.error += QStringLiteral("; it could not be set aside: %1").arg(systemReason(errno));
    }
    qCDebug(lcDraft).noquote() << "Draft unreadable:" << result.error;
    return result;
}

// On failure the draft already on disk keeps its contents, because the new one takes its name only
// in the last step. The lock is taken first, which also makes the folder if needed.
bool QuestionDraftStore::write(const QuestionDraft &draft, QString *error) const
{
    if (lock(draft.teacherId, error) != Lock::Held) {
        return false;
    }
    QString problem;
    const Fd folder(openPrivateFolder(folder_, true, &problem));
    if (!folder.ok()) {
        fail(error, problem);
        return false;
    }
    const QByteArray name = encoded(QFileInfo(pathFor(draft.teacherId)).fileName());
    // Prefers the words FileWrite has for the error and falls back on the system's; returns false
    // so that callers can return its result directly.
    auto failWith = [&](int reason) {
        const QString words = FileWrite::diskWords(reason, folder_);
        fail(error, words.isEmpty() ? systemReason(reason) : words);
        return false;
    };
    // The new draft goes to a private file of its own; the old one is replaced only once all of the
    // new one is on disk.
    QByteArray temporary;
    int fd = -1;
    // O_EXCL refuses a name that exists, so another file is never written into. Only that case
    // draws a new random name, up to 100 times; other errors end the attempt at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        fd = ::openat(folder.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            return failWith(errno);
        }
    }
    if (fd < 0) {
        return failWith(EEXIST);
    }
    const QByteArray bytes = toJson(draft, server_);
    bool ok = FileWrite::writeAll(fd, bytes);
    if (!ok) {
        const int reason = errno;
        ::close(fd);
        // Restored after close, because the common failure path below reads errno for the reason.
        errno = reason;
    }
    // The order matters: the contents are synced before the rename, so a crash cannot leave the
    // draft's name on a half-written file. The folder is synced afterwards so that the rename
    // itself lasts; by then the draft is in place, and the result of that sync does not change the
    // answer.
    ok = ok && FileWrite::syncAndClose(fd) &&
         ::renameat(folder.fd, temporary.constData(), folder.fd, name.constData()) == 0;
    if (!ok) {
        // Taken before unlinkat, which may set errno itself.
        const int reason = errno;
        ::unlinkat(folder.fd, temporary.constData(), 0);
        return failWith(reason);
    }
    ::fsync(folder.fd);
    return true;
}

bool QuestionDraftStore::remove(qint64 teacherId, QString *error) const
{
    // Without a folder there is nothing to delete, and stopping here keeps lock() from making one
    // just for that.
    if (!QFileInfo::exists(folder_) && !QFileInfo(folder_).isSymLink()) {
        return true;
    }
    if (lock(teacherId, error) != Lock::Held) {
        return false;
    }
    QString problem;
    const Fd folder(openPrivateFolder(folder_, false, &problem));
    if (!folder.ok()) {
        fail(error, problem);
        return false;
    }
    // Both names go, or read() would find the older file next time and bring the removed draft
    // back. A name that does not exist counts as removed. The lock file stays, as this process
    // still holds it.
    for (const QString &path : {pathFor(teacherId), unkeyedPathFor(teacherId)}) {
        if (::unlinkat(folder.fd, encoded(QFileInfo(path).fileName()).constData(), 0) != 0 && errno != ENOENT) {
            fail(error, systemReason(errno));
            return false;
        }
    }
    return true;
}

// Works on the whole folder, so files set aside for other teachers and servers are cleared too.
// Returns how many were really deleted.
int QuestionDraftStore::removeOldSetAside(const QDateTime &now) const
{
    int removed = 0;
    const QDir dir(folder_);
    const QStringList names =
        dir.entryList({QStringLiteral("question-draft-*") + kSetAsideMark + QStringLiteral("*.json")}, QDir::Files);
    for (const QString &name : names) {
        // The stamp is the clock's time as written; a day's difference in zones does not matter here.
        const std::optional<QDateTime> at = setAsideAt(name);
        if (!at) {
            continue;
        }
        // The stamp carries no zone, so its date and time are read in the zone of now before
        // comparing. A file exactly kSetAsideDays old is still kept.
        const QDateTime stamped(at->date(), at->time(), now.timeZone());
        if (stamped.addDays(kSetAsideDays) < now && QFile::remove(dir.filePath(name))) {
            qCDebug(lcDraft).noquote() << "Removed a draft set aside on" << at->toString(Qt::ISODate);
            ++removed;
        }
    }
    return removed;
}
