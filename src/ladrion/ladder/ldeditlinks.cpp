// Vertical links and block comments at the cursor.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"

#include "platform/messagebox.h"

// With a step, the commands are added to it for the caller to run and the cursor stays; without
// one, they run as a single undo step and the cursor moves down a row.
bool CLDDoc::InsertVLine(UNDO::MultiCommand* step, bool quiet) {
    const int row = m_cursor.nRow;
    const int col = m_cursor.nCol;
    const CLDElementPtr held = GetElemByCoor(row, col);
    const bool box = held && held->m_bHasParam && held->m_nRowSpan > 1;
    // Column 0 takes no link, and a plain cell that has one needs no second. A standalone call
    // then just moves down, while a caller with a step gets false. A box goes on, as its link may
    // still be extended.
    if (col == 0 || (held && held->HasVLink() && !box)) {
        if (!step)
            m_cursor = tagCoordinate(row + 1, col);
        return !step;
    }
    auto own = std::make_unique<UNDO::MultiCommand>();
    UNDO::MultiCommand& into = step ? *step : *own;
    // A link that cannot end in the row below gets a row of its own, the row's other links continued.
    const auto openRowBelow = [&](int above) {
        auto rows = std::make_unique<CLDLineCommand>(this, true, above + 1, 1);
        auto links = std::make_unique<CLDVLineCommand>(true, this);
        for (int c = 0; c <= CLDData::nMaxCol; ++c) {
            if (HasLinkAt(above, c))
                links->AddCoordinate(tagCoordinate(above + 1, c));
        }
        // Rows and links apply at once, so that what follows sees them; both take a second run.
        rows->Execute();
        links->Execute();
        into.AddCommand(std::move(rows));
        into.AddCommand(std::move(links));
    };
    // The link ends in the row below, so that cell must accept it and must not lie inside a wide
    // element.
    const auto needsRowBelow = [&](int r, int c) {
        return !CanPlaceElement(CLDElement::VLine, true, r, c, false, false) || IsInsideWideElem(r + 1, c);
    };
    int last = row;
    if (box) {
        // A link beside a box may run along its whole height: a box at row 4 with a span of 3 ends
        // at row 6. It stops earlier where an element to the left of the next row is not linked
        // from above.
        const int boxEnd = row + held->m_nRowSpan - 1;
        while (last < boxEnd) {
            const CLDElementPtr next = GetElemByCoor(last + 1, col - 1);
            if (next && next->GetType() != CLDElement::VLine && !HasLinkAt(last, col - 1))
                break;
            ++last;
        }
        if (last == boxEnd && (needsRowBelow(last, col) || IsBlockCommentRow(last + 1)))
            openRowBelow(last);
    } else if (needsRowBelow(row, col)) {
        openRowBelow(row);
        // The opened row pushed the following one down to row + 2; a second empty row keeps the
        // rung apart from a block comment there.
        if (IsBlockCommentRow(row + 2))
            openRowBelow(row + 1);
    }
    RemoveCoveringElem(row, col, into);
    RemoveCoveringElem(row + 1, col, into);
    auto link = std::make_unique<CLDVLineCommand>(true, this);
    // Cells that already have a link are left out, so undoing this command does not take away
    // links that were there before.
    for (int r = row; r <= last; ++r) {
        if (!HasLinkAt(r, col))
            link->AddCoordinate(tagCoordinate(r, col));
    }
    into.AddCommand(std::move(link));
    if (!quiet)
        PostMonitorChanged();
    if (step)
        return true;
    if (!RunStep(std::move(own)))
        return false;
    m_cursor = tagCoordinate(row + 1, col);
    return true;
}

bool CLDDoc::DeleteVLine(int row, int col) {
    const CLDElementPtr held = GetElemByCoor(row, col);
    if (!held || !held->HasVLink())
        return false;
    auto step = std::make_unique<UNDO::MultiCommand>();
    auto unlink = std::make_unique<CLDVLineCommand>(false, this);
    unlink->AddCoordinate(tagCoordinate(row, col));
    // Along a box, the links below go too, up to the first gap or the end of its span.
    if (held->m_bHasParam) {
        for (int r = row + 1; r < row + held->m_nRowSpan && HasLinkAt(r, col); ++r)
            unlink->AddCoordinate(tagCoordinate(r, col));
    }
    step->AddCommand(std::move(unlink));
    if (!RunStep(std::move(step)))
        return false;
    m_cursor = tagCoordinate(row + 1, col);
    return true;
}

// Places a comment across the full row, either in the cursor's row (overwrite) or in a new row at
// the start of the rung, so that the rung is not split.
bool CLDDoc::InsertBlockComment(const QString& text, UNDO::MultiCommand* step, bool overwrite) {
    int row = m_cursor.nRow;
    auto own = std::make_unique<UNDO::MultiCommand>();
    UNDO::MultiCommand& into = step ? *step : *own;
    if (overwrite) {
        const CLDElementPtr box = FindCoveringElem(row, CLDData::nMaxCol, true);
        // Overwriting needs an empty row; a box that starts higher and reaches into this one
        // counts as content too.
        if (RowHasElements(row) || (box && box->m_bHasParam && box->m_nRow < row)) {
            platform::MessageBoxByKey(QStringLiteral("210241"), platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        RemoveCells(row, 0, CLDData::nMaxCol + 1, into);
    } else {
        FindRungStart(row);
        into.AddCommand(std::make_unique<CLDLineCommand>(this, true, row, 1));
    }
    CLDElementPtr comment = CLDData::CreateCorrespondElem(CLDElement::BlockComm);
    comment->m_strText = text;
    comment->m_nWidth = static_cast<uint16_t>(CLDData::nMaxCol + 1);
    // One row for each line of text: two line breaks give a span of 3.
    comment->m_nRowSpan = static_cast<int32_t>(text.count(QStringLiteral("\r\n"))) + 1;
    comment->SetPosition(row, 0);
    auto add = std::make_unique<CLDBlockCommand>(true, this);
    add->AddElement(comment);
    into.AddCommand(std::move(add));
    if (!step && !RunStep(std::move(own)))
        return false;
    m_cursor = tagCoordinate(row, 0);
    return true;
}
