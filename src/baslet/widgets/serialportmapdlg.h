#pragma once
// Maps a COM name to a device path (a USB adapter, an ACM device or one end of a pty pair), stored where the
// IDE and every tool read it, so that the port lists of all programs show it.

#include "baslet/widgets/scrolldialog.h"

class QLineEdit;

class CSerialPortMapDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 3997 };
    enum : int {
        IDC_COM_NAME = 3997,
        IDC_DEVICE_PATH = 3998,
        IDC_COM_NAME_LABEL = 3999,
        IDC_DEVICE_PATH_LABEL = 4000,
    };

    // Starts at COM comNumber and its present path; 0: the next COM number no port uses.
    explicit CSerialPortMapDlg(int comNumber, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Refuses a text that is no COM name, or a path where no device is; else stores the mapping.
    void OnOK() override;

    // The COM number mapped by OK.
    int MappedPort() const { return m_nPort; }

private:
    int m_nPort;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pPath = nullptr;
};
