/*
 * Turns the networks of an instruction list into a StepProgram. The list is cut at the first RET,
 * both parts are parsed into networks and written out again as the canonical list, and then a
 * ProgramReader sorts them. Networks led by a step contact open or continue a step and become its
 * actions or transitions; the others go to the ladder blocks above or below the steps. The
 * caller's program and canonical are assigned only at the end, once every check has passed.
 */
#include "compiler/convert/sfcilreader.h"

#include "baslet/ladder/ldelement.h"
#include "compiler/convert/ilnetworkreader.h"
#include "compiler/convert/ilwriter.h"
#include "compiler/convert/sfcmessages.h"

#include <algorithm>
#include <optional>

namespace compiler {

namespace {

// "SET S20" or "RST S20" of an output leaf.
struct StepOutput {
    bool bReset = false;
    QString strStep;
};

// The mnemonic is compared in upper case and the address goes through StepAddress, so "rst s020"
// gives a reset of S20. A third word, another mnemonic or an operand that is no step gives
// nullopt.
std::optional<StepOutput> ReadStepOutput(const LadderLeaf& leaf) {
    if (leaf.nKind != CLDElement::Inst)
        return std::nullopt;
    const QStringList words = leaf.strText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2)
        return std::nullopt;
    const QString word = words[0].toUpper();
    const QString step = StepAddress(words[1]);
    if (step.isEmpty() || (word != QLatin1String("SET") && word != QLatin1String("RST")))
        return std::nullopt;
    return StepOutput{word == QLatin1String("RST"), step};
}

// The only item of the rail when it is a branch.
const NodeItem* SingleBranch(const LadderNetwork& network) {
    // The result points into the network's own items, so it must be used before the network is
    // moved away.
    if (network.root.items.size() != 1 || network.root.items.front().bOutput)
        return nullptr;
    return &network.root.items.front();
}

// The outputs of a node that holds outputs only.
std::optional<std::vector<StepOutput>> StepOutputs(const PowerNode& node) {
    // A single branch or foreign output makes the whole result nullopt, which callers tell apart
    // from an empty list.
    std::vector<StepOutput> outputs;
    for (const NodeItem& item : node.items) {
        std::optional<StepOutput> output;
        if (!item.bOutput || !(output = ReadStepOutput(item.output)))
            return std::nullopt;
        outputs.push_back(*output);
    }
    return outputs;
}

// The contacts of a condition in series order.
std::vector<ContactExprPtr> SeriesParts(const ContactExprPtr& expr) {
    // A condition of another form counts as one part, so callers can take front() without a check.
    if (expr->eForm == ContactExpr::Series)
        return expr->parts;
    return {expr};
}

// An empty range gives null, which Stripped reads as no condition left.
ContactExprPtr SeriesOf(std::vector<ContactExprPtr>::const_iterator from,
                        std::vector<ContactExprPtr>::const_iterator to) {
    ContactExprPtr out;
    for (auto it = from; it != to; ++it)
        out = MakeSeries(out, *it);
    return out;
}

// Takes the networks in list order: Read for the part before RET, Close, then Read for the part
// after it. The phase and the steps met so far carry over from one call to the next.
class ProgramReader {
public:
    explicit ProgramReader(StepProgram& program) : m_program(program) {}

    // The networks of a part of the list that starts at the line.
    bool Read(std::vector<LadderNetwork>& networks, int firstLine, ChartIssue& issue) {
        for (LadderNetwork& network : networks) {
            const int line = network.root.items.empty() ? -1 : firstLine + int(network.root.FirstKey());
            if (!Take(network)) {
                issue = ProgramLineIssue(m_code, line);
                return false;
            }
        }
        return true;
    }

    // RET: what follows stands below the steps.
    bool Close() {
        m_phase = Phase::Tail;
        return true;
    }

private:
    // The phase only moves forward: Head until the first step network, Steps until Close, then
    // Tail.
    enum class Phase { Head, Steps, Tail };

