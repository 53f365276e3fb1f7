#pragma once

#include "models/student_result.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// One of a quiz's results' two lists as the screen shows it: a card per student, texts ready to
// show. It reads its owner's list and the quiz's size; the owner resets it around every change.
class StudentResultListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizResultDetailsController")
public:
    enum Role {
        RankRole = Qt::UserRole + 1, // the position counted from 1
        StudentIdRole,
        NameRole,        // title case, or "Unknown"
        ScoreTextRole,   // "{score}/{quizSize}"
        BandRole,        // PerformanceBand::Band of the score
        TooltipRole,     // "{name}'s Academic Performance"
        AccessibleRole,  // what a screen reader says for the card
    };

    StudentResultListModel(const QList<StudentResult> &students, const qint64 &quizSize, bool attempted);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Around a change of the owner's list.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    const QList<StudentResult> &students_;
    const qint64 &quizSize_;
    bool attempted_;
};
