/*
 * Edits the per-channel settings of an analog input module, held either as EtherCAT module
 * parameters or in the A, B and R arrays of a SpecModal. A load method sets the channel count and
 * signal variant and fills one vector each for mode, filter and flags; CreateControls builds the
 * controls from them, so loading has to come first. On storing, ReadChannels packs the controls
 * back into the same vectors before they are written out. The mode holds the range code in bits 0
 * to 3, 0x20 for the 32000 digital choice, 0x40 for first order and 0x80 for enable.
 */
#include "ladrion/ethercat/analoginputdlg.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The match is case sensitive and -I is tested first, so a name holding both -I and -V gives 1. A
// name with neither gives 0, which puts no limit on the ranges offered.
int AnalogSignalVariant(const QString& moduleName) {
    if (moduleName.contains(u"-I"))
        return 1;
    return moduleName.contains(u"-V") ? 2 : 0;
}

// The number in an entry is the code kept in the mode, not its list position. Variant 0 gets codes
// 0, 1 and 2, variant 1 gets 1 and 2, and variant 2 gets only 0.
std::vector<tagRangeEntry> AnalogInputRanges(int variant) {
    std::vector<tagRangeEntry> ranges;
    if (variant != 1)
        ranges.push_back({SysText("3984005"), 0});
    if (variant != 2) {
        ranges.push_back({SysText("3984006"), 1});
        ranges.push_back({SysText("3967003"), 2});
    }
    return ranges;
}

namespace {

using Dlg = CEtherCATAdDlgNew;

constexpr std::array<tagModuleElemEdit, 3> kElemEdits{{
    {2338, 2391, "48"},
    {2339, 2392, "49"},
    {2340, 2393, "50"},
}};

constexpr int kRangeLabel = 2388;
constexpr int kFilterLabel = 2389;
constexpr int kDigitalLabel = 2390;
constexpr int kGroupTop = 50;

// The template controls of channel 0 in the order they are made per channel.
const std::vector<tagTemplateControl>& Channel() {
    using namespace tpl;
    constexpr int g = kGroupTop;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<tagTemplateControl> controls{
        Group(CModuleDialogBase::IDC_CHANNEL_GROUP, {7, g, 567, 84}),
        Check(Dlg::IDC_ENABLE, g + 12, 0),
        Check(Dlg::IDC_FIRST_ORDER, g + 12, 1),
        Label(kRangeLabel, g + 26, 0),
        Combo(Dlg::IDC_RANGE, g + 26, 0),
        Label(kFilterLabel, g + 26, 1),
        Combo(Dlg::IDC_FILTER, g + 26, 1),
        Check(Dlg::IDC_PEAK_HOLD, g + 54, 1),
        Check(Dlg::IDC_OVER_RANGE, g + 54, 2),
        Check(Dlg::IDC_UNDERFLOW, g + 66, 1),
        Label(kDigitalLabel, g + 26, 2),
        Radio(Dlg::IDC_DIGITAL_20000, {387, g + 37, 62, 10}),
        Radio(Dlg::IDC_DIGITAL_32000, {451, g + 37, 62, 10}),
        Radio(Dlg::IDC_DIGITAL_27648, {515, g + 37, 56, 10}),
        Check(Dlg::IDC_WIRE_BREAK, g + 66, 2),
        Label(Dlg::IDC_SAMPLE_LABEL, g + 54, 0),
        Edit(Dlg::IDC_SAMPLE_ELEM, g + 54, 0),
    };
    return controls;
}

// Each flag bit and its hidden check box.
constexpr std::pair<int, quint32> kFlagBoxes[] = {
    {Dlg::IDC_PEAK_HOLD, 1},
    {Dlg::IDC_WIRE_BREAK, 2},
    {Dlg::IDC_OVER_RANGE, 4},
    {Dlg::IDC_UNDERFLOW, 8},
};

} // namespace

CEtherCATAdDlgNew::CEtherCATAdDlgNew(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent)
    : CModuleDialogBase(IDD, module, extModule, kElemEdits, parent) {
    // The channel group ends at 50 + 84 = 134 and the dialog at 50 + 90 = 140, which leaves a
    // margin of 6 below it.
    CreateTemplateControls(*this, Channel(), {581, kGroupTop + 90});
}

