// The rules both monitors share for channel names, element writes and sample values.
#include "tools/common/channelnames.h"
#include "tools/common/elementwrite.h"
#include "tools/common/monitorsampler.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// item is the axis parameter; plain elements and variables leave it at 0.
tagOscilloElem Channel(const char* name, quint32 type, quint16 item = 0) {
    tagOscilloElem channel;
    channel.strName = QString::fromLatin1(name);
    channel.dwDataType = type;
    channel.wAxisParam = item;
    return channel;
}

// X and Y numbers are octal, so X7 and Y17 pass while X8 fails. The bit of a word ends at 15, so
// D100.16 fails. A K count in front and a Z index behind may be combined, as in K2M10Z1, but a
// second element may not follow, as D100D5 shows.
TEST(ChannelRulesTest, WritableAddresses) {
    for (const char* accepted :
         {"D0", "m10", "X7", "Y17", "K4M0", "D100Z2", "K2M10Z1", "D100.15", "T0", "C0"})
        EXPECT_TRUE(IsWritableAddress(QString::fromLatin1(accepted))) << accepted;
    for (const char* refused : {"X8", "D100.16", "LM0", "V0", "", "D", "Speed", "100", "D100D5"})
        EXPECT_FALSE(IsWritableAddress(QString::fromLatin1(refused))) << refused;
}

TEST(ChannelRulesTest, WritesTakeTheTypeTheElementHolds) {
    struct Case {
        const char* address;
        const char* value;
        int typeIndex;
        int type;
        const char* sent;
    };
    // The type index counts only where the element leaves a choice: M0 with index 1 and Y1 with
    // index 3 still go out as BOOL. Index 0 gives BOOL for T0 and C0 but INT for D0. A bit is ON
    // for 5 and 1, OFF for 0 and -1.
    for (const Case& c : std::vector<Case>{{" m0 ", "5", 1, ZQM_DATA_BOOL, "ON"},
                                           {"Y1", "0", 3, ZQM_DATA_BOOL, "OFF"},
                                           {"D0", "7", 0, ZQM_DATA_INT, "7"},
                                           {"T0", "1", 0, ZQM_DATA_BOOL, "ON"},
                                           {"C0", "-1", 0, ZQM_DATA_BOOL, "OFF"},
                                           {"D10", "70000", 2, ZQM_DATA_DINT, "70000"},
                                           {"D10", "1.5", 3, ZQM_DATA_REAL, "1.500000"}}) {
        const std::optional<tagElementWrite> write =
            PrepareElementWrite(QString::fromLatin1(c.address), QString::fromLatin1(c.value), c.typeIndex);
        ASSERT_TRUE(write) << c.address;
        EXPECT_EQ(write->strAddress, QString::fromLatin1(c.address).trimmed().toUpper());
        EXPECT_EQ(write->nDataType, c.type) << c.address;
        EXPECT_EQ(write->strValue, QString::fromLatin1(c.sent)) << c.address;
    }
    // A blank value gives no write, and neither does an address that is not writable.
    EXPECT_FALSE(PrepareElementWrite(u"D0"_qs, u"  "_qs, 1));
    EXPECT_FALSE(PrepareElementWrite(u"X8"_qs, u"1"_qs, 0));
}

TEST(ChannelRulesTest, TypedNamesBecomeVariablesOrElements) {
    // The part from # on belongs to the stored name only; what stands before it is matched in
    // either case, so speed finds Speed#00001234.
    const QList<tagOscilloElem> variables = {Channel("Speed#00001234", ZQM_DATA_REAL),
                                             Channel("Count#00000010", ZQM_DATA_DINT)};
    struct Case {
        const char* typed;
        tagOscilloElem before;
        const char* name; // null: the old name stays
        quint32 type;
    };
    // The new channel starts from the type of the one before, changed where the element cannot
    // hold it: D100 keeps DINT, X10 turns to BOOL, C10 turns REAL into INT, and C210 turns INT
    // into DINT but keeps BOOL. The rows with a null name give no channel: a bit of a word, V and
    // Z, the old name typed again, and empty text.
    for (const Case& c :
         std::vector<Case>{{"speed", Channel("D0", ZQM_DATA_INT), "Speed#00001234", ZQM_DATA_REAL},
                           {"d100", Channel("D0", ZQM_DATA_DINT), "D100", ZQM_DATA_DINT},
                           {"x10", Channel("D0", ZQM_DATA_INT), "X10", ZQM_DATA_BOOL},
                           {"C10", Channel("D0", ZQM_DATA_REAL), "C10", ZQM_DATA_INT},
                           {"C210", Channel("D0", ZQM_DATA_INT), "C210", ZQM_DATA_DINT},
                           {"C210", Channel("M0", ZQM_DATA_BOOL), "C210", ZQM_DATA_BOOL},
                           {"T5", Channel("D0", ZQM_DATA_DINT), "T5", ZQM_DATA_INT},
                           {"SD5", Channel("D0", ZQM_DATA_REAL), "SD5", ZQM_DATA_INT},
                           {"D100.3", Channel("D0", ZQM_DATA_INT), nullptr, 0},
                           {"V0", Channel("D0", ZQM_DATA_INT), nullptr, 0},
                           {"Z0", Channel("D0", ZQM_DATA_INT), nullptr, 0},
                           {"d0", Channel("D0", ZQM_DATA_INT), nullptr, 0},
                           {"", Channel("D0", ZQM_DATA_INT), nullptr, 0}}) {
        const std::optional<tagOscilloElem> made =
            ChannelForTypedName(QString::fromLatin1(c.typed), c.before, variables);
        if (!c.name) {
            EXPECT_FALSE(made) << c.typed;
            continue;
        }
        ASSERT_TRUE(made) << c.typed;
        EXPECT_EQ(made->strName, QString::fromLatin1(c.name));
        EXPECT_EQ(made->dwDataType, c.type) << c.typed;
        EXPECT_EQ(made->wAxisParam, 0);
    }
}

