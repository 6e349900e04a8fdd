/*
 * Edits an analog output module channel by channel, in a dialog that repeats one control template
 * per channel. A load method unpacks the slot module or the extension module into parallel vectors
 * of mode, stop behaviour and preset, CreateControls shows them in the widgets, and the store
 * methods first read the widgets back into the vectors and then write the record. What is stored
 * is the digital preset; the analog value exists on screen alone and is derived from it when the
 * dialog opens. From then on ConvertPresetValue keeps the two edits in step when the range, the
 * digital range or the typed text changes.
 */
#include "ladrion/ethercat/analogoutputdlg.h"

#include "ladrion/ethercat/analoginputdlg.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

// The sign of the low end matters beyond this function: ConvertPresetValue takes a low end of 0 or
// more as a range without a negative half.
tagValueRange AnalogOutputSpan(int code) {
    switch (code) {
    case 1:
        return {0, 20};
    case 2:
        return {4, 20};
    default:
        return {-10, 10};
    }
}

namespace {

using Dlg = CEtherCATDaDlgNew;

constexpr std::array<tagModuleElemEdit, 3> kElemEdits{{
    {2340, 2396, "48"},
    {2341, 2397, "49"},
    {2342, 2398, "50"},
}};

constexpr int kRangeLabel = 2388;
constexpr int kDigitalRangeLabel = 2390;
constexpr int kStopLabel = 2391;
constexpr int kAnalogLabel = 2392;
constexpr int kDigitalLabel = 2393;
constexpr int kEqualsLabel = 2395;
constexpr int kGroupTop = 50;

// The rows are offsets from g, so changing kGroupTop moves the block as a whole. The output
// element row at g + 106 is the lowest one, and CreateControls hides it for a slot module.
const std::vector<tagTemplateControl>& Channel() {
    using namespace tpl;
    constexpr int g = kGroupTop;
    static const std::vector<tagTemplateControl> controls{
        Group(CModuleDialogBase::IDC_CHANNEL_GROUP, {7, g, 567, 134}),
        Check(Dlg::IDC_ENABLE, g + 12, 0),
        Label(kRangeLabel, g + 26, 0),
        Combo(Dlg::IDC_RANGE, g + 26, 0),
        Label(kDigitalRangeLabel, g + 26, 1),
        Radio(Dlg::IDC_DIGITAL_20000, {200, g + 37, 62, 10}),
        Radio(Dlg::IDC_DIGITAL_32000, {264, g + 37, 62, 10}),
        Radio(Dlg::IDC_DIGITAL_27648, {328, g + 37, 56, 10}),
        Label(kStopLabel, g + 54, 0, 2),
        Radio(Dlg::IDC_STOP_CLEAR, {13, g + 65, 120, 10}),
        Radio(Dlg::IDC_STOP_HOLD, {137, g + 65, 120, 10}),
        Radio(Dlg::IDC_STOP_PRESET, {261, g + 65, 120, 10}),
        Label(kAnalogLabel, g + 80, 0),
        {Dlg::IDC_ANALOG, "EDIT", 0, {13, g + 90, 140, 12}},
        {Dlg::IDC_UNIT, "STATIC", 0, {157, g + 92, 20, 8}},
        {kEqualsLabel, "STATIC", 0, {182, g + 92, 10, 8}},
        Label(kDigitalLabel, g + 80, 1),
        Edit(Dlg::IDC_DIGITAL, g + 80, 1),
        Label(Dlg::IDC_OUTPUT_LABEL, g + 106, 0),
        Edit(Dlg::IDC_OUTPUT_ELEM, g + 106, 0),
    };
    return controls;
}

} // namespace

CEtherCATDaDlgNew::CEtherCATDaDlgNew(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent)
    : CModuleDialogBase(IDD, module, extModule, kElemEdits, parent) {
    // The size of 581 by 190 encloses the group box, which ends at 7 + 567 = 574 across and 50 +
    // 134 = 184 down.
    CreateTemplateControls(*this, Channel(), {581, kGroupTop + 140});
}

// Gives the vectors and the name list the same length, so an index below m_nChannels is valid in
// each of them. Old contents are dropped; with 0 channels the loops over channels do nothing.
void CEtherCATDaDlgNew::Resize(int channels) {
    m_nChannels = channels;
    m_mode.assign(size_t(channels), 0);
    m_stop.assign(size_t(channels), 0);
    m_preset.assign(size_t(channels), 0);
    m_elems = QStringList(QList<QString>(channels));
}

