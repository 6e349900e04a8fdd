// The element monitor table view: what a row names, committing element and new-value cells, member rows,
// row insertion and removal, and the undo records by top-level position.
#include "ladrion/monitor/elemmonview.h"

#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/monitorvalues.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/gridcommand.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"

namespace {

// Resolves a name as a user variable of the project; arrays and structures resolve as a whole.
quint16 ResolveVariable(const QString& text, tagOperand& operand) {
    // Without a data centre, or with an empty name, the answer is OPERAND_NONE, which
    // CommitElementCell takes to mean that the text should be read as an element address.
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub || text.isEmpty())
        return OPERAND_NONE;
    // The lookup below reads the hub's verifier data, so the rebuild has to come before it.
    RebuildVarVerifierData(false);
    operand.m_strText = text;
    tagOperandOptions options;
    options.bWhole = 1;
    return CCustomVarData::GetOperandData(operand, hub->GetVarVerifierData(), nullptr, options);
}

// Borrows a scratch item to turn the type number into its caption, so the text agrees with what
// CommitElementCell writes into the type column.
QString TypeText(int dataType) {
    CElemMonItem item;
    item.SetDataType(dataType);
    return item.GetDataTypeStr();
}

// Containers are the types whose rows can carry member rows; the container row itself takes no new
// value.
bool IsContainer(int dataType) {
    return dataType == ZQM_DATA_ARRAY || dataType == ZQM_DATA_STRUCT;
}

} // namespace

// Returns the address behind a global variable name, or the text unchanged when there is none.
// Callers compare the result with what they passed in: a difference means that the text was a
// symbol.
QString CElemMonViewNew::ResolvedElement(const QString& text) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    QString address;
    if (hub && hub->GetGVTList() && !text.isEmpty() && hub->GetGVTList()->FindAddressByName(text, address))
        return address;
    return text;
}

// Tries the global variable list first. An empty name, a name that maps to an address and a name
// that is no resolved variable all come back with variable false and just the element filled in. A
// row without an item gives the default target.
CElemMonViewNew::RowTarget CElemMonViewNew::ResolveRow(int row) const {
    RowTarget target;
    const CElemMonItem* item = GetItem(row);
    if (!item)
        return target;
    const QString name = item->GetVarName();
    target.element = ResolvedElement(name);
    if (target.element != name || name.isEmpty())
        return target;
    tagOperand operand;
    if (ResolveVariable(name, operand) != OPERAND_RESOLVED)
        return target;
    target.variable = true;
    target.writable = operand.m_bWritable != 0 && !IsContainer(int(operand.m_dwDataType));
    // An array or structure has no single value type, so its row reports INT here.
    target.typeText =
        TypeText(IsContainer(int(operand.m_dwDataType)) ? ZQM_DATA_INT : int(operand.m_dwDataType));
    return target;
}

// A variable is judged by its own writable flag; everything else is judged by its address, first
// against the model's read-only elements and then by the general write check. Pointer rows are
// refused before either.
bool CElemMonViewNew::IsValueWritable(int row) const {
    const CElemMonItem* item = GetItem(row);
    if (!item || item->GetDataType() == ZQM_DATA_POINTER)
        return false;
    const RowTarget target = ResolveRow(row);
    if (target.variable)
        return target.writable;
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    if (!target.element.isEmpty() && hardware && hardware->IsReadOnlyElement(target.element))
        return false;
    // The write check numbers X and Y in decimal.
    QString element = target.element;
    g_fChangeAddrBase(element, 8, 10);
    return CanForceOrWrite(element, 0);
}

