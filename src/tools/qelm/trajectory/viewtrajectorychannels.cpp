// The channel list of the trajectory view and the commands that change channels, the trigger and the
// recording.

#include "tools/qelm/trajectory/oscchanneldlg.h"
#include "tools/qelm/trajectory/osctriggerdlg.h"
#include "tools/qelm/trajectory/viewtrajectory.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/core/trajectoryfile.h"
#include "tools/qelm/qelmapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

constexpr int kListHeight = 170;
constexpr int kImageSize = 20;
// Used both as the header's minimum section size and as the width of column 0, so the two always
// agree.
constexpr int kShowColumnWidth = 24;
const QColor kFocusBack(30, 144, 255);

// The visibility pictures of column 0: 1 shown, 0 hidden.
QPixmap VisibilityPicture(bool shown) {
    return QPixmap(QStringLiteral(":/qelm/trajectory/%1.png").arg(shown ? 341 : 342));
}

// Rows are never drawn selected; column 2 shows the curve colour, the focused row white on blue.
class CChannelDelegate : public QStyledItemDelegate {
public:
    // The list is the parent, because a view does not own its delegate, and it also supplies the
    // current row. The colour arrives through a callback since it lives on the chart series and
    // not in the table items.
    CChannelDelegate(QTableWidget* list, std::function<QColor(int)> colour)
        : QStyledItemDelegate(list), m_pList(list), m_colour(std::move(colour)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool focused = index.row() == m_pList->currentRow();
        QColor back = focused ? kFocusBack : QColor(255, 255, 255);
        // This test has to follow the focus choice above: the colour cell keeps its curve colour
        // even on the focused row.
        if (index.column() == CViewTrajectory::COL_COLOUR)
            back = m_colour(index.row());
        painter->fillRect(option.rect, back);
        const QRect cell = option.rect.adjusted(2, 0, -2, 0);
        const QVariant picture = index.data(Qt::DecorationRole);
        // A cell without a picture yields an invalid variant, which does not convert, so only its
        // text is drawn. The picture is centred by height: 20 high in a row of 30, it starts (30 -
        // 20) / 2 = 5 below the top.
        if (picture.canConvert<QPixmap>()) {
            const QPixmap pixmap = picture.value<QPixmap>();
            painter->drawPixmap(cell.left(), cell.top() + (cell.height() - pixmap.height()) / 2, pixmap);
        }
        painter->setPen(focused ? QColor(255, 255, 255) : QColor(0, 0, 0));
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    }

private:
    QTableWidget* m_pList;
    std::function<QColor(int)> m_colour;
};

} // namespace

QColor DefaultSerieColour(int index) {
    return ColorFromColorRef(qelm::TrajectoryChannelColour(index));
}

