// Cursor, selection, mouse and keys of the ladder view, and the editing that acts on cells and rows.
#include "ladrion/ladder/ldview.h"

#include "ladrion/ladder/ldmanualinputdlg.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/ladder/drawsettings.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The grid size is shared by all ladder views and can be 0 before the metrics are set, so code
// that divides by it tests for 0 or uses at least 1.
int GridWidth() {
    return static_cast<int>(CLDElement::m_nGridWidth);
}

int GridHeight() {
    return static_cast<int>(CLDElement::m_nGridHeight);
}

// The casts give std::clamp three arguments of one type, which it needs to deduce its template
// parameter.
int ClampCol(int col) {
    return std::clamp(col, static_cast<int>(CLDData::nMinCol), static_cast<int>(CLDData::nMaxCol));
}

} // namespace

// A view without a document counts as not locked here but as read-only in IsReadOnly, so callers
// that go on to use the document must test it themselves.
bool CLDView::IsUnitLocked() const {
    const CLDDoc* doc = GetLDDoc();
    return doc && doc->IsLocked();
}

bool CLDView::IsReadOnly() const {
    const CLDDoc* doc = GetLDDoc();
    return m_bCompare || !doc || doc->IsEditLocked();
}

// A block comment takes up its whole row and is stored in the first column, so that one cell
// decides for every column. The view must have a document.
bool CLDView::CanPlaceInRow() const {
    const CLDElementPtr first = GetLDDoc()->GetElemByCoor(m_cursor.nRow, CLDData::nMinCol);
    return !first || first->GetType() != CLDElement::BlockComm;
}

// Moves the view's cursor and the document's together. A column of -1, as CellAt gives left of the
// cells, becomes the first column, while the row has only a lower limit. Without refresh the focus
// rectangle still shows the old cell until the caller updates it.
void CLDView::SetFocusCell(tagCoordinate cell, bool refresh) {
    m_cursor = tagCoordinate(std::max(cell.nRow, static_cast<int>(CLDData::nMinRow)), ClampCol(cell.nCol));
    if (CLDDoc* doc = GetLDDoc())
        doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    if (refresh)
        Refresh(true, true, false);
}

// With recomputeFocus the selection shrinks to the cell at the cursor. Callers that have set
// m_rcFocus to a range or a whole row must pass false, or their rectangle is lost. The focus is
// updated first because both the painting and the scrolling use it.
void CLDView::Refresh(bool recomputeFocus, bool scrollIntoView, bool rangeFlag) {
    if (recomputeFocus)
        UpdateFocusRect(false);
    m_bRangeSel = rangeFlag;
    repaint();
    if (scrollIntoView)
        EnsureRectVisible(m_rcFocus, false);
    if (recomputeFocus) {
        m_selStart = m_cursor;
        m_rcSelect = m_rcFocus;
    }
    UpdateStatusPane();
}

void CLDView::UpdateStatusPane() const {
    CMainFrame* frame = theApp.GetMainFrame();
    CMainStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    // Several views share one status bar, so only the view in the active frame may write to it.
    if (!bar || !GetParentFrame() || GetDocManager().GetActiveFrame() != GetParentFrame())
        return;
    // The typing mode beside the cell: a typed line replaces the element under the cursor only in
    // overwrite mode, and another editor may have left the pane empty.
    for (int i = 0; i < CMainStatusBar::kPaneCount - 1; ++i) {
        // Indicator i belongs to pane i + 1. Rows and columns count from 0 inside, so the first
        // cell is shown as 1, 1.
        if (CMainStatusBar::kIndicators[size_t(i)] == ID_INDICATOR_POSITION)
            bar->SetPaneText(i + 1, platform::FormatText(g_language.GetString(QStringLiteral("222"), 1),
                                                         m_cursor.nRow + 1, m_cursor.nCol + 1));
        else if (CMainStatusBar::kIndicators[size_t(i)] == ID_INDICATOR_OVERWRITE)
            bar->SetPaneText(i + 1,
                             g_language.GetString(frame->IsOverwriteMode() ? u"210343"_qs : u"210342"_qs, 1));
    }
}

