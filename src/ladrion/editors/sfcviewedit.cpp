// Element edits of the chart view: single inserts, branch structures, connection lines, editing an
// element, row deletion and the ladder block of an element. Every change goes through the document as
// one undo step.
#include "ladrion/editors/sfcview.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/editors/sfcinputdlg.h"
#include "ladrion/editors/sfctransdlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "compiler/sfcstring/sfcstringhelper.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

namespace {

// "bShowRetJumpDlg": a new jump or reset asks for its target.
bool AskJumpTarget() {
    // The dialog is shown by default: true stands whenever GetData leaves the variable as it is.
    bool ask = true;
    CResourceCenter::GetData(QStringLiteral("bShowRetJumpDlg"), ask);
    return ask;
}

// Tests for an empty pointer and for the type in one go: null comes back for an empty cell as well
// as for an element that is not a line. The raw pointer is valid only as long as the element is
// kept alive by its owner.
CSFCLine* AsLine(const CSFCElemPtr& elem) {
    return elem ? dynamic_cast<CSFCLine*>(elem.get()) : nullptr;
}

// A line of the chart with the joints (up, down, left, right, parallel).
CSFCElemPtr MakeLine(const tagCoordinate& at, const std::array<int, 5>& joints) {
    // The joints are flags of 0 or 1. For example, {0, 1, 1, 0, 0} is a corner that joins the cell
    // on its left to the one below.
    return CSFCElemPtr(new CSFCLine(at, joints[0], joints[1], joints[2], joints[3], joints[4]));
}

// A copy of the line with its right joint set.
CSFCElemPtr WithRightJoint(const CSFCElemPtr& line) {
    // The original stays untouched, because the document is given the old element and its
    // replacement side by side.
    CSFCElemPtr copy = CSFCElemBase::CloneElem(line);
    if (CSFCLine* joints = AsLine(copy))
        joints->SetRightConnect(true);
    return copy;
}

} // namespace

// Single elements ----------------------------------------------------------------------------------------

bool CSFCView::InsertSingle(int kind) {
    // The selection is collapsed before the cursor is read, so the cell taken below is the one
    // that remains afterwards.
    CollapseSelectionToClick();
    CSFCDoc* doc = GetSFCDoc();
    CSFCData* chart = doc->GetSFCData();
    CGVTList* globals = CSFCElemBase::GetGVTList();
    const tagCoordinate at = GetCursor();
    CSFCElemPtr elem;
    switch (kind) {
    case CSFCElemBase::SFC_INIT_STEP:
    case CSFCElemBase::SFC_STEP: {
        // The number is checked against the range of the current hardware before anything is
        // created, so a refusal shows the warning and leaves the chart as it was.
        const long number = chart->GetFirstUnuseID(kind, globals);
        if (!CSFCStringHelper::CheckIDInRange(static_cast<int>(number), kind, theApp.GetHardwareDobrin())) {
            platform::ShowMessageBox(platform::MessageBoxRequest{
                QStringLiteral("210328"),
                platform::FormatText(Text("210328"),
                                     Text(kind == CSFCElemBase::SFC_INIT_STEP ? "61077" : "61078")),
                {},
                platform::MB_OK | platform::MB_ICONWARNING});
            return false;
        }
        // Both step kinds use the prefix S, so number 12 gives "S12".
        elem = doc->CreateStepElement(QStringLiteral("S%1").arg(number), {}, at);
        break;
    }
    case CSFCElemBase::SFC_LAD:
        // CreateElem may yield no element; the test at the end of the method turns that into
        // false.
        elem = CSFCElemBase::CreateElem(kind, &at);
        if (elem)
            elem->SetSoftAddr(QStringLiteral("LAD%1").arg(chart->GetFirstUnuseID(kind, globals)));
        break;
    case CSFCElemBase::SFC_TRAN:
        elem = CSFCElemBase::CreateElem(kind, &at);
        // A transition's ladder data has to be set up as a transition before the insert.
        // InsertList does the same for the transitions of a branch.
        if (elem && elem->GetLDData())
            elem->GetLDData()->InitAsTrans();
        break;
    case CSFCElemBase::SFC_JUMP:
    case CSFCElemBase::SFC_RESET: {
        // The target used when the dialog is switched off.
        QString target = QStringLiteral("S0");
        if (AskJumpTarget()) {
            // The dialog is opened as for a jump in both cases; whether a jump or a reset is
            // created depends on the kind passed to CreateElem below.
            CSFCInputDlg dialog(chart, CSFCElemBase::SFC_JUMP, CSFCInputDlg::ModeNew, {}, {}, this);
            if (dialog.DoModal() != CScrollDialog::IDOK)
                return false;
            // Cleared so that the default S0 cannot pass for an answer given in the dialog.
            target.clear();
            dialog.GetSoftAddr(target);
        }
        elem = CSFCElemBase::CreateElem(kind, &at, &target);
        break;
    }
    default:
        return false;
    }
    // Advancing the cursor lets repeated inserts run down the column.
    return elem && InsertOne(elem, true);
}

