#pragma once
// The binary trace data file: channels, curve attributes, trigger and every curve's points, in the
// archive layout the trace has always written. Reading goes into a scratch record that the view takes
// over only when the whole file was read; every count is checked against the bytes left first.

#include "baslet/elements/oscilloelem.h"

#include <QList>
#include <QtGlobal>

#include <functional>
#include <vector>

class CArchive;

// Attributes of one curve as the file keeps them.
struct tagTraceSeriesRecord {
    qint32 bBitChannel = 0;
    double dOffset = 0;
    double dScale = 1.0;
    quint32 dwColor = 0;
    bool bVisible = false;
};

struct tagTracePoints {
    std::vector<double> x;
    std::vector<double> y;
};

struct tagTraceDataFile {
    quint32 nPeriod = 20;
    quint32 nTimeDiv = 1000;
    QList<tagOscilloElem> channels; // name, axis parameter, colour and type
    // Series records and point lists, one per series the reader keeps (or the writer writes).
    std::vector<tagTraceSeriesRecord> series;
    std::vector<tagTracePoints> points;
    quint32 bTrigEnable = 0;
    quint32 nTrigChannel = 0;
    quint32 nTrigCondition = 0;
    double dTrigValue = 0;
    // The last item: read only when the file held no more series than the reader keeps.
    bool bHasTail = false;
    quint32 bSeparate = 0;
    quint32 bScrollWnd = 0;
    quint32 bStopAfterTrig = 0;
    quint32 nStopTime = 0;
};

inline constexpr quint32 kTracePointsLimit = 3600000;

// Reads a data file for a chart of maxSeries series: channels beyond it are dropped, series records
// beyond it skipped, and reading ends after its last point list. Throws CArchiveException when the data
// is short or a count cannot fit in what is left.
void ReadTraceDataFile(CArchive& ar, int maxSeries, tagTraceDataFile& out);
// Writes the file: every record of out.series and, for each, the point list the writer gives (count,
// then time and value of each point).
void WriteTraceDataFile(CArchive& ar, const tagTraceDataFile& file,
                        const std::function<void(CArchive&, int series)>& writePoints);
