// PLC > Information, Faults and Fault history against the simulator, whose state file the test changes
// between two polls; the other openers against the recording link.

#include "idefixture.h"
#include "projectdriver.h"
#include "reportstore.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/mdiinfodlg.h"
#include "ladrion/maintenance/plcerrordlg.h"
#include "ladrion/maintenance/plcerrorhistorydlg.h"
#include "ladrion/maintenance/storagecarddlg.h"
#include "ladrion/maintenance/zqminfodlg.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "platform/wait.h"
#include "trellink/communicater.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <atomic>

namespace {

// Keeps the simulator's state file and the replaceable clock for tests that open the information
// and fault dialogs through the menu commands.
class OnlineInfoRoadTest : public IdeFixture {
protected:
    // The clock goes back first, because the installed function reads members of this fixture and
    // must not be called after they are gone. The port is closed before the base class takes the
    // IDE down.
    void TearDown() override {
        platform::SetWaitClock(previousClock);
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }
    // Rewrites the whole file each time, so the text passed in must be the complete state and not
    // only the changed lines.
    void WriteState(const QString& text) {
        QFile file(statePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // The wait clock runs as time does, and the test can move it on by a poll period.
    void SteppableClock() {
        // The timer must run before the clock is installed, since the clock reads it at once. Time
        // shown is the elapsed time plus an offset, and the offset is atomic so that a thread
        // other than the test's may read the clock.
        steady.start();
        previousClock = platform::SetWaitClock([this] { return steady.elapsed() + offset.load(); });
    }
    // Searches the groups in order and returns the first line with that name. A missing line gives
    // an empty string, so a comparison with a real text fails instead of crashing.
    static QString Line(const QList<tagPropGroup>& groups, const QString& name) {
        for (const tagPropGroup& group : groups) {
            for (const tagPropLine& line : group.lines) {
                if (line.strName == name)
                    return line.strValue;
            }
        }
        return {};
    }
    QTemporaryDir dir;
    QString statePath = dir.filePath(u"state.txt"_qs);
    QElapsedTimer steady;
    std::atomic<qint64> offset{0};
    platform::WaitClock previousClock;
};

TEST_F(OnlineInfoRoadTest, InformationFaultsAndHistoryOfTheSimulator) {
    UseRealLink();
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    NewProjectByMenu(Dialogs(), u"Info"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // The model number is taken from the new project and written to the state file, so the
    // simulator reports the same controller type that the project was made for.
    const quint32 model = theApp.GetDataCenter()->GetModuleIdentifier();
    const QString base =
        u"model = %1\nflags = 0x4000\nversion = 312\nname = Press line 4\nname-modules = 3 22\n"
        u"history = 6501 120 2026-03-04 05:06:07\nhistory = 258 -1 +100:02:03\n"_qs.arg(model);
    const QString oneFault = u"fault = 6501 120 2026-12-18 09:30:00\n"_qs;
    const QString twoFaults = oneFault + u"fault = 258 7 2026-12-18 09:31:00\n"_qs;
    WriteState(base + oneFault);
    // Port 0 lets the system pick a free port, which is why the real number is asked from the
    // simulator once it is ready.
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--state"_qs, statePath});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());
    SteppableClock();

    // The handler is registered before the command, because the command does not return while its
    // modal dialog is open. The handler must also close the dialog.
    AnswerNextModal([&](QWidget* window) {
        auto* info = qobject_cast<CZQMInfoDlg*>(window);
        ASSERT_NE(info, nullptr);
        const QList<tagPropGroup> groups =
            Control<CPropertyGrid>(window, CZQMInfoDlg::IDC_PROPERTIES)->Groups();
        EXPECT_EQ(Line(groups, g_language.GetString(u"210451"_qs)), TheConfigTables().GetModelName(model, 0));
        // The state file says 312, and the dialog puts the point before the last two digits.
        EXPECT_EQ(Line(groups, g_language.GetString(u"210452"_qs)), u"3.12"_qs);
        EXPECT_EQ(Line(groups, g_language.GetString(u"211082"_qs)), u"Press line 4"_qs);
        auto* modules = Control<QTreeWidget>(window, CZQMInfoDlg::IDC_MODULES);
        ASSERT_EQ(modules->topLevelItemCount(), 2);
        EXPECT_EQ(modules->topLevelItem(1)->text(1), g_language.GetString(u"MR-0008ER"_qs, 1));
        window->resize(640, 640);
        SaveWindowPicture("LADRION_INFO_PICTURE", window);
        QTest::mouseClick(Control<QPushButton>(window, CZQMInfoDlg::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kControllerInfo));

    // Reduces the dialog's rows to their fault codes, so the waits below compare only which faults
    // are listed and in what order.
    const auto codes = [](CPlcErrorDlg* faults) {
        QStringList codes;
        for (const QStringList& row : faults->Rows())
            codes << row[FAULT_CODE];
        return codes;
    };
    AnswerNextModal([&](QWidget* window) {
        auto* faults = qobject_cast<CPlcErrorDlg*>(window);
        ASSERT_NE(faults, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return codes(faults) == QStringList{u"6501"_qs}; }, 20000));
        WriteState(base + twoFaults);
        // Moves the clock on by one full poll period, the number of waits times the length of
        // each. The dialog then reads the changed state without the test sitting through the real
        // time. The file is written first, so that this poll already finds the new faults.
        offset += CPlcErrorDlg::kPollWaits * CPlcErrorDlg::kPollWaitMs;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return codes(faults) == QStringList{u"6501"_qs, u"258"_qs};
            },
            20000));
        window->resize(720, 480);
        SaveWindowPicture("LADRION_FAULTS_PICTURE", window);
        // Removing the second fault checks the other direction: the list must shrink again and not
        // just collect what it has seen.
        WriteState(base + oneFault);
        offset += CPlcErrorDlg::kPollWaits * CPlcErrorDlg::kPollWaitMs;
        ASSERT_TRUE(QTest::qWaitFor([&] { return codes(faults) == QStringList{u"6501"_qs}; }, 20000));
        QTest::mouseClick(Control<QPushButton>(window, CPlcErrorDlg::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kCurrentFaults));

    AnswerNextModal([&](QWidget* window) {
        auto* history = qobject_cast<CPlcErrorHistoryDlg*>(window);
        ASSERT_NE(history, nullptr);
        ASSERT_EQ(history->Rows().size(), 2);
        // The second history record was written as +100:02:03. The dialog shows it without the
        // sign, and with hours above 24 left as they are.
        EXPECT_EQ(history->Rows()[1][FAULT_TIME], u"100:02:03"_qs);
        SaveWindowPicture("LADRION_HISTORY_PICTURE", window);
        QTest::mouseClick(Control<QPushButton>(window, CPlcErrorHistoryDlg::IDC_CLEAR_HISTORY),
                          Qt::LeftButton);
        EXPECT_TRUE(history->Rows().isEmpty());
        QTest::mouseClick(Control<QPushButton>(window, CPlcErrorHistoryDlg::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFaultHistory));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// A failed read opens no dialog and reports with "210525"; the inverter information is offered without a
// project (and with one only when its model allows it); the fault pane opens the current faults.
TEST_F(OnlineInfoRoadTest, OpenersReadFirstAndFollowTheirRules) {
    ASSERT_TRUE(StartIde());
    // The link now answers with a failing result. No handler is prepared for a dialog, and each of
    // the two commands must add exactly one report.
    Link().result = 3;
    const int reports = ReportCount();
    ASSERT_TRUE(TriggerCommand(frameid::kControllerInfo));
    ASSERT_TRUE(TriggerCommand(frameid::kInverterInfo));
    EXPECT_EQ(ReportCount(), reports + 2);
    EXPECT_EQ(LastReportRecord().strCode, CErrorCenter::GetCommMsg(3));
    EXPECT_TRUE(LastReportRecord().strMessage.contains(g_language.GetString(u"210525"_qs)));

    Link().result = 1;
    // The link returns these words for the inverter read that follows; the dialog's four groups
    // are built from them.
    Link().mdi.words = {50, 0, 0, 0, 0, 0, 0x8001, 0, 0, 0};
    AnswerNextModal([](QWidget* window) {
        ASSERT_NE(qobject_cast<CMDIInfoDlg*>(window), nullptr);
        const QList<tagPropGroup> groups =
            Control<CPropertyGrid>(window, CMDIInfoDlg::IDC_PROPERTIES)->Groups();
        ASSERT_EQ(groups.size(), 4);
        EXPECT_EQ(groups[2].lines.size(), 3);
        SaveWindowPicture("LADRION_INVERTER_PICTURE", window);
        QTest::mouseClick(Control<QPushButton>(window, CMDIInfoDlg::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kInverterInfo));

    AnswerNextModal([](QWidget* window) {
        ASSERT_NE(qobject_cast<CStorageCardDlg*>(window), nullptr);
        SaveWindowPicture("LADRION_CARD_PICTURE", window);
        window->close();
    });
    ASSERT_TRUE(TriggerCommand(frameid::kStorageCard));

    // The command of the fault pane must lead to the same dialog class as the menu's current
    // faults. Cancel closes it here, where the other test used OK.
    AnswerNextModal([](QWidget* window) {
        ASSERT_NE(qobject_cast<CPlcErrorDlg*>(window), nullptr);
        QTest::mouseClick(Control<QPushButton>(window, CPlcErrorDlg::IDCANCEL), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kIndicatorFault));

    NewProjectByMenu(Dialogs(), u"Drive"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // With a project of this model open the command is refused, although it worked above without a
    // project.
    EXPECT_FALSE(TriggerCommand(frameid::kInverterInfo));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
