// The firmware and FPGA dialogs: against the controller simulator what is sent in which order with which
// pauses, and against the recording link the refusals, the restart that never ends and the upgrade password.

#include "idefixture.h"
#include "pauserecorder.h"
#include "reportstore.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/firmwaredlg.h"
#include "ladrion/maintenance/fpgadlg.h"
#include "ladrion/maintenance/setpassworddlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crc16.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// A package of the type for the model family, payload bytes long.
QByteArray Package(std::uint8_t type, std::uint8_t model, int payload) {
    // The payload is a pattern that depends only on its length (1, 14, 27 and so on, wrapping at
    // 256), so two packages of the same length differ only in the type and model bytes.
    QByteArray data(payload, Qt::Uninitialized);
    for (int i = 0; i < payload; ++i)
        data[i] = char(i * 13 + 1);
    // The CRC covers the payload alone; the type, model and length bytes in front of it are not
    // part of it.
    const std::uint16_t crc =
        g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
    QByteArray package;
    package.append(char(type)).append(char(model));
    // The length goes low byte first: 3000 is 0x0BB8 and becomes B8 0B 00 00. With the type, the
    // model and the two CRC bytes the header is 8 bytes long.
    for (int i = 0; i < 4; ++i)
        package.append(char(std::uint32_t(payload) >> (8 * i)));
    package.append(char(crc)).append(char(crc >> 8));
    return package + data;
}

QString Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

// The request codes the PC sent, in order, one per exchange.
QList<int> Requests(const QString& transcript) {
    QList<int> codes;
    for (const TranscriptLine& line : ReadTranscript(transcript)) {
        // A line starts an exchange only with sequence 0xFF or 0x00. Lines with other sequence
        // numbers are dropped, which is why the 3000 byte package of the upgrade test counts as a
        // single 157.
        const bool request = line.sequence == 0xFF || line.sequence == 0x00;
        if (line.fromPc && request && line.command != 0x05 && line.command != 0x06 && line.command != 0x15)
            codes << line.command;
    }
    return codes;
}

// Fixture for the tests against the simulator. SetUp leaves the IDE unstarted, because
// StartWithSimulator has to choose the real link first; the derived link fixture starts it with
// the recording link instead.
class FirmwareDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    void StartWithSimulator(const QStringList& extra) {
        UseRealLink();
        ASSERT_TRUE(StartIde());
        transcript = folder.filePath(u"transcript.txt"_qs);
        // Port 0 is passed and the port to connect to is read back from the simulator, so no fixed
        // port is needed. The options of a single test follow the common ones.
        simulator = std::make_unique<SimulatorProcess>(
            QStringList{u"--tcp"_qs, u"0"_qs, u"--model"_qs, u"52"_qs, u"--transcript"_qs, transcript} +
            extra);
        ASSERT_TRUE(simulator->Ready());
        ConnectToSimulator(theApp.GetMainFrame(), simulator->Port());
    }
    QString Write(const QByteArray& bytes) {
        // Each call writes the same package.bin, so a later package replaces the earlier one under
        // the same path. The file is closed when the function returns, before a dialog reads it.
        const QString path = folder.filePath(u"package.bin"_qs);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Browses to path, types the shown code (or typed) and presses the upgrade or download button.
    void Start(QWidget* dialog, const QString& path, int button, const QString& typed = {}) {
        // The answer is queued before the click, because the file chooser opens and is answered
        // inside it.
        Dialogs().ExpectPrompt({true, path, {}, {}});
        QTest::mouseClick(Control<QPushButton>(dialog, CPackageTransferDlg::IDC_BROWSE), Qt::LeftButton);
        const QString code = Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_CODE)->text();
        // The keys are added to what the field already holds. A second Start on the same dialog
        // therefore needs IDC_TYPED_CODE cleared first, or the code would stand there twice.
        QTest::keyClicks(Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_TYPED_CODE),
                         typed.isEmpty() ? code : typed);
        QTest::mouseClick(Control<QPushButton>(dialog, button), Qt::LeftButton);
    }
    static QString Status(QWidget* dialog, int id) { return Control<QLabel>(dialog, id)->text(); }
    static void Close(QWidget* dialog) { static_cast<CScrollDialog*>(dialog)->OnCancel(); }

    QTemporaryDir folder;
    QString transcript;
    // Declared after folder and so destroyed before it: the simulator is gone when the folder with
    // its transcript is removed.
    std::unique_ptr<SimulatorProcess> simulator;
};

