// The sheet's contract: which pages a model gets, what a complete, a refused and a cancelled OK leave in
// the project's block, read-only use, and the opener behind the settings-sheet seam.

#include "sysblockfixture.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/inputfilterpage.h"
#include "ladrion/sysblock/saveareapage.h"

#include "baslet/core/projcenter.h"

namespace {

using SysBlockDlgTest = SysBlockFixture;

// Reads the page labels in tree order from the children of the first top-level item. An empty tree
// gives an empty list, so a comparison fails without a null access.
QStringList NavigationLabels(CSystemBlockDlg& sheet) {
    QStringList labels;
    QTreeWidgetItem* category = Control<QTreeWidget>(&sheet, 101)->topLevelItem(0);
    for (int i = 0; category && i < category->childCount(); ++i)
        labels << category->child(i)->text(0);
    return labels;
}

TEST_F(SysBlockDlgTest, TheFilterModeChoosesExactlyOneFilterPageAmongSixPages) {
    const struct {
        quint32 mode;
        const char* page;
    } cases[] = {{100, "CInputFilterPage3"}, {101, "CInputFilterPage3"}, {103, "CInputFilterPage4"},
                 {105, "CInputFilterPage4"}, {0, "CInputFilterPage"},    {1, "CInputFilterPage"},
                 {4, "CInputFilterPage"}};
    // Open replaces the fixture's sheet, so the reference from one pass must not be used in the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UseModel({{"FilterMode", c.mode}});
        CSystemBlockDlg& dlg = Open();
        EXPECT_EQ(Control<QTreeWidget>(&dlg, 101)->topLevelItem(0)->text(0), Text("210296"));
        // The order is that of the page indices, not of the text keys: 210779, the time page,
        // stands third, which is why other tests reach it with Open(2).
        EXPECT_EQ(NavigationLabels(dlg), (QStringList{Text("210776"), Text("210777"), Text("210779"),
                                                      Text("210778"), Text("210780"), Text("210781")}));
        ASSERT_NE(dlg.GetRowPage(SysBlockPage::InputFilter), nullptr);
        EXPECT_STREQ(dlg.GetRowPage(SysBlockPage::InputFilter)->metaObject()->className(), c.page);
        EXPECT_EQ(Control<QTreeWidget>(&dlg, 101)->width(), 240);
    }
}

// The language is chosen before the base SetUp, so everything the fixture builds already sees it.
class ChineseSysBlockDlgTest : public SysBlockFixture {
protected:
    void SetUp() override {
        SetUiLanguage(2052);
        SysBlockFixture::SetUp();
    }
};

TEST_F(ChineseSysBlockDlgTest, TheNavigationIsNarrowerUnderAChineseInterface) {
    UseModel({});
    EXPECT_EQ(Control<QTreeWidget>(&Open(), 101)->width(), 200);
}

TEST_F(SysBlockDlgTest, AnOptionalPageShowsOnlyWithItsCapabilityAndAFactory) {
    // The capability alone adds no page: six pages have indices 0 to 5, so start page 6 falls back
    // to 0. Once a factory is registered the same call finds a seventh page at index 6.
    UseModel({{"IntPriSupport", 1}});
    EXPECT_EQ(Open(6).GetPageCount(), 6) << "no page has plugged in for the row";
    EXPECT_EQ(sheet->GetActiveIndex(), 0) << "a start page beyond the pages opens the first";
    RegisterSystemBlockPage(SysBlockPage::IntPriority, [](const CDataManageCenter&, tagSysBlockSections&) {
        return new CPropertyPage(u"7"_qs);
    });
    EXPECT_EQ(Open(6).GetRows().back(), SysBlockPage::IntPriority);
    EXPECT_EQ(sheet->GetActiveIndex(), 6);
    UseModel({});
    EXPECT_EQ(Open().GetPageCount(), 6);
    // The registration outlives the sheet and the test, so an empty factory takes it back before
    // other tests count pages.
    RegisterSystemBlockPage(SysBlockPage::IntPriority, {});
}

