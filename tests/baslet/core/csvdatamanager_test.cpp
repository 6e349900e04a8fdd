/*
 * Checks a CSV reader and writer at three levels: files on disk, text held in memory, and a
 * key/text table loaded from two-column rows. Tests that touch the disk share a fixture with a
 * temporary folder; they write a file, then compare its raw bytes or load it back and compare
 * cells. The last argument of SaveData selects the encoding: 0 writes UTF-8 with a byte order
 * mark, 1 writes the legacy code page without one. That code page and the string resource source
 * for tool tips are set through static calls rather than on a table object, so a test sets them
 * before the calls that depend on them.
 */
#include "baslet/core/csvdatamanager.h"
#include "platform/codepage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so every test starts with an empty folder of
// its own. QTemporaryDir removes the folder and its contents when the fixture is destroyed.
class CsvTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    // Returns the full path, ready to pass to LoadData. The file is closed when the local QFile is
    // destroyed on return, so the bytes are on disk before the caller reads them. EXPECT_TRUE is
    // used because the ASSERT macros only compile in functions that return void.
    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QByteArray ReadFile(const QString& path) const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Each inner brace list is one row and each string in it one cell, so expected tables can be
    // written in the same shape that LoadData fills.
    static QList<tagCsvData> Rows(std::initializer_list<QStringList> rows) {
        QList<tagCsvData> list;
        for (const QStringList& cells : rows)
            list.append(tagCsvData{cells});
        return list;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CsvTest, WritesUtf8WithMarkAndQuotesWhereNeeded) {
    const QString path = PathOf(u"sub/dir/out.csv"_qs); // folders are created
    const auto rows = Rows({{u"a"_qs, u"b,c"_qs, u"say \"hi\""_qs}, {u"line\nbreak"_qs, u"\u4e2d"_qs}});
    ASSERT_EQ(CCsvDataManager::SaveData(rows, path, 0), 1);
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows: "\xBFa" would be read as one escape. Quotes inside a cell are doubled and the
    // cell is wrapped, so say "hi" becomes "say ""hi""". The line feed inside a cell stays a
    // single LF, while each row ends in CR LF.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "a,\"b,c\",\"say \"\"hi\"\"\"\r\n"
                                "\"line\nbreak\",\xE4\xB8\xAD\r\n";
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(CsvTest, WritesLegacyCodePageWithoutMark) {
    // Set before both the save and the load, which must agree on the code page for the text to
    // survive.
    platform::SetLegacyCodePage("CP1252");
    const QString path = PathOf(u"ansi.csv"_qs);
    ASSERT_EQ(CCsvDataManager::SaveData(Rows({{u"caf\u00e9"_qs, u"x"_qs}}), path, 1), 1);
    // The accented letter is the single byte E9 here, where UTF-8 would need two bytes. With no
    // mark at the start of the file, the load below has to decode that byte through the code page
    // to get the same cell back.
    EXPECT_EQ(ReadFile(path), QByteArray("caf\xE9,x\r\n"));
    QList<tagCsvData> back;
    ASSERT_EQ(CCsvDataManager::LoadData(back, path), 1);
    EXPECT_EQ(back, Rows({{u"caf\u00e9"_qs, u"x"_qs}}));
}

// Covers the characters that force quoting, in both encodings. The row of two empty cells is
// written as a lone comma, so it is not mistaken for an empty line and dropped on reading. CR, LF
// and CR LF inside cells must come back unchanged, with no conversion to one kind of line end.
TEST_F(CsvTest, RoundTripKeepsCommasQuotesAndLineBreaks) {
    const auto rows = Rows({{u"1"_qs, u"a,b"_qs, u"\"q\""_qs, u""_qs},
                            {u"multi\nline\ntext"_qs, u"cr\rinside"_qs, u"cr lf\r\ninside\r\n"_qs},
                            {u""_qs, u""_qs},
                            {u"last"_qs}});
    for (int ansi : {0, 1}) {
        const QString path = PathOf(QString::number(ansi) + u".csv"_qs);
        ASSERT_EQ(CCsvDataManager::SaveData(rows, path, ansi), 1);
        QList<tagCsvData> back;
        ASSERT_EQ(CCsvDataManager::LoadData(back, path), 1);
        EXPECT_EQ(back, rows) << "ansi " << ansi;
    }
}

TEST_F(CsvTest, ReadsEveryRowEndAndDropsEmptyLines) {
    // Rows a to d end in CR LF, LF, CR and CR LF in turn. Two empty lines follow, one CR LF and
    // one LF, and the last row has no line end at all. Five rows must come out, the last with the
    // doubled quote folded back to x"y.
    const QString path = WriteFile(u"ends.csv"_qs, "\xEF\xBB\xBF"
                                                   "a,1\r\nb,2\nc,3\rd,4\r\n\r\n\ne,\"x\"\"y\"");
    QList<tagCsvData> rows;
    ASSERT_EQ(CCsvDataManager::LoadData(rows, path), 1);
    EXPECT_EQ(rows, Rows({{u"a"_qs, u"1"_qs},
                          {u"b"_qs, u"2"_qs},
                          {u"c"_qs, u"3"_qs},
                          {u"d"_qs, u"4"_qs},
                          {u"e"_qs, u"x\"y"_qs}}));
}

TEST(CsvTextTest, RowTextQuotesAndParseTextReadsItBack) {
    const QStringList fields = {u"plain"_qs, u"say \"hi\""_qs, u"a,b"_qs};
    // RowText gives the row without a line end, so the test adds one before comparing and parsing.
    const QString text = CCsvDataManager::RowText(fields) + u'\n';
    EXPECT_EQ(text, u"plain,\"say \"\"hi\"\"\",\"a,b\"\n"_qs);

    // On disk every line end is CR LF.
    QString source = text;
    source.replace(u"\n"_qs, u"\r\n"_qs);
    const QList<tagCsvData> rows = CCsvDataManager::ParseText(source);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].arrData, fields);
}

