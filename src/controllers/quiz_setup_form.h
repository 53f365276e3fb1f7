#pragma once

#include "models/school_class_model.h"
#include "models/topic_model.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QuizSizing;

// What the teacher has chosen on the quiz setup screen: class, section, subject, language, topics
// and the schedule, and the create request they make. A plain value; the quiz setup controller
// owns one and announces its changes.
struct QuizSetupForm
{
    std::optional<QString> className;
    std::optional<SchoolClass> section;
    std::optional<QString> subject;
    QString language = QStringLiteral("English");
    QList<Topic> topics;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;

    // The subjects that are themselves a language: their quizzes mix all three languages.
    bool isLanguageSubject() const;
    bool isTicked(qint64 topicId) const;
    // The topic's name in the chosen language, English when it has none in that language.
    QString topicDisplayName(const Topic &topic) const;
    // Everything needed for a request is chosen and the sizes fit.
    bool isComplete(const QuizSizing &sizing) const;
    // The POST body, keys in the order the server documents; the times in local time, without
    // "starts_at"/"ends_at" when cleared.
    json requestBody(const QuizSizing &sizing) const;

    // Start today now, end today at 23:59:59.
    void setDefaultSchedule(const QDateTime &now);
    // "dd/MM/yyyy HH:mm", or "Not set".
    static QString formatDateTime(const std::optional<QDateTime> &value);
};
