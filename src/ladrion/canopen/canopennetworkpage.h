#pragma once
// The network page (424) of the CANopen module sheet: the EDS library as a tree with the selected file's
// information, import and delete of EDS files, the module's slaves by node id (added from an EDS, deleted,
// moved to the nearest free node id) and each slave's error control.

#include "baslet/widgets/propertysheet.h"

class CCanOpenSheetDlg;
class CEdsCfgData;
class CTreeCtrlEx;
class CVSFlexGrid;
class QComboBox;
class QLineEdit;
class QTreeWidgetItem;
struct tagSLAVEINFO;

class CCanOpenNetworkPage : public CPropertyPage {
    Q_OBJECT

public:
    enum {
        IDD = 424,
        IDC_NODE_GRID = 1435,
        IDC_EDS_TREE = 1436,
        IDC_INFO_GRID = 1439,
        IDC_SYNC_COBID = 1056,
        IDC_SYNC_PERIOD = 1057,
        IDC_BAUD = 1045,
        IDC_IMPORT = 1129,
        IDC_DELETE_EDS = 1718,
        IDC_UP = 1126,
        IDC_DOWN = 1127,
        IDC_DELETE_SLAVE = 1128,
        IDC_ADD = 1130,
    };
    enum { ColNode, ColProduct, ColErrorControl };
    // The error-control texts of the node grid by mode; the page reads them back on OK.
    static QString ErrorControlText(int mode);

    explicit CCanOpenNetworkPage(CCanOpenSheetDlg& sheet);

    CVSFlexGrid* GetNodeGrid() const { return m_pNodeGrid; }
    CVSFlexGrid* GetInfoGrid() const { return m_pInfoGrid; }
    CTreeCtrlEx* GetEdsTree() const { return m_pTree; }

    // Adds a slave from the selected product item of the tree.
    void AddSlave();
    void DeleteSlave();
    void MoveSlave(bool up);
    void ImportEds();
    void DeleteEds();
    // The error control of the slave in the grid row.
    void EditErrorControl(int row, int col);

    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void FillEdsTree();
    QTreeWidgetItem* AddEdsItem(const QString& name, CEdsCfgData& eds);
    void ShowEdsInfo(QTreeWidgetItem* item);
    void FillNodeGrid();
    void SetUpNodeGrid();
    void FillNodeRow(const tagSLAVEINFO& slave, CEdsCfgData& eds);
    int SelectedNode() const;
    // After a change of the slave list: the bookkeeping, the grid at its old top row, the node's row.
    void ShowSlavesChanged(int topRow, int selectRow);

    CCanOpenSheetDlg& m_sheet;
    CTreeCtrlEx* m_pTree = nullptr;
    CVSFlexGrid* m_pNodeGrid = nullptr;
    CVSFlexGrid* m_pInfoGrid = nullptr;
    QLineEdit* m_pSyncCobId = nullptr;
    QLineEdit* m_pSyncPeriod = nullptr;
    QComboBox* m_pBaud = nullptr;
    quint16 m_wSyncPeriod = 0;
};
