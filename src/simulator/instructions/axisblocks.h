#pragma once
// What the motion blocks share: their pins (any output may stay open), the status outputs, and following
// a command on its axis from the rising edge of Execute to its end.

#include "groups.h"

#include <cstddef>
#include <cstdint>

namespace Sim {

// State words of a block that issues commands: Execute (or the jog's way) in the scan before, the command
// it issued and waits on, the status it shows, and its error ID.
constexpr std::uint8_t kAxisBlockWords = 4;
constexpr std::uint32_t SHOW_BUSY = 1, SHOW_DONE = 2, SHOW_ABORTED = 4, SHOW_ERROR = 8;

void SetBitPin(Execution& x, const Ref& r, bool on);
void SetIntPin(Execution& x, const Ref& r, std::int32_t v, int bits = 16);
void SetRealPin(Execution& x, const Ref& r, double v);
float RealPin(Execution& x, const Operation& op, std::size_t i);
std::int32_t IntPin(Execution& x, const Operation& op, std::size_t i, int bits = 16);
bool BitPin(Execution& x, const Operation& op, std::size_t i);
// The axis of the number in pin i on the bus, or null.
Axis* AxisPin(Execution& x, const Operation& op, AxisBus bus = AxisBus::Ethercat, std::size_t i = 0);

// Where a block's status outputs are; kNoPin for one it lacks.
constexpr std::size_t kNoPin = SIZE_MAX;
struct StatusPins {
    std::size_t state = kNoPin; // Done, Valid, InVelocity, Status: what the block shows it reached
    std::size_t busy = kNoPin, aborted = kNoPin, error = kNoPin, errorId = kNoPin;
};
// The MC blocks' outputs from pin first on: the state flag where the block has one, Busy, Aborted where
// another command can take the axis over, Error and ErrorID.
StatusPins McStatus(std::size_t first, bool state = true, bool aborts = true);
// ErrorID shows the error only with Error.
void WriteStatus(Execution& x, const Operation& op, const StatusPins& pins, std::uint32_t show,
                 std::uint16_t error);

// A speed, ramps and jerk from a block: 0 takes the axis' own, more is held to it.
struct RampPins {
    float acc = 0.0f, dec = 0.0f, jerk = 0.0f;
};
float Limited(float value, float most);
motion::Ramps RampsOf(const Axis& axis, float velocity, const RampPins& ramps);

// Follows the command the block issued: Busy while it waits or runs (with the state flag once a speed
// is reached), then its end. The end shows while Execute stays on, or for one scan after it went off.
// issue makes the command on the rising edge of Execute: its number, or 0 with the error.
template <typename Issue>
void CommandBlock(Execution& x, const Operation& op, const StatusPins& pins, Issue issue) {
    std::uint32_t* w = x.State(op);
    const bool execute = x.acc;
    if (execute && !w[0]) {
        std::uint16_t error = AXERR_NONE;
        const std::uint32_t before = w[1];
        w[1] = issue(error);
        x.mem.motion.Forget(before);
        w[2] = w[1] ? SHOW_BUSY : SHOW_ERROR;
        w[3] = error;
    }
    w[0] = execute;
    if (w[1]) {
        const CommandResult r = x.mem.motion.Result(w[1]);
        switch (r.outcome) {
        case Outcome::Waiting:
            w[2] = SHOW_BUSY;
            break;
        case Outcome::Running:
            w[2] = SHOW_BUSY | (r.reached ? SHOW_DONE : 0);
            break;
        case Outcome::Done:
            w[2] = SHOW_DONE;
            break;
        case Outcome::Aborted:
            w[2] = SHOW_ABORTED;
            break;
        case Outcome::Failed:
            w[2] = SHOW_ERROR;
            w[3] = r.error;
            break;
        }
        if (w[2] & (SHOW_DONE | SHOW_ABORTED | SHOW_ERROR) && !(w[2] & SHOW_BUSY))
            w[1] = 0;
    }
    WriteStatus(x, op, pins, w[2], std::uint16_t(w[3]));
    if (!execute && !w[1])
        w[2] = w[3] = 0;
}

// A block that commands the axis of pin 0: make gives the command from the axis and the pins.
template <typename Make>
void AxisCommandBlock(Execution& x, const Operation& op, const StatusPins& pins, Make make,
                      AxisBus bus = AxisBus::Ethercat) {
    CommandBlock(x, op, pins, [&](std::uint16_t& error) -> std::uint32_t {
        Axis* axis = AxisPin(x, op, bus);
        if (!axis) {
            error = AXERR_NO_AXIS;
            return 0;
        }
        return x.mem.motion.Issue(*axis, make(*axis), error);
    });
}

// A block that acts on the rising edge of Execute: act gives the error ID, 0 for done, shown while Execute
// stays on and for one scan after.
template <typename Act> void EdgeBlock(Execution& x, const Operation& op, const StatusPins& pins, Act act) {
    std::uint32_t* w = x.State(op);
    if (x.acc && !w[0]) {
        w[3] = act();
        w[2] = w[3] ? SHOW_ERROR : SHOW_DONE;
    }
    w[0] = x.acc;
    WriteStatus(x, op, pins, w[2], std::uint16_t(w[3]));
    if (!x.acc)
        w[2] = w[3] = 0;
}

// The axis parameters by number: 0 pulses per turn, 1 top speed, 2 acceleration, 3 jerk, 4 and 5 the
// positive and negative software limit, 6 the software limits on (1) or off (0).
constexpr int kAxisParameters = 7;
// Those of them in axis units.
inline bool ParameterInUnits(int n) {
    return n >= 1 && n <= 5;
}
double AxisParameter(const AxisConfig& c, int n);
// False, nothing changed, for a number outside the table or a count, speed, acceleration or jerk not
// above 0.
bool SetAxisParameter(AxisConfig& c, int n, double value);

// Homing runs to the simulated origin switch at speed and acc (0: the axis' homing settings) and makes
// its place the home position.
AxisCommand HomeCommand(const Axis& axis, double position, float speed, float acc);

// Power follows Enable; the state flag shows the drive's power, Error the axis in error stop.
void PowerBlock(Execution& x, const Operation& op, const StatusPins& pins, AxisBus bus = AxisBus::Ethercat);
// Leaves error stop once the braking has ended (Busy until then), on the rising edge of Execute.
void ResetBlock(Execution& x, const Operation& op, const StatusPins& pins, AxisBus bus = AxisBus::Ethercat);

// Runs the axis of pin 0 the way way (1 forward, -1 backward) at speed, halting it when way turns 0.
void Jog(Execution& x, const Operation& op, int way, float speed, const RampPins& ramps,
         const StatusPins& pins, AxisBus bus = AxisBus::Ethercat);

} // namespace Sim
