// The link table's cell rules without the grid: count limits by function, station and address ranges in
// both radixes, the element checks, the OK rebuild and the CSV mapping.

#include "portfixture.h"

#include "ladrion/ports/modlinkcsv.h"
#include "ladrion/ports/modlinktable.h"

#include "platform/formatter.h"

#include <QFile>

using namespace modlink;

namespace {

// Feeds cell texts straight to CModLinkRules and checks the stored values, the refusal keys and
// the message texts. Apply builds rules from these ranges and runs ApplyCell on the fixture's
// entry, which lives for the whole test, so a later expectation can rest on an earlier accepted
// text. The remaining tests move whole rows: TextsOf turns an entry into a RowTexts array, Rebuild
// turns such arrays back into a table, and WriteCsv and ReadCsv carry them through a file. D and M
// end at 7999 here, and R exists just when asked for.
ElementRanges Ranges(bool hasR) {
    ElementRanges ranges;
    ranges.dLast = 7999;
    ranges.mLast = 7999;
    ranges.hasR = hasR;
    ranges.rLast = hasR ? 32767 : -1;
    return ranges;
}

} // namespace

class ModLinkTableTest : public PortFixture {
protected:
    void SetUp() override {
        PortFixture::SetUp();
        // Both checks are needed: if the lookup handed back the key itself, the first would pass
        // on two equal keys, and the second catches that.
        ASSERT_EQ(FunctionText(3), Text("210888")) << "the texts come from the language table";
        ASSERT_NE(FunctionText(3), u"210888"_qs);
    }
    // The key the cell raised, empty when it passed; the entry as it then stands.
    QString Apply(int col, const QString& text, const QString& function = {}, bool hasR = false,
                  bool decimal = true) {
        const CModLinkRules rules(Ranges(hasR), decimal);
        // Without a function text the row counts as function 3, so a count is then held to 120.
        const auto error = rules.ApplyCell(entry, col, text, function.isEmpty() ? FunctionText(3) : function);
        lastText = error ? error->text : QString();
        // A refusal without a key comes back as "silent", since an empty result already means the
        // text was accepted.
        return error ? (error->key.isEmpty() ? u"silent"_qs : error->key) : QString();
    }
    static QString Formatted(const char* key, auto... args) {
        return platform::FormatText(Text(key), args...);
    }

    CMODLINKItem entry;
    QString lastText;
};

TEST_F(ModLinkTableTest, EachFunctionsCountLimitPassesAndOneMoreIsRefused) {
    struct Case {
        int function;
        int limit;
    };
    // Function 4 carries what function 3 does: 125 registers is the most a reply holds.
    for (const Case c : {Case{1, 1920}, Case{2, 255}, Case{3, 120}, Case{4, 120}, Case{5, 255}, Case{6, 255},
                         Case{8, 255}, Case{15, 1920}, Case{16, 120}, Case{65, 255}}) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(CountLimit(c.function), c.limit);
        EXPECT_EQ(Apply(ColCount, QString::number(c.limit), FunctionText(c.function)), QString());
        EXPECT_EQ(entry.wCount, c.limit);
        EXPECT_EQ(Apply(ColCount, QString::number(c.limit + 1), FunctionText(c.function)), u"210315"_qs);
        EXPECT_EQ(lastText, Formatted("210315", 1, c.limit));
        EXPECT_EQ(entry.wCount, c.limit) << "a refused count leaves the entry";
    }
    // The limit is the function column 3 of the row shows, not the one the entry held.
    entry.byFunction = 1;
    // 121 would fit the 1920 of function 1 in the entry, so the refusal comes from the 120 of the
    // function 16 passed in.
    EXPECT_EQ(Apply(ColCount, u"121"_qs, FunctionText(16)), u"210315"_qs);
    EXPECT_EQ(Apply(ColCount, u"0"_qs, FunctionText(1)), u"210315"_qs);
}

TEST_F(ModLinkTableTest, StationAndAddressRangesInBothRadixes) {
    EXPECT_EQ(Apply(ColStation, u"0"_qs), u"210315"_qs);
    EXPECT_EQ(lastText, Formatted("210315", 1, 255));
    EXPECT_EQ(Apply(ColStation, u"256"_qs), u"210315"_qs);
    EXPECT_EQ(Apply(ColStation, u"abc"_qs), u"210315"_qs);
    EXPECT_EQ(Apply(ColStation, u"255"_qs), QString());
    EXPECT_EQ(entry.byStation, 255);

    struct Case {
        const char16_t* text;
        bool decimal;
        int value; // -1: refused
    };
    // In hexadecimal the first three characters are not read as digits: ABC0010 gives 0x10, where
    // the whole text as a number would be far beyond 0xFFFF. Decimal text may have spaces around
    // it.
    for (const Case c :
         {Case{u"16#FFFF", false, 0xFFFF}, Case{u"16#10000", false, -1}, Case{u"ABC0010", false, 0x10},
          Case{u"16#00ff", false, 0xFF}, Case{u"65535", true, 65535}, Case{u"-1", true, -1},
          Case{u"65536", true, -1}, Case{u" 100 ", true, 100}}) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // No case yields 7, so a refused text that changed the address would show.
        entry.wRemoteAddr = 7;
        const QString key = Apply(ColRemote, QString::fromUtf16(c.text), {}, false, c.decimal);
        EXPECT_EQ(key, c.value < 0 ? u"210315"_qs : QString());
        EXPECT_EQ(entry.wRemoteAddr, c.value < 0 ? 7 : c.value);
        if (c.value < 0) {
            EXPECT_EQ(lastText, Formatted("210315", 0, 65535));
        }
    }
}

