// The online tools against the controller simulator's CANopen master over loopback TCP: a scenario file
// names the devices, the SDO tool reads, writes and stops a node through the real link, and the monitor
// reads the node states and the bus load.
#include "canopenfixture.h"
#include "canopenwatch.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/canopen/canopennetmonitordlg.h"
#include "ladrion/canopen/canopenonlinewidgets.h"
#include "ladrion/canopen/canopensdodebugdlg.h"
#include "ladrion/shell/mainframe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The tests run the two online dialogs against a separate simulator process instead of a fake
// link. SetUp switches to the real link, starts the IDE and prepares a network. Each test then
// starts the simulator on a scenario text, hands the network to a dialog, initialises it and
// starts monitoring, in that order. Bus data reaches the widgets while TickUntil ticks the dialog,
// so a check of anything the bus delivers waits there first. Expected texts are looked up by
// string id.
class CanopenSimulatorTest : public CanopenFixture {
protected:
    void SetUp() override {
        CanopenFixture::SetUp();
        UseRealLink();
        // A failed ASSERT leaves SetUp at once and gtest then skips the test body, so no test runs
        // with an empty network.
        ASSERT_TRUE(StartIde());
        QDir().mkpath(theApp.GetPublicPath());
        CopyFixture(u"sdotool.eds"_qs, u"sdotool.eds"_qs);
        network = SdoToolNetwork();
    }
    // The simulator serving the scenario's lines.
    std::unique_ptr<SimulatorProcess> Start(const QString& scenario) {
        const QString path = folder.filePath(u"bus.txt"_qs);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scenario.toUtf8());
        // Closed before the process starts, so that the buffered lines are on disk when the
        // simulator opens the file.
        file.close();
        auto simulator =
            std::make_unique<SimulatorProcess>(QStringList{u"--tcp"_qs, u"0"_qs, u"--canopen"_qs, path});
        // ASSERT macros need a void function, so this one only records the failure; each test
        // therefore asserts Ready() again before it goes on.
        EXPECT_TRUE(simulator->Ready());
        if (simulator->Ready())
            ConnectToSimulator(theApp.GetMainFrame(), simulator->Port());
        // The caller owns the process and has to hold it while a dialog uses the link. The tests
        // declare it before the dialog, so it is destroyed after it.
        return simulator;
    }
    QString TranscriptPath() const { return folder.filePath(u"transcript.log"_qs); }
    static QString LastLine(QWidget* dialog) {
        // An empty list gives an empty string, which makes a comparison fail instead of
        // dereferencing a null item.
        auto* results = Control<QListWidget>(dialog, CCanopenSdoDebugDlg::IDC_RESULTS);
        return results->count() ? results->item(results->count() - 1)->text() : QString();
    }

    QTemporaryDir folder;
    CanopenData network;
};

// Every line ends in a newline, so a test can append its own, such as a delay for SDO replies.
constexpr char16_t kScenario[] = u"# two devices, one of them silent\n"
                                 u"node 3 127\n"
                                 u"node 7 5\n"
                                 u"silent 7\n"
                                 u"object 3 0x6041 0 6 ro 567\n"
                                 u"object 3 0x6060 0 2 rw 1\n"
                                 u"load 34\n"
                                 u"emcy 3 0x8130 17 1 2 3 4 at 0\n";

TEST_F(CanopenSimulatorTest, TheSdoToolReadsWritesAndStopsANodeOfTheSimulatedBus) {
    // The delay of 1500 makes the reply miss the next tick yet arrive within the network's own SDO
    // time-out.
    const auto simulator = Start(QString::fromUtf16(kScenario) + u"sdo-delay 1500\n"_qs);
    ASSERT_TRUE(simulator->Ready());
    CCanopenSdoDebugDlg dialog;
    dialog.SetNetwork(&network);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.StartMonitor();
    ASSERT_TRUE(dialog.IsMonitoring());
    auto* state = Control<QLineEdit>(&dialog, CCanopenSdoDebugDlg::IDC_STATE);
    ASSERT_TRUE(TickUntil(&dialog, [&] { return state->text() == Text("210986"); }))
        << state->text().toStdString();

    Control<QComboBox>(&dialog, CCanopenSdoDebugDlg::IDC_INDEX)->setCurrentText(u"6041"_qs);
    Press(&dialog, CCanopenSdoDebugDlg::IDC_READ);
    // Pressing only starts the request. The answer arrives in later ticks, and the return to None
    // marks its end.
    ASSERT_EQ(dialog.GetPending(), CCanopenSdoDebugDlg::Pending::Read);
    ASSERT_TRUE(
        TickUntil(&dialog, [&] { return dialog.GetPending() == CCanopenSdoDebugDlg::Pending::None; }));
    EXPECT_TRUE(LastLine(&dialog).startsWith(Text("210554"))) << "an SDO slower than a tick is waited for";
    // The scenario's decimal 567 is 2*256 + 3*16 + 7, thus 0x237, padded to eight digits in the
    // initial format.
    EXPECT_EQ(Control<QLineEdit>(&dialog, CCanopenSdoDebugDlg::IDC_VALUE)->text(), u"00000237"_qs);

    Control<QComboBox>(&dialog, CCanopenSdoDebugDlg::IDC_FORMAT)->setCurrentIndex(1);
    Control<QComboBox>(&dialog, CCanopenSdoDebugDlg::IDC_INDEX)->setCurrentText(u"6060"_qs);
    Control<QLineEdit>(&dialog, CCanopenSdoDebugDlg::IDC_VALUE)->setText(u"6"_qs);
    Press(&dialog, CCanopenSdoDebugDlg::IDC_WRITE);
    ASSERT_TRUE(
        TickUntil(&dialog, [&] { return dialog.GetPending() == CCanopenSdoDebugDlg::Pending::None; }));
    EXPECT_TRUE(LastLine(&dialog).startsWith(Text("210555"))) << LastLine(&dialog).toStdString();
    // The typed 6 is removed first, so the 6 found below can only come from the device.
    Control<QLineEdit>(&dialog, CCanopenSdoDebugDlg::IDC_VALUE)->clear();
    Press(&dialog, CCanopenSdoDebugDlg::IDC_READ);
    ASSERT_TRUE(
        TickUntil(&dialog, [&] { return dialog.GetPending() == CCanopenSdoDebugDlg::Pending::None; }));
    EXPECT_EQ(Control<QLineEdit>(&dialog, CCanopenSdoDebugDlg::IDC_VALUE)->text(), u"6"_qs);

    Press(&dialog, CCanopenSdoDebugDlg::IDC_NMT_STOP);
    // The result line is there without a tick, while the node's new state has to be waited for.
    EXPECT_EQ(LastLine(&dialog), Text("3976001"));
    EXPECT_TRUE(TickUntil(&dialog, [&] { return state->text() == Text("164"); }))
        << state->text().toStdString();
    dialog.OnCancel();
}