void CEtherCATAdDlgNew::LoadModule(const tagEtherCATModule& module) {
    m_nVariant = AnalogSignalVariant(module.strName);
    m_nChannels = CappedChannelCount(module);
    m_mode.assign(size_t(m_nChannels), 0);
    m_filter.assign(size_t(m_nChannels), 0);
    m_flags.assign(size_t(m_nChannels), 0);
    m_elems = QStringList(QList<QString>(m_nChannels));
    // The order mode, filter, flags has to match the one in StoreModule, or the values would
    // change places between loading and storing.
    LoadChannelParams(module, std::array{&m_mode, &m_filter, &m_flags});
}

void CEtherCATAdDlgNew::LoadExtModule(const SpecModal& module) {
    // The kind alone fixes channel count and variant; no name is examined. An unknown kind gives
    // zero channels, so the vectors stay empty and the per-channel loops do nothing.
    switch (module.nKind) {
    case 25:
        m_nChannels = 4, m_nVariant = 0;
        break;
    case 26:
        m_nChannels = 8, m_nVariant = 1;
        break;
    case 27:
        m_nChannels = 8, m_nVariant = 2;
        break;
    default:
        m_nChannels = 0, m_nVariant = 0;
        break;
    }
    m_mode.assign(size_t(m_nChannels), 0);
    m_filter.assign(size_t(m_nChannels), 0);
    // Flags start at zero for an extension module and StoreExtModule does not write them.
    m_flags.assign(size_t(m_nChannels), 0);
    m_elems.clear();
    for (int c = 0; c < m_nChannels; ++c) {
        m_mode[size_t(c)] = module.A[size_t(c)];
        m_filter[size_t(c)] = module.B[size_t(c)];
        m_elems << module.R[0][size_t(c)];
    }
}

int CEtherCATAdDlgNew::CreateControls() {
    const bool firstOrder = DisplayFilter() & 1;
    if (!IsExtension())
        FitChannelGroup(IDC_RANGE);
    const int extra = BuildChannels(Channel());
    const QString enable = SysText("1"), firstOrderText = SysText("1158"), rangeText = SysText("2"),
                  filterText = SysText("3"), digitalText = SysText("7");
    const QString sampleText = SysText("51") + SysText("3967010");
    const std::vector<tagRangeEntry> ranges = AnalogInputRanges(m_nVariant);
    QStringList filters;
    for (int i = 0; i < 256; ++i)
        filters << QString::number(i);
    for (int c = 0; c < m_nChannels; ++c) {
        const quint32 mode = quint32(m_mode[size_t(c)]), flags = quint32(m_flags[size_t(c)]);
        auto* enableBox = Ctl<QCheckBox>(c, IDC_ENABLE);
        enableBox->setText(enable);
        enableBox->setChecked(mode & 0x80);
        auto* firstOrderBox = Ctl<QCheckBox>(c, IDC_FIRST_ORDER);
        firstOrderBox->setText(firstOrderText);
        // Without bit 0 of the display filter the box is hidden and unchecked, and ReadChannels
        // then leaves 0x40 out of the mode.
        firstOrderBox->setVisible(firstOrder);
        firstOrderBox->setChecked(firstOrder && (mode & 0x40));
        Ctl<QLabel>(c, kRangeLabel)->setText(rangeText);
        auto* range = Ctl<QComboBox>(c, IDC_RANGE);
        range->clear();
        for (const tagRangeEntry& entry : ranges)
            range->addItem(entry.text, entry.code);
        // Selection goes by code because positions differ: mode 0x82 has code 2, which is index 2
        // in variant 0 but index 1 in variant 1. findData gives -1 when the variant lacks the
        // code, such as code 0 in variant 1.
        SelectOrFirst(range, range->findData(int(mode & 0x0F)));
        Ctl<QLabel>(c, kFilterLabel)->setText(filterText);
        auto* filter = Ctl<QComboBox>(c, IDC_FILTER);
        SetItems(filter, filters);
        SelectStored(filter, m_filter[size_t(c)]);
        // These keys run parallel to kFlagBoxes, so reordering one needs the same change in the
        // other.
        static const char* const kFlagKeys[] = {"4", "8", "5", "6"};
        for (size_t f = 0; f < std::size(kFlagBoxes); ++f) {
            auto* box = Ctl<QCheckBox>(c, kFlagBoxes[f].first);
            box->setText(SysText(kFlagKeys[f]));
            box->setChecked(flags & kFlagBoxes[f].second);
            box->setEnabled(true);
            // The hidden boxes still carry the stored flags: ReadChannels collects them again, so
            // bits the user cannot see survive an edit.
            box->hide();
        }
        Ctl<QLabel>(c, kDigitalLabel)->setText(digitalText);
        Ctl<QRadioButton>(c, IDC_DIGITAL_20000)->setText(SysText("3984007"));
        Ctl<QRadioButton>(c, IDC_DIGITAL_32000)->setText(SysText("3967006"));
        auto* hidden = Ctl<QRadioButton>(c, IDC_DIGITAL_27648);
        hidden->setText(SysText("3967007"));
        hidden->hide();
        MakeRadioGroup({Ctl(c, IDC_DIGITAL_20000), Ctl(c, IDC_DIGITAL_32000), hidden});
        Ctl<QRadioButton>(c, (mode & 0x20) ? IDC_DIGITAL_32000 : IDC_DIGITAL_20000)->setChecked(true);
        auto* label = Ctl<QLabel>(c, IDC_SAMPLE_LABEL);
        label->setText(sampleText);
        label->setVisible(IsExtension());
        auto* elem = Ctl<QLineEdit>(c, IDC_SAMPLE_ELEM);
        elem->setText(IsExtension() ? m_elems.value(c) : QString());
        elem->setVisible(IsExtension());
        // Connected after the stored range is selected, so filling the list does not run
        // OnRangeChanged and clear a stored wire break flag.
        connect(range, &QComboBox::currentIndexChanged, this, [this, c] { OnRangeChanged(c); });
    }
    return extra;
}

