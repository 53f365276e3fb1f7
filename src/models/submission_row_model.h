#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class SubmissionLogsController;

// The same records as the rows of the two-column grid: row i holds records 2i and 2i + 1.
class SubmissionRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by SubmissionLogsController")
public:
    enum Role { FirstRole = Qt::UserRole + 1, SecondRole, HasSecondRole };

    explicit SubmissionRowModel(SubmissionLogsController *controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class SubmissionLogsController;
    SubmissionLogsController *controller_;
};
