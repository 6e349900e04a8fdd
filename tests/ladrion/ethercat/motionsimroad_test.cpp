// The motion road through the window: a servo drive from the catalogue with the axis it brings, a ladder
// main program with MC_Power and MC_MoveAbsolute, downloaded to the controller simulator and run; the
// monitor table shows the axis' actual position rising to the target.

#include "ethercatfixture.h"
#include "ladderdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "binfolder.h"

#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

using Table = CElemMonViewNew;

class MotionSimulatorRoadTest : public EtherCATWindowFixture {
protected:
    void SetUp() override {
        EtherCATWindowFixture::SetUp();
        UseRealLink();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterElemMonEditor();
        RegisterDocTemplates();
        CMainFrame* frame = theApp.GetMainFrame();
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(OpenNewProject(u"Motion"_qs, u"MR935"_qs, 0));
        const QString library = CTamberlinApp::GetPublicPath();
        QDir().mkpath(library);
        QFile::remove(library + u"/ld2-servo.xml"_qs);
        ASSERT_TRUE(
            QFile::copy(ladrion::test::ConfigFile(u"esi/ld2-servo.xml"_qs), library + u"/ld2-servo.xml"_qs));
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CCommunicater::ClosePort();
        if (theApp.IsProjectOpen()) {
            theApp.GetProjCenter()->SetModified(false);
            theApp.GetDataCenter()->SetModifyFlag(0);
        }
        EtherCATWindowFixture::TearDown();
    }

    // A rung on the row: a contact of the bit (LDI M100 is always on), then the instruction by its dialog.
    void Rung(CLDView* view, int row, int contactKey, const QString& bit, const QString& instruction) {
        ClickLadderCell(view, row, 0);
        PlaceByWizard(view, contactKey, u"M"_qs, bit);
        AnswerNextModal(
            [](QWidget* dialog) { QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton); });
        ASSERT_TRUE(view->OpenInstructionDialog(0, instruction)) << instruction.toStdString();
    }
};

TEST_F(MotionSimulatorRoadTest, TheAxisOfACatalogueServoMovesToItsTargetOnTheSimulator) {
    CMainFrame* frame = theApp.GetMainFrame();
    auto* view = qobject_cast<CLDView*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);

    // The drive from the catalogue brings its axis, bound to it.
    ASSERT_EQ(AddDriveThroughDialog(), 1);
    ASSERT_EQ(Bus().arrAxes.size(), 1);
    EXPECT_EQ(Bus().arrAxes[0].wAxisId, 0);
    EXPECT_EQ(Bus().arrAxes[0].wSlave, 0);

    // Power while M100 is off; the move of 1,000 units at 500 units/s once the power shows; the position
    // read and cut to a word for the table.
    view->setFocus();
    ASSERT_NO_FATAL_FAILURE(Rung(view, 1, Qt::Key_2, u"100"_qs, u"MC_POWER K0 M1 M2 M3 D0"_qs));
    ASSERT_NO_FATAL_FAILURE(Rung(view, 3, Qt::Key_1, u"1"_qs,
                                 u"MC_MOVEABSOLUTE K0 1000.0 500.0 0 0 0 0 0 M20 M21 M22 M23 D10"_qs));
    ASSERT_NO_FATAL_FAILURE(
        Rung(view, 5, Qt::Key_2, u"100"_qs, u"MC_READPOSITION K0 D100 M30 M31 M32 D12"_qs));
    ASSERT_NO_FATAL_FAILURE(Rung(view, 7, Qt::Key_2, u"100"_qs, u"INT D100 D110"_qs));

    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());
    ASSERT_TRUE(DownloadAndRun(frame, Dialogs())) << Dialogs().Keys().join(u' ').toStdString();

    auto* tree = frame->findChild<CWorkSpaceTreeCtrl*>();
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->GetCategoryItem(CWorkSpaceTreeCtrl::MONITOR));
    ASSERT_TRUE(tree->RunCommand(treecmd::kNewMonitorTable));
    auto* monitor = qobject_cast<Table*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(monitor, nullptr);
    CVSFlexGrid* grid = monitor->GetGrid();
    TypeIntoCell(*grid, 1, Table::COL_ELEM, u"D110"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());

    // The values shown on the way: rising, some between start and target, the target at the end.
    QList<int> shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame->PollWatchValues();
            bool number = false;
            const int value = grid->TextMatrix(1, Table::COL_VALUE).toInt(&number);
            if (number && (shown.isEmpty() || shown.last() != value))
                shown << value;
            return value == 1000;
        },
        20000))
        << grid->TextMatrix(1, Table::COL_VALUE).toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 1000);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GE(std::count_if(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 1000; }), 3);
    if (const QString picture = qEnvironmentVariable("LADRION_MOTION_ROAD_PICTURE"); !picture.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
}

} // namespace
