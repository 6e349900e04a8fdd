#pragma once
// The PDO mapping page (331) of the CANopen module sheet: for one slave and one direction its PDOs, the
// objects mapped into the selected PDO and the objects of its EDS that may be mapped there. A double click
// maps an object or edits a PDO's transmission; Del removes a mapped object, Default restores the EDS
// mapping.

#include "baslet/widgets/propertysheet.h"

class CCanOpenSheetDlg;
class CEdsCfgData;
class CTreeCtrlEx;
class CVSFlexGrid;
class QComboBox;
class QTreeWidgetItem;
struct tagPdoParam_Cfg;
struct tagSLAVEINFO;

class CCanOpenMappingPage : public CPropertyPage {
    Q_OBJECT

public:
    enum {
        IDD = 331,
        IDC_TYPE = 1045,
        IDC_SLAVE_GRID = 1437,
        IDC_PDO_GRID = 1438,
        IDC_ENTRY_GRID = 1439,
        IDC_OBJECT_TREE = 18006,
        IDC_DELETE = 1128,
        IDC_DEFAULT = 1129,
    };

    explicit CCanOpenMappingPage(CCanOpenSheetDlg& sheet);

    CVSFlexGrid* GetSlaveGrid() const { return m_pSlaveGrid; }
    CVSFlexGrid* GetPdoGrid() const { return m_pPdoGrid; }
    CVSFlexGrid* GetEntryGrid() const { return m_pEntryGrid; }
    CTreeCtrlEx* GetObjectTree() const { return m_pTree; }
    QComboBox* GetTypeList() const { return m_pType; }
    tagSLAVEINFO* GetSlave() const { return m_pSlave; }

    void FillSlaveGrid();
    void SelectSlave();
    void MapObject(QTreeWidgetItem* item);
    void DeleteEntry();
    void RestoreDefault();
    void EditPdo(int row);
    // The edit flags of CCanOpenPDODlg for the PDO's communication object.
    static int PdoEditFlags(CEdsCfgData& eds, quint16 commIndex);

protected:
    void OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    void FillObjectTree();
    void FillPdoGrid();
    void FillEntryGrid();
    void ClearSlaveView();
    // The PDO of the PDO grid's row (1 to the device's count) in the current direction, or null.
    tagPdoParam_Cfg* PdoOfRow(int row) const;
    bool HasSlaveAndEds() const { return m_pSlave && m_pEds; }

    CCanOpenSheetDlg& m_sheet;
    tagSLAVEINFO* m_pSlave = nullptr;
    CEdsCfgData* m_pEds = nullptr;
    bool m_bReceive = false;
    QComboBox* m_pType = nullptr;
    CVSFlexGrid* m_pSlaveGrid = nullptr;
    CVSFlexGrid* m_pPdoGrid = nullptr;
    CVSFlexGrid* m_pEntryGrid = nullptr;
    CTreeCtrlEx* m_pTree = nullptr;
};
