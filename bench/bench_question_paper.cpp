// The question paper of a 40-question quiz in English, Punjabi and Hindi, from the demo server's
// written questions: fonts loaded, options shuffled, laid out and written as PDF in memory.
#include "bench_figures.h"
#include "export/question_paper.h"
#include "utils/random_source.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Reads the fixture bank, sorts its multiple-choice questions into one pool per language and deals
// from the pools in turn until there are forty. Each of the three languages needs at least one
// question with options, because the pool's size is the divisor that wraps the index.
json fortyTrilingualQuestions()
{
    QFile file(QStringLiteral(ORVANTA_FIXTURES_DIR "/questions.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("fixtures not found: %s", qPrintable(file.fileName()));
    }
    const json bank = json::parse(file.readAll().toStdString());
    // Round robin over the three languages, multiple-choice questions only.
    std::map<std::string, std::vector<json>> byLanguage;
    for (const json &q : bank["questions"]) {
        if (q.contains("options")) {
            byLanguage[q["language"].get<std::string>()].push_back(q);
        }
    }
    json questions = json::array();
    for (int i = 0; questions.size() < 40; ++i) {
        for (const char *language : {"English", "Punjabi", "Hindi"}) {
            const auto &pool = byLanguage[language];
            const json &q = pool[size_t(i) % pool.size()];
            json options = json::array();
            // The first option in the bank is taken as the correct one, and the rest are marked
            // wrong.
            bool first = true;
            for (const json &text : q["options"]) {
                options.push_back(json{{"text", text}, {"is_correct", first}});
                first = false;
            }
            // The id is formed before the question is added, so the ids run from 9000 to 9039.
            questions.push_back(json{{"question_id", 9000 + questions.size()},
                                     {"question_text", q["question"]},
                                     {"options", options},
                                     {"explanation", q.value("explanation", json())}});
            // Forty is not a multiple of three: 13 full rounds give 39 questions and the
            // fourteenth stops after its English one, so the mix is 14 English, 13 Punjabi and 13
            // Hindi.
            if (questions.size() == 40) {
                break;
            }
        }
    }
    return questions;
}

void questionPaper40(benchmark::State &state)
{
    const json questions = fortyTrilingualQuestions();
    const QuestionPaperDetails details{
        QStringLiteral("Class 10 A"),
        40,
        30,
        QStringLiteral("ਪੰਜਾਬੀ"),
        {QStringLiteral("ਵਿਆਕਰਣ"), QStringLiteral("व्याकरण"), QStringLiteral("Grammar")}};
    SeededRandom random(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QuestionPaperResult paper = generateQuestionPaper(details, questions, random);
        if (!paper.ok()) {
            // A run skipped with an error is left out by the Keeper, so main finds no time for it
            // and reports "not measured".
            state.SkipWithError(qPrintable(paper.error));
            break;
        }
        bytes = paper.pdf.size();
        benchmark::DoNotOptimize(paper.pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(questionPaper40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the assets are found beside the executable
    benchmark::Initialize(&argc, argv);
    BenchFigures::Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    // A name that was not kept yields default figures with 0 ms, which the test below tells from a
    // real time. The key has no "/arguments" part because the benchmark is registered without any.
    const double paperMs = keeper.kept.value(QStringLiteral("questionPaper40")).ms;
    BenchFigures::add(QStringLiteral("question paper, 40 trilingual questions"),
                      paperMs > 0 ? BenchFigures::ms(paperMs) : QStringLiteral("not measured"));
    return 0;
}
