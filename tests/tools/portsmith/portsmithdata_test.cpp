// The project file image against bytes written by hand: the empty project, one module's 63 records, stored
// byte lengths, the entry count of a module block, refused heads and damaged files.

#include "testbytes.h"
#include "tools/portsmith/core/portsmithdata.h"

#include "baslet/core/crc16.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace portsmith;

namespace {

// Compares the project file with bytes put together by hand, so that a change of layout cannot
// hide behind a reader and writer that agree with each other. A file is a 24-byte head, an 8-byte
// block with the module count, one block per module, and four closing bytes. Each module block has
// 16 bytes of its own and 63 records of 16 bytes, filled up with the default record below.
// OpenFile reads leniently, ImageIntact checks length, CRC and closing word, and SaveFile renews
// the derived fields.
const QByteArray kDefaultRecord =
    Bytes({0x00, 0x01, 0x00, 0x00, 0x03, 0x03, 0xE8, 0x03, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00});

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// size or content check.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper, not the calling test, which continues after the reported
// failure. The file is closed on return, before the caller opens it again.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Head and closing of a file around a body, with its length field and CRC as the controller expects.
QByteArray Framed(const QByteArray& body) {
    // 28 is the head of 24 bytes plus the closing four. A body of 1032 bytes gives 1060, written
    // high byte first as 00 00 04 24.
    const int total = int(body.size()) + 28;
    QByteArray image = Bytes({0xCD, 0xAB, 0x00, 0x01}) + QByteArray(16, '\0') +
                       Bytes({total >> 24, (total >> 16) & 0xFF, (total >> 8) & 0xFF, total & 0xFF}) + body;
    // The CRC covers the head and body, length field included, so it can only be computed once
    // they are complete. Unlike the length it is stored low byte first.
    const std::uint16_t crc =
        g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size()));
    return image + Bytes({crc & 0xFF, crc >> 8, 0x34, 0x12});
}

// Gives each test its own temporary folder, removed with the fixture, so files of the same name
// cannot meet.
class PortsmithFile : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST(ComTable, DefaultsAndByteLengthsByFunction) {
    CComTable entry;
    CMemFile file;
    {
        // The inner block destroys the archive before the bytes are compared, so that nothing is
        // still waiting in it.
        CArchive ar(&file, CArchive::store);
        entry.Serialize(ar);
    }
    EXPECT_EQ(file.Data(), kDefaultRecord);

    struct Case {
        int function;
        int count;
        int length;
    };
    // Four rules meet here. Bit functions round up to whole bytes, so 9 bits take 2 and 17 take 3;
    // word functions double the count; 20, 49 and 50 count bytes directly; 48 and the unlisted 7
    // have no length.
    for (const Case c : {Case{1, 9, 2}, Case{2, 2000, 250}, Case{37, 8, 1}, Case{3, 10, 20}, Case{38, 1, 2},
                         Case{49, 7, 7}, Case{5, 1, 1}, Case{15, 17, 3}, Case{16, 5, 10}, Case{36, 3, 6},
                         Case{20, 8, 8}, Case{50, 9, 9}, Case{48, 100, 0}, Case{7, 5, 0}}) {
        entry.m_byFunction = std::uint8_t(c.function);
        entry.m_wCount = std::uint16_t(c.count);
        entry.UpdateByteLength();
        EXPECT_EQ(entry.m_wByteLength, c.length) << c.function << " " << c.count;
    }
}

TEST(ComTable, RunningOffsetsAndTheBufferLimit) {
    const auto table = [](std::initializer_list<std::pair<int, int>> entries) {
        QList<CComTable> list;
        for (auto [function, count] : entries) {
            CComTable e;
            e.m_byFunction = std::uint8_t(function);
            e.m_wCount = std::uint16_t(count);
            e.UpdateByteLength();
            list.append(e);
        }
        return list;
    };
    // Received and sent data have separate running offsets. The 3 words of function 4 take R 0 to
    // 5, so the 20 bits start at R=6 and take 3 bytes; the 2 words of function 6 move T to 4.
    // Function 48 shows both positions, R=9 and T=4.
    tagOffsets offsets = ComputeOffsets(table({{4, 3}, {6, 2}, {2, 20}, {48, 1}}));
    EXPECT_EQ(offsets.texts, QList<QString>({"R=0", "T=0", "R=6", "R=9,T=4"}));
    // The unlisted function 7 belongs to neither side and gets an empty text, but keeps its place,
    // so texts and entries stay aligned by index.
    offsets = ComputeOffsets(table({{3, 10}, {16, 5}, {1, 9}, {48, 1}, {7, 1}}));
    EXPECT_EQ(offsets.texts, QList<QString>({"R=0", "T=0", "R=20", "R=22,T=10", ""}));
    // 240 words are 480 bytes and just fit; a single further bit takes one more byte and no longer
    // does. The row with function 16 shows that the sending side has a limit of its own.
    EXPECT_TRUE(ComputeOffsets(table({{3, 240}})).bFits);
    EXPECT_FALSE(ComputeOffsets(table({{3, 240}, {1, 1}})).bFits);
    EXPECT_FALSE(ComputeOffsets(table({{1, 2000}, {1, 2000}, {1, 9}})).bFits);
    EXPECT_FALSE(ComputeOffsets(table({{16, 241}})).bFits);
    EXPECT_TRUE(ComputeOffsets({}).bFits);
}

