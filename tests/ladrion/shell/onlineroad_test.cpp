// The online road in the IDE window against the real controller simulator: Simulator starts it, the
// project is compiled and downloaded through the options and progress dialogs, the controller is started,
// and Verify finds the controller's program equal to the compiled one.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/progressdlg.h"
#include "ladrion/shell/simulatorlink.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/core/zqmfile.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/communicater.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The link settings as stored.
QList<unsigned long> StoredLinkSettings() {
    QList<unsigned long> values;
    for (const QString& key : {settingkey::kConnMode, settingkey::kEthernetIp, settingkey::kEthernetPort,
                               settingkey::kNetCardIp}) {
        unsigned long value = 0;
        CResourceCenter::GetData(key, value);
        values << value;
    }
    return values;
}

class OnlineRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLinkOnFreePort();
    }
    void TearDown() override {
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }

    QString NewProject(const QString& name) {
        return NewProjectByMenu(Dialogs(), name, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    }

    // The download options are answered with Download, the progress dialog is watched until it closes.
    void AnswerDownload(bool& progressSeen) {
        AnswerNextModal([&progressSeen](QWidget* options) {
            auto* download = Control<QPushButton>(options, 1053);
            ASSERT_NE(download, nullptr);
            ASSERT_TRUE(download->isEnabled());
            AnswerNextModal([&progressSeen](QWidget* progress) {
                progressSeen = qobject_cast<CProgressDlg*>(progress) != nullptr;
            });
            QTest::mouseClick(download, Qt::LeftButton);
        });
    }
};

TEST_F(OnlineRoadTest, SimulatorCompilesDownloadsRunsAndVerifies) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    EXPECT_FALSE(FindCommand(frameid::kSimulator)->isEnabled()) << "no project";
    const QString project = NewProject(u"Road"_qs);
    ASSERT_TRUE(theApp.IsProjectOpen());
    const QList<unsigned long> linkBefore = StoredLinkSettings();

    bool progressSeen = false;
    AnswerDownload(progressSeen);
    Dialogs().ExpectBox(platform::IDYES); // run the controller?
    ASSERT_TRUE(TriggerCommand(frameid::kSimulator));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));
    EXPECT_TRUE(progressSeen);
    EXPECT_EQ(Dialogs().Keys().mid(1), QStringList{u"210313"_qs});
    EXPECT_FALSE(frame->IsBusy());

    int state = 0;
    ASSERT_EQ(CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(state, ZQM_STATE_RUN);
    const QString copy = project + u"/Temp/check.UCD"_qs;
    ASSERT_TRUE(CUCodeCrypt::UCodeDecrypt(project + u"/Release/PLCAPP.UCD"_qs, copy));
    std::uint16_t compiled = 0;
    ASSERT_TRUE(CZQMFile::GetFileCRCValue(copy, compiled));
    tagProgramCheck check;
    ASSERT_EQ(CCommunicater::ProgramValidate(&check, CMD_PROGRAM_CHECK, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(check.wCheck, compiled);
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(TriggerCommand(frameid::kVerify));
    EXPECT_EQ(Dialogs().Keys().last(), u"210260"_qs);

    // The link went to TCP for this session only.
    EXPECT_EQ(frame->GetLinkSettings().linkInterface, INTERFACE_TCP);
    EXPECT_EQ(StoredLinkSettings(), linkBefore);

    // A second press finds the simulator it started; the running controller is stopped on request, and
    // the person closes the options this time.
    const qint64 simulator = frame->GetSimulatorLink().ProcessId();
    Dialogs().ExpectBox(platform::IDOK);
    AnswerNextModal(
        [](QWidget* options) { QTest::mouseClick(Control<QPushButton>(options, 2), Qt::LeftButton); });
    ASSERT_TRUE(TriggerCommand(frameid::kSimulator));
    EXPECT_EQ(frame->GetSimulatorLink().ProcessId(), simulator);
    EXPECT_EQ(Dialogs().Keys().last(), u"210269"_qs);
    EXPECT_FALSE(frame->IsBusy());

    // Closing the IDE closes the simulator, which keeps its retained data in the project.
    EXPECT_EQ(StopIde(), 0);
    EXPECT_TRUE(QFileInfo::exists(project + u"/DATA/SimHold.data"_qs));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(OnlineRoadTest, ProjectCompileSetsTheHubFlagsAndAFailureLeavesTheProjectToRecompile) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    NewProject(u"Flags"_qs);
    CResourceCenter::m_pSimpleDatas->SetValue(u"NoCompileAllFb"_qs, 1);
    frame->SetNeedsRecompile();
    ASSERT_TRUE(TriggerCommand(frameid::kCompileProject));
    EXPECT_EQ(frame->GetOperation(), OPERATION_COMPILE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsBusy(); }, 30000));
    EXPECT_EQ(theApp.GetDataCenter()->m_nCompileAllFb, 0);
    EXPECT_EQ(theApp.GetDataCenter()->m_nOnlineCompile, 0);
    EXPECT_EQ(frame->NeedsRecompile(), 0);

    // A compile that fails while verifying returns to idle without a message of its own.
    int afterCompile = 0;
    frame->GetOnlineHooks().afterCompile = [&] { ++afterCompile; };
    frame->SetNeedsRecompile();
    frame->SetOperation(OPERATION_VERIFY);
    frame->OnCompileDone(2, 1);
    EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
    EXPECT_EQ(frame->NeedsRecompile(), 1);
    EXPECT_EQ(afterCompile, 0);
    frame->OnCompileDone(2, 0); // a compile started elsewhere only refreshes
    EXPECT_EQ(afterCompile, 1);
    EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210172"_qs});
}

