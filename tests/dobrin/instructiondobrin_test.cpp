// Instruction queries: operand kinds, groups and the entries every model shares.

#include "dobrintestenv.h"
#include "models/codes/instructioncodes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace dobrintest;

// The path form of a lookup; the trailing /operand asks for the operands of MOV, yet the same
// entry is found as by the bare name.
const QString kMovOperands = QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/MOV/operand");

// Asks two models for the same MOV operands and compares the bit masks they answer with, then
// checks the parallel lists: index i of types, directions and texts refers to the same operand.
TEST(InstructionDobrinTest, OperandMasksFollowTheModel) {
    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    ModelInterfaces px6k = OpenModel(QStringLiteral("PX6K"));
    ASSERT_TRUE(mr410.instruction && px6k.instruction);
    QList<quint32> masks, indexMasks;
    ASSERT_TRUE(mr410.instruction->GetOperandInputTypes(kMovOperands, masks, indexMasks));
    // Fatal because masks[0] is read next; an empty list would make that index invalid.
    ASSERT_EQ(masks.size(), 2);
    // 8191 is bits 0 to 12. The PX6K value below is 4194304 + 8191 = 4202495, the same bits plus
    // bit 22, so the R element is the one difference between the two masks.
    EXPECT_EQ(masks[0], 8191u); // no R elements in MR410
    ASSERT_TRUE(px6k.instruction->GetOperandInputTypes(kMovOperands, masks, indexMasks));
    EXPECT_EQ(masks[0], 4202495u);
    EXPECT_EQ(indexMasks[0], 4452030u);

    QList<quint32> types, directions, optional;
    // The fourth argument is a pointer to one more list, and the calls below pass nullptr when
    // they have no use for it.
    ASSERT_TRUE(px6k.instruction->GetOperandTypes(kMovOperands, types, directions, &optional));
    EXPECT_EQ(types, (QList<quint32>{6, 6}));
    EXPECT_EQ(directions, (QList<quint32>{0, 1}));
    QStringList descriptions, names;
    ASSERT_TRUE(px6k.instruction->GetOperandTexts(kMovOperands, descriptions, names));
    // These models hand out numeric keys as strings, not display texts; the text models are
    // checked separately further down.
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("60010"), QStringLiteral("60003")}));

    // An instruction without operands: empty lists, success. An unknown one: failure, lists kept.
    ASSERT_TRUE(px6k.instruction->GetOperandTypes(
        QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/END/operand"), types, directions, nullptr));
    EXPECT_TRUE(types.isEmpty());
    // A marker no lookup would produce here: if the failing calls cleared or filled the list, 99
    // would be gone.
    types = {99};
    EXPECT_FALSE(px6k.instruction->GetOperandTypes(
        QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/NOPE/operand"), types, directions, nullptr));
    EXPECT_EQ(types, QList<quint32>{99});
    // A path that goes straight from the section to operand names no instruction, so it has to
    // fail instead of taking operand for a name.
    EXPECT_FALSE(px6k.instruction->GetOperandTypes(QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/operand"),
                                                   types, directions, nullptr));
}

// Function blocks are stored under an upper-case name, with the mixed-case spelling kept in
// strSpec. The lower-case query shows that the caller's spelling does not matter.
TEST(InstructionDobrinTest, FunctionBlockEntriesByUpperCaseName) {
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"));
    tagInstructionInfo info;
    ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QStringLiteral("mc_power"), info));
    EXPECT_EQ(info.strName, QStringLiteral("MC_POWER"));
    EXPECT_EQ(info.strSpec, QStringLiteral("MC_Power"));
    EXPECT_EQ(info.nCode, 61828);
    EXPECT_EQ(info.nInsType, 35595);
    int nMin = 0, nMax = 0;
    ASSERT_TRUE(mr935.instruction->GetOperandCount(
        QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/MC_POWER/operand"), nMin, nMax));
    EXPECT_EQ(nMax, 5);
    // The minimum counts operands whose data_default is 0. MC_POWER has defaults 0, 1, 1, 1, 1,
    // which gives 1 of 5.
    EXPECT_EQ(nMin, 1); // only Axis is required; the status outputs carry data_default 1
    EXPECT_FALSE(px8.instruction->GetInstructionInfo(QStringLiteral("MC_POWER"), info));
    int kind = -1;
    // LD0 is the stored name of the comparison contact whose spec is LD=; its kind 10 is the
    // element type that its full entry is checked for below.
    ASSERT_TRUE(mr935.instruction->GetElemType(QStringLiteral("LD0"), kind, 0));
    EXPECT_EQ(kind, 10);
}

// Reads the operand kinds of a model as records and picks them by name, so the checks do not
// depend on the order in which the description lists them.
TEST(InstructionDobrinTest, OperandKindsReadByName) {
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    QList<tagCastType> kinds;
    ASSERT_TRUE(mr935.instruction->GetCastTypes(kinds));
    EXPECT_EQ(kinds.size(), 52);
    // Returns a value-initialised record when the name is missing, so an absent kind is reported
    // by the field checks that follow, not by the lambda itself.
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
    // The flag and the value are separate: P is marked as having no type although its dwDataType
    // reads 68 (64 + 4). Code that looked at the value alone would take P for a typed kind.
    EXPECT_FALSE(p.bHasType);
    EXPECT_EQ(p.dwDataType, 68u);
    EXPECT_EQ(find("A").nCast, -1);
    EXPECT_EQ(find("KNX").strEn, QStringLiteral("X"));

    QStringList byType;
    // With every bit set the filter matches whatever type a kind has. That leaves 51 of the 52
    // kinds, and the missing one is P, whose bHasType is false; its 68 must not let it in.
    ASSERT_TRUE(mr935.instruction->GetKindNamesByType(0xFFFFFFFFu, byType));
    EXPECT_EQ(byType.size(), 51);
    EXPECT_FALSE(byType.contains(QStringLiteral("P")));

    // 62 is 2 + 4 + 8 + 16 + 32, so D carries five type bits and lacks bit 0, while X has bit 0
    // alone. The lower-case x is accepted, and Q, which yields no types, answers 0 instead of an
    // error.
    EXPECT_EQ(mr935.instruction->GetRegisterTypeMask(QStringLiteral("D")), 62u);
    EXPECT_EQ(mr935.instruction->GetRegisterTypeMask(QStringLiteral("x")), 1u);
    EXPECT_EQ(mr935.instruction->GetRegisterTypeMask(QStringLiteral("Q")), 0u);

    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    ASSERT_TRUE(mr410.instruction->GetCastTypes(kinds));
    EXPECT_EQ(kinds.size(), 45);
    EXPECT_TRUE(mr935.instruction->IsExtendIndex());
    EXPECT_FALSE(mr410.instruction->IsExtendIndex());
}

// Walks the two palettes in the order a caller would: first the group list, then the instructions
// of a group chosen by its type string. Types and captions are parallel lists, as are names and
// images.
TEST(InstructionDobrinTest, ToolboxAndStGroups) {
    const QString toolbox = QString::fromUtf16(kInstructTypePath);
    for (const char* model : kModels) {
        ModelInterfaces m = OpenModel(QString::fromLatin1(model));
        QStringList types, captions;
        ASSERT_TRUE(m.instruction->GetGroups(toolbox, types, captions)) << model;
        EXPECT_EQ(types.size(), captions.size());
        if (types.contains(QStringLiteral("0"))) { // keyed models: group 0 stands for all and lists none
            QStringList names;
            // The image list is an output too and must be passed even where the check is about the
            // names.
            QList<int> images;
            ASSERT_TRUE(
                m.instruction->GetGroupInstructions(toolbox, QStringLiteral("0"), names, 0, images, 0));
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
    // One image per name; a caller that pairs them by index relies on equal lengths.
    EXPECT_EQ(images.size(), names.size());
    QString description;
    // GetDescription goes the other way, from an instruction to its text key, without naming a
    // group.
    ASSERT_TRUE(mr935.instruction->GetDescription(QStringLiteral("LDI"), description, 0));
    EXPECT_EQ(description, QStringLiteral("60649"));

    const QString st = QString::fromUtf16(kStInstructTypePath);
    // The ST palette is read through GetInstructTypes and GetInstructions, the toolbox above
    // through GetGroups and GetGroupInstructions; the path chosen decides which palette is listed.
    ASSERT_TRUE(mr935.instruction->GetInstructTypes(st, types, captions));
    EXPECT_EQ(types.size(), 15);
    ASSERT_TRUE(mr935.instruction->GetInstructions(st, QStringLiteral("2"), names, 0, images, 0));
    // ST names come from a list of their own: the first entry of group 2 is FUZHI here, but LD in
    // the toolbox group of the same number.
    EXPECT_EQ(names.first(), QStringLiteral("FUZHI"));
    EXPECT_TRUE(names.contains(QStringLiteral("XOR")));

    ModelInterfaces mr752 = OpenModel(QStringLiteral("MR752"));
    ASSERT_TRUE(mr752.instruction->GetInstructTypes(st, types, captions));
    EXPECT_EQ(types.size(), 14); // no EtherCAT blocks
    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"));
    // A model without an ST palette reports failure, not success with empty lists. This differs
    // from an instruction without operands, which succeeds with empty lists.
    EXPECT_FALSE(px8.instruction->GetInstructTypes(st, types, captions));
}

// Both kinds of model offer six SFC symbols in group 2. MR410 returns them as numeric keys, PX9 as
// texts, so a caller cannot treat the strings as numbers without knowing the model.
TEST(InstructionDobrinTest, SfcPaletteOfKeyedAndTextModels) {
    const QString sfc = QString::fromUtf16(kSfcInstructTypePath);
    QStringList types, captions, names;
    QList<int> images;
    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    ASSERT_TRUE(mr410.instruction->GetGroups(sfc, types, captions));
    // Fatal because types.first() is used as the group of the next call and needs a non-empty
    // list.
    ASSERT_EQ(types, QStringList{QStringLiteral("2")});
    ASSERT_TRUE(mr410.instruction->GetGroupInstructions(sfc, types.first(), names, 0, images, 3));
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("61077"), QStringLiteral("61078"), QStringLiteral("61079"),
                           QStringLiteral("61080"), QStringLiteral("61081"), QStringLiteral("61082")}));
    ModelInterfaces px9 = OpenModel(QStringLiteral("PX9"), 1033);
    ASSERT_TRUE(px9.instruction->GetGroupInstructions(sfc, QStringLiteral("2"), names, 0, images, 3));
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(names.first(), QStringLiteral("initial-step-symbol"));
}

// The entries of MR935 that pin the format down, operand by operand.
TEST(InstructionDobrinTest, TellingEntriesOfMr935) {
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    // One expected operand, its fields in the order of the rows below. The values come from three
    // separate calls (texts, types with directions and defaults, masks), which are joined again by
    // operand index.
    struct Operand {
        const char* desc;
        const char* name;
        quint32 dataDefault, dataType, ioType, mask, indexMask;
    };
    // Masks are sums of bits. For MOV the source has 4202495 and the destination 4202428; the
    // difference is 67 = 64 + 2 + 1, so the written operand loses three kinds. For LD and OUT it
    // is 2614784 - 2605056 = 9728 = 8192 + 1024 + 512, again bits that may be read but not
    // written.
    const struct {
        const char* name;
        int insType;
        const char* spec;
        int elemType, scope, code;
        std::vector<Operand> operands;
    } cases[] = {
        {"LD", 1, "", 0, 3, 16, {{"", "", 0, 1, 0, 2614784, 257726}}},
        {"OUT", 1, "", 6, 3, 112, {{"", "", 0, 1, 1, 2605056, 257726}}},
        {"MOV",
         2,
         "",
         5,
         3,
         61485,
         {{"60010", "", 0, 6, 0, 4202495, 4452030}, {"60003", "", 0, 6, 1, 4202428, 4452030}}},
        {"TON",
         2,
         "",
         5,
         3,
         61460,
         {{"60004", "", 0, 4, 0, 67109888, 0}, {"60005", "", 0, 4, 3, 4202495, 4452030}}},
        {"CALL", 3, "", 5, 5, 61473, {{"", "", 0, 2, 0, 524288, 0}}},
        {"LD0",
         2,
         "LD=",
         10,
         3,
         61497,
         {{"60021", "", 0, 4, 0, 4202495, 4452030}, {"60022", "", 0, 4, 0, 4202495, 4452030}}},
        {"END", 8, "", 9999, 65535, 65535, {}},
        {"MC_POWER",
         35595,
         "MC_Power",
         205,
         3,
         61828,
         {{"", "Axis", 0, 4, 0, 20971649, 0},
          {"", "Status", 1, 1, 1, 98304, 0},
          {"", "Busy", 1, 1, 1, 98304, 0},
          {"", "Error", 1, 1, 1, 98304, 0},
          {"", "ErrorID", 1, 4, 1, 20971648, 0}}},
    };
    for (const auto& c : cases) {
        // Adds the instruction name to each failure inside this iteration, since the operand
        // checks below print just an index.
        SCOPED_TRACE(c.name);
        tagInstructionInfo info;
        ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QString::fromLatin1(c.name), info));
        EXPECT_EQ(info.nInsType, c.insType);
        EXPECT_EQ(info.strSpec, QString::fromLatin1(c.spec));
        EXPECT_EQ(info.nElemType, c.elemType);
        EXPECT_EQ(info.nScope, c.scope);
        EXPECT_EQ(info.nCode, c.code);
        // The count in the record and the lengths of the operand lists come from different calls;
        // both are held against the same table row, so they must agree. END covers the case of
        // zero operands.
        EXPECT_EQ(info.nOperandNum, int(c.operands.size()));
        const QString path = QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/") + QString::fromLatin1(c.name) +
                             QStringLiteral("/operand");
        QList<quint32> types, directions, defaults, masks, indexMasks;
        QStringList descriptions, names;
        ASSERT_TRUE(mr935.instruction->GetOperandTypes(path, types, directions, &defaults));
        ASSERT_TRUE(mr935.instruction->GetOperandInputTypes(path, masks, indexMasks));
        ASSERT_TRUE(mr935.instruction->GetOperandTexts(path, descriptions, names));
        // Fatal because the loop below runs over the expected operands and indexes types with the
        // same i.
        ASSERT_EQ(types.size(), qsizetype(c.operands.size()));
        for (size_t i = 0; i < c.operands.size(); ++i) {
            const Operand& op = c.operands[i];
            EXPECT_EQ(descriptions[i], QString::fromLatin1(op.desc)) << i;
            EXPECT_EQ(names[i], QString::fromLatin1(op.name)) << i;
            EXPECT_EQ(defaults[i], op.dataDefault) << i;
            EXPECT_EQ(types[i], op.dataType) << i;
            EXPECT_EQ(directions[i], op.ioType) << i;
            EXPECT_EQ(masks[i], op.mask) << i;
            EXPECT_EQ(indexMasks[i], op.indexMask) << i;
        }
    }
}

