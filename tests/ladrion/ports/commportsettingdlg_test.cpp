// The protocol of one controller port: which protocols the model offers, the N:N pair rule, and working
// copies that only OK writes back.

#include "portfixture.h"

#include "ladrion/ports/commportsettingdlg.h"
#include "ladrion/ports/modbusdlg.h"

#include <QPushButton>
#include <QRadioButton>

// Checks the dialog that picks the protocol of one controller port. A test sets the model's
// abilities with UseModel and presets the records in Info(), then Open shows the dialog on those
// same records. Clicks follow, and the records are compared after OK or Cancel. Because the dialog
// holds pointers to live records, a test can also change Info() while the dialog is open and see
// which fields OK overwrites. The N:N pair rule is a static check and is tried on plain port
// blocks without a dialog.
class CommPortSettingTest : public PortFixture {
protected:
    CCommPortSettingDlg& Open(int port) {
        auto dialog = std::make_unique<CCommPortSettingDlg>(port);
        // Both records are handed over before Show: ports 0, 1 and 3 live in PortSetting, port 2
        // in PortSetting2.
        dialog->SetRecords(&Info().PortSetting, &Info().PortSetting2);
        return Show(std::move(dialog));
    }
    // The protocol number, 0 to 3, is the index into the id table, with no range check.
    QRadioButton* RadioOf(int protocol) const {
        return Ctl<QRadioButton>(CCommPortSettingDlg::kRadioIds[size_t(protocol)]);
    }
    QPushButton* ButtonOf(int protocol) const {
        return Ctl<QPushButton>(CCommPortSettingDlg::kButtonIds[size_t(protocol)]);
    }
};

TEST_F(CommPortSettingTest, TwoNNPortsPairLayerZeroWithTheLayerAbove) {
    // Columns are ports 0 to 3, and protocol 3 is N:N. With ports 1 and 2 on N:N, modes 7 and 12
    // pass in either order while 7 and 8 are refused. A single N:N port needs no partner, and
    // three or four are refused with another text whatever their modes.
    const struct {
        std::array<int, 4> protocols;
        std::array<quint16, 4> modes;
        const char* refusal;
    } cases[] = {
        {{0, 3, 3, 0}, {3, 7, 12, 3}, ""},        {{0, 3, 3, 0}, {3, 12, 7, 3}, ""},
        {{0, 3, 3, 0}, {3, 7, 8, 3}, "210391"},   {{0, 0, 3, 0}, {3, 3, 1, 3}, ""},
        {{3, 3, 3, 0}, {7, 12, 12, 3}, "210745"}, {{3, 3, 3, 3}, {7, 12, 7, 12}, "210745"},
    };
    for (const auto& c : cases) {
        // Fresh blocks for each case, so no protocol or mode is left from the case before.
        std::array<tagPortBlocks, 4> ports{tagPortBlocks(9), tagPortBlocks(10), tagPortBlocks(16),
                                           tagPortBlocks(23)};
        for (size_t p = 0; p < 4; ++p) {
            ports[p].nProtocol = c.protocols[p];
            ports[p].nn.w[4] = c.modes[p];
        }
        EXPECT_EQ(CCommPortSettingDlg::CheckNNPorts({&ports[0], &ports[1], &ports[2], &ports[3]}),
                  QString::fromLatin1(c.refusal))
            << c.modes[1] << ' ' << c.modes[2];
    }
}

