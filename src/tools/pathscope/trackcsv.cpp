/*
 * Turns a track into CSV rows and back, and passes those rows to and from a file through
 * CCsvDataManager. Export builds the whole row list first and then saves it. Import goes the other
 * way: the file is loaded into rows, the header is parsed into new channels, and the state is
 * changed once all three columns are accepted. Link, plane and axis ranges are not part of the
 * rows, so an import leaves them as they are.
 */
#include "tools/pathscope/trackcsv.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/elements/oscillovalues.h"

namespace pathscope {

namespace {

constexpr int kFields = 4;

} // namespace

QList<tagCsvData> TrackCsvRows(const tagTrackState& state) {
    QList<tagCsvData> rows(1);
    rows.reserve(qsizetype(state.samples.size()) + 1);
    rows[0].arrData << u"Index"_qs;
    for (const tagOscilloElem& channel : state.channels)
        rows[0].arrData << OscilloCsvColumnName(channel);
    for (const tagTrackItem& item : state.samples) {
        tagCsvData row;
        row.arrData << QString::number(item.nIndex);
        // Stops at the shorter of the channel list and the three values a sample holds, so neither
        // index runs out.
        for (int k = 0; k < state.channels.size() && k < 3; ++k)
            row.arrData << FormatOscilloValue(item.dValue[k], int(state.channels[k].dwDataType));
        rows.append(row);
    }
    return rows;
}

bool ApplyTrackCsvRows(const QList<tagCsvData>& rows, tagTrackState& state) {
    if (rows.isEmpty() || rows[0].arrData.size() < kFields || rows[0].arrData[0] != u"Index"_qs)
        return false;
    QList<tagOscilloElem> channels;
    for (int k = 1; k < kFields; ++k) {
        std::optional<tagOscilloElem> channel = ParseOscilloCsvColumn(rows[0].arrData[k]);
        if (!channel)
            return false;
        // The columns carry no colour, so imported channels take the state's line colour.
        channel->dwColor = state.dwLineColor;
        channels.append(*channel);
    }
    // Replaces the state from here on; returning earlier keeps the old channels and samples.
    state.channels = channels;
    state.samples.clear();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& fields = rows[r].arrData;
        if (fields.size() < kFields)
            continue;
        tagTrackItem item;
        item.nIndex = g_StrToInt32(fields[0]);
        for (int k = 0; k < 3; ++k) {
            const QString& text = fields[k + 1];
            // Exported BOOL values are "ON" and "OFF": read as the numbers they stand for.
            item.dValue[k] =
                channels[k].dwDataType == ZQM_DATA_BOOL ? (text == u"ON"_qs ? 1 : 0) : text.toDouble();
        }
        state.samples.push_back(item);
    }
    return true;
}

int ExportTrackCsv(const QString& path, const tagTrackState& state, bool ansi) {
    return CCsvDataManager::SaveData(TrackCsvRows(state), path, ansi ? 1 : 0);
}

int ImportTrackCsv(const QString& path, tagTrackState& state) {
    QList<tagCsvData> rows;
    if (!CCsvDataManager::LoadData(rows, path))
        return 0;
    return ApplyTrackCsvRows(rows, state) ? 1 : 0;
}

} // namespace pathscope
