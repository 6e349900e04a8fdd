// The GPRS terminal's road in the IDE window: PLC > GPRS Terminal with the simulator on loopback TCP and a
// libmodbus slave on a socat pty pair as the terminal behind it, as a person configures the terminal.

#include "gprsfixture.h"
#include "mbslaveprocess.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "socatptypair.h"

#include "ladrion/ports/gpconfigdlg.h"
#include "ladrion/ports/processdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>

namespace {

class GprsRoadTest : public GprsFixture {
protected:
    GprsRoadTest() { m_bRealLink = true; }
    void SetUp() override {
        GprsFixture::SetUp();
        RegisterGprsConfigDialog();
    }
    void TearDown() override {
        RegisterDialog(dialogkey::kGprsConfig, {});
        GprsFixture::TearDown();
    }
    // The progress dialog of the next transfer, left when its finished text shows.
    static void ExpectFinished(const char* key) {
        FinishProgress([key](QWidget* progress) {
            EXPECT_EQ(Control<QLabel>(progress, CProcessDlg::IDC_TEXT)->text(), Lang(key));
            EXPECT_EQ(Control<QPushButton>(progress, 2)->text(), Lang("62"));
        });
    }
};

TEST_F(GprsRoadTest, ConfigureTheTerminalBehindTheController) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    LibmodbusSlave slave({u"rtu"_qs, pair.First()});
    ASSERT_TRUE(slave.Ready());
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--gprs-terminal"_qs, pair.Second()});
    ASSERT_TRUE(simulator.Ready());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    ConnectToSimulator(frame, simulator.Port());

    QAction* item = nullptr;
    for (QAction* popup : frame->menuBar()->actions())
        for (QAction* action : popup->menu()->actions())
            item = action->objectName() == QString::number(frameid::kGprsConfig) ? action : item;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), Lang("3973100"));

    QTemporaryDir folder;
    bool shown = false;
    AnswerNextModal([&](QWidget* dialog) {
        shown = true;
        // The port dialog with the default password: the terminal's versions (registers 5240 and 5241).
        AnswerNextModal([this](QWidget* port) {
            Dialogs().ExpectBox(platform::IDOK);
            Click(port, 1);
        });
        Click(dialog, CGPConfig::IDC_COMM);
        EXPECT_EQ(Dialogs().Keys().last(), u"3997512"_qs);
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_HARDWARE), u"5240"_qs);
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_SOFTWARE), u"5241"_qs);

        // Upload: the fields are the slave's registers, each holding its address, except 5000 and 5001 that
        // the login wrote with the password's last four characters.
        ExpectFinished("210811");
        Click(dialog, CGPConfig::IDC_UPLOAD);
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_ID), QString::fromLatin1("8152\x13\x8A\x13\x8B", 8));
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_CONFIG_VERSION), u"5015"_qs); // image bytes 30-31
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_IDLE), u"5056"_qs);

        // The person brings the fields into their ranges, sets a heartbeat and downloads.
        Type(dialog, CGPConfig::IDC_ID, u"0A1B2C3D"_qs);
        Type(dialog, CGPConfig::IDC_SIM, u"13912345678"_qs);
        Type(dialog, CGPConfig::IDC_SIGNAL, u"20"_qs);
        Type(dialog, CGPConfig::IDC_UPGRADE_EXIT, u"10"_qs);
        Click(dialog, CGPConfig::IDC_HEARTBEAT_SEND);
        Type(dialog, CGPConfig::IDC_HEARTBEAT_TEXT, u"Line-7 alive"_qs);
        ExpectFinished("210813");
        Click(dialog, CGPConfig::IDC_DOWNLOAD);

        Type(dialog, CGPConfig::IDC_HEARTBEAT_TEXT, u"changed here"_qs);
        ExpectFinished("210811");
        Click(dialog, CGPConfig::IDC_UPLOAD);
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_HEARTBEAT_TEXT), u"Line-7 alive"_qs);
        // The ID's first four characters are the login's again, as on every plain register map.
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_ID), u"81522C3D"_qs);
        EXPECT_EQ(TextOf(dialog, CGPConfig::IDC_SIGNAL), u"20"_qs);

        Dialogs().ExpectPrompt(platform::PromptAnswer{true, folder.filePath(u"line7.dat"_qs), {}, {}});
        Click(dialog, CGPConfig::IDC_SAVE);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    item->trigger();
    ASSERT_TRUE(shown);
    QFile saved(folder.filePath(u"line7.dat"_qs));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes.size(), 778);
    EXPECT_EQ(bytes.left(8), QByteArray("81522C3D"));
    EXPECT_EQ(bytes.mid(124, 12), QByteArray("Line-7 alive"));
    EXPECT_EQ(saved.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                       QFileDevice::WriteUser);
}

} // namespace
