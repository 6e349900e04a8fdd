/*
 * Records module parameters as curves: a 100 ms timer reads the visible channels from the station,
 * turns the raw words into numbers and appends them to the chart series. StartCycle prepares the
 * run, tests the station, opens the port and reads once; after that OnTimer repeats ReadChannels,
 * ProcessTick and RecordTick until a stop or a failed read. While the view is open the series hold
 * the curves, gains, offsets and visibility, and SyncData copies them back into the group. Reads
 * let events through, so the view may be stopped or destroyed during one; callers check for that
 * afterwards. Chart, axis and cursor callbacks come back through static functions that refresh the
 * read-outs.
 */
#include "tools/qelm/trajectory/viewtrajectory.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/qelmapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/widgets/mytoolbar.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartnavigation.h"
#include "platform/widgets/chart/chartoscilloscope.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The pictures are linked in with the program's library, which registers them only when asked.
static void LoadTrajectoryPictures() {
    // Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace;
    // that is why this helper stands before qelm opens.
    Q_INIT_RESOURCE(trajectory);
}

namespace qelm {

namespace {

// Half the height of the value axis, which runs from -10000 to +10000. ResetAxes also uses it as
// the end of the time axis when there is nothing to show.
constexpr double kRange = 10000.0;
constexpr std::uint32_t kHiddenBit = 0x80000000u;

// The toolbar in its order, 0 a separator; the program's string table gives each its texts.
struct ToolCommand {
    // The id is also the action's object name and the name of its picture, so a new entry needs a
    // picture called after its number.
    int id;
    bool checkable;
};
constexpr ToolCommand kToolCommands[] = {
    {CViewTrajectory::ID_ADD_CHANNEL, false},
    {CViewTrajectory::ID_TRIGGER, false},
    {CViewTrajectory::ID_IMPORT, false},
    {CViewTrajectory::ID_EXPORT, false},
    {CViewTrajectory::ID_CLEAR, false},
    {CViewTrajectory::ID_FIT, false},
    {0, false},
    {CViewTrajectory::ID_CURSORS, true},
    {CViewTrajectory::ID_AUTO_SCALE, true},
    {CViewTrajectory::ID_MARKERS, true},
    {CViewTrajectory::ID_SPLIT, true},
    {CViewTrajectory::ID_FOLLOW, true},
    {CViewTrajectory::ID_HIDE_LIST, true},
};

// Turns the context that CreateChart hands to the chart, the time axis and the cursors back into
// the view.
CViewTrajectory* View(quintptr context) {
    return reinterpret_cast<CViewTrajectory*>(context);
}

// The raw value of a channel as its format reads it, kept with single precision.
double ChannelValue(const CFunParameter& p) {
    // The channel number counts from 1 and picks the word in the value array; 0 is taken as the
    // first word as well.
    const std::uint32_t raw = p.m_dwValues[p.m_wChannel != 0 ? p.m_wChannel - 1 : 0];
    double value = 0.0;
    // The raw word 0xFFFF reads as -1 in format 1 and as 65535 in a format that is neither 1 nor
    // 7. Format 7 takes all 32 bits as signed.
    if (p.m_nFormat == 1)
        value = std::int16_t(raw & 0xFFFF);
    else if (p.m_nFormat == 7)
        value = std::int32_t(raw);
    else
        value = raw;
    // Whole numbers above 2^24 are rounded here: 16777217 is recorded as 16777216.
    return double(float(value));
}

// The top bit of a channel's kind hides it.
void MarkHidden(CFunParameter& p, bool hidden) {
    // Works on the unsigned pattern so that only the top bit changes and the rest of the kind
    // survives hiding and showing.
    p.m_nKind =
        std::int32_t(hidden ? std::uint32_t(p.m_nKind) | kHiddenBit : std::uint32_t(p.m_nKind) & ~kHiddenBit);
}

// Passes a link result on to the application; with no application instance the result is dropped.
void ReportLink(std::int16_t result) {
    if (CQelmApp* app = CQelmApp::Instance())
        app->ReportLinkResult(result);
}

} // namespace

// The read list with the copies of the channel parameters it reads into: the worker may still write them
// after the view gave up waiting, or after the channels changed.
struct CViewTrajectory::tagReads {
    // Declared before the list so that it is destroyed after it: members go in reverse order, and
    // the list's requests are built on this group.
    CFunGroup group;
    CComModbusData list;
};

// Splits the axis into count equal bands, index 0 at the top, and returns the centre of one. With
// 4 channels kRange / count is 2500, half a band, and the centres are 7500, 2500, -2500 and -7500.
// The count must not be 0.
double BandOffset(int index, int count) {
    return kRange - (kRange / count) * (2 * index + 1);
}

// The larger magnitude decides, so both ends of the range fit around the centre. A target of 2300
// with values from -500 to 1000 gives 2.3. A range with equal ends gives 1 even when its value is
// not zero.
double AutoGain(double target, double minimum, double maximum) {
    const double magnitude = std::max(std::fabs(minimum), std::fabs(maximum));
    return magnitude > 0 && maximum > minimum ? target / magnitude : 1.0;
}

// The division box is listed here although it is not in kToolCommands, because CreateToolBar asks
// for its tooltip by the same id. The channel menu's commands get their texts directly in
// CreateToolBar.
QHash<unsigned, QString> CViewTrajectory::CommandKeys() {
    return {{ID_ADD_CHANNEL, u"1033"_qs}, {ID_TRIGGER, u"1034"_qs},    {ID_IMPORT, u"1035"_qs},
            {ID_EXPORT, u"1036"_qs},      {ID_CLEAR, u"1037"_qs},      {ID_FIT, u"1038"_qs},
            {ID_CURSORS, u"1040"_qs},     {ID_AUTO_SCALE, u"1041"_qs}, {ID_MARKERS, u"1066"_qs},
            {ID_SPLIT, u"1042"_qs},       {ID_FOLLOW, u"1043"_qs},     {ID_HIDE_LIST, u"1044"_qs},
            {ID_DIVISION, u"1018"_qs}};
}

CViewTrajectory::CViewTrajectory(QWidget* parent) : CQelmBaseView(IDD, parent) {
    LoadTrajectoryPictures();
    // OnTimer starts the timer again only after a tick has been read and recorded, so a slow link
    // stretches the interval and ticks do not pile up.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CViewTrajectory::~CViewTrajectory() {
    // Without OnInitialUpdate there is no chart and the series pointers are still null, so there
    // is nothing to store and SyncData must not run.
    if (m_pChart) {
        SyncData(true);
        StopCycle();
    }
}

// The order matters: the settings come first because the chart takes its tick step and the
// division box its text from them, and the layout needs the toolbar, chart and list to exist.
void CViewTrajectory::OnInitialUpdate() {
    LoadSettings();
    CreateChart();
    CreateToolBar();
    CreateList();
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pChart, 3);
    layout->addWidget(m_pList, 1);
    client->resize(680, 440);
    CQelmBaseView::OnInitialUpdate();
    // The view follows its host's size; it never scrolls.
    client->setMinimumSize(200, 150);
    m_pList->setVisible(!m_bHideList);
    // In split mode the bands replace the offsets loaded from the group; otherwise the stored
    // offsets stay. The redraw is done here because ApplyAutoGains redraws only when a gain
    // changes.
    if (ChannelCount() > 0 && m_bStacked) {
        ApplyBands();
        m_pChart->RefreshCtrl();
        ApplyAutoGains();
    }
    UpdateReadouts();
    UpdateCommands();
    LayoutControls();
}

