// The network monitor: the theoretical load of the synchronous PDOs, the watch list it asks for, the
// decoding of what the master reports, its answers to failed reads, and the close that releases the
// buffer before it goes.
#include "canopenfixture.h"
#include "canopenwatch.h"
#include "recordingcommlink.h"
#include "widgetdriver.h"

#include "ladrion/canopen/canbaudrates.h"
#include "ladrion/canopen/canopennetmonitordlg.h"
#include "ladrion/canopen/canopenonlinewidgets.h"
#include "ladrion/shell/mainframe.h"

#include "baslet/elements/elementtypes.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Builds a PDO of the given length and transmission type. With mapped set, one default mapping
// entry makes the list non-empty; the length the load is worked out from is given separately in
// byBits.
tagCanPdo Pdo(int bits, int transType, bool valid = true, bool mapped = true) {
    tagCanPdo pdo;
    pdo.bValid = valid;
    pdo.byTransType = quint8(transType);
    pdo.byBits = quint8(bits);
    if (mapped)
        pdo.arrMapping.resize(1);
    return pdo;
}

// A network with a SYNC producer and no slaves. The first argument is an index into the baud rate
// table, not a rate.
CanopenData SyncNetwork(int baudIndex, quint32 period) {
    CanopenData network;
    network.byBaudIndex = quint8(baudIndex);
    network.master.bSyncProducer = 1;
    network.master.dwSyncPeriod = period;
    return network;
}

TEST(CanopenSyncLoadTest, TheoreticalLoadFollowsTheSynchronousPdos) {
    CanopenData network = SyncNetwork(2, 10);
    // No slave is present, yet the load isn't zero: the SYNC message itself takes bus time.
    SyncPdoLoad load = CalcSyncPdoLoad(network);
    EXPECT_EQ(load.text, u"1.08%"_qs);
    EXPECT_EQ(load.colour, QColor(0, 255, 0));

    tagCanSlave slave;
    // Each PDO is left out for a different reason: 254 is an asynchronous transmission type, the
    // second is disabled and the third has no mapping entry. The text must stay at the 1.08% of
    // the SYNC alone.
    slave.lstTxPdo = {Pdo(64, 254), Pdo(64, 1, false), Pdo(64, 1, true, false)};
    network.lstSlaves.push_back(slave);
    EXPECT_EQ(CalcSyncPdoLoad(network).text, u"1.08%"_qs)
        << "asynchronous, disabled and empty PDOs add nothing";

    network = SyncNetwork(3, 1);
    // 1 and 240 are the two ends of the cyclic synchronous range, so both PDOs count. The slave
    // was copied into the old network, and this list replaces the three PDOs tested above.
    slave.lstTxPdo = {Pdo(64, 1)};
    slave.lstRxPdo = {Pdo(64, 240)};
    network.lstSlaves.push_back(slave);
    load = CalcSyncPdoLoad(network);
    // A load above 100% is shown as calculated and not capped.
    EXPECT_EQ(load.text, u"118.00%"_qs);
    EXPECT_EQ(load.colour, QColor(255, 0, 0));

    network.master.bSyncProducer = 0;
    EXPECT_EQ(CalcSyncPdoLoad(network).text, u"0%"_qs);
    network.master.bSyncProducer = 1;
    // A period of 0 has no load to express, so the text is a dash pair in red instead of the
    // result of a division by zero.
    network.master.dwSyncPeriod = 0;
    load = CalcSyncPdoLoad(network);
    EXPECT_EQ(load.text, u"--"_qs);
    EXPECT_EQ(load.colour, QColor(255, 0, 0));

    EXPECT_EQ(canbaud::NetworkRateKbit(0), 1000);
    EXPECT_EQ(canbaud::NetworkRateKbit(8), 10);
    // Index 9 lies past the 10 kbit of index 8 and yields 1000, the same rate as index 0.
    EXPECT_EQ(canbaud::NetworkRateKbit(9), 1000);
}

