// The master sheet: its settings page and the PDO register assignment of its node list page, with the
// assign and PDO address dialogs, on a working copy that OK writes back.
#include "canopenwindow.h"

#include "ladrion/canopen/canopenmasterassigndlg.h"
#include "ladrion/canopen/canopenmasterdlg.h"
#include "ladrion/canopen/canopenmasterpdoaddrdlg.h"
#include "ladrion/canopen/pdoregistertext.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using S = CCanopenMasterSettingDlg;
using A = CCanopenMasterAddrDlg;

// Runs the master sheet on a network built in memory and checks what reaches that network after OK
// or Cancel. Two helpers make PDOs and slaves from lists of bit lengths. The fixture's Run() opens
// a fresh sheet on the shared network, hands it to the test's function while DoModal blocks, and
// returns the button's result. Inside that function the node list page has to be activated before
// its controls are used, and a box has to be expected before the click that raises it. The assign
// and PDO address dialogs are also run alone, without the sheet.
tagCanPdo Pdo(quint16 index, std::initializer_list<quint32> bits) {
    tagCanPdo pdo;
    pdo.wCommIndex = index;
    // The mapping index lies 0x200 above the communication index: 0x1400 gives 0x1600, and 0x1800
    // gives 0x1A00.
    pdo.wMapIndex = quint16(index + 0x200);
    quint32 total = 0;
    quint8 sub = 1;
    for (quint32 b : bits) {
        tagCanMapping mapping;
        // Objects share the index 0x6000 in both directions and differ only in their sub-index,
        // counted from 1.
        mapping.wIndex = 0x6000;
        mapping.bySubIndex = sub++;
        mapping.dwBits = b;
        pdo.arrMapping.push_back(mapping);
        total += b;
    }
    // The sum is narrowed to 8 bits, so the lengths passed in must add up to less than 256. The
    // largest list used here makes 80.
    pdo.byBits = quint8(total);
    return pdo;
}

// Makes a slave with one receive PDO at 0x1400 and one transmit PDO at 0x1800. The mapped flag
// decides whether the node list page shows it as configured or unconfigured. Registers are not set
// here, so a test that depends on certain ones writes them itself.
tagCanSlave Slave(int nodeId, std::initializer_list<quint32> rxBits, std::initializer_list<quint32> txBits,
                  bool mapped) {
    tagCanSlave slave;
    slave.byNodeId = quint8(nodeId);
    slave.strProductName = u"Node %1"_qs.arg(nodeId);
    slave.strEdsFile = u"iocoupler.eds"_qs;
    slave.lstRxPdo.push_back(Pdo(0x1400, rxBits));
    slave.lstTxPdo.push_back(Pdo(0x1800, txBits));
    slave.bPdoMapped = mapped;
    return slave;
}

TEST(PdoRegisterTextTest, EightBitObjectsShareARegisterOnlyOnTheBuiltInMaster) {
    tagCanPdo pdo = Pdo(0x1400, {8, 8, 16});
    pdo.wFirstReg = 100;
    // The two bytes fill the low and high half of D100 and the word follows in D101. With the
    // second argument true each object takes a register of its own, which moves the word to D102.
    EXPECT_EQ(PdoRegisterTexts(pdo, false), (QStringList{u"D100_L"_qs, u"D100_H"_qs, u"D101"_qs}));
    EXPECT_EQ(PdoRegisterTexts(pdo, true), (QStringList{u"D100"_qs, u"D101"_qs, u"D102"_qs}));
    tagCanPdo mixed = Pdo(0x1800, {8, 32, 24, 16});
    mixed.wFirstReg = 10;
    // The 32 bit object cannot use the free half of D10 and starts at D11. The 24 bit length gets
    // no register and uses none up, so the word lands in D13 directly after D11 and D12.
    EXPECT_EQ(PdoRegisterTexts(mixed, false), (QStringList{u"D10_L"_qs, u"D11,D12"_qs, u"-"_qs, u"D13"_qs}));
}

