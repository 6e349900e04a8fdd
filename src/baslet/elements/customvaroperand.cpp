// Resolving operand texts through variable sets.
#include "baslet/elements/customvardata.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/symbolnameparser.h"

namespace {

// Each step has either a member or an index. constIndex is false when the text in the brackets is
// no integer.
struct PathStep {
    QString member; // empty for an index step
    int index = -1;
    bool constIndex = true;
};

// Splits "a.b[2].c" behind its first name into steps; false for text that is no path.
bool SplitPath(const QString& text, QString& first, QList<PathStep>& steps) {
    qsizetype pos = 0;
    // Stops at the delimiter without consuming it, so the loop below can choose the step by it.
    auto readName = [&]() {
        const qsizetype start = pos;
        while (pos < text.size() && text[pos] != u'.' && text[pos] != u'[' && text[pos] != u']')
            ++pos;
        return text.mid(start, pos - start).trimmed();
    };
    first = readName();
    if (first.isEmpty())
        return false;
    // For "a.b[2].c" the first name is "a", and the loop appends member b, index 2 and member c. A
    // name must follow each dot, so "a..b" and "a.[1]" fail.
    while (pos < text.size()) {
        const QChar c = text[pos++];
        PathStep step;
        if (c == u'.') {
            step.member = readName();
            if (step.member.isEmpty())
                return false;
        } else if (c == u'[') {
            const qsizetype close = text.indexOf(u']', pos);
            if (close < 0)
                return false;
            bool ok = false;
            step.index = text.mid(pos, close - pos).trimmed().toInt(&ok);
            // "a[i]" still counts as a path. It is GetOperandData that refuses the index, with
            // OPERAND_BAD_INDEX instead of a syntax error.
            step.constIndex = ok;
            pos = close + 1;
        } else {
            // Reached by a stray "]" and by text directly behind a bracket, as in "a[1]b".
            return false;
        }
        steps.append(step);
    }
    return true;
}

// Clears what an earlier resolution left; the text stays.
void ResetResult(tagOperand& op) {
    // Copying a default operand over the old one resets all other fields at once, so nothing of a
    // former variable, such as its item pointer, survives.
    tagOperand cleared;
    cleared.m_strText = op.m_strText;
    op = cleared;
}

// Accepts plain elements and word bits only, and leaves the operand untouched when it returns
// OPERAND_NONE. A negative bit number is passed on as bit 0.
quint16 ResolveElement(tagOperand& op, const QString& text) {
    const CSymbolNameParser parser(text, 0);
    const int symType = parser.GetSymType();
    if ((symType != SYM_ELEM && symType != SYM_WORD_BIT) || parser.GetRegOffset() < 0)
        return OPERAND_NONE;
    const quint32 address = CVarItem::GetAddrByElem(parser.GetRegName(), parser.GetRegOffset(),
                                                    std::max(parser.GetDDotValue(), 0));
    if (address == kNoElemAddress)
        return OPERAND_NONE;
    // The top byte of the address decides the type of a plain element: 0x03000005 gives 3 and thus
    // BOOL, 0x04000005 gives 4 and thus INT. A word bit is BOOL whatever its address.
    const bool bit = symType == SYM_WORD_BIT || (address >> 24) < 4;
    ResetResult(op);
    op.m_strName = text.trimmed().toUpper();
    op.m_dwAddr = address;
    op.m_dwVarAddr = address;
    op.m_dwDataType = bit ? ZQM_DATA_BOOL : ZQM_DATA_INT;
    op.m_wType = kOperandCodeElemAddress;
    op.m_bWritable = 1;
    return OPERAND_RESOLVED;
}

} // namespace

quint16 CCustomVarData::GetOperandData(tagOperand& op, const CCustomVarData* set,
                                       const CCustomVarData* second, int f1, int f2, int f3, int f4, int f5) {
    return GetOperandData(op, set, second, tagOperandOptions{f1, f2, f3, f4, f5});
}

