#pragma once
// Pane 3 of a slave document (template 538): the SDO writes the master sends the slave at start-up. The
// system ones, derived from the PDO assignment and mapping, are grey and read-only (hidden each time the
// pane shows); the slave's own ones are cyan and added, modified and deleted through the object picker.

#include "ladrion/ethercat/ethercatpane.h"

#include "baslet/fieldbus/ethercatdevice.h"

class CTipListCtrl;
class QCheckBox;
class QPushButton;
struct tagEtherCATSlave;

class CEtherCATStartPdoDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 538,
        IDC_LIST = 1762,
        IDC_ADD = 1763,
        IDC_MODIFY = 1767,
        IDC_DELETE = 1764,
        IDC_HIDE = 1768
    };

    CEtherCATStartPdoDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

    CTipListCtrl* GetList() const { return m_pList; }
    const QList<tagStartParam>& GetSystemList() const { return m_systemList; }
    void FillList();
    void OnAddParam();
    void OnModifyParam();
    void OnDeleteParam();
    void OnHideSystem();
    void UpdateButtons();
    // The value cut to the parameter's size (8 or 16 bits by the size's low byte), in hexadecimal.
    static QString FormatValue(quint32 value, quint16 size);
    // The objects of the slot modules, a later slot's replacing an earlier one's of the same index.
    void CollectModuleObjects(EtherCATObjectMap& objects) const;

private:
    void AddRow(int row, const tagStartParam& param);
    void Renumber(int first);
    int SystemRowsShown() const;
    // The user parameter's position of the focused row; -1 for none or a system row.
    int UserPosition() const;
    bool RunPicker(tagStartParam& param, bool add);

    CTipListCtrl* m_pList;
    QPushButton* m_pAdd;
    QPushButton* m_pModify;
    QPushButton* m_pDelete;
    QCheckBox* m_pHide;
    bool m_bHide = true;
    bool m_bInitialised = false;
    tagEtherCATSlave* m_pSlave = nullptr;
    tagEtherCATCfg* m_pDescription = nullptr;
    QList<tagStartParam> m_systemList;
};
