// An SDO read of the SDO tool end to end against the simulator's CANopen master with no SDO delay (the four
// register writes, the watch list of the pending read, the read of its values and the decoding of the
// status) against four bare waited element writes, measured in one run. A "ratio" near 1.5 means the tool
// adds no waits of its own.
#include "ladrion/canopen/canopensdodebugdlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/softaddrmap.h"
#include "benchapplication.h"
#include "platform/wait.h"
#include "simulatorprocess.h"
#include "trellink/communicater.h"

#include <chrono>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kReads = 20;

void BM_SdoReadAgainstFourRegisterWrites(benchmark::State& state) {
    benchapp::Application();
    QTemporaryDir data, folder;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QDir().mkpath(CTamberlinApp::GetPublicPath());
    QFile eds(QDir(CTamberlinApp::GetPublicPath()).filePath(u"bench.eds"_qs));
    eds.open(QIODevice::WriteOnly);
    eds.write("[OptionalObjects]\nSupportedObjects=1\n1=0x6041\n[6041]\nDataType=0x0006\nAccessType=ro\n");
    eds.close();
    QFile scenario(folder.filePath(u"bus.txt"_qs));
    scenario.open(QIODevice::WriteOnly);
    scenario.write("node 3 5\nobject 3 0x6041 0 6 ro 567\nsdo-delay 0\n");
    scenario.close();
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--canopen"_qs, scenario.fileName()});
    if (!simulator.Ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    tagSerialInfo serial;
    serial.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    serial.nTcpPort = simulator.Port();
    CommLink().SetInterface(INTERFACE_TCP);
    CommLink().SetCommunicatCPPCfg(serial, nullptr);

    CanopenData network;
    tagCanSlave slave;
    slave.byNodeId = 3;
    slave.strEdsFile = u"bench.eds"_qs;
    network.lstSlaves.push_back(slave);
    CCanopenSdoDebugDlg dialog;
    dialog.SetNetwork(&network);
    dialog.OnInitDialog();
    bool ok = true;
    double sdo = 0, writes = 0;
    for (auto _ : state) {
        const auto s0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kReads && ok; ++i) {
            dialog.ReadSdo();
            CommLink().ReadWatchElemValue(dialog.GetBuffer(), &dialog);
            ok =
                platform::WaitUntil([&] { return dialog.GetPending() == CCanopenSdoDebugDlg::Pending::None; },
                                    5000) == platform::WaitResult::Done;
        }
        const auto s1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kReads; ++i)
            for (const char16_t* name : {u"SD354", u"SD355", u"SD356", u"SD357"}) {
                CSoftAddrMap map;
                auto* entry = new tagSoftAddr(QString::fromUtf16(name), 0, QString(), ZQM_DATA_INT, 0);
                entry->m_strValue = u"0"_qs;
                map.SetAt(entry->GetKey(), entry);
                CommLink().WriteElemValueWait(map);
            }
        const auto s2 = std::chrono::steady_clock::now();
        sdo += std::chrono::duration<double>(s1 - s0).count();
        writes += std::chrono::duration<double>(s2 - s1).count();
    }
    CCommunicater::ClosePort();
    if (!ok)
        state.SkipWithError("the SDO read did not end");
    state.counters["ratio"] = sdo / std::max(writes, 1e-9);
}
BENCHMARK(BM_SdoReadAgainstFourRegisterWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
