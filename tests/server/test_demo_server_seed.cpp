// The seed data holds together the way the screens rely on: every figure a screen shows agrees with
// the records it comes from, every review status and language appears, and dates stay recent.

#include "server_test_support.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace servertest;

namespace {

// Keeps the first 19 characters, the length of yyyy-MM-ddTHH:mm:ss, so fractions and a zone suffix
// are dropped: 10:00:00Z and 10:00:00.000Z both give 10:00 UTC. The zone is set, not converted, so
// the text must already hold UTC time. Text that cannot be parsed gives an invalid QDateTime.
QDateTime utc(const json &text)
{
    QDateTime t = QDateTime::fromString(q(text.get<std::string>()).left(19), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// One character inside the inclusive range is enough, so a name that mixes scripts or contains
// digits still passes. toUcs4 gives whole code points, which can be compared with the range
// directly. Empty text returns false.
bool hasScript(const std::string &text, char32_t first, char32_t last)
{
    const QString s = q(text);
    for (const char32_t c : s.toUcs4()) {
        if (c >= first && c <= last) {
            return true;
        }
    }
    return false;
}

// A student id as the details send it: a number, or the same digits as text.
long long studentId(const json &id)
{
    if (id.is_number_integer()) {
        return id.get<long long>();
    }
    const std::string text = id.is_string() ? id.get<std::string>() : std::string();
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    // "1001" gives 1001, while "12a", "-5" and an empty text give -1, which the caller's check for
    // a positive id rejects. Testing the digits first keeps stoll from reading "12a" as 12.
    return digits ? std::stoll(text) : -1;
}

// Null, an empty text and a text of nothing but whitespace count as blank; a number, a list or an
// object does not.
bool blank(const json &value)
{
    return value.is_null() ||
           (value.is_string() && QString::fromStdString(value.get<std::string>()).trimmed().isEmpty());
}

} // namespace

// Starts one server, logs in once, and then recomputes from the detailed records the figures that
// the API reports as totals. Apart from logins the tests only read, so they can share the server
// and the session and do not depend on each other's order. Loops check each record, and the
// minimum counts after them make sure that the cases worth checking were present at all.
class TestDemoServerSeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), server.lastError().c_str());
        api.login();
    }

    // Reaches each student's score by two routes. The details list, question by question, who was
    // assigned it and who got it right; these lists are tallied per student and compared with the
    // results. With quiz_size 5 and score 3, a student must appear in five assigned lists and in
    // three correct ones.
    void quizDetailsAndResultsAgree()
    {
        const json quizzes = api.get("/teacher/quizzes").parsed["data"];
        QVERIFY(quizzes.size() >= 12);
        std::set<std::string> groups;
        int trueFalse = 0, multipleChoice = 0, mixedAttendance = 0, fullAttendance = 0, noAttendance = 0;
        // The shapes a review must read: several correct options, three options, no "students",
        // nobody assigned in a quiz that was sat, ids as numbers and as texts.
        int severalCorrect = 0, threeOptions = 0, withoutStudents = 0, unassignedInSatQuiz = 0;
        bool numberIds = false, textIds = false;
        const QDateTime now = QDateTime::currentDateTimeUtc();

        for (const json &quiz : quizzes) {
            const int id = quiz["quiz_id"];
            const std::string where = "quiz " + std::to_string(id);
            // Joins class and section, as in "ntse A", so that section A of two classes counts as
            // two groups.
            groups.insert(quiz["class_number"].get<std::string>() + " " +
                          quiz["class_section"].get<std::string>());
            // The age is measured against the clock of the run, so creation dates that stood still
            // would fail here once they were more than 60 days old.
            QVERIFY2(utc(quiz["created_date"]).daysTo(now) <= 60, where.c_str());

            const json details = api.get("/teacher/quiz/" + std::to_string(id) + "/details").parsed["data"];
            const json results = api.get("/teacher/quiz/" + std::to_string(id) + "/results").parsed["data"];
            // pool_size counts all questions of the quiz; quiz_size, used further down, is how
            // many of them one student receives.
            QCOMPARE(details["questions"].size(), quiz["pool_size"].get<std::size_t>());
            QCOMPARE(results.size(), quiz["class_size"].get<std::size_t>());

            // Declared inside the loop, so the tallies start empty for each quiz. The numeric key
            // lets an id sent as a number and the same id sent as text add to one tally.
            std::map<long long, int> assignedTo, rightBy;
            for (const json &question : details["questions"]) {
                const std::string at = where + " " + question["question_id"].get<std::string>();
                const json &options = question["options"];
                int correct = 0;
                for (const json &option : options) {
                    correct += option["is_correct"].get<bool>() ? 1 : 0;
                }
                // At least one option is right and at least one is wrong.
                QVERIFY2(correct >= 1 && correct < static_cast<int>(options.size()), at.c_str());
                severalCorrect += correct > 1 ? 1 : 0;
                threeOptions += options.size() == 3 ? 1 : 0;
                QVERIFY2(!blank(question["explanation"]), at.c_str());
                // A true/false question arrives with four options, the last two being "tf" fillers
                // that may not be marked correct. The first two are compared as a set, because
                // either word may come first.
                if (options.size() == 4 && options[2]["text"] == "tf") {
                    ++trueFalse;
                    QVERIFY2(options[3]["text"] == "tf" && !options[2]["is_correct"].get<bool>() &&
                                 !options[3]["is_correct"].get<bool>(),
                             at.c_str());
                    const std::set<std::string> words{options[0]["text"], options[1]["text"]};
                    QVERIFY2((words == std::set<std::string>{"True", "False"}), at.c_str());
                    // The general check above would accept two correct options out of four, that
                    // is True and False together; here exactly one must be right.
                    QVERIFY2(correct == 1, at.c_str());
                } else {
                    ++multipleChoice;
                }

                const json &stats = question["stats"];
                // Presence is tested before the key is read, because operator[] on a const json
                // object requires the key to exist.
                if (!question.contains("students")) {
                    // Left out only where nobody received the question, so no tally below misses it.
                    ++withoutStudents;
                    QCOMPARE(stats["assigned"].get<int>(), 0);
                    QCOMPARE(stats["correct"].get<int>(), 0);
                    continue;
                }
                const json &assigned = question["students"]["assigned"];
                const json &right = question["students"]["correct"];
                // Counted only if somebody sat the quiz; where nobody did, an empty list is the
                // ordinary case.
                if (assigned.empty() && quiz["total_attempts"].get<int>() > 0) {
                    ++unassignedInSatQuiz;
                }
                QCOMPARE(stats["assigned"].get<std::size_t>(), assigned.size());
                QCOMPARE(stats["correct"].get<std::size_t>(), right.size());
                QCOMPARE(stats["wrong"].get<std::size_t>(), assigned.size() - right.size());
                // With nobody assigned the accuracy must be 0, and the test avoids dividing by
                // zero. Otherwise it is a percentage: 3 right of 8 assigned gives 37.5. The
                // tolerance of 0.01 allows a value rounded to two decimals.
                const double accuracy = assigned.empty() ? 0.0 : 100.0 * right.size() / assigned.size();
                QVERIFY2(std::abs(stats["accuracy"].get<double>() - accuracy) < 0.01, at.c_str());
                for (const json &s : assigned) {
                    (s["id"].is_string() ? textIds : numberIds) = true;
                    QVERIFY2(studentId(s["id"]) > 0, at.c_str());
                    ++assignedTo[studentId(s["id"])];
                }
                // Equal counts alone would not notice a correct answer credited to a student who
                // never received the question.
                for (const json &s : right) {
                    // The same JSON value in both lists: a number never stands for a text.
                    QVERIFY2(std::find(assigned.begin(), assigned.end(), s) != assigned.end(), at.c_str());
                    ++rightBy[studentId(s["id"])];
                }
            }

            // Every student who sat the quiz got quiz_size questions and as many right as the score says.
            int attempted = 0, total = 0;
            for (const json &student : results) {
                const long long sid = student["student_id"];
                if (!student["has_attempted"].get<bool>()) {
                    // count looks the student up without adding an entry, which operator[] would
                    // do.
                    QVERIFY2(assignedTo.count(sid) == 0, where.c_str());
                    continue;
                }
                ++attempted;
                total += student["score"].get<int>();
                // A student found in no list gets a fresh 0 from operator[], so a missing
                // assignment shows as 0 against quiz_size. In the same way a score of 0 matches a
                // student who is in no correct list.
                QCOMPARE(assignedTo[sid], quiz["quiz_size"].get<int>());
                QCOMPARE(rightBy[sid], student["score"].get<int>());
            }
            QCOMPARE(quiz["total_attempts"].get<int>(), attempted);
            // The average covers those who sat the quiz, not the whole class: scores 4 and 3 in a
            // class of five give 3.5. A quiz nobody sat must report 0.
            QVERIFY2(std::abs(quiz["average_marks"].get<double>() -
                              (attempted ? double(total) / attempted : 0.0)) < 0.01,
                     where.c_str());
            // Zero is tested first, because with an empty result list the next condition, 0 == 0,
            // would count the quiz as fully attended.
            if (attempted == 0) {
                ++noAttendance;
            } else if (attempted == static_cast<int>(results.size())) {
                ++fullAttendance;
            } else {
                ++mixedAttendance;
            }
        }
        // Without these minimums the loop would also pass on seed data that had lost a case, such
        // as ids sent as text or a question with three options.
        QVERIFY(groups.size() >= 5);
        QVERIFY(groups.count("ntse A"));
        QVERIFY(trueFalse >= 20 && multipleChoice >= 60);
        QVERIFY(severalCorrect >= 1 && threeOptions >= 1 && withoutStudents >= 1 && unassignedInSatQuiz >= 1);
        QVERIFY(numberIds && textIds);
        QVERIFY(mixedAttendance >= 8 && fullAttendance >= 1 && noAttendance >= 1);
    }

    // Checks languages by Unicode block: a first alternate that is filled in must contain
    // Gurmukhi, a second one Devanagari. Blank alternates are allowed and tallied separately.
    void topicTreeSpeaksThreeLanguages()
    {
        const json tree = api.get("/topics/tree", Credential::Public).parsed;
        std::set<std::string> classes, subjects;
        std::set<int> ids;
        int emptyAlternates = 0;
        for (const json &topic : tree) {
            const std::string at = "topic " + std::to_string(topic["id"].get<int>());
            // insert reports in second whether the value was new, so a repeated id fails with the
            // topic's number.
            QVERIFY2(ids.insert(topic["id"].get<int>()).second, at.c_str());
            classes.insert(topic["class_number"].get<std::string>());
            subjects.insert(topic["subject"].get<std::string>());
            for (const char *key : {"subject_alt_1", "topic_alt_1"}) {
                if (!blank(topic[key])) {
                    QVERIFY2(hasScript(topic[key].get<std::string>(), 0x0A00, 0x0A7F), at.c_str());
                }
            }
            for (const char *key : {"subject_alt_2", "topic_alt_2"}) {
                if (!blank(topic[key])) {
                    QVERIFY2(hasScript(topic[key].get<std::string>(), 0x0900, 0x097F), at.c_str());
                }
            }
            // For the two language subjects the main topic name must itself use that script, not
            // just an alternate.
            if (topic["subject"] == "ਪੰਜਾਬੀ") {
                QVERIFY2(hasScript(topic["topic"].get<std::string>(), 0x0A00, 0x0A7F), at.c_str());
            }
            if (topic["subject"] == "हिन्दी") {
                QVERIFY2(hasScript(topic["topic"].get<std::string>(), 0x0900, 0x097F), at.c_str());
            }
            // Counts topics whose subject has its first alternate while the topic lacks at least
            // one of its own; a topic lacking both counts once.
            if (!blank(topic["subject_alt_1"]) &&
                (blank(topic["topic_alt_1"]) || blank(topic["topic_alt_2"]))) {
                ++emptyAlternates;
            }
        }
        const std::set<std::string> expectedClasses{"6",  "7",  "8",    "9",    "10",
                                                    "11", "12", "ntse", "nmms", "jee/neet"};
        // Compared as whole sets, so an additional class fails just as a missing one does.
        QVERIFY(classes == expectedClasses);
        for (const char *subject :
             {"English", "ਪੰਜਾਬੀ", "हिन्दी", "Mathematics", "Science", "Social Science"}) {
            QVERIFY2(subjects.count(subject), subject);
        }
        QVERIFY(!subjects.count("हिंदी")); // the language button's spelling is not a subject name
        QVERIFY(emptyAlternates >= 3);

        // The class picker sends the special classes in lower case; their sections must be found by that
        // name.
        const json schoolClasses = api.get("/teacher/school-classes").parsed["data"]["classes"];
        std::map<std::string, std::set<std::string>> sections;
        for (const json &c : schoolClasses) {
            sections[c["class"].get<std::string>()].insert(c["section"].get<std::string>());
        }
        // A class that is absent gets an empty set from operator[], so it fails the comparison
        // here and the emptiness check below.
        for (const char *c : {"6", "7", "8", "9", "10", "11", "12"}) {
            QVERIFY((sections[c] == std::set<std::string>{"A", "B", "C"}));
        }
        for (const char *c : {"ntse", "nmms", "jee/neet"}) {
            QVERIFY2(!sections[c].empty(), c);
        }

        int zeroInOneLanguage = 0;
        const json bank = api.get("/teacher/question-bank-tree-by-class?class=10").parsed["data"]["topics"];
        for (const json &topic : bank) {
            const int en = topic["total_english_questions"], pa = topic["total_punjabi_questions"],
                      hi = topic["total_hindi_questions"];
            // Each comparison adds 0 or 1, so the sum is the number of languages without
            // questions. Counts 12, 0 and 5 give 1 and are tallied; 0, 0 and 5 give 2 and are not.
            if ((en == 0) + (pa == 0) + (hi == 0) == 1) {
                ++zeroInOneLanguage;
            }
        }
        QVERIFY(zeroInOneLanguage >= 2);
    }

    void submissionLogsPageThroughEveryStatus()
    {
        std::vector<json> all;
        json summary;
        int lastPage = 0;
        // Asks for one page more than exists, which shows that a page past the end is an empty
        // list that still reports its own number.
        for (int page = 1; page <= 6; ++page) {
            const json data =
                api.get("/teacher/my-submission-logs?page=" + std::to_string(page)).parsed["data"];
            const json &records = data["submissions"]["data"];
            QCOMPARE(data["pagination"]["current_page"].get<int>(), page);
            // 45 records at ten a page: four full pages, five records on the fifth and none on the
            // sixth.
            QCOMPARE(records.size(), std::size_t(page <= 4 ? 10 : page == 5 ? 5 : 0));
            all.insert(all.end(), records.begin(), records.end());
            // Overwritten on each pass, so the value compared after the loop comes from the empty
            // page 6.
            lastPage = data["pagination"]["last_page"];
            // The summary sent with page 1 must already cover all pages, since it is compared
            // below with sums over all collected records.
            if (page == 1) {
                summary = data["summary"];
            }
        }
        QCOMPARE(lastPage, 5);

        std::set<std::string> shown;
        int submitted = 0, accepted = 0, pending = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const json &s = all[i];
            if (i > 0) {
                // The pages were joined in order, so this also checks newest first across page
                // borders. Equal times are allowed.
                QVERIFY(utc(all[i - 1]["submitted_at"]) >= utc(s["submitted_at"]));
            }
            const bool processed = s["status"] == "processed";
            submitted += s["submitted_questions"].get<int>();
            if (processed) {
                accepted += s["accepted_questions"].get<int>();
                // The status field alone does not tell the four states apart. A processed record
                // with nothing accepted counts as rejected, and an unprocessed one that already
                // has a reason counts as under review.
                shown.insert(s["accepted_questions"].get<int>() > 0 ? "processed" : "rejected");
                if (s["accepted_questions"] == 0) {
                    QVERIFY(!blank(s["rejection_reason"]));
                }
            } else {
                ++pending;
                shown.insert(blank(s["rejection_reason"]) ? "pending" : "under review");
            }
        }
        QVERIFY((shown == std::set<std::string>{"processed", "rejected", "under review", "pending"}));
        QCOMPARE(summary["total_submissions"].get<int>(), 45);
        QCOMPARE(summary["total_questions_submitted"].get<int>(), submitted);
        QCOMPARE(summary["total_questions_accepted"].get<int>(), accepted);
        QCOMPARE(summary["pending_submissions"].get<int>(), pending);
        // The sidebar's contribution count runs ahead of the logs, so "Total questions" shows "(+N)".
        QVERIFY(api.get("/teacher/me").parsed["questions_count"].get<int>() > submitted);
    }

    void strikesStayRecent_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("expired");
        QTest::newRow("demo teacher") << q(demoEmail) << 2 << 1;
        QTest::newRow("blocked teacher") << q(blockedEmail) << 3 << 1;
    }

    void strikesStayRecent()
    {
        QFETCH(QString, email);
        QFETCH(int, active);
        QFETCH(int, expired);

        // A separate Api object keeps this login out of the shared one, whose session the other
        // tests go on using.
        Api teacher(server);
        teacher.login(email.toStdString());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        int recent = 0, old = 0;
        const json strikes = teacher.get("/teacher/me").parsed["rejection_strikes"];
        for (const json &strike : strikes) {
            const QDateTime t = utc(strike);
            // A future or unreadable time would otherwise pass as recent, since its distance to
            // now is not above the limit. The limit of 15552000 seconds is 180 days, and a strike
            // exactly that old counts as expired.
            QVERIFY(t.isValid() && t <= now);
            (t.secsTo(now) < 15552000 ? recent : old)++;
        }
        QCOMPARE(recent, active);
        QCOMPARE(old, expired);
    }

    // Follows each student in the results of quiz 2101 to the performance data and back: an
    // attempt listed there must match a row in that quiz's results, marked as attempted and with
    // the same score.
    void studentPerformanceAgreesWithResults()
    {
        std::map<int, json> resultsByQuiz;
        const json quizzes = api.get("/teacher/quizzes").parsed["data"];
        for (const json &quiz : quizzes) {
            const int id = quiz["quiz_id"];
            resultsByQuiz[id] = api.get("/teacher/quiz/" + std::to_string(id) + "/results").parsed["data"];
        }

        int withMoreThanThree = 0;
        for (const json &student : resultsByQuiz[2101]) {
            const json data = api.get("/teacher/student/" +
                                      std::to_string(student["student_id"].get<long long>()) + "/performance")
                                  .parsed["data"];
            int attempts = 0;
            for (const json &subject : data["subject_performance"]) {
                withMoreThanThree += subject["attempts"].size() > 3 ? 1 : 0;
                for (const json &attempt : subject["attempts"]) {
                    ++attempts;
                    // A quiz id missing from the quiz list yields a null value here. Searching it
                    // finds nothing, so the row check below fails.
                    const json &results = resultsByQuiz[attempt["quiz_id"]];
                    const auto row = std::find_if(results.begin(), results.end(), [&](const json &r) {
                        return r["student_id"] == student["student_id"];
                    });
                    // The comparison with end must stay first, because the second half
                    // dereferences row.
                    QVERIFY(row != results.end() && (*row)["has_attempted"].get<bool>());
                    QCOMPARE(attempt["score"].get<int>(), (*row)["score"].get<int>());
                }
            }
            if (attempts == 0) {
                QVERIFY(data["overall_stats"].is_null());
            } else {
                // The total spans subjects: four attempts in one and two in another must give 6.
                QCOMPARE(data["overall_stats"]["total_quizzes_attempted"].get<int>(), attempts);
            }
        }
        QVERIFY(withMoreThanThree > 0);

        // A class without quizzes: nothing to show, which the screen turns into its empty state.
        const json empty = api.get("/teacher/student/10101/performance").parsed["data"];
        QVERIFY(empty["overall_stats"].is_null());
        QVERIFY(empty["subject_performance"].empty());
    }

private:
    demo::DemoServer server;
    // Built from server, so it has to be declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    Api api{server};
};

QTEST_GUILESS_MAIN(TestDemoServerSeed)
#include "test_demo_server_seed.moc"
