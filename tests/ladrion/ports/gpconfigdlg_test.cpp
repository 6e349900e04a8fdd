// The GPRS configuration dialog with its port and progress dialogs, on the terminal in process: defaults
// and enabling, the checks before each button's action, files, the login, and upload and download with
// their failure and cancel paths.

#include "fakegprsterminal.h"
#include "gprsfixture.h"

#include "ladrion/ports/gpconfigdlg.h"
#include "ladrion/ports/processdlg.h"

#include "baslet/widgets/ipaddressctrl.h"
#include "platform/formatter.h"
#include "platform/settings.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Runs the configuration dialog against the terminal member, whose constructor has already
// redirected the transfer's tunnels to it, so the login, upload and download end in its registers.
// A test types into the fields, arms the answers for the nested dialogs, message boxes and file
// prompts, and only then clicks, because the click returns after the nested dialog has closed. It
// then compares what the dialog shows with what the terminal received. Open replaces the dialog
// but the terminal stays, so its block count and faults carry over within a test.
class GpConfigTest : public GprsFixture {
protected:
    void TearDown() override {
        // The dialog has to go while the settings and the language table of the base fixture still
        // exist.
        m_config.reset();
        GprsFixture::TearDown();
    }
    CGPConfig& Open() {
        // Any earlier dialog is destroyed by this assignment, so a reference from a previous Open
        // must not be used after it.
        m_config = std::make_unique<CGPConfig>();
        m_config->show();
        return *m_config;
    }
    QWidget* Dlg() const { return m_config.get(); }
    bool Enabled(int id) const { return Control<QWidget>(m_config.get(), id)->isEnabled(); }
    // The port dialog answered as a person does: a port chosen, the password typed, OK.
    void LogInThroughPortDialog(const QString& port, const QString& password, int boxes,
                                std::function<void(QWidget*)> look = {}) {
        // The parameter boxes is the number of message boxes the OK click will raise. They are
        // armed inside the answer, just before that click, because the boxes open while it is
        // still running.
        AnswerNextModal([=, this](QWidget* dialog) {
            if (look)
                look(dialog);
            auto* ports = Control<QComboBox>(dialog, CGPComm::IDC_PORT);
            ports->setCurrentIndex(ports->findText(port));
            Type(dialog, CGPComm::IDC_PASSWORD, password);
            for (int i = 0; i < boxes; ++i)
                Dialogs().ExpectBox(platform::IDOK);
            Click(dialog, 1);
            // A refused login leaves the port dialog open. Cancelling it here lets the click that
            // opened it return, so the test can go on to its checks.
            if (dialog->isVisible())
                Click(dialog, 2);
        });
        Click(Dlg(), CGPConfig::IDC_COMM);
    }
    // Starts the transfer of the button, presses Esc in its progress dialog while the terminal holds the
    // block's request, then lets the terminal answer and closes the configuration, which waits for the
    // transfer to end.
    void EscapeDuringBlock(int block, int button) {
        // Both flags pass between the transfer's thread, which runs the hook, and the test's
        // thread, which presses Esc. The block number counts from the terminal's construction, so
        // a second transfer has to add the blocks of the first.
        std::atomic<bool> inStep{false}, release{false};
        m_terminal.OnBlock([&](int arrived) {
            if (arrived == block) {
                inStep = true;
                while (!release)
                    std::this_thread::yield();
            }
        });
        AnswerNextModal([&](QWidget* progress) {
            // An expectation rather than an assertion: leaving the answer early would skip the
            // release below, and a held request would then wait forever.
            EXPECT_TRUE(QTest::qWaitFor([&] { return bool(inStep); }, 10000));
            QTest::keyClick(progress, Qt::Key_Escape);
            // The progress window closes at once, although the terminal has not yet answered the
            // block.
            EXPECT_FALSE(progress->isVisible());
            release = true;
        });
        Click(Dlg(), button);
        m_config->done(CScrollDialog::IDCANCEL);
        // The hook refers to this function's local flags, so it is taken out before they go out of
        // scope. That is possible only after the transfer has ended.
        m_terminal.OnBlock({});
    }
    // A configuration of every field away from the defaults, as the terminal holds it.
    static tagGprsFields Stored() {
        tagGprsFields f = GprsDefaultFields(u"55554444"_qs);
        f.strId = u"0A0B0C0D"_qs;
        f.strSim = u"13912345678"_qs;
        f.nConfigVersion = 9;
        f.nCenterType = 0;
        f.dwCenterIp = 0x0A010203;
        f.nOperator = GPRS_OPERATOR_OTHER;
        f.strCustomApn = u"plant.apn"_qs;
        f.nIdleSeconds = 900;
        f.nHeartbeat = 0;
        f.strHeartbeat = u"beat"_qs;
        f.centerNumbers[1] = u"+8613100000000"_qs;
        f.nParity = 1;
        f.sms.groups[3].strName = u"泵"_qs;
        return f;
    }

