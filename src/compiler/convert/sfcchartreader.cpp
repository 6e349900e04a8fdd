/*
 * Turns the cells of a chart into steps, transitions and ladder blocks. Neighbouring cells whose
 * connections agree are merged into nets, and the elements above and below a net tell which steps
 * feed a transition and where it leads. Read runs the phases in a fixed order: JoinCells, Collect,
 * ReadSteps, Link and then Finish, which needs the m_sources and m_targets that Link fills. Since
 * m_cells is ordered by grid key, steps and blocks come out row by row. The last three phases stop
 * at the first problem and report the chart element it belongs to.
 */
#include "compiler/convert/sfcchartreader.h"

#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "compiler/convert/ldnetworkreader.h"
#include "compiler/convert/sfcmessages.h"

#include <algorithm>
#include <map>

namespace compiler {

namespace {

using Cells = std::map<int, CSFCElemPtr>; // by grid key: row by row, left to right

// Nets of joined ports: a line cell, or the top or the bottom side of an element.
class Nets {
public:
    // Three node numbers are set aside per grid key, so the kinds cannot collide: key 5 gives 15
    // for a line, 16 for a top side and 17 for a bottom side. The two sides stay apart because an
    // element separates the net above it from the net below.
    static int LineNode(int key) { return key * 3; }
    static int TopNode(int key) { return key * 3 + 1; }
    static int BottomNode(int key) { return key * 3 + 2; }

    // Merges two nets by hanging the root of one under the root of the other. The emplace calls
    // make an unknown node its own root and leave a known one alone; joining nodes of the same net
    // changes nothing.
    void Join(int a, int b) {
        m_parent.emplace(a, a);
        m_parent.emplace(b, b);
        m_parent[Root(a)] = Root(b);
    }
    bool Joined(int node) const { return m_parent.count(node) != 0; }
    // Follows the parents up to the node that is its own parent. A node that was never joined
    // makes at() throw, so callers ask Joined first.
    int Root(int node) {
        int at = node;
        while (m_parent.at(at) != at)
            at = m_parent.at(at);
        return at;
    }

private:
    std::map<int, int> m_parent;
};

struct Net {
    std::vector<int> uppers; // elements whose bottom is in the net, in key order
    std::vector<int> lowers; // elements whose top is in the net
    // Set as soon as one line cell of the net is a double line.
    bool bParallel = false;
};

class ChartReader {
public:
    ChartReader(const CSFCData& chart, CGVTList* symbols) : m_symbols(symbols) {
        for (const auto& entry : *chart.GetSFCMap())
            m_cells.emplace(int(entry.value->GetItemKey()), entry.value);
    }

    // The nets are collected only after the joining is complete, because a later join could change
    // the root that identifies a net.
    bool Read(StepProgram& program, ChartIssue& issue) {
        JoinCells();
        std::map<int, Net> nets = Collect();
        if (!ReadSteps(issue) || !Link(nets, issue) || !Finish(program, issue))
            return false;
        return true;
    }

private:
    CSFCElemPtr At(int row, int col) const {
        // The column has to be checked before the key is formed: a column equal to GetMaxCols()
        // would give the key of column 0 in the next row and link the right edge to the wrong
        // cell.
        if (row < 0 || col < 0 || col >= CSFCElemBase::GetMaxCols())
            return {};
        const auto found = m_cells.find(int(row * CSFCElemBase::GetMaxCols() + col));
        return found == m_cells.end() ? CSFCElemPtr() : found->second;
    }

    static const CSFCLine* AsLine(const CSFCElemPtr& elem) {
        return elem && elem->GetType() == CSFCElemBase::SFC_LINE ? static_cast<const CSFCLine*>(elem.get())
                                                                 : nullptr;
    }

