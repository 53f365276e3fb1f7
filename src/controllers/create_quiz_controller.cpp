#include "controllers/create_quiz_controller.h"

#include "services/notification_service.h"
#include "utils/clock.h"

#include <QJsonDocument>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

const QString kFailedClasses = QStringLiteral("Failed to load school classes");
const QString kFailedBank = QStringLiteral("Failed to load question bank");
const QString kFailedCreate = QStringLiteral("Failed to create quiz");
const QString kEndBeforeStart = QStringLiteral("End time cannot be before start time");

QVariant toVariant(const json &value)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json::array({value}).dump()))
        .toVariant()
        .toList()
        .value(0);
}

// What a list answer of the setup loads means: the list, nothing ("success": false, which these
// loads leave unreported), or the error line.
struct ListAnswer
{
    std::optional<json> list;
    QString error;
};

// The setup loads' outcome table: any status but 200 is the load's own failure words; "success":
// false is left unreported; an envelope without the list is a network error.
ListAnswer readListAnswer(const ApiResult &response, const char *listKey, const QString &statusFailure)
{
    const EnvelopeResult envelope = readEnvelope(response, LoadWords{{}, {}, 200, statusFailure});
    if (!envelope.data) {
        return {std::nullopt, envelope.failure == EnvelopeFailure::Refused ? QString() : envelope.error};
    }
    const json *list = jsonMember(*envelope.data, listKey);
    if (!list || !list->is_array()) {
        return {std::nullopt, kNetworkError};
    }
    return {*list, QString()};
}

std::optional<QDateTime> dateTimeOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QDateTime dt = value.toDateTime();
    if (!dt.isValid())
        return std::nullopt;
    return dt.toLocalTime();
}

} // namespace

TeacherCreateQuizController::TeacherCreateQuizController(ApiClient *api, const Clock *clock, QObject *parent)
    : LoadingController(api, parent), topicsController_(new TopicsController(nullptr, this)),
      topicTileModel_(new TopicTileModel(this)), clock_(clock ? clock : &Clock::system())
{
    form_.setDefaultSchedule(now());
    const auto refreshTiles = [this] { topicTileModel_->update(topicTiles()); };
    connect(topicsController_, &TopicsController::availableTopicsChanged, this, refreshTiles);
    connect(this, &TeacherCreateQuizController::selectionChanged, this, refreshTiles);
}

TeacherCreateQuizController::~TeacherCreateQuizController() = default;

void TeacherCreateQuizController::componentComplete()
{
    loadSchoolClasses();
}

QDateTime TeacherCreateQuizController::now() const
{
    return clock_->now().toLocalTime();
}

void TeacherCreateQuizController::announce(int changes)
{
    if (changes & Selection)
        Q_EMIT selectionChanged();
    if (changes & Sizing)
        Q_EMIT sizingChanged();
    if (changes & Schedule)
        Q_EMIT scheduleChanged();
    if (changes & (Selection | Sizing)) {
        // The refusal's words go with the form they were about.
        setSubmitError(QString());
        Q_EMIT validityChanged();
    }
}

void TeacherCreateQuizController::setSubmitError(const QString &error)
{
    if (error == submitError_)
        return;
    submitError_ = error;
    Q_EMIT submitErrorChanged();
}

QString TeacherCreateQuizController::firstInvalidField() const
{
    if (!form_.className)
        return QStringLiteral("class");
    if (!form_.section)
        return QStringLiteral("section");
    if (!form_.subject)
        return QStringLiteral("subject");
    if (form_.topics.isEmpty() || !sizing_.fits())
        return QStringLiteral("topics");
    return QString();
}

QCoro::Task<> TeacherCreateQuizController::loadSchoolClasses()
{
    ApiRequest request{.path = QStringLiteral("/teacher/school-classes")};
    AnswerReader read = [this](ApiResult &answer) { return applyClasses(answer); };
    co_await loadAnswer(std::move(request), std::move(read));
}

