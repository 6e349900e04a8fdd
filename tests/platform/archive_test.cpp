/*
 * Checks the archive against literal bytes in both directions, then its error causes and its work
 * with files. The helpers run one archive over a memory file, so most tests need just the bytes
 * and a small function that reads or writes. The legacy code page and the log folder are settings
 * of the whole process; a test that changes one sets it back at its end.
 */
#include "platform/applog.h"
#include "platform/archive.h"
#include "platform/codepage.h"
#include "testbytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Close comes before Data, so that whatever the archive still buffers has reached the file. The
// file is declared first because the archive points to it and has to be destroyed before it.
QByteArray Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Data();
}

// Runs read on an archive over bytes and reports the cause of the archive error it raised.
CArchiveException::Cause LoadCause(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    // Reached when the read finished without an error, so a case that wrongly succeeds shows up as
    // a different cause. Exceptions of other types are not caught here.
    return CArchiveException::none;
}

QString Load(const QByteArray& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    QString text;
    ar >> text;
    return text;
}

struct TextCase {
    int units;
    QByteArray head; // the bytes before the first code unit
};

// After the tag FF FE FF the length takes one byte up to 254, then FF and 16 bits, then FF FF FF
// and 32 bits. The longest form begins at 65534 already, because 0xFFFE in the 16-bit place is
// what marks the tag. For 70000 = 0x11170 the last four bytes are 70 11 01 00.
TEST(ArchiveText, LengthFormsBothDirections) {
    const TextCase cases[] = {
        {0, Bytes({0xFF, 0xFE, 0xFF, 0x00})},
        {1, Bytes({0xFF, 0xFE, 0xFF, 0x01})},
        {254, Bytes({0xFF, 0xFE, 0xFF, 0xFE})},
        {255, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        {300, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01})},
        {65533, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const TextCase& c : cases) {
        QString text;
        // The repeating alphabet makes a lost or shifted unit visible, which a single repeated
        // letter would hide.
        for (int i = 0; i < c.units; ++i)
            text.append(QChar(u'a' + i % 26));
        const QByteArray stored = Store([&](CArchive& ar) { ar << text; });
        // The length counts UTF-16 units, and each unit takes two bytes after the head.
        ASSERT_EQ(stored.size(), c.head.size() + 2 * c.units) << c.units;
        EXPECT_EQ(stored.left(c.head.size()), c.head) << c.units;
        EXPECT_EQ(Load(stored), text) << c.units;
    }
}

