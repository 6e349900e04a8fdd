#pragma once
// The controller's high-speed I/O as the simulator has it: the pulse outputs Y0-Y7 with their special
// elements, the high-speed counters C236-C255 that count wired pulse outputs, steady encoders and X edges,
// the counters' comparisons, and inputs wired to an output's position. It advances with the controller
// clock between two scans, so comparisons act at the count they meet, not at the next scan.

#include "simelements.h"
#include "simoperand.h"
#include "simpulse.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sim {

class Engine;

constexpr int kPulseOutputs = 8;
// Output n keeps its position (two words) in SD164 + 20n, its frequency (two) in SD166 + 20n, the pulses
// of its move (two) in SD168 + 20n; the positioning instructions ramp over SD176 + 20n ms and home at the
// speeds in SD178 + 20n (two) and SD180 + 20n (two). SM140 + n is on while it is busy, SM148 + n once a
// move ended at its count or target, SM156 + n when an instruction was refused, SM164 + n in reverse.
constexpr std::uint32_t kSdPulseBlock = 164;
constexpr std::uint32_t kSdPulseStride = 20;
constexpr std::uint32_t kSdPulsePosition = 0, kSdPulseFrequency = 2, kSdPulseGiven = 4, kSdPulseRamp = 12,
                        kSdPulseHomeSpeed = 14, kSdPulseCreepSpeed = 16;
constexpr std::uint32_t kSmPulseBusy = 140, kSmPulseDone = 148, kSmPulseRefused = 156, kSmPulseReverse = 164;
constexpr std::uint32_t kFirstHighSpeedCounter = 236, kLastHighSpeedCounter = 255;
constexpr std::uint32_t kEdgeCountedInputs = 8; // X0-X7 count on C236-C243
constexpr int kCounterEvents = 8;               // the high speed counter interrupts 0-7

// A wire of the command line or the state file: a pulse output's pulses to a counter (Y0:C236), or an
// input that is on while an output's position lies in a range (Y0@-100..100:X2).
struct WireSpec {
    std::string text;
    int output = 0;
    std::uint32_t counter = 0; // 0: an input wire
    std::int64_t from = 0, to = 0;
    std::uint32_t input = 0;
};
struct EncoderSpec {
    std::string text;
    std::uint32_t counter = 0;
    double hz = 0;
};
bool ParseWire(std::string_view text, WireSpec& wire, std::string& error);
bool ParseEncoder(std::string_view text, EncoderSpec& encoder, std::string& error);
extern const char* const kWireHelp;
extern const char* const kEncoderHelp;

// What a comparison instruction asks of a counter while its rung is on.
struct CounterComparison {
    // OUTPUT_ROWS: the rows' values met once each in turn, each setting the target bit to its action (1 on,
    // 0 off); row counts those met.
    enum Kind : std::uint8_t {
        SET,
        RESET,
        INTERRUPT,
        ZONE,
        TABLE_PATTERN,
        TABLE_SPEED,
        TABLE_INTERRUPT,
        OUTPUT_ROWS
    };
    Kind kind = SET;
    std::uint32_t counter = 0;
    std::int64_t value = 0, upper = 0;
    Ref target; // the bit set or reset, the first of a zone's three; a table's register after its rows
    int event = -1;
    int output = 0; // TABLE_SPEED: the pulse output whose speed the rows set
    // A table's rows of a compare value and its action, met in turn from row on, the first again after
    // the last.
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    std::size_t row = 0;
};

class HighSpeedIo {
public:
    void SetWires(std::vector<WireSpec> wires, std::vector<EncoderSpec> encoders);
    // Stops every output and forgets the comparisons and what counters count: a RUN starts from here.
    void Reset();
    void Advance(ElementMemory& memory, std::uint32_t elapsedUs, Engine& events);

    // The output of a Y0-Y7 operand without index, or null.
    PulseOutput* Output(const Ref& y, int* number = nullptr);
    // Writes an output's special elements as they stand.
    void Show(ElementMemory& memory, int number);
    // HCNT: the counter counts while its rung is on.
    void Enable(std::uint32_t counter, bool on) { m_enabled[counter - kFirstHighSpeedCounter] = on; }
    static bool IsCounter(const Ref& r) {
        return r.kind == Ref::Element && r.area == AREA_C && !r.indexArea &&
               r.number >= kFirstHighSpeedCounter && r.number <= kLastHighSpeedCounter;
    }
    // A comparison by its instruction's use (state slot), in force while the rung is on.
    void Compare(std::uint32_t slot, const CounterComparison& c);
    void Forget(std::uint32_t slot);
    // The comparison of a use in force, or null.
    const CounterComparison* Comparison(std::uint32_t slot) const {
        const auto at = m_comparisons.find(slot);
        return at == m_comparisons.end() ? nullptr : &at->second;
    }

    static std::int64_t CounterValue(ElementMemory& memory, std::uint32_t counter) {
        return std::int32_t(memory.Words(AREA_C)[counter] | std::uint32_t(memory.CounterHighWords()[counter])
                                                                << 16);
    }
    static void SetCounterValue(ElementMemory& memory, std::uint32_t counter, std::int64_t value) {
        memory.Words(AREA_C)[counter] = std::uint16_t(value);
        memory.CounterHighWords()[counter] = std::uint16_t(std::uint64_t(value) >> 16);
    }

private:
    void Act(ElementMemory& memory, const CounterComparison& c, std::int64_t action, Engine& events);
    void Count(ElementMemory& memory, std::uint32_t counter, std::int64_t pulses, Engine& events);

    std::array<PulseOutput, kPulseOutputs> m_outputs{};
    std::array<bool, kLastHighSpeedCounter - kFirstHighSpeedCounter + 1> m_enabled{};
    std::array<double, kLastHighSpeedCounter - kFirstHighSpeedCounter + 1> m_encoderFraction{};
    std::vector<WireSpec> m_wires;
    std::vector<EncoderSpec> m_encoders;
    std::map<std::uint32_t, CounterComparison> m_comparisons;
    // Each counter's comparisons, in the order of their uses.
    std::array<std::vector<CounterComparison*>, kLastHighSpeedCounter - kFirstHighSpeedCounter + 1>
        m_byCounter;
    int m_inputsSeen = -1; // X0-X7 at the last advance, a bit each
};

} // namespace Sim
