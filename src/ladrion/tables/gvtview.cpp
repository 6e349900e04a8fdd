// The global variable table view: tabs, loading, cell display and the grid's events.
#include "ladrion/tables/gvtview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gvtdoc.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/waitcursor.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QTabBar>

namespace {

// Underline and text colour of a faulty cell; background of an element-tab address that has a symbol.
const QColor kErrorColour(125, 0, 0);
const QColor kSymbolBackground(173, 216, 230);

// The element kinds every model has tabs for; R and W only where the model has them.
const char* const kElementTabs[] = {"X", "Y", "M", "S", "T", "C", "SM", "SD", "Z", "D"};
const char* const kOptionalTabs[] = {"R", "W"};

// Widths of the row number, name and address columns, in twips (1440 to the inch, so 600 is 40
// pixels at 96 dpi). The comment column has no entry because it takes the remaining width.
constexpr int kColumnTwips[] = {600, 2400, 1400};
constexpr Qt::Alignment kLeftCentre = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// The state column is given to the base as the hidden one, and the grid's and tab bar's signals
// are joined to the handlers here. The tabs themselves are made later, in OnInitialUpdate.
CGVTView::CGVTView() {
    m_nHiddenCol = COL_STATE;
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CGVTView::OnEnterCell);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CGVTView::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, &CGVTView::OnKeyDown);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CGVTView::OnDblClick);
    connect(m_pTab, &QTabBar::currentChanged, this, &CGVTView::OnTabChanged);
    RegisterGVTCommands();
}

CGVTView::~CGVTView() = default;

CGVTDoc* CGVTView::GetGVTDoc() const {
    return qobject_cast<CGVTDoc*>(GetDocument());
}

CGVTList* CGVTView::GetList() const {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetGVTList() : nullptr;
}

// Tabs and columns come before LoadTable, which chooses its loader by m_nCurTab and writes into
// the columns by their Column numbers.
void CGVTView::OnInitialUpdate() {
    CTableView::OnInitialUpdate();
    m_pTab->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(kMinTabWidth));
    m_pTab->show();
    CreateTabs();
    m_pGrid->SetColumnHeaders(g_language.GetString(u"210149"_qs));
    m_pGrid->SetCols(COL_COUNT);
    for (int col = 0; col < int(std::size(kColumnTwips)); ++col)
        m_pGrid->SetColWidth(col, kColumnTwips[col]);
    m_pGrid->SetColHidden(COL_STATE, true);
    // With the state column hidden, the comment column is the last visible section and so the one
    // that stretches.
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    LoadTable();
    ApplyCurrentCell();
}

// Fills m_tabNames and the tab bar in the same order, so a tab's index also finds its letters in
// TabLetters. Index 0 is the symbol table. Without a hardware object the optional tabs are left
// out.
void CGVTView::CreateTabs() {
    m_tabNames = {g_language.GetString(u"210562"_qs)};
    for (const char* letters : kElementTabs)
        m_tabNames << QString::fromLatin1(letters);
    if (IHardwareDobrin* hardware = theApp.GetHardwareDobrin()) {
        for (const char* letters : kOptionalTabs) {
            int first = 0, last = 0, base = 10;
            if (hardware->GetSoftElementRange(QString::fromLatin1(letters), 10, first, last, base))
                m_tabNames << QString::fromLatin1(letters);
        }
    }
    // Removing and adding tabs changes the current index, and each change would run OnTabChanged
    // and load a half-built set of tabs. As the signal is blocked, m_nCurTab is set by hand below.
    const QSignalBlocker quiet(m_pTab);
    while (m_pTab->count())
        m_pTab->removeTab(0);
    for (const QString& name : m_tabNames)
        m_pTab->addTab(name);
    m_pTab->setCurrentIndex(0);
    m_nCurTab = 0;
}

// The load happens in OnTabChanged through the tab bar's signal, so selecting the tab that is
// already current reloads nothing.
void CGVTView::SelectTab(int index) {
    m_pTab->setCurrentIndex(index);
}

// Reloads on activation because the hub's table is shared and may have changed while another
// editor was active. The modes are taken from the frame first, since ApplyCurrentCell asks
// IsEditable; without a frame both are off.
void CGVTView::OnActivateView(bool activated) {
    CTableView::OnActivateView(activated);
    if (!activated)
        return;
    const CMainFrame* frame = theApp.GetMainFrame();
    SetMonitorMode(frame && frame->IsMonitoring());
    SetOnlineEditMode(frame ? frame->IsOnlineEdit() : 0);
    LoadTable();
    ApplyCurrentCell();
}