TEST_F(OnlineRoadTest, VariableAddressesAskThenCompileOnlyAChangedProjectBeforeTheViewsRefresh) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    NewProject(u"Addresses"_qs);
    int refreshed = 0;
    frame->GetOnlineHooks().updateAllVarViews = [&] { ++refreshed; };

    Dialogs().ExpectBox(platform::IDNO);
    frame->SetNeedsRecompile();
    ASSERT_TRUE(TriggerCommand(frameid::kVarAddresses));
    EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
    EXPECT_EQ(refreshed, 0);

    // A changed project compiles first; the views follow the compile, not the command.
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(frameid::kVarAddresses));
    EXPECT_EQ(frame->GetOperation(), OPERATION_VAR_ADDRESSES);
    EXPECT_EQ(refreshed, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsBusy(); }, 30000));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(frame->NeedsRecompile(), 0);

    // An unchanged one refreshes them at once.
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(frameid::kVarAddresses));
    EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210172"_qs, u"211265"_qs, u"211265"_qs, u"211265"_qs}));
}

TEST_F(OnlineRoadTest, MonitorForceStopAndUploadIntoANewProject) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    NewProject(u"Watched"_qs);
    bool progressSeen = false;
    AnswerDownload(progressSeen);
    Dialogs().ExpectBox(platform::IDYES); // run the controller?
    ASSERT_TRUE(TriggerCommand(frameid::kSimulator));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));

    // Monitor: the controller's run state arrives with the watched values.
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());
    EXPECT_TRUE(FindCommand(frameid::kMonitor)->isChecked());
    const QString running = g_language.GetString(u"210378"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetStatusBar()->GetPaneText(2) == running; }, 10000));
    EXPECT_TRUE(frame->GetStatusBar()->GetPaneText(3).startsWith(g_language.GetString(u"210452"_qs)))
        << "the firmware version";
    // scripts/screenshot asks for a picture of the window while monitoring.
    if (const QString picture = qEnvironmentVariable("LADRION_MONITOR_PICTURE"); !picture.isEmpty()) {
        frame->resize(1280, 800);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }

    // Force an element as the editors do: the answer fills the force table.
    auto* forced = new CSoftAddrMap;
    auto* element = new tagSoftAddr(u"M10"_qs, 0, QString(), ZQM_DATA_BOOL, 0);
    element->m_strValue = u"ON"_qs;
    forced->SetAt(element->GetKey(), element);
    ASSERT_EQ(CCommunicater::Force(forced, frame, new CSoftAddrMap, EXECUTE_ASYNC, LEVEL_BACKGROUND),
              COMM_RESULT_DONE);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetForceTable().GetForcedBitCount() == 1; }, 10000));

    // Stop monitoring: the panes are cleared and the force table forgotten.
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    EXPECT_FALSE(frame->IsMonitoring());
    EXPECT_TRUE(frame->GetStatusBar()->GetPaneText(2).isEmpty());
    EXPECT_EQ(frame->GetForceTable().GetForcedBitCount(), 0);
    const QString downloaded = theApp.GetDataCenter()->GetProjectPath();

    // Online edit on and off: the controller is switched, the tip shown, the run state read meanwhile.
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(TriggerCommand(frameid::kOnlineEdit));
    EXPECT_EQ(frame->IsOnlineEdit(), 1);
    EXPECT_TRUE(frame->IsStateTimerRunning());
    EXPECT_EQ(Dialogs().Keys().last(), u"210367"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kOnlineEdit));
    EXPECT_EQ(frame->IsOnlineEdit(), 0);
    EXPECT_FALSE(frame->IsStateTimerRunning());

    // Upload into a new project: "No" to the open project, the new project's dialog, the options.
    const QString parent = Folder().SubFolder(u"projects"_qs);
    bool uploadProgressSeen = false;
    Dialogs().ExpectBox(platform::IDNO);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, parent, {}, {}});
    AnswerNextModal([&](QWidget* project) {
        QTest::keyClicks(Control<QLineEdit>(project, 1052), u"Uploaded"_qs);
        QTest::mouseClick(Control<QPushButton>(project, 1053), Qt::LeftButton);
        AnswerNextModal([&](QWidget* options) {
            auto* upload = Control<QPushButton>(options, 1053);
            ASSERT_NE(upload, nullptr);
            EXPECT_TRUE(upload->isEnabled());
            if (const QString picture = qEnvironmentVariable("LADRION_UPLOAD_PICTURE"); !picture.isEmpty()) {
                EXPECT_TRUE(options->grab().save(picture));
            }
            AnswerNextModal([&](QWidget* progress) {
                uploadProgressSeen = qobject_cast<CProgressDlg*>(progress) != nullptr;
            });
            QTest::mouseClick(upload, Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(project, 1), Qt::LeftButton);
    });
    Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this test program
    ASSERT_TRUE(TriggerCommand(frameid::kUpload));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));
    EXPECT_TRUE(uploadProgressSeen);
    EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 2, 1), QStringList{u"1133"_qs});

    const QString uploaded = parent + u"/Uploaded"_qs;
    ASSERT_TRUE(theApp.IsProjectOpen());
    EXPECT_EQ(theApp.GetDataCenter()->GetProjectPath(), uploaded);
    EXPECT_TRUE(QFileInfo::exists(uploaded + u"/Release/PLCAPP.UCD"_qs));
    tagFileProp main;
    ASSERT_TRUE(theApp.GetProjCenter()->GetFileProp(1, main));
    EXPECT_TRUE(main.strPath.startsWith(uploaded + u"/POUS/"_qs)) << main.strPath.toStdString();
    EXPECT_TRUE(QFileInfo::exists(main.strPath));
    // The same program as the one downloaded.
    std::uint16_t before = 0;
    std::uint16_t after = 0;
    ASSERT_TRUE(
        CUCodeCrypt::UCodeDecrypt(downloaded + u"/Release/PLCAPP.UCD"_qs, downloaded + u"/Temp/a.UCD"_qs));
    ASSERT_TRUE(
        CUCodeCrypt::UCodeDecrypt(uploaded + u"/Release/PLCAPP.UCD"_qs, uploaded + u"/Temp/b.UCD"_qs));
    ASSERT_TRUE(CZQMFile::GetFileCRCValue(downloaded + u"/Temp/a.UCD"_qs, before));
    ASSERT_TRUE(CZQMFile::GetFileCRCValue(uploaded + u"/Temp/b.UCD"_qs, after));
    EXPECT_EQ(before, after);
    EXPECT_EQ(StopIde(), 0);
}

