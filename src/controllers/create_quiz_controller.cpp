#include "controllers/create_quiz_controller.h"

#include "utils/clock.h"
#include "services/notification_service.h"

#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString kFailedClasses = QStringLiteral("Failed to load school classes");
const QString kFailedBank = QStringLiteral("Failed to load question bank");
const QString kFailedCreate = QStringLiteral("Failed to create quiz");
const QString kEndBeforeStart = QStringLiteral("End time cannot be before start time");

// The subjects that are themselves a language: their quizzes mix all three languages.
const QStringList kLanguageSubjects = {QStringLiteral("English"), QStringLiteral("ਪੰਜਾਬੀ"),
                                       QStringLiteral("हिन्दी")};

QVariant toVariant(const json &value)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json::array({value}).dump()))
        .toVariant()
        .toList()
        .value(0);
}

int countOf(const json &entry, const char *key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_number() ? it->get<int>() : 0;
}

// The answer of a GET in the envelope: the payload, nothing (success false, which is left
// unreported), or a failure word.
struct BankAnswer
{
    std::optional<json> data;
    QString error;
};

BankAnswer readListAnswer(const ApiResult &response, const char *listKey, const QString &statusFailure)
{
    if (!response.answered())
        return {std::nullopt, kNetworkError};
    if (response.status != 200)
        return {std::nullopt, statusFailure};
    const json body = response.body.value_or(json());
    const auto success = body.is_object() ? body.find("success") : body.end();
    if (!body.is_object() || success == body.end() || !success->is_boolean())
        return {std::nullopt, kNetworkError};
    if (!success->get<bool>())
        return {std::nullopt, QString()};
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object())
        return {std::nullopt, kNetworkError};
    const auto list = data->find(listKey);
    if (list == data->end() || !list->is_array())
        return {std::nullopt, kNetworkError};
    return {*list, QString()};
}

} // namespace

TeacherCreateQuizController::TeacherCreateQuizController(ApiClient *api, const Clock *clock, QObject *parent)
    : LoadingController(api, parent), topicsController_(new TopicsController(nullptr, this)),
      topicTileModel_(new TopicTileModel(this)), clock_(clock ? clock : &Clock::system())
{
    initializeDefaultDates();
    const auto refreshTiles = [this] { topicTileModel_->update(topicTiles()); };
    connect(topicsController_, &TopicsController::availableTopicsChanged, this, refreshTiles);
    connect(this, &LoadingController::changed, this, refreshTiles);
}

int TopicTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(tiles_.size());
}

