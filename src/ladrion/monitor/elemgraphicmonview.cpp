/*
 * Shows recorded controller values as curves, with a toolbar above the chart and a channel grid
 * below it. OnInitialUpdate copies the document's settings into the view, where m_flags,
 * m_trigger, m_nPeriod, m_nTimeDiv and m_channels are the working state until StoreToTraceData
 * writes them back. Channel i, series i and grid row i + 1 belong together, so these lists have to
 * stay in step. Toolbar clicks go through RunCommand, whose enable tests depend on m_bRunning and
 * m_bStopping. The chart and its axes report back through static callbacks that receive the view's
 * address as their context.
 */
#include "ladrion/monitor/elemgraphicmonview.h"

#include "ladrion/monitor/elemgraphicmondoc.h"
#include "ladrion/monitor/tracevalues.h"
#include "ladrion/monitor/triggersettingdlg.h"

#include "baslet/core/languagetext.h"
#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/tracedata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartnavigation.h"
#include "platform/widgets/chart/chartoscilloscope.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

// Toolbar 637: the commands with their language keys; 0 is a separator.
struct ToolCommand {
    int id;
    const char* key;
    bool checkable;
};
// The table order is the toolbar order. An id without a handler in RegisterCommands would get a
// button that RunCommand refuses.
const ToolCommand kToolCommands[] = {
    {CElemGraphicMonView::ID_START, "211198", false},
    {CElemGraphicMonView::ID_STOP, "211199", false},
    {0, nullptr, false},
    {CElemGraphicMonView::ID_TRIGGER, "1034", false},
    {CElemGraphicMonView::ID_IMPORT, "1035", false},
    {CElemGraphicMonView::ID_EXPORT, "1036", false},
    {CElemGraphicMonView::ID_CLEAR, "1037", false},
    {CElemGraphicMonView::ID_FIT, "1038", false},
    {CElemGraphicMonView::ID_CURSORS, "1040", true},
    {CElemGraphicMonView::ID_AUTOSCALE, "1041", true},
    {CElemGraphicMonView::ID_POINTS, "1066", true},
    {CElemGraphicMonView::ID_LANES, "1042", true},
    {CElemGraphicMonView::ID_SCROLL, "1043", true},
    {CElemGraphicMonView::ID_GRID, "1044", true},
};

// Half the height of the value axis, which runs from -10000 to 10000; lanes and automatic scaling
// are measured against it.
constexpr double kValueRange = 10000;

} // namespace

CElemGraphicMonView::CElemGraphicMonView() {
    setObjectName(QString::number(kFormId));
    // Posted messages reach event() through this registration, which the destructor takes back.
    platform::RegisterMessageReceiver(this);
    // One start of the timer leads to at most one StopTrace.
    m_stopTimer.setSingleShot(true);
    connect(&m_stopTimer, &QTimer::timeout, this, [this] { StopTrace(); });
    m_pCompletion = new CLDFindElemDlg(this);
    connect(m_pCompletion, &CLDFindElemDlg::SymbolPicked, this, &CElemGraphicMonView::OnSymbolPicked);
    RegisterCommands();
}

CElemGraphicMonView::~CElemGraphicMonView() {
    CloseCompletion();
    m_stopTimer.stop();
    if (m_bRunning) {
        // The controller stops sampling before the view goes.
        m_thread.Wait();
        m_setting.bStart = 0;
        CommLink().OscilloSetData(CMD_SCOPE_RUN, m_setting);
        m_bRunning = false;
        // This flag is global and outlives the view, so it would go on reporting a running trace
        // if it were not cleared here.
        g_bTraceRunning = false;
    }
    // Also covers a thread still at work when no trace was marked as running. The receiver is
    // unregistered after this wait.
    m_thread.Wait();
    platform::UnregisterMessageReceiver(this);
}

CElemGraphicMonDoc* CElemGraphicMonView::GetDoc() const {
    return qobject_cast<CElemGraphicMonDoc*>(GetDocument());
}