// Application families: operand shapes, read-and-written operands and the Kn limits of shifted operands.
TEST(InstructionDobrinTest, ApplicationFamiliesByShape) {
    // The lists hold one number per operand. In directions 0 is read, 1 written and 2 both, so ROR
    // with {2, 0} changes its first operand in place and reads the second.
    struct Case {
        const char* name;
        QList<quint32> types, directions;
        int knLimit; // of the first operand; 0: none
    };
    // The Kn limit does not follow from the direction. ROR (type 6) has 4 and DSHL (type 24) has
    // 8, but DXCH and RNEG also read and write their first operand and have 0.
    const Case cases[] = {
        {"ROR", {6, 4}, {2, 0}, 4},
        {"DSHL", {24, 4}, {2, 0}, 8},
        {"SWAP", {6}, {2}, 4},
        {"DXCH", {24, 24}, {2, 2}, 0},
        {"FLT", {6, 32}, {0, 1}, 0},
        {"DINT", {32, 24}, {0, 1}, 0},
        {"DWAND", {24, 24, 24}, {0, 0, 1}, 0},
        {"SFTR", {1, 1, 4, 4}, {0, 1, 0, 0}, 0},
        {"RNEG", {32}, {2}, 0},
        {"BANI", {6, 4}, {0, 0}, 0},
        {"BSET", {6, 4}, {1, 0}, 0},
        {"ENCO", {6, 6, 4}, {0, 1, 0}, 0},
    };
    for (const char* model : {"MR410", "MR935"}) {
        ModelInterfaces m = OpenModel(QString::fromLatin1(model));
        ASSERT_TRUE(m.instruction) << model;
        for (const Case& c : cases) {
            QList<quint32> types, directions;
            // The types are asked for by full path, the Kn range below by bare name; both forms
            // must reach the same entry.
            ASSERT_TRUE(m.instruction->GetOperandTypes(QString::fromUtf16(kInstructionPath) +
                                                           QLatin1String(c.name) + QStringLiteral("/operand"),
                                                       types, directions))
                << model << " " << c.name;
            EXPECT_EQ(types, c.types) << c.name;
            EXPECT_EQ(directions, c.directions) << c.name;
            // Starting at -1 keeps the rows with limit 0 honest: a call that succeeded without
            // writing its outputs would fail the comparison.
            int nMax = -1, nMin = -1;
            quint32 flags = 0;
            ASSERT_TRUE(m.instruction->GetOperandKnRange(QLatin1String(c.name), 0, nMax, nMin, flags))
                << c.name;
            EXPECT_EQ(nMax, c.knLimit) << c.name;
            // Minimum and maximum are equal, so a limit fixes one exact value: ROR allows 4 and
            // nothing smaller.
            EXPECT_EQ(nMin, c.knLimit) << c.name;
            // The flags of the range call repeat the type number of operand 0, for example 24 for
            // DSHL.
            EXPECT_EQ(flags, c.types[0]) << c.name;
        }
        int kind = -1;
        ASSERT_TRUE(m.instruction->GetElemType(QStringLiteral("BLDI"), kind, 0));
        EXPECT_EQ(kind, 10); // drawn as a word-bit contact
        // The D-bit forms keep their base instruction and take only D-bit operands.
        tagInstructionInfo info;
        ASSERT_TRUE(m.instruction->GetInstructionInfo(QStringLiteral("ANIDXY"), info));
        EXPECT_EQ(info.strSpec, QStringLiteral("ANI"));
        EXPECT_EQ(info.nElemType, 1);
        QList<quint32> masks, indexMasks;
        ASSERT_TRUE(m.instruction->GetOperandInputTypes(QStringLiteral("outdxy"), masks, indexMasks));
        // 2097152 is bit 21 alone. The mask of plain LD includes that bit among others, whereas
        // the D-bit form is cut down to it, and an index mask of 0 leaves no index kinds.
        EXPECT_EQ(masks, QList<quint32>{2097152});
        EXPECT_EQ(indexMasks, QList<quint32>{0});
    }
}