void CEtherCATDaDlgNew::LoadModule(const tagEtherCATModule& module) {
    m_nVariant = AnalogSignalVariant(module.strName);
    Resize(CappedChannelCount(module));
    // The order mode, stop, preset has to match the one in StoreModule, or the values would come
    // back in each other's place.
    LoadChannelParams(module, std::array{&m_mode, &m_stop, &m_preset});
    // The preset is the signed low word, whatever the upper bits hold.
    for (qint32& preset : m_preset)
        preset = qint16(preset & 0xFFFF);
}

void CEtherCATDaDlgNew::LoadExtModule(const SpecModal& module) {
    const int type = module.nKind;
    // Type 29 is the current-only variant, type 30 the voltage-only one, and anything else offers
    // both kinds, with the same numbers that AnalogSignalVariant gives for a slot module.
    m_nVariant = type == 29 ? 1 : type == 30 ? 2 : 0;
    // Type 28 has four channels, types 29 and 30 have eight. An unknown type gets none and so
    // shows no channel.
    Resize(type == 28 ? 4 : type == 29 || type == 30 ? 8 : 0);
    for (int c = 0; c < m_nChannels; ++c) {
        m_mode[size_t(c)] = module.A[size_t(c)];
        m_stop[size_t(c)] = module.C[size_t(c)];
        // The word holds a signed value: 0xB1E0 is 45536 unsigned and becomes -20000 here.
        // StoreExtModule does the reverse.
        m_preset[size_t(c)] = qint16(module.W[0][size_t(c)]);
        m_elems[c] = module.R[0][size_t(c)];
    }
}