class CanopenMasterDlgTest : public CanopenWindowFixture {
protected:
    void SetUp() override {
        CanopenWindowFixture::SetUp();
        ASSERT_TRUE(StartIde());
        // A valid node number and baud rate to start from; without them OK would be refused in
        // tests that are about something else.
        network.byNodeId = 1;
        network.byBaudIndex = 2;
    }
    // Runs the sheet on the network; act works on it while it shows.
    int Run(std::function<void(CCanopenMasterDlg&)> act) {
        // Each call makes a new sheet, so a second Run sees only what the first one wrote back to
        // the network.
        CCanopenMasterDlg sheet(u"Master"_qs);
        sheet.SetSource(&network);
        // Queued before DoModal, which does not return until the sheet closes. The function
        // therefore has to finish with an Ok or Cancel that the sheet accepts.
        AnswerNextModal([&](QWidget*) { act(sheet); });
        return sheet.DoModal();
    }
    template <typename T> static T* At(CCanopenMasterDlg& sheet, int id) { return Control<T>(&sheet, id); }
    static QLineEdit* Edit(CCanopenMasterDlg& sheet, int id) { return At<QLineEdit>(sheet, id); }
    static void Ok(CCanopenMasterDlg& sheet) { QTest::mouseClick(sheet.GetButton(1), Qt::LeftButton); }
    static void Cancel(CCanopenMasterDlg& sheet) { QTest::mouseClick(sheet.GetButton(2), Qt::LeftButton); }
    // Setting the current item does not emit itemClicked, so the signal is sent by hand for
    // whatever listens to clicks.
    static void SelectRow(QTreeWidget* list, int row) {
        list->setCurrentItem(list->topLevelItem(row));
        emit list->itemClicked(list->topLevelItem(row), 0);
    }
    // Reads top level rows only, in the order shown.
    static QStringList Column(QTreeWidget* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(column));
        return texts;
    }
    // The box keys pile up over the whole test. A mark taken before a step lets mid(mark) return
    // just the boxes that came after it.
    qsizetype Mark() { return Dialogs().Keys().size(); }

    CanopenData network;
};

TEST_F(CanopenMasterDlgTest, BaudComboSkips800OnTheBuiltInMasterAndCountsUpwardsOnTheModule) {
    // On the built-in master the stored index counts 800 Kbit/s as 1 but the list leaves it out,
    // so rows from 1 on lie one below the index: 2 shows as row 1, and 10Kbps in row 7 is stored
    // as 8. On the module, row and index are the same. A stored 1 has no row and shows as -1.
    const struct {
        int module, stored, shown;
        const char16_t* choose;
        int expected;
    } cases[] = {{0, 2, 1, u"1Mbps", 0},
                 {0, 2, 1, u"10Kbps", 8},
                 {0, 1, -1, nullptr, 1},
                 {1, 3, 3, u"500Kbps", 5},
                 {1, 7, 7, nullptr, 7}};
    for (const auto& c : cases) {
        network.bTakenOver = c.module;
        network.byBaudIndex = quint8(c.stored);
        ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                      QComboBox* baud = At<QComboBox>(sheet, S::IDC_BAUD);
                      EXPECT_EQ(baud->count(), 8);
                      EXPECT_EQ(baud->currentIndex(), c.shown);
                      EXPECT_EQ(baud->itemText(0), c.module ? u"10Kbps"_qs : u"1Mbps"_qs);
                      if (c.shown == 1 && !c.module) {
                          EXPECT_EQ(baud->currentText(), u"500Kbps"_qs);
                      }
                      // Cases without a text leave the combo alone, which checks that a plain OK
                      // does not change the stored index.
                      if (c.choose)
                          baud->setCurrentText(QString::fromUtf16(c.choose));
                      Ok(sheet);
                  }),
                  CCanopenMasterDlg::IDOK);
        EXPECT_EQ(network.byBaudIndex, c.expected) << c.module << " " << c.stored;
    }
}

