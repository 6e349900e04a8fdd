// Painting of the cells a rectangle of the view shows, with the network labels in the row margin.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/gdiitems.h"

#include <QPainter>

#include <algorithm>

// Works out the visible rows and columns first, then draws the cells in that range. The clip is in
// unscrolled ladder coordinates; the scroll offsets are applied at drawing. Painting also updates
// the elements' widths, marks and tops, so it is not a read-only pass.
void CLDDoc::DrawRange(QPainter* dc, const QRect& clip, int viewMode, int scrollX, int scrollY) {
    const int width = static_cast<int>(CLDElement::m_nGridWidth);
    const int height = static_cast<int>(CLDElement::m_nGridHeight);
    if (!dc || width == 0 || height == 0)
        return;
    QRect rect = clip.normalized();
    rect.translate(-m_nLeftMargin, 0);
    // Columns count from the right end of the margin. With a margin of 40 and a width of 50, a
    // clip starting at x 170 gives 130 / 50 = column 2; the clamp keeps a clip that begins in the
    // margin at column 0.
    const int firstCol = std::clamp(rect.left() / width, 0, static_cast<int>(CLDData::nMaxCol));
    const int lastCol = std::clamp(rect.right() / width, 0, static_cast<int>(CLDData::nMaxCol));

    int firstY = 0;
    int firstRow = GetRowAtY(rect.top(), &firstY);
    const int maxRow = LastElemRow();
    int lastRow = firstRow;
    // Past the last element row there is nothing to measure, so rows are counted at the grid
    // height: with 50 pixels left and a height of 20, 50 / 20 + 1 adds 3 rows.
    for (int y = firstY;; ++lastRow) {
        if (lastRow > maxRow) {
            lastRow += std::max(rect.bottom() - y, 0) / height + 1;
            break;
        }
        y += GetRowHeight(lastRow);
        if (y > rect.bottom())
            break;
    }
    // The row above may reach into the rectangle (links, a box's lower rows).
    while (firstRow > 0) {
        // Rows of height 0 are stepped over, so the range grows up to a row that really shows.
        --firstRow;
        const int above = GetRowHeight(firstRow);
        firstY -= above;
        if (above != 0)
            break;
    }
    // A parameter box is drawn from its own first row, so a box that starts higher pulls firstRow
    // and firstY up to it.
    if (const CLDElementPtr box = FindCoveringElem(firstRow, lastCol, true);
        box && box->m_bHasParam && box->m_nRow < firstRow) {
        for (int row = firstRow - 1; row >= box->m_nRow; --row)
            firstY -= GetRowHeight(row);
        firstRow = box->m_nRow;
    }
    CLDElement::m_nLeftMargin = m_nLeftMargin;

    // The block comment at or above the first row sets the starting mark, 4 if bit 0 of its state
    // is set; block comments met further down replace it.
    uint8_t mark = 0;
    if (!m_bCompareCopy) {
        CLDElementPtr comment;
        if (IsBlockCommentRow(CommentRowAtOrAbove(firstRow), &comment))
            mark = (comment->m_nCommState & 1) ? 4 : 0;
    }

    CDataManageCenter* hub = theApp.GetDataCenter();
    bool resized = false;
    int y = firstY;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int rowHeight = GetRowHeight(row);
        if (rowHeight == 0)
            continue;
        for (int col = GetFirstCoveredCol(row, firstCol); col <= lastCol; ++col) {
            CLDElementPtr elem = GetElemByCoor(row, col);
            if (!elem)
                continue;
            const int oldWidth = elem->m_nWidth;
            if (elem->UpdateParamerCol() && elem->m_nWidth != oldWidth) {
                // The setting of the cell width changed since the ladder was laid out.
                const int link = elem->m_bVLine;
                // This step runs outside the undo history, which is therefore cleared after
                // painting. If the resize fails, the old width is put back so that the element
                // still matches the layout.
                UNDO::MultiCommand step;
                if (ResizeElement(elem, oldWidth, elem->m_nWidth, step) && step.Execute()) {
                    elem->m_bVLine = link;
                    elem->SetPosition(row, col);
                    AddElement(elem);
                    resized = true;
                } else {
                    elem->m_nWidth = static_cast<uint16_t>(oldWidth);
                }
            }
            if (!m_bCompareCopy) {
                if (elem->GetType() == CLDElement::BlockComm)
                    mark = (elem->m_nCommState & 1) ? 4 : 0;
                if (elem->m_byState != mark) {
                    elem->m_byState = mark;
                    elem->m_dwMark = 1;
                }
            }
            if (elem->m_nTop != y) {
                elem->m_nTop = y;
                elem->m_dwMark = 1;
            }
            elem->Draw(dc, viewMode == VIEW_MONITOR ? VIEW_MONITOR : VIEW_EDIT, &m_pLDData->m_LVTList, hub,
                       scrollX, scrollY);
        }
        y += rowHeight;
    }

    if (scrollX < m_nLeftMargin && !IsModified() && m_pLDData->m_LVTList.m_nPOUType != CLVTList::POU_FB &&
        !m_bCompareCopy)
        DrawNetworkLabels(dc, firstRow, lastRow, scrollX, scrollY);

    if (resized) {
        ClearHistory();
        MarkAllChanged(true);
        RefreshView(true);
    }
}

void CLDDoc::DrawNetworkLabels(QPainter* dc, int firstRow, int lastRow, int scrollX, int scrollY) {
    const auto [first, last] = GetNetworkRange(firstRow, lastRow);
    if (first < 0)
        return;
    const QFont* font =
        CLDElement::m_pLDGDIItems ? CLDElement::m_pLDGDIItems->GetFont(CGDIItems::kFontEditor) : nullptr;
    dc->save();
    if (font)
        dc->setFont(*font);
    dc->setBackgroundMode(Qt::TransparentMode);
    const QList<uint16_t>& networks = m_pLDData->GetNetworks();
    for (int i = first; i <= last; ++i) {
        const int row = networks[i];
        if (GetRowHeight(row) == 0)
            continue;
        const CLDElementPtr head = GetElemByCoor(row, 0);
        // m_nStepStart counts from 0, so 0 shows as N1; without a head element, or with a negative
        // start, the label is empty.
        const QString label =
            head && head->m_nStepStart >= 0 ? QStringLiteral("N%1").arg(head->m_nStepStart + 1) : QString();
        const int top = GetRowTop(row) + static_cast<int>(CLDElement::m_nGridText) - scrollY + 1;
        const QRect box(1 - scrollX, top, m_nLeftMargin - (1 - scrollX),
                        static_cast<int>(CLDElement::m_nGridGraph));
        dc->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    }
    dc->restore();
}
