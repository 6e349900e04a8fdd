/*
 * Edits a slave's speed and acceleration profile and plots it as six curves. The working state is
 * m_profile: an edited field or a released slider changes one member, Convert recomputes the
 * others for that cause, and on success the fields and charts are rewritten from the result. The
 * record keeps only four of the numbers and two flag bits; OnInitDialog derives the full profile
 * from them, and Store reads them back from the controls. A drawing also writes the curve points
 * to a text file.
 */
#include "ladrion/ethercat/motionslavemotionpage.h"

#include "ladrion/shell/tamberlinapp.h"
#include "motion/profileplanner.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/codepage.h"
#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartstandardaxis.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>

#include <cmath>
#include <cstdio>

namespace {

// Bits of wValue. With neither set, the page opens in the mode by time and the deceleration
// follows the acceleration.
constexpr quint16 kDecApart = 1;
constexpr quint16 kDirect = 2;
const QColor kCurveColour(0, 128, 255);
const QColor kMarkerColour(192, 192, 192);

// A ratio of 0.25 becomes position 250; readers divide by 1000 to get it back.
int SliderPosition(float ratio) {
    return int(ratio * 1000.0f);
}

QByteArray Line(const char* format, int i, float v, float a, float j) {
    char text[160];
    const int size = std::snprintf(text, sizeof(text), format, i, double(v), double(a), double(j));
    return QByteArray(text, size > 0 ? size : 0);
}

} // namespace

CMotionSlaveMotionPage::CMotionSlaveMotionPage(tagMotionSlave& slave, CESICfgData* description)
    : CMotionSlavePage(Text("3981001"), slave, description) {}

// Store parses these texts, so the three decimals also limit what reaches the record: 12.3456 is
// kept as 12.346.
QString CMotionSlaveMotionPage::Number3(double value) {
    return QString::asprintf("%.3f", value);
}

QString CMotionSlaveMotionPage::DumpFolder() {
    return QFileInfo(CTamberlinApp::GetPublicPath()).absolutePath();
}

