// The motion slave sheet and its base page: pages by slave type, the base page's rules and refusals, and
// what OK and Cancel leave in the record.

#include "motionfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/motionslavebasepage.h"
#include "ladrion/ethercat/motionslavemotionpage.h"
#include "ladrion/ethercat/motionslaveoriginpage.h"
#include "ladrion/ethercat/motionslavepdopage.h"
#include "ladrion/ethercat/motionslavestartuppage.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/esicfgdata.h"
#include "baslet/widgets/spinbutton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using BasePage = CMotionSlaveBasePage;

// The sheet edits a copy of the slave record. Tests therefore fill Slave(0) before ShowSheet, read
// GetCopy for what pages have written so far, and read Slave(0) again for what OK let through.
class MotionSlaveSheetTest : public MotionFixture {
protected:
    void SetUp() override {
        MotionFixture::SetUp();
        StartProject();
        UseModel({{"MotionSupport", 3}});
    }
    template <typename T> static T* Ctl(QWidget* page, int id) { return Control<T>(page, id); }
};

TEST_F(MotionSlaveSheetTest, PagesAndControlsFollowTheSlaveType) {
    // Type 0 has all five pages but only 16 axes. Types 1 and 2 lose pages 488 and 489 and allow
    // 32 axes, and only type 2 shows the encoder controls.
    const struct {
        quint16 type;
        QList<int> pages;
        int axisLimit;
        bool encoder;
    } cases[] = {{0, {485, 486, 487, 488, 489}, 16, false},
                 {1, {485, 486, 487}, 32, false},
                 {2, {485, 486, 487}, 32, true}};
    for (const auto& c : cases) {
        Slave(0).SetSlaveType(c.type);
        auto sheet = ShowSheet(0);
        QList<int> pages;
        // Walks the sheet by position and translates each page back to its id, so the comparison
        // checks the order of the pages as well as which ones exist.
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            for (const int id : {485, 486, 487, 488, 489})
                if (sheet->FindPage(id) == sheet->GetPage(i))
                    pages << id;
        EXPECT_EQ(pages, c.pages) << c.type;
        QTreeWidget* tree = sheet->GetNavigationTree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), Text("210296"));
        auto* base = ShowPage<BasePage>(*sheet, BasePage::IDD);
        EXPECT_EQ(Ctl<CSpinButton>(base, BasePage::IDC_AXIS_SPIN)->GetHighest(), c.axisLimit);
        // isHidden reports the control's own state, whereas isVisible would also depend on whether
        // its parents are shown.
        for (const int id : {BasePage::IDC_ENC_MODE, BasePage::IDC_DS_KIND, BasePage::IDC_DS_VALUE})
            EXPECT_EQ(!base->findChild<QWidget*>(QString::number(id))->isHidden(), c.encoder) << c.type;
        if (c.encoder) {
            EXPECT_FALSE(Ctl<QLineEdit>(base, BasePage::IDC_DS_VALUE)->isEnabled());
            // The value field opens only for encoder mode 4, which the refusal test below relies
            // on.
            Ctl<QComboBox>(base, BasePage::IDC_ENC_MODE)->setCurrentIndex(4);
            EXPECT_TRUE(Ctl<QLineEdit>(base, BasePage::IDC_DS_VALUE)->isEnabled());
        }
        EXPECT_TRUE(sheet->GetButton(CPropertySheet::IDOK)->isEnabled());
    }
}

