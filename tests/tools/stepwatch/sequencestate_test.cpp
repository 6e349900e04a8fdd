/*
 * Checks that a recording's state survives being stored and read back, as archive bytes, as CSV
 * rows and as files on disk. TwoChannels supplies the state that most of the tests start from,
 * while Store and Load take it through an archive in memory, so that a test can shorten or alter
 * the bytes in between. Damaged or foreign input is tried as well: cut streams, a huge count,
 * surplus series and malformed headers. The expected bytes and counts below depend on the exact
 * values in TwoChannels, so a change there reaches several tests.
 */
#include "tools/stepwatch/sequencestate.h"

#include "baslet/elements/oscillovalues.h"

#include "baslet/elements/elementtypes.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stepwatch;

namespace {

// The item matters for axis channels and stays 0 for plain elements. Each channel gets the same
// colour.
tagOscilloElem Channel(const QString& name, int type, quint16 item = 0) {
    tagOscilloElem channel;
    channel.strName = name;
    channel.dwDataType = quint32(type);
    channel.wAxisParam = item;
    channel.dwColor = 0x123456;
    return channel;
}

// Two channels, D0 INT and M0 BOOL, with three points each.
tagSequenceState TwoChannels() {
    tagSequenceState state;
    state.nInterface = INTERFACE_TCP;
    state.link.nTcpPort = 9100;
    state.link.nRawTcp = 1;
    state.nPeriod = 40;
    state.channels = {Channel(u"D0"_qs, ZQM_DATA_INT), Channel(u"M0"_qs, ZQM_DATA_BOOL)};
    state.series[0].points = {{0, 5}, {20, -7}, {40, 9}};
    state.series[0].bShown = 1;
    state.series[0].dScale = -2;
    // The time 40.7 is fractional on purpose: the archive must give it back exactly, whereas the
    // CSV rows cut it to 40.
    state.series[1].points = {{0, 1}, {20, 0}, {40.7, 1}};
    state.series[1].bStep = 1;
    state.series[1].bShown = 1;
    state.nTriggerEnable = 1;
    state.nTriggerChannel = 1;
    // HugePointCountIsRefusedBeforeAllocating finds its place in the stream by the bytes of this
    // 3.5, so the value must stay unique ahead of the point lists.
    state.dTriggerValue = 3.5;
    state.bStacked = 1;
    state.nBufferSize = 3600000;
    return state;
}

// Takes the state by value because SerializeSequenceState works on a modifiable state in both
// directions. Without a cut time the points are stored whole.
QByteArray Store(tagSequenceState state, std::optional<double> cut = std::nullopt) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SerializeSequenceState(ar, state, cut);
    // The archive has to be closed before the length is taken, and the file rewound, since writing
    // leaves the position at the end.
    ar.Close();
    file.SeekToBegin();
    QByteArray bytes(file.GetLength(), 0);
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// Loads the bytes into the state; false when the stream ended early.
bool Load(const QByteArray& bytes, tagSequenceState& state) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    // Whatever was read before the exception stays in the state; the tests of shortened streams
    // look at exactly that remainder.
    try {
        SerializeSequenceState(ar, state);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

TEST(SequenceStateTest, RoundTripKeepsChannelsSeriesAndPointsAndStoresWideNames) {
    const tagSequenceState saved = TwoChannels();
    const QByteArray bytes = Store(saved);
    // The pattern is the mark ff fe ff of a wide string, the length 2 in characters, then D and 0
    // as two-byte little-endian units.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("fffeff0244003000")));
    tagSequenceState loaded;
    ASSERT_TRUE(Load(bytes, loaded));
    EXPECT_EQ(loaded.channels, saved.channels);
    EXPECT_EQ(loaded.series, saved.series);
    EXPECT_EQ(loaded.nInterface, INTERFACE_TCP);
    EXPECT_EQ(loaded.link.nTcpPort, 9100);
    EXPECT_EQ(loaded.link.nRawTcp, 1);
    EXPECT_EQ(loaded.nTriggerChannel, 1);
    EXPECT_EQ(loaded.dTriggerValue, 3.5);
    EXPECT_EQ(loaded.bStacked, 1);
    EXPECT_EQ(loaded.nBufferSize, 3600000);
}

TEST(SequenceStateTest, CutTimeStoresPointsUpToTheNearest) {
    tagSequenceState loaded;
    // With points near 0, 20 and 40, the time 22 is nearest to 20, so the points at 0 and 20 are
    // stored and the third is dropped in both series.
    ASSERT_TRUE(Load(Store(TwoChannels(), 22.0), loaded));
    EXPECT_EQ(loaded.series[0].points.size(), 2u);
    EXPECT_EQ(loaded.series[1].points.size(), 2u);
    // A cut before the first point has no nearest point, which stores an empty series instead of
    // falling back to all the points.
    ASSERT_TRUE(Load(Store(TwoChannels(), -1.0), loaded));
    EXPECT_TRUE(loaded.series[0].points.empty());
}

TEST(SequenceStateTest, FileWithoutLastFieldKeepsItAndShortFileKeepsWhatWasRead) {
    const QByteArray bytes = Store(TwoChannels());
    tagSequenceState loaded;
    // The stored value is 1, so a 5 that is still there after loading shows that the field was not
    // touched.
    loaded.link.nRawTcp = 5;
    // The last four bytes hold nRawTcp. A stream that ends right before them counts as complete,
    // so Load returns true.
    ASSERT_TRUE(Load(bytes.left(bytes.size() - 4), loaded));
    EXPECT_EQ(loaded.link.nRawTcp, 5);
    EXPECT_EQ(loaded.bFollow, 0);

    tagSequenceState truncated;
    // This cut falls behind the first series' points but inside data that must be there: Load
    // reports failure, yet both channels and the three points remain.
    EXPECT_FALSE(Load(bytes.left(bytes.size() - 40), truncated));
    EXPECT_EQ(truncated.channels.size(), 2);
    EXPECT_EQ(truncated.series[0].points.size(), 3u);
}

// Every cut of a file whose trigger names a channel it lacks: what the table and chart get is a trigger on
// one of the channels read, or none.
TEST(SequenceStateTest, ATriggerOnAMissingChannelComesBackOffWhereverTheFileEnds) {
    // Once the channels are cleared, 1 lies past the end of the list and -1 before its start.
    for (const qint32 channel : {1, -1}) {
        tagSequenceState stored = TwoChannels();
        stored.channels.clear();
        stored.nTriggerChannel = channel;
        const QByteArray bytes = Store(stored);
        for (qsizetype n = 0; n <= bytes.size(); ++n) {
            tagSequenceState loaded;
            // The result is ignored because short cuts fail and the full length loads; the trigger
            // must be usable either way.
            Load(bytes.left(n), loaded);
            EXPECT_TRUE(loaded.nTriggerChannel >= 0 &&
                        (!loaded.nTriggerEnable || loaded.nTriggerChannel < loaded.channels.size()))
                << "channel " << channel << ", file cut at " << n;
        }
    }
}

// The stream is written by hand because it holds seven series. All seven series records have to be
// consumed, or the trigger fields behind them would be read from the wrong place. Of the point
// lists six are read, and loading ends successfully before the seventh.
TEST(SequenceStateTest, SevenSeriesRecordsLoadSixPointRecordsAndStop) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << qint32(0) << qint32(0);
        for (int i = 0; i < 9; ++i)
            ar << qint32(0);
        ar << qint32(20) << qint32(1000) << qint32(1) << u"D0"_qs << quint16(0) << quint32(0) << quint32(4);
        ar << qint32(7);
        for (int i = 0; i < 7; ++i)
            ar << qint32(0) << double(i) << 1.0 << quint32(0) << quint8(1);
        ar << qint32(0) << qint32(0) << qint32(0) << 0.0;
        // Each list is a count of 1, a time and a value. Series 5 therefore gets the value 10 * 5
        // = 50, matching its offset of 5 from the loop above.
        for (int i = 0; i < 7; ++i)
            ar << qint32(1) << double(i) << double(10 * i);
        ar.Close();
    }
    file.SeekToBegin();
    QByteArray bytes(file.GetLength(), 0);
    file.Read(bytes.data(), bytes.size());
    tagSequenceState loaded;
    // The stream holds no such field, so the 3 must survive; reading on would take the seventh
    // list's bytes for the fields that follow the points.
    loaded.bFollow = 3;
    ASSERT_TRUE(Load(bytes, loaded));
    EXPECT_EQ(loaded.series[5].dOffset, 5.0);
    ASSERT_EQ(loaded.series[5].points.size(), 1u);
    EXPECT_EQ(loaded.series[5].points[0].dValue, 50.0);
    EXPECT_EQ(loaded.bFollow, 3);
}

