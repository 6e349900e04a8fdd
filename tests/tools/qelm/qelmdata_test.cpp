/*
 * Checks that projects survive saving and loading, and that modules are found by station. One path
 * runs from SampleModule through SaveFile and OpenFile and compares the result with its source.
 * The other gives OpenFile bytes that OldModuleBlock and ProjectOf put together by hand, so that
 * older, damaged and cut files can be tried. A project is a header and a count followed by module
 * blocks, each with its length in front; groups and parameters nest in the same way.
 */
#include "qelmbytes.h"
#include "testfiles.h"

#include "tools/qelm/core/qelmdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qelm;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE leaves this helper alone, not the test that called it, and needs a void
    // function. The file is closed when f goes out of scope, so the bytes are on disk before the
    // caller opens the path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

CFunParameter SampleParameter(std::uint16_t address, int format) {
    CFunParameter p;
    p.m_wAddress = address;
    p.m_nFormat = format;
    p.m_strNameKey = QStringLiteral("211300");
    p.m_strUnit = QStringLiteral("C");
    // Each slot gets a different value, so slots that were swapped or lost on the way through the
    // file would show. Address 0x10 gives 1600 to 1615.
    for (int i = 0; i < kChannelSlots; ++i)
        p.m_dwValues[i] = std::uint32_t(address * 100 + i);
    // This is -100 when read as signed.
    p.m_dwMin = 0xFFFFFF9C;
    p.m_dwMax = 100;
    return p;
}

CQelmModuleData SampleModule(int station) {
    CQelmModuleData module;
    module.m_nTypeId = 12;
    module.m_strName = QStringLiteral("TC4");
    module.m_nModuleCode = 0x4A;
    module.m_nStation = station;
    module.m_wChannelCount1 = 4;
    module.m_wChannelCount2 = 2;
    // One group for each kind from 0 to 3, numbered kind + 1, with its register at 0x10 + kind.
    // The station test relies on this: register 0x12 has format 7, and 0x13 sits in the group of
    // kind 3.
    for (int kind = 0; kind < 4; ++kind) {
        CFunGroup group;
        group.m_nNumber = kind + 1;
        group.m_strName = QStringLiteral("2113%1").arg(kind);
        group.m_nKind = kind;
        group.m_wChannelCount = kind == 1 ? 4 : kind == 2 ? 2 : 1;
        CFunParameter whole = SampleParameter(std::uint16_t(0x10 + kind), kind == 2 ? 7 : 0);
        whole.m_nIndex = 1;
        CFunParameter bits = SampleParameter(whole.m_wAddress, 0);
        bits.m_wBitField = 0x0304;
        bits.m_nIndex = 1;
        whole.m_arrBits.append(bits);
        group.m_arrParams.append(whole);
        if (kind == 3) {
            // The values set here differ from the defaults that an older file gets, for instance
            // 500 against 1000 and stacked 0 against 1. A field that was not stored would
            // therefore break the comparison after loading.
            group.m_nTimeSpan = 500;
            group.m_bStacked = 0;
            group.m_bTriggerEnable = 1;
            group.m_dTriggerValue = 12.5;
            group.m_bAutoScale = 0;
            CFunParameter channel = SampleParameter(0x40, 1);
            channel.m_nIndex = 2;
            channel.m_wChannel = 3;
            channel.m_nColor = 0xFF00;
            channel.m_dOffset = -2.5;
            channel.m_dScale = 0.5;
            channel.m_arrPoints = {{0.0, 1.0}, {100.0, -3.25}};
            group.m_arrParams.append(channel);
        }
        module.m_arrGroups.append(group);
    }
    return module;
}

