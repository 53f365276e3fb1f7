/*
 * Serves submission records as rows by looking values up in the controller's card for each record.
 * One table of role names drives both roleNames() and data(), so the name QML uses is also the key
 * into the card's map. Records stay with the controller, which has to outlive the model.
 */
#include "models/submission_log_model.h"

#include "controllers/submission_logs_controller.h"

#include <QQmlEngine>

namespace {

// The roles are the keys of a card's map.
const QHash<int, QByteArray> &recordRoleNames()
{
    // Built once, on first use. A new role needs an entry here and a value under the same key in
    // submissionCard().
    static const QHash<int, QByteArray> names{{SubmissionLogModel::StatusRole, "status"},
                                              {SubmissionLogModel::StatusLabelRole, "statusLabel"},
                                              {SubmissionLogModel::DateTextRole, "dateText"},
                                              {SubmissionLogModel::TitleRole, "title"},
                                              {SubmissionLogModel::ChapterRole, "chapter"},
                                              {SubmissionLogModel::DetailsRole, "details"},
                                              {SubmissionLogModel::RejectionTextRole, "rejectionText"},
                                              {SubmissionLogModel::ReviewTextRole, "reviewText"},
                                              {SubmissionLogModel::DescriptionRole, "description"}};
    return names;
}

} // namespace

SubmissionLogModel::SubmissionLogModel(SubmissionLogsController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int SubmissionLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : controller_->submissionCount();
}

QVariant SubmissionLogModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    // A role missing from the table, such as Qt::DisplayRole, gives an empty name and ends here
    // before a card is built.
    const QByteArray name = recordRoleNames().value(role);
    if (name.isEmpty()) {
        return {};
    }
    // The card is built anew for each role requested, so its cost counts once per value shown.
    return controller_->submissionCard(controller_->submissionRecords().at(index.row()))
        .value(QString::fromLatin1(name));
}

QHash<int, QByteArray> SubmissionLogModel::roleNames() const
{
    return recordRoleNames();
}
