// The Ethernet port dialog: what it shows of the record and the model, what OK stores and refuses, the
// slave-only correction and the tree opener that marks the project after it.

#include "sysblockfixture.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/ethernetdlg.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/projcenter.h"
#include "baslet/widgets/ipaddressctrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// Drives the dialog from outside: a test chooses the model, fills the fixture's record, lets
// Show() lay a new dialog over that record, then types and presses like a person and reads the
// record back. The dialog works on the record through a plain pointer, so the record serves as
// both input and result. The last test takes the other way in, through the registered tree opener,
// where the dialog runs modally and a prepared handler has to answer it.
class EthernetDlgTest : public SysBlockFixture {
protected:
    tagEthernetCfg& Record() { return Info().EthSetting; }
    CEthernetDlg& Show() {
        // Replaces the dialog of an earlier call, so a reference returned before is dead after the
        // next Show(). The record is attached before show() because the tests read the filled
        // controls straight afterwards.
        dialog = std::make_unique<CEthernetDlg>();
        dialog->m_pRecord = &Record();
        dialog->show();
        return *dialog;
    }
    QLineEdit* Octet(int i) const {
        static constexpr int ids[] = {CEthernetDlg::IDC_IP1, CEthernetDlg::IDC_IP2, CEthernetDlg::IDC_IP3,
                                      CEthernetDlg::IDC_IP4};
        return Control<QLineEdit>(dialog.get(), ids[i]);
    }
    void TypeOctet(int i, const QString& text) {
        // The old digits are removed first, otherwise the new ones would be added to them. Real
        // key events are used because setText() would bypass the checks an edit makes on typed
        // input.
        Octet(i)->selectAll();
        QTest::keyClick(Octet(i), Qt::Key_Backspace);
        QTest::keyClicks(Octet(i), text);
    }
    void TearDown() override {
        // The dialog points into the fixture's record, so it has to go before the base class
        // clears up.
        dialog.reset();
        SysBlockFixture::TearDown();
    }
    std::unique_ptr<CEthernetDlg> dialog;
};

TEST_F(EthernetDlgTest, TheCustomFlagRulesTheLastOctetAndTheNoteFollowsThePanelSwitch) {
    // Only the visibility of the note depends on the switch value; its text is the same in both
    // passes.
    for (const quint32 dip : {0u, 1u}) {
        SCOPED_TRACE(dip);
        UseModel({{"EthernetSurport", 8}, {"EthernetDIPSwitch", dip}});
        Record().byOption = 1;
        Record().byIp = {192, 168, 1, 10};
        CEthernetDlg& dlg = Show();
        EXPECT_EQ(dlg.windowTitle(), Text("3970002"));
        EXPECT_TRUE(Octet(3)->isEnabled());
        EXPECT_EQ(Octet(3)->text(), u"10"_qs);
        EXPECT_FALSE(Control<QCheckBox>(&dlg, CEthernetDlg::IDC_CUSTOM)->isVisible());
        EXPECT_EQ(Control<QLabel>(&dlg, CEthernetDlg::IDC_NOTE)->isVisible(), dip == 1);
        EXPECT_EQ(Control<QLabel>(&dlg, CEthernetDlg::IDC_NOTE)->text(), Text("3997505"));
    }
    // Without the custom flag the panel sets the octet: it shows 1 and OK stores 1.
    Record().byOption = 0;
    // The model of the last pass is still in force and the record still holds 10 in the last
    // octet, so the 1 shown and stored below comes from the dialog.
    Show();
    EXPECT_EQ(Control<QLabel>(dialog.get(), CEthernetDlg::IDC_NOTE)->text(), Text("3997506"));
    EXPECT_FALSE(Control<QLabel>(dialog.get(), CEthernetDlg::IDC_NOTE)->text().contains(u"box"_qs));
    EXPECT_FALSE(Octet(3)->isEnabled());
    EXPECT_EQ(Octet(3)->text(), u"1"_qs);
    Press(dialog.get(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Record().byIp[3], 1);
    EXPECT_EQ(Record().byOption, 0);
}

TEST_F(EthernetDlgTest, PortsStayAsTheyAreAndTheModeListStoresItsIndex) {
    UseModel({{"EthernetSurport", 8}});
    Record().byMode = 1;
    CEthernetDlg& dlg = Show();
    for (const auto& [id, text] : {std::pair{int(CEthernetDlg::IDC_PORT1), u"502"_qs},
                                   std::pair{int(CEthernetDlg::IDC_PORT2), u"9016"_qs}}) {
        QLineEdit* port = Control<QLineEdit>(&dlg, id);
        EXPECT_EQ(port->text(), text);
        EXPECT_TRUE(port->isReadOnly());
        // Checks that a key really bounces off: a writable edit would now read "5027" or "90167".
        QTest::keyClicks(port, u"7"_qs);
        EXPECT_EQ(port->text(), text);
    }
    auto* mode = Control<QComboBox>(&dlg, CEthernetDlg::IDC_MODE);
    ASSERT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->itemText(0), Text("3970000"));
    EXPECT_EQ(mode->itemText(1), Text("3970001"));
    EXPECT_EQ(mode->currentIndex(), 1);
    EXPECT_TRUE(mode->isEnabled());
    mode->setCurrentIndex(0);
    Record().wPort = 1; // proves that OK writes the shown ports back
    Press(&dlg, 1);
    EXPECT_EQ(Record().byMode, 0);
    EXPECT_EQ(Record().wPort, 502);
    EXPECT_EQ(Record().wPort2, 9016);
}

