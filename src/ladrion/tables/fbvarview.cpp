// The function-block variable table view: set-up, rows, colours, the edit rule and the grid's events.
#include "ladrion/tables/fbvarview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/fbvardoc.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/waitcursor.h"

#include <QContextMenuEvent>
#include <QHeaderView>

namespace {

// These two tints appear only while online: yellow for an instance that carries the new mark, grey
// for the rest.
const QColor kNewRowColour(255, 255, 0);
const QColor kOldRowColour(192, 192, 192);

// The index is the column number. A 0 leaves the grid's own width alone, which suits columns 4 and
// 5 because they are hidden anyway.
constexpr int kColumnTwips[] = {800, 2200, 1800, 1200, 0, 0, 1000, 1000};
constexpr int kHiddenColumns[] = {CFbVarView::COL_RETAIN, CFbVarView::COL_ADDRESS, CFbVarView::COL_CURRENT,
                                  CFbVarView::COL_NEW};

// The system table resolves its types against the data centre's structures, which may be null when
// there is no data centre; the other tables use GetStructData().
const CVarStructData* TableStructs(bool system) {
    if (!system)
        return GetStructData();
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetSysStructData() : nullptr;
}

} // namespace

// EnterCell runs ApplyEditRule, so whether a cell can be edited is settled on entering it, before
// an edit starts. Registering as a message receiver is what lets event() see the end of a compile.
CFbVarView::CFbVarView() {
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CFbVarView::ApplyEditRule);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CFbVarView::OnValidateEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CFbVarView::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CFbVarView::OnDblClick);
    connect(m_pGrid, &CVSFlexGrid::ComboCloseUp, this, &CFbVarView::OnComboCloseUp);
    platform::RegisterMessageReceiver(this);
    RegisterFbVarCommands();
}

CFbVarView::~CFbVarView() = default;

CFbVarDoc* CFbVarView::GetFbVarDoc() const {
    return qobject_cast<CFbVarDoc*>(GetDocument());
}

CCustomVarData* CFbVarView::GetSet() const {
    CFbVarDoc* doc = GetFbVarDoc();
    return doc ? doc->GetVarData() : nullptr;
}

bool CFbVarView::IsSystemTable() const {
    const CFbVarDoc* doc = GetFbVarDoc();
    return doc && doc->IsSystemTable();
}

int CFbVarView::GetFileID() {
    const CFbVarDoc* doc = GetFbVarDoc();
    return doc ? doc->GetFileId() : 0;
}

// Grid row r shows index r - 1 of the set, so row 1 is index 0. The empty last row asks for an
// index equal to the count, and the callers rely on getting null there.
CVarItem* CFbVarView::RowVar(int row) const {
    const CCustomVarData* set = GetSet();
    return set && row >= 1 ? set->GetAt(row - 1) : nullptr;
}

void CFbVarView::OnInitialUpdate() {
    CTableView::OnInitialUpdate();
    // The attribute texts, and m_bOnline further down, must be set before LoadTable, because
    // ShowRow and ColourRow read them for every row.
    m_strAttrSet = g_language.GetString(u"66"_qs);
    m_strAttrClear = g_language.GetString(u"67"_qs);
    m_pGrid->SetColumnHeaders(g_language.GetString(u"211034"_qs));
    m_pGrid->SetCols(COL_COUNT);
    m_pGrid->SetRows(2);
    for (int col = 0; col < int(std::size(kColumnTwips)); ++col) {
        if (kColumnTwips[col] > 0)
            m_pGrid->SetColWidth(col, kColumnTwips[col]);
    }
    for (int col : kHiddenColumns)
        m_pGrid->SetColHidden(col, true);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    m_pGrid->SetEditMaxLength(kMaxCellLength);
    const CMainFrame* frame = theApp.GetMainFrame();
    m_bOnline = frame && frame->IsOnline(false);
    UpdateTypeList();
    LoadTable();
}

void CFbVarView::LoadTable() {
    CCustomVarData* set = GetSet();
    if (!set)
        return;
    CWaitCursor wait;
    const CVarStructData* structs = TableStructs(IsSystemTable());
    const int count = set->GetCount();
    m_pGrid->SetRedraw(false);
    m_pGrid->SetRows(count + 1);
    // Row 0 is the header and the last row stays empty for typing, so 3 instances need 5 rows.
    m_pGrid->SetRows(count + 2);
    for (int i = 0; i < count; ++i) {
        CVarItem* var = set->GetAt(i);
        // Values and sizes are brought up to date first, because ShowRow only reads what the
        // variable holds.
        var->UpdateInitValue(structs);
        var->UpdateSizeAndOffsetNew(1);
        ShowRow(i + 1);
    }
    AppendEmptyRow();
    m_pGrid->SetRows(count + 2);
    RefreshRowNumbers(1);
    m_pGrid->SetRedraw(true);
    // The reload may have put another variable, or none, under the current cell, so its edit rule
    // is worked out again.
    ApplyEditRule();
}

