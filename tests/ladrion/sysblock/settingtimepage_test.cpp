/*
 * Checks the limits of the time page and what its OK writes to the block. Watchdog (1053) and scan
 * time (1054) are typed into the sheet, and OK either stores them or reports a message key and
 * focuses the offending edit. The power-failure time (1055) stays hidden, yet is still checked and
 * written when the model has BatterySupport.
 */
#include "sysblockfixture.h"

#include "ladrion/sysblock/settingtimepage.h"

namespace {

using SettingTimePageTest = SysBlockFixture;

TEST_F(SettingTimePageTest, TheLimitsOfWatchdogAndScanHold) {
    UseModel({{"BatterySupport", 1}});
    // 1000 is still allowed for both times, 1001 and 99 are out of range, and 150 with 200 fails
    // because the scan time exceeds the watchdog.
    const struct {
        const char* watchdog;
        const char* scan;
        const char* key; // empty: accepted
        int focus;
    } cases[] = {{"1000", "1000", "", 0},
                 {"1000", "1001", "3963000", 1054},
                 {"99", "0", "3963000", 1053},
                 {"150", "200", "210286", 1054}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.watchdog) + ' ' + c.scan);
        // Reset for each case, since the accepted one stores 1000; a refused OK must leave this
        // 200 alone.
        Info().DogTime.wTime = 200;
        Open(2);
        Type(1053, QString::fromLatin1(c.watchdog));
        Type(1054, QString::fromLatin1(c.scan));
        if (*c.key)
            Dialogs().ExpectBox(platform::IDOK);
        PressOk();
        if (!*c.key) {
            EXPECT_TRUE(Accepted());
            EXPECT_EQ(Info().ScanTime.wTime, 1000);
            continue;
        }
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(c.key));
        EXPECT_TRUE(Focused(c.focus));
        EXPECT_EQ(Info().DogTime.wTime, 200);
    }
}

TEST_F(SettingTimePageTest, TheHiddenPowerFailureTimeIsKeptOnlyByBatteryModels) {
    // A fresh block passes unchanged; the power-failure row never shows.
    UseModel({{"BatterySupport", 1}});
    Open(2);
    EXPECT_FALSE(Ctl(1055)->isVisible());
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().CheckTime.wTime, 10);
    EXPECT_EQ(Info().DogTime.wTime, 200);
    EXPECT_EQ(Info().ScanTime.wTime, 0);

    // A stored time outside 10..100 holds a battery model's OK until Default repairs it.
    Info().CheckTime.wTime = 5;
    Open(2);
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_EQ(Dialogs().Keys().last(), u"3963000"_qs);
    Ctl<QPushButton>(CSettingTimePage::IDC_DEFAULT)->click();
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().CheckTime.wTime, 10);

    // Elsewhere it neither blocks OK nor is written, and Default leaves it.
    UseModel({});
    // Set after UseModel, which initialises the block.
    Info().CheckTime.wTime = 5;
    Open(2);
    Ctl<QPushButton>(CSettingTimePage::IDC_DEFAULT)->click();
    EXPECT_EQ(Ctl(1055)->text(), u"5"_qs);
    EXPECT_EQ(Ctl(1053)->text(), u"200"_qs);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().CheckTime.wTime, 5);
}

} // namespace
