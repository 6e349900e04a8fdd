/*
 * Edits a Modbus link table as a grid of texts over a private copy, m_table; m_rules converts
 * between texts and entries in the chosen radix. Buttons and menu commands that add, remove or
 * move entries change m_table and then redraw the grid through Refill. A typed or filled-down cell
 * goes the other way, through ApplyEdited and ApplyOne into its entry. Grid row r stands for entry
 * r - 1, since row 0 holds the titles. OnOK rebuilds m_table from the grid, and the caller fetches
 * the result with GetTable.
 */
#include "ladrion/ports/modlinkdlg.h"

#include "ladrion/ports/modlinkcsv.h"
#include "ladrion/ports/portblock.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/framemenus.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace modlink;

namespace {

// Widths of the first eight of the nine columns. The last has none set; the constructor reserves
// 1500 twips for it, which makes 11600 in all.
constexpr int kColumnTwips[kColumns - 1] = {550, 900, 1200, 1800, 1350, 1800, 1000, 1500};
const QString kDefaultFile = QStringLiteral("Modbus.csv");
const QString kExtension = QStringLiteral("csv");
const QString kPattern = QStringLiteral("*.csv");

QString Text(const char* key) {
    return platform::LookupText(QString::fromLatin1(key));
}

struct MenuEntry {
    int command;
    const char* key;
};
// The row menu's entries this dialog keeps, in its order (0: a separator).
constexpr MenuEntry kMenuEntries[] = {{framemenu::kRowFillDown, "200178"}, {0, nullptr},
                                      {frameid::kSelectAll, "200043"},     {framemenu::kRowInsert, "200045"},
                                      {framemenu::kRowDelete, "200046"},   {framemenu::kRowAppend, "200049"}};

} // namespace

// The table is copied, so cancelling leaves the caller's untouched. m_ranges is not filled yet at
// this point; OnInitDialog builds m_rules again once it is.
CMOD_MBCLinkDlg::CMOD_MBCLinkDlg(const CModLinkArray& source, IHardwareDobrin* hardware, QWidget* parent)
    : CScrollDialog(IDD, parent), m_table(source), m_pHardware(hardware),
      m_rules(m_ranges, source.byDecimal != 0) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    m_pGrid = WithControlId(new CVSFlexGrid(client), IDC_GRID);
    layout->addWidget(m_pGrid, 1);
    auto* controls = new QHBoxLayout;
    layout->addLayout(controls);
    auto* group = WithControlId(new QGroupBox(Text("536"), client), IDC_RADIX_GROUP);
    auto* radios = new QVBoxLayout(group);
    m_pHex = WithControlId(new QRadioButton(Text("210515"), group), IDC_HEX);
    m_pDecimal = WithControlId(new QRadioButton(Text("210514"), group), IDC_DECIMAL);
    radios->addWidget(m_pHex);
    radios->addWidget(m_pDecimal);
    auto* radix = new QButtonGroup(this);
    radix->addButton(m_pHex);
    radix->addButton(m_pDecimal);
    controls->addWidget(group);
    auto* buttonGrid = new QGridLayout;
    controls->addLayout(buttonGrid);
    controls->addStretch();
    const std::pair<int, const char*> buttons[] = {
        {IDC_ADD, "537"}, {IDC_INSERT, "3996600"}, {IDC_DELETE, "538"},    {IDC_CLEAR, "351"},
        {IDC_UP, "539"},  {IDC_DOWN, "540"},       {IDC_IMPORT, "200150"}, {IDC_EXPORT, "200151"}};
    // Paired with the buttons above by position, so both lists must change together: index 5 is
    // IDC_DOWN with OnMoveDown, placed in row 1, column 1 of the button grid.
    void (CMOD_MBCLinkDlg::*const handlers[])() = {&CMOD_MBCLinkDlg::OnAdd,    &CMOD_MBCLinkDlg::OnInsert,
                                                   &CMOD_MBCLinkDlg::OnDelete, &CMOD_MBCLinkDlg::OnClear,
                                                   &CMOD_MBCLinkDlg::OnMoveUp, &CMOD_MBCLinkDlg::OnMoveDown,
                                                   &CMOD_MBCLinkDlg::OnImport, &CMOD_MBCLinkDlg::OnExport};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        auto* button = WithControlId(new QPushButton(Text(buttons[i].second), client), buttons[i].first);
        button->setAutoDefault(false);
        buttonGrid->addWidget(button, int(i) / 4, int(i) % 4);
        connect(button, &QPushButton::clicked, this, handlers[i]);
    }
    layout->addLayout(portblock::MakeButtonRow(this, client));
    // The grid shows every column at its width.
    int twips = 1500;
    for (const int width : kColumnTwips)
        twips += width;
    m_pGrid->setMinimumSize(m_pGrid->TwipsToPixels(twips), 240);
    client->resize(client->sizeHint());

    // Connected to clicked, which setChecked does not send. OnImport sets the radio while m_table
    // is empty, and OnRadix running then would refill the grid from nothing.
    connect(m_pHex, &QRadioButton::clicked, this, &CMOD_MBCLinkDlg::OnRadix);
    connect(m_pDecimal, &QRadioButton::clicked, this, &CMOD_MBCLinkDlg::OnRadix);
    // Row 0 holds the titles and column 0 the row numbers, so neither may be edited.
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, [](int row, int col, bool& cancel) {
        if (row < 1 || col < 1)
            cancel = true;
    });
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] {
        if (m_pGrid->Row() > 0 && m_pGrid->Col() > 0)
            m_pGrid->EditCell();
    });
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CMOD_MBCLinkDlg::ApplyEdited);
    connect(m_pGrid, &CVSFlexGrid::MouseDown, this, [this](int button, int, int, int) {
        if (button & 2)
            ShowContextMenu();
    });
}

