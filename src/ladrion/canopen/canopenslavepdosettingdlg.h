#pragma once
// The PDO page (559) of the slave sheet: the slave's receive and transmit PDOs with the objects they map
// and the D registers the program reaches them through. A click switches a PDO on or off or opens it;
// objects are added through the object entry dialog and deleted; the properties dialog edits a PDO's
// communication parameters. Leaving the page rebuilds the start-up list.

#include "ladrion/canopen/canopenslaveaddsdodlg.h"
#include "ladrion/canopen/custompropertysheet.h"
#include "ladrion/canopen/pdomapping.h"

class CCanopenSlaveDlg;
class CCustomListCtrl;
class QPushButton;
class QTreeWidgetItem;
struct tagCanPdo;

class CCanopenSlavePdoSettingDlg : public CCanopenPage, public CMappingTarget {
    Q_OBJECT
public:
    enum {
        IDD = 559,
        IDC_LIST = 1762,
        IDC_ADD = 1679,
        IDC_DELETE = 1836,
        IDC_EXPAND = 1837,
        IDC_PROPERTIES = 1838,
    };
    enum Column {
        ColExpand,
        ColKind,
        ColName,
        ColIndex,
        ColSub,
        ColBits,
        ColRegister,
        ColCobId,
        ColType,
        ColCount
    };

    explicit CCanopenSlavePdoSettingDlg(CCanopenSlaveDlg& sheet);

    // Leaving the page: the start-up list follows the new mapping.
    bool CheckAndStore() override;
    void AddMappingEntry(const tagCanMapping& entry) override;

    void FillPdoList(bool collapsed);
    void TogglePdoEnable(int row);
    void ToggleExpand(int row);
    void EditPdoProperties();
    void OnAddEntry();
    void DeleteEntry();
    void UpdatePdoButtons();

    CCustomListCtrl* GetList() const { return m_pList; }

protected:
    void OnInitDialog() override;
    bool OnOK() override { return true; } // the sheet's OK runs the page's steps itself
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override; // the Delete key on the list

private:
    bool IsPdoRow(int row) const;
    // The PDO row at or above the row; -1 when there is none.
    int PdoRowAbove(int row) const;
    tagCanPdo* PdoOfRow(int row);
    int FocusedRow() const;
    void InsertEntryRows(int pdoRow, const tagCanPdo& pdo);
    void RemoveEntryRows(int pdoRow);
    void SetPdoRow(QTreeWidgetItem* item, const tagCanPdo& pdo, bool receive, bool expanded);
    QString EdsPath() const;
    bool ModuleMaster() const;
    // How the PDO of the row places its registers, with the sheet's next free one of its direction.
    PdoRegisterRule RegisterRule(int pdoRow);

    CCanopenSlaveDlg& m_sheet;
    CCustomListCtrl* m_pList = nullptr;
    bool m_bCollapse = true;
};

// The pictures of a PDO switched on and off in the PDO list.
QIcon CanopenPdoStateImage(bool on);