// Rewrites the row from the variable, so the set stays the source and the grid only its picture.
// The header and the empty last row have no variable and are left as they are.
void CFbVarView::ShowRow(int row) {
    const CVarItem* var = RowVar(row);
    if (!var)
        return;
    m_pGrid->SetTextMatrix(row, COL_NAME, var->m_strName);
    m_pGrid->SetTextMatrix(row, COL_TYPE, var->GetDataTypeName());
    m_pGrid->SetTextMatrix(row, COL_INIT, var->GetInitValStr());
    m_pGrid->SetTextMatrix(row, COL_ATTRIBUTE, var->m_bAttribute ? m_strAttrSet : m_strAttrClear);
    m_pGrid->SetTextMatrix(row, COL_SIZE, QString::number(var->GetSizeBits()));
    m_pGrid->SetTextMatrix(row, COL_COMMENT, var->GetRemark());
    ColourRow(row);
}

void CFbVarView::ColourRow(int row) {
    const CVarItem* var = RowVar(row);
    if (!var)
        return;
    const QColor colour = !m_bOnline ? QColor(Qt::white) : var->m_bNew ? kNewRowColour : kOldRowColour;
    m_pGrid->SetRangeBackColor(row, COL_NAME, row, COL_COUNT - 1, colour);
}

// Adds no row itself: it blanks the present last row, so the caller must have grown the grid
// first. The white background matters when that row was tinted before.
void CFbVarView::AppendEmptyRow() {
    const int last = m_pGrid->Rows() - 1;
    for (int col = COL_NAME; col < COL_COUNT; ++col)
        m_pGrid->SetTextMatrix(last, col, QString());
    m_pGrid->SetRangeBackColor(last, COL_NAME, last, COL_COUNT - 1, Qt::white);
}

void CFbVarView::OnActivateView(bool activated) {
    CTableView::OnActivateView(activated);
    if (!activated)
        return;
    UpdateTypeList();
    const CCustomVarData* set = GetSet();
    // RefreshOnlineFlag has already reloaded when it answers true. Otherwise the row count tells
    // whether instances were added or removed elsewhere: with 3 in the set, anything but 5 rows
    // causes a reload.
    if (!RefreshOnlineFlag() && set && m_pGrid->Rows() != set->GetCount() + 2)
        LoadTable();
}

void CFbVarView::focusInEvent(QFocusEvent* event) {
    CTableView::focusInEvent(event);
    // FB types may have come or gone while the focus was elsewhere, so the list is collected
    // again.
    UpdateTypeList();
}

bool CFbVarView::event(QEvent* event) {
    // A project compile gave the instances their addresses and cleared their new marks.
    if (auto* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_COMPILE_DONE) {
        if (message->WParam() == 2 && message->LParam() == 0)
            LoadTable();
        // The message counts as handled whatever its parameters are, so the base never gets it.
        return true;
    }
    return CTableView::event(event);
}

bool CFbVarView::RefreshOnlineFlag() {
    const CMainFrame* frame = theApp.GetMainFrame();
    const bool online = frame && frame->IsOnline(false);
    if (online == m_bOnline)
        return false;
    // Must be set before the reload, since ColourRow and CanChangeVar decide by it.
    m_bOnline = online;
    LoadTable();
    return true;
}

void CFbVarView::UpdateTypeList() {
    // An empty list also locks the grid: ApplyEditRule refuses every cell then, which covers both
    // the system table and a project without FB types.
    m_strTypeList = IsSystemTable() ? QString() : CollectFbNames();
    m_pGrid->SetColComboList(COL_TYPE, m_strTypeList);
    ApplyEditRule();
}

void CFbVarView::GotoRow(int n) {
    const int row = n + 1;
    // An n past the last instance finds no variable and is ignored, so the empty last row is never
    // selected from here.
    if (n < 0 || !IsVarRow(row))
        return;
    if (row < m_pGrid->TopRow() || row > m_pGrid->BottomRow())
        m_pGrid->SetTopRow(row);
    m_pGrid->Select(row, COL_ROW, row, COL_COUNT - 1);
}

