/*
 * Loads the topic catalogue and derives the pickers' lists from it. fetchTopics sends the request,
 * and applyTopics either replaces topics_ and rebuilds the class list or returns an error text and
 * leaves both alone. The subject and topic lists are built on request by the update methods, from
 * whatever catalogue is loaded at that moment. After a reload they therefore keep their former
 * entries until those methods are called again.
 */
#include "controllers/topics_controller.h"

#include "utils/diagnostics.h"

#include <QLoggingCategory>

#include <algorithm>

// With QtInfoMsg as the threshold, debug messages of this category stay off unless a logging rule
// enables them.
Q_LOGGING_CATEGORY(lcTopics, "orvanta.topics", QtInfoMsg)

namespace {

// Requests carry a pointer to this object, so it lives at namespace scope and outlasts each of
// them.
const ExchangeLog kTopicsLog{
    &lcTopics,
    {QStringLiteral("[API CALL] Fetching topics from: {url}"), QStringLiteral("[API REQUEST] Headers: {headers}")},
    {QStringLiteral("[API RESPONSE] Status Code: {status}"), QStringLiteral("[API RESPONSE] Body: {response}")},
    {QStringLiteral("[API ERROR] Exception during topics fetch: {error}")},
};

// Class names match regardless of case, so "NTSE" finds topics filed under "ntse". Subjects are
// compared exactly.
bool sameClass(const QString &a, const QString &b)
{
    return a.toLower() == b.toLower();
}

} // namespace

TopicsController::TopicsController(ApiClient *api, QObject *parent) : LoadingController(api, parent) {}

void TopicsController::refresh()
{
    // The task is dropped on purpose; the coroutine has already started and does not need its
    // handle.
    fetchTopics();
}

QCoro::Task<> TopicsController::fetchTopics()
{
    ApiRequest request{
        .path = QStringLiteral("/topics/tree"), .mode = AuthMode::publicOnly, .log = &kTopicsLog};
    // The text applyTopics returns is the outcome of the load, with an empty string meaning
    // success.
    AnswerReader read = [this](ApiResult &answer) { return applyTopics(answer); };
    co_await loadAnswer(std::move(request), std::move(read));
}

QString TopicsController::applyTopics(const ApiResult &result)
{
    // The answer is a bare array of topics, not the envelope; the catalogue changes only as a whole.
    if (result.answered() && result.status != 200)
        return serverErrorText(result.status);
    if (!result.answered())
        return noAnswerText(result);
    // Starts with the result's own error, so there is something to log when there is no body to
    // parse; the parser gets the same string to explain a rejected one.
    QString why = result.error;
    if (result.body) {
        if (auto parsed = topicsFromJson(*result.body, &why)) {
            // Reached only after the whole answer has parsed, so a bad answer leaves the previous
            // catalogue usable.
            topics_ = std::move(*parsed);
            updateAvailableClasses();
            return {};
        }
    }
    kTopicsLog.writeFailure(why);
    return kNetworkError;
}

void TopicsController::updateAvailableClasses()
{
    QStringList classes;
    for (const Topic &t : std::as_const(topics_)) {
        if (!classes.contains(t.classNumber))
            classes.append(t.classNumber);
    }
    // Names that are not numbers share the key 9999 and come last. The sort is stable, so they
    // keep the catalogue's order: 10, ntse, 9, nmms becomes 9, 10, ntse, nmms.
    const auto key = [](const QString &name) {
        bool ok = false;
        const int value = name.toInt(&ok);
        return ok ? value : 9999;
    };
    std::stable_sort(classes.begin(), classes.end(),
                     [&](const QString &a, const QString &b) { return key(a) < key(b); });
    setAvailableClasses(classes);
}

