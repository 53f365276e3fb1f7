#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The topic tiles of the quiz setup. Ticking changes rows in place, so the tiles on screen stay
// the same objects; a new topic list resets the model.
class TopicTileModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TeacherCreateQuizController")
public:
    enum Role { TopicIdRole = Qt::UserRole + 1, NameRole, CountTextRole, TickedRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Each entry a map with "topicId", "name", "countText" and "ticked".
    void update(const QVariantList &tiles);

private:
    QVariantList tiles_;
};
