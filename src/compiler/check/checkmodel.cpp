/*
 * Answers the line checks' questions about one model and remembers the answers. The operand kinds
 * are loaded whole in the constructor, while instruction entries and element ranges are fetched on
 * first request and cached, misses included. LoadInstruction joins the database's parallel operand
 * lists into one rule per operand. Without an interface, lookups of instructions, kinds and ranges
 * find nothing.
 */
#include "compiler/check/checkmodel.h"

namespace compiler {

CCheckModel::CCheckModel(IHardwareDobrin* hardware, IInstructionDobrin* instruction)
    : m_pHardware(hardware), m_pInstruction(instruction) {
    QList<tagCastType> kinds;
    if (m_pInstruction && m_pInstruction->GetCastTypes(kinds)) {
        // The keys are upper case and FindKind compares exactly, so its callers must pass
        // upper-case names.
        for (const tagCastType& kind : kinds)
            m_kinds.insert(kind.strName.toUpper(), kind);
    }
    m_bExtendIndex = m_pInstruction && m_pInstruction->IsExtendIndex();
}

// The returned pointer leads into the cache hash; a later lookup that inserts an entry may move
// it, so finish with one rule before asking for the next.
const InstructionRule* CCheckModel::FindInstruction(const QString& upperName, bool st) {
    auto& cache = st ? m_stInstructions : m_instructions;
    auto it = cache.find(upperName);
    if (it == cache.end()) {
        std::optional<InstructionRule> rule;
        if (st)
            rule = LoadInstruction(QString::fromUtf16(kStInstructionPath), upperName);
        if (!rule)
            rule = LoadInstruction(QString::fromUtf16(kInstructionPath), upperName);
        it = cache.insert(upperName, rule);
    }
    return it->has_value() ? &**it : nullptr;
}

std::optional<InstructionRule> CCheckModel::LoadInstruction(const QString& path, const QString& name) {
    if (!m_pInstruction || name.isEmpty())
        return std::nullopt;
    InstructionRule rule;
    // An entry that answers under another spelling of the name counts as missing.
    if (!m_pInstruction->GetInstructionInfo(path + name, rule.info) || rule.info.strName != name)
        return std::nullopt;
    const QString operands = path + name + QStringLiteral("/operand");
    QList<quint32> types, directions, optional, kinds, indexKinds;
    QStringList descriptions, names;
    if (rule.info.nOperandNum > 0) {
        if (!m_pInstruction->GetOperandTypes(operands, types, directions, &optional) ||
            !m_pInstruction->GetOperandInputTypes(operands, kinds, indexKinds))
            return std::nullopt;
        m_pInstruction->GetOperandTexts(operands, descriptions, names);
    }
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        OperandRule op;
        op.dwKinds = kinds[i];
        // The kinds list sets the operand count; value() yields 0 or an empty name where a
        // parallel list is shorter.
        op.dwIndexKinds = indexKinds.value(i);
        op.dwDataTypes = types.value(i);
        op.dwDirection = directions.value(i);
        op.bOptional = optional.value(i) != 0;
        op.strName = names.value(i);
        // The digit bounds are kept by mnemonic for the instruction entries only.
        quint32 flags = 0;
        if (path == QString::fromUtf16(kInstructionPath))
            m_pInstruction->GetOperandKnRange(name, int(i), op.nKnMax, op.nKnMin, flags);
        // The minimum is the position of the last required operand, so required, optional,
        // required gives 3 and the middle one must be written as "-".
        if (!op.bOptional)
            rule.nMinOperands = int(i) + 1;
        rule.operands << op;
    }
    return rule;
}

const tagCastType* CCheckModel::FindKind(const QString& name) const {
    auto it = m_kinds.constFind(name);
    return it == m_kinds.constEnd() ? nullptr : &*it;
}

std::optional<ElementRange> CCheckModel::Range(const QString& letters) {
    auto it = m_ranges.find(letters);
    if (it == m_ranges.end()) {
        std::optional<ElementRange> range;
        int first = 0, last = -1, base = 10;
        if (m_pHardware && m_pHardware->GetSoftElementRange(letters, 10, first, last, base))
            range = ElementRange{first, last};
        it = m_ranges.insert(letters, range);
    }
    return *it;
}

bool CCheckModel::IsReadOnly(const QString& address) const {
    return m_pHardware && m_pHardware->IsReadOnlyElement(address);
}

} // namespace compiler
