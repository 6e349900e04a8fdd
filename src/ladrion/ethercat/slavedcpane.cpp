/*
 * Edits the distributed-clock settings of the document's current slave: operating mode, DC event
 * and two sync units. OnUpdate loads the record into the controls; after that the handlers write
 * user changes straight back and mark the document modified. The mode governs the DC event, the
 * event governs both sync units, and ApplyDcEvent passes such a change down. LoadSync and
 * DisableSync set which controls of a unit can be used.
 */
#include "ladrion/ethercat/slavedcpane.h"

#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/customcombobox.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Sync cycle selections of the slave record.
enum : quint8 { SYNC_USER = 0, SYNC_TIMES_1 = 1, SYNC_TIMES_2 = 2, SYNC_HALF = 3 };
// These values are stored in the slave's wDc0; ModeOfName derives them from the name of an
// operating mode.
enum : int { MODE_OTHER = 0, MODE_DC = 1, MODE_SM = 2 };

std::optional<quint32> UnsignedText(const QString& text) {
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 10);
    // toUInt would also take a leading space or plus sign; the digit test refuses both. Text
    // beyond 32 bits fails through ok.
    return ok && !text.isEmpty() && text.at(0).isDigit() ? std::optional<quint32>(value) : std::nullopt;
}

// Signals are blocked so that showing a state does not look like a change to other listeners.
template <typename T> void SetChecked(T* button, bool checked) {
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
}

} // namespace

CEtherCATSlaveDcDlg::CEtherCATSlaveDcDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pMode(WithControlId(new CCustomComboBox, IDC_MODE)),
      m_pDcEvent(WithControlId(new QCheckBox, IDC_DC_EVENT)),
      m_pMasterCycle(WithControlId(new QLineEdit, IDC_MASTER_CYCLE)),
      m_pModeCaption(WithControlId(new QLabel, IDC_MODE_CAPTION)) {
    auto* layout = new QVBoxLayout(GetClient());
    auto* top = new QGridLayout;
    top->addWidget(m_pModeCaption, 0, 0);
    top->addWidget(m_pMode, 0, 1, 1, 2);
    top->addWidget(m_pDcEvent, 1, 0);
    top->addWidget(m_pMasterCycle, 1, 1);
    top->addWidget(new QLabel(Text("3979000")), 1, 2);
    top->setColumnStretch(3, 1);
    m_pMode->setMinimumWidth(DialogUnitRect({0, 0, 150, 0}).width());
    m_pMasterCycle->setMaximumWidth(DialogUnitRect({0, 0, 60, 0}).width());
    // The master cycle belongs to the document and is only shown here.
    m_pMasterCycle->setEnabled(false);
    layout->addLayout(top);
    layout->addWidget(BuildSyncGroup(0));
    layout->addWidget(BuildSyncGroup(1));
    layout->addStretch(1);
    GetClient()->resize(DialogUnitRect({0, 0, 333, 270}).size());

    // This signal also fires when code changes the index, so OnUpdate has to block it. The check
    // box uses clicked, which setChecked does not emit.
    connect(m_pMode, &QComboBox::currentIndexChanged, this, [this] { OnModeChanged(); });
    connect(m_pDcEvent, &QCheckBox::clicked, this, [this] { ApplyDcEvent(); });
}

