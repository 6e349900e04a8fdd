// The roads in the IDE window: a serial port's Modbus link table edited from the project tree, saved and
// opened again; the Modbus TCP connections from the Ethernet node; and the dial road from the PLC menu,
// the number typed into the dial dialog, against the simulator's modem on a pty.

#include "portsroadfixture.h"
#include "ptymodem.h"
#include "pymodbusslaveprocess.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "socatptypair.h"
#include "widgetdriver.h"

#include "ladrion/monitor/elemmonview.h"
#include "ladrion/ports/dialdlg.h"
#include "ladrion/ports/modbustcpdlg.h"
#include "ladrion/ports/modlinkdlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialprocessdlg.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/framemenus.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/simpledatas.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/serialpath.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"
#include "trellink/cppprotocol.h"
#include "trellink/modemlines.h"
#include "trellink/serial.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace modlink;

// visualItemRect gives viewport coordinates and the click goes to the viewport, so the item is
// scrolled into view first; otherwise its centre could lie outside the visible area.
void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Helpers for working the project tree as a user would: AddPortChild creates a node, OpenNode runs
// its dialog, and ChooseFromNextMenu answers a context menu. The results are then read through
// Info from the project's own data.
class ModLinkRoadTest : public PortsRoadFixture {
protected:
    // Puts back the menu shower that ChooseFromNextMenu replaced, before the base class takes the
    // window down. A test that never replaced it passes the default m_shower here.
    void TearDown() override {
        SetContextMenuShower(m_shower);
        PortsRoadFixture::TearDown();
    }
    // Looked up through the main frame on each call, so no tree pointer is carried across the
    // reopening of a project.
    CWorkSpaceTreeCtrl* Tree() const {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    }
    // A reference to the live project data: writing to it changes the project directly, without
    // any dialog.
    tagSysBlockInfo& Info() const { return *theApp.GetDataCenter()->GetSysBlockInfoPtr(); }
    // The port's child from its menu, as a person adds it.
    QTreeWidgetItem* AddPortChild(CWorkSpaceTreeCtrl::Category category) {
        QTreeWidgetItem* port = Tree()->GetCategoryItem(category);
        EXPECT_NE(port, nullptr);
        Tree()->setCurrentItem(port);
        EXPECT_TRUE(Tree()->RunCommand(treecmd::kAddPortChild));
        return port && port->childCount() ? port->child(0) : nullptr;
    }
    // Opens the node's dialog with a double click; act runs on it.
    void OpenNode(QTreeWidgetItem* node, const std::function<void(QWidget*)>& act) {
        ASSERT_NE(node, nullptr);
        bool shown = false;
        // The answer is registered before the double click, since the dialog runs its own event
        // loop inside that click and control returns only after it has closed.
        AnswerNextModal([&](QWidget* dialog) {
            shown = true;
            act(dialog);
            // If act left the dialog open, or its OK was refused, button 2 closes it; without this
            // the double click would never return.
            if (dialog->isVisible())
                Press(dialog, 2);
        });
        DoubleClick(Tree(), node);
        EXPECT_TRUE(shown);
    }
    // The next context menu answers with its item of the command.
    void ChooseFromNextMenu(int command) {
        // Call this at most once in a test: m_shower keeps the shower being replaced, so a second
        // call would save the first lambda instead of the original. The command is captured by
        // value because the lambda runs after this method has returned.
        m_shower = SetContextMenuShower([command](QMenu& menu, const QPoint&, QWidget*) -> QAction* {
            for (QAction* action : menu.actions())
                if (action->data().toInt() == command && action->isEnabled())
                    return action;
            // A missing or disabled command chooses nothing, so the effect the test waits for
            // fails to appear.
            return nullptr;
        });
    }

    ContextMenuShower m_shower;
};