int CLDView::PageRows() const {
    const int height = GridHeight();
    if (height == 0)
        return 1;
    // With a grid height of 50 at 150 % a row takes 75 pixels, so a window 600 high pages by 8
    // rows. At least 1 is returned, so the page keys also move in a very low window.
    return std::max(static_cast<int>(GetClientRect().height() / (height * m_nZoom / 100.0)), 1);
}

// The scroll position is in zoomed pixels, so it is added before the division: at 200 % a point at
// 100 scrolled by 60 gives 80. The left margin is still included, and callers that look for a cell
// subtract it.
QPoint CLDView::ToLogical(const QPoint& point) const {
    const double f = m_nZoom / 100.0;
    const QPoint scroll = GetScrollPosition();
    return {static_cast<int>((point.x() + scroll.x()) / f), static_cast<int>((point.y() + scroll.y()) / f)};
}

tagCoordinate CLDView::CellAt(const QPoint& logical) const {
    // Expects x without the left margin. The sign is tested first because integer division would
    // turn a small negative x into column 0. There is no upper limit on the column, so callers
    // clamp it.
    const int col = logical.x() < 0 ? -1 : logical.x() / std::max(GridWidth(), 1);
    return {GetLDDoc()->GetRowAtY(std::max(logical.y(), 0)), col};
}

// The two cells may come in any order. With columns 1 to 2, a width of 100 and a margin of 40,
// left is 140 and right 338, just inside the last column. A row of height 0 counts as 1 high, so
// that the rectangle does not turn over.
QRect CLDView::RangeRect(tagCoordinate from, tagCoordinate to, bool wholeRows) const {
    CLDDoc* doc = GetLDDoc();
    const int width = GridWidth();
    const int top = doc->GetRowTop(std::min(from.nRow, to.nRow));
    const int lastRow = std::max(from.nRow, to.nRow);
    const int bottom = doc->GetRowTop(lastRow) + std::max(doc->GetRowHeight(lastRow), 1);
    int left = std::min(from.nCol, to.nCol) * width;
    int right = (std::max(from.nCol, to.nCol) + 1) * width;
    if (wholeRows) {
        left = CLDData::nMinCol * width;
        right = (CLDData::nMaxCol + 1) * width;
    }
    const int margin = doc->GetLeftMargin();
    return QRect(QPoint(left + margin, top + 1), QPoint(right + margin - 2, bottom - 1));
}

// Works back from the focus rectangle rather than from m_selStart and m_selEnd, so commands act on
// what is drawn as selected. The rectangle from 140 to 338 in the example of RangeRect gives (140
// - 40) / 100 = 1 and (338 - 40) / 100 = 2.
bool CLDView::GetSelectedCells(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const {
    CLDDoc* doc = GetLDDoc();
    if (!doc || m_rcFocus.isEmpty() || GridWidth() == 0)
        return false;
    const int margin = doc->GetLeftMargin();
    // Win-style edges: right and bottom lie one past the rectangle.
    firstCol = ClampCol((m_rcFocus.left() - margin) / GridWidth());
    lastCol = ClampCol((m_rcFocus.right() + 1 - margin - 1) / GridWidth());
    firstRow = doc->GetRowAtY(m_rcFocus.top());
    lastRow = doc->GetRowAtY(m_rcFocus.bottom());
    return firstRow <= lastRow && firstCol <= lastCol;
}

bool CLDView::SelectionHasElements() const {
    // The answer is kept with the rectangle it was found for, so the copy, cut and delete rules do
    // not scan the cells again for an equal one. A null rectangle is never taken as a match.
    if (m_rcHasElemsFor == m_rcFocus && !m_rcFocus.isNull())
        return m_bHasElems;
    m_rcHasElemsFor = m_rcFocus;
    m_bHasElems = false;
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    if (!GetSelectedCells(firstRow, lastRow, firstCol, lastCol))
        return false;
    CLDDoc* doc = GetLDDoc();
    // The break below leaves only the column loop; the test of m_bHasElems here ends the rows.
    for (int row = firstRow; row <= lastRow && !m_bHasElems; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            const CLDElementPtr elem = doc->GetElemByCoor(row, col);
            // A link leaving the last row downwards is no content of the range.
            if (elem && !(row == lastRow && elem->GetType() == CLDElement::VLine)) {
                m_bHasElems = true;
                break;
            }
        }
    }
    return m_bHasElems;
}

