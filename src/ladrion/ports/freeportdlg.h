#pragma once
// The free-port block of a controller port: its serial format and how the controller's program finds the
// end of a received frame (start and end characters, the gaps between characters and between frames).

#include "ladrion/ports/portblock.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct tagSerialPortSetting;

class CFreePortDlg : public CPortBlockDlg {
    Q_OBJECT

public:
    enum { IDD = 326 };
    enum { IDC_VALID_BYTES = 1045, IDC_DEFAULT = 1058 };
    // The start character, end character, inter-character and inter-frame time-out, in this order.
    static constexpr int kFields = 4;
    static constexpr std::array<int, kFields> kCheckIds{1283, 1074, 1075, 1076};
    static constexpr std::array<int, kFields> kEditIds{1052, 1053, 1054, 1055};

    explicit CFreePortDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnDefault();

private:
    void ShowFields(const std::array<bool, kFields>& on, const std::array<quint16, kFields>& values);
    void OnCheck(int field);

    portblock::SerialLists m_lists;
    QComboBox* m_pValidBytes = nullptr;
    std::array<QCheckBox*, kFields> m_checks{};
    std::array<QLineEdit*, kFields> m_edits{};
    quint8 m_flag = 0;
};
