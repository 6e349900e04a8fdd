#pragma once
// What the line checks ask of a model, read once from the model database and kept: the operand kinds,
// the element ranges and the instruction entries looked up so far.

#include "baslet/core/dobrininterfaces.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace compiler {

// Operand flag bits that no element kind owns.
inline constexpr quint32 kFlagLabel = 67108864;  // labels, and the timer or counter of its instruction
inline constexpr quint32 kFlagRange = 134217728; // the ends of an element range
inline constexpr quint32 kFlagPointers = 33554432u | 536870912u | 1048576u;
inline constexpr quint32 kFlagStFunction = 268435456;
inline constexpr quint32 kFlagString = 1073741824;
inline constexpr quint32 kKindConstant = 1;        // K
inline constexpr quint32 kKindSubroutine = 524288; // SUB

// One operand of an instruction entry.
struct OperandRule {
    quint32 dwKinds = 0;      // accepted operand kinds and flag bits
    quint32 dwIndexKinds = 0; // kinds that may carry an index
    quint32 dwDataTypes = 0;  // EnumZQMDataType bits
    quint32 dwDirection = 0;  // 0 read, 1 written, 2 read and written, 3 preset
    bool bOptional = false;
    QString strName;            // pin name of a function block, else empty
    int nKnMin = 0, nKnMax = 0; // digit count a bit group must have (rotated and shifted operands); 0: any

    bool IsWritten() const { return dwDirection == 1 || dwDirection == 2; }
};

struct InstructionRule {
    tagInstructionInfo info;
    QList<OperandRule> operands;
    int nMinOperands = 0;
};

struct ElementRange {
    int nFirst = 0;
    int nLast = -1;
};

class CCheckModel {
public:
    // Both interfaces are borrowed and must outlive the model.
    CCheckModel(IHardwareDobrin* hardware, IInstructionDobrin* instruction);

    IHardwareDobrin* Hardware() const { return m_pHardware; }

    // The entry of a mnemonic in upper case: of the ST functions when st is set (falling back to the IL
    // entries), else of the IL instructions; null when the model has none.
    const InstructionRule* FindInstruction(const QString& upperName, bool st);
    // The operand kind by its name ("D", "KNY", "DZ"); null when the model lacks it.
    const tagCastType* FindKind(const QString& name) const;
    // The range of element letters in decimal numbers; empty when the model lacks the kind.
    std::optional<ElementRange> Range(const QString& letters);
    bool IsReadOnly(const QString& address) const;
    // True when the number of an element indexed by a D register may exceed 255.
    bool ExtendedIndex() const { return m_bExtendIndex; }

private:
    std::optional<InstructionRule> LoadInstruction(const QString& path, const QString& name);

    IHardwareDobrin* m_pHardware;
    IInstructionDobrin* m_pInstruction;
    QHash<QString, tagCastType> m_kinds;
    QHash<QString, std::optional<ElementRange>> m_ranges;
    QHash<QString, std::optional<InstructionRule>> m_instructions;
    QHash<QString, std::optional<InstructionRule>> m_stInstructions;
    bool m_bExtendIndex = false;
};

} // namespace compiler