TEST(CsvTextTest, ParseTextSkipsBlankLinesKeepsAQuotedCarriageReturnAndReadsTheLastRow) {
    // The CR LF inside the quoted cell does not end the row, and the lone CR there is kept. Of the
    // six line ends in the text, one is cell content and two stand on empty lines, which leaves
    // three rows.
    const QList<tagCsvData> rows = CCsvDataManager::ParseText(u"a,b\r\n\r\n\r\n\"x\ry\r\nz\",2\r\nlast,1"_qs);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].arrData, QStringList({u"a"_qs, u"b"_qs}));
    EXPECT_EQ(rows[1].arrData, QStringList({u"x\ry\r\nz"_qs, u"2"_qs}));
    EXPECT_EQ(rows[2].arrData, QStringList({u"last"_qs, u"1"_qs}));
}

TEST_F(CsvTest, MissingEmptyOrMarkOnlyFileGivesNoRows) {
    const QString cases[] = {PathOf(u"missing.csv"_qs), WriteFile(u"empty.csv"_qs, ""),
                             WriteFile(u"bom.csv"_qs, "\xEF\xBB\xBF")};
    for (const QString& path : cases) {
        // Starts with a row in the list to show that a failed load empties it. The text overload
        // behaves differently: on failure it leaves the caller's string as it was.
        QList<tagCsvData> rows = Rows({{u"kept?"_qs}});
        EXPECT_EQ(CCsvDataManager::LoadData(rows, path), 0) << path.toStdString();
        EXPECT_TRUE(rows.isEmpty());
        QString text = u"unchanged"_qs;
        EXPECT_EQ(CCsvDataManager::LoadData(text, path), 0);
        EXPECT_EQ(text, u"unchanged"_qs);
    }
    // Line ends alone give no row, though the text form reads them.
    const QString blank = WriteFile(u"blank.csv"_qs, "\r\n\r\n");
    QList<tagCsvData> rows;
    EXPECT_EQ(CCsvDataManager::LoadData(rows, blank), 0);
    QString text;
    EXPECT_EQ(CCsvDataManager::LoadData(text, blank), 1);
}

TEST_F(CsvTest, TextFormStoresLineFeedsAsCrLf) {
    const QString path = PathOf(u"text.csv"_qs);
    // The lone LF after a gains a CR, while the CR LF after b is left alone and does not turn into
    // CR CR LF. Loading converts nothing back, so the text read differs from the text saved.
    ASSERT_EQ(CCsvDataManager::SaveData(u"a\nb\r\nc"_qs, path, 0), 1);
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF"
                                         "a\r\nb\r\nc"));
    QString text;
    ASSERT_EQ(CCsvDataManager::LoadData(text, path), 1);
    EXPECT_EQ(text, u"a\r\nb\r\nc"_qs);
}

TEST_F(CsvTest, SaveFailsWhenFolderOrFileCannotBeMade) {
    const QString blocker = WriteFile(u"blocker"_qs, "old");
    // A plain file stands where a folder is needed, so the path below it cannot be created. The
    // save must report 0 and leave the blocking file's bytes alone.
    EXPECT_EQ(CCsvDataManager::SaveData(Rows({{u"x"_qs}}), blocker + u"/sub/out.csv"_qs, 0), 0);
    EXPECT_EQ(ReadFile(blocker), QByteArray("old"));
    EXPECT_EQ(CCsvDataManager::SaveData(Rows({{u"x"_qs}}), dir.path(), 0), 0); // a folder, not a file
    EXPECT_EQ(CCsvDataManager::SaveData(u"x"_qs, u""_qs, 0), 0);
}

