/*
 * Edits the operating mode and limits of a bus or pulse axis directly in its record. The
 * constructor lays out the controls and hands Modified as a callback to the device-mode and probe
 * helpers, which supply parts of the pane; OnUpdate then fetches the axis and loads it into both
 * helpers and the pane's own controls. User input returns through handlers that write to m_pAxis
 * and call Modified. That pointer is null until OnUpdate finds an axis, so the handlers depend on
 * a test for it. The axis kind decides which groups are visible.
 */
#include "ladrion/ethercat/axismodedlg.h"

#include "ladrion/ethercat/axisdevicemode.h"
#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/axisprobes.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/customcombobox.h"

#include "baslet/core/numberhelpers.h"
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

// Records the label with its text key; OnUpdate sets the texts from that list, so a label left out
// of it would stay blank.
QLabel* Labelled(QList<std::pair<QLabel*, const char*>>& labels, int id, const char* key) {
    QLabel* label = AxisLabel(id);
    labels.append({label, key});
    return label;
}

} // namespace

CAxisModeDlg::CAxisModeDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pEncoderMode(KeyList(IDC_ENCODER_MODE, {"967", "968"})),
      m_pSoftLimit(WithControlId(new QCheckBox, IDC_SOFT_LIMIT)), m_pAbnormalDec(FloatEdit(IDC_ABNORMAL_DEC)),
      m_pFollowError(FloatEdit(IDC_FOLLOW_ERROR)), m_limits{FloatEdit(IDC_MAX_SPEED), FloatEdit(IDC_MAX_ACC),
                                                            FloatEdit(IDC_MAX_JERK)},
      m_pTorque(DigitsEdit(IDC_MAX_TORQUE)), m_pPulseOutput(KeyList(IDC_PULSE_OUTPUT, {"979", "980", "981"})),
      m_pAbnormalGroup(WithControlId(new QGroupBox, 2158)), m_pSpeedGroup(WithControlId(new QGroupBox, 2159)),
      m_pPulseGroup(WithControlId(new QGroupBox, 1891)), m_pTorqueLabel(AxisLabel(1909)),
      m_pDeviceMode(new CAxisDeviceMode(
          {1394, 1397, 1267, 1395, 1398}, [this] { Modified(); }, this)),
      m_pProbes(new CAxisProbes([this] { Modified(); }, this)) {
    auto* layout = new QVBoxLayout(GetClient());
    auto* top = new QGridLayout;
    top->addWidget(Labelled(m_labels, 2388, "966"), 0, 0);
    top->addWidget(m_pEncoderMode, 0, 1);
    top->addWidget(Labelled(m_labels, 2389, "892"), 1, 0);
    top->addWidget(m_pDeviceMode->GetModeList(), 1, 1);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);
    // The soft-limit box joins the helper's own group at row 0. The cast is unchecked, so that
    // group must keep a QGridLayout.
    static_cast<QGridLayout*>(m_pDeviceMode->GetLimitGroup()->layout())->addWidget(m_pSoftLimit, 0, 0, 1, 2);
    auto* limits = new QHBoxLayout;
    limits->addWidget(m_pDeviceMode->GetLimitGroup());
    limits->addWidget(m_pDeviceMode->GetPeriodGroup());
    layout->addLayout(limits);

    auto* abnormal = new QGridLayout(m_pAbnormalGroup);
    abnormal->addWidget(Labelled(m_labels, 2390, "970"), 0, 0);
    abnormal->addWidget(m_pAbnormalDec, 0, 1);
    abnormal->addWidget(Labelled(m_labels, 1399, "971"), 1, 0);
    abnormal->addWidget(m_pFollowError, 1, 1);
    layout->addWidget(m_pAbnormalGroup);

    auto* speeds = new QGridLayout(m_pSpeedGroup);
    const std::array<std::pair<int, const char*>, 3> limitLabels{
        {{2391, "973"}, {2392, "975"}, {2393, "976"}}};
    for (int row = 0; row < 3; ++row) {
        speeds->addWidget(Labelled(m_labels, limitLabels[size_t(row)].first, limitLabels[size_t(row)].second),
                          row, 0);
        speeds->addWidget(m_limits[size_t(row)], row, 1);
    }
    // The torque label is a member besides, since OnUpdate hides it for a pulse axis.
    m_labels.append({m_pTorqueLabel, "974"});
    speeds->addWidget(m_pTorqueLabel, 3, 0);
    speeds->addWidget(m_pTorque, 3, 1);
    layout->addWidget(m_pSpeedGroup);

    layout->addWidget(m_pProbes->GetGroup());
    auto* pulse = new QGridLayout(m_pPulseGroup);
    pulse->addWidget(Labelled(m_labels, 1890, "978"), 0, 0);
    pulse->addWidget(m_pPulseOutput, 0, 1);
    pulse->setColumnStretch(2, 1);
    layout->addWidget(m_pPulseGroup);
    layout->addStretch(1);

    // KeyList holds its items in the order of the stored codes, so the chosen index is written
    // unchanged.
    connect(m_pEncoderMode, &QComboBox::activated, this, [this](int index) {
        if (m_pAxis) {
            m_pAxis->byEncoderMode = quint8(index);
            Modified();
        }
    });
    connect(m_pSoftLimit, &QCheckBox::clicked, this, [this](bool on) {
        if (m_pAxis) {
            m_pAxis->bySoftLimit = on ? 1 : 0;
            Modified();
        }
    });
    connect(m_pPulseOutput, &QComboBox::activated, this, [this](int index) {
        if (m_pAxis) {
            m_pAxis->dwPulseOutMode = quint32(index);
            Modified();
        }
    });
    // textEdited reports typing but not setText, so OnUpdate can fill these edits without writing
    // back or marking the project modified.
    connect(m_pAbnormalDec, &QLineEdit::textEdited, this, [this] {
        if (m_pAxis)
            OnFloatEdited(m_pAbnormalDec, m_pAxis->fAbnormalDec);
    });
    connect(m_pFollowError, &QLineEdit::textEdited, this, [this] {
        if (m_pAxis)
            OnFloatEdited(m_pFollowError, m_pAxis->fFollowError);
    });
    for (int limit = 0; limit < 3; ++limit)
        connect(m_limits[size_t(limit)], &QLineEdit::textEdited, this,
                [this, limit] { OnLimitEdited(limit); });
    connect(m_pTorque, &QLineEdit::textEdited, this, [this] { OnTorqueEdited(); });
}

