#pragma once

#include "controllers/question_checks.h"
#include "models/submission_question_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The questions of a batch as the entry form's list shows them, in entry order. Replacing the
// content changes only the rows that differ, so the list keeps its place while the teacher adds.
class SubmissionBatchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the submit questions screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The most questions one submission takes (the installation's maxBatchSize): the entry form and
    // the import add no more.
    Q_PROPERTY(int maxSize READ maxSize NOTIFY maxSizeChanged)
public:
    enum Role { NumberRole = Qt::UserRole + 1, QuestionRole, TagRole, IsTrueFalseRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(questions_.size()); }
    const QList<SubmissionQuestion> &questions() const { return questions_; }
    void replace(const QList<SubmissionQuestion> &questions);

    int maxSize() const { return maxSize_; }
    void setMaxSize(int size);

Q_SIGNALS:
    void countChanged();
    void maxSizeChanged();

private:
    QList<SubmissionQuestion> questions_;
    int maxSize_ = QuestionChecks::kDefaultMaxBatchSize;
};