TEST_F(MotionSlaveSheetTest, DiscSettingConvertsTheLeadAndMechanismPicksThePicture) {
    // Bits 6 and 7 hold the mechanism, bit 10 is set when the disc is given by its diameter, and
    // the axis number starts at bit 11.
    Slave(0).dwAxisFlags = (1u << 6) | (1u << 11); // axis 1, a disc given by its circumference
    Slave(0).fValue2 = 1000.0f;
    auto sheet = ShowSheet(0);
    auto* base = ShowPage<BasePage>(*sheet, BasePage::IDD);
    auto* lead = Ctl<QLineEdit>(base, BasePage::IDC_LEAD);
    EXPECT_EQ(lead->text(), u"1000"_qs);
    EXPECT_EQ(base->GetPictureId(), 499);
    EXPECT_EQ(Ctl<QLabel>(base, BasePage::IDC_LEAD_LABEL)->text(), Text("210855"));
    Ctl<QComboBox>(base, BasePage::IDC_DISC_SETTING)->setCurrentIndex(1);
    // The circumference becomes a diameter: 1000 / 3.14159 = 318.31. Switching back multiplies
    // again, and the tolerance absorbs the rounding of the text.
    EXPECT_NEAR(lead->text().toDouble(), 318.31, 0.01);
    EXPECT_EQ(Ctl<QLabel>(base, BasePage::IDC_LEAD_LABEL)->text(), Text("210856"));
    Ctl<QComboBox>(base, BasePage::IDC_DISC_SETTING)->setCurrentIndex(0);
    EXPECT_NEAR(lead->text().toDouble(), 1000.0, 0.01);
    // Mechanism 0 is not a disc, so the picture and lead label change and the disc setting
    // disappears.
    Ctl<QComboBox>(base, BasePage::IDC_MECHANISM)->setCurrentIndex(0);
    EXPECT_EQ(base->GetPictureId(), 500);
    EXPECT_EQ(Ctl<QLabel>(base, BasePage::IDC_LEAD_LABEL)->text(), Text("210854"));
    EXPECT_TRUE(Ctl<QComboBox>(base, BasePage::IDC_DISC_SETTING)->isHidden());
    // Stored by diameter: the lead goes to the diameter, the flags say so.
    Ctl<QComboBox>(base, BasePage::IDC_MECHANISM)->setCurrentIndex(1);
    Ctl<QComboBox>(base, BasePage::IDC_DISC_SETTING)->setCurrentIndex(1);
    Press(sheet.get(), CPropertySheet::IDOK);
    // The lead of 1000 was converted once more when the setting changed to diameter, and OK puts
    // that diameter into fProfile[4].
    EXPECT_NEAR(Slave(0).fProfile[4], 318.31f, 0.01f);
    EXPECT_EQ(Slave(0).dwAxisFlags & ((3u << 6) | (1u << 10)), (1u << 6) | (1u << 10));
}

TEST_F(MotionSlaveSheetTest, BasePageRefusesItsBadInputsAndKeepsThePage) {
    Slave(0).SetSlaveType(2);
    // Most rows sit just outside a limit: register 8000 is one past D7999, axis 33 is one past the
    // 32 of type 2, and modulo 65536 is one past 65535. The key shows which check refused the
    // input. The register row needs encoder mode 4, since its field is disabled otherwise.
    const struct {
        int field;
        const char* text;
        const char* key;
        int encoderMode;
    } cases[] = {{BasePage::IDC_PULSES, "0", "210658", 0},    {BasePage::IDC_DS_VALUE, "8000", "210277", 4},
                 {BasePage::IDC_AXIS_NO, "33", "3963000", 0}, {BasePage::IDC_AXIS_NO, "0", "3963000", 0},
                 {BasePage::IDC_GEAR_N, "0", "3963000", 0},   {BasePage::IDC_MODULO, "65536", "219010", 0},
                 {BasePage::IDC_MIN_POS, "low", "219010", 0}};
    for (const auto& c : cases) {
        auto sheet = ShowSheet(0);
        auto* base = ShowPage<BasePage>(*sheet, BasePage::IDD);
        Ctl<QComboBox>(base, BasePage::IDC_ENC_MODE)->setCurrentIndex(c.encoderMode);
        // A valid axis number goes in first, so it cannot cause the refusal. In the two axis rows
        // the next line overwrites it with the bad value.
        Ctl<QLineEdit>(base, BasePage::IDC_AXIS_NO)->setText(u"3"_qs);
        Ctl<QLineEdit>(base, c.field)->setText(QString::fromLatin1(c.text));
        Dialogs().ExpectBox(platform::IDOK);
        // Leaving the page is what triggers its checks. A refusal makes SetActivePage return false
        // and keeps the base page in front.
        EXPECT_FALSE(sheet->SetActivePage(1));
        EXPECT_EQ(sheet->GetActivePage(), base);
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(c.key)) << c.text;
    }
    // In D range and mode 4 the register passes; the name takes at most 20 characters.
    auto sheet = ShowSheet(0);
    auto* base = ShowPage<BasePage>(*sheet, BasePage::IDD);
    EXPECT_EQ(Ctl<QLineEdit>(base, BasePage::IDC_NAME)->maxLength(), 20);
    Ctl<QLineEdit>(base, BasePage::IDC_AXIS_NO)->setText(u"3"_qs);
    Ctl<QComboBox>(base, BasePage::IDC_ENC_MODE)->setCurrentIndex(4);
    Ctl<QLineEdit>(base, BasePage::IDC_DS_VALUE)->setText(u"7999"_qs);
    EXPECT_TRUE(sheet->SetActivePage(1));
}

