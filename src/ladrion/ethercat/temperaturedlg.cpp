/*
 * Edits the settings of a temperature module, thermocouple or resistance, for two kinds of
 * carrier: a tagEtherCATModule, whose values sit in start parameters, and a SpecModal extension,
 * whose values sit in fixed arrays. LoadModule or LoadExtModule brings either one into the same
 * per-channel arrays, CreateControls shows them, and StoreModule or StoreExtModule first calls
 * ReadChannels to take the controls back and then writes them out. Temperatures are whole tenths
 * in the arrays and decimals in the edits. The selected sensor and unit give the range that limits
 * are held to, in OnSensorChanged, on leaving a field and once more in ReadChannels.
 */
#include "ladrion/ethercat/temperaturedlg.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

// Each entry holds the sensor code, the key of its name, and the lowest and highest temperature in
// Celsius.
constexpr tagSensorType kThermocouples[] = {
    {0, "3984010", -100, 1200}, {1, "3984011", -100, 1000}, {2, "3984012", -100, 1000},
    {3, "3984013", 200, 1800},  {4, "3984014", -100, 1200}, {5, "3984015", 0, 1600},
    {6, "3984016", 0, 1600},    {7, "3984017", -200, 400},
};
constexpr tagSensorType kTungsten[] = {
    {8, "3984018", 0, 1800},
    {9, "3984019", 0, 1800},
    {10, "3984020", 0, 1800},
};
// Codes here overlap those of the thermocouples and skip 4, so a code means something only
// together with the module kind: 1 is -150 to 600 here and -100 to 1000 there.
constexpr tagSensorType kResistances[] = {
    {1, "3984021", -150, 600}, {2, "3984022", -150, 600}, {3, "3984023", -150, 600}, {5, "3984024", -30, 120},
    {6, "3984025", -30, 120},  {7, "3984026", 0, 200},    {8, "3984027", -30, 200},  {9, "3984028", -25, 200},
};

using Dlg = CEtherCATPtDlgNew;

constexpr std::array<tagModuleElemEdit, 5> kElemEdits{{
    {2342, 2400, "48"},
    {2343, 2401, "49"},
    {2344, 2402, "50"},
    {2345, 2403, "53"},
    {2346, 2404, "54"},
}};

constexpr int kSensorLabel = 2390;
constexpr int kFilterLabel = 2391;
constexpr int kLowerLabel = 2392;
constexpr int kUpperLabel = 2393;
constexpr int kOffsetLabel = 2394;
constexpr int kOffsetRange = 2398;
// Top of channel 0's group, from which its controls are placed. The group is 124 high and ends at
// 236, so the dialog height of kGroupTop + 130 = 242 leaves 6 units below it.
constexpr int kGroupTop = 112;

const std::vector<tagTemplateControl>& BaseSettingControls() {
    using namespace tpl;
    static const std::vector<tagTemplateControl> controls = [] {
        std::vector<tagTemplateControl> c;
        c.push_back(Group(Dlg::IDC_BASE_GROUP, {7, 62, 567, 44}));
        c.push_back({Dlg::IDC_UNIT_LABEL, "STATIC", 0, {13, 76, 70, 8}});
        c.push_back(Radio(Dlg::IDC_CELSIUS, {86, 75, 90, 10}));
        c.push_back(Radio(Dlg::IDC_FAHRENHEIT, {180, 75, 90, 10}));
        c.push_back({Dlg::IDC_SAMPLE_LABEL, "STATIC", 0, {13, 90, 70, 8}});
        for (int i = 0; i < 3; ++i)
            c.push_back(Radio(Dlg::IDC_SAMPLE_250 + i, {86 + 94 * i, 89, 90, 10}));
        return c;
    }();
    return controls;
}

