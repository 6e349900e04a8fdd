// The track's CSV: the header and value forms, both encodings, the round trip (BOOL included) and the
// rows and headers the import refuses or skips.
#include "tools/pathscope/trackcsv.h"

#include "baslet/elements/elementtypes.h"
#include "platform/codepage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pathscope;

namespace {

// Checks the track's CSV in two layers: the rows built from and applied to a state in memory, and
// the files that carry them. ThreeKinds supplies one channel each of DINT, BOOL and REAL, and
// serves both as the source of exports and as the filled state that a refused import must leave
// alone. Its values are picked for exact comparison: 0.25 and -1.5 survive six decimals and binary
// storage unchanged, and 70000 would not survive a cut to 16 bits.
tagTrackState ThreeKinds() {
    tagTrackState state;
    state.channels[0].strName = u"AXIS2"_qs;
    state.channels[0].wAxisParam = 18;
    state.channels[0].dwDataType = ZQM_DATA_DINT;
    state.channels[1].strName = u"M0"_qs;
    state.channels[1].dwDataType = ZQM_DATA_BOOL;
    state.channels[2].strName = u"Speed#00000010"_qs;
    state.channels[2].dwDataType = ZQM_DATA_REAL;
    state.samples = {{0, {-3, 1, 0.25}}, {1, {70000, 0, -1.5}}};
    return state;
}

// A file that cannot be opened reads as empty, which the line-end check in the round trip then
// reports.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TrackCsvTest, RowsCarryTheHeaderAndValuesByType) {
    const QList<tagCsvData> rows = TrackCsvRows(ThreeKinds());
    ASSERT_EQ(rows.size(), 3);
    // The axis channel's header carries its parameter as text in brackets, here for 18, because
    // the name AXIS2 alone would not bring wAxisParam back on import.
    EXPECT_EQ(rows[0].arrData, (QStringList{u"Index"_qs, u"AXIS2(Input2-ActVelocity):DINT"_qs, u"M0:BOOL"_qs,
                                            u"Speed#00000010:REAL"_qs}));
    EXPECT_EQ(rows[1].arrData, (QStringList{u"0"_qs, u"-3"_qs, u"ON"_qs, u"0.250000"_qs}));
    EXPECT_EQ(rows[2].arrData, (QStringList{u"1"_qs, u"70000"_qs, u"OFF"_qs, u"-1.500000"_qs}));
}

TEST(TrackCsvTest, ExportsRoundTripInBothEncodings) {
    QTemporaryDir dir;
    for (const bool ansi : {true, false}) {
        const QString path = dir.filePath(ansi ? u"ansi.csv"_qs : u"utf8.csv"_qs);
        ASSERT_EQ(ExportTrackCsv(path, ThreeKinds(), ansi), 1);
        const QByteArray bytes = ReadAll(path);
        // Only the UTF-8 form starts with the byte order mark; the importer is given no encoding
        // and has to cope with both files.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !ansi);
        EXPECT_TRUE(bytes.endsWith("\r\n"));

        tagTrackState read;
        // The CSV holds no colours, so imported channels take the line colour of the state they
        // are read into. A value set beforehand proves that.
        read.dwLineColor = 0x4080FF;
        ASSERT_EQ(ImportTrackCsv(path, read), 1);
        const tagTrackState written = ThreeKinds();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(read.channels[k].strName, written.channels[k].strName);
            EXPECT_EQ(read.channels[k].dwDataType, written.channels[k].dwDataType);
            EXPECT_EQ(read.channels[k].wAxisParam, written.channels[k].wAxisParam);
            EXPECT_EQ(read.channels[k].dwColor, 0x4080FFu);
        }
        ASSERT_EQ(read.samples.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(read.samples[i].nIndex, written.samples[i].nIndex);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(read.samples[i].dValue[k], written.samples[i].dValue[k]) << i << ' ' << k;
        }
    }
}

TEST(TrackCsvTest, MalformedHeadersChangeNothingAndShortRowsAreSkipped) {
    // The five headers fail for different reasons: "index" in lower case, a missing third channel,
    // an axis without its bracketed parameter, a channel without a type, and an empty channel.
    for (const char* header :
         {"index,D0:INT,D1:INT,D2:INT", "Index,D0:INT,D1:INT", "Index,AXIS2:DINT,D1:INT,D2:INT",
          "Index,D0,D1:INT,D2:INT", "Index,,D1:INT,D2:INT"}) {
        tagTrackState state = ThreeKinds();
        QList<tagCsvData> rows(2);
        rows[0].arrData = QString::fromLatin1(header).split(u',');
        // This row is valid in itself, so the refusal can only come from the header.
        rows[1].arrData = QStringList{u"5"_qs, u"1"_qs, u"2"_qs, u"3"_qs};
        EXPECT_FALSE(ApplyTrackCsvRows(rows, state)) << header;
        EXPECT_EQ(state.channels[0].strName, u"AXIS2"_qs) << header;
        EXPECT_EQ(state.samples.size(), 2u) << header;
    }
    tagTrackState state;
    QList<tagCsvData> rows(4);
    rows[0].arrData = QStringList{u"Index"_qs, u"AXIS2(Input2-ActVelocity):DINT"_qs, u"D1:INT"_qs,
                                  u"D2:INT"_qs, u"ignored"_qs};
    // Rows need an index and three values. Those with three cells and one cell are dropped, while
    // the five-cell row keeps its first four and loses the 9, leaving one sample with index 5.
    rows[1].arrData = QStringList{u"4"_qs, u"1"_qs, u"2"_qs};
    rows[2].arrData = QStringList{u"5"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"9"_qs};
    rows[3].arrData = QStringList{u"6"_qs};
    ASSERT_TRUE(ApplyTrackCsvRows(rows, state));
    EXPECT_EQ(state.channels[0].strName, u"AXIS2"_qs);
    EXPECT_EQ(state.channels[0].wAxisParam, 18);
    EXPECT_EQ(state.channels[0].dwDataType, quint32(ZQM_DATA_DINT));
    ASSERT_EQ(state.samples.size(), 1u);
    EXPECT_EQ(state.samples[0].nIndex, 5);
    EXPECT_EQ(state.samples[0].dValue[2], 3);
}

TEST(TrackCsvTest, MissingOrEmptyFilesImportNothing) {
    QTemporaryDir dir;
    QFile empty(dir.filePath(u"empty.csv"_qs));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Both cases return 0 and keep the two samples already in the state, so a failed import does
    // not clear the track.
    for (const QString& path : {dir.filePath(u"none.csv"_qs), dir.filePath(u"empty.csv"_qs)}) {
        tagTrackState state = ThreeKinds();
        EXPECT_EQ(ImportTrackCsv(path, state), 0);
        EXPECT_EQ(state.samples.size(), 2u);
    }
}

} // namespace
