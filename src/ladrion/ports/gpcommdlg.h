#pragma once
// The port dialog of the GPRS terminal: a serial port to remember for next time and the terminal's
// password; OK logs in over the IDE's current link and reads the terminal's versions and ID.

#include "ladrion/ports/gprsterminal.h"

#include "baslet/core/cisbitmap.h"
#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

#include <functional>

class CBitmapCombo;
class QLineEdit;

class CGPComm : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 443 };
    enum : int { IDC_PORT = 1512, IDC_PASSWORD = 1052, IDC_HINT = 1513, IDC_ROUTE = 1516 };

    explicit CGPComm(QWidget* parent = nullptr);

    // The PC's serial ports by device name; tests give their own. The previous lister.
    using PortLister = std::function<QStringList()>;
    static PortLister SetPortLister(PortLister lister);

    bool OnInitDialog() override;
    void OnOK() override;

    // What the terminal reported at the last OK, and the password typed there.
    const tagGprsTerminalInfo& GetInfo() const { return m_info; }
    const QString& GetPassword() const { return m_strPassword; }

private:
    CBitmapCombo* m_pPorts = nullptr;
    QLineEdit* m_pPassword = nullptr;
    CCISBitmap m_portPicture;
    QString m_strPortName; // remembered while the dialog exists
    QString m_strPassword;
    tagGprsTerminalInfo m_info;
};
