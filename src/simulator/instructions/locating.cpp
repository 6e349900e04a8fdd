// Positioning on the simulated pulse outputs: relative and absolute moves, speed control, homing against
// the near-point and zero-phase inputs, interrupt positioning and the decelerating stop.
#include "groups.h"

#include "simulator/simengine.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Sim {

namespace {

constexpr std::int64_t kMaxHz = 200000;

std::uint16_t* Block(Execution& x, int n) {
    return x.s.Memory().Words(AREA_SD) + kSdPulseBlock + kSdPulseStride * std::uint32_t(n);
}
std::int64_t Block32(Execution& x, int n, std::uint32_t at) {
    const std::uint16_t* w = Block(x, n) + at;
    return std::int32_t(w[0] | std::uint32_t(w[1]) << 16);
}

// A move of the frequency over pulses (negative: in reverse), ramped over the output's ramp time.
PulseMove Positioning(Execution& x, int n, double hz, std::int64_t pulses, bool endless) {
    PulseMove move;
    move.segments = {{hz, std::abs(pulses)}};
    move.endless = endless;
    move.reverse = pulses < 0;
    if (const double rampMs = Block(x, n)[kSdPulseRamp]; rampMs > 0)
        move.riseHzPerS = move.fallHzPerS = hz / (rampMs / 1000);
    return move;
}

void SetDirection(Execution& x, const Operation& op, const PulseOutput& out) {
    x.s.SetBit(op.ops[3], out.Reverse());
}

// DRVI and DRVA: the pulses (relative, or the target position) at the frequency.
template <bool Absolute>
bool DriveMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput& out, int n) {
    std::int64_t pulses, hz;
    if (!ValueIn(x, op.ops[0], 0, 32, INT32_MIN, INT32_MAX, pulses) ||
        !ValueIn(x, op.ops[1], 0, 32, 1, kMaxHz, hz))
        return false;
    move = Positioning(x, n, double(hz), Absolute ? pulses - out.position : pulses, false);
    return true;
}
template <bool Absolute> void Drive(Execution& x, const Operation& op) {
    if (PulseOutput* out = DrivePulses(x, op, op.ops[2], DriveMove<Absolute>, true))
        SetDirection(x, op, *out);
}

// DRISV: DRVI whose frequency follows its operand while it runs.
void DriveVariable(Execution& x, const Operation& op) {
    if (PulseOutput* out = DrivePulses(x, op, op.ops[2], DriveMove<false>, true)) {
        SetDirection(x, op, *out);
        if (std::int64_t hz; ValueIn(x, op.ops[1], 0, 32, 1, kMaxHz, hz))
            out->SetFrequency(double(hz));
    }
}

// PLSV: runs at the frequency (its sign the direction) until the rung turns off or it is 0; a change of
// sign stops and starts again the other way.
bool SpeedMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput&, int n) {
    std::int64_t hz;
    if (!ValueIn(x, op.ops[0], 0, 32, -kMaxHz, kMaxHz, hz) || hz == 0)
        return false;
    move = Positioning(x, n, double(std::abs(hz)), hz < 0 ? -1 : 1, true);
    return true;
}
void Speed(Execution& x, const Operation& op) {
    PulseOutput* out = DrivePulses(x, op, op.ops[1], SpeedMove, true);
    if (!out)
        return;
    x.s.SetBit(op.ops[2], out->Reverse());
    std::int64_t hz;
    if (!ValueIn(x, op.ops[0], 0, 32, -kMaxHz, kMaxHz, hz))
        return;
    if (hz == 0 || (hz < 0) != out->Reverse()) {
        out->Stop(hz == 0);
        x.State(op)[0] = 0; // starts again when the frequency asks for it
        return;
    }
    out->SetFrequency(double(std::abs(hz)));
}

// The homing phases kept in the second state word.
enum HomePhase : std::uint32_t { HOME_SEEKING, HOME_ON_DOG };

// ZRN: in reverse at the home speed until the near-point input turns on, at the creep speed from there,
// and stopped at position 0 where it turns off again.
bool HomeMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput&, int n) {
    std::int64_t home, creep;
    if (!ValueIn(x, op.ops[0], 0, 32, 1, kMaxHz, home) || !ValueIn(x, op.ops[1], 0, 32, 1, home, creep))
        return false;
    move = Positioning(x, n, double(home), -1, true);
    x.State(op)[1] = HOME_SEEKING;
    return true;
}
void Home(Execution& x, const Operation& op) {
    int n = 0;
    PulseOutput* out = DrivePulses(x, op, op.ops[3], HomeMove, true);
    if (!out || !x.engine.Io().Output(op.ops[3], &n))
        return;
    std::uint32_t& phase = x.State(op)[1];
    const bool near = x.s.Bit(op.ops[2]);
    if (phase == HOME_SEEKING && near) {
        phase = HOME_ON_DOG;
        out->SetFrequency(double(std::int32_t(x.s.Value(op.ops[1], 32))));
    } else if (phase == HOME_ON_DOG && !near) {
        out->Complete();
        out->position = 0;
        x.engine.Io().Show(x.s.Memory(), n);
    }
}

