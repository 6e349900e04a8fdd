#pragma once
// Reads instruction-list text into ladder networks by running the list's result, block and stack
// operations on expressions. A load after the network's outputs opens the next network unless a block
// instruction later joins it to the power before.

#include "compiler/convert/ladnetwork.h"

#include <QStringList>

#include <vector>

namespace compiler {

// One IL line cut into mnemonic, operand words and comment ("//" to the end, outside quotes).
struct ILWords {
    QString strMnemonic; // as written; empty for a blank or comment-only line
    QStringList operands;
    QString strComment; // without the "//"
    bool bHasComment = false;
};
ILWords SplitILLine(const QString& line);

// False, with the issue filled (line from 0), when a network has no ladder form.
bool ReadILNetworks(const QStringList& lines, std::vector<LadderNetwork>& out, ConvertIssue& issue);

} // namespace compiler
