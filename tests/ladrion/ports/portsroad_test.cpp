// The roads in the IDE window: the PC link set from Tools, communication against the simulator over
// Ethernet and over a serial line, and a controller port's protocol set from the project tree.

#include "portsroadfixture.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/ports/commportsettingdlg.h"
#include "ladrion/ports/commsettingdlg.h"
#include "ladrion/ports/modbusdlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/helpviewer.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/simpledatas.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/serialpath.h"
#include "trellink/communicater.h"
#include "trellink/usbdevice.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

// Clicks near the left edge, where a radio button draws its mark, at half the height. qMin keeps
// the point inside a narrow button: one 200 wide is hit at x = 8, one 10 wide at x = 5.
void ClickMark(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(8, button->width() / 2), button->height() / 2));
}

// Selects the entry with arrow keys instead of setCurrentIndex, so the list changes as it does for
// a person at the keyboard. The text must be in the list: a missing one fails the test before any
// key is sent.
void ChooseText(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setFocus();
    // With no current entry, Home moves to the first one, so that the arrow keys start from a real
    // position.
    if (list->currentIndex() < 0)
        QTest::keyClick(list, Qt::Key_Home);
    // The direction is worked out anew before each key: from entry 1 to entry 3 this sends Down
    // twice, from 3 to 1 Up twice. The wanted entry has to be enabled, as the arrow keys pass over
    // disabled ones.
    while (list->currentIndex() != index)
        QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Reads one setting from the settings held in memory. The value starts at T's zero state, so a key
// that is not found fails the test without handing back an indeterminate value.
template <typename T> T Stored(const QString& key) {
    T value{};
    EXPECT_TRUE(CResourceCenter::m_pSimpleDatas->GetSettingValue(key, value)) << key.toStdString();
    return value;
}

class PortsRoadTest : public PortsRoadFixture {
protected:
    // The open project's model as the simulator's --model takes it: a link accepted while a project is open
    // is checked against the project's model.
    static QString ProjectModel() {
        // Only the low 15 bits of the identifier name the model here: 0x8123 would become 0x0123
        // and be passed as "291". Later comparisons of models use the same mask.
        return QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    }
    // Does nothing unless the environment variable names a file, so ordinary runs write no
    // pictures. Pending events are handled first, to have layout and painting settled before the
    // grab.
    static void SavePicture(const char* variable, QWidget* dialog) {
        if (const QString picture = qEnvironmentVariable(variable); !picture.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->grab().save(picture));
        }
    }
};