TEST_F(PortsmithFile, EmptyProjectIsThirtySixBytesAndReadsBack) {
    CPortsmithProjectData project;
    ASSERT_TRUE(project.SaveFile(Path("sub/a.psmcfg")));
    const QByteArray bytes = ReadAll(Path("sub/a.psmcfg"));
    // 24 bytes of head, 8 of count block and 4 of closing make 36, the 0x24 in the length field.
    // The CRC runs over the first 32.
    QByteArray expected = Bytes({0xCD, 0xAB, 0x00, 0x01, 0x00, 0x00}) + QByteArray(14, '\0') +
                          Bytes({0x00, 0x00, 0x00, 0x24}) + QByteArray(8, '\0');
    const std::uint16_t crc = g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(expected.constData()), 32);
    expected += Bytes({crc & 0xFF, crc >> 8, 0x34, 0x12});
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), kEmptyFileSize);
    EXPECT_TRUE(CPortsmithProjectData::ImageIntact(bytes));

    CPortsmithProjectData back;
    // A module placed here beforehand shows that opening replaces the list instead of adding to
    // it.
    back.m_arrModules.append(CPortsmithModuleData{});
    ASSERT_TRUE(back.OpenFile(Path("sub/a.psmcfg")));
    EXPECT_TRUE(back.m_arrModules.isEmpty());
}

