// The teacher record of /teacher/me (the record itself) and of the login ("teacher"), with its
// school; and the copy the program stores and reads back at the next start.

#include "fuzz_support.h"

#include "models/school_model.h"
#include "models/teacher_model.h"
#include "utils/clock.h"

namespace {

void readTeacher(const json &record)
{
    const std::optional<Teacher> teacher = Teacher::fromJson(record);
    if (!teacher) {
        return;
    }
    static const FixedClock clock(QDateTime(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC));
    (void)teacher->toString();
    (void)teacher->activeStrikeCount(clock);
    (void)teacher->canSubmitNewQuestions(clock);
    (void)qHash(*teacher);
    // The stored copy must come back as the same teacher, or the next start signs the teacher out.
    QString why;
    const std::optional<Teacher> stored = Teacher::fromJson(json::parse(teacher->toJson().dump()), &why);
    if (!stored) {
        fuzz::fail("the stored teacher record is not read back:", why);
    }
    if (!(*stored == *teacher)) {
        fuzz::fail("the stored teacher record reads back as another teacher");
    }
}

void readSchool(const json &record)
{
    const std::optional<School> school = School::fromJson(record);
    if (!school) {
        return;
    }
    (void)school->toString();
    (void)qHash(*school);
    const std::optional<School> stored = School::fromJson(school->toJson());
    if (!stored || !(*stored == *school)) {
        fuzz::fail("the school record does not survive its own JSON");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<json> input = fuzz::parseJson(data, size);
    if (!input) {
        return 0;
    }
    readTeacher(*input);
    readSchool(*input);
    if (const json *teacher = jsonMember(*input, "teacher")) {
        readTeacher(*teacher);
    }
    if (const json *school = jsonMember(*input, "school")) {
        readSchool(*school);
    }
    return 0;
}
