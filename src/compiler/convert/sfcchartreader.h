#pragma once
// Reads an SFC chart into its step program. The lines join the elements into nets; a net runs from the
// steps above to the transitions below it (a selective divergence, or with a double line the steps
// joined into one transition) or from the transitions above to the steps, jumps and resets below it
// (a selective convergence, or with a double line a simultaneous divergence).

#include "compiler/convert/sfcprogram.h"

class CGVTList;
class CSFCData;

namespace compiler {

// Step texts are read in address form through the symbols when given. False, with the issue at the
// element, for a chart whose structure or ladders have no step program.
bool ReadChartProgram(const CSFCData& chart, CGVTList* symbols, StepProgram& program, ChartIssue& issue);

// The instruction list of a chart with the place of each line.
bool ChartToILLines(const CSFCData& chart, CGVTList* symbols, QStringList& lines, QList<ChartPlace>& places,
                    ChartIssue& issue);

} // namespace compiler
