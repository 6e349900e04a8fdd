#pragma once
// The high-speed counter module (rack module type 35, slot module class 34): per channel its counter type,
// direction and input type, input filters, the DIN0, DIN1 and DOUT0 functions, the DOUT0 error mode, the
// compare output width, five fault detections and the counter limits; for a rack module also the module's
// process-data operands. Every close stores and ends with IDOK.

#include "ladrion/sysblock/modulechannelgroups.h"

#include <array>
#include <vector>

class CExtHcDlg : public CExtModuleDlg {
    Q_OBJECT

public:
    enum { IDD = 628 };
    enum : int {
        IDC_FAULT_FIRST = 2188, // 2188 to 2192
        IDC_COUNTER_TYPE = 2238,
        IDC_DIRECTION = 2239,
        IDC_INPUT_TYPE = 2240,
        IDC_DIN0 = 2241,
        IDC_DIN1 = 2242,
        IDC_DOUT0 = 2243,
        IDC_DOUT0_ERROR = 2244,
        IDC_DIFF_FILTER = 2341,
        IDC_DIGITAL_FILTER = 2342,
        IDC_COMPARE_WIDTH = 2343,
        IDC_COUNTER_MAX = 2344,
        IDC_COUNTER_MIN = 2345,
    };
    // Parameter numbers: also the low bits of the slot module's start parameter index.
    enum : int {
        PARAM_MODE,
        PARAM_DIFF_FILTER,
        PARAM_DIGITAL_FILTER,
        PARAM_DIN0,
        PARAM_DIN1,
        PARAM_DOUT0,
        PARAM_DOUT0_ERROR,
        PARAM_COMPARE_WIDTH,
        PARAM_FAULTS,
        PARAM_MAX,
        PARAM_MIN,
        PARAM_COUNT
    };
    static constexpr std::array<int, PARAM_COUNT> kParamBits{8, 16, 16, 8, 8, 8, 8, 16, 16, 32, 32};
    // The fault detection bits, box by box.
    static constexpr std::array<quint32, 5> kFaultBits{0x01, 0x04, 0x08, 0x10, 0x20};

    // One of the records is given; both belong to the caller.
    CExtHcDlg(tagEtherCATModule* slot, SpecModal* rack, QWidget* parent = nullptr);

protected:
    void LoadSlot(const tagEtherCATModule& slot) override;
    void LoadRack(const SpecModal& rack) override;
    std::span<const tagTemplateControl> ChannelControls() const override;
    int SlotGroupEndId() const override { return IDC_COUNTER_MAX; }
    void FillChannel(int channel) override;
    void ReadChannel(int channel) override;
    void StoreSlot(tagEtherCATModule& slot) override;
    void StoreRack(SpecModal& rack) override;

private:
    std::vector<std::array<quint32, PARAM_COUNT>> m_values; // by channel
};
