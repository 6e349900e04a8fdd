#pragma once
// The statement tree of a checked structured-text unit in the user code image (layout in ucdformat.h).

#include "compiler/build/ucdformat.h"
#include "compiler/check/stsyntax.h"

#include <functional>
#include <optional>
#include <vector>

namespace compiler {

// A declared variable as the controller reaches it: its element and its data type (ZQM_DATA_*).
struct StVariable {
    QString address;
    int dataType = 0;
};
// The variable an operand names ("#local", a symbol), or nothing for an element or constant.
using StVariableLookup = std::function<std::optional<StVariable>(const QString& operand)>;

// The width code of a variable's element: its word or bit, a 32-bit integer, a real.
std::uint8_t VariableWidth(int dataType);

// A parameter of a unit (IN 0, OUT 1, IN_OUT 2) at its element.
struct StParameter {
    QString name;
    int io = 0;
    StVariable variable;
};
// The parameters of the unit a call names, in their order; empty for a name that is no unit with some.
using StParameterLookup = std::function<std::vector<StParameter>(const QString& unit)>;

// Nothing when a count or a text of the program does not fit its field. Operands that name variables
// are written as their elements with their width; the arguments of a unit's call, by place or by name,
// as the parameters they fill.
std::optional<ucd::Bytes> EncodeStProgram(const StBlock& program, const StVariableLookup& variables = {},
                                          const StParameterLookup& parameters = {});

} // namespace compiler