void CMotionSlaveMotionPage::OnInitDialog() {
    auto* layout = new QGridLayout(this);
    auto* fields = new QGridLayout;
    int row = 0;
    const auto caption = [&](const char* key, int column = 0) {
        fields->addWidget(new QLabel(Text(key), this), row, column);
    };
    const auto edit = [&](int id, int column = 1) {
        auto* field = WithControlId(new QLineEdit(this), id);
        fields->addWidget(field, row, column);
        // The signal comes from the user's editing and not from setText, so RefreshProfileFields
        // can rewrite the fields without starting another conversion.
        connect(field, &QLineEdit::editingFinished, this, [this, field] { OnFieldEdited(field); });
        return field;
    };
    const auto unit = [&](int id, const QString& text) {
        fields->addWidget(WithControlId(new QLabel(text, this), id), row, 2);
    };
    const auto slider = [&](int sliderId, int labelId, QSlider*& control, QLabel*& label) {
        control = WithControlId(new QSlider(Qt::Horizontal, this), sliderId);
        // The top position stands for 0.999, so a ratio of 1 cannot be set.
        control->setRange(0, 999);
        fields->addWidget(control, row, 1);
        label = WithControlId(new QLabel(this), labelId);
        fields->addWidget(label, row, 2);
    };
    const QString unitText = CMotionSlaveDlg::UnitText(m_slave.dwAxisFlags);
    caption("3981050");
    m_pSpeed = edit(IDC_SPEED);
    unit(IDC_SPEED_UNIT, u"["_qs + unitText + u"/s]"_qs);
    ++row;
    caption("3981051");
    m_pMotor = edit(IDC_MOTOR);
    fields->addWidget(new QLabel(u"r/min"_qs, this), row, 2);
    ++row;
    m_pByTime = WithControlId(new QRadioButton(Text("3981053"), this), IDC_BY_TIME);
    m_pDirect = WithControlId(new QRadioButton(Text("3981054"), this), IDC_DIRECT);
    fields->addWidget(m_pByTime, row, 0);
    fields->addWidget(m_pDirect, row, 1);
    ++row;
    caption("3981055");
    m_pAccTime = edit(IDC_ACC_TIME);
    fields->addWidget(new QLabel(u"s"_qs, this), row, 2);
    ++row;
    caption("3981056");
    m_pDecTime = edit(IDC_DEC_TIME);
    fields->addWidget(new QLabel(u"s"_qs, this), row, 2);
    m_pDecTimeSame = WithControlId(new QCheckBox(Text("3981057"), this), IDC_DEC_TIME_SAME);
    fields->addWidget(m_pDecTimeSame, row + 1, 2);
    ++row;
    ++row;
    caption("3981058");
    slider(IDC_ACC_SLIDER, IDC_ACC_RATIO, m_pAccSlider, m_pAccRatio);
    ++row;
    caption("3981059");
    slider(IDC_DEC_SLIDER, IDC_DEC_RATIO, m_pDecSlider, m_pDecRatio);
    ++row;
    caption("3981060");
    m_pAcc = edit(IDC_ACC);
    unit(IDC_ACC_UNIT, u"["_qs + unitText + u"/s2]"_qs);
    ++row;
    caption("3981061");
    m_pDec = edit(IDC_DEC);
    m_pDecSame = WithControlId(new QCheckBox(Text("3981057"), this), IDC_DEC_SAME);
    unit(IDC_DEC_UNIT, u"["_qs + unitText + u"/s2]"_qs);
    fields->addWidget(m_pDecSame, row + 1, 2);
    ++row;
    ++row;
    caption("3981062");
    m_pJerk = edit(IDC_JERK);
    unit(IDC_JERK_UNIT, u"["_qs + unitText + u"/s3]"_qs);
    fields->setRowStretch(row + 1, 1);
    layout->addLayout(fields, 0, 0, 6, 1);

    const char* chartKeys[CHART_COUNT] = {"3981064", "3981065", "3981066", "3981067", "3981068", "3981066"};
    for (int role = 0; role < CHART_COUNT; ++role) {
        // The first three roles fill column 1 and the last three column 2, each chart below its
        // caption. Role 4 has its caption in row 2 and its chart in row 3 of column 2.
        const int column = 1 + role / 3;
        const int place = (role % 3) * 2;
        layout->addWidget(new QLabel(Text(chartKeys[role]), this), place, column);
        auto* chart = WithControlId(new CChartCtrl(this), IDC_CHART_FIRST + role);
        chart->setMinimumSize(120, 60);
        layout->addWidget(chart, place + 1, column);
        layout->setRowStretch(place + 1, 1);
        m_charts[size_t(role)] = chart;
    }
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(2, 3);
    m_pStatus = WithControlId(new QLabel(this), IDC_STATUS);
    layout->addWidget(m_pStatus, 6, 1, 1, 2);

    // Creates the axes that DrawProfileCharts fetches, so it has to run before the first drawing.
    InitProfileCharts();
    m_pAccSlider->setValue(SliderPosition(m_slave.fProfile[3]));
    m_pDecSlider->setValue(0);
    m_pSpeed->setText(Number3(m_slave.fProfile[0]));
    m_pAccTime->setText(Number3(m_slave.fProfile[2]));
    const bool direct = m_slave.wValue & kDirect;
    m_pByTime->setChecked(!direct);
    m_pDirect->setChecked(direct);
    const bool same = !(m_slave.wValue & kDecApart);
    m_pDecTimeSame->setChecked(same);
    m_pDecSame->setChecked(same);
    m_pStatus->clear();
    ApplyMode();
    // The record has no deceleration time, deceleration ratio, acceleration or jerk; they are
    // worked out from the four stored values, and the refresh then replaces the provisional texts
    // set above.
    m_profile = DeriveMotionProfile(m_slave.fProfile[0], m_slave.fProfile[1], m_slave.fProfile[2],
                                    m_slave.fProfile[3], same);
    RefreshProfileFields();
    DrawProfileCharts();

    // The two radio buttons exclude each other, so the signal of one covers a change in either
    // direction.
    connect(m_pByTime, &QAbstractButton::toggled, this, &CMotionSlaveMotionPage::ApplyMode);
    connect(m_pDecTimeSame, &QCheckBox::clicked, this, &CMotionSlaveMotionPage::OnSameChecked);
    connect(m_pDecSame, &QCheckBox::clicked, this, &CMotionSlaveMotionPage::OnSameChecked);
    // Acting on the release avoids a conversion and a redraw for every step of a drag, and
    // setValue in the refresh does not trigger it.
    connect(m_pAccSlider, &QSlider::sliderReleased, this, [this] { OnSliderReleased(true); });
    connect(m_pDecSlider, &QSlider::sliderReleased, this, [this] { OnSliderReleased(false); });
}

