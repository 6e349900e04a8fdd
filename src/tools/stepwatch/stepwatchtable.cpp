// The channel table under the chart: adding, renaming, retyping, recolouring, scaling, hiding, editing
// and deleting channels, the value and cursor columns, and the completion of project variables.
#include "tools/stepwatch/stepwatchdlg.h"

#include "tools/common/channelnames.h"
#include "tools/common/elemselectdlg.h"
#include "tools/common/findlist.h"
#include "tools/common/monitorapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/gridpictures.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartdefs.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace stepwatch {

namespace {

// Shares are looked up by column number and add up to 0.995, so the table just fits the client
// width. A column added without a share here would get 0 and be as wide as its content.
constexpr double kColumnShares[CStepwatchDlg::kTableCols] = {0.025, 0.17, 0.06, 0.04, 0.075, 0.07, 0.07,
                                                             0.07,  0.1,  0.1,  0.07, 0.07,  0.04, 0.035};

// Read afresh on every call, so a dialog or completion list works with the variables of that
// moment. Without an application object the list is empty.
QList<tagOscilloElem> ProjectVariables() {
    return CMonitorApp::Instance() ? CMonitorApp::Instance()->GetProjectVariables() : QList<tagOscilloElem>();
}

} // namespace

void CStepwatchDlg::CreateTable() {
    m_pTable = new CVSFlexGrid(GetClient());
    m_pTable->setObjectName(QString::number(IDC_TABLE));
    m_pTable->SetCols(kTableCols);
    m_pTable->SetRows(1);
    m_pTable->SetFixedRows(1);
    m_pTable->SetFixedCols(0);
    // Editing is off by default. OnTableEnterCell switches it on for a single cell at a time,
    // depending on the column and on whether sampling runs.
    m_pTable->SetEditable(CVSFlexGrid::EditNone);
    // Equal minimum and maximum pin the height at 7 * 22 + 4 = 158, so further channels scroll
    // instead of taking room from the chart.
    m_pTable->setMinimumHeight(7 * 22 + 4);
    m_pTable->setMaximumHeight(7 * 22 + 4);
    m_pTable->viewport()->installEventFilter(this);
    connect(m_pTable, &CVSFlexGrid::Click, this, &CStepwatchDlg::OnTableClick);
    // The row under the mouse is tested rather than the current row, so a double click on the
    // headings opens no editor for the cell that happens to be current.
    connect(m_pTable, &CVSFlexGrid::DblClick, this, [this] {
        if (m_pTable->MouseRow() > 0 && m_pTable->Editable() != CVSFlexGrid::EditNone)
            m_pTable->EditCell();
    });
    // The completion list gets each key first while it is shown. A key it takes is set to 0 and
    // goes no further here, so Down moves through the list without also adding a channel.
    connect(m_pTable, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (m_pCompletion->isVisible() && m_pCompletion->TakeKey(key)) {
            key = 0;
            return;
        }
        // Down on the last row appends a channel. With no channels the heading row is the last
        // row, so the key works in an empty table too. AddDefaultChannel itself refuses while
        // sampling or when the table is full.
        if (key == Qt::Key_Down && m_pTable->Row() == m_pTable->Rows() - 1)
            AddDefaultChannel();
    });
    connect(m_pTable, &CVSFlexGrid::EnterCell, this, &CStepwatchDlg::OnTableEnterCell);
    // Sampling may start after a cell was entered and made editable, so the state is checked again
    // when the edit begins. The scale stays open because changing it discards no points.
    connect(m_pTable, &CVSFlexGrid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        if (m_sampler.IsSampling() && col != COL_SCALE)
            cancel = true;
    });
    // Picking a type ends the edit at once, so the choice reaches OnTableAfterEdit without a
    // further key or click.
    connect(m_pTable, &CVSFlexGrid::ComboCloseUp, this, [](int, int col, bool& finish) {
        if (col == COL_TYPE)
            finish = true;
    });
    connect(m_pTable, &CVSFlexGrid::AfterEdit, this, &CStepwatchDlg::OnTableAfterEdit);
    // OnNamePicked also changes the editor's text. The flag keeps that change from opening the
    // list again.
    connect(m_pTable, &CVSFlexGrid::ChangeEdit, this, [this] {
        if (!m_bCompletionSuppressed && m_pTable->Col() == COL_NAME)
            ShowCompletionList(m_pTable->EditText());
    });
    // After scrolling, the list would no longer stand beside the cell it belongs to.
    connect(m_pTable, &CVSFlexGrid::AfterScroll, this, [this] { HideCompletionList(); });
    // Texts change cell by cell: the widths follow once the changes of the moment are all made.
    auto* widths = new QTimer(this);
    // No interval is set, so the timer fires once control returns to the event loop. Each further
    // change restarts it, and filling a whole table costs one resize.
    widths->setSingleShot(true);
    connect(widths, &QTimer::timeout, this, &CStepwatchDlg::ResizeTableColumns);
    connect(m_pTable->model(), &QAbstractItemModel::dataChanged, widths, qOverload<>(&QTimer::start));
}

