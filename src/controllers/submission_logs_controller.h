#pragma once

#include "controllers/loading_controller.h"
#include "models/submission_log_model.h"
#include "models/submission_row_model.h"
#include "models/teacher_model.h"
#include "services/session.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

class Clock;

// The teacher's past question submissions, page by page, with the summary of all of them. The state
// of the submission logs screen: created by it, loads the first page once the screen is built, the
// next page when the list is scrolled near its end, and goes with the screen.
class SubmissionLogsController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Where the teacher record is read, when given (QML: App.session).
    Q_PROPERTY(Session *session READ session WRITE setSession)
    Q_PROPERTY(SubmissionLogModel *submissions READ submissions CONSTANT)
    Q_PROPERTY(SubmissionRowModel *rows READ rows CONSTANT)
    // The pages read so far.
    Q_PROPERTY(int submissionCount READ submissionCount NOTIFY pagesChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagesChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagesChanged)
    Q_PROPERTY(bool noMoreToLoad READ noMoreToLoad NOTIFY pagesChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY loadingMoreChanged)
    // The summary header, shown while a summary is held.
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    Q_PROPERTY(QString totalSubmissionsText READ totalSubmissionsText NOTIFY summaryChanged)
    Q_PROPERTY(QString totalQuestionsText READ totalQuestionsText NOTIFY summaryChanged)
    Q_PROPERTY(QString acceptedText READ acceptedText NOTIFY summaryChanged)
    Q_PROPERTY(QString acceptanceRateText READ acceptanceRateText NOTIFY summaryChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY summaryChanged)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY summaryChanged)
public:
    // How a submission is shown, from the server's status and its counts.
    enum class ShownStatus { Processed, Rejected, UnderReview, Pending };

    // For QML: the real clock and the stored teacher record (of its own session until one is given),
    // read now.
    explicit SubmissionLogsController(QObject *parent = nullptr);
    SubmissionLogsController(ApiClient *api, std::optional<Teacher> teacher, const Clock &clock,
                             QObject *parent = nullptr);

    // Pages are asked for only this close to the end of the list (logical pixels) ...
    static constexpr double kLazyLoadDistance = 600;
    // ... and only once this many records are loaded.
    static constexpr int kLazyLoadMinimum = 5;

    SubmissionLogModel *submissions() { return &records_; }
    SubmissionRowModel *rows() { return &gridRows_; }
    const QList<json> &submissionRecords() const { return submissions_; }
    int submissionCount() const { return int(submissions_.size()); }
    bool isLoadingMore() const { return pageLane_.busy(); }
    int currentPage() const { return currentPage_; }
    bool hasMore() const { return hasMore_; }
    bool noMoreToLoad() const { return !hasMore_ && !submissions_.isEmpty(); }
    const std::optional<json> &summary() const { return summary_; }
    const std::optional<Teacher> &teacher() const { return teacher_; }
    Session *session() const { return session_; }
    // Reads the teacher record from session.
    void setSession(Session *session);

    bool hasSummary() const { return summary_.has_value(); }
    QString totalSubmissionsText() const;
    QString totalQuestionsText() const;
    QString acceptedText() const;
    QString acceptanceRateText() const;
    int pendingCount() const;
    QString pendingText() const { return pendingText(pendingCount()); }

    bool hasContent() const override { return !submissions_.isEmpty(); }

    // Loads the current page: a first page replaces the list and the summary, a further one appends.
    QCoro::Task<> fetchSubmissionLogs(bool isLoadMore = false);
    // The next page, unless one is loading or the last page is loaded.
    QCoro::Task<> loadMoreSubmissions();
    // Starts again from page 1; the summary stays until the new one arrives.
    QCoro::Task<> refreshSubmissions();
    // "Refresh" and "Retry".
    Q_INVOKABLE void refresh();

    // The list moved: offset and greatest offset of its scrolling, in logical pixels.
    Q_INVOKABLE void onScroll(double offset, double maxOffset);
    // The list's content or height changed. When nothing is left to scroll, no movement can come, so
    // the end counts as reached, once for each count of records.
    Q_INVOKABLE void onExtentChanged(double offset, double maxOffset);

    // What one card shows: status, statusLabel, dateText, title, chapter, details, rejectionText,
    // reviewText, and all of it as one description.
    QVariantMap submissionCard(const json &record) const;
    static ShownStatus shownStatus(const json &record);
    static QString statusKey(ShownStatus status);
    static QString getStatusLabel(ShownStatus status);
    static QString getLanguageFromSubject(const QString &subject, const QString &language);
    // "Just now", "N minute(s)/hour(s)/day(s) ago" within 8 days, else "d/M/yyyy"; "Unknown" when
    // the text is not a date-time.
    static QString formatDate(const QString &text, const QDateTime &now);
    QString formatDate(const QString &text) const;
    // "{count} submission{s}".
    static QString pendingText(int count);
    // The questions the summary counts, with the teacher's own count's excess: "40 (+15)".
    static QString totalQuestionsText(qint64 submitted, std::optional<qint64> questionsCount);
    // What a record lacks to be drawn in full ("topic" missing, ...); empty when it is whole.
    static QStringList recordFaults(const json &record);

    void classBegin() override {}
    void componentComplete() override;

    // Takes the page of a status 200 answer: a first page replaces the list and the summary, a further
    // one appends. Returns the error line, empty when the page was taken.
    QString applyPage(const ApiResult &result, bool isLoadMore);

    // What tells a record from another: its "id" where it has one, else its "submitted_at", topic and
    // counts; none when it has neither (it is never taken for another then).
    static std::optional<std::string> recordIdentity(const json &record);

Q_SIGNALS:
    void pagesChanged();
    void loadingMoreChanged();
    void summaryChanged();

private:
    // The records of a further page that are not listed already (nor twice on the page).
    QList<json> withoutListed(QList<json> page) const;
    void replaceSubmissions(QList<json> records);
    void appendSubmissions(QList<json> records);
    void reportFaults(qsizetype from);
    qint64 summaryInteger(const char *key) const;

    QList<json> submissions_;
    std::optional<json> summary_;
    int currentPage_ = 1;
    bool hasMore_ = true;
    std::optional<Teacher> teacher_;
    Session *session_ = nullptr;
    const Clock *clock_;
    // A further page, beside the first page's load: a first-page load drops it.
    LoadLane pageLane_{[this] { Q_EMIT loadingMoreChanged(); }};
    // The record count when the end was last reached without scrolling.
    qsizetype extentTriggerCount_ = -1;
    SubmissionLogModel records_{this};
    SubmissionRowModel gridRows_{this};
};