// Moves the edited cell's text into the row's item. The element and new-value cells go through
// their own commit steps because they are checked and may be rewritten; the other columns are
// stored as they stand.
void CElemMonViewNew::OnCellChanged(int row, int col) {
    CElemMonItem* item = GetItem(row);
    if (!item)
        return;
    const QString text = m_pGrid->TextMatrix(row, col);
    switch (col) {
    case COL_ELEM:
        CommitElementCell(row, true);
        break;
    case COL_TYPE:
        item->SetDataTypeStr(text);
        break;
    case COL_FORMAT:
        item->SetDisplayType(CaptionFormat(text));
        break;
    case COL_VALUE:
        item->SetCurValue(text);
        break;
    case COL_NEW:
        CommitNewValueCell(row);
        break;
    default:
        break;
    }
}

// Runs the commit first and then brings the dependent cells into line. SetCellText and AddElement
// also come through here, so a replayed or added cell gets the same treatment as a typed one.
void CElemMonViewNew::AfterCellChange(int row, int col) {
    OnCellChanged(row, col);
    // The item is looked up after the commit, since committing an element can add or delete member
    // items in the array.
    CElemMonItem* item = GetItem(row);
    if (!item)
        return;
    switch (col) {
    case COL_ELEM:
    case COL_TYPE:
        // A BOOL is shown in binary whatever format the row had before, so both the cell and the
        // item are set.
        if (col == COL_TYPE && item->GetDataType() == ZQM_DATA_BOOL) {
            m_pGrid->SetTextMatrix(row, COL_FORMAT, FormatCaption(DISPLAY_BINARY));
            item->SetDisplayType(DISPLAY_BINARY);
        }
        // The same new value can be valid for one element or type and invalid for another, so it
        // is checked again before it is reformatted.
        CommitNewValueCell(row);
        ReformatCell(row, COL_NEW);
        break;
    case COL_FORMAT:
        CommitNewValueCell(row);
        ReformatCell(row, COL_NEW);
        ReformatCell(row, COL_VALUE);
        break;
    case COL_NEW:
        ReformatCell(row, COL_NEW);
        break;
    default:
        break;
    }
}