TEST_F(ModLinkRoadTest, ALinkTableIsTypedFilledDownSavedAndReopened) {
    StartWithProject();
    Info().PortSetting.port1.nProtocol = 2;
    QTreeWidgetItem* links = AddPortChild(CWorkSpaceTreeCtrl::COM1);
    // Adding the node may already have marked the project as changed. Both marks are cleared so
    // that IsModified below can only come from the dialog's OK.
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
    OpenNode(links, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), Text("210882") + u"_COM1"_qs);
        auto* grid = Control<CVSFlexGrid>(dialog, CMOD_MBCLinkDlg::IDC_GRID);
        Press(dialog, CMOD_MBCLinkDlg::IDC_ADD);
        Press(dialog, CMOD_MBCLinkDlg::IDC_ADD);
        auto* decimal = Control<QRadioButton>(dialog, CMOD_MBCLinkDlg::IDC_DECIMAL);
        // The click lands near the left edge, on the round indicator, because the middle of a wide
        // radio button can be empty space that does not react.
        QTest::mouseClick(decimal, Qt::LeftButton, {}, QPoint(6, decimal->height() / 2));
        KeyIntoCell(*grid, 1, ColStation, u"2"_qs);
        EditCellText(*grid, 1, ColFunction, FunctionText(16));
        KeyIntoCell(*grid, 1, ColRemote, u"100"_qs);
        KeyIntoCell(*grid, 1, ColCount, u"4"_qs);
        KeyIntoCell(*grid, 1, ColLocal, u"D200"_qs);
        KeyIntoCell(*grid, 1, ColComment, u"to the drive"_qs);
        // Only row 1 was typed. The selection spans both rows from station to comment, so filling
        // down makes row 2 a copy of row 1.
        grid->Select(1, ColStation, 2, ColComment);
        // The menu opens during the right click, so its answer has to be in place beforehand.
        ChooseFromNextMenu(framemenu::kRowFillDown);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(grid->TextMatrix(2, ColLocal), u"D200"_qs);
        SaveWindowPicture("LADRION_MODLINK_PICTURE", dialog);
        Press(dialog, 1);
        // A refused OK would leave the dialog visible, and OpenNode would then quietly cancel it;
        // this check tells the two apart.
        EXPECT_FALSE(dialog->isVisible());
    });
    const CModLinkArray& table = Info().PortSetting.port1.link;
    ASSERT_EQ(table.GetSize(), 2);
    EXPECT_EQ(table.byDecimal, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Fill down copied the cells from station on, but each row keeps its own number: 0 and 1.
        EXPECT_EQ(table.GetAt(i)->wReserved, i);
        EXPECT_EQ(table.GetAt(i)->byStation, 2);
        EXPECT_EQ(table.GetAt(i)->byFunction, 16);
        EXPECT_EQ(table.GetAt(i)->wRemoteAddr, 100);
        EXPECT_EQ(table.GetAt(i)->wCount, 4);
        EXPECT_EQ(table.GetAt(i)->wLocalElem, 200);
        EXPECT_EQ(table.GetAt(i)->strComment, u"to the drive"_qs);
    }
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());

    ASSERT_TRUE(ReopenProjectByMenu(Dialogs()));
    // The node is fetched again after the reopening; the earlier links pointer belongs to the
    // tree's former content.
    QTreeWidgetItem* com1 = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::COM1);
    ASSERT_EQ(com1->childCount(), 1);
    // The lambda presses nothing, so OpenNode closes this dialog with button 2 and the project
    // stays as it was loaded.
    OpenNode(com1->child(0), [](QWidget* dialog) {
        auto* grid = Control<CVSFlexGrid>(dialog, CMOD_MBCLinkDlg::IDC_GRID);
        ASSERT_EQ(grid->Rows(), 3);
        EXPECT_TRUE(Control<QRadioButton>(dialog, CMOD_MBCLinkDlg::IDC_DECIMAL)->isChecked());
        for (int row = 1; row <= 2; ++row) {
            EXPECT_EQ(grid->TextMatrix(row, ColStation), u"2"_qs);
            EXPECT_EQ(grid->TextMatrix(row, ColFunction), FunctionText(16));
            EXPECT_EQ(grid->TextMatrix(row, ColRemote), u"100"_qs);
            EXPECT_EQ(grid->TextMatrix(row, ColLocal), u"D200"_qs);
        }
    });
}

