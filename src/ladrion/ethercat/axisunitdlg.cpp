/*
 * Shows and edits the scaling of the document's axis, with the formula and a drawing of the
 * mechanism beside the values. OnUpdate fetches the axis record, keeps its address in m_pAxis and
 * fills the controls from it. The edit handlers then write straight into that record on each
 * keystroke or click and mark the project modified, with no separate apply step. Until OnUpdate
 * has found an axis, the handlers do nothing.
 */
#include "ladrion/ethercat/axisunitdlg.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/axisrules.h"
#include "ladrion/ethercat/ethercatdoc.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Label id and key of each text; the edits' labels first, then the formula's.
constexpr std::array<std::pair<int, const char*>, 8> kTexts{{{2388, "887"},
                                                             {2389, "888"},
                                                             {2390, "849"},
                                                             {2391, "850"},
                                                             {2392, "851"},
                                                             {2393, "890"},
                                                             {2394, "891"},
                                                             {2395, "854"}}};

// The mechanism the scaling describes (bitmap 579): the motor, the gear and the load on its screw.
QPixmap MechanismPicture() {
    // The pixmap starts transparent so that the pane's background shows around the shapes.
    QPixmap pixmap(220, 70);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(QColor(200, 215, 235));
    painter.drawRect(4, 18, 44, 34); // motor
    painter.drawLine(48, 35, 66, 35);
    painter.setBrush(QColor(235, 225, 190));
    painter.drawEllipse(QPointF(76, 35), 10, 10); // gear
    painter.drawEllipse(QPointF(98, 35), 14, 14);
    painter.drawLine(112, 35, 214, 35); // screw
    // The thread is sixteen slanted strokes, from x = 116 to 206 in steps of 6; the last ends at
    // 210, inside the screw's line.
    for (int x = 116; x < 212; x += 6)
        painter.drawLine(x, 31, x + 4, 39);
    // The load comes last so that its fill covers the tops of the thread strokes.
    painter.setBrush(QColor(190, 220, 190));
    painter.drawRect(150, 20, 36, 12); // load
    return pixmap;
}

} // namespace

CAxisUnitDlg::CAxisUnitDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pPulses(DigitsEdit(IDC_PULSES)),
      m_pTravel(FloatEdit(IDC_TRAVEL)), m_pGearNum(FloatEdit(IDC_GEAR_NUM)),
      m_pGearDen(FloatEdit(IDC_GEAR_DEN)), m_pReverse(WithControlId(new QCheckBox, IDC_REVERSE)) {
    // The order of kTexts fixes what each index of m_labels means: 0 to 3 label the edits row by
    // row, 4 to 7 are the parts of the formula. A new text put in between shifts the indexes used
    // below.
    for (const auto& [id, key] : kTexts)
        m_labels.append(AxisLabel(id));
    auto* layout = new QVBoxLayout(GetClient());
    auto* grid = new QGridLayout;
    const std::array<QLineEdit*, 4> edits{m_pPulses, m_pTravel, m_pGearNum, m_pGearDen};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(m_labels[row], row, 0);
        grid->addWidget(edits[size_t(row)], row, 1);
    }
    // The check box is created without a parent; it gets one when the grid joins the client's
    // layout.
    grid->addWidget(m_pReverse, 4, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    // The formula: "Pulses =" before the fraction, the distance after it.
    auto* formula = new QGridLayout;
    // The outer labels span all three rows, which centres them on the fraction bar in row 1.
    formula->addWidget(m_labels[4], 0, 0, 3, 1);
    formula->addWidget(m_labels[5], 0, 1, Qt::AlignHCenter);
    auto* bar = WithControlId(new QFrame, 578);
    bar->setFrameShape(QFrame::HLine);
    formula->addWidget(bar, 1, 1);
    formula->addWidget(m_labels[6], 2, 1, Qt::AlignHCenter);
    formula->addWidget(m_labels[7], 0, 2, 3, 1);
    formula->setColumnStretch(3, 1);
    layout->addLayout(formula);
    auto* picture = AxisLabel(579);
    picture->setPixmap(MechanismPicture());
    layout->addWidget(picture, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // textEdited and clicked come from the user's input and not from setText or setChecked, so
    // filling the controls in OnUpdate does not write back or mark the project modified.
    connect(m_pPulses, &QLineEdit::textEdited, this, [this] { OnPulsesEdited(); });
    connect(m_pTravel, &QLineEdit::textEdited, this, [this] {
        // The axis is tested here because the call already binds a reference to a field of its
        // record.
        if (m_pAxis)
            OnDivisorEdited(m_pTravel, m_pAxis->fTravelPerRev);
    });
    connect(m_pGearNum, &QLineEdit::textEdited, this, [this] {
        if (m_pAxis)
            OnDivisorEdited(m_pGearNum, m_pAxis->fGearNum);
    });
    connect(m_pGearDen, &QLineEdit::textEdited, this, [this] {
        if (m_pAxis)
            OnDivisorEdited(m_pGearDen, m_pAxis->fGearDen);
    });
    connect(m_pReverse, &QCheckBox::clicked, this, [this] { OnReverseClicked(); });
}

void CAxisUnitDlg::OnUpdate() {
    // The formula ends with the distance in the axis's unit.
    for (size_t i = 0; i < kTexts.size(); ++i)
        m_labels[qsizetype(i)]->setText(AxisText(kTexts[i].second) +
                                        (i + 1 == kTexts.size() ? u" (Unit)"_qs : QString()));
    m_pReverse->setText(AxisText("889"));
    // The handlers write through this pointer until the next update, so OnUpdate must run again
    // whenever the document's axis changes or its record moves.
    m_pAxis = GetDocument()->GetAxis();
    if (!m_pAxis)
        return;
    m_pPulses->setText(QString::number(m_pAxis->dwPulsePerRev));
    m_pTravel->setText(FloatText(m_pAxis->fTravelPerRev));
    m_pGearNum->setText(FloatText(m_pAxis->fGearNum));
    m_pGearDen->setText(FloatText(m_pAxis->fGearDen));
    const bool reversible = IsGroupMemberKind(m_pAxis->wKind);
    m_pReverse->setEnabled(reversible);
    // For an axis that cannot reverse, the box is shown unchecked whatever the record holds, and
    // byReverse itself is left alone.
    m_pReverse->setChecked(reversible && m_pAxis->byReverse != 0);
}

void CAxisUnitDlg::OnPulsesEdited() {
    if (!m_pAxis)
        return;
    qint64 value = 0;
    ReadInteger(m_pPulses->text(), value);
    // The value is clamped while still 64 bits wide, so 3000000000 is stored as 2147483647 and
    // does not wrap. Zero is accepted here, as the pulses are not a divisor.
    m_pAxis->dwPulsePerRev = quint32(std::clamp<qint64>(value, 0, 0x7FFFFFFF));
    GetDocument()->SetProjectModified();
}

void CAxisUnitDlg::OnDivisorEdited(QLineEdit* edit, float& field) {
    // The text is narrowed to float before the test, so a positive number too small for a float
    // also counts as 0 and becomes 1.
    const float value = float(g_StrToDouble(edit->text()));
    // The gear numerator follows the same rule, as 0 there would make every distance 0 pulses.
    // After typing "0" the record holds 1, which the edit shows at the next OnUpdate.
    field = value > 0 ? value : 1.0f;
    GetDocument()->SetProjectModified();
}

void CAxisUnitDlg::OnReverseClicked() {
    if (!m_pAxis)
        return;
    m_pAxis->byReverse = m_pReverse->isChecked() ? 1 : 0;
    GetDocument()->SetProjectModified();
}