// With 1000 to share out, a column with share 0.17 gets 170, or 200 if its content needs 200. The
// other columns do not shrink in return.
void CStepwatchDlg::ResizeTableColumns() {
    // A few pixels spare, so that rounding never calls for a scroll bar. A share too narrow for its heading
    // or a cell's text widens to it: the grid then scrolls sideways rather than cut the text.
    const int width = m_pTable->ClientWidth() - m_pTable->PixelsToTwips(kTableCols);
    for (int col = 0; col < kTableCols; ++col)
        m_pTable->SetColWidth(col, std::max(int(width * kColumnShares[col]), m_pTable->ContentWidth(col)));
}

// Takes a table row, not a channel number: row 1 belongs to m_series[0]. Row 0 is the heading and
// must not be passed.
void CStepwatchDlg::SetShownPicture(int row) {
    m_pTable->SetCellPicture(row, COL_SHOWN, ShownStatePicture(m_series[size_t(row - 1)]->IsVisible()));
    m_pTable->SetCellPictureAlignment(row, COL_SHOWN, Qt::AlignCenter);
}

// Lays the table out anew from m_state.channels, needed whenever the number of channels changes.
// Channel i stands in row i + 1 and is drawn by m_series[i], so both lists must already agree when
// this runs.
void CStepwatchDlg::RebuildChannelTable() {
    m_pTable->SetColumnHeaders(Text("210447"));
    m_pTable->SetRows(int(m_state.channels.size()) + 1);
    // The picture in the heading works as a button: OnTableClick adds a channel when this cell is
    // clicked.
    m_pTable->SetCellPicture(0, COL_SHOWN, DrawGridPicture(GridPicture::add));
    m_pTable->SetCellPictureAlignment(0, COL_SHOWN, Qt::AlignCenter);
    for (int i = 0; i < m_state.channels.size(); ++i) {
        const int row = i + 1;
        SetShownPicture(row);
        FillChannelRow(i);
        for (const auto& [col, picture] :
             {std::pair{int(COL_EDIT), GridPicture::settings}, {int(COL_DELETE), GridPicture::remove}}) {
            m_pTable->SetCellPicture(row, col, DrawGridPicture(picture));
            m_pTable->SetCellPictureAlignment(row, col, Qt::AlignCenter);
        }
        for (int col = COL_SCALE; col <= COL_DVALUE; ++col)
            m_pTable->SetCellAlignment(row, col, Qt::AlignRight | Qt::AlignVCenter);
    }
    ResizeTableColumns();
}

