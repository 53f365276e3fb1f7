// What the client creates (quizzes, question submissions) is validated like the platform does it,
// kept for the rest of the run, shows up where the client looks for it, and goes with reset().

#include "server_test_support.h"

#include <QtTest>

using namespace servertest;

namespace {

// Builds a body that passes as it stands, so a test changes only the field it is about. The counts
// hang together: quiz_size repeats no_of_questions (15), and 15 plus the buffer of 4 gives the
// pool of 19 that createdQuizIsListedWithDetailsAndResults expects. Changing a value here shifts
// those expectations and the meaning of the patch rows.
json quizBody()
{
    return json::parse(R"({"school_class_id": 113, "topic_ids": [10104], "language": "English",
                           "no_of_questions": 15, "buffer": 4, "quiz_size": 15, "show_result": false,
                           "starts_at": "2031-01-10 09:00:00", "ends_at": "2031-01-10 23:59:59"})");
}

// Builds a batch of exactly ten questions, the fewest that pass. Indexes 0 to 8 are multiple
// choice and index 9 is true/false; the data rows address questions by these zero-based indexes,
// so their order matters.
json submissionBody()
{
    json questions = json::array();
    for (int i = 1; i <= 9; ++i) {
        // option1 holds the correct answer and the others are near misses, all four different. For
        // i = 6, which sits at index 5, the options are 12, 13, 14 and 11.
        questions.push_back({{"question", "What is " + std::to_string(i) + " + " + std::to_string(i) + "?"},
                             {"option1", std::to_string(2 * i)},
                             {"option2", std::to_string(2 * i + 1)},
                             {"option3", std::to_string(2 * i + 2)},
                             {"option4", std::to_string(2 * i - 1)}});
    }
    // The true/false question carries "tf" in both option3 and option4. That repeat is accepted
    // here, while a repeated option in a multiple choice question is refused. The mixed case of
    // "false" and "TRUE" is deliberate input too.
    questions.push_back({{"question", "1 is a prime number."},
                         {"option1", "false"},
                         {"option2", "TRUE"},
                         {"option3", "tf"},
                         {"option4", "tf"}});
    return json{{"topic_id", 10105}, {"language", "punjabi"}, {"questions", questions}};
}

// Reads the totals through the same endpoint as the log list and returns them as a copy, so a
// summary taken before a write can be compared with one taken after it.
json summaryOf(Api &api)
{
    return api.get("/teacher/my-submission-logs?page=1").parsed["data"]["summary"];
}

} // namespace

