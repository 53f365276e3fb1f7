/*
 * Turns a quiz's navigation map and the server's records into two sorted student lists, the
 * figures and texts drawn from them, and a workbook file. setQuizData() fills quiz_,
 * componentComplete() starts the load, and organizeStudentsByAttemptStatus() replaces both lists,
 * which the two list models and the score distribution then show. The export runs as a chain of
 * coroutines from handleExport() through exportToExcel() to saveWorkbook(), with isExporting_
 * barring a second run. The student to return to is kept outside the object, because it has to
 * pass from one controller to the next.
 */
#include "controllers/quiz_result_details_controller.h"

#include "export/export_file.h"
#include "services/notification_service.h"
#include "utils/clock.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <utility>

// Info is the lowest level on by default, so the debug line about a failed export appears once
// debug output is enabled for this category.
Q_LOGGING_CATEGORY(lcQuizResults, "orvanta.quizresults", QtInfoMsg)

namespace {

const QString kSeparator = QStringLiteral(" • ");

// A value of a navigation map: none when missing or null.
std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

// Missing, null and non-numeric values all give 0, while a numeric text such as "12" still gives
// 12.
qint64 integerOr0(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : 0;
}

// A lone text converts to a list of one entry. An empty list stays distinct from a missing one.
std::optional<QStringList> optionalTexts(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toStringList();
}

} // namespace

// ---- The controller ----

QuizResultDetailsController::QuizResultDetailsController(QObject *parent)
    : QuizResultDetailsController(nullptr, nullptr, Clock::system(), parent)
{}

// The clock is kept as a pointer and not owned, so it must outlive the controller.
QuizResultDetailsController::QuizResultDetailsController(ApiClient *api, FolderPicker *folderPicker,
                                                         const Clock &clock, QObject *parent)
    : LoadingController(api, parent), folderPicker_(folderPicker), clock_(&clock)
{}

void QuizResultDetailsController::setQuizData(const QVariantMap &quizData)
{
    if (quizData_ == quizData) {
        return;
    }
    // Both models were set up with quiz_.quizSize, so its change is wrapped in a reset that makes
    // views read their rows again. The student lists stay as they are, and no load starts here.
    attemptedModel_.beginReset();
    notAttemptedModel_.beginReset();
    quizData_ = quizData;
    quiz_.quizId = integerOr0(quizData.value(QStringLiteral("quizId")));
    quiz_.quizSize = integerOr0(quizData.value(QStringLiteral("quizSize")));
    quiz_.className = optionalText(quizData.value(QStringLiteral("className")));
    quiz_.subjectName = optionalText(quizData.value(QStringLiteral("subjectName")));
    quiz_.topics = optionalTexts(quizData.value(QStringLiteral("topics")));
    attemptedModel_.endReset();
    notAttemptedModel_.endReset();
    distribution_.setResults(attempted_, quiz_.quizSize, averageScore());
    Q_EMIT quizDataChanged();
    Q_EMIT resultsChanged();
    // The content may have come or gone with the new quiz.
    Q_EMIT loadStateChanged();
}

void QuizResultDetailsController::setFolderPicker(FolderPicker *picker)
{
    if (folderPicker_ != picker) {
        folderPicker_ = picker;
        Q_EMIT folderPickerChanged();
    }
}

// QML calls this once the initial properties are set, so quizId is known; a load begun in the
// constructor would ask for quiz 0. The dropped task keeps running, as QCoro tasks start at once
// and do not end with their handle.
void QuizResultDetailsController::componentComplete()
{
    loadQuizResults(quiz_.quizId);
}

double QuizResultDetailsController::averageScore() const
{
    // Without this an empty list would give 0/0, which is not a number. Scores 7, 8 and 10 give
    // 25/3, about 8.33.
    if (attempted_.isEmpty()) {
        return 0;
    }
    double sum = 0;
    for (const StudentResult &student : attempted_) {
        sum += double(student.score);
    }
    return sum / double(attempted_.size());
}

// Absent parts are skipped before joining, so no stray separator appears: a subject "Science"
// without a class and 20 questions gives "Science • 20 Questions".
QString QuizResultDetailsController::title() const
{
    QStringList parts;
    if (quiz_.className) {
        parts << *quiz_.className;
    }
    if (quiz_.subjectName) {
        parts << *quiz_.subjectName;
    }
    parts << QStringLiteral("%1 Questions").arg(quiz_.quizSize);
    return parts.join(kSeparator);
}

QString QuizResultDetailsController::topicLine() const
{
    return quiz_.topics ? quiz_.topics->join(kSeparator) : QString();
}

// The second number is all students, not the quiz size: 18 attempted and 6 not give "18/24".
QString QuizResultDetailsController::attemptedStat() const
{
    return QStringLiteral("%1/%2").arg(attempted_.size()).arg(attempted_.size() + notAttempted_.size());
}

