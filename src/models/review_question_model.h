/*
 * Declares a list model over the controller's questions; it stores the controller pointer and no
 * question data.
 */
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class QuizReviewController;

// The quiz's questions in the server's order, one row each.
class ReviewQuestionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizReviewController")
public:
    enum Role { NumberRole = Qt::UserRole + 1, QuestionIdRole, QuestionTextRole, TopicRole, CurrentRole };

    explicit ReviewQuestionModel(QuizReviewController *controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class QuizReviewController;
    // Used without a null check in rowCount() and data(), so it must be set and stay valid while a
    // view uses the model.
    QuizReviewController *controller_;
};
