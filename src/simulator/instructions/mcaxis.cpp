// The single-axis function blocks on the simulated axes: power, reset, homing, stops, the point-to-point and
// velocity moves, jogging, and the readings of position, speed, state and error. The rung's state is the
// block's Execute (or Enable); the pins follow the model's entries: the axis number, the inputs, the
// results, then the status outputs, any of which may stay open.
#include "axisblocks.h"
#include "groups.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Sim {

namespace {

// Direction 3 (negative) or a negative speed runs the negative way.
double Signed(float velocity, std::int32_t direction) {
    // Taking the absolute value first keeps Direction 3 from flipping an already negative speed:
    // 50 and -50 both give -50 with Direction 3. With any other direction the sign of the velocity
    // stands, so -50 still runs the negative way.
    return direction == 3 ? -std::abs(velocity) : velocity;
}

// The lambda only describes the move; AxisCommandBlock looks up the axis, issues the command and
// drives the status pins from pin 8 on. Pins 1 to 5 are position, speed, acceleration,
// deceleration and jerk. Pin 6, the direction, is deliberately not read, so the buffer mode sits
// at pin 7.
void McMoveAbsolute(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(8), [&](const Axis& axis) {
        return AxisCommand{
            CommandKind::Position, RealPin(x, op, 1),
            RampsOf(axis, RealPin(x, op, 2), {RealPin(x, op, 3), RealPin(x, op, 4), RealPin(x, op, 5)}),
            IntPin(x, op, 7) != 0};
    });
}

// Without a direction pin everything after the jerk moves down by one against the absolute move:
// buffer mode at 6, status from 7. The value is a distance, which CommandKind::Relative tells the
// motion side to add to the start of the move.
void McMoveRelative(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(7), [&](const Axis& axis) {
        return AxisCommand{
            CommandKind::Relative, RealPin(x, op, 1),
            RampsOf(axis, RealPin(x, op, 2), {RealPin(x, op, 3), RealPin(x, op, 4), RealPin(x, op, 5)}),
            IntPin(x, op, 6) != 0};
    });
}

// For a velocity command the value is the signed target speed, not a position. The direction at
// pin 5 acts only through that sign; the ramps are built from the speed as it stands on the pin.
void McMoveVelocity(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(7), [&](const Axis& axis) {
        const float v = RealPin(x, op, 1);
        return AxisCommand{CommandKind::Velocity, Signed(v, IntPin(x, op, 5)),
                           RampsOf(axis, v, {RealPin(x, op, 2), RealPin(x, op, 3), RealPin(x, op, 4)}),
                           IntPin(x, op, 6) != 0};
    });
}

// MC_Halt brings the axis to standstill and can be aborted; MC_Stop holds it in stopping while Execute
// stays on and takes no other command meanwhile.
void McHalt(Execution& x, const Operation& op) {
    // A halt has no target, so its value is 0.0 and unused inputs get neutral settings: the axis'
    // top speed and an acceleration of 0, which stands for the axis' own. Only deceleration (pin
    // 1) and jerk (pin 2) come from the block.
    AxisCommandBlock(x, op, McStatus(4), [&](const Axis& axis) {
        return AxisCommand{CommandKind::Halt, 0.0,
                           RampsOf(axis, axis.Config().maxSpeed, {0, RealPin(x, op, 1), RealPin(x, op, 2)}),
                           IntPin(x, op, 3) != 0};
    });
}

// Same braking command as the halt but of kind Stop and never buffered, so it has no buffer mode
// pin and its status starts one pin earlier, at 3.
void McStop(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(3), [&](const Axis& axis) {
        return AxisCommand{CommandKind::Stop, 0.0,
                           RampsOf(axis, axis.Config().maxSpeed, {0, RealPin(x, op, 1), RealPin(x, op, 2)}),
                           false};
    });
    // The hold of a stop ends here and not in AxisCommandBlock, which knows nothing special about
    // this kind at the call. It runs on each scan with Execute off, not just on the falling edge,
    // so ReleaseStop has to cope with an axis that is not in stopping.
    if (!x.acc)
        if (Axis* axis = AxisPin(x, op))
            x.mem.motion.ReleaseStop(*axis);
}

// The two zeros stand for the search speed and acceleration and leave both to the axis' homing
// settings. HomeCommand has no parameter for buffering, so the flag is set on the finished
// command.
void McHome(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(3), [&](const Axis& axis) {
        AxisCommand c = HomeCommand(axis, RealPin(x, op, 1), 0, 0);
        c.buffered = IntPin(x, op, 2) != 0;
        return c;
    });
}

// Reads the position from pin 2, the search speed from pin 3 and the acceleration from pin 5. Pins
// 1, 4 and 6 are skipped on purpose, yet they still count in the numbering, which is why the
// status starts at 7.
void McHoming(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(7), [&](const Axis& axis) {
        return HomeCommand(axis, RealPin(x, op, 2), RealPin(x, op, 3), RealPin(x, op, 5));
    });
}

