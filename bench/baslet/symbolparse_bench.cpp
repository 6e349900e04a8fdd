// Parsing mixed operands against a plain scan of the same characters.
#include "baslet/elements/symbolnameparser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

QStringList MixedOperands(int count) {
    // The shape repeats every 12 operands and the number every 4,000, so the mix as a whole
    // repeats after 12,000. Operand 4, for example, is K2M4Z1.
    const QStringList shapes = {"D%1",   "X%1", "K4M%1", "D%1Z2",   "K2M%1Z1", "D%1.5",
                                "D%1D5", "K%1", "16#%1", "Motor%1", "SM%1",    "1.%1"};
    QStringList operands;
    operands.reserve(count);
    for (int i = 0; i < count; ++i)
        operands << shapes[i % shapes.size()].arg(i % 4000);
    return operands;
}

const QStringList& Operands() {
    // Built on the first call and kept. Both benchmarks fetch the reference before their loops, so
    // building the million strings is not timed.
    static const QStringList operands = MixedOperands(1000000);
    return operands;
}

void BM_ParseMixedOperands(benchmark::State& state) {
    const QStringList& operands = Operands();
    for (auto _ : state) {
        int sum = 0;
        // A parser is constructed for each operand, so its set-up counts too; summing the types
        // gives the loop a result that must be computed.
        for (const QString& text : operands)
            sum += CSymbolNameParser(text, 0).GetSymType();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * operands.size());
}

// The floor: every character looked at once, as the parser must at least do.
void BM_ScanSameCharacters(benchmark::State& state) {
    const QStringList& operands = Operands();
    for (auto _ : state) {
        int sum = 0;
        for (const QString& text : operands)
            for (QChar c : text)
                sum += c.isDigit() ? 1 : 2;
        benchmark::DoNotOptimize(sum);
    }
    // Counted in operands, not characters, so that the rate stands directly beside that of the
    // parser.
    state.SetItemsProcessed(state.iterations() * operands.size());
}

} // namespace

BENCHMARK(BM_ParseMixedOperands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSameCharacters)->Unit(benchmark::kMillisecond);