// Writes the cells that come from the record and its series. The pictures and alignments are left
// to RebuildChannelTable, so an edited channel can be refreshed by this method alone.
void CStepwatchDlg::FillChannelRow(int channel) {
    const tagOscilloElem& record = m_state.channels[channel];
    const int row = channel + 1;
    const CChartLineSerie* serie = m_series[size_t(channel)];
    m_pTable->SetTextMatrix(row, COL_NAME, ChannelDisplayName(record));
    m_pTable->SetTextMatrix(row, COL_TYPE, g_DataTypeToStr(int(record.dwDataType)));
    // The swatch shows the colour of the series, not of the record, so a caller that changes the
    // colour must set it on the series first.
    m_pTable->SetCellBackColor(row, COL_COLOUR, serie->GetColor());
    m_pTable->SetTextMatrix(row, COL_SCALE, QString::asprintf("%f", serie->m_dScale));
    // Values shown so far may belong to a former variable or type. They stay blank until
    // UpdateValueColumns and UpdateCursorReadout fill them again.
    for (int col = COL_LAST; col <= COL_DVALUE; ++col)
        m_pTable->SetTextMatrix(row, col, QString());
}

void CStepwatchDlg::UpdateValueColumns() {
    for (int i = 0; i < m_state.channels.size(); ++i) {
        const CChartLineSerie* serie = m_series[size_t(i)];
        const int type = int(m_state.channels[i].dwDataType);
        double minimum = 0, maximum = 0;
        // The tests run left to right, so the last point is read and the limits are used only if
        // there are points and GetYMinMax succeeded. A hidden or empty series shows blanks rather
        // than zeros.
        const bool any =
            serie->IsVisible() && serie->GetPointsCount() > 0 && serie->GetYMinMax(minimum, maximum);
        m_pTable->SetTextMatrix(i + 1, COL_LAST,
                                any ? FormatValue(serie->GetYPointValue(serie->GetPointsCount() - 1), type)
                                    : QString());
        m_pTable->SetTextMatrix(i + 1, COL_MIN, any ? FormatValue(minimum, type) : QString());
        m_pTable->SetTextMatrix(i + 1, COL_MAX, any ? FormatValue(maximum, type) : QString());
    }
}

// Fills both cursor columns and the two difference columns for each channel. Pass refresh to have
// the grid repainted as well.
void CStepwatchDlg::UpdateCursorReadout(bool refresh) {
    double t[2] = {m_cursors[0]->GetValue(), m_cursors[1]->GetValue()};
    // The cursors can be dragged past each other. Sorting puts the left one in the first column:
    // with cursors at 800 and 300 the columns are looked up at 300 and 800, and the differences
    // run from left to right.
    if (t[0] > t[1])
        std::swap(t[0], t[1]);
    for (int i = 0; i < m_state.channels.size(); ++i) {
        const int row = i + 1;
        // Cleared before anything is looked up, so that a hidden series, switched-off cursors or a
        // cursor without a point leave no old reading behind.
        for (int col = COL_CURSOR1; col <= COL_DVALUE; ++col)
            m_pTable->SetTextMatrix(row, col, QString());
        const CChartLineSerie* serie = m_series[size_t(i)];
        if (!m_bCursors || !serie->IsVisible())
            continue;
        const int type = int(m_state.channels[i].dwDataType);
        size_t found[2] = {0, 0};
        bool has[2] = {false, false};
        // The column is computed as COL_CURSOR1 + c, so the two cursor columns must stay next to
        // each other.
        for (int c = 0; c < 2; ++c) {
            has[c] = serie->FindNearestPoint(t[c], found[c], false);
            if (has[c])
                m_pTable->SetTextMatrix(
                    row, COL_CURSOR1 + c,
                    QString::asprintf("%d", g_TruncToInt32(serie->GetXPointValue(found[c]))) + u',' +
                        FormatValue(serie->GetYPointValue(found[c]), type, true));
        }
        // The differences are taken between the points found, not between the cursor positions. If
        // cursors at 103 and 197 find points at 100 and 200, the time difference reads 100, not
        // 94.
        if (has[0] && has[1]) {
            m_pTable->SetTextMatrix(row, COL_DTIME,
                                    QString::asprintf("%d", g_TruncToInt32(serie->GetXPointValue(found[1]) -
                                                                           serie->GetXPointValue(found[0]))));
            m_pTable->SetTextMatrix(
                row, COL_DVALUE,
                FormatValue(serie->GetYPointValue(found[1]) - serie->GetYPointValue(found[0]), type, true));
        }
    }
    if (refresh)
        m_pTable->viewport()->update();
}