TEST_F(MotionSlaveSheetTest, EqualLimitsAreRefusedByOkEvenSwitchedOff) {
    Slave(0).dwAxisFlags = (1u << 2) | (5u << 11); // limits off, axis 5
    Slave(0).fMinPos = 100.0f;
    Slave(0).fMaxPos = 100.0f;
    // Taken by value before the sheet opens, so the final comparison covers the whole record and
    // not just the limits.
    const tagMotionSlave before = Slave(0);
    auto sheet = ShowSheet(0);
    Dialogs().ExpectBox(platform::IDOK);
    Press(sheet.get(), CPropertySheet::IDOK);
    EXPECT_EQ(Dialogs().Keys().last(), u"210871"_qs);
    // A refusal by OK leaves the sheet open for correction and the record untouched.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Slave(0), before);
}

TEST_F(MotionSlaveSheetTest, CancelDiscardsWhatLeavingTheBasePageWrote) {
    Slave(0).dwAxisFlags = 2u << 11;
    const tagMotionSlave before = Slave(0);
    auto sheet = ShowSheet(0);
    auto* base = ShowPage<BasePage>(*sheet, BasePage::IDD);
    Ctl<QLineEdit>(base, BasePage::IDC_NAME)->setText(u"Feeder"_qs);
    Ctl<QLineEdit>(base, BasePage::IDC_GEAR_N)->setText(u"3"_qs);
    // Changing pages stores the base page into the sheet's copy, not into the record.
    ASSERT_TRUE(sheet->SetActivePage(1));
    EXPECT_EQ(sheet->GetCopy().wGearN, 3); // the motion page sees the new gear
    // Reject drops the copy with the gear already in it, and the project is not marked as
    // modified.
    sheet->reject();
    EXPECT_EQ(Slave(0), before);
    EXPECT_FALSE(theApp.GetProjCenter()->IsModified());
}