TEST(SequenceStateTest, HugePointCountIsRefusedBeforeAllocating) {
    QByteArray bytes = Store(TwoChannels());
    // The first point count follows the trigger value 3.5; announce two billion points there.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("0000000000000c40")) + 8;
    // A failed search gives -1 + 8 = 7, which this check catches before the bytes are altered.
    ASSERT_GT(at, 8);
    // These little-endian bytes are 2147483647. At 16 bytes a point the stream cannot hold that
    // many, so the count has to be refused.
    bytes.replace(at, 4, QByteArray::fromHex("ffffff7f"));
    tagSequenceState loaded;
    EXPECT_FALSE(Load(bytes, loaded));
    EXPECT_TRUE(loaded.series[0].points.empty());
}

TEST(SequenceStateTest, NearestPointPrefersTheLaterOfTwoAndNothingBeforeTheFirst) {
    tagSequenceSeries series;
    // The time 10 occurs twice, so index 2 wins over 1. From 19 it is 9 back to 10 and 11 on to
    // 30, giving index 2; from 21 the distances are swapped, giving 3. Before the first point
    // there is no result, however close it is, while times past the end give the last point.
    series.points = {{0, 0}, {10, 1}, {10, 2}, {30, 3}};
    EXPECT_FALSE(series.NearestPoint(-1).has_value());
    EXPECT_EQ(series.NearestPoint(10), 2u);
    EXPECT_EQ(series.NearestPoint(19), 2u);
    EXPECT_EQ(series.NearestPoint(21), 3u);
    EXPECT_EQ(series.NearestPoint(99), 3u);
}

