/*
 * Simulates drive axes in controller time: a command is checked, planned into a profile from the
 * axis' present position and speed, then sampled as time advances. Issue and IssuePath number a
 * command and start it on the axis' cycle; Advance leads to Follow, which moves the axis, checks
 * the software limits, ends the command and starts the one waiting. Outcomes are kept in one table
 * by command number, which Result reads and clears. An axis must be powered before it takes a
 * command, and after an error stop it takes none until Reset.
 */
#include "simaxis.h"

#include <algorithm>
#include <cmath>

namespace Sim {

namespace {

constexpr int kAxisNumbers = 64;
constexpr int kFirstNode = 1, kLastNode = 127;
constexpr int kSlaves = 72;
// How far the end of an arc may lie off its circle, in axis units.
constexpr double kArcTolerance = 1e-3;

// The CiA 402 status word of a drive: operation enabled (with voltage and quick stop off) when powered,
// fault in error stop, switch-on disabled otherwise; target reached at standstill.
std::int32_t StatusWord(const Axis& axis) {
    // Tested before power, since an axis in error stop may still be powered and must show the
    // fault.
    if (axis.State() == AxisState::ErrorStop)
        return 0x0008;
    if (!axis.Powered())
        return 0x0040;
    const bool reached = axis.State() == AxisState::Standstill || axis.State() == AxisState::Disabled;
    // A powered axis at standstill reads 0x0637, a moving one 0x0237.
    return 0x0237 | (reached ? 0x0400 : 0);
}

bool Final(Outcome outcome) {
    return outcome == Outcome::Done || outcome == Outcome::Aborted || outcome == Outcome::Failed;
}

bool UsableRamps(const motion::Ramps& r) {
    // Zero, negative, infinite and NaN values are all refused here, before a profile is planned
    // with them.
    for (const float v : {r.velocity, r.acceleration, r.deceleration, r.jerk})
        if (!(std::isfinite(v) && v > 0.0f))
            return false;
    return true;
}

} // namespace

std::int64_t Axis::Pulses() const {
    // Without the offset this is the drive's own travel, so homing or setting the position does
    // not change the count. With the default 0.0001 units per pulse, position 2.5 and offset 0.5
    // give 20000 pulses.
    return std::llround((m_position - m_offset) / m_config.UnitsPerPulse());
}

void Motion::Configure(const std::vector<AxisConfig>& axes) {
    // Pointers handed out by Find end here. Written objects, prohibited slaves, the clock and the
    // command numbering carry over.
    m_axes.clear();
    m_results.clear();
    // Of two configurations with the same bus and number the later one wins.
    for (const AxisConfig& config : axes)
        m_axes.insert_or_assign({config.bus, config.id}, Axis(config));
    m_configured = !axes.empty();
}

// Axes live in a map, so a returned pointer stays valid while others are added, until Configure
// clears them. That also lets Follow look up a master while Advance walks the map.
Axis* Motion::Find(int id, AxisBus bus) {
    if (const auto it = m_axes.find({bus, id}); it != m_axes.end())
        return &it->second;
    const bool number =
        bus == AxisBus::Ethercat ? id >= 0 && id < kAxisNumbers : id >= kFirstNode && id <= kLastNode;
    // Once axes are configured an unlisted number is no axis; with none configured, a number in
    // range gets its default axis on first use.
    if (m_configured || !number)
        return nullptr;
    AxisConfig config;
    config.bus = bus;
    config.id = id;
    return &m_axes.emplace(std::pair{bus, id}, Axis(config)).first->second;
}

std::uint64_t Motion::CycleTime(const Axis& axis) const {
    const std::uint64_t cycle = axis.m_config.cycleUs ? axis.m_config.cycleUs : 1;
    // Rounded down to the axis' last cycle: at 12345 us with a cycle of 1000 us the axis stands as
    // of 12000 us. Commands start on the same grid, so their elapsed time matches the position
    // they were planned from. A cycle of 0 counts as 1, which keeps the division defined.
    return m_nowUs - m_nowUs % cycle;
}

void Motion::Advance(std::uint32_t elapsedUs) {
    m_nowUs += elapsedUs;
    // The geared axes after their masters have moved.
    for (const bool geared : {false, true})
        for (auto& [id, axis] : m_axes)
            if (Geared(axis) == geared)
                Follow(axis, CycleTime(axis));
}

// Position and offset are left alone, so a homed axis keeps its reference. The numbering goes on
// too: a number from before the restart is no longer in the table and reads as aborted.
void Motion::Restart() {
    for (auto& [id, axis] : m_axes) {
        axis.m_active.reset();
        axis.m_waiting.reset();
        axis.m_state = AxisState::Disabled;
        axis.m_powered = false;
        axis.m_velocity = 0.0;
        axis.m_acceleration = 0.0;
        axis.m_error = AXERR_NONE;
        axis.m_stopHeld = false;
    }
    m_results.clear();
    m_prohibited.clear();
}

void Motion::Finish(std::uint32_t id, Outcome outcome, std::uint16_t error) {
    // Number 0 marks motion no block waits for: the braking of an error stop, the further axes of
    // a path, the run-on after a gear, or no superimposed command.
    if (id)
        m_results[id] = {outcome, error, false};
}

void Motion::FinishRun(const Axis::Running& run, Outcome outcome, std::uint16_t error) {
    Finish(run.id, outcome, error);
    Finish(run.superimposed, outcome, error);
}

std::uint32_t Motion::Superimpose(Axis& axis, double distance, double velocityDiff,
                                  const motion::Ramps& ramps, std::uint16_t& error) {
    error = Refusal(axis, CommandKind::Relative);
    if (!error && (!std::isfinite(distance) || !std::isfinite(velocityDiff) || !UsableRamps(ramps)))
        error = AXERR_PARAMETER;
    // A relative move qualifies as well, because Start has turned it into a position move. One
    // superimposed command at a time: a second finds the place taken and is refused as moving.
    const bool onMove = axis.m_active && axis.m_active->command.kind == CommandKind::Position &&
                        axis.m_active->id != 0 && !axis.m_active->superimposed;
    if (!error && axis.m_active && !onMove)
        error = AXERR_MOVING;
    if (error)
        return 0;
    if (!onMove) {
        // On the standing axis: a move by the distance of its own.
        return Issue(axis, {CommandKind::Relative, distance, ramps, false}, error);
    }
    Axis::Running& run = *axis.m_active;
    motion::Ramps r = run.command.ramps;
    // The running move keeps its own ramps with a new speed, held between 0 and the axis' maximum.
    // At speed 100 and maximum 120, a difference of 50 gives 120; a difference of -100 gives 0,
    // which is refused below.
    r.velocity = std::min(float(std::max(double(r.velocity) + velocityDiff, 0.0)), axis.m_config.maxSpeed);
    // Planned apart from the running command, so a refusal leaves that move as it was.
    motion::MoveProfile move;
    if (!(r.velocity > 0.0f) ||
        !move.PlanPosition(axis.m_position, axis.m_velocity, run.command.value + distance, r)) {
        error = AXERR_PARAMETER;
        return 0;
    }
    run.move = move;
    // The target shifts with the plan: a move to 200 with 30 added now ends at 230, and both
    // command numbers finish there together.
    run.command.value += distance;
    run.command.ramps = r;
    run.startUs = CycleTime(axis);
    run.superimposed = NextId();
    m_results[run.superimposed] = {Outcome::Running, AXERR_NONE, false};
    return run.superimposed;
}

CommandResult Motion::Result(std::uint32_t id) {
    const auto it = m_results.find(id);
    // A number that was forgotten, already read to its end or cleared by a restart counts as
    // aborted.
    if (it == m_results.end())
        return {Outcome::Aborted, AXERR_NONE, false};
    const CommandResult result = it->second;
    // A final outcome can be read once, so the caller must keep it; waiting and running entries
    // stay for the next call.
    if (Final(result.outcome))
        m_results.erase(it);
    return result;
}

std::uint16_t Motion::Refusal(const Axis& axis, CommandKind kind) const {
    // The order decides which reason is reported: an unpowered axis in error stop answers with the
    // error stop.
    if (axis.m_state == AxisState::ErrorStop)
        return AXERR_ERROR_STOP;
    if (!axis.m_powered || axis.m_state == AxisState::Disabled)
        return AXERR_DISABLED;
    // A further stop is let through, so a stopping axis can be stopped anew with other ramps.
    if (axis.m_state == AxisState::Stopping && kind != CommandKind::Stop)
        return AXERR_STOPPING;
    if (kind == CommandKind::Home && axis.m_active)
        return AXERR_MOVING;
    return AXERR_NONE;
}

// Ends the commands but leaves the axis state and speed as they are; the caller must set what
// follows.
void Motion::AbortCommands(Axis& axis) {
    if (axis.m_active)
        FinishRun(*axis.m_active, Outcome::Aborted);
    if (axis.m_waiting)
        Finish(axis.m_waiting->id, Outcome::Aborted);
    axis.m_active.reset();
    axis.m_waiting.reset();
}

std::uint32_t Motion::Issue(Axis& axis, const AxisCommand& command, std::uint16_t& error) {
    error = Refusal(axis, command.kind);
    // The checks come before anything is aborted, so a command refused here does not disturb the
    // running one.
    if (!error && (!std::isfinite(command.value) || !UsableRamps(command.ramps)))
        error = AXERR_PARAMETER;
    else if (!error && command.buffered && axis.m_active && axis.m_waiting)
        error = AXERR_BUFFER_FULL;
    if (error)
        return 0;
    Axis::Running run;
    run.id = NextId();
    run.command = command;
    // A buffered command on an idle axis has nothing to wait for and starts at once, and a stop
    // does not queue behind the move it is to end.
    if (command.buffered && axis.m_active && command.kind != CommandKind::Stop) {
        axis.m_waiting = run;
        m_results[run.id] = {Outcome::Waiting, AXERR_NONE, false};
        return run.id;
    }
    // The new command takes over from where the running one has brought the axis.
    if (axis.m_active)
        FinishRun(*axis.m_active, Outcome::Aborted);
    // An unbuffered command clears the queue too; otherwise the old waiting command would run
    // after the new one.
    if (axis.m_waiting)
        Finish(axis.m_waiting->id, Outcome::Aborted);
    axis.m_waiting.reset();
    // Copied first, because the run is moved into Start.
    const std::uint32_t id = run.id;
    if (!Start(axis, std::move(run), CycleTime(axis))) {
        error = AXERR_PARAMETER;
        return 0;
    }
    return id;
}

// The first count pointers must be set, and count is at most three. Nothing on the axes changes
// until all of them accept the command and a trial plan succeeds.
std::uint32_t Motion::IssuePath(const std::array<Axis*, 3>& axes, std::size_t count,
                                const PathCommand& command, std::uint16_t& error) {
    error = AXERR_NONE;
    motion::Point start{}, velocity{}, end = command.end;
    for (std::size_t k = 0; k < count && !error; ++k) {
        error = Refusal(*axes[k], CommandKind::Path);
        // An axis named twice would have to follow two coordinates at once.
        for (std::size_t j = 0; j < k; ++j)
            if (axes[j] == axes[k])
                error = AXERR_PARAMETER;
        start[k] = axes[k]->m_position;
        velocity[k] = axes[k]->m_velocity;
    }
    // Coordinates without an axis end where they start, whatever the command holds for them, so
    // they add no travel.
    for (std::size_t k = count; k < start.size(); ++k)
        end[k] = start[k];
    if (error)
        return 0;
    const auto plan = [&](motion::PathProfile& path, double v0) {
        if (!UsableRamps(command.ramps))
            return false;
        if (command.throughAux)
            return path.PlanCircleThrough(start, command.aux, end, v0, command.ramps);
        if (command.arc)
            return path.PlanArc(start, end, command.centre, command.clockwise, v0, command.ramps,
                                kArcTolerance, command.turns);
        return path.PlanLine(start, end, v0, command.ramps);
    };
    // The path starts at the speed the axes have along its direction.
    motion::PathProfile probe;
    // The trial plan from rest serves two ends: it shows that the geometry and ramps can be
    // planned, and it yields the direction needed for the real starting speed.
    if (!plan(probe, 0.0)) {
        error = AXERR_PARAMETER;
        return 0;
    }
    const motion::Point d = probe.StartDirection();
    auto path = std::make_shared<motion::PathProfile>();
    // The projection of the axis speeds on the path: speeds 30 and 40 on a path that sets out
    // along the first axis give 30. Motion against the path gives a negative value and counts as
    // 0.
    plan(*path, std::max(0.0, velocity[0] * d[0] + velocity[1] * d[1] + velocity[2] * d[2]));
    const std::uint32_t id = NextId();
    for (std::size_t k = 0; k < count; ++k) {
        Axis& axis = *axes[k];
        AbortCommands(axis);
        Axis::Running run;
        // One result stands for the whole path, so the other axes run under number 0 and report
        // nothing. They share the same profile and differ in the coordinate they take from it.
        run.id = k == 0 ? id : 0;
        run.command.kind = CommandKind::Path;
        run.command.ramps = command.ramps;
        run.path = path;
        run.coordinate = k;
        run.startUs = CycleTime(axis);
        axis.m_active = std::move(run);
        axis.m_state = AxisState::Discrete;
    }
    m_results[id] = {Outcome::Running, AXERR_NONE, false};
    return id;
}

std::uint32_t Motion::NextId() {
    const std::uint32_t id = m_next++;
    // After the largest 32-bit number the count wraps past 0 to 1, as 0 means no command.
    if (m_next == 0)
        m_next = 1;
    return id;
}

// Plans from the axis' present position and speed, which the caller must have brought up to
// startUs. A planned command replaces the active one; reporting the end of the old one is the
// caller's task.
bool Motion::Start(Axis& axis, Axis::Running run, std::uint64_t startUs) {
    AxisCommand& c = run.command;
    const double from = axis.m_position, speed = axis.m_velocity;
    bool planned = false;
    switch (c.kind) {
    case CommandKind::Relative:
        // A buffered distance counts from where the move before it ended.
        c.kind = CommandKind::Position;
        // From position 50 a distance of 20 becomes the target 70, and from here on the command is
        // a position move.
        c.value += from;
        [[fallthrough]];
    case CommandKind::Position:
        planned = run.move.PlanPosition(from, speed, c.value, c.ramps);
        axis.m_state = AxisState::Discrete;
        break;
    case CommandKind::Velocity:
    case CommandKind::Torque:
        // The way of the value at the speed of the ramps: the block's, held to the axis' top speed.
        planned =
            run.move.PlanVelocity(from, speed, c.value < 0 ? -c.ramps.velocity : c.ramps.velocity, c.ramps);
        axis.m_state = AxisState::Continuous;
        break;
    case CommandKind::Halt:
        planned = run.move.PlanStop(from, speed, c.ramps);
        axis.m_state = AxisState::Discrete;
        break;
    case CommandKind::Stop:
        planned = run.move.PlanStop(from, speed, c.ramps);
        axis.m_state = AxisState::Stopping;
        // Keeps the axis in Stopping after it has come to rest, until ReleaseStop.
        axis.m_stopHeld = true;
        break;
    case CommandKind::Path: // started by IssuePath
        return false;
    case CommandKind::Gear: {
        // Coupled at once: the slave moves by the ratio of what the master moves from here on.
        const Axis* master = Find(c.master);
        if (!master)
            return false;
        // Both positions are taken at the same moment, so the slave starts with no jump in
        // position. A gear needs no profile and returns before the common planning check.
        run.masterStart = master->m_position;
        run.slaveStart = from;
        axis.m_state = AxisState::Synchronized;
        run.startUs = startUs;
        m_results[run.id] = {Outcome::Running, AXERR_NONE, true};
        axis.m_active = std::move(run);
        return true;
    }
    case CommandKind::Home:
        // Toward the origin switch of the machine, which the drive's own count places.
        planned = run.move.PlanPosition(from, speed, axis.m_config.homeSwitch + axis.m_offset, c.ramps);
        axis.m_state = AxisState::Homing;
        break;
    }
    // Without a plan the axis is put at rest, which also replaces the state set in the switch
    // above.
    if (!planned) {
        Finish(run.id, Outcome::Failed, AXERR_PARAMETER);
        axis.m_active.reset();
        axis.m_velocity = 0.0;
        axis.m_acceleration = 0.0;
        axis.m_state = AxisState::Standstill;
        return false;
    }
    // For a buffered command this is the exact end of the move before it, not the present cycle.
    run.startUs = startUs;
    m_results[run.id] = {Outcome::Running, AXERR_NONE, c.kind == CommandKind::Torque};
    axis.m_active = std::move(run);
    return true;
}

// The running command takes the error, while the waiting one is merely aborted. Outcomes are
// reported before the braking run replaces the active command.
void Motion::Fail(Axis& axis, std::uint16_t error) {
    if (axis.m_active)
        FinishRun(*axis.m_active, Outcome::Failed, error);
    if (axis.m_waiting)
        Finish(axis.m_waiting->id, Outcome::Aborted);
    axis.m_waiting.reset();
    axis.m_error = error;
    axis.m_state = AxisState::ErrorStop;
    // The braking of the error stop runs as a command of no block.
    Axis::Running brake;
    const AxisConfig& c = axis.m_config;
    brake.command.kind = CommandKind::Halt;
    brake.command.ramps = {c.maxSpeed, c.abnormalDec, c.abnormalDec, c.maxJerk};
    brake.startUs = CycleTime(axis);
    // An axis already at rest needs no braking and can be reset at once.
    if (axis.m_velocity != 0.0 &&
        brake.move.PlanStop(axis.m_position, axis.m_velocity, brake.command.ramps)) {
        axis.m_active = std::move(brake);
    } else {
        axis.m_active.reset();
        axis.m_velocity = 0.0;
        axis.m_acceleration = 0.0;
    }
}

void Motion::Follow(Axis& axis, std::uint64_t nowUs) {
    if (!axis.m_active)
        return;
    Axis::Running& run = *axis.m_active;
    // Seconds since the command started; each sample is computed from the start, so rounding does
    // not add up from cycle to cycle.
    const double t = double(nowUs - run.startUs) / 1e6;
    const bool gear = run.command.kind == CommandKind::Gear;
    const bool holds = gear || (!run.path && run.move.Holds());
    const double duration = run.path ? run.path->Duration() : run.move.Duration();
    if (gear) {
        const Axis* master = Find(run.command.master);
        if (!master)
            return;
        // With a ratio of 2, a master that has moved 3 since coupling puts the slave 6 past its
        // own start.
        axis.m_position = run.slaveStart + run.command.value * (master->m_position - run.masterStart);
        axis.m_velocity = run.command.value * master->m_velocity;
        axis.m_acceleration = run.command.value * master->m_acceleration;
    } else if (run.path) {
        motion::Point velocity{};
        axis.m_position = run.path->At(t, &velocity)[run.coordinate];
        axis.m_velocity = velocity[run.coordinate];
        axis.m_acceleration = 0.0; // not followed along a path
    } else {
        const motion::Sample sample = run.move.At(t);
        axis.m_position = sample.position;
        axis.m_velocity = sample.velocity;
        axis.m_acceleration = sample.acceleration;
    }
    const AxisConfig& c = axis.m_config;
    // Past a limit only the way back inside is free: after the reset of its error stop the axis returns.
    const bool pastPos = axis.m_position > c.posLimit && axis.m_velocity > 0.0;
    const bool pastNeg = axis.m_position < c.negLimit && axis.m_velocity < 0.0;
    // With the limit at 1000, an axis at 1000.2 fails at speed 5 but may run at -5. Error stop is
    // left out, or its own braking beyond the limit would fail again on each cycle.
    if (c.softLimits && axis.m_state != AxisState::ErrorStop && (pastPos || pastNeg)) {
        Fail(axis, pastPos ? AXERR_POS_LIMIT : AXERR_NEG_LIMIT);
        return;
    }
    // A gear or a held speed does not end by time; it reports that it is reached and stays active
    // until something else ends it.
    if (holds) {
        if (gear || t >= duration)
            m_results[run.id].reached = true;
        return;
    }
    if (t < duration)
        return;
    // The true end usually lies between two cycles: a move begun at 0 and lasting 12300 us is seen
    // as ended at 13000 us.
    const std::uint64_t endUs = run.startUs + std::uint64_t(std::llround(duration * 1e6));
    if (run.command.kind == CommandKind::Home) {
        // At the switch: the axis position there becomes the home position.
        axis.m_offset += run.command.value - axis.m_position;
        axis.m_position = run.command.value;
    }
    // The run refers into the active command, so it is reported, and its kind noted, before that
    // is reset.
    FinishRun(run, Outcome::Done);
    const bool stop = run.command.kind == CommandKind::Stop;
    axis.m_active.reset();
    axis.m_velocity = 0.0;
    axis.m_acceleration = 0.0;
    // The braking is over, but the axis stays in error stop; with no active command left, Reset
    // now succeeds.
    if (axis.m_state == AxisState::ErrorStop)
        return;
    axis.m_state = stop && axis.m_stopHeld ? AxisState::Stopping : AxisState::Standstill;
    if (axis.m_waiting && axis.m_state == AxisState::Standstill) {
        Axis::Running next = std::move(*axis.m_waiting);
        axis.m_waiting.reset();
        // The next command starts at the exact end, and following it again brings it to the
        // present: in the example above it is already 700 us under way. The one waiting place is
        // then empty, so this does not go deeper than one further call.
        Start(axis, std::move(next), endUs);
        Follow(axis, nowUs);
    }
}

void Motion::Power(Axis& axis, bool on) {
    const AxisConfig& c = axis.m_config;
    // A drive off the bus cannot take power, so the request is handled as power off, with the
    // commands aborted. A slave setting below 0 means the axis number is the slave position.
    if (on && c.bus == AxisBus::Ethercat && !OnBus(c.slave < 0 ? c.id : c.slave))
        on = false;
    axis.m_powered = on;
    if (on) {
        // Power on does not clear an error stop, and on an axis already powered it leaves the
        // running command alone.
        if (axis.m_state == AxisState::Disabled)
            axis.m_state = AxisState::Standstill;
        return;
    }
    // The drive lets go: the axis stands where it is.
    AbortCommands(axis);
    axis.m_velocity = 0.0;
    axis.m_acceleration = 0.0;
    axis.m_stopHeld = false;
    // An error outlasts the loss of power and still needs Reset.
    if (axis.m_state != AxisState::ErrorStop)
        axis.m_state = AxisState::Disabled;
}

bool Motion::GearOut(Axis& axis) {
    if (!Geared(axis))
        return false;
    // The run-on is a velocity command at the speed the slave has now, in its present direction.
    Axis::Running run;
    run.id = 0;
    run.command.kind = CommandKind::Velocity;
    run.command.value = axis.m_velocity;
    run.command.ramps = {float(std::abs(axis.m_velocity)), axis.m_config.maxAcc, axis.m_config.maxAcc,
                         axis.m_config.maxJerk};
    // Letting go is the regular end of a gear, so its block reads done, not aborted.
    FinishRun(*axis.m_active, Outcome::Done);
    axis.m_active.reset();
    if (axis.m_velocity == 0.0) {
        axis.m_state = AxisState::Standstill;
        return true;
    }
    // Without a block of its own the axis keeps its speed until a command takes it over.
    run.startUs = CycleTime(axis);
    run.move.PlanVelocity(axis.m_position, axis.m_velocity, axis.m_velocity, run.command.ramps);
    axis.m_active = std::move(run);
    axis.m_state = AxisState::Continuous;
    return true;
}

bool Motion::Reset(Axis& axis) {
    if (axis.m_state != AxisState::ErrorStop)
        return true;
    // An active command in error stop is its braking, so the reset must be tried again once the
    // axis stands.
    if (axis.m_active)
        return false;
    axis.m_error = AXERR_NONE;
    axis.m_state = axis.m_powered ? AxisState::Standstill : AxisState::Disabled;
    return true;
}

void Motion::ReleaseStop(Axis& axis) {
    axis.m_stopHeld = false;
    // If the axis is still braking, clearing the flag is enough: Follow then ends the stop in
    // Standstill.
    if (axis.m_state == AxisState::Stopping && !axis.m_active)
        axis.m_state = AxisState::Standstill;
}

bool Motion::SetPosition(Axis& axis, double position, bool relative) {
    // A running profile holds positions in the old reference, so the reference may not shift
    // beneath it.
    if (axis.m_active || !std::isfinite(position))
        return false;
    const double to = relative ? axis.m_position + position : position;
    // Setting an axis at 5 with offset 0 to 100 makes the offset 95: the drive has still travelled
    // 5, and its pulse count does not change.
    axis.m_offset += to - axis.m_position;
    axis.m_position = to;
    return true;
}

bool Motion::OnBus(int slave) const {
    return slave >= 0 && slave < kSlaves && !Prohibited(slave);
}

// The first axis bound to the slave answers. With no axes configured, slaves 64 to 71 are on the
// bus but have no axis number, so the result is null.
Axis* Motion::DriveOf(int slave) {
    for (auto& [key, axis] : m_axes)
        if (key.first == AxisBus::Ethercat &&
            (axis.m_config.slave < 0 ? key.second : axis.m_config.slave) == slave)
            return &axis;
    return m_configured ? nullptr : Find(slave);
}

void Motion::SetProhibited(int slave, bool on) {
    if (!on) {
        // Lifting the ban does not restore power; the axis stays disabled until Power is called
        // for it.
        m_prohibited.erase(slave);
        return;
    }
    m_prohibited.insert(slave);
    if (Axis* axis = DriveOf(slave))
        Power(*axis, false);
}

void Motion::RestartMaster() {
    // CANopen axes keep their power and commands. Prohibited slaves stay prohibited, and written
    // objects are kept.
    for (auto& [key, axis] : m_axes)
        if (key.first == AxisBus::Ethercat)
            Power(axis, false);
}

// The value counts only with AXERR_NONE, since a drive object fills it in before the length is
// checked.
std::uint16_t Motion::ReadObject(int slave, int index, int sub, int length, std::int32_t& value) {
    if (!OnBus(slave))
        return AXERR_NO_SLAVE;
    // The live objects come first and hide any value written under the same index at sub-index 0.
    // Slaves without a drive, and other objects, fall through to the written ones.
    if (const Axis* axis = DriveOf(slave); axis && sub == 0) {
        switch (index) {
        case 0x6041:
            value = StatusWord(*axis);
            return length == 2 ? AXERR_NONE : AXERR_NO_OBJECT;
        case 0x6061:
            value = 8; // cyclic synchronous position
            return length == 1 ? AXERR_NONE : AXERR_NO_OBJECT;
        case 0x6064:
            value = std::int32_t(axis->Pulses());
            return length == 4 ? AXERR_NONE : AXERR_NO_OBJECT;
        case 0x606C:
            // At the default 0.0001 units per pulse a speed of 2 reads as 20000.
            value = std::int32_t(std::llround(axis->Velocity() / axis->m_config.UnitsPerPulse()));
            return length == 4 ? AXERR_NONE : AXERR_NO_OBJECT;
        default:
            break;
        }
    }
    const auto it = m_objects.find({slave, index, sub});
    // An object must be read with the length it was last written with.
    if (it == m_objects.end() || it->second.length != length)
        return AXERR_NO_OBJECT;
    value = it->second.value;
    return AXERR_NONE;
}

// Stores the value for later reads and does not act on the axis. A new write replaces both value
// and length.
std::uint16_t Motion::WriteObject(int slave, int index, int sub, int length, std::int32_t value) {
    if (!OnBus(slave))
        return AXERR_NO_SLAVE;
    if (length != 1 && length != 2 && length != 4)
        return AXERR_NO_OBJECT;
    // Kept as the object's length holds it.
    const std::int32_t kept = length == 1   ? std::int32_t(std::uint8_t(value))
                              : length == 2 ? std::int32_t(std::uint16_t(value))
                                            : value;
    m_objects[{slave, index, sub}] = {kept, length};
    return AXERR_NONE;
}

} // namespace Sim
