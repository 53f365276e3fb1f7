/*
 * Loads the teacher's submissions page by page, keeps them in one list behind two models (one row
 * per record, and one row per pair of cards), and turns records into card texts. A first page
 * replaces the list and the summary; a further page is stripped of records already listed and
 * appended. Scrolling near the end, or a list too short to scroll, asks for the next page. The
 * page number must be raised before a further page is fetched, and the two models must announce
 * each change of the shared list together.
 */
#include "controllers/submission_logs_controller.h"

#include "utils/clock.h"
#include "utils/date_time.h"
#include "utils/string_extensions.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

Q_LOGGING_CATEGORY(lcSubmissionLogs, "orvanta.submissionlogs", QtInfoMsg)

namespace {

const ExchangeLog kSubmissionLogsLog{
    &lcSubmissionLogs,
    {QStringLiteral("API Request: {url}")},
    {QStringLiteral("Response: {status}"), QStringLiteral("Response Body: {response}")},
    {QStringLiteral("Error: {error}")},
};

const QString kUnknown = QStringLiteral("Unknown");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A present value as text, the way it came; the fallback when missing or null.
QString textOr(const json *value, const QString &absent)
{
    return value ? jsonText(*value) : absent;
}

std::optional<qint64> integerMember(const json &record, const char *key)
{
    // Strict on purpose of display: 5 counts, while 5.0 or "5" gives none and is shown as Unknown
    // by countText.
    const json *value = jsonMember(record, key);
    if (!value || !value->is_number_integer()) {
        return std::nullopt;
    }
    return value->get<qint64>();
}

const json *topicOf(const json &record)
{
    // Yields null for a topic that is no object, so callers test one pointer before reading its
    // members.
    const json *topic = jsonMember(record, "topic");
    return topic && topic->is_object() ? topic : nullptr;
}

QString subjectOf(const json &record)
{
    const json *topic = topicOf(record);
    return textOr(topic ? jsonMember(*topic, "subject") : nullptr, QStringLiteral("Unknown subject"));
}

QString serverStatusOf(const json &record)
{
    // Lower case lets "Processed" and "processed" compare equal; a record without a status counts
    // as pending.
    return textOr(jsonMember(record, "status"), QStringLiteral("pending")).toLower();
}

QString rejectionReasonOf(const json &record)
{
    return textOr(jsonMember(record, "rejection_reason"), QString());
}

QString countText(std::optional<qint64> count)
{
    return count ? QString::number(*count) : kUnknown;
}

// Pagination numbers: 1 when absent or null, none when of another type.
std::optional<qint64> pageNumber(const json &pagination, const char *key)
{
    const json *value = jsonMember(pagination, key);
    // With both numbers missing, the later test 1 < 1 ends the paging.
    if (!value) {
        return 1;
    }
    if (!value->is_number_integer()) {
        return std::nullopt;
    }
    return value->get<qint64>();
}

QString plural(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

} // namespace

// ---- The controller ----

SubmissionLogsController::SubmissionLogsController(QObject *parent)
    : SubmissionLogsController(nullptr, std::nullopt, Clock::system(), parent)
{
    // The constructor delegated to leaves the teacher empty; this creates a session of the
    // controller's own and takes the teacher from it.
    setSession(nullptr);
}

void SubmissionLogsController::setSession(Session *session)
{
    // A session parented to this controller is its own. Passing null keeps such a session, but
    // replaces one that came from outside with a new one.
    const bool own = session_ && session_->parent() == this;
    if (session_ && (session_ == session || (!session && own))) {
        return;
    }
    if (own) {
        // Deletion waits for the event loop, so code further up the call stack can finish with the
        // session. One from outside is left to its owner.
        session_->deleteLater();
    }
    session_ = session ? session : new Session(this);
    teacher_ = session_->teacher();
}

// The clock is kept by address, so it must outlive the controller.
SubmissionLogsController::SubmissionLogsController(ApiClient *api, std::optional<Teacher> teacher,
                                                   const Clock &clock, QObject *parent)
    : LoadingController(api, parent), teacher_(std::move(teacher)), clock_(&clock)
{
}

void SubmissionLogsController::componentComplete()
{
    // The screen is drawn first, already showing the spinner; the request goes out after that.
    expectLoad();
    // Naming this object as the timer's context drops the call if the controller is destroyed
    // before the timer fires.
    QTimer::singleShot(0, this, [this] { fetchSubmissionLogs(); });
}

// Serves first and further pages alike. For a further page the caller has raised currentPage_
// already, because the path is built from it here; a first load sets it back to 1 itself. The list
// on show stays until the answer has been read.
QCoro::Task<> SubmissionLogsController::fetchSubmissionLogs(bool isLoadMore)
{
    qCDebug(lcSubmissionLogs).noquote()
        << QStringLiteral("Fetching teacher submission logs - Page: %1, Load More: %2")
               .arg(currentPage_)
               .arg(boolText(isLoadMore));
    if (!isLoadMore) {
        // A further page still on its way belongs to the list this load replaces.
        dropLoad(pageLane_);
        currentPage_ = 1;
        hasMore_ = true;
        Q_EMIT pagesChanged();
    }
    // Read as it comes, without the envelope's "success": a page is its "data".
    ApiRequest request{.path = QStringLiteral("/teacher/my-submission-logs?page=%1").arg(currentPage_),
                       .log = &kSubmissionLogsLog};
    // The reader returns the text of the error, or an empty string when the page was taken.
    AnswerReader read = [this, isLoadMore](ApiResult &answer) {
        if (!answer.answered()) {
            return answer.saysWhy ? answer.error : QStringLiteral("An error occurred: ") + answer.error;
        }
        if (answer.status != 200) {
            return QStringLiteral("Failed to load submission logs: %1").arg(answer.status);
        }
        const QString error = applyPage(answer, isLoadMore);
        // Sent after the lists and the totals are in place, so bindings that read them now get
        // values of one answer.
        Q_EMIT pagesChanged();
        Q_EMIT summaryChanged();
        return error;
    };
    LoadOptions options;
    // Further pages travel on a lane of their own, which is what lets a first load or a refresh
    // drop them by naming that lane.
    options.lane = isLoadMore ? &pageLane_ : nullptr;
    co_await loadAnswer(std::move(request), std::move(read), options);
}

// Checks the shape of the whole answer before changing anything, so a rejected page leaves the
// list, the summary and hasMore_ as they were. An empty result means success.
QString SubmissionLogsController::applyPage(const ApiResult &result, bool isLoadMore)
{
    // Writes the bare reason to the log and returns it with a prefix for the screen.
    auto fault = [](const QString &why) {
        kSubmissionLogsLog.writeFailure(why);
        return QStringLiteral("An error occurred: ") + why;
    };
    if (!result.body) {
        return fault(result.error);
    }
    const json *data = jsonMember(*result.body, "data");
    if (!data) {
        return QStringLiteral("Invalid response format from submissions API.");
    }
    const json *submissions = jsonMember(*data, "submissions");
    // The records sit two levels down: "submissions" is itself an object, with the list under its
    // own "data".
    const json *records = submissions ? jsonMember(*submissions, "data") : nullptr;
    if (!records || !records->is_array()) {
        return fault(QStringLiteral("the answer has no \"submissions\" list"));
    }
    const json *pagination = jsonMember(*data, "pagination");
    if (!pagination || !pagination->is_object()) {
        return fault(QStringLiteral("the answer has no \"pagination\" object"));
    }
    const std::optional<qint64> current = pageNumber(*pagination, "current_page");
    const std::optional<qint64> last = pageNumber(*pagination, "last_page");
    if (!current || !last) {
        return fault(QStringLiteral("the pagination's page numbers are not whole numbers"));
    }

    QList<json> page(records->begin(), records->end());
    if (isLoadMore) {
        // Pages are read by offset: a submission made since the last page pushed a record listed
        // already onto this one.
        const qsizetype received = page.size();
        page = withoutListed(std::move(page));
        if (page.size() < received) {
            qCDebug(lcSubmissionLogs).noquote()
                << QStringLiteral("Skipped %1 submissions already listed").arg(received - page.size());
        }
        // The count is taken before the move, as the list's size can't be relied on afterwards.
        const qsizetype count = page.size();
        appendSubmissions(std::move(page));
        qCDebug(lcSubmissionLogs).noquote()
            << QStringLiteral("Appended %1 new submissions. Total: %2").arg(count).arg(submissions_.size());
    } else {
        const qsizetype count = page.size();
        const json *summary = jsonMember(*data, "summary");
        // The summary is read from a first page and stays while further pages arrive. A first page
        // without one clears it, and the totals then read 0.
        summary_ = summary && summary->is_object() ? std::optional<json>(*summary) : std::nullopt;
        replaceSubmissions(std::move(page));
        qCDebug(lcSubmissionLogs).noquote() << QStringLiteral("Loaded initial %1 submissions").arg(count);
    }
    // The server's own numbers decide: page 2 of 3 leaves more to fetch, page 3 of 3 does not.
    hasMore_ = *current < *last;
    qCDebug(lcSubmissionLogs).noquote() << QStringLiteral("Pagination - Current: %1, Last: %2, Has More: %3")
                                               .arg(*current)
                                               .arg(*last)
                                               .arg(boolText(hasMore_));
    return {};
}

std::optional<std::string> SubmissionLogsController::recordIdentity(const json &record)
{
    if (!record.is_object()) {
        return std::nullopt;
    }
    // The server's id where it sends one ...
    if (const json *id = jsonMember(record, "id")) {
        // The dump keeps the type, so 7 and "7" are different identities; the prefix keeps an id
        // from matching a key built from a time.
        return "id:" + id->dump();
    }
    // ... else when it was sent, about what, and its counts. Without a time two records cannot be
    // told apart from one, and both are kept.
    const json *at = jsonMember(record, "submitted_at");
    if (!at) {
        return std::nullopt;
    }
    const json *topic = jsonMember(record, "topic");
    // The topic's id is preferred, then the topic as it came, then null. The array thus has four
    // places whatever is missing: a time, topic 7, 10 submitted and no accepted count give a key
    // of that time, 7, 10 and null.
    const json *topicId = topic && topic->is_object() ? jsonMember(*topic, "id") : nullptr;
    const json key = json::array({*at, topicId ? *topicId : topic ? *topic : json(nullptr),
                                  record.value("submitted_questions", json(nullptr)),
                                  record.value("accepted_questions", json(nullptr))});
    return "at:" + key.dump();
}

QList<json> SubmissionLogsController::withoutListed(QList<json> page) const
{
    // The identities of the listed records are gathered in a set, so each record of the page needs
    // one lookup instead of a walk through the list.
    std::set<std::string> listed;
    for (const json &record : submissions_) {
        if (const auto identity = recordIdentity(record)) {
            listed.insert(*identity);
        }
    }
    QList<json> fresh;
    fresh.reserve(page.size());
    for (json &record : page) {
        const auto identity = recordIdentity(record);
        // The insertion tests and records in one step: it fails for an identity already present,
        // which also drops a second copy within the same page. Records without an identity pass.
        if (identity && !listed.insert(*identity).second) {
            continue;
        }
        fresh.append(std::move(record));
    }
    return fresh;
}

void SubmissionLogsController::replaceSubmissions(QList<json> records)
{
    // Both models read the same list, so both resets open before it is swapped and close after;
    // otherwise one of them would show rows that no longer match the data.
    records_.beginResetModel();
    gridRows_.beginResetModel();
    submissions_ = std::move(records);
    // No list has -1 entries, so a fresh list may ask for its next page even at the size that
    // asked last time.
    extentTriggerCount_ = -1;
    records_.endResetModel();
    gridRows_.endResetModel();
    reportFaults(0);
}

void SubmissionLogsController::appendSubmissions(QList<json> records)
{
    // An empty page has no valid row range: the last row to insert would come before the first.
    if (records.isEmpty()) {
        return;
    }
    const qsizetype before = submissions_.size();
    const qsizetype after = before + records.size();
    // Two cards make a grid row, rounded up. Going from 5 to 8 records, the record model gains
    // rows 5 to 7, the grid goes from 3 rows to 4, and its old last row gets a right card. Going
    // from 5 to 6, the grid stays at 3 rows and gets only the update of that row.
    const int rowsBefore = int((before + 1) / 2);
    const int rowsAfter = int((after + 1) / 2);
    records_.beginInsertRows({}, int(before), int(after - 1));
    if (rowsAfter > rowsBefore) {
        gridRows_.beginInsertRows({}, rowsBefore, rowsAfter - 1);
    }
    submissions_.append(std::move(records));
    records_.endInsertRows();
    if (rowsAfter > rowsBefore) {
        gridRows_.endInsertRows();
    }
    // The last row had only its left card; now it has its right one too.
    if (before % 2 == 1) {
        const QModelIndex row = gridRows_.index(rowsBefore - 1);
        Q_EMIT gridRows_.dataChanged(row, row,
                                     {SubmissionRowModel::SecondRole, SubmissionRowModel::HasSecondRole});
    }
    reportFaults(before);
}

void SubmissionLogsController::reportFaults(qsizetype from)
{
    // The records are examined just for the debug log, so the walk is skipped when nothing would
    // be written.
    if (!lcSubmissionLogs().isDebugEnabled()) {
        return;
    }
    for (qsizetype i = from; i < submissions_.size(); ++i) {
        const QStringList faults = recordFaults(submissions_.at(i));
        if (!faults.isEmpty()) {
            qCDebug(lcSubmissionLogs).noquote()
                << QStringLiteral("Submission %1 is incomplete (%2); its card shows Unknown in its place")
                       .arg(i + 1)
                       .arg(faults.join(QStringLiteral(", ")));
        }
    }
}

QCoro::Task<> SubmissionLogsController::loadMoreSubmissions()
{
    // A first-page load replaces the list: nothing may be appended to it meanwhile.
    if (isLoadingMore() || !hasMore_ || isLoading()) {
        qCDebug(lcSubmissionLogs).noquote() << QStringLiteral("Load more skipped - Loading: %1, Has More: %2")
                                                   .arg(boolText(isLoadingMore() || isLoading()))
                                                   .arg(boolText(hasMore_));
        co_return;
    }
    // The number is raised first because the fetch builds its path from it.
    ++currentPage_;
    Q_EMIT pagesChanged();
    co_await fetchSubmissionLogs(true);
}

// Unlike a plain first-page fetch, this empties the list at once, so old cards are gone while the
// answer is awaited.
QCoro::Task<> SubmissionLogsController::refreshSubmissions()
{
    qCDebug(lcSubmissionLogs).noquote() << QStringLiteral("Refreshing submissions");
    currentPage_ = 1;
    replaceSubmissions({});
    hasMore_ = true;
    // A further page still on its way belongs to the old list; its answer is dropped.
    dropLoad(pageLane_);
    Q_EMIT pagesChanged();
    co_await fetchSubmissionLogs(false);
}

void SubmissionLogsController::refresh()
{
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped.
    refreshSubmissions();
}

void SubmissionLogsController::onScroll(double offset, double maxOffset)
{
    if (submissions_.size() < kLazyLoadMinimum) {
        return;
    }
    // True once the view is within the set distance of the end. A list that doesn't scroll has
    // offset and maximum 0, which also meets this test; onExtentChanged relies on that.
    if (offset >= maxOffset - kLazyLoadDistance && hasMore_ && !isLoadingMore()) {
        qCDebug(lcSubmissionLogs).noquote()
            << QStringLiteral("Lazy loading triggered - Current items: %1").arg(submissions_.size());
        loadMoreSubmissions();
    }
}

void SubmissionLogsController::onExtentChanged(double offset, double maxOffset)
{
    // Only a list too short to scroll: a page that brought nothing new doesn't ask again.
    if (maxOffset > 0 || submissions_.size() == extentTriggerCount_ || isLoadingMore() || isLoading()) {
        return;
    }
    if (submissions_.size() >= kLazyLoadMinimum && hasMore_) {
        // The size is remembered before asking. If 12 records fit the view and the next page adds
        // none, the size is still 12 and the request is not repeated; if it adds some, the new
        // size may ask again.
        extentTriggerCount_ = submissions_.size();
    }
    onScroll(offset, maxOffset);
}

// ---- What is shown ----

SubmissionLogsController::ShownStatus SubmissionLogsController::shownStatus(const json &record)
{
    if (serverStatusOf(record) == QLatin1String("processed")) {
        // Without a count of accepted questions it stays what the server says: processed.
        const std::optional<qint64> accepted = integerMember(record, "accepted_questions");
        return accepted && *accepted <= 0 ? ShownStatus::Rejected : ShownStatus::Processed;
    }
    // Any status other than "processed" ends here, and just the rejection reason tells the two
    // outcomes apart. A reason made of spaces counts as none.
    return rejectionReasonOf(record).trimmed().isEmpty() ? ShownStatus::Pending : ShownStatus::UnderReview;
}

QString SubmissionLogsController::statusKey(ShownStatus status)
{
    // There is no default branch, so a compiler can warn when a new status has no key. Pending
    // shares the final return with values outside the enumeration.
    switch (status) {
    case ShownStatus::Processed:
        return QStringLiteral("processed");
    case ShownStatus::Rejected:
        return QStringLiteral("rejected");
    case ShownStatus::UnderReview:
        return QStringLiteral("underReview");
    case ShownStatus::Pending:
        break;
    }
    return QStringLiteral("pending");
}

QString SubmissionLogsController::getStatusLabel(ShownStatus status)
{
    switch (status) {
    case ShownStatus::Processed:
        return QStringLiteral("Processed");
    case ShownStatus::Rejected:
        return QStringLiteral("Rejected");
    case ShownStatus::UnderReview:
        return QStringLiteral("Under review");
    case ShownStatus::Pending:
        break;
    }
    return QStringLiteral("Pending");
}

QString SubmissionLogsController::getLanguageFromSubject(const QString &subject, const QString &language)
{
    // A language named in the subject wins over the record's own: "English Grammar" gives English
    // even if the language field says otherwise. Lowering matters for the Latin name; the other
    // two scripts have no letter case.
    const QString lowered = subject.toLower();
    if (lowered.contains(QStringLiteral("ਪੰਜਾਬੀ"))) {
        return QStringLiteral("ਪੰਜਾਬੀ");
    }
    if (lowered.contains(QStringLiteral("english"))) {
        return QStringLiteral("English");
    }
    if (lowered.contains(QStringLiteral("हिन्दी"))) {
        return QStringLiteral("हिन्दी");
    }
    return StringExtension::toTitleCase(language);
}

QString SubmissionLogsController::formatDate(const QString &text, const QDateTime &now)
{
    const std::optional<QDateTime> moment = parseDateTime(text);
    if (!moment) {
        return kUnknown;
    }
    // A moment in the future gives a negative count, passes none of the tests below and ends as
    // "Just now".
    const qint64 seconds = moment->secsTo(now);
    const qint64 days = seconds / 86400;
    // Whole days are counted: one second short of 8 days is 691199 seconds, which gives 7 and "7
    // days ago"; at 691200 the date is shown instead.
    if (days >= 8) {
        const QDate date = moment->date();
        return QStringLiteral("%1/%2/%3")
            .arg(date.day())
            .arg(date.month())
            .arg(date.year(), 4, 10, QChar(u'0'));
    }
    // These are totals, not remainders: 90000 seconds are 1 day, 25 hours and 1500 minutes. The
    // largest unit must therefore be tested first.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60;
    if (days >= 1) {
        return QStringLiteral("%1 day%2 ago").arg(days).arg(plural(days));
    }
    if (hours >= 1) {
        return QStringLiteral("%1 hour%2 ago").arg(hours).arg(plural(hours));
    }
    if (minutes >= 1) {
        return QStringLiteral("%1 minute%2 ago").arg(minutes).arg(plural(minutes));
    }
    return QStringLiteral("Just now");
}

QString SubmissionLogsController::formatDate(const QString &text) const
{
    return formatDate(text, clock_->now());
}

// Gathers the texts of one card into a map for the screen. The parts fall back separately, so a
// record with gaps still gives a full card.
QVariantMap SubmissionLogsController::submissionCard(const json &record) const
{
    const ShownStatus status = shownStatus(record);
    const json *topic = topicOf(record);
    const QString subject = subjectOf(record);
    // The chapter's name is the member "topic" inside the record's own "topic" object.
    const json *chapter = topic ? jsonMember(*topic, "topic") : nullptr;
    const json *language = jsonMember(record, "language");

    QStringList details{
        QStringLiteral("Language: ") + getLanguageFromSubject(subject, language && language->is_string()
                                                                           ? jsonText(*language)
                                                                           : kUnknown),
        QStringLiteral("Submitted: ") + countText(integerMember(record, "submitted_questions")),
    };
    // This follows the server's status, not the shown one, so a card shown as rejected still lists
    // its "Accepted: 0".
    if (serverStatusOf(record) == QLatin1String("processed")) {
        details << QStringLiteral("Accepted: ") + countText(integerMember(record, "accepted_questions"));
    }
    const QString reason = rejectionReasonOf(record);
    const json *submittedAt = jsonMember(record, "submitted_at");

    const QString label = getStatusLabel(status);
    // A missing time leaves the text empty, and the description then drops its comma; a time that
    // can't be parsed reads Unknown.
    const QString dateText = submittedAt ? formatDate(jsonText(*submittedAt)) : QString();
    const QString title = QStringLiteral("Class ") +
                          textOr(topic ? jsonMember(*topic, "class_number") : nullptr, kUnknown) +
                          QStringLiteral(" • ") + StringExtension::toTitleCase(subject);
    const QString chapterText =
        chapter ? StringExtension::toTitleCase(jsonText(*chapter)) : QStringLiteral("Unknown topic");
    // The server's reason appears on rejected cards. A card under review has a reason too, but
    // shows the fixed notice below instead.
    const QString rejectionText = status == ShownStatus::Rejected && !reason.isEmpty()
                                      ? QStringLiteral("Rejection reason: ") + reason
                                      : QString();
    const QString reviewText = status == ShownStatus::UnderReview
                                   ? QStringLiteral("This submission is under review by the admin team.")
                                   : QString();

    // The whole card in one line, for a screen reader.
    QStringList description{dateText.isEmpty() ? label : label + QStringLiteral(", ") + dateText, title,
                            chapterText, details.join(QStringLiteral(", "))};
    for (const QString &notice : {rejectionText, reviewText}) {
        if (!notice.isEmpty()) {
            description << notice;
        }
    }

    return {
        {QStringLiteral("status"), statusKey(status)},
        {QStringLiteral("statusLabel"), label},
        {QStringLiteral("dateText"), dateText},
        {QStringLiteral("title"), title},
        {QStringLiteral("chapter"), chapterText},
        {QStringLiteral("details"), details},
        {QStringLiteral("rejectionText"), rejectionText},
        {QStringLiteral("reviewText"), reviewText},
        {QStringLiteral("description"), description.join(QStringLiteral(". "))},
    };
}

QStringList SubmissionLogsController::recordFaults(const json &record)
{
    if (!record.is_object()) {
        return {QStringLiteral("not an object")};
    }
    QStringList faults;
    // The type test is passed as a pointer to a member function of the JSON value, so one lambda
    // covers the different types. A missing value is reported as such and its type is not tested.
    auto check = [&](const char *key, bool (json::*isRightType)() const noexcept, const char *type) {
        const json *value = jsonMember(record, key);
        if (!value) {
            faults << QStringLiteral("\"%1\" missing").arg(QLatin1String(key));
        } else if (!(value->*isRightType)()) {
            faults << QStringLiteral("\"%1\" not %2").arg(QLatin1String(key), QLatin1String(type));
        }
    };
    check("topic", &json::is_object, "an object");
    check("submitted_questions", &json::is_number_integer, "an integer");
    check("accepted_questions", &json::is_number_integer, "an integer");
    check("language", &json::is_string, "text");
    return faults;
}

// ---- The summary ----

qint64 SubmissionLogsController::summaryInteger(const char *key) const
{
    if (!summary_) {
        return 0;
    }
    const json *value = jsonMember(*summary_, key);
    bool ok = false;
    // Going through text accepts both 12 and "12"; text that is no whole number gives 0.
    const qint64 number = value ? jsonText(*value).toLongLong(&ok) : 0;
    return ok ? number : 0;
}

QString SubmissionLogsController::totalSubmissionsText() const
{
    return QString::number(summaryInteger("total_submissions"));
}

QString SubmissionLogsController::totalQuestionsText(qint64 submitted, std::optional<qint64> questionsCount)
{
    // 40 submitted with a stored count of 55 gives "40 (+15)"; a stored count of 40 or less gives
    // "40".
    if (questionsCount && *questionsCount > submitted) {
        return QStringLiteral("%1 (+%2)").arg(submitted).arg(*questionsCount - submitted);
    }
    return QString::number(submitted);
}

QString SubmissionLogsController::totalQuestionsText() const
{
    // Without a stored record or its count, the server's figure stands alone.
    return totalQuestionsText(summaryInteger("total_questions_submitted"),
                              teacher_ ? teacher_->questionsCount : std::nullopt);
}

QString SubmissionLogsController::acceptedText() const
{
    return QString::number(summaryInteger("total_questions_accepted"));
}

QString SubmissionLogsController::acceptanceRateText() const
{
    double rate = 0;
    if (summary_) {
        if (const json *value = jsonMember(*summary_, "acceptance_rate")) {
            bool ok = false;
            rate = jsonText(*value).toDouble(&ok);
            // Parsing alone is not enough, since "nan" and "inf" are accepted as doubles and would
            // reach the screen.
            if (!ok || !std::isfinite(rate)) {
                rate = 0;
            }
        }
    }
    return QString::number(rate, 'f', 1) + u'%';
}

int SubmissionLogsController::pendingCount() const
{
    // The figure is limited before the cast, as a 64-bit number may not fit an int; a negative one
    // becomes 0.
    return int(std::clamp<qint64>(summaryInteger("pending_submissions"), 0, std::numeric_limits<int>::max()));
}

QString SubmissionLogsController::pendingText(int count)
{
    // 0 and 1 both take the singular here, whereas plural() adds an "s" for 0.
    return QStringLiteral("%1 submission%2").arg(count).arg(count < 2 ? QString() : QStringLiteral("s"));
}
