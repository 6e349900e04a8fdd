// Motion entries of the model descriptions: class numbers by coding, pin signatures that other
// parts rely on, operand masks cut to the model, availability.

#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// The large series gives every block family a number of its own; PX9 codes them as ordinary
// application instructions. Code and spec stay the same.
TEST(MotionEntriesTest, ClassNumbersFollowTheCoding) {
    const struct {
        const char* name;
        int large;
    } cases[] = {{"MC_MOVEABSOLUTE", 35595}, {"MC_READSTATUS", 35595},       {"HC_COMPARE", 35597},
                 {"MC_CAMIN", 35598},        {"E_READPARAMETER_COE", 35599}, {"MC_MOVELINEAR", 35600},
                 {"MCMOVABS", 2824}};
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    ModelInterfaces px9 = OpenModel(QStringLiteral("PX9"));
    ASSERT_TRUE(mr935.instruction && px9.instruction);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagInstructionInfo large, small;
        ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QLatin1String(c.name), large));
        ASSERT_TRUE(px9.instruction->GetInstructionInfo(QLatin1String(c.name), small));
        EXPECT_EQ(large.nInsType, c.large);
        EXPECT_EQ(small.nInsType, 2);
        EXPECT_EQ(large.nCode, small.nCode);
        EXPECT_EQ(large.strSpec, small.strSpec);
    }
    tagInstructionInfo info;
    ASSERT_TRUE(OpenModel(QStringLiteral("MR752"))
                    .instruction->GetInstructionInfo(QStringLiteral("MC_GEARIN"), info));
    EXPECT_EQ(info.nInsType, 35598);
    EXPECT_EQ(info.strSpec, QStringLiteral("MC_GearIn"));
    EXPECT_EQ(info.nElemType, 205);
    ASSERT_TRUE(px9.instruction->GetInstructionInfo(QStringLiteral("enc_grouparraycompare"), info));
    EXPECT_EQ(info.nInsType, 2);
    EXPECT_EQ(info.strSpec, QStringLiteral("ENC_GroupArrayCompare"));
    // The CANopen axis instructions in the other small-number models.
    for (const char* model : {"PX8", "PX8Q"}) {
        ASSERT_TRUE(
            OpenModel(QLatin1String(model)).instruction->GetInstructionInfo(QStringLiteral("MCPOWER"), info))
            << model;
        EXPECT_EQ(info.nInsType, 2) << model;
        EXPECT_EQ(info.nElemType, 5) << model;
    }
}

// The cam-cut dialogs rewrite the operands of their instruction line by position, so the pin order
// and types are fixed: inputs, the three cut results, then the status outputs.
TEST(MotionEntriesTest, CutBlocksHaveTheOperandsTheDialogsRewrite) {
    const QStringList status{QStringLiteral("Done"), QStringLiteral("Busy"), QStringLiteral("Aborted"),
                             QStringLiteral("Error"), QStringLiteral("ErrorID")};
    const QStringList results{QStringLiteral("LongShort"), QStringLiteral("MaxRatio"),
                              QStringLiteral("MinRatio")};
    const struct {
        const char* name;
        QStringList inputs;
        QList<quint32> types;
    } cases[] = {
        {"MC_ROTARYCUT",
         {"CamTable", "Mode", "SlvCirLength", "SynLength", "SynCoef_K", "CutLength", "UpdateMode"},
         {4, 4, 32, 32, 32, 32, 4, 1, 32, 32, 1, 1, 1, 1, 4}},
        {"MC_CHASINGCUT",
         {"CamTable", "Mode", "SlvMoveRange", "ReturnCoef", "SynLength", "SynCoef_K", "CutLength",
          "UpdateMode"},
         {4, 4, 32, 4, 32, 32, 32, 4, 1, 32, 32, 1, 1, 1, 1, 4}},
    };
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList descriptions, names;
        ASSERT_TRUE(mr935.instruction->GetOperandTexts(OperandPath(c.name), descriptions, names));
        EXPECT_EQ(names, c.inputs + results + status);
        QList<quint32> types, directions, defaults;
        ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath(c.name), types, directions, &defaults));
        EXPECT_EQ(types, c.types);
        // Inputs must be given; the outputs may stay empty.
        int nMin = 0, nMax = 0;
        ASSERT_TRUE(mr935.instruction->GetOperandCount(OperandPath(c.name), nMin, nMax));
        EXPECT_EQ(nMin, c.inputs.size());
        EXPECT_EQ(nMax, c.types.size());
    }
}