// Builds the table, wires its signals and ends with FillRows. That call reads visibility and gain
// from m_series, so the series must exist before this runs if the group already has channels.
void CViewTrajectory::CreateList() {
    m_pList = new CTipListCtrl(GetClient());
    m_pList->setObjectName(QString::number(IDC_LIST));
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    m_pList->setIconSize(QSize(kImageSize, kImageSize));
    m_pList->setFixedHeight(kListHeight);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pList->setItemDelegate(new CChannelDelegate(m_pList, [this](int row) {
        // A row past the series array gets an invalid colour instead of an out-of-range read.
        return row < kSeries ? m_series[std::size_t(row)]->GetColor() : QColor();
    }));
    QStringList titles = Text("210447").split(u'|');
    // With 14 titles, the two removals at 12 take the original entries 12 and 13, the last one
    // takes entry 2, and 11 remain. Working from the back keeps the index 2 valid for the original
    // order.
    if (titles.size() > 13) {
        titles.removeAt(12);
        titles.removeAt(12);
        titles.removeAt(2);
    }
    // A short title text is padded with blanks so that every column gets a header item; the
    // alignment loop below dereferences those items without a check.
    while (titles.size() < COL_COUNT)
        titles.append(QString());
    m_pList->setColumnCount(COL_COUNT);
    m_pList->setHorizontalHeaderLabels(titles.mid(0, COL_COUNT));
    for (int column = 0; column < COL_COUNT; ++column)
        m_pList->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header's own minimum would widen the check box column.
    m_pList->horizontalHeader()->setMinimumSectionSize(kShowColumnWidth);
    m_pList->horizontalHeader()->setSectionResizeMode(COL_SHOW, QHeaderView::Fixed);
    m_pList->viewport()->installEventFilter(this);
    connect(m_pList, &QTableWidget::cellClicked, this, &CViewTrajectory::OnListClick);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CViewTrajectory::OnListDoubleClick);
    // An open editor belongs to the cell being left, so its text is applied first. The full
    // repaint is needed because the delegate colours whole rows by the current row, and both the
    // old and the new row change.
    connect(m_pList, &QTableWidget::currentCellChanged, this, [this] {
        CommitEditor();
        m_pList->viewport()->update();
    });
    // The editor gets its geometry once, when it opens, and would not follow a moving column.
    // Width changes made by LayoutControls arrive here as well.
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { CommitEditor(); });
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { CommitEditor(); });
    connect(m_pList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowChannelMenu(m_pList->viewport()->mapToGlobal(at)); });
    FillRows();
}

// Does nothing until the list exists. The widths are worked out from the viewport, so this has to
// run again when the available width changes.
void CViewTrajectory::LayoutControls() {
    if (!m_pList)
        return;
    m_pList->setVisible(!m_bHideList);
    const int w = m_pList->viewport()->width();
    // The shares add up to 0.97 and leave the rest for the fixed column 0. At a viewport width of
    // 1000, column 1 gets 210 pixels, and the 30 left over hold the 24 of column 0.
    const double shares[COL_COUNT] = {0, 0.21, 0.05, 0.12, 0.07, 0.07, 0.07, 0.11, 0.11, 0.08, 0.08};
    m_pList->setColumnWidth(COL_SHOW, kShowColumnWidth);
    for (int column = COL_NAME; column < COL_COUNT; ++column)
        m_pList->setColumnWidth(column, int(shares[column] * w));
}

void CViewTrajectory::FillRows() {
    const int n = ChannelCount();
    m_pList->setRowCount(n);
    for (int row = 0; row < n; ++row)
        FillRow(row);
}

// Creates the cell's item on first use; a row past the end is ignored, so the row count must be
// set before filling.
void CViewTrajectory::SetText(int row, int column, const QString& text) {
    if (row >= m_pList->rowCount())
        return;
    QTableWidgetItem* item = m_pList->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_pList->setItem(row, column, item);
    }
    if (item->text() != text)
        item->setText(text);
}

// The blanking pass also creates missing items, which the direct item() access after it relies on.
// Only the picture, name and gain are filled again; OnAddChannel and OnClear therefore call
// UpdateReadouts after the rows are filled.
void CViewTrajectory::FillRow(int row) {
    const CChartLineSerie* serie = m_series[std::size_t(row)];
    for (int column = 0; column < COL_COUNT; ++column)
        SetText(row, column, QString());
    m_pList->item(row, COL_SHOW)->setData(Qt::DecorationRole, VisibilityPicture(serie->IsVisible()));
    SetText(row, COL_NAME, m_pGroup->m_arrParams[row].GetDisplayName());
    SetText(row, COL_GAIN, QString::asprintf("%f", serie->m_dScale));
}