// Distance the load moves per motor revolution: gear ratio times screw lead or disc circumference.
// With gear N = 1, M = 10 and a lead of 10 it is 1. The record is read on every call, so a gear or
// mechanism written by the base page counts at the next use. A stored M of 0 is taken as 1 to
// avoid the division by zero.
double CMotionSlaveMotionPage::TravelPerRevolution() const {
    const quint32 flags = m_slave.dwAxisFlags;
    double travel = m_slave.fValue1;
    if (((flags >> tagMotionSlave::kMechanismShift) & 0x3) == 1)
        travel = (flags & tagMotionSlave::kByDiameter) ? kPi * double(m_slave.fProfile[4])
                                                       : double(m_slave.fValue2);
    return double(m_slave.wGearN) / double(m_slave.wGearM ? m_slave.wGearM : 1) * travel;
}

void CMotionSlaveMotionPage::RefreshProfileFields() {
    const tagMotionProfile& p = m_profile;
    m_pSpeed->setText(Number3(p.fSpeed));
    m_pAccTime->setText(Number3(p.fAccTime));
    m_pDecTime->setText(Number3(p.fDecTime));
    m_pAccSlider->setValue(SliderPosition(p.fAccRatio));
    m_pDecSlider->setValue(SliderPosition(p.fDecRatio));
    // The ratio is shown from the slider position, which is also what Store saves.
    m_pAccRatio->setText(QString::asprintf("(%.3f)", m_pAccSlider->value() / 1000.0));
    m_pDecRatio->setText(QString::asprintf("(%.3f)", m_pDecSlider->value() / 1000.0));
    m_pAcc->setText(Number3(p.fAcc));
    m_pDec->setText(Number3(p.fDec));
    m_pJerk->setText(Number3(p.fJerk));
    const double travel = TravelPerRevolution();
    // Speed is per second and the motor field per minute: 50 at a travel of 1 gives 3000 r/min.
    // Zero travel shows 0 instead of dividing by it.
    m_pMotor->setText(Number3(travel != 0.0 ? m_pSpeed->text().toDouble() * 60.0 / travel : 0.0));
    // The texts just written become the ones OnFieldEdited puts back after a bad entry.
    for (QLineEdit* field : {m_pSpeed, m_pMotor, m_pAccTime, m_pDecTime, m_pAcc, m_pDec, m_pJerk})
        m_oldTexts[field] = field->text();
}

// Recomputes the profile after one member has changed; the cause tells the planner which one. The
// check box decides between equal and separate deceleration. When the planner refuses, fields and
// charts are not refreshed.
bool CMotionSlaveMotionPage::Convert(int cause, bool byDecelerationCheck) {
    const bool same = (byDecelerationCheck ? m_pDecSame : m_pDecTimeSame)->isChecked();
    if (!(same ? ConvertSymmetric(m_profile, cause) : ConvertAsymmetric(m_profile, cause)))
        return false;
    RefreshProfileFields();
    DrawProfileCharts();
    return true;
}

