/*
 * Keeps the two probe words of an axis in step with their check boxes and input lists. Load shows
 * the words; a click or choice rewrites one word in place and then calls m_changed, which leaves
 * it to the owner to mark the change. Without an axis the handlers do nothing.
 */
#include "ladrion/ethercat/axisprobes.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/shell/controls/customcombobox.h"

#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

CAxisProbes::CAxisProbes(std::function<void()> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed)), m_pGroup(WithControlId(new QGroupBox, IDC_GROUP)) {
    auto* grid = new QGridLayout(m_pGroup);
    for (int probe = 0; probe < 2; ++probe) {
        const Ids& ids = kIds[size_t(probe)];
        m_enables[size_t(probe)] = WithControlId(new QCheckBox, ids.enable);
        m_labels[size_t(probe)] = AxisLabel(ids.label);
        m_inputs[size_t(probe)] = PointList(ids.input, u"X"_qs);
        grid->addWidget(m_enables[size_t(probe)], probe, 0);
        grid->addWidget(m_labels[size_t(probe)], probe, 1);
        grid->addWidget(m_inputs[size_t(probe)], probe, 2);
        connect(m_enables[size_t(probe)], &QCheckBox::clicked, this,
                [this, probe] { OnEnableClicked(probe); });
        connect(m_inputs[size_t(probe)], &QComboBox::activated, this,
                [this, probe] { OnInputChosen(probe); });
    }
    grid->setColumnStretch(3, 1);
}

void CAxisProbes::Load(tagEtherCATAxis* axis) {
    m_pAxis = axis;
    m_pGroup->setTitle(AxisText("913"));
    for (int probe = 0; probe < 2; ++probe) {
        m_enables[size_t(probe)]->setText(platform::FormatText(AxisText("914"), probe));
        m_labels[size_t(probe)]->setText(platform::FormatText(AxisText("915"), probe));
        // The texts above are wanted without an axis too; the values stay as last shown.
        if (!axis)
            continue;
        // Word 0x80000003 shows a ticked box and X3.
        const quint32 word = axis->dwProbe[size_t(probe)];
        m_enables[size_t(probe)]->setChecked((word & kEnabled) != 0);
        SelectData(m_inputs[size_t(probe)], int(word & 0xFFFF));
        m_inputs[size_t(probe)]->setEnabled((word & kEnabled) != 0);
    }
}

void CAxisProbes::OnEnableClicked(int probe) {
    if (!m_pAxis)
        return;
    quint32& word = m_pAxis->dwProbe[size_t(probe)];
    const bool on = m_enables[size_t(probe)]->isChecked();
    // Clearing the bit keeps the input: 0x80000003 becomes 0x00000003, so enabling again brings X3
    // back.
    word = on ? word | kEnabled : word & ~kEnabled;
    m_inputs[size_t(probe)]->setEnabled(on);
    m_changed();
}

void CAxisProbes::OnInputChosen(int probe) {
    if (!m_pAxis)
        return;
    // The index equals the X number, as PointList numbers its items from 0. The whole word is
    // replaced, so kEnabled must be put back in.
    m_pAxis->dwProbe[size_t(probe)] = quint32(m_inputs[size_t(probe)]->currentIndex()) | kEnabled;
    m_changed();
}
