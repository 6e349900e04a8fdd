// The channel grid under the trace chart: adding, naming, typing, colouring, scaling, hiding, editing
// and deleting channels, the value and cursor columns, symbol completion of names and the chart tooltip.
#include "ladrion/monitor/elemgraphicmonview.h"

#include "ladrion/monitor/elemselectdlg.h"
#include "ladrion/monitor/tracevalues.h"

#include "baslet/widgets/gridpictures.h"
#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/operand.h"
#include "baslet/elements/oscillovalues.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Shares of the client width, together the whole of it.
constexpr double kColumnShares[CElemGraphicMonView::kGridCols] = {0.02, 0.165, 0.06, 0.04, 0.08, 0.07, 0.07,
                                                                  0.07, 0.1,   0.1,  0.07, 0.07, 0.04, 0.035};
// The completion list grows to this many lines; with more entries ShowCompletion keeps the height
// and widens the list by 10 pixels.
constexpr int kMaxListLines = 6;
// The one symbol class CheckChannelName accepts for a typed element address.
constexpr int kPlainElementClass = 2;
constexpr int kAddPicture = 631;
constexpr int kPictureColumnPixels = 24; // a 16-pixel picture and the header's margins

// The grid's pictures: 521 shown, 523 hidden, 631 add, 638 delete, 639 edit.
QPixmap Picture(int id) {
    switch (id) {
    case 521:
        return DrawGridPicture(GridPicture::shown);
    case 523:
        return DrawGridPicture(GridPicture::hidden);
    case 631:
        return DrawGridPicture(GridPicture::add);
    case 638:
        return DrawGridPicture(GridPicture::remove);
    default:
        return DrawGridPicture(GridPicture::edit);
    }
}

// The register letters and number of an element text ("C250" -> "C", 250).
bool SplitElement(const QString& text, QString& area, std::uint32_t& number) {
    // Everything from the first digit on must be a number: "D10.3" fails in toUInt, "250" fails
    // because its area is empty. Both outputs are written even when the result is false, so
    // callers must test it first.
    qsizetype digit = 0;
    while (digit < text.size() && !text[digit].isDigit())
        ++digit;
    area = text.left(digit).toUpper();
    bool ok = false;
    number = text.mid(digit).toUInt(&ok);
    return ok && !area.isEmpty();
}

} // namespace

// Builds the grid with its heading row alone; FillChannelGrid adds the rest. Since row 0 is the
// heading, grid row r belongs to m_channels[r - 1] and m_series[r - 1], an offset the methods
// below rely on.
void CElemGraphicMonView::CreateChannelGrid() {
    m_pGrid = new CVSFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGridId));
    m_pGrid->SetColumnHeaders(g_language.GetString(QStringLiteral("210447")));
    m_pGrid->SetCols(kGridCols);
    m_pGrid->SetRows(1);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    // Editing is off by default; OnGridEnterCell turns it on for the cell just entered if that
    // cell may change.
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    SetGridPicture(0, COL_SHOW, kAddPicture);
    ResizeGridColumns();
    m_pGrid->viewport()->installEventFilter(this);
    // The completion list belongs to the cell being left, so it closes before the new cell's edit
    // rules are set.
    connect(m_pGrid, &CVSFlexGrid::RowColChange, this, [this] {
        CloseCompletion();
        OnGridEnterCell();
    });
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, &CElemGraphicMonView::OnGridBeforeEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CElemGraphicMonView::OnGridAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::Click, this, &CElemGraphicMonView::OnGridClick);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CElemGraphicMonView::OnGridDblClick);
    connect(m_pGrid, &CVSFlexGrid::ChangeEdit, this, &CElemGraphicMonView::OnGridChangeEdit);
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (!m_pCompletion->isVisible())
            return;
        if (key == Qt::Key_Escape) {
            CloseCompletion();
            // The key arrives by reference; zeroing it keeps Escape from also acting on the cell
            // edit, so the first press closes just the list.
            key = 0;
        }
    });
}

