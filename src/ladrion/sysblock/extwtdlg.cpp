/*
 * Edits the settings of a weighing module, held either as a slot module's start parameters or as a
 * rack record. LoadSlot or LoadRack copies them into m_values, one array of 32-bit values per
 * channel, plus a single sample rate for the module. FillChannel shows a channel's values,
 * ReadChannel takes the controls back through the limit functions, and StoreSlot, or StoreRack
 * with StoreModule, writes the result out. A load has to come first, because it sizes m_values and
 * Param indexes it directly. The tables at the top drive layout, texts and widths, so a new
 * parameter means an entry there as well as in the load and store code.
 */
#include "ladrion/sysblock/extwtdlg.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

quint32 LimitFilterParameter(int mode, quint32 value) {
    switch (mode) {
    case 0:
        return 0;
    case 1:
        return std::clamp<quint32>(value, 1, 255);
    case 2:
        return std::clamp<quint32>(value, 1, 63);
    case 3: {
        // Two numbers share the value, low half and high half, and each is limited by itself. A
        // value of 0 becomes low 10 and high 1, stored as 65546; high 200 with low 5 becomes high
        // 150 with low 10.
        const quint32 low = std::clamp<quint32>(value & 0xFFFF, 10, 500);
        const quint32 high = std::clamp<quint32>(value >> 16, 1, 150);
        return high << 16 | low;
    }
    case 4:
        return std::min<quint32>(value, 250);
    default:
        return value;
    }
}

quint16 LimitStabilityCount(quint16 value) {
    // An entry out of range does not go to the nearest limit: 600 gives 5, not 500.
    return value >= 1 && value <= 500 ? value : 5;
}

quint16 LimitZeroTrackingTime(quint16 value) {
    // Too small an entry also gives 1000, the top of the range: 4 becomes 1000, not 5.
    return value >= 5 && value <= 1000 ? value : 1000;
}

qint32 LimitZeroUpper(qint32 value) {
    return value >= 0 && value <= 8388607 ? value : 10;
}

qint32 LimitZeroLower(qint32 value) {
    return value >= -8388607 && value <= 0 ? value : -10;
}

