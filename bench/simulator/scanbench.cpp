// One scan of a program of mixed data instructions against the same arithmetic written as a plain loop over
// the same element arrays (the interpreter's cost; the goal is at most 10 times the loop), and the scan of
// 100, 1,000 and 10,000 steps (a scan's time grows with its steps: 1,000 at most 12 times 100).
#include "models/codes/instructioncodes.h"
#include "simengine.h"
#include "simlayout.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

namespace {

ucd::Operand Element(const char* letters, std::uint32_t number) {
    return {ucd::FORM_ELEMENT, letters, number};
}
ucd::Operand K(std::int32_t value) {
    return {ucd::FORM_DECIMAL, {}, std::uint32_t(value)};
}

// A rung of 16 steps: contacts, moves, word and double-word arithmetic, logic, a rotation, a comparison, a
// conversion, reals. Each repetition works on registers of its own (base), as a long program does.
void AddPattern(std::vector<ucd::Step>& steps, std::uint32_t base) {
    const auto code = [](const char* name) { return std::uint16_t(models::InstructionCodeOf(name)); };
    const std::vector<ucd::Step> pattern = {
        {code("LD"), {Element("SM", 0)}},
        {code("MOV"), {K(5), Element("D", base)}},
        {code("ADD"), {Element("D", base), K(1), Element("D", base + 1)}},
        {code("SUB"), {Element("D", base + 1), Element("D", base), Element("D", base + 2)}},
        {code("MUL"), {Element("D", base + 1), Element("D", base + 2), Element("D", base + 4)}},
        {code("WAND"), {Element("D", base + 1), K(0xF), Element("D", base + 6)}},
        {code("DADD"), {Element("D", base + 4), Element("D", base + 4), Element("D", base + 8)}},
        {code("ROL"), {Element("D", base + 6), K(1)}},
        {code("INC"), {Element("D", base + 3)}},
        {code("FLT"), {Element("D", base + 1), Element("D", base + 10)}},
        {code("RADD"), {Element("D", base + 10), Element("D", base + 10), Element("D", base + 12)}},
        {code("LDD20"), {Element("D", base + 8), K(0)}},
        {code("OUT"), {Element("Y", base % 64)}},
        {code("LD"), {Element("X", 0)}},
        {code("OR"), {Element("M", base % 1000)}},
        {code("OUT"), {Element("M", base % 1000 + 1)}},
    };
    steps.insert(steps.end(), pattern.begin(), pattern.end());
}

constexpr int kPatternSteps = 16;

ucd::UserCode MixedProgram(int steps) {
    ucd::UserCode program;
    for (int i = 0; i < steps / kPatternSteps; ++i)
        AddPattern(program.steps, std::uint32_t(i % 2000) * 16);
    program.steps.push_back({std::uint16_t(models::InstructionCodeOf("END")), {}});
    program.units.push_back({"MAIN", 0, std::uint32_t(program.steps.size())});
    return program;
}

void ScanOfMixedProgram(benchmark::State& state) {
    Sim::ElementMemory memory;
    memory.SetBit(Sim::AREA_SM, Sim::kSmRunOn, true);
    Sim::Engine engine;
    engine.Load(MixedProgram(int(state.range(0))), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Scan(memory, 1000, std::chrono::seconds(10)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ScanOfMixedProgram)->Arg(100)->Arg(1000)->Arg(10000);

// The same rungs written out in C++ over the element memory's arrays.
void PlainLoopOfTheSameArithmetic(benchmark::State& state) {
    Sim::ElementMemory memory;
    memory.SetBit(Sim::AREA_SM, Sim::kSmRunOn, true);
    std::uint16_t* const d = memory.Words(Sim::AREA_D);
    std::uint8_t* const y = memory.Bits(Sim::AREA_Y);
    std::uint8_t* const m = memory.Bits(Sim::AREA_M);
    const std::uint8_t* const x = memory.Bits(Sim::AREA_X);
    const std::uint8_t* const sm = memory.Bits(Sim::AREA_SM);
    const auto dword = [d](std::uint32_t n) { return std::int32_t(d[n] | std::uint32_t(d[n + 1]) << 16); };
    const auto setDword = [d](std::uint32_t n, std::uint32_t v) {
        d[n] = std::uint16_t(v);
        d[n + 1] = std::uint16_t(v >> 16);
    };
    const int repetitions = 10000 / kPatternSteps;
    for (auto _ : state) {
        for (int i = 0; i < repetitions; ++i) {
            const std::uint32_t b = std::uint32_t(i % 2000) * 16;
            const bool on = sm[Sim::kSmRunOn] != 0;
            // The moved constant is the program's, not the compiler's: unknown to it, the arithmetic below
            // runs each repetition instead of folding into stores of its results.
            std::uint16_t moved = 5;
            benchmark::DoNotOptimize(moved);
            if (on) {
                d[b] = moved;
                d[b + 1] = std::uint16_t(std::int16_t(d[b]) + 1);
                d[b + 2] = std::uint16_t(std::int16_t(d[b + 1]) - std::int16_t(d[b]));
                setDword(b + 4, std::uint32_t(std::int16_t(d[b + 1]) * std::int16_t(d[b + 2])));
                d[b + 6] = d[b + 1] & 0xF;
                setDword(b + 8, std::uint32_t(dword(b + 4)) + std::uint32_t(dword(b + 4)));
                d[b + 6] = std::uint16_t(d[b + 6] << 1 | d[b + 6] >> 15);
                d[b + 3] = std::uint16_t(d[b + 3] + 1);
                setDword(b + 10, std::bit_cast<std::uint32_t>(float(std::int16_t(d[b + 1]))));
                const float r = std::bit_cast<float>(std::uint32_t(dword(b + 10)));
                setDword(b + 12, std::bit_cast<std::uint32_t>(r + r));
            }
            y[b % 64] = dword(b + 8) >= 0;
            m[b % 1000 + 1] = x[0] || m[b % 1000];
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(PlainLoopOfTheSameArithmetic);

} // namespace

BENCHMARK_MAIN();
