/*
 * Builds the common table window, a form holding a tab strip above a grid, and connects the grid's
 * mouse and edit events and the menu commands to it. A cell edit passes through three stages: the
 * old text is kept when editing starts, the changed cell is compared with it, and a difference is
 * pushed onto the undo history, which also marks the document modified. Undo and redo switch
 * recording off while they run, so their own changes do not become new steps. The selection
 * helpers work on the grid's current cell and far corner, which may lie in either order.
 */
#include "ladrion/tables/tableview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/fontformview.h"
#include "ladrion/shell/findsheet.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gridcommand.h"
#include "platform/widgets/document.h"

#include <QTabBar>
#include <QVBoxLayout>

CTableView::CTableView()
    : m_pGrid(new CVSFlexGrid), m_pTab(new QTabBar), m_pForm(new CFontFormView(IDD_TABLE_FORM, this)) {
    // The widgets are created without a parent; adding them to the layouts gives them one, and
    // Qt's parent then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pForm);
    auto* formLayout = new QVBoxLayout(m_pForm->GetClient());
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    m_pTab->setObjectName(QString::number(IDC_TAB));
    m_pTab->hide(); // the tables that have tabs show the strip
    formLayout->addWidget(m_pTab);
    m_pGrid->setObjectName(QString::number(IDC_GRID));
    formLayout->addWidget(m_pGrid, 1);

    // The handlers are virtual, so a table that overrides one receives the grid's event in its own
    // version.
    connect(m_pGrid, &CVSFlexGrid::StartEdit, this, &CTableView::OnGridStartEdit);
    connect(m_pGrid, &CVSFlexGrid::MouseDown, this, &CTableView::OnGridMouseDown);
    connect(m_pGrid, &CVSFlexGrid::MouseUp, this, &CTableView::OnGridMouseUp);
    RegisterCommands();
}

CTableView::~CTableView() {
    // Steps reach back into the view: they go while it is whole.
    m_history.Clear();
}

void CTableView::OnInitialUpdate() {
    m_pForm->OnInitialUpdate(); // the form's dialog font first: the grid font below is the table's own
    CView::OnInitialUpdate();
    // One fixed row for the headers and one fixed column for the row numbers; the searching,
    // sorting and selecting code counts data from row 1 and column 1.
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(1);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    m_pGrid->setShowGrid(true);
    // Kept as a member because GetPrintFont falls back on it when the drawing pool has no font.
    m_gridFont = QFont(g_language.GetString(QStringLiteral("Font")), 10);
    m_pTab->setFont(m_gridFont);
    m_pGrid->setFont(m_gridFont);
}

void CTableView::CommitEdit() {
    m_pGrid->FinishEditing();
}