    bool Take(LadderNetwork& network) {
        if (network.root.items.empty()) // comments only: they stay where they stand
            return Keep(std::move(network));
        const NodeItem* branch = SingleBranch(network);
        // A network that FirstScan declines, such as SM2 driving an output that is no step, falls
        // through and is kept as ordinary ladder of the head.
        if (m_phase == Phase::Head && m_program.steps.empty() && FirstScan(network))
            return true;
        if (branch && SeriesParts(branch->condition).front()->eForm == ContactExpr::Leaf &&
            SeriesParts(branch->condition).front()->leaf.nKind == CLDElement::Step)
            return StepNetwork(network);
        // Between the steps a network without a leading step contact would belong to no step, so
        // it is refused here; in the head and tail it is free ladder.
        if (m_phase == Phase::Steps)
            return Fail(ChartCode::NotStepProgram);
        return Keep(std::move(network));
    }

    // In the Steps phase only comment networks get here, and they join the actions of the last
    // step. back() is valid then, because StepNetwork adds the step before it changes the phase.
    bool Keep(LadderNetwork&& network) {
        if (m_phase == Phase::Steps) {
            m_program.steps.back().actions.push_back(std::move(network));
            return true;
        }
        std::vector<LadderBlock>& blocks = m_phase == Phase::Head ? m_program.head : m_program.tail;
        // Head and tail get at most one block each, made on first use, so a part without networks
        // leaves its vector empty.
        if (blocks.empty())
            blocks.emplace_back();
        blocks.back().networks.push_back(std::move(network));
        return true;
    }

    // LD SM2 followed by SET of steps only: the initial steps.
    bool FirstScan(const LadderNetwork& network) {
        const NodeItem* branch = SingleBranch(network);
        if (!branch || branch->condition->eForm != ContactExpr::Leaf ||
            branch->condition->leaf.nKind != CLDElement::ContactOn ||
            branch->condition->leaf.strText.trimmed().toUpper() != QLatin1String(kFirstScanBit))
            return false;
        const auto outputs = StepOutputs(*branch->next);
        if (!outputs ||
            std::any_of(outputs->begin(), outputs->end(), [](const StepOutput& o) { return o.bReset; }))
            return false;
        // Reached only when every output has passed, so a declined network leaves no initial steps
        // behind.
        for (const StepOutput& output : *outputs)
            m_initial.append(output.strStep);
        return true;
    }

    // A network is a transition when all its outputs are SET or RST of steps and one of them
    // resets the step itself. Under S20, SET S21 with RST S20 is a transition, while SET S21 alone
    // is an action.
    bool StepNetwork(LadderNetwork& network) {
        if (m_phase == Phase::Tail)
            return Fail(ChartCode::NotStepProgram);
        NodeItem& branch = network.root.items.front();
        const std::vector<ContactExprPtr> parts = SeriesParts(branch.condition);
        const QString step = StepAddress(parts.front()->leaf.strText);
        if (step.isEmpty())
            return Fail(ChartCode::StepAddress);
        // Only the last step is compared: S20, S20, S21 make two steps, and a further S20 is then
        // found in m_seen and refused.
        if (m_program.steps.empty() || m_program.steps.back().strStep != step) {
            if (m_seen.contains(step))
                return Fail(ChartCode::NotStepProgram); // the lines of a step stand together
            m_seen.append(step);
            ProgramStep added;
            added.strStep = step;
            // m_initial is complete by now, since FirstScan runs only while there are no steps.
            added.bInitial = m_initial.contains(step);
            m_program.steps.push_back(std::move(added));
        }
        m_phase = Phase::Steps;
        ProgramStep& owner = m_program.steps.back();
        const auto outputs = StepOutputs(*branch.next);
        const bool transition =
            outputs && std::any_of(outputs->begin(), outputs->end(),
                                   [&](const StepOutput& o) { return o.bReset && o.strStep == step; });
        if (!transition) {
            // The leading step contact is dropped here because PutStep puts it back when the
            // program is written.
            owner.actions.push_back(Stripped(network, SeriesOf(parts.begin() + 1, parts.end())));
            return true;
        }
        StepTransition added;
        added.sources.append(step);
        auto rest = parts.begin() + 1;
        // Step contacts right behind the first one are joined sources as long as the outputs also
        // reset them. STL S20, AND S21, AND M0 with SET S22, RST S20, RST S21 gives the sources
        // S20 and S21 and leaves M0 as the condition. The first contact that does not fit ends the
        // run, and everything from there on stays in the condition.
        for (; rest != parts.end(); ++rest) {
            const QString joined =
                (*rest)->eForm == ContactExpr::Leaf && (*rest)->leaf.nKind == CLDElement::ContactOn
                    ? StepAddress((*rest)->leaf.strText)
                    : QString();
            const bool reset = std::any_of(outputs->begin(), outputs->end(), [&](const StepOutput& o) {
                return o.bReset && o.strStep == joined;
            });
            if (joined.isEmpty() || !reset || added.sources.contains(joined))
                break;
            added.sources.append(joined);
        }
        // Resets of the sources are implied by the transition and left out; a reset of another
        // step is kept as a reset target.
        for (const StepOutput& output : *outputs) {
            if (!output.bReset || !added.sources.contains(output.strStep))
                added.targets.push_back({output.bReset, output.strStep, -1});
        }
        if (added.targets.empty())
            added.targets.push_back({true, step, -1}); // the step resets itself: the end of its sequence
        // The condition gets TRANS as its only output in place of the SET and RST outputs.
        // CopyNode later swaps it for outputs made from the targets and sources.
        LadderNetwork condition;
        condition.comments = network.comments;
        PowerNode outputsOnly;
        NodeItem transItem;
        transItem.output = MadeLeaf(CLDElement::Inst, QLatin1String(kTransitionWord));
        outputsOnly.items.push_back(std::move(transItem));
        added.condition = Stripped(condition, SeriesOf(rest, parts.end()), std::move(outputsOnly));
        owner.transitions.push_back(std::move(added));
        return true;
    }

