// The motion master dialog over the system block of a project: what it shows by model capability, what
// OK writes and refuses, and that other sheet requests pass it by.

#include "motionfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/motionmasterdlg.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace {

using MasterDlg = CMotionMasterDlg;

// Drives the motion master dialog without a user: a test opens a project, writes the EtherCAT
// settings straight into its system block, runs the dialog with a scripted callback and then
// compares the same settings. The callback is armed before the dialog opens and has to end by
// pressing a button that closes it. Capabilities come from the project's model or from a fake
// description, and they decide which controls are shown and enabled and which option bits survive
// OK. The last test leaves the dialog alone and checks the chain of sheet openers instead.
class MotionMasterTest : public MotionFixture {
protected:
    // A reference into the open project's system block, not a copy, so a test prepares the record
    // here and reads back what OK wrote.
    tagEtherCATSetting& Master() { return Info().EtherCATSetting; }
    // Opens the dialog as the application does; act runs on it and presses a button.
    bool Open(const std::function<void(QWidget*)>& act) {
        // Armed first, because the opening call below does not return until the dialog is closed.
        // The result is true after OK and false after Cancel.
        AnswerNextModal(act);
        return theApp.OpenMotionMasterDialog();
    }
};

TEST_F(MotionMasterTest, ShowsTheRecordAndOkWritesIt) {
    StartProject();
    Master().dwCycle = 1000;
    Master().arrSlaves.resize(2);
    Master().byOptions = 0x4;
    Master().strName = QString(25, u'n'); // longer than the field: shown, never written, never refused
    EXPECT_TRUE(Open([](QWidget* dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, MasterDlg::IDC_CYCLE)->currentIndex(), 3);
        EXPECT_EQ(Control<QComboBox>(dialog, MasterDlg::IDC_CYCLE)->count(), 7);
        EXPECT_EQ(Control<QLineEdit>(dialog, MasterDlg::IDC_SLAVES)->text(), u"2"_qs);
        EXPECT_EQ(Control<QLineEdit>(dialog, MasterDlg::IDC_MODEL)->text(),
                  theApp.GetDataCenter()->strModelName);
        EXPECT_FALSE(Control<QLineEdit>(dialog, MasterDlg::IDC_NAME)->isEnabled());
        EXPECT_TRUE(Control<QCheckBox>(dialog, MasterDlg::IDC_RESTART)->isChecked());
        // The list runs by index, with 125 at 0, 1000 at 3, 2000 at 4 and 4000 at 5, so this step
        // from 3 to 4 must store 2000.
        Control<QComboBox>(dialog, MasterDlg::IDC_CYCLE)->setCurrentIndex(4);
        Control<QRadioButton>(dialog, MasterDlg::IDC_ENABLED)->click();
        Control<QLineEdit>(dialog, MasterDlg::IDC_SYNC)->setText(u"80"_qs);
        Control<QCheckBox>(dialog, MasterDlg::IDC_LRW)->click();
        Control<QCheckBox>(dialog, MasterDlg::IDC_KEEP_LINK)->click();
        Press(dialog, MasterDlg::IDOK);
    }));
    EXPECT_EQ(Master().dwCycle, 2000u);
    EXPECT_EQ(Master().byEnable, 1);
    EXPECT_EQ(Master().wSyncOffset, 80);
    EXPECT_EQ(Master().byUseLrw, 1);
    // The record held 0x4 and the keep-link check adds 0x2, giving 0x6; the restart bit stays
    // because its check was not touched.
    EXPECT_EQ(Master().byOptions, 0x6);
    EXPECT_EQ(Master().strName, QString(25, u'n'));
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());

    // OK has just marked the project as modified. Both marks are cleared, or the check after
    // Cancel would see that earlier change.
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
    // Taken by value, so a write to the live record during the cancelled run would show as a
    // difference.
    const tagEtherCATSetting before = Master();
    EXPECT_FALSE(Open([](QWidget* dialog) {
        Control<QComboBox>(dialog, MasterDlg::IDC_CYCLE)->setCurrentIndex(0);
        Press(dialog, MasterDlg::IDCANCEL);
    }));
    EXPECT_EQ(Master(), before);
    EXPECT_FALSE(theApp.GetProjCenter()->IsModified());
}

TEST_F(MotionMasterTest, RefusesABadSyncOffsetAndStoresAnUnknownCycleAs125) {
    StartProject();
    // 300 is not an entry of the list, so the dialog falls back to index 0, and OK stores that
    // entry's 125 even though the list was not touched.
    Master().dwCycle = 300;
    // Remembers how many message keys are already logged, so that the comparison below sees just
    // those raised by this dialog.
    const qsizetype shown = Dialogs().Keys().size();
    // One answer for each of the two refused entries, queued before the dialog runs; the third OK
    // raises no box.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_TRUE(Open([](QWidget* dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, MasterDlg::IDC_CYCLE)->currentIndex(), 0);
        auto* sync = Control<QLineEdit>(dialog, MasterDlg::IDC_SYNC);
        sync->setText(u"half"_qs);
        Press(dialog, MasterDlg::IDOK);
        EXPECT_TRUE(dialog->isVisible());
        // A number, but too large: it gets a different message key from the word before it, and
        // the dialog stays open again.
        sync->setText(u"70000"_qs);
        Press(dialog, MasterDlg::IDOK);
        EXPECT_TRUE(dialog->isVisible());
        sync->setText(u"65535"_qs);
        Press(dialog, MasterDlg::IDOK);
    }));
    EXPECT_EQ(Dialogs().Keys().mid(shown), (QStringList{u"219010"_qs, u"210365"_qs}));
    EXPECT_EQ(Master().dwCycle, 125u);
    EXPECT_EQ(Master().wSyncOffset, 65535);
}