TEST_F(CanopenMasterDlgTest, ABaudIndexOfNoRateOpensMarkedAndOkWaitsForARate) {
    for (const int module : {0, 1}) {
        network.bTakenOver = module;
        network.byBaudIndex = 255; // an older record's 0
        ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                      QComboBox* baud = At<QComboBox>(sheet, S::IDC_BAUD);
                      EXPECT_EQ(baud->currentIndex(), -1);
                      EXPECT_FALSE(baud->placeholderText().isEmpty());
                      EXPECT_TRUE(IsFieldMarked(baud));
                      const qsizetype mark = Mark();
                      // OK raises one box and leaves the sheet open, so the rate can be chosen in
                      // the same run.
                      Dialogs().ExpectBox(platform::IDOK);
                      Ok(sheet);
                      ASSERT_EQ(Dialogs().Keys().mid(mark), QStringList{u"3998005"_qs});
                      EXPECT_TRUE(sheet.isVisible());
                      // Choosing a rate takes the mark away at once, before OK is pressed again.
                      baud->setCurrentIndex(2);
                      EXPECT_FALSE(IsFieldMarked(baud));
                      Ok(sheet);
                  }),
                  CCanopenMasterDlg::IDOK);
        // Row 2 is stored as 2 on the module but as 3 on the built-in master, whose list skips 800
        // Kbit/s.
        EXPECT_EQ(network.byBaudIndex, module ? 2 : 3) << module;
    }
    // 800 Kbit/s, which the built-in master does not offer, shows by name and is kept.
    network.bTakenOver = 0;
    // Unlike 255, this index names a real rate: the combo shows it as placeholder without a mark,
    // and OK goes through with nothing chosen.
    network.byBaudIndex = 1;
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  QComboBox* baud = At<QComboBox>(sheet, S::IDC_BAUD);
                  EXPECT_EQ(baud->placeholderText(), u"800Kbps"_qs);
                  EXPECT_FALSE(IsFieldMarked(baud));
                  Ok(sheet);
              }),
              CCanopenMasterDlg::IDOK);
    EXPECT_EQ(network.byBaudIndex, 1);
}

TEST_F(CanopenMasterDlgTest, SettingsAreCheckedInOrderAndTheModuleLayoutShowsOnlyItsControls) {
    // Occupies node 5, so that the master's number 5 below is refused as taken and not as out of
    // range.
    network.lstSlaves.push_back(Slave(5, {16}, {16}, true));
    network.master.bHeartbeatProducer = 1;
    const qsizetype mark = Mark();
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  // One wrong value for each field in turn, most of them just past a limit: 64
                  // where 63 is the highest node, 30001 where 30000 is the longest timeout.
                  const struct {
                      int field;
                      const char* text;
                  } refusals[] = {{S::IDC_NODE_ID, "64"},
                                  {S::IDC_NODE_ID, "5"},
                                  {S::IDC_HEARTBEAT_TIME, "9"},
                                  {S::IDC_SDO_TIMEOUT, "30001"},
                                  {S::IDC_MONITOR_START, "7801"}};
                  for (const auto& r : refusals) {
                      // The old text is put back after each refusal, so that one field at a time
                      // is wrong. A leftover error in an earlier field would be reported first and
                      // hide the next one.
                      const QString before = Edit(sheet, r.field)->text();
                      Edit(sheet, r.field)->setText(QString::fromLatin1(r.text));
                      Dialogs().ExpectBox(platform::IDOK);
                      Ok(sheet);
                      EXPECT_TRUE(sheet.isVisible()) << r.text;
                      // After a refusal the focus is on the field that has to be corrected.
                      EXPECT_EQ(sheet.focusWidget(), Edit(sheet, r.field)) << r.text;
                      Edit(sheet, r.field)->setText(before);
                  }
                  // The page refuses to be left as well.
                  Edit(sheet, S::IDC_NODE_ID)->setText(u"0"_qs);
                  // The same check guards the change of page: SetActivePage returns false and
                  // raises its own box.
                  Dialogs().ExpectBox(platform::IDOK);
                  EXPECT_FALSE(sheet.SetActivePage(1));
                  Edit(sheet, S::IDC_NODE_ID)->setText(u"9"_qs);
                  // SYNC is switched on first, then its period is tried on both sides of the
                  // limit: 4294968 is refused and 4294967 is accepted.
                  At<QCheckBox>(sheet, S::IDC_SYNC_PRODUCER)->click();
                  Edit(sheet, S::IDC_SYNC_PERIOD)->setText(u"4294968"_qs);
                  Dialogs().ExpectBox(platform::IDOK);
                  Ok(sheet);
                  Edit(sheet, S::IDC_SYNC_PERIOD)->setText(u"4294967"_qs);
                  Edit(sheet, S::IDC_SDO_TIMEOUT)->setText(u"30000"_qs);
                  Ok(sheet);
              }),
              CCanopenMasterDlg::IDOK);
    // Seven boxes in the order of the steps: five from the table, one from the refused page change
    // and one from the period. Only the node number already taken has a key of its own.
    EXPECT_EQ(Dialogs().Keys().mid(mark), (QStringList{u"210365"_qs, u"210962"_qs, u"210365"_qs, u"210365"_qs,
                                                       u"210365"_qs, u"210365"_qs, u"210365"_qs}));
    // Boxes and keys run in step, so mark is the box for node 64 and mark + 3 the one for the
    // timeout. Each text has to name the limit that was broken.
    EXPECT_TRUE(Dialogs().Boxes()[size_t(mark)].text.contains(u"63"_qs));
    EXPECT_TRUE(Dialogs().Boxes()[size_t(mark + 3)].text.contains(u"30000"_qs));
    EXPECT_EQ(network.byNodeId, 9);
    EXPECT_EQ(network.master.wSdoTimeout, 30000);
    EXPECT_EQ(network.master.dwSyncPeriod, 4294967u);
    EXPECT_EQ(network.master.bSyncProducer, 1);

    network.bTakenOver = 1;
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  EXPECT_TRUE(At<QCheckBox>(sheet, S::IDC_DOWNLOAD_SDO)->isVisible());
                  // Looked up as plain widgets because the list mixes kinds of controls and only
                  // their visibility matters.
                  for (int id : {1826, 1840, 1841, 1812, 1842, 1056, 1057, 1394, 1267})
                      EXPECT_FALSE(At<QWidget>(sheet, id)->isVisible()) << id;
                  EXPECT_TRUE(Edit(sheet, S::IDC_SYNC_PERIOD)->isVisible());
                  Cancel(sheet);
              }),
              CCanopenMasterDlg::IDCANCEL);
}