TEST_F(ModLinkTableTest, ElementChecksOfTheTriggerAndMasterColumns) {
    struct Case {
        int col;
        const char16_t* text;
        bool hasR;
        const char* key; // nullptr: accepted
        QString message;
    };
    const auto text = [](const char16_t* t) { return QString::fromUtf16(t); };
    // Key 210375 is a number beyond the element's range, 210880 a wrong element where one letter
    // is allowed, and 210881 the same where R is allowed beside D. Order matters: the entry is
    // shared, and the checks after the loop expect what the last accepted row of each column left.
    const Case cases[] = {
        {ColTrigger, u"m100", false, nullptr, {}},
        {ColTrigger, u"M8000", false, "210375", Formatted("210375", text(u"M8000"), text(u"M"), 0, 7999)},
        {ColTrigger, u"D5", false, "210880", Formatted("210880", text(u"D5"), text(u"M"))},
        {ColLocal, u"R10", false, "210880", Formatted("210880", text(u"R10"), text(u"D"))},
        {ColLocal, u"R10", true, nullptr, {}},
        {ColLocal, u"D99999", false, "210375", Formatted("210375", text(u"D99999"), text(u"D"), 0, 7999)},
        {ColLocal, u"K4M0", true, "210881", Formatted("210881", text(u"K4M0"), text(u"D"), text(u"R"))},
        {ColLocal, u"D100.1", true, "210881", {}},
        {ColLocal, u"K4M0", false, "210880", Formatted("210880", text(u"K4M0"), text(u"D"))},
        {ColLocal, u"D100.1", false, "210880", {}},
        {ColLocal, u"d200", false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.text).toStdString());
        EXPECT_EQ(Apply(c.col, text(c.text), {}, c.hasR), c.key ? QString::fromLatin1(c.key) : QString());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(lastText, c.message);
        }
    }
    EXPECT_EQ(entry.wTriggerM, 100);
    EXPECT_EQ(entry.wLocalElem, 200) << "the last accepted master element";
    Apply(ColLocal, u"R10"_qs, {}, true);
    // Bit 15 marks an R element and the number sits below it, so R10 is stored as 0x800A; numbers
    // up to 32767 fit without touching the mark.
    EXPECT_EQ(entry.wLocalElem, 0x8000 | 10);
    // Showing an entry does not depend on the ranges: R10 appears even where R is not available.
    EXPECT_EQ(CModLinkRules(Ranges(false), true).TextsOf(entry, 1)[ColLocal], u"R10"_qs);
}

TEST_F(ModLinkTableTest, KindAndTriggerColumnsAgree) {
    entry.wTriggerM = 42;
    const CModLinkRules rules(Ranges(false), true);
    const QString none = KindText(false);
    const QString some = KindText(true);
    // An empty string here means clear the trigger cell; a result without a value, as for a kind
    // with trigger M5, means leave it.
    EXPECT_EQ(rules.KeepKindAndTrigger(ColKind, none, u"M5"_qs, entry).trigger, QString());
    EXPECT_EQ(rules.KeepKindAndTrigger(ColKind, some, QString(), entry).trigger, u"M0"_qs);
    EXPECT_FALSE(rules.KeepKindAndTrigger(ColKind, some, u"M5"_qs, entry).trigger);
    const TriggerFix typed = rules.KeepKindAndTrigger(ColTrigger, none, u"M5"_qs, entry);
    EXPECT_TRUE(typed.warn);
    EXPECT_EQ(typed.trigger, QString());
    // Emptying the trigger of a row that needs one brings back the entry's own, 42.
    EXPECT_EQ(rules.KeepKindAndTrigger(ColTrigger, some, QString(), entry).trigger, u"M42"_qs);
}

