// Instruction queries: operand kinds, groups and the entries every model shares.

#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

const QString kMovOperands = QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/MOV/operand");

TEST(InstructionDobrinTest, OperandMasksFollowTheModel)
{
    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    ModelInterfaces px6k = OpenModel(QStringLiteral("PX6K"));
    ASSERT_TRUE(mr410.instruction && px6k.instruction);
    QList<quint32> masks, indexMasks;
    ASSERT_TRUE(mr410.instruction->GetOperandInputTypes(kMovOperands, masks, indexMasks));
    ASSERT_EQ(masks.size(), 2);
    EXPECT_EQ(masks[0], 8191u); // no R elements in MR410
    ASSERT_TRUE(px6k.instruction->GetOperandInputTypes(kMovOperands, masks, indexMasks));
    EXPECT_EQ(masks[0], 4202495u);
    EXPECT_EQ(indexMasks[0], 4452030u);

    QList<quint32> types, directions, optional;
    ASSERT_TRUE(px6k.instruction->GetOperandTypes(kMovOperands, types, directions, &optional));
    EXPECT_EQ(types, (QList<quint32>{6, 6}));
    EXPECT_EQ(directions, (QList<quint32>{0, 1}));
    QStringList descriptions, names;
    ASSERT_TRUE(px6k.instruction->GetOperandTexts(kMovOperands, descriptions, names));
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("60010"), QStringLiteral("60003")}));

    // An instruction without operands: empty lists, success. An unknown one: failure, lists kept.
    ASSERT_TRUE(px6k.instruction->GetOperandTypes(QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/END/operand"),
                                                   types, directions, nullptr));
    EXPECT_TRUE(types.isEmpty());
    types = {99};
    EXPECT_FALSE(px6k.instruction->GetOperandTypes(QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/NOPE/operand"),
                                                    types, directions, nullptr));
    EXPECT_EQ(types, QList<quint32>{99});
    EXPECT_FALSE(px6k.instruction->GetOperandTypes(QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/operand"),
                                                    types, directions, nullptr));
}

TEST(InstructionDobrinTest, FunctionBlockEntriesByUpperCaseName)
{
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"));
    tagInstructionInfo info;
    ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QStringLiteral("mc_power"), info));
    EXPECT_EQ(info.strName, QStringLiteral("MC_POWER"));
    EXPECT_EQ(info.strSpec, QStringLiteral("MC_Power"));
    EXPECT_EQ(info.nCode, 61828);
    EXPECT_EQ(info.nInsType, 35595);
    int nMin = 0, nMax = 0;
    ASSERT_TRUE(mr935.instruction->GetOperandCount(QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/MC_POWER/operand"),
                                                   nMin, nMax));
    EXPECT_EQ(nMax, 5);
    EXPECT_EQ(nMin, 1); // only Axis is required; the status outputs carry data_default 1
    EXPECT_FALSE(px8.instruction->GetInstructionInfo(QStringLiteral("MC_POWER"), info));
    int kind = -1;
    ASSERT_TRUE(mr935.instruction->GetElemType(QStringLiteral("LD0"), kind, 0));
    EXPECT_EQ(kind, 10);
}

TEST(InstructionDobrinTest, OperandKindsReadByName)
{
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    QList<tagCastType> kinds;
    ASSERT_TRUE(mr935.instruction->GetCastTypes(kinds));
    EXPECT_EQ(kinds.size(), 52);
    auto find = [&kinds](const char* name) {
        for (const tagCastType& k : kinds)
            if (k.strName == QLatin1String(name))
                return k;
        return tagCastType{};
    };
    const tagCastType sz = find("SZ"); // rwattr written before cast
    EXPECT_EQ(sz.nCast, 5);
    EXPECT_EQ(sz.nRwAttr, 2);
    const tagCastType p = find("P");
    EXPECT_FALSE(p.bHasType);
    EXPECT_EQ(p.dwDataType, 68u);
    EXPECT_EQ(find("A").nCast, -1);
    EXPECT_EQ(find("KNX").strEn, QStringLiteral("X"));

    QStringList byType;
    ASSERT_TRUE(mr935.instruction->GetKindNamesByType(0xFFFFFFFFu, byType));
    EXPECT_EQ(byType.size(), 51);
    EXPECT_FALSE(byType.contains(QStringLiteral("P")));

    EXPECT_EQ(mr935.instruction->GetRegisterTypeMask(QStringLiteral("D")), 62u);
    EXPECT_EQ(mr935.instruction->GetRegisterTypeMask(QStringLiteral("x")), 1u);
    EXPECT_EQ(mr935.instruction->GetRegisterTypeMask(QStringLiteral("Q")), 0u);

    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    ASSERT_TRUE(mr410.instruction->GetCastTypes(kinds));
    EXPECT_EQ(kinds.size(), 45);
    EXPECT_TRUE(mr935.instruction->IsExtendIndex());
    EXPECT_FALSE(mr410.instruction->IsExtendIndex());
}

