// Sizes, offsets, rebuilt members and addresses of variables (layout rules in varitem.h).
#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"

#include <QHash>

#include <algorithm>

namespace {

// Nesting deeper than this can only come from a structure that contains itself.
constexpr int kMaxNesting = 32;

// Rounds up to whole 16-bit words: 1 gives 16, 16 stays 16, 17 gives 32 and 0 stays 0.
int AlignWord(int bits) {
    return (bits + 15) / 16 * 16;
}

// Bits of one value of a scalar type; 0 for arrays, structures and unknown types.
int ScalarBits(int typeId, int stringLength) {
    switch (typeId) {
    case VAR_TYPE_BOOL:
        return 1;
    case VAR_TYPE_BOOLINT:
    case VAR_TYPE_INT:
        return 16;
    case VAR_TYPE_DINT:
    case VAR_TYPE_REAL:
    case VAR_TYPE_POINTER:
        return 32;
    case VAR_TYPE_STRING:
        // Adds one byte to the length and rounds up to whole words: lengths 4 and 5 both take 3
        // words (48 bits), length 6 takes 4 (64 bits). Without a positive length the size is
        // unknown.
        return stringLength > 0 ? (stringLength + 2) / 2 * 16 : 0;
    default:
        return 0;
    }
}

} // namespace

// Returns 1 when a size could be worked out. sizeBits may be null; on failure it receives 0.
int CVarItem::CheckVarSize(const CVarStructData* structs, int* sizeBits) const {
    const int bits = CheckVarSizeDepth(structs, 0);
    if (sizeBits)
        *sizeBits = bits;
    return bits > 0 ? 1 : 0;
}

int CVarItem::CheckVarSizeDepth(const CVarStructData* structs, int depth) const {
    // Depth grows by one with each definition entered. The 0 returned here reads as an unknown
    // size and makes every enclosing structure's size 0 as well, which ends the recursion for
    // structures that contain each other.
    if (depth > kMaxNesting)
        return 0;
    const int elemType = IsArray() ? m_nElemType : m_nDataType;
    int elemBits = 0;
    if (elemType == VAR_TYPE_STRUCT) {
        // The size of a structure comes from its definition in the table, not from this variable's
        // own members, so it can be had before those are built.
        const CVarItem* def = structs ? structs->FindStructByName(m_strTypeName) : nullptr;
        elemBits = def ? def->DefinitionLayout(structs, depth, nullptr) : 0;
    } else {
        elemBits = ScalarBits(elemType, GetStringLength());
    }
    // A single value is returned without rounding, so that a BOOL stays 1 bit and neighbouring
    // BOOLs can share a word.
    if (!IsArray() || elemBits == 0)
        return elemBits;
    if (m_nElemCount < 1 || m_nElemCount > kMaxArrayCount)
        return 0;
    // Elements are packed first and the total is rounded: 20 BOOLs make 20 bits, which become 32.
    return AlignWord(elemBits * m_nElemCount);
}

// Walks the members in order and returns the total in bits, or 0 when there are none or one has no
// known size. In that last case offsets holds only the members before the failing one.
int CVarItem::DefinitionLayout(const CVarStructData* structs, int depth, std::vector<int>* offsets) const {
    if (m_members.empty())
        return 0;
    int pos = 0;
    for (const auto& member : m_members) {
        const int bits = member->CheckVarSizeDepth(structs, depth + 1);
        if (bits == 0)
            return 0;
        // Only BOOLs may start inside a word. For BOOL, BOOL, INT the offsets are 0, 1 and 16, and
        // the total is 32.
        if (member->m_nDataType != VAR_TYPE_BOOL)
            pos = AlignWord(pos);
        if (offsets)
            offsets->push_back(pos);
        pos += bits;
    }
    return AlignWord(pos);
}

int CVarItem::UpdateDefinitionSize(const CVarStructData* structs) {
    std::vector<int> offsets;
    const int size = DefinitionLayout(structs, 0, &offsets);
    // Runs over the offsets found, which can be fewer than the members when a size is unknown; the
    // remaining members keep their old offset.
    for (size_t i = 0; i < offsets.size(); ++i)
        m_members[i]->m_nOffset = offsets[i];
    m_nRetainSize = m_nPointerSize = 0;
    m_nNonRetainSize = size;
    return size;
}

