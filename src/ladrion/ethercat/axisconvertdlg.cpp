/*
 * Edits the S-curve of one axis and draws it. The widgets write straight into the convert record
 * of the axis that OnUpdate fetched, and Recalculate then has RecalculateProfile derive the
 * remaining values, refreshes the edits and sliders and repaints the preview. The preview holds a
 * pointer to that same record, so it needs only an update() to show new values. Handlers do
 * nothing while no axis is set; RenewEnables and ShowSpeeds do not test for that and must be
 * called with one. User changes also mark the project as modified, while showing a record does
 * not.
 */
#include "ladrion/ethercat/axisconvertdlg.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatview.h"
#include "ladrion/ethercat/profileconvert.h"
#include "ladrion/ethercat/profilepoints.h"
#include "ladrion/shell/frameids.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The profile value each edit shows, in the order of the pane's fields.
constexpr std::array<double tagAccDecConvert::*, 7> kFieldValues{
    &tagAccDecConvert::dTargetSpeed, &tagAccDecConvert::dMotorSpeed, &tagAccDecConvert::dAccTime,
    &tagAccDecConvert::dDecTime,     &tagAccDecConvert::dAcc,        &tagAccDecConvert::dDec,
    &tagAccDecConvert::dJerk};

const QColor kBackground(240, 240, 240);
const QColor kCurve(68, 138, 202);

// Where a phase of the preview is drawn: its column's left edge and width, the rows' geometry.
struct Column {
    double left;
    double width;
    // The duration that fills the whole width, so each phase is stretched to its own time: phases
    // of 0.1 and 0.3 come out equally wide.
    double time;
};

// Vertical layout of the preview: h is the text height, p the strip kept for a line of text and r
// the height of a white box. Strips and boxes alternate from the top, so with p = 20 and r = 60
// the boxes start at 20, 100 and 180.
struct Rows {
    double h, p, r;
    double Top(int k) const { return p * (k + 1) + r * k; }
};

// Draws velocity, acceleration and jerk of one phase into the three boxes of its column, joining
// neighbouring points by straight lines. speed and peak are the values the first two curves are
// scaled by; the sign of peak also selects where the zero line of the acceleration lies.
void DrawPhase(QPainter& painter, const std::vector<tagCamLine>& points, const Column& column,
               const Rows& rows, double speed, double peak) {
    // Written as a negated comparison so that a NaN time is turned away along with zero and
    // negative ones; x() divides by it.
    if (points.empty() || !(column.time > 0))
        return;
    const auto x = [&](const tagCamLine& point) {
        return column.left + column.width * point.dMaster / column.time;
    };
    const auto velocityY = [&](const tagCamLine& point) {
        // Full speed lies 2 pixels below the top of the first box and standstill on its bottom
        // edge: with h = 16, p = 20 and r = 60 that is y = 22 and y = 80. A speed of zero gives a
        // flat line at the bottom instead of a division by zero.
        return rows.h + 6 + (rows.r - 2) * (1 - (speed != 0 ? point.dSlave / speed : 0));
    };
    const double top1 = rows.Top(1);
    const auto accelerationY = [&](const tagCamLine& point) {
        // With a positive peak, zero is the bottom of the box and the peak reaches 80 % of its
        // height. With a negative peak, zero is the top and the curve hangs down by the same 80 %,
        // because slope and peak then have the same sign and their quotient is positive.
        return peak > 0 ? top1 + rows.r * (1 - 0.8 * point.dSlope / peak)
                        : top1 + rows.r * 0.8 * point.dSlope / peak;
    };
    const auto jerkY = [&](const tagCamLine& point) {
        // 3p + 2r is the top of the third box, so the extra half r puts zero jerk on its middle
        // line. A dRatio of 1 lies 0.3r above it: with p = 20 and r = 60 that is y = 192 against a
        // middle of 210.
        return 3 * rows.p + 2.5 * rows.r - 0.3 * rows.r * point.dRatio;
    };
    painter.setPen(QPen(kCurve, 2));
    // Starts at 1 because each step joins a point to the one before it; a single point draws
    // nothing.
    for (size_t i = 1; i < points.size(); ++i) {
        const tagCamLine& a = points[i - 1];
        const tagCamLine& b = points[i];
        painter.drawLine(QPointF(x(a), velocityY(a)), QPointF(x(b), velocityY(b)));
        painter.drawLine(QPointF(x(a), accelerationY(a)), QPointF(x(b), accelerationY(b)));
        // The jerk is drawn as steps: up or down at the earlier point, then along.
        painter.drawLine(QPointF(x(a), jerkY(a)), QPointF(x(a), jerkY(b)));
        // The level is that of the later point, so a point's dRatio counts for the stretch that
        // ends at it, not the one that begins there.
        painter.drawLine(QPointF(x(a), jerkY(b)), QPointF(x(b), jerkY(b)));
    }
}

} // namespace

