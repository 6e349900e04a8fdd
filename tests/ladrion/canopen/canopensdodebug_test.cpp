// The SDO tool: the object browser over a slave's EDS, the register sequences of reads, writes and NMT
// commands, the value checks, the decoding of the status (a slow answer is waited for until the master's
// SDO time-out), and the diagnosis list of the selected node.
#include "canopenfixture.h"
#include "canopenwatch.h"
#include "recordingcommlink.h"
#include "widgetdriver.h"

#include "ladrion/canopen/canopensdodebugdlg.h"

#include "baslet/elements/elementtypes.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/wait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using Dlg = CCanopenSdoDebugDlg;

// Takes the SDO tool through its requests without a controller: the link records what the dialog
// sends, and a test plays the controller's part by passing register values to Deliver. SetUp
// builds the network and calls OnInitDialog directly, so no modal loop runs. The usual course is
// StartMonitor, Select, perhaps SetValue, then a read, write or NMT command. A read or write stays
// pending until a delivery answers it, the time-out passes or a register write fails. The record
// in Link() grows through a test, so it is cleared where only the next step counts.
class CanopenSdoDebugTest : public CanopenFixture {
protected:
    void SetUp() override {
        CanopenFixture::SetUp();
        ASSERT_TRUE(StartIde());
        // The folder must exist before the device file is copied into it, and the file must be
        // there before OnInitDialog fills the object lists from it.
        QDir().mkpath(theApp.GetPublicPath());
        CopyFixture(u"sdotool.eds"_qs, u"sdotool.eds"_qs);
        network = SdoToolNetwork();
        dialog = std::make_unique<Dlg>();
        dialog->SetNetwork(&network);
        ASSERT_TRUE(dialog->OnInitDialog());
    }
    void TearDown() override {
        // The dialog goes first, while the link, the clock and the network it uses are still
        // there.
        dialog.reset();
        // The clock function captures this fixture; left installed, it would read the time from a
        // destroyed object.
        if (clockInstalled)
            platform::SetWaitClock({});
        CanopenFixture::TearDown();
    }
    // Replaces the clock by the member now, in milliseconds, so that a test can pass a time-out
    // without waiting.
    void UseClock() {
        clockInstalled = true;
        platform::SetWaitClock([this] { return now; });
    }
    template <typename T> T* Get(int id) const { return Control<T>(dialog.get(), id); }
    QStringList Items(int id) const {
        QStringList items;
        auto* combo = Get<QComboBox>(id);
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
    void Select(const QString& index, const QString& sub) {
        // Has to follow the index, whose change refills this list.
        Get<QComboBox>(Dlg::IDC_INDEX)->setCurrentText(index);
        Get<QComboBox>(Dlg::IDC_SUB)->setCurrentText(sub);
    }
    // Format 0 is hexadecimal and 1 decimal. The format is set before the text, because changing
    // it rewrites what the field holds.
    void SetValue(const QString& text, int format = 1) {
        Get<QComboBox>(Dlg::IDC_FORMAT)->setCurrentIndex(format);
        Get<QLineEdit>(Dlg::IDC_VALUE)->setText(text);
    }
    void Deliver(const WatchValues& values, int result = 1) {
        DeliverWatchValues(dialog.get(), values, result);
    }
    QStringList Watched() const { return WatchedNames(dialog.get()); }
    // Gives an empty string for an empty list, so a missing result fails the comparison instead of
    // reading a null item.
    QString LastResult() const {
        auto* results = Get<QListWidget>(Dlg::IDC_RESULTS);
        return results->count() ? results->item(results->count() - 1)->text() : QString();
    }
    QStringList Writes() { return Link().sent; }

    // The dialog keeps working on this object, and later changes to it take effect. It is declared
    // before the dialog and so outlives it.
    CanopenData network;
    std::unique_ptr<Dlg> dialog;
    qint64 now = 0;
    bool clockInstalled = false;
};

TEST_F(CanopenSdoDebugTest, TheBrowserListsTheObjectsAndSubIndicesOfTheNodesEds) {
    EXPECT_EQ(Items(Dlg::IDC_NODE), (QStringList{u"3"_qs, u"7"_qs}));
    EXPECT_EQ(Items(Dlg::IDC_INDEX),
              (QStringList{u"1000"_qs, u"6041"_qs, u"6060"_qs, u"2000"_qs, u"2100"_qs, u"2101"_qs, u"2102"_qs,
                           u"2103"_qs, u"2104"_qs, u"2105"_qs, u"2106"_qs}))
        << "a count beyond the keys present stops at the last";
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_TYPE)->text(), u"Unsigned 32"_qs);
    Get<QComboBox>(Dlg::IDC_INDEX)->setCurrentText(u"2000"_qs);
    // Sub-index 2 is missing from the list: gaps in an object are kept and not filled.
    EXPECT_EQ(Items(Dlg::IDC_SUB), (QStringList{u"0"_qs, u"1"_qs, u"3"_qs}));
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_TYPE)->text(), u"Unsigned 8"_qs);
    Select(u"2000"_qs, u"1"_qs);
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_TYPE)->text(), u"Integer 16"_qs);
    Select(u"2104"_qs, u"0"_qs);
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_TYPE)->text(), QString());
    EXPECT_FALSE(Get<QPushButton>(Dlg::IDC_READ)->isEnabled()) << "only while monitoring";
    EXPECT_FALSE(Get<QPushButton>(Dlg::IDC_NMT_START)->isEnabled());
}

