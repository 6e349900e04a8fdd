// The user variable table view: set-up, loading the outline, row texts and colours, the online flag and
// the operations other parts call.
#include "ladrion/tables/customvarview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/comparemarks.h"
#include "ladrion/tables/customvardoc.h"

#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/waitcursor.h"

#include <QHeaderView>

namespace {

// The widths follow the order of the cells in FillRow. The comment column, last in that order, has
// no entry because the last section stretches over the remaining width.
constexpr int kColumnTwips[] = {800, 2800, 1600, 1200, 1000, 1000, 1000, 1000, 1000, 1000};
// This bit of m_cCompareMark makes FillRow leave a row empty apart from its number.
constexpr quint8 kPlaceholderMark = 0x80;

} // namespace

CCustomVarView::CCustomVarView() {
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CCustomVarView::ApplyEditRule);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CCustomVarView::OnValidateEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CCustomVarView::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::ComboCloseUp, this, &CCustomVarView::OnComboCloseUp);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CCustomVarView::OnDblClick);
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, &CCustomVarView::OnKeyDown);
    connect(m_pGrid, &CVSFlexGrid::AfterCollapse, this, &CCustomVarView::OnAfterCollapse);
    connect(m_pGrid, &CVSFlexGrid::AfterScroll, this, [this] { OnAfterScroll(); });
    connect(m_pGrid, &CVSFlexGrid::RowColChange, this, &CCustomVarView::OnRowColChange);
    RegisterCustomVarCommands();
    RegisterOnlineCommands();
}

// Without this, a signal from the grid while the base class is torn down could call a handler of a
// view whose own members are already gone.
CCustomVarView::~CCustomVarView() {
    disconnect(m_pGrid, nullptr, this, nullptr);
}

CCustomVarDoc* CCustomVarView::GetCustomVarDoc() const {
    return qobject_cast<CCustomVarDoc*>(GetDocument());
}

// A compare view works on the set it owns, a normal one on the set of its document. The result is
// null without a document.
CCustomVarData* CCustomVarView::GetVarData() const {
    if (m_bCompare)
        return m_pCompareData.get();
    CCustomVarDoc* doc = GetCustomVarDoc();
    return doc ? doc->GetVarData() : nullptr;
}

// Has to be called before OnInitialUpdate, which reads m_bCompare for the selection mode and loads
// the table. The view takes over the set but does not own its partner.
void CCustomVarView::SetCompareMode(std::unique_ptr<CCustomVarData> set, CCustomVarView* partner) {
    m_bCompare = true;
    m_pCompareData = std::move(set);
    m_pPartner = partner;
}

void CCustomVarView::OnInitialUpdate() {
    CTableView::OnInitialUpdate();
    // These texts must be there before LoadTable, since FillRow writes them into the cells and the
    // edit handlers compare typed text with them.
    m_strHold = Text("211035");
    m_strNotHold = Text("211036");
    m_strAttrSet = Text("66");
    m_strAttrClear = Text("67");
    m_pGrid->SetColumnHeaders(Text("211034"));
    m_pGrid->SetCols(COL_COUNT);
    for (int col = 0; col < int(std::size(kColumnTwips)); ++col)
        m_pGrid->SetColWidth(col, kColumnTwips[col]);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    m_pGrid->SetOutlineCol(COL_NAME);
    m_pGrid->SetRows(2);
    if (m_bCompare)
        m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
    // The argument 1 sets m_bReload, without which LoadTable would return at once.
    UpdateTypeList(1);
    LoadTable();
}

void CCustomVarView::OnActivateView(bool activated) {
    CTableView::OnActivateView(activated);
    if (!activated)
        return;
    // Rebuilds the table only if a reload was requested in the meantime; otherwise the rows stay
    // as they are.
    LoadTable();
    RefreshOnlineFlag();
    PostWatchListChanged();
}

void CCustomVarView::focusInEvent(QFocusEvent* event) {
    CTableView::focusInEvent(event);
    // Refreshes the type choices without requesting a reload, so getting the focus does not
    // rebuild the rows.
    UpdateTypeList(0);
}

void CCustomVarView::SetMonitorMode(int flag) {
    CTableView::SetMonitorMode(flag);
    RefreshOnlineFlag();
}

void CCustomVarView::SetOnlineEditMode(int flag) {
    CTableView::SetOnlineEditMode(flag);
    RefreshOnlineFlag();
}

