// The element monitor table view: its commands and menu, rows, fills, clipboard, clearing and sorting.
#include "ladrion/monitor/elemmonview.h"

#include "ladrion/monitor/monitorvalues.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gridcommand.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

using C = CElemMonViewNew;

// Each entry pairs a caption key with a command id and holds no state of its own; handlers
// registered under the same ids run the commands. A new entry therefore also needs an OnCommand
// registration.
std::vector<MenuItem> MonitorItems() {
    return {MenuCommand("200178", C::ID_FILL_DOWN),
            MenuCommand("200145", C::ID_FILL_STEP1),
            MenuCommand("200146", C::ID_FILL_STEP2),
            MenuSeparator(),
            MenuCommand("200039", C::ID_EDIT_CUT),
            MenuCommand("200040", C::ID_EDIT_COPY),
            MenuCommand("200041", C::ID_EDIT_PASTE),
            MenuCommand("1068", C::ID_COLLAPSE_ALL),
            MenuCommand("200043", C::ID_EDIT_SELECT_ALL),
            MenuCommand("200042", C::ID_EDIT_CLEAR),
            MenuSeparator(),
            MenuCommand("200045", C::ID_INSERT_ROW),
            MenuCommand("200046", C::ID_DELETE_ROWS),
            MenuCommand("200049", C::ID_APPEND_ROW),
            MenuSeparator(),
            MenuCommand("200140", C::ID_WRITE_SELECTION),
            MenuCommand("200141", C::ID_WRITE_ALL),
            MenuCommand("200179", C::ID_READ_ONCE),
            MenuSeparator(),
            MenuCommand("200109", C::ID_FORCE),
            MenuCommand("200110", C::ID_UNFORCE),
            MenuCommand("200111", C::ID_UNFORCE_ALL),
            MenuCommand("200112", C::ID_FORCED_LIST),
            MenuSeparator(),
            MenuCommand("200150", C::ID_IMPORT_CSV),
            MenuCommand("200151", C::ID_EXPORT_CSV)};
}

} // namespace

void CElemMonViewNew::RegisterMonitorCommands() {
    RegisterOnlineCommands();
    const auto always = [](CCmdUI& ui) { ui.Enable(true); };
    OnCommand(
        ID_FILL_DOWN, [this](int) { OnFillDown(); }, [this](CCmdUI& ui) { ui.Enable(CanFillDown()); });
    const auto canFill = [this](CCmdUI& ui) { ui.Enable(CanFillAddresses()); };
    OnCommand(
        ID_FILL_STEP1, [this](int) { FillAddresses(1); }, canFill);
    OnCommand(
        ID_FILL_STEP2, [this](int) { FillAddresses(2); }, canFill);
    OnCommand(
        ID_COLLAPSE_ALL, [this](int) { OnCollapseAll(); }, always);
    // Inserting works on top-level positions, so a current member row disables it. With no data
    // row current (row below 1) it stays enabled and OnInsertRow takes position 0.
    OnCommand(
        ID_INSERT_ROW, [this](int) { OnInsertRow(); },
        [this](CCmdUI& ui) { ui.Enable(m_pGrid->Row() < 1 || !IsMemberRow(m_pGrid->Row())); });
    OnCommand(
        ID_DELETE_ROWS, [this](int) { OnDeleteRows(); },
        [this](CCmdUI& ui) {
            // One top-level row in the selection is enough to enable deletion, since OnDeleteRows
            // passes over member rows. The header is left out by starting at row 1.
            int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
            GetSelection(firstRow, lastRow, firstCol, lastCol);
            bool some = false;
            for (int row = std::max(firstRow, 1); row <= lastRow && !some; ++row)
                some = GetItem(row) && !IsMemberRow(row);
            ui.Enable(some);
        });
    OnCommand(
        ID_APPEND_ROW, [this](int) { AppendRecordedRow(); }, always);
    OnCommand(
        ID_IMPORT_CSV, [this](int) { OnImportCsv(); }, [this](CCmdUI& ui) { ui.Enable(m_nMonitor == 0); });
    OnCommand(
        ID_EXPORT_CSV, [this](int) { OnExportCsv(); }, always);
    OnCommand(ID_EDIT_COPY, [this](int) { OnCopy(); });
    OnCommand(ID_EDIT_CUT, [this](int) { OnCut(); });
    OnCommand(ID_EDIT_PASTE, [this](int) { OnPaste(); });
    OnCommandUpdate(ID_STATUS_PANE, [](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(QString());
    });
}

