// The EtherCAT bus scan of the simulator's 16 slaves with two slot modules each against one synchronous word
// read on the same link: the counter "slave_over_read" should come close to "reads_per_slave" (three DINTs,
// the slot count, one DINT per slot), which shows that the scan adds nothing to the link's own cost.
#include "ideharness.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"

#include "ladrion/ethercat/busscan.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "trellink/communicater.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kSlaves = 16;
constexpr int kSlots = 2;
// _ECATMaster.iSlaveNumber, as the system variables lay it out.
constexpr std::uint32_t kSlaveNumberBit = 0xFF00010;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_BusScanAgainstOneRead(benchmark::State& state) {
    RealLinkHarness ide;
    if (!ide.StartIde()) {
        state.SkipWithError("the IDE did not start");
        return;
    }
    NewProjectByMenu(ide.Dialogs(), QStringLiteral("Scan"), QStringLiteral("MR935"),
                     ide.Folder().SubFolder(QStringLiteral("projects")));
    CDataManageCenter* hub = theApp.GetDataCenter();
    QTemporaryDir dir;
    const QString busFile = dir.filePath(QStringLiteral("bus.txt"));
    {
        QFile file(busFile);
        file.open(QIODevice::WriteOnly);
        file.write("ready-after 0\n");
        for (int n = 0; n < kSlaves; ++n)
            file.write("0x4C44 0x00020008 0x10000 0x1001 0x1002\n");
    }
    if (!hub) {
        state.SkipWithError("no project");
        return;
    }
    SimulatorProcess simulator({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--model"),
                                QString::number(hub->GetModuleIdentifier()), QStringLiteral("--flags"),
                                QStringLiteral("0x4000"), QStringLiteral("--ethercat"), busFile});
    if (!simulator.Ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    ConnectToSimulator(theApp.GetMainFrame(), simulator.Port());
    double scanSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        const auto scanStart = std::chrono::steady_clock::now();
        std::vector<tagScannedSlave> slaves;
        if (ScanEthercatBus(CommLink(), hub->GetSysVarData(), {}, slaves) != BusScanResult::Done ||
            slaves.size() != size_t(kSlaves))
            state.SkipWithError("the scan did not read the bus");
        scanSeconds += Seconds(scanStart);
        const auto readStart = std::chrono::steady_clock::now();
        QVector<std::uint16_t> words(1);
        for (int n = 0; n < kSlaves; ++n)
            benchmark::DoNotOptimize(CommLink().ReadSeriesWordElem(kSlaveNumberBit, {}, 1, &words));
        readSeconds += Seconds(readStart);
    }
    state.counters["reads_per_slave"] = 3 + 1 + kSlots;
    // The scan's share per slave (its two reads of the master left out) over one read.
    state.counters["slave_over_read"] =
        (scanSeconds - 2 * readSeconds / kSlaves) / kSlaves / std::max(readSeconds / kSlaves, 1e-9);
    CCommunicater::ClosePort();
}
BENCHMARK(BM_BusScanAgainstOneRead)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
