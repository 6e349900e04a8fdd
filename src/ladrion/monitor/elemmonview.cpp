// The element monitor table view: grid set-up, showing rows, the current cell's editing rules, the grid's
// events and keys, activation.
#include "ladrion/monitor/elemmonview.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/monitorvalues.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

const QColor kErrorColour(125, 0, 0);
// Colour of the row-number column while the table is monitored.
const QColor kMonitorRowColour(200, 255, 200);
// The index in this array is the column number, so the entries must stay in column order.
// SetupGrid deals with COL_CHECK separately.
constexpr int kColumnTwips[] = {800, 2500, 1500, 1500, 1500, 1500};
// Grid alignment code 2: left, centred vertically.
constexpr int kAlignLeftCentre = 2;
// Markers in front of a *POINTER row's current value: the pointed-to value is a REAL or an INT.
constexpr QChar kRealMarker(30);
constexpr QChar kIntMarker(31);

// The force-state pictures (11 by 8): forced; high word forced; low word forced; forced with another
// element.
QPixmap ForcePicture(int state) {
    QPixmap picture(11, 8);
    // A new pixmap has undefined content. Filling it first also makes state 0 a fully transparent
    // picture, which wipes an earlier mark when it is put in a cell.
    picture.fill(Qt::transparent);
    if (state == 0)
        return picture;
    QPainter painter(&picture);
    const QColor red(220, 0, 0);
    painter.setPen(red);
    switch (state) {
    case 1:
        painter.fillRect(0, 0, 11, 8, red);
        break;
    case 2:
        // An outline drawn with a one-pixel pen covers one pixel more than the given size, so 10
        // by 7 frames the whole 11 by 8 picture. fillRect takes the exact size: here rows 0 to 3,
        // in state 3 rows 4 to 7.
        painter.drawRect(0, 0, 10, 7);
        painter.fillRect(0, 0, 11, 4, red);
        break;
    case 3:
        painter.drawRect(0, 0, 10, 7);
        painter.fillRect(0, 4, 11, 4, red);
        break;
    default:
        painter.drawRect(0, 0, 10, 7);
        painter.drawLine(0, 7, 10, 0);
        break;
    }
    return picture;
}

} // namespace

// Builds what every table shares before a document is read. The captions are stored in
// display-format order, because FormatCaption and CaptionFormat use the array index as the format.
// The columns and rows come later, in OnInitialUpdate.
CElemMonViewNew::CElemMonViewNew()
    : m_formatCaptions{g_language.GetString(u"210274"_qs), g_language.GetString(u"210275"_qs),
                       g_language.GetString(u"210276"_qs)},
      m_pFindElemDlg(new CLDFindElemDlg(this)) {
    m_nHiddenCol = COL_CHECK;
    // The pictures are drawn once here, so that marking a cell during monitoring only looks one
    // up.
    for (int state = 0; state < FORCE_PICTURES; ++state)
        m_forcePictures[size_t(state)] = ForcePicture(state);
    connect(m_pFindElemDlg, &CLDFindElemDlg::SymbolPicked, this, &CElemMonViewNew::OnSymbolPicked);
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CElemMonViewNew::OnCurrentCellChanged);
    connect(m_pGrid, &CVSFlexGrid::BeforeRowColChange, this, [this] { CloseFindElemDlg(); });
    connect(m_pGrid, &CVSFlexGrid::Click, this, &CElemMonViewNew::OnGridClick);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CElemMonViewNew::OnGridDblClick);
    connect(m_pGrid, &CVSFlexGrid::ChangeEdit, this, &CElemMonViewNew::OnGridChangeEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CElemMonViewNew::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, &CElemMonViewNew::OnGridKeyDown);
    // Scrolling and folding change which rows are on show, so both are reported like a change to
    // the table itself.
    connect(m_pGrid, &CVSFlexGrid::AfterScroll, this, [this] { NotifyMonitorChanged(); });
    connect(m_pGrid, &CVSFlexGrid::AfterCollapse, this, [this] { NotifyMonitorChanged(); });
    // The filter lets HandleKey see the grid's key presses before the grid does.
    m_pGrid->installEventFilter(this);
    RegisterMonitorCommands();
}

