// The ladder windows of a chart's elements: modes and titles, one window per element, the modified state
// they hand back, windows that follow or leave with their elements, reload and renamed calls.
#include "sfctestsupport.h"

#include "../ladder/ldtestsupport.h"

#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/ldview.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/formatter.h"
#include "platform/widgets/mdichildframe.h"

#include <QMdiArea>

namespace {

using namespace sfctest;

// Tests open a small chart, ask its document for the ladder window of a cell and compare the
// window, its ladder document and the element behind it. Control runs from a cell key through
// OpenLADBlockAt to an MDI window, and LadderOf leads from there to the ladder document, which
// works on the element's own ladder data. Chart edits, undo, save, reload and renaming are then
// applied to the chart to see what happens to windows that are open. The MDI area is shared, so
// window counts are compared with an earlier count. A closed window must be flushed with Settle
// before its deletion can be checked.
class SFCBlockTest : public SFCFixture {
protected:
    // A step S20 at (1, 0), a transition at (2, 0), a LAD block at (1, 3) and a jump at (3, 0).
    CSFCDoc* OpenChart() {
        // Map keys are row * 100 + column: the block at row 1, column 3 goes under 1 * 100 + 3 =
        // 103.
        return OpenUnit([](CSFCData& chart) {
            chart.GetSFCMap()->SetAt(100, MakeElem(CSFCElemBase::SFC_STEP, 1, 0, u"S20"_qs));
            chart.GetSFCMap()->SetAt(200, MakeElem(CSFCElemBase::SFC_TRAN, 2, 0));
            chart.GetSFCMap()->SetAt(103, MakeElem(CSFCElemBase::SFC_LAD, 1, 3, u"LAD1"_qs));
            chart.GetSFCMap()->SetAt(300, MakeElem(CSFCElemBase::SFC_JUMP, 3, 0, u"S20"_qs));
        });
    }
    // Reads the map afresh on each call. That matters after an undo, a row move or a reload, when
    // the same key can hold a different element.
    CSFCElemPtr At(CSFCDoc* doc, uint32_t key) {
        CSFCElemPtr elem;
        doc->GetSFCMap()->Lookup(key, elem);
        return elem;
    }
    static CLDDoc* LadderOf(QMdiSubWindow* window) { return CSFCBlockWindows::LadderOf(window); }
    static int WindowCount() { return int(GetDocManager().GetMdiArea()->subWindowList().size()); }
    // Qt carries out deleteLater through a posted event that normally waits for the event loop. No
    // loop runs here, so the events are delivered by hand; without this a QPointer to a closed
    // window could still be set.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // One edit of the ladder: a contact in its first row.
    static bool EditLadder(CLDDoc* ladder) {
        // The contact is added by a command that the ladder document executes, not written
        // straight into its data. This is the kind of change the modified state has to notice.
        auto add = std::make_unique<CLDElemCommand>(true, ladder);
        CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
        contact->m_strText = QStringLiteral("X0");
        contact->SetPosition(0, 0);
        add->AddElement(contact);
        return ladder->ExecuteStep(std::move(add));
    }
    // Gives null for a window that is no CMDIChildFrame or whose active view is of another class,
    // so callers check the result before running commands.
    static CLDView* ViewOf(QMdiSubWindow* window) {
        auto* frame = qobject_cast<CMDIChildFrame*>(window);
        return frame ? dynamic_cast<CLDView*>(frame->GetActiveView()) : nullptr;
    }
};

TEST_F(SFCBlockTest, ElementsOpenTheirLadderInTheirModeUnderTheirTitle) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    // Text 210270 is a format string filled with the element's text, shared by steps and blocks. A
    // transition has no text of its own here and takes 210271 unchanged.
    const QString blockTitle = g_language.GetString(u"210270"_qs);
    const struct {
        uint32_t key;
        int mode;
        QString title;
    } cases[] = {
        {100, CLDDoc::ModeStepAction, platform::FormatText(blockTitle, u"S20"_qs)},
        {103, CLDDoc::ModeLadBlock, platform::FormatText(blockTitle, u"LAD1"_qs)},
        {200, CLDDoc::ModeTransition, g_language.GetString(u"210271"_qs)},
    };
    for (const auto& c : cases) {
        QMdiSubWindow* window = doc->OpenLADBlockAt(c.key);
        ASSERT_NE(window, nullptr) << c.key;
        CLDDoc* ladder = LadderOf(window);
        ASSERT_NE(ladder, nullptr);
        EXPECT_EQ(ladder->GetMode(), c.mode) << c.key;
        // Compares identity, not content: an edit in the window must land in the chart's element
        // and not in a copy.
        EXPECT_EQ(ladder->GetLDData(), At(doc, c.key)->GetLDData()) << "the element's own ladder";
        EXPECT_EQ(ladder->GetTitle(), c.title) << c.key;
        EXPECT_EQ(ladder->GetOwner(), doc);
    }
    // Taken with three ladder windows open, so a refused open that still left a window behind
    // would show as a higher count.
    const int windows = WindowCount();
    EXPECT_EQ(doc->OpenLADBlockAt(300), nullptr) << "a jump has no ladder";
    EXPECT_EQ(doc->OpenLADBlockAt(4242), nullptr) << "an empty cell";
    EXPECT_EQ(WindowCount(), windows);
    // If a refused open left updates switched off, the whole MDI area would stop repainting.
    EXPECT_TRUE(GetDocManager().GetMdiArea()->updatesEnabled());
}

