/*
 * Presents the controller's flat record list as rows of two cards, reading the controller on each
 * call and keeping no copy of the records.
 */
#include "models/submission_row_model.h"

#include "controllers/submission_logs_controller.h"

#include <QQmlEngine>

SubmissionRowModel::SubmissionRowModel(SubmissionLogsController *controller) : controller_(controller)
{
    // Keeps the QML engine from garbage-collecting an object that C++ owns.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int SubmissionRowModel::rowCount(const QModelIndex &parent) const
{
    // Rounds up so that an odd last record still gets a row: 5 records give 3 rows.
    return parent.isValid() ? 0 : (controller_->submissionCount() + 1) / 2;
}

QVariant SubmissionRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const QList<json> &records = controller_->submissionRecords();
    const qsizetype left = 2 * qsizetype(index.row());
    switch (role) {
    case FirstRole:
        return controller_->submissionCard(records.at(left));
    case SecondRole:
        // With 5 records, row 2 has left = 4 and no record 5, so the second card is an empty map.
        return left + 1 < records.size() ? controller_->submissionCard(records.at(left + 1)) : QVariantMap();
    case HasSecondRole:
        return left + 1 < records.size();
    default:
        return {};
    }
}

QHash<int, QByteArray> SubmissionRowModel::roleNames() const
{
    return {{FirstRole, "first"}, {SecondRole, "second"}, {HasSecondRole, "hasSecond"}};
}
