#pragma once
// The Modbus TCP slaves a controller with an Ethernet port runs as master: per connection whether it is
// used, the slave's address and port, and its link table. It works on the caller's record: the flags,
// addresses and ports are written on OK, a link table as soon as its own dialog returns OK.

#include "baslet/widgets/scrolldialog.h"

#include <array>
#include <functional>

class CIPAddressCtrl;
class IHardwareDobrin;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct tagModbusTcpCfg;

class CModbusTcpDlg : public CScrollDialog {
    Q_OBJECT

public:
    static constexpr int kConnections = 16;
    enum {
        IDD = 451,
        IDC_USED = 2189,
        IDC_PORT = 2339,
        IDC_LINKS = 2489,
        IDC_ADDRESS = 2539,
    };

    // shown: the connections the model offers (all from 16 on).
    CModbusTcpDlg(tagModbusTcpCfg& record, int shown, IHardwareDobrin* hardware, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // Edits the link table of connection index (0 to 15).
    void OnLinkTable(int index);

    // Runs when a link table was changed, whatever this dialog returns later.
    std::function<void()> onLinkTableChanged;

private:
    void EnableRow(int index);

    tagModbusTcpCfg& m_record;
    int m_nShown;
    IHardwareDobrin* m_pHardware;
    std::array<QCheckBox*, kConnections> m_used{};
    std::array<CIPAddressCtrl*, kConnections> m_address{};
    std::array<QLineEdit*, kConnections> m_port{};
    std::array<QPushButton*, kConnections> m_links{};
};

// Opens the dialog for the Modbus TCP node below Ethernet.
void RegisterModbusTcpDialog();
