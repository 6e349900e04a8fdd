// CVSFlexGrid: the selection rectangle, the row marks, the mouse and keys that move them, and scrolling.
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

// The selection is a rectangle between the view's current cell and a far corner kept in m_nRowSel
// and m_nColSel. Changes to it end in NormaliseSelection, which widens it to whole rows if the
// mode asks for that, and ApplySelection, which hands it to Qt's selection model. Mouse events
// from the cells and from the headers meet in PressAt, DragAt and ReleaseAt, with m_drag telling
// what a drag extends. The scrolling methods first bring the hidden rows up to date, as scroll
// positions count shown rows.
int CVSFlexGrid::Row() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int CVSFlexGrid::Col() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void CVSFlexGrid::SetRow(int row) {
    // Column 0 stands in when there is no current cell. The move passes through currentChanged,
    // which draws the far corner to the new cell.
    setCurrentIndex(m_pModel->index(row, qMax(0, Col())));
}

void CVSFlexGrid::SetCol(int col) {
    setCurrentIndex(m_pModel->index(qMax(0, Row()), col));
}

int CVSFlexGrid::RowSel() const {
    // The stored corner can outlive removed rows, so it is clipped on reading: a stored 9 in a
    // grid of 5 rows reads as 4.
    return Row() < 0 ? -1 : qBound(0, m_nRowSel, Rows() - 1);
}

int CVSFlexGrid::ColSel() const {
    return Col() < 0 ? -1 : qBound(0, m_nColSel, Cols() - 1);
}

void CVSFlexGrid::SetRowSel(int row) {
    Select(Row(), Col(), row, ColSel());
}

void CVSFlexGrid::SetColSel(int col) {
    Select(Row(), Col(), RowSel(), col);
}

void CVSFlexGrid::Select(int row, int col, int rowSel, int colSel) {
    const QModelIndex target = m_pModel->index(row, col);
    // A cell outside the grid leaves the current cell and the selection untouched.
    if (!target.isValid()) {
        return;
    }
    // A negative far corner means the target cell itself. Both corners are stored before the
    // current cell moves, because that move emits RowColChange and EnterCell, whose handlers may
    // read them.
    m_nRowSel = rowSel < 0 ? row : rowSel;
    m_nColSel = colSel < 0 ? col : colSel;
    if (target != currentIndex()) {
        // While this flag is set, currentChanged leaves the far corner alone; without it the
        // rectangle would shrink to the target cell. NoUpdate leaves the selecting to
        // ApplySelection.
        m_bSettingCurrent = true;
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        m_bSettingCurrent = false;
    }
    NormaliseSelection();
}

void CVSFlexGrid::SetSelectionMode(SelectionMode mode) {
    m_selectionMode = mode;
    NormaliseSelection();
}

void CVSFlexGrid::NormaliseSelection() {
    if (m_selectionMode == SelectionByRow && Row() >= 0 && Cols() > 0) {
        // Whole rows: from the first data column to the last.
        const int first = qMin(FixedCols(), Cols() - 1);
        if (Col() != first) {
            m_bSettingCurrent = true;
            selectionModel()->setCurrentIndex(m_pModel->index(Row(), first), QItemSelectionModel::NoUpdate);
            m_bSettingCurrent = false;
        }
        m_nColSel = Cols() - 1;
    }
    ApplySelection();
}

void CVSFlexGrid::ApplySelection() {
    if (Row() < 0 || Col() < 0) {
        selectionModel()->clearSelection();
        return;
    }
    // The far corner may lie above or left of the current cell: current row 5 with far row 2
    // selects rows 2 to 5.
    const int top = qMin(Row(), RowSel());
    const int bottom = qMax(Row(), RowSel());
    const int left = qMin(Col(), ColSel());
    const int right = qMax(Col(), ColSel());
    selectionModel()->select(QItemSelection(m_pModel->index(top, left), m_pModel->index(bottom, right)),
                             QItemSelectionModel::ClearAndSelect);
}

bool CVSFlexGrid::IsSelected(int row) const {
    // This mark is stored in the model row and is independent of the selection rectangle.
    const CFlexGridModel::Row* info = m_pModel->RowAt(row);
    return info != nullptr && info->selected;
}

void CVSFlexGrid::SetIsSelected(int row, bool selected) {
    m_pModel->SetRowSelected(row, selected);
}

void CVSFlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // A move from outside Select, such as a plain arrow key, starts a new selection of one cell.
    if (!m_bSettingCurrent) {
        m_nRowSel = current.row();
        m_nColSel = current.column();
        NormaliseSelection();
    }
    if (current != previous) {
        emit RowColChange();
        emit EnterCell();
    }
}