// A Modbus master port on the person's road: COM1 set to Modbus master, its link table of 10 registers
// typed into the link table dialog from the project tree, the project downloaded to the simulator whose
// COM1 is on a pty pair with a pymodbus slave, and a monitor table that shows the slave's registers and
// follows the one that changes there.
TEST_F(ModLinkRoadTest, AModbusMasterLinkTableFillsTheMonitorTableFromTheSlave) {
    // The real link is chosen before the IDE starts, the same order as in StartModem.
    UseRealLink();
    StartWithProject();
    RegisterElemMonEditor();
    RegisterDocTemplates();
    CMainFrame* frame = theApp.GetMainFrame();
    tagPortBlocks& com1 = Info().PortSetting.port1;
    com1.nProtocol = 2;
    com1.modbus.w = {0x5021, 1, 300, 1, 0, 0, 0, 0}; // master, 19200 8E1, 300 ms, one retry
    OpenNode(AddPortChild(CWorkSpaceTreeCtrl::COM1), [&](QWidget* dialog) {
        auto* grid = Control<CVSFlexGrid>(dialog, CMOD_MBCLinkDlg::IDC_GRID);
        Press(dialog, CMOD_MBCLinkDlg::IDC_ADD);
        auto* decimal = Control<QRadioButton>(dialog, CMOD_MBCLinkDlg::IDC_DECIMAL);
        QTest::mouseClick(decimal, Qt::LeftButton, {}, QPoint(6, decimal->height() / 2));
        EditCellText(*grid, 1, ColKind, KindText(false)); // cyclic: no M element waited for
        // Ten registers from 100 on land in D500 and up: register 100 in D500, register 109 in
        // D509. The monitor table below watches these two ends.
        KeyIntoCell(*grid, 1, ColRemote, u"100"_qs);
        KeyIntoCell(*grid, 1, ColCount, u"10"_qs);
        KeyIntoCell(*grid, 1, ColLocal, u"D500"_qs);
        Press(dialog, 1);
    });
    ASSERT_EQ(com1.link.GetSize(), 1);

    // The pair is declared first and so destroyed last, after the slave and the simulator that
    // hold its two ends have gone.
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    // Register 109, the last one in the link, is the one that counts up; the slave takes the
    // second end of the pair and the simulator the first.
    PymodbusSlave slave({pair.Second(), u"--ramp"_qs, u"109"_qs});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    // The mask drops bit 15 of the identifier, so 0x8005 would be passed on as 5.
    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    SimulatorProcess simulator(
        {u"--tcp"_qs, u"0"_qs, u"--model"_qs, model, u"--port"_qs, u"COM1="_qs + pair.First()});
    ASSERT_TRUE(simulator.Ready());
    // The simulator was started with TCP port 0, so the port to connect to is read back from it
    // once it is ready.
    ConnectToSimulator(frame, simulator.Port());
    ASSERT_TRUE(DownloadAndRun(frame, Dialogs())) << Dialogs().Keys().join(u' ').toStdString();

    Tree()->setCurrentItem(Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::MONITOR));
    ASSERT_TRUE(Tree()->RunCommand(treecmd::kNewMonitorTable));
    auto* view = qobject_cast<CElemMonViewNew*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    CVSFlexGrid* table = view->GetGrid();
    TypeIntoCell(*table, 1, CElemMonViewNew::COL_ELEM, u"D500"_qs);
    TypeIntoCell(*table, 2, CElemMonViewNew::COL_ELEM, u"D509"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    // Each call polls before it reads the cell. Inside qWaitFor this means that every try sees
    // fresh values instead of the same text again.
    const auto value = [&](int row) {
        frame->PollWatchValues();
        return table->TextMatrix(row, CElemMonViewNew::COL_VALUE);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return value(1) == u"100"_qs; }, 10000)) << value(1).toStdString();
    // D509 follows the slave's register that counts up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return value(2).toInt() > 0; }, 10000));
    const int first = value(2).toInt();
    EXPECT_TRUE(QTest::qWaitFor([&] { return value(2).toInt() > first; }, 10000));
    SaveWindowPicture("LADRION_MODBUS_MASTER_PICTURE", frame);
    // The same command switches monitoring off again.
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    EXPECT_FALSE(frame->IsMonitoring());
    GetDocManager().CloseAllDocuments();
}

