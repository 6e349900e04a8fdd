/*
 * Checks how recordings are written to CSV and read back from CSV and data files against a small
 * module. The readers look up each channel by address and channel number, and return 1 with
 * parameters and curves or 0 for a refusal. The CSV tests pass text straight to the reader, except
 * the round trip, which goes through a real file to include encoding and line ends. The data file
 * test saves a group, reads it back and then spoils one thing at a time in copies of it.
 */
#include "tools/qelm/core/trajectoryfile.h"

#include "baslet/core/csvdatamanager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qelm;

namespace {

CFunParameter Param(std::uint16_t address, const QString& code) {
    CFunParameter p;
    p.m_wAddress = address;
    p.m_strCode = code;
    p.m_strNameKey = code;
    return p;
}

CFunGroup Group(int number, int kind, std::uint16_t channels, QList<CFunParameter> params) {
    CFunGroup g;
    g.m_nNumber = number;
    g.m_nKind = kind;
    g.m_wChannelCount = channels;
    g.m_arrParams = std::move(params);
    return g;
}

// A module-wide group at 0x10 and 0x11, a four-channel group at 0x20 and a trajectory group.
CQelmModuleData Module() {
    CQelmModuleData m;
    m.m_arrGroups = {Group(1, 0, 1, {Param(0x10, u"P1"_qs), Param(0x11, u"P2"_qs)}),
                     Group(2, 1, 4, {Param(0x20, u"T"_qs)}), Group(3, 3, 1, {})};
    return m;
}

// Names the element type, so that braced pairs can be used directly in columns and comparisons.
QList<SChartXYPoint> Points(std::initializer_list<SChartXYPoint> points) {
    return QList<SChartXYPoint>(points);
}

// What the export writes to disk (line feeds as CR LF), read back as the import reads it.
QString OnDisk(const QString& text, const QTemporaryDir& dir) {
    const QString path = dir.filePath(u"t.csv"_qs);
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    // After a failed save or load the text may be empty, and the caller's own checks then fail
    // too.
    EXPECT_TRUE(CCsvDataManager::SaveData(text, path, 0));
    QString read;
    EXPECT_TRUE(CCsvDataManager::LoadData(read, path));
    return read;
}

TEST(TrajectoryFileTest, CsvRoundTripsThreeChannelsAndTheChannelOfAMultiChannelGroup) {
    CQelmModuleData module = Module();
    CFunParameter bound = Param(0x20, u"T"_qs);
    bound.m_wChannel = 4; // channel 3 of the four-channel group
    // The curves have three, one and two points and start at different times, so each needs a time
    // column of its own. The comma in the last name forces quotes around its header.
    const QList<tagTrajectoryColumn> columns = {
        {Param(0x10, u"P1"_qs).GetKeyText(), Points({{0, 1}, {100, 2.5}, {200, -3}})},
        {bound.GetKeyText(), Points({{0, 7}})},
        {Param(0x11, u"P,2"_qs).GetKeyText(), Points({{1000, 65535}, {1100, 0}})},
    };
    // Channel and address share one number: 4 * 65536 + 32 = 262176.
    EXPECT_EQ(columns[1].strKey, u"T-T-CH3:262176"_qs);
    const QString text = WriteTrajectoryCsv(columns);
    EXPECT_TRUE(text.startsWith(u"Time(ms),P1-P1:16,Time(ms),T-T-CH3:262176,Time(ms),\"P,2-P,2:17\"\n"_qs));
    // In the second row the middle channel has run out of points and leaves both its cells empty,
    // while the third goes on with 1100.
    EXPECT_TRUE(text.contains(u"\n100,2.500000,,,1100,0.000000\n"_qs));

    QTemporaryDir dir;
    tagTrajectoryImport read;
    ASSERT_EQ(ReadTrajectoryCsv(OnDisk(text, dir), module, read), 1);
    ASSERT_EQ(read.arrParams.size(), 3);
    EXPECT_EQ(read.arrParams[0].m_wAddress, 0x10);
    EXPECT_EQ(read.arrParams[1].m_wAddress, 0x20);
    EXPECT_EQ(read.arrParams[1].m_wChannel, 4);
    EXPECT_EQ(read.arrParams[2].m_strCode, u"P2"_qs); // the module's parameter, not the file's name
    // Exact comparison works because these values, such as 2.5 and -3, survive the six decimals of
    // the file unchanged.
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(read.arrCurves[j].m_arrPoints, columns[j].arrPoints) << j;
}

TEST(TrajectoryFileTest, CsvHeadersAndChannelsTheModuleRefuses) {
    // 131104 is 2 * 65536 + 32, channel 2 of the four-channel group.
    const QString twoChannels = u"Time(ms),P1:16,Time(ms),T:131104"_qs;
    QString seventeen = u"Time(ms)"_qs;
    // Appends a key for odd i and a time header for even i, which makes 17 cells: eight whole
    // channels and one time header left over. Cut at the last comma it has 16 and is accepted. So
    // the limit goes by cells, and the extra header that is harmless after one channel is refused
    // here.
    for (int i = 1; i < 17; ++i)
        seventeen += i % 2 ? u",A:16"_qs : u",Time(ms)"_qs;
    const std::pair<QString, int> cases[] = {
        {twoChannels + u"\r\n0,1,0,2\r\n"_qs, 1},
        {u"Time(ms),T:262176"_qs, 1},            // channel 4 of four
        {u"Time(ms),T:327712"_qs, 0},            // channel 5 of four
        {u"Time(ms),P1:131088"_qs, 0},           // channel 2 of a one-channel group
        {u"Time(ms),P1:65552"_qs, 1},            // channel 1 of one
        {u"Time(ms),X:48"_qs, 0},                // no parameter at 0x30
        {u"Time(ms),P1:16,Time(ms),X:48"_qs, 0}, // a good channel before the bad one hands nothing back
        {u"Time(ms),P1-16"_qs, 0},               // no colon
        {u"Time,P1:16"_qs, 0},                   // wrong time header
        {u"Time(ms),P1:16,Time(ms)"_qs, 1},      // an odd count reads its whole channels
        {seventeen, 0},
        {seventeen.left(seventeen.lastIndexOf(u',')), 1},
        {u""_qs, 0},
    };
    CQelmModuleData module = Module();
    for (const auto& [text, result] : cases) {
        // A new result for each case, so that channels from an accepted one cannot hide what a
        // refusal leaves behind.
        tagTrajectoryImport read;
        EXPECT_EQ(ReadTrajectoryCsv(text, module, read), result) << text.toStdString();
        if (!result) {
            EXPECT_TRUE(read.arrParams.isEmpty());
        }
    }
}

TEST(TrajectoryFileTest, EmptyCellsAndShortRowsGiveNoPoint) {
    CQelmModuleData module = Module();
    tagTrajectoryImport read;
    // A point needs both its cells. Row 0 lacks the second channel's time, row 100 the first
    // channel's value, and row 200 ends before the second channel. That leaves two points for the
    // first and one for the second.
    ASSERT_EQ(ReadTrajectoryCsv(u"Time(ms),P1:16,Time(ms),P2:17\r\n0,5,,6\r\n100,,100,7\r\n200,8\r\n"_qs,
                                module, read),
              1);
    EXPECT_EQ(read.arrCurves[0].m_arrPoints, Points({{0, 5}, {200, 8}}));
    EXPECT_EQ(read.arrCurves[1].m_arrPoints, Points({{100, 7}}));
}

TEST(TrajectoryFileTest, DataFileTakesTheFileCurvesAndRefusesWhatTheModuleLacks) {
    QTemporaryDir dir;
    CQelmModuleData module = Module();
    // The code "file" differs from the module's names on purpose: after reading, P1 shows that the
    // parameter came from the module, while colour, gain and points came from the file.
    CFunGroup saved = Group(3, 3, 1, {Param(0x10, u"file"_qs), Param(0x20, u"file"_qs)});
    saved.m_arrParams[0].m_nColor = 0x00FF00;
    saved.m_arrParams[0].m_dScale = -2.5;
    saved.m_arrParams[0].m_arrPoints = Points({{0, 1}, {100, 2}});
    saved.m_arrParams[1].m_wChannel = 3;
    // The top bit makes m_nKind negative, and the sign is what the check after reading looks at.
    saved.m_arrParams[1].m_nKind = std::int32_t(0x80000000u); // hidden
    saved.m_nTimeSpan = 250;
    saved.m_bTriggerEnable = 1;
    const QString path = dir.filePath(u"t.data"_qs);
    ASSERT_TRUE(saved.SaveFile(path));

    CFunGroup file;
    tagTrajectoryImport read;
    ASSERT_EQ(ReadTrajectoryData(path, module, file, read), 1);
    EXPECT_EQ(file.m_nTimeSpan, 250);
    EXPECT_EQ(file.m_bTriggerEnable, 1);
    ASSERT_EQ(read.arrParams.size(), 2);
    EXPECT_EQ(read.arrParams[0].m_strCode, u"P1"_qs);
    EXPECT_EQ(read.arrParams[1].m_wChannel, 3);
    EXPECT_EQ(read.arrCurves[0].m_nColor, 0x00FF00);
    EXPECT_EQ(read.arrCurves[0].m_dScale, -2.5);
    EXPECT_EQ(read.arrCurves[0].m_arrPoints, saved.m_arrParams[0].m_arrPoints);
    EXPECT_LT(read.arrCurves[1].m_nKind, 0);

    // Channel 5 of the four-channel group, nine channels, an address the module lacks, a broken file.
    const auto refused = [&](CFunGroup group) {
        EXPECT_TRUE(group.SaveFile(path));
        CFunGroup untouched;
        tagTrajectoryImport none;
        EXPECT_EQ(ReadTrajectoryData(path, module, untouched, none), 0);
        EXPECT_EQ(untouched.m_nTimeSpan, 1000);
    };
    CFunGroup beyond = saved;
    beyond.m_arrParams[1].m_wChannel = 5;
    refused(beyond);
    CFunGroup nine = saved;
    // Nine channels with addresses the module has, so it is their number that gets the file
    // refused.
    while (nine.m_arrParams.size() < 9)
        nine.m_arrParams.append(Param(0x10, u"P1"_qs));
    refused(nine);
    CFunGroup missing = saved;
    missing.m_arrParams[0].m_wAddress = 0x30;
    refused(missing);
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xff\xfe\xff\x40");
    broken.close();
    // A file of four bytes and a path without a file both give 0, the same as a refused channel.
    tagTrajectoryImport none;
    EXPECT_EQ(ReadTrajectoryData(path, module, file, none), 0);
    EXPECT_EQ(ReadTrajectoryData(dir.filePath(u"absent.data"_qs), module, file, none), 0);
}

} // namespace
