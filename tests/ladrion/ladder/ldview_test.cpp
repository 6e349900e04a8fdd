// The ladder view on a document without the IDE around it: keys, mouse, scrolling and zoom, find and go to
// row, and the print pagination.
#include "ldtestsupport.h"

#include "ladrion/ladder/ldprintlayout.h"
#include "ladrion/ladder/ldview.h"

#include "platform/messagebox.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <set>

namespace {

using namespace ldtest;

// Holds one document with one view and no main frame. Each test calls Start first, then acts on
// the view with keys, mouse events or direct calls and reads the cursor, the data or the recorded
// message boxes.
class LDViewTest : public ::testing::Test {
protected:
    // The grid metrics, the left margin and the resource data are static, so they are set before
    // the document and the view are made and put back in TearDown, or one test would change the
    // measures of the next.
    void SetUp() override {
        CResourceCenter::m_pSimpleDatas->Clear();
        ApplyLDGridMetrics(kGrid);
        CLDElement::m_nLeftMargin = 0;
        doc = std::make_unique<CLDDoc>();
        view = new CLDView;
        doc->AddView(view);
        view->resize(800, 600);
        // The handler answers each message box with OK at once, so no modal box stops the test,
        // and keeps its key for later checks. It captures the fixture, which is why TearDown has
        // to put the previous handler back.
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes << request.key;
            return platform::IDOK;
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous);
        // The view is deleted before its document, so it does not outlive the document it was
        // added to.
        delete view;
        doc.reset();
        ApplyLDGridMetrics({});
        CLDElement::m_nLeftMargin = 0;
        CResourceCenter::m_pSimpleDatas->Clear();
    }
    // The rows are drawn straight into the data, past the document's own commands. The fold state
    // therefore has to be marked stale before the view does its first update.
    void Start(const QStringList& rows = {}) {
        Draw(Data(), rows);
        doc->SetFoldStale();
        view->OnInitialUpdate();
    }
    // Asks the document on each call, because a document can exchange its data object and a kept
    // reference would then point to the old one.
    CLDData& Data() { return *doc->GetLDData(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, Qt::Key(key), modifiers);
    }
    // Takes the centre of the cell in ladder coordinates and subtracts the scrolled offset, which
    // gives the position a mouse event needs. A cell scrolled out of view yields a point outside
    // the window.
    QPoint WindowPoint(int row, int col) const {
        return view->GetCellRect(tagCoordinate(row, col), true).center() - view->GetVisibleRect().topLeft();
    }
    std::pair<int, int> Cursor() const { return {view->GetCursor().nRow, view->GetCursor().nCol}; }

    std::unique_ptr<CLDDoc> doc;
    CLDView* view = nullptr;
    QStringList boxes;
    platform::MessageBoxHandler previous;
};

