#include "controllers/quiz_review_controller.h"

#include "services/notification_service.h"
#include "services/preferences.h"
#include "utils/random_source.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>

Q_LOGGING_CATEGORY(lcQuizReview, "orvanta.review", QtInfoMsg)

namespace {

const QString kQuizNotFound = QStringLiteral("Quiz not found");
const QString kLoadFailed = QStringLiteral("Failed to load quiz details");
const QString kUnknown = QStringLiteral("Unknown");

// A stored flag: only true or 1 (as the store writes it, or by hand) count as on.
bool readFlag(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

QString nameOf(const json &student)
{
    const json *name = jsonMember(student, "name");
    return name ? jsonText(*name) : kUnknown;
}

bool isTrue(const json *value)
{
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace

// ---- The rows ----

ReviewQuestionModel::ReviewQuestionModel(QuizReviewController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int ReviewQuestionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : controller_->totalQuestions();
}

QVariant ReviewQuestionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const json &question = controller_->questions().at(index.row());
    auto text = [&](const char *key) {
        const json *value = jsonMember(question, key);
        return value ? jsonText(*value) : QString();
    };
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case QuestionIdRole:
        return text("question_id");
    case QuestionTextRole:
        return text("question_text");
    case TopicRole:
        return text("topic");
    case CurrentRole:
        return index.row() == controller_->currentQuestionIndex();
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewQuestionModel::roleNames() const
{
    return {{NumberRole, "number"},
            {QuestionIdRole, "questionId"},
            {QuestionTextRole, "questionText"},
            {TopicRole, "topic"},
            {CurrentRole, "current"}};
}

ReviewOptionModel::ReviewOptionModel(QuizReviewController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int ReviewOptionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(controller_->options_.size());
}

QVariant ReviewOptionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const json &option = controller_->options_.at(index.row());
    switch (role) {
    case LetterRole: {
        const json *displayId = jsonMember(option, "display_id");
        return displayId ? QuizReviewController::letterFor(*displayId) : QString();
    }
    case TextRole: {
        const json *text = jsonMember(option, "text");
        return text ? jsonText(*text) : QString();
    }
    case MarkedRole:
        // Only correct options change once revealed; wrong ones are never marked.
        return controller_->answerRevealed() && isTrue(jsonMember(option, "is_correct"));
    case DisplayIdRole: {
        const json *displayId = jsonMember(option, "display_id");
        return displayId && displayId->is_number_integer() ? displayId->get<int>() : 0;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewOptionModel::roleNames() const
{
    return {{LetterRole, "letter"}, {TextRole, "text"}, {MarkedRole, "marked"}, {DisplayIdRole, "displayId"}};
}

ReviewStudentModel::ReviewStudentModel(QuizReviewController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int ReviewStudentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || controller_->hideNames() ? 0 : int(controller_->students_.size());
}

QVariant ReviewStudentModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const ReviewStudent &student = controller_->students_.at(index.row());
    switch (role) {
    case NameRole:
        return student.name;
    case MarkedRole:
        return controller_->answerRevealed() && student.correct;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewStudentModel::roleNames() const
{
    return {{NameRole, "name"}, {MarkedRole, "marked"}};
}

// ---- The controller ----

QuizReviewController::QuizReviewController(QObject *parent)
    : QuizReviewController(nullptr, RandomSource::system(), parent)
{}

QuizReviewController::QuizReviewController(ApiClient *api, RandomSource &random, QObject *parent)
    : LoadingController(api, parent), random_(&random)
{
    setPreferences(nullptr);
}

void QuizReviewController::setPreferences(Preferences *preferences)
{
    const bool own = preferences_ && preferences_->parent() == this;
    if (preferences_ && (preferences_ == preferences || (!preferences && own))) {
        return;
    }
    if (own) {
        preferences_->deleteLater();
    }
    preferences_ = preferences ? preferences : new Preferences(this);
    const bool hide = readFlag(preferences_->value(QLatin1String(kHideNamesKey)));
    if (hideNames_ != hide) {
        studentModel_.beginResetModel();
        hideNames_ = hide;
        studentModel_.endResetModel();
        Q_EMIT studentsChanged();
    }
}

void QuizReviewController::setQuizId(const QVariant &quizId)
{
    if (quizId_ != quizId) {
        quizId_ = quizId;
        Q_EMIT quizIdChanged();
    }
}

void QuizReviewController::componentComplete()
{
    bool ok = false;
    const qint64 id = quizId_.toLongLong(&ok);
    if (!ok) {
        qCDebug(lcQuizReview) << "No quiz to review:" << quizId_;
        return;
    }
    loadQuizDetails(id);
}

const json *QuizReviewController::currentQuestion() const
{
    if (currentIndex_ < 0 || currentIndex_ >= questions_.size()) {
        return nullptr;
    }
    return &questions_[currentIndex_];
}

QVariant QuizReviewController::currentQuestionValue() const
{
    const json *question = currentQuestion();
    if (!question) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(question->dump())).toVariant();
}

// ---- Loading ----

QCoro::Task<> QuizReviewController::loadQuizDetails(qint64 quizId)
{
    const LoadWords words{kLoadFailed, {{404, kQuizNotFound}}, 200, kLoadFailed};
    ApiRequest request{.path = QStringLiteral("/teacher/quiz/%1/details").arg(quizId)};
    AnswerReader read = [this, quizId, &words](ApiResult &answer) {
        const EnvelopeResult envelope = readEnvelope(answer, words);
        QString error = envelope.error;
        if (envelope.data && !applyDetails(*envelope.data)) {
            error = kNetworkError;
        }
        if (!error.isEmpty()) {
            qCDebug(lcQuizReview).noquote()
                << "Quiz" << quizId << "not loaded:" << error
                << (answer.error.isEmpty() ? QString() : u'(' + answer.error + u')');
        }
        return error;
    };
    co_await loadAnswer(std::move(request), std::move(read));
}

bool QuizReviewController::applyDetails(const json &data)
{
    if (!data.is_object()) {
        qCDebug(lcQuizReview) << "The quiz details are not an object";
        return false;
    }
    if (const auto info = data.find("quiz_info"); info != data.end() && !info->is_null() && !info->is_object()) {
        qCDebug(lcQuizReview) << "\"quiz_info\" is neither an object nor null";
        return false;
    }
    const auto found = data.find("questions");
    if (found == data.end() || !found->is_array()) {
        qCDebug(lcQuizReview) << "\"questions\" is missing or not a list";
        return false;
    }
    // Built aside, so that an answer of the wrong shape leaves the questions on show untouched.
    QList<json> questions;
    questions.reserve(qsizetype(found->size()));
    for (const json &question : *found) {
        if (!question.is_object()) {
            qCDebug(lcQuizReview) << "A question is not an object";
            return false;
        }
        json record = question;
        if (const json *options = jsonMember(question, "options")) {
            std::optional<json> shown = processOptions(*options, *random_);
            if (!shown) {
                qCDebug(lcQuizReview) << "A question's \"options\" is not a list";
                return false;
            }
            record["shuffled_options"] = std::move(*shown);
        }
        questions.append(std::move(record));
    }

    questionModel_.beginResetModel();
    questions_ = std::move(questions);
    currentIndex_ = 0;
    revealed_ = false;
    questionModel_.endResetModel();
    refreshRows();
    Q_EMIT currentQuestionChanged();
    Q_EMIT answerRevealedChanged();
    return true;
}

std::optional<json> QuizReviewController::processOptions(const json &options, RandomSource &random)
{
    if (!options.is_array()) {
        return std::nullopt;
    }
    QList<json> shown;
    int position = 0;
    for (const json &option : options) {
        ++position;
        const json *text = jsonMember(option, "text");
        if (!text) {
            continue;
        }
        // True/false questions carry "tf" placeholders in their third and fourth option.
        if (text->is_string() && toQString(text->get<std::string>()).trimmed().toLower() == QLatin1String("tf")) {
            continue;
        }
        const auto correct = option.find("is_correct");
        const auto ownId = option.find("id");
        json entry = json::object();
        entry["id"] = position;
        entry["text"] = *text;
        entry["is_correct"] = correct == option.end() ? json() : *correct;
        entry["original_id"] = ownId == option.end() ? json() : *ownId;
        shown.append(std::move(entry));
    }
    shuffle(shown, random);
    json result = json::array();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        shown[i]["display_id"] = int(i + 1);
        result.push_back(std::move(shown[i]));
    }
    return result;
}

// ---- Students ----

QList<ReviewStudent> QuizReviewController::orderStudents(const json &question, bool revealed)
{
    const json *students = jsonMember(question, "students");
    const json *assigned = students ? jsonMember(*students, "assigned") : nullptr;
    if (!assigned || !assigned->is_array()) {
        return {};
    }
    // Ids match only as equal JSON values: 5 matches 5 and 5.0, never "5". A missing id matches none.
    QList<json> correctIds;
    if (const json *correct = jsonMember(*students, "correct"); correct && correct->is_array()) {
        for (const json &entry : *correct) {
            if (const json *id = jsonMember(entry, "id")) {
                correctIds.append(*id);
            }
        }
    }
    QList<ReviewStudent> list;
    list.reserve(qsizetype(assigned->size()));
    for (const json &entry : *assigned) {
        const json *id = jsonMember(entry, "id");
        const bool correct = id && std::find(correctIds.cbegin(), correctIds.cend(), *id) != correctIds.cend();
        list.append(ReviewStudent{id ? *id : json(), nameOf(entry), correct});
    }
    // By name only, without regard to case; equal names keep the server's order.
    std::stable_sort(list.begin(), list.end(), [revealed](const ReviewStudent &a, const ReviewStudent &b) {
        if (revealed && a.correct != b.correct) {
            return a.correct;
        }
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

// ---- Moving ----

void QuizReviewController::moveTo(int index)
{
    currentIndex_ = index;
    revealed_ = false;
    if (!questions_.isEmpty()) {
        Q_EMIT questionModel_.dataChanged(questionModel_.index(0), questionModel_.index(totalQuestions() - 1),
                                          {ReviewQuestionModel::CurrentRole});
    }
    refreshRows();
    Q_EMIT currentQuestionChanged();
    Q_EMIT answerRevealedChanged();
}

void QuizReviewController::nextQuestion()
{
    if (hasNextQuestion()) {
        moveTo(currentIndex_ + 1);
    }
}

void QuizReviewController::previousQuestion()
{
    if (currentIndex_ > 0) {
        moveTo(currentIndex_ - 1);
    }
}

void QuizReviewController::goToQuestion(int index)
{
    if (index >= 0 && index < totalQuestions()) {
        moveTo(index);
    }
}

void QuizReviewController::revealAnswer()
{
    revealed_ = true;
    if (!options_.isEmpty()) {
        Q_EMIT optionModel_.dataChanged(optionModel_.index(0), optionModel_.index(int(options_.size()) - 1),
                                        {ReviewOptionModel::MarkedRole});
    }
    refreshStudents();
    Q_EMIT answerRevealedChanged();
}

void QuizReviewController::advance()
{
    if (!currentQuestion()) {
        return;
    }
    if (!revealed_) {
        revealAnswer();
    } else {
        nextQuestion();
    }
}

bool QuizReviewController::handleKey(int key, int modifiers)
{
    // Shortcuts with Ctrl, Alt or Meta belong to someone else.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        nextQuestion();
        return true;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        previousQuestion();
        return true;
    case Qt::Key_Space:
        advance();
        return true;
    // Home and End follow the first and last buttons, which are off where they would not move.
    case Qt::Key_Home:
        if (hasPreviousQuestion()) {
            goToQuestion(0);
        }
        return true;
    case Qt::Key_End:
        if (hasNextQuestion()) {
            goToQuestion(totalQuestions() - 1);
        }
        return true;
    case Qt::Key_R:
        if (currentQuestion()) {
            revealAnswer();
        }
        return true;
    default:
        return false;
    }
}

void QuizReviewController::refreshRows()
{
    optionModel_.beginResetModel();
    options_.clear();
    if (const json *question = currentQuestion()) {
        if (const json *shown = jsonMember(*question, "shuffled_options"); shown && shown->is_array()) {
            for (const json &option : *shown) {
                options_.append(option);
            }
        }
    }
    optionModel_.endResetModel();
    refreshStudents();
}

void QuizReviewController::refreshStudents()
{
    studentModel_.beginResetModel();
    const json *question = currentQuestion();
    students_ = question ? orderStudents(*question, revealed_) : QList<ReviewStudent>();
    studentModel_.endResetModel();
    Q_EMIT studentsChanged();
}

void QuizReviewController::setHideNames(bool hide)
{
    if (hideNames_ == hide) {
        return;
    }
    preferences_->setValue(QLatin1String(kHideNamesKey), hide);
    if (const QString words = preferences_->save(); !words.isEmpty()) {
        notifier_.error(words, QStringLiteral("Settings Not Saved"));
    }
    studentModel_.beginResetModel();
    hideNames_ = hide;
    studentModel_.endResetModel();
    Q_EMIT studentsChanged();
}

// ---- What the page shows ----

QString QuizReviewController::letterFor(const json &displayId)
{
    if (!displayId.is_number_integer()) {
        return {};
    }
    const auto value = displayId.get<qint64>();
    return value >= 1 && value <= 4 ? QString(QChar(u'A' + int(value - 1))) : QString();
}

QString QuizReviewController::statText(const json *value)
{
    return value ? jsonText(*value) : QStringLiteral("0");
}

QString QuizReviewController::percentText(const json *value)
{
    const double figure = value && value->is_number() ? value->get<double>() : 0.0;
    return QString::number(figure, 'f', 1) + u'%';
}

const json *QuizReviewController::statOf(const char *key) const
{
    const json *question = currentQuestion();
    const json *stats = question ? jsonMember(*question, "stats") : nullptr;
    return stats ? jsonMember(*stats, key) : nullptr;
}

QString QuizReviewController::positionText() const
{
    return QStringLiteral("Question %1 of %2").arg(currentIndex_ + 1).arg(totalQuestions());
}

QString QuizReviewController::questionIdText() const
{
    const json *question = currentQuestion();
    const json *id = question ? jsonMember(*question, "question_id") : nullptr;
    return QStringLiteral("UUID: ") + (id ? jsonText(*id) : QString());
}

QString QuizReviewController::topicText() const
{
    const json *question = currentQuestion();
    const json *topic = question ? jsonMember(*question, "topic") : nullptr;
    return topic ? jsonText(*topic) : QString();
}

QString QuizReviewController::questionText() const
{
    const json *question = currentQuestion();
    const json *text = question ? jsonMember(*question, "question_text") : nullptr;
    return text ? jsonText(*text) : QString();
}

QString QuizReviewController::assignedText() const
{
    return statText(statOf("assigned"));
}

QString QuizReviewController::correctText() const
{
    return statText(statOf("correct"));
}

QString QuizReviewController::wrongText() const
{
    return statText(statOf("wrong"));
}

QString QuizReviewController::accuracyText() const
{
    return percentText(statOf("accuracy"));
}

QuizReviewController::DockedAction QuizReviewController::dockedAction() const
{
    if (!revealed_) {
        return Reveal;
    }
    return hasNextQuestion() ? Next : Complete;
}

QString QuizReviewController::dockedCaption() const
{
    switch (dockedAction()) {
    case Reveal:
        return QStringLiteral("Reveal Correct Answer");
    case Next:
        return QStringLiteral("Next Question");
    case Complete:
        break;
    }
    return QStringLiteral("Quiz Complete");
}

bool QuizReviewController::hasStudentList() const
{
    const json *question = currentQuestion();
    return question && jsonMember(*question, "students") && jsonMember(*question, "students")->is_object();
}

QString QuizReviewController::studentsHeading() const
{
    const json *question = currentQuestion();
    const json *students = question ? jsonMember(*question, "students") : nullptr;
    const json *assigned = students ? jsonMember(*students, "assigned") : nullptr;
    return QStringLiteral("Students (%1)").arg(assigned && assigned->is_array() ? qsizetype(assigned->size()) : 0);
}

QString QuizReviewController::correctCountText() const
{
    if (!revealed_) {
        return {};
    }
    const auto correct = std::count_if(students_.cbegin(), students_.cend(),
                                       [](const ReviewStudent &student) { return student.correct; });
    return QStringLiteral("Correct: %1").arg(correct);
}

QString QuizReviewController::studentsEmptyText() const
{
    if (!currentQuestion()) {
        return {};
    }
    if (!hasStudentList()) {
        return QStringLiteral("No student data available");
    }
    return students_.isEmpty() ? QStringLiteral("No students assigned\nthis question") : QString();
}
