// The cam mode sheet over the temp project of the four-cam older model: pages reached through the
// navigation tree, controls by id, refusals answered through the recorder.

#include "camfixture.h"

#include "ladrion/cam/camsettingdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each test opens the mode sheet over the fixture's cams, moves to a page, sets controls by id,
// presses OK and compares the stored cams with what was entered. An accepted OK hides the sheet,
// while a refused one shows a box, whose answer must be queued beforehand, and leaves the sheet
// open. The sheet object outlives both outcomes, so page pointers stay good until it is reset or
// opened again.
class CamSettingDlgTest : public CamFixture {
protected:
    // Opening again replaces the earlier sheet but must leave the stored cams alone: the cyclic
    // test reopens the sheet to see what OK kept.
    CCamSettingDlg& Open(bool editable = true) {
        UseModel(1, 4);
        sheet = std::make_unique<CCamSettingDlg>(Text("210836"), &Info(), editable);
        sheet->show();
        QCoreApplication::processEvents();
        return *sheet;
    }
    // Clicks the page's entry in the navigation tree, as a person does.
    CPropertyPage* Visit(int pair, int page) {
        // The pair picks the axis and the page picks axis (0), execution (1) or stop (2). Changing
        // the current item is what switches the sheet, and no mouse event is sent.
        QTreeWidgetItem* root = sheet->GetNavigationTree()->topLevelItem(0);
        QTreeWidgetItem* item = root->child(pair)->child(page);
        sheet->GetNavigationTree()->setCurrentItem(item);
        QCoreApplication::processEvents();
        return sheet->GetActivePage();
    }
    template <typename T> static T* Control(CPropertyPage* page, int id) {
        // Controls carry their id in decimal as object name. A wrong id or type gives null, which
        // the helpers below do not check.
        return page->findChild<T*>(QString::number(id));
    }
    static void Type(CPropertyPage* page, int id, const QString& text) {
        // The text is set in one go without key events, so a value such as 1000001 reaches the
        // check on OK.
        Control<QLineEdit>(page, id)->setText(text);
    }
    static void Choose(CPropertyPage* page, int id, int index) {
        Control<QComboBox>(page, id)->setCurrentIndex(index);
    }
    // click() does nothing on a disabled button, so the control must be enabled for a press to
    // count.
    static void Press(CPropertyPage* page, int id) { Control<QAbstractButton>(page, id)->click(); }
    void PressOk() {
        sheet->GetButton(CPropertySheet::IDOK)->click();
        QCoreApplication::processEvents();
    }
    // Needs at least one recorded box, since back() on an empty list is undefined.
    QString LastText() { return Dialogs().Boxes().back().text; }

    std::unique_ptr<CCamSettingDlg> sheet;
};

