// CVSFlexGrid: hidden rows, the outline (levels, nodes, folding) and sorting a range of rows.
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <vector>

namespace {
// Fold and hide state lives in the model's rows, while the view keeps its own hidden flag by row
// number. The setters change the model row first and then call ApplyRowVisibility, which works out
// from the marks, levels and folded nodes which rows the view shows. Mouse hits on the outline box
// lead through HitsOutlineBox to ToggleNode. Sort reorders model rows inside the selected range
// and then brings the view's selection and hidden flags back in line.
constexpr int kIndentPixels = 12;
constexpr int kBoxPixels = 9;
} // namespace

bool CVSFlexGrid::RowHidden(int row) const {
    return row >= 0 && row < Rows() && isRowHidden(row);
}

void CVSFlexGrid::SetRowHidden(int row, bool hidden) {
    // RowAt returns null for a row outside the grid, so such a write is ignored; an unchanged mark
    // skips the walk over the rows.
    if (CFlexGridModel::Row* info = m_pModel->RowAt(row); info != nullptr && info->hidden != hidden) {
        info->hidden = hidden;
        ApplyRowVisibility(row);
    }
}

void CVSFlexGrid::ApplyRowVisibility(int first) {
    // The folded nodes above `first` still hide what follows them: walk from the start of the outline block.
    const int rows = Rows();
    // Holds at most one level, because a node is pushed only while this is empty. With a folded
    // node of level 1 at row 3, rows 4 and 5 at levels 2 and 3 are hidden, and row 6 at level 1
    // pops the entry and shows again.
    std::vector<int> foldedLevels; // the level of the folded node that holds the current row
    for (int row = 0; row < rows; ++row) {
        const CFlexGridModel::Row& info = *m_pModel->RowAt(row);
        while (!foldedLevels.empty() && info.outlineLevel <= foldedLevels.back()) {
            foldedLevels.pop_back();
        }
        const bool hidden = info.hidden || !foldedLevels.empty();
        // Rows above `first` take part in the walk but are left as they are in the view; comparing
        // first avoids needless view updates.
        if (row >= first && isRowHidden(row) != hidden) {
            setRowHidden(row, hidden);
        }
        // Inside a folded node already, a node's own fold changes nothing that is shown.
        if (info.node && info.collapsed == OutlineCollapsed && foldedLevels.empty()) {
            foldedLevels.push_back(info.outlineLevel);
        }
    }
}

void CVSFlexGrid::SetOutlineCol(int col) {
    m_nOutlineCol = col;
    viewport()->update();
}

int CVSFlexGrid::RowOutlineLevel(int row) const {
    const CFlexGridModel::Row* info = m_pModel->RowAt(row);
    return info != nullptr ? info->outlineLevel : 0;
}

void CVSFlexGrid::SetRowOutlineLevel(int row, int level) {
    if (CFlexGridModel::Row* info = m_pModel->RowAt(row); info != nullptr && info->outlineLevel != level) {
        info->outlineLevel = qMax(0, level);
        // The new level can put this row inside or outside a fold above it, and can also end or
        // extend that fold for the rows below, so the pass starts at the row itself.
        ApplyRowVisibility(row);
    }
}

bool CVSFlexGrid::IsSubtotal(int row) const {
    const CFlexGridModel::Row* info = m_pModel->RowAt(row);
    return info != nullptr && info->node;
}

void CVSFlexGrid::SetIsSubtotal(int row, bool node) {
    if (CFlexGridModel::Row* info = m_pModel->RowAt(row); info != nullptr && info->node != node) {
        info->node = node;
        ApplyRowVisibility(row);
    }
}

int CVSFlexGrid::IsCollapsed(int row) const {
    const CFlexGridModel::Row* info = m_pModel->RowAt(row);
    return info != nullptr ? info->collapsed : OutlineExpanded;
}

void CVSFlexGrid::SetIsCollapsed(int row, int state) {
    // Any state other than OutlineCollapsed counts as expanded, so the model holds just these two
    // values.
    state = state == OutlineCollapsed ? OutlineCollapsed : OutlineExpanded;
    if (CFlexGridModel::Row* info = m_pModel->RowAt(row); info != nullptr && info->collapsed != state) {
        info->collapsed = state;
        // A fold hides what follows the node, never the node itself, so the pass starts one row
        // further down.
        ApplyRowVisibility(row + 1);
        viewport()->update();
    }
}