// Keeps the pointer and copies nothing, so the record must stay alive until another one or null is
// set. Null leaves the empty frame with its captions.
void CProfilePreview::SetProfile(const tagAccDecConvert* profile) {
    m_pProfile = profile;
    update();
}

// Draws into an image instead of onto the widget, so the picture can be had without a paint event;
// paintEvent uses the same result.
QImage CProfilePreview::Render() const {
    QImage image(size(), QImage::Format_RGB32);
    const double w = width();
    const double height = this->height();
    QPainter painter(&image);
    // A new QImage has undefined contents, so the whole area has to be filled before anything else
    // is drawn.
    painter.fillRect(image.rect(), kBackground);
    painter.setPen(Qt::black);
    // A one-pixel outline extends one pixel past the rectangle's width and height, so without the
    // -1 its right and bottom edges would fall outside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    // What four text strips leave of the height is shared by three boxes. A height of 260 with p =
    // 20 gives r = (260 - 80) / 3 = 60, and the last strip, from 240 to 260, holds the lowest time
    // caption.
    const Rows rows{metrics.height(), metrics.height() + 4, (height - 4 * (metrics.height() + 4)) / 3};
    const auto centred = [&](double centre, double top, const QString& text) {
        const double textWidth = metrics.horizontalAdvance(text);
        // drawText takes the baseline, not the top of the text, hence the added ascent.
        painter.drawText(QPointF(centre - textWidth / 2, top + metrics.ascent()), text);
    };
    centred(w / 4, 2, AxisText("211009"));
    centred(3 * w / 4, 2, AxisText("211010"));
    const std::array<const char*, 3> rowNames{"211012", "211013", "211014"};
    for (int k = 0; k < 3; ++k) {
        const double top = rows.Top(k);
        painter.fillRect(QRectF(0, top, w / 2 - 8, rows.r), Qt::white);
        painter.fillRect(QRectF(w / 2, top, w / 2 - 8, rows.r), Qt::white);
        centred(w / 4, top + rows.r + 1, AxisText("211011"));
        centred(3 * w / 4, top + rows.r + 1, AxisText("211011"));
        painter.drawText(QPointF(2, top + 2 + metrics.ascent()), AxisText(rowNames[size_t(k)]));
        painter.drawText(QPointF(w / 2 + 2, top + 2 + metrics.ascent()), AxisText(rowNames[size_t(k)]));
    }
    if (m_pProfile) {
        const tagAccDecConvert& p = *m_pProfile;
        // Switched on only now, so the frame and the white boxes keep sharp edges and just the
        // curves are smoothed.
        painter.setRenderHint(QPainter::Antialiasing);
        // The curve area starts one pixel inside the white box and is two pixels narrower, which
        // keeps a pixel free on both sides.
        DrawPhase(painter, AccelerationPoints(p), {1, w / 2 - 10, p.dAccTime}, rows, p.dTargetSpeed, p.dAcc);
        // The negated dDec makes the peak negative for a positive deceleration, so DrawPhase lets
        // this acceleration curve hang from the top of its box.
        DrawPhase(painter, DecelerationPoints(p), {w / 2 + 1, w / 2 - 10, p.dDecTime}, rows, p.dTargetSpeed,
                  -p.dDec);
    }
    return image;
}

void CProfilePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