    // The network without its step contacts: the rest of the condition in front of the node below.
    static LadderNetwork Stripped(LadderNetwork& network, const ContactExprPtr& rest) {
        // This empties the node below the branch, so the caller must not use the network's tree
        // afterwards.
        PowerNode below = std::move(*network.root.items.front().next);
        return Stripped(network, rest, std::move(below));
    }

    static LadderNetwork Stripped(const LadderNetwork& network, const ContactExprPtr& rest, PowerNode below) {
        LadderNetwork out;
        out.comments = network.comments;
        // With nothing left of the condition the node below becomes the rail itself, so its
        // outputs stand there without a branch.
        if (!rest) {
            out.root = std::move(below);
            return out;
        }
        NodeItem item;
        item.bOutput = false;
        item.condition = rest;
        item.next = std::make_unique<PowerNode>(std::move(below));
        out.root.items.push_back(std::move(item));
        return out;
    }

    // Keeps the code for Read, which joins it with the line it worked out before calling Take.
    bool Fail(ChartCode code) {
        m_code = code;
        return false;
    }

    StepProgram& m_program;
    Phase m_phase = Phase::Head;
    QStringList m_initial;
    QStringList m_seen;
    ChartCode m_code = ChartCode::NotStepProgram;
};

} // namespace

bool ReadILProgram(const QStringList& lines, StepProgram& program, QStringList& canonical,
                   ChartIssue& issue) {
    // RET closes the steps whatever power stands before it, so the list is read in two parts.
    qsizetype ret = 0;
    // Without a RET the index ends at lines.size(), so the first part is the whole list and the
    // second stays empty.
    while (ret < lines.size() && SplitILLine(lines[ret]).strMnemonic.toUpper() != QLatin1String("RET"))
        ++ret;
    std::vector<LadderNetwork> steps;
    std::vector<LadderNetwork> after;
    if (!ReadILNetworks(lines.mid(0, ret), steps, issue.issue))
        return false;
    if (ret < lines.size() && !ReadILNetworks(lines.mid(ret + 1), after, issue.issue)) {
        issue.issue.nLine += int(ret) + 1;
        return false;
    }
    // Must be done before the reader runs, because Read moves networks out of both vectors.
    QStringList written;
    for (const std::vector<LadderNetwork>* part : {&steps, &after}) {
        for (const LadderNetwork& network : *part) {
            if (!WriteNetworkIL(network, written, issue.issue))
                return false;
        }
        if (part == &steps && ret < lines.size())
            written.append(QStringLiteral("RET"));
    }
    StepProgram read;
    ProgramReader reader(read);
    if (!reader.Read(steps, 0, issue) || !reader.Close() || !reader.Read(after, int(ret) + 1, issue))
        return false;
    // A list of ordinary ladder passes the reader with everything in the head, so the lack of
    // steps shows only here.
    if (read.steps.empty()) {
        issue = ProgramLineIssue(ChartCode::NotStepProgram, -1);
        return false;
    }
    program = std::move(read);
    canonical = written;
    return true;
}

} // namespace compiler
