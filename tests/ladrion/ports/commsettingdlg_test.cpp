// The PC link dialog over the recording link: what each link kind shows and enables, Test and OK by kind,
// the serial search through the probe table, and the refusals that keep the record.

#include "portfixture.h"

#include "ladrion/ports/commsettingdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/nethelpers.h"
#include "baslet/core/probetable.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/serialpath.h"
#include "platform/wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QtEndian>

#include <numeric>

using D = CCommSettingDlg;

// Fixture for the PC link dialog. The dialog works on the members record and kind, so tests read
// its results there, while the recording link keeps the calls made and answers with the results a
// test has set. Serial port and clock are replaced too, so no hardware and no real waiting is
// needed.
class CommSettingTest : public PortFixture {
protected:
    void SetUp() override {
        PortFixture::SetUp();
        // A serial device the port list offers as COM77.
        ASSERT_TRUE(m_device.open());
        // The temporary file stands in for the device and must exist before a dialog fills its
        // port list.
        platform::SetSerialDevicePath(77, m_device.fileName());
        record.nPort = 77;
        // Each reading of the clock is 1000 later than the last, so waits run out after a few
        // readings. The former clock is kept for TearDown.
        m_clock = platform::SetWaitClock([this] { return m_now += 1000; });
    }
    // Clock and conflict check are global to the program. The clock function uses this fixture and
    // must be gone before the fixture is destroyed.
    void TearDown() override {
        platform::SetWaitClock(m_clock);
        D::SetIpConflictCheck({});
        PortFixture::TearDown();
    }
    // The dialog gets the address of kind, so a switch of the link radio shows up in the fixture
    // at once.
    D& Open(EnumInterfaceType linkKind) {
        kind = linkKind;
        return Show(std::make_unique<D>(record, &kind));
    }
    // The cast holds only while the dialog shown last came from Open.
    D& Dlg() const { return *static_cast<D*>(Dialog()); }
    QRadioButton* RadioOf(int id) const { return Ctl<QRadioButton>(id); }
    QString Progress() const { return Ctl<QLabel>(D::IDC_PROGRESS)->text(); }
    // Matches the whole entry; calls recorded with an argument, such as "TestBauteRate 150", need
    // CountStarting.
    int Count(const QString& call) { return int(Link().Calls().count(call)); }
    int CountStarting(const QString& prefix) {
        const QStringList calls = Link().Calls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const QString& c) { return c.startsWith(prefix); }));
    }
    void SetIp(std::uint32_t address) { Ctl<CIPAddressCtrl>(D::IDC_IP)->SetAddress(address); }
    // The seconds field is disabled while the box is clear, so the box comes first. It is clicked
    // only when clear, as another click would untick it.
    void TickSeconds(const QString& seconds) {
        if (!Ctl<QCheckBox>(D::IDC_HIGH_LATENCY)->isChecked())
            Click(D::IDC_HIGH_LATENCY);
        Type(D::IDC_SECONDS, seconds);
    }

    tagSerialInfo record;
    EnumInterfaceType kind = INTERFACE_COM;

private:
    QTemporaryFile m_device;
    platform::WaitClock m_clock;
    qint64 m_now = 0;
};

TEST_F(CommSettingTest, ExtraSecondsAreClampedAndOnlyWithTheBoxTicked) {
    Open(INTERFACE_TCP);
    EXPECT_FALSE(Ctl(D::IDC_SECONDS)->isEnabled());
    EXPECT_EQ(TextOf(D::IDC_SECONDS), u"1"_qs);
    // The range is 0 to 10: 25 becomes 10 and -4 becomes 0, while 10 and 0 themselves pass
    // unchanged.
    const struct {
        const char* typed;
        int seconds;
    } cases[] = {{"25", 10}, {"10", 10}, {"3", 3}, {"1", 1}, {"0", 0}, {"-4", 0}};
    for (const auto& c : cases) {
        TickSeconds(QString::fromLatin1(c.typed));
        EXPECT_EQ(Dlg().ExtraSeconds(), c.seconds) << c.typed;
    }
    TickSeconds(u"7"_qs);
    // Clearing the box makes the result 0 although 7 is still typed.
    Click(D::IDC_HIGH_LATENCY);
    EXPECT_EQ(Dlg().ExtraSeconds(), 0) << "box clear";
    Click(D::IDC_HIGH_LATENCY);
    TickSeconds(u"25"_qs);
    // The controller answers, so OK goes through and the record must hold the clamped 10, not the
    // typed 25.
    Link().stateResult = 1;
    ExpectBox();
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(record.nExtraReplySeconds, 10);
}

