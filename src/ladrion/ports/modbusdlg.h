#pragma once
// The Modbus block of a controller port: serial format, master or slave, station, transfer mode and, for
// a master, the reply time-out, the retries and the pause between the read/write table's instructions.

#include "ladrion/ports/portblock.h"

class QComboBox;
class QLineEdit;
struct tagSerialPortSetting;

class CModbusDlg : public CPortBlockDlg {
    Q_OBJECT

public:
    enum { IDD = 327 };
    enum : int {
        IDC_MASTER = 1068,
        IDC_STATION = 1045,
        IDC_TRANSFER = 1071,
        IDC_TIMEOUT = 1056,
        IDC_RETRIES = 1052,
        IDC_INTERVAL = 2338,
        IDC_DEFAULT = 1053,
    };

    explicit CModbusDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnDefault();

private:
    void OnMasterChange();
    void OnTransferChange();

    portblock::SerialLists m_lists;
    QComboBox* m_pMaster = nullptr;
    QComboBox* m_pStation = nullptr;
    QComboBox* m_pTransfer = nullptr;
    QLineEdit* m_pTimeout = nullptr;
    QLineEdit* m_pRetries = nullptr;
    QLineEdit* m_pInterval = nullptr;
};
