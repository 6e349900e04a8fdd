// The road through the window: with the controller simulator running, a person adds channel D0 from the
// grid's header, sets the trigger "D0 > 100" with a stop two seconds after it, starts the trace, and a
// value written meanwhile steps the curve up; the trace stops by itself with the curves on screen.
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "tracefixture.h"
#include "widgetdriver.h"

#include "ladrion/monitor/elemgraphicmonview.h"
#include "ladrion/monitor/triggersettingdlg.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/elements/softaddrmap.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "trellink/communicater.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

void Press(CElemGraphicMonView* view, int id) {
    QAction* action = view->GetToolBar()->findChild<QAction*>(QString::number(id));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

class TraceRoadTest : public TraceFixture {
protected:
    // The simulator running and the IDE connected to it.
    void Connect() {
        UseRealLink();
        simulator = std::make_unique<SimulatorProcess>(QStringList{u"--tcp"_qs, u"0"_qs});
        ASSERT_TRUE(simulator->Ready());
        ConnectToSimulator(theApp.GetMainFrame(), simulator->Port());
    }
    // The trigger set in its dialog on channel 0, stopping the given seconds after it fires.
    static void SetTrigger(CElemGraphicMonView* view, int condition, const QString& value, int stopSeconds) {
        AnswerNextModal([=](QWidget* dialog) {
            Control<QCheckBox>(dialog, CTriggerSettingDlg::IDC_ENABLE)->click();
            Control<QComboBox>(dialog, CTriggerSettingDlg::IDC_CHANNEL)->setCurrentIndex(0);
            Control<QComboBox>(dialog, CTriggerSettingDlg::IDC_CONDITION)->setCurrentIndex(condition);
            Control<QLineEdit>(dialog, CTriggerSettingDlg::IDC_VALUE)->setText(value);
            Control<QCheckBox>(dialog, CTriggerSettingDlg::IDC_STOP_AFTER)->click();
            Control<QLineEdit>(dialog, CTriggerSettingDlg::IDC_STOP_TIME)
                ->setText(QString::number(stopSeconds));
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        });
        Press(view, CElemGraphicMonView::ID_TRIGGER);
        ASSERT_EQ(view->GetTrigger().bEnable, 1u);
    }
    // D0 written in the controller as the type.
    static void WriteD0(int type, const QString& value) {
        CSoftAddrMap values;
        auto* d0 = new tagSoftAddr(u"D0"_qs, 0, QString(), type, 0);
        d0->m_strValue = value;
        values.SetAt(d0->GetKey(), d0);
        ASSERT_EQ(CCommunicater::WriteElemValue(&values, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
    }

    std::unique_ptr<SimulatorProcess> simulator;
};

TEST_F(TraceRoadTest, ATriggeredTraceOfTheSimulatorStopsWithItsCurvesShown) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CElemGraphicMonView* view = OpenNewTrace();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    ASSERT_EQ(view->GetChannels().size(), 1);
    ASSERT_NO_FATAL_FAILURE(SetTrigger(view, 0, u"100"_qs, 2)); // D0 > 100

    Press(view, CElemGraphicMonView::ID_START);
    ASSERT_TRUE(view->IsRunning());
    EXPECT_TRUE(g_bTraceRunning);
    CChartLineSerie* serie = view->GetSerie(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serie->GetPointsCount() > 5; }, 5000));
    ASSERT_NO_FATAL_FAILURE(WriteD0(ZQM_DATA_INT, u"150"_qs));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsRunning(); }, 8000));
    EXPECT_FALSE(g_bTraceRunning);
    EXPECT_TRUE(view->IsTriggered());

    // Points before and after the step, and the trigger mark between them.
    double lastLow = -1, firstHigh = -1;
    for (std::size_t i = 0; i < serie->GetPointsCount(); ++i) {
        if (serie->GetYPointValue(i) == 0)
            lastLow = serie->GetXPointValue(i);
        else if (serie->GetYPointValue(i) == 150 && firstHigh < 0)
            firstHigh = serie->GetXPointValue(i);
    }
    ASSERT_GE(lastLow, 0);
    ASSERT_GT(firstHigh, lastLow);
    EXPECT_GT(serie->m_dTriggerMark, lastLow);
    EXPECT_LE(serie->m_dTriggerMark, firstHigh);
    // The run lasted about two seconds past the mark.
    const double end = serie->GetXPointValue(serie->GetPointsCount() - 1);
    EXPECT_GT(end - serie->m_dTriggerMark, 1500);

    // The curve's colour is drawn above the level of the first value.
    CChartCtrl* chart = view->GetChart();
    chart->RefreshCtrl();
    const QImage image = chart->grab().toImage();
    const int level = serie->ValueToScreen(serie->GetXPointValue(0), 0).y();
    bool above = false;
    for (int y = 0; y < level - 3 && !above; ++y) {
        for (int x = 0; x < image.width() && !above; ++x)
            above = QColor(image.pixel(x, y)) == serie->GetColor();
    }
    EXPECT_TRUE(above);
    if (const QString picture = qEnvironmentVariable("LADRION_TRACE_PICTURE"); !picture.isEmpty()) {
        theApp.GetMainFrame()->resize(1280, 800);
        QCoreApplication::processEvents();
        EXPECT_TRUE(theApp.GetMainFrame()->grab().save(picture));
    }
    EXPECT_TRUE(NewBoxes().isEmpty()) << NewBoxes().join(u' ').toStdString();
}

TEST_F(TraceRoadTest, AnEqualTriggerOnARealChannelFiresOnTheTypedFraction) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CElemGraphicMonView* view = OpenNewTrace();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    ASSERT_TRUE(ChooseType(view, 1, u"REAL"_qs));
    ASSERT_EQ(view->GetChannels().front().dwDataType, quint32(ZQM_DATA_REAL));
    ASSERT_NO_FATAL_FAILURE(SetTrigger(view, 1, u"0.1"_qs, 1)); // D0 = 0.1

    Press(view, CElemGraphicMonView::ID_START);
    CChartLineSerie* serie = view->GetSerie(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serie->GetPointsCount() > 5; }, 5000));
    ASSERT_NO_FATAL_FAILURE(WriteD0(ZQM_DATA_REAL, u"0.1"_qs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->IsTriggered(); }, 5000));
    view->StopTrace();
    EXPECT_NE(serie->m_dTriggerMark, -1);
    EXPECT_TRUE(NewBoxes().isEmpty()) << NewBoxes().join(u' ').toStdString();
}

} // namespace
