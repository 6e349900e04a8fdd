// The binary trace data file, item by item against bytes written out by hand, and the reader's limits:
// a file of more series than the chart holds, and short or damaged files.
#include "ladrion/monitor/tracedatafile.h"

#include "platform/archive.h"
#include "testbytes.h"

#include <gtest/gtest.h>

namespace {

// Stands for a 32-bit item of value zero in the expected bytes, the count of an empty point list
// included.
const QByteArray kZero4 = Bytes({0, 0, 0, 0});
// A double of 0.0, whose IEEE 754 bytes are all zero.
const QByteArray kZero8 = Bytes({0, 0, 0, 0, 0, 0, 0, 0});

// Writes the file into memory and returns its bytes. The points come separately: the writer calls
// back with a series index, so the vector needs one list for each series, empty ones too. A list
// is a 32-bit count followed by x and y in turn.
QByteArray Write(const tagTraceDataFile& file, const std::vector<tagTracePoints>& points) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        WriteTraceDataFile(ar, file, [&](CArchive& a, int j) {
            const tagTracePoints& list = points[std::size_t(j)];
            a << quint32(list.x.size());
            for (std::size_t k = 0; k < list.x.size(); ++k)
                a << list.x[k] << list.y[k];
        });
        // The archive is closed and gone before the memory is read, so nothing is left in its
        // buffer.
        ar.Close();
    }
    return memory.Data();
}

// Exceptions from the reader pass through to the caller, which the refusal test counts on.
void Read(const QByteArray& bytes, int maxSeries, tagTraceDataFile& out) {
    CMemFile memory(bytes);
    CArchive ar(&memory, CArchive::load);
    ReadTraceDataFile(ar, maxSeries, out);
}

// Neighbouring items get different values where it matters, such as period 20 and division 200, or
// one visible and one hidden series, so that swapped items show. The connection settings keep
// their defaults.
tagTraceDataFile Sample() {
    tagTraceDataFile file;
    file.nPeriod = 20;
    file.nTimeDiv = 200;
    tagOscilloElem channel;
    channel.strName = u"D0"_qs;
    channel.dwColor = 0x0080FF;
    channel.dwDataType = 4;
    file.channels << channel;
    file.series = {{0, 0.0, 1.0, 0x0080FF, true}, {1, -1.0, 2.0, 0xFF0000, false}};
    file.bTrigEnable = 1;
    file.nTrigChannel = 0;
    file.nTrigCondition = 3;
    file.dTrigValue = 100.0;
    file.bSeparate = 1;
    file.bStopAfterTrig = 1;
    file.nStopTime = 2;
    return file;
}