// Keeps the online state in m_bOnline, which the edit rule and the colours read, and repaints only
// when it has changed.
void CCustomVarView::RefreshOnlineFlag() {
    const CMainFrame* frame = theApp.GetMainFrame();
    const bool online = frame && frame->IsOnline(false);
    if (online == m_bOnline)
        return;
    m_bOnline = online;
    RecolourRows();
}

bool CCustomVarView::event(QEvent* event) {
    if (const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_COMPILE_DONE) {
        // Only a WParam of 2 rebuilds the table, but the message counts as handled either way.
        if (message->WParam() == 2)
            Reload();
        return true;
    }
    return CTableView::event(event);
}

void CCustomVarView::PostWatchListChanged() {
    if (CMainFrame* frame = theApp.GetMainFrame())
        platform::PostMessage(frame, WM_WATCH_LIST_CHANGED, 0, 0);
}

void CCustomVarView::Reload() {
    m_bReload = true;
    LoadTable();
}

// Fills two choice lists: one for the type column and one for array elements, which ChangeType
// hands on.
void CCustomVarView::UpdateTypeList(int reload) {
    if (const CVarStructData* structs = GetStructData()) {
        structs->GetSupportDataType(m_strTypeList, QString(), 0, 0);
        structs->GetSupportDataType(m_strElemTypeList, QString(), 1, 0);
    } else {
        // Without structure data only built-in types are offered, and the element list leaves out
        // ARRAY and POINTER.
        m_strTypeList = u"ARRAY|BOOL|INT|DINT|REAL|STRING|POINTER"_qs;
        m_strElemTypeList = u"BOOL|INT|DINT|REAL|STRING"_qs;
    }
    m_pGrid->SetColComboList(COL_TYPE, m_strTypeList);
    if (reload)
        m_bReload = true;
}

// Rebuilds all rows from the variable set when a reload is due, then returns to the item, column
// and scroll position from before. It also refreshes sizes, elements and names in the items, so
// rows show derived values that are up to date.
void CCustomVarView::LoadTable() {
    if (!m_bReload)
        return;
    m_bReload = false;
    CWaitCursor wait;
    const int topRow = m_pGrid->TopRow();
    const int oldRow = std::max(m_pGrid->Row(), 1);
    // After the rebuild this pointer is only compared with the new entries and never followed,
    // because its item may no longer exist.
    const CVarItem* current = RowItem(oldRow);
    // A compare view is folded whatever the setting, so it has one row for each variable and no
    // member rows.
    const bool fold = m_bCompare || g_SettingInt(u"VarTableFold"_qs, 0) != 0;
    m_pGrid->SetRedraw(false);
    m_rows.clear();
    m_pGrid->SetRows(1);
    if (CCustomVarData* set = GetVarData()) {
        const CVarStructData* structs = GetStructData();
        for (int i = 0; i < set->GetCount(); ++i) {
            CVarItem* var = set->GetAt(i);
            // Members, sizes, elements and names have to be up to date before AddRows copies them
            // into the cells.
            var->UpdateInitValue(structs);
            var->UpdateSizeAndOffsetNew();
            var->UpdateElem(theApp.GetHardwareDobrin());
            var->UpdateAllName(QString());
            AddRows(var, 0, var->m_bNew, fold);
        }
    }
    // Runs from the bottom up, so the members of a row have their own fold state before the row
    // itself is folded over them.
    for (int row = int(m_rows.size()); row >= 1; --row) {
        m_pGrid->SetIsSubtotal(row, true);
        m_pGrid->SetIsCollapsed(row, m_rows[row - 1]->m_nFoldState == CVSFlexGrid::OutlineCollapsed
                                         ? CVSFlexGrid::OutlineCollapsed
                                         : CVSFlexGrid::OutlineExpanded);
    }
    AppendLastRow();
    m_pGrid->SetRedraw(true);
    // The row of the same item is preferred, then the old row number, then row 1. If the item of
    // row 5 was deleted, the cursor stays on row 5, now the next variable or the blank row.
    int row = 1;
    if (const auto found = std::find(m_rows.begin(), m_rows.end(), current); current && found != m_rows.end())
        row = int(found - m_rows.begin()) + 1;
    else if (oldRow < m_pGrid->Rows())
        row = oldRow;
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(std::max(m_pGrid->Col(), 1));
    if (topRow < m_pGrid->Rows())
        m_pGrid->SetTopRow(topRow);
    m_pGrid->ShowCell(row, m_pGrid->Col());
    // The current cell may now hold another item even though its position is the same, so its edit
    // state is worked out again.
    ApplyEditRule();
}

