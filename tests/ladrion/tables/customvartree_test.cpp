// Through the window: the variable file opens from the project tree, a structure variable and a BOOL are
// typed into the last row with the keys, the structure is bound to D10 and unfolded, Ctrl+S stores the file
// and opening it again from the tree shows the same rows.
#include "customvartestsupport.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "platform/widgets/mdichildframe.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

namespace {

class CustomVarTreeTest : public CustomVarFixture {
protected:
    void SetUp() override {
        RegisterWorkspacePanes();
        CustomVarFixture::SetUp();
    }
    void TearDown() override {
        CustomVarFixture::TearDown();
        ForgetWorkspacePanes();
    }

    CCustomVarView* OpenFromTree(CWorkSpaceTreeCtrl* tree) {
        QTreeWidgetItem* files = tree->GetCategoryItem(CWorkSpaceTreeCtrl::VAR_FILES);
        EXPECT_TRUE(files && files->childCount() > 0);
        if (!files || files->childCount() == 0)
            return nullptr;
        QTreeWidgetItem* node = files->child(0);
        tree->expandItem(files);
        tree->scrollToItem(node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        CMDIChildFrame* child = GetDocManager().GetActiveFrame();
        auto* doc = child ? qobject_cast<CCustomVarDoc*>(child->GetActiveDocument()) : nullptr;
        view = doc ? doc->GetCustomVarView() : nullptr;
        grid = view ? view->GetGrid() : nullptr;
        return view;
    }
};

TEST_F(CustomVarTreeTest, VariablesTypedIntoTheTableAreStoredAndComeBack) {
    NewProject();
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    auto* bar = qobject_cast<CWorkspaceBar*>(frame->GetPane(frameid::kProjectTreePane)->widget());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(OpenFromTree(bar->GetTree()), nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    grid->setFocus();

    KeyIn(1, C::COL_NAME, u"Axis1"_qs);
    Type(1, C::COL_TYPE, u"Axis"_qs); // picked from the drop-down
    KeyIn(1, C::COL_ADDRESS, u"d10"_qs);
    const int last = grid->Rows() - 1;
    KeyIn(last, C::COL_NAME, u"Start"_qs);
    KeyIn(last, C::COL_COMMENT, u"start button"_qs);
    EXPECT_EQ(Names(), (QStringList{u"Axis1"_qs, u"Start"_qs}));
    EXPECT_EQ(Cell(1, C::COL_ADDRESS), u"D10"_qs);
    EXPECT_EQ(Cell(2, C::COL_NAME), u"speed"_qs);
    EXPECT_EQ(Cell(2, C::COL_ADDRESS), u"D10"_qs);

    // scripts/screenshot asks for a picture of the table with its typed rows.
    if (const QString picture = qEnvironmentVariable("LADRION_USERVARS_PICTURE"); !picture.isEmpty()) {
        frame->resize(1200, 600);
        grid->Select(2, C::COL_INIT);
        grid->SetLeftCol(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    CCustomVarDoc* doc = view->GetCustomVarDoc();
    EXPECT_TRUE(doc->IsModified());
    QTest::qWait(300); // the frame's command update enables the save
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());

    GetDocManager().CloseAllDocuments();
    ASSERT_NE(OpenFromTree(bar->GetTree()), nullptr);
    EXPECT_EQ(Names(), (QStringList{u"Axis1"_qs, u"Start"_qs}));
    EXPECT_EQ(Set()->GetAt(0)->m_strAddress, u"D10"_qs);
    EXPECT_EQ(Set()->GetAt(1)->GetRemark(), u"start button"_qs);
    EXPECT_EQ(Cell(grid->Rows() - 2, C::COL_NAME), u"Start"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
