/*
 * Loads the teacher's quizzes, groups them by class and serves them as expandable sections of
 * cards, with actions to download, print or reprint a quiz's paper. A successful load goes through
 * groupQuizzes, which replaces groups_ and the expansion state and rebuilds model_; later toggles
 * change expanded_ and pass model_ only the differences. The paper actions find their quiz by
 * group and index, copy what they need and await paper_, then announce the outcome if the
 * controller still exists. A reload replaces groups_, so a pointer from quizAt must not be used
 * after a co_await.
 */
#include "controllers/quiz_list_controller.h"

#include "utils/clock.h"
#include "utils/date_time.h"
#include "utils/random_source.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kUnknown = QStringLiteral("Unknown");
// Reported by the paper actions when paperDetails yields nothing for a record; no export is
// started then.
const QString kWrongType = QStringLiteral("The quiz record has a value of the wrong type");

// A present value as text, the way it came; absent when missing or null.
QString asText(const json *value, const QString &absent = QString())
{
    return value ? jsonText(*value) : absent;
}

// The card's title: the first subject's name.
QString subjectOf(const json &quiz)
{
    // Later subjects are ignored, and a first subject without a name also gives "Unknown".
    const json *subjects = jsonMember(quiz, "subjects");
    if (!subjects || !subjects->is_array() || subjects->empty()) {
        return kUnknown;
    }
    return asText(jsonMember(subjects->front(), "subject"), kUnknown);
}

// Each array element yields one entry, with "Unknown" for an unnamed topic, so the list is as long
// as the array. A missing member or one that is not an array gives an empty list.
QStringList topicsOf(const json &quiz)
{
    QStringList names;
    if (const json *topics = jsonMember(quiz, "topics"); topics && topics->is_array()) {
        for (const json &topic : *topics) {
            names << asText(jsonMember(topic, "topic"), kUnknown);
        }
    }
    return names;
}

// An integer member: 0 when absent, none when it is something else.
std::optional<qint64> integerOr0(const json &quiz, const char *key)
{
    const json *value = jsonMember(quiz, key);
    if (!value) {
        return 0;
    }
    // The text "5" and the number 5.0 are not integers here: both give none rather than 0, which
    // keeps a wrong type apart from a missing value.
    if (!value->is_number_integer()) {
        return std::nullopt;
    }
    return value->get<qint64>();
}

// Unlike integerOr0, a missing id gives none, because 0 would pass for a real id and the card
// would offer actions for it.
std::optional<qint64> quizIdOf(const json &quiz)
{
    const json *value = jsonMember(quiz, "quiz_id");
    return value && value->is_number_integer() ? std::optional(value->get<qint64>()) : std::nullopt;
}

// Uses int when the value survives the round trip through it: 2147483647 stays an int, 2147483648
// becomes a 64-bit value.
QVariant number(qint64 value)
{
    return value == qint64(int(value)) ? QVariant(int(value)) : QVariant(value);
}