void CElemGraphicMonView::ResizeGridColumns() {
    const int client = m_pGrid->ClientWidth();
    // The picture columns keep room for their pictures in a narrow window.
    const int pictureWidth = m_pGrid->PixelsToTwips(kPictureColumnPixels);
    // Each column shows its heading and cells whole; a window too narrow for them scrolls.
    for (int col = 0; col < kGridCols; ++col) {
        const int width = int(client * kColumnShares[col]);
        const bool picture = col == COL_SHOW || col == COL_EDIT || col == COL_DELETE;
        m_pGrid->FitColWidth(col, picture ? std::max(width, pictureWidth) : width);
    }
}

void CElemGraphicMonView::SetGridPicture(int row, int col, int picture) {
    m_pGrid->SetCellPicture(row, col, Picture(picture));
    m_pGrid->SetCellPictureAlignment(row, col, Qt::AlignCenter);
    // The add picture stands alone in the header: its tip says what a click on it does.
    m_pGrid->SetCellToolTip(row, col,
                            picture == kAddPicture ? g_language.GetString(u"3962330"_qs) : QString());
}

// Room for the heading and at least three channels, so the grid does not shrink below four rows: 0
// to 3 channels give 4 rows, 5 give 6. With 24-pixel rows, 5 channels need 6 * 24 + 4 = 148
// pixels.
int CElemGraphicMonView::GridHeight() const {
    const int rows = m_channels.size() < 3 ? 4 : int(m_channels.size()) + 1;
    return rows * m_pGrid->verticalHeader()->defaultSectionSize() + 4;
}

void CElemGraphicMonView::ApplyGridHeight() {
    LayoutView();
}

// Takes the grid row, not the channel index, so the heading row 0 must not be passed.
void CElemGraphicMonView::SetVisiblePicture(int row) {
    const bool shown = m_series[std::size_t(row - 1)]->IsVisible();
    SetGridPicture(row, COL_SHOW, shown ? 521 : 523);
}

// Name and type come from the channel record, but colour, scale and visibility from the series, so
// the series must be up to date before this runs.
void CElemGraphicMonView::FillChannelRow(int channel) {
    const tagOscilloElem& record = m_channels[channel];
    const int row = channel + 1;
    const CChartLineSerie* serie = m_series[std::size_t(channel)];
    SetVisiblePicture(row);
    m_pGrid->SetTextMatrix(row, COL_NAME, TraceChannelDisplayName(record));
    m_pGrid->SetTextMatrix(row, COL_TYPE, g_DataTypeToStr(int(record.dwDataType)));
    m_pGrid->SetCellBackColor(row, COL_COLOUR, serie->GetColor());
    m_pGrid->SetTextMatrix(row, COL_SCALE, QString::asprintf("%f", serie->m_dScale));
    // Blanks the last, minimum, maximum, cursor and difference cells, which relies on these
    // columns being consecutive. Callers that fill a single row have just emptied its curve;
    // FillChannelGrid has to write the values again.
    for (int col = COL_LAST; col <= COL_DVALUE; ++col)
        m_pGrid->SetTextMatrix(row, col, QString());
    SetGridPicture(row, COL_EDIT, 639);
    SetGridPicture(row, COL_DELETE, 638);
}

// Rebuilds all rows from m_channels, which must already agree with m_series. The cursor columns
// are left blank, so callers follow up with UpdateCursorColumns.
void CElemGraphicMonView::FillChannelGrid() {
    m_pGrid->SetRows(int(m_channels.size()) + 1);
    SetGridPicture(0, COL_SHOW, kAddPicture);
    for (int i = 0; i < m_channels.size(); ++i)
        FillChannelRow(i);
    UpdateValueColumns();
    ResizeGridColumns(); // a long channel name shows whole
}

