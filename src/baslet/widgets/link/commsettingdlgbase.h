#pragma once
// The link settings dialog's controls, shared by the IDE's and the monitors' dialogs: a serial port, Ethernet
// or USB, the reply seconds of a slow line and Test. How the link is reached is the dialogs' own.

#include "baslet/core/cisbitmap.h"
#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

#include <array>
#include <cstdint>

class CBitmapCombo;
class CIPAddressCtrl;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CCommSettingDlgBase : public CScrollDialog {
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

    virtual void OnTest() = 0;
    virtual void OnSearch() = 0;

protected:
    using TextOf = QString (*)(const char* key);
    using DeviceList = QStringList (*)();
    // text gives the controls' texts; devices the system's serial devices for the port list.
    CCommSettingDlgBase(TextOf text, DeviceList devices, const QImage& portPicture, QWidget* parent);

    // A click on a link kind's radio button (0 serial, 1 Ethernet, 2 USB).
    virtual void OnLinkKindChange(int radio) = 0;

    int Radio() const;
    // The port list built again, keeping the port it showed if it is still there.
    void FillPorts();
    // The network cards, the one of localIp chosen (the loopback address as the first card).
    void FillAdapters(std::uint32_t localIp);
    // The address a chosen card stands for, its text as the system names it.
    std::uint32_t AdapterAddress() const;
    QString AdapterText() const;
    void SelectBaud(int baudRate);
    void EnableForKind(int radio);
    void SetProgress(const QString& text);

    TextOf m_text;
    DeviceList m_devices;
    std::array<QRadioButton*, 3> m_radios{};
    CBitmapCombo* m_pPorts = nullptr;
    QComboBox* m_pBaud = nullptr;
    QLabel* m_pProgress = nullptr;
    QComboBox* m_pUsb = nullptr;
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
};