// Null answers false, so a caller that accepts the empty last row has to allow for it separately,
// as OnPaste does.
bool CFbVarView::CanChangeVar(const CVarItem* var) const {
    return var && (!m_bOnline || var->m_bNew);
}

// Sets the grid's list, text length and edit mode for the current cell only. It has to run again
// after anything that changes the cell's variable, the type list or the online state, or the grid
// keeps the settings of the former cell.
void CFbVarView::ApplyEditRule() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    bool editable =
        !IsSystemTable() && row >= 1 && col != COL_ROW && col != COL_SIZE && !m_strTypeList.isEmpty();
    QString list;
    int length = kMaxCellLength;
    const CVarItem* var = RowVar(row);
    if (editable && !var) {
        // In the empty last row only a name can be typed; the other columns have no variable to
        // write to.
        editable = col == COL_NAME;
    } else if (editable) {
        editable = CanChangeVar(var);
        // A BOOL value is picked from ON and OFF. Arrays, structures and pointers have no single
        // text to type, so the cell is locked, and that lock is what makes OnDblClick open the
        // dialog.
        if (col == COL_INIT) {
            if (var->m_nDataType == VAR_TYPE_BOOL || var->m_nDataType == VAR_TYPE_BOOLINT)
                list = u"ON|OFF"_qs;
            else if (var->IsArray() || var->IsStructType() || var->m_nDataType == VAR_TYPE_POINTER)
                editable = false;
        } else if (col == COL_ATTRIBUTE) {
            // These are the same texts ShowRow writes; OnAfterEdit compares the choice with
            // m_strAttrSet.
            list = m_strAttrClear + u'|' + m_strAttrSet;
        } else if (col == COL_TYPE) {
            list = m_strTypeList;
        } else if (col == COL_COMMENT) {
            length = kMaxCommentLength;
        }
    }
    m_pGrid->SetComboList(list);
    m_pGrid->SetEditMaxLength(length);
    m_pGrid->SetEditable(editable ? CVSFlexGrid::EditKbdMouse : CVSFlexGrid::EditNone);
}

