/*
 * Checks the functions that colour, lay out and take apart one IL line, without an editor or an
 * open project. StyleILLine gets the line, its check state and callbacks that stand for a small
 * project, and answers with a style for each character; WordStyles condenses that to one style a
 * word for the table of cases. The address and constant forms are compared with patterns over
 * generated words. Layout and element collecting work from a tagCheckResult, which the tests fill
 * by hand instead of running a checker.
 */
#include "ladrion/editors/illine.h"

#include "baslet/core/checkresult.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A project with the unit "Mixer", the instructions LD, OUT, CALL and ASC, the local "speed" and the
// global "Start".
ILWordContext Project() {
    ILWordContext context;
    // Units and instructions are matched in any case, locals and globals exactly; that is why
    // "call mixer:2" is fine while "#Speed" and "start" are errors.
    context.isUnit = [](const QString& name) { return name.compare(u"Mixer", Qt::CaseInsensitive) == 0; };
    context.isInstruction = [](const QString& word) {
        return QStringList{u"LD"_qs, u"OUT"_qs, u"CALL"_qs, u"ASC"_qs}.contains(word.toUpper());
    };
    context.isLocal = [](const QString& name) { return name == u"speed"; };
    context.isGlobal = [](const QString& name) { return name == u"Start"; };
    return context;
}

// The style of each word of the line, in order (the separators left out).
QList<int> WordStyles(const QString& line) {
    const QList<int> styles = StyleILLine(line, LINE_STATE_VALID, Project());
    // A blank inside quotes is a separator character too, but it has the style of the text; asking
    // for the default style as well keeps "ABC DEFGHIJK" one word. A new word also starts where
    // the style changes without a separator.
    auto separator = [&](qsizetype i) { return IsILSeparator(line[i]) && styles[i] == IL_STYLE_DEFAULT; };
    QList<int> words;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!separator(i) && (i == 0 || separator(i - 1) || styles[i] != styles[i - 1]))
            words << styles[i];
    }
    return words;
}

TEST(ILLine, WordsAreColouredByKindAndProject) {
    const struct {
        const char* line;
        QList<int> styles;
    } cases[] = {
        {"CALL Mixer", {IL_STYLE_INSTRUCTION, IL_STYLE_UNIT}},
        {"call mixer:2", {IL_STYLE_INSTRUCTION, IL_STYLE_UNIT}},
        {"CaLl Dryer", {IL_STYLE_INSTRUCTION, IL_STYLE_ERROR}},
        {"LD Mixer", {IL_STYLE_INSTRUCTION, IL_STYLE_ERROR}}, // only after CALL is a unit name black
        {"ASC ABCDEFGH D0", {IL_STYLE_INSTRUCTION, IL_STYLE_DECIMAL, IL_STYLE_ADDRESS}},
        {"ASC ABCDEFGHI D0", {IL_STYLE_INSTRUCTION, IL_STYLE_ERROR, IL_STYLE_ADDRESS}},
        {"ASC \"ABC DEFGHIJK\" D0", {IL_STYLE_INSTRUCTION, IL_STYLE_DECIMAL, IL_STYLE_ADDRESS}},
        {"LD 16#1F 8#17 2#101 -12.5 1.5E3", {10, 6, 4, 3, 5, 5}},
        {"LD 16# 8# 2# 2#12 8#8", {10, 11, 11, 11, 11, 11}},
        {"LD #speed #Speed #nothing", {10, IL_STYLE_LOCAL, IL_STYLE_ERROR, IL_STYLE_ERROR}},
        {"LD Start start speed", {10, IL_STYLE_GLOBAL, IL_STYLE_ERROR, IL_STYLE_ERROR}},
        {"LD x0 D100.5 K4M0 D100Z2 K4M0Z1 D100D2 sm0 SD10", {10, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"LD SD10Z2 Z1D2 T1D3 Q1", {10, 11, 11, 11, 11}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordStyles(QString::fromUtf8(c.line)), c.styles) << c.line;
}

// Every word up to four characters over alphabets of the forms' characters (both cases, the Unicode
// characters folding onto K and S, digits, points, signs) is classed as these patterns of the address and
// constant forms class it.
TEST(ILLine, AddressAndConstantFormsAgreeWithTheirPatterns) {
    // The three branches are a plain address, one followed by Z and digits, and one followed by D
    // and digits. The letters allowed differ: SD is in the first branch but not in the second, so
    // SD10 matches and SD10Z2 does not.
    const QRegularExpression address(
        u"^(?:(?:LM|SM|SD|[CDFHMRSTVWXYZ])[0-9.]+|K[0-9]+(?:LM|SM|[MSXY])[0-9]+"
        "|(?:(?:LM|SM|[CDFHMRSTVWXY])[0-9]+|K[0-9]+(?:LM|SM|[MSXY])[0-9]+)Z[0-9]+"
        "|(?:[DMRWXY][0-9]+|K[0-9]+[MXY][0-9]+)D[0-9]+)$"_qs,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression hex(u"^16#[0-9a-fA-F]+$"_qs), octal(u"^8#[0-7]+$"_qs), binary(u"^2#[01]+$"_qs);
    const QRegularExpression decimal(u"^[+-]?[0-9]*\\.?[0-9]*$"_qs);
    // Digits may be missing after the exponent's sign, so "1.5E+" matches. Before the point they
    // may be missing after a sign, so "-.5E3" matches and ".5E3" does not.
    const QRegularExpression real(u"^([+-][0-9]*|[0-9]+)\\.[0-9]+[Ee][+0-9-][0-9]*$"_qs);
    auto constant = [&](const QString& word) {
        // The parts of the decimal pattern are all optional, so it would match the empty word;
        // this line turns that one away first. A lone sign or point still counts as decimal.
        if (word.isEmpty() || !(word[0].isDigit() || word[0] == u'+' || word[0] == u'-' || word[0] == u'.'))
            return -1;
        if (hex.match(word).hasMatch())
            return int(IL_STYLE_HEX);
        if (octal.match(word).hasMatch())
            return int(IL_STYLE_OCTAL);
        if (binary.match(word).hasMatch())
            return int(IL_STYLE_BINARY);
        return decimal.match(word).hasMatch() || real.match(word).hasMatch() ? int(IL_STYLE_DECIMAL) : -1;
    };
    // The prefix and every word of up to four characters of the alphabet after it.
    auto words = [](const QString& prefix, const QString& alphabet) {
        // The list grows while it is walked, so size() is read on each pass, and an index stays
        // valid when the list moves in memory. An alphabet of 18 characters gives 1 + 18 + 324 +
        // 5832 + 104976 = 111151 words.
        QStringList all{prefix};
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i].size() - prefix.size() < 4) {
                for (QChar c : alphabet)
                    all << all[i] + c;
            }
        }
        return all;
    };
    for (const QString& word : words({}, u"KkMsSDdZzLX1075.\u212A\u017F"_qs)) {
        ASSERT_EQ(IsILElementAddress(word), address.match(word).hasMatch()) << word.toStdString();
    }
    // The prefixes bring longer forms within four more characters, such as "-1.2E+9", and supply
    // the 6 and 8 that the alphabet lacks.
    for (const QString& prefix : {u""_qs, u"16#"_qs, u"8#"_qs, u"2#"_qs, u"-1."_qs}) {
        for (const QString& word : words(prefix, u"0129#.+-EeFg"_qs))
            ASSERT_EQ(ILConstantStyle(word), constant(word)) << word.toStdString();
    }
}

