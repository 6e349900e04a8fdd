#pragma once
// Conversion of one program unit between ladder and instruction list. The target is built whole in
// memory and checked by reading it back before anyone writes it, so a unit is never half converted.

#include "compiler/convert/ladnetwork.h"

#include <QStringList>

class CBaseData;
class CILData;
class CLDData;

namespace compiler {

// What a converted unit keeps of its source: the local variables and the password.
void CopyUnitFrame(const CBaseData& source, CBaseData& target);

// The instruction list of a diagram (networks top to bottom); keys, when given, gets the grid key of
// the element of each line (-1 for block, stack and comment lines); networkRows the first row of each
// network, even when the diagram cannot be read.
bool LadderToILLines(CLDData& source, QStringList& lines, ConvertIssue& issue, QList<int>* keys = nullptr,
                     QList<int>* networkRows = nullptr);
bool LadderToIL(CLDData& source, CILData& target, ConvertIssue& issue);
// The diagram of an instruction list; the diagram read back must give the same list.
bool ILToLadder(const CILData& source, CLDData& target, ConvertIssue& issue);

} // namespace compiler
