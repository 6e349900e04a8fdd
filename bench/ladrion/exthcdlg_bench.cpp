// The high-speed counter dialog, in one run: opening it on an 8-channel slot module against a 1-channel one.
// About 8 shows that each control is found at once; a lookup that walks the dialog's controls for every
// control shows as about 64.
#include "ladrion/sysblock/exthcdlg.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

tagEtherCATModule CounterSlot(int channels) {
    tagEtherCATModule slot;
    slot.strName = QStringLiteral("HC%1").arg(channels);
    slot.SetChannelCount(quint32(channels));
    for (int k = 0; k < CExtHcDlg::PARAM_COUNT; ++k)
        for (int sub = 1; sub <= channels; ++sub) {
            tagStartParam param;
            param.wIndex = quint16(0x8000 + k);
            param.bySub = quint8(sub);
            param.dwValue = quint32(k);
            slot.lstStartParam << param;
        }
    return slot;
}

void BM_CounterEightChannelsAgainstOne(benchmark::State& state) {
    benchapp::Application();
    tagEtherCATModule one = CounterSlot(1);
    tagEtherCATModule eight = CounterSlot(8);
    const auto open = [](tagEtherCATModule& slot) {
        CExtHcDlg dlg(&slot, nullptr);
        dlg.show();
        QCoreApplication::processEvents();
    };
    const double small = benchratio::BestOfThree([&] { open(one); });
    const double large = benchratio::SecondsPerIteration(state, [&] { open(eight); });
    state.counters["eight_vs_one"] = large / small;
}

} // namespace

BENCHMARK(BM_CounterEightChannelsAgainstOne)->Unit(benchmark::kMillisecond);