// Runs the link dialog twice. The first time it is filled in, tested and accepted; the second time
// it is only asked for help and cancelled, which must leave the accepted link in force for the
// checks at the end.
TEST_F(PortsRoadTest, TheEthernetLinkIsTestedAcceptedAndStored) {
    UseRealLink();
    StartWithProject();
    SimulatorProcess simulator(
        {u"--tcp"_qs, u"9016"_qs, u"--ip"_qs, u"127.80.80.1"_qs, u"--model"_qs, ProjectModel()});
    ASSERT_TRUE(simulator.Ready());
    // The link has to start as COM, or the later check for TCP would pass without the dialog
    // having changed anything.
    const CLinkSettings before = theApp.GetMainFrame()->GetLinkSettings();
    ASSERT_EQ(before.linkInterface, INTERFACE_COM);
    // Set inside the handler and checked afterwards: if no dialog came up, the expectations in the
    // handler would be skipped without a failure.
    bool shown = false;
    // The handler is registered before the command, because the command returns only once the
    // modal dialog is closed.
    AnswerNextModal([&](QWidget* dialog) {
        shown = true;
        ClickMark(Control<QRadioButton>(dialog, CCommSettingDlg::IDC_ETHERNET));
        // The dialog already offers port 9016, the one the simulator was started on, so only the
        // address has to be typed.
        EXPECT_EQ(Control<QLineEdit>(dialog, CCommSettingDlg::IDC_TCP_PORT)->text(), u"9016"_qs);
        auto* ip = Control<CIPAddressCtrl>(dialog, CCommSettingDlg::IDC_IP);
        const QStringList octets{u"127"_qs, u"80"_qs, u"80"_qs, u"1"_qs};
        // Each octet is selected before typing, so the new digits replace the old ones instead of
        // being added to them.
        for (int i = 0; i < 4; ++i) {
            QLineEdit* field = ip->Field(i);
            QTest::mouseClick(field, Qt::LeftButton);
            field->selectAll();
            QTest::keyClicks(field, octets[i]);
        }
        SavePicture("LADRION_LINK_ETHERNET_PICTURE", dialog);
        // The answer is set up before the click because the box opens while the click is being
        // handled. Keys() then tells which message it was.
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(dialog, CCommSettingDlg::IDC_TEST), Qt::LeftButton);
        EXPECT_EQ(Dialogs().Keys().last(), u"210833"_qs);
        // Accepting raises a box of its own, 210806, where the Test button gave 210833. Button ids
        // 1 and 2 are the dialog's OK and Cancel.
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        EXPECT_EQ(Dialogs().Keys().last(), u"210806"_qs);
        EXPECT_FALSE(dialog->isVisible());
    });
    ASSERT_TRUE(TriggerCommand(frameid::kLinkSettings));
    ASSERT_TRUE(shown);
    // F1 in the dialog opens the manual at the PC link, not at its contents.
    QString help;
    AnswerNextModal([&](QWidget* dialog) {
        QTest::keyClick(Control<QPushButton>(dialog, CCommSettingDlg::IDC_TEST), Qt::Key_F1);
        if (const CHelpViewer* viewer = CHelpViewer::Current())
            help = viewer->Browser()->source().fragment();
        // The fragment was copied out before this, since the browser goes away with its viewer. If
        // no viewer opened, deleting null does nothing and the comparison of the help text below
        // fails.
        delete CHelpViewer::Current();
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kLinkSettings));
    EXPECT_EQ(help, u"link-ethernet"_qs);
    const CLinkSettings& link = theApp.GetMainFrame()->GetLinkSettings();
    EXPECT_EQ(link.linkInterface, INTERFACE_TCP);
    // The accepted link is kept in more than one place: as a whole record, and as separate values
    // for mode, address, port and protocol. All of them have to agree with the frame's live
    // settings.
    const auto stored = Stored<tagSerialInfo>(settingkey::kCommConfig);
    EXPECT_EQ(stored.dwIPAddr, MakeNetOrderIPv4(127, 80, 80, 1));
    EXPECT_EQ(stored.nTcpPort, 9016);
    EXPECT_EQ(stored, link.serial);
    // The connection mode is the interface as a number: 1 for TCP here, 0 for COM in the serial
    // test.
    EXPECT_EQ(Stored<unsigned long>(settingkey::kConnMode), 1ul);
    EXPECT_EQ(Stored<unsigned long>(settingkey::kEthernetIp), stored.dwIPAddr);
    EXPECT_EQ(Stored<unsigned long>(settingkey::kEthernetPort), 9016ul);
    EXPECT_EQ(Stored<int>(settingkey::kCommProtocol), int(PROTOCOL_CPP));
    // Storing alone is not enough: the communication library's own interface and protocol must
    // have been switched too.
    EXPECT_EQ(CCommunicater::GetInterface(), INTERFACE_TCP);
    EXPECT_EQ(CCommunicater::GetProtocal(), PROTOCOL_CPP);
    // Every online road now uses the link: the controller answers the frame's state read.
    EXPECT_TRUE(theApp.GetMainFrame()->IsPLCConnected());
}