// Visibility can be switched only while idle, the colour at any time. Both changes are made on the
// series and not on the group's parameter, which is why OnEditChannel takes the colour from the
// series.
void CViewTrajectory::OnListClick(int row, int column) {
    // The release that ends a double click is no click of its own on the cell it opened.
    if (m_pEditor && row == m_nEditRow && column == m_nEditColumn)
        return;
    CommitEditor();
    if (row < 0 || row >= ChannelCount())
        return;
    CChartLineSerie* serie = m_series[std::size_t(row)];
    if (column == COL_SHOW && !m_bRunning) {
        serie->SetVisible(!serie->IsVisible());
        m_pList->item(row, COL_SHOW)->setData(Qt::DecorationRole, VisibilityPicture(serie->IsVisible()));
        MarkModified();
        UpdateReadouts();
    } else if (column == COL_COLOUR) {
        const std::optional<QColor> chosen = platform::PromptColour(Text("1008"), serie->GetColor());
        // A cancelled prompt holds no value; that case and an unchanged colour both leave the
        // modified state alone.
        if (chosen && *chosen != serie->GetColor()) {
            serie->SetColor(*chosen);
            m_pList->viewport()->update();
            MarkModified();
        }
    }
}

// The gain can be edited at any time, the last value only while running, and the channel itself
// only while idle. OnEditChannel takes no row: it works on the current one, which the double click
// has set.
void CViewTrajectory::OnListDoubleClick(int row, int column) {
    CommitEditor();
    if (row < 0 || row >= ChannelCount())
        return;
    if (column == COL_GAIN || (column == COL_LAST && m_bRunning))
        OpenEditor(row, column);
    else if (column == COL_NAME && !m_bRunning)
        OnEditChannel();
}

// There is one editor at most. Asking for the cell that is already open keeps the typed text. For
// another cell the old editor is committed before m_nEditRow and m_nEditColumn change, otherwise
// its text would be applied to the new cell.
void CViewTrajectory::OpenEditor(int row, int column) {
    if (m_pEditor && m_nEditRow == row && m_nEditColumn == column)
        return;
    CommitEditor();
    m_nEditRow = row;
    m_nEditColumn = column;
    m_pEditor = new QLineEdit(m_pList->viewport());
    m_pEditor->setObjectName(QString::number(IDC_EDITOR));
    m_pEditor->setFont(m_pList->font());
    const QRect cell = m_pList->visualRect(m_pList->model()->index(row, column));
    // Narrow cells still get an editor 50 wide: a cell of 40 gives 50, one of 51 gives 50 and one
    // of 120 gives 119.
    m_pEditor->setGeometry(cell.left(), cell.top(), cell.width() < 51 ? 50 : cell.width() - 1, cell.height());
    m_pEditor->setText(m_pList->item(row, column) ? m_pList->item(row, column)->text() : QString());
    m_pEditor->selectAll();
    m_pEditor->installEventFilter(this);
    m_pEditor->show();
    m_pEditor->setFocus();
}

// Closes the editor and applies its text to the cell it was opened for. Without an open editor it
// does nothing, so handlers can call it freely before they touch rows or columns.
void CViewTrajectory::CommitEditor() {
    if (!m_pEditor)
        return;
    const QString text = m_pEditor->text();
    QLineEdit* editor = m_pEditor;
    // Cleared before the text is applied, so a nested call, such as one caused by a message box
    // taking the focus, returns at once. Deletion is deferred because the commit may run inside
    // one of the editor's own events.
    m_pEditor = nullptr;
    editor->removeEventFilter(this);
    editor->deleteLater();
    const int row = m_nEditRow;
    // Empty text abandons the edit. The row is checked against the current count, since it was
    // stored when the editor opened.
    if (text.isEmpty() || row < 0 || row >= ChannelCount())
        return;
    if (m_nEditColumn == COL_GAIN) {
        // The gain is kept at least 0.000001 away from zero, the smallest step that "%f" can show,
        // with its sign preserved. So 0 and 0.0000004 become 0.000001, and -0.0000004 becomes
        // -0.000001.
        double gain = g_StrToDouble(text);
        if (gain >= 0 && gain < 0.000001)
            gain = 0.000001;
        else if (gain < 0 && gain > -0.000001)
            gain = -0.000001;
        m_series[std::size_t(row)]->m_dScale = gain;
        m_pChart->RefreshCtrl();
        SetText(row, COL_GAIN, QString::asprintf("%f", gain));
        MarkModified();
    } else if (m_nEditColumn == COL_LAST) {
        WriteValue(row, text);
    }
}

