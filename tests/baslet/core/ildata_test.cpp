/*
 * Exercises the text data of programs and, briefly, of data blocks: aligned comparison, line
 * layout, renaming of call targets, switching between addresses and symbols, search, and saving
 * and loading. Texts are set in memory and read back through GetText. Reported search hits go
 * through the one CErrorCenter instance that the tests share, so a test that reports hits clears
 * the find page before and after. The file tests write into temporary folders of their own.
 */
#include "baslet/core/ildata.h"

#include "baslet/core/dbdata.h"
#include "baslet/core/errorcenter.h"
#include "baslet/elements/gvtlist.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Adds no break after the last line, so an empty last string shows as a trailing line feed.
QString Lines(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* l : lines)
        list << QString::fromUtf8(l);
    return list.join(u'\n');
}

TEST(CILData, CompareAlignsLinesAndMarksThem) {
    CILData own, other;
    // The CR LF breaks come back as plain line feeds below and do not count as differences.
    own.SetText(QStringLiteral("LD X0\r\nOUT Y0\r\nLD X1\r\nSET M0\r\nEND"));
    other.SetText(Lines({"LD X0", "OUT Y1", "LD X1", "RST M1", "RST M2", "END", "NOP"}));
    QByteArray bytes;
    // Pads both texts with empty lines to the same length and fills one mark per line: 00 equal,
    // 01 changed, 03 only in the other text. The own text grows from 5 to 7 lines here.
    own.UpdateCompareData(other, bytes);
    // OUT Y0 / OUT Y1 changed; SET M0 / RST M1 changed; RST M2 only in other; NOP only in other.
    EXPECT_EQ(bytes.toHex(), QByteArray::fromHex("00010001030003").toHex());
    EXPECT_EQ(own.GetText(), Lines({"LD X0", "OUT Y0", "LD X1", "SET M0", "", "END", ""}));
    EXPECT_EQ(other.GetText(), Lines({"LD X0", "OUT Y1", "LD X1", "RST M1", "RST M2", "END", "NOP"}));
}

TEST(CILData, CompareMarksLinesOnlyInOwnText) {
    CILData own, other;
    own.SetText(Lines({"A", "B", "C"}));
    other.SetText(Lines({"A", "C"}));
    QByteArray bytes;
    own.UpdateCompareData(other, bytes);
    // Mark 02 is a line only in the own text; the other text gets the empty line in its place.
    EXPECT_EQ(bytes.toHex(), QByteArray::fromHex("000200").toHex());
    EXPECT_EQ(other.GetText(), Lines({"A", "", "C"}));
}

struct FormatCase {
    const char* in;
    const char* out;
};

