/*
 * Shows the controller's subjects as cards without holding any data itself. Row count, percentages
 * and attempts are fetched from the controller on each call, and its static text functions do the
 * wording. The controller must outlive the model and announce its own changes through it, as
 * nothing here emits a signal.
 */
#include "models/subject_performance_model.h"

#include "controllers/student_performance_controller.h"

#include <QQmlEngine>

SubjectPerformanceModel::SubjectPerformanceModel(StudentPerformanceController *controller)
    : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int SubjectPerformanceModel::rowCount(const QModelIndex &parent) const
{
    // The count has to match the length of subjectPerformance(), because data() checks a row
    // against the first and then indexes the second.
    return parent.isValid() ? 0 : controller_->subjectCount();
}

QVariant SubjectPerformanceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const SubjectPerformance &subject = controller_->subjectPerformance().at(index.row());
    const double percentage = subject.percentage();
    const qint64 count = subject.attempts.size();
    const QString percent = StudentPerformanceController::percentText(percentage);
    switch (role) {
    case SubjectRole:
        return subject.subject;
    case PercentageTextRole:
        return percent;
    case BandRole:
        return int(PerformanceBand::of(percentage));
    case CountTextRole:
        return StudentPerformanceController::quizCountText(count);
    // The braces give rows a scope of its own; the later case labels could not otherwise jump past
    // its initialisation.
    case RecentAttemptsRole: {
        QVariantList rows;
        // Takes attempts from the front in the order stored, so with two attempts it gives two
        // rows and with none an empty list. The explicit type lets the int 3 be compared with a
        // qsizetype.
        for (qsizetype i = 0; i < std::min<qsizetype>(3, subject.attempts.size()); ++i) {
            const PerformanceAttempt &attempt = subject.attempts[i];
            rows << QVariantMap{
                {QStringLiteral("topics"), attempt.topics.join(QStringLiteral(", "))},
                {QStringLiteral("scoreText"), QStringLiteral("%1/%2").arg(attempt.score).arg(attempt.quizSize)},
                {QStringLiteral("band"), int(PerformanceBand::of(attempt.percentage()))},
            };
        }
        return rows;
    }
    case MoreTextRole:
        // Passes the count of all attempts, not of those left over after the three above.
        return StudentPerformanceController::moreAttemptsText(count);
    case AccessibleRole:
        return QStringLiteral("%1, %2, %3").arg(subject.subject, percent,
                                                StudentPerformanceController::quizCountText(count));
    default:
        return {};
    }
}

QHash<int, QByteArray> SubjectPerformanceModel::roleNames() const
{
    return {{SubjectRole, "subject"},       {PercentageTextRole, "percentageText"},
            {BandRole, "band"},             {CountTextRole, "countText"},
            {RecentAttemptsRole, "recentAttempts"}, {MoreTextRole, "moreText"},
            {AccessibleRole, "accessibleText"}};
}