void CElemGraphicMonView::UpdateValueColumns() {
    for (int i = 0; i < m_channels.size(); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        const int type = int(m_channels[i].dwDataType);
        double minimum = 0, maximum = 0;
        // The point count is tested first because without points there is no last index, count -
        // 1, to read. A channel without points gets three blank cells.
        const bool any = serie->GetPointsCount() > 0 && serie->GetYMinMax(minimum, maximum);
        m_pGrid->SetTextMatrix(
            i + 1, COL_LAST,
            any ? FormatOscilloValue(serie->GetYPointValue(serie->GetPointsCount() - 1), type) : QString());
        m_pGrid->SetTextMatrix(i + 1, COL_MIN, any ? FormatOscilloValue(minimum, type) : QString());
        m_pGrid->SetTextMatrix(i + 1, COL_MAX, any ? FormatOscilloValue(maximum, type) : QString());
    }
}

void CElemGraphicMonView::UpdateCursorColumns() {
    double t[2] = {m_pCursors[0]->GetValue(), m_pCursors[1]->GetValue()};
    // The cursors can be dragged past each other; sorting puts the earlier one in the first cursor
    // column whichever object it is.
    if (t[0] > t[1])
        std::swap(t[0], t[1]);
    for (int i = 0; i < m_channels.size(); ++i) {
        const int row = i + 1;
        // Blanked before the cursor test, so old texts do not stay when the cursors are switched
        // off or a curve has no point near one.
        for (int col = COL_CURSOR1; col <= COL_DVALUE; ++col)
            m_pGrid->SetTextMatrix(row, col, QString());
        if (!m_flags.bCursors)
            continue;
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        const int type = int(m_channels[i].dwDataType);
        std::size_t found[2] = {0, 0};
        bool has[2] = {false, false};
        for (int c = 0; c < 2; ++c) {
            has[c] = serie->FindNearestPoint(t[c], found[c], false);
            if (has[c])
                m_pGrid->SetTextMatrix(
                    row, COL_CURSOR1 + c,
                    QStringLiteral("%1,%2")
                        .arg(qint64(serie->GetXPointValue(found[c])))
                        .arg(FormatOscilloValue(serie->GetYPointValue(found[c]), type, true)));
        }
        // The differences are taken between the points found, not between the cursor positions:
        // cursors at 104 and 251 with nearest points at 100 and 250 give a time of 150, not 147.
        // Both points are needed, otherwise the two cells stay blank.
        if (has[0] && has[1]) {
            m_pGrid->SetTextMatrix(
                row, COL_DTIME,
                QString::number(qint64(serie->GetXPointValue(found[1]) - serie->GetXPointValue(found[0]))));
            m_pGrid->SetTextMatrix(
                row, COL_DVALUE,
                FormatOscilloValue(serie->GetYPointValue(found[1]) - serie->GetYPointValue(found[0]), type,
                                   true));
        }
    }
}

// Builds one line per channel in grid order, with "--" for a hidden channel or one without a
// matching point. The X put in front is that of the last channel that had a point, which is why it
// is added after the loop. If no channel had one, the text is empty and there is no tip.
QString CElemGraphicMonView::ChartTipText(double x) const {
    QString lines;
    bool any = false;
    double at = 0;
    for (int i = 0; i < m_channels.size(); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        const QString name = m_pGrid->TextMatrix(i + 1, COL_NAME);
        std::size_t index = 0;
        if (!serie->IsVisible() || !serie->FindNearestPoint(x, index, true)) {
            lines += QStringLiteral("\r\n%1=--").arg(name);
            continue;
        }
        any = true;
        at = serie->GetXPointValue(index);
        lines +=
            QStringLiteral("\r\n%1=%2")
                .arg(name, FormatOscilloValue(serie->GetYPointValue(index), int(m_channels[i].dwDataType)));
    }
    return any ? QString::asprintf("X=%.03f", at) + lines : QString();
}

