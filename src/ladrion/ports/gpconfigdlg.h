#pragma once
// The GPRS data terminal's configuration: its fields with their limits, the login through the port
// dialog, upload and download of the configuration image with a progress dialog, the SMS alarms, and
// ".dat" files. Nothing of it belongs to the project.

#include "ladrion/ports/gprsimage.h"
#include "ladrion/ports/gprstransfer.h"

#include "baslet/widgets/scrolldialog.h"

#include <array>
#include <memory>

class CGPComm;
class CIPAddressCtrl;
class CProcessDlg;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CGPConfig : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 441 };
    enum : int {
        IDC_ID = 1052,
        IDC_SIM = 1470,
        IDC_PASSWORD = 1469,
        IDC_HARDWARE = 1471,
        IDC_SOFTWARE = 1472,
        IDC_CONFIG_VERSION = 1473,
        IDC_CENTER_IP = 1145,
        IDC_CENTER_DOMAIN = 1146,
        IDC_DOMAIN = 1474,
        IDC_DOMAIN_PORT = 1477,
        IDC_IP = 1503,
        IDC_IP_PORT = 1478,
        IDC_BACKUP_IP = 1504,
        IDC_BACKUP_PORT = 1479,
        IDC_MOBILE = 1255,
        IDC_UNICOM = 1256,
        IDC_OTHER = 1257,
        IDC_APN_MOBILE = 1480,
        IDC_APN_UNICOM = 1481,
        IDC_APN_CUSTOM = 1482,
        IDC_IDLE = 1483,
        IDC_RECONNECT = 1484,
        IDC_TCP = 1485,
        IDC_UDP = 1486,
        IDC_SIGNAL = 1487,
        IDC_HEARTBEAT_STOP = 1489,
        IDC_HEARTBEAT_SEND = 1488,
        IDC_HEARTBEAT_TEXT = 1490,
        IDC_HEARTBEAT_PERIOD = 1491,
        IDC_ANTENNA_OFF = 1495,
        IDC_ANTENNA_ON = 1496,
        IDC_ANTENNA_GROUP = 1494,
        IDC_CENTER_NUMBER = 1497, // to 1501
        IDC_BAUD = 1045,
        IDC_DATA_BITS = 1067,
        IDC_PARITY = 1502,
        IDC_STOP_BITS = 1070,
        IDC_UPGRADE_EXIT = 1505,
        IDC_COMM = 1510,
        IDC_OPEN = 1054,
        IDC_SAVE = 1055,
        IDC_UPLOAD = 1511,
        IDC_DOWNLOAD = 1059,
        IDC_SMS = 1226,
    };

    explicit CGPConfig(QWidget* parent = nullptr);
    ~CGPConfig() override;

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void done(int result) override;

    void OnComm();
    void OnOpen();
    void OnSave();
    void OnUpload();
    void OnDownload();
    void OnSms();

    const tagGprsFields& GetFields() const { return m_fields; }
    const QString& GetLoginPassword() const { return m_strLoginPassword; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildModuleGroup(QGridLayout* grid);
    void BuildCenterGroup(QGridLayout* grid);
    void BuildApnGroup(QGridLayout* grid);
    void BuildLinkGroups(QGridLayout* grid);
    void BuildNumberGroups(QGridLayout* grid);
    // The enabling that follows the centre type, operator and heartbeat radios.
    void ApplyEnabling();
    void ShowFields();
    // Joins a transfer still running, then logs in with the login password (a message when it fails).
    bool LogIn();
    // Runs one transfer under the progress dialog; true when it closed after every block.
    bool Transfer(GprsDirection direction);

    tagGprsFields m_fields;
    QString m_strLoginPassword;
    GprsImage m_image{};

    QLineEdit* m_pId = nullptr;
    QLineEdit* m_pSim = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pHardware = nullptr;
    QLineEdit* m_pSoftware = nullptr;
    QLineEdit* m_pConfigVersion = nullptr;
    std::array<QRadioButton*, 2> m_centerType{};
    QLineEdit* m_pDomain = nullptr;
    QLineEdit* m_pDomainPort = nullptr;
    CIPAddressCtrl* m_pIp = nullptr;
    QLineEdit* m_pIpPort = nullptr;
    CIPAddressCtrl* m_pBackupIp = nullptr;
    QLineEdit* m_pBackupPort = nullptr;
    std::array<QRadioButton*, 3> m_operator{};
    QLineEdit* m_pCustomApn = nullptr;
    QLineEdit* m_pIdle = nullptr;
    QLineEdit* m_pReconnect = nullptr;
    std::array<QRadioButton*, 2> m_transport{};
    QLineEdit* m_pSignal = nullptr;
    std::array<QRadioButton*, 2> m_heartbeat{};
    QLineEdit* m_pHeartbeatText = nullptr;
    QLineEdit* m_pHeartbeatPeriod = nullptr;
    std::array<QRadioButton*, 2> m_antenna{};
    std::array<QLineEdit*, kGprsCenterNumbers> m_centerNumbers{};
    QComboBox* m_pBaud = nullptr;
    QComboBox* m_pDataBits = nullptr;
    QComboBox* m_pParity = nullptr;
    QComboBox* m_pStopBits = nullptr;
    QLineEdit* m_pUpgradeExit = nullptr;

    std::unique_ptr<CGPComm> m_pComm;
    std::unique_ptr<CProcessDlg> m_pProcess;
    // Last, so that a thread still running ends before the dialogs it reports to.
    CGprsTransfer m_transfer;
};

// Opens the configuration under its dialog key.
void RegisterGprsConfigDialog();
