/*
 * Checks the reading of module definition files, from single number cells up to whole files. The
 * first row gives the title, module code and two channel counts; each GROUP row opens a group, and
 * the rows after it add parameters or bit fields to what is already open, so row order matters.
 * The fixture writes small files into a temporary folder, because the module's type number is
 * taken from the file name.
 */
#include "tools/qelm/core/definitionnumber.h"
#include "tools/qelm/core/moduledefinition.h"
#include "tools/qelm/core/qelmdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <bit>

#include <gtest/gtest.h>

using namespace qelm;

namespace {

TEST(DefinitionNumberTest, CellForms) {
    // Cells read as far as they make sense and ignore what follows; text with no number gives 0. A
    // decimal point changes the meaning: the result is then the bit pattern of a 32-bit float, not
    // a whole number.
    const struct {
        const char* cell;
        std::uint32_t value;
    } cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"-1", 0xFFFFFFFF},
        {"abc", 0},
        {"", 0},
        {"  42kg", 42},
        {"0x8000", 32768},
        {"1.5", std::bit_cast<std::uint32_t>(1.5f)},
        {"-0.25x", std::bit_cast<std::uint32_t>(-0.25f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDefinitionNumber(QString::fromLatin1(c.cell)), c.value) << c.cell;
}

class ModuleDefinitionTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // Created anew for each test and removed with it, so files of one test cannot be seen by
    // another.
    QTemporaryDir m_dir;
};

TEST_F(ModuleDefinitionTest, RowsFillGroupsParametersAndBitFields) {
    const QString path = Write(QStringLiteral("12.module"),
                               "TC4 module,74,20,2\r\n"
                               "0x10,0,0,k0,,,0,0,0,1,0,9,,d\r\n" // before any group: dropped
                               "GROUP,0,g1\r\n"
                               "0x10,0x0304,0,bits,,,0,0,0,1,0,9,,d\r\n" // before its register: dropped
                               "0x10,0,0,k1,P1,C,0,0,0,0x8000,0,65535, 0:Off;1:On ,d\r\n"
                               "0x10,0x0304,0,bits,,,0,0,0,5,0,7,,d\r\n"
                               "0x11,0,0,short,,\r\n" // short row: dropped
                               "GROUP,1,g2\r\n"
                               "GROUP,2,g3\r\n"
                               "0x20,0,0,k2,,,0,1,6,-1,0,-1,,d\r\n");
    CQelmModuleData module;
    ASSERT_EQ(module.LoadDefinition(path), 1);
    EXPECT_EQ(module.m_nTypeId, 12);
    EXPECT_EQ(module.m_strName, QStringLiteral("TC4 module"));
    EXPECT_EQ(module.m_nModuleCode, 74);
    EXPECT_EQ(module.m_wChannelCount1, 1); // 20 is outside 1 to 16
    EXPECT_EQ(module.m_wChannelCount2, 2);
    ASSERT_EQ(module.m_arrGroups.size(), 3);
    const CFunGroup& first = module.m_arrGroups[0];
    ASSERT_EQ(first.m_arrParams.size(), 1);
    const CFunParameter& p = first.m_arrParams[0];
    EXPECT_EQ(p.m_strNameKey, QStringLiteral("k1"));
    // The spaces around the choice list cell are trimmed off.
    EXPECT_EQ(p.m_strComboKey, QStringLiteral("0:Off;1:On"));
    // The default cell, 0x8000, is copied into each channel slot on loading.
    for (std::uint32_t value : p.m_dwValues)
        EXPECT_EQ(value, 32768u);
    // Of the two bit rows the later one is kept, since its register had been read by then; its
    // default 5 tells it from the dropped one, which had 1.
    ASSERT_EQ(p.m_arrBits.size(), 1);
    EXPECT_EQ(p.m_arrBits[0].m_nIndex, 1);
    EXPECT_EQ(p.m_arrBits[0].m_dwDefault, 5u);
    EXPECT_TRUE(module.m_arrGroups[1].m_arrParams.isEmpty()); // two GROUP rows in a row
    EXPECT_EQ(module.m_arrGroups[1].m_nNumber, 2);
    // A group of kind 2 takes its channel count from the second count in the title row.
    EXPECT_EQ(module.m_arrGroups[2].m_wChannelCount, 2);
    EXPECT_EQ(module.m_arrGroups[2].m_arrParams[0].m_dwMax, 0xFFFFFFFFu);
    EXPECT_EQ(ReadDefinitionTitle(path), QStringLiteral("TC4 module"));
}

TEST_F(ModuleDefinitionTest, TypeFromTitleAndUnreadableFiles) {
    CQelmModuleData module;
    module.m_strName = QStringLiteral("kept");
    // An empty file and a missing one both return 0 and leave the module's earlier contents alone,
    // as the name "kept" shows.
    EXPECT_EQ(module.LoadDefinition(Write(QStringLiteral("3.module"), "")), 0);
    EXPECT_EQ(module.LoadDefinition(m_dir.filePath(QStringLiteral("missing.module"))), 0);
    EXPECT_EQ(module.m_strName, QStringLiteral("kept"));
    EXPECT_TRUE(ReadDefinitionTitle(m_dir.filePath(QStringLiteral("missing.module"))).isEmpty());
    ASSERT_EQ(module.LoadDefinition(Write(QStringLiteral("A.module"), "X,1,0,4\r\n")), 1);
    // A file name that is no number still loads, with type 0.
    EXPECT_EQ(module.m_nTypeId, 0);
    EXPECT_EQ(module.m_wChannelCount1, 1);
    EXPECT_EQ(module.m_wChannelCount2, 4);
}

} // namespace