TEST_F(FirmwareDlgTest, AnUpgradeStopsTheControllerSendsThePackageAndWaitsForItsRestart) {
    StartWithSimulator({u"--restart-silence"_qs, u"300"_qs});
    // The controller has to run, otherwise the dialog has nothing to stop and the first expected
    // box would never come.
    ASSERT_EQ(CommLink().SingleCommand(84), 1); // running
    // Model 57 against the simulator's 52: the package has to fit the family, not the exact model.
    const QString path = Write(Package(1, 57, 3000));
    PauseRecorder pauses;
    QList<int> bar;
    // Set only inside the dialog's callback. If the callback is not reached or the wait runs out,
    // it stays false and the check after the command fails.
    bool ended = false;
    Dialogs().ExpectBox(platform::IDOK); // stop the running controller
    Dialogs().ExpectBox(platform::IDOK); // the update is complete
    // The callback is armed first and runs while TriggerCommand holds the dialog open; the command
    // returns once the callback has closed the dialog.
    AnswerNextModal([&](QWidget* dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, CFirmwareDlg::IDC_VERSION)->text(), u"0.00"_qs);
        QObject::connect(Control<QProgressBar>(dialog, CPackageTransferDlg::IDC_PROGRESS),
                         &QProgressBar::valueChanged, [&](int value) { bar << value; });
        Start(dialog, path, CFirmwareDlg::IDC_UPGRADE);
        // The click returns while the transfer is still under way, so the locked state can be
        // checked here before events are processed further.
        EXPECT_FALSE(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE)->isEnabled());
        Close(dialog); // refused while the transfer runs
        EXPECT_TRUE(dialog->isVisible());
        // Waiting keeps the event loop running, which the transfer needs to go on. The wait ends
        // when the second box, the one for the completed update, has been answered.
        ended = QTest::qWaitFor([&] { return Dialogs().AllAnswered(); }, 60000);
        EXPECT_EQ(Status(dialog, CFirmwareDlg::IDC_STATUS), Text("210813"));
        EXPECT_TRUE(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE)->isEnabled());
        Close(dialog);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFirmwareUpdate));
    ASSERT_TRUE(ended);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210269"_qs, u"210813"_qs}));
    ASSERT_FALSE(bar.isEmpty());
    // Equal neighbours are allowed; what must not happen is a step backwards.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_EQ(bar.last(), 100);

    simulator->Stop();
    QList<int> requests = Requests(transcript);
    // The test's run command, the information read at opening, the password, the state and stop, the header,
    // the update mode, the package, then the information again once the controller is back.
    const QList<int> expected{84, 116, 156, 120, 85, 144, 157, 157};
    // One more than the fixed part, for at least one 116 after the package. How many follow
    // depends on how long the controller stays silent, so only the last request is compared.
    ASSERT_GE(requests.size(), expected.size() + 1);
    EXPECT_EQ(requests.mid(0, expected.size()), expected);
    EXPECT_EQ(requests.last(), 116);
    ASSERT_GE(pauses.pauses.size(), 4u);
    // 200 and 1000 come before the header is offered and 5000 after it is accepted. Every later
    // pause is the 1000 between two attempts to read the information, at least one and at most
    // kInfoRereads.
    EXPECT_EQ(std::vector<int>(pauses.pauses.begin(), pauses.pauses.begin() + 3),
              (std::vector<int>{200, 1000, 5000}));
    EXPECT_TRUE(
        std::all_of(pauses.pauses.begin() + 3, pauses.pauses.end(), [](int ms) { return ms == 1000; }));
    EXPECT_LE(pauses.pauses.size(), 3u + CFirmwareDlg::kInfoRereads);
}