QString QuizResultDetailsController::notAttemptedStat() const
{
    return QString::number(notAttempted_.size());
}

QString QuizResultDetailsController::averageText() const
{
    return fixedDecimals(averageScore(), 1) + u'/' + QString::number(quiz_.quizSize);
}

QString QuizResultDetailsController::attemptedHeading() const
{
    return QStringLiteral("Attempted (%1)").arg(attempted_.size());
}

QString QuizResultDetailsController::notAttemptedHeading() const
{
    return QStringLiteral("Not Attempted (%1)").arg(notAttempted_.size());
}

QCoro::Task<> QuizResultDetailsController::loadQuizResults(qint64 quizId)
{
    LoadWords words{QStringLiteral("Failed to load quiz results"),
                    {{404, QStringLiteral("Quiz not found or access denied")}}};
    // The callback's bool goes back to load(), telling it whether the answer had a usable shape.
    co_await load(QStringLiteral("/teacher/quiz/%1/results").arg(quizId), std::move(words),
                  [this](const json &data) { return organizeStudentsByAttemptStatus(data); });
}

QCoro::Task<> QuizResultDetailsController::retry(qint64 quizId)
{
    co_await loadQuizResults(quizId);
}

void QuizResultDetailsController::retry()
{
    loadQuizResults(quiz_.quizId);
}

bool QuizResultDetailsController::organizeStudentsByAttemptStatus(const json &records)
{
    // An empty array passes and leaves both lists empty, which makes hasContent() false.
    if (!records.is_array()) {
        return false;
    }
    // Collected in locals first: if the last of 30 records is bad, the other 29 are dropped and
    // the results on screen stay untouched.
    QList<StudentResult> attempted;
    QList<StudentResult> notAttempted;
    for (const json &record : records) {
        std::optional<StudentResult> student = StudentResult::fromJson(record);
        if (!student) {
            return false;
        }
        (student->hasAttempted ? attempted : notAttempted).append(std::move(*student));
    }
    // Merge-based, so students with equal keys keep the server's order.
    std::stable_sort(attempted.begin(), attempted.end(),
                     [](const StudentResult &a, const StudentResult &b) { return a.score > b.score; });
    // Students without a name therefore come first.
    std::stable_sort(notAttempted.begin(), notAttempted.end(), [](const StudentResult &a, const StudentResult &b) {
        // By UTF-16 code units, so case counts; a missing name is the empty text.
        return a.studentName.value_or(QString()) < b.studentName.value_or(QString());
    });

    attemptedModel_.beginReset();
    notAttemptedModel_.beginReset();
    attempted_ = std::move(attempted);
    notAttempted_ = std::move(notAttempted);
    attemptedModel_.endReset();
    notAttemptedModel_.endReset();
    // Has to follow the moves, since averageScore() reads attempted_ and would otherwise give the
    // previous load's mean.
    distribution_.setResults(attempted_, quiz_.quizSize, averageScore());
    Q_EMIT resultsChanged();
    return true;
}

void QuizResultDetailsController::setExporting(bool exporting)
{
    if (isExporting_ != exporting) {
        isExporting_ = exporting;
        Q_EMIT exportingChanged();
    }
}

QCoro::Task<WorkbookExport> QuizResultDetailsController::exportToExcel(ResultsWorkbookDetails details)
{
    // The screen, and this object with it, may be destroyed while the coroutine waits, so members
    // may be used after a wait only if self is still set.
    QPointer<QuizResultDetailsController> self(this);
    setExporting(true);
    // Shared by the exits below: lowers the exporting flag if the controller still exists, and
    // files the text under path for Saved or under error for the other outcomes.
    auto end = [&](WorkbookExport::Outcome outcome, QString pathOrError = {}) {
        if (self) {
            setExporting(false);
        }
        WorkbookExport result{outcome, {}, {}};
        (outcome == WorkbookExport::Saved ? result.path : result.error) = std::move(pathOrError);
        return result;
    };

    QPointer<FolderPicker> picker = folderPicker_;
    if (!picker) {
        co_return end(WorkbookExport::Failed, QStringLiteral("No folder picker"));
    }
    const std::optional<QString> folder = co_await picker->chooseFolder(kFolderPickerTitle);
    if (!self) {
        co_return end(WorkbookExport::Failed, QStringLiteral("The results have gone"));
    }
    if (!folder) {
        co_return end(WorkbookExport::Cancelled);
    }
    // Checked before any encoding starts. The words are for the teacher, the error text for the
    // log.
    if (QString words = folderWriteProblem(*folder); !words.isEmpty()) {
        WorkbookExport refused = end(WorkbookExport::Failed, QStringLiteral("The folder cannot be written"));
        refused.words = std::move(words);
        co_return refused;
    }

    const SavedFile saved = co_await saveWorkbook(std::move(details), *folder);
    // An empty path is how saveWorkbook() reports failure.
    if (saved.path.isEmpty()) {
        WorkbookExport failed = end(WorkbookExport::Failed, saved.error);
        failed.words = saved.words;
        co_return failed;
    }
    const QString path = saved.path;
    if (picker) {
        picker->rememberExportFolder(*folder, notifier_);
    }
    co_return end(WorkbookExport::Saved, path);
}