QWidget* CEtherCATSlaveDcDlg::BuildSyncGroup(int index) {
    const SyncIds& ids = kSyncIds[size_t(index)];
    SyncGroup& group = m_sync[size_t(index)];
    auto* box = new QGroupBox(Text(index == 0 ? "3979001" : "3979002"));
    group.enable = WithControlId(new QCheckBox, ids.enable);
    group.unitRadio = WithControlId(new QRadioButton, ids.unitRadio);
    group.userRadio = WithControlId(new QRadioButton, ids.userRadio);
    group.factor = WithControlId(new CCustomComboBox, ids.factor);
    group.factor->addItems({Text("3979003"), Text("3979004"), Text("3979005")});
    group.cycle = WithControlId(new QLineEdit, ids.cycle);
    group.shift = WithControlId(new QLineEdit, ids.shift);
    group.cycleCaption = WithControlId(new QLabel, ids.cycleCaption);
    group.shiftCaption = WithControlId(new QLabel, ids.shiftCaption);
    // Ten digits are enough for 4294967295, but also let larger numbers through; those are refused
    // when the text is converted.
    for (QLineEdit* edit : {group.cycle, group.shift})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_qs), edit));
    auto* radios = new QButtonGroup(box);
    radios->addButton(group.unitRadio);
    radios->addButton(group.userRadio);

    auto* grid = new QGridLayout(box);
    grid->addWidget(group.enable, 0, 0, 1, 3);
    grid->addWidget(group.unitRadio, 1, 0);
    grid->addWidget(group.factor, 1, 1);
    grid->addWidget(group.userRadio, 2, 0);
    grid->addWidget(group.cycleCaption, 3, 0);
    grid->addWidget(group.cycle, 3, 1);
    grid->addWidget(group.shiftCaption, 4, 0);
    grid->addWidget(group.shift, 4, 1);
    grid->setColumnStretch(2, 1);

    connect(group.enable, &QCheckBox::clicked, this, [this, index] { OnEnableClicked(index); });
    connect(group.unitRadio, &QRadioButton::clicked, this, [this, index] { OnRadioClicked(index); });
    connect(group.userRadio, &QRadioButton::clicked, this, [this, index] { OnRadioClicked(index); });
    // activated and textEdited answer to the user alone, so LoadSync can fill the controls without
    // writing to the record.
    connect(group.factor, &QComboBox::activated, this, [this, index] { OnFactorChanged(index); });
    connect(group.cycle, &QLineEdit::textEdited, this, [this, index] { OnTimeEdited(index, true); });
    connect(group.shift, &QLineEdit::textEdited, this, [this, index] { OnTimeEdited(index, false); });
    for (QLineEdit* edit : {group.cycle, group.shift})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { CheckTimeText(edit); });
    return box;
}

// The slave is looked up anew at each call, so no stale reference is kept. The document must have
// a current slave whenever a handler runs.
tagEtherCATSlave& CEtherCATSlaveDcDlg::Slave() const {
    return *GetDocument()->GetSlave();
}
// This and the next three accessors answer references into the record, so an assignment to them
// changes the slave. Index 0 is the first sync unit, other values mean the second.
quint8& CEtherCATSlaveDcDlg::Selection(int index) const {
    return index == 0 ? Slave().bySync0Mode : Slave().bySync1Mode;
}
quint16& CEtherCATSlaveDcDlg::Enable(int index) const {
    return index == 0 ? Slave().wDc2 : Slave().wDc3;
}
quint32& CEtherCATSlaveDcDlg::Cycle(int index) const {
    return index == 0 ? Slave().dwSync0Cycle : Slave().dwSync1Cycle;
}
quint32& CEtherCATSlaveDcDlg::Shift(int index) const {
    return index == 0 ? Slave().dwSync0Shift : Slave().dwSync1Shift;
}

quint32 CEtherCATSlaveDcDlg::ComputedCycle(int selection) const {
    // A negative master cycle counts as 0. Doubling the largest int still fits 32 bits, and
    // halving cuts: 125 gives 62.
    const quint32 master = quint32(std::max(m_nMasterCycle, 0));
    switch (selection) {
    case SYNC_TIMES_2:
        return master * 2;
    case SYNC_HALF:
        return master / 2;
    default:
        return master;
    }
}

// The comparison respects case. A name that begins with DC but does not end in 0300 counts as
// MODE_OTHER.
int CEtherCATSlaveDcDlg::ModeOfName(const QString& name) {
    if (name.startsWith(u"SM"_qs))
        return MODE_SM;
    if (name.startsWith(u"DC"_qs) && name.endsWith(u"0300"_qs))
        return MODE_DC;
    return MODE_OTHER;
}