// The record's port is shown only if the dialog opens on Ethernet. Opened on serial with 502
// stored, the field shows 9016 and keeps it after the switch to Ethernet.
TEST_F(CommSettingTest, ThePortFieldShowsTheRecordsPortOnEthernetOnly) {
    const struct {
        EnumInterfaceType kind;
        int port;
        const char* shown;
    } cases[] = {{INTERFACE_TCP, 502, "502"},
                 {INTERFACE_TCP, 9016, "9016"},
                 {INTERFACE_TCP, 10016, "10016"},
                 {INTERFACE_COM, 502, "9016"},
                 {INTERFACE_USB, 10016, "9016"}};
    for (const auto& c : cases) {
        record.nTcpPort = c.port;
        Open(c.kind);
        EXPECT_EQ(TextOf(D::IDC_TCP_PORT), QString::fromLatin1(c.shown)) << c.port;
        Click(D::IDC_ETHERNET);
        EXPECT_EQ(TextOf(D::IDC_TCP_PORT), QString::fromLatin1(c.shown)) << c.port << " after the switch";
        EXPECT_FALSE(Ctl<QComboBox>(D::IDC_SERVICE)->isVisible());
        EXPECT_FALSE(Ctl<QComboBox>(D::IDC_SERVICE)->isEnabled());
    }
}

TEST_F(CommSettingTest, ATypedPortIsTheOneTriedAndOutOfRangeItIsRefused) {
    record.nTcpPort = 9016;
    Open(INTERFACE_TCP);
    SetIp(0x7F000105);
    EXPECT_FALSE(Ctl<QLineEdit>(D::IDC_TCP_PORT)->isReadOnly());
    // The values just outside 1 to 65535, and a field without a number.
    for (const char* refused : {"0", "65536", ""}) {
        Type(D::IDC_TCP_PORT, QString::fromLatin1(refused));
        // Marks the place from which Boxes() counts, so that each round sees its own refusal only.
        MarkBoxes();
        ExpectBox();
        PressOk();
        EXPECT_EQ(Boxes().size(), 1) << refused;
        // The text 210806 is the one OK shows on success; any other box counts as a refusal here.
        EXPECT_NE(Boxes().value(0), u"210806"_qs) << refused;
        EXPECT_TRUE(Dialog()->isVisible());
        EXPECT_EQ(record.nTcpPort, 9016) << refused;
    }
    // The same dialog goes on after the refusals: the typed 10020 is both the port opened and the
    // port stored.
    Type(D::IDC_TCP_PORT, u"10020"_qs);
    Link().stateResult = 1;
    ExpectBox();
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Link().opened.nTcpPort, 10020);
    EXPECT_EQ(record.nTcpPort, 10020);
}