TEST_F(SFCBlockTest, OpeningTwiceActivatesTheFirstWindow) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* first = doc->OpenLADBlockAt(100);
    ASSERT_NE(first, nullptr);
    const int windows = WindowCount();
    // A second ladder opened in between adds one window and lets the reopen of 100 show that it
    // brings the first window back to the front. The count therefore grows by one, not two.
    doc->OpenLADBlockAt(200);
    EXPECT_EQ(doc->OpenLADBlockAt(100), first);
    EXPECT_EQ(WindowCount(), windows + 1);
    EXPECT_EQ(GetDocManager().GetMdiArea()->activeSubWindow(), first);

    // A window the user closed is no longer open: the next open makes a new one.
    first->close();
    Settle();
    EXPECT_EQ(doc->FindLADBlockWindow(At(doc, 100)), nullptr);
    QMdiSubWindow* again = doc->OpenLADBlockAt(100);
    // The old pointer is not compared with the new one, because a new window may be given the
    // address of the deleted one.
    ASSERT_NE(again, nullptr);
}

TEST_F(SFCBlockTest, ClosingAnEditedBlockMarksTheChartModified) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* unchanged = doc->OpenLADBlockAt(103);
    unchanged->close();
    // Opening and closing a ladder without an edit must leave the chart unmodified.
    EXPECT_FALSE(doc->IsModified());

    QMdiSubWindow* window = doc->OpenLADBlockAt(200);
    ASSERT_TRUE(EditLadder(LadderOf(window)));
    EXPECT_TRUE(doc->IsModified()) << "an open block's change counts";
    window->close();
    // The ladder window is closed now, so the chart itself has to remember the change until it is
    // saved.
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SFCBlockTest, SavingResetsTheOpenBlocks) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    CLDDoc* ladder = LadderOf(doc->OpenLADBlockAt(100));
    ASSERT_TRUE(EditLadder(ladder));
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    // An open block's change counts for the chart, so saving has to reset the ladder's state too;
    // otherwise the chart would still report itself as modified.
    EXPECT_FALSE(ladder->IsContentModified());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SFCBlockTest, RemovedElementsTakeTheirWindowsAlong) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    // QPointer turns null once the window is destroyed, which a raw pointer could not show.
    QPointer<QMdiSubWindow> transition = doc->OpenLADBlockAt(200);
    CSFCElemList gone{At(doc, 200)};
    ASSERT_TRUE(doc->DeleteElements(gone));
    Settle();
    EXPECT_TRUE(transition.isNull());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->FindLADBlockWindow(At(doc, 200)), nullptr) << "undo does not reopen it";

    // A row deletion closes the windows of the elements of that row.
    QPointer<QMdiSubWindow> step = doc->OpenLADBlockAt(100);
    QPointer<QMdiSubWindow> block = doc->OpenLADBlockAt(103);
    ASSERT_TRUE(doc->DeleteRow(1));
    Settle();
    EXPECT_TRUE(step.isNull());
    EXPECT_TRUE(block.isNull());

    // The chart's window closes with the windows of its elements.
    QPointer<QMdiSubWindow> left = doc->OpenLADBlockAt(100);
    // Row 2 moved up when row 1 was deleted, so key 100 now finds the transition that used to be
    // at 200.
    ASSERT_FALSE(left.isNull());
    // Saved first, so the chart has no pending changes when its frame closes.
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    doc->GetFrame()->close();
    Settle();
    EXPECT_TRUE(left.isNull());
}