// Channel 0's controls in the order they are made per channel.
const std::vector<tagTemplateControl>& Channel() {
    using namespace tpl;
    constexpr int g = kGroupTop;
    const auto limitEdit = [](int id, int column) -> tagTemplateControl {
        return {id, "EDIT", 0, {13 + 187 * column, g + 62, 100, 12}};
    };
    const auto rangeLabel = [](int id, int column) -> tagTemplateControl {
        return {id, "STATIC", 0, {116 + 187 * column, g + 64, 78, 8}};
    };
    static const std::vector<tagTemplateControl> controls{
        Group(CModuleDialogBase::IDC_CHANNEL_GROUP, {7, g, 567, 124}),
        Check(Dlg::IDC_ENABLE, g + 12, 0),
        Check(Dlg::IDC_FIRST_ORDER, g + 12, 1),
        Check(Dlg::IDC_UNDERFLOW, g + 12, 2),
        Label(kSensorLabel, g + 26, 0),
        Combo(Dlg::IDC_SENSOR, g + 26, 0),
        Label(kFilterLabel, g + 26, 1),
        Combo(Dlg::IDC_FILTER, g + 26, 1),
        Label(kLowerLabel, g + 52, 0),
        limitEdit(Dlg::IDC_LOWER, 0),
        rangeLabel(Dlg::IDC_LOWER_RANGE, 0),
        Label(kUpperLabel, g + 52, 1),
        limitEdit(Dlg::IDC_UPPER, 1),
        rangeLabel(Dlg::IDC_UPPER_RANGE, 1),
        Label(kOffsetLabel, g + 52, 2),
        limitEdit(Dlg::IDC_OFFSET, 2),
        rangeLabel(kOffsetRange, 2),
        Check(Dlg::IDC_OVER_LIMIT, g + 80, 0),
        Check(Dlg::IDC_WIRE_BREAK, g + 80, 1),
        Check(Dlg::IDC_OFFSET_ON, g + 80, 2),
        Label(Dlg::IDC_B_LABEL, g + 26, 2),
        Edit(Dlg::IDC_B_VALUE, g + 26, 2),
        Label(Dlg::IDC_TEMP_LABEL, g + 94, 0),
        Edit(Dlg::IDC_TEMP_ELEM, g + 94, 0),
    };
    return controls;
}

// Each flag bit and its check box; bit 3 (under/overflow) is never offered.
constexpr std::pair<int, qint32> kFlagBoxes[] = {
    {Dlg::IDC_OFFSET_ON, 1},
    {Dlg::IDC_WIRE_BREAK, 2},
    {Dlg::IDC_OVER_LIMIT, 4},
    {Dlg::IDC_UNDERFLOW, 8},
};

double ToFahrenheit(double celsius) {
    return celsius * 1.8 + 32;
}

} // namespace

std::vector<tagSensorType> SensorTypes(bool thermocouple, bool tungsten) {
    std::vector<tagSensorType> types;
    // For resistance sensors the tungsten flag has no effect; otherwise its types follow the
    // thermocouples, whose codes 0 to 7 they continue with 8 to 10.
    if (!thermocouple)
        return {std::begin(kResistances), std::end(kResistances)};
    types.assign(std::begin(kThermocouples), std::end(kThermocouples));
    if (tungsten)
        types.insert(types.end(), std::begin(kTungsten), std::end(kTungsten));
    return types;
}

tagValueRange SensorRange(bool thermocouple, int code) {
    // Tungsten types are searched even where the list doesn't offer them. A code in no table, such
    // as resistance code 4, gets the range -150 to 600, or -100 to 1200 for thermocouples.
    for (const tagSensorType& type : SensorTypes(thermocouple, true))
        if (type.code == code)
            return {type.low, type.high};
    return thermocouple ? tagValueRange{-100, 1200} : tagValueRange{-150, 600};
}

