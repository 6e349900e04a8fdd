/*
 * Reads instruction-list lines into ladder networks, each a tree of power nodes. Every line is
 * split and given a role first; the reader then walks the lines once, gathering contacts into one
 * pending expression until an output or MPS closes them into a new node. Loads inside a network
 * set the pending expression aside for ANB or ORB, and the stack words return to earlier nodes. A
 * network is checked and handed over when the next one starts or the lines end, and the first
 * error ends the reading.
 */
#include "compiler/convert/ilnetworkreader.h"

#include "baslet/ladder/ldelement.h"
#include "compiler/convert/contactforms.h"
#include "compiler/convert/convertmessages.h"

namespace compiler {

namespace {

// Any white space parts words, as the writer's trimming reads it: a line of a vertical tab alone is empty.
bool IsSeparator(QChar c) {
    return c.isSpace() || c == u',';
}

enum class LineRole { Nothing, Contact, Block, Stack, Output };

struct ParsedLine {
    LineRole eRole = LineRole::Nothing;
    ILWords words;
    std::optional<ContactWord> contact;
    QString strWord; // upper-case mnemonic
};

// The order of the tests matters: block and stack words are taken out before ReadContact sees
// them, and whatever is not a contact counts as an output, including unknown words. A line with
// only a comment keeps the role Nothing.
ParsedLine Parse(const QString& text) {
    ParsedLine line;
    line.words = SplitILLine(text);
    line.strWord = line.words.strMnemonic.toUpper();
    if (line.strWord.isEmpty())
        return line;
    if (line.strWord == QLatin1String("ANB") || line.strWord == QLatin1String("ORB"))
        line.eRole = LineRole::Block;
    else if (line.strWord == QLatin1String("MPS") || line.strWord == QLatin1String("MRD") ||
             line.strWord == QLatin1String("MPP"))
        line.eRole = LineRole::Stack;
    else if ((line.contact = ReadContact(line.strWord, line.words.operands.join(QLatin1Char(' ')))))
        line.eRole = LineRole::Contact;
    else
        line.eRole = LineRole::Output;
    return line;
}

class Reader {
public:
    // Both arguments are held by reference and must outlive the reader.
    Reader(const std::vector<ParsedLine>& lines, std::vector<LadderNetwork>& out)
        : m_lines(lines), m_out(out) {}

    bool Run(ConvertIssue& issue) {
        Begin();
        for (m_index = 0; m_index < int(m_lines.size()); ++m_index) {
            const ParsedLine& line = m_lines[std::size_t(m_index)];
            if (line.eRole == LineRole::Nothing) {
                if (line.words.bHasComment)
                    m_pending.append(line.words.strComment.trimmed());
                continue;
            }
            // The step runs before comments are stored because it may finish the old network and
            // begin a new one; the waiting comments then land in the new one.
            if (!Step(line)) {
                issue = LineIssue(m_code, m_index);
                return false;
            }
            // Comments go with the network of the instruction after them; a ladder shows them above it.
            m_network.comments += m_pending;
            m_pending.clear();
            if (line.words.bHasComment)
                m_network.comments.append(line.words.strComment.trimmed());
        }
        if (!Finish()) {
            // An error found only at the end is reported at the last line.
            issue = LineIssue(m_code, int(m_lines.size()) - 1);
            return false;
        }
        if (!m_pending.isEmpty()) {
            // Comments after the last instruction get a network without any items, so they are not
            // lost.
            LadderNetwork trailing;
            trailing.comments = m_pending;
            m_out.push_back(std::move(trailing));
        }
        return true;
    }

private:
    // What a load sets aside until its ANB or ORB. The expression is null when power stood
    // directly at a node, with no contacts after it.
    struct Saved {
        ContactExprPtr expr;
        bool bRelative;
    };

    // Resets the state for a new network. It must follow each move of m_network, since m_node and
    // the stack point into the old tree.
    void Begin() {
        m_network = LadderNetwork();
        m_node = &m_network.root;
        m_acc = nullptr;
        m_bRelative = true;
        m_blocks.clear();
        m_stack.clear();
        m_bOutputs = false;
    }

    bool Fail(ConvertCode code) {
        m_code = code;
        return false;
    }

    bool AtRoot() const { return m_node == &m_network.root; }

    // A branch whose contacts lead to no output cannot be drawn, nor written back as it was read.
    static bool ReachesNoOutput(const PowerNode& node) {
        // A node without items is a dead end, and one dead end anywhere below makes the whole tree
        // fail.
        if (node.items.empty())
            return true;
        for (const NodeItem& item : node.items)
            if (!item.bOutput && item.next && ReachesNoOutput(*item.next))
                return true;
        return false;
    }

