// The trace's plotting, each in one run:
// - PlotBlock of a 1,000-sample block of every channel the model traces, divided by appending the same
//   values to std::vector: the cost of conversion, trigger test and series append per value;
// - samples plotted divided by samples the simulator took, at its fastest period (0.125 ms) with every
//   channel over 5 s: blocks grow while the window is busy and nothing is dropped (expect at least 0.999).
// The IDE runs headless with the tests' harness, the simulator on loopback TCP.
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "tracefixture.h"

#include "ladrion/monitor/elemgraphicmonview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "benchapplication.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "ratiotiming.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

class Harness : public TraceFixture {
public:
    Harness() {
        benchapp::Application();
        SetUp();
    }
    ~Harness() override { TearDown(); }
    void TestBody() override {}
    using TraceFixture::AddChannels;
    using TraceFixture::OpenNewTrace;
    using TraceFixture::UseRealLink;
};

QStringList Channels(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("D%1").arg(i);
    return names;
}

void BM_PlotBlockVersusVector(benchmark::State& state) {
    Harness ide;
    CElemGraphicMonView* view = ide.OpenNewTrace();
    const int channels = view->GetMaxChannels();
    ide.AddChannels(view, Channels(channels));
    constexpr int kSamples = 1000;
    tagOscilloData block;
    block.nChannels = channels;
    block.channelTypes = QVector<int>(channels, 4);
    block.channelLowFirst = QVector<bool>(channels, false);
    for (int s = 0; s < kSamples; ++s) {
        tagOscilloSample sample;
        sample.dwNumber = std::uint32_t(s);
        for (int k = 0; k < channels; ++k)
            sample.values << std::uint32_t((s * 7 + k) & 0xFFFF);
        block.samples << sample;
    }
    std::uint32_t next = 0;
    for (auto _ : state) {
        const double plot = benchratio::BestOfThreeCpu([&] {
            for (tagOscilloSample& sample : block.samples)
                sample.dwNumber = next++;
            view->PlotBlock(block);
        });
        const double vector = benchratio::BestOfThreeCpu([&] {
            std::vector<std::vector<double>> values{std::size_t(channels)};
            for (const tagOscilloSample& sample : block.samples)
                for (int k = 0; k < channels; ++k)
                    values[std::size_t(k)].push_back(double(sample.values[k]));
            benchmark::DoNotOptimize(values.data());
        });
        state.counters["ratio"] = plot / vector;
    }
}
BENCHMARK(BM_PlotBlockVersusVector)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlottedPerTakenAtTheFastestPeriod(benchmark::State& state) {
    Harness ide;
    ide.UseRealLink();
    SimulatorProcess simulator({QStringLiteral("--tcp"), QStringLiteral("0"),
                                QStringLiteral("--scope-period"), QStringLiteral("1")});
    if (!simulator.Ready()) {
        state.SkipWithError("no simulator");
        return;
    }
    ConnectToSimulator(theApp.GetMainFrame(), simulator.Port());
    CElemGraphicMonView* view = ide.OpenNewTrace();
    const int channels = view->GetMaxChannels();
    ide.AddChannels(view, Channels(channels));
    for (auto _ : state) {
        view->OnStartTrace();
        QTest::qWait(5000);
        view->StopTrace();
        // The samples are numbered without gaps: the last one's time tells how many were taken.
        const CChartLineSerie* serie = view->GetSerie(0);
        const std::size_t plotted = serie->GetPointsCount();
        const double taken = plotted ? serie->GetXPointValue(plotted - 1) / 0.125 + 1 : 1;
        state.counters["ratio"] = double(plotted) / taken;
        state.counters["samples"] = double(plotted);
    }
}
BENCHMARK(BM_PlottedPerTakenAtTheFastestPeriod)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
