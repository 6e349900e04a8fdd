// The body of a configured EtherCAT slave in the controller image and the project form, against
// hand-written bytes.
#include "../sysblock/sysblockfixture.h"
#include "baslet/fieldbus/ethercatslave.h"

#include "ethercattesthelpers.h"

#include <gtest/gtest.h>

namespace {
// 402 is 0x192, which is why the flags show up as 9201 in the expected bytes.
tagEtherCATSlave PlainSlave() {
    tagEtherCATSlave s;
    s.dwVendorId = 2;
    s.dwProductCode = 0x10;
    s.dwRevision = 5;
    s.wDevFlags = 402;
    return s;
}

// The second Serialize argument selects the controller image (1) or the project form (0). The
// slave is taken by non-const reference because writing also updates it, for example the sync
// cycle that belongs to its mode.
QByteArray Image(tagEtherCATSlave& s, quint32 master = 1000) {
    return Written([&](CArchive& ar) { s.Serialize(ar, 1, master, 1); });
}

// Reading needs the same master cycle as writing, since the sync modes are worked out by comparing
// the stored cycles with it.
tagEtherCATSlave ReadImage(const QByteArray& bytes, quint32 master = 1000) {
    tagEtherCATSlave s;
    ReadFrom(bytes, [&](CArchive& ar) { s.Serialize(ar, 1, master, 1); });
    return s;
}

// Last 64 bytes of a plain body. With the 48 bytes spelled out in the layout test they make 112.
const QByteArray kTail = Hex("05000000") + QByteArray(60, '\0');
} // namespace

TEST(EtherCATSlaveBody, PlainSlaveImageLayout) {
    tagEtherCATSlave s = PlainSlave();
    // Words and dwords are little-endian. The master cycle of 1000 (e8030000) stands at offsets 20
    // and 24 and the PDO counts start at 40; later tests read, patch or cut the body at these
    // offsets.
    const QByteArray expected = Hex("02000000 10000000 9201 0000"
                                    "0100 0100 0100 0000"
                                    "e8030000 e8030000 00000000 00000000 0000 0000"
                                    "0000 0000 00000000") +
                                kTail;
    const QByteArray bytes = Image(s);
    EXPECT_EQ(bytes, expected);
    // The predicted size has to match what Serialize writes, so a field added to the image must be
    // counted there too.
    EXPECT_EQ(quint32(bytes.size()), s.GetImageSize());
    EXPECT_EQ(ReadImage(bytes), s);
}

TEST(EtherCATSlaveBody, SyncCyclesFollowModesAndModesFollowCycles) {
    tagEtherCATSlave s = PlainSlave();
    // Mode 3 stands for half the master cycle, so writing replaces the first cycle with 1000 / 2 =
    // 500 (f4010000). Mode 0 is tied to no multiple, and 123 (7b000000) goes out as it stands.
    s.bySync0Mode = 3;
    s.bySync1Mode = 0;
    s.dwSync1Cycle = 123;
    const QByteArray bytes = Image(s);
    EXPECT_EQ(bytes.mid(20, 8), Hex("f4010000 7b000000"));
    EXPECT_EQ(s.dwSync0Cycle, 500u);

    const struct {
        quint32 cycle;
        quint8 mode;
    } cases[] = {{1000, 1}, {2000, 2}, {500, 3}, {700, 0}};
    // Reading goes the other way: against a master cycle of 1000, an equal cycle gives mode 1,
    // double gives 2, half gives 3, and 700 fits none of these and gives 0. Only the four bytes at
    // offset 20 differ between the cases.
    for (const auto& c : cases) {
        QByteArray image = bytes;
        const QByteArray cycle = Written([&](CArchive& ar) { ar << c.cycle; });
        image.replace(20, 4, cycle);
        EXPECT_EQ(ReadImage(image).bySync0Mode, c.mode) << c.cycle;
    }
}

