#pragma once

#include "controllers/loading_controller.h"
#include "controllers/question_checks.h"
#include "models/submission_question_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Checks a batch of contributed questions and uploads it in one request. One of the application-wide
// objects: created once by the application root, never reset. isLoading and errorMessage are what
// screens read; every change of either is announced.
class QuestionsController : public LoadingController
{
    Q_OBJECT
public:
    explicit QuestionsController(ApiClient *api = nullptr, QObject *parent = nullptr);

    static inline const QString kPath = QStringLiteral("/teacher/question-submissions");
    static inline const QString kNoQuestions = QStringLiteral("No questions to upload.");
    static inline const QString kTrueFalseRule =
        QStringLiteral("True/False questions must have \"True\" and \"False\" as the first two options.");

    // Completes with true when the server accepted the batch (status 201 only); after false,
    // errorMessage says why. language is the key sent: "english", "punjabi" or "hindi". Never throws;
    // the caller's list is not touched.
    QCoro::Task<bool> uploadQuestions(qint64 topicId, QString language, QList<SubmissionQuestion> questions);

    // Both announce the change, every time.
    void setLoading(bool value);
    void setErrorMessage(const QString &value);

    // The most questions one submission may hold (the installation's maxBatchSize, the server's
    // limit): the entry form and the import add no more, and a larger batch is not offered for sending.
    int maxBatchSize() const { return maxBatchSize_; }
    void setMaxBatchSize(int size) { maxBatchSize_ = std::max(size, 1); }

    // The outgoing list: true/false questions checked and given the "tf" placeholders; none when a
    // true/false question lacks "True" and "False" as its first two options.
    static std::optional<QList<SubmissionQuestion>> prepareQuestions(const QList<SubmissionQuestion> &questions);
    // {"topic_id", "language", "questions"} in that order.
    static json requestBody(qint64 topicId, const QString &language, const QList<SubmissionQuestion> &prepared);
    // The words for an answer other than 201: "message", else the "errors" texts, else the status.
    static QString failureWords(const ApiResult &result);

private:
    int maxBatchSize_ = QuestionChecks::kDefaultMaxBatchSize;
};