void CFbVarView::OnValidateEdit(int row, int col, bool& cancel) {
    if (col != COL_NAME)
        return;
    const QString text = m_pGrid->EditText().trimmed();
    // An empty text passes because OnAfterEdit puts the old name back. A change of case only, such
    // as "pump" to "Pump", must skip the search below, which could otherwise find this very
    // variable.
    if (text.isEmpty() || text.compare(m_pGrid->TextMatrix(row, col), Qt::CaseInsensitive) == 0)
        return;
    if (!CVarItem::IsValidName(text)) {
        platform::MessageBoxByKey(u"210441"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        cancel = true;
    } else if (FindVariable(text, true, QString())) {
        platform::MessageBoxByKey(u"210631"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        cancel = true;
    }
}

void CFbVarView::OnComboCloseUp(int, int col, bool& finishEdit) {
    // Only a choice in the type list ends the edit at once; other lists leave it open.
    finishEdit = col == COL_TYPE;
}

// The document is marked modified in either case. varsChanged also tells the application, and is
// false for edits of the initial value or attribute alone.
void CFbVarView::MarkChanged(bool varsChanged) {
    if (CFbVarDoc* doc = GetFbVarDoc()) {
        doc->SetModifiedFlag(true);
        doc->UpdateTitle();
    }
    if (varsChanged)
        theApp.SetVarsChanged();
}

CVarItem* CFbVarView::AddInstance(const QString& name, int index) {
    CCustomVarData* set = GetSet();
    // With the list "A|B" the new instance gets type "A". An empty list gives an empty type, and
    // nothing is added.
    const QString type = m_strTypeList.section(u'|', 0, 0);
    if (!set || type.isEmpty())
        return nullptr;
    CVarItem* var = set->AddFbVar(name, type, GetFbLocalVarData(type), index);
    var->UpdateInitValue(GetStructData());
    var->UpdateSizeAndOffsetNew(1);
    return var;
}

void CFbVarView::OnAfterEdit(int row, int col) {
    const QString text = m_pGrid->TextMatrix(row, col).trimmed();
    CVarItem* var = RowVar(row);
    if (!var) {
        // The new instance goes to the end of the set, which is exactly the row typed in: with 3
        // instances, a name in row 4 becomes index 3, and a fresh row 5 takes over as the empty
        // one.
        if (col == COL_NAME && !text.isEmpty() && AddInstance(text, -1)) {
            ShowRow(row);
            m_pGrid->SetRows(m_pGrid->Rows() + 1);
            AppendEmptyRow();
            RefreshRowNumbers(row);
            MarkChanged(true);
        } else {
            // Without a new instance the typed text must go, or the last row would show a name
            // that no variable has.
            m_pGrid->SetTextMatrix(row, col, QString());
        }
        return;
    }
    bool varsChanged = false;
    switch (col) {
    case COL_NAME:
        // Writing the stored name back also removes blanks typed around it. The comparison is
        // case-sensitive, so a change of case is stored.
        if (text.isEmpty() || text == var->m_strName) {
            m_pGrid->SetTextMatrix(row, col, var->m_strName);
            return;
        }
        var->m_strName = text;
        varsChanged = true;
        break;
    case COL_TYPE:
        if (text.isEmpty() || text == var->GetDataTypeName()) {
            m_pGrid->SetTextMatrix(row, col, var->GetDataTypeName());
            return;
        }
        ChangeType(var, text);
        varsChanged = true;
        break;
    case COL_INIT:
        var->SetInitVal(text);
        break;
    case COL_ATTRIBUTE:
        var->m_bAttribute = text == m_strAttrSet ? 1 : 0;
        break;
    case COL_COMMENT:
        var->SetRemark(text);
        varsChanged = true;
        break;
    default:
        return;
    }
    ShowRow(row);
    // ShowRow has just written the variable's own form of the value; the text as typed replaces it
    // until the row is shown again.
    if (col == COL_INIT)
        m_pGrid->SetTextMatrix(row, col, text);
    MarkChanged(varsChanged);
}

// Rebuilds the members from the local variables of the new FB type. They are copied because the
// unit is destroyed at the end of the block; values and size are worked out last, when the members
// are in place.
void CFbVarView::ChangeType(CVarItem* var, const QString& type) {
    var->Release();
    var->m_strTypeName = type;
    if (std::unique_ptr<CCustomVarData> unit = GetFbLocalVarData(type)) {
        for (int i = 0; i < unit->GetCount(); ++i)
            var->InsertMember(-1, unit->GetAt(i)->Copy(1));
    }
    var->UpdateInitValue(GetStructData());
    var->UpdateSizeAndOffsetNew(1);
}

void CFbVarView::OnDblClick() {
    // The edit mode is read below to choose between editor and dialog, so it must belong to the
    // cell clicked.
    ApplyEditRule();
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (m_pGrid->Editable() != CVSFlexGrid::EditNone) {
        m_pGrid->EditCell();
        return;
    }
    if (col == COL_INIT && IsVarRow(row))
        ShowInitValues(row);
}

// The row must hold a variable: the pointer is used unchecked, and OnDblClick tests it beforehand.
void CFbVarView::ShowInitValues(int row) {
    CVarItem* var = RowVar(row);
    const bool system = IsSystemTable();
    const CVarStructData* structs = TableStructs(system);
    if (!var->CheckVarSize(structs)) {
        platform::MessageBoxByKey(u"211056"_qs, platform::MB_OK | platform::MB_ICONWARNING, var->m_strName);
        return;
    }
    var->UpdateInitValue(structs);
    var->UpdateSizeAndOffsetNew(1);
    if (system) {
        CCustomVarInitValDlg::ShowDisplay(var, this);
        return;
    }
    CCustomVarInitValDlg dialog(var, false, this);
    dialog.m_bHideElemColumn = true;
    // The dialog also opens for an instance that is locked while online; its OK is then dropped.
    if (dialog.DoModal() != CScrollDialog::IDOK || !CanChangeVar(var))
        return;
    CCustomVarData* set = GetSet();
    // The index is taken while var is still in the set. The edited copy goes back to the same
    // place, so the grid row keeps its number, and var must not be used after the delete.
    const int index = set->IndexOf(var);
    set->DeleteVar(index);
    set->InsertVar(dialog.TakeVarItem(), index);
    ShowRow(row);
    MarkChanged(true);
}

void CFbVarView::contextMenuEvent(QContextMenuEvent* event) {
    // A pending edit is committed first, so that the menu's commands act on the stored rows and
    // not on an open editor.
    CommitEdit();
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_CONTEXT_MENU);
    if (QMenu* popup = GetTemplatePopupMenu(menu.get()))
        TrackContextMenu(*popup, event->globalPos(), this);
}
