// The sequence monitor's costs as ratios measured in one run: drawing a block of samples into the chart
// against pushing the same points into plain vectors, trimming a full buffer against moving the same bytes,
// and the sampling worker's processor time per second of a run against the simulator.
#include "tools/stepwatch/stepwatchdlg.h"

#include "applicationobject.h"
#include "ratiotiming.h"
#include "simulatorlink.h"
#include "simulatorprocess.h"

#include "trellink/communicater.h"

#include "baslet/elements/elementtypes.h"
#include "platform/wait.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

using namespace stepwatch;

namespace {

constexpr int kChannels = 6;

// Processor seconds of the best of five calls of fn, each after a call of setup outside the timing.
template <typename Setup, typename Fn> double BestAfterSetup(Setup setup, Fn fn) {
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        setup();
        const double start = benchratio::ThreadSeconds();
        fn();
        best = std::min(best, benchratio::ThreadSeconds() - start);
    }
    return best;
}

tagSequenceState SixChannels(int bufferSize) {
    tagSequenceState state;
    for (int k = 0; k < kChannels; ++k) {
        tagOscilloElem channel;
        channel.strName = QStringLiteral("D%1").arg(k);
        channel.dwDataType = ZQM_DATA_INT;
        state.channels << channel;
        state.series[size_t(k)].bShown = 1;
    }
    state.nBufferSize = bufferSize;
    return state;
}

void BM_AppendSamplesAgainstVectors(benchmark::State& state) {
    benchapp::TheApplication<QApplication>();
    constexpr int kSamples = 10000;
    CStepwatchDlg dialog;
    dialog.OnInitDialog();
    const tagSequenceState channels = SixChannels(7200000);
    tagOscilloData block;
    for (int k = 0; k < kChannels; ++k)
        block.channelTypes << ZQM_DATA_INT;
    for (int s = 0; s < kSamples; ++s)
        block.samples.append({quint32(s), QVector<quint32>(kChannels, quint32(s & 0x7FFF))});
    std::vector<std::vector<double>> xs(kChannels), ys(kChannels);
    double ratio = 0;
    for (auto _ : state) {
        const double append =
            BestAfterSetup([&] { dialog.ApplyState(channels); }, [&] { dialog.AppendBlock(block, 160); });
        const double baseline = benchratio::BestOfThreeCpu([&] {
            for (int k = 0; k < kChannels; ++k) {
                xs[size_t(k)].clear();
                ys[size_t(k)].clear();
                for (const tagOscilloSample& sample : block.samples) {
                    xs[size_t(k)].push_back(sample.dwNumber * 20.0);
                    ys[size_t(k)].push_back(double(qint16(sample.values[k])));
                }
            }
            benchmark::DoNotOptimize(xs.data());
        });
        ratio = append / baseline;
    }
    state.counters["append_vs_vectors"] = ratio;
}
BENCHMARK(BM_AppendSamplesAgainstVectors)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TrimBufferAgainstMemmove(benchmark::State& state) {
    benchapp::TheApplication<QApplication>();
    constexpr int kBuffer = 1200000;
    CStepwatchDlg dialog;
    dialog.OnInitDialog();
    tagSequenceState full = SixChannels(kBuffer);
    std::vector<double> xs(kBuffer), ys(kBuffer);
    for (int i = 0; i < kBuffer; ++i) {
        xs[size_t(i)] = i * 20.0;
        ys[size_t(i)] = i % 1000;
    }
    const auto fill = [&] {
        dialog.ApplyState(full);
        for (int k = 0; k < kChannels; ++k)
            dialog.Serie(k)->SetPoints(xs.data(), ys.data(), xs.size());
    };
    // The bytes the trim moves: the newer half of both arrays of every channel.
    std::vector<double> moved(size_t(kBuffer) * 2 * kChannels);
    double ratio = 0;
    for (auto _ : state) {
        const double trim = BestAfterSetup(fill, [&] { dialog.TrimBuffer(); });
        const double baseline = benchratio::BestOfThreeCpu([&] {
            std::memmove(moved.data(), moved.data() + moved.size() / 2, moved.size() / 2 * sizeof(double));
            benchmark::DoNotOptimize(moved.data());
        });
        ratio = trim / baseline;
    }
    state.counters["points_left"] = double(dialog.Serie(0)->GetPointsCount());
    state.counters["trim_vs_memmove"] = ratio;
}
BENCHMARK(BM_TrimBufferAgainstMemmove)->Iterations(1)->Unit(benchmark::kMillisecond);

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The whole process while sampling, the user-interface thread drawing the blocks included: its processor
// seconds per wall second, that is the share of one core it takes.
void BM_SamplingWorkerShareOfOneCore(benchmark::State& state) {
    benchapp::TheApplication<QApplication>();
    SimulatorProcess simulator({QStringLiteral("--tcp"), QStringLiteral("0")});
    if (!simulator.Ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    LinkFacadeToSimulator(simulator.Port());
    CStepwatchDlg dialog;
    dialog.OnInitDialog();
    dialog.ApplyState(SixChannels(7200000));
    double share = 0;
    for (auto _ : state) {
        dialog.OnStartStop();
        platform::WaitMs(300); // the run settles
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        platform::WaitMs(3000);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        share = (ProcessSeconds() - cpuStart) / wall;
        dialog.OnStartStop();
    }
    state.counters["points"] = double(dialog.Serie(0)->GetPointsCount());
    state.counters["cpu_per_wall_second"] = share;
    CCommunicater::Destroy();
}
BENCHMARK(BM_SamplingWorkerShareOfOneCore)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
