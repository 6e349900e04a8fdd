// Calls of a unit with parameters, from structured text and from the instruction list: the inputs handed
// in before it runs, the outputs and in-outs handed back after.
#include "baslet/elements/elementtypes.h"
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// Adds 1 to its input into its output and 100000 to its in-out double word.
const ProgramUnit kScaleUnit = {"SBR_SCALE",
                                FILE_TYPE_IL,
                                FILE_CATEGORY_SUB,
                                "LD SM0\nADD V10 K1 V11\nDADD V12 K100000 V12",
                                {},
                                0,
                                {{"IN_VAL", ZQM_DATA_WORD, "V10", PARAM_IO_IN},
                                 {"OUT_VAL", ZQM_DATA_WORD, "V11", PARAM_IO_OUT},
                                 {"TOTAL", ZQM_DATA_DINT, "V12", PARAM_IO_IN_OUT}}};

TEST(UnitCall, StructuredTextHandsArgumentsByPlaceAndByName) {
    InstructionRun run;
    ASSERT_EQ(run.Load({
                  {"MAIN",
                   FILE_TYPE_ST,
                   FILE_CATEGORY_MAIN,
                   "SBR_SCALE(D0 * 2, D1, #big);\nSBR_SCALE(OUT_VAL => D3, IN_VAL := 7, TOTAL := #big);\n",
                   {},
                   0,
                   {{"big", ZQM_DATA_DINT, "V4"}}},
                  kScaleUnit,
              }),
              QString());
    run.Set({"D0", 'w', 20});
    run.Set({"V4", 'd', 1});
    ASSERT_EQ(run.Scan().code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D1", 'w', 0}), 41);
    EXPECT_EQ(run.Get({"D3", 'w', 0}), 8);
    EXPECT_EQ(run.Get({"V4", 'd', 0}), 200001);
}

TEST(UnitCall, AnInstructionListCallFillsTheParametersInOrderWhileItsRungIsOn) {
    InstructionRun run;
    ASSERT_EQ(run.Load({
                  {"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN,
                   "LD SM0\nCALL SBR_SCALE D0 D1 D4\nLDI SM0\nCALL SBR_SCALE K5 D2 D6\nEND"},
                  kScaleUnit,
              }),
              QString());
    run.Set({"D0", 'w', 20});
    run.Set({"D2", 'w', 99});
    run.Set({"D4", 'd', 1});
    ASSERT_EQ(run.Scan(2).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D1", 'w', 0}), 21);
    EXPECT_EQ(run.Get({"D4", 'd', 0}), 200001);
    EXPECT_EQ(run.Get({"D2", 'w', 0}), 99);
}

} // namespace
