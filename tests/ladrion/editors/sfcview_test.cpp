// The chart view in the IDE window: its grid and how it grows, the cursor and selection under the mouse,
// step comments from the global variable table, tooltips, the monitor notices, the status panes and a
// locked unit.
#include "sfctestsupport.h"

#include "../ladder/ldtestsupport.h"

#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/statusbar.h"

#include "baslet/core/crypter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/ladder/lddata.h"
#include "platform/messagenumbers.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

using namespace sfctest;
using SFCViewTest = SFCViewFixture;

// The expected row counts fit the last occupied row index plus two, capped at the chart's 700
// rows: an element in row 40 gives 42 rows, one in row 699 gives 700 rather than 701.
TEST_F(SFCViewTest, GridGrowsWithTheChartAndNeverShrinks) {
    const sfcgrid::Metrics& grid = view->GetGrid();
    EXPECT_EQ(grid.rows, 32);
    EXPECT_EQ(grid.cols, 16);
    // The ten extra pixels are a margin of five on each side, so cell (0, 0) starts at point (5,
    // 5).
    EXPECT_EQ(view->GetTotalSize(), QSize(16 * grid.width + 10, 32 * grid.height + 10));

    CSFCElemList far{MakeElem(CSFCElemBase::SFC_TRAN, 40, 2)};
    doc->InsertElements(far);
    EXPECT_EQ(view->GetGrid().rows, 42);
    CSFCElemList doomed{At(40, 2)};
    doc->DeleteElements(doomed);
    EXPECT_EQ(view->GetGrid().rows, 42) << "the grid keeps its size after a delete";

    CSFCElemList last{MakeElem(CSFCElemBase::SFC_TRAN, 699, 0)};
    doc->InsertElements(last);
    EXPECT_EQ(view->GetGrid().rows, 700) << "the last row of the chart ends the grid";
}

TEST_F(SFCViewTest, GridArithmetic) {
    // The four numbers are cell width, cell height, rows and columns, so the cells cover x from 5
    // to 1604 (16 * 100 + 5 - 1) and y from 5 to 804 (32 * 25 + 5 - 1). A point outside is pulled
    // to the nearest edge.
    sfcgrid::Metrics grid{100, 25, 32, 16};
    EXPECT_EQ(sfcgrid::ClampPoint(grid, QPoint(3, 3)), QPoint(5, 5));
    EXPECT_EQ(sfcgrid::ClampPoint(grid, QPoint(5000, 900)), QPoint(1604, 804));
    // The unzoomed extent is 1610 by 810. At 0.333 the height comes to 269.73, and the expected
    // 269 is what tells truncation from rounding; the width of 536.13 would pass either way.
    EXPECT_EQ(sfcgrid::ScrollExtent(grid, 1.5f), QSize(2415, 1215));
    EXPECT_EQ(sfcgrid::ScrollExtent(grid, 0.333f), QSize(536, 269)) << "truncated, not rounded";
    EXPECT_EQ(sfcgrid::CoveredRows(grid, sfcgrid::CellSpan(grid, {4, 0}, {6, 3})), std::make_pair(4, 6));

    struct Case {
        long lastRow;
        int rows;
    };
    // With -1, before the first row, the grid keeps its 32 rows and the call still reports
    // success. The other cases show the cap: 698 + 2 is exactly 700, and 699 + 2 is cut back to
    // it.
    for (const Case c : {Case{-1, 32}, Case{40, 42}, Case{698, 700}, Case{699, 700}}) {
        sfcgrid::Metrics grown{100, 25, 32, 16};
        ASSERT_TRUE(sfcgrid::GrowGrid(grown, c.lastRow, 3, 700, 100));
        EXPECT_EQ(grown.rows, c.rows) << c.lastRow;
    }
    sfcgrid::Metrics beyond{100, 25, 50, 16};
    EXPECT_FALSE(sfcgrid::GrowGrid(beyond, 701, 3, 700, 100));
    EXPECT_EQ(beyond.rows, 50);
}

