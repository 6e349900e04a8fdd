/*
 * Opens the sheet at page 4 over a prepared 16-bit input mask, then checks what the input list and
 * the check box show and which single bit, or zero, OK writes back to the section.
 */
#include "sysblockfixture.h"

#include "ladrion/sysblock/inputpointpage.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using InputPointPageTest = SysBlockFixture;

TEST_F(InputPointPageTest, TheStoredMaskShowsItsHighestListedInputAndOkStoresOneBit) {
    const struct {
        // Non-zero makes the page list 16 inputs instead of 8, so an entry for bit 12 exists only
        // then.
        quint32 sixteen;
        quint16 stored;
        // -1 is a combo box without a selection: bit 12 lies past the 8 listed inputs, and OK then
        // leaves the mask as it was.
        int selected;
        quint16 written;
    } cases[] = {
        {1, (1u << 3) | (1u << 9), 9, 1u << 9}, // X11
        {0, 1u << 12, -1, 1u << 12},            // no listed input: kept
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        UseModel({{"InputPoint0to17", c.sixteen}});
        Info().InputPoint.wValue = c.stored;
        Open(4);
        auto* inputs = Ctl<QComboBox>(CInputPointPage::IDC_INPUT);
        EXPECT_EQ(inputs->count(), c.sixteen ? 16 : 8);
        EXPECT_EQ(inputs->currentIndex(), c.selected);
        EXPECT_EQ(Ctl<QCheckBox>(CInputPointPage::IDC_NONE)->isChecked(), c.stored == 0);
        EXPECT_EQ(inputs->isEnabled(), c.stored != 0);
        PressOk();
        ASSERT_TRUE(Accepted());
        EXPECT_EQ(Info().InputPoint.wValue, c.written);
    }
}

TEST_F(InputPointPageTest, DefaultSwitchesTheRunInputOffAndAChosenInputIsStored) {
    UseModel({});
    Info().InputPoint.wValue = 1u << 2;
    Open(4);
    Ctl<QPushButton>(CInputPointPage::IDC_DEFAULT)->click();
    EXPECT_FALSE(Ctl<QComboBox>(CInputPointPage::IDC_INPUT)->isEnabled());
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().InputPoint.wValue, 0);

    Open(4);
    Ctl<QCheckBox>(CInputPointPage::IDC_NONE)->click();
    auto* inputs = Ctl<QComboBox>(CInputPointPage::IDC_INPUT);
    ASSERT_TRUE(inputs->isEnabled());
    // X05 is entry 5 of the list, so OK stores 1 << 5 = 32.
    inputs->setCurrentIndex(inputs->findText(u"X05"_qs));
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().InputPoint.wValue, 32);
}

} // namespace
