// The road in the IDE window: in a project whose system block holds a slave of our drive, two axes are
// added from the motion node's menu, the first double-clicked, bound to the drive and mapped, its homing
// method and profile set, and both put into a group added from the groups node's menu. scripts/screenshot
// asks for the homing and profile panes.

#include "axisfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/axisbasedlg.h"
#include "ladrion/ethercat/axisconvertdlg.h"
#include "ladrion/ethercat/axisgroupbasedlg.h"
#include "ladrion/ethercat/axisreturndlg.h"
#include "ladrion/ethercat/homingmethods.h"
#include "ladrion/shell/childframe.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/fieldbus/axismapping.h"

#include <QDockWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

class AxisRoadTest : public AxisFixture {
protected:
    static void DoubleClick(QTreeWidgetItem* item) {
        CWorkSpaceTreeCtrl* tree = Tree();
        tree->scrollToItem(item);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // The list's next or previous entry picked with the keyboard.
    static void Key(QWidget* control, Qt::Key key, int times = 1) {
        control->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(control, key);
    }
};

TEST_F(AxisRoadTest, ABusAxisIsBoundMappedHomedProfiledAndGrouped) {
    AddSlave(kDriveProduct);
    RebuildTree();
    QTreeWidgetItem* motion = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::MOTION);
    ASSERT_NE(motion, nullptr);
    ChooseFromItemMenu(Tree(), motion, 33175);
    ChooseFromItemMenu(Tree(), motion, 33175);
    ASSERT_EQ(Bus().arrAxes.size(), 2);
    ASSERT_EQ(motion->childCount(), 2);
    EXPECT_TRUE(ProjectModified());
    ClearModified();

    DoubleClick(motion->child(0));
    CChildFrame* child = theApp.GetMainFrame()->FindFileFrame(int(treeid::kAxisDocument));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle(), u"Axis_0"_qs);
    auto* document = qobject_cast<CEtherCATDoc*>(child->GetDocument());
    ASSERT_NE(document, nullptr);
    CEtherCATPane* base = document->GetView()->GetPaneWnd(ETHERCAT_PANE_AXIS_BASE);
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(base->isVisible());

    // The kind: down to the pulse axis and back up to the bus axis.
    auto* kind = Item<QComboBox>(base, CAxisBaseDlg::IDC_KIND);
    Key(kind, Qt::Key_Down);
    EXPECT_EQ(AxisNo(0).wKind, AXIS_PULSE);
    Key(kind, Qt::Key_Up);
    EXPECT_EQ(AxisNo(0).wKind, AXIS_BUS);
    // The device: the drive, mapped at once.
    auto* device = Item<QComboBox>(base, CAxisBaseDlg::IDC_DEVICE);
    Key(device, Qt::Key_Down);
    EXPECT_EQ(device->currentText(), u"0-LD2 servo drive"_qs);
    EXPECT_EQ(AxisNo(0).wSlave, 0);
    EXPECT_EQ(AxisNo(0).dwOutMap[0], 0x60400010u);
    // The control word taken off by hand, then everything mapped again by the button.
    Key(Item<QComboBox>(base, CAxisBaseDlg::kOutputListIds[0]), Qt::Key_Home);
    EXPECT_EQ(AxisNo(0).dwOutMap[0], tagEtherCATAxis::kUnmapped);
    QTest::mouseClick(Item<QPushButton>(base, CAxisBaseDlg::IDC_AUTO_MAP), Qt::LeftButton);
    tagEtherCATAxis mapped;
    mapped.wSlave = 0;
    AutoMapAxis(Bus().arrSlaves[0], mapped);
    EXPECT_EQ(AxisNo(0).dwOutMap, mapped.dwOutMap);
    EXPECT_EQ(AxisNo(0).dwInMap, mapped.dwInMap);
    EXPECT_EQ(AxisNo(0).dwOutMap[0], 0x60400010u);
    EXPECT_TRUE(ProjectModified());

    // Homing on the home switch with the index pulse: the signals leave method 6.
    CEtherCATView* view = document->GetView();
    ClickItem(view, int(ItemPanes(view).indexOf(ETHERCAT_PANE_HOMING)));
    CEtherCATPane* homing = view->GetPaneWnd(ETHERCAT_PANE_HOMING);
    ASSERT_NE(homing, nullptr);
    Key(Item<QComboBox>(homing, CAxisReturnDlg::kSignalIds[HOME_ORIGIN]), Qt::Key_Up);
    Key(Item<QComboBox>(homing, CAxisReturnDlg::kSignalIds[HOME_Z]), Qt::Key_Up);
    auto* methods = Item<QComboBox>(homing, CAxisReturnDlg::IDC_METHOD);
    EXPECT_EQ(ListTexts(methods), QStringList{u"Method 6"_qs}) << "no limit switches, the negative direction";
    EXPECT_EQ(AxisNo(0).wHomeMethod, 5);
    EXPECT_FALSE(static_cast<CAxisReturnDlg*>(homing)->GetPicture()->GetImage().isNull());
    // The palette closed, as a person does to see the whole pane.
    theApp.GetMainFrame()->GetPane(frameid::kPalettePane)->close();
    QCoreApplication::processEvents();
    SaveFramePicture("LADRION_AXIS_HOMING_PICTURE", 1280, 800);

    // The profile at half smoothing.
    ClickItem(view, int(ItemPanes(view).indexOf(ETHERCAT_PANE_PROFILE)));
    CEtherCATPane* profile = view->GetPaneWnd(ETHERCAT_PANE_PROFILE);
    ASSERT_NE(profile, nullptr);
    auto* smoothing = Item<QSlider>(profile, CAxisConvertDlg::IDC_ACC_SMOOTH);
    Key(smoothing, Qt::Key_PageDown, 5);
    EXPECT_EQ(smoothing->value(), 50);
    EXPECT_DOUBLE_EQ(AxisNo(0).convert.dAccSmooth, 50.0);
    EXPECT_DOUBLE_EQ(AxisNo(0).convert.dAcc, 1500.0);
    QCoreApplication::processEvents();
    SaveFramePicture("LADRION_AXIS_PROFILE_PICTURE", 1280, 800);

    // Both axes into a new group.
    QTreeWidgetItem* groups = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::AXIS_GROUPS);
    ASSERT_NE(groups, nullptr);
    ChooseFromItemMenu(Tree(), groups, 33180);
    ASSERT_EQ(groups->childCount(), 1);
    DoubleClick(groups->child(0));
    CChildFrame* groupChild = theApp.GetMainFrame()->FindFileFrame(int(treeid::kGroupDocument));
    ASSERT_NE(groupChild, nullptr);
    auto* groupDocument = qobject_cast<CEtherCATDoc*>(groupChild->GetDocument());
    CEtherCATPane* members = groupDocument->GetView()->GetPaneWnd(ETHERCAT_PANE_GROUP_BASE);
    ASSERT_NE(members, nullptr);
    Key(Item<QComboBox>(members, CAxisGroupBaseDlg::kMemberIds[0]), Qt::Key_Down);
    Key(Item<QComboBox>(members, CAxisGroupBaseDlg::kMemberIds[1]), Qt::Key_Down);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[0], 0x10000u);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[1], 0x10001u);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
