#pragma once

// The platform's API over the seed data: every operation the teacher client uses, with the
// checks a real server makes (bearer tokens, validation, ownership). No HTTP here: the demo
// server hands it a parsed request and sends back what it returns.

#include "seed_data.h"

#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>

namespace demo {

struct ApiRequest
{
    std::string method;                            // "GET", "POST", ...
    std::string path;                              // relative to the API prefix, decoded, without query
    std::multimap<std::string, std::string> query; // decoded
    std::string authorization;                     // the Authorization header, "" when absent
    std::string body;
};

struct ApiResponse
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class Platform
{
public:
    explicit Platform(Seed seed);

    ApiResponse handle(const ApiRequest &request);

    std::string publicApiToken() const;
    void setPublicApiToken(const std::string &token);
    void reset(); // back to the seed: created quizzes, submissions and sessions are forgotten
    std::string issueTeacherToken(const std::string &email);

private:
    struct Outcome;
    struct State
    {
        std::vector<QuizSeed> quizzes;
        std::vector<SubmissionSeed> submissions;
        std::map<int, int> questionsCount;   // teacher id -> contributed questions
        std::map<std::string, int> sessions; // bearer token -> teacher id
        int nextQuizId = 1;
        int nextSubmissionId = 1;
    };

    ApiResponse route(const ApiRequest &request);
    const TeacherSeed *teacherFor(const ApiRequest &request) const;
    bool isPublicCall(const ApiRequest &request) const;
    std::string openSession(int teacherId);

    ApiResponse login(const ApiRequest &request);
    ApiResponse me(const TeacherSeed &teacher);
    ApiResponse logout(const ApiRequest &request);
    ApiResponse topicTree();
    ApiResponse schoolClasses();
    ApiResponse questionBank(const ApiRequest &request);
    ApiResponse createQuiz(const ApiRequest &request, const TeacherSeed &teacher);
    ApiResponse quizzes(const TeacherSeed &teacher);
    ApiResponse quizDetails(const std::string &quizId, const TeacherSeed &teacher);
    ApiResponse quizResults(const std::string &quizId, const TeacherSeed &teacher);
    ApiResponse studentPerformance(const std::string &studentId);
    ApiResponse submitQuestions(const ApiRequest &request, const TeacherSeed &teacher);
    ApiResponse submissionLogs(const ApiRequest &request, const TeacherSeed &teacher);

    json teacherJson(const TeacherSeed &teacher) const;
    json topicJson(const TopicSeed &topic) const;
    json quizJson(const QuizSeed &quiz, TimePoint now) const;
    json submissionJson(const SubmissionSeed &submission) const;
    const QuizSeed *ownedQuiz(const std::string &quizId, const TeacherSeed &teacher) const;
    std::vector<const StudentSeed *> studentsOf(int schoolClassId) const;
    Outcome outcomeOf(const QuizSeed &quiz) const;
    TimePoint attemptTime(const QuizSeed &quiz, long long studentId, TimePoint now) const;
    int activeStrikes(const TeacherSeed &teacher, TimePoint now) const;

    // The bank's questions beyond those the seed writes out, made for a quiz created at run time.
    int bankQuestion(const TopicSeed &topic, const std::string &language, int number);

    Seed seed_;
    std::size_t writtenQuestions_ = 0; // seed_.questions holds these, then the bank's made ones
    State state_;
    std::string publicToken_;
    std::mt19937_64 random_;
    int nextTokenId_ = 1;
    mutable std::mutex mutex_;
};

} // namespace demo
