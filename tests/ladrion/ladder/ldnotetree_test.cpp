// The project tree's entries for the block comments of a ladder unit follow the edits made in its editor:
// a comment added, rows inserted above it, its row deleted and the deletion undone.
#include "idefixture.h"
#include "ladderdriver.h"
#include "widgetdriver.h"

#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "platform/widgets/docmanager.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class LadderNoteTreeTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterDocTemplates();
        ASSERT_TRUE(OpenNewProject(u"Notes"_qs, u"MR620"_qs, 0));
        view = qobject_cast<CLDView*>(GetDocManager().GetActiveView());
        ASSERT_NE(view, nullptr);
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        ASSERT_NE(pane, nullptr);
        tree = qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
        view->setFocus();
    }
    void TearDown() override {
        if (theApp.IsProjectOpen())
            theApp.SaveAll();
        StopIde();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }

    // The unit's note entries in the tree: text and row.
    QStringList Notes() const {
        QTreeWidgetItem* unit = tree->FindFileItem(view->GetLDDoc()->GetFileId());
        QStringList notes;
        for (int i = 0; unit && i < unit->childCount(); ++i)
            notes << u"%1@%2"_qs.arg(unit->child(i)->text(0))
                         .arg(CTreeCtrlEx::GetItemData(unit->child(i)) - kNoteBase);
        return notes;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(view, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    CLDView* view = nullptr;
    CWorkSpaceTreeCtrl* tree = nullptr;
};

TEST_F(LadderNoteTreeTest, TheTreesCommentEntriesFollowTheEdits) {
    ClickLadderCell(view, 0, 0);
    AnswerNextModal([](QWidget* dialog) {
        QTest::keyClicks(Control<QPlainTextEdit>(dialog, 1123), u"Pump start"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    Key(Qt::Key_Slash);
    EXPECT_EQ(Notes(), QStringList{u"Pump start@0"_qs}) << "a new comment gets its entry";

    ClickLadderCell(view, 0, 0);
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(Notes(), QStringList{u"Pump start@1"_qs}) << "a row inserted above moves it down";

    ClickLadderCell(view, 1, 0);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Notes(), QStringList{}) << "its row deleted, the entry goes";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Notes(), QStringList{u"Pump start@1"_qs}) << "undone, it is back";
}

} // namespace
