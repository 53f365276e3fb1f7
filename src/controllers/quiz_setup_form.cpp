/*
 * Answers questions about the choices made on the quiz setup screen and turns them into the body
 * of the create request. The sizes are not kept here: a QuizSizing is passed in where completeness
 * or the request depends on them. Check isComplete() before sending, since requestBody() builds a
 * body from whatever is set.
 */
#include "controllers/quiz_setup_form.h"

#include "controllers/quiz_sizing.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Compared with the chosen subject exactly, so case and script must match.
const QStringList kLanguageSubjects = {QStringLiteral("English"), QStringLiteral("ਪੰਜਾਬੀ"),
                                       QStringLiteral("हिन्दी")};

} // namespace

bool QuizSetupForm::isLanguageSubject() const
{
    return subject && kLanguageSubjects.contains(*subject);
}

bool QuizSetupForm::isTicked(qint64 topicId) const
{
    return std::any_of(topics.cbegin(), topics.cend(), [&](const Topic &t) { return t.id == topicId; });
}

QString QuizSetupForm::topicDisplayName(const Topic &topic) const
{
    // An absent or empty translation falls through to the main name, and to an empty string if
    // that is missing too.
    if (language == QLatin1String("Punjabi") && topic.topicAlt1 && !topic.topicAlt1->isEmpty())
        return *topic.topicAlt1;
    if (language == QLatin1String("Hindi") && topic.topicAlt2 && !topic.topicAlt2->isEmpty())
        return *topic.topicAlt2;
    return topic.topic.value_or(QString());
}

bool QuizSetupForm::isComplete(const QuizSizing &sizing) const
{
    return className && section && subject && !topics.isEmpty() && sizing.fits();
}

json QuizSetupForm::requestBody(const QuizSizing &sizing) const
{
    // Digits and calendar fixed to English, whatever the teacher's locale.
    const auto format = [](const QDateTime &dt) {
        return toStd(QLocale::c().toString(dt.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    json body = json::object();
    // Without a section the id is sent as null.
    body["school_class_id"] = section ? section->id : json();
    json ids = json::array();
    for (const Topic &t : topics)
        ids.push_back(t.id);
    body["topic_ids"] = ids;
    body["language"] = toStd(language);
    const int size = int(std::floor(sizing.numberOfQuestions()));
    // The same number goes out twice, with the buffer kept apart: 20 questions and 5 in reserve
    // give 20, 5 and 20.
    body["no_of_questions"] = size;
    body["buffer"] = int(std::floor(sizing.bufferQuestions()));
    body["quiz_size"] = size;
    body["show_result"] = false;
    if (startsAt)
        body["starts_at"] = format(*startsAt);
    if (endsAt)
        body["ends_at"] = format(*endsAt);
    return body;
}

void QuizSetupForm::setDefaultSchedule(const QDateTime &now)
{
    startsAt = now;
    // Ends on the date that now carries, even when little of that day is left.
    endsAt = QDateTime(now.date(), QTime(23, 59, 59));
}

QString QuizSetupForm::formatDateTime(const std::optional<QDateTime> &value)
{
    if (!value)
        return QStringLiteral("Not set");
    return QLocale::c().toString(value->toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}
