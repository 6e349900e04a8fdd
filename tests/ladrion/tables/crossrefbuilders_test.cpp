// The entries each builder adds, from units and system block records built in memory.

#include "ladrion/tables/crossrefbuilders.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varitem.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelembase.h"
#include "baslet/sfc/sfcelemmap.h"
#include "baslet/sysblock/camsetting.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "fakedobrin.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr quint32 kInt = 4;
// Row that a configuration entry carries where there is no position to show. Entries from the
// variable tables are the exception: they hold a real row.
constexpr qint32 kHidden = CCrossRefInfo::kCryptOffset;

// One entry as a comparable line: element, file, context, row, column, SFC row, SFC column, SFC name.
QString Line(const CCrossRefInfo& info) {
    return QStringLiteral("%1|%2|%3|%4,%5|%6,%7|%8")
        .arg(info.GetElemName(), info.GetFileName(), info.GetConText())
        .arg(info.m_nRow)
        .arg(info.m_nCol)
        .arg(info.m_nSFCRow)
        .arg(info.m_nSFCCol)
        .arg(info.GetSFCName());
}

// Keeps the order in which the builder added the entries. Tests that do not care about that order
// sort the result before comparing.
QStringList Lines(const CCrossRefData& refs) {
    QStringList lines;
    for (const CCrossRefInfo* info : *refs.GetCrossRefArray())
        lines << Line(*info);
    return lines;
}

// Places an element made for the kind. The row and column given here come back unchanged as m_nRow
// and m_nCol of its entries, so expected lines can repeat them.
void Put(CLDData& ladder, int kind, const QString& text, int row, int col) {
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    elem->m_strText = text;
    ladder.PlaceElem(elem, row, col);
}

class CrossRefBuildersTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeOperand word;
        word.dwDataType = kInt;
        instructions.AddInstruction("MOV", {word, word});
        globals.Add(std::make_unique<CGVTItem>("Speed", "D200"));
        env.operands.pInstruction = &instructions;
        env.operands.pGlobals = &globals;
        env.pGlobals = &globals;
    }

    FakeInstructionDobrin instructions;
    CGVTList globals;
    tagCrossRefEnv env;
    CCrossRefData refs;
};

// A contact gives one entry whose context is its drawn symbol. Elements without an operand, such
// as the line and the ContactUp, give none. The symbol "Speed" stays as written here, while the ST
// builder resolves it to D200.
TEST_F(CrossRefBuildersTest, LadderContactsCoilsAndBoxes) {
    CLDData ladder;
    Put(ladder, CLDElement::ContactOn, u"X10"_qs, 3, 2);
    Put(ladder, CLDElement::ContactOnP, u"M1"_qs, 4, 0);
    Put(ladder, CLDElement::ContactOnF, u"M2"_qs, 5, 0);
    Put(ladder, CLDElement::ContactOff, u"Speed"_qs, 6, 0);
    Put(ladder, CLDElement::HLine, QString(), 3, 3);
    Put(ladder, CLDElement::ContactUp, QString(), 3, 4);
    // One box gives one entry for each operand, D0 and D10, both at the cell 3,9 and both with the
    // instruction name as context.
    Put(ladder, CLDElement::Inst, u"MOV D0 D10"_qs, 3, 9);
    BuildLDCrossRef(ladder, u"Main.ld"_qs, refs, env);
    QStringList lines = Lines(refs);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{
                         u"D0|Main.ld|MOV|3,9|-1,-1|"_qs,
                         u"D10|Main.ld|MOV|3,9|-1,-1|"_qs,
                         u"M1|Main.ld|-|\u2191|-|4,0|-1,-1|"_qs,
                         u"M2|Main.ld|-|\u2193|-|5,0|-1,-1|"_qs,
                         u"Speed|Main.ld|-|/|-|6,0|-1,-1|"_qs,
                         u"X10|Main.ld|-| |-|3,2|-1,-1|"_qs,
                     }));
}

