// The monitors' link dialog against real peers: the simulator on loopback TCP and on a pty, a fake USB
// backend; and the road a person takes from Stepwatch's toolbar to a tested Ethernet link.
#include "fakeusb.h"
#include "modaldriver.h"
#include "simulatorprocess.h"
#include "toolsfixture.h"

#include "tools/common/commsettingdlg.h"
#include "tools/pathscope/pathscopeapp.h"
#include "tools/pathscope/pathscopedlg.h"
#include "tools/stepwatch/stepwatchapp.h"
#include "tools/stepwatch/stepwatchdlg.h"

#include "baslet/core/cisbitmap.h"
#include "baslet/core/nethelpers.h"
#include "baslet/widgets/bitmapcombo.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "baslet/widgets/link/ethernetsearchdlg.h"
#include "platform/serialpath.h"
#include "trellink/communicater.h"
#include "trellink/usbdevice.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

#include <memory>

using namespace stepwatch;
using namespace pathscope;
using namespace tools;

namespace {

constexpr quint32 kBlock = 0x7F006200; // 127.0.98.0: this program's addresses

// Binding port 0 lets the system pick a free number. The socket closes on return, which frees that
// number for the simulator to bind.
quint16 FreeUdpPort() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

// scripts/screenshot asks for the picture by naming its file: the windows cascaded, each later one over
// the one that opened it, so that every one shows.
void SaveStackPicture(const char* variable, const QList<QWidget*>& windows) {
    const QString file = qEnvironmentVariable(variable);
    // In an ordinary run the variable is not set and nothing is drawn.
    if (file.isEmpty())
        return;
    const QPoint step(220, 110);
    QRect area;
    // The union of the shifted window rectangles: two windows of 400 by 300 give 620 by 410, and
    // the canvas adds 8 each way, which leaves room for the shadows at the right and bottom.
    for (qsizetype i = 0; i < windows.size(); ++i)
        area |= QRect(step * int(i), windows[i]->size());
    QImage canvas(area.size() + QSize(8, 8), QImage::Format_RGB32);
    canvas.fill(QColor(0x3C, 0x4A, 0x5C));
    QPainter painter(&canvas);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QRect place(step * int(i), windows[i]->size());
        // The shadow lies 4 pixels right and down and is painted before its window, so only its
        // edge shows; painting in list order puts a later window over the earlier ones.
        painter.fillRect(place.translated(4, 4), QColor(0, 0, 0, 90));
        painter.drawPixmap(place.topLeft(), windows[i]->grab());
        painter.setPen(QColor(0x20, 0x20, 0x20));
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
        // to keep the frame on the window's edge.
        painter.drawRect(place.adjusted(0, 0, -1, -1));
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    EXPECT_TRUE(canvas.save(file));
}

// Fixture for tests that share the static link state of CCommunicater. Each test starts with an
// instance, and the end of a test closes the port, sets the interface back to COM and clears the
// search's default probe before the instance goes, so that no test inherits the link or probe of
// the one before.
class CommSettingTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        CCommunicater::Instance();
    }
    void TearDown() override {
        CCommunicater::CloseCPPSerialPort();
        CCommunicater::SetInterface(INTERFACE_COM);
        CEthernetSearchDlg::SetDefaultProbe({}, 0);
        CCommunicater::Destroy();
        ToolsFixture::TearDown();
    }
    // A simulator named name at 127.0.98.<last>; with udpPort it answers the name probe there.
    std::unique_ptr<SimulatorProcess> Simulator(int last, const QString& name, int tcpPort,
                                                quint16 udpPort = 0) {
        // The state file carries the address's last number in its name, so simulators of one test
        // do not share one. The same number ends the MAC in two hex digits: 21 gives
        // 02:00:00:00:62:15. Tests that pass 0 as tcpPort ask Port() for the number in use.
        auto simulator = StartSimulatorWithState(
            g_IpToString(kBlock + quint32(last)), tcpPort, TempPath(u"state%1.txt"_qs.arg(last)),
            u"name = %1\nname-mac = 02:00:00:00:62:%2\n"_qs.arg(name).arg(last, 2, 16, QChar(u'0')), udpPort);
        EXPECT_TRUE(simulator->Ready());
        return simulator;
    }
    // A radio button takes clicks only over its indicator and label, so the middle of a wide one
    // can miss; 8 pixels from the left edge hits.
    static void Click(QWidget* dialog, int id) {
        auto* button = Control<QAbstractButton>(dialog, id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
};

TEST_F(CommSettingTest, TheTcpPortGivesTheProtocolAndARadioChangesTheLinkAtOnce) {
    for (const int port : {502, 9016}) {
        tagSerialInfo settings;
        settings.nTcpPort = port;
        EnumInterfaceType kind = INTERFACE_TCP;
        int linkOk = -1;
        CCommSettingDlg dialog(&settings, &linkOk, &kind);
        dialog.OnInitDialog();
        EXPECT_EQ(Control<QLineEdit>(&dialog, CCommSettingDlg::IDC_TCP_PORT)->text(), QString::number(port));
        // Port 502 selects protocol index 1, and 9016, the record's default port, selects index 0.
        EXPECT_EQ(dialog.GetProtocolIndex(), port == 502 ? 1 : 0);
        EXPECT_TRUE(Control<QRadioButton>(&dialog, CCommSettingDlg::IDC_ETHERNET)->isChecked());
        EXPECT_TRUE(Control<QPushButton>(&dialog, CCommSettingDlg::IDC_SEARCH)->isEnabled());
    }

    tagSerialInfo settings;
    EnumInterfaceType kind = INTERFACE_TCP;
    int linkOk = -1;
    // Starts the shared link on TCP, so that the USB found below can only come from the click.
    CCommunicater::SetInterface(INTERFACE_TCP);
    CCommSettingDlg dialog(&settings, &linkOk, &kind);
    dialog.OnInitDialog();
    dialog.show();
    Click(&dialog, CCommSettingDlg::IDC_USB);
    EXPECT_EQ(kind, INTERFACE_USB);
    EXPECT_EQ(CCommunicater::GetInterface(), INTERFACE_USB);
    EXPECT_FALSE(Control<QPushButton>(&dialog, CCommSettingDlg::IDC_SEARCH)->isEnabled());
    EXPECT_TRUE(Control<QComboBox>(&dialog, CCommSettingDlg::IDC_USB_LIST)->isEnabled());
    // Choosing another kind is no link check, so the result keeps its starting value.
    EXPECT_EQ(linkOk, -1);
}

TEST_F(CommSettingTest, ThePortListsItemsFollowTheLargestPicture) {
    const QString device = TempPath(u"ttyTEST"_qs);
    // An empty file is enough: the port list offers COM7 once a path that exists is mapped to it.
    QFile(device).open(QIODevice::WriteOnly);
    platform::SetSerialDevicePath(7, device);
    tagSerialInfo settings;
    settings.nPort = 7;
    EnumInterfaceType kind = INTERFACE_COM;
    int linkOk = 0;
    CCommSettingDlg dialog(&settings, &linkOk, &kind);
    dialog.OnInitDialog();
    auto* ports = Control<CBitmapCombo>(&dialog, CCommSettingDlg::IDC_PORT);
    ASSERT_GE(ports->findText(u"COM7"_qs), 0);
    EXPECT_EQ(ports->currentText(), u"COM7"_qs);
    EXPECT_EQ(ports->ItemHeight(), 22); // the 18 by 16 port picture
    CCISBitmap large(QImage(24, 24, QImage::Format_RGB32));
    ports->AddItem(&large, {});
    // An item is 6 higher than the largest picture: 16 gave 22, and 24 gives 30. MeasureItem adds
    // 2 to the picture's width and height, so 24 by 24 becomes 26 by 26.
    EXPECT_EQ(ports->ItemHeight(), 30);
    EXPECT_EQ(ports->MeasureItem(), QSize(26, 26));

    // An item without text draws its picture in the middle of the item.
    CBitmapCombo combo;
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    CCISBitmap picture(red);
    combo.AddItem(&picture, {});
    QImage canvas(60, combo.ItemHeight(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    combo.DrawItem(&painter, canvas.rect(), 0);
    painter.end();
    // On a canvas 60 wide the picture of 10 covers x 25 to 34, so 30 is red and 5 is still
    // background.
    EXPECT_EQ(canvas.pixelColor(30, canvas.height() / 2), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, canvas.height() / 2), QColor(Qt::white));
    // The mapping outlives the dialog, so it is emptied here before another test lists the ports.
    platform::SetSerialDevicePath(7, {});
}

TEST_F(CommSettingTest, OkChecksTheLinkOfTheChosenKind) {
    // TCP port 0 leaves the number open; the test reads the real one from Port().
    const auto simulator = Simulator(7, u"OKCHECK"_qs, 0);
    tagSerialInfo settings;
    settings.dwIPAddr = MakeNetOrderIPv4(127, 0, 98, 7);
    EnumInterfaceType kind = INTERFACE_TCP;
    int linkOk = -1;
    CCommSettingDlg dialog(&settings, &linkOk, &kind);
    dialog.OnInitDialog();
    auto* port = Control<QLineEdit>(&dialog, CCommSettingDlg::IDC_TCP_PORT);

    // Test on a port nobody serves, then on the simulator's: the record stays as it was.
    port->setText(QString::number(simulator->Port() == 65535 ? 65534 : simulator->Port() + 1));
    // The answer has to be arranged before the call, because the message box is modal and OnTest
    // does not return until it is closed.
    Dialogs().ExpectBox(platform::IDOK);
    dialog.OnTest();
    port->setText(QString::number(simulator->Port()));
    Dialogs().ExpectBox(platform::IDOK);
    dialog.OnTest();
    // Test uses the port typed in the box, and only OK writes it to the record, which still has
    // its default here.
    EXPECT_EQ(settings.nTcpPort, 9016);
    Dialogs().ExpectBox(platform::IDOK);
    dialog.OnOK();
    // In the order of the calls: the test that failed, the test that passed, and the link check
    // made by OK.
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210834"_qs, u"210833"_qs, u"210806"_qs}));
    EXPECT_EQ(dialog.result(), CScrollDialog::IDOK);
    EXPECT_EQ(linkOk, 1);
    EXPECT_EQ(kind, INTERFACE_TCP);
    EXPECT_EQ(settings.nTcpPort, simulator->Port());
}

TEST_F(CommSettingTest, MissingPortsAndDevicesAreRefused) {
    FakeUsbState usb;
    // The fake works on the local usb, so a device put there later is seen without setting the
    // backend again.
    CUSBDevice::Instance().SetBackend(std::make_unique<FakeUsb>(usb));
    tagSerialInfo settings;
    settings.nPort = 99; // no such port in the list
    EnumInterfaceType kind = INTERFACE_USB;
    int linkOk = -1;
    {
        CCommSettingDlg dialog(&settings, &linkOk, &kind);
        dialog.OnInitDialog();
        EXPECT_EQ(Control<QComboBox>(&dialog, CCommSettingDlg::IDC_USB_LIST)->count(), 0);
        Dialogs().ExpectBox(platform::IDOK);
        dialog.OnOK();
        // With nothing to choose in the list, OK shows its box and leaves the dialog open.
        EXPECT_NE(dialog.result(), CScrollDialog::IDOK);
    }
    // With a device of the configured ids the list offers it.
    static int device = 0;
    // The ids are asked of CUSBDevice, so the device passes the filter whatever is configured.
    // Only the address of device matters, as the handle. The list still names it USB0 although the
    // last value is 3.
    usb.devices = {{&device, CUSBDevice::Instance().VendorId(), CUSBDevice::Instance().ProductId(), 3}};
    {
        CCommSettingDlg dialog(&settings, &linkOk, &kind);
        dialog.OnInitDialog();
        auto* list = Control<QComboBox>(&dialog, CCommSettingDlg::IDC_USB_LIST);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->itemText(0), u"USB0"_qs);
    }
    // The backend is replaced before usb goes out of scope, because CUSBDevice is shared and would
    // keep the fake that works on it.
    CUSBDevice::Instance().SetBackend(CUsbBackend::CreateLibUsb());
    EXPECT_EQ(Dialogs().Keys().first(), u"210060"_qs);
}

TEST_F(CommSettingTest, SerialDetectionStopsAtTheFirstAnsweringRow) {
    SimulatorProcess simulator({u"--pty"_qs, u"--line-format"_qs, u"19200,N,8,2"_qs});
    ASSERT_TRUE(simulator.Ready());
    platform::SetSerialDevicePath(9, simulator.PtyPath());
    tagSerialInfo settings;
    settings.nPort = 9;
    // The simulator runs at 19200 baud, so the stored 115200 gets no answer and the right row has
    // to be searched for.
    settings.nBaudRate = 115200;
    EnumInterfaceType kind = INTERFACE_COM;
    int linkOk = 0;
    CCommSettingDlg dialog(&settings, &linkOk, &kind);
    dialog.OnInitDialog();
    ASSERT_EQ(Control<QComboBox>(&dialog, CCommSettingDlg::IDC_PORT)->currentText(), u"COM9"_qs);
    // On a serial link Test runs the detection and writes the row it finds into the record at
    // once, unlike the TCP test, which leaves the record alone.
    dialog.OnTest();
    // A pty cannot tell parities apart: the first row of 19200 baud and two stop bits answers.
    EXPECT_EQ(settings.nBaudRate, 19200);
    EXPECT_EQ(settings.nStopBits, 2);
    EXPECT_EQ(settings.nDataBits, 8);
    EXPECT_EQ(settings.nParity, 0);
    EXPECT_EQ(settings.nPort, 9);
    EXPECT_EQ(Control<QComboBox>(&dialog, CCommSettingDlg::IDC_BAUD)->currentText(), u"19200"_qs);
    platform::SetSerialDevicePath(9, {});
}

// The range scan through the monitors' own link: three addresses, a simulator on the middle one.
TEST_F(CommSettingTest, TheRangeScanFindsTheOneListeningAddress) {
    // The simulator has to listen on kRangeScanPort, the port the scan tries; one chosen by the
    // system would not be found.
    const auto simulator = Simulator(32, u"MIDDLE"_qs, kRangeScanPort);
    tagSerialInfo settings;
    settings.dwIPAddr = MakeNetOrderIPv4(127, 0, 98, 31);
    EnumInterfaceType kind = INTERFACE_TCP;
    int linkOk = 0;
    CCommSettingDlg dialog(&settings, &linkOk, &kind);
    dialog.OnInitDialog();
    dialog.show();
    int rows = -1;
    // The handler is registered first and runs while OnSearch is blocked in the search dialog;
    // rows is filled by the time OnSearch returns.
    AnswerNextModal([&](QWidget* search) {
        Click(search, CEthernetSearchDlg::IDC_RANGE);
        // The start is above the end on purpose: a range given backwards, 33 to 31, still covers
        // the three addresses.
        Control<CIPAddressCtrl>(search, CEthernetSearchDlg::IDC_START)->SetAddress(kBlock + 33);
        Control<CIPAddressCtrl>(search, CEthernetSearchDlg::IDC_END)->SetAddress(kBlock + 31);
        QTest::mouseClick(Control<QPushButton>(search, CEthernetSearchDlg::IDC_SEARCH), Qt::LeftButton);
        // The Search button is disabled during a scan, so its return to enabled marks the end.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Control<QPushButton>(search, CEthernetSearchDlg::IDC_SEARCH)->isEnabled(); },
            60000));
        auto* list = Control<QTreeWidget>(search, CEthernetSearchDlg::IDC_LIST);
        rows = list->topLevelItemCount();
        // With an empty list there is no item to click, but OK is still pressed so that the modal
        // dialog closes and the check on rows can report it.
        if (rows > 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(0)).center());
        QTest::mouseClick(Control<QPushButton>(search, CScrollDialog::IDOK), Qt::LeftButton);
    });
    dialog.OnSearch();
    EXPECT_EQ(rows, 1);
    std::uint32_t address = 0;
    Control<CIPAddressCtrl>(&dialog, CCommSettingDlg::IDC_IP)->GetAddress(address);
    EXPECT_EQ(address, kBlock + 32);
    EXPECT_EQ(CCommunicater::GetInterface(), INTERFACE_TCP); // the caller's kind again
}

