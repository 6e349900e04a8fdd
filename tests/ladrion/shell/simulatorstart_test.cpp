// PLC > Simulator when the start meets trouble, against the real simulator: a stored port that another
// program holds, a simulator that cannot start, and the channel a killed simulator left behind.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/simulatorchannel.h"
#include "ladrion/shell/simulatorlink.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/resourcecenter.h"
#include "trellink/communicater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

#include <csignal>

namespace {

class SimulatorStartTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLinkOnFreePort();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        NewProjectByMenu(Dialogs(), u"Sim"_qs, model, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
    }
    void TearDown() override {
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }

    static int StoredPort() {
        unsigned long port = 0;
        CResourceCenter::GetData(settingkey::kEthernetPort, port);
        return int(port);
    }
    static bool ControllerRuns() {
        int state = 0;
        return CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE &&
               state == ZQM_STATE_RUN;
    }

    CMainFrame* frame = nullptr;
    QString model = u"MR620"_qs; // set before SetUp
};

TEST_F(SimulatorStartTest, ATakenPortGivesTheSimulatorAFreeOne) {
    const int stored = StoredPort();
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, quint16(stored)));
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    EXPECT_TRUE(ControllerRuns());
    EXPECT_NE(frame->GetLinkSettings().serial.nTcpPort, stored);
    EXPECT_EQ(frame->GetLinkSettings().serial.nTcpPort, frame->GetSimulatorLink().Port());
    EXPECT_EQ(StoredPort(), stored) << "the stored link settings stay";
}

TEST_F(SimulatorStartTest, AFailedStartSaysWhyAndTheNextStartWorks) {
    // A runtime folder so deep that the simulator's channel does not fit a socket address.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString deep = QString::fromLocal8Bit(runtime) + u'/' + QString(120, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", deep.toLocal8Bit());
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(TriggerCommand(frameid::kSimulator));
    qputenv("XDG_RUNTIME_DIR", runtime);
    ASSERT_EQ(Dialogs().Keys().last(), u"3962108"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"not a usable socket path"_qs))
        << Dialogs().Boxes().back().text.toStdString();
    EXPECT_FALSE(frame->GetSimulatorLink().IsRunning());

    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    EXPECT_TRUE(ControllerRuns());
}

TEST_F(SimulatorStartTest, TheChannelAKilledSimulatorLeftDoesNotStopTheNextStart) {
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    CSimulatorLink& simulator = frame->GetSimulatorLink();
    ASSERT_EQ(::kill(pid_t(simulator.ProcessId()), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !simulator.IsRunning(); }, 10000));
    ASSERT_TRUE(QFileInfo::exists(SimulatorChannelName())) << "the killed simulator left its channel";

    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    EXPECT_TRUE(ControllerRuns());
    EXPECT_EQ(Dialogs().Keys().filter(u"3962108"_qs), QStringList{});
}

// A second project of another model: the running simulator cannot take it. While it runs a program the
// person is asked first; "No" keeps it, "Yes" ends it and starts one of the second project's model.
TEST_F(SimulatorStartTest, ASecondProjectOfAnotherModelGetsASimulatorOfItsModel) {
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    const qint64 first = frame->GetSimulatorLink().ProcessId();
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    NewProjectByMenu(Dialogs(), u"Other"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());

    Dialogs().ExpectBox(platform::IDNO);
    ASSERT_TRUE(TriggerCommand(frameid::kSimulator));
    ASSERT_EQ(Dialogs().Keys().last(), u"3996306"_qs);
    EXPECT_EQ(frame->GetSimulatorLink().ProcessId(), first);
    EXPECT_TRUE(ControllerRuns()) << "kept as it was";

    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs())) << Dialogs().Keys().join(u' ').toStdString();
    EXPECT_NE(frame->GetSimulatorLink().ProcessId(), first);
    tagZQMInfo info;
    ASSERT_EQ(CommLink().GetZQMInfo(info), COMM_RESULT_DONE);
    EXPECT_EQ(info.wModel & 0x7FFF, theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    EXPECT_TRUE(ControllerRuns());
    EXPECT_EQ(Dialogs().Keys().filter(u"210366"_qs), QStringList{}) << "no model mismatch";
}

// A model with an EtherCAT master: its simulator reads variables by name and has a bus, here the example
// drive and coupler of a project without slaves.
class EtherCATSimulatorStartTest : public SimulatorStartTest {
protected:
    EtherCATSimulatorStartTest() { model = u"MR935"_qs; }
};

TEST_F(EtherCATSimulatorStartTest, TheSimulatorOfAnEtherCATModelHasABus) {
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    tagZQMInfo info;
    ASSERT_EQ(CommLink().GetZQMInfo(info), COMM_RESULT_DONE);
    EXPECT_TRUE(info.HasFlag(kZQMFlagVarsAndName));
    // _ECATMaster.iSlaveNumber, once the simulated master has scanned.
    QVector<std::uint16_t> words(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&words] { return CommLink().ReadSeriesWordElem(0xFF00000, {}, 1, &words) == 1 && words[0] == 1; },
        5000));
    ASSERT_EQ(CommLink().ReadSeriesWordElem(0xFF00010, {}, 1, &words), 1);
    EXPECT_EQ(words[0], 2);
}

} // namespace
