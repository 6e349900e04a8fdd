// The road through the window: the global variable table opens from the project tree, two symbols are
// typed in, their addresses filled over a selection, Ctrl+S stores them, and after closing and opening it
// again the rows are there and the ladder editor's symbol lookup resolves them.
#include "gvttestsupport.h"
#include "widgetdriver.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/gvttable.h"
#include "platform/widgets/mdichildframe.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

namespace {

class GVTRoadTest : public GVTFixture {
protected:
    void SetUp() override {
        RegisterWorkspacePanes();
        GVTFixture::SetUp();
    }
    void TearDown() override {
        GVTFixture::TearDown();
        ForgetWorkspacePanes();
    }

    // Double-clicks the table's node in the project tree; the view that opens.
    CGVTView* OpenFromTree(CWorkSpaceTreeCtrl* tree) {
        QTreeWidgetItem* node = tree->GetCategoryItem(CWorkSpaceTreeCtrl::GLOBAL_VARS);
        if (!node || node->isHidden() || !node->parent())
            node = tree->GetCategoryItem(CWorkSpaceTreeCtrl::GLOBAL_VARS_PLAIN);
        EXPECT_NE(node, nullptr);
        if (!node)
            return nullptr;
        tree->scrollToItem(node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        CMDIChildFrame* child = GetDocManager().GetActiveFrame();
        auto* doc = child ? qobject_cast<CGVTDoc*>(child->GetActiveDocument()) : nullptr;
        view = doc ? doc->FindGVTView() : nullptr;
        grid = view ? view->GetGrid() : nullptr;
        return view;
    }
    void Key(int row, int col, const QString& text) { KeyIntoCell(*grid, row, col, text); }
};

TEST_F(GVTRoadTest, SymbolsTypedFilledAndSavedComeBackAndResolve) {
    NewProjectByMenu(Dialogs(), u"Road"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    auto* bar = qobject_cast<CWorkspaceBar*>(frame->GetPane(frameid::kProjectTreePane)->widget());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(OpenFromTree(bar->GetTree()), nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    grid->setFocus();

    QTest::qWait(300); // the frame's command update enables the table's commands
    ASSERT_TRUE(TriggerCommand(CGVTView::ID_APPEND_ROW));
    Key(1, CGVTView::COL_NAME, u"Pump"_qs);
    Key(1, CGVTView::COL_ADDRESS, u"y4"_qs);
    Key(1, CGVTView::COL_COMMENT, u"main pump"_qs);
    grid->SetRow(1);
    grid->SetCol(CGVTView::COL_COMMENT);
    QTest::keyClick(grid, Qt::Key_Return); // the next row, appended
    ASSERT_EQ(grid->Rows(), 3);
    Key(2, CGVTView::COL_NAME, u"Valve"_qs);

    grid->Select(1, CGVTView::COL_ADDRESS, 2, CGVTView::COL_ADDRESS);
    QTest::qWait(300);
    ASSERT_TRUE(TriggerCommand(CGVTView::ID_FILL_STEP1));
    EXPECT_EQ(grid->TextMatrix(2, CGVTView::COL_ADDRESS), u"Y5"_qs);

    // scripts/screenshot asks for a picture of the table with its typed rows.
    if (const QString picture = qEnvironmentVariable("LADRION_GVT_PICTURE"); !picture.isEmpty()) {
        frame->resize(1100, 600);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    CGVTDoc* doc = view->GetGVTDoc();
    EXPECT_TRUE(doc->IsModified());
    QTest::qWait(300);
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    const QString path = doc->GetPathName();
    CGVTTable stored;
    ASSERT_TRUE(stored.OpenFile(path, 0));
    ASSERT_EQ(stored.GetGVTList().GetSize(), 2);
    EXPECT_EQ(stored.GetGVTList().GetAt(1)->GetAddress(), u"Y5"_qs);

    GetDocManager().CloseAllDocuments();
    ASSERT_NE(OpenFromTree(bar->GetTree()), nullptr);
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(1, CGVTView::COL_NAME), u"Pump"_qs);
    EXPECT_EQ(grid->TextMatrix(1, CGVTView::COL_ADDRESS), u"Y4"_qs);
    EXPECT_EQ(grid->TextMatrix(1, CGVTView::COL_COMMENT), u"main pump"_qs);
    EXPECT_EQ(grid->TextMatrix(2, CGVTView::COL_NAME), u"Valve"_qs);
    QString address;
    ASSERT_TRUE(List()->FindAddressByName(u"valve"_qs, address));
    EXPECT_EQ(address, u"Y5"_qs);
    ASSERT_TRUE(List()->FindAddressByName(u"Pump"_qs, address));
    EXPECT_EQ(address, u"Y4"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// The system elements the controller gives a meaning to carry their comments in the table and in the
// comment every editor's tool tip reads.
TEST_F(GVTRoadTest, SystemElementsShowTheirComments) {
    NewProjectByMenu(Dialogs(), u"Sys"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    auto* bar = qobject_cast<CWorkspaceBar*>(frame->GetPane(frameid::kProjectTreePane)->widget());
    ASSERT_NE(OpenFromTree(bar->GetTree()), nullptr);
    view->SelectTab(7); // SM
    EXPECT_EQ(grid->TextMatrix(1, CGVTView::COL_ADDRESS), u"SM0"_qs);
    EXPECT_EQ(grid->TextMatrix(1, CGVTView::COL_COMMENT), g_language.GetString(u"3962340"_qs));
    EXPECT_EQ(grid->TextMatrix(3, CGVTView::COL_COMMENT), g_language.GetString(u"3962342"_qs));
    view->SelectTab(8); // SD
    EXPECT_EQ(grid->TextMatrix(348, CGVTView::COL_ADDRESS), u"SD347"_qs);
    EXPECT_EQ(grid->TextMatrix(348, CGVTView::COL_COMMENT), g_language.GetString(u"3962360"_qs));
    EXPECT_FALSE(grid->TextMatrix(348, CGVTView::COL_COMMENT).isEmpty());
    EXPECT_TRUE(grid->TextMatrix(5, CGVTView::COL_COMMENT).isEmpty()) << "SD4 has no meaning";
    EXPECT_EQ(theApp.GetDataCenter()->GetVarOrElemComment(u"SD67"_qs), g_language.GetString(u"3962353"_qs));
}

} // namespace
