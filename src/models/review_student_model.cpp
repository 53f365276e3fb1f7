/*
 * Lists the controller's students as rows, with a mark for correct answers that stays off until
 * the answer is revealed.
 */
#include "models/review_student_model.h"

#include "controllers/quiz_review_controller.h"

#include <QQmlEngine>

ReviewStudentModel::ReviewStudentModel(QuizReviewController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int ReviewStudentModel::rowCount(const QModelIndex &parent) const
{
    // Hidden names give no rows at all, which also makes the index check in data() refuse every
    // index. Switching the setting thus changes the row count and needs a model reset.
    return parent.isValid() || controller_->hideNames() ? 0 : int(controller_->students_.size());
}

QVariant ReviewStudentModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const ReviewStudent &student = controller_->students_.at(index.row());
    switch (role) {
    case NameRole:
        return student.name;
    case MarkedRole:
        return controller_->answerRevealed() && student.correct;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewStudentModel::roleNames() const
{
    return {{NameRole, "name"}, {MarkedRole, "marked"}};
}
