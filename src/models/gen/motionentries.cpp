// Motion: the function blocks of the single axis, the axis groups, cams and gears, the high-speed
// counters and encoders, the CANopen axis instructions and the EtherCAT parameter instructions.

#include "functionblocks.h"

#include <string>

namespace modelgen {

namespace {

// Class numbers of the block families in the large series.
constexpr int kSingleAxis = 35595, kHighSpeedCounter = 35597, kCamGear = 35598, kEtherCat = 35599,
              kAxisGroup = 35600;
// PX9's encoder blocks exist in the small-number coding only: ordinary application instructions.
constexpr int kOrdinary = 2;

// The operand keeps its name as a bare pointer (InstructionOperand::name), so callers pass string
// literals, which live as long as the program. A name built in a local string would dangle.
InstructionOperand Real(const char* name) {
    return Input(name, kReal);
}
// Serves axis numbers, modes, counts and selectors, which are all INT. A value that needs 32 bits,
// such as a gear ratio or a counter value, goes through Input with kDint instead.
InstructionOperand Number(const char* name) {
    return Input(name, kInt);
}

// The pins followed by the acceleration and deceleration of a move, and by its jerk (Profile).
Pins Ramps(Pins pins) {
    // The list is taken by value and moved on, so a caller that passes a named list keeps its own
    // copy unchanged and can use it for another block.
    return With(std::move(pins), {Real("Acceleration"), Real("Deceleration")});
}
// The order is fixed by nesting: {axis, Velocity} becomes axis, Velocity, Acceleration,
// Deceleration, Jerk. Pins that must follow the jerk, such as BufferMode, are added by a further
// With around the call.
Pins Profile(Pins pins) {
    return With(Ramps(std::move(pins)), {Real("Jerk")});
}

// Each block is put together from three lists: the inputs, the outputs of its own, and a status
// set. The status sets are built once at the top and shared, so a change to one of them changes
// the pins of every block that uses it.
void AddSingleAxis(std::vector<InstructionEntry>& out) {
    // Command and setting both report Done and differ only in the Aborts argument: moves take the
    // first, one-off settings the second. Reading blocks report Valid, and blocks that hold a
    // speed report InVelocity, since they have no end to report as Done.
    const Pins command = Status("Done", Aborts::kYes);
    const Pins setting = Status("Done", Aborts::kNo);
    const Pins reading = Status("Valid", Aborts::kNo);
    const Pins velocity = Status("InVelocity", Aborts::kYes);
    const InstructionOperand axis = Number("Axis");
    // ModelClass keeps 35595 in the large series and turns it into 2 elsewhere, because it lies in
    // the range 35595 to 35600. The families here must stay inside that range to be mapped.
    const auto add = [&](const char* spec, Pins pins) { AddBlock(out, spec, kSingleAxis, std::move(pins)); };

    // Reports Status in place of Done, so none of the shared status sets fits.
    add("MC_Power", Block({axis}, {}, Status("Status", Aborts::kNo)));
    add("MC_Reset", Block({axis}, {}, setting));
    add("MC_Home", Block({axis, Real("Position"), Number("BufferMode")}, {}, command));
    // Ramps and not Profile, so there is no Jerk pin. The inputs come out as Axis, HomingMode,
    // Position, SearchVelocity, CreepVelocity, Acceleration, Deceleration.
    add("MC_Homing", Block(Ramps({axis, Number("HomingMode"), Real("Position"), Real("SearchVelocity"),
                                  Real("CreepVelocity")}),
                           {}, command));
    // A stop only slows down. Ramps and Profile would both add an Acceleration pin, so the two
    // values are listed by hand here and in MC_Halt, which adds BufferMode.
    add("MC_Stop", Block(With({axis}, {Real("Deceleration"), Real("Jerk")}), {}, command));
    add("MC_Halt",
        Block(With({axis}, {Real("Deceleration"), Real("Jerk"), Number("BufferMode")}), {}, command));
    add("MC_MoveVelocity",
        Block(With(Profile({axis, Real("Velocity")}), {Number("Direction"), Number("BufferMode")}), {},
              velocity));
    // A jog runs while its inputs are on: it reports no completion.
    add("MC_Jog",
        Block(Profile({axis, Input("JogForward", kBool), Input("JogBackward", kBool), Real("Velocity")}), {},
              Status(nullptr, Aborts::kYes)));
    // Drawn with an Enable input: the move follows its inputs while enabled.
    add("MC_Move",
        Block(Profile({axis, Number("MoveMode"), Real("Position"), Real("Velocity")}), {}, command));
    // With around Profile puts the selectors last: Axis, Position, Velocity, Acceleration,
    // Deceleration, Jerk, Direction, BufferMode. MC_MoveRelative has the same shape, with Distance
    // for Position and without Direction.
    add("MC_MoveAbsolute", Block(With(Profile({axis, Real("Position"), Real("Velocity")}),
                                      {Number("Direction"), Number("BufferMode")}),
                                 {}, command));
    add("MC_MoveRelative",
        Block(With(Profile({axis, Real("Distance"), Real("Velocity")}), {Number("BufferMode")}), {},
              command));
    add("MC_MoveSuperImposed", Block(Profile({axis, Real("Distance"), Real("VelocityDiff")}), {}, command));
    // Buffered segments: a table of position, velocity and profile records in consecutive registers.
    const Pins buffer{axis, TableInput("Data", kReal), Number("Count")};
    add("MC_MoveBuffer", Block(buffer, {Output("Index", kInt)}, command));
    // The buffer list is const, so With extends a copy: this block gets Mode as a fourth input
    // after Count, while MC_MoveBuffer keeps its three.
    add("MC_MoveBuffer_Ex", Block(With(buffer, {Number("Mode")}), {Output("Index", kInt)}, command));
    // Two moves in one block: Position and Velocity with the profile describe the first, and
    // FeedDistance and FeedVelocity the one tied to TriggerInput. There is no second set of ramps,
    // so the one profile is all that the block is given.
    add("MC_MoveFeed",
        Block(With(Profile({axis, Real("Position"), Real("Velocity")}),
                   {Number("TriggerInput"), Real("FeedDistance"), Real("FeedVelocity"), Number("Direction")}),
              {}, command));
    add("MC_FeedbackMove",
        Block(With(Profile({axis, Real("Position"), Real("Velocity")}), {Number("Mode")}), {}, command));
    // Takes the bare velocity without ramps or jerk, as MC_SyncMoveVelocity does.
    // MC_MoveVelocityCSV, between them, does take a profile.
    add("MC_FollowVelocity", Block({axis, Real("Velocity")}, {}, velocity));
    add("MC_MoveVelocityCSV",
        Block(With(Profile({axis, Real("Velocity")}), {Number("Direction")}), {}, velocity));
    add("MC_SyncMoveVelocity", Block({axis, Real("Velocity")}, {}, velocity));
    // Torque and TorqueRamp stand before Velocity so that Profile can append its three pins
    // directly after the velocity. The block reports InTorque, as a torque that is held has no
    // end.
    add("MC_TorqueControl", Block(With(Profile({axis, Real("Torque"), Real("TorqueRamp"), Real("Velocity")}),
                                       {Number("Direction"), Number("BufferMode")}),
                                  {}, Status("InTorque", Aborts::kYes)));
    add("MC_SyncTorqueControl", Block({axis, Real("Torque")}, {}, Status("InTorque", Aborts::kYes)));

    add("MC_ReadActualTorque", Block({axis}, {Output("Torque", kReal)}, reading));
    add("MC_ReadAxisError", Block({axis}, {Output("AxisErrorID", kInt)}, reading));
    add("MC_ReadPosition", Block({axis}, {Output("Position", kReal)}, reading));
    add("MC_ReadVelocity", Block({axis}, {Output("Velocity", kReal)}, reading));
    Pins states;
    // The order of the names is the order of the output pins, from ErrorStop to
    // SynchronizedMotion. Inserting a state in the middle would shift the pins after it.
    for (const char* state : {"ErrorStop", "Disabled", "Stopping", "Homing", "Standstill", "DiscreteMotion",
                              "ContinuousMotion", "SynchronizedMotion"})
        states.push_back(Output(state, kBool));
    add("MC_ReadStatus", Block({axis}, states, reading));
    add("MC_SetPosition", Block({axis, Real("Position"), Number("Mode")}, {}, setting));
    add("MC_TouchProbe", Block({axis, Number("TriggerInput"), Input("WindowOnly", kBool),
                                Real("FirstPosition"), Real("LastPosition")},
                               {Output("RecordedPosition", kReal)}, command));
    // The number of the input or output is an INT input pin, while the bit itself is a BOOL: an
    // output pin for the two reads, an input pin for MC_WriteDigitalOutput.
    add("MC_ReadDigitalInput", Block({axis, Number("Input")}, {Output("Value", kBool)}, reading));
    add("MC_ReadDigitalOutput", Block({axis, Number("Output")}, {Output("Value", kBool)}, reading));
    add("MC_WriteDigitalOutput", Block({axis, Number("Output"), Input("Value", kBool)}, {}, setting));
    // One REAL Value pin serves whichever parameter is chosen, so a whole-number parameter is
    // passed as REAL too.
    add("MC_SetAxisConfigPara", Block({axis, Number("Parameter"), Real("Value")}, {}, setting));
    add("MC_SetAxisBackLash", Block({axis, Real("Backlash")}, {}, setting));
    add("MC_GetAxisBackLash", Block({axis}, {Output("Backlash", kReal)}, reading));
    // An override stays in force, so the block reports Enabled in place of Done. MC_GetOverride
    // returns the same three factors in the same order.
    add("MC_SetOverride", Block({axis, Real("VelFactor"), Real("AccFactor"), Real("JerkFactor")}, {},
                                Status("Enabled", Aborts::kNo)));
    add("MC_GetOverride",
        Block({axis}, {Output("VelFactor", kReal), Output("AccFactor", kReal), Output("JerkFactor", kReal)},
              reading));

    // Interpolation of two or three axes named one by one; Mode 0 absolute, 1 relative.
    const Pins plane{Number("AxisX"), Number("AxisY"), Real("EndX"), Real("EndY")};
    // Appends what the interpolation blocks share: Velocity, the two ramps, then Mode. MC_Linear
    // thus has AxisX, AxisY, EndX, EndY, Velocity, Acceleration, Deceleration, Mode. Using Ramps
    // leaves out the jerk.
    const auto path = [](Pins pins) {
        return With(Ramps(With(std::move(pins), {Real("Velocity")})), {Number("Mode")});
    };
    add("MC_Linear", Block(path(plane), {}, command));
    // The sense of rotation lies in the block name alone. Both arcs have the same pins, the centre
    // following the end point, so a change to one belongs in the other as well.
    add("MC_Circle_CW", Block(path(With(plane, {Real("CenterX"), Real("CenterY")})), {}, command));
    add("MC_Circle_CCW", Block(path(With(plane, {Real("CenterX"), Real("CenterY")})), {}, command));
    // An arc in space is given by an auxiliary point and the end point, not by a centre. With the
    // four pins from path the block has thirteen inputs.
    add("MC_MoveThreeDimensionalCircular",
        Block(path({Number("AxisX"), Number("AxisY"), Number("AxisZ"), Real("AuxX"), Real("AuxY"),
                    Real("AuxZ"), Real("EndX"), Real("EndY"), Real("EndZ")}),
              {}, command));
    // The centre has X and Y only. Turns and Direction come before path is applied, so they stand
    // ahead of Velocity, unlike Mode, which ends the list.
    add("MC_MoveSpiral",
        Block(path({Number("AxisX"), Number("AxisY"), Number("AxisZ"), Real("EndX"), Real("EndY"),
                    Real("EndZ"), Real("CenterX"), Real("CenterY"), Number("Turns"), Number("Direction")}),
              {}, command));
}

// Works as AddSingleAxis does, with the class number of the cam and gear family. Blocks that
// couple axes name master and slave by axis number; the cam table is a number as well, shared by
// the blocks that fill, query and run it.
void AddCamAndGear(std::vector<InstructionEntry>& out) {
    const Pins command = Status("Done", Aborts::kYes);
    const Pins setting = Status("Done", Aborts::kNo);
    const Pins reading = Status("Valid", Aborts::kNo);
    // A coupling lasts until it is released or taken over, so it reports InSync and not Done.
    // MC_GearIn uses the name InGear for the same purpose.
    const Pins sync = Status("InSync", Aborts::kYes);
    const InstructionOperand master = Number("Master"), slave = Number("Slave"), table = Number("CamTable");
    const auto add = [&](const char* spec, Pins pins) { AddBlock(out, spec, kCamGear, std::move(pins)); };

    // The ratio is a pair of DINT values, not one REAL, so a ratio such as 1 to 3 can be given
    // exactly.
    add("MC_GearIn",
        Block(With(Profile({master, slave, Input("RatioNumerator", kDint), Input("RatioDenominator", kDint)}),
                   {Number("BufferMode")}),
              {}, Status("InGear", Aborts::kYes)));
    // Only the slave is named, as in MC_CamOut: the block needs no master to release the coupling.
    add("MC_GearOut", Block({slave}, {}, setting));
    // Each master has a ratio pair of its own. The pairs follow CombineMode in the order of the
    // masters, and M1 and M2 in the pin names tell them apart.
    add("MC_CombineAxes", Block({Number("Master1"), Number("Master2"), slave, Number("CombineMode"),
                                 Input("RatioNumeratorM1", kDint), Input("RatioDenominatorM1", kDint),
                                 Input("RatioNumeratorM2", kDint), Input("RatioDenominatorM2", kDint)},
                                {}, sync));
    add("MC_CamIn",
        Block({master, slave, table, Input("Periodic", kBool), Real("MasterOffset"), Real("SlaveOffset"),
               Real("MasterScaling"), Real("SlaveScaling"), Number("StartMode"), Number("BufferMode")},
              {Output("EndOfProfile", kBool)}, sync));
    add("MC_CamOut", Block({slave}, {}, setting));
    add("MC_Phasing",
        Block(With(Profile({master, slave, Real("PhaseShift"), Real("Velocity")}), {Number("BufferMode")}),
              {}, command));
    // Cam tables: points as master and slave position pairs in consecutive registers.
    add("MC_GenerateCamTable", Block({table, TableInput("Data", kReal), Number("Points")}, {}, setting));
    // Data stands in the first list, next to the table number, although the block writes to it:
    // the pin names the registers that receive the points. Only Points is in the list of outputs.
    add("MC_GetCamTable", Block({table, TableOutput("Data", kReal)}, {Output("Points", kInt)}, setting));
    add("MC_GenerateTappet",
        Block({table, Number("Tappet"), TableInput("Data", kReal), Number("Points")}, {}, setting));
    // Looks up the table backwards, from a slave position to the master position.
    // MC_GetCamTableDistance goes the other way, from master to slave; the block names do not show
    // this.
    add("MC_GetCamTablePhase",
        Block({table, Real("SlavePosition")}, {Output("MasterPosition", kReal)}, reading));
    add("MC_GetCamTableDistance",
        Block({table, Real("MasterPosition")}, {Output("SlavePosition", kReal)}, reading));
    add("MC_GetCamTableVelocityRatio",
        Block({table, Real("MasterPosition")}, {Output("VelocityRatio", kReal)}, reading));
    // Takes the slave axis and no table number, unlike the table queries above: it concerns a
    // running coupling and not a stored table.
    add("MC_GetCamInPosition",
        Block({slave}, {Output("MasterPosition", kReal), Output("SlavePosition", kReal)}, reading));
    add("MC_GetCamMasterPosition", Block({slave}, {Output("MasterPosition", kReal)}, reading));

    // The cut blocks: their operand order is what the rotary-cut and chasing-cut dialogs rewrite by
    // position.
    const Pins cutResults{Output("LongShort", kBool), Output("MaxRatio", kReal), Output("MinRatio", kReal)};
    // Compared with MC_ChasingCut this block has no ReturnCoef. CutLength is therefore the sixth
    // input here and the seventh there, and code that goes by position has to treat the two blocks
    // apart.
    add("MC_RotaryCut", Block({table, Number("Mode"), Real("SlvCirLength"), Real("SynLength"),
                               Real("SynCoef_K"), Real("CutLength"), Number("UpdateMode")},
                              cutResults, command));
    add("MC_ChasingCut",
        Block({table, Number("Mode"), Real("SlvMoveRange"), Number("ReturnCoef"), Real("SynLength"),
               Real("SynCoef_K"), Real("CutLength"), Number("UpdateMode")},
              cutResults, command));
}

// Here the first pin is the number of an axis group, and points are passed as register tables, so
// one block serves groups with different numbers of axes.
void AddAxisGroup(std::vector<InstructionEntry>& out) {
    const Pins command = Status("Done", Aborts::kYes);
    const Pins setting = Status("Done", Aborts::kNo);
    const InstructionOperand group = Number("AxesGroup");
    // 35600 is the upper end of the range that ModelClass maps to 2 for the small-number models. A
    // family numbered above it would keep its large number there unless that range grew too.
    const auto add = [&](const char* spec, Pins pins) { AddBlock(out, spec, kAxisGroup, std::move(pins)); };

    // Coordinates: one REAL register per axis of the group, in the order of the group's axes.
    add("MC_MoveLinear", Block(With(Profile({group, TableInput("Position", kReal), Real("Velocity")}),
                                    {Number("Mode"), Number("BufferMode")}),
                               {}, command));
    // AuxPoint comes before EndPoint here, while MC_PathAdd takes EndPoint first. Both pins are
    // REAL tables, so a mix-up of the two would not show in the types.
    add("MC_MoveCircular",
        Block(With(Profile({group, Number("CircMode"), TableInput("AuxPoint", kReal),
                            TableInput("EndPoint", kReal), Number("PathChoice"), Real("Velocity")}),
                   {Number("Mode"), Number("BufferMode")}),
              {}, command));
    add("MC_GroupStop", Block({group, Real("Deceleration"), Real("Jerk")}, {}, command));
    add("MC_GroupPause", Block({group, Real("Deceleration"), Real("Jerk")}, {}, command));
    // Adding needs both the axis and its place in the group. Removing goes by IdentInGroup alone,
    // without the axis number.
    add("MC_AddAxisToGroup", Block({group, Number("Axis"), Number("IdentInGroup")}, {}, setting));
    add("MC_RemoveAxisFromGroup", Block({group, Number("IdentInGroup")}, {}, setting));
    // Gives one segment with its own Velocity and returns Count. MC_PathMov then has no Velocity
    // pin, only the ramps and jerk, and reports its progress in Index.
    add("MC_PathAdd", Block({group, Number("SegmentType"), TableInput("EndPoint", kReal),
                             TableInput("AuxPoint", kReal), Real("Velocity")},
                            {Output("Count", kInt)}, setting));
    add("MC_PathMov", Block(Profile({group}), {Output("Index", kInt)}, command));
    add("MC_SetForwardLookingPara",
        Block({group, Number("Mode"), Number("Segments"), Real("Tolerance")}, {}, setting));
}

// The high-speed counters of the controller and the encoders of the bus share their block shapes;
// only the first pin (the counter or encoder number) differs.
void AddCounterBlocks(std::vector<InstructionEntry>& out, const char* prefix, const char* device,
                      int insType) {
    const Pins command = Status("Done", Aborts::kYes);
    const Pins setting = Status("Done", Aborts::kNo);
    // The device name becomes the operand's name, which is held as a pointer, so it has to be a
    // literal like "Counter" or "Encoder".
    const InstructionOperand unit = Number(device);
    const auto add = [&](const char* block, Pins pins) {
        // Joins prefix and block, so "HC_" and "Preset" give HC_Preset. The joined string is a
        // temporary that lives until the call ends; the entry holds its name and spec as strings,
        // unlike the operand names.
        AddBlock(out, (std::string(prefix) + block).c_str(), insType, std::move(pins));
    };
    const Pins table{unit, TableInput("Data", kDint), Number("Number"), Number("Output"), Number("Mode")};
    add("Preset", Block({unit, Input("Value", kDint)}, {}, setting));
    add("Counter", Block({unit, Number("Mode")}, {Output("Value", kDint)}, Status("Valid", Aborts::kNo)));
    add("TouchProbe",
        Block({unit, Number("TriggerInput"), Number("Mode")}, {Output("LatchedValue", kDint)}, command));
    add("ArrayCompare", Block(table, {Output("Index", kInt)}, command));
    // Uses no register table: StartValue, Step and Number describe the compare points. PulseWidth
    // takes the last place, where ArrayCompare has Mode.
    add("StepCompare", Block({unit, Input("StartValue", kDint), Input("Step", kDint), Number("Number"),
                              Number("Output"), Number("PulseWidth")},
                             {Output("Index", kInt)}, command));
}

// The five shared blocks come first, then three that only the counters have. The first pin is
// again called Counter, to match the name handed to AddCounterBlocks.
void AddHighSpeedCounters(std::vector<InstructionEntry>& out) {
    const Pins command = Status("Done", Aborts::kYes);
    AddCounterBlocks(out, "HC_", "Counter", kHighSpeedCounter);
    const InstructionOperand counter = Number("Counter");
    const auto add = [&](const char* spec, Pins pins) {
        AddBlock(out, spec, kHighSpeedCounter, std::move(pins));
    };
    // HC_OutCompare has the same first three pins, but its fourth is PulseWidth where this block
    // has Mode. Both are INT, so the types do not tell them apart.
    add("HC_Compare",
        Block({counter, Input("CompareValue", kDint), Number("Output"), Number("Mode")}, {}, command));
    add("HC_MSC", Block({counter, TableInput("Data", kDint), Number("Number"), Number("Output")},
                        {Output("Index", kInt)}, command));
    add("HC_OutCompare",
        Block({counter, Input("CompareValue", kDint), Number("Output"), Number("PulseWidth")}, {}, command));
}

void AddEncoders(std::vector<InstructionEntry>& out) {
    // Only a small-number model has them: ordinary application instructions there.
    AddCounterBlocks(out, "ENC_", "Encoder", kOrdinary);
    const Pins setting = Status("Done", Aborts::kNo);
    const InstructionOperand encoder = Number("Encoder");
    // Class 2 lies outside the range of block families, so ModelClass passes it through unchanged
    // for every model.
    const auto add = [&](const char* spec, Pins pins) { AddBlock(out, spec, kOrdinary, std::move(pins)); };
    add("ENC_Reset", Block({encoder}, {}, setting));
    add("ENC_ResetCompare", Block({encoder}, {}, setting));
    // Same shape as the shared ArrayCompare, with OutputGroup in place of Output.
    add("ENC_GroupArrayCompare",
        Block({encoder, TableInput("Data", kDint), Number("Number"), Number("OutputGroup"), Number("Mode")},
              {Output("Index", kInt)}, Status("Done", Aborts::kYes)));
    add("ENC_ReadStatus", Block({encoder}, {Output("State", kInt)}, Status("Valid", Aborts::kNo)));
    add("ENC_DigitalOutput", Block({encoder, Number("Output"), Input("Value", kBool)}, {}, setting));
}

// These blocks address a slave by number and have no axis pin. All of them report through the
// setting status, so even the reading blocks give Done and not Valid.
void AddEtherCat(std::vector<InstructionEntry>& out) {
    const Pins setting = Status("Done", Aborts::kNo);
    const auto add = [&](const char* spec, Pins pins) { AddBlock(out, spec, kEtherCat, std::move(pins)); };
    // CoE objects by slave position, object index (WORD: indexes above 7FFF hex), sub-index and byte length.
    const Pins object{Number("Slave"), Input("Index", kWord), Number("SubIndex"), Number("Length")};
    // Value is an input here and an output in E_ReadParameter_CoE, after the same four object
    // pins. It is a single DINT, so it has room for an object of at most four bytes.
    add("E_WriteParameter_CoE", Block(With(object, {Input("Value", kDint)}), {}, setting));
    add("E_ReadParameter_CoE", Block(object, {Output("Value", kDint)}, setting));
    // Has no pins of its own, only the status set: the restart concerns the master as a whole.
    add("E_RestartMaster", Block({}, {}, setting));
    add("E_GetProhibited", Block({Number("Slave")}, {Output("Prohibited", kBool)}, setting));
    add("E_SetProhibited", Block({Number("Slave"), Input("Prohibited", kBool)}, {}, setting));
}

// Keyed operand descriptions of the motion instructions.
constexpr const char* kDescAxis = "60400";
// These are language keys, not texts. Description writes the key itself for keyed models and looks
// it up for text models, where a key without a text is reported as an error.
constexpr const char* kDescStatusBit = "60401";
constexpr const char* kDescErrorCode = "60402";
constexpr const char* kDescDeceleration = "60403";
constexpr const char* kDescActualPosition = "60404";
constexpr const char* kDescActualVelocity = "60405";
constexpr const char* kDescParameter = "60406";
constexpr const char* kDescParameterValue = "60407";
constexpr const char* kDescHomingMode = "60408";
constexpr const char* kDescHomePosition = "60409";
constexpr const char* kDescTargetPosition = "60410";
constexpr const char* kDescDistance = "60411";
constexpr const char* kDescVelocity = "60412";
constexpr const char* kDescTorque = "60413";
constexpr const char* kDescVelocityLimit = "60414";
constexpr const char* kDescDoneBit = "60415";
constexpr const char* kDescParameterBlock = "60416";
constexpr const char* kDescPulseX = "60417";
constexpr const char* kDescPulseY = "60418";
constexpr const char* kDescDirectionX = "60419";
constexpr const char* kDescDirectionY = "60420";
constexpr const char* kDescPulseCount = "60421";
constexpr const char* kDescFrequency = "60422";
constexpr const char* kDescPulseOutput = "60423";
constexpr const char* kDescDirection = "60424";
constexpr const char* kDescCamTable = "60425";
constexpr const char* kDescCamData = "60426";
constexpr const char* kDescCamPoints = "60427";
constexpr const char* kDescFirstCamPoint = "60428";

// The CANopen axis instructions: the axis (a flagged constant or register), the values, then the
// done or status bit and the error code where the drive answers. The _R forms take REAL positions
// and velocities.
void AddCanAxis(std::vector<InstructionEntry>& out) {
    // The number in the kind set is a flag bit that KindSetMask ORs into the mask unchanged, next
    // to the bits of K and D. It must be one of kFlagBits: a plain 3, for example, would be
    // reported as no flag bit.
    const InstructionOperand axis = Op(kDescAxis, kInt, kRead, "67108864 K D", kNone);
    // Done and status have the same type and kinds and differ only in their description: done
    // marks a finished command, status a state that lasts, as in MCPOWER, MCMOVVEL and MCJOG.
    const InstructionOperand done = Op(kDescDoneBit, kBool, kWrite, kCoil, kBitIndexed);
    const InstructionOperand status = Op(kDescStatusBit, kBool, kWrite, kCoil, kBitIndexed);
    const InstructionOperand error = Op(kDescErrorCode, kInt, kWrite, kWordWrite);
    const InstructionOperand deceleration = Op(kDescDeceleration, kDint, kRead, kDWordRead);
    const auto add = [&](const char* name, Pins operands) {
        // kClassCanAxis is a placeholder of -13, which ModelClass replaces with 2824 in the large
        // series and 2 elsewhere.
        out.push_back(Box(name, kClassCanAxis, std::move(operands)));
    };
    add("MCPOWER", {axis, status, error});
    add("MCRESET", {axis, done, error});
    add("MCSTOP", {axis, deceleration, done, error});
    add("MCHALT", {axis, deceleration, done, error});
    // The value is written by the instruction here and read by it in MCWRPAR, so access and kind
    // set change together. Only the writing form has the done bit and error code.
    add("MCRDPAR", {axis, Op(kDescParameter, kInt, kRead, kWordRead),
                    Op(kDescParameterValue, kDint, kWrite, kDWordWrite)});
    add("MCWRPAR", {axis, Op(kDescParameter, kInt, kRead, kWordRead),
                    Op(kDescParameterValue, kDint, kRead, kDWordRead), done, error});
    // Two passes over seven forms give fourteen entries, first DINT, then REAL. Type and kind sets
    // are chosen together, so a REAL operand does not end up with the DINT kinds. Each resulting
    // name, such as MCHOME_R, needs a code in the code table.
    for (const bool real : {false, true}) {
        const long long type = real ? kReal : kDint;
        const char* read = real ? kRealRead : kDWordRead;
        const char* write = real ? kRealWrite : kDWordWrite;
        const std::string suffix = real ? "_R" : "";
        const InstructionOperand velocity = Op(kDescVelocity, type, kRead, read);
        const auto form = [&](const char* base, Pins operands) {
            add((base + suffix).c_str(), std::move(operands));
        };
        form("MCRDPOS", {axis, Op(kDescActualPosition, type, kWrite, write)});
        form("MCRDVEL", {axis, Op(kDescActualVelocity, type, kWrite, write)});
        // The homing mode stays an INT in both forms; only the position follows the pass.
        form("MCHOME", {axis, Op(kDescHomingMode, kInt, kRead, kWordRead),
                        Op(kDescHomePosition, type, kRead, read), done, error});
        form("MCMOVABS", {axis, Op(kDescTargetPosition, type, kRead, read), velocity, done, error});
        form("MCMOVREL", {axis, Op(kDescDistance, type, kRead, read), velocity, done, error});
        form("MCMOVVEL", {axis, velocity, status, error});
        form("MCJOG", {axis, velocity, status, error});
    }
    // Stands outside the loop because it exists in the REAL form only, so its suffix is written
    // out.
    add("MCTORQUE_R", {axis, Op(kDescTorque, kReal, kRead, kRealRead),
                       Op(kDescVelocityLimit, kReal, kRead, kRealRead), status, error});
}

// Interpolation over two pulse axes and the cam tables of the pulse-output models.
void AddPulseInterpolationAndCams(std::vector<InstructionEntry>& out) {
    // The parameter block holds the end point, the centre of an arc and the speeds; the outputs are
    // the pulse and direction outputs of both axes.
    const Pins path{Op(kDescParameterBlock, kWord, kRead, "D R"), Op(kDescPulseX, kBool, kWrite, "Y", kNone),
                    Op(kDescPulseY, kBool, kWrite, "Y", kNone),
                    Op(kDescDirectionX, kBool, kWrite, kCoil, kNone),
                    Op(kDescDirectionY, kBool, kWrite, kCoil, kNone)};
    // All three share one operand list: the kind of path and the sense of the arc lie in the name
    // alone.
    for (const char* name : {"LIN", "CW", "CCW"})
        out.push_back(Box(name, 2, path));
    // Drives one axis, so it takes pulse count and frequency as operands of its own and a single
    // pair of pulse and direction outputs, not a parameter block.
    out.push_back(Box(
        "DRISV", 2,
        {Op(kDescPulseCount, kDint, kRead, kDWordRead), Op(kDescFrequency, kDint, kRead, kDWordRead),
         Op(kDescPulseOutput, kBool, kWrite, "Y", kNone), Op(kDescDirection, kBool, kWrite, kCoil, kNone)}));

    // The cams keep their points as integers (hundredths), the electronic cams as REAL values; the
    // EX_ forms move a part of a table, starting at a point.
    const InstructionOperand table = Op(kDescCamTable, kInt, kRead, kCount);
    const InstructionOperand points = Op(kDescCamPoints, kInt, kRead, kCount);
    const struct {
        const char* name;
        long long dataType;
    } cams[] = {{"CAM", kDWord}, {"ECAM", kReal}};
    // Two cams, two prefixes and the WR and RD forms give eight entries. The data type comes from
    // the cam, so EX_ECAMWR takes REAL points and EX_CAMWR DWORD points.
    for (const auto& cam : cams) {
        for (const char* prefix : {"", "EX_"}) {
            Pins head{table};
            // The EX_ forms get the first point right after the table number, which makes their
            // operands table, first point, data, number of points.
            if (*prefix)
                head.push_back(Op(kDescFirstCamPoint, kInt, kRead, kCount));
            // WR reads the registers to fill the table, and RD writes the table out to them. The
            // head list serves both calls, so it is passed as a copy: moved here, it would leave
            // RD without its leading operands.
            out.push_back(Box(std::string(prefix) + cam.name + "WR", 2,
                              With(head, {Op(kDescCamData, cam.dataType, kRead, "D R"), points})));
            out.push_back(Box(std::string(prefix) + cam.name + "RD", 2,
                              With(head, {Op(kDescCamData, cam.dataType, kWrite, "D R"), points})));
        }
    }
}

} // namespace

// Appends to the list and leaves earlier entries alone. ModelInstructions walks the table in
// order, so the order of these calls is the order of the motion entries in each model. No set of
// models is passed here: entries whose names HasInstruction denies to a model are dropped later.
void AddMotion(std::vector<InstructionEntry>& out) {
    AddSingleAxis(out);
    AddCamAndGear(out);
    AddAxisGroup(out);
    AddHighSpeedCounters(out);
    AddEncoders(out);
    AddEtherCat(out);
    AddCanAxis(out);
    AddPulseInterpolationAndCams(out);
}

} // namespace modelgen
