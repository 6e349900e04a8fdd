// PLC > Controller clock and Controller name, through their dialogs: against the simulator for the road,
// against the recording link for what must never reach the controller.

#include "idefixture.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/clockdlg.h"
#include "ladrion/maintenance/plcnamedlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "trellink/communicater.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

namespace {

class MaintenanceCommandsTest : public IdeFixture {
protected:
    // ASSERT macros need a function returning void, so the frame is handed to the test through the
    // member.
    void StartWithProject() {
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        NewProjectByMenu(Dialogs(), u"Clock"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
    }
    void TearDown() override {
        // Closes the port while the fixture is still whole, also after tests that never connected.
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }
    CMainFrame* frame = nullptr;
};

// Writes the six values in the order of kEdit: year, month, day, hour, minute, second. The text
// goes straight into the edits, past the spin buttons, so values out of range can be entered too.
void SetFields(QWidget* dialog, const std::array<int, 6>& values) {
    for (size_t field = 0; field < 6; ++field)
        Control<QLineEdit>(dialog, CSetZQMTimeDlg::kEdit[field])->setText(QString::number(values[field]));
}

TEST_F(MaintenanceCommandsTest, ClockAndNameRoadsReachTheSimulator) {
    // Replaces the recording link before the IDE starts, because this test talks to a simulator
    // process over TCP.
    UseRealLink();
    StartWithProject();
    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier());
    // Port 0 leaves the choice of a free port to the system, and Port() gives the one taken. The
    // model comes from the open project, so that simulator and project agree.
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());