CEtherCATPtDlgNew::CEtherCATPtDlgNew(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent)
    : CModuleDialogBase(IDD, module, extModule, kElemEdits, parent) {
    CreateTemplateControls(*this, BaseSettingControls(), {581, kGroupTop + 130});
    CreateTemplateControls(*this, Channel(), {581, kGroupTop + 130});
    QButtonGroup* units = MakeRadioGroup({GetDlgItem(IDC_CELSIUS), GetDlgItem(IDC_FAHRENHEIT)});
    // buttonClicked comes from a click and not from setChecked, so checking the stored unit in
    // CreateControls converts nothing.
    connect(units, &QButtonGroup::buttonClicked, this, [this] { OnUnitChanged(); });
    QButtonGroup* samples = MakeRadioGroup(
        {GetDlgItem(IDC_SAMPLE_250), GetDlgItem(IDC_SAMPLE_250 + 1), GetDlgItem(IDC_SAMPLE_250 + 2)});
    // The button id is taken as the index itself, so the ids have to be 0, 1 and 2 in the order of
    // the list above.
    connect(samples, &QButtonGroup::idClicked, this, [this](int id) { m_nSampleIndex = id; });
}

// LoadChannelParams and StoreChannelParms both get this list, and the position in it selects the
// parameter class, so a changed order would mix up the values, for instance filter times with
// offsets.
std::array<ChannelValues*, 7> CEtherCATPtDlgNew::ChannelArrays() {
    // Classes 0x8001 to 0x8007.
    return {&m_bValue, &m_mode, &m_filter, &m_offset, &m_high, &m_low, &m_flags};
}

void CEtherCATPtDlgNew::Resize(int channels) {
    m_nChannels = channels;
    for (ChannelValues* values : ChannelArrays())
        values->assign(size_t(channels), 0);
    m_elems = QStringList(QList<QString>(channels));
}

void CEtherCATPtDlgNew::LoadModule(const tagEtherCATModule& module) {
    m_nSampleIndex = 0;
    m_nUnitFlag = 0;
    m_bThermocouple = module.Kind() == kModuleThermocouple;
    Resize(CappedChannelCount(module));
    for (const tagStartParam& param : module.lstStartParam) {
        if (ParamClass(param) != 0x8000)
            continue;
        // Stored 2, 3 and 4 are the indices 0, 1 and 2, and any other value falls back to 0.
        // StoreModule does the reverse by adding 2.
        if (param.bySub == 1)
            m_nSampleIndex = param.dwValue == 3 ? 1 : param.dwValue == 4 ? 2 : 0;
        else if (param.bySub == 2)
            m_nUnitFlag = param.dwValue != 0 ? 1 : 0;
    }
    // Has to come before the loop below, which turns the raw words into signed tenths: 0xFF9C
    // becomes -100 and is shown as -10.0.
    LoadChannelParams(module, ChannelArrays(), 1);
    // Temperatures are the signed low word.
    for (auto* tenths : {&m_offset, &m_high, &m_low})
        for (qint32& value : *tenths)
            value = qint16(value & 0xFFFF);
}

void CEtherCATPtDlgNew::LoadExtModule(const SpecModal& module) {
    const int type = module.nKind;
    m_bThermocouple = type == 32 || type == 33;
    Resize(type == 31 || type == 32 ? 4 : type == 33 ? 8 : 0);
    m_nSampleIndex = module.byLayout1 == 3 ? 1 : module.byLayout1 == 4 ? 2 : 0;
    m_nUnitFlag = module.byLayout2 != 0 ? 1 : 0;
    for (int c = 0; c < m_nChannels; ++c) {
        const auto i = size_t(c);
        m_mode[i] = module.A[i];
        m_filter[i] = module.B[i];
        m_flags[i] = module.C[i];
        m_bValue[i] = module.W[1][i];
        m_offset[i] = qint16(module.W[2][i]);
        m_high[i] = qint16(module.W[3][i]);
        m_low[i] = qint16(module.W[4][i]);
        m_elems[c] = module.R[0][i];
    }
}

