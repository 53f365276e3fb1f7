/*
 * Turns a directory of JSON fixture files into one Seed, or into a single error text when
 * something in them does not hold together. Each loader reads one file, checks it and appends to
 * the shared Seed, and later loaders look up what earlier ones stored, so the call order in
 * loadSeed matters: teachers copy the school, questions need topics, and quizzes need classes,
 * topics, questions and students. A failed check throws FixtureError, which loadSeed catches, so
 * callers get no half-filled Seed. Relative dates are resolved against one shared moment, and
 * missing question ids and difficulties are derived by hashing, so the same fixtures give the same
 * ids on every run.
 */
#include "seed_data.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace demo {

namespace {

// Every fixture fault is reported as "<file>: <what>", so a typo in the seed data is found at once.
struct FixtureError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Being [[noreturn]], it lets callers use a pointer or value right after the check that guards it,
// with no return of their own.
[[noreturn]] void fail(const std::string &message)
{
    throw FixtureError(message);
}

// Reads the whole file into memory before parsing. A missing file and malformed JSON both end in
// fail(), so a returned value is always parsed JSON, though its shape is still unchecked.
json readJsonFile(const std::string &dir, const std::string &name)
{
    const std::string path = dir + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(path + ": cannot be read");
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The last argument turns parser exceptions off: bad input comes back as a discarded value,
    // which the next check turns into a message naming the file.
    json value = json::parse(buffer.str(), nullptr, false);
    if (value.is_discarded()) {
        fail(path + ": not valid JSON");
    }
    return value;
}

// Returns a reference into the given object, so that object must outlive the result; the loaders
// keep their root in a local variable for this reason. A key whose value is null counts as there,
// and the type check is left to the caller.
const json &member(const json &object, const char *key, const std::string &where)
{
    if (!object.is_object() || !object.contains(key)) {
        fail(where + ": missing \"" + key + "\"");
    }
    return object.at(key);
}

// An empty text passes; only a missing key or another type is refused.
std::string text(const json &object, const char *key, const std::string &where)
{
    const json &value = member(object, key, where);
    if (!value.is_string()) {
        fail(where + ": \"" + key + "\" must be a text");
    }
    return value.get<std::string>();
}

// A number written with a decimal point is refused even when it is whole: 3 passes, 3.0 does not.
long long integer(const json &object, const char *key, const std::string &where)
{
    const json &value = member(object, key, where);
    if (!value.is_number_integer()) {
        fail(where + ": \"" + key + "\" must be an integer");
    }
    return value.get<long long>();
}

// Makes a missing key and an explicit null the same thing, JSON null, so later code has one case
// to handle instead of two.
json textOrNull(const json &object, const char *key, const std::string &where)
{
    if (!object.contains(key) || object.at(key).is_null()) {
        return nullptr;
    }
    if (!object.at(key).is_string()) {
        fail(where + ": \"" + key + "\" must be a text or null");
    }
    return object.at(key);
}

// An empty text counts as absent, just like null.
bool present(const json &value)
{
    return value.is_string() && !value.get<std::string>().empty();
}

// The moment is counted from the caller's now, not from the clock, so dates resolved in one load
// keep their distances to each other.
TimePoint relative(const std::string &dateText, TimePoint now, const std::string &where)
{
    std::string error;
    auto t = parseRelativeDate(dateText, now, error);
    if (!t) {
        // With no result, the parser's own message is used if it gave one; an empty message is
        // reported as a text that is not a relative date at all.
        fail(where + ": " +
             (error.empty() ? "\"" + dateText + "\" is not a relative date (\"@now-3d\")" : error));
    }
    return *t;
}

// Any "@now..." text inside a record becomes an ISO moment.
void resolveDates(json &value, TimePoint now, const std::string &where)
{
    if (value.is_string()) {
        const auto s = value.get<std::string>();
        // This is a prefix test, so other texts stay as they are. A text that starts with "@now"
        // but cannot be parsed stops the load instead of slipping through as plain text.
        if (s.rfind("@now", 0) == 0) {
            value = isoUtc(relative(s, now, where));
        }
    } else if (value.is_structured()) {
        // The reference lets the recursion replace values in place, at any depth of arrays and
        // objects.
        for (auto &child : value) {
            resolveDates(child, now, where);
        }
    }
}

// Builds a UUID-shaped id purely from the text, so equal texts give equal ids. Two 64-bit words
// supply the digits, the second mixed from the first. The literal 4 fills the version digit, and
// 0x8000 with a 14-bit mask makes the fourth group start with 8, 9, a or b, as a random-type UUID
// requires.
std::string uuidFrom(const std::string &seedText)
{
    const std::uint64_t a = mix(stableHash(seedText));
    const std::uint64_t b = mix(a ^ 0x9e3779b97f4a7c15ULL);
    // The result is 36 characters (8-4-4-4-12 digits and four hyphens) plus the terminating zero,
    // so 40 bytes are enough.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0x0fff),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return buffer;
}

// The page size is optional and keeps the Seed's default when the key is missing. The range check
// comes after that, so it covers the default as well.
void loadPlatform(Seed &seed, const std::string &dir)
{
    const std::string where = "platform.json";
    const json root = readJsonFile(dir, where);
    seed.publicApiToken = text(root, "public_api_token", where);
    if (root.contains("submissions_per_page")) {
        seed.submissionsPerPage = static_cast<int>(integer(root, "submissions_per_page", where));
    }
    if (seed.submissionsPerPage < 1) {
        fail(where + ": \"submissions_per_page\" must be at least 1");
    }
}

// Has to run before loadTeachers, which copies seed.school into each teacher's record, and before
// the loaders that look up school classes.
void loadSchool(Seed &seed, const std::string &dir)
{
    const std::string where = "school.json";
    const json root = readJsonFile(dir, where);
    seed.school = member(root, "school", where);
    // The school stays as raw JSON; these two calls drop their results and serve only to stop the
    // load when the id or the name is missing or of the wrong type.
    integer(seed.school, "id", where + " school");
    text(seed.school, "school_name", where + " school");
    std::set<int> ids;
    for (const json &entry : member(root, "classes", where)) {
        SchoolClassSeed c;
        c.id = static_cast<int>(integer(entry, "id", where + " classes"));
        c.className = text(entry, "class", where + " class " + std::to_string(c.id));
        c.section = text(entry, "section", where + " class " + std::to_string(c.id));
        // insert().second is false when the id is already in the set, which is how the loaders
        // here detect duplicates.
        if (!ids.insert(c.id).second) {
            fail(where + ": class id " + std::to_string(c.id) + " appears twice");
        }
        seed.classes.push_back(c);
    }
}

// Keeps two views of a teacher: typed fields for the server's own use, and a ready JSON record for
// replies. The password and questions_count go only into the typed fields, so they do not end up
// in the record.
void loadTeachers(Seed &seed, const std::string &dir)
{
    const std::string where = "teachers.json";
    const json root = readJsonFile(dir, where);
    std::set<int> ids;
    std::set<std::string> emails;
    for (const json &entry : member(root, "teachers", where)) {
        TeacherSeed t;
        t.id = static_cast<int>(integer(entry, "id", where));
        const std::string at = where + " teacher " + std::to_string(t.id);
        t.email = text(entry, "email", at);
        t.password = text(entry, "password", at);
        t.questionsCount = static_cast<int>(integer(entry, "questions_count", at));
        // Only this copy is lowered, so addresses that differ just in letter case count as
        // duplicates while t.email keeps the spelling of the file.
        std::string lower = t.email;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (!ids.insert(t.id).second || !emails.insert(lower).second) {
            fail(at + ": id or e-mail appears twice");
        }

        // The teacher object in the order the client writes it back, school nested.
        json record = json::object();
        // Keys missing from the fixture are written as null, so each record has the same set of
        // keys whatever the file leaves out.
        for (const char *key : {"id", "velnor_id", "full_name", "designation", "email", "phone_number",
                                "validated_by_admin", "id_photo", "email_verified_at"}) {
            record[key] = entry.contains(key) ? entry.at(key) : json(nullptr);
        }
        record["school"] = seed.school;
        record["created_at"] = entry.value("created_at", json(nullptr));
        record["updated_at"] = entry.value("updated_at", json(nullptr));
        record["rejection_strikes"] = entry.value("rejection_strikes", json::array());
        if (!record["rejection_strikes"].is_array()) {
            fail(at + ": \"rejection_strikes\" must be an array");
        }
        // Runs once the record is complete, so it also reaches dates nested in the strikes and in
        // the copied school. The message names the teacher, not the field.
        resolveDates(record, seed.now, at);
        t.record = std::move(record);
        seed.teachers.push_back(std::move(t));
    }
}

// Flattens the class, subject and topic levels into one list, repeating the class and subject data
// in each topic. Topic ids must be unique across the whole file, because Seed::topic looks them up
// by id alone.
void loadTopics(Seed &seed, const std::string &dir)
{
    const std::string where = "topics.json";
    const json root = readJsonFile(dir, where);
    std::set<int> ids;
    int subjectId = 0;
    for (const json &klass : member(root, "classes", where)) {
        const std::string classNumber = text(klass, "class_number", where);
        for (const json &subject : member(klass, "subjects", where + " class " + classNumber)) {
            const std::string subjectName = text(subject, "subject", where + " class " + classNumber);
            const std::string at = where + " class " + classNumber + " " + subjectName;
            // Subject ids are not in the file; they count on across classes. Two classes with two
            // subjects each get 1, 2 and then 3, 4, so inserting a subject renumbers the ones
            // after it.
            ++subjectId;
            const json alt1 = textOrNull(subject, "subject_alt_1", at);
            const json alt2 = textOrNull(subject, "subject_alt_2", at);
            for (const json &entry : member(subject, "topics", at)) {
                TopicSeed t;
                t.id = static_cast<int>(integer(entry, "id", at));
                const std::string topicAt = at + " topic " + std::to_string(t.id);
                if (!ids.insert(t.id).second) {
                    fail(topicAt + ": id appears twice");
                }
                t.subjectId = subjectId;
                t.classNumber = classNumber;
                t.subject = subjectName;
                t.subjectAlt1 = alt1;
                t.subjectAlt2 = alt2;
                t.topic = textOrNull(entry, "topic", topicAt);
                t.topicAlt1 = textOrNull(entry, "topic_alt_1", topicAt);
                t.topicAlt2 = textOrNull(entry, "topic_alt_2", topicAt);
                // A subject that exists in one language only is a "single language" subject.
                t.singleLanguage = !present(alt1) && !present(alt2) ? 1 : 0;
                // The second alternative name is taken as the Hindi one; a subject whose main name
                // is itself Hindi counts too, even without alternatives.
                t.hasHindi = present(alt2) || subjectName == "हिन्दी" ? 1 : 0;
                const json &counts = member(entry, "questions", topicAt);
                if (!counts.is_array() || counts.size() != 3) {
                    fail(topicAt + ": \"questions\" must be [english, punjabi, hindi]");
                }
                // The position in the array is the language, in the same order as languageIndex: 0
                // English, 1 Punjabi, 2 Hindi. The two must change together.
                for (int i = 0; i < 3; ++i) {
                    if (!counts[i].is_number_integer() || counts[i].get<int>() < 0) {
                        fail(topicAt + ": question counts must be whole numbers");
                    }
                    t.counts[i] = counts[i].get<int>();
                }
                seed.topics.push_back(std::move(t));
            }
        }
    }
}

// Gives the position of a language in TopicSeed's counts, or -1 for any other text. The match is
// exact, including case, and "all" also gives -1, so loadQuizzes has to allow it separately.
int languageIndex(const std::string &language)
{
    if (language == "English") {
        return 0;
    }
    if (language == "Punjabi") {
        return 1;
    }
    if (language == "Hindi") {
        return 2;
    }
    return -1;
}

// Needs the topics loaded first: it refuses questions for unknown topics and at the end raises the
// topics' counts. The order of the file matters as well, since option ids are handed out in it and
// quiz pools are filled in it.
void loadQuestions(Seed &seed, const std::string &dir)
{
    const std::string where = "questions.json";
    const json root = readJsonFile(dir, where);
    // Runs on through all questions and is never reset, so no two options share an id. Adding an
    // option early in the file shifts the ids of the later ones.
    int optionId = 90001;
    std::map<std::pair<int, int>, int> written; // (topic, language) -> questions in the file
    std::set<std::string> ids;
    for (const json &entry : member(root, "questions", where)) {
        QuestionSeed q;
        q.topicId = static_cast<int>(integer(entry, "topic_id", where));
        // Names the question by its position counted from 1, since its id is not known yet; that
        // works because each accepted question has already been appended.
        const std::string at = where + " question " + std::to_string(seed.questions.size() + 1);
        if (!seed.topic(q.topicId)) {
            fail(at + ": unknown topic " + std::to_string(q.topicId));
        }
        q.language = text(entry, "language", at);
        const int li = languageIndex(q.language);
        if (li < 0) {
            fail(at + ": language must be English, Punjabi or Hindi");
        }
        q.text = text(entry, "question", at);
        q.explanation = entry.contains("explanation") ? text(entry, "explanation", at) : "";
        q.trueFalse = entry.value("true_false", false);
        if (q.trueFalse) {
            // Stored as contributed: "True"/"False" first, the two "tf" placeholders after them.
            const json &answer = member(entry, "answer", at);
            if (!answer.is_boolean()) {
                fail(at + ": \"answer\" must be true or false");
            }
            // A braced list is evaluated left to right, so the ids follow the written order: if
            // this is the first question, "True" gets 90001 and the last placeholder 90004.
            q.options = {{optionId++, "True", answer.get<bool>()},
                         {optionId++, "False", !answer.get<bool>()},
                         {optionId++, "tf", false},
                         {optionId++, "tf", false}};
        } else {
            const json &options = member(entry, "options", at);
            if (!options.is_array() || options.size() < 2 || options.size() > 4) {
                fail(at + ": \"options\" must hold two to four texts, the correct one first");
            }
            // The correct ones first: one unless "correct" says how many.
            const long long correct = entry.contains("correct") ? integer(entry, "correct", at) : 1;
            if (correct < 1 || correct >= static_cast<long long>(options.size())) {
                fail(at + ": \"correct\" must leave at least one wrong option");
            }
            for (const json &option : options) {
                if (!option.is_string()) {
                    fail(at + ": options must be texts");
                }
                // The number of options stored so far is the index of this one. With "correct" 2
                // and four options, the sizes 0 and 1 mark the first two as correct, and 2 and 3
                // mark the rest as wrong.
                const bool isCorrect = static_cast<long long>(q.options.size()) < correct;
                q.options.push_back({optionId++, option.get<std::string>(), isCorrect});
            }
        }
        // Without an explicit id, the id depends on topic, language and text, so rewording a
        // question changes its id and with it the difficulty below. A "question_id" in the file
        // keeps both fixed. The same text in another topic or language gives another input and is
        // allowed.
        q.id = entry.contains("question_id")
                   ? text(entry, "question_id", at)
                   : uuidFrom(std::to_string(q.topicId) + "|" + q.language + "|" + q.text);
        if (!ids.insert(q.id).second) {
            fail(at + ": question id " + q.id + " appears twice (same text twice?)");
        }
        // Spreads questions over 0.000 to 0.999 in steps of a thousandth, fixed by the id: a
        // remainder of 437 gives 0.437.
        q.difficulty = static_cast<double>(mix(stableHash(q.id)) % 1000) / 1000.0;
        ++written[{q.topicId, li}];
        seed.questions.push_back(std::move(q));
    }
    // The bank's counts can only be larger than what is written out here, never smaller.
    for (auto &topic : seed.topics) {
        for (int li = 0; li < 3; ++li) {
            // A topic listed with 2 English questions but with 5 written in the file ends up with
            // 5; one listed with 40 keeps 40. The map lookup yields 0 for pairs that have no
            // written question.
            topic.counts[li] = std::max(topic.counts[li], written[{topic.id, li}]);
        }
    }
}

// Students are grouped by school class in the file, so the classes must be loaded first. Ids must
// be unique across all sections, not just within one, because quiz scores find a student by id.
void loadStudents(Seed &seed, const std::string &dir)
{
    const std::string where = "students.json";
    const json root = readJsonFile(dir, where);
    std::set<long long> ids;
    for (const json &section : member(root, "sections", where)) {
        const int classId = static_cast<int>(integer(section, "school_class_id", where));
        const std::string at = where + " class " + std::to_string(classId);
        if (!seed.schoolClass(classId)) {
            fail(at + ": unknown school class");
        }
        for (const json &entry : member(section, "students", at)) {
            StudentSeed s;
            s.id = integer(entry, "id", at);
            // An explicit null is accepted and leaves the name at its default. A missing key still
            // goes to text() and fails, so a nameless student has to be intended. The contains()
            // test must come first, as indexing a const object needs the key to exist.
            if (!entry.contains("name") || !entry["name"].is_null()) {
                s.name = text(entry, "name", at + " student " + std::to_string(s.id));
            }
            s.rollNo = static_cast<int>(integer(entry, "roll_no", at + " student " + std::to_string(s.id)));
            s.schoolClassId = classId;
            if (!ids.insert(s.id).second) {
                fail(at + ": student id " + std::to_string(s.id) + " appears twice");
            }
            seed.students.push_back(std::move(s));
        }
    }
}

// A quiz in "all" takes questions of every language; otherwise the names must be equal.
bool languageMatches(const std::string &quizLanguage, const std::string &questionLanguage)
{
    return quizLanguage == "all" || quizLanguage == questionLanguage;
}

// Checks each quiz against the classes, topics, questions and students already in the Seed, so it
// runs after their loaders. The teacher id is only stored here; loadSeed checks it afterwards.
void loadQuizzes(Seed &seed, const std::string &dir)
{
    const std::string where = "quizzes.json";
    const json root = readJsonFile(dir, where);
    std::set<int> ids;
    for (const json &entry : member(root, "quizzes", where)) {
        QuizSeed q;
        q.id = static_cast<int>(integer(entry, "quiz_id", where));
        const std::string at = where + " quiz " + std::to_string(q.id);
        if (!ids.insert(q.id).second) {
            fail(at + ": id appears twice");
        }
        q.teacherId = static_cast<int>(integer(entry, "teacher_id", at));
        q.schoolClassId = static_cast<int>(integer(entry, "school_class_id", at));
        const SchoolClassSeed *klass = seed.schoolClass(q.schoolClassId);
        if (!klass) {
            fail(at + ": unknown school class");
        }
        for (const json &id : member(entry, "topic_ids", at)) {
            // A value that is not an integer becomes a null pointer, so it ends in the same
            // message as an unknown id; dump() can print either kind.
            const TopicSeed *topic = id.is_number_integer() ? seed.topic(id.get<int>()) : nullptr;
            if (!topic) {
                fail(at + ": unknown topic " + id.dump());
            }
            // Compares the topic's class number with the school class's name as texts, so both
            // files must write the class the same way.
            if (topic->classNumber != klass->className) {
                fail(at + ": topic " + id.dump() + " belongs to another class");
            }
            q.topicIds.push_back(topic->id);
        }
        q.language = text(entry, "language", at);
        if (q.language != "all" && languageIndex(q.language) < 0) {
            fail(at + ": language must be English, Punjabi, Hindi or all");
        }
        q.quizSize = static_cast<int>(integer(entry, "quiz_size", at));
        q.buffer = static_cast<int>(integer(entry, "buffer", at));
        q.showResult = entry.value("show_result", false);
        q.created = relative(text(entry, "created_date", at), seed.now, at);
        // Missing and null both leave the start unset, and the end below works the same way.
        if (entry.contains("starts_at") && !entry.at("starts_at").is_null()) {
            q.startsAt = relative(text(entry, "starts_at", at), seed.now, at);
        }
        if (entry.contains("ends_at") && !entry.at("ends_at").is_null()) {
            q.endsAt = relative(text(entry, "ends_at", at), seed.now, at);
        }

        // The pool: the bank's questions of these topics in the quiz language, in bank order.
        for (int i = 0; i < static_cast<int>(seed.questions.size()) &&
                        static_cast<int>(q.pool.size()) < q.quizSize + q.buffer;
             ++i) {
            const auto &question = seed.questions[i];
            if (std::find(q.topicIds.begin(), q.topicIds.end(), question.topicId) != q.topicIds.end() &&
                languageMatches(q.language, question.language)) {
                // The pool holds positions in seed.questions, not ids, so existing questions must
                // not be reordered or removed afterwards; appending is harmless.
                q.pool.push_back(i);
            }
        }
        // The loop above stops as soon as the pool is full, so falling short means the questions
        // ran out. A quiz of 10 with a buffer of 5 needs 15 written questions; the bank's counts
        // in topics.json do not help here.
        if (static_cast<int>(q.pool.size()) < q.quizSize + q.buffer) {
            fail(at + ": only " + std::to_string(q.pool.size()) + " questions are written for its topics, " +
                 std::to_string(q.quizSize + q.buffer) + " needed");
        }
        q.poolSize = static_cast<int>(q.pool.size());
        q.unusedBuffer = entry.contains("unused_buffer") ? static_cast<int>(integer(entry, "unused_buffer", at)) : 0;
        if (q.unusedBuffer < 0 || q.unusedBuffer > q.buffer) {
            fail(at + ": unused_buffer must be 0 to buffer");
        }
        q.studentsLeftOut =
            entry.contains("students_left_out") ? static_cast<int>(integer(entry, "students_left_out", at)) : 0;
        // The limits are chained: with a buffer of 5 and 2 of it unused, students_left_out may be
        // 0, 1 or 2.
        if (q.studentsLeftOut < 0 || q.studentsLeftOut > q.unusedBuffer) {
            fail(at + ": students_left_out must be 0 to unused_buffer");
        }
        q.studentIdsAsText = entry.value("student_ids_as_text", false);

        // JSON object keys are texts, so each student id has to be converted back to a number.
        // Students without an entry simply have no score in the map.
        for (const auto &[key, value] : member(entry, "scores", at).items()) {
            long long studentId = 0;
            try {
                studentId = std::stoll(key);
            } catch (...) {
                // Reached both when the key does not start with a number and when the number is
                // too large; the new exception leaves the handler and goes on to loadSeed.
                fail(at + ": score key \"" + key + "\" is not a student id");
            }
            const auto student = std::find_if(seed.students.begin(), seed.students.end(),
                                              [&](const StudentSeed &s) { return s.id == studentId; });
            // The end() test must come first, as the iterator cannot be read when no student was
            // found.
            if (student == seed.students.end() || student->schoolClassId != q.schoolClassId) {
                fail(at + ": student " + key + " is not in the quiz's class");
            }
            if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > q.quizSize) {
                fail(at + ": score of student " + key + " must be 0 to quiz_size");
            }
            q.scores[studentId] = value.get<int>();
        }
        seed.quizzes.push_back(std::move(q));
    }
}