TEST_F(MotionSlaveSheetTest, OkStoresOpenedPagesInOrderAndStopsAtTheFirstRefusal) {
    Slave(0).dwAxisFlags = 2u << 11;
    {
        // The sheet lives in an inner block, so it is gone before the record is checked below.
        auto sheet = ShowSheet(0);
        auto* base = ShowPage<BasePage>(*sheet, BasePage::IDD);
        Ctl<QLineEdit>(base, BasePage::IDC_NAME)->setText(u"Feeder"_qs);
        auto* origin = ShowPage<CMotionSlaveOriginPage>(*sheet, CMotionSlaveOriginPage::IDD);
        // One above the highest homing speed of 2000. The base page is valid, so the refusal comes
        // from the second opened page.
        Ctl<QLineEdit>(origin, CMotionSlaveOriginPage::IDC_SPEED1)->setText(u"2001"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        Press(sheet.get(), CPropertySheet::IDOK);
        EXPECT_EQ(Dialogs().Keys().last(), u"3963000"_qs);
        EXPECT_EQ(sheet->GetActivePage(), origin);
        // The base page had passed its checks, but its name must not reach the record until the
        // pages after it are accepted too.
        EXPECT_TRUE(Slave(0).strName.isEmpty());
        // Only the refused field is corrected. The name typed earlier is still held by the sheet
        // and is saved by the second OK.
        Ctl<QLineEdit>(origin, CMotionSlaveOriginPage::IDC_SPEED1)->setText(u"1500"_qs);
        Press(sheet.get(), CPropertySheet::IDOK);
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_EQ(Slave(0).strName, u"Feeder"_qs);
    EXPECT_EQ(Slave(0).wValues[1], 1500);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
}

TEST_F(MotionSlaveSheetTest, OpenerRefusesAnIndexOutOfRangeAndStoresNothingWhileMonitoring) {
    // Both calls must return before a dialog opens, as no answer is prepared for one.
    EXPECT_FALSE(theApp.OpenMotionSlaveDialog(32, u"Axis"_qs));
    EXPECT_FALSE(theApp.OpenMotionSlaveDialog(-1, u"Axis"_qs));
    Slave(3).dwVendorId = kDriveVendor;
    Slave(3).dwAxisFlags = 4u << 11;
    theApp.GetMainFrame()->SetMonitoring(1);
    // Starts as true so that the check below fails if the dialog never appears.
    bool okEnabled = true;
    QString caption;
    // Capturing the locals by reference is sound here because the callback runs while
    // OpenMotionSlaveDialog is still waiting for its modal dialog.
    AnswerNextModal([&](QWidget* dialog) {
        auto* sheet = qobject_cast<CMotionSlaveDlg*>(dialog);
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(sheet, nullptr);
        okEnabled = sheet->GetButton(CPropertySheet::IDOK)->isEnabled();
        caption = sheet->windowTitle();
        sheet->reject();
    });
    EXPECT_FALSE(theApp.OpenMotionSlaveDialog(3, u"Axis 4"_qs));
    // Must be switched off before the second open, otherwise OK would stay disabled and could not
    // be pressed.
    theApp.GetMainFrame()->SetMonitoring(0);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(caption, u"Axis 4"_qs);
    // Not monitoring: OK stores and the opener says so.
    AnswerNextModal([](QWidget* dialog) { Press(dialog, CPropertySheet::IDOK); });
    EXPECT_TRUE(theApp.OpenMotionSlaveDialog(3, u"Axis 4"_qs));
}

TEST_F(MotionSlaveSheetTest, EsiHoldersAreFoundByVendor) {
    ASSERT_NE(theApp.GetEsiHolder(kDriveVendor), nullptr);
    EXPECT_EQ(theApp.GetEsiHolder(kDriveVendor)->m_dwVendorId, kDriveVendor);
    ASSERT_NE(theApp.GetEsiHolder(kFixtureVendor), nullptr);
    // A vendor without a description file gives null, so callers have to test the result before
    // using it.
    EXPECT_EQ(theApp.GetEsiHolder(kNoFileVendor), nullptr);
    QMap<quint32, tagEthObject> objects;
    // The call returns 1 and fills the map for a loaded description; a default-constructed
    // CESICfgData returns 0.
    EXPECT_EQ(theApp.GetEsiHolder(kFixtureVendor)->GetObjectDictionary(objects), 1);
    ASSERT_TRUE(objects.contains(0x2100));
    EXPECT_EQ(objects[0x2100].lstSubs.first().dwSub, 0u);
    EXPECT_EQ(CESICfgData().GetObjectDictionary(objects), 0);
}

} // namespace