void CMotionSlaveMotionPage::OnFieldEdited(QLineEdit* field) {
    const QString old = m_oldTexts.value(field);
    if (field == m_pDecTime) {
        // Shown only: it follows the acceleration time or the deceleration.
        field->setText(old);
        return;
    }
    bool ok = false;
    const double value = field->text().trimmed().toDouble(&ok);
    // The negated comparison turns away zero, negative numbers and NaN; infinity needs the extra
    // test, since Qt can parse it as a number.
    if (!ok || !(value > 0.0) || !std::isfinite(value)) {
        field->setText(old);
        return;
    }
    // Any positive number becomes the new fallback text, even if the conversion below refuses it.
    m_oldTexts[field] = field->text();
    tagMotionProfile& p = m_profile;
    if (field == m_pSpeed) {
        p.fSpeed = float(value);
        Convert(CAUSE_SPEED, false);
    } else if (field == m_pMotor) {
        // The reverse of the motor speed shown by RefreshProfileFields: 3000 r/min at a travel of
        // 1 gives 50 per second.
        p.fSpeed = float(value * TravelPerRevolution() / 60.0);
        Convert(CAUSE_SPEED, false);
    } else if (field == m_pAccTime) {
        if (m_pDecTimeSame->isChecked())
            m_pDecTime->setText(field->text());
        p.fAccTime = float(value);
        Convert(CAUSE_ACC_TIME, false);
    } else if (field == m_pAcc) {
        if (m_pDecSame->isChecked())
            m_pDec->setText(field->text());
        p.fAcc = float(value);
        Convert(CAUSE_ACC, true);
    } else if (field == m_pDec) {
        p.fDec = float(value);
        Convert(CAUSE_DEC, true);
    } else if (field == m_pJerk) {
        p.fJerk = float(value);
        Convert(CAUSE_JERK, true);
    }
}

void CMotionSlaveMotionPage::OnSliderReleased(bool accelerating) {
    m_pAccRatio->setText(QString::asprintf("(%.3f)", m_pAccSlider->value() / 1000.0));
    m_pDecRatio->setText(QString::asprintf("(%.3f)", m_pDecSlider->value() / 1000.0));
    if (accelerating) {
        m_profile.fAccRatio = float(m_pAccSlider->value()) / 1000.0f;
        Convert(CAUSE_ACC_RATIO, false);
    } else {
        m_profile.fDecRatio = float(m_pDecSlider->value()) / 1000.0f;
        Convert(CAUSE_DEC_RATIO, false);
    }
}

// Keeps both check boxes alike, so it makes no difference which one Convert looks at. They are
// connected through clicked, which setChecked does not emit, so this does not call itself.
void CMotionSlaveMotionPage::OnSameChecked(bool checked) {
    m_pDecTimeSame->setChecked(checked);
    m_pDecSame->setChecked(checked);
    ApplySameRule();
}

// Copies texts only and leaves m_profile alone. Since Store reads the deceleration from its field,
// the copied value reaches the record even without a conversion.
void CMotionSlaveMotionPage::ApplySameRule() {
    const bool direct = m_pDirect->isChecked();
    if (m_pDecTimeSame->isChecked())
        m_pDecTime->setText(m_pAccTime->text());
    if (m_pDecSame->isChecked())
        m_pDec->setText(m_pAcc->text());
    m_pDecTime->setEnabled(!direct && !m_pDecTimeSame->isChecked());
    m_pDec->setEnabled(direct && !m_pDecSame->isChecked());
}

void CMotionSlaveMotionPage::ApplyMode() {
    const bool direct = m_pDirect->isChecked();
    m_pAccTime->setEnabled(!direct);
    m_pDecTimeSame->setEnabled(!direct);
    m_pAccSlider->setEnabled(!direct);
    m_pDecSlider->setEnabled(!direct);
    m_pAcc->setEnabled(direct);
    m_pDecSame->setEnabled(direct);
    m_pJerk->setEnabled(direct);
    // Comes last because the deceleration fields depend on both the mode and the check boxes.
    ApplySameRule();
}

