/*
 * Writes packages from a folder of part files, unpacks them into a second folder and compares the
 * two, then feeds in damaged packages and one for another model. A package is a 13-byte header
 * followed by the parts in a fixed order, each with an 8-byte length in front. Package builds one
 * with WriteHeader and a WritePart call per part, and the local Unpack reads it back from memory.
 * The fixture starts each test with fresh folders and creates four of the six parts, leaving out
 * the two kinds of variables.
 */
#include "baslet/core/cmfpackage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kModel = 0x203;

// The ASSERT leaves only this helper, so the calling test would go on without the file.
void Touch(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both give an empty array, which is why the round trip compares
// the file names before the contents.
QByteArray Content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A package of the Release folder's parts, written the way the export writes it.
QByteArray Package(const QString& release, int parts, cmf::Header header = {2, kModel, 1}) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(cmf::WriteHeader(out, header));
    for (int part = 0; part < parts; ++part) {
        // Only these two parts may be absent; they then go in as a zero length with no bytes
        // behind it.
        const bool optional = part == cmf::kGlobalVarsPart || part == cmf::kUserVarsPart;
        EXPECT_EQ(
            cmf::WritePart(release + u'/' + QLatin1String(cmf::kPartNames[size_t(part)]), out, optional),
            cmf::WriteResult::Written);
    }
    return bytes;
}

cmf::ReadResult Unpack(QByteArray bytes, const QString& folder, cmf::Header& header,
                       std::uint32_t model = kModel) {
    // QBuffer needs an array it may change, so the package comes in by value and the caller's copy
    // stays as it was.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QString failed;
    return cmf::Unpack(in, model, folder, header, failed);
}

class CmfPackage : public ::testing::Test {
protected:
    void SetUp() override {
        release = source.path();
        unpacked = target.path();
        Touch(release + u"/PLCAPP.UCD"_qs, QByteArray(150'000, 'u')); // longer than one copied chunk
        Touch(release + u"/PLCAPP.POU"_qs, "pou");
        Touch(release + u"/PLCAPP.SSC"_qs, "ssc");
        Touch(release + u"/PLCAPP.DB"_qs, "db");
    }
    QStringList Unpacked() const { return QDir(unpacked).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir source, target;
    QString release, unpacked;
};

TEST_F(CmfPackage, RoundTripKeepsEveryPartAndLeavesAbsentPartsOut) {
    const QByteArray bytes = Package(release, cmf::kPartCount - 1); // a model without user variables
    EXPECT_EQ(bytes.left(4), QByteArray("\x25\xAE\x01\x00", 4));
    // Five lengths, one of them zero, and four contents: 13 + 40 + 150,000 + 8 = 150,061 bytes.
    EXPECT_EQ(bytes.size(), 13 + 5 * 8 + 150'000 + 3 + 3 + 2);
    cmf::Header header;
    ASSERT_EQ(Unpack(bytes, unpacked, header), cmf::ReadResult::Done);
    EXPECT_EQ(header.flags, 2u);
    EXPECT_EQ(header.needsSolidify, 1);
    // No global variables (length 0) and no sixth part (the file ends): no file for either.
    EXPECT_EQ(Unpacked(),
              QStringList({u"PLCAPP.DB"_qs, u"PLCAPP.POU"_qs, u"PLCAPP.SSC"_qs, u"PLCAPP.UCD"_qs}));
    for (const QString& name : Unpacked())
        EXPECT_EQ(Content(unpacked + u'/' + name), Content(release + u'/' + name)) << name.toStdString();
}

TEST_F(CmfPackage, MissingRequiredPartStopsTheExport) {
    QFile::remove(release + u"/PLCAPP.SSC"_qs);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(cmf::WritePart(release + u"/PLCAPP.SSC"_qs, out, false), cmf::WriteResult::SourceMissing);
    EXPECT_EQ(cmf::WritePart(release + u"/PLCAPP.GVT"_qs, out, true), cmf::WriteResult::Written);
    // These are just the eight zero bytes of the absent optional part, so the refused required
    // part wrote nothing.
    EXPECT_EQ(out.data(), QByteArray(8, '\0'));
}

TEST_F(CmfPackage, RefusedPackagesUnpackNothing) {
    const QByteArray good = Package(release, cmf::kPartCount);
    QByteArray version2 = good;
    version2[2] = 2;
    QByteArray badMagic = good;
    badMagic[0] = 0x26;
    QByteArray pastEnd = good;
    // Lengths are stored low byte first, so byte 7 of the first length, at offset 20, is its
    // highest one.
    pastEnd[13 + 7] = 0x01; // the user code's length grows by 2^56
    QByteArray lastPastEnd = Package(release, cmf::kPartCount - 1);
    lastPastEnd.chop(1); // the data block, the last part, ends one byte short
    QByteArray version0 = good;
    version0[2] = 0;
    // The 15-byte case holds the whole header but only 2 of the 8 bytes of the first length.
    // Version 0 is accepted while version 2 is refused.
    const struct {
        const char* name;
        QByteArray bytes;
        std::uint32_t model;
        cmf::ReadResult expected;
    } cases[] = {
        {"15 bytes", good.left(15), kModel, cmf::ReadResult::Damaged},
        {"version 2", version2, kModel, cmf::ReadResult::Damaged},
        {"another magic", badMagic, kModel, cmf::ReadResult::Damaged},
        {"a length past the end", pastEnd, kModel, cmf::ReadResult::Damaged},
        {"the last part cut short", lastPastEnd, kModel, cmf::ReadResult::Damaged},
        {"another model", good, kModel + 1, cmf::ReadResult::OtherModel},
        {"version 0 is read", version0, kModel, cmf::ReadResult::Done},
    };
    for (const auto& c : cases) {
        // A case that succeeds leaves files behind, which would spoil the empty-folder check of a
        // case after it.
        QDir(unpacked).removeRecursively();
        QDir().mkpath(unpacked);
        cmf::Header header;
        EXPECT_EQ(Unpack(c.bytes, unpacked, header, c.model), c.expected) << c.name;
        if (c.expected != cmf::ReadResult::Done) {
            EXPECT_TRUE(Unpacked().isEmpty()) << c.name;
        }
    }
}

TEST_F(CmfPackage, UnwritableDestinationIsNamed) {
    QByteArray bytes = Package(release, cmf::kPartCount);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    cmf::Header header;
    QString failed;
    EXPECT_EQ(cmf::Unpack(in, kModel, unpacked + u"/missing"_qs, header, failed),
              cmf::ReadResult::DestinationFailed);
    // The user code is the first part, so its file is the first one that cannot be created.
    EXPECT_EQ(failed, unpacked + u"/missing/PLCAPP.UCD"_qs);
}

} // namespace