QModelIndex CVSFlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (next.isValid() && next != current) {
        bool cancel = false;
        // The question is asked before the move; returning the current index makes the base class
        // stay where it is. The old row and column are -1 when there was no current cell.
        emit BeforeRowColChange(current.row(), current.column(), next.row(), next.column(), cancel);
        if (cancel) {
            return current;
        }
    }
    return next;
}

void CVSFlexGrid::keyPressEvent(QKeyEvent* event) {
    // Cursor moves skip rows hidden in the view, so its flags must match the model before the key
    // is handled.
    ApplyRowVisibility();
    int key = event->key();
    emit KeyDown(key, event->modifiers());
    // A KeyDown handler swallows the key by setting it to 0. Another value affects only the Shift
    // and arrow handling below, since the base class gets the original event.
    if (key == 0) {
        event->accept();
        return;
    }
    // Shift with an arrow moves the far corner and keeps the current cell.
    if (event->modifiers() == Qt::ShiftModifier && Row() >= 0 && !IsEditing()) {
        int rowStep = 0;
        int colStep = 0;
        switch (key) {
        case Qt::Key_Up:
            rowStep = -1;
            break;
        case Qt::Key_Down:
            rowStep = 1;
            break;
        case Qt::Key_Left:
            colStep = -1;
            break;
        case Qt::Key_Right:
            colStep = 1;
            break;
        default:
            break;
        }
        if (rowStep != 0 || colStep != 0) {
            // With current row 3 and far row 3, Shift+Down moves the far row to 4 and leaves row 3
            // current. The bounds keep the corner out of the fixed cells.
            const int row = qBound(FixedRows(), RowSel() + rowStep, Rows() - 1);
            const int col = qBound(FixedCols(), ColSel() + colStep, Cols() - 1);
            Select(Row(), Col(), row, col);
            ShowCell(row, col);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CVSFlexGrid::EmitMouse(bool down, const QMouseEvent* event) {
    int button = 0;
    // A press reports all the buttons held, a release just the one let go. Pressing right while
    // left is down gives 1 + 2 = 3.
    const Qt::MouseButtons buttons =
        down ? event->buttons() | event->button() : Qt::MouseButtons(event->button());
    if (buttons & Qt::LeftButton) {
        button |= 1;
    }
    if (buttons & Qt::RightButton) {
        button |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        button |= 4;
    }
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) {
        shift |= 1;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        shift |= 2;
    }
    if (event->modifiers() & Qt::AltModifier) {
        shift |= 4;
    }
    // The event may come from a header with its own coordinates. Going through the global position
    // makes them relative to the cell area, so points above or left of it are negative.
    const QPoint pos = viewport()->mapFromGlobal(event->globalPosition().toPoint());
    if (down) {
        emit MouseDown(button, shift, PixelsToTwips(pos.x()), PixelsToTwips(pos.y()));
    } else {
        emit MouseUp(button, shift, PixelsToTwips(pos.x()), PixelsToTwips(pos.y()));
    }
}

bool CVSFlexGrid::HeaderCell(QObject* watched, const QPoint& pos, int& row, int& col) const {
    if (watched == horizontalHeader()->viewport()) {
        row = 0;
        // Past the last section this is -1, yet the method still returns true, because the event
        // does belong to a header.
        col = horizontalHeader()->logicalIndexAt(pos.x());
        return true;
    }
    if (watched == verticalHeader()->viewport()) {
        row = verticalHeader()->logicalIndexAt(pos.y());
        col = 0;
        return true;
    }
    if (watched != nullptr && watched == m_pCorner) {
        row = 0;
        col = 0;
        return true;
    }
    return false;
}

bool CVSFlexGrid::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    int row = -1;
    int col = -1;
    // The cast is reached only for the mouse types tested above, since `||` stops at the first
    // true operand.
    if (!mouse || !HeaderCell(watched, static_cast<QMouseEvent*>(event)->position().toPoint(), row, col)) {
        return QTableView::eventFilter(watched, event);
    }
    auto* mouseEvent = static_cast<QMouseEvent*>(event);
    // The edge of a column header resizes the column as the header does it.
    const QHeaderView* header = horizontalHeader();
    const bool onEdge = watched == header->viewport() && header->testAttribute(Qt::WA_SetCursor) &&
                        header->cursor().shape() == Qt::SplitHCursor;
    // Once a resize has begun, the header gets every mouse event up to and including the release,
    // even when the pointer has left the edge.
    if (m_bHeaderResizing || (type == QEvent::MouseButtonPress && onEdge)) {
        m_bHeaderResizing = type != QEvent::MouseButtonRelease;
        return false;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        PressAt(row, col, mouseEvent, false);
        break;
    case QEvent::MouseButtonRelease:
        ReleaseAt(row, col, mouseEvent, false);
        break;
    case QEvent::MouseButtonDblClick:
        m_nMouseRow = row;
        m_nMouseCol = col;
        emit DblClick();
        break;
    default:
        if (m_drag == Drag::None) {
            m_nMouseRow = row;
            m_nMouseCol = col;
            return false; // hovering: the header shows its resize cursor
        }
        DragAt(row, col, mouseEvent, false);
        break;
    }
    // Consuming the event keeps the header from acting on the click itself.
    return true;
}

void CVSFlexGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    PressAt(rowAt(pos.y()), columnAt(pos.x()), event, true);
}

