#pragma once

#include "controllers/loading_controller.h"
#include "models/score_distribution_model.h"
#include "export/results_workbook.h"
#include "models/student_result.h"
#include "models/student_result_list_model.h"
#include "services/folder_picker.h"
#include "services/notification_service.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;

// How one workbook export ended.
struct WorkbookExport
{
    enum Outcome { Saved, Cancelled, Failed };
    Outcome outcome = Failed;
    QString path;  // Saved: the written file
    QString error; // Failed: why, for the debug console
    QString words; // Failed: what the teacher can mend, when that is why
};

// The results of one quiz: who attempted it (by score, highest first) and who did not (by name),
// the class average, and the results workbook. Created by the results screen, which hands it the
// quiz's navigation map; it loads at once and goes with the screen.
class QuizResultDetailsController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    Q_INTERFACES(QQmlParserStatus)
    // The navigation map of the quiz card: "quizId", "quizSize", "quizTitle", "className",
    // "subjectName", "topics".
    Q_PROPERTY(QVariantMap quizData READ quizData WRITE setQuizData NOTIFY quizDataChanged)
    Q_PROPERTY(FolderPicker *folderPicker READ folderPicker WRITE setFolderPicker NOTIFY folderPickerChanged)
    Q_PROPERTY(StudentResultListModel *attempted READ attemptedModel CONSTANT)
    Q_PROPERTY(StudentResultListModel *notAttempted READ notAttemptedModel CONSTANT)
    Q_PROPERTY(ScoreDistributionModel *distribution READ distributionModel CONSTANT)
    Q_PROPERTY(int attemptedCount READ attemptedCount NOTIFY resultsChanged)
    Q_PROPERTY(int notAttemptedCount READ notAttemptedCount NOTIFY resultsChanged)
    Q_PROPERTY(double averageScore READ averageScore NOTIFY resultsChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY exportingChanged)
    // Texts of the header.
    Q_PROPERTY(QString title READ title NOTIFY quizDataChanged)
    Q_PROPERTY(QString topicLine READ topicLine NOTIFY quizDataChanged)
    Q_PROPERTY(QString attemptedStat READ attemptedStat NOTIFY resultsChanged)
    Q_PROPERTY(QString notAttemptedStat READ notAttemptedStat NOTIFY resultsChanged)
    Q_PROPERTY(QString averageText READ averageText NOTIFY resultsChanged)
    Q_PROPERTY(QString attemptedHeading READ attemptedHeading NOTIFY resultsChanged)
    Q_PROPERTY(QString notAttemptedHeading READ notAttemptedHeading NOTIFY resultsChanged)
public:
    // For QML: the real clock; the server connection and the picker come as properties.
    explicit QuizResultDetailsController(QObject *parent = nullptr);
    QuizResultDetailsController(ApiClient *api, FolderPicker *folderPicker, const Clock &clock,
                                QObject *parent = nullptr);
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }

    static inline const QString kFolderPickerTitle = QStringLiteral("Select folder to save Excel file");

    QVariantMap quizData() const { return quizData_; }
    void setQuizData(const QVariantMap &quizData);
    const ResultsWorkbookDetails &quiz() const { return quiz_; }
    FolderPicker *folderPicker() const { return folderPicker_; }
    void setFolderPicker(FolderPicker *picker);

    const QList<StudentResult> &attemptedStudents() const { return attempted_; }
    const QList<StudentResult> &notAttemptedStudents() const { return notAttempted_; }
    StudentResultListModel *attemptedModel() { return &attemptedModel_; }
    StudentResultListModel *notAttemptedModel() { return &notAttemptedModel_; }
    // The attempted students' scores as the chart's bars, counted again after each load.
    ScoreDistributionModel *distributionModel() { return &distribution_; }
    int attemptedCount() const { return int(attempted_.size()); }
    int notAttemptedCount() const { return int(notAttempted_.size()); }
    // The mean score of the students who attempted the quiz; 0 when none did.
    double averageScore() const;
    bool isExporting() const { return isExporting_; }

    QString title() const;
    QString topicLine() const;
    QString attemptedStat() const;
    QString notAttemptedStat() const;
    QString averageText() const;
    QString attemptedHeading() const;
    QString notAttemptedHeading() const;

    bool hasContent() const override { return !attempted_.isEmpty() || !notAttempted_.isEmpty(); }

    QCoro::Task<> loadQuizResults(qint64 quizId);
    QCoro::Task<> retry(qint64 quizId);
    // The screen's Retry: loads the quiz of the navigation map again.
    Q_INVOKABLE void retry();

    // Splits the records into attempted and not attempted and sorts both. False, with nothing
    // changed, when the records do not have the expected shape.
    bool organizeStudentsByAttemptStatus(const json &records);

    static QString performanceLevel(double percentage) { return PerformanceBand::levelOf(percentage); }

    // Asks for a folder and writes the workbook there: the path, nothing when the teacher
    // cancels, or why it failed.
    QCoro::Task<WorkbookExport> exportToExcel(ResultsWorkbookDetails details);
    // The workbook of the loaded results written into folder: the step after the folder, shared
    // with the export command.
    QCoro::Task<SavedFile> saveWorkbook(ResultsWorkbookDetails details, QString folder);
    // The download button: exports the quiz of the navigation map and tells the teacher how it
    // ended. Ignored while an export runs.
    QCoro::Task<> handleExport();
    Q_INVOKABLE void downloadExcel();

    // The navigation map of a student card's action: "studentId", "studentName", "className",
    // "quizId".
    Q_INVOKABLE QVariantMap studentNavigation(bool attempted, int row) const;

    // The teacher leaves the summary of a student (its navigation map) by its Back. The dashboard
    // makes the results anew, so the card to come back to is kept here until they show.
    static void noteReturnFrom(const QVariantMap &studentNavigation);
    // Once: where the card of the student noted above is, [attempted, row], when that student is
    // in these results; empty otherwise.
    Q_INVOKABLE QVariantList takeReturnStudent();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void quizDataChanged();
    // The students' lists and the figures made from them.
    void resultsChanged();
    void exportingChanged();
    void folderPickerChanged();

private:
    void setExporting(bool exporting);

    QVariantMap quizData_;
    ResultsWorkbookDetails quiz_;
    QList<StudentResult> attempted_;
    QList<StudentResult> notAttempted_;
    bool isExporting_ = false;
    QPointer<FolderPicker> folderPicker_;
    const Clock *clock_;
    StudentResultListModel attemptedModel_{attempted_, quiz_.quizSize, true};
    StudentResultListModel notAttemptedModel_{notAttempted_, quiz_.quizSize, false};
    ScoreDistributionModel distribution_;
    Notifier notifier_;
};