void RegisterElemMonMenu() {
    SetMenuItems(CElemMonViewNew::IDR_MONITOR_MENU, {{u"Monitor"_qs, 0, false, MonitorItems()}});
}

// The current grid row is turned into a top-level position first, because the two differ as soon
// as a structure above is unfolded. Positions count from 0, so the new row takes the place of the
// current one.
void CElemMonViewNew::OnInsertRow() {
    const int row = m_pGrid->Row();
    const int position = row >= 1 ? std::max(GetTopRowOrdinal(row), 0) : 0;
    InsertRow(position);
    // The new row becomes the current one alone.
    ClearRowSelection();
    // The grid row is looked up from the position after the insertion, and the column is raised to
    // at least the element column so that the row-number column is not selected.
    m_pGrid->Select(GetRowOfTopOrdinal(position), std::max(m_pGrid->Col(), int(COL_ELEM)));
}

// Removes the top-level rows of the selection and records them as one undo step. A selection
// holding nothing but member rows changes nothing and leaves no step.
void CElemMonViewNew::OnDeleteRows() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_pGrid->Rows() - 1);
    GridRowList positions;
    GridCellEdits cells;
    // Going from the last row up keeps the rows still to be visited, and the positions recorded
    // for them, unaffected by removals below. With D0 in row 1, a structure in row 2, its members
    // in rows 3 and 4 and D1 in row 5, deleting rows 2 to 5 takes position 2, then 1.
    for (int row = lastRow; row >= firstRow; --row) {
        if (!GetItem(row) || IsMemberRow(row))
            continue;
        const int position = GetTopRowOrdinal(row);
        // Inserting at the front leaves the positions ascending although the loop runs downwards;
        // the cell records stay in descending order.
        positions.insert(positions.begin(), position);
        // Position and element text must be read before RemoveRow, while the row still exists. The
        // element text is the one cell kept in the record.
        cells.push_back({COL_ELEM, position, QString(), m_pGrid->TextMatrix(row, COL_ELEM)});
        RemoveRow(position);
    }
    if (positions.empty())
        return;
    AddGridCommand(CGridCommand::ROWS_DELETED, std::move(positions), std::move(cells));
    Refresh(firstRow);
    ClearRowSelection();
}

// Folds rows in the grid without removing an item from the array or adding an undo step.
void CElemMonViewNew::OnCollapseAll() {
    m_pGrid->CollapseLevel(0);
}

void CElemMonViewNew::DeleteSelection() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    GridCellEdits cells;
    // Bottom up, so that member rows coming or going below a changed row do not shift the rows
    // still to be cleared.
    for (int row = lastRow; row >= std::max(firstRow, 1); --row) {
        for (int col = std::max(firstCol, 1); col <= lastCol; ++col) {
            if (!CanEditCell(row, col))
                continue;
            // The record is made before the cell is cleared, while the old text and the row's
            // distance from its top-level row can still be read. For the new value (column 5) two
            // rows below its top-level row, the column field is 5 + 2 * 256 = 517.
            cells.push_back(MakeCellRecord(row, col, QString(), m_pGrid->TextMatrix(row, col)));
            PrepareCellChange(row, col, 0);
            m_pGrid->SetTextMatrix(row, col, QString());
            AfterCellChange(row, col);
        }
    }
    MarkDocumentModified();
    if (!cells.empty())
        AddGridCommand(CGridCommand::CELLS_CHANGED, {}, std::move(cells));
}

// Decides for one cell whether a fill or paste may write the text. Element and new-value cells are
// judged by their row alone, not by the text; the current value, the comment and the remaining
// columns are refused.
bool CElemMonViewNew::CanFillCell(int row, int col, const QString& text) {
    switch (col) {
    case COL_ELEM:
        return GetItem(row) && !IsMemberRow(row);
    case COL_NEW:
        return GetItem(row) != nullptr;
    case COL_TYPE: {
        const RowTarget target = ResolveRow(row);
        // The list is split so that whole entries are compared: a plain substring search would
        // find "INT" inside "DINT".
        return GetElementTypeList(target.element).split(u'|').contains(text);
    }
    case COL_FORMAT:
        // The format is judged by the type text standing in the row at this moment, so a type
        // changed earlier in the same paste already counts.
        return FormatList(m_pGrid->TextMatrix(row, COL_TYPE)).split(u'|').contains(text);
    default:
        return false;
    }
}

