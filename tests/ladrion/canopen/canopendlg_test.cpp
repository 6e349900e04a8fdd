// The CAN port dialog on both record kinds, and the project tree's CAN node opening it.
#include "canopenwindow.h"

#include "ladrion/canopen/canopendlg.h"

#include "baslet/fieldbus/canopensetting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

// Runs the CAN port dialog modally on a network record or a port record and checks what OK stores
// and what Cancel leaves alone. Run installs the action first and then blocks in DoModal, so the
// action has to end by pressing button 1 (OK) or 2 (Cancel). Checks on controls therefore sit
// inside the action, checks on the stored record after Run. The last test opens the dialog by a
// double click on the project tree's CAN node, where the record is the open project's own.
class CanOpenDlgTest : public CanopenWindowFixture {
protected:
    // Runs the dialog on the record; act works on it while it shows.
    template <typename Record> int Run(Record& record, std::function<void(QWidget*)> act) {
        CCanOpenDlg dialog;
        dialog.SetRecord(&record);
        AnswerNextModal(std::move(act));
        return dialog.DoModal();
    }
    static QComboBox* Protocol(QWidget* d) { return Control<QComboBox>(d, CCanOpenDlg::IDC_PROTOCOL); }
    static QComboBox* Baud(QWidget* d) { return Control<QComboBox>(d, CCanOpenDlg::IDC_BAUD); }
    static QLineEdit* Edit(QWidget* d, int id) { return Control<QLineEdit>(d, id); }
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted here by hand.
    static void ChooseProtocol(QWidget* d, int position) {
        Protocol(d)->setCurrentIndex(position);
        emit Protocol(d)->activated(position);
    }
    // Presses OK while the dialog shows a refusal: it must stay open, then Cancel closes it.
    static void OkRefused(QWidget* d) {
        // The refusal shows a message box, so the caller has to queue its answer first.
        Press(d, 1);
        EXPECT_TRUE(d->isVisible());
    }
};

// The list leaves out 800Kbps, which is stored as 1. Position 0 therefore stands for 0 and a later
// position p for p + 1: stored 2 shows at 1, and choosing 4 stores 5. A stored 1 has no position,
// so nothing is selected, and OK without a choice must leave the 1 alone.
TEST_F(CanOpenDlgTest, NetworkRecordBaudPositionsSkip800AndAStored800IsKept) {
    ASSERT_TRUE(StartIde());
    const struct {
        int stored;
        int shown; // -1: no selection
        // -2 leaves the list untouched, so OK is pressed on what the dialog itself showed.
        int chosen;
        int expected;
    } cases[] = {{2, 1, 0, 0}, {2, 1, 4, 5}, {8, 7, -2, 8}, {1, -1, -2, 1}, {1, -1, 1, 2}};
    for (const auto& c : cases) {
        CanopenData network;
        network.byProtocol = 2;
        network.byNodeId = 1;
        network.byBaudIndex = quint8(c.stored);
        ASSERT_EQ(Run(network,
                      [&](QWidget* d) {
                          EXPECT_EQ(Baud(d)->count(), 8);
                          EXPECT_EQ(Baud(d)->currentIndex(), c.shown) << c.stored;
                          if (c.shown == 1) {
                              EXPECT_EQ(Baud(d)->currentText(), u"500Kbps"_qs);
                          }
                          EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_SYNC_COB_ID)->text(), u"0x80"_qs);
                          if (c.chosen >= 0)
                              Baud(d)->setCurrentIndex(c.chosen);
                          Press(d, 1);
                      }),
                  CCanOpenDlg::IDOK);
        EXPECT_EQ(network.byBaudIndex, c.expected) << c.stored << " " << c.chosen;
    }
}