int CEtherCATDaDlgNew::CreateControls() {
    if (!IsExtension())
        FitChannelGroup(IDC_DIGITAL);
    const int extra = BuildChannels(Channel());
    std::vector<tagRangeEntry> ranges;
    // A current-only module leaves out code 0 and a voltage-only module leaves out codes 1 and 2.
    // The row therefore does not equal the code, which is why the code travels as item data.
    if (m_nVariant != 1)
        ranges.push_back({SysText("3984005"), 0});
    if (m_nVariant != 2) {
        ranges.push_back({SysText("3967002"), 1});
        ranges.push_back({SysText("3967003"), 2});
    }
    const QString outputText = SysText("60") + SysText("3967010");
    for (int c = 0; c < m_nChannels; ++c) {
        const quint32 mode = quint32(m_mode[size_t(c)]);
        auto* enable = Ctl<QCheckBox>(c, IDC_ENABLE);
        enable->setText(SysText("1"));
        enable->setChecked(mode & 0x80);
        Ctl<QLabel>(c, kRangeLabel)->setText(SysText("2"));
        auto* range = Ctl<QComboBox>(c, IDC_RANGE);
        range->clear();
        for (const tagRangeEntry& entry : ranges)
            range->addItem(entry.text, entry.code);
        // The low four bits of the mode are the range code. findData gives -1 for a code the
        // variant does not offer, such as code 0 on a current-only module, hence the selection
        // through SelectOrFirst.
        SelectOrFirst(range, range->findData(int(mode & 0x0F)));
        Ctl<QLabel>(c, kDigitalRangeLabel)->setText(SysText("7"));
        Ctl<QRadioButton>(c, IDC_DIGITAL_20000)->setText(SysText("3984007"));
        Ctl<QRadioButton>(c, IDC_DIGITAL_32000)->setText(SysText("3967006"));
        Ctl<QRadioButton>(c, IDC_DIGITAL_27648)->setText(SysText("3967007"));
        // The button is hidden but stays in the radio group, so a stored 0x40 can still be checked
        // and is written back as long as the user picks no other digital range.
        Ctl(c, IDC_DIGITAL_27648)->hide();
        QButtonGroup* digital =
            MakeRadioGroup({Ctl(c, IDC_DIGITAL_20000), Ctl(c, IDC_DIGITAL_32000), Ctl(c, IDC_DIGITAL_27648)});
        // If both bits are set, 0x20 wins; with neither, the range is 20000. A mode of 0xA1 thus
        // means enabled, 32000 and range code 1.
        const int digitalId = (mode & 0x20)   ? IDC_DIGITAL_32000
                              : (mode & 0x40) ? IDC_DIGITAL_27648
                                              : IDC_DIGITAL_20000;
        Ctl<QRadioButton>(c, digitalId)->setChecked(true);
        Ctl<QLabel>(c, kStopLabel)->setText(SysText("9"));
        Ctl<QRadioButton>(c, IDC_STOP_CLEAR)->setText(SysText("10"));
        Ctl<QRadioButton>(c, IDC_STOP_HOLD)->setText(SysText("11"));
        Ctl<QRadioButton>(c, IDC_STOP_PRESET)->setText(SysText("12"));
        QButtonGroup* stop =
            MakeRadioGroup({Ctl(c, IDC_STOP_CLEAR), Ctl(c, IDC_STOP_HOLD), Ctl(c, IDC_STOP_PRESET)});
        // 2 is preset, 1 is hold, and any other stored value is shown as clear.
        const qint32 stopMode = m_stop[size_t(c)];
        Ctl<QRadioButton>(c, stopMode == 2   ? IDC_STOP_PRESET
                             : stopMode == 1 ? IDC_STOP_HOLD
                                             : IDC_STOP_CLEAR)
            ->setChecked(true);
        Ctl<QLabel>(c, kAnalogLabel)->setText(SysText("13"));
        Ctl<QLineEdit>(c, IDC_ANALOG)->clear();
        Ctl<QLabel>(c, kEqualsLabel)->setText(u"="_qs);
        Ctl<QLabel>(c, kDigitalLabel)->setText(SysText("14"));
        // This edit is output for the user but input for the first conversion, so it must hold the
        // stored preset before OnModeChanged runs below.
        auto* digitalEdit = Ctl<QLineEdit>(c, IDC_DIGITAL);
        digitalEdit->setText(QString::number(m_preset[size_t(c)]));
        digitalEdit->setEnabled(false);
        auto* label = Ctl<QLabel>(c, IDC_OUTPUT_LABEL);
        label->setText(outputText);
        label->setVisible(IsExtension());
        auto* elem = Ctl<QLineEdit>(c, IDC_OUTPUT_ELEM);
        elem->setText(IsExtension() ? m_elems[c] : QString());
        elem->setVisible(IsExtension());
        // The empty analog edit takes the stored digital preset first.
        OnModeChanged(c);
        UpdatePresetEdit(c);
        // The signals are connected after the channel is filled, because clearing and filling the
        // range list changes its current index and would start a conversion on half-filled
        // controls.
        connect(digital, &QButtonGroup::buttonClicked, this, [this, c] { ConvertPresetValue(c, true); });
        connect(stop, &QButtonGroup::buttonClicked, this, [this, c] { UpdatePresetEdit(c); });
        connect(range, &QComboBox::currentIndexChanged, this, [this, c] { OnModeChanged(c); });
        // textEdited reports typing but not setText, so the conversion does not trigger itself.
        // Empty text is skipped, since the conversion would at once refill the edit the user is
        // clearing, and there is no clamping while a number is still being typed.
        connect(Ctl<QLineEdit>(c, IDC_ANALOG), &QLineEdit::textEdited, this, [this, c](const QString& text) {
            if (!text.isEmpty())
                ConvertPresetValue(c, false);
        });
    }
    return extra;
}

int CEtherCATDaDlgNew::RangeCode(int c) const {
    return Ctl<QComboBox>(c, IDC_RANGE)->currentData().toInt();
}

// Maps linearly between the two ranges. With -10 to 10 V and 20000, 5 V gives 15 / 20 * 40000 -
// 20000 = 10000; with 4 to 20 mA and 32000, 12 mA gives 8 / 16 * 32000 = 16000.
quint32 CEtherCATDaDlgNew::ConvertPresetValue(int c, bool clamp) {
    const tagValueRange analog = AnalogOutputSpan(RangeCode(c));
    double dlo = -20000, dhi = 20000;
    if (Ctl<QRadioButton>(c, IDC_DIGITAL_32000)->isChecked())
        dlo = -32000, dhi = 32000;
    else if (Ctl<QRadioButton>(c, IDC_DIGITAL_27648)->isChecked())
        dlo = -27648, dhi = 27648;
    // Current ranges start at digital 0, so 4 mA on the 4 to 20 mA range is 0 and not a negative
    // number.
    if (analog.low >= 0)
        dlo = 0;
    auto* analogEdit = Ctl<QLineEdit>(c, IDC_ANALOG);
    auto* digitalEdit = Ctl<QLineEdit>(c, IDC_DIGITAL);
    QString analogText = analogEdit->text();
    qint64 digital = 0;
    if (analogText.isEmpty()) {
        // The digital value is brought into the range before it is converted: 30000 under the
        // 20000 range becomes 20000, shown as the top of the analog range.
        const qint64 v = std::clamp<qint64>(g_StrToInt32(digitalEdit->text()), qint64(dlo), qint64(dhi));
        analogText =
            QString::asprintf("%f", analog.low + double(v - dlo) / (dhi - dlo) * (analog.high - analog.low));
        digital = v;
    } else {
        double a = g_StrToDouble(analogText);
        // After a range change the analog number is kept and the digital one recalculated: 15 mA
        // switched to the voltage range is cut to 10 V.
        if (clamp && (a > analog.high || a < analog.low)) {
            a = std::clamp(a, analog.low, analog.high);
            analogText = QString::asprintf("%f", a);
        }
        // "%d" of the real: a number typed past the 32-bit range stays at its end, with its sign.
        digital = g_TruncToInt32((a - analog.low) / (analog.high - analog.low) * (dhi - dlo) + dlo);
    }
    // setText moves the cursor to the end, so unchanged text is left alone while the user types in
    // the middle of it.
    if (analogEdit->text() != analogText)
        analogEdit->setText(analogText);
    digitalEdit->setText(QString::number(digital));
    return g_StrToUInt32(digitalEdit->text());
}

