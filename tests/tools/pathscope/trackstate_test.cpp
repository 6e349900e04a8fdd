// Track.data: the field order byte for byte, the optional last link word, the channel and plane rules of
// the reader, damaged archives and the atomic write.
#include "tools/pathscope/trackstate.h"

#include "baslet/elements/elementtypes.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pathscope;

namespace {

tagTrackState SampleState() {
    tagTrackState state;
    state.nInterface = INTERFACE_TCP;
    state.link.nTcpPort = 9100;
    state.link.nRawTcp = 1;
    state.nPeriod = 40;
    state.channels[0].strName = u"AXIS1"_qs;
    state.channels[0].wAxisParam = 17;
    state.channels[0].dwDataType = ZQM_DATA_DINT;
    state.channels[2].strName = u"Speed#00000010"_qs;
    state.channels[2].dwDataType = ZQM_DATA_REAL;
    state.channels[2].dwColor = 0x123456;
    state.dMin[1] = -5;
    state.dMax[2] = 50;
    state.nPlane = 3;
    state.bAutoFit = 0;
    state.bEqualScale = 1;
    state.dwLineColor = 0xFF;
    state.bMaximized = 1;
    state.samples = {{7, {1, 2, 3}}, {8, {-1.5, 0, 1e6}}};
    return state;
}

QByteArray Store(tagTrackState state) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SerializeTrackState(ar, state);
    ar.Close();
    return file.Data();
}

