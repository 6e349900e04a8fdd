/*
 * Writes a StepProgram as a step ladder list and holds the helpers for step addresses, output
 * leaves and node trees. WriteStepProgramIL drives a ProgramWriter through the head blocks, the
 * first scan network, the steps, RET and the tail. Step networks are rebuilt with their step
 * contacts in front, and every network goes through Put, which appends its lines and their places.
 * Both lists are gathered in locals and handed over only on success.
 */
#include "compiler/convert/sfcprogram.h"

#include "baslet/ladder/ldelement.h"
#include "compiler/convert/ilwriter.h"

#include <algorithm>
#include <limits>

namespace compiler {

namespace {

constexpr unsigned kNoKey = std::numeric_limits<unsigned>::max(); // written as key -1

LadderLeaf OutputLeaf(const char* word, const QString& step) {
    return MadeLeaf(CLDElement::Inst, QLatin1String(word) + QLatin1Char(' ') + step);
}

// A network whose only item is one output on the rail.
LadderNetwork SingleOutput(const LadderLeaf& leaf) {
    LadderNetwork network;
    // A new NodeItem counts as an output; code that makes a branch clears bOutput itself.
    NodeItem item;
    item.output = leaf;
    network.root.items.push_back(std::move(item));
    return network;
}

// The body in series behind the contacts.
LadderNetwork Behind(const ContactExprPtr& contacts, const LadderNetwork& body,
                     const std::vector<LadderLeaf>* transOutputs = nullptr) {
    LadderNetwork network;
    // Copied before the test for an empty body, so a network of comments keeps them and gets no
    // step contact.
    network.comments = body.comments;
    if (body.root.items.empty())
        return network; // comments only
    NodeItem item;
    item.bOutput = false;
    item.condition = contacts;
    item.next = std::make_unique<PowerNode>(CopyNode(body.root, transOutputs));
    network.root.items.push_back(std::move(item));
    return network;
}

// Keeps references to the caller's lists and issue, so they must outlive it, and the order of the
// calls is the order of the list.
class ProgramWriter {
public:
    ProgramWriter(QStringList& lines, QList<ChartPlace>& places, ChartIssue& issue)
        : m_lines(lines), m_places(places), m_issue(issue) {}

    bool Put(const LadderNetwork& network, int chartKey) {
        // A fresh list for each network, so that its keys are paired with the right chart element.
        // On failure the chart key completes the issue, which otherwise knows only the position
        // inside the ladder.
        QList<int> keys;
        if (!WriteNetworkIL(network, m_lines, m_issue.issue, &keys)) {
            m_issue.nChartKey = chartKey;
            return false;
        }
        for (int key : keys)
            m_places.append({chartKey, key});
        return true;
    }

    bool PutBlocks(const std::vector<LadderBlock>& blocks) {
        for (const LadderBlock& block : blocks) {
            for (const LadderNetwork& network : block.networks) {
                if (!Put(network, block.nChartKey))
                    return false;
            }
        }
        return true;
    }

    // All initial steps share one network, placed at the first of them that has a chart key.
    // Without initial steps nothing is written.
    bool PutFirstScan(const std::vector<ProgramStep>& steps) {
        LadderNetwork network;
        NodeItem branch;
        branch.bOutput = false;
        branch.condition = MakeLeaf(MadeLeaf(CLDElement::ContactOn, QLatin1String(kFirstScanBit)));
        branch.next = std::make_unique<PowerNode>();
        int key = -1;
        for (const ProgramStep& step : steps) {
            if (!step.bInitial)
                continue;
            NodeItem item;
            item.output = OutputLeaf("SET", step.strStep);
            branch.next->items.push_back(std::move(item));
            if (key < 0)
                key = step.nChartKey;
        }
        if (branch.next->items.empty())
            return true;
        network.root.items.push_back(std::move(branch));
        return Put(network, key);
    }

