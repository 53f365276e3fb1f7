/*
 * Presents a student list that belongs to someone else as card rows. Nothing is cached: data()
 * reads the list and the quiz size anew on each call and derives percentage, band and texts from
 * them. The owner therefore has to wrap a change of either in beginReset() and endReset(), or
 * views keep showing old values.
 */
#include "models/student_result_list_model.h"

#include <QQmlEngine>

// Both references are stored as references, so the list and the size must outlive the model; a
// temporary would dangle.
StudentResultListModel::StudentResultListModel(const QList<StudentResult> &students, const qint64 &quizSize,
                                               bool attempted)
    : students_(students), quizSize_(quizSize), attempted_(attempted)
{
    // The model has no parent, and without this the QML engine could take ownership and delete it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int StudentResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(students_.size());
}

QVariant StudentResultListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const StudentResult &student = students_.at(index.row());
    const qint64 questions = quizSize_;
    const double percentage = scorePercentage(student.score, questions);
    const QString scoreText = QString::number(student.score) + u'/' + QString::number(questions);
    switch (role) {
    // The rank is just the row, so the owner's list has to be in ranking order already.
    case RankRole:
        return attempted_ ? index.row() + 1 : 0;
    case StudentIdRole:
        return student.studentId;
    case NameRole:
        return student.displayName();
    case ScoreTextRole:
        return scoreText;
    case BandRole:
        return int(PerformanceBand::of(percentage));
    case TooltipRole:
        return QStringLiteral("%1's Academic Performance").arg(student.displayName());
    case AccessibleRole:
        // One arg() call fills every place in a single pass, so a "%2" inside a name is not
        // replaced.
        return attempted_ ? QStringLiteral("%1. %2, %3, %4")
                                .arg(QString::number(index.row() + 1), student.displayName(), scoreText,
                                     PerformanceBand::levelOf(percentage))
                          : QStringLiteral("%1, Not Attempted").arg(student.displayName());
    default:
        return {};
    }
}

QHash<int, QByteArray> StudentResultListModel::roleNames() const
{
    return {{RankRole, "rank"},          {StudentIdRole, "studentId"}, {NameRole, "name"},
            {ScoreTextRole, "scoreText"}, {BandRole, "band"},           {TooltipRole, "tooltip"},
            {AccessibleRole, "accessibleText"}};
}
