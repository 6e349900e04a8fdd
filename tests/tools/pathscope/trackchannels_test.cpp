// The channel grid's type texts and the word-only renaming of a track channel.
#include "tools/pathscope/trackchannels.h"

#include "baslet/elements/elementtypes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pathscope;

namespace {

// Drives the channel grid's helpers with tables of input and expected result, so no widget is
// needed. One table goes from a stored element type to the text shown, the next passes typed names
// to TrackChannelForName along with the channel being renamed and the known variables, and the
// last checks which types TrackTypeChoices offers for a name. The loops attach the row's input to
// their checks, so a failure names its row.
TEST(TrackChannelsTest, TypesShowAsTheFourChannelTypes) {
    // Seven element types fold into four texts: WORD, INT and BYTE give INT, DWORD and DINT give
    // DINT. The text alone therefore does not lead back to the stored type.
    for (const auto& [type, text] : std::vector<std::pair<quint32, const char*>>{{ZQM_DATA_BOOL, "BOOL"},
                                                                                 {ZQM_DATA_WORD, "INT"},
                                                                                 {ZQM_DATA_INT, "INT"},
                                                                                 {ZQM_DATA_DWORD, "DINT"},
                                                                                 {ZQM_DATA_DINT, "DINT"},
                                                                                 {ZQM_DATA_REAL, "REAL"},
                                                                                 {ZQM_DATA_BYTE, "INT"}})
        EXPECT_EQ(TrackChannelTypeText(type), QString::fromLatin1(text)) << type;
}

TEST(TrackChannelsTest, TypedNamesBecomeWordChannelsOrAreRefused) {
    tagOscilloElem variable;
    variable.strName = u"Speed#00001234"_qs;
    variable.dwDataType = ZQM_DATA_REAL;
    const QList<tagOscilloElem> variables = {variable};
    struct Case {
        const char* typed;
        quint32 previousType;
        const char* name; // null: refused
        quint32 type;
    };
    // The old type survives only where the new element allows it: D100 stays REAL after REAL but
    // becomes INT after BOOL, C210 becomes DINT after INT yet keeps REAL, and C10 is INT even
    // after REAL. For "speed" the lookup ignores case and the suffix, and the variable's own REAL
    // wins over the channel's INT.
    for (const Case& c : std::vector<Case>{{"d100", ZQM_DATA_REAL, "D100", ZQM_DATA_REAL},
                                           {"D100", ZQM_DATA_BOOL, "D100", ZQM_DATA_INT},
                                           {"C10", ZQM_DATA_REAL, "C10", ZQM_DATA_INT},
                                           {"C10", ZQM_DATA_BOOL, "C10", ZQM_DATA_INT},
                                           {"C210", ZQM_DATA_INT, "C210", ZQM_DATA_DINT},
                                           {"C210", ZQM_DATA_BOOL, "C210", ZQM_DATA_DINT},
                                           {"C210", ZQM_DATA_REAL, "C210", ZQM_DATA_REAL},
                                           {"T5", ZQM_DATA_BOOL, "T5", ZQM_DATA_INT},
                                           {"SD3", ZQM_DATA_REAL, "SD3", ZQM_DATA_INT},
                                           {"speed", ZQM_DATA_INT, "Speed#00001234", ZQM_DATA_REAL},
                                           {"M0", ZQM_DATA_INT, nullptr, 0},
                                           {"X1", ZQM_DATA_INT, nullptr, 0},
                                           {"D100.3", ZQM_DATA_INT, nullptr, 0},
                                           {"V0", ZQM_DATA_INT, nullptr, 0}}) {
        tagOscilloElem channel;
        channel.strName = u"D0"_qs;
        channel.dwDataType = c.previousType;
        // A nonzero start value makes the reset visible: the parameter belongs to the old name,
        // and each accepted name has to come back with 0.
        channel.wAxisParam = 5;
        const std::optional<tagOscilloElem> renamed =
            TrackChannelForName(QString::fromLatin1(c.typed), channel, variables);
        // A refusal is an empty optional, so the row must end here before the checks below
        // dereference it.
        if (!c.name) {
            EXPECT_FALSE(renamed) << c.typed;
            continue;
        }
        ASSERT_TRUE(renamed) << c.typed;
        EXPECT_EQ(renamed->strName, QString::fromLatin1(c.name)) << c.typed;
        EXPECT_EQ(renamed->dwDataType, c.type) << c.typed;
        EXPECT_EQ(renamed->wAxisParam, 0) << c.typed;
    }
}

// C199 and C200 mark the border between no choice and DINT or REAL, in line with C10 and C210 in
// the renaming test. SD10 lacks REAL, which is why SD3 loses it there. An empty text means that
// there is nothing to choose.
TEST(TrackChannelsTest, OnlyWordElementsWithAChoiceOfferTypes) {
    for (const auto& [name, choices] :
         std::vector<std::pair<const char*, const char*>>{{"C200", "DINT|REAL"},
                                                          {"C199", ""},
                                                          {"T5", ""},
                                                          {"D100", "INT|DINT|REAL"},
                                                          {"R7", "INT|DINT|REAL"},
                                                          {"SD10", "INT|DINT"},
                                                          {"AXIS1", ""},
                                                          {"Speed#00001234", ""}}) {
        tagOscilloElem channel;
        channel.strName = QString::fromLatin1(name);
        EXPECT_EQ(TrackTypeChoices(channel), QString::fromLatin1(choices)) << name;
    }
}

} // namespace
