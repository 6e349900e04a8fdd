#pragma once
// The track monitor's data without widgets: one sample of the track, the six planes the path is drawn
// in, the bounded history and the fitting of the axis ranges to the visible path.

#include <QtGlobal>

#include <vector>

namespace pathscope {

// One sample of the track: the controller's sample index and the values of the X, Y and Z channels.
struct tagTrackItem {
    qint32 nIndex = 0;
    double dValue[3] = {0, 0, 0};
};

// A plane: the channels (0 X, 1 Y, 2 Z) on the horizontal and the vertical axis, with the language keys of
// their axis titles.
struct tagTrackPlane {
    const char* pszName;
    int nHorizontal;
    int nVertical;
    const char* pszBottomTitleKey;
    const char* pszLeftTitleKey;
};

constexpr int kTrackPlaneCount = 6;
// The language keys that name the channels X, Y and Z.
constexpr const char* kTrackChannelKeys[3] = {"1053", "1054", "1055"};

// The plane of an index; an index outside 0 to 5 gives plane "XY".
const tagTrackPlane& TrackPlane(int index);
int ValidTrackPlane(int index);

// The history is halved when it reaches this many samples, so long runs stay bounded.
constexpr qsizetype kTrackTrimAt = 7200000;
constexpr qsizetype kTrackTrimBy = 3600000;
// Removes the oldest half of the list once it holds kTrackTrimAt samples; returns how many went, so the
// plane series lose the same points.
qsizetype TrimTrackHistory(std::vector<tagTrackItem>& items);

struct tagTrackRange {
    double dMin = 0;
    double dMax = 0;
    double Span() const { return dMax - dMin; }
};

// The axis ranges that show a path with the given extremes: widened by an eighteenth of each span (1 when
// the span is tiny) and, with equal scale, the narrower one widened evenly so both axes have the same
// units per pixel over their pixel lengths.
void FitTrackRanges(tagTrackRange& horizontal, tagTrackRange& vertical, bool equalScale, int horizontalPixels,
                    int verticalPixels);

} // namespace pathscope
