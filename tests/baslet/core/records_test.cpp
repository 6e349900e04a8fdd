/*
 * Pins down the default values, byte layout and copy behaviour of the core record types, along
 * with the ordering of CKeySet and a few shared constants. The layout tests turn a record into raw
 * bytes and compare them with a list of 32-bit words, so a moved, resized or newly added field
 * makes them fail.
 */
#include "baslet/core/checkresult.h"
#include "baslet/core/keyset.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/sharedtypes.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies the object's memory as it stands, so it suits only flat records without pointers or
// padding.
template <typename T> QByteArray BytesOf(const T& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// Writes each word lowest byte first: 19200 is 0x4B00 and becomes 00 4B 00 00. Comparing this with
// a record's memory assumes a little-endian host.
QByteArray Words(std::initializer_list<std::uint32_t> words) {
    QByteArray bytes;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.append(char((w >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

TEST(Records, LinkSettingsDefaultsWordByWord) {
    // 192.168.1.10 in network byte order is the bytes C0 A8 01 0A.
    EXPECT_EQ(BytesOf(tagSerialInfo{}), Words({1, 19200, 8, 1, 0, 0x0A01A8C0, 9016, 0, 0, 0, 0}));
    EXPECT_EQ(BytesOf(tagModbusSerialInfo{}), Words({1, 19200, 8, 1, 2, 3, 1, 2000, 0x0A01A8C0, 502, 0}));
    tagSerialInfo copy;
    copy.nBaudRate = 115200;
    copy.dwLocalIP = 0xC0A80105;
    tagSerialInfo other = copy;
    EXPECT_EQ(BytesOf(other), BytesOf(copy));
}

TEST(Records, FileEntryDefaultsAndDeepCopy) {
    tagFileProp entry;
    EXPECT_EQ(entry.nNumber, -1);
    EXPECT_EQ(entry.dwProtect, FILE_PROTECT_NONE);
    EXPECT_FALSE(entry.bRemoved);
    entry.strName = u"Main"_qs;
    entry.lstCurrentNotes.append({3, u"note"_qs});
    tagFileProp copy = entry;
    // Changes the original after the copy was made; the copy must keep its own text, even inside
    // list elements.
    entry.lstCurrentNotes[0].strText = u"changed"_qs;
    entry.strName = u"Other"_qs;
    EXPECT_EQ(copy.strName, u"Main"_qs);
    EXPECT_EQ(copy.lstCurrentNotes[0].strText, u"note"_qs);
}

TEST(Records, CheckResultStartsUnset) {
    const tagCheckResult result;
    // Unset is 0xFFFF in the unsigned fields and -1 in the signed ones, so 0 stays distinguishable
    // from a value never filled in.
    EXPECT_EQ(result.wCheckKind, 0xFFFF);
    EXPECT_EQ(result.nCheckCode, -1);
    EXPECT_EQ(result.wInsClass, 0xFFFF);
    EXPECT_EQ(result.nOperandIndex, -1);
    EXPECT_TRUE(result.lstOperands.isEmpty() && result.lstMsgCodes.isEmpty());
    EXPECT_EQ(result.bKeep, 0);
}

TEST(Records, KeySetOrderAndIterators) {
    CKeySet set;
    EXPECT_TRUE(set.insert(30).second);
    EXPECT_TRUE(set.insert(10).second);
    EXPECT_TRUE(set.insert(20).second);
    // Inserting a key again adds nothing and returns an iterator to the one already stored.
    const auto again = set.insert(20);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(*again.first, 20u);
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.find(99), set.end());
    std::vector<std::uint32_t> keys(set.begin(), set.end());
    // Keys come out ascending although they went in as 30, 10, 20.
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{10, 20, 30}));
    auto it = set.find(30);
    --it;
    EXPECT_EQ(*it, 20u);
    // Taken before the erase and clear below, so it must still hold three keys afterwards.
    CKeySet copy = set;
    set.erase(20);
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(copy.size(), 3u);
}

TEST(Records, SharedConstants) {
    // The length is a separate constant and has to follow any change to the marker text.
    EXPECT_EQ(ZQM::kProductMarker.size(), ZQM::kProductMarkerLength);
    EXPECT_EQ(ZQM::kDocHeaderLength, 27);
    EXPECT_EQ(ZQM::kDocCryptFlagPos, 11);
    EXPECT_EQ(ZQM::kDocProtectTestLength, 13);
    EXPECT_EQ(ZQM::kStReservedWords.size(), 30u);
}