// Builds the controls and their connections but leaves the captions empty and the values unset;
// OnUpdate fills both, and can do so again for another axis.
CAxisConvertDlg::CAxisConvertDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pDecEqual(WithControlId(new QCheckBox, IDC_DEC_EQUAL)),
      m_pByTimes(WithControlId(new QRadioButton, IDC_BY_TIMES)),
      m_pDirect(WithControlId(new QRadioButton, IDC_DIRECT)),
      m_pAccSmooth(WithControlId(new QSlider(Qt::Horizontal), IDC_ACC_SMOOTH)),
      m_pDecSmooth(WithControlId(new QSlider(Qt::Horizontal), IDC_DEC_SMOOTH)),
      m_pAccSmoothText(AxisLabel(IDC_ACC_SMOOTH_TEXT)), m_pDecSmoothText(AxisLabel(IDC_DEC_SMOOTH_TEXT)),
      m_pPreview(WithControlId(new CProfilePreview, IDC_PREVIEW)) {
    // Must follow the order of Field, since m_edits is filled by position here and indexed by
    // Field everywhere else.
    const std::array<int, FIELD_COUNT> ids{IDC_TARGET_SPEED, IDC_MOTOR_SPEED, IDC_ACC_TIME, IDC_DEC_TIME,
                                           IDC_ACC,          IDC_DEC,         IDC_JERK};
    for (size_t i = 0; i < ids.size(); ++i)
        m_edits[i] = FloatEdit(ids[i]);
    // Remembers the text key with each label so that OnUpdate can set the caption anew on every
    // refresh.
    const auto label = [this](int id, const char* key) {
        QLabel* made = AxisLabel(id);
        m_labels.append({made, key});
        return made;
    };
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_pByTimes);
    radios->addButton(m_pDirect);
    for (QSlider* slider : {m_pAccSmooth, m_pDecSmooth})
        slider->setRange(0, 100);

    auto* layout = new QVBoxLayout(GetClient());
    auto* speeds = new QGridLayout;
    speeds->addWidget(label(2388, "875"), 0, 0);
    speeds->addWidget(m_edits[TARGET], 0, 1);
    speeds->addWidget(label(2389, "876"), 0, 2);
    speeds->addWidget(m_edits[MOTOR], 0, 3);
    speeds->addWidget(m_pDecEqual, 1, 0, 1, 4);
    speeds->setColumnStretch(4, 1);
    layout->addLayout(speeds);

    // The times on the left, the direct values on the right, the smoothing of the times below both.
    auto* forms = new QGridLayout;
    forms->addWidget(m_pByTimes, 0, 0, 1, 2);
    forms->addWidget(label(2390, "879"), 1, 0);
    forms->addWidget(m_edits[ACC_TIME], 1, 1);
    forms->addWidget(label(2391, "880"), 2, 0);
    forms->addWidget(m_edits[DEC_TIME], 2, 1);
    forms->addWidget(m_pDirect, 0, 2, 1, 2);
    forms->addWidget(label(2394, "884"), 1, 2);
    forms->addWidget(m_edits[ACC], 1, 3);
    forms->addWidget(label(2395, "885"), 2, 2);
    forms->addWidget(m_edits[DEC], 2, 3);
    forms->addWidget(label(2396, "886"), 3, 2);
    forms->addWidget(m_edits[JERK], 3, 3);
    forms->addWidget(label(2392, "881"), 4, 0);
    forms->addWidget(m_pAccSmooth, 4, 1, 1, 2);
    forms->addWidget(m_pAccSmoothText, 4, 3);
    forms->addWidget(label(2393, "882"), 5, 0);
    forms->addWidget(m_pDecSmooth, 5, 1, 1, 2);
    forms->addWidget(m_pDecSmoothText, 5, 3);
    forms->setColumnStretch(4, 1);
    layout->addLayout(forms);
    m_pPreview->setMinimumSize(400, 260);
    layout->addWidget(m_pPreview, 1);

    for (int field = 0; field < FIELD_COUNT; ++field)
        connect(m_edits[size_t(field)], &QLineEdit::editingFinished, this,
                [this, field] { OnFieldFinished(Field(field)); });
    // clicked comes from the user only; setChecked in OnUpdate does not send it, so showing a
    // record neither writes to it nor marks the project.
    connect(m_pDecEqual, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_pAxis)
            return;
        m_pAxis->convert.bDecEqualAcc = on ? 1 : 0;
        RenewEnables();
        Modified();
        Recalculate(true);
    });
    for (QRadioButton* radio : {m_pByTimes, m_pDirect})
        connect(radio, &QRadioButton::clicked, this, [this] {
            if (!m_pAxis)
                return;
            // Reading m_pDirect serves both radios. The numbers stay as they are, since the switch
            // only changes which of the fields can be edited, and so no recalculation follows.
            m_pAxis->convert.nMode = m_pDirect->isChecked() ? 1 : 0;
            RenewEnables();
            Modified();
        });
    // valueChanged is also sent when code moves the slider, which is why Recalculate blocks the
    // signal while it sets the value.
    for (QSlider* slider : {m_pAccSmooth, m_pDecSmooth})
        connect(slider, &QSlider::valueChanged, this, [this] { OnSlider(); });

    // Copy and Paste of the Edit menu go to the pane's focused edit.
    if (CEtherCATView* view = document ? document->GetView() : nullptr) {
        const auto rule = [this](CCmdUI& ui) { ui.Enable(FocusedEdit() != nullptr); };
        view->OnCommand(
            frameid::kCopy,
            [this](int) {
                if (QLineEdit* edit = FocusedEdit())
                    edit->copy();
            },
            rule);
        view->OnCommand(
            frameid::kPaste,
            [this](int) {
                if (QLineEdit* edit = FocusedEdit())
                    edit->paste();
            },
            rule);
    }
}

