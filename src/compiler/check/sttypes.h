#pragma once
// The types the structured-text check tells apart: BOOL values and numbers. Whatever it cannot tell
// (strings, arrays, instances, calls of units, timers and counters that stand for their contact or
// their value by use, the constants 0 and 1 that users write for FALSE and TRUE) is unknown and fits
// everywhere, so that only plain mistakes are refused:
//
//   D0 := X0 + 1;        a BOOL in arithmetic          IF D0 THEN ...     a number as a condition
//   Y0 := D0 * 2;        a number assigned to a BOOL   IF X0 = D0 THEN    BOOL compared with a number
//   D0 := D1 AND M0;     a word and a BOOL joined      D0 := D1 AND 16#FF still valid: bitwise on words

#include "compiler/check/stsyntax.h"

namespace compiler {

struct ParsedOperand;

enum class StType { Unknown, Bool, Number };

// The type that data-type bits stand for: BOOL alone, numbers alone, else unknown.
StType DataTypeClass(quint32 dataTypes);

// The type of an operand the operand check accepted, from its form and the data types it reported.
StType OperandType(const ParsedOperand& operand, quint32 dataTypes);

// The type of an operator's result; a message on `messages` at the operand that does not fit.
StType UnaryType(const StExpr& unary, StType operand, QList<StMessage>& messages);
StType BinaryType(const StExpr& binary, StType left, StType right, QList<StMessage>& messages);

// A message at `pos` when a value of type `actual` stands where `wanted` is needed.
void ExpectType(StType wanted, StType actual, StError error, const StPos& pos, QList<StMessage>& messages);

} // namespace compiler