TEST_F(SysBlockDlgTest, OkAtTheStartPageWritesOnlyThatPageAndMarksTheProject) {
    UseModel({{"SaveAreaMode", 2}, {"BatterySupport", 1}});
    Info().OutputPoint.wMode = 7; // a mode the output page would rewrite, had it run
    Info().AdvanceSetting.wValue = 0x02;
    // Serialises the sections other than the times, so that comparing bytes before and after shows
    // whether a page that was not visited wrote anything.
    const auto others = [this] {
        QList<QByteArray> bytes;
        for (auto section : {&CSysBlockData::SerializeBatteryInfo, &CSysBlockData::SerializeOutputPoint,
                             &CSysBlockData::SerializeNumberFilter, &CSysBlockData::SerializeNumberFilter3,
                             &CSysBlockData::SerializeInputPoint, &CSysBlockData::SerializeAdvanceSetting,
                             &CSysBlockData::SerializeIntPriority, &CSysBlockData::SerializeCommModals,
                             &CSysBlockData::SerializeMDIConfigs})
            bytes << Section(section);
        return bytes;
    };
    const QList<QByteArray> before = others();
    // Both flags are cleared after the block has been prepared, so a set flag below can only come
    // from the sheet.
    hub->SetModifyFlag(0);
    centre.SetModified(false);

    Open(2);
    Type(1053, u"400"_qs);
    Ctl<QPushButton>(2)->click();
    EXPECT_EQ(Info().DogTime.wTime, 200) << "Cancel keeps the block";
    EXPECT_FALSE(hub->IsModified());
    EXPECT_FALSE(centre.IsModified());

    Open(2);
    Type(1053, u"400"_qs);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().DogTime.wTime, 400);
    // Output mode 7 is among these bytes; it survives because the output page was not opened
    // before OK.
    EXPECT_EQ(others(), before);
    EXPECT_TRUE(hub->IsModified());
    EXPECT_TRUE(centre.IsModified());
}

TEST_F(SysBlockDlgTest, ARefusedOkLeavesTheBlockAndACorrectedOneCommitsEveryVisitedPage) {
    UseModel({{"SaveAreaMode", 2}});
    // A copy, not a reference, so it still holds the original ranges when the block is compared
    // later.
    const tagBatterySaveElemAddr ranges = Info().BatteryInfo;
    // The cancelling pass runs first: it must leave the block as it was, so the second pass starts
    // from the same ranges and an unset modify flag.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        Open(0);
        Type(1056, u"100"_qs); // M group 1 count
        // Leaving the save area page exchanges its values into the sheet's copy. The count of 100
        // is therefore already accepted when the time page refuses OK, but must not reach the
        // block yet.
        ClickPage("210779");
        ASSERT_EQ(sheet->GetActivePage(), sheet->GetRowPage(SysBlockPage::SettingTime));
        Type(1053, u"150"_qs);
        Type(1054, u"200"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        PressOk();
        EXPECT_EQ(Dialogs().Keys().last(), u"210286"_qs);
        EXPECT_TRUE(Focused(1054));
        EXPECT_EQ(Ctl(1054)->selectedText(), u"200"_qs);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(Info().BatteryInfo.pairs, ranges.pairs) << "the passed page wrote into the copy only";
        EXPECT_FALSE(hub->IsModified());
        if (cancel) {
            Ctl<QPushButton>(2)->click();
            EXPECT_EQ(Info().BatteryInfo.pairs, ranges.pairs);
            EXPECT_FALSE(hub->IsModified());
            continue;
        }
        // Equal times are allowed, so 150 for both passes. This OK commits the count from the
        // first page together with the two times.
        Type(1054, u"150"_qs);
        PressOk();
        ASSERT_TRUE(Accepted());
        EXPECT_EQ(Info().BatteryInfo.pairs[tagBatterySaveElemAddr::M1].wCount, 100);
        EXPECT_EQ(Info().DogTime.wTime, 150);
        EXPECT_EQ(Info().ScanTime.wTime, 150);
        EXPECT_TRUE(hub->IsModified());
    }
}

