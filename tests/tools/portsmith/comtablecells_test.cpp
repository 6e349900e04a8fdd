// The editor's cell rules and the CSV exchange of a table, without widgets: function names from the
// language's list, refused values with their limits, and tables through CSV files written by the code and by
// hand.

#include "tools/portsmith/core/comtablecells.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace portsmith;

namespace {

// Checks how a table entry turns into cell text and back, and how whole tables pass through CSV.
// ParseFunctionList supplies the names that CellText shows and StoreCell looks up, so the same
// list has to go to both. StoreCell applies limits and reports a refusal with a text key and the
// permitted range, while CsvToTable follows looser rules and narrows numbers to the field's width.
// In both directions a refused input must leave the target as it was.
const QString kFunctions = QStringLiteral("0x01 Read coils|none|0X03 Read holding registers|0x14 Write bytes|"
                                          "0x30 Exchange|x05 not counted");
const QStringList kOptions = {QStringLiteral("Even"), QStringLiteral("Odd")};
// Eleven titles for the grid, but the CSV uses only the first ten: the offset is worked out from
// the table and is not exported.
const QStringList kTitles = {"No.", "Switch", "Station", "Option", "A",     "Function",
                             "B",   "C",      "D",       "Count",  "Offset"};

// Builds entries that differ in each field, so swapped columns show up in a comparison. The casts
// wrap on purpose for long tables: at i = 61 value A is 305 - 256 = 49. D reaches 61000 there and
// still fits its 16 bits.
QList<CComTable> Entries(int count) {
    QList<CComTable> table;
    for (int i = 0; i < count; ++i) {
        CComTable e;
        e.m_bySwitch = std::uint8_t(i % 2);
        e.m_byStation = std::uint8_t(i + 1);
        e.m_byOption = std::uint8_t(i % 3);
        e.m_byValueA = std::uint8_t(i * 5);
        e.m_byFunction = std::uint8_t(i % 2 ? 16 : 4);
        e.m_byValueB = std::uint8_t(200 + i);
        e.m_wValueC = std::uint16_t(60000 + i);
        e.m_wValueD = std::uint16_t(i * 1000);
        e.m_wCount = std::uint16_t(i + 1);
        // Has to follow the function and the count, from which the byte length is derived; the
        // import computes it too, and the comparison covers it.
        e.UpdateByteLength();
        table.append(e);
    }
    return table;
}

} // namespace

TEST(ComTableCells, FunctionListTakesOnlyHexPieces) {
    const QList<tagFunctionName> list = ParseFunctionList(kFunctions);
    // Of six pieces four count: "none" and "x05 not counted" lack the 0x or 0X prefix. The codes
    // are read as hexadecimal, so 0x14 is 20 and 0x30 is 48.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].byCode, 1);
    EXPECT_EQ(list[1].strName, QStringLiteral("0X03 Read holding registers"));
    EXPECT_EQ(list[2].byCode, 20);
    EXPECT_EQ(list[3].byCode, 48);
    CComTable entry;
    // A new entry has function 3, so its cell shows the list's own text, including the capital X.
    EXPECT_EQ(CellText(entry, 5, kOptions, list), list[1].strName);
    entry.m_byFunction = 99;
    entry.m_byOption = 7;
    // A code or option without a name gives an empty cell, not a number or the nearest name.
    EXPECT_EQ(CellText(entry, 5, kOptions, list), QString());
    EXPECT_EQ(CellText(entry, 3, kOptions, list), QString());
}

TEST(ComTableCells, RangesAndTheirRefusals) {
    const QList<tagFunctionName> functions = ParseFunctionList(kFunctions);
    struct Case {
        int column;
        const char* text;
        bool stored;
        const char* key;
        int low;
        int high;
    };
    // Most rows sit just outside a limit, such as 248 for a station limited to 1 to 247. The
    // twenty-digit number is too large for any integer type here and must be refused like 65536,
    // not wrap into range. "12abc" is accepted for its leading digits.
    for (const Case c : {Case{2, "0", false, "210315", 1, 247}, Case{2, "248", false, "210315", 1, 247},
                         Case{2, "247", true, "", 0, 0}, Case{4, "64", false, "210315", 0, 63},
                         Case{6, "256", false, "210315", 0, 255}, Case{7, "65536", false, "210315", 0, 65535},
                         Case{8, "-1", false, "210315", 0, 65535}, Case{9, "2001", false, "210315", 1, 2000},
                         Case{9, "0", false, "210315", 1, 2000}, Case{9, "12abc", true, "", 0, 0},
                         Case{7, "99999999999999999999", false, "210315", 0, 65535}}) {
        CComTable entry;
        const CComTable before = entry;
        tagCellRefusal refusal;
        EXPECT_EQ(StoreCell(entry, c.column, QString::fromLatin1(c.text), kOptions, functions, &refusal),
                  c.stored)
            << c.column << " " << c.text;
        if (!c.stored) {
            // A refusal must leave the whole entry untouched, not just the edited field, since the
            // caller goes on using it.
            EXPECT_EQ(entry, before);
            EXPECT_EQ(refusal.strKey, QLatin1String(c.key));
            EXPECT_EQ(refusal.nLow, c.low);
            EXPECT_EQ(refusal.nHigh, c.high);
        }
    }
    CComTable entry;
    // The refusal argument may be null. The stored count also renews the byte length: 12 words of
    // function 3 are 24 bytes.
    ASSERT_TRUE(StoreCell(entry, 9, QStringLiteral("12abc"), kOptions, functions, nullptr));
    EXPECT_EQ(entry.m_wCount, 12);
    EXPECT_EQ(entry.m_wByteLength, 24);
}

