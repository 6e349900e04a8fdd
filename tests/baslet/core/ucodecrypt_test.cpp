/*
 * Scrambles container files on disk and restores them, comparing the bytes at each stage. Image
 * builds a complete container in memory, Write puts it into a temporary folder, and Read fetches
 * what the calls left there. UCodeFileEncrypt changes the file in place, while UCodeDecrypt writes
 * its result to a second path; both return 0 on refusal.
 */
#include "baslet/core/ucodecrypt.h"
#include "baslet/core/zqmfile.h"
#include "platform/file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Image(const QByteArray& body) {
    CMemFile file;
    CZQMFile container(3);
    container.WriteZQMFileHead(file, ZQM_FILE_DATA_BLOCK);
    file.Write(body.constData(), body.size());
    container.WriteZQMFileTail(file);
    return file.Data();
}

// The file closes when the local QFile goes out of scope, so the bytes are on disk before the
// caller uses the returned path.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint16_t StoredCrc(const QByteArray& image) {
    // The CRC stands high byte first, ahead of the last two bytes. The casts to uint8_t keep a
    // byte above 0x7F from being sign-extended where char is signed.
    return std::uint16_t(std::uint8_t(image[image.size() - 4]) << 8 | std::uint8_t(image[image.size() - 3]));
}

} // namespace

TEST(UCodeCrypt, ScrambleAndRestore) {
    QTemporaryDir dir;
    const QByteArray plain = Image(QByteArray("LD M0 OUT Y0 user code image body"));
    const QString path = Write(dir, u"PLCAPP.UCD"_qs, plain);
    ASSERT_NE(CUCodeCrypt::UCodeFileEncrypt(path), 0);
    const QByteArray scrambled = Read(path);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_EQ(scrambled.left(6), plain.left(6)); // the head stays readable
    EXPECT_FALSE(scrambled.contains("user code"));
    std::uint16_t crc = 0;
    ASSERT_EQ(CZQMFile::GetFileCRCValue(path, crc), 1);
    EXPECT_EQ(crc, StoredCrc(scrambled)); // the container is still sound

    ASSERT_NE(CUCodeCrypt::UCodeFileEncrypt(path), 0); // scrambled once only
    EXPECT_EQ(Read(path), scrambled);

    const QString restored = dir.filePath(u"plain.UCD"_qs);
    ASSERT_NE(CUCodeCrypt::UCodeDecrypt(path, restored), 0);
    EXPECT_EQ(Read(restored), plain);
    ASSERT_NE(CUCodeCrypt::UCodeDecrypt(restored, dir.filePath(u"copy.UCD"_qs)), 0); // plain stays plain
    EXPECT_EQ(Read(dir.filePath(u"copy.UCD"_qs)), plain);
}

TEST(UCodeCrypt, RefusesWhatIsNoImage) {
    QTemporaryDir dir;
    const QString text = Write(dir, u"notes.txt"_qs, QByteArray(40, 'x'));
    // An empty body gives 24 + 4 = 28 bytes, so 27 is one short of the smallest container.
    const QString shortImage = Write(dir, u"short.UCD"_qs, Image({}).left(27));
    EXPECT_EQ(CUCodeCrypt::UCodeFileEncrypt(text), 0);
    EXPECT_EQ(Read(text), QByteArray(40, 'x'));
    EXPECT_EQ(CUCodeCrypt::UCodeFileEncrypt(shortImage), 0);
    EXPECT_EQ(CUCodeCrypt::UCodeDecrypt(dir.filePath(u"none"_qs), dir.filePath(u"out"_qs)), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"out"_qs)));
}
