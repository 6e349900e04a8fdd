/*
 * Turns the monitor's state into a binary archive or CSV rows and back. One serializer runs in
 * both directions, so the order of its calls is the file layout; helpers check the channel count,
 * the trigger and the point counts on the way in. Loading works on a copy that replaces the
 * caller's state at the end, and a CSV header is parsed before the state is reset. Saving and
 * trimming share a cut time: SequenceTrimTime picks it, and StorePoints turns it into a point
 * count per series through NearestPoint.
 */
#include "sequencestate.h"

#include "tools/common/monitorstatefile.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/elements/oscillovalues.h"
#include "platform/archive.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace stepwatch {

namespace {

void StoreChannels(CArchive& ar, const QList<tagOscilloElem>& channels) {
    ar << qint32(channels.size());
    for (const tagOscilloElem& channel : channels)
        ar << channel.strName << channel.wAxisParam << channel.dwColor << channel.dwDataType;
}

// The conditions of the trigger: above, equal, below, at least, at most.
constexpr qint32 kTriggerConditions = 5;

void LoadChannels(CArchive& ar, QList<tagOscilloElem>& channels) {
    const qint32 count = ar.Read<qint32>();
    // The monitor has six series: a file announcing more is none of its own.
    if (count < 0 || count > tagSequenceState::kSeriesCount)
        throw CArchiveException(CArchiveException::badIndex);
    for (qint32 i = 0; i < count; ++i) {
        tagOscilloElem channel;
        ar >> channel.strName >> channel.wAxisParam >> channel.dwColor >> channel.dwDataType;
        channels.append(channel);
    }
}

// A trigger on a channel that is not there, or with a condition the monitor has not, is off; so is one
// that a short file breaks off in, since the state keeps what a short file gave.
void LoadTrigger(CArchive& ar, tagSequenceState& state) {
    // Cleared before the first read, because a read that throws must leave the trigger off; the
    // three numbers go through locals until they have been checked.
    state.nTriggerEnable = state.nTriggerChannel = state.nTriggerCondition = 0;
    const qint32 enable = ar.Read<qint32>();
    const qint32 channel = ar.Read<qint32>();
    const qint32 condition = ar.Read<qint32>();
    state.dTriggerValue = ar.Read<double>();
    // The channels must be loaded by now, as the index is checked against them. With no channels
    // even index 0 is refused. The value read above stays either way.
    if (channel < 0 || channel >= state.channels.size() || condition < 0 || condition >= kTriggerConditions)
        return;
    state.nTriggerEnable = enable;
    state.nTriggerChannel = channel;
    state.nTriggerCondition = condition;
}

// The order of these calls is the layout of a series in the file. The trigger mark is not part of
// it, so a loaded series keeps the -1 that ResetChannels gave it.
void SerializeSeriesSettings(CArchive& ar, tagSequenceSeries& series) {
    SerializeField(ar, series.bStep);
    SerializeField(ar, series.dOffset);
    SerializeField(ar, series.dScale);
    SerializeField(ar, series.dwColor);
    SerializeField(ar, series.bShown);
}

void StorePoints(CArchive& ar, const tagSequenceSeries& series, std::optional<double> cutTime) {
    size_t count = series.points.size();
    // The nearest point itself is written too, hence the + 1. With points at 0, 20 and 40 ms, a
    // cut at 25 gives index 1 and so two points; a cut before the first point gives none.
    if (cutTime) {
        const std::optional<size_t> last = series.NearestPoint(*cutTime);
        count = last ? *last + 1 : 0;
    }
    ar << qint32(count);
    for (size_t i = 0; i < count; ++i)
        ar << series.points[i].dTime << series.points[i].dValue;
}

void LoadPoints(CArchive& ar, tagSequenceSeries& series) {
    // A point takes 16 bytes, so 40 bytes left allow 2 points and a count of 3 is refused.
    // Dividing the bytes avoids an overflow that multiplying the count could cause. The
    // end-of-file cause lets the load keep the series read before this one, while this one stays
    // empty.
    const qint32 count = ar.Read<qint32>();
    series.points.clear();
    // Refuse a count beyond the bytes left before reserving for it.
    if (count < 0 || quint64(count) > quint64(ar.GetRemainingBytes()) / (2 * sizeof(double)))
        throw CArchiveException(CArchiveException::endOfFile);
    series.points.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        tagSequencePoint point;
        ar >> point.dTime >> point.dValue;
        series.points.push_back(point);
    }
}

} // namespace

