// The online tools reached as a person reaches them: the CANopen window opened from the project tree, its
// node tree pane at the left, the SDO tool and the network monitor opened by double clicks on its items.
// The SDO tool talks to the controller simulator's CANopen master; the monitor to the recording link, whose
// watch answers the test fills in.
#include "canopenwatch.h"
#include "canopenwindow.h"
#include "recordingcommlink.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"

#include "ladrion/canopen/canopennetmonitordlg.h"
#include "ladrion/canopen/canopennodeview.h"
#include "ladrion/canopen/canopenonlinewidgets.h"
#include "ladrion/canopen/canopensdodebugdlg.h"
#include "ladrion/shell/controls/treectrlex.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/monitelembuffer.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Opens both online tools by a double click in the node tree of the CANopen window and works each
// one while it runs modally. OpenWindowWithTwoSlaves comes first and returns the tree, or null
// when the window or its pane is not there. Each test then gives AnswerNextModal a function that
// operates the dialog and ends it with Escape, and after that calls DoubleClickItem, which returns
// when the dialog is closed. In the SDO test the values travel over a connection to a simulator
// process; in the monitor test DeliverWatchValues hands them in.
class CanopenOnlineRoadTest : public CanopenWindowFixture {
protected:
    // Goes through the document's views and returns the first that casts to the node pane, or null
    // if none does.
    CCanopenNodeView* NodePane() const {
        for (CView* view : document->GetViews())
            if (auto* pane = qobject_cast<CCanopenNodeView*>(view))
                return pane;
        return nullptr;
    }
    // The network window with two slaves of the fixture files.
    CTreeCtrlEx* OpenWindowWithTwoSlaves() {
        CCanopenView* view = OpenWindowOfNewNetwork();
        EXPECT_NE(view, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the failed expectation
        // is followed by a plain return; the caller asserts on the null.
        if (!view)
            return nullptr;
        // The file is put in place before the slave that names it is added.
        CopyFixture(u"sdotool.eds"_qs, u"sdotool.eds"_qs);
        document->AddSlave(u"sdotool.eds"_qs);
        document->AddSlave(u"iocoupler.eds"_qs);
        CCanopenNodeView* pane = NodePane();
        EXPECT_NE(pane, nullptr);
        return pane ? pane->GetTree() : nullptr;
    }
    // The tool drawn over the window it was opened from.
    static void SaveToolPicture(const char* variable, QWidget* dialog) {
        // The environment variable holds the path of the picture to write. Without it nothing is
        // drawn, so an ordinary run skips this step.
        const QString picture = qEnvironmentVariable(variable);
        if (picture.isEmpty())
            return;
        // Lets pending layout and paint events finish, so that the grabbed widgets show their
        // latest content.
        QCoreApplication::processEvents();
        QWidget* frame = theApp.GetMainFrame();
        QPixmap canvas = frame->grab();
        QPainter painter(&canvas);
        const QPixmap tool = dialog->grab();
        // Centres the tool: on a canvas 1280 wide, a tool 400 wide starts at x = 440.
        painter.drawPixmap((canvas.width() - tool.width()) / 2, (canvas.height() - tool.height()) / 2, tool);
        // Painting has to be finished before the pixmap is saved.
        painter.end();
        EXPECT_TRUE(canvas.save(picture));
    }
    static void DoubleClickItem(CTreeCtrlEx* tree, QTreeWidgetItem* item) {
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
};

TEST_F(CanopenOnlineRoadTest, TheSdoToolReadsWritesAndStopsANodeOfTheSimulatorFromTheNodeTree) {
    UseRealLink();
    CTreeCtrlEx* tree = OpenWindowWithTwoSlaves();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    ASSERT_EQ(tree->topLevelItem(2)->childCount(), 2);
    const CanopenData& network = document->GetCanopenData();
    const int node = network.lstSlaves[0].byNodeId;
    // Declared before the simulator and therefore destroyed after it, so the folder with the
    // scenario outlasts the process object.
    QTemporaryDir folder;
    const QString scenario = folder.filePath(u"bus.txt"_qs);
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Both nodes get a state, and the first gets two objects, one read only and one writable. With
    // nodes 2 and 3 the text would begin with "node 2 127" and "node 3 5".
    file.write(
        u"node %1 127\nnode %2 5\nobject %1 0x6041 0 6 ro 567\nobject %1 0x6060 0 2 rw 1\nsdo-delay 0\n"_qs
            .arg(node)
            .arg(network.lstSlaves[1].byNodeId)
            .toUtf8());
    // Closing writes out the buffered text before the simulator is started with this file.
    file.close();
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--canopen"_qs, scenario});
    ASSERT_TRUE(simulator.Ready());
    // The simulator is started with port 0, so the port it really uses is asked from it.
    ConnectToSimulator(theApp.GetMainFrame(), simulator.Port());

    bool pausedWhileOpen = false;
    AnswerNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CCanopenSdoDebugDlg*>(window);
        ASSERT_NE(dialog, nullptr);
        pausedWhileOpen = theApp.GetMainFrame()->IsPollingPaused();
        auto tickUntil = [dialog](const std::function<bool()>& done) { return TickUntil(dialog, done); };
        // A button press only starts a request. The answer arrives on later ticks, so each read or
        // write is followed by ticks until nothing is pending.
        auto idle = [dialog] { return dialog->GetPending() == CCanopenSdoDebugDlg::Pending::None; };
        auto* value = Control<QLineEdit>(dialog, CCanopenSdoDebugDlg::IDC_VALUE);
        auto* results = Control<QListWidget>(dialog, CCanopenSdoDebugDlg::IDC_RESULTS);
        Press(dialog, CCanopenSdoDebugDlg::IDC_START);
        ASSERT_TRUE(dialog->IsMonitoring());
        // The index is chosen before the sub-index, because choosing an index fills the list of
        // sub-indices anew.
        Control<QComboBox>(dialog, CCanopenSdoDebugDlg::IDC_INDEX)->setCurrentText(u"6041"_qs);
        Control<QComboBox>(dialog, CCanopenSdoDebugDlg::IDC_SUB)->setCurrentText(u"0"_qs);
        Press(dialog, CCanopenSdoDebugDlg::IDC_READ);
        ASSERT_TRUE(tickUntil(idle));
        // The scenario gives this object the value 567, which is 0x237; format 0 shows it in
        // hexadecimal with eight digits.
        EXPECT_EQ(value->text(), u"00000237"_qs);
        ASSERT_EQ(results->count(), 1);
        EXPECT_TRUE(results->item(0)->text().startsWith(Text("210554")));

        // Format 1 is decimal, for the value written as well as for the one read back.
        Control<QComboBox>(dialog, CCanopenSdoDebugDlg::IDC_FORMAT)->setCurrentIndex(1);
        Control<QComboBox>(dialog, CCanopenSdoDebugDlg::IDC_INDEX)->setCurrentText(u"6060"_qs);
        value->setText(u"6"_qs);
        Press(dialog, CCanopenSdoDebugDlg::IDC_WRITE);
        ASSERT_TRUE(tickUntil(idle));
        EXPECT_TRUE(results->item(1)->text().startsWith(Text("210555")));
        // Emptied so that the 6 expected below must come from the read and cannot be left over
        // from the write.
        value->clear();
        Press(dialog, CCanopenSdoDebugDlg::IDC_READ);
        ASSERT_TRUE(tickUntil(idle));
        EXPECT_EQ(value->text(), u"6"_qs);

        Press(dialog, CCanopenSdoDebugDlg::IDC_NMT_STOP);
        EXPECT_EQ(results->item(results->count() - 1)->text(), Text("3976001"));
        auto* state = Control<QLineEdit>(dialog, CCanopenSdoDebugDlg::IDC_STATE);
        // The result line is there at once, but the state field changes only after the watch has
        // read the node's new state, so this check needs ticks.
        EXPECT_TRUE(tickUntil([&] { return state->text() == Text("164"); })) << state->text().toStdString();
        SaveToolPicture("LADRION_CANOPEN_SDO_PICTURE", dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    DoubleClickItem(tree, tree->topLevelItem(0));
    // The flag stays false if the function never ran, so this also fails when the double click
    // opened no dialog.
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_FALSE(theApp.GetMainFrame()->IsPollingPaused());
    EXPECT_TRUE(Dialogs().AllAnswered());
    document->SetModifiedFlag(false); // the slaves were added in code: nothing to ask when the IDE ends
}

TEST_F(CanopenOnlineRoadTest, TheMonitorShowsNodeStatesAndTheBusLoad) {
    CTreeCtrlEx* tree = OpenWindowWithTwoSlaves();
    ASSERT_NE(tree, nullptr);
    const CanopenData& network = document->GetCanopenData();
    AnswerNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CCanopenNetMonitorDlg*>(window);
        ASSERT_NE(dialog, nullptr);
        Press(dialog, CCanopenNetMonitorDlg::IDC_START);
        ASSERT_TRUE(dialog->IsMonitoring());
        // The registers arrive as decimal text. The state of a node is in D7800 plus its node ID,
        // so node 2 would be read from D7802, and D7800 itself belongs to the master. The
        // emergency is made of SD348 with the node ID, SD349 with the code and SD350.
        DeliverWatchValues(dialog, {{u"SD347"_qs, u"34"_qs},
                                    {u"SD348"_qs, QString::number(network.lstSlaves[1].byNodeId)},
                                    {u"SD349"_qs, QString::number(0x8130)},
                                    {u"SD350"_qs, u"17"_qs},
                                    {u"D7800"_qs, u"5"_qs},
                                    {u"D%1"_qs.arg(7800 + network.lstSlaves[0].byNodeId), u"5"_qs},
                                    {u"D%1"_qs.arg(7800 + network.lstSlaves[1].byNodeId), u"127"_qs}});
        EXPECT_EQ(dialog->GetLoadStatic()->text(), u"34%"_qs);
        QTreeWidget* states = dialog->GetStateList();
        // One row for the master and one for each slave. Row 2 is the second slave, whose state
        // was delivered as 127.
        ASSERT_EQ(states->topLevelItemCount(), 3);
        EXPECT_EQ(states->topLevelItem(2)->text(1), Text("210986"));
        EXPECT_EQ(dialog->GetEmergencyList()->topLevelItemCount(), 1);
        SaveToolPicture("LADRION_CANOPEN_MONITOR_PICTURE", dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    DoubleClickItem(tree, tree->topLevelItem(1));
    EXPECT_FALSE(theApp.GetMainFrame()->IsPollingPaused());
    EXPECT_TRUE(Dialogs().AllAnswered());
    document->SetModifiedFlag(false); // the slaves were added in code: nothing to ask when the IDE ends
}

} // namespace