    // A line looks up, down and right; its left side is handled when the neighbour on the left
    // looks right. Other elements look down only at elements that are not lines, since a line
    // joins itself to the elements above and below it.
    void JoinCells() {
        for (const auto& [key, elem] : m_cells) {
            const int row = elem->GetRow();
            const int col = elem->GetCol();
            if (const CSFCLine* line = AsLine(elem)) {
                if (line->IsUpConnect())
                    JoinVertical(At(row - 1, col), Nets::LineNode(key), true);
                if (line->IsDownConnect())
                    JoinVertical(At(row + 1, col), Nets::LineNode(key), false);
                const CSFCLine* right = AsLine(At(row, col + 1));
                // Both cells must point at each other, otherwise two separate branches that happen
                // to touch would become one net.
                if (line->IsRightConnect() && right && right->IsLeftConnect())
                    m_nets.Join(Nets::LineNode(key), Nets::LineNode(int(right->GetItemKey())));
                continue;
            }
            const CSFCElemPtr below = At(row + 1, col);
            if (below && !AsLine(below) && elem->CanDownConnect(below))
                m_nets.Join(Nets::BottomNode(key), Nets::TopNode(int(below->GetItemKey())));
        }
    }

    // A line's end joined to the cell above (its bottom side) or below (its top side).
    void JoinVertical(const CSFCElemPtr& other, int lineNode, bool above) {
        if (!other)
            return;
        const int key = int(other->GetItemKey());
        if (const CSFCLine* line = AsLine(other)) {
            // The other line has to reach back: down when it lies above, up when it lies below.
            if (above ? line->IsDownConnect() : line->IsUpConnect())
                m_nets.Join(lineNode, Nets::LineNode(key));
        } else if (above ? other->IsDownConnectable() : other->IsUpConnectable()) {
            m_nets.Join(lineNode, above ? Nets::BottomNode(key) : Nets::TopNode(key));
        }
    }

    // Sorts the joined sides into nets keyed by their root. The cells are visited in key order,
    // which keeps uppers and lowers sorted; Link relies on that for front() and Finish for the
    // order of sources and targets. An element with nothing joined to a side does not appear on
    // that side.
    std::map<int, Net> Collect() {
        std::map<int, Net> nets;
        for (const auto& [key, elem] : m_cells) {
            if (const CSFCLine* line = AsLine(elem)) {
                if (m_nets.Joined(Nets::LineNode(key)) && line->IsParallel())
                    nets[m_nets.Root(Nets::LineNode(key))].bParallel = true;
                continue;
            }
            if (m_nets.Joined(Nets::BottomNode(key)))
                nets[m_nets.Root(Nets::BottomNode(key))].uppers.push_back(key);
            if (m_nets.Joined(Nets::TopNode(key)))
                nets[m_nets.Root(Nets::TopNode(key))].lowers.push_back(key);
        }
        return nets;
    }

    int Kind(int key) const { return m_cells.at(key)->GetType(); }
    // True for an empty list too, which is why Link skips nets without uppers or lowers
    // beforehand.
    bool AllOf(const std::vector<int>& keys, std::initializer_list<int> kinds) const {
        return std::all_of(keys.begin(), keys.end(), [&](int key) {
            return std::find(kinds.begin(), kinds.end(), Kind(key)) != kinds.end();
        });
    }

    // The element's text in address form, upper case; empty when it is no step element.
    QString StepText(int key) const { return StepAddress(m_cells.at(key)->GetSoftAddr(true, m_symbols)); }

    // Checks the texts in two passes. The first registers the steps and refuses a second one with
    // the same address; only then can jumps be checked, because a jump may name a step further
    // down the chart.
    bool ReadSteps(ChartIssue& issue) {
        for (const auto& [key, elem] : m_cells) {
            if (elem->IsStep() || elem->IsJumpOrReset()) {
                const QString step = StepText(key);
                if (step.isEmpty())
                    return Fail(issue, ChartCode::StepAddress, key);
                if (elem->IsStep() && !m_stepKeys.emplace(step, key).second)
                    return Fail(issue, ChartCode::StepTwice, key);
            }
        }
        for (const auto& [key, elem] : m_cells) {
            if (elem->GetType() == CSFCElemBase::SFC_JUMP && !m_stepKeys.count(StepText(key)))
                return Fail(issue, ChartCode::JumpTarget, key);
        }
        return true;
    }

