// The motion page: conversions driven through its fields, the motor speed by mechanism, the checks and
// modes, what it stores, and the preview's charts and "data.txt".

#include "motionfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/motionslavemotionpage.h"

#include "platform/codepage.h"
#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

using MotionPage = CMotionSlaveMotionPage;

// Works the motion page inside a real slave sheet: a test fills the slave's record, opens the
// sheet, operates the page's fields, checks and sliders, and reads back texts, the page's profile
// or the sheet's copy of the slave. The record has to be filled before the sheet opens, since the
// page takes its starting values from it. The profile array holds speed, deceleration,
// acceleration time and acceleration ratio in its first four places. The chart tests also read the
// text file that drawing leaves behind, which lies at one fixed path for both of them.
class MotionPageTest : public MotionFixture {
protected:
    // The project comes after the base set-up and before the test body, because the slave records
    // written there belong to its system block.
    void SetUp() override {
        MotionFixture::SetUp();
        StartProject();
    }
    // The sheet is kept in the member because the page found in it is used after this returns.
    // Opening again replaces the sheet, so a page pointer from an earlier call must not be used
    // any more.
    MotionPage* Open() {
        sheet = ShowSheet(0);
        return ShowPage<MotionPage>(*sheet, MotionPage::IDD);
    }
    // Setting the text from code does not emit editingFinished in Qt, so the signal is sent by
    // hand; the page converts on it.
    static void Enter(MotionPage* page, int id, const QString& text) {
        auto* field = Control<QLineEdit>(page, id);
        field->setFocus();
        field->setText(text);
        emit field->editingFinished();
    }
    static QString TextOf(MotionPage* page, int id) { return Control<QLineEdit>(page, id)->text(); }
    std::unique_ptr<CMotionSlaveDlg> sheet;
};

TEST_F(MotionPageTest, FieldsConvertSymmetricallyByTimesAndDirectly) {
    // The stored deceleration of 1000 does not show: with both sides equal the page displays the
    // derived 2222.222 for it.
    Slave(0).fProfile = {1000.0f, 1000.0f, 0.5f, 0.8f, 318.3f};
    MotionPage* page = Open();
    EXPECT_EQ(TextOf(page, MotionPage::IDC_ACC), u"2222.222"_qs);
    EXPECT_EQ(TextOf(page, MotionPage::IDC_JERK), u"44444.445"_qs);
    EXPECT_EQ(TextOf(page, MotionPage::IDC_DEC), u"2222.222"_qs);
    EXPECT_EQ(TextOf(page, MotionPage::IDC_DEC_TIME), u"0.500"_qs);
    EXPECT_EQ(Control<QSlider>(page, MotionPage::IDC_ACC_SLIDER)->value(), 800);

    Control<QRadioButton>(page, MotionPage::IDC_DIRECT)->click();
    EXPECT_FALSE(Control<QLineEdit>(page, MotionPage::IDC_ACC_TIME)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(page, MotionPage::IDC_JERK)->isEnabled());
    Enter(page, MotionPage::IDC_JERK, u"20000"_qs);
    // With the jerk already at 20000, the jerk phase is 2000 / 20000 = 0.1 and the total (1000 /
    // 2000 - 0.1) + 2 * 0.1 = 0.6.
    Enter(page, MotionPage::IDC_ACC, u"2000"_qs);
    EXPECT_EQ(TextOf(page, MotionPage::IDC_ACC_TIME), u"0.600"_qs);
    EXPECT_EQ(TextOf(page, MotionPage::IDC_DEC_TIME), u"0.600"_qs);
    // The ratio 0.6667 is cut to whole thousandths, and the label shows the same cut value.
    EXPECT_EQ(Control<QSlider>(page, MotionPage::IDC_ACC_SLIDER)->value(), 666);
    EXPECT_EQ(Control<QSlider>(page, MotionPage::IDC_DEC_SLIDER)->value(), 666);
    EXPECT_EQ(Control<QLabel>(page, MotionPage::IDC_ACC_RATIO)->text(), u"(0.666)"_qs);
    EXPECT_NEAR(page->GetProfile().fAccJerkTime, 0.1f, 1e-6);

    // Zero, negative or no number: the old text comes back; the deceleration time takes no input.
    for (const QString& bad : {u"0"_qs, u"-5"_qs, u"fast"_qs}) {
        Enter(page, MotionPage::IDC_JERK, bad);
        EXPECT_EQ(TextOf(page, MotionPage::IDC_JERK), u"20000.000"_qs) << bad.toStdString();
    }
    Enter(page, MotionPage::IDC_DEC_TIME, u"9"_qs);
    EXPECT_EQ(TextOf(page, MotionPage::IDC_DEC_TIME), u"0.600"_qs);
}

