/*
 * Declares a list model that stores only a pointer to its controller and asks it for rows and
 * values.
 */
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class SubmissionLogsController;

// The loaded submission records, one row each, in server order, every value ready to show.
class SubmissionLogModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by SubmissionLogsController")
public:
    enum Role {
        // Starting above Qt::UserRole keeps these values clear of Qt's own roles.
        StatusRole = Qt::UserRole + 1,
        StatusLabelRole,
        DateTextRole,
        TitleRole,
        ChapterRole,
        DetailsRole,
        RejectionTextRole,
        ReviewTextRole,
        DescriptionRole,
    };

    explicit SubmissionLogModel(SubmissionLogsController *controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Lets the controller call the protected reset and row-change functions on this model.
    friend class SubmissionLogsController;
    SubmissionLogsController *controller_;
};