bool CSFCView::InsertOne(const CSFCElemPtr& elem, bool advance) {
    // The cursor goes to the element's own cell first, so the later advance counts from there: an
    // element in row 4 leaves the cursor in row 5. With advance off, the cursor is not moved on.
    SetCursorCell(elem->GetRow(), elem->GetCol());
    elem->Select(true);
    CSFCElemList list{elem};
    GetSFCDoc()->InsertElements(list);
    if (advance)
        SetCursorCell(m_nCursorRow + 1, m_nCursorCol);
    return true;
}

// Branches -----------------------------------------------------------------------------------------------

bool CSFCView::InsertBranch(int command) {
    // Taken once as the origin, because InsertList sets a new selection before the final cursor
    // move.
    const tagCoordinate cursor = GetCursor();
    CSFCElemList list;
    // The cells come as offsets from the cursor, each either a transition or a line with its
    // joints. All of them go into one list, so the branch reaches the document in a single call.
    for (const sfcgrid::BranchCell& cell : sfcgrid::BranchCells(command)) {
        const tagCoordinate at(cursor.nRow + cell.row, cursor.nCol + cell.col);
        list.push_back(cell.transition ? CSFCElemBase::CreateElem(CSFCElemBase::SFC_TRAN, &at)
                                       : MakeLine(at, cell.joints));
    }
    if (!InsertList(list))
        return false;
    // The cursor ends two rows below its start in the same column: from row 5, column 2 it goes to
    // row 7, column 2.
    SetCursorCell(cursor.nRow + 2, cursor.nCol);
    return true;
}

bool CSFCView::InsertList(CSFCElemList& list) {
    if (list.empty())
        return false;
    // Starts as a null rectangle, which Qt's united ignores, so the bound covers the elements
    // alone. The list must hold no empty pointers.
    QRect bound;
    for (const CSFCElemPtr& elem : list) {
        bound = bound.united(elem->GetRect());
        if (elem->GetType() == CSFCElemBase::SFC_TRAN && elem->GetLDData())
            elem->GetLDData()->InitAsTrans();
    }
    GetSFCDoc()->InsertElements(list);
    // Selects the whole area of the new elements; callers that want a single cell move the cursor
    // afterwards.
    SetSelectionRect(bound);
    UpdateExtents(false);
    return true;
}

// Lines --------------------------------------------------------------------------------------------------

CSFCElemPtr CSFCView::ElementAt(int row, int col) const {
    CSFCElemPtr elem;
    // Callers may pass a cell just off the top or left, such as the row above the cursor. Negative
    // values are turned away before a key is made from them.
    if (row < 0 || col < 0 || !GetSFCDoc())
        return elem;
    // The lookup's own result is not used: elem starts empty and is returned as the lookup leaves
    // it.
    GetSFCDoc()->GetSFCMap()->Lookup(
        CSFCElemBase::GetItemKeyByCoordinate(tagCoordinate(row, col), CSFCElemBase::m_lMaxCols), elem);
    return elem;
}

CSFCElemPtr CSFCView::LeftNeighbour() const {
    // Column 0 has no neighbour, so the result there is an empty pointer, which AsLine accepts.
    return m_nCursorCol > 0 ? ElementAt(m_nCursorRow, m_nCursorCol - 1) : CSFCElemPtr();
}