    // Reads a net in one of two ways: steps above transitions fill m_sources, and transitions
    // above steps, jumps or resets fill m_targets. Other mixtures are refused, among them an
    // initial step below a transition, which therefore has to be reached by a jump.
    bool Link(const std::map<int, Net>& nets, ChartIssue& issue) {
        constexpr int tran = CSFCElemBase::SFC_TRAN;
        for (const auto& [root, net] : nets) {
            if (net.uppers.empty() || net.lowers.empty())
                continue; // a step with nothing below waits there; a transition is checked below
            // Both lists are sorted, so this is the net's first element in reading order, and the
            // issue is reported there.
            const int at = std::min(net.uppers.front(), net.lowers.front());
            if (AllOf(net.uppers, {CSFCElemBase::SFC_INIT_STEP, CSFCElemBase::SFC_STEP}) &&
                AllOf(net.lowers, {tran})) {
                // A single line lets one step lead to several transitions, a double line lets
                // several steps meet in one transition. Two steps over one transition thus pass
                // with a double line and fail with a single one. One step over one transition
                // passes either way.
                if (net.bParallel ? net.lowers.size() != 1 : net.uppers.size() != 1)
                    return Fail(issue, ChartCode::BranchShape, at);
                for (int lower : net.lowers)
                    m_sources[lower] = net.uppers;
            } else if (AllOf(net.uppers, {tran}) &&
                       AllOf(net.lowers,
                             {CSFCElemBase::SFC_STEP, CSFCElemBase::SFC_JUMP, CSFCElemBase::SFC_RESET})) {
                // The mirror image: a single line gathers several transitions into one target, a
                // double line spreads one transition over several targets.
                if (net.bParallel ? net.uppers.size() != 1 : net.lowers.size() != 1)
                    return Fail(issue, ChartCode::BranchShape, at);
                for (int upper : net.uppers)
                    m_targets[upper] = net.lowers;
            } else {
                return Fail(issue, ChartCode::BranchShape, at);
            }
        }
        return true;
    }

    // Reads the ladder inside an element. The ladder reader knows nothing of the chart, so the
    // element's key is added to its issue here.
    bool Networks(int key, std::vector<LadderNetwork>& out, ChartIssue& issue) {
        CLDData* ladder = m_cells.at(key)->GetLDData();
        if (!ladder || !ReadLadderNetworks(*ladder, out, issue.issue)) {
            issue.nChartKey = key;
            return false;
        }
        return true;
    }

    // Accepts a ladder with exactly one network that has items, and that network must have one
    // output, the transition itself. Networks holding just comments are allowed and do not count.
    bool Condition(int key, LadderNetwork& condition, ChartIssue& issue) {
        std::vector<LadderNetwork> networks;
        if (!Networks(key, networks, issue))
            return false;
        QStringList comments;
        int found = 0;
        for (LadderNetwork& network : networks) {
            // Gathered across the networks, since the one kept as the condition carries just its
            // own comments; the full list replaces them at the end.
            comments += network.comments;
            if (network.root.items.empty())
                continue;
            if (++found > 1 || OutputCount(network.root) != 1 || !HasTransition(network.root))
                return Fail(issue, ChartCode::TransitionCondition, key);
            condition = std::move(network);
        }
        if (found != 1)
            return Fail(issue, ChartCode::TransitionCondition, key);
        condition.comments = comments;
        return true;
    }

