#pragma once
// Finding a text in the elements of a ladder: an element matches on its own text and, for instruction and
// comparison boxes, on the elements its operands name ("D5" is found in "BMOV D0 D100 10"). Block
// comments never match. The document's find and replace (CLDDoc) and the project-wide find of closed
// ladder units share it.

#include "baslet/elements/operandanalysis.h"

#include <QString>

class CLDData;
class CLDElement;

// The context the open project gives the operand analysis: the model's instructions, the global symbols
// and the parameters of its units (each unit looked up once per context).
tagOperandContext ProjectOperandContext();

bool LDElementMatches(const CLDElement& elem, const QString& text, bool matchCase, bool wholeWord,
                      const tagOperandContext& context);

// Every hit of the ladder in row order (backwards in reverse), each added to the find page under path
// when report is set; the number of hits. One pass over the elements.
int FindInLadder(const CLDData& ladder, const QString& text, bool forward, bool matchCase, bool wholeWord,
                 const QString& path, bool report);

// Lets the project-wide find search closed ladder units this way.
void RegisterLadderFind();