bool CVarItem::UpdateInitValue(const CVarStructData* structs) {
    if (!UpdateInitValueDepth(structs, 0))
        return false;
    // Rebuilt members start at offset 0 without an address: lay them out and address them again.
    UpdateSizeAndOffsetNew();
    // Has to follow the layout, because UpdateAddrNew adds each member's new offset to the
    // address. Without an address there is nothing to pass down.
    if (m_dwAddr != kNoElemAddress)
        UpdateAddrNew(m_dwAddr);
    return true;
}

// Builds the new members in a separate list, carries over the old values, then descends into each
// member. It fails when a structure type is not in the table or the nesting is too deep.
bool CVarItem::UpdateInitValueDepth(const CVarStructData* structs, int depth) {
    if (depth > kMaxNesting)
        return false;
    std::vector<std::unique_ptr<CVarItem>> built;
    if (IsStructType()) {
        const CVarItem* def = structs ? structs->FindStructByName(m_strTypeName) : nullptr;
        if (!def)
            return false;
        if (def == this) { // a definition: its members are the definition
            for (auto& member : m_members)
                if (!member->UpdateInitValueDepth(structs, depth + 1))
                    return false;
            return true;
        }
        for (int i = 0; i < def->GetMemberCount(); ++i) {
            built.push_back(def->GetMember(i)->Copy(0));
            // The variable's read-only flag is added to the definition's, so a member that is
            // read-only by definition stays so.
            built.back()->m_bReadOnly |= m_bReadOnly;
        }
    } else if (IsArray()) {
        for (int i = 0; i < m_nElemCount; ++i) {
            auto element = std::make_unique<CVarItem>();
            // An array "a" of 3 gets the elements "a[0]", "a[1]" and "a[2]"; UpdateMemberNames
            // later relies on the bracket in this name.
            element->m_strName = QStringLiteral("%1[%2]").arg(m_strName).arg(i);
            element->m_nDataType = m_nElemType;
            element->m_nElemType = m_nElemType;
            element->m_strTypeName = m_strTypeName;
            element->m_bReadOnly = m_bReadOnly;
            // New elements start from the array's value.
            element->m_nInitVal = m_nInitVal;
            element->m_dInitVal = m_dInitVal;
            element->m_strInitVal = m_strInitVal;
            built.push_back(std::move(element));
        }
    } else {
        // A scalar has no members; this drops any left from an earlier type and ends the
        // recursion.
        m_members.clear();
        return true;
    }
    // Values the user gave members survive when the member kept its name and type.
    QHash<QString, const CVarItem*> old;
    // Upper-case keys make the match ignore case. The pointers refer to objects owned by
    // m_members, so that list must stay in place until the loop below is done.
    for (const auto& member : m_members)
        old.insert(member->m_strName.toUpper(), member.get());
    for (auto& member : built) {
        if (const CVarItem* previous = old.value(member->m_strName.toUpper())) {
            // A member that went from INT to DINT, for example, does not match and keeps the
            // values it was built with.
            if (previous->GetDataTypeName() == member->GetDataTypeName()) {
                member->m_nInitVal = previous->m_nInitVal;
                member->m_dInitVal = previous->m_dInitVal;
                member->m_strInitVal = previous->m_strInitVal;
                member->m_strNewValue = previous->m_strNewValue;
                member->m_strCurValue = previous->m_strCurValue;
                // A comment given to this variable's member wins over the definition's.
                if (!previous->m_strComment.isEmpty())
                    member->m_strComment = previous->m_strComment;
                member->m_nFoldState = previous->m_nFoldState;
                // Hands over the old nested members before the recursive call below, which
                // rebuilds them and needs them to find their values. The previous item is dropped
                // afterwards, so it can lose them.
                member->m_members.swap(const_cast<CVarItem*>(previous)->m_members);
            }
        }
        if (!member->UpdateInitValueDepth(structs, depth + 1))
            return false;
    }
    m_members.swap(built);
    return true;
}