// Jogging: forward or backward at the block's speed while one of the two is on (both on is neither), a
// halt when they go off.
void McJog(Execution& x, const Operation& op) {
    // Both directions are masked with the rung, so an Execute that goes off looks the same to Jog
    // as releasing both buttons.
    const bool forward = x.acc && BitPin(x, op, 1), backward = x.acc && BitPin(x, op, 2);
    // Jog is called on every scan, also with direction 0, because that is how it learns that the
    // buttons were released. Equal inputs, both off or both on, give 0; otherwise forward gives 1
    // and backward -1.
    Jog(x, op,
        forward == backward ? 0
        : forward           ? 1
                            : -1,
        RealPin(x, op, 3), {RealPin(x, op, 4), RealPin(x, op, 5), RealPin(x, op, 6)},
        McStatus(7, false, true));
}

// MC_Move follows its inputs while enabled: a change of the mode, position or speed issues the move anew
// (MoveMode 0 absolute, 1 relative, 2 at the speed), aborting the one before. Its inputs as last issued
// follow the block's four words.
constexpr std::uint8_t kMoveWords = kAxisBlockWords + 3;

void McMove(Execution& x, const Operation& op) {
    std::uint32_t* w = x.State(op);
    // The floats are kept and compared as raw bits, not as numbers. A NaN on a pin therefore
    // equals its stored copy and does not issue the move again on each scan; in return a change
    // from 0.0 to -0.0 counts as a new input.
    const std::uint32_t inputs[3] = {std::uint32_t(IntPin(x, op, 1)),
                                     std::bit_cast<std::uint32_t>(RealPin(x, op, 2)),
                                     std::bit_cast<std::uint32_t>(RealPin(x, op, 3))};
    // Compares only while enabled, so changes made with Enable off are noticed at the next enabled
    // scan. Acceleration, deceleration and jerk are not among the watched inputs: changing them
    // alone leaves the running move as it was issued, and they take effect with the next change of
    // mode, position or speed.
    if (x.acc && !std::equal(inputs, inputs + 3, w + kAxisBlockWords)) {
        std::copy(inputs, inputs + 3, w + kAxisBlockWords);
        // Clearing the stored Execute state has to come before AxisCommandBlock, which would
        // otherwise see Enable still on and find no edge. In mode 1, turning Position from 10 to
        // 20 thus starts a second relative move, by 20.
        w[0] = 0; // a new command, as on a rising edge
    }
    // The command is built from the pins again and is never buffered, so a reissued move replaces
    // the running one instead of queueing behind it.
    AxisCommandBlock(x, op, McStatus(7), [&](const Axis& axis) {
        const std::int32_t mode = IntPin(x, op, 1);
        const float v = RealPin(x, op, 3);
        const motion::Ramps ramps =
            RampsOf(axis, v, {RealPin(x, op, 4), RealPin(x, op, 5), RealPin(x, op, 6)});
        // Modes outside 0 to 2 also land on Position here; the NaN set further down is what keeps
        // them from becoming a real move.
        const CommandKind kind = mode == 2   ? CommandKind::Velocity
                                 : mode == 1 ? CommandKind::Relative
                                             : CommandKind::Position;
        AxisCommand c{kind, mode == 2 ? double(v) : double(RealPin(x, op, 2)), ramps, false};
        // The lambda can return only a command and has no way to report an error itself. An
        // impossible value makes the motion side refuse the command, so a mode of 5 ends as an
        // ordinary parameter error on the block.
        if (mode < 0 || mode > 2)
            c.value = std::nan(""); // refused as a value the axis cannot take
        return c;
    });
}

// Uses the plainer CommandBlock, because the result is not an AxisCommand but a change to whatever
// the axis is running. The lambda therefore has to look up the axis, report errors through the
// reference and return the number that CommandBlock goes on with, 0 when nothing was issued.
void McMoveSuperImposed(Execution& x, const Operation& op) {
    CommandBlock(x, op, McStatus(6), [&](std::uint16_t& error) -> std::uint32_t {
        Axis* axis = AxisPin(x, op);
        if (!axis) {
            error = AXERR_NO_AXIS;
            return 0;
        }
        // These ramps serve the case of a standing axis, where the distance becomes a move of its
        // own. The speed difference from pin 2 is passed separately, so the ramps carry the axis'
        // top speed.
        const motion::Ramps ramps = RampsOf(*axis, axis->Config().maxSpeed,
                                            {RealPin(x, op, 3), RealPin(x, op, 4), RealPin(x, op, 5)});
        return x.mem.motion.Superimpose(*axis, RealPin(x, op, 1), RealPin(x, op, 2), ramps, error);
    });
}

