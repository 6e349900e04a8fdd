#pragma once
// The call record of an ST instruction as the ST editor builds calls and tips from it: display name,
// record number, kind and, per operand, name, description, direction, data-type bits and fill flag, read
// from the model's ST catalogue.

#include <QList>
#include <QString>

#include <cstdint>

class IInstructionDobrin;

struct tagCallOperand {
    QString strName;
    QString strDescription;
    int nDirection = 0;       // 0 input, 1 output, 2 input and output
    std::uint32_t dwType = 0; // EnumZQMDataType bits
    std::uint32_t dwFill = 0; // 0: the operand must be filled ("??" in a call)
};

struct tagCallPOUInfo {
    static constexpr int kNoRecord = 9999;
    // Kinds whose last operand is the return value; the first two show it in tips.
    enum : int { KIND_NONE = 0, KIND_FUNCTION = 12, KIND_OPERATOR = 13, KIND_HIDDEN_RETURN = 14 };

    // The catalogue's class of statements: marks of the block structure, never called.
    static constexpr int kStatementClass = 15;

    QString strName;
    int nRecord = kNoRecord;
    int nClass = 0; // the catalogue's class
    int nKind = KIND_NONE;
    bool bNamedParams = false;
    QList<tagCallOperand> operands;

    bool HasReturnValue() const { return nKind >= KIND_FUNCTION && nKind <= KIND_HIDDEN_RETURN; }
    bool ShowsReturnValue() const { return nKind == KIND_FUNCTION || nKind == KIND_OPERATOR; }
    bool IsStatement() const { return nClass == kStatementClass; }
    // The operands a call names: the return value is not one of them.
    int CallOperandCount() const { return int(operands.size()) - (HasReturnValue() && !operands.isEmpty()); }
};

// The record of the ST entry of the name (case ignored); false, with the record number 9999, when the
// catalogue has no ST entry of it.
bool QueryCallInfo(IInstructionDobrin* model, const QString& name, tagCallPOUInfo& info);
// The description of the ST instruction, empty when it has none.
QString QueryCallDescription(IInstructionDobrin* model, const QString& name);
// "BOOL|INT" for the data-type bits.
QString CallTypeText(std::uint32_t dataType);
