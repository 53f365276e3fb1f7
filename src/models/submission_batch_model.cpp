/*
 * Keeps a batch's questions in step with their marks and ticks while the list is edited.
 * questions_ and rows_ are parallel: one row number indexes both, so every insertion or removal
 * has to touch both between the same begin and end calls. replace() first tries removeDropped()
 * for pure deletions and otherwise rewrites the one stretch that differs. Counts, summaries and
 * question numbers are computed from the rows when asked for, so signals are what keep views
 * current.
 */
#include "models/submission_batch_model.h"

#include <algorithm>

namespace {

// "3", "3 and 5", "3, 5 and 8".
QString numberList(const QList<int> &rows)
{
    // Takes rows counted from 0 and writes numbers counted from 1: rows 2, 4 and 7 give "3, 5 and
    // 8".
    QStringList numbers;
    for (int row : rows) {
        numbers << QString::number(row + 1);
    }
    // With no number or just one there is nothing to put "and" between, and takeLast() needs a
    // list that is not empty.
    if (numbers.size() < 2) {
        return numbers.join(QString());
    }
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

int SubmissionBatchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(questions_.size());
}

QVariant SubmissionBatchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= questions_.size()) {
        return {};
    }
    const SubmissionQuestion &q = questions_.at(index.row());
    const RowState &state = rows_.at(index.row());
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case QuestionRole:
        return q.question;
    case TagRole:
        return q.isTrueFalse ? QStringLiteral("T/F") : QStringLiteral("MCQ");
    case IsTrueFalseRole:
        return q.isTrueFalse;
    case ProblemsRole:
        return state.problems;
    case MarkedRole:
        return !state.problems.isEmpty();
    case SelectedRole:
        return state.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> SubmissionBatchModel::roleNames() const
{
    return {{NumberRole, "number"},     {QuestionRole, "question"}, {TagRole, "tag"},
            {IsTrueFalseRole, "isTrueFalse"}, {ProblemsRole, "problems"}, {MarkedRole, "marked"},
            {SelectedRole, "selected"}};
}

// A number is derived from the row, so a shifted row has a new one that views learn of only
// through dataChanged. When the last row was the one removed, row equals the size and there is
// nothing to announce.
void SubmissionBatchModel::renumberFrom(qsizetype row)
{
    if (row < questions_.size()) {
        Q_EMIT dataChanged(index(int(row)), index(int(questions_.size() - 1)), {NumberRole});
    }
}

// Returns false before changing anything, so replace() can still compare the untouched lists.
bool SubmissionBatchModel::removeDropped(const QList<SubmissionQuestion> &questions)
{
    // Past this check at least one old row has to go, so dropped cannot be empty when first() is
    // called below.
    if (questions.size() >= questions_.size()) {
        return false;
    }
    // The new list must be the old one with some rows taken out.
    QList<int> dropped;
    // Walks both lists together: next moves only on a match. From A, B, C, D to A, D it drops rows
    // 1 and 2. Of two equal neighbours, the later one counts as dropped.
    qsizetype next = 0;
    for (qsizetype row = 0; row < questions_.size(); ++row) {
        if (next < questions.size() && questions_.at(row) == questions.at(next)) {
            ++next;
        } else {
            dropped << int(row);
        }
    }
    // Some new question found no partner in order, so this was more than a deletion.
    if (next != questions.size()) {
        return false;
    }
    // From the end, one run of neighbouring rows at a time.
    for (qsizetype i = dropped.size() - 1; i >= 0;) {
        // With rows 1, 2 and 4 dropped, the first pass removes 4 and the second removes 1 to 2.
        // Working backwards keeps the smaller row numbers valid.
        const int last = dropped.at(i);
        int first = last;
        while (i > 0 && dropped.at(i - 1) == first - 1) {
            first = dropped.at(--i);
        }
        --i;
        beginRemoveRows({}, first, last);
        questions_.remove(first, last - first + 1);
        rows_.remove(first, last - first + 1);
        endRemoveRows();
    }
    // Rows before the first dropped one keep their numbers.
    renumberFrom(dropped.first());
    return true;
}

