#pragma once
// The cam graph dialog of the eight-cam models: one cam table (`CCamSetting5`) as a point table beside three
// charts (position, speed and acceleration over the master), edited in the table and with the mouse on the
// position and speed charts, exported to and imported from a text file. Only OK writes the record; the
// push-rod table it opens writes its own settings.

#include "ladrion/cam/camsegments.h"
#include "ladrion/cam/camtextfile.h"

#include "baslet/sysblock/camsetting.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/widgets/chart/chartmouselistener.h"

#include <QPixmap>
#include <QPoint>
#include <QStringList>

#include <memory>
#include <vector>

class CSTGrid;
class CVSFlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CCamGraphDlg;

// Tells the dialog of the left button's presses, drags and releases on the plot of one chart.
class CCustomMouseListener : public CChartMouseListener {
public:
    CCustomMouseListener(CCamGraphDlg* dialog, CSTGrid* chart) : m_pDialog(dialog), m_pChart(chart) {}
    void OnMouseEventPlotArea(MouseEvent event, const QPoint& point) override;

private:
    CCamGraphDlg* m_pDialog;
    CSTGrid* m_pChart;
    bool m_bButtonHeld = false;
};

class CCamGraphDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 526 };
    enum : int {
        IDC_EXPORT = 1053,
        IDC_IMPORT = 1054,
        IDC_MASTER_LENGTH = 1624,
        IDC_SLAVE_LOWER = 1625,
        IDC_SLAVE_UPPER = 1626,
        IDC_PUSH_RODS = 1636,
        IDC_KIND_TABLE = 1680,
        IDC_KIND_FLY = 1681,
        IDC_KIND_FOLLOW = 1682,
        IDC_UNIT_LABEL = 1683,
        IDC_PULSES = 1684,
        IDC_MILLIMETRES = 1685,
        IDC_MASTER_LABEL = 1686,
        IDC_MASTER_HINT = 1687,
        IDC_SLAVE_LABEL = 1688,
        IDC_SLAVE_HINT = 1689,
        IDC_GRID = 1690,
        IDC_POSITION_CHART = 1691,
        IDC_SPEED_CHART = 1692,
        IDC_ACCEL_CHART = 1693,
    };
    enum {
        COL_NO,
        COL_MASTER,
        COL_SLAVE,
        COL_SPEED,
        COL_SHAPE,
        COL_INSERT,
        COL_DELETE,
        COL_EMPTY,
        COL_COUNT
    };
    static constexpr int kMaxPoints = 360;
    // The position chart's context menu and its commands.
    static constexpr int kPointMenu = 471;
    static constexpr int ID_INSERT_POINT = 33135;
    static constexpr int ID_DELETE_POINT = 33136;

    CCamGraphDlg(CCamSetting5& cam, QWidget* parent = nullptr);
    ~CCamGraphDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // The chart notifications and the context commands, with pixels relative to the chart.
    void OnChartMouseDown(CSTGrid* chart, const QPoint& at);
    void OnChartMouseDrag(CSTGrid* chart, const QPoint& at);
    void OnChartMouseUp(CSTGrid* chart, const QPoint& at);
    void OnInsertPoint(const QPoint& at);
    void OnDeletePoint(const QPoint& at);
    // The insert and delete icons of a row.
    void InsertMidpoint(int row);
    void DeleteRow(int row);

    void ExportFile();
    void ImportFile();
    void OnPushRods();

    bool IsMillimetres() const { return m_nUnit == 1; }
    CVSFlexGrid* Grid() const { return m_pGrid; }
    CSTGrid* PositionChart() const { return m_charts[0]; }
    CSTGrid* SpeedChart() const { return m_charts[1]; }
    CSTGrid* AccelChart() const { return m_charts[2]; }
    const std::vector<STLineParam>& Segments() const { return m_segments; }
    int Resolution() const { return m_nResolution; }
    // Pixel of a value on a chart, relative to the chart.
    static QPoint ValueToPixel(const CSTGrid* chart, double master, double value);
    // Rebuilds every segment in new series (the import does; the benchmark compares it).
    void RebuildSegments();

    // Holds the charts' drawing for its lifetime (nested holds count), so they draw once at its end.
    class RefreshHold {
    public:
        explicit RefreshHold(CSTGrid* const (&charts)[3]);
        ~RefreshHold();
        RefreshHold(const RefreshHold&) = delete;
        RefreshHold& operator=(const RefreshHold&) = delete;

    private:
        CSTGrid* const (&m_charts)[3];
    };
    CSTGrid* const (&AllCharts() const)[3] { return m_charts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FormatValue(double value) const;
    double Cell(int row, int col) const;
    int ShapeOf(int row) const;
    bool IsLine(int row) const { return ShapeOf(row) == 0; }
    bool IsCurve(int row) const { return ShapeOf(row) == 1; }
    QString ShapeText(int index) const;
    int ShapeIndex(const QString& text) const;
    int Rows() const;
    double Slope(int row) const;
    void WriteSpeed(int row, double speed);
    // A line's slope as its speed, and the curve before it meeting it with that speed; whether that curve's
    // row changed.
    bool LineSlopeBack(int row);
    bool MeetCurveBefore(int row);
    // The unit and the three lengths as the dialog shows them.
    CamTextTable ShownTexts() const;
    void SetUnitTexts();
    void DecorateRows();
    void FillTable(const std::vector<tagCamLine>& lines);
    void SetupCharts();
    void ApplySlaveRange();
    void SetMasterAxes(double length);
    CamSegmentCharts Charts() const;
    STLineParam SegmentFromTable(int k) const;
    // Reads the segments touching the rows anew and redraws them in their own series.
    void DeriveRows(std::initializer_list<int> rows);
    void RedrawSegment(int k, const CamSegmentCharts& charts);
    void AfterEditRules(int row, int col);
    void InsertRow(int row, const QString& master, const QString& slave);
    int PointNear(CSTGrid* chart, const QPoint& at, int first, int last, int valueCol) const;

    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    void OnGridClick();
    void OnGridDblClick();
    void OnContextMenu(const QPoint& at);
    bool PointsOk() const;
    bool CommitMasterLength();
    bool CommitSlave(bool upper);

    CCamSetting5& m_cam;
    int m_nUnit = 0;
    QString m_strMasterLength;
    QString m_strSlaveLower;
    QString m_strSlaveUpper;
    QStringList m_shapes;
    QPixmap m_insertPicture;
    QPixmap m_deletePicture;
    std::vector<STLineParam> m_segments;
    int m_nResolution = 1;
    int m_nGrabbed = -1;
    CSTGrid* m_pGrabChart = nullptr;
    int m_nMarker = -1;
    QPoint m_contextAt;

    QRadioButton* m_pKinds[3] = {};
    QLabel* m_pUnitLabel = nullptr;
    QRadioButton* m_pPulses = nullptr;
    QRadioButton* m_pMillimetres = nullptr;
    QLabel* m_pMasterHint = nullptr;
    QLabel* m_pSlaveHint = nullptr;
    QLineEdit* m_pMasterLength = nullptr;
    QLineEdit* m_pSlaveLower = nullptr;
    QLineEdit* m_pSlaveUpper = nullptr;
    CVSFlexGrid* m_pGrid = nullptr;
    CSTGrid* m_charts[3] = {};
    std::unique_ptr<CCustomMouseListener> m_listeners[2];
};