void CEtherCATSlaveDcDlg::OnUpdate() {
    m_pModeCaption->setText(Text("959"));
    m_pDcEvent->setText(Text("960"));
    for (int i = 0; i < 2; ++i) {
        SyncGroup& group = m_sync[size_t(i)];
        group.enable->setText(platform::FormatText(Text("961"), i));
        group.unitRadio->setText(Text("962"));
        group.userRadio->setText(Text("963"));
        group.cycleCaption->setText(Text("964"));
        group.shiftCaption->setText(Text("965"));
    }
    const tagEtherCATSlave& slave = Slave();
    // Must be set before LoadSync runs, because ComputedCycle works from this member.
    m_nMasterCycle = GetDocument()->GetMasterCycle();
    m_pMasterCycle->setText(QString::number(m_nMasterCycle));
    for (int i = 0; i < 2; ++i) {
        LoadSync(i);
        SetChecked(m_sync[size_t(i)].enable, Enable(i) != 0);
        if (Enable(i) == 0)
            DisableSync(i);
    }
    const QStringList& names = GetDocument()->GetDescription()->arrOpModes;
    {
        // Clearing and refilling the box changes its current index; unblocked, OnModeChanged would
        // write a passing mode into the slave.
        const QSignalBlocker quiet(m_pMode);
        m_pMode->clear();
        m_pMode->addItems(names);
        // The last name of the slave's mode; any mode but DC and SM looks for a name that is neither.
        const int wanted = slave.wDc0 == MODE_DC || slave.wDc0 == MODE_SM ? int(slave.wDc0) : MODE_OTHER;
        int selected = -1;
        for (int i = 0; i < names.size(); ++i)
            if (ModeOfName(names[i]) == wanted)
                selected = i;
        // Without a match the index stays -1 and the box shows no mode, while the record keeps its
        // value.
        m_pMode->setCurrentIndex(selected);
    }
    m_pDcEvent->setEnabled(slave.wDc0 == MODE_DC && !names.isEmpty());
    m_pMode->setEnabled(!names.isEmpty());
    // The box has to show the record's state first, because ApplyDcEvent takes the state from the
    // box. With the event off, that call also clears both enables.
    SetChecked(m_pDcEvent, slave.wDc1 != 0);
    ApplyDcEvent();
}

// Enables the unit's controls again after DisableSync, then leaves either the factor or the cycle
// open, depending on the selection.
void CEtherCATSlaveDcDlg::LoadSync(int index) {
    SyncGroup& group = m_sync[size_t(index)];
    group.unitRadio->setEnabled(true);
    group.userRadio->setEnabled(true);
    group.shift->setEnabled(true);
    group.shift->setText(QString::number(Shift(index)));
    const quint8 selection = Selection(index);
    const bool user = selection == SYNC_USER;
    SetChecked(user ? group.userRadio : group.unitRadio, true);
    {
        const QSignalBlocker quiet(group.factor);
        // Selections 1 to 3 map to entries 0 to 2; a larger value in the record shows as the last
        // entry.
        if (!user)
            group.factor->setCurrentIndex(std::clamp(int(selection) - 1, 0, 2));
    }
    // Showing the computed cycle does not store it.
    group.cycle->setText(QString::number(user ? Cycle(index) : ComputedCycle(selection)));
    group.factor->setEnabled(!user);
    group.cycle->setEnabled(user);
}

// The enable box is left out, since it is the way to turn the unit on again.
void CEtherCATSlaveDcDlg::DisableSync(int index) {
    SyncGroup& group = m_sync[size_t(index)];
    for (QWidget* control : std::initializer_list<QWidget*>{group.unitRadio, group.userRadio, group.factor,
                                                            group.cycle, group.shift})
        control->setEnabled(false);
}

void CEtherCATSlaveDcDlg::ApplyDcEvent() {
    tagEtherCATSlave& slave = Slave();
    const bool on = m_pDcEvent->isChecked();
    for (int i = 0; i < 2; ++i) {
        SyncGroup& group = m_sync[size_t(i)];
        group.enable->setEnabled(on);
        if (!on) {
            SetChecked(group.enable, false);
            Enable(i) = 0;
            DisableSync(i);
        } else if (Enable(i)) {
            // Units that are switched off stay disabled; just their enable box becomes available.
            LoadSync(i);
        }
    }
    // Comparing first keeps a plain OnUpdate from marking the document modified here.
    if ((slave.wDc1 != 0) != on) {
        slave.wDc1 = on ? 1 : 0;
        GetDocument()->MarkModified();
    }
}