TEST_F(CanopenSdoDebugTest, AReadWritesItsRegistersAndTheStatusShowsTheValue) {
    dialog->StartMonitor();
    ASSERT_TRUE(dialog->IsMonitoring());
    // The state register is D7800 plus the node ID, here node 3; the SD registers are the same for
    // every node.
    EXPECT_EQ(Watched(), (QStringList{u"D7803"_qs, u"SD348"_qs, u"SD349"_qs, u"SD350"_qs, u"SD351"_qs,
                                      u"SD352"_qs, u"SD365"_qs, u"SD366"_qs}));
    Select(u"6041"_qs, u"0"_qs);
    EXPECT_TRUE(Get<QPushButton>(Dlg::IDC_READ)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(Dlg::IDC_WRITE)->isEnabled()) << "read only";
    QTest::mouseClick(Get<QPushButton>(Dlg::IDC_READ), Qt::LeftButton);
    // 24641 is 0x6041, the index. SD361 is written last and is also where the answer is read: 257,
    // or 0x0101, means still unanswered, and 1 means done.
    EXPECT_EQ(Writes(), (QStringList{u"WriteWait SD354=3"_qs, u"WriteWait SD355=24641"_qs,
                                     u"WriteWait SD356=512"_qs, u"WriteWait SD361=257"_qs}));
    EXPECT_EQ(dialog->GetWatchMode(), 1);
    EXPECT_EQ(Watched(), (QStringList{u"SD357"_qs, u"SD358"_qs, u"SD359"_qs, u"SD360"_qs, u"SD361"_qs}));
    dialog->ReadSdo();
    EXPECT_EQ(Writes().size(), 4) << "refused while one is pending";

    // An empty SD361 is no answer either; the read goes on waiting.
    Deliver({{u"SD361"_qs, u""_qs}});
    Deliver({{u"SD361"_qs, u"257"_qs}, {u"SD357"_qs, u"0"_qs}});
    EXPECT_EQ(dialog->GetPending(), Dlg::Pending::Read) << "not answered yet";
    // Registers come as signed 16-bit numbers. The -1 in SD357 is the low word 0xFFFF and SD358 is
    // the high word 0, which gives 0x0000FFFF, or 65535.
    Deliver({{u"SD361"_qs, u"1"_qs}, {u"SD357"_qs, u"-1"_qs}, {u"SD358"_qs, u"0"_qs}});
    EXPECT_EQ(dialog->GetPending(), Dlg::Pending::None);
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_VALUE)->text(), u"0000FFFF"_qs);
    Get<QComboBox>(Dlg::IDC_FORMAT)->setCurrentIndex(1);
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_VALUE)->text(), u"65535"_qs) << "the field follows the format";
    EXPECT_TRUE(LastResult().startsWith(Text("210554"))) << LastResult().toStdString();
    EXPECT_TRUE(LastResult().contains(u"0x6041"_qs) && LastResult().contains(u"0x00"_qs) &&
                LastResult().contains(u"0x0000FFFF."_qs))
        << LastResult().toStdString();
    dialog->OnTimer();
    EXPECT_EQ(dialog->GetWatchMode(), 0) << "back to the diagnosis";

    dialog->ReadSdo();
    // 0x8001 marks a failed read, and the data words then hold the error code: 1540 is 0x0604 as
    // high word over 0, so 0x06040000.
    Deliver(
        {{u"SD361"_qs, QString::number(qint16(0x8001))}, {u"SD357"_qs, u"0"_qs}, {u"SD358"_qs, u"1540"_qs}});
    EXPECT_TRUE(LastResult().startsWith(Text("210556")));
    EXPECT_TRUE(LastResult().contains(u"0x06040000."_qs)) << LastResult().toStdString();
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_VALUE)->text(), QString());
}

