// The local high-speed counter blocks on the counters C236-C255 of the high speed I/O: a counter is named by
// its number (236-255), the outputs they switch are Y0-Y17 by number (0-15). The comparisons act as the
// count meets their values, between two scans.
#include "axisblocks.h"
#include "groups.h"

#include "simulator/simengine.h"

#include <vector>

namespace Sim {

namespace {

// Error IDs of the blocks.
constexpr std::uint16_t kNoCounter = 1, kBadParameter = 5;
constexpr std::int32_t kSwitchedOutputs = 16;

// The counter of pin 0, or 0 when the number names none.
std::uint32_t CounterPin(Execution& x, const Operation& op) {
    const std::int32_t n = IntPin(x, op, 0);
    return n >= std::int32_t(kFirstHighSpeedCounter) && n <= std::int32_t(kLastHighSpeedCounter)
               ? std::uint32_t(n)
               : 0;
}

Ref SwitchedOutput(std::int32_t n) {
    Ref y;
    y.kind = Ref::Element;
    y.area = AREA_Y;
    return OctalAfter(y, std::uint32_t(n));
}

void Preset(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(2, true, false), [&] {
        const std::uint32_t counter = CounterPin(x, op);
        if (!counter)
            return kNoCounter;
        HighSpeedIo::SetCounterValue(x.s.Memory(), counter, IntPin(x, op, 1, 32));
        return std::uint16_t(0);
    });
}

// While Enable is on the counter counts, up in mode 0, down in mode 1, its value in Value.
void Counter(Execution& x, const Operation& op) {
    const StatusPins pins = McStatus(3, true, false);
    const std::uint32_t counter = CounterPin(x, op);
    const std::int32_t mode = IntPin(x, op, 1);
    std::uint16_t error = 0;
    if (x.acc && !counter)
        error = kNoCounter;
    else if (x.acc && mode != 0 && mode != 1)
        error = kBadParameter;
    if (counter) {
        const bool on = x.acc && !error;
        x.engine.Io().Enable(counter, on);
        if (on)
            x.s.Memory().Bits(AREA_SM)[counter] = mode == 1;
        SetIntPin(x, Arg(op, 2), std::int32_t(HighSpeedIo::CounterValue(x.s.Memory(), counter)), 32);
    }
    WriteStatus(x, op, pins, !x.acc ? 0 : error ? SHOW_ERROR : SHOW_DONE, error);
}

// State words of the blocks that wait: Execute in the scan before, waiting, the status shown, the error
// ID, then their own: the input before (HC_TouchProbe); the rows met, the output plus one and the µs its
// pulse has been on (the comparisons).
enum : std::uint32_t { kExecute, kWaiting, kShow, kError, kBefore, kOutput, kPulseUs, kWaitWords };

// Busy from the rising edge of Execute until the block's end; Execute off before ends it Aborted for that
// scan. start gives the error ID (0: waiting), wait whether the end has come; drop forgets what the block
// left in force, on each edge of Execute.
template <typename Start, typename Wait, typename Drop>
void WaitingBlock(Execution& x, const Operation& op, const StatusPins& pins, Start start, Wait wait,
                  Drop drop) {
    std::uint32_t* w = x.State(op);
    if (x.acc != bool(w[kExecute]))
        drop();
    if (x.acc && !w[kExecute]) {
        w[kError] = start();
        w[kWaiting] = !w[kError];
        w[kShow] = w[kError] ? SHOW_ERROR : SHOW_BUSY;
    } else if (!x.acc && w[kWaiting]) {
        w[kWaiting] = 0;
        w[kShow] = SHOW_ABORTED;
    }
    w[kExecute] = x.acc;
    if (w[kWaiting] && wait()) {
        w[kWaiting] = 0;
        w[kShow] = SHOW_DONE;
    }
    WriteStatus(x, op, pins, w[kShow], std::uint16_t(w[kError]));
    if (!x.acc && !w[kWaiting])
        w[kShow] = w[kError] = 0;
}

// HC_TouchProbe: from the rising edge of Execute, the first rising (mode 0) or falling (mode 1) edge of
// X<TriggerInput> (0-7, seen scan by scan) latches the count.
void TouchProbe(Execution& x, const Operation& op) {
    std::uint32_t* w = x.State(op);
    const std::int32_t input = IntPin(x, op, 1), mode = IntPin(x, op, 2);
    const bool inputOk = input >= 0 && input < std::int32_t(kEdgeCountedInputs);
    const bool level = inputOk && x.s.Memory().Bits(AREA_X)[input];
    const bool edge = inputOk && level != bool(w[kBefore]) && level == (mode == 0);
    WaitingBlock(
        x, op, McStatus(4),
        [&]() -> std::uint16_t {
            if (!CounterPin(x, op))
                return kNoCounter;
            return inputOk && (mode == 0 || mode == 1) ? 0 : kBadParameter;
        },
        [&] {
            if (edge)
                SetIntPin(x, Arg(op, 3),
                          std::int32_t(HighSpeedIo::CounterValue(x.s.Memory(), CounterPin(x, op))), 32);
            return edge;
        },
        [] {});
    w[kBefore] = level;
}

// The comparisons: rows of a value and the output's state as the count meets it, met once each in turn;
// Done once the last is met. Index shows the rows met; a pulse width (ms) turns the output off again at
// the first scan after it has passed.
struct Rows {
    std::uint16_t error = 0;
    std::int32_t output = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
};

template <typename Make>
void CompareBlock(Execution& x, const Operation& op, std::size_t statusPin, std::size_t indexPin,
                  std::size_t widthPin, Make make) {
    std::uint32_t* w = x.State(op);
    HighSpeedIo& io = x.engine.Io();
    const std::uint32_t metBefore = w[kBefore];
    WaitingBlock(
        x, op, McStatus(statusPin),
        [&]() -> std::uint16_t {
            const std::uint32_t counter = CounterPin(x, op);
            if (!counter)
                return kNoCounter;
            Rows r = make();
            if (!r.error && (r.rows.empty() || r.output < 0 || r.output >= kSwitchedOutputs))
                r.error = kBadParameter;
            if (r.error)
                return r.error;
            CounterComparison c;
            c.kind = CounterComparison::OUTPUT_ROWS;
            c.counter = counter;
            c.target = SwitchedOutput(r.output);
            c.rows = std::move(r.rows);
            io.Compare(op.slot, c);
            w[kBefore] = 0;
            w[kOutput] = std::uint32_t(r.output) + 1;
            return 0;
        },
        [&] {
            const CounterComparison* c = io.Comparison(op.slot);
            return c && c->row == c->rows.size();
        },
        [&] { io.Forget(op.slot); });
    const CounterComparison* c = io.Comparison(op.slot);
    if (c)
        w[kBefore] = std::uint32_t(c->row);
    if (indexPin != kNoPin)
        SetIntPin(x, Arg(op, indexPin), std::int32_t(w[kBefore]));
    if (widthPin == kNoPin || !w[kOutput])
        return;
    if (c && w[kBefore] != metBefore) {
        w[kPulseUs] = 1;
    } else if (w[kPulseUs]) {
        w[kPulseUs] += x.s.ElapsedUs();
        if (w[kPulseUs] > std::uint32_t(IntPin(x, op, widthPin)) * 1000) {
            w[kPulseUs] = 0;
            x.s.SetBit(SwitchedOutput(std::int32_t(w[kOutput]) - 1), false);
        }
    }
}

bool WidthOk(Execution& x, const Operation& op, std::size_t pin) {
    const std::int32_t width = IntPin(x, op, pin);
    return width >= 1 && width <= 32767;
}

// A table of DINT values from the Data pin, Number of them (1-255).
Rows TableRows(Execution& x, const Operation& op, std::int32_t output, std::int32_t mode) {
    Rows r;
    r.output = output;
    const std::int32_t n = IntPin(x, op, 2);
    if (n < 1 || n > 255 || mode < 0 || mode > 2) {
        r.error = kBadParameter;
        return r;
    }
    for (std::int32_t i = 0; i < n; ++i)
        r.rows.emplace_back(std::int32_t(x.s.Value(Arg(op, 1), 32, 2 * std::uint32_t(i))),
                            mode == 2 ? (i % 2 == 0) : mode == 0);
    return r;
}

void Compare(Execution& x, const Operation& op) {
    CompareBlock(x, op, 4, kNoPin, kNoPin, [&] {
        Rows r;
        r.output = IntPin(x, op, 2);
        const std::int32_t mode = IntPin(x, op, 3);
        if (mode != 0 && mode != 1)
            r.error = kBadParameter;
        else
            r.rows.emplace_back(IntPin(x, op, 1, 32), mode == 0);
        return r;
    });
}

void OutCompare(Execution& x, const Operation& op) {
    CompareBlock(x, op, 4, kNoPin, 3, [&] {
        Rows r;
        r.output = IntPin(x, op, 2);
        if (!WidthOk(x, op, 3))
            r.error = kBadParameter;
        else
            r.rows.emplace_back(IntPin(x, op, 1, 32), 1);
        return r;
    });
}

void ArrayCompare(Execution& x, const Operation& op) {
    CompareBlock(x, op, 6, 5, kNoPin, [&] { return TableRows(x, op, IntPin(x, op, 3), IntPin(x, op, 4)); });
}

void Msc(Execution& x, const Operation& op) {
    CompareBlock(x, op, 5, 4, kNoPin, [&] { return TableRows(x, op, IntPin(x, op, 3), 2); });
}

void StepCompare(Execution& x, const Operation& op) {
    CompareBlock(x, op, 7, 6, 5, [&] {
        Rows r;
        r.output = IntPin(x, op, 4);
        const std::int64_t start = IntPin(x, op, 1, 32), step = IntPin(x, op, 2, 32);
        const std::int32_t n = IntPin(x, op, 3);
        if (n < 1 || n > 255 || step == 0 || !WidthOk(x, op, 5)) {
            r.error = kBadParameter;
            return r;
        }
        for (std::int32_t i = 0; i < n; ++i)
            r.rows.emplace_back(start + i * step, 1);
        return r;
    });
}

} // namespace

