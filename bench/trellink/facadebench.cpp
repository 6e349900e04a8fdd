// The facade's costs: one monitoring round trip of 255 elements against a bare state request over loopback
// TCP (the ratio is the cost of the list), and the command queue against a plain locked list.
#include "simulatorprocess.h"
#include "trellink/commandbase.h"
#include "trellink/communicater.h"
#include "trellink/cppprotocol.h"
#include "trellink/taskpool.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <list>
#include <mutex>

namespace {

// The simulator on loopback TCP with the facade bound to it, for the whole program.
struct Link {
    SimulatorProcess sim{QStringList{QStringLiteral("--tcp"), QStringLiteral("0")}};
    CMonitElemBuffer buffer;
    Link() {
        tagSerialInfo info;
        info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
        info.nTcpPort = sim.Port();
        CCommunicater::SetInterface(INTERFACE_TCP);
        CCommunicater::SetCommunicatCPPCfg(&info, nullptr);
        CSoftAddrMap watch;
        for (int i = 0; i < 255; ++i) {
            auto* e = new tagSoftAddr(QStringLiteral("D%1").arg(i), 0, QString(), ZQM_DATA_INT, 0);
            watch.SetAt(e->GetKey(), e);
        }
        buffer.WriteMonitBuf(watch, 0);
    }
    static Link& Get() {
        static Link link;
        return link;
    }
};

void BM_MonitorRoundTrip255(benchmark::State& state) {
    Link& link = Link::Get();
    for (auto _ : state) {
        CCommunicater::WriteWatchElem(0, PROG_TYPE_MAIN, &link.buffer, nullptr, EXECUTE_SYNC, LEVEL_URGENT);
        if (CCommunicater::ReadWatchElemValue(&link.buffer, nullptr, EXECUTE_SYNC, LEVEL_URGENT) !=
            COMM_RESULT_DONE)
            state.SkipWithError("watch read failed");
    }
}
void BM_StateRequest(benchmark::State& state) {
    Link::Get();
    int run = -1;
    for (auto _ : state)
        if (CCommunicater::GetZQMState(&run, nullptr, EXECUTE_SYNC, LEVEL_URGENT) != COMM_RESULT_DONE)
            state.SkipWithError("state request failed");
}
BENCHMARK(BM_MonitorRoundTrip255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateRequest)->Unit(benchmark::kMillisecond);

class NoOp : public CCommandBase {
public:
    NoOp(EnumCommandLevel level, Polling polling = Polling::None)
        : CCommandBase(EXECUTE_ASYNC, level), m_polling(polling) {}
    Polling PollingKind() const override { return m_polling; }
    EnumCommExecuteResult ExecuteCPP() override { return COMM_RESULT_DONE; }

private:
    Polling m_polling;
};

constexpr int kCommands = 100000;

// 100k commands queued, then run one by one; every tenth is a watch read for the duplicate filter to look
// at, and state.range(0) says whether they are urgent.
void BM_TaskPool100k(benchmark::State& state) {
    CBuffer buffer;
    CCPPProtocol cpp(&buffer);
    const tagProtocolSet protocols{&cpp, &buffer, nullptr, nullptr};
    const auto level = state.range(0) ? LEVEL_URGENT : LEVEL_BACKGROUND;
    for (auto _ : state) {
        CTaskPool pool;
        for (int i = 0; i < kCommands; ++i)
            pool.AddTask(
                std::make_unique<NoOp>(level, i % 10 ? NoOp::Polling::None : NoOp::Polling::WatchRead));
        while (!pool.IsEmpty())
            pool.RunNext(PROTOCOL_CPP, protocols);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCommands);
}
void BM_LockedList100k(benchmark::State& state) {
    for (auto _ : state) {
        std::list<std::unique_ptr<CCommandBase>> list;
        std::mutex mutex;
        for (int i = 0; i < kCommands; ++i) {
            std::lock_guard lock(mutex);
            list.push_back(std::make_unique<NoOp>(LEVEL_BACKGROUND));
        }
        while (true) {
            std::unique_ptr<CCommandBase> command;
            {
                std::lock_guard lock(mutex);
                if (list.empty())
                    break;
                command = std::move(list.front());
                list.pop_front();
            }
            command->ExecuteCPP();
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCommands);
}
BENCHMARK(BM_TaskPool100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LockedList100k)->Unit(benchmark::kMillisecond);

} // namespace
