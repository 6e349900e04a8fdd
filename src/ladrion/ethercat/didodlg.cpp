/*
 * Edits the filter times and network-loss behaviour of one digital module, held in memory as a
 * filter index per input channel and two 0/1 arrays per output channel. Loading derives the
 * channel counts from the module's kind or type, clears the arrays and unpacks the record into
 * them. CreateControls then labels, hides and shifts the fixed set of controls, and DoDataExchange
 * carries values between arrays and controls. Storing pulls the controls back and repacks the
 * arrays into the record. The counts in m_channels steer the bit packing and the meaning of the
 * start parameters, so they have to be set before either is used.
 */
#include "ladrion/ethercat/didodlg.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/dialogfont.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

tagDiDoChannels DiDoChannelsOfKind(quint32 kind, quint32 channelCount) {
    // The cap is applied while the value is still unsigned, so a huge count cannot turn negative
    // in the cast: 0xFFFFFFFF becomes 1000 here and 4 after the clamp below.
    const int count = int(std::min<quint32>(channelCount, 1000));
    tagDiDoChannels channels;
    switch (kind) {
    case kModuleDigitalOutputs8:
        channels.outputs = count;
        break;
    case kModuleDigitalInputs:
        channels.inputs = count;
        break;
    case kModuleDigitalOutputs4:
        channels.outputs = count;
        channels.points = 4;
        break;
    // A kind not named above splits its channels evenly: 4 gives two inputs and two outputs, and
    // an odd count loses its last channel.
    default:
        channels.inputs = count / 2;
        channels.outputs = count / 2;
        break;
    }
    // The counts serve as loop bounds and visibility limits over arrays of kChannels entries, so a
    // larger count must not leave this function.
    channels.inputs = std::min(channels.inputs, CEtherCATDiDoDlg::kChannels);
    channels.outputs = std::min(channels.outputs, CEtherCATDiDoDlg::kChannels);
    return channels;
}

// The rows read inputs, outputs, points per output: type 37 has two of each with 8 points, type 36
// a single output with 4. An unknown type gets no channels, so its groups stay hidden and
// LoadExtModule takes no values from it.
tagDiDoChannels DiDoChannelsOfType(int typeCode) {
    switch (typeCode) {
    case 20:
        return {0, 1, 8};
    case 21:
        return {0, 2, 8};
    case 22:
        return {1, 0, 8};
    case 23:
        return {2, 0, 8};
    case 24:
        return {1, 1, 8};
    case 36:
        return {0, 1, 4};
    case 37:
        return {2, 2, 8};
    case 38:
        return {0, 4, 8};
    case 39:
        return {4, 0, 8};
    default:
        return {0, 0, 8};
    }
}

// Two decimals are printed in any case: index 3 reads "3 - 0.75ms" and 255 reads "255 - 63.75ms".
QString FilterTimeText(int index) {
    return index == 0 ? SysText("41") : QString::asprintf("%d - %.02fms", index, index * 0.25);
}