// Takes the view's settings from the group; with no group the defaults of the members stay. The
// curves are loaded separately, by CreateChart.
void CViewTrajectory::LoadSettings() {
    if (!m_pGroup)
        return;
    // Keeps the tick step of the time axis at 1 ms or more, whatever the group holds.
    m_nTimeSpan = std::max(m_pGroup->m_nTimeSpan, 1);
    m_bStacked = m_pGroup->m_bStacked != 0;
    m_bAutoScroll = m_pGroup->m_bAutoScroll != 0;
    m_bAutoScale = m_pGroup->m_bAutoScale != 0;
    m_bTriggered = m_pGroup->m_bTriggered;
    m_bTriggerEnable = m_pGroup->m_bTriggerEnable;
    m_nTriggerChannel = m_pGroup->m_nTriggerChannel;
    m_nTriggerCondition = m_pGroup->m_nTriggerCondition;
    m_dTriggerValue = m_pGroup->m_dTriggerValue;
}

void CViewTrajectory::CreateChart() {
    m_pChart = new CChartCtrl(GetClient());
    m_pChart->Create(GetClient(), QRect(0, 0, 100, 100), IDC_CHART);
    // Drawing stays off until all series, cursors and stored curves are in place; the matching
    // call is at the end of this method.
    m_pChart->EnableRefresh(false);
    SetUpOscilloChart(m_pChart, m_pAxisX, m_pAxisY, Text("1018"));
    m_pChart->SetZoomRectColor(QColor(255, 255, 0));
    m_pChart->SetZoomRectPenStyle(Qt::SolidLine);
    m_pChart->SetMouseTracking(m_bShowCursors);
    m_pChart->SetPointMarkers(m_bPointMarkers);
    const auto context = reinterpret_cast<quintptr>(this);
    m_pChart->SetCallbackContext(context);
    m_pChart->SetViewChangedCallback(&CViewTrajectory::AfterChartChange);
    m_pChart->SetMouseMoveCallback(&CViewTrajectory::AfterMouseMove);
    m_pChart->SetPlotDblClickCallback(&CViewTrajectory::AfterChartReset);

    m_pAxisX->SetTickStep(m_nTimeSpan);
    m_pAxisX->SetRangeChangedCallback(&CViewTrajectory::AfterTimeRange, context);

    // All eight series are made at once, whatever the number of channels, so series i belongs to
    // channel i and a valid index finds a series.
    for (int i = 0; i < kSeries; ++i) {
        CChartLineSerie* serie = m_pChart->CreateLineSerie();
        serie->SetPenStyle(Qt::SolidLine);
        serie->SetWidth(2);
        serie->SetSmooth(false);
        m_series[std::size_t(i)] = serie;
        ResetSerie(i);
    }
    double minimum = 0, maximum = 0;
    m_pAxisX->GetMinMax(minimum, maximum);
    for (int i = 0; i < 2; ++i) {
        auto* cursor = new CChartCustomLineCursor(m_pChart, m_pAxisX);
        m_pChart->AttachCustomCursor(cursor);
        cursor->SetColor(QColor(0, 255, 255));
        cursor->SetMovedCallback(&CViewTrajectory::AfterChartChange, context);
        // The cursors start at 30 % and 70 % of the visible time, on whole milliseconds: an axis
        // from 0 to 10000 puts them at 3000 and 7000.
        cursor->SetValue(std::min(std::floor(minimum + (i == 0 ? 0.3 : 0.7) * (maximum - minimum)), maximum));
        cursor->SetVisible(m_bShowCursors);
        m_cursors[std::size_t(i)] = cursor;
    }
    for (int i = 0; i < ChannelCount() && i < kSeries; ++i)
        TakeCurve(i, m_pGroup->m_arrParams[i]);
    // Keys, the wheel and the pointer leaving the chart are handled in eventFilter.
    m_pChart->installEventFilter(this);
    // This is Qt's own switch, which delivers mouse moves with no button pressed. The chart's
    // SetMouseTracking above is a separate one and follows the cursors setting.
    m_pChart->setMouseTracking(true);
    m_pChart->EnableRefresh(true);
}