TEST(ComTableCells, FunctionTwentyCountsAndNamedCells) {
    const QList<tagFunctionName> functions = ParseFunctionList(kFunctions);
    CComTable entry;
    // Choosing function 20 changes the count as well, to 4, and its length equals its count
    // because it counts bytes.
    ASSERT_TRUE(StoreCell(entry, 5, functions[2].strName, kOptions, functions, nullptr));
    EXPECT_EQ(entry.m_byFunction, 20);
    EXPECT_EQ(entry.m_wCount, 4);
    EXPECT_EQ(entry.m_wByteLength, 4);
    tagCellRefusal refusal;
    // For this function 3 is within the general range of 1 to 2000 and is still refused, under a
    // key of its own; 8 passes.
    EXPECT_FALSE(StoreCell(entry, 9, QStringLiteral("3"), kOptions, functions, &refusal));
    EXPECT_EQ(refusal.strKey, QStringLiteral("211418"));
    ASSERT_TRUE(StoreCell(entry, 9, QStringLiteral("8"), kOptions, functions, nullptr));
    EXPECT_EQ(entry.m_wByteLength, 8);

    ASSERT_TRUE(StoreCell(entry, 3, QStringLiteral("Odd"), kOptions, functions, nullptr));
    EXPECT_EQ(entry.m_byOption, 1);
    // An unknown option or function name counts as stored but changes nothing: the result is true
    // and the old value stays.
    ASSERT_TRUE(StoreCell(entry, 3, QStringLiteral("Mark"), kOptions, functions, nullptr));
    EXPECT_EQ(entry.m_byOption, 1);
    ASSERT_TRUE(StoreCell(entry, 5, QStringLiteral("no such"), kOptions, functions, nullptr));
    EXPECT_EQ(entry.m_byFunction, 20);
}

TEST(ComTableCsv, TablesComeBackThroughFilesAndTitlesNeverBecomeEntries) {
    QTemporaryDir dir;
    // Even counts are written with the byte order mark, as t10.csv shows below, odd ones in the
    // other form. 62 is the longest table that the import takes.
    for (const int count : {10, 3, 1, 62}) {
        const QList<CComTable> table = Entries(count);
        const QString path = dir.filePath(QStringLiteral("t%1.csv").arg(count));
        ASSERT_TRUE(CCsvDataManager::SaveData(TableToCsv(table, kTitles), path, count % 2));
        QList<tagCsvData> rows;
        ASSERT_TRUE(CCsvDataManager::LoadData(rows, path));
        EXPECT_EQ(rows.size(), count + 1);
        EXPECT_EQ(rows[0].arrData, kTitles.mid(0, 10));
        QList<CComTable> back;
        ASSERT_EQ(CsvToTable(rows, back), CsvResult::Imported);
        EXPECT_EQ(back, table) << count;
    }
    const QString utf8 = dir.filePath(QStringLiteral("t10.csv"));
    QFile file(utf8);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"));
}

TEST(ComTableCsv, HandWrittenLinesShortLinesAndLimits) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The import does not apply the cell limits. Station 300 becomes 300 - 256 = 44 and -3 becomes
    // 253, "abc" gives 0 and the blanks around 1 are ignored. The second line has nine cells
    // instead of ten and is skipped; the first column's "x" and the eleventh cell do no harm.
    file.write("No,Sw,St,Op,A,Fn,B,C,D,Count\r\n"
               "1,1,300,2,5,3,7,8,9,10\r\n"
               "2,1,2,3,4,5,6,7,8\r\n"
               "x, 1 ,-3,abc,9,16,1,2,3,4,extra\r\n");
    file.close();
    QList<tagCsvData> rows;
    ASSERT_TRUE(CCsvDataManager::LoadData(rows, path));
    QList<CComTable> table;
    ASSERT_EQ(CsvToTable(rows, table), CsvResult::Imported);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].m_byStation, 44);
    EXPECT_EQ(table[0].m_wByteLength, 20);
    EXPECT_EQ(table[1].m_bySwitch, 1);
    EXPECT_EQ(table[1].m_byStation, 253);
    EXPECT_EQ(table[1].m_byOption, 0);
    EXPECT_EQ(table[1].m_wByteLength, 8);

    QList<CComTable> untouched = Entries(2);
    // A title row followed by a short line only, and no rows at all, both end as NoEntry.
    EXPECT_EQ(CsvToTable({rows[0], rows[2]}, untouched), CsvResult::NoEntry);
    EXPECT_EQ(CsvToTable({}, untouched), CsvResult::NoEntry);
    QList<tagCsvData> many = TableToCsv(Entries(62), kTitles);
    // Repeating the last row makes 63 entries, one too many. The import then refuses all of them
    // instead of taking the first 62.
    many.append(many.last());
    EXPECT_EQ(CsvToTable(many, untouched), CsvResult::TooMany);
    EXPECT_EQ(untouched, Entries(2));
}