TEST_F(CanopenSdoDebugTest, ASlowAnswerIsWaitedForUntilTheSdoTimeOut) {
    // Set before the read, so that the start of the request is taken from this clock too.
    UseClock();
    dialog->StartMonitor();
    Select(u"6041"_qs, u"0"_qs);
    dialog->ReadSdo();
    now = 2500;
    Deliver({{u"SD361"_qs, u"257"_qs}});
    EXPECT_EQ(dialog->GetPending(), Dlg::Pending::Read);
    now = 3500;
    Deliver({{u"SD361"_qs, u"1"_qs}, {u"SD357"_qs, u"6"_qs}});
    EXPECT_TRUE(LastResult().startsWith(Text("210554")));

    network.master.wSdoTimeout = 500;
    dialog->ReadSdo();
    // With a time-out of 500 the read is still pending 1400 ms after its start and has ended at
    // 1600 ms. The limit is therefore longer than the time-out itself, by the one tick that is
    // allowed on top.
    now += 1400;
    Deliver({{u"SD361"_qs, u"257"_qs}});
    EXPECT_EQ(dialog->GetPending(), Dlg::Pending::Read);
    now += 200;
    Deliver({{u"SD361"_qs, u"257"_qs}});
    EXPECT_EQ(dialog->GetPending(), Dlg::Pending::None);
    EXPECT_TRUE(LastResult().startsWith(Text("210556"))) << "the time-out and one tick have passed";
    platform::SetWaitClock({});
    clockInstalled = false;
}

