// The slave information and distributed-clock panes on a slave of our drive file, driven by control id.

#include "ethercatfixture.h"

#include "ladrion/ethercat/slavedcpane.h"
#include "ladrion/ethercat/slaveinfopane.h"
#include "ladrion/workspace/workspaceids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace treeid;

// Drives the information and distributed-clock panes of a slave document through their controls
// and compares the slave's fields with what the panes show. Controls are looked up by their
// decimal id, which is their Qt object name. For the clock tests OpenDc adds the slave, lets the
// test change it, opens the document and stores the pane that the accessors of the fixture search,
// so it has to run before any of them. Tests that write to the slave, its description or the bus
// directly must call OnUpdate before the pane shows it.
template <typename T> T* Item(CEtherCATPane* pane, int id) {
    return pane->GetClient()->findChild<T*>(QString::number(id));
}

void Click(QAbstractButton* button) {
    // Check boxes and radio buttons react only over their indicator and text, so the click goes
    // near the left edge; the middle of a wide control could miss.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// As a person picks an entry: the list opened, the entry chosen.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so it is sent by
    // hand. It is sent even when the index stays the same, which lets a test pick the current
    // entry again.
    emit combo->activated(index);
}

class SlavePanesTest : public EtherCATFixture {
protected:
    // The slave document of the drive (changed first), on its DC pane.
    CEtherCATDoc* OpenDc(const std::function<void(tagEtherCATSlave&)>& change = {}) {
        tagEtherCATSlave& slave = AddSlave(kDriveProduct);
        // The change comes before the document opens, so the pane is first filled from the changed
        // slave and the modified mark starts clean.
        if (change)
            change(slave);
        CEtherCATDoc* document = Open(kSlaveDocument);
        // ASSERT macros return without a value and cannot be used in a function with a result. The
        // null return lets the calling test stop with its own ASSERT.
        EXPECT_NE(document, nullptr);
        if (!document)
            return nullptr;
        ClickItem(document->GetView(), 1);
        pane = document->GetView()->GetPaneWnd(ETHERCAT_PANE_DC);
        EXPECT_NE(pane, nullptr);
        return document;
    }
    QComboBox* Modes() const { return Item<QComboBox>(pane, CEtherCATSlaveDcDlg::IDC_MODE); }
    QCheckBox* Event() const { return Item<QCheckBox>(pane, CEtherCATSlaveDcDlg::IDC_DC_EVENT); }
    QCheckBox* Enable(int k) const {
        return Item<QCheckBox>(pane, CEtherCATSlaveDcDlg::kSyncIds[size_t(k)].enable);
    }
    QLineEdit* Edit(int id) const { return Item<QLineEdit>(pane, id); }

    // Set by OpenDc and null until then; the accessors above search in it.
    CEtherCATPane* pane = nullptr;
};

TEST_F(SlavePanesTest, InformationPaneShowsTheDeviceData) {
    AddSlave(kDriveProduct);
    CEtherCATDoc* document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    CEtherCATPane* info = document->GetView()->GetPaneWnd(ETHERCAT_PANE_SLAVE_INFO);
    ASSERT_NE(info, nullptr);
    const auto value = [&](int id) { return Item<QLabel>(info, id)->text(); };
    EXPECT_EQ(value(1749), u"LD2 servo drive"_qs);
    EXPECT_EQ(value(1750), u"Ladrion Devices"_qs);
    EXPECT_EQ(value(1247), u"LD2-402"_qs);
    EXPECT_EQ(value(1751), u"0x00010402"_qs);
    EXPECT_EQ(value(1655), u"0x00010000"_qs);
    EXPECT_EQ(value(1752), u"402"_qs);
    EXPECT_EQ(value(1753), u"ld2-servo.xml"_qs);
    EXPECT_EQ(Item<QLabel>(info, 2389)->text(), Text("814"));
    // The captions are bold and the values beside them are not.
    EXPECT_TRUE(Item<QLabel>(info, 2394)->font().bold());
    EXPECT_FALSE(Item<QLabel>(info, 1753)->font().bold());
    // Without a vendor name the vendor id stands there.
    document->GetSlave()->strName.clear();
    info->OnUpdate();
    EXPECT_EQ(value(1750), u"0x00004C44"_qs);
}

