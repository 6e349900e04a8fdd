#pragma once
// The analog output module (slot module kind 4; extension module types 28 to 30): per channel its enable,
// conversion range, digital range and what the output does when the controller stops (clear, hold or a
// preset typed in volts or milliamperes and stored as the digital value that gives it). An extension module
// also names the element of each channel's output value.

#include "ladrion/ethercat/moduledialogbase.h"

#include <QStringList>

#include <vector>

// The analog range of a range code: -10 to 10 V (code 0 and unknown codes), 0 to 20 mA, 4 to 20 mA.
tagValueRange AnalogOutputSpan(int code);

class CEtherCATDaDlgNew : public CModuleDialogBase {
    Q_OBJECT

public:
    enum { IDD = 621 };
    enum : int {
        IDC_ENABLE = 2188,
        IDC_RANGE = 2238,
        IDC_DIGITAL_20000 = 2288,
        IDC_DIGITAL_32000 = 2289,
        IDC_DIGITAL_27648 = 2290,
        IDC_STOP_CLEAR = 2291,
        IDC_STOP_HOLD = 2292,
        IDC_STOP_PRESET = 2293,
        IDC_ANALOG = 2338,
        IDC_DIGITAL = 2339,
        IDC_UNIT = 2394,
        IDC_OUTPUT_ELEM = 2343,
        IDC_OUTPUT_LABEL = 2399,
    };

    CEtherCATDaDlgNew(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent = nullptr);

    // The digital preset from the analog edit (or, while it is empty, from the digital edit), both edits
    // updated; with clamp an analog value outside the range is set to its end. The digital text read as an
    // unsigned number.
    quint32 ConvertPresetValue(int channel, bool clamp);
    void OnModeChanged(int channel);
    void UpdatePresetEdit(int channel);

protected:
    void LoadModule(const tagEtherCATModule& module) override;
    void LoadExtModule(const SpecModal& module) override;
    int CreateControls() override;
    void StoreModule(tagEtherCATModule& module) override;
    void StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) override;
    void AssignFurther(const QString& letters, int first) override;

private:
    void Resize(int channels);
    void ReadChannels();
    int RangeCode(int channel) const;

    int m_nVariant = 0;
    std::vector<qint32> m_mode, m_stop, m_preset;
    QStringList m_elems;
};
