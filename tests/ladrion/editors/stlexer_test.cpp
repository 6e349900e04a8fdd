// The ST lexer on a bare text component: styles and fold levels of a sample program, token boundaries
// shared with the system's tokenizer, restyling from inside a block comment, and byte offsets behind
// Chinese text.
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/zqmtextctrl.h"

#include "baslet/core/castnode.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

class STLexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl.setLexer(&lexer);
        lexer.SetClassifier([this](const QString& word) { return codes.value(word.toUpper(), 0); });
    }
    void SetText(const QString& text) {
        ctrl.setText(text);
        Colourise();
    }
    void Colourise() { ctrl.Send(Sci::SCI_COLOURISE, 0, -1); }
    // The style of the first byte of the nth occurrence of the text.
    int StyleOf(const QString& text, int occurrence = 0) const {
        const QByteArray all = ctrl.text().toUtf8();
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = all.indexOf(text.toUtf8(), at + 1);
        EXPECT_GE(at, 0) << text.toStdString();
        return int(ctrl.Send(Sci::SCI_GETSTYLEAT, at));
    }
    int Level(int line) const { return int(ctrl.Send(Sci::SCI_GETFOLDLEVEL, line)); }
    // Every token of the tokenizer carries one style, and the styles change only between tokens.
    void ExpectTokensAgree() const {
        const QString text = ctrl.text();
        QList<tagLexItem> items;
        QList<tagLexItem> trivia;
        CASTNode::ST_LexAnalysis(text, items, trivia, 0);
        int at = 0;
        for (const tagLexItem& item : items) {
            const int length = int(item.strText.toUtf8().size());
            const long first = ctrl.Send(Sci::SCI_GETSTYLEAT, at);
            for (int p = at; p < at + length; ++p)
                ASSERT_EQ(ctrl.Send(Sci::SCI_GETSTYLEAT, p), first)
                    << "token " << item.strText.toStdString() << " at " << at;
            at += length;
        }
        EXPECT_EQ(at, ctrl.Send(Sci::SCI_GETLENGTH));
    }

    CZQMTextCtrl ctrl;
    CSTLexer lexer;
    QHash<QString, int> codes = {
        {u"ADD"_qs, CSTLexer::CODE_INSTRUCTION}, {u"#TOTAL"_qs, CSTLexer::CODE_LOCAL},
        {u"TIMER1"_qs, CSTLexer::CODE_GLOBAL},   {u"S"_qs, CSTLexer::CODE_GLOBAL},
        {u"BAD.X"_qs, CSTLexer::CODE_VAR_ERROR}, {u"SUB1"_qs, CSTLexer::CODE_UNIT_ITEM}};
};

const QString kSample = u"(* header\r\n"
                        "   comment *)\r\n"
                        "IF D100 > 5 THEN // check\r\n"
                        "    ADD(IN1 := D0, IN2 := 16#FF, OUT => #Total, x);\r\n"
                        "    Timer1(PT := T#5s);\r\n"
                        "    s := 'abc' + \"w\" + 1.5E3 + 7;\r\n"
                        "ELSE\r\n"
                        "    SUB1(); unknown := @;\r\n"
                        "END_IF;\r\n"_qs;

TEST_F(STLexerTest, SampleProgramStylesAndFolds) {
    SetText(kSample);
    const struct {
        const char* text;
        int occurrence;
        int style;
    } styles[] = {
        {"(* header", 0, CSTLexer::STYLE_BLOCK_COMMENT},
        {"comment *)", 0, CSTLexer::STYLE_BLOCK_COMMENT},
        {"IF", 0, CSTLexer::STYLE_KEYWORD},
        {"D100", 0, CSTLexer::STYLE_ELEMENT},
        {">", 0, CSTLexer::STYLE_OPERATOR},
        {"5", 0, CSTLexer::STYLE_INTEGER},
        {"// check", 0, CSTLexer::STYLE_LINE_COMMENT},
        {"ADD", 0, CSTLexer::STYLE_FUNCTION},
        {"IN1", 0, CSTLexer::STYLE_PARAMETER},
        {"D0", 0, CSTLexer::STYLE_ELEMENT},
        {"16#FF", 0, CSTLexer::STYLE_BASED},
        {"OUT", 0, CSTLexer::STYLE_PARAMETER},
        {"=>", 0, CSTLexer::STYLE_OPERATOR},
        {"#Total", 0, CSTLexer::STYLE_VARIABLE},
        {"x)", 0, CSTLexer::STYLE_CALL_OPERAND},
        {"Timer1", 0, CSTLexer::STYLE_INSTANCE},
        {"PT", 0, CSTLexer::STYLE_PARAMETER},
        {"T#5s", 0, CSTLexer::STYLE_TYPED},
        {"s :=", 0, CSTLexer::STYLE_VARIABLE},
        {"'abc'", 0, CSTLexer::STYLE_STRING},
        {"\"w\"", 0, CSTLexer::STYLE_WSTRING},
        {"1.5E3", 0, CSTLexer::STYLE_REAL},
        {"ELSE", 0, CSTLexer::STYLE_KEYWORD},
        {"SUB1", 0, CSTLexer::STYLE_FUNCTION},
        {"unknown", 0, CSTLexer::STYLE_DEFAULT},
        {"@", 0, CSTLexer::STYLE_INVALID},
        {"END_IF", 0, CSTLexer::STYLE_KEYWORD},
    };
    for (const auto& row : styles)
        EXPECT_EQ(StyleOf(QString::fromUtf8(row.text), row.occurrence), row.style) << row.text;

    // Own level, header flag and next line's level per line.
    const int base = CSTLexer::kFoldBase;
    const int header = CSTLexer::kFoldHeader;
    const int levels[] = {
        base | header | (base + 1) << 16, // the comment opens
        (base + 1) | base << 16,          // and closes
        base | header | (base + 1) << 16, // IF
        (base + 1) | (base + 1) << 16,    (base + 1) | (base + 1) << 16, (base + 1) | (base + 1) << 16,
        base | header | (base + 1) << 16, // ELSE stands one level out
        (base + 1) | (base + 1) << 16,
        (base + 1) | base << 16, // END_IF closes
    };
    for (int line = 0; line < int(std::size(levels)); ++line)
        EXPECT_EQ(Level(line), levels[line]) << "line " << line;
    ExpectTokensAgree();
}

