// 104 simulated pulse outputs, each wired to a high-speed counter with a comparison on it, advanced for
// 10,000 scans of 10 ms, against the same arithmetic written as a plain loop over arrays (the goal: at most
// 5 times the loop).
#include "simengine.h"
#include "simhighspeed.h"
#include "simlayout.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Blocks times outputs gives the channel count: 13 x 8 = 104, numbered 0 to 103 across the blocks.
constexpr int kBlocks = 13; // of 8 outputs and their counters: 104 in all
constexpr int kScans = 10000;
// In microseconds, so 10,000 scans of 10 ms advance 100 s of simulated time in each iteration.
constexpr std::uint32_t kScanUs = 10000;

// From 1000 Hz for channel 0 to 26,750 Hz for channel 103, which still fits the 16-bit register
// the plain loop writes it to.
double FrequencyOf(int channel) {
    return 1000.0 + 250.0 * channel;
}

void PulseOutputsAndCounters(benchmark::State& state) {
    Sim::ElementMemory memory;
    Sim::Engine events; // no routines: raised events change nothing
    std::vector<Sim::HighSpeedIo> blocks(kBlocks);
    for (int b = 0; b < kBlocks; ++b) {
        std::vector<Sim::WireSpec> wires;
        for (int n = 0; n < Sim::kPulseOutputs; ++n) {
            Sim::WireSpec wire;
            std::string error;
            // The pairs run from "Y0:C236" to "Y7:C243" and are the same in every block.
            Sim::ParseWire("Y" + std::to_string(n) + ":C" + std::to_string(236 + n), wire, error);
            wires.push_back(wire);
        }
        blocks[std::size_t(b)].SetWires(wires, {});
    }
    for (auto _ : state) {
        // Setting up the moves and comparisons stays out of the measured time. The wires are set
        // just once, before the loop, so the run relies on them outlasting Reset.
        state.PauseTiming();
        for (int b = 0; b < kBlocks; ++b) {
            Sim::HighSpeedIo& io = blocks[std::size_t(b)];
            io.Reset();
            for (int n = 0; n < Sim::kPulseOutputs; ++n) {
                // The output and counter numbers repeat in each block, while the frequency and the
                // M bit follow the channel, so block 12, output 7 uses Y7, C243 and M103.
                const int channel = b * Sim::kPulseOutputs + n;
                Sim::Ref y;
                y.kind = Sim::Ref::Element;
                y.area = Sim::AREA_Y;
                y.number = std::uint32_t(n);
                Sim::PulseMove move;
                move.segments = {{FrequencyOf(channel), 0}};
                move.endless = true;
                io.Output(y)->Start(move);
                io.Enable(236 + std::uint32_t(n), true);
                Sim::CounterComparison compare;
                compare.counter = 236 + std::uint32_t(n);
                // Channel 0 alone gives 10 pulses a scan, 100,000 in a run, so the count passes
                // this value while time is measured.
                compare.value = 50000;
                compare.target.kind = Sim::Ref::Element;
                compare.target.area = Sim::AREA_M;
                compare.target.number = std::uint32_t(channel);
                io.Compare(std::uint32_t(n), compare);
                Sim::HighSpeedIo::SetCounterValue(memory, 236 + std::uint32_t(n), 0);
            }
        }
        state.ResumeTiming();
        // Every block finishes a scan before the next scan begins, the same order as in the plain
        // loop.
        for (int scan = 0; scan < kScans; ++scan)
            for (Sim::HighSpeedIo& io : blocks)
                io.Advance(memory, kScanUs, events);
        benchmark::DoNotOptimize(memory.Words(Sim::AREA_C)[236]);
    }
    state.SetItemsProcessed(state.iterations() * kScans * kBlocks * Sim::kPulseOutputs);
}
BENCHMARK(PulseOutputsAndCounters)->Unit(benchmark::kMillisecond);

// The same: each channel's pulses from its frequency and the part of a pulse begun, its position and
// counter, the comparison as the count passes it, the special registers written.
void PulseOutputsAndCountersAsAPlainLoop(benchmark::State& state) {
    Sim::ElementMemory memory;
    constexpr int kChannels = kBlocks * Sim::kPulseOutputs;
    std::array<double, kChannels> fraction{};
    std::array<std::int64_t, kChannels> position{}, given{};
    std::uint16_t* const sd = memory.Words(Sim::AREA_SD);
    std::uint16_t* const c = memory.Words(Sim::AREA_C);
    std::uint16_t* const high = memory.CounterHighWords();
    std::uint8_t* const m = memory.Bits(Sim::AREA_M);
    for (auto _ : state) {
        fraction.fill(0);
        position.fill(0);
        given.fill(0);
        for (int scan = 0; scan < kScans; ++scan) {
            for (int channel = 0; channel < kChannels; ++channel) {
                const int n = channel % Sim::kPulseOutputs;
                // Channel 1 at 1250 Hz makes 12.5 pulses a scan: 12 are given in the first scan
                // and 0.5 is carried, which makes 13 in the second.
                const double total = fraction[std::size_t(channel)] + FrequencyOf(channel) * kScanUs / 1e6;
                // The small addition keeps a total that rounding left just below a whole number
                // from giving its last pulse a scan late.
                const auto whole = std::int64_t(std::floor(total + 1e-9));
                fraction[std::size_t(channel)] = total - double(whole);
                position[std::size_t(channel)] += whole;
                given[std::size_t(channel)] += whole;
                // Each output has its own group of 20 words: SD164 for output 0, SD184 for output
                // 1. The position takes two words, low word first.
                std::uint16_t* const block = sd + 164 + 20 * n;
                block[0] = std::uint16_t(position[std::size_t(channel)]);
                block[1] = std::uint16_t(position[std::size_t(channel)] >> 16);
                block[2] = std::uint16_t(FrequencyOf(channel));
                block[4] = std::uint16_t(given[std::size_t(channel)]);
                const std::uint32_t counter = 236 + std::uint32_t(n);
                // The count is put together from its two words in memory, the high one shifted up,
                // and read as signed. Channels with the same n, such as 0 and 8, add to the same
                // counter.
                const std::int64_t before = std::int32_t(c[counter] | std::uint32_t(high[counter]) << 16);
                const std::int64_t after = before + whole;
                c[counter] = std::uint16_t(after);
                high[counter] = std::uint16_t(after >> 16);
                // True just for the step that reaches or crosses the value: 49,990 to 50,000 sets
                // the bit, 50,000 to 50,010 does not.
                if (50000 > before && 50000 <= after)
                    m[channel] = 1;
            }
            // Makes the compiler carry out the stores of each scan instead of keeping just the
            // last ones.
            benchmark::ClobberMemory();
        }
    }
    // Counts one item per channel and scan, as the simulated run does, so the two item rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kScans * kChannels);
}
BENCHMARK(PulseOutputsAndCountersAsAPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
