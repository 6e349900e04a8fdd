#pragma once
// The CAN port's own parameters (dialog 511): the protocol it runs, its node id, its baud rate and, as
// CANopen master, the SYNC period and heartbeat time. It edits either the network record (newer models)
// or the older port record with its module; OK writes the record, Cancel leaves it as it was.

#include "baslet/widgets/scrolldialog.h"

class CanopenData;
class QComboBox;
class QLineEdit;
struct tagCanopenSetting;

class CCanOpenDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 511,
        IDC_PROTOCOL = 1582,
        IDC_NODE_ID = 1588,
        IDC_BAUD = 1583,
        IDC_SYNC_COB_ID = 1056,
        IDC_SYNC_PERIOD = 1057,
        IDC_HEARTBEAT = 1593,
    };
    static constexpr int kMasterProtocol = 2;

    explicit CCanOpenDlg(QWidget* parent = nullptr);

    // Exactly one before the dialog runs.
    void SetRecord(tagCanopenSetting* setting) { m_pSetting = setting; }
    void SetRecord(CanopenData* network) { m_pNetwork = network; }
    // The protocol chosen (the list position).
    int GetProtocol() const { return m_nProtocol; }

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

private:
    void OnProtocolChanged();
    void ApplyProtocolRules();

    tagCanopenSetting* m_pSetting = nullptr;
    CanopenData* m_pNetwork = nullptr;
    int m_nProtocol = -1;
    quint32 m_nNodeId = 0;
    quint32 m_nHeartbeat = 0;
    quint32 m_nSyncPeriod = 0;
    QString m_strSyncCobId;
    quint32 m_nMasterNodeId = 63;
    bool m_bInitialised = false;
    QComboBox* m_pProtocol;
    QLineEdit* m_pNodeId;
    QComboBox* m_pBaud;
    QLineEdit* m_pSyncCobId;
    QLineEdit* m_pSyncPeriod;
    QLineEdit* m_pHeartbeat;
};

// Opens the dialog for the project tree's CAN node.
void RegisterCanPortDialog();