TEST_F(CanopenSimulatorTest, AnSdoSlowerThanTheTimeOutFailsAndASilentNodeIsOffline) {
    // Set before the dialog gets the network. With 300 against a delay of 2500 the time-out comes
    // first.
    network.master.wSdoTimeout = 300;
    const auto simulator = Start(QString::fromUtf16(kScenario) + u"sdo-delay 2500\n"_qs);
    ASSERT_TRUE(simulator->Ready());
    CCanopenSdoDebugDlg dialog;
    dialog.SetNetwork(&network);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.StartMonitor();
    Control<QComboBox>(&dialog, CCanopenSdoDebugDlg::IDC_INDEX)->setCurrentText(u"6041"_qs);
    Press(&dialog, CCanopenSdoDebugDlg::IDC_READ);
    ASSERT_TRUE(
        TickUntil(&dialog, [&] { return dialog.GetPending() == CCanopenSdoDebugDlg::Pending::None; }));
    // Pending returns to None after a failure as well, so only this line tells the two outcomes
    // apart.
    EXPECT_TRUE(LastLine(&dialog).startsWith(Text("210556"))) << LastLine(&dialog).toStdString();

    Control<QComboBox>(&dialog, CCanopenSdoDebugDlg::IDC_NODE)->setCurrentText(u"7"_qs);
    auto* state = Control<QLineEdit>(&dialog, CCanopenSdoDebugDlg::IDC_STATE);
    ASSERT_TRUE(TickUntil(&dialog, [&] { return state->text() == Text("210987"); }));
    // The answer is queued before the press because the message box opens during it. The box uses
    // the same string id as the offline state.
    Dialogs().ExpectBox(1);
    Press(&dialog, CCanopenSdoDebugDlg::IDC_NMT_START);
    EXPECT_EQ(Dialogs().Keys().last(), u"210987"_qs);
    dialog.OnCancel();
}

TEST_F(CanopenSimulatorTest, TheMonitorReadsTheStatesTheLoadAndTheEmergency) {
    const auto simulator = Start(QString::fromUtf16(kScenario));
    ASSERT_TRUE(simulator->Ready());
    CCanopenNetMonitorDlg dialog;
    dialog.SetNetwork(&network);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.StartMonitor();
    ASSERT_TRUE(dialog.IsMonitoring());
    QTreeWidget* states = dialog.GetStateList();
    // Row 0 is the master, row 1 node 3 and row 2 node 7. The rows must exist before the first
    // tick, as the item is dereferenced unchecked.
    ASSERT_TRUE(TickUntil(&dialog, [&] { return states->topLevelItem(2)->text(1) == Text("210987"); }));
    EXPECT_EQ(states->topLevelItem(1)->text(1), Text("210986"));
    EXPECT_EQ(states->topLevelItem(0)->text(1), Text("210986")) << "the master of a stopped controller";
    // The scenario's load of 34 must not show here.
    EXPECT_EQ(dialog.GetLoadStatic()->text(), u"0%"_qs) << "no traffic while stopped";
    ASSERT_EQ(dialog.GetEmergencyList()->topLevelItemCount(), 1);
    // The emcy line's 1 2 3 4 appear in that order with 00 in front, five bytes in all.
    EXPECT_EQ(dialog.GetEmergencyList()->topLevelItem(0)->text(4), u"00_01_02_03_04"_qs);
    dialog.OnCancel();
}

} // namespace