// Both parameters are taken by value, so they live in the coroutine's own frame and stay valid
// across the wait whatever the caller does.
QCoro::Task<SavedFile> QuizResultDetailsController::saveWorkbook(ResultsWorkbookDetails details, QString folder)
{
    // One moment for both the date in the sheet and the time in the name.
    const QDateTime now = clock_->now().toLocalTime();
    // Encoded and written by a worker, from plain values only, while the interface keeps drawing.
    const QString fileName = resultsWorkbookFileName(details.className, now);
    QFuture<SavedFile> job = saveResultsWorkbook(details, attempted_, notAttempted_, averageScore(), now.date(),
                                                 folder, fileName);
    // Nothing after this wait touches the controller, so the step can finish even if the screen
    // has closed.
    const SavedFile saved = co_await job;
    co_return saved;
}

QCoro::Task<> QuizResultDetailsController::handleExport()
{
    // exportToExcel() raises the flag before its first wait, so a second click already finds it
    // set. It gets a copy of quiz_, which a later setQuizData() cannot alter.
    if (isExporting_) {
        co_return;
    }
    QPointer<QuizResultDetailsController> self(this);
    const WorkbookExport result = co_await exportToExcel(quiz_);
    if (!self) {
        co_return;
    }
    switch (result.outcome) {
    case WorkbookExport::Saved:
        // The folder in full: the teacher may have picked any folder, and must find the file there.
        notifier_.success(QStringLiteral("File saved in %1: %2")
                              .arg(QDir::toNativeSeparators(QFileInfo(result.path).absolutePath()),
                                   QFileInfo(result.path).fileName()),
                          QStringLiteral("Export Successful"));
        break;
    case WorkbookExport::Cancelled:
        break;
    case WorkbookExport::Failed:
        qCDebug(lcQuizResults).noquote() << "Workbook not written:" << result.error;
        // Words name something the teacher can mend; without them a general message is shown and
        // the cause goes to the log alone.
        notifier_.error(result.words.isEmpty() ? QStringLiteral("Failed to export results. Please try again.")
                                               : result.words,
                        QStringLiteral("Export Failed"));
        break;
    }
}

void QuizResultDetailsController::downloadExcel()
{
    handleExport();
}

// A row outside the chosen list gives an empty map. The name is the one nameOrUnknown() gives, the
// same form takeReturnStudent() compares, so students without a name can be found again.
QVariantMap QuizResultDetailsController::studentNavigation(bool attempted, int row) const
{
    const QList<StudentResult> &students = attempted ? attempted_ : notAttempted_;
    if (row < 0 || row >= students.size()) {
        return {};
    }
    const StudentResult &student = students[row];
    return {
        {QStringLiteral("studentId"), student.studentId},
        {QStringLiteral("studentName"), student.nameOrUnknown()},
        {QStringLiteral("className"), quiz_.className ? QVariant(*quiz_.className) : QVariant()},
        {QStringLiteral("quizId"), quiz_.quizId},
    };
}

namespace {

// One slot shared by all controllers of the process, created at first use. It outlives the results
// screen that is closed and is read by the one made next.
std::optional<QVariantMap> &studentReturnedFrom()
{
    static std::optional<QVariantMap> student;
    return student;
}

} // namespace

void QuizResultDetailsController::noteReturnFrom(const QVariantMap &studentNavigation)
{
    studentReturnedFrom() = studentNavigation;
}

QVariantList QuizResultDetailsController::takeReturnStudent()
{
    // The note is emptied before it is checked, so one for another quiz is used up too. Call this
    // after the results have loaded: with empty lists it finds nothing and the note is gone.
    const std::optional<QVariantMap> from = std::exchange(studentReturnedFrom(), std::nullopt);
    if (!from || from->value(QStringLiteral("quizId")).toLongLong() != quiz_.quizId) {
        return {};
    }
    // Students without an id are told apart by name.
    const QString id = from->value(QStringLiteral("studentId")).toString();
    const QString name = from->value(QStringLiteral("studentName")).toString();
    // Searches the attempted list first. The third card of the other list gives [false, 2], rows
    // counting from 0.
    for (const bool attempted : {true, false}) {
        const QList<StudentResult> &students = attempted ? attempted_ : notAttempted_;
        for (qsizetype row = 0; row < students.size(); ++row) {
            if (students[row].studentId == id && students[row].nameOrUnknown() == name) {
                return {attempted, int(row)};
            }
        }
    }
    return {};
}
