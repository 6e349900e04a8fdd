// The project compare as a person uses it: two projects of one model written through the project centre,
// the compare command answered through the prompt seam, the trees stepped through with the toolbar and
// clicked, and the side-by-side views of a differing ladder and IL unit.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/workspace/comparedetailview.h"
#include "ladrion/workspace/comparelist.h"
#include "ladrion/workspace/comparetreeview.h"
#include "ladrion/workspace/findpages.h"
#include "ladrion/workspace/findreplacedlg.h"
#include "ladrion/workspace/projectcomparedoc.h"
#include "ladrion/workspace/projectcompareview.h"
#include "ladrion/workspace/textcompareview.h"

#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"
#include "ladrion/tables/lvtview.h"

#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/ladder/lddata.h"
#include "baslet/ladder/ldelement.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/mdichildframe.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// A ladder of one rung per coil: a contact X0 and the coil; with local variables of the names.
void WriteLadder(const QString& path, const QStringList& coils, const QStringList& locals = {}) {
    // Rungs are written through CLDData instead of opening an editor, so a test can prepare a unit
    // on disk without a view. With coils Y0 and Y1 the file gets X0 and Y0 on row 0, then X0 and
    // Y1 on row 1.
    CLDData data;
    // The list must hold its entries before GetAt can name them, so it grows first by the number
    // of names; with no names it grows by 0 and the loop below does nothing.
    data.m_LVTList.AddElemToEnd(int(locals.size()));
    for (int i = 0; i < locals.size(); ++i)
        data.m_LVTList.GetAt(i)->SetValueName(locals[i]);
    int row = 0;
    for (const QString& coil : coils) {
        // Room is asked for before anything is placed, and it reaches past the rung about to be
        // written: row 0 asks for 2 rows, row 1 for 3.
        data.IncreaseMaxElemRow(std::uint32_t(row + 2));
        CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
        contact->m_strText = u"X0"_qs;
        data.PlaceElem(contact, row, 0);
        CLDElementPtr output = CLDData::CreateCorrespondElem(CLDElement::Coil);
        output->m_strText = coil;
        data.PlaceElem(output, row, 1);
        ++row;
    }
    // A failed ASSERT leaves this helper only, and the calling test runs on; that form of check
    // also needs a function returning void.
    ASSERT_TRUE(data.SaveFile(path));
}

// Saving through CILData gives the file the form a unit has on disk. A test that wants a file
// which is no unit has to write raw bytes with QFile instead.
void WriteText(const QString& path, const QString& text) {
    CILData data;
    data.SetText(text);
    ASSERT_TRUE(data.SaveFile(path));
}

