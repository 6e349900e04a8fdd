// The user variable table view: which cell may be edited and how, the checks of a typed name, and what
// each finished edit does to the variable set.
#include "ladrion/tables/customvarview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/customvardoc.h"
#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/varaddressrule.h"
#include "ladrion/tables/vartypechange.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

namespace {

bool IsContainer(const CVarItem& var) {
    return var.IsArray() || var.IsStructType();
}

bool IsBoolValued(const CVarItem& var) {
    return var.m_nDataType == VAR_TYPE_BOOL || var.m_nDataType == VAR_TYPE_BOOLINT;
}

bool IsMonitoring() {
    const CMainFrame* frame = theApp.GetMainFrame();
    return frame && frame->IsMonitoring();
}

} // namespace

// Works out for the current cell whether it may be edited, which choices it offers and how long
// its text may be, and passes the result to the grid in one SetCellEdit call. It runs when a cell
// is entered, at the end of LoadTable and before a double click is judged, so the grid's edit
// state fits the item now in that cell.
void CCustomVarView::ApplyEditRule() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    // The text is remembered before an edit starts, because OnAfterEdit puts it back when a new
    // value is refused.
    if (row >= 0 && col >= 0)
        m_strOldText = m_pGrid->TextMatrix(row, col);
    QString list;
    int maxLength = kMaxNameLength;
    bool editable = !m_bCompare && row >= 1 && col >= 1 && col != COL_SIZE && col != COL_CURRENT;
    const CVarItem* item = RowItem(row);
    // A row without an item is the header or the blank last row, and of these only the name cell
    // of the last row takes text, which adds a variable. With two item rows Rows() is 4, so that
    // cell is in row 3.
    if (editable && !item) {
        editable = col == COL_NAME && row == m_pGrid->Rows() - 1;
    } else if (editable) {
        // A member row accepts only an initial value, a new value and a comment; its name, type,
        // address and flags cannot be edited there.
        if (IsMemberRow(row) && col != COL_INIT && col != COL_NEW && col != COL_COMMENT)
            editable = false;
        // Online, a variable that is not marked new accepts only a new value, so its declaration
        // stays as it is.
        if (m_bOnline && !item->m_bNew && col != COL_NEW)
            editable = false;
    }
    if (editable && item) {
        switch (col) {
        case COL_INIT:
        case COL_NEW:
            // An array or structure has no single value to type; its members carry the values.
            if (IsContainer(*item) || item->m_nDataType == VAR_TYPE_POINTER)
                editable = false;
            else if (IsBoolValued(*item))
                list = u"ON|OFF"_qs;
            maxLength = kMaxValueLength;
            break;
        case COL_RETAIN:
            // A pointer or a variable with an address is offered only the not-hold choice.
            // ChangeAddress keeps to the same rule by clearing m_bRetain.
            list = item->m_nDataType == VAR_TYPE_POINTER || !item->m_strAddress.isEmpty()
                       ? m_strNotHold
                       : m_strHold + u'|' + m_strNotHold;
            break;
        case COL_ADDRESS:
            editable = item->m_nDataType != VAR_TYPE_POINTER;
            break;
        case COL_ATTRIBUTE:
            list = m_strAttrClear + u'|' + m_strAttrSet;
            break;
        case COL_COMMENT:
            maxLength = kMaxCommentLength;
            break;
        default:
            break;
        }
    }
    m_pGrid->SetCellEdit(editable, list, maxLength);
}

// Checks a typed name before the grid accepts it, so OnAfterEdit gets names that passed here, are
// empty or match the old name apart from case. The blank last row has no item, so there the
// current name counts as empty.
void CCustomVarView::OnValidateEdit(int row, int col, bool& cancel) {
    if (col != COL_NAME)
        return;
    const QString text = m_pGrid->EditText().trimmed();
    const CVarItem* item = RowItem(row);
    const QString current = item ? item->m_strName : QString();
    // A change of case alone, such as Start to START, skips the search for an existing variable.
    // An empty text passes too and is dealt with in OnAfterEdit.
    if (text.isEmpty() || text.compare(current, Qt::CaseInsensitive) == 0)
        return;
    QString key;
    if (!CVarItem::IsValidName(text))
        key = u"210441"_qs;
    else if (FindVariable(text, false, QString()))
        key = u"210631"_qs;
    if (key.isEmpty())
        return;
    platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING, text);
    cancel = true;
}

