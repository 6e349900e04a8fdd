#pragma once
// The statement tree of a checked structured-text unit in the user code image (layout in ucdformat.h).

#include "compiler/build/ucdformat.h"
#include "compiler/check/stsyntax.h"

namespace compiler {

ucd::Bytes EncodeStProgram(const StBlock& program);

} // namespace compiler
