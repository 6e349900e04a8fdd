// The operand analysis of 100,000 IL lines of a real model (MR410) against a plain whitespace split of the
// same lines, measured in one run: the ratio is the cost of the descriptor lookups and the expansion.
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/operandanalysis.h"
#include "binfolder.h"
#include "dobrin/dobrinfactory.h"

#include "ratiotiming.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Generates instruction lines from eight repeating templates and times two passes over the same
// list: ParseInstructionOperands with the model and a global variable table, and a split at
// spaces. The text is made before the timing starts, so neither pass pays for it. Both results are
// consumed, and the times are reported in milliseconds along with their quotient.
QStringList Lines(int count) {
    static const char* const kLines[] = {"MOV D%1 D%2",    "LD X%3",       "OUT Y%3", "MOV K4M%1 D%2",
                                         "ADD D%1 K5 D%2", "DMOV D%1 D%2", "SET M%1", "MOV Speed D%2"};
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::fromLatin1(kLines[i % 8]).arg(i % 500).arg(1000 + i % 500).arg(i % 64, 0, 8);
    return lines;
}

void BM_ParseHundredThousandLinesAgainstASplit(benchmark::State& state) {
    dobrin::CDobrinFactory::SetLanguage(1033);
    IHardwareDobrin* hardware = nullptr;
    IInstructionDobrin* model = nullptr;
    if (!dobrin::CDobrinFactory::Instance().CreateZQMDobrin(
            ladrion::test::ConfigFile(QStringLiteral("MR410.so")), &hardware, &model)) {
        state.SkipWithError("the MR410 model is missing");
        return;
    }
    CGVTList globals;
    // One template in eight uses the name Speed, so those lines refer to an entry of this table.
    globals.Add(std::make_unique<CGVTItem>("Speed", "D200"));
    tagOperandContext context;
    // The context holds plain pointers, so the model and the table must stay alive until the last
    // parse.
    context.pInstruction = model;
    context.pGlobals = &globals;
    const QStringList lines = Lines(100000);
    double parse = 0;
    double split = 0;
    qsizetype names = 0;
    for (auto _ : state) {
        parse = benchratio::BestOfThreeCpu([&] {
            QStringList elements;
            // Reset on every pass, so the total is that of one pass, however often the helper runs
            // the lambda.
            names = 0;
            for (const QString& line : lines) {
                ParseInstructionOperands(context, line, elements);
                names += elements.size();
            }
        });
        split = benchratio::BestOfThreeCpu([&] {
            qsizetype words = 0;
            for (const QString& line : lines)
                words += line.split(u' ', Qt::SkipEmptyParts).size();
            // Consuming the count keeps the compiler from dropping the split loop.
            benchmark::DoNotOptimize(words);
        });
    }
    benchmark::DoNotOptimize(names);
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["split_ms"] = split * 1e3;
    state.counters["parse_vs_split"] = parse / split;
    // Released only after the last parse, since the context still points to the model until then.
    model->Release();
    hardware->Release();
}

} // namespace

// One iteration is enough, because the body repeats its passes through the timing helper.
BENCHMARK(BM_ParseHundredThousandLinesAgainstASplit)->Iterations(1)->Unit(benchmark::kMillisecond);