TEST_F(SFCBlockTest, WindowsFollowTheirElementsWhenRowsMove) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* window = doc->OpenLADBlockAt(200);
    const int windows = WindowCount();
    ASSERT_TRUE(doc->InsertRow(0));
    CSFCElemPtr moved = At(doc, 300);
    ASSERT_TRUE(moved && moved->GetType() == CSFCElemBase::SFC_TRAN);
    // The inserted row moved the transition from key 200 to 300. The window is found through the
    // element, not through the key it was opened with.
    EXPECT_EQ(doc->OpenLADBlock(moved), window) << "the same window, no second ladder on the same model";
    EXPECT_EQ(WindowCount(), windows);

    CLDView* ladderView = ViewOf(window);
    ASSERT_NE(ladderView, nullptr);
    ASSERT_TRUE(ladderView->RunCommand(CLDView::ID_BACK_TO_CHART));
    EXPECT_EQ(view->calls.last(), u"goto 3 0 -1 -1"_qs);
    // The ladder looks up its element's place when the command runs: row 3 after the insertion,
    // row 2 again after the undo.
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(ladderView->RunCommand(CLDView::ID_BACK_TO_CHART));
    EXPECT_EQ(view->calls.last(), u"goto 2 0 -1 -1"_qs);
}

TEST_F(SFCBlockTest, BackCommandOfAStandAloneLadderDoesNothing) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    // Opened from the ladder template with an empty path, so no chart element stands behind it.
    auto* ladder =
        qobject_cast<CLDDoc*>(theApp.GetTemplate(kLadderTemplateIndex)->OpenDocumentFile({}, true));
    ASSERT_NE(ladder, nullptr);
    CLDView* ladderView = ViewOf(ladder->GetFrame());
    ASSERT_NE(ladderView, nullptr);
    EXPECT_FALSE(ladderView->RunCommand(CLDView::ID_BACK_TO_CHART));
    // A frame that belongs to none of the chart's elements is ignored as well, and the chart's
    // view gets no goto call.
    doc->ShowElement(ladder->GetFrame());
    EXPECT_TRUE(view->calls.isEmpty());
}