bool CSFCView::CanDrawLine(int command) const {
    // Lines cannot start in the first row, nor from several selected elements. Past this test, the
    // selection is one element or none.
    if (!CanEdit() || m_nCursorRow <= 0 || m_selection.size() > 1)
        return false;
    const CSFCElemPtr selected = GetSelectedElement();
    const bool cursorInChart = CSFCDoc::IsInsideChart(GetCursor());
    switch (command) {
    case ID_HLINE:
        // A selected line can be extended while its right joint is free. With nothing selected,
        // the line comes from the left neighbour into the cursor's cell, which must lie inside the
        // chart.
        if (selected)
            return AsLine(selected) && !AsLine(selected)->IsRightConnect();
        return AsLine(LeftNeighbour()) && cursorInChart;
    case ID_VLINE: {
        if (!selected) {
            // A new vertical piece hangs from the element above, so that one has to accept a joint
            // at its bottom.
            const CSFCElemPtr above = ElementAt(m_nCursorRow - 1, m_nCursorCol);
            return above && above->IsDownConnectable();
        }
        // A line that already has its lower joint gets no vertical stroke, even if the upper one
        // is free.
        if (const CSFCLine* line = AsLine(selected))
            return !line->IsDownConnect();
        if (selected->IsStep() || selected->GetType() == CSFCElemBase::SFC_TRAN)
            return false;
        const CSFCElemPtr above = GetSFCDoc()->GetUpElem(selected);
        return above && above->IsDownConnectable();
    }
    case ID_CORNER_UP:
    case ID_CORNER_DOWN:
        // From a selected line the corner is placed one column to the right, so that cell must be
        // in the chart; otherwise the corner takes the cursor's own cell.
        if (selected)
            return AsLine(selected) && CSFCDoc::IsInsideChart(tagCoordinate(m_nCursorRow, m_nCursorCol + 1));
        return AsLine(LeftNeighbour()) && cursorInChart;
    default:
        return false;
    }
}

void CSFCView::DrawLine(int command) {
    CSFCDoc* doc = GetSFCDoc();
    const CSFCElemPtr selected = GetSelectedElement();
    const tagCoordinate cursor = GetCursor();
    switch (command) {
    case ID_HLINE:
        if (selected) {
            // Sets the right joint and steps right, so that the next run can continue from this
            // line as the left neighbour.
            doc->ModifyElement(selected, WithRightJoint(selected));
            SetCursorCell(cursor.nRow, cursor.nCol + 1);
        } else if (const CSFCElemPtr left = LeftNeighbour();
                   AsLine(left) && (AsLine(left)->IsLeftConnect() || AsLine(left)->IsRightConnect())) {
            // The neighbour gets its right joint and the new piece the matching left one, taking
            // over the parallel flag. A neighbour with neither horizontal joint is not extended.
            // The local pointer keeps the old neighbour alive, so its flag can still be read after
            // the change.
            doc->ModifyElement(left, WithRightJoint(left));
            InsertOne(MakeLine(cursor, {0, 0, 1, 0, AsLine(left)->IsParallel() ? 1 : 0}), false);
        }
        return;
    case ID_VLINE:
        if (!selected) {
            // The new piece has only an upper joint, towards the element above.
            InsertOne(MakeLine(cursor, {1, 0, 0, 0, 0}), false);
        } else if (const CSFCLine* line = AsLine(selected)) {
            CSFCElemPtr copy = CSFCElemBase::CloneElem(selected);
            CSFCLine* joints = AsLine(copy);
            // A line joined upwards grows down. One with neither vertical joint goes up if the
            // element above accepts it, and down if not: {0, 0, 1, 1, 0} becomes {1, 0, 1, 1, 0}
            // in the first case and {0, 1, 1, 1, 0} in the second.
            bool down = line->IsUpConnect();
            if (!line->IsUpConnect() && !line->IsDownConnect()) {
                const CSFCElemPtr above = doc->GetUpElem(selected);
                down = !(above && above->IsDownConnectable());
            }
            (down ? joints->SetDownConnect(true) : joints->SetUpConnect(true));
            doc->ModifyElement(selected, copy);
            // The cursor follows a stroke that leaves downwards; a stroke upwards meets an
            // existing element, so the cursor stays.
            if (down)
                SetCursorCell(cursor.nRow + 1, cursor.nCol);
        }
        return;
    case ID_CORNER_UP:
    case ID_CORNER_DOWN: {
        const CSFCElemPtr base = selected ? selected : LeftNeighbour();
        const CSFCLine* line = AsLine(base);
        if (!line)
            return;
        // The changed base and the new corner travel in one list, so they enter the document
        // together. The base is added only if its right joint has to be set.
        CSFCElemList list;
        if (!line->IsRightConnect())
            list.push_back(WithRightJoint(base));
        const tagCoordinate at = selected ? tagCoordinate(cursor.nRow, cursor.nCol + 1) : cursor;
        // Up gives the joints {1, 0, 1, 0} and down {0, 1, 1, 0}, each followed by the base's
        // parallel flag.
        const int up = command == ID_CORNER_UP ? 1 : 0;
        list.push_back(MakeLine(at, {up, 1 - up, 1, 0, line->IsParallel() ? 1 : 0}));
        InsertList(list);
        // The cursor goes to the cell the corner opens to: from a corner in row 5 that is row 4
        // for up and row 6 for down.
        SetCursorCell(at.nRow + (up ? -1 : 1), at.nCol);
        return;
    }
    default:
        return;
    }
}

