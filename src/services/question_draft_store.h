#pragma once

#include "models/submission_question_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The question half typed in the entry form: its five inputs (the question, options 1 to 4) as
// typed, its type and true/false answer, and which question of the batch it edits (none: a new one).
struct DraftEntry
{
    std::array<QString, 5> inputs;
    bool trueFalse = false;
    bool trueFalseAnswer = true;
    std::optional<int> editingIndex;

    // Nothing typed that would be missed.
    bool isEmpty() const;

    friend bool operator==(const DraftEntry &, const DraftEntry &) = default;
};

// A batch of contributed questions not yet sent, with the choices it was made for and the question
// being typed.
struct QuestionDraft
{
    qint64 teacherId = 0;
    QString classNumber;
    QString subject;
    std::optional<qint64> topicId;
    QString language; // the key sent with the upload ("english", "punjabi", "hindi"), or empty
    QList<SubmissionQuestion> questions;
    // Sent once without an answer: the server may hold it already. Absent in older files: false.
    bool possiblySent = false;
    std::optional<DraftEntry> entry;

    // Nothing in it worth keeping.
    bool isEmpty() const { return questions.isEmpty() && (!entry || entry->isEmpty()); }

    friend bool operator==(const QuestionDraft &, const QuestionDraft &) = default;
};

// The teacher's unsent batch on disk: one versioned JSON file per teacher and server in the
// application's data folder (folder 0700, file 0600), always replaced whole and only once the new
// one is on disk (fsync), so a crash or a full disk leaves the old draft or the new one and never
// half of either. One window at a time keeps a teacher's draft: it holds a lock (flock on a lock
// file beside the draft) until it ends, and a store without the lock never changes the draft.
// Links are never followed, only regular files are read, and a folder that others could reach
// (a link, another owner, open to group or others) keeps no draft.
class QuestionDraftStore
{
public:
    static constexpr int kVersion = 1;
    // Larger files are not drafts this program wrote.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    // A draft set aside as unreadable is removed after this many days.
    static constexpr int kSetAsideDays = 30;

    // The application's data folder, unless a test or tool chose another for the whole process.
    static QString defaultFolder();
    static void setDefaultFolder(const QString &folder);
    // The server the program talks to (apiBaseUrl), set once at start-up.
    static QString defaultServer();
    static void setDefaultServer(const QString &server);
    // The server as a file name holds it: 16 hex digits of the SHA-256 of its normalised address.
    static QString serverKey(const QString &server);

    explicit QuestionDraftStore(QString folder = defaultFolder(), QString server = defaultServer());

    QString folder() const { return folder_; }
    QString server() const { return server_; }
    // question-draft-{serverKey}-{teacherId}.json: a teacher id on another server is another draft.
    QString pathFor(qint64 teacherId) const;
    // The name drafts had before they were kept per server: moved to pathFor on the first read.
    QString unkeyedPathFor(qint64 teacherId) const;

    struct ReadResult
    {
        std::optional<QuestionDraft> draft; // none: no draft, or it could not be read
        QString setAsideAs;                  // an unreadable draft was renamed to this file
        QString error;                       // why the draft could not be read
    };
    // Reads the teacher's draft. A file that is not a draft of this teacher on this server is renamed
    // out of the way (never deleted), so the next write cannot destroy what it holds; drafts set aside
    // more than kSetAsideDays ago are removed.
    // Without the teacher's lock (another window holds it) nothing is moved, set aside or removed.
    ReadResult read(qint64 teacherId, const QDateTime &now = QDateTime::currentDateTime()) const;
    // error gets the teacher's words where there are some (a full disk, another window, a folder
    // that is not private), else the reason.
    bool write(const QuestionDraft &draft, QString *error = nullptr) const;
    // True also when there was nothing to remove. A draft still under its unkeyed name goes too.
    bool remove(qint64 teacherId, QString *error = nullptr) const;

    enum class Lock { Held, Elsewhere, Failed };
    // Takes the teacher's draft lock for this process, which keeps it until it ends; Held also when
    // this process had it already. Elsewhere: another window edits this teacher's questions.
    Lock lock(qint64 teacherId, QString *error = nullptr) const;
    QString lockPathFor(qint64 teacherId) const;
    static QString lockedElsewhereWords();
    // The words for a folder that is not the user's alone; empty when it is (or does not exist yet).
    QString folderProblem() const;
    // Removes every draft set aside before now - kSetAsideDays; returns how many.
    int removeOldSetAside(const QDateTime &now) const;

    // server, when given, is written beside the teacher's id and read back into *server.
    static QByteArray toJson(const QuestionDraft &draft, const QString &server = {});
    static std::optional<QuestionDraft> fromJson(const QByteArray &bytes, QString *error = nullptr,
                                                 QString *server = nullptr);

private:
    QString folder_;
    QString server_;
};