// Adds the item and, unless folded, its members below it. The new mark of the top variable is
// passed down to them, so the whole group gets the same colour and edit rule online.
void CCustomVarView::AddRows(CVarItem* item, int level, int isNew, bool fold) {
    if (item->m_bHidden)
        return;
    const int row = m_pGrid->Rows();
    m_pGrid->SetRows(row + 1);
    // The level and the m_rows entry must both be set before FillRow, which uses them to find the
    // item and to tell a member from a variable.
    m_pGrid->SetRowOutlineLevel(row, level);
    item->m_bNew = isNew;
    m_rows.push_back(item);
    FillRow(row);
    if (fold)
        return;
    for (int i = 0; i < item->GetMemberCount(); ++i)
        AddRows(item->GetMember(i), level + 1, isNew, fold);
}

// The blank row gets no entry in m_rows, so RowItem gives null for it; the edit code recognises it
// by that.
void CCustomVarView::AppendLastRow() {
    const int row = m_pGrid->Rows();
    m_pGrid->SetRows(row + 1);
    m_pGrid->SetRowOutlineLevel(row, 0);
    m_pGrid->SetIsSubtotal(row, true);
    m_pGrid->SetTextMatrix(row, COL_ROW, QString::number(row));
    ColourRow(row);
}

// Row 1 shows entry 0. The header, the blank last row and rows out of range give null.
CVarItem* CCustomVarView::RowItem(int row) const {
    return row >= 1 && row <= int(m_rows.size()) ? m_rows[row - 1] : nullptr;
}

bool CCustomVarView::IsMemberRow(int row) const {
    return RowItem(row) && m_pGrid->RowOutlineLevel(row) > 0;
}

// Climbs from a member row to the variable it belongs to. The header and the blank row give -1.
int CCustomVarView::TopLevelRow(int row) const {
    if (!RowItem(row))
        return -1;
    while (row > 1 && m_pGrid->RowOutlineLevel(row) > 0)
        --row;
    return row;
}

// Member rows take up row numbers, so a variable's index is not simply its row less one. If the
// first variable has three member rows, row 5 belongs to index 1.
int CCustomVarView::TopLevelIndex(int row) const {
    const CCustomVarData* set = GetVarData();
    const int top = TopLevelRow(row);
    return set && top >= 1 ? set->IndexOf(RowItem(top)) : -1;
}

// Gives whole variables even when the range starts or ends on a member row. If either end is the
// blank last row, its index is -1 and the list is empty.
std::vector<CVarItem*> CCustomVarView::TopLevelVars(int firstRow, int lastRow) const {
    std::vector<CVarItem*> vars;
    const CCustomVarData* set = GetVarData();
    const int first = TopLevelIndex(firstRow);
    const int last = TopLevelIndex(lastRow);
    for (int i = first; set && first >= 0 && i <= last; ++i)
        vars.push_back(set->GetAt(i));
    return vars;
}

QString CCustomVarView::AddressText(int row) const {
    const CVarItem* item = RowItem(row);
    if (!item)
        return {};
    // A variable at the top level shows just the address entered for it, even when that is empty.
    if (!IsMemberRow(row) || !item->m_strAddress.isEmpty())
        return item->m_strAddress;
    // A member of a bound variable shows the element it lies on.
    return item->m_dwAddr == kNoElemAddress ? QString() : CVarItem::GetElemByAddr(item->m_dwAddr);
}

void CCustomVarView::FillRow(int row) {
    const CVarItem* item = RowItem(row);
    if (!item)
        return;
    const bool member = IsMemberRow(row);
    const bool placeholder = (item->m_cCompareMark & kPlaceholderMark) != 0;
    // The order must match the Column values, since the loop below uses the column number as the
    // index. Hold and attribute stay empty for members because they belong to the whole variable.
    const QStringList cells = {
        QString::number(row),
        item->m_strName,
        item->GetDataTypeName(),
        item->GetInitValStr(),
        member ? QString() : (item->m_bRetain ? m_strHold : m_strNotHold),
        AddressText(row),
        member ? QString() : (item->m_bAttribute ? m_strAttrSet : m_strAttrClear),
        QString::number(item->GetSizeBits()),
        item->m_strCurValue,
        item->m_strNewValue,
        item->GetRemark(),
    };
    for (int col = 0; col < COL_COUNT; ++col)
        m_pGrid->SetTextMatrix(row, col, placeholder && col != COL_ROW ? QString() : cells[col]);
    ColourRow(row);
}

