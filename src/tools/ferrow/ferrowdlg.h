#pragma once
// The power budget dialog: a series and its main module, up to 32 extension modules in the grid, their
// currents on the 5 V and 24 V rails and the totals against what the main module supplies.

#include "baslet/widgets/scrolldialog.h"

#include <QByteArray>
#include <QPixmap>

#include <functional>

class CVSFlexGrid;
class IFerrowDobrin;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ferrow {

class CFerrowDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 102 };
    enum {
        IDC_SERIES = 1000,
        IDC_MAIN = 1001,
        IDC_GRID = 1003,
        IDC_PIC_5V = 1010,
        IDC_PIC_24V = 1011,
        IDC_REMAIN_LABEL = 1013,
        IDC_REMAIN = 1014,
        IDC_PIC_POWER = 1015,
        IDC_SERIES_LABEL = 1012,
        IDC_MAIN_LABEL = 1016,
        IDC_EXTEND_GROUP = 1017,
        IDC_RESULT_GROUP = 1018,
        IDC_POWER_LABEL = 1019,
        IDC_NOTES = 1020,
    };
    static constexpr int kModuleRows = 32;
    enum { COL_SLOT, COL_MODULE, COL_5V, COL_24V, COL_STATE, COL_SUPPLY, COL_COUNT };

    // The bytes of the power table; tests replace it (an empty source: the program's own resource).
    using TableSource = std::function<QByteArray()>;
    static void SetTableSource(TableSource source);
    // The program's own power table resource.
    static QByteArray ResourceTable();

    explicit CFerrowDlg(QWidget* parent = nullptr);
    ~CFerrowDlg() override;

    bool OnInitDialog() override;

private:
    void OnSeriesChange();
    void OnCellChanged(int row, int col);
    void Totals();
    void HidePictures();
    void ShowPicture(QLabel* picture, bool over);
    // "_M" while the row's supply is the main module (or not chosen), else "_E".
    QString Ending(int row) const;
    bool IsPowerSeries() const;
    QString SeriesName() const;
    void FillGrid();

    IFerrowDobrin* m_pReader = nullptr;
    QByteArray m_table; // the table's bytes while the reader lives
    QString m_strSeries;
    QString m_strMainSupply;
    QString m_strOtherSupply;
    QString m_strSupplyList;
    bool m_bUpdates = true;
    QPixmap m_within;
    QPixmap m_over;

    QComboBox* m_pSeries;
    QComboBox* m_pMain;
    CVSFlexGrid* m_pGrid;
    QLabel* m_pPicture5V;
    QLabel* m_pPicture24V;
    QLabel* m_pPicturePower;
    QLabel* m_pRemain;
};

} // namespace ferrow