CElemMonViewNew::~CElemMonViewNew() {
    // The grid's signals lead to handlers that use the dialog and this view's fields. They are cut
    // off first so that none arrives while these are being torn down.
    disconnect(m_pGrid, nullptr, this, nullptr);
    delete m_pFindElemDlg;
}

// Gives null when no document is attached or when it is of another class, so callers test the
// result.
CElemMonDoc* CElemMonViewNew::GetElemMonDoc() const {
    return qobject_cast<CElemMonDoc*>(GetDocument());
}

CElemMonArray* CElemMonViewNew::GetArray() const {
    CElemMonDoc* doc = GetElemMonDoc();
    return doc ? doc->GetData()->GetElemMonArray() : nullptr;
}

// Grid row 0 is the header, so row 5 shows array entry 4. The header and negative rows give null,
// as does a view without a document; the upper end is left to GetAt.
CElemMonItem* CElemMonViewNew::GetItem(int row) const {
    CElemMonArray* array = GetArray();
    return array && row >= 1 ? array->GetAt(row - 1) : nullptr;
}

const QPixmap& CElemMonViewNew::GetForcePicture(int state) const {
    // A state outside the table falls back to picture 0, the transparent one, rather than indexing
    // past the array.
    return m_forcePictures[size_t(state >= 0 && state < FORCE_PICTURES ? state : 0)];
}

QString CElemMonViewNew::FormatCaption(int format) const {
    return format >= 0 && format < int(m_formatCaptions.size()) ? m_formatCaptions[size_t(format)]
                                                                : QString();
}

// Reverse of FormatCaption. A caption that matches none of the stored ones counts as binary, so
// the result is always a usable format.
int CElemMonViewNew::CaptionFormat(const QString& caption) const {
    for (int format = 0; format < int(m_formatCaptions.size()); ++format) {
        if (m_formatCaptions[size_t(format)] == caption)
            return format;
    }
    return DISPLAY_BINARY;
}

// Builds the choices for the format cell from the type text shown in the row. BOOL and POINTER
// have one fixed format each; other types get all three, separated by the bar that the grid's
// combo lists use.
QString CElemMonViewNew::FormatList(const QString& typeText) const {
    if (typeText == u"BOOL")
        return FormatCaption(DISPLAY_BINARY);
    if (typeText == u"POINTER")
        return FormatCaption(DISPLAY_HEX);
    return QStringList{FormatCaption(DISPLAY_DECIMAL), FormatCaption(DISPLAY_BINARY),
                       FormatCaption(DISPLAY_HEX)}
        .join(u'|');
}

QString CElemMonViewNew::GetElementTypeList(const QString& element) {
    return ::GetAllowedTypeList(
        GetAllowedTypeMask(element, theApp.GetHardwareDobrin(), theApp.GetInstructionDobrin()));
}

// The order matters: the columns must exist before rows are filled, and the rows before the
// monitor state colours them. The last call sets the editing rules for the cell that is current at
// the start.
void CElemMonViewNew::OnInitialUpdate() {
    CTableView::OnInitialUpdate();
    SetupGrid();
    LoadTable();
    // A table opened while monitoring joins the running monitor.
    SetMonitorState(FrameMonitorState());
    NotifyMonitorChanged();
    OnCurrentCellChanged();
}

int CElemMonViewNew::FrameMonitorState() {
    const CMainFrame* frame = theApp.GetMainFrame();
    // Without a main frame the table counts as not monitored.
    return frame && frame->IsMonitoring() ? 1 : 0;
}

