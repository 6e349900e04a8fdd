// Display of the chart view: grid, extents, cursor, selection, zoom, mouse, tooltips and the monitor
// display.
#include "ladrion/editors/sfcview.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/gdiitems.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/lddata.h"
#include "platform/formatter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <set>

namespace {

// Null while there is no main frame, so callers must test the result before asking for a font.
CGDIItems* FramePool() {
    CMainFrame* frame = theApp.GetMainFrame();
    return frame ? &frame->GetGDIItems() : nullptr;
}

// The setting is a percentage and the result a factor: 150 gives 1.5, and a missing setting counts
// as 100, which gives 1.0.
float ZoomSetting() {
    return static_cast<float>(g_SettingLong(QStringLiteral("nZoomScale"), 100)) / 100.0f;
}

} // namespace

CSFCView::CSFCView() {
    setFocusPolicy(Qt::StrongFocus);
    // Move events must arrive without a pressed button too, because mouseMoveEvent hides the
    // tooltip on them.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    SetZoom(ZoomSetting());
    m_scrollTimer.setInterval(kScrollInterval);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { OnScrollTimer(); });
    RegisterCommands();
}

CSFCView::~CSFCView() = default;

CSFCDoc* CSFCView::GetSFCDoc() const {
    return qobject_cast<CSFCDoc*>(GetDocument());
}

// Without a document this returns false, so a caller that needs the document has to test for it
// separately.
bool CSFCView::IsUnitLocked() const {
    const CSFCDoc* doc = GetSFCDoc();
    return doc && doc->IsLocked();
}

// A busy frame blocks editing in any case, while monitoring blocks it only outside online edit.
// With no main frame at all, the document and its lock alone decide.
bool CSFCView::CanEdit() const {
    if (!GetSFCDoc() || IsUnitLocked())
        return false;
    const CMainFrame* frame = theApp.GetMainFrame();
    return !frame || (!frame->IsBusy() && (!frame->IsMonitoring() || frame->IsOnlineEdit()));
}

// Gives the first element when several are selected and an empty handle when none is; callers that
// need exactly one must check the size of the selection.
CSFCElemPtr CSFCView::GetSelectedElement() const {
    return m_selection.empty() ? CSFCElemPtr() : m_selection.front();
}

// Lifecycle ----------------------------------------------------------------------------------------------

void CSFCView::OnInitialUpdate() {
    CZoomView::OnInitialUpdate();
    // The extents come first because they size the grid, and SetCursorCell ignores a cell outside
    // it.
    UpdateExtents(false);
    SetCursorCell(0, 0);
}

void CSFCView::OnUpdate(CView*, qint64, QObject*) {
    if (!HasScrollSizes())
        return;
    UpdateExtents(false);
    // The rectangle is unchanged, but the elements in it may have been added, removed or replaced,
    // so the selection is collected again from the map.
    SelectInRect(m_rcSelect);
    update();
    NotifyVisibleChanged();
}

void CSFCView::OnActivateView(bool activated) {
    if (!activated)
        return;
    // The zoom setting is shared, so it may have changed while another view was active; the view
    // catches up here.
    ApplyZoomSetting();
    CSFCDoc* doc = GetSFCDoc();
    CMainFrame* frame = theApp.GetMainFrame();
    if (doc && frame) {
        const int monitoring = frame->IsMonitoring() ? 1 : 0;
        if (monitoring != m_nMonitorMode)
            doc->SetMonitorMode(monitoring);
        // The mode is read after the call to the document, so a change that the call makes to this
        // view already counts here.
        if (m_nMonitorMode == 0) {
            doc->RefreshViews();
            doc->MarkOpenBlocksChanged();
        }
        frame->UpdateInstructionBar(false);
    }
    UpdateStatusPanes();
}