TEST(ChannelRulesTest, TypeChoicesAndDisplayNames) {
    // Counters change at 200: C199 offers INT, C200 offers DINT and REAL. An empty string means
    // there is nothing to choose, as for a bit, a variable or an axis item.
    EXPECT_EQ(ChannelTypeChoices(Channel("C199", ZQM_DATA_INT)), u"BOOL|INT"_qs);
    EXPECT_EQ(ChannelTypeChoices(Channel("C200", ZQM_DATA_DINT)), u"BOOL|DINT|REAL"_qs);
    EXPECT_EQ(ChannelTypeChoices(Channel("D3", ZQM_DATA_INT)), u"INT|DINT|REAL"_qs);
    EXPECT_EQ(ChannelTypeChoices(Channel("SD3", ZQM_DATA_INT)), u"INT|DINT"_qs);
    EXPECT_EQ(ChannelTypeChoices(Channel("M0", ZQM_DATA_BOOL)), QString());
    EXPECT_EQ(ChannelTypeChoices(Channel("Speed#00001234", ZQM_DATA_REAL)), QString());
    EXPECT_EQ(ChannelTypeChoices(Channel("AXIS1", ZQM_DATA_DINT, 17)), QString());
    EXPECT_EQ(ChannelDisplayName(Channel("AXIS3", ZQM_DATA_DINT, 1)), u"Axis3(Output1-TargetPosition)"_qs);
    EXPECT_EQ(ChannelDisplayName(Channel("AXIS3", ZQM_DATA_DINT, 99)), u"AXIS3"_qs);
    EXPECT_EQ(ChannelDisplayName(Channel("Speed#00001234", ZQM_DATA_REAL)), u"Speed"_qs);
}

TEST(ChannelRulesTest, CsvHeaderColumns) {
    EXPECT_EQ(OscilloCsvColumnName(Channel("AXIS1", ZQM_DATA_INT, 17)), u"AXIS1(Input1-ActPosition):INT"_qs);
    // Columns come in pairs of time and value, so these four make two channels; 6 is the most
    // channels taken. The AXIS1 title checked above reads back to the same channel, item 17
    // included.
    const auto channels = ParseOscilloCsvHeader(
        {u"Time(ms)"_qs, u"AXIS1(Input1-ActPosition):INT"_qs, u"Time(ms)"_qs, u"M0:BOOL"_qs}, 6);
    ASSERT_TRUE(channels);
    ASSERT_EQ(channels->size(), 2);
    EXPECT_EQ((*channels)[0], Channel("AXIS1", ZQM_DATA_INT, 17));
    EXPECT_EQ((*channels)[1], Channel("M0", ZQM_DATA_BOOL));
    for (const QStringList& bad :
         std::vector<QStringList>{{},
                                  {u"Time(ms)"_qs},
                                  {u"Time(ms)"_qs, u""_qs},
                                  {u"Time"_qs, u"D0:INT"_qs},
                                  {u"Time(ms)"_qs, u"D0"_qs},
                                  {u"Time(ms)"_qs, u"AXIS2:DINT"_qs},
                                  {u"Time(ms)"_qs, u"(AXIS2(Input2-ActVelocity):DINT"_qs}})
        EXPECT_FALSE(ParseOscilloCsvHeader(bad, 6)) << bad.join(u',').toStdString();
    QStringList wide;
    for (int k = 0; k < 8; ++k)
        wide << u"Time(ms)"_qs << u"D%1:INT"_qs.arg(k);
    // Eight pairs are no error: the two beyond the limit are left out.
    EXPECT_EQ(ParseOscilloCsvHeader(wide, 6)->size(), 6);
}

TEST(ChannelRulesTest, SampleTimesPausesAndPeriods) {
    // One count is worth 0.125: 160 * 3 * 0.125 = 60, added to the start of 1000.
    EXPECT_EQ(SampleTime(160, 3, 1000), 1060);
    // The product wraps at 32 bits, as the controller's counter does.
    EXPECT_EQ(SampleTime(0xFFFF, 0x10001, 0), double(quint32(0xFFFFu * 0x10001u)) * 0.125);
    EXPECT_EQ(CMonitorSampler::PauseAfter(INTERFACE_TCP, 10), 30);
    EXPECT_EQ(CMonitorSampler::PauseAfter(INTERFACE_USB, 40), 5);
    EXPECT_EQ(CMonitorSampler::PauseAfter(INTERFACE_COM, 10), 5);
    // Periods are kept within 1 to 1000, and a negative one ends at 1000, not at 1.
    for (const auto& [typed, kept] :
         std::vector<std::pair<int, int>>{{0, 1}, {20, 20}, {1001, 1000}, {-5, 1000}})
        EXPECT_EQ(ClampSamplePeriod(typed), kept);
    EXPECT_EQ(SamplingStartKey(SamplingStart::runRefused), u"210828"_qs);
    EXPECT_EQ(SamplingStartKey(SamplingStart::configureRefused), u"210827"_qs);
    EXPECT_EQ(SamplingStartKey(SamplingStart::variablesUnsupported), u"1023"_qs);
}

} // namespace
