/*
 * Holds what the motion blocks have in common: reading and writing pins that may be open, laying
 * out and writing status outputs, fitting speeds and ramps to the limits of an axis, and the state
 * machines for jogging, power and reset. Each state machine compares its input with what it kept
 * in the operation's state words, hands commands to the motion simulation, and ends by passing
 * flags and error to WriteStatus. The state words are the memory between calls, so a block has to
 * run with its input off as well to notice the change.
 */
#include "axisblocks.h"

#include <algorithm>
#include <cmath>

namespace Sim {

void SetBitPin(Execution& x, const Ref& r, bool on) {
    if (r.kind != Ref::None)
        x.s.SetBit(r, on);
}
void SetIntPin(Execution& x, const Ref& r, std::int32_t v, int bits) {
    if (r.kind != Ref::None)
        x.s.SetValue(r, bits, std::uint32_t(v));
}
void SetRealPin(Execution& x, const Ref& r, double v) {
    if (r.kind != Ref::None)
        x.s.SetReal(r, float(v));
}
float RealPin(Execution& x, const Operation& op, std::size_t i) {
    const Ref& r = Arg(op, i);
    return r.kind == Ref::None ? 0.0f : x.s.Real(r);
}
std::int32_t IntPin(Execution& x, const Operation& op, std::size_t i, int bits) {
    const Ref& r = Arg(op, i);
    return r.kind == Ref::None ? 0 : x.s.Int(r, bits);
}
bool BitPin(Execution& x, const Operation& op, std::size_t i) {
    const Ref& r = Arg(op, i);
    return r.kind != Ref::None && x.s.Bit(r);
}

// An open pin reads as 0 through IntPin, so it looks for axis 0.
Axis* AxisPin(Execution& x, const Operation& op, AxisBus bus, std::size_t i) {
    return x.mem.motion.Find(IntPin(x, op, i), bus);
}

// The pins follow each other without gaps, so an output the block lacks moves the later ones up:
// McStatus(8) gives 8 to 12, while McStatus(1, true, false) gives state 1, busy 2, error 3 and
// errorId 4.
StatusPins McStatus(std::size_t first, bool state, bool aborts) {
    StatusPins pins;
    std::size_t i = first;
    if (state)
        pins.state = i++;
    pins.busy = i++;
    if (aborts)
        pins.aborted = i++;
    pins.error = i++;
    pins.errorId = i;
    return pins;
}

// Writes each pin the block has, on or off, so that no flag lingers from the call before.
void WriteStatus(Execution& x, const Operation& op, const StatusPins& pins, std::uint32_t show,
                 std::uint16_t error) {
    const auto bit = [&](std::size_t pin, bool on) {
        if (pin != kNoPin)
            SetBitPin(x, Arg(op, pin), on);
    };
    bit(pins.state, show & SHOW_DONE);
    bit(pins.busy, show & SHOW_BUSY);
    bit(pins.aborted, show & SHOW_ABORTED);
    bit(pins.error, show & SHOW_ERROR);
    if (pins.errorId != kNoPin)
        SetIntPin(x, Arg(op, pins.errorId), show & SHOW_ERROR ? error : 0);
}

// n indexes the table unchecked, so the caller has to keep it within 0 to kAxisParameters - 1.
double AxisParameter(const AxisConfig& c, int n) {
    const double values[kAxisParameters] = {
        double(c.pulsesPerRev),  c.maxSpeed, c.maxAcc, c.maxJerk, c.posLimit, c.negLimit,
        c.softLimits ? 1.0 : 0.0};
    return values[n];
}

bool SetAxisParameter(AxisConfig& c, int n, double value) {
    // All checks come before the first write. Parameters 0 to 3 must be above 0; the software
    // limits may be 0 or negative.
    if (n < 0 || n >= kAxisParameters || !std::isfinite(value) || (n <= 3 && !(value > 0.0)))
        return false;
    switch (n) {
    case 0:
        c.pulsesPerRev = std::uint32_t(std::llround(value));
        break;
    case 1:
        c.maxSpeed = float(value);
        break;
    case 2:
        c.maxAcc = float(value);
        break;
    case 3:
        c.maxJerk = float(value);
        break;
    case 4:
        c.posLimit = float(value);
        break;
    case 5:
        c.negLimit = float(value);
        break;
    default:
        c.softLimits = value != 0.0;
        break;
    }
    return true;
}

// With most at 500, a value of 200 stays 200, 800 becomes 500, and 0 or a negative value becomes
// 500 too.
float Limited(float value, float most) {
    return value > 0.0f ? std::min(value, most) : most;
}

// Each value is held to its limit, scaled by the tuning, and held again, since a factor above 1
// could lift it over the limit: speed -80 with limit 100 and factor 2 gives 80, 160, then 100. The
// sign is dropped. A velocity of 0 stays 0, whereas a ramp of 0 takes the axis' limit.
motion::Ramps RampsOf(const Axis& axis, float velocity, const RampPins& r) {
    const AxisConfig& c = axis.Config();
    const AxisTuning& t = axis.Tuning();
    const auto scaled = [](float value, float factor, float most) { return std::min(value * factor, most); };
    return {scaled(std::min(std::abs(velocity), c.maxSpeed), t.velocityFactor, c.maxSpeed),
            scaled(Limited(r.acc, c.maxAcc), t.accelerationFactor, c.maxAcc),
            scaled(Limited(r.dec, c.maxAcc), t.accelerationFactor, c.maxAcc),
            scaled(Limited(r.jerk, c.maxJerk), t.jerkFactor, c.maxJerk)};
}

void Jog(Execution& x, const Operation& op, int way, float speed, const RampPins& ramps,
         const StatusPins& pins, AxisBus bus) {
    std::uint32_t* w = x.State(op);
    Axis* axis = AxisPin(x, op, bus);
    // The way is stored unsigned, so -1 is kept as 0xFFFFFFFF and still compares equal in the next
    // call. A turn straight from 1 to -1 issues a new command without a halt between.
    if (std::uint32_t(way) != w[0]) {
        std::uint16_t error = AXERR_NO_AXIS;
        std::uint32_t id = 0;
        if (axis) {
            const motion::Ramps r = RampsOf(*axis, speed, ramps);
            const AxisCommand c = way ? AxisCommand{CommandKind::Velocity, way * std::abs(speed), r, false}
                                      : AxisCommand{CommandKind::Halt, 0.0, r, false};
            // Letting go of a jog that no longer runs leaves the axis alone.
            error = AXERR_NONE;
            // Here w[1] is still the earlier command: it decides whether a halt is needed and is
            // forgotten only after the new one was issued.
            id = way || w[1] ? x.mem.motion.Issue(*axis, c, error) : 0;
            x.mem.motion.Forget(w[1]);
        }
        w[0] = std::uint32_t(way);
        w[1] = id;
        w[2] = id ? SHOW_BUSY : error ? SHOW_ERROR : 0u;
        w[3] = error;
    }
    if (w[1]) {
        const CommandResult r = x.mem.motion.Result(w[1]);
        if (r.outcome == Outcome::Aborted || r.outcome == Outcome::Failed || r.outcome == Outcome::Done) {
            // Following ends here, but an aborted or error status stays in w[2] until the way
            // changes. A halt that is done leaves all flags off.
            w[1] = 0;
            w[2] = r.outcome == Outcome::Aborted  ? SHOW_ABORTED
                   : r.outcome == Outcome::Failed ? SHOW_ERROR
                                                  : 0u;
            w[3] = r.error;
        } else if (way && r.reached) {
            w[2] = SHOW_BUSY | SHOW_DONE;
        }
    }
    WriteStatus(x, op, pins, w[2], std::uint16_t(w[3]));
}

// acc serves for speeding up and braking alike. The values do not pass through RampsOf, so the
// tuning factors are not applied here.
AxisCommand HomeCommand(const Axis& axis, double position, float speed, float acc) {
    const AxisConfig& c = axis.Config();
    return {CommandKind::Home,
            position,
            {Limited(speed > 0.0f ? speed : c.homeSpeed, c.maxSpeed),
             Limited(acc > 0.0f ? acc : c.homeAcc, c.maxAcc), Limited(acc > 0.0f ? acc : c.homeAcc, c.maxAcc),
             c.maxJerk},
            false};
}

void PowerBlock(Execution& x, const Operation& op, const StatusPins& pins, AxisBus bus) {
    std::uint32_t* w = x.State(op);
    Axis* axis = AxisPin(x, op, bus);
    const bool enable = x.acc;
    // An enabled drive that lost its power (a restart of the bus) takes it again.
    if (axis && (enable != bool(w[0]) || (enable && !axis->Powered())))
        x.mem.motion.Power(*axis, enable);
    // Kept even without an axis; if the axis turns up later with Enable on, the test of Powered
    // above still switches it on.
    w[0] = enable;
    std::uint32_t show = enable ? SHOW_BUSY : 0;
    std::uint16_t error = AXERR_NONE;
    if (enable && !axis) {
        show = SHOW_ERROR;
        error = AXERR_NO_AXIS;
    } else if (enable && axis->State() == AxisState::ErrorStop) {
        show |= SHOW_ERROR;
        error = axis->Error();
    }
    // Asks the drive, not Enable, so the flag stays on for as long as the axis has power.
    if (axis && axis->Powered())
        show |= SHOW_DONE;
    WriteStatus(x, op, pins, show, error);
}

// w[1] is the progress: 0 idle, 1 asked for and tried again in each call, 2 done.
void ResetBlock(Execution& x, const Operation& op, const StatusPins& pins, AxisBus bus) {
    std::uint32_t* w = x.State(op);
    Axis* axis = AxisPin(x, op, bus);
    const bool execute = x.acc;
    if (execute && !w[0])
        w[1] = 1;
    w[0] = execute;
    std::uint32_t show = 0;
    std::uint16_t error = AXERR_NONE;
    if (w[1] && !axis) {
        show = SHOW_ERROR;
        error = AXERR_NO_AXIS;
        w[1] = 0;
    } else if (w[1] == 1) {
        show = x.mem.motion.Reset(*axis) ? SHOW_DONE : SHOW_BUSY;
        if (show == SHOW_DONE)
            w[1] = 2;
    } else if (w[1] == 2) {
        show = SHOW_DONE;
    }
    WriteStatus(x, op, pins, show, error);
    // Cleared after the outputs are written, so Done still shows in the call where Execute went
    // off. A reset still waiting gets its last try in that call and is then given up.
    if (!execute)
        w[1] = 0;
}

} // namespace Sim