// Drives the monitor dialog without running it modally: the tests call its handlers directly, and
// the watch answers are delivered by hand. The network is a master and slaves 5 and 9, which gives
// the state list three rows in that order.
class CanopenNetMonitorTest : public CanopenFixture {
protected:
    void SetUp() override {
        CanopenFixture::SetUp();
        ASSERT_TRUE(StartIde());
        network.byNodeId = 1;
        // State registers start 800 above this number and are offset by node id: D7805 and D7809
        // for the slaves. The master's is D7800, although its own node id is 1.
        network.master.wMonitorStart = 7000;
        for (int id : {5, 9}) {
            tagCanSlave slave;
            slave.byNodeId = quint8(id);
            network.lstSlaves.push_back(slave);
        }
        dialog = std::make_unique<CCanopenNetMonitorDlg>();
        // The dialog is given the address of the fixture's network, and this comes before
        // OnInitDialog, which fills the state list from it.
        dialog->SetNetwork(&network);
        ASSERT_TRUE(dialog->OnInitDialog());
    }
    void TearDown() override {
        // The dialog goes first, while the link that it talks to and the network that it points at
        // still exist.
        dialog.reset();
        CanopenFixture::TearDown();
    }
    // Passes one answer to the dialog. Registers left out of the values count as not read; a
    // result of 1 means success.
    void Deliver(const WatchValues& values, int result = 1) {
        DeliverWatchValues(dialog.get(), values, result);
    }
    QStringList BufferNames() const { return WatchedKeys(dialog.get()); }
    QString State(int row) const { return dialog->GetStateList()->topLevelItem(row)->text(1); }
    // Texts of columns 1 to 4: node, error code, error register and the remaining bytes. Column 0
    // is left out of the comparison.
    QStringList EmergencyRow(int row) const {
        QStringList texts;
        QTreeWidgetItem* item = dialog->GetEmergencyList()->topLevelItem(row);
        for (int column = 1; column < 5; ++column)
            texts.append(item->text(column));
        return texts;
    }
    QString Field(int id) const { return Control<QLineEdit>(dialog.get(), id)->text(); }
    // Reads the colour from the painted widget. The fixed size makes the sampled point meaningful
    // though the dialog was never shown, and the point lies near the corner, away from the centre.
    QColor LoadPixel() const {
        CCanColourStatic* band = dialog->GetLoadStatic();
        band->resize(80, 20);
        return band->grab().toImage().pixelColor(2, 2);
    }

    // Declared before the dialog, so that it is destroyed after it.
    CanopenData network;
    std::unique_ptr<CCanopenNetMonitorDlg> dialog;
};

TEST_F(CanopenNetMonitorTest, StatesAndBandsAreNamedByTheirValues) {
    EXPECT_EQ(NmtStateText(u"0"_qs), g_language.GetString(u"210985"_qs, 1));
    EXPECT_EQ(NmtStateText(u"4"_qs), g_language.GetString(u"164"_qs, 1));
    EXPECT_EQ(NmtStateText(u"5"_qs), g_language.GetString(u"163"_qs, 1));
    EXPECT_EQ(NmtStateText(u"127"_qs), g_language.GetString(u"210986"_qs, 1));
    EXPECT_EQ(NmtStateText(u"255"_qs), g_language.GetString(u"210987"_qs, 1));
    // Empty or non-numeric text must not be converted to 0, since 0 has a state name of its own.
    for (const QString& other : {u"3"_qs, u""_qs, u"x"_qs})
        EXPECT_EQ(NmtStateText(other), u"--"_qs) << other.toStdString();
    const QColor green(0, 255, 0), yellow(255, 255, 0), orange(255, 165, 0), red(255, 0, 0);
    // The upper limits belong to the lower band: 50 is still green, 75 yellow and 90 orange.
    for (auto [load, colour] : std::vector<std::pair<int, QColor>>{
             {50, green}, {51, yellow}, {75, yellow}, {76, orange}, {90, orange}, {91, red}})
        EXPECT_EQ(BusLoadColour(load), colour) << load;
}

