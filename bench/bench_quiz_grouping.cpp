// "My Quizzes" at 1,000, 10,000 and 100,000 quizzes in the shape the server sends them:
// - decode + group: the answer's bytes read as JSON, its envelope opened and the quizzes grouped by
//   class and section, exactly as a load does;
// - answer to first frame: the same, with the real list screen already on show (offscreen), up to
//   its first frame showing the list.
// Each grows with the count; the closing figures give the medians and the growth per × 10.
#include "app/application_root.h"
#include "bench_figures.h"
#include "controllers/quiz_list_controller.h"
#include "utils/assets.h"
#include "utils/clock.h"
#include "utils/random_source.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

QQmlEngine *engine = nullptr;

// The answer to GET /teacher/quizzes with `count` quizzes over 31 groups, scripts mixed.
QByteArray answerBody(int count)
{
    const std::vector<std::string> classes{"6", "7", "8", "9", "10", "11", "12", "ntse", "nmms", "jee/neet"};
    const std::vector<std::string> sections{"A", "B", "C"};
    const std::vector<std::string> subjects{"Social Science", "ਪੰਜਾਬੀ", "हिंदी", "Mathematics"};
    const std::vector<std::string> languages{"English", "Punjabi", "Hindi"};
    json quizzes = json::array();
    for (int i = 0; i < count; ++i) {
        json quiz = json::object();
        quiz["quiz_id"] = 100000 + i;
        quiz["class_number"] = i % 17 == 0 ? json(nullptr) : json(classes[size_t(i * 7) % classes.size()]);
        quiz["class_section"] = sections[size_t(i) % sections.size()];
        quiz["language"] = languages[size_t(i) % languages.size()];
        quiz["subjects"] = json::array({json{{"id", 3}, {"subject", subjects[size_t(i) % subjects.size()]}}});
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
    return QByteArray::fromStdString(json{{"success", true}, {"data", std::move(quizzes)}}.dump());
}

// What the request path and a load do with an answer: decode it, open the envelope, group.
void takeAnswer(QuizListController &list, const QByteArray &body)
{
    ApiResult result{200, json::parse(body.constBegin(), body.constEnd(), nullptr, false), {}};
    const EnvelopeResult envelope =
        readEnvelope(std::move(result), LoadWords{QStringLiteral("Failed to load quizzes"), {}});
    if (envelope.data && envelope.data->is_array()) {
        list.groupQuizzes(*envelope.data);
    }
}

void decodeAndGroup(benchmark::State &state)
{
    const QByteArray body = answerBody(int(state.range(0)));
    QuizListController list(nullptr, nullptr, Clock::system(), RandomSource::system());
    for (auto _ : state) {
        takeAnswer(list, body);
        benchmark::DoNotOptimize(list.groupCount());
    }
    state.counters["groups"] = list.groupCount();
    state.counters["cards_open"] = list.rows()->rowCount() - list.groupCount();
    state.counters["answer_MB"] = double(body.size()) / 1e6;
}
BENCHMARK(decodeAndGroup)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(7)->Unit(benchmark::kMillisecond);

void answerToFirstFrame(benchmark::State &state)
{
    const QByteArray body = answerBody(int(state.range(0)));
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/qml/screens/QuizListScreen.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    for (auto _ : state) {
        // The screen on show before its answer arrives, as it is while it loads.
        state.PauseTiming();
        auto list = std::make_unique<QuizListController>(nullptr, nullptr, Clock::system(), RandomSource::system());
        QQuickWindow window;
        window.resize(1200, 700);
        std::unique_ptr<QObject> screen(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(list.get())}}));
        auto *item = qobject_cast<QQuickItem *>(screen.get());
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        benchmark::DoNotOptimize(window.grabWindow().width());
        state.ResumeTiming();

        takeAnswer(*list, body);
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.width());

        state.PauseTiming();
        if (list->groupCount() == 0) {
            state.SkipWithError("the answer was not taken");
        }
        screen.reset();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(answerToFirstFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(7)
    ->Unit(benchmark::kMillisecond);

// name: the benchmark's name with %1 for the count.
QString growth(const BenchFigures::Keeper &keeper, const QString &name)
{
    const auto at = [&](int count) { return keeper.kept.value(name.arg(count)).ms; };
    const double k1 = at(1000), k10 = at(10000), k100 = at(100000);
    if (k1 <= 0 || k10 <= 0 || k100 <= 0) {
        return QStringLiteral("not measured");
    }
    return QStringLiteral("1k→10k ×%1, 10k→100k ×%2 (%3 / %4 / %5)")
        .arg(k10 / k1, 0, 'f', 1)
        .arg(k100 / k10, 0, 'f', 1)
        .arg(BenchFigures::ms(k1), BenchFigures::ms(k10), BenchFigures::ms(k100));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the assets are found beside the executable
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Assets::registerFonts();
    QQmlEngine qml;
    ApplicationRoot::prepareEngine(qml);
    engine = &qml;
    benchmark::Initialize(&argc, argv);
    BenchFigures::Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    BenchFigures::add(QStringLiteral("quizzes: decode + group, growth per × 10"), growth(keeper, QStringLiteral("decodeAndGroup/%1")),
                      QStringLiteral("<= ×11 per × 10"));
    BenchFigures::add(QStringLiteral("quizzes: answer to first frame, growth per × 10"),
                      growth(keeper, QStringLiteral("answerToFirstFrame/%1")), QString());
    const double tenThousand = keeper.kept.value(QStringLiteral("answerToFirstFrame/10000")).ms;
    BenchFigures::add(QStringLiteral("\"My Quizzes\", 10,000 quizzes: answer to first frame"),
                      tenThousand > 0 ? BenchFigures::ms(tenThousand) : QStringLiteral("not measured"),
                      QStringLiteral("< 150 ms"));
    return 0;
}