CMOD_MBCLinkDlg::~CMOD_MBCLinkDlg() = default;

bool CMOD_MBCLinkDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // Without the model's limits neither the rules nor the entry limit would mean anything, so the
    // dialog's setup fails here.
    if (!ReadModelLimits(m_pHardware, m_ranges, m_nEntryLimit))
        return false;
    m_rules = CModLinkRules(m_ranges, m_table.byDecimal != 0);
    (m_rules.IsDecimal() ? m_pDecimal : m_pHex)->setChecked(true);
    m_pGrid->SetRows(1);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(1);
    SetupColumns();
    m_pGrid->SetColComboList(ColKind, KindList());
    m_pGrid->SetColComboList(ColFunction, FunctionList());
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    Refill();
    return true;
}

// The titles depend on the radix, so this has to run again whenever m_rules changes it.
void CMOD_MBCLinkDlg::SetupColumns() {
    m_pGrid->SetColumnHeaders(Titles(m_rules.IsDecimal()));
    m_pGrid->SetCols(kColumns);
    for (int col = 0; col < kColumns - 1; ++col)
        m_pGrid->SetColWidth(col, kColumnTwips[col]);
}

// Redraws every row from m_table, so grid text that never reached an entry is lost. Callers that
// want a certain selection set it afterwards.
void CMOD_MBCLinkDlg::Refill() {
    std::vector<RowTexts> rows;
    rows.reserve(size_t(m_table.GetSize()));
    for (int i = 0; i < m_table.GetSize(); ++i)
        rows.push_back(m_rules.TextsOf(*m_table.GetAt(i), i + 1));
    FillGrid(rows);
}

void CMOD_MBCLinkDlg::FillGrid(const std::vector<RowTexts>& rows) {
    m_pGrid->SetRedraw(false);
    // Shrinking to the title row first drops the old rows, so nothing of them remains in the new
    // ones.
    m_pGrid->SetRows(1);
    m_pGrid->SetRows(int(rows.size()) + 1);
    if (!rows.empty())
        m_pGrid->SetTextRange(1, 0, int(rows.size()), kColumns - 1,
                              [&rows](int row, int col) { return rows[size_t(row - 1)][size_t(col)]; });
    // Runs after the texts are in, because it replaces the number column that came with them.
    AlignAndNumber();
    m_pGrid->SetRedraw(true);
}

void CMOD_MBCLinkDlg::AlignAndNumber() {
    const int last = m_pGrid->Rows() - 1;
    if (last < 1)
        return;
    m_pGrid->SetRangeAlignment(1, 1, last, kColumns - 1, 1);
    // Numbers shown count from 0: grid row 1 shows 0, whatever the entry's texts or a file put
    // there.
    m_pGrid->SetTextRange(1, ColRow, last, ColRow, [](int row, int) { return QString::number(row - 1); });
}

// Tells the user when the table is full: with a limit of 32, the 32nd entry still fits and the
// 33rd is refused. Only OnAdd and OnInsert ask; an import does not, so OnOK counts again.
bool CMOD_MBCLinkDlg::RoomForEntry() const {
    if (m_table.GetSize() < m_nEntryLimit)
        return true;
    platform::MessageBoxByKey(u"210911"_qs, platform::MB_OK | platform::MB_ICONWARNING, m_nEntryLimit);
    return false;
}

