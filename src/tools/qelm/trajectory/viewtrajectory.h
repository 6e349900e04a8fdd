#pragma once
// The view of a trajectory group: up to eight module parameters recorded as curves every 100 ms over the
// Modbus master, on a chart of fixed height (-10000 to +10000) into which each channel is mapped by its gain
// and offset, with split bands, automatic gains, a trigger, two measuring cursors and a hover read-out. The
// channel list below the chart shows each channel's visibility, name, colour, gain, values and cursor
// read-outs. The recording lives in the group's channel parameters, so it is saved with the project.

#include "tools/qelm/qelmbaseview.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

class CChartCtrl;
class CChartCustomAxisX;
class CChartCustomAxisY;
class CChartCustomLineCursor;
class CChartLineSerie;
class CMyToolBar;
class CMyToolBarEditBoxButton;
class CTipListCtrl;
class QAction;
class QLineEdit;
class QMenu;

namespace qelm {

class CFunParameter;
struct tagTrajectoryImport;

class CViewTrajectory : public CQelmBaseView {
    Q_OBJECT
public:
    enum { IDD = 339, IDC_CHART = 1000, IDC_LIST = 1001, IDC_TOOLBAR = 131, IDC_EDITOR = 2338 };
    enum Command {
        ID_ADD_CHANNEL = 32800,
        ID_TRIGGER = 32801,
        ID_IMPORT = 32802,
        ID_EXPORT = 32803,
        ID_CLEAR = 32804,
        ID_FIT = 32805,
        ID_CURSORS = 32806,
        ID_AUTO_SCALE = 32807,
        ID_SPLIT = 32808,
        ID_FOLLOW = 32809,
        ID_HIDE_LIST = 32810,
        ID_DIVISION = 32811,
        ID_EDIT_CHANNEL = 32812,
        ID_DELETE_CHANNEL = 32813,
        ID_DELETE_ALL = 32814,
        ID_MARKERS = 32815,
    };
    // Columns of the channel list.
    enum {
        COL_SHOW,
        COL_NAME,
        COL_COLOUR,
        COL_GAIN,
        COL_LAST,
        COL_MIN,
        COL_MAX,
        COL_CURSOR1,
        COL_CURSOR2,
        COL_TIME_DIFF,
        COL_VALUE_DIFF,
        COL_COUNT
    };
    static constexpr int kSeries = 8;
    static constexpr int kTickMs = 100;
    // A series this long loses its older half.
    static constexpr std::size_t kMaxPoints = 2000000;
    static constexpr std::size_t kKeptFrom = 1000000;

    // The string table of the toolbar's commands: command id -> the key of its prompt.
    static QHash<unsigned, QString> CommandKeys();

    explicit CViewTrajectory(QWidget* parent = nullptr);
    // Stores the channels into the group, then stops.
    ~CViewTrajectory() override;

    void OnInitialUpdate() override;
    void SyncData(bool toData) override;
    void StartCycle() override;
    void StopCycle() override;
    bool OnUpdateCycle(bool start) const override;

    // The commands of the toolbar and the channel menu, by id.
    QAction* Command(int id) const { return m_actions.value(id); }
    CChartCtrl* Chart() const { return m_pChart; }
    CChartCustomAxisX* TimeAxis() const { return m_pAxisX; }
    CChartCustomAxisY* ValueAxis() const { return m_pAxisY; }
    CChartLineSerie* Serie(int index) const { return m_series[std::size_t(index)]; }
    CChartCustomLineCursor* Cursor(int index) const { return m_cursors[std::size_t(index)]; }
    CTipListCtrl* List() const { return m_pList; }
    CMyToolBarEditBoxButton* DivisionBox() const { return m_pDivision; }
    quint32 TickCount() const { return m_nTickCount; }
    // The hover read-out last shown.
    const QString& HoverText() const { return m_strLastTip; }
    // The menu of the channel list as the click at the row (-1: none) offers it.
    std::unique_ptr<QMenu> ChannelMenu(int row);

