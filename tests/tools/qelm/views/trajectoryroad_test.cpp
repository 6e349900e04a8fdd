// The trajectory recorder the way a person uses it: the program started as the IDE starts it, a project with
// a module whose type has a trajectory group, the link set to the pty, the group opened from the tree, two
// channels added through the channel dialog, a recording from the pymodbus slave's ramps started and stopped
// from the main window, and the recording exported, cleared and imported again.

#include "qelmprogramfixture.h"

#include "modaldriver.h"
#include "pymodbusslaveprocess.h"
#include "socatptypair.h"

#include "tools/qelm/link/comsettingdlg.h"
#include "tools/qelm/mainframe.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/qelmtree.h"
#include "tools/qelm/qelmview.h"
#include "tools/qelm/trajectory/oscchanneldlg.h"
#include "tools/qelm/trajectory/viewtrajectory.h"

#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/mytoolbar.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/serialpath.h"
#include "platform/wait.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qelm;

namespace {

// The helpers work through the real toolbar, menu and chart series, so a command missing from the
// toolbar or the menu fails the test.
class TrajectoryRoadTest : public QelmProgramFixture {
protected:
    // Clicks the view's toolbar button of the command.
    static void Click(CViewTrajectory* view, int command) {
        auto* bar = view->findChild<CMyToolBar*>(QString::number(CViewTrajectory::IDC_TOOLBAR));
        // widgetForAction gives null when the action is not on this toolbar, which the check below
        // reports with the command's number.
        QWidget* button = bar->widgetForAction(view->Command(command));
        ASSERT_NE(button, nullptr) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Chooses the command from the channel list's context menu.
    static void ChooseFromChannelMenu(CViewTrajectory* view, int command) {
        // The choice is queued before the event is sent, because the menu runs its own event loop
        // and sendEvent returns only when the menu has closed. The timer fires inside that loop,
        // when the menu is the active popup.
        QTimer::singleShot(0, [command] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->objectName() == QString::number(command)) {
                    EXPECT_TRUE(action->isEnabled()) << command;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            ADD_FAILURE() << "no item " << command;
            // Without this the menu would stay open and the test would hang instead of failing.
            menu->close();
        });
        QWidget* viewport = view->List()->viewport();
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }

    // Copies the points out of the series, so a recording can still be compared after the series
    // has been cleared.
    static std::vector<std::pair<double, double>> Points(const CChartLineSerie* serie) {
        std::vector<std::pair<double, double>> points;
        for (std::size_t k = 0; k < serie->GetPointsCount(); ++k)
            points.emplace_back(serie->GetXPointValue(k), serie->GetYPointValue(k));
        return points;
    }
};

TEST_F(TrajectoryRoadTest, RecordTwoRampsFromTheWindowExportClearAndImport) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    // The slave sits on the second end of the pair and ramps registers 0 and 1, the two the
    // recording reads; the program gets the first end.
    PymodbusSlave slave({pair.Second(), u"--ramp"_qs, u"0x0000"_qs, u"--ramp"_qs, u"0x0001"_qs});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    // COM7 has to lead to the pty before the link dialog's OK probes the module through it.
    platform::SetSerialDevicePath(kTestCom, pair.First());
    ASSERT_TRUE(Start());
    NewProject(u"trajectory"_qs);
    AddModule(101, 1);
    // The link: COM7, which leads to the pty, at the slave's rate; OK probes the module.
    AnswerNextModal([](QWidget* dialog) {
        auto* port = Control<QComboBox>(dialog, CComSettingDlg::IDC_PORT);
        // The port is found by the number stored with its entry, since its text also depends on
        // the device path; the rate is found by its text.
        port->setCurrentIndex(port->findData(kTestCom));
        auto* baud = Control<QComboBox>(dialog, CComSettingDlg::IDC_BAUD);
        baud->setCurrentIndex(baud->findText(u"19200"_qs));
        Press(dialog, CScrollDialog::IDOK);
    });
    Dialogs().ExpectBox(platform::IDOK);
    Command(CMainFrame::ID_LINK_SETTINGS)->trigger();

