/*
 * Checks how CBaseData saves and opens documents, down to single bytes of the file. The tests
 * share a fixture with a temporary folder, and build on two constants, the plain header and an
 * empty table, which they compare with saved files or alter to make older, newer and damaged ones.
 * The second argument of OpenFile is 0 for a plain document and 1 for library mode, where a
 * library head comes before the common header. Refused files and failed saves are covered as well
 * as round trips.
 */
#include "baslet/core/basedata.h"

#include "baslet/core/crypter.h"

#include "platform/archive.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE leaves only this helper: a failed open marks the test as failed, but the calling
// test runs on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Header of a plain document: marker length 6, "ZEVARO", version 116, flags 0, crypt mode 0, not a
// system FB, 13 reserved bytes FF.
const QByteArray kPlainHeader = QByteArray::fromHex("0600"
                                                    "5a455641524f"
                                                    "7400"
                                                    "00"
                                                    "00"
                                                    "00"
                                                    "00") +
                                QByteArray(13, char(0xFF));
// An empty local table: kind 3 (default), no items.
const QByteArray kEmptyLvt = QByteArray::fromHex("03000000"
                                                 "0000");

// GoogleTest makes a new fixture object for each test, so each gets an empty folder, which
// QTemporaryDir removes at the end.
class CBaseDataFiles : public ::testing::Test {
protected:
    QString Path(const char* name) const { return QDir(dir.path()).filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(CBaseDataFiles, HeaderBytesAreExact) {
    CBaseData doc;
    ASSERT_EQ(doc.SaveFile(Path("a.il")), 1);
    // Compared as hex so that a mismatch can be read in the test output. The whole file is 27 + 6
    // = 33 bytes.
    EXPECT_EQ(ReadAll(Path("a.il")).toHex(), (kPlainHeader + kEmptyLvt).toHex());
    EXPECT_EQ(kPlainHeader.size(), 27);
}

TEST_F(CBaseDataFiles, RoundTripKeepsHeaderFlagsAndTable) {
    CBaseData doc;
    doc.SetSysFb(true);
    doc.m_LVTList.m_nPOUType = CLVTList::POU_FB;
    // The list takes over ownership of the item through the unique_ptr.
    doc.m_LVTList.Add(std::make_unique<CLVTItem>(QStringLiteral("x"), PARAM_IO_IN, 4, QStringLiteral("V0")));
    ASSERT_EQ(doc.SaveFile(Path("fb.ld")), 1);
    // Offset 13 is the system FB byte: 2 bytes of length, 6 of marker, 2 of version and 3 single
    // bytes come before it.
    EXPECT_EQ(quint8(ReadAll(Path("fb.ld"))[13]), 1);

    CBaseData loaded;
    ASSERT_EQ(loaded.OpenFile(Path("fb.ld"), 0), 1);
    EXPECT_TRUE(loaded.IsSysFb());
    EXPECT_EQ(loaded.GetFileVersion(), 116);
    EXPECT_EQ(loaded.SupportVersion(116), 1);
    EXPECT_EQ(loaded.SupportVersion(117), 0);
    EXPECT_EQ(loaded.m_LVTList.CompareData(doc.m_LVTList), 1);
}

TEST_F(CBaseDataFiles, ProtectedRoundTripKeepsTheProtection) {
    CBaseData doc;
    doc.SetPassword(QStringLiteral("s3cret"));
    doc.m_LVTList.Add(std::make_unique<CLVTItem>(QStringLiteral("hidden"), PARAM_IO_TEMP, 1));
    ASSERT_EQ(doc.SaveFile(Path("p.il")), 1);
    const QByteArray bytes = ReadAll(Path("p.il"));
    // The name is searched for as UTF-16 with the low byte first, 6 characters in 12 bytes. The
    // length must be given, since the text has zero bytes in it.
    EXPECT_FALSE(bytes.contains(QByteArray("h\0i\0d\0d\0e\0n\0", 12))); // the body is enciphered
    int mark = 0;
    // The return value tells that the test of the file worked; the finding itself comes back in
    // mark.
    ASSERT_TRUE(CCrypter::IsCrypted(Path("p.il"), ZQM::kDocProtectTestLength, mark));
    EXPECT_EQ(mark, 1);

    CBaseData loaded;
    // No password is given to loaded, yet the document opens and its table can be compared.
    ASSERT_EQ(loaded.OpenFile(Path("p.il"), 0), 1);
    EXPECT_TRUE(loaded.IsCrypted());
    EXPECT_FALSE(loaded.GetProtection().IsEmpty());
    EXPECT_EQ(loaded.m_LVTList.CompareData(doc.m_LVTList), 1);

    // A wrong password does not match; the right one does.
    int match = -1;
    // Here too the return value is 1 for a wrong password, and only match tells the outcome.
    // Starting match at -1 shows that the call really sets it.
    ASSERT_EQ(CCrypter::VerifyPSW(Path("p.il"), QStringLiteral("guess"), ZQM::kDocHeaderLength, match, 0), 1);
    EXPECT_EQ(match, 0);
    ASSERT_EQ(CCrypter::VerifyPSW(Path("p.il"), QStringLiteral("s3cret"), ZQM::kDocHeaderLength, match, 0),
              1);
    EXPECT_EQ(match, 1);

    // Saved again without a password it is plain.
    loaded.SetPassword(QString());
    ASSERT_EQ(loaded.SaveFile(Path("p.il")), 1);
    // The first 27 bytes are the entire header, so this also shows the crypt mode byte back at 0.
    EXPECT_EQ(ReadAll(Path("p.il")).left(27).toHex(), kPlainHeader.toHex());
}

TEST_F(CBaseDataFiles, ProtectedLibraryUnitCarriesCryptMode2) {
    CBaseData doc;
    doc.SetLibOprMod(1);
    doc.SetLibPrgProp(5, 0, QStringLiteral("fc"));
    doc.SetPassword(QStringLiteral("\u4e00\u4e01"));
    doc.SetCryptMode(CBaseData::CRYPT_MODE_LIBRARY);
    ASSERT_EQ(doc.SaveFile(Path("FC.EXP")), 1);
    CBaseData lib;
    ASSERT_EQ(lib.OpenFile(Path("FC.EXP"), 1), 1);
    EXPECT_EQ(lib.GetCryptMode(), CBaseData::CRYPT_MODE_LIBRARY);
    EXPECT_TRUE(lib.IsCrypted());
    QString marker, description;
    int kind = 0, type = 0;
    // Kind and description come back although lib was never given the password.
    lib.GetLibPrgInfo(marker, description, kind, type);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(description, QStringLiteral("fc"));
}

TEST_F(CBaseDataFiles, OlderVersionsOpenAndKeepTheirVersion) {
    QByteArray bytes = kPlainHeader + kEmptyLvt;
    // Byte 8 is the low byte of the version, after 2 bytes of length and 6 of marker, so 74 00 for
    // 116 becomes 64 00 for 100.
    bytes[8] = char(100);
    WriteAll(Path("old.il"), bytes);
    CBaseData doc;
    ASSERT_EQ(doc.OpenFile(Path("old.il"), 0), 1);
    EXPECT_EQ(doc.GetFileVersion(), 100);
    // The answer goes by the version of the opened file: 101 is refused although it is below 116.
    EXPECT_EQ(doc.SupportVersion(101), 0);
}

struct BadFile {
    const char* name;
    QByteArray bytes;
};

// The first base brings the temporary folder, the second GetParam for the rows of the table below.
class CBaseDataBadFiles : public CBaseDataFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(CBaseDataBadFiles, AreRefusedAndLeaveTheDocumentEmpty) {
    WriteAll(Path("bad.il"), GetParam().bytes);
    CBaseData doc;
    // The document gets a table entry and a password first, so that the checks below prove a reset
    // and not just an untouched object.
    doc.m_LVTList.AddElemToEnd(3);
    doc.SetPassword(QStringLiteral("pw"));
    EXPECT_EQ(doc.OpenFile(Path("bad.il"), 0), 0);
    EXPECT_EQ(doc.m_LVTList.GetSize(), 0);
    EXPECT_TRUE(doc.GetProtection().IsEmpty());
    // This holds for the version117 row too: the refused file's number must not stay behind.
    EXPECT_EQ(doc.GetFileVersion(), 116);
}

// The wrong marker differs in its last letter only, 4e for 4f. The truncated body stops after one
// of the two bytes of the item count. The row names become part of the test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CBaseDataBadFiles,
    ::testing::Values(BadFile{"wrongMarker", QByteArray::fromHex("0600"
                                                                 "5a455641524e"
                                                                 "7400"
                                                                 "00000000") +
                                                 QByteArray(13, char(0xFF)) + kEmptyLvt},
                      BadFile{"version117", QByteArray::fromHex("0600"
                                                                "5a455641524f"
                                                                "7500"
                                                                "00000000") +
                                                QByteArray(13, char(0xFF)) + kEmptyLvt},
                      BadFile{"truncatedBody", kPlainHeader + QByteArray::fromHex("0300000001")},
                      BadFile{"shorterThanHeader", kPlainHeader.left(20)}, BadFile{"empty", QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CBaseDataFiles, MissingFileIsRefused) {
    CBaseData doc;
    EXPECT_EQ(doc.OpenFile(Path("none.il"), 0), 0);
}

TEST_F(CBaseDataFiles, LibraryHeadRoundTripAndForeignMarkerInLibraryMode) {
    CBaseData doc;
    doc.SetLibOprMod(1);
    doc.SetLibPrgProp(4, 1, QStringLiteral("Motor block"));
    doc.SetSysFb(true);
    ASSERT_EQ(doc.SaveFile(Path("FB_Motor.EXP")), 1);
    const QByteArray bytes = ReadAll(Path("FB_Motor.EXP"));
    // Library head: length 36, kind 4, type 1, "Motor block", no structures; then the common header.
    const QByteArray head = QByteArray::fromHex("24000000"
                                                "04000000"
                                                "01000000"
                                                "fffeff0b") +
                            QByteArray::fromHex("4d006f0074006f007200200062006c006f0063006b00") +
                            QByteArray::fromHex("0000");
    // The length 36 leaves out its own 4 bytes: 4 for the kind, 4 for the type, 4 before the text,
    // 22 for the text and 2 for the structures. The 0b is the text's 11 characters, each of two
    // bytes.
    EXPECT_EQ(bytes.left(head.size()).toHex(), head.toHex());
    EXPECT_EQ(bytes.mid(head.size(), 8).toHex(), QByteArray::fromHex("06005a455641524f").toHex());

    CBaseData plain;
    EXPECT_EQ(plain.OpenFile(Path("FB_Motor.EXP"), 0), 0); // a library file is not a plain document

    CBaseData lib;
    ASSERT_EQ(lib.OpenFile(Path("FB_Motor.EXP"), 1), 1);
    QString marker, description;
    int kind = 0, type = 0;
    lib.GetLibPrgInfo(marker, description, kind, type);
    EXPECT_EQ(marker, QStringLiteral("ZEVARO"));
    EXPECT_EQ(description, QStringLiteral("Motor block"));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(lib.IsSysFb());

    // In library mode a newer version is read, not refused, so that the caller can judge the file.
    QByteArray newer = bytes;
    // The head is 40 bytes long, so this is byte 48, the low byte of the version.
    newer[head.size() + 8] = char(117);
    WriteAll(Path("newer.EXP"), newer);
    // The object lib is used again, so the open must replace what the earlier file left in it.
    ASSERT_EQ(lib.OpenFile(Path("newer.EXP"), 1), 1);
    EXPECT_EQ(lib.GetFileVersion(), 117);
    // Without the product marker there is no document header to find at all.
    QByteArray foreign = bytes;
    // Skips the two length bytes to reach the first letter of the marker; the length itself stays
    // 6.
    foreign[head.size() + 2] = 'X';
    WriteAll(Path("foreign.EXP"), foreign);
    EXPECT_EQ(lib.OpenFile(Path("foreign.EXP"), 1), 0);
}

// A document whose body fails to write half way.
class CBrokenDoc : public CBaseData {
public:
    // Off at first, so that the same object can save once before it is made to fail.
    bool bFail = false;
    void Serialize(CArchive& ar) override {
        CBaseData::Serialize(ar);
        ar << quint32(0xAABBCCDD);
        // Thrown after the base data and four more bytes have gone to the archive, so the save
        // breaks off with part of its output already produced.
        if (bFail && ar.IsStoring())
            throw CArchiveException(CArchiveException::genericException);
    }
};

TEST_F(CBaseDataFiles, FailedSaveLeavesThePreviousFile) {
    CBrokenDoc doc;
    ASSERT_EQ(doc.SaveFile(Path("keep.il")), 1);
    const QByteArray before = ReadAll(Path("keep.il"));
    // Changes the table, so that new content reaching the old file would show in the comparison.
    doc.m_LVTList.AddElemToEnd(2);
    doc.bFail = true;
    EXPECT_EQ(doc.SaveFile(Path("keep.il")), 0);
    EXPECT_EQ(ReadAll(Path("keep.il")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("keep.il")}); // no leftovers
    // Switched off again, so that only the missing folder can make the last save fail.
    doc.bFail = false;
    EXPECT_EQ(doc.SaveFile(QStringLiteral("/nonexistent-folder/x.il")), 0);
}

} // namespace
