#pragma once
// Conversion of a program unit between an SFC chart and the ladder or instruction list of its step
// ladder form. The target is built whole in memory; a chart made from a list must give the same list
// back, so a unit is never written half converted.

#include "compiler/convert/sfcprogram.h"

class CGVTList;
class CILData;
class CLDData;
class CSFCData;

namespace compiler {

bool ChartToIL(CSFCData& source, CILData& target, CGVTList* symbols, ChartIssue& issue);
bool ChartToLadder(CSFCData& source, CLDData& target, CGVTList* symbols, ChartIssue& issue);
bool ILToChart(CILData& source, CSFCData& target, CGVTList* symbols, ChartIssue& issue);
bool LadderToChart(CLDData& source, CSFCData& target, CGVTList* symbols, ChartIssue& issue);

} // namespace compiler
