// The monitor buffer's round trip (the worker's value update, then the UI's read) of a full watch list of
// 255 elements while a second thread keeps using the buffer, against the same copies made without the lock.
// The ratio of the two times is what sharing the buffer costs a poll; "busy" counts the calls per cycle
// that met the worker and gave up at once.

#include "baslet/elements/monitelembuffer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kElements = 255;

void FillWatchList(CSoftAddrMap& map) {
    for (int i = 0; i < kElements; ++i) {
        auto* entry = new tagSoftAddr;
        entry->m_strName = QStringLiteral("D%1").arg(i);
        entry->m_nDataType = ZQM_DATA_INT;
        entry->m_strValue = QString::number(i * 7);
        map.SetAt(entry->GetKey(), entry);
    }
}

// What the buffer does for one cycle, without a lock: values into held entries, then a full copy out.
void CopyWithoutLock(CSoftAddrMap& held, const CSoftAddrMap& values, CSoftAddrMap& out) {
    for (auto pos = values.GetStartPosition(); pos;) {
        QString key;
        tagSoftAddr* source = nullptr;
        values.GetNextAssoc(pos, key, source);
        if (tagSoftAddr* target = held.Find(key)) {
            target->m_strValue = source->m_strValue;
            target->m_bUpdated = 1;
        }
    }
    for (auto pos = held.GetStartPosition(); pos;) {
        QString key;
        tagSoftAddr* entry = nullptr;
        held.GetNextAssoc(pos, key, entry);
        out.SetAt(key, new tagSoftAddr(*entry));
    }
}

void BM_BufferUnderContention(benchmark::State& state) {
    CMonitElemBuffer buffer;
    CSoftAddrMap watch;
    FillWatchList(watch);
    buffer.WriteMonitBuf(watch, 0);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        CSoftAddrMap values;
        FillWatchList(values);
        // The worker stores a reply, then waits for the next frame, as a poll does.
        while (!stop.load(std::memory_order_relaxed)) {
            buffer.WriteMonitBuf(values, 1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    int64_t busy = 0;
    for (auto _ : state) {
        CSoftAddrMap out;
        busy += buffer.WriteMonitBuf(watch, 1) == 0 ? 1 : 0;
        busy += buffer.ReadMonitBuf(out) == 0 ? 1 : 0;
        benchmark::DoNotOptimize(out.GetCount());
    }
    stop = true;
    worker.join();
    state.counters["busy"] = benchmark::Counter(double(busy), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BufferUnderContention)->UseRealTime();

void BM_SameCopiesWithoutLock(benchmark::State& state) {
    CSoftAddrMap held;
    CSoftAddrMap values;
    FillWatchList(held);
    FillWatchList(values);
    for (auto _ : state) {
        CSoftAddrMap out;
        CopyWithoutLock(held, values, out);
        benchmark::DoNotOptimize(out.GetCount());
    }
}
BENCHMARK(BM_SameCopiesWithoutLock)->UseRealTime();

} // namespace