// Clamps because the number typed for the former range may lie outside the new one.
void CEtherCATDaDlgNew::OnModeChanged(int c) {
    Ctl<QLabel>(c, IDC_UNIT)
        ->setText(SysText(RangeCode(c) == 1 || RangeCode(c) == 2 ? "3967000" : "3967001"));
    ConvertPresetValue(c, true);
}

// With clear or hold the analog text stays visible but locked, and ReadChannels then stores a
// preset of 0 instead of it.
void CEtherCATDaDlgNew::UpdatePresetEdit(int c) {
    Ctl(c, IDC_ANALOG)->setEnabled(Ctl<QRadioButton>(c, IDC_STOP_PRESET)->isChecked());
}

// Builds the mode anew from the controls: enabled, 32000 and 4 to 20 mA give 0x80 | 0x20 | 2 =
// 0xA2.
void CEtherCATDaDlgNew::ReadChannels() {
    for (int c = 0; c < m_nChannels; ++c) {
        qint32 mode = RangeCode(c);
        if (Ctl<QCheckBox>(c, IDC_ENABLE)->isChecked())
            mode |= 0x80;
        if (Ctl<QRadioButton>(c, IDC_DIGITAL_32000)->isChecked())
            mode |= 0x20;
        if (Ctl<QRadioButton>(c, IDC_DIGITAL_27648)->isChecked())
            mode |= 0x40;
        m_mode[size_t(c)] = mode;
        const qint32 stop = Ctl<QRadioButton>(c, IDC_STOP_PRESET)->isChecked() ? 2
                            : Ctl<QRadioButton>(c, IDC_STOP_HOLD)->isChecked() ? 1
                                                                               : 0;
        m_stop[size_t(c)] = stop;
        // Converts once more with clamping, because typing alone leaves an analog value beyond the
        // range as it is.
        m_preset[size_t(c)] = stop == 2 ? qint32(ConvertPresetValue(c, true)) : 0;
        if (IsExtension())
            m_elems[c] = Ctl<QLineEdit>(c, IDC_OUTPUT_ELEM)->text().trimmed();
    }
}

void CEtherCATDaDlgNew::StoreModule(tagEtherCATModule& module) {
    ReadChannels();
    StoreChannelParams(module, std::array{&m_mode, &m_stop, &m_preset});
}

void CEtherCATDaDlgNew::StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) {
    ReadChannels();
    // kSpecChannels also bounds the loop, so the channel count cannot lead past the channels of
    // the record.
    for (int c = 0; c < m_nChannels && c < kSpecChannels; ++c) {
        module.A[size_t(c)] = quint8(m_mode[size_t(c)]);
        module.C[size_t(c)] = quint8(m_stop[size_t(c)]);
        module.W[0][size_t(c)] = quint16(m_preset[size_t(c)] & 0xFFFF);
        module.R[0][size_t(c)] = m_elems[c];
        AddModuleVariable(m_elems[c], ZQM_DATA_INT, newVariables);
    }
}

// Numbers the channels consecutively: letters "D" and first 100 give D100 to D103 on four
// channels. The names reach the record when the dialog is stored.
void CEtherCATDaDlgNew::AssignFurther(const QString& letters, int first) {
    for (int c = 0; c < m_nChannels; ++c)
        Ctl<QLineEdit>(c, IDC_OUTPUT_ELEM)->setText(letters + QString::number(first + c));
}