// Wire break goes only with range code 2. Moving to another range clears the hidden box, and with
// it flag bit 2 on the next ReadChannels.
void CEtherCATAdDlgNew::OnRangeChanged(int c) {
    auto* wireBreak = Ctl<QCheckBox>(c, IDC_WIRE_BREAK);
    const bool current420 = Ctl<QComboBox>(c, IDC_RANGE)->currentData().toInt() == 2;
    wireBreak->setEnabled(current420);
    if (!current420)
        wireBreak->setChecked(false);
}

void CEtherCATAdDlgNew::ReadChannels() {
    const bool firstOrder = DisplayFilter() & 1;
    for (int c = 0; c < m_nChannels; ++c) {
        // The mode is built afresh, not merged with the old value. Range code 2 with enable and
        // the 32000 choice gives 0x02 + 0x80 + 0x20 = 0xA2.
        qint32 mode = Ctl<QComboBox>(c, IDC_RANGE)->currentData().toInt();
        if (Ctl<QCheckBox>(c, IDC_ENABLE)->isChecked())
            mode |= 0x80;
        if (firstOrder && Ctl<QCheckBox>(c, IDC_FIRST_ORDER)->isChecked())
            mode |= 0x40;
        if (Ctl<QRadioButton>(c, IDC_DIGITAL_32000)->isChecked())
            mode |= 0x20;
        m_mode[size_t(c)] = mode;
        m_filter[size_t(c)] = qint32(ChosenOr(Ctl<QComboBox>(c, IDC_FILTER), m_filter[size_t(c)]));
        qint32 flags = 0;
        for (const auto& [id, bit] : kFlagBoxes)
            if (Ctl<QCheckBox>(c, id)->isChecked())
                flags |= qint32(bit);
        m_flags[size_t(c)] = flags;
        if (IsExtension())
            m_elems[c] = Ctl<QLineEdit>(c, IDC_SAMPLE_ELEM)->text().trimmed();
    }
}

void CEtherCATAdDlgNew::StoreModule(tagEtherCATModule& module) {
    ReadChannels();
    StoreChannelParams(module, std::array{&m_mode, &m_filter, &m_flags});
}

void CEtherCATAdDlgNew::StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) {
    ReadChannels();
    // The second bound keeps the index inside the SpecModal arrays. The largest mode, 0xE2, fits
    // the byte it is narrowed to.
    for (int c = 0; c < m_nChannels && c < kSpecChannels; ++c) {
        module.A[size_t(c)] = quint8(m_mode[size_t(c)]);
        module.B[size_t(c)] = quint8(m_filter[size_t(c)]);
        module.R[0][size_t(c)] = m_elems[c];
        AddModuleVariable(m_elems[c], ZQM_DATA_INT, newVariables);
    }
}

// Numbers the channels upward from the first operand: letters D and first 100 with four channels
// give D100 to D103. Only the edits change; m_elems follows when ReadChannels runs.
void CEtherCATAdDlgNew::AssignFurther(const QString& letters, int first) {
    for (int c = 0; c < m_nChannels; ++c)
        Ctl<QLineEdit>(c, IDC_SAMPLE_ELEM)->setText(letters + QString::number(first + c));
}
