/*
 * Exercises the cross reference table from a single use up to a saved and reloaded file. Each use
 * goes in as a heap object and is split into records carrying a row key and a column, and the
 * tests check that the list of uses and the list of records stay in step. The two CCrossRefData
 * tests are sequences: later indexes and counts rest on what earlier steps added, renamed or
 * deleted, so moving a step changes the expectations after it.
 */
#include "baslet/elements/crossrefdata.h"

#include "archivetest.h"
#include "baslet/elements/gvtlist.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace archivetest;

namespace {

// Returns a raw heap object. Callers here hand it straight to Add and never delete it themselves.
CCrossRefInfo* Use(const QString& element, const QString& file, int row = 0, int col = 0) {
    auto* info = new CCrossRefInfo;
    info->SetElemName(element);
    info->SetFileName(file);
    info->SetConText("LD");
    info->m_nRow = row;
    info->m_nCol = col;
    return info;
}

} // namespace

TEST(CCrossRefInfoTest, NewEntryAndCrypt) {
    CCrossRefInfo info;
    EXPECT_EQ(info.m_nRow, -1);
    EXPECT_EQ(info.m_nSFCCol, -1);
    info.m_nRow = 3;
    info.m_nCol = 0;
    info.Crypt(true);
    EXPECT_EQ(info.m_nRow, 0xF000003);
    EXPECT_EQ(info.m_nCol, 0xF000000);
    // Hiding adds the offset 0xF000000 to a position, so an unset -1 becomes 0xEFFFFFF. That lies
    // just below the hidden range, which is why IsHiddenPosition is true for column 0 but false
    // here. Subtracting the offset again restores -1.
    EXPECT_EQ(info.m_nSFCRow, 0xF000000 - 1);
    EXPECT_TRUE(CCrossRefInfo::IsHiddenPosition(info.m_nCol));
    EXPECT_FALSE(CCrossRefInfo::IsHiddenPosition(info.m_nSFCRow));
    info.Crypt(false);
    EXPECT_EQ(info.m_nRow, 3);
    EXPECT_EQ(info.m_nSFCRow, -1);
}

