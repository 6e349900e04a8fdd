#pragma once
// The sequence monitor's main dialog: the toolbar of its commands, the chart of up to six channels over
// time, the channel table below it and the panel for the sample period, the time step and the element
// write. The chart's series hold the points; the state keeps everything else and takes the points for
// saving, exporting and trimming.

#include "tools/common/monitorsampler.h"
#include "tools/stepwatch/sequencestate.h"

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"

#include <QHash>

#include <array>
#include <memory>

class CChartCtrl;
class CChartCustomAxisX;
class CChartCustomAxisY;
class CChartCustomLineCursor;
class CChartLineSerie;
class CLDFindElemDlg;
class CVSFlexGrid;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace stepwatch {

class CStepwatchDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 102;
    enum : int {
        IDC_CHART = 1000,
        IDC_WRITE = 1003,
        IDC_WRITE_TYPE = 1006,
        IDC_TIME_STEP = 1010,
        IDC_WRITE_VALUE = 1011,
        IDC_WRITE_ADDRESS = 1012,
        IDC_PERIOD = 1016,
        IDC_TOOLBAR = 143,
        IDC_TABLE = 1740,
    };
    enum : int {
        ID_START = 32771,
        ID_STOP,
        ID_LINK,
        ID_ADD_CHANNEL,
        ID_TRIGGER,
        ID_OPEN,
        ID_SAVE,
        ID_CLEAR,
        ID_FIT,
        ID_LANGUAGE,
        ID_BUFFER,
        ID_CURSORS,
        ID_AUTO_SCALE,
        ID_STACKED,
        ID_FOLLOW,
        ID_MARKERS,
        ID_HIDE_TABLE,
    };
    // The channel table's columns.
    enum : int {
        COL_SHOWN,
        COL_NAME,
        COL_TYPE,
        COL_COLOUR,
        COL_SCALE,
        COL_LAST,
        COL_MIN,
        COL_MAX,
        COL_CURSOR1,
        COL_CURSOR2,
        COL_DTIME,
        COL_DVALUE,
        COL_EDIT,
        COL_DELETE,
        kTableCols,
    };
    static constexpr int kMaxChannels = tagSequenceState::kSeriesCount;
    static constexpr double kValueRange = 10000;

    explicit CStepwatchDlg(QWidget* parent = nullptr);
    ~CStepwatchDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;
    // The key of each command's prompt, the program's string table.
    static QHash<unsigned, QString> CommandKeys();

    const tagSerialInfo& GetLinkSettings() const { return m_state.link; }
    EnumInterfaceType GetInterface() const { return m_state.nInterface; }
    bool IsSampling() const { return m_sampler.IsSampling(); }
    const QList<tagOscilloElem>& Channels() const { return m_state.channels; }
    CChartLineSerie* Serie(int position) const { return m_series[size_t(position)]; }

    // The whole state with the chart's points.
    tagSequenceState CaptureState() const;
    // Takes a state over: settings, channels and points, and refreshes the view as after a load.
    void ApplyState(const tagSequenceState& state);
    int SaveStateFile(const QString& path) const;
    int LoadStateFile(const QString& path);
    int ExportCsv(const QString& path, bool ansi) const;
    int ImportCsv(const QString& path);
    // Cuts a full buffer (auto-saving the older half when asked); a failed auto-save stops the run.
    SequenceTrim TrimBuffer();
    // Sequence.data, the state kept between runs.
    static QString StatePath();
    // The folder of the automatic sample files, with its trailing separator.
    static QString AutoSaveFolder();

    // The trigger test of a sample value against the trigger value.
    static bool TriggerMet(double value, double trigger, int condition);
    // A value as the table and the tooltip show it; BOOL as "ON"/"OFF" unless boolAsNumber.
    static QString FormatValue(double value, int dataType, bool boolAsNumber = false);

    void OnStartStop();
    // Draws a block of samples taken at the period (units of 0.125 ms): trigger, continuation step and
    // points; the chart's redrawing stays off for the caller to switch on.
    void AppendBlock(const tagOscilloData& block, quint16 periodUnits);
    void OnWriteElement();
    void AddDefaultChannel();
    void OnAddChannel();
    void FitView();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateToolBar(QWidget* client);
    QWidget* CreatePanel(QWidget* client);
    void CreateChart();
    void CreateTable();
    void OnCommand(int id);
    void UpdateToolbarState();
    QString Text(const char* key) const;
    void ShowMessage(const char* key, const QString& argument = QString()) const;

    // Sampling.
    void OnSamplerMessage(quintptr wParam, qintptr lParam);
    void AppendSamples();
    void OnLinkSettings();
    void OnPeriodEdited();

    // Files and dialogs.
    void OnSaveFile();
    void OnOpenFile();
    void OnBufferSettings();
    void OnTriggerSettings();

    // Channel table.
    void RebuildChannelTable();
    void FillChannelRow(int channel);
    void UpdateValueColumns();
    void UpdateCursorReadout(bool refresh = false);
    void SetShownPicture(int row);
    void OnTableClick();
    void OnTableEnterCell();
    void OnTableAfterEdit(int row, int col);
    void OnChannelNameEdited(int row);
    void ShowCompletionList(const QString& typed);
    void HideCompletionList();
    void OnNamePicked(const QString& name);
    void DeleteChannel(int channel);
    void SetUpNewSerie(int position, quint32 colour, bool step);
    // The series lose their points and take the channel's type and colour after a change of channel.
    void ResetSerieForChannel(int channel);
    void ResizeTableColumns();

    // Chart view.
    void ApplyAutoScale();
    void ApplyStacking(bool reset);
    void GetDataExtent(double& first, double& last) const;
    void ClearSamples();
    void UpdatePlotTip();
    void OnTimeStepEdited();
    void ZoomByWheel(const QPoint& position, int delta, bool valueAxis);
    bool HandleChartKey(int key);
    void SetTableHidden(bool hidden);
    QString PlotTipText() const;

    static void OnChartViewChanged(quintptr context);
    static void OnChartMouseMoved(quintptr context);
    static void OnChartDblClick(quintptr context);
    static void OnTimeAxisChanged(quintptr context);
    static void OnCursorMoved(quintptr context);

    QToolBar* m_pToolBar = nullptr;
    CChartCtrl* m_pChart = nullptr;
    CChartCustomAxisX* m_pAxisX = nullptr;
    CChartCustomAxisY* m_pAxisY = nullptr;
    std::array<CChartLineSerie*, kMaxChannels> m_series{};
    std::array<CChartCustomLineCursor*, 2> m_cursors{};
    CVSFlexGrid* m_pTable = nullptr;
    QWidget* m_pPanel = nullptr;
    QLineEdit* m_pPeriod = nullptr;
    QLineEdit* m_pTimeStep = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pValue = nullptr;
    QComboBox* m_pWriteType = nullptr;
    std::unique_ptr<CLDFindElemDlg> m_pCompletion;

    tagSequenceState m_state;
    EnumProtocalType m_nProtocol = PROTOCOL_CPP;
    bool m_bCursors = true;
    bool m_bAutoScale = true;
    bool m_bMarkers = false;
    bool m_bTableHidden = false;
    bool m_bCompletionSuppressed = false;
    bool m_bCursorsPlaced = false;
    bool m_bStopping = false;
    bool m_bWriting = false;
    bool m_bTriggerFired = false;
    bool m_bContinuation = false;
    double m_dTimeOffset = 0;
    double m_dLastSampleTime = 0;
    QString m_strLastTip;
    QString m_strFailedAutoSave; // the automatic sample file the last trim could not write
    CMonitorSampler m_sampler;
};

} // namespace stepwatch
