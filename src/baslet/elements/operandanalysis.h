#pragma once
// The elements an instruction line touches: "BMOV D0 D100 10" names D0 to D9 and D100 to D109. Each operand
// covers as many elements as the instruction's block length, its 32-bit type, its bit group or its word
// bits say; X and Y are numbered in octal and symbols of the global variable table stand for their
// addresses. The ladder find and the cross-reference builders read instruction boxes and IL lines with it.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CGVTList;
class IInstructionDobrin;

// The registers the process control instructions take from their parameter operand (S3) and their output
// operand (D): the working areas of "TPID S1 S2 S3 D" and "PID S1 S2 S3 D".
inline constexpr int kTPIDParamRegisters = 44;
inline constexpr int kTPIDOutputRegisters = 7;
inline constexpr int kPIDParamRegisters = 20;

// One operand of a line, in operand order: its text as written and its data type (EnumZQMDataType bits;
// 8, 16 and 32 mark 32-bit operands).
struct tagElemType {
    QString strOperand;
    quint32 dwDataType = 0;
};

// What the analysis looks up outside the line. Every part may be missing: without the instruction
// interface nothing is listed, without globals no symbol is replaced, without the parameter lookup a CALL
// lists nothing.
struct tagOperandContext {
    IInstructionDobrin* pInstruction = nullptr;
    const CGVTList* pGlobals = nullptr;
    // The data types of the parameters of the called program unit, in table order; empty when there is
    // no such unit.
    std::function<QList<quint32>(const QString& unit)> callParamTypes;
};

// The operands of the line after the mnemonic, each with the data type the instruction gives it; words
// without a type are dropped. True when at least one operand was listed.
bool GetInstructionOperandKinds(const tagOperandContext& context, const QString& mnemonic,
                                const QString& operands, QList<tagElemType>& list);
// The element names of the line, in operand order, each operand's names in ascending order (an index
// register first); an operand that is neither an element nor a constant passes through as written.
// elements is emptied first; true when it holds a name.
bool ParseInstructionOperands(const tagOperandContext& context, const QString& line, QStringList& elements);
// Appends the names count consecutive units of the operand cover (elements, 32-bit pairs, bit groups or
// word bits; below 1 counts 1).
void ExpandRangeOperand(const tagOperandContext& context, const tagElemType& operand, int count,
                        QStringList& elements);
// The value of an integer constant ("10", "-5", "16#1F", "8#17", "2#101"); 0 for anything else.
int GetOperandConstValue(const QString& text);