void CMOD_MBCLinkDlg::OnAdd() {
    if (!RoomForEntry())
        return;
    m_table.Add(std::make_unique<CMODLINKItem>());
    Refill();
    // The new entry is the last one, so the entry count is also its grid row.
    const int row = m_table.GetSize();
    m_pGrid->Select(row, 1);
    m_pGrid->SetTopRow(row);
}

void CMOD_MBCLinkDlg::OnInsert() {
    if (!RoomForEntry())
        return;
    const int top = m_pGrid->TopRow();
    // The new entry goes before the current row: on row 3 it becomes entry 2 and appears in row 3.
    // With the title row current, the -1 is raised to 0, so it goes first.
    const int index = qBound(0, m_pGrid->Row() - 1, m_table.GetSize());
    m_table.InsertAt(index, std::make_unique<CMODLINKItem>());
    Refill();
    m_pGrid->Select(index + 1, 1);
    m_pGrid->SetTopRow(top);
}

void CMOD_MBCLinkDlg::OnDelete() {
    // A selection can run upwards, in which case RowSel is above Row.
    const int first = qMin(m_pGrid->Row(), m_pGrid->RowSel());
    const int last = qMin(qMax(m_pGrid->Row(), m_pGrid->RowSel()), m_table.GetSize());
    if (first < 1 || first > m_table.GetSize())
        return;
    const int top = m_pGrid->TopRow();
    // Removing from the bottom keeps the remaining indexes valid: for rows 2 to 4 the entries 3, 2
    // and 1 go in turn.
    for (int row = last; row >= first; --row)
        m_table.RemoveAt(row - 1);
    Refill();
    // The row that followed the deleted ones has moved up to first. If they were the last, the row
    // above is taken: deleting rows 2 to 4 of 4 selects row 1. An emptied table gives 0 and
    // selects nothing.
    const int current = first < m_pGrid->Rows() ? first : first - 1;
    if (current >= 1)
        m_pGrid->Select(current, qMax(1, m_pGrid->Col()));
    m_pGrid->SetTopRow(qMin(top, qMax(1, m_pGrid->Rows() - 1)));
}

void CMOD_MBCLinkDlg::OnClear() {
    m_table.DeleteAll();
    Refill();
}

void CMOD_MBCLinkDlg::OnMoveUp() {
    const int row = m_pGrid->Row();
    // Row 1 has nothing above it to change places with; from row 2 on, entry row - 1 trades with
    // entry row - 2.
    if (row < 2 || row > m_table.GetSize())
        return;
    const int top = m_pGrid->TopRow();
    const int col = qMax(1, m_pGrid->Col());
    m_table.Swap(row - 1, row - 2);
    Refill();
    m_pGrid->Select(row - 1, col);
    m_pGrid->SetTopRow(top);
}

void CMOD_MBCLinkDlg::OnMoveDown() {
    const int row = m_pGrid->Row();
    // The last entry has no successor, and the title row is no entry.
    if (row < 1 || row >= m_table.GetSize())
        return;
    const int top = m_pGrid->TopRow();
    const int col = qMax(1, m_pGrid->Col());
    m_table.Swap(row - 1, row);
    Refill();
    m_pGrid->Select(row + 1, col);
    m_pGrid->SetTopRow(top);
}

void CMOD_MBCLinkDlg::OnRadix() {
    // Entries keep their values and only their texts are made anew, so the rules must switch
    // before the titles and rows are drawn.
    m_rules.SetDecimal(m_pDecimal->isChecked());
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    SetupColumns();
    Refill();
    if (row >= 1 && row < m_pGrid->Rows())
        m_pGrid->Select(row, qMax(1, col));
}

// Shows why a cell was refused and leads the user to it. An error without a key brings no message,
// only the move to the cell.
void CMOD_MBCLinkDlg::Refuse(int row, int col, const CellError& error) {
    if (!error.key.isEmpty())
        platform::ShowMessageBox(platform::MessageBoxRequest{
            error.key,
            platform::FormatText(Text("3996601"), FieldName(m_pGrid->TextMatrix(0, col)), error.text),
            {},
            platform::MB_OK | platform::MB_ICONWARNING});
    m_pGrid->Select(row, col);
    m_pGrid->ShowCell(row, col);
    m_pGrid->setFocus();
}

