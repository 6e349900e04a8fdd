// The local variable pane in the project compare: rows coloured by their compare marks, the partner kept in
// step, and the walk from difference to difference.
#include "ladrion/tables/lvtview.h"

#include "ladrion/tables/comparemarks.h"
#include "ladrion/workspace/comparedetailview.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"

// Ties two local variable panes together for a compare: rows are coloured by their marks,
// scrolling and cell selection are copied to the partner, and a step to a difference moves both
// panes. Marks are read by zero-based row, while grid row 0 is the header, so GotoRow adds one.
// The m_bFollowing flag of either pane stops the partner from echoing a move back.
void CLVTView::SetCompareMode(CLVTView* partner) {
    m_bCompare = true;
    m_pPartner = partner;
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
}

void CLVTView::ColourCompareRow(int row, quint8 mark) {
    const QColor colour = CompareMarkColour(mark);
    // The top bit of the mark does not count here: 0x80 alone gives the grey address cell, 0x81
    // the mark's colour.
    m_pGrid->SetCellBackColor(row, COL_ADDRESS, (mark & 0x7F) ? colour : QColor(240, 240, 240));
    for (int col = COL_NAME; col <= COL_COMMENT; ++col)
        m_pGrid->SetCellForeColor(row, col, colour);
}

quint8 CLVTView::RowMark(int row) const {
    if (!m_pList)
        return 0;
    if (const CCustomVarData* set = GetVarSet())
        return row < set->GetCount() ? set->GetAt(row)->m_cCompareMark : 0;
    return row < m_pList->GetSize() ? m_pList->GetAt(row)->GetCompareMark() : 0;
}

void CLVTView::GotoRow(int row) {
    if (row < 0 || row + 1 >= m_pGrid->Rows())
        return;
    m_pGrid->Select(row + 1, COL_ADDRESS, row + 1, COL_COMMENT);
    m_pGrid->ShowCell(row + 1, COL_NAME);
}

bool CLVTView::StepToDifference(bool forward) {
    // Grid row 5 is item 4, hence the minus one; the row count likewise leaves out the header.
    const int row = NextDifferentRow(m_pGrid->Row() - 1, forward, m_pGrid->Rows() - 1,
                                     [this](int r) { return RowMark(r); });
    if (row < 0)
        return false;
    GotoRow(row);
    if (m_pPartner)
        m_pPartner->GotoRow(row);
    return true;
}

void CLVTView::FollowScroll() {
    if (!m_pPartner || m_bFollowing || m_pPartner->m_bFollowing)
        return;
    m_bFollowing = true;
    m_pPartner->m_pGrid->SetTopRow(m_pGrid->TopRow());
    m_pPartner->m_pGrid->SetLeftCol(m_pGrid->LeftCol());
    m_bFollowing = false;
}

void CLVTView::FollowCell(int row, int column) {
    if (!m_pPartner || m_bFollowing || m_pPartner->m_bFollowing || row < 0)
        return;
    m_bFollowing = true;
    m_pPartner->m_pGrid->SetTopRow(m_pGrid->TopRow());
    if (row < m_pPartner->m_pGrid->Rows())
        m_pPartner->m_pGrid->Select(row, column);
    m_bFollowing = false;
}

void RegisterLVTComparePanes() {
    RegisterCompareLocalsPanes([](CLVTList* own, CLVTList* other, int programKind) {
        auto* left = new CLVTView;
        auto* right = new CLVTView;
        // The mode is set before the lists, because rows shown earlier would lack the compare
        // colours.
        left->SetCompareMode(right);
        right->SetCompareMode(left);
        left->SetLVTList(own);
        right->SetLVTList(other);
        left->SetPOUType(programKind);
        right->SetPOUType(programKind);
        return ComparePanePair{left, right, nullptr, nullptr};
    });
}