void CElemMonViewNew::SetupGrid() {
    m_pGrid->SetColumnHeaders(g_language.GetString(u"210229"_qs));
    m_pGrid->SetCols(COL_COUNT);
    m_pGrid->SetColComboList(COL_FORMAT, g_language.GetString(u"210235"_qs));
    for (int col = 0; col < int(std::size(kColumnTwips)); ++col)
        m_pGrid->SetColWidth(col, kColumnTwips[col]);
    // The check column only carries each row's check bits as text, so it is given no width and
    // hidden as well.
    m_pGrid->SetColWidth(COL_CHECK, 0);
    m_pGrid->SetColHidden(COL_CHECK, true);
    m_pGrid->SetOutlineCol(COL_ELEM);
}

void CElemMonViewNew::LoadTable() {
    LoadTableFrom(1);
}

// Refills the rows from firstRow to the end and sizes the grid to the array plus its header.
// Earlier rows keep their text, but numbering, colour and alignment are redone for the whole
// table. Values below 1 are raised to 1 so that the header is never overwritten.
void CElemMonViewNew::LoadTableFrom(int firstRow) {
    CElemMonArray* array = GetArray();
    if (!array) {
        // Without data only the header row stays.
        m_pGrid->SetRows(1);
        return;
    }
    // Variable names are brought up to date first, because ShowRow looks up each comment by the
    // variable name.
    array->UpdateVarName();
    const bool recording = m_bRecording;
    // Filling cells is not a user edit, so recording is off meanwhile. The former setting is put
    // back at the end instead of plain true, so a caller that had already switched it off keeps it
    // off.
    m_bRecording = false;
    m_pGrid->SetRedraw(false);
    const int rows = array->GetSize() + 1;
    m_pGrid->SetRows(rows);
    // With no data rows the range 1 to rows - 1 would run backwards.
    if (rows > 1) {
        Refresh(1);
        m_pGrid->SetRangeAlignment(1, 0, rows - 1, COL_COMMENT, kAlignLeftCentre);
    }
    for (int row = std::max(firstRow, 1); row < rows; ++row)
        ShowRow(row);
    m_pGrid->SetRedraw(true);
    m_bRecording = recording;
}

// Copies one item into its grid row, then applies format, fault marks and outline. The array is
// the source here; nothing is read back into it.
void CElemMonViewNew::ShowRow(int row) {
    const CElemMonItem* item = GetItem(row);
    if (!item)
        return;
    const int bits = item->GetCheckResult();
    CDataManageCenter* hub = theApp.GetDataCenter();
    m_pGrid->SetTextMatrix(row, COL_CHECK, QString::number(bits));
    // Rows from level 2 down are members and show just the member name, since their place in the
    // outline already tells the parent.
    m_pGrid->SetTextMatrix(row, COL_ELEM,
                           item->GetLevel() >= 2 ? item->GetMemberName() : item->GetElemName());
    m_pGrid->SetTextMatrix(row, COL_COMMENT, hub ? hub->GetVarOrElemComment(item->GetVarName()) : QString());
    // The current value is not taken from the item; the cell starts empty on every showing.
    m_pGrid->SetTextMatrix(row, COL_VALUE, QString());
    m_pGrid->SetTextMatrix(row, COL_NEW, item->GetNewValue());
    m_pGrid->SetTextMatrix(row, COL_FORMAT, FormatCaption(item->GetDisplayType()));
    m_pGrid->SetTextMatrix(row, COL_TYPE, item->GetDataTypeStr());
    // This must follow the new value's text, because ReformatCell reads the cell and writes it
    // back.
    ReformatCell(row, COL_NEW);
    ShowCellState(row, COL_ELEM, bits);
    ShowCellState(row, COL_NEW, bits);
    ShowOutline(row);
}

// Expects the grid to have the row already. Alignment is set again over all data rows, then the
// row is filled and the numbers from it onwards are renewed.
void CElemMonViewNew::ShowAppendedRow(int row) {
    const int last = m_pGrid->Rows() - 1;
    if (last >= 1)
        m_pGrid->SetRangeAlignment(1, 0, last, COL_COMMENT, kAlignLeftCentre);
    ShowRow(row);
    Refresh(row);
}