// Commands are registered with an action and, where needed, a test that enables them. Replace and
// paste get only the test here.
void CTableView::RegisterCommands() {
    // The history stays out of reach while a cell is being edited, since the text in the editor is
    // not recorded yet. Undo and Redo test the same again for calls that do not come from a menu.
    const auto editorClosed = [this] { return !m_pGrid->IsEditing(); };
    OnCommand(
        ID_EDIT_UNDO, [this](int) { Undo(); },
        [this, editorClosed](CCmdUI& ui) { ui.Enable(editorClosed() && m_history.CanUndo()); });
    OnCommand(
        ID_EDIT_REDO, [this](int) { Redo(); },
        [this, editorClosed](CCmdUI& ui) { ui.Enable(editorClosed() && m_history.CanRedo()); });
    OnCommand(
        ID_EDIT_SELECT_ALL, [this](int) { SelectAll(); },
        [this](CCmdUI& ui) { ui.Enable(m_pGrid->Rows() > 1); });
    OnCommandUpdate(ID_EDIT_REPLACE, [this](CCmdUI& ui) { ui.Enable(IsEditable()); });
    // While the in-place editor is open its own clipboard commands are always offered.
    OnCommand(
        ID_EDIT_COPY, [this](int) { Copy(); },
        [this](CCmdUI& ui) { ui.Enable(m_pGrid->IsEditing() || (SelectionStartsInData() && IsEditable())); });
    OnCommand(
        ID_EDIT_CUT, [this](int) { Cut(); },
        [this](CCmdUI& ui) { ui.Enable(m_pGrid->IsEditing() || IsEditable()); });
    OnCommand(
        ID_EDIT_CLEAR, [this](int) { Clear(); },
        [this](CCmdUI& ui) { ui.Enable(m_pGrid->IsEditing() || IsEditable()); });
    // Besides a fitting clipboard format, a paste needs a current cell in the data area, as the
    // block is placed relative to it.
    OnCommandUpdate(ID_EDIT_PASTE, [this](CCmdUI& ui) {
        ui.Enable(m_pGrid->IsEditing() ||
                  (IsEditable() && ClipboardHasFormat(GetClipFormat(), GetClipFormatAlt()) &&
                   m_pGrid->Row() >= 1 && m_pGrid->Col() >= 1));
    });
    OnCommand(ID_FILE_PRINT, [this](int) { Print(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this](int) { PrintPreview(); });
    OnCommand(ID_REFRESH_CROSSREF, [this](int) {
        // The held cross reference information is freed and the project saved before the table is
        // filled again. Without a data centre or cross reference data the first step is skipped,
        // and saving and loading still take place.
        if (CDataManageCenter* hub = theApp.GetDataCenter();
            hub != nullptr && hub->GetCrossRefData() != nullptr) {
            hub->GetCrossRefData()->FreeCrossRefInfo();
        }
        theApp.SaveAll();
        LoadTable();
    });
}

bool CTableView::event(QEvent* event) {
    // An event that carries a find sheet request ends here; the others go on to the base view.
    if (TakeFindSheetRequest(event, [this](int request, const FindSheetRequest& texts) {
            OnFindReplaceRequest(request, texts);
        })) {
        return true;
    }
    return CView::event(event);
}

void CTableView::MarkModified() {
    if (CDocument* document = GetDocument()) {
        document->SetModifiedFlag(true);
    }
}

// The current cell may be at any corner: with row 5 current and the far corner in row 2, the
// result is rows 2 to 5.
void CTableView::GetSelection(int& firstRow, int& lastRow, int& firstCol, int& lastCol) {
    firstRow = qMin(m_pGrid->Row(), m_pGrid->RowSel());
    lastRow = qMax(m_pGrid->Row(), m_pGrid->RowSel());
    firstCol = qMin(m_pGrid->Col(), m_pGrid->ColSel());
    lastCol = qMax(m_pGrid->Col(), m_pGrid->ColSel());
}

bool CTableView::SelectionStartsInData() {
    int firstRow = 0;
    int lastRow = 0;
    int firstCol = 0;
    int lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    // A selection that touches the headers or the row numbers fails, and so does one with a
    // negative row or column.
    return firstRow >= 1 && firstCol >= 1;
}

// Makes no undo step of its own; callers that want one record the change through AddGridCommand.
void CTableView::SetCellText(int row, int col, const QString& text) {
    m_pGrid->SetTextMatrix(row, col, text);
    AfterCellChange(row, col);
}

void CTableView::RemoveLastRow() {
    RemoveRow(m_pGrid->Rows() - 1);
}

void CTableView::AddGridCommand(int kind, GridRowList rows, GridCellEdits cells) {
    m_history.Push(std::make_unique<CGridCommand>(this, kind, std::move(rows), std::move(cells)));
    MarkModified();
    OnDataModified();
}

// Expects the edited cell to be still the current one and m_strOldText to hold its text from
// before the edit, as set by OnGridStartEdit or ReplaceInCell. An edit that leaves the text as it
// was adds no step.
void CTableView::RecordCellEdit() {
    if (!m_bRecording) {
        return;
    }
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    m_strNewText = m_pGrid->TextMatrix(row, col);
    if (m_strNewText != m_strOldText) {
        // The column comes before the row here and the new text before the old, unlike the (row,
        // col) order of the grid calls.
        AddGridCommand(CGridCommand::CELLS_CHANGED, {},
                       {tagGridCellEdit{col, row, m_strNewText, m_strOldText}});
    }
}

void CTableView::Undo() {
    if (m_pGrid->IsEditing() || !m_history.CanUndo()) {
        return;
    }
    // Recording stays off through Refresh as well, so that cell changes made while stepping back
    // cannot reach the history as new edits. It has to be on again at the end, or later edits
    // would be lost to undo.
    m_bRecording = false;
    m_history.Undo();
    Refresh(1);
    m_bRecording = true;
}

void CTableView::Redo() {
    if (m_pGrid->IsEditing() || !m_history.CanRedo()) {
        return;
    }
    m_bRecording = false;
    m_history.Redo();
    Refresh(1);
    m_bRecording = true;
}

void CTableView::SelectCell(int row, int col) {
    if (row < 0 || row >= m_pGrid->Rows()) {
        return;
    }
    // A click on a row number leaves the grid selecting by rows, which has to be undone before a
    // single cell is selected.
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionFree);
    if (row < m_pGrid->TopRow() || row > m_pGrid->BottomRow()) {
        m_pGrid->SetTopRow(row);
    }
    const int target = col == 0 ? 1 : col;
    m_pGrid->Select(row, target);
    m_pGrid->ShowCell(row, target);
}