void CElemGraphicMonView::RegisterCommands() {
    // Idle commands are blocked while a trace runs or is being stopped; those under always stay
    // usable during a run and are blocked only while stopping.
    const auto idle = [this](CCmdUI& ui) { ui.Enable(!m_bRunning && !m_bStopping); };
    const auto always = [this](CCmdUI& ui) { ui.Enable(!m_bStopping); };
    OnCommand(
        ID_START, [this](int) { OnStartTrace(); }, idle);
    OnCommand(
        ID_STOP, [this](int) { StopTrace(); }, [this](CCmdUI& ui) { ui.Enable(m_bRunning && !m_bStopping); });
    OnCommand(
        ID_TRIGGER, [this](int) { OnTriggerSetting(); }, idle);
    OnCommand(
        ID_IMPORT, [this](int) { OnImportData(); }, idle);
    OnCommand(
        ID_EXPORT, [this](int) { OnExportData(); }, idle);
    OnCommand(
        ID_CLEAR, [this](int) { OnClearData(); }, idle);
    OnCommand(
        ID_FIT, [this](int) { OnFitView(); }, always);
    // Builds a command that flips one flag and mirrors it as the check mark. The flag changes
    // before apply runs, so apply sees the new state.
    const auto toggle = [this, always](int id, bool Flags::*flag, std::function<void()> apply) {
        OnCommand(
            id,
            [this, flag, apply](int) {
                m_flags.*flag = !(m_flags.*flag);
                apply();
            },
            [this, flag, always](CCmdUI& ui) {
                always(ui);
                ui.SetCheck(m_flags.*flag ? 1 : 0);
            });
    };
    toggle(ID_CURSORS, &Flags::bCursors, [this] {
        for (CChartCustomLineCursor* cursor : m_pCursors)
            cursor->SetVisible(m_flags.bCursors);
        UpdateCursorColumns();
    });
    toggle(ID_AUTOSCALE, &Flags::bAutoScale, [this] {
        // When the flag has just been cleared, this call returns at once and the curves keep their
        // last scales.
        ApplyAutoScale();
        m_pAxisY->ResetRange();
    });
    toggle(ID_POINTS, &Flags::bPoints, [this] {
        m_pChart->SetPointMarkers(m_flags.bPoints);
        m_pChart->RefreshCtrl();
    });
    toggle(ID_LANES, &Flags::bSeparate, [this] {
        // Passing true puts the offsets back to 0 when the lanes are switched off.
        ApplyLanes(true);
        m_pAxisY->ResetRange();
    });
    toggle(ID_SCROLL, &Flags::bScroll, [] {});
    toggle(ID_GRID, &Flags::bShowGrid, [this] {
        m_pGrid->setVisible(m_flags.bShowGrid);
        LayoutView();
    });
    // The edit boxes stay enabled through empty handlers.
    OnCommand(ID_SPAN_EDIT, [](int) {});
    OnCommand(ID_PERIOD_EDIT, [](int) {});
}

// The order matters: the channel limit is needed to trim the loaded channels, the toolbar takes
// its font from the grid, and the chart uses the loaded flags and time step. m_bInitialised is set
// once the widgets exist, because LayoutView uses the toolbar, chart and grid without testing
// them.
void CElemGraphicMonView::OnInitialUpdate() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // The result serves as the number of channels. Without a data center it is 0, and
    // LoadFromTraceData then drops the channels it loads.
    m_nMaxChannels = hub ? int(hub->IsGraphicMonitor()) : 0;
    LoadFromTraceData();
    CreateChannelGrid();
    CreateTraceToolBar();
    CreateChart();
    FillChannelGrid();
    ApplyGridHeight();
    m_pGrid->setVisible(m_flags.bShowGrid);
    m_bInitialised = true;
    LayoutView();
    UpdateToolBar();
    CView::OnInitialUpdate();
}

