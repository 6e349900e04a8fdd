// The speed-profile preview's costs, each a ratio of one run:
// - DrawProfileCharts at a plot width of 1000 (2 × 1001 samples into six charts and "data.txt"), divided by
//   the same plans and samples into plain arrays: the charts' and the file's share of a redraw, which runs
//   after every edit of the motion page;
// - 10^6 evaluations through EvaluateTrapezoidProfile, divided by an inline loop over the same polynomial
//   pieces (expect at most 1.5: the planner's channel lookup and phase tests only).
#include "ladrion/ethercat/motionslavedlg.h"
#include "ladrion/ethercat/motionslavemotionpage.h"
#include "motion/profileplanner.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include "platform/widgets/chart/chartctrl.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 1000;

void SampleIntoArrays(tagProfilePlot plot, std::vector<float>& out) {
    PlanNormalizedAccel(&plot);
    PlanNormalizedDecel(&plot);
    out.resize(size_t(6 * (kWidth + 1)));
    std::size_t k = 0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i <= kWidth; ++i) {
            float triple[3] = {};
            EvaluateTrapezoidProfile(channel, float(i), triple);
            out[k++] = triple[0];
            out[k++] = triple[1];
            out[k++] = triple[2];
        }
}

void BM_DrawProfileChartsAgainstSampling(benchmark::State& state) {
    // "data.txt" goes beside the Public folder: keep it in a folder of the run.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    benchapp::Application();
    tagMotionSlave slave;
    slave.fProfile = {1000.0f, 1000.0f, 1.0f, 0.5f, 318.3f};
    CMotionSlaveDlg sheet(QStringLiteral("Axis"), slave, nullptr);
    sheet.resize(1600, 900);
    sheet.show();
    auto* page = static_cast<CMotionSlaveMotionPage*>(sheet.FindPage(CMotionSlaveMotionPage::IDD));
    sheet.SetActivePage(page, false);
    QCoreApplication::processEvents();
    CChartCtrl* chart = page->GetChart(CMotionSlaveMotionPage::ACC_VELOCITY);
    // Widen the chart until its plotting area is the plot width asked for.
    for (int attempt = 0; attempt < 3 && chart->GetPlottingRect().Width() != kWidth; ++attempt) {
        chart->setFixedWidth(chart->width() + kWidth - chart->GetPlottingRect().Width());
        QCoreApplication::processEvents();
        page->DrawProfileCharts();
    }
    tagProfilePlot plot;
    plot.nWidth = kWidth;
    plot.fAccTime = plot.fDecTime = 1.0f;
    plot.fAccRatio = plot.fDecRatio = 0.5f;
    std::vector<float> samples;
    const double sampling = benchratio::BestOfThreeCpu([&] { SampleIntoArrays(plot, samples); });
    const double perDraw = benchratio::CpuSecondsPerIteration(state, [&] { page->DrawProfileCharts(); });
    state.counters["draw_vs_sampling"] = perDraw / sampling;
    state.counters["plot_width"] = chart->GetPlottingRect().Width();
}

void BM_EvaluateAgainstInlineLoop(benchmark::State& state) {
    constexpr int kSamples = 1000000;
    float outs[4] = {};
    PlanTrapezoidProfile(0, 0, 0, 4, 20, 0, 4, 20, 0, 1000, &outs[0], &outs[1], &outs[2], &outs[3]);
    std::vector<float> values(size_t(3 * kSamples));
    const float step = 60.0f / kSamples;
    const double inline_ = benchratio::BestOfThreeCpu([&] {
        const float j = 4, a = 20, t1 = 5, t2 = 50, t3 = 55, y1 = 50, y2 = 950;
        for (int k = 0; k < kSamples; ++k) {
            const float t = float(k) * step;
            float* out = &values[size_t(3 * k)];
            if (t <= 0) {
                out[0] = out[1] = out[2] = 0;
            } else if (t < t1) {
                out[0] = 0.5f * j * t * t;
                out[1] = j * t;
                out[2] = j;
            } else if (t < t2) {
                out[0] = y1 + a * (t - t1);
                out[1] = a;
                out[2] = 0;
            } else if (t < t3) {
                const float tau = t - t2;
                out[0] = y2 + a * tau - 0.5f * j * tau * tau;
                out[1] = a - j * tau;
                out[2] = -j;
            } else {
                out[0] = 1000;
                out[1] = out[2] = 0;
            }
        }
        benchmark::DoNotOptimize(values.data());
    });
    const double planner = benchratio::CpuSecondsPerIteration(state, [&] {
        for (int k = 0; k < kSamples; ++k)
            EvaluateTrapezoidProfile(0, float(k) * step, &values[size_t(3 * k)]);
        benchmark::DoNotOptimize(values.data());
    });
    state.counters["evaluate_vs_inline"] = planner / inline_;
}

} // namespace

BENCHMARK(BM_DrawProfileChartsAgainstSampling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateAgainstInlineLoop)->Unit(benchmark::kMillisecond);
