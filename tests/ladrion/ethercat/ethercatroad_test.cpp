// The road in the IDE window: a project whose system block holds a slave of our drive file is opened, the
// slave double-clicked in the project tree, its device data read, its distributed clock set to twice the
// master cycle, the tab closed and the changes kept.

#include "binfolder.h"
#include "ethercatfixture.h"
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatregister.h"
#include "ladrion/ethercat/ethercatview.h"
#include "ladrion/shell/childframe.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {

class EtherCATRoadTest : public EtherCATWindowFixture {};

void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// The EtherCAT node's box switches the master; what it says is kept across save and reopen, and its
// tooltip tells what it stands for.
TEST_F(EtherCATRoadTest, TheEtherCATNodesBoxIsKeptAcrossSaveAndReopen) {
    ASSERT_TRUE(StartIde());
    NewProjectByMenu(Dialogs(), u"Master"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
        QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->toolTip(0), g_language.GetString(u"3996000"_qs, 1));
        node->setCheckState(0, state);
        EXPECT_EQ(Bus().byEnable, state == Qt::Checked ? 1 : 0);
        ASSERT_TRUE(ReopenProjectByMenu(Dialogs()));
        node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->checkState(0), state);
        EXPECT_EQ(Bus().byEnable, state == Qt::Checked ? 1 : 0);
    }
}

TEST_F(EtherCATRoadTest, SlaveDistributedClockSetThroughTheWindowIsKept) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    // The drive's file in the device library, and a slave of it in the project as the add-device dialog
    // leaves it; the project saved and opened again, as a person finds it.
    const QString library = CTamberlinApp::GetPublicPath();
    QDir().mkpath(library);
    ASSERT_TRUE(
        QFile::copy(ladrion::test::ConfigFile(u"esi/ld2-servo.xml"_qs), library + u"/ld2-servo.xml"_qs));
    NewProjectByMenu(Dialogs(), u"Drive"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    tagEtherCATSlave slave;
    slave.dwVendorId = 0x00004C44;
    slave.dwProductCode = 0x00010402;
    ASSERT_EQ(FindSlaveEsiDevice(slave, library), 1);
    ASSERT_EQ(ReadSlaveFromEsi(slave, library), 1);
    Bus().arrSlaves.append(slave);
    theApp.SetProjectModified();
    ASSERT_TRUE(ReopenProjectByMenu(Dialogs()));
    ASSERT_EQ(Bus().arrSlaves.size(), 1);

    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_EQ(node->child(0)->text(0), u"0 - LD2 servo drive"_qs);
    DoubleClick(Tree(), node->child(0));
    CChildFrame* child = frame->FindFileFrame(0xF0000);
    ASSERT_NE(child, nullptr);
    auto* document = qobject_cast<CEtherCATDoc*>(child->GetDocument());
    ASSERT_NE(document, nullptr);
    CEtherCATView* view = document->GetView();
    EXPECT_EQ(child->windowTitle(), node->child(0)->text(0));
    CEtherCATPane* info = view->GetPaneWnd(ETHERCAT_PANE_SLAVE_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->GetClient()->findChild<QLabel*>(u"1749"_qs)->text(), u"LD2 servo drive"_qs);

    QCoreApplication::processEvents();
    SaveFramePicture("LADRION_ETHERCAT_INFO_PICTURE", 1280, 800);

    CCustomListCtrl* list = view->GetItemList();
    QTreeWidgetItem* dcRow = list->topLevelItem(1);
    ASSERT_EQ(dcRow->text(0), g_language.GetString(u"210929"_qs));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(dcRow).center());
    CEtherCATPane* dc = view->GetPaneWnd(ETHERCAT_PANE_DC);
    ASSERT_NE(dc, nullptr);
    auto* factor = dc->GetClient()->findChild<QComboBox*>(u"1759"_qs);
    ASSERT_TRUE(factor && factor->isEnabled());
    factor->setFocus();
    QTest::keyClick(factor, Qt::Key_Down);
    EXPECT_EQ(factor->currentText(), u"x2"_qs);
    EXPECT_EQ(child->windowTitle(), u"0 - LD2 servo drive *"_qs);
    // scripts/screenshot asks for the window with the slave document on its distributed-clock pane.
    QCoreApplication::processEvents();
    SaveFramePicture("LADRION_ETHERCAT_PICTURE", 1280, 800);

    Dialogs().ExpectBox(platform::IDYES);
    child->close();
    EXPECT_EQ(frame->FindFileFrame(0xF0000), nullptr);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"211115"_qs);
    EXPECT_EQ(Bus().arrSlaves[0].bySync0Mode, 2);
    EXPECT_EQ(Bus().arrSlaves[0].dwSync0Cycle, 2000u);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_TRUE(Dialogs().AllAnswered());
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
}

} // namespace