void CElemGraphicMonView::CreateTraceToolBar() {
    m_pToolBar = new CMyToolBar(kToolBarId, QString(), this);
    m_pToolBar->SetRestoreState(0);
    m_pToolBar->setMovable(false);
    for (const ToolCommand& entry : kToolCommands) {
        if (entry.id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        auto* action = new QAction(CommandIcon(entry.id), Text(entry.key), m_pToolBar);
        action->setObjectName(QString::number(entry.id));
        action->setCheckable(entry.checkable);
        action->setToolTip(
            g_language.LoadToolTip(unsigned(entry.id), 0, QString::fromLatin1(entry.key)).remove(u'&'));
        // A click flips a checkable action by itself. RunCommand ends in UpdateToolBar, which sets
        // the mark from the flag again, so a refused command does not leave a wrong mark.
        connect(action, &QAction::triggered, this, [this, id = entry.id] { RunCommand(id); });
        m_pToolBar->addAction(action);
        m_actions[entry.id] = action;
    }
    m_pToolBar->addSeparator();
    const int width = IsChineseLanguage() ? 160 : 130;
    m_pSpanEdit = new CMyToolBarEditBoxButton(ID_SPAN_EDIT, width, m_pToolBar);
    m_pPeriodEdit = new CMyToolBarEditBoxButton(ID_PERIOD_EDIT, width, m_pToolBar);
    for (CMyToolBarEditBoxButton* edit : {m_pSpanEdit, m_pPeriodEdit}) {
        edit->setObjectName(QString::number(edit->GetCommand()));
        edit->setToolTip(g_language.LoadToolTip(unsigned(edit->GetCommand()), 0,
                                                QLatin1String(edit == m_pSpanEdit ? "1018" : "1017")));
        m_pToolBar->addAction(edit);
    }
    connect(m_pSpanEdit, &CMyToolBarEditBoxButton::committed, this, &CElemGraphicMonView::OnSpanEdited);
    connect(m_pPeriodEdit, &CMyToolBarEditBoxButton::committed, this, &CElemGraphicMonView::OnPeriodEdited);
    SetEditText(ID_SPAN_EDIT, int(m_nTimeDiv));
    SetEditText(ID_PERIOD_EDIT, int(m_nPeriod));
    m_pToolBar->setFont(m_pGrid->font());
}

void CElemGraphicMonView::SetEditText(int id, int value) {
    // An id other than ID_SPAN_EDIT means the period box, here and in EditText. The box is tested
    // because it does not exist before the toolbar is made.
    CMyToolBarEditBoxButton* edit = id == ID_SPAN_EDIT ? m_pSpanEdit : m_pPeriodEdit;
    if (edit)
        edit->SetText(QString::number(value));
}

QString CElemGraphicMonView::EditText(int id) const {
    const CMyToolBarEditBoxButton* edit = id == ID_SPAN_EDIT ? m_pSpanEdit : m_pPeriodEdit;
    return edit ? edit->GetText() : QString();
}

void CElemGraphicMonView::CreateChart() {
    m_pChart = new CChartCtrl(this);
    m_pChart->Create(this, QRect(0, 0, 100, 100), kChartId);
    m_pChart->SetMouseTracking(true);
    m_pChart->SetPointMarkers(m_flags.bPoints);
    SetUpOscilloChart(m_pChart, m_pAxisX, m_pAxisY, Text("1018"));
    m_pAxisX->SetTickStep(m_nTimeDiv);
    m_pAxisX->ResetRange();
    m_pAxisY->SetMinMax(-kValueRange, kValueRange);
    // The callbacks are static functions, so the view's address travels as an integer and each
    // callback casts it back.
    const auto context = reinterpret_cast<quintptr>(this);
    m_pChart->SetCallbackContext(context);
    m_pChart->SetViewChangedCallback(&CElemGraphicMonView::OnChartViewChanged);
    m_pChart->SetMouseMoveCallback(&CElemGraphicMonView::OnChartMouseMoved);
    m_pChart->SetPlotDblClickCallback(&CElemGraphicMonView::OnChartDblClick);
    m_pAxisX->SetRangeChangedCallback(&CElemGraphicMonView::OnTimeAxisChanged, context);
    m_series.clear();
    // There is a series for each possible channel, not just for those in use, so a channel added
    // later finds one waiting.
    for (int i = 0; i < m_nMaxChannels; ++i) {
        CChartLineSerie* serie = m_pChart->CreateLineSerie();
        serie->SetWidth(2);
        m_series.push_back(serie);
        ResetSerie(i);
    }
    for (int i = 0; i < 2; ++i) {
        m_pCursors[i] = new CChartCustomLineCursor(m_pChart, m_pAxisX);
        m_pChart->AttachCustomCursor(m_pCursors[i]);
        m_pCursors[i]->SetColor(QColor(255, 255, 0));
        m_pCursors[i]->SetVisible(m_flags.bCursors);
        m_pCursors[i]->SetMovedCallback(&CElemGraphicMonView::OnCursorMoved, context);
    }
    for (int i = 0; i < m_channels.size() && i < int(m_series.size()); ++i)
        ApplyChannelToSerie(i);
    m_pChart->installEventFilter(this);
    m_pChart->setMouseTracking(true);
}

void CElemGraphicMonView::ResetSerie(int i) {
    ResetOscilloSerie(m_series[std::size_t(i)], i, ColorFromColorRef(TracePaletteColour(i)));
}

// Pushes one channel's settings into its series; StoreToTraceData takes offset, scale, colour and
// visibility back the other way. The index has to be valid in both lists.
void CElemGraphicMonView::ApplyChannelToSerie(int i) {
    const tagOscilloElem& channel = m_channels[i];
    CChartLineSerie* serie = m_series[std::size_t(i)];
    serie->m_bBitChannel = channel.dwDataType == ZQM_DATA_BOOL ? 1 : 0;
    serie->m_dOffset = channel.dOffset;
    serie->m_dScale = channel.dScale;
    serie->SetColor(ColorFromColorRef(channel.dwColor));
    serie->SetVisible(channel.bVisible != 0);
}

void CElemGraphicMonView::LayoutView() {
    if (!m_bInitialised)
        return;
    const QRect area = rect();
    const int barHeight = m_pToolBar->sizeHint().height();
    m_pToolBar->setGeometry(0, 0, area.width(), barHeight);
    // The grid gets its wanted height only as far as the toolbar leaves room. In a view 400 high
    // with a bar of 30, a grid that wants 500 gets 370 and the chart is left with 0.
    const int gridHeight =
        m_flags.bShowGrid ? std::min(GridHeight(), std::max(0, area.height() - barHeight)) : 0;
    m_pChart->setGeometry(0, barHeight, area.width(), std::max(0, area.height() - barHeight - gridHeight));
    if (m_flags.bShowGrid)
        m_pGrid->setGeometry(0, area.height() - gridHeight, area.width(), gridHeight);
    // The cursors keep screen positions: they are placed once the chart has its first real size.
    if (!m_bCursorsPlaced && m_pChart->height() > 0 && isVisible()) {
        m_pChart->RefreshCtrl();
        m_pCursors[0]->SetRelativePosition(0.3);
        m_pCursors[1]->SetRelativePosition(0.7);
        // Placing them once lets later resizes leave the cursors where the user dragged them.
        m_bCursorsPlaced = true;
        m_pChart->RefreshCtrl();
    }
}

void CElemGraphicMonView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    LayoutView();
}

