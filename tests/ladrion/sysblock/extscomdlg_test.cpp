// The serial module dialog: the word packing of its two ports without widgets, then the port groups, the
// station rule and what closing stores.

#include "moduledialogfixture.h"

#include "ladrion/sysblock/extscomdlg.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/widgets/buttondlg.h"

#include <QGroupBox>

namespace {

// The configuration object of the slot (index 0x8000 moved by the slot offset), sub-indices 1 to 15.
tagEtherCATModule SerialSlot(const ScomWords& words) {
    // The parameters are appended in sub-index order, so lstStartParam[n] holds sub-index n + 1
    // and words[n]. Tests below index the list directly and depend on that: lstStartParam[5] is
    // sub-index 6, the station word of port 0.
    tagEtherCATModule slot;
    slot.strName = u"SCOM2_1"_qs;
    for (int sub = 1; sub <= 15; ++sub) {
        tagStartParam param;
        param.wIndex = 0x8800;
        param.bySub = quint8(sub);
        param.dwValue = words[size_t(sub - 1)];
        slot.lstStartParam << param;
    }
    return slot;
}

// Words whose every field is in range: each survives an unchanged open and close.
const ScomWords kValidWords[] = {
    {0x0401, 0x000A, 20, 1000, 0, 0x0501, 5, 0xBEEF, 0x0811, 0x0012, 10000, 65535, 65535, 0xF701, 65535},
    {0x0301, 0x0008, 0, 10, 100, 0x0100, 0, 0x0000, 0x0309, 0x000C, 0, 10, 0, 0x0100, 0},
};

// Unpacking and packing must be exact inverses for words in range. Both ports are packed into one
// zeroed array, so a field that is lost, or that one port writes into the words of the other,
// shows up in the single comparison at the end.
TEST(ScomWords, ValidWordsSurviveUnpackingAndPacking) {
    for (const ScomWords& words : kValidWords) {
        ScomWords packed{};
        // Words 0 to 6 carry port 0 and words 8 to 14 carry port 1. Word 7 belongs to neither, so
        // it is copied by hand; otherwise the 0xBEEF of the first set would be compared with 0.
        packed[7] = words[7];
        for (int port = 0; port < kScomPorts; ++port)
            PackScomPort(UnpackScomPort(words, port), packed, port);
        EXPECT_EQ(packed, words);
    }
}

// A code without a list entry unpacks to entry 0, and packing then writes the code of that entry,
// not the one that was read. Numbers are not limited until packing, where each is moved to the
// nearest bound of its range.
TEST(ScomWords, CodesWithoutAnEntryAndNumbersOutOfRange) {
    ScomWords words{};
    words[0] = 0x0007 | 0x10 | 0x0200; // protocol 7, port type 2 on port 0, baud code 2
    words[1] = 0x0006 | 0x18;          // parity 3, stop bits code 3
    words[8] = 0x0910 | 0x03;          // port 1: protocol 3, type 2 (RS422), baud code 9
    tagScomPort p0 = UnpackScomPort(words, 0);
    EXPECT_EQ(p0.protocol, 0);
    EXPECT_EQ(p0.portType, 0) << "RS422 is offered on port 1 only";
    EXPECT_EQ(p0.baud, 0);
    EXPECT_EQ(p0.parity, 0);
    EXPECT_EQ(p0.stopBits, 0);
    const tagScomPort p1 = UnpackScomPort(words, 1);
    EXPECT_EQ(p1.protocol, 0);
    EXPECT_EQ(p1.portType, 2);
    EXPECT_EQ(p1.baud, 0);
    p0.byteInterval = 20000;
    p0.responseTimeout = 5;
    p0.pollDelay = -3;
    p0.replyDelay = 70000;
    p0.station = 0;
    PackScomPort(p0, words, 0);
    EXPECT_EQ(words[0], 0x0300) << "the shown entries' codes: 4800 is code 3";
    // The stop bits code sits from bit 3 up: entry 0 is written as code 1, which gives 0x0008,
    // with parity 0 below it.
    EXPECT_EQ(words[1], 0x0008);
    EXPECT_EQ(words[2], 10000);
    EXPECT_EQ(words[3], 10);
    EXPECT_EQ(words[4], 0);
    EXPECT_EQ(words[6], 65535);
    EXPECT_EQ(words[5] >> 8, 1);
    // The station is the high byte of word 5 and is limited to 1 to 247, so 0 became 1 above and
    // 300 becomes 247 here.
    p0.station = 300;
    p0.responseTimeout = 70000;
    PackScomPort(p0, words, 0);
    EXPECT_EQ(words[5] >> 8, 247);
    EXPECT_EQ(words[3], 65535);
}

TEST(ScomWords, OnlyTheConfigurationObjectIsReadAndSubIndexEightIsNeverWritten) {
    // The extra parameter shares sub-index 1 with the first configuration word but has index
    // 0x8801. It comes last in the list, so a load that matched the sub-index alone would replace
    // words[0] with 0x1234.
    tagEtherCATModule slot = SerialSlot(kValidWords[0]);
    tagStartParam other;
    other.wIndex = 0x8801;
    other.bySub = 1;
    other.dwValue = 0x1234;
    slot.lstStartParam << other;
    const ScomWords words = LoadScomWords(slot);
    EXPECT_EQ(words, kValidWords[0]);
    ScomWords changed{};
    changed.fill(7);
    StoreScomWords(slot, changed);
    // Three outcomes are expected after the store: the parameter of the other index keeps 0x1234,
    // sub-index 8 keeps its 0xBEEF, and the remaining fourteen words become 7.
    for (const tagStartParam& param : slot.lstStartParam)
        EXPECT_EQ(param.dwValue, param.wIndex == 0x8801 ? 0x1234u
                                 : param.bySub == 8     ? 0xBEEFu
                                                        : 7u)
            << param.wIndex << "." << int(param.bySub);
}

class ExtScomDlgTest : public ModuleDialogFixture {
protected:
    void SetUp() override {
        ModuleDialogFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no dialog is opened
        // when the IDE did not start.
        ASSERT_TRUE(StartIde());
    }
    // The dialog works on the caller's slot and changes it when closing, so the tests check the
    // slot itself afterwards.
    CExtScomDlg& ShowSlot(tagEtherCATModule& slot) { return Show<CExtScomDlg>(slot); }
    QStringList Items(int id) {
        QStringList items;
        auto* list = Ctl<QComboBox>(id);
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
};

// A control of port 1 has the id of its port 0 twin plus 1000, and it lies one step lower, a step
// being the group's height plus 10. Only the type list differs between the ports, with RS422 as a
// third entry on port 1.
TEST_F(ExtScomDlgTest, TwoPortGroupsTheSecondOneLowerWithRS422) {
    tagEtherCATModule slot = SerialSlot(kValidWords[0]);
    CExtScomDlg& dialog = ShowSlot(slot);
    EXPECT_EQ(dialog.windowTitle(), u"SCOM2_1"_qs);
    EXPECT_EQ(Items(CExtScomDlg::IDC_PORT_TYPE), (QStringList{u"0:RS232"_qs, u"1:RS485"_qs}));
    EXPECT_EQ(Items(1000 + CExtScomDlg::IDC_PORT_TYPE),
              (QStringList{u"0:RS232"_qs, u"1:RS485"_qs, u"2:RS422"_qs}));
    EXPECT_EQ(Ctl<QGroupBox>(CExtScomDlg::IDC_PORT_GROUP)->title(), u"COM0"_qs);
    EXPECT_EQ(Ctl<QGroupBox>(1000 + CExtScomDlg::IDC_PORT_GROUP)->title(), u"COM1"_qs);
    const QRect group = Ctl<QWidget>(CExtScomDlg::IDC_PORT_GROUP)->geometry();
    const int step = group.height() + 10;
    EXPECT_EQ(Ctl<QWidget>(1000 + CExtScomDlg::IDC_PORT_GROUP)->geometry(), group.translated(0, step));
    EXPECT_EQ(Ctl(1000 + CExtScomDlg::IDC_REPLY_DELAY)->geometry(),
              Ctl(CExtScomDlg::IDC_REPLY_DELAY)->geometry().translated(0, step));
    EXPECT_EQ(dialog.m_rcClient.height(), dialog.GetClient()->minimumHeight());
    EXPECT_GE(dialog.m_rcClient.height(),
              Ctl<QWidget>(1000 + CExtScomDlg::IDC_PORT_GROUP)->geometry().bottom())
        << "the design grew by the second group";
    EXPECT_FALSE(Ctl<QComboBox>(CExtScomDlg::IDC_DATA_BITS)->isEnabled());
    // The baud code is the high byte of the port's first word: 0x0401 has code 4, shown as 9600,
    // and 0x0811 has code 8, shown as 115200.
    EXPECT_EQ(Ctl<QComboBox>(CExtScomDlg::IDC_BAUD)->currentText(), u"9600"_qs);
    EXPECT_EQ(Ctl<QComboBox>(1000 + CExtScomDlg::IDC_BAUD)->currentText(), u"115200"_qs);
    EXPECT_EQ(TextOf(CExtScomDlg::IDC_STATION), u"5"_qs) << "protocol entry 1 keeps the stored station";
    EXPECT_EQ(TextOf(1000 + CExtScomDlg::IDC_STATION), u"247"_qs);
}

// The station edit is enabled for protocol entry 1 only. For the other entries it shows 0,
// whatever the slot holds, and coming back to entry 1 starts at 1 instead of the number typed
// before.
TEST_F(ExtScomDlgTest, StationRuleAndTheStoredStation) {
    tagEtherCATModule slot = SerialSlot(kValidWords[1]);
    slot.lstStartParam[0].dwValue = 0x0400; // port 0: protocol entry 0
    slot.lstStartParam[5].dwValue = 0x3000; // station 48
    ShowSlot(slot);
    QLineEdit* station = Ctl(CExtScomDlg::IDC_STATION);
    EXPECT_FALSE(station->isEnabled());
    EXPECT_EQ(station->text(), u"0"_qs);
    Pick(CExtScomDlg::IDC_PROTOCOL, 1);
    EXPECT_TRUE(station->isEnabled());
    EXPECT_EQ(station->text(), u"1"_qs);
    Type(CExtScomDlg::IDC_STATION, u"17"_qs);
    // Leaving entry 1 discards the typed 17, which is why the return to entry 1 below shows 1.
    Pick(CExtScomDlg::IDC_PROTOCOL, 2);
    EXPECT_FALSE(station->isEnabled());
    EXPECT_EQ(station->text(), u"0"_qs);
    Pick(CExtScomDlg::IDC_PROTOCOL, 1);
    EXPECT_EQ(station->text(), u"1"_qs) << "back again: reset to 1";
    // With entry 0 the edit shows 0 at closing, and the station limit turns that into 1, giving
    // the word 0x0100. The 48 stored at the start is therefore lost.
    Pick(CExtScomDlg::IDC_PROTOCOL, 0);
    Type(CExtScomDlg::IDC_BYTE_INTERVAL, u"20000"_qs);
    // Port 1's words start at index 8, so its response timeout, the fourth word of a port, is
    // lstStartParam[11].
    Type(1000 + CExtScomDlg::IDC_RESPONSE_TIMEOUT, u"abc"_qs);
    QTest::keyClick(Dialog(), Qt::Key_Escape);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(slot.lstStartParam[5].dwValue, 0x0100u) << "a disabled station stores 1";
    EXPECT_EQ(slot.lstStartParam[2].dwValue, 10000u);
    EXPECT_EQ(slot.lstStartParam[11].dwValue, 10u) << "not a number reads 0, then limited";
    EXPECT_EQ(slot.lstStartParam[0].dwValue, 0x0400u);
}

TEST_F(ExtScomDlgTest, AnUnchangedCloseKeepsEveryValidWordAndSubIndexEight) {
    for (const ScomWords& words : kValidWords) {
        for (int way = 0; way < 3; ++way) {
            tagEtherCATModule slot = SerialSlot(words);
            // The copy is taken before the dialog opens, because closing writes into the slot
            // itself.
            const tagEtherCATModule before = slot;
            ShowSlot(slot);
            if (way == 0)
                PressBar();
            else if (way == 1)
                Dialog()->close();
            else
                QTest::keyClick(Dialog(), Qt::Key_Escape);
            ASSERT_TRUE(Accepted()) << way;
            EXPECT_EQ(slot.lstStartParam, before.lstStartParam) << way;
        }
    }
    // A slot without parameters loads as all zeros, so the edits show 0 and the lists their first
    // entry. Storing only updates parameters that exist, which leaves the list empty.
    tagEtherCATModule empty;
    empty.strName = u"SCOM2_3"_qs;
    ShowSlot(empty);
    EXPECT_EQ(TextOf(CExtScomDlg::IDC_BYTE_INTERVAL), u"0"_qs);
    EXPECT_EQ(Ctl<QComboBox>(CExtScomDlg::IDC_BAUD)->currentIndex(), 0);
    PressBar();
    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(empty.lstStartParam.isEmpty()) << "nothing is stored, nothing added";
}

} // namespace