    // Closes the present network and begins the next. Open blocks, pending contacts and an
    // unpopped stack are refused in that order, so the first of them decides the message.
    bool Finish() {
        if (!m_blocks.empty())
            return Fail(ConvertCode::BlockUnbalanced);
        if (m_acc)
            return Fail(ConvertCode::DanglingContacts);
        if (!m_stack.empty())
            return Fail(ConvertCode::StackUnbalanced);
        if (m_bOutputs && ReachesNoOutput(m_network.root))
            return Fail(ConvertCode::DanglingContacts);
        if (m_bOutputs)
            m_out.push_back(std::move(m_network));
        Begin();
        return true;
    }

    // A load after outputs opens a new network when its block reaches an output without being joined
    // to what stood before.
    bool OpensNetwork() const {
        // Counts the present load as one open block; each further load adds one and each ANB or
        // ORB takes one away. In LD X1, LD X2, ORB, OUT Y1 the depth goes 1, 2, 1 and the output
        // is reached, so a new network opens. In LD X1, ANB it falls to 0, so the load belongs to
        // what stood before.
        int depth = 1;
        for (std::size_t j = std::size_t(m_index) + 1; j < m_lines.size(); ++j) {
            const ParsedLine& line = m_lines[j];
            if (line.eRole == LineRole::Contact && line.contact->ePlace == ContactPlace::Start)
                ++depth;
            else if (line.eRole == LineRole::Block && --depth == 0)
                return false;
            else if (line.eRole == LineRole::Stack || line.eRole == LineRole::Output)
                return true;
        }
        return true;
    }

    // Ends the pending contacts at a new node below the present one.
    void Branch() {
        NodeItem item;
        item.bOutput = false;
        item.condition = m_acc;
        item.next = std::make_unique<PowerNode>();
        // The node lives on the heap, so this pointer stays valid when the item is moved and when
        // the list of items grows later. The stack relies on the same.
        PowerNode* next = item.next.get();
        m_node->items.push_back(std::move(item));
        m_node = next;
        m_acc = nullptr;
        m_bRelative = true;
    }

    bool Step(const ParsedLine& line) {
        switch (line.eRole) {
        case LineRole::Nothing:
            return true;
        case LineRole::Contact:
            return Contact(*line.contact);
        case LineRole::Block:
            return Block(line.strWord == QLatin1String("ANB"));
        case LineRole::Stack:
            return Stack(line.strWord);
        case LineRole::Output:
            return Output(line);
        }
        return true;
    }

    bool Contact(const ContactWord& word) {
        LadderLeaf leaf = word.leaf;
        // The key is the line index, which ties the leaf to its source line.
        leaf.nKey = unsigned(m_index);
        const ContactExprPtr expr = MakeLeaf(leaf);
        switch (word.ePlace) {
        case ContactPlace::Start:
            // Finish also calls Begin, so the load then starts at the root of a fresh network.
            if (m_bOutputs && m_blocks.empty() && OpensNetwork() && !Finish())
                return false;
            // Below the root, power is set aside even when no contact is pending. After MRD, the
            // lines LD X1, OR X2, ANB save a null expression, build X1 parallel to X2, and ANB
            // puts that behind the node.
            if (m_acc || !AtRoot())
                m_blocks.push_back({m_acc, m_bRelative});
            m_acc = expr;
            // A load below the root starts an expression of its own, so the flag is false and a
            // following OR is allowed.
            m_bRelative = AtRoot();
            return true;
        case ContactPlace::Series:
            // Below the root a series contact needs no load: in LD X0, OUT Y0, AND X1, OUT Y1 the
            // contact X1 continues from the node behind X0.
            if (!m_acc && AtRoot())
                return Fail(ConvertCode::BlockUnbalanced);
            m_acc = MakeSeries(m_acc, expr);
            return true;
        case ContactPlace::Parallel:
            if (!m_acc)
                return Fail(AtRoot() ? ConvertCode::BlockUnbalanced : ConvertCode::OrAfterBranch);
            // Here the pending contacts hold only what follows the node, while OR acts on the
            // whole power, including the part before the node. The tree cannot express that join.
            if (m_bRelative && !AtRoot())
                return Fail(ConvertCode::OrAfterBranch);
            m_acc = MakeParallel({m_acc, expr});
            return true;
        }
        return true;
    }

    // ANB joins the saved expression in series, ORB in parallel. ORB needs a real saved expression
    // that does not hang on a node below the root, for the same reason as a parallel contact.
    bool Block(bool series) {
        if (m_blocks.empty() || !m_acc)
            return Fail(ConvertCode::BlockUnbalanced);
        const Saved saved = m_blocks.back();
        m_blocks.pop_back();
        if (series) {
            m_acc = MakeSeries(saved.expr, m_acc);
        } else {
            if (!saved.expr || (saved.bRelative && !AtRoot()))
                return Fail(ConvertCode::OrAfterBranch);
            m_acc = MakeParallel({saved.expr, m_acc});
        }
        // The joined expression starts where the saved one did, so it takes over that flag.
        m_bRelative = saved.bRelative;
        return true;
    }