// In a compare view the text takes the colour of the compare mark, while a normal view uses the
// online colours.
void CCustomVarView::ColourRow(int row) {
    if (m_bCompare) {
        const CVarItem* item = RowItem(row);
        const QColor colour = CompareMarkColour(item ? item->m_cCompareMark : 0);
        // The row number is coloured only if one of the lower seven bits is set, so the
        // placeholder bit alone does not mark it.
        if (item && (item->m_cCompareMark & 0x7F))
            m_pGrid->SetCellBackColor(row, COL_ROW, colour);
        m_pGrid->SetRangeForeColor(row, COL_NAME, row, COL_COMMENT, colour);
        return;
    }
    ColourValueRow(row);
}

void CCustomVarView::RecolourRows() {
    m_pGrid->SetRedraw(false);
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        ColourRow(row);
    m_pGrid->SetRedraw(true);
}

// Counts the top-level rows from 0 and selects the one numbered n, passing over member rows. If
// there is no such row, nothing happens.
void CCustomVarView::GotoVariable(int n) {
    int count = -1;
    for (int row = 1; row <= int(m_rows.size()); ++row) {
        if (m_pGrid->RowOutlineLevel(row) == 0 && ++count == n) {
            m_pGrid->ShowCell(row, COL_NAME);
            m_pGrid->Select(row, COL_ROW, row, COL_COMMENT);
            return;
        }
    }
}

// Both views jump to the same index, so the two compared sets have to match entry for entry. The
// selection stays where it is when there is no further difference.
bool CCustomVarView::StepToDifference(bool forward) {
    const CCustomVarData* set = GetVarData();
    const int i = set ? NextDifferentRow(TopLevelIndex(m_pGrid->Row()), forward, set->GetCount(),
                                         [set](int r) { return set->GetAt(r)->m_cCompareMark; })
                      : -1;
    if (i < 0)
        return false;
    GotoVariable(i);
    if (m_pPartner)
        m_pPartner->GotoVariable(i);
    return true;
}

void CCustomVarView::OnAfterScroll() {
    // Scrolling changes which rows are in view, and only those are monitored, so the frame is told
    // to renew its list.
    if (m_bOnline && !m_bCompare)
        PostWatchListChanged();
    if (!m_pPartner || m_bFollowing || m_pPartner->m_bFollowing)
        return;
    // Scrolling the partner raises its own scroll signal. Its handler sees this flag and returns,
    // otherwise the two views would keep moving each other.
    m_bFollowing = true;
    m_pPartner->m_pGrid->SetTopRow(m_pGrid->TopRow());
    m_pPartner->m_pGrid->SetLeftCol(m_pGrid->LeftCol());
    m_bFollowing = false;
}

void CCustomVarView::OnRowColChange() {
    if (!m_pPartner || m_bFollowing || m_pPartner->m_bFollowing)
        return;
    m_bFollowing = true;
    CVSFlexGrid* other = m_pPartner->m_pGrid;
    // A row the partner does not have is not followed. The top row is set first so that both views
    // show the same section when the cell is selected.
    if (m_pGrid->Row() < other->Rows()) {
        other->SetTopRow(m_pGrid->TopRow());
        other->Select(m_pGrid->Row(), m_pGrid->Col());
    }
    m_bFollowing = false;
}

// The state is kept in the item, not the grid, so that LoadTable can restore it after the rows are
// rebuilt. Folding also changes which rows are visible and therefore monitored.
void CCustomVarView::OnAfterCollapse(int row, int state) {
    if (CVarItem* item = RowItem(row))
        item->m_nFoldState = state;
    if (m_bOnline && !m_bCompare)
        PostWatchListChanged();
}

// Refuses regardless of the cell; editing in this table is switched by ApplyEditRule through the
// grid instead.
bool CCustomVarView::CanEditCell(int, int) {
    return false;
}

bool CCustomVarView::IsEditable() {
    return !m_bCompare;
}

int CCustomVarView::GetFileID() {
    const CCustomVarDoc* doc = GetCustomVarDoc();
    return doc ? doc->GetFileId() : 0;
}

// Passes the change on to the document and does nothing without one. varsChanged is false when
// only new values were entered or adopted.
void CCustomVarView::NoteChange(bool varsChanged) {
    if (CCustomVarDoc* doc = GetCustomVarDoc())
        doc->NoteChange(varsChanged);
}
