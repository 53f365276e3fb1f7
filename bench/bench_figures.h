#pragma once

// The figures of `make bench`: every benchmark adds the lines of the closing table to the file named
// by ORVANTA_BENCH_FIGURES (nothing when it is not set), one figure a line: what, measured, goal.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <algorithm>
#include <vector>

namespace BenchFigures {

inline void add(const QString &what, const QString &measured, const QString &goal = QString())
{
    const QString name = qEnvironmentVariable("ORVANTA_BENCH_FIGURES");
    if (name.isEmpty()) {
        return;
    }
    QFile file(name);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write((what + u'\t' + measured + u'\t' + goal + u'\n').toUtf8());
    }
}

inline QString ms(double value)
{
    return QString::number(value, 'f', value < 10 ? 2 : 1) + QStringLiteral(" ms");
}

inline double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The console's report, keeping each benchmark's real time per iteration (ms) and its counters.
class Keeper : public benchmark::ConsoleReporter
{
public:
    struct Figures
    {
        double ms = 0;
        QMap<QString, double> counters;
    };

    // Kept under "{function}/{arguments}"; of repetitions, the median.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool repeated = run.repetitions > 1;
            if (run.error_occurred || run.iterations == 0 ||
                (repeated && (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median"))) {
                continue;
            }
            Figures figures;
            figures.ms = run.GetAdjustedRealTime() * msPer(run.time_unit);
            for (const auto &[key, counter] : run.counters) {
                figures.counters.insert(QString::fromStdString(key), counter.value);
            }
            const std::string &arguments = run.run_name.args;
            kept[QString::fromStdString(run.run_name.function_name + (arguments.empty() ? "" : "/" + arguments))] =
                figures;
        }
    }

    QMap<QString, Figures> kept;

private:
    static double msPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1;
    }
};

} // namespace BenchFigures
