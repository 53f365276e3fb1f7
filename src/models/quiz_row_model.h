#pragma once

#include "models/quiz_record.h"

#include <QAbstractListModel>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The list screen's rows: each group's header, followed by its quiz cards while the group is open.
// One flat list, so the view makes delegates only for the rows it shows; a card's texts are worked
// out when its row is shown. It reads the groups and the open titles of its owner, which tells it of
// every change.
class QuizRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizListController")
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "header" or "card"
        TitleRole,                   // the group's title
        ExpandedRole,                // the group is open
        GroupRole,                   // the group's place
        IndexRole,                   // the quiz's place in its group; -1 on a header
        QuizRole,                    // a card's texts
        LastRole,                    // the last card of its group
    };
    // A card's texts for a quiz of a group.
    using CardTexts = QVariantMap (*)(const QuizRecord &quiz, const QString &groupTitle);

    QuizRowModel(const QList<QuizGroup> &groups, const QSet<QString> &expanded, CardTexts card,
                 QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of a group's header.
    int headerRow(int group) const;
    // The row of the card of that quiz, -1 while its group is closed (to bring a card into view).
    Q_INVOKABLE int rowOfQuiz(qint64 quizId) const;

    // After the groups were replaced.
    void rebuild();
    // After a group was opened or closed.
    void open(int group);
    void close(int group);

private:
    struct Row
    {
        int group;
        int index; // -1: the header
    };

    const QList<QuizGroup> &groups_;
    const QSet<QString> &expanded_;
    CardTexts card_;
    QList<Row> rows_;
};