TEST_F(CsvTest, LanguageTableLookups) {
    // Only three of the five rows become entries. The row with an empty key and the row with a
    // single cell are passed over, but 210001 counts although its text is empty.
    const QString path = WriteFile(u"lang.csv"_qs, "\xEF\xBB\xBF"
                                                   "210349,Editor missing\r\n"
                                                   "Font,Sans\r\n"
                                                   "210001,\r\n"
                                                   ",no key\r\n"
                                                   "single\r\n");
    CCsvDataManager table;
    table.SetString(u"stale"_qs, u"gone after load"_qs);
    ASSERT_EQ(table.LoadStringData(path), 1);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetString(u"210349"_qs), u"Editor missing"_qs);
    EXPECT_EQ(table.GetString(u"Font"_qs, 0), u"Sans"_qs);
    EXPECT_EQ(table.GetString(u"font"_qs, 0), u""_qs); // exact, case-sensitive
    EXPECT_EQ(table.GetString(u"999999"_qs, 0), u""_qs);
    // The second argument decides what a failed lookup returns: 1 gives the key itself, 0 gives an
    // empty string.
    EXPECT_EQ(table.GetString(u"999999"_qs, 1), u"999999"_qs);
    EXPECT_EQ(table.GetString(u"210001"_qs, 1), u"210001"_qs); // empty text falls back too
    EXPECT_EQ(table.GetString(u"stale"_qs), u""_qs);
    // A failed load also clears the table, so the three entries read before are gone and no old
    // texts linger.
    EXPECT_EQ(table.LoadStringData(PathOf(u"none.csv"_qs)), 0);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(CsvTest, SetStringResReplacesAndSaveStringDataRoundTrips) {
    CCsvDataManager style;
    style.SetString(u"ST_FONT"_qs, u"Mono"_qs);
    style.SetString(u"ShowSolidTip"_qs, u"1"_qs);
    CCsvDataManager other;
    other.SetString(u"old"_qs, u"x"_qs);
    // Replaces the whole content instead of merging, which is why the key "old" finds nothing
    // afterwards.
    other.SetStringRes(style);
    EXPECT_EQ(other.GetString(u"old"_qs), u""_qs);
    EXPECT_EQ(other.GetString(u"ST_FONT"_qs), u"Mono"_qs);
    const QString path = PathOf(u"Config.data"_qs);
    ASSERT_EQ(other.SaveStringData(path), 1);
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF"
                                         "ST_FONT,Mono\r\nShowSolidTip,1\r\n"));
    CCsvDataManager back;
    ASSERT_EQ(back.LoadStringData(path), 1);
    EXPECT_EQ(back.GetString(u"ShowSolidTip"_qs), u"1"_qs);
}

TEST_F(CsvTest, ToolTipSplitsAtLineFeedOrEscapedN) {
    CCsvDataManager table;
    // This text holds a real line feed, whereas the next one holds a backslash followed by the
    // letter n, as a text read from a CSV file may. Both must split at the same place.
    table.SetString(u"210500"_qs, u"Open a project\nOpen"_qs);
    table.SetString(u"210501"_qs, u"Save\\nSave all"_qs);
    // Stands in for the program's string resources by turning a numeric id into a table key: 57601
    // gives 210500, any other id gives an empty string.
    CCsvDataManager::SetStringResourceSource(
        [](unsigned id) { return id == 57601 ? u"210500"_qs : QString(); });
    // Part 1 asks for the text before the break and part 0 for the text after it. With id 0 the
    // default text serves as the key, so 210501 is looked up and split. "no break" is not in the
    // table and comes back whole for both parts. Id 4711 has neither a resource nor a default and
    // gives an empty string.
    struct Case {
        unsigned id;
        int part;
        QString defaultText;
        QString expected;
    } cases[] = {
        {57601, 1, {}, u"Open a project"_qs},
        {57601, 0, {}, u"Open"_qs},
        {0, 1, u"210501"_qs, u"Save"_qs},
        {0, 0, u"210501"_qs, u"Save all"_qs},
        {0, 0, u"no break"_qs, u"no break"_qs},
        {0, 1, u"no break"_qs, u"no break"_qs},
        {4711, 0, {}, u""_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.LoadToolTip(c.id, c.part, c.defaultText), c.expected) << c.id << " " << c.part;
    // The source is set through a static call and would outlive this test's table, so it is taken
    // out again.
    CCsvDataManager::SetStringResourceSource(nullptr);
}
