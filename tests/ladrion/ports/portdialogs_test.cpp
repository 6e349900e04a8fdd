// The parameter dialogs of the controller ports' protocols: what a block opens as, what OK writes, and the
// refusals that leave the block as it was.

#include "portfixture.h"

#include "ladrion/ports/commportsettingdlg.h"
#include "ladrion/ports/cppportdlg.h"
#include "ladrion/ports/freeportdlg.h"
#include "ladrion/ports/kelbusdlg.h"
#include "ladrion/ports/modbusdlg.h"
#include "ladrion/shell/dialogregistry.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QRadioButton>

// Opens each protocol's dialog on a block, works its controls by their numeric ids, presses OK and
// compares the block's words. The dialogs get the caller's block by pointer and write to it when
// OK is accepted, so the tests read the result straight from there. In w[0] the low byte holds the
// line format and the high byte the flags, whose bits 5 to 7 mark the block's kind. Show keeps one
// dialog at a time, so opening the next destroys the previous one. The last test uses the dialog
// registry and answers modal dialogs through callbacks set up beforehand.
class PortDialogsTest : public PortFixture {
protected:
    void SetUp() override {
        PortFixture::SetUp();
        UseModel({{"ModbusASC", 1}, {"KelbusSupport", 1}, {"Com0SupportCPPP", 1}});
    }
    CCppPortDlg& OpenCpp(tagSerialPortSetting& block, int port = 0) {
        auto dialog = std::make_unique<CCppPortDlg>();
        dialog->SetBlock(port, &block);
        return Show(std::move(dialog));
    }
    CFreePortDlg& OpenFree(tagSerialPortSetting& block, int port = 1) {
        auto dialog = std::make_unique<CFreePortDlg>();
        dialog->SetBlock(port, &block);
        return Show(std::move(dialog));
    }
    CModbusDlg& OpenModbus(tagSerialPortSetting& block, int port = 1) {
        auto dialog = std::make_unique<CModbusDlg>();
        dialog->SetBlock(port, &block);
        return Show(std::move(dialog));
    }
    CKelbusDlg& OpenKelbus(tagSerialPortSetting& block, int port = 1) {
        return Show(std::make_unique<CKelbusDlg>(&block, port));
    }
};

TEST_F(PortDialogsTest, ProgrammingPortChangesOnlyTheBaudRate) {
    tagSerialPortSetting block(9, PORT_TYPE_PROGRAM);
    // All flag bits are set so that the ones OK clears can be told from the ones it keeps: 0xFF
    // becomes 0xE0.
    block.w[0] |= 0xFF00;
    OpenCpp(block);
    EXPECT_EQ(Shown(1067), u"115200"_qs);
    EXPECT_EQ(Shown(1254), Text("393"));
    EXPECT_EQ(Shown(1068), u"8"_qs);
    EXPECT_EQ(Shown(1070), u"1"_qs);
    for (const int fixed : {1254, 1068, 1070})
        EXPECT_FALSE(Ctl<QComboBox>(fixed)->isEnabled()) << fixed;
    Choose(1067, 3);
    SavePicture("LADRION_CPP_PORT_PICTURE");
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Format(block), 0x02);
    EXPECT_EQ(Flag(block), 0xE0) << "bits 0-4 cleared, the mark bits kept";

    // A format the one-entry lists do not hold opens them empty; OK keeps it but clears the parity.
    tagSerialPortSetting odd(23, PORT_TYPE_PROGRAM);
    // 0x7D is 1200 baud, seven data bits, two stop bits and odd parity (0x30). OK takes out just
    // the parity bits, which leaves 0x4D.
    odd.w[0] = 0x4D | 0x30;
    OpenCpp(odd, 3);
    EXPECT_EQ(Shown(1067), u"1200"_qs);
    EXPECT_EQ(Current(1254), -1);
    EXPECT_EQ(Current(1068), -1);
    EXPECT_EQ(Current(1070), -1);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Format(odd), 0x4D);

    // Ports 1 and 2 have no programming-port block to write.
    tagSerialPortSetting other(10, PORT_TYPE_PROGRAM);
    OpenCpp(other, 1);
    Choose(1067, 0);
    PressOk();
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(other, tagSerialPortSetting(10, PORT_TYPE_PROGRAM));
}