TEST_F(MotionPageTest, MotorSpeedUsesTheMechanismsTravel) {
    // Bit 6 of the flags selects the perimeter as travel per turn instead of the lead; the unused
    // one is 1000, so a mix-up would show. With lead 10 and gears 2 to 1, 100 / 10 * 60 / 2 = 300,
    // and back 600 * 2 / 60 * 10 = 200. With perimeter 20 the same steps give 150 and 400.
    const struct {
        quint32 flags;
        float lead, perimeter;
        QString speed100, speedFrom600;
    } cases[] = {{0, 10.0f, 1000.0f, u"300.000"_qs, u"200.000"_qs},
                 {1u << 6, 1000.0f, 20.0f, u"150.000"_qs, u"400.000"_qs}};
    for (const auto& c : cases) {
        Slave(0).dwAxisFlags = c.flags;
        Slave(0).wGearN = 2;
        Slave(0).wGearM = 1;
        Slave(0).fValue1 = c.lead;
        Slave(0).fValue2 = c.perimeter;
        Slave(0).fProfile = {100.0f, 1000.0f, 0.5f, 0.8f, 318.3f};
        MotionPage* page = Open();
        EXPECT_EQ(TextOf(page, MotionPage::IDC_MOTOR), c.speed100) << c.flags;
        Enter(page, MotionPage::IDC_MOTOR, u"600"_qs);
        EXPECT_EQ(TextOf(page, MotionPage::IDC_SPEED), c.speedFrom600) << c.flags;
    }
}

TEST_F(MotionPageTest, ChecksMoveTogetherAndTheSymmetricDecelerationSliderConvertsNothing) {
    MotionPage* page = Open();
    auto* timeSame = Control<QCheckBox>(page, MotionPage::IDC_DEC_TIME_SAME);
    auto* decSame = Control<QCheckBox>(page, MotionPage::IDC_DEC_SAME);
    EXPECT_TRUE(timeSame->isChecked());
    EXPECT_TRUE(decSame->isChecked());
    const tagMotionProfile before = page->GetProfile();
    const int draws = page->GetDrawCount();
    auto* slider = Control<QSlider>(page, MotionPage::IDC_DEC_SLIDER);
    slider->setValue(300);
    // Moving the slider from code does not emit the release signal, so it is sent by hand. While
    // the sides are equal, the release leaves the deceleration as it was and draws nothing.
    emit slider->sliderReleased();
    EXPECT_EQ(Control<QLabel>(page, MotionPage::IDC_DEC_RATIO)->text(), u"(0.300)"_qs);
    EXPECT_FLOAT_EQ(page->GetProfile().fDecRatio, 0.3f);
    EXPECT_FLOAT_EQ(page->GetProfile().fDec, before.fDec);
    EXPECT_EQ(page->GetDrawCount(), draws);
    // A click on either state of this check carries the other along, and clearing it opens the
    // deceleration time for input.
    timeSame->click();
    EXPECT_FALSE(timeSame->isChecked());
    EXPECT_FALSE(decSame->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(page, MotionPage::IDC_DEC_TIME)->isEnabled());
    // Apart now: the slider converts and redraws.
    emit slider->sliderReleased();
    EXPECT_EQ(page->GetDrawCount(), draws + 1);
    EXPECT_FALSE(decSame->isEnabled()); // the deceleration check belongs to the direct mode
    // Checking it again makes the sides equal at once: the deceleration time takes over the
    // acceleration time, whatever the slider did before.
    timeSame->click();
    EXPECT_TRUE(decSame->isChecked());
    EXPECT_EQ(TextOf(page, MotionPage::IDC_DEC_TIME), TextOf(page, MotionPage::IDC_ACC_TIME));
}