    // Declared before the dialog, so it is also destroyed after it and the tunnel factory stays
    // redirected for the dialog's whole life.
    FakeGprsTerminal m_terminal;
    std::unique_ptr<CGPConfig> m_config;
    QTemporaryDir m_dir;
};

TEST_F(GpConfigTest, OpensWithTheDefaultsAndFollowsItsRadios) {
    CGPConfig& dialog = Open();
    EXPECT_EQ(dialog.windowTitle(), u"GPRS Config"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_ID), u"40938152"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_PASSWORD), u"40938152"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_SIM).size(), 11);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_IDLE), u"300"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT), u"Orvanel-NET"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_APN_MOBILE), u"cmnet"_qs);
    EXPECT_EQ(Control<QComboBox>(Dlg(), CGPConfig::IDC_BAUD)->currentText(), u"38400"_qs);
    EXPECT_EQ(Control<QComboBox>(Dlg(), CGPConfig::IDC_PARITY)->currentText(), Lang("3973040"));
    EXPECT_TRUE(Control<CIPAddressCtrl>(Dlg(), CGPConfig::IDC_IP)->IsBlank());
    EXPECT_TRUE(Control<CIPAddressCtrl>(Dlg(), CGPConfig::IDC_BACKUP_IP)->IsBlank());
    EXPECT_FALSE(Control<QWidget>(Dlg(), CGPConfig::IDC_ANTENNA_GROUP)->isVisible());
    // By default the centre is given by domain, the operator is not the custom one and the
    // heartbeat is sent, which decides the enabled fields checked here.
    EXPECT_TRUE(Enabled(CGPConfig::IDC_DOMAIN));
    EXPECT_FALSE(Enabled(CGPConfig::IDC_IP));
    EXPECT_FALSE(Enabled(CGPConfig::IDC_APN_CUSTOM));
    EXPECT_TRUE(Enabled(CGPConfig::IDC_HEARTBEAT_PERIOD));

    // Each of the three clicks moves one radio group away from its default, and the fields that
    // depend on it must swap their enabled state.
    Click(Dlg(), CGPConfig::IDC_CENTER_IP);
    Click(Dlg(), CGPConfig::IDC_OTHER);
    Click(Dlg(), CGPConfig::IDC_HEARTBEAT_STOP);
    EXPECT_FALSE(Enabled(CGPConfig::IDC_DOMAIN_PORT));
    for (const int id : {CGPConfig::IDC_IP, CGPConfig::IDC_IP_PORT, CGPConfig::IDC_BACKUP_IP,
                         CGPConfig::IDC_BACKUP_PORT, CGPConfig::IDC_APN_CUSTOM})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(CGPConfig::IDC_HEARTBEAT_TEXT));
    EXPECT_FALSE(Enabled(CGPConfig::IDC_HEARTBEAT_PERIOD));
    // The picture is taken only when the variable names a file. The three radios go back to their
    // defaults first, so it shows the dialog as it opens.
    if (const QString picture = qEnvironmentVariable("LADRION_GPRS_CONFIG_PICTURE"); !picture.isEmpty()) {
        Click(Dlg(), CGPConfig::IDC_CENTER_DOMAIN);
        Click(Dlg(), CGPConfig::IDC_MOBILE);
        Click(Dlg(), CGPConfig::IDC_HEARTBEAT_SEND);
        dialog.setFixedSize(dialog.m_rcWindow.size()); // whole, on a screen smaller than the design
        SaveWindowPicture("LADRION_GPRS_CONFIG_PICTURE", Dlg());
    }
}

