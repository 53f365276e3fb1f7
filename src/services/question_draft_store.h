#pragma once

#include "models/submission_question_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A batch of contributed questions not yet sent, with the choices it was made for.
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

    friend bool operator==(const QuestionDraft &, const QuestionDraft &) = default;
};

// The teacher's unsent batch on disk: one versioned JSON file per teacher in the application's data
// folder (folder 0700, file 0600), always replaced whole, so a crash leaves the old draft or the new
// one and never half of either.
class QuestionDraftStore
{
public:
    static constexpr int kVersion = 1;
    // Larger files are not drafts this program wrote.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

    // The application's data folder, unless a test or tool chose another for the whole process.
    static QString defaultFolder();
    static void setDefaultFolder(const QString &folder);

    explicit QuestionDraftStore(QString folder = defaultFolder());

    QString folder() const { return folder_; }
    QString pathFor(qint64 teacherId) const;

    struct ReadResult
    {
        std::optional<QuestionDraft> draft; // none: no draft, or it could not be read
        QString setAsideAs;                  // an unreadable draft was renamed to this file
        QString error;                       // why the draft could not be read
    };
    // Reads the teacher's draft. A file that is not a draft of this teacher is renamed out of the
    // way (never deleted), so the next write cannot destroy what it holds.
    ReadResult read(qint64 teacherId, const QDateTime &now = QDateTime::currentDateTime()) const;
    bool write(const QuestionDraft &draft, QString *error = nullptr) const;
    // True also when there was nothing to remove.
    bool remove(qint64 teacherId, QString *error = nullptr) const;

    static QByteArray toJson(const QuestionDraft &draft);
    static std::optional<QuestionDraft> fromJson(const QByteArray &bytes, QString *error = nullptr);

private:
    QString folder_;
};