// Drives one running demo server over its HTTP API. The server starts once, and before each test
// function and each data row it is reset and a teacher logs in again, so a quiz or submission
// created by one row can't disturb the counts another row expects. The fixed totals, 15 quizzes
// and 45 submissions, are what the server holds right after a reset.
class TestDemoServerWrites : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests; if the server can't start, the failure here keeps
    // the tests from running and shows the server's own error text.
    void initTestCase() { QVERIFY2(server.start(), server.lastError().c_str()); }

    void init()
    {
        // The reset has to come before the login, because it ends every session: a token obtained
        // first would get 401 from then on.
        server.reset();
        api.login();
    }

    // Each row patches a valid body (JSON merge patch: null removes a key).
    void createQuizValidation_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorField");

        QTest::newRow("valid") << "{}" << 201 << "";
        // The boundary case: an end equal to the start passes, while the "end before start" row,
        // one second earlier at 08:59:59, is refused.
        QTest::newRow("start equal to end") << R"({"ends_at": "2031-01-10 09:00:00"})" << 201 << "";
        QTest::newRow("no dates") << R"({"starts_at": null, "ends_at": null})" << 201 << "";
        // Both counts change together because they must be equal; 13 lies within the 10 to 30
        // range, and no multiple of five is asked for.
        QTest::newRow("quiz size not a step of five")
            << R"({"no_of_questions": 13, "quiz_size": 13})" << 201 << "";
        QTest::newRow("language subject in all languages")
            << R"({"school_class_id": 114, "topic_ids": [10601, 10602], "language": "all"})" << 201 << "";
        QTest::newRow("special class")
            << R"({"school_class_id": 122, "topic_ids": [13101], "language": "Punjabi", "no_of_questions": 10, "quiz_size": 10, "buffer": 2})"
            << 201 << "";
        QTest::newRow("class missing") << R"({"school_class_id": null})" << 422 << "school_class_id";
        QTest::newRow("class of another school") << R"({"school_class_id": 999})" << 422 << "school_class_id";
        QTest::newRow("no topics") << R"({"topic_ids": []})" << 422 << "topic_ids";
        // The first id is valid and the second is not, so the error key carries the zero-based
        // position of the bad entry: topic_ids.1.
        QTest::newRow("unknown topic") << R"({"topic_ids": [10104, 424242]})" << 422 << "topic_ids.1";
        // Here the topic exists but doesn't belong to the chosen class, and the error is put on
        // the list as a whole, not on one position.
        QTest::newRow("topic of another class") << R"({"topic_ids": [9201]})" << 422 << "topic_ids";
        QTest::newRow("language unknown") << R"({"language": "Tamil"})" << 422 << "language";
        // Quiz languages are matched with their capital: "English" passes and "english" doesn't.
        // Submissions work the other way round, taking "punjabi" and refusing "Punjabi".
        QTest::newRow("language key of the upload") << R"({"language": "english"})" << 422 << "language";
        QTest::newRow("fewer than ten questions")
            << R"({"no_of_questions": 5, "quiz_size": 5})" << 422 << "no_of_questions";
        QTest::newRow("more than thirty questions")
            << R"({"no_of_questions": 35, "quiz_size": 35})" << 422 << "no_of_questions";
        QTest::newRow("buffer above ten") << R"({"buffer": 11})" << 422 << "buffer";
        QTest::newRow("size as a fraction") << R"({"no_of_questions": 15.5})" << 422 << "no_of_questions";
        // 20 would be an acceptable size by itself; it fails because no_of_questions is still 15.
        QTest::newRow("quiz size differs") << R"({"quiz_size": 20})" << 422 << "quiz_size";
        QTest::newRow("end before start") << R"({"ends_at": "2031-01-10 08:59:59"})" << 422 << "ends_at";
        QTest::newRow("date in another format")
            << R"({"starts_at": "10/01/2031 09:00"})" << 422 << "starts_at";
        // The text has the right format but names a day that doesn't exist, so checking the
        // pattern alone would not catch it.
        QTest::newRow("impossible date") << R"({"starts_at": "2031-02-30 09:00:00"})" << 422 << "starts_at";
        // Both numbers are at their allowed maximum, so only the pool is at fault: 30 + 10 = 40
        // questions are needed, more than the bank has for this topic.
        QTest::newRow("more than the bank holds")
            << R"({"no_of_questions": 30, "quiz_size": 30, "buffer": 10})" << 422 << "no_of_questions";
        // Uses the smallest request that the limits allow, 10 questions and no buffer, so the
        // refusal comes from the language having too few questions.
        QTest::newRow("none in that language")
            << R"({"topic_ids": [10107], "language": "Hindi", "no_of_questions": 10, "quiz_size": 10, "buffer": 0})"
            << 422 << "no_of_questions";
    }

    void createQuizValidation()
    {
        QFETCH(QString, patch);
        QFETCH(int, status);
        QFETCH(QString, errorField);

        json body = quizBody();
        // A merge patch replaces arrays whole, so a row's topic_ids takes the place of the default
        // list and isn't added to it.
        body.merge_patch(json::parse(patch.toStdString()));
        const Reply r = api.post("/teacher/create-quiz", body.dump());
        QCOMPARE(r.status, status);
        if (status == 201) {
            return;
        }
        // The client shows the top-level "error" text as it is.
        QVERIFY2(r.parsed.value("error", json()).is_string() && !r.parsed["error"].get<std::string>().empty(),
                 r.body.c_str());
        // Checks only that the expected key is among the errors; a row may cause others as well.
        QVERIFY2(r.parsed["errors"].contains(errorField.toStdString()), r.body.c_str());
        // A refused request must leave nothing behind: the list still has the 15 quizzes present
        // after the reset.
        QCOMPARE(api.get("/teacher/quizzes").parsed["data"].size(), std::size_t(15));
    }

    void createdQuizIsListedWithDetailsAndResults()
    {
        const json classes = api.get("/teacher/school-classes").parsed["data"]["classes"];
        // The class is looked up for its students_count, which is compared later with the quiz's
        // class size and its number of result rows, so the test doesn't fix the size of the class.
        const auto tenB =
            std::find_if(classes.begin(), classes.end(), [](const json &c) { return c["id"] == 114; });
        QVERIFY(tenB != classes.end());

        json body = quizBody();
        body["school_class_id"] = 114;
        const Reply created = api.post("/teacher/create-quiz", body.dump());
        QCOMPARE(created.status, 201);
        const int id = created.parsed["data"]["quiz_id"];

        const json listed = api.get("/teacher/quizzes").parsed["data"];
        QCOMPARE(listed.size(), std::size_t(16));
        const json &first = listed.front(); // newest first
        QCOMPARE(first["quiz_id"].get<int>(), id);
        QCOMPARE(first["class_number"].get<std::string>(), std::string("10"));
        QCOMPARE(first["class_section"].get<std::string>(), std::string("B"));
        QCOMPARE(first["quiz_size"].get<int>(), 15);
        // The pool is the questions per quiz plus the buffer: 15 + 4 = 19.
        QCOMPARE(first["pool_size"].get<int>(), 19);
        QCOMPARE(first["total_attempts"].get<int>(), 0);
        QCOMPARE(first["class_size"], (*tenB)["students_count"]);
        QCOMPARE(first["topics"][0]["topic"].get<std::string>(), std::string("Quadratic Equations"));
        QCOMPARE(first["starts_at"].get<std::string>(), std::string("2031-01-10 09:00:00"));

        const json details = api.get("/teacher/quiz/" + std::to_string(id) + "/details").parsed["data"];
        // The whole pool, from the bank's questions of its topic.
        QCOMPARE(details["questions"].size(), std::size_t(19));
        for (const json &question : details["questions"]) {
            QCOMPARE(question["topic_id"].get<int>(), 10104);
            QCOMPARE(question["stats"]["assigned"].get<int>(), 0);
        }
        const json results = api.get("/teacher/quiz/" + std::to_string(id) + "/results").parsed["data"];
        // Every student of the class gets a result row from the start, marked as not attempted,
        // even though nobody has opened the quiz.
        QCOMPARE(results.size(), (*tenB)["students_count"].get<std::size_t>());
        for (const json &student : results) {
            QVERIFY(!student["has_attempted"].get<bool>());
        }

        // Another teacher never sees it.
        Api other(server);
        other.login(blockedEmail);
        // The answer is 404 and not 403, so to a teacher who didn't create the quiz it looks as if
        // it doesn't exist.
        QCOMPARE(other.get("/teacher/quiz/" + std::to_string(id) + "/details").status, 404);
    }

    void submissionValidation_data()
    {
        QTest::addColumn<QString>("patch"); // merged into the body
        QTest::addColumn<int>("question");  // -1, or the question whose fields `questionPatch` changes
        QTest::addColumn<QString>("questionPatch");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorField");

        QTest::newRow("valid") << "{}" << -1 << "" << 201 << "";
        // Removing option3 and option4 from question 3 leaves "8" and "9": two options are enough
        // for multiple choice.
        QTest::newRow("multiple choice with two options")
            << "{}" << 3 << R"({"option3": null, "option4": null})" << 201 << "";
        QTest::newRow("true/false in any letter case")
            << "{}" << 9 << R"({"option1": "True", "option2": "FALSE"})" << 201 << "";
        QTest::newRow("english for a language subject")
            << R"({"topic_id": 10601, "language": "english"})" << -1 << "" << 201 << "";
        QTest::newRow("topic missing") << R"({"topic_id": null})" << -1 << "" << 422 << "topic_id";
        QTest::newRow("unknown topic") << R"({"topic_id": 424242})" << -1 << "" << 422 << "topic_id";
        QTest::newRow("language unknown") << R"({"language": "Punjabi"})" << -1 << "" << 422 << "language";
        QTest::newRow("hindi for a subject without Hindi")
            << R"({"topic_id": 10401, "language": "hindi"})" << -1 << "" << 422 << "language";
        QTest::newRow("questions not a list") << R"({"questions": "ten"})" << -1 << "" << 422 << "questions";
        // Spaces alone count as an empty text, and the key names the question by its zero-based
        // index.
        QTest::newRow("question text blank")
            << "{}" << 2 << R"({"question": "   "})" << 422 << "questions.2.question";
        QTest::newRow("correct answer missing")
            << "{}" << 4 << R"({"option1": null})" << 422 << "questions.4.option1";
        // Question 5 has "12" as option1, so option3 now repeats it. The expected key is option2,
        // not the option that was changed.
        QTest::newRow("options repeat")
            << "{}" << 5 << R"({"option3": "12"})" << 422 << "questions.5.option2";
        // option3 and option4 still say "tf", so the question is still judged as true/false and
        // needs the words true and false in its first two options.
        QTest::newRow("true/false without the two words")
            << "{}" << 9 << R"({"option1": "Yes", "option2": "No"})" << 422 << "questions.9.option1";
        // Letter case is ignored, so "True" and "true" are the same word and false is missing.
        QTest::newRow("true/false twice true")
            << "{}" << 9 << R"({"option1": "True", "option2": "true"})" << 422 << "questions.9.option1";
    }

    void submissionValidation()
    {
        QFETCH(QString, patch);
        QFETCH(int, question);
        QFETCH(QString, questionPatch);
        QFETCH(int, status);
        QFETCH(QString, errorField);

        json body = submissionBody();
        body.merge_patch(json::parse(patch.toStdString()));
        // Rows with -1 must skip this step: in "questions not a list" the field is a string by
        // now, and indexing it would throw. Other rows need an index from 0 to 9.
        if (question >= 0) {
            body["questions"][question].merge_patch(json::parse(questionPatch.toStdString()));
        }
        const Reply r = api.post("/teacher/question-submissions", body.dump());
        QCOMPARE(r.status, status);
        if (status == 201) {
            return;
        }
        // Both ways the client reads a refusal: "message", and "errors" as field -> list of texts.
        QVERIFY2(r.parsed.value("message", json()).is_string(), r.body.c_str());
        QVERIFY2(r.parsed["errors"].contains(errorField.toStdString()), r.body.c_str());
        for (const auto &[field, texts] : r.parsed["errors"].items()) {
            QVERIFY(texts.is_array() && !texts.empty());
            for (const json &text : texts) {
                QVERIFY(text.is_string());
            }
        }
    }

    // Every question at fault is named, each by its own key, in the batch's order; the message is the
    // first error and how many more there are, as the platform words it.
    void everyQuestionAtFaultIsNamed()
    {
        json body = submissionBody();
        // One character past the limit of 1000. Question 8 is damaged before question 3 here, so
        // the expected order can't come from the order of these edits.
        body["questions"][8]["option4"] = std::string(1001, 'x');
        // option1 of question 3 is "8", so option2 becomes " 8 ", which is a repeat only once the
        // surrounding spaces are trimmed.
        body["questions"][3]["option2"] = " " + body["questions"][3]["option1"].get<std::string>() + " ";
        body["questions"][3]["question"] = "";
        const Reply r = api.post("/teacher/question-submissions", body.dump());
        QCOMPARE(r.status, 422);
        std::vector<std::string> keys;
        for (const auto &[field, texts] : r.parsed["errors"].items()) {
            keys.push_back(field);
        }
        // The order is part of the check. Sorted alphabetically, option2 would come before
        // question, so the json type has to keep keys in the order they were received.
        QCOMPARE(keys, (std::vector<std::string>{"questions.3.question", "questions.3.option2", "questions.8.option4"}));
        QCOMPARE(r.parsed["errors"]["questions.8.option4"][0].get<std::string>(),
                 std::string("The questions.8.option4 must not be greater than 1000 characters."));
        // Three errors in total: the first one's text, then the 2 that remain.
        QCOMPARE(r.parsed["message"].get<std::string>(),
                 std::string("The questions.3.question field is required. (and 2 more errors)"));
    }

    void tooFewQuestionsAreRefused()
    {
        json body = submissionBody();
        // Leaves nine questions, one below the minimum; each of them is still valid, so only the
        // count can be at fault.
        body["questions"].erase(body["questions"].begin());
        const Reply r = api.post("/teacher/question-submissions", body.dump());
        QCOMPARE(r.status, 422);
        QVERIFY(r.parsed["errors"].contains("questions"));
    }

    void submissionShowsInLogsAndCounts()
    {
        // Both starting values have to be read before the post, since the checks below compare
        // differences.
        const json before = summaryOf(api);
        const int countBefore = api.get("/teacher/me").parsed["questions_count"];

        QCOMPARE(api.post("/teacher/question-submissions", submissionBody().dump()).status, 201);

        const json page = api.get("/teacher/my-submission-logs?page=1").parsed["data"];
        const json &newest = page["submissions"]["data"][0];
        QCOMPARE(newest["status"].get<std::string>(), std::string("pending"));
        QVERIFY(newest["rejection_reason"].is_null());
        QCOMPARE(newest["submitted_questions"].get<int>(), 10);
        QCOMPARE(newest["accepted_questions"].get<int>(), 0);
        QCOMPARE(newest["language"].get<std::string>(), std::string("punjabi"));
        QCOMPARE(newest["topic"]["topic"].get<std::string>(), std::string("Arithmetic Progressions"));

        const json &after = page["summary"];
        QCOMPARE(after["total_submissions"].get<int>(), before["total_submissions"].get<int>() + 1);
        QCOMPARE(after["total_questions_submitted"].get<int>(),
                 before["total_questions_submitted"].get<int>() + 10);
        QCOMPARE(after["pending_submissions"].get<int>(), before["pending_submissions"].get<int>() + 1);
        // The new batch is pending, so it adds to the submitted questions but not to the accepted
        // ones.
        QCOMPARE(after["total_questions_accepted"], before["total_questions_accepted"]);
        QCOMPARE(page["pagination"]["last_page"].get<int>(), 5); // 46 records, ten a page
        // 46 records fill four pages and leave 6 on the fifth. The 45 from before would also make
        // five pages, so this size is what shows the extra record.
        QCOMPARE(api.get("/teacher/my-submission-logs?page=5").parsed["data"]["submissions"]["data"].size(),
                 std::size_t(6));
        // The teacher's own count rises by all ten questions at once, without waiting for them to
        // be accepted.
        QCOMPARE(api.get("/teacher/me").parsed["questions_count"].get<int>(), countBefore + 10);
    }

    void blockedTeacherCannotSubmit()
    {
        Api blocked(server);
        blocked.login(blockedEmail);
        const json before = summaryOf(blocked);
        const Reply r = blocked.post("/teacher/question-submissions", submissionBody().dump());
        // The body is valid and this teacher can log in and read the logs; only the submission is
        // refused.
        QCOMPARE(r.status, 403);
        QVERIFY(r.parsed.value("message", json()).is_string());
        QCOMPARE(summaryOf(blocked), before);
    }

    // A created quiz's pool is questions of its topics, in its language (Gurmukhi or Devanagari
    // text for Punjabi and Hindi), all of it, so its paper and its review have something to show.
    void createdQuizDrawsItsPoolInItsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("scriptStart"); // first code point of the script its texts are in; 0 = Latin
        QTest::addColumn<int>("topic");
        QTest::newRow("English") << "English" << 0 << 10104;
        QTest::newRow("Punjabi") << "Punjabi" << 0x0A00 << 10104;
        QTest::newRow("Hindi") << "Hindi" << 0x0900 << 10101;
    }

    void createdQuizDrawsItsPoolInItsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, scriptStart);
        QFETCH(int, topic);
        json body = quizBody();
        body["topic_ids"] = json::array({topic});
        body["language"] = language.toStdString();
        // With no buffer the pool is exactly 10 + 0 = 10 questions, the number checked below.
        body["no_of_questions"] = 10;
        body["quiz_size"] = 10;
        body["buffer"] = 0;
        const Reply created = api.post("/teacher/create-quiz", body.dump());
        QCOMPARE(created.status, 201);
        const int id = created.parsed["data"]["quiz_id"];
        const json questions =
            api.get("/teacher/quiz/" + std::to_string(id) + "/details").parsed["data"]["questions"];
        QCOMPARE(questions.size(), std::size_t(10));
        for (const json &question : questions) {
            QCOMPARE(question["topic_id"].get<int>(), topic);
            const QString text = QString::fromStdString(question["question_text"].get<std::string>());
            // One character of the script is enough, because a text may also hold digits, spaces
            // and signs. Each script block spans 0x80 code points, so Punjabi is looked for from
            // 0x0A00 to 0x0A7F.
            const bool inScript = std::any_of(text.cbegin(), text.cend(), [&](QChar c) {
                return scriptStart ? c.unicode() >= scriptStart && c.unicode() < scriptStart + 0x80
                                   : c.unicode() >= 'A' && c.unicode() <= 'z';
            });
            QVERIFY2(inScript, qPrintable(text));
            QVERIFY(question["options"].size() >= 2);
        }
    }

    void resetForgetsWhatWasCreated()
    {
        QCOMPARE(api.post("/teacher/create-quiz", quizBody().dump()).status, 201);
        QCOMPARE(api.post("/teacher/question-submissions", submissionBody().dump()).status, 201);
        // Kept from before the reset, to show at the end that the new login was given a different
        // token.
        const std::string token = api.teacherToken();

        server.reset();

        QCOMPARE(api.get("/teacher/me").status, 401); // sessions are run-time state too
        api.login();
        QCOMPARE(api.get("/teacher/quizzes").parsed["data"].size(), std::size_t(15));
        QCOMPARE(summaryOf(api)["total_submissions"].get<int>(), 45);
        QVERIFY(api.teacherToken() != token);
    }

private:
    demo::DemoServer server;
    // Must stay below server: members are initialised in the order they are declared, and this one
    // is built from the server.
    Api api{server};
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestDemoServerWrites)
#include "test_demo_server_writes.moc"