TEST_F(EthernetDlgTest, AnOctetOutOfItsRangeIsRefusedAndNothingIsStored) {
    UseModel({{"EthernetSurport", 8}});
    // Between them the rows cover both ends: 0 and 255 pass in the first octet, 256 and 999 fail
    // in the middle ones, and the last octet takes 1 and 254 but neither 0 nor 255.
    const struct {
        int octet;
        const char* text;
        bool accepted;
    } cases[] = {{0, "0", true},  {0, "255", true},  {1, "256", false}, {2, "999", false},
                 {3, "0", false}, {3, "255", false}, {3, "1", true},    {3, "254", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.octet) + " " + c.text);
        Record() = tagEthernetCfg();
        Show();
        TypeOctet(c.octet, QString::fromLatin1(c.text));
        // The answer must be queued before the press, because the message box runs inside it.
        if (!c.accepted)
            Dialogs().ExpectBox(platform::IDOK);
        Press(dialog.get(), 1);
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(Record().byIp[size_t(c.octet)], QString::fromLatin1(c.text).toUInt());
            continue;
        }
        EXPECT_EQ(Dialogs().Keys().last(), u"3963000"_qs);
        // focusWidget() names the dialog's focus child even when the window itself is not active,
        // which hasFocus() would not.
        EXPECT_EQ(dialog->focusWidget(), Octet(c.octet));
        EXPECT_EQ(Record().byIp, (std::array<quint8, 4>{192, 168, 1, 10}));
    }
    // Letters never reach an octet, and no octet takes a fourth digit.
    Show();
    // The letters drop out, 1, 2 and 3 fill the edit, and the 4 is turned away as a fourth digit.
    TypeOctet(0, u"1a2b34"_qs);
    EXPECT_EQ(Octet(0)->text(), u"123"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(EthernetDlgTest, ASlaveOnlyModelIsASlaveAfterTheDialogAndTheProjectIsMarked) {
    UseModel({{"OnlySupportSlave", 1}});
    // Registering an empty opener hands back the current one, which the last line puts in place
    // again. The checks in between are EXPECTs, so a failing one does not skip that line.
    const TreeDialogOpener previous = RegisterTreeDialog(TreeDialog::EthernetPort, {});
    RegisterEthernetDialog();
    for (const quint8 stored : {quint8(0), quint8(1)}) {
        SCOPED_TRACE(stored);
        Record().byMode = stored;
        // Cleared in every pass: the first pass corrects 0 to 1 and sets the mark, which would
        // otherwise still stand in the second.
        theApp.GetProjCenter()->SetModified(false);
        AnswerNextModal([](QWidget* modal) {
            EXPECT_FALSE(Control<QComboBox>(modal, CEthernetDlg::IDC_MODE)->isEnabled());
            EXPECT_EQ(Control<QComboBox>(modal, CEthernetDlg::IDC_MODE)->currentIndex(), 1);
            // Leaves by Cancel on purpose: the correction to slave has to reach the record even
            // when nothing is confirmed.
            Press(modal, 2);
        });
        TreeDialogRequest request(TreeDialog::EthernetPort);
        request.settings = &Info();
        EXPECT_EQ(OpenTreeDialog(request), platform::IDCANCEL);
        EXPECT_EQ(Record().byMode, 1);
        // Only a correction makes the record differ from the file.
        EXPECT_EQ(theApp.GetProjCenter()->IsModified(), stored != 1);
    }
    RegisterTreeDialog(TreeDialog::EthernetPort, previous);
}

} // namespace
