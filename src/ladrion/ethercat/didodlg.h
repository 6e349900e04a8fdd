#pragma once
// The digital input/output module (slot module kinds 1, 2, 3 and 5; extension module types 20 to 24 and
// 36 to 39): per input channel of 8 points its filter time, per output point whether it holds its state
// or goes to a set value when the network is lost or the controller stops, and that value.

#include "ladrion/ethercat/moduledialogbase.h"

#include <QPoint>

#include <array>
#include <utility>
#include <vector>

class QButtonGroup;

// Input and output channels and the points of an output channel, as the record's kind or type gives them.
struct tagDiDoChannels {
    int inputs = 0;
    int outputs = 0;
    int points = 8;

    bool operator==(const tagDiDoChannels&) const = default;
};
tagDiDoChannels DiDoChannelsOfKind(quint32 kind, quint32 channelCount);
tagDiDoChannels DiDoChannelsOfType(int typeCode);
// The entry of filter index i: key "41" for 0, "%d - %.02fms" of i and i * 0.25 otherwise.
QString FilterTimeText(int index);

class CEtherCATDiDoDlg : public CModuleDialogBase {
    Q_OBJECT

public:
    enum { IDD = 602 };
    static constexpr int kChannels = 4;
    static constexpr int kPoints = 8;
    // Per channel: its radio base, filter group box and list, output group box, mode label, point header
    // and value label. Point b's radios: hold B + 4b, set value + 1, ON + 2, OFF + 3.
    struct tagChannelIds {
        int base, filterGroup, filterList, outputGroup, modeLabel, pointHeader, valueLabel;
    };
    static constexpr std::array<tagChannelIds, kChannels> kChannelIds{{
        {1977, 1968, 1971, 1972, 1974, 1976, 1975},
        {2020, 1969, 2011, 2016, 2017, 2019, 2018},
        {2056, 1973, 2013, 2052, 2053, 2055, 2054},
        {2092, 2009, 2015, 2088, 2089, 2091, 2090},
    }};
    static constexpr int RadioId(int channel, int point, int which) {
        return kChannelIds[size_t(channel)].base + 4 * point + which;
    }
    enum : int { RADIO_HOLD, RADIO_SET, RADIO_ON, RADIO_OFF };

    CEtherCATDiDoDlg(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent = nullptr);

    bool DoDataExchange(bool saveAndValidate) override;
    const tagDiDoChannels& Channels() const { return m_channels; }

protected:
    void LoadModule(const tagEtherCATModule& module) override;
    void LoadExtModule(const SpecModal& module) override;
    int CreateControls() override;
    void StoreModule(tagEtherCATModule& module) override;
    void StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) override;

private:
    void ClearValues();
    // Texts and visibility of the channel groups by the counts.
    void InitChannelGroups();
    quint32 Mask(const std::array<int, kPoints>& bits) const;
    void SetBits(std::array<int, kPoints>& bits, quint32 mask) const;
    // What the module's start parameter of that class holds for the channel: 0 filter, 1 mode mask, 2 value
    // mask, -1 nothing.
    int ParamMeaning(quint16 paramClass) const;

    tagDiDoChannels m_channels;
    std::array<qint32, kChannels> m_filterIndex{};
    std::array<std::array<int, kPoints>, kChannels> m_holdMode{};
    std::array<std::array<int, kPoints>, kChannels> m_stopValue{};
    std::array<std::array<QButtonGroup*, kPoints>, kChannels> m_modeGroups{};
    std::array<std::array<QButtonGroup*, kPoints>, kChannels> m_valueGroups{};
    std::vector<std::pair<QWidget*, QPoint>> m_designPlaces;
};
