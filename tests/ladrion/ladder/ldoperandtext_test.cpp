// The texts of the instruction dialogs: kind lists, operand lines, completion entries and picks, and the
// syntax line of the help pop-up fitted into its width.
#include "ladrion/ladder/kindnames.h"
#include "ladrion/ladder/ldoperandtext.h"

#include "baslet/widgets/ldfindelemdlg.h"

#include <gtest/gtest.h>

namespace {

quint32 Bit(int entry) {
    return 1u << (entry - 1);
}

TEST(LDOperandText, KindListFollowsTheMaskBitsInEntryOrder) {
    SetConstantKindName(QStringLiteral("K"));
    const struct {
        quint32 mask;
        bool variables;
        const char* text;
    } cases[] = {
        {Bit(8) | Bit(23) | Bit(25), false, "D|R|W"},
        {Bit(1) | Bit(14) | Bit(8), false, "K|D|X"},
        {Bit(8), true, "D|Var"},
        {Bit(8) | kNoVariableBit, true, "D"}, // an operand that takes no variable
        {Bit(8) | Bit(26), false, "D|POINTER"},
        {Bit(24), false, "STRING"}, // entry 24 only through the string mask
        {1u << 30, false, "STRING"},
        {Bit(8) | Bit(24), true, "D|Var|STRING"},
        {0, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindListText(c.mask, c.variables), QString::fromLatin1(c.text)) << c.text;
}

TEST(LDOperandText, TypeWordsAndDirections) {
    const struct {
        quint32 type;
        const char* name;
        const char* word;
    } cases[] = {{0x20 | 0x06, "", "Real"}, {0x400, "", "STRING"}, {0x08, "", "DINT"},     {0x10, "", "DINT"},
                 {0x04, "", "INT"},         {0x01, "", "BOOL"},    {0x100, "", "POINTER"}, {64, "TON", "TON"},
                 {128, "", "--"},           {0x200, "", "--"}};
    for (const auto& c : cases)
        EXPECT_EQ(DataTypeWord(c.type, QString::fromLatin1(c.name)), QString::fromLatin1(c.word)) << c.type;
    for (quint32 direction : {0u, 1u, 2u, 3u})
        EXPECT_EQ(DirectionNumber(DirectionName(direction)), direction == 3 ? 1u : direction);
}

TEST(LDOperandText, OperandTextMarksMissingOperands) {
    EXPECT_EQ(BuildOperandText(
                  {{" D0 ", true}, {"", true}, {"-", true}, {"", false}, {"??", false}, {"K1", false}}),
              QStringLiteral("D0 ?? ?? - - K1"));
    EXPECT_EQ(BuildOperandText({}), QString());
    EXPECT_EQ(PresetValues(QStringLiteral("D0 - ?? K5")), (QStringList{"D0", "", "", "K5"}));
}

TEST(LDOperandText, NameFilterAndCompletionEntriesIgnoreCase) {
    const QStringList names{"MOV", "DMOV", "ADD", "Mov2"};
    EXPECT_EQ(FilterNames(names, QStringLiteral("mo")), (QStringList{"MOV", "DMOV", "Mov2"}));
    EXPECT_EQ(FilterNames(names, QString()), names);

    const QStringList addresses{"D0", "M5", "D7"};
    const QStringList symbols{"Speed", "abcFlag", "xABCy"};
    const QStringList comments{"fan", "", "count"};
    EXPECT_EQ(LocalCompletions(addresses, symbols, comments, QString()),
              (QStringList{"#Speed [D0]fan", "#abcFlag [M5]", "#xABCy [D7]count"}));
    EXPECT_EQ(LocalCompletions(addresses, symbols, comments, QStringLiteral("abc")),
              (QStringList{"#abcFlag [M5]", "#xABCy [D7]count"}));
}

TEST(LDOperandText, PickReplacesTheTextAfterTheLastSeparator) {
    const struct {
        const char* current;
        const char* pick;
        const char* result;
    } cases[] = {{"#rec.sp", "Speed", "#rec.Speed"},
                 {"arr[3].x", "Level", "arr[3].Level"},
                 {"arr[", "I", "arr[I"},
                 {"Mot", "Motor1", "Motor1"},
                 {"", "#A", "#A"}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyPick(QString::fromLatin1(c.current), QString::fromLatin1(c.pick)),
                  QString::fromLatin1(c.result));
    EXPECT_EQ(PickOfEntry(QStringLiteral("Motor1 [M100]main motor")), QStringLiteral("Motor1"));
}

// Every character is 10 wide, bold ones 12.
int Width(const QString& text, bool bold) {
    return static_cast<int>(text.size()) * (bold ? 12 : 10);
}

TEST(LDOperandText, SyntaxLineKeepsTheCurrentOperandAndElidesTheSides) {
    const QStringList labels{"a", "b", "c", "d", "e"};
    // "[a] [b] " 80, "[c]" 36, " [d] [e]" 80.
    const SyntaxParts all = ElideSyntax(labels, 3, 196, Width);
    EXPECT_EQ(all.before, QStringLiteral("[a] [b] "));
    EXPECT_EQ(all.current, QStringLiteral("[c]"));
    EXPECT_EQ(all.after, QStringLiteral(" [d] [e]"));

    const SyntaxParts narrow = ElideSyntax(labels, 3, 30, Width);
    EXPECT_EQ(narrow.before, QStringLiteral("... "));
    EXPECT_EQ(narrow.current, QStringLiteral("[c]"));
    EXPECT_EQ(narrow.after, QString());
    const SyntaxParts first = ElideSyntax(labels, 1, 30, Width);
    EXPECT_EQ(first.before, QString());
    EXPECT_EQ(first.after, QString());

    // Each side may use half of the 120 left; the part before drops labels from its start and the part
    // after takes what the part before left.
    const SyntaxParts shared = ElideSyntax(labels, 3, 156, Width);
    EXPECT_EQ(shared.before, QStringLiteral("... "));
    EXPECT_EQ(shared.after, QStringLiteral(" [d] [e]"));
    // The short part after leaves the rest of its half to the part before.
    const SyntaxParts lent = ElideSyntax(labels, 4, 166, Width);
    EXPECT_EQ(lent.before, QStringLiteral("... [c] "));
    EXPECT_EQ(lent.after, QStringLiteral(" [e]"));
    // With nothing before, the part after drops labels from its end.
    const SyntaxParts left = ElideSyntax(labels, 1, 156, Width);
    EXPECT_EQ(left.before, QString());
    EXPECT_EQ(left.after, QStringLiteral(" [b] [c] ..."));
}

} // namespace
