// The EtherCAT view: panes by id from the registry, a click on the current row reloading its pane, deferred
// refreshes, pending edits committed before the tree moves slaves, the motion master's refresh of the DC
// pane, and the list and pane area following the window's size.

#include "ethercatfixture.h"

#include "ladrion/ethercat/slavedcpane.h"
#include "ladrion/shell/childframe.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace treeid;

class EtherCATViewTest : public EtherCATFixture {};

TEST_F(EtherCATViewTest, ClickingTheCurrentRowReloadsItsPaneButTheInformationPane) {
    UseCountingPane(ETHERCAT_PANE_SLAVE_INFO);
    UseCountingPane(ETHERCAT_PANE_PDO);
    AddSlave(kDriveProduct);
    CEtherCATDoc* document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    CEtherCATView* view = document->GetView();
    CountingPane* info = Counting(view, ETHERCAT_PANE_SLAVE_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->updates, 1);
    ClickItem(view, 0);
    EXPECT_EQ(info->updates, 1);

    ClickItem(view, 2);
    EXPECT_EQ(view->GetCurrentPane(), ETHERCAT_PANE_PDO);
    CountingPane* pdo = Counting(view, ETHERCAT_PANE_PDO);
    ASSERT_NE(pdo, nullptr);
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(pdo->isVisible());
    EXPECT_EQ(pdo->geometry(), view->GetPaneRect());
    ClickItem(view, 2);
    EXPECT_EQ(pdo->updates, 2);
    ClickItem(view, 0);
    EXPECT_EQ(info->updates, 1);
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(pdo->isVisible());

    // A row whose pane nobody registered leaves the area empty.
    EtherCATPaneFactory startup = RegisterEtherCATPane(ETHERCAT_PANE_STARTUP, {});
    ClickItem(view, 3);
    RegisterEtherCATPane(ETHERCAT_PANE_STARTUP, std::move(startup));
    EXPECT_EQ(view->GetCurrentPane(), ETHERCAT_PANE_STARTUP);
    EXPECT_EQ(view->GetPaneWnd(ETHERCAT_PANE_STARTUP), nullptr);
    EXPECT_FALSE(info->isVisible());

    // Deferred: the pane reloads once, at the next activation.
    ClickItem(view, 2);
    const int shown = pdo->updates;
    document->RefreshView(false);
    EXPECT_EQ(pdo->updates, shown);
    view->OnActivateView(true);
    view->OnActivateView(true);
    EXPECT_EQ(pdo->updates, shown + 1);
    document->RefreshView(true);
    EXPECT_EQ(pdo->updates, shown + 2);
}

TEST_F(EtherCATViewTest, PendingEditIsCommittedBeforeTheTreeMovesASlave) {
    UseCountingPane(ETHERCAT_PANE_AXIS_BASE);
    AddSlave(kDriveProduct);
    AddSlave(kDriveProduct);
    AddAxis(0, 1);
    RebuildTree();
    CEtherCATDoc* axis = Open(kAxisDocument);
    ASSERT_NE(axis, nullptr);
    CountingPane* pane = Counting(axis->GetView(), ETHERCAT_PANE_AXIS_BASE);
    ASSERT_NE(pane, nullptr);
    // The edit reads the binding as it is before the move.
    quint16 boundWhenCommitted = 0;
    pane->onCommit = [&] { boundWhenCommitted = axis->GetAxis()->wSlave; };
    const int before = pane->updates;
    Tree()->MoveSlaveTo(1, 0);
    EXPECT_EQ(pane->commits, 1);
    EXPECT_EQ(axis->GetAxis()->wSlave, 0); // the bus axis followed its slave
    EXPECT_EQ(pane->updates, before + 1);  // the front document re-shows at once
    EXPECT_EQ(boundWhenCommitted, 0);
    // The landed frame commit reaches the pane through the view.
    theApp.GetMainFrame()->CommitActiveEdit();
    EXPECT_EQ(pane->commits, 2);
    pane->onCommit = nullptr;
}

TEST_F(EtherCATViewTest, MotionMasterChangeReloadsTheOpenDistributedClockPane) {
    AddSlave(kDriveProduct);
    CEtherCATDoc* document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    ClickItem(document->GetView(), 1);
    auto* master = document->GetView()->GetPaneWnd(ETHERCAT_PANE_DC)->findChild<QLineEdit*>(u"1756"_qs);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->text(), u"1000"_qs);
    Bus().dwCycle = 2000;
    theApp.GetMainFrame()->RefreshAllDcPanes();
    EXPECT_EQ(master->text(), u"2000"_qs);
}

TEST_F(EtherCATViewTest, ListAndPaneAreaStretchWithALargerWindowOnly) {
    UseCountingPane(ETHERCAT_PANE_SLAVE_INFO);
    AddSlave(kDriveProduct);
    CEtherCATDoc* document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    CEtherCATView* view = document->GetView();
    CMDIChildFrame* frame = view->GetParentFrame();
    QWidget* area = view->GetForm()->GetDlgItem(CEtherCATView::IDC_PANE_AREA);
    ASSERT_NE(area, nullptr);
    const QRect design = area->geometry();
    const int designHeight = design.height(); // the list and the pane area are as high in the template
    CEtherCATPane* pane = view->GetPaneWnd(ETHERCAT_PANE_SLAVE_INFO);

    frame->showNormal();
    frame->resize(design.right() + 400, designHeight + 300);
    QCoreApplication::processEvents();
    const QSize visible = view->GetVisibleSize();
    ASSERT_GT(visible.width(), design.right() + 1);
    ASSERT_GT(visible.height(), designHeight);
    EXPECT_EQ(view->GetItemList()->height(), visible.height());
    EXPECT_EQ(pane->geometry().top(), design.top());
    EXPECT_EQ(pane->geometry().left(), design.left());
    EXPECT_EQ(pane->geometry().right(), visible.width() - 1);
    EXPECT_EQ(pane->geometry().height(), visible.height() - 4);

    frame->resize(design.right() / 2, designHeight / 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->GetItemList()->height(), designHeight);
    EXPECT_EQ(pane->geometry(), design);
    EXPECT_TRUE(view->GetForm()->verticalScrollBar()->isVisible());
}

} // namespace