// DSZR: ZRN at the output's home and creep speeds (SD178 and SD180 + 20n, two words each), stopped at
// position 0 at the first rising edge of the zero-phase input once the near point was reached.
bool SearchMove(Execution& x, const Operation&, PulseMove& move, const PulseOutput&, int n) {
    const std::int64_t home = Block32(x, n, kSdPulseHomeSpeed), creep = Block32(x, n, kSdPulseCreepSpeed);
    if (home < 1 || home > kMaxHz || creep < 1 || creep > home) {
        Ref block;
        block.kind = Ref::Element;
        block.area = AREA_SD;
        block.number = kSdPulseBlock + kSdPulseStride * std::uint32_t(n);
        x.FailAt(OPERROR_VALUE, block, home < 1 || home > kMaxHz ? kSdPulseHomeSpeed : kSdPulseCreepSpeed);
        return false;
    }
    move = Positioning(x, n, double(home), -1, true);
    return true;
}
void Search(Execution& x, const Operation& op) {
    std::uint32_t* const state = x.State(op); // the drive, the phase, the zero-phase input before
    const bool zero = x.s.Bit(op.ops[1]);
    const bool zeroRose = zero && !state[2];
    state[2] = zero;
    if (!x.acc)
        state[1] = HOME_SEEKING;
    int n = 0;
    PulseOutput* out = DrivePulses(x, op, op.ops[2], SearchMove, true);
    if (!out || !x.engine.Io().Output(op.ops[2], &n))
        return;
    x.s.SetBit(op.ops[3], true);
    if (state[1] == HOME_SEEKING && x.s.Bit(op.ops[0])) {
        state[1] = HOME_ON_DOG;
        out->SetFrequency(double(Block32(x, n, kSdPulseCreepSpeed)));
    } else if (state[1] == HOME_ON_DOG && zeroRose) {
        out->Complete();
        out->position = 0;
        x.engine.Io().Show(x.s.Memory(), n);
        state[1] = HOME_SEEKING;
    }
}

// DVIT: at the frequency in the direction of the pulses' sign until the output's interrupt input (X of
// the output's number) rises, then the pulses' count further. DPIT: DRVI's move, which the interrupt input
// rising during it ends the pulses' count after that point. State: the input before, whether it rose.
void WatchInterrupt(Execution& x, const Operation& op, int n) {
    x.State(op)[1] = x.s.Memory().Bits(AREA_X)[n];
    x.State(op)[2] = 0;
}
bool InterruptMove(Execution& x, const Operation& op, PulseMove& move, const PulseOutput&, int n) {
    std::int64_t pulses, hz;
    if (!ValueIn(x, op.ops[0], 0, 32, INT32_MIN, INT32_MAX, pulses) ||
        !ValueIn(x, op.ops[1], 0, 32, 1, kMaxHz, hz))
        return false;
    move = Positioning(x, n, double(hz), pulses < 0 ? -1 : 1, true);
    WatchInterrupt(x, op, n);
    return true;
}
bool InterruptDrive(Execution& x, const Operation& op, PulseMove& move, const PulseOutput& out, int n) {
    if (!DriveMove<false>(x, op, move, out, n))
        return false;
    WatchInterrupt(x, op, n);
    return true;
}
template <MakeMove Make> void InterruptPositioning(Execution& x, const Operation& op) {
    int n = 0;
    PulseOutput* out = DrivePulses(x, op, op.ops[2], Make, true);
    if (!out || !x.engine.Io().Output(op.ops[2], &n))
        return;
    SetDirection(x, op, *out);
    std::uint32_t* const state = x.State(op);
    const bool input = x.s.Memory().Bits(AREA_X)[n];
    if (input && !state[1] && !state[2]) {
        out->Finish(std::abs(std::int64_t(std::int32_t(x.s.Value(op.ops[0], 32)))));
        state[2] = 1;
    }
    state[1] = input;
}

// LIN: a straight line over two outputs from the block S: the X and Y distances (two words each, in
// pulses, negative in reverse) at the speed along the line (S+4, S+5 in Hz); each output runs at its share
// of the speed, so that both end together. A busy output refuses it until both are free.
void Line(Execution& x, const Operation& op) {
    HighSpeedIo& io = x.engine.Io();
    int nx = 0, ny = 0;
    PulseOutput* ox = io.Output(Arg(op, 1), &nx);
    PulseOutput* oy = io.Output(Arg(op, 2), &ny);
    if (!ox || !oy || nx == ny)
        return x.Fail(OPERROR_OPERAND);
    std::uint32_t& state = x.State(op)[0]; // 0 idle, 1 running, 2 done until the rung turns off
    if (!x.acc) {
        for (PulseOutput* out : {ox, oy})
            if (state == 1 && out->owner == op.slot)
                out->Stop(true);
        state = 0;
        return;
    }
    if (state == 1 && !(ox->Busy() && ox->owner == op.slot) && !(oy->Busy() && oy->owner == op.slot))
        state = 2;
    if (state != 0)
        return;
    if (ox->Busy() || oy->Busy()) {
        x.s.Memory().Bits(AREA_SM)[kSmPulseRefused + std::uint32_t(ox->Busy() ? nx : ny)] = 1;
        return;
    }
    std::int64_t dx, dy, speed;
    const Ref& block = Arg(op, 0);
    if (!ValueIn(x, block, 0, 32, INT32_MIN, INT32_MAX, dx) ||
        !ValueIn(x, block, 2, 32, INT32_MIN, INT32_MAX, dy) || !ValueIn(x, block, 4, 32, 1, kMaxHz, speed))
        return;
    const double length = std::hypot(double(dx), double(dy));
    for (const auto& [out, n, distance, direction] :
         {std::tuple{ox, nx, dx, &Arg(op, 3)}, std::tuple{oy, ny, dy, &Arg(op, 4)}}) {
        const double share = length > 0 ? double(speed) * double(std::abs(distance)) / length : 0;
        out->Start(Positioning(x, n, std::max(share, 1.0), distance, false));
        out->owner = op.slot;
        if (direction->kind != Ref::None)
            x.s.SetBit(*direction, distance < 0);
        io.Show(x.s.Memory(), n);
    }
    state = 1;
}

