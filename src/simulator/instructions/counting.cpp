// Timers and counters.
#include "groups.h"

#include <algorithm>

namespace Sim {

// Clears the bit, the value and what belongs to them elsewhere: the microseconds of a timer, or
// the upper word of a wide counter. A remainder left in timerUs would shorten the first period of
// the next run. counterInput is not touched, so a rung held on through the reset does not count as
// a new edge.
void ResetTimerOrCounter(Execution& x, int area, std::uint32_t n) {
    ElementMemory& memory = x.s.Memory();
    // n is used as an index without a check, so a fault raised while it was worked out must stop
    // here.
    if (x.s.fault)
        return;
    memory.Bits(area)[n] = 0;
    memory.Words(area)[n] = 0;
    if (area == AREA_T)
        x.mem.timerUs[n] = 0;
    else if (area == AREA_C && IsWideCounter(n))
        memory.CounterHighWords()[n] = 0;
}

// Shared by TON, TONR, CTU and DCNT; the area of the first operand, not the instruction's name,
// decides between timing and counting. retentive matters only for a timer whose rung is off.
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
            // timerUs carries the part of a period that a scan leaves over. With a period of 10000
            // us and scans of 4000 us it goes 4000, 8000, 12000; the third scan counts one period
            // and keeps 2000.
            std::uint32_t& gathered = x.mem.timerUs[n];
            gathered += s.ElapsedUs();
            std::int32_t value = std::int16_t(words[n]);
            // Time spent at the preset is thrown away, or it would pile up and be counted all at
            // once when the program raises the preset.
            if (value >= preset) // a timer stops at its preset
                gathered = 0;
            while (gathered >= kind.periodUs && value < preset) {
                gathered -= kind.periodUs;
                ++value;
            }
            words[n] = std::uint16_t(value);
            // A preset of 0 or less turns the bit on in the first scan with the rung on.
            bits[n] = value >= preset;
        } else if (!kind.retentive && !retentive) {
            // The remainder goes with the value, so the next run starts with a full period. A
            // retentive timer skips this and keeps all three.
            x.mem.timerUs[n] = 0;
            words[n] = 0;
            bits[n] = 0;
        }
        return;
    }
    std::uint16_t* const words = memory.Words(AREA_C);
    std::uint8_t* const bits = memory.Bits(AREA_C);
    // The last input is kept for each counter number, not for each instruction, so two
    // instructions on the same counter share one edge memory.
    const bool rising = x.acc && !x.mem.counterInput[n];
    x.mem.counterInput[n] = x.acc;
    if (IsWideCounter(n)) {
        std::uint16_t* const high = memory.CounterHighWords();
        // The value is split over two arrays, the lower half in words and the upper in high: 65536
        // is 0 and 1, and -1 is 0xFFFF in both.
        std::int32_t value = std::int32_t(words[n] | std::uint32_t(high[n]) << 16);
        // The SM bit with the counter's own number turns the direction down. Unlike the 16-bit
        // counters below, this one does not stop at the preset.
        if (rising)
            value += memory.Bits(AREA_SM)[n] ? -1 : 1;
        words[n] = std::uint16_t(value);
        high[n] = std::uint16_t(std::uint32_t(value) >> 16);
        // Worked out in every scan, not only on an edge, so a changed preset or value shows in the
        // bit at once.
        bits[n] = value >= s.Int(op.ops[1], 32);
    } else {
        const std::int32_t preset = s.Int(op.ops[1], 16);
        std::int32_t value = std::int16_t(words[n]);
        // Counting stops at the preset; further edges change nothing until the value is reset or
        // the preset raised.
        if (rising && value < preset)
            words[n] = std::uint16_t(++value);
        bits[n] = value >= preset;
    }
}

