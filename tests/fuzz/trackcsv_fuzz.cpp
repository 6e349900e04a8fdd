// The track monitor's CSV import on arbitrary bytes: a file it takes gives exactly the three channels
// and one sample per data row of four fields, and the rows the export makes of it import the same.

#include "fuzzinput.h"

#include "tools/pathscope/trackcsv.h"

using namespace pathscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QList<tagCsvData> rows;
    CCsvDataManager::LoadData(rows, fuzz::AsFile(fuzz::ToByteArray(data, size)));
    tagTrackState state;
    state.samples = {{1, {1, 2, 3}}};
    const tagTrackState before = state;
    if (!ApplyTrackCsvRows(rows, state)) {
        if (state.channels != before.channels || state.samples.size() != 1)
            __builtin_trap();
        return 0;
    }
    qsizetype dataRows = 0;
    for (qsizetype r = 1; r < rows.size(); ++r)
        dataRows += rows[r].arrData.size() >= 4 ? 1 : 0;
    if (state.channels.size() != 3 || qsizetype(state.samples.size()) != dataRows)
        __builtin_trap();
    tagTrackState again;
    if (!ApplyTrackCsvRows(TrackCsvRows(state), again) || again.samples.size() != state.samples.size())
        __builtin_trap();
    for (int k = 0; k < 3; ++k) {
        if (again.channels[k].strName != state.channels[k].strName ||
            again.channels[k].dwDataType != state.channels[k].dwDataType ||
            again.channels[k].wAxisParam != state.channels[k].wAxisParam)
            __builtin_trap();
    }
    return 0;
}
