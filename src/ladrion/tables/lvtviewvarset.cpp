// The local variable pane over the variable set of a function block or function: edits act on the set at
// once (no undo), and every change of the set changes the unit's interface.
#include "ladrion/tables/arraydefinedlg.h"
#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/lendefinedlg.h"
#include "ladrion/tables/lvtview.h"

#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/messagebox.h"

namespace {

// Edits the variable set of a function block or function straight from the grid, where row r shows
// variable r - 1 and one empty row at the end takes the name of a new variable. A cell edit runs
// through VarEditRule, OnValidateEdit and VarAfterEdit, which hands names, IO classes and types to
// their own methods. Changes to a single variable redraw its row, while adding, deleting, pasting
// and sorting end in AfterVarSetChange, which reloads the grid and marks the document and
// interface. While monitoring or editing online, only variables marked as new can be edited.
const QString kIoChoices = QStringLiteral("IN|IN_OUT|OUT|TEMP");
// A string type carries its length in its name: STRING:20 is a string type with length 20.
const QString kStringPrefix = QStringLiteral("STRING:");
const QColor kNewColour(255, 255, 0);
const QColor kOldColour(192, 192, 192);
constexpr int kLeftCentre = 1;

bool IsFbInstance(const CVarItem& var) {
    return var.GetDataTypeName().startsWith(u"FB_", Qt::CaseInsensitive);
}

// The variable or its array elements are bits.
bool IsBoolBased(const CVarItem& var) {
    return (var.IsArray() ? var.m_nElemType : var.m_nDataType) == VAR_TYPE_BOOL;
}

// Lets a temporary variable turn the IO number into its text, so that ChangeVarIo can restore a
// cell.
QString IoText(int io) {
    CVarItem probe;
    probe.m_nIoType = io;
    return probe.GetIoTypeStr();
}

} // namespace

// Gives the variable of a grid row, or null for the header, the empty last row and a missing set.
// With 3 variables, rows 1 to 3 give indexes 0 to 2 and row 4 gives null. The editing methods take
// null to mean the row for a new variable.
CVarItem* CLVTView::VarAt(int row) const {
    const CCustomVarData* set = GetVarSet();
    return set && row >= 1 && row <= set->GetCount() ? set->GetAt(row - 1) : nullptr;
}

void CLVTView::LoadVarSet() {
    CCustomVarData* set = GetVarSet();
    const int count = set ? set->GetCount() : 0;
    m_pGrid->SetRedraw(false);
    // The last row is always the empty row of a new variable.
    m_pGrid->SetRows(count + 1);
    // Shrinking first and growing after adds the last row anew. With 3 variables the grid goes to
    // 4 rows and then to 5, so row 4 no longer belongs to an earlier variable.
    m_pGrid->SetRows(count + 2);
    const int last = count + 1;
    for (int col = COL_NAME; col < COL_COUNT; ++col) {
        m_pGrid->SetTextMatrix(last, col, QString());
        m_pGrid->SetCellBackColor(last, col, Qt::white);
        m_pGrid->SetCellForeColor(last, col, Qt::black);
    }
    for (int row = 1; row <= count; ++row)
        ShowVarRow(row);
    for (int row = 1; row <= last; ++row)
        m_pGrid->SetTextMatrix(row, COL_ADDRESS, QString::number(row));
    m_pGrid->SetRangeAlignment(1, 0, last, COL_COMMENT, kLeftCentre);
    m_pGrid->SetRedraw(true);
    ApplyEditRule();
}

void CLVTView::ShowVarRow(int row) {
    const CVarItem* var = VarAt(row);
    if (!var)
        return;
    const quint8 mark = var->m_cCompareMark;
    const bool placeholder = m_bCompare && (mark & CLVTItem::MARK_PLACEHOLDER);
    // The texts must stand in the order of the columns from COL_NAME to COL_COMMENT, because the
    // loop below picks them by column offset.
    const QStringList texts = {var->m_strName,
                               var->GetIoTypeStr(),
                               var->GetDataTypeName(),
                               var->GetInitValStr(),
                               var->m_bRetain ? m_strHold : m_strNotHold,
                               var->m_strComment};
    for (int col = COL_NAME; col <= COL_COMMENT; ++col)
        m_pGrid->SetTextMatrix(row, col, placeholder ? QString() : texts[col - COL_NAME]);
    if (m_bCompare)
        ColourCompareRow(row, mark);
    else
        ColourVarRow(row, var);
}

