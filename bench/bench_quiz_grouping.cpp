// Grouping 10,000 quiz records by class and section, in the shape the server sends them.
#include "utils/clock.h"
#include "controllers/quiz_list_controller.h"
#include "utils/random_source.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

json tenThousandQuizzes()
{
    const std::vector<std::string> classes{"6", "7", "8", "9", "10", "11", "12", "ntse", "nmms", "jee/neet"};
    const std::vector<std::string> sections{"A", "B", "C"};
    json quizzes = json::array();
    for (int i = 0; i < 10000; ++i) {
        json quiz = json::object();
        quiz["quiz_id"] = 100000 + i;
        quiz["class_number"] = i % 17 == 0 ? json(nullptr) : json(classes[size_t(i * 7) % classes.size()]);
        quiz["class_section"] = sections[size_t(i) % sections.size()];
        quiz["subjects"] = json::array({json{{"id", 3}, {"subject", "Social Science"}}});
        quiz["topics"] =
            json::array({json{{"id", 1}, {"topic", "Solar System"}}, json{{"id", 2}, {"topic", "ਰਾਜਧਾਨੀਆਂ"}}});
        quiz["quiz_size"] = 10;
        quiz["pool_size"] = 12;
        quiz["total_attempts"] = i % 30;
        quiz["class_size"] = 30;
        quiz["average_marks"] = 6.67;
        quiz["created_date"] = "2025-03-14T10:22:33.000000Z";
        quizzes.push_back(std::move(quiz));
    }
    return quizzes;
}

void groupTenThousand(benchmark::State &state)
{
    const json quizzes = tenThousandQuizzes();
    QuizListController list(nullptr, nullptr, Clock::system(), RandomSource::system());
    for (auto _ : state) {
        list.groupQuizzes(quizzes);
        benchmark::DoNotOptimize(list.groupCount());
    }
    state.counters["groups"] = list.groupCount();
}
BENCHMARK(groupTenThousand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