TEST_F(CamSettingDlgTest, FreshCamShowsDefaults) {
    Open();
    CPropertyPage* axis = Visit(0, 0);
    EXPECT_TRUE(Control<QAbstractButton>(axis, CCamMasterPage::IDC_EXTERNAL)->isChecked());
    EXPECT_EQ(Control<QComboBox>(axis, CCamMasterPage::IDC_EXTERNAL_LIST)->currentText(), u"C236"_qs);
    // The list of the master kind that is not chosen is disabled; the delay and trigger lists
    // below follow the same pattern.
    EXPECT_FALSE(Control<QComboBox>(axis, CCamMasterPage::IDC_INTERNAL_LIST)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(axis, CCamMasterPage::IDC_GEAR_NUM)->text(), u"1"_qs);
    EXPECT_EQ(Control<QLineEdit>(axis, CCamMasterPage::IDC_MASTER_PULSES)->text(), u"2000"_qs);
    EXPECT_EQ(Control<QLineEdit>(axis, CCamMasterPage::IDC_SLAVE_TRAVEL)->text(), u"1000"_qs);
    EXPECT_TRUE(Control<QAbstractButton>(axis, CCamMasterPage::IDC_MODE2)->isChecked());
    EXPECT_TRUE(Control<QAbstractButton>(axis, CCamMasterPage::IDC_MODE2)->text().contains(u"Y0"_qs));
    CPropertyPage* exec = Visit(0, 1);
    EXPECT_TRUE(Control<QAbstractButton>(exec, CCamExecCtrlPage::IDC_START_SOFTWARE)->isChecked());
    EXPECT_FALSE(Control<QComboBox>(exec, CCamExecCtrlPage::IDC_TRIGGER_LIST)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(exec, CCamExecCtrlPage::IDC_TABLE_LIST)->currentIndex(), 0);
    EXPECT_EQ(Control<QLineEdit>(exec, CCamExecCtrlPage::IDC_DELAY)->text(), u"100"_qs);
    EXPECT_FALSE(Control<QLineEdit>(exec, CCamExecCtrlPage::IDC_DELAY)->isEnabled());
    EXPECT_TRUE(Control<QAbstractButton>(exec, CCamExecCtrlPage::IDC_NONCYCLIC)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(exec, CCamExecCtrlPage::IDC_COUNT)->text(), u"1"_qs);
    EXPECT_EQ(Control<QLineEdit>(exec, CCamExecCtrlPage::IDC_SCALE)->text(), u"100"_qs);
    CPropertyPage* stop = Visit(0, 2);
    EXPECT_TRUE(Control<QAbstractButton>(stop, CCamStopCtrlPage::IDC_STOP_AT_END)->isChecked());
    EXPECT_TRUE(Control<QAbstractButton>(stop, CCamStopCtrlPage::IDC_STOP_SOFTWARE)->isChecked());
}

TEST_F(CamSettingDlgTest, InternalMasterMustNotBeOwnOutput) {
    Open();
    CPropertyPage* axis = Visit(0, 0);
    Press(axis, CCamMasterPage::IDC_INTERNAL);
    // With mode 2, whose label names Y0, master 0 is refused and master 1 passes. Modes 0 and 1
    // refuse master 1 as well, and master 2 passes even with mode 0.
    const struct {
        int master, modeId;
        bool passes;
    } cases[] = {{0, CCamMasterPage::IDC_MODE2, false},
                 {1, CCamMasterPage::IDC_MODE0, false},
                 {1, CCamMasterPage::IDC_MODE1, false},
                 {1, CCamMasterPage::IDC_MODE2, true},
                 {2, CCamMasterPage::IDC_MODE0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master);
        // A passing case hides the sheet, and the same sheet serves every case, so it is shown
        // again here.
        sheet->setVisible(true);
        Choose(axis, CCamMasterPage::IDC_INTERNAL_LIST, c.master);
        Press(axis, c.modeId);
        const auto before = Dialogs().Boxes().size();
        if (!c.passes)
            Dialogs().ExpectBox(platform::IDOK);
        PressOk();
        EXPECT_EQ(sheet->isVisible(), !c.passes);
        if (!c.passes) {
            // Exactly one box for each refusal; a second complaint about the same input would fail
            // here.
            ASSERT_EQ(Dialogs().Boxes().size(), before + 1);
            EXPECT_TRUE(LastText().startsWith(u"Y0-"_qs));
        } else {
            EXPECT_EQ(CamMasterNo(Info().CamSetting[0]), c.master);
            EXPECT_TRUE(CamFlags(Info().CamSetting[0]) & 0x04);
        }
    }
}