void CLVTView::ColourVarRow(int row, const CVarItem* var) {
    QColor colour(Qt::white);
    // Colours matter only while monitoring or editing online: yellow rows are new and can be
    // edited, grey ones are locked, matching IsVarRowEditable.
    if (m_nMonitor || m_nOnlineEdit)
        colour = var->m_bNew ? kNewColour : kOldColour;
    for (int col = COL_NAME; col <= COL_COMMENT; ++col)
        m_pGrid->SetCellBackColor(row, col, colour);
}

bool CLVTView::IsVarRowEditable(int row) const {
    const CVarItem* var = VarAt(row);
    // The empty last row counts as editable in any state, so new variables can still be added and
    // pasted there.
    return !var || !(m_nMonitor || m_nOnlineEdit) || var->m_bNew;
}

void CLVTView::VarEditRule(int row, int col) {
    m_strOldText = m_pGrid->TextMatrix(row, col);
    const CVarItem* var = VarAt(row);
    const auto none = [this] { m_pGrid->SetEditable(CVSFlexGrid::EditNone); };
    if (!var) {
        // A new variable starts with its name; the other cells open once it exists.
        if (col != COL_NAME)
            none();
        m_pGrid->SetEditMaxLength(kMaxNameLength);
        return;
    }
    if (!IsVarRowEditable(row)) {
        none();
        return;
    }
    const bool fb = IsFbInstance(*var);
    int length = kMaxNameLength;
    switch (col) {
    case COL_IO:
        m_pGrid->SetComboList(fb ? QStringLiteral("TEMP") : kIoChoices);
        if (fb)
            none();
        break;
    case COL_TYPE:
        m_pGrid->SetComboList(m_strTypeList);
        break;
    case COL_INIT:
        length = kMaxCellLength;
        // These types have no single value to type in. Arrays and structures get their initial
        // values through EditVarInitValues instead.
        if (var->IsArray() || var->IsStructType() || var->m_nDataType == VAR_TYPE_POINTER)
            none();
        else if (var->m_nDataType == VAR_TYPE_BOOL)
            m_pGrid->SetComboList(QStringLiteral("ON|OFF"));
        break;
    case COL_RETAIN:
        // Retention can be chosen only for a variable that is no pointer, has no address of its
        // own and is no function block instance. Otherwise the cell is locked to the text for no
        // retention.
        if (var->m_nDataType != VAR_TYPE_POINTER && var->m_strAddress.isEmpty() && !fb) {
            m_pGrid->SetComboList(m_strHold + u'|' + m_strNotHold);
        } else {
            m_pGrid->SetComboList(m_strNotHold);
            none();
        }
        break;
    case COL_COMMENT:
        length = kMaxCommentLength;
        break;
    default:
        break;
    }
    m_pGrid->SetEditMaxLength(length);
}

void CLVTView::OnValidateEdit(int row, int col, bool& cancel) {
    if (!HasVarSet() || col != COL_NAME)
        return;
    const QString text = m_pGrid->EditText().trimmed();
    const CVarItem* var = VarAt(row);
    const QString current = var ? var->m_strName : QString();
    // An empty name passes because RenameVar puts the old one back. A change of case only also
    // passes, without the duplicate search, yet RenameVar still treats it as a rename since it
    // compares exactly.
    if (text.isEmpty() || text.compare(current, Qt::CaseInsensitive) == 0)
        return;
    const char* refusal = nullptr;
    if (!CVarItem::IsValidName(text))
        refusal = "210441";
    else if (GetVarSet()->FindVarByName(text))
        refusal = "210631";
    if (refusal) {
        Message(QString::fromLatin1(refusal));
        cancel = true;
    }
}

void CLVTView::VarAfterEdit(int row, int col) {
    CCustomVarData* set = GetVarSet();
    CVarItem* var = VarAt(row);
    const QString text = m_pGrid->TextMatrix(row, col);
    if (!var) {
        if (col != COL_NAME || text.isEmpty())
            return;
        set->AddVar(text);
        // Reloading adds the next empty row below the new variable. The cell is selected again
        // afterwards, as the grid has been rebuilt.
        AfterVarSetChange();
        m_pGrid->Select(row, col);
        return;
    }
    bool changed = true;
    switch (col) {
    case COL_NAME:
        changed = RenameVar(row, text);
        break;
    case COL_IO:
        ChangeVarIo(row, text);
        break;
    case COL_TYPE:
        changed = ChangeVarType(row, text);
        break;
    case COL_INIT:
        changed = var->SetInitVal(text);
        // A value the variable refuses is replaced by the text VarEditRule saved before the edit.
        m_pGrid->SetTextMatrix(row, col, changed ? text : m_strOldText);
        break;
    case COL_RETAIN:
        var->m_bRetain = text == m_strHold ? 1 : 0;
        theApp.SetFbListChanged();
        break;
    case COL_COMMENT:
        var->SetRemark(text);
        // The cell shows what the variable has stored, which need not be the typed text.
        m_pGrid->SetTextMatrix(row, col, var->m_strComment);
        MarkInterfaceChanged();
        break;
    default:
        changed = false;
        break;
    }
    if (changed)
        MarkDocModified();
}

