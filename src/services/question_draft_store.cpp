#include "services/question_draft_store.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcDraft, "orvanta.draft", QtInfoMsg)

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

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

QuestionDraftStore::QuestionDraftStore(QString folder) : folder_(std::move(folder)) {}

QString QuestionDraftStore::pathFor(qint64 teacherId) const
{
    // The name holds only the teacher's number: nothing from outside chooses a path.
    return QDir(folder_).filePath(QStringLiteral("question-draft-%1.json").arg(teacherId));
}

QByteArray QuestionDraftStore::toJson(const QuestionDraft &draft)
{
    json out = json::object();
    out["version"] = kVersion;
    out["teacher_id"] = draft.teacherId;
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
    return QByteArray::fromStdString(out.dump(2, ' ', false, json::error_handler_t::replace));
}

std::optional<QuestionDraft> QuestionDraftStore::fromJson(const QByteArray &bytes, QString *error)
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
    return draft;
}

QuestionDraftStore::ReadResult QuestionDraftStore::read(qint64 teacherId, const QDateTime &now) const
{
    ReadResult result;
    const QString path = pathFor(teacherId);
    QFile file(path);
    if (!file.exists()) {
        return result;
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
        draft = fromJson(file.readAll(), &result.error);
        if (draft && draft->teacherId != teacherId) {
            result.error = QStringLiteral("the draft belongs to another teacher");
            draft.reset();
        }
    }
    file.close();
    if (draft) {
        result.draft = std::move(draft);
        return result;
    }

    // Set aside under a name of its own, so that nothing written later replaces it.
    const QString stem = QStringLiteral("question-draft-%1.unreadable-%2")
                             .arg(teacherId)
                             .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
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
    const QByteArray bytes = toJson(draft);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        fail(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

bool QuestionDraftStore::remove(qint64 teacherId, QString *error) const
{
    QFile file(pathFor(teacherId));
    if (!file.exists() || file.remove()) {
        return true;
    }
    fail(error, file.errorString());
    return false;
}