namespace {

// Rows 1 and 2, the check boxes, have tops of their own; from row 3 on the rows are 26 apart. Row
// 3 is at 114 and row 13 at 114 + 10 * 26 = 374, still inside the channel group, which ends at 70
// + 334 = 404.
constexpr int RowTop(int row) {
    return row == 1 ? 84 : row == 2 ? 98 : 114 + (row - 3) * 26;
}

// Parameter number, its control, its label control and key, and its width in the slot module's value.
struct tagWeighParam {
    // The number that Param takes and that the start parameters are matched by.
    int number;
    int id;
    int labelId;
    const char* labelKey;
    // Also decides the display: FillChannel shows a 16-bit value numbered 26 or higher as signed
    // 16-bit.
    int bits;
};
// In the order the controls are made after the filter and sensitivity rows.
constexpr tagWeighParam kEditParams[] = {
    {17, CExtWtDlg::IDC_RANGE_MAX, 2397, "237", 32},    {20, CExtWtDlg::IDC_STABLE_RANGE, 2395, "238", 32},
    {19, CExtWtDlg::IDC_STABLE_COUNT, 2396, "239", 16}, {24, CExtWtDlg::IDC_ZERO_TIME, 2399, "240", 16},
    {23, CExtWtDlg::IDC_ZERO_RANGE, 2398, "241", 32},   {21, CExtWtDlg::IDC_ZERO_UPPER, 2400, "242", 32},
    {22, CExtWtDlg::IDC_ZERO_LOWER, 2401, "243", 32},   {25, CExtWtDlg::IDC_DYN_FILTER, 2417, "1138", 32},
    {26, CExtWtDlg::IDC_DYN_SAMPLES, 2420, "1139", 16}, {27, CExtWtDlg::IDC_DYN_DELAY, 2421, "1140", 16},
};
// The fields whose entry outside its range is stored as another value, and that value of an entry.
struct tagKeptParam {
    int id;
    int labelId;
    // Both bounds are used for the message alone. The limit itself sits in the function behind
    // kept, so a changed range has to be changed in both places.
    qint32 lowest;
    qint32 highest;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They parse,
    // narrow and limit the text in the same steps as ReadChannel, which keeps the shown value
    // equal to the stored one.
    qint32 (*kept)(const QString& text);
};
constexpr tagKeptParam kKeptParams[] = {
    {CExtWtDlg::IDC_STABLE_COUNT, 2396, 1, 500,
     [](const QString& text) -> qint32 { return LimitStabilityCount(quint16(g_StrToUInt32(text))); }},
    {CExtWtDlg::IDC_ZERO_TIME, 2399, 5, 1000,
     [](const QString& text) -> qint32 { return LimitZeroTrackingTime(quint16(g_StrToUInt32(text))); }},
    {CExtWtDlg::IDC_ZERO_UPPER, 2400, 0, 8388607,
     [](const QString& text) { return LimitZeroUpper(g_StrToInt32(text)); }},
    {CExtWtDlg::IDC_ZERO_LOWER, 2401, -8388607, 0,
     [](const QString& text) { return LimitZeroLower(g_StrToInt32(text)); }},
};
// Leaving the field, an entry that is not the value it keeps turns into that value, said with the range.
void ShowKeptOnLeaving(QLineEdit* edit, const QLabel* label, const tagKeptParam& p) {
    // The lambda holds a reference to the table entry, so p must outlive the edit; the entries of
    // kKeptParams do, being static. With the edit as context object, the connection ends when the
    // edit is destroyed.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, label, &p] {
        bool number = false;
        // Parsed as 64 bits and compared with the kept value, so an entry too big for 32 bits does
        // not pass by wrapping round. A text that is no number leaves the flag false and is
        // replaced.
        const qint64 entered = edit->text().trimmed().toLongLong(&number);
        const qint32 kept = p.kept(edit->text());
        // The comparison is by number: 007 in the stability count equals the kept 7 and stays as
        // typed, while 600 is replaced by 5.
        if (number && entered == kept)
            return;
        // Set before the message, whose last argument reads the field again and so gets the new
        // text. If the message makes the field finish editing once more, the text already matches
        // and the handler returns.
        edit->setText(QString::number(kept));
        TellValueKept(FieldName(label->text()), QString::number(p.lowest), QString::number(p.highest),
                      edit->text());
    });
}

// Channel creates the labels with these ids and FillChannel finds them again by the same ids to
// set their texts.
constexpr int kSensitivityLabel = 2392;
constexpr int kFilterModeLabel = 2394;
constexpr int kProcessingLabel = 2416;
constexpr int kDisplayLabel = 2415;
constexpr int kTriggerLabel = 2419;

// Width of parameter No. 16 to 27 in the slot module's start parameter.
int ParamWidth(int number) {
    // Numbers 16 and 18 are absent from kEditParams because a list and the field that depends on
    // the filter mode edit them; their widths are given here. The other numbers from 17 to 27 are
    // all found in the table.
    if (number == 16)
        return 8;
    if (number == 18)
        return 32;
    for (const tagWeighParam& p : kEditParams)
        if (p.number == number)
            return p.bits;
    return 32;
}

// The three module operands side by side, the sample-rate group below them with the assignment button to
// its right.
const std::vector<tagTemplateControl>& ModuleControls() {
    using namespace tpl;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<tagTemplateControl> controls = [] {
        std::vector<tagTemplateControl> c =
            ModuleOperandControls({{{7, 0}, {7, 1}, {7, 2}}}, {400, 42, 169, 14});
        c.push_back(Group(CExtWtDlg::IDC_RATE_GROUP, {7, 34, 380, 30}));
        c.push_back({CExtWtDlg::IDC_RATE_LABEL, "STATIC", 0, {13, 47, 90, 8}});
        for (int i = 0; i < 3; ++i)
            c.push_back(Radio(CExtWtDlg::IDC_RATE_FIRST + i, {110 + 70 * i, 46, 60, 10}));
        return c;
    }();
    return controls;
}