// Keys --------------------------------------------------------------------------------------------------

bool CLDView::event(QEvent* event) {
    // The first one to take the event ends the handling, so accelerators are tried only on events
    // that the input, the compile messages and the find sheet have passed on.
    if (ForwardKeyToInput(event) || HandleInputMessage(event) || TakeCompileMessage(event))
        return true;
    if (TakeFindSheetRequest(event, [this](int request, const FindSheetRequest& texts) {
            OnFindReplaceRequest(request, texts);
        }))
        return true;
    if (TakeShortcutOverride(event))
        return true;
    return CBigScrollView::event(event);
}

void CLDView::keyPressEvent(QKeyEvent* event) {
    // Accelerators go first, so the cases below see only keys that the table does not hold with
    // these modifiers.
    if (const int command = AcceleratorCommand(event->key(), event->modifiers()); command != 0) {
        RunCommand(command);
        return;
    }
    CLDDoc* doc = GetLDDoc();
    if (!doc)
        return;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!CanEdit() || (m_cursor.nRow == CLDData::nMinRow && m_cursor.nCol == CLDData::nMinCol))
            return;
        // Steps back one cell and then clears it, going from the first column to the last column
        // of the row above. The move must refresh the focus, since the clear command deletes what
        // the focus rectangle covers.
        SetFocusCell(m_cursor.nCol == CLDData::nMinCol ? tagCoordinate(m_cursor.nRow - 1, CLDData::nMaxCol)
                                                       : tagCoordinate(m_cursor.nRow, m_cursor.nCol - 1),
                     true);
        RunCommand(ID_EDIT_CLEAR);
        return;
    case Qt::Key_Insert:
        // Combinations that the accelerator table lacks, such as Ctrl+Shift+Insert, must not
        // switch the typing mode.
        if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->ToggleOverwriteMode(true);
            update();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditCell();
        return;
    case Qt::Key_Slash:
        RunCommand(ID_BLOCK_COMMENT);
        return;
    default:
        // The input gets the key before the cursor does, so only keys it does not take can move
        // the cursor.
        if (TypeIntoInput(event))
            return;
        MoveByKey(event->key(), event->modifiers());
        return;
    }
}

