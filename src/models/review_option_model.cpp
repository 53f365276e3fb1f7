/*
 * Presents the controller's current options as rows without keeping a copy: each call of
 * rowCount() or data() reads the controller afresh. The controller must therefore outlive the
 * model and announce its changes through it, the reveal of the answer included, since MarkedRole
 * depends on that.
 */
#include "models/review_option_model.h"

#include "controllers/quiz_review_controller.h"

#include <QQmlEngine>

namespace {

// Accepts a JSON true alone; a missing member, the number 1 or the text "true" counts as false.
bool isTrue(const json *value)
{
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace

ReviewOptionModel::ReviewOptionModel(QuizReviewController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int ReviewOptionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(controller_->options_.size());
}

QVariant ReviewOptionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const json &option = controller_->options_.at(index.row());
    switch (role) {
    case LetterRole: {
        const json *displayId = jsonMember(option, "display_id");
        return displayId ? QuizReviewController::letterFor(*displayId) : QString();
    }
    case TextRole: {
        const json *text = jsonMember(option, "text");
        return text ? jsonText(*text) : QString();
    }
    case MarkedRole:
        // Only correct options change once revealed; wrong ones are never marked.
        return controller_->answerRevealed() && isTrue(jsonMember(option, "is_correct"));
    case DisplayIdRole: {
        const json *displayId = jsonMember(option, "display_id");
        // Gives 0 when the id is missing or not an integer, so 0 cannot be told from a real id of
        // 0.
        return displayId && displayId->is_number_integer() ? displayId->get<int>() : 0;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewOptionModel::roleNames() const
{
    return {{LetterRole, "letter"}, {TextRole, "text"}, {MarkedRole, "marked"}, {DisplayIdRole, "displayId"}};
}
