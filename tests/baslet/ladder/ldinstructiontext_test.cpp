/*
 * Checks the text side of a ladder element: how its kind and m_strText combine into an instruction
 * line, and how that line is split, renamed, searched and rebuilt from a check result. Some kinds
 * supply the mnemonic themselves and hold only operands in the text, while others keep the whole
 * instruction there, so the same text can read differently by kind. Operand comments come from a
 * local variable table instead of the element.
 */
#include "baslet/core/checkresult.h"
#include "ldtesthelpers.h"

#include <gtest/gtest.h>

namespace {

// The element is not placed in any CLDData, so these tests depend on its kind and text alone.
CLDElementPtr Make(int kind, const QString& text) {
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    elem->m_strText = text;
    return elem;
}

struct KindCase {
    int kind;
    const char* text;
    const char* mnemonic;
    const char* line;
};

TEST(LDInstructionTextTest, MnemonicAndWholeLineOfEveryKind) {
    const KindCase cases[] = {
        {0, "X0", "LD", "LD X0"},
        {1, "X1", "LDI", "LDI X1"},
        {2, "X9", "EU", "EU"},
        {3, "", "ED", "ED"},
        {4, "S20", "STL", "STL S20"},
        {5, "MOV K10 D0", "MOV", "MOV K10 D0"},
        {6, "Y0", "OUT", "OUT Y0"},
        {7, "", "", ""},
        {8, "", "", ""},
        {9, "", "INV", "INV"},
        {10, "LD= D0 K5", "LD=", "LD= D0 K5"},
        {11, "first note\r\nsecond", "first", "first note\r\nsecond"},
        {12, "X0", "LDP", "LDP X0"},
        {13, "X0", "LDF", "LDF X0"},
    };
    // Kinds 2, 3 and 9 give a bare mnemonic, so the X9 stored for kind 2 does not appear. Kinds 5,
    // 10 and 11 take the first word of the text as the name; for a note that is simply its first
    // word, and its line break survives in the whole line.
    for (const KindCase& c : cases) {
        CLDElementPtr elem = Make(c.kind, QString::fromUtf8(c.text));
        EXPECT_EQ(elem->GetInstructionName(), QString::fromUtf8(c.mnemonic)) << c.kind;
        EXPECT_EQ(elem->GetWholeInstruction(), QString::fromUtf8(c.line)) << c.kind;
    }
}

TEST(LDInstructionTextTest, OperandsKeepQuotedBlanks) {
    QStringList operands;
    // The same list is passed to each call, and GetParamList replaces its content instead of
    // appending.
    Make(5, QStringLiteral("MOV K10 D0"))->GetParamList(operands);
    EXPECT_EQ(operands, (QStringList{QStringLiteral("K10"), QStringLiteral("D0")}));
    Make(5, QStringLiteral("SEND \"a b  c\" D0"))->GetParamList(operands);
    EXPECT_EQ(operands, (QStringList{QStringLiteral("\"a b  c\""), QStringLiteral("D0")}));
    // Kind 6 stores no mnemonic, so T0 is already the first operand, and the double blank does not
    // produce an empty one.
    Make(6, QStringLiteral("T0  K10"))->GetParamList(operands);
    EXPECT_EQ(operands, (QStringList{QStringLiteral("T0"), QStringLiteral("K10")}));
}

TEST(LDInstructionTextTest, CallTransAndTitle) {
    // The call test ignores case but needs kind 5, while the TRANS test is case-sensitive.
    EXPECT_TRUE(Make(5, QStringLiteral("call P1"))->IsCallIns());
    EXPECT_FALSE(Make(10, QStringLiteral("CALL P1"))->IsCallIns());
    EXPECT_TRUE(Make(5, QStringLiteral("TRANS"))->IsTrans());
    EXPECT_FALSE(Make(5, QStringLiteral("trans"))->IsTrans());
    // With true, the title of a CALL is the name it calls, falling back to the mnemonic when no
    // operand follows.
    EXPECT_EQ(Make(5, QStringLiteral("CALL P1 D0"))->GetFbTitle(true), QStringLiteral("P1"));
    EXPECT_EQ(Make(5, QStringLiteral("CALL"))->GetFbTitle(true), QStringLiteral("CALL"));
    EXPECT_EQ(Make(5, QStringLiteral("TON T0 K1"))->GetFbTitle(false), QStringLiteral("TON"));
    EXPECT_TRUE(Make(5, QStringLiteral("MCR N0"))->CanConnectMother());
    EXPECT_FALSE(Make(6, QStringLiteral("Y0"))->CanConnectMother());
    EXPECT_TRUE(Make(0, QStringLiteral("X0"))->CanConnectMother());
}

TEST(LDInstructionTextTest, SwitchAddrSymbolLeavesMnemonicAndCalledNameAlone) {
    const QStringList from{QStringLiteral("P1"), QStringLiteral("X0")};
    const QStringList to{QStringLiteral("Prog"), QStringLiteral("Start")};
    CLDElementPtr call = Make(5, QStringLiteral("CALL P1 X0"));
    // The two lists are matched by index. P1 is in the list but names the called program, so only
    // X0 changes. The second run answers 0 because Start is not a word to replace.
    EXPECT_EQ(call->SwitchAddrSymbol(from, to), 1);
    EXPECT_EQ(call->m_strText, QStringLiteral("CALL P1 Start"));
    EXPECT_EQ(call->SwitchAddrSymbol(from, to), 0);

    CLDElementPtr contact = Make(0, QStringLiteral("P1"));
    contact->m_dwMark = 0;
    // In a contact P1 is an ordinary operand and is replaced; a change also sets m_dwMark.
    EXPECT_EQ(contact->SwitchAddrSymbol(from, to), 1);
    EXPECT_EQ(contact->m_strText, QStringLiteral("Prog"));
    EXPECT_EQ(contact->m_dwMark, 1u);

    // An empty partner keeps the word; a partner missing at the index is an error and changes nothing.
    CLDElementPtr coil = Make(6, QStringLiteral("X0"));
    EXPECT_EQ(coil->SwitchAddrSymbol(from, {QStringLiteral("Prog"), QString()}), 0);
    EXPECT_EQ(coil->SwitchAddrSymbol(from, {QStringLiteral("Prog")}), -1);
    EXPECT_EQ(coil->m_strText, QStringLiteral("X0"));
}

TEST(LDInstructionTextTest, InstructionFromCheckResult) {
    struct Case {
        uint16_t kind;
        const char* word;
        QStringList operands;
        const char* expected;
    };
    const Case cases[] = {
        {10, "ORI", {QStringLiteral("X1")}, "LDI X1"},
        {10, "BAND", {}, "BLD"},
        {10, "BORI", {}, "BLDI"},
        {10, "AND=", {QStringLiteral("D0"), QStringLiteral("K1")}, "LD= D0 K1"},
        {10, "OR<>", {QStringLiteral("D0"), QStringLiteral("D1")}, "LD<> D0 D1"},
        {5, "MOV", {QStringLiteral("K1"), QStringLiteral("D0")}, "MOV K1 D0"},
        {3, "MOV", {QStringLiteral("K1")}, "K1"},
        {3, "MOV", {}, ""},
    };
    // For kind 10 a leading AND or OR becomes LD while the rest of the word stays: ORI gives LDI,
    // BAND gives BLD and OR<> gives LD<>. Kind 5 joins word and operands unchanged, and kind 3
    // drops the word and keeps the operand.
    for (const Case& c : cases) {
        tagCheckResult result;
        result.wCheckKind = c.kind;
        result.strInstruction = QString::fromUtf8(c.word);
        result.lstOperands = c.operands;
        EXPECT_EQ(CLDElement::GetInsByCheckRet(result, 0), QString::fromUtf8(c.expected)) << c.word;
    }
    tagCheckResult ori;
    ori.wCheckKind = 10;
    ori.strInstruction = QStringLiteral("ORI");
    ori.lstOperands = {QStringLiteral("X1")};
    CLDElementPtr elem = Make(10, QStringLiteral("old"));
    elem->SetCheckResult(ori, 0);
    EXPECT_EQ(elem->m_strText, QStringLiteral("LDI X1"));
}

TEST(LDInstructionTextTest, FindInElementText) {
    CLDElementPtr mov = Make(5, QStringLiteral("MOV K10 D0"));
    // The flags are match case, then whole word. D alone fails as a whole word because the text
    // only has it inside D0, and an empty search text finds nothing.
    EXPECT_TRUE(mov->DoFind(QStringLiteral("d0"), false, false));
    EXPECT_FALSE(mov->DoFind(QStringLiteral("d0"), true, false));
    EXPECT_FALSE(mov->DoFind(QStringLiteral("D"), false, true));
    EXPECT_TRUE(mov->DoFind(QStringLiteral("D0"), false, true));
    EXPECT_FALSE(mov->DoFind(QString(), false, false));
    EXPECT_FALSE(Make(0, QString())->DoFind(QStringLiteral("X"), false, false));
    // A whole part of a structure path matches a whole-word search.
    EXPECT_TRUE(Make(0, QStringLiteral("arr[3]"))->DoFind(QStringLiteral("3"), false, true));
}

} // namespace

namespace {

TEST(LDInstructionTextTest, OperandCommentsFromTheLocalTable) {
    CLVTList locals;
    locals.Add(std::make_unique<CLVTItem>(QStringLiteral("speed"), PARAM_IO_TEMP, 4, QStringLiteral("D0"),
                                          QStringLiteral("motor speed")));
    // A # prefix looks the operand up by variable name, and without it the lookup goes by the
    // address, here D0. A null table or an unknown name gives an empty comment, not an error.
    EXPECT_EQ(CLDElement::GetComment(QStringLiteral("#speed"), &locals, nullptr),
              QStringLiteral("motor speed"));
    EXPECT_EQ(CLDElement::GetComment(QStringLiteral("D0"), &locals, nullptr), QStringLiteral("motor speed"));
    EXPECT_EQ(CLDElement::GetComment(QStringLiteral("#speed"), nullptr, nullptr), QString());
    EXPECT_EQ(CLDElement::GetComment(QStringLiteral("#other"), &locals, nullptr), QString());
    EXPECT_EQ(CLDElement::GetComment(QString(), &locals, nullptr), QString());
    EXPECT_EQ(CLDElement::GetComment(QStringLiteral("D1"), &locals, nullptr), QString());
}

} // namespace
