#pragma once
// Writes ladder networks as instruction-list lines: blocks with ANB and ORB, shared power with the
// stack instructions MPS, MRD and MPP.

#include "compiler/convert/ladnetwork.h"

#include <QList>
#include <QStringList>

namespace compiler {

// Appends the network's lines (comment lines first, "// text") and, when asked, the grid key of the
// element each line comes from (-1 for block, stack and comment lines). False, with the issue filled and
// nothing appended, when an element stands where the list cannot write it.
bool WriteNetworkIL(const LadderNetwork& network, QStringList& out, ConvertIssue& issue,
                    QList<int>* keys = nullptr);

} // namespace compiler