// Editing ------------------------------------------------------------------------------------------------

bool CSFCView::EditElement() {
    // Like every other edit, never while the unit may not change.
    if (!CanEdit() || m_selection.size() != 1)
        return false;
    CSFCDoc* doc = GetSFCDoc();
    const CSFCElemPtr elem = GetSelectedElement();
    const int kind = elem->GetType();
    // Lines and other kinds outside this range have nothing to edit. The test depends on the order
    // of the enumerators.
    if (kind < CSFCElemBase::SFC_INIT_STEP || kind > CSFCElemBase::SFC_RESET)
        return false;
    // The dialogs' answers go into a copy, so cancelling leaves the chart's element as it was.
    CSFCElemPtr copy = CSFCElemBase::CloneElem(elem);
    if (!copy)
        return false;
    // Only the comment of a transition is edited here; the other kinds also have an address.
    if (kind == CSFCElemBase::SFC_TRAN) {
        CSFCTransDlg dialog(this);
        dialog.m_strComment = elem->GetComment();
        if (dialog.DoModal() != CScrollDialog::IDOK)
            return false;
        copy->SetComment(dialog.m_strComment);
    } else {
        QString address = elem->GetSoftAddr(true, nullptr);
        CSFCInputDlg dialog(doc->GetSFCData(), kind, CSFCInputDlg::ModeEdit, address, elem->GetComment(),
                            this);
        if (dialog.DoModal() != CScrollDialog::IDOK)
            return false;
        dialog.GetSoftAddr(address);
        // The typed address is normalised before it is stored, and the step comment below is filed
        // under the address read back from the copy, so both use the same form.
        CSFCDoc::NormalizeSoftAddr(address);
        copy->SetSoftAddr(address);
        QString comment;
        dialog.GetComment(comment);
        copy->SetComment(comment);
        if (copy->IsStep())
            StoreStepComment(copy->GetSoftAddr(true, nullptr), comment);
    }
    copy->SetUpdateFlag(true);
    return doc->ModifyElement(elem, copy);
}

// Keeps a step's comment in the global table as well, under its address. Without a data centre or
// table it does nothing.
void CSFCView::StoreStepComment(const QString& address, const QString& comment) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CGVTList* globals = hub ? hub->GetGVTList() : nullptr;
    if (!globals)
        return;
    QString stored;
    // An empty comment is written only to remove one already stored; if there is none, the table
    // is neither changed nor saved.
    if (comment.isEmpty() && (!globals->GetCommFromAddr(address, stored) || stored.isEmpty()))
        return;
    // The table file is written only after the comment has been accepted.
    if (globals->SetCommByAddr(address, comment))
        hub->SaveGVTTable(theApp.GetFilePathByType(FILE_TYPE_GVT));
}

// Rows and blocks ----------------------------------------------------------------------------------------

void CSFCView::DeleteRows() {
    CSFCDoc* doc = GetSFCDoc();
    // The range is read once, before the deletions can change the selection.
    const auto [first, last] = sfcgrid::CoveredRows(m_grid, m_rcSelect);
    // The same index is deleted each time because the rows below move up. For rows 3 to 5, row 3
    // is deleted three times.
    for (int row = first; row <= last; ++row)
        doc->DeleteRow(first);
    // The views are refreshed once, after the last row is gone.
    doc->RefreshViews();
}

void CSFCView::OpenLadderBlock() {
    const CSFCElemPtr elem = GetSelectedElement();
    // The document has to open the block first; the frame's command runs only if that succeeded.
    if (!elem || !GetSFCDoc()->OpenLADBlock(elem))
        return;
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->RunCommand(frameid::kNewVerticalGroup);
}
