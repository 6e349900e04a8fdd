#pragma once
// The one table of the instructions the simulator runs: each by the name the instruction reference
// gives it, with its group, its executor and the short text of what it does in the simulator. The
// engine dispatches from it, `simulator --instructions` and `--help` print it, and the manual's
// instruction reference takes its "In the simulator" paragraphs from it.

#include "execution.h"

#include <span>
#include <string>
#include <string_view>

namespace Sim {

using Executor = void (*)(Execution& x, const Operation& op);

// The groups of the instruction reference, in its order.
enum class Group : std::uint8_t {
    Basic,
    Comparison,
    Counting,
    ProgramControl,
    Transmission,
    Integer,
    Floating,
    Accumulator,
    Logic,
    Rotation,
    EnhancedBit,
    HighSpeed,
    ControlCalculation,
    ExternalDevice,
    RealTimeClock,
    DateTimeComparison,
    Converting,
    WordContact,
    Communication,
    DataParity,
    Locating,
    DataComparison,
    Strings,
    DataProcessing,
    DataBlock,
    DataTable,
    Cam,
    EthercatCommunication,
    AxisGroup,
    CanopenAxis,
    McAxis,
    BusEncoder,
    Network,
    LocalCounter,
    Other,
    Pointer,
    ExpansionModule,
};

struct GroupInfo {
    Group group;
    const char* caption; // as the instruction reference heads it
    // Every instruction the reference lists in the group runs; a group that is not is named in the
    // "Not yet" line of --help.
    bool complete;
};
std::span<const GroupInfo> Groups();
const GroupInfo& GroupOf(Group group);

// What the engine must know of an instruction besides running it.
enum InstructionFlag : std::uint8_t {
    FLAG_NONE = 0,
    FLAG_LABEL = 1, // LBL, SBR: its operand names a place jumps and calls reach
    FLAG_JUMP = 2,  // CJ: its target is a label
    FLAG_CALL = 4,  // CALL: its target is a label or a unit
    FLAG_FLOW = 8,  // a contact, a coil, a stack or flow instruction: structured text cannot call it
};

struct InstructionDef {
    std::string name;
    Group group;
    Executor run;
    std::string text; // what it does here: the manual's "In the simulator" paragraph
    std::uint8_t flags = FLAG_NONE;
    std::uint8_t stateWords = 0; // state words each use of it keeps from scan to scan
};

// Every instruction the simulator runs, group by group.
std::span<const InstructionDef> Instructions();
// The entry of a mnemonic (matched without regard to case) or of a code of the shared code table (a
// basic instruction's code with its phase offset), or null when the simulator does not run it.
const InstructionDef* FindInstruction(std::string_view name);
const InstructionDef* InstructionOfCode(int code);

// The lines of `simulator --instructions`: each instruction's name, a tab and its group's caption.
std::string InstructionList();
// What --help says the simulator runs, group by group, and the groups it does not run yet.
std::string InstructionSummary();

} // namespace Sim
