// Special module queries of the three description families.

#include "baslet/sysblock/extmodule.h"
#include "dobrin/extmoduledobrin.h"
#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// One module table is checked from two sides: through the out-parameter queries of
// ISpecModalDobrin, and through the parsed description behind them, where a channel keeps its
// registers by name.
TEST(SpecModalDobrinTest, CompactAnalogModuleWithItsRegisters) {
    Handle<ISpecModalDobrin> modules = OpenModules(QStringLiteral("PX6K"));
    ASSERT_TRUE(modules);
    QString name;
    int type = -1, picture = -1, count = -1;
    // The last argument selects the section that is searched: 0 here, and 1 for the left-hand
    // modules queried in the MR935 test.
    ASSERT_TRUE(modules->FindModule(4162, name, type, picture, count, 0));
    EXPECT_EQ(name, QStringLiteral("PX-4AD"));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(picture, 1);
    EXPECT_EQ(count, 4);

    // Description() is reached through the concrete class. The cast is unchecked, so it depends on
    // OpenModules handing out a CSpecModalDobrin.
    const auto& desc = static_cast<dobrin::CSpecModalDobrin*>(modules.get())->Description();
    const dobrin::CModuleDesc* ad = desc.FindById(4162, false);
    ASSERT_TRUE(ad);
    ASSERT_EQ(ad->channels.size(), 4);
    for (int n = 0; n < 4; ++n) {
        const dobrin::ModuleChannel& ch = ad->channels[n];
        EXPECT_TRUE(ch.bInput);
        // Register numbers are derived from the channel index. Channel 2, for example, has its
        // average in 2, its current value in 12, BFMX0 in 70 and BFMY1 in 73.
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMAvgValue")).nId, n);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMAvgValue")).nWRAttr, 1);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMCurValue")).nId, 10 + n);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMX0")).nId, 50 + 10 * n);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMY1")).nId, 53 + 10 * n);
        // An input channel has no output mode register. Such a lookup still returns a reference,
        // so IsRegister() has to be asked before nId is used.
        EXPECT_FALSE(ch.refs.value(QStringLiteral("BFMModeOut")).IsRegister());
    }
    EXPECT_EQ(ad->refs.value(QStringLiteral("BFMErrorState")).nId, 20);

    const dobrin::CModuleDesc* am = desc.FindByName(QStringLiteral("PX-4AM"), false);
    ASSERT_TRUE(am);
    // PX-4AM mixes directions, with channel 1 an input and channel 2 an output, so bInput has to
    // be read per channel and cannot be taken from the module.
    EXPECT_TRUE(am->channels[1].bInput);
    EXPECT_FALSE(am->channels[2].bInput);
    EXPECT_EQ(am->channels[2].refs.value(QStringLiteral("BFMModeOut")).nId, 32);
    EXPECT_FALSE(am->channels[2].refs.value(QStringLiteral("BFMAvgValue")).IsRegister());

    int closedIn = -1, closedOut = -1;
    QList<quint16> inModes, outModes;
    QStringList inKeys, outKeys;
    ASSERT_TRUE(modules->GetChannelModes(QStringLiteral("PX-4AM"), closedIn, closedOut, inModes, inKeys,
                                         outModes, outKeys));
    // On this model the mode names come back as numeric text keys, not as display texts. PX8
    // returns the texts themselves.
    EXPECT_EQ(inKeys, (QStringList{QStringLiteral("174"), QStringLiteral("175"), QStringLiteral("176"),
                                   QStringLiteral("177")}));
    EXPECT_EQ(outKeys.first(), QStringLiteral("174"));
    EXPECT_EQ(inModes.first(), 0);

    int low = -1, high = -1, average = -1;
    ASSERT_TRUE(modules->GetChannelDefaults(QStringLiteral("PX-4TC"), low, high, average));
    EXPECT_EQ(high, 12000);
    EXPECT_EQ(average, 8);
    // MR-4AD belongs to the MR935 table, so the query fails here and its return value must be
    // tested before the outputs are used.
    EXPECT_FALSE(modules->GetChannelDefaults(QStringLiteral("MR-4AD"), low, high, average));
}