const std::vector<tagTemplateControl>& Channel() {
    using namespace tpl;
    static const std::vector<tagTemplateControl> controls = [] {
        std::vector<tagTemplateControl> c{
            Group(CExtModuleDlg::IDC_CHANNEL_GROUP, {7, 70, 567, 334}),
            Check(2188, RowTop(1), 0),
            Check(2189, RowTop(1), 1),
            Check(2190, RowTop(1), 2),
            Check(2191, RowTop(2), 1, 2),
            Check(2192, RowTop(2), 0),
            Label(kFilterModeLabel, RowTop(3), 1),
            Combo(CExtWtDlg::IDC_FILTER_MODE, RowTop(3), 1),
            Label(CExtWtDlg::IDC_FILTER_PARAM_LABEL, RowTop(3), 2),
            Edit(CExtWtDlg::IDC_FILTER_PARAM, RowTop(3), 2),
            Label(kSensitivityLabel, RowTop(3), 0),
            Combo(CExtWtDlg::IDC_SENSITIVITY, RowTop(3), 0),
        };
        // Rows 4 to 8 of the edits, by control.
        const std::pair<int, std::pair<int, int>> places[] = {
            {CExtWtDlg::IDC_RANGE_MAX, {4, 2}},    {CExtWtDlg::IDC_STABLE_RANGE, {4, 0}},
            {CExtWtDlg::IDC_STABLE_COUNT, {4, 1}}, {CExtWtDlg::IDC_ZERO_TIME, {5, 1}},
            {CExtWtDlg::IDC_ZERO_RANGE, {5, 0}},   {CExtWtDlg::IDC_ZERO_UPPER, {6, 0}},
            {CExtWtDlg::IDC_ZERO_LOWER, {6, 1}},   {CExtWtDlg::IDC_DYN_FILTER, {7, 2}},
            {CExtWtDlg::IDC_DYN_SAMPLES, {8, 1}},  {CExtWtDlg::IDC_DYN_DELAY, {8, 2}},
        };
        // The outer loop follows kEditParams, so that table sets the order of creation and places
        // only the position. A parameter without an entry in places gets no label and no edit,
        // although FillChannel and ReadChannel ask for its controls.
        for (const tagWeighParam& p : kEditParams)
            for (const auto& [id, place] : places)
                if (id == p.id) {
                    c.push_back(Label(p.labelId, RowTop(place.first), place.second));
                    c.push_back(Edit(p.id, RowTop(place.first), place.second));
                }
        c.push_back(Label(kProcessingLabel, RowTop(7), 1));
        c.push_back(Combo(CExtWtDlg::IDC_PROCESSING, RowTop(7), 1));
        c.push_back(Label(kDisplayLabel, RowTop(7), 0));
        c.push_back(Combo(CExtWtDlg::IDC_DISPLAY, RowTop(7), 0));
        c.push_back(Label(kTriggerLabel, RowTop(8), 0));
        // SlotGroupEndId returns the id of this list, and the operand fields are all that follows
        // it here. Keep the two in step when adding a setting.
        c.push_back(Combo(CExtWtDlg::IDC_TRIGGER, RowTop(8), 0));
        // Rows 9 to 13 of the operands, by edit.
        const std::pair<int, std::pair<int, int>> operandPlaces[] = {
            {2348, {9, 0}},  {2349, {9, 1}},  {2364, {9, 2}},  {2351, {10, 0}}, {2352, {10, 1}},
            {2350, {10, 2}}, {2353, {11, 0}}, {2354, {11, 1}}, {2355, {12, 0}}, {2356, {12, 1}},
            {2357, {12, 2}}, {2358, {13, 0}}, {2359, {13, 1}}, {2360, {13, 2}},
        };
        // Same scheme as above: kWeighingOperands gives the order, operandPlaces the row and
        // column, and an operand without a place is left out.
        for (const tagModuleOperand& op : kWeighingOperands)
            for (const auto& [id, place] : operandPlaces)
                if (id == op.editId) {
                    c.push_back(Label(op.labelId, RowTop(place.first), place.second));
                    c.push_back(Edit(op.editId, RowTop(place.first), place.second));
                }
        return c;
    }();
    return controls;
}

} // namespace

