#pragma once

#include "controllers/topics_controller.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the chapter picker offers and shows: the catalogue's available topics that have a name, in
// the catalogue's order, following every replacement of that list; whether the field opens; its
// hint or the chosen chapter's name. The choice itself lives in the screen and comes back in.
class ChapterPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TopicsController *catalogue READ catalogue WRITE setCatalogue NOTIFY catalogueChanged)
    Q_PROPERTY(QString selectedClass READ selectedClass WRITE setSelectedClass NOTIFY inputsChanged)
    Q_PROPERTY(QString selectedSubject READ selectedSubject WRITE setSelectedSubject NOTIFY inputsChanged)
    // A topic as QML holds it (Topic::toVariantMap); empty when none is chosen.
    Q_PROPERTY(QVariantMap selectedTopic READ selectedTopic WRITE setSelectedTopic NOTIFY inputsChanged)
    Q_PROPERTY(int count READ count NOTIFY offeredChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stateChanged)
    Q_PROPERTY(bool hasChoice READ hasChoice NOTIFY stateChanged)
    // The chosen chapter's name, or the hint.
    Q_PROPERTY(QString displayText READ displayText NOTIFY stateChanged)
    // The offered row of the chosen chapter; -1 when it is not offered.
    Q_PROPERTY(int chosenRow READ chosenRow NOTIFY stateChanged)
public:
    enum Role { TopicIdRole = Qt::UserRole + 1, NameRole, ChosenRole, TopicRole };

    explicit ChapterPickerModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    TopicsController *catalogue() const { return catalogue_; }
    void setCatalogue(TopicsController *catalogue);
    QString selectedClass() const { return selectedClass_; }
    void setSelectedClass(const QString &value);
    QString selectedSubject() const { return selectedSubject_; }
    void setSelectedSubject(const QString &value);
    QVariantMap selectedTopic() const { return selectedTopic_; }
    void setSelectedTopic(const QVariantMap &value);

    int count() const { return int(offered_.size()); }
    const QList<Topic> &offered() const { return offered_; }
    bool isEnabled() const;
    QString hint() const;
    bool hasChoice() const;
    QString displayText() const;
    int chosenRow() const;

    // The topic of an offered row, as QML holds it; empty for a row that does not exist.
    Q_INVOKABLE QVariantMap topicAt(int row) const;

    static QString hintFor(const QString &selectedClass, const QString &selectedSubject);

Q_SIGNALS:
    void catalogueChanged();
    void inputsChanged();
    void offeredChanged();
    void stateChanged();

private:
    void reload();

    QPointer<TopicsController> catalogue_;
    QString selectedClass_;
    QString selectedSubject_;
    QVariantMap selectedTopic_;
    QList<Topic> offered_;
};