// The number of the first "Class {digits}" in a title, without leading zeros.
std::optional<QString> classNumberIn(const QString &title)
{
    // Without the Unicode option \d matches only 0 to 9, which is what compareNumbers relies on.
    static const QRegularExpression pattern(QStringLiteral("Class (\\d+)"));
    const QRegularExpressionMatch match = pattern.match(title);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString digits = match.captured(1);
    // The last digit is always kept: "007" becomes "7" and "000" becomes "0".
    while (digits.size() > 1 && digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    return digits;
}

// Compares two numbers written in ASCII digits without leading zeros, of any length.
int compareNumbers(const QString &a, const QString &b)
{
    // Without leading zeros the longer number is the larger, so 9 comes before 10. At equal
    // length, text order is numeric order. Nothing is converted to an integer, so a long run of
    // digits cannot overflow.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

} // namespace

// ---- The controller ----

QuizListController::QuizListController(QObject *parent)
    : QuizListController(nullptr, nullptr, Clock::system(), RandomSource::system(), parent)
{}

QuizListController::QuizListController(ApiClient *api, FolderPicker *folderPicker, const Clock &clock,
                                       RandomSource &random, QObject *parent)
    : LoadingController(api, parent), folderPicker_(folderPicker), paper_(api, folderPicker, clock, random, this),
      print_(this)
{
    // paper_ is given the client separately, so a change of it has to be passed on; otherwise
    // exports would go on with the earlier one.
    connect(this, &LoadingController::apiChanged, this, [this] { paper_.setApi(this->api()); });
    connect(&paper_, &QuizPaperExport::busyChanged, this, &QuizListController::downloadingChanged);
    // The form only reports what was chosen; the work is done here, where the group and index can
    // be turned into a quiz.
    connect(&print_, &QuizPrintForm::printRequested, this,
            [this](int group, int index, PaperPrintOptions choice) { handlePrintSets(group, index, choice); });
    connect(&print_, &QuizPrintForm::reprintRequested, this,
            [this](int group, int index, const QString &code, bool keys) { handleReprint(group, index, code, keys); });
}

void QuizListController::setNotifier(NotificationService *notifier)
{
    notifier_ = notifier;
    paper_.setNotifier(notifier_);
    print_.setNotifier(notifier_);
}

void QuizListController::setPreferences(Preferences *preferences)
{
    preferences_ = preferences;
    print_.setPreferences(preferences);
}

// The comparison keeps folderPickerChanged for real changes, so setting the same picker again
// announces nothing.
void QuizListController::setFolderPicker(FolderPicker *picker)
{
    if (folderPicker_ != picker) {
        folderPicker_ = picker;
        paper_.setFolderPicker(picker);
        Q_EMIT folderPickerChanged();
    }
}

// Qt calls this once the QML object's initial properties are set, so the first load starts here
// rather than in the constructor.
void QuizListController::componentComplete()
{
    refresh();
}

QCoro::Task<> QuizListController::fetchQuizzes()
{
    LoadWords words{
        QStringLiteral("Failed to load quizzes"),
        {{401, QStringLiteral("Unauthorized access")}, {404, QStringLiteral("No quizzes found")}}};
    // An answer that is not an array is turned down before groupQuizzes runs, so the groups shown
    // until then stay untouched.
    co_await load(QStringLiteral("/teacher/quizzes"), std::move(words), [this](const json &data) {
        if (!data.is_array()) {
            return false;
        }
        groupQuizzes(data);
        return true;
    });
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void QuizListController::refresh()
{
    fetchQuizzes();
}

// The title doubles as the key for grouping and expansion, so quizzes with the same title share
// one section. Number 10 with section A gives "Class 10 A"; without a number the section is
// ignored.
QString QuizListController::groupTitle(const json &quiz)
{
    const QString classNumber = asText(jsonMember(quiz, "class_number"));
    const QString section = asText(jsonMember(quiz, "class_section"));
    if (classNumber.isEmpty()) {
        return QStringLiteral("Unknown Class");
    }
    return section.isEmpty() ? QStringLiteral("Class %1").arg(classNumber)
                             : QStringLiteral("Class %1 %2").arg(classNumber, section);
}

// Numbers decide first, so "Class 9 B" comes before "Class 10 A". Equal numbers, or a title
// without one, fall back to text order: "Class 10 A" precedes "Class 10 B", and "Unknown Class"
// follows the "Class" titles because U sorts after C.
bool QuizListController::groupComesBefore(const QString &a, const QString &b)
{
    const std::optional<QString> numberA = classNumberIn(a);
    const std::optional<QString> numberB = classNumberIn(b);
    if (numberA && numberB) {
        if (const int order = compareNumbers(*numberA, *numberB); order != 0) {
            return order < 0;
        }
    }
    return a < b; // UTF-16 code units
}

// Builds the new groups aside and moves them in when complete. Within a group the quizzes keep the
// order in which they arrived.
void QuizListController::groupQuizzes(const json &quizzes)
{
    QList<QuizGroup> groups;
    // Holds positions rather than pointers, because appending to groups may move its elements. The
    // positions are valid only until the sort below.
    QHash<QString, qsizetype> rowOf;
    for (const json &quiz : quizzes) {
        const QString title = groupTitle(quiz);
        auto row = rowOf.constFind(title);
        if (row == rowOf.cend()) {
            row = rowOf.insert(title, groups.size());
            groups.append(QuizGroup{title, {}});
        }
        groups[*row].quizzes.append(quizRecord(quiz));
    }
    // Merge-based: memory-safe even for titles that the rule cannot order consistently.
    std::stable_sort(groups.begin(), groups.end(), [](const QuizGroup &a, const QuizGroup &b) {
        return groupComesBefore(a.title, b.title);
    });

    groups_ = std::move(groups);
    // Every load, a refresh included, forgets what was open and opens just the first group in
    // sorted order. This happens before the rebuild and the signal, so listeners see the new
    // groups and the new expansion together.
    expanded_.clear();
    if (!groups_.isEmpty()) {
        expanded_.insert(groups_.front().title);
    }
    model_.rebuild();
    Q_EMIT groupsChanged();
}

QStringList QuizListController::expandedClassList() const
{
    QStringList titles;
    // Walks the groups and not the set, because a QSet has no dependable order; the titles come
    // out as the sections are shown.
    for (const QuizGroup &group : groups_) {
        if (expanded_.contains(group.title)) {
            titles << group.title;
        }
    }
    return titles;
}

// The caller copies expanded_ before changing it, since the earlier state is needed here to find
// which groups differ. Groups in the same state as before cause no call to the model, but
// groupsChanged is emitted even when none differs.
void QuizListController::announceExpansion(const QSet<QString> &before)
{
    for (qsizetype group = 0; group < groups_.size(); ++group) {
        const bool wasOpen = before.contains(groups_[group].title);
        const bool isOpen = expanded_.contains(groups_[group].title);
        if (wasOpen && !isOpen) {
            model_.close(int(group));
        } else if (!wasOpen && isOpen) {
            model_.open(int(group));
        }
    }
    Q_EMIT groupsChanged();
}

void QuizListController::toggleClass(const QString &title)
{
    const QSet<QString> before = expanded_;
    // remove returns false when the title was not open, and that is the case in which it must be
    // opened.
    if (!expanded_.remove(title)) {
        expanded_.insert(title);
    }
    announceExpansion(before);
}

void QuizListController::expandAll()
{
    const QSet<QString> before = expanded_;
    for (const QuizGroup &group : groups_) {
        expanded_.insert(group.title);
    }
    announceExpansion(before);
}

void QuizListController::collapseAll()
{
    const QSet<QString> before = expanded_;
    expanded_.clear();
    announceExpansion(before);
}

QString QuizListController::formatDate(const json &value)
{
    return value.is_string() ? formatDate(toQString(value.get<std::string>())) : kUnknown;
}

QString QuizListController::formatDate(const QString &text)
{
    const std::optional<QDateTime> moment = parseDateTime(text);
    if (!moment) {
        return kUnknown;
    }
    // The day is taken in local time: 20:00 UTC on 5 March reads as 6 March at UTC+5:30. The fixed
    // English locale keeps the month names independent of the system's language.
    return QLocale(QLocale::English).toString(moment->toLocalTime(), QStringLiteral("d MMM, yyyy"));
}

// Several values are kept twice: as text for the card and as integers for the paper and the
// results page. A quiz_size sent as the text "20" can thus still be shown while quizSize is none.
// With 12 attempts in a class of 40, attemptsText is "12/40".
QuizRecord QuizListController::quizRecord(const json &quiz)
{
    const json *created = jsonMember(quiz, "created_date");
    const QString quizSize = asText(jsonMember(quiz, "quiz_size"), QStringLiteral("0"));
    QuizRecord record;
    record.quizId = quizIdOf(quiz);
    // The text is kept even when the id is not an integer, so the card can show an id that quizId
    // does not hold. Without any id it stays unset, which lets each later use choose its own
    // substitute.
    if (const json *id = jsonMember(quiz, "quiz_id")) {
        record.idText = jsonText(*id);
    }
    record.subject = subjectOf(quiz);
    record.topics = topicsOf(quiz);
    record.language = asText(jsonMember(quiz, "language"));
    record.quizSizeText = quizSize;
    record.poolSizeText = asText(jsonMember(quiz, "pool_size"), QStringLiteral("0"));
    record.attemptsText = asText(jsonMember(quiz, "total_attempts"), QStringLiteral("0")) + u'/' +
                          asText(jsonMember(quiz, "class_size"), QStringLiteral("0"));
    record.averageText = asText(jsonMember(quiz, "average_marks"), QStringLiteral("0")) + u'/' + quizSize;
    if (created && created->is_string()) {
        record.created = toQString(created->get<std::string>());
    }
    record.quizSize = integerOr0(quiz, "quiz_size");
    record.poolSize = integerOr0(quiz, "pool_size");
    return record;
}

QVariantMap QuizListController::quizCard(const json &quiz)
{
    return quizCard(quizRecord(quiz), groupTitle(quiz));
}

QVariantMap QuizListController::quizCard(const QuizRecord &quiz, const QString &groupTitle)
{
    // What the card's three actions act on, for a screen reader that reads one button of many.
    const QString about =
        QStringLiteral("%1, %2, quiz %3").arg(quiz.subject, groupTitle, quiz.idText.value_or(kUnknown));
    // The lookup is exact, letter case included; a language not listed gives an empty chip text.
    static const QHash<QString, QString> languageChips = {{QStringLiteral("English"), QStringLiteral("English")},
                                                           {QStringLiteral("Punjabi"), QStringLiteral("ਪੰਜਾਬੀ")},
                                                           {QStringLiteral("Hindi"), QStringLiteral("हिंदी")}};
    // Without an integer id, quizId is an invalid QVariant and hasActions is false, while the
    // texts are filled in all the same.
    return {
        {QStringLiteral("title"), quiz.subject},
        {QStringLiteral("about"), about},
        {QStringLiteral("languageText"), languageChips.value(quiz.language)},
        {QStringLiteral("downloadDescription"), QStringLiteral("Download paper for ") + about},
        {QStringLiteral("resultsDescription"), QStringLiteral("Results for ") + about},
        {QStringLiteral("reviewDescription"), QStringLiteral("Review ") + about},
        {QStringLiteral("printDescription"), QStringLiteral("Print sets for ") + about},
        {QStringLiteral("quizSizeText"), QStringLiteral("Quiz : ") + quiz.quizSizeText},
        {QStringLiteral("poolSizeText"), QStringLiteral("Total : ") + quiz.poolSizeText},
        {QStringLiteral("topics"), quiz.topics},
        {QStringLiteral("attempts"), quiz.attemptsText},
        {QStringLiteral("average"), quiz.averageText},
        {QStringLiteral("idText"), QStringLiteral("ID: ") + quiz.idText.value_or(QString())},
        {QStringLiteral("createdDate"), quiz.created ? formatDate(*quiz.created) : kUnknown},
        {QStringLiteral("quizId"), quiz.quizId ? number(*quiz.quizId) : QVariant()},
        {QStringLiteral("hasActions"), quiz.quizId.has_value()},
    };
}

// Takes 88 off the window width and divides the rest by a factor that grows with the window; each
// limit belongs to the narrower range. 1300 gives 1212 / 1.4, about 866; 1700 gives 1612 / 1.6 =
// 1007.5; 1900 gives 1812 / 2 = 906.
double QuizListController::cardWidth(double windowWidth)
{
    const double available = windowWidth - 88;
    if (windowWidth <= 1300) {
        return available / 1.4;
    }
    return windowWidth <= 1700 ? available / 1.6 : available / 2;
}

// Positions come from the screen and may be out of date after a reload, so both are checked
// against the present groups; null means there is no such quiz. The pointer leads into groups_ and
// is valid only until the next groupQuizzes.
const QuizRecord *QuizListController::quizAt(int group, int index) const
{
    if (group < 0 || group >= groups_.size() || index < 0 || index >= groups_[group].quizzes.size()) {
        return nullptr;
    }
    return &groups_[group].quizzes[index];
}

QVariantMap QuizListController::resultsNavigation(int group, int index) const
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz) {
        return {};
    }
    // A quizSize of the wrong type is passed on as 0, and a missing id as an invalid QVariant.
    return {
        {QStringLiteral("quizId"), quiz->quizId ? number(*quiz->quizId) : QVariant()},
        {QStringLiteral("quizSize"), number(quiz->quizSize.value_or(0))},
        {QStringLiteral("quizTitle"), quiz->subject},
        {QStringLiteral("className"), groups_[group].title},
        {QStringLiteral("subjectName"), quiz->subject},
        {QStringLiteral("topics"), quiz->topics},
    };
}

