// The SFC editor's text helpers against the step ranges of real models.

#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "compiler/sfcstring/sfcstringhelper.h"
#include "dobrin/dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

TEST(SFCStringHelperTest, StepNumbersAndRanges) {
    dobrintest::ModelInterfaces mr410 = dobrintest::OpenModel(QStringLiteral("MR410"));
    dobrintest::ModelInterfaces mr935 = dobrintest::OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(mr410.hardware && mr935.hardware);
    // Both outputs start at 99, which is neither bound of these models, so a call that wrote
    // nothing would show.
    quint32 lowest = 99, highest = 99;
    CSFCStringHelper::GetSFCRange(lowest, highest, mr410.hardware.get());
    EXPECT_EQ(lowest, 0u);
    EXPECT_EQ(highest, 1023u);
    CSFCStringHelper::GetSFCRange(lowest, highest, mr935.hardware.get());
    EXPECT_EQ(highest, 4095u);
    // highest still holds 4095 from the call before, so reading 0 proves that a null hardware
    // pointer resets the output instead of leaving the old range in place.
    CSFCStringHelper::GetSFCRange(lowest, highest, nullptr);
    EXPECT_EQ(highest, 0u);

    EXPECT_EQ(CSFCStringHelper::GetSFCStepNumber(QStringLiteral("S20")), 20);
    EXPECT_EQ(CSFCStringHelper::GetSFCStepNumber(QStringLiteral(" s7 ")), 7);
    // The whole text has to be one plain step address. Another letter, S without digits, an index
    // or bit suffix, a word that merely starts with S and an empty text all give -1.
    for (const char* bad : {"M20", "S", "S2Z1", "S1.2", "Step", ""})
        EXPECT_EQ(CSFCStringHelper::GetSFCStepNumber(QString::fromLatin1(bad)), -1) << bad;

    struct Case {
        int number, kind;
        bool small, large;
    };
    // Kind 0 takes 0 to 19 and kind 1 takes 20 up to the model's highest step, so 19 and 20 swap
    // results between them. 1024 with kind 1 fails on MR410, which ends at 1023, and passes on
    // MR935, which ends at 4095.
    const Case cases[] = {{0, 0, true, true},     {19, 0, true, true},    {20, 0, false, false},
                          {19, 1, false, false},  {20, 1, true, true},    {1023, 1, true, true},
                          {1024, 1, false, true}, {4095, 1, false, true}, {4096, 1, false, false},
                          {-1, 1, false, false},  {500, 4, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CSFCStringHelper::CheckIDInRange(c.number, c.kind, mr410.hardware.get()), c.small)
            << c.number << " kind " << c.kind;
        EXPECT_EQ(CSFCStringHelper::CheckIDInRange(c.number, c.kind, mr935.hardware.get()), c.large)
            << c.number << " kind " << c.kind;
    }
    EXPECT_FALSE(CSFCStringHelper::CheckIDInRange(20, 1, nullptr));
}

TEST(SFCStringHelperTest, StepTextsNamesAndChecks) {
    dobrintest::ModelInterfaces mr410 = dobrintest::OpenModel(QStringLiteral("MR410"));
    CGVTList symbols;
    symbols.Add(std::make_unique<CGVTItem>(QStringLiteral("Filling"), QStringLiteral("S25")));
    symbols.Add(std::make_unique<CGVTItem>(QStringLiteral("Motor"), QStringLiteral("Y0")));
    QString address;
    EXPECT_TRUE(CSFCStringHelper::Get_S_String(address, QStringLiteral("s30"), &symbols));
    EXPECT_EQ(address, QStringLiteral("S30"));
    EXPECT_TRUE(CSFCStringHelper::Get_S_String(address, QStringLiteral("Filling"), &symbols));
    EXPECT_EQ(address, QStringLiteral("S25"));
    // The marker text shows that a failed call leaves the caller's string alone, whether the
    // symbol stands for something other than a step or there is no symbol list to search.
    address = QStringLiteral("kept");
    EXPECT_FALSE(CSFCStringHelper::Get_S_String(address, QStringLiteral("Motor"), &symbols));
    EXPECT_FALSE(CSFCStringHelper::Get_S_String(address, QStringLiteral("Filling"), nullptr));
    EXPECT_EQ(address, QStringLiteral("kept"));

    // An empty result means the name is accepted. E0133 refuses the form of a name, such as a
    // leading digit, a device address or a keyword; E0134 refuses a well-formed name that the
    // symbol list already holds.
    EXPECT_TRUE(CSFCStringHelper::IsLADString(QStringLiteral("Lad_1"), &symbols).isEmpty());
    EXPECT_EQ(CSFCStringHelper::IsLADString(QStringLiteral("1Lad"), &symbols), QStringLiteral("E0133"));
    EXPECT_EQ(CSFCStringHelper::IsLADString(QStringLiteral("M100"), &symbols), QStringLiteral("E0133"));
    EXPECT_EQ(CSFCStringHelper::IsLADString(QStringLiteral("IF"), &symbols), QStringLiteral("E0133"));
    EXPECT_EQ(CSFCStringHelper::IsLADString(QStringLiteral("Motor"), &symbols), QStringLiteral("E0134"));

    IHardwareDobrin* hw = mr410.hardware.get();
    // The answer is a string, either the word true or a message code, so it must be compared as
    // text and not tested for being empty.
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("S5"), 0, hw, &symbols),
              QStringLiteral("true"));
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("S25"), 0, hw, &symbols),
              QStringLiteral("E0132"));
    // The range check applies to the address behind the symbol: Filling stands for S25, which lies
    // within 20 to 1023.
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("Filling"), 1, hw, &symbols),
              QStringLiteral("true"));
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("S2000"), 1, hw, &symbols),
              QStringLiteral("E0132"));
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("Y0"), 5, hw, &symbols),
              QStringLiteral("E0131"));
    // Kind 5 insists on a step address but not on the model's range, so S2000 passes here although
    // kind 1 refused it.
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("S2000"), 5, hw, &symbols),
              QStringLiteral("true"));
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("Lad_2"), 2, hw, &symbols),
              QStringLiteral("true"));
    EXPECT_EQ(CSFCStringHelper::CheckSFCString(QStringLiteral("Motor"), 2, hw, &symbols),
              QStringLiteral("E0134"));
}

TEST(SFCStringHelperTest, ReplaceByCaseAndWholeWord) {
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        int matchCase, wholeWord;
        const char* expected;
    };
    // The scan goes on behind each replacement: in aaa the first two letters become b and the last
    // a stays, giving ba. An underscore counts as part of a word, so S20_A is no whole-word match,
    // while a bracket ends one. An empty search text changes nothing.
    const Case cases[] = {
        {"S20 s20 S200", "S20", "S30", 1, 0, "S30 s20 S300"},
        {"S20 s20 S200", "s20", "S30", 0, 0, "S30 S30 S300"},
        {"S20 s20 S200", "S20", "S30", 0, 1, "S30 S30 S200"},
        {"XS20 S20_A (S20)", "S20", "S1", 1, 1, "XS20 S20_A (S1)"},
        {"aaa", "aa", "b", 1, 0, "ba"},
        {"abc", "", "x", 1, 0, "abc"},
        {"M0", "M0", "", 1, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSFCStringHelper::GetReplaceString(QString::fromLatin1(c.text), QString::fromLatin1(c.find),
                                                     QString::fromLatin1(c.replace), c.matchCase,
                                                     c.wholeWord),
                  QString::fromLatin1(c.expected))
            << c.text << " / " << c.find;
}

} // namespace
