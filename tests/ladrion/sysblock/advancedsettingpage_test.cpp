/*
 * Runs the advanced settings page over pairs of model abilities and stored words, and checks which
 * bits reach the settings word after OK. Each case sets the model and the word before the sheet
 * opens, clicks its check boxes, then compares what is shown, enabled and written.
 */
#include "sysblockfixture.h"

#include "ladrion/sysblock/advancedsettingpage.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

using AdvancedSettingPageTest = SysBlockFixture;
using Page = CAdvancedSettingPage;

TEST_F(AdvancedSettingPageTest, OnlyTheOfferedOptionsAreKept) {
    const struct {
        std::vector<std::pair<const char*, quint32>> model;
        quint16 stored;
        std::vector<int> ticked;
        bool orderShown, formatEnabled;
        // In the first case 0x02 is dropped and the two ticks give 0x0C, bits 2 and 3. In the
        // last, 0x3F loses 0x33 for want of support and keeps 0x0C.
        quint16 written;
    } cases[] = {
        // Bit 1 is no option; data block valid with keep element values.
        {{{"SupportEndMode", 1}, {"FormatForbid", 1}, {"BatterySupport", 1}},
         0x02,
         {Page::IDC_DATA_BLOCK, Page::IDC_KEEP_ELEMENTS},
         true,
         true,
         0x0C},
        {{{"SupportEndMode", 1}, {"FormatForbid", 1}, {"BatterySupport", 1}}, 0x31, {}, true, true, 0x31},
        // Without the model's support the options are written off, whatever the block held.
        {{}, 0x3F, {}, false, false, 0x0C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        UseModel(c.model);
        Info().AdvanceSetting.wValue = c.stored;
        Open(5);
        for (int id : c.ticked)
            Ctl<QCheckBox>(id)->click();
        EXPECT_EQ(Ctl<QGroupBox>(2158)->isVisible(), c.orderShown);
        EXPECT_TRUE(Ctl<QCheckBox>(Page::IDC_FORBID_FORMAT)->isVisible());
        EXPECT_EQ(Ctl<QCheckBox>(Page::IDC_FORBID_FORMAT)->isEnabled(), c.formatEnabled);
        PressOk();
        ASSERT_TRUE(Accepted());
        EXPECT_EQ(Info().AdvanceSetting.wValue, c.written);
    }
    // Default clears every option.
    Open(5);
    Ctl<QPushButton>(Page::IDC_DEFAULT)->click();
    PressOk();
    EXPECT_EQ(Info().AdvanceSetting.wValue, 0);
}

} // namespace