namespace {

constexpr std::array<tagModuleElemEdit, 3> kElemEdits{{
    {2338, 2388, "48"},
    {2339, 2389, "49"},
    {2340, 2390, "50"},
}};

// Dialog units: the element edits on top, the four filter groups in one row, the output groups below.
constexpr int kFilterTop = 46;
constexpr int kFilterHeight = 36;
// Works out to 88, with a step of 76, so the four output groups start at 88, 164, 240 and 316.
constexpr int kOutputTop = kFilterTop + kFilterHeight + 6;
constexpr int kOutputHeight = 72;
constexpr int kOutputStep = kOutputHeight + 4;
constexpr int kPointLeft = 64;
constexpr int kPointStep = 62;

// Built once on first use and shared by later dialogs. It holds controls for all four channels
// whatever the module has; InitChannelGroups hides the surplus.
const std::vector<tagTemplateControl>& Template() {
    using namespace tpl;
    static const std::vector<tagTemplateControl> controls = [] {
        std::vector<tagTemplateControl> c;
        for (int ch = 0; ch < CEtherCATDiDoDlg::kChannels; ++ch) {
            const auto& ids = CEtherCATDiDoDlg::kChannelIds[size_t(ch)];
            // The filter groups start at 7, 149, 291 and 433, so the last one ends at 569, inside
            // the 581 units given to the template.
            const int left = 7 + ch * 142;
            c.push_back(Group(ids.filterGroup, {left, kFilterTop, 136, kFilterHeight}));
            c.push_back({ids.filterList,
                         "COMBOBOX",
                         CScrollDialog::CBS_DROPDOWNLIST,
                         {left + 6, kFilterTop + 15, 124, 12}});
        }
        for (int ch = 0; ch < CEtherCATDiDoDlg::kChannels; ++ch) {
            const auto& ids = CEtherCATDiDoDlg::kChannelIds[size_t(ch)];
            const int top = kOutputTop + ch * kOutputStep;
            c.push_back(Group(ids.outputGroup, {7, top, 567, kOutputHeight}));
            c.push_back({ids.pointHeader, "STATIC", 0, {kPointLeft, top + 11, 500, 8}});
            c.push_back({ids.modeLabel, "STATIC", 0, {13, top + 25, 48, 8}});
            c.push_back({ids.valueLabel, "STATIC", 0, {13, top + 49, 48, 8}});
            for (int b = 0; b < CEtherCATDiDoDlg::kPoints; ++b) {
                const int left = kPointLeft + b * kPointStep;
                const auto radio = [&](int which, int y) {
                    return Radio(CEtherCATDiDoDlg::RadioId(ch, b, which), {left, y, 58, 10});
                };
                // Each pair's value 0 first, as the tab order runs.
                c.push_back(radio(CEtherCATDiDoDlg::RADIO_HOLD, top + 22));
                c.push_back(radio(CEtherCATDiDoDlg::RADIO_SET, top + 33));
                // OFF is added before ON although its id is the higher one (base + 3 against base
                // + 2), because OFF stands for the value 0.
                c.push_back(radio(CEtherCATDiDoDlg::RADIO_OFF, top + 46));
                c.push_back(radio(CEtherCATDiDoDlg::RADIO_ON, top + 57));
            }
        }
        return c;
    }();
    return controls;
}

} // namespace

CEtherCATDiDoDlg::CEtherCATDiDoDlg(tagEtherCATModule* module, SpecModal* extModule, QWidget* parent)
    : CModuleDialogBase(IDD, module, extModule, kElemEdits, parent) {
    CreateTemplateControls(*this, Template(), {581, kOutputTop + kChannels * kOutputStep + 4});
    for (int c = 0; c < kChannels; ++c)
        for (int b = 0; b < kPoints; ++b) {
            const auto radio = [&](int which) { return GetDlgItem(RadioId(c, b, which)); };
            // The order in the list matters: DoDataExchange uses button id 0 for the first radio
            // (hold, OFF) and 1 for the second (set value, ON).
            QButtonGroup* mode = MakeRadioGroup({radio(RADIO_HOLD), radio(RADIO_SET)});
            mode->setObjectName(QString::number(RadioId(c, b, RADIO_HOLD)));
            QButtonGroup* value = MakeRadioGroup({radio(RADIO_OFF), radio(RADIO_ON)});
            value->setObjectName(QString::number(RadioId(c, b, RADIO_ON)));
            m_modeGroups[size_t(c)][size_t(b)] = mode;
            m_valueGroups[size_t(c)][size_t(b)] = value;
        }
}

// Bits are only ever set here, so the array must have been cleared before. Mask 0x15 sets points
// 0, 2 and 4 with 8 points, but just 0 and 2 with 4 points.
void CEtherCATDiDoDlg::SetBits(std::array<int, kPoints>& bits, quint32 mask) const {
    for (int b = 0; b < m_channels.points; ++b)
        if (mask & (1u << b))
            bits[size_t(b)] = 1;
}

// The reverse of SetBits: points 0 and 2 give 0x05. Bits at or above m_channels.points come out as
// 0.
quint32 CEtherCATDiDoDlg::Mask(const std::array<int, kPoints>& bits) const {
    quint32 mask = 0;
    for (int b = 0; b < m_channels.points; ++b)
        if (bits[size_t(b)] == 1)
            mask |= 1u << b;
    return mask;
}

// The classes move up by one when there are no inputs, because the filter then drops out: 0x8001
// is the mode mask on a module with inputs and the value mask on one without. The answer depends
// on m_channels, so the counts must already belong to the module being read or written.
int CEtherCATDiDoDlg::ParamMeaning(quint16 paramClass) const {
    const bool inputs = m_channels.inputs > 0;
    switch (paramClass) {
    case 0x8000:
        return inputs ? 0 : 1;
    case 0x8001:
        return inputs ? 1 : 2;
    case 0x8002:
        return inputs ? 2 : -1;
    default:
        return -1;
    }
}

