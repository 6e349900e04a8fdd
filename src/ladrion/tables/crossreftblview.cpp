/*
 * Fills a grid with the project's cross-reference entries and opens the unit behind a row.
 * LoadTable rebuilds the entries and FillRows writes them out; in the usage pane ShowElementUses
 * filters the entries already there. StoreGridRows goes the other way and recreates the entries
 * from the cell texts, with the hidden key column carrying the position. OpenRow finds an entry by
 * row number, so array and grid must stay in the same order, while OpenMatchingRow compares texts
 * because the pane shows a selection.
 */
#include "ladrion/tables/crossreftblview.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/crossrefbuilders.h"
#include "ladrion/tables/crossreftbldoc.h"
#include "ladrion/tables/crtusageview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"

#include <QContextMenuEvent>

namespace {

// Widths are in twips; kContextWidth is also the least width of the position column.
constexpr int kFixedWidth = 800;
constexpr int kElementWidth = 1600;
constexpr int kFileWidth = 1600;
constexpr int kContextWidth = 1200;
const QString kHidden = QStringLiteral("***");

// One hidden coordinate out of the four is enough to hide the whole use.
bool IsHidden(const CCrossRefInfo& info) {
    return CCrossRefInfo::IsHiddenPosition(info.m_nSFCRow) ||
           CCrossRefInfo::IsHiddenPosition(info.m_nSFCCol) || CCrossRefInfo::IsHiddenPosition(info.m_nRow) ||
           CCrossRefInfo::IsHiddenPosition(info.m_nCol);
}

// A stored file name names a file of the project folder only: no folder part, no way up.
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u"..");
}

} // namespace

CCrossRefTblView::CCrossRefTblView() {
    OnCommand(
        ID_GOTO_USE, [this](int) { OpenGridRow(m_pGrid->Row()); },
        [this](CCmdUI& ui) { ui.Enable(m_pGrid->Row() > 0); });
    OnCommandUpdate(59139, [](CCmdUI& ui) {
        ui.SetText(QString());
        ui.Enable();
    });
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] {
        if (m_pGrid->MouseRow() > 0)
            OpenGridRow(m_pGrid->MouseRow());
    });
}

CCrossRefData* CCrossRefTblView::CrossRef() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetCrossRefData() : nullptr;
}

QString CCrossRefTblView::PositionText(const CCrossRefInfo& info) {
    if (IsHidden(info))
        return kHidden;
    const QString rowCol = g_language.GetString(QStringLiteral("210281"));
    // With no chart cell the plain position is shown: stored row 4 and column 2 read 5 and 3.
    if (info.m_nSFCRow < 0 && info.m_nSFCCol < 0)
        return platform::FormatText(rowCol, info.m_nRow + 1, info.m_nCol + 1);
    if (info.m_nRow < 0 && info.m_nCol < 0)
        return platform::FormatText(rowCol, info.m_nSFCRow + 1, info.m_nSFCCol + 1);
    return platform::FormatText(g_language.GetString(QStringLiteral("210282")), info.GetSFCName(),
                                info.m_nSFCRow + 1, info.m_nSFCCol + 1, info.m_nRow + 1, info.m_nCol + 1);
}

// A coordinate of -1 is written as 0, so row 4, column 2 outside a chart gives "0,0,5,3," and then
// the name. The name goes in last for two reasons: a "%1" in it is not taken for a placeholder by
// a later arg, and StoreGridRows can read it to the end of the key even if it holds commas.
QString CCrossRefTblView::PositionKey(const CCrossRefInfo& info) {
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(info.m_nSFCRow + 1)
        .arg(info.m_nSFCCol + 1)
        .arg(info.m_nRow + 1)
        .arg(info.m_nCol + 1)
        .arg(info.GetSFCName());
}

void CCrossRefTblView::SetupColumns() {
    m_pGrid->SetCols(COLUMNS);
    m_pGrid->SetColumnHeaders(g_language.GetString(QStringLiteral("210177")));
    m_pGrid->SetColWidth(0, kFixedWidth);
    m_pGrid->SetColWidth(COL_ELEMENT, kElementWidth);
    m_pGrid->SetColWidth(COL_FILE, kFileWidth);
    m_pGrid->SetColWidth(COL_CONTEXT, kContextWidth);
    // The key stays in the grid as data for StoreGridRows, but out of sight.
    m_pGrid->SetColWidth(COL_KEY, 0);
    m_pGrid->SetColHidden(COL_KEY, true);
    m_nHiddenCol = COL_KEY;
    ExtendLastColumn();
}

