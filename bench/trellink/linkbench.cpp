// Downloads of 1 MiB to the simulator: 240-byte against 1280-byte frames (the pacing dominates), and the
// same download over TCP and over a pty (the port layer's polling cost). And 256 KiB of user code to a
// controller that takes a fixed time to store each frame: the time with short frames divided by the time
// with long ones, in one run.
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "simulatorprocess.h"
#include "trellink/cppprotocol.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFileSize = 1 << 20;
constexpr int kComPort = 9;

std::vector<std::uint8_t> FileOf(int size) {
    std::vector<std::uint8_t> file(static_cast<size_t>(size));
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = std::uint8_t(i * 31);
    return file;
}

// The simulator with the protocol's port open on it, over a pty or loopback TCP; the settings in a folder
// of their own.
struct SimulatorLink {
    QTemporaryDir dir;
    std::unique_ptr<SimulatorProcess> sim;
    CBuffer buffer;
    CCPPProtocol protocol{&buffer};

    bool Open(const QStringList& options, bool overPty) {
        platform::Settings::SetStoreFolder(dir.path());
        sim = std::make_unique<SimulatorProcess>(
            (overPty ? QStringList{QStringLiteral("--pty")}
                     : QStringList{QStringLiteral("--tcp"), QStringLiteral("0")}) +
            options);
        if (!sim->Ready())
            return false;
        tagSerialInfo info;
        if (overPty) {
            platform::SetSerialDevicePath(kComPort, sim->PtyPath());
            info.nPort = kComPort;
            info.nBaudRate = 115200;
        } else {
            protocol.SelectPort(INTERFACE_TCP);
            info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
            info.nTcpPort = sim->Port();
        }
        protocol.OpenPort(&info);
        return true;
    }
    ~SimulatorLink() { platform::Settings::SetStoreFolder(QString()); }
};

void Download(benchmark::State& state, bool overPty, std::uint8_t command) {
    SimulatorLink link;
    if (!link.Open({}, overPty)) {
        state.SkipWithError("simulator did not start");
        return;
    }
    std::vector<std::uint8_t> file = FileOf(kFileSize);
    for (auto _ : state) {
        if (link.protocol.SendCommand(command, file.data(), kFileSize, CPP::REQUEST_TRANSFER) != CPP::kOk)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFileSize);
}

void BM_DownloadTcp240(benchmark::State& state) {
    Download(state, false, 93);
}
void BM_DownloadTcp1280(benchmark::State& state) {
    Download(state, false, 166);
}
void BM_DownloadPty1280(benchmark::State& state) {
    Download(state, true, 166);
}

constexpr int kUserCodeSize = 256 * 1024;
constexpr int kStoreMs = 2; // the controller's time per frame before its ACK

void BM_DownloadFrameRatio(benchmark::State& state) {
    SimulatorLink link;
    if (!link.Open({QStringLiteral("--ack-delay"), QString::number(kStoreMs)}, false)) {
        state.SkipWithError("simulator did not start");
        return;
    }
    std::vector<std::uint8_t> file = FileOf(kUserCodeSize);
    const auto seconds = [&](std::uint8_t command) {
        const auto start = std::chrono::steady_clock::now();
        if (link.protocol.SendCommand(command, file.data(), kUserCodeSize, CPP::REQUEST_TRANSFER) != CPP::kOk)
            state.SkipWithError("download failed");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double shortFrames = 0;
    double longFrames = 0;
    for (auto _ : state) {
        shortFrames = seconds(93);
        longFrames = seconds(166);
    }
    state.counters["short_ms"] = shortFrames * 1000;
    state.counters["long_ms"] = longFrames * 1000;
    state.counters["short_over_long"] = longFrames > 0 ? shortFrames / longFrames : 0;
}

BENCHMARK(BM_DownloadFrameRatio)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadTcp240)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadTcp1280)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadPty1280)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