// Layout runs again here because a resize can arrive while the view is hidden, and the cursors are
// not placed until it is visible.
void CElemGraphicMonView::showEvent(QShowEvent* event) {
    CView::showEvent(event);
    LayoutView();
}

void CElemGraphicMonView::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event keeps the request from travelling on to a parent widget's menu.
    event->accept();
}

void CElemGraphicMonView::LoadFromTraceData() {
    const CElemGraphicMonDoc* doc = GetDoc();
    if (!doc)
        return;
    const CTraceData* data = doc->GetTraceData();
    m_nPeriod = data->m_nPeriod;
    m_nTimeDiv = data->m_nTimeDiv;
    m_flags.bShowGrid = data->m_bShowGrid != 0;
    m_flags.bSeparate = data->m_bSeparate != 0;
    m_flags.bScroll = data->m_bScrollWnd != 0;
    m_flags.bPoints = data->m_bPointMark != 0;
    m_flags.bAutoScale = data->m_bAutoScale != 0;
    // The values are assigned by position, so their order has to follow the fields of the trigger
    // settings.
    m_trigger = {data->m_bTrigEnable, data->m_nTrigChannel,   data->m_nTrigCondition,
                 data->m_dTrigValue,  data->m_bStopAfterTrig, data->m_nStopTime};
    m_channels = data->m_arrChannels;
    // CreateChart makes m_nMaxChannels series, so trimming gives each loaded channel its own.
    // ApplyLanes, ApplyAutoScale and LatestPointTime index m_series by channel without a test and
    // depend on this.
    if (m_channels.size() > m_nMaxChannels)
        m_channels.resize(m_nMaxChannels);
}

