#pragma once
// The push-rod output table of a cam: output elements (M relays or Y outputs), each with the master
// positions where the output switches on, off or inverts, edited in a grid and on a timing chart. In the
// older cam model the points can be mapped to D registers, six per point. Nothing reaches the setting
// before OK. The older push-rod table (cammandrilldlg.h) is this table without its chart, on the same grid
// rules.

#include "ladrion/cam/camcommon.h"

#include "baslet/sysblock/camsetting.h"
#include "baslet/widgets/scrolldialog.h"

#include <QImage>
#include <QPixmap>

#include <vector>

class CVSFlexGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;

class CCamEjectorDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 533 };
    enum : int {
        IDC_MILLIMETRES = 1622,
        IDC_PULSES = 1623,
        IDC_MASTER_LENGTH = 1624,
        IDC_GRID = 1627,
        IDC_SHEAR = 1630,
        IDC_SLAVE = 1631,
        IDC_SYNC = 1632,
        IDC_ELEM_KIND = 1633,
        IDC_START = 1634,
        IDC_END = 1635,
        IDC_CHART = 1739,
        IDC_SCROLL = 1743,
        IDC_UNIT_LABEL = 2388,
        IDC_SLAVE_LABEL = 2389,
        IDC_LENGTH_LABEL = 2390,
        IDC_START_LABEL = 2391,
        IDC_DASH = 1725,
        IDC_UNIT_NOTE = 1354,
    };
    enum { COL_ADD, COL_DEL, COL_TYPE, COL_ADDR, COL_POS, COL_ELEM, COL_ACTION, COL_NACTION };
    // Registers per synchronised point.
    static constexpr int kRegistersPerPoint = 6;

    // unitCode: 0 pulses, 1 millimetres, 2 the degrees of a shear table.
    CCamEjectorDlg(tagMandrillSetting& setting, int unitCode, const QString& masterLengthText,
                   QWidget* parent = nullptr);
    ~CCamEjectorDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    bool IsModified() const { return m_bModified; }
    const std::vector<tagMandrill>& Points() const { return m_points; }
    CVSFlexGrid* Grid() const { return m_pGrid; }
    CCamChartArea* Chart() const { return m_pChart; }
    int FirstVisibleElement() const { return m_nFirstVisible; }
    // Where the ON (or OFF) marker of a point is drawn, the middle of the triangle; and its line.
    QPoint MarkerPoint(int pointIndex, bool on) const;
    QPoint LinePoint(int pointIndex) const;
    const QString& TipText() const { return m_strTip; }
    void DrawChart();

protected:
    // The older table: no chart, working list or change tracking; its own columns and rules by cam count.
    enum class Variant { Output, Older };
    static constexpr int kOlderTemplate = 469;
    CCamEjectorDlg(Variant variant, tagMandrillSetting& setting, int unitCode,
                   const QString& masterLengthText, QWidget* parent);

private:
    struct Element {
        int type = 0;
        int addr = 0;
        std::vector<int> points; // working-list indexes
    };

    bool Newer() const { return m_bNewer; }
    QString FormatPosition(double value) const;
    bool IsElementRow(int row) const;
    int LastRow() const;
    int PointIndexOfRow(int row) const;
    int RowOfPoint(int index) const;
    int ElementRowOf(int row) const;
    std::vector<Element> Elements() const;
    void FillGrid();
    void AddElementRow(int row, int type, int addr);
    void AddPointRow(int row, const tagMandrill& point);
    void AddLastRow();
    void SetRowPictures(int row);
    int FirstFreeM() const;
    // Numbers the synchronised point rows; user: a change the person made (marks modified).
    void SyncUpdate(bool user);
    void OnStartLostFocus();
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    void OnClick();
    void OnDblClick();
    void Changed();
    void LayOutOlderForm(QWidget* client);
    // The list position of a cell text (case ignored), the list's length when absent.
    static int ListPosition(const QStringList& list, const QString& text);
    void PaintImage(QImage& image);
    void UpdateScroll(int elements);
    void OnChartMouse(QMouseEvent* event);
    // The point under the mouse: marker (true) or line hit; -1 when none.
    int HitTest(const QPoint& at, bool& marker) const;
    void DragTo(const QPoint& at);

    tagMandrillSetting& m_setting;
    int m_nUnitCode;
    QString m_strMasterLength;
    double m_dMasterLength = 0;
    bool m_bNewer = false;
    Variant m_variant = Variant::Output;
    // The older table with eight cams: actions forward and backward, no slave output.
    bool m_bEightCams = false;
    int m_nDFirst = 0, m_nDLast = 0, m_nMFirst = 0, m_nMLast = 0, m_nYFirst = 0, m_nYLast = 0;
    int m_nStart = 0;
    std::vector<tagMandrill> m_points;
    bool m_bModified = false;
    int m_nFirstVisible = 0;
    int m_nDragPoint = -1;
    QString m_strTip;
    QPixmap m_addPicture;
    QPixmap m_delPicture;

    QRadioButton* m_pPulses = nullptr;
    QRadioButton* m_pMillimetres = nullptr;
    QRadioButton* m_pShear = nullptr;
    QLineEdit* m_pMasterLength = nullptr;
    QComboBox* m_pSlave = nullptr;
    QCheckBox* m_pSync = nullptr;
    QComboBox* m_pElemKind = nullptr;
    QLineEdit* m_pStart = nullptr;
    QLineEdit* m_pEnd = nullptr;
    CVSFlexGrid* m_pGrid = nullptr;
    CCamChartArea* m_pChart = nullptr;
    QScrollBar* m_pScroll = nullptr;
    QWidget* m_pForm = nullptr;
};
