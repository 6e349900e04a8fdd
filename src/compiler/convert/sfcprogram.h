#pragma once
// The step program of an SFC chart, apart from how the chart is drawn: free ladder blocks before and
// after the steps, the initial steps, and per step its action networks and the transitions that leave
// it. Read from a chart or from an instruction list and written as the list's step ladder form:
//
//   <networks of the LAD blocks above the first step>
//   LD SM2 / SET <each initial step>             the initial steps on the first scan
//   STL Sx / <action network in series>          every action network of step Sx
//   STL Sx [/ AND Sy ...] / <condition> / SET <each next step or jump target> / RST <reset target> /
//     RST <each source step>                     every transition leaving Sx (AND Sy: joined steps)
//   RET
//   <networks of the other LAD blocks>

#include "compiler/convert/ladnetwork.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace compiler {

inline constexpr const char* kFirstScanBit = "SM2"; // on for the first scan after the controller starts
inline constexpr const char* kTransitionWord = "TRANS";

// Where something of the program stands: the chart element and the element inside its ladder.
struct ChartPlace {
    int nChartKey = -1;  // grid key of the chart element
    int nLadderKey = -1; // grid key inside its ladder
};

// What went wrong, with where: in the chart, in an element's ladder or at a line of the list.
struct ChartIssue {
    ConvertIssue issue; // code, and the line or ladder position when known
    int nChartKey = -1;
};

struct StepTarget {
    bool bReset = false; // reset of the step rather than a move to it
    QString strStep;     // step address ("S20")
    int nChartKey = -1;  // the step, jump or reset element
};

struct StepTransition {
    QStringList sources;     // steps that must all be active; the first is the step it is written under
    LadderNetwork condition; // one network whose only output is TRANS
    std::vector<StepTarget> targets;
    int nChartKey = -1;
};

struct ProgramStep {
    QString strStep;
    bool bInitial = false;
    std::vector<LadderNetwork> actions;
    std::vector<StepTransition> transitions;
    int nChartKey = -1;
};

struct LadderBlock {
    std::vector<LadderNetwork> networks;
    int nChartKey = -1;
};

struct StepProgram {
    std::vector<LadderBlock> head; // before the steps
    std::vector<ProgramStep> steps;
    std::vector<LadderBlock> tail; // after RET
};

// The step address of a text in address form ("S20" for "s020"); empty when it is no step element.
QString StepAddress(const QString& text);
// A leaf with no grid key of its own (step contacts and step outputs made by the converter).
LadderLeaf MadeLeaf(int kind, const QString& text);
bool IsTransition(const LadderLeaf& leaf);
// The number of outputs of the network below the node.
int OutputCount(const PowerNode& node);
// A deep copy of the node's tree; each TRANS output replaced by the given outputs when they are given.
PowerNode CopyNode(const PowerNode& node, const std::vector<LadderLeaf>* transOutputs = nullptr);

// The list of the program, with the place of each line.
bool WriteStepProgramIL(const StepProgram& program, QStringList& lines, QList<ChartPlace>& places,
                        ChartIssue& issue);

} // namespace compiler