// A negative argument means the variable's own m_bRetain. Either way the one value applies to the
// whole tree, whatever the members' own flags say.
void CVarItem::UpdateSizeAndOffsetNew(int retained) {
    LayoutMembers(retained < 0 ? m_bRetain : retained);
}

// Measures the members as they stand, without looking at the definitions, so they must have been
// built already. Each member's offset counts from its direct parent.
int CVarItem::LayoutMembers(int retained) {
    int size = 0;
    if (IsStructType() || IsArray()) {
        int pos = 0;
        for (auto& member : m_members) {
            if (member->m_nDataType != VAR_TYPE_BOOL)
                pos = AlignWord(pos);
            member->m_nOffset = pos;
            pos += member->LayoutMembers(retained);
        }
        size = AlignWord(pos);
    } else {
        size = ScalarBits(m_nDataType, GetStringLength());
    }
    // The three sizes are cleared first, since the whole size belongs to just one of them and a
    // changed type or flag would otherwise leave the old one behind.
    m_nRetainSize = m_nNonRetainSize = m_nPointerSize = 0;
    if (m_nDataType == VAR_TYPE_POINTER)
        m_nPointerSize = size;
    else if (retained)
        m_nRetainSize = size;
    else
        m_nNonRetainSize = size;
    return size;
}

// Adds up offsets on the way down: with address 1000, a member at offset 16 gets 1016 and its own
// member at offset 32 gets 1048. The "no address" value is passed on unchanged, as adding an
// offset would turn it into something that looks like an address.
void CVarItem::UpdateAddrNew(quint32 address) {
    m_dwAddr = address;
    for (auto& member : m_members)
        member->UpdateAddrNew(address == kNoElemAddress ? kNoElemAddress
                                                        : address + quint32(member->m_nOffset));
}

void CVarItem::UpdateAllName(const QString& prefix) {
    m_strFullName = prefix.isEmpty() ? m_strName : prefix + u'.' + m_strName;
    UpdateMemberNames();
}

void CVarItem::UpdateMemberNames() {
    for (auto& member : m_members) {
        if (IsArray()) { // "a[2]" under "s.a" becomes "s.a[2]"
            member->m_strFullName = m_strFullName + member->m_strName.mid(member->m_strName.indexOf(u'['));
            // Goes on with the element's members directly; UpdateAllName would overwrite the full
            // name just set with a dotted one.
            member->UpdateMemberNames();
        } else {
            member->UpdateAllName(m_strFullName);
        }
    }
}

// Gives kNoElemAddress unless the address text is an element or a word bit; letters and number are
// then left untouched. Both may be null.
quint32 CVarItem::GetBoundElemAddress(QString* letters, int* number) const {
    const CSymbolNameParser parser(m_strAddress, 0);
    const int offset = parser.GetRegOffset();
    if (offset < 0 || (parser.GetSymType() != SYM_ELEM && parser.GetSymType() != SYM_WORD_BIT))
        return kNoElemAddress;
    if (letters)
        *letters = parser.GetRegName();
    if (number)
        *number = offset;
    // A negative bit value from the parser counts as bit 0.
    return GetAddrByElem(parser.GetRegName(), offset, std::max(parser.GetDDotValue(), 0));
}

// An empty address text changes nothing. One that does not parse or lies out of range clears the
// address of the variable and all its members.
void CVarItem::UpdateElem(IHardwareDobrin* hardware) {
    if (m_strAddress.isEmpty())
        return;
    QString letters;
    int number = 0;
    quint32 address = GetBoundElemAddress(&letters, &number);
    // A double word needs its second word in range too.
    const int last = (m_nDataType == VAR_TYPE_DINT || m_nDataType == VAR_TYPE_REAL) ? number + 1 : number;
    // A DINT at number 100 is checked with 101. Without hardware the range check is skipped.
    if (address != kNoElemAddress && hardware && !hardware->CheckSpecRegister(letters, last))
        address = kNoElemAddress;
    UpdateAddrNew(address);
}
