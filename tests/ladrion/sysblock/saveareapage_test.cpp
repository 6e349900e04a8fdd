/*
 * Checks the word count of the battery save area and the page that edits its ranges. SaveAreaWords
 * is tested on plain arrays. The page tests all take the same road: UseModel sets the capability
 * words and initialises the block, the test adjusts Info(), Open shows the page, edits are typed
 * and OK is pressed. Outcomes are read from the recorded message box, the focus, or Info() after
 * an accepted OK. UseModel has to come first because it sets up the block that the later steps
 * change.
 */
#include "sysblockfixture.h"

#include "ladrion/sysblock/saveareapage.h"

#include "baslet/widgets/spinbutton.h"
#include "platform/formatter.h"

#include <QLabel>

namespace {

using G = tagBatterySaveElemAddr;
using SaveAreaPageTest = SysBlockFixture;

TEST(SaveAreaWordsTest, BitsPackSixteenToAWordAndHighCountersTakeTwoWords) {
    const struct {
        // Each tuple is group, first address and count. The address matters only for counters: C1
        // from 190 with 20 has ten below 200 at one word each, ten from 200 at two words each, and
        // 20 contact bits in two more words.
        std::vector<std::tuple<SaveGroup, qint64, qint64>> ranges;
        qint64 words;
    } cases[] = {
        {{{G::M1, 0, 16}}, 1},
        {{{G::M1, 0, 17}}, 2},
        {{{G::M1, 0, 8}, {G::S1, 0, 8}}, 1},
        {{{G::C1, 190, 20}}, 10 + 20 + 2},
        {{{G::C2, 200, 10}}, 20 + 1},
        {{{G::T1, 0, 16}}, 16 + 1},
        {{{G::D1, 0, 100}, {G::R2, 0, 50}}, 150},
        {{{G::M1, 1280, 200}, {G::S1, 256, 100}, {G::C1, 236, 28}, {G::D1, 5120, 140}}, 217},
    };
    for (const auto& c : cases) {
        // Zeroed for each case, so a group the case does not list adds nothing to the sum.
        std::array<qint64, G::GROUPS> starts{}, counts{};
        for (const auto& [group, start, count] : c.ranges) {
            starts[group] = start;
            counts[group] = count;
        }
        // Bits of M, S, C and T are pooled before rounding up. In the last case 200 + 100 + 28
        // bits make 328, so 21 words; the 28 high counters add 56 and D adds 140, giving 217.
        // Rounding each group by itself would give 218.
        EXPECT_EQ(SaveAreaWords(starts, counts), c.words);
    }
}

TEST_F(SaveAreaPageTest, EachModeOffersItsRowsRangesAndDefaults) {
    const struct {
        quint16 mode;
        const char *m, *c1, *c2, *t;
        bool secondGroup, timers;
        int mSpin, c2SpinLow, c2SpinHigh, tSpin;
        const char *defaultM1, *defaultC2;
    } cases[] = {
        {1, "(0-2047)", "(0-263)", "(0-263)", "(0-255)", false, false, 2047, 0, 255, 255, "1280", "0"},
        {2, "(0-10239)", "(0-199)", "(200-263)", "(0-511)", true, true, 10239, 200, 263, 511, "0", "200"},
        {3, "(0-10239)", "(0-199)", "(200-263)", "(0-511)", true, true, 10239, 200, 263, 511, "0", "200"},
        {5, "(0-2047)", "(0-199)", "(200-263)", "(0-255)", true, false, 2047, 200, 263, 255, "0", "200"},
        // A mode the page does not know: group 1 with the limits of modes 2 and 3, Default changes nothing.
        {6, "(0-10239)", "(0-199)", "(200-263)", "(0-511)", false, false, 10239, 200, 263, 511, nullptr, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UseModel({{"SaveAreaMode", c.mode}, {"BatterySaveR", 1}});
        // Read after UseModel has initialised the block and before Default and OK can touch it;
        // the unknown mode is expected to show this same value after Default.
        const QString storedM1 = QString::number(Info().BatteryInfo.pairs[G::M1].wStart);
        Open(0);
        const auto label = [this](int id) { return Ctl<QLabel>(id)->text(); };
        // Builds the expected label: text 350 with the element letter filled in, a space, then the
        // address range.
        const auto row = [](const char* letter, const char* range) {
            return platform::FormatText(Text("350"), QString::fromLatin1(letter)) + u' ' +
                   QString::fromLatin1(range);
        };
        EXPECT_EQ(label(2391), row("M", c.m));
        EXPECT_EQ(label(2394), row("C", c.c1));
        EXPECT_EQ(label(2402), row("C", c.c2));
        EXPECT_EQ(label(2395), row("T", c.t));
        EXPECT_EQ(label(1899), row("R", "(0-32767)"));
        EXPECT_EQ(Ctl(1053)->isEnabled(), c.secondGroup) << "M group 2";
        EXPECT_EQ(Ctl(1066)->isEnabled(), c.secondGroup) << "C group 2";
        EXPECT_EQ(Ctl(1070)->isEnabled(), c.timers);
        EXPECT_TRUE(Ctl(1072)->isEnabled()) << "R group 1 in every mode";
        EXPECT_EQ(Ctl<CSpinButton>(1143)->GetHighest(), c.mSpin);
        EXPECT_EQ(Ctl<CSpinButton>(1153)->GetLowest(), c.c2SpinLow);
        EXPECT_EQ(Ctl<CSpinButton>(1153)->GetHighest(), c.c2SpinHigh);
        EXPECT_EQ(Ctl<CSpinButton>(1155)->GetHighest(), c.tSpin);
        EXPECT_EQ(Ctl<CSpinButton>(1164)->GetHighest(), 32768);
        Ctl<QPushButton>(CSaveAreaPage::IDC_DEFAULT)->click();
        EXPECT_EQ(Ctl(1052)->text(), c.defaultM1 ? QString::fromLatin1(c.defaultM1) : storedM1);
        // Modes 1 and 6 leave C group 2 at 0 even though mode 6 labels it from 200; the edit is
        // disabled in both, and the OK below still passes.
        EXPECT_EQ(Ctl(1066)->text(), QString::fromLatin1(c.defaultC2));
        PressOk();
        EXPECT_TRUE(Accepted()) << "the defaults pass";
    }
}

TEST_F(SaveAreaPageTest, ARangeOutsideItsLimitsIsReportedWithTheElementAndFocused) {
    UseModel({{"SaveAreaMode", 2}});
    const struct {
        int edit;
        const char* text;
        QString shown;
        int focus;
    } cases[] = {
        {1066, "199", u"C:"_qs + platform::FormatText(Text("210365"), 200, 263), 1066},
        {1052, "10000", u"M:"_qs + platform::FormatText(Text("210303"), 240), 1056}, // count 241: 240 fit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set again for each case, so the page has to lift an address below the group's range to
        // its first counter.
        Info().BatteryInfo.pairs[G::C2].wStart = 0; // shows as 200
        Open(0);
        EXPECT_EQ(Ctl(1066)->text(), u"200"_qs);
        Type(c.edit, QString::fromLatin1(c.text));
        // Only the second case needs an M count: from 10000 up to 10239 there are 240 elements, so
        // 241 is one too many and the count edit gets the focus, not the start. The first case
        // types 0 to keep M out of the way.
        Type(1056, c.edit == 1052 ? u"241"_qs : u"0"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        PressOk();
        EXPECT_EQ(Dialogs().Boxes().back().text, c.shown);
        EXPECT_TRUE(Focused(c.focus));
        EXPECT_TRUE(sheet->isVisible());
    }
    // Clear of C group 2 starts it at its first counter again.
    Ctl<QPushButton>(1069)->click();
    // The sheet of the last case is still open here, because its OK was refused.
    EXPECT_EQ(Ctl(1066)->text(), u"200"_qs);
    EXPECT_TRUE(Focused(1066));
}

TEST_F(SaveAreaPageTest, TheCapacityBoundsTheTotalAndUnofferedRIsWrittenAsZero) {
    UseModel({{"SaveAreaMode", 1}});
    // With every range empty, the D count typed below is the whole total.
    Info().BatteryInfo.pairs.fill({});
    // Stored in the block but not offered on the page. The message below reports 2501 and not
    // 2506, so these five words do not count towards the total.
    Info().BatteryInfo.pairs[G::R1] = {5, 5};
    Open(0);
    EXPECT_FALSE(Ctl<QLabel>(1899)->isVisible()) << "no R rows without R retention";
    EXPECT_FALSE(Ctl(1084)->isVisible());
    Type(1078, u"2501"_qs); // D group 1 count: one word above 2500
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("77"), 2500, 2501));
    EXPECT_EQ(Dialogs().Boxes().back().key, u"77"_qs);
    // The limit itself is allowed: 2500 words pass where 2501 were refused.
    Type(1078, u"2500"_qs);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().BatteryInfo.pairs[G::D1].wCount, 2500);
    EXPECT_EQ(Info().BatteryInfo.pairs[G::R1], tagSavePair{});
    EXPECT_EQ(Info().BatteryInfo.pairs[G::R2], tagSavePair{});
}

} // namespace
