/*
 * Keeps the settings of a trace chart and moves them between memory and a file. Serialize writes
 * them field by field behind the base document's data and reads them back in the same order, so
 * both branches have to change together. OpenFile works through a second, temporary document.
 */
#include "baslet/elements/tracedata.h"

#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS(CTraceData, CBaseData, 1)

CTraceData::CTraceData() = default;
CTraceData::~CTraceData() = default;

void CTraceData::DeleteContents() {
    // Assigning a default-built settings part restores its initial values (period 20, time per
    // division 1000, automatic scaling on) and empties the channel list; the base part is left to
    // the call below.
    static_cast<tagTraceSettings&>(*this) = tagTraceSettings();
    CBaseData::DeleteContents();
}

void CTraceData::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nPeriod << m_nTimeDiv << m_bShowGrid << m_bSeparate << m_bScrollWnd << m_bPointMark
           << m_bAutoScale;
        ar << quint32(m_arrChannels.size());
        for (const tagOscilloElem& channel : m_arrChannels) {
            ar << channel.strName << channel.wAxisParam << channel.dwColor << channel.dwDataType
               << channel.dOffset << channel.dScale << channel.bVisible;
        }
        ar << m_bTrigEnable << m_nTrigChannel << m_nTrigCondition << m_dTrigValue << m_bStopAfterTrig
           << m_nStopTime;
        return;
    }
    m_arrChannels.clear();
    ar >> m_nPeriod >> m_nTimeDiv >> m_bShowGrid >> m_bSeparate >> m_bScrollWnd >> m_bPointMark >>
        m_bAutoScale;
    const quint32 count = ar.Read<quint32>();
    for (quint32 i = 0; i < count; ++i) {
        tagOscilloElem channel;
        ar >> channel.strName >> channel.wAxisParam >> channel.dwColor >> channel.dwDataType >>
            channel.dOffset >> channel.dScale >> channel.bVisible;
        m_arrChannels.append(channel);
    }
    ar >> m_bTrigEnable >> m_nTrigChannel >> m_nTrigCondition >> m_dTrigValue >> m_bStopAfterTrig >>
        m_nStopTime;
}

int CTraceData::OpenFile(const QString& path, int libMode) {
    CTraceData loaded;
    // The qualified call goes past this override, which would otherwise create another temporary
    // document and call itself without end.
    if (!loaded.CBaseData::OpenFile(path, libMode)) {
        return 0;
    }
    static_cast<tagTraceSettings&>(*this) = std::move(static_cast<tagTraceSettings&>(loaded));
    m_bTriggered = false;
    // Only the settings part was moved out of the temporary document, so its header values can
    // still be read here.
    SetProductVersion(loaded.GetFileVersion());
    SetProtection(loaded.GetProtection());
    SetCryptMode(loaded.GetCryptMode());
    SetSysFb(loaded.IsSysFb());
    m_LVTList = std::move(loaded.m_LVTList);
    return 1;
}
