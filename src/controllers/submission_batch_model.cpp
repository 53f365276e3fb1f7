/*
 * Serves a batch of questions as a flat list and moves it from one state to the next with the
 * smallest span of row signals. New content arrives whole through replace(), which compares it
 * with the stored list, edits that list in place and announces changed, removed or inserted rows.
 * The size limit is kept beside the rows and does not trim them.
 */
#include "controllers/submission_batch_model.h"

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
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case QuestionRole:
        return q.question;
    case TagRole:
        return q.isTrueFalse ? QStringLiteral("T/F") : QStringLiteral("MCQ");
    case IsTrueFalseRole:
        return q.isTrueFalse;
    default:
        return {};
    }
}

QHash<int, QByteArray> SubmissionBatchModel::roleNames() const
{
    return {{NumberRole, "number"}, {QuestionRole, "question"}, {TagRole, "tag"}, {IsTrueFalseRole, "isTrueFalse"}};
}

// From A B C D to A C D: head is 1, tail is 2, one row is removed and none inserted, so row 1 goes
// and the two rows after it are renumbered. Scattered edits also come out right, with the span
// between them treated as changed.
void SubmissionBatchModel::replace(const QList<SubmissionQuestion> &questions)
{
    // One contiguous run differs after an add, an update or a delete: keep the common head and tail.
    const qsizetype oldSize = questions_.size();
    const qsizetype newSize = questions.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && questions_.at(head) == questions.at(head)) {
        ++head;
    }
    qsizetype tail = 0;
    // The bounds leave out the head, so no row is counted twice: from A A to A A A, head is 2,
    // tail 0, and one row is inserted.
    while (tail < oldSize - head && tail < newSize - head &&
           questions_.at(oldSize - 1 - tail) == questions.at(newSize - 1 - tail)) {
        ++tail;
    }
    const qsizetype removed = oldSize - head - tail;
    const qsizetype inserted = newSize - head - tail;
    const qsizetype changed = std::min(removed, inserted);

    for (qsizetype i = 0; i < changed; ++i) {
        questions_[head + i] = questions.at(head + i);
    }
    if (changed > 0) {
        Q_EMIT dataChanged(index(int(head)), index(int(head + changed - 1)));
    }
    if (removed > changed) {
        beginRemoveRows({}, int(head + changed), int(head + removed - 1));
        questions_.remove(head + changed, removed - changed);
        endRemoveRows();
    } else if (inserted > changed) {
        beginInsertRows({}, int(head + changed), int(head + inserted - 1));
        for (qsizetype i = changed; i < inserted; ++i) {
            questions_.insert(head + i, questions.at(head + i));
        }
        endInsertRows();
    }
    if (removed != inserted) {
        // Every row after the change has a new number.
        if (head + inserted < newSize) {
            Q_EMIT dataChanged(index(int(head + inserted)), index(int(newSize - 1)), {NumberRole});
        }
        Q_EMIT countChanged();
    }
}

void SubmissionBatchModel::setMaxSize(int size)
{
    // Zero or a negative size becomes 1.
    size = std::max(size, 1);
    if (maxSize_ != size) {
        maxSize_ = size;
        Q_EMIT maxSizeChanged();
    }
}
