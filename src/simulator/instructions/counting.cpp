// Timers and counters.
#include "groups.h"

namespace Sim {

void ResetTimerOrCounter(Execution& x, int area, std::uint32_t n) {
    ElementMemory& memory = x.s.Memory();
    if (x.s.fault)
        return;
    memory.Bits(area)[n] = 0;
    memory.Words(area)[n] = 0;
    if (area == AREA_T)
        x.mem.timerUs[n] = 0;
    else if (area == AREA_C && IsWideCounter(n))
        memory.CounterHighWords()[n] = 0;
}

void RunTimerOrCounter(Execution& x, const Operation& op, bool retentive) {
    const Ref& element = op.ops[0];
    if (op.count != 2 || element.kind != Ref::Element || (element.area != AREA_T && element.area != AREA_C))
        return x.Fail(OPERROR_OPERAND);
    Scanner& s = x.s;
    ElementMemory& memory = s.Memory();
    const std::uint32_t n = s.Reach(element);
    if (s.fault)
        return;
    if (element.area == AREA_T) {
        std::uint16_t* const words = memory.Words(AREA_T);
        std::uint8_t* const bits = memory.Bits(AREA_T);
        const std::int32_t preset = s.Int(op.ops[1], 16);
        const TimerKind kind = TimerKindOf(n);
        if (x.acc) {
            std::uint32_t& gathered = x.mem.timerUs[n];
            gathered += s.ElapsedUs();
            std::int32_t value = std::int16_t(words[n]);
            if (value >= preset) // a timer stops at its preset
                gathered = 0;
            while (gathered >= kind.periodUs && value < preset) {
                gathered -= kind.periodUs;
                ++value;
            }
            words[n] = std::uint16_t(value);
            bits[n] = value >= preset;
        } else if (!kind.retentive && !retentive) {
            x.mem.timerUs[n] = 0;
            words[n] = 0;
            bits[n] = 0;
        }
        return;
    }
    std::uint16_t* const words = memory.Words(AREA_C);
    std::uint8_t* const bits = memory.Bits(AREA_C);
    const bool rising = x.acc && !x.mem.counterInput[n];
    x.mem.counterInput[n] = x.acc;
    if (IsWideCounter(n)) {
        std::uint16_t* const high = memory.CounterHighWords();
        std::int32_t value = std::int32_t(words[n] | std::uint32_t(high[n]) << 16);
        if (rising)
            value += memory.Bits(AREA_SM)[n] ? -1 : 1;
        words[n] = std::uint16_t(value);
        high[n] = std::uint16_t(std::uint32_t(value) >> 16);
        bits[n] = value >= s.Int(op.ops[1], 32);
    } else {
        const std::int32_t preset = s.Int(op.ops[1], 16);
        std::int32_t value = std::int16_t(words[n]);
        if (rising && value < preset)
            words[n] = std::uint16_t(++value);
        bits[n] = value >= preset;
    }
}

namespace {

void Ton(Execution& x, const Operation& op) {
    RunTimerOrCounter(x, op, false);
}
void Tonr(Execution& x, const Operation& op) {
    RunTimerOrCounter(x, op, true);
}

} // namespace

void AddCounting(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Counting, run, text});
    };
    add("TON", Ton,
        "On delay: while the rung is on the timer counts its periods (T0-T199 100 ms, T200-T245 10 ms, "
        "T246-T249 1 ms, T250-T255 100 ms, from T256 100 ms) up to the preset and its bit turns on there; "
        "off, it is reset, except the retentive T246-T255.");
    add("TONR", Tonr,
        "Retentive on delay: as TON, but the value stays while the rung is off; RST clears it.");
    add("CTU", Ton,
        "Counts the rising edges of the rung up to the preset; its bit is on at the preset. C200-C255 are "
        "32-bit and count down while SM<n> is on, their bit on at or above the preset.");
}

} // namespace Sim