// A module block of the older form: no group tail, no parameter tail.
QByteArray OldModuleBlock(const QString& tag, std::uint16_t channels) {
    // Field order and widths are the file format, so they must not be rearranged. Each list is a
    // 32-bit count followed by blocks with their own length. The parameter ends after its texts
    // and a zero count, with no channel, colour, offset, scale or points.
    QelmBytes parameter;
    parameter.U16(0x20).U16(0).U16(0).Text("k").Text("").Text("").U32(0).U32(0).U32(0);
    for (int i = 0; i < 16; ++i)
        parameter.U32(7);
    parameter.U32(7).U32(0).U32(100).Text("").Text("").U32(0);
    QelmBytes group;
    group.Text("g").U32(1).U32(1).Block(parameter.Bytes());
    QelmBytes module;
    module.Text(tag).U32(0).Zeros(32).U32(5).Text("old").U32(0).U32(3).U16(channels).U16(channels).Zeros(30);
    module.U32(1).Block(group.Bytes());
    return module.Bytes();
}

QByteArray ProjectOf(const QList<QByteArray>& blocks) {
    QelmBytes project;
    // The tag takes 4 + 22 bytes, the next fields 4 + 32, so the block count starts at byte 62 and
    // the first block at byte 66.
    project.Text("QELMPROJECT").U32(0).Zeros(32).U32(std::uint32_t(blocks.size()));
    for (const QByteArray& block : blocks)
        project.Block(block);
    return project.Bytes();
}

class QelmDataTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(QelmDataTest, ProjectReadsBackEqualIntoMissingFolders) {
    CQelmProjectData project;
    project.AddModule(0, SampleModule(1));
    project.AddModule(1, SampleModule(2));
    // A length byte can hold values below 255, so 300 characters force the longer prefix.
    project.m_arrModules[1].m_strName = QString(300, u'x'); // the 16-bit length prefix
    // None of these folders exists yet; SaveFile has to create them.
    const QString path = Path(QStringLiteral("a/b/c/p.qelm"));
    ASSERT_EQ(project.SaveFile(path), 1);

    CQelmProjectData loaded;
    ASSERT_EQ(loaded.OpenFile(path), 1);
    ASSERT_EQ(loaded.m_arrModules.size(), 2);
    // Compares whole modules, with their groups, parameters, bit fields and curve points.
    EXPECT_EQ(loaded.m_arrModules[0], project.m_arrModules[0]);
    EXPECT_EQ(loaded.m_arrModules[1], project.m_arrModules[1]);
    EXPECT_EQ(loaded.FindModule(2)->m_strName.size(), 300);
    EXPECT_EQ(loaded.FindModule(2)->FindGroup(4)->m_arrParams[1].m_arrPoints.size(), 2);

    // The long name's prefix: FF FE FF, then FF and the 16-bit length 300.
    EXPECT_TRUE(ReadAll(path).contains(QByteArray::fromHex("fffeffff2c01")));
}

TEST_F(QelmDataTest, OlderFileWithoutTailsTakesTheDefaults) {
    WriteFile(Path("old.qelm"), ProjectOf({OldModuleBlock("QELMMODULE", 2)}));
    CQelmProjectData project;
    ASSERT_EQ(project.OpenFile(Path("old.qelm")), 1);
    ASSERT_EQ(project.m_arrModules.size(), 1);
    const CFunGroup& group = project.m_arrModules[0].m_arrGroups.at(0);
    EXPECT_EQ(group.m_nNumber, 1);
    // The group block holds no channel count; the 2 is derived from the module's own counts.
    EXPECT_EQ(group.m_wChannelCount, 2);
    EXPECT_EQ(group.m_nTimeSpan, 1000);
    EXPECT_EQ(group.m_bStacked, 1);
    EXPECT_EQ(group.m_bAutoScroll, 0);
    EXPECT_EQ(group.m_bAutoScale, 1);
    EXPECT_EQ(group.m_bTriggerEnable, 0);
    const CFunParameter& p = group.m_arrParams.at(0);
    // No index is stored in the block either, so it comes from the parameter's place in the list.
    EXPECT_EQ(p.m_nIndex, 1);
    EXPECT_EQ(p.m_wAddress, 0x20);
    EXPECT_EQ(p.m_dwValues[15], 7u);
    EXPECT_EQ(p.m_wChannel, 0);
    EXPECT_EQ(p.m_nColor, 0);
    EXPECT_EQ(p.m_dOffset, 0.0);
    EXPECT_EQ(p.m_dScale, 1.0);
    EXPECT_TRUE(p.m_arrPoints.isEmpty());
}

