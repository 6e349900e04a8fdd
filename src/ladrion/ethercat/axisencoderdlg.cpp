/*
 * Edits the device mode of an axis and, for encoder axes, its counter, probe, preset and compare
 * settings. Device mode and probes are handed to CAxisDeviceMode and CAxisProbes, which get the
 * same axis record and report changes through Modified. Most of the pane's own settings are packed
 * in pairs into 32-bit words, a switch or choice in the high half and an input, output or number
 * in the low half; OnUpdate unpacks them and StoreHalf writes one half back. OnUpdate has to run
 * first, because it fetches the axis the handlers write to.
 */
#include "ladrion/ethercat/axisencoderdlg.h"

#include "ladrion/ethercat/axisdevicemode.h"
#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/axisprobes.h"
#include "ladrion/ethercat/axisrules.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/customcombobox.h"

#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Indexed by the counter mode itself, not by the row in the list, which may offer fewer modes.
constexpr std::array<const char*, kCounterModeCount> kCounterModeKeys{"903", "904", "905",
                                                                      "906", "907", "908"};

// High and Low split a packed word: 0x00020003 gives 2 and 3.
quint32 High(quint32 word) {
    return word >> 16;
}
quint32 Low(quint32 word) {
    return word & 0xFFFF;
}

} // namespace

// Creates and places the controls without most of their captions; labels are collected with their
// text keys so that OnUpdate can set them on each refresh.
CAxisEncoderModeDlg::CAxisEncoderModeDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent),
      m_pCounterMode(WithControlId(new CCustomComboBox, IDC_COUNTER_MODE)), m_pInputs(AxisLabel(IDC_INPUTS)),
      m_pReset(KeyList(IDC_RESET, {"283", "1135", "1136", "1137"})),
      m_pResetInput(PointList(IDC_RESET_INPUT, u"X"_qs)), m_pEnable(WithControlId(new QCheckBox, IDC_ENABLE)),
      m_pEnableInput(PointList(IDC_ENABLE_INPUT, u"X"_qs)),
      m_pPreset(WithControlId(new QCheckBox, IDC_PRESET)),
      m_pPresetInput(PointList(IDC_PRESET_INPUT, u"X"_qs)),
      m_pCompare(WithControlId(new QCheckBox, IDC_COMPARE)),
      m_pCompareOutput(PointList(IDC_COMPARE_OUTPUT, u"Y"_qs)),
      m_pWidthUnit(WithControlId(new CCustomComboBox, IDC_WIDTH_UNIT)), m_pWidth(DigitsEdit(IDC_WIDTH)),
      m_pCounterGroup(WithControlId(new QGroupBox, 1394)), m_pPresetGroup(WithControlId(new QGroupBox, 1913)),
      m_pCompareGroup(WithControlId(new QGroupBox, 1892)),
      m_pDeviceMode(new CAxisDeviceMode(
          {1905, 1402, 1906, 1400, 1403}, [this] { Modified(); }, this)),
      m_pProbes(new CAxisProbes([this] { Modified(); }, this)) {
    // The row number is what gets stored in the high half of dwCompareWidth, so the order matters:
    // 0 is ms and 1 is Unit.
    m_pWidthUnit->addItems({u"ms"_qs, u"Unit"_qs});
    const auto label = [this](int id, const char* key) {
        QLabel* made = AxisLabel(id);
        m_labels.append({made, key});
        return made;
    };
    auto* layout = new QVBoxLayout(GetClient());
    auto* top = new QHBoxLayout;
    top->addWidget(label(2388, "892"));
    top->addWidget(m_pDeviceMode->GetModeList());
    top->addStretch(1);
    layout->addLayout(top);
    auto* limits = new QHBoxLayout;
    // Both groups share this row, but CAxisDeviceMode shows just one of them at a time.
    limits->addWidget(m_pDeviceMode->GetLimitGroup());
    limits->addWidget(m_pDeviceMode->GetPeriodGroup());
    layout->addLayout(limits);

    auto* counter = new QGridLayout(m_pCounterGroup);
    counter->addWidget(label(1267, "901"), 0, 0);
    counter->addWidget(m_pCounterMode, 0, 1);
    counter->addWidget(m_pInputs, 0, 2);
    counter->addWidget(label(2389, "911"), 1, 0);
    counter->addWidget(m_pReset, 1, 1);
    counter->addWidget(m_pResetInput, 1, 2);
    counter->addWidget(m_pEnable, 2, 0, 1, 2);
    counter->addWidget(m_pEnableInput, 2, 2);
    counter->setColumnStretch(3, 1);
    layout->addWidget(m_pCounterGroup);
    layout->addWidget(m_pProbes->GetGroup());

    auto* preset = new QGridLayout(m_pPresetGroup);
    preset->addWidget(m_pPreset, 0, 0, 1, 2);
    preset->addWidget(label(1404, "918"), 1, 0);
    preset->addWidget(m_pPresetInput, 1, 1);
    preset->setColumnStretch(2, 1);
    layout->addWidget(m_pPresetGroup);

    auto* compare = new QGridLayout(m_pCompareGroup);
    compare->addWidget(m_pCompare, 0, 0, 1, 3);
    compare->addWidget(label(1893, "921"), 1, 0);
    compare->addWidget(m_pCompareOutput, 1, 1);
    compare->addWidget(label(1894, "922"), 2, 0);
    compare->addWidget(m_pWidth, 2, 1);
    compare->addWidget(m_pWidthUnit, 2, 2);
    compare->setColumnStretch(3, 1);
    layout->addWidget(m_pCompareGroup);
    layout->addStretch(1);

    connect(m_pCounterMode, &QComboBox::activated, this, [this] { OnCounterModeChosen(); });
    // This and the following connections use signals that only the user triggers, so the values
    // OnUpdate sets are not stored again. Each one names the packed word and the half it owns.
    connect(m_pReset, &QComboBox::activated, this,
            [this](int index) { StoreHalf(&tagEtherCATAxis::dwCounterReset, true, quint32(index)); });
    connect(m_pResetInput, &QComboBox::activated, this,
            [this](int index) { StoreHalf(&tagEtherCATAxis::dwCounterReset, false, quint32(index)); });
    connect(m_pEnable, &QCheckBox::clicked, this,
            [this](bool on) { StoreHalf(&tagEtherCATAxis::dwCounterEnable, true, on ? 1 : 0); });
    connect(m_pEnableInput, &QComboBox::activated, this,
            [this](int index) { StoreHalf(&tagEtherCATAxis::dwCounterEnable, false, quint32(index)); });
    connect(m_pPreset, &QCheckBox::clicked, this,
            [this](bool on) { StoreHalf(&tagEtherCATAxis::dwCounterPreset, true, on ? 1 : 0); });
    connect(m_pPresetInput, &QComboBox::activated, this,
            [this](int index) { StoreHalf(&tagEtherCATAxis::dwCounterPreset, false, quint32(index)); });
    connect(m_pCompare, &QCheckBox::clicked, this,
            [this](bool on) { StoreHalf(&tagEtherCATAxis::dwCompareOut, true, on ? 1 : 0); });
    connect(m_pCompareOutput, &QComboBox::activated, this,
            [this](int index) { StoreHalf(&tagEtherCATAxis::dwCompareOut, false, quint32(index)); });
    connect(m_pWidthUnit, &QComboBox::activated, this,
            [this](int index) { StoreHalf(&tagEtherCATAxis::dwCompareWidth, true, quint32(index)); });
    connect(m_pWidth, &QLineEdit::textEdited, this, [this] { OnWidthEdited(); });
}

