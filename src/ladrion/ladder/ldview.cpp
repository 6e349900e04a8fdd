// Display of the ladder view: zoom, scroll sizes, the row margin, the locked notice and the focus.
#include "ladrion/ladder/ldview.h"

#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldmanualinputdlg.h"
#include "ladrion/ladder/ldprintlayout.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/gdiitems.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The cell size is shared by all ladder elements. A width of 0 means it has not been calculated
// yet, which OnInitialUpdate and OnDraw test before they use it.
int GridWidth() {
    return static_cast<int>(CLDElement::m_nGridWidth);
}

int GridHeight() {
    return static_cast<int>(CLDElement::m_nGridHeight);
}

// Null without a main frame, so the drawing code falls back to a font or pen of its own.
CGDIItems* FramePool() {
    CMainFrame* frame = theApp.GetMainFrame();
    return frame ? &frame->GetGDIItems() : nullptr;
}

const QColor kMarginFill(239, 235, 231);
const QColor kOverwriteTint(158, 190, 237);
const QColor kInsertTint(255, 66, 0);
constexpr qreal kTintOpacity = 80.0 / 255.0;
constexpr int kOffClient = 5; // a clamped focus edge lies this far outside the client area

} // namespace

CLDView::CLDView() {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The painters draw with the main frame's pool; it ends with the frame, so a view never keeps the pool
    // of a frame that is gone.
    CLDElement::m_pLDGDIItems = FramePool();
    // A view opened while the frame is already monitoring starts in that state.
    if (CMainFrame* frame = theApp.GetMainFrame())
        m_nMonitorState = frame->IsMonitoring() ? 1 : 0;
    m_dragTimer.setInterval(kDragInterval);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] { OnDragTimer(); });
    RegisterCommands();
    // The typed input's pop-ups report to the view by posted messages.
    platform::RegisterMessageReceiver(this);

    InstallToolTips();
}

// m_pInput is a QPointer: it reads as null when the input has already been destroyed, and deleting
// null does nothing.
CLDView::~CLDView() {
    // The input goes first, while the view it talks to is whole.
    delete m_pInput.data();
}

// Null when there is no document or it is of another class, so callers check before use.
CLDDoc* CLDView::GetLDDoc() const {
    return qobject_cast<CLDDoc*>(GetDocument());
}

void CLDView::OnInitialUpdate() {
    CLDDoc* doc = GetLDDoc();
    // The cell size comes first because the scroll sizes below are computed from it.
    if (GridWidth() == 0)
        CalcLDGridMetrics(this);
    if (doc && doc->GetLeftMargin() == 0)
        UpdateLeftMargin();
    if (doc)
        doc->SetAddressingWay(g_SettingInt(QStringLiteral("bShowSymbol"), 0));
    const int zoom = static_cast<int>(g_SettingLong(QStringLiteral("nZoomScale"), 100));
    // SetZoom returns early for the current percentage and the view starts at 100, so the sizes
    // must be set here for the unzoomed case.
    UpdateScrollSizes();
    if (zoom != 100)
        SetZoom(zoom);
    SetFocusCell(tagCoordinate(CLDData::nMinRow, CLDData::nMinCol), false);
    CBigScrollView::OnInitialUpdate();
}

void CLDView::OnActivateView(bool activated) {
    if (!activated)
        return;
    // The watch list follows the active view whatever the state.
    CLDDoc::PostMonitorChanged();
    if (CLDDoc* doc = GetLDDoc()) {
        doc->MarkAllChanged(false);
        // The elements share one static left margin, so the view that becomes active has to
        // install its own document's value.
        CLDElement::m_nLeftMargin = doc->GetLeftMargin();
        if (doc->GetMode() == CLDDoc::ModeLadBlock)
            doc->SyncLVTFromOwner();
    }
    UpdateStatusPane();
}