// A chart element's own entry has -1,-1 as ladder cell and its place in the SFC fields. A use
// inside a step's action ladder fills both: Y0 sits at 0,5 of the ladder of the step at 4,1, and
// only this entry carries the step's name.
TEST_F(CrossRefBuildersTest, ChartStepsCarryTheirActionsAndJumpsTheirTargets) {
    CSFCData chart;
    const tagCoordinate stepAt(4, 1);
    const QString s20 = u"S20"_qs;
    CSFCElemPtr step = CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &stepAt, &s20);
    // AddOneElem reports success with 0. The ladder is filled after the step went into the map,
    // and the builder still finds Y0, because the map and this pointer share one element.
    ASSERT_EQ(chart.GetSFCMap()->AddOneElem(step), 0);
    Put(*step->GetLDData(), CLDElement::Coil, u"Y0"_qs, 0, 5);
    const tagCoordinate jumpAt(7, 1);
    const QString s30 = u"S30"_qs;
    ASSERT_EQ(chart.GetSFCMap()->AddOneElem(CSFCElemBase::CreateElem(CSFCElemBase::SFC_JUMP, &jumpAt, &s30)),
              0);
    BuildSFCCrossRef(chart, u"Chart.sfc"_qs, refs, env);
    QStringList lines = Lines(refs);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{
                         u"S20|Chart.sfc||-1,-1|4,1|"_qs,
                         u"S30|Chart.sfc||-1,-1|7,1|"_qs,
                         u"Y0|Chart.sfc|-( )-|0,5|4,1|S20"_qs,
                     }));
}

TEST_F(CrossRefBuildersTest, ILLinesCountEveryLineAndDropComments) {
    CILData unit;
    // Rows count from 0 and include comments and blank lines: the head comment is 0, LD is 1, the
    // four empty lines are 2 to 5, the second comment is 6, and so MOV is 7. IL has no column,
    // hence -1. The last MOV begins with a blank and is skipped.
    unit.SetText(u"// head\nLD X0\n\n\n\n\n// only a comment\nMOV D0 D10 // x\nNOP\n MOV D1 D2"_qs);
    BuildILCrossRef(unit, u"Unit.IL"_qs, refs, env);
    EXPECT_EQ(Lines(refs), (QStringList{u"D0|Unit.IL|MOV|7,-1|-1,-1|"_qs, u"D10|Unit.IL|MOV|7,-1|-1,-1|"_qs}))
        << "LD is no instruction of the stand-in model, NOP has no operand, a blank first is no line";
}

TEST_F(CrossRefBuildersTest, STElementsAndGlobalSymbols) {
    CILData unit;
    // Each form expands in its own way. D100:R is a real over two words, D100 and D101. Speed
    // becomes its address D200, while Local, which is no global symbol, adds nothing. K2M0 is
    // listed itself and then as two groups of four bits, M0 to M7. D100Z3 gives the whole text,
    // the index Z3 and the base D100. LM3 and V1 add nothing.
    unit.SetText(u"D100:R := 1.0;\nC210 := Speed + Local;\nK2M0 := 1; D100Z3 := LM3 + V1;"_qs);
    BuildSTCrossRef(unit, u"Calc.ST"_qs, refs, env);
    QStringList names;
    for (const CCrossRefInfo* info : *refs.GetCrossRefArray())
        names << info->GetElemName();
    EXPECT_EQ(names, (QStringList{"D100", "D101", "C210", "D200", "K2M0", "M0", "M1", "M2", "M3", "M4", "M5",
                                  "M6", "M7", "D100Z3", "Z3", "D100"}));
    // Index 3 is D200, the address found for Speed. In the second line, row 1, Speed starts at
    // character 8, so the stored column is 9.
    const CCrossRefInfo& speed = *refs.GetCrossRefArray()->at(3);
    EXPECT_EQ(speed.m_nRow, 1);
    EXPECT_EQ(speed.m_nCol, 9) << "ST columns are stored as item column + 1";
}

