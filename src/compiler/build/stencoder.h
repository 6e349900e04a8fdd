#pragma once
// The statement tree of a checked structured-text unit in the user code image (layout in ucdformat.h).

#include "compiler/build/ucdformat.h"
#include "compiler/check/stsyntax.h"

#include <functional>
#include <optional>

namespace compiler {

// A declared variable as the controller reaches it: its element and its data type (ZQM_DATA_*).
struct StVariable {
    QString address;
    int dataType = 0;
};
// The variable an operand names ("#local", a symbol), or nothing for an element or constant.
using StVariableLookup = std::function<std::optional<StVariable>(const QString& operand)>;

// Nothing when a count or a text of the program does not fit its field. Operands that name variables
// are written as their elements with their width.
std::optional<ucd::Bytes> EncodeStProgram(const StBlock& program, const StVariableLookup& variables = {});

} // namespace compiler
