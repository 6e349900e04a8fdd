// The pulse trains of the high speed I/O on the simulated outputs Y0-Y7: PLSY, PLSR, DPLSR, PLSB, the PTO
// wizard's outline table (PLS) and PWM.
#include "groups.h"

#include "simulator/simengine.h"

#include <cmath>

namespace Sim {

namespace {

constexpr std::int64_t kMaxHz = 200000;

// The state word of a driving instruction: idle, running its move, or done until the rung turns off.
enum DriveState : std::uint32_t { DRIVE_IDLE, DRIVE_RUNNING, DRIVE_DONE };

PulseMove Single(double hz, std::int64_t pulses, double rampMs, double startHz = 0) {
    PulseMove move;
    move.segments = {{hz, pulses}};
    move.startHz = startHz;
    if (rampMs > 0)
        move.riseHzPerS = move.fallHzPerS = (hz - startHz) / (rampMs / 1000);
    return move;
}

// PLSY: frequency and count in 32 bits, at once to the frequency; a count of 0 runs until the rung turns
// off, and the frequency follows its operand while it runs.
bool PlsyMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput&, int) {
    std::int64_t hz, pulses;
    if (!ValueIn(x, op.ops[0], 0, 32, 0, kMaxHz, hz) || !ValueIn(x, op.ops[1], 0, 32, 0, INT32_MAX, pulses))
        return false;
    move = Single(double(hz), pulses, 0);
    move.endless = pulses == 0;
    return true;
}
void Plsy(Execution& x, const Operation& op) {
    if (PulseOutput* out = DrivePulses(x, op, op.ops[2], PlsyMove, false)) {
        std::int64_t hz;
        if (ValueIn(x, op.ops[0], 0, 32, 0, kMaxHz, hz))
            out->SetFrequency(double(hz));
    }
}

// PLSR and DPLSR: up from 0 to the frequency over the ramp time (ms), the same down to the count.
template <int Bits>
bool PlsrMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput&, int) {
    std::int64_t hz, pulses, ramp;
    if (!ValueIn(x, op.ops[0], 0, Bits, 1, kMaxHz, hz) ||
        !ValueIn(x, op.ops[1], 0, Bits, 0, Bits == 16 ? INT16_MAX : INT32_MAX, pulses) ||
        !ValueIn(x, op.ops[2], 0, 16, 0, 32767, ramp))
        return false;
    move = Single(double(hz), pulses, double(ramp));
    return true;
}
template <int Bits> void Plsr(Execution& x, const Operation& op) {
    DrivePulses(x, op, op.ops[3], PlsrMove<Bits>, true);
}

// PLSB: the block S: the base frequency (two words), the frequency (two), the count (two), the ramp time
// (ms) from the base to the frequency and back.
bool PlsbMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput&, int) {
    std::int64_t base, hz, pulses, ramp;
    if (!ValueIn(x, op.ops[0], 0, 32, 0, kMaxHz, base) || !ValueIn(x, op.ops[0], 2, 32, base, kMaxHz, hz) ||
        !ValueIn(x, op.ops[0], 4, 32, 0, INT32_MAX, pulses) || !ValueIn(x, op.ops[0], 6, 16, 0, 32767, ramp))
        return false;
    move = Single(double(hz), pulses, double(ramp), double(base));
    return true;
}
void Plsb(Execution& x, const Operation& op) {
    DrivePulses(x, op, op.ops[1], PlsbMove, true);
}

// PLS: the outline table of the PTO wizard from D(S) (S a constant: the register's number): n steps of a
// speed and a distance (two words each), then the highest speed (two words), the lowest speed, the rise
// and the fall time in ms between the two. Each step ramps to its speed within its distance; the last one
// falls to the lowest speed as it ends.
bool PlsMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput&, int) {
    // A plain number, as the wizard writes it, comes as a real.
    Ref table = op.ops[0];
    if (table.kind == Ref::Constant || table.kind == Ref::Real) {
        const double number = table.kind == Ref::Constant ? double(table.constant) : double(table.real);
        if (number < 0 || number >= kAreaElements || number != std::floor(number))
            return x.Fail(OPERROR_OPERAND), false;
        table = Ref();
        table.kind = Ref::Element;
        table.area = AREA_D;
        table.number = std::uint32_t(number);
    }
    std::int64_t steps, high, low, rise, fall;
    if (!ValueIn(x, op.ops[1], 0, 16, 0, 255, steps))
        return false;
    const auto at = std::uint32_t(4 * steps);
    if (!ValueIn(x, table, at, 32, 1, kMaxHz, high) || !ValueIn(x, table, at + 2, 16, 1, high, low) ||
        !ValueIn(x, table, at + 3, 16, 0, 32767, rise) || !ValueIn(x, table, at + 4, 16, 0, 32767, fall))
        return false;
    move = PulseMove();
    move.startHz = double(low);
    const double span = double(high - low);
    move.riseHzPerS = rise > 0 && span > 0 ? span / (double(rise) / 1000) : 0;
    move.fallHzPerS = fall > 0 && span > 0 ? span / (double(fall) / 1000) : 0;
    for (std::uint32_t i = 0; i < std::uint32_t(steps); ++i) {
        std::int64_t speed, distance;
        if (!ValueIn(x, table, 4 * i, 32, low, high, speed) ||
            !ValueIn(x, table, 4 * i + 2, 32, 1, INT32_MAX, distance))
            return false;
        move.segments.push_back({double(speed), distance});
    }
    return true;
}
void Pls(Execution& x, const Operation& op) {
    DrivePulses(x, op, op.ops[2], PlsMove, true);
}