void CElemMonViewNew::ShowOutline(int row) {
    const CElemMonItem* item = GetItem(row);
    if (!item)
        return;
    m_pGrid->SetIsSubtotal(row, true);
    // Levels 0 and 1 both stand at outline level 0; a member at level 2 goes to 1 and one at level
    // 3 to 2.
    m_pGrid->SetRowOutlineLevel(row, item->GetLevel() >= 1 ? item->GetLevel() - 1 : 0);
    m_pGrid->SetIsCollapsed(row, CVSFlexGrid::OutlineExpanded);
    m_pGrid->SetRowHidden(row, false);
}

// Renews the comment column alone, leaving values and edits in place. The verifier data is rebuilt
// before the first lookup.
void CElemMonViewNew::RefreshComments() {
    RebuildVarVerifierData(false);
    CDataManageCenter* hub = theApp.GetDataCenter();
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        if (const CElemMonItem* item = GetItem(row))
            m_pGrid->SetTextMatrix(row, COL_COMMENT,
                                   hub ? hub->GetVarOrElemComment(item->GetVarName()) : QString());
    }
}

// Rewrites a cell's text in the row's display format. Strings stay as they are.
void CElemMonViewNew::ReformatCell(int row, int col) {
    const CElemMonItem* item = GetItem(row);
    if (!item || item->GetDataType() == ZQM_DATA_STRING)
        return;
    // A row with any check bit set keeps its new value exactly as entered, so the user can still
    // see and correct the text.
    if (col == COL_NEW && item->GetCheckResult() != 0)
        return;
    QString text = m_pGrid->TextMatrix(row, col);
    int type = item->GetDataType();
    QString marker;
    // A *POINTER value may begin with a marker character naming the pointed-to type. The marker is
    // taken off so that the rest can be formatted as that type, and is put back in front when the
    // cell is written.
    if (col == COL_VALUE && type == ZQM_DATA_ANY && !text.isEmpty() &&
        (text.front() == kRealMarker || text.front() == kIntMarker)) {
        marker = text.front();
        text.remove(0, 1);
        if (marker.front() == kRealMarker) {
            // Text with neither '#' nor '.' is taken as a whole number holding the REAL's 32 bits.
            // It is parsed as 64 bits so that unsigned values fit: 3212836864 is read in full and
            // the cast turns it into -1082130432 for g_IntToFloat.
            if (!text.contains(u'#') && !text.contains(u'.'))
                text = TransFloatToString(g_IntToFloat(std::int32_t(text.toLongLong())), -1);
            type = ZQM_DATA_REAL;
        } else {
            type = ZQM_DATA_INT;
        }
    }
    m_pGrid->SetTextMatrix(row, col, marker + FormatValueAs(text, item->GetDisplayType(), type));
}

// Marks a fault by underline and colour, and removes the mark again when the bit is clear. Only
// the element and new-value cells have a bit of their own; other columns are left alone.
void CElemMonViewNew::ShowCellState(int row, int col, int checkBits) {
    int bit = 0;
    if (col == COL_ELEM)
        bit = CHECK_ELEMENT;
    else if (col == COL_NEW)
        bit = CHECK_VALUE;
    else
        return;
    const bool faulty = (checkBits & bit) != 0;
    m_pGrid->SetCellFontUnderline(row, col, faulty);
    m_pGrid->SetCellForeColor(row, col, faulty ? kErrorColour : QColor(Qt::black));
}

// firstRow limits only the renumbering. The colour of the number column is set for all data rows,
// as it depends on the monitor state and not on the row.
void CElemMonViewNew::Refresh(int firstRow) {
    RefreshRowNumbers(firstRow);
    const int last = m_pGrid->Rows() - 1;
    if (last >= 1)
        m_pGrid->SetRangeBackColor(1, COL_ROW, last, COL_ROW,
                                   m_nMonitor ? kMonitorRowColour : QColor(240, 240, 240));
}

void CElemMonViewNew::SetMonitorState(int state) {
    // The field is set before Refresh, which picks the row-number colour from it.
    m_nMonitor = state;
    SetMonitorMode(state);
    Refresh(1);
    // When monitoring ends the force pictures no longer tell anything current, so state 0 replaces
    // them in every row.
    if (!m_nMonitor) {
        for (int row = 1; row < m_pGrid->Rows(); ++row)
            PrepareCellChange(row, COL_VALUE, 0);
    }
}

