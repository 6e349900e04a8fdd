/*
 * Looks up drawing planes by a checked index, shortens the sample history and fits axis ranges to
 * a path. FitTrackRanges first adds a margin to both ranges and then, for equal scale, widens one
 * of them around its centre, so the path stays inside.
 */
#include "trackdata.h"

#include <algorithm>

namespace pathscope {

namespace {

constexpr tagTrackPlane kPlanes[kTrackPlaneCount] = {
    {"XY", 0, 1, "1053", "1054"}, {"XZ", 0, 2, "1053", "1055"}, {"YX", 1, 0, "1054", "1053"},
    {"YZ", 1, 2, "1054", "1055"}, {"ZX", 2, 0, "1055", "1053"}, {"ZY", 2, 1, "1055", "1054"},
};

void Widen(tagTrackRange& range, double by) {
    range.dMin -= by;
    range.dMax += by;
}

void AddMargin(tagTrackRange& range) {
    double margin = range.Span() / 18;
    // A span of 180 gives 10 on both sides; a span of 0 gives 1, so a motionless axis still has a
    // width.
    Widen(range, margin < 0.01 ? 1 : margin);
}

} // namespace

int ValidTrackPlane(int index) {
    return index >= 0 && index < kTrackPlaneCount ? index : 0;
}

const tagTrackPlane& TrackPlane(int index) {
    return kPlanes[ValidTrackPlane(index)];
}

qsizetype TrimTrackHistory(std::vector<tagTrackItem>& items) {
    if (static_cast<qsizetype>(items.size()) < kTrackTrimAt)
        return 0;
    items.erase(items.begin(), items.begin() + kTrackTrimBy);
    return kTrackTrimBy;
}

void FitTrackRanges(tagTrackRange& horizontal, tagTrackRange& vertical, bool equalScale, int horizontalPixels,
                    int verticalPixels) {
    AddMargin(horizontal);
    AddMargin(vertical);
    if (!equalScale || horizontalPixels <= 0 || verticalPixels <= 0)
        return;
    double lengthH = horizontalPixels;
    double lengthV = verticalPixels;
    // Spans of 20 by 20 on 400 by 200 pixels want a width of 40, so 10 is added on the left and
    // right.
    double wantedWidth = vertical.Span() * lengthH / lengthV;
    if (wantedWidth > horizontal.Span())
        Widen(horizontal, (wantedWidth - horizontal.Span()) / 2);
    else
        Widen(vertical, (horizontal.Span() * lengthV / lengthH - vertical.Span()) / 2);
}

} // namespace pathscope