void CAxisModeDlg::OnUpdate() {
    // Texts are set on each update, before the axis is looked up, so they are right even without
    // one.
    for (const auto& [label, key] : m_labels)
        label->setText(AxisText(key));
    m_pAbnormalGroup->setTitle(AxisText("969"));
    m_pSpeedGroup->setTitle(AxisText("972"));
    m_pPulseGroup->setTitle(AxisText("977"));
    m_pSoftLimit->setText(AxisText("100005"));
    const std::array<const char*, 2> encoderModes{"967", "968"};
    for (int i = 0; i < 2; ++i)
        m_pEncoderMode->setItemText(i, AxisText(encoderModes[size_t(i)]));
    const std::array<const char*, 3> outputModes{"979", "980", "981"};
    for (int i = 0; i < 3; ++i)
        m_pPulseOutput->setItemText(i, AxisText(outputModes[size_t(i)]));
    m_pAxis = GetDocument()->GetAxis();
    // Both helpers get the pointer even when it is null; the probes then drop their earlier axis
    // and ignore input.
    m_pDeviceMode->Load(m_pAxis);
    m_pProbes->Load(m_pAxis);
    if (!m_pAxis)
        return;
    SelectIndex(m_pEncoderMode, m_pAxis->byEncoderMode);
    // setChecked does not emit clicked, so the handler stays quiet.
    m_pSoftLimit->setChecked(m_pAxis->bySoftLimit != 0);
    m_pAbnormalDec->setText(FloatText(m_pAxis->fAbnormalDec));
    m_pFollowError->setText(FloatText(m_pAxis->fFollowError));
    const std::array<float, 3> limits{m_pAxis->fMaxSpeed, m_pAxis->fMaxAcc, m_pAxis->fMaxJerk};
    for (size_t i = 0; i < limits.size(); ++i)
        m_limits[i]->setText(FloatText(limits[i]));
    m_pTorque->setText(QString::number(m_pAxis->wMaxTorque));
    SelectIndex(m_pPulseOutput, int(m_pAxis->dwPulseOutMode));

    // A pulse axis shows probes and pulse output, another kind the torque limit.
    const bool pulse = m_pAxis->wKind == AXIS_PULSE;
    m_pProbes->GetGroup()->setVisible(pulse);
    m_pPulseGroup->setVisible(pulse);
    m_pTorque->setVisible(!pulse);
    m_pTorqueLabel->setVisible(!pulse);
}

void CAxisModeDlg::Modified() {
    GetDocument()->SetProjectModified();
}

void CAxisModeDlg::OnFloatEdited(QLineEdit* edit, float& field) {
    // The text is left as typed; rewriting it here would disturb the caret in the middle of a
    // number.
    field = float(g_StrToDouble(edit->text()));
    Modified();
}

// Accepts 0 to kSpeedLimit and stores while the user types. Adding a digit to 9999999 gives at
// least 99999990, which is refused, and the edit returns to the number stored before.
void CAxisModeDlg::OnLimitEdited(int limit) {
    if (!m_pAxis)
        return;
    float* fields[] = {&m_pAxis->fMaxSpeed, &m_pAxis->fMaxAcc, &m_pAxis->fMaxJerk};
    float& field = *fields[limit];
    QLineEdit* edit = m_limits[size_t(limit)];
    const double value = g_StrToDouble(edit->text());
    if (value < 0 || value > kSpeedLimit) {
        RestoreText(edit, FloatText(field));
        return;
    }
    // For the speed, 250 goes to both fMaxSpeed and dTargetSpeed, while 0 changes the maximum
    // alone.
    field = float(value);
    // The profile's target speed follows a positive maximum speed.
    if (limit == 0 && value > 0)
        m_pAxis->convert.dTargetSpeed = value;
    Modified();
}

void CAxisModeDlg::OnTorqueEdited() {
    if (!m_pAxis)
        return;
    // Typing 30001 brings the message and the stored number back; an empty edit gives no value, so
    // wMaxTorque stays.
    if (const auto value = RangedNumber(m_pTorque, 0, kTorqueLimit, m_pAxis->wMaxTorque)) {
        m_pAxis->wMaxTorque = quint16(*value);
        // Drops leading zeros: 007 becomes 7.
        m_pTorque->setText(QString::number(*value));
        Modified();
    }
}
