/*
 * Turns the controller's question list into rows, read afresh on each call. totalQuestions() has
 * to match the length of questions(), because the index is checked against the first and then used
 * on the second.
 */
#include "models/review_question_model.h"

#include "controllers/quiz_review_controller.h"

#include <QQmlEngine>

ReviewQuestionModel::ReviewQuestionModel(QuizReviewController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int ReviewQuestionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : controller_->totalQuestions();
}

QVariant ReviewQuestionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const json &question = controller_->questions().at(index.row());
    // A missing member becomes an empty text, so the view gets a string either way.
    auto text = [&](const char *key) {
        const json *value = jsonMember(question, key);
        return value ? jsonText(*value) : QString();
    };
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case QuestionIdRole:
        return text("question_id");
    case QuestionTextRole:
        return text("question_text");
    case TopicRole:
        return text("topic");
    case CurrentRole:
        // Worked out on request, so a move to another question needs dataChanged for both the row
        // left and the row entered.
        return index.row() == controller_->currentQuestionIndex();
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewQuestionModel::roleNames() const
{
    return {{NumberRole, "number"},
            {QuestionIdRole, "questionId"},
            {QuestionTextRole, "questionText"},
            {TopicRole, "topic"},
            {CurrentRole, "current"}};
}