TEST_F(OnlineRoadTest, UploadOptionsClosedAfterNoRemoveTheProjectMadeForIt) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    NewProject(u"Source"_qs);
    bool progressSeen = false;
    AnswerDownload(progressSeen);
    Dialogs().ExpectBox(platform::IDNO); // leave the controller stopped
    ASSERT_TRUE(TriggerCommand(frameid::kSimulator));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));

    const QString parent = Folder().SubFolder(u"projects"_qs);
    Dialogs().ExpectBox(platform::IDNO);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, parent, {}, {}});
    AnswerNextModal([&](QWidget* project) {
        QTest::keyClicks(Control<QLineEdit>(project, 1052), u"Dropped"_qs);
        QTest::mouseClick(Control<QPushButton>(project, 1053), Qt::LeftButton);
        AnswerNextModal(
            [](QWidget* options) { QTest::mouseClick(Control<QPushButton>(options, 2), Qt::LeftButton); });
        QTest::mouseClick(Control<QPushButton>(project, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kUpload));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered(); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(parent + u"/Dropped"_qs));
    EXPECT_FALSE(theApp.IsProjectOpen());
    EXPECT_TRUE(QFileInfo::exists(parent + u"/Source"_qs)) << "the project that was open stays";
    EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
    EXPECT_EQ(StopIde(), 0);
}

} // namespace