void AddLocalCounter(InstructionDefs& out) {
    const std::string errors = " ErrorID 1: Counter names none of C236-C255 (236-255); 5: a number, mode, "
                               "output (Y0-Y17 as 0-15) or pulse width (1-32767 ms) outside its range.";
    const auto add = [&](const char* name, Executor run, std::uint8_t words, const std::string& text) {
        out.push_back({name, Group::LocalCounter, run, text, FLAG_NONE, words});
    };
    add("HC_Preset", Preset, kAxisBlockWords,
        "On the rising edge of Execute the counter takes Value; Done while Execute stays on. ErrorID 1: "
        "Counter names none of C236-C255 (236-255).");
    add("HC_Counter", Counter, 0,
        "While Enable is on the counter counts (as HCNT lets it: wired pulse outputs, --encoder, X edges), "
        "up in Mode 0, down in Mode 1; Value shows the count, Valid that it counts. ErrorID 1: Counter "
        "names none of C236-C255 (236-255); 5: another mode.");
    add("HC_TouchProbe", TouchProbe, kWaitWords,
        "From the rising edge of Execute, Busy until the first rising (Mode 0) or falling (Mode 1) edge of "
        "X<TriggerInput> (0-7, seen scan by scan) latches the count into LatchedValue; Execute off before "
        "ends it Aborted." +
            errors);
    add("HC_Compare", Compare, kWaitWords,
        "From the rising edge of Execute, turns Y<Output> on (Mode 0) or off (Mode 1) at the count that "
        "meets CompareValue, between two scans; Done then. Execute off before drops it, Aborted." +
            errors);
    add("HC_ArrayCompare", ArrayCompare, kWaitWords,
        "HC_Compare that meets the Number (1-255) DINT values from Data in turn, Index counting those met: "
        "Mode 0 turns the output on at each, 1 off, 2 on and off in turn; Done after the last." +
            errors);
    add("HC_StepCompare", StepCompare, kWaitWords,
        "HC_ArrayCompare that meets StartValue, StartValue + Step ... (Number values, Step not 0), each "
        "turning Y<Output> on for PulseWidth ms (off at the first scan after)." +
            errors);
    add("HC_MSC", Msc, kWaitWords,
        "HC_ArrayCompare whose output goes on at the first value, off at the second, and so on in turn." +
            errors);
    add("HC_OutCompare", OutCompare, kWaitWords,
        "HC_Compare that turns Y<Output> on at CompareValue for PulseWidth ms (off at the first scan "
        "after)." +
            errors);
}

} // namespace Sim