// Torque on the simulated load, a pure inertia whose rated torque (1000 in 0.1 %) gives the axis' maximum
// acceleration: the axis speeds up with it to the speed limit (the way of the torque's sign, or Direction 3
// negative); InTorque from the start. The torque ramp, in 0.1 % a second, sets the jerk.
AxisCommand TorqueCommand(const Axis& axis, float torque, float ramp, float limit, std::int32_t direction) {
    // With a maxAcc of 2000, a torque of 500 (50 % of rated) gives an acceleration of 1000, and a
    // ramp of 100 (10 % a second) a jerk of 200, so the full torque is reached after 1000 / 200 =
    // 5 seconds. A ramp of 0 or less falls back to the axis' top jerk.
    const AxisConfig& c = axis.Config();
    const float acc = std::abs(torque) / 1000.0f * c.maxAcc;
    const float jerk = ramp > 0.0f ? ramp / 1000.0f * c.maxAcc : c.maxJerk;
    motion::Ramps ramps = RampsOf(axis, limit > 0.0f ? limit : c.maxSpeed, {acc, acc, jerk});
    // Overwrites what RampsOf made of the acceleration. RampsOf takes 0 as a request for the axis'
    // own maximum, which would turn a torque of 0 into full acceleration; set directly, 0 stays 0
    // and the command can be refused. The minimum holds torques above 1000 to maxAcc.
    ramps.acceleration = ramps.deceleration = std::min(acc, c.maxAcc);
    // The sign and the direction do not cancel: a torque of -300 with Direction 3 still runs the
    // negative way. The target speed comes from ramps.velocity, not from the limit pin, so it
    // matches the speed RampsOf settled on.
    const double way = torque < 0.0f || direction == 3 ? -1.0 : 1.0;
    return {CommandKind::Torque, way * ramps.velocity, ramps, false};
}

// Pins 4 to 6 are passed over, as the torque and its ramp already fix acceleration and jerk. The
// direction is at pin 7 and the buffer mode at pin 8; the latter is set afterwards because
// TorqueCommand returns an unbuffered command.
void McTorqueControl(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(9), [&](const Axis& axis) {
        AxisCommand c =
            TorqueCommand(axis, RealPin(x, op, 1), RealPin(x, op, 2), RealPin(x, op, 3), IntPin(x, op, 7));
        c.buffered = IntPin(x, op, 8) != 0;
        return c;
    });
}

// The zeros for ramp and limit pick the fallbacks in TorqueCommand, the axis' top jerk and top
// speed. With direction 0 the sign of the torque alone decides the way.
void McSyncTorqueControl(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(2),
                     [&](const Axis& axis) { return TorqueCommand(axis, RealPin(x, op, 1), 0, 0, 0); });
}

// The velocity forms that follow a speed set each cycle: at once within the axis' own ramps.
template <std::size_t Status> void FollowVelocity(Execution& x, const Operation& op) {
    // Status is the pin where the status outputs start. The empty ramps are all 0 and so mean the
    // axis' own, and with no direction pin the sign of the speed is used as it comes.
    AxisCommandBlock(x, op, McStatus(Status), [&](const Axis& axis) {
        const float v = RealPin(x, op, 1);
        return AxisCommand{CommandKind::Velocity, v, RampsOf(axis, v, {}), false};
    });
}

// Pins 1 to 5 are as in McMoveVelocity; there is no buffer mode, so the command always aborts and
// the status starts at 6.
void McMoveVelocityCsv(Execution& x, const Operation& op) {
    AxisCommandBlock(x, op, McStatus(6), [&](const Axis& axis) {
        const float v = RealPin(x, op, 1);
        return AxisCommand{CommandKind::Velocity, Signed(v, IntPin(x, op, 5)),
                           RampsOf(axis, v, {RealPin(x, op, 2), RealPin(x, op, 3), RealPin(x, op, 4)}),
                           false};
    });
}

// The override factors while enabled: above 0 and at most 2 each, taken by the commands issued after.
void McSetOverride(Execution& x, const Operation& op) {
    // Works on the level of Enable, not on its edge: the factors are written again on each enabled
    // scan and follow their pins. Switching Enable off does not restore them; the last accepted
    // factors stay with the axis.
    Axis* axis = AxisPin(x, op);
    std::uint32_t show = 0;
    std::uint16_t error = AXERR_NONE;
    if (x.acc && !axis) {
        show = SHOW_ERROR;
        error = AXERR_NO_AXIS;
    } else if (x.acc) {
        const float v = RealPin(x, op, 1), a = RealPin(x, op, 2), j = RealPin(x, op, 3);
        const auto fits = [](float f) { return f > 0.0f && f <= 2.0f; };
        // All three are checked before any is stored, so the axis never holds a mix of old and new
        // factors. With 1.5, 0 and 1 the second fails and the axis keeps all three former values.
        // A NaN fails too, since both comparisons in fits are then false.
        if (fits(v) && fits(a) && fits(j)) {
            axis->Tuning().velocityFactor = v;
            axis->Tuning().accelerationFactor = a;
            axis->Tuning().jerkFactor = j;
            show = SHOW_DONE | SHOW_BUSY;
        } else {
            show = SHOW_ERROR;
            error = AXERR_PARAMETER;
        }
    }
    // Also reached with Enable off, where show is still 0, so that the status pins are cleared.
    WriteStatus(x, op, McStatus(4, true, false), show, error);
}