bool CLVTView::RenameVar(int row, const QString& text) {
    CVarItem* var = VarAt(row);
    const QString old = var->m_strName;
    if (text.isEmpty() || text == old) {
        m_pGrid->SetTextMatrix(row, COL_NAME, old);
        return false;
    }
    // Yes renames the variable and its uses in the program text, No renames only the variable, and
    // any other answer restores the cell.
    const int answer = platform::MessageBoxByKey(
        QStringLiteral("1123"), platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, old, text);
    if (answer != platform::IDYES && answer != platform::IDNO) {
        m_pGrid->SetTextMatrix(row, COL_NAME, old);
        return false;
    }
    var->m_strName = text;
    m_pGrid->SetTextMatrix(row, COL_NAME, text);
    MarkInterfaceChanged();
    // Program text writes local variables with a leading "#".
    if (answer == platform::IDYES) {
        // The "#" is part of the search text, so renaming Speed to Rate turns #Speed into #Rate
        // and leaves a Speed without the sign alone.
        if (CMDIDocBase* doc = GetDoc())
            doc->ReplaceAll(u'#' + old, u'#' + text, true, false, true);
    }
    return true;
}

void CLVTView::ChangeVarIo(int row, const QString& text) {
    CVarItem* var = VarAt(row);
    const int old = var->m_nIoType;
    // The new class is applied before counting, so that the total already includes this variable.
    // If it exceeds kMaxParams, the old class is put back and the cell restored.
    var->SetIoTypeStr(text);
    int params = 0, temps = 0;
    GetVarSet()->GetIoTypeNum(params, temps);
    if (params > kMaxParams) {
        var->m_nIoType = old;
        m_pGrid->SetTextMatrix(row, COL_IO, IoText(old));
        Message(QStringLiteral("211057"));
        return;
    }
    // A TEMP variable keeps no value, so its retention is dropped; the row is redrawn below to
    // show that.
    if (var->m_nIoType == PARAM_IO_TEMP)
        var->m_bRetain = 0;
    MarkInterfaceChanged();
    ShowVarRow(row);
}

bool CLVTView::ChangeVarType(int row, QString text) {
    CVarItem* var = VarAt(row);
    const QString old = var->GetDataTypeName();
    // Every way out without a change goes through here: the cell gets its old type back, and false
    // tells VarAfterEdit not to mark the document.
    const auto keep = [&] {
        m_pGrid->SetTextMatrix(row, COL_TYPE, old);
        return false;
    };
    if (text.isEmpty() || text == old)
        return keep();
    QString elemType;
    int count = 1;
    if (text.compare(u"ARRAY", Qt::CaseInsensitive) == 0) {
        CArrayDefineDlg dialog(m_strElemTypeList, this);
        // For an existing array the dialog starts with its element type and count. For any other
        // variable the current type is offered as the element type, with a count of 1.
        dialog.m_strElemType = var->IsArray() ? var->GetSubDataTypeName() : old;
        dialog.m_nElemCount = var->IsArray() ? var->m_nElemCount : 1;
        if (dialog.DoModal() != CScrollDialog::IDOK)
            return keep();
        text = QStringLiteral("ARRAY");
        elemType = dialog.m_strElemType;
        count = dialog.m_nElemCount;
    } else if (text.compare(u"STRING", Qt::CaseInsensitive) == 0) {
        CLenDefineDlg dialog(this);
        if (old.startsWith(kStringPrefix, Qt::CaseInsensitive))
            dialog.m_strLength = old.mid(kStringPrefix.size());
        if (dialog.DoModal() != CScrollDialog::IDOK)
            return keep();
        text = kStringPrefix + dialog.m_strLength;
        if (text == old)
            return keep();
    }
    // An element type is set only by the array dialog, so it decides which form of the call is
    // used. The same steps serve the trial and the real change.
    const auto apply = [&](CVarItem& item) {
        return elemType.isEmpty() ? item.SetDataTypeByText(text)
                                  : item.SetDataTypeByStr(text, elemType, count);
    };
    const CVarStructData* structs = GetStructData();
    // The type is tried on a temporary variable first. If it is refused or too large, the real one
    // still has its type, values and address.
    CVarItem scratch;
    scratch.m_strName = var->m_strName;
    if (!apply(scratch) || !scratch.CheckVarSize(structs)) {
        platform::MessageBoxByKey(QStringLiteral("211056"), platform::MB_OK | platform::MB_ICONWARNING,
                                  var->m_strName);
        return keep();
    }
    // This has to be read before the type changes, as the address check below compares old and
    // new.
    const bool wasBool = IsBoolBased(*var);
    // Kind and initial values belong to the old type and must not carry over to the new one.
    var->m_dwKind = 0;
    var->m_nInitVal = 0;
    var->m_dInitVal = 0;
    var->m_strInitVal.clear();
    apply(*var);
    if (var->m_nDataType == VAR_TYPE_POINTER) {
        var->m_bRetain = 0;
        var->m_strAddress.clear();
    }
    // An address survives only while the variable stays on the same side of bit and non-bit. BOOL
    // to INT clears it, INT to DINT keeps it, and BOOL to an array of BOOL keeps it too.
    if (wasBool != IsBoolBased(*var))
        var->m_strAddress.clear();
    // The new type name decides here. An instance gets its kind flag, which was cleared above, and
    // is forced to TEMP without retention.
    if (IsFbInstance(*var)) {
        var->m_dwKind |= kVarKindFbInstance;
        var->m_nIoType = PARAM_IO_TEMP;
        var->m_bRetain = 0;
    }
    var->UpdateInitValue(structs);
    var->UpdateSizeAndOffsetNew();
    ShowVarRow(row);
    MarkInterfaceChanged();
    return true;
}