void CGVTView::OnTabChanged(int index) {
    // Recorded commands name grid rows of the table tab, and those numbers mean other things on an
    // element tab, so undo does not reach across a tab change.
    GetHistory().Clear();
    // The tab bar reports -1 when it has no current tab; that counts as the table tab.
    m_nCurTab = std::max(index, 0);
    m_pGrid->SetEditable(m_nCurTab == 0 ? CVSFlexGrid::EditKbdMouse : CVSFlexGrid::EditNone);
    // ShowRow sets no background, so the symbol colour of an element tab would otherwise remain in
    // the table tab. Cutting the grid to its header row then drops the old data rows before
    // loading.
    m_pGrid->SetRangeBackColor(0, 0, m_pGrid->Rows() - 1, m_pGrid->Cols() - 1, Qt::white);
    m_pGrid->SetRows(1);
    LoadTable();
    ApplyCurrentCell();
}

QString CGVTView::TabLetters() const {
    return m_nCurTab > 0 && m_nCurTab < m_tabNames.size() ? m_tabNames[m_nCurTab] : QString();
}

// X and Y numbers are written in octal, those of the other tabs in decimal.
bool CGVTView::IsOctalTab() const {
    const QString letters = TabLetters();
    return letters == u"X" || letters == u"Y";
}

// Fills the grid from the list, one grid row per symbol below the header: three symbols give four
// rows, and grid row r shows list index r - 1. Without a project just the header remains.
void CGVTView::LoadTable() {
    if (m_nCurTab > 0) {
        LoadElementTab();
        return;
    }
    CWaitCursor wait;
    // Filling the grid is not a user's change, so recording is off until the rows are complete.
    m_bRecording = false;
    CGVTList* list = GetList();
    const int rows = list ? list->GetSize() + 1 : 1;
    m_pGrid->SetRows(rows);
    if (rows > 1) {
        m_pGrid->SetRangeAlignment(1, 1, rows - 1, COL_COUNT - 1, kLeftCentre);
        for (int row = 1; row < rows; ++row)
            ShowRow(row);
        RefreshRowNumbers(1);
    }
    m_bRecording = true;
}

// Copies one list item into its grid row, with the check bits the item already holds; nothing is
// checked again here. Rows outside the list, the header among them, are ignored.
void CGVTView::ShowRow(int row) {
    CGVTList* list = GetList();
    if (!list || row < 1 || row > list->GetSize())
        return;
    const CGVTItem* item = list->GetAt(row - 1);
    const int bits = item->GetCheckResult();
    m_pGrid->SetTextMatrix(row, COL_STATE, QString::number(bits));
    m_pGrid->SetTextMatrix(row, COL_NAME, item->GetName());
    m_pGrid->SetTextMatrix(row, COL_ADDRESS, item->GetAddress());
    m_pGrid->SetTextMatrix(row, COL_COMMENT, item->GetComment());
    ShowCellState(row, COL_NAME, bits);
    ShowCellState(row, COL_ADDRESS, bits);
}