TEST(SpecModalDobrinTest, HighEndMainAndLeftSections) {
    Handle<ISpecModalDobrin> modules = OpenModules(QStringLiteral("MR935"));
    ASSERT_TRUE(modules);
    QString name;
    int type = -1, picture = -1, count = -1;
    ASSERT_TRUE(modules->FindModule(9, name, type, picture, count, 0));
    EXPECT_EQ(name, QStringLiteral("MR-4AD"));
    EXPECT_EQ(count, 1024);
    // Identifier 9 occurs in both sections, as MR-4AD in section 0 and as MR-4DI in section 1. An
    // identifier is therefore ambiguous without its section.
    ASSERT_TRUE(modules->FindModule(9, name, type, picture, count, 1));
    EXPECT_EQ(name, QStringLiteral("MR-4DI"));
    EXPECT_EQ(type, 51);

    quint16 id = 0;
    ASSERT_TRUE(modules->FindModuleByName(QStringLiteral("MR-4DO-RTC"), type, id, picture, count, 1));
    EXPECT_EQ(id, 2);
    // The lookup by name is bound to the section as well: the name just found in section 1 is
    // unknown in section 0.
    EXPECT_FALSE(modules->FindModuleByName(QStringLiteral("MR-4DO-RTC"), type, id, picture, count, 0));

    QStringList left, right;
    ASSERT_TRUE(modules->GetModuleNames(left, 1));
    ASSERT_TRUE(modules->GetModuleNames(right, 0));
    EXPECT_EQ(left.size(), 13);
    EXPECT_EQ(right.size(), 21);

    const auto& desc = static_cast<dobrin::CSpecModalDobrin*>(modules.get())->Description();
    const dobrin::CModuleDesc* hc = desc.FindByName(QStringLiteral("MR-2HC"), false);
    ASSERT_TRUE(hc);
    // The limit is the lowest signed 32-bit number. The LL suffix makes the literal 64 bits wide
    // before the minus sign is applied.
    EXPECT_EQ(hc->values.value(QStringLiteral("LowVal")), -2147483648LL);
    // An element the description does not give has no entry at all, so contains() separates a
    // missing value from a stored 0.
    EXPECT_FALSE(hc->values.contains(QStringLiteral("INOUTNUM")));
}

TEST(SpecModalDobrinTest, CodesUnknownToTheModelAreNotFound) {
    Handle<ISpecModalDobrin> compact = OpenModules(QStringLiteral("MR410"));
    // The preset text shows that a failed lookup leaves the caller's name as it was.
    QString name = QStringLiteral("kept");
    int type = -1, picture = -1, count = -1;
    EXPECT_FALSE(compact->FindModule(9, name, type, picture, count, 0)); // a high-end code
    EXPECT_EQ(name, QStringLiteral("kept"));
    EXPECT_FALSE(compact->FindModule(1, name, type, picture, count, 1));
    // A model without left modules answers with success and an empty list. The preset entry proves
    // that the list is replaced and not appended to.
    QStringList left = {QStringLiteral("x")};
    ASSERT_TRUE(compact->GetModuleNames(left, 1));
    EXPECT_TRUE(left.isEmpty());

    Handle<ISpecModalDobrin> texts = OpenModules(QStringLiteral("PX8"));
    EXPECT_FALSE(texts->FindModule(12832, name, type, picture, count, 0)); // PX-4AM is keyed only
}

TEST(SpecModalDobrinTest, TextFamilyModeListsFollowTheLanguage) {
    // The second argument of OpenModules is a Windows language identifier, 1033 for English and
    // 2052 for simplified Chinese, and it decides the texts returned.
    Handle<ISpecModalDobrin> english = OpenModules(QStringLiteral("PX8"), 1033);
    int closedIn = 0, closedOut = 0;
    QList<quint16> inModes, outModes;
    QStringList inKeys, outKeys;
    ASSERT_TRUE(english->GetChannelModes(QStringLiteral("PX-4TC"), closedIn, closedOut, inModes, inKeys,
                                         outModes, outKeys));
    // The fifteen entries are "Close" plus fourteen model entries. Those checked put centigrade at
    // an odd index and Fahrenheit at the even index after it.
    ASSERT_EQ(inKeys.size(), 15);
    EXPECT_EQ(inKeys[0], QStringLiteral("Close"));
    EXPECT_EQ(inKeys[1], QStringLiteral("Model K,centigrade"));
    EXPECT_EQ(inKeys[2], QStringLiteral("Model K,Fahrenheit"));
    EXPECT_EQ(inKeys[14], QStringLiteral("Model S,Fahrenheit"));
    EXPECT_TRUE(outKeys.isEmpty());

    Handle<ISpecModalDobrin> chinese = OpenModules(QStringLiteral("PX8"), 2052);
    // The lists still hold the English entries of the call before, so finding Chinese text at
    // index 0 also shows that old content is dropped.
    ASSERT_TRUE(chinese->GetChannelModes(QStringLiteral("PX-4AD"), closedIn, closedOut, inModes, inKeys,
                                         outModes, outKeys));
    EXPECT_EQ(inKeys[0], QString::fromUtf8("关闭"));
    EXPECT_EQ(inKeys[1], QString::fromUtf8("-10～10V"));
}

struct ExpectedNode {
    quint16 wId;
    quint8 byList;
};

// Besides the two expected numbers, byUsed must be 0 in filled and empty slots alike, which is why
// ExpectedNode has no member for it.
void ExpectNode(const BFMNode& node, ExpectedNode expected, const char* what) {
    EXPECT_EQ(node.wId, expected.wId) << what;
    EXPECT_EQ(node.byList, expected.byList) << what;
    EXPECT_EQ(node.byUsed, 0) << what;
}