TEST(ILLine, CommentsAndInvalidLines) {
    const QString line = u"LD X0 //a \"quoted\" note"_qs;
    const qsizetype comment = line.indexOf(u"//");
    const QList<int> valid = StyleILLine(line, LINE_STATE_VALID, Project());
    const QList<int> invalid = StyleILLine(line, LINE_STATE_INVALID, Project());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (i >= comment) {
            EXPECT_EQ(valid[i], IL_STYLE_COMMENT) << i;
            EXPECT_EQ(invalid[i], IL_STYLE_COMMENT) << i << ": the comment ends the error styling";
        } else {
            EXPECT_EQ(invalid[i], IL_STYLE_ERROR) << i;
        }
    }
    EXPECT_EQ(valid[2], IL_STYLE_DEFAULT);
    const QString quoted = u"ASC \"a//b\" D0"_qs;
    // Index 6 is the first slash inside the quotes.
    EXPECT_EQ(StyleILLine(quoted, LINE_STATE_VALID, Project())[6], IL_STYLE_DECIMAL)
        << "no comment in quotes";
}

TEST(ILLine, ValidLinesTakeTheirCanonicalLayout) {
    // The same result, with LD in it, serves "mc_power axis" and "OUT" too: the word written comes
    // from the text. The result for the comment line differs in having no instruction.
    tagCheckResult instruction;
    instruction.strInstruction = u"LD"_qs;
    const tagCheckResult commentLine;
    const struct {
        const char* text;
        const tagCheckResult& result;
        QString expected;
    } cases[] = {
        {"ld   M0 // start", instruction, u"LD\t\t M0"_qs + QString(25, u' ') + u"// start"_qs},
        {"mc_power axis", instruction, u"MC_POWER\t axis"_qs},
        {"OUT", instruction, u"OUT"_qs},
        {"   // only a note", commentLine, u"// only a note"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatILLine(QString::fromUtf8(c.text), c.result), c.expected) << c.text;
}

TEST(ILLine, ElementsOfALineLeaveOutCallTargetsLocalsAndSkippedOperands) {
    tagCheckResult call;
    call.strInstruction = u"CALL"_qs;
    // The three lists go by the same index. Mixer is left out as the target of CALL, #speed as a
    // local and K10 by its skip flag, which leaves D0 with its data type 2 and a count of 1.
    call.lstOperands = {u"Mixer"_qs, u"D0"_qs, u"#speed"_qs, u"K10"_qs};
    call.lstDataTypes = {0, 2, 2, 2};
    call.lstSkipFlags = {0, 0, 0, 1};
    QMap<QString, int> elements;
    EXPECT_EQ(CollectILElements(call, &elements), 1);
    EXPECT_EQ(elements, (QMap<QString, int>{{u"D0"_qs, 2}}));
    EXPECT_EQ(FirstILWord(u"  \tLD,X0"_qs), u"LD"_qs);
    EXPECT_EQ(FirstILWord(u"OUT//Y0"_qs), u"OUT"_qs);
    EXPECT_EQ(FirstILWord(u"  // note"_qs), QString());
}

} // namespace
