/*
 * Pins the table of serial settings that a search tries in order, and what is taken from a reply.
 * BeginSerialProbe puts the given record into entry 0 of a shared table, which SerialProbeTable
 * returns later; the other entries are fixed. TakeReportedFormat copies a line format from a reply
 * byte into a record, and ProbeWaitMs adds the record's extra seconds to a wait.
 */
#include "baslet/core/probetable.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(ProbeTable, EntriesInSearchOrderWithTheRecordFirst) {
    tagSerialInfo record;
    record.nBaudRate = 4800;
    record.nDataBits = 7;
    record.nStopBits = 2;
    record.nParity = 1;
    const ProbeTable& table = BeginSerialProbe(record);
    EXPECT_EQ(table[0].nBaudRate, 4800);
    EXPECT_EQ(table[0].nDataBits, 7);
    EXPECT_EQ(table[0].nStopBits, 2);
    EXPECT_EQ(table[0].nParity, 1);
    // The record brings no wait of its own; it gets the one its rate has in the fixed entries, 150
    // for 4800.
    EXPECT_EQ(table[0].nReplyMs, 150);
    const int rates[] = {115200, 9600, 57600, 38400, 19200, 1200, 2400, 4800};
    const int replies[] = {100, 100, 100, 100, 100, 400, 200, 150};
    const int stops[] = {1, 1, 1, 2, 2, 2};
    const int parities[] = {0, 2, 1, 0, 2, 1};
    for (int e = 1; e < kProbeEntries; ++e) {
        const tagProbeEntry& entry = table[size_t(e)];
        // Six formats per rate after entry 0: e = 8 gives group 1 and place 1, which is 9600 with
        // parity 2 and one stop bit.
        const int group = (e - 1) / 6, place = (e - 1) % 6;
        EXPECT_EQ(entry.nBaudRate, rates[group]) << e;
        EXPECT_EQ(entry.nReplyMs, replies[group]) << e;
        EXPECT_EQ(entry.nStopBits, stops[place]) << e;
        EXPECT_EQ(entry.nParity, parities[place]) << e;
        EXPECT_EQ(entry.nDataBits, 8) << e;
    }
    // The 9600 even one stop bit entry is the eighth after the record's.
    EXPECT_EQ(table[8].nBaudRate, 9600);
    EXPECT_EQ(table[8].nParity, 2);
    // 150 for the record plus 6 * 1250 for the eight rates.
    EXPECT_EQ(std::accumulate(table.begin(), table.end(), 0,
                              [](int sum, const tagProbeEntry& entry) { return sum + entry.nReplyMs; }),
              7650);
    // A second search starts from its own record.
    BeginSerialProbe(tagSerialInfo());
    EXPECT_EQ(SerialProbeTable()[0].nBaudRate, 19200);
    EXPECT_EQ(SerialProbeTable()[0].nParity, 0);
}

TEST(ProbeTable, TheReplyByteReportsTheFormatOnlyWithBitThree) {
    struct Case {
        QByteArray reply;
        bool taken;
        int parity, stop, data;
    } cases[] = {
        {QByteArray("\x18", 1), true, 1, 1, 7},
        {QByteArray("\xE8", 1), true, 2, 2, 8},
        {QByteArray("\x48\x01", 2), true, 0, 2, 7},
        {QByteArray("\xF0", 1), false, 2, 2, 8}, // bit 3 clear: the entry's settings stay
        {QByteArray(), false, 2, 2, 8},
    };
    // Bits 4 and 5 hold the parity, bit 6 set means two stop bits and bit 7 set means eight data
    // bits: 0xE8 gives 2, 2 and 8. A second byte has no influence.
    for (const Case& c : cases) {
        tagSerialInfo record;
        record.nParity = 2;
        record.nStopBits = 2;
        record.nDataBits = 8;
        EXPECT_EQ(TakeReportedFormat(c.reply, record), c.taken) << c.reply.toHex().constData();
        EXPECT_EQ(record.nParity, c.parity) << c.reply.toHex().constData();
        EXPECT_EQ(record.nStopBits, c.stop) << c.reply.toHex().constData();
        EXPECT_EQ(record.nDataBits, c.data) << c.reply.toHex().constData();
    }
    tagSerialInfo slow;
    slow.nExtraReplySeconds = 3;
    EXPECT_EQ(ProbeWaitMs(150, slow), 3150);
    EXPECT_EQ((std::string{ParityLetter(0), ParityLetter(1), ParityLetter(2)}), "NOE");
}
