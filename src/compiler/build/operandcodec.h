#pragma once
// The short forms of operands in the user code image.

#include "compiler/build/ucdformat.h"

#include <QString>

namespace compiler {

// A K or H constant or a plain element in its short form when that gives the same text back; any
// other operand as text.
ucd::Operand EncodeOperand(const QString& text);

} // namespace compiler