TEST(ArchiveText, KnownVectors) {
    const QByteArray ab = Bytes({0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x42, 0x00});
    EXPECT_EQ(Store([](CArchive& ar) { ar << QStringLiteral("AB"); }), ab);
    EXPECT_EQ(Load(ab), QStringLiteral("AB"));
    // A single 16-bit character is a plain scalar.
    EXPECT_EQ(Store([](CArchive& ar) { ar << u'A'; }), Bytes({0x41, 0x00}));
    // A character outside the basic plane is two units.
    EXPECT_EQ(Store([](CArchive& ar) { ar << QString::fromUtf8("\xF0\x9F\x98\x80"); }),
              Bytes({0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(Store([](CArchive& ar) { ar << QString::fromUtf8("\xE4\xB8\xAD"); }),
              Bytes({0xFF, 0xFE, 0xFF, 0x01, 0x2D, 0x4E}));
}

// Without the tag the length counts bytes, and these are translated through the current legacy
// code page. A first byte of FF announces a 16-bit length, here 2C 01 for 300.
TEST(ArchiveText, UntaggedTextIsLegacyCodePage) {
    EXPECT_EQ(Load(Bytes({0x02, 0x41, 0x42})), QStringLiteral("AB"));
    EXPECT_EQ(Load(Bytes({0x00})), QString());
    // CP1252: 0x80 is the euro sign.
    EXPECT_EQ(Load(Bytes({0x02, 0x80, 0x41})), QString::fromUtf8("\xE2\x82\xAC"
                                                                 "A"));
    // Untagged with a 16-bit length.
    QByteArray longText = Bytes({0xFF, 0x2C, 0x01});
    longText.append(QByteArray(300, 'z'));
    EXPECT_EQ(Load(longText), QString(300, u'z'));

    // WriteLegacyText is the counterpart for untagged text: two characters become the length 2 and
    // one byte each in this code page.
    EXPECT_EQ(Store([](CArchive& ar) {
                  ar.WriteLegacyText(QString::fromUtf8("\xE2\x82\xAC"
                                                       "A"));
              }),
              Bytes({0x02, 0x80, 0x41}));
}

TEST(ArchiveText, GbkLegacyPage) {
    ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
    // The length 2 counts bytes, not characters: D6 D0 together are one character in GBK.
    EXPECT_EQ(Load(Bytes({0x02, 0xD6, 0xD0})), QString::fromUtf8("\xE4\xB8\xAD"));
    // Other tests in this process expect the byte 0x80 to be the euro sign, so the page has to be
    // set back.
    ASSERT_TRUE(platform::SetLegacyCodePage("CP1252"));
}

// Counts take 16 bits up to 0xFFFE. The value 0xFFFF is the escape for a following 32-bit count,
// so 0xFFFF itself already needs the six-byte form.
TEST(ArchiveCount, Forms) {
    const struct {
        quint32 count;
        QByteArray bytes;
    } cases[] = {
        {0, Bytes({0x00, 0x00})},
        {0xFFFE, Bytes({0xFE, 0xFF})},
        {0xFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
        CMemFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), c.count);
    }
}

TEST(ArchiveScalars, LittleEndianAndBigEndianHelpers) {
    // The casts choose how many bytes are written, since the stream carries no type information.
    // Together the values take 48 bytes, with four for each BOOL and the two WriteBE values high
    // byte first.
    const QByteArray stored = Store([](CArchive& ar) {
        ar << qint8(-1) << quint8(0x80) << qint16(-2) << quint16(0x1234) << qint32(-3) << quint32(0x12345678)
           << qint64(0x0102030405060708) << 1.0f << -2.0;
        ar.WriteBOOL(true);
        ar.WriteBOOL(false);
        ar.WriteBE(quint16(0x1234));
        ar.WriteBE(qint32(0x12345678));
    });
    const QByteArray expected = Bytes(
        {0xFF, 0x80, 0xFE, 0xFF, 0x34, 0x12, 0xFD, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x08, 0x07,
         0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
         0x00, 0xC0, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78});
    ASSERT_EQ(stored, expected);

    CMemFile file(stored);
    CArchive ar(&file, CArchive::load);
    qint8 i8;
    quint8 u8;
    qint16 i16;
    quint16 u16;
    qint32 i32;
    quint32 u32;
    qint64 i64;
    float f;
    double d;
    // The order and types must repeat those of the writing side exactly; one wrong width would
    // shift every value after it.
    ar >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> i64 >> f >> d;
    EXPECT_EQ(i8, -1);
    EXPECT_EQ(u8, 0x80);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -3);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i64, 0x0102030405060708);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_TRUE(ar.ReadBOOL());
    EXPECT_FALSE(ar.ReadBOOL());
    EXPECT_EQ(ar.ReadBE<quint16>(), 0x1234);
    EXPECT_EQ(ar.ReadBE<qint32>(), 0x12345678);
}

TEST(ArchiveErrors, BadInputRaisesEndOfFile) {
    using Read = std::function<void(CArchive&)>;
    const Read readText = [](CArchive& ar) { ar.ReadText(); };
    const Read readCount = [](CArchive& ar) { ar.ReadCount(); };
    const Read readInt = [](CArchive& ar) { ar.Read<qint32>(); };
    // Each input ends before the value it announces. "odd byte count" promises one unit but has
    // one of its two bytes, and "huge 32-bit length" claims 0x7FFFFFFE units with nothing behind
    // it. All of them must end in the same cause, so a caller has a single case to handle for cut
    // data.
    const struct {
        const char* what;
        QByteArray bytes;
        Read read;
    } cases[] = {
        {"empty text", {}, readText},
        {"length past the data", Bytes({0xFF, 0xFE, 0xFF, 0x05, 0x41, 0x00}), readText},
        {"odd byte count", Bytes({0xFF, 0xFE, 0xFF, 0x01, 0x41}), readText},
        {"tag without length", Bytes({0xFF, 0xFE, 0xFF}), readText},
        {"16-bit length cut", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C}), readText},
        {"huge 32-bit length", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F}), readText},
        {"huge 64-bit length",
         Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         readText},
        {"untagged past the data", Bytes({0x03, 0x41}), readText},
        {"count escape without u32", Bytes({0xFF, 0xFF, 0x70, 0x11}), readCount},
        {"count cut", Bytes({0x01}), readCount},
        {"truncated integer", Bytes({0x01, 0x02, 0x03}), readInt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadCause(c.bytes, c.read), CArchiveException::endOfFile) << c.what;
}

