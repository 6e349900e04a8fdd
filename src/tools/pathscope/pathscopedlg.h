#pragma once
// The track monitor's main dialog: three channels X, Y and Z sampled from the controller, the path two
// of them trace drawn in one of six planes, the channel grid with the display ranges, an element write,
// and the track kept in "Track.data" and exchanged as CSV. It has no toolbar: its language and line
// colour commands are in the dialog's context menu.

#include "tools/common/monitorsampler.h"
#include "tools/pathscope/trackstate.h"

#include "trellink/commtypes.h"

#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <array>
#include <memory>

class CChartCtrl;
class CChartLineSerie;
class CLDFindElemDlg;
class CPathscopeAxis;
class CVSFlexGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pathscope {

class CPathscopeDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 102,
        IDC_CHART = 1000,
        IDC_GRID = 1740,
        IDC_PERIOD_LABEL = 1021,
        IDC_PERIOD = 1016,
        IDC_PLANE_LABEL = 1022,
        IDC_PLANE = 1025,
        IDC_AXIS_GROUP = 1023,
        IDC_AUTOFIT = 1018,
        IDC_EQUAL_SCALE = 1019,
        IDC_RESET_RANGE = 1020,
        IDC_WRITE_GROUP = 1030,
        IDC_ADDRESS_LABEL = 1031,
        IDC_ADDRESS = 1012,
        IDC_TYPE_LABEL = 1033,
        IDC_TYPE = 1006,
        IDC_VALUE_LABEL = 1032,
        IDC_VALUE = 1011,
        IDC_WRITE = 1003,
        IDC_CLEAR = 1009,
        IDC_EXPORT = 1013,
        IDC_IMPORT = 1014,
        IDC_LINK = 1001,
        IDC_START = 1007,
        ID_LANGUAGE = 32,
        ID_LINE_COLOUR = 33,
    };
    // Columns of the channel grid.
    enum : int { COL_AXIS, COL_NAME, COL_TYPE, COL_MIN, COL_MAX, COL_SETTINGS, kGridCols };

    explicit CPathscopeDlg(QWidget* parent = nullptr);
    ~CPathscopeDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;

    // The settings and the track as they are saved.
    const tagTrackState& GetState() const { return m_state; }
    const tagSerialInfo& GetLinkSettings() const { return m_state.link; }
    EnumInterfaceType GetInterface() const { return m_state.nInterface; }
    bool IsSampling() const { return m_bSampling; }
    CChartCtrl* GetChart() const { return m_pChart; }
    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    CChartLineSerie* GetPlaneSerie(int plane) const { return m_series[size_t(plane)]; }
    CLDFindElemDlg* GetFindList() const { return m_pFindList.get(); }
    // The readout over the chart: empty when no point is under the mouse or while sampling.
    const QString& GetPlotTip() const { return m_strPlotTip; }

    // Start or stop sampling (button 1007).
    void OnStartStop();
    // The sampler's message 1444.
    void OnSamplerMessage(quintptr wParam, qintptr lParam);
    // Draws the handed-over block: three raw values per record, converted by their channel's type.
    void AppendSamples(const tagOscilloData& block);
    // Appends samples to the list and to the six plane series, then trims the history.
    void AddTrackItems(const tagTrackItem* items, size_t count);
    // Halves the history once it holds 7,200,000 samples.
    void TrimBuffer();
    void ApplyPlane();
    void RebuildChannelTable();
    // The readout for the mouse position over the chart.
    void UpdatePlotTip();
    // A value as its channel (0 X, 1 Y, 2 Z) shows it.
    QString FormatValue(double value, int channel) const;
    void RescaleAxes(bool reset);
    // Each axis gets the configured range of its channel.
    void ResetAxes();
    void OnChannelNameEdited(int row);
    void ShowCompletionList(const QString& typed);
    void CloseCompletionList();
    void ClearSamples();
    void OnWriteElement();

    // Track.data and the exported archives.
    int SaveStateFile(const QString& path) const;
    int LoadStateFile(const QString& path);
    int ExportCsv(const QString& path, bool ansi) const;
    int ImportCsv(const QString& path);
    void OnExport();
    void OnImport();
    // "Track.data" in the Ladrion folder of the Documents folder.
    static QString StateFilePath();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void CreateChart();
    void CreateGrid();
    void SetControlTexts();
    // The controls into the state, and back.
    void ReadControls();
    void ShowControls();
    void ReadPeriod();
    void OnPlaneChanged();
    void OnLineColour();
    void ApplyLineColour();
    void ResizeGridColumns();
    void UpdateRunControls();
    // After the worker has ended: the controller stops sampling and the port closes.
    void StopSampling();
    // After a load or an import: the series rebuilt from the samples, colour, controls, plane and grid.
    void ShowLoadedState();
    void RebuildSeries();

    void OnGridClick();
    void OnGridEnterCell();
    void OnGridBeforeEdit(int row, int col, bool& cancel);
    void OnGridAfterEdit(int row, int col);
    void OnGridChangeEdit();
    void OnNamePicked(const QString& name);
    // Enter, Escape and the arrows while the find list shows; false for other keys.
    bool TakeFindListKey(int key);
    int ChannelOfRow(int row) const;

    tagTrackState m_state;
    EnumProtocalType m_nProtocol = PROTOCOL_CPP;
    bool m_bSampling = false;
    bool m_bWriting = false;
    CMonitorSampler m_sampler{this};

    CChartCtrl* m_pChart = nullptr;
    CPathscopeAxis* m_pBottomAxis = nullptr;
    CPathscopeAxis* m_pLeftAxis = nullptr;
    std::array<CChartLineSerie*, kTrackPlaneCount> m_series{};
    CVSFlexGrid* m_pGrid = nullptr;
    QLineEdit* m_pPeriod = nullptr;
    QComboBox* m_pPlane = nullptr;
    QCheckBox* m_pAutoFit = nullptr;
    QCheckBox* m_pEqualScale = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QComboBox* m_pWriteType = nullptr;
    QLineEdit* m_pValue = nullptr;
    QPushButton* m_pStart = nullptr;

    std::unique_ptr<CLDFindElemDlg> m_pFindList;
    bool m_bSuppressFindList = false;
    QString m_strPlotTip;
};

} // namespace pathscope
