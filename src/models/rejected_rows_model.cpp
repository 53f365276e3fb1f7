/*
 * Shows a list of refused rows with their reasons, swapped as a whole by replace().
 */
#include "models/rejected_rows_model.h"

int RejectedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant RejectedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const RejectedRow &row = rows_.at(index.row());
    const QString label = QStringLiteral("Row %1").arg(row.row);
    switch (role) {
    case RowLabelRole:
        return label;
    case ReasonRole:
        return row.reason;
    case SpokenRole:
        // Both values go into one arg() call, so a "%1" inside the reason stays as it is. Row 7
        // reads "Row 7: " and then the reason.
        return QStringLiteral("%1: %2").arg(label, row.reason);
    default:
        return {};
    }
}

QHash<int, QByteArray> RejectedRowsModel::roleNames() const
{
    return {{RowLabelRole, "rowLabel"}, {ReasonRole, "reason"}, {SpokenRole, "spoken"}};
}

void RejectedRowsModel::replace(const QList<RejectedRow> &rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
    // Sent on each replacement, even when the new list is as long as the old.
    Q_EMIT countChanged();
}