// Builds two projects through the running program, opens their compare by the menu command and
// drives trees and toolbar with mouse events. The static helpers turn a compare record into the
// tree node or button a person would use, so the tests can speak of units by name and status.
class ProjectCompareTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // The dialogs, the compare window and the pane factories are registered before the program
        // starts and the document templates after it; TearDown takes the compare registrations
        // back.
        RegisterFindDialogs();
        RegisterProjectCompare();
        RegisterLadderComparePanes();
        RegisterLVTComparePanes();
        ASSERT_TRUE(StartIde());
        RegisterDocTemplates();
    }
    void TearDown() override {
        // The program stops before the registrations are emptied, so its windows are closed while
        // the factories they came from are still in place. Registering the document templates
        // again after the compare slot is cleared leaves the usual set for the next test.
        StopIde();
        SetTemplateDocument(CProjectCompareView::kTemplateIndex, {});
        RegisterDocTemplates();
        RegisterCompareCodePanes(FILE_TYPE_LD, {});
        RegisterCompareLocalsPanes({});
        IdeFixture::TearDown();
    }

    // Adds a unit with its data file; its path.
    static QString AddUnit(std::uint32_t category, std::uint32_t type, const QString& name) {
        // NewProgramFile gives back an id, and the path is then read from the project's entry for
        // it. The check is an EXPECT because an ASSERT cannot stand in a function that returns a
        // value.
        const std::uint32_t id = theApp.NewProgramFile(category, type, false, 0, name);
        tagFileProp entry;
        EXPECT_TRUE(theApp.GetProjCenter()->GetFileProp(id, entry));
        return entry.strPath;
    }
    static void Protect(const QString& name) {
        // The entry is a local copy: the protection flag counts for the project once SetFileProp
        // has written it back. The unit's data file is not touched, so its content can be written
        // before or after.
        tagFileProp entry;
        ASSERT_TRUE(theApp.GetProjCenter()->FindFileByName(name, entry));
        entry.dwProtect = FILE_PROTECT_PASSWORD;
        theApp.GetProjCenter()->SetFileProp(entry.dwFileId, entry, true);
    }
    static void DropDataBlocks() {
        // The loop runs over a copy of the list, since DeleteFile changes the project's own list
        // and would disturb an iteration over it.
        for (const tagFileProp& entry : QList<tagFileProp>(theApp.GetProjCenter()->GetFileList())) {
            if (entry.dwType == FILE_TYPE_DB)
                theApp.GetProjCenter()->DeleteFile(entry.dwFileId);
        }
    }

    // The compared project "Second" and the open project "First" (MR620 both):
    //   OnlyThere  subroutine only in Second;  Twin  interrupt in First, subroutine in Second;
    //   Differ     ladder that differs;         Text  IL text that differs;
    //   Secret     protected ladder that differs; a data block only in Second.
    QString MakeProjects() {
        // Second is built and closed first, so that First is the project left open and becomes the
        // own side of the compare. The returned path is what the file chooser is answered with.
        // Both projects lie under one parent folder.
        const QString parent = Folder().SubFolder(u"projects"_qs);
        NewProjectByMenu(Dialogs(), u"Second"_qs, u"MR620"_qs, parent);
        EXPECT_TRUE(theApp.IsProjectOpen());
        const QString second = theApp.GetProjectFilePath();
        WriteLadder(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"OnlyThere"_qs), {u"Y7"_qs});
        WriteLadder(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Twin"_qs), {u"Y0"_qs});
        // Differ has three rungs in both projects and only the middle coil is another one, Y9 here
        // against Y1 in First. Of the local variables speed is common, while count here stands
        // against limit there.
        WriteLadder(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Differ"_qs), {u"Y0"_qs, u"Y9"_qs, u"Y2"_qs},
                    {u"speed"_qs, u"count"_qs});
        // Four lines here against six in First, where LD X1 and OUT Y1 stand in the middle. The
        // first difference a step can reach is therefore LD X1, a line of the own side.
        WriteText(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Text"_qs), u"LD X0\nOUT Y0\nLD X2\nOUT Y2\n"_qs);
        WriteLadder(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Secret"_qs), {u"Y5"_qs});
        Protect(u"Secret"_qs);
        // A new project may already bring a data block, so one is added only when the list has
        // none; either way Second ends up with at least one.
        bool hasBlock = false;
        for (const tagFileProp& entry : theApp.GetProjCenter()->GetFileList())
            hasBlock = hasBlock || entry.dwType == FILE_TYPE_DB;
        if (!hasBlock)
            AddUnit(FILE_CATEGORY_NO_POU, FILE_TYPE_DB, u"DB"_qs);
        // The compare opens Second from disk by its path, so new units and the protection flag
        // must be saved before the project is closed.
        EXPECT_TRUE(theApp.SaveAll());
        theApp.CloseProject(false, true);

        NewProjectByMenu(Dialogs(), u"First"_qs, u"MR620"_qs, parent);
        EXPECT_TRUE(theApp.IsProjectOpen());
        // Twin has the same coil as in Second, so its content cannot be what separates the two;
        // the category alone, interrupt against subroutine, must do it.
        WriteLadder(AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_LD, u"Twin"_qs), {u"Y0"_qs});
        WriteLadder(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Differ"_qs), {u"Y0"_qs, u"Y1"_qs, u"Y2"_qs},
                    {u"speed"_qs, u"limit"_qs});
        WriteText(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Text"_qs),
                  u"LD X0\nOUT Y0\nLD X1\nOUT Y1\nLD X2\nOUT Y2\n"_qs);
        // Y6 against Y5 in Second: the contents really differ, so a status of "not compared" can
        // come only from the protection, and an unlocked compare has a difference to find.
        WriteLadder(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Secret"_qs), {u"Y6"_qs});
        Protect(u"Secret"_qs);
        DropDataBlocks();
        EXPECT_TRUE(theApp.SaveAll());
        return second;
    }

    // Project, Compare with the file chooser answered; the compare view.
    CProjectCompareView* OpenCompare(const QString& other) {
        // The answer is queued before the command is triggered, because the command asks for the
        // file while it runs.
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, other, {}, {}});
        EXPECT_TRUE(TriggerCommand(frameid::kCompareProject));
        // Pending events are handled before the view is looked up by its form number, which serves
        // as its object name. The result is null if no such view exists, so callers check it
        // before use.
        QCoreApplication::processEvents();
        return theApp.GetMainFrame()->findChild<CProjectCompareView*>(
            QString::number(CProjectCompareView::kFormId));
    }

    // Finds a record by name and status together, since one name may have two records, as Twin
    // does with OWN_ONLY and OTHER_ONLY. The result points into the list and is good only while
    // that list lives; null means no match.
    static const tagCmpFileProp* Record(const CompareList& list, const QString& name, int status) {
        for (const tagCmpFileProp& item : list) {
            // The own file gives the name when there is one, otherwise the other file does. The
            // kind is tested before the pointer is used, so records that are not files are passed
            // over without reading a name.
            const tagFileProp* file = item.pOwnFile ? item.pOwnFile : item.pOtherFile;
            if (item.nKind == cmp::KIND_FILE && file->strName == name && item.nStatus == status)
                return &item;
        }
        return nullptr;
    }
    // Both trees carry the same node value for a record, so one record finds its row on either
    // side. The search starts at the first top-level item.
    static QTreeWidgetItem* Node(CProjectCompareTreeView* tree, const tagCmpFileProp& item) {
        return tree->GetTree()->FindItemByData(tree->GetTree()->topLevelItem(0), item.NodeValue());
    }
    // Toolbar actions carry their command number as object name. The real button is returned, not
    // the action, so that clicks and enabled checks go through what a person sees; it is null when
    // the action is absent.
    static QToolButton* Button(CProjectCompareView* view, int command) {
        QAction* action = view->GetToolBar()->findChild<QAction*>(QString::number(command));
        return action ? qobject_cast<QToolButton*>(view->GetToolBar()->widgetForAction(action)) : nullptr;
    }
    // False means the button was missing or disabled and nothing was clicked. The stepping loop
    // relies on this to end when Next is switched off.
    static bool Click(CProjectCompareView* view, int command) {
        QToolButton* button = Button(view, command);
        if (!button || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        return true;
    }
    // The main window drawn into the file the variable names, when it is set.
    static void Picture(const char* variable) {
        if (const QString picture = qEnvironmentVariable(variable); !picture.isEmpty()) {
            // Outstanding layout and paint events are handled first, so the picture shows the
            // state the test has reached.
            QCoreApplication::processEvents();
            EXPECT_TRUE(theApp.GetMainFrame()->grab().save(picture));
        }
    }
    static void ClickNode(CProjectCompareTreeView* tree, QTreeWidgetItem* node, bool twice = false) {
        // visualItemRect gives viewport coordinates, so the node is scrolled into sight first;
        // otherwise the click could fall outside the visible part. For the same reason the mouse
        // event goes to the viewport and not to the tree widget.
        tree->GetTree()->scrollToItem(node);
        const QPoint at = tree->GetTree()->visualItemRect(node).center();
        if (twice)
            QTest::mouseDClick(tree->GetTree()->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(tree->GetTree()->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
};

TEST_F(ProjectCompareTest, TreesListBothProjectsAndTheToolbarStepsFromDifferenceToDifference) {
    const QString second = MakeProjects();
    CProjectCompareView* view = OpenCompare(second);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(theApp.IsCompareProjectOpen());
    // The list is held by reference and the records found below point into it, so they are usable
    // until the compare window is closed at the end of the test.
    const CompareList& list = view->GetCompareList();
    CProjectCompareTreeView* left = view->GetTreeView(true);
    CProjectCompareTreeView* right = view->GetTreeView(false);

    // A unit only in the compared project: its name in purple on the right, blanks on the left.
    const tagCmpFileProp* only = Record(list, u"OnlyThere"_qs, cmp::OTHER_ONLY);
    ASSERT_NE(only, nullptr);
    // The unit has a node on the left too, although First does not contain it; without that filler
    // row the two trees would not line up.
    ASSERT_NE(Node(left, *only), nullptr);
    EXPECT_EQ(Node(left, *only)->text(0), u"         "_qs);
    EXPECT_EQ(Node(right, *only)->text(0), u"OnlyThere"_qs);
    // The status is taken back out of the node value, which shows that the value stored in a tree
    // item is enough to choose its colour.
    EXPECT_EQ(CProjectCompareTreeView::StatusColour(cmp::StatusOf(only->NodeValue())), QColor(192, 0, 192));
    // Same names of other program kinds stay apart; the data block of the compared side is not listed.
    EXPECT_NE(Record(list, u"Twin"_qs, cmp::OWN_ONLY), nullptr);
    EXPECT_NE(Record(list, u"Twin"_qs, cmp::OTHER_ONLY), nullptr);
    for (const tagCmpFileProp& item : list)
        EXPECT_FALSE(item.pOtherFile && item.pOtherFile->dwType == FILE_TYPE_DB);
    EXPECT_NE(Record(list, u"Differ"_qs, cmp::DIFFERENT), nullptr);
    EXPECT_NE(Record(list, u"Text"_qs, cmp::DIFFERENT), nullptr);
    // A protected unit that was never unlocked says nothing about its content.
    const tagCmpFileProp* secret = Record(list, u"Secret"_qs, cmp::NOT_COMPARED);
    // Its coils are Y6 and Y5, so a compare of the contents would have given DIFFERENT.
    ASSERT_NE(secret, nullptr);
    // Rows line up: every node of a sorted category stands at the same row on both sides.
    QTreeWidgetItem* programs = left->CategoryNode(u"210054"_qs);
    QTreeWidgetItem* programsRight = right->CategoryNode(u"210054"_qs);
    // Equal counts are asserted first because the loop uses the left count to reach children on
    // the right, where a missing child would be null.
    ASSERT_EQ(programs->childCount(), programsRight->childCount());
    for (int i = 0; i < programs->childCount(); ++i)
        EXPECT_EQ(CTreeCtrlEx::GetItemData(programs->child(i)),
                  CTreeCtrlEx::GetItemData(programsRight->child(i)));

    // Nothing selected: previous does nothing, next starts at the root.
    left->GetTree()->setCurrentItem(nullptr);
    // Two outcomes are accepted here: Previous is disabled and Click returns false, or it is
    // clicked and still leaves no current item.
    EXPECT_FALSE(Click(view, CProjectCompareView::ID_PREV_DIFF) && left->GetTree()->currentItem());
    EXPECT_EQ(left->GetTree()->currentItem(), nullptr);
    QList<qint32> visited;
    // The walk ends in one of two ways: Next becomes disabled, or a click leaves the selection
    // where it was. In the second case the repeated value is not appended, so the last stop is
    // recorded once.
    while (Click(view, CProjectCompareView::ID_NEXT_DIFF)) {
        const qint32 value = CTreeCtrlEx::GetItemData(left->GetTree()->currentItem());
        if (!visited.isEmpty() && visited.back() == value)
            break;
        visited.append(value);
        EXPECT_EQ(CTreeCtrlEx::GetItemData(right->GetTree()->currentItem()), value)
            << "the right tree follows";
    }
    ASSERT_FALSE(visited.isEmpty());
    for (const qint32 value : visited)
        EXPECT_TRUE(cmp::IsDifference(value)) << std::hex << value;
    EXPECT_TRUE(visited.contains(only->NodeValue()));
    EXPECT_FALSE(visited.contains(secret->NodeValue()));
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_PREV_DIFF));
    // After the walk the selection stands on the last stop, so one step back must reach the one
    // before it: with four stops that is index 2. QList::value yields 0 for an index out of range
    // instead of failing.
    EXPECT_EQ(CTreeCtrlEx::GetItemData(left->GetTree()->currentItem()), visited.value(visited.size() - 2));
    Picture("LADRION_COMPARE_PICTURE");

    // One-sided and protected units cannot be opened; a double click there neither opens nor expands.
    ClickNode(right, Node(right, *only));
    // The click was made on the right, so this checks the direction opposite to the walk above,
    // where the right tree followed the left.
    EXPECT_EQ(left->GetTree()->currentItem(), Node(left, *only));
    EXPECT_FALSE(Button(view, CProjectCompareView::ID_OPEN_DETAIL)->isEnabled());
    ClickNode(left, Node(left, *secret));
    EXPECT_FALSE(Button(view, CProjectCompareView::ID_OPEN_DETAIL)->isEnabled());
    // The branch must be open before the double click, otherwise an unchanged state afterwards
    // would not show that the click left it alone.
    ASSERT_TRUE(programs->isExpanded());
    ClickNode(left, programs, true);
    EXPECT_TRUE(programs->isExpanded());
    EXPECT_TRUE(programsRight->isExpanded());
    EXPECT_FALSE(view->IsDetailMode());
    // Collapsing one side collapses the other.
    programs->setExpanded(false);
    EXPECT_FALSE(programsRight->isExpanded());
    // Opened again because nodes are clicked further on, and an item inside a collapsed branch has
    // no rectangle to click.
    programs->setExpanded(true);

    // A double click on the differing IL unit shows both texts; back to the trees with the toolbar.
    const tagCmpFileProp* text = Record(list, u"Text"_qs, cmp::DIFFERENT);
    ClickNode(left, Node(left, *text), true);
    ASSERT_TRUE(view->IsDetailMode());
    EXPECT_TRUE(left->isHidden());
    // Panes are addressed by row and column: row 1 holds the code and row 0 the local variables,
    // column 0 the own side and column 1 the compared one.
    auto* ownText = qobject_cast<CTextCompareView*>(view->GetDetailView()->GetPane(1, 0));
    ASSERT_NE(ownText, nullptr);
    EXPECT_TRUE(Button(view, CProjectCompareView::ID_CLOSE_DETAIL)->isEnabled());
    EXPECT_FALSE(Button(view, CProjectCompareView::ID_OPEN_DETAIL)->isEnabled());
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_NEXT_DIFF));
    // The first two lines are equal in both texts, so the first step passes them and selects the
    // whole of the third line, without its line break.
    EXPECT_EQ(ownText->GetCtrl()->selectedText(), u"LD X1"_qs);
    Picture("LADRION_COMPARE_TEXT_PICTURE");
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_CLOSE_DETAIL));
    EXPECT_FALSE(view->IsDetailMode());
    EXPECT_TRUE(left->isVisible());

    // The differing ladder: rows aligned, the differing rows marked, next and previous between them.
    const tagCmpFileProp* ladder = Record(list, u"Differ"_qs, cmp::DIFFERENT);
    ClickNode(left, Node(left, *ladder));
    // Opened by the toolbar this time, where the text unit was opened by a double click, so both
    // ways into the detail view are used.
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_OPEN_DETAIL));
    auto* ownLadder = qobject_cast<CLDView*>(view->GetDetailView()->GetPane(1, 0));
    auto* otherLadder = qobject_cast<CLDView*>(view->GetDetailView()->GetPane(1, 1));
    ASSERT_NE(ownLadder, nullptr);
    ASSERT_NE(otherLadder, nullptr);
    EXPECT_TRUE(ownLadder->IsCompare());
    EXPECT_FALSE(ownLadder->IsCommandEnabled(CLDView::ID_EDIT_SELECT_ALL));
    // The detail view has ladder and variable panes, and the step buttons work on the one with the
    // focus; further down the focus moves to the variable grid for the same reason.
    ownLadder->setFocus();
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_NEXT_DIFF));
    const tagCoordinate first = ownLadder->GetCursor();
    EXPECT_GT(first.nRow, 0) << "the equal first rung is skipped";
    EXPECT_EQ(otherLadder->GetCursor().nRow, first.nRow);
    // After alignment a cell may be empty on one side, so either element may be null and a mark on
    // one of them is enough. The top bit of m_byState is masked out and does not count as a mark.
    const CLDElementPtr marked = ownLadder->GetLDDoc()->GetElemByCoor(first.nRow, first.nCol);
    const CLDElementPtr markedOther = otherLadder->GetLDDoc()->GetElemByCoor(first.nRow, first.nCol);
    EXPECT_TRUE((marked && (marked->m_byState & 0x7f)) || (markedOther && (markedOther->m_byState & 0x7f)));
    // One step forward and one back must return to the very same cell, which is why row and column
    // are both compared with the first stop.
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_NEXT_DIFF));
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_PREV_DIFF));
    EXPECT_EQ(ownLadder->GetCursor().nRow, first.nRow);
    EXPECT_EQ(ownLadder->GetCursor().nCol, first.nCol);

    // Above the ladders the local variables line up: the first is the same, the others stand apart.
    auto* ownLocals = qobject_cast<CLVTView*>(view->GetDetailView()->GetPane(0, 0));
    auto* otherLocals = qobject_cast<CLVTView*>(view->GetDetailView()->GetPane(0, 1));
    ASSERT_NE(ownLocals, nullptr);
    ASSERT_NE(otherLocals, nullptr);
    // Grid row 0 holds the headers.
    CVSFlexGrid* ownGrid = ownLocals->GetGrid();
    CVSFlexGrid* otherGrid = otherLocals->GetGrid();
    // The loop below reads both grids with the own grid's row count, so the counts must agree
    // before it starts.
    ASSERT_EQ(ownGrid->Rows(), otherGrid->Rows());
    EXPECT_EQ(ownGrid->TextMatrix(1, CLVTView::COL_NAME), u"speed"_qs);
    EXPECT_EQ(ownGrid->CellForeColor(1, CLVTView::COL_NAME), QColor(0, 0, 0));
    QStringList ownNames;
    QStringList otherNames;
    for (int row = 1; row < ownGrid->Rows(); ++row) {
        ownNames.append(ownGrid->TextMatrix(row, CLVTView::COL_NAME));
        otherNames.append(otherGrid->TextMatrix(row, CLVTView::COL_NAME));
    }
    EXPECT_TRUE(ownNames.contains(u"limit"_qs));
    EXPECT_TRUE(otherNames.contains(u"count"_qs));
    // The names were collected from grid row 1 on, so the list index is one less than the grid
    // row: index 1 is grid row 2.
    const int limitRow = int(ownNames.indexOf(u"limit"_qs)) + 1;
    EXPECT_NE(ownGrid->CellForeColor(limitRow, CLVTView::COL_NAME), QColor(0, 0, 0));
    // Next in the grid moves both grids to the first marked row; the partner follows the current cell.
    ownLocals->setFocus();
    // The start is the unmarked row of speed, so a step that did nothing would leave row 1 and
    // fail the check below.
    ownGrid->Select(1, CLVTView::COL_NAME);
    ASSERT_TRUE(Click(view, CProjectCompareView::ID_NEXT_DIFF));
    EXPECT_GT(ownGrid->Row(), 1);
    EXPECT_EQ(otherGrid->Row(), ownGrid->Row());
    Picture("LADRION_COMPARE_LADDER_PICTURE");

    // A second compare waits until this window closes; closing it releases the compared project.
    EXPECT_FALSE(FindCommand(frameid::kCompareProject)->isEnabled());
    CMDIChildFrame* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->CloseFrame());
    // Objects given to deleteLater are not destroyed by simply handling events at this level, so
    // their deletion is delivered by hand before the release is checked. The view, its trees and
    // the records must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(theApp.IsCompareProjectOpen());
    EXPECT_TRUE(theApp.IsProjectOpen());
}