// Each case works out a target cell, and the lines after the switch go there and drop any range
// selection. Keys that do not move the cursor return early and so leave the selection alone.
void CLDView::MoveByKey(int key, Qt::KeyboardModifiers modifiers) {
    CLDDoc* doc = GetLDDoc();
    const int endRow = static_cast<int>(doc->GetEndRow());
    tagCoordinate cell = m_cursor;
    const CLDElementPtr elem = doc->GetElemByCoor(cell.nRow, cell.nCol);
    switch (key) {
    case Qt::Key_PageUp:
        cell.nRow = std::max(cell.nRow - PageRows(), static_cast<int>(CLDData::nMinRow));
        break;
    case Qt::Key_PageDown:
        cell.nRow = std::min(cell.nRow + PageRows(), endRow);
        break;
    case Qt::Key_End:
        cell.nCol = CLDData::nMaxCol;
        if (modifiers & Qt::ControlModifier)
            cell.nRow = endRow;
        break;
    case Qt::Key_Home:
        cell.nCol = CLDData::nMinCol;
        if (modifiers & Qt::ControlModifier)
            cell.nRow = CLDData::nMinRow;
        break;
    case Qt::Key_Left:
        if (cell.nCol > CLDData::nMinCol)
            --cell.nCol;
        break;
    case Qt::Key_Up:
        if (cell.nRow > CLDData::nMinRow)
            --cell.nRow;
        break;
    case Qt::Key_Right: {
        // The step is the width of the element, so from a box 3 wide at column 2 the cursor goes
        // to column 5, past the box. A block comment gives 0, and a step beyond the last column
        // leaves the cursor in place.
        const int step = !elem ? 1 : elem->GetType() == CLDElement::BlockComm ? 0 : elem->m_nWidth;
        if (cell.nCol + step <= CLDData::nMaxCol)
            cell.nCol += step;
        break;
    }
    case Qt::Key_Down:
        cell = doc->CellBelow(cell);
        break;
    case Qt::Key_Delete:
        if (CanEdit())
            RunCommand(ID_EDIT_CLEAR);
        return;
    default:
        return;
    }
    SetFocusCell(cell, false);
    Refresh(true, true, false);
}

// Chooses the editor by the element at the cursor: the comment dialog, the call or instruction
// dialog for a whole box, or the input line for one operand or a short instruction. An empty cell
// opens nothing.
void CLDView::EditCell() {
    if (!CanEdit())
        return;
    const CLDElementPtr elem = GetLDDoc()->GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
    if (!elem)
        return;
    if (elem->GetType() == CLDElement::BlockComm) {
        OpenBlockCommentDialog(elem);
        return;
    }
    const QString whole = elem->GetWholeInstruction();
    if (elem->m_bHasParam && elem->m_nRowSpan > 1) {
        const int line = elem->m_nSelParam - (elem->IsCallIns() ? 1 : 0);
        if (line <= 0) {
            if (elem->IsCallIns())
                OpenCallDialog(whole, QStringList{elem->GetFbTitle(true)} + elem->m_arrParamName);
            else
                OpenInstructionDialog(0, whole);
            return;
        }
        ShowManualInput(true, whole, elem->GetType(), elem->m_nSelParam, line != 0, m_rcFocus);
        return;
    }
    if (elem->IsCallIns()) {
        OpenCallDialog(whole, QStringList{elem->GetFbTitle(true)} + elem->m_arrParamName);
        return;
    }
    if (m_pInput)
        return;
    // A link has no instruction text to change, so the input starts empty and without a kind.
    if (elem->IsLine())
        ShowManualInput(true, {}, -1, -1, false);
    else
        ShowManualInput(true, whole, elem->GetType(), elem->m_nSelParam, false);
}

// Mouse -------------------------------------------------------------------------------------------------

