/*
 * Shows a module's table as a list of text cells and keeps the list and m_arrTable in step, row
 * for row. Mouse and key events are caught by an event filter, which selects rows, opens an editor
 * over a cell or adds rows. Closing an editor hands its text to CommitCell, which stores it in the
 * module and redraws the row. Bulk commands change the module and the list together, then refresh
 * the offsets, since these depend on the whole table. Code that replaces or shortens the table
 * must first drop the open editor or do so through FillRows, because the editor remembers its cell
 * only by row and column.
 */
#include "tools/portsmith/viewnormal.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace portsmith {

namespace {

const QColor kFocusBackground(30, 144, 255);

// These columns get a drop-down in OpenEditor; the others from 1 to 9 get an edit box.
bool IsComboColumn(int column) {
    return column == 1 || column == 3 || column == kFunctionColumn;
}

// Columns whose cell a typed digit opens.
bool IsTypingColumn(int column) {
    // Both ends are tested, so -1, the mark for no column, and the row number in column 0 fail.
    // Column 3 lies in the range but fails as a drop-down column.
    return column >= 1 && column <= 9 && !IsComboColumn(column);
}

} // namespace

CViewNormal::CViewNormal(CPortsmithModuleData* module, int language, QWidget* parent)
    : CPortsmithBaseView(IDD, module, parent), m_nLanguage(language) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pLabel = new QLabel(client);
    m_pLabel->setObjectName(QString::number(IDC_LABEL));
    layout->addWidget(m_pLabel);
    m_pList = new CTipListCtrl(0, kColumnCount, client);
    m_pList->EnableCellTips();
    m_pList->setObjectName(QString::number(IDC_LIST));
    // The list's own editing stays off because OpenEditor places its own widgets over the cells.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = m_pList->palette();
    // The selection colour equals the background given to the current row below, so selected rows
    // and the current row look alike.
    palette.setColor(QPalette::Highlight, kFocusBackground);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    m_pList->setPalette(palette);
    layout->addWidget(m_pList, 1);
    // Both objects need the filter: mouse and wheel events arrive at the viewport, key presses at
    // the list itself.
    m_pList->viewport()->installEventFilter(this);
    m_pList->installEventFilter(this);
    // The header lies outside the viewport, so its clicks never reach OnListMouse and must commit
    // the open editor here.
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { CloseEditor(true); });
    connect(m_pList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        // The previous row is painted white first, then the new one blue. Either may be -1, and
        // the old row may be gone after a deletion, hence the range test; a row just inserted may
        // still lack items. If only the column changed, both are the same row and it stays blue.
        for (const int r : {previous, row})
            if (r >= 0 && r < m_pList->rowCount())
                for (int c = 0; c < kColumnCount; ++c)
                    if (QTableWidgetItem* item = m_pList->item(r, c)) {
                        item->setBackground(r == row ? kFocusBackground : QColor(Qt::white));
                        item->setForeground(r == row ? QColor(Qt::white) : QColor(Qt::black));
                    }
    });
}

void CViewNormal::OnInitialUpdate() {
    m_pLabel->setText(
        QStringLiteral("%1 - %2").arg(g_StrTrimBracket(Text("211415"))).arg(m_pModule->m_nSlot));
    // Options and functions must be loaded before FillRows, which turns stored fields into text
    // with them. LayoutColumns comes last because it measures the headings, the filled cells and
    // the function names.
    m_options = Text("211426").split(u'|');
    m_functions = ParseFunctionList(Text("211421"));
    m_titles = Text("211428").split(u'|');
    m_pList->setHorizontalHeaderLabels(m_titles.mid(0, kColumnCount));
    for (int c = 0; c < kColumnCount; ++c)
        m_pList->setColumnWidth(c, 80);
    FillRows();
    CPortsmithBaseView::OnInitialUpdate();
    LayoutColumns();
}

void CViewNormal::resizeEvent(QResizeEvent* event) {
    CPortsmithBaseView::resizeEvent(event);
    LayoutColumns();
}

