// Structured text: functions called inside expressions and as statements, in their base and typed forms,
// with positional and named arguments.
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

using Sim::OPERROR_DIVIDE_BY_ZERO;
using Sim::OPERROR_VALUE;

// Each of these types fills two V words, hence the steps of two. The cases name the locals as #a,
// #r and #big but set and check them by address, so a changed address here has to change there
// too. The array case relies on the neighbours: #a[1] is V2 and #r[1] is V4.
const std::vector<ProgramUnit::Local> kStLocals = {
    {"a", ZQM_DATA_DINT, "V0"}, {"r", ZQM_DATA_REAL, "V2"}, {"big", ZQM_DATA_DINT, "V4"}};

TEST(StructuredText, FunctionsGiveTheirValueInsideExpressions) {
    // The expected values follow from the operand widths. IABS(-32768) has no positive word and
    // stays -32768, so adding ABS(-5) gives -32763. DINT_TO_INT keeps 70000 - 65536 = 4464. ISHR
    // fills with zeros even for a signed operand: -2 is 0xFFFE and becomes 0x7FFF, 32767.
    // REAL_TO_INT cuts 2.7 to 2, while the AUTO form rounds halves away from zero, 2.5 to 3 and
    // -2.5 to -3.
    RunCases(
        {
            {"abs, and the typed form wraps the smallest word",
             "D0 := ABS(D1) + IABS(D2);\n",
             {{"D1", 'w', -5}, {"D2", 'w', -32768}},
             {{"D0", 'w', -32763}}},
            {"max and min, positional and named",
             "D0 := MAX(D1, D2) * 2;\nD3 := MIN(IN1 := D1, IN2 := D2);\n",
             {{"D1", 'w', 7}, {"D2", 'w', -3}},
             {{"D0", 'w', 14}, {"D3", 'w', -3}}},
            {"sel by a bit",
             "D0 := SEL(X0, D1, D2);\n",
             {{"X0", 'b', 1}, {"D1", 'w', 1}, {"D2", 'w', 2}},
             {{"D0", 'w', 2}}},
            {"real to int cut and rounded",
             "D10 := REAL_TO_INT(2.7);\nD11 := REAL_TO_INT_AUTO(2.5);\nD12 := REAL_TO_INT_AUTO(-2.5);\n",
             {},
             {{"D10", 'w', 2}, {"D11", 'w', 3}, {"D12", 'w', -3}}},
            {"a double word to a word keeps the low word",
             "D0 := DINT_TO_INT(#big);\n",
             {{"V4", 'd', 70000}},
             {{"D0", 'w', 4464}}},
            {"shifts in a word",
             "D0 := SHL(D1, 4);\nD2 := ISHR(D3, 1);\n",
             {{"D1", 'u', 0x0FFF}, {"D3", 'w', -2}},
             {{"D0", 'u', 0xFFF0}, {"D2", 'w', 32767}}},
            {"comparison functions joined",
             "Y0 := GREATER(D1, D2) AND EQUAL(D1, 7);\nY1 := RLESS(#r, 0.0);\n",
             {{"D1", 'w', 7}, {"D2", 'w', 3}, {"V2", 'r', 0.5}},
             {{"Y0", 'b', 1}, {"Y1", 'b', 0}}},
            {"dadd wraps at 32 bits",
             "#a := DADD(#a, 1);\n",
             {{"V0", 'd', 2147483647}},
             {{"V0", 'd', -2147483648.0}}},
            {"real functions", "#r := POWER(2.0, 10.0) + SQT(16.0);\n", {}, {{"V2", 'r', 1028}}},
            {"a function in a condition",
             "IF ABS(D1) > 3 THEN D0 := 1; ELSE D0 := 2; END_IF;\n",
             {{"D1", 'w', -4}},
             {{"D0", 'w', 1}}},
            {"a function as a statement writes its OUT",
             "IABS(D1, D2);\nIABS(IN := D1, OUT => D3);\n",
             {{"D1", 'w', -9}},
             {{"D2", 'w', 9}, {"D3", 'w', 9}}},
            {"an index steps by the width of a 32-bit or real array",
             "#a[D0] := 5;\n#r[1] := 1.5;\nD1 := D2[D0];\n",
             {{"D0", 'w', 1}, {"D3", 'w', 9}},
             {{"V2", 'd', 5}, {"V4", 'r', 1.5}, {"D1", 'w', 9}}},
            {"logarithm of zero", "D0 := 1;\n#r := LN(0.0);\n", {}, {}, 1, OPERROR_VALUE, 1},
            {"division by zero", "D0 := DIV(D1, D2);\n", {{"D1", 'w', 5}}, {}, 1, OPERROR_DIVIDE_BY_ZERO, 0},
        },
        QStringLiteral("MR935"), kStLocals, FILE_TYPE_ST);
}

// The monitor shows a user table's variable at its element: the program has to write there.
TEST(StructuredText, UserTableVariablesAreTheirElements) {
    InstructionRun run;
    // The lambda returns nothing because ASSERT_TRUE leaves by a plain return. That return ends
    // only the lambda, so after a failed step the test body goes on, already marked as failed.
    const auto add = [&run](const char* name, const char* type, const char* element) {
        CVarItem* item = run.Hub().GetAllVarData()->AddVar(QString::fromLatin1(name));
        ASSERT_TRUE(item->SetDataTypeByText(QString::fromLatin1(type)));
        item->m_strAddress = QString::fromLatin1(element);
        ASSERT_TRUE(item->UpdateInitValue(nullptr));
        item->UpdateElem(nullptr);
    };
    add("count", "INT", "D100");
    // A DINT takes two words, so totals[i] lies at D200 + 2 * i and totals[2] at D204, the last of
    // the three.
    add("totals", "DINT[3]", "D200");
    // The program text declares neither name; both have to be in the hub's variable data before
    // Load compiles it.
    const QString messages = run.Load({ProgramUnit{"MAIN", FILE_TYPE_ST, FILE_CATEGORY_MAIN,
                                                   "count := count + 1;\ntotals[2] := count * 1000;\n"}});
    ASSERT_TRUE(messages.isEmpty()) << messages.toStdString();
    // One scan runs both statements in order, so the second already sees 42. The product 42000
    // exceeds a signed word; wrapped at 16 bits it would arrive in D204 as -23536.
    run.Set({"D100", 'w', 41});
    ASSERT_EQ(run.Scan().code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D100", 'w', 0}), 42);
    EXPECT_EQ(run.Get({"D204", 'd', 0}), 42000);
}

} // namespace
