// Drawing costs of the chart with trace-sized series, as ratios measured in one run:
// - "long_vs_short": a full redraw of 8 series of 3,600,000 points against 8 series of 20,000 after the
//   time axis moved, so that every series is reduced again; the reduction keeps it near constant (at most
//   15; near 180 would mean every point reaches the painter); "long_vs_short_same" redraws the same
//   range again (a marker drag, a pan of the value axis), which reuses the reduction;
// - "new_vs_full": 1,000 points added and drawn on their own against a full redraw of 1,000,000 points
//   (well below 0.05);
// - "bytes_per_point_ratio": the heap a series of 3,600,000 points takes against 16 bytes a point (below 2).

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartstandardaxis.h"

#include "ratiotiming.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSeries = 8;
constexpr std::size_t kLongTrace = 3600000;
constexpr std::size_t kShortTrace = 20000;
constexpr std::size_t kBlock = 1000;

QApplication& App() {
    static int argc = 1;
    static char name[] = "platform_chart_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A trace-like signal: a slow wave with a fast ripple, so that every column holds a spread of values.
double Sample(std::size_t i, int serie) {
    return std::sin(double(i) * 1e-4 + serie) + 0.1 * std::sin(double(i) * 0.37);
}

struct TraceChart {
    QApplication& app = App(); // before the chart widget
    CChartCtrl chart;
    std::vector<CChartLineSerie*> series;
    double shift = 0;

    TraceChart(int count, std::size_t points) {
        chart.resize(1000, 600);
        chart.CreateStandardAxis(CChartCtrl::BottomAxis)->SetMinMax(0, double(points));
        chart.CreateStandardAxis(CChartCtrl::LeftAxis)->SetMinMax(-1.5, 1.5);
        chart.EnableRefresh(false);
        std::vector<double> x(kBlock), y(kBlock);
        for (int s = 0; s < count; ++s) {
            CChartLineSerie* serie = chart.CreateLineSerie();
            for (std::size_t start = 0; start < points; start += kBlock) {
                const std::size_t n = std::min(kBlock, points - start);
                for (std::size_t i = 0; i < n; ++i) {
                    x[i] = double(start + i);
                    y[i] = Sample(start + i, s);
                }
                serie->AddPoints(x.data(), y.data(), n);
            }
            series.push_back(serie);
        }
        chart.EnableRefresh(true);
    }
};

// Moves the time axis by two samples, there and back, so that the first visible point changes and the
// series are reduced again, and redraws.
void RedrawMoved(TraceChart& trace, double width) {
    trace.shift = trace.shift == 0 ? 2 : 0;
    trace.chart.GetBottomAxis()->SetMinMax(trace.shift, width + trace.shift);
}

void BM_FullRedrawLongVsShort(benchmark::State& state) {
    TraceChart shortTrace(kSeries, kShortTrace);
    TraceChart longTrace(kSeries, kLongTrace);
    for (auto _ : state)
        RedrawMoved(longTrace, double(kLongTrace));
    const double shortMoved =
        benchratio::BestOfThreeCpu([&] { RedrawMoved(shortTrace, double(kShortTrace)); });
    const double longMoved = benchratio::BestOfThreeCpu([&] { RedrawMoved(longTrace, double(kLongTrace)); });
    const double shortSame = benchratio::BestOfThreeCpu([&] { shortTrace.chart.RefreshCtrl(); });
    const double longSame = benchratio::BestOfThreeCpu([&] { longTrace.chart.RefreshCtrl(); });
    state.counters["long_vs_short"] = longMoved / shortMoved;
    state.counters["long_vs_short_same"] = longSame / shortSame;
    state.counters["long_ms"] = longMoved * 1e3;
}
BENCHMARK(BM_FullRedrawLongVsShort)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NewPointsVsFullRedraw(benchmark::State& state) {
    constexpr std::size_t points = 1000000;
    TraceChart trace(1, points);
    // Room on the time axis for the blocks added below.
    const double width = double(points + 1000 * kBlock);
    trace.chart.GetBottomAxis()->SetMinMax(0, width);
    CChartLineSerie* serie = trace.series.front();
    std::size_t next = points;
    std::vector<double> x(kBlock), y(kBlock);
    const auto addBlock = [&] {
        for (std::size_t i = 0; i < kBlock; ++i, ++next) {
            x[i] = double(next);
            y[i] = Sample(next, 0);
        }
        serie->AddPoints(x.data(), y.data(), kBlock);
    };
    for (auto _ : state)
        addBlock();
    const double newSeconds = benchratio::BestOfThreeCpu(addBlock);
    const double fullSeconds = benchratio::BestOfThreeCpu([&] { RedrawMoved(trace, width); });
    state.counters["new_vs_full"] = newSeconds / fullSeconds;
}
BENCHMARK(BM_NewPointsVsFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_SeriesMemory(benchmark::State& state) {
    App();
    double ratio = 0.0;
    for (auto _ : state) {
        // Large blocks are mapped apart from the heap's arena: both count.
        const auto held = [] {
            const struct mallinfo2 info = mallinfo2();
            return info.uordblks + info.hblkhd;
        };
        const std::size_t before = held();
        auto trace = std::make_unique<TraceChart>(1, kLongTrace);
        const std::size_t after = held();
        ratio = double(after - before) / (double(kLongTrace) * 16);
    }
    state.counters["bytes_per_point_ratio"] = ratio;
}
BENCHMARK(BM_SeriesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