void CEtherCATSlaveDcDlg::OnModeChanged() {
    tagEtherCATSlave& slave = Slave();
    // An empty selection counts as MODE_OTHER. Two names of the same mode count as no change, so
    // moving between them writes nothing.
    const int mode = m_pMode->currentIndex() < 0 ? MODE_OTHER : ModeOfName(m_pMode->currentText());
    if (mode == int(slave.wDc0))
        return;
    slave.wDc0 = quint16(mode);
    const bool dc = mode == MODE_DC;
    m_pDcEvent->setEnabled(dc);
    SetChecked(m_pDcEvent, dc);
    slave.wDc1 = dc ? 1 : 0;
    // Choosing DC also turns on the first sync unit. This has to precede ApplyDcEvent, which loads
    // the units whose enable is set; for other modes that call clears both enables.
    if (dc) {
        slave.wDc2 = 1;
        SetChecked(m_sync[0].enable, true);
    }
    ApplyDcEvent();
    GetDocument()->MarkModified();
}

void CEtherCATSlaveDcDlg::OnEnableClicked(int index) {
    const bool on = m_sync[size_t(index)].enable->isChecked();
    Enable(index) = on ? 1 : 0;
    if (on)
        LoadSync(index);
    else
        DisableSync(index);
    GetDocument()->MarkModified();
}

void CEtherCATSlaveDcDlg::OnRadioClicked(int index) {
    SyncGroup& group = m_sync[size_t(index)];
    // The entry's index plus 1 is the selection, and a box without an entry counts as the first.
    // The stored cycle is not touched, so choosing the user radio again brings it back.
    Selection(index) = group.userRadio->isChecked() ? quint8(SYNC_USER)
                                                    : quint8(std::max(group.factor->currentIndex(), 0) + 1);
    LoadSync(index);
    GetDocument()->MarkModified();
}

void CEtherCATSlaveDcDlg::OnFactorChanged(int index) {
    const quint8 selection = quint8(std::max(m_sync[size_t(index)].factor->currentIndex(), 0) + 1);
    Selection(index) = selection;
    // Unlike the radio buttons, a new factor stores the computed cycle as well: with a master
    // cycle of 4000, entry 1 means times 2 and stores 8000.
    Cycle(index) = ComputedCycle(selection);
    LoadSync(index);
    GetDocument()->MarkModified();
}

// Runs with each keystroke and writes whatever is valid so far. Empty or too large text leaves the
// last valid value in the record.
void CEtherCATSlaveDcDlg::OnTimeEdited(int index, bool cycle) {
    SyncGroup& group = m_sync[size_t(index)];
    const std::optional<quint32> value = UnsignedText((cycle ? group.cycle : group.shift)->text());
    if (!value)
        return; // refused when the edit is left
    (cycle ? Cycle(index) : Shift(index)) = *value;
    GetDocument()->MarkModified();
}

// The number read is dropped, since OnTimeEdited has already stored it; what counts is whether the
// exchange accepts the text. A disabled edit passes because the user cannot correct it.
bool CEtherCATSlaveDcDlg::CheckTimeText(QLineEdit* edit) {
    if (!edit->isEnabled())
        return true;
    quint32 value = 0;
    CDataExchange exchange(true);
    return exchange.Number(edit, value).Ok();
}

// Looks at the edit that has the focus, as its editingFinished may not have come yet; the others
// were checked when they were left.
void CEtherCATSlaveDcDlg::CommitEdit() {
    for (SyncGroup& group : m_sync)
        for (QLineEdit* edit : {group.cycle, group.shift})
            if (edit->hasFocus() && !CheckTimeText(edit))
                return;
}
