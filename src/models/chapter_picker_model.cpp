/*
 * Serves a list of named topics to QML along with the state of the picker that shows them. Rows
 * are a filtered copy of the catalogue's topics, rebuilt whole by reload whenever the catalogue is
 * replaced or announces a new list. The chosen row, hint, display text and enabled flag are not
 * stored but worked out on each read from the inputs and that copy. Setters therefore only need to
 * store a value and emit a signal for bindings to catch up.
 */
#include "models/chapter_picker_model.h"

ChapterPickerModel::ChapterPickerModel(QObject *parent) : QAbstractListModel(parent)
{
    // The derived properties depend on both the inputs and the offered rows, so either signal is
    // forwarded to the one they notify with.
    connect(this, &ChapterPickerModel::inputsChanged, this, &ChapterPickerModel::stateChanged);
    connect(this, &ChapterPickerModel::offeredChanged, this, &ChapterPickerModel::stateChanged);
}

int ChapterPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(offered_.size());
}

QVariant ChapterPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= offered_.size()) {
        return {};
    }
    const Topic &topic = offered_.at(index.row());
    switch (role) {
    case TopicIdRole:
        return topic.id;
    case NameRole:
        return topic.topic.value_or(QString());
    case ChosenRole:
        // Compares with the first row whose id matches, so if two rows shared an id only the upper
        // one would be marked.
        return index.row() == chosenRow();
    case TopicRole:
        return topic.toVariantMap();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChapterPickerModel::roleNames() const
{
    return {{TopicIdRole, "topicId"}, {NameRole, "name"}, {ChosenRole, "chosen"}, {TopicRole, "topic"}};
}

void ChapterPickerModel::setCatalogue(TopicsController *catalogue)
{
    if (catalogue_ == catalogue) {
        return;
    }
    if (catalogue_) {
        // Without this the previous catalogue would go on triggering reloads here.
        disconnect(catalogue_, nullptr, this, nullptr);
    }
    catalogue_ = catalogue;
    if (catalogue_) {
        // Every replacement of the list shows at once, without the screen rebuilding the picker.
        connect(catalogue_, &TopicsController::availableTopicsChanged, this, &ChapterPickerModel::reload);
    }
    // Rows are rebuilt first, so handlers of catalogueChanged already see the new list.
    reload();
    Q_EMIT catalogueChanged();
}

void ChapterPickerModel::setSelectedClass(const QString &value)
{
    if (selectedClass_ != value) {
        selectedClass_ = value;
        Q_EMIT inputsChanged();
    }
}

void ChapterPickerModel::setSelectedSubject(const QString &value)
{
    if (selectedSubject_ != value) {
        selectedSubject_ = value;
        Q_EMIT inputsChanged();
    }
}

void ChapterPickerModel::setSelectedTopic(const QVariantMap &value)
{
    if (selectedTopic_ == value) {
        return;
    }
    // The chosen row is derived from the selected topic, so it has to be looked up both before and
    // after the assignment. Moving the choice from row 2 to row 5 refreshes just those two rows;
    // -1, meaning not offered, is skipped.
    const int before = chosenRow();
    selectedTopic_ = value;
    const int after = chosenRow();
    for (const int row : {before, after}) {
        if (row >= 0) {
            Q_EMIT dataChanged(index(row), index(row), {ChosenRole});
        }
    }
    Q_EMIT inputsChanged();
}

void ChapterPickerModel::reload()
{
    beginResetModel();
    offered_.clear();
    if (catalogue_) {
        for (const Topic &topic : catalogue_->availableTopics()) {
            // Only a topic with no name at all is dropped; one whose name is present but empty
            // stays. The selected topic is not touched by a reload, even if its row disappears.
            if (topic.topic) {
                offered_.append(topic);
            }
        }
    }
    endResetModel();
    Q_EMIT offeredChanged();
}

bool ChapterPickerModel::isEnabled() const
{
    return !selectedClass_.isEmpty() && !selectedSubject_.isEmpty() && !offered_.isEmpty();
}

QString ChapterPickerModel::hintFor(const QString &selectedClass, const QString &selectedSubject)
{
    // Class is asked for before subject, so with both empty the class hint wins.
    if (selectedClass.isEmpty()) {
        return QStringLiteral("Select class first");
    }
    if (selectedSubject.isEmpty()) {
        return QStringLiteral("Select subject first");
    }
    return QStringLiteral("Choose a chapter");
}

QString ChapterPickerModel::hint() const
{
    return hintFor(selectedClass_, selectedSubject_);
}

bool ChapterPickerModel::hasChoice() const
{
    return !selectedTopic_.value(QStringLiteral("topic")).toString().isEmpty();
}

QString ChapterPickerModel::displayText() const
{
    // The name comes from the selected topic itself, not from the rows, so it still shows when
    // that chapter is not offered and chosenRow is -1.
    return hasChoice() ? selectedTopic_.value(QStringLiteral("topic")).toString() : hint();
}

int ChapterPickerModel::chosenRow() const
{
    if (selectedTopic_.isEmpty()) {
        return -1;
    }
    // A selected topic without an "id" entry is looked up as 0.
    const qint64 id = selectedTopic_.value(QStringLiteral("id")).toLongLong();
    for (int row = 0; row < offered_.size(); ++row) {
        if (offered_.at(row).id == id) {
            return row;
        }
    }
    return -1;
}

QVariantMap ChapterPickerModel::topicAt(int row) const
{
    return row >= 0 && row < offered_.size() ? offered_.at(row).toVariantMap() : QVariantMap();
}