// Only an update without a hint object repaints the view.
void CLDView::OnUpdate(CView*, qint64, QObject* hintObject) {
    if (!hintObject)
        update();
}

// Posts only while this view monitors, unlike the direct call to the document's function in
// OnActivateView.
void CLDView::PostMonitorChanged() const {
    if (m_nMonitorState == 1)
        CLDDoc::PostMonitorChanged();
}

void CLDView::SetZoom(int percent) {
    if (percent == m_nZoom)
        return;
    // The new percentage must be stored before the scroll sizes and the visible rectangle are
    // computed, since both read it.
    m_nZoom = percent;
    SetZoomFactor(static_cast<float>(percent) / 100.0f);
    UpdateScrollSizes();
    update();
    if (!m_rcFocus.isEmpty())
        EnsureRectVisible(m_rcFocus, false);
}

void CLDView::OnZoomWheel(int steps) {
    // Each step is 25 percent, held to 50 to 200: five steps up from 100 would be 225 and become
    // 200.
    const int percent = std::clamp(m_nZoom + steps * kZoomStep, kMinZoomPercent, kMaxZoomPercent);
    SetZoom(percent);
    // The partner gets SetZoom rather than another wheel call, so the change does not bounce back
    // to this view.
    if (auto* partner = qobject_cast<CLDView*>(GetPartner()))
        partner->SetZoom(percent);
}

void CLDView::RefreshView(bool full) {
    if (full) {
        // The margin goes first: both the total width and the position of the focus rectangle
        // include it.
        UpdateLeftMargin();
        UpdateScrollSizes();
        UpdateFocusRect(true);
    }
    m_rcHasElemsFor = QRect();
    update();
}

void CLDView::UpdateScrollSizes() {
    CLDDoc* doc = GetLDDoc();
    // A zero cell width would divide by zero below.
    if (!doc || GridWidth() == 0)
        return;
    const double f = m_nZoom / 100.0;
    const int width = GridWidth();
    const int height = GridHeight();
    // Columns count from 0, hence nMaxCol + 1 of them. The height is the top of the row after the
    // last one, so rows of differing height are covered.
    const QSize total(static_cast<int>((doc->GetLeftMargin() + (CLDData::nMaxCol + 1) * width + 1) * f),
                      static_cast<int>(doc->GetRowTop(static_cast<int>(doc->GetEndRow()) + 1) * f));
    const QRect client = GetClientRect();
    // A page is a whole number of cells, at least one. With cells 60 wide, a client width of 500
    // and 150 percent zoom, a cell takes 90 pixels, 5 fit, and the page is 450.
    const int cols = std::max(static_cast<int>(client.width() / (width * f)), 1);
    const int rows = std::max(static_cast<int>(client.height() / (height * f)), 1);
    const QSize page(static_cast<int>(cols * width * f), static_cast<int>(rows * height * f));
    const QSize line(static_cast<int>(width * f), static_cast<int>(height * f));
    SetScrollSizes(total, page, line);
}

// Converts window pixels to ladder pixels. At 200 percent a scroll position of 300 becomes 150 and
// a client width of 800 becomes 400; fractions are cut off.
QRect CLDView::GetVisibleRect() const {
    const double f = m_nZoom / 100.0;
    const QPoint pos = GetScrollPosition();
    const QRect client = GetClientRect();
    return {static_cast<int>(pos.x() / f), static_cast<int>(pos.y() / f),
            static_cast<int>(client.width() / f), static_cast<int>(client.height() / f)};
}

