#pragma once
// The meaning of a ladder network, independent of how it is written: the converter reads a ladder
// diagram or an instruction list into this form and writes the other one from it.
//
// A network is a tree of power nodes. The root is the left power rail. Each node holds, top to bottom,
// its items: an output fed by the node's power, or a branch: a contact expression from the node to a
// further node. A contact expression is a leaf (one contact-like element), a series or a parallel.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace compiler {

// One element as the ladder stores it: its ladder kind and its text.
struct LadderLeaf {
    int nKind = 0;     // CLDElement::EnumElemType
    QString strText;   // the element's own text (operands; the whole instruction for boxes and compares)
    unsigned nKey = 0; // grid key where the leaf came from (orders the reading of a diagram)
};

struct ContactExpr;
using ContactExprPtr = std::shared_ptr<const ContactExpr>;

struct ContactExpr {
    enum Form { Leaf, Series, Parallel };
    Form eForm = Leaf;
    LadderLeaf leaf;                   // Leaf
    std::vector<ContactExprPtr> parts; // Series, Parallel: at least two, never of the own form

    // The smallest grid key of the leaves (the order of a diagram: top to bottom, left to right).
    unsigned FirstKey() const;
};

ContactExprPtr MakeLeaf(const LadderLeaf& leaf);
// A series of a and b, flattened; a null side is "always on" and drops out.
ContactExprPtr MakeSeries(const ContactExprPtr& a, const ContactExprPtr& b);
// A parallel of the terms, flattened; a single term stands for itself.
ContactExprPtr MakeParallel(const std::vector<ContactExprPtr>& terms);

struct PowerNode;

struct NodeItem {
    bool bOutput = true;
    LadderLeaf output;        // bOutput: a coil or instruction box
    ContactExprPtr condition; // a branch: the contacts from this node to the next
    std::unique_ptr<PowerNode> next;

    unsigned FirstKey() const;
};

struct PowerNode {
    std::vector<NodeItem> items;
    unsigned FirstKey() const;
};

struct LadderNetwork {
    QStringList comments; // comment blocks standing before the network
    PowerNode root;       // the left power rail
};

// Why a network cannot be written in the other language, with where it happened.
struct ConvertIssue {
    QString strCode; // message code of the language tables
    int nLine = -1;  // IL line (from 0)
    int nRow = -1;   // ladder row and column
    int nCol = -1;
};

} // namespace compiler
