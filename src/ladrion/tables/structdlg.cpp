// The structure editor: the grid of members and the edits typed into it.
#include "ladrion/tables/structdlg.h"

#include "ladrion/shell/varservices.h"
#include "ladrion/tables/keepchanges.h"
#include "ladrion/tables/varcellrules.h"
#include "ladrion/tables/vartypechange.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QPushButton>

#include <algorithm>

namespace {

// The cap applies to type names typed by hand into the type column; OnEnterCell hands it to the
// cell editor.
constexpr int kMaxTypeLength = 64;
// Shares of the grid's width, in sixteenths, by column.
constexpr int kColumnSixteenths[CStructDlg::COL_COUNT] = {1, 3, 3, 2, 6};

const QColor kReadOnlyColour(192, 192, 192);
const QColor kOnlineNewColour(255, 255, 0);

// Offline every structure can be edited. Online, a null structure counts as an existing one and
// gives MODE_READ_ONLY, because the m_bNew flag can only be read from a structure.
int ModeOf(bool online, const CVarItem* structure) {
    if (!online)
        return CStructDlg::MODE_EDIT;
    return structure && structure->m_bNew ? CStructDlg::MODE_ONLINE_NEW : CStructDlg::MODE_READ_ONLY;
}

} // namespace

// The members are edited on a copy, so cancelling leaves the caller's structure as it was; a null
// structure starts from an empty item. The mode is settled here once, so a change of the online
// state while the dialog is open does not reach it.
CStructDlg::CStructDlg(bool online, const CVarItem* structure, QWidget* parent, const CVarStructData* structs)
    : CScrollDialog(IDD, parent), m_pStruct(structure ? structure->Copy(0) : std::make_unique<CVarItem>()),
      m_pStructs(structs ? structs : GetStructData()), m_nMode(ModeOf(online, structure)) {
    m_bResizable = true;
    m_pGrid = MakeGridClient(this, GetClient(), IDC_GRID, 600, 340);

    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CStructDlg::OnEnterCell);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CStructDlg::OnValidateEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CStructDlg::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::MouseDown, this,
            [this](int button, int, int, int) { OnMouseDown(button); });
    // A type picked from the list applies at once.
    connect(m_pGrid, &CVSFlexGrid::ComboCloseUp, this, [](int, int col, bool& finishEdit) {
        if (col == COL_TYPE)
            finishEdit = true;
    });
    // Ctrl+V goes through RunCommand, so the read-only rule and the clipboard check hold for the
    // keyboard as they do for the menu. The key code is passed by reference, and zeroing it marks
    // the key as used.
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_V && (shift & Qt::ControlModifier)) {
            RunCommand(ID_PASTE);
            key = 0;
        }
    });
}

CStructDlg::~CStructDlg() = default;