// Here 6 is 500Kbps and 7 is 800Kbps, against 2 and 1 in the network record, so the numbers of the
// two baud fields are not interchangeable.
TEST_F(CanOpenDlgTest, PortRecordCountsItsRatesUpwardsAndShowsTheModulesSyncCobId) {
    ASSERT_TRUE(StartIde());
    tagCanopenSetting setting;
    setting.byProtocol = 1;
    setting.byStation = 9;
    setting.byBaud = 6;
    setting.module.wMasterParam3 = 0x1AB;
    ASSERT_EQ(Run(setting,
                  [](QWidget* d) {
                      EXPECT_EQ(Baud(d)->currentText(), u"500Kbps"_qs);
                      EXPECT_EQ(Baud(d)->itemText(0), u"10Kbps"_qs);
                      EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_SYNC_COB_ID)->text(), u"0x1AB"_qs);
                      EXPECT_FALSE(Edit(d, CCanOpenDlg::IDC_SYNC_COB_ID)->isEnabled());
                      Baud(d)->setCurrentText(u"800Kbps"_qs);
                      // setText works on a disabled edit too; the typed 0x7 shows that OK ignores
                      // the field's text.
                      Edit(d, CCanOpenDlg::IDC_SYNC_COB_ID)->setText(u"0x7"_qs);
                      Press(d, 1);
                  }),
              CCanOpenDlg::IDOK);
    EXPECT_EQ(setting.byBaud, 7);
    EXPECT_EQ(setting.byStation, 9);
    EXPECT_EQ(setting.module.wMasterParam3, 0x1AB) << "the COB-ID is never written back";
}

TEST_F(CanOpenDlgTest, ProtocolRulesEnableTheFieldsAndAMasterStartsAtNode63) {
    ASSERT_TRUE(StartIde());
    CanopenData network;
    network.byProtocol = 1;
    network.byNodeId = 12;
    ASSERT_EQ(Run(network,
                  [](QWidget* d) {
                      EXPECT_EQ(Protocol(d)->count(), 4);
                      EXPECT_EQ(Protocol(d)->itemText(2), CanopenFixture::Text("3975000"));
                      // Protocol 2, the master, comes last because the node id check after the
                      // loop reads what choosing it left behind.
                      const struct {
                          int p;
                          bool sync, node, baud;
                      } rules[] = {{0, false, false, false},
                                   {1, false, true, true},
                                   {3, false, true, true},
                                   {2, true, false, true}};
                      for (const auto& r : rules) {
                          ChooseProtocol(d, r.p);
                          EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_SYNC_PERIOD)->isEnabled(), r.sync) << r.p;
                          EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_HEARTBEAT)->isEnabled(), r.sync) << r.p;
                          EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_NODE_ID)->isEnabled(), r.node) << r.p;
                          EXPECT_EQ(Baud(d)->isEnabled(), r.baud) << r.p;
                      }
                      // Choosing the master replaced the 12 by 63. Going back to protocol 1 does
                      // not bring the 12 back, so OK stores 63.
                      EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_NODE_ID)->text(), u"63"_qs);
                      ChooseProtocol(d, 1);
                      EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_NODE_ID)->text(), u"63"_qs);
                      Press(d, 1);
                  }),
              CCanOpenDlg::IDOK);
    EXPECT_EQ(network.byProtocol, 1);
    EXPECT_EQ(network.byNodeId, 63);

    // A port that was a master comes back to its own node id.
    network.byProtocol = 2;
    network.byNodeId = 7;
    ASSERT_EQ(Run(network,
                  [](QWidget* d) {
                      ChooseProtocol(d, 1);
                      Edit(d, CCanOpenDlg::IDC_NODE_ID)->setText(u"20"_qs);
                      // Returning to the master restores the record's 7, not the typed 20 nor the
                      // 63 a new master gets.
                      ChooseProtocol(d, 2);
                      EXPECT_EQ(Edit(d, CCanOpenDlg::IDC_NODE_ID)->text(), u"7"_qs);
                      Press(d, 2);
                  }),
              CCanOpenDlg::IDCANCEL);
}