TEST_F(CommSettingTest, RadiosEnableTheirControlsAndSwitchTheLinkOnlyWhenItChanges) {
    record.dwLocalIP = 0x7F000001;
    // Cleared before Open, so that the counts below include what opening the dialog itself calls.
    Link().calls.clear();
    Open(INTERFACE_COM);
    EXPECT_EQ(Dialog()->windowTitle(), Text("210787"));
    EXPECT_TRUE(RadioOf(D::IDC_SERIAL)->isChecked());
    EXPECT_EQ(Shown(D::IDC_PORT), u"COM77"_qs);
    EXPECT_EQ(Ctl<QComboBox>(D::IDC_PORT)->itemData(Current(D::IDC_PORT), Qt::ToolTipRole).toString(),
              platform::SerialDevicePath(77));
    EXPECT_EQ(Shown(D::IDC_BAUD), u"19200"_qs);
    const int ethernetOnly[] = {D::IDC_IP, D::IDC_TCP_PORT, D::IDC_SIDE, D::IDC_SEARCH, D::IDC_ADAPTER};
    const auto enabled = [this](int id) {
        return Dialog()->findChild<QWidget*>(QString::number(id))->isEnabled();
    };
    EXPECT_TRUE(enabled(D::IDC_PORT));
    for (const int id : ethernetOnly)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(D::IDC_USB_LIST));
    // The baud rate is shown but cannot be chosen, even with the serial link selected.
    EXPECT_FALSE(enabled(D::IDC_BAUD));
    EXPECT_EQ(Count(u"SetInterface"_qs), 0) << "the link kind did not change";

    Click(D::IDC_ETHERNET);
    EXPECT_EQ(kind, INTERFACE_TCP);
    EXPECT_EQ(Link().linkInterface, INTERFACE_TCP);
    EXPECT_EQ(Count(u"CloseCPPSerialPort"_qs), 1);
    EXPECT_EQ(Count(u"SetInterface"_qs), 1);
    EXPECT_FALSE(enabled(D::IDC_PORT));
    for (const int id : ethernetOnly)
        EXPECT_TRUE(enabled(id)) << id;
    // The loopback adapter address picks the any-adapter entry.
    EXPECT_EQ(Ctl<QComboBox>(D::IDC_ADAPTER)->currentData().toUInt(), 0u);
    EXPECT_EQ(Shown(D::IDC_ADAPTER), Text("1071"));
    // A click on the radio already chosen must not set the interface again, so the count stays at
    // 1.
    Click(D::IDC_ETHERNET);
    EXPECT_EQ(Count(u"SetInterface"_qs), 1);

    // Count and device are set before the click, because switching to USB fills the list. Devices
    // count from 0, so device 2 is the last of three.
    Link().usbCount = 3;
    record.nUsbDevice = 2;
    Click(D::IDC_USB);
    EXPECT_EQ(kind, INTERFACE_USB);
    EXPECT_TRUE(enabled(D::IDC_USB_LIST));
    EXPECT_EQ(Ctl<QComboBox>(D::IDC_USB_LIST)->count(), 3);
    EXPECT_EQ(Shown(D::IDC_USB_LIST), u"USB2"_qs);
    for (const int id : ethernetOnly)
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(CommSettingTest, SearchHandsTheOpenerTheLinkAndTakesTheAddressFound) {
    record.dwIPAddr = qToBigEndian(std::uint32_t(0xC0A8010A));
    record.nExtraReplySeconds = 4;
    const tagSerialInfo before = record;
    QVariantMap given;
    EnumInterfaceType during = INTERFACE_COM;
    const DialogOpener previous = RegisterDialog(dialogkey::kEthernetSearch, [&](DialogArgs& args) {
        given = args.results;
        during = Link().linkInterface;
        args.results[u"address"_qs] = u"10.0.0.7"_qs;
        return int(platform::IDOK);
    });
    Open(INTERFACE_TCP);
    // Set by hand, since opening on an unchanged link kind does not set the interface.
    Link().linkInterface = INTERFACE_TCP;
    Click(D::IDC_SEARCH);
    RegisterDialog(dialogkey::kEthernetSearch, previous);
    EXPECT_EQ(given.value(u"extraSeconds"_qs).toInt(), 4);
    EXPECT_EQ(given.value(u"linkIp"_qs).toUInt(), 0xC0A8010Au);
    EXPECT_EQ(given.value(u"localIp"_qs).toUInt(), 0u);
    EXPECT_EQ(during, INTERFACE_TCP);
    std::uint32_t shown = 0;
    Ctl<CIPAddressCtrl>(D::IDC_IP)->GetAddress(shown);
    EXPECT_EQ(shown, 0x0A000007u);
    EXPECT_EQ(Link().linkInterface, INTERFACE_TCP);
    // The address found goes into the field only; the record waits for OK.
    EXPECT_EQ(record, before);
}