void CLDView::EnsureRectVisible(const QRect& rect, bool toTop) {
    CLDDoc* doc = GetLDDoc();
    if (!doc)
        return;
    const double f = m_nZoom / 100.0;
    const QRect visible = GetVisibleRect();
    QPoint pos = GetScrollPosition();
    const QPoint old = pos;
    // A rectangle too wide for the window, or left of it, is scrolled so that its left edge stands
    // one margin width inside. Column 0 thus gives position 0, with the margin in view.
    if (rect.width() > visible.width() || rect.left() < visible.left())
        pos.setX(static_cast<int>((rect.left() - doc->GetLeftMargin()) * f));
    else if (rect.right() > visible.right())
        pos.rx() += static_cast<int>((rect.right() - visible.right() + 1) * f);
    // toTop moves the rectangle to the upper edge even when it is already visible. Otherwise the
    // view scrolls down just far enough to show the bottom edge.
    if (rect.height() > visible.height() || toTop || rect.top() < visible.top())
        pos.setY(static_cast<int>(rect.top() * f));
    else if (rect.bottom() > visible.bottom())
        pos.ry() += static_cast<int>((rect.bottom() - visible.bottom() + 1) * f);
    if (pos != old) {
        ScrollToPosition(pos);
        // The position is read back, so a request that did not move the view posts nothing.
        if (GetScrollPosition() != old)
            CLDDoc::PostMonitorChanged();
    }
}

void CLDView::UpdateLeftMargin() {
    CLDDoc* doc = GetLDDoc();
    if (!doc)
        return;
    QString label;
    const QList<uint16_t>& networks = doc->GetNetworks();
    // The margin is measured from the label of the last network, which stands for the widest one.
    // Compare views leave the label empty.
    if (!networks.isEmpty() && !m_bCompare) {
        const CLDElementPtr head = doc->GetElemByCoor(networks.last(), 0);
        if (head && head->m_nStepStart >= 0)
            label = QStringLiteral("N%1").arg(head->m_nStepStart + 1);
    }
    const QFont* font = FramePool() ? FramePool()->GetFont(CGDIItems::kFontEditor) : nullptr;
    const QFontMetrics metrics(font ? *font : this->font());
    // The 3 extra pixels keep the requested margin above 0 even for an empty label, as 0 is what
    // OnInitialUpdate and OnDraw take for not yet measured.
    if (doc->SetLeftMargin(metrics.horizontalAdvance(label) + 3)) {
        doc->MarkAllChanged(true);
        update();
    }
}

// Finds the element covering the cell, moves the cell to that element's origin and builds the
// rectangle from its size. The result is in unzoomed ladder pixels including the margin; it is
// empty without a document.
QRect CLDView::GetCellRect(tagCoordinate cell, bool forMove) const {
    CLDDoc* doc = GetLDDoc();
    if (!doc)
        return {};
    const int width = GridWidth();
    const int height = GridHeight();
    CLDElementPtr elem = doc->GetElemByCoor(cell.nRow, 0);
    // A block comment in column 0 stands for its whole row, so it is looked up before any element
    // covering the cell.
    if (!elem || elem->GetType() != CLDElement::BlockComm)
        elem = doc->FindCoveringElem(cell.nRow, cell.nCol, true);
    // For a move across a block comment the cell keeps its own column instead of jumping to the
    // comment's start.
    if (elem && !(elem->GetType() == CLDElement::BlockComm && forMove))
        cell = tagCoordinate(elem->m_nRow, elem->m_nCol);
    int cols = elem ? elem->m_nWidth : 1;
    int rectHeight = height;
    if (elem && elem->GetType() == CLDElement::BlockComm) {
        rectHeight = doc->GetRowHeight(cell.nRow);
    } else if (doc->IsHiddenRow(cell.nRow)) {
        // A hidden row is represented by the row found one pixel above its top, over the full
        // width.
        const int row = doc->GetRowAtY(doc->GetRowTop(cell.nRow) - 1);
        cell = tagCoordinate(row, 0);
        cols = CLDData::nMaxCol + 1;
        rectHeight = doc->GetRowHeight(row);
    } else if (elem && elem->m_bHasParam) {
        rectHeight = elem->m_nRowSpan * height;
    }
    QRect rect(cell.nCol * width, doc->GetRowTop(cell.nRow), cols * width, rectHeight);
    rect.translate(doc->GetLeftMargin(), 0);
    // Leaves out one pixel at the top and one at the right. With margin 20 and 60 by 40 cells, row
    // 0 column 1 spans x 80 to 139 and y 0 to 39, and becomes 80 to 138 and 1 to 39.
    return QRect(QPoint(rect.left(), rect.top() + 1), QPoint(rect.right() - 1, rect.bottom()));
}