    bool Stack(const QString& word) {
        if (!m_blocks.empty())
            return Fail(ConvertCode::BlockUnbalanced);
        if (word == QLatin1String("MPS")) {
            if (!m_acc && AtRoot())
                return Fail(ConvertCode::StackUnbalanced);
            // Pending contacts become a node so that MRD and MPP have a place to return to. A
            // second MPS with no contact between pushes the same node again.
            if (m_acc)
                Branch();
            m_stack.push_back(m_node);
            return true;
        }
        if (m_stack.empty())
            return Fail(ConvertCode::StackUnbalanced);
        if (m_acc)
            return Fail(ConvertCode::DanglingContacts); // contacts no output follows would be lost
        // MRD leaves the node on the stack, MPP removes it. In LD X0, MPS, AND X1, OUT Y0, MPP,
        // OUT Y1 the last output hangs on the node behind X0, not behind X1.
        m_node = m_stack.back();
        if (word == QLatin1String("MPP"))
            m_stack.pop_back();
        m_acc = nullptr;
        m_bRelative = true;
        return true;
    }

    bool Output(const ParsedLine& line) {
        if (!m_blocks.empty())
            return Fail(ConvertCode::BlockUnbalanced);
        // This applies only at the root. After LD X0, OUT Y0 the reader stands below it, so a
        // following OUT Y1 joins the same node and shares the condition.
        if (!m_acc && AtRoot() && m_bOutputs && !Finish())
            return false; // an instruction of its own after the outputs: a network of its own
        if (m_acc)
            Branch();
        NodeItem item;
        // Operands are joined again with single blanks, whatever separators the line had. A coil
        // keeps the operands alone, an instruction box the mnemonic as well.
        const QString operands = line.words.operands.join(QLatin1Char(' '));
        if (line.strWord == QLatin1String("OUT"))
            item.output = {CLDElement::Coil, operands, unsigned(m_index)};
        else
            item.output = {CLDElement::Inst,
                           operands.isEmpty() ? line.strWord : line.strWord + u' ' + operands,
                           unsigned(m_index)};
        m_node->items.push_back(std::move(item));
        m_bOutputs = true;
        return true;
    }

    const std::vector<ParsedLine>& m_lines;
    std::vector<LadderNetwork>& m_out;
    int m_index = 0;
    // Reason of the last failure, read by Run when a step or Finish returns false.
    ConvertCode m_code = ConvertCode::BlockUnbalanced;
    LadderNetwork m_network;
    // The node where power now stands; it points into m_network.
    PowerNode* m_node = nullptr;
    // Contacts read since m_node, or null when there are none.
    ContactExprPtr m_acc;
    // True when m_acc continues from m_node, false when a load below the root began it.
    bool m_bRelative = true;
    std::vector<Saved> m_blocks;
    // Nodes marked by MPS, the innermost last; owned by the tree.
    std::vector<PowerNode*> m_stack;
    bool m_bOutputs = false;
    QStringList m_pending; // comment lines not yet followed by an instruction
};

} // namespace

// Works in two passes: the first finds the comment, the second splits the code before it. Two
// slashes inside double quotes are text, and quotes stay part of their word. "LD= D0, D1 // full"
// gives the mnemonic "LD=", the operands "D0" and "D1" and the comment " full", still with its
// blank.
ILWords SplitILLine(const QString& line) {
    ILWords words;
    QString code = line;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"') {
            quoted = !quoted;
        } else if (!quoted && line[i] == u'/' && i + 1 < line.size() && line[i + 1] == u'/') {
            code = line.left(i);
            words.strComment = line.mid(i + 2);
            words.bHasComment = true;
            break;
        }
    }
    QStringList parts;
    QString word;
    quoted = false;
    for (QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && IsSeparator(c)) {
            // Runs of separators, such as a comma and a blank, make no empty operand.
            if (!word.isEmpty())
                parts.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        parts.append(word);
    if (!parts.isEmpty()) {
        words.strMnemonic = parts.takeFirst();
        words.operands = parts;
    }
    return words;
}

bool ReadILNetworks(const QStringList& lines, std::vector<LadderNetwork>& out, ConvertIssue& issue) {
    std::vector<ParsedLine> parsed;
    parsed.reserve(std::size_t(lines.size()));
    // All lines are parsed before the reader starts because OpensNetwork looks ahead.
    for (const QString& line : lines)
        parsed.push_back(Parse(line));
    std::vector<LadderNetwork> networks;
    Reader reader(parsed, networks);
    if (!reader.Run(issue))
        return false;
    // The result is handed over only on success; after a failure the caller's list is unchanged.
    out = std::move(networks);
    return true;
}

} // namespace compiler