// Works out what the element cell names, then rewrites the whole row to suit: name, type, format,
// comment, check flags and member rows. Names are tried as a global symbol, then as a user
// variable, then as a plain address. With reload false, member rows change in the array but this
// method does not reload the table.
void CElemMonViewNew::CommitElementCell(int row, bool reload) {
    CElemMonItem* item = GetItem(row);
    CElemMonArray* array = GetArray();
    // Member rows belong to the container above them and cannot be renamed on their own.
    if (!item || item->GetLevel() >= 2)
        return;
    bool rebuilt = false;
    // The old members go before the new name is resolved. Grid rows count from 1 and array items
    // from 0, so index row is the item just below this one, the first member.
    if (item->GetLevel() == 1) {
        item->SetLevel(0);
        array->DeleteStructOrArray(row);
        rebuilt = true;
    }
    QString text = m_pGrid->TextMatrix(row, COL_ELEM).trimmed();
    // Drops just the element flag; a fault already noted for the new value stays until
    // CommitNewValueCell looks at it again.
    int check = item->GetCheckResult() & ~CHECK_ELEMENT;
    QString typeText = m_pGrid->TextMatrix(row, COL_TYPE);
    if (typeText.isEmpty())
        typeText = item->GetDataTypeStr();
    int dataType = -1; // a variable's type, else the type text stands
    int format = CaptionFormat(m_pGrid->TextMatrix(row, COL_FORMAT));
    bool unwritable = false;

    const QString address = ResolvedElement(text);
    const bool symbol = address != text;
    tagOperand operand;
    // A symbol skips the variable lookup, so it takes the address branch below with its type list
    // drawn from the address.
    const quint16 result = symbol ? quint16(OPERAND_NONE) : ResolveVariable(text, operand);
    if (result != OPERAND_NONE) {
        if (result == OPERAND_RESOLVED) {
            // The resolved spelling replaces the typed one, but a dot typed at the end of a
            // structure name is kept, and is not doubled if the resolved name has one already.
            const bool keepDot = operand.m_dwDataType == ZQM_DATA_STRUCT && text.endsWith(u'.');
            text = operand.m_strName + (keepDot && !operand.m_strName.endsWith(u'.') ? u"."_qs : QString());
            dataType = int(operand.m_dwDataType);
            unwritable = operand.m_bWritable == 0;
        } else {
            // The name was recognised but did not resolve: the row is flagged and falls back to
            // INT.
            check |= CHECK_ELEMENT;
            dataType = ZQM_DATA_INT;
        }
        // These types dictate their format; for other variable types the format read from the cell
        // stands.
        if (dataType == ZQM_DATA_BOOL)
            format = DISPLAY_BINARY;
        else if (IsContainer(dataType))
            format = DISPLAY_DECIMAL;
        else if (dataType == ZQM_DATA_POINTER)
            format = DISPLAY_HEX;
        // Level 1 marks the row as a container header, and its members are inserted from index
        // row, directly below it. Without a variable item the header has no members.
        if (IsContainer(dataType)) {
            item->SetLevel(1);
            unwritable = true;
            if (operand.m_pVarItem) {
                int index = row;
                array->AddStructOrArray(index, operand.m_pVarItem, 2);
                rebuilt = true;
            }
        }
    } else {
        if (!symbol)
            text = text.toUpper();
        QString canonical = address;
        // An empty name passes without a flag, so a blank row is no error. On a bad address the
        // typed text stays in upper case and keeps its type and format.
        if (!canonical.isEmpty() && !CheckAndFormatElemAddr(canonical)) {
            check |= CHECK_ELEMENT;
        } else {
            if (!symbol)
                text = canonical;
            const QStringList allowed = GetElementTypeList(canonical).split(u'|');
            const bool counter = canonical.startsWith(u'C');
            // A counter whose type is missing or not allowed takes the second entry of its list,
            // so a list BOOL|INT gives INT. Other elements take the first entry.
            if (counter && (typeText.isEmpty() || !allowed.contains(typeText)))
                typeText = allowed.value(1, allowed.front());
            else if (!allowed.contains(typeText))
                typeText = allowed.front();
            // A caption of another language, or none, falls back to the list's first format.
            const QStringList formats = FormatList(typeText).split(u'|');
            if (!formats.contains(m_pGrid->TextMatrix(row, COL_FORMAT)))
                format = CaptionFormat(formats.front());
        }
    }

    CDataManageCenter* hub = theApp.GetDataCenter();
    m_pGrid->SetTextMatrix(row, COL_COMMENT, hub ? hub->GetVarOrElemComment(text) : QString());
    m_pGrid->SetTextMatrix(row, COL_ELEM, text);
    item->SetElemName(text);
    item->SetCheckResult(check);
    // A type below 0 means that no variable set it, so the caption chosen for the address is used.
    if (dataType >= 0)
        item->SetDataType(dataType);
    else
        item->SetDataTypeStr(typeText);
    item->SetDisplayType(format);
    m_pGrid->SetTextMatrix(row, COL_TYPE, item->GetDataTypeStr());
    m_pGrid->SetTextMatrix(row, COL_FORMAT, FormatCaption(format));
    m_pGrid->SetTextMatrix(row, COL_CHECK, QString::number(check));
    // IsValueWritable reads the name and type back from the item, so this test must follow the
    // setters above. A row that cannot be written loses any new value it held.
    if (unwritable || !IsValueWritable(row)) {
        m_pGrid->SetTextMatrix(row, COL_NEW, QString());
        item->SetNewValue(QString());
    }
    ShowCellState(row, COL_ELEM, check);
    ShowOutline(row);
    // The grid needs reloading just when members came or went; otherwise the cells set above are
    // enough.
    if (reload && rebuilt) {
        LoadTableFrom(row);
        MarkDocumentModified();
    }
}