void CViewTrajectory::ResetSerie(int index) {
    ResetOscilloSerie(m_series[std::size_t(index)], index, DefaultSerieColour(index));
}

// Loads a stored channel into its series: gain, offset, colour, points and visibility. The index
// must be below kSeries. It is the counterpart of the channel loop in SyncData.
void CViewTrajectory::TakeCurve(int index, const CFunParameter& curve) {
    CChartLineSerie* serie = m_series[std::size_t(index)];
    serie->m_dOffset = curve.m_dOffset;
    serie->m_dScale = curve.m_dScale;
    serie->m_dExtraOffset = 0;
    // -1 stands for no trigger mark, as in PrepareRun; recorded times start at 0, so it cannot be
    // the time of a tick.
    serie->m_dTriggerMark = -1;
    serie->SetColor(ColorFromColorRef(std::uint32_t(curve.m_nColor)));
    std::vector<double> x, y;
    x.reserve(std::size_t(curve.m_arrPoints.size()));
    y.reserve(std::size_t(curve.m_arrPoints.size()));
    for (const SChartXYPoint& point : curve.m_arrPoints) {
        x.push_back(point.X);
        y.push_back(point.Y);
    }
    serie->SetPoints(x.data(), y.data(), x.size());
    serie->SetVisible((std::uint32_t(curve.m_nKind) & kHiddenBit) == 0);
}

void CViewTrajectory::CreateToolBar() {
    m_pToolBar = new CMyToolBar(IDC_TOOLBAR, QString(), GetClient());
    m_pToolBar->setObjectName(QString::number(IDC_TOOLBAR));
    m_pToolBar->SetRestoreState(0);
    m_pToolBar->SetContextMenuAllowed(false);
    m_pToolBar->setMovable(false);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolCommand& entry : kToolCommands) {
        if (entry.id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        auto* action = new QAction(QIcon(QStringLiteral(":/qelm/trajectory/%1.png").arg(entry.id)), QString(),
                                   m_pToolBar);
        action->setObjectName(QString::number(entry.id));
        action->setCheckable(entry.checkable);
        // The toolbar actions share one handler, which tells them apart by the id captured by
        // value.
        connect(action, &QAction::triggered, this, [this, id = entry.id] { OnCommand(id); });
        m_pToolBar->AddCommand(action);
        m_actions[entry.id] = action;
    }
    m_pToolBar->addSeparator();
    m_pDivision = new CMyToolBarEditBoxButton(ID_DIVISION, 160, m_pToolBar);
    m_pDivision->setObjectName(QString::number(ID_DIVISION));
    m_pDivision->setToolTip(CMyToolBar::ToolTipText(ID_DIVISION));
    m_pToolBar->addAction(m_pDivision);
    // Filled before the signal is connected, so the first text cannot reach OnDivisionCommitted
    // and mark the project as modified.
    m_pDivision->SetText(QString::number(m_nTimeSpan));
    connect(m_pDivision, &CMyToolBarEditBoxButton::committed, this, &CViewTrajectory::OnDivisionCommitted);
    // The channel menu's own commands.
    for (const auto& [id, key] :
         {std::pair{int(ID_EDIT_CHANNEL), "1004"}, std::pair{int(ID_DELETE_CHANNEL), "1063"},
          std::pair{int(ID_DELETE_ALL), "1064"}}) {
        auto* action = new QAction(Text(key), this);
        action->setObjectName(QString::number(id));
        // The id is copied into a capture of its own because a structured binding cannot be
        // captured directly before C++20.
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
        m_actions[id] = action;
    }
}