TEST_F(LDViewTest, CursorKeysFollowTheElementsUnderTheCursor) {
    Start(
        {u"C:X0 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . O:Y1"_qs,
         u". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . ."_qs});
    PlaceComment(Data(), 3, u"note"_qs);
    Place(Data(), CLDElement::Inst, 4, 1, u"MOV D0 D1"_qs, 3);
    Place(Data(), CLDElement::Inst, 4, 61, u"MOV D2 D3"_qs, 3);
    PlaceBox(Data(), 6, 2, 4);
    // The extra rows give Page Down room to move and set the end row, so that row is read only
    // after this call and the marking below.
    Data().IncreaseMaxElemRow(40);
    doc->SetFoldStale();
    doc->MarkAllChanged(true);
    const int endRow = static_cast<int>(doc->GetEndRow());
    const int page = view->PageRows();
    // With a page of one row, Page Up from row 1 and Page Down from the row before the end would
    // land on the limit by themselves, and the cases that stop there would prove nothing.
    ASSERT_GT(page, 1);

    struct Case {
        const char* what;
        tagCoordinate from;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::pair<int, int> to;
    };
    // A box moves the cursor by its whole span: from column 1 over 3 columns to 4, from row 6 over
    // 4 rows to 10. From column 61 the same step would reach 64, past the last column 63, so the
    // cursor stays.
    const Case cases[] = {
        {"backspace at the first cell", {0, 0}, Qt::Key_Backspace, {}, {0, 0}},
        {"right on a block comment", {3, 0}, Qt::Key_Right, {}, {3, 0}},
        {"right over a 3-column box", {4, 1}, Qt::Key_Right, {}, {4, 4}},
        {"right stops before passing column 63", {4, 61}, Qt::Key_Right, {}, {4, 61}},
        {"right on an empty cell", {5, 5}, Qt::Key_Right, {}, {5, 6}},
        {"down over a 4-row box", {6, 2}, Qt::Key_Down, {}, {10, 2}},
        {"down on a plain row", {5, 5}, Qt::Key_Down, {}, {6, 5}},
        {"up at the top", {0, 3}, Qt::Key_Up, {}, {0, 3}},
        {"left at column 0", {2, 0}, Qt::Key_Left, {}, {2, 0}},
        {"page down", {0, 0}, Qt::Key_PageDown, {}, {page, 0}},
        {"page up stops at row 0", {1, 0}, Qt::Key_PageUp, {}, {0, 0}},
        {"page down stops at the end row", {endRow - 1, 0}, Qt::Key_PageDown, {}, {endRow, 0}},
        {"end", {2, 4}, Qt::Key_End, {}, {2, 63}},
        {"ctrl end", {2, 4}, Qt::Key_End, Qt::ControlModifier, {endRow, 63}},
        {"home", {2, 4}, Qt::Key_Home, {}, {2, 0}},
        {"ctrl home", {2, 4}, Qt::Key_Home, Qt::ControlModifier, {0, 0}},
    };
    for (const Case& c : cases) {
        // Each case sets its own starting cell, so a failed case does not shift the ones after it.
        view->SetFocusCell(c.from, true);
        Key(c.key, c.modifiers);
        EXPECT_EQ(Cursor(), c.to) << c.what;
    }

    // Backspace in column 0 steps to the end of the row above and deletes there.
    view->SetFocusCell(tagCoordinate(1, 0), true);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Cursor(), std::make_pair(0, 63));
    EXPECT_FALSE(doc->GetElemByCoor(0, 63));
    // X0 being there also shows that the backspace at the first cell, the first case of the table,
    // deleted nothing.
    EXPECT_TRUE(doc->GetElemByCoor(0, 0)) << "only the cell went";
}

TEST_F(LDViewTest, MarginClickSelectsTheRowAndFoldsAllButTheLastOpenComment) {
    Start({u"C:X0 O:Y0"_qs});
    const CLDElementPtr first = PlaceComment(Data(), 1, u"first"_qs, 2);
    Place(Data(), CLDElement::ContactOn, 2, 0, u"X1"_qs);
    const CLDElementPtr last = PlaceComment(Data(), 3, u"last"_qs, 2);
    doc->SetFoldStale();
    // Clicks 3 pixels from the left, inside the margin, and 2 pixels below the top of the row. The
    // row top is asked for at each click, since folding a comment can move the rows below it.
    const auto clickMargin = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        const int y = doc->GetRowTop(row) + 2 - view->GetVisibleRect().top();
        QTest::mouseClick(view, Qt::LeftButton, modifiers, QPoint(3, y));
    };
    clickMargin(1);
    EXPECT_TRUE(first->IsFold());
    EXPECT_TRUE(view->IsRangeSelected());
    EXPECT_EQ(Cursor(), std::make_pair(1, 0));
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    ASSERT_TRUE(view->GetSelectedCells(firstRow, lastRow, firstCol, lastCol));
    // The margin click on row 1 selects that row alone but over its full width, columns 0 to 63.
    EXPECT_EQ(std::make_tuple(firstRow, lastRow, firstCol, lastCol), std::make_tuple(1, 1, 0, 63));
    clickMargin(1);
    EXPECT_FALSE(first->IsFold());
    clickMargin(3);
    EXPECT_FALSE(last->IsFold()) << "the last comment stays open";

    // Shift+click in the margin extends the range to whole rows.
    QTest::mouseClick(view, Qt::LeftButton, {}, WindowPoint(0, 1));
    // The plain click before this set the anchor at row 0, column 1. The shift click extends the
    // range to row 2 and widens it from that single column to all 64.
    clickMargin(2, Qt::ShiftModifier);
    ASSERT_TRUE(view->GetSelectedCells(firstRow, lastRow, firstCol, lastCol));
    EXPECT_EQ(std::make_tuple(firstRow, lastRow, firstCol, lastCol), std::make_tuple(0, 2, 0, 63));
}

