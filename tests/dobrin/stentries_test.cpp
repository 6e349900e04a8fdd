// The structured-text section, the ST groups and the function groups of the text models, as the
// model database reads them from the built model libraries.

#include "dobrintestenv.h"
#include "models/codes/instructioncodes.h"

#include <QLibrary>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>

namespace {

using namespace dobrintest;

const QString kStPath = QStringLiteral("//INSTRUCTION_DESC/STINSTRUCTION/");

// The names of one section of a model's instruction text, read through the library's export.
QStringList SectionNames(const char* model, const char* section, int language = 2052) {
    QLibrary lib(LibraryPath(QString::fromLatin1(model)));
    const auto setLanguage = reinterpret_cast<void (*)(int)>(lib.resolve("SetDescriptionLanguage"));
    const auto read = reinterpret_cast<const char16_t* (*)()>(lib.resolve("ReadIstructionInfo"));
    if (!setLanguage || !read)
        return {};
    setLanguage(language);
    const QByteArray text = QString::fromUtf16(read()).toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.constData(), size_t(text.size())))
        return {};
    QStringList names;
    for (pugi::xml_node entry : doc.document_element().child(section).children())
        names << QString::fromUtf8(entry.name());
    return names;
}

// ST entries that pin the section down: the function, operator and statement classes, the ST-only
// codes, the base form in spec, the flag bits of the operands, and the ST forms of function blocks.
TEST(StEntriesTest, TellingStEntriesOfMr935) {
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(mr935.instruction);
    const struct {
        const char* name;
        int insType;
        const char* spec;
        int elemType, operands;
        quint32 firstMask;  // bits the first operand's mask must hold
        quint32 resultType; // data type of the returned value (last operand); 0: none
    } cases[] = {
        {"ADD", 12, "", 5, 3, 268435456 | 128, 4},
        {"RMOD", 12, "", 5, 3, 268435456 | 4194304, 32},
        {"INT_TO_BOOL", 12, "TO_BOOL", 5, 2, 268435456, 1},
        {"PTR_TO_REAL_AUTO", 12, "TO_REAL", 5, 2, 1048576 | 536870912, 32},
        {"DSHL", 12, "SHL", 5, 3, 268435456, 16},
        {"IMAX", 12, "MAX", 5, 3, 134217728, 4},
        {"SEL", 12, "", 5, 4, 268435456 | 32768, 52},
        {"PGREATER_E", 13, "", 5, 3, 536870912, 1},
        {"BXOR", 13, "", 5, 3, 268435456 | 8192, 1},
        {"IF", 15, "", 9999, 1, 134217728, 0},
        {"CASE", 15, "", 9999, 1, 134217728 | 128, 0},
        {"GOTO", 15, "", 9999, 1, 67108864, 0},
        {"END_REPEAT", 15, "", 9999, 0, 0, 0},
        {"MC_POWER", 2829, "MC_Power", 205, 5, 20971649, 0},
        {"SBR", 2816, "", 9999, 1, 524288, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = kStPath + QLatin1String(c.name);
        tagInstructionInfo info;
        ASSERT_TRUE(mr935.instruction->GetInstructionInfo(path, info));
        EXPECT_EQ(info.nInsType, c.insType);
        EXPECT_EQ(info.strSpec, QLatin1String(c.spec));
        EXPECT_EQ(info.nElemType, c.elemType);
        EXPECT_EQ(info.nScope, 65535);
        EXPECT_EQ(info.nCode, models::StInstructionCodeOf(c.name));
        ASSERT_EQ(info.nOperandNum, c.operands);
        if (!c.operands)
            continue;
        QList<quint32> masks, indexMasks, types, directions;
        ASSERT_TRUE(
            mr935.instruction->GetOperandInputTypes(path + QStringLiteral("/operand"), masks, indexMasks));
        ASSERT_TRUE(mr935.instruction->GetOperandTypes(path + QStringLiteral("/operand"), types, directions));
        EXPECT_EQ(masks.first() & c.firstMask, c.firstMask);
        if (c.resultType) {
            EXPECT_EQ(types.last(), c.resultType);
            EXPECT_EQ(directions.last(), 1u);
        }
    }
    // The ST form of a function block keeps the operands of its instruction entry.
    QList<quint32> stMasks, ilMasks, indexMasks;
    ASSERT_TRUE(mr935.instruction->GetOperandInputTypes(kStPath + QStringLiteral("MC_POWER/operand"), stMasks,
                                                        indexMasks));
    ASSERT_TRUE(mr935.instruction->GetOperandInputTypes(QStringLiteral("MC_POWER"), ilMasks, indexMasks));
    EXPECT_EQ(stMasks, ilMasks);
}

// One mnemonic, one code: an ST name that is also an instruction takes the instruction's code, an
// ST-only name its own, and no two entries of a section share one.
TEST(StEntriesTest, CodesFollowTheSharedTable) {
    for (const char* model : {"MR935", "MR752"}) {
        SCOPED_TRACE(model);
        ModelInterfaces m = OpenModel(QString::fromLatin1(model));
        const QStringList names = SectionNames(model, "STINSTRUCTION");
        ASSERT_FALSE(names.isEmpty());
        std::set<int> codes;
        for (const QString& name : names) {
            tagInstructionInfo st, il;
            ASSERT_TRUE(m.instruction->GetInstructionInfo(kStPath + name, st)) << name.toStdString();
            EXPECT_TRUE(codes.insert(st.nCode).second) << name.toStdString();
            if (m.instruction->GetInstructionInfo(name, il))
                EXPECT_EQ(st.nCode, il.nCode) << name.toStdString();
            else
                EXPECT_EQ(st.nCode, models::StInstructionCodeOf(name.toStdString())) << name.toStdString();
        }
    }
    EXPECT_EQ(models::StInstructionCodeOf("and"), 48); // the contact's code
    EXPECT_EQ(models::InstructionCodeOf("IF"), -1);    // ST-only names are no instructions
    EXPECT_STREQ(models::InstructionNameOf(models::StInstructionCodeOf("END_IF")), "END_IF");
}

// MR700 has the ST section of MR900 without the EtherCAT blocks and the three torque blocks.
TEST(StEntriesTest, Mr700LacksTheEtherCatAndTorqueForms) {
    const QStringList mr935 = SectionNames("MR935", "STINSTRUCTION");
    const QStringList mr752 = SectionNames("MR752", "STINSTRUCTION");
    const QStringList only = {QStringLiteral("E_WRITEPARAMETER_COE"), QStringLiteral("E_READPARAMETER_COE"),
                              QStringLiteral("E_RESTARTMASTER"),      QStringLiteral("E_GETPROHIBITED"),
                              QStringLiteral("E_SETPROHIBITED"),      QStringLiteral("MC_TORQUECONTROL"),
                              QStringLiteral("MC_SYNCTORQUECONTROL"), QStringLiteral("MC_READACTUALTORQUE")};
    QStringList rest = mr935;
    for (const QString& name : only) {
        EXPECT_TRUE(mr935.contains(name)) << name.toStdString();
        EXPECT_FALSE(mr752.contains(name)) << name.toStdString();
        rest.removeAll(name);
    }
    EXPECT_EQ(rest, mr752);
    // Complete once every instruction family has its entries.
    if (SectionNames("MR935", "INSTRUCTION").size() == 556) {
        EXPECT_EQ(mr935.size(), 292);
        EXPECT_EQ(mr752.size(), 284);
    }
}

// Every ST group member but the assignment names an ST entry; the assignment stays a member.
TEST(StEntriesTest, StGroupsNameStEntries) {
    const QString groups = QString::fromUtf16(kStInstructTypePath);
    for (const char* model : {"MR935", "MR740"}) {
        SCOPED_TRACE(model);
        ModelInterfaces m = OpenModel(QString::fromLatin1(model));
        QStringList types, captions, names;
        QList<int> images;
        ASSERT_TRUE(m.instruction->GetInstructTypes(groups, types, captions));
        for (const QString& type : types) {
            ASSERT_TRUE(m.instruction->GetInstructions(groups, type, names, 0, images, 0));
            for (const QString& name : names) {
                tagInstructionInfo info;
                if (name == QLatin1String("FUZHI"))
                    continue;
                EXPECT_TRUE(m.instruction->GetInstructionInfo(kStPath + name.toUpper(), info))
                    << name.toStdString();
            }
        }
        ASSERT_TRUE(m.instruction->GetInstructions(groups, QStringLiteral("2"), names, 0, images, 0));
        EXPECT_EQ(names.first(), QStringLiteral("FUZHI"));
    }
}

// Group counts of the text models: tool box and function groups, and what the English variants lack.
TEST(StEntriesTest, FunctionAndToolboxGroupsOfTheTextModels) {
    const QString functions = QStringLiteral("//INSTRUCTION_DESC/FUNCTYPE/function");
    const QString toolbox = QString::fromUtf16(kInstructTypePath);
    const struct {
        const char* model;
        int language;
        qsizetype functionGroups, toolboxGroups;
    } cases[] = {
        {"PX8", 2052, 32, 30}, {"PX8", 1033, 32, 30}, {"PX6", 2052, 25, 24},
        {"PX9", 2052, 36, 35}, {"PX9", 1033, 35, 35}, {"PX9", 1049, 35, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.language));
        ModelInterfaces m = OpenModel(QString::fromLatin1(c.model), c.language);
        QStringList types, captions, names;
        QList<int> images;
        ASSERT_TRUE(m.instruction->GetInstructTypes(functions, types, captions));
        EXPECT_EQ(types.size(), c.functionGroups);
        EXPECT_EQ(types.contains(QStringLiteral("31")), c.functionGroups == 36); // axis group
        ASSERT_TRUE(m.instruction->GetInstructions(functions, QStringLiteral("0"), names, 0, images, 0));
        EXPECT_TRUE(names.isEmpty());
        ASSERT_TRUE(m.instruction->GetInstructTypes(toolbox, types, captions));
        EXPECT_EQ(types.size(), c.toolboxGroups);
    }
    // The function groups list names that the model lacks; the captions are the variant's texts.
    ModelInterfaces px9 = OpenModel(QStringLiteral("PX9"), 1033);
    QStringList names;
    QList<int> images;
    ASSERT_TRUE(px9.instruction->GetInstructions(functions, QStringLiteral("14"), names, 0, images, 0));
    EXPECT_TRUE(names.contains(QStringLiteral("DFROM")));
    tagInstructionInfo info;
    EXPECT_FALSE(px9.instruction->GetInstructionInfo(QStringLiteral("DFROM"), info));
    ASSERT_TRUE(px9.instruction->GetInstructions(functions, QStringLiteral("35"), names, 0, images, 0));
    EXPECT_TRUE(names.contains(QStringLiteral("ENC_Counter")));
    QString caption;
    ASSERT_TRUE(px9.instruction->GetGroupCaption(functions, 100, caption));
    EXPECT_EQ(caption, QStringLiteral("basic instructions"));
    ASSERT_TRUE(OpenModel(QStringLiteral("PX9")).instruction->GetGroupCaption(functions, 100, caption));
    EXPECT_EQ(caption, QStringLiteral("基本指令"));
    // PX6 keeps its coils in the basic group; PX9 lists them as output instructions.
    ModelInterfaces px6 = OpenModel(QStringLiteral("PX6"), 1033);
    ASSERT_TRUE(px6.instruction->GetInstructions(functions, QStringLiteral("100"), names, 0, images, 0));
    EXPECT_TRUE(names.contains(QStringLiteral("OUT")));
    ASSERT_TRUE(px9.instruction->GetInstructions(functions, QStringLiteral("100"), names, 0, images, 0));
    EXPECT_FALSE(names.contains(QStringLiteral("OUT")));
    ASSERT_TRUE(px9.instruction->GetInstructions(functions, QStringLiteral("2"), names, 0, images, 0));
    EXPECT_TRUE(names.contains(QStringLiteral("OUT")));
}