TEST_F(CanopenSdoDebugTest, WritesCheckTheValueAgainstTypeAndLimits) {
    dialog->StartMonitor();
    Select(u"6060"_qs, u"0"_qs);
    SetValue(u"6"_qs);
    dialog->WriteSdo();
    // 24672 is 0x6060. All four data registers are written, though the value fits into the first,
    // and SD361 comes last with 256. It reads 0 when the write is done.
    EXPECT_EQ(Writes(),
              (QStringList{u"WriteWait SD354=3"_qs, u"WriteWait SD355=24672"_qs, u"WriteWait SD356=256"_qs,
                           u"WriteWait SD357=6"_qs, u"WriteWait SD358=0"_qs, u"WriteWait SD359=0"_qs,
                           u"WriteWait SD360=0"_qs, u"WriteWait SD361=256"_qs}));
    EXPECT_EQ(dialog->GetWatchMode(), 2);
    EXPECT_EQ(Watched(), (QStringList{u"SD357"_qs, u"SD358"_qs, u"SD361"_qs}));
    Deliver({{u"SD361"_qs, u"0"_qs}, {u"SD357"_qs, u"6"_qs}});
    EXPECT_TRUE(LastResult().startsWith(Text("210555")));

    // The bounds are what the message must show, in the notation of the row's format. Accepted
    // rows leave them null, and they are not read there.
    struct Case {
        const char16_t* index;
        const char16_t* value;
        int format;
        bool accepted;
        const char16_t* low;
        const char16_t* high;
    };
    const Case cases[] = {
        {u"2101", u"FFFF", 0, true, nullptr, nullptr}, // Integer 16 in hexadecimal: -1
        {u"2105", u"70000", 1, false, u"0", u"65535"}, // Unsigned 16 in decimal
        {u"2100", u"101", 1, false, u"0", u"100"},     // HighLimit 0x64
        {u"2100", u"100", 1, true, nullptr, nullptr},
        {u"2102", u"70000", 1, true, nullptr, nullptr}, // a limit with "^" is ignored
        {u"2106", u"-129", 1, false, u"-128", u"127"},  // Integer 8
        {u"2106", u"1FF", 0, false, u"80", u"7F"},      // its bounds cut to 8 bits
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that any recorded write belongs to this value.
        Link().sent.clear();
        Select(QString::fromUtf16(c.index), u"0"_qs);
        SetValue(QString::fromUtf16(c.value), c.format);
        const size_t boxes = Dialogs().Boxes().size();
        // The answer to the box is prepared before the call that shows it.
        if (!c.accepted)
            Dialogs().ExpectBox(1);
        dialog->WriteSdo();
        EXPECT_EQ(!Writes().isEmpty(), c.accepted) << QString::fromUtf16(c.value).toStdString();
        if (c.accepted) {
            // Ends the accepted write; otherwise the next row would meet a request that is still
            // pending.
            Deliver({{u"SD361"_qs, u"0"_qs}});
            continue;
        }
        ASSERT_EQ(Dialogs().Boxes().size(), boxes + 1);
        // The range message shared with the axis pages' X numbers speaks of neither.
        EXPECT_EQ(Dialogs().Boxes().back().key, u"210552"_qs);
        EXPECT_FALSE(Dialogs().Boxes().back().text.contains(u"element"_qs));
        // The space on one side keeps a longer number from matching: " 100" is not found in
        // "1100", nor "80 " in "800".
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QString::fromUtf16(c.low) + u' ') &&
                    Dialogs().Boxes().back().text.contains(u' ' + QString::fromUtf16(c.high)))
            << Dialogs().Boxes().back().text.toStdString();
    }
    Link().sent.clear();
    Select(u"2101"_qs, u"0"_qs);
    // FFFF as Integer 16 is -1, and its sign is carried into the higher words: SD358 and SD359 get
    // 65535 as well.
    SetValue(u"FFFF"_qs, 0);
    dialog->WriteSdo();
    EXPECT_TRUE(Writes().contains(u"WriteWait SD358=65535"_qs) &&
                Writes().contains(u"WriteWait SD359=65535"_qs));
    // Completes the write, so that the refusals below come from the objects and not from a pending
    // request.
    Deliver({{u"SD361"_qs, u"0"_qs}});

    // Access and type refusals; an empty value only takes the focus.
    for (auto [index, read, key] : std::vector<std::tuple<const char16_t*, bool, const char*>>{
             {u"6041", false, "210992"}, {u"2103", true, "210990"}, {u"2104", true, "210991"}}) {
        Select(QString::fromUtf16(index), u"0"_qs);
        SetValue(u"1"_qs);
        Dialogs().ExpectBox(1);
        // The flag picks the direction that is refused: 6041 is read only and so is written, while
        // 2103 and 2104 are read.
        read ? dialog->ReadSdo() : dialog->WriteSdo();
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(key));
    }
    Link().sent.clear();
    SetValue(QString());
    dialog->WriteSdo();
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(CanopenSdoDebugTest, FailedRegisterWritesEndTheRequest) {
    dialog->StartMonitor();
    Select(u"6041"_qs, u"0"_qs);
    // The second register write fails. It is still recorded, so two entries are found, and the
    // remaining two of the read are not sent.
    Link().waitFailAt = 2;
    dialog->ReadSdo();
    EXPECT_EQ(Writes().size(), 2);
    EXPECT_EQ(LastResult(), Text("210556"));
    EXPECT_EQ(dialog->GetPending(), Dlg::Pending::None);
    // The link counts its calls through the whole test, so the next call is the count so far plus
    // one. The repeated command is past that number and succeeds.
    Link().waitFailAt = Link().waitCalls + 1;
    dialog->SendNmtCommand(kNmtStop);
    EXPECT_EQ(LastResult(), Text("210989"));
    dialog->SendNmtCommand(kNmtStop);
    EXPECT_EQ(LastResult(), Text("3976001"));
    // A command needs just two registers, the node and then SD361; 259 is 0x0103, in the place
    // where a read writes 0x0101.
    EXPECT_EQ(Writes().mid(Writes().size() - 2),
              (QStringList{u"WriteWait SD354=3"_qs, u"WriteWait SD361=259"_qs}));
}