TEST_F(CanopenMasterDlgTest, NodesAreConfiguredAutomaticallyOrByHandAndReassignedFromTheStarts) {
    network.master.bAutoAssign = 1;
    network.master.wRxMappingStart = 7000;
    network.master.wTxMappingStart = 7400;
    tagCanSlave configured = Slave(2, {16, 16}, {32}, true);
    configured.lstRxPdo[0].wFirstReg = 110;
    // The last register is set beyond the 111 that two words from 110 would reach. This shows
    // below that a new node is placed after the recorded end and not after the computed one.
    configured.lstRxPdo[0].wLastReg = 120;
    network.lstSlaves.push_back(configured);
    network.lstSlaves.push_back(Slave(3, {8, 8, 16}, {16}, false));
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  ASSERT_TRUE(sheet.SetActivePage(1));
                  auto* unconfigured = At<QTreeWidget>(sheet, A::IDC_UNCONFIGURED);
                  auto* nodes = At<QTreeWidget>(sheet, A::IDC_CONFIGURED);
                  EXPECT_EQ(Column(nodes, 0), QStringList{u"2"_qs});
                  EXPECT_EQ(Column(unconfigured, 1), QStringList{u"Node 3"_qs});
                  // The rows are worked out from the first register and the bit lengths, so the
                  // recorded end of 120 does not show here.
                  EXPECT_EQ(Column(At<QTreeWidget>(sheet, A::IDC_RX_REGISTERS), 0),
                            (QStringList{u"D110"_qs, u"D111"_qs}));
                  // Adding needs a selected row in the unconfigured list.
                  EXPECT_FALSE(At<QPushButton>(sheet, A::IDC_ADD)->isEnabled());
                  // The new start does not affect the node added next, which still goes behind the
                  // registers in use. It takes effect when everything is reassigned.
                  Edit(sheet, A::IDC_RX_START)->setText(u"100"_qs);
                  SelectRow(unconfigured, 0);
                  ASSERT_TRUE(At<QPushButton>(sheet, A::IDC_ADD)->isEnabled());
                  At<QPushButton>(sheet, A::IDC_ADD)->click();
                  EXPECT_EQ(Column(nodes, 0), (QStringList{u"2"_qs, u"3"_qs}));
                  // The added node becomes the current one, which is why the register list now
                  // shows its objects.
                  EXPECT_EQ(nodes->currentItem(), nodes->topLevelItem(1));
                  // Node 2 ends at 120, so node 3 begins at 121: both bytes share D121 and the
                  // word takes D122.
                  EXPECT_EQ(Column(At<QTreeWidget>(sheet, A::IDC_RX_REGISTERS), 0),
                            (QStringList{u"D121_L"_qs, u"D121_H"_qs, u"D122"_qs}));

                  // Reassigning asks, then lays every configured node out from the starts.
                  Dialogs().ExpectBox(platform::IDOK);
                  At<QPushButton>(sheet, A::IDC_REASSIGN)->click();
                  Ok(sheet);
              }),
              CCanopenMasterDlg::IDOK);
    EXPECT_EQ(Dialogs().Keys().last(), u"210978"_qs);
    EXPECT_EQ(network.master.wRxMappingStart, 100);
    // From 100, node 2 needs two words and gets 100 to 101, so node 3 starts at 102. Its old end
    // of 120 is replaced as well.
    EXPECT_EQ(network.lstSlaves[0].lstRxPdo[0].wFirstReg, 100);
    EXPECT_EQ(network.lstSlaves[0].lstRxPdo[0].wLastReg, 101);
    EXPECT_EQ(network.lstSlaves[1].lstRxPdo[0].wFirstReg, 102);
    EXPECT_EQ(network.lstSlaves[1].bPdoMapped, 1);
    // The transmit side is laid out in the same way from its own start: the 32 bit object takes
    // 7400 and 7401, and node 3 follows at 7402.
    EXPECT_EQ(network.lstSlaves[0].lstTxPdo[0].wFirstReg, 7400);
    EXPECT_EQ(network.lstSlaves[1].lstTxPdo[0].wFirstReg, 7402);

    // By hand: "-" frees the node's registers, "+" asks for its starts.
    network.master.bAutoAssign = 0;
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  ASSERT_TRUE(sheet.SetActivePage(1));
                  auto* nodes = At<QTreeWidget>(sheet, A::IDC_CONFIGURED);
                  // Row 1 is node 3. Removing it moves it back to the unconfigured list, where it
                  // is the only row.
                  nodes->setCurrentItem(nodes->topLevelItem(1));
                  At<QPushButton>(sheet, A::IDC_REMOVE)->click();
                  auto* unconfigured = At<QTreeWidget>(sheet, A::IDC_UNCONFIGURED);
                  SelectRow(unconfigured, 0);
                  // The assign dialog opens while the sheet is still up, so its answer is queried
                  // for inside the sheet's own function, before the click on the add button.
                  AnswerNextModal([](QWidget* assign) {
                      const auto field = [&](int id) { return Control<QLineEdit>(assign, id); };
                      using D = CCanopenMasterAssignDlg;
                      EXPECT_EQ(field(D::IDC_RX_START)->text(), u"0"_qs);
                      EXPECT_EQ(field(D::IDC_RX_END)->text(), u"1"_qs); // 8 + 8 + 16 bits: two words
                      // The 16 transmit bits need one word, so start and end are the same
                      // register.
                      EXPECT_EQ(field(D::IDC_TX_START)->text(), u"0"_qs);
                      EXPECT_EQ(field(D::IDC_TX_END)->text(), u"0"_qs);
                      QTest::keyClicks(field(D::IDC_RX_START), u"300"_qs);
                      // The end follows the start while it is typed: 300 plus two words less one.
                      EXPECT_EQ(field(D::IDC_RX_END)->text(), u"301"_qs);
                      Press(assign, 1);
                  });
                  At<QPushButton>(sheet, A::IDC_ADD)->click();
                  Ok(sheet);
              }),
              CCanopenMasterDlg::IDOK);
    EXPECT_EQ(network.lstSlaves[1].lstRxPdo[0].wFirstReg, 300);
    // The transmit start was left as proposed, and 0 is accepted and stored as a register like the
    // others.
    EXPECT_EQ(network.lstSlaves[1].lstTxPdo[0].wFirstReg, 0);
    EXPECT_EQ(network.master.bAutoAssign, 0);
}

