#pragma once
// The temperature input module (slot module kinds 16 resistance and 32 thermocouple; extension module types
// 31 to 33): the module's unit and sampling period, and per channel its enable, sensor, filter time, limits,
// offset, NTC constant B and monitoring options. Temperatures are tenths of a degree of the chosen unit.
// An extension module also names the elements of its two cold junctions (thermocouples) and of each
// channel's temperature.

#include "ladrion/ethercat/moduledialogbase.h"

#include <QStringList>

#include <array>
#include <vector>

// One sensor of the list: its code, text key and range in degrees Celsius.
struct tagSensorType {
    int code;
    const char* key;
    double low;
    double high;
};
// The sensors of a module in list order; the tungsten-rhenium thermocouples only with tungsten set.
std::vector<tagSensorType> SensorTypes(bool thermocouple, bool tungsten);
// The range of a code in Celsius (an unknown code -100 to 1200 on a thermocouple, -150 to 600 otherwise).
tagValueRange SensorRange(bool thermocouple, int code);

class CEtherCATPtDlgNew : public CModuleDialogBase {
    Q_OBJECT

public:
    enum { IDD = 622 };
    enum : int {
        IDC_BASE_GROUP = 2159,
        IDC_UNIT_LABEL = 2388,
        IDC_CELSIUS = 2288,
        IDC_FAHRENHEIT = 2289,
        IDC_SAMPLE_LABEL = 2389,
        IDC_SAMPLE_250 = 2290, // 2290 to 2292: 250, 500 and 1000 ms
        IDC_ENABLE = 2188,
        IDC_FIRST_ORDER = 2193,
        IDC_UNDERFLOW = 2189,
        IDC_SENSOR = 2238,
        IDC_FILTER = 2239,
        IDC_LOWER = 2338,
        IDC_LOWER_RANGE = 2396,
        IDC_UPPER = 2339,
        IDC_UPPER_RANGE = 2397,
        IDC_OFFSET = 2340,
        IDC_OVER_LIMIT = 2190,
        IDC_WIRE_BREAK = 2191,
        IDC_OFFSET_ON = 2192,
        IDC_B_LABEL = 2395,
        IDC_B_VALUE = 2341,
        IDC_TEMP_LABEL = 2405,
        IDC_TEMP_ELEM = 2347,
    };
    static constexpr double kOffsetLow = -204.8;
    static constexpr double kOffsetHigh = 204.7;
    static constexpr quint32 kDefaultB = 3950;

    CEtherCATPtDlgNew(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent = nullptr);

    bool IsThermocouple() const { return m_bThermocouple; }
    int SampleIndex() const { return m_nSampleIndex; }
    // The code of the channel's sensor and its range in the unit radio 2289 shows.
    int GetSensorRange(int channel, double& low, double& high) const;
    void OnSensorChanged(int channel);
    void OnUnitChanged();
    // The focus checks; told, an entry that was no number of the field's range is named in a message.
    void CheckLowerLimit(int channel, bool tell);
    void CheckUpperLimit(int channel, bool tell);
    void CheckOffset(int channel, bool tell);
    void CheckBValue(int channel);

protected:
    void LoadModule(const tagEtherCATModule& module) override;
    void LoadExtModule(const SpecModal& module) override;
    int CreateControls() override;
    void StoreModule(tagEtherCATModule& module) override;
    void StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) override;
    void AssignFurther(const QString& letters, int first) override;
    bool ElemEditEnabled(int index) const override { return index < 3 || m_bThermocouple; }

private:
    void Resize(int channels);
    void ReadChannels();
    bool IsNtc(int code) const { return !m_bThermocouple && (code == 8 || code == 9); }
    double Number(int channel, int id) const;
    void SetNumber(int channel, int id, double value);
    // Limits a field to [low, high] and shows what is kept; told, an entry outside (or no number) says so.
    void KeepNumber(int channel, int id, int labelId, double low, double high, bool tell);

    bool m_bThermocouple = false;
    int m_nSampleIndex = 0;
    int m_nUnitFlag = 0;
    // The per-channel values of the classes 0x8001 to 0x8007.
    std::array<ChannelValues*, 7> ChannelArrays();

    ChannelValues m_bValue, m_mode, m_filter, m_offset, m_high, m_low, m_flags;
    QStringList m_elems;
};