TEST_F(QelmDataTest, DamagedBlocksLoseOnlyThemselves) {
    QByteArray damaged = OldModuleBlock("QELMMODULE", 1);
    // Tag, number and zero bytes take 24 + 4 + 32 = 60 bytes, so the cut falls just before the
    // value 5.
    damaged.truncate(60); // ends inside the module's fields
    WriteFile(Path("p.qelm"), ProjectOf({OldModuleBlock("QELMMODULX", 1), QByteArray(), damaged,
                                         OldModuleBlock("QELMMODULE", 0), OldModuleBlock("QELMMODULE", 17)}));
    CQelmProjectData project;
    ASSERT_EQ(project.OpenFile(Path("p.qelm")), 1);
    // Of five blocks the one with the wrong tag and the cut one are dropped. The reader can go on
    // behind them because each block's length tells where the next begins. Channel counts 0 and 17
    // do not drop a module; they are replaced by 1.
    ASSERT_EQ(project.m_arrModules.size(), 3);
    EXPECT_EQ(project.m_arrModules[0], CQelmModuleData()); // the block of length 0
    EXPECT_EQ(project.m_arrModules[1].m_wChannelCount1, 1);
    EXPECT_EQ(project.m_arrModules[2].m_wChannelCount2, 1);
    EXPECT_EQ(project.m_arrModules[2].m_strName, QStringLiteral("old"));
}

TEST_F(QelmDataTest, UnreadableFilesGiveZero) {
    const QByteArray whole = ProjectOf({OldModuleBlock("QELMMODULE", 1)});
    QelmBytes huge;
    huge.Text("QELMPROJECT").U32(0).Zeros(32).U32(0xFFFFFFFF);
    QelmBytes otherTag;
    otherTag.Text("QELMPROJECX").U32(0).Zeros(32).U32(0);
    QelmBytes longBlock;
    longBlock.Text("QELMPROJECT").U32(0).Zeros(32).U32(1).U32(0x7FFFFFFF);
    // Here the outer structure is broken, not the inside of a block, so the whole file is refused.
    // "Count cut" ends after 64 bytes, in the middle of the count at bytes 62 to 65. The two huge
    // numbers must be checked against the bytes that are left before they are used.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"header cut", whole.left(20)},
        {"count cut", whole.left(64)},
        {"other tag", otherTag.Bytes()},
        {"count beyond the data", huge.Bytes()},
        {"block beyond the data", longBlock.Bytes()},
    };
    for (const auto& c : cases) {
        WriteFile(Path("bad.qelm"), c.bytes);
        CQelmProjectData project;
        EXPECT_EQ(project.OpenFile(Path("bad.qelm")), 0) << c.name;
    }
    CQelmProjectData project;
    EXPECT_EQ(project.OpenFile(Path("missing.qelm")), 0);
}

TEST_F(QelmDataTest, ModulesAreFoundAndRemovedByStation) {
    CQelmProjectData project;
    project.AddModule(0, SampleModule(3));
    project.AddModule(1, SampleModule(7));
    EXPECT_EQ(project.FindModule(7)->m_nStation, 7);
    EXPECT_EQ(project.FindModule(7)->FindParameter(0x12)->m_nFormat, 7);
    EXPECT_EQ(project.FindModule(7)->FindParameter(0x13), nullptr); // kind 3 groups are not searched
    EXPECT_EQ(project.RemoveModule(3), 1);
    // Removing a station that is no longer there returns 0 and changes nothing.
    EXPECT_EQ(project.RemoveModule(3), 0);
    EXPECT_EQ(project.m_arrModules.size(), 1);
    CFunGroup& group = project.m_arrModules[0].m_arrGroups[0];
    group.ResetToDefaults();
    EXPECT_EQ(group.m_arrParams[0].m_dwValues[9], 0u);
    // The reset reaches the parameters but not their bit fields, which keep 1609 from
    // SampleParameter.
    EXPECT_EQ(group.m_arrParams[0].m_arrBits[0].m_dwValues[9], std::uint32_t(0x10 * 100 + 9));
}

} // namespace
