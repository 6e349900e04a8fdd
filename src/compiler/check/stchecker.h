#pragma once
// Checks structured text against a model's instruction entries (the ST entries first, then the IL
// ones), element kinds and ranges, and the symbols in force: every operand of every statement, the
// destinations of assignments and outputs, each call's name, argument count and argument kinds, and
// where BOOL values and numbers meet (sttypes.h).
//
//   compiler::CStChecker checker(hub.GetHardwareDobrin(), hub.GetInstructionDobrin());
//   checker.SetSymbols(hub.GetGVTList(), hub.GetAllVarData(), unitLocals);
//   checker.SetUnitLookup([&](const QString& name) { return units.contains(name); });
//   QList<compiler::StMessage> messages;
//   if (auto program = checker.CheckProgram(text, messages)) { /* the checked tree */ }
//
// A checker caches what it read from the model; it is not shared between threads.

#include "compiler/check/illinechecker.h"
#include "compiler/check/stsyntax.h"

#include <functional>
#include <optional>

namespace compiler {

class CStChecker {
public:
    // The interfaces are borrowed and must outlive the checker.
    CStChecker(IHardwareDobrin* hardware, IInstructionDobrin* instruction);

    void SetSymbols(const CGVTList* symbols, const CCustomVarData* globals, const CLVTList* locals);
    // Answers whether a name (as written) is a program unit that may be called; none by default.
    void SetUnitLookup(std::function<bool(const QString&)> lookup);

    // The program when every statement is sound; else nothing, with every message found (a text that
    // does not parse gives its first syntax message only).
    std::optional<StBlock> CheckProgram(const QString& text, QList<StMessage>& messages);

    // The check record of the editors: on success the operands met in text order (and the called name
    // when the text is one call); on failure each message's code, argument, offset into the text
    // (position) and line from 0 (second argument).
    bool Check(const QString& text, tagCheckResult& result);

private:
    struct Walk;

    CILLineChecker m_operands;
    std::function<bool(const QString&)> m_isUnit;
};

// True when a text handed to the line checker is structured text rather than one IL line: it spans
// lines or holds a statement end, an assignment, a named output or a structured-text statement word.
bool IsStructuredText(const QString& text);

} // namespace compiler
