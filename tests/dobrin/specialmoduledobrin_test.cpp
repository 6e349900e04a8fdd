// Special module queries of the three description families.

#include "dobrin/specialmoduledobrin.h"
#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// Checks one module through the public queries first, then looks into the parsed description
// behind them for the register numbers of each channel.
TEST(SpecModalDobrinTest, CompactAnalogModuleWithItsRegisters)
{
    Handle<ISpecModalDobrin> modules = OpenModules(QStringLiteral("PX6K"));
    ASSERT_TRUE(modules);
    QString name;
    // Starting at -1 proves that the call wrote the values, as 0 is a valid result for the type.
    int type = -1, picture = -1, count = -1;
    // The last argument picks the section: 0 for the main one, 1 for the left one.
    ASSERT_TRUE(modules->FindModule(4162, name, type, picture, count, 0));
    EXPECT_EQ(name, QStringLiteral("PX-4AD"));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(picture, 1);
    EXPECT_EQ(count, 4);

    // The cast is unchecked, so it holds only while OpenModules hands out this concrete class. The
    // handle must stay alive as long as desc and the module pointers taken from it are used.
    const auto& desc = static_cast<dobrin::CSpecModalDobrin*>(modules.get())->Description();
    const dobrin::CModuleDesc* ad = desc.FindById(4162, false);
    ASSERT_TRUE(ad);
    ASSERT_EQ(ad->channels.size(), 4);
    // Average and current values lie one register apart per channel, the X and Y points ten apart.
    // For channel 3 that gives average 3, current 13, BFMX0 80 and BFMY1 83.
    for (int n = 0; n < 4; ++n) {
        const dobrin::ModuleChannel& ch = ad->channels[n];
        EXPECT_TRUE(ch.bInput);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMAvgValue")).nId, n);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMAvgValue")).nWRAttr, 1);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMCurValue")).nId, 10 + n);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMX0")).nId, 50 + 10 * n);
        EXPECT_EQ(ch.refs.value(QStringLiteral("BFMY1")).nId, 53 + 10 * n);
        EXPECT_FALSE(ch.refs.value(QStringLiteral("BFMModeOut")).IsRegister());
    }
    EXPECT_EQ(ad->refs.value(QStringLiteral("BFMErrorState")).nId, 20);

    // A mixed module: the channel at index 1 is still an input and the one at index 2 already an
    // output. The output has a mode register but no average value, the reverse of the input
    // channels above.
    const dobrin::CModuleDesc* am = desc.FindByName(QStringLiteral("PX-4AM"), false);
    ASSERT_TRUE(am);
    EXPECT_TRUE(am->channels[1].bInput);
    EXPECT_FALSE(am->channels[2].bInput);
    EXPECT_EQ(am->channels[2].refs.value(QStringLiteral("BFMModeOut")).nId, 32);
    EXPECT_FALSE(am->channels[2].refs.value(QStringLiteral("BFMAvgValue")).IsRegister());

    int closedIn = -1, closedOut = -1;
    QList<quint16> inModes, outModes;
    QStringList inKeys, outKeys;
    // In this family the mode names come back as number keys, where the text family returns
    // readable names through the same call. Inputs and outputs each have a list of their own, and
    // both may start with the same key.
    ASSERT_TRUE(modules->GetChannelModes(QStringLiteral("PX-4AM"), closedIn, closedOut, inModes, inKeys, outModes, outKeys));
    EXPECT_EQ(inKeys, (QStringList{QStringLiteral("174"), QStringLiteral("175"), QStringLiteral("176"), QStringLiteral("177")}));
    EXPECT_EQ(outKeys.first(), QStringLiteral("174"));
    EXPECT_EQ(inModes.first(), 0);

    int low = -1, high = -1, average = -1;
    ASSERT_TRUE(modules->GetChannelDefaults(QStringLiteral("PX-4TC"), low, high, average));
    EXPECT_EQ(high, 12000);
    EXPECT_EQ(average, 8);
    // A module name that the opened model does not list makes the call fail.
    EXPECT_FALSE(modules->GetChannelDefaults(QStringLiteral("MR-4AD"), low, high, average));
}