TEST_F(CamSettingDlgTest, StartAndStopOnTheSameInputFail) {
    Open();
    CPropertyPage* exec = Visit(1, 1);
    Press(exec, CCamExecCtrlPage::IDC_START_INPUT);
    // Both triggers get list entry 3, which is allowed for either one alone but not for the two
    // together.
    Choose(exec, CCamExecCtrlPage::IDC_TRIGGER_LIST, 3);
    CPropertyPage* stop = Visit(1, 2);
    Press(stop, CCamStopCtrlPage::IDC_STOP_INPUT);
    Choose(stop, CCamStopCtrlPage::IDC_TRIGGER_LIST, 3);
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(LastText(), Text("210909"));
    Visit(1, 2);
    // Entry 11 ends the clash. No box is queued this time, because OK must now pass without a
    // message.
    Choose(stop, CCamStopCtrlPage::IDC_TRIGGER_LIST, 11);
    PressOk();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(CamStartTrigger(Info().CamSetting[1]), 3);
    EXPECT_EQ(CamStopTrigger(Info().CamSetting[1]), 11);
}

TEST_F(CamSettingDlgTest, OnlyVisitedPageWritesAndCyclicStoresMaximum) {
    Open();
    // A copy, because OK writes into the very array that Info() returns.
    const std::array<CCamSetting, 4> before = Info().CamSetting;
    theApp.GetProjCenter()->SetModified(false);
    CPropertyPage* exec = Visit(2, 1);
    Press(exec, CCamExecCtrlPage::IDC_CYCLIC);
    Type(exec, CCamExecCtrlPage::IDC_SCALE, u"65636"_qs); // stored as its low 16 bits
    PressOk();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    // The start page (Y0 axis) was shown too and keeps its master as the first external counter.
    for (size_t k : {1u, 3u})
        EXPECT_EQ(Info().CamSetting[k].H, before[k].H);
    EXPECT_EQ(CamMasterNo(Info().CamSetting[0]), 236);
    EXPECT_EQ(Info().CamSetting[0].H[17], before[0].H[17]);
    CCamSetting& cam = Info().CamSetting[2];
    // The cyclic choice overrides the count field: 65535 is stored although the field was never
    // edited.
    EXPECT_EQ(CamCycleCount(cam), 65535);
    EXPECT_TRUE(CamFlags(cam) & 0x10);
    // 65636 - 65536 = 100, so the low 16 bits happen to equal the default scale.
    EXPECT_EQ(CamSlaveScale(cam), 100);
    EXPECT_EQ(cam.H[8], before[2].H[8]); // the axis fields stay
    sheet.reset();
    Open();
    CPropertyPage* again = Visit(2, 1);
    // The stored 65535 is not shown as a number. The reopened page shows 1 in a disabled field,
    // with the cyclic choice still in force.
    EXPECT_EQ(Control<QLineEdit>(again, CCamExecCtrlPage::IDC_COUNT)->text(), u"1"_qs);
    EXPECT_FALSE(Control<QLineEdit>(again, CCamExecCtrlPage::IDC_COUNT)->isEnabled());
}

TEST_F(CamSettingDlgTest, RangeRefusalsWriteNothing) {
    Open();
    const std::array<CCamSetting, 4> before = Info().CamSetting;
    // Values at or past a limit: 0 for the gear numerator and the count, 32768 as the first number
    // a signed 16-bit word cannot hold, and 1000001 for the delay.
    const struct {
        int page, id;
        const char* text;
    } cases[] = {{0, CCamMasterPage::IDC_GEAR_NUM, "0"},
                 {0, CCamMasterPage::IDC_GEAR_DEN, "32768"},
                 {1, CCamExecCtrlPage::IDC_DELAY, "1000001"},
                 {1, CCamExecCtrlPage::IDC_COUNT, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new sheet for each case, so that the bad text of the case before cannot cause the next
        // refusal.
        sheet.reset();
        Open();
        CPropertyPage* page = Visit(0, c.page);
        Type(page, c.id, QString::fromLatin1(c.text));
        Dialogs().ExpectBox(platform::IDOK);
        PressOk();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(Info().CamSetting[0].H, before[0].H);
    }
}

TEST_F(CamSettingDlgTest, ReadOnlySheetCannotBeConfirmed) {
    Open(false);
    EXPECT_FALSE(sheet->GetButton(CPropertySheet::IDOK)->isEnabled());
}

} // namespace