TEST_F(SlavePanesTest, ModeSelectionFollowsTheNames) {
    CEtherCATDoc* document = OpenDc();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Modes()->currentText(), u"DC #x0300"_qs); // mode 1: the last DC...0300 name
    EXPECT_TRUE(Event()->isEnabled());
    EXPECT_FALSE(document->IsModified());

    Choose(Modes(), 0); // "SM-Synchron"
    // wDc0 holds the mode: 2 for the SM name, 1 for a DC name ending in 0300, 0 for another DC
    // name. Leaving mode 1 also clears the event in wDc1 and locks its box.
    EXPECT_EQ(document->GetSlave()->wDc0, 2);
    EXPECT_EQ(document->GetSlave()->wDc1, 0);
    EXPECT_FALSE(Event()->isEnabled());
    EXPECT_TRUE(document->IsModified());
    // Refilling the pane from the slave shows that the choice was stored and not just displayed.
    pane->OnUpdate();
    EXPECT_EQ(Modes()->currentText(), u"SM-Synchron"_qs);

    // A DC name that does not end in 0300 is mode 0 and clears the event.
    Choose(Modes(), 1);
    ASSERT_EQ(document->GetSlave()->wDc0, 1);
    // Returning to mode 1 sets the event and the first sync signal along with it.
    EXPECT_TRUE(Event()->isChecked());
    EXPECT_EQ(document->GetSlave()->wDc2, 1);
    Choose(Modes(), 2); // "DC01 #x0700"
    EXPECT_EQ(document->GetSlave()->wDc0, 0);
    EXPECT_EQ(document->GetSlave()->wDc1, 0);
    EXPECT_FALSE(Event()->isChecked());

    // Two names of mode 1: the later one is chosen.
    document->GetDescription()->arrOpModes = {u"DC #x0300"_qs, u"SM-Synchron"_qs, u"DCX #x0300"_qs};
    // The names at index 0 and 2 now both stand for mode 1, so the stored mode alone cannot tell
    // them apart.
    document->GetSlave()->wDc0 = 1;
    pane->OnUpdate();
    EXPECT_EQ(Modes()->currentIndex(), 2);
}

TEST_F(SlavePanesTest, WithoutModeNamesOnlyTheSyncGroupsStayEditable) {
    CEtherCATDoc* document = OpenDc();
    ASSERT_NE(document, nullptr);
    document->GetDescription()->arrOpModes.clear();
    pane->OnUpdate();
    EXPECT_FALSE(Modes()->isEnabled());
    EXPECT_FALSE(Event()->isEnabled());
    EXPECT_TRUE(Enable(0)->isEnabled());
    EXPECT_TRUE(Edit(1763)->isEnabled());
}

TEST_F(SlavePanesTest, FactorsStoreTheCycleAndTheRadioOnlyShowsIt) {
    CEtherCATDoc* document = OpenDc([](tagEtherCATSlave& slave) {
        // Mode 0 is the cycle entered by hand: the second radio button is on, the edit is open and
        // shows the slave's own 750 instead of the bus cycle of 1000.
        slave.bySync0Mode = 0;
        slave.dwSync0Cycle = 750;
    });
    ASSERT_NE(document, nullptr);
    tagEtherCATSlave& slave = *document->GetSlave();
    QLineEdit* cycle = Edit(1762);
    EXPECT_EQ(Edit(CEtherCATSlaveDcDlg::IDC_MASTER_CYCLE)->text(), u"1000"_qs);
    EXPECT_TRUE(Item<QRadioButton>(pane, 1761)->isChecked());
    EXPECT_EQ(cycle->text(), u"750"_qs);
    EXPECT_TRUE(cycle->isEnabled());

    Click(Item<QRadioButton>(pane, 1760)); // the sync-unit cycle: shown, not stored
    EXPECT_EQ(slave.bySync0Mode, 1);
    EXPECT_EQ(cycle->text(), u"1000"_qs);
    EXPECT_FALSE(cycle->isEnabled());
    EXPECT_EQ(slave.dwSync0Cycle, 750u);
    QComboBox* factor = Item<QComboBox>(pane, 1759);
    Choose(factor, 1);
    // Choosing a factor switches to mode 2 and stores the product: entry 1 doubles the cycle of
    // 1000 to 2000, entry 2 halves it to 500.
    EXPECT_EQ(slave.bySync0Mode, 2);
    EXPECT_EQ(slave.dwSync0Cycle, 2000u);
    EXPECT_EQ(cycle->text(), u"2000"_qs);
    Choose(factor, 2);
    EXPECT_EQ(slave.dwSync0Cycle, 500u);
    // An odd cycle shows the rounding: half of 1001 is 500.5, and 500 is stored.
    Bus().dwCycle = 1001;
    pane->OnUpdate();
    Choose(factor, 2);
    EXPECT_EQ(slave.dwSync0Cycle, 500u);
    EXPECT_EQ(document->GetTitle().right(2), u" *"_qs);
}