// Every entry of every model and variant carries the code of the shared code table, and no two
// entries of one description share a code.
TEST(InstructionDobrinTest, CodesEqualAcrossModelsAndVariants) {
    for (const char* model : kModels) {
        // The languages are nested inside the models because a variant may carry its own set of
        // entries; names are therefore listed afresh for each pair instead of being reused.
        for (int language : {2052, 1033, 1049}) {
            ModelInterfaces m = OpenModel(QString::fromLatin1(model), language);
            ASSERT_TRUE(m.instruction) << model;
            QStringList names;
            ASSERT_TRUE(m.instruction->GetAllILOperand(names));
            EXPECT_GE(names.size(), 140) << model;
            // Created anew for each description: the same code in two models is required, while a
            // repeat within one description is an error.
            std::set<int> codes;
            for (const QString& name : names) {
                tagInstructionInfo info;
                ASSERT_TRUE(m.instruction->GetInstructionInfo(name, info))
                    << model << " " << name.toStdString();
                EXPECT_EQ(info.nCode, models::InstructionCodeOf(name.toStdString())) << name.toStdString();
                // insert returns false in second when the code is already in the set, so the
                // failure names the later of the two clashing entries.
                EXPECT_TRUE(codes.insert(info.nCode).second) << model << " " << name.toStdString();
            }
        }
    }
}

