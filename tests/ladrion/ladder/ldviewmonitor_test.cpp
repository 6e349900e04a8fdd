// The ladder view while monitoring and its tooltips, on a document without the IDE around it: which
// view changes tell the main frame to rebuild its watch list, what ending monitoring clears, and the
// texts the tooltips give.
#include "ldtestsupport.h"

#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/tamberlinapp.h"

#include "fakedobrin.h"

#include "baslet/core/checkresult.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/ladder/ldmonitor.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace {

using namespace ldtest;

// Runs a real CLDView over the fixture's document, with no main frame around it. Start draws the
// rows and refreshes the view, Check stands in for a compile check by giving an element its
// operand record, and CellPoint turns a cell into the window coordinates that the tooltip lookup
// expects.
class LDViewMonitorTest : public LadderDocFixture {
protected:
    // The document shows in a ladder view instead of the stand-in.
    void SetUp() override {
        LadderDocFixture::SetUp();
        // The base fixture's member is also named view and is hidden by the pointer below, so it
        // has to be qualified here. Detaching it leaves the document with the real view.
        doc->RemoveView(&this->LadderDocFixture::view);
        view = new CLDView;
        doc->AddView(view);
        view->resize(800, 600);
    }
    void TearDown() override {
        // The view has no parent to delete it, so it goes here, before the base fixture tears
        // down.
        delete view;
        LadderDocFixture::TearDown();
    }
    void Start(const QStringList& rows) {
        Draw(Data(), rows);
        // Sixty rows are more than a window 600 pixels high is meant to show, so the scroll bar
        // has room to step even though the tests draw a single row.
        Data().IncreaseMaxElemRow(60);
        doc->SetFoldStale();
        view->OnInitialUpdate();
        view->RefreshView(true);
    }
    // A window point inside the cell.
    QPoint CellPoint(int row, int col, int dx = 5, int dy = 5) const {
        // GetCellRect answers in document coordinates, so the scrolled-off part is subtracted. A
        // cell at (0, 100) with the visible part starting at (0, 40) gives the window point (5,
        // 65).
        const QRect cell = view->GetCellRect(tagCoordinate(row, col), true);
        return cell.topLeft() + QPoint(dx, dy) - view->GetVisibleRect().topLeft();
    }
    // Gives the element an operand record as a compile check would.
    static void Check(const CLDElementPtr& elem, const QString& operand) {
        tagCheckResult check;
        check.lstOperands = {operand};
        check.lstDataTypes = {ZQM_DATA_BOOL};
        check.lstSkipFlags = {0};
        check.lstOperandKinds = {0};
        elem->RecreateAddrList(check, nullptr, nullptr, nullptr);
        // Clearing the flag last means that a NeedRecreate() seen later comes from the change of
        // monitor state and not from this setup.
        elem->SetRecreateFlag(0);
    }

    CLDView* view = nullptr;
};

TEST_F(LDViewMonitorTest, OnlyChangesOfTheVisibleCellsPostToTheMainFrame) {
    Start({u"C:M0 - O:Y0"_qs});
    QScrollBar* bar = view->VerticalBar();
    // Reading the count also resets it, so this call drops whatever the setup posted. The same is
    // done after each change of monitor state below.
    Posted();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Posted(), 0) << "not monitoring";

    view->SetMonitorState(1);
    Posted();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Posted(), 1) << "one line down";
    view->SetFocusCell(tagCoordinate(2, 1), true);
    EXPECT_EQ(Posted(), 0) << "the cursor moved inside the visible part";
    view->HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Posted(), 1) << "one column right";

    view->SetMonitorState(0);
    Posted();
    view->OnActivateView(true);
    EXPECT_EQ(Posted(), 1) << "activation, whatever the state";
}

TEST_F(LDViewMonitorTest, EndingMonitoringClearsTheOperandRecordsAndTheSelection) {
    Start({u"C:M0 - O:Y0"_qs});
    const CLDElementPtr contact = doc->GetElemByCoor(0, 0);
    Check(contact, u"M0"_qs);
    view->SetFocusCell(tagCoordinate(0, 0), true);
    // Without a selection to begin with, the later checks for an empty focus rectangle would prove
    // nothing.
    ASSERT_FALSE(view->GetFocusRect().isEmpty());

    view->SetMonitorState(1);
    EXPECT_EQ(contact->GetAddrList().GetCount(), 1) << "starting keeps the records";
    EXPECT_TRUE(contact->NeedRecreate()) << "and marks them for re-checking";
    EXPECT_TRUE(view->GetFocusRect().isEmpty());

    // Starting has marked the record and dropped the selection, so both are set up again before
    // the effect of ending is measured.
    Check(contact, u"M0"_qs);
    view->SetFocusCell(tagCoordinate(0, 0), true);
    view->SetMonitorState(0);
    EXPECT_EQ(contact->GetAddrList().GetCount(), 0);
    EXPECT_TRUE(contact->NeedRecreate());
    EXPECT_TRUE(view->GetFocusRect().isEmpty());
    EXPECT_EQ(view->GetMonitorState(), 0);
}

