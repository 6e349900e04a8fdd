// The elements instruction lines touch, with the operand types of a real model (MR410) and, for the block
// instructions that model does not execute, of a described stand-in.

#include "baslet/elements/operandanalysis.h"

#include "baslet/elements/gvtlist.h"
#include "binfolder.h"
#include "dobrin/dobrinfactory.h"
#include "fakedobrin.h"

#include <gtest/gtest.h>

namespace {

constexpr quint32 kBool = 1, kWord = 2, kInt = 4, kDint = 16;

QList<FakeOperand> Typed(std::initializer_list<quint32> types) {
    QList<FakeOperand> operands;
    for (quint32 type : types) {
        FakeOperand operand;
        operand.dwDataType = type;
        operands << operand;
    }
    return operands;
}

QStringList Names(const QString& prefix, int first, int count, int base = 10) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QString::number(first + i, base);
    return names;
}

class OperandAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        dobrin::CDobrinFactory::SetLanguage(1033);
        ASSERT_TRUE(dobrin::CDobrinFactory::Instance().CreateZQMDobrin(
            ladrion::test::ConfigFile(QStringLiteral("MR410.so")), &hardware, &model));
        globals.Add(std::make_unique<CGVTItem>("Speed", "D200"));
        context.pInstruction = model;
        context.pGlobals = &globals;
        context.callParamTypes = [](const QString& unit) {
            return unit.compare(u"SBR_Scale", Qt::CaseInsensitive) == 0 ? QList<quint32>{kWord, kDint}
                                                                        : QList<quint32>{};
        };
        // Block instructions of other models, described with the types their descriptors give.
        stand.AddInstruction("ZRST", Typed({kBool, kInt}));
        stand.AddInstruction("ASC", Typed({kWord, kWord, kWord, kWord}));
        stand.AddInstruction("SFTL", Typed({kBool, kBool, kInt, kInt}));
        standContext = context;
        standContext.pInstruction = &stand;
    }
    void TearDown() override {
        if (model)
            model->Release();
        if (hardware)
            hardware->Release();
    }
    QStringList Parse(const QString& line, const tagOperandContext& with) {
        QStringList names{"stale"};
        const bool found = ParseInstructionOperands(with, line, names);
        EXPECT_EQ(found, !names.isEmpty()) << line.toStdString();
        return names;
    }

    IHardwareDobrin* hardware = nullptr;
    IInstructionDobrin* model = nullptr;
    FakeInstructionDobrin stand;
    CGVTList globals;
    tagOperandContext context;
    tagOperandContext standContext;
};

TEST_F(OperandAnalysisTest, LinesOfTheModelNameTheirElements) {
    const struct {
        const char* line;
        QStringList names;
    } cases[] = {
        {"BMOV D0 D100 10", Names("D", 0, 10) + Names("D", 100, 10)},
        {"BMOV D0 D100 16#10", Names("D", 0, 16) + Names("D", 100, 16)},
        {"BMOV D0 D100 1.5", {"D0", "D100"}},        // a real number is no count
        {"bmov D0 D100 10", {"D0", "D100"}},         // the range table is matched as written
        {"DMOV D0 D10", {"D0", "D1", "D10", "D11"}}, // 32-bit operands take two words
        {"DMOV C10 C200", {"C10", "C11", "C200"}},   // 32-bit counters from C200 are one element
        {"MOV K4M0 D0", Names("M", 0, 16) + QStringList{"D0"}},
        {"MOV K4X0 D0", Names("X", 0, 16, 8) + QStringList{"D0"}}, // X numbered in octal
        {"MOV D100Z2 D0", {"Z2", "D100", "D0"}},
        {"DMOV D100Z2 D0", {"Z2", "D100", "D101", "D0", "D1"}},
        {"MOV Speed #Local", {"D200", "#Local"}}, // a global's address; a local passes through
        {"MOV Unknown D0 D7", {"Unknown", "D0"}}, // surplus words are dropped
        {"MOV K5 D0", {"D0"}},                    // constants name nothing
        {"LD>= D0 D1", {"D0", "D1"}},             // comparison symbols looked up in digit form
        {"CALL SBR_Scale:inst D0 D10", {"D0", "D10", "D11"}},
        {"CALL Missing D0", {}},
        {"NOP", {}},
        {"NOSUCH D0", {}},
        {" MOV D0 D1", {}}, // a blank first
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.line, context), c.names) << c.line;
}

TEST_F(OperandAnalysisTest, BlockInstructionsCountFromTheirOperands) {
    const struct {
        const char* line;
        QStringList names;
    } cases[] = {
        {"ZRST M0 100", Names("M", 0, 100)},
        {"ZRST M0 D5", {"M0", "D5"}}, // a count that is no constant counts 1
        {"ZRST Y10 12", Names("Y", 8, 12, 8)},
        {"ZRST X8 4", {}},                 // 8 is no octal digit
        {"ASC D0 D1 D2 D3", {"D0", "D1"}}, // first and last type only
        {"SFTL M0 M100 3 2", Names("M", 0, 2) + Names("M", 100, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.line, standContext), c.names) << c.line;
}

TEST_F(OperandAnalysisTest, WordBitsRunIntoTheNextWord) {
    QStringList names;
    ExpandRangeOperand(context, {"D100.14", kBool}, 4, names);
    ExpandRangeOperand(context, {"D100.16", kBool}, 1, names);
    ExpandRangeOperand(context, {"??", kBool}, 1, names);
    ExpandRangeOperand(context, {"-", kBool}, 1, names);
    EXPECT_EQ(names, (QStringList{"D100.14", "D100.15", "D101.0", "D101.1"}));
}

TEST(OperandConstValueTest, OnlyIntegerConstantsHaveAValue) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"10", 10}, {"-5", -5}, {"16#FF", 255}, {"8#17", 15}, {"2#101", 5},
                 {"1.5", 0}, {"D0", 0},  {"", 0},        {"K5x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetOperandConstValue(c.text), c.value) << c.text;
}

} // namespace
