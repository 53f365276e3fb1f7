#pragma once

#include "utils/json.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QuizReviewController;

// One student tile of the current question, in the order the panel shows them.
struct ReviewStudent
{
    json id;         // as sent; null when missing
    QString name;    // "Unknown" when missing
    bool correct = false; // answered correctly (whatever the reveal state)
};

// The current question's students as the panel lists them; no rows while names are hidden.
class ReviewStudentModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizReviewController")
public:
    enum Role { NameRole = Qt::UserRole + 1, MarkedRole };

    explicit ReviewStudentModel(QuizReviewController *controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class QuizReviewController;
    QuizReviewController *controller_;
};
