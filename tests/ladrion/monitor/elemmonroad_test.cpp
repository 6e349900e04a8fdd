// The monitor table on a person's road against the controller simulator: a new table from the project
// tree, two elements typed, monitoring started, a value written with Enter and seen polled back, a bit
// forced and released, all rows read once into the new values, monitoring stopped. Reads through the
// communication library confirm each step in the controller.
#include "idefixture.h"
#include "monitortables.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/elemmonitem.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QTest>

namespace {

using C = CElemMonViewNew;

class ElemMonRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        RegisterWorkspacePanes();
        IdeFixture::SetUp();
        UseRealLink();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterElemMonEditor();
        RegisterDocTemplates();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }
    void Type(int row, int col, const QString& text) { TypeIntoCell(*grid, row, col, text); }
    // A new project of the MR620 model downloaded to the simulator and running there.
    void GoOnline() {
        frame = theApp.GetMainFrame();
        frame->show();
        frame->resize(1280, 800);
        ASSERT_TRUE(OpenNewProject(u"Table"_qs, u"MR620"_qs, 0));
        const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
        simulator =
            std::make_unique<SimulatorProcess>(QStringList{u"--tcp"_qs, u"0"_qs, u"--model"_qs, model});
        ASSERT_TRUE(simulator->Ready());
        ConnectToSimulator(frame, simulator->Port());
        ASSERT_TRUE(DownloadAndRun(frame, Dialogs())) << Dialogs().Keys().join(u' ').toStdString();
    }
    // Project tree > Monitor tables > New monitor table opens it.
    void OpenNewTable() {
        auto* tree = frame->findChild<CWorkSpaceTreeCtrl*>();
        ASSERT_NE(tree, nullptr);
        tree->setCurrentItem(tree->GetCategoryItem(CWorkSpaceTreeCtrl::MONITOR));
        ASSERT_TRUE(tree->RunCommand(treecmd::kNewMonitorTable));
        view = qobject_cast<C*>(GetDocManager().GetActiveFrame()->GetActiveView());
        ASSERT_NE(view, nullptr);
        grid = view->GetGrid();
    }
    // True once the monitor poll shows the value in the row.
    bool Polled(int row, const QString& value) {
        return QTest::qWaitFor(
            [&] {
                frame->PollWatchValues();
                return grid->TextMatrix(row, C::COL_VALUE) == value;
            },
            10000);
    }

    CMainFrame* frame = nullptr;
    std::unique_ptr<SimulatorProcess> simulator;
    C* view = nullptr;
    CVSFlexGrid* grid = nullptr;
};

TEST_F(ElemMonRoadTest, WatchWriteForceReleaseAndReadOnceAgainstTheSimulator) {
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    ASSERT_NO_FATAL_FAILURE(OpenNewTable());
    Type(1, C::COL_ELEM, u"D100"_qs);
    Type(2, C::COL_ELEM, u"M0"_qs);
    EXPECT_EQ(grid->TextMatrix(2, C::COL_TYPE), u"BOOL"_qs);

    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());
    EXPECT_EQ(view->GetMonitorState(), 1);

    // 1234 typed into D100's new value; Enter writes it.
    ASSERT_NO_FATAL_FAILURE(KeyIntoCell(*grid, 1, C::COL_NEW, u"1234"_qs));
    EXPECT_EQ(grid->TextMatrix(1, C::COL_NEW), u"1234"_qs);
    ASSERT_TRUE(QTest::qWaitFor([] { return ControllerValue(u"D100"_qs, ZQM_DATA_INT) == u"1234"; }, 10000));
    EXPECT_TRUE(Polled(1, u"1234"_qs)) << grid->TextMatrix(1, C::COL_VALUE).toStdString();

    // M0 forced ON: the force picture and the controller follow.
    Type(2, C::COL_NEW, u"ON"_qs);
    grid->Select(2, C::COL_ELEM);
    ASSERT_TRUE(TriggerCommand(C::ID_FORCE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetForceTable().GetForcedBitCount() == 1; }, 10000));
    EXPECT_EQ(ControllerValue(u"M0"_qs, ZQM_DATA_BOOL), u"ON"_qs);
    EXPECT_TRUE(Polled(2, u"ON"_qs));
    EXPECT_EQ(grid->CellPicture(2, C::COL_VALUE).toImage(), view->GetForcePicture(FORCE_FORCED).toImage());
    // scripts/screenshot asks for a picture of the table while monitoring.
    if (const QString picture = qEnvironmentVariable("LADRION_ELEMMON_ONLINE_PICTURE"); !picture.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }

    // Released all: nothing stays forced, M0 keeps its value.
    ASSERT_TRUE(TriggerCommand(C::ID_UNFORCE_ALL));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetForceTable().GetForcedBitCount() == 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame->PollWatchValues();
            return grid->CellPicture(2, C::COL_VALUE).toImage() ==
                   view->GetForcePicture(FORCE_NONE).toImage();
        },
        10000));

    EXPECT_EQ(ControllerValue(u"M0"_qs, ZQM_DATA_BOOL), u"ON"_qs);

    // Read once, taking the values as new values.
    Type(1, C::COL_NEW, QString());
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(C::ID_READ_ONCE));
    EXPECT_EQ(view->GetItem(1)->GetNewValue(), u"1234"_qs);
    EXPECT_EQ(view->GetItem(2)->GetNewValue(), u"ON"_qs);
    EXPECT_FALSE(frame->IsPollingPaused());

    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    EXPECT_FALSE(frame->IsMonitoring());
    EXPECT_EQ(view->GetMonitorState(), 0);
}

TEST_F(ElemMonRoadTest, ATableOpenedWhileMonitoringJoinsTheMonitorAtOnce) {
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    CSoftAddrMap values;
    auto* d100 = new tagSoftAddr(u"D100"_qs, 0, QString(), ZQM_DATA_INT, 0);
    d100->m_strValue = u"4321"_qs;
    values.SetAt(d100->GetKey(), d100);
    ASSERT_EQ(CCommunicater::WriteElemValue(&values, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());

    ASSERT_NO_FATAL_FAILURE(OpenNewTable());
    EXPECT_EQ(view->GetMonitorState(), 1);
    ASSERT_NO_FATAL_FAILURE(KeyIntoCell(*grid, 1, C::COL_ELEM, u"D100"_qs));
    EXPECT_TRUE(Polled(1, u"4321"_qs)) << grid->TextMatrix(1, C::COL_VALUE).toStdString();

    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    EXPECT_EQ(view->GetMonitorState(), 0);
    Dialogs().ExpectBox(platform::IDNO); // the project gained a table: not saved
}

} // namespace