int CEtherCATPtDlgNew::CreateControls() {
    // Bit 0 lets the first-order box appear, bit 1 adds the tungsten types to the sensor list.
    const int filter = DisplayFilter();
    const bool firstOrder = filter & 1;
    auto* base = static_cast<QGroupBox*>(GetDlgItem(IDC_BASE_GROUP));
    base->setTitle(SysText("15"));
    base->setFont(GetBoldFont());
    static_cast<QLabel*>(GetDlgItem(IDC_UNIT_LABEL))->setText(SysText("16"));
    static_cast<QRadioButton*>(GetDlgItem(IDC_CELSIUS))->setText(SysText("17"));
    static_cast<QRadioButton*>(GetDlgItem(IDC_FAHRENHEIT))->setText(SysText("18"));
    static_cast<QRadioButton*>(GetDlgItem(m_nUnitFlag == 0 ? IDC_CELSIUS : IDC_FAHRENHEIT))->setChecked(true);
    static_cast<QLabel*>(GetDlgItem(IDC_SAMPLE_LABEL))->setText(SysText("19"));
    for (int i = 0; i < 3; ++i)
        static_cast<QRadioButton*>(GetDlgItem(IDC_SAMPLE_250 + i))
            ->setText(SysText(i == 0   ? "3984029"
                              : i == 1 ? "3984030"
                                       : "3984031"));
    static_cast<QRadioButton*>(GetDlgItem(IDC_SAMPLE_250 + m_nSampleIndex))->setChecked(true);

    // Outside extensions the temperature operand row is hidden, so the group is fitted to the row
    // of IDC_OVER_LIMIT before the channels are built.
    if (!IsExtension())
        FitChannelGroup(IDC_OVER_LIMIT);
    const int extra = BuildChannels(Channel());
    const std::vector<tagSensorType> sensors = SensorTypes(m_bThermocouple, filter & 2);
    QStringList filterTimes;
    for (int s = 0; s <= 100; ++s)
        filterTimes << QString::asprintf("%ds", s);
    const QString tempText = SysText("52") + SysText("3984000");
    for (int c = 0; c < m_nChannels; ++c) {
        const auto i = size_t(c);
        // Bit 7 of the mode enables the channel, bit 6 is first order and the low four bits are
        // the sensor code: 0x83 is an enabled channel with code 3.
        const quint32 mode = quint32(m_mode[i]), flags = quint32(m_flags[i]);
        auto* enable = Ctl<QCheckBox>(c, IDC_ENABLE);
        enable->setText(SysText("1"));
        enable->setChecked(mode & 0x80);
        auto* firstOrderBox = Ctl<QCheckBox>(c, IDC_FIRST_ORDER);
        firstOrderBox->setText(SysText("1158"));
        firstOrderBox->setVisible(firstOrder);
        firstOrderBox->setChecked(firstOrder && (mode & 0x40));
        Ctl<QLabel>(c, kSensorLabel)->setText(SysText("20"));
        auto* sensor = Ctl<QComboBox>(c, IDC_SENSOR);
        sensor->clear();
        for (const tagSensorType& type : sensors)
            sensor->addItem(SysText(type.key), type.code);
        // The code travels as item data because it differs from the list position: resistance code
        // 5 sits at position 3. A stored code that is not offered gives -1 from findData.
        SelectOrFirst(sensor, sensor->findData(int(mode & 0x0F)));
        Ctl<QLabel>(c, kFilterLabel)->setText(SysText("21"));
        auto* filterList = Ctl<QComboBox>(c, IDC_FILTER);
        SetItems(filterList, filterTimes);
        SelectStored(filterList, m_filter[i]);
        Ctl<QLabel>(c, kLowerLabel)->setText(SysText("22"));
        SetNumber(c, IDC_LOWER, m_low[i] * 0.1);
        Ctl<QLabel>(c, kUpperLabel)->setText(SysText("23"));
        SetNumber(c, IDC_UPPER, m_high[i] * 0.1);
        Ctl<QLabel>(c, kOffsetLabel)->setText(SysText("24"));
        SetNumber(c, IDC_OFFSET, m_offset[i] * 0.1);
        Ctl<QLabel>(c, kOffsetRange)->setText(u"(-204.8-204.7)"_qs);
        static const char* const kFlagKeys[] = {"28", "27", "26", "6"};
        for (size_t f = 0; f < std::size(kFlagBoxes); ++f) {
            auto* box = Ctl<QCheckBox>(c, kFlagBoxes[f].first);
            box->setText(SysText(kFlagKeys[f]));
            box->setChecked(kFlagBoxes[f].first != IDC_UNDERFLOW && (flags & quint32(kFlagBoxes[f].second)));
        }
        Ctl(c, IDC_UNDERFLOW)->hide();
        Ctl<QLabel>(c, IDC_B_LABEL)->setText(SysText("25"));
        // The B value is shown for NTC sensors alone. For others the hidden edit holds 3950, which
        // lies within CheckBValue's limits should an NTC type be chosen later.
        const int code = sensor->currentData().toInt();
        Ctl<QLineEdit>(c, IDC_B_VALUE)
            ->setText(IsNtc(code) ? QString::number(quint32(m_bValue[i])) : u"3950"_qs);
        auto* label = Ctl<QLabel>(c, IDC_TEMP_LABEL);
        label->setText(tempText);
        label->setVisible(IsExtension());
        auto* elem = Ctl<QLineEdit>(c, IDC_TEMP_ELEM);
        elem->setText(IsExtension() ? m_elems[c] : QString());
        elem->setVisible(IsExtension());
        // Run once by hand, after the values are in and before the signals are connected, to show
        // the range, clamp the loaded limits and hide the B field where it doesn't apply.
        OnSensorChanged(c);

        connect(sensor, &QComboBox::currentIndexChanged, this, [this, c] { OnSensorChanged(c); });
        connect(Ctl<QLineEdit>(c, IDC_LOWER), &QLineEdit::editingFinished, this,
                [this, c] { CheckLowerLimit(c, true); });
        connect(Ctl<QLineEdit>(c, IDC_UPPER), &QLineEdit::editingFinished, this,
                [this, c] { CheckUpperLimit(c, true); });
        connect(Ctl<QLineEdit>(c, IDC_OFFSET), &QLineEdit::editingFinished, this,
                [this, c] { CheckOffset(c, true); });
        connect(Ctl<QLineEdit>(c, IDC_B_VALUE), &QLineEdit::editingFinished, this,
                [this, c] { CheckBValue(c); });
    }
    return extra;
}