void CElemGraphicMonView::StoreToTraceData(bool stop) {
    CElemGraphicMonDoc* doc = GetDoc();
    if (!doc)
        return;
    CTraceData* data = doc->GetTraceData();
    data->m_nPeriod = m_nPeriod;
    data->m_nTimeDiv = m_nTimeDiv;
    data->m_bShowGrid = m_flags.bShowGrid;
    data->m_bSeparate = m_flags.bSeparate;
    data->m_bScrollWnd = m_flags.bScroll;
    data->m_bPointMark = m_flags.bPoints;
    data->m_bAutoScale = m_flags.bAutoScale;
    data->m_bTrigEnable = m_trigger.bEnable;
    data->m_nTrigChannel = m_trigger.nChannel;
    data->m_nTrigCondition = m_trigger.nCondition;
    data->m_dTrigValue = m_trigger.dValue;
    data->m_bStopAfterTrig = m_trigger.bStopAfter;
    data->m_nStopTime = m_trigger.nStopTime;
    // While the chart exists these four settings change in the series, so they are fetched before
    // the channels are stored. With no series yet, the channels go back as they were loaded.
    for (int i = 0; i < m_channels.size() && i < int(m_series.size()); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        m_channels[i].dOffset = serie->m_dOffset;
        m_channels[i].dScale = serie->m_dScale;
        m_channels[i].dwColor = ColorRefFromColor(serie->GetColor());
        m_channels[i].bVisible = serie->IsVisible() ? 1 : 0;
    }
    data->m_arrChannels = m_channels;
    // Stopping comes after the copy, so the document already holds the settings when StopTrace
    // runs.
    if (stop)
        StopTrace();
}

bool CElemGraphicMonView::IsCommandEnabled(int id) const {
    CCmdUI ui(id);
    // An id without a handler counts as disabled, while one with a handler but no update test
    // counts as enabled.
    return HasHandler(id) && (!UpdateCommand(ui) || ui.IsEnabled());
}

bool CElemGraphicMonView::RunCommand(int id) {
    if (!IsCommandEnabled(id)) {
        // Refreshing on refusal as well brings a button that still looked enabled back in line
        // with the current state.
        UpdateToolBar();
        return false;
    }
    ExecuteCommand(id);
    UpdateToolBar();
    return true;
}

void CElemGraphicMonView::UpdateToolBar() {
    for (const auto& [id, action] : m_actions) {
        CCmdUI ui(id);
        // setChecked below does not emit triggered, so refreshing the marks cannot run a command.
        UpdateCommand(ui);
        action->setEnabled(ui.IsEnabled());
        if (ui.GetCheck())
            action->setChecked(*ui.GetCheck() != 0);
    }
}