TEST_F(GpConfigTest, CloseLeavesTheWindowAndThePortDialogSaysWhichLinkTheLoginTakes) {
    Open();
    auto* close = Control<QPushButton>(Dlg(), 2);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), Lang("174"));
    EXPECT_TRUE(close->isVisible());
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(Control<QLabel>(dialog, CGPComm::IDC_ROUTE)->text(), Lang("3997511"));
        EXPECT_TRUE(Control<QLabel>(dialog, CGPComm::IDC_ROUTE)->text().contains(u"current link"_qs));
        // Cancelled without a login: this opening is only for reading the route label.
        Click(dialog, 2);
    });
    Click(Dlg(), CGPConfig::IDC_COMM);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(Dlg()->isVisible());
    EXPECT_EQ(m_config->result(), int(platform::IDCANCEL));
}

TEST_F(GpConfigTest, AFieldOutOfRangeStopsEveryButtonButOpenAndSms) {
    // Each text lies one step outside its range: 59 under 60, 51 over 50, 31 over 30 and 0 under
    // 1.
    const struct {
        int id;
        const char* text;
        qint64 lowest, highest;
    } cases[] = {{CGPConfig::IDC_IDLE, "59", 60, 65535},
                 {CGPConfig::IDC_SIGNAL, "51", 10, 50},
                 {CGPConfig::IDC_UPGRADE_EXIT, "31", 5, 30},
                 {CGPConfig::IDC_DOMAIN_PORT, "0", 1, 65535}};
    for (const auto& c : cases) {
        // A fresh dialog for each case, so the bad value of the case before cannot be the one that
        // is reported.
        Open();
        Type(Dlg(), c.id, QString::fromLatin1(c.text));
        for (const int button :
             {CGPConfig::IDC_COMM, CGPConfig::IDC_SAVE, CGPConfig::IDC_UPLOAD, CGPConfig::IDC_DOWNLOAD}) {
            // Marked before every click, so the list compared below holds just the box of this
            // button.
            MarkBoxes();
            Dialogs().ExpectBox(platform::IDOK);
            Click(Dlg(), button);
            ASSERT_EQ(Boxes(), QStringList{u"3963000"_qs}) << c.id << ' ' << button;
            // Led by the field's name.
            const QString& shown = Dialogs().Boxes().back().text;
            EXPECT_TRUE(shown.endsWith(u": "_qs + platform::FormatText(Lang("3963000"), c.lowest, c.highest)))
                << shown.toStdString();
            EXPECT_TRUE(Focused(Dlg(), c.id));
        }
        EXPECT_TRUE(m_terminal.Logins().empty());
        // The difference of the addresses is the index of the case. In the third case it is 2, the
        // open prompts of the first two, which proves that the refused save asked for no file
        // name.
        EXPECT_EQ(Dialogs().Prompts().size(), size_t(&c - cases)); // one open prompt per case before
        // Enter checks the fields too and keeps the dialog open.
        Dialogs().ExpectBox(platform::IDOK);
        QTest::keyClick(Control<QLineEdit>(Dlg(), c.id), Qt::Key_Return);
        EXPECT_TRUE(Dlg()->isVisible());
        // SMS and open read no field.
        AnswerNextModal([](QWidget* sms) { QTest::keyClick(sms, Qt::Key_Escape); });
        Click(Dlg(), CGPConfig::IDC_SMS);
        // The prompt is answered as cancelled, so Open loads nothing; reaching the prompt at all
        // shows that the bad field did not stop it.
        Dialogs().ExpectPrompt(platform::PromptAnswer{false, {}, {}, {}});
        Click(Dlg(), CGPConfig::IDC_OPEN);
        EXPECT_TRUE(Dialogs().AllAnswered());
    }
}