// PLC > Simulator points the link at its simulator for the session; the person's stored link stays, the
// link dialog shows it, and OK with another controller ends the session: every later command goes there,
// and a controller of another model than the project's is told at once.
TEST_F(PortsRoadTest, ALinkChosenDuringTheSimulatorSessionEndsItAndIsUsed) {
    UseRealLinkOnFreePort();
    // The port is not fixed in this test, so it is read back and used for every later comparison.
    const auto storedPort = Stored<unsigned long>(settingkey::kEthernetPort);
    // The values are cast to unsigned long, the type in which Stored reads these keys back. They
    // are saved before the IDE starts, so that it comes up with this link already stored.
    CResourceCenter::m_pSimpleDatas->SetValue(settingkey::kConnMode,
                                              static_cast<unsigned long>(INTERFACE_TCP));
    CResourceCenter::m_pSimpleDatas->SetValue(settingkey::kEthernetIp,
                                              static_cast<unsigned long>(MakeNetOrderIPv4(127, 0, 0, 1)));
    CResourceCenter::SaveToReg();
    // The stored port taken, so that the session's simulator serves another one.
    QTcpServer holder;
    // The listening socket is a local of the test and so holds the port until the test ends.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, quint16(storedPort)));
    StartWithProject();
    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    ASSERT_TRUE(frame->IsSessionLink());
    // The two ports must differ. Otherwise the dialog showing the stored port below would prove
    // nothing, as the session's port would look the same.
    ASSERT_NE(frame->GetLinkSettings().serial.nTcpPort, int(storedPort));

    // A controller of another model at another loopback address.
    const quint32 projectModel = theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF;
    // Zero means that no other model has been found yet. The loop keeps the first one that
    // differs: for a project model 0x0123 and a list of 0x8123, 0x0200, 0x0300 it skips the first,
    // takes 0x0200 and ignores the rest.
    quint32 otherModel = 0;
    for (const tagZqmLib& model : TheConfigTables().GetSupportedModels())
        otherModel = otherModel == 0 && (model.dwModelCode & 0x7FFF) != projectModel
                         ? model.dwModelCode & 0x7FFF
                         : otherModel;
    ASSERT_NE(otherModel, 0u);
    // Port 0 leaves the choice of a free port open; the one actually in use is asked for through
    // Port() when it is typed into the dialog.
    SimulatorProcess other(
        {u"--tcp"_qs, u"0"_qs, u"--ip"_qs, u"127.80.80.2"_qs, u"--model"_qs, QString::number(otherModel)});
    ASSERT_TRUE(other.Ready());

    // Cancel: the person's link is shown and stays stored.
    AnswerNextModal([&](QWidget* dialog) {
        // The session's link is in use at this moment, yet the dialog has to offer the stored one.
        EXPECT_EQ(Control<QLineEdit>(dialog, CCommSettingDlg::IDC_TCP_PORT)->text(),
                  QString::number(storedPort));
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kLinkSettings));
    EXPECT_EQ(Stored<unsigned long>(settingkey::kEthernetPort), storedPort);
    EXPECT_TRUE(frame->IsSessionLink());

    // The other controller typed as a person types it: a click into each box, a port replacing the shown.
    AnswerNextModal([&](QWidget* dialog) {
        auto* ip = Control<CIPAddressCtrl>(dialog, CCommSettingDlg::IDC_IP);
        const QStringList octets{u"127"_qs, u"80"_qs, u"80"_qs, u"2"_qs};
        for (int i = 0; i < 4; ++i) {
            // Nothing is selected by the test here, unlike in the first test, so the click alone
            // must make the field ready to take a new octet. The short wait runs the event loop,
            // so that anything the click has deferred is done before the keys arrive.
            QTest::mouseClick(ip->Field(i), Qt::LeftButton);
            QTest::qWait(10);
            QTest::keyClicks(ip->Field(i), octets[i]);
        }
        auto* port = Control<QLineEdit>(dialog, CCommSettingDlg::IDC_TCP_PORT);
        QTest::mouseClick(port, Qt::LeftButton);
        // The shown port is cleared first. The check after typing makes sure that the whole new
        // number got into the field.
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(port, Qt::Key_Delete);
        QTest::keyClicks(port, QString::number(other.Port()));
        EXPECT_EQ(port->text(), QString::number(other.Port()));
        // OK raises three boxes in a row here, and each needs its answer in advance. Their keys
        // are compared in order below, by taking the last three recorded.
        for (int box = 0; box < 3; ++box)
            Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kLinkSettings));
    EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 3),
              (QStringList{u"210806"_qs, u"3996302"_qs, u"210366"_qs}));
    EXPECT_FALSE(frame->IsSessionLink());
    EXPECT_EQ(Stored<unsigned long>(settingkey::kEthernetPort), static_cast<unsigned long>(other.Port()));
    EXPECT_EQ(Stored<unsigned long>(settingkey::kEthernetIp),
              static_cast<unsigned long>(MakeNetOrderIPv4(127, 80, 80, 2)));
    // Asking the controller itself for its model is the real proof: the stored address could be
    // right while the open connection still led to the session's simulator.
    tagZQMInfo info;
    ASSERT_EQ(CommLink().GetZQMInfo(info), COMM_RESULT_DONE);
    EXPECT_EQ(info.wModel & 0x7FFF, otherModel) << "the commands go to the controller chosen";
}

