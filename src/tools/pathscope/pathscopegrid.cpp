// The channel grid: the three channels with their names, types and display ranges, edited in place or
// through the channel dialog, with the completion list of the project's variables under a typed name.
#include "tools/pathscope/pathscopedlg.h"

#include "tools/common/channelnames.h"
#include "tools/common/elemselectdlg.h"
#include "tools/common/findlist.h"
#include "tools/common/monitorapp.h"
#include "tools/pathscope/trackchannels.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/gridpictures.h"
#include "baslet/widgets/ldfindelemdlg.h"

#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace pathscope {

namespace {

// Shares of the grid's client width.
constexpr double kColumnShares[CPathscopeDlg::kGridCols] = {0.08, 0.48, 0.08, 0.15, 0.15, 0.04};

// Without an application instance the list is empty, so callers can pass the result on unchecked.
QList<tagOscilloElem> ProjectVariables() {
    const CMonitorApp* app = CMonitorApp::Instance();
    return app ? app->GetProjectVariables() : QList<tagOscilloElem>();
}

} // namespace

// Row 0 is the header and rows 1 to 3 are the channels. The grid starts closed for editing;
// OnGridEnterCell then decides for each cell entered whether it opens.
void CPathscopeDlg::CreateGrid() {
    m_pGrid = new CVSFlexGrid(GetClient());
    m_pGrid->setObjectName(QString::number(IDC_GRID));
    m_pGrid->SetRows(4);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetCols(kGridCols);
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    m_pGrid->verticalHeader()->setVisible(false);
    m_pGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_pGrid, &CVSFlexGrid::Click, this, &CPathscopeDlg::OnGridClick);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] {
        if (m_pGrid->MouseRow() > 0 && m_pGrid->Editable() != CVSFlexGrid::EditNone)
            m_pGrid->EditCell();
    });
    connect(m_pGrid, &CVSFlexGrid::RowColChange, this, [this] {
        // The completion list belongs to the cell being left, so it goes before the new cell is
        // set up.
        CloseCompletionList();
        OnGridEnterCell();
    });
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, &CPathscopeDlg::OnGridBeforeEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CPathscopeDlg::OnGridAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::ChangeEdit, this, &CPathscopeDlg::OnGridChangeEdit);
    connect(m_pGrid, &CVSFlexGrid::ComboCloseUp, this, [](int, int col, bool& finish) {
        // Picking a type needs no Enter: closing the list ends the edit.
        if (col == COL_TYPE)
            finish = true;
    });
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        // While the list is open, Escape closes only the list; setting the key to 0 uses it up.
        if (m_pFindList->isVisible() && key == Qt::Key_Escape) {
            CloseCompletionList();
            key = 0;
        }
    });
}

void CPathscopeDlg::ResizeGridColumns() {
    if (!m_pGrid)
        return;
    const int client = m_pGrid->ClientWidth();
    // Widths are cut to whole pixels. The shares add up to 0.98, so a client width of 500 gives
    // 40, 240, 40, 75, 75 and 20, and 10 pixels stay free.
    for (int col = 0; col < kGridCols; ++col)
        m_pGrid->SetColWidth(col, int(client * kColumnShares[col]));
}

// Maps a grid row to an index into m_state.channels, or to -1 for the header, for no row and for a
// row without a channel. With two channels, row 2 gives 1 and row 3 gives -1 although the grid
// still shows it.
int CPathscopeDlg::ChannelOfRow(int row) const {
    return row >= 1 && row <= m_state.channels.size() ? row - 1 : -1;
}

void CPathscopeDlg::RebuildChannelTable() {
    m_pGrid->SetColumnHeaders(g_language.GetString(QStringLiteral("1052")));
    m_pGrid->SetCols(kGridCols);
    m_pGrid->SetRows(4);
    const QPixmap settings = DrawGridPicture(GridPicture::settings);
    // All three rows are filled even when fewer channels exist, because the axis names and ranges
    // do not depend on the channel list. Only name and type need a channel.
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        const int i = row - 1;
        m_pGrid->SetTextMatrix(row, COL_AXIS,
                               g_language.GetString(QString::fromLatin1(kTrackChannelKeys[i])));
        if (i < m_state.channels.size()) {
            const tagOscilloElem& channel = m_state.channels[i];
            m_pGrid->SetTextMatrix(row, COL_NAME, ChannelDisplayName(channel));
            m_pGrid->SetTextMatrix(row, COL_TYPE, TrackChannelTypeText(channel.dwDataType));
        }
        m_pGrid->SetTextMatrix(row, COL_MIN, QString::asprintf("%.0f", m_state.dMin[i]));
        m_pGrid->SetTextMatrix(row, COL_MAX, QString::asprintf("%.0f", m_state.dMax[i]));
        m_pGrid->SetCellPicture(row, COL_SETTINGS, settings);
        m_pGrid->SetCellPictureAlignment(row, COL_SETTINGS, Qt::AlignCenter);
    }
    m_pGrid->SetRangeAlignment(1, COL_AXIS, 3, COL_MAX, 1);
    ResizeGridColumns();
    // The grid keeps the height of its rows; the chart takes the rest.
    m_pGrid->setFixedHeight(m_pGrid->horizontalHeader()->sizeHint().height() +
                            m_pGrid->verticalHeader()->length() + 2 * m_pGrid->frameWidth());
}