// Called with any column, but only the current-value cell carries a force picture.
void CElemMonViewNew::PrepareCellChange(int row, int col, int state) {
    if (col == COL_VALUE)
        m_pGrid->SetCellPicture(row, col, GetForcePicture(state));
}

// Tells the frame that the watched rows may have changed, and does nothing while not monitoring.
// The message is posted, so the frame handles it after the current grid event instead of in the
// middle of it.
void CElemMonViewNew::NotifyMonitorChanged() const {
    if (!m_nMonitor)
        return;
    if (CMainFrame* frame = theApp.GetMainFrame())
        platform::PostMessage(frame, WM_WATCH_LIST_CHANGED, 0, 0);
}

int CElemMonViewNew::GetFileID() {
    const CElemMonDoc* doc = GetElemMonDoc();
    return doc ? doc->GetFileId() : 0;
}

void CElemMonViewNew::OnDataModified() {
    if (CElemMonDoc* doc = GetElemMonDoc())
        doc->UpdateTitle();
}

void CElemMonViewNew::MarkDocumentModified() {
    if (CElemMonDoc* doc = GetElemMonDoc()) {
        doc->SetModifiedFlag(true);
        doc->UpdateTitle();
    }
}

QString CElemMonViewNew::GetClipFormat() {
    return u"ElemMonNew Clip Format"_qs;
}

QString CElemMonViewNew::GetClipFormatAlt() {
    return u"CF LR_ElemMonNew"_qs;
}

bool CElemMonViewNew::CanCopyColumn(int col) {
    // The columns left out are filled by the view or the monitor and not entered by the user, so a
    // copy has no use for them.
    return col != COL_ROW && col != COL_VALUE && col != COL_COMMENT && col != COL_CHECK;
}

// Narrower than the rules in OnCurrentCellChanged: type and format cells are refused here,
// although that method opens them with a list.
bool CElemMonViewNew::CanEditCell(int row, int col) {
    const CElemMonItem* item = GetItem(row);
    if (!item)
        return false;
    // Member rows from level 2 down take their names from the parent, so only rows up to level 1
    // can be renamed.
    if (col == COL_ELEM)
        return item->GetLevel() <= 1;
    if (col == COL_NEW)
        return IsValueWritable(row);
    return false;
}

void CElemMonViewNew::OnActivateView(bool activated) {
    CTableView::OnActivateView(activated);
    if (!activated) {
        CloseFindElemDlg();
        OnCurrentCellChanged();
        return;
    }
    // Monitoring may have started or stopped while another view was active. Comparing first avoids
    // recolouring every row when nothing changed.
    if (const int monitoring = FrameMonitorState(); monitoring != m_nMonitor)
        SetMonitorState(monitoring);
    NotifyMonitorChanged();
    const CMainFrame* frame = theApp.GetMainFrame();
    SetOnlineEditMode(frame ? frame->IsOnlineEdit() : 0);
    RefreshComments();
    OnCurrentCellChanged();
}

