/*
 * Drives a page that reviews one quiz, turning the server's answer into rows, texts and flags for
 * QML. Once the page is built, componentComplete() starts the load, applyDetails() swaps in the
 * questions, and refreshRows() derives the option and student lists from the one on show. The
 * current index and the revealed flag decide what the page shows; moving changes both, while
 * revealing changes only the flag. State and derived lists are updated first and the controller's
 * signals sent after, so that a listener reading back sees matching values.
 */
#include "controllers/quiz_review_controller.h"

#include "services/notification_service.h"
#include "services/preferences.h"
#include "services/quiz_details.h"
#include "utils/random_source.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcQuizReview, "orvanta.review", QtInfoMsg)

namespace {

// Stands in for a missing student name, and is sorted among the real names like any other.
const QString kUnknown = QStringLiteral("Unknown");

// A stored flag: only true or 1 (as the store writes it, or by hand) count as on.
bool readFlag(const QVariant &value)
{
    // A real bool is taken as it is. Anything else is judged by its text, so " TRUE " and the
    // number 1 are on, while "yes", 2 and a value that was never stored are off.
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

} // namespace

// ---- The controller ----

QuizReviewController::QuizReviewController(QObject *parent)
    : QuizReviewController(nullptr, RandomSource::system(), parent)
{}

QuizReviewController::QuizReviewController(ApiClient *api, RandomSource &random, QObject *parent)
    : LoadingController(api, parent), random_(&random)
{
    // Gives the controller a Preferences object of its own from the start, so that setHideNames()
    // can use the pointer without a check even when QML assigns none.
    setPreferences(nullptr);
}

// Switches the store behind hideNames and takes over the value kept there. A null argument means a
// store owned by this controller; one passed in stays with its owner.
void QuizReviewController::setPreferences(Preferences *preferences)
{
    // Parentage tells the controller's own store from one handed in, and only its own may be
    // deleted here.
    const bool own = preferences_ && preferences_->parent() == this;
    // Nothing to do when the same store is set again, or when null is passed while the own store
    // is already in use. On the first call preferences_ is null, so this test fails and a store is
    // created.
    if (preferences_ && (preferences_ == preferences || (!preferences && own))) {
        return;
    }
    if (own) {
        preferences_->deleteLater();
    }
    preferences_ = preferences ? preferences : new Preferences(this);
    const bool hide = readFlag(preferences_->value(QLatin1String(kHideNamesKey)));
    // Hidden names alter what the student rows show, so the model is reset around the change, and
    // only when the flag really differs.
    if (hideNames_ != hide) {
        studentModel_.beginResetModel();
        hideNames_ = hide;
        studentModel_.endResetModel();
        Q_EMIT studentsChanged();
    }
}

void QuizReviewController::setQuizId(const QVariant &quizId)
{
    // Only stores and announces the id. The load is started by componentComplete(), so no fetch
    // begins here.
    if (quizId_ != quizId) {
        quizId_ = quizId;
        Q_EMIT quizIdChanged();
    }
}

void QuizReviewController::componentComplete()
{
    bool ok = false;
    // The id arrives from QML as a variant. An unset or non-numeric one fails the conversion, and
    // the page then stays without a load.
    const qint64 id = quizId_.toLongLong(&ok);
    if (!ok) {
        qCDebug(lcQuizReview) << "No quiz to review:" << quizId_;
        return;
    }
    // The returned task is not kept: a QCoro task starts at once and runs on without anyone
    // awaiting it.
    loadQuizDetails(id);
}

// The pointer leads into questions_, so it must not be held across a load, which replaces that
// list. An empty list gives null even though the index rests at 0.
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
    // Goes through JSON text to turn the record into Qt's own map and list types, which QML can
    // read. The added "shuffled_options" are part of it.
    return QJsonDocument::fromJson(QByteArray::fromStdString(question->dump())).toVariant();
}

// ---- Loading ----

QCoro::Task<> QuizReviewController::loadQuizDetails(qint64 quizId)
{
    ApiRequest request{.path = quizDetailsPath(quizId)};
    AnswerReader read = [this, quizId](ApiResult &answer) {
        // Runs once the answer is there. The text it returns is the error to show, and an empty
        // one means that the questions were taken.
        const QuizDetailsReading reading = readQuizDetails(answer);
        QString error = reading.words;
        // Details that were read but do not fit the review count as a failure too, and are
        // reported with the general network error.
        if (reading.details && !applyDetails(*reading.details)) {
            error = kNetworkError;
        }
        if (!error.isEmpty()) {
            qCDebug(lcQuizReview).noquote()
                << "Quiz" << quizId << "not loaded:" << error
                << (reading.why.isEmpty() || reading.why == error ? QString() : u'(' + reading.why + u')');
        }
        return error;
    };
    co_await loadAnswer(std::move(request), std::move(read));
}