void CTableView::ClearRowSelection() {
    for (int row = 0; row < m_pGrid->Rows(); ++row) {
        m_pGrid->SetIsSelected(row, false);
    }
    m_pGrid->Select(m_pGrid->Row(), m_pGrid->Col());
}

void CTableView::SelectAll() {
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionFree);
    // Starts at row 1 and column 1, leaving out headers and row numbers; a grid with headers only
    // keeps its selection.
    if (m_pGrid->Rows() > 1 && m_pGrid->Cols() > 1) {
        m_pGrid->Select(1, 1, m_pGrid->Rows() - 1, m_pGrid->Cols() - 1);
    }
}

void CTableView::RefreshRowNumbers(int firstRow) {
    // Starting at row 1 at the earliest protects the header text in row 0.
    for (int row = qMax(1, firstRow); row < m_pGrid->Rows(); ++row) {
        m_pGrid->SetTextMatrix(row, 0, QStringLiteral(" %1 ").arg(row));
    }
}

void CTableView::OnGridStartEdit(int row, int col, bool& /*cancel*/) {
    m_strOldText = m_pGrid->TextMatrix(row, col);
}

void CTableView::OnGridMouseDown(int button, int /*shift*/, int /*x*/, int /*y*/) {
    if (button != 1 || !IsEditable()) {
        return;
    }
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    // The corner cell leaves the selection mode as it is.
    if (row == 0 && col == 0) {
        return;
    }
    // Pressing on a row number selects by rows; pressing on a header or a data cell selects
    // freely.
    m_pGrid->SetSelectionMode(col == 0 && row >= 1 ? CVSFlexGrid::SelectionByRow
                                                   : CVSFlexGrid::SelectionFree);
}

// Button 2 keeps a selection it is released on and otherwise moves the selection to the cell under
// the mouse.
void CTableView::OnGridMouseUp(int button, int /*shift*/, int /*x*/, int /*y*/) {
    if (button != 2 || !IsEditable()) {
        return;
    }
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row < 0 || col < 0) {
        return;
    }
    int firstRow = 0;
    int lastRow = 0;
    int firstCol = 0;
    int lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    const int lastGridCol = m_pGrid->Cols() - 1;
    const bool inside = row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    // SelectAll starts at column 1, so a selection from there to the last column counts as whole
    // rows. With rows 1 to 9 selected that way, a click on the number of row 4 is not inside, yet
    // the selection is kept.
    const bool wholeRows = firstCol <= 1 && lastCol == lastGridCol;
    const bool onSelectedRowNumber = col == 0 && row >= firstRow && row <= lastRow && wholeRows;
    const bool allSelected = firstRow <= 1 && lastRow == m_pGrid->Rows() - 1 && wholeRows;
    const bool onCorner = row == 0 && col == 0 && allSelected;
    if (inside || onSelectedRowNumber || onCorner) {
        return;
    }
    // SelectCell does not touch the rows' selected marks, so they are cleared first.
    ClearRowSelection();
    SelectCell(row, col);
}
