// The PLC menu's password and update commands as a person uses them on the controller simulator: a new
// upload password asked for at the next upload, and a firmware package sent with its progress.

#include "idefixture.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/cardpassworddlg.h"
#include "ladrion/maintenance/firmwaredlg.h"
#include "ladrion/maintenance/setpassworddlg.h"
#include "ladrion/maintenance/uploaddlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crc16.h"
#include "platform/wait.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Saves the dialog's picture where scripts/screenshot asks for it.
void Picture(QWidget* dialog, const char* variable) {
    // The variable holds the path to write to. When it is unset, as in a plain test run, nothing
    // is drawn.
    if (const QString picture = qEnvironmentVariable(variable); !picture.isEmpty()) {
        EXPECT_TRUE(dialog->grab().save(picture));
    }
}

// Opens a dialog by its command, draws it when asked and closes it with Cancel.
void PictureOnly(int command, const char* variable) {
    // The dialog is opened for its picture alone, so without a path there is no reason to open it.
    if (qEnvironmentVariableIsEmpty(variable))
        return;
    AnswerNextModal([variable](QWidget* dialog) {
        Picture(dialog, variable);
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    EXPECT_TRUE(TriggerCommand(command));
}

// Both tests work over the real link, which is selected before the IDE starts. Each brings up its
// own simulator, one through the menu and one as a separate process.
class MaintenanceRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLink();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
    }
    void TearDown() override {
        // The remembered passwords are global and outlive the test. Left in place, they could let
        // an upload in a later test pass without its password question.
        g_rememberedPasswords.fill({});
        IdeFixture::TearDown();
    }
    // PLC > Upload: Yes to the open project, Upload in the options, then what the password asks.
    bool UploadByMenu() {
        // The answers are queued before the command runs, in the order in which the boxes appear.
        Dialogs().ExpectBox(platform::IDYES);
        Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this test program
        AnswerNextModal([](QWidget* options) {
            // Registered inside the first answer, because the next dialog opens during the click
            // on Upload. The empty answer touches nothing and leaves it to that dialog to close.
            AnswerNextModal([](QWidget*) {});
            QTest::mouseClick(Control<QPushButton>(options, CUpLoadDlg::IDC_UPLOAD), Qt::LeftButton);
        });
        // The upload goes on after the command has returned, so this waits up to 30 seconds until
        // the queued answers are used up and the frame is no longer busy. A refused command
        // returns false at once, without the wait.
        return TriggerCommand(frameid::kUpload) &&
               QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000);
    }

    CMainFrame* frame = nullptr;
};

TEST_F(MaintenanceRoadTest, ANewUploadPasswordIsAskedForAtTheNextUploadOnly) {
    NewProjectByMenu(Dialogs(), u"Guarded"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // Puts the project into the simulator first, so that there is a controller to take the
    // password and a program to upload.
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));

    Dialogs().ExpectBox(platform::IDOK); // the controller took the new password
    AnswerNextModal([](QWidget* change) {
        // Types key by key, so the characters, including the space, pass through the field's own
        // key handling, which setText would skip.
        QTest::keyClicks(Control<QLineEdit>(change, CSetPassWordDlg::IDC_NEW), u"ab 12"_qs);
        QTest::keyClicks(Control<QLineEdit>(change, CSetPassWordDlg::IDC_CONFIRM), u"ab 12"_qs);
        Picture(change, "LADRION_PASSWORD_PICTURE");
        QTest::mouseClick(Control<QPushButton>(change, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kUploadPassword));
    ASSERT_TRUE(Dialogs().AllAnswered());

    // Starting the IDE and creating the project may have prompted already, so the uploads are
    // judged by the increase.
    const std::size_t promptsBefore = Dialogs().Prompts().size();
    // One answer is queued for two uploads. The first uses it up; the second must manage with the
    // remembered password, so the count of prompts stays the same.
    Dialogs().ExpectPrompt({true, u"ab 12"_qs, {}, {}});
    ASSERT_TRUE(UploadByMenu());
    ASSERT_EQ(Dialogs().Prompts().size(), promptsBefore + 1);
    EXPECT_EQ(Dialogs().Prompts().back().kind, platform::PromptKind::Password);
    EXPECT_FALSE(Dialogs().Keys().contains(u"210600"_qs)) << "the upload ran";
    ASSERT_TRUE(UploadByMenu());
    EXPECT_EQ(Dialogs().Prompts().size(), promptsBefore + 1) << "the second upload asks nothing";

    PictureOnly(frameid::kCardPassword, "LADRION_CARD_PICTURE");
}

TEST_F(MaintenanceRoadTest, AFirmwarePackageIsSentWithItsProgress) {
    QTemporaryDir folder;
    QByteArray payload(64 * 1024, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i % 251);
    // The checksum covers the payload alone, not the header written in front of it.
    const std::uint16_t crc = g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                                            std::size_t(payload.size()));
    const QString path = folder.filePath(u"firmware.bin"_qs);
    {
        // The file lives in its own scope, so it is flushed and closed before the dialog reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::uint32_t length = std::uint32_t(payload.size());
        // The header has eight bytes: two fixed ones, the length in four and the checksum in two,
        // both with the low byte first. The length 65536 is written as 00 00 01 00.
        file.write(QByteArray{"\x01\x34"} + QByteArray(1, char(length)) + QByteArray(1, char(length >> 8)) +
                   QByteArray(1, char(length >> 16)) + QByteArray(1, char(length >> 24)) +
                   QByteArray(1, char(crc)) + QByteArray(1, char(crc >> 8)) + payload);
    }
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, u"52"_qs});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());
    // The pauses between the steps pass at once.
    qint64 now = 0;
    // Each look at the clock moves it on by 1,000,000, so a wait finds its time over almost at
    // once. The function refers to the local variable now, which is why the previous clock is put
    // back before the test ends.
    const platform::WaitClock previous = platform::SetWaitClock([&now] { return now += 1'000'000; });

    int finalPercent = -1;
    QString status;
    Dialogs().ExpectBox(platform::IDOK); // the update is complete
    AnswerNextModal([&](QWidget* dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_READ_INFO), Qt::LeftButton);
        // The file prompt opens during the click on Browse, so its answer is queued just before.
        Dialogs().ExpectPrompt({true, path, {}, {}});
        QTest::mouseClick(Control<QPushButton>(dialog, CPackageTransferDlg::IDC_BROWSE), Qt::LeftButton);
        // Copies the code the dialog shows into the field where the user has to repeat it.
        QTest::keyClicks(Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_TYPED_CODE),
                         Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_CODE)->text());
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE), Qt::LeftButton);
        // Waits inside the answer, while the dialog is still open, until the completion box has
        // been answered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered(); }, 60000));
        // The values are copied out now and checked later, because the controls may be gone once
        // the dialog has closed.
        finalPercent = Control<QProgressBar>(dialog, CPackageTransferDlg::IDC_PROGRESS)->value();
        status = Control<QLabel>(dialog, CFirmwareDlg::IDC_STATUS)->text();
        Picture(dialog, "LADRION_FIRMWARE_PICTURE");
        dialog->close();
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFirmwareUpdate));
    platform::SetWaitClock(previous);
    EXPECT_EQ(finalPercent, 100);
    EXPECT_EQ(status, g_language.GetString(u"210813"_qs));
    // The completion message is the only one shown, so no error came up on the way.
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210813"_qs});

    PictureOnly(frameid::kFpgaUpdate, "LADRION_FPGA_PICTURE");
}

} // namespace