// The status bar is shared by the child windows, so only the view in the active frame may write to
// it.
void CSFCView::UpdateStatusPanes() const {
    CMainFrame* frame = theApp.GetMainFrame();
    CMainStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar || !GetParentFrame() || GetDocManager().GetActiveFrame() != GetParentFrame())
        return;
    // Indicator i belongs to pane i + 1, which is why the loop ends one short of the pane count
    // and pane 0 is left alone. Rows and columns are shown counting from 1: cell (0, 0) reads as
    // 1, 1.
    for (int i = 0; i < CMainStatusBar::kPaneCount - 1; ++i) {
        const int pane = CMainStatusBar::kIndicators[size_t(i)];
        if (pane == ID_INDICATOR_POSITION) {
            bar->SetPaneText(i + 1, platform::FormatText(g_language.GetString(QStringLiteral("222"), 1),
                                                         m_nCursorRow + 1, m_nCursorCol + 1));
            bar->EnablePane(i + 1, true);
        } else if (pane == ID_INDICATOR_OVERWRITE) {
            bar->SetPaneText(i + 1, QString());
            bar->EnablePane(i + 1, false);
        }
    }
}

// Extents and zoom ---------------------------------------------------------------------------------------

void CSFCView::UpdateExtents(bool resetCursor) {
    const CSFCDoc* doc = GetSFCDoc();
    if (!doc)
        return;
    m_grid.width = static_cast<int>(CSFCElemBase::GetWidth());
    m_grid.height = static_cast<int>(CSFCElemBase::GetHeight());
    if (!sfcgrid::GrowGrid(m_grid, doc->GetLastRow(), doc->GetLastCol(), CSFCElemBase::GetMaxRows(),
                           CSFCElemBase::GetMaxCols()))
        return;
    // One scroll line is a fifth of a cell sideways but a whole cell down.
    const QSize line(m_grid.width / 5, m_grid.height);
    SetScrollSizes(sfcgrid::ScrollExtent(m_grid, GetZoom()), GetClientRect().size(), line);
    if (resetCursor)
        SetCursorCell(m_nCursorRow, m_nCursorCol);
}

void CSFCView::ApplyZoomSetting() {
    if (!HasScrollSizes())
        return;
    const float zoom = ZoomSetting();
    // Settings are whole percents, so two different ones are at least 0.01 apart; the tolerance
    // only absorbs float rounding.
    if (std::abs(zoom - GetZoom()) < 0.001f)
        return;
    SetZoom(zoom);
    // The scroll range is computed from GetZoom, so it has to follow SetZoom, and scrolling to the
    // selection has to follow the new range.
    UpdateExtents(false);
    EnsureRectVisible(m_rcSelect);
    update();
}

// Cursor and selection -----------------------------------------------------------------------------------

void CSFCView::SetCursorCell(int row, int col) {
    if (col > m_grid.cols - 1 || row > m_grid.rows - 1 || row < 0 || col < 0)
        return;
    const QRect cell = sfcgrid::CellRect(m_grid, row, col);
    EnsureRectVisible(cell);
    SetSelectionRect(cell);
    m_nCursorRow = row;
    m_nCursorCol = col;
    UpdateStatusPanes();
}

void CSFCView::SetCursorByKey(uint32_t key) {
    tagCoordinate at;
    CSFCElemBase::GetCoordByKey(key, at, CSFCElemBase::m_lMaxCols);
    SetCursorCell(at.nRow, at.nCol);
}