// Only creates the controls. m_values stays empty until one of the loads sizes it to m_nChannels.
CExtWtDlg::CExtWtDlg(tagEtherCATModule* slot, SpecModal* rack, QWidget* parent)
    : CExtModuleDlg(IDD, slot, rack, kWeighingLayout, parent) {
    CreateTemplateControls(*this, ModuleControls(), {581, 411});
    CreateTemplateControls(*this, Channel(), {581, 411});
}

std::span<const tagTemplateControl> CExtWtDlg::ChannelControls() const {
    return Channel();
}

void CExtWtDlg::LoadSlot(const tagEtherCATModule& slot) {
    // Clears every value, so a parameter that the slot's list does not contain shows as 0.
    m_values.assign(size_t(m_nChannels), {});
    m_nSampleRate = 0;
    for (const tagStartParam& param : slot.lstStartParam) {
        // The mask compares the top bit and the low five bits and ignores those between, so 0x8001
        // and 0x8021 both match. This entry belongs to the module, hence it is taken out before
        // the search for a channel.
        if ((param.wIndex & 0x801F) == 0x8001 && param.bySub == 1) {
            // A code above 2 has no radio button and becomes 0, which StoreSlot then writes back.
            m_nSampleRate = param.dwValue <= 2 ? int(param.dwValue) : 0;
            continue;
        }
        int channel = 0;
        // The channel comes back through the last argument. Numbers other than 0 and 16 to 27 are
        // passed over.
        const int k = ParamNumber(param, 0x801F, channel);
        if (k == 0) {
            // Number 0 packs two values: flags in the low byte, modes in the next. 0x4103 gives
            // flags 3 and modes 0x41.
            m_values[size_t(channel)][VALUE_FLAGS] = param.dwValue & 0xFF;
            m_values[size_t(channel)][VALUE_MODES] = (param.dwValue >> 8) & 0xFF;
        } else if (k >= kFirstParam && k <= 27) {
            Param(channel, k) = ParamBits(param.dwValue, ParamWidth(k));
        }
    }
}

// Updates the entries already in the list and adds none, so a value whose parameter is not listed
// is not stored. The matching has to stay the same as in LoadSlot, or values would land in other
// entries.
void CExtWtDlg::StoreSlot(tagEtherCATModule& slot) {
    for (tagStartParam& param : slot.lstStartParam) {
        if ((param.wIndex & 0x801F) == 0x8001 && param.bySub == 1) {
            param.dwValue = quint32(m_nSampleRate);
            continue;
        }
        int channel = 0;
        const int k = ParamNumber(param, 0x801F, channel);
        // Packs the two bytes again: modes 0x41 and flags 3 give 65 * 256 + 3, which is 0x4103.
        if (k == 0)
            param.dwValue =
                m_values[size_t(channel)][VALUE_MODES] * 256 + m_values[size_t(channel)][VALUE_FLAGS];
        else if (k >= kFirstParam && k <= 27)
            param.dwValue = ParamBits(Param(channel, k), ParamWidth(k));
    }
}