// The package is checked before anything is asked or sent: a running controller is not stopped for a wrong
// file. A wrong upgrade password is told and the prompt opens again.
TEST_F(FirmwareDlgTest, TheFileIsCheckedFirstAndAWrongPasswordIsAskedAgain) {
    StartWithSimulator({u"--password"_qs, u"156=up 1"_qs});
    ASSERT_EQ(CommLink().SingleCommand(84), 1); // running
    // Model 99 does not belong to the family of the simulator's 52.
    const QString wrongFamily = Write(Package(1, 99, 100));
    AnswerNextModal([&](QWidget* dialog) {
        Dialogs().ExpectBox(platform::IDOK);
        Start(dialog, wrongFamily, CFirmwareDlg::IDC_UPGRADE);
        EXPECT_EQ(Dialogs().Keys(), QStringList{u"211088"_qs});
        // One prompt so far means the family was refused before the password was asked for.
        EXPECT_TRUE(Dialogs().Prompts().size() == 1u) << "only the file chooser";

        // A good file: the wrong password, told, then the prompt again, cancelled.
        const QString good = Write(Package(1, 50, 100));
        // The good package has the path of the wrong one with new content, so it could only be
        // written after the first attempt. The code typed by Start still stands in its field;
        // calling Start again would type it twice.
        Dialogs().ExpectPrompt({true, good, {}, {}});
        QTest::mouseClick(Control<QPushButton>(dialog, CPackageTransferDlg::IDC_BROWSE), Qt::LeftButton);
        // These three answers are used in this order within the single click below: a wrong
        // password, the box that tells so, and the second prompt, cancelled.
        Dialogs().ExpectPrompt({true, u"guess"_qs, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        Dialogs().ExpectPrompt({false, {}, {}, {}});
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE), Qt::LeftButton);
        // Two file choosers and two password prompts.
        EXPECT_EQ(Dialogs().Prompts().size(), 4u);
        EXPECT_EQ(Dialogs().Keys(), (QStringList{u"211088"_qs, u"210322"_qs}));
        Close(dialog);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFirmwareUpdate));
    EXPECT_TRUE(Dialogs().AllAnswered());
    int state = 0;
    // The state is asked from the controller itself, so this has to come before the simulator is
    // stopped.
    ASSERT_EQ(CommLink().GetZQMState(state), COMM_RESULT_DONE);
    EXPECT_EQ(state, ZQM_STATE_RUN) << "never stopped";
    simulator->Stop();
    EXPECT_FALSE(Requests(transcript).contains(85));
}

TEST_F(FirmwareDlgTest, HeaderRetriesAndAnUpdateModeRefusedThreeTimes) {
    // The header is refused twice and accepted at the third offer. The update mode is refused
    // three times, which uses up its attempts, so the package itself is never sent.
    StartWithSimulator({u"--refuse-first"_qs, u"144=2"_qs, u"--refuse-first"_qs, u"157=3"_qs});
    const QString path = Write(Package(1, 50, 100));
    PauseRecorder pauses;
    AnswerNextModal([&](QWidget* dialog) {
        Start(dialog, path, CFirmwareDlg::IDC_UPGRADE);
        // No wait is needed: this failure comes before the transfer starts, so the status is
        // already set when the click returns.
        EXPECT_EQ(Status(dialog, CFirmwareDlg::IDC_STATUS), Text("210599"));
        EXPECT_TRUE(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE)->isEnabled());
        Close(dialog);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFirmwareUpdate));
    // The failure shows in the status line and in the report, not in a box.
    EXPECT_TRUE(Dialogs().Boxes().empty());
    EXPECT_EQ(LastReportRecord().strCode, u"W2002"_qs);
    EXPECT_TRUE(LastReportRecord().strMessage.contains(Text("210820")));
    // 200 and 1000 before the first header, 2000 after each of its two refusals, 5000 once it is
    // accepted, then 2000 between the three update mode requests. Nothing is waited after the last
    // refusal.
    EXPECT_EQ(pauses.pauses, (std::vector<int>{200, 1000, 2000, 2000, 5000, 2000, 2000}));
    simulator->Stop();
    // There is no 85, since the controller was not running and needed no stop.
    EXPECT_EQ(Requests(transcript), (QList<int>{116, 156, 120, 144, 144, 144, 157, 157, 157}));
}

