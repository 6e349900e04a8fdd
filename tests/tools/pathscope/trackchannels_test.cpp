// The channel grid's texts and the period field's corrections.
#include "tools/pathscope/trackchannels.h"

#include "baslet/elements/elementtypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TrackChannelsTest, TheGridShowsVariablesAxesAndElementsByTheirNames) {
    struct Case {
        const char* name;
        quint16 axisParam;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{"D100", 0, "D100"},
                                           {"Speed#00001234", 0, "Speed"},
                                           {"AXIS1", 17, "Axis1(Input1-ActPosition)"},
                                           {"AXIS12", 18, "Axis12(Input2-ActVelocity)"},
                                           {"AXIS2", 999, "AXIS2"}}) {
        tagOscilloElem channel;
        channel.strName = QString::fromLatin1(c.name);
        channel.wAxisParam = c.axisParam;
        EXPECT_EQ(TrackChannelShownName(channel), QString::fromLatin1(c.shown)) << c.name;
    }
}

TEST(TrackChannelsTest, TypesShowAsTheFourChannelTypes) {
    for (const auto& [type, text] : std::vector<std::pair<quint32, const char*>>{{ZQM_DATA_BOOL, "BOOL"},
                                                                                 {ZQM_DATA_WORD, "INT"},
                                                                                 {ZQM_DATA_INT, "INT"},
                                                                                 {ZQM_DATA_DWORD, "DINT"},
                                                                                 {ZQM_DATA_DINT, "DINT"},
                                                                                 {ZQM_DATA_REAL, "REAL"},
                                                                                 {ZQM_DATA_BYTE, "INT"}})
        EXPECT_EQ(TrackChannelTypeText(type), QString::fromLatin1(text)) << type;
}

TEST(TrackChannelsTest, ThePeriodStaysWithinOneToOneThousandMilliseconds) {
    for (const auto& [typed, kept] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {20, 20}, {1000, 1000}, {1001, 1000}, {-5, 1000}})
        EXPECT_EQ(ClampTrackPeriod(typed), kept) << typed;
    // The controller answers in eighths of a millisecond.
    for (const auto& [units, shown] : std::vector<std::pair<int, int>>{{160, 20}, {40, 5}, {7, 1}, {0, 1}})
        EXPECT_EQ(TrackPeriodFromUnits(units), shown) << units;
}

} // namespace