// Edit, Find in a text pane of a compare: the sheet finds there, round the text, and offers no replacing.
TEST_F(ProjectCompareTest, TheFindSheetFindsInATextPane) {
    CProjectCompareView* view = OpenCompare(MakeProjects());
    ASSERT_NE(view, nullptr);
    // The window is shown and made active before the pane is clicked, so that the click can give
    // the pane the focus Find starts from.
    theApp.GetMainFrame()->show();
    theApp.GetMainFrame()->activateWindow();
    const tagCmpFileProp* text = Record(view->GetCompareList(), u"Text"_qs, cmp::DIFFERENT);
    ASSERT_NE(text, nullptr);
    ClickNode(view->GetTreeView(true), Node(view->GetTreeView(true), *text), true);
    ASSERT_TRUE(view->IsDetailMode());
    auto* own = qobject_cast<CTextCompareView*>(view->GetDetailView()->GetPane(1, 0));
    ASSERT_NE(own, nullptr);
    // A click near the top of the text puts the caret in the own pane, as a person would do before
    // calling Find.
    QTest::mouseClick(own->GetCtrl()->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
    QCoreApplication::processEvents();

    ASSERT_TRUE(TriggerCommand(frameid::kFind));
    auto* sheet = dynamic_cast<CFindReplaceDlg*>(theApp.GetMainFrame()->GetFindReplaceDlg());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->IsReplaceAllowed()) << "a compare is never changed";
    QWidget* page = sheet->GetFindPage();
    auto* field = page->findChild<QLineEdit*>(QString::number(IDC_FIND_TEXT));
    auto* next = page->findChild<QPushButton*>(QString::number(IDC_FIND_NEXT));
    ASSERT_TRUE(field && next);
    const auto find = [&](const QString& what) {
        // The old search text is selected first so that typing replaces it; otherwise the second
        // search would be appended to the first.
        field->selectAll();
        QTest::keyClicks(field, what);
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    int line = -1;
    int index = -1;
    // Y1 occurs once in the own text, so the second round can succeed only by running past the end
    // and starting again from the top. Typing y1 and finding Y1 also shows that case is ignored.
    for (int round = 0; round < 2; ++round) {
        find(u"y1"_qs);
        EXPECT_EQ(own->GetCtrl()->selectedText(), u"Y1"_qs) << round;
        own->GetCtrl()->getCursorPosition(&line, &index);
        EXPECT_EQ(own->GetCtrl()->text(line).trimmed(), u"OUT Y1"_qs) << "found again round the text";
    }
    // The number of boxes shown so far is kept, so the check below sees only what this search
    // adds. The answer is queued first because the box appears during the click on the button.
    const qsizetype shown = Dialogs().Keys().size();
    Dialogs().ExpectBox(platform::IDOK);
    find(u"Z9"_qs);
    EXPECT_EQ(Dialogs().Keys().mid(shown), QStringList{u"210247"_qs}) << "not found";
    EXPECT_EQ(own->GetCtrl()->selectedText(), u"Y1"_qs) << "the selection stays";
}

TEST_F(ProjectCompareTest, AnUnlockedProtectedUnitIsComparedButNeverOpened) {
    const QString second = MakeProjects();
    // The compare is opened for its effect on the program: it loads the second project, whose
    // centres form the other side below.
    ASSERT_NE(OpenCompare(second), nullptr);
    const CompareSide own{theApp.GetProjCenter(), theApp.GetDataCenter()};
    const CompareSide other{theApp.GetCompareProjCenter(), theApp.GetCompareDataCenter()};
    // The callback answers true for whatever id it is asked about, so Secret counts as unlocked
    // and its coils Y6 and Y5 are really compared. The compare opened by the menu gave the same
    // unit NOT_COMPARED.
    const CompareList list = BuildCompareList(own, other, [](std::uint32_t) { return true; });
    const tagCmpFileProp* secret = Record(list, u"Secret"_qs, cmp::DIFFERENT);
    ASSERT_NE(secret, nullptr);
    // The tree stands alone without a frame, so OnInitialUpdate is called by hand before nodes are
    // looked up. It is given the address of the list, which is declared earlier and therefore
    // outlives it.
    CProjectCompareTreeView tree(true, own, &list);
    tree.OnInitialUpdate();
    tree.GetTree()->setCurrentItem(Node(&tree, *secret));
    // The record has the status DIFFERENT, yet the selection yields no item: protection alone
    // keeps a unit from being opened, even after it has been compared.
    EXPECT_EQ(tree.GetSelectedCompareItem(), nullptr);
    EXPECT_EQ(CProjectCompareTreeView::StatusColour(cmp::DIFFERENT), QColor(255, 0, 0));
    // The differing ladder next to it can be opened.
    tree.GetTree()->setCurrentItem(Node(&tree, *Record(list, u"Differ"_qs, cmp::DIFFERENT)));
    EXPECT_NE(tree.GetSelectedCompareItem(), nullptr);
}

TEST_F(ProjectCompareTest, FilePairsGetTheirStatusEvenWhenAFileCannotBeRead) {
    const QString folder = Folder().SubFolder(u"pairs"_qs);
    // CompareFiles needs no project here: an entry with type, name and path is enough, and the
    // file is written separately at that path.
    const auto entry = [&](std::uint32_t type, const QString& name) {
        tagFileProp file;
        file.dwType = type;
        file.strName = name;
        file.strPath = folder + u'/' + name;
        return file;
    };
    const tagFileProp a = entry(FILE_TYPE_IL, u"a.il"_qs);
    const tagFileProp b = entry(FILE_TYPE_IL, u"b.il"_qs);
    const tagFileProp same = entry(FILE_TYPE_IL, u"same.il"_qs);
    const tagFileProp ladder = entry(FILE_TYPE_LD, u"l.ld"_qs);
    const tagFileProp broken = entry(FILE_TYPE_IL, u"broken.il"_qs);
    WriteText(a.strPath, u"LD X0\nOUT Y0\n"_qs);
    // The same instructions as in a.il but in small letters; the pair is expected to be SAME, so
    // the case of the text does not count as a difference.
    WriteText(same.strPath, u"ld x0\nout y0\n"_qs);
    WriteText(b.strPath, u"LD X1\nOUT Y0\n"_qs);
    WriteLadder(ladder.strPath, {u"Y0"_qs});
    // Raw bytes are written past CILData, which would have produced a readable unit. The file is
    // closed before the compare so that the bytes are on disk.
    QFile file(broken.strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a unit");
    file.close();
    struct Case {
        const tagFileProp* own;
        const tagFileProp* other;
        int status;
    };
    // A null side means that the file does not exist there. Two different unit types count as
    // DIFFERENT, and so does a pair in which one file cannot be read: a.il against broken.il gives
    // neither SAME nor an error status.
    for (const Case& c :
         {Case{&a, nullptr, cmp::OWN_ONLY}, Case{nullptr, &a, cmp::OTHER_ONLY}, Case{&a, &same, cmp::SAME},
          Case{&a, &b, cmp::DIFFERENT}, Case{&a, &ladder, cmp::DIFFERENT}, Case{&a, &broken, cmp::DIFFERENT}})
        EXPECT_EQ(CompareFiles(c.own, c.other), c.status)
            << (c.own ? c.own->strName.toStdString() : "-") << " / "
            << (c.other ? c.other->strName.toStdString() : "-");
}

TEST_F(ProjectCompareTest, TextPanesAlignColourAndRefuseEditing) {
    const QString folder = Folder().SubFolder(u"texts"_qs);
    // The first two lines agree; after them OUT Y1 occurs on both sides at different places, while
    // LD X1 and LD X3 each belong to one side. Aligning the texts therefore has to deal with moved
    // and unmatched lines.
    WriteText(folder + u"/own.il"_qs, u"LD X0\nOUT Y0\nLD X1\nOUT Y1\n"_qs);
    WriteText(folder + u"/other.il"_qs, u"LD X0\nOUT Y0\nOUT Y1\nLD X3\n"_qs);
    CTextCompareView::Pair pair =
        CTextCompareView::CreatePair(folder + u"/own.il"_qs, folder + u"/other.il"_qs);
    ASSERT_NE(pair.left, nullptr);
    // The panes have no parent window, so the test takes them over and they are destroyed when it
    // ends.
    std::unique_ptr<CTextCompareView> left(pair.left);
    std::unique_ptr<CTextCompareView> right(pair.right);
    for (CTextCompareView* pane : {pair.left, pair.right}) {
        pane->resize(400, 300);
        // No frame runs the initial update for these panes, so both get it here before their text,
        // marks and styles are read.
        pane->OnInitialUpdate();
    }
    QsciScintilla* own = left->GetCtrl();
    QsciScintilla* other = right->GetCtrl();
    // One byte for each aligned line, 0 meaning equal. The left pane's marks are used to check
    // both panes, so the two must be styled alike.
    const QByteArray& marks = left->GetDiffMarks();
    ASSERT_EQ(own->lines(), other->lines());
    // Every line but the last is styled by its byte; a line only one side has is empty on the other.
    for (int line = 0; line + 1 < own->lines(); ++line) {
        const int byte = line < marks.size() ? int(marks[line]) : 0;
        for (QsciScintilla* pane : {own, other}) {
            const auto* view = pane == own ? left.get() : right.get();
            EXPECT_EQ(view->StyleAt(int(pane->positionFromLineIndex(line, 0))), byte) << line;
        }
        if (byte == cmp::OWN_ONLY) {
            EXPECT_EQ(other->text(line).trimmed(), QString()) << line;
        }
        if (byte == cmp::OTHER_ONLY) {
            EXPECT_EQ(own->text(line).trimmed(), QString()) << line;
        }
    }
    // Without this the loop above would also pass on texts with no marks at all.
    EXPECT_TRUE(marks.contains(char(cmp::OWN_ONLY)) || marks.contains(char(cmp::DIFFERENT)));
    const int last = own->lines() - 1;
    EXPECT_EQ(own->text(last), QString());
    EXPECT_EQ(left->StyleAt(int(own->positionFromLineIndex(last, 0))), 0);

    // Next and previous select the differing line in both panes.
    own->setCursorPosition(0, 0);
    ASSERT_TRUE(left->ExecuteCommand(CTextCompareView::ID_NEXT_DIFF));
    int line = 0;
    int index = 0;
    own->getCursorPosition(&line, &index);
    ASSERT_GT(line, 0);
    EXPECT_NE(marks[line], 0);
    // The editor's line text includes its line break but the selection does not, so the break is
    // removed before comparing.
    EXPECT_EQ(own->selectedText(), own->text(line).remove(u'\n'));
    int otherLine = 0;
    other->getCursorPosition(&otherLine, &index);
    EXPECT_EQ(otherLine, line);

    // Scrolling one pane scrolls the other.
    for (CTextCompareView* pane : {left.get(), right.get()}) {
        // At 40 pixels high the panes cannot show the whole text, which gives them something to
        // scroll.
        pane->resize(200, 40);
        pane->show();
    }
    QCoreApplication::processEvents();
    own->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 2);
    QCoreApplication::processEvents();
    // Visible lines are counted from 0, so 2 means that the third line stands at the top of the
    // partner as well.
    EXPECT_EQ(other->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 2);

    // Keys change nothing; print, paste, cut, clear and select all are off, copy follows the selection.
    const QString before = own->text();
    own->setFocus();
    QTest::keyClicks(own->viewport(), u"xyz"_qs);
    QTest::keyClick(own->viewport(), Qt::Key_Delete);
    QTest::keyClick(own->viewport(), Qt::Key_Return);
    // Paste is tried through the keyboard too, since a shortcut could reach the editor without
    // passing the command that is switched off below.
    QTest::keyClick(own->viewport(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(own->text(), before);
    for (const int id : {CTextCompareView::ID_FILE_PRINT, CTextCompareView::ID_FILE_PRINT_PREVIEW,
                         CTextCompareView::ID_EDIT_PASTE, CTextCompareView::ID_EDIT_CUT,
                         CTextCompareView::ID_EDIT_CLEAR, CTextCompareView::ID_EDIT_SELECT_ALL}) {
        CCmdUI ui(id);
        // Two things are needed: the pane must claim the command by returning true, and it must
        // leave it disabled. The assertion comes first, because the state says nothing about this
        // pane if the pane did not handle the id.
        ASSERT_TRUE(left->UpdateCommand(ui)) << id;
        EXPECT_FALSE(ui.IsEnabled()) << id;
    }
    // Closing the compare is the counterpart: the same update route must leave this command
    // enabled, so the pane does not simply switch off whatever it is asked about.
    CCmdUI close(CTextCompareView::ID_CLOSE_COMPARE);
    ASSERT_TRUE(left->UpdateCommand(close));
    EXPECT_TRUE(close.IsEnabled());
}

} // namespace
