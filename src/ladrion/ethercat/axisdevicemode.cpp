/*
 * Keeps the controls for an axis's device mode and limits in step with its record. Load stores the
 * record pointer and fills the controls; from then on each handler writes to the record and calls
 * m_changed, through which the owning pane learns of the edit. byDeviceMode decides whether
 * m_pLower stands for fNegLimit or fRotatePeriod, so Relayout must run whenever that mode changes
 * sides.
 */
#include "ladrion/ethercat/axisdevicemode.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/shell/controls/customcombobox.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CAxisDeviceMode::CAxisDeviceMode(const Ids& ids, std::function<void()> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed)), m_pMode(KeyList(IDC_MODE, {"893", "894"})),
      m_pLimitGroup(WithControlId(new QGroupBox, ids.limitGroup)),
      m_pPeriodGroup(WithControlId(new QGroupBox, ids.periodGroup)), m_pLowerLabel(AxisLabel(ids.lowerLabel)),
      m_pUpperLabel(AxisLabel(ids.upperLabel)), m_pPeriodLabel(AxisLabel(ids.periodLabel)),
      m_pLower(FloatEdit(IDC_LOWER)), m_pUpper(FloatEdit(IDC_UPPER)) {
    auto* limits = new QGridLayout(m_pLimitGroup);
    limits->addWidget(m_pLowerLabel, 1, 0);
    limits->addWidget(m_pUpperLabel, 2, 0);
    limits->addWidget(m_pUpper, 2, 1);
    limits->setColumnStretch(1, 1);
    auto* period = new QGridLayout(m_pPeriodGroup);
    period->addWidget(m_pPeriodLabel, 0, 0);
    period->setColumnStretch(1, 1);
    // activated and textEdited report user actions only, so filling the controls in Load or
    // Relayout does not write back to the record.
    connect(m_pMode, &QComboBox::activated, this, [this] { OnModeChosen(); });
    connect(m_pLower, &QLineEdit::textEdited, this, [this] { OnLowerEdited(); });
    connect(m_pUpper, &QLineEdit::textEdited, this, [this] { OnUpperEdited(); });
}

// Null is accepted: captions are still set, and the handlers then do nothing.
void CAxisDeviceMode::Load(tagEtherCATAxis* axis) {
    m_pAxis = axis;
    m_pLimitGroup->setTitle(AxisText("895"));
    m_pPeriodGroup->setTitle(AxisText("898"));
    m_pLowerLabel->setText(AxisText("896"));
    m_pUpperLabel->setText(AxisText("897"));
    m_pPeriodLabel->setText(AxisText("899"));
    m_pMode->setItemText(0, AxisText("893"));
    m_pMode->setItemText(1, AxisText("894"));
    if (!axis)
        return;
    SelectIndex(m_pMode, axis->byDeviceMode == 0 ? 0 : 1);
    m_pUpper->setText(FloatText(axis->fPosLimit));
    Relayout();
}

// Needs a loaded axis, as it reads the mode without a test.
void CAxisDeviceMode::Relayout() {
    const bool rotary = m_pAxis->byDeviceMode != 0;
    // The one edit serves both groups: it moves to the group shown.
    if (rotary)
        static_cast<QGridLayout*>(m_pPeriodGroup->layout())->addWidget(m_pLower, 0, 1);
    else
        static_cast<QGridLayout*>(m_pLimitGroup->layout())->addWidget(m_pLower, 1, 1);
    m_pLimitGroup->setVisible(!rotary);
    m_pPeriodGroup->setVisible(rotary);
    // Refilled on each move, since the edit now stands for a different value of the record.
    m_pLower->setText(FloatText(rotary ? m_pAxis->fRotatePeriod : m_pAxis->fNegLimit));
}

void CAxisDeviceMode::OnModeChosen() {
    if (!m_pAxis)
        return;
    const quint8 mode = quint8(m_pMode->currentIndex() == 1 ? 1 : 0);
    // Compared as zero against non-zero, so a stored 2 and a chosen 1 are the same mode and the
    // layout is left alone.
    const bool changed = (m_pAxis->byDeviceMode != 0) != (mode != 0);
    m_pAxis->byDeviceMode = mode;
    if (changed)
        Relayout();
    m_changed();
}

void CAxisDeviceMode::OnLowerEdited() {
    // An edit emptied on the way to a new number keeps the stored value instead of turning it into
    // 0.
    if (!m_pAxis || m_pLower->text().isEmpty())
        return;
    const float value = float(g_StrToDouble(m_pLower->text()));
    if (m_pAxis->byDeviceMode == 0)
        m_pAxis->fNegLimit = value;
    else if (value > 0)
        m_pAxis->fRotatePeriod = value;
    m_changed();
}

void CAxisDeviceMode::OnUpperEdited() {
    if (!m_pAxis)
        return;
    m_pAxis->fPosLimit = float(g_StrToDouble(m_pUpper->text()));
    m_changed();
}
