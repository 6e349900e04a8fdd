#pragma once
// The monitors' link settings: a serial port (with the detection of the controller's line format), USB or
// Ethernet (with the controller search). The dialog edits its caller's record and link kind in place and
// checks a link before it accepts it.

#include "trellink/commtypes.h"

#include "baslet/core/cisbitmap.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <array>
#include <cstdint>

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
        IDC_PROGRESS = 1730,
        IDC_USB_LIST = 1728,
        IDC_SEARCH = 2128,
        IDC_CARD = 2133,
        IDC_PROTOCOL = 1534,
        IDC_IP = 1466,
        IDC_TCP_PORT = 1535,
        IDC_SIDE = 2238,
        IDC_SLOW = 1908,
        IDC_SECONDS = 1801,
        IDC_TEST = 1729,
    };

    CCommSettingDlg(tagSerialInfo* settings, int* linkOk, EnumInterfaceType* kind, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTest();
    void OnSearch();

    int GetProtocolIndex() const;

private:
    int Radio() const;
    void OnRadio(int radio);
    void EnableForKind(int radio);
    void ShowKind(int radio);
    void FillPorts();
    void FillCards();
    void FillUsb();
    void SelectBaud(int baudRate);
    void TakeCommonWords();
    void SetProgress(const QString& text);
    bool StateAnswered();
    // The checks of OK and Test; false when nothing was tried (a message was shown).
    enum class Check { Answered, Silent, Refused };
    Check CheckEthernet();
    Check CheckUsb();
    void DetectSerial();

    tagSerialInfo* m_pSettings;
    int* m_pLinkOk;
    EnumInterfaceType* m_pInterface;
    int m_nInterface = 0;
    bool m_bBusy = false;
    std::array<QRadioButton*, 3> m_radios{};
    CBitmapCombo* m_pPorts = nullptr;
    QComboBox* m_pBaud = nullptr;
    QLabel* m_pProgress = nullptr;
    QComboBox* m_pUsb = nullptr;
    QPushButton* m_pSearch = nullptr;
    QComboBox* m_pCards = nullptr;
    QComboBox* m_pProtocol = nullptr;
    CIPAddressCtrl* m_pIp = nullptr;
    QLineEdit* m_pTcpPort = nullptr;
    QComboBox* m_pSide = nullptr;
    QCheckBox* m_pSlow = nullptr;
    QLineEdit* m_pSeconds = nullptr;
    CCISBitmap m_portPicture;
};

// The picture of the port list's entries.
QImage PortPicture();

// The link command of both monitors: the dialog on copies of the link settings and kind, taken back on
// OK; then, also after Cancel, the kind and settings go to the communication library and its port closes.
void RunLinkSettings(QWidget* owner, tagSerialInfo& settings, EnumInterfaceType& kind);
