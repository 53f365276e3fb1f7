// The submission logs: status mapping, card texts, dates, the summary, and paging against the demo
// server over real HTTP.
#include "controllers/submission_logs_controller.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

namespace {

using Shown = SubmissionLogsController::ShownStatus;

// Serves both to queue answers and to pick out recorded requests. It holds the bare path: the
// recorded query, such as "page=1", is kept apart in request.query.
const QString kLogsPath = QStringLiteral("/teacher/my-submission-logs");

// With its defaults this is a complete record that shows as "Pending". All records made here share
// the same time, topic and submitted count, so two of them differ by "id" alone, which the tests
// on repeated records rely on.
json record(int id, const char *status = "pending", int accepted = 0, json reason = nullptr)
{
    return json{
        {"id", id},
        {"language", "english"},
        {"submitted_questions", 12},
        {"accepted_questions", accepted},
        {"status", status},
        {"rejection_reason", std::move(reason)},
        {"submitted_at", "2025-03-01T10:00:00.000000Z"},
        {"topic", json{{"class_number", 10}, {"subject", "social science"}, {"topic", "the solar system"}}}};
}

// Ids run on from firstId, so records(3, 100) holds 100, 101 and 102. Tests that append a page
// pick a range clear of the first one, since a record with an id already listed would be skipped
// and the totals would come out lower.
json records(int count, int firstId = 1)
{
    // Starting from an array keeps a count of 0 as [] in the JSON; a default json would be written
    // as null.
    json list = json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(record(firstId + i));
    }
    return list;
}

// A page as the server sends it. A pagination member set to discarded is left out.
std::string pageBody(const json &list, json current, json last, json summary = nullptr)
{
    // Starting from an object makes the page carry {} when both numbers are left out, which is a
    // different case from a missing "pagination".
    json pagination = json::object();
    // Discarded and null are kept apart on purpose: a null passes this test and is sent as null,
    // as in the "both null" row of lastPage_data. A discarded value can't be sent at all, because
    // dump() would write text that is not JSON.
    if (!current.is_discarded()) {
        pagination["current_page"] = std::move(current);
    }
    if (!last.is_discarded()) {
        pagination["last_page"] = std::move(last);
    }
    // The records sit two levels down, at data.submissions.data, while the page numbers and the
    // summary are direct members of data. A summary that is not given is sent as null.
    json data{
        {"submissions", json{{"data", list}}}, {"pagination", pagination}, {"summary", std::move(summary)}};
    return json{{"success", true}, {"data", data}}.dump();
}

// Marks a page number to leave out of pageBody. Null can't do this job because it is itself a
// value under test.
const json kAbsent = json::value_t::discarded;

// An empty count stands for a teacher whose profile gives none, which must leave the total of
// questions without its "(+n)" part.
Teacher teacherWithCount(std::optional<qint64> count)
{
    Teacher teacher;
    teacher.id = 17;
    teacher.questionsCount = count;
    return teacher;
}

// Gives the records' ids in list order, not their titles. A record without an "id" gives "0"; one
// that is not an object would make value() throw, so this is for pages of whole records.
QStringList titlesOf(const SubmissionLogsController &logs)
{
    QStringList ids;
    for (const json &r : logs.submissionRecords()) {
        ids << QString::number(r.value("id", 0));
    }
    return ids;
}

} // namespace

