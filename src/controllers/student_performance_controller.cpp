/*
 * Loads one student's quiz summary and turns it into numbers and texts for the screen. The
 * navigation map supplies the identifier, which becomes a request path; the answer is checked as a
 * whole and then swapped into the stored figures and the list model in one step. The figures are
 * not cached as texts: the getters work them out from the stored JSON at each call, and the change
 * signals tell bindings when to read again. The map must be set before the component completes,
 * because the first load takes the identifier from it.
 */
#include "controllers/student_performance_controller.h"

#include "controllers/quiz_result_details_controller.h"
#include "utils/string_extensions.h"

#include <QLoggingCategory>
#include <QUrl>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPerformance, "orvanta.performance", QtInfoMsg)

namespace {

const QString kSeparator = QStringLiteral(" • ");

// A JSON number cut to a whole number towards zero; none for anything else, or one too large.
std::optional<qint64> wholeNumber(const json *value)
{
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    // Unsigned numbers are tested first because the JSON library counts them as integers too; one
    // above the signed maximum, read as qint64, would wrap to a negative number.
    if (value->is_number_unsigned()) {
        const quint64 number = value->get<quint64>();
        return number <= quint64(std::numeric_limits<qint64>::max()) ? std::optional(qint64(number))
                                                                     : std::nullopt;
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    // 2.9 becomes 2 and -2.9 becomes -2. The bound lies just below 2^63 (about 9.22e18), since
    // converting a double outside the range of qint64 is undefined.
    const double number = std::trunc(value->get<double>());
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) {
        return std::nullopt;
    }
    return qint64(number);
}

std::optional<QString> optionalText(const QVariant &value)
{
    // A key absent from the map gives an invalid variant; that and a null one mean no value, so
    // the caller can leave the part out instead of showing an empty one.
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

// ---- Records ----

PerformanceAttempt PerformanceAttempt::fromJson(const json &record)
{
    PerformanceAttempt attempt;
    attempt.score = wholeNumber(jsonMember(record, "score")).value_or(0);
    // A number sent as text counts as missing too, since wholeNumber yields nothing for it.
    attempt.quizSize = wholeNumber(jsonMember(record, "quiz_size")).value_or(1);
    if (const json *topics = jsonMember(record, "topics"); topics && topics->is_array()) {
        for (const json &topic : *topics) {
            const json *name = jsonMember(topic, "topic");
            // A topic without a name still takes its place in the list, so the list stays as long
            // as the record's.
            attempt.topics << (name ? jsonText(*name) : QStringLiteral("Unknown"));
        }
    }
    return attempt;
}

double SubjectPerformance::percentage() const
{
    // Without this check the division below would be 0/0, which is NaN for doubles.
    if (attempts.isEmpty()) {
        return 0;
    }
    // Attempts at 20% and 100% give 60%, whatever the sizes of their quizzes.
    double sum = 0;
    for (const PerformanceAttempt &attempt : attempts) {
        sum += attempt.percentage();
    }
    return sum / double(attempts.size());
}

SubjectPerformance SubjectPerformance::fromJson(const json &record)
{
    SubjectPerformance subject;
    subject.record = record;
    const json *name = jsonMember(record, "subject");
    subject.subject = name ? jsonText(*name) : QStringLiteral("Unknown Subject");
    if (const json *attempts = jsonMember(record, "attempts"); attempts && attempts->is_array()) {
        for (const json &attempt : *attempts) {
            subject.attempts << PerformanceAttempt::fromJson(attempt);
        }
    }
    return subject;
}

// ---- The controller ----

StudentPerformanceController::StudentPerformanceController(ApiClient *api, QObject *parent)
    : LoadingController(api, parent)
{}

// Stores the map and its parts but loads nothing: after a later change the figures stay those of
// the previous load until reload() is called. An equal map is ignored, so bindings aren't woken
// for nothing.
void StudentPerformanceController::setStudentData(const QVariantMap &studentData)
{
    if (studentData_ == studentData) {
        return;
    }
    studentData_ = studentData;
    studentId_ = studentData.value(QStringLiteral("studentId")).toString();
    studentName_ = studentData.value(QStringLiteral("studentName")).toString();
    className_ = optionalText(studentData.value(QStringLiteral("className")));
    Q_EMIT studentDataChanged();
}

// QML calls this once the initial property values are set, so the student's identifier is known by
// now; a load in the constructor would go out without it.
void StudentPerformanceController::componentComplete()
{
    reload();
}

void StudentPerformanceController::reload()
{
    loadPerformanceSummary(studentId_);
}

void StudentPerformanceController::noteBack() const
{
    QuizResultDetailsController::noteReturnFrom(studentData_);
}

std::optional<QString> StudentPerformanceController::performancePath(const QString &studentId)
{
    // QUrl turns %2E back into ".", so a segment of dots would climb the path; nothing else can.
    if (studentId == QStringLiteral(".") || studentId == QStringLiteral("..")) {
        return std::nullopt;
    }
    // Percent-encoding also covers the slash: "a/b" becomes "a%2Fb" and stays one segment.
    return QStringLiteral("/teacher/student/%1/performance")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(studentId)));
}