void CLVTView::EditVarInitValues(int row) {
    CVarItem* var = VarAt(row);
    if (!var || !IsVarRowEditable(row) || !(var->IsArray() || var->IsStructType()))
        return;
    std::unique_ptr<CVarItem> edited =
        CCustomVarInitValDlg::EditVariable(*var, GetStructData(), -1, false, this);
    if (!edited)
        return;
    CCustomVarData* set = GetVarSet();
    // The index is taken before the old variable is deleted, so the edited copy returns to the
    // same place and the order of the set stays the same.
    const int index = set->IndexOf(var);
    set->DeleteVar(index);
    set->InsertVar(std::move(edited), index);
    ShowVarRow(row);
    MarkDocModified();
}

bool CLVTView::SelectedVarRows(int& first, int& last) const {
    const CCustomVarData* set = GetVarSet();
    if (!set)
        return false;
    // The selection may run upwards or downwards and may touch the header or the empty last row.
    // With 3 variables, a selection from row 4 up to row 2 gives 2 to 3. The empty row alone gives
    // 4 to 3, which counts as nothing selected.
    first = std::max(std::min(m_pGrid->Row(), m_pGrid->RowSel()), 1);
    last = std::min(std::max(m_pGrid->Row(), m_pGrid->RowSel()), set->GetCount());
    return first <= last;
}

bool CLVTView::CanDeleteVars() const {
    int first = 0, last = 0;
    if (!SelectedVarRows(first, last))
        return false;
    for (int row = first; row <= last; ++row) {
        // One locked variable in the selection rules out deleting any of it.
        if (!IsVarRowEditable(row))
            return false;
    }
    return true;
}

QStringList CLVTView::VarNames() const {
    QStringList names;
    if (const CCustomVarData* set = GetVarSet()) {
        for (int i = 0; i < set->GetCount(); ++i)
            names << set->GetAt(i)->m_strName;
    }
    return names;
}

// Follows a change in the number or order of variables. The grid is rebuilt from the set, so a
// caller that wants a certain cell selected must select it afterwards.
void CLVTView::AfterVarSetChange() {
    LoadVarSet();
    MarkDocModified();
    MarkInterfaceChanged();
}

void CLVTView::InsertVar(int row) {
    CCustomVarData* set = GetVarSet();
    const int index = std::clamp(row - 1, 0, set->GetCount());
    const CVarItem* there = VarAt(index + 1);
    // The new variable takes the IO class of the one it pushes down, so it joins that group. At
    // the end of the set there is none, and it becomes TEMP.
    const int io = there ? there->m_nIoType : int(PARAM_IO_TEMP);
    int params = 0, temps = 0;
    set->GetIoTypeNum(params, temps);
    // The variable is not in the set yet, hence the plus one. TEMP variables do not count towards
    // the limit.
    if (io != PARAM_IO_TEMP && params + 1 > kMaxParams) {
        Message(QStringLiteral("211057"));
        return;
    }
    CVarItem* var = set->AddVar(set->GetNextVarName(QStringLiteral("Param")), index);
    var->m_nIoType = io;
    AfterVarSetChange();
    m_pGrid->Select(index + 1, std::max(m_pGrid->Col(), int(COL_NAME)));
}

