/*
 * Pins down the text helpers one group at a time with literal inputs and expected results:
 * splitting and searching, line breaking, escaping, mnemonic conversion and name checks. The
 * helpers are free functions without shared state, so the tests can run in any order. Several of
 * them edit their argument in place and others return a new string; the tests use a named variable
 * for the first kind. Positions and lengths count UTF-16 units, except in g_StrToMultirow, which
 * counts display columns.
 */
#include "baslet/core/texthelpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, SplittingAndFields) {
    QStringList parts{u"stale"_qs};
    // The empty field between the commas is kept, but the trailing comma adds none: three parts,
    // not four. The old entry "stale" must be gone, since the list is replaced and not appended
    // to.
    g_SpliceText(parts, u"a,,b,"_qs, u","_qs);
    EXPECT_EQ(parts, (QStringList{u"a"_qs, u""_qs, u"b"_qs}));
    g_SpliceText(parts, u""_qs, u","_qs);
    EXPECT_TRUE(parts.isEmpty());
    g_SpliceText(parts, u"x::y"_qs, u"::"_qs);
    EXPECT_EQ(parts, (QStringList{u"x"_qs, u"y"_qs}));

    // The text is cut at the bracket. A single ampersand and trailing dots go as well, while a
    // doubled ampersand becomes one, which turns menu captions into plain names.
    EXPECT_EQ(g_StrTrimBracket(u"PID(1)"_qs), u"PID"_qs);
    EXPECT_EQ(g_StrTrimBracket(u"PID"_qs), u"PID"_qs);
    EXPECT_EQ(g_StrTrimBracket(u"Trace(&T)"_qs), u"Trace"_qs);
    EXPECT_EQ(g_StrTrimBracket(u"&Generate Package..."_qs), u"Generate Package"_qs);
    EXPECT_EQ(g_StrTrimBracket(u"Save && E&xit"_qs), u"Save & Exit"_qs);
    EXPECT_EQ(g_GetStrFromHeadText(u"M|Y"_qs, 1), u"Y"_qs);
    EXPECT_EQ(g_GetStrFromHeadText(u"M|Y"_qs, 2), u""_qs);
    // Fields count from 0, so NA is 0, ON is 1 and OFF is 2; letter case does not matter.
    EXPECT_EQ(g_GetIndexFromHeadText(u"NA|ON|OFF|INV"_qs, u"off"_qs), 2);
    EXPECT_EQ(g_GetIndexFromHeadText(u"NA|ON"_qs, u"X"_qs), -1);
    EXPECT_EQ(g_StrFindNoCase(u"Load D100"_qs, u"d1"_qs), 5);
    EXPECT_EQ(g_StrFindNoCase(u"Load"_qs, u"x"_qs), -1);

    QHash<QString, int> map;
    // A repeated entry keeps its first index: the second "a" stands at position 2, yet the map
    // still gives 0 and the result counts two different texts.
    EXPECT_EQ(g_fStringList2Map({u"a"_qs, u"b"_qs, u"a"_qs}, map), 2);
    EXPECT_EQ(map.value(u"a"_qs), 0);
    EXPECT_EQ(map.value(u"b"_qs), 1);
}

// The case-blind search answers as QString's case-insensitive search does, ASCII search texts included
// where the text holds characters that fold to ASCII (the Kelvin sign, the long s) or surrogate pairs.
TEST(TextHelpers, FindCaseBlindAgreesWithQtFolding) {
    const QString texts[] = {u"Load D100 and d1"_qs,
                             u"\u212Aey KEY key"_qs,
                             u"\u017Ftop STOP"_qs,
                             u"\U0001F600x\U0001F600X"_qs,
                             u"Stra\u00DFe STRASSE stra\u00DFe"_qs,
                             u""_qs,
                             u"aaaa"_qs};
    const QString parts[] = {u"d1"_qs,   u"KEY"_qs,   u"k"_qs,
                             u"stop"_qs, u"x"_qs,     u"stra\u00DFe"_qs,
                             u"aa"_qs,   u"AAAAA"_qs, u"Load D100 and d1"_qs};
    for (const QString& text : texts) {
        for (const QString& part : parts) {
            // The start runs up to text.size() itself, so a search from the very end is compared
            // too, and the empty text still gets one pass.
            for (qsizetype from = 0; from <= text.size(); ++from)
                EXPECT_EQ(g_FindCaseBlind(text, part, from), text.indexOf(part, from, Qt::CaseInsensitive))
                    << text.toStdString() << " / " << part.toStdString() << " from " << from;
        }
    }
}