// EdgeBlock runs the lambda for the edge of Execute and takes its return value as the error. The
// casts to std::uint16_t are needed because all returns of a lambda must have one type, and the
// error constants would not give it by themselves.
void McSetBacklash(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(2, true, false), [&] {
        Axis* axis = AxisPin(x, op);
        const float backlash = RealPin(x, op, 1);
        if (!axis)
            return std::uint16_t(AXERR_NO_AXIS);
        // Written as a negated >= so that a NaN is refused along with negative values; a test for
        // backlash < 0 would let it through.
        if (!(backlash >= 0.0f))
            return std::uint16_t(AXERR_PARAMETER);
        axis->Tuning().backlash = backlash;
        return std::uint16_t(AXERR_NONE);
    });
}

void McSetAxisConfigPara(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(3, true, false), [&] {
        Axis* axis = AxisPin(x, op);
        if (!axis)
            return std::uint16_t(AXERR_NO_AXIS);
        // Works on a copy: a parameter that SetAxisParameter refuses leaves the axis'
        // configuration untouched. An accepted one goes through Reconfigure, so the motion side
        // applies the new set as a whole.
        AxisConfig c = axis->Config();
        if (!SetAxisParameter(c, IntPin(x, op, 1), RealPin(x, op, 2)))
            return std::uint16_t(AXERR_PARAMETER);
        x.mem.motion.Reconfigure(*axis, c);
        return std::uint16_t(AXERR_NONE);
    });
}

// The drive's digital outputs 0 to 31, kept; its inputs: 0 the negative and 1 the positive software
// limit passed, 2 the origin switch reached.
void McWriteDigitalOutput(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(3, true, false), [&] {
        Axis* axis = AxisPin(x, op);
        const std::int32_t n = IntPin(x, op, 1);
        if (!axis)
            return std::uint16_t(AXERR_NO_AXIS);
        // Has to come before the shift, because shifting a 32-bit value by a negative count or by
        // 32 and more is undefined in C++.
        if (n < 0 || n > 31)
            return std::uint16_t(AXERR_PARAMETER);
        std::uint32_t& outputs = axis->Tuning().outputs;
        // The shift binds tighter than the |, so one bit is set or cleared and the other 31
        // outputs keep their state. With n = 3 and outputs 0001 in binary, on gives 1001. The
        // unsigned 1u keeps bit 31 usable.
        outputs = BitPin(x, op, 2) ? outputs | 1u << n : outputs & ~(1u << n);
        return std::uint16_t(AXERR_NONE);
    });
}

// Never fails: any number other than 0 and 1, negative ones included, reads the origin switch. The
// two limit inputs stay off while the software limits are disabled, and an axis standing exactly
// on a limit has not passed it.
bool DriveInput(const Axis& axis, std::int32_t n) {
    const AxisConfig& c = axis.Config();
    switch (n) {
    case 0:
        return c.softLimits && axis.Position() < c.negLimit;
    case 1:
        return c.softLimits && axis.Position() > c.posLimit;
    default:
        // Compares the drive's pulse count, converted to axis units, instead of Position(), since
        // the switch belongs to the drive's own travel. At or past the switch counts as reached,
        // so the input stays on beyond it.
        return double(axis.Pulses()) * c.UnitsPerPulse() >= c.homeSwitch;
    }
}

// Latches the axis position at the rising edge of the controller's input X<TriggerInput> after Execute
// (with WindowOnly only between FirstPosition and LastPosition).
void McTouchProbe(Execution& x, const Operation& op) {
    // Bit 0 of w[0] is Execute and bit 1 the input level, both from the last scan; w[2] holds the
    // status to show and w[3] the error.
    std::uint32_t* w = x.State(op);
    Axis* axis = AxisPin(x, op);
    const std::int32_t input = IntPin(x, op, 1);
    Ref trigger;
    trigger.kind = Ref::Element;
    trigger.area = AREA_X;
    // A negative number would wrap to a huge unsigned one, so it is raised to 0 here. The range
    // test below still uses the original input and keeps X0 from being read in its place.
    trigger.number = std::uint32_t(std::max(input, 0));
    const bool level = axis && input >= 0 && input < 256 && x.s.Bit(Directed(trigger));
    // The scan that sees Execute rise only arms the probe or reports an error; it cannot latch. An
    // input already on at that moment is remembered in w[0], so it has to go off and on again
    // before it counts as an edge.
    if (x.acc && !(w[0] & 1)) {
        w[2] = axis ? SHOW_BUSY : SHOW_ERROR;
        w[3] = axis ? AXERR_NONE : AXERR_NO_AXIS;
        if (axis && (input < 0 || input > 255)) {
            w[2] = SHOW_ERROR;
            w[3] = AXERR_PARAMETER;
        }
    } else if (x.acc && (w[2] & SHOW_BUSY) && level && !(w[0] & 2)) {
        const double p = axis->Position();
        // Both ends of the window belong to it. An edge outside leaves the block busy and waiting:
        // with a window of 100 to 200, an edge at 250 is ignored and a later one at 150 is
        // recorded. Once done, SHOW_BUSY is gone and further edges change nothing.
        if (!BitPin(x, op, 2) || (p >= RealPin(x, op, 3) && p <= RealPin(x, op, 4))) {
            SetRealPin(x, Arg(op, 5), p);
            w[2] = SHOW_DONE;
        }
    }
    // Stored on every scan, whether armed or not, because the next scan's edge detection for both
    // Execute and the input rests on it. It must come after the tests above, which need the old
    // bits.
    w[0] = (x.acc ? 1u : 0u) | (level ? 2u : 0u);
    WriteStatus(x, op, McStatus(6), w[2], std::uint16_t(w[3]));
    // Cleared only after WriteStatus, so the scan in which Execute goes off still passes on the
    // last result and the next one passes zeros.
    if (!x.acc)
        w[2] = w[3] = 0;
}