// One server and one client live for the whole run, and init() brings the server back to a known
// state before each test function and each data row. Tests make their own controllers, so no list
// or page number passes from one to the next. A slot whose name ends in _data fills the table that
// Qt Test feeds, row by row, to the slot of the same name without the ending.
class TestSubmissionLogs : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the client declared below goes away before the
    // server it talks to.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    // The moment that all relative dates are measured from. The time in record(), 1 March, lies 19
    // days before it, beyond the range of "days ago", so such a card shows the date itself.
    FixedClock clock{QDateTime(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC)};

    // The controller gets a plain pointer to the client, which the fixture keeps owning. Without a
    // teacher there is no questions count to compare with the summary's total.
    std::unique_ptr<SubmissionLogsController> controller(std::optional<Teacher> teacher = std::nullopt)
    {
        return std::make_unique<SubmissionLogsController>(api.get(), std::move(teacher), clock);
    }

    // Queues one answer for the next request to the logs path, so it must be called before that
    // request is made. A request with nothing queued gets the demo server's own data. The body is
    // sent as it stands, which lets tests send text that is not JSON.
    void serve(const std::string &body, int status = 200, int delayMs = 0)
    {
        demo::ScriptedAnswer answer{status, body};
        // The delay keeps a request on its way long enough for a test to look at the state in
        // between or to start a second call.
        answer.delay = std::chrono::milliseconds(delayMs);
        server->enqueue("GET", kLogsPath.toStdString(), answer);
    }

    // A controller holding the first page made of these records.
    std::unique_ptr<SubmissionLogsController> loaded(const json &list, int last = 3)
    {
        // With the default last page of 3 the controller comes back with more to load. The request
        // made here counts in logRequests(), so tests that start from loaded() begin at 1 and not
        // at 0.
        serve(pageBody(list, 1, last));
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        return logs;
    }

    // Counts requests for the logs since the last reset, whether the test or the controller's own
    // scrolling logic caused them. Requests for other paths are left out.
    int logRequests() const
    {
        int count = 0;
        for (const demo::RecordedRequest &request : server->requests()) {
            // The comparison gives a bool, which adds 1 for a match and 0 otherwise.
            count += request.path == kLogsPath.toStdString();
        }
        return count;
    }

    // The raw queries in the order the server recorded them, so a page asked for twice or out of
    // turn shows up, which a bare count would hide.
    QStringList pagesAsked() const
    {
        QStringList pages;
        for (const demo::RecordedRequest &request : server->requests()) {
            if (request.path == kLogsPath.toStdString()) {
                pages << QString::fromStdString(request.query);
            }
        }
        return pages;
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test. Both pointers are empty until then, so
    // nothing that uses the server or the client can run earlier.
    void initTestCase() { startClientAgainstDemoServer(server, api); }

    // Runs before every data row too, not just every function. The exact request counts in the
    // tests hold because no request or queued answer is left from the row before, such as the page
    // 2 that the rows of scrolling() queue but don't fetch.
    void init()
    {
        server->reset();
        signInDemoTeacher(*server);
    }

    // ---- What a card shows ----

    void statusMapping_data()
    {
        // The table covers a rule with two branches. A status of "processed", in capitals or not,
        // shows "Processed" when at least one question was accepted and "Rejected" otherwise. Any
        // other status, even a missing one, shows "Under review" when there is a reason that is
        // not blank and "Pending" when there is none.
        QTest::addColumn<QString>("status"); // JSON; empty: absent
        QTest::addColumn<int>("accepted");
        QTest::addColumn<QString>("reason"); // JSON
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("rejectionText");
        QTest::addColumn<QString>("reviewText");

        // For a submission under review the card shows this sentence and not the reason the server
        // sent; the reason just decides that the note appears.
        const QString review = QStringLiteral("This submission is under review by the admin team.");
        // The chips every card in this table has. "Accepted: n" is added just for a processed
        // status, so a pending card doesn't show a count that could be read as a result.
        const QStringList plain{"Language: English", "Submitted: 12"};
        QTest::newRow("processed with accepted questions")
            << R"("processed")" << 9 << "null"
            << "Processed" << (plain + QStringList{"Accepted: 9"}) << ""
            << "";
        QTest::newRow("PROCESSED in capitals") << R"("PROCESSED")" << 1 << "null"
                                               << "Processed" << (plain + QStringList{"Accepted: 1"}) << ""
                                               << "";
        QTest::newRow("processed with none accepted and a reason")
            << R"("processed")" << 0 << R"("Copied from a guide book")"
            << "Rejected" << (plain + QStringList{"Accepted: 0"})
            << "Rejection reason: Copied from a guide book"
            << "";
        QTest::newRow("processed with none accepted, no reason")
            << R"("processed")" << 0 << "null"
            << "Rejected" << (plain + QStringList{"Accepted: 0"}) << ""
            << "";
        // A count below zero falls on the side of "Rejected", as 0 does, and is shown unchanged.
        // The empty reason counts as no reason, so the rejection text stays empty too.
        QTest::newRow("processed, negative count")
            << R"("processed")" << -1 << R"("")"
            << "Rejected" << (plain + QStringList{"Accepted: -1"}) << ""
            << "";
        QTest::newRow("pending") << R"("pending")" << 0 << "null"
                                 << "Pending" << plain << ""
                                 << "";
        QTest::newRow("pending with a reason shows the fixed note")
            << R"("pending")" << 0 << R"("Checking spellings")"
            << "Under review" << plain << "" << review;
        // The \n is a JSON escape inside the raw string, so the parsed reason consists of spaces
        // and a line break. The row also shows that the status text "under_review" has no meaning
        // of its own: without a real reason the card says "Pending".
        QTest::newRow("blank reason") << R"("under_review")" << 0 << R"("  \n ")"
                                      << "Pending" << plain << ""
                                      << "";
        // The accepted count of 5 has no effect here: without the status "processed" it neither
        // changes the label nor gets a chip.
        QTest::newRow("absent status") << "" << 5 << "null"
                                       << "Pending" << plain << ""
                                       << "";
        QTest::newRow("null status") << "null" << 5 << "null"
                                     << "Pending" << plain << ""
                                     << "";
        QTest::newRow("unknown status") << R"("archived")" << 5 << "null"
                                        << "Pending" << plain << ""
                                        << "";
        // A status that is not text is treated like an unknown one and not as a fault, so the
        // reason alone leads to "Under review".
        QTest::newRow("status as a number") << "3" << 5 << R"("why")"
                                            << "Under review" << plain << "" << review;
    }

    void statusMapping()
    {
        QFETCH(QString, status);
        QFETCH(int, accepted);
        QFETCH(QString, reason);
        QFETCH(QString, label);
        QFETCH(QStringList, details);
        QFETCH(QString, rejectionText);
        QFETCH(QString, reviewText);

        // Parsing the column as JSON lets a row give null, a text or a number with its real type;
        // a plain string column couldn't tell null from "null".
        json r = record(1, "pending", accepted, json::parse(reason.toStdString()));
        // An empty column removes the member, while the text "null" keeps it with a null value.
        // The two are separate rows because reading a missing member and reading a null one can
        // fail in different ways.
        if (status.isEmpty()) {
            r.erase("status");
        } else {
            r["status"] = json::parse(status.toStdString());
        }
        auto logs = controller();
        const QVariantMap card = logs->submissionCard(r);
        QCOMPARE(card["statusLabel"].toString(), label);
        // The label is reached a second way, through the static functions, so the card can't drift
        // from the mapping that other callers use.
        QCOMPARE(SubmissionLogsController::getStatusLabel(SubmissionLogsController::shownStatus(r)), label);
        QCOMPARE(card["details"].toStringList(), details);
        QCOMPARE(card["rejectionText"].toString(), rejectionText);
        QCOMPARE(card["reviewText"].toString(), reviewText);
    }

    // The keys are what submissionCard() puts under "status", as the set compared in
    // walksEveryPage() shows, and the labels are what the teacher reads. A changed key would break
    // code that compares it, even with the label intact.
    void statusKeysAndLabels()
    {
        const QList<std::pair<Shown, QStringList>> expected{
            {Shown::Processed, {"processed", "Processed"}},
            {Shown::Rejected, {"rejected", "Rejected"}},
            {Shown::UnderReview, {"underReview", "Under review"}},
            {Shown::Pending, {"pending", "Pending"}},
        };
        for (const auto &[status, texts] : expected) {
            QCOMPARE(SubmissionLogsController::statusKey(status), texts[0]);
            QCOMPARE(SubmissionLogsController::getStatusLabel(status), texts[1]);
        }
    }

    void cardTexts_data()
    {
        QTest::addColumn<QString>("topic"); // JSON
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("languageChip");

        // Each word gets a capital and the rest of it goes to lower case, so "SOLAR" becomes
        // "Solar" and "the" becomes "The".
        QTest::newRow("title case")
            << R"({"class_number":10,"subject":"social science","topic":"the SOLAR system"})"
            << "english"
            << "Class 10 • Social Science"
            << "The Solar System"
            << "Language: English";
        // The subject and the language key agree here, yet the chip shows the language's name in
        // its own script, which comes from the subject; the key would have given "Punjabi". The
        // class number may also come as text.
        QTest::newRow("Punjabi subject") << R"({"class_number":"9","subject":"ਪੰਜਾਬੀ","topic":"ਵਿਆਕਰਣ"})"
                                         << "punjabi"
                                         << "Class 9 • ਪੰਜਾਬੀ"
                                         << "ਵਿਆਕਰਣ"
                                         << "Language: ਪੰਜਾਬੀ";
        // A class that is not a number, such as "ntse", is shown as sent, with no capitals added.
        QTest::newRow("Hindi subject") << R"({"class_number":"ntse","subject":"हिन्दी","topic":"संधि"})"
                                       << "hindi"
                                       << "Class ntse • हिन्दी"
                                       << "संधि"
                                       << "Language: हिन्दी";
        // With no subject to go by, the chip falls back on the language key and shows "Hindi" in
        // Latin letters.
        QTest::newRow("subject and chapter absent") << R"({"class_number":7})"
                                                    << "hindi"
                                                    << "Class 7 • Unknown Subject"
                                                    << "Unknown topic"
                                                    << "Language: Hindi";
        // Numbers are accepted where names are expected and are shown as digits; they don't count
        // as missing.
        QTest::newRow("numbers as names") << R"({"class_number":6,"subject":12,"topic":3.5})"
                                          << "punjabi"
                                          << "Class 6 • 12"
                                          << "3.5"
                                          << "Language: Punjabi";
    }

    void cardTexts()
    {
        QFETCH(QString, topic);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, chapter);
        QFETCH(QString, languageChip);

        json r = record(1);
        r["topic"] = json::parse(topic.toStdString());
        r["language"] = language.toStdString();
        // The controller is a temporary that ends with this statement. That is fine because the
        // card is held in a map of its own.
        const QVariantMap card = controller()->submissionCard(r);
        QCOMPARE(card["title"].toString(), title);
        QCOMPARE(card["chapter"].toString(), chapter);
        // value(0) gives an empty string for an empty list, so a missing chip shows as a failed
        // comparison and not as an index out of range.
        QCOMPARE(card["details"].toStringList().value(0), languageChip);
    }

    void getLanguageFromSubject_data()
    {
        // The subject is looked at first: if it contains the Punjabi or Hindi word or, in any
        // case, "English", that language is shown whatever the key says. Otherwise the key is
        // shown with a capital first letter.
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Punjabi") << "ਪੰਜਾਬੀ"
                                 << "english"
                                 << "ਪੰਜਾਬੀ";
        // The name is looked for inside the subject, so a subject with an addition in brackets
        // still counts, and the addition is not shown.
        QTest::newRow("Punjabi inside a name") << "ਪੰਜਾਬੀ (ਲਾਜ਼ਮੀ)"
                                               << "punjabi"
                                               << "ਪੰਜਾਬੀ";
        QTest::newRow("English in capitals") << "ENGLISH Grammar"
                                             << "hindi"
                                             << "English";
        QTest::newRow("Hindi with the conjunct") << "हिन्दी"
                                                 << "english"
                                                 << "हिन्दी";
        // This spelling is a different sequence of characters from the one looked for, so the
        // subject doesn't match and the answer comes from the key. The Latin "Hindi" is what tells
        // this path from the row above.
        QTest::newRow("Hindi with the anusvara is not matched") << "हिंदी"
                                                                << "hindi"
                                                                << "Hindi";
        QTest::newRow("another subject: the key") << "Mathematics"
                                                  << "punjabi"
                                                  << "Punjabi";
        // The key is put into lower case before its first letter is raised, so "HINDI" becomes
        // "Hindi".
        QTest::newRow("key in capitals") << "Science"
                                         << "HINDI"
                                         << "Hindi";
        QTest::newRow("empty key") << "Science"
                                   << ""
                                   << "";
    }

    void getLanguageFromSubject()
    {
        QFETCH(QString, subject);
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QCOMPARE(SubmissionLogsController::getLanguageFromSubject(subject, language), shown);
    }

    void formatDate_data()
    {
        // The steps are: under 60 seconds, whole minutes up to 59, whole hours up to 23, whole
        // days up to 7, then the date as day/month/year without leading zeros. Each unit is
        // rounded down. Text that can't be read as a date gives "Unknown".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Now is 2025-03-20 12:00:00 UTC.
        QTest::newRow("59 s") << "2025-03-20T11:59:01Z"
                              << "Just now";
        QTest::newRow("1 minute") << "2025-03-20T11:59:00Z"
                                  << "1 minute ago";
        // The age is 59 minutes and 30 seconds; rounding to the nearest minute would give 60,
        // which the minutes step should not show.
        QTest::newRow("59 minutes") << "2025-03-20T11:00:30Z"
                                    << "59 minutes ago";
        QTest::newRow("90 minutes") << "2025-03-20T10:30:00Z"
                                    << "1 hour ago";
        // 12:00 at +06:00 is 06:00 UTC, 6 hours before the fixed noon. Ignoring the offset would
        // give an age of 0 and "Just now".
        QTest::newRow("6 hours, offset") << "2025-03-20T12:00:00+06:00"
                                         << "6 hours ago";
        QTest::newRow("1 day") << "2025-03-19T11:00:00Z"
                               << "1 day ago";
        // 7 days and 1 hour still round down to 7, the last value shown in days; the next row, at
        // 8 days, switches to the date.
        QTest::newRow("7 days 1 hour") << "2025-03-13T11:00:00Z"
                                       << "7 days ago";
        QTest::newRow("8 days") << "2025-03-12T12:00:00Z"
                                << "12/3/2025";
        // In UTC this moment is 04:30 on 2 February. The card keeps the day written in the text,
        // so the result doesn't depend on the time zone of the machine.
        QTest::newRow("the date as written") << "2025-02-01T23:30:00-05:00"
                                             << "1/2/2025";
        QTest::newRow("server form") << "2024-11-05T04:22:33.000000Z"
                                     << "5/11/2024";
        // A time ahead of the clock gives a negative age, which falls into the first step. A
        // server clock that runs a little fast thus shows no odd text.
        QTest::newRow("future") << "2025-03-21T12:00:00Z"
                                << "Just now";
        QTest::newRow("not a date") << "yesterday"
                                    << "Unknown";
        QTest::newRow("empty") << ""
                               << "Unknown";
        // The text has the right form but names a day that doesn't exist, so it must be refused
        // and not rolled over into March.
        QTest::newRow("impossible day") << "2025-02-30T10:00:00Z"
                                        << "Unknown";
    }

    void formatDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(SubmissionLogsController::formatDate(text, clock.now()), shown);
    }

    // Three kinds of "submitted_at" lead to three results: a good text gives a date, null leaves
    // the line empty, and a value of the wrong type gives "Unknown".
    void dateOnTheCard()
    {
        json r = record(1);
        auto logs = controller();
        QCOMPARE(logs->submissionCard(r)["dateText"].toString(), "1/3/2025");
        r["submitted_at"] = nullptr;
        QCOMPARE(logs->submissionCard(r)["dateText"].toString(), QString());
        r["submitted_at"] = 5;
        QCOMPARE(logs->submissionCard(r)["dateText"].toString(), "Unknown");
    }

    // A record lacking what a card needs still makes a card, with "Unknown" in its place.
    void incompleteRecords_data()
    {
        // A change is a JSON merge patch: null removes a member, an object is merged into the one
        // already there, and any other value replaces what was there.
        QTest::addColumn<QString>("change"); // JSON merged into a whole record; null removes
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("details");

        // Without the topic there is no subject either, so the language chip comes from the key
        // "english" and stays correct.
        QTest::newRow("topic missing") << R"({"topic":null})"
                                       << R"("topic" missing)"
                                       << "Class Unknown • Unknown Subject"
                                       << QStringList{"Language: English", "Submitted: 12", "Accepted: 0"};
        QTest::newRow("topic a text") << R"({"topic":"Algebra"})"
                                      << R"("topic" not an object)"
                                      << "Class Unknown • Unknown Subject"
                                      << QStringList{"Language: English", "Submitted: 12", "Accepted: 0"};
        // A number sent as text counts as a fault in a record. The summary is more lenient: its
        // "12" is read as 12, as the "texts" row of summaryTexts_data shows.
        QTest::newRow("submitted a text")
            << R"({"submitted_questions":"12"})"
            << R"("submitted_questions" not an integer)"
            << "Class 10 • Social Science"
            << QStringList{"Language: English", "Submitted: Unknown", "Accepted: 0"};
        QTest::newRow("accepted missing")
            << R"({"accepted_questions":null})"
            << R"("accepted_questions" missing)"
            << "Class 10 • Social Science"
            << QStringList{"Language: English", "Submitted: 12", "Accepted: Unknown"};
        // The patch merges into the topic, so its chapter name stays. The subject is changed to
        // one that names no language; otherwise the chip could be filled from it and the bad key
        // wouldn't show.
        QTest::newRow("language a number")
            << R"({"language":2,"topic":{"class_number":8,"subject":"Science"}})"
            << R"("language" not text)"
            << "Class 8 • Science" << QStringList{"Language: Unknown", "Submitted: 12", "Accepted: 0"};
    }

    void incompleteRecords()
    {
        QFETCH(QString, change);
        QFETCH(QString, fault);
        QFETCH(QString, title);
        QFETCH(QStringList, details);

        // The status is "processed" so that the card has the "Accepted" chip, which some rows need
        // to see as "Unknown". The id 2 is the number expected in the log line below.
        json broken = record(2, "processed", 0);
        broken.merge_patch(json::parse(change.toStdString()));
        QVERIFY(SubmissionLogsController::recordFaults(broken).contains(fault));
        QVERIFY(SubmissionLogsController::recordFaults(record(1)).isEmpty());

        // Made before the page is loaded, because the complaint about an incomplete record is
        // logged during loading.
        LogCapture log;
        json page = json::array({record(1), broken, record(3)});
        auto logs = loaded(page);
        QVERIFY(logs->errorMessage().isEmpty());
        // One bad record neither fails the page nor drops out of the list. Its neighbours are
        // checked through the log, where record 1 must not be reported.
        QCOMPARE(logs->submissionCount(), 3);
        QVERIFY(log.contains(QStringLiteral("Submission 2 is incomplete (%1)").arg(fault)));
        QVERIFY(!log.contains(QStringLiteral("Submission 1 is incomplete")));
        const QVariantMap card = logs->submissionCard(logs->submissionRecords().at(1));
        QCOMPARE(card["title"].toString(), title);
        QCOMPARE(card["details"].toStringList(), details);
    }

    void recordThatIsNotAnObject()
    {
        // The number 42 keeps its place in the list, so the count of rows still matches what the
        // server sent.
        auto logs = loaded(json::array({record(1), 42}));
        QCOMPARE(SubmissionLogsController::recordFaults(json(42)), QStringList{"not an object"});
        // With nothing to read, the card falls back on the same texts as for missing members, and
        // on "Pending" because no status is there.
        const QVariantMap card = logs->submissionCard(json(42));
        QCOMPARE(card["statusLabel"].toString(), "Pending");
        QCOMPARE(card["title"].toString(), "Class Unknown • Unknown Subject");
        QCOMPARE(card["chapter"].toString(), "Unknown topic");
        QCOMPARE(logs->submissions()->rowCount(), 2);
    }

    // ---- The summary ----

    void summaryTexts_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("shown"); // submissions, questions, accepted, rate, pending
        QTest::addColumn<int>("pending");

        // The rate gets one decimal even when it is whole, so 85 becomes "85.0%".
        QTest::newRow("numbers")
            << R"({"total_submissions":12,"total_questions_submitted":180,"total_questions_accepted":150,"pending_submissions":1,"acceptance_rate":85})"
            << QStringList{"12", "180", "150", "85.0%", "1 submission"} << 1;
        // Numbers sent as text are read, with blanks around them ignored: " 7 " gives "7". The
        // rate is rounded to one decimal, so 66.666 becomes "66.7%".
        QTest::newRow("texts")
            << R"({"total_submissions":"12","total_questions_submitted":"40","total_questions_accepted":" 7 ","pending_submissions":"2","acceptance_rate":"66.666"})"
            << QStringList{"12", "40", "7", "66.7%", "2 submissions"} << 2;
        // Values that are not whole numbers count as 0 and are not cut down to fit: 12.5 gives
        // "0", not "12". A boolean true is no number either, so it doesn't become 1.
        QTest::newRow("not numbers")
            << R"({"total_submissions":12.5,"total_questions_submitted":null,"total_questions_accepted":true,"pending_submissions":"many","acceptance_rate":"high"})"
            << QStringList{"0", "0", "0", "0.0%", "0 submission"} << 0;
        // An empty object is still a summary: hasSummary() is true and all the texts show zero.
        // This differs from a null summary, which summaryAbsentOrNotAnObject() covers.
        QTest::newRow("empty") << "{}" << QStringList{"0", "0", "0", "0.0%", "0 submission"} << 0;
    }

    void summaryTexts()
    {
        QFETCH(QString, summary);
        QFETCH(QStringList, shown);
        QFETCH(int, pending);

        serve(pageBody(records(2), 1, 1, json::parse(summary.toStdString())));
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        QVERIFY(logs->hasSummary());
        // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping, so
        // the commas of the list would split it into several macro arguments.
        QCOMPARE((QStringList{logs->totalSubmissionsText(), logs->totalQuestionsText(), logs->acceptedText(),
                              logs->acceptanceRateText(), logs->pendingText()}),
                 shown);
        QCOMPARE(logs->pendingCount(), pending);
    }

    // The plural starts at 2; zero takes the singular form, as 1 does.
    void pendingText()
    {
        QCOMPARE(SubmissionLogsController::pendingText(0), "0 submission");
        QCOMPARE(SubmissionLogsController::pendingText(1), "1 submission");
        QCOMPARE(SubmissionLogsController::pendingText(2), "2 submissions");
        QCOMPARE(SubmissionLogsController::pendingText(31), "31 submissions");
    }

    void totalQuestionsWithTheTeachersCount_data()
    {
        // The part in brackets is how far the teacher's own count lies above the summary's 40: 55
        // gives "(+15)". An equal, smaller or missing count adds nothing, so no "(+0)" or negative
        // number appears.
        QTest::addColumn<std::optional<qint64>>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("more contributed") << std::optional<qint64>(55) << "40 (+15)";
        QTest::newRow("one more") << std::optional<qint64>(41) << "40 (+1)";
        QTest::newRow("the same") << std::optional<qint64>(40) << "40";
        QTest::newRow("fewer") << std::optional<qint64>(30) << "40";
        QTest::newRow("no count") << std::optional<qint64>() << "40";
    }

    void totalQuestionsWithTheTeachersCount()
    {
        QFETCH(std::optional<qint64>, count);
        QFETCH(QString, shown);
        serve(pageBody(records(1), 1, 1, json{{"total_questions_submitted", 40}}));
        auto logs = controller(teacherWithCount(count));
        QCoro::waitFor(logs->fetchSubmissionLogs());
        QCOMPARE(logs->totalQuestionsText(), shown);
        // The same text is asked of the static function directly, which separates a fault in the
        // wording from a count that never reached the controller.
        QCOMPARE(SubmissionLogsController::totalQuestionsText(40, count), shown);
    }

    void summaryAbsentOrNotAnObject()
    {
        // The summary is optional: null or a value of the wrong type just hides it, and the
        // records of the same answer are still listed. Missing pagination, in contrast, is an
        // error, as failures_data() shows.
        for (const json &summary : {json(nullptr), json::array({1, 2})}) {
            serve(pageBody(records(1), 1, 1, summary));
            auto logs = controller();
            QCoro::waitFor(logs->fetchSubmissionLogs());
            QVERIFY(logs->errorMessage().isEmpty());
            QVERIFY(!logs->hasSummary());
            QCOMPARE(logs->submissionCount(), 1);
        }
    }

    // ---- Loading and paging ----

    void firstPageFromTheDemoServer()
    {
        // No answer is queued, so the page comes from the demo server's seed data: 45 submissions,
        // 10 to a page, hence 5 pages.
        LogCapture log;
        const Teacher teacher = teacherWithCount(300);
        auto logs = controller(teacher);
        QSignalSpy changes(logs.get(), &SubmissionLogsController::loadStateChanged);
        // The coroutine runs at once up to its first suspension, so the loading flag is set by the
        // time the call returns. The checks below depend on the task not being awaited yet.
        auto task = logs->fetchSubmissionLogs();
        QVERIFY(logs->isLoading());
        QCOMPARE(logs->state(), ViewState::Loading);
        QCoro::waitFor(std::move(task));

        QVERIFY(!logs->isLoading());
        QVERIFY(logs->errorMessage().isEmpty());
        QCOMPARE(logs->state(), ViewState::Content);
        QCOMPARE(logs->submissionCount(), 10);
        // A row holds two records, so 10 records fill 5 rows.
        QCOMPARE(logs->rows()->rowCount(), 5);
        QCOMPARE(logs->currentPage(), 1);
        QVERIFY(logs->hasMore());
        QVERIFY(!logs->noMoreToLoad());
        QCOMPARE(logs->totalSubmissionsText(), "45");
        QCOMPARE(logs->pendingCount(), 10);
        // One signal for the start and one for the end is the least that lets a view follow the
        // load; more are allowed.
        QVERIFY(changes.count() >= 2);
        // Newest first.
        QCOMPARE(titlesOf(*logs).first(), "4001");
        QCOMPARE(pagesAsked(), QStringList{"page=1"});

        // The base address is taken from the running server and not written out, so the expected
        // log line fits wherever the server listens.
        const QString url = QString::fromStdString(server->baseUrl()) + "/teacher/my-submission-logs?page=1";
        for (const QString &line :
             {QStringLiteral("Fetching teacher submission logs - Page: 1, Load More: false"),
              QStringLiteral("API Request: ") + url, QStringLiteral("Response: 200"),
              QStringLiteral("Response Body: {\"success\":true"),
              QStringLiteral("Loaded initial 10 submissions"),
              QStringLiteral("Pagination - Current: 1, Last: 5, Has More: true")}) {
            // QVERIFY2 prints the line that was not found; inside a loop a plain QVERIFY wouldn't
            // tell which one failed.
            QVERIFY2(log.contains(line), qPrintable(line));
        }
    }

    void walksEveryPage()
    {
        LogCapture log;
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        // The loop ends when the answer for page 5 of 5 makes hasMore() false. The check inside
        // returns from the test on a failed page, so an error that leaves hasMore() true can't
        // keep it going for ever.
        while (logs->hasMore()) {
            QCoro::waitFor(logs->loadMoreSubmissions());
            QVERIFY(logs->errorMessage().isEmpty());
        }
        QCOMPARE(logs->submissionCount(), 45);
        // 45 records make 22 full rows and one with a single card.
        QCOMPARE(logs->rows()->rowCount(), 23);
        QCOMPARE(logs->currentPage(), 5);
        QVERIFY(logs->noMoreToLoad());
        QCOMPARE(pagesAsked(), (QStringList{"page=1", "page=2", "page=3", "page=4", "page=5"}));
        QVERIFY(log.contains("Fetching teacher submission logs - Page: 5, Load More: true"));
        QVERIFY(log.contains("Appended 5 new submissions. Total: 45"));
        QVERIFY(log.contains("Pagination - Current: 5, Last: 5, Has More: false"));
        // Every status of the seed data is there.
        QSet<QString> statuses;
        // Reads the status keys off the cards and not the raw status, because "rejected" and
        // "underReview" come from the mapping and depend on the accepted count and the reason.
        for (const json &r : logs->submissionRecords()) {
            statuses << logs->submissionCard(r)["status"].toString();
        }
        QCOMPARE(statuses, (QSet<QString>{"processed", "rejected", "underReview", "pending"}));

        // Past the last page nothing more is asked for.
        QCoro::waitFor(logs->loadMoreSubmissions());
        QVERIFY(log.contains("Load more skipped - Loading: false, Has More: false"));
        QCOMPARE(logRequests(), 5);
    }

    // The next page is asked for near the end of the list, once at least 5 records are loaded.
    void scrolling_data()
    {
        // Two conditions must both hold: at least 5 records, and no more than 600 pixels between
        // offset and maxOffset. The limit itself counts: 900 - 300 = 600 loads, 900 - 299 = 601
        // doesn't.
        QTest::addColumn<int>("loadedCount");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("maxOffset");
        QTest::addColumn<bool>("loadsMore");
        QTest::newRow("4 records at the end") << 4 << 900.0 << 900.0 << false;
        QTest::newRow("5 records at the end") << 5 << 900.0 << 900.0 << true;
        QTest::newRow("600 px before the end") << 10 << 300.0 << 900.0 << true;
        QTest::newRow("601 px before the end") << 10 << 299.0 << 900.0 << false;
        QTest::newRow("at the top of a long list") << 10 << 0.0 << 2000.0 << false;
    }

    void scrolling()
    {
        QFETCH(int, loadedCount);
        QFETCH(double, offset);
        QFETCH(double, maxOffset);
        QFETCH(bool, loadsMore);

        LogCapture log;
        // The page says 1 of 3, so there is more to load in every row, and the record count and
        // the distance alone decide the outcome.
        auto logs = loaded(records(loadedCount));
        serve(pageBody(records(3, 100), 2, 3));
        logs->onScroll(offset, maxOffset);
        // Checked straight after the call, with no event loop run between, so the flag has to be
        // set within onScroll() itself.
        QCOMPARE(logs->isLoadingMore(), loadsMore);
        QCOMPARE(log.contains(QStringLiteral("Lazy loading triggered - Current items: %1").arg(loadedCount)),
                 loadsMore);
        // The load started by scrolling is not awaited here, so the macro runs the event loop
        // until the flag drops. For rows that load nothing it passes at once.
        QTRY_VERIFY(!logs->isLoadingMore());
        QCOMPARE(logs->submissionCount(), loadedCount + (loadsMore ? 3 : 0));
        QCOMPARE(logs->currentPage(), loadsMore ? 2 : 1);
        QCOMPARE(logRequests(), loadsMore ? 2 : 1);
    }

    void lastPage_data()
    {
        // More remains when the current page lies before the last one. Without a last page nothing
        // more is offered, while a missing current page still counts as lying before page 3. Null
        // behaves in these cases like a page number that allows no more.
        QTest::addColumn<QString>("pagination"); // current, last as JSON; "-" leaves it out
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("2 of 2") << "2,2" << false;
        QTest::newRow("1 of 2") << "1,2" << true;
        QTest::newRow("last page absent") << "2,-" << false;
        QTest::newRow("both null") << "null,null" << false;
        QTest::newRow("current absent") << "-,3" << true;
        QTest::newRow("past the last") << "4,3" << false;
    }

    void lastPage()
    {
        QFETCH(QString, pagination);
        QFETCH(bool, hasMore);
        auto part = [&](int i) {
            const QString text = pagination.section(u',', i, i);
            return text == "-" ? kAbsent : json::parse(text.toStdString());
        };
        // Six records are above the minimum of 5 for scrolling, so the scroll further down is held
        // back by hasMore() alone.
        serve(pageBody(records(6), part(0), part(1)));
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        QCOMPARE(logs->hasMore(), hasMore);
        QCOMPARE(logs->noMoreToLoad(), !hasMore);
        // Offset and maximum are equal, so the end is in view. When there is more, the request
        // that follows finds nothing queued and is answered from the demo server's own data.
        logs->onScroll(1000, 1000);
        QCOMPARE(logs->isLoadingMore(), hasMore);
        QTRY_VERIFY(!logs->isLoadingMore());
        QCOMPARE(logRequests(), hasMore ? 2 : 1);
    }

    void noMoreTextNeedsRecords()
    {
        // Page 1 of 1 with an empty list. Nothing more can be loaded, yet noMoreToLoad() stays
        // false, since a closing line under an empty list would clash with the Empty state.
        auto logs = loaded(json::array(), 1);
        QVERIFY(!logs->hasMore());
        QVERIFY(!logs->noMoreToLoad());
        QCOMPARE(logs->state(), ViewState::Empty);
    }

    void secondRequestWhileOneRunsIsSkipped()
    {
        LogCapture log;
        auto logs = loaded(records(10));
        // The 300 ms delay holds the first request open while the second call and the scroll are
        // tried.
        serve(pageBody(records(10, 100), 2, 3), 200, 300);
        auto first = logs->loadMoreSubmissions();
        QVERIFY(logs->isLoadingMore());
        // This call finishes without a request of its own, so waiting for it is short and the
        // first one is still on its way afterwards.
        QCoro::waitFor(logs->loadMoreSubmissions());
        QVERIFY(log.contains("Load more skipped - Loading: true, Has More: true"));
        // Scrolling meanwhile asks for nothing either.
        logs->onScroll(5000, 5000);
        QCoro::waitFor(std::move(first));
        QCOMPARE(logs->submissionCount(), 20);
        QCOMPARE(logs->currentPage(), 2);
        // One request from loaded() and one from the first call. The skipped call and the scroll
        // add none; a doubled request would bring the same page twice.
        QCOMPARE(logRequests(), 2);
        QVERIFY(log.contains("Appended 10 new submissions. Total: 20"));
    }

    void refreshStartsAgainFromPageOne()
    {
        LogCapture log;
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        QCoro::waitFor(logs->loadMoreSubmissions());
        QCOMPARE(logs->submissionCount(), 20);
        QCOMPARE(logs->currentPage(), 2);

        // Queued after the two loads above, since either of them would otherwise have taken this
        // answer. The delay leaves time to look at the list before the new page arrives.
        server->enqueue("GET", kLogsPath.toStdString(),
                        {200, pageBody(records(3, 500), 1, 1, json{{"total_submissions", 3}}),
                         "application/json", std::chrono::milliseconds(200)});
        auto refresh = logs->refreshSubmissions();
        QVERIFY(log.contains("Refreshing submissions"));
        QVERIFY(logs->isLoading());
        // The list is emptied and the page number set back as soon as the refresh starts, before
        // any answer. The checks from here to the summary run while the request is still open.
        QCOMPARE(logs->submissionCount(), 0);
        QCOMPARE(logs->rows()->rowCount(), 0);
        QCOMPARE(logs->currentPage(), 1);
        // The old summary stays until the new one arrives.
        QVERIFY(logs->hasSummary());
        QCOMPARE(logs->totalSubmissionsText(), "45");
        QCoro::waitFor(std::move(refresh));
        QCOMPARE(titlesOf(*logs), (QStringList{"500", "501", "502"}));
        QCOMPARE(logs->totalSubmissionsText(), "3");
        QVERIFY(!logs->hasMore());
        QCOMPARE(pagesAsked().last(), "page=1");
    }

    // A further page still on its way when the teacher refreshes belongs to the old list.
    void refreshDropsAFurtherPageOnItsWay()
    {
        auto logs = loaded(records(10));
        // The 400 ms delay makes this page arrive after the refresh has finished, which is the
        // order under test.
        serve(pageBody(records(10, 100), 2, 3), 200, 400);
        auto further = logs->loadMoreSubmissions();
        QVERIFY(logs->isLoadingMore());
        // The server holds the further page's answer before the refresh asks.
        QTRY_COMPARE(logRequests(), 2);
        serve(pageBody(records(10, 200), 1, 3));
        QCoro::waitFor(logs->refreshSubmissions());
        // The refresh itself clears the flag; it doesn't wait for the older request to end.
        QVERIFY(!logs->isLoadingMore());
        QCOMPARE(logs->submissionCount(), 10);
        // Lets the late answer arrive and be handled. Ids 100 to 109 must leave no trace: the
        // count stays 10, the list still starts at 200 and the page stays 1, although the older
        // call had moved on to page 2.
        QCoro::waitFor(std::move(further));
        QCOMPARE(logs->submissionCount(), 10);
        QCOMPARE(titlesOf(*logs).first(), "200");
        QCOMPARE(logs->currentPage(), 1);
        QVERIFY(logs->hasMore());
    }

    void failures_data()
    {
        // There are three kinds of message. A failed status names its code, an answer without a
        // "data" object is an invalid format, and the rest begins with "An error occurred: " and
        // names the fault found.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logged"); // the "Error:" line, when the fault is found in the answer

        // The status is judged before the body, so the HTML page is reported as 500 and not as an
        // answer that is not JSON.
        QTest::newRow("server error") << 500 << "<html>down</html>"
                                      << "Failed to load submission logs: 500"
                                      << "";
        QTest::newRow("unauthorised") << 401 << R"({"message":"Unauthenticated."})"
                                      << "Failed to load submission logs: 401"
                                      << "";
        // The "success" flag alone doesn't make this an error. The answer fails because it has no
        // "data", with the same message as the two rows after it.
        QTest::newRow("success false with 200 is still read")
            << 200 << R"({"success":false,"message":"x"})"
            << "Invalid response format from submissions API."
            << "";
        QTest::newRow("data null") << 200 << R"({"success":true,"data":null})"
                                   << "Invalid response format from submissions API."
                                   << "";
        QTest::newRow("body an array") << 200 << "[1,2]"
                                       << "Invalid response format from submissions API."
                                       << "";
        QTest::newRow("not JSON") << 200 << "<html>oops</html>"
                                  << "An error occurred: the answer is not JSON"
                                  << "Error: the answer is not JSON";
        QTest::newRow("empty body") << 200 << ""
                                    << "An error occurred: the answer is empty"
                                    << "Error: the answer is empty";
        QTest::newRow("submissions missing")
            << 200 << R"({"data":{"pagination":{"current_page":1,"last_page":1}}})"
            << R"(An error occurred: the answer has no "submissions" list)"
            << R"(Error: the answer has no "submissions" list)";
        // An empty last column means just that the log line is not checked for this row, not that
        // nothing is logged.
        QTest::newRow("submissions not a list")
            << 200 << R"({"data":{"submissions":{"data":{}},"pagination":{}}})"
            << R"(An error occurred: the answer has no "submissions" list)"
            << "";
        QTest::newRow("pagination missing") << 200 << R"({"data":{"submissions":{"data":[]}}})"
                                            << R"(An error occurred: the answer has no "pagination" object)"
                                            << R"(Error: the answer has no "pagination" object)";
        // Page numbers must be real integers: "1" as text is refused, though the summary's numbers
        // may come as text.
        QTest::newRow("page number a text")
            << 200
            << R"({"data":{"submissions":{"data":[]},"pagination":{"current_page":"1","last_page":2}}})"
            << "An error occurred: the pagination's page numbers are not whole numbers"
            << "";
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);
        QFETCH(QString, logged);

        LogCapture log;
        serve(body.toStdString(), status);
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        QCOMPARE(logs->errorMessage(), error);
        QCOMPARE(logs->state(), ViewState::Error);
        QVERIFY(!logs->isLoading());
        QCOMPARE(logs->submissionCount(), 0);
        // The status is logged for every answer, good or bad, so this holds for all rows, unlike
        // the optional line below.
        QVERIFY(log.contains(QStringLiteral("Response: %1").arg(status)));
        if (!logged.isEmpty()) {
            QVERIFY(log.contains(logged));
        }
    }

    void noAnswer()
    {
        LogCapture log;
        demo::ScriptedAnswer dropped{200, R"({"data":{}})"};
        // The server closes the connection without sending the answer, so there is no status to
        // report. The rest of the message comes from the network layer and may vary, which is why
        // only its start is compared.
        dropped.dropConnection = true;
        server->enqueue("GET", kLogsPath.toStdString(), dropped);
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        QVERIFY2(logs->errorMessage().startsWith("An error occurred: "), qPrintable(logs->errorMessage()));
        QVERIFY(log.contains("Error: "));
        QVERIFY(!logs->isLoading());

        // A controller without a client must end with an error message when asked to load, not use
        // the null pointer.
        SubmissionLogsController unconnected(nullptr, std::nullopt, clock);
        QCoro::waitFor(unconnected.fetchSubmissionLogs());
        QCOMPARE(unconnected.errorMessage(), "An error occurred: no server connection configured");
    }

    // A further page that fails shows the error in place of the list; the page stays advanced and
    // "Retry" starts again from page 1.
    void furtherPageFailure()
    {
        auto logs = loaded(records(10));
        serve("<html>down</html>", 503);
        QCoro::waitFor(logs->loadMoreSubmissions());
        QCOMPARE(logs->errorMessage(), "Failed to load submission logs: 503");
        QCOMPARE(logs->state(), ViewState::Error);
        // The page number goes up when the request is made, not when its answer arrives, so a
        // failure leaves it at 2 with just page 1 loaded. A retry from here would miss page 2,
        // hence the fresh start below.
        QCOMPARE(logs->currentPage(), 2);
        // The records already loaded are kept; the Error state just takes precedence over them in
        // what is shown.
        QCOMPARE(logs->submissionCount(), 10);
        QVERIFY(!logs->isLoadingMore());

        serve(pageBody(records(10, 300), 1, 3));
        QCoro::waitFor(logs->refreshSubmissions());
        QVERIFY(logs->errorMessage().isEmpty());
        QCOMPARE(logs->currentPage(), 1);
        QCOMPARE(titlesOf(*logs).first(), "300");
    }

    // When the list is too short to scroll, its end is in view: the next page comes without a
    // movement, once for each count of records.
    void endInViewWithoutScrolling()
    {
        // A negative maximum means that the content is shorter than the view. The first call has a
        // positive one: its distance of 200 would be near enough for onScroll(), but a change of
        // extent alone must not load there.
        auto logs = loaded(records(10));
        logs->onExtentChanged(0, 200); // scrollable: waits for a movement
        QVERIFY(!logs->isLoadingMore());

        // An empty page 2 of 3 leaves hasMore() true and the count at 10. What stops the next
        // request is therefore the remembered count alone; without it, an empty page would set off
        // one request after another.
        serve(pageBody(json::array(), 2, 3));
        logs->onExtentChanged(0, -80);
        QVERIFY(logs->isLoadingMore());
        QTRY_VERIFY(!logs->isLoadingMore());
        // The empty page brought nothing: the same count doesn't ask again.
        logs->onExtentChanged(0, -80);
        QVERIFY(!logs->isLoadingMore());
        QCOMPARE(logRequests(), 2);

        // The minimum of 5 records applies on this path as well, so a list of 4 doesn't fetch by
        // itself.
        auto few = loaded(records(4));
        few->onExtentChanged(0, -300);
        QVERIFY(!few->isLoadingMore());
    }

    // Pages are read by offset: a submission made meanwhile pushes a listed record onto the next
    // page, where it is skipped. The same "id" where there is one, else the same time, topic and counts.
    void aRecordAlreadyListedIsSkipped_data()
    {
        // Builds a record that can be told apart by content alone. A null topic keeps the one from
        // record(), so rows change just the part they are about.
        const auto withoutId = [](int id, const char *at, int submitted = 12, json topic = nullptr) {
            json r = record(id);
            r.erase("id");
            r["submitted_at"] = at;
            r["submitted_questions"] = submitted;
            r["chapter"] = id; // only to tell the records apart below
            if (!topic.is_null())
                r["topic"] = std::move(topic);
            return r;
        };
        // The pages travel through the table as JSON text and are parsed again in the test.
        const auto text = [](const json &list) { return QByteArray::fromStdString(list.dump()); };
        const char *t1 = "2025-03-01T10:00:00.000000Z";
        const char *t2 = "2025-03-02T10:00:00.000000Z";
        // Shares the id with record 2 but not the time, to show that an id decides on its own when
        // there is one.
        json movedRecord2 = record(2);
        movedRecord2["submitted_at"] = "2025-03-05T08:00:00.000000Z";
        json untimed1 = withoutId(1, t1);
        untimed1.erase("submitted_at");
        json untimed2 = withoutId(2, t1);
        untimed2.erase("submitted_at");
        const json otherTopic{{"class_number", 9}, {"subject", "science"}, {"topic", "light"}};

        QTest::addColumn<QByteArray>("firstText");
        QTest::addColumn<QByteArray>("secondText");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("skipped");
        // The second page is 5 to 9 and the first ended at 5, so one record is skipped and nine
        // remain.
        QTest::newRow("the first page's last record again")
            << text(records(5, 1)) << text(records(5, 5))
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << 1;
        QTest::newRow("nothing repeated") << text(records(5, 1)) << text(records(5, 6))
                                          << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << 0;
        QTest::newRow("the same id, another time") << text(json::array({record(1), record(2)}))
                                                   << text(json::array({movedRecord2, record(3)}))
                                                   << QStringList{"1", "2", "3"} << 1;
        // These two agree in everything but the id. Both must stay, which shows that content is
        // not compared when ids are there.
        QTest::newRow("another id, the same time and counts")
            << text(json::array({record(1)})) << text(json::array({record(2)})) << QStringList{"1", "2"} << 0;
        // A repeat within the same page is caught as well, so each record must be compared with
        // those just added and not only with the old list.
        QTest::newRow("twice on the new page") << text(json::array({record(1)}))
                                               << text(json::array({record(2), record(2)}))
                                               << QStringList{"1", "2"} << 1;
        // Record 3 matches record 2 in time, topic and counts and is skipped. Record 4 shares its
        // time with record 1 but has 11 questions and not 12, so it stays.
        QTest::newRow("without ids: the same time, topic and counts")
            << text(json::array({withoutId(1, t1), withoutId(2, t2)}))
            << text(json::array({withoutId(3, t2), withoutId(4, t1, 11)})) << QStringList{"1", "2", "4"} << 1;
        QTest::newRow("without ids: another topic") << text(json::array({withoutId(1, t1)}))
                                                    << text(json::array({withoutId(2, t1, 12, otherTopic)}))
                                                    << QStringList{"1", "2"} << 0;
        // With neither id nor time there is too little to call two records the same. Showing one
        // twice is preferred to hiding one that is real.
        QTest::newRow("without ids or time: both kept") << text(json::array({untimed1}))
                                                        << text(json::array({untimed2})) << QStringList{"1", "2"} << 0;
    }

    void aRecordAlreadyListedIsSkipped()
    {
        QFETCH(QByteArray, firstText);
        QFETCH(QByteArray, secondText);
        const json first = json::parse(firstText.toStdString());
        const json second = json::parse(secondText.toStdString());
        QFETCH(QStringList, listed);
        QFETCH(int, skipped);
        LogCapture log;
        auto logs = loaded(first);
        serve(pageBody(second, 2, 3));
        // Attached after the first page is in, so it counts the signals of the second page alone.
        QSignalSpy inserted(logs->submissions(), &QAbstractItemModel::rowsInserted);
        QCoro::waitFor(logs->loadMoreSubmissions());
        QVERIFY(logs->errorMessage().isEmpty());
        QStringList shown;
        // Falls back on the "chapter" mark for records without an id, so both kinds can be
        // compared with the expected list.
        for (const json &r : logs->submissionRecords())
            shown << QString::number(r.contains("id") ? r.value("id", 0) : r.value("chapter", 0));
        QCOMPARE(shown, listed);
        const qsizetype added = listed.size() - qsizetype(first.size());
        // A page is inserted in one step however many records it adds, so views get one signal and
        // not one per record.
        QCOMPARE(inserted.count(), added > 0 ? 1 : 0);
        // The line about skipped records must be absent when nothing was skipped; a "Skipped 0"
        // would fail here.
        QCOMPARE(log.contains(QStringLiteral("Skipped %1 submissions already listed").arg(skipped)), skipped > 0);
        QVERIFY(log.contains(QStringLiteral("Appended %1 new submissions. Total: %2").arg(added).arg(listed.size())));
        // The page asked for is still the next one.
        QCOMPARE(logs->currentPage(), 2);
    }

    // The demo server sends every record's id, as the platform does.
    void theDemoServerSendsIds()
    {
        // If the demo server left the ids out, the tests that run on its data would silently use
        // the weaker comparison by time, topic and counts.
        auto logs = controller();
        QCoro::waitFor(logs->fetchSubmissionLogs());
        QVERIFY(logs->submissionCount() > 0);
        for (const json &r : logs->submissionRecords())
            QVERIFY2(r.contains("id") && r["id"].is_number_integer(), r.dump().c_str());
    }

    // ---- The list models ----

    void sevenRecordsFillFourRows()
    {
        // Seven records give three full rows and a fourth with one card, so the row model has 4
        // rows and the record model 7.
        auto logs = loaded(records(7));
        SubmissionRowModel *rows = logs->rows();
        QCOMPARE(rows->rowCount(), 4);
        QCOMPARE(logs->submissions()->rowCount(), 7);
        const QModelIndex last = rows->index(3);
        QVERIFY(!rows->data(last, SubmissionRowModel::HasSecondRole).toBool());
        // The missing second card is an empty map. A view is expected to ask HasSecondRole first,
        // and gets harmless data if it doesn't.
        QVERIFY(rows->data(last, SubmissionRowModel::SecondRole).toMap().isEmpty());
        QCOMPARE(rows->data(last, SubmissionRowModel::FirstRole).toMap()["statusLabel"].toString(),
                 "Pending");
        QVERIFY(rows->data(rows->index(0), SubmissionRowModel::HasSecondRole).toBool());

        // One more record completes the last row and adds no row; two more add one.
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        // Watches the half-filled row. It gains a card without a row being inserted, so a view
        // learns of it through dataChanged alone.
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy recordRows(logs->submissions(), &QAbstractItemModel::rowsInserted);
        // Seven and three make ten: the eighth record completes row 3, and the ninth and tenth
        // form the new row 4. That is one change and one insertion in the row model, against the
        // insertion of 7 to 9 in the record model.
        serve(pageBody(records(3, 50), 2, 3));
        QCoro::waitFor(logs->loadMoreSubmissions());
        QCOMPARE(rows->rowCount(), 5);
        QCOMPARE(inserted.count(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new row; equal values mean a
        // single row.
        QCOMPARE(inserted[0][1].toInt(), 4);
        QCOMPARE(inserted[0][2].toInt(), 4);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 3);
        QCOMPARE(recordRows.count(), 1);
        QCOMPARE(recordRows[0][1].toInt(), 7);
        QCOMPARE(recordRows[0][2].toInt(), 9);
        QVERIFY(rows->data(rows->index(3), SubmissionRowModel::HasSecondRole).toBool());
        QCOMPARE(logs->submissions()
                     ->data(logs->submissions()->index(9), SubmissionLogModel::TitleRole)
                     .toString(),
                 "Class 10 • Social Science");
    }

    // A batch just contributed comes first, as pending.
    void contributedBatchComesFirst()
    {
        json questions = json::array();
        // Ten questions are sent, which the card must give back as "Submitted: 10".
        for (int i = 1; i <= 10; ++i) {
            questions.push_back(json{
                {"question", "Question " + std::to_string(i)}, {"option1", "Right"}, {"option2", "Wrong"}});
        }
        const json batch{{"topic_id", 10101}, {"language", "english"}, {"questions", questions}};
        // Goes through the same client and demo server as the controller, so the new batch has to
        // appear in the list by way of the server and not through any shared state.
        const ApiResult sent =
            QCoro::waitFor(api->post(QStringLiteral("/teacher/question-submissions"), AuthMode::teacher,
                                     QByteArray::fromStdString(batch.dump())));
        QCOMPARE(sent.status, 201);

        // The fixture's clock stands in March 2025, while this batch is made during the run.
        // Taking the time after the post has been answered puts the batch a moment in the past,
        // well within the 60 seconds of "Just now".
        FixedClock now{QDateTime::currentDateTimeUtc()};
        SubmissionLogsController logs(api.get(), std::nullopt, now);
        QCoro::waitFor(logs.fetchSubmissionLogs());
        // The 45 seed submissions and the one just sent. The reset in init() takes it away again,
        // so other tests still see 45.
        QCOMPARE(logs.totalSubmissionsText(), "46");
        const QVariantMap card = logs.submissionCard(logs.submissionRecords().first());
        QCOMPARE(card["statusLabel"].toString(), "Pending");
        QCOMPARE(card["dateText"].toString(), "Just now");
        QCOMPARE(card["details"].toStringList(), (QStringList{"Language: English", "Submitted: 10"}));
        QVERIFY(card["title"].toString().startsWith("Class 10 • "));
    }
};

QTEST_MAIN(TestSubmissionLogs)
#include "test_submission_logs.moc"