// Expects the channel to be in m_state.channels at this position already, since the rebuild below
// reads it from there. Series are reused after a deletion, so points, scale, offset and trigger
// mark of a former channel are reset here.
void CStepwatchDlg::SetUpNewSerie(int position, quint32 colour, bool step) {
    CChartLineSerie* serie = m_series[size_t(position)];
    serie->ClearSerie();
    serie->m_bBitChannel = step ? 1 : 0;
    serie->m_dOffset = 0;
    serie->m_dScale = 1.0;
    serie->m_dTriggerMark = -1;
    serie->SetColor(ColorFromColorRef(colour));
    serie->SetVisible(true);
    RebuildChannelTable();
    if (m_state.bStacked)
        ApplyStacking(false);
    UpdateCursorReadout();
    UpdateValueColumns();
}

// Adds an integer channel named D0 without asking. It gives up silently while sampling or at
// kMaxChannels, which lets the key and click handlers call it without checks of their own.
void CStepwatchDlg::AddDefaultChannel() {
    if (m_sampler.IsSampling() || m_state.channels.size() >= kMaxChannels)
        return;
    const int position = int(m_state.channels.size());
    tagOscilloElem channel;
    channel.strName = u"D0"_qs;
    channel.dwDataType = ZQM_DATA_INT;
    channel.dwColor = SequenceDefaultColor(position);
    m_state.channels.append(channel);
    SetUpNewSerie(position, channel.dwColor, false);
}

// Asks for the channel in a dialog. The record is appended after OK, so cancelling changes
// nothing. The colour offered depends on the position the channel will take.
void CStepwatchDlg::OnAddChannel() {
    if (m_state.channels.size() >= kMaxChannels) {
        ShowMessage("210832");
        return;
    }
    const int position = int(m_state.channels.size());
    tools::CElemSelectDlg dialog(true, tools::CElemSelectDlg::Form::Full, ProjectVariables(), this);
    dialog.m_elem.dwColor = SequenceDefaultColor(position);
    if (dialog.DoModal() != IDOK)
        return;
    m_state.channels.append(dialog.m_elem);
    SetUpNewSerie(position, dialog.m_elem.dwColor, dialog.m_elem.dwDataType == ZQM_DATA_BOOL);
}

// Used when a channel comes to stand for another variable or type: the collected points no longer
// fit and are dropped, as is the trigger mark. Unlike SetUpNewSerie it keeps scale, offset, colour
// and visibility.
void CStepwatchDlg::ResetSerieForChannel(int channel) {
    CChartLineSerie* serie = m_series[size_t(channel)];
    // Redrawing is held back until the series is consistent again, so the chart does not draw a
    // half-reset one.
    m_pChart->EnableRefresh(false);
    serie->ClearSerie();
    serie->m_bBitChannel = m_state.channels[channel].dwDataType == ZQM_DATA_BOOL ? 1 : 0;
    serie->m_dTriggerMark = -1;
    m_pChart->EnableRefresh(true);
    FillChannelRow(channel);
}