// A hub on a stand-in model with the capability words a test chooses.
struct ConfigProject {
    // The capability words are set before the model goes to the hub. A word that is not listed
    // stays unset, so Start({}) stands for a model without the optional parts.
    void Start(std::initializer_list<std::pair<const char*, quint32>> characters) {
        for (const auto& [name, value] : characters)
            hardware.SetCharacter(QString::fromLatin1(name), value);
        hub.SetHardwareFile(u"model.hw"_qs, &hardware, 0);
    }
    // Every link gets the trigger bit M300, but only a nonzero trigger flag makes it count. A
    // missing M300 in the expected list therefore shows that the flag decides, not the address.
    static void AddLink(CModLinkArray& links, quint8 function, quint16 local, quint16 count,
                        quint8 trigger = 0) {
        auto item = std::make_unique<CMODLINKItem>();
        item->byFunction = function;
        item->wLocalElem = local;
        item->wCount = count;
        item->byTrigger = trigger;
        item->wTriggerM = 300;
        links.Add(std::move(item));
    }
    // Configuration entries use a fixed word such as "MODBUS" in place of a unit's file name, so
    // that word selects the source. The result keeps the array order as "context:element@row".
    QStringList Of(const QString& file) const {
        QStringList lines;
        for (const CCrossRefInfo* info : *refs.GetCrossRefArray()) {
            if (info->GetFileName() == file)
                lines << info->GetConText() + u':' + info->GetElemName() + u'@' +
                             QString::number(info->m_nRow);
        }
        return lines;
    }

    // Declared before the hub, which is given its address, and so destroyed after it.
    FakeHardwareDobrin hardware;
    CDataManageCenter hub;
    CCrossRefData refs;
};

TEST(ConfigCrossRef, ModbusLinkTablesOfThePortsTheModelHas) {
    ConfigProject p;
    p.Start({});
    tagSysBlockInfo& info = *p.hub.GetSysBlockInfoPtr();
    // The top bit of the local address selects R and the rest is the number: 0x8005 is R5, and a
    // count of 2 gives R5 and R6.
    p.AddLink(info.PortSetting.port1.link, 3, 0x8005, 2);
    // Function 1 transfers bits, which are packed 16 to a register: 20 bits need two, D10 and D11.
    // The trigger flag is on, so M300 is listed ahead of them.
    p.AddLink(info.PortSetting.port1.link, 1, 10, 20, 1);
    // 16 bits fill exactly one register, so only D40 is listed.
    p.AddLink(info.PortSetting.port1.link, 15, 40, 16);
    // The link is present in the record, but the model lacks the port, so it must not be listed.
    // The second project below stores the same link on a model that has the port.
    p.AddLink(info.PortSetting2.port2.link, 3, 7, 1);
    BuildConfigCrossRef(p.hub, p.refs);
    const QString h = QString::number(kHidden);
    const QStringList com1{"COM1:R5@" + h,  "COM1:R6@" + h,  "COM1:M300@" + h,
                           "COM1:D10@" + h, "COM1:D11@" + h, "COM1:D40@" + h};
    EXPECT_EQ(p.Of(u"MODBUS"_qs), com1) << "no second port: no COM2 entries";

    ConfigProject other;
    other.Start({{"SelfHasCom2", 1}});
    p.AddLink(other.hub.GetSysBlockInfoPtr()->PortSetting2.port2.link, 3, 7, 1);
    BuildConfigCrossRef(other.hub, other.refs);
    EXPECT_EQ(other.Of(u"MODBUS"_qs), QStringList{"COM2:D7@" + h});
}

// A rebuild must drop the entries of the previous run without touching those of the units. If it
// only appended, the array would hold three entries.
TEST(ConfigCrossRef, RebuildReplacesTheConfigurationEntries) {
    ConfigProject p;
    p.Start({});
    p.AddLink(p.hub.GetSysBlockInfoPtr()->PortSetting.port1.link, 3, 100, 1);
    // Names the same element, D100, as the link above. The two entries differ in their file name,
    // and this one has to survive both rebuilds.
    auto* unitUse = new CCrossRefInfo;
    unitUse->SetElemName(u"D100"_qs);
    unitUse->SetFileName(u"Main.ld"_qs);
    p.refs.Add(unitUse);
    BuildConfigCrossRef(p.hub, p.refs);
    BuildConfigCrossRef(p.hub, p.refs);
    EXPECT_EQ(p.refs.GetCrossRefArray()->size(), 2) << "the unit's entry and one configuration entry";
}