void CCustomVarView::OnComboCloseUp(int, int col, bool& finish) {
    if (col == COL_TYPE)
        finish = true;
}

// Stores a finished edit in the row's item and writes the cell again from what the item holds.
// Cases that end with break share the NoteChange at the bottom; those that return have reported
// the change themselves or changed nothing.
void CCustomVarView::OnAfterEdit(int row, int col) {
    const QString text = m_pGrid->TextMatrix(row, col).trimmed();
    CVarItem* item = RowItem(row);
    // On the blank last row a name creates a variable; other text is wiped, since there is no item
    // to hold it.
    if (!item) {
        if (col == COL_NAME && !text.isEmpty())
            AddFromLastRow(text);
        else
            m_pGrid->SetTextMatrix(row, col, QString());
        return;
    }
    switch (col) {
    case COL_NAME:
        RenameVar(row, text);
        return;
    case COL_TYPE:
        ChangeType(row, text);
        return;
    case COL_ADDRESS:
        ChangeAddress(row, text);
        return;
    case COL_INIT:
        item->SetInitVal(text);
        m_pGrid->SetTextMatrix(row, col, item->GetInitValStr());
        break;
    case COL_RETAIN:
        item->m_bRetain = text == m_strHold ? 1 : 0;
        m_pGrid->SetTextMatrix(row, col, item->m_bRetain ? m_strHold : m_strNotHold);
        break;
    case COL_ATTRIBUTE:
        item->m_bAttribute = text == m_strAttrSet ? 1 : 0;
        m_pGrid->SetTextMatrix(row, col, item->m_bAttribute ? m_strAttrSet : m_strAttrClear);
        break;
    case COL_NEW:
        // A text that is no value of the type is never sent: the cell keeps what it had.
        if (!item->SetNewVal(text)) {
            m_pGrid->SetTextMatrix(row, col, m_strOldText);
            return;
        }
        m_pGrid->SetTextMatrix(row, col, item->m_strNewValue);
        // A new value is reported with varsChanged false, unlike the edits that change the
        // variable itself.
        NoteChange(false);
        // While monitoring, a finished new value is written at once through the same command as
        // the selected rows. An empty text is stored but not sent.
        if (!text.isEmpty() && IsMonitoring())
            ExecuteCommand(ID_WRITE_SELECTED);
        return;
    case COL_COMMENT:
        item->SetRemark(text);
        m_pGrid->SetTextMatrix(row, col, item->GetRemark());
        NoteChange();
        if (item->IsArray() && !IsMemberRow(row))
            Reload();
        return;
    default:
        return;
    }
    NoteChange();
}

// Turns the blank last row into the row of the new variable and appends another blank one. With
// three items the typed row is 4: the new item becomes entry 3 of m_rows, and the next blank row
// is 5.
void CCustomVarView::AddFromLastRow(const QString& name) {
    CCustomVarData* set = GetVarData();
    if (!set)
        return;
    CVarItem* var = set->AddVar(name);
    var->UpdateSizeAndOffsetNew();
    var->UpdateAllName(QString());
    const int row = m_pGrid->Rows() - 1;
    // The item must be in m_rows before FillRow, which finds it through RowItem.
    m_rows.push_back(var);
    m_pGrid->SetRowOutlineLevel(row, 0);
    FillRow(row);
    AppendLastRow();
    NoteChange();
}

// Asks whether the programs should follow the new name: Yes renames and replaces the symbol in
// them, No renames the variable only, and Cancel puts the old name back. An array is reloaded
// afterwards because the names of its elements contain its own.
void CCustomVarView::RenameVar(int row, const QString& text) {
    CVarItem* item = RowItem(row);
    // This has to be a copy, as m_strName is overwritten before the programs are searched for the
    // old name.
    const QString old = item->m_strName;
    if (text.isEmpty() || text == old) {
        m_pGrid->SetTextMatrix(row, COL_NAME, old);
        return;
    }
    const int answer = platform::MessageBoxByKey(
        u"1123"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, old, text);
    if (answer == platform::IDCANCEL) {
        m_pGrid->SetTextMatrix(row, COL_NAME, old);
        return;
    }
    item->m_strName = text;
    item->UpdateAllName(QString());
    m_pGrid->SetTextMatrix(row, COL_NAME, text);
    NoteChange();
    if (answer == platform::IDYES)
        ReplaceSymbolInPrograms(old, text, true, false, true, false);
    if (item->IsArray())
        Reload();
}

