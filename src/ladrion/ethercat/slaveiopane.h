#pragma once
// Pane 4 of a slave document (form 539): every entry of the slave's assigned PDOs, outputs first, with the
// controller element or axis mapping item it is bound to. A double click edits one target; the context
// command gives the selected entries consecutive elements behind the first one's. The pane keeps its own
// selection: Ctrl-click toggles a row, a drag selects the rows from its anchor, scrolling at the edges.

#include "ladrion/ethercat/ethercatpane.h"

class CTipListCtrl;
struct tagEtherCATCfg;
struct tagEtherCATSlave;
struct tagGroupPDO;
struct tagStartParam;

class CEtherCATSlaveIoDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int { IDD = 539, IDC_LIST = 1762, IDR_MENU = 591, ID_AUTO_ASSIGN = 33200 };

    CEtherCATSlaveIoDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

    CTipListCtrl* GetList() const { return m_pList; }
    void InitList();
    void FillEntryList();
    // The row's group and entry position among the assigned groups; false past the last entry.
    bool LocateEntry(int row, tagGroupPDO*& group, int& position) const;
    void EditEntryTarget(int row);
    void AutoAssignTargets();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    tagStartParam* EntryOf(int row) const;
    void SelectRange(int from, int to);
    bool OnMouse(QEvent* event);

    CTipListCtrl* m_pList;
    tagEtherCATSlave* m_pSlave = nullptr;
    tagEtherCATCfg* m_pDescription = nullptr;
    bool m_bInitialised = false;
    int m_nAnchor = -1;
};

// Installs menu 591 of the pane's context command.
void RegisterSlaveIoMenu();
