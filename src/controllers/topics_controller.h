#pragma once

#include "controllers/loading_controller.h"
#include "models/topic_model.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

// The in-memory topic catalogue and the three lists the pickers show. Each list is replaced as a
// whole and announces that through its own signal; loadStateChanged() is the catalogue's load.
class TopicsController : public LoadingController
{
    Q_OBJECT
    Q_PROPERTY(QStringList availableClasses READ availableClasses NOTIFY availableClassesChanged)
    Q_PROPERTY(QVariantList availableSubjects READ availableSubjectsForQml NOTIFY availableSubjectsChanged)
    Q_PROPERTY(QVariantList availableTopics READ availableTopicsForQml NOTIFY availableTopicsChanged)
    // What the class picker shows of availableClasses: numbered order, no special class, at most 12.
    Q_PROPERTY(QStringList pickerClasses READ pickerClasses NOTIFY availableClassesChanged)
    Q_PROPERTY(QVariantList specialClasses READ specialClasses CONSTANT)
public:
    explicit TopicsController(ApiClient *api = nullptr, QObject *parent = nullptr);

    const QList<Topic> &topics() const { return topics_; }
    QStringList availableClasses() const { return availableClasses_; }
    const QList<Topic> &availableSubjects() const { return availableSubjects_; }
    const QList<Topic> &availableTopics() const { return availableTopics_; }

    QCoro::Task<> fetchTopics();
    // Starts fetchTopics without waiting (for QML).
    Q_INVOKABLE void refresh();

    Q_INVOKABLE void updateAvailableSubjects(const QString &classNumber);
    Q_INVOKABLE void updateAvailableTopics(const QString &classNumber, const QString &subject);
    std::optional<Topic> getTopicPropertiesForSubject(const QString &classNumber,
                                                      const QString &subject) const;
    // The same for QML: an empty map when there is none.
    Q_INVOKABLE QVariantMap topicPropertiesForSubject(const QString &classNumber,
                                                      const QString &subject) const;

    QStringList pickerClasses() const;
    // The fixed row of the class picker: {name, label} for ntse, nmms and jee/neet.
    static QVariantList specialClasses();
    // Columns of the class grid for the width it gets.
    Q_INVOKABLE static int pickerColumns(double width);
    Q_INVOKABLE static QString subjectPickerHint(const QString &selectedClass);

    // The quiz setup writes its private catalogue's lists directly.
    void setAvailableClasses(QStringList classes);
    void setAvailableSubjects(QList<Topic> subjects);
    void setAvailableTopics(QList<Topic> topics);

    // The answer's outcome table: the error line to show, empty when the catalogue was replaced.
    QString applyTopics(const ApiResult &result);

Q_SIGNALS:
    void availableClassesChanged();
    void availableSubjectsChanged();
    void availableTopicsChanged();

private:
    void updateAvailableClasses();
    QVariantList availableSubjectsForQml() const { return topicsToVariantList(availableSubjects_); }
    QVariantList availableTopicsForQml() const { return topicsToVariantList(availableTopics_); }

    QList<Topic> topics_;
    QStringList availableClasses_;
    QList<Topic> availableSubjects_;
    QList<Topic> availableTopics_;
};