// Builds one row per address in the element's range and joins three sources by address: the
// symbol's name and check bits from the table, its comment, and the system list's comment as a
// fallback.
void CGVTView::LoadElementTab() {
    CWaitCursor wait;
    const QString letters = TabLetters();
    const bool octal = IsOctalTab();
    int first = 0, last = -1, base = 10;
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    // With no hardware or no such range, last is set just below first, so the count is 0 and only
    // the header row stays.
    if (!hardware || !hardware->GetSoftElementRange(letters, 10, first, last, base))
        last = first - 1;
    const int count = last - first + 1;
    m_pGrid->SetRows(count + 1);
    if (count <= 0)
        return;
    CGVTList* list = GetList();
    CDataManageCenter* hub = theApp.GetDataCenter();
    const CGVTList* system = hub ? hub->GetSysElemList() : nullptr;
    // The table's comment stands for its address whenever the table has a row with a valid address.
    QHash<QString, QString> tableComments;
    for (int i = 0; list && i < list->GetSize(); ++i) {
        const CGVTItem* item = list->GetAt(i);
        const QString key = item->GetAddress().trimmed().toUpper();
        // When several rows share an address the first one wins. Its comment counts even if empty,
        // because the lookup below falls back to the system's comment only for a missing key.
        if (item->HasValidAddress() && !tableComments.contains(key))
            tableComments.insert(key, item->GetComment());
    }
    // Redraw is held back for the many cell writes below. The return for an empty range comes
    // earlier, so it cannot leave the grid frozen.
    m_pGrid->SetRedraw(false);
    for (int row = 1; row <= count; ++row) {
        const int number = first + row - 1;
        // With first at 0, row 9 has number 8, which becomes X10 on the X tab but D8 on the D tab.
        const QString address = letters + QString::number(number, octal ? 8 : 10);
        QString name, comment;
        const int bits = list ? list->GetNameByAddress(address, name) : 0;
        if (system)
            system->GetCommFromAddr(address, comment);
        comment = tableComments.value(address, comment);
        m_pGrid->SetTextMatrix(row, COL_NAME, name);
        m_pGrid->SetTextMatrix(row, COL_ADDRESS, address);
        m_pGrid->SetTextMatrix(row, COL_COMMENT, comment);
        ShowCellState(row, COL_NAME, bits);
        ShowAddressBackground(row, !name.isEmpty());
    }
    m_pGrid->SetRangeAlignment(1, 1, count, COL_COUNT - 1, kLeftCentre);
    RefreshRowNumbers(1);
    m_pGrid->SetRedraw(true);
}

// Marks a cell when the row's bits touch the mask of its column. With bits 0x20 the address cell
// is underlined and coloured, while the comment cell, whose mask is 0x40, stays plain. A clean
// result resets both marks, so this also removes old ones.
void CGVTView::ShowCellState(int row, int col, int checkBits) {
    int mask = 0;
    switch (col) {
    case COL_NAME:
        mask = CHECK_NAME_BITS;
        break;
    case COL_ADDRESS:
        mask = CHECK_ADDRESS_BITS;
        break;
    case COL_COMMENT:
        mask = CHECK_COMMENT_BITS;
        break;
    default:
        return;
    }
    const bool faulty = (checkBits & mask) != 0;
    m_pGrid->SetCellFontUnderline(row, col, faulty);
    m_pGrid->SetCellForeColor(row, col, faulty ? kErrorColour : QColor(Qt::black));
}

void CGVTView::ShowAddressBackground(int row, bool named) {
    m_pGrid->SetCellBackColor(row, COL_ADDRESS, named ? kSymbolBackground : QColor(Qt::white));
}

void CGVTView::Refresh(int firstRow) {
    RefreshRowNumbers(firstRow);
}

void CGVTView::ApplyCurrentCell() {
    OnEnterCell();
}

// Prepares the grid for the cell just entered: whether it may be edited, how long its text may be,
// and the text it had before. Code that changes the view's modes or rows reaches it through
// ApplyCurrentCell.
void CGVTView::OnEnterCell() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    const bool dataCell = row >= 1 && col >= 1;
    // On an element tab the address is fixed by the row, so only name and comment cells go on. The
    // return leaves m_strOldText as it was.
    if (m_nCurTab > 0 && !(dataCell && (col == COL_NAME || col == COL_COMMENT))) {
        m_pGrid->SetEditable(CVSFlexGrid::EditNone);
        return;
    }
    // ApplyElementTabEdit compares the edited text with this one to tell whether anything changed.
    if (row >= 0 && col >= 0)
        m_strOldText = m_pGrid->TextMatrix(row, col);
    const bool editable = col != COL_STATE && IsEditable();
    m_pGrid->SetEditable(editable ? CVSFlexGrid::EditKbdMouse : CVSFlexGrid::EditNone);
    m_pGrid->SetEditMaxLength(col == COL_NAME      ? kMaxNameLength
                              : col == COL_COMMENT ? kMaxCommentLength
                                                   : kMaxCellLength);
}