TEST_F(SFCViewTest, ClicksMoveTheCursorAndShiftClicksSelectTheSpan) {
    EXPECT_EQ(view->GetSelectionRect(), QRect(5, 5, view->GetGrid().width, view->GetGrid().height));
    Reopen([](CSFCData& chart) {
        // The map key is row * 100 + column, so 203 belongs to row 2, column 3. The key and the
        // element's own coordinates have to name the same cell.
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_INIT_STEP, 0, 0, u"S0"_qs));
        chart.GetSFCMap()->SetAt(203, MakeElem(CSFCElemBase::SFC_STEP, 2, 3, u"S20"_qs));
        chart.GetSFCMap()->SetAt(500, MakeElem(CSFCElemBase::SFC_STEP, 5, 0, u"S21"_qs));
    });
    // The reopened chart has a view of its own: its grid, not the closed one's.
    const sfcgrid::Metrics& grid = view->GetGrid();
    Click(0, 0);
    ASSERT_EQ(view->GetSelection().size(), 1u);
    Click(2, 3, Qt::ShiftModifier);
    // The span covers columns 0 to 3 and rows 0 to 2, both ends included, hence four widths by
    // three heights. Empty cells may lie in it: it holds only two elements.
    EXPECT_EQ(view->GetSelectionRect(), QRect(5, 5, 4 * grid.width, 3 * grid.height));
    EXPECT_EQ(view->GetSelection().size(), 2u);
    EXPECT_TRUE(At(0, 0)->IsSelected());
    EXPECT_TRUE(At(2, 3)->IsSelected());
    EXPECT_FALSE(At(5, 0)->IsSelected());

    Click(5, 0);
    EXPECT_FALSE(At(0, 0)->IsSelected()) << "left the selection";
    EXPECT_TRUE(At(5, 0)->IsSelected());

    // Left of the grid clamps to column 0; past its last column to the last one.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->ZoomTransform().map(QPoint(3, 5 + grid.height + 2)));
    EXPECT_EQ(view->GetCursor().nCol, 0);
    EXPECT_EQ(view->GetCursor().nRow, 1);
    // Columns count from 0, so grid.cols is the first index past the grid. SetCursorCell drops
    // such a cell instead of clamping it as a click does.
    view->SetCursorCell(1, grid.cols);
    EXPECT_EQ(view->GetCursor().nCol, 0) << "a cell beyond the grid is ignored";
}