// Works in two stages: first every record is prepared in a local list, then the members are
// replaced in one go. Any return of false happens in the first stage, so a failed reload keeps the
// old questions, position and reveal state.
bool QuizReviewController::applyDetails(const QuizDetails &details)
{
    // The review needs the questions; the reader has checked the rest of the shape.
    if (!details.questions) {
        qCDebug(lcQuizReview) << "\"questions\" is missing";
        return false;
    }
    const json &found = *details.questions;
    // Built aside, so that an answer of the wrong shape leaves the questions on show untouched.
    QList<json> questions;
    questions.reserve(qsizetype(found.size()));
    for (const json &question : found) {
        json record = question;
        // A question without options is still accepted; it gets no "shuffled_options", and
        // refreshRows() then shows no option rows for it.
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

    // List, position and flag change together inside the reset, so the model never announces rows
    // that belong to the old list. The rows derived from the current question follow once the new
    // list is in place.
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
        // Counted before anything is skipped, so "id" is the option's place in the stored list.
        // With the options Yes, No, tf, tf, the entries kept have ids 1 and 2.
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
        // A missing flag or id becomes JSON null, so each entry has the same keys.
        entry["is_correct"] = correct == option.end() ? json() : *correct;
        entry["original_id"] = ownId == option.end() ? json() : *ownId;
        shown.append(std::move(entry));
    }
    shuffle(shown, random);
    json result = json::array();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Numbered only after the shuffle. If No (id 2) lands first, it gets display_id 1 and so
        // the letter A, while its id stays 2.
        shown[i]["display_id"] = int(i + 1);
        result.push_back(std::move(shown[i]));
    }
    return result;
}

// ---- Students ----

QList<ReviewStudent> QuizReviewController::orderStudents(const json &question, bool revealed)
{
    // Without an "assigned" array there are no rows. A missing "correct" list only means that
    // nobody is marked as correct.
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
        // Once revealed, correct students form the first group and names order each group. With
        // ben, Amy and Cara assigned and only ben correct, the order is Amy, ben, Cara before and
        // ben, Amy, Cara after.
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
    // The index is not checked here; the callers keep it within the list. Moving to the question
    // already on show hides its answer again.
    currentIndex_ = index;
    revealed_ = false;
    if (!questions_.isEmpty()) {
        // All rows are announced, since the row that was current and the one that now is both
        // change. The check for an empty list avoids a range ending at row -1.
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
    // The flag must be set before refreshStudents(), which sorts by it.
    revealed_ = true;
    if (!options_.isEmpty()) {
        // Options keep their order when revealed, so only their marking is announced; the students
        // may change places and are rebuilt.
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
        // Does nothing on the last question, where the answer stays revealed.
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
        // A key that belongs to the page returns true even when there is nowhere to move, so the
        // caller sees it as handled.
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
        // Without this check, Home on the first question would go through moveTo() and hide an
        // answer already revealed. End is guarded in the same way on the last question.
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
    // Sorted afresh from the question record each time, because the order depends on revealed_.
    // With no question on show the list is emptied.
    students_ = question ? orderStudents(*question, revealed_) : QList<ReviewStudent>();
    studentModel_.endResetModel();
    Q_EMIT studentsChanged();
}

void QuizReviewController::setHideNames(bool hide)
{
    if (hideNames_ == hide) {
        return;
    }
    // Stored and saved before the switch takes effect. A failed save is only reported: the names
    // are still hidden or shown as asked.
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
    // The number 3 gives C; the text "3" and the fraction 3.0 give nothing, as neither is a JSON
    // integer.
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
    // The figure is taken as a percentage already and is not scaled: 66.666 becomes "66.7%" and
    // 0.5 becomes "0.5%".
    const double figure = value && value->is_number() ? value->get<double>() : 0.0;
    return QString::number(figure, 'f', 1) + u'%';
}

const json *QuizReviewController::statOf(const char *key) const
{
    // Each step passes a null on, so a missing question, "stats" or key all end as null, which
    // statText() and percentText() turn into a zero.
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
    // A hidden answer comes first, so even the last question offers Reveal before Complete.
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
    // Counts the server's list directly; anything but an array counts as 0.
    return QStringLiteral("Students (%1)").arg(assigned && assigned->is_array() ? qsizetype(assigned->size()) : 0);
}

QString QuizReviewController::correctCountText() const
{
    if (!revealed_) {
        return {};
    }
    // Relies on students_ having been rebuilt for the current question, which is why this text is
    // renewed by studentsChanged.
    const auto correct = std::count_if(students_.cbegin(), students_.cend(),
                                       [](const ReviewStudent &student) { return student.correct; });
    return QStringLiteral("Correct: %1").arg(correct);
}

QString QuizReviewController::studentsEmptyText() const
{
    if (!currentQuestion()) {
        return {};
    }
    // Keeps two cases apart: a question with no "students" object at all, and one whose list of
    // assigned students came out empty.
    if (!hasStudentList()) {
        return QStringLiteral("No student data available");
    }
    return students_.isEmpty() ? QStringLiteral("No students assigned\nthis question") : QString();
}
