// The monitor table on a person's road against the controller simulator: a new table from the project
// tree, two elements typed, monitoring started, a value written with Enter and seen polled back, a bit
// forced and released, all rows read once into the new values, monitoring stopped. Reads through the
// communication library confirm each step in the controller.
#include "idefixture.h"
#include "monitortables.h"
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
    // The controller's value of one element, read through the communication library.
    static QString ControllerValue(const QString& name, int type) {
        CSoftAddrMap map;
        auto* entry = new tagSoftAddr(name, 0, QString(), type, 0);
        map.SetAt(entry->GetKey(), entry);
        if (CCommunicater::ReadElemValue(&map, nullptr, EXECUTE_SYNC, LEVEL_URGENT) != COMM_RESULT_DONE)
            return u"(no answer)"_qs;
        return entry->m_strValue;
    }
    void Type(int row, int col, const QString& text) { TypeIntoCell(*grid, row, col, text); }

    C* view = nullptr;
    CVSFlexGrid* grid = nullptr;
};

TEST_F(ElemMonRoadTest, WatchWriteForceReleaseAndReadOnceAgainstTheSimulator) {
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    frame->resize(1280, 800);
    ASSERT_TRUE(OpenNewProject(u"Table"_qs, u"MR620"_qs, 0));

    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());
    ASSERT_TRUE(DownloadAndRun(frame, Dialogs())) << Dialogs().Keys().join(u' ').toStdString();

    // Project tree > Monitor tables > New monitor table opens it.
    auto* tree = frame->findChild<CWorkSpaceTreeCtrl*>();
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->GetCategoryItem(CWorkSpaceTreeCtrl::MONITOR));
    ASSERT_TRUE(tree->RunCommand(treecmd::kNewMonitorTable));
    view = qobject_cast<C*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    grid = view->GetGrid();
    Type(1, C::COL_ELEM, u"D100"_qs);
    Type(2, C::COL_ELEM, u"M0"_qs);
    EXPECT_EQ(grid->TextMatrix(2, C::COL_TYPE), u"BOOL"_qs);

    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());
    EXPECT_EQ(view->GetMonitorState(), 1);

    // 1234 typed as D100's new value; Enter writes it.
    Type(1, C::COL_NEW, u"1234"_qs);
    grid->Select(1, C::COL_NEW);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return ControllerValue(u"D100"_qs, ZQM_DATA_INT) == u"1234"; }, 10000));
    const auto polled = [&](int row, const QString& value) {
        return QTest::qWaitFor(
            [&] {
                frame->PollWatchValues();
                return grid->TextMatrix(row, C::COL_VALUE) == value;
            },
            10000);
    };
    EXPECT_TRUE(polled(1, u"1234"_qs)) << grid->TextMatrix(1, C::COL_VALUE).toStdString();

    // M0 forced ON: the force picture and the controller follow.
    Type(2, C::COL_NEW, u"ON"_qs);
    grid->Select(2, C::COL_ELEM);
    ASSERT_TRUE(TriggerCommand(C::ID_FORCE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetForceTable().GetForcedBitCount() == 1; }, 10000));
    EXPECT_EQ(ControllerValue(u"M0"_qs, ZQM_DATA_BOOL), u"ON"_qs);
    EXPECT_TRUE(polled(2, u"ON"_qs));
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

} // namespace