QCoro::Task<> QuizListController::handleDownloadPDF(int group, int index)
{
    const QuizRecord *quiz = quizAt(group, index);
    // One export at a time: a request made while paper_ is busy is dropped without a message.
    if (!quiz || isDownloading()) {
        co_return;
    }
    QPointer<QuizListController> self(this);
    // The details and the id are copied out before the co_await, because a reload in the meantime
    // would leave quiz dangling.
    std::optional<QuestionPaperDetails> details = QuizPaperExport::paperDetails(*quiz, groups_[group].title);
    const qint64 quizId = quiz->quizId.value_or(0);

    PaperOutcome download;
    if (!details) {
        download.error = kWrongType;
    } else {
        download = co_await paper_.download(std::move(*details), quizId);
    }
    if (!self) {
        // The list has gone: nobody is left to tell.
        co_return;
    }
    paper_.announce(download);
}

void QuizListController::downloadPaper(int group, int index)
{
    handleDownloadPDF(group, index);
}

// ---- Paper sets ----

void QuizListController::openPrintDialog(int group, int index)
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz || isDownloading()) {
        return;
    }
    // The form gets the position and not the quiz itself; its requests come back with a group and
    // index, and the quiz is then looked up afresh.
    print_.open(group, index,
                QStringLiteral("%1, %2, quiz %3")
                    .arg(quiz->subject, groups_[group].title, quiz->idText.value_or(QStringLiteral("Unknown"))));
}