// All three texts are parsed before anything is written, so a refusal leaves the record unchanged.
// The first bad field in the order speed, deceleration, acceleration time is the one reported.
void CMotionSlaveMotionPage::Store() {
    bool ok[3] = {};
    const float speed = m_pSpeed->text().toFloat(&ok[0]);
    const float dec = m_pDec->text().toFloat(&ok[1]);
    const float accTime = m_pAccTime->text().toFloat(&ok[2]);
    for (int i = 0; i < 3; ++i) {
        if (!ok[i]) {
            CDataExchange::RefuseNumber(i == 0 ? m_pSpeed : i == 1 ? m_pDec : m_pAccTime);
            m_bError = true;
            return;
        }
    }
    m_slave.fProfile[0] = speed;
    m_slave.fProfile[1] = dec;
    m_slave.fProfile[2] = accTime;
    m_slave.fProfile[3] = float(m_pAccSlider->value()) / 1000.0f;
    // Only the two bits of this page are rebuilt and the rest of the word is kept. Separate
    // deceleration in direct mode sets both, which adds 3.
    quint16 flags = m_slave.wValue & quint16(~(kDecApart | kDirect));
    if (!m_pDecTimeSame->isChecked())
        flags |= kDecApart;
    if (m_pDirect->isChecked())
        flags |= kDirect;
    m_slave.wValue = flags;
}

void CMotionSlaveMotionPage::InitProfileCharts() {
    for (CChartCtrl* chart : m_charts) {
        chart->SetBackColor(palette().color(QPalette::Light));
        chart->SetBackGradientEnabled(false);
        for (const int position : {CChartCtrl::BottomAxis, CChartCtrl::LeftAxis}) {
            CChartAxis* axis = chart->CreateStandardAxis(position);
            axis->SetAutomatic(true);
            axis->SetVisible(false);
        }
        chart->SetPanEnabled(false);
        chart->SetZoomEnabled(false);
        chart->RefreshCtrl();
    }
}

// Fixes the left axis of the three charts of one half from the curve's own extremes, so the curve
// points must have been added before. A peak velocity of 100 gives a range from -5 to 105.
void CMotionSlaveMotionPage::SetProfileAxisRanges(bool accelerating) {
    const int first = accelerating ? ACC_VELOCITY : DEC_VELOCITY;
    for (int role = first; role < first + 3; ++role) {
        CChartCtrl* chart = m_charts[size_t(role)];
        CChartLineSerie* serie = m_curves[size_t(role)];
        double low = 0.0;
        double high = 0.0;
        if (!serie || !serie->GetYMinMax(low, high))
            continue;
        double lower = 0.0;
        double upper = 0.0;
        switch (role) {
        case ACC_VELOCITY:
        case DEC_VELOCITY:
            lower = -0.05 * high;
            upper = 1.05 * high;
            break;
        case ACC_ACCEL:
            lower = -0.05 * high;
            upper = 1.2 * high;
            break;
        case DEC_ACCEL:
            // Deceleration lies below zero, so the wide margin goes underneath: a lowest value of
            // -200 gives -240 to 10.
            lower = 1.2 * low;
            upper = -0.05 * low;
            break;
        default:
            lower = 1.05 * low;
            upper = 1.05 * high;
            break;
        }
        // A flat curve still needs a range to draw in.
        if (!(upper > lower)) {
            lower -= 1.0;
            upper += 1.0;
        }
        chart->GetLeftAxis()->SetAutomatic(false);
        chart->GetLeftAxis()->SetMinMax(lower, upper);
    }
}