// Covers the spelling a caller may use, what happens to the output on failure, and entries whose
// fields differ by model although their name and code are the same.
TEST(InstructionDobrinTest, LookupsByNameAndSection) {
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    tagInstructionInfo info;
    // Lookups upper-case the name; an unknown one is not found and leaves the record alone.
    ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QStringLiteral(" ldd10 "), info));
    EXPECT_EQ(info.strName, QStringLiteral("LDD10"));
    EXPECT_EQ(info.strSpec, QStringLiteral("LDD<="));
    // The record still holds LDD10 at this point; overwriting the code with -7 makes both a reset
    // and a fresh fill visible after the failed lookup.
    info.nCode = -7;
    EXPECT_FALSE(mr935.instruction->GetInstructionInfo(QStringLiteral("NOPE"), info));
    EXPECT_EQ(info.nCode, -7);
    QList<quint32> types, directions;
    // The case is ignored inside a path too, not just for a bare name.
    ASSERT_TRUE(mr935.instruction->GetOperandTypes(
        QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/dmov/operand"), types, directions, nullptr));
    EXPECT_EQ(types, (QList<quint32>{24, 24}));
    // The mixed-case form of a function block is only its spec: the description stores no such entry.
    QStringList names;
    ASSERT_TRUE(mr935.instruction->GetAllILOperand(names));
    EXPECT_TRUE(names.contains(QStringLiteral("MC_POWER")));
    EXPECT_FALSE(names.contains(QStringLiteral("MC_Power")));
    // CJ stands in scope 7 in the large series and 3 in the small one, with one code.
    ModelInterfaces px6k = OpenModel(QStringLiteral("PX6K"));
    tagInstructionInfo small;
    ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QStringLiteral("CJ"), info));
    ASSERT_TRUE(px6k.instruction->GetInstructionInfo(QStringLiteral("CJ"), small));
    EXPECT_EQ(info.nScope, 7);
    EXPECT_EQ(small.nScope, 3);
    // Scope may vary between models but the code may not, so a comparison across models has to go
    // by code.
    EXPECT_EQ(info.nCode, small.nCode);
    // Edge contacts and subroutines take the class number of the model's coding.
    ASSERT_TRUE(mr935.instruction->GetInstructionInfo(QStringLiteral("LDP"), info));
    EXPECT_EQ(info.nInsType, 2817);
    ASSERT_TRUE(px6k.instruction->GetInstructionInfo(QStringLiteral("LDP"), info));
    EXPECT_EQ(info.nInsType, 7);
    ModelInterfaces px9 = OpenModel(QStringLiteral("PX9"));
    ASSERT_TRUE(px9.instruction->GetInstructionInfo(QStringLiteral("LDP"), info));
    EXPECT_EQ(info.nInsType, 4);
    ASSERT_TRUE(px9.instruction->GetInstructionInfo(QStringLiteral("SBR"), info));
    EXPECT_EQ(info.nInsType, 6);
    // Pointer comparisons only where pointers exist.
    EXPECT_TRUE(mr935.instruction->GetInstructionInfo(QStringLiteral("PTLD12"), info));
    EXPECT_FALSE(px9.instruction->GetInstructionInfo(QStringLiteral("PTLD12"), info));
    EXPECT_FALSE(px6k.instruction->GetInstructionInfo(QStringLiteral("LDZ0"), info));
}

