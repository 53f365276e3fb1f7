#pragma once

#include "controllers/section_keys.h"
#include "models/teacher_model.h"
#include "services/auth_service.h"
#include "services/notification_service.h"
#include "services/session.h"

#include <QPointer>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The dashboard's navigation state (one section key and the identifiers that go with it) and the
// teacher shown in the sidebar, read once when the dashboard is created.
class TeacherDashboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    Q_PROPERTY(QString currentSection READ currentSection NOTIFY sectionChanged)
    Q_PROPERTY(QString screenKey READ screenKey NOTIFY sectionChanged)
    Q_PROPERTY(QVariantMap quizData READ quizData NOTIFY sectionChanged)
    Q_PROPERTY(QVariantMap studentData READ studentData NOTIFY sectionChanged)
    Q_PROPERTY(bool hasTeacher READ hasTeacher NOTIFY teacherChanged)
    Q_PROPERTY(QString teacherName READ teacherName NOTIFY teacherChanged)
    Q_PROPERTY(QString teacherDesignation READ teacherDesignation NOTIFY teacherChanged)
    Q_PROPERTY(QString teacherSchool READ teacherSchool NOTIFY teacherChanged)
    Q_PROPERTY(QString questionContributions READ questionContributions NOTIFY teacherChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // True from a logout's start until it is done: a second one is not sent.
    Q_PROPERTY(bool isLoggingOut READ isLoggingOut NOTIFY loggingOutChanged)
    Q_PROPERTY(QString devCreditUrl MEMBER devCreditUrl_ NOTIFY devCreditUrlChanged)
    // Where a dashboard made after "Sign in again" starts: the section left, when the same teacher
    // signed in (the map signInAgainRequested carried).
    Q_PROPERTY(QVariantMap resumeAt READ resumeAt WRITE setResumeAt NOTIFY sectionChanged)
    // The service that signs out (the application's, given by QML).
    Q_PROPERTY(AuthService *authService MEMBER authService_ NOTIFY authServiceChanged)
    // Where the teacher record and the remembered e-mail are read (QML: App.session); without one,
    // its own on the session store.
    Q_PROPERTY(Session *session READ session WRITE setSession)
public:
    explicit TeacherDashboardController(QObject *parent = nullptr);
    Session *session() const { return session_; }
    // Reads the teacher record the header shows from session.
    void setSession(Session *session);
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }

    QString currentSection() const { return currentSection_; }
    // The screen the content area shows: the section's, or the submission logs when it lacks its data.
    QString screenKey() const;
    QVariantMap quizData() const { return quizData_.value_or(QVariantMap()); }
    QVariantMap studentData() const { return studentData_.value_or(QVariantMap()); }

    bool hasTeacher() const { return teacher_.has_value(); }
    QString teacherName() const;
    QString teacherDesignation() const;
    QString teacherSchool() const;
    QString questionContributions() const;
    QString versionText() const;
    QString devCreditUrl() const { return devCreditUrl_; }
    bool isLoggingOut() const { return isLoggingOut_; }

    // Whether the sidebar entry for this key is highlighted in the current section.
    Q_INVOKABLE bool isHighlighted(const QString &entryKey) const;

    Q_INVOKABLE void selectSection(const QString &key);
    Q_INVOKABLE void navigateToQuizResults(const QVariantMap &quizData);
    Q_INVOKABLE void navigateToStudentPerformance(const QVariantMap &studentData);
    Q_INVOKABLE void navigateBackFromStudentPerformance();
    Q_INVOKABLE void navigateToQuizList();

    // Logs out, raises "You have been logged out" and then announces loggedOut; does nothing while a
    // logout is under way.
    Q_INVOKABLE void logout();
    // "Sign in again", once the server has ended the session: signs out as logout does (the unsent
    // questions stay on disk), then announces signInAgainRequested with the e-mail to fill in and
    // where to come back to. Does nothing while a logout is under way.
    Q_INVOKABLE void signInAgain();
    // The section shown and its data, and whose they are: {section, quizData, studentData, teacherId}.
    QVariantMap resumePoint() const;
    QVariantMap resumeAt() const { return resumePoint(); }
    void setResumeAt(const QVariantMap &point);
    Q_INVOKABLE void exitApplication();
    Q_INVOKABLE void openDevCredit();

Q_SIGNALS:
    void sectionChanged();
    void loggedOut();
    void signInAgainRequested(const QString &email, const QVariantMap &returnTo);
    void loggingOutChanged();
    void devCreditUrlChanged();
    void authServiceChanged();
    void teacherChanged();

private:
    void setState(const QString &section, std::optional<QVariantMap> quiz, std::optional<QVariantMap> student);
    QCoro::Task<> runLogout(bool signInAgain);

    QString currentSection_ = Section::submissionsLog;
    QString devCreditUrl_;
    bool isLoggingOut_ = false;
    QPointer<AuthService> authService_;
    std::optional<QVariantMap> quizData_;
    std::optional<QVariantMap> studentData_;
    std::optional<Teacher> teacher_;
    Notifier notifier_;
    Session *session_ = nullptr;
};