// The road: Stepwatch's link command, Ethernet, the search lists the simulator, the person picks it, types
// its port, tests and accepts the link.
TEST_F(CommSettingTest, StepwatchReachesTheSimulatorFoundBySearch) {
    const quint16 udpPort = FreeUdpPort();
    const auto simulator = Simulator(21, u"ROADPLC"_qs, 0, udpPort);
    // The probe goes to the loopback broadcast address on the simulator's UDP port, so the search
    // does not leave this machine.
    CEthernetSearchDlg::SetDefaultProbe(u"127.255.255.255"_qs, udpPort);
    // Copies taken while the windows are open, since they are gone when the checks run. Both kinds
    // start as COM, so finding TCP proves the change.
    tagSerialInfo linked;
    EnumInterfaceType linkedKind = INTERFACE_COM;
    EnumInterfaceType trellinkKind = INTERFACE_COM;
    // Handlers nest as the windows do: each is registered just before the action that opens its
    // dialog, and runs inside that dialog's modal loop. The outermost one waits for the main
    // window that RunPasses opens.
    AnswerNextModal([&](QWidget* main) {
        AnswerNextModal([&](QWidget* link) {
            Click(link, CCommSettingDlg::IDC_ETHERNET);
            AnswerNextModal([&](QWidget* search) {
                Click(search, CEthernetSearchDlg::IDC_SEARCH);
                auto* list = Control<QTreeWidget>(search, CEthernetSearchDlg::IDC_LIST);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return Control<QPushButton>(search, CEthernetSearchDlg::IDC_SEARCH)->isEnabled(); },
                    30000));
                ASSERT_EQ(list->topLevelItemCount(), 1);
                EXPECT_EQ(list->topLevelItem(0)->text(3), u"ROADPLC"_qs);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->topLevelItem(0)).center());
                // This is the one moment at which the three windows are open together.
                SaveStackPicture("LADRION_STEPWATCH_LINK_PICTURE", {main, link, search});
                QTest::mouseClick(Control<QPushButton>(search, CScrollDialog::IDOK), Qt::LeftButton);
            });
            // The click returns only after the search dialog has closed, so the address read next
            // is the one that was picked.
            QTest::mouseClick(Control<QPushButton>(link, CCommSettingDlg::IDC_SEARCH), Qt::LeftButton);
            std::uint32_t address = 0;
            Control<CIPAddressCtrl>(link, CCommSettingDlg::IDC_IP)->GetAddress(address);
            EXPECT_EQ(address, kBlock + 21);
            auto* port = Control<QLineEdit>(link, CCommSettingDlg::IDC_TCP_PORT);
            // Typing replaces the selected text; without the selection the digits would be added
            // to the port already in the box.
            port->selectAll();
            QTest::keyClicks(port, QString::number(simulator->Port()));
            QTest::mouseClick(Control<QPushButton>(link, CCommSettingDlg::IDC_TEST), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(link, CScrollDialog::IDOK), Qt::LeftButton);
        });
        // trigger() blocks until the link dialog is closed, so the settings read after it are the
        // accepted ones.
        main->findChild<QAction*>(QString::number(CStepwatchDlg::ID_LINK))->trigger();
        const auto* dialog = static_cast<CStepwatchDlg*>(main);
        linked = dialog->GetLinkSettings();
        linkedKind = dialog->GetInterface();
        trellinkKind = CCommunicater::GetInterface();
        main->close();
    });
    // One box for Test and one for OK, arranged before RunPasses because the whole road runs
    // inside that call.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    CStepwatchApp app;
    app.RunPasses(u"1033\n"_qs);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210833"_qs, u"210806"_qs}));
    EXPECT_EQ(linkedKind, INTERFACE_TCP);
    EXPECT_EQ(linked.dwIPAddr, MakeNetOrderIPv4(127, 0, 98, 21));
    EXPECT_EQ(linked.nTcpPort, simulator->Port());
    EXPECT_EQ(trellinkKind, INTERFACE_TCP);
}