void CAxisConvertDlg::Modified() {
    GetDocument()->SetProjectModified();
}

// Gives null when the focus is on another kind of widget or outside this pane, so the menu entries
// are disabled then and the commands do nothing.
QLineEdit* CAxisConvertDlg::FocusedEdit() const {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit && isVisible() && GetClient()->isAncestorOf(edit) ? edit : nullptr;
}

void CAxisConvertDlg::OnUpdate() {
    for (const auto& [made, key] : m_labels)
        made->setText(AxisText(key));
    m_pDecEqual->setText(AxisText("877"));
    m_pByTimes->setText(AxisText("878"));
    m_pDirect->setText(AxisText("883"));
    m_pAxis = GetDocument()->GetAxis();
    // Done before the early return, so that without an axis the preview lets go of the record it
    // showed before.
    m_pPreview->SetProfile(m_pAxis ? &m_pAxis->convert : nullptr);
    if (!m_pAxis)
        return;
    tagAccDecConvert& p = m_pAxis->convert;
    // The target speed is the leading value. The motor speed is worked out again at each refresh,
    // because travel and gear ratio are not set in this pane and may have changed since it was
    // stored.
    p.dMotorSpeed =
        MotorSpeedOf(p.dTargetSpeed, m_pAxis->fTravelPerRev, m_pAxis->fGearNum, m_pAxis->fGearDen);
    ShowSpeeds();
    m_pDecEqual->setChecked(p.bDecEqualAcc != 0);
    (p.nMode == 1 ? m_pDirect : m_pByTimes)->setChecked(true);
    RenewEnables();
    Recalculate(true);
}

void CAxisConvertDlg::ShowSpeeds() {
    m_edits[TARGET]->setText(FloatText(m_pAxis->convert.dTargetSpeed));
    m_edits[MOTOR]->setText(FloatText(m_pAxis->convert.dMotorSpeed));
}

// Locks the fields that are derived rather than entered. With nMode 0 and bDecEqualAcc set, for
// example, only the acceleration time and its slider stay open besides the speeds. Edits become
// read-only instead of disabled, so their text can still be selected and copied.
void CAxisConvertDlg::RenewEnables() {
    const tagAccDecConvert& p = m_pAxis->convert;
    const bool byTimes = p.nMode == 0;
    const bool same = p.bDecEqualAcc != 0;
    m_edits[ACC_TIME]->setReadOnly(!byTimes);
    m_edits[DEC_TIME]->setReadOnly(!byTimes || same);
    m_pAccSmooth->setEnabled(byTimes);
    m_pDecSmooth->setEnabled(byTimes && !same);
    m_edits[ACC]->setReadOnly(byTimes);
    m_edits[JERK]->setReadOnly(byTimes);
    m_edits[DEC]->setReadOnly(byTimes || same);
}