TEST_F(CommPortSettingTest, PortsShowTheProtocolsTheModelOffers) {
    UseModel({{"Com0Protocol", 0}, {"SupportCom3", 0}, {"KelbusSupport", 1}});
    // Protocol 1 is stored although this model does not offer it on port 0, to show that opening
    // does not replace it.
    Info().PortSetting.port0.nProtocol = 1;
    Open(0);
    EXPECT_EQ(Dialog()->windowTitle(), platform::FormatText(Text("210876"), 0));
    EXPECT_EQ(RadioOf(0)->text(), Text("210877"));
    EXPECT_TRUE(RadioOf(0)->isVisible());
    EXPECT_TRUE(RadioOf(2)->isVisible());
    for (const int hidden : {1, 3}) {
        EXPECT_FALSE(RadioOf(hidden)->isVisible()) << hidden;
        EXPECT_FALSE(ButtonOf(hidden)->isVisible()) << hidden;
    }
    EXPECT_TRUE(RadioOf(1)->isChecked()) << "the stored free port stays chosen, hidden";
    // The hidden radio belongs to the same exclusive choice, so picking protocol 2 clears it.
    Click(CCommPortSettingDlg::kRadioIds[2]);
    EXPECT_FALSE(RadioOf(1)->isChecked());
    EXPECT_TRUE(ButtonOf(2)->isEnabled());
    EXPECT_FALSE(ButtonOf(0)->isEnabled());

    Info().PortSetting.port3.nProtocol = 0;
    Open(3);
    EXPECT_FALSE(RadioOf(3)->isVisible());
    EXPECT_TRUE(ButtonOf(0)->isVisible());
    // The abilities change before the next Open, which then shows the N:N radio that port 3 lacked
    // above.
    UseModel({{"Com0Protocol", 1}, {"SupportCom3", 2}, {"KelbusSupport", 1}});
    Open(3);
    EXPECT_TRUE(RadioOf(3)->isVisible());
    // The button of the chosen protocol only; N:N after the programming port leaves its button disabled.
    const bool states[4][4] = {{true, false, false, false},
                               {false, true, false, false},
                               {false, false, true, false},
                               {false, false, false, true}};
    // The row is the protocol clicked, the column the button looked at; each click must also
    // disable the button enabled by the one before.
    for (const int protocol : {0, 1, 2, 3}) {
        Click(CCommPortSettingDlg::kRadioIds[size_t(protocol)]);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(ButtonOf(b)->isEnabled(), states[protocol][b]) << protocol << ' ' << b;
        EXPECT_TRUE(ButtonOf(0)->isVisible());
    }
    Open(1);
    EXPECT_EQ(RadioOf(0)->text(), Text("210673"));
    EXPECT_FALSE(ButtonOf(0)->isVisible()) << "port 1 has no programming port";
    EXPECT_TRUE(RadioOf(3)->isVisible());
}

TEST_F(CommPortSettingTest, OnlyOkWritesThePortBack) {
    UseModel({{"Com0Protocol", 1}, {"KelbusSupport", 0}});
    Info().PortSetting = CommPortSetting();
    Info().PortSetting2 = CommPortSetting2();
    Info().PortSetting2.port2.link.byEnable = 1;
    Info().PortSetting.port1.link.byEnable = 1;
    // A copy from before the dialog opens, to compare with after Cancel.
    const CommPortSetting ports = Info().PortSetting;
    // A parameter dialog ended with OK changes only the working copy: Cancel drops it.
    Open(1);
    Click(CCommPortSettingDlg::kRadioIds[2]);
    // The answer is queued first, because the click on 1056 opens the Modbus dialog modally. Key
    // Down moves the master choice so that the working copy really differs, and button 1 is its
    // OK.
    AnswerNextModal([](QWidget* modbus) {
        auto* master = Control<QComboBox>(modbus, CModbusDlg::IDC_MASTER);
        master->setFocus();
        QTest::keyClick(master, Qt::Key_Down);
        QTest::mouseClick(Control<QAbstractButton>(modbus, 1), Qt::LeftButton);
    });
    Click(1056);
    Click(2);
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(Info().PortSetting.port1.modbus, ports.port1.modbus);
    EXPECT_EQ(Info().PortSetting.port1.nProtocol, 0);

    // N:N on a model without it is refused, nothing copied.
    Open(1);
    // Choosing N:N is possible here; the refusal comes only when OK is pressed.
    Click(CCommPortSettingDlg::kRadioIds[3]);
    MarkBoxes();
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes(), QStringList{u"210390"_qs});
    EXPECT_EQ(Info().PortSetting.port1.nProtocol, 0);

    // Port 2 writes its whole record back, the link table as it was when the dialog opened.
    Open(2);
    // The live record is changed behind the open dialog. OK puts the 1 read at opening back over
    // this 0.
    Info().PortSetting2.port2.link.byEnable = 0;
    Click(CCommPortSettingDlg::kRadioIds[1]);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().PortSetting2.port2.nProtocol, 1);
    EXPECT_EQ(Info().PortSetting2.port2.link.byEnable, 1);

    // Ports 0, 1 and 3 leave their link tables alone.
    Open(1);
    // The same change on port 1 survives OK, since only the protocol side of the record is
    // written.
    Info().PortSetting.port1.link.byEnable = 0;
    Click(CCommPortSettingDlg::kRadioIds[2]);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().PortSetting.port1.nProtocol, 2);
    EXPECT_EQ(Info().PortSetting.port1.link.byEnable, 0);
}
