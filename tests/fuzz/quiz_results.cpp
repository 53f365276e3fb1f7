// A quiz's results: the student records split into attempted and not attempted, the two card lists
// and the summary texts. The input is the results answer.

#include "fuzz_support.h"

#include "controllers/quiz_result_details_controller.h"
#include "services/api_envelope.h"
#include "utils/clock.h"

#include <QVariantMap>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ApiResult answer;
    answer.status = 200;
    answer.body = fuzz::parseJson(data, size);
    const EnvelopeResult envelope = readEnvelope(answer, {QStringLiteral("Failed to load quiz results")});
    if (!envelope.data) {
        return 0;
    }
    static const FixedClock clock(QDateTime(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC));
    QuizResultDetailsController results(nullptr, nullptr, clock);
    // The quiz as the list passes it on; its size is what each score is out of.
    qint64 quizSize = 10;
    if (const json *value = jsonMember(*answer.body, "quiz_size"); value && value->is_number_integer()) {
        quizSize = value->get<qint64>();
    }
    results.setQuizData({{QStringLiteral("quizId"), 1},
                         {QStringLiteral("quizSize"), QVariant::fromValue(quizSize)},
                         {QStringLiteral("className"), QStringLiteral("Class 10 A")},
                         {QStringLiteral("subjectName"), QStringLiteral("Mathematics")}});
    if (!results.organizeStudentsByAttemptStatus(*envelope.data)) {
        return 0;
    }
    (void)results.title();
    (void)results.topicLine();
    (void)results.attemptedStat();
    (void)results.notAttemptedStat();
    (void)results.averageText();
    (void)results.attemptedHeading();
    (void)results.notAttemptedHeading();
    fuzz::readEveryRow(*results.attemptedModel());
    fuzz::readEveryRow(*results.notAttemptedModel());
    // The chart: every attempted student in exactly one bar, bar heights and the average's place
    // within the chart whatever the scores and the quiz size.
    const ScoreDistributionModel &chart = *results.distributionModel();
    fuzz::readEveryRow(chart);
    qint64 counted = 0;
    for (int bar = 0; bar < chart.barCount(); ++bar) {
        counted += chart.counts().at(bar);
        const double fraction = chart.data(chart.index(bar), ScoreDistributionModel::FractionRole).toDouble();
        if (!(fraction >= 0 && fraction <= 1)) {
            fuzz::fail("bar height outside the chart", QString::number(fraction));
        }
    }
    if (chart.barCount() > 0 && counted != results.attemptedCount()) {
        fuzz::fail("students lost or doubled by the chart", QString::number(counted));
    }
    if (!(chart.averagePosition() >= 0 && chart.averagePosition() <= 1)) {
        fuzz::fail("average outside the chart", QString::number(chart.averagePosition()));
    }
    (void)chart.averageText();
    (void)chart.accessibleDescription();
    for (int row = 0; row < results.attemptedCount(); ++row) {
        (void)results.studentNavigation(true, row);
    }
    for (int row = 0; row < results.notAttemptedCount(); ++row) {
        (void)results.studentNavigation(false, row);
    }
    return 0;
}
