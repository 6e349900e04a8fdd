/*
 * Reads and writes the track monitor's state through functions that look at the archive's
 * direction, so the order of fields is kept in a single place. SerializeTrackState runs the
 * header, channels, axis limits, view settings and samples in the order of the file; moving a call
 * changes the format. Counts read from a file are compared with the bytes left before lists grow,
 * and a failure is thrown as an archive exception through the serializer to its caller.
 */
#include "tools/pathscope/trackstate.h"

#include "tools/common/monitorstatefile.h"

#include "baslet/elements/elementtypes.h"
#include "platform/archive.h"

namespace pathscope {

namespace {

// The smallest channel entry: an empty name without its Unicode tag, the parameter id, colour and type.
constexpr qint64 kMinChannelBytes = 1 + 2 + 4 + 4;
constexpr qint64 kSampleBytes = 4 + 3 * 8;

// A count that the bytes left cannot hold is refused before anything is made room for.
qint32 ReadCount(CArchive& ar, qint64 bytesEach) {
    const qint32 count = ar.Read<qint32>();
    // Dividing the bytes left gives the highest count possible: with 60 left and 28 per sample, 2
    // passes and 3 throws.
    if (count < 0 || count > ar.GetRemainingBytes() / bytesEach)
        throw CArchiveException(CArchiveException::endOfFile);
    return count;
}

void SerializeChannels(CArchive& ar, QList<tagOscilloElem>& channels) {
    if (ar.IsStoring()) {
        ar << qint32(channels.size());
        for (const tagOscilloElem& channel : channels)
            ar << channel.strName << channel.wAxisParam << channel.dwColor << channel.dwDataType;
        return;
    }
    const qint32 count = ReadCount(ar, kMinChannelBytes);
    for (qint32 i = 0; i < count; ++i) {
        tagOscilloElem entry;
        ar >> entry.strName >> entry.wAxisParam >> entry.dwColor >> entry.dwDataType;
        // Entries past the third are still read in full, because the fields that follow start
        // behind them.
        if (i >= 3)
            continue;
        // Grows the list when it holds fewer channels; a file with fewer than three entries leaves
        // the later channels as they were.
        if (i >= channels.size())
            channels.resize(i + 1);
        // Copies just the four stored fields, so the element's other members keep their values.
        tagOscilloElem& channel = channels[i];
        channel.strName = entry.strName;
        channel.wAxisParam = entry.wAxisParam;
        channel.dwColor = entry.dwColor;
        channel.dwDataType = entry.dwDataType;
    }
}

void SerializeSamples(CArchive& ar, std::vector<tagTrackItem>& samples) {
    if (ar.IsStoring()) {
        ar << qint32(samples.size());
        for (const tagTrackItem& item : samples)
            ar << item.nIndex << item.dValue[0] << item.dValue[1] << item.dValue[2];
        return;
    }
    const qint32 count = ReadCount(ar, kSampleBytes);
    samples.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        tagTrackItem item;
        ar >> item.nIndex >> item.dValue[0] >> item.dValue[1] >> item.dValue[2];
        samples.push_back(item);
    }
}

} // namespace

tagTrackState::tagTrackState() {
    // No controller address until the person gives one.
    link.dwIPAddr = 0;
    for (const char* name : {"D0", "D1", "D2"}) {
        tagOscilloElem channel;
        channel.strName = QString::fromLatin1(name);
        channel.dwDataType = ZQM_DATA_INT;
        channels.append(channel);
    }
}

void SerializeTrackState(CArchive& ar, tagTrackState& state) {
    // SerializeSamples appends while loading, so old samples have to go first.
    if (ar.IsLoading())
        state.samples.clear();
    SerializeMonitorHeader(ar, state.nInterface, state.link, state.nPeriod);
    SerializeChannels(ar, state.channels);
    for (double& minimum : state.dMin)
        SerializeField(ar, minimum);
    for (double& maximum : state.dMax)
        SerializeField(ar, maximum);
    SerializeField(ar, state.nPlane);
    state.nPlane = ValidTrackPlane(state.nPlane);
    SerializeField(ar, state.bAutoFit);
    SerializeField(ar, state.bEqualScale);
    SerializeField(ar, state.dwLineColor);
    SerializeField(ar, state.bMaximized);
    SerializeSamples(ar, state.samples);
    // A stream that ends behind the samples is accepted, and nRawTcp is then not read here.
    if (ar.IsStoring() || ar.GetRemainingBytes() >= 4)
        SerializeField(ar, state.link.nRawTcp);
}

int SaveTrackStateFile(const QString& path, const tagTrackState& state) {
    // Storing only reads the state; one serializer serves both directions.
    return SaveMonitorStateFile(
        path, [&](CArchive& ar) { SerializeTrackState(ar, const_cast<tagTrackState&>(state)); });
}

int LoadTrackStateFile(const QString& path, tagTrackState& state) {
    return LoadMonitorStateFile(path, [&](CArchive& ar) { SerializeTrackState(ar, state); });
}

} // namespace pathscope