void CExtWtDlg::LoadRack(const SpecModal& rack) {
    // An unknown rate code (the record's reset value is 3) shows the first rate.
    m_nSampleRate = rack.byLayout1 <= 2 ? rack.byLayout1 : 0;
    m_values.assign(size_t(m_nChannels), {});
    for (int c = 0; c < m_nChannels; ++c) {
        const auto i = size_t(c);
        m_values[i][VALUE_FLAGS] = rack.A[i];
        m_values[i][VALUE_MODES] = rack.B[i];
        Param(c, 16) = rack.E[i];
        // Signed fields keep their bit pattern in the unsigned working value: -10 is held as
        // 4294967286 and turns back into -10 when StoreRack casts it.
        Param(c, 17) = quint32(rack.V[0][i]);
        Param(c, 18) = quint32(rack.V[1][i]);
        Param(c, 19) = rack.U[0][i];
        Param(c, 20) = quint32(rack.V[2][i]);
        // The index into V does not follow the parameter number here: V[4] and V[5] hold 21 and
        // 22, and V[3] holds 23. StoreRack uses the same pairs, so change both together.
        Param(c, 21) = quint32(rack.V[4][i]);
        Param(c, 22) = quint32(rack.V[5][i]);
        Param(c, 23) = quint32(rack.V[3][i]);
        Param(c, 24) = rack.U[1][i];
        Param(c, 25) = quint32(rack.V[6][i]);
        Param(c, 26) = rack.U[2][i];
        Param(c, 27) = rack.U[3][i];
    }
}

// The rate belongs to the whole module, so it is written here and not in the channel loop of
// StoreRack. A record that held an unknown code gets 0 unless another rate was clicked.
void CExtWtDlg::StoreModule(SpecModal& rack) {
    rack.byLayout1 = quint8(m_nSampleRate);
}

// The mirror of LoadRack for the channel values. The casts cut each value to the width of its
// field.
void CExtWtDlg::StoreRack(SpecModal& rack) {
    for (int c = 0; c < m_nChannels; ++c) {
        const auto i = size_t(c);
        rack.A[i] = quint8(m_values[i][VALUE_FLAGS]);
        rack.B[i] = quint8(m_values[i][VALUE_MODES]);
        rack.E[i] = quint8(Param(c, 16));
        rack.V[0][i] = qint32(Param(c, 17));
        rack.V[1][i] = qint32(Param(c, 18));
        rack.U[0][i] = quint16(Param(c, 19));
        rack.V[2][i] = qint32(Param(c, 20));
        rack.V[4][i] = qint32(Param(c, 21));
        rack.V[5][i] = qint32(Param(c, 22));
        rack.V[3][i] = qint32(Param(c, 23));
        rack.U[1][i] = quint16(Param(c, 24));
        rack.V[6][i] = qint32(Param(c, 25));
        rack.U[2][i] = quint16(Param(c, 26));
        rack.U[3][i] = quint16(Param(c, 27));
    }
}

void CExtWtDlg::BuildModuleControls() {
    auto* group = static_cast<QGroupBox*>(GetDlgItem(IDC_RATE_GROUP));
    group->setTitle(SysText("15"));
    group->setFont(GetBoldFont());
    static_cast<QLabel*>(GetDlgItem(IDC_RATE_LABEL))->setText(SysText("228"));
    // The button group and its connection are made once; a repeated call only refreshes the texts
    // and the checked button.
    if (!m_pRates) {
        // The click sets the rate at once, before anything else sees it.
        m_pRates = new QButtonGroup(this);
        static const char* const kRates[] = {"1ms", "3ms", "6ms"};
        for (int i = 0; i < 3; ++i) {
            auto* radio = static_cast<QRadioButton*>(GetDlgItem(IDC_RATE_FIRST + i));
            radio->setText(QString::fromLatin1(kRates[i]));
            // The button ids 0 to 2 are the rate codes themselves, so the clicked id can be stored
            // unchanged.
            m_pRates->addButton(radio, i);
        }
        connect(m_pRates, &QButtonGroup::idClicked, this, [this](int id) { m_nSampleRate = id; });
    }
    // Needs a rate from 0 to 2, since button() returns null for an unknown id; both loads see to
    // that. Checking a button from code does not emit idClicked.
    m_pRates->button(m_nSampleRate)->setChecked(true);
}

