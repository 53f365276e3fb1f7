// The demo server answers every operation the client uses with the shape the client reads, and
// checks bearer tokens the way the platform does.

#include "server_test_support.h"

#include <QtTest>

using namespace servertest;

namespace {

json teacherShape()
{
    return json::parse(R"({
        "id": "int", "velnor_id": "string", "full_name": "string", "designation": "string", "email": "string",
        "phone_number": "string|int", "validated_by_admin": "bool", "id_photo": "string|null",
        "email_verified_at": "string|null",
        "school": {"id": "int", "udise_code": "string", "school_name": "string", "district": "string",
                   "govt_school": "bool|int"},
        "created_at": "string|null", "updated_at": "string|null", "questions_count": "int",
        "rejection_strikes": {"@each": "string"}
    })");
}

json topicShape()
{
    return json::parse(R"({
        "id": "int", "class_number": "string", "subject": "string", "subject_alt_1": "string|null",
        "subject_alt_2": "string|null", "topic": "string|null", "topic_alt_1": "string|null",
        "topic_alt_2": "string|null", "single_language": "int", "has_hindi": "int"
    })");
}

json envelope(const json &data)
{
    return json{{"success", "bool"}, {"data", data}, {"message?", "string"}};
}

json bankTopicShape()
{
    json shape = topicShape();
    shape.update(json{{"total_english_questions", "int"},
                      {"total_punjabi_questions", "int"},
                      {"total_hindi_questions", "int"}});
    return shape;
}

json quizShape()
{
    return json::parse(R"({
        "quiz_id": "int", "class_number": "string|int", "class_section": "string|null",
        "subjects": [{"subject": "string"}], "topics": [{"topic": "string"}],
        "total_attempts": "int", "class_size": "int", "average_marks": "number", "quiz_size": "int",
        "pool_size": "int", "created_date": "string"
    })");
}

json questionShape()
{
    return json::parse(R"({
        "question_id": "string", "question_text": "string", "topic?": "string",
        "options": [{"id": "int|string", "text": "string", "is_correct": "bool"}],
        "explanation?": "string|null",
        "stats": {"assigned": "int", "correct": "int", "wrong": "int", "accuracy": "number"},
        "students": {"assigned": {"@each": {"id": "int|string", "name": "string"}},
                     "correct": {"@each": {"id": "int|string"}}}
    })");
}

json performanceShape()
{
    return json::parse(R"({
        "overall_stats": {"@nullable": {"average_percentage": "number", "highest_percentage": "number",
                                        "lowest_percentage": "number", "total_quizzes_attempted": "int"}},
        "subject_performance": [{"subject": "string",
                                 "attempts": {"@each": {"score": "int", "quiz_size": "int",
                                                        "topics": {"@each": {"topic": "string"}}}}}]
    })");
}

json submissionLogsShape()
{
    return json::parse(R"({
        "data": {
            "submissions": {"data": [{
                "topic": {"subject": "any", "topic": "any", "class_number": "any"},
                "submitted_questions": "int", "accepted_questions": "int", "language": "string",
                "submitted_at": "string|null", "rejection_reason": "string|null", "status": "string|null"}]},
            "pagination": {"current_page": "int", "last_page": "int"},
            "summary": {"total_submissions": "int", "total_questions_submitted": "int",
                        "total_questions_accepted": "int", "pending_submissions": "int",
                        "acceptance_rate": "number"}
        }
    })");
}

std::string createQuizBody()
{
    return R"({"school_class_id": 113, "topic_ids": [10101, 10102], "language": "English",
               "no_of_questions": 15, "buffer": 5, "quiz_size": 15, "show_result": false,
               "starts_at": "2031-01-10 09:00:00", "ends_at": "2031-01-10 23:59:59"})";
}

std::string submissionBody()
{
    json questions = json::array();
    for (int i = 1; i <= 8; ++i) {
        questions.push_back({{"question", "What is " + std::to_string(i) + " × 3?"},
                             {"option1", std::to_string(i * 3)},
                             {"option2", std::to_string(i * 3 + 1)},
                             {"option3", std::to_string(i * 3 + 2)},
                             {"option4", std::to_string(i * 3 - 1)}});
    }
    questions.push_back({{"question", "Zero is a natural number."},
                         {"option1", "False"},
                         {"option2", "True"},
                         {"option3", "tf"},
                         {"option4", "tf"}});
    questions.push_back({{"question", "Every integer is a rational number."},
                         {"option1", "True"},
                         {"option2", "False"},
                         {"option3", "tf"},
                         {"option4", "tf"}});
    return json{{"topic_id", 10101}, {"language", "english"}, {"questions", questions}}.dump();
}

} // namespace

class TestDemoServerApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(server.start(), server.lastError().c_str()); }

    void init()
    {
        server.reset();
        api.login();
        QVERIFY(!api.teacherToken().empty());
    }

    void operationAnswersWithItsShape_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("publicMode");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shape");

        const auto row = [](const char *name, const char *method, const char *path, bool publicMode,
                            const std::string &body, int status, const json &shape) {
            QTest::newRow(name) << method << path << publicMode << q(body) << status << q(shape.dump());
        };
        row("log in", "POST", "/teacher/login", true,
            json{{"email", demoEmail}, {"password", demoPassword}}.dump(), 200,
            json{{"access_token", "string"}, {"token_type?", "string"}, {"teacher", teacherShape()}});
        row("current teacher", "GET", "/teacher/me", false, "", 200, teacherShape());
        row("log out", "POST", "/teacher/logout", false, "", 200, json{{"success", "bool"}});
        row("topic tree", "GET", "/topics/tree", true, "", 200, json::array({topicShape()}));
        row("school classes", "GET", "/teacher/school-classes", false, "", 200,
            envelope(
                json{{"classes",
                      json::array({json{{"id", "int"}, {"class", "string|int"}, {"section", "string"}}})}}));
        row("question bank of a class", "GET", "/teacher/question-bank-tree-by-class?class=10", false, "",
            200, envelope(json{{"topics", json::array({bankTopicShape()})}}));
        row("create a quiz", "POST", "/teacher/create-quiz", false, createQuizBody(), 201,
            envelope(quizShape()));
        row("the teacher's quizzes", "GET", "/teacher/quizzes", false, "", 200,
            envelope(json::array({quizShape()})));
        row("quiz details", "GET", "/teacher/quiz/2101/details", false, "", 200,
            envelope(json{{"quiz_info", {{"@nullable", "object"}}},
                          {"questions", json::array({questionShape()})}}));
        row("quiz results", "GET", "/teacher/quiz/2101/results", false, "", 200,
            envelope(json::array({json{{"has_attempted", "bool"},
                                       {"student_id", "int|string"},
                                       {"student_name?", "string"},
                                       {"score", "int"}}})));
        row("student performance", "GET", "/teacher/student/11302/performance", false, "", 200,
            envelope(performanceShape()));
        row("upload questions", "POST", "/teacher/question-submissions", false, submissionBody(), 201,
            json{{"success", "bool"}, {"message?", "string"}});
        row("submission logs", "GET", "/teacher/my-submission-logs?page=1", false, "", 200,
            submissionLogsShape());
    }

    void operationAnswersWithItsShape()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, publicMode);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, shape);

        const Reply r = api.send(method.toStdString(), path.toStdString(),
                                 publicMode ? Credential::Public : Credential::Teacher, body.toStdString());
        QCOMPARE(r.status, status);
        QVERIFY2(!r.parsed.is_discarded(), r.body.c_str());
        QVERIFY2(r.headers.find("Content-Type") != r.headers.end() &&
                     r.headers.find("Content-Type")->second.rfind("application/json", 0) == 0,
                 "answers are labelled as JSON");
        const std::string mismatch = shapeMismatch(r.parsed, json::parse(shape.toStdString()));
        QVERIFY2(mismatch.empty(), mismatch.c_str());
        if (r.parsed.is_object() && r.parsed.contains("success")) {
            QCOMPARE(r.parsed["success"].get<bool>(), true);
        }
    }

    void tokensAreChecked_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("credential");
        QTest::addColumn<QString>("authorization"); // raw header, overrides the credential
        QTest::addColumn<int>("status");

        const auto row = [](const char *name, const char *method, const char *path, Credential c, int status,
                            const char *raw = "") {
            QTest::newRow(name) << method << path << static_cast<int>(c) << raw << status;
        };
        row("tree without token", "GET", "/topics/tree", Credential::None, 401);
        row("tree with unknown token", "GET", "/topics/tree", Credential::Wrong, 401);
        row("tree with teacher token", "GET", "/topics/tree", Credential::Teacher, 401);
        row("tree with public token", "GET", "/topics/tree", Credential::Public, 200);
        row("login without token", "POST", "/teacher/login", Credential::None, 401);
        row("login with teacher token", "POST", "/teacher/login", Credential::Teacher, 401);
        row("quizzes without token", "GET", "/teacher/quizzes", Credential::None, 401);
        row("quizzes with unknown token", "GET", "/teacher/quizzes", Credential::Wrong, 401);
        row("quizzes with public token", "GET", "/teacher/quizzes", Credential::Public, 401);
        row("quizzes with teacher token", "GET", "/teacher/quizzes", Credential::Teacher, 200);
        row("me with public token", "GET", "/teacher/me", Credential::Public, 401);
        row("logout with public token", "POST", "/teacher/logout", Credential::Public, 401);
        row("create quiz with public token (before validation)", "POST", "/teacher/create-quiz",
            Credential::Public, 401);
        row("upload without token", "POST", "/teacher/question-submissions", Credential::None, 401);
        row("details of a foreign quiz id needs a token first", "GET", "/teacher/quiz/999999/details",
            Credential::None, 401);
        row("teacher token under another scheme", "GET", "/teacher/me", Credential::None, 401,
            "Basic TEACHER");
        row("scheme written in lower case", "GET", "/teacher/me", Credential::None, 200, "bearer TEACHER");
    }

    void tokensAreChecked()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, credential);
        QFETCH(QString, authorization);
        QFETCH(int, status);

        std::string raw = authorization.toStdString();
        if (const auto at = raw.find("TEACHER"); at != std::string::npos) {
            raw.replace(at, 7, api.teacherToken());
        }
        const std::string body = path.endsWith("/login")
                                     ? json{{"email", demoEmail}, {"password", demoPassword}}.dump()
                                     : std::string("{}");
        const Reply r = api.send(method.toStdString(), path.toStdString(),
                                 static_cast<Credential>(credential), body, raw);
        QCOMPARE(r.status, status);
        if (status == 401) {
            QCOMPARE(q(r.parsed.dump()), q(json{{"success", false}, {"message", "Unauthenticated."}}.dump()));
        }
    }

    void loginIsRefused_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("wrong password")
            << R"({"email": "demo.teacher@orvanta.test", "password": "orvanta124"})" << 401;
        QTest::newRow("unknown e-mail")
            << R"({"email": "nobody@orvanta.test", "password": "orvanta123"})" << 401;
        QTest::newRow("password in capitals")
            << R"({"email": "demo.teacher@orvanta.test", "password": "ORVANTA123"})" << 401;
        QTest::newRow("e-mail missing") << R"({"password": "orvanta123"})" << 422;
        QTest::newRow("password empty") << R"({"email": "demo.teacher@orvanta.test", "password": ""})" << 422;
        QTest::newRow("e-mail not a text") << R"({"email": 17, "password": "orvanta123"})" << 422;
        QTest::newRow("body not JSON") << "email=demo.teacher@orvanta.test" << 422;
    }

    void loginIsRefused()
    {
        QFETCH(QString, body);
        QFETCH(int, status);

        const Reply r = api.post("/teacher/login", body.toStdString(), Credential::Public);
        QCOMPARE(r.status, status);
        QVERIFY2(r.parsed.is_object() && r.parsed.value("error", json()).is_string() &&
                     !r.parsed["error"].get<std::string>().empty(),
                 r.body.c_str());
        QVERIFY(!r.parsed.contains("access_token"));
    }

    void loginTrimsAndIgnoresEmailCase()
    {
        const Reply r = api.post("/teacher/login",
                                 R"({"email": "  Demo.Teacher@Orvanta.TEST ", "password": "orvanta123"})",
                                 Credential::Public);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.parsed["teacher"]["id"].get<int>(), 17);
    }

    void logoutEndsOnlyThatSession()
    {
        const std::string first = api.teacherToken();
        const std::string second = Api(server).login();
        QVERIFY(first != second);

        QCOMPARE(api.post("/teacher/logout", "").status, 200);
        QCOMPARE(api.get("/teacher/me").status, 401);
        QCOMPARE(api.post("/teacher/logout", "").status, 401);

        api.useTeacherToken(second);
        QCOMPARE(api.get("/teacher/me").status, 200);
    }

    void unknownRoutesAndMethods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");

        QTest::newRow("unknown path") << "GET"
                                      << "/teacher/quiz-list" << 404;
        QTest::newRow("unknown quiz") << "GET"
                                      << "/teacher/quiz/999999/details" << 404;
        QTest::newRow("quiz id not a number") << "GET"
                                              << "/teacher/quiz/abc/results" << 404;
        QTest::newRow("unknown student") << "GET"
                                         << "/teacher/student/99999999/performance" << 404;
        QTest::newRow("wrong method") << "DELETE"
                                      << "/teacher/quizzes" << 405;
        QTest::newRow("login by GET") << "GET"
                                      << "/teacher/login" << 405;
    }

    void unknownRoutesAndMethods()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);

        const Reply r = api.send(method.toStdString(), path.toStdString(), Credential::Teacher, "");
        QCOMPARE(r.status, status);
        QCOMPARE(r.parsed.value("success", true), false);
        QVERIFY(r.parsed.value("message", json()).is_string());
    }

    void quizzesOfAnotherTeacherAreHidden()
    {
        Api blocked(server);
        blocked.login(blockedEmail);
        const Reply list = blocked.get("/teacher/quizzes");
        QCOMPARE(list.status, 200);
        QVERIFY(list.parsed["data"].empty());
        QCOMPARE(blocked.get("/teacher/quiz/2101/details").status, 404);
        QCOMPARE(blocked.get("/teacher/quiz/2101/results").status, 404);
    }

private:
    demo::DemoServer server;
    Api api{server};
};

QTEST_GUILESS_MAIN(TestDemoServerApi)
#include "test_demo_server_api.moc"