TEST_F(STLexerTest, RestylingFromInsideABlockCommentAgreesWithTheTokenizer) {
    SetText(u"x := 1;\r\n(* a\r\nb := 2;\r\nc *) y := D5;\r\nz := 3;\r\n"_qs);
    EXPECT_EQ(StyleOf(u"b :="_qs), CSTLexer::STYLE_BLOCK_COMMENT);
    // The comment closes earlier: the lexer starts on its second line and backs up to its opening.
    ctrl.setCursorPosition(2, 1);
    ctrl.insert(u" *)"_qs);
    Colourise();
    EXPECT_EQ(StyleOf(u"b *)"_qs), CSTLexer::STYLE_BLOCK_COMMENT);
    EXPECT_EQ(StyleOf(u"c *)"_qs), CSTLexer::STYLE_DEFAULT);
    ExpectTokensAgree();
    // An unclosed comment runs to the end, and closing it far below restyles everything between.
    ctrl.setCursorPosition(1, 0);
    ctrl.insert(u"/* "_qs);
    Colourise();
    EXPECT_EQ(StyleOf(u"z :="_qs), CSTLexer::STYLE_INVALID);
    ctrl.setCursorPosition(4, 0);
    ctrl.insert(u"*/"_qs);
    Colourise();
    EXPECT_EQ(StyleOf(u"y :="_qs), CSTLexer::STYLE_BLOCK_COMMENT);
    EXPECT_EQ(StyleOf(u"z :="_qs), CSTLexer::STYLE_DEFAULT);
    ExpectTokensAgree();
}

TEST_F(STLexerTest, ChineseTextKeepsStylesOnTheirBytes) {
    SetText(u"(* 计数器 *) ADD(D0, 𝄞) // 注释\r\nTimer1(PT := 5);"_qs);
    EXPECT_EQ(StyleOf(u"ADD"_qs), CSTLexer::STYLE_FUNCTION);
    EXPECT_EQ(StyleOf(u"D0"_qs), CSTLexer::STYLE_ELEMENT);
    EXPECT_EQ(StyleOf(u"Timer1"_qs), CSTLexer::STYLE_INSTANCE);
    EXPECT_EQ(StyleOf(u"PT"_qs), CSTLexer::STYLE_PARAMETER);
    // The character outside the basic plane is one invalid character of four bytes.
    EXPECT_EQ(StyleOf(u"𝄞"_qs), CSTLexer::STYLE_INVALID);
    EXPECT_EQ(StyleOf(u"// 注释"_qs), CSTLexer::STYLE_LINE_COMMENT);
}

TEST_F(STLexerTest, CallOverSeveralLinesKeepsItsOperandsWhenStyledFromItsMiddle) {
    SetText(u"ADD(a,\r\n    b,\r\n    c);\r\nd := 1;"_qs);
    EXPECT_EQ(StyleOf(u"b,"_qs), CSTLexer::STYLE_CALL_OPERAND);
    ctrl.setCursorPosition(2, 4);
    ctrl.insert(u"e"_qs);
    Colourise();
    EXPECT_EQ(StyleOf(u"ec"_qs), CSTLexer::STYLE_CALL_OPERAND);
    EXPECT_EQ(StyleOf(u"d :="_qs), CSTLexer::STYLE_DEFAULT) << "the call ended with its line";
}

} // namespace