// The simulator answers only on its own line format, which differs from nothing the test types:
// only the port is chosen, and the Test button has to find the baud rate, parity and bits by
// itself.
TEST_F(PortsRoadTest, TheSerialSearchFindsTheControllersFormatOnItsLine) {
    UseRealLink();
    StartWithProject();
    SimulatorProcess simulator(
        {u"--pty"_qs, u"--line-format"_qs, u"9600,E,8,1"_qs, u"--model"_qs, ProjectModel()});
    ASSERT_TRUE(simulator.Ready());
    // Ties port number 61 to the simulator's pseudo terminal, so that choosing COM61 in the dialog
    // opens that line.
    platform::SetSerialDevicePath(61, simulator.PtyPath());
    bool shown = false;
    AnswerNextModal([&](QWidget* dialog) {
        shown = true;
        ASSERT_TRUE(Control<QRadioButton>(dialog, CCommSettingDlg::IDC_SERIAL)->isChecked());
        ChooseText(Control<QComboBox>(dialog, CCommSettingDlg::IDC_PORT), u"COM61"_qs);
        // No box is expected for a search that succeeds; its result appears in the progress label
        // and in the baud rate list.
        QTest::mouseClick(Control<QPushButton>(dialog, CCommSettingDlg::IDC_TEST), Qt::LeftButton);
        // The expected text is built from the language table's own pattern with 9600, E, 8 and 1
        // filled in, so it does not depend on the wording.
        EXPECT_EQ(Control<QLabel>(dialog, CCommSettingDlg::IDC_PROGRESS)->text(),
                  platform::FormatText(Text("210918"), 9600, u"E"_qs, 8, 1));
        EXPECT_EQ(Control<QComboBox>(dialog, CCommSettingDlg::IDC_BAUD)->currentText(), u"9600"_qs);
        SavePicture("LADRION_LINK_SERIAL_PICTURE", dialog);
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        EXPECT_EQ(Dialogs().Keys().last(), u"210332"_qs);
        EXPECT_FALSE(dialog->isVisible());
    });
    ASSERT_TRUE(TriggerCommand(frameid::kLinkSettings));
    ASSERT_TRUE(shown);
    const auto stored = Stored<tagSerialInfo>(settingkey::kCommConfig);
    // The record holds numbers instead of the shown texts: COM61 becomes 61, and the even parity
    // shown as E becomes 2.
    EXPECT_EQ(stored.nPort, 61);
    EXPECT_EQ(stored.nBaudRate, 9600);
    EXPECT_EQ(stored.nParity, 2);
    EXPECT_EQ(stored.nDataBits, 8);
    EXPECT_EQ(stored.nStopBits, 1);
    EXPECT_EQ(Stored<unsigned long>(settingkey::kConnMode), 0ul);
    EXPECT_EQ(CCommunicater::GetInterface(), INTERFACE_COM);
    EXPECT_TRUE(theApp.GetMainFrame()->IsPLCConnected());
}

