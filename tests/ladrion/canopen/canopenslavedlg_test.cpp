// The slave sheet's node settings page, the device information and the consumer heartbeat dialogs.
#include "canopenwindow.h"

#include "ladrion/canopen/canopenslavedlg.h"
#include "ladrion/canopen/canopenslaveheartdlg.h"

#include "baslet/core/edshelpers.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopenstartup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using P = CCanopenSlaveSettingDlg;

// The fixture builds a network of two slaves from EDS files, and the tests drive the slave sheet
// and its sub-dialogs over it. Run opens the sheet modally and calls the test's function while it
// is up; that function fills the widgets, queues answers for the message boxes it expects and ends
// the sheet with a button. Refused input leaves the sheet open, so one session can try several
// values. Afterwards the tests compare the network's slaves and the ids of the boxes shown since
// set-up.
class CanopenSlaveDlgTest : public CanopenWindowFixture {
protected:
    void SetUp() override {
        CanopenWindowFixture::SetUp();
        OpenProject(u"MR935"_qs);
        network.byNodeId = 1;
        for (const auto& [file, node] :
             {std::pair{u"drive402.eds"_qs, 2}, std::pair{u"iocoupler.eds"_qs, 3}}) {
            tagCanSlave slave;
            slave.byNodeId = quint8(node);
            slave.strEdsFile = file;
            InitSlaveFromEds(slave, theApp.GetPublicPath(), network);
            BuildStartupSdos(slave, theApp.GetPublicPath(), false);
            // A slave is appended only when complete, so the drive (node 2) is position 0 and the
            // coupler (node 3) position 1, the numbers passed to Run.
            network.lstSlaves.push_back(slave);
        }
        // Taken last, so that boxes shown while the project opened are not counted by NewBoxes.
        mark = Dialogs().Keys().size();
    }
    int Run(int position, std::function<void(CCanopenSlaveDlg&)> act) {
        CCanopenSlaveDlg sheet(u"Slave"_qs);
        sheet.SetNetwork(&network, position);
        // Registered before DoModal, which blocks until the sheet closes. The sheet lives only
        // inside Run, so widget pointers must not leave the callback, and an ASSERT in the
        // callback leaves the callback but not the test.
        AnswerNextModal([&](QWidget*) { act(sheet); });
        return sheet.DoModal();
    }
    template <typename T> static T* At(QWidget* sheet, int id) { return Control<T>(sheet, id); }
    static QLineEdit* Edit(QWidget* sheet, int id) { return At<QLineEdit>(sheet, id); }
    static void Type(QLineEdit* edit, const QString& text) {
        // QLineEdit::setText does not emit textEdited, so the signal is sent by hand to run what
        // the sheet does on typing. Tests that call setText alone bypass that and put the value
        // straight before the check on OK.
        edit->setText(text);
        emit edit->textEdited(text);
    }
    // Button 1 is OK and button 2 is Cancel, as the results of Run show.
    static void Ok(CCanopenSlaveDlg& sheet) { QTest::mouseClick(sheet.GetButton(1), Qt::LeftButton); }
    QStringList NewBoxes() { return Dialogs().Keys().mid(mark); }
    // Gives the value that the start-up list writes to object 0x1005, the COB-ID of SYNC, or 0
    // without such an entry. Bit 30 makes the device a SYNC producer: 0x40000080 produces on
    // COB-ID 0x80, plain 0x80 does not.
    static quint32 SyncEntry(const tagCanSlave& slave) {
        for (const tagCanSdo& sdo : slave.arrSdo)
            if (sdo.wIndex == 0x1005)
                return sdo.dwValue;
        return 0;
    }

    CanopenData network;
    qsizetype mark = 0;
};

