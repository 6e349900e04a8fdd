// Pulse output, positioning and the high-speed counter instructions.

#include "instructionfamilies.h"

namespace modelgen {

namespace {

// Keyed operand descriptions of this family (config/lang).
constexpr const char* kDescHsCounter = "60202";
constexpr const char* kDescCompareValue = "60203";
constexpr const char* kDescOutputElement = "60204";
constexpr const char* kDescLowerLimit = "60205";
constexpr const char* kDescUpperLimit = "60206";
constexpr const char* kDescZoneResults = "60207";
constexpr const char* kDescTable = "60208";
constexpr const char* kDescTableRows = "60209";
constexpr const char* kDescFrequency = "60210";
constexpr const char* kDescPulses = "60211";
constexpr const char* kDescPulseOutput = "60212";
constexpr const char* kDescRampTime = "60213";
constexpr const char* kDescPulseWidth = "60214";
constexpr const char* kDescPulsePeriod = "60215";
constexpr const char* kDescOutlineSteps = "60216";
constexpr const char* kDescSpeedInput = "60217";
constexpr const char* kDescSampleTime = "60218";
constexpr const char* kDescDirection = "60219";
constexpr const char* kDescHomeSpeed = "60220";
constexpr const char* kDescCreepSpeed = "60221";
constexpr const char* kDescNearPoint = "60222";
constexpr const char* kDescZeroPhase = "60223";
constexpr const char* kDescParameterBlock = "60224";
constexpr const char* kDescProbeInput = "60225";
constexpr const char* kDescLatched = "60226";

// The hardware ports: pulse outputs are Y, measured and probe inputs X, neither takes an index.
constexpr const char* kPulsePort = "Y";
constexpr const char* kInputPort = "X";
// A direction signal drives an output or a relay that the program routes to one.
constexpr const char* kDirectionSignal = "Y M S";
// Tables of compare rows and pulse outlines: the first register of a block of registers.
constexpr const char* kTableRegister = "D R";

// High-speed counters count in 32 bits.
InstructionOperand Counter() {
    return Op(kDescHsCounter, kDint, kRead, kCounter, kNone);
}
InstructionOperand Dword(const char* desc) {
    return Op(desc, kDWord, kRead, kDWordRead);
}
InstructionOperand Word(const char* desc) {
    return Op(desc, kWord, kRead, kWordRead);
}
InstructionOperand Output(const char* desc) {
    return Op(desc, kBool, kWrite, kPulsePort, kNone);
}
InstructionOperand Input(const char* desc) {
    return Op(desc, kBool, kRead, kInputPort, kNone);
}
InstructionOperand Direction() {
    return Op(kDescDirection, kBool, kWrite, kDirectionSignal, kNone);
}

} // namespace

void AddPulseAndHighSpeed(std::vector<InstructionEntry>& out) {
    // Compare the current value of a high-speed counter and act at once, not at the end of the scan.
    out.push_back(Box("HCNT", kClassPulse, {Counter(), Op(kDescPreset, kDint, kRead, kDWordRead)}));
    out.push_back(Box(
        "DHSCS", kClassHighSpeed,
        {Dword(kDescCompareValue), Counter(), Op(kDescOutputElement, kBool, kWrite, "Y M S", kBitIndexed)}));
    out.push_back(Box("DHSCR", kClassHighSpeed,
                      {Dword(kDescCompareValue), Counter(),
                       Op(kDescOutputElement, kBool, kWrite, "Y M S C", kBitIndexed)}));
    out.push_back(Box("DHSCI", kClassHighSpeed,
                      {Dword(kDescCompareValue), Counter(), Op(kDescEvent, kInt, kRead, "K", kNone)}));
    // Below the zone, inside it, above it: three consecutive bits.
    out.push_back(Box("DHSZ", kClassHighSpeed,
                      {Dword(kDescLowerLimit), Dword(kDescUpperLimit), Counter(),
                       Op(kDescZoneResults, kBool, kWrite, "Y M S", kBitIndexed)}));
    // Table-driven compares: rows of a compare value and its action, each two double words.
    const InstructionOperand table = Op(kDescTable, kDWord, kRead, kTableRegister);
    const InstructionOperand rows = Op(kDescTableRows, kInt, kRead, kCount);
    out.push_back(Box("DHST", kClassHighSpeed, {table, rows, Counter()}));
    out.push_back(Box("DHSP", kClassHighSpeed, {table, rows, Counter(), Output(kDescPulseOutput)}));
    out.push_back(
        Box("DHSPI", kClassHighSpeed, {table, rows, Counter(), Op(kDescEvent, kInt, kRead, "K", kNone)}));

    // Pulse trains: frequency, count and ramps, then the output they drive.
    out.push_back(
        Box("PLSY", kClassPulse, {Dword(kDescFrequency), Dword(kDescPulses), Output(kDescPulseOutput)}));
    out.push_back(
        Box("PLSR", kClassPulse,
            {Word(kDescFrequency), Word(kDescPulses), Word(kDescRampTime), Output(kDescPulseOutput)}));
    out.push_back(
        Box("DPLSR", kClassPulse,
            {Dword(kDescFrequency), Dword(kDescPulses), Word(kDescRampTime), Output(kDescPulseOutput)}));
    out.push_back(Box("PLSB", kClassPulse,
                      {Op(kDescParameterBlock, kDWord, kRead, kTableRegister), Output(kDescPulseOutput)}));
    out.push_back(
        Box("PWM", kClassPulse, {Word(kDescPulseWidth), Word(kDescPulsePeriod), Output(kDescPulseOutput)}));
    // The outline table: the start register's number as a constant (as generated code writes it) or the
    // register.
    out.push_back(Box("PLS", kClassPulse,
                      {Op(kDescTable, kWord, kRead, "K D"), Op(kDescOutlineSteps, kInt, kRead, kCount),
                       Output(kDescPulseOutput)}));
    out.push_back(
        Box("SPD", kClassPulse,
            {Input(kDescSpeedInput), Word(kDescSampleTime), Op(kDescDestination, kInt, kWrite, kWordWrite)}));
    out.push_back(Box("STOPDV", kClassPulse, {Output(kDescPulseOutput)}));

    // Positioning: speed and travel in pulses, the pulse output and its direction signal.
    out.push_back(Box("PLSV", kClassPulse, {Dword(kDescFrequency), Output(kDescPulseOutput), Direction()}));
    for (const char* name : {"DRVI", "DRVA", "DVIT", "DPIT"})
        out.push_back(
            Box(name, kClassPulse,
                {Dword(kDescPulses), Dword(kDescFrequency), Output(kDescPulseOutput), Direction()}));
    out.push_back(Box(
        "ZRN", kClassPulse,
        {Dword(kDescHomeSpeed), Dword(kDescCreepSpeed), Input(kDescNearPoint), Output(kDescPulseOutput)}));
    out.push_back(Box("DSZR", kClassPulse,
                      {Input(kDescNearPoint), Input(kDescZeroPhase), Output(kDescPulseOutput), Direction()}));

    // Latch a counter's value on the edge of a probe input.
    out.push_back(Box("HTOUCH", kClassHtouch,
                      {Input(kDescProbeInput), Counter(), Op(kDescLatched, kDint, kWrite, kDWordWrite)}));
}

} // namespace modelgen
