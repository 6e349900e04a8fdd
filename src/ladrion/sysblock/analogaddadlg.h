#pragma once
// The parameters of an analog input, output or mixed module (types 0 to 2): the D registers of the
// module's identification, version and error state, and per channel the mode, averaging, two-point
// calibration and the D registers of its values. Input and output channels are paged one at a time.

#include "ladrion/sysblock/analogmodulecommon.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CAnalogADDADlg : public CAnalogModuleDlgBase {
    Q_OBJECT

public:
    enum { IDD = 626 };
    enum : int {
        IDC_IDENTIFY = 1001,
        IDC_VERSION,
        IDC_ERROR,
        IDC_SPEED,
        IDC_IN_GROUP = 1010,
        IDC_IN_PREV,
        IDC_IN_NEXT,
        IDC_IN_CAPTION,
        IDC_IN_MODE,
        IDC_IN_AVERAGE,
        IDC_IN_AVG_D,
        IDC_IN_CUR_D,
        IDC_IN_STD1,
        IDC_IN_STD2,
        IDC_IN_MEAS1,
        IDC_IN_MEAS2,
        IDC_OUT_GROUP = 1030,
        IDC_OUT_PREV,
        IDC_OUT_NEXT,
        IDC_OUT_CAPTION,
        IDC_OUT_MODE,
        IDC_OUT_VALUE_D,
        IDC_OUT_STD1,
        IDC_OUT_STD2,
        IDC_OUT_MEAS1,
        IDC_OUT_MEAS2,
        IDC_NOTE = 1050,
        IDC_AUTO_ASSIGN = 2488,
    };

    CAnalogADDADlg(const SpecModal* module, ISpecModalDobrin* description, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;
    void OnAutoAssign();

private:
    // One direction's channels and the items of its shown channel.
    struct Side {
        bool input = true;
        int count = 0, first = -1, shown = 0, closed = 0, lastMode = -1;
        QGroupBox* group = nullptr;
        QComboBox* mode = nullptr;
        QLabel* caption = nullptr;
        QToolButton *previous = nullptr, *next = nullptr;
        // Inputs: averaging count, sampled average D, current sample D; outputs: the output value D only.
        QLineEdit *average = nullptr, *averageD = nullptr, *valueD = nullptr;
        std::array<QLineEdit*, 4> calibration{}; // standard 1, 2, measured 1, 2 (c5 to c8)
        std::array<QString, 4> held;             // the calibration texts last shown or stored
    };

    void BuildSide(Side& side, QGroupBox* group, int firstId);
    void OnModeChange(Side& side);
    bool SwitchChannel(Side& side, int store, int show);
    bool StoreChannel(Side& side);
    void ShowChannel(Side& side);
    void RenewCaption(Side& side);
    SpecChannel& Channel(const Side& side, int index) {
        return m_module.arrChannels[size_t(side.first + index)];
    }
    std::vector<QLineEdit*> Items(const Side& side) const;

    Side m_in, m_out;
    QLineEdit *m_pIdentify = nullptr, *m_pVersion = nullptr, *m_pError = nullptr;
    QComboBox* m_pSpeed = nullptr;
    QString m_strIdentify, m_strVersion, m_strError;
    int m_nDefaultAverage = 0;
};
