// Structured text: functions called inside expressions and as statements, in their base and typed forms,
// with positional and named arguments.
#include "baslet/elements/elementtypes.h"
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

using Sim::OPERROR_DIVIDE_BY_ZERO;
using Sim::OPERROR_VALUE;

const std::vector<ProgramUnit::Local> kStLocals = {
    {"a", ZQM_DATA_DINT, "V0"}, {"r", ZQM_DATA_REAL, "V2"}, {"big", ZQM_DATA_DINT, "V4"}};

TEST(StructuredText, FunctionsGiveTheirValueInsideExpressions) {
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
            {"logarithm of zero", "D0 := 1;\n#r := LN(0.0);\n", {}, {}, 1, OPERROR_VALUE, 1},
            {"division by zero", "D0 := DIV(D1, D2);\n", {{"D1", 'w', 5}}, {}, 1, OPERROR_DIVIDE_BY_ZERO, 0},
        },
        QStringLiteral("MR935"), kStLocals, FILE_TYPE_ST);
}

} // namespace

// A unit's parameters take their arguments by place or by name: the inputs before it runs, the outputs
// and the in-outs back after.
TEST(StructuredText, AUnitCallHandsItsArgumentsToTheParameters) {
    InstructionRun run;
    ASSERT_EQ(run.Load({
                  {"MAIN",
                   FILE_TYPE_ST,
                   FILE_CATEGORY_MAIN,
                   "SBR_SCALE(D0 * 2, D1, #big);\nSBR_SCALE(OUT_VAL => D3, IN_VAL := 7, TOTAL := #big);\n",
                   {},
                   0,
                   {{"big", ZQM_DATA_DINT, "V4"}}},
                  {"SBR_SCALE",
                   FILE_TYPE_IL,
                   FILE_CATEGORY_SUB,
                   "LD SM0\nADD V10 K1 V11\nDADD V12 K100000 V12",
                   {},
                   0,
                   {{"IN_VAL", ZQM_DATA_WORD, "V10", PARAM_IO_IN},
                    {"OUT_VAL", ZQM_DATA_WORD, "V11", PARAM_IO_OUT},
                    {"TOTAL", ZQM_DATA_DINT, "V12", PARAM_IO_IN_OUT}}},
              }),
              QString());
    run.Set({"D0", 'w', 20});
    run.Set({"V4", 'd', 1});
    ASSERT_EQ(run.Scan().code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D1", 'w', 0}), 41);
    EXPECT_EQ(run.Get({"D3", 'w', 0}), 8);
    EXPECT_EQ(run.Get({"V4", 'd', 0}), 200001);
}