TEST_F(CanopenNetMonitorTest, StartWritesTheWatchListOfTheStatusRegistersAndNodeStates) {
    EXPECT_EQ(dialog->GetStateList()->topLevelItemCount(), 3);
    EXPECT_EQ(State(0), u"--"_qs);
    EXPECT_EQ(dialog->GetSyncLoadStatic()->text(), u"0%"_qs);
    // A stale status is planted to show that StartMonitor resets it.
    dialog->GetBuffer()->m_nStatus = 7;
    dialog->StartMonitor();
    ASSERT_TRUE(dialog->IsMonitoring());
    EXPECT_EQ(dialog->GetBuffer()->m_nStatus, 0);
    QStringList expected;
    // Ten status registers and one state register for each of the three nodes, 13 in all.
    for (const char* name : {"SD347", "SD348", "SD349", "SD350", "SD351", "SD352", "SD362", "SD363", "SD365",
                             "SD366", "D7800", "D7805", "D7809"})
        expected.append(MakeSoftAddrKey(ZQM_DATA_INT, QString::fromLatin1(name)));
    QStringList names = BufferNames();
    // Both lists are sorted because the order in the buffer isn't part of what is checked.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    // Calls up to the state query are cut off, since starting the IDE may have made some of its
    // own.
    EXPECT_EQ(Link().calls.mid(Link().calls.indexOf(u"GetZQMState"_qs) + 1),
              (QStringList{u"WriteWatchElem"_qs, u"ReadWatchElemValue"_qs}));
    // A timer tick reads the values again but doesn't write the list a second time.
    dialog->OnTimer();
    EXPECT_EQ(Link().calls.last(), u"ReadWatchElemValue"_qs);
    // isVisibleTo is asked because the dialog itself isn't shown, so isVisible would be false for
    // the button in either case.
    EXPECT_FALSE(
        Control<QPushButton>(dialog.get(), CCanopenNetMonitorDlg::IDC_START)->isVisibleTo(dialog.get()));
}

TEST_F(CanopenNetMonitorTest, ValuesShowLoadStatesEmergenciesAndTheStartUpError) {
    dialog->StartMonitor();
    // Registers arrive as signed 16-bit decimals: -32464 is 0x8130. SD350 holds the error register
    // in its low byte and the first data byte in its high byte, and SD351 and SD352 follow low
    // byte first, giving 00_34_12_78_56. SD363 is the high word of the failure code and SD362 the
    // low one: 1543 is 0x0607 and 16 is 0x0010, so 06070010.
    Deliver({{u"SD347"_qs, u"76"_qs},
             {u"SD348"_qs, u"5"_qs},
             {u"SD349"_qs, u"-32464"_qs},
             {u"SD350"_qs, u"1"_qs},
             {u"SD351"_qs, QString::number(0x1234)},
             {u"SD352"_qs, QString::number(0x5678)},
             {u"SD362"_qs, u"16"_qs},
             {u"SD363"_qs, u"1543"_qs},
             {u"SD365"_qs, u"9"_qs},
             {u"SD366"_qs, u"3"_qs},
             {u"D7800"_qs, u"5"_qs},
             {u"D7805"_qs, u"127"_qs},
             {u"D7809"_qs, u""_qs}});
    EXPECT_EQ(dialog->GetLoadStatic()->text(), u"76%"_qs);
    EXPECT_EQ(LoadPixel(), QColor(255, 165, 0));
    EXPECT_EQ(State(0), Text("163"));
    EXPECT_EQ(State(1), Text("210986"));
    EXPECT_EQ(State(2), u"--"_qs);
    ASSERT_EQ(dialog->GetEmergencyList()->topLevelItemCount(), 1);
    EXPECT_EQ(EmergencyRow(0), (QStringList{u"5"_qs, u"0x8130"_qs, u"0x01"_qs, u"00_34_12_78_56"_qs}));
    EXPECT_EQ(Field(CCanopenNetMonitorDlg::IDC_FAIL_NODE), u"9"_qs);
    EXPECT_EQ(Field(CCanopenNetMonitorDlg::IDC_FAIL_STEP), u"3"_qs);
    EXPECT_EQ(Field(CCanopenNetMonitorDlg::IDC_FAIL_CODE), u"06070010"_qs);

    // The same emergency again and code 0 add nothing; the ninth pushes the oldest out.
    Deliver({{u"SD347"_qs, u"10"_qs}, {u"SD365"_qs, u"0"_qs}, {u"D7805"_qs, u"4"_qs}});
    EXPECT_EQ(dialog->GetEmergencyList()->topLevelItemCount(), 1);
    // This answer has SD365 at 0 and no code registers; the code shown before is cleared, not
    // kept.
    EXPECT_EQ(Field(CCanopenNetMonitorDlg::IDC_FAIL_CODE), QString());
    EXPECT_EQ(State(1), Text("164"));
    EXPECT_EQ(State(0), Text("163")) << "a register not read leaves its row";
    Deliver({{u"SD347"_qs, u"10"_qs}, {u"SD348"_qs, u"5"_qs}, {u"SD349"_qs, u"0"_qs}});
    EXPECT_EQ(dialog->GetEmergencyList()->topLevelItemCount(), 1);
    // Eight new codes after the existing 0x8130 make nine. The list holds eight, so 0x8130 drops
    // out, code 1 moves to row 0 and the newest stands last.
    for (int code = 1; code <= 8; ++code)
        Deliver({{u"SD347"_qs, u"10"_qs}, {u"SD348"_qs, u"9"_qs}, {u"SD349"_qs, QString::number(code)}});
    ASSERT_EQ(dialog->GetEmergencyList()->topLevelItemCount(), 8);
    EXPECT_EQ(EmergencyRow(0).at(1), u"0x0001"_qs);
    EXPECT_EQ(EmergencyRow(7).at(1), u"0x0008"_qs);
    EXPECT_EQ(EmergencyRow(7).at(2), QString()) << "no error register read";
    EXPECT_EQ(LoadPixel(), QColor(0, 255, 0));
}