TEST(InstructionDobrinTest, ToolboxAndStGroups)
{
    const QString toolbox = QString::fromUtf16(kInstructTypePath);
    for (const char* model : kModels) {
        ModelInterfaces m = OpenModel(QString::fromLatin1(model));
        QStringList types, captions;
        ASSERT_TRUE(m.instruction->GetGroups(toolbox, types, captions)) << model;
        EXPECT_EQ(types.size(), captions.size());
        if (types.contains(QStringLiteral("0"))) { // keyed models: group 0 stands for all and lists none
            QStringList names;
            QList<int> images;
            ASSERT_TRUE(m.instruction->GetGroupInstructions(toolbox, QStringLiteral("0"), names, 0, images, 0));
            EXPECT_TRUE(names.isEmpty()) << model;
        }
    }
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    QStringList types, captions, names;
    QList<int> images;
    ASSERT_TRUE(mr935.instruction->GetGroups(toolbox, types, captions));
    EXPECT_EQ(types.size(), 37);
    QString caption;
    ASSERT_TRUE(mr935.instruction->GetGroupCaption(toolbox, 1, caption));
    EXPECT_EQ(caption, QStringLiteral("60609"));
    ASSERT_TRUE(mr935.instruction->GetGroupInstructions(toolbox, QStringLiteral("2"), names, 1, images, 0));
    EXPECT_EQ(names.first(), QStringLiteral("LD"));
    EXPECT_EQ(images.size(), names.size());
    QString description;
    ASSERT_TRUE(mr935.instruction->GetDescription(QStringLiteral("LDI"), description, 0));
    EXPECT_EQ(description, QStringLiteral("60649"));

    const QString st = QString::fromUtf16(kStInstructTypePath);
    ASSERT_TRUE(mr935.instruction->GetInstructTypes(st, types, captions));
    EXPECT_EQ(types.size(), 15);
    ASSERT_TRUE(mr935.instruction->GetInstructions(st, QStringLiteral("2"), names, 0, images, 0));
    EXPECT_EQ(names.first(), QStringLiteral("FUZHI"));
    EXPECT_TRUE(names.contains(QStringLiteral("XOR")));

    ModelInterfaces mr752 = OpenModel(QStringLiteral("MR752"));
    ASSERT_TRUE(mr752.instruction->GetInstructTypes(st, types, captions));
    EXPECT_EQ(types.size(), 14); // no EtherCAT blocks
    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"));
    EXPECT_FALSE(px8.instruction->GetInstructTypes(st, types, captions));
}

TEST(InstructionDobrinTest, SfcPaletteOfKeyedAndTextModels)
{
    const QString sfc = QString::fromUtf16(kSfcInstructTypePath);
    QStringList types, captions, names;
    QList<int> images;
    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    ASSERT_TRUE(mr410.instruction->GetGroups(sfc, types, captions));
    ASSERT_EQ(types, QStringList{QStringLiteral("2")});
    ASSERT_TRUE(mr410.instruction->GetGroupInstructions(sfc, types.first(), names, 0, images, 3));
    EXPECT_EQ(names, (QStringList{QStringLiteral("61077"), QStringLiteral("61078"), QStringLiteral("61079"),
                                  QStringLiteral("61080"), QStringLiteral("61081"), QStringLiteral("61082")}));
    ModelInterfaces px9 = OpenModel(QStringLiteral("PX9"), 1033);
    ASSERT_TRUE(px9.instruction->GetGroupInstructions(sfc, QStringLiteral("2"), names, 0, images, 3));
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(names.first(), QStringLiteral("initial-step-symbol"));
}

} // namespace
