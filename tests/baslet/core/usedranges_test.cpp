// Registers in use as runs per user: how they are made, who meets an area, and the first free place.
#include "baslet/core/usedranges.h"

#include <gtest/gtest.h>

namespace {

UsedRanges Sample() {
    return MakeUsedRanges({{u"TPID_SET"_qs, u"D"_qs, 0},
                           {u"TPID_SET"_qs, u"D"_qs, 1},
                           {u"TPID_SET"_qs, u"D"_qs, 2},
                           {u"MAIN"_qs, u"D"_qs, 10},
                           {u"TPID_SET"_qs, u"D"_qs, 5},
                           {u"MAIN"_qs, u"M"_qs, 3},
                           {u"MAIN"_qs, u"D"_qs, 2}});
}

TEST(UsedRanges, NumbersBecomeRunsPerUser) {
    const UsedRanges used = Sample();
    QStringList runs;
    for (const tagUsedRange& range : used)
        runs << u"%1 %2%3-%4"_qs.arg(range.strUser, range.strLetters).arg(range.nFirst).arg(range.nLast);
    EXPECT_EQ(runs, (QStringList{u"TPID_SET D0-2"_qs, u"TPID_SET D5-5"_qs, u"MAIN D2-2"_qs, u"MAIN D10-10"_qs,
                                 u"MAIN M3-3"_qs}));
}

TEST(UsedRanges, UsersOfAnAreaAndTheFirstFreePlace) {
    const UsedRanges used = Sample();
    EXPECT_EQ(RangeUsers(used, u"D"_qs, 0, 19), (QStringList{u"TPID_SET"_qs, u"MAIN"_qs}));
    EXPECT_EQ(RangeUsers(used, u"d"_qs, 3, 4), QStringList());
    EXPECT_EQ(RangeUsers(used, u"M"_qs, 0, 10), QStringList{u"MAIN"_qs});
    struct Case {
        qint32 from, last, count, start;
    };
    const Case cases[] = {
        {0, 7999, 2, 3},   // the gap D3-D4
        {0, 7999, 3, 6},   // too small a gap is passed
        {0, 7999, 5, 11},  // after the last use
        {20, 7999, 4, 20}, // nothing in the way
        {0, 12, 5, -1},    // no room before the end
        {0, 7999, 0, -1},  // nothing to place
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstFreeStart(used, u"D"_qs, c.from, c.last, c.count), c.start)
            << c.from << " " << c.last << " " << c.count;
}

} // namespace