TEST(SequenceCsvTest, RowsRoundTripWithWholeMillisecondsAndOnOff) {
    const tagSequenceState saved = TwoChannels();
    const QList<tagCsvData> rows = SequenceCsvRows(saved);
    // One header row and three point rows; each channel takes two columns, time and value.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].arrData, QStringList({u"Time(ms)"_qs, u"D0:INT"_qs, u"Time(ms)"_qs, u"M0:BOOL"_qs}));
    EXPECT_EQ(rows[3].arrData, QStringList({u"40"_qs, u"9"_qs, u"40"_qs, u"ON"_qs}));
    tagSequenceState loaded;
    ASSERT_TRUE(ApplySequenceCsvRows(rows, loaded));
    ASSERT_EQ(loaded.channels.size(), 2);
    EXPECT_EQ(loaded.channels[1].strName, u"M0"_qs);
    EXPECT_EQ(loaded.channels[1].dwDataType, quint32(ZQM_DATA_BOOL));
    // The rows carry no colour, so an imported channel gets the default one for its position.
    EXPECT_EQ(loaded.channels[1].dwColor, SequenceDefaultColor(1));
    EXPECT_EQ(loaded.series[1].bStep, 1);
    EXPECT_EQ(loaded.series[0].points, saved.series[0].points);
    EXPECT_EQ(loaded.series[1].points.back(), (tagSequencePoint{40, 1}));
}

TEST(SequenceCsvTest, AxisChannelCarriesItsItemName) {
    tagSequenceState state;
    state.channels = {Channel(u"AXIS1"_qs, ZQM_DATA_INT, 17)};
    const QList<tagCsvData> rows = SequenceCsvRows(state);
    EXPECT_EQ(rows[0].arrData[1], u"AXIS1(Input1-ActPosition):INT"_qs);
    tagSequenceState loaded;
    ASSERT_TRUE(ApplySequenceCsvRows(rows, loaded));
    EXPECT_EQ(loaded.channels[0].strName, u"AXIS1"_qs);
    EXPECT_EQ(loaded.channels[0].wAxisParam, 17);
}

TEST(SequenceCsvTest, MalformedHeadersChangeNothing) {
    // In turn: an empty channel cell, a wrong time title, a channel without a type, an axis
    // without its item name, and no cells at all.
    const QStringList headers[] = {
        {u"Time(ms)"_qs, QString()},
        {u"Time"_qs, u"D0:INT"_qs},
        {u"Time(ms)"_qs, u"D0"_qs},
        {u"Time(ms)"_qs, u"AXIS1:INT"_qs},
        {},
    };
    for (const QStringList& header : headers) {
        tagSequenceState state = TwoChannels();
        EXPECT_FALSE(ApplySequenceCsvRows({tagCsvData{header}}, state)) << header.join(u',').toStdString();
        EXPECT_EQ(state.channels.size(), 2);
        EXPECT_EQ(state.series[0].points.size(), 3u);
    }
}

TEST(SequenceCsvTest, EmptyCellsAreSkippedAndOnlySixChannelsAreTaken) {
    QList<tagCsvData> rows(1);
    for (int k = 0; k < 8; ++k)
        rows[0].arrData << u"Time(ms)"_qs << QString(u"D%1:DINT"_qs).arg(k);
    // Channel 1 has no time here and channel 2 has a time but no value, so this row adds a point
    // to channel 0 alone. The next row fills channels 0 and 1.
    rows.append(tagCsvData{{u"0"_qs, u"1"_qs, QString(), u"2"_qs, u"5"_qs}});
    rows.append(tagCsvData{{u"10"_qs, u"3"_qs, u"10"_qs, u"4"_qs}});
    tagSequenceState state;
    ASSERT_TRUE(ApplySequenceCsvRows(rows, state));
    EXPECT_EQ(state.channels.size(), 6);
    EXPECT_EQ(state.series[0].points.size(), 2u);
    ASSERT_EQ(state.series[1].points.size(), 1u);
    EXPECT_EQ(state.series[1].points[0].dValue, 4);
    EXPECT_TRUE(state.series[2].points.empty());
}

