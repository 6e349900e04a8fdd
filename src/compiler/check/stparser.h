#pragma once
// Reads structured text into its syntax tree: assignments, calls with positional or named (":=",
// "=>") arguments, IF, CASE, FOR, WHILE, REPEAT, EXIT and RETURN, expressions with the usual
// precedence (OR, XOR, AND, comparisons, + -, * / MOD, **, unary - and NOT).
//
//   compiler::StMessage error;
//   if (auto program = compiler::ParseSt(text, error)) { /* walk *program */ } else { /* error.pos */ }

#include "compiler/check/stsyntax.h"

#include <optional>

namespace compiler {

// The statements of the text, or nothing with the first error.
std::optional<StBlock> ParseSt(const QString& text, StMessage& error);

} // namespace compiler
