#pragma once
// Message codes of the converter and the compiler's unit reading. Each code is a key of the language
// tables; the converter files them on the conversion page of the message store.

#include "compiler/convert/ladnetwork.h"

#include <QString>

#include <memory>

struct tagErrorMessage;

namespace compiler {

enum class ConvertCode {
    ContactPlaceRefused, // an edge, inversion or step contact where the list cannot write it
    NotOnRail,           // elements that no path from the left power rail reaches
    FeedbackLoop,        // a network whose connections run back into themselves
    BridgeNetwork,       // contacts shared by two paths in a way blocks and stacks cannot write
    DanglingContacts,    // contacts that lead to no output
    BlockUnbalanced,     // ANB or ORB without a block, or a block left open at an output or the end
    StackUnbalanced,     // MRD or MPP without MPS, or MPS left open
    OrAfterBranch,       // a parallel contact joined to power taken from the stack
    TooWide,             // the network does not fit the ladder's columns
    UnreadableSource,    // the unit file cannot be read
    WriteFailed,         // the converted unit cannot be written
    NoStepStructure,     // the SFC conversion needs the step structure the unit does not have
    EmptySource,         // nothing to convert
};

// The language key of a code ("E0401", ...).
QString ConvertMessageCode(ConvertCode code);

// An issue at a ladder leaf's grid position.
ConvertIssue LeafIssue(ConvertCode code, const LadderLeaf& leaf);
// An issue at an IL line (from 0); -1 for the whole unit.
ConvertIssue LineIssue(ConvertCode code, int line);

// The message store record of an issue in a file, on a page, with its text from the language tables
// (the code itself when no table knows it).
std::unique_ptr<tagErrorMessage> IssueRecord(const ConvertIssue& issue, const QString& file, int page);

} // namespace compiler