// The mnemonic becomes upper case and is followed by tabs and one blank; operands are parted by
// single blanks, whether a comma or blanks stood there. Short mnemonics get two tabs, the eleven
// letters of CALLSUBROUT one. A comma inside quotes stays, and a line without operands gets no
// padding.
TEST(CILData, LinesAreLaidOutInTheMnemonicColumn) {
    const FormatCase cases[] = {
        {"ld x0", "LD\t\t x0"},
        {"  mov  D0,D1 ", "MOV\t\t D0 D1"},
        {"CALLSUBROUT sbr", "CALLSUBROUT\t sbr"},
        {"end", "END"},
        {"   // note", "// note"},
        {"ASC \"A, B\" D0", "ASC\t\t \"A, B\" D0"},
        {"", ""},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(CILData::FormatILLine(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The comment starts after (5 + 2 tabs) - 13 + 28 = 22 blanks.
    EXPECT_EQ(CILData::FormatILLine(QStringLiteral("DMOVR D0 D2 // copy")),
              QStringLiteral("DMOVR\t\t D0 D2") + QString(22, u' ') + QStringLiteral("// copy"));
    CILData il;
    il.AddNewLine(QStringLiteral("ld x0"), 0);
    il.AddNewLine(QStringLiteral("out  y0"), 1);
    QString line;
    ASSERT_TRUE(il.GetLineText(1, line));
    // Lower case and both blanks survive: adding a line does not lay it out as FormatILLine does.
    EXPECT_EQ(line, QStringLiteral("out  y0"));
    EXPECT_FALSE(il.GetLineText(2, line));
}

TEST(CILData, CallTargetsAreRenamed) {
    CILData il;
    il.SetText(Lines({"CALL Sub1", "call SUB1 // again", "LD Sub1", "CALL Sub10"}));
    // The target is matched as a whole name and without regard to case. Sub1 after LD stays
    // because it is no call, and Sub10 because it only begins alike.
    EXPECT_TRUE(il.UpdateCallName(QStringLiteral("sub1"), QStringLiteral("Motor"), 0));
    EXPECT_EQ(il.GetText(), Lines({"CALL Motor", "call Motor // again", "LD Sub1", "CALL Sub10"}));
    EXPECT_FALSE(il.UpdateCallName(QStringLiteral("none"), QStringLiteral("x"), 0));
    il.SetText(Lines({"CALL FB_Motor:m1", "CALL FB_Motor2:m2"}));
    EXPECT_TRUE(il.UpdateCallName(QStringLiteral("FB_Motor"), QStringLiteral("FB_Drive"), 0));
    EXPECT_EQ(il.GetText(), Lines({"CALL FB_Drive:m1", "CALL FB_Motor2:m2"})) << "the instance stays";

    CILData st;
    st.SetText(QStringLiteral("x := FC_Add(1, 2) + FC_Add2(3);\nFC_Add := 1; (* FC_Add( *)"));
    // With 18 as the third argument a call is a name followed by an opening parenthesis, with no
    // CALL in front. The assignment to FC_Add has no parenthesis and the last place lies in a
    // comment, so one of the four places changes.
    EXPECT_TRUE(st.UpdateCallName(QStringLiteral("FC_Add"), QStringLiteral("FC_Sum"), 18));
    EXPECT_EQ(st.GetText(), QStringLiteral("x := FC_Sum(1, 2) + FC_Add2(3);\nFC_Add := 1; (* FC_Add( *)"));
}

TEST(CILData, AddressWaySwitchesWithLocalAndGlobalTables) {
    CGVTList globals;
    auto row = std::make_unique<CGVTItem>();
    row->SetName(QStringLiteral("Start"));
    row->SetAddress(QStringLiteral("X0"));
    globals.Add(std::move(row));
    CILData il;
    il.m_LVTList.Add(
        std::make_unique<CLVTItem>(QStringLiteral("flag"), PARAM_IO_TEMP, 1, QStringLiteral("LM0")));
    il.SetText(Lines({"LD X0 // X0", "OUT LM0", "CALL X0", "LD X1"}));
    ASSERT_EQ(il.GetAddressWay(), CILData::ADDRESS_WAY_ELEMENTS);
    // Operands with a table row are converted: X0 through the global table, LM0 through the
    // program's own list, which gives a name with # in front. X1 has no row and stays. The comment
    // and the CALL target are left alone although both read X0.
    EXPECT_TRUE(il.SetAddressWay(1, &globals, 0));
    EXPECT_EQ(il.GetText(), Lines({"LD Start // X0", "OUT #flag", "CALL X0", "LD X1"}));
    EXPECT_FALSE(il.SetAddressWay(1, &globals, 0)); // same mode, not forced
    EXPECT_TRUE(il.SetAddressWay(0, &globals, 0));
    EXPECT_EQ(il.GetText(), Lines({"LD X0 // X0", "OUT LM0", "CALL X0", "LD X1"}));
    il.RecordAddressWay(1);
    EXPECT_EQ(il.GetAddressWay(), CILData::ADDRESS_WAY_SYMBOLS);
    EXPECT_EQ(il.GetText(), Lines({"LD X0 // X0", "OUT LM0", "CALL X0", "LD X1"}))
        << "recorded, not converted";
}

TEST(CILData, FindCountsHitsAndReportsThem) {
    CILData il;
    il.SetText(Lines({"LD X0", "// LD X0", "AND X0 X01", "  // X0"}));
    // The four flags are match case, whole word, search comments and report hits. The 3 hits are
    // the one in LD X0 and two in AND X0 X01, since X01 contains X0; the comment lines count only
    // with the third flag.
    EXPECT_EQ(il.FindInProg(QStringLiteral("/p/POUS/Main.il"), QStringLiteral("x0"), 0, 0, 0, 0), 3);
    EXPECT_EQ(il.FindInProg(QStringLiteral("/p/POUS/Main.il"), QStringLiteral("x0"), 1, 0, 0, 0), 0);
    EXPECT_EQ(il.FindInProg(QStringLiteral("/p/POUS/Main.il"), QStringLiteral("X0"), 1, 1, 0, 0), 2);
    EXPECT_EQ(il.FindInProg(QStringLiteral("/p/POUS/Main.il"), QStringLiteral("X0"), 1, 1, 1, 0), 4);

    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
    EXPECT_EQ(il.FindInProg(QStringLiteral("/p/POUS/Main.il"), QStringLiteral("X0"), 1, 1, 0, 1), 2);
    tagErrorMessage hit;
    // Messages are numbered from 0, so 1 is the second hit, in the third line. The path is reduced
    // to the file name.
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(1, ERROR_PAGE_FIND, hit));
    EXPECT_EQ(hit.strFilePath, QStringLiteral("Main.il"));
    EXPECT_EQ(hit.nLine, 2);
    EXPECT_EQ(hit.nPosKind, ERROR_POS_LINE);
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
}

// Hits are placed in lines split at line feeds, a CR LF pair counting as one break: a match never
// spans a break or takes the CR, overlapping matches count each, the line reported has no CR.
TEST(CILData, FindPlacesHitsInTheirLines) {
    CILData il;
    il.SetText(QStringLiteral("LD M1\r\n  // M1\r\nAND m1m1\r\nOUT aaa\n\nM1"));
    struct Case {
        const char* text;
        int matchCase, wholeWord;
        int hits;
    } const cases[] = {{"m1", 0, 0, 4},  {"M1", 1, 1, 2},     {"m1m1", 0, 1, 1},  {"aa", 1, 0, 2},
                       {"1\r", 0, 0, 0}, {"M1\r\n", 0, 0, 0}, {"aaa\n", 0, 0, 0}, {"MM", 0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(il.FindInProg(u"Main.il"_qs, QString::fromLatin1(c.text), c.matchCase, c.wholeWord, 0, 0),
                  c.hits)
            << c.text;

    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
    EXPECT_EQ(il.FindInProg(u"/p/Main.il"_qs, u"M1"_qs, 0, 0, 1, 1), 5);
    const struct {
        int line;
        const char16_t* text;
    } reported[] = {{0, u"LD M1"}, {1, u"// M1"}, {2, u"AND m1m1"}, {2, u"AND m1m1"}, {5, u"M1"}};
    for (int i = 0; i < 5; ++i) {
        tagErrorMessage hit;
        ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(i, ERROR_PAGE_FIND, hit));
        EXPECT_EQ(hit.nLine, reported[i].line);
        EXPECT_EQ(hit.strMessage, QString::fromUtf16(reported[i].text));
    }
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
}

TEST(CILData, FileRoundTripKeepsTextMarkersStepsAndCalls) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Main.il"));
    CILData il;
    il.SetText(Lines({"LD X0", "OUT Y0"}));
    il.AddMarker(1, 0);
    il.GetLineStepArr() = {0, 1};
    il.GetCallNumbers() = {7};
    // There is no row to convert with, so the mode changes while the text keeps its addresses, as
    // the comparison at the end shows.
    il.SetAddressWay(1, nullptr, 0);
    ASSERT_EQ(il.SaveFile(path), 1);
    CILData loaded;
    ASSERT_EQ(loaded.OpenFile(path, 0), 1);
    EXPECT_EQ(loaded.GetText(), il.GetText());
    int line = 0, kind = 0;
    ASSERT_EQ(loaded.MarkerCount(), 1);
    ASSERT_TRUE(loaded.GetMarker(0, line, kind));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(loaded.GetLineByStep(1), 1);
    EXPECT_EQ(loaded.GetCallNumbers(), QList<qint32>{7});
    EXPECT_EQ(loaded.GetAddressWay(), 1);
    EXPECT_EQ(loaded.CompareData(il), 1);
    loaded.SetText(QStringLiteral("ld x0\nout y0"));
    // The stored program still has its marker and this one has none, so markers take no part in
    // the comparison.
    EXPECT_EQ(loaded.CompareData(il), 1); // case ignored
    EXPECT_EQ(loaded.MarkerCount(), 0);   // SetText clears the markers
}

TEST(CTextBaseData, LineOfAStep) {
    CDBData db;
    db.GetLineStepArr() = {0, -1, 3, 5, -1};
    EXPECT_EQ(db.GetLineByStep(0), 0);
    EXPECT_EQ(db.GetLineByStep(4), 2);
    EXPECT_EQ(db.GetLineByStep(9), 3);
    EXPECT_EQ(db.GetLineByStep(-1), -1);
    db.CleanLineStepArr();
    EXPECT_EQ(db.GetLineByStep(0), -1);
}

TEST(CDBData, EmptyDataBlockIsAValidInitialFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("DatBlock.DB"));
    CDBData db;
    EXPECT_TRUE(db.IsEmpty());
    ASSERT_EQ(db.SaveFile(path), 1);
    CDBData loaded;
    // Text already in the target shows that loading an empty block clears it.
    loaded.SetText(QStringLiteral("D0 1"));
    ASSERT_EQ(loaded.OpenFile(path, 0), 1);
    EXPECT_TRUE(loaded.IsEmpty());
}

} // namespace