TEST_F(GpConfigTest, DownloadChecksIdSimAndPasswordFirst) {
    Open();
    // ID, SIM number and password are all made too short at once. They are then put right one by
    // one, and the focus after each click shows the order of the checks.
    const QString bad = TextOf(Dlg(), CGPConfig::IDC_ID).left(7);
    Type(Dlg(), CGPConfig::IDC_ID, bad);
    Type(Dlg(), CGPConfig::IDC_SIM, u"1391234"_qs);
    Type(Dlg(), CGPConfig::IDC_PASSWORD, u"1234567"_qs);
    MarkBoxes();
    Dialogs().ExpectBox(platform::IDOK);
    Click(Dlg(), CGPConfig::IDC_DOWNLOAD);
    // A single box, though three fields are wrong: the first failure ends the checks.
    EXPECT_EQ(Boxes(), QStringList{u"210866"_qs});
    EXPECT_TRUE(Focused(Dlg(), CGPConfig::IDC_ID));

    Type(Dlg(), CGPConfig::IDC_ID, u"0a1b2c3d"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Click(Dlg(), CGPConfig::IDC_DOWNLOAD);
    EXPECT_EQ(Boxes(), (QStringList{u"210866"_qs, u"210867"_qs}));
    EXPECT_TRUE(Focused(Dlg(), CGPConfig::IDC_SIM));

    Type(Dlg(), CGPConfig::IDC_SIM, u"13912345678"_qs);
    Click(Dlg(), CGPConfig::IDC_DOWNLOAD);
    EXPECT_EQ(Boxes().size(), 2); // the password gets the focus, without a message
    EXPECT_TRUE(Focused(Dlg(), CGPConfig::IDC_PASSWORD));

    Type(Dlg(), CGPConfig::IDC_PASSWORD, u"12345678"_qs);
    // With the fields right the click gets as far as the login. Its refusal gives a box and no
    // progress dialog, and no block is requested.
    m_terminal.FailLogin(FakeGprsTerminal::Fault::Exception);
    Dialogs().ExpectBox(platform::IDOK);
    Click(Dlg(), CGPConfig::IDC_DOWNLOAD);
    EXPECT_EQ(Boxes().last(), u"210868"_qs);
    EXPECT_EQ(m_terminal.Blocks(), 0);
    EXPECT_EQ(m_terminal.Logins().size(), 0u); // refused logins are not counted by the terminal

    // A character that takes more than a byte is refused where it stands, not stored cut.
    Control<QLineEdit>(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT)->setText(u"温度"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Click(Dlg(), CGPConfig::IDC_DOWNLOAD);
    // The login fault is still set, so getting this box and not 210868 shows that the text is
    // checked before the login is tried.
    EXPECT_EQ(Boxes().last(), u"3973053"_qs);
    EXPECT_TRUE(Focused(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT));
}

TEST_F(GpConfigTest, SaveAndOpenAConfigurationFile) {
    Open();
    // Seven characters are one too few. Save then moves the focus to the password and never asks
    // for a file name.
    Type(Dlg(), CGPConfig::IDC_PASSWORD, u"1234567"_qs);
    Click(Dlg(), CGPConfig::IDC_SAVE);
    EXPECT_TRUE(Focused(Dlg(), CGPConfig::IDC_PASSWORD));
    EXPECT_TRUE(Dialogs().Prompts().empty());

    Type(Dlg(), CGPConfig::IDC_PASSWORD, u"12345678"_qs);
    Click(Dlg(), CGPConfig::IDC_OTHER);
    // In capitals on purpose: the lower-case spelling is the one that selects the built-in
    // operator when a file is opened.
    Type(Dlg(), CGPConfig::IDC_APN_CUSTOM, u"CMNET"_qs);
    Type(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT, u"tick"_qs);
    const QString path = m_dir.filePath(u"terminal.dat"_qs);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    Click(Dlg(), CGPConfig::IDC_SAVE);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    ASSERT_EQ(saved.size(), 778);
    // The password was changed to 12345678 above, so these eight bytes are the ID.
    EXPECT_EQ(saved.left(8), QByteArray("40938152"));
    // The length is given because the constructor would otherwise stop at the zero, and the
    // comparison has to include that terminator.
    EXPECT_EQ(saved.mid(86, 6), QByteArray("CMNET\0", 6));
    EXPECT_FALSE(file.permissions().testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // Both the text and the operator are moved away from what was saved, so finding them again
    // below can only come from the file.
    Type(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT, u"other"_qs);
    Click(Dlg(), CGPConfig::IDC_MOBILE);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    Click(Dlg(), CGPConfig::IDC_OPEN);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT), u"tick"_qs);
    EXPECT_TRUE(Control<QRadioButton>(Dlg(), CGPConfig::IDC_OTHER)->isChecked());
    EXPECT_TRUE(Enabled(CGPConfig::IDC_APN_CUSTOM)); // "CMNET" is not "cmnet"

    // A file whose APN reads cmnet switches back to operator 0.
    QByteArray edited = saved;
    // Five bytes replace five, so the file keeps its 778 bytes and everything after the name stays
    // at its offset.
    edited.replace(86, 5, "cmnet");
    QFile cmnet(m_dir.filePath(u"cmnet.dat"_qs));
    ASSERT_TRUE(cmnet.open(QIODevice::WriteOnly));
    cmnet.write(edited);
    // Closing writes out what is still buffered; the dialog reads the file by its name right
    // afterwards.
    cmnet.close();
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, cmnet.fileName(), {}, {}});
    Click(Dlg(), CGPConfig::IDC_OPEN);
    EXPECT_TRUE(Control<QRadioButton>(Dlg(), CGPConfig::IDC_MOBILE)->isChecked());
    EXPECT_FALSE(Enabled(CGPConfig::IDC_APN_CUSTOM));

    // A file that cannot be read: our message, the fields as they were.
    Type(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT, u"kept"_qs);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, m_dir.filePath(u"missing.dat"_qs), {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Click(Dlg(), CGPConfig::IDC_OPEN);
    EXPECT_EQ(Dialogs().Keys().last(), u"3973054"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT), u"kept"_qs);
}