// A binary search, so the points must be in ascending order of time.
std::optional<size_t> tagSequenceSeries::NearestPoint(double time) const {
    if (points.empty() || time < points.front().dTime)
        return std::nullopt;
    // The first point after the time; the one before it is the later of two at one time.
    const auto after =
        std::upper_bound(points.begin(), points.end(), time,
                         [](double t, const tagSequencePoint& point) { return t < point.dTime; });
    // Cannot wrap below zero: the time is not before the first point, so the search has passed at
    // least that one.
    const size_t before = size_t(after - points.begin()) - 1;
    // A tie goes to the earlier point: between 0 and 10 ms, time 5 gives the point at 0 and time 6
    // the one at 10.
    if (after == points.end() || time - points[before].dTime <= after->dTime - time)
        return before;
    return before + 1;
}

quint32 SequenceDefaultColor(int position) {
    static constexpr std::array<quint32, tagSequenceState::kSeriesCount> colours = {
        160 | 82 << 8 | 45 << 16, 0 | 255 << 8 | 0 << 16,   96 | 96 << 8 | 96 << 16,
        0 | 0 << 8 | 255 << 16,   255 | 0 << 8 | 255 << 16, 253 | 99 << 8 | 71 << 16,
    };
    // The sign is tested before the cast to size_t, which would turn a negative position into a
    // huge index. Positions outside the table get 0, black.
    return position >= 0 && position < int(colours.size()) ? colours[size_t(position)] : 0;
}

tagSequenceState::tagSequenceState() {
    // No controller address until the person gives one.
    link.dwIPAddr = 0;
    ResetChannels();
}

// The link, period, buffer and view settings are left alone, so a CSV import replaces the channels
// and points without disturbing them.
void tagSequenceState::ResetChannels() {
    channels.clear();
    for (int i = 0; i < kSeriesCount; ++i) {
        series[size_t(i)] = tagSequenceSeries();
        series[size_t(i)].dwColor = SequenceDefaultColor(i);
    }
    nTriggerEnable = 0;
    nTriggerChannel = 0;
    nTriggerCondition = 0;
    dTriggerValue = 0;
}

void SerializeSequenceState(CArchive& ar, tagSequenceState& state, std::optional<double> cutTime) {
    // Loading starts from empty channels and series, so a stream that ends early cannot leave old
    // points beside new channels.
    if (ar.IsLoading())
        state.ResetChannels();
    SerializeMonitorHeader(ar, state.nInterface, state.link, state.nPeriod);
    SerializeField(ar, state.nTimeStep);
    if (ar.IsStoring())
        StoreChannels(ar, state.channels);
    else
        LoadChannels(ar, state.channels);

    // Stored as six; on loading the file's own number replaces it and drives the loops below. A
    // negative number runs neither loop.
    qint32 seriesCount = tagSequenceState::kSeriesCount;
    SerializeField(ar, seriesCount);
    for (qint32 i = 0; i < seriesCount; ++i) {
        // Settings beyond the sixth series are read into a throwaway to keep the stream position
        // right for the trigger that follows.
        tagSequenceSeries dropped;
        SerializeSeriesSettings(ar, i < tagSequenceState::kSeriesCount ? state.series[size_t(i)] : dropped);
    }
    if (ar.IsStoring()) {
        ar << state.nTriggerEnable << state.nTriggerChannel << state.nTriggerCondition << state.dTriggerValue;
    } else {
        LoadTrigger(ar, state);
    }
    for (qint32 i = 0; i < std::min<qint32>(seriesCount, tagSequenceState::kSeriesCount); ++i) {
        if (ar.IsStoring())
            StorePoints(ar, state.series[size_t(i)], cutTime);
        else
            LoadPoints(ar, state.series[size_t(i)]);
    }
    // A file announcing more series than the program keeps ends after the sixth point record.
    if (seriesCount > tagSequenceState::kSeriesCount)
        return;
    SerializeField(ar, state.bMaximized);
    SerializeField(ar, state.bAutoSave);
    SerializeField(ar, state.nBufferSize);
    SerializeField(ar, state.bStacked);
    SerializeField(ar, state.bFollow);
    // Optional on loading: with fewer than 4 bytes left the field is skipped, so a file that ends
    // at the follow flag raises no end-of-file error here.
    if (ar.IsStoring() || ar.GetRemainingBytes() >= 4)
        SerializeField(ar, state.link.nRawTcp);
}

// Each channel takes two columns, time and value, so channel k owns columns 2k and 2k + 1. Rows
// pair points by index, not by time: the times in one row may differ between channels.
QList<tagCsvData> SequenceCsvRows(const tagSequenceState& state) {
    const int channelCount = std::min<int>(int(state.channels.size()), tagSequenceState::kSeriesCount);
    QList<tagCsvData> rows(1);
    size_t longest = 0;
    for (int k = 0; k < channelCount; ++k) {
        rows[0].arrData << OscilloCsvTimeHeader() << OscilloCsvColumnName(state.channels[k]);
        longest = std::max(longest, state.series[size_t(k)].points.size());
    }
    for (size_t r = 0; r < longest; ++r) {
        tagCsvData row;
        for (int k = 0; k < channelCount; ++k) {
            const std::vector<tagSequencePoint>& points = state.series[size_t(k)].points;
            // The time is cut to whole milliseconds, 20.9 becoming 20. A channel that has run out
            // of points still gets two empty cells, or the columns of the channels after it would
            // shift.
            if (r < points.size())
                row.arrData << QString::number(qint64(std::trunc(points[r].dTime)))
                            << FormatOscilloValue(points[r].dValue, int(state.channels[k].dwDataType));
            else
                row.arrData << QString() << QString();
        }
        rows.append(row);
    }
    return rows;
}