TEST_F(SFCViewTest, DraggingBeyondTheWindowScrollsAndSelects) {
    const sfcgrid::Metrics& grid = view->GetGrid();
    QTest::mousePress(view, Qt::LeftButton, {}, CellPoint(0, 0));
    const QPoint below(CellPoint(0, 0).x(), view->GetClientRect().bottom() + 40);
    // The move is built by hand because it must carry the held left button, which QTest::mouseMove
    // has no argument for. A move changes no button itself, hence NoButton. sendEvent delivers it
    // at once, so the checks can follow directly.
    QMouseEvent move(QEvent::MouseMove, QPointF(below), QPointF(view->mapToGlobal(below)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_TRUE(view->IsScrollTimerActive());
    EXPECT_GT(view->GetScrollPosition().y(), 0) << "the cell under the pointer scrolled into view";
    EXPECT_GT(view->GetSelectionRect().height(), grid.height);
    EXPECT_EQ(view->GetSelectionRect().top(), 5) << "the span starts at the cursor";
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    EXPECT_FALSE(view->IsScrollTimerActive());
    EXPECT_GT(view->GetCursor().nRow, 0) << "the cursor ends where the drag ended";
}

TEST_F(SFCViewTest, ZoomAndCellHeightFollowTheirSettings) {
    // The setting and the document's zoom are changed together. Both go back to 100 below, because
    // the settings are reached through a static pointer that other tests use too.
    CResourceCenter::m_pSimpleDatas->SetValue(u"nZoomScale"_qs, 150L);
    doc->SetZoom(150);
    EXPECT_FLOAT_EQ(view->GetZoom(), 1.5f);
    EXPECT_EQ(view->GetTotalSize(), sfcgrid::ScrollExtent(view->GetGrid(), 1.5f));
    CResourceCenter::m_pSimpleDatas->SetValue(u"nZoomScale"_qs, 100L);
    doc->SetZoom(100);
    EXPECT_FLOAT_EQ(view->GetZoom(), 1.0f);

    // Either starting height is accepted: the command switches between 25 and 50, and a second run
    // restores the first value.
    const int height = view->GetGrid().height;
    ASSERT_TRUE(view->RunCommand(CSFCView::ID_COMMENT_LINES));
    EXPECT_EQ(view->GetGrid().height, height == 25 ? 50 : 25);
    ASSERT_TRUE(view->RunCommand(CSFCView::ID_COMMENT_LINES));
    EXPECT_EQ(view->GetGrid().height, height);
}

TEST_F(SFCViewTest, HitsAndTheDocumentNameTheirCellsInTheirOwnOrder) {
    Reopen([](CSFCData& chart) {
        CSFCElemPtr trans = MakeElem(CSFCElemBase::SFC_TRAN, 2, 0);
        trans->GetLDData()->InitAsTrans();
        chart.GetSFCMap()->SetAt(200, trans);
    });
    auto* hits = dynamic_cast<CPositionView*>(doc->FindEditView());
    ASSERT_NE(hits, nullptr);
    // A hit passes the ladder cell first and the chart cell second, with -1, -1 for no ladder
    // cell. ISFCDocView takes the chart cell first, so the cast below decides what the numbers
    // mean.
    hits->GotoPosition(-1, -1, 4, 2);
    EXPECT_EQ(view->GetCursor().nRow, 4);
    EXPECT_EQ(view->GetCursor().nCol, 2);
    static_cast<ISFCDocView*>(view)->GotoPosition(6, 1, -1, -1);
    EXPECT_EQ(view->GetCursor().nRow, 6);

    hits->GotoPosition(0, 1, 2, 0);
    QMdiSubWindow* block = doc->FindLADBlockWindow(At(2, 0));
    ASSERT_NE(block, nullptr) << "a hit inside the transition's ladder opens it";
    auto* ladder = dynamic_cast<CLDView*>(qobject_cast<CMDIChildFrame*>(block)->GetActiveView());
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->GetCursor().nRow, 0);
    EXPECT_EQ(ladder->GetCursor().nCol, 1);
}

TEST_F(SFCViewTest, StepsShowTheGlobalCommentOfTheirAddress) {
    Globals()->Add(std::make_unique<CGVTItem>(u"Fill"_qs, u"S20"_qs, u"Fill the tank"_qs));
    Reopen([](CSFCData& chart) {
        CSFCElemPtr known = MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S20"_qs);
        CSFCElemPtr stale = MakeElem(CSFCElemBase::SFC_STEP, 1, 0, u"S21"_qs);
        stale->SetComment(u"old"_qs);
        chart.GetSFCMap()->SetAt(0, known);
        chart.GetSFCMap()->SetAt(100, stale);
    });
    // grab() paints the view at once, so the comments are read after a full paint. The second step
    // held "old" beforehand, and its empty result shows that the table overrides a comment stored
    // in the element.
    view->grab();
    EXPECT_EQ(At(0, 0)->GetComment(), u"Fill the tank"_qs);
    EXPECT_EQ(At(1, 0)->GetComment(), QString()) << "no global comment: none shown";
}

TEST_F(SFCViewTest, TooltipsNameTheAddressAnEmptyLadderAndTheComment) {
    Reopen([](CSFCData& chart) {
        CSFCElemPtr block = MakeElem(CSFCElemBase::SFC_LAD, 0, 0, u"LAD1"_qs);
        chart.GetSFCMap()->SetAt(0, block);
        CSFCElemPtr trans = MakeElem(CSFCElemBase::SFC_TRAN, 1, 0);
        trans->GetLDData()->InitAsTrans();
        trans->SetComment(u"level reached"_qs);
        chart.GetSFCMap()->SetAt(100, trans);
        CSFCElemPtr jump = MakeElem(CSFCElemBase::SFC_JUMP, 2, 0, u"S0"_qs);
        jump->SetComment(QString(100, u'x'));
        chart.GetSFCMap()->SetAt(200, jump);
    });
    // The star marks a block whose ladder is empty. The transition has a ladder and no address, so
    // its text begins with the line break before the comment. The jump's 100 characters are cut to
    // the limit.
    EXPECT_EQ(view->TooltipTextAt(CellPoint(0, 0)), u"LAD1*"_qs);
    EXPECT_EQ(view->TooltipTextAt(CellPoint(1, 0)), u"\nlevel reached"_qs);
    EXPECT_EQ(view->TooltipTextAt(CellPoint(2, 0)).size(), CSFCView::kTooltipLength);
    EXPECT_EQ(view->TooltipTextAt(CellPoint(3, 0)), QString());
}

TEST_F(SFCViewTest, ScrollingWhileMonitoringTellsTheFrameOnce) {
    Reopen([](CSFCData& chart) {
        // Row 600 (key 60000) stretches the grid far past the window, so a single step of the
        // scroll bar has room to move.
        chart.GetSFCMap()->SetAt(60000, MakeElem(CSFCElemBase::SFC_STEP, 600, 0, u"S20"_qs));
    });
    ldtest::MessageRecorder recorder;
    // The receiver is a local object behind a static setting. It has to be set back to nullptr
    // before the test ends, or later notices would go to a dead recorder.
    CLDDoc::SetMonitorReceiver(&recorder);
    view->VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(recorder.TakeCount(WM_MONITOR_ELEMS_CHANGED), 0) << "not monitoring";

    CMainFrame* frame = theApp.GetMainFrame();
    frame->SetMonitoring(1);
    view->OnActivateView(true);
    EXPECT_EQ(view->GetMonitorMode(), 1) << "activation follows the frame";
    // Activation may have sent notices of its own; they are thrown away so that the count below
    // covers one scroll step.
    recorder.Take();
    view->VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(recorder.TakeCount(WM_MONITOR_ELEMS_CHANGED), 1);
    EXPECT_FALSE(view->IsCommandEnabled(CSFCView::ID_INSERT_STEP)) << "monitoring without online edit";
    QTest::keyClick(view, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 1);
    view->SetCursorCell(600, 0);
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_FALSE(view->EditElement()) << "no element dialog while the unit may not change";
    frame->SetMonitoring(0);
    view->OnActivateView(true);
    EXPECT_EQ(view->GetMonitorMode(), 0);
    CLDDoc::SetMonitorReceiver(nullptr);
}

TEST_F(SFCViewTest, MenuBarOffersTheChartCommands) {
    CMainFrame* frame = theApp.GetMainFrame();
    EXPECT_EQ(frame->GetMenuBarResource(), 181);
    QStringList popups;
    for (QAction* popup : frame->menuBar()->actions())
        popups << popup->text();
    EXPECT_TRUE(popups.contains(g_language.GetString(u"200010"_qs, 1))) << popups.join(u' ').toStdString();
    EXPECT_TRUE(FindCommand(CSFCView::ID_INSERT_STEP)->isEnabled());
    EXPECT_FALSE(FindCommand(CSFCView::ID_FORCE)->isVisible()) << "no set-element dialog yet";
    ASSERT_TRUE(TriggerCommand(CSFCView::ID_INSERT_STEP));
    EXPECT_TRUE(At(0, 0));
}

TEST_F(SFCViewTest, StatusPanesShowTheCursorCell) {
    CMainStatusBar* bar = theApp.GetMainFrame()->GetStatusBar();
    view->OnActivateView(true);
    int position = -1;
    int overwrite = -1;
    // Pane 0 has no indicator, so indicator i belongs to pane i + 1 and the loop ends one short of
    // the pane count.
    for (int i = 0; i < CMainStatusBar::kPaneCount - 1; ++i) {
        if (CMainStatusBar::kIndicators[size_t(i)] == CSFCView::ID_INDICATOR_POSITION)
            position = i + 1;
        if (CMainStatusBar::kIndicators[size_t(i)] == CSFCView::ID_INDICATOR_OVERWRITE)
            overwrite = i + 1;
    }
    const QString format = g_language.GetString(u"222"_qs, 1);
    EXPECT_EQ(bar->GetPaneText(position), platform::FormatText(format, 1, 1));
    EXPECT_EQ(bar->GetPaneText(overwrite), QString());
    EXPECT_FALSE(bar->findChild<QWidget*>(QString::number(CSFCView::ID_INDICATOR_OVERWRITE))->isEnabled());
    Click(3, 2);
    // The pane counts from one, row before column: cell (3, 2) reads as 4 and 3.
    EXPECT_EQ(bar->GetPaneText(position), platform::FormatText(format, 4, 3));
}

TEST_F(SFCViewTest, LockedUnitShowsOnlyItsNotice) {
    Reopen(
        [](CSFCData& chart) {
            chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_LAD, 0, 0, u"LAD1"_qs));
        },
        [](const QString& path) {
            // The second callback encrypts the saved chart before it is opened. A failed ASSERT
            // here leaves only the lambda, so the IsLocked check below is what stops the test.
            ASSERT_TRUE(CCrypter::EncryptFileW(path, u"pw"_qs, kDocHeaderLength, kDocCryptFlagPos));
        });
    ASSERT_TRUE(doc->IsLocked());
    Click(2, 2);
    EXPECT_EQ(view->GetCursor().nRow, 0) << "clicks are ignored";
    EXPECT_EQ(view->TooltipTextAt(CellPoint(0, 0)), QString());
    EXPECT_FALSE(view->IsCommandEnabled(CSFCView::ID_EDIT_SELECT_ALL));
    const QImage locked = view->grab().toImage();
    // Only the lock changes between the two pictures, so a difference means the first one did not
    // show the chart.
    doc->SetUnlocked(true);
    const QImage open = view->grab().toImage();
    EXPECT_NE(locked, open) << "the chart shows once unlocked";
}

} // namespace
