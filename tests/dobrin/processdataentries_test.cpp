// The data-processing and process-control entries as each model's description carries them:
// class numbers of the two codings, masks cut to the model, telling operand signatures.

#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// Class numbers: small numbers of their own, 4 in the text models, a family number in the large series.
TEST(ProcessDataEntriesTest, ClassNumbersFollowTheModelCoding) {
    const struct {
        const char* model;
        const char* name;
        int insType; // 0: the model lacks the instruction
    } cases[] = {
        {"MR410", "HOUR", 21},      {"PX6", "HOUR", 4},   {"MR935", "HOUR", 2823},
        {"DT62-145", "HOUR", 2823}, {"PX6T", "TMON", 10}, {"PX8", "TMON", 4},
        {"MR752", "TMON", 2815},    {"PX8Q", "RAMP", 19}, {"PX9", "TRIANGLE", 4},
        {"MR620", "HACKLE", 2821},  {"PX6K", "TPID", 20}, {"PX6", "TPID", 4},
        {"MR740", "TPID", 2822},    {"PX8", "TPID", 0},   {"MR620", "DTON", 35586},
        {"MR935", "DTACR", 35586},  {"PX8Q", "DTPR", 0},  {"PX6", "EROMWR", 4},
        {"PX6K", "EROMWR", 0},      {"MR410", "PID", 2},  {"MR935", "PID2", 2},
        {"DT62-145", "PID2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.name);
        ModelInterfaces m = OpenModel(QString::fromLatin1(c.model));
        ASSERT_TRUE(m.instruction);
        tagInstructionInfo info;
        const bool found = m.instruction->GetInstructionInfo(QString::fromLatin1(c.name), info);
        EXPECT_EQ(found, c.insType != 0);
        if (found) {
            EXPECT_EQ(info.nInsType, c.insType);
        }
    }
}

// Every name of the two families that a model executes has its entry (a missing entry would leave
// the name out of the description); the models without R elements drop the R bit.
TEST(ProcessDataEntriesTest, EveryExecutedNameHasAnEntryCutToTheModel) {
    const char* const names[] = {
        "ABSD",    "DABSD",   "ANR",      "ANS",     "ASC",   "ATI",    "BKADD", "BKSUB", "BKCMP0", "BKCMP1",
        "BKCMP10", "BKCMP12", "BKCMP2",   "BKCMP20", "BON",   "BTOW",   "WTOB",  "CMP",   "LCMP",   "RCMP",
        "DCMP0",   "DCMP1",   "DCMP10",   "DCMP12",  "DCMP2", "DCMP20", "TCMP0", "TCMP1", "TCMP10", "TCMP12",
        "TCMP2",   "TCMP20",  "DEG",      "RAD",     "LOG",   "DIS",    "UNI",   "DIV2",  "DDIV2",  "MOD",
        "DMOD",    "RMOD",    "MAX",      "MIN",     "DMAX",  "DMIN",   "RMAX",  "RMIN",  "SUM",    "DSUM",
        "RSUM",    "MEAN",    "LIMIT",    "DBAND",   "ZONE",  "RND",    "DUTY",  "FIFO",  "LIFO",   "PUSH",
        "HTOS",    "STOH",    "ITA",      "SEG",     "TKY",   "PR",     "SCL",   "DSCL",  "SER",    "DSER",
        "LCNV",    "DLCNV",   "RLCNV",    "REF",     "REFF",  "ZCP",    "DZCP",  "RZCP",  "TADD",   "TSUB",
        "TRD",     "TWR",     "HOUR",     "DTPR",    "DTON",  "DTOF",   "DTACR", "PID",   "PID2",   "TPID",
        "RAMP",    "HACKLE",  "TRIANGLE", "TMON"};
    // MR935 executes all of them.
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    for (const char* name : names) {
        tagInstructionInfo info;
        EXPECT_TRUE(mr935.instruction->GetInstructionInfo(QString::fromLatin1(name), info)) << name;
    }

    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    QList<quint32> masks, indexMasks;
    ASSERT_TRUE(mr410.instruction->GetOperandInputTypes(OperandPath("ABSD"), masks, indexMasks));
    ASSERT_EQ(masks.size(), 4);
    EXPECT_EQ(masks[1], 8191u); // the counter value: no R in MR410
    ASSERT_TRUE(mr935.instruction->GetOperandInputTypes(OperandPath("ABSD"), masks, indexMasks));
    EXPECT_EQ(masks[1], 4202495u);
    EXPECT_EQ(masks[2], 2605056u); // result bits: the coil kinds
    tagInstructionInfo info;
    EXPECT_FALSE(mr410.instruction->GetInstructionInfo(QStringLiteral("BKCMP0"), info));
    EXPECT_FALSE(mr410.instruction->GetInstructionInfo(QStringLiteral("DIV2"), info));
}

// The comparing families carry the relation number in the name and the sign in spec.
TEST(ProcessDataEntriesTest, RelationsNamedByNumberShownBySign) {
    ModelInterfaces mr620 = OpenModel(QStringLiteral("MR620"));
    const struct {
        const char* name;
        const char* spec;
    } cases[] = {{"BKCMP12", "BKCMP<>"}, {"DCMP20", "DCMP>="}, {"TCMP1", "TCMP<"}, {"DCMP10", "DCMP<="}};
    for (const auto& c : cases) {
        tagInstructionInfo info;
        ASSERT_TRUE(mr620.instruction->GetInstructionInfo(QString::fromLatin1(c.name), info)) << c.name;
        EXPECT_EQ(info.strSpec, QString::fromLatin1(c.spec));
        EXPECT_EQ(info.nElemType, 5);
    }
    // LCMP is the double-word CMP; DCMP names the date comparison.
    QList<quint32> types, directions;
    ASSERT_TRUE(mr620.instruction->GetOperandTypes(OperandPath("LCMP"), types, directions));
    EXPECT_EQ(types, (QList<quint32>{24, 24, 1}));
    EXPECT_EQ(directions, (QList<quint32>{0, 0, 1}));
    ASSERT_TRUE(mr620.instruction->GetOperandTypes(OperandPath("DCMP0"), types, directions));
    EXPECT_EQ(types, (QList<quint32>{4, 4, 1}));
}

TEST(ProcessDataEntriesTest, TellingOperandSignatures) {
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    QList<quint32> types, directions, masks, indexMasks;

    // The PID loops: four data registers; the parameter area is read and written.
    for (const char* loop : {"PID", "PID2", "TPID"}) {
        SCOPED_TRACE(loop);
        ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath(loop), types, directions));
        EXPECT_EQ(directions, (QList<quint32>{0, 0, 2, 1}));
        ASSERT_TRUE(mr935.instruction->GetOperandInputTypes(OperandPath(loop), masks, indexMasks));
        EXPECT_EQ(masks, (QList<quint32>{128, 128, 128, 128}));
    }

    // The double-word timers are blocks whose inputs are needed and whose outputs may stay open.
    tagInstructionInfo info;
    ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QStringLiteral("DTACR"), info));
    EXPECT_EQ(info.nElemType, 205);
    QStringList descriptions, pins;
    ASSERT_TRUE(mr935.instruction->GetOperandTexts(OperandPath("DTACR"), descriptions, pins));
    EXPECT_EQ(pins, (QStringList{QStringLiteral("PT"), QStringLiteral("R"), QStringLiteral("Q"),
                                 QStringLiteral("ET")}));
    int nMin = 0, nMax = 0;
    ASSERT_TRUE(mr935.instruction->GetOperandCount(OperandPath("DTACR"), nMin, nMax));
    EXPECT_EQ(nMin, 2);
    EXPECT_EQ(nMax, 4);

    // Hours, minutes and seconds in three words become seconds in a double word.
    ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath("HTOS"), types, directions));
    EXPECT_EQ(types, (QList<quint32>{4, 16}));
    // ASC: a text, then the words that receive its characters.
    ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath("ASC"), types, directions));
    EXPECT_EQ(types, (QList<quint32>{1028, 6}));
    // Tables with a pointer are read and written by FIFO and PUSH.
    ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath("FIFO"), types, directions));
    EXPECT_EQ(directions, (QList<quint32>{2, 1, 0}));
    ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath("PUSH"), types, directions));
    EXPECT_EQ(directions, (QList<quint32>{0, 2, 0}));
    // The real forms keep real operands throughout.
    ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath("RLCNV"), types, directions));
    EXPECT_EQ(types, (QList<quint32>{32, 32, 32, 4}));
    // A range of bits or of words: the data type admits BOOL beside WORD and INT.
    for (const char* range : {"ZRST", "ZSET"}) {
        ASSERT_TRUE(mr935.instruction->GetOperandTypes(OperandPath(range), types, directions)) << range;
        EXPECT_EQ(types, (QList<quint32>{7, 7})) << range;
        EXPECT_EQ(directions, (QList<quint32>{1, 1})) << range;
    }
}

// The text models carry the operand descriptions as texts of the variant's language.
TEST(ProcessDataEntriesTest, TextModelsShowTheDescriptions) {
    ModelInterfaces px6 = OpenModel(QStringLiteral("PX6"), 1033);
    QStringList descriptions, pins;
    ASSERT_TRUE(px6.instruction->GetOperandTexts(OperandPath("TPID"), descriptions, pins));
    EXPECT_EQ(descriptions,
              (QStringList{QStringLiteral("Target value"), QStringLiteral("Measured value"),
                           QStringLiteral("Parameter area"), QStringLiteral("Control output")}));
    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"), 2052);
    ASSERT_TRUE(px8.instruction->GetOperandTexts(OperandPath("ZONE"), descriptions, pins));
    EXPECT_EQ(descriptions.first(), QStringLiteral("负偏差"));
}

} // namespace