// A first start of each monitor: the Ethernet link has no address yet; its boxes are empty and Test and OK
// ask for one instead of sending anywhere.
TEST_F(CommSettingTest, WithoutAStoredAddressTheBoxesAreEmptyAndTestAsksForOne) {
    for (const bool track : {false, true}) {
        bool blank = false;
        AnswerNextModal([&](QWidget* main) {
            AnswerNextModal([&](QWidget* link) {
                Click(link, CCommSettingDlg::IDC_ETHERNET);
                // blank starts as false, so the check after the run also fails if the link dialog
                // never opened.
                blank = Control<CIPAddressCtrl>(link, CCommSettingDlg::IDC_IP)->IsBlank();
                QTest::mouseClick(Control<QPushButton>(link, CCommSettingDlg::IDC_TEST), Qt::LeftButton);
                QTest::mouseClick(Control<QPushButton>(link, CScrollDialog::IDOK), Qt::LeftButton);
                // OK is refused without an address and the dialog stays open, so Cancel has to
                // close it; otherwise the main window's handler would never go on.
                QTest::mouseClick(Control<QPushButton>(link, CScrollDialog::IDCANCEL), Qt::LeftButton);
            });
            // Pathscope opens the link dialog from a button, Stepwatch from an action; both block
            // until it is closed.
            if (track)
                QTest::mouseClick(Control<QPushButton>(main, CPathscopeDlg::IDC_LINK), Qt::LeftButton);
            else
                main->findChild<QAction*>(QString::number(CStepwatchDlg::ID_LINK))->trigger();
            main->close();
        });
        Dialogs().ExpectBox(platform::IDOK);
        Dialogs().ExpectBox(platform::IDOK);
        if (track) {
            CPathscopeApp app;
            app.RunPasses(u"1033\n"_qs);
        } else {
            CStepwatchApp app;
            app.RunPasses(u"1033\n"_qs);
        }
        EXPECT_TRUE(blank) << track;
        // The keys of both rounds pile up in one list, so only the last two, from this round's
        // Test and OK, are compared.
        EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 2),
                  (QStringList{u"3997008"_qs, u"3997008"_qs}))
            << track;
    }
}

} // namespace