void TopicsController::updateAvailableSubjects(const QString &classNumber)
{
    QList<Topic> subjects;
    QStringList seen;
    for (const Topic &t : std::as_const(topics_)) {
        // The first topic of each subject stands for it, which is the same one
        // getTopicPropertiesForSubject returns.
        if (sameClass(t.classNumber, classNumber) && !seen.contains(t.subject)) {
            seen.append(t.subject);
            subjects.append(t);
        }
    }
    // Code-unit order on purpose: the same on every machine, whatever its locale.
    std::stable_sort(subjects.begin(), subjects.end(),
                     [](const Topic &a, const Topic &b) { return a.subject < b.subject; });
    setAvailableSubjects(subjects);
}

// Topics without a name are left out. The sort below depends on that, since it dereferences the
// optional name unchecked. Equal names are all kept, in catalogue order.
void TopicsController::updateAvailableTopics(const QString &classNumber, const QString &subject)
{
    QList<Topic> topics;
    for (const Topic &t : std::as_const(topics_)) {
        if (sameClass(t.classNumber, classNumber) && t.subject == subject && t.topic && !t.topic->isEmpty())
            topics.append(t);
    }
    std::stable_sort(topics.begin(), topics.end(),
                     [](const Topic &a, const Topic &b) { return *a.topic < *b.topic; });
    setAvailableTopics(topics);
}

// Returns the first match in catalogue order, or nullopt when the class has no such subject.
std::optional<Topic> TopicsController::getTopicPropertiesForSubject(const QString &classNumber,
                                                                    const QString &subject) const
{
    for (const Topic &t : topics_) {
        if (sameClass(t.classNumber, classNumber) && t.subject == subject)
            return t;
    }
    return std::nullopt;
}

QVariantMap TopicsController::topicPropertiesForSubject(const QString &classNumber,
                                                        const QString &subject) const
{
    const auto topic = getTopicPropertiesForSubject(classNumber, subject);
    return topic ? topic->toVariantMap() : QVariantMap();
}

QStringList TopicsController::pickerClasses() const
{
    // These names are also written out in specialClasses. Both lists have to agree, or a class
    // would appear twice in the picker or not at all.
    static const QStringList specials = {QStringLiteral("ntse"), QStringLiteral("nmms"),
                                         QStringLiteral("jee/neet")};
    QStringList names = availableClasses_;
    const auto key = [](const QString &name) {
        bool ok = false;
        const int value = name.toInt(&ok);
        return ok ? value : 1000;
    };
    // Equal keys are settled by name, which gives a fixed order although std::sort is not stable.
    // Names that are not numbers take the key 1000 and follow the usual class numbers.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const int ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a < b;
    });
    // Special classes are removed before the cut to 12, so they do not use up places in the grid.
    names.removeIf([](const QString &name) { return specials.contains(name.toLower()); });
    return names.mid(0, 12);
}

QVariantList TopicsController::specialClasses()
{
    QVariantList list;
    // The name stays in lower case as the key, while the label is only for display: jee/neet is
    // shown as JEE/NEET.
    for (const QString name : {QStringLiteral("ntse"), QStringLiteral("nmms"), QStringLiteral("jee/neet")})
        list.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("label"), name.toUpper()}});
    return list;
}

int TopicsController::pickerColumns(double width)
{
    // The limits belong to the wider layout: 700 gives 6 columns, 699 gives 4, 500 still gives 4
    // and 499 gives 2.
    return width >= 700 ? 6 : width >= 500 ? 4 : 2;
}

QString TopicsController::subjectPickerHint(const QString &selectedClass)
{
    return selectedClass.isEmpty() ? QStringLiteral("Select class first")
                                   : QStringLiteral("Choose a subject");
}

// Signals even when the new list equals the old one. pickerClasses is computed from this list and
// shares the signal, so it refreshes too.
void TopicsController::setAvailableClasses(QStringList classes)
{
    availableClasses_ = std::move(classes);
    Q_EMIT availableClassesChanged();
}

void TopicsController::setAvailableSubjects(QList<Topic> subjects)
{
    availableSubjects_ = std::move(subjects);
    Q_EMIT availableSubjectsChanged();
}

void TopicsController::setAvailableTopics(QList<Topic> topics)
{
    availableTopics_ = std::move(topics);
    Q_EMIT availableTopicsChanged();
}