// Compares the rectangle with the visible area in logical units and moves the scroll position,
// which is in zoomed units, by the difference times the zoom. A rectangle that is too large, or
// that starts before the visible area, is aligned at its left or top edge. Otherwise the view
// scrolls just far enough: a right edge of 420 against 400 at zoom 2 adds 2 * 21 = 42.
void CSFCView::EnsureRectVisible(const QRect& rect) {
    const QRect client = ClientDPtoLP(GetClientRect());
    const float zoom = ZoomSetting();
    QPoint position = GetScrollPosition();
    if (rect.width() > client.width() || rect.left() < client.left())
        position.setX(static_cast<int>(zoom * static_cast<float>(rect.left() - sfcgrid::kMargin)));
    else if (sfcgrid::RightOf(rect) > sfcgrid::RightOf(client))
        position.rx() += static_cast<int>(
            zoom * static_cast<float>(sfcgrid::RightOf(rect) - sfcgrid::RightOf(client) + 1));
    if (rect.height() > client.height() || rect.top() < client.top())
        position.setY(static_cast<int>(zoom * static_cast<float>(rect.top())));
    else if (sfcgrid::BottomOf(rect) > sfcgrid::BottomOf(client))
        position.ry() += static_cast<int>(
            zoom * static_cast<float>(sfcgrid::BottomOf(rect) - sfcgrid::BottomOf(client) + 1));
    if (position != GetScrollPosition())
        ScrollToPosition(position);
    update();
}

// Returns true only if the rectangle changed, which DragTo uses to decide on scrolling. The
// elements are collected again even for an equal rectangle, since the chart under it may differ.
bool CSFCView::SetSelectionRect(const QRect& rect) {
    if (rect == m_rcSelect) {
        SelectInRect(rect);
        return false;
    }
    m_rcPrevSelect = m_rcSelect;
    m_rcSelect = rect;
    SelectInRect(rect);
    return true;
}

// Collects the elements in the rectangle and calls Select only on those whose state changes. An
// empty rectangle leaves the selection as it is.
void CSFCView::SelectInRect(const QRect& rect) {
    const CSFCDoc* doc = GetSFCDoc();
    if (rect.isEmpty() || !doc)
        return;
    std::set<CSFCElemBase*> before;
    // These handles keep an element alive once m_selection is cleared, even if the chart has
    // dropped it, so that it can still be unselected below.
    std::map<CSFCElemBase*, CSFCElemPtr> handles;
    for (const CSFCElemPtr& elem : m_selection) {
        before.insert(elem.get());
        handles[elem.get()] = elem;
    }
    m_selection.clear();
    doc->GetSFCMap()->GetElemInArea(rect, &m_selection);
    for (const CSFCElemPtr& elem : m_selection) {
        // erase returns 1 for an element that was selected before, which needs no new call. What
        // stays in the set has left the selection: with A and B before and B and C now, C is
        // selected and A unselected.
        if (before.erase(elem.get()) == 0)
            elem->Select(true);
    }
    for (CSFCElemBase* gone : before)
        m_toUnselect.push_back(handles[gone]);
    for (const CSFCElemPtr& elem : m_toUnselect)
        elem->Select(false);
    m_toUnselect.clear();
}

// Does nothing if the last press lies outside the selection. Otherwise SetCursorCell reduces the
// selection to the cell at the last drag point.
void CSFCView::CollapseSelectionToClick() {
    if (m_rcSelect.contains(m_downPoint)) {
        const tagCoordinate cell = sfcgrid::CellAt(m_grid, m_dragPoint);
        SetCursorCell(cell.nRow, cell.nCol);
    }
}

void CSFCView::GotoCell(int row, int col, int innerRow, int innerCol) {
    if (row < 0 || col < 0)
        return;
    SetCursorCell(row, col);
    setFocus();
    // Only the pair (-1, -1) stops at the chart cell. The ladder is reached through the opened
    // window, and each step may yield null, for example when the cell has no ladder to open.
    if (innerRow == -1 && innerCol == -1)
        return;
    CSFCDoc* doc = GetSFCDoc();
    QMdiSubWindow* window = doc ? doc->OpenLADBlockAt(CSFCElemBase::GetItemKeyByCoordinate(
                                      tagCoordinate(row, col), CSFCElemBase::m_lMaxCols))
                                : nullptr;
    auto* frame = qobject_cast<CMDIChildFrame*>(window);
    if (auto* ladder = frame ? dynamic_cast<CLDView*>(frame->GetActiveView()) : nullptr)
        ladder->SetFocusCell(tagCoordinate(innerRow, innerCol), true);
}