TEST_F(PortsmithFile, OneEmptyModuleHoldsSixtyThreeDefaultRecords) {
    CPortsmithProjectData project;
    project.m_arrModules.append(CPortsmithModuleData{});
    ASSERT_TRUE(project.SaveFile(Path("one.psmcfg")));
    const QByteArray bytes = ReadAll(Path("one.psmcfg"));
    // 24 + 8 + 16 + 63 * 16 + 4 = 1060. The block has its full size even for a module without
    // entries.
    ASSERT_EQ(bytes.size(), 1060);
    EXPECT_EQ(bytes.mid(20, 4), Bytes({0x00, 0x00, 0x04, 0x24}));
    EXPECT_EQ(bytes.mid(24, 8), Bytes({0x01, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytes.mid(32, 16), QByteArray(16, '\0')); // slot 0, N 0, reserved
    for (int j = 0; j < 63; ++j)
        EXPECT_EQ(bytes.mid(48 + 16 * j, 16), kDefaultRecord) << j;
    EXPECT_EQ(bytes, Framed(bytes.mid(24, 1032)));
}

TEST_F(PortsmithFile, StoredLengthsCountsAndFunction48) {
    // Module block of slot 9 saying N = 5 with 63 records: the first has a wrong byte length (7 for function
    // 3 with count 1), the second is function 48 with count 12 and length 24.
    QByteArray module = Bytes({0x09, 0x05}) + QByteArray(14, '\0');
    // In a record byte 4 is the function, bytes 10 and 11 the count and bytes 12 and 13 the byte
    // length, low byte first.
    module += Bytes({1, 17, 2, 5, 3, 3, 0xE8, 3, 0, 0, 1, 0, 7, 0, 0, 0});
    module += Bytes({0, 1, 0, 0, 48, 3, 0xE8, 3, 0, 0, 12, 0, 24, 0, 0, 0});
    for (int j = 2; j < 63; ++j)
        module += kDefaultRecord;
    WriteAll(Path("n5.psmcfg"), Framed(Bytes({1, 0, 0, 0, 0, 0, 0, 0}) + module));

    CPortsmithProjectData project;
    ASSERT_TRUE(project.OpenFile(Path("n5.psmcfg")));
    ASSERT_EQ(project.m_arrModules.size(), 1);
    const CPortsmithModuleData& read = project.m_arrModules[0];
    EXPECT_EQ(read.m_nSlot, 9);
    ASSERT_EQ(read.m_arrTable.size(), 5);
    EXPECT_EQ(read.m_arrTable[0].m_byStation, 17);
    // Opening keeps the stored length even though it does not match the function; only saving
    // computes it anew.
    EXPECT_EQ(read.m_arrTable[0].m_wByteLength, 7);
    EXPECT_EQ(read.m_arrTable[1].m_wByteLength, 24);

    ASSERT_TRUE(project.SaveFile(Path("n5.psmcfg")));
    const QByteArray written = ReadAll(Path("n5.psmcfg"));
    // The module block starts at 32 and its first record at 48, the second at 64; adding 12
    // reaches the byte length.
    EXPECT_EQ(written.mid(32 + 16 + 12, 2), Bytes({2, 0}));  // corrected: one word
    EXPECT_EQ(written.mid(32 + 32 + 12, 2), Bytes({0, 0}));  // function 48: no length
    EXPECT_EQ(written.mid(32 + 32 + 10, 2), Bytes({12, 0})); // its count stays
    EXPECT_EQ(written.mid(32 + 1, 1), Bytes({5}));
}

TEST_F(PortsmithFile, RefusedHeadsAndDamagedFiles) {
    CPortsmithProjectData project;
    project.m_arrModules.append(CPortsmithModuleData{});
    ASSERT_TRUE(project.SaveFile(Path("good.psmcfg")));
    const QByteArray good = ReadAll(Path("good.psmcfg"));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray version2 = good;
    version2[2] = 0;
    version2[3] = 2;
    QByteArray magic = good;
    magic[0] = 0;
    QByteArray tooMany = good;
    tooMany[24] = char(2); // two modules announced, one present
    // 600 bytes end in the middle of a record, so the head is sound and the failure comes from the
    // module block.
    for (const Case& c : {Case{"version", version2}, Case{"magic", magic}, Case{"truncated", good.left(600)},
                          Case{"count", tooMany}, Case{"empty", QByteArray()}}) {
        WriteAll(Path("bad.psmcfg"), c.bytes);
        CPortsmithProjectData read;
        EXPECT_FALSE(read.OpenFile(Path("bad.psmcfg"))) << c.name;
    }
    EXPECT_FALSE(project.OpenFile(Path("missing.psmcfg")));

    // A damaged CRC, length field or closing word still opens from disk, but an image that came over the
    // link is checked.
    for (const int at : {1056, 23, 1058}) {
        QByteArray damaged = good;
        // Exclusive or with a nonzero value is certain to change the byte, whatever it was.
        damaged[at] = char(damaged[at] ^ 0x5A);
        EXPECT_FALSE(CPortsmithProjectData::ImageIntact(damaged)) << at;
        WriteAll(Path("damaged.psmcfg"), damaged);
        CPortsmithProjectData read;
        EXPECT_TRUE(read.OpenFile(Path("damaged.psmcfg"))) << at;
    }
    // 30 bytes are fewer than the 36 of an empty project, so the check has to refuse by size
    // before it looks for the closing fields.
    EXPECT_FALSE(CPortsmithProjectData::ImageIntact(good.left(30)));
}

TEST_F(PortsmithFile, UnwritablePlacesFailAndKeepTheOldFile) {
    CPortsmithProjectData project;
    ASSERT_TRUE(project.SaveFile(Path("kept.psmcfg")));
    const QByteArray before = ReadAll(Path("kept.psmcfg"));
    // The project now differs from the saved file, so a failed save that still touched kept.psmcfg
    // would show in the final comparison.
    project.m_arrModules.append(CPortsmithModuleData{});
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken.psmcfg")));
    EXPECT_FALSE(project.SaveFile(Path("taken.psmcfg")));         // a folder holds the name
    EXPECT_FALSE(project.SaveFile(Path("kept.psmcfg/x.psmcfg"))); // a file holds the folder's name
    EXPECT_EQ(ReadAll(Path("kept.psmcfg")), before);
}

TEST(PortsmithProject, FindAndRemoveTheFirstModuleOfASlot) {
    CPortsmithProjectData project;
    for (int slot : {3, 7, 3}) {
        CPortsmithModuleData module;
        module.m_nSlot = slot;
        module.m_arrTable.resize(slot);
        project.m_arrModules.append(module);
    }
    // The result points into m_arrModules itself, so it must not be used after modules are added
    // or removed.
    EXPECT_EQ(project.FindModule(7), &project.m_arrModules[1]);
    EXPECT_EQ(project.FindModule(5), nullptr);
    // Slot 3 occurs twice and only its first module goes, which leaves 7 and then the second 3.
    EXPECT_TRUE(project.RemoveModule(3));
    EXPECT_EQ(project.m_arrModules.size(), 2);
    EXPECT_EQ(project.m_arrModules[0].m_nSlot, 7);
    EXPECT_FALSE(project.RemoveModule(5));
}