void CElemGraphicMonView::OnGridEnterCell() {
    // Switched off before the row check, so that entering the heading does not inherit the right
    // to edit from the cell left.
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (row < 1 || row > m_channels.size())
        return;
    const tagOscilloElem& channel = m_channels[row - 1];
    // The scale changes only how a curve is drawn and may be edited during a running trace; name
    // and type decide what is traced and need it stopped.
    bool editable = col == COL_SCALE;
    if (!m_bRunning && col == COL_NAME)
        editable = true;
    // A type can be picked only for a plain element address. Symbol channels, known by the '#' in
    // their name, and axis channels are left out, as are elements for which TraceTypeChoices
    // offers nothing.
    if (!m_bRunning && col == COL_TYPE && !channel.strName.contains(u'#') && !IsAxisChannel(channel)) {
        QString area;
        std::uint32_t number = 0;
        const QString choices =
            SplitElement(channel.strName, area, number) ? TraceTypeChoices(area, number) : QString();
        if (!choices.isEmpty()) {
            m_pGrid->SetComboList(choices);
            editable = true;
        }
    }
    // The combo list is a setting of the whole grid; without this reset the type choices would
    // appear when a name or scale is edited.
    if (col != COL_TYPE)
        m_pGrid->SetComboList(QString());
    if (editable)
        m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
}

// Repeats the running test of OnGridEnterCell, because a trace may start while the current cell is
// still marked editable.
void CElemGraphicMonView::OnGridBeforeEdit(int, int col, bool& cancel) {
    if (m_bRunning && col != COL_SCALE)
        cancel = true;
}

void CElemGraphicMonView::OnGridDblClick() {
    if (m_pGrid->Rows() > 1 && m_pGrid->Editable() != CVSFlexGrid::EditNone)
        m_pGrid->EditCell();
}

// Empties a curve and resets what depended on its points. The bit flag is taken from the channel
// record, so dwDataType must be set before this call, as the callers here do.
void CElemGraphicMonView::ClearChannelCurve(int i) {
    CChartLineSerie* serie = m_series[std::size_t(i)];
    serie->ClearSerie();
    serie->m_dTriggerMark = -1;
    serie->m_dExtraOffset = 0;
    serie->m_bBitChannel = m_channels[i].dwDataType == ZQM_DATA_BOOL ? 1 : 0;
}

void CElemGraphicMonView::OnGridAfterEdit(int row, int col) {
    if (row < 1 || row > m_channels.size())
        return;
    const int i = row - 1;
    const QString text = m_pGrid->TextMatrix(row, col);
    if (col == COL_SCALE) {
        double v = ReadNumberText(text);
        // Keeps the scale away from zero without losing its sign: -0.0000001 becomes -0.000001,
        // while 0 and -0 both become 0.000001. The corrected number is written back to the cell.
        if (std::fabs(v) < 1e-6)
            v = std::signbit(v) && v != 0 ? -1e-6 : 1e-6;
        m_series[std::size_t(i)]->m_dScale = v;
        m_pGrid->SetTextMatrix(row, col, QString::asprintf("%f", v));
        m_pChart->RefreshCtrl();
        return;
    }
    if (col == COL_TYPE) {
        const auto type = quint32(g_StrToDataType(text));
        // Picking the same type again keeps the curve; another type empties it, since the points
        // were read under the old one.
        if (type != m_channels[i].dwDataType) {
            m_channels[i].dwDataType = type;
            ClearChannelCurve(i);
            FillChannelRow(i);
            m_pChart->RefreshCtrl();
        }
        return;
    }
    if (col == COL_NAME) {
        // An emptied name is refused and the old one is put back below. The flag remembers this,
        // so that OnSymbolPicked starts from an empty text instead of the restored name.
        m_bNameEditEmptied = text.isEmpty();
        if (!CheckChannelName(row, text))
            m_pGrid->SetTextMatrix(row, col, TraceChannelDisplayName(m_channels[i]));
    }
}

