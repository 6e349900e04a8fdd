#pragma once
// Lays a step program out as an SFC chart: the ladder blocks above and below, every step in the first
// column in program order (steps joined into one transition side by side over a double line), a step
// that simply follows the one before right under its transition, and every other move as a jump or a
// reset under its transition, with the lines of selective and simultaneous divergences where a step has
// several transitions or a transition several targets.

#include "compiler/convert/sfcprogram.h"

class CSFCData;

namespace compiler {

// Fills the (empty) chart. False, with the issue filled, for joined steps that do not follow each other
// in the program or leave by other transitions too, and for a program the grid cannot hold.
bool WriteChartProgram(const StepProgram& program, CSFCData& chart, ChartIssue& issue);

} // namespace compiler