TEST(EtherCATSlaveBody, PdoEntriesLongerThan255BitsGoAsBytes) {
    tagEtherCATSlave s = PlainSlave();
    // 512 bits do not fit the one-byte length, so the first entry goes out as 512 / 8 = 64 (0x40)
    // with 0x1000 in the word where the second entry has its wMapA of 3. The second entry keeps
    // its 16 bits as 0x10.
    s.arrRxPdo = {Pdo(0x1600, true, {Entry(0x7000, 1, 512), Entry(0x6040, 0, 16)})};
    s.arrRxPdo[0].lstEntry[1].wMapA = 3;
    s.arrRxPdo[0].lstEntry[1].wMapB = 0x20;
    s.arrTxPdo = {Pdo(0x1A00, false, {Entry(0x6041, 0, 16)})};
    const QByteArray bytes = Image(s);
    // rx 1, tx 0 (the unassigned PDO is left out), then 0x1600 with flags 0, sm 2, two entries
    EXPECT_EQ(bytes.mid(40, 32),
              Hex("0100 0000 00000016 0200 0200 40010070 00000010 10004060 20000300 00000000"));
    EXPECT_EQ(quint32(bytes.size()), s.GetImageSize());
    const tagEtherCATSlave back = ReadImage(bytes);
    ASSERT_EQ(back.arrRxPdo.size(), 1);
    // Equality of the entries means that 64 bytes came back as 512 bits and that the 0x1000 mark
    // did not stay in wMapA.
    EXPECT_EQ(back.arrRxPdo[0].lstEntry, s.arrRxPdo[0].lstEntry);
    EXPECT_TRUE(back.arrTxPdo.isEmpty());
    // What the image holds was assigned: read back that way, so a second download keeps it.
    EXPECT_EQ(back.arrRxPdo[0].byAssigned, 1);
}

TEST(EtherCATSlaveBody, ProjectFormKeepsTextsModesAndUnassignedPdos) {
    tagEtherCATSlave s = PlainSlave();
    s.strName = QStringLiteral("Vendor");
    s.strText4 = QStringLiteral("drive.xml");
    s.bySync0Mode = 0;
    s.dwSync0Cycle = 777;
    s.nPresent = 0;
    // The two PDOs cover both ends of the flag word: neither flag gives 0, assigned and fixed
    // together give 3. The image writes 0 even for an assigned PDO, but this form has to tell the
    // two apart.
    s.arrTxPdo = {Pdo(0x1A00, false, {Entry(0x6041, 0, 16)}), Pdo(0x1A01, true)};
    s.arrTxPdo[1].bFixed = 1;
    tagStartParam param = Entry(0x6060, 0, 8);
    param.dwValue = 8;
    s.lstStartParam = {param};
    const QByteArray bytes = Written([&](CArchive& ar) { s.Serialize(ar, 0, 1000, 1); });
    // FFFEFF introduces a UTF-16 string in an MFC archive; the length of 6 characters and 12 bytes
    // of text follow.
    EXPECT_TRUE(bytes.startsWith(Hex("fffeff06560065006e0064006f007200 05000000")));
    EXPECT_TRUE(bytes.contains(Hex("0000 0200 0000001a 0200 0100"))); // 0x1A00 flags 0 (unassigned)
    EXPECT_TRUE(bytes.contains(Hex("0300011a 0200 0000")));           // 0x1A01 assigned and fixed
    EXPECT_TRUE(bytes.contains(Hex("01000000 08006060 08000000")));   // one start parameter
    tagEtherCATSlave back;
    ReadFrom(bytes, [&](CArchive& ar) { back.Serialize(ar, 0, 1000, 1); });
    param.wBitSize = 8;
    EXPECT_EQ(back.strName, s.strName);
    EXPECT_EQ(back.strText4, s.strText4);
    EXPECT_EQ(back.nPresent, 0);
    EXPECT_EQ(back.bySync0Mode, 0);
    EXPECT_EQ(back.dwSync0Cycle, 777u);
    EXPECT_EQ(back.arrTxPdo.size(), 2);
    EXPECT_EQ(back.arrTxPdo[0].byAssigned, 0);
    EXPECT_EQ(back.arrTxPdo[1].bFixed, 1);
    // value(0) yields a default entry if the list came back empty, so a lost parameter fails the
    // check instead of stopping the run.
    EXPECT_EQ(back.lstStartParam.value(0).dwValue, 8u);
}

