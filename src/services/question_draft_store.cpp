#include "services/question_draft_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <climits>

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

const QString kSetAsideMark = QStringLiteral(".unreadable-");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

void fail(QString *error, const QString &reason)
{
    if (error) {
        *error = reason;
    }
}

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
    const QString stamp = fileName.mid(mark + kSetAsideMark.size(), kStampFormat.size());
    const QDateTime at = QDateTime::fromString(stamp, kStampFormat);
    return at.isValid() ? std::optional(at) : std::nullopt;
}

} // namespace

QString QuestionDraftStore::defaultFolder()
{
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
    if ((scheme == u"https" && url.port() == 443) || (scheme == u"http" && url.port() == 80)) {
        url.setPort(-1);
    }
    const QString normal = url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments)
                               .toString(QUrl::FullyEncoded);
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

QString QuestionDraftStore::unkeyedPathFor(qint64 teacherId) const
{
    return QDir(folder_).filePath(QStringLiteral("question-draft-%1.json").arg(teacherId));
}

QByteArray QuestionDraftStore::toJson(const QuestionDraft &draft, const QString &server)
{
    json out = json::object();
    out["version"] = kVersion;
    out["teacher_id"] = draft.teacherId;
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
    return QByteArray::fromStdString(out.dump(2, ' ', false, json::error_handler_t::replace));
}

std::optional<QuestionDraft> QuestionDraftStore::fromJson(const QByteArray &bytes, QString *error, QString *server)
{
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
    if (server) {
        *server = writtenFor;
    }
    if (!readText(root, "class_number", draft.classNumber, error) || !readText(root, "subject", draft.subject, error) ||
        !readText(root, "language", draft.language, error)) {
        return std::nullopt;
    }
    const auto topic = root.find("topic_id");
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
    draft.possiblySent = possiblySent != root.end() && possiblySent->get<bool>();
    const auto questions = root.find("questions");
    if (questions == root.end() || !questions->is_array()) {
        fail(error, QStringLiteral("\"questions\" must be a list"));
        return std::nullopt;
    }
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

QuestionDraftStore::ReadResult QuestionDraftStore::read(qint64 teacherId, const QDateTime &now) const
{
    removeOldSetAside(now);
    ReadResult result;
    const QString path = pathFor(teacherId);
    QFile file(path);
    if (!file.exists()) {
        // A draft from before drafts were kept per server belongs to the server that reads it first.
        const QString unkeyed = unkeyedPathFor(teacherId);
        if (!QFile::exists(unkeyed)) {
            return result;
        }
        if (QFile::rename(unkeyed, path)) {
            qCDebug(lcDraft) << "Draft moved to its name for this server";
        } else {
            // Read where it is; remove() takes it away with the new one.
            file.setFileName(unkeyed);
        }
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // Left where it is: it may be readable next time, and a rename would likely fail too.
        result.error = file.errorString();
        qCDebug(lcDraft).noquote() << "Draft not read:" << result.error;
        return result;
    }
    std::optional<QuestionDraft> draft;
    if (file.size() > kMaxBytes) {
        result.error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxBytes);
    } else {
        QString writtenFor;
        draft = fromJson(file.readAll(), &result.error, &writtenFor);
        if (draft && draft->teacherId != teacherId) {
            result.error = QStringLiteral("the draft belongs to another teacher");
            draft.reset();
        } else if (draft && !writtenFor.isEmpty() && serverKey(writtenFor) != serverKey(server_)) {
            result.error = QStringLiteral("the draft belongs to another server");
            draft.reset();
        }
    }
    file.close();
    if (draft) {
        result.draft = std::move(draft);
        return result;
    }

    // Set aside under a name of its own, so that nothing written later replaces it.
    const QString stem = QFileInfo(path).completeBaseName() + kSetAsideMark + now.toString(kStampFormat);
    QString target = QDir(folder_).filePath(stem + QStringLiteral(".json"));
    for (int n = 2; QFile::exists(target); ++n) {
        target = QDir(folder_).filePath(stem + QStringLiteral("-%1.json").arg(n));
    }
    if (file.rename(target)) {
        result.setAsideAs = target;
    } else {
        result.error += QStringLiteral("; it could not be set aside: %1").arg(file.errorString());
    }
    qCDebug(lcDraft).noquote() << "Draft unreadable:" << result.error;
    return result;
}

bool QuestionDraftStore::write(const QuestionDraft &draft, QString *error) const
{
    if (!QDir().mkpath(folder_)) {
        fail(error, QStringLiteral("the folder %1 could not be created").arg(folder_));
        return false;
    }
    QFile::setPermissions(folder_, kPrivateFolder);
    QSaveFile file(pathFor(draft.teacherId));
    if (!file.open(QIODevice::WriteOnly)) {
        fail(error, file.errorString());
        return false;
    }
    // Private before the first byte lands.
    file.setPermissions(kPrivateFile);
    const QByteArray bytes = toJson(draft, server_);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        fail(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

bool QuestionDraftStore::remove(qint64 teacherId, QString *error) const
{
    for (const QString &path : {pathFor(teacherId), unkeyedPathFor(teacherId)}) {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            fail(error, file.errorString());
            return false;
        }
    }
    return true;
}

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
        const QDateTime stamped(at->date(), at->time(), now.timeZone());
        if (stamped.addDays(kSetAsideDays) < now && QFile::remove(dir.filePath(name))) {
            qCDebug(lcDraft).noquote() << "Removed a draft set aside on" << at->toString(Qt::ISODate);
            ++removed;
        }
    }
    return removed;
}
