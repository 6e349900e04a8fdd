// Checking a structured-text unit of 20,000 statements against the model, set beside splitting the same
// text into its tokens: the ratio of the two times is the price of parsing and checking.

#include "compiler/check/stchecker.h"
#include "compiler/check/sttokenizer.h"
#include "dobrin/dobrintestenv.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBlocks = 2000; // ten statements each

const QString& ProgramText() {
    static const QString text = [] {
        QString out;
        for (int i = 0; i < kBlocks; ++i) {
            // With 2,000 blocks this is simply the block number. The X and Y numbers are written
            // in octal and wrap at 128, so block 10 uses D10 and X12, and block 130 uses D130 and
            // X2.
            const QString d = QString::number(i % 4000);
            const QString x = QString::number(i % 128, 8);
            // The three strings go into one arg call, which fills all places of a marker in a
            // single pass; %2 and %3 recur through the block.
            out += QStringLiteral("IF X%1 AND NOT M%2 THEN // interlock\r\n"
                                  "\tD%2 := D%2 + 16#10 * (D%3 - 5);\r\n"
                                  "ELSIF D%2 >= 100 OR SM0 THEN\r\n"
                                  "\tY%1 := TRUE;\r\n"
                                  "END_IF;\r\n"
                                  "CASE D%2 OF 1: R%3 := -1; 2..9: R%3 := 2#101; ELSE R%3 := 0; END_CASE;\r\n"
                                  "FOR D%3 := 0 TO 9 BY 1 DO (* count *) M%2 := D%3 > 4; END_FOR;\r\n")
                       .arg(x, d, QString::number(4000 + i % 3000));
        }
        return out;
    }();
    return text;
}

void BM_CheckStProgram(benchmark::State& state) {
    dobrintest::ModelInterfaces model = dobrintest::OpenModel(QStringLiteral("MR935"));
    if (!model.instruction) {
        state.SkipWithError("model MR935 not found");
        return;
    }
    // Takes plain pointers into model, which must therefore outlive the checker.
    compiler::CStChecker checker(model.hardware.get(), model.instruction.get());
    for (auto _ : state) {
        // A new list for each pass, so messages do not pile up over the iterations.
        QList<compiler::StMessage> messages;
        // The result counts as sound if it holds a value. The value itself is a temporary, so its
        // destruction at the end of this statement is timed as well.
        const bool sound = checker.CheckProgram(ProgramText(), messages).has_value();
        if (!sound)
            state.SkipWithError("the program was refused");
        benchmark::DoNotOptimize(sound);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 10);
}
BENCHMARK(BM_CheckStProgram)->Unit(benchmark::kMillisecond);

void BM_TokeniseStProgram(benchmark::State& state) {
    for (auto _ : state) {
        compiler::StMessage error;
        auto tokens = compiler::TokenizeSt(ProgramText(), error);
        benchmark::DoNotOptimize(tokens);
    }
    // Counts statements as the checking benchmark does, not tokens, so that the two rates divide
    // directly into the price of parsing and checking.
    state.SetItemsProcessed(state.iterations() * kBlocks * 10);
}
BENCHMARK(BM_TokeniseStProgram)->Unit(benchmark::kMillisecond);

} // namespace