TEST_F(CommSettingTest, TestOnEthernetKeepsTheRecordAndOkStoresTheTriedLink) {
    record.nTcpPort = 10016;
    Open(INTERFACE_TCP);
    SetIp(0x7F000105);
    TickSeconds(u"2"_qs);
    Choose(D::IDC_SIDE, 1);
    const tagSerialInfo before = record;
    // Test reports an answering and a silent controller with different texts, and neither outcome
    // touches the record or closes the dialog.
    for (const int answer : {1, 0}) {
        Link().stateResult = answer;
        MarkBoxes();
        ExpectBox();
        Click(D::IDC_TEST);
        EXPECT_EQ(Boxes(), QStringList{answer == 1 ? u"210833"_qs : u"210834"_qs});
        EXPECT_EQ(record, before) << answer;
        EXPECT_TRUE(Dialog()->isVisible());
    }
    // The fields tried reach the link although the record does not take them.
    EXPECT_EQ(Link().opened.nTcpPort, 10016) << "tested at the port shown";
    EXPECT_EQ(Link().opened.dwIPAddr, qToBigEndian(std::uint32_t(0x7F000105)));

    // Silent: refused, the tried fields kept.
    Link().stateResult = 0;
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"210805"_qs);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(record.dwIPAddr, qToBigEndian(std::uint32_t(0x7F000105)));
    EXPECT_EQ(record.nTcpPort, 10016);

    // A second station on the address: refused before anything is stored (OK), told and gone on (Test).
    D::SetIpConflictCheck([](const QString&, std::uint32_t) { return 1; });
    Link().stateResult = 1;
    SetIp(0x7F000106);
    const tagSerialInfo tried = record;
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"211153"_qs);
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("211153"), u"127.0.1.6"_qs));
    EXPECT_EQ(record, tried);
    EXPECT_TRUE(Dialog()->isVisible());
    // Two boxes are expected, as Test warns of the conflict and then still reports on the link.
    ExpectBox();
    ExpectBox();
    Click(D::IDC_TEST);
    EXPECT_EQ(Boxes().mid(Boxes().size() - 2), (QStringList{u"211153"_qs, u"210833"_qs}));
    // With no conflict reported, the same OK stores the new address.
    D::SetIpConflictCheck([](const QString&, std::uint32_t) { return 0; });

    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"210806"_qs);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(kind, INTERFACE_TCP);
    EXPECT_EQ(record.dwIPAddr, qToBigEndian(std::uint32_t(0x7F000106)));
    EXPECT_EQ(record.nTcpPort, 10016);
    EXPECT_EQ(record.dwLocalIP, 0u);
    EXPECT_EQ(record.nExtraReplySeconds, 2);
    // The second entry of the side list, chosen above, is stored as 1.
    EXPECT_EQ(record.nRawTcp, 1);
}

TEST_F(CommSettingTest, SerialSearchStopsAtTheFirstAnsweringEntryAndOkTestsItAgain) {
    // Only one format answers: 9600 baud, parity 2, 8 data bits, 1 stop bit. Eight entries stay
    // silent and the ninth, entry 8, ends the search.
    Link().probeAnswer = [](const tagSerialInfo& line, QByteArray*) {
        return line.nBaudRate == 9600 && line.nParity == 2 && line.nDataBits == 8 && line.nStopBits == 1 ? 1
                                                                                                         : 0;
    };
    Open(INTERFACE_COM);
    Click(D::IDC_TEST);
    EXPECT_EQ(CountStarting(u"TestBauteRate"_qs), 9) << "entries 0 to 8";
    EXPECT_EQ(Link().Calls().filter(u"TestBauteRate"_qs).first(), u"TestBauteRate 150"_qs);
    EXPECT_EQ(Progress(), platform::FormatText(Text("210918"), 9600, u"E"_qs, 8, 1));
    EXPECT_EQ(Shown(D::IDC_BAUD), u"9600"_qs);
    EXPECT_EQ(Link().Calls().last(), u"CloseCPPSerialPort"_qs);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_FALSE(Dlg().IsBusy());
    // On a serial link Test does write to the record: the format found is kept for OK.
    EXPECT_EQ(record.nBaudRate, 9600);
    EXPECT_EQ(record.nParity, 2);

    // The number of calls so far, so that mid(before) gives those made by OK alone. OK opens the
    // port once and asks for the state, with no new search through the table.
    const qsizetype before = Link().Calls().size();
    ExpectBox();
    MarkBoxes();
    PressOk();
    EXPECT_EQ(Boxes(), QStringList{u"210332"_qs});
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Link().Calls().mid(before),
              (QStringList{u"CloseCPPSerialPort"_qs, u"SetInterface"_qs, u"OpenCPPSerialPort 9016"_qs,
                           u"GetZQMState"_qs, u"CloseCPPSerialPort"_qs}));
    EXPECT_EQ(Link().opened.nBaudRate, 9600);
    EXPECT_EQ(Link().opened.nPort, 77);
    EXPECT_EQ(kind, INTERFACE_COM);
}

