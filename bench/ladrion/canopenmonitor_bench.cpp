// One tick of the CANopen network monitor for a network of 62 slaves (read the buffer, decode, update both
// lists) against a bare read of the same 73 elements from the buffer, measured in one run. The counter
// "ratio" shows what decoding and showing add.
#include "ladrion/canopen/canopennetmonitordlg.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTicks = 200;

void BM_MonitorTickAgainstBufferRead(benchmark::State& state) {
    benchapp::Application();
    CanopenData network;
    for (int i = 0; i < 62; ++i) {
        tagCanSlave slave;
        slave.byNodeId = quint8(i + 2);
        network.lstSlaves.push_back(slave);
    }
    CCanopenNetMonitorDlg dialog;
    dialog.SetNetwork(&network);
    dialog.OnInitDialog();
    CSoftAddrMap values;
    QStringList names = MonitorRegisters(MonitorNodeIds(network));
    for (int i = 0; i < names.size(); ++i) {
        auto* entry = new tagSoftAddr(names[i], 0, QString(), ZQM_DATA_INT, 0);
        entry->m_strValue = QString::number(names[i].startsWith(u'D') ? 5 : i);
        values.SetAt(entry->GetKey(), entry);
    }
    dialog.GetBuffer()->WriteMonitBuf(values, 0);
    double ticks = 0, reads = 0;
    int tick = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        for (int i = 0; i < kTicks; ++i) {
            CSoftAddrMap read;
            dialog.GetBuffer()->ReadMonitBuf(read);
            // A new emergency code every tick, so that the emergency list changes too.
            if (tagSoftAddr* code = read.Find(MakeSoftAddrKey(ZQM_DATA_INT, u"SD349"_qs)))
                code->m_strValue = QString::number(++tick % 1000 + 1);
            dialog.ShowMonitorValues(read);
        }
        const double t1 = benchratio::ThreadSeconds();
        for (int i = 0; i < kTicks; ++i) {
            CSoftAddrMap read;
            dialog.GetBuffer()->ReadMonitBuf(read);
            benchmark::DoNotOptimize(read.GetCount());
        }
        reads += benchratio::ThreadSeconds() - t1;
        ticks += t1 - t0;
    }
    state.counters["ratio"] = ticks / std::max(reads, 1e-9);
}
BENCHMARK(BM_MonitorTickAgainstBufferRead)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
