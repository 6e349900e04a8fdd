// The PC link dialog's checks against the simulator, each as a ratio in one run: the serial search that
// finds no controller against the sum of its probes' reply times (the opening and closing of 49 probes is
// its own cost), and the Ethernet Test against one bare state read (its own cost is the 100 ms pause).
#include "ideharness.h"
#include "simulatorprocess.h"

#include "ladrion/ports/commsettingdlg.h"
#include "ladrion/shell/commlink.h"

#include "baslet/core/probetable.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/serialpath.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <numeric>

namespace {

double PressTest(CCommSettingDlg& dialog) {
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(CCommSettingDlg::IDC_TEST)),
                      Qt::LeftButton);
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_SerialSearchWithoutAnswerAgainstReplyTimes(benchmark::State& state) {
    RealLinkHarness ide;
    // A baud rate no entry holds: every probe waits its whole reply time.
    SimulatorProcess simulator({u"--pty"_qs, u"--line-format"_qs, u"600,N,8,1"_qs});
    if (!ide.StartIde() || !simulator.Ready()) {
        state.SkipWithError("the IDE or the simulator did not start");
        return;
    }
    platform::SetSerialDevicePath(63, simulator.PtyPath());
    const ProbeTable& table = SerialProbeTable();
    const double replyMs =
        std::accumulate(table.begin(), table.end(), 0.0,
                        [](double sum, const tagProbeEntry& entry) { return sum + entry.nReplyMs; });
    double searchMs = 0;
    for (auto _ : state) {
        tagSerialInfo record;
        record.nPort = 63;
        EnumInterfaceType kind = INTERFACE_COM;
        CCommSettingDlg dialog(record, &kind);
        dialog.show();
        ide.Dialogs().ExpectBox(platform::IDOK); // no controller found
        searchMs = PressTest(dialog);
    }
    state.counters["reply_times_ms"] = replyMs;
    state.counters["search_ms"] = searchMs;
    state.counters["search_over_reply_times"] = searchMs / replyMs;
}

void BM_EthernetTestAgainstBareStateRead(benchmark::State& state) {
    RealLinkHarness ide;
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs});
    if (!ide.StartIde() || !simulator.Ready()) {
        state.SkipWithError("the IDE or the simulator did not start");
        return;
    }
    tagSerialInfo record;
    record.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    record.nTcpPort = simulator.Port(); // a port of its own is shown and tested as it stands
    double bareMs = 0;
    double testMs = 0;
    for (auto _ : state) {
        CommLink().SetInterface(INTERFACE_TCP);
        QElapsedTimer clock;
        clock.start();
        int runState = 0;
        if (CommLink().OpenCPPSerialPort(record) != 1 || CommLink().GetZQMState(runState) != 1) {
            state.SkipWithError("the bare state read failed");
            break;
        }
        CommLink().CloseCPPSerialPort();
        bareMs = double(clock.nsecsElapsed()) / 1e6;
        EnumInterfaceType kind = INTERFACE_TCP;
        CCommSettingDlg dialog(record, &kind);
        dialog.show();
        ide.Dialogs().ExpectBox(platform::IDOK); // the test succeeded
        testMs = PressTest(dialog);
    }
    state.counters["bare_state_read_ms"] = bareMs;
    state.counters["dialog_test_ms"] = testMs;
    state.counters["test_minus_pause_over_bare"] = bareMs > 0 ? (testMs - 100) / bareMs : 0;
}

} // namespace

BENCHMARK(BM_SerialSearchWithoutAnswerAgainstReplyTimes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EthernetTestAgainstBareStateRead)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