// Module ids are unique only within a section, so each lookup by id or name must state which
// section it means.
TEST(SpecModalDobrinTest, HighEndMainAndLeftSections)
{
    Handle<ISpecModalDobrin> modules = OpenModules(QStringLiteral("MR935"));
    ASSERT_TRUE(modules);
    QString name;
    int type = -1, picture = -1, count = -1;
    ASSERT_TRUE(modules->FindModule(9, name, type, picture, count, 0));
    EXPECT_EQ(name, QStringLiteral("MR-4AD"));
    EXPECT_EQ(count, 1024);
    // The same id 9 that named an analog module in the main section names a different one here.
    ASSERT_TRUE(modules->FindModule(9, name, type, picture, count, 1));
    EXPECT_EQ(name, QStringLiteral("MR-4DI"));
    EXPECT_EQ(type, 51);

    quint16 id = 0;
    ASSERT_TRUE(modules->FindModuleByName(QStringLiteral("MR-4DO-RTC"), type, id, picture, count, 1));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(modules->FindModuleByName(QStringLiteral("MR-4DO-RTC"), type, id, picture, count, 0));

    QStringList left, right;
    ASSERT_TRUE(modules->GetModuleNames(left, 1));
    ASSERT_TRUE(modules->GetModuleNames(right, 0));
    // The totals are fixed on purpose: adding or removing a module in either section of this
    // model's description means changing them too.
    EXPECT_EQ(left.size(), 13);
    EXPECT_EQ(right.size(), 21);

    const auto& desc = static_cast<dobrin::CSpecModalDobrin*>(modules.get())->Description();
    const dobrin::CModuleDesc* hc = desc.FindByName(QStringLiteral("MR-2HC"), false);
    ASSERT_TRUE(hc);
    // This is the lowest 32-bit value. The LL suffix makes the literal 64 bits wide on every
    // platform, as 2147483648 itself does not fit a 32-bit int before the minus is applied.
    EXPECT_EQ(hc->values.value(QStringLiteral("LowVal")), -2147483648LL);
    EXPECT_FALSE(hc->values.contains(QStringLiteral("INOUTNUM")));
}

// A failed lookup returns false and leaves the name untouched, whether the id belongs to another
// family or the section is empty.
TEST(SpecModalDobrinTest, CodesUnknownToTheModelAreNotFound)
{
    Handle<ISpecModalDobrin> compact = OpenModules(QStringLiteral("MR410"));
    QString name = QStringLiteral("kept");
    int type = -1, picture = -1, count = -1;
    EXPECT_FALSE(compact->FindModule(9, name, type, picture, count, 0)); // a high-end code
    EXPECT_EQ(name, QStringLiteral("kept"));
    EXPECT_FALSE(compact->FindModule(1, name, type, picture, count, 1));
    // Having no left modules is not an error: the call succeeds and clears the list, which the
    // entry put in beforehand proves.
    QStringList left = {QStringLiteral("x")};
    ASSERT_TRUE(compact->GetModuleNames(left, 1));
    EXPECT_TRUE(left.isEmpty());

    Handle<ISpecModalDobrin> texts = OpenModules(QStringLiteral("PX8"));
    EXPECT_FALSE(texts->FindModule(12832, name, type, picture, count, 0)); // PX-4AM is keyed only
}

// The language given on opening decides the wording of the mode names; the entry for a closed
// channel comes first in both languages checked.
TEST(SpecModalDobrinTest, TextFamilyModeListsFollowTheLanguage)
{
    Handle<ISpecModalDobrin> english = OpenModules(QStringLiteral("PX8"), 1033);
    int closedIn = 0, closedOut = 0;
    QList<quint16> inModes, outModes;
    QStringList inKeys, outKeys;
    ASSERT_TRUE(english->GetChannelModes(QStringLiteral("PX-4TC"), closedIn, closedOut, inModes, inKeys, outModes, outKeys));
    // With 15 entries, index 14 is the last one. After the closing entry at 0, model K takes index
    // 1 for centigrade and 2 for Fahrenheit.
    ASSERT_EQ(inKeys.size(), 15);
    EXPECT_EQ(inKeys[0], QStringLiteral("Close"));
    EXPECT_EQ(inKeys[1], QStringLiteral("Model K,centigrade"));
    EXPECT_EQ(inKeys[2], QStringLiteral("Model K,Fahrenheit"));
    EXPECT_EQ(inKeys[14], QStringLiteral("Model S,Fahrenheit"));
    // This module has no output channels, so its output list is empty while the call still
    // succeeds.
    EXPECT_TRUE(outKeys.isEmpty());

    Handle<ISpecModalDobrin> chinese = OpenModules(QStringLiteral("PX8"), 2052);
    // The lists still hold the English names from the call above, so the checks at index 0 and 1
    // also show that old content is replaced, not appended to.
    ASSERT_TRUE(chinese->GetChannelModes(QStringLiteral("PX-4AD"), closedIn, closedOut, inModes, inKeys, outModes, outKeys));
    EXPECT_EQ(inKeys[0], QString::fromUtf8("关闭"));
    // The range sign is a full-width tilde, and the comparison is exact, so an ASCII tilde would
    // not match.
    EXPECT_EQ(inKeys[1], QString::fromUtf8("-10～10V"));
}

} // namespace
