#pragma once
// Checks one IL line (or one ST call statement NAME(arguments);) against a model's instruction entries,
// element kinds and ranges, and the symbols in force, and fills the check record the editors read.
//
//   compiler::CILLineChecker checker(hub.GetHardwareDobrin(), hub.GetInstructionDobrin());
//   checker.SetSymbols(hub.GetGVTList(), hub.GetAllVarData(), unitLocals);
//   tagCheckResult result;
//   if (!checker.Check(QStringLiteral("MOV D0 D1"), result)) { /* result.lstMsgCodes ... */ }
//
// A checker caches what it read from the model; it is not shared between threads.

#include "compiler/check/checkmodel.h"

#include <QString>

class CCustomVarData;
class CGVTList;
class CLVTList;
struct tagCheckResult;

namespace compiler {

struct ParsedOperand;

class CILLineChecker {
public:
    // The interfaces are borrowed and must outlive the checker.
    CILLineChecker(IHardwareDobrin* hardware, IInstructionDobrin* instruction);

    // The symbol table (element names), the global variables and the unit's local table; each may be null.
    void SetSymbols(const CGVTList* symbols, const CCustomVarData* globals, const CLVTList* locals);

    // True when the line is valid. The record is emptied first; on success it describes the line
    // (element kind, class, mnemonic, operands and their kinds, parameters, comment); on failure it
    // holds the message codes with their operand numbers and positions.
    bool Check(const QString& line, tagCheckResult& result);

private:
    struct OperandOutcome;

    bool CheckOperand(const QString& text, const OperandRule& rule, OperandOutcome& out);
    bool CheckElement(const ParsedOperand& operand, const OperandRule& rule, OperandOutcome& out);
    bool CheckConstant(const ParsedOperand& operand, const OperandRule& rule, OperandOutcome& out) const;
    bool CheckVariable(int dataType, const OperandRule& rule, OperandOutcome& out) const;
    bool CheckName(const ParsedOperand& operand, const OperandRule& rule, OperandOutcome& out);

    CCheckModel m_model;
    const CGVTList* m_pSymbols = nullptr;
    const CCustomVarData* m_pGlobals = nullptr;
    const CLVTList* m_pLocals = nullptr;
};

} // namespace compiler