void CPathscopeDlg::OnGridClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row < 1 || col < 0)
        CloseCompletionList();
    const int i = ChannelOfRow(row);
    if (i < 0 || col != COL_SETTINGS)
        return;
    // Moves the current cell to the header row, which ChannelOfRow maps to -1, so no channel cell
    // stays current behind the dialog. This happens even while sampling, when the dialog does not
    // open.
    m_pGrid->Select(0, COL_NAME);
    if (m_bSampling)
        return;
    tools::CElemSelectDlg dialog(false, tools::CElemSelectDlg::Form::WordOnly, ProjectVariables(), this);
    // The dialog edits its own element; the channel changes only when it is closed with OK.
    dialog.m_elem = m_state.channels[i];
    if (dialog.DoModal() != IDOK)
        return;
    m_state.channels[i] = dialog.m_elem;
    RebuildChannelTable();
}

void CPathscopeDlg::OnGridEnterCell() {
    // Every cell starts closed and the cases below open it. The ranges stay editable during a run
    // because they affect only the axes, while name and type determine what is being sampled.
    m_pGrid->SetCellEdit(false);
    const int i = ChannelOfRow(m_pGrid->Row());
    if (i < 0)
        return;
    switch (m_pGrid->Col()) {
    case COL_MIN:
    case COL_MAX:
        m_pGrid->SetCellEdit(true);
        break;
    case COL_NAME:
        m_pGrid->SetCellEdit(!m_bSampling);
        break;
    case COL_TYPE:
        if (!m_bSampling) {
            const QString choices = TrackTypeChoices(m_state.channels[i]);
            // An empty string means there is nothing to choose between, and the cell stays closed.
            if (!choices.isEmpty())
                m_pGrid->SetCellEdit(true, choices);
        }
        break;
    default:
        break;
    }
}

// A second gate beside OnGridEnterCell, which runs only when the current cell changes: a name or
// type cell opened before the start would otherwise still accept an edit during the run.
void CPathscopeDlg::OnGridBeforeEdit(int, int col, bool& cancel) {
    if (m_bSampling && col != COL_MIN && col != COL_MAX)
        cancel = true;
}

void CPathscopeDlg::OnGridAfterEdit(int row, int col) {
    const int i = ChannelOfRow(row);
    if (i < 0)
        return;
    switch (col) {
    case COL_NAME:
        OnChannelNameEdited(row);
        break;
    case COL_TYPE:
        m_state.channels[i].dwDataType = quint32(g_StrToDataType(m_pGrid->TextMatrix(row, col)));
        break;
    case COL_MIN:
    case COL_MAX: {
        // Ranges are whole numbers, with halves rounded away from zero: 12.6 becomes 13 and -2.5
        // becomes -3. Text that is not a number becomes 0. The rounded value is written back so
        // that the cell shows what is stored.
        const double value = std::round(m_pGrid->TextMatrix(row, col).toDouble());
        (col == COL_MIN ? m_state.dMin : m_state.dMax)[i] = value;
        m_pGrid->SetTextMatrix(row, col, QString::asprintf("%.0f", value));
        // With automatic fitting on and points present, the axes keep following the points and the
        // new limit is only stored. Otherwise it takes effect on the axes at once.
        RescaleAxes(true);
        break;
    }
    default:
        break;
    }
}

// Turns typed text into a channel. Empty text, the same name in another case and a name that
// TrackChannelForName rejects all put the old name back and leave the channel alone.
void CPathscopeDlg::OnChannelNameEdited(int row) {
    const int i = ChannelOfRow(row);
    if (i < 0)
        return;
    tagOscilloElem& channel = m_state.channels[i];
    const QString shown = ChannelDisplayName(channel);
    const QString typed = m_pGrid->TextMatrix(row, COL_NAME).trimmed();
    std::optional<tagOscilloElem> renamed;
    if (!typed.isEmpty() && typed.compare(shown, Qt::CaseInsensitive) != 0)
        renamed = TrackChannelForName(typed, channel, ProjectVariables());
    if (!renamed) {
        m_pGrid->SetTextMatrix(row, COL_NAME, shown);
        return;
    }
    // The colour stays with the channel's place in the list and does not come from the newly found
    // element.
    renamed->dwColor = channel.dwColor;
    channel = *renamed;
    m_pGrid->SetTextMatrix(row, COL_NAME, ChannelDisplayName(channel));
    m_pGrid->SetTextMatrix(row, COL_TYPE, g_DataTypeToStr(int(channel.dwDataType)));
}

// Runs on each change of the edited text. Installing the same event filter again is harmless, as
// Qt keeps it only once per object. The suppress flag is set while OnNamePicked fills the editor
// itself.
void CPathscopeDlg::OnGridChangeEdit() {
    if (m_bSuppressFindList || m_pGrid->Col() != COL_NAME)
        return;
    // The editor has the keys: the find list takes Enter, Escape and the arrows first.
    if (QLineEdit* editor = m_pGrid->GetEditor())
        editor->installEventFilter(this);
    ShowCompletionList(m_pGrid->EditText());
}

void CPathscopeDlg::ShowCompletionList(const QString& typed) {
    ShowVariableCompletions(*m_pFindList, *m_pGrid, ProjectVariables(), typed);
}

void CPathscopeDlg::CloseCompletionList() {
    if (m_pFindList && m_pFindList->isVisible())
        m_pFindList->hide();
}

// Takes a name chosen in the find list. With an editor open the name only goes into the editor,
// and the end of the edit commits it. Without one, the cell is written and OnGridAfterEdit is
// called directly, so both ways reach OnChannelNameEdited.
void CPathscopeDlg::OnNamePicked(const QString& name) {
    if (m_pGrid->IsEditing()) {
        // SetEditText can raise ChangeEdit, which would open the list again for the name just
        // picked.
        m_bSuppressFindList = true;
        m_pGrid->SetEditText(name);
        m_bSuppressFindList = false;
        return;
    }
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (ChannelOfRow(row) < 0 || col < 0)
        return;
    m_pGrid->SetTextMatrix(row, col, name);
    OnGridAfterEdit(row, col);
}

} // namespace pathscope