// Takes a typed name as a symbol or, failing that, as an element address. The channel is changed
// only after all checks have passed, so false leaves it as it was. False also stands for an empty
// or unchanged text; the callers then write the channel's display name back.
bool CElemGraphicMonView::CheckChannelName(int row, const QString& text) {
    const int i = row - 1;
    if (i < 0 || i >= m_channels.size())
        return false;
    tagOscilloElem& channel = m_channels[i];
    if (text.isEmpty() || text.compare(TraceChannelDisplayName(channel), Qt::CaseInsensitive) == 0)
        return false;
    QString name;
    quint32 type = 0;
    // Symbols are looked up in the verifier data, so it is rebuilt before GetOperandData reads it.
    RebuildVarVerifierData(false);
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagOperand operand;
    operand.m_strText = text;
    // Three outcomes follow: resolved is a symbol, another non-zero result refuses the text, and
    // 0, also used when there is no data centre, sends it on to the element address check.
    const quint16 result =
        hub ? CCustomVarData::GetOperandData(operand, hub->GetVarVerifierData(), nullptr) : quint16(0);
    if (result == OPERAND_RESOLVED) {
        QString symbol = text;
        if (symbol.endsWith(u'.'))
            symbol += u'.';
        // The address is stored behind the symbol as eight hexadecimal digits: Speed at 0x1234
        // becomes "Speed#00001234". The '#' is what OnGridEnterCell and EditChannel later
        // recognise a symbol channel by.
        name = QString::asprintf("%s#%08X", qPrintable(symbol), operand.m_dwAddr);
        // Bits 8 to 15 of the packed descriptor tell the operand kind; only a fixed address brings
        // its own data type, any other kind is traced as INT.
        type = ((operand.GetPackedDescriptor() >> 8) & 0xFF) == kOperandFixedAddress ? operand.m_dwDataType
                                                                                     : quint32(ZQM_DATA_INT);
    } else if (result != 0) {
        return false;
    } else {
        name = text.toUpper();
        QString area;
        int symType = 0;
        if (IsLMOrVAddress(name) || !CheckAndFormatElemAddr(name, &area, &symType) ||
            symType != kPlainElementClass)
            return false;
        QString letters;
        std::uint32_t number = 0;
        if (!SplitElement(name, letters, number))
            return false;
        type = quint32(TraceElementType(area, number, int(channel.dwDataType)));
        // No type for the element means it cannot be traced, so the name is refused.
        if (type == 0)
            return false;
    }
    // The axis parameter belonged to the old name and must not stay with the new one. The type is
    // set before ClearChannelCurve, which derives the bit flag from it.
    channel.wAxisParam = 0;
    channel.dwDataType = type;
    channel.strName = name;
    ClearChannelCurve(i);
    FillChannelRow(i);
    m_pChart->RefreshCtrl();
    return true;
}

// Finds the first palette colour no channel uses, or 0 when all are taken. It compares with the
// series, because a colour picked in the grid is stored there and not in the channel record.
quint32 CElemGraphicMonView::PickFreeColour() const {
    for (int i = 0; i < m_nMaxChannels; ++i) {
        const quint32 colour = TracePaletteColour(i);
        bool used = false;
        for (int k = 0; k < m_channels.size(); ++k)
            used = used || ColorRefFromColor(m_series[std::size_t(k)]->GetColor()) == colour;
        if (!used)
            return colour;
    }
    return 0;
}

void CElemGraphicMonView::AddChannel() {
    if (m_bRunning)
        return;
    if (m_channels.size() >= m_nMaxChannels) {
        platform::MessageBoxByKey(QStringLiteral("210858"), platform::MB_OK);
        return;
    }
    // This dialog is never shown; it only supplies the default record for a new channel.
    const CElemSelectDlg defaults(1, this);
    tagOscilloElem channel = defaults.Record();
    channel.dwColor = PickFreeColour();
    channel.dOffset = 0;
    channel.dScale = 1.0;
    channel.bVisible = 1;
    m_channels.append(channel);
    // No series is created here: m_series already holds one at the new index, which the limit
    // check above keeps in range. The channel must be appended first, since the next two calls
    // look it up by this index.
    const int i = int(m_channels.size()) - 1;
    ClearChannelCurve(i);
    ApplyChannelToSerie(i);
    FillChannelGrid();
    ApplyGridHeight();
    ApplyLanes(false);
    // Needed after FillChannelGrid, which blanked the cursor cells of all channels.
    UpdateCursorColumns();
}

