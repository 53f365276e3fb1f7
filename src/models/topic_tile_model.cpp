/*
 * Serves a list of tile maps to QML by role and takes each new list through update(), which
 * compares it with the stored one to choose between a full reset and row-by-row changes.
 */
#include "models/topic_tile_model.h"

int TopicTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(tiles_.size());
}

QVariant TopicTileModel::data(const QModelIndex &index, int role) const
{
    // The upper bound matters for an index kept from before the list became shorter.
    if (!index.isValid() || index.row() >= tiles_.size())
        return {};
    const QVariantMap tile = tiles_.at(index.row()).toMap();
    switch (role) {
    case TopicIdRole:
        return tile.value(QStringLiteral("topicId"));
    case NameRole:
        return tile.value(QStringLiteral("name"));
    case CountTextRole:
        return tile.value(QStringLiteral("countText"));
    case TickedRole:
        return tile.value(QStringLiteral("ticked"));
    default:
        return {};
    }
}

QHash<int, QByteArray> TopicTileModel::roleNames() const
{
    return {
        {TopicIdRole, "topicId"}, {NameRole, "name"}, {CountTextRole, "countText"}, {TickedRole, "ticked"}};
}

void TopicTileModel::update(const QVariantList &tiles)
{
    const auto idsOf = [](const QVariantList &list) {
        QVariantList ids;
        for (const QVariant &tile : list)
            ids.append(tile.toMap().value(QStringLiteral("topicId")));
        return ids;
    };
    // Order counts: ids 1, 2 becoming 2, 1 is a reset, while a changed tick on tile 2 alone
    // updates just row 1.
    if (idsOf(tiles) != idsOf(tiles_)) {
        beginResetModel();
        tiles_ = tiles;
        endResetModel();
        return;
    }
    // Equal id lists have equal lengths, so every row here also exists in tiles_.
    for (qsizetype row = 0; row < tiles.size(); ++row) {
        if (tiles.at(row) != tiles_.at(row)) {
            tiles_[row] = tiles.at(row);
            // No roles are named, so views reread the whole row.
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
    }
}
