// Each export's UTF-8 to UTF-16 conversion against QString::fromUtf8 of the same bytes
// (expected: about equal).

#include "benchlibrary.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The values travel as the benchmark's argument and come back through state.range(0) to choose the
// export in Call.
enum Export { kHardware, kInstruction, kModules, kIdentifier };

const char16_t* Call(BenchLibrary& lib, int which) {
    int number = 0;
    switch (which) {
    case kHardware:
        return lib.hardware();
    case kInstruction:
        return lib.instruction();
    case kModules:
        return lib.modules();
    default:
        // The identifier export also takes an int pointer; the number is dropped, as the text
        // alone is compared.
        return lib.identifier(&number);
    }
}

void BM_ExportConversion(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchLibrary lib("MR935");
    if (!lib.Ok()) {
        state.SkipWithError("model library missing");
        return;
    }
    // Turning the export's own text back into UTF-8 gives Qt the same content to convert. It is
    // done before the loop, so this round trip is not timed.
    const QByteArray bytes = QString::fromUtf16(Call(lib, int(state.range(0)))).toUtf8();
    Clock::duration exported{}, qt{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(Call(lib, int(state.range(0))));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(QString::fromUtf8(bytes));
        qt += Clock::now() - t1;
        exported += t1 - t0;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    // The divisor is at least one tick, so a zero sum cannot divide.
    state.counters["ratio"] = double(exported.count()) / double(std::max<Clock::rep>(qt.count(), 1));
}
BENCHMARK(BM_ExportConversion)->Arg(kHardware)->Arg(kInstruction)->Arg(kModules)->Arg(kIdentifier);

} // namespace
