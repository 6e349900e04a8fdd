// Link tables, MDI list, special-module lists and communication modules against hand-written bytes.
#include "baslet/sysblock/commcanopen.h"
#include "baslet/sysblock/extmodulemap.h"
#include "baslet/sysblock/mdiconfiglist.h"
#include "baslet/sysblock/modlinkarray.h"
#include "sysblockfixture.h"

#include <gtest/gtest.h>

// The header takes 12 bytes, the last two holding the row count. A table whose enable byte is 0
// writes a zero count even after three Add calls, so a reader finds no rows announced and none
// follow. The text flag differs between the two calls and makes no difference without rows.
TEST(CModLinkArray, EmptySerialTableIsTwelveBytesAndDisabledTableWritesNoRows) {
    CModLinkArray table;
    EXPECT_EQ(Written([&](CArchive& ar) { table.Serialize(ar, false); }), QByteArray(12, '\0'));
    for (int i = 0; i < 3; ++i)
        table.Add(std::make_unique<CMODLINKItem>());
    EXPECT_EQ(Written([&](CArchive& ar) { table.Serialize(ar, true); }), QByteArray(12, '\0'));
}

// The expected bytes are the enable byte, nine zero bytes, the row count 0001 and the row, with
// words high byte first: 0x8000 | 100 appears as 8064. With the text flag the comment follows as
// fffeff, the length 01 and the character in UTF-16, low byte first (6100).
TEST(CModLinkArray, RowBytesAndCommentOnlyWithTheTextFlag) {
    CModLinkArray table;
    table.byEnable = 1;
    auto* row = table.Add(std::make_unique<CMODLINKItem>());
    row->wLocalElem = 0x8000 | 100; // R100
    row->strComment = QStringLiteral("a");
    const QByteArray withText = Written([&](CArchive& ar) { table.Serialize(ar, true); });
    EXPECT_EQ(withText, Hex("0100 0000000000000000 0001 01010300 07d0 07d0 0001 8064 fffeff016100"));
    CModLinkArray back;
    ReadFrom(withText, [&](CArchive& ar) { back.Serialize(ar, true); });
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back.GetAt(0)->wLocalElem, 0x8064);
    EXPECT_EQ(back.GetAt(0)->strComment, QStringLiteral("a"));
    // SerializeForModbustcp leaves out the first ten header bytes and starts at the row count.
    // Without the text flag the row ends after 8064, 12 bytes instead of the 18 it has with its
    // comment.
    const QByteArray plain = Written([&](CArchive& ar) { table.SerializeForModbustcp(ar, false); });
    EXPECT_EQ(plain, Hex("0001 01010300 07d0 07d0 0001 8064"));
    // The table still holds the commented row from the read above, so an empty comment afterwards
    // shows that reading replaces the old contents.
    ReadFrom(plain, [&](CArchive& ar) { back.SerializeForModbustcp(ar, false); });
    EXPECT_TRUE(back.GetAt(0)->strComment.isEmpty());
}

// byStation marks the entries, so the order after a call can be compared as a list of numbers.
// InsertAt accepts an index equal to the size and then appends: with three entries, index 3 puts
// station 4 at the end.
TEST(CModLinkArray, ArrayOperationsKeepTheEntriesInOrder) {
    CModLinkArray table;
    const auto stations = [&table] {
        std::vector<int> numbers;
        for (int i = 0; i < table.GetSize(); ++i)
            numbers.push_back(table.GetAt(i)->byStation);
        return numbers;
    };
    const auto entry = [](int station) {
        auto item = std::make_unique<CMODLINKItem>();
        item->byStation = quint8(station);
        return item;
    };
    table.Add(entry(1));
    table.Add(entry(3));
    EXPECT_EQ(table.InsertAt(1, entry(2))->byStation, 2);
    table.InsertAt(3, entry(4));
    EXPECT_EQ(stations(), (std::vector<int>{1, 2, 3, 4}));
    table.Swap(0, 3);
    EXPECT_EQ(stations(), (std::vector<int>{4, 2, 3, 1}));
    table.RemoveAt(1);
    table.SetAt(0, entry(9));
    EXPECT_EQ(stations(), (std::vector<int>{9, 3, 1}));
    // Growing from 3 to 5 adds entries with byStation 1, the value a fresh CMODLINKItem has.
    // Shrinking to 1 drops entries from the end.
    table.SetSize(5);
    EXPECT_EQ(stations(), (std::vector<int>{9, 3, 1, 1, 1})) << "new entries as a new entry stands";
    table.SetSize(1);
    EXPECT_EQ(stations(), (std::vector<int>{9}));
    const CModLinkArray copy(table);
    table.GetAt(0)->byStation = 5;
    EXPECT_EQ(copy.GetAt(0)->byStation, 9) << "a copy owns entries of its own";
}

