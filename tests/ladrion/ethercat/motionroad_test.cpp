// The road in the IDE window: a project of an EtherCAT motion controller with a slave document open on
// its distributed-clock pane; a double click on the EtherCAT node opens the motion master, whose cycle and
// enable are set and confirmed; the record, the modified project, the pane and the tree follow.

#include "motionfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/motionmasterdlg.h"
#include "ladrion/shell/childframe.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/esilibrary.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class MotionRoadTest : public MotionFixture {};

void DoubleClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

TEST_F(MotionRoadTest, MotionMasterSetThroughTheTreeReachesTheProjectAndTheOpenSlave) {
    StartProject(u"MR918"_qs);
    tagEtherCATSlave slave;
    slave.dwVendorId = kDriveVendor;
    slave.dwProductCode = kDriveProduct;
    ASSERT_EQ(FindSlaveEsiDevice(slave, CTamberlinApp::GetPublicPath()), 1);
    ASSERT_EQ(ReadSlaveFromEsi(slave, CTamberlinApp::GetPublicPath()), 1);
    Bus().arrSlaves.append(slave);
    Tree()->RebuildSlaveItems(true);
    const EtherCATPaneFactory dcPane =
        RegisterEtherCATPane(ETHERCAT_PANE_DC, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
            return new CountingPane(document, parent);
        });

    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childCount(), 1);
    DoubleClickItem(Tree(), node->child(0));
    CChildFrame* child = theApp.GetMainFrame()->FindFileFrame(0xF0000);
    ASSERT_NE(child, nullptr);
    CEtherCATView* view = qobject_cast<CEtherCATDoc*>(child->GetDocument())->GetView();
    CCustomListCtrl* list = view->GetItemList();
    QTreeWidgetItem* dcRow = list->topLevelItem(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(dcRow).center());
    auto* dc = dynamic_cast<CountingPane*>(view->GetPaneWnd(ETHERCAT_PANE_DC));
    ASSERT_NE(dc, nullptr);
    const int updates = dc->updates;
    // A second slave the tree does not show yet: the tree's rebuild after OK brings it in.
    Bus().arrSlaves.append(slave);
    theApp.GetProjCenter()->SetModified(false);

    AnswerNextModal([](QWidget* dialog) {
        auto* cycle = Control<QComboBox>(dialog, CMotionMasterDlg::IDC_CYCLE);
        EXPECT_EQ(cycle->currentText(), u"1000"_qs);
        cycle->setFocus();
        QTest::keyClick(cycle, Qt::Key_Down);
        auto* enabled = Control<QRadioButton>(dialog, CMotionMasterDlg::IDC_ENABLED);
        QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(6, enabled->height() / 2));
        EXPECT_TRUE(enabled->isChecked());
        // scripts/screenshot asks for the dialog as it is confirmed.
        SaveWindowPicture("LADRION_MOTION_MASTER_PICTURE", dialog);
        Press(dialog, CMotionMasterDlg::IDOK);
    });
    DoubleClickItem(Tree(), node);
    EXPECT_EQ(Bus().dwCycle, 2000u);
    EXPECT_EQ(Bus().byEnable, 1);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_EQ(dc->updates, updates + 1);
    EXPECT_EQ(Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->childCount(), 2);
    RegisterEtherCATPane(ETHERCAT_PANE_DC, dcPane);
}

} // namespace
