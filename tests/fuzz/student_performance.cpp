// A student's performance summary: the overall figures and a card per subject.

#include "fuzz_support.h"

#include "controllers/student_performance_controller.h"
#include "services/api_envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ApiResult answer;
    answer.status = 200;
    // Bytes that are not JSON leave the body empty and still go through readEnvelope, so an answer
    // without a readable body is tried too.
    answer.body = fuzz::parseJson(data, size);
    const EnvelopeResult envelope = readEnvelope(answer, {QStringLiteral("Failed to load performance")});
    if (!envelope.data) {
        return 0;
    }
    StudentPerformanceController performance;
    // The student is fixed and set apart from the answer, so only the summary differs from one
    // input to the next.
    performance.setStudentData({{QStringLiteral("studentId"), QStringLiteral("11301")},
                                {QStringLiteral("studentName"), QStringLiteral("Aarav Sharma")},
                                {QStringLiteral("className"), QStringLiteral("Class 10 A")}});
    // The texts and subject cards are read only after a summary was accepted; a refused one is an
    // ordinary end, not a failure.
    if (!performance.applySummary(*envelope.data)) {
        return 0;
    }
    (void)performance.subtitle();
    (void)performance.emptyText();
    (void)performance.averageText();
    (void)performance.averageLevel();
    (void)performance.averageBand();
    (void)performance.faceIcon();
    (void)performance.highestText();
    (void)performance.lowestText();
    (void)performance.totalQuizzesText();
    fuzz::readEveryRow(*performance.subjects());
    return 0;
}
