#pragma once
// Pane 9 of a virtual or encoder axis (template 544): the device mode with its limits or rotation
// period; an encoder axis (a local counter channel) also sets its counter mode, reset and enable
// signals, probes, preset input and compare output. The flag and input of a signal share one word.

#include "ladrion/ethercat/ethercatpane.h"

class CAxisDeviceMode;
class CAxisProbes;
class CCustomComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
struct tagEtherCATAxis;

class CAxisEncoderModeDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 544,
        IDC_COUNTER_MODE = 1895,
        IDC_INPUTS = 1912,
        IDC_RESET = 2238,
        IDC_RESET_INPUT = 1899,
        IDC_ENABLE = 1898,
        IDC_ENABLE_INPUT = 1900,
        IDC_PRESET = 1914,
        IDC_PRESET_INPUT = 1915,
        IDC_COMPARE = 1885,
        IDC_COMPARE_OUTPUT = 1886,
        IDC_WIDTH_UNIT = 1887,
        IDC_WIDTH = 1888,
    };
    static constexpr int kWidthLowest = 1;
    static constexpr int kWidthHighest = 1000;

    CAxisEncoderModeDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

private:
    void Modified();
    void FillCounterModes();
    void RenewEnables();
    void OnCounterModeChosen();
    // A flag or selection (high half) or an input (low half) of a split word.
    void StoreHalf(quint32 tagEtherCATAxis::*field, bool high, quint32 value);
    void OnWidthEdited();

    CCustomComboBox* m_pCounterMode;
    QLabel* m_pInputs;
    CCustomComboBox* m_pReset;
    CCustomComboBox* m_pResetInput;
    QCheckBox* m_pEnable;
    CCustomComboBox* m_pEnableInput;
    QCheckBox* m_pPreset;
    CCustomComboBox* m_pPresetInput;
    QCheckBox* m_pCompare;
    CCustomComboBox* m_pCompareOutput;
    CCustomComboBox* m_pWidthUnit;
    QLineEdit* m_pWidth;
    QGroupBox* m_pCounterGroup;
    QGroupBox* m_pPresetGroup;
    QGroupBox* m_pCompareGroup;
    QList<std::pair<QLabel*, const char*>> m_labels;
    CAxisDeviceMode* m_pDeviceMode;
    CAxisProbes* m_pProbes;
    tagEtherCATAxis* m_pAxis = nullptr;
};
