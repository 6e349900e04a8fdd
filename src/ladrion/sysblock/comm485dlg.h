#pragma once
// The protocol of an RS-485 left communication module; the port protocol dialogs edit its parameters on a
// working copy, which OK alone hands to the module.

#include "baslet/sysblock/commmodals.h"
#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QString>

class QAbstractButton;
class QPushButton;

class CComm485Dlg : public CScrollDialog {
    Q_OBJECT

public:
    enum {
        IDD = 416,
        IDC_NONE = 1145,
        IDC_FREEPORT = 1411,
        IDC_MODBUS = 1412,
        IDC_FREEPORT_SETTING = 1053,
        IDC_MODBUS_SETTING = 1054,
    };
    // The module's port as the protocol dialogs number it.
    static constexpr int kPort = 2;

    CComm485Dlg(CCommSerial* module, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    const CCommSerial& GetWorkingCopy() const { return m_copy; }

private:
    void EnableButtons(int protocol);
    void OpenBlock(const QString& key, tagSerialPortSetting& block);

    CCommSerial* m_pModule;
    CCommSerial m_copy;
    int m_nProtocol = -1;
    QList<QAbstractButton*> m_radios;
    QPushButton* m_pFreePort;
    QPushButton* m_pModbus;
};