// Redraws all six charts and writes the same points to data.txt. Returns 0 when the file was
// committed and -1 otherwise. If the file cannot be opened, it returns before any chart is
// touched, so the previous curves stay. A half that cannot be planned only sets the status text
// and does not change the result.
int CMotionSlaveMotionPage::DrawProfileCharts() {
    tagProfilePlot plot;
    // The plotting width serves as the time span for both halves, so a width of 300 yields 301
    // points, from t = 0 to t = 300.
    plot.nWidth = m_charts[ACC_VELOCITY]->GetPlottingRect().Width();
    plot.fAccTime = m_profile.fAccTime;
    plot.fDecTime = m_profile.fDecTime;
    plot.fAccRatio = m_profile.fAccRatio;
    plot.fDecRatio = m_profile.fDecRatio;

    // A file of our own folder, replaced whole: a link planted in its place is replaced, never followed.
    const QString path = QDir(DumpFolder()).filePath(u"data.txt"_qs);
    QSaveFile file(path);
    // The folder has to exist before the open, and the order of these tests sees to that.
    if (!QDir().mkpath(DumpFolder()) || QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly)) {
        std::fputs("打开文件失败!!!\n", stdout);
        std::fflush(stdout);
        return -1;
    }
    ++m_nDraws;
    m_pStatus->clear();
    for (int role = 0; role < CHART_COUNT; ++role) {
        CChartCtrl* chart = m_charts[size_t(role)];
        chart->RemoveAllSeries();
        // SetProfileAxisRanges fixed this range last time; a half that fails below is left with an
        // automatic one.
        chart->GetLeftAxis()->SetAutomatic(true);
        // The old series are gone after the removal, so the stored pointers are replaced or
        // cleared at once.
        m_curves[size_t(role)] = chart->CreateLineSerie();
        m_curves[size_t(role)]->SetColor(kCurveColour);
        m_markers[size_t(role)] = {nullptr, nullptr};
    }
    const struct Half {
        bool accelerating;
        int (*plan)(tagProfilePlot*);
        const char* failure;
        const char* header;
        int channel;
    } halves[] = {{true, PlanNormalizedAccel, "3981069", "加速曲线数据, 周期（Time）= %1\n", 0},
                  {false, PlanNormalizedDecel, "3981070", "\n减速曲线数据, 周期（Time） = %1\n", 1}};
    for (const Half& half : halves) {
        if (half.plan(&plot) != 0) {
            // The charts of this half stay empty. If both halves fail, the second message replaces
            // the first.
            m_pStatus->setText(Text(half.failure));
            continue;
        }
        const int first = half.accelerating ? ACC_VELOCITY : DEC_VELOCITY;
        // Redrawing is held back until the points and markers are in place, and switched on again
        // at the end of the half.
        for (int role = first; role < first + 3; ++role)
            m_charts[size_t(role)]->EnableRefresh(false);
        QByteArray text = platform::ToCodePage(QString::fromUtf8(half.header).arg(plot.nWidth), "GBK");
        for (int i = 0; i <= plot.nWidth; ++i) {
            float triple[3] = {0.0f, 0.0f, 0.0f};
            EvaluateTrapezoidProfile(half.channel, float(i), triple);
            for (int k = 0; k < 3; ++k)
                m_curves[size_t(first + k)]->AddPoint(i, triple[k]);
            text += Line("t = %d, v = %4.3f, a = %f, j = %f\n", i, triple[0], triple[1], triple[2]);
        }
        // Replacing bytes after the conversion works because the second byte of a GBK character is
        // never a newline.
        file.write(text.replace("\n", "\r\n"));
        // The range must be fixed before the markers are made, since they run from the lower to
        // the upper end of the axis.
        SetProfileAxisRanges(half.accelerating);
        const float t1 = half.accelerating ? plot.fAccT1 : plot.fDecT1;
        const float t2 = half.accelerating ? plot.fAccT2 : plot.fDecT2;
        for (int role = first; role < first + 3; ++role) {
            CChartCtrl* chart = m_charts[size_t(role)];
            CChartAxis* axis = chart->GetLeftAxis();
            double low = 0.0;
            double high = 0.0;
            axis->GetMinMax(low, high);
            const float times[2] = {t1, t2};
            for (size_t k = 0; k < 2; ++k) {
                CChartLineSerie* marker = chart->CreateLineSerie();
                marker->SetColor(kMarkerColour);
                marker->SetPenStyle(Qt::DotLine);
                // Two points at the same time make a vertical dotted line at a time the planner
                // returned.
                marker->AddPoint(times[k], low);
                marker->AddPoint(times[k], high);
                m_markers[size_t(role)][k] = marker;
            }
            chart->EnableRefresh(true);
        }
    }
    // QSaveFile puts the new content in place only at the commit. A failure here comes after the
    // charts have been redrawn, so they already show the new profile.
    if (!file.commit()) {
        std::fputs("打开文件失败!!!\n", stdout);
        std::fflush(stdout);
        return -1;
    }
    return 0;
}