// Monitoring ---------------------------------------------------------------------------------------------

void CSFCView::SetMonitorMode(int mode) {
    if (mode == m_nMonitorMode)
        return;
    m_nMonitorMode = mode;
    // The flag belongs to the element class, not to this view, so it also affects elements of
    // other charts.
    CSFCElemBase::SetDebugStatus(mode == 1);
    update();
}

void CSFCView::NotifyVisibleChanged() const {
    if (m_nMonitorMode == 1)
        CLDDoc::PostMonitorChanged();
}

void CSFCView::OnScroll() {
    // Keep the monitored set in step with what shows.
    const CSFCDoc* doc = GetSFCDoc();
    if (doc) {
        // The visible set has to be rebuilt before the notice goes out, because GetVisibleElements
        // hands out this very map.
        m_visible.RemoveAll();
        doc->GetSFCMap()->GetElemInArea(ClientDPtoLP(GetClientRect()), &m_visible);
    }
    NotifyVisibleChanged();
}

void CSFCView::resizeEvent(QResizeEvent* event) {
    CZoomView::resizeEvent(event);
    if (!HasScrollSizes())
        return;
    // Resizing changes the visible area without a scroll, so the visible set is renewed through
    // OnScroll.
    SelectInRect(m_rcSelect);
    OnScroll();
}

void CSFCView::moveEvent(QMoveEvent* event) {
    CZoomView::moveEvent(event);
    NotifyVisibleChanged();
}

// Painting -----------------------------------------------------------------------------------------------

void CSFCView::OnDraw(QPainter& painter) {
    CSFCDoc* doc = GetSFCDoc();
    if (!doc)
        return;
    const QRect visible = ClientDPtoLP(GetClientRect());
    // Collected before the lock test, so the visible set stays current for a locked unit too,
    // although only the notice is drawn then.
    m_visible.RemoveAll();
    doc->GetSFCMap()->GetElemInArea(visible, &m_visible);
    if (IsUnitLocked()) {
        DrawLockedNotice(painter);
        return;
    }
    // The order sets the layers: elements are drawn last and cover the dots and the selection
    // frame.
    DrawGridDots(painter, visible);
    DrawSelectionFrame(painter);
    DrawElements(painter);
}

void CSFCView::DrawLockedNotice(QPainter& painter) const {
    // Save and restore keep the notice's font and pen from leaking into later drawing.
    painter.save();
    if (const QFont* font = FramePool() ? FramePool()->GetFont(CGDIItems::kFontNotice) : nullptr)
        painter.setFont(*font);
    painter.setPen(g_SettingColour(QStringLiteral("clrLDCommText"), 0));
    painter.drawText(QRect(5, 5, 300, 50), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     g_language.GetString(QStringLiteral("210373"), 1));
    painter.restore();
}

// Draws only the cell corners near the visible area. With a cell height of 50 and an area from 120
// to 330 below the margin, the rows run from 120 / 50 = 2 to 330 / 50 + 1 = 7, one past the edge.
// The upper limit is the row count itself, so the last row gets its lower corners. The minimum of
// 1 for the cell size avoids a division by zero.
void CSFCView::DrawGridDots(QPainter& painter, const QRect& visible) const {
    const int width = std::max(m_grid.width, 1);
    const int height = std::max(m_grid.height, 1);
    const int firstRow = std::max((visible.top() - sfcgrid::kMargin) / height, 0);
    const int lastRow = std::min((sfcgrid::BottomOf(visible) - sfcgrid::kMargin) / height + 1, m_grid.rows);
    const int firstCol = std::max((visible.left() - sfcgrid::kMargin) / width, 0);
    const int lastCol = std::min((sfcgrid::RightOf(visible) - sfcgrid::kMargin) / width + 1, m_grid.cols);
    // A pen of width 0 is cosmetic in Qt: one pixel wide at any zoom.
    painter.setPen(QPen(Qt::black, 0));
    for (int i = firstRow; i <= lastRow; ++i) {
        for (int j = firstCol; j <= lastCol; ++j)
            painter.drawPoint(sfcgrid::kMargin + width * j, sfcgrid::kMargin + height * i);
    }
}