TEST_F(LDViewTest, DragPastTheEdgeScrollsOnEachTickUntilRelease) {
    Start();
    Data().IncreaseMaxElemRow(400);
    view->RefreshView(true);
    QTest::mousePress(view, Qt::LeftButton, {}, WindowPoint(1, 1));
    const QPoint below(200, view->GetClientRect().bottom() + 20);
    // The event names the left button as held but not as its cause, which is how a move during a
    // drag looks. The point lies 20 pixels below the client area.
    QMouseEvent move(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &move);
    EXPECT_TRUE(view->IsDragTimerActive());
    const int before = view->GetScrollPosition().y();
    // The ticks are called by hand, so the test need not wait for the timer. The mouse does not
    // move between them, so each further scroll comes from the tick alone.
    view->OnDragTimer();
    const int after = view->GetScrollPosition().y();
    EXPECT_GT(after, before);
    view->OnDragTimer();
    EXPECT_GT(view->GetScrollPosition().y(), after);
    EXPECT_TRUE(view->IsRangeSelected());
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    EXPECT_FALSE(view->IsDragTimerActive());
}

TEST_F(LDViewTest, ThumbDragOverATallLadderLandsWhereItWasLetGo) {
    Start();
    Data().IncreaseMaxElemRow(3000); // 150,000 pixels
    view->RefreshView(true);
    QScrollBar* bar = view->VerticalBar();
    ASSERT_GT(bar->maximum(), 100000);
    bar->setSliderDown(true);
    // Moves the thumb as a drag does: down, to a position, up. The position 100,000 lies above
    // 65,535, so a value cut to 16 bits on the way would land elsewhere.
    bar->setSliderPosition(100000);
    bar->setSliderDown(false);
    EXPECT_EQ(view->GetScrollPosition().y(), 100000);
    EXPECT_EQ(view->GetVisibleRect().top(), 100000);
}

TEST_F(LDViewTest, CtrlWheelZoomsInStepsWithinItsLimitsAndThePartnerFollows) {
    Start();
    CLDDoc other;
    auto* partner = new CLDView;
    other.AddView(partner);
    view->SetPartner(partner);
    // One wheel notch is a delta of 120. From 100 percent a notch up gives 125, while at 200 a
    // notch up and at 50 a notch down change nothing.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    };
    wheel(120);
    EXPECT_EQ(view->GetZoom(), 125);
    EXPECT_EQ(partner->GetZoom(), 125);
    view->SetZoom(200);
    wheel(120);
    EXPECT_EQ(view->GetZoom(), 200);
    view->SetZoom(50);
    wheel(-120);
    EXPECT_EQ(view->GetZoom(), 50);
    EXPECT_EQ(partner->GetZoom(), 50);
    // The partner goes before the local document it was added to, which is destroyed at the end of
    // the test.
    delete partner;
}

TEST_F(LDViewTest, SelectionWithOnlyALinkInItsLastRowHasNothingToCopy) {
    Start({u"C:X0 -+ O:Y0"_qs, u"C:X1 . ."_qs});
    QTest::mouseClick(view, Qt::LeftButton, {}, WindowPoint(0, 1));
    EXPECT_TRUE(view->SelectionHasElements());
    // The horizontal line with its link is exchanged for a bare vertical link in the same cell.
    // The selection stays, but what it covers no longer counts as an element. Since the data is
    // changed directly, the document and the view must be told before the commands are asked
    // again.
    Data().RemoveElem(tagCoordinate(0, 1));
    Place(Data(), CLDElement::VLine, 0, 1);
    doc->MarkAllChanged(true);
    view->RefreshView(false);
    EXPECT_FALSE(view->SelectionHasElements());
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_EDIT_COPY));
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_EDIT_CUT));
    QTest::mouseClick(view, Qt::LeftButton, {}, WindowPoint(0, 0));
    EXPECT_TRUE(view->IsCommandEnabled(CLDView::ID_EDIT_COPY));
    EXPECT_TRUE(view->IsCommandEnabled(CLDView::ID_TOGGLE));
    // Changes made directly in the data leave no step in the history, so there is nothing to undo.
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_EDIT_UNDO)) << "nothing done yet";
}