// Parses the typed text into the parameter, shows the result in the cell and then sends it to the
// module. CommitEditor calls this for the last value column.
void CViewTrajectory::WriteValue(int row, const QString& text) {
    CFunParameter& p = m_pGroup->m_arrParams[row];
    // Channel numbers count from 1 and slots from 0: channel 3 uses slot 2. Channel 0 shares slot
    // 0 with channel 1.
    const int slot = p.m_wChannel != 0 ? p.m_wChannel - 1 : 0;
    // The typed text is a number, never an item of a choice list.
    p.m_strComboKey.clear();
    p.m_arrCombo.clear();
    // On unusable text the method stops here, before the cell is changed or a request is built.
    if (!p.SetValueFromText(text, slot)) {
        platform::MessageBoxByKey(QStringLiteral("211206"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    SetText(row, COL_LAST, p.GetValueText(slot));
    auto writes = std::make_shared<CComModbusData>();
    writes->AddRequest(slot, &p, m_pModule->m_nStation, 6, 1, p.GetWordCount());
    // The request carries the value's bytes; the worker never touches the parameter on a write.
    writes->m_arrRequests.front()->m_pParameter = nullptr;
    const std::int16_t result = CCommunicater::Instance().RunRequests(writes, nullptr, true);
    if (CQelmApp* app = CQelmApp::Instance(); app && result != kComOk)
        app->ReportLinkResult(result);
}

// Passing row -1 gives the menu for the empty area, with editing and deleting disabled. The add
// entry is created for this menu and dies with it.
std::unique_ptr<QMenu> CViewTrajectory::ChannelMenu(int row) {
    auto menu = std::make_unique<QMenu>();
    const bool onRow = row >= 0 && row < ChannelCount();
    auto* add = menu->addAction(Text("1003"));
    add->setObjectName(QString::number(ID_ADD_CHANNEL));
    add->setEnabled(!m_bRunning && ChannelCount() < kSeries);
    connect(add, &QAction::triggered, this, [this] { OnCommand(ID_ADD_CHANNEL); });
    for (int id : {int(ID_EDIT_CHANNEL), int(ID_DELETE_CHANNEL), int(ID_DELETE_ALL)}) {
        // These actions are the view's own. Adding an existing action to a menu does not transfer
        // ownership, so they outlive the menu.
        QAction* action = m_actions[id];
        action->setEnabled(!m_bRunning && (id == ID_DELETE_ALL ? ChannelCount() > 0 : onRow));
        menu->addAction(action);
    }
    return menu;
}

void CViewTrajectory::ShowChannelMenu(const QPoint& global) {
    CommitEditor();
    const QPoint at = m_pList->viewport()->mapFromGlobal(global);
    const int row = m_pList->rowAt(at.y());
    // The edit and delete commands act on the current row, so the row under the pointer has to
    // become current before the menu opens. Right of the last column columnAt gives -1, which is
    // raised to 0.
    if (row >= 0)
        m_pList->setCurrentCell(row, std::max(m_pList->columnAt(at.x()), 0));
    ChannelMenu(row)->exec(global);
}

// ---- Commands ---------------------------------------------------------------------------------------

void CViewTrajectory::OnCommand(int id) {
    // Typed text is applied before the command runs, because a command may remove or replace the
    // row being edited. Commands that change channels, the trigger or the recorded data are
    // ignored while running, whatever the state of their action.
    CommitEditor();
    const bool idle = !m_bRunning;
    switch (id) {
    case ID_ADD_CHANNEL:
        if (idle)
            OnAddChannel();
        break;
    case ID_EDIT_CHANNEL:
        if (idle)
            OnEditChannel();
        break;
    case ID_DELETE_CHANNEL:
        if (idle)
            OnDeleteChannel();
        break;
    case ID_DELETE_ALL:
        if (idle)
            OnDeleteAll();
        break;
    case ID_TRIGGER:
        if (idle)
            OnTrigger();
        break;
    case ID_IMPORT:
        if (idle)
            OnImport();
        break;
    case ID_EXPORT:
        if (idle)
            OnExport();
        break;
    case ID_CLEAR:
        if (idle)
            OnClear();
        break;
    case ID_FIT:
        OnFit();
        break;
    case ID_CURSORS:
        m_bShowCursors = !m_bShowCursors;
        for (CChartCustomLineCursor* cursor : m_cursors)
            cursor->SetVisible(m_bShowCursors);
        m_pChart->SetMouseTracking(m_bShowCursors);
        UpdateReadouts();
        break;
    case ID_AUTO_SCALE:
        m_bAutoScale = !m_bAutoScale;
        ApplyAutoGains();
        ResetValueAxis();
        break;
    case ID_SPLIT:
        m_bStacked = !m_bStacked;
        // Bands first, then the refresh, then the gains: the add, delete and fit commands keep the
        // same order.
        ApplyBands();
        m_pChart->RefreshCtrl();
        ApplyAutoGains();
        ResetValueAxis();
        MarkModified();
        break;
    case ID_FOLLOW:
        m_bAutoScroll = !m_bAutoScroll;
        MarkModified();
        break;
    case ID_HIDE_LIST:
        m_bHideList = !m_bHideList;
        LayoutControls();
        break;
    case ID_MARKERS:
        m_bPointMarkers = !m_bPointMarkers;
        m_pChart->SetPointMarkers(m_bPointMarkers);
        m_pChart->RefreshCtrl();
        break;
    default:
        break;
    }
    UpdateCommands();
}

void CViewTrajectory::OnAddChannel() {
    const int n = ChannelCount();
    if (n >= kSeries) {
        platform::MessageBoxByKey(QStringLiteral("210858"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    COscChannelDlg dialog(m_pModule, true, this);
    dialog.m_param.m_nColor = 0;
    // Takes the first default colour that no stored parameter carries: with defaults 0 and 2 in
    // use, the new channel gets default 1. If all are taken, the colour stays 0.
    for (int c = 0; c < kSeries; ++c) {
        const std::int32_t colour = std::int32_t(ColorRefFromColor(DefaultSerieColour(c)));
        const bool used = std::any_of(m_pGroup->m_arrParams.cbegin(), m_pGroup->m_arrParams.cend(),
                                      [&](const CFunParameter& p) { return p.m_nColor == colour; });
        if (!used) {
            dialog.m_param.m_nColor = colour;
            break;
        }
    }
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return;
    // The channel goes to the end of the group, so the old count n is also the index of its
    // series.
    m_pGroup->m_arrParams.append(dialog.m_param);
    // A module parameter holds no points and is never hidden: the curve starts empty and shown.
    TakeCurve(n, dialog.m_param);
    FillRows();
    if (m_bStacked) {
        ApplyBands();
        m_pChart->RefreshCtrl();
        ApplyAutoGains();
    }
    UpdateReadouts();
    MarkModified();
}

void CViewTrajectory::OnEditChannel() {
    const int row = m_pList->currentRow();
    if (row < 0 || row >= ChannelCount())
        return;
    CChartLineSerie* serie = m_series[std::size_t(row)];
    COscChannelDlg dialog(m_pModule, false, this);
    // The dialog starts with the address and channel of the stored parameter, but with the colour,
    // offset and gain of the series, because the list edits the colour and gain there.
    dialog.m_param.m_wAddress = m_pGroup->m_arrParams[row].m_wAddress;
    dialog.m_param.m_wChannel = m_pGroup->m_arrParams[row].m_wChannel;
    dialog.m_param.m_nColor = std::int32_t(ColorRefFromColor(serie->GetColor()));
    dialog.m_param.m_dOffset = serie->m_dOffset;
    dialog.m_param.m_dScale = serie->m_dScale;
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return;
    m_pGroup->m_arrParams[row] = dialog.m_param;
    TakeCurve(row, dialog.m_param);
    FillRow(row);
    MarkModified();
}

void CViewTrajectory::OnDeleteChannel() {
    const int row = m_pList->currentRow();
    if (row < 0 || row >= ChannelCount())
        return;
    if (platform::MessageBoxByKey(QStringLiteral("1019"), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    // The series keep the places of their channels: the removed one goes to the end.
    std::rotate(m_series.begin() + row, m_series.begin() + row + 1, m_series.end());
    for (int i = 0; i < kSeries; ++i)
        m_series[std::size_t(i)]->m_nChannelIndex = i;
    CChartLineSerie* removed = m_series[kSeries - 1];
    removed->ClearSerie();
    removed->m_dTriggerMark = -1;
    removed->SetVisible(false);
    m_pList->removeRow(row);
    m_pGroup->m_arrParams.removeAt(row);
    if (m_bStacked) {
        ApplyBands();
        m_pChart->RefreshCtrl();
        ApplyAutoGains();
    }
    m_pChart->RefreshCtrl();
    MarkModified();
}

void CViewTrajectory::OnDeleteAll() {
    if (ChannelCount() == 0)
        return;
    if (platform::MessageBoxByKey(QStringLiteral("210925"),
                                  platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return;
    // Every series is emptied, not just those with a channel, so the whole pool is ready for
    // reuse.
    m_pGroup->m_arrParams.clear();
    for (CChartLineSerie* serie : m_series) {
        serie->ClearSerie();
        serie->m_dTriggerMark = -1;
        serie->SetVisible(false);
    }
    ResetAxes();
    m_pList->setRowCount(0);
    MarkModified();
}

void CViewTrajectory::OnClear() {
    if (platform::MessageBoxByKey(QStringLiteral("210829"), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    // Drops the recorded points and trigger marks but keeps the channels, their visibility and
    // their settings.
    for (CChartLineSerie* serie : m_series) {
        serie->ClearSerie();
        serie->m_dTriggerMark = -1;
    }
    m_pAxisX->ResetRange();
    ResetValueAxis();
    FillRows();
    UpdateReadouts();
}

void CViewTrajectory::OnFit() {
    ResetAxes();
    ApplyBands();
    m_pChart->RefreshCtrl();
    ApplyAutoGains();
    UpdateReadouts();
}

void CViewTrajectory::OnTrigger() {
    const int rows = m_pList->rowCount();
    if (rows == 0) {
        platform::MessageBoxByKey(QStringLiteral("210738"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The stored trigger channel may lie past the end after channels were deleted. The trigger is
    // then switched off and set to row 0, so that the dialog starts with a valid choice.
    if (m_nTriggerChannel >= rows) {
        m_bTriggerEnable = 0;
        m_nTriggerChannel = 0;
    }
    COscTriggerDlg dialog(this);
    for (int row = 0; row < rows; ++row)
        dialog.m_arrChannels << m_pList->item(row, COL_NAME)->text();
    dialog.m_bEnable = m_bTriggerEnable;
    dialog.m_nChannel = m_nTriggerChannel;
    dialog.m_nCondition = m_nTriggerCondition;
    dialog.m_strValue = FormatTrajectoryTime(m_dTriggerValue);
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return;
    m_bTriggerEnable = dialog.m_bEnable;
    m_nTriggerChannel = dialog.m_nChannel;
    m_nTriggerCondition = dialog.m_nCondition;
    m_dTriggerValue = g_StrToDouble(dialog.m_strValue);
    // Marks set under the previous trigger settings are dropped; -1 is also what the clear and
    // delete commands store here.
    for (CChartLineSerie* serie : m_series)
        serie->m_dTriggerMark = -1;
    m_pChart->RefreshCtrl();
}

} // namespace qelm