TEST_F(SysBlockDlgTest, APageWhoseExchangeFailsStaysActiveWhenLeft) {
    UseModel({});
    Open(2);
    Type(1053, u"abc"_qs);
    // Queued before the click, because the box appears while the click is being handled.
    Dialogs().ExpectBox(platform::IDOK);
    ClickPage("210777");
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"219010"_qs});
    EXPECT_EQ(sheet->GetActivePage(), sheet->GetRowPage(SysBlockPage::SettingTime));
    // The exchange of the page being left runs before the new page is created, so a failure leaves
    // the output page unbuilt.
    EXPECT_FALSE(sheet->GetRowPage(SysBlockPage::OutputTable)->IsCreated());
    EXPECT_TRUE(Focused(1053));
}

// The opener behind the seam, as the project tree and the output pane reach it.
TEST_F(SysBlockDlgTest, TheOpenerShowsTheSystemBlockReadOnlyWhileMonitoringAndHandsOtherSheetsOn) {
    UseModel({});
    std::vector<SettingsSheet> handedOn;
    // Installed before RegisterSystemBlockSheet, whose opener passes the sheets it does not handle
    // to this one. The previous opener is kept to be put back at the end.
    const SheetOpener saved = SetSheetOpener([&](const SheetRequest& request) {
        handedOn.push_back(request.sheet);
        return int(platform::IDOK);
    });
    RegisterSystemBlockSheet();
    theApp.GetMainFrame()->SetMonitoring(1);
    bool seen = false;
    // Must be set up before the sheet is opened, as OpenSystemBlockDialog returns only after the
    // modal sheet has closed.
    AnswerNextModal([&](QWidget* dialog) {
        auto* dlg = qobject_cast<CSystemBlockDlg*>(dialog);
        // A failing ASSERT leaves only this lambda; seen tells the test that the sheet really came
        // up.
        ASSERT_NE(dlg, nullptr);
        seen = true;
        EXPECT_EQ(dlg->windowTitle(), Text("210050"));
        EXPECT_FALSE(Control<QPushButton>(dlg, 1)->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(dlg, 12321)->isVisible());
        EXPECT_EQ(dlg->GetActiveIndex(), 3);
        dlg->SetActivePage(0);
        EXPECT_TRUE(dlg->GetPage(0)->IsCreated()) << "the pages can still be browsed";
        QTest::keyClick(dlg, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible()) << "nothing can be confirmed";
        // Ends the modal sheet. The opener still returns true, so its result says that the sheet
        // was shown and not that it was confirmed.
        Control<QPushButton>(dlg, 2)->click();
    });
    EXPECT_TRUE(theApp.OpenSystemBlockDialog(3));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(hub->IsModified());
    theApp.GetMainFrame()->SetMonitoring(0);

    EXPECT_EQ(OpenSettingsSheet({SettingsSheet::CamSetting, {}, 0, false, &Info()}), platform::IDOK);
    EXPECT_EQ(OpenSettingsSheet({SettingsSheet::MotionMaster, {}, 0, false, &Info()}), platform::IDOK);
    // Both sheets arrive in order, while the system block sheet opened above is not among them.
    EXPECT_EQ(handedOn, (std::vector<SettingsSheet>{SettingsSheet::CamSetting, SettingsSheet::MotionMaster}));
    EXPECT_EQ(OpenSettingsSheet({SettingsSheet::SystemBlock, {}, 0, false, nullptr}), platform::IDCANCEL)
        << "no block, no sheet";
    SetSheetOpener(saved);
}

} // namespace