void CLDView::mousePressEvent(QMouseEvent* event) {
    CLDDoc* doc = GetLDDoc();
    if (!doc || event->button() != Qt::LeftButton || IsUnitLocked()) {
        CBigScrollView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Marks that the press was taken by this view. Moves and the drag timer extend the selection
    // only while it is set, and the release clears it.
    m_bCapture = true;
    m_lastPointer = event->position().toPoint();
    const bool range = (event->modifiers() & Qt::ShiftModifier) != 0;
    QPoint logical = ToLogical(m_lastPointer);
    logical.rx() -= doc->GetLeftMargin();
    // Shift+click extends from m_cursor, which stays as the anchor. The range flag is set first
    // because DragTo ignores the cursor's own cell while there is no range.
    if (range) {
        m_bRangeSel = true;
        DragTo(m_lastPointer);
        return;
    }
    if (logical.x() < 0) {
        ClickMargin(logical);
        return;
    }
    SetFocusCell(CellAt(logical), false);
    UpdateFocusRect(false);
    m_bRangeSel = false;
    if (const CLDElementPtr elem = doc->GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
        elem && elem->m_bHasParam) {
        QRect line;
        const int index = elem->GetMouseIndex(logical, false, &line);
        elem->m_nSelParam = std::max(index, 0) + (elem->IsCallIns() ? 1 : 0);
        // The line was found in coordinates without the margin, so the margin is added back for
        // drawing.
        if (index > 0 && !line.isEmpty())
            m_rcFocus = line.translated(doc->GetLeftMargin(), 0);
    }
    // Done by hand instead of through Refresh, which would work the focus out anew and could lose
    // the operand line just set.
    m_rcSelect = m_rcFocus;
    m_selStart = m_cursor;
    repaint();
    UpdateStatusPane();
    // With "ClickParam" a click on an operand line of a box types that operand at once.
    if (const CLDElementPtr elem = doc->GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
        elem && elem->m_bHasParam && elem->m_nRowSpan > 1 && CanEdit() &&
        elem->m_nSelParam > (elem->IsCallIns() ? 1 : 0) && g_SettingInt(QStringLiteral("ClickParam"), 0) != 0)
        ShowManualInput(true, elem->GetWholeInstruction(), elem->GetType(), elem->m_nSelParam, true);
}

// Selects the whole row and, on a block comment, also switches its fold. The point must come
// without the left margin, so its x is negative here.
void CLDView::ClickMargin(const QPoint& logical) {
    CLDDoc* doc = GetLDDoc();
    const int row = doc->GetRowAtY(std::max(logical.y(), 0));
    SetFocusCell(tagCoordinate(row, CLDData::nMinCol), false);
    m_rcFocus = RangeRect(m_cursor, m_cursor, true);
    m_rcSelect = m_rcFocus;
    m_selEnd = m_cursor;
    if (const CLDElementPtr comment = doc->GetElemByCoor(row, CLDData::nMinCol);
        comment && comment->GetType() == CLDElement::BlockComm) {
        // The unit's last block comment always stays unfolded.
        const bool last = static_cast<int64_t>(comment->GetKey()) == doc->GetLastCommentKey();
        // A folded comment can be opened in any case, but an open one is folded only if it is not
        // the last.
        if (comment->IsFold() || !last) {
            comment->ChangeFold(comment->m_nFold);
            doc->SetFoldStale();
            doc->MarkAllChanged(true);
            UpdateScrollSizes();
            // Folding changes the row heights, so the rectangle worked out above no longer fits.
            m_rcFocus = RangeRect(m_cursor, m_cursor, true);
            m_rcSelect = m_rcFocus;
            PostMonitorChanged();
        }
    }
    Refresh(false, false, true);
}

// Spans the selection from m_cursor, which does not move during a drag, to the cell at the
// pointer. Outside the window the timer keeps calling this, so the view goes on scrolling while
// the mouse rests.
void CLDView::DragTo(const QPoint& windowPoint) {
    CLDDoc* doc = GetLDDoc();
    m_lastPointer = windowPoint;
    const QRect client = GetClientRect();
    if (client.contains(windowPoint))
        m_dragTimer.stop();
    else if (!m_dragTimer.isActive())
        m_dragTimer.start();
    QPoint logical = ToLogical(windowPoint);
    logical.rx() -= doc->GetLeftMargin();
    // With the pointer in the margin whole rows are selected. The column is then -1 and is clamped
    // to the first one.
    const bool inMargin = logical.x() < 0;
    tagCoordinate cell = CellAt(logical);
    cell.nCol = ClampCol(cell.nCol);
    cell.nRow = std::clamp(cell.nRow, static_cast<int>(CLDData::nMinRow), static_cast<int>(doc->GetEndRow()));
    // A small movement within the clicked cell is not yet a range, so a plain click keeps its
    // focus, including a chosen operand line.
    if (cell.nRow == m_cursor.nRow && cell.nCol == m_cursor.nCol && !m_bRangeSel)
        return;
    m_selEnd = cell;
    const QRect range = RangeRect(m_cursor, cell, inMargin);
    if (range != m_rcFocus) {
        setCursor(Qt::CrossCursor);
        m_rcFocus = range;
        m_rcSelect = range;
        m_bRangeSel = true;
        repaint();
    }
    EnsureRectVisible(GetCellRect(cell, true), false);
    // In a compare the other view follows to the same cell. The cast gives null if there is no
    // partner or it is not a ladder view.
    if (auto* partner = qobject_cast<CLDView*>(GetPartner()))
        partner->EnsureRectVisible(partner->GetCellRect(cell, true), false);
}

void CLDView::OnDragTimer() {
    if (!m_bCapture) {
        m_dragTimer.stop();
        return;
    }
    // The pointer has not moved, but the scroll position has, so the same point now gives a cell
    // further on.
    DragTo(m_lastPointer);
}

void CLDView::mouseMoveEvent(QMouseEvent* event) {
    if (m_bCapture && (event->buttons() & Qt::LeftButton))
        DragTo(event->position().toPoint());
    CBigScrollView::mouseMoveEvent(event);
}

void CLDView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bCapture && event->button() == Qt::LeftButton) {
        m_bCapture = false;
        m_dragTimer.stop();
        unsetCursor();
        const QPoint point = event->position().toPoint();
        CLDDoc* doc = GetLDDoc();
        QPoint logical = ToLogical(point);
        logical.rx() -= doc->GetLeftMargin();
        // Outside the cell area the end cell from the last DragTo stays, which is already clamped
        // to the sheet.
        if (GetClientRect().adjusted(doc->GetLeftMargin(), 0, 0, 0).contains(point) && m_bRangeSel)
            m_selEnd = CellAt(logical);
    }
    CBigScrollView::mouseReleaseEvent(event);
}

