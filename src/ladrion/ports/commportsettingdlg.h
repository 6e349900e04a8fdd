#pragma once
// Which protocol one controller serial port (0 to 3) runs, with the settings of that protocol. It edits
// working copies of the system block's two port records and writes the port back only on OK.

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/scrolldialog.h"

#include <array>

class QPushButton;
class QRadioButton;

class CCommPortSettingDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 507 };
    // By protocol value 0 programming port (none on ports 1 and 2), 1 free port, 2 Modbus, 3 N:N.
    static constexpr std::array<int, 4> kRadioIds{1145, 1146, 1258, 1313};
    static constexpr std::array<int, 4> kButtonIds{1062, 1053, 1056, 1057};

    explicit CCommPortSettingDlg(int port, QWidget* parent = nullptr);
    void SetRecords(CommPortSetting* ports, CommPortSetting2* port2);

    bool OnInitDialog() override;
    void OnOK() override;
    // Opens the parameter dialog of the protocol on the working copy's block.
    void OnSettings(int protocol);

    // The pair rule's verdict over the four ports' protocol words and N:N blocks: the message key of the
    // refusal, empty when they may be stored.
    static QString CheckNNPorts(const std::array<const tagPortBlocks*, 4>& ports);

private:
    tagPortBlocks& Working(int port);
    void UpdateButtons();
    void StoreSelection();

    int m_nPort;
    CommPortSetting* m_pPorts = nullptr;
    CommPortSetting2* m_pPort2 = nullptr;
    CommPortSetting m_ports;
    CommPortSetting2 m_port2;
    std::array<QRadioButton*, 4> m_radios{};
    std::array<QPushButton*, 4> m_buttons{};
};

// Opens the dialog for the project tree's port nodes.
void RegisterPortDialogs();
