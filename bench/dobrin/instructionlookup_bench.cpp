// MR935's instruction description: parsing it against a bare token pass of a stream reader over
// the same text (expected: at most three times the token pass), and operand-list lookups by name
// against a QHash<QString, int> lookup (expected: at most twice the hash).

#include "benchlibrary.h"
#include "dobrin/instructiondobrin.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Returns an empty string when the library does not open, so both parsing benchmarks would then
// run over no text and report zero bytes. fromUtf16 copies up to the terminating zero, which lets
// the text outlive lib.
QString InstructionText() {
    BenchLibrary lib("MR935");
    return lib.Ok() ? QString::fromUtf16(lib.instruction()) : QString();
}

void BM_InstructionParse(benchmark::State& state) {
    const QString text = InstructionText();
    for (auto _ : state)
        benchmark::DoNotOptimize(dobrin::CInstructionDescription::Parse(text)); // parse and index
    // size() counts UTF-16 units of two bytes each, so a text of 1000 units counts as 2000 bytes
    // per iteration. The token pass uses the same formula, which makes the two throughputs
    // comparable.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_InstructionParse);

void BM_InstructionTokenPass(benchmark::State& state) {
    const QString text = InstructionText();
    for (auto _ : state) {
        QXmlStreamReader reader(text);
        int tokens = 0;
        // atEnd() also turns true on a parse error, so malformed text ends the loop early with a
        // smaller count.
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_InstructionTokenPass);

constexpr int kLookups = 1000000;
const char* const kNames[] = {"MOV", "LD", "ADD", "TON", "LDD10", "CALL", "ORR12", "DMOV"};

void BM_OperandLookups(benchmark::State& state) {
    // Parsed once, ahead of the timed loop, so that only lookups are measured. The object is given
    // up through Release(), not delete.
    auto* ins = new dobrin::CInstructionDobrin(dobrin::CInstructionDescription::Parse(InstructionText()));
    QStringList paths;
    for (const char* name : kNames)
        paths << QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/%1/operand").arg(QLatin1String(name));
    QList<quint32> types, directions;
    for (auto _ : state)
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(
                ins->GetOperandTypes(paths[i % paths.size()], types, directions, nullptr));
    ins->Release();
}
// One iteration already holds a million lookups, so the milliseconds reported read directly as
// nanoseconds per lookup: 50 ms means 50 ns.
BENCHMARK(BM_OperandLookups)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HashLookups(benchmark::State& state) {
    QHash<QString, int> hash;
    QStringList names;
    int n = 0;
    for (const char* name : kNames) {
        names << QLatin1String(name);
        hash.insert(names.last(), n++);
    }
    for (auto _ : state)
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(hash.value(names[i % names.size()]));
}
BENCHMARK(BM_HashLookups)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
