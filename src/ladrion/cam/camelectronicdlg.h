#pragma once
// The universal cam table editor: unit, master length, slave range and the points of one cam, each with the
// law of the segment that ends there. The left side holds the settings, the point grid and the buttons;
// the right side a chart of position, speed and acceleration over the master axis, on which points are
// dragged. OK writes the table into the cam record and marks the project modified; a caller that only
// shows a table clears `editable` first, and then nothing is written.

#include "ladrion/cam/camchartpanels.h"
#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/camlaws.h"

#include "baslet/sysblock/camsetting.h"
#include "baslet/widgets/scrolldialog.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <vector>

class CVSFlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CCamElectronicDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 530 };
    enum : int {
        IDC_KIND_TABLE = 1500, // the three cam kinds: only the cam table is offered here
        IDC_KIND_FLY = 1501,
        IDC_KIND_FOLLOW = 1502,
        IDC_UNIT_LABEL = 1503,
        IDC_PULSES = 1504,
        IDC_MILLIMETRES = 1505,
        IDC_MASTER_LABEL = 1506,
        IDC_MASTER_LENGTH = 1507,
        IDC_SLAVE_LABEL = 1508,
        IDC_SLAVE_LOW = 1509,
        IDC_SLAVE_HIGH = 1510,
        IDC_GRID = 1511,
        IDC_PUSH_RODS = 1512,
        IDC_IMPORT = 1513,
        IDC_EXPORT = 1514,
        IDC_SIDE = 1515, // "<" hides the left side, ">" shows it again
        IDC_CHART = 1516,
    };
    // Grid columns.
    enum {
        COL_NO,
        COL_MASTER,
        COL_SLAVE,
        COL_SPEED,
        COL_RATIO,
        COL_SHAPE,
        COL_INSERT,
        COL_DELETE,
        COL_COUNT
    };
    // The chart's context menu and its commands.
    static constexpr int kPointMenu = 471;
    static constexpr int ID_ADD_POINT = 33135;
    static constexpr int ID_DELETE_POINT = 33136;

    CCamElectronicDlg(CCamSetting* cam, CCamSetting5* cam5, QWidget* parent = nullptr);
    ~CCamElectronicDlg() override;

    bool editable = true;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void LoadTable();
    void DrawChart();
    // Segment i (point i−1 to point i) at master x by point i's law; i outside 1 … points − 1 throws
    // std::invalid_argument.
    CamEvalPoint EvaluateSegment(int i, double x) const;

    void SetPointPosition(int i, double master, double slave);
    void SetPointSpeed(int i, double speed);
    void SetPointShape(int i, quint8 code);
    void InsertPointBefore(int row);
    void AddPointAt();
    void DeletePoint(int row);

    quint8 ShapeCodeFromName(const QString& text) const;
    QString ShapeNameFromCode(quint8 code) const;
    QString FormatUnitValue(double value) const;

    void ExportCsv();
    void ImportCsv();
    void OnPushRods();
    void OnSidePanel();

    const std::vector<tagCamLine>& Points() const { return m_points; }
    const std::vector<CamEvalPoint>& Samples() const { return m_samples; }
    const CamExtremes& Extremes() const { return m_ext; }
    bool IsModified() const { return m_bModified; }
    bool IsMillimetres() const { return m_nUnit == 1; }
    CVSFlexGrid* Grid() const { return m_pGrid; }
    CCamChartArea* ChartFrame() const { return m_pChart; }
    // Pixel of a value in the position (panel 0), speed (1) or acceleration (2) panel, from the last
    // drawing; master positions map alike in all three.
    double MasterToPixel(double master) const;
    double ValueToPixel(int panel, double value) const;
    // Panel scales of the last drawing: top and bottom values.
    double PanelTop(int panel) const { return m_chart.Scale(panel).top; }
    double PanelBottom(int panel) const { return m_chart.Scale(panel).bottom; }
    // Whether the speed (1) or acceleration (2) panel was drawn flat at 0, within the table's resolution.
    bool PanelFlat(int panel) const { return m_chart.IsFlat(panel); }
    const QString& TipText() const { return m_strTip; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Position, Speed };

    // Which record and unit the model's cam support asks for.
    tagCamGeneral* EditedGeneral() const;
    bool ForcedMillimetres() const;
    bool HasUnitBit() const;
    bool UnitControlsHidden() const;
    void FillRow(int row, const tagCamLine& point);
    void SetRowPictures();
    void RenumberRows();
    void GreyCells();
    void ShowSpeed(int i);
    void ShowPosition(int i);
    void UpdateLabels();
    // The line-speed rule for point k of shape 0, and its previous point when that one meets it tangentially.
    void ApplyLineSpeed(int k);
    void Changed();
    bool RowMasterText(int row, double& value) const;

    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    void OnGridClick();
    void OnGridDblClick();
    void CommitMasterLength();
    void CommitSlave(bool high);
    void OnUnit(int unit);
    void WriteBack();

    void SampleTable();
    void PaintImage(QImage& image);
    void OnChartMouse(QMouseEvent* event);
    void OnChartLeft();
    void OnLeftDown(const QPoint& at);
    void OnLeftUp(const QPoint& at);
    void OnRightDown(const QPoint& at, const QPoint& global);
    void OnHover(const QPoint& at, const QPoint& global);
    int HitPositionMarker(const QPoint& at, bool innerOnly) const;
    int HitSpeedMarker(const QPoint& at) const;
    QPointF DraggedMarker(int panel) const;

    CCamSetting* m_pCam;
    CCamSetting5* m_pCam5;
    tagCamGeneral m_noRecord; // shown when neither record was given

    std::vector<tagCamLine> m_points;
    std::vector<CamEvalPoint> m_samples;
    CamExtremes m_ext;
    int m_nUnit = 0;
    bool m_bUnlimitedMm = false;
    QString m_strMasterLength;
    QString m_strSlaveLow;
    QString m_strSlaveHigh;
    double m_dMasterLength = 0;
    double m_dSlaveLow = 0;
    double m_dSlaveHigh = 0;
    QStringList m_shapeNames;
    QPixmap m_insertPicture;
    QPixmap m_deletePicture;
    bool m_bModified = false;
    Drag m_drag = Drag::None;
    int m_nSelected = -1;
    QPoint m_mouse;
    CCamChartPanels m_chart;
    bool m_bSideHidden = false;
    QString m_strTip = QStringLiteral(" ");

    QRadioButton* m_pKinds[3] = {};
    QLabel* m_pUnitLabel = nullptr;
    QRadioButton* m_pPulses = nullptr;
    QRadioButton* m_pMillimetres = nullptr;
    QLabel* m_pMasterLabel = nullptr;
    QLineEdit* m_pMasterLength = nullptr;
    QLabel* m_pSlaveLabel = nullptr;
    QLineEdit* m_pSlaveLow = nullptr;
    QLineEdit* m_pSlaveHigh = nullptr;
    CVSFlexGrid* m_pGrid = nullptr;
    QPushButton* m_pPushRods = nullptr;
    QPushButton* m_pImport = nullptr;
    QPushButton* m_pExport = nullptr;
    QPushButton* m_pSide = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QWidget* m_pLeft = nullptr;
    CCamChartArea* m_pChart = nullptr;
};
