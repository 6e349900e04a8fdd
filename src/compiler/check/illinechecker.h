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

#include "compiler/check/checkmessages.h"
#include "compiler/check/checkmodel.h"

#include <QString>

class CCustomVarData;
class CGVTList;
class CLVTList;
struct tagCheckResult;

namespace compiler {

struct ILLine;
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

    // What one checked operand gives the record, or the message that refuses it.
    struct OperandOutcome {
        QString text;
        QString pair;
        quint16 dataType = 0;
        quint16 skip = 0;
        quint16 kind = 0;
        quint16 notElement = 0;
        CheckMessage error = CheckMessage::MalformedOperand;

        bool Fail(CheckMessage message) {
            error = message;
            return false;
        }
        bool NotAnElement(quint32 types) {
            dataType = quint16(types);
            skip = 1;
            notElement = 1;
            return true;
        }
        // Adds the operand to the record's operand lists.
        void AppendTo(tagCheckResult& result) const;
    };

    // One operand as written against one operand rule of an instruction (the structured-text check
    // reuses it for every operand it meets).
    bool CheckOperand(const QString& text, const OperandRule& rule, OperandOutcome& out);
    CCheckModel& Model() { return m_model; }

private:
    bool CheckRangeEnds(const ILLine& line, const InstructionRule& rule, tagCheckResult& result) const;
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