// PWM: the output on for the width out of each period (ms) while the rung is on.
void Pwm(Execution& x, const Operation& op) {
    std::uint32_t* const state = x.State(op); // the time in the period (µs), and whether it runs
    if (!x.acc) {
        if (state[1])
            x.s.SetBit(op.ops[2], false);
        state[0] = state[1] = 0;
        return;
    }
    std::int64_t width, period;
    if (!ValueIn(x, op.ops[1], 0, 16, 1, 32767, period) || !ValueIn(x, op.ops[0], 0, 16, 0, period, width))
        return;
    state[0] =
        state[1] ? std::uint32_t((std::uint64_t(state[0]) + x.s.ElapsedUs()) % (std::uint64_t(period) * 1000))
                 : 0;
    state[1] = 1;
    x.s.SetBit(op.ops[2], state[0] / 1000 < std::uint64_t(width));
}

} // namespace

PulseOutput* DrivePulses(Execution& x, const Operation& op, const Ref& y, MakeMove make, bool soft) {
    HighSpeedIo& io = x.engine.Io();
    int n = 0;
    PulseOutput* out = io.Output(y, &n);
    if (!out) {
        x.Fail(OPERROR_OPERAND);
        return nullptr;
    }
    std::uint32_t& state = x.State(op)[0];
    const bool mine = out->owner == op.slot;
    if (!x.acc) {
        if (state == DRIVE_RUNNING && mine && out->Busy()) {
            out->Stop(soft);
            io.Show(x.s.Memory(), n);
        }
        state = DRIVE_IDLE;
        return nullptr;
    }
    if (state == DRIVE_RUNNING && (!mine || !out->Busy()))
        state = DRIVE_DONE;
    if (state == DRIVE_DONE)
        return nullptr;
    if (state == DRIVE_RUNNING)
        return out;
    std::uint8_t& refused = x.s.Memory().Bits(AREA_SM)[kSmPulseRefused + std::uint32_t(n)];
    if (out->Busy()) {
        refused = 1;
        return nullptr;
    }
    PulseMove move;
    if (!make(x, op, move, *out, n))
        return nullptr;
    refused = 0;
    out->Start(std::move(move));
    out->owner = op.slot;
    io.Show(x.s.Memory(), n);
    state = out->Busy() ? DRIVE_RUNNING : DRIVE_DONE;
    return state == DRIVE_RUNNING ? out : nullptr;
}

void AddPulses(InstructionDefs& out) {
    const char* const kOutputs =
        " The output is Y0-Y7 (another is error 6502); it keeps its position, frequency and the pulses of "
        "its move in SD164, SD166, SD168 (two words each) + 20 x its number, and SM140, SM148, SM156 + its "
        "number are on while it is busy, once a move ended at its count, and when an instruction was "
        "refused because another one drives it.";
    out.push_back({"PLSY", Group::HighSpeed, Plsy,
                   std::string("While the rung is on, gives the count of pulses at the frequency (0-200000 "
                               "Hz, followed while it runs; a count of 0 runs until the rung turns off) and "
                               "stops there; the rung turning off stops it at once.") +
                       kOutputs,
                   FLAG_NONE, 1});
    out.push_back(
        {"PLSR", Group::HighSpeed, Plsr<16>,
         std::string("While the rung is on, rises from 0 to the frequency over the ramp time in ms, "
                     "falls back over the same time so as to stop at the count, and ends there; "
                     "the rung turning off stops it on the fall ramp.") +
             kOutputs,
         FLAG_NONE, 1});
    out.push_back({"DPLSR", Group::HighSpeed, Plsr<32>,
                   "PLSR with the frequency and the count in two words each.", FLAG_NONE, 1});
    out.push_back({"PLSB", Group::HighSpeed, Plsb,
                   std::string("PLSR from the block S: the base frequency (S, S+1), the frequency (S+2, "
                               "S+3), the count (S+4, S+5) and the ramp time in ms between the base and the "
                               "frequency (S+6).") +
                       kOutputs,
                   FLAG_NONE, 1});
    out.push_back(
        {"PLS", Group::HighSpeed, Pls,
         std::string("Runs the PTO wizard's outline from D(S) (a constant S names the register): n steps of "
                     "a speed and a distance in pulses (two words each), then the highest speed (two words), "
                     "the lowest, and the rise and fall times in ms between the two. The train starts at the "
                     "lowest speed, ramps to each step's speed within its distance and falls to the lowest "
                     "as the last one ends, at the sum of the distances. A speed outside the lowest to the "
                     "highest or a distance below 1 is error 6508 with its register in SD70.") +
             kOutputs,
         FLAG_NONE, 1});
    out.push_back({"PWM", Group::HighSpeed, Pwm,
                   "While the rung is on, the output is on for the width out of each period (ms, by the "
                   "controller clock); a width above the period or a period below 1 is error 6508; the rung "
                   "turning off turns the output off.",
                   FLAG_NONE, 2});
}

} // namespace Sim
