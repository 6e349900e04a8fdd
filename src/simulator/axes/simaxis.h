#pragma once
// The simulated axes: each a drive that follows its commands on the master cycle, with one axis state
// machine every motion instruction respects. A command runs on its axis, waits there (buffered), or is
// refused; it ends done, aborted by a later command, or in error, and the block that issued it reads
// how by its number.

#include "motion/moveprofile.h"
#include "motion/pathprofile.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Sim {

// The EtherCAT axes (numbers 0 to 63) and the CANopen drives (node numbers 1 to 127) are apart.
enum class AxisBus : std::uint8_t { Ethercat, Canopen };

// An axis as the axis panes configure it; the defaults are the panes' own.
struct AxisConfig {
    AxisBus bus = AxisBus::Ethercat;
    int id = 0;
    std::uint32_t pulsesPerRev = 10000;
    float travelPerRev = 1.0f; // units per motor turn before the gear: the lead or the disc
    float gearNum = 1.0f, gearDen = 1.0f;
    bool softLimits = false;
    float negLimit = 0.0f, posLimit = 1000.0f;
    float abnormalDec = 1000.0f; // the braking of an error stop
    float maxSpeed = 1000.0f, maxAcc = 10000.0f, maxJerk = 500.0f;
    float homeSpeed = 10.0f, homeAcc = 100.0f;
    // The origin switch of the simulated machine, at this position of the axis as it powers up.
    double homeSwitch = 0.0;
    std::uint32_t cycleUs = 1000; // the motion master's cycle
    int slave = -1;               // the EtherCAT slave position of the drive; -1: the axis number

    // One pulse of the encoder in axis units, through the gear and the travel per turn.
    double UnitsPerPulse() const {
        return double(travelPerRev) / double(pulsesPerRev) * double(gearDen) / double(gearNum);
    }
};

enum class AxisState : std::uint8_t {
    Disabled,
    Standstill,
    Homing,
    Discrete,
    Continuous,
    Synchronized,
    Stopping,
    ErrorStop,
};

// The error IDs the axis blocks report.
enum AxisError : std::uint16_t {
    AXERR_NONE = 0,
    AXERR_NO_AXIS = 1,     // no configured axis has the number
    AXERR_DISABLED = 2,    // the axis is not powered
    AXERR_ERROR_STOP = 3,  // the axis stands in error stop: MC_Reset first
    AXERR_STOPPING = 4,    // an MC_Stop holds the axis
    AXERR_PARAMETER = 5,   // a speed, ramp or mode the block cannot take
    AXERR_POS_LIMIT = 6,   // the positive software limit was passed
    AXERR_NEG_LIMIT = 7,   // the negative software limit was passed
    AXERR_MOVING = 8,      // homing or setting the position while the axis moves
    AXERR_BUFFER_FULL = 9, // a buffered command while one already waits
    AXERR_NO_OBJECT = 10,  // a CoE object the slave's dictionary lacks, or of another length
    AXERR_NO_SLAVE = 11,   // a slave position off the bus, or prohibited
    AXERR_NOT_GEARED = 12, // MC_GearOut on an axis no gear couples
};

enum class Outcome : std::uint8_t { Waiting, Running, Done, Aborted, Failed };

struct CommandResult {
    Outcome outcome = Outcome::Failed;
    std::uint16_t error = AXERR_NONE;
    bool reached = false; // a velocity command runs at its speed
};

// Torque: a velocity command whose ramps the torque on the simulated load gives, in torque from its start.
enum class CommandKind : std::uint8_t { Position, Relative, Velocity, Torque, Halt, Stop, Home, Path, Gear };

struct AxisCommand {
    CommandKind kind = CommandKind::Position;
    double value = 0.0; // the target, distance, speed (signed), home position or gear ratio
    motion::Ramps ramps;
    bool buffered = false;
    int master = -1; // a gear's master axis
};

// An interpolated move of two or three axes: a line, an arc about the centre in the plane of the first two
// (a helix with the third), or an arc in space through an auxiliary point (absolute positions).
struct PathCommand {
    bool arc = false, clockwise = false;
    bool throughAux = false; // an arc in space through aux, not about centre
    int turns = 0;           // whole turns before the end
    motion::Point end{}, centre{}, aux{};
    motion::Ramps ramps;
};

// What the program sets on an axis besides its commands: the override factors its later commands take,
// the backlash it keeps, and the drive's digital outputs.
struct AxisTuning {
    float velocityFactor = 1.0f, accelerationFactor = 1.0f, jerkFactor = 1.0f;
    float backlash = 0.0f;
    std::uint32_t outputs = 0;
};

class Axis {
public:
    explicit Axis(const AxisConfig& config) : m_config(config) {}

    const AxisConfig& Config() const { return m_config; }
    AxisState State() const { return m_state; }
    double Position() const { return m_position; }
    double Velocity() const { return m_velocity; }
    std::uint16_t Error() const { return m_error; }
    bool Powered() const { return m_powered; }
    // The drive's own count: the axis position in encoder pulses through the gear and the travel per turn.
    std::int64_t Pulses() const;
    AxisTuning& Tuning() { return m_tuning; }
    const AxisTuning& Tuning() const { return m_tuning; }
    // The torque of the simulated load, in 0.1 % of the rated torque: the share of the axis' maximum
    // acceleration its speed changes with.
    double Torque() const { return m_acceleration / double(m_config.maxAcc) * 1000.0; }

private:
    friend class Motion;
    struct Running {
        std::uint32_t id = 0;
        AxisCommand command;
        motion::MoveProfile move;
        std::uint64_t startUs = 0;
        // An interpolated move: the path the axes share and this axis' coordinate on it.
        std::shared_ptr<const motion::PathProfile> path;
        std::size_t coordinate = 0;
        double masterStart = 0.0, slaveStart = 0.0; // a gear's positions as it couples
        std::uint32_t superimposed = 0;             // an MC_MoveSuperImposed that ends with this command
    };

