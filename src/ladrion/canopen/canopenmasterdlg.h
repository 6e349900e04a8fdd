#pragma once
// The master sheet: the master's own settings (page 564) and the D registers of the slaves' PDOs (page
// 565), both on a working copy of the network that OK writes back whole.

#include "ladrion/canopen/custompropertysheet.h"

#include "baslet/fieldbus/canopendata.h"

class CCustomListCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CCanopenMasterDlg;

class CCanopenMasterSettingDlg : public CCanopenPage {
    Q_OBJECT
public:
    enum {
        IDD = 564,
        IDC_NODE_ID = 1659,
        IDC_NODE_SPIN = 1671,
        IDC_BAUD = 1467,
        IDC_SYNC_PRODUCER = 1826,
        IDC_SYNC_COB_ID = 1839,
        IDC_SYNC_PERIOD = 1756,
        IDC_HEARTBEAT_PRODUCER = 1840,
        IDC_HEARTBEAT_TIME = 1822,
        IDC_NO_ACCESS_IN_RUN = 1841,
        IDC_CONTINUE_ON_ERROR = 1812,
        IDC_NODE_MONITORING = 1842,
        IDC_SDO_TIMEOUT = 1056,
        IDC_MONITOR_START = 1057,
        IDC_DOWNLOAD_SDO = 2008,
    };

    explicit CCanopenMasterSettingDlg(CCanopenMasterDlg& sheet);
    bool CheckAndStore() override;
    // The user confirmed taking SYNC production over from a slave.
    bool SyncTakenOver() const { return m_bSyncTakenOver; }

protected:
    void OnInitDialog() override;

private:
    void OnSyncToggled(bool on);

    CCanopenMasterDlg& m_sheet;
    bool m_bSyncTakenOver = false;
    QLineEdit* m_pNodeId = nullptr;
    QComboBox* m_pBaud = nullptr;
    QCheckBox* m_pSync = nullptr;
    QLineEdit* m_pSyncPeriod = nullptr;
    QCheckBox* m_pHeartbeat = nullptr;
    QLineEdit* m_pHeartbeatTime = nullptr;
    QLineEdit* m_pSdoTimeout = nullptr;
    QLineEdit* m_pMonitorStart = nullptr;
};

class CCanopenMasterAddrDlg : public CCanopenPage {
    Q_OBJECT
public:
    enum {
        IDD = 565,
        IDC_AUTO_ASSIGN = 1843,
        IDC_REASSIGN = 1844,
        IDC_RX_START = 1845,
        IDC_TX_START = 1054,
        IDC_UNCONFIGURED = 1279,
        IDC_CONFIGURED = 1280,
        IDC_RX_REGISTERS = 1281,
        IDC_TX_REGISTERS = 1282,
        IDC_ADD = 1679,
        IDC_REMOVE = 1836,
    };

    explicit CCanopenMasterAddrDlg(CCanopenMasterDlg& sheet);
    bool CheckAndStore() override;

    // Moves the focused unconfigured node to the configured list with registers (automatic or by hand).
    void AddNode();
    // Moves the focused configured node back, its registers freed.
    void RemoveNode();
    // Every configured node's registers anew from the start fields, after the question.
    void Reassign();
    // The first register of one PDO by hand: the row of the receive (or transmit) register list.
    void EditPdoAddress(bool receive, int row);

protected:
    void OnInitDialog() override;

private:
    bool CheckStarts();
    tagCanSlave* FocusedSlave(QTreeWidget* list) const;
    // Gives the node its registers from rx and tx on, which move past them.
    void AssignNode(tagCanSlave& slave, int& rx, int& tx) const;
    void FillNodeLists();
    void FillRegisterLists();
    void OnAutoToggled();
    void AppendNode(QTreeWidget* list, const tagCanSlave& slave, bool focus);

    CCanopenMasterDlg& m_sheet;
    QCheckBox* m_pAuto = nullptr;
    QPushButton* m_pReassign = nullptr;
    QLineEdit* m_pRxStart = nullptr;
    QLineEdit* m_pTxStart = nullptr;
    QTreeWidget* m_pUnconfigured = nullptr;
    CCustomListCtrl* m_pConfigured = nullptr;
    QTreeWidget* m_pRxList = nullptr;
    QTreeWidget* m_pTxList = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
};

class CCanopenMasterDlg : public CCustomPropertySheet {
    Q_OBJECT
public:
    explicit CCanopenMasterDlg(const QString& caption, QWidget* parent = nullptr);

    // The record OK writes; the sheet works on a copy taken when it runs.
    void SetSource(CanopenData* source) { m_pSource = source; }
    CanopenData& GetWorkingCopy() { return m_work; }
    CCanopenMasterSettingDlg& GetSettingPage() { return m_settings; }
    CCanopenMasterAddrDlg& GetAddrPage() { return m_addresses; }

    int DoModal();

protected:
    bool OnSheetOK() override;

private:
    CanopenData* m_pSource = nullptr;
    CanopenData m_work;
    CCanopenMasterSettingDlg m_settings;
    CCanopenMasterAddrDlg m_addresses;
};

// Installs the master sheet as what the network view's properties command opens for the master.
void RegisterCanopenMasterSheet();
