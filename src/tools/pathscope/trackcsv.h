#pragma once
// The track as CSV: "Index" and the three channel columns, one row per sample. No widgets, so the reader
// can be fed any bytes.

#include "tools/pathscope/trackstate.h"

#include "baslet/core/csvdatamanager.h"

#include <QList>

namespace pathscope {

// The header and one row per sample; values as their channel's type shows them (BOOL "ON"/"OFF").
QList<tagCsvData> TrackCsvRows(const tagTrackState& state);
// Takes the channels and samples of CSV rows: the first row must be "Index" and three channel columns
// "NAME:TYPE" (an axis channel "AXISn(parameter):TYPE"); data rows with fewer than four fields are
// skipped; a BOOL value is 1 for "ON", else 0. A malformed header returns false and changes nothing.
bool ApplyTrackCsvRows(const QList<tagCsvData>& rows, tagTrackState& state);
// 1 when written: in the legacy code page without a mark when ansi is set, else UTF-8 behind its mark.
int ExportTrackCsv(const QString& path, const tagTrackState& state, bool ansi);
// 1 when imported; 0 and nothing changed for a missing, empty or malformed file.
int ImportTrackCsv(const QString& path, tagTrackState& state);

} // namespace pathscope