TEST_F(ModLinkTableTest, RebuildSkipsEmptiedRowsAndFallsBackToNewEntryValues) {
    CMODLINKItem stored;
    stored.byStation = 7;
    stored.byFunction = 16;
    stored.wRemoteAddr = 0x100;
    stored.wCount = 4;
    stored.wLocalElem = 200;
    stored.strComment = u"first"_qs;
    // Three grid rows: one full, one empty, one with two blanked cells. The gap shows that a
    // skipped row still counts in the numbering.
    std::vector<RowTexts> rows{CModLinkRules(Ranges(false), false).TextsOf(stored, 1),
                               {},
                               CModLinkRules(Ranges(false), false).TextsOf(stored, 3)};
    rows[1][ColComment] = u"only a comment"_qs; // no entry for a row emptied in the six value columns
    rows[2][ColStation].clear();                // the new entry's station
    rows[2][ColCount] = u" "_qs;
    CModLinkArray table;
    table.byEnable = 1;
    ASSERT_FALSE(CModLinkRules(Ranges(false), false).Rebuild(rows, table));
    ASSERT_EQ(table.GetSize(), 2);
    EXPECT_EQ(table.byDecimal, 0);
    EXPECT_EQ(table.byEnable, 1);
    EXPECT_EQ(table.GetAt(0)->wReserved, 0);
    EXPECT_EQ(table.GetAt(1)->wReserved, 2) << "the grid row minus one";
    EXPECT_EQ(table.GetAt(0)->byStation, 7);
    EXPECT_EQ(table.GetAt(0)->wRemoteAddr, 0x100);
    EXPECT_EQ(table.GetAt(0)->strComment, u"first"_qs);
    // The stored entry had station 7 and count 4; blank cells take a default entry's values, not
    // those.
    EXPECT_EQ(table.GetAt(1)->byStation, CMODLINKItem().byStation);
    EXPECT_EQ(table.GetAt(1)->wCount, CMODLINKItem().wCount);
    EXPECT_EQ(table.GetAt(1)->byFunction, 16);

    // The index wraps at 256 rows; the decimal radix reaches the table.
    std::vector<RowTexts> many(258, CModLinkRules(Ranges(false), true).TextsOf(stored, 1));
    ASSERT_FALSE(CModLinkRules(Ranges(false), true).Rebuild(many, table));
    // Row 258 has index 257, and 257 - 256 = 1. The table held two entries before; had the new
    // rows been appended, this position would carry 255.
    EXPECT_EQ(table.GetAt(257)->wReserved, 1);
    EXPECT_EQ(table.byDecimal, 1);

    // A function text of none of the ten stops at its cell without a message.
    rows[0][ColFunction] = u"99 Unknown"_qs;
    const auto error = CModLinkRules(Ranges(false), false).Rebuild(rows, table);
    ASSERT_TRUE(error);
    // Rows are reported from 1, so this is rows[0].
    EXPECT_EQ(error->row, 1);
    EXPECT_EQ(error->col, ColFunction);
    EXPECT_TRUE(error->error.key.isEmpty());
}

TEST_F(ModLinkTableTest, RowTextsFollowTheRadixAndTheKind) {
    CMODLINKItem item;
    item.byTrigger = 0;
    item.wRemoteAddr = 2000;
    const RowTexts hex = CModLinkRules(Ranges(false), false).TextsOf(item, 5);
    // The row argument counts from 1 and the cell from 0.
    EXPECT_EQ(hex[ColRow], u"4"_qs);
    EXPECT_EQ(hex[ColRemote], u"16#07D0"_qs);
    EXPECT_TRUE(hex[ColTrigger].isEmpty());
    EXPECT_EQ(hex[ColKind], Text("210896"));
    EXPECT_EQ(hex[ColLocal], u"D3000"_qs);
    EXPECT_EQ(CModLinkRules(Ranges(false), true).TextsOf(item, 5)[ColRemote], u"2000"_qs);
    item.byFunction = 7;
    EXPECT_TRUE(CModLinkRules(Ranges(false), true).TextsOf(item, 1)[ColFunction].isEmpty())
        << "a code of none of the ten";
}

TEST_F(ModLinkTableTest, CsvRadixFromTheTitleAndFormulaCommentsProtected) {
    const QString path = dir.filePath(u"link.csv"_qs);
    RowTexts title;
    const QStringList titles = Titles(false).split(u'|');
    for (int col = 0; col < kColumns; ++col)
        title[size_t(col)] = titles.value(col);
    RowTexts row = CModLinkRules(Ranges(false), false).TextsOf(CMODLINKItem(), 1);
    row[ColComment] = u"=SUM(A1)"_qs;
    ASSERT_TRUE(WriteCsv(path, {title, row}, true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The apostrophe keeps a spreadsheet from evaluating the cell. ReadCsv takes it off again,
    // which is why the row below compares equal.
    EXPECT_TRUE(bytes.contains(",'=SUM(A1)")) << bytes.toStdString();

    CsvTable read;
    ASSERT_TRUE(ReadCsv(path, read));
    EXPECT_EQ(read.decimal, false);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0], row);

    // A title without "H" after the first character of its sixth cell selects decimal.
    title[ColRemote] = u"Hslave"_qs;
    ASSERT_TRUE(WriteCsv(path, {title}, false));
    ASSERT_TRUE(ReadCsv(path, read));
    EXPECT_EQ(read.decimal, true);
    // The same object held a row from the read before, so ReadCsv empties it first.
    EXPECT_TRUE(read.rows.empty());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("a,b,c\r\n1,2\r\n");
    file.close();
    // The radix was decimal after the previous read, so the false expected below is set by this
    // one. The data row has two cells for three titles and is still taken.
    ASSERT_TRUE(ReadCsv(path, read));
    EXPECT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0][ColStation], u"2"_qs);
    EXPECT_FALSE(read.decimal) << "five cells or fewer leave the radix";
}