TEST_F(SFCBlockTest, ReloadBindsOpenWindowsToTheNewElements) {
    CSFCDoc* doc = OpenChart();
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* step = doc->OpenLADBlockAt(100);
    QMdiSubWindow* transition = doc->OpenLADBlockAt(200);
    // The block's cell is empty in the file read again.
    CSFCElemList block{At(doc, 103)};
    // The order matters: delete, save, then undo leaves the block in memory but not in the file.
    // Its window opens on the restored element, which the reload then drops.
    ASSERT_TRUE(doc->DeleteElements(block));
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    ASSERT_TRUE(doc->Undo());
    QPointer<QMdiSubWindow> gone = doc->OpenLADBlockAt(103);
    ASSERT_TRUE(doc->ReloadFromFile());
    Settle();
    EXPECT_TRUE(gone.isNull()) << "its ladder is no longer in the chart";
    for (const auto& [window, key, mode] : {std::tuple{step, 100u, int(CLDDoc::ModeStepAction)},
                                            std::tuple{transition, 200u, int(CLDDoc::ModeTransition)}}) {
        CLDDoc* ladder = LadderOf(window);
        // The reload replaces the chart's elements. A window still bound to the old ladder data
        // would edit something that is no longer part of the chart.
        EXPECT_EQ(ladder->GetLDData(), At(doc, key)->GetLDData()) << key;
        EXPECT_EQ(ladder->GetMode(), mode) << "the window keeps its mode";
        EXPECT_EQ(doc->FindLADBlockWindow(At(doc, key)), window);
    }
}

TEST_F(SFCBlockTest, RenamedCallsAreSavedUnlessTheChartHasEditsOfItsOwn) {
    CSFCDoc* doc = OpenUnit([](CSFCData& chart) {
        for (const auto& [key, kind] :
             {std::pair{100u, int(CSFCElemBase::SFC_STEP)}, {200u, int(CSFCElemBase::SFC_TRAN)}}) {
            CSFCElemPtr elem =
                MakeElem(kind, int(key / 100), 0, kind == CSFCElemBase::SFC_STEP ? u"S20"_qs : QString());
            // Both elements call PUMP from ladder cell (0, 1), which LookupKey finds under key 1.
            ldtest::Place(*elem->GetLDData(), CLDElement::Inst, 0, 1, u"CALL PUMP"_qs, 2);
            chart.GetSFCMap()->SetAt(key, elem);
        }
    });
    ASSERT_NE(doc, nullptr);
    // Just the step's ladder is open, so the rename has to reach a call in an open window and one
    // without a window.
    CLDDoc* open = LadderOf(doc->OpenLADBlockAt(100));
    ASSERT_TRUE(doc->UpdateCallName(u"PUMP"_qs, u"FAN"_qs, unitPath));
    CSFCData written;
    // Reads the file into separate data, which proves that the rename was written and not just
    // made in memory.
    ASSERT_TRUE(written.OpenFile(unitPath, 0));
    for (const uint32_t key : {100u, 200u}) {
        CSFCElemPtr elem;
        ASSERT_TRUE(written.GetSFCMap()->Lookup(key, elem));
        EXPECT_EQ(elem->GetLDData()->LookupKey(1)->m_strText, u"CALL FAN"_qs) << key;
    }
    EXPECT_FALSE(doc->IsModified());
    // The rename is saved at once and leaves no undo step, so the chart still looks untouched.
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(open->GetElemByCoor(0, 1)->m_strText, u"CALL FAN"_qs);

    // With an edit of its own the chart is not written behind the user's back.
    ASSERT_TRUE(doc->InsertRow(0));
    // The inserted row is unsaved. Writing the file now would save that edit too, so the rename
    // stays in memory and the chart remains modified.
    ASSERT_TRUE(doc->UpdateCallName(u"FAN"_qs, u"FAN2"_qs, unitPath));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->CanUndo());
    CSFCData unchanged;
    ASSERT_TRUE(unchanged.OpenFile(unitPath, 0));
    CSFCElemPtr step;
    // The step is still under key 100 in the file, although the insertion moved it to 200 in
    // memory.
    ASSERT_TRUE(unchanged.GetSFCMap()->Lookup(100, step));
    EXPECT_EQ(step->GetLDData()->LookupKey(1)->m_strText, u"CALL FAN"_qs);
    // A name that no ladder calls gives false.
    EXPECT_FALSE(doc->UpdateCallName(u"NONE"_qs, u"X"_qs, unitPath));
}

} // namespace
