// The power table reader with a table cut down to two series.

#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// Children of the root are series, and module elements carry a PRE_ prefix that the reader strips
// from the names it returns. An extension module appears twice, ending in _M and _E, and the two
// entries differ in GND_24V.
const char* const kTable =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
    "<Modules>\r\n"
    "  <PX8Q>\r\n"
    "    <MainModule>\r\n"
    "      "
    "<PRE_PX8Q-3232MAT><GND_5V>845</GND_5V><GND_24V>770</GND_24V><Power>22800</Power></PRE_PX8Q-3232MAT>\r\n"
    "      "
    "<PRE_PX8Q-1616MAT><GND_5V>970</GND_5V><GND_24V>870</GND_24V><Power>25740</Power></PRE_PX8Q-1616MAT>\r\n"
    "    </MainModule>\r\n"
    "    <ExtendModule>\r\n"
    "      <PRE_PX-1600ENN_M><GND_5V>70</GND_5V><GND_24V>95</GND_24V></PRE_PX-1600ENN_M>\r\n"
    "      <PRE_PX-1600ENN_E><GND_5V>70</GND_5V><GND_24V>0</GND_24V></PRE_PX-1600ENN_E>\r\n"
    "      <PRE_PX-0808ENR_M><GND_5V>70</GND_5V><GND_24V>115</GND_24V></PRE_PX-0808ENR_M>\r\n"
    "      <PRE_PX-0808ENR_E><GND_5V>70</GND_5V><GND_24V>65</GND_24V></PRE_PX-0808ENR_E>\r\n"
    "    </ExtendModule>\r\n"
    "  </PX8Q>\r\n"
    "  <PowerModule>\r\n"
    "    <MainModule>\r\n"
    "      "
    "<PRE_PX-24V5POW><GND_5V>1500</GND_5V><GND_24V>1000</GND_24V><Power>31500</Power></PRE_PX-24V5POW>\r\n"
    "    </MainModule>\r\n"
    "  </PowerModule>\r\n"
    "</Modules>\r\n";

TEST(FerrowDobrinTest, AnswersTheToolsQueries) {
    IDobrinCreater creater;
    // The text is already decoded when it is passed in, so the gb2312 declaration must not stop
    // the reader.
    Handle<IFerrowDobrin> reader(creater.CreateFerrowDobrin(QString::fromLatin1(kTable)));
    ASSERT_TRUE(reader);
    QStringList list;
    ASSERT_TRUE(reader->GetSeriesList(list));
    // PowerModule counts as a series like PX8Q, and the list follows document order.
    EXPECT_EQ(list, (QStringList{QStringLiteral("PX8Q"), QStringLiteral("PowerModule")}));
    ASSERT_TRUE(reader->GetMainModuleList(QStringLiteral("PX8Q"), list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("PX8Q-3232MAT"), QStringLiteral("PX8Q-1616MAT")}));
    ASSERT_TRUE(reader->GetExtendModuleList(QStringLiteral("PX8Q"), list));
    // Four elements become two names, because the _M and _E endings are removed and the pairs
    // merged.
    EXPECT_EQ(list, (QStringList{QStringLiteral("PX-1600ENN"), QStringLiteral("PX-0808ENR")}));

    int a = -1, b = -1, c = -1, d = -1;
    // The first argument chooses the section: 1 reads MainModule and 0 reads ExtendModule.
    ASSERT_TRUE(
        reader->GetAmpValue(1, QStringLiteral("PowerModule"), QStringLiteral("PX-24V5POW"), a, b, c, d));
    EXPECT_EQ(a, 1500);
    EXPECT_EQ(b, 1000);
    EXPECT_EQ(d, 31500);
    // For extension modules the ending must be part of the name, although GetExtendModuleList
    // returns names without it. PX-0808ENR_E gives 70 and 65, where the _M entry holds 115.
    ASSERT_TRUE(reader->GetAmpValue(0, QStringLiteral("PX8Q"), QStringLiteral("PX-0808ENR_E"), a, b, c, d));
    EXPECT_EQ(a, 70);
    EXPECT_EQ(b, 65);
    EXPECT_EQ(c, 65);
    a = -1;
    // Without the ending nothing matches, and a keeps its preset -1.
    EXPECT_FALSE(reader->GetAmpValue(0, QStringLiteral("PX8Q"), QStringLiteral("PX-0808ENR"), a, b, c, d));
    EXPECT_FALSE(reader->GetAmpValue(1, QStringLiteral("PX9"), QStringLiteral("PX9-3232MAT-8"), a, b, c, d));
    EXPECT_EQ(a, -1);
    EXPECT_FALSE(reader->GetMainModuleList(QStringLiteral("PX6"), list));

    // A well-formed document with another root gives no reader, and neither does an unclosed one.
    EXPECT_EQ(creater.CreateFerrowDobrin(QStringLiteral("<HARDWAREDEF/>")), nullptr);
    EXPECT_EQ(creater.CreateFerrowDobrin(QStringLiteral("<Modules>")), nullptr);
}

} // namespace