void CLDView::mouseDoubleClickEvent(QMouseEvent* event) {
    CMainFrame* frame = theApp.GetMainFrame();
    if (IsUnitLocked() || m_bCompare || (frame && frame->IsBusy()))
        return;
    // Qt sends this event in place of the second press, so the press is run here to set the cursor
    // and the operand line that the editing below relies on.
    mousePressEvent(event);
    if (m_nMonitorState == 1) {
        OnMonitorDoubleClick();
        return;
    }
    EditCell();
}

// Editing -----------------------------------------------------------------------------------------------

void CLDView::DeleteSelection() {
    CLDDoc* doc = GetLDDoc();
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    if (!GetSelectedCells(firstRow, lastRow, firstCol, lastCol))
        return;
    // Block comments are looked for before the deletion, because afterwards nothing would show
    // that the note list has to change.
    bool hadComment = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        const CLDElementPtr first = doc->GetElemByCoor(row, 0);
        hadComment = hadComment || (first && first->GetType() == CLDElement::BlockComm);
    }
    if (!doc->DeleteRange(firstRow, lastRow, firstCol, lastCol))
        return;
    doc->SetFoldStale();
    doc->MarkAllChanged(true);
    Refresh(true, false, false);
    if (hadComment)
        UpdateNoteList(1, 0);
}

void CLDView::DeleteRows() {
    CLDDoc* doc = GetLDDoc();
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    if (!GetSelectedCells(firstRow, lastRow, firstCol, lastCol))
        return;
    bool hadComment = false;
    // Goes from the bottom up, because deleting a row moves up those below it. For rows 3 to 5 the
    // order is 5, 4, 3; from the top, the second step would hit what was row 5.
    for (int row = lastRow; row >= firstRow; --row) {
        const CLDElementPtr first = doc->GetElemByCoor(row, 0);
        hadComment = hadComment || (first && first->GetType() == CLDElement::BlockComm);
        doc->DeleteRow(row);
    }
    doc->SetFoldStale();
    doc->MarkAllChanged(true);
    UpdateScrollSizes();
    Refresh(true, false, false);
    UpdateNoteList(hadComment ? 1 : 0, 0);
}

