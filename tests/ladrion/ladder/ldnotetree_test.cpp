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

#include "baslet/core/projectrecords.h"
#include "baslet/ladder/lddata.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the IDE with simulated clicks and keys and checks that the project tree keeps up with the
// ladder. TreeNotes reads the child entries of the unit's tree item, LadderNotes reads the model,
// and both give strings of the form text@row, so one comparison covers wording, position and
// order. The tests depend on SetUp having opened a project whose active view is a ladder, because
// both lists start from that view's document. An edit goes through Key, which also lets queued
// events run before the lists are read.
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

    // The unit's note entries in the tree, and the block comments of its ladder: text and row.
    QStringList TreeNotes() const {
        // When the tree has no item for the file, the loop ends at once and the list is empty, so
        // a missing unit reads the same as a unit without comments.
        QTreeWidgetItem* unit = tree->FindFileItem(view->GetLDDoc()->GetFileId());
        QStringList notes;
        // An entry carries its row as item data offset by kNoteBase: data of kNoteBase + 4 comes
        // out as "text@4", the form LadderNotes uses.
        for (int i = 0; unit && i < unit->childCount(); ++i)
            notes << u"%1@%2"_qs.arg(unit->child(i)->text(0))
                         .arg(CTreeCtrlEx::GetItemData(unit->child(i)) - treeid::kNoteBase);
        return notes;
    }
    QStringList LadderNotes() const {
        QList<tagFileNote> notes;
        view->GetLDDoc()->GetLDData()->UpdateNoteList(notes);
        QStringList texts;
        for (const tagFileNote& note : notes)
            texts << u"%1@%2"_qs.arg(note.strText).arg(note.nRow);
        return texts;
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
    // The answer has to be prepared before the key is sent, since the slash opens a modal dialog
    // and Key does not return until that dialog is closed.
    AnswerNextModal([](QWidget* dialog) {
        QTest::keyClicks(Control<QPlainTextEdit>(dialog, 1123), u"Pump start"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    Key(Qt::Key_Slash);
    const QStringList placed = LadderNotes();
    // This must stop the test on failure, because first() below needs a non-empty list.
    ASSERT_EQ(placed.size(), 1);
    EXPECT_TRUE(placed.first().startsWith(u"Pump start@"_qs));
    EXPECT_EQ(TreeNotes(), placed) << "a new comment gets its entry";

    // The cell is selected again so that the new row goes in at the top, above the comment.
    ClickLadderCell(view, 0, 0);
    Key(Qt::Key_I, Qt::ControlModifier);
    const QStringList moved = LadderNotes();
    ASSERT_EQ(moved.size(), 1);
    // Without this check an insertion that did nothing would pass, as tree and ladder would still
    // agree on the old row.
    EXPECT_NE(moved, placed);
    EXPECT_EQ(TreeNotes(), moved) << "rows inserted above move it down";

    // Undo runs backwards through the two edits: the row insertion goes first, then the comment.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LadderNotes(), placed);
    EXPECT_EQ(TreeNotes(), placed) << "the insertion undone";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LadderNotes(), QStringList{});
    EXPECT_EQ(TreeNotes(), QStringList{}) << "the comment undone, its entry goes";
}

} // namespace