TEST_F(GpConfigTest, ThePortDialogLogsInAndReadsTheTerminal) {
    Open();
    // Refusals keep the port dialog open: no port, a short password, a refused login, a failed read.
    CGPComm::SetPortLister([] { return QStringList{}; });
    // The mark stays here over both openings, so the list checked after the second one holds all
    // four refusals in order.
    MarkBoxes();
    AnswerNextModal([this](QWidget* dialog) {
        Dialogs().ExpectBox(platform::IDOK);
        Click(dialog, 1);
        EXPECT_TRUE(dialog->isVisible());
        Click(dialog, 2);
    });
    Click(Dlg(), CGPConfig::IDC_COMM);
    EXPECT_EQ(Boxes(), QStringList{u"210340"_qs});
    // Ports are listed again for the rest of the test. The fixture's teardown puts back the lister
    // from before the test, whichever one is set by then.
    CGPComm::SetPortLister([] { return QStringList{u"/dev/ttyS0"_qs, u"/dev/ttyUSB10"_qs}; });
    AnswerNextModal([this](QWidget* dialog) {
        Type(dialog, CGPComm::IDC_PASSWORD, u"1234567"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        Click(dialog, 1);
        EXPECT_TRUE(Focused(dialog, CGPComm::IDC_PASSWORD));
        m_terminal.FailLogin(FakeGprsTerminal::Fault::Exception);
        Type(dialog, CGPComm::IDC_PASSWORD, u"12345678"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        Click(dialog, 1);
        // The login now succeeds and the read of the versions fails instead, which has a message
        // of its own. The dialog stays open for this too.
        m_terminal.FailLogin(FakeGprsTerminal::Fault::None);
        m_terminal.FailInfo(FakeGprsTerminal::Fault::WrongByteCount);
        Dialogs().ExpectBox(platform::IDOK);
        Click(dialog, 1);
        EXPECT_TRUE(dialog->isVisible());
        Type(dialog, CGPComm::IDC_PASSWORD, u"11112222"_qs); // reset to the default at the next opening
        Click(dialog, 2);
    });
    Click(Dlg(), CGPConfig::IDC_COMM);
    EXPECT_EQ(Boxes(), (QStringList{u"210340"_qs, u"210374"_qs, u"210863"_qs, u"210864"_qs}));
    // The login went through but the read did not, so nothing from the terminal may have reached
    // the configuration dialog.
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_HARDWARE), u"0"_qs);

    m_terminal.FailInfo(FakeGprsTerminal::Fault::None);
    LogInThroughPortDialog(u"/dev/ttyUSB10"_qs, u"77778888"_qs, 1, [](QWidget* dialog) {
        EXPECT_EQ(TextOf(dialog, CGPComm::IDC_PASSWORD), u"40938152"_qs);
        // The cancelled openings stored no port, so the first in the list is still selected.
        EXPECT_EQ(Control<QComboBox>(dialog, CGPComm::IDC_PORT)->currentIndex(), 0);
        SaveWindowPicture("LADRION_GPRS_PORT_PICTURE", dialog);
    });
    // OK says what answered and over which link.
    EXPECT_EQ(Boxes().last(), u"3997512"_qs);
    // The versions are the register words 0x0102 and 0x0304 in decimal, and the ID ends at its
    // zero byte, so the XY behind it does not appear.
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Lang("3997512"), u"GT-42"_qs, 258, 772));
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_HARDWARE), u"258"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_SOFTWARE), u"772"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_ID), u"GT-42"_qs);
    // The typed password has to reach the configuration dialog, although the port dialog itself
    // forgets it by its next opening.
    EXPECT_EQ(m_config->GetLoginPassword(), u"77778888"_qs);
    EXPECT_EQ(platform::Settings(u"COMMPORT"_qs).Value({}, u"COMMPORTNAME"_qs),
              QVariant(u"/dev/ttyUSB10"_qs));

    // The next opening, of this dialog or of a new one, preselects the port; the password is the default.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            Open();
        AnswerNextModal([](QWidget* dialog) {
            EXPECT_EQ(Control<QComboBox>(dialog, CGPComm::IDC_PORT)->currentText(), u"/dev/ttyUSB10"_qs);
            EXPECT_EQ(TextOf(dialog, CGPComm::IDC_PASSWORD), u"40938152"_qs);
            Click(dialog, 2);
        });
        Click(Dlg(), CGPConfig::IDC_COMM);
    }
    // Only a text counts as the remembered port.
    platform::Settings(u"COMMPORT"_qs).WriteBinary({}, u"COMMPORTNAME"_qs, QByteArray("/dev/ttyUSB10"));
    Open();
    AnswerNextModal([](QWidget* dialog) {
        // The stored bytes spell the second port, so index 0 shows that the binary value was
        // ignored.
        EXPECT_EQ(Control<QComboBox>(dialog, CGPComm::IDC_PORT)->currentIndex(), 0);
        Click(dialog, 2);
    });
    Click(Dlg(), CGPConfig::IDC_COMM);
}

