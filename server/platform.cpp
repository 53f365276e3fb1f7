#include "platform.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

namespace demo {

namespace {

std::string dump(const json &value)
{
    // Replace rather than throw should a client ever slip invalid UTF-8 past the parser.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

ApiResponse reply(int status, const json &body)
{
    return {status, dump(body)};
}

ApiResponse success(int status, const json &data, const std::string &message)
{
    json body = json::object();
    body["success"] = true;
    body["data"] = data;
    body["message"] = message;
    return reply(status, body);
}

ApiResponse failure(int status, const std::string &message)
{
    return reply(status, json{{"success", false}, {"message", message}});
}

ApiResponse unauthenticated()
{
    return failure(401, "Unauthenticated.");
}

double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Characters as the platform counts them: code points, not bytes.
std::size_t characters(const std::string &s)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

std::string trim(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> splitPath(const std::string &path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

bool isDigits(const std::string &s)
{
    return !s.empty() && s.size() < 12 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isPositiveInteger(const json &value)
{
    return value.is_number_integer() && value.get<long long>() > 0;
}

int languageIndex(const std::string &language)
{
    static const char *names[] = {"English", "Punjabi", "Hindi"};
    for (int i = 0; i < 3; ++i) {
        if (language == names[i]) {
            return i;
        }
    }
    return -1;
}

// Validation errors in the order they were found, field -> messages, as the platform reports them.
class Errors
{
public:
    void add(const std::string &field, const std::string &message)
    {
        if (!errors_.contains(field)) {
            errors_[field] = json::array();
        }
        errors_[field].push_back(message);
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    bool has(const std::string &field) const { return errors_.contains(field); }
    const json &fields() const { return errors_; }
    std::string first() const { return errors_.begin().value().front().get<std::string>(); }
    // "The x field is required. (and 2 more errors)"
    std::string summary() const
    {
        std::string s = first();
        if (count_ > 1) {
            s += " (and " + std::to_string(count_ - 1) + " more error" + (count_ > 2 ? "s" : "") + ")";
        }
        return s;
    }

private:
    json errors_ = json::object();
    int count_ = 0;
};

std::string attribute(const std::string &field)
{
    // The platform names a field with spaces for underscores: "school_class_id" -> "school class id".
    std::string s = field;
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

} // namespace

struct Platform::Outcome
{
    // Per attempted student: the pool positions assigned and the subset answered correctly.
    std::map<long long, std::vector<int>> assigned;
    std::map<long long, std::set<int>> correct;
};

Platform::Platform(Seed seed)
    : seed_(std::move(seed)), writtenQuestions_(seed_.questions.size()), publicToken_(seed_.publicApiToken),
      random_(std::random_device{}())
{
    reset();
}

std::string Platform::publicApiToken() const
{
    std::lock_guard lock(mutex_);
    return publicToken_;
}

void Platform::setPublicApiToken(const std::string &token)
{
    std::lock_guard lock(mutex_);
    publicToken_ = token;
}

void Platform::reset()
{
    std::lock_guard lock(mutex_);
    seed_.questions.resize(writtenQuestions_);
    state_ = State{};
    state_.quizzes = seed_.quizzes;
    state_.submissions = seed_.submissions;
    for (const auto &teacher : seed_.teachers) {
        state_.questionsCount[teacher.id] = teacher.questionsCount;
    }
    for (const auto &quiz : state_.quizzes) {
        state_.nextQuizId = std::max(state_.nextQuizId, quiz.id + 1);
    }
    for (const auto &submission : state_.submissions) {
        state_.nextSubmissionId = std::max(state_.nextSubmissionId, submission.id + 1);
    }
}

std::string Platform::issueTeacherToken(const std::string &email)
{
    std::lock_guard lock(mutex_);
    for (const auto &teacher : seed_.teachers) {
        if (lower(teacher.email) == lower(trim(email))) {
            return openSession(teacher.id);
        }
    }
    return "";
}

std::string Platform::openSession(int teacherId)
{
    // Shaped like the platform's tokens: "<id>|<40 random characters>".
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string token = std::to_string(nextTokenId_++) + "|";
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    for (int i = 0; i < 40; ++i) {
        token += alphabet[pick(random_)];
    }
    state_.sessions[token] = teacherId;
    return token;
}

ApiResponse Platform::handle(const ApiRequest &request)
{
    std::lock_guard lock(mutex_);
    return route(request);
}

namespace {
// Puts the student's name under key, leaving the key out when the school has not recorded one.
void putName(json &record, const char *key, const StudentSeed &student)
{
    if (student.name) {
        record[key] = *student.name;
    }
}

std::string bearerToken(const std::string &authorization)
{
    const std::string value = trim(authorization);
    if (value.size() < 7 || lower(value.substr(0, 7)) != "bearer ") {
        return "";
    }
    return trim(value.substr(7));
}
} // namespace

bool Platform::isPublicCall(const ApiRequest &request) const
{
    const std::string token = bearerToken(request.authorization);
    return !token.empty() && token == publicToken_;
}

const TeacherSeed *Platform::teacherFor(const ApiRequest &request) const
{
    const auto session = state_.sessions.find(bearerToken(request.authorization));
    if (session == state_.sessions.end()) {
        return nullptr;
    }
    for (const auto &teacher : seed_.teachers) {
        if (teacher.id == session->second) {
            return &teacher;
        }
    }
    return nullptr;
}

ApiResponse Platform::route(const ApiRequest &request)
{
    const auto parts = splitPath(request.path);
    const std::string &method = request.method;

    enum class Mode { Public, Teacher };
    struct Match
    {
        const char *method = nullptr;
        Mode mode = Mode::Teacher;
    } match;

    // Which operation the path names, whatever the method; the method is checked after.
    const auto is = [&](std::initializer_list<const char *> expected) {
        if (parts.size() != expected.size()) {
            return false;
        }
        std::size_t i = 0;
        for (const char *segment : expected) {
            if (std::string(segment) != "*" && parts[i] != segment) {
                return false;
            }
            ++i;
        }
        return true;
    };
    if (is({"teacher", "login"})) {
        match = {"POST", Mode::Public};
    } else if (is({"topics", "tree"})) {
        match = {"GET", Mode::Public};
    } else if (is({"teacher", "me"}) || is({"teacher", "school-classes"}) ||
               is({"teacher", "question-bank-tree-by-class"}) || is({"teacher", "quizzes"}) ||
               is({"teacher", "quiz", "*", "details"}) || is({"teacher", "quiz", "*", "results"}) ||
               is({"teacher", "student", "*", "performance"}) || is({"teacher", "my-submission-logs"})) {
        match = {"GET", Mode::Teacher};
    } else if (is({"teacher", "logout"}) || is({"teacher", "create-quiz"}) ||
               is({"teacher", "question-submissions"})) {
        match = {"POST", Mode::Teacher};
    } else {
        return failure(404, "Not found.");
    }

    if (method != match.method) {
        return failure(405, "The " + method + " method is not supported for this route. Supported methods: " +
                                match.method + ".");
    }

    if (match.mode == Mode::Public) {
        if (!isPublicCall(request)) {
            return unauthenticated();
        }
        return parts[0] == "topics" ? topicTree() : login(request);
    }

    const TeacherSeed *teacher = teacherFor(request);
    if (!teacher) {
        return unauthenticated();
    }
    if (is({"teacher", "me"})) {
        return me(*teacher);
    }
    if (is({"teacher", "logout"})) {
        return logout(request);
    }
    if (is({"teacher", "school-classes"})) {
        return schoolClasses();
    }
    if (is({"teacher", "question-bank-tree-by-class"})) {
        return questionBank(request);
    }
    if (is({"teacher", "create-quiz"})) {
        return createQuiz(request, *teacher);
    }
    if (is({"teacher", "quizzes"})) {
        return quizzes(*teacher);
    }
    if (is({"teacher", "quiz", "*", "details"})) {
        return quizDetails(parts[2], *teacher);
    }
    if (is({"teacher", "quiz", "*", "results"})) {
        return quizResults(parts[2], *teacher);
    }
    if (is({"teacher", "student", "*", "performance"})) {
        return studentPerformance(parts[2]);
    }
    if (is({"teacher", "question-submissions"})) {
        return submitQuestions(request, *teacher);
    }
    return submissionLogs(request, *teacher);
}

// ---------------------------------------------------------------------------------------------
// Session

json Platform::teacherJson(const TeacherSeed &teacher) const
{
    json out = json::object();
    for (const auto &[key, value] : teacher.record.items()) {
        if (key == "rejection_strikes") {
            out["questions_count"] = state_.questionsCount.at(teacher.id);
        }
        out[key] = value;
    }
    return out;
}

ApiResponse Platform::login(const ApiRequest &request)
{
    const json body = json::parse(request.body, nullptr, false);
    Errors errors;
    std::string email, password;
    const auto field = [&](const char *key, std::string &out) {
        if (!body.is_object() || !body.contains(key) || body[key].is_null() ||
            (body[key].is_string() && trim(body[key].get<std::string>()).empty())) {
            errors.add(key, std::string("The ") + key + " field is required.");
        } else if (!body[key].is_string()) {
            errors.add(key, std::string("The ") + key + " must be a string.");
        } else {
            out = body[key].get<std::string>();
        }
    };
    field("email", email);
    field("password", password);
    if (errors.empty() && trim(email).find('@') == std::string::npos) {
        errors.add("email", "The email must be a valid email address.");
    }
    if (!errors.empty()) {
        return reply(422, json{{"error", errors.first()}, {"errors", errors.fields()}});
    }

    for (const auto &teacher : seed_.teachers) {
        if (lower(teacher.email) == lower(trim(email)) && teacher.password == password) {
            json out = json::object();
            out["access_token"] = openSession(teacher.id);
            out["token_type"] = "Bearer";
            out["teacher"] = teacherJson(teacher);
            return reply(200, out);
        }
    }
    return reply(401, json{{"error", "Invalid email or password."}});
}

ApiResponse Platform::me(const TeacherSeed &teacher)
{
    return reply(200, teacherJson(teacher));
}

ApiResponse Platform::logout(const ApiRequest &request)
{
    state_.sessions.erase(bearerToken(request.authorization));
    return reply(200, json{{"success", true}, {"message", "Logged out successfully."}});
}

// ---------------------------------------------------------------------------------------------
// Topics and classes

json Platform::topicJson(const TopicSeed &topic) const
{
    json out = json::object();
    out["id"] = topic.id;
    out["class_number"] = topic.classNumber;
    out["subject"] = topic.subject;
    out["subject_alt_1"] = topic.subjectAlt1;
    out["subject_alt_2"] = topic.subjectAlt2;
    out["topic"] = topic.topic;
    out["topic_alt_1"] = topic.topicAlt1;
    out["topic_alt_2"] = topic.topicAlt2;
    out["single_language"] = topic.singleLanguage;
    out["has_hindi"] = topic.hasHindi;
    return out;
}

ApiResponse Platform::topicTree()
{
    json out = json::array();
    for (const auto &topic : seed_.topics) {
        out.push_back(topicJson(topic));
    }
    return reply(200, out);
}

std::vector<const StudentSeed *> Platform::studentsOf(int schoolClassId) const
{
    std::vector<const StudentSeed *> out;
    for (const auto &student : seed_.students) {
        if (student.schoolClassId == schoolClassId) {
            out.push_back(&student);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](auto *a, auto *b) { return a->rollNo < b->rollNo; });
    return out;
}

ApiResponse Platform::schoolClasses()
{
    json classes = json::array();
    for (const auto &c : seed_.classes) {
        json entry = json::object();
        entry["id"] = c.id;
        entry["class"] = c.className;
        entry["section"] = c.section;
        entry["school_id"] = seed_.school.value("id", 0);
        entry["students_count"] = studentsOf(c.id).size();
        classes.push_back(entry);
    }
    json school = json::object();
    school["id"] = seed_.school.value("id", 0);
    school["school_name"] = seed_.school.value("school_name", "");
    return success(200, json{{"school", school}, {"classes", classes}},
                   "School classes retrieved successfully.");
}

ApiResponse Platform::questionBank(const ApiRequest &request)
{
    const auto param = request.query.find("class");
    const std::string className = param == request.query.end() ? "" : trim(param->second);
    if (className.empty()) {
        json body = json::object();
        body["success"] = false;
        body["message"] = "The class field is required.";
        body["errors"] = json{{"class", json::array({"The class field is required."})}};
        return reply(422, body);
    }
    json topics = json::array();
    for (const auto &topic : seed_.topics) {
        if (lower(topic.classNumber) != lower(className)) {
            continue;
        }
        json entry = topicJson(topic);
        entry["total_english_questions"] = topic.counts[0];
        entry["total_punjabi_questions"] = topic.counts[1];
        entry["total_hindi_questions"] = topic.counts[2];
        entry["total_questions"] = topic.counts[0] + topic.counts[1] + topic.counts[2];
        topics.push_back(entry);
    }
    return success(200, json{{"class", className}, {"topics", topics}},
                   "Question bank retrieved successfully.");
}

// ---------------------------------------------------------------------------------------------
// Quizzes

Platform::Outcome Platform::outcomeOf(const QuizSeed &quiz) const
{
    // Who got which question is not stored: it follows from the scores, the same way every time.
    Outcome outcome;
    // Questions of the buffer that were never needed reach nobody.
    const int poolCount = static_cast<int>(quiz.pool.size()) - quiz.unusedBuffer;
    for (const StudentSeed *student : studentsOf(quiz.schoolClassId)) {
        const auto score = quiz.scores.find(student->id);
        if (score == quiz.scores.end()) {
            continue;
        }
        std::uint64_t state =
            mix(stableHash("quiz " + std::to_string(quiz.id) + " " + std::to_string(student->id)));
        std::vector<int> order(poolCount);
        std::iota(order.begin(), order.end(), 0);
        for (int i = poolCount - 1; i > 0; --i) {
            state = mix(state);
            std::swap(order[i], order[state % static_cast<std::uint64_t>(i + 1)]);
        }
        order.resize(std::min(poolCount, quiz.quizSize));
        std::vector<std::pair<double, int>> byEase;
        for (int position : order) {
            const double noise =
                static_cast<double>(mix(state ^ static_cast<std::uint64_t>(position)) % 1000) / 1000.0;
            byEase.emplace_back(seed_.questions[quiz.pool[position]].difficulty + 0.6 * noise, position);
        }
        std::sort(byEase.begin(), byEase.end());
        auto &correct = outcome.correct[student->id];
        for (int i = 0; i < std::min<int>(score->second, static_cast<int>(byEase.size())); ++i) {
            correct.insert(byEase[i].second);
        }
        outcome.assigned[student->id] = std::move(order);
    }
    return outcome;
}

TimePoint Platform::attemptTime(const QuizSeed &quiz, long long studentId, TimePoint now) const
{
    const TimePoint opens = quiz.startsAt.value_or(quiz.created);
    const auto minutes =
        5 + mix(stableHash("attempt " + std::to_string(quiz.id) + " " + std::to_string(studentId))) % 300;
    TimePoint t = opens + std::chrono::minutes(minutes);
    if (quiz.endsAt && t > *quiz.endsAt) {
        t = *quiz.endsAt - std::chrono::minutes(1);
    }
    if (t > now) {
        t = now - std::chrono::minutes(1);
    }
    return std::max(t, opens);
}

json Platform::quizJson(const QuizSeed &quiz, TimePoint now) const
{
    const SchoolClassSeed *klass = seed_.schoolClass(quiz.schoolClassId);
    json subjects = json::array();
    json topics = json::array();
    std::set<int> seenSubjects;
    for (int topicId : quiz.topicIds) {
        const TopicSeed *topic = seed_.topic(topicId);
        if (seenSubjects.insert(topic->subjectId).second) {
            json subject = json::object();
            subject["id"] = topic->subjectId;
            subject["subject"] = topic->subject;
            subject["subject_alt_1"] = topic->subjectAlt1;
            subject["subject_alt_2"] = topic->subjectAlt2;
            subjects.push_back(subject);
        }
        json entry = json::object();
        entry["id"] = topic->id;
        entry["topic"] = topic->topic;
        entry["topic_alt_1"] = topic->topicAlt1;
        entry["topic_alt_2"] = topic->topicAlt2;
        topics.push_back(entry);
    }
    const auto students = studentsOf(quiz.schoolClassId);
    int attempts = 0, total = 0;
    for (const StudentSeed *student : students) {
        const auto score = quiz.scores.find(student->id);
        if (score != quiz.scores.end()) {
            ++attempts;
            total += score->second;
        }
    }
    std::string status = "active";
    if (quiz.startsAt && *quiz.startsAt > now) {
        status = "upcoming";
    } else if (quiz.endsAt && *quiz.endsAt < now) {
        status = "closed";
    }

    json out = json::object();
    out["quiz_id"] = quiz.id;
    out["school_class_id"] = quiz.schoolClassId;
    out["class_number"] = klass->className;
    out["class_section"] = klass->section;
    out["subjects"] = subjects;
    out["topics"] = topics;
    out["language"] = quiz.language;
    out["quiz_size"] = quiz.quizSize;
    out["buffer"] = quiz.buffer;
    out["pool_size"] = quiz.poolSize;
    out["show_result"] = quiz.showResult;
    out["starts_at"] = quiz.startsAt ? json(localDateTime(*quiz.startsAt)) : json(nullptr);
    out["ends_at"] = quiz.endsAt ? json(localDateTime(*quiz.endsAt)) : json(nullptr);
    out["status"] = status;
    out["created_date"] = isoUtc(quiz.created);
    out["total_attempts"] = attempts;
    out["class_size"] = students.size();
    if (attempts > 0) {
        out["average_marks"] = round2(static_cast<double>(total) / attempts);
    } else {
        out["average_marks"] = 0;
    }
    return out;
}

const QuizSeed *Platform::ownedQuiz(const std::string &quizId, const TeacherSeed &teacher) const
{
    if (!isDigits(quizId)) {
        return nullptr;
    }
    const int id = std::stoi(quizId);
    for (const auto &quiz : state_.quizzes) {
        if (quiz.id == id && quiz.teacherId == teacher.id) {
            return &quiz;
        }
    }
    return nullptr;
}

ApiResponse Platform::quizzes(const TeacherSeed &teacher)
{
    const TimePoint now = nowSeconds();
    std::vector<const QuizSeed *> mine;
    for (const auto &quiz : state_.quizzes) {
        if (quiz.teacherId == teacher.id) {
            mine.push_back(&quiz);
        }
    }
    std::stable_sort(mine.begin(), mine.end(), [](auto *a, auto *b) {
        return a->created != b->created ? a->created > b->created : a->id > b->id;
    });
    json out = json::array();
    for (const QuizSeed *quiz : mine) {
        out.push_back(quizJson(*quiz, now));
    }
    return success(200, out, "Quizzes retrieved successfully.");
}

ApiResponse Platform::quizDetails(const std::string &quizId, const TeacherSeed &teacher)
{
    const QuizSeed *quiz = ownedQuiz(quizId, teacher);
    if (!quiz) {
        return failure(404, "Quiz not found or you do not have access to it.");
    }
    const Outcome outcome = outcomeOf(*quiz);
    std::map<long long, const StudentSeed *> students;
    for (const StudentSeed *student : studentsOf(quiz->schoolClassId)) {
        students[student->id] = student;
    }

    json questions = json::array();
    for (int position = 0; position < static_cast<int>(quiz->pool.size()); ++position) {
        const QuestionSeed &q = seed_.questions[quiz->pool[position]];
        const TopicSeed *topic = seed_.topic(q.topicId);
        json topicName = topic->topic;
        if (q.language == "Punjabi" && topic->topicAlt1.is_string() &&
            !topic->topicAlt1.get<std::string>().empty()) {
            topicName = topic->topicAlt1;
        }
        if (q.language == "Hindi" && topic->topicAlt2.is_string() &&
            !topic->topicAlt2.get<std::string>().empty()) {
            topicName = topic->topicAlt2;
        }

        json options = json::array();
        for (const auto &option : q.options) {
            options.push_back(json{{"id", option.id}, {"text", option.text}, {"is_correct", option.correct}});
        }

        json assigned = json::array(), correct = json::array();
        for (const auto &[studentId, positions] : outcome.assigned) {
            if (std::find(positions.begin(), positions.end(), position) == positions.end()) {
                continue;
            }
            const json id = quiz->studentIdsAsText ? json(std::to_string(studentId)) : json(studentId);
            json who = json{{"id", id}};
            putName(who, "name", *students.at(studentId));
            assigned.push_back(who);
            if (outcome.correct.at(studentId).count(position)) {
                correct.push_back(who);
            }
        }
        json stats = json::object();
        stats["assigned"] = assigned.size();
        stats["correct"] = correct.size();
        stats["wrong"] = assigned.size() - correct.size();
        stats["accuracy"] = assigned.empty() ? 0.0 : round2(100.0 * correct.size() / assigned.size());

        json entry = json::object();
        entry["question_id"] = q.id;
        entry["question_text"] = q.text;
        entry["question_type"] = q.trueFalse ? "true_false" : "multiple_choice";
        entry["language"] = q.language;
        entry["topic_id"] = q.topicId;
        entry["topic"] = topicName;
        entry["options"] = options;
        entry["explanation"] = q.explanation.empty() ? json(nullptr) : json(q.explanation);
        entry["stats"] = stats;
        if (position < static_cast<int>(quiz->pool.size()) - quiz->studentsLeftOut) {
            entry["students"] = json{{"assigned", assigned}, {"correct", correct}};
        }
        questions.push_back(entry);
    }
    return success(200, json{{"quiz_info", quizJson(*quiz, nowSeconds())}, {"questions", questions}},
                   "Quiz details retrieved successfully.");
}

ApiResponse Platform::quizResults(const std::string &quizId, const TeacherSeed &teacher)
{
    const QuizSeed *quiz = ownedQuiz(quizId, teacher);
    if (!quiz) {
        return failure(404, "Quiz not found or you do not have access to it.");
    }
    const TimePoint now = nowSeconds();
    json out = json::array();
    for (const StudentSeed *student : studentsOf(quiz->schoolClassId)) {
        const auto score = quiz->scores.find(student->id);
        const bool attempted = score != quiz->scores.end();
        json entry = json::object();
        entry["student_id"] = student->id;
        putName(entry, "student_name", *student);
        entry["roll_no"] = student->rollNo;
        entry["has_attempted"] = attempted;
        entry["score"] = attempted ? score->second : 0;
        entry["total_questions"] = quiz->quizSize;
        entry["percentage"] = attempted ? round2(100.0 * score->second / quiz->quizSize) : 0.0;
        entry["attempted_at"] =
            attempted ? json(isoUtc(attemptTime(*quiz, student->id, now))) : json(nullptr);
        out.push_back(entry);
    }
    return success(200, out, "Quiz results retrieved successfully.");
}

ApiResponse Platform::studentPerformance(const std::string &studentId)
{
    const StudentSeed *student = nullptr;
    if (isDigits(studentId)) {
        for (const auto &s : seed_.students) {
            if (s.id == std::stoll(studentId)) {
                student = &s;
            }
        }
    }
    if (!student) {
        return failure(404, "Student not found.");
    }
    const SchoolClassSeed *klass = seed_.schoolClass(student->schoolClassId);
    const TimePoint now = nowSeconds();

    // Every quiz the student's section has been given, newest first.
    std::vector<const QuizSeed *> given;
    for (const auto &quiz : state_.quizzes) {
        if (quiz.schoolClassId == student->schoolClassId && !(quiz.startsAt && *quiz.startsAt > now)) {
            given.push_back(&quiz);
        }
    }
    std::stable_sort(given.begin(), given.end(), [](auto *a, auto *b) { return a->created > b->created; });

    json subjects = json::array();
    std::vector<double> percentages;
    for (const QuizSeed *quiz : given) {
        const TopicSeed *first = seed_.topic(quiz->topicIds.front());
        auto subject = std::find_if(subjects.begin(), subjects.end(),
                                    [&](const json &s) { return s["subject_id"] == first->subjectId; });
        if (subject == subjects.end()) {
            json entry = json::object();
            entry["subject"] = first->subject;
            entry["subject_id"] = first->subjectId;
            entry["total_attempts"] = 0;
            entry["average_percentage"] = 0.0;
            entry["attempts"] = json::array();
            subjects.push_back(entry);
            subject = subjects.end() - 1;
        }
        const auto score = quiz->scores.find(student->id);
        if (score == quiz->scores.end()) {
            continue;
        }
        const double percentage = round2(100.0 * score->second / quiz->quizSize);
        percentages.push_back(100.0 * score->second / quiz->quizSize);
        json topics = json::array();
        for (int topicId : quiz->topicIds) {
            const TopicSeed *topic = seed_.topic(topicId);
            topics.push_back(json{{"id", topic->id}, {"topic", topic->topic}});
        }
        json attempt = json::object();
        attempt["quiz_id"] = quiz->id;
        attempt["score"] = score->second;
        attempt["quiz_size"] = quiz->quizSize;
        attempt["percentage"] = percentage;
        attempt["topics"] = topics;
        attempt["attempted_at"] = isoUtc(attemptTime(*quiz, student->id, now));
        (*subject)["attempts"].push_back(attempt);
    }
    for (json &subject : subjects) {
        const json &attempts = subject["attempts"];
        double sum = 0;
        for (const json &a : attempts) {
            sum += 100.0 * a["score"].get<int>() / a["quiz_size"].get<int>();
        }
        subject["total_attempts"] = attempts.size();
        subject["average_percentage"] = attempts.empty() ? 0.0 : round2(sum / attempts.size());
    }

    json overall = nullptr;
    if (!percentages.empty()) {
        overall = json::object();
        overall["total_quizzes_attempted"] = percentages.size();
        overall["total_quizzes_assigned"] = given.size();
        overall["average_percentage"] =
            round2(std::accumulate(percentages.begin(), percentages.end(), 0.0) / percentages.size());
        overall["highest_percentage"] = round2(*std::max_element(percentages.begin(), percentages.end()));
        overall["lowest_percentage"] = round2(*std::min_element(percentages.begin(), percentages.end()));
    }
    json who = json::object();
    who["id"] = student->id;
    putName(who, "name", *student);
    who["roll_no"] = student->rollNo;
    who["class_number"] = klass->className;
    who["class_section"] = klass->section;
    json data = json::object();
    data["student"] = who;
    data["overall_stats"] = overall;
    data["subject_performance"] = subjects;
    return success(200, data, "Student performance retrieved successfully.");
}

ApiResponse Platform::createQuiz(const ApiRequest &request, const TeacherSeed &teacher)
{
    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        body = json::object();
    }
    Errors errors;
    const auto required = [&](const char *key) {
        if (!body.contains(key) || body[key].is_null()) {
            errors.add(key, "The " + attribute(key) + " field is required.");
            return false;
        }
        return true;
    };
    const auto wholeNumber = [&](const char *key, int min, int max) -> std::optional<int> {
        if (!required(key)) {
            return std::nullopt;
        }
        if (!body[key].is_number_integer()) {
            errors.add(key, "The " + attribute(key) + " must be an integer.");
            return std::nullopt;
        }
        const long long value = body[key].get<long long>();
        if (value < min) {
            errors.add(key, "The " + attribute(key) + " must be at least " + std::to_string(min) + ".");
        } else if (value > max) {
            errors.add(key,
                       "The " + attribute(key) + " must not be greater than " + std::to_string(max) + ".");
        } else {
            return static_cast<int>(value);
        }
        return std::nullopt;
    };

    const SchoolClassSeed *klass = nullptr;
    if (required("school_class_id")) {
        if (!body["school_class_id"].is_number_integer()) {
            errors.add("school_class_id", "The school class id must be an integer.");
        } else if (!(klass = seed_.schoolClass(body["school_class_id"].get<int>()))) {
            errors.add("school_class_id", "The selected school class id is invalid.");
        }
    }
    std::vector<const TopicSeed *> topics;
    if (required("topic_ids")) {
        const json &ids = body["topic_ids"];
        if (!ids.is_array()) {
            errors.add("topic_ids", "The topic ids must be an array.");
        } else if (ids.empty()) {
            errors.add("topic_ids", "The topic ids field is required.");
        } else {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const TopicSeed *topic =
                    ids[i].is_number_integer() ? seed_.topic(ids[i].get<int>()) : nullptr;
                const std::string key = "topic_ids." + std::to_string(i);
                if (!topic) {
                    errors.add(key, "The selected " + key + " is invalid.");
                } else if (std::find(topics.begin(), topics.end(), topic) != topics.end()) {
                    errors.add(key, "The " + key + " field has a duplicate value.");
                } else {
                    topics.push_back(topic);
                }
            }
        }
    }
    std::string language;
    if (required("language")) {
        if (!body["language"].is_string() ||
            (body["language"] != "all" && languageIndex(body["language"].get<std::string>()) < 0)) {
            errors.add("language", "The selected language is invalid.");
        } else {
            language = body["language"].get<std::string>();
        }
    }
    const auto size = wholeNumber("no_of_questions", 10, 30);
    const auto buffer = wholeNumber("buffer", 0, 10);
    const auto quizSize = wholeNumber("quiz_size", 10, 30);
    if (size && quizSize && *size != *quizSize) {
        errors.add("quiz_size", "The quiz size must match the no of questions.");
    }
    if (body.contains("show_result") && !body["show_result"].is_null() && !body["show_result"].is_boolean()) {
        errors.add("show_result", "The show result field must be true or false.");
    }
    std::optional<TimePoint> startsAt, endsAt;
    for (const char *key : {"starts_at", "ends_at"}) {
        if (!body.contains(key) || body[key].is_null()) {
            continue;
        }
        const auto t =
            body[key].is_string() ? parseLocalDateTime(body[key].get<std::string>()) : std::nullopt;
        if (!t) {
            errors.add(key, "The " + attribute(key) + " does not match the format Y-m-d H:i:s.");
        } else {
            (std::string(key) == "starts_at" ? startsAt : endsAt) = t;
        }
    }
    if (startsAt && endsAt && *endsAt < *startsAt) {
        errors.add("ends_at", "The ends at must be a date after or equal to starts at.");
    }

    const auto refuse = [](const Errors &e) {
        json out = json::object();
        out["success"] = false;
        out["error"] = e.first();
        out["errors"] = e.fields();
        return reply(422, out);
    };
    if (!errors.empty()) {
        return refuse(errors);
    }

    // Checks that need the whole request: the topics must be the class's, and hold enough questions.
    for (const TopicSeed *topic : topics) {
        if (lower(topic->classNumber) != lower(klass->className)) {
            errors.add("topic_ids", "The selected topics do not belong to class " + klass->className + ".");
            return refuse(errors);
        }
    }
    int available = 0;
    for (const TopicSeed *topic : topics) {
        available += language == "all" ? topic->counts[0] + topic->counts[1] + topic->counts[2]
                                       : topic->counts[languageIndex(language)];
    }
    if (*size + *buffer > available) {
        errors.add("no_of_questions", "Only " + std::to_string(available) +
                                          " questions are available for the selected topics in " +
                                          (language == "all" ? std::string("all languages") : language) +
                                          "; the quiz needs " + std::to_string(*size + *buffer) + ".");
        return refuse(errors);
    }

    QuizSeed quiz;
    quiz.id = state_.nextQuizId++;
    quiz.teacherId = teacher.id;
    quiz.schoolClassId = klass->id;
    for (const TopicSeed *topic : topics) {
        quiz.topicIds.push_back(topic->id);
    }
    quiz.language = language;
    quiz.quizSize = *size;
    quiz.buffer = *buffer;
    quiz.poolSize = *size + *buffer;
    quiz.showResult = body.value("show_result", false);
    quiz.created = nowSeconds();
    quiz.startsAt = startsAt;
    quiz.endsAt = endsAt;
    // The pool takes the written questions of the topics in the quiz's language first, then the
    // rest of the bank's (made here, as the seed writes out only some), so every quiz has its pool.
    for (int i = 0; i < static_cast<int>(writtenQuestions_) && static_cast<int>(quiz.pool.size()) < quiz.poolSize;
         ++i) {
        const auto &q = seed_.questions[i];
        if (std::find(quiz.topicIds.begin(), quiz.topicIds.end(), q.topicId) != quiz.topicIds.end() &&
            (language == "all" || q.language == language)) {
            quiz.pool.push_back(i);
        }
    }
    static const char *kLanguages[] = {"English", "Punjabi", "Hindi"};
    for (int round = 1; static_cast<int>(quiz.pool.size()) < quiz.poolSize && round <= 1000; ++round) {
        for (const TopicSeed *topic : topics) {
            for (int l = 0; l < 3 && static_cast<int>(quiz.pool.size()) < quiz.poolSize; ++l) {
                if ((language == "all" || language == kLanguages[l]) && round <= topic->counts[l]) {
                    quiz.pool.push_back(bankQuestion(*topic, kLanguages[l], round));
                }
            }
        }
    }
    state_.quizzes.push_back(quiz);
    return success(201, quizJson(state_.quizzes.back(), quiz.created), "Quiz created successfully");
}

int Platform::bankQuestion(const TopicSeed &topic, const std::string &language, int number)
{
    const auto name = [](const json &text, const json &fallback) {
        return text.is_string() && !text.get<std::string>().empty() ? text.get<std::string>()
                                                                  : fallback.get<std::string>();
    };
    QuestionSeed q;
    q.topicId = topic.id;
    q.language = language;
    const std::string n = std::to_string(number);
    std::vector<std::string> options;
    if (language == "Punjabi") {
        q.text = name(topic.topicAlt1, topic.topic) + ": ਅਭਿਆਸ ਪ੍ਰਸ਼ਨ " + n + "। ਕਿਹੜਾ ਕਥਨ ਸਹੀ ਹੈ?";
        options = {"ਕਥਨ ੧", "ਕਥਨ ੨", "ਕਥਨ ੩", "ਕਥਨ ੪"};
        q.explanation = "ਕਥਨ ੧ ਸਹੀ ਹੈ।";
    } else if (language == "Hindi") {
        q.text = name(topic.topicAlt2, topic.topic) + ": अभ्यास प्रश्न " + n + "। कौन-सा कथन सही है?";
        options = {"कथन १", "कथन २", "कथन ३", "कथन ४"};
        q.explanation = "कथन १ सही है।";
    } else {
        q.text = topic.topic.get<std::string>() + ": practice question " + n + ". Which statement is true?";
        options = {"Statement 1", "Statement 2", "Statement 3", "Statement 4"};
        q.explanation = "Statement 1 is true.";
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        q.options.push_back({static_cast<int>(i) + 1, options[i], i == 0});
    }
    q.id = stableUuid(std::to_string(topic.id) + "|" + language + "|bank|" + n);
    seed_.questions.push_back(std::move(q));
    return static_cast<int>(seed_.questions.size()) - 1;
}

// ---------------------------------------------------------------------------------------------
// Question contributions

int Platform::activeStrikes(const TeacherSeed &teacher, TimePoint now) const
{
    int count = 0;
    const auto limit = now - std::chrono::seconds(15552000); // 180 days
    for (const json &strike : teacher.record.value("rejection_strikes", json::array())) {
        // Strikes are stored as isoUtc texts; compare them as such (same fixed-width form).
        if (strike.is_string() && strike.get<std::string>() > isoUtc(limit)) {
            ++count;
        }
    }
    return count;
}

ApiResponse Platform::submitQuestions(const ApiRequest &request, const TeacherSeed &teacher)
{
    if (activeStrikes(teacher, nowSeconds()) >= 3) {
        return failure(403, "You cannot submit new questions due to having 3 or more active strikes.");
    }

    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        body = json::object();
    }
    Errors errors;
    const TopicSeed *topic = nullptr;
    if (!body.contains("topic_id") || body["topic_id"].is_null()) {
        errors.add("topic_id", "The topic id field is required.");
    } else if (!body["topic_id"].is_number_integer()) {
        errors.add("topic_id", "The topic id must be an integer.");
    } else if (!(topic = seed_.topic(body["topic_id"].get<int>()))) {
        errors.add("topic_id", "The selected topic id is invalid.");
    }

    std::string language;
    if (!body.contains("language") || body["language"].is_null()) {
        errors.add("language", "The language field is required.");
    } else if (!body["language"].is_string() ||
               (body["language"] != "english" && body["language"] != "punjabi" &&
                body["language"] != "hindi")) {
        errors.add("language", "The selected language is invalid.");
    } else {
        language = body["language"].get<std::string>();
    }
    if (topic && ((language == "punjabi" &&
                   !(topic->subjectAlt1.is_string() && !topic->subjectAlt1.get<std::string>().empty())) ||
                  (language == "hindi" &&
                   !(topic->subjectAlt2.is_string() && !topic->subjectAlt2.get<std::string>().empty())))) {
        errors.add("language", "The selected language is not available for this subject.");
    }

    const json questions = body.value("questions", json(nullptr));
    if (questions.is_null()) {
        errors.add("questions", "The questions field is required.");
    } else if (!questions.is_array()) {
        errors.add("questions", "The questions must be an array.");
    } else if (questions.size() < 10) {
        errors.add("questions", "The questions must have at least 10 items.");
    } else if (questions.size() > 100) {
        errors.add("questions", "The questions must not have more than 100 items.");
    } else {
        for (std::size_t i = 0; i < questions.size(); ++i) {
            const std::string prefix = "questions." + std::to_string(i) + ".";
            const json &q = questions[i];
            if (!q.is_object()) {
                errors.add("questions." + std::to_string(i),
                           "The questions." + std::to_string(i) + " must be an object.");
                continue;
            }
            std::vector<std::string> options;
            for (const char *key : {"question", "option1", "option2", "option3", "option4"}) {
                const bool optional = std::string(key) == "option3" || std::string(key) == "option4";
                const json value = q.value(key, json(nullptr));
                if (value.is_null() || (value.is_string() && trim(value.get<std::string>()).empty())) {
                    if (!optional) {
                        errors.add(prefix + key, "The " + prefix + key + " field is required.");
                    }
                } else if (!value.is_string()) {
                    errors.add(prefix + key, "The " + prefix + key + " must be a string.");
                } else if (characters(value.get<std::string>()) > 1000) {
                    errors.add(prefix + key,
                               "The " + prefix + key + " must not be greater than 1000 characters.");
                } else if (std::string(key) != "question") {
                    options.push_back(lower(trim(value.get<std::string>())));
                }
            }
            if (errors.has(prefix + "option1") || errors.has(prefix + "option2")) {
                continue;
            }
            const bool trueFalse = options.size() == 4 && options[2] == "tf" && options[3] == "tf";
            if (trueFalse) {
                if (!((options[0] == "true" && options[1] == "false") ||
                      (options[0] == "false" && options[1] == "true"))) {
                    errors.add(
                        prefix + "option1",
                        "True/False questions must have \"True\" and \"False\" as the first two options.");
                }
            } else {
                std::set<std::string> distinct(options.begin(), options.end());
                if (distinct.size() != options.size()) {
                    errors.add(prefix + "option2", "The options of a question must all be different.");
                }
            }
        }
    }

    if (!errors.empty()) {
        return reply(422, json{{"message", errors.summary()}, {"errors", errors.fields()}});
    }

    SubmissionSeed submission;
    submission.id = state_.nextSubmissionId++;
    submission.teacherId = teacher.id;
    submission.topicId = topic->id;
    submission.language = language;
    submission.submitted = static_cast<int>(questions.size());
    submission.accepted = 0;
    submission.status = "pending";
    submission.rejectionReason = nullptr;
    submission.submittedAt = nowSeconds();
    submission.questions = questions;
    state_.submissions.push_back(submission);
    state_.questionsCount[teacher.id] += submission.submitted;

    json data = json::object();
    data["submission_id"] = submission.id;
    data["submitted_questions"] = submission.submitted;
    data["status"] = "pending";
    return success(201, data, "Questions submitted successfully for review.");
}

json Platform::submissionJson(const SubmissionSeed &s) const
{
    const TopicSeed *topic = seed_.topic(s.topicId);
    json t = json::object();
    t["id"] = topic->id;
    t["class_number"] = topic->classNumber;
    t["subject"] = topic->subject;
    t["subject_alt_1"] = topic->subjectAlt1;
    t["subject_alt_2"] = topic->subjectAlt2;
    t["topic"] = topic->topic;
    t["topic_alt_1"] = topic->topicAlt1;
    t["topic_alt_2"] = topic->topicAlt2;

    json out = json::object();
    out["id"] = s.id;
    out["topic_id"] = s.topicId;
    out["language"] = s.language;
    out["submitted_questions"] = s.submitted;
    out["accepted_questions"] = s.accepted;
    out["status"] = s.status;
    out["rejection_reason"] = s.rejectionReason;
    out["submitted_at"] = isoUtc(s.submittedAt);
    out["processed_at"] = s.processedAt ? json(isoUtc(*s.processedAt)) : json(nullptr);
    out["topic"] = t;
    return out;
}

ApiResponse Platform::submissionLogs(const ApiRequest &request, const TeacherSeed &teacher)
{
    std::vector<const SubmissionSeed *> mine;
    for (const auto &s : state_.submissions) {
        if (s.teacherId == teacher.id) {
            mine.push_back(&s);
        }
    }
    std::stable_sort(mine.begin(), mine.end(), [](auto *a, auto *b) {
        return a->submittedAt != b->submittedAt ? a->submittedAt > b->submittedAt : a->id > b->id;
    });

    // As on the platform, a page that is not a positive number is page 1.
    int page = 1;
    const auto param = request.query.find("page");
    if (param != request.query.end() && isDigits(param->second) && std::stoll(param->second) >= 1) {
        page = static_cast<int>(std::stoll(param->second));
    }
    const int perPage = seed_.submissionsPerPage;
    const int total = static_cast<int>(mine.size());
    const int lastPage = std::max(1, (total + perPage - 1) / perPage);
    const long long from = static_cast<long long>(page - 1) * perPage;

    json records = json::array();
    for (long long i = from; i < std::min<long long>(total, from + perPage); ++i) {
        records.push_back(submissionJson(*mine[i]));
    }

    int submitted = 0, accepted = 0, pending = 0, processedSubmitted = 0;
    for (const SubmissionSeed *s : mine) {
        submitted += s->submitted;
        if (lower(s->status.is_string() ? s->status.get<std::string>() : "pending") == "processed") {
            accepted += s->accepted;
            processedSubmitted += s->submitted;
        } else {
            ++pending;
        }
    }

    json paginator = json::object();
    paginator["current_page"] = page;
    paginator["data"] = records;
    paginator["from"] = records.empty() ? json(nullptr) : json(from + 1);
    paginator["last_page"] = lastPage;
    paginator["per_page"] = perPage;
    paginator["to"] = records.empty() ? json(nullptr) : json(from + static_cast<long long>(records.size()));
    paginator["total"] = total;

    json pagination = json::object();
    pagination["current_page"] = page;
    pagination["last_page"] = lastPage;
    pagination["per_page"] = perPage;
    pagination["total"] = total;

    json summary = json::object();
    summary["total_submissions"] = total;
    summary["total_questions_submitted"] = submitted;
    summary["total_questions_accepted"] = accepted;
    summary["pending_submissions"] = pending;
    summary["acceptance_rate"] =
        processedSubmitted == 0 ? 0.0 : round2(100.0 * accepted / processedSubmitted);

    json data = json::object();
    data["submissions"] = paginator;
    data["pagination"] = pagination;
    data["summary"] = summary;
    return success(200, data, "Submission logs retrieved successfully.");
}

} // namespace demo