TEST_F(FirmwareDlgTest, AnFpgaImageGoesUnderItsOwnCommandsWithTheButtonsHeld) {
    StartWithSimulator({});
    // Type 2 with model 99: an FPGA image is taken although its model is outside the controller's
    // family.
    const QString path = Write(Package(2, 99, 2000));
    bool heldDuring = false;
    bool freeAfter = false;
    Dialogs().ExpectBox(platform::IDOK);
    AnswerNextModal([&](QWidget* dialog) {
        Start(dialog, path, CFPGADlg::IDOK);
        // Both buttons are held, so the dialog can be neither started again nor left during the
        // transfer.
        heldDuring = !Control<QPushButton>(dialog, CFPGADlg::IDOK)->isEnabled() &&
                     !Control<QPushButton>(dialog, CFPGADlg::IDCANCEL)->isEnabled();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered(); }, 30000));
        freeAfter = Control<QPushButton>(dialog, CFPGADlg::IDOK)->isEnabled() &&
                    Control<QPushButton>(dialog, CFPGADlg::IDCANCEL)->isEnabled();
        EXPECT_EQ(Status(dialog, CFPGADlg::IDC_STATUS), Text("210813"));
        EXPECT_EQ(Control<QProgressBar>(dialog, CPackageTransferDlg::IDC_PROGRESS)->value(), 100);
        Close(dialog);
    });
    {
        PauseRecorder pauses;
        ASSERT_TRUE(TriggerCommand(frameid::kFpgaUpdate));
    }
    EXPECT_TRUE(heldDuring);
    EXPECT_TRUE(freeAfter);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210813"_qs});
    simulator->Stop();
    // Unlike the firmware upgrade, the image needs no password request, no update mode and no
    // reading of the information afterwards: state, header, image.
    EXPECT_EQ(Requests(transcript), (QList<int>{120, 145, 153}));
}

// Runs the dialogs on the recording link. It answers with the result set here and lists the calls,
// so a test can tell that nothing was sent; the calls made while the IDE starts are cleared.
class FirmwareDlgLinkTest : public FirmwareDlgTest {
protected:
    void SetUp() override {
        FirmwareDlgTest::SetUp();
        ASSERT_TRUE(StartIde());
        Link().info.wModel = 52;
        Link().result = 1;
        Link().calls.clear();
    }
};

TEST_F(FirmwareDlgLinkTest, OverModbusNoDialogOpens) {
    Link().protocol = PROTOCOL_MODBUS;
    for (const int command : {frameid::kFirmwareUpdate, frameid::kFpgaUpdate}) {
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(TriggerCommand(command));
    }
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210819"_qs, u"210819"_qs}));
    // The protocol is checked before the dialog opens, so not even the information is read.
    EXPECT_TRUE(Link().calls.isEmpty());
}

TEST_F(FirmwareDlgLinkTest, BadInputIsRefusedBeforeAnythingIsSent) {
    const QString path = Write(Package(1, 52, 10));
    AnswerNextModal([&](QWidget* dialog) {
        // Opening the dialog already used the link, so the list is cleared here and holds only
        // what the button presses cause.
        Link().calls.clear();
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE), Qt::LeftButton);
        // A code typed in the other case is wrong.
        Dialogs().ExpectBox(platform::IDOK);
        const QString code = Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_CODE)->text();
        // A code that lower case does not change, such as 1234, would still be right, so zzzz is
        // typed for it. A code like aB3d is typed as ab3d.
        const QString otherCase = code.toLower() == code ? u"zzzz"_qs : code.toLower();
        Start(dialog, path, CFirmwareDlg::IDC_UPGRADE, otherCase);
        // Without the controller's identity.
        Control<QLineEdit>(dialog, CFirmwareDlg::IDC_MODEL)->clear();
        Control<QLineEdit>(dialog, CFirmwareDlg::IDC_VERSION)->clear();
        Dialogs().ExpectBox(platform::IDOK);
        // The wrong code still stands in its field, yet the answer is 210823: the identity is
        // checked before the code.
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE), Qt::LeftButton);
        EXPECT_TRUE(Link().calls.isEmpty());
        Close(dialog);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFirmwareUpdate));
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210824"_qs, u"210333"_qs, u"210823"_qs}));
}

