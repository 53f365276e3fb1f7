/*
 * Drives the dashboard's navigation, its teacher details and its logout. Navigation methods hand a
 * section key and optional quiz and student maps to setState, which announces them with one
 * signal; screenKey then picks the screen that this state can support. Both logout entry points
 * set isLoggingOut_ and start the coroutine runLogout, which finishes by asking for either a plain
 * exit or a new sign-in. For a new sign-in, resumePoint packs the state into a map that
 * setResumeAt can unpack in a later controller. The teacher must be known before setResumeAt is
 * called, since it compares ids.
 */
#include "controllers/teacher_dashboard_controller.h"

#include "controllers/section_keys.h"
#include "services/notification_service.h"
#include "utils/string_extensions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>


// Passing nullptr makes setSession create a Session of its own, so session_ is non-null from here
// on and the other methods use it unchecked.
TeacherDashboardController::TeacherDashboardController(QObject *parent) : QObject(parent)
{
    setSession(nullptr);
}

void TeacherDashboardController::setSession(Session *session)
{
    // A session counts as the controller's own when it is its QObject child. Only that one may be
    // deleted here; a session passed in belongs to someone else.
    const bool own = session_ && session_->parent() == this;
    // Nothing changes when the same session is set again, or when nullptr arrives while the own
    // session is already in use. The very first call gets past this because session_ is still
    // null.
    if (session_ && (session_ == session || (!session && own))) {
        return;
    }
    if (own) {
        session_->deleteLater();
    }
    session_ = session ? session : new Session(this);
    // The record is copied here and not followed afterwards, so a later change inside the session
    // does not reach the sidebar until another session is set.
    teacher_ = session_->teacher();
    Q_EMIT teacherChanged();
}

// Falls back without touching currentSection_. With quizResultsDetails selected and no quizData_,
// for example, currentSection still reports the details while the screen shown is submissionsLog.
QString TeacherDashboardController::screenKey() const
{
    if (!Section::all.contains(currentSection_) || (currentSection_ == Section::quizResultsDetails && !quizData_) ||
        (currentSection_ == Section::studentPerformance && !studentData_)) {
        return Section::submissionsLog;
    }
    return currentSection_;
}

QString TeacherDashboardController::teacherName() const
{
    return teacher_ ? teacher_->fullName : QString();
}

QString TeacherDashboardController::teacherDesignation() const
{
    return teacher_ ? teacher_->designation : QString();
}

QString TeacherDashboardController::teacherSchool() const
{
    // Without this check the sidebar would show a lone comma for a missing teacher.
    if (!teacher_) {
        return {};
    }
    return StringExtension::formatSchoolName(teacher_->school.schoolName) + QStringLiteral(", ") +
           teacher_->school.district;
}

QString TeacherDashboardController::questionContributions() const
{
    // A record without a count shows 0: the teacher has contributed nothing the server counted.
    return QString::number(teacher_ && teacher_->questionsCount ? *teacher_->questionsCount : 0);
}

QString TeacherDashboardController::versionText() const
{
    // ORVANTA_VERSION has to expand to a string literal, because QStringLiteral builds its data at
    // compile time.
    return QStringLiteral("v") + QStringLiteral(ORVANTA_VERSION);
}

bool TeacherDashboardController::isHighlighted(const QString &entryKey) const
{
    // The details and student screens are reached from the quiz list and light up its entry, so
    // the entry stays lit through the whole drill-down.
    if (entryKey == Section::quizResults) {
        return currentSection_ == Section::quizResults || currentSection_ == Section::quizResultsDetails ||
               currentSection_ == Section::studentPerformance;
    }
    return currentSection_ == entryKey;
}

// Assigns all three fields before the single signal, so bindings that react to it never read a new
// section with the old section's data.
void TeacherDashboardController::setState(const QString &section, std::optional<QVariantMap> quiz,
                                          std::optional<QVariantMap> student)
{
    currentSection_ = section;
    quizData_ = std::move(quiz);
    studentData_ = std::move(student);
    Q_EMIT sectionChanged();
}

void TeacherDashboardController::selectSection(const QString &key)
{
    if (key == currentSection_) {
        // The section already shown keeps its screen and that screen's state.
        return;
    }
    // Both maps are dropped, so a key that needs one, such as studentPerformance, shows the
    // submissions log when chosen this way.
    setState(key, std::nullopt, std::nullopt);
}