TEST_F(MotionMasterTest, OptionChecksFollowTheModelCapabilities) {
    StartProject();
    // The stored value starts from 0x7. Motion level 1 lacks bit 1, so the individual flag is
    // cleared and 0x6 remains; level 3 has that bit and keeps 0x7. Without OnlineNew the three
    // checks are hidden, yet their bits are kept.
    const struct {
        quint32 online, motion;
        bool shown, individualEnabled;
        quint8 stored;
    } cases[] = {{0, 3, false, true, 0x7}, {1, 1, true, false, 0x6}, {1, 3, true, true, 0x7}};
    for (const auto& c : cases) {
        UseModel({{"OnlineNew", c.online}, {"MotionSupport", c.motion}});
        Master().byOptions = 0x7;
        EXPECT_TRUE(Open([&](QWidget* dialog) {
            for (const int id : {MasterDlg::IDC_INDIVIDUAL, MasterDlg::IDC_KEEP_LINK, MasterDlg::IDC_RESTART})
                EXPECT_EQ(!Control<QCheckBox>(dialog, id)->isHidden(), c.shown) << c.online << c.motion;
            EXPECT_EQ(Control<QCheckBox>(dialog, MasterDlg::IDC_INDIVIDUAL)->isEnabled(),
                      c.individualEnabled);
            Press(dialog, MasterDlg::IDOK);
        }));
        EXPECT_EQ(Master().byOptions, c.stored) << c.online << " " << c.motion;
    }
}

TEST_F(MotionMasterTest, PulseOnlyModelShowsTheCycleAndKeepsTheRest) {
    StartProject(u"MR740"_qs);
    // The expectations below hold for capability level 4, so the test stops here if the model
    // reports another.
    ASSERT_EQ(theApp.GetDataCenter()->IsMotionSupport(), 4);
    Master().byEnable = 1;
    Master().wSyncOffset = 30;
    Master().byUseLrw = 1;
    // Bits 0 and 2 belong to checks that are hidden on this model, so a change in them comes from
    // the capability and not from a click.
    Master().byOptions = 0x5;
    EXPECT_TRUE(Open([](QWidget* dialog) {
        for (const int id : {MasterDlg::IDC_MODEL, MasterDlg::IDC_CYCLE, MasterDlg::IDC_SYNC,
                             MasterDlg::IDC_ENABLED, MasterDlg::IDC_DISABLED})
            EXPECT_FALSE(dialog->findChild<QWidget*>(QString::number(id))->isHidden()) << id;
        for (const int id : {MasterDlg::IDC_NAME, MasterDlg::IDC_NAME_LABEL, MasterDlg::IDC_SLAVES,
                             MasterDlg::IDC_SLAVES_LABEL, MasterDlg::IDC_LRW, MasterDlg::IDC_MISMATCH,
                             MasterDlg::IDC_INDIVIDUAL, MasterDlg::IDC_KEEP_LINK, MasterDlg::IDC_RESTART})
            EXPECT_TRUE(dialog->findChild<QWidget*>(QString::number(id))->isHidden()) << id;
        for (const int id : {MasterDlg::IDC_SYNC, MasterDlg::IDC_ENABLED, MasterDlg::IDC_DISABLED})
            EXPECT_FALSE(dialog->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
        Control<QComboBox>(dialog, MasterDlg::IDC_CYCLE)->setCurrentIndex(5);
        Press(dialog, MasterDlg::IDOK);
    }));
    EXPECT_EQ(Master().dwCycle, 4000u);
    EXPECT_EQ(Master().byEnable, 1);
    EXPECT_EQ(Master().wSyncOffset, 30);
    EXPECT_EQ(Master().byUseLrw, 1);
    // Without the individual-configuration capability (level 4 lacks bit 1) that flag is cleared.
    EXPECT_EQ(Master().byOptions, 0x4);
}

TEST_F(MotionMasterTest, OtherSheetsGoToThePreviousOpener) {
    StartProject();
    std::vector<SettingsSheet> seen;
    const SheetOpener before = SetSheetOpener([&](const SheetRequest& request) {
        seen.push_back(request.sheet);
        return int(platform::IDCANCEL);
    });
    // Registered after the recording opener, which thereby becomes the previous one that foreign
    // requests are handed to.
    RegisterMotionSheets();
    SheetRequest request;
    request.sheet = SettingsSheet::CamSetting;
    request.settings = &Info();
    EXPECT_EQ(OpenSettingsSheet(request), platform::IDCANCEL);
    EXPECT_EQ(seen, std::vector<SettingsSheet>{SettingsSheet::CamSetting});
    // The recording opener refers to the local list, so it has to be replaced before the test
    // returns.
    SetSheetOpener(before);
}

} // namespace
