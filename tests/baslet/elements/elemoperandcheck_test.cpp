/*
 * Runs operand texts through the address check, which recognises the form, tests it against the
 * ranges of a hardware model and rewrites accepted text in canonical form. The model is either
 * passed in as a pair of fakes or taken from the data hub, which supplies it only while the hub
 * exists. Without a model the form is still checked but register ranges are not. The small
 * predicates at the end look at the text alone.
 */
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/symbolnameparser.h"

#include "fakedobrin.h"

#include <gtest/gtest.h>

namespace {

// One operand and all that the check reports about it. In a refused case the result equals the
// input, while reg and symType still describe whatever form was recognised.
struct CheckCase {
    const char* text;
    int valid;
    const char* result; // the text afterwards
    const char* reg;
    int symType;
};

void ExpectCheck(IHardwareDobrin* hardware, IInstructionDobrin* instruction, const CheckCase& c) {
    QString text = QString::fromLatin1(c.text);
    // Both outputs start with values the check would not produce, so a call that returned early
    // without filling them would fail here, including for refused text.
    QString reg = QStringLiteral("unset");
    int symType = -1;
    EXPECT_EQ(CheckAndFormatElemAddr(hardware, instruction, text, &reg, &symType), c.valid) << c.text;
    EXPECT_EQ(text, QString::fromLatin1(c.result)) << c.text;
    EXPECT_EQ(reg, QString::fromLatin1(c.reg)) << c.text;
    EXPECT_EQ(symType, c.symType) << c.text;
}

TEST(ElemOperandCheck, AcceptsModelOperandsInCanonicalFormAndKeepsRefusedText) {
    FakeHardwareDobrin hardware; // X, Y 0-255 octal, M and D 0-7999, Z 0-15, LM and V present
    FakeInstructionDobrin instruction;
    // Canonical form is upper case without leading zeros, as in d0100 to D100. X and Y numbers are
    // octal: Y377 is 255 and passes, Y400 is 256 and doesn't, and X18 has a digit that octal
    // lacks. A K prefix takes 1 to 8 groups of four bits, so K8M7990 would need M7990 to M8021,
    // beyond M7999. Bit numbers of a word end at 15.
    const CheckCase cases[] = {
        {"d0100", 1, "D100", "D", SYM_ELEM},
        {"x017", 1, "X17", "X", SYM_ELEM},
        {"Y377", 1, "Y377", "Y", SYM_ELEM},
        {"sm010", 1, "SM10", "SM", SYM_ELEM},
        {"k4m0", 1, "K4M0", "M", SYM_KN},
        {"K2X010", 1, "K2X10", "X", SYM_KN},
        {"d100z02", 1, "D100Z2", "D", SYM_ELEM_Z},
        {"k2m10z1", 1, "K2M10Z1", "M", SYM_KN_Z},
        {"D100.5", 1, "D100.5", "D", SYM_WORD_BIT},
        {"D100.15", 1, "D100.15", "D", SYM_WORD_BIT},
        {"d100d05", 1, "D100D5", "D", SYM_ELEM_D},
        {"D100D255", 1, "D100D255", "D", SYM_ELEM_D},
        // Refusals: the text stays as typed, the out values are filled.
        {"", 0, "", "", SYM_EMPTY},
        {"K10", 0, "K10", "", SYM_CONST_K},
        {"pump", 0, "pump", "", SYM_SYMBOL},
        {"LM10", 0, "LM10", "LM", SYM_ELEM},
        {"v0", 0, "v0", "V", SYM_ELEM},
        {"X18", 0, "X18", "X", SYM_ELEM},
        {"Y400", 0, "Y400", "Y", SYM_ELEM},
        {"D8000", 0, "D8000", "D", SYM_ELEM},
        {"D99999999999", 0, "D99999999999", "D", SYM_ELEM},
        {"K9M0", 0, "K9M0", "M", SYM_KN},
        {"K0M0", 0, "K0M0", "M", SYM_KN},
        {"K8M7990", 0, "K8M7990", "M", SYM_KN},
        {"D100Z16", 0, "D100Z16", "D", SYM_ELEM_Z},
        {"K2M0Z16", 0, "K2M0Z16", "M", SYM_KN_Z},
        {"D100.16", 0, "D100.16", "D", SYM_WORD_BIT},
        {"D8000.1", 0, "D8000.1", "D", SYM_WORD_BIT},
        {"D100D256", 0, "D100D256", "D", SYM_ELEM_D},
        {"D8000D1", 0, "D8000D1", "D", SYM_ELEM_D},
    };
    for (const CheckCase& c : cases)
        ExpectCheck(&hardware, &instruction, c);
}

TEST(ElemOperandCheck, RangeEdgesFollowTheModel) {
    FakeHardwareDobrin hardware;
    FakeInstructionDobrin instruction;
    // A bit group of 8 digits from M0 ends at M31.
    hardware.ranges["M"] = {0, 30, 10};
    // The group needs 32 bits, M0 to M31, so a range ending at 30 is one bit short.
    ExpectCheck(&hardware, &instruction, {"K8M0", 0, "K8M0", "M", SYM_KN});
    hardware.ranges["M"] = {0, 31, 10};
    ExpectCheck(&hardware, &instruction, {"K8M0", 1, "K8M0", "M", SYM_KN});
    // X17 is offset 15.
    hardware.ranges["X"] = {0, 14, 8};
    ExpectCheck(&hardware, &instruction, {"X17", 0, "X17", "X", SYM_ELEM});
    hardware.ranges["X"] = {0, 15, 8};
    ExpectCheck(&hardware, &instruction, {"X17", 1, "X17", "X", SYM_ELEM});
    // An index register the model lacks makes every indexed form invalid.
    hardware.ranges.remove("Z");
    ExpectCheck(&hardware, &instruction, {"D0Z0", 0, "D0Z0", "D", SYM_ELEM_Z});
    // The extended index range lifts the 255 limit of a D index.
    instruction.bExtendIndex = 1;
    ExpectCheck(&hardware, &instruction, {"D100D300", 1, "D100D300", "D", SYM_ELEM_D});
    // The same operand without an instruction model falls back to the 255 limit, even though the
    // hardware is still given.
    ExpectCheck(&hardware, nullptr, {"D100D300", 0, "D100D300", "D", SYM_ELEM_D});
}

TEST(ElemOperandCheck, ReadsTheModelTheDataHubHolds) {
    FakeHardwareDobrin hardware;
    FakeInstructionDobrin instruction;
    instruction.bExtendIndex = 1;
    {
        // The inner block controls the hub's lifetime; what follows it depends on the hub having
        // been destroyed.
        CDataManageCenter hub;
        hub.SetDobrin(&hardware, &instruction, nullptr);
        // D7999 is the last register of the range and index 300 needs the extended range, so
        // accepting this shows that both models are read from the hub.
        QString text = "d7999d300";
        EXPECT_EQ(CheckAndFormatElemAddr(text), 1);
        EXPECT_EQ(text, "D7999D300");
        text = "D8000";
        EXPECT_EQ(CheckAndFormatElemAddr(text), 0);
    }
    // The hub is gone: no model, only the forms count and D index limit holds again.
    EXPECT_EQ(g_GetElemInstructionModel(), nullptr);
    QString text = "D8000";
    EXPECT_EQ(CheckAndFormatElemAddr(text), 1);
    text = "D0D300";
    EXPECT_EQ(CheckAndFormatElemAddr(text), 0);
}

TEST(ElemOperandCheck, Predicates) {
    for (const char* text : {"D100", "K4M0", "D100Z2", "K2M10Z1", "D100D5", "lm3"})
        EXPECT_EQ(IsElementAddressText(text), 1) << text;
    // Word bits and constants don't count as element addresses, although D100.5 passes the full
    // check.
    for (const char* text : {"D100.5", "K10", "16#FF", "pump", ""})
        EXPECT_EQ(IsElementAddressText(text), 0) << text;

    EXPECT_EQ(IsLMOrVAddress("lm3"), 1);
    EXPECT_EQ(IsLMOrVAddress("V0"), 1);
    EXPECT_EQ(IsLMOrVAddress("M3"), 0);
    // A leading L is not enough; the text must be a register name followed by a number.
    EXPECT_EQ(IsLMOrVAddress("Level"), 0);

    // An empty text has no digit that could be wrong, so it passes; callers needing at least one
    // digit must test that themselves.
    EXPECT_EQ(IsOctalDigits(""), 1);
    EXPECT_EQ(IsOctalDigits("01234567"), 1);
    EXPECT_EQ(IsOctalDigits("18"), 0);
    EXPECT_EQ(IsOctalDigits("7a"), 0);
}

} // namespace
