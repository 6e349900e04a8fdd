#pragma once
// The trace view: a toolbar, the chart with one line series per possible channel and two measuring
// cursors, and the channel grid. Sampling runs on one worker thread that fetches sample blocks from the
// controller and hands them to the user-interface thread through two alternating blocks; only one trace
// samples at a time in the whole program (g_bTraceRunning).

#include "baslet/elements/oscilloelem.h"
#include "platform/blockhandover.h"
#include "platform/customthread.h"
#include "platform/widgets/view.h"
#include "trellink/commtypes.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <map>
#include <vector>

class CChartCtrl;
class CChartCustomAxisX;
class CChartCustomAxisY;
class CChartCustomLineCursor;
class CChartLineSerie;
class CElemGraphicMonDoc;
class CLDFindElemDlg;
class CMyToolBar;
class CMyToolBarEditBoxButton;
class CTraceData;
class CVSFlexGrid;
class QAction;
struct tagTraceDataFile;

class CElemGraphicMonView : public CView {
    Q_OBJECT
public:
    static constexpr int kFormId = 418;
    static constexpr int kToolBarId = 637;
    static constexpr int kChartId = 1420;
    static constexpr int kGridId = 1422;
    static constexpr const char* kViewClass = "CElemGraphicMonView";
    enum : int {
        ID_START = 33244,
        ID_STOP = 33245,
        ID_TRIGGER = 33247,
        ID_IMPORT = 33248,
        ID_EXPORT = 33249,
        ID_CLEAR = 33250,
        ID_FIT = 33251,
        ID_CURSORS = 33252,
        ID_AUTOSCALE = 33253,
        ID_POINTS = 33254,
        ID_LANES = 33255,
        ID_SCROLL = 33256,
        ID_GRID = 33257,
        ID_SPAN_EDIT = 33258,
        ID_PERIOD_EDIT = 33259,
    };
    // Grid columns.
    enum : int {
        COL_SHOW = 0,
        COL_NAME = 1,
        COL_TYPE = 2,
        COL_COLOUR = 3,
        COL_SCALE = 4,
        COL_LAST = 5,
        COL_MIN = 6,
        COL_MAX = 7,
        COL_CURSOR1 = 8,
        COL_CURSOR2 = 9,
        COL_DTIME = 10,
        COL_DVALUE = 11,
        COL_EDIT = 12,
        COL_DELETE = 13,
        kGridCols = 14,
    };
    static constexpr double kDefaultPointsLimit = 3600000;

    CElemGraphicMonView();
    ~CElemGraphicMonView() override;

    CElemGraphicMonDoc* GetDoc() const;
    void OnInitialUpdate() override;

    // Settings between the view and the document's trace settings; with stop a running trace stops.
    void LoadFromTraceData();
    void StoreToTraceData(bool stop);

    // Commands (also through the toolbar by id).
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    void UpdateToolBar();

    void OnStartTrace();
    void StopTrace();
    void OnTriggerSetting();
    void OnClearData();
    void OnFitView();
    void OnSpanEdited(const QString& text);
    void OnPeriodEdited(const QString& text);
    void OnImportData();
    void OnExportData();

    bool ValidateChannels();
    // Plots the ready block (message 1444 with 1).
    void PlotSamples();
    // Adds the block's samples to the curves: times from the accepted period, the trigger test, the step
    // of a continued run, trimming, the time window and the value columns.
    void PlotBlock(const tagOscilloData& block);
    void TrimSeries();
    void ApplyLanes(bool refresh);
    void ApplyAutoScale();
    void ResetAxes(bool withTimeAxis);

    // Data files.
    bool WriteDataFile(const QString& path);
    bool ReadDataFile(const QString& path);
    bool ExportCsv(const QString& path, bool ansi);
    bool ImportCsv(const QString& path);

    // Channel grid.
    void FillChannelRow(int channel);
    void FillChannelGrid();
    void UpdateCursorColumns();
    void UpdateValueColumns();
    void AddChannel();
    void DeleteChannel(int channel);
    void EditChannel(int channel);
    // Takes the text as the channel's name; false (nothing changed) when the check refuses it.
    bool CheckChannelName(int row, const QString& text);
    void ShowCompletion(const QString& text);
    void CloseCompletion();
    void OnSymbolPicked(const QString& symbol);
    int GridHeight() const;
    // The tooltip text for the time x (empty without any point there).
    QString ChartTipText(double x) const;

