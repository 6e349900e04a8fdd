#pragma once

#include "baslet/core/basedata.h"
#include "baslet/elements/oscilloelem.h"

#include <QList>
#include <QtGlobal>

// What a trace settings document holds behind its header.
struct tagTraceSettings {
    quint32 m_nPeriod = 20;    // sampling period
    quint32 m_nTimeDiv = 1000; // time per division
    quint32 m_bShowGrid = 0;   // channel grid shown
    quint32 m_bSeparate = 0;   // separate lanes
    quint32 m_bScrollWnd = 0;  // scrolling time window
    quint32 m_bPointMark = 0;  // sample point markers
    quint32 m_bAutoScale = 1;  // automatic scaling
    QList<tagOscilloElem> m_arrChannels;
    quint32 m_bTrigEnable = 0;
    quint32 m_nTrigChannel = 0;
    quint32 m_nTrigCondition = 0;
    double m_dTrigValue = 0;
    quint32 m_bStopAfterTrig = 0;
    quint32 m_nStopTime = 0;   // seconds
    bool m_bTriggered = false; // the trigger fired in this run; not saved
};

// The trace settings document: sampling, the chart's view flags, the channels and the trigger.
class CTraceData : public CBaseData, public tagTraceSettings {
    DECLARE_RUNTIME_CLASS(CTraceData)

    CTraceData();
    ~CTraceData() override;

    // After the document header: period, time per division, the five view flags, the channels (count,
    // then name, axis code u16, colour, type, offset f64, scale f64, visible), then trigger enable,
    // channel, condition, value f64, stop after trigger and stop time; 32-bit unless noted. Loading
    // empties the channels first.
    void Serialize(CArchive& ar) override;
    // Reads the file into a fresh document and takes it over only when the whole file was read, so a
    // damaged file leaves the settings shown as they were. 1 on success.
    int OpenFile(const QString& path, int libMode = 0) override;

protected:
    void DeleteContents() override;
};