QCoro::Task<> QuizListController::handlePrintSets(int group, int index, PaperPrintOptions options)
{
    const QuizRecord *quiz = quizAt(group, index);
    // Checked again although openPrintDialog did so, because the groups may have been reloaded or
    // an export begun while the form was open.
    if (!quiz || isDownloading()) {
        co_return;
    }
    QPointer<QuizListController> self(this);
    std::optional<QuestionPaperDetails> details = QuizPaperExport::paperDetails(*quiz, groups_[group].title);
    const qint64 quizId = quiz->quizId.value_or(0);

    PaperOutcome printed;
    if (!details) {
        printed.error = kWrongType;
    } else {
        printed = co_await paper_.printSets(std::move(*details), quizId, options);
    }
    if (!self) {
        co_return;
    }
    paper_.announce(printed);
}

// typedCode is taken by value, since the reference the signal delivers need not outlive the first
// suspension. The result goes one of two ways: a refusal returns to the form, anything else is
// announced.
QCoro::Task<> QuizListController::handleReprint(int group, int index, QString typedCode, bool keys)
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz || isDownloading()) {
        co_return;
    }
    QPointer<QuizListController> self(this);
    std::optional<QuestionPaperDetails> details = QuizPaperExport::paperDetails(*quiz, groups_[group].title);
    const qint64 quizId = quiz->quizId.value_or(0);
    PaperOutcome printed;
    if (!details) {
        printed.error = kWrongType;
    } else {
        // Called only once the details exist, so a record with a wrong type never puts the form
        // into its checking state.
        print_.startChecking();
        // Once the code holds, the form closes and the folder is asked for. Made before the co_await:
        // GCC 12 destroys a lambda made inside one twice.
        std::function<void()> closeForm = [self] {
            // The callback runs from within the export, at a time when the controller may already
            // be gone, hence the check before print_ is touched.
            if (self) {
                self->print_.closeReprint();
            }
        };
        printed = co_await paper_.reprint(std::move(*details), quizId, std::move(typedCode), keys, std::move(closeForm));
    }
    if (!self) {
        co_return;
    }
    // A refusal is told in the form itself, so announce is skipped.
    if (!printed.refusal.isEmpty()) {
        print_.refuse(printed.refusal);
        co_return;
    }
    paper_.announce(printed);
}