TEST(ArchiveErrors, WrongDirection) {
    CMemFile file(Bytes({1, 2, 3, 4}));
    CArchive loading(&file, CArchive::load);
    try {
        loading << qint32(1);
        FAIL() << "write on a loading archive";
    } catch (const CArchiveException& e) {
        // The cause names what the archive is, not what was tried: writing to a loading archive
        // gives readOnly, and reading from a storing one gives writeOnly.
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    CMemFile out;
    CArchive storing(&out, CArchive::store);
    try {
        storing.Read<qint32>();
        FAIL() << "read on a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
}

TEST(ArchiveFile, RecordsAcrossTheBufferAndBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.bin"));
    const QString text(3000, u'x');
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        for (int i = 0; i < 1000; ++i)
            ar << qint32(i) << quint8(i & 0xFF);
        ar << text;
        ar.Write(QByteArray(10000, '\x5A'));
        ar.WriteCount(70000);
        // The archive closes before its file, because closing may still write buffered bytes into
        // it.
        ar.Close();
        file.Close();
    }
    CFile file(path, CFile::modeRead);
    // The records take 5 bytes each. The text of 3000 units has a head of 6 bytes and 6000 bytes
    // of data, followed by 10000 raw bytes and 6 for the count, 21012 in all.
    EXPECT_EQ(file.GetLength(), 1000 * 5 + 6 + 6000 + 10000 + 6);
    CArchive ar(&file, CArchive::load);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(ar.Read<qint32>(), i);
        ASSERT_EQ(ar.Read<quint8>(), i & 0xFF);
    }
    EXPECT_EQ(ar.ReadText(), text);
    EXPECT_EQ(ar.ReadBytes(10000), QByteArray(10000, '\x5A'));
    EXPECT_EQ(ar.ReadCount(), 70000u);
    char extra;
    // At the end of the data this form of Read returns the number of bytes it got, here 0, where
    // the typed reads raise endOfFile.
    EXPECT_EQ(ar.Read(&extra, 1), 0);
}

TEST(ArchiveFile, FlushOnLoadPutsTheFileBackAtTheArchivePosition) {
    CMemFile file(Bytes({1, 0, 2, 0, 3, 0}));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.Read<quint16>(), 1);
    // The archive may have read ahead of what was asked for. Flush moves the file back to just
    // behind the two bytes consumed, so that someone else can go on reading the file from there.
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 2);
}

TEST(ArchiveFile, MissingFileRaisesFileNotFound) {
    QTemporaryDir dir;
    try {
        CFile file(dir.filePath(QStringLiteral("none.bin")), CFile::modeRead);
        FAIL() << "opened a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST(ArchiveFile, MemoryFileGapIsZeroFilled) {
    CMemFile file;
    // Seeking past the end is allowed and writes nothing by itself; the later write fills the
    // bytes between with zeros.
    file.Seek(3, CFile::begin);
    file.Write("A", 1);
    EXPECT_EQ(file.Data(), Bytes({0, 0, 0, 'A'}));
}

} // namespace

namespace {

TEST(ArchiveBoundary, ErrorsBecomeZeroAndNothingEscapes) {
    QTemporaryDir dir;
    // Keeps anything logged while the errors are caught inside the temporary folder.
    platform::SetAppLogFolder(dir.path());
    CMemFile file(Bytes({0x02, 0x00, 0x07}));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.GetRemainingBytes(), 3);
    // Returns 1 when the function ran through and 0 when it raised. The count uses two of the
    // three bytes, so the 32-bit read below finds one byte where it needs four.
    EXPECT_EQ(platform::CatchArchiveErrors([&] { ar.ReadCount(); }), 1);
    EXPECT_EQ(ar.GetRemainingBytes(), 1);
    EXPECT_EQ(platform::CatchArchiveErrors([&] { ar.Read<qint32>(); }, QStringLiteral("Open unit")), 0);
    // The error of a missing file is a CFileException, not an archive error, and it has to be
    // turned into 0 as well.
    EXPECT_EQ(platform::CatchArchiveErrors(
                  [] { CFile missing(QStringLiteral("/nonexistent/x"), CFile::modeRead); }),
              0);
    platform::SetAppLogFolder({});
}

} // namespace