void CViewNormal::LayoutColumns() {
    QRect area;
    GetShowRect(area);
    const int w = area.width();
    static const QList<int> kWide{1028, 2052, 3076, 4100, 5124};
    QList<int> widths;
    if (kWide.contains(m_nLanguage)) {
        // The fixed widths add up to 632, so the column given w - 656 takes the rest and leaves 24
        // pixels over: at w = 1000 it gets 344. Both lists hold eleven widths and the loops below
        // index them up to kColumnCount, so they must change together.
        widths = {38, 52, 66, 86, 68, w - 656, 68, 80, 44, 44, 86};
    } else {
        // At w = 1000 nine is 90, and the columns come to 50 + 9 * 90 + 120 = 980. The 6 added to
        // one column is taken from the next, so the sum does not change.
        const int nine = w * 9 / 100;
        widths = {50, nine, nine, nine, nine, nine, nine, nine + 6, nine - 6, nine, w * 19 / 100 - 70};
    }
    // No column is narrower than its heading and texts, the function column than the longest name it may
    // show; the others give up what that takes, each in proportion to what it can spare.
    QList<int> least;
    for (int c = 0; c < kColumnCount; ++c)
        least.append(std::max(m_pList->ColumnFitWidth(c), 20));
    // Every function name counts, not just those now in the table, so choosing a longer one later
    // needs no new layout.
    for (const tagFunctionName& function : m_functions)
        least[kFunctionColumn] = std::max(least[kFunctionColumn], m_pList->TextFitWidth(function.strName));
    int wanted = 0;
    int spare = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        wanted += std::max(0, least[c] - widths[c]);
        spare += std::max(0, widths[c] - least[c]);
    }
    // Columns that are too narrow can get no more than the others can spare. If more is wanted,
    // every column ends at its least width and the total exceeds the planned one.
    const int given = std::min(wanted, spare);
    for (int c = 0; c < kColumnCount; ++c) {
        const int slack = widths[c] - least[c];
        // A column gives its share of the slack: with 30 wanted, 120 spare and a slack of 40 it
        // gives 40 * 30 / 120 = 10 pixels. The test on spare avoids a division by zero when no
        // column has any slack.
        m_pList->setColumnWidth(c,
                                slack < 0 ? least[c] : widths[c] - (spare > 0 ? slack * given / spare : 0));
    }
}

// Creates the row's missing items and reuses those it finds, so it serves new rows as well as
// changed ones. The offset cell gets an item but no text, because its value depends on other
// entries; UpdateOffsets fills it in.
void CViewNormal::FillRow(int row) {
    const CComTable& entry = m_pModule->m_arrTable[row];
    for (int c = 0; c < kColumnCount; ++c) {
        QTableWidgetItem* item = m_pList->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            item->setBackground(QColor(Qt::white));
            m_pList->setItem(row, c, item);
        }
        if (c == 0)
            item->setText(QString::number(row + 1));
        else if (c != kOffsetColumn)
            item->setText(CellText(entry, c, m_options, m_functions));
    }
}

void CViewNormal::FillRows() {
    // The editor is dropped without a commit: callers may already have replaced the table, and its
    // text would land in an unrelated entry.
    CloseEditor(false);
    // Going through zero rows discards the old items, and with them the colours of the former
    // current row.
    m_pList->setRowCount(0);
    m_pList->setRowCount(int(m_pModule->m_arrTable.size()));
    for (int row = 0; row < m_pList->rowCount(); ++row)
        FillRow(row);
    UpdateOffsets();
}

void CViewNormal::RenumberRows() {
    for (int row = 0; row < m_pList->rowCount(); ++row)
        m_pList->item(row, 0)->setText(QString::number(row + 1));
}

// Works through the whole table, since a change in one entry can move the places of others. The
// rows must have been through FillRow, as the offset items are used without a null check. The
// result tells whether the table fits.
bool CViewNormal::UpdateOffsets() {
    const tagOffsets offsets = ComputeOffsets(m_pModule->m_arrTable);
    for (int row = 0; row < m_pList->rowCount() && row < offsets.texts.size(); ++row)
        m_pList->item(row, kOffsetColumn)->setText(offsets.texts[row]);
    return offsets.bFits;
}