// Removes the record after a confirmation and keeps series, trigger and table in step with the
// remaining channels. OnTableClick calls it only while no sampling runs.
void CStepwatchDlg::DeleteChannel(int channel) {
    if (platform::MessageBoxByKey(u"1019"_qs, platform::MB_YESNO) != platform::IDYES)
        return;
    m_state.channels.removeAt(channel);
    // The series is not destroyed but moved to the end for later reuse. With series A B C D,
    // deleting channel 1 gives A C D B. The pointer is saved first because the shift overwrites
    // its place.
    CChartLineSerie* moved = m_series[size_t(channel)];
    std::move(m_series.begin() + channel + 1, m_series.end(), m_series.begin() + channel);
    m_series.back() = moved;
    // The shift changed the positions, so each series is told its new channel number.
    for (size_t k = 0; k < m_series.size(); ++k)
        m_series[k]->m_nChannelIndex = int(k);
    moved->SetVisible(false);
    moved->ClearSerie();
    moved->m_dTriggerMark = -1;
    // The trigger refers to its channel by position. If it watches channel 3, deleting 3 switches
    // it off, deleting 1 makes it 2, and deleting 5 leaves it alone.
    if (m_state.nTriggerEnable) {
        if (m_state.nTriggerChannel == channel) {
            m_state.nTriggerEnable = m_state.nTriggerChannel = m_state.nTriggerCondition = 0;
            m_state.dTriggerValue = 0;
        } else if (m_state.nTriggerChannel > channel) {
            --m_state.nTriggerChannel;
        }
    }
    RebuildChannelTable();
    if (!m_state.channels.isEmpty() && m_state.bStacked)
        ApplyStacking(false);
    UpdateCursorReadout();
    m_pChart->RefreshCtrl();
}

void CStepwatchDlg::OnTableClick() {
    const int row = m_pTable->MouseRow();
    const int col = m_pTable->MouseCol();
    if (row < 1 || col < 0)
        HideCompletionList();
    if (row == 0 && col == COL_SHOWN) {
        AddDefaultChannel();
        return;
    }
    if (row < 1 || row > m_state.channels.size())
        return;
    const int channel = row - 1;
    CChartLineSerie* serie = m_series[size_t(channel)];
    const bool idle = !m_sampler.IsSampling();
    // Moves the current cell to the heading row, where OnTableEnterCell leaves editing off, before
    // the action changes or removes the clicked row.
    if (col == COL_SHOWN || col == COL_COLOUR || (idle && (col == COL_EDIT || col == COL_DELETE)))
        m_pTable->Select(0, COL_NAME);
    switch (col) {
    case COL_SHOWN:
        // Hiding keeps the points. The readings of a hidden series are blank, so both groups of
        // columns are worked out again. This and the colour may change while sampling runs.
        serie->SetVisible(!serie->IsVisible());
        SetShownPicture(row);
        UpdateCursorReadout();
        UpdateValueColumns();
        m_pChart->RefreshCtrl();
        break;
    case COL_COLOUR:
        if (const std::optional<QColor> colour = platform::PromptColour(QString(), serie->GetColor())) {
            // Pure black from this prompt is stored as 1, 1, 1, which looks the same but differs
            // from the value 0.
            const QColor chosen = *colour == QColor(0, 0, 0) ? QColor(1, 1, 1) : *colour;
            m_state.channels[channel].dwColor = ColorRefFromColor(chosen);
            serie->SetColor(chosen);
            m_pTable->SetCellBackColor(row, COL_COLOUR, chosen);
            m_pChart->RefreshCtrl();
        }
        break;
    case COL_EDIT:
        if (idle) {
            tools::CElemSelectDlg dialog(false, tools::CElemSelectDlg::Form::Full, ProjectVariables(), this);
            dialog.m_elem = m_state.channels[channel];
            // The dialog starts from the colour now drawn, whatever the record holds.
            dialog.m_elem.dwColor = ColorRefFromColor(serie->GetColor());
            if (dialog.DoModal() != IDOK)
                break;
            m_state.channels[channel] = dialog.m_elem;
            // Must come before ResetSerieForChannel, which refills the row and takes the swatch
            // from the series.
            serie->SetColor(ColorFromColorRef(dialog.m_elem.dwColor));
            ResetSerieForChannel(channel);
        }
        break;
    case COL_DELETE:
        if (idle)
            DeleteChannel(channel);
        break;
    default:
        break;
    }
}