// Tool box group counts of the keyed models that the group table decides.
TEST(StEntriesTest, ToolboxGroupsOfTheKeyedModels) {
    const QString toolbox = QString::fromUtf16(kInstructTypePath);
    const struct {
        const char* model;
        qsizetype groups;
    } cases[] = {{"MR935", 37}, {"MR752", 36}, {"MR620", 31}, {"DT62-145", 30}, {"PX8Q", 31}};
    for (const auto& c : cases) {
        ModelInterfaces m = OpenModel(QString::fromLatin1(c.model));
        QStringList types, captions;
        ASSERT_TRUE(m.instruction->GetInstructTypes(toolbox, types, captions)) << c.model;
        EXPECT_EQ(types.size(), c.groups) << c.model;
    }
    // PX8Q's cam tables stand in the cam group.
    ModelInterfaces px8q = OpenModel(QStringLiteral("PX8Q"));
    QStringList types, captions, names;
    QList<int> images;
    ASSERT_TRUE(px8q.instruction->GetInstructTypes(toolbox, types, captions));
    const qsizetype cam = captions.indexOf(QStringLiteral("60635"));
    ASSERT_GE(cam, 0);
    ASSERT_TRUE(px8q.instruction->GetInstructions(toolbox, types[cam], names, 0, images, 0));
    EXPECT_TRUE(names.contains(QStringLiteral("CAMWR")));
}

} // namespace