TEST(SpecModalDobrinTest, LoadFillsTheRecordSlotBySlot) {
    Handle<ISpecModalDobrin> modules = OpenModules(QStringLiteral("PX6K"));
    ASSERT_TRUE(modules);
    SpecModal am(QStringLiteral("PX-4AM"), 0); // as the rack makes it: name only
    am.strElem[0] = QStringLiteral("D100");    // the user's settings survive
    // The record is resolved by its name, since no identifier has been set. Loading then supplies
    // the identifier, kind, register slots and channels around the user's own settings.
    ASSERT_TRUE(modules->LoadSpecModal(&am, 0));
    EXPECT_EQ(am.wId, 12832);
    EXPECT_EQ(am.nKind, 2);
    EXPECT_EQ(am.nPrivate1, 0);
    EXPECT_EQ(am.nPrivate2, 1);
    EXPECT_EQ(am.strElem[0], QStringLiteral("D100"));

    // An empty slot is marked by 0xFFFF and not by 0, because 0 is a real register number: it is
    // the average of channel 0 on PX-4AD.
    const ExpectedNode none{0xFFFF, 0};
    // The position in M carries the meaning, so a register the module lacks leaves a gap and the
    // later ones do not move up.
    const ExpectedNode module[7] = {none, {141, 0}, {140, 0}, {20, 1}, none, none, none};
    for (int i = 0; i < 7; ++i)
        ExpectNode(am.M[size_t(i)], module[i], "module slot");

    ASSERT_EQ(am.GetChannelCount(), 4);
    // Channel 1 is an input, channel 2 an output: slots mode in, mode out, count, average,
    // current, X0, X1, Y0, Y1, two unused, NTC.
    const ExpectedNode input[12] = {{31, 2}, none,    {41, 2}, {1, 1}, {11, 1}, {60, 2},
                                    {62, 2}, {61, 2}, {63, 2}, none,   none,    none};
    // Slots take both X registers before both Y registers, while the numbers alternate between X
    // and Y, hence 70, 72, 71, 73. An output fills the second mode slot instead of the first and
    // has no count or average.
    const ExpectedNode output[12] = {none,    {32, 2}, none,    none, {12, 3}, {70, 2},
                                     {72, 2}, {71, 2}, {73, 2}, none, none,    none};
    EXPECT_EQ(am.arrChannels[1].wHead, 1);
    EXPECT_EQ(am.arrChannels[2].wHead, 0);
    for (int i = 0; i < 12; ++i) {
        ExpectNode(am.arrChannels[1].nodes[size_t(i)], input[i], "input channel slot");
        ExpectNode(am.arrChannels[2].nodes[size_t(i)], output[i], "output channel slot");
    }

    SpecModal tc(QStringLiteral("PX-4TC"), 0);
    ASSERT_TRUE(modules->LoadSpecModal(&tc, 0));
    // PX-4TC fills slot 4, which stays empty for PX-4AM above.
    ExpectNode(tc.M[4], {130, 1}, "cold junction");
}

TEST(SpecModalDobrinTest, LoadByIdentifierAndUnknownModules) {
    Handle<ISpecModalDobrin> modules = OpenModules(QStringLiteral("MR935"));
    ASSERT_TRUE(modules);
    SpecModal left; // the left extension knows only its identifier
    left.wId = 9;
    // FillSpecModal works from the identifier and the section and supplies the name, the reverse
    // of the loads above that start from a name.
    ASSERT_TRUE(modules->FillSpecModal(&left, 1));
    EXPECT_EQ(left.strName, QStringLiteral("MR-4DI"));
    EXPECT_EQ(left.nKind, 51);
    EXPECT_EQ(left.nPrivate1, 38);

    SpecModal ad(QStringLiteral("MR-4AD"), 4); // no channels described: the caller's array stays
    ASSERT_TRUE(modules->LoadSpecModal(&ad, 0));
    EXPECT_EQ(ad.nKind, 25);
    EXPECT_EQ(ad.GetChannelCount(), 4);

    SpecModal unknown(QStringLiteral("PX-4AD"), 2); // a compact module on a high-end model
    unknown.wId = 4162;
    // Neither the name nor the identifier is known to this model. After the failed load nKind
    // reads 255 and the two channels are still there.
    EXPECT_FALSE(modules->LoadSpecModal(&unknown, 0));
    EXPECT_EQ(unknown.nKind, 255);
    EXPECT_EQ(unknown.GetChannelCount(), 2);
    SpecModal wrongSide(QStringLiteral("MR-4AD"), 0);
    // The name is valid in section 0, so the failure comes from the section alone. A null record
    // is answered with false too.
    EXPECT_FALSE(modules->LoadSpecModal(&wrongSide, 1));
    EXPECT_FALSE(modules->LoadSpecModal(nullptr, 0));
}

} // namespace