TEST_F(CanopenNetMonitorTest, FailuresStopMonitoringAndLateAnswersLeaveTheLoadGrey) {
    // A failed state query ends the start at once: a box is shown and no watch list is written.
    Link().stateResult = 0;
    Dialogs().ExpectBox(1);
    dialog->StartMonitor();
    EXPECT_FALSE(dialog->IsMonitoring());
    EXPECT_EQ(Dialogs().Keys().last(), u"210984"_qs);
    EXPECT_FALSE(Link().calls.contains(u"WriteWatchElem"_qs));

    Link().stateResult = 1;
    // A result other than 1 stops the monitoring for either command, and a new start works after
    // each failure.
    for (int command : {72, 73}) {
        dialog->StartMonitor();
        ASSERT_TRUE(dialog->IsMonitoring());
        const qsizetype boxes = Dialogs().Keys().size();
        Dialogs().ExpectBox(1);
        platform::PostMessage(dialog.get(), WM_COMM_WATCH_DONE, 2, command);
        // Delivers the posted message now, so the checks below don't depend on an event loop.
        QCoreApplication::sendPostedEvents(dialog.get());
        EXPECT_FALSE(dialog->IsMonitoring()) << command;
        EXPECT_EQ(Dialogs().Keys().size(), boxes + 1);
        EXPECT_EQ(BufferNames().size(), 13) << "the buffer keeps its list";
    }
    dialog->StartMonitor();
    Dialogs().ExpectBox(1);
    // The answer itself succeeds but lacks SD347. The dialog treats this like a failed read, with
    // the same box.
    Deliver({{u"SD348"_qs, u"5"_qs}});
    EXPECT_FALSE(dialog->IsMonitoring()) << "values without the bus load";
    EXPECT_EQ(Dialogs().Keys().last(), u"210984"_qs);

    // Monitoring has already stopped. The node state is still taken from the late answer, but the
    // load of 99 is not shown and the band stays grey.
    Deliver({{u"SD347"_qs, u"99"_qs}, {u"D7809"_qs, u"0"_qs}});
    EXPECT_EQ(State(2), Text("210985"));
    EXPECT_EQ(dialog->GetLoadStatic()->text(), u"--"_qs);
    EXPECT_EQ(LoadPixel(), QColor(210, 210, 210));
}

TEST_F(CanopenNetMonitorTest, ClosingReleasesTheBufferBeforeItGoes) {
    dialog->StartMonitor();
    dialog->OnCancel();
    EXPECT_FALSE(dialog->IsMonitoring());
    EXPECT_TRUE(Link().calls.contains(u"ReleaseMonitorBuffer"_qs));
    // Cleared so that whatever is recorded next can come from the timer tick alone.
    Link().calls.clear();
    dialog->OnTimer();
    EXPECT_TRUE(Link().calls.isEmpty()) << "the timer is stopped";
}

} // namespace
