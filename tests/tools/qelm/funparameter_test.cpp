/*
 * Checks how a CFunParameter turns register values into text and bytes and back. The number in
 * m_nFormat decides the text form, the word count and whether limits compare as signed, so most
 * tests start from WithFormat and then fill in limits, values or keys. Values live in numbered
 * slots, one per channel, and the tests pass the slot to each call. Choice lists and names are
 * looked up in the shared g_language, which the tests fill with keys of their own.
 */
#include "tools/qelm/core/qelmdata.h"

#include "baslet/core/csvdatamanager.h"

#include <gtest/gtest.h>

using namespace qelm;

namespace {

CFunParameter WithFormat(int format) {
    CFunParameter p;
    p.m_nFormat = format;
    return p;
}

TEST(FunParameterTest, FormatsShowTheirTextForms) {
    // Formats 0 to 3 look at the low word alone, so 0x10000 shows as 0 in format 2, while 4 to 7
    // use all 32 bits. An unknown format such as 9 falls back to the low word in decimal: 0x12345
    // gives 0x2345, which is 9029.
    const struct {
        int format;
        std::uint32_t value;
        const char* text;
    } cases[] = {
        {0, 0xFFFB, "65531"},
        {1, 0xFFFB, "-5"},
        {2, 0xFFFB, "1111111111111011"},
        {3, 0xFFFB, "FFFB"},
        {2, 2, "10"},
        {2, 1, "1"},
        {2, 0, "0"},
        {2, 0x10000, "0"},
        {4, 0x80000001, "10000000000000000000000000000001"},
        {5, 0xBEEF, "0000BEEF"},
        {6, 0xFFFFFFFF, "4294967295"},
        {7, 0xFFFFFFFF, "-1"},
        {9, 0x12345, "9029"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFormat(c.format).FormatValue(c.value), QString::fromLatin1(c.text)) << c.format;
    EXPECT_EQ(WithFormat(4).GetWordCount(), 2);
    EXPECT_EQ(WithFormat(3).GetWordCount(), 1);
}

TEST(FunParameterTest, LimitsCompareSignedOnlyForSignedFormats) {
    CFunParameter p = WithFormat(7);
    // The limits are stored as raw 32-bit patterns; -100 becomes 0xFFFFFF9C. Format 7 reads that
    // as -100, format 6 as 4294967196, which is why 5 is refused further down.
    p.m_dwMin = std::uint32_t(-100);
    p.m_dwMax = 100;
    EXPECT_EQ(p.SetValueFromText(QStringLiteral("-5"), 3), 1);
    EXPECT_EQ(p.m_dwValues[3], std::uint32_t(-5));
    // A refused text returns 0 and leaves the slot as it was.
    EXPECT_EQ(p.SetValueFromText(QStringLiteral("200"), 3), 0);
    EXPECT_EQ(p.m_dwValues[3], std::uint32_t(-5));
    EXPECT_EQ(p.GetRangeText(), QStringLiteral("-100~100"));

    p.m_nFormat = 6; // the lower limit is now a very large number
    EXPECT_EQ(p.SetValueFromText(QStringLiteral("5"), 0), 0);
    EXPECT_EQ(p.m_dwValues[0], 0u);

    CFunParameter hex = WithFormat(3);
    hex.m_dwMax = 0xFFFF;
    // Leading spaces are skipped and reading stops at the first character that is no digit of the
    // format: "1fZ" gives 0x1F here, and "1012" gives binary 101, or 5, below.
    EXPECT_EQ(hex.SetValueFromText(QStringLiteral("  1fZ"), 1), 1);
    EXPECT_EQ(hex.m_dwValues[1], 0x1Fu);
    CFunParameter bin = WithFormat(2);
    bin.m_dwMax = 0xFFFF;
    EXPECT_EQ(bin.SetValueFromText(QStringLiteral("1012"), 0), 1);
    EXPECT_EQ(bin.m_dwValues[0], 5u);
}

TEST(FunParameterTest, ChoiceListShowsItemsAndRefusesOtherTexts) {
    // The entry without a colon is dropped, which leaves two items.
    g_language.SetString(QStringLiteral("qelm.test.combo"), QStringLiteral("0:Off;1:On;bad"));
    CFunParameter p = WithFormat(0);
    p.m_strComboKey = QStringLiteral("qelm.test.combo");
    p.m_dwMax = 10;
    p.m_dwValues[0] = 1;
    p.m_dwValues[1] = 2;
    EXPECT_EQ(p.GetValueText(0), QStringLiteral("1:On"));
    EXPECT_EQ(p.GetValueText(1), QStringLiteral("2"));
    // Nothing has built the list explicitly; GetValueText filled it from the combo key.
    ASSERT_EQ(p.m_arrCombo.size(), 2);
    EXPECT_EQ(p.SetValueFromText(QStringLiteral("0:Off"), 0), 1);
    EXPECT_EQ(p.m_dwValues[0], 0u);
    EXPECT_EQ(p.SetValueFromText(QStringLiteral("1:On"), 0), 1);
    EXPECT_EQ(p.m_dwValues[0], 1u);
    // A text that names no item never reaches the module as 0.
    EXPECT_EQ(p.SetValueFromText(QStringLiteral("On"), 0), 0);
    EXPECT_EQ(p.m_dwValues[0], 1u);
}

TEST(FunParameterTest, BitFieldsSplitAndMerge) {
    CFunParameter whole = WithFormat(3);
    CFunParameter bits;
    // The high byte is the width and the low byte the first bit, so the mask is 0x0070.
    bits.m_wBitField = 0x0304; // three bits from bit 4
    whole.m_arrBits.append(bits);
    whole.m_dwValues[2] = 0x00F0;
    whole.SplitBitFields(2);
    EXPECT_EQ(whole.m_arrBits[0].m_dwValues[2], 7u);
    whole.m_arrBits[0].m_dwValues[2] = 2;
    // Merging replaces just the masked bits: 0x00F0 without 0x0070 is 0x0080, and 2 shifted by 4
    // adds 0x0020.
    EXPECT_EQ(whole.m_arrBits[0].MergeBitField(0x00F0, 2), 0x00A0u);
}

TEST(FunParameterTest, RegisterBytesAreBigEndianHighWordFirst) {
    CFunParameter p16 = WithFormat(0);
    p16.m_dwValues[15] = 0x1234;
    QByteArray bytes;
    // Two values from slot 15 run past the last slot; the missing one is sent as zero so the byte
    // count still fits the request.
    p16.AppendValueBytes(15, 2, bytes);
    EXPECT_EQ(bytes, QByteArray::fromHex("12340000"));

    CFunParameter p32 = WithFormat(7);
    p32.m_dwValues[0] = 0x01020304;
    bytes.clear();
    p32.AppendValueBytes(0, 1, bytes);
    EXPECT_EQ(bytes, QByteArray::fromHex("01020304"));
    // The third value would belong to slot 16 and is dropped.
    p32.StoreValueBytes(14, QByteArray::fromHex("aabbccdd11223344ffffffff"), 3);
    EXPECT_EQ(p32.m_dwValues[14], 0xAABBCCDDu);
    EXPECT_EQ(p32.m_dwValues[15], 0x11223344u);
}

TEST(FunParameterTest, NamesAndTexts) {
    g_language.SetString(QStringLiteral("qelm.test.name"), QStringLiteral("Set point"));
    CFunParameter p = WithFormat(0);
    p.m_strNameKey = QStringLiteral("qelm.test.name");
    p.m_strCode = QStringLiteral("P1");
    // Channels are stored from 1 and shown from 0, with 0 for no channel, so 3 shows as CH2. The
    // key number is 3 * 65536 + 16 = 196624.
    p.m_wChannel = 3;
    p.m_wAddress = 0x10;
    EXPECT_EQ(p.GetDisplayName(), QStringLiteral("P1-Set point-CH2"));
    EXPECT_EQ(p.GetKeyText(), QStringLiteral("P1-Set point-CH2:196624"));
    EXPECT_EQ(p.GetUnitText(), QStringLiteral("-"));
    p.m_strNameKey = QStringLiteral("qelm.test.missing");
    p.m_strCode.clear();
    p.m_wChannel = 0;
    EXPECT_EQ(p.GetDisplayName(), QStringLiteral("qelm.test.missing"));
    // The fraction is cut towards zero, not rounded down.
    EXPECT_EQ(FormatTrajectoryTime(-12.9), QStringLiteral("-12"));
    EXPECT_EQ(FormatTrajectoryTime(1e10), QStringLiteral("10000000000"));
}

} // namespace
