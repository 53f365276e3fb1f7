#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One topic of the question bank, with its class and its subject and topic names in English,
// Punjabi ("_alt_1") and Hindi ("_alt_2"). Immutable.
class Topic
{
public:
    qint64 id = 0;
    QString classNumber;
    QString subject;
    std::optional<QString> subjectAlt1;
    std::optional<QString> subjectAlt2;
    std::optional<QString> topic;
    std::optional<QString> topicAlt1;
    std::optional<QString> topicAlt2;
    bool singleLanguage = false;
    bool hasHindi = false;

    // None when a required key is missing or a key has the wrong JSON type.
    static std::optional<Topic> fromJson(const json &map, QString *error = nullptr);
    json toJson() const;
    // The shape QML reads: the same fields under their C++ names, missing texts as "".
    QVariantMap toVariantMap() const;

    friend bool operator==(const Topic &, const Topic &) = default;
};

// Every element converted, or none (with the reason) when any element does not fit.
std::optional<QList<Topic>> topicsFromJson(const json &array, QString *error = nullptr);
QVariantList topicsToVariantList(const QList<Topic> &topics);