void CLDView::UpdateFocusRect(bool withSelection) {
    m_rcFocus = GetCellRect(m_cursor, false);
    if (withSelection)
        m_rcSelect = m_rcFocus;
    // The selection's end returns to the cursor even when m_rcSelect is left alone.
    m_selEnd = m_cursor;
}

// The cursor stays where it is. OnDraw rebuilds an empty focus rectangle from it, so a range
// shrinks to the cursor cell.
void CLDView::ClearSelection() {
    m_rcFocus = QRect();
    repaint();
}

void CLDView::RefreshLayout(bool locked) {
    CalcLDGridMetrics(this);
    // A locked caller gets the new cell size only; marking, scroll sizes and refresh are skipped.
    if (locked)
        return;
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->MarkAllChangedInLD(false);
    UpdateScrollSizes();
    Refresh(true, false, false);
}

void CLDView::OnCompileFinished() {
    CLDDoc* doc = GetLDDoc();
    if (!doc || doc->GetMode() != CLDDoc::ModeStandAlone)
        return;
    // The reload comes first because margin, scroll sizes and focus are all computed from the
    // reloaded document.
    doc->ReloadFromFile();
    UpdateLeftMargin();
    CLDElement::m_nLeftMargin = doc->GetLeftMargin();
    UpdateScrollSizes();
    UpdateFocusRect(true);
    repaint();
}

// True means the event was one of the three messages handled here. The margin message counts as
// taken even without a document.
bool CLDView::TakeCompileMessage(QEvent* event) {
    const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
    if (!message)
        return false;
    if (message->Message() == WM_COMPILE_DONE) {
        OnCompileFinished();
        return true;
    }
    if (message->Message() == WM_LD_MARGIN) {
        if (const CLDDoc* doc = GetLDDoc())
            CLDElement::m_nLeftMargin = doc->GetLeftMargin();
        return true;
    }
    if (message->Message() == WM_LD_CONVERTED) {
        UpdateNoteList(1, 1);
        return true;
    }
    return false;
}

void CLDView::OnScroll() {
    PostMonitorChanged();
}

void CLDView::resizeEvent(QResizeEvent* event) {
    CBigScrollView::resizeEvent(event);
    PostMonitorChanged();
    // The page size is derived from the client area, so it has to follow each resize.
    UpdateScrollSizes();
}

void CLDView::OnDraw(QPainter& painter) {
    CLDDoc* doc = GetLDDoc();
    if (!doc)
        return;
    // Painting also works before the initial update: a missing cell size or margin is computed
    // here.
    if (GridWidth() == 0)
        CalcLDGridMetrics(this);
    if (doc->GetLeftMargin() == 0)
        UpdateLeftMargin();
    const QRect visible = GetVisibleRect();
    DrawMargin(painter, visible, false);
    // A locked unit shows the margin and the notice; returning here keeps its cells and focus from
    // being drawn.
    if (IsUnitLocked()) {
        DrawLockedNotice(painter, visible);
        return;
    }
    if (visible.isEmpty())
        return;
    QRect cells = visible;
    // Cells start at the margin while it is in view. With margin 20 the range begins at 20 when
    // unscrolled, and at 100 when scrolled to 100.
    cells.setLeft(std::max(cells.left(), doc->GetLeftMargin()));
    doc->DrawRange(&painter, cells, m_nMonitorState == 1 ? VIEW_MONITOR : VIEW_EDIT, visible.left(),
                   visible.top());
    if (m_rcFocus.isEmpty())
        UpdateFocusRect(true);
    // Drawn after the cells so that the tint and frame lie on top of them.
    if (m_rcFocus.intersects(visible))
        DrawFocus(painter, visible);
}