// Decides whether the current cell can be edited and with which list. A level 0 row opens its
// name, type, format and, if writable, new value; a level 1 row opens only its name; deeper rows
// open only format and, if writable, new value.
void CElemMonViewNew::OnCurrentCellChanged() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    // The list of the previous cell is dropped first, even on the early return. OnGridChangeEdit
    // also takes a non-empty list as the sign that a new value is picked and not typed.
    m_pGrid->SetComboList(QString());
    const CElemMonItem* item = GetItem(row);
    if (!item || col < 1) {
        m_pGrid->SetEditable(CVSFlexGrid::EditNone);
        return;
    }
    // Keeps the text as it was before any edit; OnGridStartEdit relies on it.
    m_strOldText = m_pGrid->TextMatrix(row, col);
    const int level = item->GetLevel();
    bool editable = false;
    if (level == 1) {
        editable = col == COL_ELEM;
    } else if (level >= 2 && col != COL_FORMAT && col != COL_NEW) {
        editable = false;
    } else {
        switch (col) {
        case COL_ELEM:
            editable = true;
            break;
        case COL_TYPE: {
            editable = true;
            // A variable's type is already settled, so its list holds that one type. A plain
            // element is offered the types allowed for it.
            const RowTarget target = ResolveRow(row);
            m_pGrid->SetComboList(target.variable ? target.typeText : GetElementTypeList(target.element));
            break;
        }
        case COL_FORMAT:
            editable = true;
            m_pGrid->SetComboList(FormatList(m_pGrid->TextMatrix(row, COL_TYPE)));
            break;
        case COL_NEW:
            editable = IsValueWritable(row);
            if (editable && item->GetDataType() == ZQM_DATA_BOOL)
                m_pGrid->SetComboList(u"ON|OFF"_qs);
            break;
        default:
            break;
        }
    }
    m_pGrid->SetEditable(editable ? CVSFlexGrid::EditKbdMouse : CVSFlexGrid::EditNone);
}

// Only clicks on the header or outside the cells matter here. A move to another cell closes the
// dialog through BeforeRowColChange.
void CElemMonViewNew::OnGridClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row < 1 || col < 0)
        CloseFindElemDlg();
}

void CElemMonViewNew::OnGridDblClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row < 1 || col < 1 || col == COL_COMMENT)
        return;
    // Tested before the cell is selected, so that the user learns why the value cannot be edited
    // instead of seeing no reaction.
    if (col == COL_NEW && !IsValueWritable(row)) {
        platform::MessageBoxByKey(u"210258"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                  m_pGrid->TextMatrix(row, COL_ELEM));
        return;
    }
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    // Called directly so that the editing rules are fresh even if the clicked cell was already
    // current.
    OnCurrentCellChanged();
    if (m_pGrid->Editable() == CVSFlexGrid::EditNone)
        return;
    // A fault mark is taken off for the time of the edit, so the text being corrected is not shown
    // as faulty.
    m_pGrid->SetCellFontUnderline(row, col, false);
    m_pGrid->SetCellForeColor(row, col, Qt::black);
    m_pGrid->EditCell();
}

void CElemMonViewNew::OnGridStartEdit(int row, int col, bool& cancel) {
    CTableView::OnGridStartEdit(row, col, cancel);
    // A name that already ends in '.' is waiting for a member, so the list opens at once without
    // another key.
    if (col == COL_ELEM && m_strOldText.endsWith(u'.'))
        ShowCompletionList(m_strOldText);
}

void CElemMonViewNew::OnGridChangeEdit() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (col == COL_ELEM) {
        // The flag keeps text that the view itself puts into the editor from opening the list
        // again.
        if (!m_bSettingEditText)
            ShowCompletionList(m_pGrid->EditText());
        return;
    }
    const bool listed =
        col == COL_TYPE || col == COL_FORMAT || (col == COL_NEW && !m_pGrid->ComboList().isEmpty());
    if (!listed || !GetItem(row))
        return;
    // A pick from a list takes effect at once, without waiting for the edit to end. The grid cell
    // is written first because the calls below are not handed the text. Renewing m_strOldText
    // makes a second pick in the same cell start from this one.
    m_pGrid->SetTextMatrix(row, col, m_pGrid->EditText());
    RecordCellEdit();
    m_strOldText = m_pGrid->TextMatrix(row, col);
    AfterCellChange(row, col);
    NotifyMonitorChanged();
}

void CElemMonViewNew::OnAfterEdit(int row, int col) {
    if (!GetItem(row))
        return;
    // Blanks around the entry are removed before it is recorded and evaluated.
    m_pGrid->SetTextMatrix(row, col, m_pGrid->TextMatrix(row, col).trimmed());
    RecordCellEdit();
    AfterCellChange(row, col);
    // Read after AfterCellChange, so that any change it makes to the cell's text is included.
    m_strOldText = m_pGrid->TextMatrix(row, col);
    if (m_nMonitor) {
        NotifyMonitorChanged();
        // While monitoring, finishing a new value also sends it.
        if (col == COL_NEW)
            RunCommand(ID_WRITE_SELECTION);
    }
}

