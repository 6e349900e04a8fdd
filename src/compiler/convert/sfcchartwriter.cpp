/*
 * Lays a step program out on the grid of a chart, working downwards with m_row as the row where
 * the next block or step goes. Write places the head blocks, the steps and the tail blocks; Step
 * draws a step with the steps joined to it, its transitions and their targets, and then moves
 * m_row past them. Elements go through Store, which guards the grid limits, and Place fills their
 * ladders through the ladder writer. Writing stops at the first failure, and what was placed until
 * then stays in the chart.
 */
#include "compiler/convert/sfcchartwriter.h"

#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "compiler/convert/ldnetworkwriter.h"
#include "compiler/convert/sfcmessages.h"

#include <algorithm>

namespace compiler {

namespace {

std::vector<LadderNetwork> Copies(const std::vector<LadderNetwork>& networks) {
    std::vector<LadderNetwork> out;
    for (const LadderNetwork& network : networks) {
        LadderNetwork copy;
        copy.comments = network.comments;
        copy.root = CopyNode(network.root);
        out.push_back(std::move(copy));
    }
    return out;
}

class ChartWriter {
public:
    ChartWriter(CSFCData& chart, ChartIssue& issue) : m_map(*chart.GetSFCMap()), m_issue(issue) {}

    bool Write(const StepProgram& program) {
        for (const LadderBlock& block : program.head) {
            if (!Block(block))
                return false;
        }
        // Leaves an empty row between the head blocks and the first step.
        if (!program.head.empty())
            ++m_row;
        for (std::size_t i = 0; i < program.steps.size(); ++i) {
            const int joined = JoinedSteps(program.steps, i);
            if (joined < 0 || !Step(program.steps, i, joined))
                return false;
            // The joined steps were placed beside this one already, so the loop passes over them.
            i += std::size_t(joined);
        }
        for (const LadderBlock& block : program.tail) {
            if (!Block(block))
                return false;
        }
        return true;
    }

private:
    // The number runs on from the head to the tail, so block names stay distinct: two head blocks
    // are LAD0 and LAD1, and the first tail block is LAD2.
    bool Block(const LadderBlock& block) {
        const QString name = QStringLiteral("LAD%1").arg(m_nBlocks++);
        return Place(CSFCElemBase::SFC_LAD, m_row++, 0, name, &block.networks);
    }

    // How many of the following steps are joined with this one into its transition: they stand beside it
    // in its row, in program order, with no transition of their own. -1 when the steps are not so.
    int JoinedSteps(const std::vector<ProgramStep>& steps, std::size_t at) {
        const ProgramStep& step = steps[at];
        int joined = 0;
        for (const StepTransition& transition : step.transitions) {
            if (transition.sources.size() < 2)
                continue;
            // The first source is the step itself, hence one less than the sources. For sources
            // S1, S2, S3 stored in S1 this gives 2, and the next two steps must be S2 and S3
            // without transitions of their own.
            joined = int(transition.sources.size()) - 1;
            // The step may have no second transition, as the double line leads to a single one.
            // The size check keeps the loop below inside the vector.
            bool beside = step.transitions.size() == 1 && at + std::size_t(joined) < steps.size();
            for (int i = 1; beside && i <= joined; ++i) {
                const ProgramStep& other = steps[at + std::size_t(i)];
                beside = other.strStep == transition.sources[i] && other.transitions.empty();
            }
            if (!beside) {
                Fail(ChartCode::JoinedSteps);
                return -1;
            }
        }
        return joined;
    }