TEST_F(MotionPageTest, StoringWithoutAnEditKeepsTheFourNumbers) {
    // The values are chosen to go through the page's own display: speed and time are shown with
    // three decimals, hence the tolerance of 5e-4, and the ratio passes a slider of thousandths,
    // hence 1e-3.
    const struct {
        std::array<float, 5> profile;
        quint16 flags;
    } cases[] = {{{10000.0f, 1000.0f, 11.0f, 0.8f, 318.3f}, 0},
                 {{1234.5678f, 777.7f, 0.4567f, 0.3333f, 318.3f}, 1},
                 {{500.0f, 800.0f, 2.0f, 0.5f, 318.3f}, 3}};
    for (const auto& c : cases) {
        Slave(0).fProfile = c.profile;
        Slave(0).wValue = c.flags;
        MotionPage* page = Open();
        page->Store();
        EXPECT_FALSE(page->GetError());
        EXPECT_NEAR(sheet->GetCopy().fProfile[0], c.profile[0], 5e-4);
        EXPECT_NEAR(sheet->GetCopy().fProfile[2], c.profile[2], 5e-4);
        EXPECT_NEAR(sheet->GetCopy().fProfile[3], c.profile[3], 1e-3);
        EXPECT_EQ(sheet->GetCopy().wValue, c.flags);
        // Bit 0 sets the deceleration apart, and just then is the stored number its own. In the
        // first case it follows the acceleration, 10000 / (8.8 + 1.1) = 1010.1, so 1000 is not
        // expected back.
        if (c.flags & 1) {
            EXPECT_NEAR(sheet->GetCopy().fProfile[1], c.profile[1], 5e-4);
        }
    }
}

// Adds nothing to the helpers; it gives the chart tests a suite name of their own.
class ProfileChartsTest : public MotionPageTest {};

TEST_F(ProfileChartsTest, ChartsAndDataFileFollowTheNormalisedPlan) {
    Slave(0).fProfile = {1000.0f, 1000.0f, 1.0f, 0.5f, 318.3f};
    MotionPage* page = Open();
    const int width = page->GetChart(MotionPage::ACC_VELOCITY)->GetPlottingRect().Width();
    // The number of samples follows from the plot's width in pixels, so a chart without a proper
    // layout would make the checks below meaningless.
    ASSERT_GT(width, 50);
    ASSERT_EQ(page->DrawProfileCharts(), 0);
    SaveWindowPicture("LADRION_MOTION_PAGE_PICTURE", sheet.get());
    for (int role = 0; role < MotionPage::CHART_COUNT; ++role) {
        CChartCtrl* chart = page->GetChart(role);
        // The curve and its two phase markers.
        ASSERT_EQ(chart->GetSeriesCount(), 3u) << role;
        CChartLineSerie* data = page->GetCurve(role);
        ASSERT_NE(data, nullptr);
        // One point for each pixel step, counting both ends.
        EXPECT_EQ(data->GetPointsCount(), size_t(width + 1));
        double low = 0, high = 0, lowest = 0, highest = 0;
        chart->GetLeftAxis()->GetMinMax(low, high);
        data->GetYMinMax(lowest, highest);
        // One row per chart, as bottom and top of the left axis. The margins are 5 or 20 percent
        // of the curve's extreme value. The fifth row serves a curve below zero: a lowest value of
        // -100 gives an axis from -120 to 5.
        const double expected[MotionPage::CHART_COUNT][2] = {
            {-0.05 * highest, 1.05 * highest}, {-0.05 * highest, 1.2 * highest},
            {1.05 * lowest, 1.05 * highest},   {-0.05 * highest, 1.05 * highest},
            {1.2 * lowest, -0.05 * lowest},    {1.05 * lowest, 1.05 * highest}};
        EXPECT_NEAR(low, expected[role][0], 1e-6) << role;
        EXPECT_NEAR(high, expected[role][1], 1e-6) << role;
        for (unsigned marker = 1; marker <= 2; ++marker) {
            CChartLineSerie* line = page->GetMarker(role, int(marker) - 1);
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(line->GetPointsCount(), 2u);
            // A marker is a vertical line over the full height of the axis, so its ends must equal
            // the limits read above.
            EXPECT_DOUBLE_EQ(line->GetYPointValue(0), low);
            EXPECT_DOUBLE_EQ(line->GetYPointValue(1), high);
        }
    }
    // Ta 1, ra 0.5: constant acceleration in the middle half of the width.
    CChartLineSerie* first = page->GetMarker(MotionPage::ACC_VELOCITY, 0);
    // Each jerk phase takes (1 - 0.5) / 2 = 0.25 of the time, so the constant phase starts at a
    // quarter of the width.
    EXPECT_NEAR(first->GetXPointValue(0), width / 4.0, 1e-3);
    QFile dump(QDir(MotionPage::DumpFolder()).filePath(u"data.txt"_qs));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray bytes = dump.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_TRUE(bytes.startsWith(platform::ToCodePage(u"加速曲线数据, 周期（Time）= "_qs, "GBK")));
    EXPECT_TRUE(lines[1].startsWith("t = 0, v = 0.000, a = 0.000000, j = 0.000000\r"));
    EXPECT_EQ(bytes.count("t = "), 2 * (width + 1));
    // An empty line parts the halves, so the second heading stands at width + 3 and its first
    // sample at width + 4.
    EXPECT_EQ(lines[width + 2], "\r");
    EXPECT_TRUE(
        lines[width + 3].startsWith(platform::ToCodePage(u"减速曲线数据, 周期（Time） = "_qs, "GBK")));
    EXPECT_TRUE(lines[width + 4].startsWith("t = 0, v = 1000.000, a = -0.000000, j = -"));
}