    // What tests and the data files read.
    const QList<tagOscilloElem>& GetChannels() const { return m_channels; }
    int GetMaxChannels() const { return m_nMaxChannels; }
    CChartLineSerie* GetSerie(int i) const { return m_series.at(std::size_t(i)); }
    CChartCtrl* GetChart() const { return m_pChart; }
    CChartCustomAxisX* GetTimeAxis() const { return m_pAxisX; }
    CChartCustomAxisY* GetValueAxis() const { return m_pAxisY; }
    CChartCustomLineCursor* GetCursor(int i) const { return m_pCursors[i]; }
    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    CMyToolBar* GetToolBar() const { return m_pToolBar; }
    CLDFindElemDlg* GetCompletion() const { return m_pCompletion; }
    bool IsRunning() const { return m_bRunning; }
    bool IsTriggered() const { return m_bTriggered; }
    int GetPeriod() const { return int(m_nPeriod); }
    int GetTimeDiv() const { return int(m_nTimeDiv); }
    int GetAcceptedPeriod() const { return m_setting.wAcceptedPeriod; }
    QTimer& StopTimer() { return m_stopTimer; }
    QString EditText(int id) const;

    // Trigger settings as the view holds them.
    struct Trigger {
        quint32 bEnable = 0;
        quint32 nChannel = 0;
        quint32 nCondition = 0;
        double dValue = 0;
        quint32 bStopAfter = 0;
        quint32 nStopTime = 0;
    };
    const Trigger& GetTrigger() const { return m_trigger; }
    void SetTrigger(const Trigger& trigger) { m_trigger = trigger; }
    struct Flags {
        bool bShowGrid = false;
        bool bSeparate = false;
        bool bScroll = false;
        bool bPoints = false;
        bool bAutoScale = true;
        bool bCursors = true;
    };
    const Flags& GetFlags() const { return m_flags; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RegisterCommands();
    void CreateTraceToolBar();
    void CreateChart();
    void CreateChannelGrid();
    void LayoutView();
    void SetEditText(int id, int value);

    // Sampling.
    static void SampleWorker(platform::tagThreadParam& param);
    int FetchSamples();
    void OnTraceData(quintptr result);
    void ResetBlocks();
    // Trigger off, on channel 0, condition 0 and value 0; the stop settings stay.
    void ClearTrigger();
    bool RefuseWhileRunning() const;

    // Series and channels.
    void ResetSerie(int i);
    void ApplyChannelToSerie(int i);
    quint32 PickFreeColour() const;
    void ClearChannelCurve(int i);
    // Channels, series and trigger from a read data file or CSV header.
    void TakeChannels(const QList<tagOscilloElem>& channels);
    void ApplyDataFile(const tagTraceDataFile& file);
    void AfterDataLoaded();
    double LatestPointTime(bool earliest) const;

    // Grid events.
    void OnGridEnterCell();
    void OnGridBeforeEdit(int row, int col, bool& cancel);
    void OnGridAfterEdit(int row, int col);
    void OnGridClick();
    void OnGridDblClick();
    void OnGridChangeEdit();
    void SetVisiblePicture(int row);
    void SetGridPicture(int row, int col, int picture);
    void ResizeGridColumns();
    void ApplyGridHeight();

    // Chart and keys.
    static void OnChartViewChanged(quintptr context);
    static void OnChartMouseMoved(quintptr context);
    static void OnChartDblClick(quintptr context);
    static void OnTimeAxisChanged(quintptr context);
    static void OnCursorMoved(quintptr context);
    void UpdateChartTip();
    bool HandleChartKey(int key);
    void ZoomByWheel(const QPoint& chartPos, int delta, bool valueAxis);

    QList<tagOscilloElem> m_channels;
    int m_nMaxChannels = 0;
    quint32 m_nPeriod = 20;
    quint32 m_nTimeDiv = 1000;
    Flags m_flags;
    Trigger m_trigger;
    bool m_bTriggered = false;

    // Sampling: the blocks and the hand-off between the worker and the user-interface thread.
    tagOscilloSetting m_setting;
    platform::CBlockHandOver<tagOscilloData> m_blocks;
    double m_dTimeBase = 0;
    bool m_bContinuation = false;
    bool m_bRunning = false;
    bool m_bStopping = false;
    platform::CCustomThread m_thread;
    QTimer m_stopTimer;

    CMyToolBar* m_pToolBar = nullptr;
    std::map<int, QAction*> m_actions;
    CMyToolBarEditBoxButton* m_pSpanEdit = nullptr;
    CMyToolBarEditBoxButton* m_pPeriodEdit = nullptr;
    CChartCtrl* m_pChart = nullptr;
    CChartCustomAxisX* m_pAxisX = nullptr;
    CChartCustomAxisY* m_pAxisY = nullptr;
    std::vector<CChartLineSerie*> m_series; // series i belongs to channel i
    CChartCustomLineCursor* m_pCursors[2] = {nullptr, nullptr};
    CVSFlexGrid* m_pGrid = nullptr;
    CLDFindElemDlg* m_pCompletion = nullptr;
    bool m_bWritingEditor = false;
    bool m_bNameEditEmptied = false;
    QString m_strLastTip;
    bool m_bInitialised = false;
    bool m_bCursorsPlaced = false;
};

// Registers the trace document and view under the trace template.
void RegisterTraceView();
