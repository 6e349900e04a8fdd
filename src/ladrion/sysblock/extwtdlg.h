#pragma once
// The weighing module (rack module type 34, slot module class 33): the module's sample rate and per channel
// its enables and detections, sensor sensitivity, filter with its parameter, range, stability check, zero
// tracking, zero judgement limits and dynamic weighing; for a rack module also the module's process-data
// operands. Every close stores and ends with IDOK.

#include "ladrion/sysblock/modulechannelgroups.h"

#include <array>
#include <vector>

class QButtonGroup;

// The storing rules of the parameters with limits.
// The filter parameter by filter mode: 0 stores 0; 1 is 1 to 255; 2 is 1 to 63; 3 keeps the low half at
// 10 to 500 and the high half at 1 to 150; 4 is 0 to 250; any other mode keeps the value.
quint32 LimitFilterParameter(int mode, quint32 value);
// Out of range gives the module's default: stability count 1 to 500 (else 5), zero tracking time 5 to 1000
// (else 1000), zero judgement upper limit 0 to 8388607 (else 10), lower limit -8388607 to 0 (else -10).
quint16 LimitStabilityCount(quint16 value);
quint16 LimitZeroTrackingTime(quint16 value);
qint32 LimitZeroUpper(qint32 value);
qint32 LimitZeroLower(qint32 value);

class CExtWtDlg : public CExtModuleDlg {
    Q_OBJECT

public:
    enum { IDD = 629 };
    enum : int {
        IDC_RATE_GROUP = 2159,
        IDC_RATE_LABEL = 2391,
        IDC_RATE_FIRST = 2288, // 2288 to 2290: 1 ms, 3 ms, 6 ms
        IDC_FLAG_FIRST = 2188, // 2188 to 2192
        IDC_FILTER_MODE = 2238,
        IDC_PROCESSING = 2239,
        IDC_SENSITIVITY = 2240,
        IDC_DISPLAY = 2241,
        IDC_TRIGGER = 2242,
        IDC_RANGE_MAX = 2341,
        IDC_STABLE_RANGE = 2342,
        IDC_STABLE_COUNT = 2343,
        IDC_ZERO_TIME = 2344,
        IDC_ZERO_RANGE = 2345,
        IDC_ZERO_UPPER = 2346,
        IDC_ZERO_LOWER = 2347,
        IDC_DYN_FILTER = 2361,
        IDC_DYN_SAMPLES = 2362,
        IDC_DYN_DELAY = 2363,
        IDC_FILTER_PARAM = 2365,
        IDC_FILTER_PARAM_LABEL = 2393,
    };
    // Working values of a channel: the flags, the modes, then parameter numbers 16 to 27.
    enum : int { VALUE_FLAGS, VALUE_MODES, VALUE_FIRST_PARAM, VALUE_COUNT = VALUE_FIRST_PARAM + 12 };
    static constexpr int kFirstParam = 16;

    // One of the records is given; both belong to the caller.
    CExtWtDlg(tagEtherCATModule* slot, SpecModal* rack, QWidget* parent = nullptr);

    int SampleRate() const { return m_nSampleRate; }
    // Shows the channel's filter parameter for a mode other than 0, limited by the mode.
    void OnFilterModeChanged(int channel);

protected:
    void LoadSlot(const tagEtherCATModule& slot) override;
    void LoadRack(const SpecModal& rack) override;
    std::span<const tagTemplateControl> ChannelControls() const override;
    int SlotGroupEndId() const override { return IDC_TRIGGER; }
    void BuildModuleControls() override;
    void FillChannel(int channel) override;
    void ReadChannel(int channel) override;
    void StoreSlot(tagEtherCATModule& slot) override;
    void StoreRack(SpecModal& rack) override;
    void StoreModule(SpecModal& rack) override;

private:
    quint32& Param(int channel, int number) {
        return m_values[size_t(channel)][size_t(VALUE_FIRST_PARAM + number - kFirstParam)];
    }

    int m_nSampleRate = 0;
    QButtonGroup* m_pRates = nullptr;
    std::vector<std::array<quint32, VALUE_COUNT>> m_values; // by channel
};