TEST_F(PortDialogsTest, FreePortDefaultsChecksAndKeepsValuesOfBoxesTurnedOff) {
    tagSerialPortSetting block(10, PORT_TYPE_FREE);
    // 0xBF has bit 7 set, which shows as box 1283. The high byte 0xA4 is mark 101 with bit 2 set,
    // and the other words hold distinct numbers so that each one kept or reset can be recognised.
    block.w = {0xA4BF, 7, 8, 9, 11, 12, 13, 14};
    OpenFree(block);
    EXPECT_TRUE(Ctl<QCheckBox>(1283)->isChecked());
    EXPECT_TRUE(Ctl<QCheckBox>(1076)->isChecked());
    EXPECT_EQ(Current(1045), 0);
    Click(1058);
    for (const int box : {1283, 1074, 1075})
        EXPECT_FALSE(Ctl<QCheckBox>(box)->isChecked()) << box;
    EXPECT_FALSE(Ctl(1052)->isEnabled());
    EXPECT_TRUE(Ctl(1055)->isEnabled());
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Format(block), 0x02);
    EXPECT_EQ(Flag(block), 0xA4) << "bits 0-4 00100, bits 5-7 as they were";
    EXPECT_EQ(block.w[7], 200);
    EXPECT_EQ(block.w[4], 0);
    EXPECT_EQ(block.w[5], 0);
    EXPECT_EQ(block.w[6], 0);
    EXPECT_EQ(block.w[1], 7) << "words 2 to 4 are not touched";

    // Out of range, with or without the box: refused, the block unchanged, the focus on the field.
    const tagSerialPortSetting before = block;
    OpenFree(block);
    Type(1055, u"40000"_qs);
    MarkBoxes();
    // The answer has to be queued before OK is pressed, because the message box appears inside the
    // click.
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes(), QStringList{u"210315"_qs});
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210315"), 0, 32767));
    EXPECT_TRUE(Focused(1055));
    EXPECT_TRUE(Dialog()->isVisible());
    Type(1055, u"200"_qs);
    // Box 1283 is turned on just so that 1052 takes typing, then off again; 70000 stays in the
    // disabled field and is still refused.
    Click(1283);
    Type(1052, u"70000"_qs);
    Click(1283);
    EXPECT_FALSE(Ctl(1052)->isEnabled());
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"210315"_qs);
    EXPECT_EQ(block, before);
    // Not a number: the standard refusal.
    Type(1055, u"x"_qs);
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().size(), 3);
    EXPECT_EQ(block, before);

    // A value typed behind a box turned off is stored, and shown again when the dialog reopens.
    Type(1055, u"200"_qs);
    Click(1283);
    Type(1052, u"65"_qs);
    Click(1283);
    Choose(1045, 1);
    SavePicture("LADRION_FREE_PORT_PICTURE");
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(block.w[4], 65);
    EXPECT_EQ(Format(block) & 0x80, 0);
    EXPECT_EQ(Flag(block) & 0x10, 0x10) << "valid-byte choice 1";
    OpenFree(block);
    EXPECT_FALSE(Ctl<QCheckBox>(1283)->isChecked());
    EXPECT_EQ(TextOf(1052), u"65"_qs);
    PressOk();
    EXPECT_EQ(block.w[4], 65);
}