    // All actions are written before the transitions, whatever order they had in a list the
    // program was read from.
    bool PutStep(const ProgramStep& step) {
        const ContactExprPtr own = MakeLeaf(MadeLeaf(CLDElement::Step, step.strStep));
        for (const LadderNetwork& action : step.actions) {
            if (!Put(Behind(own, action), step.nChartKey))
                return false;
        }
        for (const StepTransition& transition : step.transitions) {
            ContactExprPtr contacts = own;
            // Starts at 1 because the first source is the step itself, already in contacts as a
            // Step contact. The joined ones are plain ContactOn contacts, the form StepNetwork
            // looks for.
            for (qsizetype i = 1; i < transition.sources.size(); ++i)
                contacts =
                    MakeSeries(contacts, MakeLeaf(MadeLeaf(CLDElement::ContactOn, transition.sources[i])));
            std::vector<LadderLeaf> outputs;
            for (const StepTarget& target : transition.targets)
                outputs.push_back(OutputLeaf(target.bReset ? "RST" : "SET", target.strStep));
            // Each source is reset once, after the targets. Sources S20 and S21 with target S22
            // give SET S22, RST S20, RST S21; if a target already resets S20, no second RST S20 is
            // added.
            for (const QString& source : transition.sources) {
                const bool resetAlready =
                    std::any_of(transition.targets.begin(), transition.targets.end(),
                                [&](const StepTarget& t) { return t.bReset && t.strStep == source; });
                if (!resetAlready)
                    outputs.push_back(OutputLeaf("RST", source));
            }
            if (!Put(Behind(contacts, transition.condition, &outputs), transition.nChartKey))
                return false;
        }
        return true;
    }

private:
    QStringList& m_lines;
    QList<ChartPlace>& m_places;
    ChartIssue& m_issue;
};

} // namespace

QString StepAddress(const QString& text) {
    const QString upper = text.trimmed().toUpper();
    // One to seven digits may follow the S, so toLong below cannot overflow. Leading zeros are
    // lost there: " s020 " becomes "S20".
    if (upper.size() < 2 || upper.size() > 8 || upper.at(0) != u'S')
        return {};
    for (qsizetype i = 1; i < upper.size(); ++i) {
        // isDigit also accepts the digits of other scripts, which lie above '9' and are refused by
        // the second test.
        if (!upper.at(i).isDigit() || upper.at(i).unicode() > '9')
            return {};
    }
    return QStringLiteral("S%1").arg(upper.mid(1).toLong());
}

LadderLeaf MadeLeaf(int kind, const QString& text) {
    return LadderLeaf{kind, text, kNoKey};
}

bool IsTransition(const LadderLeaf& leaf) {
    // Spaces around the word are ignored, but its case must match.
    return leaf.nKind == CLDElement::Inst && leaf.strText.trimmed() == QLatin1String(kTransitionWord);
}

// Counts through nested branches, which add nothing themselves; every branch must have a next
// node.
int OutputCount(const PowerNode& node) {
    int count = 0;
    for (const NodeItem& item : node.items)
        count += item.bOutput ? 1 : OutputCount(*item.next);
    return count;
}

PowerNode CopyNode(const PowerNode& node, const std::vector<LadderLeaf>* transOutputs) {
    PowerNode copy;
    for (const NodeItem& item : node.items) {
        // One TRANS item becomes as many items as there are given outputs, in their order and at
        // any depth. An empty list removes TRANS, a null pointer keeps it.
        if (item.bOutput && transOutputs && IsTransition(item.output)) {
            for (const LadderLeaf& leaf : *transOutputs) {
                NodeItem output;
                output.output = leaf;
                copy.items.push_back(std::move(output));
            }
            continue;
        }
        NodeItem out;
        out.bOutput = item.bOutput;
        out.output = item.output;
        out.condition = item.condition;
        if (item.next)
            out.next = std::make_unique<PowerNode>(CopyNode(*item.next, transOutputs));
        copy.items.push_back(std::move(out));
    }
    return copy;
}

bool WriteStepProgramIL(const StepProgram& program, QStringList& lines, QList<ChartPlace>& places,
                        ChartIssue& issue) {
    QStringList outLines;
    QList<ChartPlace> outPlaces;
    ProgramWriter writer(outLines, outPlaces, issue);
    if (!writer.PutBlocks(program.head) || !writer.PutFirstScan(program.steps))
        return false;
    for (const ProgramStep& step : program.steps) {
        if (!writer.PutStep(step))
            return false;
    }
    // RET only closes steps, so a program without steps gets none. Its chart key is -1 because no
    // chart element stands for it.
    if (!program.steps.empty() &&
        !writer.Put(SingleOutput(MadeLeaf(CLDElement::Inst, QStringLiteral("RET"))), -1))
        return false;
    if (!writer.PutBlocks(program.tail))
        return false;
    lines = outLines;
    places = outPlaces;
    return true;
}

} // namespace compiler