TEST_F(CommSettingTest, TheReplyByteReportsTheControllersFormat) {
    // The zero stands for a reply without any byte. Of the three, only 0x18 changes the format, to
    // parity 1, 7 data bits and 1 stop bit.
    for (const char first : {'\x18', '\x10', '\0'}) {
        Link().probeAnswer = [first](const tagSerialInfo&, QByteArray* reply) {
            if (first != '\0')
                reply->append(first);
            return 1;
        };
        // A new record each round, or the format taken in the first round would remain; the port
        // must then be named again.
        record = tagSerialInfo();
        record.nPort = 77;
        Open(INTERFACE_COM);
        // The link keeps its calls across rounds, so the opens are counted as a difference: one
        // for the probe, and a second if the reply tells another format.
        const int opens = CountStarting(u"OpenCPPSerialPort"_qs);
        Click(D::IDC_TEST);
        if (first == '\x18') {
            EXPECT_EQ(record.nParity, 1);
            EXPECT_EQ(record.nStopBits, 1);
            EXPECT_EQ(record.nDataBits, 7);
            EXPECT_EQ(CountStarting(u"OpenCPPSerialPort"_qs) - opens, 2) << "opened again with the format";
            EXPECT_EQ(Link().opened.nDataBits, 7);
        } else {
            EXPECT_EQ(record.nParity, 0) << int(first);
            EXPECT_EQ(record.nDataBits, 8) << int(first);
            EXPECT_EQ(CountStarting(u"OpenCPPSerialPort"_qs) - opens, 1);
        }
    }
}

TEST_F(CommSettingTest, ClicksWhileAProbeRunsDoNothing) {
    Open(INTERFACE_COM);
    bool clicked = false;
    // The probe's answer is the place where the dialog is busy, so the clicks are made from inside
    // it. The flag keeps them to the first probe.
    Link().probeAnswer = [this, &clicked](const tagSerialInfo&, QByteArray*) {
        if (!clicked) {
            clicked = true;
            EXPECT_TRUE(Dlg().IsBusy());
            // Cancel, OK, a switch of the link and a second Test. Each would leave a trace checked
            // below: a closed dialog, a box, another kind or a second probe.
            for (const int id : {2, 1, int(D::IDC_ETHERNET), int(D::IDC_TEST)})
                Click(id);
        }
        return 1;
    };
    MarkBoxes();
    Click(D::IDC_TEST);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_TRUE(RadioOf(D::IDC_SERIAL)->isChecked());
    EXPECT_EQ(kind, INTERFACE_COM);
    EXPECT_EQ(CountStarting(u"TestBauteRate"_qs), 1);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(CommSettingTest, ASearchWithoutAnswerGivesEveryEntryItsTimeAndRestoresTheRecord) {
    record.nPort = 3;
    record.nBaudRate = 57600;
    Open(INTERFACE_COM);
    TickSeconds(u"2"_qs);
    ASSERT_EQ(Shown(D::IDC_PORT), QString()) << "COM3 is not listed";
    // The stored port 3 is not listed and leaves the choice empty, so a port must be chosen before
    // the search can run.
    Choose(D::IDC_PORT, Ctl<QComboBox>(D::IDC_PORT)->findText(u"COM77"_qs));
    kind = INTERFACE_USB; // the search leaves the serial kind
    const tagSerialInfo before = record;
    MarkBoxes();
    ExpectBox();
    Click(D::IDC_TEST);
    EXPECT_EQ(Boxes(), QStringList{u"210885"_qs});
    EXPECT_EQ(Progress(), Text("210901"));
    EXPECT_EQ(CountStarting(u"TestBauteRate"_qs), kProbeEntries);
    // The 2 extra seconds are added to the wait of each entry: 49 times 2000 is 98000, and with
    // the 7650 of the table itself the sum is 105650.
    EXPECT_EQ(std::accumulate(Link().probeWaits.begin(), Link().probeWaits.end(), 0), 7650 + 49 * 2000);
    tagSerialInfo expected = before;
    // The chosen port is the one change that stays. The baud rate is 57600 again after all the
    // formats tried, and the 2 seconds are not stored by Test.
    expected.nPort = 77;
    EXPECT_EQ(record, expected);
    EXPECT_EQ(kind, INTERFACE_COM);
    EXPECT_EQ(Link().Calls().last(), u"CloseCPPSerialPort"_qs);
    EXPECT_FALSE(Dlg().IsBusy());
}

TEST_F(CommSettingTest, RefusalsKeepTheDialogOpen) {
    // Serial without a listed port: only the two common fields change.
    record.nPort = 5;
    Open(INTERFACE_COM);
    // With the list emptied no port can be chosen, so OK stops before the link is tried and the
    // stored port 5 remains.
    Ctl<QComboBox>(D::IDC_PORT)->clear();
    TickSeconds(u"3"_qs);
    tagSerialInfo expected = record;
    expected.nExtraReplySeconds = 3;
    MarkBoxes();
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes(), QStringList{u"210340"_qs});
    EXPECT_EQ(record, expected);
    // A port that does not open, or a silent controller: the listed number stays.
    Open(INTERFACE_COM);
    Choose(D::IDC_PORT, Ctl<QComboBox>(D::IDC_PORT)->findText(u"COM77"_qs));
    // First the port fails to open although the controller would answer, then it opens and the
    // controller is silent. Both give the same text.
    for (const auto& [open, state] : {std::pair{0, 1}, std::pair{1, 0}}) {
        Link().result = open;
        Link().stateResult = state;
        ExpectBox();
        PressOk();
        EXPECT_EQ(Boxes().last(), u"210339"_qs);
        EXPECT_EQ(record.nPort, 77);
        EXPECT_TRUE(Dialog()->isVisible());
    }
    // Opening works again, so the USB refusals below come from their own causes.
    Link().result = 1;
    // USB: none listed, then a silent one.
    Link().usbCount = 0;
    // With no device listed, Test and OK refuse with the same text.
    Open(INTERFACE_USB);
    ExpectBox();
    Click(D::IDC_TEST);
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().mid(Boxes().size() - 2), (QStringList{u"210060"_qs, u"210060"_qs}));
    Link().usbCount = 2;
    record.nUsbDevice = 0;
    Open(INTERFACE_USB);
    Choose(D::IDC_USB_LIST, 1);
    Link().stateResult = 0;
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"210817"_qs);
    // The chosen device is stored even though OK was refused; the next OK in the same dialog
    // succeeds with it.
    EXPECT_EQ(record.nUsbDevice, 1);
    Link().stateResult = 1;
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"210818"_qs);
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(kind, INTERFACE_USB);
}