// Needs a document, which OnDraw has checked. With margin 20 and the view scrolled by 5, x0 is 15:
// the fill covers 0 to 12 and the lines stand at 13 and 14.
void CLDView::DrawMargin(QPainter& painter, const QRect& visible, bool printer) const {
    CLDDoc* doc = GetLDDoc();
    const int x0 = doc->GetLeftMargin() - visible.left();
    const QPen* pooled = FramePool() ? FramePool()->GetPen(m_nMonitorState == 1 ? CGDIItems::kPenMarginLeft
                                                                                : CGDIItems::kPenMarginRight)
                                     : nullptr;
    if (!printer && x0 - 2 > 0)
        painter.fillRect(QRect(0, 0, x0 - 2, visible.height() + 1), kMarginFill);
    // The pooled pen is copied, so setting the width does not alter the shared one. Width 0 gives
    // a line one device pixel wide at any zoom.
    QPen pen = pooled ? *pooled : QPen(Qt::black);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawLine(x0 - 2, 0, x0 - 2, visible.height());
    // Below 100 percent two neighbouring ladder pixels can fall on the same device pixel, so the
    // second line is left out.
    if (m_nZoom >= 100)
        painter.drawLine(x0 - 1, 0, x0 - 1, visible.height());
}

void CLDView::DrawLockedNotice(QPainter& painter, const QRect& visible) const {
    const int margin = GetLDDoc()->GetLeftMargin();
    // The box is fixed in ladder coordinates and shifted by the visible origin, so the notice
    // scrolls with the ladder.
    const QRect box =
        QRect(QPoint(margin + 2, 5), QPoint(margin + 300 - 1, 50 - 1)).translated(-visible.topLeft());
    if (const QFont* font = FramePool() ? FramePool()->GetFont(CGDIItems::kFontEditor) : nullptr)
        painter.setFont(*font);
    painter.setPen(g_SettingColour(QStringLiteral("clrLDCommText"), 0));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     g_language.GetString(QStringLiteral("210373"), 1));
}

void CLDView::DrawFocus(QPainter& painter, const QRect& visible) const {
    QRect rect = m_rcFocus.translated(-visible.topLeft());
    const QRect client(0, 0, visible.width(), visible.height());
    // An edge outside the client area is kept out of sight.
    if (rect.left() < client.left())
        rect.setLeft(client.left() - kOffClient);
    if (rect.top() < client.top())
        rect.setTop(client.top() - kOffClient);
    // With a visible width of 400 the last pixel is 399, so a right edge at 900 is brought back to
    // 404. The frame line there falls outside the window while the fill still reaches its edge.
    if (rect.right() > client.right())
        rect.setRight(client.right() + kOffClient);
    if (rect.bottom() > client.bottom())
        rect.setBottom(client.bottom() + kOffClient);
    if (rect.isEmpty())
        return;
    CMainFrame* frame = theApp.GetMainFrame();
    painter.save();
    painter.setOpacity(kTintOpacity);
    // Without a main frame the overwrite tint is used.
    painter.fillRect(rect, frame && !frame->IsOverwriteMode() ? kInsertTint : kOverwriteTint);
    painter.setOpacity(1.0);
    QPen pen(g_SettingColour(QStringLiteral("clrLDFocusRect"), 0));
    pen.setWidth(0);
    // A dotted frame marks a range, a solid one a single focus cell.
    pen.setStyle(m_bRangeSel ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // An outline reaches one pixel beyond the rectangle's width and height, so it is reduced by 1
    // to stay on the filled area.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

// Instructions from the palette are placed through the typed input, which is not part of the view yet:
// until it is, the view takes no drop.