TEST_F(GpConfigTest, UploadTakesTheTerminalsConfiguration) {
    // The stored fields become an image, then registers; the dialog has to read them back and
    // arrive at equal fields.
    GprsImage image{};
    BuildGprsImage(Stored(), image);
    m_terminal.LoadImage(image);
    Open();
    FinishProgress([](QWidget* progress) {
        EXPECT_EQ(progress->windowTitle(), Lang("210809"));
        EXPECT_EQ(Control<QLabel>(progress, CProcessDlg::IDC_TEXT)->text(), Lang("210811"));
        // A full transfer is 21 blocks, one step of the bar for each.
        EXPECT_EQ(Control<QProgressBar>(progress, CProcessDlg::IDC_PROGRESS)->value(), 21);
        EXPECT_EQ(Control<QPushButton>(progress, 2)->text(), Lang("62"));
        EXPECT_FALSE(Control<QPushButton>(progress, 1)->isVisible());
        SaveWindowPicture("LADRION_GPRS_PROGRESS_PICTURE", progress);
    });
    Click(Dlg(), CGPConfig::IDC_UPLOAD);
    // The login uses the password in the dialog, which is still the default, and happens once for
    // the whole transfer.
    EXPECT_EQ(m_terminal.Logins(), std::vector<QByteArray>{QByteArray("40938152")});
    tagGprsFields expected = Stored();
    EXPECT_EQ(m_config->GetFields(), expected);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_ID), u"0A0B0C0D"_qs);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_APN_CUSTOM), u"plant.apn"_qs);
    // The enabled state has to follow the loaded values, not only clicks: a custom operator, a
    // centre given by address and a heartbeat of 0.
    EXPECT_TRUE(Enabled(CGPConfig::IDC_APN_CUSTOM));
    EXPECT_TRUE(Enabled(CGPConfig::IDC_IP));
    EXPECT_FALSE(Enabled(CGPConfig::IDC_HEARTBEAT_TEXT));
    EXPECT_EQ(Control<CIPAddressCtrl>(Dlg(), CGPConfig::IDC_IP)->Field(3)->text(), u"3"_qs);
}