QString TeacherCreateQuizController::applyClasses(const ApiResult &response)
{
    ListAnswer answer = readListAnswer(response, "classes", kFailedClasses);
    if (answer.list) {
        QList<SchoolClass> classes;
        QStringList names;
        for (const json &entry : *answer.list) {
            std::optional<SchoolClass> schoolClass = SchoolClass::fromJson(entry);
            if (!schoolClass) {
                answer.error = kNetworkError;
                break;
            }
            if (!names.contains(schoolClass->className)) {
                names.append(schoolClass->className);
            }
            classes.append(std::move(*schoolClass));
        }
        if (answer.error.isEmpty()) {
            const auto key = [](const QString &name) {
                bool ok = false;
                const int value = name.toInt(&ok);
                return ok ? value : 999;
            };
            std::stable_sort(names.begin(), names.end(),
                             [&](const QString &a, const QString &b) { return key(a) < key(b); });
            schoolClasses_ = std::move(classes);
            topicsController_->setAvailableClasses(names);
        }
    }
    classesFailed_ = !answer.error.isEmpty();
    return answer.error;
}

ViewState::State TeacherCreateQuizController::state() const
{
    if (isLoading())
        return ViewState::Loading;
    return classesFailed_ ? ViewState::Error : ViewState::Content;
}

void TeacherCreateQuizController::reloadQuestionBank()
{
    if (form_.className)
        loadQuestionBankByClass(*form_.className);
}

void TeacherCreateQuizController::onClassSelected(const QString &className)
{
    form_.className = className;
    form_.section.reset();
    form_.subject.reset();
    clearTopicChoice();
    form_.language = QStringLiteral("English");
    loadAvailableSections(className);
    Q_EMIT sectionsChanged();
    announce(Selection | Sizing);
}

void TeacherCreateQuizController::loadAvailableSections(const QString &className)
{
    QList<SchoolClass> sections;
    for (const SchoolClass &entry : std::as_const(schoolClasses_)) {
        if (entry.className == className)
            sections.append(entry);
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const SchoolClass &a, const SchoolClass &b) { return a.section < b.section; });
    availableSections_ = std::move(sections);
}

void TeacherCreateQuizController::onSectionSelected(const SchoolClass &section)
{
    form_.section = section;
    announce(Selection);
    if (form_.className)
        loadQuestionBankByClass(*form_.className);
}

void TeacherCreateQuizController::selectSection(int index)
{
    if (index >= 0 && index < availableSections_.size())
        onSectionSelected(availableSections_.at(index));
}

