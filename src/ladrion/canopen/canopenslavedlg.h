#pragma once
// The slave sheet: one slave of the network on a working copy that OK writes back into the network's
// slave list. Its node settings page (557) sets the node id, start-up options, identity checks, error
// control and SYNC production.

#include "ladrion/canopen/canopenslaveaxisdlg.h"
#include "ladrion/canopen/canopenslavepdoobjectdlg.h"
#include "ladrion/canopen/canopenslavepdosettingdlg.h"
#include "ladrion/canopen/custompropertysheet.h"

#include "baslet/fieldbus/canopendata.h"

class CSpinButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CCanopenSlaveDlg;

class CCanopenSlaveSettingDlg : public CCanopenPage {
    Q_OBJECT
public:
    enum {
        IDD = 557,
        IDC_NODE_ID = 1809,
        IDC_NODE_SPIN = 1810,
        IDC_DEVICE_INFO = 1830,
        IDC_NO_INIT = 1811,
        IDC_CONTINUE_ON_ERROR = 1812,
        IDC_RESTORE = 1813,
        IDC_RESTORE_CHOICE = 1817,
        IDC_CREATE_ALL_SDO = 1814,
        IDC_EMCY = 1815,
        IDC_EMCY_COB_ID = 1816,
        IDC_HEARTBEAT = 1818,
        IDC_GUARDING = 1819,
        IDC_NO_SUPERVISION = 1769,
        IDC_HEARTBEAT_TIME = 1822,
        IDC_CONSUMERS = 1825,
        IDC_GUARD_TIME = 1831,
        IDC_LIFE_FACTOR = 1824,
        IDC_SYNC_PRODUCER = 1826,
        IDC_SYNC_COB_ID = 1056,
        IDC_SYNC_PERIOD = 1756,
        IDC_CHECK_VENDOR = 1827,
        IDC_CHECK_PRODUCT = 1828,
        IDC_CHECK_REVISION = 1829,
    };
    enum ErrorControl { ControlHeartbeat, ControlGuarding, ControlNone };

    explicit CCanopenSlaveSettingDlg(CCanopenSlaveDlg& sheet);
    bool CheckAndStore() override;

protected:
    void OnInitDialog() override;

private:
    QCheckBox* Check(int id) const { return Item<QCheckBox>(id); }
    void OnNodeIdTyped();
    void OnSyncToggled(bool on);
    void ShowErrorControl();
    void EditConsumers();

    CCanopenSlaveDlg& m_sheet;
    QString m_strEdsPath;
    int m_nMaxNodeId = 63;
    int m_nTypedId = 1;
    QLineEdit* m_pNodeId = nullptr;
    QLineEdit* m_pEmcyCobId = nullptr;
    QComboBox* m_pRestore = nullptr;
    QButtonGroup* m_pControl = nullptr;
    QLineEdit* m_pHeartbeatTime = nullptr;
    QLineEdit* m_pGuardTime = nullptr;
    QLineEdit* m_pLifeFactor = nullptr;
    QLineEdit* m_pSyncPeriod = nullptr;
};

class CCanopenSlaveDlg : public CCustomPropertySheet {
    Q_OBJECT
public:
    explicit CCanopenSlaveDlg(const QString& caption, QWidget* parent = nullptr);

    // Before the sheet runs: the network, the slave's list position and the next free D registers.
    void SetNetwork(CanopenData* network, int position) {
        m_pNetwork = network;
        m_nPosition = position;
    }
    void SetNextPdoAddresses(quint16 rx, quint16 tx) {
        m_nNextRx = rx;
        m_nNextTx = tx;
    }
    quint16 GetNextRxAddress() const { return m_nNextRx; }
    quint16 GetNextTxAddress() const { return m_nNextTx; }
    // The next free register of the direction, which the PDO page moves while it maps objects.
    quint16& NextPdoAddress(bool receive) { return receive ? m_nNextRx : m_nNextTx; }

    tagCanSlave& GetWorkingCopy() { return m_work; }
    const CanopenData& GetNetwork() const { return *m_pNetwork; }
    int GetPosition() const { return m_nPosition; }
    CCanopenSlaveSettingDlg& GetSettingPage() { return m_settings; }
    CCanopenSlavePdoSettingDlg& GetPdoPage() { return m_pdos; }
    CCanopenSlaveAxisDlg& GetAxisPage() { return m_axis; }
    CCanopenSlavePdoObjectDlg& GetStartupPage() { return m_startup; }

    int DoModal();

protected:
    bool OnSheetOK() override;

private:
    CanopenData* m_pNetwork = nullptr;
    int m_nPosition = -1;
    quint16 m_nNextRx = 0;
    quint16 m_nNextTx = 0;
    tagCanSlave m_work;
    CCanopenSlaveSettingDlg m_settings;
    CCanopenSlaveAxisDlg m_axis;
    CCanopenSlavePdoSettingDlg m_pdos;
    CCanopenSlavePdoObjectDlg m_startup;
};

// Installs the slave sheet as what the network view's properties command opens for a slave.
void RegisterCanopenSlaveSheet();
