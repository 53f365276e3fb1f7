#pragma once

#include "controllers/question_checks.h"
#include "models/question_problem.h"
#include "models/submission_question_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The questions of a batch as the entry form's list shows them, in entry order. Replacing the
// content changes only the rows that differ, so the list keeps its place while the teacher adds.
// Each row also carries what the server found wrong with it (its marks) and whether the teacher has
// ticked it to delete it with others; both stay with their question when rows around it come and go,
// and a question that is changed loses its marks.
class SubmissionBatchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the submit questions screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // "2 questions need changes: 14, 16" while questions are marked; empty otherwise.
    Q_PROPERTY(QString marksSummary READ marksSummary NOTIFY marksChanged)
    Q_PROPERTY(int markedCount READ markedCount NOTIFY marksChanged)
    // The row of the first marked question; -1 when none is.
    Q_PROPERTY(int firstMarkedRow READ firstMarkedRow NOTIFY marksChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // The ticked questions' numbers, "3, 5 and 8".
    Q_PROPERTY(QString selectedNumbers READ selectedNumbers NOTIFY selectionChanged)
    // The most questions one submission takes (the installation's maxBatchSize): the entry form and
    // the import add no more.
    Q_PROPERTY(int maxSize READ maxSize NOTIFY maxSizeChanged)
public:
    enum Role {
        NumberRole = Qt::UserRole + 1,
        QuestionRole,
        TagRole,
        IsTrueFalseRole,
        ProblemsRole, // "Option 2: The options must be different.", one a line
        MarkedRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(questions_.size()); }
    const QList<SubmissionQuestion> &questions() const { return questions_; }
    void replace(const QList<SubmissionQuestion> &questions);

    int maxSize() const { return maxSize_; }
    void setMaxSize(int size);

    // The marks of a refused batch, in place of any earlier ones; problems naming no question of the
    // batch are left out. Announces marked(row of the first) when any question is marked.
    void setProblems(const QList<QuestionProblem> &problems);
    QString marksSummary() const;
    int markedCount() const;
    int firstMarkedRow() const;
    QStringList problemsAt(int row) const;

    Q_INVOKABLE void setSelected(int row, bool selected);
    Q_INVOKABLE void setAllSelected(bool selected);
    // The ticked rows, in order.
    Q_INVOKABLE QList<int> selectedRows() const;
    int selectedCount() const;
    QString selectedNumbers() const;

Q_SIGNALS:
    void countChanged();
    void maxSizeChanged();
    void marksChanged();
    void selectionChanged();
    // New marks arrived; the list shows the first.
    void marked(int firstRow);

private:
    struct RowState
    {
        QStringList problems;
        bool selected = false;
    };

    // A change that only took rows away: removes exactly those, so the rest keep their state.
    bool removeDropped(const QList<SubmissionQuestion> &questions);
    void renumberFrom(qsizetype row);

    QList<SubmissionQuestion> questions_;
    QList<RowState> rows_;
    int maxSize_ = QuestionChecks::kDefaultMaxBatchSize;
};