    // The clock opens with the controller's time; PC time and Set write the PC's.
    AnswerNextModal([](QWidget* dialog) {
        // The exact time of the controller is not known here, so only a plausible year is checked.
        EXPECT_GE(Control<QLineEdit>(dialog, CSetZQMTimeDlg::kEdit[0])->text().toInt(), 2000);
        QTest::mouseClick(Control<QPushButton>(dialog, CSetZQMTimeDlg::IDC_PC_TIME), Qt::LeftButton);
        // Fixed values replace those PC time has filled in, so that the clock read back can be
        // compared.
        SetFields(dialog, {2031, 7, 14, 9, 30, 0});
        QTest::mouseClick(Control<QPushButton>(dialog, CSetZQMTimeDlg::IDC_SET), Qt::LeftButton);
    });
    // The dialog is modal and the command returns only after it closes, so its answer has to be
    // registered beforehand.
    ASSERT_TRUE(TriggerCommand(frameid::kControllerClock));
    tagZQMTime time;
    ASSERT_EQ(CCommunicater::GetZQMClock(&time, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // The seconds are left out, since the clock may have moved on between the write and this read.
    EXPECT_EQ(std::make_tuple(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute),
              std::make_tuple(2031, 7, 14, 9, 30));

    // The name opens with the controller's and OK writes the edited one.
    AnswerNextModal([](QWidget* dialog) {
        auto* edit = Control<QLineEdit>(dialog, CPlcNameDlg::IDC_TEXT);
        EXPECT_EQ(edit->text(), u"SIM-PLC"_qs);
        // The whole name is selected, so typing replaces it.
        EXPECT_EQ(edit->selectedText(), u"SIM-PLC"_qs);
        edit->setText(u"Pump station 24 chars...."_qs); // one more than the controller keeps
        // The limit also holds for text set by the program: 25 characters go in, 24 stay and the
        // last dot is lost, as the name read back below shows.
        EXPECT_EQ(edit->text().size(), CPlcNameDlg::kMaxLength);
        QTest::mouseClick(Control<QPushButton>(dialog, CPlcNameDlg::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kControllerName));
    tagPlcName name;
    CCommunicater::ReadPlcName(&name);
    EXPECT_EQ(name.strName, u"Pump station 24 chars..."_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// Each field shows its number whole, and its stepping arrows get the room the style draws them in.
TEST_F(MaintenanceCommandsTest, TheClockFieldsShowTheirDigitsWhole) {
    StartWithProject();
    CSetZQMTimeDlg dialog(frame);
    dialog.show();
    SetFields(&dialog, {2031, 12, 28, 23, 59, 59});
    // Lets the pending layout events run, so the sizes measured below are the final ones.
    QCoreApplication::processEvents();
    SaveWindowPicture("LADRION_CLOCK_PICTURE", &dialog);
    for (size_t field = 0; field < 6; ++field) {
        auto* edit = Control<QLineEdit>(&dialog, CSetZQMTimeDlg::kEdit[field]);
        const QMargins margins = edit->textMargins();
        // The text has the contents rectangle less the text margins at its disposal, and this must
        // be at least the width the font needs for the digits.
        const int room = edit->contentsRect().width() - margins.left() - margins.right();
        EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text())) << field;
        auto* spin = Control<QSpinBox>(&dialog, CSetZQMTimeDlg::kSpin[field]);
        // QAbstractSpinBox keeps initStyleOption protected, so the values that decide where the
        // style puts the arrows are filled in by hand.
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = spin->buttonSymbols();
        option.frame = spin->hasFrame();
        const QRect up =
            spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
        EXPECT_GE(up.width(), 8) << field;
        // An arrow that reaches outside the control would be drawn cut off.
        EXPECT_TRUE(spin->rect().contains(up)) << field;
        EXPECT_EQ(spin->height(), edit->height()) << field;
    }
}

TEST_F(MaintenanceCommandsTest, ClockFieldsOutsideTheirRangesAreRefusedOneByOne) {
    StartWithProject();
    // The fields are checked from the year down to the smaller units and the first bad one ends
    // the check: with 24, 60, 60 only the hour is named, and the minute follows once the hour is
    // right. The day limit depends on month and year, so 29 February passes in 2024 and 2000 but
    // gives 1 to 28 in 2025.
    const struct {
        std::array<int, 6> fields;
        const char* message; // empty: accepted
    } cases[] = {
        {{2024, 2, 29, 23, 59, 59}, ""},
        {{2000, 2, 29, 0, 0, 0}, ""},
        {{2100, 1, 1, 0, 0, 0}, "The year must lie between 2000 and 2099."},
        {{2025, 2, 29, 0, 0, 0}, "The day must lie between 1 and 28."},
        {{2025, 4, 31, 0, 0, 0}, "The day must lie between 1 and 30."},
        {{2025, 13, 1, 0, 0, 0}, "The month must lie between 1 and 12."},
        {{2025, 1, 1, 24, 60, 60}, "The hour must lie between 0 and 23."},
        {{2025, 1, 1, 0, 60, 60}, "The minute must lie between 0 and 59."},
    };
    for (const auto& c : cases) {
        // Forgets the calls of the case before, so that a clock write found below belongs to this
        // one.
        Link().calls.clear();
        CSetZQMTimeDlg dialog(frame);
        // The dialog is never run modally; its handlers are called directly, so it has to be
        // initialized by hand.
        dialog.OnInitDialog();
        SetFields(&dialog, c.fields);
        if (*c.message)
            Dialogs().ExpectBox(platform::IDOK);
        dialog.OnSet();
        const bool sent = Link().calls.contains(u"SetZQMClock"_qs);
        // The clock must be written exactly when no message is expected.
        EXPECT_EQ(sent, !*c.message) << c.message;
        if (*c.message) {
            EXPECT_EQ(Dialogs().Boxes().back().text, QString::fromLatin1(c.message));
        }
    }
    // Fails if a refused case did not show the box it was expected to show.
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(MaintenanceCommandsTest, DaySpinFollowsMonthAndYear) {
    StartWithProject();
    CSetZQMTimeDlg dialog(frame);
    // Set before OnInitDialog so that the dialog starts in January 2024. One step then leads to
    // February of a leap year with 29 days, 2025 cuts it to 28, and March has 31.
    dialog.m_nFields = {2024, 1, 15, 0, 0, 0};
    dialog.OnInitDialog();
    auto* month = Control<QSpinBox>(&dialog, CSetZQMTimeDlg::kSpin[1]);
    auto* day = Control<QSpinBox>(&dialog, CSetZQMTimeDlg::kSpin[2]);
    month->stepBy(1);
    EXPECT_EQ(day->maximum(), 29);
    Control<QLineEdit>(&dialog, CSetZQMTimeDlg::kEdit[0])->setText(u"2025"_qs);
    dialog.UpdateDayRange(); // as when the year edit loses the focus
    EXPECT_EQ(day->maximum(), 28);
    month->stepBy(1);
    EXPECT_EQ(day->maximum(), 31);
    month->setValue(12);
    // The month wraps around: a step up from 12 gives 1, and the edit follows the spin button.
    month->stepBy(1);
    EXPECT_EQ(Control<QLineEdit>(&dialog, CSetZQMTimeDlg::kEdit[1])->text(), u"1"_qs);
}

TEST_F(MaintenanceCommandsTest, FailedNameWriteKeepsTheDialogOpenAndCancelSendsNothing) {
    StartWithProject();
    // Makes the recording link report a failure, so OnOK shows a message and the typed name stays
    // in the field.
    Link().result = 3;
    CPlcNameDlg dialog(frame);
    dialog.OnInitDialog();
    Control<QLineEdit>(&dialog, CPlcNameDlg::IDC_TEXT)->setText(u"North"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    dialog.OnOK();
    EXPECT_EQ(Dialogs().Keys().last(), u"210389"_qs);
    EXPECT_EQ(Control<QLineEdit>(&dialog, CPlcNameDlg::IDC_TEXT)->text(), u"North"_qs);

    // Only the second dialog's calls are to be counted: it reads the name on opening, and Cancel
    // must add no write.
    Link().calls.clear();
    AnswerNextModal([](QWidget* opened) {
        Control<QLineEdit>(opened, CPlcNameDlg::IDC_TEXT)->setText(u"South"_qs);
        QTest::mouseClick(Control<QPushButton>(opened, CPlcNameDlg::IDCANCEL), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kControllerName));
    EXPECT_EQ(Link().calls, QStringList{u"ReadPlcName"_qs});
}

} // namespace
