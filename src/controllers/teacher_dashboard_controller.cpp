#include "controllers/teacher_dashboard_controller.h"

#include "app/app_config.h"
#include "app/application_root.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "utils/string_extensions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace {
const QString kQuizResults = QStringLiteral("quiz-results");
const QString kQuizResultsDetails = QStringLiteral("quiz-results-details");
const QString kStudentPerformance = QStringLiteral("student-performance");
const QStringList kSections = {QStringLiteral("submissions-log"), QStringLiteral("submit-questions"),
                               QStringLiteral("setup-quiz"), kQuizResults, kQuizResultsDetails,
                               kStudentPerformance};
} // namespace

TeacherDashboardController::TeacherDashboardController(QObject *parent)
    : QObject(parent), teacher_(StorageAuth::getTeacherObject())
{
}

QString TeacherDashboardController::screenKey() const
{
    if (!kSections.contains(currentSection_) || (currentSection_ == kQuizResultsDetails && !quizData_) ||
        (currentSection_ == kStudentPerformance && !studentData_)) {
        return QString::fromLatin1(kSubmissionsLog);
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
    return QStringLiteral("v") + QStringLiteral(ORVANTA_VERSION);
}

QString TeacherDashboardController::devCreditUrl() const
{
    return AppConfig::current().devCreditUrl;
}

bool TeacherDashboardController::isHighlighted(const QString &entryKey) const
{
    if (entryKey == kQuizResults) {
        return currentSection_ == kQuizResults || currentSection_ == kQuizResultsDetails ||
               currentSection_ == kStudentPerformance;
    }
    return currentSection_ == entryKey;
}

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
    setState(key, std::nullopt, std::nullopt);
}

void TeacherDashboardController::navigateToQuizResults(const QVariantMap &quizData)
{
    setState(kQuizResultsDetails, quizData, std::nullopt);
}

void TeacherDashboardController::navigateToStudentPerformance(const QVariantMap &studentData)
{
    setState(kStudentPerformance, quizData_, studentData);
}

void TeacherDashboardController::navigateBackFromStudentPerformance()
{
    setState(kQuizResultsDetails, quizData_, std::nullopt);
}

void TeacherDashboardController::navigateToQuizList()
{
    setState(kQuizResults, std::nullopt, std::nullopt);
}

void TeacherDashboardController::logout()
{
    runLogout();
}

QCoro::Task<> TeacherDashboardController::runLogout()
{
    QPointer<TeacherDashboardController> self(this);
    co_await ApplicationRoot::instance().authService()->logout();
    if (!self) {
        co_return;
    }
    NotificationService::info(QStringLiteral("You have been logged out"));
    Q_EMIT loggedOut();
}

void TeacherDashboardController::exitApplication()
{
    QCoreApplication::exit(0);
}

void TeacherDashboardController::openDevCredit()
{
    const QUrl url(devCreditUrl());
    // Only web pages: the setting must not be able to start a program.
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
        QDesktopServices::openUrl(url);
    }
}