void CElemGraphicMonView::OnClearData() {
    if (platform::MessageBoxByKey(QStringLiteral("210829"), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    // Refreshing is held back so the chart is not redrawn for each series while they are emptied.
    m_pChart->EnableRefresh(false);
    for (CChartLineSerie* serie : m_series) {
        serie->ClearSerie();
        // A mark of -1 stands for no trigger point; OnTriggerSetting resets it the same way.
        serie->m_dTriggerMark = -1;
    }
    m_pAxisX->ResetRange();
    m_pAxisY->ResetRange();
    m_pChart->EnableRefresh(true);
    FillChannelGrid();
    UpdateCursorColumns();
}

// With earliest set, the result is the first time on record instead of the last. Just one end of
// each series is read, which relies on its points being in time order. First points at 20 and 5
// give 5; without points the result is 0.
double CElemGraphicMonView::LatestPointTime(bool earliest) const {
    bool any = false;
    double found = 0;
    for (int i = 0; i < m_channels.size(); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        if (serie->GetPointsCount() == 0)
            continue;
        const double x =
            earliest ? serie->GetXPointValue(0) : serie->GetXPointValue(serie->GetPointsCount() - 1);
        // Without the any test the initial 0 would take part in the comparison, and an earliest
        // time above 0 would lose to it.
        if (!any || (earliest ? x < found : x > found))
            found = x;
        any = true;
    }
    return found;
}

void CElemGraphicMonView::ResetAxes(bool withTimeAxis) {
    m_pChart->EnableRefresh(false);
    if (withTimeAxis) {
        m_pAxisX->ResetRange();
        const double start = LatestPointTime(true);
        const double step = m_pAxisX->GetTickStep();
        // The window covers ten tick steps from the first point: a start of 200 and a step of 1000
        // show 200 to 10200. An empty chart starts at 0.
        m_pAxisX->SetMinMax(start, start + 10 * step);
    }
    m_pAxisY->ResetRange();
    m_pChart->EnableRefresh(true);
}

void CElemGraphicMonView::OnFitView() {
    ResetAxes(true);
    // With lanes on, the curves return to their lane centres; with lanes off, false keeps the
    // offsets they have.
    ApplyLanes(false);
    UpdateCursorColumns();
}

void CElemGraphicMonView::ApplyLanes(bool refresh) {
    const int n = int(m_channels.size());
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        // Spreads the channels over equal lanes, the first on top. Four channels get offsets 7500,
        // 2500, -2500 and -7500, the centres of lanes 5000 high.
        if (m_flags.bSeparate)
            m_series[std::size_t(i)]->m_dOffset = kValueRange - (2.0 * i + 1) * kValueRange / n;
        else if (refresh)
            m_series[std::size_t(i)]->m_dOffset = 0;
    }
    m_pChart->RefreshCtrl();
}

void CElemGraphicMonView::ApplyAutoScale() {
    if (!m_flags.bAutoScale)
        return;
    const int n = int(m_channels.size());
    // This is half a lane, because a curve extends both ways from its centre. Four separate
    // channels give 2500, and the factor 0.92 leaves a margin by aiming at 2300.
    const double lane = m_flags.bSeparate && n > 0 ? kValueRange / n : kValueRange;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        CChartLineSerie* serie = m_series[std::size_t(i)];
        double minimum = 0, maximum = 0;
        if (serie->GetPointsCount() == 0 || !serie->GetYMinMax(minimum, maximum))
            continue;
        const double f = AutoScaleFactor(minimum, maximum, 0.92 * lane);
        // Only the size is compared, since the sign is handled separately; an unchanged factor
        // causes no grid update or redraw.
        if (f == std::fabs(serie->m_dScale))
            continue;
        // Keeping the sign leaves an inverted curve inverted.
        serie->m_dScale = serie->m_dScale < 0 ? -f : f;
        m_pGrid->SetTextMatrix(i + 1, COL_SCALE, QString::asprintf("%f", serie->m_dScale));
        changed = true;
    }
    if (changed)
        m_pChart->RefreshCtrl();
}