void CSFCView::DrawSelectionFrame(QPainter& painter) const {
    if (m_rcSelect.isEmpty())
        return;
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(m_rcSelect.x(), m_rcSelect.y(), m_rcSelect.width(), m_rcSelect.height()));
}

void CSFCView::DrawElements(QPainter& painter) {
    const CGVTList* globals = CSFCElemBase::GetGVTList();
    for (const auto& entry : m_visible) {
        const CSFCElemPtr& elem = entry.value;
        if (!elem)
            continue;
        if (elem->IsStep()) {
            // A step shows the global variable table's comment of its address.
            QString comment;
            // Without a table or an entry the comment becomes empty, so a text deleted from the
            // table also disappears from the step.
            if (!globals || !globals->GetCommFromAddr(elem->GetSoftAddr(true, nullptr), comment))
                comment.clear();
            // The update flag is set only on a real change, and before Draw, so the same paint
            // already shows the new comment.
            if (comment != elem->GetComment()) {
                elem->SetComment(comment);
                elem->SetUpdateFlag(true);
            }
        }
        elem->Draw(&painter);
    }
}

// Mouse --------------------------------------------------------------------------------------------------

QPoint CSFCView::ToClampedLogical(const QPoint& windowPoint) const {
    return sfcgrid::ClampPoint(m_grid, ClientDPtoLP(windowPoint));
}

void CSFCView::mousePressEvent(QMouseEvent* event) {
    // The view takes the focus even if the unit is locked and the click does nothing else.
    setFocus();
    if (IsUnitLocked() || !GetSFCDoc())
        return;
    const QPoint logical = ToClampedLogical(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_bCapture = true;
        // With Shift the cursor stays put as the anchor and the selection stretches from it to the
        // clicked cell, as in a drag.
        if (event->modifiers() & Qt::ShiftModifier) {
            DragTo(event->position().toPoint());
            return;
        }
        const tagCoordinate cell = sfcgrid::CellAt(m_grid, logical);
        SetCursorCell(cell.nRow, cell.nCol);
        m_downPoint = m_dragPoint = logical;
        update();
    } else if (event->button() == Qt::RightButton) {
        update();
        // A right click inside the selection keeps it, so that a command can act on the whole
        // area; outside, it first selects the clicked cell.
        if (!m_rcSelect.contains(logical)) {
            const tagCoordinate cell = sfcgrid::CellAt(m_grid, logical);
            SetCursorCell(cell.nRow, cell.nCol);
        }
        m_downPoint = m_dragPoint = logical;
    }
}

// Stretches the selection from the cursor cell, which stays fixed during the drag, to the cell
// under the pointer. While the pointer is outside the window the timer repeats this call, and each
// scroll brings new cells under the clamped point.
void CSFCView::DragTo(const QPoint& windowPoint) {
    const bool outside = !GetClientRect().contains(windowPoint);
    if (outside && !m_scrollTimer.isActive())
        m_scrollTimer.start();
    else if (!outside && m_scrollTimer.isActive())
        m_scrollTimer.stop();
    setCursor(Qt::CrossCursor);
    const QPoint logical = ToClampedLogical(windowPoint);
    const tagCoordinate cell = sfcgrid::CellAt(m_grid, logical);
    // Scrolls only when the selection has changed, and then to the cell under the pointer rather
    // than to the whole selection.
    if (SetSelectionRect(sfcgrid::CellSpan(m_grid, GetCursor(), cell)) &&
        sfcgrid::IsInGrid(m_grid, cell.nRow, cell.nCol))
        EnsureRectVisible(sfcgrid::CellRect(m_grid, cell.nRow, cell.nCol));
    m_dragPoint = logical;
    update();
}

