// Row removal: the links that cross the row are carried over so that the rows around it stay wired.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"

bool CLDDoc::DeleteRow(int row) {
    if (row < 0 || row > LastElemRow())
        return false;
    // Inside a multi-row box only the cells left of the box are cleared; the row itself stays.
    int lastCol = CLDData::nMaxCol;
    const CLDElementPtr box = FindCoveringElem(row, CLDData::nMaxCol, true);
    const bool insideBox = box && box->m_bHasParam && box->m_nRow < row;
    if (insideBox)
        lastCol = box->m_nCol - 1;
    auto step = std::make_unique<UNDO::MultiCommand>();
    auto unlink = std::make_unique<CLDVLineCommand>(false, this);
    auto remove = std::make_unique<CLDElemCommand>(false, this);
    for (int col = 0; col <= lastCol; ++col) {
        const bool fromAbove = HasLinkAt(row - 1, col);
        const bool down = HasLinkAt(row, col);
        // Where a link arrives from above the one leaving the row goes: the link from above then
        // continues to the row that moves up.
        if (down)
            unlink->AddCoordinate(tagCoordinate(row, col));
        else if (fromAbove)
            unlink->AddCoordinate(tagCoordinate(row - 1, col));
        if (const CLDElementPtr elem = GetElemByCoor(row, col); elem && elem->GetType() != CLDElement::VLine)
            remove->AddElement(elem);
    }
    step->AddCommand(std::move(unlink));
    step->AddCommand(std::move(remove));
    if (!insideBox)
        step->AddCommand(std::make_unique<CLDLineCommand>(this, false, row, 1));
    if (!RunStep(std::move(step)))
        return false;
    ResetRowCache();
    return true;
}

bool CLDDoc::InsertRows(int row, int count) {
    if (row < 0 || count <= 0 || row > LastElemRow())
        return false;
    auto step = std::make_unique<UNDO::MultiCommand>();
    step->AddCommand(std::make_unique<CLDLineCommand>(this, true, row, count));
    // Links that cross the row keep running through the new rows.
    auto links = std::make_unique<CLDVLineCommand>(true, this);
    for (int col = 0; col <= CLDData::nMaxCol; ++col) {
        if (!HasLinkAt(row - 1, col))
            continue;
        for (int r = row; r < row + count; ++r)
            links->AddCoordinate(tagCoordinate(r, col));
    }
    step->AddCommand(std::move(links));
    if (!RunStep(std::move(step)))
        return false;
    ResetRowCache();
    return true;
}

bool CLDDoc::DeleteRange(int firstRow, int lastRow, int firstCol, int lastCol, UNDO::MultiCommand* step) {
    auto unlink = std::make_unique<CLDVLineCommand>(false, this);
    auto comments = std::make_unique<CLDBlockCommand>(false, this);
    auto elems = std::make_unique<CLDElemCommand>(false, this);
    // A link of the last row leads out of the rectangle: it stays, as a line of its own.
    auto relink = std::make_unique<CLDVLineCommand>(true, this);
    bool any = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            const CLDElementPtr elem = GetElemByCoor(row, col);
            if (!elem)
                continue;
            const bool line = elem->GetType() == CLDElement::VLine;
            if (elem->HasVLink() && (row < lastRow || !line)) {
                unlink->AddCoordinate(tagCoordinate(row, col));
                if (row == lastRow)
                    relink->AddCoordinate(tagCoordinate(row, col));
                any = true;
            }
            if (elem->GetType() == CLDElement::BlockComm) {
                comments->AddElement(elem);
                any = true;
            } else if (!line) {
                elems->AddElement(elem);
                any = true;
            }
        }
    }
    if (!any)
        return false;
    auto own = std::make_unique<UNDO::MultiCommand>();
    UNDO::MultiCommand& into = step ? *step : *own;
    into.AddCommand(std::move(unlink));
    into.AddCommand(std::move(comments));
    into.AddCommand(std::move(elems));
    into.AddCommand(std::move(relink));
    return step || RunStep(std::move(own));
}