// A text model returns the words themselves, chosen by the language it was opened with, where PX6K
// answers the same MOV query with keys such as 60010. Entries and kinds can also differ between
// the language variants of one model.
TEST(InstructionDobrinTest, TextModelsCarryDisplayTexts) {
    const QString movOperands = QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/MOV/operand");
    QStringList descriptions, names;
    ModelInterfaces english = OpenModel(QStringLiteral("PX9"), 1033);
    ASSERT_TRUE(english.instruction->GetOperandTexts(movOperands, descriptions, names));
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("Source"), QStringLiteral("Destination")}));
    ModelInterfaces chinese = OpenModel(QStringLiteral("PX9"), 2052);
    ASSERT_TRUE(chinese.instruction->GetOperandTexts(movOperands, descriptions, names));
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("源操作数"), QStringLiteral("目标操作数")}));

    // The English variant of PX9 lacks W and WZ (W stays in its axis masks through WD).
    QList<tagCastType> kinds;
    ASSERT_TRUE(english.instruction->GetCastTypes(kinds));
    EXPECT_EQ(kinds.size(), 50);
    ASSERT_TRUE(chinese.instruction->GetCastTypes(kinds));
    EXPECT_EQ(kinds.size(), 52);
    tagInstructionInfo info;
    EXPECT_FALSE(english.instruction->GetInstructionInfo(QStringLiteral("MC_MOVELINEAR"), info));

    // The English variant of PX6 has no group entry for MODRW.
    QString text;
    // The temporary returned by OpenModel lives until the end of the full expression, so its
    // instruction interface is valid during the call; the result is kept in text, which outlives
    // it.
    EXPECT_TRUE(
        OpenModel(QStringLiteral("PX6"), 2052).instruction->GetDescription(QStringLiteral("MODRW"), text, 0));
    EXPECT_FALSE(
        OpenModel(QStringLiteral("PX6"), 1033).instruction->GetDescription(QStringLiteral("MODRW"), text, 0));
}

// Guards against numbering the keys by position among the entries a model happens to have: gaps
// left by missing forms would then shift the key of LD2, and the two models would disagree.
TEST(InstructionDobrinTest, MemberDescriptionKeysFollowTheWholeGroup) {
    // PX6K lacks the Z comparison forms; the members it has keep the keys of the MR900 list.
    QString mr935Key, px6kKey;
    ASSERT_TRUE(
        OpenModel(QStringLiteral("MR935")).instruction->GetDescription(QStringLiteral("LD2"), mr935Key, 0));
    ASSERT_TRUE(
        OpenModel(QStringLiteral("PX6K")).instruction->GetDescription(QStringLiteral("LD2"), px6kKey, 0));
    EXPECT_EQ(mr935Key, QStringLiteral("60679"));
    EXPECT_EQ(px6kKey, mr935Key);
}

} // namespace