TEST_F(LDViewTest, CellsCopiedInOneWindowPasteInAnother) {
    Start({u"C:X0 C:X1 O:Y0"_qs});
    CLDDoc other;
    auto* target = new CLDView;
    other.AddView(target);
    target->resize(800, 600);
    target->OnInitialUpdate();
    // The clipboard is shared beyond this test, so cells left there earlier could enable Paste and
    // spoil the next check.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(target->IsCommandEnabled(CLDView::ID_EDIT_PASTE)) << "no ladder data";

    QTest::mouseClick(view, Qt::LeftButton, {}, WindowPoint(0, 0));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, WindowPoint(0, 1));
    ASSERT_TRUE(view->RunCommand(CLDView::ID_EDIT_COPY));
    EXPECT_TRUE(target->IsCommandEnabled(CLDView::ID_EDIT_PASTE));
    // The focus cell takes the top left corner of the copied block, so columns 0 and 1 of row 0
    // arrive at columns 0 and 1 of row 2. Y0 stood in column 2, outside the selection, and must
    // not arrive.
    target->SetFocusCell(tagCoordinate(2, 0), true);
    ASSERT_TRUE(target->RunCommand(CLDView::ID_EDIT_PASTE));
    ASSERT_TRUE(other.GetElemByCoor(2, 0));
    EXPECT_EQ(other.GetElemByCoor(2, 0)->m_strText, u"X0"_qs);
    EXPECT_EQ(other.GetElemByCoor(2, 1)->m_strText, u"X1"_qs);
    EXPECT_FALSE(other.GetElemByCoor(2, 2)) << "only the copied cells";
    delete target;
}

TEST_F(LDViewTest, FindWrapsUnlessSilentAndGotoRowRefusesWhatIsNoRow) {
    Start({u"C:X0 C:M1 O:Y0"_qs, u"C:X1 . O:Y1"_qs});
    const int endRow = static_cast<int>(doc->GetEndRow());
    // With the cursor in the last cell nothing lies ahead of the search, so X0 can be found only
    // by wrapping to the start.
    view->SetFocusCell(tagCoordinate(endRow, CLDData::nMaxCol), true);
    EXPECT_FALSE(view->FindNext(u"X0"_qs, true, false, false, true)) << "silent: no wrap";
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(view->FindNext(u"X0"_qs, true, false, false, false));
    EXPECT_EQ(Cursor(), std::make_pair(0, 0));
    EXPECT_TRUE(view->IsRangeSelected());

    // Only in the cursor element: found after a full wrap, at once with include-current.
    view->SetFocusCell(tagCoordinate(0, 1), true);
    EXPECT_TRUE(view->FindNext(u"M1"_qs, true, false, false, false));
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));
    EXPECT_TRUE(view->FindNext(u"M1"_qs, true, false, false, true, true));
    EXPECT_FALSE(view->FindNext(u"Q7"_qs, true, false, false, false));
    // One box in all: the successful searches before showed none, and the failed one leaves the
    // cursor where it was.
    EXPECT_EQ(boxes, QStringList{u"210247"_qs});
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));

    boxes.clear();
    FindSheetRequest go;
    // Typed row numbers count from 1 while rows count from 0, so the last valid number is the end
    // row plus 1 and plus 2 is the first one refused. Each refusal shows a box and leaves the
    // cursor alone.
    for (const QString& text : {u"0"_qs, u"-2"_qs, u"row"_qs, QString::number(endRow + 2)}) {
        go.find = text;
        view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, go);
        EXPECT_EQ(Cursor(), std::make_pair(0, 1)) << text.toStdString();
    }
    EXPECT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes.count(u"210246"_qs), 4);
    go.find = u"2"_qs;
    view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, go);
    // Going to a row also puts the cursor in column 0; it stood in column 1 before.
    EXPECT_EQ(Cursor(), std::make_pair(1, 0));
    go.find = u"1"_qs;
    view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, go);
    EXPECT_EQ(Cursor(), std::make_pair(0, 0));
}

