#pragma once
// Reads an instruction list in the step ladder form (see sfcprogram.h) into a step program: networks
// before the first step go to a ladder block above the steps, networks after RET to one below them.

#include "compiler/convert/sfcprogram.h"

namespace compiler {

// canonical gets the list as its networks write it, for comparing a program read back from a chart.
// False, with the issue at the line, for a list without the step structure.
bool ReadILProgram(const QStringList& lines, StepProgram& program, QStringList& canonical, ChartIssue& issue);

} // namespace compiler