TEST_F(ModLinkRoadTest, ModbusTcpConnectionsOpenFromTheEthernetNode) {
    StartWithProject();
    ASSERT_EQ(theApp.GetDataCenter()->IsEthernetSupport(), 8);
    QTreeWidgetItem* tcp = AddPortChild(CWorkSpaceTreeCtrl::ETHERNET);
    theApp.GetProjCenter()->SetModified(false);
    OpenNode(tcp, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), Text("555"));
        EXPECT_TRUE(Control<QCheckBox>(dialog, CModbusTcpDlg::IDC_USED)->isChecked());
        // The link table opens on top of this dialog, so a second answer is registered before the
        // button that opens it is pressed. It adds one entry and accepts.
        AnswerNextModal([](QWidget* links) {
            Press(links, CMOD_MBCLinkDlg::IDC_ADD);
            Press(links, 1);
        });
        Press(dialog, CModbusTcpDlg::IDC_LINKS);
        // Selecting the text first makes the typed number replace the port shown instead of being
        // added to it.
        auto* port = Control<QLineEdit>(dialog, CModbusTcpDlg::IDC_PORT);
        port->selectAll();
        QTest::keyClicks(port, u"1502"_qs);
        SaveWindowPicture("LADRION_MODBUSTCP_PICTURE", dialog);
        Press(dialog, 1);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(Info().ModbusTcpSetting.wPort[0], 1502);
    EXPECT_EQ(Info().ModbusTcpSetting.links[0].GetSize(), 1);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    // The project is left modified, so the answer No is queued for the question about saving it.
    Dialogs().ExpectBox(platform::IDNO);
}

// Runs the dial command against a modem played by the simulator. StartModem must come first in a
// test, since it sets the frame, the simulator and the transcript path that the other helpers use.
class DialRoadTest : public ModLinkRoadTest {
protected:
    static constexpr int kPort = 9;
    // The modem lines and the timeout scale are static settings that would carry over into the
    // next test, so they are reset here, while the simulator is still running: it is a member and
    // goes only with the fixture.
    void TearDown() override {
        CSerial::SetModemLines(nullptr);
        CCPPProtocol::SetTimeoutScale(100);
        ModLinkRoadTest::TearDown();
    }
    // The extra options are handed to the simulator; they can script its reply to a command, as
    // ATE0:ERROR does.
    void StartModem(const QStringList& extra) {
        UseRealLink();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        frame->show();
        // Timeouts run at a scale of 10 instead of the 100 that TearDown restores, so the failing
        // calls end sooner.
        CCPPProtocol::SetTimeoutScale(10);
        simulator = StartPtyModem(Folder().SubFolder(u"sim"_qs), kPort, frame, extra, transcript);
        ASSERT_TRUE(simulator->Ready());
    }
    // The dial dialog answered: the number typed over what it shows.
    void Dial(const QString& typed, QString* shown = nullptr) {
        bool asked = false;
        AnswerNextModal([&](QWidget* dialog) {
            asked = true;
            auto* edit = Control<QLineEdit>(dialog, CDialDlg::IDC_NUMBER);
            if (shown)
                *shown = edit->text();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            SaveWindowPicture("LADRION_DIAL_PICTURE", dialog);
            Press(dialog, 1);
        });
        ASSERT_TRUE(TriggerCommand(frameid::kDial));
        EXPECT_TRUE(asked);
    }
    // Counts the lines the modem received, as noted in the transcript. A file that cannot be
    // opened counts as 0, so this can be polled early. The match is on part of a line: ATD555
    // would also count ATD5551234.
    int SentCount(const QString& line) const {
        QFile file(transcript);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(file.readAll().count(("rx text " + line).toLatin1()));
    }
    CDialProcessDlg* Progress() const { return frame->GetDialProcessDlg(); }