TEST_F(SlavePanesTest, TimeEditsTakeUnsignedNumbersOnly) {
    CEtherCATDoc* document = OpenDc([](tagEtherCATSlave& slave) { slave.dwSync0Shift = 40; });
    ASSERT_NE(document, nullptr);
    tagEtherCATSlave& slave = *document->GetSlave();
    QLineEdit* shift = Edit(1763);
    shift->setFocus();
    shift->selectAll();
    QTest::keyClicks(shift, u"-x"_qs); // refused as typed
    EXPECT_EQ(shift->text(), u"40"_qs);
    EXPECT_EQ(slave.dwSync0Shift, 40u);
    shift->selectAll();
    QTest::keyClicks(shift, u"125"_qs);
    // Each accepted key reaches the slave at once; the edit has not been left yet.
    EXPECT_EQ(slave.dwSync0Shift, 125u);
    // Emptied and left: the exchange refuses it, the slave keeps its value.
    shift->selectAll();
    QTest::keyClick(shift, Qt::Key_Delete);
    // The answer has to be queued before Return is pressed, because the message box opens while
    // that key is handled.
    Dialogs().ExpectBox(platform::IDOK);
    QTest::keyClick(shift, Qt::Key_Return);
    EXPECT_EQ(Dialogs().Keys().last(), u"219010"_qs);
    EXPECT_EQ(slave.dwSync0Shift, 125u);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(SlavePanesTest, ClearingTheEventClearsBothSyncSignals) {
    CEtherCATDoc* document = OpenDc([](tagEtherCATSlave& slave) { slave.wDc3 = 1; });
    ASSERT_NE(document, nullptr);
    tagEtherCATSlave& slave = *document->GetSlave();
    // wDc3 is the enable flag of the second sync signal, as wDc2 is that of the first.
    EXPECT_TRUE(Enable(1)->isChecked());
    Click(Event());
    EXPECT_EQ(slave.wDc1, 0);
    EXPECT_EQ(slave.wDc2, 0);
    EXPECT_EQ(slave.wDc3, 0);
    EXPECT_FALSE(Enable(0)->isEnabled());
    EXPECT_FALSE(Enable(1)->isChecked());
    EXPECT_FALSE(Item<QComboBox>(pane, 1759)->isEnabled());
    EXPECT_FALSE(Edit(1768)->isEnabled());
    Click(Event());
    // Setting the event again only unlocks the two groups. Unlike choosing the mode by name, it
    // does not switch the first signal on; that takes the click below.
    EXPECT_EQ(slave.wDc1, 1);
    EXPECT_EQ(slave.wDc2, 0);
    EXPECT_EQ(slave.wDc3, 0);
    EXPECT_TRUE(Enable(0)->isEnabled());
    EXPECT_FALSE(Enable(0)->isChecked());
    EXPECT_FALSE(Edit(1763)->isEnabled());
    Click(Enable(0));
    EXPECT_EQ(slave.wDc2, 1);
    EXPECT_TRUE(Edit(1763)->isEnabled());
}

TEST_F(SlavePanesTest, ASlaveWithoutTheEventOpensWithBothSignalsOffUnmodified) {
    CEtherCATDoc* document = OpenDc([](tagEtherCATSlave& slave) {
        slave.wDc1 = 0;
        slave.wDc3 = 1;
    });
    ASSERT_NE(document, nullptr);
    // Sync signals cannot stay on without the event, so opening clears the stored wDc3. This
    // correction must not count as an edit by the user.
    EXPECT_EQ(document->GetSlave()->wDc2, 0);
    EXPECT_EQ(document->GetSlave()->wDc3, 0);
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(Enable(1)->isEnabled());
}

} // namespace
