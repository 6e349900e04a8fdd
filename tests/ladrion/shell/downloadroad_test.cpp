// PLC > Download against a simulator that refuses a part or the closing command, and the download options'
// refusal of a project with the older CANopen form on a controller without CANopen.

#include "idefixture.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/downloaddlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operationstate.h"
#include "ladrion/shell/progressdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "trellink/communicater.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kPouTablePart = 96;
constexpr int kFinishDownload = 129;

// The part downloads (93-98), the closing command (129) and the upload ban or permission (135, 136) the
// PC sent, in order.
QList<int> SentParts(const QString& transcript) {
    QList<int> commands;
    for (const TranscriptLine& line : ReadTranscript(transcript)) {
        const bool counted = (line.command >= 93 && line.command <= 98) || line.command == kFinishDownload ||
                             line.command == 135 || line.command == 136;
        if (line.fromPc && counted && !commands.endsWith(line.command))
            commands << line.command;
    }
    return commands;
}

class DownloadRoadTest : public IdeFixture {
protected:
    QString NewProject(const QString& name, const QString& library) {
        return NewProjectByMenu(Dialogs(), name, library, Folder().SubFolder(u"projects"_qs));
    }
};

// A refused part, or a refused closing command: "210599" at once, nothing sent after it, no start offered.
TEST_F(DownloadRoadTest, ARefusalEndsTheDownloadAtOnce) {
    UseRealLink();
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    NewProject(u"Refused"_qs, u"MR620"_qs);
    ASSERT_TRUE(theApp.IsProjectOpen());
    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    for (const int refused : {kPouTablePart, kFinishDownload}) {
        SCOPED_TRACE(refused);
        const QString transcript = Folder().SubFolder(u"logs"_qs) + u"/refused%1.txt"_qs.arg(refused);
        SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model, u"--refuse"_qs,
                                    QString::number(refused), u"--transcript"_qs, transcript});
        ASSERT_TRUE(simulator.Ready());
        ConnectToSimulator(frame, simulator.Port());

        bool progressSeen = false;
        AnswerNextModal([&progressSeen](QWidget* options) {
            AnswerNextModal([&progressSeen](QWidget* progress) {
                progressSeen = qobject_cast<CProgressDlg*>(progress) != nullptr;
            });
            QTest::mouseClick(Control<QPushButton>(options, CDownLoadDlg::IDC_DOWNLOAD), Qt::LeftButton);
        });
        Dialogs().ExpectBox(platform::IDOK); // the download failed
        ASSERT_TRUE(TriggerCommand(frameid::kDownload));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));
        EXPECT_TRUE(progressSeen);
        EXPECT_EQ(Dialogs().Keys().last(), u"210599"_qs);
        EXPECT_FALSE(Dialogs().Keys().contains(u"210313"_qs)) << "no start offered";
        EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
        // Nothing after the refusal: neither the parts queued behind it nor the upload setting.
        const QList<int> sent = SentParts(transcript);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.last(), refused);
        CCommunicater::ClosePort();
    }
}

TEST_F(DownloadRoadTest, OlderCanopenFormNeedsAControllerWithCanopen) {
    ASSERT_TRUE(StartIde());
    const QString project = NewProject(u"Canopen"_qs, u"PX8"_qs);
    ASSERT_TRUE(theApp.IsProjectOpen());
    // A compiled program to offer.
    QDir().mkpath(project + u"/Release"_qs);
    for (const QString& name : {u"PLCAPP.UCD"_qs, u"PLCAPP.POU"_qs}) {
        QFile file(project + u"/Release/"_qs + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(theApp.GetDataCenter()->IsCanOnMain());
    CCommCanOpen& module = theApp.GetDataCenter()->GetSysBlockInfoPtr()->CanopenSetting.module;

    // Both head flags set: refused on a controller without CANopen, the dialog stays and nothing is sent.
    struct Case {
        std::uint8_t sdo;
        std::uint8_t master;
        int supportCanopen;
        bool refused;
    };
    for (const Case& c : {Case{1, 0, 0, false}, Case{1, 1, 1, false}, Case{1, 1, 0, true}}) {
        module.bHasSdo = c.sdo;
        module.byMasterFlag = c.master;
        CDownLoadDlg options;
        options.m_bSupportCanopen = c.supportCanopen;
        options.m_bSupportVar = 1;
        options.m_bSupportST = 1;
        ASSERT_TRUE(options.OnInitDialog());
        ASSERT_TRUE(Control<QCheckBox>(&options, CDownLoadDlg::IDC_APPLICATION)->isChecked());
        ASSERT_TRUE(Control<QPushButton>(&options, CDownLoadDlg::IDC_DOWNLOAD)->isEnabled());
        Link().calls.clear();
        if (c.refused)
            Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(&options, CDownLoadDlg::IDC_DOWNLOAD), Qt::LeftButton);
        EXPECT_EQ(Dialogs().Keys().contains(u"211054"_qs), c.refused) << int(c.master) << c.supportCanopen;
        // Refused: the dialog stays and the controller is not asked for its password.
        EXPECT_EQ(Link().calls.contains(u"CheckPassword 90"_qs), !c.refused);
        EXPECT_EQ(options.result() == CDownLoadDlg::IDOK, !c.refused);
    }
}

} // namespace