// Checks the new value against the row's type and the address behind its name, then stores it in
// the item. The grid cell keeps the typed text; AfterCellChange reformats it afterwards.
void CElemMonViewNew::CommitNewValueCell(int row) {
    CElemMonItem* item = GetItem(row);
    if (!item)
        return;
    const QString text = m_pGrid->TextMatrix(row, COL_NEW);
    int check = item->GetCheckResult() & ~CHECK_VALUE;
    // Empty text and strings are accepted without a check.
    if (!text.isEmpty() && item->GetDataType() != ZQM_DATA_STRING &&
        !CheckNewValue(text, item->GetDataType(), ResolvedElement(item->GetVarName()),
                       theApp.GetHardwareDobrin()))
        check |= CHECK_VALUE;
    item->SetCheckResult(check);
    m_pGrid->SetTextMatrix(row, COL_CHECK, QString::number(check));
    // The item holds decimal text whatever notation was typed: 16#FF in an INT row is stored as
    // 255, and 16#FFFF as -1. ON, OFF and a value in a row with any check flag set are stored as
    // typed.
    const bool asTyped = text.isEmpty() || text == u"ON" || text == u"OFF" || check != 0;
    item->SetNewValue(asTyped ? text : FormatAsDecimal(text, item->GetDataType()));
    ShowCellState(row, COL_NEW, check);
}

// Rows and their top-level positions.

bool CElemMonViewNew::IsMemberRow(int row) const {
    // A row without an item counts as no member, which ends the counting loop in RemoveRow at the
    // bottom of the table.
    const CElemMonItem* item = GetItem(row);
    return item && item->GetLevel() >= 2;
}

// Counts the items of level 0 or 1 up to and including the row, so a member row yields the ordinal
// of its container. With levels 0, 1, 2, 2, 0, rows 2, 3 and 4 all give 1 and row 5 gives 2. A row
// outside the array gives -1.
int CElemMonViewNew::GetTopRowOrdinal(int row) const {
    const CElemMonArray* array = GetArray();
    if (!array || row < 1 || row > array->GetSize())
        return -1;
    int ordinal = -1;
    for (int i = 0; i < row; ++i) {
        if (array->GetAt(i)->GetLevel() <= 1)
            ++ordinal;
    }
    return ordinal;
}

// The reverse of GetTopRowOrdinal: with levels 0, 1, 2, 2, 0, ordinals 0, 1 and 2 give rows 1, 2
// and 5. The result is a grid row counted from 1, or -1 when there is no such ordinal.
int CElemMonViewNew::GetRowOfTopOrdinal(int ordinal) const {
    const CElemMonArray* array = GetArray();
    if (!array || ordinal < 0)
        return -1;
    int seen = -1;
    for (int i = 0; i < array->GetSize(); ++i) {
        if (array->GetAt(i)->GetLevel() <= 1 && ++seen == ordinal)
            return i + 1;
    }
    return -1;
}

int CElemMonViewNew::GetTopRowCount() const {
    const CElemMonArray* array = GetArray();
    int count = 0;
    for (int i = 0; array && i < array->GetSize(); ++i) {
        if (array->GetAt(i)->GetLevel() <= 1)
            ++count;
    }
    return count;
}

void CElemMonViewNew::AppendRows(int count) {
    CElemMonArray* array = GetArray();
    if (!array || count <= 0)
        return;
    // The first new row is worked out before the array grows. The grid has one row more than the
    // array has items, for its heading.
    const int first = array->GetSize() + 1;
    array->AddElemtoEnd(count);
    m_pGrid->SetRows(array->GetSize() + 1);
    for (int row = first; row < m_pGrid->Rows(); ++row)
        ShowAppendedRow(row);
}