// The full reply times, unscaled: a controller at a baud rate no entry holds.
TEST_F(PortsRoadTest, ASerialSearchWithoutAnswerTriesEveryEntry) {
    SimulatorProcess simulator({u"--pty"_qs, u"--line-format"_qs, u"600,E,8,1"_qs});
    ASSERT_TRUE(simulator.Ready());
    UseRealLink();
    // No project is opened, so there is no model to check against and the simulator is started
    // without one.
    ASSERT_TRUE(StartIde());
    platform::SetSerialDevicePath(62, simulator.PtyPath());
    tagSerialInfo record;
    record.nPort = 62;
    EnumInterfaceType kind = INTERFACE_COM;
    // The dialog is built directly on a local record and shown without a modal loop, so the test
    // can click in it and look at it without a handler.
    CCommSettingDlg dialog(record, &kind);
    dialog.show();
    // Copied after the dialog is up, so the comparison below covers exactly what the search does
    // to the record.
    const tagSerialInfo before = record;
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(Control<QPushButton>(&dialog, CCommSettingDlg::IDC_TEST), Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys().last(), u"210885"_qs);
    EXPECT_EQ(Control<QLabel>(&dialog, CCommSettingDlg::IDC_PROGRESS)->text(), Text("210901"));
    // A search that fails leaves the record as it was and the dialog open, ready for another try.
    EXPECT_EQ(record, before);
    EXPECT_TRUE(dialog.isVisible());
}

// The USB list comes from the library's scan: two attached controllers of the USB backend.
class TwoControllersOnUsb : public CUsbBackend {
public:
    void Rescan() override {}
    // The addresses of the two statics stand in for device handles. Being static, they are
    // distinct and stay the same from call to call.
    std::vector<Device> Devices() override {
        static int first = 0, second = 0;
        return {{&first, CUSBDevice::kDefaultVendor, CUSBDevice::kDefaultProduct, 4},
                {&second, CUSBDevice::kDefaultVendor, CUSBDevice::kDefaultProduct, 7}};
    }
    // Nothing can be opened, claimed or transferred: opening gives null, and claiming, writing and
    // reading give -1. The test only needs the devices to be listed.
    void* OpenDevice(void*) override { return nullptr; }
    int CloseHandle(void*) override { return 0; }
    int SerialNumber(void*, void*, char*, int) override { return 0; }
    int ResetDevice(void*) override { return 0; }
    int ClaimInterface(void*, int) override { return -1; }
    int ReleaseInterface(void*, int) override { return 0; }
    int BulkWrite(void*, int, const std::uint8_t*, int, int) override { return -1; }
    int BulkRead(void*, int, std::uint8_t*, int, int) override { return -1; }
};

TEST_F(PortsRoadTest, TheUsbListShowsTheAttachedControllers) {
    UseRealLink();
    ASSERT_TRUE(StartIde());
    // The USB device object is shared by the whole process, so the backend set here would reach
    // later tests; it is replaced again at the end. Each change is followed by a mark to
    // initialise anew.
    CUSBDevice::Instance().SetBackend(std::make_unique<TwoControllersOnUsb>());
    CUSBDevice::Instance().MarkReinitialise();
    tagSerialInfo record;
    // The number counts from zero: 1 selects the second device, shown as USB1.
    record.nUsbDevice = 1;
    EnumInterfaceType kind = INTERFACE_USB;
    {
        // The inner block destroys the dialog before the backend beneath it is exchanged.
        CCommSettingDlg dialog(record, &kind);
        dialog.show();
        auto* list = Control<QComboBox>(&dialog, CCommSettingDlg::IDC_USB_LIST);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), u"USB0"_qs);
        EXPECT_EQ(list->currentText(), u"USB1"_qs);
        EXPECT_TRUE(list->isEnabled());
    }
    CUSBDevice::Instance().SetBackend(CUsbBackend::CreateLibUsb());
    CUSBDevice::Instance().MarkReinitialise();
}

