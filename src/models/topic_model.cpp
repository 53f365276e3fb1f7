/*
 * Converts topics from the server's JSON into Topic values, and from there into JSON or into the
 * variant maps that QML reads. Topic::fromJson handles one object and topicsFromJson runs it over
 * an array, both handing the reason for a failure back through *error. The text readers return
 * false on a value that does not fit, which ends the read at that key. The two flags cannot fail a
 * topic: whatever is not the number 1 simply reads as false.
 */
#include "models/topic_model.h"

namespace {

void fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

bool readOptionalText(const json &map, const char *key, std::optional<QString> &out, QString *error)
{
    const auto it = map.find(key);
    // Absent and null both leave out untouched, so in a fresh Topic the name stays none, whereas
    // "" becomes a set but empty text.
    if (it == map.end() || it->is_null())
        return true;
    if (!it->is_string()) {
        fail(error, QStringLiteral("topic \"%1\" must be text").arg(QLatin1String(key)));
        return false;
    }
    out = toQString(it->get<std::string>());
    return true;
}

bool readRequiredText(const json &map, const char *key, QString &out, QString *error)
{
    const auto it = map.find(key);
    // Null is not a string, so it fails here like a missing key. An empty text passes.
    if (it == map.end() || !it->is_string()) {
        fail(error, QStringLiteral("topic \"%1\" must be text").arg(QLatin1String(key)));
        return false;
    }
    out = toQString(it->get<std::string>());
    return true;
}

// The server marks its flags with the number 1; true, "1" or anything else does not count.
bool isNumberOne(const json &map, const char *key)
{
    const auto it = map.find(key);
    // Compared as a double, so 1.0 counts as well as 1, while 0, 2 and a missing key give false.
    return it != map.end() && it->is_number() && !it->is_boolean() && it->get<double>() == 1.0;
}

json textOrNull(const std::optional<QString> &text)
{
    return text ? json(toStd(*text)) : json(nullptr);
}

} // namespace

std::optional<Topic> Topic::fromJson(const json &map, QString *error)
{
    if (!map.is_object()) {
        fail(error, QStringLiteral("a topic must be a JSON object"));
        return std::nullopt;
    }
    Topic t;
    const auto id = map.find("id");
    // A float such as 7.0 and the text "7" are both refused, so no id is rounded or parsed.
    if (id == map.end() || !id->is_number_integer()) {
        fail(error, QStringLiteral("topic \"id\" must be an integer"));
        return std::nullopt;
    }
    t.id = id->get<qint64>();
    // Evaluation stops at the first failure, so *error names the earliest key in this order that
    // does not fit.
    if (!readRequiredText(map, "class_number", t.classNumber, error) ||
        !readRequiredText(map, "subject", t.subject, error) ||
        !readOptionalText(map, "subject_alt_1", t.subjectAlt1, error) ||
        !readOptionalText(map, "subject_alt_2", t.subjectAlt2, error) ||
        !readOptionalText(map, "topic", t.topic, error) ||
        !readOptionalText(map, "topic_alt_1", t.topicAlt1, error) ||
        !readOptionalText(map, "topic_alt_2", t.topicAlt2, error)) {
        return std::nullopt;
    }
    t.singleLanguage = isNumberOne(map, "single_language");
    t.hasHindi = isNumberOne(map, "has_hindi");
    return t;
}

json Topic::toJson() const
{
    json out = json::object();
    out["id"] = id;
    out["class_number"] = toStd(classNumber);
    out["subject"] = toStd(subject);
    out["subject_alt_1"] = textOrNull(subjectAlt1);
    out["subject_alt_2"] = textOrNull(subjectAlt2);
    out["topic"] = textOrNull(topic);
    out["topic_alt_1"] = textOrNull(topicAlt1);
    out["topic_alt_2"] = textOrNull(topicAlt2);
    out["single_language"] = singleLanguage;
    out["has_hindi"] = hasHindi;
    return out;
}

// After this step QML cannot tell a missing name from an empty one; toJson() keeps them apart as
// null and "".
QVariantMap Topic::toVariantMap() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("classNumber"), classNumber},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("subjectAlt1"), subjectAlt1.value_or(QString())},
        {QStringLiteral("subjectAlt2"), subjectAlt2.value_or(QString())},
        {QStringLiteral("topic"), topic.value_or(QString())},
        {QStringLiteral("topicAlt1"), topicAlt1.value_or(QString())},
        {QStringLiteral("topicAlt2"), topicAlt2.value_or(QString())},
        {QStringLiteral("singleLanguage"), singleLanguage},
        {QStringLiteral("hasHindi"), hasHindi},
    };
}

std::optional<QList<Topic>> topicsFromJson(const json &array, QString *error)
{
    // An empty array is a valid answer and gives an empty list, which is not the same as none.
    if (!array.is_array()) {
        fail(error, QStringLiteral("the topics must be a JSON array"));
        return std::nullopt;
    }
    QList<Topic> topics;
    topics.reserve(qsizetype(array.size()));
    for (const json &element : array) {
        // A failing element discards the topics read before it. *error then holds that element's
        // own reason, without its position in the array.
        auto topic = Topic::fromJson(element, error);
        if (!topic)
            return std::nullopt;
        topics.append(std::move(*topic));
    }
    return topics;
}

QVariantList topicsToVariantList(const QList<Topic> &topics)
{
    QVariantList list;
    list.reserve(topics.size());
    // The order is kept, so entry i of the list is topic i.
    for (const Topic &t : topics)
        list.append(t.toVariantMap());
    return list;
}