// After 000f come the COM2 count, the COM1 count and then pairs of number and type. COM1 entries
// go first: added for COM 1, 2, 1, the items come out as 0101, 0213 (type 19) and 0520 (type 32).
TEST(CMDIConfigList, VectorRoundTripAndTypeZeroDropped) {
    CMDIConfigList list;
    EXPECT_EQ(Written([&](CArchive& ar) { list.Serialize(ar); }), Hex("000f0000"));
    list.AddItem(1, 1, 1);
    list.AddItem(2, 5, 32);
    list.AddItem(1, 2, 19);
    const QByteArray bytes = Written([&](CArchive& ar) { list.Serialize(ar); });
    EXPECT_EQ(bytes, Hex("000f0102010102130520"));
    CMDIConfigList back;
    ReadFrom(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.byCom1Count, 2);
    EXPECT_EQ(back.byCom2Count, 1);
    ASSERT_EQ(back.Items().size(), 3u);
    EXPECT_EQ(back.Items()[2]->wType, 32);
    // The counts announce two COM1 entries, but 0200 has type 0 and is dropped, so byCom1Count
    // falls to 1. Ending with two items also shows that the three from the earlier read were
    // cleared.
    ReadFrom(Hex("000f01020101 0200 0520"), [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.byCom1Count, 1);
    EXPECT_EQ(back.Items().size(), 2u);
}

// The 000c block has length 4: one byte for each of the areas a to d, whose low half counts the
// modules, here 0.
TEST(CSpecModalsMap, EmptyMapVectors) {
    CSpecModalsMap map;
    EXPECT_EQ(Written([&](CArchive& ar) { map.Serialize(ar); }), Hex("000b0000 000c0004a0b0c0d0"));
}

// The channel values 1 to 4 share one word, the first channel in the lowest four bits, which gives
// 0x4321. Two bytes per module follow each area byte, the second counting its items; only area b
// has one here.
TEST(CSpecModalsMap, FourPackedChannelsGive0x4321AndReadBack) {
    CSpecModalsMap map;
    auto module = std::make_unique<SpecModal>(QStringLiteral("AD4"), 4);
    module->nKind = 20;
    module->wId = 7;
    for (int i = 0; i < 4; ++i) {
        BFMNode& node = module->arrChannels[size_t(i)].nodes[0];
        node = BFMNode{0, quint16(i + 1), 1, 1};
        module->arrChannels[size_t(i)].nodes[1].wId = 1;
    }
    SpecModal* raw = map.SetAt(0, std::move(module));
    // L = 4 headers + 4 x 2 module bytes + one 5-byte item = 17, odd: L' 18 and a pad byte.
    const QByteArray bytes = Written([&](CArchive& ar) { map.SerializeBFMArea(ar); });
    EXPECT_EQ(bytes, Hex("000c0012 a10000 b1000100000143 21 c10000 d10000 00"));
    // Zeroed so that the values checked below can only come from the bytes read.
    for (SpecChannel& c : raw->arrChannels)
        c.nodes[0].wValue = 0;
    // The extra ee stands behind the block: with the pad byte left unread, the next Read would
    // return 00.
    ReadFrom(bytes + Hex("ee"), [&](CArchive& ar) {
        map.SerializeBFMArea(ar);
        EXPECT_EQ(ar.Read<quint8>(), 0xee); // the pad byte was consumed
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(raw->arrChannels[size_t(i)].nodes[0].wValue, i + 1);
}

// The length is 4 area bytes plus 4 x 2 module bytes = 12, already even, so no pad byte follows.
// The module is built with 0 channels, and the read then brings an item for it, which must neither
// throw nor crash.
TEST(CSpecModalsMap, KindTenBeyondTheTableNeverIndexesPastIt) {
    CSpecModalsMap map;
    auto module = std::make_unique<SpecModal>(QStringLiteral("K10"), 0);
    module->nKind = 10;
    map.SetAt(9, std::move(module));
    const QByteArray bytes = Written([&](CArchive& ar) { map.SerializeBFMArea(ar); });
    EXPECT_EQ(bytes, Hex("000c000c a10000 b10000 c10000 d10000"));
    ReadFrom(Hex("000c000e a10001 0064010005 b0c0d0 00"), [&](CArchive& ar) { map.SerializeBFMArea(ar); });
}

// Two entries are announced and one module results. Kind 4 takes up just its own four bytes, so
// the serial entry 00ff 0002 is found right behind it.
TEST(CCommModals, UnknownKindSkippedAndSerialBlocks) {
    CCommModals list;
    // kind 4 (no module, no body), then a serial module with a Modbus block.
    ReadFrom(Hex("000e0002 00010004 00ff0002 0008 4021 0001 03e8 0000 0000 0000 0000 0000"),
             [&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(list.Modules().size(), 1u);
    auto* serial = dynamic_cast<CCommSerial*>(list.Modules()[0].get());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->nMode, 2);
    // The same object reads a second block, so the mode 2 set by the Modbus block is what has to
    // survive.
    ReadFrom(Hex("0008 6020000003e80003000300000008 0000"), [&](CArchive& ar) { serial->Serialize(ar); });
    EXPECT_EQ(serial->nMode, 2); // an N:N block changes nothing
}

// Without slaves the image is 14 bytes plus a CRC over those 14, stored high byte first.
TEST(CCommCanOpen, EmptyImageIsSixteenBytesAndTheCrcFollowsEveryByte) {
    CCommCanOpen module;
    EXPECT_EQ(module.GetConfigLen(), 16);
    const QByteArray bytes = Written([&](CArchive& ar) { module.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 16);
    EXPECT_EQ(bytes.left(14), Hex("000055aa000a0000 0000 0000 0000"));
    const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
    const quint16 crc = CCommCanOpen::GetCRCValue(data, 14);
    EXPECT_EQ(quint8(bytes[14]), crc >> 8);
    EXPECT_EQ(quint8(bytes[15]), crc & 0xFF);
    // 0x31C3 is the well-known check value of CRC-16/XMODEM (polynomial 0x1021, start value 0) for
    // these nine digits, which ties the function to that variant.
    EXPECT_EQ(CCommCanOpen::GetCRCValue(reinterpret_cast<const quint8*>("123456789"), 9), 0x31C3);
    // Flipping one bit in each byte in turn has to change the CRC, so bytes 0 to 13 all enter it,
    // leading zeros included.
    for (int i = 0; i < 14; ++i) {
        QByteArray changed = bytes.left(14);
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_NE(CCommCanOpen::GetCRCValue(reinterpret_cast<const quint8*>(changed.constData()), 14), crc);
    }
}

// The values vary with n, so a skipped or swapped slave would show in the bytes. Guard mode is 2
// for odd and 1 for even n, and every third slave (3 to 63) carries an SDO entry, so slaves with
// and without one follow each other.
TEST(CCommCanOpen, FilledConfigurationWritesTheSameBytesAfterReading) {
    CCommCanOpen module;
    for (int n = 1; n <= 64; ++n) {
        auto s = std::make_unique<tagSLAVEINFO>();
        s->byNodeId = quint8(n);
        s->byGuardMode = quint8(1 + n % 2);
        s->byHeartbeatNode = quint8(n);
        s->byHeartbeatIndex = quint8(n);
        s->dwTxMask = 1;
        s->adwTxCobId[0] = 0x180u + quint32(n);
        s->byTxPdoCount = 1;
        s->txPdo[0].dwCobId = s->adwTxCobId[0];
        s->txPdo[0].byEntryCount = 1;
        // As a CANopen mapping entry this is index 0x6000, subindex 1, 8 bits, which agrees with
        // the size of one byte below.
        s->txPdo[0].adwEntry[0] = 0x60000108;
        s->txPdo[0].abySize[0] = 1;
        if (n % 3 == 0)
            s->arrSdo.push_back(tagSdoEntry{0x1017, 0, {}, 6, 500, 16, 1, 1});
        module.lstSlaves.push_back(std::move(s));
    }
    const QByteArray first = Written([&](CArchive& ar) { module.Serialize(ar); });
    EXPECT_EQ(first.size(), module.GetConfigLen());
    CCommCanOpen back;
    ReadFrom(first, [&](CArchive& ar) { back.Serialize(ar); });
    // Writing again and comparing bytes covers the stored fields without listing them.
    EXPECT_EQ(Written([&](CArchive& ar) { back.Serialize(ar); }), first);
    // A body shorter than announced is an error.
    EXPECT_THROW(ReadFrom(first.left(first.size() - 3), [&](CArchive& ar) { back.Serialize(ar); }),
                 CArchiveException);
}