TEST_F(CanopenMasterDlgTest, ARegisterRowDoubleClickedSetsItsPdosStartByHand) {
    network.master.bAutoAssign = 0;
    tagCanSlave slave = Slave(2, {16, 16}, {16}, true);
    // A second receive PDO, so that the row's own PDO can be told apart from the first one of the
    // node.
    slave.lstRxPdo.push_back(Pdo(0x1401, {32}));
    network.lstSlaves.push_back(slave);
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  ASSERT_TRUE(sheet.SetActivePage(1));
                  auto* registers = At<QTreeWidget>(sheet, A::IDC_RX_REGISTERS);
                  // One row for each mapped object: two words of the first PDO and one double word
                  // of the second.
                  ASSERT_EQ(registers->topLevelItemCount(), 3);
                  AnswerNextModal([](QWidget* d) {
                      using D = CCanopenMasterPdoAddrDlg;
                      // The dialog belongs to the PDO of the clicked row: 0x1401 + 0x200 is 1601,
                      // shown in hexadecimal.
                      EXPECT_EQ(Control<QLineEdit>(d, D::IDC_MAP_INDEX)->text(), u"1601"_qs);
                      QLineEdit* start = Control<QLineEdit>(d, D::IDC_START);
                      start->selectAll();
                      QTest::keyClicks(start, u"40"_qs);
                      Press(d, 1);
                  });
                  // The third row is the second PDO's object.
                  QTreeWidgetItem* row = registers->topLevelItem(2);
                  // The click point is taken from the visible rectangle, so the row has to be
                  // scrolled into view first.
                  registers->scrollToItem(row);
                  const QPoint at = registers->visualItemRect(row).center();
                  QTest::mouseClick(registers->viewport(), Qt::LeftButton, {}, at);
                  QTest::mouseDClick(registers->viewport(), Qt::LeftButton, {}, at);
                  // The list is refreshed as soon as the dialog closes, while the network itself
                  // changes only with OK on the sheet.
                  EXPECT_EQ(registers->topLevelItem(2)->text(0), u"D40,D41"_qs);
                  Ok(sheet);
              }),
              CCanopenMasterDlg::IDOK);
    EXPECT_EQ(network.lstSlaves[0].lstRxPdo[1].wFirstReg, 40);
    // The end is stored along with the start: 32 bits from D40 reach D41.
    EXPECT_EQ(network.lstSlaves[0].lstRxPdo[1].wLastReg, 41);
}