void CCustomVarView::ChangeType(int row, const QString& text) {
    CVarItem* item = RowItem(row);
    // Taken before ChangeVarType alters the item. If the variable was a container or becomes one,
    // the number of member rows can change and the table is reloaded; otherwise refilling the one
    // row is enough.
    const bool wasContainer = IsContainer(*item);
    if (!ChangeVarType(*item, text, m_strElemTypeList, GetStructData(), this)) {
        m_pGrid->SetTextMatrix(row, COL_TYPE, item->GetDataTypeName());
        return;
    }
    // The current and the new value were values of the old type, so both are dropped.
    item->m_strCurValue.clear();
    item->m_strNewValue.clear();
    item->UpdateAllName(QString());
    NoteChange();
    if (wasContainer || IsContainer(*item))
        Reload();
    else
        FillRow(row);
}

// Accepts an address only if it suits the variable's width class and the hardware, and stores the
// normalised form, not the typed text. A refused address leaves the item untouched.
void CCustomVarView::ChangeAddress(int row, const QString& text) {
    CVarItem* item = RowItem(row);
    QString normalised;
    if (!CheckVarElemAddress(text, GetVarWidthClass(*item), theApp.GetHardwareDobrin(), &normalised)) {
        m_pGrid->SetTextMatrix(row, COL_ADDRESS, item->m_strAddress);
        platform::MessageBoxByKey(u"210237"_qs, platform::MB_OK | platform::MB_ICONWARNING, text);
        return;
    }
    item->m_bRetain = 0;
    item->m_strAddress = normalised;
    item->UpdateElem(theApp.GetHardwareDobrin());
    NoteChange();
    // The address texts of member rows follow from the container's address, so these rows have to
    // be rebuilt as well.
    if (IsContainer(*item))
        Reload();
    else
        FillRow(row);
}

void CCustomVarView::OnDblClick() {
    if (m_bCompare)
        return;
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    // Editable() is read just below, so the rule has to be applied to this cell first.
    ApplyEditRule();
    if (m_pGrid->Editable() != CVSFlexGrid::EditNone) {
        m_pGrid->EditCell();
        return;
    }
    // The dialog opens only with the fold setting on, when a container shows as a single row.
    // Unfolded, its members have rows of their own where their values are edited.
    const CVarItem* item = RowItem(row);
    if (col == COL_INIT && item && !IsMemberRow(row) && IsContainer(*item) &&
        g_SettingInt(u"VarTableFold"_qs, 0) != 0)
        EditInitialValues(row);
}

// Lets the dialog edit a copy and then swaps that copy in at the same index, so the order of the
// variables does not change.
void CCustomVarView::EditInitialValues(int row) {
    CCustomVarData* set = GetVarData();
    CVarItem* var = RowItem(row);
    var->UpdateElem(theApp.GetHardwareDobrin());
    std::unique_ptr<CVarItem> edited =
        CCustomVarInitValDlg::EditVariable(*var, GetStructData(), -1, false, this);
    if (!edited)
        return;
    // The index must be read while var is still in the set. The m_rows entry is replaced because
    // the old item has left the set; a table loaded folded has no member rows that could still
    // point into it.
    const int index = set->IndexOf(var);
    set->DeleteVar(index);
    m_rows[row - 1] = set->InsertVar(std::move(edited), index);
    m_rows[row - 1]->UpdateAllName(QString());
    FillRow(row);
    NoteChange();
}

// Down on the last row adds a variable, and Enter in the new value column writes the selected rows
// while monitoring. Setting key to 0 marks the key as used up.
void CCustomVarView::OnKeyDown(int& key, Qt::KeyboardModifiers) {
    if (m_bCompare)
        return;
    const int row = m_pGrid->Row();
    if (key == Qt::Key_Down && row == m_pGrid->Rows() - 1) {
        OnAddVar();
        key = 0;
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_pGrid->Col() == COL_NEW &&
               IsMonitoring()) {
        ExecuteCommand(ID_WRITE_SELECTED);
        key = 0;
    }
}