TEST_F(PortDialogsTest, ModbusSlaveMasterValuesAndRefusals) {
    Info().PortSetting = CommPortSetting();
    tagSerialPortSetting& block = Info().PortSetting.port1.modbus;
    OpenModbus(block);
    EXPECT_EQ(Shown(1284), u"19200"_qs);
    EXPECT_EQ(Shown(1285), Text("395"));
    EXPECT_EQ(Shown(1070), u"8"_qs);
    EXPECT_EQ(Shown(1072), u"1"_qs);
    EXPECT_EQ(Current(1068), 0);
    // The station list starts at 1, so entry n is station n + 1; entry 6 chosen below is stored as
    // 7.
    EXPECT_EQ(Shown(1045), u"1"_qs);
    EXPECT_EQ(TextOf(1056), u"1000"_qs);
    EXPECT_EQ(TextOf(1052), u"0"_qs);
    EXPECT_EQ(TextOf(2338), u"0"_qs);
    for (const int edit : {1056, 1052, 2338})
        EXPECT_FALSE(Ctl(edit)->isEnabled()) << edit;
    // Master and slave each have their own values: changing the role loads 100, 3 and 5, and going
    // back gives 1000 again.
    Choose(1068, 1);
    EXPECT_EQ(TextOf(1056), u"100"_qs);
    EXPECT_EQ(TextOf(1052), u"3"_qs);
    EXPECT_EQ(TextOf(2338), u"5"_qs);
    EXPECT_TRUE(Ctl(1056)->isEnabled());
    Choose(1068, 0);
    EXPECT_EQ(TextOf(1056), u"1000"_qs);
    Choose(1068, 1);
    Choose(1071, 1);
    EXPECT_EQ(Shown(1070), u"7"_qs) << "the data bits follow the transfer mode";
    const tagSerialPortSetting before = block;
    Type(1056, u"20"_qs);
    MarkBoxes();
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes(), QStringList{u"210315"_qs});
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210315"), 50, 65535));
    EXPECT_TRUE(Focused(1056));
    // Each pass first restores a good 1056 and ends with a good value in the field it tried, so
    // that the refusal and the focus belong to one field alone.
    for (const auto& [edit, text] : {std::pair{1052, u"101"_qs}, std::pair{2338, u"70000"_qs}}) {
        Type(1056, u"150"_qs);
        Type(edit, text);
        ExpectBox();
        PressOk();
        EXPECT_TRUE(Focused(edit)) << edit;
        Type(edit, u"4"_qs);
    }
    EXPECT_EQ(block, before);
    Choose(1045, 6);
    PressOk();
    ASSERT_TRUE(Accepted());
    // 0x61 is even parity (0x20), seven data bits (0x40) and 19200 (code 1); 0x5800 is the mark
    // 0x4000, master 0x1000 and ASCII 0x0800.
    EXPECT_EQ(block.w[0], 0x5861) << "7 data bits, ASCII, master, mark 010";
    EXPECT_EQ(block.w[1], 7);
    EXPECT_EQ(block.w[2], 150);
    EXPECT_EQ(block.w[3], 4);
    EXPECT_EQ(block.w[4], 4);
}

TEST_F(PortDialogsTest, AStoredStationOutsideTheListIsShownMarkedAndRefused) {
    // 0 and 248 sit just outside 1 to 247, the slave addresses of a Modbus serial line.
    for (const quint16 stored : {quint16(0), quint16(248)}) {
        tagSerialPortSetting block(9, PORT_TYPE_MODBUS);
        // 0x4021 carries mark 010, without which the dialog would load defaults and the stored
        // station would not be seen.
        block.w = {0x4021, stored, 1000, 0, 0, 0, 0, 0};
        OpenModbus(block);
        auto* station = Ctl<QComboBox>(CModbusDlg::IDC_STATION);
        // No entry is chosen for the user: the number is shown as placeholder text, and OK is
        // refused until a station is picked.
        EXPECT_EQ(station->currentIndex(), -1);
        EXPECT_EQ(station->placeholderText(), QString::number(stored));
        EXPECT_TRUE(IsFieldMarked(station));
        const tagSerialPortSetting before = block;
        MarkBoxes();
        ExpectBox();
        PressOk();
        EXPECT_EQ(Boxes(), QStringList{u"3998005"_qs});
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QString::number(stored)));
        EXPECT_FALSE(Accepted());
        EXPECT_EQ(block, before);
        Choose(CModbusDlg::IDC_STATION, 4);
        EXPECT_FALSE(IsFieldMarked(station));
        PressOk();
        ASSERT_TRUE(Accepted());
        EXPECT_EQ(block.w[1], 5);
    }
}