QCoro::Task<> TeacherCreateQuizController::loadQuestionBankByClass(QString className)
{
    // Fully encoded: a "+" or "&" in a class name must reach the server as itself.
    const QString path = QStringLiteral("/teacher/question-bank-tree-by-class?class=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(className));
    ApiRequest request{.path = path};
    AnswerReader read = [this](ApiResult &answer) { return applyQuestionBank(answer); };
    const LoadOptions options{.lane = &bankLane_};
    co_await loadAnswer(std::move(request), std::move(read), options);
}

QString TeacherCreateQuizController::applyQuestionBank(const ApiResult &response)
{
    ListAnswer answer = readListAnswer(response, "topics", kFailedBank);
    if (answer.list) {
        QHash<qint64, QuestionBankCounts> counts;
        std::optional<QList<Topic>> topics = topicsFromJson(*answer.list);
        if (topics) {
            for (const json &entry : *answer.list) {
                if (const auto entryCounts = QuestionBankCounts::fromJson(entry)) {
                    counts.insert(entryCounts->topicId, *entryCounts);
                }
            }
            bankCounts_ = std::move(counts);
            bankTopics_ = std::move(*topics);
            updateTopicsController();
        } else {
            answer.error = kNetworkError;
        }
    }
    return answer.error;
}

// The class picker keeps every class of the school: the teacher can change class, or set up the next
// quiz for another class, without leaving the screen.
void TeacherCreateQuizController::updateTopicsController()
{
    QList<Topic> subjects;
    QStringList seen;
    for (const Topic &t : std::as_const(bankTopics_)) {
        if (!seen.contains(t.subject)) {
            seen.append(t.subject);
            subjects.append(t);
        }
    }
    topicsController_->setAvailableSubjects(subjects);
}

void TeacherCreateQuizController::onSubjectSelected(const QString &subject, const QVariant &)
{
    form_.subject = subject;
    clearTopicChoice();
    form_.language = form_.isLanguageSubject() ? QStringLiteral("all") : QStringLiteral("English");
    announce(Selection | Sizing);
    updateTopicsForSubjectAndLanguage();
}

void TeacherCreateQuizController::onLanguageSelected(const QString &language)
{
    form_.language = language;
    clearTopicChoice();
    updateTopicsForSubjectAndLanguage();
    recountAvailable();
    announce(Selection | Sizing);
}

void TeacherCreateQuizController::clearTopicChoice()
{
    form_.topics.clear();
    sizing_.withdraw();
}

void TeacherCreateQuizController::updateTopicsForSubjectAndLanguage()
{
    if (!form_.subject)
        return;
    QList<Topic> topics;
    for (const Topic &t : std::as_const(bankTopics_)) {
        if (t.subject == *form_.subject && t.topic && getQuestionCountForTopic(t) > 0)
            topics.append(t);
    }
    topicsController_->setAvailableTopics(topics);
}

int TeacherCreateQuizController::getQuestionCountForTopic(const Topic &topic) const
{
    const auto counts = bankCounts_.constFind(topic.id);
    return counts == bankCounts_.cend() ? 0 : counts->forLanguage(form_.language);
}

void TeacherCreateQuizController::recountAvailable()
{
    qint64 total = 0;
    for (const Topic &t : std::as_const(form_.topics))
        total += getQuestionCountForTopic(t);
    sizing_.setTotalAvailable(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
}

void TeacherCreateQuizController::onTopicSelected(const Topic &topic, bool selected)
{
    if (selected)
        form_.topics.append(topic);
    else
        form_.topics.removeIf([&](const Topic &t) { return t.id == topic.id; });
    recountAvailable();
    announce(Selection | Sizing);
}

void TeacherCreateQuizController::setTopicTicked(qint64 topicId, bool ticked)
{
    for (const Topic &t : topicsController_->availableTopics()) {
        if (t.id == topicId) {
            onTopicSelected(t, ticked);
            return;
        }
    }
}

void TeacherCreateQuizController::updateNumberOfQuestions(double value)
{
    sizing_.chooseSize(value);
    announce(Sizing);
}

void TeacherCreateQuizController::updateBufferQuestions(double value)
{
    sizing_.chooseBuffer(value);
    announce(Sizing);
}

void TeacherCreateQuizController::updateStartsAt(const QVariant &value)
{
    form_.startsAt = dateTimeOf(value);
    if (form_.startsAt && form_.endsAt && *form_.endsAt < *form_.startsAt)
        form_.endsAt.reset();
    // The refused end is gone with the start it was refused against.
    scheduleError_.clear();
    announce(Schedule);
}

void TeacherCreateQuizController::updateEndsAt(const QVariant &value)
{
    const auto end = dateTimeOf(value);
    if (form_.startsAt && end && *end < *form_.startsAt) {
        scheduleError_ = kEndBeforeStart;
    } else {
        form_.endsAt = end;
        scheduleError_.clear();
    }
    announce(Schedule);
}

QCoro::Task<bool> TeacherCreateQuizController::createQuiz()
{
    if (!canCreateQuiz()) {
        co_return false;
    }
    const QByteArray body = QByteArray::fromStdString(createQuizBody().dump());
    // The outcome table: 201 made it; otherwise the server's "error" text, the fallback words when it
    // has none, and the network words for an answer that is not JSON or an "error" that is not text.
    ApiRequest request{.method = "POST", .path = QStringLiteral("/teacher/create-quiz"), .body = body};
    AnswerReader read = [](ApiResult &response) {
        if (!response.answered()) {
            return noAnswerText(response);
        }
        if (response.status == 201) {
            return QString();
        }
        const json *text = response.body ? jsonMember(*response.body, "error") : nullptr;
        if (!response.body) {
            return kNetworkError;
        }
        if (!text) {
            return kFailedCreate;
        }
        if (!text->is_string()) {
            return kNetworkError;
        }
        return toQString(text->get<std::string>());
    };
    const LoadOptions options{.successStatus = 201, .keepAnswer = true, .lane = &createLane_};
    const bool created = co_await loadAnswer(std::move(request), std::move(read), options);
    co_return created;
}

void TeacherCreateQuizController::submit()
{
    if (isCreating())
        return;
    if (const QString field = firstInvalidField(); !field.isEmpty()) {
        static const QHash<QString, QString> reasons = {
            {QStringLiteral("class"), QStringLiteral("Please select a class.")},
            {QStringLiteral("section"), QStringLiteral("Please select a section.")},
            {QStringLiteral("subject"), QStringLiteral("Please select a subject.")},
        };
        QString reason = reasons.value(field);
        if (reason.isEmpty() && form_.topics.isEmpty())
            reason = QStringLiteral("Please select at least one topic.");
        if (reason.isEmpty())
            reason = sizing_.sizeError().isEmpty() ? QStringLiteral("Please select more topics.") : sizing_.sizeError();
        setSubmitError(QStringLiteral("Quiz not created. ") + reason);
        Q_EMIT invalidSubmit(field);
        return;
    }
    [](QPointer<TeacherCreateQuizController> self) -> QCoro::Task<> {
        const bool created = co_await self->createQuiz();
        if (!self)
            co_return;
        if (created) {
            self->notifier_.success(QStringLiteral("Quiz created successfully"));
            self->resetForm();
            Q_EMIT self->quizCreated();
        } else {
            const QString error = self->errorMessage();
            self->notifier_.error(error.isEmpty() ? kFailedCreate : error);
        }
    }(this);
}

void TeacherCreateQuizController::resetForm()
{
    form_ = QuizSetupForm();
    form_.setDefaultSchedule(now());
    sizing_.reset();
    scheduleError_.clear();
    bankCounts_.clear();
    bankTopics_.clear();
    availableSections_.clear();
    Q_EMIT sectionsChanged();
    setErrorMessage(QString());
    topicsController_->setAvailableTopics({});
    announce(Selection | Sizing | Schedule);
}

QVariantMap TeacherCreateQuizController::pickerSetup(bool forEnd) const
{
    const QDateTime current = now();
    const QDateTime value = (forEnd ? form_.endsAt : form_.startsAt).value_or(current).toLocalTime();
    const auto key = [](const QDate &d) { return d.year() * 10000 + d.month() * 100 + d.day(); };
    return {
        {QStringLiteral("year"), value.date().year()},
        {QStringLiteral("month"), value.date().month()},
        {QStringLiteral("day"), value.date().day()},
        {QStringLiteral("hour"), value.time().hour()},
        {QStringLiteral("minute"), value.time().minute()},
        {QStringLiteral("firstDay"), key(current.date().addDays(-1))},
        {QStringLiteral("lastDay"), key(current.date().addDays(365))},
    };
}

QVariantList TeacherCreateQuizController::sectionButtons() const
{
    QVariantList buttons;
    for (qsizetype i = 0; i < availableSections_.size(); ++i) {
        const SchoolClass &entry = availableSections_.at(i);
        buttons.append(QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("text"), entry.section},
            {QStringLiteral("id"), toVariant(entry.id)},
        });
    }
    return buttons;
}

QVariant TeacherCreateQuizController::selectedSectionId() const
{
    return form_.section ? toVariant(form_.section->id) : QVariant();
}

QVariantList TeacherCreateQuizController::languageButtons()
{
    static const QList<std::pair<QString, QString>> choices = {
        {QStringLiteral("English"), QStringLiteral("English")},
        {QStringLiteral("Punjabi"), QStringLiteral("ਪੰਜਾਬੀ")},
        {QStringLiteral("Hindi"), QStringLiteral("हिंदी")},
    };
    QVariantList buttons;
    for (const auto &[value, text] : choices)
        buttons.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("text"), text}});
    return buttons;
}

QVariantList TeacherCreateQuizController::topicTiles() const
{
    QVariantList tiles;
    for (const Topic &t : topicsController_->availableTopics()) {
        const QString name = topicDisplayName(t);
        tiles.append(QVariantMap{
            {QStringLiteral("topicId"), t.id},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Unknown Topic") : name},
            {QStringLiteral("countText"), QStringLiteral("%1 questions available").arg(getQuestionCountForTopic(t))},
            {QStringLiteral("ticked"), form_.isTicked(t.id)},
        });
    }
    return tiles;
}