TEST_F(CanopenSlaveDlgTest, NodeIdTypingAndItsChecksWithTheCobIdsRecomputed) {
    const tagCanSlave before = network.lstSlaves[0];
    ASSERT_FALSE(before.lstRxPdo.empty());
    ASSERT_EQ(Run(0,
                  [&](CCanopenSlaveDlg& sheet) {
                      QLineEdit* id = Edit(&sheet, P::IDC_NODE_ID);
                      Type(id, u"70"_qs);
                      // Typing 70 is undone at once and the old id comes back, with no message
                      // box.
                      EXPECT_EQ(id->text(), u"2"_qs);
                      Type(id, u"5"_qs);
                      // The emergency COB-ID follows the node id while it is typed: 0x80 + 5 =
                      // 0x85.
                      EXPECT_EQ(Edit(&sheet, P::IDC_EMCY_COB_ID)->text(), u"0x85"_qs);
                      // 1 is the network's own node id and 3 the other slave's, both reported as
                      // taken; 0 is outside the range and gets the range message. That gives the
                      // three ids compared after the run.
                      for (const char* refused : {"1", "3", "0"}) {
                          id->setText(QString::fromLatin1(refused));
                          Dialogs().ExpectBox(platform::IDOK);
                          Ok(sheet);
                          EXPECT_TRUE(sheet.isVisible()) << refused;
                      }
                      id->setText(u"5"_qs);
                      Ok(sheet);
                  }),
              CCanopenSlaveDlg::IDOK);
    EXPECT_EQ(NewBoxes(), (QStringList{u"210962"_qs, u"210962"_qs, u"210365"_qs}));
    const tagCanSlave& slave = network.lstSlaves[0];
    EXPECT_EQ(slave.byNodeId, 5);
    EXPECT_EQ(slave.dwEmcyCobId, 0x85u);
    const QString eds = QDir(theApp.GetPublicPath()).filePath(slave.strEdsFile);
    // The PDO ids must be those of node 5, worked out from the slave's own EDS file.
    for (const tagCanPdo& pdo : slave.lstRxPdo)
        EXPECT_EQ(pdo.dwCobId, g_GetPdoId(5, pdo.wCommIndex, eds));
    // Shows that the ids really moved; the loop alone would also hold if the node id had no
    // influence on them.
    EXPECT_NE(slave.lstRxPdo[0].dwCobId, before.lstRxPdo[0].dwCobId);

    // The module's master takes node ids up to 31 only.
    network.bTakenOver = 1;
    ASSERT_EQ(Run(0,
                  [&](CCanopenSlaveDlg& sheet) {
                      EXPECT_TRUE(At<QRadioButton>(&sheet, P::IDC_NO_SUPERVISION)->isVisible());
                      EXPECT_FALSE(At<QCheckBox>(&sheet, P::IDC_RESTORE)->isVisible());
                      EXPECT_FALSE(At<QCheckBox>(&sheet, P::IDC_CHECK_VENDOR)->isEnabled());
                      Edit(&sheet, P::IDC_NODE_ID)->setText(u"32"_qs);
                      Dialogs().ExpectBox(platform::IDOK);
                      Ok(sheet);
                      // 32 still stands in the field and OK would refuse it again, so the sheet is
                      // left by Cancel.
                      QTest::mouseClick(sheet.GetButton(2), Qt::LeftButton);
                  }),
              CCanopenSlaveDlg::IDCANCEL);
    EXPECT_EQ(NewBoxes().last(), u"210365"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"31"_qs));
}