TEST_F(ProfileChartsTest, ARefusedHalfStaysEmptyAndAnUnwritableFileDrawsNothing) {
    // Deceleration apart and far above what the jerk reaches in time: its constant phase is negative.
    Slave(0).fProfile = {1000.0f, 100000.0f, 0.5f, 0.8f, 318.3f};
    Slave(0).wValue = 1;
    MotionPage* page = Open();
    const int width = page->GetChart(MotionPage::ACC_VELOCITY)->GetPlottingRect().Width();
    // A refused half does not make the call fail: it reports through the status label and still
    // draws the acceleration charts.
    ASSERT_EQ(page->DrawProfileCharts(), 0);
    EXPECT_EQ(Control<QLabel>(page, MotionPage::IDC_STATUS)->text(), Text("3981070"));
    EXPECT_EQ(page->GetChart(MotionPage::ACC_JERK)->GetSeriesCount(), 3u);
    // The empty curve is still added, but no markers, so code that asks for a marker has to expect
    // null.
    ASSERT_EQ(page->GetChart(MotionPage::DEC_VELOCITY)->GetSeriesCount(), 1u);
    EXPECT_EQ(page->GetCurve(MotionPage::DEC_VELOCITY)->GetPointsCount(), 0u);
    EXPECT_EQ(page->GetMarker(MotionPage::DEC_VELOCITY, 0), nullptr);
    QFile dump(QDir(MotionPage::DumpFolder()).filePath(u"data.txt"_qs));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray bytes = dump.readAll();
    // Closed before the removal below, since some systems refuse to remove an open file.
    dump.close();
    EXPECT_EQ(bytes.count("t = "), width + 1);
    EXPECT_FALSE(bytes.contains(platform::ToCodePage(u"减速曲线数据"_qs, "GBK")));

    // A folder in the file's place: nothing is drawn, -1.
    ASSERT_TRUE(QFile::remove(dump.fileName()));
    ASSERT_TRUE(QDir().mkpath(dump.fileName()));
    const size_t series = page->GetChart(MotionPage::ACC_JERK)->GetSeriesCount();
    const int draws = page->GetDrawCount();
    // The file is opened before the charts are touched, so the earlier series and the draw count
    // stay as they were.
    EXPECT_EQ(page->DrawProfileCharts(), -1);
    EXPECT_EQ(page->GetChart(MotionPage::ACC_JERK)->GetSeriesCount(), series);
    EXPECT_EQ(page->GetDrawCount(), draws);
    // The folder would otherwise keep later drawings from writing their file at this path.
    QDir(dump.fileName()).removeRecursively();
}

} // namespace