// A controller reports its serial format in the first byte of its state reply; the simulator's state file
// sets that byte.
TEST_F(PortsRoadTest, TheStateReplysFirstByteComesFromTheStateFile) {
    QTemporaryFile state;
    ASSERT_TRUE(state.open());
    state.write("state-byte = 0x18\n");
    // QFile buffers what is written, and the simulator is another process that opens the file by
    // name, so the line must be flushed before it starts. The temporary file is removed when the
    // object goes out of scope.
    state.flush();
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--state"_qs, state.fileName()});
    ASSERT_TRUE(simulator.Ready());
    UseRealLink();
    ASSERT_TRUE(StartIde());
    tagSerialInfo record;
    record.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    record.nTcpPort = simulator.Port();
    // The interface is chosen before opening. With TCP set, OpenCPPSerialPort connects over
    // Ethernet in spite of its name, to the address and port in the record.
    CommLink().SetInterface(INTERFACE_TCP);
    ASSERT_EQ(CommLink().OpenCPPSerialPort(record), 1);
    QByteArray reply;
    EXPECT_EQ(CommLink().TestBauteRate(150, &reply), 1);
    // Only the first byte is compared; the rest of the reply is of no concern here.
    EXPECT_EQ(reply.left(1), QByteArray("\x18", 1));
    CommLink().CloseCPPSerialPort();
}

// Goes the whole way from a double click in the tree, through the port dialog and the Modbus
// dialog opened from it, to the project's system block.
TEST_F(PortsRoadTest, APortsProtocolIsSetFromTheProjectTree) {
    StartWithProject();
    CDataManageCenter* hub = theApp.GetDataCenter();
    // Both change flags are cleared, so that the modified state checked at the end can only come
    // from what follows.
    theApp.GetProjCenter()->SetModified(false);
    hub->SetModifyFlag(0);
    QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
    CWorkSpaceTreeCtrl* tree = qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    QTreeWidgetItem* com1 = tree->GetCategoryItem(CWorkSpaceTreeCtrl::COM1);
    ASSERT_NE(com1, nullptr);
    bool shown = false;
    AnswerNextModal([&](QWidget* dialog) {
        shown = true;
        ClickMark(Control<QRadioButton>(dialog, CCommPortSettingDlg::kRadioIds[2]));
        SavePicture("LADRION_PORT_PROTOCOL_PICTURE", dialog);
        // The handler for the inner dialog is registered from within the outer one, just before
        // the click on button 1056 that opens it. OK there returns to the port dialog, which needs
        // an OK of its own.
        AnswerNextModal([](QWidget* modbus) {
            auto* master = Control<QComboBox>(modbus, CModbusDlg::IDC_MASTER);
            master->setFocus();
            // One step down from the entry first shown selects master, which the first Modbus word
            // below reflects.
            QTest::keyClick(master, Qt::Key_Down);
            EXPECT_EQ(Control<QLineEdit>(modbus, CModbusDlg::IDC_TIMEOUT)->text(), u"100"_qs);
            SavePicture("LADRION_MODBUS_PICTURE", modbus);
            QTest::mouseClick(Control<QPushButton>(modbus, 1), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(dialog, 1056), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    // The item's rectangle is in viewport coordinates, so the item is scrolled into view before
    // its centre is used. The double click goes to the viewport, the widget that receives an item
    // view's mouse events.
    tree->scrollToItem(com1);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(com1).center());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    const tagPortBlocks& port1 = hub->GetSysBlockInfoPtr()->PortSetting.port1;
    EXPECT_EQ(port1.nProtocol, 2);
    EXPECT_EQ(port1.modbus.w[0], 0x5021) << "master, mark 010, 19200 even";
    EXPECT_EQ(port1.modbus.w[2], 100);
    // This is the timeout the Modbus dialog showed as 100 and which was left unchanged.
    EXPECT_EQ(port1.modbus.w[3], 3);
    EXPECT_EQ(port1.modbus.w[4], 5);
    // The question comes up only after the test body, when TearDown stops the IDE with the project
    // modified, so its answer is left waiting here.
    Dialogs().ExpectBox(platform::IDNO); // the closing IDE's save question
}

} // namespace