// Interpolation of the axes named in the first count pins. The path's points follow from their pins
// (Mode 1: relative to where the axes stand), then the path speed and ramps from pin speed on, the jerk the
// X axis' own; fill sets the path's points through at(pin, axis).
template <typename Fill>
void PathBlock(Execution& x, const Operation& op, std::size_t count, std::size_t speed, Fill fill) {
    // The pins after the points always run speed, acceleration, deceleration, mode, status, which
    // is why one index is enough to find them all: with speed at pin 4 the mode is at 7 and the
    // status starts at 8.
    CommandBlock(x, op, McStatus(speed + 4), [&](std::uint16_t& error) -> std::uint32_t {
        std::array<Axis*, 3> axes{};
        // Stops at the first pin that names no axis, before anything is issued, so a path never
        // starts on part of its axes. With a count of 2 the third entry stays null, and IssuePath
        // is told the count along with the array.
        for (std::size_t k = 0; k < count; ++k)
            if (!(axes[k] = AxisPin(x, op, AxisBus::Ethercat, k))) {
                error = AXERR_NO_AXIS;
                return 0;
            }
        const bool relative = IntPin(x, op, speed + 3) == 1;
        // Adds the start position of the axis the coordinate belongs to, so callers must pair each
        // pin with the right axis index. In Mode 1 with X at 100, a pin of 50 gives 150. Centres
        // and auxiliary points go through it as well and are relative in the same way.
        const auto at = [&](std::size_t pin, std::size_t axis) {
            return RealPin(x, op, pin) + (relative ? axes[axis]->Position() : 0.0);
        };
        PathCommand path;
        fill(path, at);
        // One set of ramps serves the whole path and is drawn up against the first axis alone; the
        // jerk of 0 picks that axis' own.
        path.ramps = RampsOf(*axes[0], RealPin(x, op, speed),
                             {RealPin(x, op, speed + 1), RealPin(x, op, speed + 2), 0});
        return x.mem.motion.IssuePath(axes, count, path, error);
    });
}

// One body for the line and both circles. Two axes take pins 0 and 1 and the end 2 and 3; an arc
// adds its centre at 4 and 5, which moves the speed from pin 4 to pin 6 and the status from 8 to
// 10.
template <bool Arc, bool Clockwise> void McInterpolate(Execution& x, const Operation& op) {
    PathBlock(x, op, 2, Arc ? 6 : 4, [&](PathCommand& path, const auto& at) {
        path.arc = Arc;
        path.clockwise = Clockwise;
        path.end = {at(2, 0), at(3, 1), 0.0};
        if (Arc)
            path.centre = {at(4, 0), at(5, 1), 0.0};
    });
}

// The centre has only X and Y, as the third axis runs straight and not round it; its Z is a
// filler. Any direction other than 1 counts as clockwise. The turns are passed on unchecked here
// and judged when the path is issued.
void McMoveSpiral(Execution& x, const Operation& op) {
    PathBlock(x, op, 3, 10, [&](PathCommand& path, const auto& at) {
        path.arc = true;
        path.clockwise = IntPin(x, op, 9) != 1;
        path.turns = IntPin(x, op, 8);
        path.end = {at(3, 0), at(4, 1), at(5, 2)};
        path.centre = {at(6, 0), at(7, 1), 0.0};
    });
}

// Sets no centre and no sense of rotation: three points, the start, the auxiliary point and the
// end, fix both the circle and the way round it. The arc flag is left alone, as throughAux selects
// this kind of path.
void McMoveCircular3d(Execution& x, const Operation& op) {
    PathBlock(x, op, 3, 9, [&](PathCommand& path, const auto& at) {
        path.throughAux = true;
        path.aux = {at(3, 0), at(4, 1), at(5, 2)};
        path.end = {at(6, 0), at(7, 1), at(8, 2)};
    });
}

