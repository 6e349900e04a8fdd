/*
 * Implements a variable that owns its members as a tree: structure members and array elements are
 * items of the same class. SetDataTypeByStr sets type id, element type, count and type text
 * together, and ParseValue reads value texts by them, so the type has to be set before a value.
 * Copying, comparing, searching and exporting walk the tree recursively. Array elements are found
 * by name, which already contains the index, and both FindSub and the exports depend on that. Two
 * static functions convert between element names and packed 32-bit addresses.
 */
#include "baslet/elements/varitem.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/elements/varstructdata.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// The position in this table is the value kept in m_nIoType, so the order must not change.
constexpr std::array<const char16_t*, 4> kIoTypeNames = {u"IN", u"OUT", u"IN_OUT", u"TEMP"};
// SetDataTypeByStr stores string types with exactly this upper-case prefix, which lets
// GetStringLength compare case-sensitively.
constexpr QStringView kStringPrefix = u"STRING:";

// Element areas of the 32-bit element address, in area-code order.
constexpr std::array<const char16_t*, 7> kAddrAreas = {u"X", u"Y", u"M", u"S", u"D", u"R", u"W"};
// Position of D in the table above. Areas before it count single bits, areas from it on count
// words of 16 bits; a new area must go on the matching side.
constexpr int kFirstWordArea = 4;

bool ParseInteger(const QString& text, qint64 minValue, qint64 maxValue, qint64& value) {
    bool ok = false;
    if (text.startsWith(u"16#", Qt::CaseInsensitive)) {
        // Hexadecimal gives the bit pattern: 16#FFFF is -1 for an INT.
        const quint64 bits = text.mid(3).toULongLong(&ok, 16);
        // The number of steps between the limits, 65535 for an INT, is also the largest bit
        // pattern that fits the type.
        const quint64 range = quint64(maxValue - minValue);
        if (!ok || bits > range)
            return false;
        // Patterns above the maximum stand for negative numbers: 16#8000 is 32768, and 32768 -
        // 65535 - 1 gives -32768. Patterns up to 16#7FFF stay as they are.
        value = bits > quint64(maxValue) ? qint64(bits) - qint64(range) - 1 : qint64(bits);
        return true;
    }
    value = text.toLongLong(&ok, 10);
    return ok && value >= minValue && value <= maxValue;
}

} // namespace

CVarItem::CVarItem() = default;
CVarItem::~CVarItem() = default;

bool CVarItem::IsValidName(const QString& name) {
    if (!g_fIsValidSBRName(name))
        return false;
    if (name.startsWith(u"FB_", Qt::CaseInsensitive) || name.startsWith(u"FC_", Qt::CaseInsensitive) ||
        name.startsWith(u'_'))
        return false;
    // Any text that reads as an element, valid number or not (X18, LM3), would be taken for one.
    return !CSymbolNameParser(name).IsElement();
}

// Names the member with the lowest free number: with Member1 and Member3 present the new one is
// Member2. The check ignores case, as FindMemberByName does.
CVarItem* CVarItem::AddStructMember(int index) {
    int n = 1;
    while (FindMemberByName(QStringLiteral("Member%1").arg(n)))
        ++n;
    auto member = std::make_unique<CVarItem>();
    member->m_strName = QStringLiteral("Member%1").arg(n);
    // The pointer has to be taken before the move empties the unique_ptr. The object itself does
    // not move, so the pointer stays valid while this item owns the member.
    CVarItem* added = member.get();
    InsertMember(index, std::move(member));
    return added;
}

// Any index outside 0 to the member count appends, which is how the default -1 of AddStructMember
// works. The name is not checked for duplicates here.
void CVarItem::InsertMember(int index, std::unique_ptr<CVarItem> member) {
    if (index < 0 || index > GetMemberCount())
        index = GetMemberCount();
    m_members.insert(m_members.begin() + index, std::move(member));
}

void CVarItem::DeleteMember(int index) {
    // The returned owner is dropped at once, which destroys the member with its whole subtree; an
    // index out of range does nothing.
    TakeMember(index);
}