// Takes a top-level ordinal, not a grid row, and removes a container together with its members.
void CElemMonViewNew::RemoveRow(int position) {
    CElemMonArray* array = GetArray();
    const int row = GetRowOfTopOrdinal(position);
    if (!array || row < 1)
        return;
    // The members are counted while the array is still whole, because IsMemberRow reads it.
    int count = 1;
    while (IsMemberRow(row + count))
        ++count;
    // Once the header is gone its first member has moved up to index row - 1, so the members are
    // deleted from that same index.
    array->RemoveAt(row - 1);
    array->DeleteStructOrArray(row - 1);
    // Each removal moves the next row up, so the same row number is removed every time.
    for (int i = 0; i < count; ++i)
        m_pGrid->RemoveRow(row);
    Refresh(row);
}

// Inserts before the top-level row with this ordinal, so the new row cannot split a container from
// its members. An ordinal past the end adds the row at the bottom.
void CElemMonViewNew::InsertRow(int position) {
    CElemMonArray* array = GetArray();
    if (!array)
        return;
    if (m_bRecording)
        AddGridCommand(CGridCommand::ROWS_INSERTED, {position}, {});
    int row = GetRowOfTopOrdinal(position);
    if (row < 1)
        row = array->GetSize() + 1;
    array->AddElemAt(row - 1);
    m_pGrid->InsertRow(row);
    ShowAppendedRow(row);
}

// In an empty table the ordinal is -1, which RemoveRow ignores.
void CElemMonViewNew::RemoveLastRow() {
    RemoveRow(GetTopRowCount() - 1);
}

void CElemMonViewNew::AddElement(const QString& name, int dataType) {
    CElemMonArray* array = GetArray();
    if (!array || !array->AddElem(name, dataType))
        return;
    const int row = array->GetSize();
    m_pGrid->SetRows(row + 1);
    // The commit that follows reads its texts from the grid, so the row must be shown first.
    ShowAppendedRow(row);
    AfterCellChange(row, COL_ELEM);
    MarkDocumentModified();
}

// Undo records.

tagGridCellEdit CElemMonViewNew::MakeCellRecord(int row, int col, const QString& text,
                                                const QString& oldText) const {
    // The top-level ordinal stays the same when containers above gain or lose members, which a
    // grid row would not. A member's distance below its header is packed into the column: column c
    // of the second member is stored as c + 2 * kMemberStride. The stride must therefore exceed
    // every column number.
    const int ordinal = GetTopRowOrdinal(row);
    const int offset = row - GetRowOfTopOrdinal(ordinal);
    return {col + offset * kMemberStride, ordinal, text, oldText};
}

// Unpacks a record from MakeCellRecord into a grid row. It gives -1 if the top-level row is gone
// or has fewer members than the record needs.
int CElemMonViewNew::RecordRow(const tagGridCellEdit& record) const {
    const int row = GetRowOfTopOrdinal(record.nRow);
    const int offset = record.nCol / kMemberStride;
    if (row < 1 || offset == 0)
        return row;
    // The member must still lie below the same top-level row.
    for (int member = row + 1; member <= row + offset; ++member) {
        if (!IsMemberRow(member))
            return -1;
    }
    return row + offset;
}

// Here row is a top-level ordinal and col may carry a packed member offset, as in an undo record.
// The text is then committed like a typed edit.
void CElemMonViewNew::SetCellText(int row, int col, const QString& text) {
    const tagGridCellEdit record{col, row, text, QString()};
    const int gridRow = RecordRow(record);
    if (gridRow < 1)
        return;
    const int column = col % kMemberStride;
    m_pGrid->SetTextMatrix(gridRow, column, text);
    AfterCellChange(gridRow, column);
}

void CElemMonViewNew::RecordCellEdit() {
    if (!m_bRecording)
        return;
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    m_strNewText = m_pGrid->TextMatrix(row, col);
    // An edit that left the text as it was makes no undo record; m_strOldText must hold the cell's
    // text from before the edit.
    if (m_strNewText != m_strOldText && GetItem(row))
        AddGridCommand(CGridCommand::CELLS_CHANGED, {},
                       {MakeCellRecord(row, col, m_strNewText, m_strOldText)});
}