TEST_F(PortDialogsTest, ModbusDefaultsFollowThePortAndTheModel) {
    // Mark bits other than 010: the port's defaults.
    const struct {
        int port;
        bool cppp;
        quint8 format;
    } cases[] = {{3, true, 0x07}, {0, false, 0x00}, {0, true, 0x21}, {1, false, 0x21}, {2, true, 0x21}};
    // Port 3 defaults to 115200 8N1, port 0 without Com0SupportCPPP to 38400 8N1 and the other
    // cases to 19200 8E1.
    for (const auto& c : cases) {
        UseModel({{"ModbusASC", 1}, {"Com0SupportCPPP", c.cppp ? 1u : 0u}});
        tagSerialPortSetting block(9, PORT_TYPE_MODBUS);
        // Mark 011 is the N:N link's, so these words are not taken; a station left over from them
        // would show as 9.
        block.w = {0x6000 | 0x1F, 9, 9, 9, 9, 0, 0, 0};
        OpenModbus(block, c.port);
        PressOk();
        ASSERT_TRUE(Accepted()) << c.port;
        EXPECT_EQ(block.w[0], 0x4000 | c.format) << c.port << c.cppp;
        EXPECT_EQ(block.w[1], 1);
        EXPECT_EQ(block.w[2], 1000);
    }
    // Who may be master: port 0 by its capability, port 3 by bit 1 of its support word, ports 1 and 2 always.
    const struct {
        int port;
        quint32 modbusM, com3;
        bool enabled;
    } masters[] = {{0, 0, 2, false}, {0, 1, 0, true}, {3, 1, 1, false},
                   {3, 0, 2, true},  {1, 0, 0, true}, {2, 0, 0, true}};
    // The rows set the word of the other port too: port 0 stays locked with SupportCom3 at 2, and
    // port 3 with Comm0SupportModbusM at 1 and SupportCom3 at 1, which has bit 0 but not bit 1.
    for (const auto& m : masters) {
        UseModel({{"Comm0SupportModbusM", m.modbusM}, {"SupportCom3", m.com3}});
        tagSerialPortSetting block(9, PORT_TYPE_MODBUS);
        OpenModbus(block, m.port);
        EXPECT_EQ(Ctl<QComboBox>(1068)->isEnabled(), m.enabled)
            << m.port << ' ' << m.modbusM << ' ' << m.com3;
    }
    // Without ASCII the stored mode has no entry: OK asks for one.
    UseModel({});
    tagSerialPortSetting ascii(10, PORT_TYPE_MODBUS);
    // 0x0800 is the ASCII bit on top of 0x4021. The model offers one mode, so nothing is selected
    // and the refused OK leaves the word as it is.
    ascii.w[0] = 0x4821;
    OpenModbus(ascii);
    EXPECT_EQ(Ctl<QComboBox>(1071)->count(), 1);
    EXPECT_EQ(Current(1071), -1);
    MarkBoxes();
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes(), QStringList{u"210590"_qs});
    EXPECT_EQ(ascii.w[0], 0x4821);
    EXPECT_TRUE(Dialog()->isVisible());
}