    // What a start does before it asks the module: the trigger armed, the tick count at 0, and the base time
    // a second after the latest point, so that a new run continues the recording.
    void PrepareRun();
    // The value each channel got in a tick; none for a hidden channel or a failed request.
    using TickValues = std::array<std::optional<double>, kSeries>;
    // Appends what the last read of the request list gave, as a timer tick does.
    void ProcessTick();
    // One tick's points at 100 ms x tick + the run's base time: trigger, steps, trimming, axis and gains.
    void RecordTick(const TickValues& values);
    // At the first series of kMaxPoints or more, every visible series loses its points up to the time of
    // that series' point number kKeptFrom.
    void TrimBuffers();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct tagReads;

    // Set-up.
    void CreateChart();
    void CreateToolBar();
    void CreateList();
    void LayoutControls();
    void UpdateCommands();
    void LoadSettings();

    // The run.
    void OnTimer();
    // Runs the request list, rebuilt when the station changed; the master's result.
    std::int16_t ReadChannels();
    void RebuildRequests();
    void ReleasePort();

    // Curves, axes and read-outs.
    int ChannelCount() const;
    int VisibleCount() const;
    void ResetSerie(int index);
    void TakeCurve(int index, const qelm::CFunParameter& curve);
    void ApplyBands();
    void ApplyAutoGains();
    void ResetAxes();
    void ResetValueAxis();
    // The cursor columns and the last, minimum and maximum values.
    void UpdateReadouts();
    void UpdateCursorReadouts();
    void UpdateRowReadouts();
    void UpdateHover();
    void SetTimeSpan(int ms);
    void OnDivisionCommitted(const QString& text);
    void OnTimeRangeChanged();
    bool HandleChartKey(int key);
    void ZoomAt(bool valueAxis, int screenPosition, int wheelDelta);
    void MarkModified();

    static void AfterChartChange(quintptr view);
    static void AfterMouseMove(quintptr view);
    static void AfterChartReset(quintptr view);
    static void AfterTimeRange(quintptr view);

    // The channel list.
    void FillRows();
    void FillRow(int row);
    void SetText(int row, int column, const QString& text);
    void OnListClick(int row, int column);
    void OnListDoubleClick(int row, int column);
    void OpenEditor(int row, int column);
    void CommitEditor();
    void WriteValue(int row, const QString& text);
    void ShowChannelMenu(const QPoint& global);

    // Commands.
    void OnCommand(int id);
    void OnAddChannel();
    void OnEditChannel();
    void OnDeleteChannel();
    void OnDeleteAll();
    void OnClear();
    void OnFit();
    void OnTrigger();
    void OnExport();
    void OnImport();
    void ApplyImport(const qelm::tagTrajectoryImport& read);

    CChartCtrl* m_pChart = nullptr;
    CChartCustomAxisX* m_pAxisX = nullptr;
    CChartCustomAxisY* m_pAxisY = nullptr;
    std::array<CChartLineSerie*, kSeries> m_series = {};
    std::array<CChartCustomLineCursor*, 2> m_cursors = {};
    CTipListCtrl* m_pList = nullptr;
    CMyToolBar* m_pToolBar = nullptr;
    CMyToolBarEditBoxButton* m_pDivision = nullptr;
    QMap<int, QAction*> m_actions;

    // Settings from and to the group.
    int m_nTimeSpan = 1000;
    bool m_bStacked = true;
    bool m_bAutoScroll = false;
    bool m_bAutoScale = true;
    std::int32_t m_bTriggered = 0;
    std::int32_t m_bTriggerEnable = 0;
    std::int32_t m_nTriggerChannel = 0;
    std::int32_t m_nTriggerCondition = 0;
    double m_dTriggerValue = 0.0;
    // View state.
    bool m_bShowCursors = true;
    bool m_bHideList = false;
    bool m_bPointMarkers = true;
    quint32 m_nTickCount = 0;
    double m_dBaseTime = 0.0;
    bool m_bConnectStep = false;
    int m_nCachedStation = -1;
    // Shared with the master's worker, which may still run a list whose wait ran out.
    std::shared_ptr<tagReads> m_pReads;
    QString m_strLastTip;
    QPointer<QLineEdit> m_pEditor;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QTimer m_timer;
};

// The colour of series 0 to 7 until a channel sets its own.
QColor DefaultSerieColour(int index);
// Channel i of n in split bands: offset 10000 - (10000 / n) * (2i + 1).
double BandOffset(int index, int count);
// The automatic gain for a channel's value range: target / max(|min|, |max|), or 1 for a flat or zero range.
double AutoGain(double target, double minimum, double maximum);

} // namespace qelm
