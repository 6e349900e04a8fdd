// The big-endian bus body of a motion axis record.
#include "../sysblock/sysblockfixture.h"
#include "baslet/fieldbus/motionslave.h"

#include "ethercattesthelpers.h"

#include <gtest/gtest.h>

TEST(MotionSlave, DefaultBodyIs46Bytes) {
    tagMotionSlave slave;
    // The bytes are written out by hand so that any change in field order, width or default shows.
    // The last three 16-bit zeros, at offsets 40, 42 and 44, are the counts of arrPdoA, arrPdoB
    // and lstStartParam.
    EXPECT_EQ(Written([&](CArchive& ar) { slave.Serialize(ar); }),
              Hex("00000000 00000000 0000 0000 0001 0001 0001 0000 000001f4 000001f4 00000000 00000000"
                  "0000 0000 0000 0000 0000"));
}

TEST(MotionSlave, GroupsAndParametersRoundTripWithWhatTheBodyCarries) {
    tagMotionSlave slave;
    slave.dwVendorId = 0x0102;
    tagGroupPDO assigned = Pdo(0x1600, false, {Entry(0x6040, 0, 16), Entry(0x2000, 1, 256)});
    assigned.byAssigned = 1;
    assigned.strName = QStringLiteral("not carried");
    assigned.lstEntry[0].wMapA = 0x0A0B;
    assigned.lstEntry[0].wMapB = 0x0C0D;
    slave.arrPdoA = {assigned, Pdo(0x1601, false), Pdo(0x1602, false)};
    slave.arrPdoB = {Pdo(0x1A00, false, {Entry(0x6041, 0, 16)})};
    tagStartParam param = Entry(0x6060, 0, 8);
    param.dwValue = 0x01020304;
    param.byComplete = 1;
    param.strComment = QStringLiteral("mode");
    slave.lstStartParam = {param};
    const QByteArray bytes = Written([&](CArchive& ar) { slave.Serialize(ar); });
    EXPECT_EQ(bytes.mid(40, 4), Hex("0003 0001"));
    // The group takes 8 bytes and each entry 8 more: 16-bit index, sub index byte, bit size byte,
    // then wMapA and wMapB. 8 + 2 x 8 gives the 24 bytes compared.
    EXPECT_EQ(bytes.mid(44, 24), Hex("1600 00 00 0002 0002 6040 00 10 0a0b 0c0d 2000 01 00 0000 0000"));
    EXPECT_TRUE(bytes.endsWith(Hex("0001 6060 00 08 01020304")));
    EXPECT_EQ(slave.arrPdoA[0].byAssigned, 1); // writing leaves the record alone

    tagMotionSlave back;
    // Set to a value the reader would not produce by itself, so a read that touched the type would
    // show.
    back.dwType = 7;
    ReadFrom(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.dwType, 7u); // not part of the body
    EXPECT_EQ(back.dwVendorId, 0x0102u);
    ASSERT_EQ(back.arrPdoA.size(), 3);
    ASSERT_EQ(back.arrPdoB.size(), 1);
    EXPECT_EQ(back.arrPdoA[0].byAssigned, 0);
    EXPECT_TRUE(back.arrPdoA[0].strName.isEmpty());
    EXPECT_EQ(back.arrPdoA[0].lstEntry[0].wMapA, 0x0A0B);
    EXPECT_EQ(back.arrPdoA[0].lstEntry[1].wBitSize, 0); // 256 keeps only its low byte
    EXPECT_EQ(back.arrPdoB[0].lstEntry[0].wIndex, 0x6041);
    ASSERT_EQ(back.lstStartParam.size(), 1);
    EXPECT_EQ(back.lstStartParam[0].dwValue, 0x01020304u);
    EXPECT_EQ(back.lstStartParam[0].byComplete, 0);
    EXPECT_TRUE(back.lstStartParam[0].strComment.isEmpty());
}

TEST(MotionSlave, BodyEndingEarlyRaisesAndKeepsWhatWasRead) {
    tagMotionSlave slave;
    slave.dwVendorId = 9;
    slave.arrPdoA = {Pdo(0x1600, false)};
    const QByteArray bytes = Written([&](CArchive& ar) { slave.Serialize(ar); });
    tagMotionSlave back;
    // The cut removes one byte of the start parameter count that ends the body, so reading fails
    // only after the vendor id and both group lists are in.
    back.lstStartParam = {Entry(1, 1, 8)};
    EXPECT_THROW(ReadFrom(bytes.left(bytes.size() - 1), [&](CArchive& ar) { back.Serialize(ar); }),
                 CArchiveException);
    EXPECT_EQ(back.dwVendorId, 9u);
    EXPECT_EQ(back.arrPdoA.size(), 1);
}

TEST(MotionSlave, TypeWordFields) {
    tagMotionSlave slave;
    slave.SetSlaveType(2);
    slave.SetEncType(4);
    slave.SetDSType(1);
    slave.SetDSValue(0x1234);
    // The low part fits 2 + (4 << 2) + (1 << 5) = 0x32, and the DS value fills the upper 16 bits.
    EXPECT_EQ(slave.dwType, 0x12340032u);
    // Smaller values written over larger ones show that a setter clears its old bits first: merely
    // or-ing 1 onto 4 would read back as 5.
    slave.SetEncType(1);
    slave.SetDSValue(7);
    EXPECT_EQ(slave.GetSlaveType(), 2u);
    EXPECT_EQ(slave.GetEncType(), 1u);
    EXPECT_EQ(slave.GetDSType(), 1u);
    EXPECT_EQ(slave.GetDSValue(), 7u);
}