    AxisConfig m_config;
    AxisState m_state = AxisState::Disabled;
    bool m_powered = false;
    double m_position = 0.0; // the axis position: the drive's travel plus the home offset
    double m_offset = 0.0;
    double m_velocity = 0.0;
    double m_acceleration = 0.0;
    AxisTuning m_tuning;
    std::uint16_t m_error = AXERR_NONE;
    std::optional<Running> m_active;
    std::optional<Running> m_waiting;
    bool m_stopHeld = false; // an MC_Stop still has its Execute on
};

class Motion {
public:
    // The configured axes; none configured: every axis number 0 to 63 and node 1 to 127 is an axis of the
    // panes' defaults.
    void Configure(const std::vector<AxisConfig>& axes);
    // The axis of a number, or null.
    Axis* Find(int id, AxisBus bus = AxisBus::Ethercat);

    // The controller time goes on: each axis follows its command to the last master cycle passed.
    void Advance(std::uint32_t elapsedUs);
    // RUN after STOP: the axes are disabled where they stand, their commands forgotten.
    void Restart();

    // A command for the axis: its number, or 0 with the reason in error.
    std::uint32_t Issue(Axis& axis, const AxisCommand& command, std::uint16_t& error);
    // An interpolated move of the axes (the first count of them) from where they stand, aborting their
    // commands; the first axis carries its result.
    std::uint32_t IssuePath(const std::array<Axis*, 3>& axes, std::size_t count, const PathCommand& path,
                            std::uint16_t& error);
    // Ends the gear of the axis: it goes on at the speed it has. False when no gear couples it.
    bool GearOut(Axis& axis);
    // Adds distance to the position move the axis runs (its target moves, its speed by velocityDiff), or
    // moves the standing axis by it; the command ends with the move. Refused while the axis runs another
    // kind of command.
    std::uint32_t Superimpose(Axis& axis, double distance, double velocityDiff, const motion::Ramps& ramps,
                              std::uint16_t& error);
    // How a command stands; a finished one is forgotten once read.
    CommandResult Result(std::uint32_t id);
    // The EtherCAT bus: slaves 0 to 71, each the drive of the axis bound to it. A prohibited slave is off
    // the bus: its drive loses power and takes none; a restart of the master powers every drive off.
    bool OnBus(int slave) const;
    bool Prohibited(int slave) const { return m_prohibited.count(slave) != 0; }
    void SetProhibited(int slave, bool on);
    void RestartMaster();
    // CoE objects of a slave: the CiA 402 objects of its drive answer live (status word 6041, position
    // 6064 and velocity 606C in increments, modes 6061), the others what was written; an error ID or 0.
    std::uint16_t ReadObject(int slave, int index, int sub, int length, std::int32_t& value);
    std::uint16_t WriteObject(int slave, int index, int sub, int length, std::int32_t value);

    // A block issues anew: how its command before ends no longer matters.
    void Forget(std::uint32_t id) { m_results.erase(id); }
    void Power(Axis& axis, bool on);
    // Leaves error stop once the axis stands; false while it still brakes or without error.
    bool Reset(Axis& axis);
    // An MC_Stop's Execute went off: the stopped axis takes commands again.
    void ReleaseStop(Axis& axis);
    bool SetPosition(Axis& axis, double position, bool relative);
    // Changes the axis' settings as a parameter block writes them; the running command keeps its plan.
    void Reconfigure(Axis& axis, const AxisConfig& config) { axis.m_config = config; }

private:
    Axis* DriveOf(int slave);
    std::uint32_t NextId();
    // Why the axis takes no command of the kind now, or 0.
    std::uint16_t Refusal(const Axis& axis, CommandKind kind) const;
    void AbortCommands(Axis& axis);
    // Plans the command from where the axis is; false, the command failed, when it cannot be planned.
    bool Start(Axis& axis, Axis::Running run, std::uint64_t startUs);
    void Finish(std::uint32_t id, Outcome outcome, std::uint16_t error = AXERR_NONE);
    // Ends the running command and the superimposed one riding on it.
    void FinishRun(const Axis::Running& run, Outcome outcome, std::uint16_t error = AXERR_NONE);
    void Fail(Axis& axis, std::uint16_t error);
    void Follow(Axis& axis, std::uint64_t nowUs);
    static bool Geared(const Axis& axis) {
        return axis.m_active && axis.m_active->command.kind == CommandKind::Gear;
    }
    std::uint64_t CycleTime(const Axis& axis) const;

    std::map<std::pair<AxisBus, int>, Axis> m_axes;
    bool m_configured = false;
    std::unordered_map<std::uint32_t, CommandResult> m_results;
    std::uint32_t m_next = 1;
    std::uint64_t m_nowUs = 0;
    // The CoE objects the program wrote, by slave, index and sub-index, with their byte length.
    struct Object {
        std::int32_t value = 0;
        int length = 0;
    };
    std::map<std::tuple<int, int, int>, Object> m_objects;
    std::set<int> m_prohibited;
};

} // namespace Sim
