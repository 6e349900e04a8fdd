/*
 * Calls the text functions behind a typed ladder line with fixed strings and compares what they
 * return, without making a view or a document. Word indexes count from 0 with the mnemonic as word
 * 0 of a full line, and a caret position is the number of characters before it. The index found at
 * a caret is what the splitting, completion and symbol functions take as input, and -1 stands for
 * no word or no position. The tests share no state, so their order does not matter.
 */
#include "ladrion/ladder/ldcalltext.h"
#include "ladrion/ladder/ldtypedinput.h"

#include <gtest/gtest.h>

namespace {

TEST(LdTypedInput, WordsAroundTheCaret) {
    struct Case {
        const char* text;
        int position;
        int at;     // not toward the next word
        int toward; // toward the next word
    } cases[] = {
        {"MOV D0 D1", 3, 0, 0}, // between MOV and its blank: MOV
        {"MOV D0 D1", 4, 1, 1}, // right before D0
        {"MOV D0 D1", 5, 1, 1}, // inside D0
        {"MOV  D1", 4, -1, 1},  // between two blanks
        {"MOV D0 ", 7, -1, 2},  // after a trailing blank
        {" LD", 0, -1, 0},      // before a leading blank
        {"", 0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetWordIndexAt(c.text, c.position, false), c.at) << c.text << " @" << c.position;
        EXPECT_EQ(GetWordIndexAt(c.text, c.position, true), c.toward) << c.text << " @" << c.position;
    }
    // The result is the caret position right after the word, given only once a blank follows it:
    // D1 at the end of the text gives -1, and with a trailing blank 9. An index past the last word
    // gives -1 too.
    EXPECT_EQ(GetWordEnd("MOV D0 D1", 0), 3);
    EXPECT_EQ(GetWordEnd("MOV D0 D1", 2), -1);
    EXPECT_EQ(GetWordEnd("MOV D0 D1 ", 2), 9);
    EXPECT_EQ(GetWordEnd("MOV", 4), -1);
}

TEST(LdTypedInput, OperandModeCutsOneWord) {
    const OperandSplit second = SplitOperand("MOV D0 D1", 2);
    EXPECT_EQ(second.prefix, "MOV D0 ");
    EXPECT_EQ(second.field, "D1");
    EXPECT_EQ(second.suffix, "");
    const OperandSplit first = SplitOperand("MOV ?? D1", 1);
    EXPECT_EQ(first.prefix, "MOV ");
    EXPECT_EQ(first.field, "");
    EXPECT_EQ(first.suffix, " D1");
    // Emptied and applied, the field comes back as "-".
    EXPECT_EQ(second.prefix + "-" + second.suffix, "MOV D0 -");
}

TEST(LdTypedInput, CompletionFollowsTheMemberBeingTyped) {
    struct Case {
        const char* text;
        int index;
        int caret;
        bool shown;
        const char* word;
    } cases[] = {
        {"LD X", 1, 4, true, "X"},
        {"LD #rec.sp", 1, 10, true, "#rec.sp"},
        {"LD #rec.sp.x", 1, 10, true, "#rec.sp"}, // cut at the separator after the caret
        {"MOV D10[", 1, 8, false, ""},
        {"MOV D[1]", 1, 8, false, ""},
    };
    for (const Case& c : cases) {
        QString word;
        EXPECT_EQ(CompletionWord(c.text, c.index, c.caret, word), c.shown) << c.text;
        // The word is compared only where completion is shown; for the other rows the table's
        // empty word is not a promise.
        if (c.shown) {
            EXPECT_EQ(word, c.word) << c.text;
        }
    }
    QString word;
    EXPECT_FALSE(CompletionWord("LD X", -1, 0, word));
}

TEST(LdTypedInput, PickedSymbolReplacesTheWordOrMember) {
    // Only the member at the caret is replaced. "LD #rec." has 8 characters and "Speed" 5, so the
    // caret goes to 13. A plain word reports -1 instead of a caret.
    const PickedText member = InsertPickedSymbol("LD #rec.sp", 1, 10, false, "Speed");
    EXPECT_EQ(member.text, "LD #rec.Speed");
    EXPECT_EQ(member.caret, 13);
    const PickedText plain = InsertPickedSymbol("LD X1", 1, 5, false, "X10");
    EXPECT_EQ(plain.text, "LD X10");
    EXPECT_EQ(plain.caret, -1);
    const PickedText middle = InsertPickedSymbol("MOV D1 D2", 1, 6, false, "D10");
    EXPECT_EQ(middle.text, "MOV D10 D2");
    // Caret 7 stands right after "b", so the members on both sides of it stay.
    const PickedText inner = InsertPickedSymbol("LD #a.b.c", 1, 7, false, "x");
    EXPECT_EQ(inner.text, "LD #a.x.c");
    EXPECT_EQ(InsertPickedSymbol("D1", 0, 2, true, "D100").text, "D100");
    // Without a word index there is nothing to replace, and the text comes back unchanged.
    EXPECT_EQ(InsertPickedSymbol("LD X1", -1, 5, false, "Y0").text, "LD X1");
}

TEST(LdTypedInput, EnterInsideAnIndexAppliesTheLine) {
    // The index has to be a number: "3" applies the line, the name "i" does not. At caret 10 of
    // the next call the closing bracket is already behind the caret, and that still counts.
    EXPECT_TRUE(EnterAppliesLine("MOV D10[3", 9));
    EXPECT_TRUE(EnterAppliesLine("MOV D10[3] D0", 10));
    EXPECT_TRUE(EnterAppliesLine("MOV D10[3].x", 9)); // text after the caret up to the "." counts
    EXPECT_FALSE(EnterAppliesLine("LD X1", 5));
    EXPECT_FALSE(EnterAppliesLine("LD #rec.sp", 10));
    EXPECT_FALSE(EnterAppliesLine("MOV D10[i", 9));
    EXPECT_FALSE(EnterAppliesLine("MOV D10[3", -1));
}

TEST(LdTypedInput, ComposedLineTakesTheKindsMnemonic) {
    EXPECT_EQ(ComposeTypedLine("X0", "LD"), "LD X0");
    EXPECT_EQ(ComposeTypedLine(" Y0 ", "OUT"), "OUT Y0");
    // Text that already is the mnemonic is not doubled, and a line of several words is kept even
    // if the kind names another mnemonic.
    EXPECT_EQ(ComposeTypedLine("LD", "LD"), "LD");
    EXPECT_EQ(ComposeTypedLine("MOV D0 D1", "LD"), "MOV D0 D1");
    EXPECT_EQ(ComposeTypedLine("X0", ""), "X0");
}

TEST(LdTypedInput, InfoTargetOfCalls) {
    EXPECT_EQ(GetInfoTarget("mov d0").name, "MOV");
    EXPECT_FALSE(GetInfoTarget("mov d0").isCall);
    EXPECT_EQ(GetInfoTarget("CALL sub2").name, "SUB2");
    EXPECT_EQ(GetInfoTarget("call FB_X:T1 D0").name, "FB_X");
    EXPECT_TRUE(GetInfoTarget("call FB_X:T1 D0").isCall);
    // With no unit typed yet the target falls back to the mnemonic itself.
    EXPECT_EQ(GetInfoTarget("CALL").name, "CALL");
}

TEST(LdTypedInput, MnemonicOrder) {
    const QStringList names{"LDP", "ANDLD", "LD", "LDI", "MOV", "ORLD", "LDF"};
    const QStringList descriptions{"", "", "Load", "", "", "", ""};
    // The exact match comes first, then the names that begin with the typed text in alphabetical
    // order, then those that only contain it. Case is ignored, and a description is added in
    // brackets only where there is one.
    EXPECT_EQ(OrderMnemonicCompletions(names, descriptions, "ld"),
              (QStringList{"LD (Load)", "LDF", "LDI", "LDP", "ANDLD", "ORLD"}));
    EXPECT_TRUE(OrderMnemonicCompletions(names, descriptions, "XYZ").isEmpty());
}

TEST(LdCallText, ParsesUnitInstanceAndActuals) {
    const CallText sub = ParseCallText("CALL sub2 D0 M5");
    EXPECT_EQ(sub.unit, "SUB2");
    EXPECT_EQ(sub.instance, "");
    EXPECT_EQ(sub.actuals, "D0 M5");
    const CallText fb = ParseCallText("CALL FB_X:T1 D0 -");
    EXPECT_EQ(fb.unit, "FB_X");
    EXPECT_EQ(fb.instance, "T1");
    EXPECT_EQ(fb.actuals, "D0 -");
    EXPECT_EQ(ParseCallText("CALL SUB:X").unit, "SUB:X"); // only function blocks carry an instance
    EXPECT_EQ(ParseCallText("").unit, "");
    EXPECT_EQ(ParseCallText("CALL").unit, "");
}

TEST(LdCallText, ActualsFollowTheFormalNames) {
    // The element lists B before A; the rows come in table order.
    EXPECT_EQ(SpreadActuals({"A", "B", "C"}, {"b", "a"}, "D0 M5"), (QStringList{"M5", "D0", ""}));
    // Actuals beyond the named ones fill the empty rows.
    EXPECT_EQ(SpreadActuals({"A", "B", "C"}, {"A"}, "D0 M5 K1"), (QStringList{"D0", "M5", "K1"}));
    EXPECT_EQ(SpreadActuals({"A"}, {"A"}, ""), (QStringList{""}));

    QString text;
    int bad = -1;
    // An empty actual is written as "-" so that those after it keep their places. A line break
    // inside an actual is refused, and its index, here 1, is reported.
    EXPECT_TRUE(JoinActuals({" D0 ", "", "M5"}, text, bad));
    EXPECT_EQ(text, "D0 - M5");
    EXPECT_FALSE(JoinActuals({"D0", "a\nb"}, text, bad));
    EXPECT_EQ(bad, 1);
}

} // namespace
