// The ladder document body and the plain equality test of two diagrams.
#include "baslet/ladder/lddata.h"
#include "platform/archive.h"

namespace {

// The connector section holds no information: a marker count, then one empty connector.
constexpr quint32 kConnMarker = 2147483647;

} // namespace

void CLDData::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<quint32>(m_mapElem.GetCount()));
        for (const CLDElementPtr& elem : GetElems()) {
            ar << elem->GetKey() << static_cast<int32_t>(elem->m_eType);
            elem->Serialize(ar);
        }
        SerializeConns(ar);
        ar << m_nRowMark << m_nEndRow << m_nNextConnID << m_bShowSymbol;
        if (m_bClearNetwork) {
            m_arrNetworks.clear();
            m_bClearNetwork = 0;
        }
        ar << static_cast<int32_t>(m_arrNetworks.size());
        for (uint16_t row : m_arrNetworks)
            ar << row;
        return;
    }

    // Read whole before anything is replaced, so that a damaged body leaves the diagram as it was. Each
    // element is filed under its own cell's key, once: a key of another cell would make two cells
    // answer for one element.
    CLDElemMap elems;
    const quint32 count = ar.ReadCount();
    for (quint32 i = 0; i < count; ++i) {
        const auto key = ar.Read<uint32_t>();
        const CLDElementPtr elem = CreateCorrespondElem(ar.Read<int32_t>());
        // An unknown kind has no record length to skip it by: the body cannot be read on.
        if (!elem)
            throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
        elem->Serialize(ar);
        if (!IsOwnKey(key, *elem) || elems.Contains(key))
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        elems.SetAt(key, elem);
    }
    SerializeConns(ar);
    int32_t rowMark = 0;
    uint32_t endRow = 0;
    int32_t nextConnID = 0;
    int32_t showSymbol = 0;
    ar >> rowMark >> endRow >> nextConnID >> showSymbol;
    const auto networks = ar.Read<int32_t>();
    if (networks < 0)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    QList<uint16_t> rows;
    for (int32_t i = 0; i < networks; ++i)
        rows.append(ar.Read<uint16_t>());

    BranchElemConn();
    RemoveAllElems();
    m_mapElem = std::move(elems);
    m_mapElem.ForEachStored([this](const CLDElemMap::Entry& entry) { IndexCell(entry.key, true); });
    InitMotherLines();
    m_nRowMark = rowMark;
    m_nEndRow = endRow;
    m_nNextConnID = nextConnID;
    m_bShowSymbol = showSymbol;
    m_arrNetworks = rows;
    // Room below the lowest element when the stored last row is too small for the content.
    const auto maxRow = static_cast<uint32_t>(GetMaxElemRow());
    if (maxRow + nGrowBy > m_nEndRow)
        m_nEndRow = maxRow + 2 * nGrowBy;
}

bool CLDData::IsOwnKey(uint32_t key, const CLDElement& elem) {
    return elem.m_nRow >= nMinRow && elem.m_nCol >= nMinCol &&
           static_cast<uint32_t>(elem.m_nCol) < CLDElement::m_nMapFactor &&
           KeyOf(elem.m_nRow, elem.m_nCol) == key && elem.GetKey() == key;
}

void CLDData::SerializeConns(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(kConnMarker);
        ar.WriteCount(1);
        CLDConnector empty;
        empty.Serialize(ar);
        return;
    }
    quint32 count = ar.ReadCount();
    if (count == kConnMarker)
        count = ar.ReadCount();
    for (quint32 i = 0; i < count; ++i) {
        CLDConnector discarded;
        discarded.Serialize(ar);
    }
}

int CLDData::CompareData(const CLDData& other, int compareLocals) const {
    int a = GetNextRow(-1);
    int b = other.GetNextRow(-1);
    for (;;) {
        if (a == -1)
            return b == -1 && (compareLocals == 0 || CompareLocals(other)) ? 1 : 0;
        if (b == -1)
            return 0;
        for (int col = nMinCol; col <= nMaxCol; ++col) {
            const CLDElementPtr mine = ElemAt(a, col);
            const CLDElementPtr theirs = other.ElemAt(b, col);
            if (!mine && !theirs)
                continue;
            if (!mine || !theirs)
                return 0;
            if (mine->m_eType != theirs->m_eType || mine->m_bVLine != theirs->m_bVLine ||
                mine->m_strText.compare(theirs->m_strText, Qt::CaseInsensitive) != 0)
                return 0;
            // Nothing right of an output or a comment counts.
            if (mine->IsOutput() || mine->m_eType == CLDElement::BlockComm)
                break;
        }
        a = GetNextRow(a);
        b = other.GetNextRow(b);
    }
}
