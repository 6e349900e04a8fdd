/*
 * Tests conversion between QString and bytes in a named code page, the handling of input that does
 * not convert, and the legacy page setting. The conversions take their page as an argument, while
 * the legacy page is state that outlives a single test. A test that changes it therefore has to
 * put CP1252 back.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

using platform::FromCodePage;
using platform::ToCodePage;

TEST(CodePage, BothDirections) {
    // Two characters: three bytes each in UTF-8, two bytes each in GBK.
    const QString zhongwen = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(FromCodePage(QByteArray("\xD6\xD0\xCE\xC4"), "GBK"), zhongwen);
    EXPECT_EQ(ToCodePage(zhongwen, "GBK"), QByteArray("\xD6\xD0\xCE\xC4"));
    // Byte 0x80 is the euro sign in CP1252 but a control character in Latin-1, so this pair fails
    // if the page is treated as Latin-1.
    EXPECT_EQ(FromCodePage(QByteArray("\x80\xE9"), "CP1252"), QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"));
    EXPECT_EQ(ToCodePage(QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"), "CP1252"), QByteArray("\x80\xE9"));
    EXPECT_EQ(platform::ToUtf8(zhongwen), QByteArray("\xE4\xB8\xAD\xE6\x96\x87"));
}

TEST(CodePage, BadInputIsReplacedNotDropped) {
    // A GBK lead byte cut off by the end, and an invalid pair in the middle.
    EXPECT_EQ(FromCodePage(QByteArray("A\x81"), "GBK"), QStringLiteral("A") + QChar::ReplacementCharacter);
    // The literal is split because a hex escape takes every hex digit that follows, and B is one.
    // Only the last character is compared, so the test does not fix how many replacements the bad
    // pair gives.
    EXPECT_EQ(FromCodePage(QByteArray("\xFF\x30"
                                      "B"),
                           "GBK")
                  .right(1),
              QStringLiteral("B"));
    // A character the page cannot hold.
    EXPECT_EQ(ToCodePage(QString::fromUtf8("a\xE4\xB8\xAD"
                                           "b"),
                         "CP1252"),
              QByteArray("a?b"));
    // A refused name leaves the current page as it was, here CP1252.
    EXPECT_FALSE(platform::SetLegacyCodePage("NO-SUCH-PAGE"));
    EXPECT_EQ(platform::LegacyCodePage(), QByteArray("CP1252"));
}

TEST(CodePage, DoubleBytePagesAreTold) {
    for (const char* page : {"GBK", "BIG5", "SHIFT_JIS", "CP949"})
        EXPECT_TRUE(platform::IsDoubleBytePage(page)) << page;
    for (const char* page : {"CP1252", "CP1251", "UTF-8", "NO-SUCH-PAGE"})
        EXPECT_FALSE(platform::IsDoubleBytePage(page)) << page;
    // Switches the legacy page to a double-byte one and back, since the test above expects to find
    // CP1252.
    ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
    EXPECT_TRUE(platform::IsLegacyDoubleByte());
    ASSERT_TRUE(platform::SetLegacyCodePage("CP1252"));
    EXPECT_FALSE(platform::IsLegacyDoubleByte());
}

} // namespace
