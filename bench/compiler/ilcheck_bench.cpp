// Checking 100,000 IL lines against the model, set beside the raw tokenising of the same text: the ratio
// of the two times is the price of the check per line.

#include "baslet/core/checkresult.h"
#include "compiler/check/illinechecker.h"
#include "dobrin/dobrintestenv.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100000;

// A program text of every instruction family, element kinds and constant forms mixed.
const QStringList& ProgramLines() {
    static const QStringList lines = [] {
        const char* const pattern[] = {
            "LD X%1",       "ANI M%2 // interlock", "OUT Y%1",         "LD= D%2 K100",
            "MOV K4X0 D%2", "DMOV D%2 R%3",         "ADD D%2 H10 D%3", "RADD D%2 1.5 D%3",
            "TON T%4 K50",  "CTU C%4 D%2",          "CJ P%4",          "CALL Sub_%4",
            "ANB",          "MOV D%2Z1 D%3",        "SET D%2.F",       "BMOV D%2 D%3 K10",
        };
        QStringList out;
        out.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            // Must equal the number of patterns above: a larger divisor would read past the array,
            // a smaller one would leave patterns unused.
            const int n = i % 16;
            // Replaces markers by name because many patterns lack some of them. QString::arg fills
            // the lowest marker present, so a pattern without %1 would take the number meant for
            // it.
            out << QString::fromLatin1(pattern[n])
                       .replace(QLatin1String("%1"), QString::number(i % 128, 8))
                       .replace(QLatin1String("%2"), QString::number(i % 4000))
                       .replace(QLatin1String("%3"), QString::number(4000 + i % 3000))
                       .replace(QLatin1String("%4"), QString::number(i % 200));
        }
        return out;
    }();
    return lines;
}

void BM_CheckLines(benchmark::State& state) {
    dobrintest::ModelInterfaces model = dobrintest::OpenModel(QStringLiteral("MR935"));
    if (!model.instruction) {
        state.SkipWithError("model MR935 not found");
        return;
    }
    // The checker is given plain pointers, so model is declared before it and outlives it.
    compiler::CILLineChecker checker(model.hardware.get(), model.instruction.get());
    const QStringList& lines = ProgramLines();
    tagCheckResult result;
    for (auto _ : state) {
        int valid = 0;
        for (const QString& line : lines)
            valid += checker.Check(line, result) ? 1 : 0;
        // All the lines are meant to pass, so the count must reach 100,000 for the time to stand
        // for complete checks.
        if (valid != kLines)
            state.SkipWithError("a line of the program was refused");
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CheckLines)->Unit(benchmark::kMillisecond);

void BM_TokeniseLines(benchmark::State& state) {
    const QStringList& lines = ProgramLines();
    for (auto _ : state) {
        qsizetype words = 0;
        for (const QString& line : lines) {
            // Splits at spaces alone and knows nothing of comments: "ANI M1 // interlock" yields
            // four words.
            QStringList tokens = line.split(u' ', Qt::SkipEmptyParts);
            words += tokens.size();
            benchmark::DoNotOptimize(tokens);
        }
        benchmark::DoNotOptimize(words);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_TokeniseLines)->Unit(benchmark::kMillisecond);

} // namespace