// STOPDV: on the rising edge of the rung, the output's move falls to a stop on its ramp.
void StopDrive(Execution& x, const Operation& op) {
    int n = 0;
    PulseOutput* out = x.engine.Io().Output(op.ops[0], &n);
    if (!out)
        return x.Fail(OPERROR_OPERAND);
    if (x.Rising(op, x.acc)) {
        out->Stop(true);
        x.engine.Io().Show(x.s.Memory(), n);
    }
}

} // namespace

void AddLocating(InstructionDefs& out) {
    const char* const kRamp =
        " The output (Y0-Y7) ramps up from 0 and down over SD176 + 20 x its number ms (0: "
        "at once); the direction signal is on in reverse.";
    out.push_back({"DRVI", Group::Locating, Drive<false>,
                   std::string("While the rung is on, moves the output by the pulses (negative: in reverse) "
                               "at the frequency and stops there, setting its done flag (SM148+n); the rung "
                               "turning off stops it on its ramp.") +
                       kRamp,
                   FLAG_NONE, 1});
    out.push_back(
        {"DRVA", Group::Locating, Drive<true>,
         std::string("DRVI to the target position (SD164 + 20n, two words) in place of a distance.") + kRamp,
         FLAG_NONE, 1});
    out.push_back({"DRISV", Group::Locating, DriveVariable,
                   "DRVI whose frequency follows its operand while it moves.", FLAG_NONE, 1});
    out.push_back({"PLSV", Group::Locating, Speed,
                   std::string("While the rung is on, runs at the frequency, in reverse when it is negative, "
                               "following it as it changes; 0 stops on the ramp, a change of sign stops and "
                               "starts again the other way.") +
                       kRamp,
                   FLAG_NONE, 1});
    out.push_back({"ZRN", Group::Locating, Home,
                   std::string("Homes in reverse at the home speed until the near-point input turns on, then "
                               "at the creep speed until it turns off again, where it stops with the "
                               "position 0 and its done flag on. The input follows the program, a write, a "
                               "force or a --wire of the output's position.") +
                       kRamp,
                   FLAG_NONE, 2});
    out.push_back(
        {"DSZR", Group::Locating, Search,
         std::string("Homes in reverse at the speed in SD178 + 20n (two words) until the near-point "
                     "input turns on, then at the creep speed in SD180 + 20n until the zero-phase "
                     "input rises, where it stops with the position 0 and its done flag on; "
                     "speeds outside 1-200000 Hz, or a creep speed above the home speed, are error "
                     "6508.") +
             kRamp,
         FLAG_NONE, 3});
    out.push_back(
        {"DVIT", Group::Locating, InterruptPositioning<InterruptMove>,
         std::string("Runs at the frequency in the direction of the pulses' sign until the output's "
                     "interrupt input (X0 for Y0 ... X7 for Y7) rises, then moves the pulses' count "
                     "further and stops.") +
             kRamp,
         FLAG_NONE, 3});
    out.push_back({"DPIT", Group::Locating, InterruptPositioning<InterruptDrive>,
                   "DRVI that the output's interrupt input (X0 for Y0 ... X7 for Y7) rising during the move "
                   "ends the pulses' count after the point it rose at; without it the move stops at its "
                   "pulses.",
                   FLAG_NONE, 3});
    out.push_back({"LIN", Group::Locating, Line,
                   "While the rung is on, moves two outputs along a straight line: the X and Y distances in "
                   "pulses (S, S+2, two words each, negative in reverse) at the speed along the line (S+4, "
                   "two words), each output at its share of the speed so that both end together, with their "
                   "ramps and done flags; the direction signals are on in reverse. Either output busy "
                   "refuses it until both are free.",
                   FLAG_NONE, 1});
    out.push_back({"STOPDV", Group::Locating, StopDrive,
                   "On the rising edge of the rung, the output's move falls to a stop on its ramp (at once "
                   "without one); the instruction that drove it is done.",
                   FLAG_NONE, 1});
}

} // namespace Sim
