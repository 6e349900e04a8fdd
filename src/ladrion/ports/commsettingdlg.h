#pragma once
// How the PC reaches the controller: a serial port, Ethernet or USB. A link is accepted only after the
// controller answered over it; Test proves one without keeping it, and on a serial port finds the
// controller's format by trying the probe table's combinations in turn.

#include "trellink/commtypes.h"

#include "baslet/core/cisbitmap.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"

#include <array>
#include <cstdint>
#include <functional>

class CBitmapCombo;
class CIPAddressCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CCommSettingDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 354 };
    enum : int {
        IDC_SERIAL = 1468,
        IDC_ETHERNET = 1732,
        IDC_USB = 1521,
        IDC_PORT = 1045,
        IDC_BAUD = 1467,
        IDC_USB_LIST = 1728,
        IDC_PROGRESS = 1730,
        IDC_ADAPTER = 2133,
        IDC_SERVICE = 1534,
        IDC_IP = 1466,
        IDC_TCP_PORT = 1535,
        IDC_SIDE = 2238,
        IDC_SEARCH = 2128,
        IDC_HIGH_LATENCY = 1908,
        IDC_SECONDS = 1801,
        IDC_TEST = 1729,
    };

    // The dialog edits the record and the link kind in place.
    CCommSettingDlg(tagSerialInfo& settings, EnumInterfaceType* kind, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTest();
    void OnSearch();
    bool IsBusy() const { return m_bBusy; }

    // The extra reply seconds the controls give: 0 with the box clear, else the edit's value with above 10
    // as 10 and below 1 as 0.
    int ExtraSeconds() const;

    // The address-conflict probe (g_CheckIpConflict unless a test replaced it); the previous one.
    using IpConflictCheck = std::function<int(const QString& adapterText, std::uint32_t address)>;
    static IpConflictCheck SetIpConflictCheck(IpConflictCheck check);

private:
    int Radio() const;
    void OnLinkKindChange(int radio);
    void EnableForKind(int radio);
    void FillSection();
    void FillAdapters();
    void FillUsb();
    void SelectBaud(int baudRate);
    void SetProgress(const QString& text);
    // The port number of the serial list's text; false when it shows none.
    bool TakePortNumber();
    void StoreCommonFields();
    void SerialSearch(const tagSerialInfo& before);
    enum class LinkCheck { Answered, Silent, Conflict };
    // A second station on the address is told; stopOnConflict refuses the link then, before anything is
    // stored.
    LinkCheck EthernetCheck(bool stopOnConflict);
    bool UsbCheck();
    bool StateAnswered();

    tagSerialInfo& m_settings;
    EnumInterfaceType* m_pKind;
    std::array<QRadioButton*, 3> m_radios{};
    CBitmapCombo* m_pPorts = nullptr;
    QComboBox* m_pBaud = nullptr;
    QComboBox* m_pUsb = nullptr;
    QLabel* m_pProgress = nullptr;
    QComboBox* m_pAdapters = nullptr;
    QComboBox* m_pService = nullptr;
    CIPAddressCtrl* m_pIp = nullptr;
    QLineEdit* m_pTcpPort = nullptr;
    QComboBox* m_pSide = nullptr;
    QPushButton* m_pSearch = nullptr;
    QCheckBox* m_pHighLatency = nullptr;
    QLineEdit* m_pSeconds = nullptr;
    QPushButton* m_pTest = nullptr;
    CCISBitmap m_portPicture;
    bool m_bBusy = false;
    int m_nSeconds = 1;
    int m_nRadio = 0;
    QString m_strTcpPort;
};

void RegisterCommSettingDialog();
