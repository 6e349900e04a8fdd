#pragma once
// The track monitor's settings with its sampled track, as "Track.data" and any exported "*.data" file
// hold them. No widgets, so the reader can be fed any bytes.

#include "tools/pathscope/trackdata.h"

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/elements/oscilloelem.h"

#include <QList>

#include <vector>

class CArchive;

namespace pathscope {

struct tagTrackState {
    EnumInterfaceType nInterface = INTERFACE_COM;
    tagSerialInfo link;
    qint32 nPeriod = 20; // ms
    // X, Y and Z.
    QList<tagOscilloElem> channels;
    double dMin[3] = {-10000.0, -10000.0, -10000.0};
    double dMax[3] = {10000.0, 10000.0, 10000.0};
    qint32 nPlane = 0;
    qint32 bAutoFit = 1;
    qint32 bEqualScale = 0;
    quint32 dwLineColor = 0x80FF; // RGB, red in the low byte
    qint32 bMaximized = 0;
    std::vector<tagTrackItem> samples;

    // D0, D1 and D2 as INT.
    tagTrackState();
};

// Stores or loads the state in file order. Loading empties the samples first, takes the first three
// channel entries and drops the rest, reads a plane above 5 as 0 and the link's last word only when its
// bytes are there. A stream ending early, or a count beyond the bytes left, raises the archive's
// end-of-file error with what was read before it kept.
void SerializeTrackState(CArchive& ar, tagTrackState& state);
// 1 when the file was written completely; a failed write leaves the previous file.
int SaveTrackStateFile(const QString& path, const tagTrackState& state);
// 1 when the file was read completely; 0 and nothing changed without a readable file; 0 with what was
// read before the damage kept for a damaged one.
int LoadTrackStateFile(const QString& path, tagTrackState& state);

} // namespace pathscope