TEST(EtherCATSlaveBody, CompleteAccessAboveOneIsWrittenAndReadAsZero) {
    tagEtherCATSlave s = PlainSlave();
    tagStartParam param = Entry(0x2000, 1, 32);
    param.byComplete = 2;
    s.lstStartParam = {param};
    const QByteArray bytes = Image(s);
    EXPECT_TRUE(bytes.contains(Hex("01000000 20010020 00000000")));
    // Writing resets the value in the slave itself as well, so memory and image agree afterwards.
    EXPECT_EQ(s.lstStartParam[0].byComplete, 0);
    QByteArray image = bytes;
    // The length byte also carries complete access in its low bits, so the reader has to split it:
    // 0x20 remains the length, and the 3 is out of range and becomes 0.
    image[image.indexOf(Hex("20010020"))] = char(0x23); // 32 bits, complete access 3
    const tagEtherCATSlave back = ReadImage(image);
    EXPECT_EQ(back.lstStartParam[0].byComplete, 0);
    EXPECT_EQ(back.lstStartParam[0].wBitSize, 32);
}

TEST(EtherCATSlaveBody, SlotMappingValuesAndIdentifiers) {
    tagEtherCATSlave s = PlainSlave();
    s.bSlots = 1;
    s.wSlotA = 1;
    s.wSlotB = 2;
    s.adwSlotIdent = {5, 0, 7};
    // There is one value more than there are slots. Each goes out as the value, a running number
    // and 0xF050, so 030250f0 is value 3 at number 2.
    s.abySlotBits = QByteArray::fromHex("01020304");
    const QByteArray bytes = Image(s);
    EXPECT_EQ(bytes.mid(12, 68), Hex("00000000 00000000 00000000 00000000 0100 0200 00 00 0000 03000000"
                                     "010050f0 020150f0 030250f0 040350f0"
                                     "00000000 00000000 02000000 05000000 00000000 07000000"));
    EXPECT_EQ(quint32(bytes.size()), s.GetImageSize());
    const tagEtherCATSlave back = ReadImage(bytes);
    EXPECT_EQ(back.adwSlotIdent, s.adwSlotIdent);
    EXPECT_EQ(back.abySlotBits, s.abySlotBits);

    // With fixed slots the given values give way to 16 (0x10) for the first entry and 32 (0x20)
    // for the others.
    s.bSlotFixed = 1;
    EXPECT_EQ(Image(s).mid(40, 16), Hex("1000 50f0 2001 50f0 2002 50f0 2003 50f0"));
}

TEST(EtherCATSlaveBody, BadInputRaisesAndLosesNothingOfTheFile) {
    tagEtherCATSlave s = PlainSlave();
    s.bSlots = 1;
    s.adwSlotIdent = {5, 0, 7};
    s.abySlotBits = QByteArray(3, '\0'); // one short of slots + 1
    EXPECT_THROW(Image(s), CInvalidArgException);

    tagEtherCATSlave plain = PlainSlave();
    QByteArray image = Image(plain);
    // 30 bytes end in the middle of a dword among the cycle fields.
    EXPECT_THROW(ReadImage(image.left(30)), CArchiveException);
    image.replace(40, 2, Hex("ffff")); // 65535 receive PDOs in a 112-byte body
    EXPECT_THROW(ReadImage(image), CArchiveException);
}