void CSFCView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!m_bCapture) {
        // A move event at an unchanged position must not hide a tooltip that is showing.
        if (point != m_lastMousePoint) {
            QToolTip::hideText();
            m_lastMousePoint = point;
        }
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        DragTo(point);
}

void CSFCView::OnScrollTimer() {
    if (!m_bCapture) {
        m_scrollTimer.stop();
        return;
    }
    // A pointer resting outside the window sends no move events, so its position is read directly.
    DragTo(mapFromGlobal(QCursor::pos()));
}

void CSFCView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bCapture)
        return;
    // Releasing any button ends the drag and the auto-scroll, but only the left one moves the
    // cursor.
    m_bCapture = false;
    m_scrollTimer.stop();
    unsetCursor();
    if (event->button() != Qt::LeftButton)
        return;
    const tagCoordinate cell = sfcgrid::CellAt(m_grid, ToClampedLogical(event->position().toPoint()));
    // The members are set directly because SetCursorCell would reduce the dragged selection to a
    // single cell.
    m_nCursorRow = cell.nRow;
    m_nCursorCol = cell.nCol;
    UpdateStatusPanes();
}

void CSFCView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (IsUnitLocked() || !GetSFCDoc())
        return;
    const tagCoordinate cell = sfcgrid::CellAt(m_grid, ToClampedLogical(event->position().toPoint()));
    SetCursorCell(cell.nRow, cell.nCol);
    // SetCursorCell has just selected this one cell, so an empty cell or an element without an
    // inner ladder opens nothing.
    if (m_selection.size() == 1 && GetSelectedElement()->HasInnerLAD())
        RunCommand(ID_OPEN_BLOCK);
}

// Tooltips -----------------------------------------------------------------------------------------------

QString CSFCView::TooltipTextAt(const QPoint& windowPoint) const {
    const CSFCDoc* doc = GetSFCDoc();
    if (!doc || IsUnitLocked())
        return {};
    const tagCoordinate cell = sfcgrid::CellAt(m_grid, ToClampedLogical(windowPoint));
    CSFCElemPtr elem;
    // The lookup can succeed with an empty handle, so both are tested.
    if (!doc->GetSFCMap()->Lookup(CSFCElemBase::GetItemKeyByCoordinate(cell, CSFCElemBase::m_lMaxCols),
                                  elem) ||
        !elem)
        return {};
    QString text = elem->GetSoftAddr(false, nullptr);
    // An asterisk after the address marks an inner ladder that holds no valid element.
    if (elem->HasInnerLAD() && elem->GetLDData() && !elem->GetLDData()->HasValidElem())
        text += u'*';
    if (!elem->GetComment().isEmpty())
        text += u'\n' + elem->GetComment();
    // The limit covers the whole text: an address of 6 characters and the line break leave 79 - 7
    // = 72 for the comment.
    return text.left(kTooltipLength);
}

bool CSFCView::event(QEvent* event) {
    // After a compile the chart is read again from its file.
    if (auto* posted = platform::CPostedMessage::From(event);
        posted && posted->Message() == WM_COMPILE_DONE) {
        if (CSFCDoc* doc = GetSFCDoc())
            doc->ReloadFromFile();
        return true;
    }
    if (TakeFindSheetRequest(event, [this](int request, const FindSheetRequest& texts) {
            OnFindReplaceRequest(request, texts);
        }))
        return true;
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = TooltipTextAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            // The text is escaped before the line breaks become tags, or the tags would be escaped
            // as well. It is also filled in last, so a percent sign with a digit in a comment is
            // not taken for a placeholder.
            const QString rich = QStringLiteral("<div style=\"max-width:%1px\">%2</div>")
                                     .arg(kTooltipWidth)
                                     .arg(text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
            QToolTip::showText(help->globalPos(), rich, this);
        }
        // The event counts as handled even without a text, so the base class does not process it
        // again.
        return true;
    }
    if (TakeShortcutOverride(event))
        return true;
    return CZoomView::event(event);
}