// The node ids tried, 0 and 64, lie just outside the range 1 to 63.
TEST_F(CanOpenDlgTest, OutOfRangeValuesKeepTheDialogOpenAndCancelChangesNoByte) {
    ASSERT_TRUE(StartIde());
    // Whatever the protocol: the node id edit is disabled for protocol 0.
    for (const auto& [node, protocol] : {std::pair{"0", 0}, std::pair{"64", 1}}) {
        CanopenData network;
        network.byProtocol = quint8(protocol);
        ASSERT_EQ(Run(network,
                      [&](QWidget* d) {
                          Edit(d, CCanOpenDlg::IDC_NODE_ID)->setText(QString::fromLatin1(node));
                          Dialogs().ExpectBox(platform::IDOK);
                          OkRefused(d);
                          // A disabled edit cannot take the focus, so this is checked only where
                          // protocol 1 enables the node id.
                          if (protocol == 1) {
                              EXPECT_EQ(d->focusWidget(), Edit(d, CCanOpenDlg::IDC_NODE_ID));
                          }
                          Press(d, 2);
                      }),
                  CCanOpenDlg::IDCANCEL);
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().key, u"210315"_qs);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"1"_qs) &&
                    Dialogs().Boxes().back().text.contains(u"63"_qs));
    }

    // SYNC period and, on the network record, the 16-bit heartbeat time: the range message.
    tagCanopenSetting setting;
    setting.byProtocol = 2;
    setting.byStation = 5;
    CanopenData network;
    network.byProtocol = 2;
    network.byNodeId = 5;
    const tagCanopenSetting settingBefore = setting;
    ASSERT_EQ(Run(setting,
                  [&](QWidget* d) {
                      // 70000 is above 65535, the largest 16-bit value. The range is checked on OK
                      // and again when the protocol changes, hence the two boxes queued in this
                      // action.
                      Edit(d, CCanOpenDlg::IDC_SYNC_PERIOD)->setText(u"70000"_qs);
                      Dialogs().ExpectBox(platform::IDOK);
                      OkRefused(d);
                      Dialogs().ExpectBox(platform::IDOK);
                      ChooseProtocol(d, 1);
                      Press(d, 2);
                  }),
              CCanOpenDlg::IDCANCEL);
    // Only the last two keys count, because the node id refusals above have left theirs in the
    // list.
    EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 2), (QStringList{u"3963000"_qs, u"3963000"_qs}));
    EXPECT_EQ(setting.byProtocol, settingBefore.byProtocol);
    EXPECT_EQ(setting.module.wMasterParam2, settingBefore.module.wMasterParam2);

    // A comparison of bytes also catches a changed field that no check here names.
    const QByteArray before = NetworkBytes(network);
    ASSERT_EQ(Run(network,
                  [&](QWidget* d) {
                      Edit(d, CCanOpenDlg::IDC_HEARTBEAT)->setText(u"70000"_qs);
                      Dialogs().ExpectBox(platform::IDOK);
                      OkRefused(d);
                      // Now the values are in range, so the protocol change raises no box, and
                      // Cancel has three real edits to drop.
                      Edit(d, CCanOpenDlg::IDC_HEARTBEAT)->setText(u"900"_qs);
                      Edit(d, CCanOpenDlg::IDC_SYNC_PERIOD)->setText(u"25"_qs);
                      ChooseProtocol(d, 3);
                      Press(d, 2);
                  }),
              CCanOpenDlg::IDCANCEL);
    EXPECT_EQ(Dialogs().Keys().back(), u"3963000"_qs);
    EXPECT_EQ(NetworkBytes(network), before) << "Cancel leaves the record as it was";
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(CanOpenDlgTest, TheCanNodeOpensTheDialogAndAnotherProtocolRemovesTheNetworkItem) {
    ShowProject();
    AddNetworkItem();
    CanopenData& block = Info().CanopenData;
    ASSERT_EQ(block.byProtocol, 2);
    // Cleared so that the check after the double click shows that OK in the dialog marks the
    // project as changed.
    theApp.GetProjCenter()->SetModified(false);

    // Installed before the double click, because that returns only after the dialog has closed.
    AnswerNextModal([](QWidget* d) {
        EXPECT_EQ(Protocol(d)->currentIndex(), 2);
        Edit(d, CCanOpenDlg::IDC_HEARTBEAT)->setText(u"450"_qs);
        Press(d, 1);
    });
    DoubleClick(Tree(), CanNode());
    EXPECT_EQ(block.master.wHeartbeatTime, 450);
    EXPECT_EQ(CanNode()->childCount(), 1) << "a master keeps its network";
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());

    // Leaving the master role takes the network item out of the tree and clears byConfigured.
    AnswerNextModal([](QWidget* d) {
        ChooseProtocol(d, 1);
        Edit(d, CCanOpenDlg::IDC_NODE_ID)->setText(u"4"_qs);
        Press(d, 1);
    });
    DoubleClick(Tree(), CanNode());
    EXPECT_EQ(block.byProtocol, 1);
    EXPECT_EQ(block.byNodeId, 4);
    EXPECT_EQ(CanNode()->childCount(), 0);
    EXPECT_EQ(block.byConfigured, 0);
}

} // namespace