void CElemGraphicMonView::EditChannel(int i) {
    if (m_bRunning)
        return;
    CElemSelectDlg dialog(0, this);
    tagOscilloElem record = m_channels[i];
    // A symbol channel is not handed to the dialog: it opens with its own default record, and only
    // the colour is carried over.
    if (record.strName.contains(u'#'))
        record = dialog.Record();
    // The record's colour may be out of date after a pick in the grid, so the series colour is
    // used.
    record.dwColor = ColorRefFromColor(m_series[std::size_t(i)]->GetColor());
    dialog.SetRecord(record);
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return;
    const tagOscilloElem& chosen = dialog.Record();
    tagOscilloElem& channel = m_channels[i];
    // Four fields are taken over; scale, offset and visibility stay. Confirming empties the curve
    // even if nothing was changed.
    channel.strName = chosen.strName;
    channel.wAxisParam = chosen.wAxisParam;
    channel.dwDataType = chosen.dwDataType;
    channel.dwColor = chosen.dwColor;
    ClearChannelCurve(i);
    m_series[std::size_t(i)]->SetColor(ColorFromColorRef(chosen.dwColor));
    FillChannelRow(i);
    m_pChart->RefreshCtrl();
}

void CElemGraphicMonView::DeleteChannel(int i) {
    if (m_bRunning)
        return;
    if (platform::MessageBoxByKey(QStringLiteral("1019"), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    m_channels.removeAt(i);
    // The series goes to the end of the list for reuse instead of being destroyed, and the later
    // ones move down with their channels. Deleting channel 1 of a list 0, 1, 2, 3 leaves the order
    // 0, 2, 3, 1, after which the stored indices are renumbered.
    CChartLineSerie* moved = m_series[std::size_t(i)];
    m_series.erase(m_series.begin() + i);
    m_series.push_back(moved);
    for (std::size_t k = 0; k < m_series.size(); ++k)
        m_series[k]->m_nChannelIndex = int(k);
    moved->SetVisible(false);
    moved->ClearSerie();
    moved->m_dTriggerMark = -1;
    // The trigger refers to a channel by index. An enabled trigger on the deleted channel is
    // cleared; one on a later channel follows it down, so channel 3 becomes 2 when channel 1 goes.
    if (m_trigger.bEnable && m_trigger.nChannel == quint32(i)) {
        ClearTrigger();
    } else if (m_trigger.nChannel > quint32(i)) {
        --m_trigger.nChannel;
    }
    FillChannelGrid();
    ApplyLanes(false);
    ApplyGridHeight();
    UpdateCursorColumns();
    m_pChart->RefreshCtrl();
}

void CElemGraphicMonView::OnGridClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row < 1 || row > m_channels.size())
        CloseCompletion();
    if (row == 0 && col == COL_SHOW) {
        AddChannel();
        return;
    }
    if (row < 1 || row > m_channels.size())
        return;
    const int i = row - 1;
    CChartLineSerie* serie = m_series[std::size_t(i)];
    switch (col) {
    case COL_SHOW:
        serie->SetVisible(!serie->IsVisible());
        SetVisiblePicture(row);
        UpdateCursorColumns();
        UpdateValueColumns();
        break;
    case COL_COLOUR:
        if (const auto colour = platform::PromptColour(QString(), serie->GetColor())) {
            // Pure black is replaced by 1, 1, 1, so a picked colour never has the value 0 that
            // PickFreeColour returns for no free colour.
            const QColor chosen = *colour == QColor(0, 0, 0) ? QColor(1, 1, 1) : *colour;
            serie->SetColor(chosen);
            m_pGrid->SetCellBackColor(row, COL_COLOUR, chosen);
        }
        break;
    case COL_EDIT:
        EditChannel(i);
        break;
    case COL_DELETE:
        // After a deletion the row and serie variables no longer match a channel, so nothing after
        // this switch may use them.
        DeleteChannel(i);
        break;
    default:
        break;
    }
    UpdateToolBar();
}

