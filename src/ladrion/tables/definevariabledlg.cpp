/*
 * Builds one draft variable per undefined operand, shows the drafts in a grid for adjustment, and
 * leaves them in m_varData for the caller. OnInitDialog loads the texts and type lists first,
 * because FillRows and the cell handlers read them. Grid row r always stands for variable r - 1,
 * so rows and set must grow and change together. On entering a cell, OnEnterCell decides whether
 * and how it can be edited; OnAfterEdit then carries the text into the variable.
 */
#include "ladrion/tables/definevariabledlg.h"

#include "ladrion/shell/varservices.h"
#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/varcellrules.h"
#include "ladrion/tables/vartypechange.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The variable file chosen last, for as long as the program runs.
int s_nLastVarFile = 0;

// Five widths for six columns: the loop in OnInitDialog runs over this array, so the comment
// column keeps the grid's own width.
constexpr int kColumnTwips[] = {1400, 1200, 1400, 1000, 1000};

// The first type the operand's bits allow.
void SetTypeFromBits(CVarItem& var, quint32 bits, const QString& typeText) {
    // BOOL is compared for equality, the numeric types by mask. A position that also takes
    // something wider therefore gets the wider type: BOOL with REAL gives REAL. No bits at all
    // falls through to INT.
    if (bits == ZQM_DATA_BOOL)
        var.SetDataTypeByStr(u"BOOL"_qs);
    else if (bits & ZQM_DATA_STRING)
        var.SetDataTypeByStr(u"STRING:32"_qs);
    else if (bits & (ZQM_DATA_WORD | ZQM_DATA_INT))
        var.SetDataTypeByStr(u"INT"_qs);
    else if (bits & (ZQM_DATA_DWORD | ZQM_DATA_DINT))
        var.SetDataTypeByStr(u"DINT"_qs);
    else if (bits & ZQM_DATA_REAL)
        var.SetDataTypeByStr(u"REAL"_qs);
    else if (bits == ZQM_DATA_ARRAY) {
        // The element count is not set here; FillRows has already taken it from the operand.
        var.m_nDataType = VAR_TYPE_ARRAY;
        var.m_strTypeName = typeText;
    } else if (bits == ZQM_DATA_STRUCT) {
        var.m_nDataType = var.m_nElemType = VAR_TYPE_STRUCT;
        var.m_strTypeName = typeText;
    } else if (bits == ZQM_DATA_POINTER)
        var.SetDataTypeByStr(u"POINTER"_qs);
    else
        var.SetDataTypeByStr(u"INT"_qs);
}

// The types an operand position accepts, as a drop-down list.
QString AllowedTypeList(quint32 bits, bool withPointer) {
    // A string position offers nothing else, even if numeric bits are set too. This matches
    // SetTypeFromBits, which tests STRING ahead of the numbers.
    if (bits & ZQM_DATA_STRING)
        return u"STRING"_qs;
    QString list;
    if (bits & ZQM_DATA_BOOL)
        list += u"BOOL|"_qs;
    if (bits & (ZQM_DATA_WORD | ZQM_DATA_INT))
        list += u"INT|"_qs;
    if (bits & (ZQM_DATA_DWORD | ZQM_DATA_DINT))
        list += u"DINT|"_qs;
    if (bits & ZQM_DATA_REAL)
        list += u"REAL|"_qs;
    if (withPointer)
        list += u"POINTER"_qs;
    // Each entry but POINTER brings its own separator, so a list ending without POINTER has one
    // too many: "BOOL|INT|" becomes "BOOL|INT".
    while (list.endsWith(u'|'))
        list.chop(1);
    return list;
}

// The initial values of these types do not fit one cell; they are edited in their own dialog,
// reached by double-click.
bool IsContainer(const CVarItem& var) {
    return var.IsArray() || var.IsStructType();
}

} // namespace

// The operand list is held by reference and read in FillRows, so the caller's list must live until
// the dialog has been initialised. A temporary would be gone by then.
CDefineVariableDlg::CDefineVariableDlg(const QList<tagPdoObject>& operands, const QStringList& varFiles,
                                       int unitKind, bool localOnly, QWidget* parent)
    : CScrollDialog(IDD, parent), m_operands(operands), m_varFiles(varFiles), m_nUnitKind(unitKind),
      m_bLocalOnly(localOnly) {
    QWidget* client = GetClient();
    m_pGrid = WithControlId(new CVSFlexGrid(client), IDC_GRID);
    auto* label = WithControlId(new QLabel(client), IDC_VAR_FILE_LABEL);
    auto* files = WithControlId(new QComboBox(client), IDC_VAR_FILE);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(label);
    fileRow->addWidget(files, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(fileRow);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(640, 320);

    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CDefineVariableDlg::OnEnterCell);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CDefineVariableDlg::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CDefineVariableDlg::OnDblClick);
    // A choice from a type list applies at once.
    connect(m_pGrid, &CVSFlexGrid::ComboCloseUp, this, [this](int, int col, bool& finishEdit) {
        if (col == COL_TYPE)
            finishEdit = true;
    });
}

