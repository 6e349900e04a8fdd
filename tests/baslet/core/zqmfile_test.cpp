/*
 * Checks the container format byte by byte, then the reader's refusals and the CRC of files on
 * disk. A container is a 24-byte head, the body and a 4-byte tail. WriteContainer keeps the needed
 * order: head, body, tail.
 */
#include "baslet/core/zqmfile.h"
#include "platform/file.h"
#include "testbytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray WriteContainer(EnumZQMFileType kind, std::uint16_t version, const QByteArray& body) {
    CMemFile file;
    CZQMFile container(version);
    EXPECT_EQ(container.WriteZQMFileHead(file, kind), 1);
    file.Write(body.constData(), body.size());
    // The body goes straight to the file, past the container object, so total length and CRC can
    // only be settled in this last step.
    EXPECT_EQ(container.WriteZQMFileTail(file), 1);
    return file.Data();
}

} // namespace

TEST(ZQMFile, WritesHeadBodyAndTailByteExact) {
    const QByteArray image = WriteContainer(ZQM_FILE_SYSBLOCK, 0x0102, QByteArray("\x11\x22", 2));
    // Kind and version follow the two magic bytes, each high byte first: version 0x0102 is written
    // as 01 02.
    QByteArray head = Bytes({0xCD, 0xAB, 0x00, 0x01, 0x01, 0x02});
    head += QByteArray(14, '\0');
    head += Bytes({0x00, 0x00, 0x00, 0x1E}); // 24 + 2 + 4 = 30
    const QByteArray headAndBody = head + Bytes({0x11, 0x22});
    ASSERT_EQ(image.size(), 30);
    EXPECT_EQ(image.left(26), headAndBody);
    // The CRC covers head and body, 24 + 2 = 26 bytes, with the length already filled in; the tail
    // itself is left out.
    const std::uint16_t crc =
        CZQMFile::GetCRCValue(reinterpret_cast<const std::uint8_t*>(headAndBody.constData()), 26);
    EXPECT_EQ(image.mid(26), Bytes({crc >> 8, crc & 0xFF, 0x34, 0x12}));
}

TEST(ZQMFile, ReadsHeadOfEveryKind) {
    for (EnumZQMFileType kind : {ZQM_FILE_SYSBLOCK, ZQM_FILE_POU_TABLE, ZQM_FILE_GLOBAL_VARS,
                                 ZQM_FILE_DATA_BLOCK, ZQM_FILE_USER_VARS}) {
        CMemFile file(WriteContainer(kind, 7, QByteArray("body")));
        CZQMFile reader;
        EXPECT_EQ(reader.ReadZQMFileHead(file, kind), 1) << kind;
        EXPECT_EQ(reader.GetVersion(), 7);
        // The position is left at the first body byte, so the caller can read on from there.
        EXPECT_EQ(file.GetPosition(), CZQMFile::kHeadLength);
    }
}

TEST(ZQMFile, RefusesWrongMagicKindOrShortHead) {
    const QByteArray good = WriteContainer(ZQM_FILE_POU_TABLE, 3, QByteArray("x"));
    QByteArray badMagic = good;
    badMagic[0] = char(0xAB);
    struct Case {
        QByteArray bytes;
        EnumZQMFileType expected;
    } cases[] = {
        {badMagic, ZQM_FILE_POU_TABLE}, {good, ZQM_FILE_DATA_BLOCK}, {good.left(23), ZQM_FILE_POU_TABLE}};
    for (const Case& c : cases) {
        CMemFile file(c.bytes);
        // 42 differs from the version 3 in the file, so a refused head that still set the version
        // would show.
        CZQMFile reader(42);
        EXPECT_EQ(reader.ReadZQMFileHead(file, c.expected), 0);
        EXPECT_EQ(reader.GetVersion(), 42); // untouched
    }
}

TEST(ZQMFile, FileCrcEqualsStoredTail) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"PLCAPP.UCD"_qs);
    const QByteArray image = WriteContainer(ZQM_FILE_DATA_BLOCK, 1, QByteArray(1000, 'a'));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(image);
    out.close();
    std::uint16_t crc = 0;
    ASSERT_EQ(CZQMFile::GetFileCRCValue(path, crc), 1);
    EXPECT_EQ(crc, std::uint16_t(std::uint8_t(image[image.size() - 4]) << 8 |
                                 std::uint8_t(image[image.size() - 3])));
}

TEST(ZQMFile, FileCrcFailsForMissingOrTinyFile) {
    QTemporaryDir dir;
    std::uint16_t crc = 0x5555;
    EXPECT_EQ(CZQMFile::GetFileCRCValue(dir.filePath(u"none"_qs), crc), 0);
    QFile tiny(dir.filePath(u"tiny"_qs));
    ASSERT_TRUE(tiny.open(QIODevice::WriteOnly));
    tiny.write("abc");
    tiny.close();
    // Three bytes cannot even hold the tail; the call fails and leaves crc alone.
    EXPECT_EQ(CZQMFile::GetFileCRCValue(tiny.fileName(), crc), 0);
    EXPECT_EQ(crc, 0x5555);
}

TEST(ZQMFile, CrcOfFourByteFileIsInitialValue) {
    QTemporaryDir dir;
    QFile four(dir.filePath(u"four"_qs));
    ASSERT_TRUE(four.open(QIODevice::WriteOnly));
    four.write("abcd");
    four.close();
    std::uint16_t crc = 0x5555;
    // With the tail taken off nothing is left to sum, so the CRC keeps its start value 0, and the
    // call still succeeds.
    EXPECT_EQ(CZQMFile::GetFileCRCValue(four.fileName(), crc), 1);
    EXPECT_EQ(crc, 0);
}
