// Room for an element in its row: a gap opened by moving everything right that is wired to the cells
// from the insertion column on, and the change of an element's width, which gives cells back as
// horizontal lines or takes them from empty cells and plain lines before it opens a gap.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"

#include "platform/messagebox.h"

#include <set>

namespace {

bool IsPlainLine(const CLDElementPtr& elem) {
    return elem && elem->GetType() == CLDElement::HLine && !elem->m_bVLine;
}

CLDElementPtr NewHLine(int row, int col) {
    CLDElementPtr line = CLDData::CreateCorrespondElem(CLDElement::HLine);
    line->SetPosition(row, col);
    return line;
}

} // namespace

bool CLDDoc::HasLinkAt(int row, int col) const {
    const CLDElementPtr elem = GetElemByCoor(row, col);
    return elem && elem->HasVLink();
}

bool CLDDoc::MakeRoom(const CLDElementPtr& elem, UNDO::MultiCommand& step) {
    return elem && OpenGap(elem->m_nRow, elem->m_nCol, elem->m_nWidth, true, step);
}

bool CLDDoc::OpenGap(int row, int col, int width, bool cutLink, UNDO::MultiCommand& step) {
    int start = -1;
    for (int c = col; c <= CLDData::nMaxCol && start < 0; ++c) {
        if (GetElemByCoor(row, c) || HasLinkAt(row - 1, c))
            start = c;
    }
    if (start < 0)
        return true;

    auto move = std::make_unique<CLDMoveCommand>(this, width, 0);
    auto fillers = std::make_unique<CLDElemCommand>(true, this);
    auto unlink = std::make_unique<CLDVLineCommand>(false, this);
    std::set<int> rows{row};
    std::set<uint32_t> taken;
    const auto take = [&](const CLDElementPtr& elem) {
        if (elem->m_nCol + elem->m_nWidth - 1 + width > CLDData::nMaxCol)
            return false;
        if (taken.insert(elem->GetKey()).second)
            move->AddElement(elem);
        return true;
    };
    const auto refuse = [] {
        platform::MessageBoxByKey(QStringLiteral("210574"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    };

    for (int c = start; c <= CLDData::nMaxCol; ++c) {
        // Rows wired to the rows in hand through the links of this column join them.
        std::set<int> joined;
        for (const int r : rows) {
            // The links at the insertion cell's left edge stay there, on the new element's inputs.
            const bool atInsertion = cutLink && r == row && c == col;
            for (int up = r; !atInsertion && HasLinkAt(up - 1, c); --up)
                joined.insert(up - 1);
            for (int down = r; HasLinkAt(down, c) && !(atInsertion && down == row); ++down)
                joined.insert(down + 1);
        }
        for (const int r : joined) {
            if (!rows.insert(r).second)
                continue;
            // An element that stays connects to a cell that moves: lines keep the wire.
            CLDElementPtr left;
            const CLDElementPtr here = GetElemByCoor(r, c);
            if (m_pLDData->GetLeftElem(tagCoordinate(r, c), left) &&
                !(here && here->GetType() == CLDElement::VLine)) {
                for (int i = 0; i < width; ++i)
                    fillers->AddElement(NewHLine(r, c + i));
            }
        }
        for (const int r : rows) {
            const CLDElementPtr elem = GetElemByCoor(r, c);
            if (!elem)
                continue;
            if (cutLink && r == row && c == col && elem->HasVLink()) {
                unlink->AddCoordinate(tagCoordinate(r, c));
                if (elem->GetType() == CLDElement::VLine)
                    continue;
            }
            if (!take(elem))
                return refuse();
        }
    }
    // A multi-row box that covers the row from above moves with the row.
    if (const CLDElementPtr box = FindCoveringElem(row, CLDData::nMaxCol, true);
        box && box->m_bHasParam && box->m_nRow < row && box->m_nCol >= col && !taken.count(box->GetKey())) {
        if (!take(box))
            return refuse();
        for (int i = 0; i < width; ++i)
            fillers->AddElement(NewHLine(box->m_nRow, box->m_nCol + i));
    }
    step.AddCommand(std::move(unlink));
    step.AddCommand(std::move(move));
    step.AddCommand(std::move(fillers));
    return true;
}

bool CLDDoc::ResizeElement(const CLDElementPtr& elem, int oldWidth, int newWidth, UNDO::MultiCommand& step) {
    if (!elem)
        return false;
    const int row = elem->m_nRow;
    const int col = elem->m_nCol;
    auto removeLines = std::make_unique<CLDElemCommand>(false, this);
    auto addLines = std::make_unique<CLDElemCommand>(true, this);
    if (newWidth < oldWidth) {
        if (!elem->IsOutput()) {
            for (int c = col + newWidth; c < col + oldWidth && c <= CLDData::nMaxCol; ++c)
                addLines->AddElement(NewHLine(row, c));
        }
    } else if (newWidth > oldWidth) {
        if (col + newWidth - 1 > CLDData::nMaxCol)
            return false;
        int taken = 0;
        for (int c = col + oldWidth; taken < newWidth - oldWidth && c <= CLDData::nMaxCol; ++c, ++taken) {
            const CLDElementPtr held = GetElemByCoor(row, c);
            if ((held && !IsPlainLine(held)) || HasLinkAt(row - 1, c))
                break;
            removeLines->AddElement(held);
        }
        const int missing = newWidth - oldWidth - taken;
        if (missing > 0 && !OpenGap(row, col + oldWidth + taken, missing, false, step))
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
