/*
 * Builds the single lookup table of runnable instructions and answers queries on it by name, by
 * code and as printable text. The first query constructs the table: each Add function appends its
 * entries, a sort brings them into group order, and two hash maps then record positions in the
 * sorted list. After that the table is constant, so the pointers and spans handed out stay valid
 * for the rest of the run. The two text functions read the same sorted list and take their
 * captions from the group rows.
 */
#include "instructiontable.h"

#include "groups.h"
#include "models/codes/instructioncodes.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace Sim {

namespace {

// One row for each enumerator of Group; a new enumerator needs its row here, because GroupOf
// relies on finding one. InstructionSummary prints the groups in the order of these rows, whereas
// the instructions are sorted by enumerator value, so keep both orders the same. The flag only
// adds "(in part)" to a group that has entries.
constexpr GroupInfo kGroups[] = {
    {Group::Basic, "basic instructions", true},
    {Group::Comparison, "comparison instructions", true},
    {Group::Counting, "counting", true},
    {Group::ProgramControl, "program control", true},
    {Group::Transmission, "data transmission", true},
    {Group::Integer, "integer calculation", true},
    {Group::Floating, "floating point calculation", true},
    {Group::Accumulator, "accumulator", true},
    {Group::Logic, "logic operation", true},
    {Group::Rotation, "rotating shift", true},
    {Group::EnhancedBit, "enhanced bit processing", true},
    {Group::HighSpeed, "high speed I/O", true},
    {Group::ControlCalculation, "control and calculation", true},
    {Group::ExternalDevice, "external device", true},
    {Group::RealTimeClock, "real-time clock", true},
    {Group::DateTimeComparison, "date and time comparison", true},
    {Group::Converting, "data converting", true},
    {Group::WordContact, "word contact", true},
    {Group::Communication, "communication", false},
    {Group::DataParity, "data parity", true},
    {Group::Locating, "locating", false},
    {Group::DataComparison, "data comparison", true},
    {Group::Strings, "string processing", true},
    {Group::DataProcessing, "data processing", true},
    {Group::DataBlock, "data block processing", true},
    {Group::DataTable, "data table processing", true},
    {Group::Cam, "cam", false},
    {Group::EthercatCommunication, "EtherCAT communication", true},
    {Group::AxisGroup, "axis group", false},
    {Group::CanopenAxis, "CANopen axis", false},
    {Group::McAxis, "MC axis control", false},
    {Group::BusEncoder, "bus encoder", false},
    {Group::Network, "network communication", true},
    {Group::LocalCounter, "local high-speed counter", true},
    {Group::Other, "other", true},
    {Group::Pointer, "pointer", true},
    {Group::ExpansionModule, "expansion module access", true},
};

// Forms the key for byName, both when the table is filled and when it is searched, so "dadd" and
// "DADD" meet at one entry.
std::string Upper(std::string_view text) {
    std::string s(text);
    // The cast to unsigned char matters: std::toupper is undefined for a negative value other than
    // EOF, which a plain char above 127 can become.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The maps hold positions in defs, not copies, so defs must not be reordered or have entries
// inserted or removed once they are filled.
struct Table {
    InstructionDefs defs;
    std::unordered_map<std::string, std::size_t> byName;
    std::unordered_map<int, std::size_t> byCode;

    // Three steps in fixed order: collect, sort, index. Since the sort is stable, the order of the
    // Add functions decides only how entries of the same group follow one another. An instruction
    // file missing from this list contributes nothing to lookups or to the printed texts.
    Table() {
        for (void (*add)(InstructionDefs&) : {AddBasic,
                                              AddComparison,
                                              AddWordContact,
                                              AddCounting,
                                              AddProgramControl,
                                              AddTransmission,
                                              AddInteger,
                                              AddFloating,
                                              AddAccumulator,
                                              AddLogic,
                                              AddRotation,
                                              AddEnhancedBit,
                                              AddControlCalculation,
                                              AddLoops,
                                              AddConverting,
                                              AddLinearConversion,
                                              AddDataParity,
                                              AddDataComparison,
                                              AddDataProcessing,
                                              AddDataBlock,
                                              AddDataTable,
                                              AddOther,
                                              AddRealTimeClock,
                                              AddDateTimeComparison,
                                              AddStrings,
                                              AddPulses,
                                              AddHighSpeedCounters,
                                              AddLocating,
                                              AddLocalCounter,
                                              AddBusEncoder,
                                              AddExternalDevice,
                                              AddPointer,
                                              AddMcAxis,
                                              AddCanopenAxis,
                                              AddEthercatCommunication,
                                              AddCommunication,
                                              AddCam,
                                              AddNetwork,
                                              AddExpansionModule})
            add(defs);
        // Group by group, in the order of the reference, each group's entries as its file lists them.
        std::stable_sort(defs.begin(), defs.end(),
                         [](const InstructionDef& a, const InstructionDef& b) { return a.group < b.group; });
        // Indexing has to follow the sort, or the stored positions would point at other
        // instructions. emplace leaves an existing key alone, so of two entries with the same name
        // or code the earlier in sorted order is the one found. An instruction whose code comes
        // back negative can be reached by name only.
        for (std::size_t i = 0; i < defs.size(); ++i) {
            byName.emplace(Upper(defs[i].name), i);
            if (const int code = models::InstructionCodeOf(defs[i].name); code >= 0)
                byCode.emplace(code, i);
        }
    }
};

// A function-local static is constructed on the first call, and the language guarantees that this
// happens once even if several threads arrive together.
const Table& TheTable() {
    static const Table table;
    return table;
}

} // namespace

std::span<const GroupInfo> Groups() {
    return kGroups;
}

// The search result is dereferenced without a test for the end, so the precondition is that the
// group has a row in kGroups.
const GroupInfo& GroupOf(Group group) {
    return *std::find_if(std::begin(kGroups), std::end(kGroups),
                         [group](const GroupInfo& g) { return g.group == group; });
}

std::span<const InstructionDef> Instructions() {
    return TheTable().defs;
}

// Gives null for an unknown name, so callers must test the result before using it.
const InstructionDef* FindInstruction(std::string_view name) {
    const Table& table = TheTable();
    const auto found = table.byName.find(Upper(name));
    return found == table.byName.end() ? nullptr : &table.defs[found->second];
}

// Below 0xF000 the low four bits are cleared before the search: 0x2003 is looked up as 0x2000, so
// sixteen codes lead to one entry. Codes from 0xF000 up must match exactly. It follows that an
// instruction's own code below 0xF000 must end in a zero hex digit to be found here.
const InstructionDef* InstructionOfCode(int code) {
    const Table& table = TheTable();
    // Basic instructions carry the phase offset of their operand in the low bits.
    const auto found = table.byCode.find(code < 0xF000 ? code & 0xFFF0 : code);
    return found == table.byCode.end() ? nullptr : &table.defs[found->second];
}

// One line per entry in sorted order; the entry for DADD gives "DADD", a tab and "integer
// calculation".
std::string InstructionList() {
    std::string out;
    for (const InstructionDef& def : Instructions())
        out += def.name + '\t' + GroupOf(def.group).caption + '\n';
    return out;
}

// Sorts the groups into two texts, those with at least one instruction and those with none, and
// joins them with fixed wording.
std::string InstructionSummary() {
    std::string runs;
    std::string absent;
    // The whole instruction list is scanned again for each group, which keeps the names in table
    // order and is cheap enough for a help text.
    for (const GroupInfo& group : Groups()) {
        std::string names;
        for (const InstructionDef& def : Instructions())
            if (def.group == group.group)
                names += (names.empty() ? "" : " ") + def.name;
        // Whether a group counts as present depends on its having entries, not on its complete
        // flag: a group flagged complete but without entries would still land in the absent list.
        if (!names.empty())
            runs += std::string("  ") + group.caption + (group.complete ? "" : " (in part)") + ": " + names +
                    '\n';
        else
            absent += (absent.empty() ? "" : ", ") + std::string(group.caption);
    }
    // Only the group lists are computed. The remarks on structured-text expressions and interrupt
    // events are literal text and have to be edited by hand when that support changes.
    return "Runs, by group of the instruction reference (--instructions lists them one a line):\n" + runs +
           "Not yet (error 6501 at their step or line): the other instructions of the groups run in part; "
           "the "
           "groups " +
           absent +
           "; instructions called inside structured-text expressions; the interrupt events other than the "
           "input edges, the timed interrupts and the high-speed counters'.\n";
}

} // namespace Sim