void CAxisEncoderModeDlg::Modified() {
    GetDocument()->SetProjectModified();
}

// Shows the current axis from scratch. Captions come first and are set even without an axis; the
// enabled state comes after the values.
void CAxisEncoderModeDlg::OnUpdate() {
    for (const auto& [made, key] : m_labels)
        made->setText(AxisText(key));
    m_pCounterGroup->setTitle(AxisText("900"));
    m_pPresetGroup->setTitle(AxisText("916"));
    m_pCompareGroup->setTitle(AxisText("919"));
    m_pEnable->setText(AxisText("912"));
    m_pPreset->setText(AxisText("917"));
    m_pCompare->setText(AxisText("920"));
    const std::array<const char*, 4> resets{"283", "1135", "1136", "1137"};
    // Replaces the texts in place rather than refilling the list, which keeps its rows and
    // selection.
    for (int i = 0; i < 4; ++i)
        m_pReset->setItemText(i, AxisText(resets[size_t(i)]));
    m_pAxis = GetDocument()->GetAxis();
    // Both helpers are loaded before the null test, so that they too let go of the previous axis
    // when there is none.
    m_pDeviceMode->Load(m_pAxis);
    m_pProbes->Load(m_pAxis);
    if (!m_pAxis)
        return;
    FillCounterModes();
    // A dwCounterReset of 0x00020003 selects row 2 of the reset list and row 3 of the input list.
    SelectIndex(m_pReset, int(High(m_pAxis->dwCounterReset)));
    SelectIndex(m_pResetInput, int(Low(m_pAxis->dwCounterReset)));
    m_pEnable->setChecked(High(m_pAxis->dwCounterEnable) == 1);
    SelectIndex(m_pEnableInput, int(Low(m_pAxis->dwCounterEnable)));
    m_pPreset->setChecked(High(m_pAxis->dwCounterPreset) == 1);
    SelectIndex(m_pPresetInput, int(Low(m_pAxis->dwCounterPreset)));
    m_pCompare->setChecked(High(m_pAxis->dwCompareOut) == 1);
    SelectIndex(m_pCompareOutput, int(Low(m_pAxis->dwCompareOut)));
    SelectIndex(m_pWidthUnit, int(High(m_pAxis->dwCompareWidth)));
    m_pWidth->setText(QString::number(Low(m_pAxis->dwCompareWidth)));
    RenewEnables();
    // For other kinds of axis only the device mode part at the top remains visible.
    const bool encoder = m_pAxis->wKind == AXIS_ENCODER;
    for (QWidget* group :
         {static_cast<QWidget*>(m_pCounterGroup), static_cast<QWidget*>(m_pProbes->GetGroup()),
          static_cast<QWidget*>(m_pPresetGroup), static_cast<QWidget*>(m_pCompareGroup)})
        group->setVisible(encoder);
}