void CEtherCATDiDoDlg::LoadModule(const tagEtherCATModule& module) {
    m_channels = DiDoChannelsOfKind(module.Kind(), module.ChannelCount());
    ClearValues();
    // Channels beyond the counts are loaded too: hidden, they are written back as they came.
    for (const tagStartParam& param : module.lstStartParam) {
        // A negative channel marks a parameter that belongs to none of the kChannels channels; it
        // is passed over here and in StoreModule.
        const int c = ParamChannel(param, kChannels);
        if (c < 0)
            continue;
        switch (ParamMeaning(ParamClass(param))) {
        case 0:
            m_filterIndex[size_t(c)] = qint32(param.dwValue);
            break;
        case 1:
            SetBits(m_holdMode[size_t(c)], param.dwValue);
            break;
        case 2:
            SetBits(m_stopValue[size_t(c)], param.dwValue);
            break;
        default:
            break;
        }
    }
}

// Unlike LoadModule this reads just the channels within the counts. Inputs and outputs are both
// numbered from 0, so on a mixed type input 0 and output 0 share array index 0 without meaning the
// same terminal.
void CEtherCATDiDoDlg::LoadExtModule(const SpecModal& module) {
    m_channels = DiDoChannelsOfType(module.nKind);
    ClearValues();
    for (int c = 0; c < m_channels.inputs; ++c)
        m_filterIndex[size_t(c)] = module.B[size_t(c)];
    for (int c = 0; c < m_channels.outputs; ++c) {
        SetBits(m_holdMode[size_t(c)], module.A[size_t(c)]);
        SetBits(m_stopValue[size_t(c)], module.C[size_t(c)]);
    }
}

// Covers all four channels, not just those in use, because DoDataExchange shows all of them and
// SetBits cannot remove a bit left by the module loaded before.
void CEtherCATDiDoDlg::ClearValues() {
    m_filterIndex.fill(0);
    for (auto& points : m_holdMode)
        points.fill(0);
    for (auto& points : m_stopValue)
        points.fill(0);
}

// Sets text and visibility outright for every channel, shown or not, so it can run again for a
// module with other counts.
void CEtherCATDiDoDlg::InitChannelGroups() {
    for (int c = 0; c < kChannels; ++c) {
        const auto& ids = kChannelIds[size_t(c)];
        auto* list = static_cast<QComboBox*>(GetDlgItem(ids.filterList));
        // The 256 entries are filled in once and kept on later calls; they match the range of the
        // byte StoreExtModule writes.
        if (list->count() != 256) {
            QStringList entries;
            for (int i = 0; i < 256; ++i)
                entries << FilterTimeText(i);
            SetItems(list, entries);
        }
        const bool input = c < m_channels.inputs;
        auto* filterBox = static_cast<QGroupBox*>(GetDlgItem(ids.filterGroup));
        filterBox->setTitle(platform::FormatText(SysText("42"), c));
        filterBox->setFont(GetBoldFont());
        filterBox->setVisible(input);
        list->setVisible(input);

        const bool output = c < m_channels.outputs;
        auto* outputBox = static_cast<QGroupBox*>(GetDlgItem(ids.outputGroup));
        outputBox->setTitle(platform::FormatText(SysText("43"), c));
        outputBox->setFont(GetBoldFont());
        outputBox->setVisible(output);
        auto* mode = static_cast<QLabel*>(GetDlgItem(ids.modeLabel));
        mode->setText(SysText("44"));
        mode->setVisible(output);
        auto* value = static_cast<QLabel*>(GetDlgItem(ids.valueLabel));
        value->setText(SysText("45"));
        value->setVisible(output);
        auto* header = static_cast<QLabel*>(GetDlgItem(ids.pointHeader));
        header->setText(SysText(m_channels.points == 4 ? "3984002" : "3984001"));
        header->setVisible(output);
        for (int b = 0; b < kPoints; ++b) {
            // With 4 points the radios of points 4 to 7 stay hidden even in a shown output group.
            const bool shown = output && b < m_channels.points;
            // Runs in enum order, so kTexts must list hold, set value, ON, OFF, which differs from
            // the order the template adds them in.
            for (int which = RADIO_HOLD; which <= RADIO_OFF; ++which) {
                static const char* const kTexts[] = {"46", "47", "3984003", "3984004"};
                auto* radio = static_cast<QRadioButton*>(GetDlgItem(RadioId(c, b, which)));
                radio->setText(SysText(kTexts[which]));
                radio->setVisible(shown);
            }
        }
    }
}

