#pragma once
// The N:N link block of a controller port: serial format, station (0 is the master) and, for the master,
// how many stations it polls, an extra delay, retries, the layer and the refresh mode.

#include "ladrion/ports/portblock.h"

#include "baslet/widgets/scrolldialog.h"

#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;
struct tagSerialPortSetting;

class CKelbusDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 376 };
    enum : int {
        IDC_STATION = 1317,
        IDC_STATIONS = 1052,
        IDC_DELAY = 1314,
        IDC_RETRIES = 1315,
        IDC_DEFAULT = 1323,
    };
    static constexpr std::array<int, 3> kLayerIds{1145, 1327, 1328};
    static constexpr std::array<int, 3> kModeListIds{1318, 1326, 1329};

    CKelbusDlg(tagSerialPortSetting* block, int port, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnDefault();

private:
    void ShowMode(int mode);
    void ShowLayer(int layer);
    int Layer() const;
    void OnParityChange();
    void OnStationChange();

    portblock::SerialLists m_lists;
    QComboBox* m_pStation = nullptr;
    QLineEdit* m_pStations = nullptr;
    QLineEdit* m_pDelay = nullptr;
    QLineEdit* m_pRetries = nullptr;
    std::array<QRadioButton*, 3> m_layers{};
    std::array<QComboBox*, 3> m_modes{};
    tagSerialPortSetting* m_pBlock;
    int m_nPort;
};
