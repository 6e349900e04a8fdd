/*
 * Runs the input filter page inside its sheet once per kind of filter mode: selection lists, one
 * or two edited groups, single times per input, and a mode the page does not know. A test picks
 * the mode with UseModel, opens the sheet, edits, and presses OK. Values then pass through two
 * stages, first the sheet's working copy from GetSections() and then, once every check has passed,
 * the stored block from Info(). A refused entry therefore may change the first but not the second.
 * The reply to a message box has to be queued with ExpectBox before the action that raises it.
 */
#include "sysblockfixture.h"

#include "ladrion/sysblock/inputfilterpage.h"

#include "platform/formatter.h"

#include <QComboBox>

namespace {

using InputFilterPageTest = SysBlockFixture;

// Mode 3 shows a single list and stores 0 for the second group, while mode 1 stores both. An empty
// selection is refused with a message instead of being stored as some default.
TEST_F(InputFilterPageTest, TheTwoGroupPageStoresWhatItsModeOffers) {
    // Mode 3 offers up to 128, which the one-byte field holds; reopening selects it.
    UseModel({{"FilterMode", 3}});
    Open(3);
    auto* list = Ctl<QComboBox>(CInputFilterPage::IDC_FIRST_COMBO);
    EXPECT_EQ(list->itemText(list->count() - 1), u"128"_qs);
    EXPECT_FALSE(Ctl<QComboBox>(CInputFilterPage::IDC_SECOND_COMBO)->isVisible());
    list->setCurrentIndex(list->findText(u"128"_qs));
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().NumberFilter.byConst1, 128);
    EXPECT_EQ(Info().NumberFilter.byConst2, 0);
    Open(3);
    EXPECT_EQ(Ctl<QComboBox>(CInputFilterPage::IDC_FIRST_COMBO)->currentText(), u"128"_qs);

    // Mode 1 with a stored value not in the list: nothing selected, refused until one is chosen.
    UseModel({{"FilterMode", 1}});
    // 10 is not among the entries of mode 1, so the list opens with index -1. The Default button
    // then selects 8 for both groups, which lets OK succeed.
    Info().NumberFilter.byConst1 = 10;
    Open(3);
    EXPECT_EQ(Ctl<QComboBox>(CInputFilterPage::IDC_FIRST_COMBO)->currentIndex(), -1);
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_EQ(Dialogs().Keys().last(), u"210494"_qs);
    Ctl<QPushButton>(CInputFilterPage::IDC_DEFAULT)->click();
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().NumberFilter.byConst1, 8);
    EXPECT_EQ(Info().NumberFilter.byConst2, 8);
}

TEST_F(InputFilterPageTest, EditedGroupsAreCheckedAgainstSixtyAndTheFirstIsKeptBeforeTheSecond) {
    UseModel({{"FilterMode", 2}});
    // This sheet opens on another page and the filter page is reached by a click, so the check can
    // later be seen to bring it back to the front.
    Open(0);
    ClickPage("210778");
    EXPECT_FALSE(Ctl(CInputFilterPage::IDC_SECOND_EDIT)->isVisible());
    Type(CInputFilterPage::IDC_FIRST_EDIT, u"61"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    // Leaving the page with 61 in the edit raises no message; the check waits for OK. That is why
    // exactly one key is expected after both steps.
    ClickPage("210776");
    PressOk();
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"210365"_qs});
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210365"), 0, 60));
    EXPECT_EQ(sheet->GetActivePage(), sheet->GetRowPage(SysBlockPage::InputFilter))
        << "the page came to the front";
    EXPECT_TRUE(Focused(CInputFilterPage::IDC_FIRST_EDIT));

    // Mode 4: a refused second group leaves the first in the working copy only.
    UseModel({{"FilterMode", 4}});
    Open(3);
    Type(CInputFilterPage::IDC_FIRST_EDIT, u"20"_qs);
    Type(CInputFilterPage::IDC_SECOND_EDIT, {});
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_EQ(Dialogs().Keys().last(), u"210494"_qs);
    EXPECT_EQ(sheet->GetSections().NumberFilter.byConst1, 20);
    EXPECT_EQ(Info().NumberFilter.byConst1, 10);
}

// Edits 1052 to 1059 belong to X0 to X7 and to wConst[0] to wConst[7]. OK checks them in that
// order and keeps each good value at once, so a refusal at X3 leaves X0 to X2 new and X4 onwards
// old in the working copy.
TEST_F(InputFilterPageTest, PerInputTimesAreCheckedInOrderAndKeptOneByOne) {
    const struct {
        quint32 mode;
        int highest;
        const char* defaultText;
    } cases[] = {{101, 60, "8"}, {105, 60000, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UseModel({{"FilterMode", c.mode}});
        const quint16 storedX4 = Info().NumberFilter3.wConst[4];
        Open(3);
        EXPECT_EQ(Ctl(1058)->isEnabled(), c.mode != 101) << "mode 101 fixes X6 and X7";
        for (int id = 1052; id <= 1059; ++id) {
            if (Ctl(id)->isEnabled())
                Type(id, QString::number(c.highest));
            else
                Ctl(id)->setText(QString::number(c.highest)); // a value of the block the user cannot change
        }
        // One above the limit, 61 or 60001, is typed for X3 alone. The -1 tried later must give
        // the same message with the same range.
        Type(1055, QString::number(c.highest + 1));
        Dialogs().ExpectBox(platform::IDOK);
        PressOk();
        EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210365"), 0, c.highest));
        EXPECT_TRUE(Focused(1055));
        EXPECT_EQ(sheet->GetSections().NumberFilter3.wConst[2], c.highest) << "inputs before the refused one";
        EXPECT_EQ(sheet->GetSections().NumberFilter3.wConst[4], storedX4);
        Type(1055, u"-1"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        PressOk();
        EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210365"), 0, c.highest));
        Type(1055, QString::number(c.highest));
        PressOk();
        ASSERT_TRUE(Accepted());
        for (quint16 value : Info().NumberFilter3.wConst)
            EXPECT_EQ(value, c.highest) << "disabled inputs are stored too";
        Open(3);
        // Default also reaches X7, which the user cannot edit in mode 101: its text goes from 60
        // to 8 there, and from 60000 to 0 in mode 105.
        Ctl<QPushButton>(1168)->click();
        EXPECT_EQ(Ctl(1059)->text(), QString::fromLatin1(c.defaultText));
    }
}

// An unknown mode does not block OK. The sheet closes as accepted and both constants keep the
// values copied before it was opened.
TEST_F(InputFilterPageTest, AFilterModeThePageDoesNotKnowStoresNothing) {
    UseModel({{"FilterMode", 7}});
    const tagNumberFilter before = Info().NumberFilter;
    Open(3);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().NumberFilter.byConst1, before.byConst1);
    EXPECT_EQ(Info().NumberFilter.byConst2, before.byConst2);
}

} // namespace