void CCrossRefTblView::ExtendLastColumn() {
    // A resize can arrive before SetupColumns has created the columns; there is nothing to measure
    // then.
    if (m_pGrid->Cols() != COLUMNS)
        return;
    // At their initial widths the columns before the position take 800 + 1600 + 1600 + 1200 = 5200
    // twips. The position gets the remaining pixels, but at least 1200 twips; with none left its
    // width stays as it is.
    int used = 0;
    for (int col = 0; col < COL_POSITION; ++col)
        used += m_pGrid->TwipsToPixels(m_pGrid->ColWidth(col));
    const int rest = m_pGrid->viewport()->width() - used;
    if (rest > 0)
        m_pGrid->SetColWidth(COL_POSITION, qMax(kContextWidth, m_pGrid->PixelsToTwips(rest)));
}

void CCrossRefTblView::resizeEvent(QResizeEvent* event) {
    CTableView::resizeEvent(event);
    ExtendLastColumn();
}

void CCrossRefTblView::OnInitialUpdate() {
    CTableView::OnInitialUpdate();
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    SetupColumns();
    if (IsUsagePane())
        ClearRows();
    else
        LoadTable();
}

void CCrossRefTblView::OnActivateView(bool activated) {
    // The full table is rebuilt whenever it comes to the front; the pane follows its usage map.
    if (activated && !IsUsagePane())
        LoadTable();
    CTableView::OnActivateView(activated);
}

int CCrossRefTblView::GetFileID() {
    auto* doc = qobject_cast<CMDIDocBase*>(GetDocument());
    return doc ? doc->GetFileId() : 0;
}

void CCrossRefTblView::ApplySort(int col) {
    // Positions keep their order; elements sort by address.
    if (col != COL_POSITION)
        SortGridRows(col == COL_ELEMENT);
}

// These texts are read back: StoreGridRows rebuilds entries from them and OpenMatchingRow looks
// entries up by them, so a change of format here has to be matched there.
void CCrossRefTblView::FillRow(int row, const CCrossRefInfo& info) {
    m_pGrid->SetTextMatrix(row, COL_ELEMENT, info.GetElemName());
    m_pGrid->SetTextMatrix(row, COL_FILE, info.GetFileName());
    m_pGrid->SetTextMatrix(row, COL_POSITION, PositionText(info));
    m_pGrid->SetTextMatrix(row, COL_KEY, PositionKey(info));
    m_pGrid->SetTextMatrix(row, COL_CONTEXT, info.GetConText());
}

void CCrossRefTblView::FillRows(const std::function<bool(const CCrossRefInfo&)>& shows) {
    const CCrossRefData* refs = CrossRef();
    if (!refs) {
        m_pGrid->SetRows(1);
        return;
    }
    const QList<CCrossRefInfo*>& entries = *refs->GetCrossRefArray();
    // Room for all entries plus the header is made first and cut back at the end: with 5 entries
    // of which 2 are accepted, the grid goes from 6 rows to 3.
    m_pGrid->SetRows(int(entries.size()) + 1);
    Refresh(1);
    int row = 0;
    for (const CCrossRefInfo* info : entries) {
        // An empty function, as LoadTable passes, accepts every entry.
        if (!shows || shows(*info))
            FillRow(++row, *info);
    }
    m_pGrid->SetRows(row + 1);
}

void CCrossRefTblView::LoadTable() {
    RebuildCrossReference();
    FillRows({});
}

void CCrossRefTblView::StoreGridRows() {
    CCrossRefData* refs = CrossRef();
    if (IsUsagePane() || !refs)
        return;
    // The old entries go first and each grid row becomes a new one, so the grid must hold the full
    // table here; after a filtered fill the entries not shown would be lost.
    refs->FreeCrossRefInfo();
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        auto* info = new CCrossRefInfo;
        info->SetElemName(m_pGrid->TextMatrix(row, COL_ELEMENT));
        info->SetConText(m_pGrid->TextMatrix(row, COL_CONTEXT));
        info->SetFileName(m_pGrid->TextMatrix(row, COL_FILE));
        const QString key = m_pGrid->TextMatrix(row, COL_KEY);
        // Undoes the + 1 of PositionKey: a 0 in the key becomes -1 again.
        info->m_nSFCRow = key.section(u',', 0, 0).toInt() - 1;
        info->m_nSFCCol = key.section(u',', 1, 1).toInt() - 1;
        info->m_nRow = key.section(u',', 2, 2).toInt() - 1;
        info->m_nCol = key.section(u',', 3, 3).toInt() - 1;
        info->SetSFCName(key.section(u',', 4));
        refs->Add(info);
    }
}

// Filters the entries as they stand; the rebuild is left to the usage map's BuildUsageMap. Names
// are compared exactly, including case.
void CCrossRefTblView::ShowElementUses(const QString& text, const QString& alias) {
    FillRows([&](const CCrossRefInfo& info) {
        const QString element = info.GetElemName();
        return element == text || element == alias;
    });
}