void McPower(Execution& x, const Operation& op) {
    PowerBlock(x, op, McStatus(1, true, false));
}

void McReset(Execution& x, const Operation& op) {
    ResetBlock(x, op, McStatus(1, true, false));
}

void McSetPosition(Execution& x, const Operation& op) {
    std::uint32_t* w = x.State(op);
    const bool execute = x.acc;
    // Acts once for each rising edge, with w[0] holding Execute from the last scan. The result
    // stays in w[2] and w[3] so that later scans can show it without setting the position again.
    if (execute && !w[0]) {
        Axis* axis = AxisPin(x, op);
        // Assumes failure and overwrites it on success. SetPosition returns just true or false,
        // and its refusal is reported as an axis in motion; a missing axis gets its own error.
        w[2] = SHOW_ERROR;
        w[3] = axis ? AXERR_MOVING : AXERR_NO_AXIS;
        if (axis && x.mem.motion.SetPosition(*axis, RealPin(x, op, 1), IntPin(x, op, 2) == 1)) {
            w[2] = SHOW_DONE;
            w[3] = AXERR_NONE;
        }
    }
    w[0] = execute;
    // Has to run before the words are cleared, so that the scan in which Execute goes off still
    // passes on the last result.
    WriteStatus(x, op, McStatus(3, true, false), w[2], std::uint16_t(w[3]));
    if (!execute)
        w[2] = w[3] = 0;
}

// The readings: Valid while enabled on an axis, the value written meanwhile.
template <typename Write> void Reading(Execution& x, const Operation& op, std::size_t status, Write write) {
    Axis* axis = AxisPin(x, op);
    std::uint32_t show = 0;
    // The value is written only while enabled on an existing axis. Otherwise write is not called
    // and the output pins keep their last value, so a program has to look at the valid output
    // before using them.
    if (x.acc && axis) {
        write(*axis);
        show = SHOW_DONE | SHOW_BUSY;
    } else if (x.acc) {
        show = SHOW_ERROR;
    }
    WriteStatus(x, op, McStatus(status, true, false), show, AXERR_NO_AXIS);
}

void McReadPosition(Execution& x, const Operation& op) {
    Reading(x, op, 2, [&](const Axis& a) { SetRealPin(x, Arg(op, 1), a.Position()); });
}
void McReadVelocity(Execution& x, const Operation& op) {
    Reading(x, op, 2, [&](const Axis& a) { SetRealPin(x, Arg(op, 1), a.Velocity()); });
}
// The error of the axis itself is data here and goes to the value pin; the block's own status
// reports an error only when the axis does not exist.
void McReadAxisError(Execution& x, const Operation& op) {
    Reading(x, op, 2, [&](const Axis& a) { SetIntPin(x, Arg(op, 1), a.Error()); });
}
void McReadActualTorque(Execution& x, const Operation& op) {
    Reading(x, op, 2, [&](const Axis& a) { SetRealPin(x, Arg(op, 1), a.Torque()); });
}
void McGetOverride(Execution& x, const Operation& op) {
    Reading(x, op, 4, [&](const Axis& a) {
        SetRealPin(x, Arg(op, 1), a.Tuning().velocityFactor);
        SetRealPin(x, Arg(op, 2), a.Tuning().accelerationFactor);
        SetRealPin(x, Arg(op, 3), a.Tuning().jerkFactor);
    });
}
void McGetBacklash(Execution& x, const Operation& op) {
    Reading(x, op, 2, [&](const Axis& a) { SetRealPin(x, Arg(op, 1), a.Tuning().backlash); });
}
void McReadDigitalOutput(Execution& x, const Operation& op) {
    Reading(x, op, 3, [&](const Axis& a) {
        const std::int32_t n = IntPin(x, op, 1);
        // The range test comes first and shields the shift from an undefined count. A number
        // outside 0 to 31 therefore reads as off and not as an error, unlike in
        // McWriteDigitalOutput. With outputs at 1010 in binary, number 3 gives 1 and number 2
        // gives 0.
        SetBitPin(x, Arg(op, 2), n >= 0 && n < 32 && (a.Tuning().outputs >> n & 1));
    });
}
void McReadDigitalInput(Execution& x, const Operation& op) {
    Reading(x, op, 3, [&](const Axis& a) { SetBitPin(x, Arg(op, 2), DriveInput(a, IntPin(x, op, 1))); });
}
void McReadStatus(Execution& x, const Operation& op) {
    Reading(x, op, 9, [&](const Axis& a) {
        // In the order of the block's outputs.
        constexpr AxisState kOrder[] = {AxisState::ErrorStop,  AxisState::Disabled,    AxisState::Stopping,
                                        AxisState::Homing,     AxisState::Standstill,  AxisState::Discrete,
                                        AxisState::Continuous, AxisState::Synchronized};
        // Writes all eight pins each time, so the pin of the state just left goes off in the same
        // scan. The position in kOrder is the pin number less one: Standstill, at index 4, is pin
        // 5. Another state in the list would also move the status from pin 9.
        for (std::size_t i = 0; i < std::size(kOrder); ++i)
            SetBitPin(x, Arg(op, 1 + i), a.State() == kOrder[i]);
    });
}

} // namespace

