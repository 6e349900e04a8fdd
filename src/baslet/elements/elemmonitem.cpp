#include "baslet/elements/elemmonitem.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/gvtlist.h"
#include "platform/archive.h"

#include <array>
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
    const int found = flag != 0 ? list->FindNameByAddress(m_strElemName, other)
                                : list->FindAddressByName(m_strElemName, other);
    if (found == 1) {
        m_strElemName = other;
    }
}

void CElemMonItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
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