void CElemGraphicMonView::OnGridChangeEdit() {
    // The flag is set while OnSymbolPicked writes the editor itself; without it that write would
    // open the list again.
    if (m_bWritingEditor || m_pGrid->Col() != COL_NAME)
        return;
    ShowCompletion(m_pGrid->EditText());
}

void CElemGraphicMonView::ShowCompletion(const QString& text) {
    // Directly after a bracket there is no part of a name to complete yet.
    if (text.endsWith(u']') || text.endsWith(u'[')) {
        CloseCompletion();
        return;
    }
    QStringList entries;
    CollectSymbolCompletions(text, entries);
    if (entries.isEmpty()) {
        CloseCompletion();
        return;
    }
    m_pCompletion->FillList(entries, true);
    int charWidth = 0, charHeight = 0;
    CLDFindElemDlg::GetCharSize(m_pCompletion->GetList(), charWidth, charHeight);
    // The length is counted in the legacy encoding, where a wide character can take two bytes and
    // so counts as two character widths.
    qsizetype widest = 0;
    for (const QString& entry : std::as_const(entries))
        widest = std::max(widest, platform::ToLegacy(entry).size());
    const int cellWidth = m_pGrid->TwipsToPixels(m_pGrid->CellWidth());
    // Nine entries, the widest 12 bytes at 8 pixels each, give 12 * 8 + 10 + 10 = 116 pixels; the
    // list is never narrower than the cell.
    int width = int(widest) * charWidth + 10 + (entries.size() > kMaxListLines ? 10 : 0);
    width = std::max(width, cellWidth);
    const int height = int(std::min<qsizetype>(entries.size(), kMaxListLines)) * charHeight + 1;
    const QPoint origin = m_pGrid->viewport()->mapToGlobal(QPoint(0, 0));
    const int left = origin.x() + m_pGrid->TwipsToPixels(m_pGrid->CellLeft());
    const int cellTop = origin.y() + m_pGrid->TwipsToPixels(m_pGrid->CellTop());
    int top = cellTop + m_pGrid->TwipsToPixels(m_pGrid->CellHeight());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without room below, the list goes above the cell: on a screen ending at 1079, a cell top of
    // 1000, a cell height of 20 and a list height of 97 would reach 1117, so the top becomes 903.
    if (screen && top + height > screen->geometry().bottom())
        top = cellTop - height;
    m_pCompletion->Place(QRect(QPoint(left, top), QSize(width, height)));
    m_pCompletion->show();
    m_pCompletion->Place(QRect(QPoint(left, top), QSize(width, height)));
    m_pCompletion->raise();
}

void CElemGraphicMonView::CloseCompletion() {
    if (m_pCompletion && m_pCompletion->isVisible())
        m_pCompletion->hide();
}

void CElemGraphicMonView::OnSymbolPicked(const QString& symbol) {
    const int row = m_pGrid->Row();
    const bool editing = m_pGrid->IsEditing();
    QString text = editing ? m_pGrid->EditText() : m_pGrid->TextMatrix(row, COL_NAME);
    if (!editing && m_bNameEditEmptied)
        text.clear();
    // Only the part after the last '.', '[' or ']' is replaced: "Motor.sp" with "speed" picked
    // gives "Motor.speed". Without such a mark cut stays -1 and the symbol replaces the whole
    // text.
    qsizetype cut = -1;
    for (const QChar mark : {u'.', u'[', u']'})
        cut = std::max(cut, text.lastIndexOf(mark));
    const QString result = text.left(cut + 1) + symbol;
    if (editing) {
        // While the cell is being edited only the editor text changes; the name is checked when
        // the edit ends, in OnGridAfterEdit.
        m_bWritingEditor = true;
        m_pGrid->SetEditText(result);
        m_bWritingEditor = false;
        return;
    }
    m_pGrid->SetTextMatrix(row, COL_NAME, result);
    // The row is tested again because CheckChannelName also returns false for a row without a
    // channel, which has no name to restore.
    if (!CheckChannelName(row, result) && row >= 1 && row <= m_channels.size())
        m_pGrid->SetTextMatrix(row, COL_NAME, TraceChannelDisplayName(m_channels[row - 1]));
}