void CVSFlexGrid::CollapseLevel(int level) {
    for (int row = 0; row < Rows(); ++row) {
        CFlexGridModel::Row& info = *m_pModel->RowAt(row);
        if (info.node && info.outlineLevel == level) {
            // Written straight to the model so that one visibility pass after the loop serves all
            // the nodes, instead of one pass for each.
            info.collapsed = OutlineCollapsed;
        }
    }
    ApplyRowVisibility();
    viewport()->update();
}

bool CVSFlexGrid::HasChildren(int row) const {
    // Rows are in outline order, so looking at the next row is enough: a deeper level there means
    // the node has something to fold.
    return IsSubtotal(row) && row + 1 < Rows() && RowOutlineLevel(row + 1) > RowOutlineLevel(row);
}

QRect CVSFlexGrid::OutlineBoxRect(const QRect& cell, int row) const {
    // At level 2 the box starts 2 + 2 * 12 = 26 pixels right of the cell's left edge.
    const int left = cell.left() + 2 + RowOutlineLevel(row) * kIndentPixels;
    return {left, cell.center().y() - kBoxPixels / 2, kBoxPixels, kBoxPixels};
}

bool CVSFlexGrid::HitsOutlineBox(int row, int col, const QPoint& pos) const {
    // The test for a negative column keeps a miss from matching a negative outline column.
    if (col < 0 || col != m_nOutlineCol || row < FixedRows() || !HasChildren(row)) {
        return false;
    }
    const QRect box = OutlineBoxRect(visualRect(m_pModel->index(row, col)), row);
    return box.adjusted(-2, -2, 2, 2).contains(pos);
}

void CVSFlexGrid::ToggleNode(int row) {
    const int state = IsCollapsed(row) == OutlineCollapsed ? OutlineExpanded : OutlineCollapsed;
    SetIsCollapsed(row, state);
    // Emitted here and not in SetIsCollapsed, so folding from code stays silent; handlers find the
    // new state already in place.
    emit AfterCollapse(row, state);
}

void CVSFlexGrid::Sort(SortOrder order, const CompareFn& compare) {
    if (order == SortNone || Row() < 0 || (order == SortCustom && !compare)) {
        return;
    }
    // Fixed rows are cut off the range, so a selection that reaches into the header leaves it in
    // place.
    const int first = qMax(FixedRows(), qMin(Row(), RowSel()));
    const int last = qMax(Row(), RowSel());
    const int left = qMin(Col(), ColSel());
    const int right = qMax(Col(), ColSel());
    std::function<bool(int, int)> less;
    if (order == SortCustom) {
        // The callback gets row numbers from before the sort. It is held by reference, which is
        // enough because `less` is used only within this call.
        less = [&compare](int a, int b) { return compare(a, b) < 0; };
    } else {
        const int sign = order == SortGenericAscending ? 1 : -1;
        less = [this, sign, left, right](int a, int b) {
            // Columns are keys from left to right; a later one counts only when the earlier ones
            // are equal.
            for (int col = left; col <= right; ++col) {
                const QString& textA = m_pModel->Text(a, col);
                const QString& textB = m_pModel->Text(b, col);
                bool numberA = false;
                bool numberB = false;
                const double valueA = textA.toDouble(&numberA);
                const double valueB = textB.toDouble(&numberB);
                int result = 0;
                // Two numbers compare by value, so "9" comes before "10"; otherwise both are
                // compared as text.
                if (numberA && numberB) {
                    result = valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
                } else {
                    result = textA.compare(textB, Qt::CaseInsensitive);
                }
                if (result != 0) {
                    // For 9 against 10 the result is -1: ascending gives -1 < 0, true, and
                    // descending gives 1 < 0, false. Equal rows answer false both ways and keep
                    // their order.
                    return sign * result < 0;
                }
            }
            return false;
        };
    }
    const int row = Row();
    const int col = Col();
    const int rowSel = RowSel();
    const int colSel = ColSel();
    m_pModel->SortRows(first, last, less);
    // The current cell and the selection keep their numbers, not their rows.
    Select(row, col, rowSel, colSel);
    // The hidden marks and levels moved with their rows, but the view's flags belong to row
    // numbers and must be set anew.
    ApplyRowVisibility(first);
}
