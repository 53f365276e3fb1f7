/*
 * Flattens groups and their quizzes into rows_, where a row holds just a group index and a quiz
 * index, and data() looks the content up in the owner's lists. The owner changes its groups or its
 * set of open titles first and then calls rebuild(), open() or close(), which bring rows_ into
 * line and tell the view. Until that call the indexes in rows_ refer to the former groups, so
 * data() must not be asked in between.
 */
#include "models/quiz_row_model.h"

#include <QQmlEngine>

#include <algorithm>

QuizRowModel::QuizRowModel(const QList<QuizGroup> &groups, const QSet<QString> &expanded, CardTexts card,
                           QObject *parent)
    : QAbstractListModel(parent), groups_(groups), expanded_(expanded), card_(card)
{
    // Stops the QML engine from deleting the model when it is handed to QML.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int QuizRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant QuizRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Row &row = rows_.at(index.row());
    const QuizGroup &group = groups_.at(row.group);
    switch (role) {
    case KindRole:
        return row.index < 0 ? QStringLiteral("header") : QStringLiteral("card");
    case TitleRole:
        return group.title;
    case ExpandedRole:
        // Groups are open by title, so two groups with the same title share this state.
        return expanded_.contains(group.title);
    case GroupRole:
        return row.group;
    case IndexRole:
        return row.index;
    case QuizRole:
        return row.index < 0 ? QVariant()
                             : QVariant(card_(group.quizzes.at(row.index), group.title));
    case LastRole:
        return row.index >= 0 && row.index == group.quizzes.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> QuizRowModel::roleNames() const
{
    return {{KindRole, "kind"},   {TitleRole, "title"}, {ExpandedRole, "expanded"}, {GroupRole, "group"},
            {IndexRole, "index"}, {QuizRole, "quiz"},   {LastRole, "last"}};
}

int QuizRowModel::headerRow(int group) const
{
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (rows_[row].group == group && rows_[row].index < 0) {
            return int(row);
        }
    }
    return -1;
}

int QuizRowModel::rowOfQuiz(qint64 quizId) const
{
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (rows_[row].index < 0) {
            continue;
        }
        const QuizRecord &quiz = groups_.at(rows_[row].group).quizzes.at(rows_[row].index);
        // An empty quizId never equals a number, so a quiz without a usable id is not found.
        if (quiz.quizId == quizId) {
            return int(row);
        }
    }
    return -1;
}

void QuizRowModel::rebuild()
{
    beginResetModel();
    rows_.clear();
    const QList<QuizGroup> &groups = groups_;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        rows_.append({int(g), -1});
        if (expanded_.contains(groups[g].title)) {
            for (qsizetype i = 0; i < groups[g].quizzes.size(); ++i) {
                rows_.append({int(g), int(i)});
            }
        }
    }
    endResetModel();
}

// The group needs its header row from the last rebuild(), and its cards must not be listed yet, or
// they would be added twice.
void QuizRowModel::open(int group)
{
    const int header = headerRow(group);
    const int count = int(groups_.at(group).quizzes.size());
    Q_EMIT dataChanged(index(header), index(header), {ExpandedRole});
    if (count == 0) {
        return;
    }
    beginInsertRows({}, header + 1, header + count);
    QList<Row> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        cards.append({group, i});
    }
    // Opens the gap in one step, so the rows behind it move once and not once per card. With the
    // header at row 2 and 3 quizzes, rows 3 to 5 are filled and the next header moves from 3 to 6.
    rows_.insert(header + 1, count, Row{});
    std::copy(cards.cbegin(), cards.cend(), rows_.begin() + header + 1);
    endInsertRows();
}

void QuizRowModel::close(int group)
{
    const int header = headerRow(group);
    Q_EMIT dataChanged(index(header), index(header), {ExpandedRole});
    int last = header;
    // Counts the cards really in rows_ and not the group's quizzes, so closing a group that shows
    // none removes nothing.
    while (last + 1 < rows_.size() && rows_[last + 1].group == group) {
        ++last;
    }
    if (last == header) {
        return;
    }
    beginRemoveRows({}, header + 1, last);
    rows_.remove(header + 1, last - header);
    endRemoveRows();
}