std::unique_ptr<CVarItem> CVarItem::TakeMember(int index) {
    if (index < 0 || index >= GetMemberCount())
        return nullptr;
    // Moving the owner out leaves an empty slot, which the erase removes. Without it the loops
    // over the members would dereference a null pointer.
    std::unique_ptr<CVarItem> member = std::move(m_members[index]);
    m_members.erase(m_members.begin() + index);
    return member;
}

void CVarItem::Release() {
    // Destroys the whole subtree, so pointers obtained from GetMember, FindMemberByName or FindSub
    // for these members must not be used afterwards.
    m_members.clear();
}

CVarItem* CVarItem::GetMember(int index) const {
    return (index >= 0 && index < GetMemberCount()) ? m_members[index].get() : nullptr;
}

CVarItem* CVarItem::FindMemberByName(const QString& name) const {
    for (const auto& member : m_members)
        if (member->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return member.get();
    return nullptr;
}

CVarItem* CVarItem::FindSub(const QString& path) const {
    // Split "a.b[2].c" into the parts "a", "b[2]", "c"; array elements are members named "b[2]".
    QStringList parts;
    QString part;
    for (QChar c : path.trimmed()) {
        if (c == u'.') {
            parts << part;
            part.clear();
        } else if (c == u'[') {
            // The bracket starts a part of its own, so the path above is really split into "a",
            // "b", "[2]" and "c". The index is joined to the array's name in the lookup loop.
            parts << part;
            part = QString(c);
        } else {
            part += c;
        }
    }
    parts << part;
    const CVarItem* current = this;
    int first = 0;
    // The item's own name at the start is optional. When it is the whole path, the item itself is
    // the result.
    if (!parts.isEmpty() && parts.first().compare(m_strName, Qt::CaseInsensitive) == 0)
        first = 1;
    if (first == static_cast<int>(parts.size()))
        return const_cast<CVarItem*>(this);
    for (int i = first; i < parts.size(); ++i) {
        QString name = parts[i];
        // Empty parts come from an empty path, a leading or trailing dot or two dots in a row, and
        // make the lookup fail.
        if (name.isEmpty())
            return nullptr;
        if (name.startsWith(u'[')) {
            bool ok = false;
            const int index = name.mid(1, name.size() - 2).trimmed().toInt(&ok);
            if (!name.endsWith(u']') || !ok || !current->IsArray())
                return nullptr;
            // Rebuilds the element's member name from the parsed number, so "[ 2 ]" on array b
            // also finds "b[2]". An index outside the array simply matches no member.
            name = QStringLiteral("%1[%2]").arg(current->m_strName).arg(index);
        }
        current = current->FindMemberByName(name);
        if (!current)
            return nullptr;
    }
    return const_cast<CVarItem*>(current);
}

QString CVarItem::TypeIdName(int typeId, const QString& typeText) {
    switch (typeId) {
    case VAR_TYPE_BOOL:
        return QStringLiteral("BOOL");
    case VAR_TYPE_BOOLINT:
        return QStringLiteral("BOOLINT");
    case VAR_TYPE_INT:
        return QStringLiteral("INT");
    case VAR_TYPE_DINT:
        return QStringLiteral("DINT");
    case VAR_TYPE_REAL:
        return QStringLiteral("REAL");
    case VAR_TYPE_POINTER:
        return QStringLiteral("POINTER");
    case VAR_TYPE_STRING:
    case VAR_TYPE_STRUCT:
        // These two types have no fixed name; the stored text is the structure name or a form such
        // as "STRING:20". Arrays are not handled here and give an empty text.
        return typeText;
    default:
        return {};
    }
}

QString CVarItem::GetDataTypeName() const {
    // Gives forms such as "INT[10]" or "STRING:20[5]", which SetDataTypeByText can read back.
    if (IsArray())
        return QStringLiteral("%1[%2]").arg(GetSubDataTypeName()).arg(m_nElemCount);
    return TypeIdName(m_nDataType, m_strTypeName);
}

QString CVarItem::GetSubDataTypeName() const {
    return IsArray() ? TypeIdName(m_nElemType, m_strTypeName) : QString();
}

bool CVarItem::SetDataTypeByStr(const QString& type, const QString& elemType, int count) {
    const QString t = type.trimmed();
    const QString upper = t.toUpper();
    if (upper == u"ARRAY") {
        // The element type is parsed into a scratch item, so a refused type or count leaves this
        // item untouched. Arrays of arrays and arrays of pointers are refused.
        CVarItem element;
        if (!element.SetDataTypeByStr(elemType) || element.m_nDataType == VAR_TYPE_ARRAY ||
            element.m_nDataType == VAR_TYPE_POINTER || count < 1 || count > kMaxArrayCount)
            return false;
        m_nDataType = VAR_TYPE_ARRAY;
        m_nElemType = element.m_nDataType;
        // Keeps the element's type text on the array itself, so that GetStringLength also works
        // for an array of strings.
        m_strTypeName = element.m_strTypeName;
        m_nElemCount = count;
        return true;
    }
    int typeId = 0;
    QString typeText;
    // The built-in names are tested before structure names, so a structure cannot take the place
    // of a type such as INT.
    if (upper == u"BOOL")
        typeId = VAR_TYPE_BOOL;
    else if (upper == u"BOOLINT")
        typeId = VAR_TYPE_BOOLINT;
    else if (upper == u"INT")
        typeId = VAR_TYPE_INT;
    else if (upper == u"DINT")
        typeId = VAR_TYPE_DINT;
    else if (upper == u"REAL")
        typeId = VAR_TYPE_REAL;
    else if (upper == u"POINTER")
        typeId = VAR_TYPE_POINTER;
    else if (upper.startsWith(kStringPrefix)) {
        bool ok = false;
        const int length = upper.mid(kStringPrefix.size()).trimmed().toInt(&ok);
        if (!ok || length < 1 || length > kMaxStringLength)
            return false;
        typeId = VAR_TYPE_STRING;
        // The text is rebuilt from the parsed number, so "string: 020" is stored as "STRING:20"
        // and equal types have equal texts.
        typeText = kStringPrefix.toString() + QString::number(length);
    } else if (g_fIsValidSBRName(t)) { // structure and function-block names; system ones begin "_"
        typeId = VAR_TYPE_STRUCT;
        typeText = t;
    } else {
        return false;
    }
    // Reached only when the type was accepted. Element type and count are reset too, so nothing
    // remains from an earlier array type.
    m_nDataType = typeId;
    m_nElemType = typeId;
    m_nElemCount = 1;
    m_strTypeName = typeText;
    return true;
}

bool CVarItem::SetDataTypeByText(const QString& text) {
    const QString t = text.trimmed();
    const int open = t.indexOf(u'[');
    if (open < 0)
        return SetDataTypeByStr(t);
    bool ok = false;
    // Takes what lies between the first "[" and the last character: for "INT[10]" open is 3 and 7
    // - 3 - 2 gives the two characters "10". A second bracket pair makes the number unreadable and
    // is refused.
    const int count = t.mid(open + 1, t.size() - open - 2).trimmed().toInt(&ok);
    if (!t.endsWith(u']') || !ok)
        return false;
    return SetDataTypeByStr(QStringLiteral("ARRAY"), t.left(open), count);
}

int CVarItem::GetZQMDataType() const {
    switch (m_nDataType) {
    case VAR_TYPE_BOOL:
    // A BOOLINT differs from a BOOL only in its storage, so both are reported as the same data
    // type.
    case VAR_TYPE_BOOLINT:
        return ZQM_DATA_BOOL;
    case VAR_TYPE_INT:
        return ZQM_DATA_INT;
    case VAR_TYPE_DINT:
        return ZQM_DATA_DINT;
    case VAR_TYPE_REAL:
        return ZQM_DATA_REAL;
    case VAR_TYPE_ARRAY:
        return ZQM_DATA_ARRAY;
    case VAR_TYPE_STRUCT:
        return ZQM_DATA_STRUCT;
    case VAR_TYPE_POINTER:
        return ZQM_DATA_POINTER;
    case VAR_TYPE_STRING:
        return ZQM_DATA_STRING;
    default:
        return 0;
    }
}

int CVarItem::GetStringLength() const {
    if (!m_strTypeName.startsWith(kStringPrefix))
        return 0;
    // The length comes from the type text, not from a field of its own. Other types give 0.
    return m_strTypeName.mid(kStringPrefix.size()).toInt();
}

QString CVarItem::GetInitValStr() const {
    switch (m_nDataType) {
    case VAR_TYPE_BOOL:
    case VAR_TYPE_BOOLINT:
        return m_nInitVal ? ZQM::kBitOn.toString() : ZQM::kBitOff.toString();
    case VAR_TYPE_INT:
    case VAR_TYPE_DINT:
        return QString::number(m_nInitVal);
    case VAR_TYPE_REAL:
        return QString::number(m_dInitVal, 'f', 6);
    case VAR_TYPE_POINTER:
        return QStringLiteral("NULL");
    case VAR_TYPE_STRING:
        return m_strInitVal;
    default:
        // Arrays and structures have no single value. SetInitVal accepts this placeholder back
        // without changing anything, so a displayed text can be written back as it is.
        return QStringLiteral("...");
    }
}

bool CVarItem::SetInitVal(const QString& text) {
    if (!IsArray())
        return ParseValue(m_nDataType, text, nullptr, true);
    // An array's value is the initial value of every element; empty and "..." (what an array's value
    // reads as) keep the elements' own values.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"...")
        return true;
    // Checks the text against the element type before any element is touched, so a bad value
    // changes none of them. It also stores the value in the array item itself. For an array of
    // structures any text that gets this far is refused.
    if (!ParseValue(m_nElemType, text, nullptr, true))
        return false;
    for (auto& element : m_members)
        element->SetInitVal(text);
    return true;
}

bool CVarItem::SetNewVal(const QString& text) {
    QString normalized;
    // Parses without storing, so the initial value stays as it is, and the normal text is kept
    // instead. For an array or structure only an empty text or "..." passes, which leaves the new
    // value empty.
    if (!ParseValue(m_nDataType, text, &normalized, false))
        return false;
    m_strNewValue = normalized;
    return true;
}

// Parses a value for a type of the item (its own, or its elements' for an array); stores it as the initial
// value or returns its normal text. An empty text is the type's default.
bool CVarItem::ParseValue(int type, const QString& text, QString* normalized, bool store) {
    const QString t = text.trimmed();
    qint64 integer = 0;
    switch (type) {
    case VAR_TYPE_BOOL:
    case VAR_TYPE_BOOLINT: {
        const QString upper = t.toUpper();
        if (upper == ZQM::kBitOn || upper == u"1" || upper == u"TRUE")
            integer = 1;
        else if (!(t.isEmpty() || upper == ZQM::kBitOff || upper == u"0" || upper == u"FALSE"))
            return false;
        if (normalized)
            *normalized = integer ? ZQM::kBitOn.toString() : ZQM::kBitOff.toString();
        break;
    }
    case VAR_TYPE_INT:
    case VAR_TYPE_DINT: {
        const bool isInt = type == VAR_TYPE_INT;
        const qint64 lo = isInt ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qint64 hi = isInt ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        // Decimal input must lie within the type's limits while hexadecimal input is a bit
        // pattern: for an INT 40000 is refused, but 16#9C40 is accepted as -25536.
        if (!t.isEmpty() && !ParseInteger(t, lo, hi, integer))
            return false;
        if (normalized)
            *normalized = QString::number(integer);
        break;
    }
    case VAR_TYPE_REAL: {
        bool ok = true;
        const double real = t.isEmpty() ? 0.0 : t.toDouble(&ok);
        // The value is held as a double, but its size is limited to what a 32-bit float can hold.
        if (!ok || std::abs(real) > std::numeric_limits<float>::max())
            return false;
        if (normalized)
            *normalized = QString::number(real, 'g', 7);
        if (store)
            m_dInitVal = real;
        return true;
    }
    case VAR_TYPE_STRING:
        // Uses the untrimmed text, because leading and trailing blanks belong to a string. The
        // limit is the length in the type text, so a longer text is refused, not cut.
        if (text.size() > GetStringLength())
            return false;
        if (normalized)
            *normalized = text;
        if (store)
            m_strInitVal = text;
        return true;
    case VAR_TYPE_POINTER:
        if (!(t.isEmpty() || t.compare(u"NULL", Qt::CaseInsensitive) == 0))
            return false;
        if (normalized)
            *normalized = QStringLiteral("NULL");
        return true;
    default: // arrays and structures take values per element
        return t.isEmpty() || t == u"...";
    }
    // Only the BOOL and integer cases leave the switch by break and get here; the others return
    // from their own case because they store elsewhere or not at all.
    if (store)
        m_nInitVal = static_cast<qint32>(integer);
    return true;
}

QString CVarItem::GetIoTypeStr() const {
    return (m_nIoType >= 0 && m_nIoType < int(kIoTypeNames.size()))
               ? QString::fromUtf16(kIoTypeNames[m_nIoType])
               : QString();
}

void CVarItem::SetIoTypeStr(const QString& text) {
    const QString t = text.trimmed();
    // TEMP is the fallback: the loop covers only the first three names, so "TEMP", an empty text
    // and an unknown text all end up here.
    m_nIoType = PARAM_IO_TEMP;
    for (int i = 0; i < 3; ++i)
        if (t.compare(QStringView(kIoTypeNames[i]), Qt::CaseInsensitive) == 0)
            m_nIoType = i;
}

// Copies by hand because the class cannot be copied; a new field has to be added here or copies
// silently lose it. The members are left to Copy. The bound element text is always copied, while
// withAddress decides about the computed sizes, offset and address.
void CVarItem::CopyFieldsTo(CVarItem& target, int withAddress) const {
    target.m_strName = m_strName;
    target.m_nDataType = m_nDataType;
    target.m_nElemType = m_nElemType;
    target.m_nElemCount = m_nElemCount;
    target.m_strTypeName = m_strTypeName;
    target.m_nStructId = m_nStructId;
    target.m_nIoType = m_nIoType;
    target.m_bRetain = m_bRetain;
    target.m_bAttribute = m_bAttribute;
    target.m_bNew = m_bNew;
    target.m_dwAllowType = m_dwAllowType;
    target.m_dwKind = m_dwKind;
    target.m_bHidden = m_bHidden;
    target.m_bReadOnly = m_bReadOnly;
    target.m_strAddress = m_strAddress;
    target.m_nInitVal = m_nInitVal;
    target.m_dInitVal = m_dInitVal;
    target.m_strInitVal = m_strInitVal;
    target.m_strComment = m_strComment;
    target.m_strCurValue = m_strCurValue;
    target.m_strNewValue = m_strNewValue;
    target.m_strFullName = m_strFullName;
    target.m_nFoldState = m_nFoldState;
    target.m_cCompareMark = m_cCompareMark;
    target.m_strSource = m_strSource;
    target.m_nStepStart = m_nStepStart;
    target.m_nStepEnd = m_nStepEnd;
    if (withAddress) {
        target.m_nRetainSize = m_nRetainSize;
        target.m_nNonRetainSize = m_nNonRetainSize;
        target.m_nPointerSize = m_nPointerSize;
        target.m_nOffset = m_nOffset;
        target.m_dwAddr = m_dwAddr;
    }
}

std::unique_ptr<CVarItem> CVarItem::Copy(int withAddress) const {
    auto copy = std::make_unique<CVarItem>();
    // Without withAddress the copy keeps the defaults of a new item, sizes of 0 and no element
    // address, until its layout is computed again.
    CopyFieldsTo(*copy, withAddress);
    copy->m_members.reserve(m_members.size());
    for (const auto& member : m_members)
        copy->m_members.push_back(member->Copy(withAddress));
    return copy;
}

bool CVarItem::FindElem(const QString& element) const {
    // Unbound items are skipped first, so an empty search text does not match them.
    if (!m_strAddress.isEmpty() && m_strAddress.compare(element.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& member : m_members)
        if (member->FindElem(element))
            return true;
    return false;
}

// Gives 1 for equal trees and 0 otherwise. Names are compared with case and members by position,
// so reordered members count as a difference. Initial values are compared as their displayed text.
int CVarItem::CompareStructData(const CVarItem& other) const {
    if (m_strName != other.m_strName || GetDataTypeName() != other.GetDataTypeName() ||
        GetInitValStr() != other.GetInitValStr() || m_strComment != other.m_strComment ||
        m_bHidden != other.m_bHidden || m_bReadOnly != other.m_bReadOnly ||
        m_strAddress != other.m_strAddress || GetMemberCount() != other.GetMemberCount())
        return 0;
    for (int i = 0; i < GetMemberCount(); ++i)
        if (!m_members[i]->CompareStructData(*other.m_members[i]))
            return 0;
    return 1;
}

void CVarItem::ExportHmi(QList<QStringList>& rows, const QString& prefix) const {
    // Hiding an item also leaves out everything below it.
    if (m_bHidden)
        return;
    const QString name = prefix + m_strName;
    // The holder's row comes before those of its members. Bits are rounded up to bytes: a BOOL of
    // 1 bit gives 1, an INT of 16 bits gives 2. An item without an address gets an empty cell.
    rows.append({name, GetDataTypeName(), QString::number((GetSizeBits() + 7) / 8),
                 m_dwAddr == kNoElemAddress
                     ? QString()
                     : QStringLiteral("%1").arg(m_dwAddr, 8, 16, QChar(u'0')).toUpper(),
                 m_bReadOnly ? QStringLiteral("RO") : QStringLiteral("RW")});
    // Array elements carry the array's name already ("a[0]"); members of a structure get "name.".
    const QString memberPrefix = IsArray() ? prefix : name + u'.';
    for (const auto& member : m_members)
        member->ExportHmi(rows, memberPrefix);
}

void CVarItem::ExportOscillo(QList<tagOscilloElem>& channels, const QString& prefix, bool includeAll) const {
    if (m_bHidden)
        return;
    // Structures and arrays get no channel of their own; the recursion reaches their single values
    // and builds the dotted name on the way.
    if (IsStructType() || IsArray()) {
        const QString memberPrefix = IsArray() ? prefix : prefix + m_strName + u'.';
        for (const auto& member : m_members)
            member->ExportOscillo(channels, memberPrefix, includeAll);
        return;
    }
    // Without includeAll only values a trace can chart: bits and numbers.
    if (!includeAll && (m_nDataType == VAR_TYPE_POINTER || m_nDataType == VAR_TYPE_STRING))
        return;
    tagOscilloElem channel;
    // The address is part of the channel name: Speed in structure Pump at D100 becomes
    // "Pump.Speed#04000640". Only the address part is upper-cased.
    channel.strName = prefix + m_strName + QStringLiteral("#%1").arg(m_dwAddr, 8, 16, QChar(u'0')).toUpper();
    channel.dwDataType = static_cast<quint32>(GetZQMDataType());
    channels.append(channel);
}

quint32 CVarItem::GetAddrByElem(const QString& letters, int number, int bit) {
    const QString reg = letters.trimmed().toUpper();
    for (int area = 0; area < int(kAddrAreas.size()); ++area) {
        if (reg != QStringView(kAddrAreas[area]))
            continue;
        // Word areas count bits: D100.5 gives 100 * 16 + 5 = 1605, or 0x645, and the address
        // 0x04000645. For bit areas the bit is checked below but not used. The 64-bit product
        // cannot overflow for large numbers.
        const qint64 index = area < kFirstWordArea ? number : qint64(number) * 16 + bit;
        // The index has only the lower 24 bits; a larger one would run into the area code in the
        // top byte.
        if (number < 0 || bit < 0 || bit > 15 || index > 0xFFFFFF)
            return kNoElemAddress;
        return quint32(area) << 24 | quint32(index);
    }
    return kNoElemAddress;
}

QString CVarItem::GetElemByAddr(quint32 address, int decimalXY) {
    const quint32 area = address >> 24;
    const quint32 index = address & 0xFFFFFF;
    // This also covers kNoElemAddress, whose top byte 0xFF is no area.
    if (area >= kAddrAreas.size())
        return {};
    const QString reg = QString::fromUtf16(kAddrAreas[area]);
    if (area >= kFirstWordArea) {
        const QString word = reg + QString::number(index / 16);
        // Undoes the packing: 1605 gives word 100 and bit 5, so "D100.5". Bit 0 is written as the
        // plain word, since both have the same address.
        return index % 16 ? word + u'.' + QString::number(index % 16) : word;
    }
    // Areas 0 and 1 are X and Y, whose numbers are written in octal by default: index 15 gives
    // "X17", or "X15" with decimalXY set.
    return reg + QString::number(index, (area <= 1 && !decimalXY) ? 8 : 10);
}