TEST_F(CommSettingTest, TheFrameKeepsItsLinkOnCancelAndHandsItOverEitherWay) {
    RegisterCommSettingDialog();
    CMainFrame* frame = theApp.GetMainFrame();
    const CLinkSettings before = frame->GetLinkSettings();
    const DialogOpener real = RegisterDialog(dialogkey::kCommSettings, [](DialogArgs& args) {
        auto* link = static_cast<CLinkSettings*>(args.record);
        link->serial.nTcpPort = 1234;
        link->linkInterface = INTERFACE_USB;
        return int(platform::IDCANCEL);
    });
    Link().calls.clear();
    ASSERT_TRUE(TriggerCommand(frameid::kLinkSettings));
    EXPECT_EQ(frame->GetLinkSettings().serial, before.serial);
    EXPECT_EQ(frame->GetLinkSettings().linkInterface, before.linkInterface);
    // Even after Cancel the frame sets protocol, interface and both configurations again, from its
    // own unchanged settings.
    EXPECT_EQ(Link().Calls(), (QStringList{u"SetProtocal"_qs, u"SetInterface"_qs, u"SetProtocal"_qs,
                                           u"SetCommunicatCPPCfg"_qs, u"SetCommunicatModbusCfg"_qs}));
    EXPECT_EQ(Link().serial, before.serial);
    EXPECT_EQ(Link().serialWindow, frame);
    // The toolbar button runs the same command.
    ASSERT_TRUE(TriggerCommand(33166));
    EXPECT_EQ(Count(u"SetCommunicatModbusCfg"_qs), 2);
    // The real opener goes back first, then the empty one removes the registration made at the
    // start of the test.
    RegisterDialog(dialogkey::kCommSettings, real);
    RegisterDialog(dialogkey::kCommSettings, {});
}