TEST_F(CanopenSdoDebugTest, DiagnosisShowsTheNodeAndRefusesRequestsToAnOfflineOne) {
    dialog->StartMonitor();
    // The code comes as a signed number: 65536 - 32464 = 33072, which is 0x8130. The 17 of SD350
    // is shown as 0x11.
    Deliver({{u"D7803"_qs, u"127"_qs},
             {u"SD365"_qs, u"3"_qs},
             {u"SD366"_qs, u"4"_qs},
             {u"SD348"_qs, u"3"_qs},
             {u"SD349"_qs, u"-32464"_qs},
             {u"SD350"_qs, u"17"_qs}});
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_STATE)->text(), Text("210986"));
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_STEP)->text(), u"4"_qs);
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_DIAGNOSIS)->text(), Text("210981") + u": 0x8130"_qs);
    auto* emergencies = Get<QTreeWidget>(Dlg::IDC_EMCY);
    ASSERT_EQ(emergencies->topLevelItemCount(), 1);
    EXPECT_EQ(emergencies->topLevelItem(0)->text(2), u"0x11"_qs);
    // With the first one, 21 different codes have been delivered by the end of the loop. The list
    // holds 17, so its length is limited.
    for (int code = 1; code <= 20; ++code)
        Deliver({{u"D7803"_qs, u"5"_qs}, {u"SD348"_qs, u"3"_qs}, {u"SD349"_qs, QString::number(code)}});
    EXPECT_EQ(emergencies->topLevelItemCount(), 17);

    // A mode-0 list is not sent again for the same node; another node empties the list.
    Link().calls.clear();
    dialog->OnTimer();
    EXPECT_EQ(Link().calls, (QStringList{u"ReadWatchElemValue"_qs}));
    // The second entry is node 7, so the state is now watched in D7807 and the register list has
    // to be sent again.
    Get<QComboBox>(Dlg::IDC_NODE)->setCurrentIndex(1);
    EXPECT_EQ(emergencies->topLevelItemCount(), 0);
    dialog->OnTimer();
    EXPECT_EQ(Link().calls,
              (QStringList{u"ReadWatchElemValue"_qs, u"WriteWatchElem"_qs, u"ReadWatchElemValue"_qs}));
    EXPECT_TRUE(Watched().contains(u"D7807"_qs));

    // 255 shows the node as offline. The message of the state field is then also the one with
    // which all three requests are refused.
    Deliver({{u"D7807"_qs, u"255"_qs}});
    EXPECT_EQ(Get<QLineEdit>(Dlg::IDC_STATE)->text(), Text("210987"));
    Link().sent.clear();
    for (int i = 0; i < 3; ++i)
        Dialogs().ExpectBox(1);
    dialog->SendNmtCommand(kNmtStart);
    dialog->ReadSdo();
    // An empty value would end the write without a box, and the third expected box would be
    // missing.
    SetValue(u"1"_qs);
    dialog->WriteSdo();
    EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 3),
              (QStringList{u"210987"_qs, u"210987"_qs, u"210987"_qs}));
    EXPECT_TRUE(Writes().isEmpty());

    // Unlike an empty SD361 during a read, an empty state register stops the monitoring.
    Deliver({{u"D7807"_qs, u""_qs}});
    EXPECT_FALSE(dialog->IsMonitoring()) << "an empty state register";
    EXPECT_EQ(LastResult(), Text("210984"));
}

TEST_F(CanopenSdoDebugTest, NmtButtonsFollowTheNoAccessWhileRunningSettingAndFailuresStop) {
    network.master.bNoAccessWhileRunning = 1;
    dialog->StartMonitor();
    EXPECT_FALSE(Get<QPushButton>(Dlg::IDC_NMT_STOP)->isEnabled());
    dialog->StopMonitor();
    // The setting is changed while the monitor is stopped, and the button follows it at the next
    // start.
    network.master.bNoAccessWhileRunning = 0;
    dialog->StartMonitor();
    EXPECT_TRUE(Get<QPushButton>(Dlg::IDC_NMT_STOP)->isEnabled());
    EXPECT_FALSE(Link().calls.contains(u"ClearWatchCommand"_qs));
    platform::PostMessage(dialog.get(), WM_COMM_WATCH_DONE, 2, 73);
    // Delivers the posted message at once, as no event loop runs here.
    QCoreApplication::sendPostedEvents(dialog.get());
    EXPECT_FALSE(dialog->IsMonitoring());
    EXPECT_EQ(LastResult(), Text("210984")) << "into the results, no box";
    dialog->OnCancel();
    EXPECT_TRUE(Link().calls.contains(u"ReleaseMonitorBuffer"_qs));
}

} // namespace