// Leaves the two speed edits alone; callers that change a speed run ShowSpeeds themselves.
void CAxisConvertDlg::Recalculate(bool afterEdit) {
    if (!m_pAxis)
        return;
    tagAccDecConvert& p = m_pAxis->convert;
    RecalculateProfile(p, afterEdit);
    // A stored value the profile cannot come from stays shown, marked, until a usable one is typed.
    const auto unusable = UnusableProfileValue(p);
    // Visits every field, not just the bad one, so that a mark set earlier is withdrawn once its
    // value is usable.
    for (int field = 0; field < FIELD_COUNT; ++field)
        MarkField(m_edits[size_t(field)], unusable && kFieldValues[size_t(field)] == unusable,
                  AxisText("3998000"));
    m_edits[ACC_TIME]->setText(FloatText(p.dAccTime));
    m_edits[DEC_TIME]->setText(FloatText(p.dDecTime));
    m_edits[ACC]->setText(FloatText(p.dAcc));
    m_edits[DEC]->setText(FloatText(p.dDec));
    m_edits[JERK]->setText(FloatText(p.dJerk));
    for (auto [slider, value] :
         {std::pair{m_pAccSmooth, p.dAccSmooth}, std::pair{m_pDecSmooth, p.dDecSmooth}}) {
        // Without this, setting the first slider would run OnSlider, which stores both positions:
        // the second slider, not yet moved, would overwrite dDecSmooth with its old position.
        const QSignalBlocker quiet(slider);
        // The slider knows whole steps only, so 62.5 puts it at 62 while the label beside it shows
        // 62.50.
        slider->setValue(int(value));
    }
    m_pAccSmoothText->setText(platform::FormatText(u"%.2f"_qs, p.dAccSmooth));
    m_pDecSmoothText->setText(platform::FormatText(u"%.2f"_qs, p.dDecSmooth));
    m_pPreview->update();
}

// Takes over a typed value or puts the stored one back. editingFinished also arrives when an edit
// merely loses the focus, so text the user has not touched is ignored; setText clears the modified
// flag, so values shown by the pane do not count as typed.
void CAxisConvertDlg::OnFieldFinished(Field field) {
    QLineEdit* edit = m_edits[size_t(field)];
    if (!m_pAxis || !edit->isModified())
        return;
    // Return and the later loss of focus each send the signal; with the flag cleared the second
    // one finds nothing to do.
    edit->setModified(false);
    tagAccDecConvert& p = m_pAxis->convert;
    static_assert(kFieldValues.size() == FIELD_COUNT);
    double& stored = p.*kFieldValues[size_t(field)];
    const double value = g_StrToDouble(edit->text());
    // Refuses zero, negative numbers and NaN alike.
    bool refused = !(value > 0);
    // Ramping the acceleration up to its peak and down again at constant jerk already gains acc² /
    // jerk of speed, which may not exceed the target. With a jerk of 1000, an acceleration of 100
    // needs 10, so it passes for a target of 50 and is refused for 5. The jerk field is tested by
    // the same rule.
    if (field == ACC)
        refused = refused || value * value / p.dJerk > p.dTargetSpeed;
    if (field == JERK)
        refused = refused || p.dAcc * p.dAcc / value > p.dTargetSpeed;
    if (refused) {
        RestoreText(edit, FloatText(stored));
        return;
    }
    // stored refers into the axis record, so this is the actual write; it comes after all tests to
    // keep a refused value out.
    stored = value;
    // A typed motor speed is turned into the target speed first, and the motor speed is then
    // derived back from it below, so the stored pair always comes from one conversion.
    if (field == MOTOR)
        p.dTargetSpeed = UnitSpeedOf(value, m_pAxis->fTravelPerRev, m_pAxis->fGearNum, m_pAxis->fGearDen);
    if (field == TARGET || field == MOTOR) {
        p.dMotorSpeed =
            MotorSpeedOf(p.dTargetSpeed, m_pAxis->fTravelPerRev, m_pAxis->fGearNum, m_pAxis->fGearDen);
        ShowSpeeds();
    }
    Modified();
    Recalculate(true);
}

// Stores both positions whichever slider moved, then recalculates, so values and curves follow
// while the slider is being dragged.
void CAxisConvertDlg::OnSlider() {
    if (!m_pAxis)
        return;
    m_pAxis->convert.dAccSmooth = m_pAccSmooth->value();
    m_pAxis->convert.dDecSmooth = m_pDecSmooth->value();
    Modified();
    Recalculate(false);
}
