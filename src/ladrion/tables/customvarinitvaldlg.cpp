/*
 * Shows one variable as a tree of its members and takes edits of their initial values and
 * comments. EditVariable prepares the variable, runs the dialog modally on a copy and hands that
 * copy over after OK, while ShowDisplay opens the same tree modeless and read-only. The first show
 * posts a message, and its handler fills the grid once the dialog has its size. From then on
 * m_rowVars ties the grid rows to items inside the copy, so edits go straight into it and
 * m_bModified records that there is something to lose on cancel.
 */
#include "ladrion/tables/customvarinitvaldlg.h"

#include "ladrion/shell/menus.h"
#include "ladrion/tables/keepchanges.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/postedmessage.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int kMinNameTwips = 2000;
constexpr int kIndentPixels = 12;
constexpr int kNameMarginPixels = 27;
constexpr int kMaxValueLength = 256;

bool IsContainer(const CVarItem& var) {
    return var.IsArray() || var.IsStructType();
}

// Prefers the variable's own address, then the element it was placed on, and gives an empty text
// when it has neither.
QString ElementText(const CVarItem& var) {
    if (!var.m_strAddress.isEmpty())
        return var.m_strAddress;
    return var.m_dwAddr == kNoElemAddress ? QString() : CVarItem::GetElemByAddr(var.m_dwAddr);
}

} // namespace

// The dialog owns its copy of var, so edits never reach the caller's variable directly. A null var
// leaves the tree empty.
CCustomVarInitValDlg::CCustomVarInitValDlg(const CVarItem* var, bool displayOnly, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pVarItem(var ? var->Copy(1) : nullptr), m_bDisplayOnly(displayOnly) {
    platform::RegisterMessageReceiver(this);
    m_bResizable = true;
    m_pGrid = MakeGridClient(this, GetClient(), IDC_GRID, 560, 360);

    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CCustomVarInitValDlg::OnEnterCell);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CCustomVarInitValDlg::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::MouseDown, this,
            [this](int button, int, int, int) { OnMouseDown(button); });
    connect(m_pGrid, &CVSFlexGrid::AfterCollapse, this, [this](int, int) { FitNameColumn(); });
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_C && (shift & Qt::ControlModifier)) {
            CopyCellText();
            key = 0;
        }
    });
}

CCustomVarInitValDlg::~CCustomVarInitValDlg() = default;

std::unique_ptr<CVarItem> CCustomVarInitValDlg::EditVariable(CVarItem& var, const CVarStructData* structs,
                                                             int retained, bool hideElemColumn,
                                                             QWidget* parent) {
    // The size check comes first, so a variable that fails it is neither rebuilt nor shown.
    if (!var.CheckVarSize(structs)) {
        platform::MessageBoxByKey(QStringLiteral("211056"), platform::MB_OK | platform::MB_ICONWARNING,
                                  var.m_strName);
        return nullptr;
    }
    // These updates act on var itself, before the constructor copies it, so they remain even when
    // the user cancels.
    var.UpdateInitValue(structs);
    var.UpdateSizeAndOffsetNew(retained);
    CCustomVarInitValDlg values(&var, false, parent);
    // Has to be set before DoModal, since OnInitDialog reads it to hide the column.
    values.m_bHideElemColumn = hideElemColumn;
    return values.DoModal() == IDOK ? values.TakeVarItem() : nullptr;
}