// Moves one cell's text into its entry. The row must be between 1 and the entry count, which
// ApplyEdited checks. The row's function text goes along because a cell is judged together with
// it. On success the rules may hand back another spelling, which then replaces the typed one.
bool CMOD_MBCLinkDlg::ApplyOne(int row, int col) {
    CMODLINKItem* entry = m_table.GetAt(row - 1);
    const QString text = m_pGrid->TextMatrix(row, col);
    QString shown;
    if (auto error = m_rules.ApplyCell(*entry, col, text, m_pGrid->TextMatrix(row, ColFunction), &shown)) {
        // The cell shows again what the entry keeps.
        m_pGrid->SetTextMatrix(row, col, m_rules.TextsOf(*entry, row)[size_t(col)]);
        Refuse(row, col, *error);
        return false;
    }
    if (shown != text)
        m_pGrid->SetTextMatrix(row, col, shown);
    return true;
}

void CMOD_MBCLinkDlg::ApplyEdited(int row, int col) {
    // After a refused import the grid can hold rows that m_table has no entry for; OnOK reads
    // those from the grid.
    if (row < 1 || row > m_table.GetSize() || col < 1)
        return;
    if (col == ColKind || col == ColTrigger) {
        const TriggerFix fix =
            m_rules.KeepKindAndTrigger(col, m_pGrid->TextMatrix(row, ColKind),
                                       m_pGrid->TextMatrix(row, ColTrigger), *m_table.GetAt(row - 1));
        // Filling down would otherwise bring this box once for every row.
        if (fix.warn && !m_bFillDown)
            platform::MessageBoxByKey(u"210884"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        // The replacement trigger goes in before the edited cell; if it is refused, the edited
        // cell is not applied either.
        if (fix.trigger) {
            m_pGrid->SetTextMatrix(row, ColTrigger, *fix.trigger);
            if (!ApplyOne(row, ColTrigger))
                return;
        }
    }
    ApplyOne(row, col);
}

void CMOD_MBCLinkDlg::OnFillDown() {
    // The bounds are read before the loop because a refused cell makes Refuse move the selection.
    // With rows 2 to 5 selected, the text of row 2 goes into 3, 4 and 5.
    const int top = qMin(m_pGrid->Row(), m_pGrid->RowSel());
    const int bottom = qMax(m_pGrid->Row(), m_pGrid->RowSel());
    const int left = qMax(1, qMin(m_pGrid->Col(), m_pGrid->ColSel()));
    const int right = qMax(m_pGrid->Col(), m_pGrid->ColSel());
    if (top < 1)
        return;
    m_bFillDown = true;
    for (int col = left; col <= right; ++col) {
        const QString text = m_pGrid->TextMatrix(top, col);
        for (int row = top + 1; row <= bottom; ++row) {
            m_pGrid->SetTextMatrix(row, col, text);
            // Each copy passes the same checks as a typed text; a refused one gets its old value
            // back and the filling goes on.
            ApplyEdited(row, col);
        }
    }
    m_bFillDown = false;
}

void CMOD_MBCLinkDlg::OnSelectAll() {
    if (m_pGrid->Rows() > 1)
        m_pGrid->Select(1, 1, m_pGrid->Rows() - 1, m_pGrid->Cols() - 1);
}

// Builds the row menu from the shared template's texts. The menu belongs to m_pMenu, so the
// returned pointer holds only until the next call.
QMenu* CMOD_MBCLinkDlg::BuildContextMenu() {
    if (!HasMenuItems(framemenu::kRowEditMenu))
        RegisterRowEditMenu();
    std::unique_ptr<QMenu> source = LoadMenu(framemenu::kRowEditMenu);
    // The popup's actions are read below, so the loaded menu stays in source until the function
    // ends.
    QMenu* popup = GetTemplatePopupMenu(source.get());
    m_pMenu = std::make_unique<QMenu>(this);
    for (const MenuEntry& entry : kMenuEntries) {
        if (!entry.command) {
            m_pMenu->addSeparator();
            continue;
        }
        // The texts as the row menu translates them; the key where the table lacks the item.
        QString text = Text(entry.key);
        for (QAction* action : popup ? popup->actions() : QList<QAction*>())
            if (action->data().toInt() == entry.command)
                text = action->text();
        QAction* action = m_pMenu->addAction(text);
        action->setData(entry.command);
        action->setObjectName(QString::number(entry.command));
        // Filling down needs at least two selected rows, one to copy from and one to copy to.
        if (entry.command == framemenu::kRowFillDown)
            action->setEnabled(m_pGrid->Row() != m_pGrid->RowSel());
    }
    return m_pMenu.get();
}

void CMOD_MBCLinkDlg::ShowContextMenu() {
    QMenu* menu = BuildContextMenu();
    ContextMenuCommands commands;
    commands.isEnabled = [this](int command) {
        return command != framemenu::kRowFillDown || m_pGrid->Row() != m_pGrid->RowSel();
    };
    commands.run = [this](int command) {
        switch (command) {
        case framemenu::kRowFillDown:
            OnFillDown();
            break;
        case frameid::kSelectAll:
            OnSelectAll();
            break;
        case framemenu::kRowInsert:
            OnInsert();
            break;
        case framemenu::kRowDelete:
            OnDelete();
            break;
        case framemenu::kRowAppend:
            OnAdd();
            break;
        default:
            break;
        }
    };
    TrackContextMenu(*menu, QCursor::pos(), this, commands);
}

// Reads the grid's texts from row first on: 0 takes the titles along for a file, 1 gives the
// entries alone.
std::vector<RowTexts> CMOD_MBCLinkDlg::GridRows(int first) const {
    std::vector<RowTexts> rows;
    rows.reserve(size_t(qMax(0, m_pGrid->Rows() - first)));
    for (int row = first; row < m_pGrid->Rows(); ++row) {
        RowTexts texts;
        for (int col = 0; col < kColumns; ++col)
            texts[size_t(col)] = m_pGrid->TextMatrix(row, col);
        rows.push_back(texts);
    }
    return rows;
}

bool CMOD_MBCLinkDlg::Rebuild(const std::vector<RowTexts>& rows) {
    // The error's row and column are used directly as the grid cell to select.
    if (const auto error = m_rules.Rebuild(rows, m_table)) {
        Refuse(error->row, error->col, error->error);
        return false;
    }
    return true;
}

void CMOD_MBCLinkDlg::OnOK() {
    // Taken from the grid rather than m_table, so rows left over from a refused import are counted
    // and tried again. Empty rows do not count towards the limit.
    const std::vector<RowTexts> rows = GridRows(1);
    const auto used = std::count_if(rows.begin(), rows.end(),
                                    [](const RowTexts& row) { return !CModLinkRules::IsEmptyRow(row); });
    // An import may bring more rows than the model runs: they are kept for trimming, not stored.
    if (used > m_nEntryLimit) {
        platform::MessageBoxByKey(u"210911"_qs, platform::MB_OK | platform::MB_ICONWARNING, m_nEntryLimit);
        return;
    }
    if (Rebuild(rows))
        CScrollDialog::OnOK();
}

void CMOD_MBCLinkDlg::OnImport() {
    QString path;
    if (!g_ImportFile(this, path, kDefaultFile, kExtension, {{u"CSV(*.csv)"_qs, kPattern}}))
        return;
    CsvTable file;
    // Read before anything is cleared, so an unreadable file leaves the table and the grid alone.
    if (!ReadCsv(path, file)) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    m_table.DeleteAll();
    // The radix must be set before the rebuild, which reads the texts by it: 10 means ten in
    // decimal but sixteen in hexadecimal. A file that does not tell keeps the present radix.
    if (file.decimal) {
        m_rules.SetDecimal(*file.decimal);
        (*file.decimal ? m_pDecimal : m_pHex)->setChecked(true);
        SetupColumns();
    }
    FillGrid(file.rows);
    // The grid now holds the file's texts: the rebuild reads them where they came from.
    if (Rebuild(file.rows))
        platform::MessageBoxByKey(u"3996605"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CMOD_MBCLinkDlg::OnExport() {
    QString path;
    const int type = g_ExportFile(this, path, Text("210170"), kDefaultFile, kExtension, CsvFileFilters());
    if (!type)
        return;
    // Row 0 goes along because ReadCsv takes the radix from the titles. File type 2 is written as
    // UTF-8.
    if (WriteCsv(path, GridRows(0), type == 2))
        platform::MessageBoxByKey(u"3996604"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
    else
        platform::MessageBoxByKey(u"211023"_qs, platform::MB_OK | platform::MB_ICONERROR);
}

// Null when there is no data centre; callers pass the result on unchecked.
IHardwareDobrin* ProjectHardware() {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetHardwareDobrin() : nullptr;
}

void RegisterModLinkDialog() {
    RegisterTreeDialog(TreeDialog::ModbusLink, [](TreeDialogRequest& request) {
        auto* table = static_cast<CModLinkArray*>(request.record);
        if (!table)
            return int(platform::IDCANCEL);
        // The dialog edits its own copy, so the record changes only through the assignment after
        // OK.
        CMOD_MBCLinkDlg dialog(*table, ProjectHardware(), theApp.GetMainFrame());
        dialog.setWindowTitle(request.title);
        const int result = dialog.DoModal();
        if (result == platform::IDOK)
            *table = dialog.GetTable();
        return result;
    });
}