// Offset and column follow the numbering of the register. D107 lies in row D100 at column 107 -
// 100 = 7, while X17 is octal: offset 15, row X10, column 15 % 8 = 7. A K1 group covers four
// points, so K1X6 runs X6, X7, X10, X11 with offsets 6 to 9. A symbol gets one record with an
// empty row key, and local names, constants and empty text get none.
TEST(CRTUsedTest, RecordsOfOneUse) {
    struct Expected {
        const char* name;
        const char* rowKey;
        const char* letters;
        int offset;
        int column;
    };
    struct Case {
        const char* operand;
        std::vector<Expected> records;
    } cases[] = {
        {"D100", {{"D100", "D100", "D", 100, 0}}},
        {"D107", {{"D107", "D100", "D", 107, 7}}},
        {"X17", {{"X17", "X10", "X", 15, 7}}},
        {"Y5", {{"Y5", "Y0", "Y", 5, 5}}},
        {"D100Z2", {{"D100", "D100", "D", 100, 0}, {"Z2", "Z0", "Z", 2, 2}}},
        {"K1M8",
         {{"M8", "M0", "M", 8, 8},
          {"M9", "M0", "M", 9, 9},
          {"M10", "M10", "M", 10, 0},
          {"M11", "M10", "M", 11, 1}}},
        {"K1X6",
         {{"X6", "X0", "X", 6, 6},
          {"X7", "X0", "X", 7, 7},
          {"X10", "X10", "X", 8, 0},
          {"X11", "X10", "X", 9, 1}}},
        {"Motor", {{"Motor", "", "", 0, 1}}},
        {"#local", {}},
        {"K100", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        CCrossRefInfo info;
        info.SetElemName(c.operand);
        const QList<CRTUsed> records = CRTUsed::FromInfo(&info);
        ASSERT_EQ(records.size(), qsizetype(c.records.size())) << c.operand;
        for (size_t i = 0; i < c.records.size(); ++i) {
            const CRTUsed& r = records[qsizetype(i)];
            EXPECT_EQ(r.m_strElemName, c.records[i].name) << c.operand;
            EXPECT_EQ(r.m_strRowKey, c.records[i].rowKey) << c.operand;
            EXPECT_EQ(r.m_strRegName, c.records[i].letters) << c.operand;
            EXPECT_EQ(r.m_nOffset, c.records[i].offset) << c.operand;
            EXPECT_EQ(r.m_nColumn, c.records[i].column) << c.operand;
            // The record points back at the entry itself, so the entry has to outlive its records.
            EXPECT_EQ(r.m_pInfo, &info);
        }
    }
}

TEST(CCrossRefDataTest, EntriesUsageAndFiles) {
    CCrossRefData data;
    data.Add(Use("D100Z2", "Main.ld"));
    data.Add(Use("M0", "sub.IL", 4));
    data.Add(Use("#tmp", "Main.ld"));
    data.Add(nullptr);
    // The null is ignored, while #tmp counts as an entry even though it produces no record.
    EXPECT_EQ(data.GetCrossRefArray()->size(), 3);
    ASSERT_EQ(data.GetCRTList().size(), 3); // D100, Z2, M0
    EXPECT_EQ(data.GetCRTList()[2].m_strElemName, "M0");

    EXPECT_TRUE(data.HasFile("MAIN.LD"));
    data.CryptChange("main.LD", true);
    EXPECT_EQ(data.GetCrossRefArray()->at(0)->m_nRow, 0xF000000);
    EXPECT_EQ(data.GetCrossRefArray()->at(1)->m_nRow, 4);

    data.ChangeFileName("sub.il", "Renamed.IL");
    EXPECT_EQ(data.GetCrossRefArray()->at(1)->GetFileName(), "Renamed.IL");
    EXPECT_FALSE(data.HasFile("sub.IL"));
    EXPECT_TRUE(data.HasFile("renamed.il"));
    EXPECT_FALSE(data.HasFile("Main.l")) << "a name must match whole";
    data.Add(Use("M1", "\u00dcbung.IL"));
    EXPECT_TRUE(data.HasFile("\u00fcBUNG.il")) << "names fold beyond ASCII";
    data.DelFromCrossRefTbl("\u00fcbung.il");
    EXPECT_FALSE(data.HasFile("\u00dcbung.IL"));

    // Drops both remaining Main.ld entries, D100Z2 and #tmp. The surviving record must still point
    // at the surviving entry.
    data.DelFromCrossRefTbl("MAIN.ld");
    ASSERT_EQ(data.GetCrossRefArray()->size(), 1);
    ASSERT_EQ(data.GetCRTList().size(), 1);
    EXPECT_EQ(data.GetCRTList()[0].m_pInfo, data.GetCrossRefArray()->at(0));

    data.NoteFile("Empty.IL");
    EXPECT_TRUE(data.HasFile("empty.il")) << "a unit without uses was read";
    EXPECT_EQ(data.GetCrossRefArray()->size(), 1);
    data.DelFromCrossRefTbl("Empty.IL");
    EXPECT_FALSE(data.HasFile("Empty.IL"));
    // Noted once more so that the full clear below also has a file without entries to forget.
    data.NoteFile("Empty.IL");

    data.FreeCrossRefInfo();
    EXPECT_FALSE(data.HasFile("Empty.IL"));
    EXPECT_TRUE(data.GetCrossRefArray()->isEmpty());
    EXPECT_TRUE(data.GetCRTList().isEmpty());
}

TEST(CCrossRefDataTest, FileRoundTripTrimAndAddressing) {
    CCrossRefData data;
    data.Add(Use("M10", "C:\\proj\\DATA\\Main.ld", 2, 3));
    CCrossRefInfo* config = Use("D7500", "Port 1", CCrossRefInfo::kCryptOffset);
    config->SetSFCName("S1");
    data.Add(config);

    // The prefix is cut off so that the expected bytes start at the body: a 16-bit little-endian
    // count of 2, then the first string as a marker, a length of 3 and UTF-16 characters.
    const QByteArray stored = Store(data).mid(DocumentPrefix().size());
    EXPECT_EQ(stored.left(2).toHex(), "0200");
    EXPECT_EQ(stored.mid(2, 10).toHex(), "fffeff034d0031003000"); // the first element, "M10"

    data.TrimFullPath();
    EXPECT_EQ(data.GetCrossRefArray()->at(0)->GetFileName(), "Main.ld");
    EXPECT_TRUE(data.HasFile("main.ld")) << "the trimmed name is the one asked for";

    QTemporaryDir dir;
    ASSERT_EQ(data.SaveFile(dir.filePath("x.crs")), 1);
    CCrossRefData loaded;
    loaded.Add(Use("Y0", "old"));
    ASSERT_EQ(loaded.OpenFile(dir.filePath("x.crs")), 1);
    ASSERT_EQ(loaded.GetCrossRefArray()->size(), 2);
    // Compares by value with the entry still held by data, so data must stay alive until here.
    EXPECT_EQ(*loaded.GetCrossRefArray()->at(1), *config);
    EXPECT_EQ(loaded.GetCRTList().size(), 2);
    EXPECT_FALSE(loaded.HasFile("old")) << "loading replaces the entries";
    EXPECT_TRUE(loaded.HasFile("port 1"));

    CGVTList symbols;
    symbols.Add(std::make_unique<CGVTItem>("Start", "M10"));
    // Mode 1 replaces addresses by symbol names and mode 0 turns them back. The records have to
    // follow, since a symbol has no register letters.
    loaded.SetAddressingWay(&symbols, 1);
    EXPECT_EQ(loaded.GetCrossRefArray()->at(0)->GetElemName(), "Start");
    EXPECT_EQ(loaded.GetCRTList()[0].m_strRegName, "");
    loaded.SetAddressingWay(&symbols, 0);
    EXPECT_EQ(loaded.GetCrossRefArray()->at(0)->GetElemName(), "M10");
    EXPECT_EQ(loaded.GetCRTList()[0].m_strRegName, "M");
}
