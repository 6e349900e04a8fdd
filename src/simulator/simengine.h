#pragma once
// The program a scan executes: the downloaded user code decoded once into operations with resolved
// operands and jump targets, and the state it keeps from scan to scan (edges, timers, counters,
// interrupts).

#include "compiler/build/ucdformat.h"
#include "instructions/execution.h"
#include "simelements.h"
#include "simhighspeed.h"
#include "simoperand.h"
#include "simplant.h"
#include "simports.h"
#include "simst.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Sim {

class Engine final : public StHost {
public:
    Engine();

    // Decodes the program, each step to the executor of its instruction in the instruction table; an
    // instruction the table lacks becomes an operation that stops the controller when a scan reaches it. The
    // units of the POU table that are interrupt routines run by their event: a timed one by its period, the
    // others when their event is raised.
    void Load(const ucd::UserCode& code, const std::vector<ucd::UnitEntry>& units);
    bool Loaded() const { return !m_ops.empty(); }
    // Forgets edges and non-retentive timing and disables interrupts: the first scan after RUN starts
    // from here.
    void Restart();
    // One scan: the routines of the events raised since the last scan (an edge of X0-X7 among them), in the
    // order of their numbers, the timed interrupts that are due, then the main program. elapsedUs is the
    // controller time since the previous scan; a scan still running after the watchdog time (WDT starts it
    // again) ends with a watchdog fault.
    ScanFault Scan(ElementMemory& memory, std::uint32_t elapsedUs, std::chrono::milliseconds watchdog);

    // An interrupt event by its number in the model's table (an input edge, a high-speed counter's
    // comparison): its routine runs once before the next scan when EI is in force then, and not at all
    // while DI is; an event without a routine, or raised again before it ran, changes nothing.
    void RaiseInterruptEvent(int number);

    // The simulated processes stepped before each scan; a plant whose text is unchanged keeps its state.
    void SetPlants(const std::vector<PlantSpec>& specs);
    // The pulse outputs and high-speed counters, advanced before each scan.
    HighSpeedIo& Io() { return m_io; }

    // Whether STOP ran in the last scan; asking forgets it.
    bool TakeStopRequest() { return std::exchange(m_state.stopRequested, false); }

    ScanFault CallUnit(Scanner& s, std::uint32_t unit) override;
    // A CALL of a unit with parameters, by its place among them: the arguments handed to the IN and IN_OUT
    // parameters, the unit run to its end, the OUT and IN_OUT parameters handed back.
    ScanFault CallWithArguments(Scanner& s, std::uint32_t call);
    ScanFault RunInstruction(Scanner& s, std::uint32_t call) override;
    std::chrono::steady_clock::time_point Deadline() const override { return m_state.deadline; }
    // The controller's calendar clock that TRD and TWR read and set: seconds from the system's time, owned
    // by the caller; without it the engine keeps a clock of its own.
    void UseClock(std::chrono::seconds* offset) { m_state.clockOffset = offset; }
    // The simulated axes: configured by the controller, moved by the scans' controller time.
    Motion& Axes() { return m_state.motion; }
    // The extension modules' registers the expansion module instructions reach.
    ModuleRack& Modules() { return m_state.modules; }
    // An operand the program writes as text (a text constant, "ABC" with its quotes), by its Ref's text.
    const std::string& Text(std::uint32_t index) const { return m_texts[index]; }
    // The controller's ports the communication instructions reach, owned by the caller; without them
    // every exchange ends at once as a port without a device.
    void UsePorts(PortAccess* ports) { m_ports = ports; }
    // Lets the network blocks reach addresses outside the loopback range.
    void AllowNetwork(bool allow) { m_state.sockets.AllowNetwork(allow); }
    PortAccess* Ports() const { return m_ports; }
    // Runs a structured-text unit by its place among the program's.
    ScanFault RunTextUnit(Scanner& s, std::uint32_t place) { return m_st[place].Run(s, *this); }

private:
    // Raises the edge events of X0-X7 since the last scan, then runs the routines of the raised events.
    ScanFault RunRaisedEvents(Scanner& s);
    // Runs from an operation to the end of its unit; power is the logic state it starts with.
    ScanFault Execute(Scanner& s, std::uint32_t start, bool power);

    struct TimedInterrupt {
        std::uint32_t start = UINT32_MAX; // the routine's first operation; none when UINT32_MAX
        std::uint64_t gatheredUs = 0;
    };

    std::vector<Operation> m_ops;
    std::vector<StProgram> m_st;             // structured-text units, run by their unit's operation
    std::vector<std::uint32_t> m_unitStarts; // each unit's first operation, in the user code's order
    std::vector<std::uint32_t> m_stCalls;    // the instructions structured text calls: their operation
    // An argument of a CALL and the parameter it fills, with the parameter's direction and width.
    struct Argument {
        Ref parameter, value;
        std::uint8_t direction = 0, width = 0;
    };
    struct ArgumentCall {
        std::uint32_t unit = 0; // the called unit's place
        std::vector<Argument> arguments;
    };
    std::vector<ArgumentCall> m_argumentCalls;
    std::vector<std::string> m_texts;
    std::vector<Plant> m_plants;
    std::vector<Ref> m_more; // the operands past the fourth of every operation, each one's in a run
    HighSpeedIo m_io;
    InstructionMemory m_state;
    std::array<TimedInterrupt, kTimedInterrupts> m_timed{};
    std::array<std::uint32_t, kInterruptEvents> m_eventStarts{}; // each event's routine; UINT32_MAX none
    std::array<bool, kInterruptEvents> m_raised{};
    int m_inputsSeen = -1; // X0-X7 as the last scan found them, a bit each; -1 before the first scan
    std::uint32_t m_mainStart = 0;
    int m_depth = 0; // units running inside one another
    PortAccess* m_ports = nullptr;
};

} // namespace Sim