void CCrossRefTblView::ClearRows() {
    // Row 1 is removed each time because the rows below move up.
    for (int row = m_pGrid->Rows() - 1; row >= 1; --row)
        m_pGrid->RemoveRow(1);
    m_pGrid->viewport()->update();
}

bool CCrossRefTblView::OpenCrossRefEntry(const CCrossRefInfo& info) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub || IsHidden(info))
        return false;
    const QString folder = hub->GetProjectPath();
    QString path;
    // For a variable table the context holds the table's name: "Main" leads to DATA/Main.var in
    // the project folder. Otherwise the file name itself is looked up in POUS. Either name joins
    // the path only after IsPlainFileName accepts it.
    if (info.GetFileName() == u"VariableTable") {
        if (!IsPlainFileName(info.GetConText()))
            return false;
        path = folder + QStringLiteral("/DATA/") + info.GetConText() + QStringLiteral(".var");
    } else {
        if (!IsPlainFileName(info.GetFileName()))
            return false;
        path = folder + QStringLiteral("/POUS/") + info.GetFileName();
    }
    return theApp.OpenFileAtPosition(path, info.m_nRow, info.m_nCol, info.m_nSFCRow, info.m_nSFCCol, 0);
}

bool CCrossRefTblView::OpenRow(int row) {
    const CCrossRefData* refs = CrossRef();
    // Row 0 is the header, so row 1 stands for entry 0; the upper bound comes from the array, not
    // the grid.
    if (!refs || row < 1 || row > refs->GetCrossRefArray()->size())
        return false;
    return OpenCrossRefEntry(*refs->GetCrossRefArray()->at(row - 1));
}

bool CCrossRefTblView::OpenMatchingRow(int row) {
    const CCrossRefData* refs = CrossRef();
    if (!refs || row < 1 || row >= m_pGrid->Rows())
        return false;
    const QString position = m_pGrid->TextMatrix(row, COL_POSITION);
    if (position == kHidden)
        return false;
    const QString element = m_pGrid->TextMatrix(row, COL_ELEMENT);
    const QString file = m_pGrid->TextMatrix(row, COL_FILE);
    // Element, file and position texts must all agree; if several entries do, the first in the
    // array is opened.
    for (const CCrossRefInfo* info : *refs->GetCrossRefArray()) {
        if (info->GetElemName() == element && info->GetFileName() == file && PositionText(*info) == position)
            return OpenCrossRefEntry(*info);
    }
    return false;
}

void CCrossRefTblView::OpenGridRow(int row) {
    if (row <= 0)
        return;
    if (IsUsagePane())
        OpenMatchingRow(row);
    else
        OpenRow(row);
}

void CCrossRefTblView::OnGridMouseDown(int button, int shift, int x, int y) {
    // A left click on a header sorts by that column and goes no further; column 0 is left to the
    // base class.
    if (button == 1 && m_pGrid->MouseRow() == 0 && m_pGrid->MouseCol() > 0) {
        SortByColumn(m_pGrid->MouseCol());
        return;
    }
    CTableView::OnGridMouseDown(button, shift, x, y);
}

void CCrossRefTblView::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_CROSS_MENU);
    QMenu* popup = menu ? GetTemplatePopupMenu(menu.get()) : nullptr;
    if (!popup)
        return;
    TrackContextMenu(*popup, event->globalPos(), this,
                     {[this](int command) { return command != ID_GOTO_USE || m_pGrid->Row() > 0; },
                      [this](int command) {
                          if (command == ID_GOTO_USE)
                              OpenGridRow(m_pGrid->Row());
                      }});
}

void RegisterCrossRefTables() {
    SetTemplateDocument(FILE_TYPE_CROSSREF, [] { return new CCrossRefTblDoc; });
    SetTemplateDocument(FILE_TYPE_ELEM_USAGE, [] { return new CCRTUsageDoc; });
    RegisterViewClass(QStringLiteral("CCrossRefTblView"), [] { return new CCrossRefTblView; });
    RegisterViewClass(QStringLiteral("CCRTUsageView"), [] { return new CCRTUsageView; });
    // One item serves both menus, so both send the ID_GOTO_USE that the view's constructor
    // handles.
    const MenuItem open{QStringLiteral("200135"), CCrossRefTblView::ID_GOTO_USE, false, {}};
    SetMenuItems(CCrossRefTblView::IDR_CROSS_MENU, {{QStringLiteral("Cross"), 0, false, {open}}});
    // The windows of the template take the command in their Edit menu too.
    SetMenuItems(CCrossRefTblView::IDR_CROSS_FRAME_MENU, {{QStringLiteral("200002"), 0, false, {open}}});
    RegisterCrossRefBuilders();
}