bool ApplySequenceCsvRows(const QList<tagCsvData>& rows, tagSequenceState& state) {
    if (rows.isEmpty())
        return false;
    const std::optional<QList<tagOscilloElem>> parsed =
        ParseOscilloCsvHeader(rows[0].arrData, tagSequenceState::kSeriesCount);
    if (!parsed)
        return false;
    QList<tagOscilloElem> channels = *parsed;
    for (int k = 0; k < int(channels.size()); ++k)
        channels[k].dwColor = SequenceDefaultColor(k);
    // Only now is the old content dropped, as the header has been accepted. The reset also empties
    // the channel list, so it has to precede the assignment.
    state.ResetChannels();
    state.channels = channels;
    for (int k = 0; k < int(channels.size()); ++k) {
        tagSequenceSeries& series = state.series[size_t(k)];
        series.bStep = channels[k].dwDataType == ZQM_DATA_BOOL ? 1 : 0;
        series.bShown = 1;
    }
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& fields = rows[r].arrData;
        // A pair needs both of its cells: a row of 5 fields serves channels 0 and 1 and ignores
        // the fifth.
        for (int k = 0; k < int(channels.size()) && 2 * k + 1 < fields.size(); ++k) {
            const QString& time = fields[2 * k];
            const QString& value = fields[2 * k + 1];
            // These are the padding cells of a shorter channel; reading them as numbers would add
            // points at time 0.
            if (time.isEmpty() || value.isEmpty())
                continue;
            // A BOOL cell is 1 only for the exact text ON. In the other types, text that is not a
            // number reads as 0.
            const double number =
                channels[k].dwDataType == ZQM_DATA_BOOL ? (value == u"ON"_qs ? 1 : 0) : value.toDouble();
            state.series[size_t(k)].points.push_back({time.toDouble(), number});
        }
    }
    return true;
}

int SaveSequenceStateFile(const QString& path, const tagSequenceState& state, std::optional<double> cutTime) {
    // Storing only reads the state; one serializer serves both directions.
    return SaveMonitorStateFile(path, [&](CArchive& ar) {
        SerializeSequenceState(ar, const_cast<tagSequenceState&>(state), cutTime);
    });
}

int LoadSequenceStateFile(const QString& path, tagSequenceState& state) {
    // Reading into a copy lets a refused file be dropped whole, while fields that a short file
    // does not reach keep the caller's values.
    tagSequenceState loaded = state;
    bool refused = false;
    const int result = LoadMonitorStateFile(path, [&](CArchive& ar) {
        try {
            SerializeSequenceState(ar, loaded);
        } catch (const CArchiveException& e) {
            // The cause is noted and the exception passed on, so the shared loader ends as for
            // other errors and only this flag tells a refused file from a short one.
            refused = e.m_cause == CArchiveException::badIndex;
            throw;
        }
    });
    if (refused)
        return -1;
    state = std::move(loaded);
    return result;
}

int ExportSequenceCsv(const QString& path, const tagSequenceState& state, bool ansi) {
    if (!g_fCreateAllDir(QFileInfo(path).absolutePath()))
        return 0;
    return CCsvDataManager::SaveData(SequenceCsvRows(state), path, ansi ? 1 : 0);
}

int ImportSequenceCsv(const QString& path, tagSequenceState& state) {
    QList<tagCsvData> rows;
    if (!CCsvDataManager::LoadData(rows, path))
        return 0;
    return ApplySequenceCsvRows(rows, state) ? 1 : 0;
}

QString SequenceAutoSaveName(const QDateTime& localTime) {
    return g_TimeStampName(localTime) + u".data"_qs;
}

std::optional<double> SequenceTrimTime(int channelCount, int bufferSize,
                                       const std::function<size_t(int)>& pointCount,
                                       const std::function<double(int, size_t)>& timeAt) {
    // Below 2 the half minus one would wrap around as an unsigned index.
    if (bufferSize < 2)
        return std::nullopt;
    for (int k = 0; k < channelCount; ++k) {
        // The first full channel sets the time for them all. A size of 10 gives index 4, so points
        // 0 to 4 of that channel go and 5 of its first 10 stay.
        if (pointCount(k) >= size_t(bufferSize))
            return timeAt(k, size_t(bufferSize) / 2 - 1);
    }
    return std::nullopt;
}

} // namespace stepwatch