// A fill needs one column, at least two rows and a text in the first cell. Whether each further
// cell takes that text is left to CanFillCell.
bool CElemMonViewNew::CanFillDown() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    if (firstCol != lastCol || firstCol < 1 || firstCol == COL_VALUE || firstCol == COL_COMMENT ||
        firstRow < 1 || lastRow <= firstRow || m_pGrid->TextMatrix(firstRow, firstCol).isEmpty())
        return false;
    // Element names are filled over plain rows alone. Level 0 excludes member rows and also rows
    // of level 1, which ApplyImportedMembers treats as structure rows with members below them.
    if (firstCol == COL_ELEM) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const CElemMonItem* item = GetItem(row);
            if (!item || item->GetLevel() != 0)
                return false;
        }
    }
    return true;
}

void CElemMonViewNew::OnFillDown() {
    if (!CanFillDown())
        return;
    int firstRow = 0, lastRow = 0, col = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, col, lastCol);
    const QString text = m_pGrid->TextMatrix(firstRow, col);
    GridCellEdits cells;
    // The first row is the source and is not rewritten. A row that refuses the text keeps its own
    // and gets no undo record, and the fill goes on below it.
    for (int row = firstRow + 1; row <= lastRow; ++row) {
        if (!CanFillCell(row, col, text))
            continue;
        cells.push_back(MakeCellRecord(row, col, text, m_pGrid->TextMatrix(row, col)));
        m_pGrid->SetTextMatrix(row, col, text);
        AfterCellChange(row, col);
    }
    AddGridCommand(CGridCommand::CELLS_CHANGED, {}, std::move(cells));
    NotifyMonitorChanged();
}

namespace {

// How a first cell's text continues: a register with its number, a text with trailing digits or an
// array element; nothing when it does neither.
struct AddressPattern {
    enum Kind { NONE, REGISTER, DIGITS, INDEX } kind = NONE;
    QString prefix;
    int number = 0;
    // Width of the number in a DIGITS pattern, which keeps its leading zeros.
    int digits = 0;
    bool octal = false;

    // Builds the text for a number of the series: "X" with 8 gives "X10" in octal, "Val" with 8
    // and three digits gives "Val008", and "Arr[" with 5 gives "Arr[5]". The width is a minimum,
    // so 1000 after "Val999" gives "Val1000". The prefix stays outside arg(), where a percent sign
    // in it could be taken for a placeholder.
    QString Next(int value) const {
        switch (kind) {
        case REGISTER:
            return (prefix + QString::number(value, octal ? 8 : 10)).toUpper();
        case DIGITS:
            return prefix + QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
        case INDEX:
            return prefix + QString::number(value) + u']';
        default:
            return {};
        }
    }
};

// Tries a register address first, since one would also match as a text with trailing digits and
// would then miss the octal count and the controller's range check. A text recognised as an
// element whose number is refused gives NONE and is not tried as anything else.
AddressPattern ParsePattern(const QString& text) {
    AddressPattern pattern;
    // A copy is handed to the check, which may rewrite it; the later patterns need the text as
    // typed.
    QString canonical = text;
    QString letters;
    int symType = 0;
    if (CheckAndFormatElemAddr(canonical, &letters, &symType) && symType == SYM_ELEM) {
        pattern.number = g_RegisterAddrLetterCheck(letters, canonical.mid(letters.size()));
        if (pattern.number >= 0) {
            pattern.kind = AddressPattern::REGISTER;
            pattern.prefix = letters;
            pattern.octal = letters == u"X" || letters == u"Y";
        }
        return pattern;
    }
    if (!text.endsWith(u']')) {
        // The lazy first group leaves the whole trailing run of digits to the second: "Pump12"
        // splits into "Pump" and 12, not "Pump1" and 2.
        static const QRegularExpression trailing(QStringLiteral("^(.*?)(\\d+)$"));
        const QRegularExpressionMatch match = trailing.match(text);
        // Nine digits fit an int, even after the steps of a full table are added; ten might not.
        if (match.hasMatch() && match.captured(2).size() <= 9) {
            pattern.kind = AddressPattern::DIGITS;
            pattern.prefix = match.captured(1);
            pattern.number = match.captured(2).toInt();
            pattern.digits = int(match.captured(2).size());
        }
        return pattern;
    }
    // The last bracket is taken, so "A[1][4]" continues its last index. For "Arr[12]" the length
    // is 7 - 3 - 2 = 2, which cuts out "12". A missing name before the bracket, or an index that
    // is not a plain number, leaves the kind at NONE.
    const int open = int(text.lastIndexOf(u'['));
    bool ok = false;
    const int index = open > 0 ? text.mid(open + 1, text.size() - open - 2).toInt(&ok) : 0;
    if (ok) {
        pattern.kind = AddressPattern::INDEX;
        pattern.prefix = text.left(open + 1);
        pattern.number = index;
    }
    return pattern;
}

} // namespace