TEST_F(GpConfigTest, AFailedOrCancelledUploadLeavesTheFields) {
    Open();
    Type(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT, u"mine"_qs);
    // UpdateData(true) first takes the typed text into the fields, so the copy kept for comparison
    // already holds "mine". The lambda returns by value, so later changes in the dialog cannot
    // alter it.
    const tagGprsFields before = [&] {
        m_config->UpdateData(true);
        return m_config->GetFields();
    }();
    m_terminal.FailAfterBlocks(9, FakeGprsTerminal::Fault::Silent);
    FinishProgress([](QWidget* progress) {
        // Block 10 gets no answer, so the bar stays at the nine that were read. None of those nine
        // may show up in the fields.
        EXPECT_EQ(Control<QProgressBar>(progress, CProcessDlg::IDC_PROGRESS)->value(), 9);
        EXPECT_EQ(Control<QLabel>(progress, CProcessDlg::IDC_TEXT)->text(), Lang("210600"));
    });
    Click(Dlg(), CGPConfig::IDC_UPLOAD);
    EXPECT_EQ(m_config->GetFields(), before);
    EXPECT_EQ(TextOf(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT), u"mine"_qs);

    // Esc during step 3: the step ends, no further block is asked for, the fields stay.
    m_terminal.FailAfterBlocks(-1, FakeGprsTerminal::Fault::None);
    // The count still includes the failed upload, so step 3 of the next one is found by adding to
    // it.
    const int start = m_terminal.Blocks();
    EscapeDuringBlock(start + 3, CGPConfig::IDC_UPLOAD);
    // The held third block was answered after Esc, and no fourth was requested.
    EXPECT_EQ(m_terminal.Blocks(), start + 3);
    EXPECT_EQ(m_config->GetFields(), before);
}

TEST_F(GpConfigTest, DownloadWritesTheFieldsAndStopsWhenCancelled) {
    Open();
    Type(Dlg(), CGPConfig::IDC_HEARTBEAT_TEXT, u"written"_qs);
    FinishProgress([](QWidget* progress) {
        EXPECT_EQ(progress->windowTitle(), Lang("210807"));
        EXPECT_EQ(Control<QLabel>(progress, CProcessDlg::IDC_TEXT)->text(), Lang("210813"));
    });
    Click(Dlg(), CGPConfig::IDC_DOWNLOAD);
    GprsImage expected{};
    // The expected image is built from the dialog's own fields. The registers held their addresses
    // before, so a block that was never written would differ.
    BuildGprsImage(m_config->GetFields(), expected);
    EXPECT_EQ(m_terminal.Image(), expected);

    // Esc during step 12: the terminal is asked for no block after it.
    EscapeDuringBlock(21 + 12, CGPConfig::IDC_DOWNLOAD);
    // The first download took blocks 1 to 21, so step 12 of the second is block 33, and the count
    // must stop there.
    EXPECT_EQ(m_terminal.Blocks(), 21 + 12);
}

} // namespace
