// A page of the teacher's submission logs: the first page (list and summary), then the same answer
// again as a further page, with every card's texts and the summary header.

#include "fuzz_support.h"

#include "controllers/submission_logs_controller.h"
#include "models/teacher_model.h"
#include "utils/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ApiResult answer;
    answer.status = 200;
    answer.body = fuzz::parseJson(data, size);
    if (!answer.body) {
        answer.error = QStringLiteral("not JSON");
    }
    static const FixedClock clock(QDateTime(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC));
    // A teacher with a contribution count, so the summary's totals take it into account.
    Teacher teacher;
    teacher.id = 17;
    teacher.questionsCount = 45;
    SubmissionLogsController logs(nullptr, teacher, clock);
    for (const bool isLoadMore : {false, true}) {
        if (!logs.applyPage(answer, isLoadMore).isEmpty()) {
            return 0;
        }
        fuzz::readEveryRow(*logs.submissions());
        fuzz::readEveryRow(*logs.rows());
        (void)logs.totalSubmissionsText();
        (void)logs.totalQuestionsText();
        (void)logs.acceptedText();
        (void)logs.acceptanceRateText();
        (void)logs.pendingText();
    }
    return 0;
}
