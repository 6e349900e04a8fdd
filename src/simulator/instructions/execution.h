#pragma once
// What an instruction's executor works on: the scan's access to the element memory, the logic state of
// the rung, the flow of the unit that runs (stacks, loops, calls), and what the instructions keep from
// scan to scan.

#include "simulator/axes/simaxis.h"
#include "simulator/instructions/busencoders.h"
#include "simulator/instructions/modules.h"
#include "simulator/instructions/sockets.h"
#include "simulator/simscanner.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Sim {

class Engine;

constexpr std::uint32_t kNoTarget = UINT32_MAX;

// Kept from scan to scan; Restart forgets the edges and the non-retentive timing.
struct InstructionMemory {
    std::vector<std::uint32_t> words;       // each operation's own state words, from its slot on
    std::vector<std::uint32_t> timerUs;     // time gathered toward each timer's next count
    std::vector<std::uint8_t> counterInput; // each counter's input in the previous scan
    // The pointer variables by name (a local one after its unit's name): the area and number of the
    // element each addresses; a pointer no PTMOV has set is absent.
    std::unordered_map<std::string, Ref> pointers;
    bool interruptsOn = false;  // EI turns them on, DI off
    bool stopRequested = false; // STOP: the controller stops after the scan
    std::chrono::milliseconds watchdog{kDefaultWatchdogMs};
    std::chrono::steady_clock::time_point deadline;
    std::chrono::seconds* clockOffset = nullptr; // the controller's calendar clock, from the system's time
    std::chrono::seconds ownClockOffset{0};      // the one kept while no controller gives its own
    Motion motion;                               // the simulated axes the motion instructions command
    Sockets sockets;                             // the network blocks' sockets
    BusEncoders encoders;                        // the bus encoders the ENC_ blocks have used
    ModuleRack modules;                          // the extension modules' registers

    std::chrono::seconds& ClockOffset() { return clockOffset ? *clockOffset : ownClockOffset; }
};

// One run of a unit, from an operation to its end.
struct Execution {
    Execution(Scanner& scanner, InstructionMemory& memory, Engine& owner, const Operation* program,
              bool power, bool inRoutine)
        : s(scanner), mem(memory), engine(owner), ops(program), acc(power), routine(inRoutine) {}

    Scanner& s;
    InstructionMemory& mem;
    Engine& engine;
    const Operation* ops; // the program's operations, which jumps name by their place
    bool acc;             // the rung's logic state: an output instruction's condition
    bool routine;         // an interrupt routine, or a unit structured text calls
    // Where the unit goes on after the running operation: kStraightOn the next one, kLeave out of the unit
    // or the call it runs in, else the operation of that place.
    static constexpr std::uint32_t kStraightOn = kNoTarget, kLeave = kNoTarget - 1;
    std::uint32_t flow = kStraightOn;
    std::uint32_t faultStep = kNoTarget; // a fault's step when it is not the operation's own
    std::int32_t faultElement = -1;      // the register a parameter error names

    std::array<bool, 32> blocks{}; // ANB/ORB operands: a ring, so rungs that leave theirs need no cleanup
    unsigned blockTop = 0;
    std::array<bool, kLogicStackLimit> mps{};
    int mpsTop = 0;
    std::array<bool, 8> mcSaved{};
    bool mcBus = true;
    bool stlBus = true;
    std::uint32_t stlStep = kNoTarget;
    struct Loop {
        std::uint32_t start;
        std::int32_t left;
    };
    std::array<Loop, kForNestingLimit> loops{};
    int loopTop = 0;
    std::array<std::uint32_t, kCallNestingLimit> calls{};
    int callTop = 0;

    void JumpTo(std::uint32_t op) { flow = op; }
    void Leave() { flow = kLeave; }
    // The place of the operation after op: where a call returns and a loop starts again.
    std::uint32_t Following(const Operation& op) const { return std::uint32_t(&op - ops) + 1; }
    // A contact that starts a rung or a block.
    void Load(bool value) {
        blocks[blockTop++ & 31] = acc;
        acc = value && mcBus && stlBus;
    }
    void Fail(OperationError code) {
        if (!s.fault)
            s.fault = code;
    }
    // A parameter outside its range: the error names the register (of r, offset on) that holds it.
    void FailAt(OperationError code, const Ref& r, std::uint32_t offset) {
        if (s.fault)
            return;
        faultElement = std::int32_t(s.Reach(r, offset));
        s.fault = code;
    }
    std::uint32_t* State(const Operation& op) { return mem.words.data() + op.slot; }
    // The state's change since the operation last looked: true on the rising edge of now.
    bool Rising(const Operation& op, bool now) {
        std::uint32_t& before = mem.words[op.slot];
        const bool rising = now && !before;
        before = now;
        return rising;
    }
};

} // namespace Sim