// Masks follow the model's kinds: W only where the model has it; values a user sets take constants,
// values a block returns do not.
TEST(MotionEntriesTest, PinMasksFollowTheModel) {
    constexpr quint32 kK = 1, kD = 128, kM = 32768, kS = 65536, kR = 4194304, kW = 16777216;
    QList<quint32> masks, indexMasks;
    ModelInterfaces mr752 = OpenModel(QStringLiteral("MR752"));
    ASSERT_TRUE(mr752.instruction->GetOperandInputTypes(OperandPath("MC_READPOSITION"), masks, indexMasks));
    // Axis; Position; Valid Busy Error; ErrorID.
    EXPECT_EQ(masks,
              (QList<quint32>{kK | kD | kR | kW, kD | kR | kW, kM | kS, kM | kS, kM | kS, kD | kR | kW}));
    EXPECT_EQ(indexMasks, (QList<quint32>(6, 0)));
    // The pulse-output models have no W: the cam data registers are D and R.
    ModelInterfaces px8q = OpenModel(QStringLiteral("PX8Q"));
    ASSERT_TRUE(px8q.instruction->GetOperandInputTypes(OperandPath("EX_ECAMWR"), masks, indexMasks));
    ASSERT_EQ(masks.size(), 4);
    EXPECT_EQ(masks[2], kD | kR);
    // The axis of the CANopen instructions carries the flag bit beside its kinds.
    ASSERT_TRUE(px8q.instruction->GetOperandInputTypes(OperandPath("MCPOWER"), masks, indexMasks));
    EXPECT_EQ(masks.first(), 67108864u | kK | kD);
}

// Operand shapes of the instructions that are no function blocks.
TEST(MotionEntriesTest, InstructionSignatures) {
    const struct {
        const char* model;
        const char* name;
        QList<quint32> types, directions;
    } cases[] = {
        {"MR935", "MCMOVABS", {4, 16, 16, 1, 4}, {0, 0, 0, 1, 1}},
        {"MR935", "MCMOVABS_R", {4, 32, 32, 1, 4}, {0, 0, 0, 1, 1}},
        {"PX8", "MCRDPOS", {4, 16}, {0, 1}},
        {"PX8Q", "MCRDPOS_R", {4, 32}, {0, 1}},
        {"PX8Q", "MCTORQUE_R", {4, 32, 32, 1, 4}, {0, 0, 0, 1, 1}},
        // A 12-register parameter block, then the pulse and direction outputs of both axes.
        {"PX9", "LIN", {6, 1, 1, 1, 1}, {0, 1, 1, 1, 1}},
        {"PX8Q", "CCW", {6, 1, 1, 1, 1}, {0, 1, 1, 1, 1}},
        {"PX8Q", "CAMRD", {4, 24, 4}, {0, 1, 0}},
        {"PX8Q", "EX_ECAMWR", {4, 4, 32, 4}, {0, 0, 0, 0}},
        {"MR935", "E_WRITEPARAMETER_COE", {4, 6, 4, 4, 16, 1, 1, 1, 4}, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"PX9", "ENC_PRESET", {4, 16, 1, 1, 1, 4}, {0, 0, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.name);
        ModelInterfaces m = OpenModel(QLatin1String(c.model));
        QList<quint32> types, directions;
        ASSERT_TRUE(m.instruction->GetOperandTypes(OperandPath(c.name), types, directions));
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(directions, c.directions);
    }
    // The text models carry the descriptions of the variant's language.
    QStringList descriptions, names;
    ASSERT_TRUE(OpenModel(QStringLiteral("PX9"), 1033)
                    .instruction->GetOperandTexts(OperandPath("MCMOVREL"), descriptions, names));
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("Axis number"), QStringLiteral("Distance"),
                                         QStringLiteral("Velocity"), QStringLiteral("Done output"),
                                         QStringLiteral("Error code")}));
    ASSERT_TRUE(OpenModel(QStringLiteral("PX9"), 2052)
                    .instruction->GetOperandTexts(OperandPath("MCMOVREL"), descriptions, names));
    EXPECT_EQ(descriptions.first(), QStringLiteral("轴号"));
}

TEST(MotionEntriesTest, AvailabilityByModel) {
    const struct {
        const char* name;
        const char* model;
        int language;
        bool present;
    } cases[] = {
        {"MC_HOMING", "MR740", 2052, true},
        {"MC_HOMING", "PX9", 2052, false},
        {"MC_TORQUECONTROL", "PX9", 1033, true},
        {"MC_TORQUECONTROL", "MR752", 2052, false},
        {"E_RESTARTMASTER", "MR918", 2052, true},
        {"E_RESTARTMASTER", "PX9", 2052, false},
        {"MC_PATHMOV", "PX9", 2052, true},
        {"MC_PATHMOV", "PX9", 1033, false},
        {"ENC_COUNTER", "PX9", 1049, true},
        {"ENC_COUNTER", "MR935", 2052, false},
        {"MCJOG_R", "PX8Q", 2052, true},
        {"MCJOG_R", "PX8", 2052, false},
        {"CAMWR", "PX8Q", 2052, true},
        {"CAMWR", "PX9", 2052, false},
        {"MC_MOVEABSOLUTE", "MR620", 2052, false},
        {"MCPOWER", "MR620", 2052, false},
    };
    for (const auto& c : cases) {
        tagInstructionInfo info;
        EXPECT_EQ(bool(OpenModel(QLatin1String(c.model), c.language)
                           .instruction->GetInstructionInfo(QLatin1String(c.name), info)),
                  c.present)
            << c.name << " " << c.model << " " << c.language;
    }
}

} // namespace