TEST_F(PortDialogsTest, NNLinkModesLayersAndMasterChecks) {
    Info().PortSetting = CommPortSetting();
    tagSerialPortSetting& block = Info().PortSetting.port1.nn;
    OpenKelbus(block);
    EXPECT_EQ(Shown(1319), u"38400"_qs);
    EXPECT_EQ(Shown(1320), Text("395"));
    EXPECT_EQ(Shown(1321), u"8"_qs);
    EXPECT_EQ(Shown(1322), u"1"_qs);
    EXPECT_EQ(Shown(1317), u"0"_qs);
    EXPECT_TRUE(Ctl<QRadioButton>(1145)->isChecked());
    EXPECT_EQ(Shown(1318), u"3"_qs);
    EXPECT_FALSE(Ctl<QComboBox>(1326)->isVisible());
    EXPECT_EQ(TextOf(1052), u"8"_qs);
    EXPECT_EQ(TextOf(1315), u"3"_qs);
    EXPECT_EQ(TextOf(1314), u"0"_qs);
    Choose(1320, 0);
    EXPECT_EQ(Shown(1322), u"2"_qs) << "no parity: two stop bits";
    Choose(1320, 2);
    EXPECT_EQ(Shown(1322), u"1"_qs);
    Type(1052, u"9"_qs);
    MarkBoxes();
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes(), QStringList{u"210387"_qs});
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210387"), 3, 8));
    EXPECT_TRUE(Focused(1052));
    Type(1052, u"0"_qs);
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"210658"_qs);
    Type(1052, u"32"_qs);
    // Entry 5 of layer 0 is mode 14 with a limit of 32, so the count now passes and the next
    // refusal is about 1314, whose top value is 2500.
    Choose(1318, 5);
    EXPECT_EQ(Shown(1318), u"14"_qs);
    Type(1314, u"2501"_qs);
    ExpectBox();
    PressOk();
    EXPECT_EQ(Boxes().last(), u"210315"_qs);
    EXPECT_TRUE(Focused(1314));
    EXPECT_EQ(block, CommPortSetting().port1.nn);
    Type(1314, u"2500"_qs);
    SavePicture("LADRION_NN_PICTURE");
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(block.w[4], 14);
    EXPECT_EQ(block.w[6], 32);
    EXPECT_EQ(block.w[5], 2500);
    // Mark 011 is 0x6000, and 0x20 is 38400 (code 0) with even parity, eight data bits and one
    // stop bit.
    EXPECT_EQ(block.w[0], 0x6020);

    // Layer 1 opens on its radio and saves its mode again.
    block.w[4] = 12;
    OpenKelbus(block);
    EXPECT_TRUE(Ctl<QRadioButton>(1328)->isChecked());
    EXPECT_TRUE(Ctl<QComboBox>(1329)->isVisible());
    EXPECT_EQ(Shown(1329), u"12"_qs);
    // Mode 12 takes up to 4 stations, so the 32 stored above has to go down before a master's OK
    // is accepted.
    Type(1052, u"4"_qs);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(block.w[4], 12);

    // A slave is not checked: what is shown is stored.
    OpenKelbus(block);
    Choose(1317, 5);
    EXPECT_FALSE(Ctl(1052)->isEnabled());
    EXPECT_FALSE(Ctl<QRadioButton>(1145)->isEnabled());
    // A disabled field takes no keystrokes, so the text is set directly; a master would be refused
    // with 0 here.
    Ctl(1052)->setText(u"0"_qs);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(block.w[1], 5);
    EXPECT_EQ(block.w[6], 0);

    // Mark bits 010 are a Modbus block's: the defaults.
    block.w[0] = 0x4000 | 0x07;
    OpenKelbus(block);
    EXPECT_EQ(Shown(1319), u"38400"_qs);
    EXPECT_EQ(Shown(1317), u"0"_qs);
    EXPECT_EQ(Shown(1318), u"3"_qs);
}

TEST_F(PortDialogsTest, OpenedByClassNameTheyEditTheBlockTheyAreGiven) {
    RegisterPortDialogs();
    tagSerialPortSetting freeBlock(16, PORT_TYPE_FREE);
    tagSerialPortSetting modbusBlock(16, PORT_TYPE_MODBUS);
    modbusBlock.w[0] = 0; // unmarked: port 2's defaults
    // Queued before opening, because OpenRegisteredDialog returns only after the modal dialog
    // closes. The callback gets the dialog itself, as the fixture's own helpers know just the
    // dialogs opened through Show.
    AnswerNextModal([](QWidget* dialog) {
        auto* edit = Control<QLineEdit>(dialog, 1055);
        edit->selectAll();
        QTest::keyClicks(edit, u"300"_qs);
        QTest::mouseClick(Control<QAbstractButton>(dialog, 1), Qt::LeftButton);
    });
    DialogArgs freeArgs;
    // The mode field carries the port number and record the block to edit.
    freeArgs.mode = 2;
    freeArgs.record = &freeBlock;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kFreePort, freeArgs), platform::IDOK);
    EXPECT_EQ(freeBlock.w[7], 300);
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_TRUE(Control<QComboBox>(dialog, CModbusDlg::IDC_MASTER)->isEnabled())
            << "port 2 may be master";
        QTest::mouseClick(Control<QAbstractButton>(dialog, 1), Qt::LeftButton);
    });
    DialogArgs modbusArgs;
    modbusArgs.mode = 2;
    modbusArgs.record = &modbusBlock;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kModbusPort, modbusArgs), platform::IDOK);
    EXPECT_EQ(modbusBlock.w[0], 0x4021);
    // The registry outlives this test, so both entries used here are emptied for the ones that
    // follow.
    RegisterDialog(dialogkey::kFreePort, {});
    RegisterDialog(dialogkey::kModbusPort, {});
}
