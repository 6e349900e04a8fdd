/*
 * Checks that the lexer cuts structured text into tokens whose texts, joined in order, give back
 * the input, and that tokens get the right kind, line and column. With 0 as its last argument
 * ST_LexAnalysis keeps blanks and comments among the items; with 1 it moves them to the second
 * list. Invalid pieces are counted in the return value and land in the second list as well. The
 * keyword test and the address test are also called on their own, with single words.
 */
#include "baslet/core/castnode.h"

#include <gtest/gtest.h>

namespace {

QString Join(const QList<tagLexItem>& items) {
    QString s;
    for (const tagLexItem& i : items)
        s += i.strText;
    return s;
}

// Gives the first token with exactly this text, in the same letter case, or null. The pointer goes
// into the list itself, so it holds only while the list lives unchanged.
const tagLexItem* FindText(const QList<tagLexItem>& items, const QString& text) {
    for (const tagLexItem& i : items)
        if (i.strText == text)
            return &i;
    return nullptr;
}

TEST(CASTNode, TokensJoinBackToTheText) {
    // Mixes CR LF, LF and CR, a comment over two lines, both quote styles, a $' inside a string
    // and an exponent, since each of them could lose or double a character.
    const QString text = QStringLiteral("IF D100 > 16#FF THEN\r\n"
                                        "  #cnt := #cnt + 1; (* local\n counter *)\n"
                                        "  Y0 := X0 AND NOT M10.5; // bit\r"
                                        "  D200:D := 'it$'s' + \"x\";\n"
                                        "  T#5s; r := 1.5E-3;\n"
                                        "END_IF");
    QList<tagLexItem> items, trivia;
    EXPECT_EQ(CASTNode::ST_LexAnalysis(text, items, trivia, 0), 0);
    EXPECT_EQ(Join(items), text);
    EXPECT_TRUE(trivia.isEmpty());
}

TEST(CASTNode, KindsOfIdentifiersAddressesAndKeywords) {
    QList<tagLexItem> items, trivia;
    CASTNode::ST_LexAnalysis(QStringLiteral("if d100:r>Speed THEN #loc:=K4M0Z1+D100.5+x0:b+Motor1;end_if"),
                             items, trivia, 0);
    struct Expect {
        const char* text;
        int kind;
    };
    const Expect expected[] = {
        {"if", LEX_KEYWORD},        {"d100:r", LEX_ELEMENT},  {"Speed", LEX_IDENTIFIER},
        {"THEN", LEX_KEYWORD},      {"#loc", LEX_IDENTIFIER}, {":=", LEX_OPERATOR},
        {"K4M0Z1", LEX_ELEMENT},    {"D100.5", LEX_ELEMENT},  {"x0:b", LEX_ELEMENT},
        {"Motor1", LEX_IDENTIFIER}, {"end_if", LEX_KEYWORD}};
    for (const Expect& e : expected) {
        const tagLexItem* item = FindText(items, QString::fromUtf8(e.text));
        ASSERT_NE(item, nullptr) << e.text;
        EXPECT_EQ(item->nKind, e.kind) << e.text;
    }
}

TEST(CASTNode, AssignmentAfterAnAddressIsNotASuffix) {
    QList<tagLexItem> items, trivia;
    // A colon joins an address only as part of a whole suffix: D0:=1 gives D0 and :=, and D1:Dx
    // gives D1 and Dx, while d100:r in the test above stays one token.
    CASTNode::ST_LexAnalysis(QStringLiteral("D0:=1;D1:Dx"), items, trivia, 0);
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0].strText, QStringLiteral("D0"));
    EXPECT_EQ(items[1].strText, QStringLiteral(":="));
    // ":D" followed by a letter is no suffix either.
    EXPECT_NE(FindText(items, QStringLiteral("D1")), nullptr);
    EXPECT_NE(FindText(items, QStringLiteral("Dx")), nullptr);
}

TEST(CASTNode, LinesAndColumnsCountFromZero) {
    QList<tagLexItem> items, trivia;
    CASTNode::ST_LexAnalysis(QStringLiteral("a := 1;\r\n  (* x\n y *) bb\rcc"), items, trivia, 1);
    const tagLexItem* bb = FindText(items, QStringLiteral("bb"));
    const tagLexItem* cc = FindText(items, QStringLiteral("cc"));
    ASSERT_NE(bb, nullptr);
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(bb->nLine, 2);
    EXPECT_EQ(bb->nColumn, 6); // " y *) bb"
    EXPECT_EQ(cc->nLine, 3);
    EXPECT_EQ(cc->nColumn, 0);
    // With a flag the blanks, breaks and comments go to the second array.
    for (const tagLexItem& i : items)
        EXPECT_TRUE(i.nKind != LEX_SPACE && i.nKind != LEX_NEWLINE && i.nKind != LEX_COMMENT);
    EXPECT_NE(FindText(trivia, QStringLiteral("(* x\n y *)")), nullptr);
}

TEST(CASTNode, UnterminatedItemsAreInvalidAndCounted) {
    QList<tagLexItem> items, trivia;
    const QString text = QStringLiteral("s := 'open\nx := 1; ? (* never closed");
    // The open string ends at the line break, so x := 1; is still read normally, while the open
    // comment runs to the end of the text.
    EXPECT_EQ(CASTNode::ST_LexAnalysis(text, items, trivia, 0), 3);
    EXPECT_EQ(Join(items), text);
    ASSERT_EQ(trivia.size(), 3);
    EXPECT_EQ(trivia[0].strText, QStringLiteral("'open"));
    EXPECT_EQ(trivia[1].strText, QStringLiteral("?"));
    EXPECT_EQ(trivia[2].strText, QStringLiteral("(* never closed"));
}

TEST(CASTNode, KeywordTestIgnoresCase) {
    for (const char* w : {"and", "Elsif", "END_REPEAT", "label", "GoTo"})
        EXPECT_TRUE(CASTNode::IsKeyWord(QString::fromUtf8(w))) << w;
    for (const char* w : {"VAR", "INT", "ANDX", ""})
        EXPECT_FALSE(CASTNode::IsKeyWord(QString::fromUtf8(w))) << w;
}

TEST(CASTNode, ElementForms) {
    for (const char* w :
         {"D100", "x17", "SM0", "D100.5", "K4M0", "d100z2", "K4M0Z1", "D100D2", "K4X0D1", "LM3", "V0"})
        EXPECT_TRUE(CASTNode::IsElementText(QString::fromUtf8(w))) << w;
    // Several of these are close to an accepted form: K4M0 is an element but K4D0 is not, and
    // D100D2 is one but S1D2 is not.
    for (const char* w : {"Z1Z2", "SD1Z2", "Motor1", "D", "K4D0", "S1D2", "DX1"})
        EXPECT_FALSE(CASTNode::IsElementText(QString::fromUtf8(w))) << w;
}

} // namespace
