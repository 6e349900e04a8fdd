#pragma once
// The module tool's serial link settings: port, baud rate, parity, stop bits and reply time-out, a probe
// of the link on OK, and a search of the line for a baud rate, parity and stop bits that a module answers.
// The port list shows every serial device present; a COM name can be mapped to any device path from here.

#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

#include <functional>

class QComboBox;

namespace qelm {

class CComSettingDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 327 };
    enum : int {
        IDC_PORT = 2238,
        IDC_BAUD = 2239,
        IDC_PARITY = 2240,
        IDC_STOPBITS = 2241,
        IDC_DATABITS = 2242,
        IDC_TIMEOUT = 2243,
        IDC_TEST = 2488,
        IDC_MAP = 2489,
    };
    static constexpr int kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

    // devices: the system's serial devices for the port list (default: those the system reports).
    explicit CComSettingDlg(QWidget* parent = nullptr, std::function<QStringList()> devices = {});

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTest();
    // Maps a COM name to a device path and shows the port list again with it chosen.
    void OnMap();

    // The station the probes ask: the project's first module's, station 1 without one. The broadcast
    // station 0 would get no answer from a conforming module.
    static int ProbeStation();

    tagSerialInfo m_settings;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The lists into m_settings; false (after "211205") when no port is chosen.
    bool ReadBack();
    // Reads the dialog back and probes the link with its settings: the probe's result, -1 when nothing
    // was read back.
    int ProbeDialogSettings();
    void ShowSettings();
    // The present ports, each as its COM name with its device path; the one of number chosen.
    void FillPorts(int number);
    void Search();

    std::function<QStringList()> m_devices;
    QComboBox* m_pPort = nullptr;
    QComboBox* m_pBaud = nullptr;
    QComboBox* m_pParity = nullptr;
    QComboBox* m_pStopBits = nullptr;
    QComboBox* m_pDataBits = nullptr;
    QComboBox* m_pTimeout = nullptr;
};

} // namespace qelm
