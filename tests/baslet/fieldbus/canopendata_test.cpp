// The CANopen master configuration image: bytes of the blocks, what reading rebuilds from the start-up
// SDOs, the frame's pad and CRC, and stops at wrong markers.
#include "baslet/fieldbus/canopendata.h"

#include "../sysblock/sysblockfixture.h"

#include <gtest/gtest.h>

namespace {

// CRC-16/MODBUS, bit by bit, as the controller computes it.
quint16 ModbusCrc(const QByteArray& bytes) {
    // Bits leave at the low end, which is why the polynomial appears in its mirrored form A001.
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// The image argument selects the form: 1 fills in the CRC, 0 leaves two zero bytes in its place.
QByteArray Image(CanopenData& data, int image) {
    return Written([&](CArchive& ar) { data.Serialize(ar, image); });
}

// The defaults describe a plain 32-bit entry of kind 0; tests name a kind only where it changes
// how the value is treated.
tagCanSdo Sdo(quint16 index, quint8 sub, quint32 value, quint8 kind = 0, quint16 bits = 32) {
    tagCanSdo sdo;
    sdo.wIndex = index;
    sdo.bySubIndex = sub;
    sdo.dwValue = value;
    sdo.byKind = kind;
    sdo.wBits = bits;
    return sdo;
}

tagCanPdo CanPdo(quint16 commIndex, quint32 cobId, std::initializer_list<quint32> objects) {
    tagCanPdo pdo;
    pdo.wCommIndex = commIndex;
    // CANopen keeps a PDO's mapping record 0x200 above its communication record: 0x1400 goes with
    // 0x1600, 0x1800 with 0x1A00.
    pdo.wMapIndex = quint16(commIndex + 0x200);
    pdo.dwCobId = cobId;
    for (quint32 object : objects) {
        tagCanMapping m;
        // Each object is packed as in a CANopen mapping entry: index, sub-index, length in bits.
        // 0x60400010 gives index 0x6040, sub-index 0 and 16 bits.
        m.wIndex = quint16(object >> 16);
        m.bySubIndex = quint8(object >> 8);
        m.dwBits = object & 0xFF;
        pdo.arrMapping.push_back(m);
    }
    return pdo;
}

// These 14 bytes come before the framed body and are outside the CRC. The first byte of the last
// group is byProtocol, so this text fits protocol 2 only.
const char* const kLead = "0014"
                          "0000000000000000"
                          "02010002";
// The master's own block as written with default settings. Each block opens with a marker E3xx and
// closes with E4xx of the same number; a test that changes data.master cannot use this text.
const char* const kE300 = "E300"
                          "01"
                          "02"
                          "2C01"
                          "400D0300"
                          "00000000"
                          "F401"
                          "581B"
                          "E81C"
                          "781E"
                          "0E"
                          "03"
                          "E400";

} // namespace

TEST(CanopenData, EmptyMasterImageAndProjectForm) {
    CanopenData data;
    data.byProtocol = 2;
    // The length field counts what follows this 32-byte header, CRC included: 26 bytes of kE300,
    // 26 of blocks with the pad, and 2 of CRC make 54, or hex 36.
    const QByteArray head = Hex("4E4F43FF00022000"
                                "0000"
                                "36000000"
                                "00000000000000000000000000000000"
                                "0000");
    // The blocks are present even without slaves. The single 00 at the end is the pad: without it
    // the body would have 83 bytes, and the frame is kept even.
    const QByteArray blocks = Hex("E30100E401"
                                  "E302E402"
                                  "E3030000E403"
                                  "E304E404"
                                  "E3050000E405"
                                  "00");
    const QByteArray body = head + Hex(kE300) + blocks;
    // The CRC is stored low byte first, so 0x2C66 appears as 66 2C. Comparing both the image and
    // ModbusCrc with fixed values lets later tests rely on ModbusCrc.
    EXPECT_EQ(Image(data, 1), Hex(kLead) + body + Hex("662C"));
    EXPECT_EQ(ModbusCrc(body), 0x2C66);
    EXPECT_EQ(Image(data, 0), Hex(kLead) + body + Hex("0000"));

    data.byProtocol = 1; // only the master protocol carries the blocks
    EXPECT_EQ(Image(data, 1), Hex("0014"
                                  "0000000000000000"
                                  "01010002"));
}

TEST(CanopenData, SlaveWithRestoreSdoByHand) {
    CanopenData data;
    data.byProtocol = 2;
    tagCanSlave slave;
    slave.byNodeId = 5;
    // A value of kind 1 goes out highest byte first, so the image below shows 6C 6F 61 64, the
    // reverse of its order in memory.
    tagCanSdo restore = Sdo(0x1011, 1, 0x6C6F6164, 1); // bytes 64 61 6F 6C in memory
    restore.bFlag = 1;                                 // among the first four: still written with mode FF
    slave.arrSdo.push_back(restore);
    data.lstSlaves.push_back(slave);

    const QByteArray body = Hex("4E4F43FF00022000"
                                "0000"
                                "56000000"
                                "00000000000000000000000000000000"
                                "0000") +
                            Hex(kE300) + Hex("E3010105E401") +
                            Hex("E302"
                                "00"
                                "05"
                                "0100"
                                "FF"
                                "1110"
                                "01"
                                "04"
                                "6C6F6164"
                                "00000000"
                                "02"
                                "E402") +
                            Hex("E303"
                                "0100"
                                "05"
                                "C800"
                                "03"
                                "2C01"
                                "01"
                                "00"
                                "41"
                                "00"
                                "E403") +
                            Hex("E304"
                                "05"
                                "0000"
                                "E404") +
                            Hex("E3050000E405"
                                "00");
    const QByteArray image = Image(data, 1);
    // 14 lead bytes, the body, then 2 CRC bytes. The size is asserted first so that the slices
    // below cut at the right places.
    ASSERT_EQ(image.size(), 14 + body.size() + 2);
    EXPECT_EQ(image.mid(14, body.size()), body);
    EXPECT_EQ(image.right(2), QByteArray(1, char(ModbusCrc(body) & 0xFF)) + char(ModbusCrc(body) >> 8));

    CanopenData back;
    ReadFrom(image, [&](CArchive& ar) {
        EXPECT_EQ(back.Serialize(ar, 1), 1);
        EXPECT_EQ(ar.GetRemainingBytes(), 0);
    });
    ASSERT_EQ(back.lstSlaves.size(), 1u);
    const tagCanSdo& read = back.lstSlaves[0].arrSdo.at(0);
    EXPECT_EQ(read.dwValue, 0x6C6F6164u);
    EXPECT_EQ(read.byKind, 1);
    // The flag was set before writing but does not come back; the kind does.
    EXPECT_EQ(read.bFlag, 0);
    // No SDO sets this identifier; it is the CANopen default for emergency messages, 0x80 plus
    // node id 5.
    EXPECT_EQ(back.lstSlaves[0].dwEmcyCobId, 0x85u);
}

TEST(CanopenData, ProjectFormRebuildsSlavesFromTheirSdos) {
    CanopenData data;
    data.byProtocol = 2;
    data.master.dwSyncPeriod = 10;
    data.master.bSyncProducer = 1;
    data.master.bNodeMonitoring = 0;
    tagCanSlave drive;
    drive.byNodeId = 3;
    drive.nIconKind = 1;
    drive.strEdsFile = QStringLiteral("drive.eds");
    drive.strProductName = QStringLiteral("Drive");
    drive.arrRestoreChoices = QStringList{QStringLiteral("all"), QStringLiteral("comm")};
    drive.byRestoreChoice = 1;
    drive.bCheckVendor = 1;
    drive.bContinueOnSdoError = 1;
    // Reading derives several fields from this list, so drive leaves them unset: the vendor id
    // from 0x1018, the axis values from 0x2003 and the heartbeat consumers from 0x1016. The
    // entries for 0x1400, 0x1600, 0x1800 and 0x1A00 must agree with the PDOs built below.
    drive.arrSdo = {Sdo(0x1000, 0, 0x00020192), Sdo(0x1018, 1, 0x1234),     Sdo(0x1400, 1, 0x203),
                    Sdo(0x1600, 1, 0x60400010), Sdo(0x1600, 2, 0x607A0020), Sdo(0x1800, 1, 0x40000183),
                    Sdo(0x1801, 1, 0x283),      Sdo(0x1A00, 1, 0x60410010), Sdo(0x1016, 1, 0x000201F4),
                    Sdo(0x1016, 2, 0),          Sdo(0x2003, 11, 35, 7),     Sdo(0x2003, 1, 1000, 6)};
    tagCanPdo rx = CanPdo(0x1400, 0x203, {0x60400010, 0x607A0020});
    rx.bValid = 1;
    rx.byTransType = 255;
    rx.wInhibit = 10;
    rx.wEvent = 20;
    // 48 bits are the 16 and 32 of the two mapped objects, which makes three registers starting at
    // 7000.
    rx.byBits = 48;
    rx.wFirstReg = 7000;
    tagCanPdo tx = CanPdo(0x1800, 0x40000183, {0x60410010});
    tx.byBits = 16;
    tx.wFirstReg = 7400;
    drive.lstRxPdo = {rx};
    drive.lstTxPdo = {tx, CanPdo(0x1801, 0x283, {})}; // no mapped object: rebuilt from its SDO only
    tagCanSlave guarded;
    guarded.byNodeId = 4;
    guarded.bNodeGuarding = 1;
    guarded.wGuardTime = 150;
    data.lstSlaves = {drive, guarded};

    const QByteArray image = Image(data, 0);
    // Receive PDO 1 goes out as 0x1800, transmit PDO 1 as 0x1400 with bit 30 (frame bit) and bit 31
    // (not valid) on its COB-ID word.
    EXPECT_GE(image.indexOf(Hex("0018"
                                "03020000"
                                "FF"
                                "0A00"
                                "1400"
                                "30"
                                "01"
                                "0030")),
              0);
    // The source identifier 0x40000183 already has bit 30 set; tx was never marked valid, so bit
    // 31 is added. The result 0xC0000183 is stored low byte first as 83 01 00 C0.
    EXPECT_GE(image.indexOf(Hex("0014"
                                "830100C0"
                                "00"
                                "0000"
                                "0000"
                                "10"
                                "01"
                                "0020")),
              0);
    EXPECT_GE(image.indexOf(Hex("03"
                                "C800"
                                "03"
                                "2C01"
                                "01"
                                "02"
                                "41"
                                "12")),
              0); // E303 of node 3

    CanopenData back;
    // Set to the opposite of the stored value, so that the 0 expected below can only come from the
    // image.
    back.master.bNodeMonitoring = 1;
    ReadFrom(image, [&](CArchive& ar) { EXPECT_EQ(back.Serialize(ar, 0), 1); });
    EXPECT_EQ(back.master.dwSyncPeriod, 10u);
    EXPECT_EQ(back.master.bSyncProducer, 1);
    EXPECT_EQ(back.master.bNodeMonitoring, 0);
    ASSERT_EQ(back.lstSlaves.size(), 2u);
    const tagCanSlave& d = back.lstSlaves[0];
    EXPECT_EQ(d.nIconKind, 1);
    EXPECT_EQ(d.strEdsFile, QStringLiteral("drive.eds"));
    EXPECT_EQ(d.strProductName, QStringLiteral("Drive"));
    // Neither the vendor id nor the axis values were set on drive; they show that the start-up
    // SDOs were evaluated.
    EXPECT_EQ(d.dwVendorId, 0x1234u);
    EXPECT_EQ(d.axis.bEnabled, 1);
    EXPECT_EQ(d.axis.nHomingMethod, 35);
    EXPECT_EQ(d.axis.wExtra, 1000);
    EXPECT_EQ(d.axis.bExtraPresent, 1);
    EXPECT_EQ(d.byRestoreChoice, 1);
    EXPECT_EQ(d.bCheckVendor, 1);
    EXPECT_EQ(d.bContinueOnSdoError, 1);
    EXPECT_EQ(d.bHeartbeat, 1);
    EXPECT_EQ(d.bNodeGuarding, 0);
    EXPECT_EQ(d.arrSdo.size(), drive.arrSdo.size());
    ASSERT_EQ(d.arrConsumers.size(), 2u);
    EXPECT_EQ(d.arrConsumers[0].bEnabled, 1);
    // The consumer entry 0x000201F4 splits into node 2 and time 0x1F4, which is 500.
    EXPECT_EQ(d.arrConsumers[0].nProducerNode, 2);
    EXPECT_EQ(d.arrConsumers[0].nTime, 500);
    // An entry of 0 keeps its place in the list but is disabled, and its time reads as 750 instead
    // of 0.
    EXPECT_EQ(d.arrConsumers[1].bEnabled, 0);
    EXPECT_EQ(d.arrConsumers[1].nTime, 750);

    ASSERT_EQ(d.lstRxPdo.size(), 1u);
    const tagCanPdo& r = d.lstRxPdo[0];
    // The PDO had no name when it was written; reading supplies one.
    EXPECT_EQ(r.strName, QStringLiteral("Rx"));
    EXPECT_EQ(r.wMapIndex, 0x1600);
    EXPECT_EQ(r.dwCobId, 0x203u);
    EXPECT_EQ(r.bValid, 1);
    EXPECT_EQ(r.byTransType, 255);
    EXPECT_EQ(r.wInhibit, 10);
    EXPECT_EQ(r.wEvent, 20);
    EXPECT_EQ(r.byBits, 48);
    EXPECT_EQ(r.wFirstReg, 7000);
    // The last register is derived: 48 bits fill three words, 7000 to 7002. The 16-bit transmit
    // PDO below begins and ends at 7400.
    EXPECT_EQ(r.wLastReg, 7002);
    ASSERT_EQ(r.arrMapping.size(), 2u);
    EXPECT_EQ(r.arrMapping[1].wIndex, 0x607A);
    EXPECT_EQ(r.arrMapping[1].dwBits, 32u);
    ASSERT_EQ(d.lstTxPdo.size(), 2u);
    // Bit 31 of the stored identifier turns back into a cleared valid flag.
    EXPECT_EQ(d.lstTxPdo[0].bValid, 0);
    EXPECT_EQ(d.lstTxPdo[0].wFirstReg, 7400);
    EXPECT_EQ(d.lstTxPdo[0].wLastReg, 7400);
    EXPECT_TRUE(d.lstTxPdo[1].arrMapping.empty());
    EXPECT_EQ(d.lstTxPdo[1].dwCobId, 0x283u);

    EXPECT_EQ(back.lstSlaves[1].bNodeGuarding, 1); // supervision number 0
    EXPECT_EQ(back.lstSlaves[1].bHeartbeat, 0);
    EXPECT_EQ(back.lstSlaves[1].wGuardTime, 150);

    // The copy is deep and writes the same image.
    CanopenData copy;
    copy = back;
    // Changing the source after the assignment shows whether the nested mapping lists are shared.
    back.lstSlaves[0].lstRxPdo[0].arrMapping.clear();
    EXPECT_EQ(copy.lstSlaves[0].lstRxPdo[0].arrMapping.size(), 2u);
}

TEST(CanopenData, ReadingEndsExactlyAfterTheImageWithAndWithoutPad) {
    // One slave without SDOs and PDOs gives an odd size (pad); one mapped PDO more makes it even.
    for (const bool withPdo : {false, true}) {
        CanopenData data;
        data.byProtocol = 2;
        tagCanSlave slave;
        slave.byNodeId = 9;
        if (withPdo) {
            // The SDOs and the PDO describe the same thing, one 8-bit object under identifier
            // 0x189, because reading rebuilds PDOs from the SDOs.
            slave.arrSdo = {Sdo(0x1800, 1, 0x189), Sdo(0x1A00, 1, 0x60000108)};
            slave.lstTxPdo = {CanPdo(0x1800, 0x189, {0x60000108})};
        }
        data.lstSlaves.push_back(slave);
        const QByteArray bytes = Written([&](CArchive& ar) {
            data.Serialize(ar, 1);
            // If reading took the pad wrongly, it would stop a byte early or late and this value
            // would come out shifted.
            ar.WriteBE(quint16(0xBEEF)); // what the next section would begin with
        });
        ReadFrom(bytes, [&](CArchive& ar) {
            CanopenData back;
            EXPECT_EQ(back.Serialize(ar, 1), 1);
            EXPECT_EQ(ar.ReadBE<quint16>(), 0xBEEF) << withPdo;
        });
    }
}

TEST(CanopenData, WrongMarkersStopReadingAndKeepWhatWasRead) {
    CanopenData data;
    data.byProtocol = 2;
    tagCanSlave slave;
    slave.byNodeId = 7;
    slave.arrSdo = {Sdo(0x1018, 2, 0x55)};
    data.lstSlaves = {slave};
    const QByteArray good = Image(data, 1);
    const qsizetype e303 = good.indexOf(Hex("E303"));
    const qsizetype e302End = good.indexOf(Hex("E402"));
    // indexOf returns -1 for a missing marker, which could not serve as a position to overwrite.
    ASSERT_GT(e303, 0);

    struct Case {
        qsizetype at;
        bool productRead;
    };
    // The SDO with the product code lies between E302 and E402. Damage at E402 or E303 comes after
    // it, so 0x55 is kept; damage at E302 stops reading before it, so the code stays 0.
    for (const Case& c : {Case{e303, true}, Case{e302End, true}, Case{good.indexOf(Hex("E302")), false}}) {
        QByteArray bad = good;
        // Only the first marker byte changes, so the size and all other bytes stay as they were.
        bad[c.at] = char(0xE5);
        CanopenData back;
        ReadFrom(bad, [&](CArchive& ar) {
            EXPECT_EQ(back.Serialize(ar, 1), 0);
            EXPECT_GT(ar.GetRemainingBytes(), 0);
        });
        // The slave exists in all three cases because the E301 block, which lists the node ids,
        // comes before the damage.
        ASSERT_EQ(back.lstSlaves.size(), 1u);
        EXPECT_EQ(back.lstSlaves[0].dwProductCode, c.productRead ? 0x55u : 0u) << c.at;
    }
}

TEST(CanopenData, MoreSlavesThanTheImageCountsAreRefused) {
    CanopenData data;
    data.byProtocol = 2;
    // The E301 block holds the slave count in one byte, which cannot represent 256; writing throws
    // instead of storing a truncated count.
    data.lstSlaves.resize(256);
    EXPECT_THROW(Image(data, 1), CArchiveException);
}

TEST(tagCanPdo, RegisterRange) {
    struct Case {
        // When set, every mapped object takes whole words of its own; when 0, the PDO length in
        // bits is rounded up to words, so 20 bits need 2.
        int oneWord;
        quint8 bits;
        std::initializer_list<quint32> objects;
        int words;
    };
    const Case cases[] = {
        {1, 0, {0x60000120, 0x60010120}, 4}, // two 32-bit objects, one word per object: 2 words each
        {1, 0, {0x60000108, 0x60000210}, 2}, // anything shorter takes one word
        {0, 20, {0x60000120}, 2},            // the PDO length decides
        {0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        tagCanPdo pdo = CanPdo(0x1400, 0, c.objects);
        pdo.byBits = c.bits;
        pdo.wFirstReg = 100;
        EXPECT_EQ(pdo.UpdateRegisterRange(c.oneWord), c.words);
        // Four words from 100 end at 103. With no words the last register equals the first, just
        // as with one word, so only the returned count tells the two apart.
        EXPECT_EQ(pdo.wLastReg, c.words ? 100 + c.words - 1 : 100);
    }
}
