// Process control: PID, ramps and waves, timers of the process (TMON, HOUR, the double-word
// timer blocks), the real-time clock and its time arithmetic, the EEPROM write.

#include "functionblocks.h"

namespace modelgen {

namespace {

// Keyed operand descriptions of this family (config/lang).
constexpr const char* kDescLower = "60037";
constexpr const char* kDescUpper = "60038";
constexpr const char* kDescOutput = "60040";
constexpr const char* kDescTime1 = "60049";
constexpr const char* kDescTime2 = "60050";
constexpr const char* kDescClock = "60051";
constexpr const char* kDescHours = "60052";
constexpr const char* kDescElapsed = "60053";
constexpr const char* kDescAlarm = "60054";
constexpr const char* kDescTarget = "60055";
constexpr const char* kDescMeasured = "60056";
constexpr const char* kDescParameters = "60057";
constexpr const char* kDescControlOutput = "60058";
constexpr const char* kDescInitial = "60059";
constexpr const char* kDescFinal = "60060";
constexpr const char* kDescRampTime = "60061";
constexpr const char* kDescPeriod = "60062";

constexpr int kClassDoubleTimer = 35586;
constexpr int kClassEeprom = 4;
constexpr int kElemBlock = 205;

// The loops of the PID family: set point, process value, the parameter area that the instruction
// also keeps its working values in, and the output, all in data registers.
void AddLoops(std::vector<InstructionEntry>& out) {
    const auto loop = [&out](const char* name, int insType) {
        out.push_back(
            Box(name, insType,
                {Op(kDescTarget, kInt, kRead, "D"), Op(kDescMeasured, kInt, kRead, "D"),
                 Op(kDescParameters, kInt, kReadWrite, "D"), Op(kDescControlOutput, kInt, kWrite, "D")}));
    };
    loop("PID", 2);
    loop("PID2", 2);
    loop("TPID", kClassTpid);

    // Generated curves: the output keeps the curve's progress in the register after it.
    out.push_back(
        Box("RAMP", kClassWave,
            {Op(kDescInitial, kInt, kRead, kWordRead), Op(kDescFinal, kInt, kRead, kWordRead),
             Op(kDescOutput, kInt, kReadWrite, kWordWrite), Op(kDescRampTime, kInt, kRead, kWordRead)}));
    for (const char* name : {"HACKLE", "TRIANGLE"})
        out.push_back(
            Box(name, kClassWave,
                {Op(kDescLower, kInt, kRead, kWordRead), Op(kDescUpper, kInt, kRead, kWordRead),
                 Op(kDescOutput, kInt, kReadWrite, kWordWrite), Op(kDescPeriod, kInt, kRead, kWordRead)}));
}

void AddTimers(std::vector<InstructionEntry>& out) {
    out.push_back(Box("TMON", kClassTmon,
                      {Op(kDescTimer, kInt, kRead, kTimer, kNone), Op(kDescPreset, kInt, kRead, kWordRead)}));
    // Hours and the seconds of the running hour in two registers; the alarm once the preset is reached.
    out.push_back(Box("HOUR", kClassHour,
                      {Op(kDescHours, kInt, kRead, kWordRead), Op(kDescElapsed, kInt, kReadWrite, kWordWrite),
                       Op(kDescAlarm, kBool, kWrite, kCoil, kBitIndexed)}));

    // Pulse, on-delay, off-delay and accumulating timers in milliseconds, drawn as blocks.
    const InstructionOperand q = Pin("Q", kBool, kWrite, "Y M S LM");
    for (const char* name : {"DTPR", "DTON", "DTOF"})
        out.push_back(
            {name, kClassDoubleTimer, "", kElemBlock, 3, {Input("PT", kDint), q, Output("ET", kDint)}});
    out.push_back({"DTACR",
                   kClassDoubleTimer,
                   "",
                   kElemBlock,
                   3,
                   {Input("PT", kDint), Pin("R", kBool, kRead, kContact), q, Output("ET", kDint)}});
}

// The clock: year, month, day, hour, minute, second and weekday in seven registers; the time
// arithmetic on hour, minute and second in three.
void AddClock(std::vector<InstructionEntry>& out) {
    out.push_back(Box("TRD", 2, {Op(kDescClock, kInt, kWrite, kWordWrite)}));
    out.push_back(Box("TWR", 2, {Op(kDescClock, kInt, kRead, kBlockRead)}));
    for (const char* name : {"TADD", "TSUB"})
        out.push_back(Box(name, 2,
                          {Op(kDescTime1, kInt, kRead, kBlockRead), Op(kDescTime2, kInt, kRead, kBlockRead),
                           Op(kDescDestination, kInt, kWrite, kWordWrite)}));
}

} // namespace

void AddProcessControl(std::vector<InstructionEntry>& out) {
    AddLoops(out);
    AddTimers(out);
    AddClock(out);
    // n data registers from S kept in the EEPROM.
    out.push_back(Box("EROMWR", kClassEeprom,
                      {Op(kDescSource, kWord, kRead, "D"), Op(kDescNumber, kInt, kRead, kCount)}));
}

} // namespace modelgen