QString StudentPerformanceController::quizCountText(qint64 count)
{
    return QStringLiteral("%1 quiz").arg(count) + (count == 1 ? QString() : QStringLiteral("es"));
}

QString StudentPerformanceController::percentText(double percentage)
{
    return fixedDecimals(percentage, 1) + u'%';
}

QString StudentPerformanceController::moreAttemptsText(qint64 attempts)
{
    return attempts > 3 ? QStringLiteral("+%1 more attempts").arg(attempts - 3) : QString();
}

// The identifier is taken by value because a coroutine can outlive its caller's string; the copy
// lives in the coroutine's frame.
QCoro::Task<> StudentPerformanceController::loadPerformanceSummary(QString studentId)
{
    const std::optional<QString> path = performancePath(studentId);
    if (!path) {
        // Not sent: the identifier cannot name a student's page.
        qCDebug(lcPerformance) << "A student identifier of dots cannot be one path segment; not sent";
        failLoad(QStringLiteral("Student not found"));
        co_return;
    }
    // The words for 404 are those used above for an identifier that is not sent, so both cases
    // read alike to the teacher.
    LoadWords words{QStringLiteral("Failed to load performance summary"), {{404, QStringLiteral("Student not found")}}};
    co_await load(*path, std::move(words), [this](const json &data) { return applySummary(data); });
}

bool StudentPerformanceController::applySummary(const json &data)
{
    if (!data.is_object()) {
        return false;
    }
    const json *overall = jsonMember(data, "overall_stats");
    // A missing section is accepted and leaves its part empty; a section of the wrong type rejects
    // the whole answer.
    if (overall && !overall->is_object()) {
        return false;
    }
    const json *records = jsonMember(data, "subject_performance");
    if (records && !records->is_array()) {
        return false;
    }
    // Records are parsed into a local list first, so a bad one further down can still reject the
    // answer while the subjects on show stand untouched.
    QList<SubjectPerformance> subjects;
    if (records) {
        for (const json &record : *records) {
            if (!record.is_object()) {
                return false;
            }
            subjects << SubjectPerformance::fromJson(record);
        }
    }
    // The data is swapped between the two reset calls, as views must not read rows while these
    // change. The signal comes last, so bindings find the figures and the list from the same
    // answer.
    model_.beginResetModel();
    overallStats_ = overall ? std::optional<json>(*overall) : std::nullopt;
    subjects_ = std::move(subjects);
    model_.endResetModel();
    Q_EMIT summaryChanged();
    return true;
}

double StudentPerformanceController::overallNumber(const char *key) const
{
    // Missing figures, a missing key and a value that is no number all give 0; hasOverallStats()
    // tells an absent summary from a real 0.
    const json *value = overallStats_ ? jsonMember(*overallStats_, key) : nullptr;
    return value && value->is_number() ? value->get<double>() : 0.0;
}

double StudentPerformanceController::averagePercentage() const
{
    return overallNumber("average_percentage");
}

double StudentPerformanceController::highestPercentage() const
{
    return overallNumber("highest_percentage");
}

double StudentPerformanceController::lowestPercentage() const
{
    return overallNumber("lowest_percentage");
}

qint64 StudentPerformanceController::totalQuizzes() const
{
    return overallStats_ ? wholeNumber(jsonMember(*overallStats_, "total_quizzes_attempted")).value_or(0) : 0;
}

QString StudentPerformanceController::subtitle() const
{
    QString line = StringExtension::toTitleCase(studentName_) + kSeparator + studentId_;
    if (className_) {
        line += kSeparator + *className_;
    }
    return line;
}

QString StudentPerformanceController::emptyText() const
{
    return QStringLiteral("%1 hasn't attempted any quizzes yet.").arg(studentName_);
}

QString StudentPerformanceController::averageText() const
{
    return percentText(averagePercentage());
}

QString StudentPerformanceController::averageLevel() const
{
    return PerformanceBand::levelOf(averagePercentage());
}

int StudentPerformanceController::averageBand() const
{
    return int(PerformanceBand::of(averagePercentage()));
}

QString StudentPerformanceController::faceIcon() const
{
    // The last band leaves the switch and shares the final return, so a value outside the
    // enumeration gets an icon too.
    switch (PerformanceBand::of(averagePercentage())) {
    case PerformanceBand::Excellent:
        return QStringLiteral("sentiment_very_satisfied");
    case PerformanceBand::Good:
        return QStringLiteral("sentiment_satisfied");
    case PerformanceBand::NeedsImprovement:
        break;
    }
    return QStringLiteral("sentiment_dissatisfied");
}

QString StudentPerformanceController::highestText() const
{
    return percentText(highestPercentage());
}

QString StudentPerformanceController::lowestText() const
{
    return percentText(lowestPercentage());
}

QString StudentPerformanceController::totalQuizzesText() const
{
    return QString::number(totalQuizzes());
}