void CElemGraphicMonView::OnSpanEdited(const QString& text) {
    bool ok = false;
    quint32 value = text.trimmed().toUInt(&ok);
    // Text that is not a positive whole number falls back to 1000, and the box is rewritten below
    // to show the value in use.
    if (!ok || value == 0)
        value = 1000;
    SetEditText(ID_SPAN_EDIT, int(value));
    if (value == m_nTimeDiv)
        return;
    m_nTimeDiv = value;
    const double start = m_pAxisX->GetMinValue();
    m_pAxisX->SetTickStep(value);
    // The left edge stays and the window becomes ten new steps wide: an edge at 2000 and a step of
    // 500 show 2000 to 7000.
    m_pAxisX->SetMinMax(start, start + 10.0 * value);
}

void CElemGraphicMonView::OnPeriodEdited(const QString& text) {
    bool ok = false;
    // The wide signed type lets negative and very large entries reach the clamp: -3 becomes 1 and
    // 5000 becomes 1000. Text that is no number becomes 0 and so ends as 1.
    qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        value = 0;
    value = std::clamp<qint64>(value, 1, 1000);
    // The period cannot change during a trace, so the box returns to the one in use.
    if (m_bRunning)
        value = m_nPeriod;
    SetEditText(ID_PERIOD_EDIT, int(value));
    m_nPeriod = quint32(value);
}

void CElemGraphicMonView::OnChartViewChanged(quintptr context) {
    auto* view = reinterpret_cast<CElemGraphicMonView*>(context);
    view->UpdateCursorColumns();
    view->UpdateValueColumns();
}

void CElemGraphicMonView::OnChartMouseMoved(quintptr context) {
    reinterpret_cast<CElemGraphicMonView*>(context)->UpdateChartTip();
}

void CElemGraphicMonView::OnChartDblClick(quintptr context) {
    reinterpret_cast<CElemGraphicMonView*>(context)->ResetAxes(false);
}

// Keeps the stored step and the toolbar box in line when the axis itself changes, for example by
// zooming. The conversion drops fractions, so a step of 333.3 is kept as 333.
void CElemGraphicMonView::OnTimeAxisChanged(quintptr context) {
    auto* view = reinterpret_cast<CElemGraphicMonView*>(context);
    const auto step = quint32(view->m_pAxisX->GetTickStep());
    view->m_nTimeDiv = step;
    view->SetEditText(ID_SPAN_EDIT, int(step));
}

void CElemGraphicMonView::OnCursorMoved(quintptr context) {
    reinterpret_cast<CElemGraphicMonView*>(context)->UpdateCursorColumns();
}

bool CElemGraphicMonView::event(QEvent* e) {
    if (auto* message = platform::CPostedMessage::From(e)) {
        if (message->Message() == WM_COMM_SCOPE_DONE) {
            OnTraceData(message->WParam());
            return true;
        }
    }
    return CView::event(e);
}

bool CElemGraphicMonView::eventFilter(QObject* watched, QEvent* e) {
    // The resize is only observed here; the grid still receives the event.
    if (m_pGrid && watched == m_pGrid->viewport() && e->type() == QEvent::Resize)
        ResizeGridColumns();
    if (watched == m_pChart) {
        // Keys move the axes while the mouse is over the chart and the completion list is closed.
        // Keys that HandleChartKey does not use go on to the normal handling.
        if (e->type() == QEvent::KeyPress && !m_pCompletion->isVisible() &&
            m_pChart->rect().contains(m_pChart->mapFromGlobal(QCursor::pos())) &&
            HandleChartKey(static_cast<QKeyEvent*>(e)->key()))
            return true;
        if (e->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(e);
            ZoomByWheel(wheel->position().toPoint(), wheel->angleDelta().y(),
                        wheel->modifiers().testFlag(Qt::ControlModifier));
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress)
            CloseCompletion();
        if (e->type() == QEvent::Leave)
            QToolTip::hideText();
    }
    return CView::eventFilter(watched, e);
}

