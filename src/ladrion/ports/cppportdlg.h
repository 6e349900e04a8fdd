#pragma once
// The programming-port protocol's block of port 0 or 3: only the baud rate can be chosen; the controller
// speaks eight data bits, one stop bit and no parity there.

#include "ladrion/ports/portblock.h"

struct tagSerialPortSetting;

class CCppPortDlg : public CPortBlockDlg {
    Q_OBJECT

public:
    enum { IDD = 510 };

    explicit CCppPortDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    portblock::SerialLists m_lists;
    quint8 m_flag = 0;
};