void CExtWtDlg::FillChannel(int c) {
    const auto& v = m_values[size_t(c)];
    static const char* const kFlagKeys[] = {"1", "27", "229", "230", "231"};
    for (int i = 0; i < 5; ++i) {
        auto* box = Ctl<QCheckBox>(c, IDC_FLAG_FIRST + i);
        box->setText(SysText(kFlagKeys[i]));
        // Box i stands for bit i: flags 5 check the first and the third box.
        box->setChecked(v[VALUE_FLAGS] & (1u << i));
    }
    // Bits 0 to 3 hold the filter mode, bit 4 the trigger, bit 5 the display and bits 6 and 7 the
    // processing. So 0x61 means filter mode 1, trigger 0, display 1 and processing 1.
    const quint32 modes = v[VALUE_MODES];
    Ctl<QLabel>(c, kFilterModeLabel)->setText(SysText("233"));
    auto* filter = Ctl<QComboBox>(c, IDC_FILTER_MODE);
    SetItems(filter, KeyTexts({"1124", "1125", "1126", "1127", "1176"}));
    SelectOrFirst(filter, int(modes & 0x0F));
    Ctl<QLabel>(c, IDC_FILTER_PARAM_LABEL)->setText(SysText("3"));
    Ctl<QLineEdit>(c, IDC_FILTER_PARAM)->setText(QString::number(Param(c, 18)));
    // Called by hand, as the signal is connected only further down, and after the text is set,
    // because it limits that text: a stored 300 in mode 1 shows as 255.
    OnFilterModeChanged(c);
    Ctl<QLabel>(c, kSensitivityLabel)->setText(SysText("232"));
    auto* sensitivity = Ctl<QComboBox>(c, IDC_SENSITIVITY);
    SetItems(sensitivity, {u"1mV/V"_qs, u"2mV/V"_qs, u"4mV/V"_qs, u"6mV/V"_qs});
    SelectOrFirst(sensitivity, int(Param(c, 16)));
    for (const tagWeighParam& p : kEditParams) {
        Ctl<QLabel>(c, p.labelId)->setText(SysText(p.labelKey));
        const quint32 value = Param(c, p.number);
        // Numbers 26 and 27 are signed 16-bit values, so 65535 shows as -1. For 19 and 24, also 16
        // bits wide, it shows as 65535.
        Ctl<QLineEdit>(c, p.id)->setText(p.bits == 16 && p.number >= 26 ? QString::number(qint16(value))
                                                                        : QString::number(qint32(value)));
    }
    Ctl<QLabel>(c, kProcessingLabel)->setText(SysText("1143"));
    auto* processing = Ctl<QComboBox>(c, IDC_PROCESSING);
    SetItems(processing,
             {platform::FormatText(SysText("1144"), 0), platform::FormatText(SysText("1144"), 1)});
    SelectOrFirst(processing, int(modes >> 6) & 3);
    Ctl<QLabel>(c, kDisplayLabel)->setText(SysText("1145"));
    auto* display = Ctl<QComboBox>(c, IDC_DISPLAY);
    SetItems(display, KeyTexts({"1146", "1147"}));
    // A single bit always fits the two entries, so the index is set directly.
    display->setCurrentIndex(int(modes >> 5) & 1);
    Ctl<QLabel>(c, kTriggerLabel)->setText(SysText("1148"));
    auto* trigger = Ctl<QComboBox>(c, IDC_TRIGGER);
    SetItems(trigger, KeyTexts({"1149", "1150"}));
    trigger->setCurrentIndex(int(modes >> 4) & 1);
    // Connected after the list is filled and selected, so that filling does not run the handler in
    // between.
    connect(filter, &QComboBox::currentIndexChanged, this, [this, c] { OnFilterModeChanged(c); });
    for (const tagKeptParam& p : kKeptParams)
        ShowKeptOnLeaving(Ctl<QLineEdit>(c, p.id), Ctl<QLabel>(c, p.labelId), p);
}

