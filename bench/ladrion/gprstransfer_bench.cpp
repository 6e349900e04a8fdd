// The GPRS terminal's configuration, each as a ratio in one run: a whole upload through the simulator to a
// libmodbus terminal on a pty pair against 21 bare tunnel round trips plus the tunnel's 0.3 s answer wait
// each (the transfer's own cost is its 100 ms start pause), and building and taking the 778-byte image
// against copying as many bytes.
#include "benchapplication.h"
#include "mbslaveprocess.h"
#include "simulatorlink.h"
#include "simulatorprocess.h"
#include "socatptypair.h"

#include "ladrion/ports/gprsimage.h"
#include "ladrion/ports/gprstransfer.h"

#include "platform/settings.h"
#include "trellink/communicater.h"
#include "trellink/modbusgprs.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kImages = 10000;
constexpr double kAnswerWaitMs = 300;

// One tunnel exchange without the answer wait: the request through command 139, the answer of 140.
double BareRoundTripMs(const GprsBlock& block) {
    std::uint8_t frame[512];
    const int length = CModbusGPRS::FrameToChar(GprsReadRequest(block.wStart, block.wCount), frame);
    std::uint8_t answer[CModbusGPRS::kAnswerCapacity];
    QElapsedTimer clock;
    clock.start();
    CModbusGPRS().PackModBusWrt(frame, length);
    CCommunicater::ReSetGprsBuffLen();
    CCommunicater::ExtendCommRev(answer, EXECUTE_SYNC, LEVEL_URGENT);
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_UploadAgainstBareTunnelRoundTrips(benchmark::State& state) {
    benchapp::Application();
    QTemporaryDir settings;
    platform::Settings::SetStoreFolder(settings.path());
    SocatPtyPair pair;
    LibmodbusSlave terminal({QStringLiteral("rtu"), pair.First()});
    SimulatorProcess simulator(
        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--gprs-terminal"), pair.Second()});
    if (!pair.Ready() || !terminal.Ready() || !simulator.Ready()) {
        state.SkipWithError("no pty pair, terminal or simulator");
        platform::Settings::SetStoreFolder({});
        return;
    }
    LinkFacadeToSimulator(simulator.Port());
    double uploadMs = 0, floorMs = 0;
    for (auto _ : state) {
        floorMs = 0;
        for (const GprsBlock& block : GprsBlocks())
            floorMs += BareRoundTripMs(block) + kAnswerWaitMs;
        GprsImage image{};
        std::atomic<bool> cancel{false};
        QElapsedTimer clock;
        clock.start();
        if (!CGprsTransfer::Run(GprsDirection::Upload, *MakeGprsTunnel(), image, cancel, [](int, int) {}))
            state.SkipWithError("upload failed");
        uploadMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["upload_ms"] = uploadMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["upload_over_floor"] = uploadMs / floorMs;
    CCommunicater::Destroy();
    platform::Settings::SetStoreFolder({});
}
BENCHMARK(BM_UploadAgainstBareTunnelRoundTrips)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageCodecAgainstCopy(benchmark::State& state) {
    tagGprsFields fields = GprsDefaultFields(QStringLiteral("40938152"));
    fields.sms.groups[0].strName = QStringLiteral("AB");
    GprsImage image{}, copy{};
    double codecNs = 0, copyNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kImages; ++i) {
            BuildGprsImage(fields, image);
            TakeGprsImage(image, fields);
        }
        codecNs = double(clock.nsecsElapsed());
        benchmark::DoNotOptimize(fields);
        clock.restart();
        for (int i = 0; i < kImages; ++i) {
            std::memcpy(copy.data(), image.data(), kGprsImageSize);
            image[size_t(i % kGprsImageSize)] ^= copy[0];
            benchmark::ClobberMemory();
        }
        copyNs = double(clock.nsecsElapsed());
    }
    state.counters["codec_ms"] = codecNs / 1e6;
    state.counters["copy_ms"] = copyNs / 1e6;
    state.counters["codec_over_copy"] = codecNs / copyNs;
}
BENCHMARK(BM_ImageCodecAgainstCopy)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