    // The trajectory group is the module's fourth group in the tree.
    QTreeWidgetItem* group = Tree()->topLevelItem(0)->child(0)->child(3);
    ASSERT_NE(group, nullptr);
    Tree()->SelectItem(group);
    Tree()->OnOpenGroup();
    auto* view = qobject_cast<CViewTrajectory*>(View()->GetGroupView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->List()->rowCount(), 2) << "the definition's own channels";
    // The toolbar's tips and texts come from the program's string table.
    EXPECT_EQ(view->Command(CViewTrajectory::ID_TRIGGER)->toolTip(), u"Trigger"_qs);
    EXPECT_EQ(view->Command(CViewTrajectory::ID_TRIGGER)->statusTip(), u"Trigger settings"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    // The definition's own two channels go first, so the two added below are the only ones and
    // take rows 0 and 1.
    ChooseFromChannelMenu(view, CViewTrajectory::ID_DELETE_ALL);
    EXPECT_EQ(view->List()->rowCount(), 0);

    // Each click opens a dialog of its own, so an answer is queued in each round: parameter index
    // 0 goes to the first channel and 1 to the second.
    for (int parameter : {0, 1}) {
        AnswerNextModal([parameter](QWidget* dialog) {
            EXPECT_EQ(Control<QComboBox>(dialog, COscChannelDlg::IDC_GROUP)->currentIndex(), 0);
            Control<QComboBox>(dialog, COscChannelDlg::IDC_PARAMETER)->setCurrentIndex(parameter);
            Press(dialog, CScrollDialog::IDOK);
        });
        Click(view, CViewTrajectory::ID_ADD_CHANNEL);
    }
    ASSERT_EQ(view->List()->rowCount(), 2);
    // Row 1 was added with parameter index 1, and its name has to begin with that same number.
    EXPECT_TRUE(view->List()->item(1, CViewTrajectory::COL_NAME)->text().startsWith(u"P01-"_qs));

    ASSERT_TRUE(Enabled(CMainFrame::ID_START_CYCLE));
    Command(CMainFrame::ID_START_CYCLE)->trigger();
    ASSERT_TRUE(view->m_bRunning);
    EXPECT_FALSE(Enabled(CMainFrame::ID_START_CYCLE));
    // The wait keeps the event loop going so that ticks can arrive; it ends at 20 of them, or
    // fails at the limit of 20000.
    ASSERT_EQ(platform::WaitUntil([&] { return view->TickCount() >= 20; }, 20000),
              platform::WaitResult::Done);
    ASSERT_TRUE(Enabled(CMainFrame::ID_STOP_CYCLE));
    Command(CMainFrame::ID_STOP_CYCLE)->trigger();
    EXPECT_FALSE(view->m_bRunning);
    for (int channel : {0, 1}) {
        const auto points = Points(view->Serie(channel));
        ASSERT_GE(points.size(), 20u);
        for (std::size_t k = 0; k < points.size(); ++k) {
            // Points lie exactly 100 apart from 0, so the twentieth has x = 1900. These are whole
            // numbers, which a double holds exactly, so plain equality works.
            EXPECT_EQ(points[k].first, 100.0 * double(k)) << channel;
            if (k > 0) {
                // A ramp value read twice fails here, while one skipped between two ticks passes,
                // since only growth is asked for.
                EXPECT_GT(points[k].second, points[k - 1].second) << channel << " " << k;
            }
        }
    }
    // Drawn only when the environment variable names a file. The cursors at 500 and 1400 fall
    // inside the recording, which reaches at least 1900.
    if (const QString picture = qEnvironmentVariable("LADRION_TRAJECTORY_PICTURE"); !picture.isEmpty()) {
        Frame()->resize(1200, 760);
        view->Command(CViewTrajectory::ID_FIT)->trigger();
        // The cursors dragged onto the recording.
        view->Cursor(0)->SetValue(500);
        view->Cursor(1)->SetValue(1400);
        view->Command(CViewTrajectory::ID_CURSORS)->trigger();
        view->Command(CViewTrajectory::ID_CURSORS)->trigger();
        Frame()->UpdateCommandStates();
        QTest::qWait(50);
        EXPECT_TRUE(Frame()->grab().save(picture));
    }

    // Both channels are copied before the clear, as the import is later compared with them.
    const auto recorded = std::make_pair(Points(view->Serie(0)), Points(view->Serie(1)));
    const QString csv = TempPath(u"ramps.csv"_qs);
    // The file choice and the message box are queued before the click, because the export asks for
    // both before the click returns.
    Dialogs().ExpectPrompt({true, csv, {}, CsvFileFilters()[0].first});
    Dialogs().ExpectBox(platform::IDOK);
    Click(view, CViewTrajectory::ID_EXPORT);
    // Clearing asks a question first, and only the answer Yes queued here lets it empty the
    // series.
    Dialogs().ExpectBox(platform::IDYES);
    Click(view, CViewTrajectory::ID_CLEAR);
    EXPECT_EQ(view->Serie(0)->GetPointsCount(), 0u);
    Dialogs().ExpectPrompt({true, csv, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Click(view, CViewTrajectory::ID_IMPORT);
    // The comparison is exact for x and y, so the CSV file has to carry the values without
    // rounding loss.
    EXPECT_EQ(std::make_pair(Points(view->Serie(0)), Points(view->Serie(1))), recorded);
    // The boxes in the order shown: link test, delete all channels, export done, clear question,
    // import done. The two file prompts are not among the keys.
    EXPECT_EQ(Dialogs().Keys(),
              QStringList({u"210332"_qs, u"210925"_qs, u"210916"_qs, u"210829"_qs, u"210917"_qs}));
}

} // namespace
