// The submission logs: N records arriving page by page (10 a page, in the server's shape) and the
// first frame of the screen showing them, offscreen. The list is virtualised, so the frame should
// cost the same for 1,000 and 10,000 records and the appending grow no faster than the count.
#include "app/application_root.h"
#include "bench_figures.h"
#include "controllers/submission_logs_controller.h"
#include "utils/assets.h"
#include "utils/clock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

// The QML module is linked in statically, and this reference keeps its plugin in the executable.
Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

constexpr int kPerPage = 10;

// The benchmark function receives nothing but its state, so the engine reaches it through here.
// main() owns it and must set this before the benchmarks run.
QQmlEngine *engine = nullptr;

// The pages of `count` records, as the server would answer them, with the statuses and scripts mixed.
std::vector<ApiResult> pages(int count)
{
    const char *statuses[] = {"pending", "processed", "under_review", "processed"};
    const char *subjects[] = {"Social Science", "ਪੰਜਾਬੀ", "हिन्दी", "English"};
    // Rounds up: 1,000 records make 100 pages and 1,001 make 101. The count must be at least 1, as
    // appendAndShow() takes the first page without looking.
    const int last = (count + kPerPage - 1) / kPerPage;
    std::vector<ApiResult> answers;
    for (int page = 1; page <= last; ++page) {
        json records = json::array();
        // Page 2 covers records 10 to 19; the minimum cuts the last page short when the count is
        // no multiple of ten.
        for (int i = (page - 1) * kPerPage; i < std::min(count, page * kPerPage); ++i) {
            records.push_back(json{
                {"id", 4000 + i},
                {"language", "english"},
                {"submitted_questions", 10 + i % 15},
                {"accepted_questions", i % 3},
                {"status", statuses[i % 4]},
                {"rejection_reason",
                 i % 5 == 0 ? json("The answer key is wrong for most questions.") : json()},
                {"submitted_at", "2025-03-14T10:22:33.000000Z"},
                {"topic",
                 json{{"class_number", 6 + i % 7}, {"subject", subjects[i % 4]}, {"topic", "Real Numbers"}}},
            });
        }
        json data{{"submissions", json{{"data", records}}},
                  {"pagination", json{{"current_page", page}, {"last_page", last}}},
                  {"summary", json{{"total_submissions", count}, {"pending_submissions", count / 4}}}};
        answers.push_back(ApiResult{200, json{{"success", true}, {"data", data}}, {}});
    }
    return answers;
}

void appendAndShow(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::vector<ApiResult> answers = pages(count);
    // Loaded once, outside the loop, so the frame time covers creating and drawing the screen but
    // not loading its QML.
    QQmlComponent component(engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/qml/screens/SubmissionLogsScreen.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    double appendMs = 0;
    double frameMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Declared before the window and the screen, so it is destroyed after the screen that
        // refers to it.
        SubmissionLogsController logs(nullptr, std::nullopt, Clock::system());
        // The flag is false for the first page and true for each later one; the count checked at
        // the end shows whether they added up.
        logs.applyPage(answers.front(), false);
        for (size_t page = 1; page < answers.size(); ++page) {
            logs.applyPage(answers[page], true);
        }
        appendMs += double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        // The window is never shown: grabWindow() renders the frame itself and returns when the
        // image is there.
        QQuickWindow window;
        window.resize(900, 600);
        // The controller is given at creation, so the screen's bindings find it from the start.
        // The caller owns the returned object; setParentItem() below sets just the visual parent.
        std::unique_ptr<QObject> screen(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(&logs)}}));
        auto *item = qobject_cast<QQuickItem *>(screen.get());
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.width());
        frameMs += double(timer.nsecsElapsed()) / 1e6;
        // Lost records would make both times look better than they are, so a wrong count is an
        // error.
        if (logs.submissionCount() != count) {
            state.SkipWithError("not every record was taken");
        }
    }
    // The sums become means per iteration. main() looks both counters up by these names.
    state.counters["append_ms"] = benchmark::Counter(appendMs / double(state.iterations()));
    state.counters["first_frame_ms"] = benchmark::Counter(frameMs / double(state.iterations()));
}
// Each argument becomes part of the name, and main() asks for "appendAndShow/10000".
BENCHMARK(appendAndShow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the assets are found beside the executable
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Assets::registerFonts();
    QQmlEngine qml;
    ApplicationRoot::prepareEngine(qml);
    engine = &qml;
    benchmark::Initialize(&argc, argv);
    BenchFigures::Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    // A filter on the command line can leave this benchmark out; the lookup then yields default
    // figures and the row says "not measured".
    const BenchFigures::Keeper::Figures logs = keeper.kept.value(QStringLiteral("appendAndShow/10000"));
    BenchFigures::add(QStringLiteral("submission logs, 10,000: pages taken / first frame"),
                      logs.ms > 0 ? QStringLiteral("%1 / %2")
                                        .arg(BenchFigures::ms(logs.counters.value(QStringLiteral("append_ms"))),
                                             BenchFigures::ms(logs.counters.value(QStringLiteral("first_frame_ms"))))
                                  : QStringLiteral("not measured"));
    return 0;
}
