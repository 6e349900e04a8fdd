// Placing elements: the placement rules of a row, the insertion of a checked instruction at the cursor
// and the typed input of the instruction dialogs.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/ladder/drawsettings.h"
#include "platform/messagebox.h"

namespace {

// The result is false whatever report says, so a rule can end with "return Refuse(...)"; report
// decides only whether the user sees the message for key.
bool Refuse(const char* key, bool report) {
    if (report)
        platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

bool IsOutputKind(int kind) {
    return kind == CLDElement::Inst || kind == CLDElement::Coil;
}

// The width in columns an element of the check result takes.
int ResultWidth(const tagCheckResult& result) {
    // A box adds one column of its own to its parameter columns, so nParamColumns of 2 gives a
    // width of 3. Other kinds take one column.
    const bool box = result.wCheckKind == CLDElement::Inst || result.wCheckKind == CLDElement::Compare;
    return box ? result.nParamColumns + 1 : 1;
}

// Without a main frame the answer is false, which means insert mode.
bool FrameOverwrites() {
    const CMainFrame* frame = theApp.GetMainFrame();
    return frame && frame->IsOverwriteMode();
}

} // namespace

// Tests the cell without changing the document. With report false it refuses silently, so it can
// serve as a plain query. The order is: outputs to the left, then a box reaching down from a row
// above, then the extra demands on an output.
bool CLDDoc::CanPlaceElement(int kind, bool linkBelow, int row, int col, bool replacing, bool report) const {
    // Nothing may follow an output in its row. With linkBelow the row underneath has to meet the
    // same rule, because the new element would be joined to it.
    for (int c = col - 1; c >= 0; --c) {
        const CLDElementPtr left = GetElemByCoor(row, c);
        const CLDElementPtr below = linkBelow ? GetElemByCoor(row + 1, c) : CLDElementPtr();
        if ((left && left->IsOutput()) || (below && below->IsOutput()))
            return Refuse("210575", report);
    }
    // This concerns a multi-row box that starts above this row and covers it with its lower rows.
    // Behind the box's first column nothing fits, in that column only a vertical line does, and in
    // front of it anything but an output.
    if (const CLDElementPtr box = FindCoveringElem(row, CLDData::nMaxCol, true);
        box && box->m_bHasParam && box->m_nRow < row) {
        if (col > box->m_nCol || (col == box->m_nCol && kind != CLDElement::VLine))
            return Refuse("210575", report);
        if (col < box->m_nCol && IsOutputKind(kind))
            return Refuse("210178", report);
    }
    if (!IsOutputKind(kind))
        return true;
    // An output closes its row, so the cells behind it must be empty and no link may come down
    // into them from above. Its own cell may hold a vertical line or another output, or anything
    // when replacing is set.
    for (int c = col; c <= CLDData::nMaxCol; ++c) {
        const CLDElementPtr elem = GetElemByCoor(row, c);
        if (c == col) {
            const bool fits = !elem || elem->GetType() == CLDElement::VLine || elem->IsOutput();
            if (!replacing && !fits)
                return Refuse("210178", report);
        } else if (elem || HasLinkAt(row - 1, c)) {
            return Refuse("210178", report);
        }
    }
    return true;
}

// Collects the removal of count cells into step and leaves the document untouched until the step
// runs. The casts are there because the commands take a non-const document. Columns past the last
// one are ignored.
void CLDDoc::RemoveCells(int row, int col, int count, UNDO::MultiCommand& step) const {
    auto unlink = std::make_unique<CLDVLineCommand>(false, const_cast<CLDDoc*>(this));
    auto remove = std::make_unique<CLDElemCommand>(false, const_cast<CLDDoc*>(this));
    for (int c = col; c < col + count && c <= CLDData::nMaxCol; ++c) {
        if (const CLDElementPtr elem = GetElemByCoor(row, c)) {
            if (elem->HasVLink())
                unlink->AddCoordinate(tagCoordinate(row, c));
            // A vertical line is covered by the unlink command alone; other elements need both
            // commands when a link leaves them.
            if (elem->GetType() != CLDElement::VLine)
                remove->AddElement(elem);
        }
        // The link arriving at the first column stays, since the element that takes the place is
        // still joined there. With col 2 and count 3, the links from above at columns 3 and 4 go
        // and the one at 2 remains.
        if (c > col && HasLinkAt(row - 1, c))
            unlink->AddCoordinate(tagCoordinate(row - 1, c));
    }
    step.AddCommand(std::move(unlink));
    step.AddCommand(std::move(remove));
}

// A first column other than col means that a wide element starting further left reaches over the
// cell. That element is removed at its own start, which RemoveCells called for col would not
// touch.
void CLDDoc::RemoveCoveringElem(int row, int col, UNDO::MultiCommand& step) const {
    const int first = GetFirstCoveredCol(row, col);
    if (first != col)
        RemoveCells(row, first, 1, step);
}

// Counts rows from row downwards that are free from column col to the right, and stops at the
// first occupied one, so the result lies between 0 and count. Free rows after an occupied one
// don't count, as a box needs its rows in one piece.
int CLDDoc::CountFreeRowsBelow(int row, int col, int count) const {
    int free = 0;
    for (int r = row; r < row + count; ++r, ++free) {
        if (IsBlockCommentRow(r) || IsInsideWideElem(r, col))
            break;
        // The comparison uses the element's last column: one at column 3 with width 2 ends at 4,
        // so it blocks a box at column 4 but not one at column 5.
        const CLDElementPtr left = FindRowLeftElem(r, CLDData::nMaxCol);
        if (left && left->m_nCol + left->m_nWidth - 1 >= col)
            break;
        if (const CLDElementPtr box = FindCoveringElem(r, CLDData::nMaxCol, true);
            box && box->m_bHasParam && box->m_nRow < r && box->m_nCol + box->m_nWidth - 1 >= col)
            break;
    }
    return free;
}

// Builds the element, tests the placement, collects the commands in a step of its own and then
// either hands that step to the caller or runs it. With a caller's step neither the history nor
// the final cursor move is touched here. skipCheck drops the result check, the placement rules and
// the parallel branch, but not the test against the last column.
bool CLDDoc::InsertElement(const tagCheckResult& result, bool overwrite, UNDO::MultiCommand* step, int mode,
                           bool skipCheck, bool keepCursor) {
    QString refusal;
    if (!skipCheck && !ReportCheckResult(&result, true, m_nMode, refusal))
        return false;
    // Must come before the cast below, which would otherwise produce a kind outside the
    // enumeration.
    if (result.wCheckKind >= CLDElement::kKindCount)
        return false;
    int row = m_cursor.nRow;
    int col = m_cursor.nCol;
    const auto kind = static_cast<CLDElement::EnumElemType>(result.wCheckKind);
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    elem->SetCheckResult(result, g_SettingInt(QStringLiteral("bShowSymbol"), 0));

    // An element that may not touch the left rail gets an open contact in front of it.
    CLDElementPtr lead;
    if (mode == 0 && col == 0 && !elem->CanConnectMother() && !RowHasElements(row)) {
        lead = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
        lead->m_strText = QStringLiteral("??");
        lead->SetPosition(row, 0);
        col = 1;
    }
    // Set after the lead contact is decided, since that may have moved col from 0 to 1.
    elem->SetPosition(row, col);
    elem->m_nWidth = static_cast<uint16_t>(ResultWidth(result));
    if (result.bMultiRow) {
        elem->m_bHasParam = 1;
        elem->m_arrParamIO = result.lstParamKinds;
        elem->m_arrParamName = result.lstParamNames;
        elem->UpdateFbSize();
    }
    if (elem->GetType() == CLDElement::Inst)
        elem->UpdateParamerCol();
    // Read after the size updates above, so that the checks and removals below work with the
    // element's final width.
    const int width = elem->m_nWidth;

    // An output typed on an output replaces it even in insert mode, because a row has no place for
    // a second one.
    const CLDElementPtr held = GetElemByCoor(row, col);
    if (held && held->IsOutput() && elem->IsOutput())
        overwrite = true;
    if (!skipCheck && mode != 2 && !CanPlaceElement(kind, false, row, col, overwrite, true))
        return false;
    // The last column counts: width 3 at column 5 ends at 7, so 7 may be the last column but not
    // 6.
    if (col + width - 1 > CLDData::nMaxCol)
        return Refuse("210574", true);
    // The mark passes to the new element only when it replaces one of the same kind and the same
    // instruction.
    if (result.bKeep && overwrite && held && held->GetType() == kind && held->m_nInsMark >= 0 &&
        held->GetInstructionName() == elem->GetInstructionName())
        elem->m_nInsMark = held->m_nInsMark;
    // The document holds at most one TRANS. The one being overwritten is exempt, otherwise it
    // could not be replaced by itself.
    if (elem->GetInstructionName() == u"TRANS") {
        for (const CLDElementPtr& other : m_pLDData->GetElems()) {
            if (other->IsTrans() && !(overwrite && other == held))
                return Refuse("210320", true);
        }
    }

    // Built apart, so that a refusal half way leaves a caller's step as it was.
    auto own = std::make_unique<UNDO::MultiCommand>();
    UNDO::MultiCommand& into = *own;
    // Remembered because the commands below may take away the link that leaves the cell downwards;
    // it is put back once the element is in.
    const bool cursorLinked = held && held->HasVLink();
    if (overwrite || mode > 0 || skipCheck) {
        const int oldWidth = held ? held->m_nWidth : 1;
        // ResizeElement is reached only by an unchecked replacement whose width differs from the
        // held element's. ApplyInput passes overwrite as skipCheck too, so typed replacements take
        // this way. In the other cases the new element's cells are cleared.
        if (!held || width == oldWidth || !skipCheck) {
            RemoveCells(row, col, width, into);
            RemoveCoveringElem(row, col, into);
        } else if (!ResizeElement(held, oldWidth, width, into)) {
            return Refuse("210574", true);
        }
        // A wide element reaching under a multi-row box pushes the box right.
        if (const CLDElementPtr box = FindCoveringElem(row, CLDData::nMaxCol, true);
            mode != 2 && width > 1 && box && box->m_bHasParam && box->m_nRow < row &&
            col + width - 1 >= box->m_nCol) {
            // Example: an element at column 3 with width 4 ends at 6 and the box starts at 5, so
            // overlap is 3 + 4 - 5 = 2. The box moves to column 7, and horizontal lines fill
            // columns 5 and 6 of its top row to keep it wired.
            const int overlap = col + width - box->m_nCol;
            if (box->m_nCol + box->m_nWidth - 1 + overlap > CLDData::nMaxCol)
                return Refuse("210574", true);
            auto push = std::make_unique<CLDMoveCommand>(this, overlap, 0);
            push->AddElement(box);
            auto lines = std::make_unique<CLDElemCommand>(true, this);
            for (int c = box->m_nCol; c < box->m_nCol + overlap; ++c) {
                CLDElementPtr line = CLDData::CreateCorrespondElem(CLDElement::HLine);
                line->SetPosition(box->m_nRow, c);
                lines->AddElement(line);
            }
            into.AddCommand(std::move(push));
            into.AddCommand(std::move(lines));
        }
    } else if (!MakeRoom(elem, into)) {
        return false;
    }

    auto add = std::make_unique<CLDElemCommand>(true, this);
    add->AddElement(lead);
    add->AddElement(elem);
    into.AddCommand(std::move(add));
    // A box spanning 4 rows needs 3 below its first. If CountFreeRowsBelow finds 1, then 2 are
    // opened directly under the first row. The count looks at the document as it is now, because
    // none of the collected commands has run yet.
    int opened = 0;
    if (elem->m_bHasParam && elem->m_nRowSpan >= 2) {
        const int rows = elem->m_nRowSpan - 1;
        opened = rows - CountFreeRowsBelow(row + 1, col, rows);
        if (opened > 0)
            into.AddCommand(std::make_unique<CLDLineCommand>(this, true, row + 1, opened));
    }
    // The restored link also has to run through the opened rows, or it would end short of the row
    // it led to. With row 5 and 2 opened rows, links are set at rows 5, 6 and 7.
    if (cursorLinked) {
        auto link = std::make_unique<CLDVLineCommand>(true, this);
        for (int r = row; r <= row + std::max(opened, 0); ++r)
            link->AddCoordinate(tagCoordinate(r, col));
        into.AddCommand(std::move(link));
    }
    // AddParallelBranch calls InsertElement again with skipCheck set, so this condition also ends
    // the recursion.
    if (!skipCheck)
        AddParallelBranch(result, elem, into);
    // The caller runs the step later, so the cursor must not move here.
    if (step) {
        step->AddCommand(std::move(own));
        return true;
    }
    const bool advance = mode == 0 && !keepCursor;
    const int nextRow = RowAfter(elem);
    // Below the rung's last row the next typed line needs a row of its own: the first row of the next rung
    // would otherwise be under the cursor and lose its first element to an overwrite. The rows the box
    // opens are not there yet.
    const int nextRowNow = nextRow - std::max(opened, 0);
    if (advance && elem->IsOutput() && !IsRowOfRung(nextRowNow) && RowHasElements(nextRowNow))
        into.AddCommand(std::make_unique<CLDLineCommand>(this, true, nextRow, 1));
    if (!RunStep(std::move(own)))
        return false;
    // The cursor moves only after the step has succeeded, so a failed insertion leaves it in
    // place.
    if (advance)
        AdvanceAfterInsert(elem, nextRow);
    return true;
}

// A box spanning 3 rows from row 5 gives 8; an element of one row gives 6.
int CLDDoc::RowAfter(const CLDElementPtr& placed) const {
    return placed->GetRow() + (placed->m_bHasParam && placed->m_nRowSpan > 1 ? placed->m_nRowSpan : 1);
}

// A row continues the rung above it when a link from the previous row arrives in at least one
// column. A first row of a rung therefore gives false.
bool CLDDoc::IsRowOfRung(int row) const {
    for (int col = CLDData::nMinCol; col <= CLDData::nMaxCol; ++col)
        if (HasLinkAt(row - 1, col))
            return true;
    return false;
}

// From a multi-row box the step leads past all its rows, not into them. Otherwise the row grows by
// one and stays put at the end row.
tagCoordinate CLDDoc::CellBelow(tagCoordinate cell) const {
    const CLDElementPtr elem = GetElemByCoor(cell.nRow, cell.nCol);
    if (elem && elem->m_bHasParam && elem->m_nRowSpan > 1)
        cell.nRow += elem->m_nRowSpan;
    else if (cell.nRow < static_cast<int>(GetEndRow()))
        ++cell.nRow;
    return cell;
}

// After a contact the cursor moves as the Right key does, from the last column to the first column of the
// row below. After an output (a coil or a box at the right) it goes to the start of the next row, so that
// the next typed line starts a branch or a new rung and never replaces the output it cannot see placed.
void CLDDoc::AdvanceAfterInsert(const CLDElementPtr& placed, int nextRow) {
    const int row = placed->GetRow();
    m_cursor = tagCoordinate(row, placed->GetCol());
    if (placed->IsOutput()) {
        m_cursor = tagCoordinate(nextRow, CLDData::nMinCol);
        return;
    }
    // Adding the width puts the cursor behind a wide element: column 2 with width 3 leads to 5. If
    // there is no column left and this is the end row, the cursor stays on the placed element.
    if (m_cursor.nCol + placed->m_nWidth <= CLDData::nMaxCol)
        m_cursor.nCol += placed->m_nWidth;
    else if (row != static_cast<int>(GetEndRow()))
        m_cursor = CellBelow(tagCoordinate(row, CLDData::nMinCol));
}

// An OR typed under a contact, or a block OR under a block load, closes a parallel branch around the
// new element: links at its left and at the branch's right end, lines above where it is wider.
void CLDDoc::AddParallelBranch(const tagCheckResult& result, const CLDElementPtr& elem,
                               UNDO::MultiCommand& step) {
    const int row = elem->m_nRow;
    const int col = elem->m_nCol;
    const CLDElementPtr above = GetElemByCoor(row - 1, col);
    if (!above)
        return;
    const QString mnemonic = result.strInstruction;
    const QString aboveName = above->GetInstructionName();
    const bool aboveContact =
        above->GetType() == CLDElement::ContactOn || above->GetType() == CLDElement::ContactOff ||
        above->GetType() == CLDElement::ContactOnP || above->GetType() == CLDElement::ContactOnF;
    const bool aboveCompare = above->GetType() == CLDElement::Compare;
    // branch is the distance in columns from the new element to the right-hand link: 1 for a
    // contact above, 3 for a compare box above, and 0 when no branch is to be closed.
    int branch = 0;
    if ((mnemonic == u"OR" || mnemonic == u"ORI") && aboveContact)
        branch = 1;
    else if (((mnemonic == u"BOR" || mnemonic == u"BORI") && aboveCompare && aboveName.startsWith(u"BLD")) ||
             (elem->GetType() == CLDElement::Compare && mnemonic.contains(u"OR") && aboveCompare &&
              aboveName.startsWith(u"LD")))
        branch = 3;
    if (branch == 0)
        return;
    // InsertVLine and InsertElement work at m_cursor, so it is moved to each place in the row
    // above and restored at the end. An early return in between would leave the cursor displaced.
    const tagCoordinate cursor = m_cursor;
    m_cursor = tagCoordinate(row - 1, col);
    InsertVLine(&step, true);
    if (col + branch <= CLDData::nMaxCol) {
        m_cursor = tagCoordinate(row - 1, col + branch);
        InsertVLine(&step, true);
    }
    tagCheckResult line;
    line.wCheckKind = CLDElement::HLine;
    line.wInsClass = 3;
    // Example: an element of width 4 at column 2 under a contact has its right link at column 3,
    // so columns 3, 4 and 5 of the row above get lines.
    for (int c = col + branch; c < col + elem->m_nWidth && c <= CLDData::nMaxCol; ++c) {
        m_cursor = tagCoordinate(row - 1, c);
        InsertElement(line, false, &step, 0, true, true);
    }
    m_cursor = cursor;
}

// Hands the step to the history and refreshes fold state, title and views only if it was executed.
// Callers should not use the step afterwards, as its ownership has passed on.
bool CLDDoc::RunStep(std::unique_ptr<UNDO::MultiCommand> step) {
    if (!m_history.Execute(std::move(step)))
        return false;
    SetFoldStale();
    UpdateTitle();
    RedrawViews();
    return true;
}

// cellKind is the kind of the element to be replaced, or -1 when nothing is. An output may then
// only take the place of another output; vertical lines and block comments are refused as typed
// input in any case.
bool CLDDoc::CheckInputKind(const tagCheckResult& result, int cellKind) const {
    const int kind = result.wCheckKind;
    if (kind == CLDElement::VLine || kind == CLDElement::BlockComm || kind >= CLDElement::kKindCount)
        return Refuse("210354", true);
    if (IsOutputKind(kind) && cellKind >= 0 && !IsOutputKind(cellKind))
        return Refuse("210355", true);
    return true;
}

// Takes typed input at m_cursor. A block comment only changes the text of a comment already there,
// while other kinds are checked here and then inserted.
bool CLDDoc::ApplyInput(const tagCheckResult& result, bool overwrite, bool keepCursor) {
    const CLDElementPtr held = GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
    if (result.wCheckKind == CLDElement::BlockComm) {
        if (!held || held->GetType() != CLDElement::BlockComm)
            return false;
        const QString text = result.strInstruction;
        // The comment's row span follows its line breaks: two breaks make three lines.
        const int lines = static_cast<int>(text.count(QStringLiteral("\r\n"))) + 1;
        auto modify = std::make_unique<UNDO::MultiCommand>();
        modify->AddCommand(
            std::make_unique<CLDModifyCommand>(this, held, held->m_strText, text, held->m_nRowSpan, lines));
        return RunStep(std::move(modify));
    }
    QString refusal;
    if (!ReportCheckResult(&result, true, m_nMode, refusal))
        return false;
    if (!CheckInputKind(result, overwrite && held ? static_cast<int>(held->GetType()) : -1))
        return false;
    // The second overwrite is skipCheck: a replacement has passed the checks above and keeps its
    // cell, whereas an insertion still has to meet the placement rules.
    return InsertElement(result, overwrite, nullptr, 0, overwrite, keepCursor);
}

// Goes straight to InsertElement, so unlike ShowCheckResult it neither edits block comments nor
// applies CheckInputKind.
bool CLDDoc::CheckProgram(const tagCheckResult* result) {
    return result && InsertElement(*result, FrameOverwrites());
}

bool CLDDoc::ShowCheckResult(tagCheckResult* result) {
    return result && ApplyInput(*result, FrameOverwrites(), false);
}