// Takes a grey value under 100 of 255 as dark, so the checks do not depend on the exact colour of
// a line.
bool IsDark(QRgb pixel) {
    return qGray(pixel) < 100;
}

TEST_F(LDViewTest, MarginEdgeFocusTintAndTheLockedNotice) {
    Start();
    Place(Data(), CLDElement::ContactOn, 3, 2, u"X5"_qs);
    view->RefreshView(true);
    EXPECT_EQ(doc->GetLeftMargin(), CLDDoc::kMinLeftMargin) << "no networks: the minimum width";
    view->SetFocusCell(tagCoordinate(5, 5), true); // the focus away from the measured line

    // Counts the dark pixels among the first 30 of one pixel line at height 5. That line runs
    // through row 0, which is empty here, so it meets the margin's edge and not the contact in row
    // 3. The edge is 2 pixels wide at 100 percent and 1 at 75.
    const auto edgeColumns = [&] {
        const QImage image = view->grab().toImage();
        int dark = 0;
        for (int x = 0; x < 30; ++x)
            dark += IsDark(image.pixel(x, 5)) ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(edgeColumns(), 2);
    view->SetZoom(75);
    EXPECT_EQ(edgeColumns(), 1);
    view->SetZoom(100);

    // The focus cell is tinted (light blue in overwrite mode) and outlined.
    view->SetFocusCell(tagCoordinate(1, 1), true);
    const QPoint inside = WindowPoint(1, 1);
    QImage image = view->grab().toImage();
    const QColor tint = image.pixelColor(inside);
    // Plain white has equal red and blue and a red of 255, so it would fail both checks.
    EXPECT_GT(tint.blue(), tint.red() + 15);
    EXPECT_LT(tint.red(), 240);

    // A protected unit shows the margin and its notice only.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Sealed.ld"_qs);
    CLDData sealed;
    Draw(sealed, {u"C:X0 O:Y0"_qs});
    sealed.SetPassword(u"pw"_qs);
    ASSERT_NE(sealed.SaveFile(path), 0);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_TRUE(doc->IsLocked());
    view->RefreshView(true);
    image = view->grab().toImage();
    const int margin = doc->GetLeftMargin();
    int notice = 0;
    int elsewhere = 0;
    for (int y = 0; y < image.height() - 20; ++y) {
        // Sorts each pixel that differs from the background into the notice's area, 298 by 45
        // pixels beside the margin, or elsewhere. The outer 20 pixels at the right and bottom are
        // left out of the count.
        for (int x = margin + 1; x < image.width() - 20; ++x) {
            const bool inNotice = x >= margin + 2 && x < margin + 300 && y >= 5 && y < 50;
            const QColor c = image.pixelColor(x, y);
            const bool painted = c != view->palette().color(QPalette::Base);
            (inNotice ? notice : elsewhere) += painted ? 1 : 0;
        }
    }
    EXPECT_GT(notice, 0);
    EXPECT_EQ(elsewhere, 0) << "no cells, labels or focus";
    QTest::mouseClick(view, Qt::LeftButton, {}, WindowPoint(0, 1));
    // The cursor is still in the cell focused before the sealed file was opened, so neither the
    // opening nor the click moved it.
    EXPECT_EQ(Cursor(), std::make_pair(1, 1)) << "a locked unit takes no click";
}

TEST_F(LDViewTest, PrintingWritesThePagesThePaginationCounted) {
    Start();
    for (int row = 0; row < 120; ++row)
        Place(Data(), CLDElement::ContactOn, row, 0, QStringLiteral("X%1").arg(row));
    doc->SetFoldStale();
    view->RefreshView(true);
    QTemporaryDir folder;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(u"ladder.pdf"_qs));
    ASSERT_TRUE(view->PrintTo(&printer));
    const int pages = view->GetPrintPageCount();
    EXPECT_GT(pages, 2);
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The character after "/Type /Page" has to be a line end or a blank, because the PDF's page
    // tree has the type "/Pages" and would otherwise be counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              pages);
}