void CViewTrajectory::resizeEvent(QResizeEvent* event) {
    CQelmBaseView::resizeEvent(event);
    LayoutControls();
}

// Brings the actions in line with the view's flags; call it after changing a flag or starting or
// stopping a run. The five commands in the first loop are locked during a recording, the others
// stay available.
void CViewTrajectory::UpdateCommands() {
    for (int id : {int(ID_ADD_CHANNEL), int(ID_TRIGGER), int(ID_IMPORT), int(ID_EXPORT), int(ID_CLEAR)})
        m_actions[id]->setEnabled(!m_bRunning);
    const std::pair<int, bool> checks[] = {{ID_CURSORS, m_bShowCursors},  {ID_AUTO_SCALE, m_bAutoScale},
                                           {ID_MARKERS, m_bPointMarkers}, {ID_SPLIT, m_bStacked},
                                           {ID_FOLLOW, m_bAutoScroll},    {ID_HIDE_LIST, m_bHideList}};
    // setChecked does not emit triggered, so bringing the marks up to date does not run the
    // commands.
    for (const auto& [id, on] : checks)
        m_actions[id]->setChecked(on);
}

bool CViewTrajectory::OnUpdateCycle(bool start) const {
    return CycleCommandState(start);
}

// The group may hold more than eight channels; the cap keeps every loop over channels within
// m_series. With no group the count is 0 and those loops do nothing.
int CViewTrajectory::ChannelCount() const {
    return m_pGroup ? int(std::min<qsizetype>(m_pGroup->m_arrParams.size(), kSeries)) : 0;
}

int CViewTrajectory::VisibleCount() const {
    int visible = 0;
    for (int i = 0; i < ChannelCount(); ++i)
        visible += m_series[std::size_t(i)]->IsVisible() ? 1 : 0;
    return visible;
}

void CViewTrajectory::MarkModified() {
    if (CQelmApp* app = CQelmApp::Instance())
        app->SetModified();
}

// Works in one direction only, from the view to the group; LoadSettings and CreateChart do the
// loading. Channels past the eighth are left as they were stored.
void CViewTrajectory::SyncData(bool toData) {
    if (!toData || !m_pGroup)
        return;
    m_pGroup->m_nTimeSpan = m_nTimeSpan;
    m_pGroup->m_bStacked = m_bStacked ? 1 : 0;
    m_pGroup->m_bAutoScroll = m_bAutoScroll ? 1 : 0;
    m_pGroup->m_bAutoScale = m_bAutoScale ? 1 : 0;
    m_pGroup->m_bTriggered = m_bTriggered;
    m_pGroup->m_bTriggerEnable = m_bTriggerEnable;
    m_pGroup->m_nTriggerChannel = m_nTriggerChannel;
    m_pGroup->m_nTriggerCondition = m_nTriggerCondition;
    m_pGroup->m_dTriggerValue = m_dTriggerValue;
    std::fill(std::begin(m_pGroup->m_nTriggerSpare), std::end(m_pGroup->m_nTriggerSpare), 0);
    for (int i = 0; i < ChannelCount(); ++i) {
        CFunParameter& p = m_pGroup->m_arrParams[i];
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        p.m_nColor = std::int32_t(ColorRefFromColor(serie->GetColor()));
        p.m_dOffset = serie->m_dOffset;
        p.m_dScale = serie->m_dScale;
        // Visibility has no field of its own: it is stored as the top bit of the kind, which
        // TakeCurve reads back.
        MarkHidden(p, !serie->IsVisible());
        p.m_arrPoints.resize(qsizetype(serie->GetPointsCount()));
        for (std::size_t k = 0; k < serie->GetPointsCount(); ++k)
            p.m_arrPoints[qsizetype(k)] = {serie->GetXPointValue(k), serie->GetYPointValue(k)};
    }
}

// ---- The run ----------------------------------------------------------------------------------------