// Recomputes the offsets rather than relying on an earlier result, so the column shown is also
// current when the message appears.
bool CViewNormal::ValidateData() {
    if (UpdateOffsets())
        return true;
    platform::MessageBoxByKey(QStringLiteral("211429"), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// Stores one cell's text in the module and redraws its row. Text equal to what is shown counts as
// success and does not mark the module modified. A silent call shows no message and leaves the
// offsets and the modified mark to its caller, so that FillColumn does both once for all its rows.
bool CViewNormal::CommitCell(int row, int column, const QString& text, bool silent) {
    if (row < 0 || row >= m_pModule->m_arrTable.size() || column < 1 || column > 9)
        return false;
    if (text == m_pList->item(row, column)->text())
        return true;
    // StoreCell works on a copy, so a refused text leaves the module's entry as it was.
    CComTable entry = m_pModule->m_arrTable[row];
    tagCellRefusal refusal;
    if (!StoreCell(entry, column, text, m_options, m_functions, &refusal)) {
        if (!silent) {
            m_nDragAnchor = -1;
            // This message alone takes the two limits that StoreCell reported.
            if (refusal.strKey == QLatin1String("210315"))
                platform::MessageBoxByKey(refusal.strKey, platform::MB_OK | platform::MB_ICONWARNING,
                                          refusal.nLow, refusal.nHigh);
            else
                platform::MessageBoxByKey(refusal.strKey, platform::MB_OK | platform::MB_ICONWARNING);
        }
        return false;
    }
    m_pModule->m_arrTable[row] = entry;
    FillRow(row);
    if (!silent) {
        if (column == kFunctionColumn || column == kCountColumn)
            UpdateOffsets();
        SetModified();
    }
    return true;
}

QList<int> CViewNormal::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
        rows.append(index.row());
    // The current row counts even when it is not selected, so the row commands also work with
    // nothing highlighted.
    if (const int current = m_pList->currentRow(); current >= 0 && !rows.contains(current))
        rows.append(current);
    // The selection model promises no order, but callers need ascending rows: InsertEntry and
    // FillColumn use the first, and DeleteSelected walks from the end.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CViewNormal::SelectOnly(int row) {
    m_pList->clearSelection();
    if (row < 0)
        return;
    // NoUpdate moves the current cell without touching the selection, which the next line then
    // sets. The move itself triggers the repainting connected in the constructor.
    m_pList->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
    m_pList->selectRow(row);
    m_pList->scrollToItem(m_pList->item(row, 0));
}

void CViewNormal::AppendEntry() {
    if (m_pModule->m_arrTable.size() >= kMaxEntries) {
        platform::MessageBoxByKey(QStringLiteral("210858"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The pending text is committed while its row still has the same index; the row counts of list
    // and module then grow together.
    CloseEditor(true);
    m_pModule->m_arrTable.append(CComTable{});
    const int row = m_pList->rowCount();
    m_pList->insertRow(row);
    FillRow(row);
    UpdateOffsets();
    SelectOnly(row);
    SetModified();
}

void CViewNormal::InsertEntry() {
    if (m_pModule->m_arrTable.size() >= kMaxEntries) {
        platform::MessageBoxByKey(QStringLiteral("210858"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CloseEditor(true);
    const QList<int> selected = SelectedRows();
    // The new entry goes before the first selected row, or at the end if there is none. With rows
    // 4 and 6 selected it becomes row 4 and the old row 4 becomes row 5.
    const int row = selected.isEmpty() ? m_pList->rowCount() : selected.front();
    m_pModule->m_arrTable.insert(row, CComTable{});
    m_pList->insertRow(row);
    FillRow(row);
    RenumberRows();
    UpdateOffsets();
    SelectOnly(row);
    SetModified();
}

void CViewNormal::DeleteSelected() {
    // The text is discarded, as the edited row may be among those deleted.
    CloseEditor(false);
    const QList<int> selected = SelectedRows();
    // Deleting from the bottom keeps the remaining indexes valid. For rows 2 and 5, removing 2
    // first would move the other to 4, and the wrong entry would go.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        m_pModule->m_arrTable.removeAt(*it);
        m_pList->removeRow(*it);
    }
    if (selected.isEmpty())
        return;
    // Forgets the clicked cell, so a typed digit opens no editor until a cell is clicked again.
    m_nCurrentRow = -1;
    RenumberRows();
    UpdateOffsets();
    SetModified();
}

void CViewNormal::ClearTable() {
    if (platform::MessageBoxByKey(QStringLiteral("210925"),
                                  platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return;
    m_pModule->m_arrTable.clear();
    m_nCurrentRow = -1;
    FillRows();
    SetModified();
}

// Fills the selected rows from the topmost one, in the column of the last plain click; a Ctrl
// click extends the rows without changing that column. A series needs a typing column, while a
// copy takes any from 1 to 9. Before the first click the column is -1 and nothing happens.
void CViewNormal::FillColumn(bool series) {
    const int column = m_nFillColumn;
    const bool allowed = series ? (IsTypingColumn(column)) : (column >= 1 && column <= 9);
    if (!allowed)
        return;
    CloseEditor(true);
    const QList<int> rows = SelectedRows();
    if (rows.size() < 2)
        return;
    const QString first = m_pList->item(rows.front(), column)->text();
    const long start = CellNumber(first);
    // The series counts selected rows, not row numbers: with rows 2, 3 and 7 selected and 10 in
    // the first, rows 3 and 7 get 11 and 12. A value that StoreCell refuses leaves its row
    // unchanged, without a message, and the loop goes on.
    for (qsizetype i = 1; i < rows.size(); ++i)
        CommitCell(rows[i], column, series ? QString::number(start + i) : first, true);
    if (column == kCountColumn || (!series && column == kFunctionColumn))
        UpdateOffsets();
    SetModified();
}

void CViewNormal::FillSame() {
    FillColumn(false);
}

void CViewNormal::FillSeries() {
    FillColumn(true);
}

void CViewNormal::ExportCsv() {
    QString path;
    const int filter = g_ExportFile(this, path, Text("210170"), QStringLiteral("ComData.csv"),
                                    QStringLiteral("csv"), CsvFileFilters());
    // A result of 0 ends the export without a message; any other is narrowed to whether it was the
    // first filter.
    if (filter == 0)
        return;
    const bool saved =
        CCsvDataManager::SaveData(TableToCsv(m_pModule->m_arrTable, m_titles), path, filter == 1);
    platform::MessageBoxByKey(saved ? QStringLiteral("210916") : QStringLiteral("211023"),
                              platform::MB_OK |
                                  (saved ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
}

void CViewNormal::ImportCsv() {
    QString path;
    if (!g_ImportFile(this, path, QStringLiteral("ComData.csv"), QStringLiteral("csv"),
                      {{Text("3997005"), QStringLiteral("*.csv")}}))
        return;
    QList<tagCsvData> rows;
    QList<CComTable> entries;
    // The file is read into local lists, so a failure at either step leaves the module's table
    // untouched. On success the entries replace the table rather than being added to it.
    if (!CCsvDataManager::LoadData(rows, path) || CsvToTable(rows, entries) != CsvResult::Imported) {
        platform::MessageBoxByKey(QStringLiteral("211024"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    m_pModule->m_arrTable = entries;
    m_nCurrentRow = -1;
    FillRows();
    SetModified();
    platform::MessageBoxByKey(QStringLiteral("210917"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

namespace {

// The context menu in its order: command, item key, operation.
struct tagTableCommand {
    int id;
    const char* key;
    void (CViewNormal::*run)();
};
// OnCommand and ShowContextMenu both walk this table, so a new row here gives both the menu item
// and its handling by id.
constexpr tagTableCommand kTableCommands[] = {
    {CViewNormal::ID_FILL_SAME, "200178", &CViewNormal::FillSame},
    {CViewNormal::ID_FILL_SERIES, "200145", &CViewNormal::FillSeries},
    {CViewNormal::ID_INSERT, "200045", &CViewNormal::InsertEntry},
    {CViewNormal::ID_DELETE, "200046", &CViewNormal::DeleteSelected},
    {CViewNormal::ID_APPEND, "200049", &CViewNormal::AppendEntry},
    {CViewNormal::ID_CLEAR, "200214", &CViewNormal::ClearTable},
    {CViewNormal::ID_IMPORT, "200150", &CViewNormal::ImportCsv},
    {CViewNormal::ID_EXPORT, "200151", &CViewNormal::ExportCsv},
};

} // namespace

// An id that is not in the table does nothing.
void CViewNormal::OnCommand(int id) {
    for (const tagTableCommand& command : kTableCommands)
        if (command.id == id)
            (this->*command.run)();
}

void CViewNormal::ShowContextMenu(const QPoint& global) {
    QMenu menu(this);
    menu.setObjectName(QString::number(IDD));
    for (const tagTableCommand& command : kTableCommands) {
        QAction* action = menu.addAction(Text(command.key));
        action->setObjectName(QString::number(command.id));
        // The member pointer is captured by value, so the handler does not refer to the loop
        // variable.
        connect(action, &QAction::triggered, this, [this, run = command.run] { (this->*run)(); });
    }
    menu.exec(global);
}

// Opens the editor that suits the column. A call for the cell already being edited returns at
// once, so text typed so far is kept; an editor on another cell is committed first.
void CViewNormal::OpenEditor(int row, int column, const QString& typed) {
    if (row < 0 || row >= m_pList->rowCount() || column < 1 || column > 9)
        return;
    if (m_pEditor && m_nEditRow == row && m_nEditColumn == column)
        return;
    CloseEditor(true);
    // The row is tested again because the commit above can show a message box, and events handled
    // meanwhile may change the list.
    if (row >= m_pList->rowCount())
        return;
    QWidget* viewport = m_pList->viewport();
    const QRect cell = m_pList->visualItemRect(m_pList->item(row, column));
    const QString current = m_pList->item(row, column)->text();
    m_nEditRow = row;
    m_nEditColumn = column;
    if (IsComboColumn(column)) {
        auto* combo = new QComboBox(viewport);
        combo->setObjectName(QString::number(IDC_CELL_COMBO));
        QStringList choices{QStringLiteral("0"), QStringLiteral("1")};
        if (column == 3)
            choices = m_options;
        else if (column == kFunctionColumn) {
            choices.clear();
            for (const tagFunctionName& function : m_functions)
                choices.append(function.strName);
        }
        combo->addItems(choices);
        // A cell text that is not among the choices gives -1, which becomes the first choice.
        combo->setCurrentIndex(std::max<int>(int(choices.indexOf(current)), 0));
        const QFontMetrics metrics(combo->font());
        int width = std::max(cell.width() + 2, 150);
        for (const QString& choice : choices)
            width = std::max(width, metrics.horizontalAdvance(choice) + 30);
        width = std::min(width, viewport->width());
        // The box is moved left when it would stick out: in a viewport 600 wide, a box of 200 for
        // a cell at 450 starts at 400.
        const int x = std::clamp(cell.left(), 0, std::max(viewport->width() - width, 0));
        combo->setGeometry(x, cell.top(), width, std::max(cell.height(), combo->sizeHint().height()));
        // The activated signal also comes when the user picks the entry already shown, so the box
        // closes in that case too.
        connect(combo, &QComboBox::activated, this, [this] { CloseEditor(true); });
        // The pointer is set before the filter and the focus, because eventFilter recognises the
        // editor by comparing with it.
        m_pEditor = combo;
        combo->installEventFilter(this);
        combo->show();
        combo->setFocus();
        combo->showPopup();
        return;
    }
    auto* edit = new QLineEdit(viewport);
    edit->setObjectName(QString::number(IDC_CELL_EDIT));
    edit->setFont(font());
    edit->setFrame(false);
    edit->setGeometry(cell.left() + 2, cell.top(), std::max(cell.width() - 1, 50), cell.height());
    // Without typed text the old value is selected, so the first key replaces it. A typed digit
    // replaces it at once, and the cursor goes behind it so that typing continues.
    if (typed.isEmpty()) {
        edit->setText(current);
        edit->selectAll();
    } else {
        edit->setText(typed);
        edit->setCursorPosition(int(typed.size()));
    }
    connect(edit, &QLineEdit::returnPressed, this, [this] { CloseEditor(true); });
    m_pEditor = edit;
    edit->installEventFilter(this);
    edit->show();
    edit->setFocus();
}

// Takes the editor down and, if asked, commits its text. Hiding it or showing a refusal message
// moves the focus, which would lead back here; the cleared pointer and m_bClosing stop that second
// pass.
void CViewNormal::CloseEditor(bool commit) {
    if (!m_pEditor || m_bClosing)
        return;
    m_bClosing = true;
    QWidget* editor = m_pEditor;
    m_pEditor = nullptr;
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->hidePopup();
        text = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        text = edit->text();
    }
    editor->removeEventFilter(this);
    editor->hide();
    // Deletion is deferred because this often runs inside a signal or event of the editor itself.
    editor->deleteLater();
    const int row = m_nEditRow;
    const int column = m_nEditColumn;
    m_nEditRow = m_nEditColumn = -1;
    // An emptied edit box leaves the cell as it was, and a refused text is lost with the editor
    // while the cell keeps its old value.
    if (commit && !text.isEmpty())
        CommitCell(row, column, text, false);
    m_bClosing = false;
    m_pList->setFocus();
}

// Handles the viewport's mouse events in place of the list's own selection. True consumes the
// event; false lets the list see it too.
bool CViewNormal::OnListMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = m_pList->indexAt(mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The menu opens without changing the selection, so its commands act on the rows chosen
        // before.
        if (mouse->button() == Qt::RightButton) {
            ShowContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (!index.isValid()) {
            m_pList->clearSelection();
            m_nCurrentRow = m_nCurrentColumn = -1;
            CloseEditor(true);
            return false;
        }
        if (!(m_pEditor && m_nEditRow == index.row() && m_nEditColumn == index.column()))
            CloseEditor(true);
        m_pList->setFocus(Qt::MouseFocusReason); // the click is consumed: typing goes to the list
        if (index.row() >= m_pList->rowCount())
            return true;
        if (mouse->modifiers() & Qt::ControlModifier) {
            m_pList->selectionModel()->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        } else {
            SelectOnly(index.row());
            m_nDragAnchor = index.row();
            m_nFillColumn = index.column();
        }
        m_nCurrentRow = index.row();
        // For a drop-down or read-only column -1 is stored, so a typed digit does not open an
        // editor there.
        m_nCurrentColumn = IsTypingColumn(index.column()) ? index.column() : -1;
        return true;
    case QEvent::MouseMove:
        if (m_nDragAnchor < 0 || !(mouse->buttons() & Qt::LeftButton) || !index.isValid())
            return false;
        {
            // The range is rebuilt from the anchor on every move, so it shrinks again when the
            // pointer goes back. Anchor 5 and pointer 2 select rows 2 to 5.
            m_pList->clearSelection();
            const int low = std::min(m_nDragAnchor, index.row());
            const int high = std::max(m_nDragAnchor, index.row());
            m_pList->selectionModel()->select(QItemSelection(m_pList->model()->index(low, 0),
                                                             m_pList->model()->index(high, kColumnCount - 1)),
                                              QItemSelectionModel::Select);
            const int top = m_pList->rowAt(0);
            // rowAt gives -1 when the rows end above the lower edge; no valid index matches that,
            // so nothing scrolls. Otherwise touching the first or last visible row brings the next
            // one into view.
            const int bottom = m_pList->rowAt(m_pList->viewport()->height() - 1);
            if (index.row() == top && top > 0)
                m_pList->scrollToItem(m_pList->item(top - 1, 0));
            else if (index.row() == bottom && bottom + 1 < m_pList->rowCount())
                m_pList->scrollToItem(m_pList->item(bottom + 1, 0));
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_nDragAnchor = -1;
        return false;
    case QEvent::MouseButtonDblClick:
        if (index.isValid() && index.column() >= 1 && index.column() <= 9)
            OpenEditor(index.row(), index.column());
        return true;
    default:
        return false;
    }
}

bool CViewNormal::OnListKey(QKeyEvent* key) {
    const QString text = key->text();
    // The digit goes to the cell last clicked, which need not be the list's current cell. An open
    // drop-down does not block this; OpenEditor commits it first.
    if (text.size() == 1 && text[0].isDigit() && !qobject_cast<QLineEdit*>(m_pEditor.data()) &&
        m_nCurrentRow >= 0 && m_nCurrentColumn >= 0) {
        OpenEditor(m_nCurrentRow, m_nCurrentColumn, text);
        return true;
    }
    if (key->key() == Qt::Key_Down) {
        const int last = m_pList->rowCount() - 1;
        // Down adds an entry when there is no row below to move to, which includes an empty table.
        // In other cases the list handles the key itself.
        if (last < 0 || m_pList->currentRow() == last ||
            m_pList->selectionModel()->isRowSelected(last, QModelIndex())) {
            AppendEntry();
            return true;
        }
    }
    return false;
}

bool CViewNormal::eventFilter(QObject* watched, QEvent* event) {
    if (!m_pList) // still being built
        return CPortsmithBaseView::eventFilter(watched, event);
    if (watched == m_pList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return OnListMouse(event);
        case QEvent::Wheel:
            if (auto* combo = qobject_cast<QComboBox*>(m_pEditor.data())) {
                // The wheel turns the open drop-down's choice; scrolling the list would move the
                // cell away from under it.
                QApplication::sendEvent(combo, event);
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    if (watched == m_pList && event->type() == QEvent::KeyPress)
        return OnListKey(static_cast<QKeyEvent*>(event));
    // Losing the focus commits the text, except when a popup takes it: OpenEditor shows the
    // drop-down's popup at once, and closing on that would end the edit before a choice.
    if (watched == m_pEditor && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        CloseEditor(true);
        return false;
    }
    return CPortsmithBaseView::eventFilter(watched, event);
}

} // namespace portsmith
