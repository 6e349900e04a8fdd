/*
 * Turns one row of a monitor table into text, file fields and entries for the controller maps.
 * PutIntoBuffer is the main path: the row's name is looked up first as a global symbol, then as a
 * user variable, and is otherwise taken as a plain element address. The resulting entry gets a key
 * and goes into the map with the current or the new value, unless that key is there already.
 */
#include "baslet/elements/elemmonitem.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/operand.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/archive.h"

#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr std::array<std::pair<int, const char*>, 10> kTypeNames = {{
    {ZQM_DATA_BOOL, "BOOL"},
    {ZQM_DATA_INT, "INT"},
    {ZQM_DATA_DINT, "DINT"},
    {ZQM_DATA_REAL, "REAL"},
    {ZQM_DATA_ARRAY, "Array"},
    {ZQM_DATA_STRUCT, "Struct"},
    {ZQM_DATA_POINTER, "POINTER"},
    {ZQM_DATA_ANY, "*POINTER"},
    {ZQM_DATA_STRING, "STRING"},
    {ZQM_DATA_WORD, "INT"},
}};

} // namespace

QString CElemMonItem::GetDataTypeStr() const {
    int type = m_nDataType;
    // DWORD shares the text of DINT. The local copy changes, not the row, but writing the text
    // back through SetDataTypeStr makes it a DINT.
    if (type == ZQM_DATA_DWORD) {
        type = ZQM_DATA_DINT;
    }
    for (const auto& [code, name] : kTypeNames) {
        if (code == type) {
            return QString::fromLatin1(name);
        }
    }
    return QStringLiteral("BOOL");
}

void CElemMonItem::SetDataTypeStr(const QString& text) {
    // The first entry of a name wins, so "INT" gives INT rather than WORD.
    for (const auto& [code, name] : kTypeNames) {
        if (text == QLatin1String(name)) {
            m_nDataType = code;
            return;
        }
    }
}

QString CElemMonItem::GetAddress(const CGVTList* list) const {
    QString address;
    if (list != nullptr && list->FindAddressByName(m_strElemName, address) == 1) {
        return address;
    }
    return m_strElemName;
}

void CElemMonItem::SetAddressingWay(const CGVTList* list, int flag) {
    if (list == nullptr || m_strElemName.isEmpty()) {
        return;
    }
    QString other;
    // The result goes to a separate string, so a name the list doesn't know stays as it is.
    const int found = flag != 0 ? list->FindNameByAddress(m_strElemName, other)
                                : list->FindAddressByName(m_strElemName, other);
    if (found == 1) {
        m_strElemName = other;
    }
}

namespace {

// A *POINTER value written as a real goes to the controller as the integer of its 32 bits.
QString PointerValueText(const QString& value) {
    // "1.0" has the bits 0x3F800000 and gives "1065353216"; "10" has no point and goes through as
    // the integer it is.
    if (!value.contains(QLatin1Char('.'))) {
        return value;
    }
    bool ok = false;
    const float real = value.toFloat(&ok);
    if (!ok) {
        return value;
    }
    qint32 bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return QString::number(bits);
}

// The word of a bit of a D, R or W word ("D100.5" gives "D100").
bool WordOfBit(const QString& name, QString& word) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return false;
    }
    const QChar first = name.at(0);
    if (first != QLatin1Char('D') && first != QLatin1Char('R') && first != QLatin1Char('W')) {
        return false;
    }
    word = name.left(dot);
    return true;
}

} // namespace

int CElemMonItem::PutIntoBuffer(CSoftAddrMap& map, const CGVTList* list, int force, int monitor,
                                const CCustomVarData* varData) const {
    const QString name = GetVarName().trimmed();
    if (name.isEmpty()) {
        return 0;
    }
    // Owned here until the release at the end, so each refusal below frees it.
    auto entry = std::make_unique<tagSoftAddr>();
    QString address;
    // Global symbols come first and hide a user variable of the same name.
    if (list == nullptr || list->FindAddressByName(name, address) != 1) {
        tagOperand operand;
        operand.m_strText = name;
        const quint16 result = CCustomVarData::GetOperandData(operand, varData, nullptr);
        // Text that is no variable at all falls to the else branch as an element; a variable that
        // fails one of the tests refuses the row.
        if (result != OPERAND_NONE) {
            const int type = static_cast<int>(operand.m_dwDataType);
            if (result != OPERAND_RESOLVED || type == ZQM_DATA_ARRAY || type == ZQM_DATA_STRUCT ||
                type != m_nDataType || force != 0 ||
                (monitor == 0 && (type == ZQM_DATA_POINTER || operand.m_bWritable == 0))) {
                return 0;
            }
            operand.FillSoftAddr(*entry);
        } else {
            address = name;
        }
    }
    if (!entry->IsVariable()) {
        entry->m_strName = address.toUpper();
        entry->m_nDataType = m_nDataType;
        QString word;
        // D100.5 becomes D100, so rows for several bits of one word share one entry. When writing,
        // the bit keeps its own name.
        if (monitor != 0 && WordOfBit(entry->m_strName, word)) {
            entry->m_strName = word;
            entry->m_nDataType = ZQM_DATA_INT;
        }
        entry->m_strKeyAddr = entry->m_strName;
    }
    const QString key = entry->GetKey();
    // The first row of a key decides the value; a later one counts as done and its entry is
    // dropped.
    if (map.Find(key) != nullptr) {
        return 1;
    }
    entry->m_bUpdated = 0;
    if (monitor != 0) {
        entry->m_strValue = m_strCurValue;
    } else {
        entry->m_strValue = m_nDataType == ZQM_DATA_ANY ? PointerValueText(m_strNewValue) : m_strNewValue;
    }
    map.SetAt(key, entry.release());
    return 1;
}

void CElemMonItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Level 2 with hexadecimal display packs to 0x00020002. The member name and the current
        // value aren't stored.
        ar << (quint32(m_nLevel) << 16 | (quint32(m_nDisplayType) & 0xFFFF)) << quint32(m_nDataType)
           << quint32(m_nCheckResult) << m_strNewValue << m_strElemName;
        return;
    }
    const quint32 levelAndDisplay = ar.Read<quint32>();
    m_nLevel = static_cast<quint16>(levelAndDisplay >> 16);
    m_nDisplayType = static_cast<int>(levelAndDisplay & 0xFFFF);
    m_nDataType = static_cast<int>(ar.Read<quint32>());
    m_nCheckResult = static_cast<int>(ar.Read<quint32>());
    ar >> m_strNewValue >> m_strElemName;
}