TEST_F(FirmwareDlgLinkTest, AFailedTransferAndARestartThatNeverAnswers) {
    const QString path = Write(Package(1, 52, 10));
    PauseRecorder pauses;
    AnswerNextModal([&](QWidget* dialog) {
        // The first round reports a failed transfer, the second a good one after which the
        // controller does not answer.
        for (const int result : {2, 1}) {
            Start(dialog, path, CFirmwareDlg::IDC_UPGRADE);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return Link().calls.contains(u"Download 157 package.bin"_qs); }));
            // Cleared so that the wait of the second round cannot be satisfied by the download of
            // the first.
            Link().calls.clear();
            Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_TYPED_CODE)->clear();
            Dialogs().ExpectBox(platform::IDOK);
            // Drops the pauses before the transfer, so the final comparison sees only those made
            // after the good one.
            pauses.pauses.clear();
            Link().result = result == 1 ? 3 : 1; // after a good transfer the controller stays silent
            // The recording link transfers nothing, so the test posts the end of the transfer
            // itself.
            platform::PostMessage(dialog, WM_COMM_TRANSFER_DONE, quintptr(result), CMD_DOWNLOAD_FIRMWARE);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered(); }));
            EXPECT_TRUE(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE)->isEnabled());
            Link().result = 1;
        }
        Close(dialog);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFirmwareUpdate));
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210599"_qs, u"85"_qs}));
    // Ten waits of 1000, after which the dialog gives up and frees its button.
    EXPECT_EQ(pauses.pauses, std::vector<int>(10, 1000));
}

TEST_F(FirmwareDlgLinkTest, TheUpgradePasswordSetHereIsTriedBeforeAnyPrompt) {
    AnswerNextModal([&](QWidget* dialog) {
        // Set through the password dialog of kind 3.
        Link().calls.clear();
        Dialogs().ExpectBox(platform::IDOK);
        // Armed inside the outer callback, before the click: the password dialog is modal, and the
        // click returns only when it has closed.
        AnswerNextModal([](QWidget* change) {
            QTest::keyClicks(Control<QLineEdit>(change, CSetPassWordDlg::IDC_NEW), u"up 1"_qs);
            QTest::keyClicks(Control<QLineEdit>(change, CSetPassWordDlg::IDC_CONFIRM), u"up 1"_qs);
            QTest::mouseClick(Control<QPushButton>(change, 1), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_SET_PASSWORD), Qt::LeftButton);
        // The dialog keeps the accepted password, and the clearing below tries it before it would
        // prompt.
        EXPECT_EQ(static_cast<CFirmwareDlg*>(dialog)->m_strUpgradePsw, u"up 1"_qs);
        EXPECT_EQ(Link().calls, (QStringList{u"CheckPassword 156"_qs, u"SettingPassword 154"_qs}));

        // Clearing: the empty password, the one set here, then 155.
        Link().plcPassword = u"up 1"_qs;
        Link().calls.clear();
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_CLEAR_PASSWORD), Qt::LeftButton);
        EXPECT_EQ(Link().calls,
                  (QStringList{u"CheckPassword 156"_qs, u"CheckPassword 156"_qs, u"SingleCommand 155"_qs}));
        EXPECT_TRUE(Dialogs().Prompts().empty());

        // A controller that wants another: the prompt asks, and a cancelled prompt clears nothing.
        Link().plcPassword = u"other"_qs;
        Link().calls.clear();
        Dialogs().ExpectPrompt({false, {}, {}, {}});
        QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_CLEAR_PASSWORD), Qt::LeftButton);
        // The empty password and the kept one both fail, and without an answer to the prompt no
        // 155 is sent.
        EXPECT_EQ(Link().calls, (QStringList{u"CheckPassword 156"_qs, u"CheckPassword 156"_qs}));
        EXPECT_EQ(Dialogs().Prompts().size(), 1u);
        Close(dialog);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kFirmwareUpdate));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
