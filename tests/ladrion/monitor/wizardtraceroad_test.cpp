// The TPID wizard's road to a closed loop: the wizard with its defaults and a target, its two subroutines
// called from MAIN, compiled and downloaded to a simulator started with a plant from the TPID output to the
// measured value; a trace of the measured value rises to the target while the controller shows no fault.
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "textkeys.h"
#include "tracefixture.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/monitor/elemgraphicmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"
#include "ladrion/workspace/instructiondlg.h"

#include "baslet/core/datamanagecenter.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class WizardTraceRoadTest : public TraceFixture {
protected:
    void OpenProject() override {
        RegisterILEditor();
        RegisterDocTemplates(); // again, with the IL editor's template
        ASSERT_TRUE(OpenNewProject(u"Loop"_qs, u"MR740"_qs, CProjProperty::EDITOR_IL));
    }
    void TearDown() override {
        simulator.reset();
        TraceFixture::TearDown();
    }

    std::unique_ptr<SimulatorProcess> simulator;
};

TEST_F(WizardTraceRoadTest, TheTpidWizardsLoopRisesToItsTargetOnASimulatedPlant) {
    // Tools > Instruction Wizard, TPID: the defaults but the target value, 500.
    AnswerNextModal([](QWidget* chooser) {
        auto* list = Control<QListWidget>(chooser, CInstructionDlg::IDC_LIST);
        const QList<QListWidgetItem*> tpid = list->findItems(u"TPID"_qs, Qt::MatchExactly);
        ASSERT_EQ(tpid.size(), 1);
        list->setCurrentItem(tpid[0]);
        AnswerNextModal([](QWidget* wizard) {
            QTest::mouseClick(Control<QPushButton>(wizard, 1), Qt::LeftButton);
            // The values page's target edit; the address page that went before has one of the same id.
            QLineEdit* target = nullptr;
            for (QLineEdit* edit : wizard->findChildren<QLineEdit*>(u"17026"_qs))
                target = edit->isVisible() ? edit : target;
            ASSERT_NE(target, nullptr);
            target->setText(u"500"_qs);
            for (int page = 0; page < 6; ++page)
                QTest::mouseClick(Control<QPushButton>(wizard, 1), Qt::LeftButton);
        });
        Control<QPushButton>(chooser, CInstructionDlg::IDC_NEXT)->click();
    });
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(frameid::kInstructionGuides));
    QCoreApplication::processEvents();

    // MAIN calls both subroutines under SM0, as the wizard's comments tell.
    auto* main = qobject_cast<CILDoc*>(GetDocManager().GetActiveFrame()->GetActiveDocument());
    ASSERT_NE(main, nullptr);
    CZQMTextCtrl* ctrl = main->GetILView()->GetCtrl();
    ctrl->setFocus();
    SettleText(ctrl);
    for (const QString& line : {u"LD SM0"_qs, u"CALL TPID_SET"_qs, u"CALL TPID_EXE"_qs}) {
        TypeText(ctrl, line);
        PressKey(ctrl, Qt::Key_Return);
    }
    ASSERT_NO_FATAL_FAILURE(CompileProjectByMenu());

    // The output D46 heats the measured value D45 through a lag of 60 s; the clock runs with the scans.
    UseRealLink();
    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    simulator = std::make_unique<SimulatorProcess>(QStringList{u"--tcp"_qs, u"0"_qs, u"--model"_qs, model,
                                                               u"--step-clock"_qs, u"--plant"_qs,
                                                               u"D46:D45,gain=1,tau=60"_qs});
    ASSERT_TRUE(simulator->Ready());
    CMainFrame* frame = theApp.GetMainFrame();
    ConnectToSimulator(frame, simulator->Port());
    ASSERT_TRUE(DownloadAndRun(frame, Dialogs())) << Dialogs().Keys().join(u' ').toStdString();

    CElemGraphicMonView* view = OpenNewTrace();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D45"_qs}));
    QAction* start = view->GetToolBar()->findChild<QAction*>(QString::number(CElemGraphicMonView::ID_START));
    ASSERT_NE(start, nullptr);
    start->trigger();
    ASSERT_TRUE(view->IsRunning());
    CChartLineSerie* serie = view->GetSerie(0);
    const auto last = [serie] {
        const std::size_t points = serie->GetPointsCount();
        return points ? serie->GetYPointValue(points - 1) : 0.0;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(last() - 500) <= 25; }, 60000))
        << last() << " after " << serie->GetPointsCount() << " points; D44 "
        << ControllerValue(u"D44"_qs, ZQM_DATA_INT).toStdString() << " D45 "
        << ControllerValue(u"D45"_qs, ZQM_DATA_INT).toStdString() << " D46 "
        << ControllerValue(u"D46"_qs, ZQM_DATA_INT).toStdString() << " SD3 "
        << ControllerValue(u"SD3"_qs, ZQM_DATA_INT).toStdString();
    EXPECT_LT(serie->GetYPointValue(0), 250) << "the curve rose from below";
    const QString fault = ControllerValue(u"SD3"_qs, ZQM_DATA_INT);
    EXPECT_EQ(fault, u"0"_qs) << "the controller runs without a fault";
    EXPECT_EQ(ControllerValue(u"SM0"_qs, ZQM_DATA_BOOL), u"ON"_qs);
    view->RunCommand(CElemGraphicMonView::ID_STOP);
}

} // namespace