TEST_F(CanopenSlaveDlgTest, GuardingDisablesEveryConsumerAndTheDialogChecksItsEntries) {
    // Two heartbeat producers: the master, node 1, every 300, and the coupler, node 3, every 200.
    // A consumer's time is checked against the time of the producer it names.
    network.master.bHeartbeatProducer = 1;
    network.master.wHeartbeatTime = 300;
    network.lstSlaves[1].bHeartbeat = 1;
    network.lstSlaves[1].wHeartbeatTime = 200;
    // Each entry is enabled flag, producer node and time; 0, 0, 750 is an unused one.
    network.lstSlaves[0].arrConsumers = {{1, 3, 400}, {0, 0, 750}, {0, 0, 750}};
    {
        CCanopenSlaveHeartDlg dialog(network, 0, network.lstSlaves[0].arrConsumers);
        ASSERT_EQ(dialog.GetProducers().size(), 2u);
        EXPECT_EQ(dialog.GetProducers()[0].nodeId, 3);
        EXPECT_EQ(dialog.GetProducers()[1].nodeId, 1) << "the master comes last";
        AnswerNextModal([&](QWidget* d) {
            QTreeWidget* list = dialog.GetList();
            ASSERT_EQ(list->topLevelItemCount(), 3);
            EXPECT_EQ(list->topLevelItem(0)->text(1), u"3"_qs);
            // The producer by its drop-down list, the time by its edit; a click elsewhere commits.
            dialog.EditCell(list->topLevelItem(1), 1);
            // The editor depends on the column: a combo box for the producer, a line edit for the
            // time. It has to be fetched again after each EditCell.
            auto* combo = qobject_cast<QComboBox*>(dialog.GetEditor());
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->count(), 2);
            combo->setCurrentText(u"3"_qs);
            dialog.EditCell(list->topLevelItem(1), 2);
            // Opening the time cell committed the combo box, so the choice is already in the
            // item's text.
            EXPECT_EQ(list->topLevelItem(1)->text(1), u"3"_qs);
            qobject_cast<QLineEdit*>(dialog.GetEditor())->setText(u"500"_qs);
            SaveWindowPicture("LADRION_CANOPEN_HEART_PICTURE", d);
            // Entries 0 and 1 are now both enabled for node 3, which OK refuses with 210967.
            list->topLevelItem(1)->setCheckState(0, Qt::Checked);
            Dialogs().ExpectBox(platform::IDOK);
            Press(d, 1);
            EXPECT_TRUE(d->isVisible()) << "two entries of one producer";
            list->topLevelItem(1)->setText(1, u"1"_qs);
            // The entry now names the master, whose time is 300, so 100 is too short. The box
            // 210968 quotes the 300.
            list->topLevelItem(1)->setText(2, u"100"_qs);
            Dialogs().ExpectBox(platform::IDOK);
            Press(d, 1);
            EXPECT_TRUE(d->isVisible()) << "below the producer's time";
            // Too large for 16 bits, yet accepted: the entry is stored with 65535.
            list->topLevelItem(1)->setText(2, u"70000"_qs);
            list->topLevelItem(2)->setCheckState(0, Qt::Checked); // no producer: stored disabled
            Press(d, 1);
        });
        ASSERT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
        EXPECT_EQ(NewBoxes(), (QStringList{u"210967"_qs, u"210968"_qs}));
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"300"_qs));
        const std::vector<tagCanHeartBeat>& entries = dialog.GetEntries();
        EXPECT_EQ(entries[1].nProducerNode, 1);
        EXPECT_EQ(entries[1].nTime, 65535);
        EXPECT_EQ(entries[2].bEnabled, 0);
        EXPECT_EQ(entries[2].nTime, 750);
    }

    ASSERT_EQ(Run(0,
                  [&](CCanopenSlaveDlg& sheet) {
                      EXPECT_TRUE(At<QPushButton>(&sheet, P::IDC_CONSUMERS)->isVisible());
                      // click() rather than setChecked, so that the sheet reacts as to a user and
                      // swaps the heartbeat controls for the guarding ones.
                      At<QRadioButton>(&sheet, P::IDC_GUARDING)->click();
                      EXPECT_FALSE(At<QPushButton>(&sheet, P::IDC_CONSUMERS)->isVisible());
                      EXPECT_TRUE(Edit(&sheet, P::IDC_GUARD_TIME)->isVisible());
                      // One more than a byte can hold, so OK refuses it and the sheet stays open
                      // for the 4.
                      Edit(&sheet, P::IDC_LIFE_FACTOR)->setText(u"256"_qs);
                      Dialogs().ExpectBox(platform::IDOK);
                      Ok(sheet);
                      Edit(&sheet, P::IDC_LIFE_FACTOR)->setText(u"4"_qs);
                      Ok(sheet);
                  }),
              CCanopenSlaveDlg::IDOK);
    const tagCanSlave& slave = network.lstSlaves[0];
    EXPECT_EQ(slave.bNodeGuarding, 1);
    EXPECT_EQ(slave.bHeartbeat, 0);
    EXPECT_EQ(slave.byLifeFactor, 4);
    // Entry 0 was enabled for node 3 with 400. Choosing guarding puts it back to the unused form,
    // time included.
    for (const tagCanHeartBeat& entry : slave.arrConsumers) {
        EXPECT_EQ(entry.bEnabled, 0);
        EXPECT_EQ(entry.nProducerNode, 0);
        EXPECT_EQ(entry.nTime, 750);
    }
}

TEST_F(CanopenSlaveDlgTest, SyncOnASlaveAsksAndStopsEveryOtherProducer) {
    network.master.bSyncProducer = 1;
    // A distinctive id for the master, looked for in the text of the question box further down.
    network.byNodeId = 9;
    network.lstSlaves[1].bSyncProducer = 1;
    // SetUp built this list before the flag was set, so it must be rebuilt for the 0x1005 entry to
    // carry bit 30.
    BuildStartupSdos(network.lstSlaves[1], theApp.GetPublicPath(), false);
    ASSERT_EQ(SyncEntry(network.lstSlaves[1]), 0x40000080u);
    ASSERT_EQ(Run(0,
                  [&](CCanopenSlaveDlg& sheet) {
                      QCheckBox* sync = At<QCheckBox>(&sheet, P::IDC_SYNC_PRODUCER);
                      ASSERT_TRUE(sync->isEnabled());
                      // Cancel in the question takes the click back and the box stays unchecked;
                      // the second click is answered with OK and holds.
                      Dialogs().ExpectBox(platform::IDCANCEL);
                      sync->click();
                      EXPECT_FALSE(sync->isChecked());
                      Dialogs().ExpectBox(platform::IDOK);
                      sync->click();
                      EXPECT_TRUE(sync->isChecked());
                      Edit(&sheet, P::IDC_SYNC_PERIOD)->setText(u"1"_qs);
                      // A period of 1 gets the range message, while 2 is accepted.
                      Dialogs().ExpectBox(platform::IDOK);
                      Ok(sheet);
                      Edit(&sheet, P::IDC_SYNC_PERIOD)->setText(u"2"_qs);
                      Ok(sheet);
                  }),
              CCanopenSlaveDlg::IDOK);
    EXPECT_EQ(NewBoxes(), (QStringList{u"210963"_qs, u"210963"_qs, u"210365"_qs}));
    // Boxes and their keys run in parallel, so mark also indexes the first box of this test.
    EXPECT_TRUE(Dialogs().Boxes()[size_t(mark)].text.contains(u"9"_qs));
    // After OK the new producer is the only one left, both in the flags and in the start-up lists
    // of the slaves.
    EXPECT_EQ(network.master.bSyncProducer, 0);
    EXPECT_EQ(network.lstSlaves[1].bSyncProducer, 0);
    EXPECT_EQ(SyncEntry(network.lstSlaves[1]), 0x80u) << "its start-up list no longer enables SYNC";
    EXPECT_EQ(network.lstSlaves[0].bSyncProducer, 1);
    EXPECT_EQ(network.lstSlaves[0].dwSyncPeriod, 2u);
    EXPECT_EQ(SyncEntry(network.lstSlaves[0]), 0x40000080u);
}

