/*
 * Declares a list model that holds no options of its own, just a pointer to the controller it
 * reads them from.
 */
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class QuizReviewController;

// The current question's display options in their shuffled order, as tiles.
class ReviewOptionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizReviewController")
public:
    enum Role { LetterRole = Qt::UserRole + 1, TextRole, MarkedRole, DisplayIdRole };

    explicit ReviewOptionModel(QuizReviewController *controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Gives the controller access to the protected begin and end calls that must surround a change
    // of rows.
    friend class QuizReviewController;
    QuizReviewController *controller_;
};
