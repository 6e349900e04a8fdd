#pragma once
// Message codes of what an SFC chart or a step program cannot be converted or compiled for, and the
// message store records that point at the chart element (and inside its ladder) or at the line.

#include "compiler/convert/sfcprogram.h"

#include <QString>

#include <memory>

struct tagErrorMessage;

namespace compiler {

enum class ChartCode {
    TransitionCondition, // a transition condition that is not one network with TRANS as its only output
    NoSourceStep,        // a transition with no step above it
    NoTarget,            // a transition that leads to no step, jump or reset
    BranchShape,         // lines joining elements in a way that is no divergence or convergence
    StepAddress,         // a step, jump or reset whose address is no step element
    StepTwice,           // two steps with the same address
    JumpTarget,          // a jump to a step the chart does not hold
    NotStepProgram,      // a network between the steps that is neither an action nor a transition
    JoinedSteps,         // joined steps that do not follow each other or also leave by other transitions
    TooLarge,            // the chart does not fit the grid
    ReadBackDiffers,     // the chart made from the program does not give the same program
};

// The language key of a code ("E0414", ...).
QString ChartMessageCode(ChartCode code);
ChartIssue ElementIssue(ChartCode code, int chartKey);
ChartIssue ProgramLineIssue(ChartCode code, int line);

// Points the record at the place when it has a chart element: the element, or the element of its ladder.
void PlaceAtChart(tagErrorMessage& record, const ChartPlace& place);
// The record of an issue: at the chart element, at an element of its ladder, or at a line.
std::unique_ptr<tagErrorMessage> ChartIssueRecord(const ChartIssue& issue, const QString& file, int page);

} // namespace compiler
