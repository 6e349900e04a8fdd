// The trajectory view's two costs that grow with a long recording: repainting eight series of 2,000,000
// points, which the chart reduces to 20,000 drawn points each, against repainting eight series of 20,000
// points; and one tick's processing with eight channels near 2,000,000 points each against the same tick on
// empty series (appending must not grow with the length).
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/trajectory/viewtrajectory.h"

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartlineserie.h"

#include "applicationobject.h"
#include "ratiotiming.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace qelm;

namespace {

constexpr std::size_t kLong = CViewTrajectory::kMaxPoints;
constexpr std::size_t kShort = CChartLineSerie::kReducedPoints;

// A module whose trajectory group records eight channels.
struct BenchRecording {
    BenchRecording() {
        qelm::CFunGroup group;
        group.m_nNumber = 1;
        group.m_nKind = 3;
        for (int i = 0; i < CViewTrajectory::kSeries; ++i) {
            qelm::CFunParameter p;
            p.m_wAddress = std::uint16_t(0x10 + i);
            p.m_nColor = 0xFFFFFF;
            group.m_arrParams.append(p);
        }
        module.m_arrGroups.append(group);
        view.m_pModule = &module;
        view.m_pGroup = &module.m_arrGroups[0];
        view.m_nGroupNumber = 1;
        view.resize(1200, 800);
        view.show();
    }

    // Every series filled with count points 100 ms apart, ten slow swings over the whole recording.
    void Fill(std::size_t count) {
        std::vector<double> x(count), y(count);
        for (std::size_t k = 0; k < count; ++k) {
            x[k] = 100.0 * double(k);
            y[k] = 2000 * std::sin(20 * M_PI * double(k) / double(count)) + double(k % 7);
        }
        view.Chart()->EnableRefresh(false);
        for (int i = 0; i < CViewTrajectory::kSeries; ++i)
            view.Serie(i)->SetPoints(x.data(), y.data(), count);
        view.Chart()->EnableRefresh(true);
    }

    qelm::CQelmModuleData module;
    CViewTrajectory view;
};

void BM_RepaintReducedAgainstShortSeries(benchmark::State& state) {
    benchapp::TheApplication<QApplication>();
    auto reduced = std::make_unique<BenchRecording>();
    reduced->Fill(kLong);
    reduced->view.TimeAxis()->SetMinMax(0, 100.0 * double(kLong));
    auto plain = std::make_unique<BenchRecording>();
    plain->Fill(kShort);
    plain->view.TimeAxis()->SetMinMax(0, 100.0 * double(kShort));
    double cached = 0, fresh = 0, drawn = 0;
    for (auto _ : state) {
        std::tie(cached, drawn) = benchratio::BestInTurn([&] { reduced->view.Chart()->RefreshCtrl(); },
                                                         [&] { plain->view.Chart()->RefreshCtrl(); }, 3);
        // A changed range reduces again.
        double step = 0;
        fresh = benchratio::BestOfThreeCpu([&] {
            step += 100;
            reduced->view.TimeAxis()->SetMinMax(step, 100.0 * double(kLong));
        });
    }
    state.counters["repaint_vs_short"] = cached / drawn;
    state.counters["rereduced_vs_short"] = fresh / drawn;
}

void BM_TickAtFullLengthAgainstEmpty(benchmark::State& state) {
    benchapp::TheApplication<QApplication>();
    auto full = std::make_unique<BenchRecording>();
    // Below the trimming length, and a window that holds the next ticks.
    full->Fill(kLong - 200);
    full->view.TimeAxis()->SetMinMax(0, 100.0 * double(kLong + 1000));
    full->view.PrepareRun();
    auto empty = std::make_unique<BenchRecording>();
    empty->view.TimeAxis()->SetMinMax(0, 100.0 * 2000);
    CViewTrajectory::TickValues values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i);
    double longTick = 0, emptyTick = 0;
    for (auto _ : state)
        std::tie(longTick, emptyTick) = benchratio::BestInTurn([&] { full->view.RecordTick(values); },
                                                               [&] { empty->view.RecordTick(values); }, 21);
    state.counters["tick_full_vs_empty"] = longTick / emptyTick;
}

} // namespace

BENCHMARK(BM_RepaintReducedAgainstShortSeries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TickAtFullLengthAgainstEmpty)->Unit(benchmark::kMillisecond)->Iterations(1);