    // Draws the steps from index at to at + joined in one row and all that hangs below them. The
    // caller must pass the count from JoinedSteps, which has checked that these steps exist.
    bool Step(const std::vector<ProgramStep>& steps, std::size_t at, int joined) {
        const std::size_t after = at + std::size_t(joined) + 1;
        const ProgramStep* next = after < steps.size() ? &steps[after] : nullptr;
        for (int i = 0; i <= joined; ++i) {
            const ProgramStep& placed = steps[at + std::size_t(i)];
            const int kind = placed.bInitial ? CSFCElemBase::SFC_INIT_STEP : CSFCElemBase::SFC_STEP;
            if (!Place(kind, m_row, i, placed.strStep, &placed.actions))
                return false;
        }
        const std::vector<StepTransition>& transitions = steps[at].transitions;
        if (transitions.empty()) {
            // The empty row keeps the next step from standing directly below this one.
            m_row += 2;
            return true;
        }
        if (joined > 0) {
            // a double line joins the steps into the transition under the first of them
            for (int x = 0; x <= joined; ++x) {
                // The flags are up, down, left, right and parallel. Each cell reaches up to its
                // own step, but only the first goes down, where the transition stands.
                CSFCElemPtr line(new CSFCLine(tagCoordinate(m_row + 1, x), 1, x == 0, x > 0, x < joined, 1));
                if (!Store(line))
                    return false;
            }
            // Moves to the double line, so that the code below finds the transition's row at m_row
            // + 1 with or without joined steps.
            ++m_row;
        }
        // A step that follows this one alone stands right under the transition.
        if (transitions.size() == 1 && transitions.front().targets.size() == 1 && next && !next->bInitial &&
            !transitions.front().targets.front().bReset &&
            transitions.front().targets.front().strStep == next->strStep) {
            // No jump is needed here, as the step's position is the link: with the step in row 4
            // the transition stands in row 5 and the next step in row 6. An initial step is
            // excluded because the chart reader refuses one below a transition.
            if (!Transition(transitions.front(), m_row + 1, 0))
                return false;
            m_row += 2;
            return true;
        }
        // A transition takes one column per target and at least one. Transitions with 3 and 1
        // targets need 4 columns and start at columns 0 and 3.
        int width = 0;
        for (const StepTransition& transition : transitions)
            width += int(std::max<std::size_t>(1, transition.targets.size()));
        int row = m_row + 1;
        if (transitions.size() > 1) {
            std::vector<int> bases;
            int base = 0;
            for (const StepTransition& transition : transitions) {
                bases.push_back(base);
                base += int(std::max<std::size_t>(1, transition.targets.size()));
            }
            // A single line spreads the step over its transitions, going down where each of them
            // starts.
            if (!Lines(row++, 0, width, bases, false))
                return false;
        }
        int base = 0;
        int last = row;
        for (const StepTransition& transition : transitions) {
            if (!Transition(transition, row, base))
                return false;
            const int count = int(transition.targets.size());
            int targetRow = row + 1;
            if (count > 1) {
                std::vector<int> all(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i)
                    all[std::size_t(i)] = base + i;
                // A double line under the transition starts its targets together, which pushes
                // them one row lower than a lone target.
                if (!Lines(targetRow++, base, count, all, true))
                    return false;
            }
            for (int i = 0; i < count; ++i) {
                const StepTarget& target = transition.targets[std::size_t(i)];
                const int kind = target.bReset ? CSFCElemBase::SFC_RESET : CSFCElemBase::SFC_JUMP;
                if (!Place(kind, targetRow, base + i, target.strStep, nullptr))
                    return false;
            }
            // Transitions side by side can end at different depths, so the lowest target row
            // decides where the next step may go.
            last = std::max(last, targetRow);
            base += std::max(1, count);
        }
        // One row stays empty below the targets. A step in row 4 with one transition and a jump
        // has the jump in row 6, and the next step goes to row 8.
        m_row = last + 2;
        return true;
    }

    // Wraps the single condition in a list because Place takes the networks of an element as a
    // list.
    bool Transition(const StepTransition& transition, int row, int col) {
        std::vector<LadderNetwork> condition;
        condition.push_back(LadderNetwork());
        condition.back().comments = transition.condition.comments;
        condition.back().root = CopyNode(transition.condition.root);
        return Place(CSFCElemBase::SFC_TRAN, row, col, QString(), &condition);
    }

    // A row of joined lines over the columns from col, going down at the given columns; the first
    // reaches up to the element above.
    bool Lines(int row, int col, int width, const std::vector<int>& downs, bool parallel) {
        for (int x = col; x < col + width; ++x) {
            // Columns not listed just pass the line on to the right, as between the starts of two
            // transitions when the first has several targets.
            const bool down = std::find(downs.begin(), downs.end(), x) != downs.end();
            CSFCElemPtr line(
                new CSFCLine(tagCoordinate(row, x), x == col, down, x > col, x + 1 < col + width, parallel));
            if (!Store(line))
                return false;
        }
        return true;
    }

    // Creates the element, stores it in the chart and then fills its ladder. Jumps and resets pass
    // no networks. When the ladder cannot be written, the issue names this element.
    bool Place(int kind, int row, int col, const QString& text, const std::vector<LadderNetwork>* networks) {
        const tagCoordinate at(row, col);
        CSFCElemPtr elem = CSFCElemBase::CreateElem(kind, &at, text.isEmpty() ? nullptr : &text);
        if (!elem || !Store(elem))
            return false;
        if (networks && !networks->empty() &&
            !WriteLadderNetworks(Copies(*networks), *elem->GetLDData(), m_issue.issue)) {
            m_issue.nChartKey = int(elem->GetItemKey());
            return false;
        }
        return true;
    }

    // A position outside the grid and an element the map does not take are both reported as a
    // program too large for the chart.
    bool Store(const CSFCElemPtr& elem) {
        if (elem->GetRow() >= CSFCElemBase::GetMaxRows() || elem->GetCol() >= CSFCElemBase::GetMaxCols() ||
            m_map.AddOneElem(elem) != 0)
            return Fail(ChartCode::TooLarge);
        return true;
    }

    // The key -1 says that the issue belongs to no element of the chart.
    bool Fail(ChartCode code) {
        m_issue = ElementIssue(code, -1);
        return false;
    }

    CSFCElemMap& m_map;
    ChartIssue& m_issue;
    int m_row = 0;
    int m_nBlocks = 0;
};

} // namespace

bool WriteChartProgram(const StepProgram& program, CSFCData& chart, ChartIssue& issue) {
    return ChartWriter(chart, issue).Write(program);
}

} // namespace compiler
