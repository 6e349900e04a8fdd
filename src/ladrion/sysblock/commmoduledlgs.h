#pragma once
// The dialogs of one left communication module: the protocol of an RS-485 module, whose port parameters
// the port protocol dialogs edit, and the module ID and buffer start of a Profibus module. Both change the
// module only on OK.

#include "baslet/sysblock/commmodals.h"
#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QString>

class QAbstractButton;
class QLineEdit;
class QPushButton;

// The port protocol dialogs, opened by class name through the dialog registry with the block to edit as
// record and the port number as mode.
namespace dialogkey {
inline const QString kFreePort = QStringLiteral("CFreePortDlg");
inline const QString kModbus = QStringLiteral("CModbusDlg");
} // namespace dialogkey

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

class CProfiBusComm : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 411, IDC_ID_LABEL = 2388, IDC_START_LABEL = 2389, IDC_ID = 1052, IDC_START = 1056 };
    // The module's buffer takes this many consecutive D registers from its start.
    static constexpr int kBufferWords = 75;

    CProfiBusComm(CCommProfibus* module, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

private:
    CCommProfibus* m_pModule;
    qint32 m_nId = 0;
    qint32 m_nStart = 0;
    // The model's D registers; without a model every start is taken.
    bool m_bHasRange = false;
    int m_nFirst = 0;
    int m_nLast = 0;
    QLineEdit* m_pId;
    QLineEdit* m_pStart;
};
