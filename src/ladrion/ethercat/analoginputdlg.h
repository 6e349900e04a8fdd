#pragma once
// The analog input module (slot module kind 8; extension module types 25 to 27): per channel its enable,
// conversion range, filter parameter, digital range and, where the style table allows it, the first-order
// filter switch; the four monitoring flags are carried through unseen. An extension module also names the
// element of each channel's sample.

#include "ladrion/ethercat/moduledialogbase.h"

#include <QStringList>

#include <vector>

// 0 both signal kinds, 1 current only ("-I" in the module's name), 2 voltage only ("-V").
int AnalogSignalVariant(const QString& moduleName);
// The conversion-range entries of the variant: (text, range code) in list order.
struct tagRangeEntry {
    QString text;
    int code;
};
std::vector<tagRangeEntry> AnalogInputRanges(int variant);

class CEtherCATAdDlgNew : public CModuleDialogBase {
    Q_OBJECT

public:
    enum { IDD = 620 };
    enum : int {
        IDC_ENABLE = 2188,
        IDC_FIRST_ORDER = 2193,
        IDC_RANGE = 2238,
        IDC_FILTER = 2239,
        IDC_PEAK_HOLD = 2189,
        IDC_OVER_RANGE = 2190,
        IDC_UNDERFLOW = 2191,
        IDC_WIRE_BREAK = 2192,
        IDC_DIGITAL_20000 = 2288,
        IDC_DIGITAL_32000 = 2289,
        IDC_DIGITAL_27648 = 2290,
        IDC_SAMPLE_ELEM = 2341,
        IDC_SAMPLE_LABEL = 2394,
    };

    CEtherCATAdDlgNew(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent = nullptr);

    int SignalVariant() const { return m_nVariant; }
    // The channel's wire-break flag is offered only for 4mA~20mA.
    void OnRangeChanged(int channel);

protected:
    void LoadModule(const tagEtherCATModule& module) override;
    void LoadExtModule(const SpecModal& module) override;
    int CreateControls() override;
    void StoreModule(tagEtherCATModule& module) override;
    void StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) override;
    void AssignFurther(const QString& letters, int first) override;

private:
    void ReadChannels();

    int m_nVariant = 0;
    std::vector<qint32> m_mode, m_filter, m_flags;
    QStringList m_elems;
};