TEST_F(CanopenSlaveDlgTest, RestoreNamesInformationAndTheCopyWrittenBackOnOk) {
    // The coupler's EDS file offers no restore choices, which is why its restore box is expected
    // to be off and disabled.
    ASSERT_TRUE(network.lstSlaves[1].arrRestoreChoices.isEmpty());
    tagCanSlave working;
    ASSERT_EQ(Run(1,
                  [&](CCanopenSlaveDlg& sheet) {
                      EXPECT_FALSE(At<QCheckBox>(&sheet, P::IDC_RESTORE)->isChecked());
                      EXPECT_FALSE(At<QCheckBox>(&sheet, P::IDC_RESTORE)->isEnabled());
                      EXPECT_FALSE(At<QCheckBox>(&sheet, P::IDC_SYNC_PRODUCER)->isEnabled())
                          << "no SYNC object";
                      // Registered before the click below, because that click opens the
                      // information dialog and returns only when it is closed.
                      AnswerNextModal([&](QWidget* info) {
                          EXPECT_EQ(Control<QLineEdit>(info, 1749)->text(), u"IO Coupler"_qs);
                          EXPECT_EQ(Control<QLineEdit>(info, 1832)->text(),
                                    platform::FormatText(u"0x%08X"_qs, network.lstSlaves[1].dwVendorId));
                          EXPECT_EQ(Control<QLineEdit>(info, 1247)->text(), u"0x00030191"_qs);
                          SaveWindowPicture("LADRION_CANOPEN_INFO_PICTURE", info);
                          Press(info, 1);
                      });
                      At<QPushButton>(&sheet, P::IDC_DEVICE_INFO)->click();
                      At<QCheckBox>(&sheet, P::IDC_NO_INIT)->setChecked(true);
                      At<QCheckBox>(&sheet, P::IDC_CHECK_PRODUCT)->setChecked(true);
                      Ok(sheet);
                      // Copied inside the callback, as the sheet is gone once Run returns.
                      working = sheet.GetWorkingCopy();
                  }),
              CCanopenSlaveDlg::IDOK);
    const tagCanSlave& slave = network.lstSlaves[1];
    EXPECT_EQ(slave.bNoInit, 1);
    EXPECT_EQ(slave.bCheckProduct, 1);
    EXPECT_EQ(slave.arrSdo.size(), working.arrSdo.size());
    tagCanSlave rebuilt = slave;
    // Building again from the stored slave must change nothing. This shows that OK stored a
    // start-up list already matching the options just ticked, not the one from before.
    BuildStartupSdos(rebuilt, theApp.GetPublicPath(), false);
    // Has to be an ASSERT, since the loop indexes both lists with one counter.
    ASSERT_EQ(rebuilt.arrSdo.size(), slave.arrSdo.size());
    for (size_t i = 0; i < slave.arrSdo.size(); ++i)
        EXPECT_EQ(rebuilt.arrSdo[i].dwValue, slave.arrSdo[i].dwValue) << i;

    // The counterpart: the drive does offer choices, so the box is enabled and the list holds one
    // item per choice.
    ASSERT_FALSE(network.lstSlaves[0].arrRestoreChoices.isEmpty());
    ASSERT_EQ(Run(0,
                  [&](CCanopenSlaveDlg& sheet) {
                      EXPECT_TRUE(At<QCheckBox>(&sheet, P::IDC_RESTORE)->isEnabled());
                      EXPECT_EQ(At<QComboBox>(&sheet, P::IDC_RESTORE_CHOICE)->count(),
                                network.lstSlaves[0].arrRestoreChoices.size());
                      QTest::mouseClick(sheet.GetButton(2), Qt::LeftButton);
                  }),
              CCanopenSlaveDlg::IDCANCEL);
}

} // namespace