TEST(TraceDataFile, LayoutItemByItem) {
    const std::vector<tagTracePoints> points = {{{0.0, 0.5}, {5.0, -1.0}}, {}};
    // Numbers are little-endian: 0x00, 0x4B is 19200, and a double of 1.0 ends in 0xF0, 0x3F. A
    // string starts with the marker 0xFF, 0xFE, 0xFF and its length in characters, then two bytes
    // for each character.
    const QByteArray expected =
        kZero4 + kZero4 +                                               // items 1 and 2
        Bytes({1, 0, 0, 0, 0x00, 0x4B, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0}) + // port, baud, data bits, stop bits
        kZero4 + Bytes({0xC0, 0xA8, 1, 10, 0x38, 0x23, 0, 0}) +         // parity, address, TCP port
        kZero4 + kZero4 +                                               // USB device, extra reply time
        Bytes({20, 0, 0, 0, 200, 0, 0, 0, 1, 0, 0, 0}) +                // period, division, channels
        Bytes({0xFF, 0xFE, 0xFF, 2, 'D', 0, '0', 0, 0, 0, 0xFF, 0x80, 0, 0, 4, 0, 0, 0}) +
        Bytes({2, 0, 0, 0}) + // series count
        kZero4 + kZero8 + Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xFF, 0x80, 0, 0, 1}) +
        Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0xFF, 0, 0}) +
        Bytes({1, 0, 0, 0}) + kZero4 + Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x59, 0x40}) + // trigger
        Bytes({2, 0, 0, 0}) + kZero8 + Bytes({0, 0, 0, 0, 0, 0, 0x14, 0x40}) +
        Bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF}) + kZero4 + // point lists
        kZero4 + kZero4 + Bytes({0x80, 0xEE, 0x36, 0, 1, 0, 0, 0}) + kZero4 + Bytes({1, 0, 0, 0, 2, 0, 0, 0});
    const QByteArray written = Write(Sample(), points);
    // Compared as hex text, so that a failure prints the bytes readably.
    ASSERT_EQ(written.toHex().toStdString(), expected.toHex().toStdString());

    tagTraceDataFile back;
    Read(written, 8, back);
    EXPECT_EQ(back.nTimeDiv, 200u);
    ASSERT_EQ(back.channels.size(), 1);
    EXPECT_EQ(back.channels[0].strName, u"D0"_qs);
    ASSERT_EQ(back.series.size(), 2u);
    EXPECT_EQ(back.series[1].dOffset, -1.0);
    EXPECT_FALSE(back.series[1].bVisible);
    ASSERT_EQ(back.points.size(), 2u);
    // The outer parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(back.points[0].y, (std::vector<double>{5.0, -1.0}));
    // An empty list still has its entry, so lists and series keep the same index.
    EXPECT_TRUE(back.points[1].x.empty());
    EXPECT_EQ(back.dTrigValue, 100.0);
    EXPECT_TRUE(back.bHasTail);
    EXPECT_EQ(back.nStopTime, 2u);
}

TEST(TraceDataFile, MoreSeriesThanTheChartHoldsStopsAfterItsPointLists) {
    tagTraceDataFile file = Sample();
    file.series.assign(8, {0, 0.0, 1.0, 0, true});
    std::vector<tagTracePoints> points(8);
    // Series j holds the single point (j, 10 * j), so list 3 must give 30 and a list read out of
    // step would show.
    for (int j = 0; j < 8; ++j)
        points[std::size_t(j)] = {{double(j)}, {double(10 * j)}};
    tagTraceDataFile back;
    Read(Write(file, points), 4, back);
    EXPECT_EQ(back.series.size(), 4u);
    ASSERT_EQ(back.points.size(), 4u);
    EXPECT_EQ(back.points[3].y, std::vector<double>{30.0});
    EXPECT_FALSE(back.bHasTail); // lanes, scrolling and the stop settings are not taken
    // The trigger lies before the point lists in the file, so it is still read although the reader
    // stops after them.
    EXPECT_EQ(back.bTrigEnable, 1u);
}

TEST(TraceDataFile, ShortOrOversizedCountsAreRefusedBeforeAnythingIsMade) {
    const std::vector<tagTracePoints> points = {{{0.0}, {1.0}}, {}};
    const QByteArray whole = Write(Sample(), points);
    // Byte 10 lies in the fixed settings, byte 60 just behind the length of the first channel's
    // name, and the last cut takes one byte from the final item. A file short by a single byte is
    // refused as well.
    for (qsizetype cut : {qsizetype(10), qsizetype(60), whole.size() - 1}) {
        tagTraceDataFile out;
        EXPECT_THROW(Read(whole.left(cut), 8, out), CArchiveException) << cut;
    }
    // A point count far beyond the bytes left.
    QByteArray huge = whole;
    // Looks for the count together with its point (0.0, 1.0), 20 bytes in all, because a bare 1
    // occurs in many other items.
    const qsizetype countAt =
        huge.indexOf(Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    ASSERT_GT(countAt, 0);
    // Makes the count 2147483647. At 16 bytes a point, a reader that reserved room before checking
    // would ask for about 32 GiB.
    huge.replace(countAt, 4, Bytes({0xFF, 0xFF, 0xFF, 0x7F}));
    tagTraceDataFile out;
    EXPECT_THROW(Read(huge, 8, out), CArchiveException);
}

} // namespace
