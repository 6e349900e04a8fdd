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
