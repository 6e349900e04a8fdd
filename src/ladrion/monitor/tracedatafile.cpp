/*
 * Reads and writes trace data as one fixed sequence: link settings, timing, channels, series
 * records, trigger, points of each series, view settings. Nothing in the stream names a field, so
 * reader and writer must be changed together, in the same order and widths. The reader checks each
 * count against the bytes left before using it and keeps at most maxSeries channels and series.
 */
#include "ladrion/monitor/tracedatafile.h"

#include "baslet/core/sharedtypes.h"
#include "platform/archive.h"

namespace {

// Smallest stored sizes: a channel (empty untagged name, parameter, colour, type), a series record,
// a point.
constexpr qint64 kMinChannelBytes = 1 + 2 + 4 + 4;
constexpr qint64 kSeriesRecordBytes = 4 + 8 + 8 + 4 + 1;
constexpr qint64 kPointBytes = 16;

// Throws before a wrong count can cause a huge allocation or a long loop. The product is formed in
// 64 bits, so it cannot overflow; with 100 bytes left, 6 points (96) pass and 7 (112) do not.
void CheckFits(CArchive& ar, quint32 count, qint64 each) {
    if (qint64(count) * each > ar.GetRemainingBytes())
        throw CArchiveException(CArchiveException::badIndex);
}

} // namespace

void ReadTraceDataFile(CArchive& ar, int maxSeries, tagTraceDataFile& out) {
    out = {};
    // Eleven values: the two zeros and the nine link fields WriteTraceDataFile puts first.
    for (int i = 0; i < 11; ++i)
        ar.Read<quint32>(); // two zeros and the link settings: not used
    out.nPeriod = ar.Read<quint32>();
    out.nTimeDiv = ar.Read<quint32>();
    const quint32 channels = ar.Read<quint32>();
    CheckFits(ar, channels, kMinChannelBytes);
    for (quint32 i = 0; i < channels; ++i) {
        tagOscilloElem channel;
        ar >> channel.strName;
        channel.wAxisParam = ar.Read<quint16>();
        channel.dwColor = ar.Read<quint32>();
        channel.dwDataType = ar.Read<quint32>();
        // Scale and visibility are not stored with a channel; the series records carry them.
        channel.dScale = 1.0;
        channel.bVisible = 1;
        // Surplus channels are still read, which keeps the position right for what follows.
        if (out.channels.size() < maxSeries)
            out.channels.append(channel);
    }
    const quint32 series = ar.Read<quint32>();
    CheckFits(ar, series, kSeriesRecordBytes);
    for (quint32 j = 0; j < series; ++j) {
        tagTraceSeriesRecord record;
        record.bBitChannel = ar.Read<qint32>();
        record.dOffset = ar.Read<double>();
        record.dScale = ar.Read<double>();
        record.dwColor = ar.Read<quint32>();
        record.bVisible = ar.Read<quint8>() != 0;
        if (j < quint32(maxSeries))
            out.series.push_back(record);
    }
    out.bTrigEnable = ar.Read<quint32>();
    out.nTrigChannel = ar.Read<quint32>();
    out.nTrigCondition = ar.Read<quint32>();
    out.dTrigValue = ar.Read<double>();
    for (quint32 j = 0; j < series; ++j) {
        // On this path the view settings are not read and bHasTail is not set, so callers must
        // test it before using them.
        if (j >= quint32(maxSeries))
            return; // the rest of the file belongs to series this chart does not have
        const quint32 count = ar.Read<quint32>();
        CheckFits(ar, count, kPointBytes);
        tagTracePoints points;
        points.x.resize(count);
        points.y.resize(count);
        for (quint32 k = 0; k < count; ++k) {
            points.x[k] = ar.Read<double>();
            points.y[k] = ar.Read<double>();
        }
        out.points.push_back(std::move(points));
    }
    for (int i = 0; i < 3; ++i)
        ar.Read<quint32>(); // two zeros and the points limit
    out.bSeparate = ar.Read<quint32>();
    out.bScrollWnd = ar.Read<quint32>();
    out.bStopAfterTrig = ar.Read<quint32>();
    out.nStopTime = ar.Read<quint32>();
    out.bHasTail = true;
}

void WriteTraceDataFile(CArchive& ar, const tagTraceDataFile& file,
                        const std::function<void(CArchive&, int series)>& writePoints) {
    ar << quint32(0) << quint32(0);
    // Default link settings fill the place; the reader skips them.
    const tagSerialInfo link;
    ar << link.nPort << link.nBaudRate << link.nDataBits << link.nStopBits << link.nParity << link.dwIPAddr
       << link.nTcpPort << link.nUsbDevice << link.nExtraReplySeconds;
    ar << file.nPeriod << file.nTimeDiv << quint32(file.channels.size());
    for (const tagOscilloElem& channel : file.channels)
        ar << channel.strName << channel.wAxisParam << channel.dwColor << channel.dwDataType;
    ar << quint32(file.series.size());
    for (const tagTraceSeriesRecord& record : file.series)
        ar << record.bBitChannel << record.dOffset << record.dScale << record.dwColor
           << quint8(record.bVisible ? 1 : 0);
    ar << file.bTrigEnable << file.nTrigChannel << file.nTrigCondition << file.dTrigValue;
    // The callback must write a quint32 count and then x and y as doubles for each point, with a
    // count of 0 for an empty series, or the reader loses its place.
    for (int j = 0; j < int(file.series.size()); ++j)
        writePoints(ar, j);
    ar << quint32(0) << quint32(0) << kTracePointsLimit << file.bSeparate << file.bScrollWnd
       << file.bStopAfterTrig << file.nStopTime;
}
