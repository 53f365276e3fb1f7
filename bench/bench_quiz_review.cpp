// The review of a large quiz: 100 questions with four options and 60 students each. Preparing every
// question's display options (each load) and ordering one question's students (each move and reveal).
#include "controllers/quiz_review_controller.h"
#include "utils/random_source.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds one question in the server's shape. Option ids are unique across questions: question 3
// has 31 to 34, with 31 correct.
json question(int n)
{
    json options = json::array();
    for (int o = 1; o <= 4; ++o) {
        options.push_back({{"id", 10 * n + o}, {"text", "Option " + std::to_string(o)}, {"is_correct", o == 1}});
    }
    json assigned = json::array(), correct = json::array();
    for (int s = 0; s < 60; ++s) {
        // Ids alternate between text and number, so the ordering meets both forms; the correct
        // list repeats each id in the form used here.
        const json id = s % 2 ? json(11300 + s) : json(std::to_string(11300 + s));
        // 37 and 60 share no factor, so each number from 0 to 59 occurs once, out of order: 0, 37,
        // 14 and so on. Every third name starts with a capital, and those same 20 students
        // answered correctly.
        assigned.push_back({{"id", id}, {"name", (s % 3 ? "student " : "Student ") + std::to_string((s * 37) % 60)}});
        if (s % 3 == 0) {
            correct.push_back({{"id", id}});
        }
    }
    return {{"question_id", n}, {"question_text", "Question"}, {"options", options},
            {"students", {{"assigned", assigned}, {"correct", correct}}}};
}

void prepareOptions100(benchmark::State &state)
{
    std::vector<json> questions;
    for (int n = 0; n < 100; ++n) {
        questions.push_back(question(n));
    }
    SeededRandom random(5);
    for (auto _ : state) {
        // One iteration covers all 100 questions, so the reported time is that of a whole load,
        // not of one question.
        for (const json &q : questions) {
            benchmark::DoNotOptimize(QuizReviewController::processOptions(q["options"], random));
        }
    }
}
BENCHMARK(prepareOptions100)->Unit(benchmark::kMicrosecond);

void orderSixtyStudents(benchmark::State &state)
{
    const json q = question(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuizReviewController::orderStudents(q, true));
    }
}
BENCHMARK(orderSixtyStudents)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
