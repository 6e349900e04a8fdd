// One scan of a 10,000-step program of mixed basic instructions against 10,000 turns of a bare loop that
// switches over the same instruction codes and does nothing: the interpreter's own cost.
#include "models/codes/instructioncodes.h"
#include "simengine.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSteps = 10000;

ucd::Operand Element(const char* letters, std::uint32_t number) {
    return {ucd::FORM_ELEMENT, letters, number};
}
ucd::Operand K(std::int32_t value) {
    return {ucd::FORM_DECIMAL, {}, std::uint32_t(value)};
}

// A rung pattern of contacts, coils, data and arithmetic, repeated to kSteps steps closed by END.
ucd::UserCode MixedProgram() {
    const auto code = [](const char* name) { return std::uint16_t(models::InstructionCodeOf(name)); };
    const std::vector<ucd::Step> pattern = {
        {code("LD"), {Element("X", 0)}},
        {code("AND"), {Element("M", 1)}},
        {code("OR"), {Element("M", 2)}},
        {code("ANI"), {Element("X", 1)}},
        {code("OUT"), {Element("Y", 0)}},
        {code("LD"), {Element("SM", 0)}},
        {code("MOV"), {K(5), Element("D", 0)}},
        {code("ADD"), {Element("D", 0), K(1), Element("D", 1)}},
        {code("LDI"), {Element("X", 2)}},
        {code("SET"), {Element("M", 3)}},
        {code("LD"), {Element("M", 3)}},
        {code("RST"), {Element("M", 4)}},
        {code("LD"), {Element("SM", 0)}},
        {code("INC"), {Element("D", 2)}},
        {code("MPS"), {}},
        {code("AND"), {Element("X", 3)}},
        {code("OUT"), {Element("Y", 1)}},
        {code("MPP"), {}},
        {code("OUT"), {Element("Y", 2)}},
        {code("NOP"), {}},
    };
    ucd::UserCode program;
    for (int i = 0; i + 1 < kSteps; ++i)
        program.steps.push_back(pattern[std::size_t(i) % pattern.size()]);
    program.steps.push_back({code("END"), {}});
    program.units.push_back({"MAIN", 0, std::uint32_t(program.steps.size())});
    return program;
}

void ScanOfMixedProgram(benchmark::State& state) {
    Sim::ElementMemory memory;
    Sim::Engine engine;
    engine.Load(MixedProgram(), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Scan(memory, 1000, std::chrono::seconds(10)));
}
BENCHMARK(ScanOfMixedProgram);

// The same codes, switched over and left alone.
void BareSwitchOverTheCodes(benchmark::State& state) {
    std::vector<std::uint16_t> codes;
    for (const ucd::Step& step : MixedProgram().steps)
        codes.push_back(step.code);
    for (auto _ : state) {
        unsigned seen = 0;
        for (const std::uint16_t c : codes) {
            switch (c) {
            case 16:
                seen += 1;
                break;
            case 32:
                seen += 2;
                break;
            case 48:
                seen += 3;
                break;
            case 64:
                seen += 4;
                break;
            case 80:
                seen += 5;
                break;
            case 112:
                seen += 6;
                break;
            case 128:
                seen += 7;
                break;
            case 144:
                seen += 8;
                break;
            case 61443:
                seen += 9;
                break;
            case 61445:
                seen += 10;
                break;
            case 61446:
                seen += 11;
                break;
            case 61485:
                seen += 12;
                break;
            case 61563:
                seen += 13;
                break;
            case 61568:
                seen += 14;
                break;
            default:
                seen += 15;
                break;
            }
            benchmark::DoNotOptimize(seen);
        }
    }
}
BENCHMARK(BareSwitchOverTheCodes);

} // namespace

BENCHMARK_MAIN();
