#pragma once
// The statement tree of a checked structured-text unit in the user code image (layout in ucdformat.h).

#include "compiler/build/ucdformat.h"
#include "compiler/check/stsyntax.h"

#include <optional>

namespace compiler {

// Nothing when a count or a text of the program does not fit its field.
std::optional<ucd::Bytes> EncodeStProgram(const StBlock& program);

} // namespace compiler