void CLDView::InsertRows() {
    // A range dragged down from row 4 to row 6 inserts 3 rows. One dragged upwards ends above the
    // cursor, so a single row is inserted at the cursor.
    int count = 1;
    if (m_bRangeSel && m_selEnd.nRow > m_cursor.nRow)
        count = m_selEnd.nRow - m_cursor.nRow + 1;
    if (!GetLDDoc()->InsertRows(m_cursor.nRow, count))
        return;
    UpdateScrollSizes();
    Refresh(true, false, false);
    UpdateNoteList(0, 0);
}

void CLDView::SelectAll() {
    CLDDoc* doc = GetLDDoc();
    m_bRangeSel = true;
    SetFocusCell(tagCoordinate(CLDData::nMinRow, CLDData::nMinCol), false);
    // A vertical link on the last row with elements reaches into the next one, so that row is
    // taken in too. An empty unit still selects its first row.
    int lastRow = std::max(doc->GetMaxElemRow(), 0);
    for (int col = CLDData::nMinCol; col <= CLDData::nMaxCol; ++col) {
        if (const CLDElementPtr elem = doc->GetElemByCoor(lastRow, col); elem && elem->HasVLink()) {
            ++lastRow;
            break;
        }
    }
    m_selEnd = tagCoordinate(lastRow, CLDData::nMaxCol);
    m_rcFocus = RangeRect(m_cursor, m_selEnd, true);
    m_rcSelect = m_rcFocus;
    repaint();
}

void CLDView::UndoRedo(bool redo) {
    CLDDoc* doc = GetLDDoc();
    if (redo ? doc->Redo() : doc->Undo()) {
        UpdateScrollSizes();
        SetFocusCell(m_cursor, true);
    }
    // Runs even if nothing was undone; mode 0 then finds equal notes and stores nothing.
    UpdateNoteList(1, 0);
}

void CLDView::FoldAll(bool unfold) {
    CLDDoc* doc = GetLDDoc();
    // Folding changes which row lies at a given height, so the cursor keeps its height rather than
    // its row number. If 7 rows of equal height above row 10 vanish, the cursor goes to row 17,
    // which now starts where row 10 did.
    const int top = doc->GetRowTop(m_cursor.nRow);
    doc->FoldAllComments(unfold);
    m_cursor.nRow = doc->GetRowAtY(top);
    PostMonitorChanged();
    UpdateScrollSizes();
    SetFocusCell(m_cursor, true);
}

// Mode 0 stores the notes of the unit as current, mode 1 also as saved and writes the project
// file, and mode 2 puts the saved ones back as current. It applies only to stand-alone units with
// a positive file id. The entry is a local one, so changes count only after SetFileProp.
void CLDView::UpdateNoteList(int treeFlag, int mode) {
    CLDDoc* doc = GetLDDoc();
    CProjCenter* project = theApp.GetProjCenter();
    if (!doc || !project || doc->GetFileId() <= 0 || doc->GetMode() != CLDDoc::ModeStandAlone)
        return;
    tagFileProp entry;
    if (!project->GetFileProp(static_cast<uint32_t>(doc->GetFileId()), entry))
        return;
    if (mode == 2) {
        entry.lstCurrentNotes = entry.lstSavedNotes;
    } else {
        QList<tagFileNote> notes;
        doc->GetLDData()->UpdateNoteList(notes);
        // Mode 1 must go on even with equal current notes, since the saved list may still differ
        // from them.
        if (mode == 0 && notes == entry.lstCurrentNotes)
            return;
        entry.lstCurrentNotes = notes;
        if (mode == 1)
            entry.lstSavedNotes = notes;
    }
    project->SetFileProp(static_cast<uint32_t>(doc->GetFileId()), entry, mode == 1);
    if (mode == 1)
        theApp.SaveProjectFile();
    if (const auto& refresh = theApp.GetProjectHooks().refreshFileNotes)
        refresh(doc->GetFileId(), treeFlag != 0);
}