bool CStructDlg::OnInitDialog() {
    setWindowTitle(g_language.GetString(u"399"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(u"62"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(g_language.GetString(u"63"_qs));
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(1);
    m_pGrid->SetColumnHeaders(g_language.GetString(u"211028"_qs));
    m_pGrid->SetCols(COL_COUNT);
    const int width = m_pGrid->PixelsToTwips(GetClient()->width());
    // The shares add up to 15 of 16, which leaves a sixteenth of the width unused. With 9600 twips
    // the name column gets 9600 * 3 / 16 = 1800; multiplying before dividing keeps the integer
    // rounding small.
    for (int col = 0; col < COL_COUNT; ++col)
        m_pGrid->SetColWidth(col, width * kColumnSixteenths[col] / 16);
    // Editing is off for the grid as a whole; OnEnterCell opens or closes each cell as the cursor
    // reaches it.
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    FillRows();
    return CScrollDialog::OnInitDialog();
}

int CStructDlg::MemberCount() const {
    return m_pStruct->GetMemberCount();
}

// Row 0 holds the headers, so row 1 is member 0. The empty last row asks for index MemberCount(),
// and callers test for null to recognise a row without a member.
CVarItem* CStructDlg::RowMember(int row) const {
    return m_pStruct->GetMember(row - 1);
}

void CStructDlg::FillRows() {
    const int count = MemberCount();
    // Passing through count + 1 makes the last row a newly added one, whatever the grid held
    // before. Three members give 4 and then 5 rows: the headers, rows 1 to 3 and the empty row 4
    // where a new name can be typed.
    m_pGrid->SetRows(count + 1);
    m_pGrid->SetRows(count + 2);
    for (int row = 1; row <= count + 1; ++row) {
        ShowRow(row);
        PaintRow(row);
    }
    NumberRows();
}

// A row without a member is blanked. The number column is left to NumberRows, since numbers depend
// on the position and not on the member.
void CStructDlg::ShowRow(int row) {
    const CVarItem* member = RowMember(row);
    m_pGrid->SetTextMatrix(row, COL_NAME, member ? member->m_strName : QString());
    m_pGrid->SetTextMatrix(row, COL_TYPE, member ? member->GetDataTypeName() : QString());
    m_pGrid->SetTextMatrix(row, COL_INIT, member ? member->GetInitValStr() : QString());
    m_pGrid->SetTextMatrix(row, COL_COMMENT, member ? member->GetRemark() : QString());
}

// The empty last row stays white in all modes, because the colours are tied to a member being
// there.
void CStructDlg::PaintRow(int row) {
    QColor colour = Qt::white;
    if (RowMember(row) && m_nMode == MODE_READ_ONLY)
        colour = kReadOnlyColour;
    else if (RowMember(row) && m_nMode == MODE_ONLINE_NEW)
        colour = kOnlineNewColour;
    m_pGrid->SetRangeBackColor(row, COL_NAME, row, COL_COMMENT, colour);
}

// The empty last row is numbered too. Run this after any insertion or removal, as the rows below
// the change keep their old numbers until then.
void CStructDlg::NumberRows() {
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        m_pGrid->SetTextMatrix(row, COL_NUMBER, QString::number(row));
}

void CStructDlg::OnEnterCell() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    const CVarItem* member = RowMember(row);
    // On the empty row just the name can be typed, because OnAfterEdit creates the member from its
    // name and the other columns have nothing to write to before that.
    bool editable = m_nMode != MODE_READ_ONLY && row > 0 && col > 0 && (member || col == COL_NAME);
    QString list;
    int maxLength = VarCellRules::kMaxNameLength;
    if (editable && member) {
        switch (col) {
        case COL_TYPE:
            list = m_strTypeList;
            maxLength = kMaxTypeLength;
            break;
        case COL_INIT:
            // Arrays, structures and pointers take no initial value in this cell, so it is closed
            // for them; a BOOL offers its two values as a list.
            editable =
                !member->IsArray() && !member->IsStructType() && member->m_nDataType != VAR_TYPE_POINTER;
            if (member->m_nDataType == VAR_TYPE_BOOL)
                list = u"ON|OFF"_qs;
            maxLength = VarCellRules::kMaxCellLength;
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

void CStructDlg::OnValidateEdit(int row, int col, bool& cancel) {
    if (col != COL_NAME)
        return;
    // A message box takes the focus from the editor, which commits it once more meanwhile.
    if (m_bValidating) {
        cancel = true;
        m_pGrid->KeepEditorOpen();
        return;
    }
    const QString text = m_pGrid->EditText().trimmed();
    // This comparison comes before the duplicate search, which would otherwise find the member
    // being renamed. Changing "speed" to "Speed" therefore passes, and so does leaving the empty
    // row without typing.
    if (text.compare(m_pGrid->TextMatrix(row, col), Qt::CaseInsensitive) == 0)
        return;
    QString refusal;
    if (!CVarItem::IsValidName(text))
        refusal = u"210441"_qs;
    else if (m_pStruct->FindMemberByName(text))
        refusal = u"210631"_qs;
    if (refusal.isEmpty())
        return;
    // The editor stays open with the refused text so that it can be corrected. The flag must be
    // set before the message box and cleared after it, or the repeated commit would raise a second
    // box.
    cancel = true;
    m_pGrid->KeepEditorOpen();
    m_bValidating = true;
    platform::MessageBoxByKey(refusal, platform::MB_OK | platform::MB_ICONWARNING);
    m_bValidating = false;
}

// The cell already shows the typed text here. The member takes it if it can, and the cell is then
// rewritten from the member, so a refused entry falls back to the stored value.
void CStructDlg::OnAfterEdit(int row, int col) {
    const QString text = m_pGrid->TextMatrix(row, col).trimmed();
    CVarItem* member = RowMember(row);
    if (!member) {
        if (col != COL_NAME || text.isEmpty()) {
            m_pGrid->SetTextMatrix(row, col, QString());
            return;
        }
        // The member has to exist before ShowRow and PaintRow look it up by row. The former empty
        // row becomes its row and the grid grows by one: with three members, row 4 now shows
        // member 3 and row 5 is the new empty one.
        m_pStruct->AddStructMember(-1)->m_strName = text;
        m_pGrid->SetRows(m_pGrid->Rows() + 1);
        ShowRow(row);
        PaintRow(row);
        NumberRows();
        m_bModified = true;
        return;
    }
    switch (col) {
    case COL_NAME:
        // An empty name is dropped without a message, and the line below puts the old one back.
        if (!text.isEmpty() && text != member->m_strName) {
            member->m_strName = text;
            m_bModified = true;
        }
        m_pGrid->SetTextMatrix(row, col, member->m_strName);
        break;
    case COL_TYPE:
        ChangeType(row, text);
        break;
    case COL_INIT:
        if (text != member->GetInitValStr() && member->SetInitVal(text))
            m_bModified = true;
        m_pGrid->SetTextMatrix(row, col, member->GetInitValStr());
        break;
    case COL_COMMENT:
        if (text != member->GetRemark()) {
            member->SetRemark(text);
            m_bModified = true;
        }
        m_pGrid->SetTextMatrix(row, col, member->GetRemark());
        break;
    default:
        break;
    }
}

// After a refused change the cell gets its old type name back. After an accepted one the whole row
// is shown again, so that whatever the new type did to the initial value appears as well.
void CStructDlg::ChangeType(int row, const QString& text) {
    CVarItem* member = RowMember(row);
    if (!ChangeVarType(*member, text, m_strElemTypeList, m_pStructs, this)) {
        m_pGrid->SetTextMatrix(row, COL_TYPE, member->GetDataTypeName());
        return;
    }
    ShowRow(row);
    m_bModified = true;
}

// Row and RowSel can come in either order, depending on which way the selection was dragged. The
// result is cut to the member rows: with three members, rows 2 to 4 give {2, 3}, while the cursor
// on the empty row 4 gives {4, 3}, which callers read as no selection.
std::pair<int, int> CStructDlg::GetSelectedRows() const {
    int first = std::min(m_pGrid->Row(), m_pGrid->RowSel());
    int last = std::max(m_pGrid->Row(), m_pGrid->RowSel());
    first = std::max(first, 1);
    last = std::min(last, m_pGrid->Rows() - 2);
    return {first, last};
}

void CStructDlg::OnOK() {
    // Finishing the edit runs the name check. If the editor is still open afterwards the name was
    // refused, and the dialog has to stay so that it can be corrected.
    m_pGrid->FinishEditing();
    if (m_pGrid->IsEditing())
        return;
    // Nothing changed: the caller has nothing to take.
    if (!m_bModified) {
        CScrollDialog::OnCancel();
        return;
    }
    CScrollDialog::OnOK();
}

void CStructDlg::OnCancel() {
    CancelAskingToKeep(*this, m_bModified);
}
