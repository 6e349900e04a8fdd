/*
 * Turns one ladder network's power tree into instruction-list lines by walking it recursively.
 * Node decides for each branch whether the node's power must be kept on the stack, Standalone and
 * InSeries turn contact expressions into loads and block joins, and Put takes each line together
 * with its key, so the two lists stay equally long. A refused contact is only remembered during
 * the walk, so WriteNetworkIL collects into local lists and hands them over once the walk has
 * ended without one.
 */
#include "compiler/convert/ilwriter.h"

#include "compiler/convert/contactforms.h"
#include "compiler/convert/convertmessages.h"

namespace compiler {

namespace {

class Writer {
public:
    Writer(QStringList& lines, QList<int>& keys) : m_lines(lines), m_keys(keys) {}

    // The expression as a block of its own (opens with a load).
    void Standalone(const ContactExpr& expr) {
        switch (expr.eForm) {
        case ContactExpr::Leaf:
            Contact(expr.leaf, ContactPlace::Start);
            return;
        case ContactExpr::Series:
            Standalone(*expr.parts.front());
            for (std::size_t i = 1; i < expr.parts.size(); ++i)
                InSeries(*expr.parts[i]);
            return;
        case ContactExpr::Parallel:
            Standalone(*expr.parts.front());
            for (std::size_t i = 1; i < expr.parts.size(); ++i) {
                const ContactExpr& term = *expr.parts[i];
                // A lone leaf goes in directly as a parallel contact; anything else needs a block.
                // A parallel to the series B, C gives: load A, load B, C in series, ORB.
                if (term.eForm == ContactExpr::Leaf) {
                    Contact(term.leaf, ContactPlace::Parallel);
                } else {
                    Standalone(term);
                    Put(QStringLiteral("ORB"));
                }
            }
            return;
        }
    }

    // The expression joined in series to the present result.
    void InSeries(const ContactExpr& expr) {
        if (expr.eForm == ContactExpr::Leaf) {
            Contact(expr.leaf, ContactPlace::Series);
        } else if (expr.eForm == ContactExpr::Series) {
            for (const ContactExprPtr& part : expr.parts)
                InSeries(*part);
        } else {
            Standalone(expr);
            Put(QStringLiteral("ANB"));
        }
    }

    void Node(const PowerNode& node, bool root) {
        bool pushed = false;
        const std::size_t count = node.items.size();
        for (std::size_t i = 0; i < count; ++i) {
            const NodeItem& item = node.items[i];
            const bool last = i + 1 == count;
            if (!root) {
                // A branch changes the current result, so the node's power is pushed before the
                // first branch that has items after it. Output, branch, branch gives the output
                // line, MPS, first branch, MPP, second branch. A single branch in last place needs
                // no stack, because nothing reads the node's power after it.
                if (pushed)
                    Put(last ? QStringLiteral("MPP") : QStringLiteral("MRD"));
                else if (!item.bOutput && !last) {
                    Put(QStringLiteral("MPS"));
                    pushed = true;
                }
            }
            if (item.bOutput) {
                Put(OutputLine(item.output), int(item.output.nKey));
                continue;
            }
            // At the rail there is no earlier result to join, so each branch opens with a load of
            // its own.
            if (root)
                Standalone(*item.condition);
            else
                InSeries(*item.condition);
            Node(*item.next, false);
        }
    }

    void Put(const QString& line, int key = -1) {
        m_lines.append(line);
        m_keys.append(key);
    }

    bool Failed() const { return m_bFailed; }
    const LadderLeaf& FailedLeaf() const { return m_failedLeaf; }

private:
    void Contact(const LadderLeaf& leaf, ContactPlace place) {
        const QString line = ContactLine(leaf, place);
        // Only the first refused leaf is kept for the issue. The walk goes on and still puts the
        // empty line, which is dropped with the local lists.
        if (line.isEmpty() && !m_bFailed) {
            m_bFailed = true;
            m_failedLeaf = leaf;
        }
        Put(line, int(leaf.nKey));
    }

    QStringList& m_lines;
    QList<int>& m_keys;
    bool m_bFailed = false;
    LadderLeaf m_failedLeaf;
};

} // namespace

bool WriteNetworkIL(const LadderNetwork& network, QStringList& out, ConvertIssue& issue, QList<int>* keys) {
    QStringList lines;
    QList<int> lineKeys;
    Writer writer(lines, lineKeys);
    for (const QString& comment : network.comments) {
        for (const QString& line : comment.split(QLatin1Char('\n')))
            writer.Put(QStringLiteral("// ") + line);
    }
    writer.Node(network.root, true);
    if (writer.Failed()) {
        issue = LeafIssue(ConvertCode::ContactPlaceRefused, writer.FailedLeaf());
        return false;
    }
    out += lines;
    if (keys)
        *keys += lineKeys;
    return true;
}

} // namespace compiler
