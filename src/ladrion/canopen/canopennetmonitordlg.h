#pragma once
// The network monitor (dialog 570): while the controller runs its CANopen master, the measured bus load,
// the NMT states of the master and its slaves, the last emergencies and the start-up SDO error, read once
// a second through a watch list of its own; beside them the theoretical load of the synchronous PDOs.

#include "ladrion/canopen/netmonitorlogic.h"

#include "ladrion/canopen/canopenonlinedlg.h"

class CCanColourStatic;
class CCanStopButton;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CCanopenNetMonitorDlg : public CCanopenOnlineDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 570,
        IDC_STATES_GROUP = 2158,
        IDC_LOAD_LABEL = 2388,
        IDC_LOAD = 1857,
        IDC_SYNC_LABEL = 2389,
        IDC_SYNC_LOAD = 1858,
        IDC_START = 1860,
        IDC_STOP = 1056,
        IDC_STATES = 1279,
        IDC_EMCY_GROUP = 2159,
        IDC_EMCY = 1280,
        IDC_ERROR_GROUP = 2160,
        IDC_NODE_LABEL = 2390,
        IDC_FAIL_NODE = 1861,
        IDC_STEP_LABEL = 2391,
        IDC_FAIL_STEP = 1853,
        IDC_CODE_LABEL = 2392,
        IDC_FAIL_CODE = 1862,
    };
    static constexpr int kMaxEmergencies = 8;

    explicit CCanopenNetMonitorDlg(QWidget* parent = nullptr);

    void SetNetwork(const CanopenData* network) { m_pNetwork = network; }
    QTreeWidget* GetStateList() const { return m_pStates; }
    QTreeWidget* GetEmergencyList() const { return m_pEmergencies; }
    CCanColourStatic* GetLoadStatic() const { return m_pLoad; }
    CCanColourStatic* GetSyncLoadStatic() const { return m_pSyncLoad; }

    bool OnInitDialog() override;

    void StartMonitor();
    void StopMonitor();
    void OnTimer() override;
    void OnCommResult(int result, int command) override;
    void ShowMonitorValues(const CSoftAddrMap& values);

private:
    void FillNodeList();
    void ShowTexts();
    void Report();

    const CanopenData* m_pNetwork = nullptr;
    QList<int> m_nodeIds;
    int m_nLastEmcyNode = -1;
    int m_nLastEmcyCode = -1;
    SyncPdoLoad m_syncLoad;
    QString m_strLoad = u"--"_qs;
    QColor m_loadColour = kIdleLoadColour;
    CanSdoError m_sdoError;

    CCanColourStatic* m_pLoad;
    CCanColourStatic* m_pSyncLoad;
    QPushButton* m_pStart;
    CCanStopButton* m_pStop;
    QTreeWidget* m_pStates;
    QTreeWidget* m_pEmergencies;
    QLineEdit* m_pFailNode;
    QLineEdit* m_pFailStep;
    QLineEdit* m_pFailCode;
};