// Adds table entry by keyboard: Down on the last row appends a row, and Enter walks right through
// the cells. A key dealt with here is set to 0 so that the grid does not act on it too; other keys
// return untouched.
void CElemMonViewNew::OnGridKeyDown(int& key, Qt::KeyboardModifiers) {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    const int last = m_pGrid->Rows() - 1;
    if (row < 1)
        return;
    if (key == Qt::Key_Down && row == last) {
        AppendRecordedRow();
        m_pGrid->Select(row + 1, col);
        key = 0;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter from the cell's editor ends the edit as Tab does, and the edit's end writes a new value
        // while monitoring; only then is the cell left.
        const bool edited = m_pGrid->IsEditing();
        m_pGrid->FinishEditing();
        if (col != COL_NEW) {
            // The step to the right stops at the comment column.
            m_pGrid->Select(row, std::min(col + 1, int(COL_COMMENT)));
        } else {
            if (row == last)
                AppendRecordedRow();
            // If an edit was just finished, OnAfterEdit has already run the write; without this
            // test the value would be written twice.
            if (m_nMonitor && !edited)
                RunCommand(ID_WRITE_SELECTION);
            // Enter on a new value goes on to the next row's element. On row 3 of 3, row 4 has
            // just been appended, and the row count is read again here to reach it.
            m_pGrid->Select(std::min(row + 1, m_pGrid->Rows() - 1), COL_ELEM);
        }
        key = 0;
    } else {
        return;
    }
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionFree);
}

bool CElemMonViewNew::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return CTableView::eventFilter(watched, event);
}

// Offers a key first to the open completion dialog, then leaves it to a running cell editor, and
// only then treats it as a table command. Returning true stops the key from reaching the grid.
bool CElemMonViewNew::HandleKey(QKeyEvent* key) {
    if (m_pFindElemDlg->isVisible() && m_pFindElemDlg->TakeKey(key->key()))
        return true;
    // During an edit, Ctrl+C or Delete must act on the editor's text and not on whole cells or
    // rows.
    if (m_pGrid->IsEditing())
        return false;
    // Only Ctrl and Shift are compared, so Delete on the number pad works like the main key, while
    // Ctrl+Shift+C matches nothing.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    int command = 0;
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_C)
        command = ID_EDIT_COPY;
    else if (mods == Qt::ControlModifier && key->key() == Qt::Key_V)
        command = ID_EDIT_PASTE;
    else if (mods == Qt::ControlModifier && key->key() == Qt::Key_X)
        command = ID_EDIT_CUT;
    else if (mods == Qt::ShiftModifier && key->key() == Qt::Key_Insert)
        command = ID_INSERT_ROW;
    else if (mods == Qt::ShiftModifier && key->key() == Qt::Key_Delete)
        command = ID_DELETE_ROWS;
    else if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete)
        command = ID_EDIT_CLEAR;
    if (command == 0)
        return false;
    RunCommand(command);
    return true;
}

void CElemMonViewNew::contextMenuEvent(QContextMenuEvent* event) {
    // The loaded menu owns the popup taken from it, so it has to stay alive until tracking is
    // over.
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_MONITOR_MENU);
    if (QMenu* popup = menu ? GetTemplatePopupMenu(menu.get()) : nullptr)
        TrackContextMenu(*popup, event->globalPos(), this);
}

void CElemMonViewNew::resizeEvent(QResizeEvent* event) {
    CTableView::resizeEvent(event);
    // A new size changes how many rows are on show, and the dialog would no longer sit at its
    // cell.
    NotifyMonitorChanged();
    CloseFindElemDlg();
}

void CElemMonViewNew::focusOutEvent(QFocusEvent* event) {
    CTableView::focusOutEvent(event);
    CloseFindElemDlg();
}