int CEtherCATDiDoDlg::CreateControls() {
    InitChannelGroups();
    // A module without inputs moves its output groups up into the filter row; the design ends below the
    // last group shown.
    QWidget* client = GetClient();
    // Positions are recorded once, before the first move. Later calls start from these places,
    // otherwise the shift would add up each time.
    if (m_designPlaces.empty())
        for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            m_designPlaces.emplace_back(child, child->pos());
    // The shift is 42 units, the distance from the filter row (46) to the first output group (88),
    // so the outputs land exactly on the filter row.
    const int shift = m_channels.inputs == 0 ? DialogUnitRect({0, 0, 0, kFilterHeight + 6}).height() : 0;
    const int outputTop = DialogUnitRect({0, kOutputTop, 0, 0}).top();
    int bottom = 0;
    for (const auto& [child, place] : m_designPlaces) {
        child->move(place.x(), place.y() >= outputTop ? place.y() - shift : place.y());
        // isHidden() reports an explicit hide, whereas isVisible() would also be false while the
        // dialog itself is not yet on screen.
        if (!child->isHidden())
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    UpdateData(false);
    // The result is in pixels: the needed height with a 7 unit margin less the present client
    // height, so it is negative when the module needs less room.
    return bottom + DialogUnitRect({0, 0, 0, 7}).height() - m_rcClient.height();
}

// Runs over hidden channels and points too, so their loaded values go to the controls and come
// back unchanged.
bool CEtherCATDiDoDlg::DoDataExchange(bool saveAndValidate) {
    for (int c = 0; c < kChannels; ++c) {
        auto* list = static_cast<QComboBox*>(GetDlgItem(kChannelIds[size_t(c)].filterList));
        if (saveAndValidate)
            m_filterIndex[size_t(c)] = qint32(ChosenOr(list, m_filterIndex[size_t(c)]));
        else
            SelectStored(list, m_filterIndex[size_t(c)]);
        for (int b = 0; b < kPoints; ++b) {
            const auto exchange = [saveAndValidate](QButtonGroup* group, int& value) {
                // With no radio checked, checkedId() is -1 and the value becomes 0.
                if (saveAndValidate)
                    value = group->checkedId() == 1 ? 1 : 0;
                else
                    group->button(value == 1 ? 1 : 0)->setChecked(true);
            };
            exchange(m_modeGroups[size_t(c)][size_t(b)], m_holdMode[size_t(c)][size_t(b)]);
            exchange(m_valueGroups[size_t(c)][size_t(b)], m_stopValue[size_t(c)][size_t(b)]);
        }
    }
    return true;
}

// The controls are read first, then the existing start parameters are overwritten in place. None
// is added or removed, and one with an unknown class or channel keeps its value.
void CEtherCATDiDoDlg::StoreModule(tagEtherCATModule& module) {
    UpdateData(true);
    m_channels = DiDoChannelsOfKind(module.Kind(), module.ChannelCount());
    for (tagStartParam& param : module.lstStartParam) {
        const int c = ParamChannel(param, kChannels);
        if (c < 0)
            continue;
        switch (ParamMeaning(ParamClass(param))) {
        case 0:
            param.dwValue = quint32(m_filterIndex[size_t(c)]);
            break;
        case 1:
            param.dwValue = Mask(m_holdMode[size_t(c)]);
            break;
        case 2:
            param.dwValue = Mask(m_stopValue[size_t(c)]);
            break;
        default:
            break;
        }
    }
}

void CEtherCATDiDoDlg::StoreExtModule(SpecModal& module, QList<tagPdoObject>&) {
    UpdateData(true);
    m_channels = DiDoChannelsOfType(module.nKind);
    // The index is cut to its low byte. The masks below fit a byte without loss, since an output
    // has at most 8 points.
    for (int c = 0; c < m_channels.inputs; ++c)
        module.B[size_t(c)] = quint8(m_filterIndex[size_t(c)] & 0xFF);
    for (int c = 0; c < m_channels.outputs; ++c) {
        module.A[size_t(c)] = quint8(Mask(m_holdMode[size_t(c)]));
        module.C[size_t(c)] = quint8(Mask(m_stopValue[size_t(c)]));
    }
}