// The two buses number their nodes differently in the context text: the Modbus TCP connection at
// index 1 appears as NodeID:2, the EtherCAT slave at index 1 as NodeID:1.
TEST(ConfigCrossRef, FieldbusNodesAndUserVariables) {
    ConfigProject p;
    p.Start({{"EthernetSurport", 2}, {"MotionSupport", 1}, {"SupportCustomVar", 1}});
    tagSysBlockInfo& info = *p.hub.GetSysBlockInfoPtr();
    // Only connections switched on here are read, so the link stored in links[0] adds nothing.
    info.ModbusTcpSetting.wUsed[1] = 1;
    p.AddLink(info.ModbusTcpSetting.links[1], 3, 500, 2);
    p.AddLink(info.ModbusTcpSetting.links[0], 3, 600, 1); // connection 1 is off
    tagEtherCATSlave slave;
    tagGroupPDO assigned;
    assigned.byAssigned = 1;
    tagStartParam toWords;
    // 32 bits mapped to D take two words, D20 and D21.
    toWords.wBitSize = 32;
    toWords.wMapA = 1; // D
    toWords.wMapB = 20;
    tagStartParam toInputs;
    // Three bits from X number 6 are 6, 7 and 8. X elements are written in octal, so they read X6,
    // X7 and X10.
    toInputs.wBitSize = 3;
    toInputs.wMapA = 4; // X
    toInputs.wMapB = 6;
    // Has a size but no target, and so names no element.
    tagStartParam unmapped;
    unmapped.wBitSize = 16;
    assigned.lstEntry = {toWords, toInputs, unmapped};
    // Same entries as the assigned group. If the flag were ignored, each element would appear
    // twice.
    tagGroupPDO off = assigned;
    off.byAssigned = 0;
    slave.arrTxPdo = {assigned, off};
    // The empty slave in front moves the mapped one to index 1, which shows in its node text.
    info.EtherCATSetting.arrSlaves = {tagEtherCATSlave{}, slave};

    CCustomVarData& vars = *p.hub.GetVarVerifierData();
    // The last argument is the table name. An empty one lets the variable continue the table of
    // the variable before it, so the order of the calls below matters.
    const auto addVar = [&](const char* name, int type, const char* address, const char* table) {
        auto var = std::make_unique<CVarItem>();
        var->m_strName = QString::fromLatin1(name);
        var->m_nDataType = type;
        var->m_nElemType = type;
        var->m_strAddress = QString::fromLatin1(address);
        var->m_strSource = QString::fromLatin1(table);
        vars.InsertVar(std::move(var));
    };
    // Traced by table: "a" is row 0 of Tank and a DINT, hence D10 and D11. "b" and "c" are rows 1
    // and 2, and the bit .15 is dropped from D20. "d" starts Pump at row 0 but has no address and
    // adds no entry. It still counts, which puts "e" on row 1.
    addVar("a", VAR_TYPE_DINT, "D10", "Tank");
    addVar("b", VAR_TYPE_BOOL, "D20.15", "");
    addVar("c", VAR_TYPE_BOOL, "X7", "");
    addVar("d", VAR_TYPE_INT, "", "Pump");
    addVar("e", VAR_TYPE_INT, "D30", "");
    BuildConfigCrossRef(p.hub, p.refs);

    const QString h = QString::number(kHidden);
    EXPECT_EQ(p.Of(u"EtherNet"_qs), (QStringList{"NodeID:2:D500@" + h, "NodeID:2:D501@" + h}));
    EXPECT_EQ(p.Of(u"EtherCAT"_qs), (QStringList{"NodeID:1:D20@" + h, "NodeID:1:D21@" + h, "NodeID:1:X6@" + h,
                                                 "NodeID:1:X7@" + h, "NodeID:1:X10@" + h}));
    EXPECT_EQ(p.Of(u"VariableTable"_qs),
              (QStringList{"Tank:D10@0", "Tank:D11@0", "Tank:D20@1", "Tank:X7@2", "Pump:D30@1"}))
        << "rows count within each table";
}