bool CDefineVariableDlg::OnInitDialog() {
    setWindowTitle(Text("504"));
    static_cast<QLabel*>(GetDlgItem(IDC_VAR_FILE_LABEL))->setText(Text("210314"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    // These four texts are both shown in the cells and compared in OnAfterEdit, so they must be
    // loaded before the first row is shown.
    m_strRetain = Text("211035");
    m_strNotRetain = Text("211036");
    m_strAttrSet = Text("66");
    m_strAttrClear = Text("67");

    auto* files = static_cast<QComboBox*>(GetDlgItem(IDC_VAR_FILE));
    files->clear();
    files->addItems(m_varFiles);
    // The remembered index may come from a longer list: with 3 remembered and two files now, the
    // choice goes back to the first.
    if (s_nLastVarFile >= files->count())
        s_nLastVarFile = 0;
    // With no files the index is -1, which OnOK takes as no choice.
    files->setCurrentIndex(files->count() ? s_nLastVarFile : -1);

    if (const CVarStructData* structs = GetStructData()) {
        structs->GetSupportDataType(m_strTypeList, {}, 0, 0);
        structs->GetSupportDataType(m_strArrayTypeList, {}, 1, 0);
    } else {
        m_strTypeList = u"ARRAY|BOOL|INT|DINT|REAL|STRING|POINTER"_qs;
        m_strArrayTypeList = u"BOOL|INT|DINT|REAL|STRING"_qs;
    }

    m_pGrid->SetFixedCols(0);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetColumnHeaders(Text("211050"));
    m_pGrid->SetCols(COL_COUNT);
    for (int col = 0; col < int(std::size(kColumnTwips)); ++col)
        m_pGrid->SetColWidth(col, kColumnTwips[col]);
    // Editing starts switched off; OnEnterCell sets it anew for each cell entered.
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    FillRows();
    return CScrollDialog::OnInitDialog();
}

void CDefineVariableDlg::FillRows() {
    // Set and grid are emptied together, leaving the header row, so that row numbers and set
    // indexes start in step.
    m_varData.Release();
    m_pGrid->SetRows(1);
    bool anyGlobal = false;
    const CVarStructData* structs = GetStructData();
    for (const tagPdoObject& operand : m_operands) {
        auto var = std::make_unique<CVarItem>();
        var->m_bNew = 1;
        // Kept with the variable because OnEnterCell needs the operand's limits again when it
        // builds the type list.
        var->m_dwAllowType = operand.dwType;
        var->m_strName = operand.strText;
        var->m_nElemCount = operand.nCount;
        var->m_strTypeName = operand.strTypeName;
        if (!var->m_strName.startsWith(u'#') && m_bLocalOnly)
            var->m_strName.prepend(u'#');
        // Tested after the prefix is added, so with m_bLocalOnly no name counts as global and the
        // file choice stays hidden.
        anyGlobal = anyGlobal || !var->m_strName.startsWith(u'#');
        SetTypeFromBits(*var, operand.dwType, operand.strTypeName);
        if (!var->CheckVarSize(structs)) {
            platform::MessageBoxByKey(u"211056"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                      var->m_strName);
            // Filling ends here: rows already added stay, while this operand and those after it
            // get none.
            break;
        }
        var->UpdateInitValue(structs);
        var->UpdateSizeAndOffsetNew(1);
        // The set takes ownership before the row is shown, because ShowRow finds the variable
        // through the set.
        m_varData.InsertVar(std::move(var));
        m_pGrid->SetRows(m_pGrid->Rows() + 1);
        ShowRow(m_pGrid->Rows() - 1);
    }
    GetDlgItem(IDC_VAR_FILE)->setVisible(anyGlobal);
    GetDlgItem(IDC_VAR_FILE_LABEL)->setVisible(anyGlobal);
}

// Row 0 is the header and gives null, as does a row past the last variable; callers use this to
// ignore such rows.
CVarItem* CDefineVariableDlg::RowVar(int row) const {
    return row >= 1 && row <= m_varData.GetCount() ? m_varData.GetAt(row - 1) : nullptr;
}

bool CDefineVariableDlg::IsLocalRow(int row) const {
    const CVarItem* var = RowVar(row);
    return var && var->m_strName.startsWith(u'#');
}

void CDefineVariableDlg::ShowRow(int row) {
    const CVarItem* var = RowVar(row);
    if (!var)
        return;
    m_pGrid->SetTextMatrix(row, COL_NAME, var->m_strName);
    m_pGrid->SetTextMatrix(row, COL_TYPE, var->GetDataTypeName());
    m_pGrid->SetTextMatrix(row, COL_INIT, var->GetInitValStr());
    m_pGrid->SetTextMatrix(row, COL_RETAIN, var->m_bRetain ? m_strRetain : m_strNotRetain);
    m_pGrid->SetTextMatrix(row, COL_ATTRIBUTE, var->m_bAttribute ? m_strAttrSet : m_strAttrClear);
    m_pGrid->SetTextMatrix(row, COL_COMMENT, var->GetRemark());
}

void CDefineVariableDlg::OnEnterCell() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    const CVarItem* var = RowVar(row);
    bool editable = var && col != COL_NAME;
    QString list;
    int maxLength = VarCellRules::kMaxNameLength;
    if (editable) {
        const bool local = IsLocalRow(row);
        // Kind 4 is a function block. Locals of other units can have neither an initial value nor
        // retention here.
        const bool localOutsideFb = local && m_nUnitKind != 4;
        const quint32 bits = var->m_dwAllowType;
        switch (col) {
        case COL_TYPE:
            // An operand that allows exactly one of these has its type fixed by its use. Bits of 0
            // mean no limit: globals and block locals get the full list, other locals four basic
            // types.
            if (bits == ZQM_DATA_ARRAY || bits == ZQM_DATA_STRUCT || bits == ZQM_DATA_POINTER)
                editable = false;
            else if (bits == 0)
                list = !local || IsBlockUnit() ? m_strTypeList : u"BOOL|INT|DINT|REAL"_qs;
            else
                list = AllowedTypeList(bits, !local || IsBlockUnit());
            break;
        case COL_INIT:
            // Arrays and structures are closed here so that the double-click reaches OnDblClick's
            // dialog branch.
            editable = !IsContainer(*var) && var->m_nDataType != VAR_TYPE_POINTER && !localOutsideFb;
            if (var->m_nDataType == VAR_TYPE_BOOL)
                list = u"ON|OFF"_qs;
            maxLength = VarCellRules::kMaxCellLength;
            break;
        case COL_RETAIN:
            list = var->m_nDataType == VAR_TYPE_POINTER || localOutsideFb
                       ? m_strNotRetain
                       : m_strRetain + u'|' + m_strNotRetain;
            break;
        case COL_ATTRIBUTE:
            editable = !local;
            list = m_strAttrClear + u'|' + m_strAttrSet;
            break;
        case COL_COMMENT:
            maxLength = kMaxCommentLength;
            break;
        default:
            break;
        }
    }
    // Called for header and name cells as well, so the settings of the cell left before do not
    // carry over.
    m_pGrid->SetCellEdit(editable, list, maxLength);
}

void CDefineVariableDlg::OnAfterEdit(int row, int col) {
    CVarItem* var = RowVar(row);
    if (!var)
        return;
    const QString text = m_pGrid->TextMatrix(row, col).trimmed();
    switch (col) {
    case COL_TYPE:
        // Returns without writing the text back, since ChangeType puts the resulting type name
        // into the cell itself.
        ChangeType(row, text);
        return;
    case COL_INIT:
        var->SetInitVal(text);
        break;
    case COL_RETAIN:
        // Any text other than the retain text clears the flag.
        var->m_bRetain = text == m_strRetain;
        break;
    case COL_ATTRIBUTE:
        var->m_bAttribute = text == m_strAttrSet;
        break;
    case COL_COMMENT:
        var->SetRemark(text);
        break;
    default:
        return;
    }
    m_pGrid->SetTextMatrix(row, col, text);
}

// A refused change puts the old type name back over the typed text. An accepted one redraws the
// whole row, as other cells can depend on the type.
void CDefineVariableDlg::ChangeType(int row, const QString& text) {
    CVarItem* var = RowVar(row);
    if (!ChangeVarType(*var, text, m_strArrayTypeList, GetStructData(), this))
        m_pGrid->SetTextMatrix(row, COL_TYPE, var->GetDataTypeName());
    else
        ShowRow(row);
}

void CDefineVariableDlg::OnDblClick() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (m_pGrid->Editable() != CVSFlexGrid::EditNone) {
        m_pGrid->EditCell();
        return;
    }
    const CVarItem* var = RowVar(row);
    // The same limit as in OnEnterCell: containers that are locals outside a function block have
    // no initial values to edit.
    if (col == COL_INIT && var && IsContainer(*var) && !(IsLocalRow(row) && m_nUnitKind != 4))
        EditInitialValues(row);
}

void CDefineVariableDlg::EditInitialValues(int row) {
    std::unique_ptr<CVarItem> edited =
        CCustomVarInitValDlg::EditVariable(*RowVar(row), GetStructData(), 1, true, this);
    if (!edited)
        return;
    // The edited copy replaces the old variable at the same index, row 3 being index 2, so the
    // order holds. Pointers fetched with RowVar before this must be fetched again.
    const int index = row - 1;
    m_varData.DeleteVar(index);
    m_varData.InsertVar(std::move(edited), index);
    ShowRow(row);
}

void CDefineVariableDlg::OnOK() {
    auto* files = static_cast<QComboBox*>(GetDlgItem(IDC_VAR_FILE));
    // The file is stored even if the box is hidden because all variables are local.
    if (files->currentIndex() >= 0) {
        s_nLastVarFile = files->currentIndex();
        m_strVarFile = files->currentText();
    }
    CScrollDialog::OnOK();
}