    CMainFrame* frame = nullptr;
    std::unique_ptr<SimulatorProcess> simulator;
    QString transcript;
};

TEST_F(DialRoadTest, TheNumberTypedIsDialledAndStored) {
    StartModem({});
    bool inPlcMenu = false;
    // A menu bar entry without a menu yields an empty list. The flag is set only when one action
    // matches in all three respects: the popup's title, the command and the text.
    for (const QAction* popup : frame->menuBar()->actions())
        for (const QAction* action : popup->menu() ? popup->menu()->actions() : QList<QAction*>())
            inPlcMenu |= popup->text() == Text("200004") && action == FindCommand(frameid::kDial) &&
                         action->text() == Text("3972006");
    EXPECT_TRUE(inPlcMenu);
    // The blanks around the number must go: both the line sent and the stored value are 5551234.
    Dial(u" 5551234 "_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsModemTimerRunning(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SentCount(u"ATD5551234"_qs) == 1; }, 5000));
    EXPECT_FALSE(Progress()->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    QString stored;
    CResourceCenter::GetData(u"DialPhoneNumber"_qs, stored);
    EXPECT_EQ(stored, u"5551234"_qs);
}

TEST_F(DialRoadTest, AFailedInitialisationIsClosedFromTheProgressWindow) {
    StartModem({u"--modem-answer"_qs, u"ATE0:ERROR"_qs});
    Dial(u"5551234"_qs);
    // No wait is needed, as the failure shows the progress window before the dial command returns.
    ASSERT_TRUE(Progress()->isVisible());
    auto* ok = Progress()->findChild<QPushButton*>(u"1"_qs);
    auto* cancel = Progress()->findChild<QPushButton*>(u"2"_qs);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(cancel->text(), Text("174"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(Progress()->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    // The failed ATE0 ends the initialisation, so ATL0 is never sent.
    EXPECT_EQ(SentCount(u"ATL0"_qs), 0);
}

TEST_F(DialRoadTest, RedialFromTheProgressWindowUsesTheStoredNumber) {
    StartModem({u"--modem-answer"_qs, u"ATD:NO ANSWER"_qs});
    // A number other than the one typed later, so that the redial shows which of the two is in
    // use: the stored 111 or the 5551234 that replaced it.
    CResourceCenter::m_pSimpleDatas->SetValue(u"DialPhoneNumber"_qs, u"111"_qs);
    QString shown;
    Dial(u"5551234"_qs, &shown);
    EXPECT_EQ(shown, u"111"_qs) << "the stored number fills the dialog";
    auto* ok = Progress()->findChild<QPushButton*>(u"1"_qs);
    // The OK button turns into the redial button once the call has failed, so its text is the sign
    // to wait for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isVisible() && ok->text() == Text("210431"); }, 15000));
    EXPECT_FALSE(frame->isEnabled()) << "the main window waits while the progress window shows";
    QTest::mouseClick(ok, Qt::LeftButton);
    // One line from the first call and one from the redial, both with the typed number.
    EXPECT_TRUE(QTest::qWaitFor([&] { return SentCount(u"ATD5551234"_qs) == 2; }, 15000));
    // The modem answers the redial with NO ANSWER too, so the button comes back. Cancelling at
    // that point must hide the window and enable the main window again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isVisible() && ok->text() == Text("210431"); }, 15000));
    QTest::mouseClick(Progress()->findChild<QPushButton*>(u"2"_qs), Qt::LeftButton);
    EXPECT_FALSE(Progress()->isVisible());
    EXPECT_TRUE(frame->isEnabled());
}

} // namespace
