// Pulse, high-speed counter, communication, string and pointer entries as each model's library
// carries them: class numbers of both codings, masks cut to the model's kinds, operand shapes that
// other parts of the system rely on, and which model has which entry.

#include "dobrintestenv.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using namespace dobrintest;

// The models are opened once: every library parse costs a few milliseconds.
IInstructionDobrin& Model(const char* name, int language = 2052) {
    static auto* open = new std::map<std::pair<std::string, int>, ModelInterfaces>; // outlives the factory
    ModelInterfaces& m = (*open)[{name, language}];
    if (!m.instruction)
        m = OpenModel(QString::fromLatin1(name), language);
    EXPECT_TRUE(m.instruction) << name;
    return *m.instruction;
}

constexpr quint32 kK = 1, kD = 128, kR = 4194304, kW = 16777216, kY = 16384, kX = 8192;
constexpr quint32 kRangeFlag = 134217728, kStringFlag = 1073741824, kStrKind = 8388608,
                  kPointerFlag = 536870912;

TEST(IoEntriesTest, ClassNumbersFollowTheModelsCoding) {
    const struct {
        const char* model;
        const char* name;
        int insType;
    } cases[] = {
        {"MR410", "DHSCS", 4},       {"MR935", "DHSCS", 2825},     {"MR620", "DHSPI", -1},
        {"PX8", "DHSPI", 4},         {"MR410", "PLSY", 2},         {"MR620", "PLSY", 2826},
        {"MR935", "HCNT", 2826},     {"PX9", "STOPDV", 2},         {"PX8Q", "HTOUCH", 22},
        {"PX8", "HTOUCH", 4},        {"MR752", "HTOUCH", 2814},    {"PX8Q", "CANXMT", 7},
        {"PX9", "CANXMT", 4},        {"MR935", "CANXMT", 2820},    {"MR935", "CANRCV", 2},
        {"MR410", "MODRW", 17},      {"PX6T", "MODRWF", 17},       {"PX6", "MODBUS", 4},
        {"DT62-145", "MODRW", 2819}, {"PX8", "TCP_SEND", 2},       {"MR620", "TCP_SEND", 2833},
        {"MR935", "UDP_BIND", 2833}, {"MR935", "MB_CLIENT", 2817}, {"PX8Q", "STRADD", 9},
        {"MR620", "STRRIGHT", 9},    {"MR620", "STR", 2},          {"MR935", "PTGET", 2},
        {"MR935", "FB", 3},          {"MR620", "FC", 3},           {"MR620", "EXP_READ_R", 2},
    };
    for (const auto& c : cases) {
        tagInstructionInfo info;
        const bool found = Model(c.model).GetInstructionInfo(QString::fromLatin1(c.name), info);
        ASSERT_EQ(found, c.insType >= 0) << c.model << " " << c.name;
        if (found) {
            EXPECT_EQ(info.nInsType, c.insType) << c.model << " " << c.name;
        }
    }
}

TEST(IoEntriesTest, AvailabilityByModel) {
    const struct {
        const char* name;
        const char* present;
        const char* absent;
    } cases[] = {
        {"TCP_LISTEN", "PX8", "PX9"},  {"CANNMT", "PX9", "MR935"},
        {"XMTF", "PX6T", "MR410"},     {"MB_CLIENT", "MR740", "MR620"},
        {"UDP_SEND", "MR934", "PX8"},  {"STR", "PX8Q", "PX8"},
        {"PTMOV", "DT62-145", "PX8Q"}, {"EXP_WRITE_D", "MR620", "DT62-145"},
        {"STRCLEAR", "MR620", "PX8Q"}, {"STRADD", "PX8", "PX6"},
        {"DHSPI", "PX9", "MR410"},
    };
    tagInstructionInfo info;
    for (const auto& c : cases) {
        EXPECT_TRUE(Model(c.present).GetInstructionInfo(QString::fromLatin1(c.name), info))
            << c.name << " " << c.present;
        EXPECT_FALSE(Model(c.absent).GetInstructionInfo(QString::fromLatin1(c.name), info))
            << c.name << " " << c.absent;
    }
}

TEST(IoEntriesTest, MasksKeepOnlyTheKindsOfTheModel) {
    QList<quint32> masks, index;
    // The local data of a Modbus exchange: a range of bit or word elements, R only where the model has it.
    ASSERT_TRUE(Model("MR410").GetOperandInputTypes(OperandPath("MODRW"), masks, index));
    ASSERT_EQ(masks.size(), 6);
    EXPECT_TRUE(masks[5] & kRangeFlag);
    EXPECT_FALSE(masks[5] & kR);
    EXPECT_TRUE(masks[5] & (kD | kY));
    ASSERT_TRUE(Model("MR935").GetOperandInputTypes(OperandPath("MODRW"), masks, index));
    EXPECT_TRUE(masks[5] & kR);

    // Network block pins take W registers only where the model has them.
    ASSERT_TRUE(Model("MR935").GetOperandInputTypes(OperandPath("TCP_SEND"), masks, index));
    EXPECT_EQ(masks[0], kK | kD | kR | kW);
    ASSERT_TRUE(Model("PX8").GetOperandInputTypes(OperandPath("TCP_SEND"), masks, index));
    EXPECT_EQ(masks[0], kK | kD | kR);

    // String sources take string constants and registers; destinations never a constant.
    ASSERT_TRUE(Model("MR935").GetOperandInputTypes(OperandPath("STRADD"), masks, index));
    EXPECT_EQ(masks[0], kStringFlag | kStrKind | kD | kR);
    EXPECT_EQ(masks[2], kStringFlag | kD | kR);
    QList<quint32> types, directions;
    ASSERT_TRUE(Model("MR935").GetOperandTypes(OperandPath("STRADD"), types, directions));
    EXPECT_EQ(types, (QList<quint32>{1028, 1028, 1028}));
    EXPECT_EQ(directions, (QList<quint32>{0, 0, 1}));

    ASSERT_TRUE(Model("MR620").GetOperandInputTypes(OperandPath("PTADD"), masks, index));
    EXPECT_EQ(masks[0], kPointerFlag);
    EXPECT_EQ(index[0], 0u);
    ASSERT_TRUE(Model("MR620").GetOperandTypes(OperandPath("PTADD"), types, directions));
    EXPECT_EQ(types[0], 256u);
    EXPECT_EQ(directions[0], 2u);
}