// Loads the bytes; false when the reader raised its end-of-file error.
bool Load(const QByteArray& bytes, tagTrackState& state) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    try {
        SerializeTrackState(ar, state);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

qint32 Int32At(const QByteArray& bytes, qsizetype at) {
    qint32 value = 0;
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

// Offsets of the fixed fields: version, interface, nine link words, period.
constexpr qsizetype kChannelCountAt = 4 + 4 + 9 * 4 + 4;

TEST(TrackStateTest, FieldsAreWrittenInFileOrderAndReadBack) {
    const tagTrackState state = SampleState();
    const QByteArray bytes = Store(state);
    EXPECT_EQ(Int32At(bytes, 0), 0);
    EXPECT_EQ(Int32At(bytes, 4), INTERFACE_TCP);
    EXPECT_EQ(Int32At(bytes, 4 + 4 + 6 * 4), 9100);
    EXPECT_EQ(Int32At(bytes, kChannelCountAt - 4), 40);
    EXPECT_EQ(Int32At(bytes, kChannelCountAt), 3);
    // The first name in the tagged Unicode form.
    EXPECT_EQ(bytes.mid(kChannelCountAt + 4, 4), QByteArray("\xFF\xFE\xFF\x05", 4));
    // The tail: sample count, two samples of 28 bytes, the eleventh link word.
    EXPECT_EQ(Int32At(bytes, bytes.size() - 4), 1);
    EXPECT_EQ(Int32At(bytes, bytes.size() - 4 - 2 * 28 - 4), 2);
    EXPECT_EQ(Int32At(bytes, bytes.size() - 4 - 2 * 28), 7);

    tagTrackState read;
    read.samples = {{99, {9, 9, 9}}};
    ASSERT_TRUE(Load(bytes, read));
    EXPECT_EQ(read.nInterface, INTERFACE_TCP);
    EXPECT_EQ(read.link.nTcpPort, 9100);
    EXPECT_EQ(read.link.nRawTcp, 1);
    EXPECT_EQ(read.nPeriod, 40);
    EXPECT_EQ(read.channels, state.channels);
    EXPECT_EQ(read.dMin[1], -5);
    EXPECT_EQ(read.dMax[2], 50);
    EXPECT_EQ(read.nPlane, 3);
    EXPECT_EQ(read.bAutoFit, 0);
    EXPECT_EQ(read.bEqualScale, 1);
    EXPECT_EQ(read.dwLineColor, 0xFFu);
    EXPECT_EQ(read.bMaximized, 1);
    ASSERT_EQ(read.samples.size(), 2u);
    EXPECT_EQ(read.samples[1].nIndex, 8);
    EXPECT_EQ(read.samples[1].dValue[0], -1.5);
    EXPECT_EQ(read.samples[1].dValue[2], 1e6);
}

TEST(TrackStateTest, AnArchiveWithoutTheLastLinkWordLoadsCompletely) {
    QByteArray bytes = Store(SampleState());
    bytes.chop(4);
    tagTrackState read;
    read.link.nRawTcp = 5;
    ASSERT_TRUE(Load(bytes, read));
    EXPECT_EQ(read.link.nRawTcp, 5);
    EXPECT_EQ(read.samples.size(), 2u);
}

TEST(TrackStateTest, FiveChannelEntriesGiveTheFirstThreeAndPlaneSevenGivesXY) {
    tagTrackState written = SampleState();
    for (const char* name : {"D7", "D8"}) {
        tagOscilloElem extra;
        extra.strName = QString::fromLatin1(name);
        written.channels.append(extra);
    }
    written.nPlane = 7;
    tagTrackState read;
    ASSERT_TRUE(Load(Store(written), read));
    ASSERT_EQ(read.channels.size(), 3);
    EXPECT_EQ(read.channels[0].strName, u"AXIS1"_qs);
    EXPECT_EQ(read.channels[2].strName, u"Speed#00000010"_qs);
    EXPECT_EQ(read.nPlane, 0);
    EXPECT_EQ(read.samples.size(), 2u);
}

TEST(TrackStateTest, ADamagedArchiveKeepsWhatWasReadBeforeAndAllocatesNothingForItsCounts) {
    const QByteArray bytes = Store(SampleState());
    // Cut inside the second sample: the settings stay read; the sample count no longer fits the bytes
    // left, so no sample is taken.
    {
        tagTrackState read;
        EXPECT_FALSE(Load(bytes.left(bytes.size() - 4 - 10), read));
        EXPECT_EQ(read.nPeriod, 40);
        EXPECT_EQ(read.nPlane, 3);
        EXPECT_EQ(read.channels[0].strName, u"AXIS1"_qs);
        EXPECT_TRUE(read.samples.empty());
    }
    // A sample count beyond the bytes left, and a channel count beyond them: refused before reserving.
    for (const auto& [at, count] :
         {std::pair{bytes.size() - 4 - 2 * 28 - 4, qint32(0x7FFFFFFF)},
          std::pair{kChannelCountAt, qint32(0x10000000)}, std::pair{kChannelCountAt, qint32(-1)}}) {
        QByteArray damaged = bytes;
        std::memcpy(damaged.data() + at, &count, 4);
        tagTrackState read;
        read.samples = {{1, {1, 1, 1}}};
        EXPECT_FALSE(Load(damaged, read)) << at;
        EXPECT_TRUE(read.samples.empty()) << at;
        EXPECT_EQ(read.nPeriod, 40) << at;
    }
}

TEST(TrackStateTest, FilesAreWrittenWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Ladrion/Track.data"_qs);
    tagTrackState state = SampleState();
    ASSERT_EQ(SaveTrackStateFile(path, state), 1);
    tagTrackState read;
    EXPECT_EQ(LoadTrackStateFile(path, read), 1);
    EXPECT_EQ(read.samples.size(), 2u);

    // A folder that cannot be written keeps the previous file.
    QFile::setPermissions(dir.filePath(u"Ladrion"_qs), QFile::ReadOwner | QFile::ExeOwner);
    state.samples.clear();
    if (SaveTrackStateFile(path, state) == 0) {
        tagTrackState again;
        EXPECT_EQ(LoadTrackStateFile(path, again), 1);
        EXPECT_EQ(again.samples.size(), 2u);
    }
    QFile::setPermissions(dir.filePath(u"Ladrion"_qs),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    tagTrackState untouched;
    untouched.nPeriod = 77;
    EXPECT_EQ(LoadTrackStateFile(dir.filePath(u"missing.data"_qs), untouched), 0);
    EXPECT_EQ(untouched.nPeriod, 77);
}

} // namespace
