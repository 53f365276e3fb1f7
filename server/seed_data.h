#pragma once

// The seed data read from the fixtures folder: one school, its classes and students, the topic
// tree with its question bank, the quizzes with their scores, the teachers and their submissions.

#include "demo_time.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

using json = nlohmann::ordered_json;

struct SchoolClassSeed
{
    int id = 0;
    std::string className; // "10", "ntse"
    std::string section;
};

struct TeacherSeed
{
    int id = 0;
    std::string email;
    std::string password;
    json record; // the teacher object without "questions_count", which changes at run time
    int questionsCount = 0;
};

struct TopicSeed
{
    int id = 0;
    int subjectId = 0;
    std::string classNumber;
    std::string subject;
    json subjectAlt1, subjectAlt2; // text or null
    json topic, topicAlt1, topicAlt2;
    int singleLanguage = 0;
    int hasHindi = 0;
    int counts[3] = {0, 0, 0}; // English, Punjabi, Hindi questions in the bank
};

struct StudentSeed
{
    long long id = 0;
    std::optional<std::string> name; // none: the school has not recorded it
    int rollNo = 0;
    int schoolClassId = 0;
};

struct OptionSeed
{
    int id = 0;
    std::string text;
    bool correct = false;
};

struct QuestionSeed
{
    std::string id; // UUID
    int topicId = 0;
    std::string language; // "English", "Punjabi", "Hindi"
    std::string text;
    std::vector<OptionSeed> options;
    std::string explanation;
    bool trueFalse = false;
    double difficulty = 0.5; // 0 easy .. 1 hard; shapes who gets which question right
};

struct QuizSeed
{
    int id = 0;
    int teacherId = 0;
    int schoolClassId = 0;
    std::vector<int> topicIds;
    std::string language; // "English", "Punjabi", "Hindi", "all"
    int quizSize = 0;
    int buffer = 0;
    bool showResult = false;
    TimePoint created;
    std::optional<TimePoint> startsAt, endsAt;
    std::vector<int> pool;           // indices into Seed::questions
    int poolSize = 0;                // as set up; may exceed pool.size() for a quiz created at run time
    std::map<long long, int> scores; // student id -> correct answers; absent = not attempted
    // How the details answer varies, so that every shape a client must read appears somewhere:
    int unusedBuffer = 0;            // the last N questions of the pool went to no student
    int studentsLeftOut = 0;         // the last N of those are sent without their "students"
    bool studentIdsAsText = false;   // student ids in the details are texts ("11301"), not numbers
};

struct SubmissionSeed
{
    int id = 0;
    int teacherId = 0;
    int topicId = 0;
    std::string language; // "english", "punjabi", "hindi"
    int submitted = 0;
    int accepted = 0;
    json status;          // "pending", "under_review", "processed"
    json rejectionReason; // text or null
    TimePoint submittedAt;
    std::optional<TimePoint> processedAt;
    json questions = json::array(); // kept for submissions made at run time
};

struct Seed
{
    TimePoint now; // the moment the relative dates were resolved against
    std::string publicApiToken;
    int submissionsPerPage = 10;
    json school;
    std::vector<SchoolClassSeed> classes;
    std::vector<TeacherSeed> teachers;
    std::vector<TopicSeed> topics;
    std::vector<StudentSeed> students;
    std::vector<QuestionSeed> questions;
    std::vector<QuizSeed> quizzes;
    std::vector<SubmissionSeed> submissions;

    const SchoolClassSeed *schoolClass(int id) const;
    const TopicSeed *topic(int id) const;
};

// Reads every fixture file of `dir`; nullopt with `error` naming the file and the fault.
std::optional<Seed> loadSeed(const std::string &dir, TimePoint now, std::string &error);

// Deterministic helpers shared with the API: the same quiz always gets the same outcome.
std::uint64_t stableHash(const std::string &text);
std::uint64_t mix(std::uint64_t value);

// A UUID made from a text, the same on every run.
std::string stableUuid(const std::string &seedText);

} // namespace demo