// Which address texts are read depends on nKind: 20 reads the first texts of strElem and the R
// table, 34 reads the R table, and for 60 nothing is listed although D500 is filled in.
TEST(ConfigCrossRef, ExtensionModulesByTheirAddressTexts) {
    ConfigProject p;
    p.Start({{"ModListSupport", 2}});
    auto analog = std::make_unique<SpecModal>(u"AD4"_qs, 4);
    analog->nKind = 20;
    // D100 and D101 are listed. M3 is dropped because a register is expected there, D90 because
    // this type has no fourth address.
    analog->strElem = {u"D100"_qs, u"D101"_qs, u"M3"_qs, u"D90"_qs, QString()};
    analog->R[0][0] = u"D200"_qs;
    analog->R[0][1] = u"D201"_qs;
    auto counter = std::make_unique<SpecModal>(u"HC2"_qs, 2);
    counter->nKind = 34;
    // The first index of R is the address within a channel, the second the channel. Channels are
    // walked in order, so D300 and D301 of channel 0 come before D400 of channel 1.
    counter->R[1][0] = u"D300"_qs; // the second address of a channel is a DINT
    counter->R[0][1] = u"D400"_qs;
    auto other = std::make_unique<SpecModal>(u"IO16"_qs);
    other->nKind = 60;
    other->strElem[0] = u"D500"_qs;
    CSpecModalsMap& modules = p.hub.GetSysBlockInfoPtr()->ModuleListMR;
    modules.SetAt(1, std::move(analog));
    modules.SetAt(2, std::move(counter));
    modules.SetAt(3, std::move(other));
    p.hub.GetSysBlockInfoPtr()->SpedModals.SetAt(1, std::make_unique<SpecModal>(u"Unused"_qs));
    BuildConfigCrossRef(p.hub, p.refs);
    const QString h = QString::number(kHidden);
    EXPECT_EQ(p.Of(u"ExtensionModules"_qs),
              (QStringList{"AD4:D100@" + h, "AD4:D101@" + h, "AD4:D200@" + h, "AD4:D201@" + h,
                           "HC2:D300@" + h, "HC2:D301@" + h, "HC2:D400@" + h}))
        << "an M address where a register belongs, and the fourth address of a type without it, name nothing";
}

TEST(ConfigCrossRef, CamPushRodOutputs) {
    // Builds a setting from pairs of output type and number, where type 1 is Y and type 0 is M.
    const auto pushRods = [](std::initializer_list<std::pair<quint16, quint16>> outputs) {
        tagMandrillSetting setting;
        for (const auto& [type, address] : outputs) {
            tagMandrill point;
            point.P[0] = type;
            point.P[1] = address;
            setting.points.push_back(point);
        }
        return setting;
    };
    ConfigProject fixed;
    fixed.Start({{"CamNumSupport", 4}, {"CamModelSuppert", 1}});
    // Index 1 is shown as Cam2. The Y number is written in octal, so 8 becomes Y10, while M100
    // stays decimal.
    fixed.hub.GetSysBlockInfoPtr()->CamSetting[1].mandrill = pushRods({{1, 8}, {0, 100}});
    BuildConfigCrossRef(fixed.hub, fixed.refs);
    const QString h = QString::number(kHidden);
    EXPECT_EQ(fixed.Of(u"CAM"_qs), (QStringList{"Cam2:Y10@" + h, "Cam2:M100@" + h}));

    ConfigProject listed;
    // With the value 2 for the cam model, the cams come from CamList. The list holds three cams
    // although the supported number is 2, and the third is listed all the same.
    listed.Start({{"CamNumSupport", 2}, {"CamModelSuppert", 2}});
    listed.hub.GetSysBlockInfoPtr()->CamList.resize(3);
    listed.hub.GetSysBlockInfoPtr()->CamList[2].mandrill = pushRods({{1, 3}});
    BuildConfigCrossRef(listed.hub, listed.refs);
    EXPECT_EQ(listed.Of(u"CAM"_qs), QStringList{"Cam3:Y3@" + h}) << "every cam of the list";
}

} // namespace
