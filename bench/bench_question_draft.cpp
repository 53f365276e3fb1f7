// The unsent batch is written whole after every add, update or delete: how long that takes for a
// large batch (100 questions of long Devanagari text), and how long reading it back takes.
#include "services/question_draft_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QuestionDraft largeDraft()
{
    QuestionDraft draft{17, QStringLiteral("10"), QStringLiteral("हिन्दी"), 10701, QStringLiteral("english"), {}};
    const QString text = QStringLiteral("वाच्य के कितने भेद होते हैं और उनके उदाहरण क्या हैं? ").repeated(10);
    for (int i = 0; i < 100; ++i) {
        draft.questions.append({text + QString::number(i), QStringLiteral("तीन"), QStringLiteral("दो"),
                                QStringLiteral("चार"), QStringLiteral("पाँच"), false});
    }
    return draft;
}

void writeHundredQuestions(benchmark::State &state)
{
    QTemporaryDir folder;
    const QuestionDraftStore store(folder.path());
    const QuestionDraft draft = largeDraft();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.write(draft));
    }
    state.counters["bytes"] = double(QuestionDraftStore::toJson(draft).size());
}
BENCHMARK(writeHundredQuestions)->Unit(benchmark::kMillisecond);

void readHundredQuestions(benchmark::State &state)
{
    QTemporaryDir folder;
    const QuestionDraftStore store(folder.path());
    store.write(largeDraft());
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.read(17));
    }
}
BENCHMARK(readHundredQuestions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