double CEtherCATPtDlgNew::Number(int c, int id) const {
    return g_StrToDouble(Ctl<QLineEdit>(c, id)->text());
}

void CEtherCATPtDlgNew::SetNumber(int c, int id, double value) {
    Ctl<QLineEdit>(c, id)->setText(OneDecimal(value));
}

int CEtherCATPtDlgNew::GetSensorRange(int c, double& low, double& high) const {
    const int code = Ctl<QComboBox>(c, IDC_SENSOR)->currentData().toInt();
    tagValueRange range = SensorRange(m_bThermocouple, code);
    // The tables are in Celsius, so the range is converted when the Fahrenheit button is checked:
    // -100 to 1200 becomes -148 to 2192.
    if (static_cast<QRadioButton*>(GetDlgItem(IDC_FAHRENHEIT))->isChecked())
        range = {ToFahrenheit(range.low), ToFahrenheit(range.high)};
    low = range.low;
    high = range.high;
    return code;
}

void CEtherCATPtDlgNew::OnSensorChanged(int c) {
    double low = 0, high = 0;
    const int code = GetSensorRange(c, low, high);
    const QString range = QString::asprintf("(%.01f-%.01f)", low, high);
    Ctl<QLabel>(c, IDC_LOWER_RANGE)->setText(range);
    Ctl<QLabel>(c, IDC_UPPER_RANGE)->setText(range);
    // The upper limit is clamped first and then bounds the lower one, so low <= lower <= upper <=
    // high holds afterwards. Changing to a range of -200 to 400 turns limits of 500 and 1500 into
    // 400 and 400.
    const double upper = std::clamp(Number(c, IDC_UPPER), low, high);
    SetNumber(c, IDC_UPPER, upper);
    SetNumber(c, IDC_LOWER, std::clamp(Number(c, IDC_LOWER), low, upper));
    CheckOffset(c, false);
    const bool ntc = IsNtc(code);
    if (ntc)
        CheckBValue(c);
    Ctl(c, IDC_B_LABEL)->setVisible(ntc);
    Ctl(c, IDC_B_VALUE)->setVisible(ntc);
}