// Rows of fixed heights, links and widths for the pagination.
class FakeSource : public ILDPrintSource {
public:
    // This is an index, not a count: a last row of 40 means 41 rows.
    int LastRow() const override { return lastRow; }
    int RowHeight(int) const override { return 50; }
    bool LinksDown(int row) const override { return links.count(row) != 0; }
    int BandWidth(int, int) const override { return width; }
    int lastRow = 0;
    std::set<int> links;
    int width = 500;
};

TEST(LDPrintLayoutTest, TablePagesBandsAndPagesSideBySide) {
    FakeSource source;
    LDPrintMetrics sizes;
    sizes.pageWidth = 1000;
    sizes.pageHeight = 1000;
    sizes.lineHeight = 20;
    sizes.cellHeight = 50;

    // No table: the ladder shares page 1 under the header (17 rows), then 19 rows a page.
    source.lastRow = 40;
    sizes.tableLines = 0;
    LDPrintLayout layout = PaginateLadder(source, sizes);
    EXPECT_TRUE(layout.firstBandShared);
    // The 41 rows need three pages: 17 on the first, 19 on the second and the last 5 on the third.
    ASSERT_EQ(layout.pages.size(), 3u);
    EXPECT_EQ(layout.pageCount, 3);
    EXPECT_EQ(layout.pages[1].startRow, layout.pages[0].startRow + layout.RowsOnPage(0, source.lastRow));

    // A band under a row that links down repeats that row.
    source.links = {layout.pages[1].startRow - 1};
    layout = PaginateLadder(source, sizes);
    EXPECT_TRUE(layout.pages[1].repeat);
    // If page 1 holds rows 0 to 16 and row 16 links down, page 2 starts at row 16 again instead of
    // 17, so the link is seen on both pages.
    EXPECT_EQ(layout.pages[1].startRow, layout.pages[0].startRow + layout.RowsOnPage(0, source.lastRow) - 1);
    source.links.clear();

    // Wider than the paper: each band on pages side by side.
    source.width = 2500;
    layout = PaginateLadder(source, sizes);
    // A width of 2500 on paper 1000 wide takes 3 pages, and 3 bands make 9. The pages of one band
    // follow each other before the next band starts.
    ASSERT_EQ(layout.pages.size(), 9u);
    EXPECT_EQ((std::vector<int>{layout.pages[0].across, layout.pages[1].across, layout.pages[2].across,
                                layout.pages[3].across}),
              (std::vector<int>{0, 1, 2, 0}));
    source.width = 500;

    // The table fills page 1 and leaves less than a cell height on page 2: the ladder starts on page 3.
    // 49 lines a page, 45 under the header; 47 more and their blank line leave 1000 - 48 * 20 = 40.
    sizes.tableLines = 45 + 47;
    source.lastRow = 0;
    layout = PaginateLadder(source, sizes);
    EXPECT_EQ(layout.tableBreaks, (std::vector<int>{0, 45}));
    EXPECT_LT(layout.sharedHeight, sizes.cellHeight);
    EXPECT_FALSE(layout.firstBandShared);
    EXPECT_EQ(layout.pageCount, 3);
    EXPECT_EQ(layout.FirstLadderPage(), 3);

    // With room for a row (two cell heights) it shares page 2.
    sizes.tableLines = 45 + 44;
    layout = PaginateLadder(source, sizes);
    // The 44 further lines and their blank line take 45 * 20 = 900 of the 1000, and the 100 left
    // are exactly two cells of 50.
    EXPECT_TRUE(layout.firstBandShared);
    EXPECT_EQ(layout.pageCount, 2);
}

} // namespace