    // Follows the nested nodes down to their outputs. Together with an output count of 1 this
    // means that the single output is the transition.
    static bool HasTransition(const PowerNode& node) {
        return std::any_of(node.items.begin(), node.items.end(), [](const NodeItem& item) {
            return item.bOutput ? IsTransition(item.output) : HasTransition(*item.next);
        });
    }

    // Builds the program in two passes: the steps with their actions first, then blocks and
    // transitions. A transition is stored inside a step, so the steps and their indices must exist
    // before it is handled.
    bool Finish(StepProgram& program, ChartIssue& issue) {
        int firstStepRow = -1;
        std::map<int, std::size_t> stepIndex;
        for (const auto& [key, elem] : m_cells) {
            if (!elem->IsStep())
                continue;
            // The first step met is in the topmost row that has one, because the cells come row by
            // row.
            if (firstStepRow < 0)
                firstStepRow = elem->GetRow();
            ProgramStep step;
            step.strStep = StepText(key);
            step.bInitial = elem->GetType() == CSFCElemBase::SFC_INIT_STEP;
            step.nChartKey = key;
            if (!Networks(key, step.actions, issue))
                return false;
            // Taken before the push, so it is the position the step is about to get.
            stepIndex[key] = program.steps.size();
            program.steps.push_back(std::move(step));
        }
        for (const auto& [key, elem] : m_cells) {
            // A block in a row above the first step goes to the head, one level with it or lower
            // goes to the tail. In a chart without steps the blocks go to the head.
            if (elem->GetType() == CSFCElemBase::SFC_LAD) {
                LadderBlock block;
                block.nChartKey = key;
                if (!Networks(key, block.networks, issue))
                    return false;
                (firstStepRow < 0 || elem->GetRow() < firstStepRow ? program.head : program.tail)
                    .push_back(std::move(block));
            } else if (elem->GetType() == CSFCElemBase::SFC_TRAN) {
                StepTransition transition;
                transition.nChartKey = key;
                const auto sources = m_sources.find(key);
                if (sources == m_sources.end())
                    return Fail(issue, ChartCode::NoSourceStep, key);
                const auto targets = m_targets.find(key);
                if (targets == m_targets.end())
                    return Fail(issue, ChartCode::NoTarget, key);
                for (int source : sources->second)
                    transition.sources.append(StepText(source));
                for (int target : targets->second)
                    transition.targets.push_back(
                        {Kind(target) == CSFCElemBase::SFC_RESET, StepText(target), target});
                if (!Condition(key, transition.condition, issue))
                    return false;
                // A transition that joins several steps is stored once, in the source with the
                // lowest key. For steps side by side that is the leftmost; this transition is not
                // repeated in the others, which only appear in its sources.
                program.steps[stepIndex.at(sources->second.front())].transitions.push_back(
                    std::move(transition));
            }
        }
        return true;
    }

    static bool Fail(ChartIssue& issue, ChartCode code, int key) {
        issue = ElementIssue(code, key);
        return false;
    }

    CGVTList* m_symbols;
    Cells m_cells;
    Nets m_nets;
    // Step address to grid key; finds duplicates and checks jump targets.
    std::map<QString, int> m_stepKeys;
    std::map<int, std::vector<int>> m_sources; // transition -> steps above it
    std::map<int, std::vector<int>> m_targets; // transition -> steps, jumps and resets below it
};

} // namespace

// Reads into a local program first, so the caller's program stays as it was when reading fails.
bool ReadChartProgram(const CSFCData& chart, CGVTList* symbols, StepProgram& program, ChartIssue& issue) {
    StepProgram read;
    if (!ChartReader(chart, symbols).Read(read, issue))
        return false;
    program = std::move(read);
    return true;
}

bool ChartToILLines(const CSFCData& chart, CGVTList* symbols, QStringList& lines, QList<ChartPlace>& places,
                    ChartIssue& issue) {
    StepProgram program;
    return ReadChartProgram(chart, symbols, program, issue) &&
           WriteStepProgramIL(program, lines, places, issue);
}

} // namespace compiler
