#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A row of the file that was not added, with its number as in the file (the header counted).
struct RejectedRow
{
    int row = 0;
    QString reason;

    friend bool operator==(const RejectedRow &, const RejectedRow &) = default;
};

// The rejected rows as the import summary lists them.
class RejectedRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the question import")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RowLabelRole = Qt::UserRole + 1, ReasonRole, SpokenRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const QList<RejectedRow> &rows() const { return rows_; }
    void replace(const QList<RejectedRow> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<RejectedRow> rows_;
};