QVariant TopicTileModel::data(const QModelIndex &index, int role) const
{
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
    if (idsOf(tiles) != idsOf(tiles_)) {
        beginResetModel();
        tiles_ = tiles;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < tiles.size(); ++row) {
        if (tiles.at(row) != tiles_.at(row)) {
            tiles_[row] = tiles.at(row);
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
    }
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

QCoro::Task<> TeacherCreateQuizController::loadSchoolClasses()
{
    QPointer<TeacherCreateQuizController> self(this);
    setLoading(true);
    setErrorMessage(QString());
    Q_EMIT changed();

    ApiResult response;
    if (ApiClient *client = api())
        response = co_await client->get(QStringLiteral("/teacher/school-classes"), AuthMode::teacher, this);
    if (!self)
        co_return;

    BankAnswer answer = readListAnswer(response, "classes", kFailedClasses);
    if (answer.data) {
        QList<json> classes;
        QStringList names;
        for (const json &entry : *answer.data) {
            if (!entry.is_object()) {
                answer.error = kNetworkError;
                break;
            }
            classes.append(entry);
            const QString name = jsonText(entry.value("class", json()));
            if (!names.contains(name))
                names.append(name);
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
    setErrorMessage(answer.error);
    setLoading(false);
    Q_EMIT changed();
}

void TeacherCreateQuizController::onClassSelected(const QString &className)
{
    selectedClass_ = className;
    selectedSection_.reset();
    selectedSubject_.reset();
    clearTopicChoice();
    selectedLanguage_ = QStringLiteral("English");
    loadAvailableSections(className);
    Q_EMIT sectionsChanged();
    Q_EMIT changed();
}

void TeacherCreateQuizController::loadAvailableSections(const QString &className)
{
    QList<json> sections;
    for (const json &entry : std::as_const(schoolClasses_)) {
        if (jsonText(entry.value("class", json())) == className)
            sections.append(entry);
    }
    std::stable_sort(sections.begin(), sections.end(), [](const json &a, const json &b) {
        return jsonText(a.value("section", json())) < jsonText(b.value("section", json()));
    });
    availableSections_ = std::move(sections);
}

void TeacherCreateQuizController::onSectionSelected(const json &section)
{
    selectedSection_ = section;
    Q_EMIT changed();
    if (selectedClass_)
        loadQuestionBankByClass(*selectedClass_);
}

void TeacherCreateQuizController::selectSection(int index)
{
    if (index >= 0 && index < availableSections_.size())
        onSectionSelected(availableSections_.at(index));
}

QCoro::Task<> TeacherCreateQuizController::loadQuestionBankByClass(QString className)
{
    QPointer<TeacherCreateQuizController> self(this);
    const quint64 request = ++bankRequest_;
    isLoadingTopics_ = true;
    setErrorMessage(QString());
    Q_EMIT changed();

    // Fully encoded: a "+" or "&" in a class name must reach the server as itself.
    const QString path = QStringLiteral("/teacher/question-bank-tree-by-class?class=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(className));
    ApiResult response;
    if (ApiClient *client = api())
        response = co_await client->get(path, AuthMode::teacher, this);
    if (!self || request != bankRequest_)
        co_return;

    BankAnswer answer = readListAnswer(response, "topics", kFailedBank);
    if (answer.data) {
        QList<json> entries;
        for (const json &entry : *answer.data)
            entries.append(entry);
        if (auto topics = topicsFromJson(*answer.data)) {
            questionBank_ = std::move(entries);
            bankTopics_ = std::move(*topics);
            updateTopicsController();
        } else {
            answer.error = kNetworkError;
        }
    }
    setErrorMessage(answer.error);
    isLoadingTopics_ = false;
    Q_EMIT changed();
}

void TeacherCreateQuizController::updateTopicsController()
{
    topicsController_->setAvailableClasses(selectedClass_ ? QStringList{*selectedClass_} : QStringList{});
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
    selectedSubject_ = subject;
    clearTopicChoice();
    selectedLanguage_ = isLanguageSubject() ? QStringLiteral("all") : QStringLiteral("English");
    Q_EMIT changed();
    updateTopicsForSubjectAndLanguage();
}

bool TeacherCreateQuizController::isLanguageSubject() const
{
    return selectedSubject_ && kLanguageSubjects.contains(*selectedSubject_);
}

void TeacherCreateQuizController::onLanguageSelected(const QString &language)
{
    selectedLanguage_ = language;
    clearTopicChoice();
    Q_EMIT changed();
    updateTopicsForSubjectAndLanguage();
    calculateTotalQuestions();
    updateSliderLimits();
    Q_EMIT changed();
}

void TeacherCreateQuizController::clearTopicChoice()
{
    selectedTopics_.clear();
    topicQuestionCounts_.clear();
    totalAvailableQuestions_ = 0;
}

void TeacherCreateQuizController::updateTopicsForSubjectAndLanguage()
{
    if (!selectedSubject_)
        return;
    QList<Topic> topics;
    for (const Topic &t : std::as_const(bankTopics_)) {
        if (t.subject == *selectedSubject_ && t.topic && getQuestionCountForTopic(t) > 0)
            topics.append(t);
    }
    topicsController_->setAvailableTopics(topics);
}

int TeacherCreateQuizController::getQuestionCountForTopic(const Topic &topic) const
{
    const auto entry = std::find_if(questionBank_.cbegin(), questionBank_.cend(), [&](const json &e) {
        const auto id = e.find("id");
        return id != e.end() && id->is_number_integer() && id->get<qint64>() == topic.id;
    });
    if (entry == questionBank_.cend())
        return 0;
    const int english = countOf(*entry, "total_english_questions");
    const int punjabi = countOf(*entry, "total_punjabi_questions");
    const int hindi = countOf(*entry, "total_hindi_questions");
    if (selectedLanguage_ == QLatin1String("all"))
        return english + punjabi + hindi;
    if (selectedLanguage_ == QLatin1String("English"))
        return english;
    if (selectedLanguage_ == QLatin1String("Punjabi"))
        return punjabi;
    if (selectedLanguage_ == QLatin1String("Hindi"))
        return hindi;
    return 0;
}

void TeacherCreateQuizController::onTopicSelected(const Topic &topic, bool selected)
{
    if (selected) {
        selectedTopics_.append(topic);
        topicQuestionCounts_.insert(topic.id, getQuestionCountForTopic(topic));
    } else {
        selectedTopics_.removeIf([&](const Topic &t) { return t.id == topic.id; });
        topicQuestionCounts_.remove(topic.id);
    }
    calculateTotalQuestions();
    updateSliderLimits();
    Q_EMIT changed();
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

void TeacherCreateQuizController::calculateTotalQuestions()
{
    int total = 0;
    for (const int count : std::as_const(topicQuestionCounts_))
        total += count;
    totalAvailableQuestions_ = total;
}

int TeacherCreateQuizController::bufferLimit() const
{
    return std::clamp(totalAvailableQuestions_ - int(std::floor(numberOfQuestions_)), 0, 10);
}

void TeacherCreateQuizController::updateSliderLimits()
{
    const int total = totalAvailableQuestions_;
    if (total < 10) {
        numberOfQuestions_ = 10;
        bufferQuestions_ = 0;
        return;
    }
    const int largestSize = std::min(total, 30);
    if (numberOfQuestions_ > largestSize)
        numberOfQuestions_ = largestSize;
    if (numberOfQuestions_ < 10)
        numberOfQuestions_ = 10;
    const int largestBuffer = bufferLimit();
    if (bufferQuestions_ > largestBuffer)
        bufferQuestions_ = largestBuffer;
    if (bufferQuestions_ < 0)
        bufferQuestions_ = 0;
}

void TeacherCreateQuizController::updateNumberOfQuestions(double value)
{
    // Snap first, then limit: with 13 questions available a chosen 13 becomes 15 and then 13.
    numberOfQuestions_ = std::round(value / 5.0) * 5.0;
    updateSliderLimits();
    Q_EMIT changed();
}

void TeacherCreateQuizController::updateBufferQuestions(double value)
{
    bufferQuestions_ = value;
    Q_EMIT changed();
}

double TeacherCreateQuizController::getQuestionsPerTopic() const
{
    if (selectedTopics_.isEmpty())
        return 0;
    return (numberOfQuestions_ + bufferQuestions_) / double(selectedTopics_.size());
}

void TeacherCreateQuizController::initializeDefaultDates()
{
    const QDateTime current = now();
    startsAt_ = current;
    endsAt_ = QDateTime(current.date(), QTime(23, 59, 59));
}

namespace {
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

void TeacherCreateQuizController::updateStartsAt(const QVariant &value)
{
    startsAt_ = dateTimeOf(value);
    if (startsAt_ && endsAt_ && *endsAt_ < *startsAt_)
        endsAt_.reset();
    Q_EMIT changed();
}

void TeacherCreateQuizController::updateEndsAt(const QVariant &value)
{
    const auto end = dateTimeOf(value);
    if (startsAt_ && end && *end < *startsAt_) {
        setErrorMessage(kEndBeforeStart);
        Q_EMIT changed();
        return;
    }
    endsAt_ = end;
    setErrorMessage(QString());
    Q_EMIT changed();
}

bool TeacherCreateQuizController::canCreateQuiz() const
{
    return selectedClass_ && selectedSection_ && selectedSubject_ && !selectedTopics_.isEmpty() &&
           totalAvailableQuestions_ >= 10 && numberOfQuestions_ >= 10 &&
           numberOfQuestions_ + bufferQuestions_ <= totalAvailableQuestions_;
}

json TeacherCreateQuizController::createQuizBody() const
{
    // Digits and calendar fixed to English, whatever the teacher's locale.
    const auto format = [](const QDateTime &dt) {
        return toStd(QLocale::c().toString(dt.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    json body = json::object();
    body["school_class_id"] = selectedSection_ ? selectedSection_->value("id", json()) : json();
    json ids = json::array();
    for (const Topic &t : selectedTopics_)
        ids.push_back(t.id);
    body["topic_ids"] = ids;
    body["language"] = toStd(selectedLanguage_);
    const int size = int(std::floor(numberOfQuestions_));
    body["no_of_questions"] = size;
    body["buffer"] = int(std::floor(bufferQuestions_));
    body["quiz_size"] = size;
    body["show_result"] = false;
    if (startsAt_)
        body["starts_at"] = format(*startsAt_);
    if (endsAt_)
        body["ends_at"] = format(*endsAt_);
    return body;
}

QCoro::Task<bool> TeacherCreateQuizController::createQuiz()
{
    if (!canCreateQuiz() || !selectedSection_)
        co_return false;
    QPointer<TeacherCreateQuizController> self(this);
    isCreating_ = true;
    setErrorMessage(QString());
    Q_EMIT changed();

    const QByteArray body = QByteArray::fromStdString(createQuizBody().dump());
    ApiResult response;
    if (ApiClient *client = api())
        response =
            co_await client->post(QStringLiteral("/teacher/create-quiz"), AuthMode::teacher, body, this);
    if (!self)
        co_return false;

    bool created = false;
    QString error;
    if (!response.answered()) {
        error = kNetworkError;
    } else if (response.status == 201) {
        created = true;
    } else {
        const json answer = response.body.value_or(json());
        const auto text = answer.is_object() ? answer.find("error") : answer.end();
        if (!response.body)
            error = kNetworkError;
        else if (!answer.is_object() || text == answer.end() || text->is_null())
            error = kFailedCreate;
        else if (!text->is_string())
            error = kNetworkError;
        else
            error = toQString(text->get<std::string>());
    }
    isCreating_ = false;
    setErrorMessage(error);
    Q_EMIT changed();
    co_return created;
}

void TeacherCreateQuizController::submit()
{
    [](QPointer<TeacherCreateQuizController> self) -> QCoro::Task<> {
        const bool created = co_await self->createQuiz();
        if (!self)
            co_return;
        if (created) {
            NotificationService::success(QStringLiteral("Quiz created successfully"));
            self->resetForm();
        } else {
            const QString error = self->errorMessage();
            NotificationService::error(error.isEmpty() ? kFailedCreate : error);
        }
    }(this);
}

void TeacherCreateQuizController::resetForm()
{
    selectedClass_.reset();
    selectedSection_.reset();
    selectedSubject_.reset();
    selectedLanguage_ = QStringLiteral("English");
    clearTopicChoice();
    numberOfQuestions_ = 10;
    bufferQuestions_ = 5;
    questionBank_.clear();
    bankTopics_.clear();
    availableSections_.clear();
    Q_EMIT sectionsChanged();
    setErrorMessage(QString());
    initializeDefaultDates();
    topicsController_->setAvailableTopics({});
    Q_EMIT changed();
}

QString TeacherCreateQuizController::topicDisplayName(const Topic &topic) const
{
    const QString english = topic.topic.value_or(QString());
    if (selectedLanguage_ == QLatin1String("Punjabi") && topic.topicAlt1 && !topic.topicAlt1->isEmpty())
        return *topic.topicAlt1;
    if (selectedLanguage_ == QLatin1String("Hindi") && topic.topicAlt2 && !topic.topicAlt2->isEmpty())
        return *topic.topicAlt2;
    return english;
}

QString TeacherCreateQuizController::formatDateTime(const std::optional<QDateTime> &value)
{
    if (!value)
        return QStringLiteral("Not set");
    return QLocale::c().toString(value->toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

QVariantMap TeacherCreateQuizController::pickerSetup(bool forEnd) const
{
    const QDateTime current = now();
    const QDateTime value = (forEnd ? endsAt_ : startsAt_).value_or(current).toLocalTime();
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
        const json &entry = availableSections_.at(i);
        buttons.append(QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("text"), jsonText(entry.value("section", json()))},
            {QStringLiteral("id"), toVariant(entry.value("id", json()))},
        });
    }
    return buttons;
}

QVariant TeacherCreateQuizController::selectedSectionId() const
{
    return selectedSection_ ? toVariant(selectedSection_->value("id", json())) : QVariant();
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
        const int count = getQuestionCountForTopic(t);
        const bool ticked = std::any_of(selectedTopics_.cbegin(), selectedTopics_.cend(),
                                        [&](const Topic &s) { return s.id == t.id; });
        tiles.append(QVariantMap{
            {QStringLiteral("topicId"), t.id},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Unknown Topic") : name},
            {QStringLiteral("countText"), QStringLiteral("%1 questions available").arg(count)},
            {QStringLiteral("ticked"), ticked},
        });
    }
    return tiles;
}

QString TeacherCreateQuizController::numberOfQuestionsLabel() const
{
    return QStringLiteral("Number of Questions: %1").arg(int(std::floor(numberOfQuestions_)));
}

QString TeacherCreateQuizController::bufferQuestionsLabel() const
{
    return QStringLiteral("Buffer Questions: %1").arg(int(std::floor(bufferQuestions_)));
}

double TeacherCreateQuizController::sizeSliderTo() const
{
    return sizeSliderEnabled() ? std::min(totalAvailableQuestions_, 30) : 15;
}

double TeacherCreateQuizController::sizeSliderValue() const
{
    return sizeSliderEnabled() ? std::clamp(numberOfQuestions_, 10.0, sizeSliderTo()) : 10;
}

double TeacherCreateQuizController::sizeSliderStepSize() const
{
    if (!sizeSliderEnabled())
        return 5;
    const int largest = std::min(totalAvailableQuestions_, 30);
    const int divisions = largest <= 10 ? 1 : std::clamp((largest - 10) / 5, 1, 999);
    return double(largest - 10) / divisions;
}

QString TeacherCreateQuizController::sizeError() const
{
    return sizeSliderEnabled()
               ? QString()
               : QStringLiteral("Please select more topics. Currently available: %1 questions")
                     .arg(totalAvailableQuestions_);
}

bool TeacherCreateQuizController::bufferSliderEnabled() const
{
    return totalAvailableQuestions_ >= 10 && bufferLimit() > 0;
}

double TeacherCreateQuizController::bufferSliderTo() const
{
    // A disabled slider still needs a range to sit at 0 in.
    return bufferSliderEnabled() ? bufferLimit() : 10;
}

double TeacherCreateQuizController::bufferSliderValue() const
{
    return bufferSliderEnabled() ? std::clamp(bufferQuestions_, 0.0, double(bufferLimit())) : 0;
}

QString TeacherCreateQuizController::bufferError() const
{
    return totalAvailableQuestions_ < 10 ? QStringLiteral("Select more topics to enable buffer questions")
                                         : QString();
}

QString TeacherCreateQuizController::bufferInfo() const
{
    return totalAvailableQuestions_ >= 10 && bufferLimit() == 0
               ? QStringLiteral("No buffer questions available for selected topics")
               : QString();
}

QString TeacherCreateQuizController::totalPoolText() const
{
    return QString::number(int(std::floor(numberOfQuestions_ + bufferQuestions_)));
}

QString TeacherCreateQuizController::perAttemptText() const
{
    return QString::number(int(std::floor(numberOfQuestions_)));
}

QString TeacherCreateQuizController::perTopicText() const
{
    return QLocale::c().toString(getQuestionsPerTopic(), 'f', 1);
}

QString TeacherCreateQuizController::availableText() const
{
    return QString::number(totalAvailableQuestions_);
}