// Offers the counter modes that fit this axis's channel and shows the inputs the stored mode uses.
// Needs an axis.
void CAxisEncoderModeDlg::FillCounterModes() {
    const quint16 channel = m_pAxis->wSlave;
    // Only an even channel looks at its neighbour: channel 2 asks whether 3 is in use, while
    // channel 3 does not ask about 2 or 4. The test for kNoDeviceData comes first so that an axis
    // without a channel is not treated as a numbered one.
    const bool nextUsed =
        channel != kNoDeviceData && channel % 2 == 0 && GetDocument()->IsChannelUsed(channel + 1);
    // Clearing and refilling changes the current row several times; the blocker keeps those
    // passing states from being signalled.
    const QSignalBlocker quiet(m_pCounterMode);
    m_pCounterMode->clear();
    // The mode travels as item data, because with some modes left out the row number no longer
    // equals it.
    for (quint32 mode : OfferedCounterModes(channel, nextUsed))
        m_pCounterMode->addItem(AxisText(kCounterModeKeys[mode]), mode);
    // findData gives -1 for a stored mode that is not offered; the list then shows its first row,
    // and the record is not changed here.
    m_pCounterMode->setCurrentIndex(std::max(m_pCounterMode->findData(m_pAxis->dwCounterMode), 0));
    m_pInputs->setText(CounterInputsText(channel, m_pAxis->dwCounterMode));
}

// Opens each input or output only when the setting it belongs to is on. For the reset any row but
// the first counts as on, while the check boxes count only when their half is exactly 1, as in
// OnUpdate.
void CAxisEncoderModeDlg::RenewEnables() {
    m_pResetInput->setEnabled(High(m_pAxis->dwCounterReset) != 0);
    m_pEnableInput->setEnabled(High(m_pAxis->dwCounterEnable) == 1);
    m_pPresetInput->setEnabled(High(m_pAxis->dwCounterPreset) == 1);
    const bool compare = High(m_pAxis->dwCompareOut) == 1;
    m_pCompareOutput->setEnabled(compare);
    m_pWidthUnit->setEnabled(compare);
    m_pWidth->setEnabled(compare);
}

void CAxisEncoderModeDlg::OnCounterModeChosen() {
    if (!m_pAxis)
        return;
    // Takes the item data, not the row, to match how FillCounterModes built the list.
    m_pAxis->dwCounterMode = m_pCounterMode->currentData().toUInt();
    m_pInputs->setText(CounterInputsText(m_pAxis->wSlave, m_pAxis->dwCounterMode));
    Modified();
    // The mode decides whether the next channel is free for the other encoder axes.
    RefreshOtherAxisDocs(GetDocument()->GetFileId());
}

// Replaces one half of the packed word that field names and keeps the other. From 0x00020003,
// storing 5 in the low half gives 0x00020005, and storing 1 in the high half gives 0x00010003. An
// input therefore stays remembered while its switch is off.
void CAxisEncoderModeDlg::StoreHalf(quint32 tagEtherCATAxis::*field, bool high, quint32 value) {
    if (!m_pAxis)
        return;
    // A reference, so the assignment below changes the axis record itself.
    quint32& word = m_pAxis->*field;
    word = high ? WithHighHalf(word, value) : WithLowHalf(word, value);
    RenewEnables();
    Modified();
}

void CAxisEncoderModeDlg::OnWidthEdited() {
    if (!m_pAxis)
        return;
    // Runs on each keystroke. When RangedNumber yields no value, the record and the project's
    // modified state stay as they were.
    if (const auto value =
            RangedNumber(m_pWidth, kWidthLowest, kWidthHighest, Low(m_pAxis->dwCompareWidth))) {
        // Only the low half is replaced, so the unit chosen in the high half survives a new width.
        m_pAxis->dwCompareWidth = WithLowHalf(m_pAxis->dwCompareWidth, quint32(*value));
        Modified();
    }
}