// Appends the blocks to the list the caller passes in. Each entry ties the name used in a program
// to its executor, its help text and the number of state words reserved for it.
void AddMcAxis(InstructionDefs& out) {
    // Gives each block the common kAxisBlockWords. An executor that keeps more in x.State(op) than
    // that must not be added this way, or it would write beyond its own words.
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::McAxis, run, text, FLAG_NONE, kAxisBlockWords});
    };
    add("MC_Power", McPower,
        "Enable powers the simulated drive (the CiA 402 states up to operation enabled at once) and its "
        "axis goes from disabled to standstill; Status shows the power. Enable off lets the drive go where "
        "it "
        "stands: the running and buffered commands end aborted. In error stop Error shows the axis error.");
    add("MC_Reset", McReset,
        "Takes the axis out of error stop once its braking has ended (Busy until then): to standstill when "
        "powered, else to disabled; the axis error is cleared. Done in any other state.");
    add("MC_Home", McHome,
        "Runs at the axis' homing speed and acceleration to the simulated origin switch and makes that "
        "place the given Position. Refused while the axis moves (error 8).");
    add("MC_Homing", McHoming,
        "As MC_Home with SearchVelocity and Acceleration in place of the axis' homing settings; the "
        "HomingMode and CreepVelocity take no part, as the simulated switch has no edge to creep to.");
    add("MC_Stop", McStop,
        "Brakes to standstill with Deceleration and Jerk (0: the axis' own) and aborts the running and "
        "buffered commands; the axis stays in stopping, refusing other commands (error 4), until Execute "
        "goes "
        "off after Done.");
    add("MC_Halt", McHalt,
        "Brakes to standstill with Deceleration and Jerk; a later command may abort it. BufferMode other "
        "than 0 waits for the running command.");
    add("MC_MoveAbsolute", McMoveAbsolute,
        "Moves to Position along the speed-profile planner's S-curve: ramps of the jerk-limited acceleration "
        "and deceleration, the Velocity held between. 0 for a ramp or the jerk takes the axis' own maximum, "
        "a larger value is held to it. BufferMode 0 aborts the running command and takes over its speed; "
        "another mode waits for it to end (one command waits at most, error 9). Direction takes no part on "
        "the linear axis. Passing a software limit brakes with the abnormal deceleration into error stop "
        "(errors 6 and 7).");
    add("MC_MoveRelative", McMoveRelative,
        "As MC_MoveAbsolute to the position Distance away from where the move starts (for a buffered move, "
        "where the one before ends).");
    add("MC_MoveVelocity", McMoveVelocity,
        "Runs at Velocity without end (continuous motion); InVelocity with Busy once it is reached. "
        "Direction "
        "3 or a negative Velocity runs the negative way.");
    add("MC_Jog", McJog,
        "Runs forward or backward at Velocity while JogForward or JogBackward is on (both on: neither) and "
        "halts when they go off.");
    // The template arguments are Arc and Clockwise; for a line the second has no meaning, and
    // false is just a filler.
    add("MC_Linear", McInterpolate<false, false>,
        "Moves AxisX and AxisY together along the straight line to EndX, EndY (Mode 1: relative to where "
        "they "
        "stand), the path speed following the planner's S-curve of Velocity, Acceleration and Deceleration "
        "with the X axis' jerk, taking over the speed the axes have along the line; aborts their commands.");
    add("MC_Circle_CW", McInterpolate<true, true>,
        "Moves AxisX and AxisY clockwise along the circle about CenterX, CenterY to the angle of EndX, EndY "
        "(an "
        "end on the start: a whole turn), the path speed as MC_Linear's. An end more than 0.001 off the "
        "circle is error 5.");
    add("MC_Circle_CCW", McInterpolate<true, false>, "As MC_Circle_CW, counter-clockwise.");
    add("MC_MoveSpiral", McMoveSpiral,
        "Moves AxisX and AxisY round CenterX, CenterY to the angle of EndX, EndY after Turns whole turns "
        "(Direction 1 counter-clockwise, else clockwise) while AxisZ rises straight to EndZ: a helix, the "
        "path speed as MC_Linear's. An end off the circle, or turns below 0, is error 5.");
    add("MC_MoveThreeDimensionalCircular", McMoveCircular3d,
        "Moves the three axes along the circle in space from where they stand through AuxX, AuxY, AuxZ to "
        "EndX, EndY, EndZ, the path speed as MC_Linear's. Points on one line are error 5.");
    // Added directly and not through add, because McMove keeps its three last issued inputs behind
    // the common words and so needs kMoveWords.
    out.push_back(
        {"MC_Move", Group::McAxis, McMove,
         "While enabled, moves as its inputs say and issues the move anew when MoveMode, Position or "
         "Velocity changes: MoveMode 0 to Position, 1 by Position, 2 at Velocity (another mode is "
         "error 5), each as MC_MoveAbsolute, MC_MoveRelative and MC_MoveVelocity do.",
         FLAG_NONE, kMoveWords});
    add("MC_MoveSuperImposed", McMoveSuperImposed,
        "Adds Distance to the absolute or relative move the axis runs: its target moves by Distance and its "
        "speed by VelocityDiff (held to the axis' top speed), replanned from where the axis is; Done when "
        "that "
        "move ends. On a standing axis a move by Distance with the block's ramps; while the axis runs "
        "another "
        "kind of command, error 8.");
    add("MC_TorqueControl", McTorqueControl,
        "Puts Torque (0.1 % of the rated torque) on the simulated load, an inertia without friction whose "
        "rated "
        "torque gives the axis' maximum acceleration: the axis speeds up with it to Velocity (0: the axis' "
        "top "
        "speed), the way of the torque's sign or Direction 3 negative, the TorqueRamp (0.1 % a second) "
        "setting "
        "the jerk. InTorque from the start; Acceleration, Deceleration and Jerk take no part. A torque of 0 "
        "is "
        "error 5.");
    add("MC_SyncTorqueControl", McSyncTorqueControl,
        "As MC_TorqueControl with the axis' top speed as the limit and its own jerk.");
    // The 2 is the first status pin, after the axis and the speed. MC_SyncMoveVelocity below
    // shares this instance, so a change to it affects both blocks.
    add("MC_FollowVelocity", FollowVelocity<2>,
        "Runs at Velocity (signed) with the axis' own ramps, as a speed set every cycle; InVelocity once "
        "reached.");
    add("MC_MoveVelocityCSV", McMoveVelocityCsv,
        "As MC_MoveVelocity in the cyclic synchronous velocity mode, without buffering.");
    add("MC_SyncMoveVelocity", FollowVelocity<2>, "As MC_FollowVelocity.");
    add("MC_SetOverride", McSetOverride,
        "While enabled, the axis' later commands take their speed, ramps and jerk times the factors (each "
        "above 0 and at most 2, else error 5), held to the axis' maxima; a running command keeps its plan.");
    add("MC_GetOverride", McGetOverride, "Writes the axis' override factors while enabled.");
    add("MC_SetAxisBackLash", McSetBacklash,
        "Keeps the backlash (not below 0) for MC_GetAxisBackLash; the simulated drive has no play to take "
        "up.");
    add("MC_GetAxisBackLash", McGetBacklash, "Writes the backlash MC_SetAxisBackLash kept.");
    add("MC_SetAxisConfigPara", McSetAxisConfigPara,
        "Sets an axis parameter in axis units: 0 pulses per turn, 1 top speed, 2 acceleration, 3 jerk, 4 and "
        "5 the positive and negative software limit, 6 the software limits on (1); a count, speed, "
        "acceleration or jerk not above 0, or another number, is error 5. A running command keeps its plan.");
    add("MC_ReadActualTorque", McReadActualTorque,
        "Writes the torque of the simulated load in 0.1 % of the rated torque: the acceleration as a share "
        "of "
        "the axis' maximum acceleration (an inertia without friction).");
    add("MC_WriteDigitalOutput", McWriteDigitalOutput,
        "Sets the drive's digital output 0 to 31 (else error 5).");
    add("MC_ReadDigitalOutput", McReadDigitalOutput, "Shows the drive's digital output while enabled.");
    add("MC_ReadDigitalInput", McReadDigitalInput,
        "Shows the drive's digital input while enabled: 0 the negative, 1 the positive software limit "
        "passed, "
        "any other the origin switch reached (the drive at or past it).");
    add("MC_TouchProbe", McTouchProbe,
        "After the rising edge of Execute, latches the actual position at the next rising edge of the "
        "controller's input X of the number TriggerInput (with WindowOnly only between FirstPosition and "
        "LastPosition) into RecordedPosition: Done. The latch happens at the scan that sees the edge.");
    add("MC_ReadPosition", McReadPosition, "Writes the axis' actual position while enabled.");
    add("MC_ReadVelocity", McReadVelocity, "Writes the axis' actual velocity while enabled.");
    add("MC_ReadAxisError", McReadAxisError,
        "Writes the axis error while enabled: 0 none, 1 no such axis, 2 not powered, 3 in error stop, 4 "
        "held by MC_Stop, 5 a speed or ramp it cannot take, 6 and 7 the positive and negative software "
        "limit passed, 8 a command that needs the axis standing, 9 a buffered command while one waits, 10 a "
        "CoE object the slave lacks, 11 a slave off the bus, 12 no gear to end.");
    add("MC_ReadStatus", McReadStatus, "Shows which state of the axis state machine the axis is in.");
    add("MC_SetPosition", McSetPosition,
        "Makes the axis' actual position Position (Mode 1: moves it by Position) without moving; refused "
        "while the axis moves (error 8).");
}

} // namespace Sim
