#pragma once

#include "controllers/loading_controller.h"
#include "models/student_result.h"
#include "models/subject_performance_model.h"

#include <QCoroTask>
#include <QList>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One attempt of a subject, its numbers cut to whole numbers: a missing score is 0, a missing quiz
// size 1.
struct PerformanceAttempt
{
    qint64 score = 0;
    qint64 quizSize = 1;
    QStringList topics; // each topic's "topic", or "Unknown"

    double percentage() const { return scorePercentage(score, quizSize); }
    static PerformanceAttempt fromJson(const json &record);
};

// One subject of the summary, as the server sent it, in the server's order.
struct SubjectPerformance
{
    json record;
    QString subject; // "Unknown Subject" when the record has none
    QList<PerformanceAttempt> attempts;

    // The plain mean of the attempts' percentages, each attempt weighing the same; 0 without any.
    double percentage() const;
    static SubjectPerformance fromJson(const json &record);
};

// One student's performance across quizzes: the server's overall figures and, per subject, the
// attempts. Created by the performance summary screen with the student's navigation map; it loads
// at once and goes with the screen.
class StudentPerformanceController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The student card's navigation map: "studentId", "studentName", "className", "quizId".
    Q_PROPERTY(QVariantMap studentData READ studentData WRITE setStudentData NOTIFY studentDataChanged)
    Q_PROPERTY(SubjectPerformanceModel *subjects READ subjects CONSTANT)
    Q_PROPERTY(bool hasOverallStats READ hasOverallStats NOTIFY summaryChanged)
    Q_PROPERTY(int subjectCount READ subjectCount NOTIFY summaryChanged)
    Q_PROPERTY(double averagePercentage READ averagePercentage NOTIFY summaryChanged)
    Q_PROPERTY(double highestPercentage READ highestPercentage NOTIFY summaryChanged)
    Q_PROPERTY(double lowestPercentage READ lowestPercentage NOTIFY summaryChanged)
    Q_PROPERTY(qint64 totalQuizzes READ totalQuizzes NOTIFY summaryChanged)
    // Texts ready to show.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY studentDataChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY studentDataChanged)
    Q_PROPERTY(QString averageText READ averageText NOTIFY summaryChanged)
    Q_PROPERTY(QString averageLevel READ averageLevel NOTIFY summaryChanged)
    Q_PROPERTY(int averageBand READ averageBand NOTIFY summaryChanged)
    Q_PROPERTY(QString faceIcon READ faceIcon NOTIFY summaryChanged)
    Q_PROPERTY(QString highestText READ highestText NOTIFY summaryChanged)
    Q_PROPERTY(QString lowestText READ lowestText NOTIFY summaryChanged)
    Q_PROPERTY(QString totalQuizzesText READ totalQuizzesText NOTIFY summaryChanged)
public:
    explicit StudentPerformanceController(ApiClient *api = nullptr, QObject *parent = nullptr);

    QVariantMap studentData() const { return studentData_; }
    void setStudentData(const QVariantMap &studentData);
    QString studentId() const { return studentId_; }
    QString studentName() const { return studentName_; }
    std::optional<QString> className() const { return className_; }

    const std::optional<json> &overallStats() const { return overallStats_; }
    const QList<SubjectPerformance> &subjectPerformance() const { return subjects_; }
    SubjectPerformanceModel *subjects() { return &model_; }
    bool hasOverallStats() const { return overallStats_.has_value(); }
    int subjectCount() const { return int(subjects_.size()); }

    double averagePercentage() const;
    double highestPercentage() const;
    double lowestPercentage() const;
    qint64 totalQuizzes() const;

    QString subtitle() const;
    QString emptyText() const;
    QString averageText() const;
    QString averageLevel() const;
    int averageBand() const;
    QString faceIcon() const;
    QString highestText() const;
    QString lowestText() const;
    QString totalQuizzesText() const;

    bool hasContent() const override { return overallStats_.has_value() || !subjects_.isEmpty(); }

    // "/teacher/student/{studentId}/performance" with the identifier as one path segment; none for an
    // identifier that no encoding keeps in its segment ("." and "..").
    static std::optional<QString> performancePath(const QString &studentId);
    // "{count} quiz", with "es" after it unless the count is 1.
    static QString quizCountText(qint64 count);
    // "+{count} more attempts" for the attempts past the first three; empty when there are none.
    static QString moreAttemptsText(qint64 attempts);
    // A percentage with one decimal: "65.0%".
    static QString percentText(double percentage);

    QCoro::Task<> loadPerformanceSummary(QString studentId);
    // The screen's Retry: loads the student of the navigation map again.
    Q_INVOKABLE void reload();
    // The screen's Back: the quiz's results, shown again, come back to this student's card.
    Q_INVOKABLE void noteBack() const;

    void classBegin() override {}
    void componentComplete() override;

    // Takes the summary of a successful answer; false, with nothing changed, when it does not fit.
    bool applySummary(const json &data);

Q_SIGNALS:
    void studentDataChanged();
    void summaryChanged();

private:
    double overallNumber(const char *key) const;

    QVariantMap studentData_;
    QString studentId_;
    QString studentName_;
    std::optional<QString> className_;
    std::optional<json> overallStats_;
    QList<SubjectPerformance> subjects_;
    SubjectPerformanceModel model_{this};
};