// Rewrites the text for the new mode, so limits add up over several changes: 200 in mode 1 becomes
// 63 in mode 2 and stays 63 back in mode 1. Mode 3 then makes it 65599, high 1 and low 63. Mode 0
// only hides the field and leaves its text.
void CExtWtDlg::OnFilterModeChanged(int c) {
    const int mode = Ctl<QComboBox>(c, IDC_FILTER_MODE)->currentIndex();
    auto* edit = Ctl<QLineEdit>(c, IDC_FILTER_PARAM);
    edit->setVisible(mode != 0);
    Ctl<QLabel>(c, IDC_FILTER_PARAM_LABEL)->setVisible(mode != 0);
    if (mode != 0)
        edit->setText(QString::number(LimitFilterParameter(mode, g_StrToUInt32(edit->text()))));
}

// Refuses nothing: fields with limits go through the limit functions, so an entry the user never
// left is still stored within its range.
void CExtWtDlg::ReadChannel(int c) {
    auto& v = m_values[size_t(c)];
    quint32 flags = 0;
    for (int i = 0; i < 5; ++i)
        if (Ctl<QCheckBox>(c, IDC_FLAG_FIRST + i)->isChecked())
            flags |= 1u << i;
    v[VALUE_FLAGS] = flags;
    const int mode = Ctl<QComboBox>(c, IDC_FILTER_MODE)->currentIndex();
    // The factors put each index into its own bits, so adding works like combining them. Filter
    // mode 2 with processing 1, display 0 and trigger 1 gives 2 + 64 + 16 = 82.
    v[VALUE_MODES] = quint32(mode) + 64u * quint32(Ctl<QComboBox>(c, IDC_PROCESSING)->currentIndex()) +
                     32u * quint32(Ctl<QComboBox>(c, IDC_DISPLAY)->currentIndex()) +
                     16u * quint32(Ctl<QComboBox>(c, IDC_TRIGGER)->currentIndex());
    // Stored even while hidden, so that mode 0 stores 0.
    Param(c, 18) = LimitFilterParameter(mode, g_StrToUInt32(Ctl<QLineEdit>(c, IDC_FILTER_PARAM)->text()));
    Param(c, 16) = quint32(Ctl<QComboBox>(c, IDC_SENSITIVITY)->currentIndex());
    auto text = [&](int id) { return Ctl<QLineEdit>(c, id)->text(); };
    // Cuts to 16 bits before any limit is applied, so 65541 counts as 5.
    auto low16 = [&](int id) { return quint16(g_StrToUInt32(text(id))); };
    Param(c, 17) = g_StrToUInt32(text(IDC_RANGE_MAX));
    Param(c, 20) = g_StrToUInt32(text(IDC_STABLE_RANGE));
    Param(c, 19) = LimitStabilityCount(low16(IDC_STABLE_COUNT));
    Param(c, 24) = LimitZeroTrackingTime(low16(IDC_ZERO_TIME));
    Param(c, 23) = g_StrToUInt32(text(IDC_ZERO_RANGE));
    Param(c, 21) = quint32(LimitZeroUpper(g_StrToInt32(text(IDC_ZERO_UPPER))));
    Param(c, 22) = quint32(LimitZeroLower(g_StrToInt32(text(IDC_ZERO_LOWER))));
    Param(c, 25) = g_StrToUInt32(text(IDC_DYN_FILTER));
    Param(c, 26) = low16(IDC_DYN_SAMPLES);
    Param(c, 27) = low16(IDC_DYN_DELAY);
}