void TeacherDashboardController::navigateToQuizResults(const QVariantMap &quizData)
{
    setState(Section::quizResultsDetails, quizData, std::nullopt);
}

void TeacherDashboardController::navigateToStudentPerformance(const QVariantMap &studentData)
{
    // The quiz is carried along so that navigateBackFromStudentPerformance can return to the same
    // quiz's details.
    setState(Section::studentPerformance, quizData_, studentData);
}

void TeacherDashboardController::navigateBackFromStudentPerformance()
{
    setState(Section::quizResultsDetails, quizData_, std::nullopt);
}

void TeacherDashboardController::navigateToQuizList()
{
    setState(Section::quizResults, std::nullopt, std::nullopt);
}

void TeacherDashboardController::logout()
{
    if (isLoggingOut_) {
        return;
    }
    isLoggingOut_ = true;
    Q_EMIT loggingOutChanged();
    // The flag is set before the coroutine starts, so a second click finds it set. The returned
    // task is dropped: a QCoro task starts at once and runs on without its handle.
    runLogout(false);
}

void TeacherDashboardController::signInAgain()
{
    if (isLoggingOut_) {
        return;
    }
    isLoggingOut_ = true;
    Q_EMIT loggingOutChanged();
    runLogout(true);
}

QCoro::Task<> TeacherDashboardController::runLogout(bool signInAgain)
{
    // The controller may be destroyed while the logout is awaited. The QPointer then turns null,
    // and the coroutine must leave before it touches a member.
    QPointer<TeacherDashboardController> self(this);
    // Read before the logout removes them.
    const QString email = session_->savedEmail().value_or(QString());
    const QVariantMap returnTo = resumePoint();
    // Without a service nothing is awaited, and the closing signals are sent before the caller
    // gets control back.
    if (authService_) {
        co_await authService_->logout();
    }
    if (!self) {
        co_return;
    }
    isLoggingOut_ = false;
    Q_EMIT loggingOutChanged();
    if (signInAgain) {
        notifier_.info(QStringLiteral("Sign in again to carry on where you left off."),
                       QStringLiteral("Session Ended"));
        Q_EMIT signInAgainRequested(email, returnTo);
        co_return;
    }
    notifier_.info(QStringLiteral("You have been logged out"));
    Q_EMIT loggedOut();
}

// Absent data leaves its key out instead of storing an empty map, which lets setResumeAt tell the
// two apart. Without teacherId the point will not be accepted there.
QVariantMap TeacherDashboardController::resumePoint() const
{
    QVariantMap point{{QStringLiteral("section"), currentSection_}};
    if (quizData_) {
        point.insert(QStringLiteral("quizData"), *quizData_);
    }
    if (studentData_) {
        point.insert(QStringLiteral("studentData"), *studentData_);
    }
    if (teacher_) {
        point.insert(QStringLiteral("teacherId"), teacher_->id);
    }
    return point;
}

void TeacherDashboardController::setResumeAt(const QVariantMap &point)
{
    // Another teacher starts where every dashboard starts: the sections hold the last one's data.
    const QVariant teacherId = point.value(QStringLiteral("teacherId"));
    // The id is compared with teacher_ as it stands now, so the session holding the teacher has to
    // be set before the resume point.
    if (!teacher_ || !teacherId.isValid() || teacherId.toLongLong() != teacher_->id) {
        return;
    }
    const QString section = point.value(QStringLiteral("section")).toString();
    if (!Section::all.contains(section)) {
        return;
    }
    // A missing key becomes nullopt, not an empty map; screenKey would take an empty map for data
    // that is present.
    const auto map = [&](const char *key) -> std::optional<QVariantMap> {
        const QVariant value = point.value(QLatin1String(key));
        return value.isValid() ? std::optional<QVariantMap>(value.toMap()) : std::nullopt;
    };
    setState(section, map("quizData"), map("studentData"));
}

void TeacherDashboardController::exitApplication()
{
    QCoreApplication::exit(0);
}

void TeacherDashboardController::openDevCredit()
{
    // QUrl stores the scheme in lower case, so an address written with HTTPS passes the
    // comparisons below as well.
    const QUrl url(devCreditUrl());
    // Only web pages: the setting must not be able to start a program.
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
        QDesktopServices::openUrl(url);
    }
}