TEST(TextHelpers, CompareString) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        // With whole at 0 the pattern may stand anywhere in the text; with 1 it must equal all of
        // it, so "LD" no longer matches "LD M0".
        int whole, matchCase, expected;
    } cases[] = {{u"LD M0", u"ld", 0, 0, 1},
                 {u"LD M0", u"ld", 0, 1, 0},
                 {u"LD M0", u"LD M0", 1, 1, 1},
                 {u"LD M0", u"LD", 1, 0, 0},
                 {u"abc", u"ABC", 1, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(
            g_CompareString(QString::fromUtf16(c.text), QString::fromUtf16(c.pattern), c.whole, c.matchCase),
            c.expected);
}

TEST(TextHelpers, BlanksSortAndBreak) {
    EXPECT_TRUE(g_fIsBlankString(u""_qs));
    EXPECT_TRUE(g_fIsBlankString(u" \t\r\n"_qs));
    EXPECT_FALSE(g_fIsBlankString(u" x"_qs));
    EXPECT_TRUE(IsSingleChar(u"A"_qs, u'A'));
    EXPECT_FALSE(IsSingleChar(u"AB"_qs, u'A'));
    EXPECT_FALSE(IsSingleChar(u"a"_qs, u'A'));
    EXPECT_FALSE(IsSingleChar(u""_qs, u'A'));
    QString s = u"ab"_qs;
    g_fAddSpaceChar(s, 3);
    EXPECT_EQ(s, u"ab   "_qs);
    QStringList list{u"b"_qs, u"B"_qs, u"a"_qs};
    g_SortStrArr(list);
    // The order goes by character code, not by alphabet: B (0x42) comes before a (0x61).
    EXPECT_EQ(list, (QStringList{u"B"_qs, u"a"_qs, u"b"_qs}));

    QString line = u"abc\r\ndef"_qs;
    // Index 4 lies between CR (3) and LF (4). The cut moves back to 3, so neither half of the line
    // end stays in the text.
    EXPECT_TRUE(g_fSafeBreakLine(line, 4)); // would split CR LF
    EXPECT_EQ(line, u"abc"_qs);
    QString emoji = u"a\U0001F600b"_qs;
    // The emoji takes units 1 and 2, so a cut at 2 moves back to 1.
    EXPECT_TRUE(g_fSafeBreakLine(emoji, 2)); // would split the surrogate pair
    EXPECT_EQ(emoji, u"a"_qs);
    QString shortText = u"ab"_qs;
    // Two units fit a limit of 2: nothing is cut, and the result is false.
    EXPECT_FALSE(g_fSafeBreakLine(shortText, 2));
}

TEST(TextHelpers, EscapeRoundTrip) {
    const QString plain = u"C:\\dir\r\n\t\a\b\f\v"_qs;
    // The backslash of the path is doubled, which tells it from the start of an escape when the
    // text is restored.
    const QString escaped = u"C:\\\\dir\\r\\n\\t\\a\\b\\f\\v"_qs;
    EXPECT_EQ(g_StrEscapeChar(plain, 1), escaped);
    EXPECT_EQ(g_StrEscapeChar(escaped, 0), plain);
}

TEST(TextHelpers, MultirowCountsColumns) {
    EXPECT_EQ(g_StrToMultirow(u"abcdef"_qs, 4), u"abcd\nef"_qs);
    // A Chinese character takes two columns, so two fill a row of 4. In the next case a and the
    // first character take 1 + 2 = 3 columns, and another would make 5, so the row ends one column
    // short.
    EXPECT_EQ(g_StrToMultirow(u"\u4e2d\u6587\u5b57"_qs, 4), u"\u4e2d\u6587\n\u5b57"_qs);
    EXPECT_EQ(g_StrToMultirow(u"a\u4e2d\u6587"_qs, 4), u"a\u4e2d\n\u6587"_qs);
    EXPECT_EQ(g_StrToMultirow(QString(6, QChar(0x131)), 1),
              QString(3, QChar(0x131)) + u'\n' + QString(3, QChar(0x131)));
    // A line break already in the text starts the count again, so no second one is added.
    EXPECT_EQ(g_StrToMultirow(u"ab\ncd"_qs, 2), u"ab\ncd"_qs);
}

TEST(TextHelpers, CompareStructOffsets) {
    const QString path = u"a.b[3].c"_qs;
    EXPECT_EQ(g_CompareStruct(path, u"a"_qs), 0);
    EXPECT_EQ(g_CompareStruct(path, u".b"_qs), 1);
    EXPECT_EQ(g_CompareStruct(path, u"["_qs), 3);
    EXPECT_EQ(g_CompareStruct(path, u"3"_qs), 4);
    EXPECT_EQ(g_CompareStruct(path, u"]"_qs), 5);
    EXPECT_EQ(g_CompareStruct(path, u".c"_qs), 6);
    // A member after the first is found only together with its dot: b stands at offset 2, yet
    // without the dot the answer is -1.
    EXPECT_EQ(g_CompareStruct(path, u"b"_qs), -1);
    EXPECT_EQ(g_CompareStruct(path, u""_qs), -1);
}

TEST(TextHelpers, ComparisonDigitsAndNumericMnemonics) {
    EXPECT_TRUE(g_IsNumIns(u"crc16"));
    EXPECT_TRUE(g_IsNumIns(u"PID2"));
    EXPECT_FALSE(g_IsNumIns(u"CRC"));
    EXPECT_EQ(g_fConvertString(u"LD0"_qs, 1), u"LD="_qs);
    EXPECT_EQ(g_fConvertString(u"AND12"_qs, 1), u"AND<>"_qs);
    EXPECT_EQ(g_fConvertString(u"AND<>"_qs, 0), u"AND12"_qs);
    // The 2 belongs to the mnemonic here and is no comparison code, so it must stay.
    EXPECT_EQ(g_fConvertString(u"DIV2"_qs, 1), u"DIV2"_qs);
}

TEST(TextHelpers, RamDbLineFormat) {
    // The field in is edited in place, so the cases are not const. The mnemonic is padded to eight
    // columns (MOV gets five blanks) and the spacing between operands is kept. A mnemonic of nine
    // letters keeps its single blank, and one without operands gets no padding.
    struct Case {
        QString in, out;
    } cases[] = {{u"// note  x"_qs, u"// note  x"_qs},
                 {u"MOV   D0  D1"_qs, u"MOV     D0  D1"_qs},
                 {u"LONGWORD1 D0"_qs, u"LONGWORD1 D0"_qs},
                 {u"END"_qs, u"END"_qs}};
    for (Case& c : cases) {
        g_fFormatRAMDBLine(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(TextHelpers, ValidNames) {
    for (const QString& bad : {u""_qs, u"a b"_qs, u"a\"b"_qs, u"a*b"_qs, u"a,b"_qs, u"a.b"_qs, u"a/b"_qs,
                               u"a:b"_qs, u"a<b"_qs, u"a>b"_qs, u"a?b"_qs, u"a\\b"_qs, u"a|b"_qs})
        EXPECT_EQ(g_fIsValidName(bad), 0) << bad.toStdString();
    EXPECT_EQ(g_fIsValidName(u"Motor_1-\u4e2d"_qs), 1);

    // Stricter than the check above: no leading digit, no hyphen, no reserved word in any letter
    // case, and no text that reads as a device address such as M100. IFX passes below because a
    // reserved word counts only as the whole name.
    for (const QString& bad : {u""_qs, u"1abc"_qs, u"a-b"_qs, u"a b"_qs, u"end_if"_qs, u"Label"_qs,
                               u"M100"_qs, u"D0"_qs, u"X17"_qs})
        EXPECT_EQ(g_fIsValidSBRName(bad), 0) << bad.toStdString();
    for (const QString& good : {u"Motor_1"_qs, u"_init"_qs, u"\u6cf5\u63a7\u5236"_qs, u"IFX"_qs})
        EXPECT_EQ(g_fIsValidSBRName(good), 1) << good.toStdString();
}

TEST(TextHelpers, TimeStampNamesCountFromTheYearToTheSecond) {
    EXPECT_EQ(g_TimeStampName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), u"20260304050607"_qs);
    // The year keeps four places.
    EXPECT_EQ(g_TimeStampName(QDateTime(QDate(999, 12, 31), QTime(23, 59, 59))), u" 9991231235959"_qs);
}