// Beyond the element column and level 0 throughout, as in CanFillDown, the first cell must have a
// pattern that can be continued.
bool CElemMonViewNew::CanFillAddresses() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    if (firstCol != COL_ELEM || lastCol != COL_ELEM || firstRow < 1 || lastRow <= firstRow)
        return false;
    for (int row = firstRow; row <= lastRow; ++row) {
        const CElemMonItem* item = GetItem(row);
        if (!item || item->GetLevel() != 0)
            return false;
    }
    return ParsePattern(m_pGrid->TextMatrix(firstRow, COL_ELEM)).kind != AddressPattern::NONE;
}

void CElemMonViewNew::FillAddresses(int step) {
    if (!CanFillAddresses())
        return;
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    const AddressPattern pattern = ParsePattern(m_pGrid->TextMatrix(firstRow, COL_ELEM));
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    int number = pattern.number;
    GridCellEdits cells;
    for (int row = firstRow + 1; row <= lastRow; ++row) {
        // The number advances for skipped rows too, so each row's address depends on its distance
        // from the first: with step 2 from D10, the third row below gets D16 whether or not D14
        // was accepted.
        number += step;
        // A register the controller does not have leaves the row's old text in place, without an
        // undo record. With no controller object, or for the other patterns, nothing is checked
        // here.
        if (pattern.kind == AddressPattern::REGISTER && hardware &&
            !hardware->CheckSpecRegister(pattern.prefix, number))
            continue;
        const QString text = pattern.Next(number);
        cells.push_back(MakeCellRecord(row, COL_ELEM, text, m_pGrid->TextMatrix(row, COL_ELEM)));
        m_pGrid->SetTextMatrix(row, COL_ELEM, text);
        AfterCellChange(row, COL_ELEM);
    }
    AddGridCommand(CGridCommand::CELLS_CHANGED, {}, std::move(cells));
    NotifyMonitorChanged();
}

void CElemMonViewNew::OnCopy() {
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditCopy();
        return;
    }
    // The buffer is emptied before the selection is tested, so a copy that includes the header or
    // the row-number column leaves no earlier block in it.
    ClearCellBuffer();
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    if (firstRow < 1 || firstCol < 1)
        return;
    // From column 1 the rows are top-level positions and member rows stay behind.
    const bool byPosition = firstCol == COL_ELEM;
    GridCellEdits cells;
    int position = byPosition ? GetTopRowOrdinal(firstRow) : firstRow;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (byPosition && IsMemberRow(row))
            continue;
        for (int col = firstCol; col <= lastCol; ++col) {
            if (CanCopyColumn(col))
                cells.push_back({col, position, m_pGrid->TextMatrix(row, col), QString()});
        }
        // Counts every copied row, including one that yields no cell, so that gaps in the block
        // survive a paste.
        ++position;
    }
    SetCellBuffer(std::move(cells));
    CopyToClipboard(GetClipFormatAlt());
}

void CElemMonViewNew::OnCut() {
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditCut();
        return;
    }
    OnCopy();
    if (HasDeletableSelection())
        DeleteSelection();
}

