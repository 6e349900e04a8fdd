#pragma once
// Each instruction group's file appends its entries to the table.

#include "instructiontable.h"
#include "simulator/simpulse.h"

#include <string>
#include <vector>

namespace Sim {

using InstructionDefs = std::vector<InstructionDef>;

void AddBasic(InstructionDefs& out);              // basic.cpp
void AddProgramControl(InstructionDefs& out);     // programcontrol.cpp
void AddCounting(InstructionDefs& out);           // counting.cpp
void AddComparison(InstructionDefs& out);         // comparison.cpp
void AddWordContact(InstructionDefs& out);        // wordcontact.cpp (with the word-bit contacts)
void AddDataComparison(InstructionDefs& out);     // datacomparison.cpp
void AddTransmission(InstructionDefs& out);       // transmission.cpp
void AddInteger(InstructionDefs& out);            // integer.cpp
void AddFloating(InstructionDefs& out);           // floating.cpp
void AddAccumulator(InstructionDefs& out);        // accumulator.cpp
void AddLogic(InstructionDefs& out);              // logic.cpp
void AddRotation(InstructionDefs& out);           // rotation.cpp
void AddConverting(InstructionDefs& out);         // converting.cpp
void AddLinearConversion(InstructionDefs& out);   // datatable.cpp: LCNV shares the tables of points
void AddEnhancedBit(InstructionDefs& out);        // enhancedbit.cpp
void AddControlCalculation(InstructionDefs& out); // controlcalculation.cpp
void AddLoops(InstructionDefs& out);              // loops.cpp: PID, PID2, TPID and RAMP
void AddDataParity(InstructionDefs& out);         // dataparity.cpp
void AddDataProcessing(InstructionDefs& out);     // dataprocessing.cpp
void AddDataBlock(InstructionDefs& out);          // datablock.cpp
void AddDataTable(InstructionDefs& out);          // datatable.cpp
void AddOther(InstructionDefs& out);              // other.cpp
void AddRealTimeClock(InstructionDefs& out);      // realtimeclock.cpp
void AddDateTimeComparison(InstructionDefs& out); // datetimecomparison.cpp
void AddStrings(InstructionDefs& out);            // strings.cpp
void AddPointer(InstructionDefs& out);            // pointer.cpp
// The motion groups on the simulated axes (axisblocks.h).
void AddMcAxis(InstructionDefs& out);                // mcaxis.cpp
void AddCanopenAxis(InstructionDefs& out);           // canopenaxis.cpp
void AddEthercatCommunication(InstructionDefs& out); // ethercatcomm.cpp
void AddCam(InstructionDefs& out);                   // cam.cpp: the gearing blocks
void AddCommunication(InstructionDefs& out);         // communication.cpp
void AddNetwork(InstructionDefs& out);               // network.cpp
void AddExpansionModule(InstructionDefs& out);       // expansionmodule.cpp
// The high speed I/O on the simulated pulse outputs and counters (simhighspeed.h).
void AddPulses(InstructionDefs& out);            // pulses.cpp: the pulse trains of the high speed I/O
void AddHighSpeedCounters(InstructionDefs& out); // highspeedcounters.cpp
void AddLocating(InstructionDefs& out);          // locating.cpp
void AddLocalCounter(InstructionDefs& out);      // localcounter.cpp: the HC_ blocks
void AddBusEncoder(InstructionDefs& out);        // busencoder.cpp: the ENC_ blocks
void AddExternalDevice(InstructionDefs& out);    // externaldevice.cpp

// Strings (strings.cpp): the characters of an element's words (two a word, the first in the low byte) up
// to a NUL, or of a text constant; a string without its NUL inside the area is an operand error.
bool ReadText(Execution& x, const Ref& r, std::string& out);
void WriteText(Execution& x, const Ref& r, const std::string& text);

// Pointers (pointer.cpp): the element a pointer variable addresses, or null (an operand error) when the
// operand is no variable or no PTMOV has set it; its address, area above number, orders pointers.
const Ref* PointerTarget(Execution& x, const Ref& pointer);
std::uint32_t PointerAddress(const Ref& target);

// Pulse outputs (pulses.cpp): the output Y0-Y7 that this use of an instruction drives while its rung is
// on, or null. When the rung turns on, or the output comes free while it stays on, make fills the move and
// the move starts (false from make: nothing starts, make has failed the instruction as it had to); a
// busy output refuses it (SM156+n) until free. A move that ended keeps the instruction idle until the rung
// turns off; the rung turning off stops the move, on its fall ramp when soft.
using MakeMove = bool (*)(Execution& x, const Operation& op, PulseMove& move, const PulseOutput& out, int n);
PulseOutput* DrivePulses(Execution& x, const Operation& op, const Ref& y, MakeMove make, bool soft);
// A signed parameter of 16 or 32 bits at offset from r (loops.cpp): outside low..high it is error 6508,
// naming the register that holds it.
bool ValueIn(Execution& x, const Ref& r, std::uint32_t offset, int bits, std::int64_t low, std::int64_t high,
             std::int64_t& value);

// Timers and counters (counting.cpp): OUT, TON and CTU with a timer or counter and its preset; RST.
void RunTimerOrCounter(Execution& x, const Operation& op, bool retentive);
void ResetTimerOrCounter(Execution& x, int area, std::uint32_t number);

} // namespace Sim
