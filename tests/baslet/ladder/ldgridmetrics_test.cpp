/*
 * Checks how a character width and a line height become the seven static grid sizes of CLDElement.
 * CalcLDGridMetrics also reads the AddLdWidth setting from the shared resource center, so the
 * fixture clears the settings around each test and puts default metrics back afterwards, since the
 * statics outlive a test.
 */
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/ldelement.h"
#include "baslet/ladder/ldgridmetrics.h"

#include "../core/painttest.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <array>

namespace {

class LDGridMetricsTest : public ::testing::Test {
protected:
    void SetUp() override { CResourceCenter::m_pSimpleDatas->Clear(); }
    void TearDown() override {
        CResourceCenter::m_pSimpleDatas->Clear();
        ApplyLDGridMetrics({});
    }
    static std::array<uint32_t, 7> Statics() {
        return {CLDElement::m_nGridWidth, CLDElement::m_nGridHeight, CLDElement::m_nGridText,
                CLDElement::m_nGridGraph, CLDElement::m_nGridBlank,  CLDElement::m_nGridComment,
                CLDElement::m_nGridChar};
    }
};

struct MetricsCase {
    int cw;
    int h;
    int wide;
    std::array<uint32_t, 7> expected; // Width, Height, Text, Graph, Blank, Comment, Char
};

TEST_F(LDGridMetricsTest, FollowsTheFontAndTheWideCellSetting) {
    const MetricsCase cases[] = {
        {7, 14, 0, {126, 62, 19, 14, 14, 20, 7}},
        {7, 14, 1, {238, 62, 19, 14, 14, 20, 7}},
        // A narrow font counts as 6 pixels a character.
        {4, 10, 0, {108, 46, 15, 10, 10, 16, 6}},
        {4, 10, 1, {204, 46, 15, 10, 10, 16, 6}},
    };
    // Width is 18 characters, or 34 with the wide setting: 18 * 7 = 126 and 34 * 7 = 238. Height
    // is four lines plus 6, so 4 * 14 + 6 = 62.
    for (const MetricsCase& c : cases) {
        CResourceCenter::m_pSimpleDatas->SetValue<int>(QStringLiteral("AddLdWidth"), c.wide);
        EXPECT_TRUE(CalcLDGridMetrics(c.cw, c.h));
        EXPECT_EQ(Statics(), c.expected) << c.cw << " " << c.wide;
    }
}

TEST_F(LDGridMetricsTest, ApplyWritesTheSevenStatics) {
    // Seven different values, so that two swapped fields would show.
    ApplyLDGridMetrics({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(Statics(), (std::array<uint32_t, 7>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(LDGridMetricsTest, MeasuresTheFontOnTheDevice) {
    painttest::EnsureGuiApp();
    QImage device(10, 10, QImage::Format_RGB32);
    QFont font;
    font.setPixelSize(13);
    // Measured on the same device as the call under test, because font metrics depend on the
    // device's resolution.
    const QFontMetrics fm(font, &device);
    ASSERT_TRUE(CalcLDGridMetrics(font, &device));
    EXPECT_EQ(CLDElement::m_nGridHeight, static_cast<uint32_t>(4 * fm.height() + 6));
    EXPECT_EQ(CLDElement::m_nGridChar, static_cast<uint32_t>(std::max(fm.averageCharWidth(), 6)));
}

} // namespace
