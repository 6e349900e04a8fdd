// The track's arithmetic without widgets: planes, the bounded history and the fitting of the axis
// ranges.
#include "tools/pathscope/trackdata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pathscope;

namespace {

// Exercises three independent pieces of track arithmetic on plain values: the lookup that assigns
// two of the three channels to the chart's axes, the trimming of the sample history, and the
// fitting of two axis ranges to a chart size. The trimming and fitting functions change their
// arguments in place, so the tests set up fresh values before each call and inspect them
// afterwards.
TEST(TrackDataTest, PlanesPutTheirChannelsOnTheAxesAndOutOfRangeIndexesGiveXY) {
    struct Case {
        int index;
        const char* name;
        int horizontal;
        int vertical;
        const char* bottom;
        const char* left;
    };
    // Indexes 7 and -1 lie outside the six planes on either side and fall back to plane 0, so a
    // stored index needs no check before the lookup.
    for (const Case& c : std::vector<Case>{{0, "XY", 0, 1, "1053", "1054"},
                                           {2, "YX", 1, 0, "1054", "1053"},
                                           {5, "ZY", 2, 1, "1055", "1054"},
                                           {7, "XY", 0, 1, "1053", "1054"},
                                           {-1, "XY", 0, 1, "1053", "1054"}}) {
        const tagTrackPlane& plane = TrackPlane(c.index);
        EXPECT_STREQ(plane.pszName, c.name) << c.index;
        EXPECT_EQ(plane.nHorizontal, c.horizontal) << c.index;
        EXPECT_EQ(plane.nVertical, c.vertical) << c.index;
        EXPECT_STREQ(plane.pszBottomTitleKey, c.bottom) << c.index;
        EXPECT_STREQ(plane.pszLeftTitleKey, c.left) << c.index;
    }
    // Every ordered pair of two different channels is one plane.
    std::vector<std::string> names;
    // Ties the title keys to the channel numbers: a plane whose axes are changed without its
    // titles fails here. The name list below also fixes the order, on which a stored plane index
    // depends.
    for (int i = 0; i < kTrackPlaneCount; ++i) {
        const tagTrackPlane& plane = TrackPlane(i);
        EXPECT_NE(plane.nHorizontal, plane.nVertical);
        EXPECT_STREQ(plane.pszBottomTitleKey, kTrackChannelKeys[plane.nHorizontal]);
        EXPECT_STREQ(plane.pszLeftTitleKey, kTrackChannelKeys[plane.nVertical]);
        names.push_back(plane.pszName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"XY", "XZ", "YX", "YZ", "ZX", "ZY"}));
}

TEST(TrackDataTest, TheHistoryLosesItsOldestHalfAtTheBound) {
    // One item below the bound is the largest history that stays whole; the indexes equal the
    // positions, so the survivors show which end was cut.
    std::vector<tagTrackItem> items(kTrackTrimAt - 1);
    for (qsizetype i = 0; i < kTrackTrimAt - 1; ++i)
        items[i].nIndex = static_cast<qint32>(i);
    EXPECT_EQ(TrimTrackHistory(items), 0);
    EXPECT_EQ(static_cast<qsizetype>(items.size()), kTrackTrimAt - 1);

    items.push_back({static_cast<qint32>(kTrackTrimAt - 1), {1, 2, 3}});
    // The bound works out at 7200000 items. Reaching it drops the first 3600000, so the remaining
    // indexes run from 3600000 to 7199999 with the newest item intact.
    EXPECT_EQ(TrimTrackHistory(items), kTrackTrimBy);
    ASSERT_EQ(static_cast<qsizetype>(items.size()), 3600000);
    EXPECT_EQ(items.front().nIndex, 3600000);
    EXPECT_EQ(items.back().nIndex, 7199999);
    EXPECT_EQ(items.back().dValue[2], 3);
}

TEST(TrackDataTest, FittingAddsMarginsAndOneAroundASingleValue) {
    tagTrackRange horizontal{0, 18};
    tagTrackRange vertical{5, 5};
    // The margin is 1/18 of the span on each side: 18 gives 1, hence -1 to 19. A span of zero
    // would give no margin, so a single value gets one unit either way, 5 becoming 4 to 6.
    FitTrackRanges(horizontal, vertical, false, 600, 300);
    EXPECT_DOUBLE_EQ(horizontal.dMin, -1);
    EXPECT_DOUBLE_EQ(horizontal.dMax, 19);
    EXPECT_DOUBLE_EQ(vertical.dMin, 4);
    EXPECT_DOUBLE_EQ(vertical.dMax, 6);
}

TEST(TrackDataTest, EqualScaleWidensTheNarrowerAxisEvenly) {
    // A chart twice as wide as high: the horizontal range becomes twice the vertical one.
    tagTrackRange horizontal{0, 10};
    tagTrackRange vertical{0, 10};
    FitTrackRanges(horizontal, vertical, true, 600, 300);
    EXPECT_DOUBLE_EQ(vertical.dMin, -10.0 / 18);
    EXPECT_DOUBLE_EQ(vertical.dMax, 10 + 10.0 / 18);
    EXPECT_DOUBLE_EQ(horizontal.Span(), 2 * vertical.Span());
    // The sum of both ends stays 10, so the centre stays at 5: the extra width was split evenly.
    EXPECT_DOUBLE_EQ(horizontal.dMin + horizontal.dMax, 10);

    // A wide track on a tall chart grows vertically instead.
    horizontal = {0, 100};
    vertical = {0, 10};
    // With margins the horizontal span is about 111.1; the chart is twice as high as wide, so the
    // vertical span grows to about 222.2 around 5.
    FitTrackRanges(horizontal, vertical, true, 300, 600);
    EXPECT_DOUBLE_EQ(horizontal.Span(), 100 + 200.0 / 18);
    EXPECT_DOUBLE_EQ(vertical.Span(), 2 * horizontal.Span());
    EXPECT_DOUBLE_EQ(vertical.dMin + vertical.dMax, 10);

    // An axis not laid out yet leaves the margins alone.
    horizontal = {0, 10};
    vertical = {0, 10};
    // A width of 0 gives no usable ratio, so both spans stay at 10 plus two margins, about 11.1.
    FitTrackRanges(horizontal, vertical, true, 0, 300);
    EXPECT_DOUBLE_EQ(horizontal.Span(), vertical.Span());
}

} // namespace
