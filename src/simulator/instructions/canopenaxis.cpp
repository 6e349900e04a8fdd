// The CANopen axis instructions on the simulated drives of the network, by node number: the same axis
// state machine and commands as the MC blocks. The plain forms count positions in the drive's increments
// (its encoder pulses) and speeds in increments a second; the _R forms in the axis' units.
#include "axisblocks.h"
#include "groups.h"

#include <cmath>

namespace Sim {

namespace {

// The shared blocks default to the EtherCAT bus, so each call here has to pass this one, or the
// node number would be looked up among the EtherCAT axes.
constexpr AxisBus kBus = AxisBus::Canopen;

// The bit and the error word that close most of the instructions.
StatusPins Closing(std::size_t bit) {
    // Busy and aborted stay at kNoPin, so an aborted command shows only as the bit being off, and
    // a failure only in the word. Closing(2) puts the bit in pin 2 and the word in pin 3.
    StatusPins pins;
    pins.state = bit;
    pins.error = kNoPin;
    pins.errorId = bit + 1;
    return pins;
}

// At 0.01 units a pulse, 2000 increments become 20.0 units. Speeds and decelerations use the same
// factor, since their time part is in seconds in both forms.
template <bool Real> double UnitsPin(Execution& x, const Operation& op, std::size_t i, const Axis& axis) {
    if constexpr (Real)
        return RealPin(x, op, i);
    else
        return double(IntPin(x, op, i, 32)) * axis.Config().UnitsPerPulse();
}

// Rounds to the nearest increment: 20.004 units at 0.01 units a pulse are written as 2000.
template <bool Real> void SetUnitsPin(Execution& x, const Ref& r, double units, const Axis& axis) {
    if constexpr (Real)
        SetRealPin(x, r, units);
    else
        SetIntPin(x, r, std::int32_t(std::llround(units / axis.Config().UnitsPerPulse())), 32);
}

void McPowerCan(Execution& x, const Operation& op) {
    PowerBlock(x, op, Closing(1), kBus);
}

void McResetCan(Execution& x, const Operation& op) {
    ResetBlock(x, op, Closing(1), kBus);
}

// Deceleration in increments a second squared; 0 takes the axis' own.
template <CommandKind Kind> void Braking(Execution& x, const Operation& op) {
    // The command is built only on the rising edge, so a deceleration changed while the rung stays
    // on has no effect until the next edge.
    AxisCommandBlock(
        x, op, Closing(2),
        [&](const Axis& axis) {
            // The plain form is fixed here, as these instructions have no _R twin.
            const float dec = float(UnitsPin<false>(x, op, 1, axis));
            return AxisCommand{Kind, 0.0, RampsOf(axis, axis.Config().maxSpeed, {0, dec, 0}), false};
        },
        kBus);
    // A stop is held until the rung goes off, so the release is asked for in each call with the
    // rung off. It comes after the command block has dealt with the edge. A halt holds nothing and
    // needs no release.
    if (Kind == CommandKind::Stop && !x.acc)
        if (Axis* axis = AxisPin(x, op, kBus))
            x.mem.motion.ReleaseStop(*axis);
}

// Speed and acceleration are passed as 0, which makes HomeCommand take the axis' homing settings.
template <bool Real> void Home(Execution& x, const Operation& op) {
    AxisCommandBlock(
        x, op, Closing(3),
        [&](const Axis& axis) { return HomeCommand(axis, UnitsPin<Real>(x, op, 2, axis), 0, 0); }, kBus);
}

// Kind alone decides whether pin 1 is a place or a distance. The direction comes from there, as
// RampsOf drops the sign of the speed in pin 2. The empty ramps take the axis' own limits.
template <bool Real, CommandKind Kind> void Move(Execution& x, const Operation& op) {
    AxisCommandBlock(
        x, op, Closing(3),
        [&](const Axis& axis) {
            const float v = float(UnitsPin<Real>(x, op, 2, axis));
            return AxisCommand{Kind, UnitsPin<Real>(x, op, 1, axis), RampsOf(axis, v, {}), false};
        },
        kBus);
}

template <bool Real> void MoveVelocity(Execution& x, const Operation& op) {
    AxisCommandBlock(
        x, op, Closing(2),
        [&](const Axis& axis) {
            const double v = UnitsPin<Real>(x, op, 1, axis);
            // The signed speed goes into the command and gives the direction; RampsOf uses only
            // its size.
            return AxisCommand{CommandKind::Velocity, v, RampsOf(axis, float(v), {}), false};
        },
        kBus);
}

template <bool Real> void JogCan(Execution& x, const Operation& op) {
    const Axis* axis = AxisPin(x, op, kBus);
    // The axis is needed to convert the speed. Without one the speed is taken as 0, and Jog, which
    // looks the axis up again, reports the error.
    const double v = axis ? UnitsPin<Real>(x, op, 1, *axis) : 0.0;
    // The sign becomes the way: -50 runs backward, while 0 counts as forward. Jog issues a command
    // only when the way changes, so a new speed of the same sign is taken up at the next start.
    Jog(x, op, x.acc ? (v < 0 ? -1 : 1) : 0, float(v), {}, Closing(2), kBus);
}

template <bool Real> void ReadPosition(Execution& x, const Operation& op) {
    // With the rung off or no such node the register keeps its last value; these reads have no
    // error output.
    if (const Axis* axis = AxisPin(x, op, kBus); x.acc && axis)
        SetUnitsPin<Real>(x, Arg(op, 1), axis->Position(), *axis);
}

template <bool Real> void ReadVelocity(Execution& x, const Operation& op) {
    if (const Axis* axis = AxisPin(x, op, kBus); x.acc && axis)
        SetUnitsPin<Real>(x, Arg(op, 1), axis->Velocity(), *axis);
}

// The parameters in the drive's increments where the axis counts in units.
std::int32_t Parameter(const AxisConfig& c, int n) {
    // At 0.01 units a pulse a top speed of 50 units a second reads as 5000. The pulses per turn
    // and the switch for the software limits are not in units and pass unchanged.
    const double value = AxisParameter(c, n);
    return std::int32_t(std::llround(ParameterInUnits(n) ? value / c.UnitsPerPulse() : value));
}

void ReadParameter(Execution& x, const Operation& op) {
    const Axis* axis = AxisPin(x, op, kBus);
    const int n = IntPin(x, op, 1);
    // The range has to be tested here because AxisParameter does not test it. A number outside the
    // table leaves the output as it was.
    if (x.acc && axis && n >= 0 && n < kAxisParameters)
        SetIntPin(x, Arg(op, 2), Parameter(axis->Config(), n), 32);
}

// A write on the rising edge.
void WriteParameter(Execution& x, const Operation& op) {
    EdgeBlock(x, op, Closing(3), [&] {
        Axis* axis = AxisPin(x, op, kBus);
        if (!axis)
            return std::uint16_t(AXERR_NO_AXIS);
        const int n = IntPin(x, op, 1);
        const double value = IntPin(x, op, 2, 32);
        // Changes are made to a copy, so a refused value never reaches the axis; an accepted one
        // goes in as a whole through Reconfigure.
        AxisConfig c = axis->Config();
        // The reverse of Parameter: 3000 increments at 0.01 units a pulse are stored as 30 units.
        if (!SetAxisParameter(c, n, ParameterInUnits(n) ? value * c.UnitsPerPulse() : value))
            return std::uint16_t(AXERR_PARAMETER);
        x.mem.motion.Reconfigure(*axis, c);
        return std::uint16_t(AXERR_NONE);
    });
}

} // namespace

void AddCanopenAxis(InstructionDefs& out) {
    // Each instruction gets the full set of state words, though the reading ones use none, so one
    // helper serves them all.
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::CanopenAxis, run, text, FLAG_NONE, kAxisBlockWords});
    };
    // Lists the plain form and its _R twin under one text, so that text has to hold for both.
    const auto both = [&](const char* name, Executor plain, Executor real, const char* text) {
        add(name, plain, text);
        add((std::string(name) + "_R").c_str(), real, text);
    };
    add("MCPOWER", McPowerCan,
        "Powers the simulated CANopen drive of the node while the rung is on, as MC_Power does; the bit "
        "shows "
        "the power, the word the axis error (the error IDs of MC_ReadAxisError).");
    add("MCRESET", McResetCan, "Takes the drive out of error stop, as MC_Reset does.");
    add("MCSTOP", Braking<CommandKind::Stop>,
        "Brakes the drive with the deceleration in increments a second squared (0: the axis' own) and holds "
        "it stopped while the rung is on, as MC_Stop does.");
    add("MCHALT", Braking<CommandKind::Halt>, "Brakes the drive to standstill, as MC_Halt does.");
    add("MCRDPAR", ReadParameter,
        "Reads a drive parameter in increments: 0 pulses per turn, 1 top speed, 2 acceleration, 3 jerk, 4 "
        "and "
        "5 the positive and negative software limit, 6 the software limits on (1).");
    add("MCWRPAR", WriteParameter,
        "Writes a drive parameter (the numbers of MCRDPAR) on the rising edge; a pulse count, speed, "
        "acceleration or jerk not above 0 is refused with error 5.");
    both("MCRDPOS", ReadPosition<false>, ReadPosition<true>,
         "Writes the drive's actual position while the rung is on: in increments, the _R form in the axis' "
         "units.");
    both("MCRDVEL", ReadVelocity<false>, ReadVelocity<true>,
         "Writes the drive's actual speed while the rung is on: in increments a second, the _R form in the "
         "axis' units.");
    both("MCHOME", Home<false>, Home<true>,
         "Runs to the simulated origin switch and makes its place the home position, as MC_Home does; the "
         "homing mode takes no part.");
    both("MCMOVABS", Move<false, CommandKind::Position>, Move<true, CommandKind::Position>,
         "Moves the drive to the target at the speed with the axis' acceleration, deceleration and jerk, "
         "along the speed-profile planner's S-curve, aborting the running command, as MC_MoveAbsolute does.");
    both("MCMOVREL", Move<false, CommandKind::Relative>, Move<true, CommandKind::Relative>,
         "Moves the drive by the distance, as MC_MoveRelative does.");
    both("MCMOVVEL", MoveVelocity<false>, MoveVelocity<true>,
         "Runs the drive at the speed without end (negative: the other way); the bit shows the speed "
         "reached.");
    both("MCJOG", JogCan<false>, JogCan<true>,
         "Runs the drive at the speed while the rung is on (negative: backward) and halts it when the rung "
         "goes off; the bit shows the speed reached.");
}

} // namespace Sim