void CEtherCATPtDlgNew::OnUnitChanged() {
    const int fahrenheit = static_cast<QRadioButton*>(GetDlgItem(IDC_FAHRENHEIT))->isChecked() ? 1 : 0;
    if (fahrenheit == m_nUnitFlag)
        return;
    m_nUnitFlag = fahrenheit;
    for (int c = 0; c < m_nChannels; ++c) {
        // The limits are converted before OnSensorChanged clamps them, as the range is already in
        // the new unit: 100 becomes 212, and 212 becomes 100 again.
        for (int id : {IDC_LOWER, IDC_UPPER}) {
            const double x = Number(c, id);
            SetNumber(c, id, fahrenheit ? ToFahrenheit(x) : (x - 32) / 1.8);
        }
        OnSensorChanged(c);
    }
}

void CEtherCATPtDlgNew::CheckLowerLimit(int c, bool tell) {
    double low = 0, high = 0;
    GetSensorRange(c, low, high);
    // std::max keeps the upper bound from falling below low, which std::clamp requires; an upper
    // limit typed as -500 with a range from -100 gives the bounds -100 and -100.
    KeepNumber(c, IDC_LOWER, kLowerLabel, low, std::max(low, Number(c, IDC_UPPER)), tell);
}

void CEtherCATPtDlgNew::CheckUpperLimit(int c, bool tell) {
    double low = 0, high = 0;
    GetSensorRange(c, low, high);
    KeepNumber(c, IDC_UPPER, kUpperLabel, std::min(Number(c, IDC_LOWER), high), high, tell);
}

void CEtherCATPtDlgNew::CheckOffset(int c, bool tell) {
    KeepNumber(c, IDC_OFFSET, kOffsetLabel, kOffsetLow, kOffsetHigh, tell);
}

void CEtherCATPtDlgNew::KeepNumber(int c, int id, int labelId, double low, double high, bool tell) {
    auto* edit = Ctl<QLineEdit>(c, id);
    bool number = false;
    // typed is taken before SetNumber overwrites the field, so the message is judged by what was
    // entered. A text that is no number is reported even if the value put in its place is in
    // range.
    const double typed = edit->text().trimmed().toDouble(&number);
    SetNumber(c, id, std::clamp(Number(c, id), low, high));
    if (tell && (!number || typed < low || typed > high))
        TellValueKept(FieldName(Ctl<QLabel>(c, labelId)->text()), OneDecimal(low), OneDecimal(high),
                      edit->text());
}

void CEtherCATPtDlgNew::CheckBValue(int c) {
    auto* edit = Ctl<QLineEdit>(c, IDC_B_VALUE);
    const quint32 value = g_StrToUInt32(edit->text());
    // A value outside 2000 to 6000 is replaced by kDefaultB, not moved to the nearer bound, and no
    // message appears; 2000 and 6000 themselves stay.
    edit->setText(QString::number(value < 2000 || value > 6000 ? kDefaultB : value));
}