void CStepwatchDlg::OnTableEnterCell() {
    // Switched off first, so that the early return for the heading row leaves the cell read-only.
    m_pTable->SetEditable(CVSFlexGrid::EditNone);
    const int row = m_pTable->Row();
    const int col = m_pTable->Col();
    if (row < 1 || row > m_state.channels.size())
        return;
    const bool idle = !m_sampler.IsSampling();
    // The scale can be edited at any time, the name and type only between runs, since changing
    // those drops the collected points.
    bool editable = col == COL_SCALE || (idle && col == COL_NAME);
    QString choices;
    if (idle && col == COL_TYPE) {
        choices = ChannelTypeChoices(m_state.channels[row - 1]);
        // A channel for which no type choices are offered keeps its type cell read-only.
        editable = !choices.isEmpty();
    }
    m_pTable->SetColComboList(COL_TYPE, choices);
    if (editable)
        m_pTable->SetEditable(CVSFlexGrid::EditKbdMouse);
}

// Takes the finished text of a cell into the channel. OnNamePicked calls it too, for names chosen
// while no editor is open.
void CStepwatchDlg::OnTableAfterEdit(int row, int col) {
    if (row < 1 || row > m_state.channels.size())
        return;
    const int channel = row - 1;
    const QString text = m_pTable->TextMatrix(row, col);
    if (col == COL_SCALE) {
        // Text that is no number converts to 0. Values closer to zero than 1e-6 are moved out to
        // it with their sign kept: "abc" gives 0.000001 and -0.0000001 gives -0.000001. That is
        // also the smallest step the six decimals of the cell can show.
        double value = text.trimmed().toDouble();
        if (value >= 0 && value < 1e-6)
            value = 1e-6;
        else if (value < 0 && value > -1e-6)
            value = -1e-6;
        m_series[size_t(channel)]->m_dScale = value;
        m_pTable->SetTextMatrix(row, col, QString::asprintf("%f", value));
        m_pChart->RefreshCtrl();
    } else if (col == COL_TYPE) {
        const auto type = quint32(g_StrToDataType(text));
        // Picking the same type again must not clear the points already collected.
        if (type == m_state.channels[channel].dwDataType)
            return;
        m_state.channels[channel].dwDataType = type;
        ResetSerieForChannel(channel);
    } else if (col == COL_NAME) {
        OnChannelNameEdited(row);
    }
}

// ChannelForTypedName turns the text into a whole record or rejects it. A rejected name is
// replaced in the cell by the channel's present one, and the channel keeps its points. An accepted
// one may bring other properties along, so the row is filled anew.
void CStepwatchDlg::OnChannelNameEdited(int row) {
    const int channel = row - 1;
    HideCompletionList();
    const std::optional<tagOscilloElem> made = ChannelForTypedName(
        m_pTable->TextMatrix(row, COL_NAME).trimmed(), m_state.channels[channel], ProjectVariables());
    if (!made) {
        m_pTable->SetTextMatrix(row, COL_NAME, ChannelDisplayName(m_state.channels[channel]));
        return;
    }
    m_state.channels[channel] = *made;
    ResetSerieForChannel(channel);
}

void CStepwatchDlg::ShowCompletionList(const QString& typed) {
    ShowVariableCompletions(*m_pCompletion, *m_pTable, ProjectVariables(), typed);
}

void CStepwatchDlg::HideCompletionList() {
    if (m_pCompletion && m_pCompletion->isVisible())
        m_pCompletion->hide();
}

// With an editor open, the name goes into it and is taken over when the edit ends. Otherwise it is
// written to the current cell and OnTableAfterEdit is called directly, as no edit will end to do
// so.
void CStepwatchDlg::OnNamePicked(const QString& name) {
    HideCompletionList();
    if (m_pTable->IsEditing()) {
        m_bCompletionSuppressed = true;
        m_pTable->SetEditText(name);
        m_bCompletionSuppressed = false;
        return;
    }
    const int row = m_pTable->Row();
    if (row < 1 || row > m_state.channels.size())
        return;
    m_pTable->SetTextMatrix(row, m_pTable->Col(), name);
    OnTableAfterEdit(row, m_pTable->Col());
}

} // namespace stepwatch