void CElemMonViewNew::OnPaste() {
    if (QLineEdit* editor = m_pGrid->GetEditor()) {
        editor->paste();
        return;
    }
    const GridCellEdits records = ReadPasteBlock();
    if (records.empty())
        return;
    const int current = m_pGrid->Row();
    if (current < 1) {
        platform::MessageBoxByKey(u"210259"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The first record's column tells how OnCopy numbered the rows: top-level positions from 0
    // when the block starts at the element column, grid rows otherwise.
    const bool byPosition = records.front().nCol == COL_ELEM;
    // Shifts the block so that its first record lands on the current row: a block from positions 1
    // and 2 pasted at position 5 has offset 4 and goes to 5 and 6.
    const int offset = (byPosition ? GetTopRowOrdinal(current) : current) - records.front().nRow;
    const auto end = [this, byPosition] { return byPosition ? GetTopRowCount() : m_pGrid->Rows(); };
    const auto gridRow = [this, byPosition](int target) {
        return byPosition ? GetRowOfTopOrdinal(target) : target;
    };
    // Off until the paste is done. There is no return before it is switched on again, and an added
    // one would leave it off.
    m_bRecording = false;
    GridRowList appended;
    // The end is asked anew on each pass. With three top-level rows and a last target at position
    // 4, two rows are appended. At the grid's row limit the loop stops, and records without a row
    // are dropped below.
    while (offset + records.back().nRow >= end() && m_pGrid->Rows() < kMaxGridRows) {
        AppendRows(1);
        appended.push_back(m_pGrid->Rows() - 1);
    }
    GridCellEdits cells;
    for (const tagGridCellEdit& record : records) {
        // Resolved again for every record: a pasted element may unfold members and move the grid
        // rows below it, while top-level positions stay the same.
        const int row = gridRow(offset + record.nRow);
        if (row < 1 || row >= m_pGrid->Rows() || !CanFillCell(row, record.nCol, record.strText))
            continue;
        cells.push_back(
            MakeCellRecord(row, record.nCol, record.strText, m_pGrid->TextMatrix(row, record.nCol)));
        m_pGrid->SetTextMatrix(row, record.nCol, record.strText);
        AfterCellChange(row, record.nCol);
    }
    AddGridCommand(CGridCommand::ROWS_FILLED, std::move(appended), std::move(cells));
    m_bRecording = true;
    NotifyMonitorChanged();
}

void CElemMonViewNew::ApplySort(int col) {
    // Member rows cannot travel alone: they leave before the sort and their parents unfold again after it.
    CElemMonArray* array = GetArray();
    // Set again below when a member row is really removed; StoreGridRows reads it to decide
    // whether to unfold.
    m_bUnfoldAfterSort = false;
    for (int row = m_pGrid->Rows() - 1; array && row >= 1; --row) {
        if (IsMemberRow(row)) {
            // Item and grid row go together, as item row - 1 belongs to grid row row. Removing
            // from the bottom keeps that pairing for the rows still to be tested.
            array->RemoveAt(row - 1);
            m_pGrid->RemoveRow(row);
            m_bUnfoldAfterSort = true;
        }
    }
    if (m_bUnfoldAfterSort) {
        // The removals made the old selection stale, so the sort range is selected anew, ending at
        // the last row with a text in the sort column. If there is none, it is row 1 alone.
        int last = 1;
        for (int row = m_pGrid->Rows() - 1; row >= 1; --row) {
            if (!m_pGrid->TextMatrix(row, col).isEmpty()) {
                last = row;
                break;
            }
        }
        m_pGrid->Select(1, col, last, m_pGrid->Cols() - 1);
    }
    SortGridRows(col == COL_ELEM);
}

// Writes the grid's texts back into the items by place, since a sort moves texts and not items.
// The grid must hold no member rows at this point, as each stored row gets level 0; ApplySort
// takes them out beforehand.
void CElemMonViewNew::StoreGridRows() {
    CElemMonArray* array = GetArray();
    if (!array)
        return;
    for (int row = 1; row < m_pGrid->Rows() && row <= array->GetSize(); ++row) {
        CElemMonItem* item = array->GetAt(row - 1);
        const int check = m_pGrid->TextMatrix(row, COL_CHECK).toInt();
        item->SetElemName(m_pGrid->TextMatrix(row, COL_ELEM));
        // Must come before the new value is stored, because the decimal conversion below asks the
        // item for its type, and until here the item may hold that of another row.
        item->SetDataTypeStr(m_pGrid->TextMatrix(row, COL_TYPE));
        item->SetDisplayType(CaptionFormat(m_pGrid->TextMatrix(row, COL_FORMAT)));
        item->SetCurValue(m_pGrid->TextMatrix(row, COL_VALUE));
        item->SetCheckResult(check);
        const QString value = m_pGrid->TextMatrix(row, COL_NEW);
        // Values that failed a check, empty ones and ON or OFF are kept as they stand; the rest
        // are converted from the shown text to decimal for the item's type.
        const bool asTyped = check != 0 || value.isEmpty() || value == u"ON" || value == u"OFF";
        item->SetNewValue(asTyped ? value : FormatAsDecimal(value, item->GetDataType()));
        item->SetLevel(0);
    }
    if (m_bUnfoldAfterSort) {
        // Commits array and structure rows again so that their members return, from the last row
        // up because inserted members shift the rows below. The flag is cleared before the table
        // is loaded from the completed array.
        for (int row = m_pGrid->Rows() - 1; row >= 1; --row) {
            const int type = GetItem(row) ? GetItem(row)->GetDataType() : 0;
            if (type == ZQM_DATA_ARRAY || type == ZQM_DATA_STRUCT)
                CommitElementCell(row, false);
        }
        m_bUnfoldAfterSort = false;
        LoadTable();
    }
    MarkDocumentModified();
}
