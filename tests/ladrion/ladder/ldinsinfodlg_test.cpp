// The instruction help pop-up: its four lines, the operand it shows in bold and its activation notices.
#include "ldtestsupport.h"

#include "ladrion/ladder/kindnames.h"
#include "ladrion/ladder/ldinsinfodlg.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using namespace ldtest;

// The popup takes the recorder as its view, so the notices it sends can be counted there. The
// recorder is declared first: members are built in order and destroyed in reverse, so it outlives
// the popup that holds its address.
class LDInsInfoDlgTest : public ::testing::Test {
protected:
    // Three operands: a D word, a constant-or-D word and an unknown type; labels by name or description.
    void Fill(const QString& name, int current) {
        // The lists run in parallel, one entry per operand. The second operand has an empty name,
        // so its description "target" becomes its label. In the kind masks bit 7 shows as D and
        // bit 0 as the constant.
        popup.SetData(name, QStringLiteral("Syntax"), {1u << 7, (1u << 7) | 1u, 1u << 7}, {0x04, 0x18, 0x200},
                      {QStringLiteral("source\r\nword"), QStringLiteral("target"), QStringLiteral("mode")},
                      current, {QStringLiteral("S"), QString(), QStringLiteral("n")}, {});
    }

    MessageRecorder view;
    CLDInsInfoDlg popup{&view};
};

TEST_F(LDInsInfoDlgTest, LinesShowTheCurrentOperand) {
    // The constant's name must be known before the kinds line is read, because "DINT K|D" below
    // spells bit 0 with it.
    SetConstantKindName(QStringLiteral("K"));
    Fill(QStringLiteral("MOVX"), 1);
    int width = 0, height = 0;
    popup.LayoutTexts(width, height);
    EXPECT_EQ(popup.GetLines(),
              (QStringList{"Syntax[1/3]", "MOVX [S] [target] [n]", "source\nword", "INT D"}));
    const QFontMetrics bold(
        QFont(popup.GetNormalFont().family(), popup.GetNormalFont().pointSize(), QFont::Bold));
    // Four entries plus the line break make five text lines, each 5 pixels taller than the bold
    // font, with 5 more at the end. A bold height of 16 gives 5 * 21 + 5 = 110.
    EXPECT_EQ(height, 5 * (bold.height() + 5) + 5); // one line break in the description
    EXPECT_LE(width, CLDInsInfoDlg::kMaxWidth);

    // The name is matched without regard to case and operands count from 1.
    EXPECT_TRUE(popup.SelectOperand(QStringLiteral("movx"), 2));
    EXPECT_EQ(popup.GetLines()[3], QStringLiteral("DINT K|D"));
    EXPECT_TRUE(popup.SelectOperand(QStringLiteral("MOVX"), 3));
    EXPECT_EQ(popup.GetTypeWord(), QStringLiteral("--")); // no tested type bit
    EXPECT_FALSE(popup.SelectOperand(QStringLiteral("MOV"), 1));
    EXPECT_FALSE(popup.SelectOperand(QStringLiteral("MOVX"), 0));
    EXPECT_FALSE(popup.SelectOperand(QStringLiteral("MOVX"), 4));
    // The three refused calls leave the operand chosen last, 3, in place.
    EXPECT_EQ(popup.GetCurrentIndex(), 3);
}

TEST_F(LDInsInfoDlgTest, FixedKindsOfAscAndModrw) {
    // The operand's own mask holds just bit 7, yet a fixed list of kinds appears: the
    // instruction's name, in either case, overrides the mask.
    Fill(QStringLiteral("modrw"), 3);
    EXPECT_EQ(popup.GetKindsPart(), QStringLiteral("1|2|3|4|5|6|15|16"));
    Fill(QStringLiteral("ASC"), 1);
    EXPECT_EQ(popup.GetTypeWord(), QStringLiteral("STRING"));
    EXPECT_EQ(popup.GetKindsPart(), QStringLiteral("STRING"));
}

TEST_F(LDInsInfoDlgTest, NarrowSyntaxLineKeepsOnlyTheBoldOperand) {
    Fill(QStringLiteral("MOVX"), 2);
    const SyntaxParts narrow = popup.GetSyntaxParts(10);
    EXPECT_EQ(narrow.before, QStringLiteral("... "));
    EXPECT_EQ(narrow.current, QStringLiteral("[target]"));
    EXPECT_EQ(narrow.after, QString());
    // The first operand has nothing before it, so even a narrow line gets no dots.
    Fill(QStringLiteral("MOVX"), 1);
    EXPECT_EQ(popup.GetSyntaxParts(10).before, QString());
    const SyntaxParts wide = popup.GetSyntaxParts(2000);
    EXPECT_EQ(wide.before + wide.current + wide.after, QStringLiteral("[S] [target] [n]"));
}

TEST_F(LDInsInfoDlgTest, ActivationIsKeptAndReported) {
    popup.OnActivate(true);
    EXPECT_TRUE(popup.IsActive());
    popup.OnActivate(false);
    EXPECT_FALSE(popup.IsActive());
    EXPECT_EQ(view.TakeCount(WM_POPUP_ACTIVATE), 2);
}

} // namespace