// Operand places that other parts rely on: the cross-reference counts ranges by position (the count
// of MODRW at 4 covers 3 and 5, the three result bits of DHSZ at 3, the string of STRLEFT at 1), the
// operand dialog offers only function codes at MODRW's third place, and generated pulse programs
// write the outline table's start as a number ("PLS 3000 2 Y0").
TEST(IoEntriesTest, OperandPlacesOtherPartsRelyOn) {
    QList<quint32> masks, index, types, directions;
    ASSERT_TRUE(Model("MR935").GetOperandInputTypes(OperandPath("MODRW"), masks, index));
    EXPECT_EQ(masks[2], kK); // function code: a constant only
    ASSERT_TRUE(Model("MR935").GetOperandTypes(OperandPath("DHSZ"), types, directions));
    ASSERT_EQ(types.size(), 4);
    EXPECT_EQ(types[3], 1u);
    EXPECT_EQ(directions[3], 1u);
    ASSERT_TRUE(Model("MR935").GetOperandTypes(OperandPath("STRLEFT"), types, directions));
    EXPECT_EQ(types, (QList<quint32>{1028, 1028, 4}));
    EXPECT_EQ(directions, (QList<quint32>{0, 1, 0}));
    ASSERT_TRUE(Model("MR410").GetOperandInputTypes(OperandPath("PLS"), masks, index));
    ASSERT_EQ(masks.size(), 3);
    EXPECT_TRUE(masks[0] & kK);
    EXPECT_EQ(masks[2], kY);
    ASSERT_TRUE(Model("MR410").GetOperandInputTypes(OperandPath("SPD"), masks, index));
    EXPECT_EQ(masks[0], kX);
    // Checksums: the source block first, its length second (the range is counted from it).
    ASSERT_TRUE(Model("MR410").GetOperandTypes(OperandPath("CRC16"), types, directions));
    EXPECT_EQ(directions, (QList<quint32>{0, 0, 1}));
}

TEST(IoEntriesTest, NetworkBlocksAreFunctionBlocksWithStatusPins) {
    tagInstructionInfo info;
    ASSERT_TRUE(Model("MR935").GetInstructionInfo(QStringLiteral("tcp_receive"), info));
    EXPECT_EQ(info.strSpec, QStringLiteral("TCP_Receive"));
    EXPECT_EQ(info.nElemType, 205);
    QStringList descriptions, names;
    ASSERT_TRUE(Model("MR935").GetOperandTexts(OperandPath("TCP_RECEIVE"), descriptions, names));
    EXPECT_EQ(names, (QStringList{"ID", "MaxLength", "Data", "Length", "Done", "Busy", "Error", "ErrorID"}));
    int nMin = 0, nMax = 0;
    ASSERT_TRUE(Model("MR935").GetOperandCount(OperandPath("TCP_RECEIVE"), nMin, nMax));
    EXPECT_EQ(nMax, 8);
    EXPECT_EQ(nMin, 3); // the receive buffer must be given; results and status may stay open
    ASSERT_TRUE(Model("MR935").GetInstructionInfo(QStringLiteral("MB_CLIENT"), info));
    EXPECT_EQ(info.strSpec, QStringLiteral("MB_Client"));

    ASSERT_TRUE(Model("MR935").GetInstructionInfo(QStringLiteral("FB"), info));
    EXPECT_EQ(info.nElemType, 9999);
    EXPECT_EQ(info.nScope, 65535);
}

TEST(IoEntriesTest, DescriptionsAreKeysOrTheVariantsTexts) {
    QStringList descriptions, names;
    ASSERT_TRUE(Model("MR935").GetOperandTexts(OperandPath("XMT"), descriptions, names));
    EXPECT_EQ(descriptions, (QStringList{"60230", "60231", "60233"}));
    ASSERT_TRUE(Model("PX8", 1033).GetOperandTexts(OperandPath("XMT"), descriptions, names));
    EXPECT_EQ(descriptions, (QStringList{"Port", "Send buffer", "Number of bytes"}));
    ASSERT_TRUE(Model("PX8", 2052).GetOperandTexts(OperandPath("XMT"), descriptions, names));
    EXPECT_EQ(descriptions.first(), QStringLiteral("端口"));
}

} // namespace