TEST_F(LDViewMonitorTest, TooltipsOfSimpleElementsAndWhereThereIsNone) {
    Start({u"C:M0 - O:Y0"_qs});
    EXPECT_EQ(view->GetToolTipText(CellPoint(0, 0)), u"LD M0"_qs) << "the element's own tip";
    EXPECT_TRUE(view->GetToolTipText(CellPoint(5, 5)).isEmpty()) << "an empty cell";
    EXPECT_TRUE(view->GetToolTipText(QPoint(2, 0)).isEmpty()) << "the top edge";
    // With a margin of 40 the point at x = 10 lies left of the first cell.
    doc->SetLeftMargin(40);
    view->RefreshView(true);
    EXPECT_TRUE(view->GetToolTipText(QPoint(10, 20)).isEmpty()) << "the margin";
    // A tooltip request shows no tip where there is none.
    QHelpEvent request(QEvent::ToolTip, QPoint(10, 20), view->mapToGlobal(QPoint(10, 20)));
    QCoreApplication::sendEvent(view, &request);
    EXPECT_FALSE(QToolTip::isVisible());
}

// Adds a fake model with one instruction, ADDX, so that box tooltips have descriptions and types
// to draw on. The model is filled before it is created and released before the view goes.
class LDViewBoxTooltipTest : public LDViewMonitorTest {
protected:
    void SetUp() override {
        LDViewMonitorTest::SetUp();
        // The first number of each parameter surfaces in the tips as the type: 0x20 as Real, 0x06
        // as INT and 0x18 as DINT. The description "count" differs from the name "Count" in case
        // alone, which is the case where the tip leaves it out.
        model.instruction.AddInstruction(u"ADDX"_qs, {{0x20, 0, 0, 0, u"First addend"_qs, u"A"_qs},
                                                      {0x06, 0, 0, 0, u"count"_qs, u"Count"_qs},
                                                      {0x18, 1, 0, 0, u"The sum"_qs, u"Sum"_qs}});
        model.instruction.instructions[u"ADDX"_qs].strDescription = u"Adds with carry"_qs;
        ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
    }
    void TearDown() override {
        theApp.ReleaseModelDobrins();
        LDViewMonitorTest::TearDown();
    }
    // The window point of the box's line, found as the box answers it.
    QPoint LinePoint(const CLDElementPtr& box, int line) const {
        // Scans the box pixel by pixel, top to bottom, and takes the first point that
        // GetMouseIndex assigns to the line. That call works in document coordinates, so the hit
        // is shifted to the window before it is returned.
        const QRect area = view->GetCellRect(tagCoordinate(box->m_nRow, box->m_nCol), false);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (box->GetMouseIndex(QPoint(x, y), true, nullptr) == line)
                    return QPoint(x, y) - view->GetVisibleRect().topLeft();
            }
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and the caller goes on with (0, 0).
        ADD_FAILURE() << "no point of line " << line;
        return {};
    }

    FakeDobrinFactory model;
};

TEST_F(LDViewBoxTooltipTest, TheTitleLineExplainsTheInstructionAndAnOperandLineNamesItsType) {
    Start({});
    CLDElementPtr box = Place(Data(), CLDElement::Inst, 1, 1, u"ADDX D0 D1 D2"_qs);
    box->m_bHasParam = 1;
    box->m_arrParamIO = {0, 0, 1};
    box->m_arrParamName = {u"A"_qs, u"Count"_qs, u"Sum"_qs};
    box->UpdateFbSize();
    Data().IncreaseMaxElemRow(uint32_t(1 + box->m_nRowSpan));
    doc->MarkAllChanged(true);
    view->RefreshView(true);
    // Where the painter would put the box (it draws only with the main frame's pool).
    box->m_nTop = doc->GetRowTop(1);
    // Leaves 10 pixels free on both sides: a box 300 pixels wide would run from 10 to 290.
    box->m_nFbLeft = 10;
    box->m_nFbWidth = box->m_nWidth * int(CLDElement::m_nGridWidth) - 20;

    EXPECT_EQ(view->GetToolTipText(LinePoint(box, 0)), u"ADDX\nAdds with carry"_qs);
    // INT; its description only repeats the name.
    EXPECT_EQ(view->GetToolTipText(LinePoint(box, 2)), u"Count - INT"_qs);
    EXPECT_EQ(view->GetToolTipText(LinePoint(box, 1)), u"A - Real\nFirst addend"_qs);
    EXPECT_EQ(view->GetToolTipText(LinePoint(box, 3)), u"Sum - DINT\nThe sum"_qs);
}

} // namespace