// Takes over a finished edit. Element tabs store by address and have no undo; the table tab
// records the edit, stores the cell into its list row, then repeats the uniqueness check that the
// column needs.
void CGVTView::OnAfterEdit(int row, int col) {
    if (!IsEditable())
        return;
    if (m_nCurTab > 0) {
        ApplyElementTabEdit(row, col);
        return;
    }
    // Trimmed in the grid itself, because the cell checks called by OnCellChanged read their text
    // from there.
    m_pGrid->SetTextMatrix(row, col, m_pGrid->TextMatrix(row, col).trimmed());
    RecordCellEdit();
    OnCellChanged(row, col);
    CGVTList* list = GetList();
    if (!list)
        return;
    if (col == COL_NAME) {
        list->CheckNameUnique(OtherGlobalNames());
    } else if (col == COL_ADDRESS) {
        list->CheckAddressUnique();
    } else {
        // Comments may repeat, so no other row is affected.
        return;
    }
    // Duplicates change on other rows too.
    for (int r = 1; r < m_pGrid->Rows() && r <= list->GetSize(); ++r) {
        const int bits = list->GetAt(r - 1)->GetCheckResult();
        m_pGrid->SetTextMatrix(r, COL_STATE, QString::number(bits));
        // The hidden state cell takes all the row's bits, but only the edited column is redrawn.
        ShowCellState(r, col, bits);
    }
}

// Lets the keyboard walk the table tab like a form. Return goes from name to address to comment
// and then to the next row's name; Down and Return on the last row append a row first. Handled
// keys are set to 0, and any other key passes unchanged.
void CGVTView::OnKeyDown(int& key, Qt::KeyboardModifiers) {
    if (m_nCurTab != 0 || m_pGrid->Editable() == CVSFlexGrid::EditNone)
        return;
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    const int last = m_pGrid->Rows() - 1;
    if (key == Qt::Key_Down && row == last && row >= 1) {
        AppendRecordedRow();
        m_pGrid->SetRow(row + 1);
        m_pGrid->SetCol(col);
        key = 0;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (col == COL_NAME || col == COL_ADDRESS) {
            m_pGrid->SetCol(col + 1);
        } else if (col == COL_COMMENT && row >= 1) {
            // The new row must exist before the cursor moves to row + 1.
            if (row == last)
                AppendRecordedRow();
            m_pGrid->SetRow(row + 1);
            m_pGrid->SetCol(COL_NAME);
        }
        key = 0;
    } else {
        return;
    }
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionFree);
}

void CGVTView::OnDblClick() {
    // Element tabs are let through although the grid may be uneditable: OnEnterCell switches
    // editing off on their address cells, and the double-clicked cell need not be the current one.
    if (m_pGrid->Editable() == CVSFlexGrid::EditNone && m_nCurTab == 0)
        return;
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (col < 1 || row < 0)
        return;
    if (m_nCurTab > 0 && (row < 1 || (col != COL_NAME && col != COL_COMMENT)))
        return;
    // A double click on a header cell sorts by that column. Element tabs have already returned for
    // row 0, so their address order stays.
    if (row == 0) {
        if (m_nCurTab == 0)
            SortByColumn(col);
        return;
    }
    if (!IsEditable())
        return;
    m_pGrid->SetCellFontUnderline(row, col, false);
    m_pGrid->SetCellForeColor(row, col, Qt::black);
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    m_pGrid->EditCell();
}

void CGVTView::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_TABLE_MENU);
    if (QMenu* popup = GetTemplatePopupMenu(menu.get()))
        TrackContextMenu(*popup, event->globalPos(), this);
}

// On an element tab the address identifies the row and cannot be edited. The table tab rules out
// just the row number and the hidden state.
bool CGVTView::CanEditCell(int row, int col) {
    if (m_nCurTab > 0)
        return row >= 1 && (col == COL_NAME || col == COL_COMMENT);
    return col != COL_ROW && col != COL_STATE;
}

bool CGVTView::CanCopyColumn(int col) {
    return col != COL_ROW && col != COL_STATE;
}

// Both monitoring and online editing lock the table, on every tab.
bool CGVTView::IsEditable() {
    return !m_nMonitor && !m_nOnlineEdit;
}

bool CGVTView::CanChangeRows() {
    return IsEditable();
}

QString CGVTView::GetClipFormat() {
    return u"GVT Clip Format"_qs;
}

QString CGVTView::GetClipFormatAlt() {
    return u"CF LR_GVT"_qs;
}

int CGVTView::GetFileID() {
    const CGVTDoc* doc = GetGVTDoc();
    return doc ? doc->GetFileId() : 0;
}

void CGVTView::OnDataModified() {
    if (CGVTDoc* doc = GetGVTDoc())
        doc->UpdateTitle();
}

// Unlike OnDataModified, which only refreshes the title, this sets the modified flag too. Element
// tab edits need it because they add no command to the history.
void CGVTView::MarkDocumentModified() {
    if (CGVTDoc* doc = GetGVTDoc()) {
        doc->SetModifiedFlag(true);
        doc->UpdateTitle();
    }
}