TEST(SequenceCsvTest, ValueTextsFollowTheDataType) {
    // Anything other than zero is ON, so 0.5 must not be cut to 0 first.
    EXPECT_EQ(FormatOscilloValue(0.5, ZQM_DATA_BOOL), u"ON"_qs);
    EXPECT_EQ(FormatOscilloValue(0, ZQM_DATA_BOOL), u"OFF"_qs);
    EXPECT_EQ(FormatOscilloValue(1.5, ZQM_DATA_REAL), u"1.500000"_qs);
    // An INT is shown as a signed 16-bit number: 40000 - 65536 = -25536. The DINT below keeps
    // 70000, which 16 bits could not hold.
    EXPECT_EQ(FormatOscilloValue(40000, ZQM_DATA_INT), u"-25536"_qs);
    EXPECT_EQ(FormatOscilloValue(70000, ZQM_DATA_DINT), u"70000"_qs);
}

TEST(SequenceFilesTest, StateFileRoundTripsAndAMissingFileChangesNothing) {
    QTemporaryDir dir;
    // The folder Ladrion does not exist yet in the temporary directory, so saving has to create
    // it.
    const QString path = dir.filePath(u"Ladrion/Sequence.data"_qs);
    ASSERT_EQ(SaveSequenceStateFile(path, TwoChannels()), 1);
    tagSequenceState loaded;
    ASSERT_EQ(LoadSequenceStateFile(path, loaded), 1);
    EXPECT_EQ(loaded.series, TwoChannels().series);

    tagSequenceState untouched = TwoChannels();
    EXPECT_EQ(LoadSequenceStateFile(dir.filePath(u"none.data"_qs), untouched), 0);
    EXPECT_EQ(untouched.channels.size(), 2);
}

TEST(SequenceFilesTest, FailedWriteKeepsThePreviousFile) {
    QTemporaryDir dir;
    // A file standing where the folder must be stops the write even for root.
    QFile blocker(dir.filePath(u"Sequence"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(SaveSequenceStateFile(dir.filePath(u"Sequence/a.data"_qs), TwoChannels()), 0);
    EXPECT_EQ(ExportSequenceCsv(dir.filePath(u"Sequence/a.csv"_qs), TwoChannels(), false), 0);

    const QString path = dir.filePath(u"Sequence.data"_qs);
    ASSERT_EQ(SaveSequenceStateFile(path, TwoChannels()), 1);
    const qint64 size = QFileInfo(path).size();
    tagSequenceState other;
    // The default state has no channels or points. The smaller size shows that the new file
    // replaces the old one without leaving its tail behind.
    ASSERT_EQ(SaveSequenceStateFile(path, other), 1);
    EXPECT_LT(QFileInfo(path).size(), size);
}

TEST(SequenceFilesTest, CsvRoundTripsInBothEncodings) {
    QTemporaryDir dir;
    for (const bool ansi : {true, false}) {
        const QString path = dir.filePath(ansi ? u"a.csv"_qs : u"u.csv"_qs);
        ASSERT_EQ(ExportSequenceCsv(path, TwoChannels(), ansi), 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file that is not ANSI starts with the UTF-8 byte order mark. The import is not told
        // the encoding and has to work it out from the file.
        EXPECT_EQ(file.readAll().startsWith("\xEF\xBB\xBF"), !ansi);
        tagSequenceState loaded;
        ASSERT_EQ(ImportSequenceCsv(path, loaded), 1);
        EXPECT_EQ(loaded.channels.size(), 2);
        // Series 0 is compared because its times are whole; the 40.7 in series 1 would come back
        // as 40.
        EXPECT_EQ(loaded.series[0].points, TwoChannels().series[0].points);
    }
    tagSequenceState untouched = TwoChannels();
    EXPECT_EQ(ImportSequenceCsv(dir.filePath(u"none.csv"_qs), untouched), 0);
    EXPECT_EQ(untouched.channels.size(), 2);
}

TEST(SequenceFilesTest, AutoSaveNameFromTheLocalTime) {
    // Month, day and time parts are padded to two digits, which keeps the names in time order when
    // sorted as text.
    EXPECT_EQ(SequenceAutoSaveName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), u"20260304050607.data"_qs);
}

} // namespace
