/*
 * Checks how keywords are read from XML and looked up without regard to case. Words are taken from
 * a Keywords element and the Keyword elements nested in it, parted by blanks, commas, semicolons
 * or line breaks.
 */
#include "baslet/core/keyword.h"

#include <gtest/gtest.h>

TEST(CKeyWord, LoadsKeywordElementsAndLists) {
    CKeyWord words;
    ASSERT_TRUE(words.LoadXMLSettingsFromBuffer(QStringLiteral(
        "<?xml version=\"1.0\"?><Settings><Keywords>ld ldi, out;AND\n<Keyword> Mov </Keyword></Keywords>"
        "<Other>CALL</Other></Settings>")));
    for (const char* w : {"LD", "ldi", "Out", "and", "MOV"})
        EXPECT_TRUE(words.VeryfyKeyword(QString::fromUtf8(w))) << w;
    EXPECT_FALSE(words.VeryfyKeyword(QStringLiteral("CALL")));
    EXPECT_FALSE(words.VeryfyKeyword(QString()));
    // These are ld, ldi, out, AND and Mov.
    EXPECT_EQ(words.GetCount(), 5);
}

TEST(CKeyWord, MalformedXmlKeepsTheLoadedWords) {
    CKeyWord words;
    ASSERT_TRUE(words.LoadXMLSettingsFromBuffer(QStringLiteral("<Keywords>LD</Keywords>")));
    EXPECT_FALSE(words.LoadXMLSettingsFromBuffer(QStringLiteral("<Keywords>OUT</Key")));
    EXPECT_TRUE(words.VeryfyKeyword(QStringLiteral("ld")));
    EXPECT_FALSE(words.VeryfyKeyword(QStringLiteral("OUT")));
}
