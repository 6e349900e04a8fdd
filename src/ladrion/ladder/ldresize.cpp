// A change of an element's width in its row: the cells it gives up are filled with horizontal lines, the
// cells it needs are taken from empty cells and plain lines, and the rest of the row moves right.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"

namespace {

bool IsPlainLine(const CLDElementPtr& elem) {
    return elem && elem->GetType() == CLDElement::HLine && !elem->m_bVLine;
}

} // namespace

bool CLDDoc::ShiftRowRight(int row, int col, int count, UNDO::MultiCommand& step) {
    auto move = std::make_unique<CLDMoveCommand>(this, count, 0);
    bool any = false;
    for (int c = col; c <= CLDData::nMaxCol; ++c) {
        const CLDElementPtr elem = GetElemByCoor(row, c);
        if (!elem)
            continue;
        if (elem->m_nCol + elem->m_nWidth - 1 + count > CLDData::nMaxCol)
            return false;
        move->AddElement(elem);
        any = true;
    }
    if (any)
        step.AddCommand(std::move(move));
    return true;
}

bool CLDDoc::ResizeElement(const CLDElementPtr& elem, int oldWidth, UNDO::MultiCommand& step) {
    if (!elem)
        return false;
    const int row = elem->m_nRow;
    const int col = elem->m_nCol;
    const int newWidth = elem->m_nWidth;
    auto removeLines = std::make_unique<CLDElemCommand>(false, this);
    auto addLines = std::make_unique<CLDElemCommand>(true, this);
    if (newWidth < oldWidth) {
        if (!elem->IsOutput()) {
            for (int c = col + newWidth; c < col + oldWidth && c <= CLDData::nMaxCol; ++c) {
                CLDElementPtr line = CLDData::CreateCorrespondElem(CLDElement::HLine);
                line->SetPosition(row, c);
                addLines->AddElement(line);
            }
        }
    } else if (newWidth > oldWidth) {
        int taken = 0;
        for (int c = col + oldWidth; taken < newWidth - oldWidth && c <= CLDData::nMaxCol; ++c, ++taken) {
            const CLDElementPtr held = GetElemByCoor(row, c);
            const CLDElementPtr above = GetElemByCoor(row - 1, c);
            if ((held && !IsPlainLine(held)) || (above && above->HasVLink()))
                break;
            removeLines->AddElement(held);
        }
        const int missing = newWidth - oldWidth - taken;
        if (missing > 0 && !ShiftRowRight(row, col + oldWidth + taken, missing, step))
            return false;
        if (col + newWidth - 1 > CLDData::nMaxCol)
            return false;
    }
    step.AddCommand(std::move(removeLines));
    if (elem->m_bVLine) {
        auto link = std::make_unique<CLDVLineCommand>(false, this);
        link->AddCoordinate(tagCoordinate(row, col));
        step.AddCommand(std::move(link));
    }
    auto removeOld = std::make_unique<CLDElemCommand>(false, this);
    removeOld->AddElement(elem);
    step.AddCommand(std::move(removeOld));
    step.AddCommand(std::move(addLines));
    return true;
}