// Needs the topics loaded, since each submission must name a known one.
void loadSubmissions(Seed &seed, const std::string &dir)
{
    const std::string where = "submissions.json";
    const json root = readJsonFile(dir, where);
    std::set<int> ids;
    for (const json &entry : member(root, "submissions", where)) {
        SubmissionSeed s;
        s.id = static_cast<int>(integer(entry, "id", where));
        const std::string at = where + " submission " + std::to_string(s.id);
        if (!ids.insert(s.id).second) {
            fail(at + ": id appears twice");
        }
        s.teacherId = static_cast<int>(integer(entry, "teacher_id", at));
        s.topicId = static_cast<int>(integer(entry, "topic_id", at));
        if (!seed.topic(s.topicId)) {
            fail(at + ": unknown topic");
        }
        s.language = text(entry, "language", at);
        s.submitted = static_cast<int>(integer(entry, "submitted_questions", at));
        s.accepted = static_cast<int>(integer(entry, "accepted_questions", at));
        if (s.accepted < 0 || s.accepted > s.submitted) {
            fail(at + ": accepted_questions must be 0 to submitted_questions");
        }
        // Taken over as it stands, whatever its JSON type, with null when the key is missing.
        s.status = entry.value("status", json(nullptr));
        s.rejectionReason = textOrNull(entry, "rejection_reason", at);
        s.submittedAt = relative(text(entry, "submitted_at", at), seed.now, at);
        // Without a processing date the field keeps its default, so a submission that has not been
        // processed can be written with null or without the key.
        if (entry.contains("processed_at") && !entry.at("processed_at").is_null()) {
            s.processedAt = relative(text(entry, "processed_at", at), seed.now, at);
        }
        seed.submissions.push_back(std::move(s));
    }
}

} // namespace

