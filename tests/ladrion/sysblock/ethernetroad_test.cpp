// The road in the IDE window: a project of a shipped model with an Ethernet port, its Ethernet node
// double-clicked in the project tree, the address and mask typed into the dialog, the project saved and its
// system block file read back.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/ethernetdlg.h"
#include "ladrion/sysblock/optionalpages.h"
#include "ladrion/sysblock/systemblockdlg.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/widgets/ipaddressctrl.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

namespace {

// Runs the whole way from a mouse click to the file on disk in a real main window. SetUp empties
// the opener slot and registers the panes and pages before the test starts the IDE; TearDown stops
// the IDE first and then takes the registrations back. The test prepares a handler for the modal
// dialog, double-clicks the tree node, and lets the handler type and confirm while the click is
// still being processed. After saving, it loads the file into a separate object, so what it
// compares has passed through the disk.
class EthernetRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        m_previous = RegisterTreeDialog(TreeDialog::EthernetPort, {});
        RegisterWorkspacePanes();
        RegisterOptionalSysBlockPages();
    }
    void TearDown() override {
        StopIde();
        ForgetWorkspacePanes();
        RegisterTreeDialog(TreeDialog::EthernetPort, m_previous);
        // The registrations belong to the process and not to the fixture, so pages left in place
        // would show up in later tests.
        for (SysBlockPage row : {SysBlockPage::IntPriority, SysBlockPage::CommModal, SysBlockPage::MDIConfig})
            RegisterSystemBlockPage(row, {});
        IdeFixture::TearDown();
    }
    // Usable only while the IDE runs, since it reaches the tree through the main frame's pane.
    CWorkSpaceTreeCtrl* Tree() const {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    }

private:
    TreeDialogOpener m_previous;
};

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

TEST_F(EthernetRoadTest, TheAddressTypedInTheEthernetDialogIsSavedInTheSystemBlock) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    NewProjectByMenu(Dialogs(), u"Network"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // Both marks are cleared after the project is created, so the modified state checked later can
    // only come from what follows.
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);

    CWorkSpaceTreeCtrl* tree = Tree();
    QTreeWidgetItem* ethernet = tree->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERNET);
    ASSERT_NE(ethernet, nullptr);
    // A failing ASSERT inside the handler leaves only the handler; this flag tells the test body
    // that the right dialog did appear.
    bool shown = false;
    AnswerNextModal([&shown](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CEthernetDlg*>(dialog), nullptr);
        shown = true;
        const int octets[] = {CEthernetDlg::IDC_IP1, CEthernetDlg::IDC_IP2, CEthernetDlg::IDC_IP3,
                              CEthernetDlg::IDC_IP4};
        const QString typed[] = {u"10"_qs, u"0"_qs, u"0"_qs, u"7"_qs};
        for (int i = 0; i < 4; ++i)
            TypeInto(Control<QLineEdit>(dialog, octets[i]), typed[i]);
        // The mask is a single control with four inner fields, whereas the address consists of
        // four separate edits.
        auto* mask = Control<CIPAddressCtrl>(dialog, CEthernetDlg::IDC_MASK);
        const QString parts[] = {u"255"_qs, u"255"_qs, u"0"_qs, u"0"_qs};
        for (int i = 0; i < 4; ++i)
            TypeInto(mask->Field(i), parts[i]);
        // scripts/screenshot asks for a picture of the dialog as the tree opens it.
        SaveWindowPicture("LADRION_ETHERNET_PICTURE", dialog);
        // A refused value would keep the dialog open, so the visibility check also shows that all
        // eight numbers were accepted.
        Press(dialog, 1);
        EXPECT_FALSE(dialog->isVisible());
    });
    // The click is aimed by viewport coordinates, so the item has to be scrolled into view first.
    tree->scrollToItem(ethernet);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(ethernet).center());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());

    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    CSysBlockData saved(theApp.GetDataCenter());
    ASSERT_TRUE(saved.LoadFile(theApp.GetProjCenter()->GetFilePathByType(FILE_TYPE_SYSBLOCK)));
    const tagEthernetCfg& read = saved.GetSysBlockInfo()->EthSetting;
    EXPECT_EQ(read.byIp, (std::array<quint8, 4>{10, 0, 0, 7}));
    EXPECT_EQ(read.byMask, (std::array<quint8, 4>{255, 255, 0, 0}));
    // Nobody typed a gateway or ports: these values must survive the dialog and the file
    // unchanged, even though this gateway lies outside the new 10.0.x.x network.
    EXPECT_EQ(read.byGateway, (std::array<quint8, 4>{192, 168, 1, 1}));
    EXPECT_EQ(read.wPort, 502);
    EXPECT_EQ(read.wPort2, 9016);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