bool CElemGraphicMonView::HandleChartKey(int key) {
    if (!MoveOscilloAxesByKey(m_pAxisX, m_pAxisY, key))
        return false;
    // The cursors keep their screen positions, so moving an axis changes the time under them and
    // their grid columns need new values.
    UpdateCursorColumns();
    return true;
}

// valueAxis is the state of the Ctrl key from eventFilter; the wheel alone zooms the time axis.
// Zooming changes what lies under the mouse and the cursors, so the tip and the cursor columns are
// both renewed.
void CElemGraphicMonView::ZoomByWheel(const QPoint& chartPos, int delta, bool valueAxis) {
    if (valueAxis)
        ZoomAxisByWheel(*m_pAxisY, chartPos.y(), delta);
    else
        ZoomAxisByWheel(*m_pAxisX, chartPos.x(), delta);
    UpdateChartTip();
    UpdateCursorColumns();
}

void CElemGraphicMonView::UpdateChartTip() {
    if (m_bRunning || !m_pChart->IsTrackingActive())
        return;
    double x = m_pAxisX->ScreenToValue(m_pChart->GetLastMousePos().x());
    // While a cursor is dragged, the tip describes the cursor's time instead of the mouse
    // position.
    for (CChartCustomLineCursor* cursor : m_pCursors) {
        if (cursor->IsDragged())
            x = cursor->GetValue();
    }
    ShowOscilloTip(m_pChart, ChartTipText(x), m_strLastTip);
}

void CElemGraphicMonView::OnTriggerSetting() {
    if (m_channels.isEmpty()) {
        platform::MessageBoxByKey(QStringLiteral("210738"), platform::MB_OK);
        return;
    }
    CTriggerSettingDlg dialog(this);
    // The names are added in channel order, so the index the dialog returns is the channel index.
    for (int i = 0; i < m_channels.size(); ++i)
        dialog.m_channelNames << m_pGrid->TextMatrix(i + 1, COL_NAME);
    // The stored index may lie beyond the current channels. With three channels, index 3 switches
    // the trigger off and falls back to channel 0, and this holds even if the dialog is then
    // cancelled.
    if (m_trigger.nChannel >= quint32(m_channels.size())) {
        m_trigger.bEnable = 0;
        m_trigger.nChannel = 0;
    }
    dialog.m_bEnable = m_trigger.bEnable != 0;
    dialog.m_nCondition = int(m_trigger.nCondition);
    dialog.m_nChannel = int(m_trigger.nChannel);
    dialog.m_bStopAfter = m_trigger.bStopAfter != 0;
    dialog.m_nStopTime = int(m_trigger.nStopTime);
    // The stored value as the shortest text that reads back the same, so OK keeps it whatever the type.
    dialog.m_strValue = ShortestNumberText(m_trigger.dValue);
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return;
    m_trigger.nChannel = quint32(dialog.m_nChannel);
    m_trigger.bEnable = dialog.m_bEnable ? 1 : 0;
    m_trigger.nCondition = quint32(dialog.m_nCondition);
    m_trigger.dValue = ReadNumberText(dialog.m_strValue);
    m_trigger.bStopAfter = dialog.m_bStopAfter ? 1 : 0;
    // A negative time becomes 0 here; converted directly, -1 would turn into 4294967295.
    m_trigger.nStopTime = quint32(std::max(0, dialog.m_nStopTime));
    // Existing marks belong to the previous trigger settings, so they are removed once new ones
    // are accepted.
    for (CChartLineSerie* serie : m_series)
        serie->m_dTriggerMark = -1;
    m_pChart->RefreshCtrl();
}

// Registers one factory for the document and one for the view; nothing is created until a factory
// is called.
void RegisterTraceView() {
    SetTemplateDocument(CElemGraphicMonDoc::kTemplateIndex, [] { return new CElemGraphicMonDoc; });
    RegisterViewClass(QString::fromLatin1(CElemGraphicMonView::kViewClass),
                      [] { return new CElemGraphicMonView; });
}