// Gives code outside this file the same id scheme that questions get, since uuidFrom is local to
// it.
std::string stableUuid(const std::string &seedText)
{
    return uuidFrom(seedText);
}

// Searches from the front and returns null for an unknown id. The pointer leads into the vector,
// so it is good only until classes is changed or the Seed goes away.
const SchoolClassSeed *Seed::schoolClass(int id) const
{
    for (const auto &c : classes) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

// The same contract as schoolClass: null when not found, and a pointer that adding to topics may
// invalidate.
const TopicSeed *Seed::topic(int id) const
{
    for (const auto &t : topics) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

// Used instead of std::hash, whose values may differ between library implementations. Generated
// question ids and all difficulties rest on it, so changing a constant here changes them.
std::uint64_t stableHash(const std::string &text)
{
    std::uint64_t h = 1469598103934665603ULL; // FNV-1a
    // The bytes are read as unsigned: a signed char above 127 would be sign-extended, and
    // non-English texts would hash differently from platform to platform.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// Spreads small differences in the input over all 64 bits, which matters where only some bits or a
// remainder are used. Each step can be undone, so different inputs never give the same output;
// overflow wraps around, as unsigned arithmetic defines.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL; // splitmix64 finaliser
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Returns the complete Seed, or nullopt with the reason in error; on success error is left
// untouched. Loading stops at the first fault, so several mistakes in the fixtures show up one run
// at a time.
std::optional<Seed> loadSeed(const std::string &dir, TimePoint now, std::string &error)
{
    Seed seed;
    // Must be set before the loaders run, because they resolve relative dates against it.
    seed.now = now;
    try {
        loadPlatform(seed, dir);
        loadSchool(seed, dir);
        loadTeachers(seed, dir);
        loadTopics(seed, dir);
        loadQuestions(seed, dir);
        loadStudents(seed, dir);
        loadQuizzes(seed, dir);
        loadSubmissions(seed, dir);
    } catch (const FixtureError &e) {
        error = "fixtures: " + std::string(e.what());
        return std::nullopt;
    } catch (const std::exception &e) {
        error = "fixtures: " + std::string(e.what());
        return std::nullopt;
    }
    // Quizzes refer to teachers by id only, so a quiz without a matching teacher is refused here,
    // outside the try block, by setting the error directly.
    for (const auto &quiz : seed.quizzes) {
        if (std::none_of(seed.teachers.begin(), seed.teachers.end(),
                         [&](const TeacherSeed &t) { return t.id == quiz.teacherId; })) {
            error = "fixtures: quizzes.json quiz " + std::to_string(quiz.id) + ": unknown teacher";
            return std::nullopt;
        }
    }
    return seed;
}

} // namespace demo
