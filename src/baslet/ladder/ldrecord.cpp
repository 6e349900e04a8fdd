// The element and connector records of the ladder body and the clipboard, and the run-time classes.
#include "baslet/ladder/ldconnector.h"
#include "baslet/ladder/ldelement.h"
#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS_ABSTRACT(CLDRefObject, CElemBase)
IMPLEMENT_RUNTIME_CLASS_ABSTRACT(CLDElement, CLDRefObject)
IMPLEMENT_RUNTIME_CLASS(CLDConnector, CLDRefObject, 1)
IMPLEMENT_RUNTIME_CLASS(CLDContactOn, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDContactOff, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDContactUp, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDContactDown, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDStep, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDInst, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDCoil, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDHLine, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDVLine, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDReverse, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDCompare, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDBlockComm, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDContactOnP, CLDElement, 1)
IMPLEMENT_RUNTIME_CLASS(CLDContactOnF, CLDElement, 1)

namespace {

// Layout markers in place of the column of the oldest records.
constexpr int32_t kLayoutCurrent = -1235;
// No grid column is this negative, so the first integer after the reference tells the layouts
// apart: -1235 brings spans and parameters, -1234 spans only, and other values are the column
// itself.
constexpr int32_t kLayoutNoParams = -1234;

// A negative count is rejected here, before a caller loops over it; zero gives an empty list.
int32_t ReadListSize(CArchive& ar) {
    const auto n = ar.Read<int32_t>();
    if (n < 0)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return n;
}

} // namespace

void CLDRefObject::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_wRef;
    else
        ar >> m_wRef;
}

// Storing uses the current layout only. The fields carry no tags, so their order and types have to
// match SerializeLoad one for one.
void CLDElement::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        SerializeLoad(ar);
        return;
    }
    CLDRefObject::Serialize(ar);
    ar << kLayoutCurrent << m_nRowSpan << m_nStepStart << m_nStepEnd << m_nCol << m_bHasParam;
    ar << static_cast<int32_t>(m_arrParamIO.size());
    // value(i) gives an empty text where names are missing, so the number of pairs written still
    // equals the count above.
    for (qsizetype i = 0; i < m_arrParamIO.size(); ++i)
        ar << m_arrParamIO[i] << m_arrParamName.value(i);
    ar << m_nRow << m_nKey << m_nReserved << m_bVLine << m_bVisited << m_nStartConnID << m_nEndConnID;
    ar << m_nWidth << m_strText << static_cast<int32_t>(m_eType);
    // One trailing group is written, with an empty first text. SerializeLoad takes the three
    // states only from a group of exactly this form.
    ar.WriteCount(1);
    ar << QString() << m_nCommState << m_nInsMark << QString() << m_bNewMark;
}

void CLDElement::SerializeLoad(CArchive& ar) {
    // Cleared up front, because two of the three layouts do not bring these fields.
    m_bHasParam = 0;
    m_arrParamIO.clear();
    m_arrParamName.clear();
    CLDRefObject::Serialize(ar);
    const auto marker = ar.Read<int32_t>();
    if (marker == kLayoutCurrent || marker == kLayoutNoParams) {
        ar >> m_nRowSpan >> m_nStepStart >> m_nStepEnd >> m_nCol;
        if (marker == kLayoutCurrent) {
            ar >> m_bHasParam;
            const int32_t n = ReadListSize(ar);
            for (int32_t i = 0; i < n; ++i) {
                m_arrParamIO.append(ar.Read<uint32_t>());
                m_arrParamName.append(ar.ReadText());
            }
        }
    } else {
        // In the oldest layout the integer just read is the column, and the fields that follow it
        // in later layouts get defaults.
        m_nCol = marker;
        m_nRowSpan = 1;
        m_nStepStart = -1;
        m_nStepEnd = -1;
    }
    ar >> m_nRow >> m_nKey >> m_nReserved >> m_bVLine >> m_bVisited >> m_nStartConnID >> m_nEndConnID;
    ar >> m_nWidth >> m_strText;
    const auto kind = ar.Read<int32_t>();
    // Checked before the cast, so that m_eType never holds a value outside the enumeration's
    // kinds.
    if (kind < 0 || kind >= kKindCount)
        throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
    m_eType = static_cast<EnumElemType>(kind);
    // The width of a call without parameters is counted anew from its operands: three operands
    // give 4 columns.
    if (IsCallIns() && !m_bHasParam) {
        QStringList operands;
        GetParamList(operands);
        m_nWidth = static_cast<uint16_t>(operands.size() + 1);
    }
    const quint32 extra = ar.ReadCount();
    m_nInsMark = -1;
    m_bNewMark = 0;
    m_nCommState = 0;
    // Each group is read to its end even when its values are dropped; otherwise the next record
    // would start at the wrong place.
    for (quint32 i = 0; i < extra; ++i) {
        const QString first = ar.ReadText();
        const auto commState = ar.Read<int32_t>();
        const auto insMark = ar.Read<int32_t>();
        ar.ReadText();
        const auto newMark = ar.Read<int32_t>();
        if (extra == 1 && first.isEmpty()) {
            m_nCommState = commState;
            m_nInsMark = insMark;
            m_bNewMark = newMark;
        }
    }
    m_nFold = 0;
    // Makes the next Draw build the shapes anew from the loaded fields.
    m_dwMark = 1;
}

void CLDConnector::Serialize(CArchive& ar) {
    CLDRefObject::Serialize(ar);
    if (ar.IsStoring()) {
        // Key lists are never written: the graph is rebuilt from the grid.
        ar << m_nID << int32_t(0) << int32_t(0);
        return;
    }
    ar >> m_nID;
    m_arrHeadID.clear();
    m_arrTailID.clear();
    // The two zeros written above come back as empty lists. Records that do hold keys are read
    // through as well, heads before tails, which keeps the archive in step.
    for (QList<uint32_t>* keys : {&m_arrHeadID, &m_arrTailID}) {
        const int32_t n = ReadListSize(ar);
        for (int32_t i = 0; i < n; ++i)
            keys->append(ar.Read<uint32_t>());
    }
}
