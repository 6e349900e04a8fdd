// The high-speed counters C236-C255 of the high speed I/O: HCNT lets one count, the comparisons act as the
// count meets their value (between two scans), SPD measures input pulses and HTOUCH latches a count.
#include "groups.h"

#include "simulator/simengine.h"

namespace Sim {

namespace {

bool CounterOperand(Execution& x, const Ref& c) {
    if (HighSpeedIo::IsCounter(c))
        return true;
    x.Fail(OPERROR_OPERAND);
    return false;
}

// HCNT: while the rung is on the counter counts; its contact is on from the preset up.
void Hcnt(Execution& x, const Operation& op) {
    const Ref& c = op.ops[0];
    std::int64_t preset;
    if (!CounterOperand(x, c) || !ValueIn(x, op.ops[1], 0, 32, INT32_MIN, INT32_MAX, preset))
        return;
    x.engine.Io().Enable(c.number, x.acc);
    x.s.Memory().Bits(AREA_C)[c.number] = HighSpeedIo::CounterValue(x.s.Memory(), c.number) >= preset;
}

// DHSCS, DHSCR and DHSCI: a compare value the counter meets while the rung is on.
template <CounterComparison::Kind Kind> void Compare(Execution& x, const Operation& op) {
    if (!x.acc)
        return x.engine.Io().Forget(op.slot);
    std::int64_t value, event = -1;
    if (!ValueIn(x, op.ops[0], 0, 32, INT32_MIN, INT32_MAX, value) || !CounterOperand(x, op.ops[1]))
        return;
    CounterComparison c;
    c.kind = Kind;
    c.counter = op.ops[1].number;
    c.value = value;
    if (Kind == CounterComparison::INTERRUPT) {
        if (!ValueIn(x, op.ops[2], 0, 16, 0, kCounterEvents - 1, event))
            return;
        c.event = int(event);
    } else {
        c.target = op.ops[2];
    }
    x.engine.Io().Compare(op.slot, c);
}

// DHSZ: below, inside and above the zone in three bits, kept as the counter counts.
void Zone(Execution& x, const Operation& op) {
    if (!x.acc)
        return x.engine.Io().Forget(op.slot);
    std::int64_t low, high;
    if (!ValueIn(x, op.ops[0], 0, 32, INT32_MIN, INT32_MAX, low) ||
        !ValueIn(x, op.ops[1], 0, 32, low, INT32_MAX, high) || !CounterOperand(x, op.ops[2]))
        return;
    CounterComparison c;
    c.kind = CounterComparison::ZONE;
    c.counter = op.ops[2].number;
    c.value = low;
    c.upper = high;
    c.target = op.ops[3];
    x.engine.Io().Compare(op.slot, c);
    const std::int64_t now = HighSpeedIo::CounterValue(x.s.Memory(), c.counter);
    x.s.SetBit(c.target, now < low);
    x.s.SetBit(c.target, now >= low && now <= high, 1);
    x.s.SetBit(c.target, now > high, 2);
}

// DHST, DHSP and DHSPI: the n rows of a table from S, each a compare value and its action (two words each),
// met in turn as the counter counts.
template <CounterComparison::Kind Kind> void Table(Execution& x, const Operation& op) {
    if (!x.acc)
        return x.engine.Io().Forget(op.slot);
    std::int64_t rows, event = 0;
    if (!ValueIn(x, op.ops[1], 0, 16, 1, 255, rows) || !CounterOperand(x, op.ops[2]))
        return;
    CounterComparison c;
    c.kind = Kind;
    c.counter = op.ops[2].number;
    for (std::uint32_t i = 0; i < std::uint32_t(rows); ++i) {
        std::int64_t value, action;
        if (!ValueIn(x, op.ops[0], 4 * i, 32, INT32_MIN, INT32_MAX, value) ||
            !ValueIn(x, op.ops[0], 4 * i + 2, 32, INT32_MIN, INT32_MAX, action))
            return;
        c.rows.emplace_back(value, action);
    }
    if (Kind == CounterComparison::TABLE_SPEED && !x.engine.Io().Output(op.ops[3], &c.output))
        return x.Fail(OPERROR_OPERAND);
    if (Kind == CounterComparison::TABLE_INTERRUPT) {
        if (!ValueIn(x, op.ops[3], 0, 16, 0, kCounterEvents - 1, event))
            return;
        c.event = int(event);
        c.target = op.ops[0];
        c.target.number = x.s.Reach(op.ops[0], 4 * std::uint32_t(rows), 2);
        c.target.indexArea = 0;
        c.target.direct = Ref::NOT_DIRECT;
        if (x.s.fault)
            return;
    }
    x.engine.Io().Compare(op.slot, c);
}

// SPD: the rising edges of the input in each sampling time (ms) into D; D+1 counts the running period's,
// D+2 the ms left of it.
void Spd(Execution& x, const Operation& op) {
    std::uint32_t* const state = x.State(op); // µs gone in the period, the input before
    const bool input = x.s.Bit(op.ops[0]);
    const bool rose = input && !state[1];
    state[1] = input;
    if (!x.acc) {
        state[0] = 0;
        return;
    }
    std::int64_t period;
    if (!ValueIn(x, op.ops[1], 0, 16, 1, 32767, period))
        return;
    std::uint32_t counted = x.s.Value(op.ops[2], 16, 1) + (rose ? 1 : 0);
    state[0] += x.s.ElapsedUs();
    if (state[0] >= std::uint64_t(period) * 1000) {
        state[0] %= std::uint32_t(period) * 1000;
        x.s.SetValue(op.ops[2], 16, counted);
        counted = 0;
    }
    x.s.SetValue(op.ops[2], 16, counted, 1);
    x.s.SetValue(op.ops[2], 16, std::uint32_t(period - state[0] / 1000), 2);
}

// HTOUCH: on the rising edge of the probe input the counter's value goes into D (two words).
void Touch(Execution& x, const Operation& op) {
    std::uint32_t& before = x.State(op)[0];
    const bool probe = x.s.Bit(op.ops[0]);
    if (!CounterOperand(x, op.ops[1]))
        return;
    if (x.acc && probe && !before)
        x.s.SetValue(op.ops[2], 32, std::uint32_t(HighSpeedIo::CounterValue(x.s.Memory(), op.ops[1].number)));
    before = probe;
}

} // namespace

void AddHighSpeedCounters(InstructionDefs& out) {
    const char* const kCounts =
        " The high-speed counters are C236-C255 (another is error 6502): each counts a "
        "pulse output given it with --wire, a steady --encoder, and, C236-C243, each "
        "rising edge of X0-X7 that the program, a write or a force makes; down "
        "while SM<n> is on, as the other 32-bit counters.";
    out.push_back(
        {"HCNT", Group::HighSpeed, Hcnt,
         std::string("While the rung is on, the counter counts (off, it keeps its value: RST clears "
                     "it); its contact is on while the value is at the preset or above.") +
             kCounts,
         FLAG_NONE, 1});
    out.push_back(
        {"DHSCS", Group::HighSpeed, Compare<CounterComparison::SET>,
         std::string("While the rung is on, sets the bit at the count that meets the compare value, "
                     "as the counter counts between two scans (a value the program writes meets "
                     "nothing).") +
             kCounts,
         FLAG_NONE, 1});
    out.push_back({"DHSCR", Group::HighSpeed, Compare<CounterComparison::RESET>,
                   "DHSCS that resets the bit, or clears a counter C given in its place.", FLAG_NONE, 1});
    out.push_back({"DHSCI", Group::HighSpeed, Compare<CounterComparison::INTERRUPT>,
                   "DHSCS that raises the high speed counter interrupt K (0-7; event 33 + K of the POU "
                   "table), whose routine runs before the next scan while EI is in force.",
                   FLAG_NONE, 1});
    out.push_back(
        {"DHSZ", Group::HighSpeed, Zone,
         "While the rung is on, D, D+1, D+2 show whether the counter is below the lower limit, from "
         "the lower to the upper, or above the upper, at once and at each count; a lower limit "
         "above the upper is error 6508.",
         FLAG_NONE, 1});
    out.push_back({"DHST", Group::HighSpeed, Table<CounterComparison::TABLE_PATTERN>,
                   "While the rung is on, compares the counter with the n rows of the table from S, each a "
                   "compare value and an output pattern (two words each): as the count meets the row's "
                   "value, the low word's bits turn Y0-Y17 on and the high word's turn them off, and the "
                   "next row is compared, the first again after the last.",
                   FLAG_NONE, 1});
    out.push_back(
        {"DHSP", Group::HighSpeed, Table<CounterComparison::TABLE_SPEED>,
         "DHST whose rows hold a frequency in place of a pattern: the count meeting a row gives the "
         "pulse output's running move that frequency (up to 200000 Hz); 0 or less stops it on its "
         "ramp.",
         FLAG_NONE, 1});
    out.push_back({"DHSPI", Group::HighSpeed, Table<CounterComparison::TABLE_INTERRUPT>,
                   "DHST whose rows' actions go to the two words after the table (S + 4n) as the count meets "
                   "them, raising the high speed counter interrupt K (0-7) each time.",
                   FLAG_NONE, 1});
    out.push_back({"SPD", Group::HighSpeed, Spd,
                   "While the rung is on, counts the input's rising edges (seen scan by scan) and writes "
                   "those of each sampling time (ms) to D; D+1 counts the running period's, D+2 the ms left "
                   "of it.",
                   FLAG_NONE, 2});
    out.push_back({"HTOUCH", Group::HighSpeed, Touch,
                   "While the rung is on, the rising edge of the probe input (seen scan by scan) latches the "
                   "counter's value into D (two words).",
                   FLAG_NONE, 1});
}

} // namespace Sim