void CViewTrajectory::StartCycle() {
    if (m_bRunning || !m_pGroup || !m_pModule)
        return;
    // An edit still open in the list is taken over first, so that it counts for this run.
    CommitEditor();
    if (VisibleCount() == 0) {
        platform::MessageBoxByKey(QStringLiteral("210738"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    PrepareRun();
    CCommunicater& master = CCommunicater::Instance();
    // ReadChannels lets events through while it waits, and one of them may destroy the view; this
    // pointer turns null then.
    const QPointer<CViewTrajectory> self(this);
    const std::int16_t probe = master.TestStation(m_pModule->m_nStation);
    if (probe != kComOk) {
        ReportLink(probe);
        return;
    }
    master.OpenPort();
    const std::int16_t read = ReadChannels();
    if (!self)
        return;
    if (read != kComOk) {
        ReportLink(read);
        // The port is closed by hand because m_bRunning is still false here, and StopCycle would
        // return without doing anything.
        master.ClosePort(true);
        return;
    }
    // The first read is recorded at once as tick 0; the timer supplies the ticks after it.
    ProcessTick();
    m_bRunning = true;
    UpdateCommands();
    m_timer.start(kTickMs);
}

void CViewTrajectory::PrepareRun() {
    const int n = ChannelCount();
    m_bTriggered = 0;
    // A trigger on a channel that no longer exists is dropped altogether. With 3 channels the
    // valid indexes are 0 to 2, so a trigger on 3 is switched off.
    if (m_bTriggerEnable && m_nTriggerChannel >= n) {
        m_bTriggerEnable = 0;
        m_nTriggerChannel = 0;
        m_nTriggerCondition = 0;
        m_dTriggerValue = 0;
    }
    m_nTickCount = 0;
    m_dBaseTime = 0;
    m_bConnectStep = false;
    // Forces ReadChannels to build a new request list, since the channels or their visibility may
    // have changed since the last run.
    m_nCachedStation = -1;
    for (int i = 0; i < n; ++i) {
        CChartLineSerie* serie = m_series[std::size_t(i)];
        CFunParameter& p = m_pGroup->m_arrParams[i];
        // The flag has to be in the group before the list is rebuilt, because RebuildRequests
        // copies the parameters from there.
        MarkHidden(p, !serie->IsVisible());
        serie->m_dTriggerMark = -1;
        if (serie->GetPointsCount() > 0) {
            // The latest end among all channels counts, hidden ones included: a recording that
            // ends at 12300 continues at 13300. With no points the base time stays 0.
            const double t = serie->GetXPointValue(serie->GetPointsCount() - 1) + 1000;
            if (t > m_dBaseTime) {
                m_dBaseTime = t;
                // Asks the first tick to bridge the gap between the old run and the new one with a
                // level line.
                m_bConnectStep = true;
            }
        }
    }
}

void CViewTrajectory::StopCycle() {
    if (!m_bRunning)
        return;
    // Cleared first: an OnTimer still waiting in ReadChannels sees the flag when it returns and
    // neither records nor starts the timer again.
    m_bRunning = false;
    CCommunicater::Instance().ClosePort(true);
    m_timer.stop();
    UpdateCommands();
}

void CViewTrajectory::RebuildRequests() {
    // A fresh holder: the worker may still hold the previous one.
    m_pReads = std::make_shared<tagReads>();
    m_pReads->group.m_arrParams = m_pGroup->m_arrParams.mid(0, ChannelCount());
    // The requests need only the parameters; without this each copy would carry its whole
    // recording. The group's own points are not touched.
    for (CFunParameter& p : m_pReads->group.m_arrParams)
        p.m_arrPoints.clear();
    // The requests must be built on the holder's copy and not on m_pGroup, so that late results
    // land in memory the holder keeps alive.
    m_pReads->list.AddGroupRequests(m_pReads->group, m_pModule->m_nStation, 3, 1);
    m_nCachedStation = m_pModule->m_nStation;
}

std::int16_t CViewTrajectory::ReadChannels() {
    if (!m_pReads || m_pModule->m_nStation != m_nCachedStation)
        RebuildRequests();
    // A local reference keeps this holder alive through the wait, even if the view is destroyed or
    // builds another list meanwhile.
    const std::shared_ptr<tagReads> reads = m_pReads;
    // The pointer handed over leads to the list but shares ownership of the whole holder, so the
    // parameter copies live as long as the master keeps the list.
    return CCommunicater::Instance().RunRequests(std::shared_ptr<CComModbusData>(reads, &reads->list),
                                                 nullptr, true);
}

void CViewTrajectory::OnTimer() {
    m_timer.stop();
    if (!m_bRunning)
        return;
    const QPointer<CViewTrajectory> self(this);
    const std::int16_t result = ReadChannels();
    // The view may have gone, or been stopped, while the events flowed.
    if (!self || !m_bRunning)
        return;
    // One failed read ends the run: the result is reported, and StopCycle closes the port and
    // unlocks the commands.
    if (result != kComOk) {
        ReportLink(result);
        StopCycle();
        return;
    }
    ProcessTick();
    m_timer.start(kTickMs);
}

void CViewTrajectory::ProcessTick() {
    if (!m_pReads)
        return;
    TickValues values;
    std::size_t k = 0;
    // Pairs requests with channels by counting the visible ones. If channel 1 of three is hidden,
    // request 0 belongs to channel 0 and request 1 to channel 2.
    for (int i = 0; i < ChannelCount(); ++i) {
        if (!m_series[std::size_t(i)]->IsVisible())
            continue;
        // One request per visible channel, in channel order.
        const std::size_t request = k++;
        if (request >= m_pReads->list.m_arrRequests.size())
            continue;
        const CComModbus& read = *m_pReads->list.m_arrRequests[request];
        // A failed request leaves its channel empty, and RecordTick then adds no point for it; the
        // other channels are recorded as usual.
        if (read.m_nResult == kComOk && read.m_pParameter)
            values[std::size_t(i)] = ChannelValue(*read.m_pParameter);
    }
    RecordTick(values);
}

void CViewTrajectory::RecordTick(const TickValues& values) {
    m_pChart->EnableRefresh(false);
    // Time comes from the tick number and not from a clock, so points are 100 ms apart however
    // long a read took. Tick 2 with a base time of 13300 lies at 13500.
    const double t = double(quint32(m_nTickCount * quint32(kTickMs))) + m_dBaseTime;
    bool marked = false;
    for (int i = 0; i < ChannelCount(); ++i) {
        CChartLineSerie* serie = m_series[std::size_t(i)];
        if (!serie->IsVisible() || !values[std::size_t(i)])
            continue;
        const double v = *values[std::size_t(i)];
        // Fires at most once per run, as m_bTriggered stays set until PrepareRun clears it. The
        // trigger only marks the time on the curve; recording goes on before and after it.
        if (m_bTriggerEnable && !m_bTriggered && i == m_nTriggerChannel &&
            OscilloTriggerMet(v, m_dTriggerValue, m_nTriggerCondition)) {
            serie->m_dTriggerMark = t;
            m_bTriggered = 1;
            marked = true;
        }
        const std::size_t count = serie->GetPointsCount();
        // Holds the old run's last value up to the new start. After a last value of 5 and a first
        // new value of 9 at 13300, the points (13300, 5) and (13300, 9) make a step instead of a
        // slope. Equal values need no extra point.
        if (m_bConnectStep && count > 0 && serie->GetYPointValue(count - 1) != v)
            serie->AddPoint(t, serie->GetYPointValue(count - 1));
        serie->AddPoint(t, v);
    }
    // Only the first tick of a run bridges the gap, so the request ends here for every channel,
    // including one that got no value.
    m_bConnectStep = false;
    TrimBuffers();
    double minimum = 0, maximum = 0;
    m_pAxisX->GetMinMax(minimum, maximum);
    // When following, the axis is extended to the new time; otherwise its start stays and its end
    // moves out to t. A view that lies wholly after t goes back to a start of 0.
    if (t < minimum || t > maximum) {
        if (m_bAutoScroll && t > maximum)
            m_pAxisX->ExtendRange(t, true);
        else
            m_pAxisX->SetMinMax(t < minimum ? 0 : minimum, t);
    }
    // A changed axis or gain draws the whole chart again; otherwise only the new points are drawn.
    if (marked)
        m_pChart->RefreshCtrl();
    ApplyAutoGains();
    m_pChart->EnableRefresh(true);
    UpdateReadouts();
    // Counted last, since the time of this tick was computed from the old number.
    ++m_nTickCount;
}

void CViewTrajectory::TrimBuffers() {
    for (int i = 0; i < ChannelCount(); ++i) {
        const CChartLineSerie* full = m_series[std::size_t(i)];
        if (full->GetPointsCount() < kMaxPoints)
            continue;
        // Point number kKeptFrom has the index kKeptFrom - 1. The time is taken before any
        // removal, which would shift the indexes.
        const double x = full->GetXPointValue(kKeptFrom - 1);
        for (int j = 0; j < ChannelCount(); ++j) {
            CChartLineSerie* serie = m_series[std::size_t(j)];
            std::size_t nearest = 0;
            if (!serie->IsVisible() || serie->GetPointsCount() == 0 || serie->GetXPointValue(0) > x ||
                !serie->FindNearestPoint(x, nearest, false))
                continue;
            // The point at the cut goes too, hence the + 1: index 999999 removes 1000000 points.
            // Cutting all curves at one time keeps their beginnings together.
            serie->RemovePointsFromBegin(nearest + 1);
        }
        // The first full series sets the cut for all, so one pass per tick is enough.
        return;
    }
}

// ---- Curves, axes and read-outs ------------------------------------------------------------------------

void CViewTrajectory::ApplyBands() {
    // Hidden channels count as well, so hiding one leaves the bands of the others where they are.
    // With no channels the loop does not run and BandOffset never divides by 0.
    const int n = ChannelCount();
    for (int i = 0; i < n; ++i)
        m_series[std::size_t(i)]->m_dOffset = m_bStacked ? BandOffset(i, n) : 0.0;
}

void CViewTrajectory::ApplyAutoGains() {
    if (!m_bAutoScale)
        return;
    const int n = ChannelCount();
    // The target is 92 % of the room on either side of the centre, which leaves a margin: 9200 on
    // the full axis, 2300 in one of four bands.
    const double target = 0.92 * (m_bStacked && n > 0 ? kRange / n : kRange);
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        CChartLineSerie* serie = m_series[std::size_t(i)];
        double minimum = 0, maximum = 0;
        if (!serie->IsVisible() || !serie->GetYMinMax(minimum, maximum))
            continue;
        const double gain = AutoGain(target, minimum, maximum);
        // Without this test every tick would redraw the whole chart and mark the project as
        // modified. The sign is left out because AutoGain never returns a negative gain for this
        // target.
        if (gain == std::fabs(serie->m_dScale))
            continue;
        // Keeps the sign, so a curve turned upside down by a negative gain stays that way.
        serie->m_dScale = std::copysign(gain, serie->m_dScale);
        SetText(i, COL_GAIN, QString::asprintf("%f", serie->m_dScale));
        changed = true;
    }
    if (changed) {
        m_pChart->RefreshCtrl();
        MarkModified();
    }
}

void CViewTrajectory::ResetValueAxis() {
    m_pAxisY->ResetRange();
}

// Spans the time axis over the visible curves, from the earliest first point to the latest last
// one, and resets the value axis.
void CViewTrajectory::ResetAxes() {
    bool found = false;
    double first = 0, last = 0;
    for (int i = 0; i < ChannelCount(); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        double minimum = 0, maximum = 0;
        if (!serie->IsVisible() || !serie->GetSerieXMinMax(minimum, maximum))
            continue;
        first = found ? std::min(first, minimum) : minimum;
        last = found ? std::max(last, maximum) : maximum;
        found = true;
    }
    // With no visible points, or none later than time 0, the axis shows 0 to 10000.
    if (!found || last <= 0) {
        first = 0;
        last = kRange;
    }
    m_pAxisX->ResetRange();
    m_pAxisX->SetMinMax(first, last);
    m_pAxisX->SetTickStep(m_nTimeSpan);
    ResetValueAxis();
}

void CViewTrajectory::UpdateCursorReadouts() {
    const int n = ChannelCount();
    if (!m_bShowCursors) {
        for (int i = 0; i < n; ++i)
            for (int column = COL_CURSOR1; column <= COL_VALUE_DIFF; ++column)
                SetText(i, column, QString());
        return;
    }
    double x1 = m_cursors[0]->GetValue(), x2 = m_cursors[1]->GetValue();
    // The cursors may have been dragged past each other; sorting makes the first column the
    // earlier one and the differences run from earlier to later.
    if (x1 > x2)
        std::swap(x1, x2);
    for (int i = 0; i < n; ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        std::size_t a = 0, b = 0;
        // An earlier cursor that stands before the first point blanks all four columns of the
        // channel, even if the later cursor is on the curve.
        const bool usable =
            serie->IsVisible() && serie->GetPointsCount() > 0 && x1 >= serie->GetXPointValue(0);
        const bool hasA = usable && serie->FindNearestPoint(x1, a, false);
        const bool hasB = usable && serie->FindNearestPoint(x2, b, false);
        // One cell holds time and value, joined by a comma.
        const auto point = [serie](std::size_t k) {
            return FormatTrajectoryTime(serie->GetXPointValue(k)) + u',' +
                   FormatTrajectoryTime(serie->GetYPointValue(k));
        };
        SetText(i, COL_CURSOR1, hasA ? point(a) : QString());
        SetText(i, COL_CURSOR2, hasB ? point(b) : QString());
        const bool both = hasA && hasB;
        SetText(i, COL_TIME_DIFF,
                both ? FormatTrajectoryTime(serie->GetXPointValue(b) - serie->GetXPointValue(a)) : QString());
        SetText(i, COL_VALUE_DIFF,
                both ? FormatTrajectoryTime(serie->GetYPointValue(b) - serie->GetYPointValue(a)) : QString());
    }
}

void CViewTrajectory::UpdateReadouts() {
    UpdateCursorReadouts();
    UpdateRowReadouts();
}

// Cells of a hidden channel, or of one with no value range, are emptied so that no old numbers
// remain.
void CViewTrajectory::UpdateRowReadouts() {
    for (int i = 0; i < ChannelCount(); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        double minimum = 0, maximum = 0;
        const bool shown = serie->IsVisible() && serie->GetYMinMax(minimum, maximum);
        SetText(i, COL_MIN, shown ? FormatTrajectoryTime(minimum) : QString());
        SetText(i, COL_MAX, shown ? FormatTrajectoryTime(maximum) : QString());
        SetText(i, COL_LAST,
                shown ? FormatTrajectoryTime(serie->GetYPointValue(serie->GetPointsCount() - 1)) : QString());
    }
}

void CViewTrajectory::UpdateHover() {
    // The read-out under the pointer is for a finished recording; during a run it is not updated.
    if (m_bRunning || !m_pChart->IsTrackingActive())
        return;
    double x = m_pAxisX->ScreenToValue(m_pChart->GetLastMousePos().x());
    // While a measuring cursor is dragged its own position counts, which can differ from that of
    // the pointer.
    for (const CChartCustomLineCursor* cursor : m_cursors)
        if (cursor->IsDragged())
            x = cursor->GetValue();
    QString lines;
    QString first;
    for (int i = 0; i < ChannelCount(); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        std::size_t k = 0;
        const QString label = QStringLiteral("CH%1").arg(i);
        if (serie->IsVisible() && serie->FindNearestPoint(x, k, true)) {
            // The X line shows the time of the point found in the first channel that has one, not
            // the raw pointer position. Hidden channels and those without a point show "--".
            if (first.isEmpty())
                first = FormatTrajectoryTime(serie->GetXPointValue(k));
            lines += u'\n' + label + u'=' + FormatTrajectoryTime(serie->GetYPointValue(k));
        } else {
            lines += u'\n' + label + u"=--"_qs;
        }
    }
    // If no channel has a point here the text is empty, so a list made up only of "--" is not
    // shown.
    ShowOscilloTip(m_pChart, first.isEmpty() ? QString() : u"X="_qs + first + lines, m_strLastTip);
}

void CViewTrajectory::SetTimeSpan(int ms) {
    // An unchanged span must not mark the project as modified; changes to the axis range also end
    // here, often with the same step.
    if (ms == m_nTimeSpan)
        return;
    m_nTimeSpan = ms;
    MarkModified();
}

void CViewTrajectory::OnDivisionCommitted(const QString& text) {
    int value = int(g_StrToInt32(text));
    // A result of 0 falls back to 1000 ms, the default division, and the box is rewritten to show
    // it.
    if (value == 0)
        value = 1000;
    m_pDivision->SetText(QString::number(value));
    const int step = std::max(value, 1);
    m_pAxisX->SetTickStep(step);
    SetTimeSpan(step);
    UpdateReadouts();
}

void CViewTrajectory::OnTimeRangeChanged() {
    // The axis gets its callback in CreateChart, before CreateToolBar makes the box; until then
    // there is nothing to update.
    if (!m_pDivision)
        return;
    const int step = int(m_pAxisX->GetTickStep());
    m_pDivision->SetText(QString::number(step));
    // A step below 1 ms is cut to 0 by the conversion, so the stored span is held at 1 or more.
    SetTimeSpan(std::max(step, 1));
}

void CViewTrajectory::AfterChartChange(quintptr view) {
    View(view)->UpdateReadouts();
}

void CViewTrajectory::AfterMouseMove(quintptr view) {
    View(view)->UpdateHover();
}

// A double click on the plot resets the value axis only; the time range stays.
void CViewTrajectory::AfterChartReset(quintptr view) {
    View(view)->ResetValueAxis();
}

void CViewTrajectory::AfterTimeRange(quintptr view) {
    View(view)->OnTimeRangeChanged();
}

bool CViewTrajectory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pChart) {
        // Keys move the axes only while the pointer is over the chart, and a key that
        // HandleChartKey does not use goes on to the normal handling.
        if (event->type() == QEvent::KeyPress &&
            m_pChart->rect().contains(m_pChart->mapFromGlobal(QCursor::pos())) &&
            HandleChartKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // The wheel zooms the time axis around the pointer's x, or with Ctrl the value axis
            // around its y. The event is consumed either way.
            const bool valueAxis = wheel->modifiers().testFlag(Qt::ControlModifier);
            const QPoint at = wheel->position().toPoint();
            ZoomAt(valueAxis, valueAxis ? at.y() : at.x(), wheel->angleDelta().y());
            return true;
        }
        if (event->type() == QEvent::Leave)
            QToolTip::hideText();
    }
    if (m_pList && watched == m_pList->viewport() && event->type() == QEvent::Resize)
        LayoutControls();
    if (m_pEditor && watched == m_pEditor) {
        if (event->type() == QEvent::FocusOut) {
            CommitEditor();
            // The edit is taken over, but the editor still gets the event for its own focus
            // handling.
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CommitEditor();
                // Enter is consumed, so it ends the edit without reaching any other handler.
                return true;
            }
        }
    }
    return CQelmBaseView::eventFilter(watched, event);
}

// Returns false for a key that moves no axis, which tells eventFilter to pass it on.
bool CViewTrajectory::HandleChartKey(int key) {
    if (!MoveOscilloAxesByKey(m_pAxisX, m_pAxisY, key))
        return false;
    UpdateReadouts();
    return true;
}

void CViewTrajectory::ZoomAt(bool valueAxis, int screenPosition, int wheelDelta) {
    // The two axes have different types; casting one to their common base gives the choice a
    // single type.
    ZoomAxisByWheel(valueAxis ? static_cast<CChartAxis&>(*m_pAxisY) : *m_pAxisX, screenPosition, wheelDelta);
    // The pointer has not moved, but the time beneath it may have changed with the zoom, so the
    // hover text is worked out again.
    UpdateHover();
    UpdateReadouts();
}

} // namespace qelm