TEST_F(CanopenMasterDlgTest, AssignAndPdoAddressDialogsPutBackAStartBeyondD7999) {
    CCanopenMasterAssignDlg assign(4, u"Drive"_qs, 4, 1);
    AnswerNextModal([](QWidget* d) {
        using D = CCanopenMasterAssignDlg;
        QLineEdit* start = Control<QLineEdit>(d, D::IDC_RX_START);
        start->selectAll();
        QTest::keyClicks(start, u"7996"_qs);
        // Four receive words from 7996 end exactly at 7999, the last register allowed.
        EXPECT_EQ(Control<QLineEdit>(d, D::IDC_RX_END)->text(), u"7999"_qs);
        start->setText(u"7997"_qs);
        // setText does not emit textEdited, so the signal is sent by hand to make the dialog react
        // as it does to typing. From 7997 the four words would end at 8000, and the field goes
        // back to the last valid start.
        emit start->textEdited(start->text());
        EXPECT_EQ(start->text(), u"7996"_qs);
        Press(d, 1);
    });
    ASSERT_EQ(assign.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(assign.GetRxStart(), 7996);

    // Starts at register 20 with 48 bits, which makes three words and ends at D22.
    CCanopenMasterPdoAddrDlg address(20, 48, 0x1600);
    AnswerNextModal([](QWidget* d) {
        using D = CCanopenMasterPdoAddrDlg;
        EXPECT_EQ(Control<QLineEdit>(d, D::IDC_MAP_INDEX)->text(), u"1600"_qs);
        EXPECT_EQ(Control<QLineEdit>(d, D::IDC_WORDS)->text(), u"3"_qs);
        EXPECT_EQ(Control<QLineEdit>(d, D::IDC_LAST_REGISTER)->text(), u"D22"_qs);
        QLineEdit* start = Control<QLineEdit>(d, D::IDC_START);
        start->setText(u"7998"_qs);
        // Three words from 7998 would end at 8000, so the field returns to 20, the start the
        // dialog was opened with.
        emit start->textEdited(start->text());
        EXPECT_EQ(start->text(), u"20"_qs);
        start->setText(u"500"_qs);
        emit start->textEdited(start->text());
        EXPECT_EQ(Control<QLineEdit>(d, D::IDC_FIRST_REGISTER)->text(), u"D500"_qs);
        EXPECT_EQ(Control<QLineEdit>(d, D::IDC_LAST_REGISTER)->text(), u"D502"_qs);
        Press(d, 1);
    });
    ASSERT_EQ(address.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(address.GetStart(), 500);
}

TEST_F(CanopenMasterDlgTest, OkWritesTheWholeCopyAndCancelNothing) {
    network.lstSlaves.push_back(Slave(2, {16}, {16}, true));
    network.lstSlaves[0].bSyncProducer = 1;
    // The whole network is compared as bytes, so a change to a value the test did not think of
    // would show as well.
    const QByteArray before = NetworkBytes(network);
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  Edit(sheet, S::IDC_NODE_ID)->setText(u"7"_qs);
                  ASSERT_TRUE(sheet.SetActivePage(1));
                  // Both pages are edited before Cancel, which has to throw away the changes of
                  // the page left behind as well as those of the current one.
                  At<QCheckBox>(sheet, A::IDC_AUTO_ASSIGN)->setChecked(false);
                  Cancel(sheet);
              }),
              CCanopenMasterDlg::IDCANCEL);
    EXPECT_EQ(NetworkBytes(network), before);

    // Only a page that was shown is checked: a start beyond D7500 stops OK once its page was visited.
    network.master.bAutoAssign = 1;
    network.master.wRxMappingStart = 7600;
    // The node list page is not opened in this run, so the start of 7600 passes unchecked.
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) { Ok(sheet); }), CCanopenMasterDlg::IDOK);
    const qsizetype refused = Mark();
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  // Visiting the page is enough to have it checked, even with nothing edited on
                  // it. The limit itself, 7500, is then accepted.
                  sheet.SetActivePage(1);
                  Dialogs().ExpectBox(platform::IDOK);
                  Ok(sheet);
                  EXPECT_TRUE(sheet.isVisible());
                  Edit(sheet, A::IDC_RX_START)->setText(u"7500"_qs);
                  Ok(sheet);
              }),
              CCanopenMasterDlg::IDOK);
    EXPECT_EQ(Dialogs().Keys().mid(refused), QStringList{u"210365"_qs});
    EXPECT_EQ(network.master.wRxMappingStart, 7500);

    // Taking SYNC over from a slave asks; confirmed, the slave stops producing it.
    const qsizetype mark = Mark();
    ASSERT_EQ(Run([&](CCanopenMasterDlg& sheet) {
                  // Node 2 already produces SYNC, so ticking the box asks first; the expected
                  // answer confirms it.
                  Dialogs().ExpectBox(platform::IDOK);
                  At<QCheckBox>(sheet, S::IDC_SYNC_PRODUCER)->click();
                  EXPECT_TRUE(Edit(sheet, S::IDC_SYNC_PERIOD)->isEnabled());
                  Ok(sheet);
              }),
              CCanopenMasterDlg::IDOK);
    EXPECT_EQ(Dialogs().Keys().mid(mark), QStringList{u"210963"_qs});
    // The question has to name the node that would lose SYNC.
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"2"_qs));
    EXPECT_EQ(network.master.bSyncProducer, 1);
    // Both flags change together on OK, which leaves the master as the only SYNC producer in this
    // network.
    EXPECT_EQ(network.lstSlaves[0].bSyncProducer, 0);
}

} // namespace
