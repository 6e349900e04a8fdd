// Parsing MR935's hardware description into the model database's record, against a bare token
// pass of a stream reader over the same text (expected: at most twice the token pass).

#include "benchlibrary.h"
#include "dobrin/hardwaredescription.h"

#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QString HardwareText() {
    BenchLibrary lib("MR935");
    return lib.Ok() ? QString::fromUtf16(lib.hardware()) : QString();
}

int TokenPass(const QString& text) {
    QXmlStreamReader reader(text);
    int tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    return tokens;
}

void BM_HardwareParse(benchmark::State& state) {
    const QString text = HardwareText();
    for (auto _ : state)
        benchmark::DoNotOptimize(dobrin::CHardwareDescription::Parse(text));
}
BENCHMARK(BM_HardwareParse)->Iterations(1000);

void BM_HardwareTokenPass(benchmark::State& state) {
    const QString text = HardwareText();
    for (auto _ : state)
        benchmark::DoNotOptimize(TokenPass(text));
}
BENCHMARK(BM_HardwareTokenPass)->Iterations(1000);

// Both in one run; the counter "ratio" is parse time over token-pass time.
void BM_HardwareParseRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QString text = HardwareText();
    Clock::duration parse{}, tokens{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(dobrin::CHardwareDescription::Parse(text));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(TokenPass(text));
        tokens += Clock::now() - t1;
        parse += t1 - t0;
    }
    state.counters["ratio"] = double(parse.count()) / double(std::max<Clock::rep>(tokens.count(), 1));
}
BENCHMARK(BM_HardwareParseRatio)->Iterations(1000);

} // namespace