void CEtherCATPtDlgNew::ReadChannels() {
    const bool firstOrder = DisplayFilter() & 1;
    for (int c = 0; c < m_nChannels; ++c) {
        const auto i = size_t(c);
        // The limits the focus checks apply hold also for a field that still has the focus.
        CheckUpperLimit(c, true);
        // Checked after the upper limit, which was raised to the lower one if it was below it: a
        // lower limit of 500 with an upper of 300 ends as 500 and 500 when the sensor's range
        // allows 500.
        CheckLowerLimit(c, true);
        CheckOffset(c, true);
        const int code = Ctl<QComboBox>(c, IDC_SENSOR)->currentData().toInt();
        if (IsNtc(code))
            CheckBValue(c);
        m_bValue[i] = qint32(IsNtc(code) ? g_StrToUInt32(Ctl<QLineEdit>(c, IDC_B_VALUE)->text()) : kDefaultB);
        m_offset[i] = TenthsOf(Number(c, IDC_OFFSET));
        m_high[i] = TenthsOf(Number(c, IDC_UPPER));
        m_low[i] = TenthsOf(Number(c, IDC_LOWER));
        // The mode is rebuilt from the controls: code 3 on an enabled channel gives 0x83, with
        // first order 0xC3. Where first order isn't offered, bit 6 is stored as 0.
        qint32 mode = code;
        if (Ctl<QCheckBox>(c, IDC_ENABLE)->isChecked())
            mode |= 0x80;
        if (firstOrder && Ctl<QCheckBox>(c, IDC_FIRST_ORDER)->isChecked())
            mode |= 0x40;
        m_mode[i] = mode;
        m_filter[i] = qint32(ChosenOr(Ctl<QComboBox>(c, IDC_FILTER), m_filter[i]));
        qint32 flags = 0;
        for (const auto& [id, bit] : kFlagBoxes)
            if (Ctl<QCheckBox>(c, id)->isChecked())
                flags |= bit;
        m_flags[i] = flags;
        if (IsExtension())
            m_elems[c] = Ctl<QLineEdit>(c, IDC_TEMP_ELEM)->text().trimmed();
    }
}

void CEtherCATPtDlgNew::StoreModule(tagEtherCATModule& module) {
    // The channel arrays are stale until the controls are read back, so this has to come first.
    // Shared parameters are changed where the module already has them; the loop below adds none.
    ReadChannels();
    for (tagStartParam& param : module.lstStartParam) {
        if (ParamClass(param) != 0x8000)
            continue;
        if (param.bySub == 1)
            param.dwValue = quint32(m_nSampleIndex + 2);
        else if (param.bySub == 2)
            param.dwValue = quint32(m_nUnitFlag);
    }
    StoreChannelParams(module, ChannelArrays(), 1);
}

void CEtherCATPtDlgNew::StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) {
    ReadChannels();
    module.byLayout1 = quint8(m_nSampleIndex + 2);
    module.byLayout2 = quint8(m_nUnitFlag);
    for (int c = 0; c < m_nChannels && c < kSpecChannels; ++c) {
        const auto i = size_t(c);
        module.A[i] = quint8(m_mode[i]);
        module.B[i] = quint8(m_filter[i]);
        module.C[i] = quint8(m_flags[i]);
        module.W[1][i] = quint16(m_bValue[i]);
        // A negative temperature goes out as its 16-bit pattern, -100 as 0xFF9C, and LoadExtModule
        // reads it back through qint16.
        module.W[2][i] = quint16(m_offset[i]);
        module.W[3][i] = quint16(m_high[i]);
        module.W[4][i] = quint16(m_low[i]);
        module.R[0][i] = m_elems[c];
        AddModuleVariable(m_elems[c], ZQM_DATA_REAL, newVariables);
    }
}

void CEtherCATPtDlgNew::AssignFurther(const QString& letters, int first) {
    // Operands advance by two per channel, overwriting what the edits held: letters D and first
    // 100 give D100, D102, D104 and so on.
    for (int c = 0; c < m_nChannels; ++c)
        Ctl<QLineEdit>(c, IDC_TEMP_ELEM)->setText(letters + QString::number(first + 2 * c));
}
