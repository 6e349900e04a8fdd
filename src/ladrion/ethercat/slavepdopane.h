#pragma once
// Pane 2 of a slave document (template 537): the slave's RxPDOs and TxPDOs, each a grey group row followed
// by its entries. A click on a group's box assigns or unassigns it (refused while an assigned PDO
// excludes it or is excluded by it), on its sign opens or closes it; entries of PDOs that are not fixed
// are added from the object dictionary and deleted. Edits change the document's copy.

#include "ladrion/ethercat/ethercatpane.h"

struct tagEtherCATCfg;
struct tagEtherCATSlave;
struct tagGroupPDO;
class CTipListCtrl;
class QComboBox;
class QPushButton;

class CEtherCATSlavePdoDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 537,
        IDC_LIST = 1762,
        IDC_ADD = 1763,
        IDC_DELETE = 1764,
        IDC_COLLAPSE = 1765,
        IDC_FILTER = 1775
    };
    enum : int { FILTER_ALL = 0, FILTER_TX = 1, FILTER_RX = 2 };

    CEtherCATSlavePdoDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

    CTipListCtrl* GetList() const { return m_pList; }
    void FillList(bool collapsed);
    void ToggleGroup(int row);
    void ToggleAssign(int row);
    void OnAddEntry();
    void OnDeleteEntry();
    void OnCollapse();
    void OnFilterChange();
    void UpdateButtons();
    // The group takes name, fixed flag and exclusions from the description, or from the slot module
    // that brought it.
    void RefreshGroupParams(tagGroupPDO& group, bool transmit) const;

private:
    int FillGroups(QList<tagGroupPDO>& groups, int row, bool transmit, bool collapsed);
    void InsertGroupRow(int row, const tagGroupPDO& group, bool transmit, bool collapsed);
    int InsertEntryRows(int row, const tagGroupPDO& group);
    bool IsGroupRow(int row) const;
    int GroupRowOf(int row) const;
    bool IsTransmitRow(int groupRow) const;
    // The PDO of a row's group, or null.
    tagGroupPDO* LookupGroup(int row);
    void OnClick(int row, int col);
    void OnDoubleClick(int row, int col);

    CTipListCtrl* m_pList;
    QPushButton* m_pAdd;
    QPushButton* m_pDelete;
    QPushButton* m_pCollapse;
    QComboBox* m_pFilter;
    int m_nFilter = FILTER_ALL;
    bool m_bCollapsed = false;
    bool m_bInitialised = false;
    QString m_strTx;
    QString m_strRx;
    tagEtherCATSlave* m_pSlave = nullptr;
    tagEtherCATCfg* m_pDescription = nullptr;
};