void CLVTView::AppendVar() {
    CCustomVarData* set = GetVarSet();
    set->AddVar(set->GetNextVarName(QStringLiteral("Param")));
    AfterVarSetChange();
    // After adding, the count equals the grid row of the new variable: with 3 before, it is row 4.
    // The column is at least COL_NAME, since the first column only shows row numbers.
    m_pGrid->Select(set->GetCount(), std::max(m_pGrid->Col(), int(COL_NAME)));
}

void CLVTView::DeleteVars() {
    int first = 0, last = 0;
    if (!SelectedVarRows(first, last))
        return;
    CCustomVarData* set = GetVarSet();
    // Deleting from the bottom up keeps the indexes of the variables still to go valid.
    for (int row = last; row >= first; --row)
        set->DeleteVar(row - 1);
    AfterVarSetChange();
    // The variable that moved up is selected, or the empty last row if nothing follows. Deleting
    // rows 2 and 3 of 3 leaves row 2 as that empty row.
    m_pGrid->Select(std::min(first, m_pGrid->Rows() - 1), COL_NAME);
}

void CLVTView::OnMoveVar(bool up) {
    CCustomVarData* set = GetVarSet();
    if (!IsEditable() || !set)
        return;
    const int row = m_pGrid->Row();
    const int count = set->GetCount();
    const int target = up ? row - 1 : row + 1;
    if (row < 1 || row > count || target < 1 || target > count)
        return;
    std::unique_ptr<CVarItem> moved = set->GetAt(row - 1)->Copy(1);
    set->DeleteVar(row - 1);
    // The target index holds in both directions because the old entry is already gone. Moving row
    // 2 of 3 down deletes index 1 and inserts at index 2, now the end; moving row 3 up deletes
    // index 2 and inserts at index 1.
    set->InsertVar(std::move(moved), target - 1);
    ShowVarRow(row);
    ShowVarRow(target);
    MarkInterfaceChanged();
    MarkDocModified();
    m_pGrid->Select(target, m_pGrid->Col());
}

void CLVTView::OnOrderByIo() {
    CCustomVarData* set = GetVarSet();
    if (!IsEditable() || !set)
        return;
    if (platform::MessageBoxByKey(QStringLiteral("211058"), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    set->ReArrangeIoType();
    AfterVarSetChange();
}

namespace {

// Copying, the paste check and pasting must use the same format for a kind of unit, so they all
// get it here. Anything but a function uses the function block format.
QString VarClipFormat(int kind) {
    return kind == CLVTList::POU_FC ? CCustomVarData::m_ClipFormatFcLvt : CCustomVarData::m_ClipFormatFbLvt;
}

} // namespace

void CLVTView::CopyVars() {
    int first = 0, last = 0;
    if (!SelectedVarRows(first, last))
        return;
    CCustomVarData scratch;
    // Copies are put in the temporary set, so the pane's own variables stay where they are.
    for (int row = first; row <= last; ++row)
        scratch.InsertVar(VarAt(row)->Copy(1));
    if (!scratch.CopyToClip(VarClipFormat(m_nPOUType)))
        Message(QStringLiteral("210576"));
}

bool CLVTView::CanPasteVars() const {
    const int row = std::min(m_pGrid->Row(), m_pGrid->RowSel());
    return row >= 1 && IsVarRowEditable(row) && ClipboardHasFormat(VarClipFormat(m_nPOUType), QString());
}

void CLVTView::PasteVars() {
    if (!CanPasteVars())
        return;
    CCustomVarData pasted;
    if (!pasted.PasteFromClip(VarClipFormat(m_nPOUType))) {
        Message(QStringLiteral("210576"));
        return;
    }
    CCustomVarData* set = GetVarSet();
    QStringList names = VarNames();
    // Pasting goes in above the upper selected row. On the empty row after 3 variables, row 4
    // gives index 3, which appends.
    int index = std::clamp(std::min(m_pGrid->Row(), m_pGrid->RowSel()) - 1, 0, set->GetCount());
    for (int i = 0; i < pasted.GetCount(); ++i) {
        std::unique_ptr<CVarItem> var = pasted.GetAt(i)->Copy(1);
        var->m_strName = MakeUniqueName(var->m_strName, names, true);
        // Marked as new, pasted variables stay editable while monitoring or editing online.
        var->m_bNew = 1;
        // Adding each name to the list keeps later pasted variables from getting the same one.
        names << var->m_strName;
        set->InsertVar(std::move(var), index++);
    }
    AfterVarSetChange();
}