// Tries variables first and element addresses last. The operand is written only on success,
// through ResetResult, so after any other result it still holds its former values.
quint16 CCustomVarData::GetOperandData(tagOperand& op, const CCustomVarData* set,
                                       const CCustomVarData* second, const tagOperandOptions& options) {
    QString text = op.m_strText.trimmed();
    if (text.isEmpty())
        return OPERAND_NONE;
    quint16 source = kOperandSourceGlobal;
    // A leading "#" restricts the search to the second set: with set nulled, the lookup below can
    // only reach second.
    if (text.startsWith(u'#')) {
        if (!options.bLocalHash || !second)
            return OPERAND_LOCAL_FORM;
        text = text.mid(1);
        set = nullptr;
        source = kOperandSourceLocal;
    }
    QString first;
    QList<PathStep> steps;
    if (!SplitPath(text, first, steps))
        return options.bElements ? ResolveElement(op, text) : quint16(OPERAND_BAD_SYNTAX);
    // The first set wins, so a variable there hides one of the same name in second.
    const CVarItem* item = set ? set->FindVarByName(first) : nullptr;
    if (!item && second) {
        item = second->FindVarByName(first);
        source = kOperandSourceLocal;
    }
    // No such variable: "D100.5" reads like a variable D100 with a member 5 but names the bit of a word.
    if (!item)
        return options.bElements ? ResolveElement(op, text) : quint16(OPERAND_NONE);
    if (!steps.isEmpty() && !options.bMembers)
        return OPERAND_NO_MEMBER;

    QString name = item->m_strName;
    // Each step replaces item by the part it selects. For "a.b[2].c", a must be a structure, b an
    // array of at least three elements, and b[2] again a structure. The name grows from the items'
    // own names, so "b[ 2 ]" is stored as "b[2]".
    for (const PathStep& step : steps) {
        if (!step.member.isEmpty()) {
            if (!item->IsStructType())
                return OPERAND_NOT_STRUCT;
            item = item->FindMemberByName(step.member);
            if (!item)
                return OPERAND_NO_MEMBER;
            if (item->m_bHidden)
                return OPERAND_HIDDEN;
            name += u'.' + item->m_strName;
        } else {
            if (!item->IsArray())
                return OPERAND_NOT_ARRAY;
            // Indexes count from 0: with three elements, 2 is the last one accepted.
            if (!step.constIndex || step.index < 0 || step.index >= item->m_nElemCount)
                return OPERAND_BAD_INDEX;
            item = item->GetMember(step.index);
            if (!item) // the members were never built from the declaration
                return OPERAND_NO_MEMBER;
            name += QStringLiteral("[%1]").arg(step.index);
        }
    }
    // The same result covers two refusals: a whole array or structure where the caller wants a
    // single value, and a read-only item where it wants a writable one.
    if (((item->IsArray() || item->IsStructType()) && !options.bWhole) ||
        (options.bWritable && item->m_bReadOnly))
        return OPERAND_WHOLE_REFUSED;

    // The item's own address takes precedence; the declared address text is used only when there
    // is none.
    quint32 address = item->m_dwAddr;
    if (address == kNoElemAddress && !item->m_strAddress.isEmpty())
        address = item->GetBoundElemAddress();
    const quint8 kind = address == kNoElemAddress ? kOperandVariable : kOperandFixedAddress;
    ResetResult(op);
    op.m_strName = name;
    op.m_dwAddr = address;
    op.m_dwVarAddr = address == kNoElemAddress ? 0 : address;
    op.m_dwDataType = static_cast<quint32>(item->GetZQMDataType());
    // The kind goes into the high byte and the source is combined below it: kind 2 with source 1
    // would give 0x0201.
    op.m_wType = quint16(kind << 8) | source;
    op.m_bWritable = item->m_bReadOnly ? 0 : 1;
    op.m_nStrSizeBits = item->m_nDataType == VAR_TYPE_STRING ? item->GetSizeBits() : 0;
    // The operand refers to the set's own item, not to a copy, so the pointer holds only as long
    // as that item exists.
    op.m_pVarItem = const_cast<CVarItem*>(item);
    return OPERAND_RESOLVED;
}

namespace {

// The path of the first value (not an array or structure) at the address, depth first.
bool FindByAddress(const CVarItem& item, quint32 address, const QString& path, QString& found) {
    const bool whole = item.IsArray() || item.IsStructType();
    if (!whole && item.m_dwAddr == address) {
        found = path;
        return true;
    }
    for (int i = 0; i < item.GetMemberCount(); ++i) {
        const CVarItem* member = item.GetMember(i);
        const QString memberPath = item.IsArray()
                                       ? path + member->m_strName.mid(member->m_strName.indexOf(u'['))
                                       : path + u'.' + member->m_strName;
        if (FindByAddress(*member, address, memberPath, found))
            return true;
    }
    return false;
}

} // namespace

// The reverse way, from address to name. The first match in the order of m_vars wins, and the name
// stays empty when nothing matches.
void CCustomVarData::DisGenOperandData(tagOperand& op) const {
    op.m_strName.clear();
    // Variables without an address carry this same marker, so searching for it would match an
    // unrelated one.
    if (op.m_dwAddr == kNoElemAddress)
        return;
    for (const auto& var : m_vars)
        if (FindByAddress(*var, op.m_dwAddr, var->m_strName, op.m_strName))
            return;
}
