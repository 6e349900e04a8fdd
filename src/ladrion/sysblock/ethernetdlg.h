#pragma once
// The controller's Ethernet port in the system block: IP address, subnet mask, gateway and role, with the
// two ports shown read-only. The last octet is typed here only while the record's custom flag is set; on
// models with a panel switch the note tells that the switch sets it otherwise.

#include "baslet/widgets/scrolldialog.h"

#include <array>

struct tagEthernetCfg;
class QComboBox;
class QCheckBox;
class QLineEdit;
class CIPAddressCtrl;

class CEthernetDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum {
        IDD = 509,
        IDC_IP1 = 1540,
        IDC_IP2 = 1543,
        IDC_IP3 = 1542,
        IDC_IP4 = 1541,
        IDC_CUSTOM = 1073,
        IDC_MASK = 1538,
        IDC_GATEWAY = 1536,
        IDC_PORT1 = 1535,
        IDC_PORT2 = 1544,
        IDC_MODE = 1537,
        IDC_NOTE = 1691,
        IDC_IP_LABEL = 2388,
        IDC_MASK_LABEL = 2389,
        IDC_GATEWAY_LABEL = 2390,
        IDC_PORT1_LABEL = 2391,
        IDC_PORT2_LABEL = 2392,
        IDC_MODE_LABEL = 2393,
    };

    explicit CEthernetDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    // The custom box: the fourth octet is typed while it is ticked, else it is 1.
    void UpdateLastOctet();
    // Opening changed the record on its own (a slave-only model's mode), whatever the answer.
    bool RecordCorrected() const { return m_bCorrected; }

    // Set before the dialog runs; none: nothing is shown or stored.
    tagEthernetCfg* m_pRecord = nullptr;

private:
    std::array<QLineEdit*, 4> m_pOctets{};
    QCheckBox* m_pCustom;
    CIPAddressCtrl* m_pMask;
    CIPAddressCtrl* m_pGateway;
    QLineEdit* m_pPort1;
    QLineEdit* m_pPort2;
    QComboBox* m_pMode;

    std::array<quint32, 4> m_nOctets{};
    int m_nCustom = 1;
    quint16 m_wPort1 = 0;
    quint16 m_wPort2 = 0;
    int m_nMode = -1;
    bool m_bExchangeFailed = false;
    bool m_bCorrected = false;
};

// Opens the dialog from the project tree's Ethernet node on the system block's record.
void RegisterEthernetDialog();
