#pragma once
// The left analog module with two inputs and one output, current (type 55) or voltage (type 56): per
// channel enable, conversion mode, filter and the word element or INT variable it maps to; the output's
// state after the controller stops and its preset value. It edits the record in place; closing it in any
// way stores the controls and ends with IDOK.

#include "baslet/widgets/scrolldialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class SpecModal;

class CExtAdDaDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 624 };
    enum : int {
        IDC_ENABLE = 2200, // 2200 to 2202
        IDC_MODE = 2210,   // 2210 to 2212
        IDC_RANGE = 2220,  // three per channel, 2220 to 2228
        IDC_FILTER = 2238, // 2238 and 2239
        IDC_STOP_CLEARED = 2294,
        IDC_STOP_HELD = 2295,
        IDC_STOP_PRESET = 2296,
        IDC_ANALOG = 2297,
        IDC_DIGITAL = 2298,
        IDC_UNIT = 2299,
        IDC_ELEMENT = 2338, // 2338 to 2340
        IDC_AUTO_ASSIGN = 2488,
    };
    static constexpr int kChannels = 3; // AD0, AD1, DA0
    static constexpr int kOutput = 2;

    CExtAdDaDlg(SpecModal& module, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnAutoAssign();

private:
    struct Channel {
        QCheckBox* enable = nullptr;
        QComboBox* mode = nullptr;
        QComboBox* filter = nullptr; // inputs only
        std::array<QRadioButton*, 3> ranges{};
        QLineEdit* element = nullptr;
    };

    int OutputMode() const;
    int RangeChoice(const Channel& channel) const;
    // Converts between the analog and the digital value of the output; the digital value.
    int Convert(bool clamp);
    void OnOutputModeChange();
    void OnStopStateClicked();
    void StoreAndClose();

    SpecModal& m_module;
    std::array<Channel, kChannels> m_channels;
    std::array<QRadioButton*, 3> m_stop{};
    QLineEdit *m_pAnalog = nullptr, *m_pDigital = nullptr;
    QLabel* m_pUnit = nullptr;
};