void SubmissionBatchModel::replace(const QList<SubmissionQuestion> &questions)
{
    // Taken before any change, so that marks or ticks that vanish with their rows are still
    // announced at the end.
    const int markedBefore = markedCount();
    const int selectedBefore = selectedCount();
    const qsizetype oldSize = questions_.size();
    if (!removeDropped(questions)) {
        // One contiguous run differs after an add or an update: keep the common head and tail.
        const qsizetype newSize = questions.size();
        qsizetype head = 0;
        while (head < oldSize && head < newSize && questions_.at(head) == questions.at(head)) {
            ++head;
        }
        // The limits stop the tail from overlapping the head. Going from A to A, A, the head is 1;
        // a tail of 1 as well would make removed -1.
        qsizetype tail = 0;
        while (tail < oldSize - head && tail < newSize - head &&
               questions_.at(oldSize - 1 - tail) == questions.at(newSize - 1 - tail)) {
            ++tail;
        }
        // From A, B, C to A, X, Y, C, head and tail are 1, removed is 1 and inserted 2. So X
        // overwrites B, Y is inserted at row 2, and C is renumbered from 3 to 4.
        const qsizetype removed = oldSize - head - tail;
        const qsizetype inserted = newSize - head - tail;
        const qsizetype changed = std::min(removed, inserted);

        // A question changed in place keeps its tick, not its marks: they were about the old text.
        for (qsizetype i = 0; i < changed; ++i) {
            questions_[head + i] = questions.at(head + i);
            rows_[head + i].problems.clear();
        }
        if (changed > 0) {
            Q_EMIT dataChanged(index(int(head)), index(int(head + changed - 1)));
        }
        // Rows left over on the old side are removed, those left over on the new side are
        // inserted; at most one of the two happens.
        if (removed > changed) {
            beginRemoveRows({}, int(head + changed), int(head + removed - 1));
            questions_.remove(head + changed, removed - changed);
            rows_.remove(head + changed, removed - changed);
            endRemoveRows();
        } else if (inserted > changed) {
            beginInsertRows({}, int(head + changed), int(head + inserted - 1));
            for (qsizetype i = changed; i < inserted; ++i) {
                questions_.insert(head + i, questions.at(head + i));
                rows_.insert(head + i, RowState{});
            }
            endInsertRows();
        }
        if (removed != inserted) {
            // Every row after the change has a new number.
            renumberFrom(head + inserted);
        }
    }
    // Emitted once both lists are complete, so a handler that reads the model sees the final
    // state.
    if (questions_.size() != oldSize) {
        Q_EMIT countChanged();
    }
    // Numbers move with the rows: the summary is said anew whenever marks are about.
    if (markedBefore > 0 || markedCount() > 0) {
        Q_EMIT marksChanged();
    }
    if (selectedBefore > 0 || selectedCount() > 0) {
        Q_EMIT selectionChanged();
    }
}

void SubmissionBatchModel::setProblems(const QList<QuestionProblem> &problems)
{
    // One list per question, empty at first, so a row the new problems do not mention loses its
    // old marks.
    QList<QStringList> byRow(questions_.size());
    for (const QuestionProblem &problem : problems) {
        if (problem.index >= 0 && problem.index < questions_.size()) {
            byRow[problem.index] << QStringLiteral("%1: %2").arg(problem.fieldLabel(), problem.message);
        }
    }
    const bool hadMarks = markedCount() > 0;
    for (qsizetype row = 0; row < questions_.size(); ++row) {
        // Rows whose marks stay the same are not announced.
        if (rows_.at(row).problems != byRow.at(row)) {
            rows_[row].problems = byRow.at(row);
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {ProblemsRole, MarkedRole});
        }
    }
    if (hadMarks || markedCount() > 0) {
        Q_EMIT marksChanged();
    }
    // Comes last, when the marks are in place, and also when the same marks arrive again.
    if (const int first = firstMarkedRow(); first >= 0) {
        Q_EMIT marked(first);
    }
}

int SubmissionBatchModel::markedCount() const
{
    return int(std::count_if(rows_.cbegin(), rows_.cend(), [](const RowState &r) { return !r.problems.isEmpty(); }));
}

int SubmissionBatchModel::firstMarkedRow() const
{
    const auto found =
        std::find_if(rows_.cbegin(), rows_.cend(), [](const RowState &r) { return !r.problems.isEmpty(); });
    return found == rows_.cend() ? -1 : int(found - rows_.cbegin());
}

QString SubmissionBatchModel::marksSummary() const
{
    QStringList numbers;
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (!rows_.at(row).problems.isEmpty()) {
            numbers << QString::number(row + 1);
        }
    }
    if (numbers.isEmpty()) {
        return {};
    }
    return numbers.size() == 1
               ? QStringLiteral("1 question needs changes: %1").arg(numbers.constFirst())
               : QStringLiteral("%1 questions need changes: %2").arg(numbers.size()).arg(numbers.join(QStringLiteral(", ")));
}

QStringList SubmissionBatchModel::problemsAt(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row).problems : QStringList();
}

void SubmissionBatchModel::setSelected(int row, bool selected)
{
    if (row < 0 || row >= rows_.size() || rows_.at(row).selected == selected) {
        return;
    }
    rows_[row].selected = selected;
    Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    Q_EMIT selectionChanged();
}

void SubmissionBatchModel::setAllSelected(bool selected)
{
    bool any = false;
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (rows_.at(row).selected != selected) {
            rows_[row].selected = selected;
            any = true;
        }
    }
    // One signal covers the whole range. An empty model never sets any, so row -1 is not asked
    // for.
    if (any) {
        Q_EMIT dataChanged(index(0), index(int(rows_.size() - 1)), {SelectedRole});
        Q_EMIT selectionChanged();
    }
}

QList<int> SubmissionBatchModel::selectedRows() const
{
    QList<int> selected;
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (rows_.at(row).selected) {
            selected << int(row);
        }
    }
    return selected;
}

int SubmissionBatchModel::selectedCount() const
{
    return int(selectedRows().size());
}

QString SubmissionBatchModel::selectedNumbers() const
{
    return numberList(selectedRows());
}

void SubmissionBatchModel::setMaxSize(int size)
{
    // At least one question has to fit. The limit is for callers to observe: replace() accepts a
    // list of any length.
    size = std::max(size, 1);
    if (maxSize_ != size) {
        maxSize_ = size;
        Q_EMIT maxSizeChanged();
    }
}