void CVSFlexGrid::PressAt(int row, int col, QMouseEvent* event, bool fromCells) {
    m_nMouseRow = row;
    m_nMouseCol = col;
    EmitMouse(true, event);
    if (event->button() != Qt::LeftButton || row < 0 || col < 0) {
        // A press beside the cells still gets the base class's handling, but only when it came
        // from the cell area and not from a header.
        if (fromCells && event->button() != Qt::RightButton) {
            QTableView::mousePressEvent(event);
        }
        return; // a right button leaves the selection to the menu that follows
    }
    // The cell button and the outline box come before selecting, so pressing either leaves the
    // current cell and the selection alone.
    if (fromCells && CellButtonRect(row, col).contains(event->position().toPoint())) {
        emit CellButtonClick(row, col);
        return;
    }
    if (fromCells && HitsOutlineBox(row, col, event->position().toPoint())) {
        ToggleNode(row);
        return;
    }
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && Row() >= 0;
    const bool rowHeader = col < FixedCols() && row >= FixedRows();
    const bool colHeader = row < FixedRows() && col >= FixedCols();
    if (rowHeader) {
        // The row-number column selects whole rows.
        const int first = qMin(FixedCols(), Cols() - 1);
        // Shift keeps the current row as the anchor and moves the far row: current row 2 and a
        // press on row 6 select rows 2 to 6.
        Select(extend ? Row() : row, first, row, Cols() - 1);
        m_drag = Drag::Rows;
    } else if (colHeader) {
        Select(FixedRows(), col, Rows() - 1, col);
        m_drag = Drag::Cols;
    } else if (row >= FixedRows() && col >= FixedCols()) {
        // Extending keeps the current cell, so BeforeRowColChange is not asked.
        if (extend) {
            Select(Row(), Col(), row, col);
        } else {
            const QModelIndex current = currentIndex();
            if (current.row() != row || current.column() != col) {
                bool cancel = false;
                emit BeforeRowColChange(current.row(), current.column(), row, col, cancel);
                // Leaving here also leaves m_drag unset, so a refused move does not turn into a
                // drag.
                if (cancel) {
                    return;
                }
            }
            if (fromCells) {
                QTableView::mousePressEvent(event); // a check box under the pointer
            }
            // Comes after the base class so that this rectangle replaces whatever the base class
            // selected on the press.
            Select(row, col);
        }
        m_drag = Drag::Cells;
    }
}

void CVSFlexGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    TrackMouse(pos);
    // If the button is no longer held, the drag ends here, which covers a release that never
    // reached the grid.
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) {
        m_drag = Drag::None;
        QTableView::mouseMoveEvent(event);
        return;
    }
    DragAt(m_nMouseRow, m_nMouseCol, event, true);
}

void CVSFlexGrid::DragAt(int row, int col, QMouseEvent* event, bool /*fromCells*/) {
    m_nMouseRow = row;
    m_nMouseCol = col;
    if (!(event->buttons() & Qt::LeftButton)) {
        m_drag = Drag::None;
        return;
    }
    // A pointer beyond the rows gives -1 and keeps the last far row; one over a fixed row is moved
    // to the first data row. Columns work the same way.
    row = qBound(FixedRows(), row < 0 ? RowSel() : row, Rows() - 1);
    col = qBound(FixedCols(), col < 0 ? ColSel() : col, Cols() - 1);
    switch (m_drag) {
    case Drag::Rows:
        // The anchor stays at the current cell. A drag over row headers moves only the far row,
        // one over column headers only the far column.
        Select(Row(), Col(), row, Cols() - 1);
        break;
    case Drag::Cols:
        Select(Row(), Col(), Rows() - 1, col);
        break;
    case Drag::Cells:
        Select(Row(), Col(), row, col);
        break;
    case Drag::None:
        return;
    }
    ShowCell(row, col);
}

void CVSFlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    ReleaseAt(rowAt(pos.y()), columnAt(pos.x()), event, true);
}

void CVSFlexGrid::ReleaseAt(int row, int col, QMouseEvent* event, bool fromCells) {
    m_nMouseRow = row;
    m_nMouseCol = col;
    // Cleared before the base class and the signals run, so a handler that moves the selection is
    // not taken for part of a drag.
    m_drag = Drag::None;
    if (fromCells) {
        QTableView::mouseReleaseEvent(event);
    }
    EmitMouse(false, event);
    emit Click();
}

void CVSFlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
    if (HitsOutlineBox(m_nMouseRow, m_nMouseCol, event->position().toPoint())) {
        // The first press has already toggled the node, and Qt sends the second as a double click,
        // so toggling here makes two quick clicks count as two.
        ToggleNode(m_nMouseRow);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
    // Looked up after DblClick, whose handlers may have scrolled or changed the grid.
    const QModelIndex cell = indexAt(event->position().toPoint());
    // IsEditing keeps a second editor from opening when the base class or a handler has already
    // started one.
    if (m_editMode == EditKbdMouse && cell.isValid() && !IsEditing()) {
        setCurrentIndex(cell);
        edit(cell, AllEditTriggers, nullptr);
    }
}

void CVSFlexGrid::TrackMouse(const QPoint& pos) {
    m_nMouseRow = rowAt(pos.y());
    m_nMouseCol = columnAt(pos.x());
}

int CVSFlexGrid::TopRow() const {
    // Visibility is brought up to date even in this const getter, because rowAt depends on which
    // rows are hidden.
    const_cast<CVSFlexGrid*>(this)->ApplyRowVisibility();
    const int row = rowAt(0);
    // With no row at the top edge the first data row is given, or -1 for a grid without rows.
    return row < 0 ? qMin(FixedRows(), Rows() - 1) : row;
}

int CVSFlexGrid::BottomRow() const {
    const_cast<CVSFlexGrid*>(this)->ApplyRowVisibility();
    const int row = rowAt(viewport()->height() - 1);
    if (row >= 0) {
        return row;
    }
    // The rows end above the bottom edge: the last shown row.
    for (int last = Rows() - 1; last >= 0; --last) {
        if (!isRowHidden(last)) {
            return last;
        }
    }
    // No rows, or all of them hidden.
    return -1;
}

void CVSFlexGrid::SetTopRow(int row) {
    if (row < 0 || row >= Rows()) {
        return;
    }
    ApplyRowVisibility();
    // Rows set a moment ago: the scroll range follows them before the value is set.
    updateGeometries();
    // Per-item scrolling counts the rows shown above it.
    int shown = 0;
    // For row 10 with rows 3 and 4 hidden, the scroll value is 8.
    for (int above = 0; above < row; ++above) {
        shown += isRowHidden(above) ? 0 : 1;
    }
    verticalScrollBar()->setValue(shown);
}

int CVSFlexGrid::LeftCol() const {
    const int col = columnAt(0);
    // Unlike TopRow, this falls back to column 0 even when there are fixed columns.
    return col < 0 ? 0 : col;
}

void CVSFlexGrid::SetLeftCol(int col) {
    if (col < 0 || col >= Cols()) {
        return;
    }
    int shown = 0;
    for (int left = 0; left < col; ++left) {
        // Hidden columns take no scroll step, as with rows: column 5 with one hidden before it
        // gives 4.
        shown += isColumnHidden(left) ? 0 : 1;
    }
    horizontalScrollBar()->setValue(shown);
}

void CVSFlexGrid::ShowCell(int row, int col) {
    ApplyRowVisibility();
    const QModelIndex cell = m_pModel->index(row, col);
    if (cell.isValid()) {
        // Refreshes the scroll range first, so that a row added just now can be reached;
        // EnsureVisible then scrolls no further than needed.
        updateGeometries();
        scrollTo(cell, EnsureVisible);
    }
}

void CVSFlexGrid::RememberScroll() {
    // Takes the present position as the one already reported, so that NoticeScroll stays silent
    // until it changes again.
    m_nLastTop = TopRow();
    m_nLastLeft = LeftCol();
}

void CVSFlexGrid::NoticeScroll() {
    const int top = TopRow();
    const int left = LeftCol();
    if (top != m_nLastTop || left != m_nLastLeft) {
        const int oldTop = m_nLastTop;
        const int oldLeft = m_nLastLeft;
        // Stored before the signal, so that a handler which scrolls again is compared with the new
        // position and the same change is not reported twice.
        m_nLastTop = top;
        m_nLastLeft = left;
        emit AfterScroll(oldTop, oldLeft, top, left);
    }
}
