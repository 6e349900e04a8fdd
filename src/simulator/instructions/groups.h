#pragma once
// Each instruction group's file appends its entries to the table.

#include "instructiontable.h"

#include <vector>

namespace Sim {

using InstructionDefs = std::vector<InstructionDef>;

void AddBasic(InstructionDefs& out);          // basic.cpp
void AddProgramControl(InstructionDefs& out); // programcontrol.cpp
void AddCounting(InstructionDefs& out);       // counting.cpp
void AddComparison(InstructionDefs& out);     // comparison.cpp
void AddDataComparison(InstructionDefs& out); // datacomparison.cpp
void AddTransmission(InstructionDefs& out);   // transmission.cpp
void AddInteger(InstructionDefs& out);        // integer.cpp
void AddFloating(InstructionDefs& out);       // floating.cpp
void AddLogic(InstructionDefs& out);          // logic.cpp
void AddRotation(InstructionDefs& out);       // rotation.cpp
void AddConverting(InstructionDefs& out);     // converting.cpp
void AddEnhancedBit(InstructionDefs& out);    // enhancedbit.cpp

// Timers and counters (counting.cpp): OUT, TON and CTU with a timer or counter and its preset; RST.
void RunTimerOrCounter(Execution& x, const Operation& op, bool retentive);
void ResetTimerOrCounter(Execution& x, int area, std::uint32_t number);

} // namespace Sim