namespace {

// CTU runs this too: with a C operand the shared routine takes its counter branch.
void Ton(Execution& x, const Operation& op) {
    RunTimerOrCounter(x, op, false);
}
void Tonr(Execution& x, const Operation& op) {
    RunTimerOrCounter(x, op, true);
}

// The timer's number, or none with a fault for an operand of another kind.
bool TimerOf(Execution& x, const Operation& op, int area, std::uint32_t& n) {
    const Ref& element = op.ops[0];
    // The area comes from the caller: Tof and Tmon ask for a timer, Ctr and Dcnt for a counter.
    // This must pass before n is used, since the callers index memory with it directly.
    if (op.count != 2 || element.kind != Ref::Element || element.area != area) {
        x.Fail(OPERROR_OPERAND);
        return false;
    }
    n = x.s.Reach(element);
    return !x.s.fault;
}

// Counts the timer on by the controller time that passed, up to its preset; its value.
std::int32_t Advance(Execution& x, std::uint32_t n, std::int32_t preset) {
    // Adds the time of one scan and must therefore run at most once a scan for a timer. The
    // callers set the word and timerUs to 0 when a run starts.
    std::uint16_t& word = x.s.Memory().Words(AREA_T)[n];
    std::uint32_t& gathered = x.mem.timerUs[n];
    std::int32_t value = std::int16_t(word);
    gathered += x.s.ElapsedUs();
    for (const std::uint32_t period = TimerKindOf(n).periodUs; gathered >= period && value < preset;
         gathered -= period)
        ++value;
    // The rest of a period is dropped on reaching the preset, so nothing is carried into a later
    // run.
    if (value >= preset)
        gathered = 0;
    word = std::uint16_t(value);
    return value;
}

// Off delay: on with the rung; after the rung goes off, off once the preset has passed.
void Tof(Execution& x, const Operation& op) {
    std::uint32_t n = 0;
    if (!TimerOf(x, op, AREA_T, n))
        return;
    std::uint8_t& bit = x.s.Memory().Bits(AREA_T)[n];
    const std::int32_t preset = x.s.Int(op.ops[1], 16);
    // While the rung is on the value is held at 0, so the delay is measured from the first scan
    // with the rung off.
    if (x.acc) {
        bit = 1;
        x.s.Memory().Words(AREA_T)[n] = 0;
        // The bit also marks that the delay is running. Once it is off Advance is no longer
        // called, and the value stays at the preset until the rung comes on again.
        x.mem.timerUs[n] = 0;
    } else if (bit && Advance(x, n, preset) >= preset) {
        bit = 0;
    }
}

// One pulse of the preset's length from the rising edge of the rung, not started again while it runs.
void Tmon(Execution& x, const Operation& op) {
    std::uint32_t n = 0;
    if (!TimerOf(x, op, AREA_T, n))
        return;
    std::uint8_t& bit = x.s.Memory().Bits(AREA_T)[n];
    const std::int32_t preset = x.s.Int(op.ops[1], 16);
    // Rising stands first so that it is called in every scan, also during a pulse; behind !bit it
    // would be skipped then and lose track of the rung.
    if (x.Rising(op, x.acc) && !bit) {
        bit = 1;
        x.s.Memory().Words(AREA_T)[n] = 0;
        x.mem.timerUs[n] = 0;
        // Leaves before Advance, so the time of the scan before the edge is not taken off the
        // pulse.
        return;
    }
    // The rung is not asked here: a pulse runs to its end even if the rung goes off.
    if (bit && Advance(x, n, preset) >= preset)
        bit = 0;
}

// A ring counter: the rising edges count up to the preset, where the bit comes on; the next edge starts
// again from 0.
void Ctr(Execution& x, const Operation& op) {
    std::uint32_t n = 0;
    if (!TimerOf(x, op, AREA_C, n))
        return;
    std::uint16_t& word = x.s.Memory().Words(AREA_C)[n];
    std::uint8_t& bit = x.s.Memory().Bits(AREA_C)[n];
    const std::int32_t preset = x.s.Int(op.ops[1], 16);
    const bool rising = x.acc && !x.mem.counterInput[n];
    x.mem.counterInput[n] = x.acc;
    std::int32_t value = std::int16_t(word);
    // The step back to 0 takes an edge of its own, so a full round is one edge more than the
    // preset: with 3 the values run 1, 2, 3, 0 and the bit is on at 3 alone.
    if (rising)
        value = value >= preset ? 0 : value + 1;
    word = std::uint16_t(value);
    bit = value >= preset;
}

void Dcnt(Execution& x, const Operation& op) {
    std::uint32_t n = 0;
    if (!TimerOf(x, op, AREA_C, n))
        return;
    // A 16-bit counter would otherwise be accepted by the shared routine and counted with its
    // 16-bit rules.
    if (!IsWideCounter(n))
        return x.Fail(OPERROR_OPERAND);
    RunTimerOrCounter(x, op, false);
}

// The timer blocks count milliseconds in double words: PT the preset, Q the output, ET the time gone.
// Their state words: the microseconds toward the next millisecond, the input last scan, a pulse running.
enum class Block { Pulse, OnDelay, OffDelay, Accumulating };
// The accumulating block has a reset input as its second operand, which moves Q and ET one place
// back. K is fixed at compile time, so each block gets its own executor.
template <Block K> void TimerBlock(Execution& x, const Operation& op) {
    const bool accumulating = K == Block::Accumulating;
    const Ref& q = op.ops[accumulating ? 2 : 1];
    const Ref& et = op.ops[accumulating ? 3 : 2];
    if (op.count != (accumulating ? 4 : 3))
        return x.Fail(OPERROR_OPERAND);
    std::uint32_t* const state = x.State(op);
    const std::int64_t preset = x.s.Int(op.ops[0], 32);
    // ET is the store of the time, not just a display: it is read back in each scan, so a program
    // that writes it changes the time gone.
    std::int64_t elapsed = x.s.Int(et, 32);
    const bool in = x.acc;
    const bool rising = in && !state[1];
    state[1] = in;
    const auto run = [&] {
        // Whole milliseconds go to ET and the rest stays in state[0]: 700 us left over and a scan
        // of 2500 us add 3 ms and leave 200. The sum is made in 64 bits and held at the preset, or
        // at 0 for a negative one.
        state[0] += x.s.ElapsedUs();
        elapsed = std::min<std::int64_t>(elapsed + state[0] / 1000, std::max<std::int64_t>(preset, 0));
        state[0] %= 1000;
    };
    bool out = false;
    switch (K) {
    case Block::Pulse:
        // An edge during a pulse falls through to run, so it neither restarts nor lengthens the
        // pulse.
        if (rising && !state[2]) {
            state[2] = 1;
            elapsed = 0;
            state[0] = 0;
        } else if (state[2]) {
            run();
        }
        // The end of the pulse and the clearing of ET are separate branches, so ET shows the
        // preset for at least one scan even if the input is already off. With a preset of 0 the
        // pulse ends in the scan it starts and Q stays off.
        if (state[2] && elapsed >= preset)
            state[2] = 0;
        else if (!state[2] && !in)
            elapsed = 0;
        out = state[2] != 0;
        break;
    case Block::OnDelay:
        if (in)
            run();
        else
            elapsed = state[0] = 0;
        out = in && elapsed >= preset;
        break;
    case Block::OffDelay:
        if (in) {
            elapsed = state[0] = 0;
            // state[2] means that Q is still held on. It is set by the input, so the block does
            // not time before the input has been on once.
            state[2] = 1;
        } else if (state[2]) {
            run();
            // At the preset the flag drops and run is no longer called; ET then stays there until
            // the input comes on again.
            state[2] = elapsed < preset;
        }
        out = state[2] != 0;
        break;
    case Block::Accumulating:
        // The reset wins over the input. With both off nothing changes, and the microseconds left
        // in state[0] stay too, so short on times add up.
        if (x.s.Bit(op.ops[1]))
            elapsed = state[0] = 0;
        else if (in)
            run();
        // The reset is asked again because with a preset of 0 or less a cleared time would already
        // satisfy the comparison.
        out = elapsed >= preset && !x.s.Bit(op.ops[1]);
        break;
    }
    x.s.SetBit(q, out);
    x.s.SetValue(et, 32, std::uint32_t(elapsed));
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
    add("TOF", Tof,
        "Off delay: the timer's bit is on while the rung is on; after the rung goes off the timer counts its "
        "periods and the bit goes off at the preset.");
    // The 1 at the end is the state word for the edge detection in Tmon; TOF and CTR go through
    // add because they keep what they need in the timer and counter memory.
    out.push_back(
        {"TMON", Group::Counting, Tmon,
         "Monostable: the rising edge of the rung turns the timer's bit on for the preset's periods; an "
         "edge while it runs does not start it again.",
         FLAG_NONE, 1});
    add("CTR", Ctr,
        "Ring counter: the rising edges of the rung count up to the preset, where the bit comes on; the next "
        "edge starts again from 0.");
    add("DCNT", Dcnt,
        "A 32-bit counter on C200-C255: counts the rising edges of the rung (down while SM<n> is on); the "
        "bit is on at or above the preset. Another counter is error 6502.");
    // The 3 covers state[0] to state[2] of TimerBlock. The four blocks ask for the same number,
    // though only the pulse and the off delay use the last word.
    out.push_back(
        {"DTPR", Group::Counting, TimerBlock<Block::Pulse>,
         "Pulse timer block: the rising edge of the input turns Q on for PT milliseconds; ET counts the "
         "time and goes back to 0 once the input is off after the pulse.",
         FLAG_NONE, 3});
    out.push_back(
        {"DTON", Group::Counting, TimerBlock<Block::OnDelay>,
         "On-delay timer block: Q comes on PT milliseconds after the input; ET counts the time up to "
         "PT, both go back when the input goes off.",
         FLAG_NONE, 3});
    out.push_back(
        {"DTOF", Group::Counting, TimerBlock<Block::OffDelay>,
         "Off-delay timer block: Q is on with the input and goes off PT milliseconds after the input "
         "goes off; ET counts that time.",
         FLAG_NONE, 3});
    out.push_back(
        {"DTACR", Group::Counting, TimerBlock<Block::Accumulating>,
         "Accumulating timer block: ET gathers the milliseconds the input is on, Q is on from PT; the "
         "reset input R clears both.",
         FLAG_NONE, 3});
    add("CTU", Ton,
        "Counts the rising edges of the rung up to the preset; its bit is on at the preset. C200-C255 are "
        "32-bit and count down while SM<n> is on, their bit on at or above the preset.");
}

} // namespace Sim