// The dialog frees itself on closing, so the returned pointer must not be used after that.
CCustomVarInitValDlg* CCustomVarInitValDlg::ShowDisplay(const CVarItem* var, QWidget* parent) {
    auto* dialog = new CCustomVarInitValDlg(var, true, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

bool CCustomVarInitValDlg::OnInitDialog() {
    setWindowTitle(g_language.GetString(u"503"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(u"62"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(g_language.GetString(u"63"_qs));
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetColumnHeaders(g_language.GetString(m_bDisplayOnly ? u"211059"_qs : u"211037"_qs));
    m_pGrid->SetCols(COL_COUNT);
    // Only the header row exists until FillTree runs, and editing stays off until OnEnterCell
    // allows it for a cell.
    m_pGrid->SetRows(1);
    m_pGrid->SetOutlineCol(COL_NAME);
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    m_pGrid->SetColHidden(COL_ELEM, m_bHideElemColumn);
    return CScrollDialog::OnInitDialog();
}

void CCustomVarInitValDlg::showEvent(QShowEvent* e) {
    CScrollDialog::showEvent(e);
    // Only the first show posts the message; hiding the dialog and showing it again does not
    // rebuild the tree.
    if (!m_bFillPosted) {
        m_bFillPosted = true;
        platform::PostMessage(this, WM_FILL_TREE, 0, 0);
    }
}

bool CCustomVarInitValDlg::event(QEvent* e) {
    if (const platform::CPostedMessage* message = platform::CPostedMessage::From(e);
        message && message->Message() == WM_FILL_TREE) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FillTree();
        QApplication::restoreOverrideCursor();
        return true;
    }
    return CScrollDialog::event(e);
}

void CCustomVarInitValDlg::FillTree() {
    // Shares of the grid's width once the dialog shows at its size.
    const int width = m_pGrid->ClientWidth();
    // The shares leave a twelfth of the width free: a width of 960 gives 240, 160, 120, 120 and
    // 240, together 880. The name column's share is only a start, as FitNameColumn replaces it
    // below.
    const int widths[COL_COUNT] = {width / 4, width / 6, width / 8, width / 8, width / 4};
    for (int col = 0; col < COL_COUNT; ++col)
        m_pGrid->SetColWidth(col, widths[col]);
    m_pGrid->SetRedraw(false);
    // Both lists start again together, because row r and entry r - 1 must stay a pair.
    m_rowVars.clear();
    m_pGrid->SetRows(1);
    if (m_pVarItem)
        AddTreeRows(m_pVarItem.get(), 0);
    m_pGrid->SetRedraw(true);
    FitNameColumn();
    m_bFilled = true;
}

// Adds the item's row first and then its members, depth first, so the rows follow the tree from
// top to bottom. A hidden item is left out along with everything below it.
void CCustomVarInitValDlg::AddTreeRows(CVarItem* item, int level) {
    if (item->m_bHidden)
        return;
    const int row = m_pGrid->Rows();
    m_pGrid->SetRows(row + 1);
    m_rowVars.push_back(item);
    const bool container = IsContainer(*item);
    m_pGrid->SetTextMatrix(row, COL_NAME, item->m_strName);
    m_pGrid->SetTextMatrix(row, COL_TYPE, item->GetDataTypeName());
    if (m_bDisplayOnly)
        m_pGrid->SetTextMatrix(row, COL_ELEM,
                               container           ? QString()
                               : item->m_bReadOnly ? u"RO"_qs
                                                   : u"RW"_qs);
    else
        m_pGrid->SetTextMatrix(row, COL_ELEM, ElementText(*item));
    m_pGrid->SetTextMatrix(row, COL_INIT, container ? QString() : item->GetInitValStr());
    m_pGrid->SetTextMatrix(row, COL_COMMENT, item->GetRemark());
    // Marking the row as a subtotal makes it a node of the outline, which gives it a level and
    // lets it collapse.
    m_pGrid->SetIsSubtotal(row, true);
    m_pGrid->SetRowOutlineLevel(row, level);
    // The members are added before the row is collapsed, so that there is something to fold. A
    // variable with two members of two members each gives levels 0, 1, 2, 2, 1, 2, 2 in rows 1 to
    // 7, and rows 2 and 5 start collapsed.
    for (int i = 0; i < item->GetMemberCount(); ++i)
        AddTreeRows(item->GetMember(i), level + 1);
    // At first the variable and its direct members show.
    if (level > 0 && item->GetMemberCount() > 0)
        m_pGrid->SetIsCollapsed(row, CVSFlexGrid::OutlineCollapsed);
}

// Fits the name column to the longest name now visible, counting its indent, but never below
// kMinNameTwips. It runs again after each collapse or expansion because the set of visible rows
// has changed.
void CCustomVarInitValDlg::FitNameColumn() {
    const QFontMetrics metrics(m_pGrid->font());
    int widest = kMinNameTwips;
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        if (m_pGrid->RowHidden(row))
            continue;
        // A name 100 pixels wide at level 2 needs 100 + 24 + 27 = 151 pixels. At 15 twips a pixel
        // that is 2265, more than the minimum of 2000.
        const int pixels = metrics.horizontalAdvance(m_pGrid->TextMatrix(row, COL_NAME)) +
                           kIndentPixels * m_pGrid->RowOutlineLevel(row) + kNameMarginPixels;
        widest = std::max(widest, m_pGrid->PixelsToTwips(pixels));
    }
    m_pGrid->SetColWidth(COL_NAME, widest);
}

// Gives null for the header row and for rows past the end, so callers test the pointer rather than
// the row.
CVarItem* CCustomVarInitValDlg::RowVar(int row) const {
    return row >= 1 && row <= int(m_rowVars.size()) ? m_rowVars[size_t(row - 1)] : nullptr;
}

void CCustomVarInitValDlg::OnEnterCell() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    const CVarItem* var = RowVar(row);
    // Row 1 is the variable itself; only the rows of its members, from 2 on, can be edited here.
    bool editable = !m_bDisplayOnly && var && row >= 2 && (col == COL_INIT || col == COL_COMMENT);
    QString list;
    if (editable && col == COL_INIT) {
        // Containers and pointers take no typed initial value, though their comments can still be
        // edited.
        editable = !IsContainer(*var) && var->m_nDataType != VAR_TYPE_POINTER;
        if (var->m_nDataType == VAR_TYPE_BOOL || var->m_nDataType == VAR_TYPE_BOOLINT)
            list = u"ON|OFF"_qs;
    }
    m_pGrid->SetCellEdit(editable, list, col == COL_COMMENT ? kMaxCommentLength : kMaxValueLength);
}

// Writes the edit into the dialog's copy at once. It repeats the conditions of OnEnterCell on mode
// and row, so row 1 and the read-only form stay unchanged here as well.
void CCustomVarInitValDlg::OnAfterEdit(int row, int col) {
    CVarItem* var = RowVar(row);
    if (m_bDisplayOnly || !var || row < 2)
        return;
    const QString text = m_pGrid->TextMatrix(row, col).trimmed();
    if (col == COL_INIT) {
        var->SetInitVal(text);
        m_pGrid->SetTextMatrix(row, col, text);
    } else if (col == COL_COMMENT) {
        var->SetRemark(text);
        m_pGrid->SetTextMatrix(row, col, var->GetRemark());
    } else {
        return;
    }
    m_bModified = true;
}

void CCustomVarInitValDlg::OnMouseDown(int button) {
    // Right clicks on the header row or outside the cells open no menu.
    if (button != Qt::RightButton || m_pGrid->MouseRow() <= 0 || m_pGrid->MouseCol() < 0)
        return;
    // The clicked cell becomes the current one before the menu opens, because CopyCellText works
    // on the current cell.
    m_pGrid->SetRow(m_pGrid->MouseRow());
    m_pGrid->SetCol(m_pGrid->MouseCol());
    m_pGrid->setFocus();
    QMenu popup;
    popup.addAction(g_language.GetString(u"200040"_qs))->setData(ID_COPY_CELL);
    TrackContextMenu(popup, QCursor::pos(), this,
                     {[](int command) { return command == ID_COPY_CELL; },
                      [this](int command) {
                          if (command == ID_COPY_CELL)
                              CopyCellText();
                      }});
}

// Copies a cell's text as shown, except that a name is extended to its full path by walking up the
// rows above it.
void CCustomVarInitValDlg::CopyCellText() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (row < 1 || col < 0)
        return;
    QString text = m_pGrid->TextMatrix(row, col);
    if (col == COL_NAME) {
        int level = m_pGrid->RowOutlineLevel(row);
        // Only a row with a smaller level than the last one found is an ancestor; siblings and
        // their members are passed over. With Line at level 0, Motor at 1 and Speed at 2, Speed
        // becomes Motor.Speed and then Line.Motor.Speed, and the walk ends at level 0.
        for (int above = row - 1; above >= 1 && level > 0; --above) {
            const int aboveLevel = m_pGrid->RowOutlineLevel(above);
            if (aboveLevel >= level)
                continue;
            level = aboveLevel;
            // An array's elements carry its name already.
            if (const CVarItem* ancestor = RowVar(above); ancestor && !ancestor->IsArray())
                text.prepend(ancestor->m_strName + u'.');
        }
    }
    QApplication::clipboard()->setText(text);
}

void CCustomVarInitValDlg::OnCancel() {
    // The read-only form has nothing to keep, so it is never treated as modified.
    CancelAskingToKeep(*this, m_bModified && !m_bDisplayOnly);
}
