/*
 * Covers the set of custom variables: turning operand text into an address and type, editing and
 * comparing sets, and moving them through files and the clipboard. A fixture builds one structure
 * and five variables, and most tests resolve, change or copy that set; the step lookup at the end
 * uses a set of its own. Several tests change the fixture's variables as they go, so their later
 * counts and positions depend on the earlier calls. Variables are looked up without regard to
 * case, but results carry the declared spelling.
 */
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varstructdata.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Structure Point {x INT, y INT, flag BOOL (hidden)}; variables: speed INT at D100, pos Point at D200,
// table DINT[4] without an address, lamp BOOL bound to Y7, cfg Point read-only at D300.
class CustomVarDataTest : public ::testing::Test {
protected:
    // The structure must be complete before the variables are added, because those of type Point
    // take their members from structs.
    void SetUp() override {
        CVarItem* point = structs.AddStruct();
        ASSERT_TRUE(structs.RenameStruct(point->m_strName, "Point", 0));
        // The lines below go on using point after this release, so they depend on structs still
        // holding the structure.
        point->Release();
        for (const QStringList& row : {QStringList{"", "x", "INT", ""}, QStringList{"", "y", "INT", ""},
                                       QStringList{"", "flag", "BOOL", ""}})
            point->InsertMember(-1, point->CreateMemberByStr(row, VAR_ROW_STRUCT_MEMBER, &structs));
        point->GetMember(2)->m_bHidden = 1;

        Add("speed", "INT", "D100");
        Add("pos", "Point", "D200");
        Add("table", "DINT[4]", "");
        CVarItem* lamp = Add("lamp", "BOOL", "");
        // Set after Add has returned, so UpdateElem is not called here for this variable.
        // Resolving lamp must nevertheless give the bit address 0x01000007.
        lamp->m_strAddress = "Y7";
        // The flag sits on the whole variable, yet cfg.x is expected to come out as not writable,
        // so a member follows its parent.
        Add("cfg", "Point", "D300")->m_bReadOnly = 1;
        ASSERT_TRUE(vars.UpdateMemberInitValue(&structs));
    }

    // Uses EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns one. Without an element the variable keeps no address, as with table.
    CVarItem* Add(const QString& name, const QString& type, const QString& element) {
        CVarItem* var = vars.AddVar(name);
        EXPECT_TRUE(var->SetDataTypeByText(type));
        EXPECT_TRUE(var->UpdateInitValue(&structs));
        if (!element.isEmpty()) {
            var->m_strAddress = element;
            var->UpdateElem(nullptr);
        }
        return var;
    }

    // Starts from a fresh operand so that nothing from a previous call can satisfy an expectation.
    // The null argument means there is no local data.
    quint16 Resolve(const QString& text, tagOperand& op, const tagOperandOptions& options = {}) {
        op = tagOperand();
        op.m_strText = text;
        return CCustomVarData::GetOperandData(op, &vars, nullptr, options);
    }

    CVarStructData structs;
    CCustomVarData vars;
};

// Word registers are addressed in bits, with the register area in the top byte: D100 gives 100 *
// 16 = 0x640, hence 0x04000640. pos starts at D200 = 0xC80, and y follows one INT later at 0xC90.
// Y7 is a bit device, so its number is used unscaled. table has no address and reports 0xFFFFFFFF
// with kind '%' instead of '!'.
TEST_F(CustomVarDataTest, ResolvesVariablesMembersElementsAndAddresses) {
    struct Case {
        const char* text;
        const char* name;
        quint32 address;
        quint32 type;
        quint8 kind;
        int writable;
    } cases[] = {
        {"SPEED", "speed", 0x04000640, ZQM_DATA_INT, '!', 1},
        {"pos.y", "pos.y", 0x04000C90, ZQM_DATA_INT, '!', 1},
        {" Pos . X ", "pos.x", 0x04000C80, ZQM_DATA_INT, '!', 1},
        {"table[3]", "table[3]", 0xFFFFFFFF, ZQM_DATA_DINT, '%', 1},
        {"lamp", "lamp", 0x01000007, ZQM_DATA_BOOL, '!', 1},
        {"cfg.x", "cfg.x", 0x040012C0, ZQM_DATA_INT, '!', 0},
    };
    for (const Case& c : cases) {
        tagOperand op;
        ASSERT_EQ(Resolve(c.text, op), OPERAND_RESOLVED) << c.text;
        EXPECT_EQ(op.m_strName, c.name) << c.text;
        EXPECT_EQ(op.m_dwAddr, c.address) << c.text;
        EXPECT_EQ(op.m_dwDataType, c.type) << c.text;
        EXPECT_EQ(op.GetKind(), c.kind) << c.text;
        EXPECT_EQ(op.m_bWritable, c.writable) << c.text;
        EXPECT_NE(op.m_pVarItem, nullptr) << c.text;
        // The trace and the bus scan read the class from the second byte of the packed descriptor.
        EXPECT_EQ((op.GetPackedDescriptor() >> 8) & 0xFF, c.kind) << c.text;
    }
    tagOperand op;
    // speed is bound to D100, but the text D100 is no variable name, so it resolves only once
    // elements are allowed.
    EXPECT_EQ(Resolve("D100", op), OPERAND_NONE);
    ASSERT_EQ(Resolve("d100", op, {.bElements = 1}), OPERAND_RESOLVED);
    EXPECT_EQ(op.m_strName, "D100");
    EXPECT_EQ(op.m_dwAddr, 0x04000640u);
    EXPECT_EQ(op.m_wType, 0x2104);
    // Goes through the overload that takes separate flags, and without the reset that Resolve
    // makes.
    ASSERT_EQ(CCustomVarData::GetOperandData(op, &vars, nullptr, 1, 0, 1, 0, 0), OPERAND_RESOLVED);
    // The bit of a word is an element too, though its text reads like a member path.
    struct Bit {
        const char* text;
        const char* name;
        quint32 address;
    } bits[] = {
        {"D100.5", "D100.5", 0x04000645}, {"r3.15", "R3.15", 0x0500003F}, {" W0.0", "W0.0", 0x06000000}};
    // The bit number is added to the register's bit address: D100.5 is 0x640 + 5 = 0x645, and
    // R3.15 is 3 * 16 + 15 = 63 = 0x3F.
    for (const Bit& b : bits) {
        ASSERT_EQ(Resolve(b.text, op, {.bElements = 1}), OPERAND_RESOLVED) << b.text;
        EXPECT_EQ(op.m_strName, b.name);
        EXPECT_EQ(op.m_dwAddr, b.address) << b.text;
        EXPECT_EQ(op.m_dwDataType, quint32(ZQM_DATA_BOOL)) << b.text;
        EXPECT_EQ(op.m_wType, 0x2104) << b.text;
    }
    // A word has bits 0 to 15, so 16 is refused.
    EXPECT_EQ(Resolve("D100.16", op, {.bElements = 1}), OPERAND_NONE);
    EXPECT_EQ(Resolve("D100.5", op), OPERAND_NONE); // without elements it is left to the caller
    ASSERT_EQ(Resolve("pos", op, {.bWhole = 1}), OPERAND_RESOLVED);
    EXPECT_EQ(op.m_dwDataType, quint32(ZQM_DATA_STRUCT));
}

// The result tells how far the text got. An unknown first name gives OPERAND_NONE even with a
// member behind it, so unknown.x is not a missing member. Faults after a known name get their own
// codes: table has four elements, so index 4 is out of range, and D0 is no index because it is not
// a number. A read-only member asked for writing shares its code with a refused whole variable.
TEST_F(CustomVarDataTest, RefusesFaultyOperands) {
    struct Case {
        const char* text;
        tagOperandOptions options;
        quint16 result;
    } cases[] = {
        {"", {}, OPERAND_NONE},
        {"unknown", {}, OPERAND_NONE},
        {"unknown.x", {}, OPERAND_NONE},
        {"pos.", {}, OPERAND_BAD_SYNTAX},
        {"table[1", {}, OPERAND_BAD_SYNTAX},
        {"pos.z", {}, OPERAND_NO_MEMBER},
        {"pos.x", {.bMembers = 0}, OPERAND_NO_MEMBER},
        {"table[4]", {}, OPERAND_BAD_INDEX},
        {"table[-1]", {}, OPERAND_BAD_INDEX},
        {"table[D0]", {}, OPERAND_BAD_INDEX},
        {"speed[0]", {}, OPERAND_NOT_ARRAY},
        {"speed.x", {}, OPERAND_NOT_STRUCT},
        {"pos", {}, OPERAND_WHOLE_REFUSED},
        {"table", {}, OPERAND_WHOLE_REFUSED},
        {"cfg.x", {.bWritable = 1}, OPERAND_WHOLE_REFUSED},
        {"pos.flag", {}, OPERAND_HIDDEN},
        {"#local", {}, OPERAND_LOCAL_FORM},
    };
    for (const Case& c : cases) {
        tagOperand op;
        EXPECT_EQ(Resolve(c.text, op, c.options), c.result) << c.text;
    }
}

TEST_F(CustomVarDataTest, LocalDataAndAddressToName) {
    CCustomVarData locals;
    CVarItem* count = locals.AddVar("count");
    count->SetDataTypeByText("INT");
    tagOperand op;
    op.m_strText = "#count";
    EXPECT_EQ(CCustomVarData::GetOperandData(op, &vars, &locals, {.bLocalHash = 1}), OPERAND_RESOLVED);
    // The low four bits of the type word tell which set the operand came from.
    EXPECT_EQ(op.m_wType & 0xF, kOperandSourceLocal);
    EXPECT_EQ(op.GetKind(), kOperandVariable);
    op.m_strText = "#speed"; // "#" looks only in the local data
    EXPECT_EQ(CCustomVarData::GetOperandData(op, &vars, &locals, {.bLocalHash = 1}), OPERAND_NONE);

    // The reverse direction: an address is given and the name is looked up. 0x04000C90 is D201,
    // the second word of pos.
    tagOperand byAddress;
    byAddress.m_wType = kOperandCodeElemAddress;
    byAddress.m_dwAddr = 0x04000C90;
    vars.DisGenOperandData(byAddress);
    EXPECT_EQ(byAddress.m_strName, "pos.y");
    byAddress.m_dwAddr = 0x04000000;
    vars.DisGenOperandData(byAddress);
    // No variable lies at D0, so the name found by the previous call must be cleared rather than
    // left standing.
    EXPECT_EQ(byAddress.m_strName, "");

    tagSoftAddr entry;
    ASSERT_EQ(Resolve("pos.y", op), OPERAND_RESOLVED);
    op.FillSoftAddr(entry);
    // The name is the address in decimal followed by three zero fields, here 67112080&0&0&0. The
    // key puts the data type in front as one character, so equal addresses with different types
    // get different keys.
    EXPECT_EQ(entry.m_strName, QString::number(0x04000C90) + "&0&0&0");
    EXPECT_EQ(entry.GetKey(), QChar(ZQM_DATA_INT) + entry.m_strName);
    EXPECT_EQ(entry.m_bNoFixedAddr, 0);
}

TEST_F(CustomVarDataTest, SetOperations) {
    // The clash is found without regard to case, but the new name keeps the spelling that was
    // passed in.
    EXPECT_EQ(vars.GetNextVarName("SPEED"), "SPEED_1");
    vars.AddVar("speed_1");
    EXPECT_EQ(vars.GetNextVarName("speed"), "speed_2");
    // A structure member is named by itself, whereas an array element carries the full name with
    // its index.
    EXPECT_EQ(vars.FindVar("pos.x")->m_strName, "x");
    EXPECT_EQ(vars.FindVar("table[2]")->m_strName, "table[2]");

    QString comment = "pos x";
    // The last argument chooses the direction: 1 stores the text, 0 reads it back. The text is
    // cleared in between so that the read has to fill it.
    EXPECT_TRUE(vars.GetOrSetVarComment("pos.x", comment, nullptr, 1));
    comment.clear();
    EXPECT_TRUE(vars.GetOrSetVarComment("POS.X", comment, nullptr, 0));
    EXPECT_EQ(comment, "pos x");
    EXPECT_FALSE(vars.GetOrSetVarComment("16#10", comment, nullptr, 0));
    EXPECT_FALSE(vars.GetOrSetVarComment("none", comment, nullptr, 0));

    vars.GetAt(0)->m_nIoType = PARAM_IO_OUT;
    vars.GetAt(2)->m_nIoType = PARAM_IO_IN;
    // Inputs come first, then outputs, then the rest in their former order. That moves table ahead
    // of speed and leaves pos third. Of six variables two now have a direction, and the other four
    // count as temporary.
    vars.ReArrangeIoType();
    EXPECT_EQ(vars.GetAt(0)->m_strName, "table");
    EXPECT_EQ(vars.GetAt(1)->m_strName, "speed");
    EXPECT_EQ(vars.GetAt(2)->m_strName, "pos");
    int nonTemp = 0, temp = 0;
    vars.GetIoTypeNum(nonTemp, temp);
    EXPECT_EQ(nonTemp, 2);
    EXPECT_EQ(temp, 4);

    // Returns whether anything changed, not how many: both pos and cfg were of type Point. The
    // second call finds none left and returns 0.
    EXPECT_EQ(vars.ChangeVarStruct("point", "Spot"), 1);
    EXPECT_EQ(vars.FindVarByName("pos")->m_strTypeName, "Spot");
    EXPECT_EQ(vars.ChangeVarStruct("point", "Spot"), 0);
    EXPECT_FALSE(vars.UpdateMemberInitValue(&structs)); // Spot does not exist

    auto unit = std::make_unique<CCustomVarData>();
    unit->AddVar("in1");
    unit->AddVar("out1");
    // The unit is moved into the new variable, whose members come from it. The final 0 is the
    // position at which the variable is inserted.
    CVarItem* fb = vars.AddFbVar("timer1", "FB_Timer", std::move(unit), 0);
    EXPECT_EQ(vars.GetAt(0), fb);
    EXPECT_EQ(fb->m_nDataType, VAR_TYPE_STRUCT);
    EXPECT_TRUE(fb->SupportType(kVarKindFbInstance));
    EXPECT_EQ(fb->GetMemberCount(), 2);

    CCustomVarData all;
    all.AddVar("speed");
    all.AddVar("pos");
    // Keeps the variables named in all and removes the other five of seven, fb among them, so fb
    // must not be used afterwards. A second call has nothing to remove and returns false.
    EXPECT_TRUE(vars.DeleteNoUseVar(all));
    EXPECT_EQ(vars.GetCount(), 2);
    EXPECT_FALSE(vars.DeleteNoUseVar(all));
}

TEST_F(CustomVarDataTest, AddressesFromCompileSetAndInstance) {
    CCustomVarData compiled;
    compiled.AddVar("speed")->SetDataTypeByText("INT");
    compiled.GetAt(0)->m_dwAddr = 0x07000010;
    compiled.AddVar("pos")->SetDataTypeByText("Point");
    compiled.GetAt(1)->m_dwAddr = 0x07000020;
    QString failed;
    // Addresses are taken over by name. table, lamp and cfg are all absent from the compiled set,
    // and the first of them is reported. speed and pos still get their addresses, and y follows
    // its parent at 0x07000020 + 16 = 0x07000030.
    EXPECT_FALSE(vars.UpdateVarAddr(failed, compiled, &structs));
    EXPECT_EQ(failed, "table");
    EXPECT_EQ(vars.FindVar("speed")->m_dwAddr, 0x07000010u);
    EXPECT_EQ(vars.FindVar("pos.y")->m_dwAddr, 0x07000030u);

    CCustomVarData fbData;
    fbData.AddVar("x");
    fbData.AddVar("y");
    EXPECT_TRUE(fbData.UpdateLvtAddr(*vars.FindVarByName("pos")));
    EXPECT_EQ(fbData.GetAt(1)->m_dwAddr, 0x07000030u);
    fbData.AddVar("z");
    // With z both sides have three entries, but the third member of Point is flag, so equal counts
    // are not enough.
    EXPECT_FALSE(fbData.UpdateLvtAddr(*vars.FindVarByName("pos")));

    CCustomVarData fromStruct;
    fromStruct.SetLvtDataByStruct(*structs.FindStructByName("Point"));
    // The hidden member flag is included.
    EXPECT_EQ(fromStruct.GetCount(), 3);
    // Returns 1 for a name in the local set, 2 for one in the global set and 0 for neither. The
    // local set may be null.
    EXPECT_EQ(CCustomVarData::CheckIsCustomVar("x", &vars, &fromStruct), 1);
    EXPECT_EQ(CCustomVarData::CheckIsCustomVar("pos.x", &vars, &fromStruct), 2);
    EXPECT_EQ(CCustomVarData::CheckIsCustomVar("nothing", &vars, nullptr), 0);
}

TEST_F(CustomVarDataTest, FileRoundTripAndBadFilesKeepTheSet) {
    QTemporaryDir dir;
    const QString path = dir.filePath("AllVar.data");
    vars.m_strTableName = "User";
    ASSERT_EQ(vars.SaveFile(path), 1);
    CCustomVarData loaded;
    ASSERT_EQ(loaded.OpenFile(path), 1);
    EXPECT_EQ(loaded.m_strTableName, "User");
    EXPECT_EQ(loaded.CompareData(vars), 1);
    tagOperand op;
    op.m_strText = "pos.y";
    // Members and addresses must be usable straight after loading, without another call to
    // UpdateMemberInitValue.
    ASSERT_EQ(CCustomVarData::GetOperandData(op, &loaded, nullptr), OPERAND_RESOLVED);
    EXPECT_EQ(op.m_dwAddr, 0x04000C90u);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Three kinds of damage: a file cut in half, a string header announcing three wide characters
    // with only three bytes behind it, and an empty file. Each load must fail and leave the
    // earlier contents as they were. The literal is split because a, b and c would otherwise be
    // read as part of the hex escape.
    for (const QByteArray& bad : {bytes.left(bytes.size() / 2),
                                  QByteArray("\xFF\xFE\xFF\x03"
                                             "abc",
                                             7),
                                  QByteArray()}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad);
        file.close();
        EXPECT_EQ(loaded.OpenFile(path), 0);
        EXPECT_EQ(loaded.CompareData(vars), 1);
    }
    EXPECT_EQ(loaded.OpenFile(dir.filePath("missing")), 0);
    EXPECT_EQ(loaded.GetCount(), vars.GetCount());
}

TEST_F(CustomVarDataTest, CompareAlignsByName) {
    CCustomVarData other;
    other.InsertVar(vars.FindVarByName("speed")->Copy(1));
    other.InsertVar(vars.FindVarByName("table")->Copy(1));
    other.AddVar("extra");
    other.FindVarByName("table")->SetRemark("changed");
    EXPECT_EQ(vars.CompareData(other), 0);
    // Pads both sets with empty rows until equal names face each other, so both end up with five
    // rows. lamp and extra stand between the same matched neighbours and are paired as a changed
    // row. The call alters other as well, which is why the plain comparison comes first.
    vars.UpdateCompareData(other);
    ASSERT_EQ(vars.GetCount(), other.GetCount());
    QStringList left, right;
    QList<int> marks;
    for (int i = 0; i < vars.GetCount(); ++i) {
        left << vars.GetAt(i)->m_strName;
        right << other.GetAt(i)->m_strName;
        marks << vars.GetAt(i)->m_cCompareMark;
    }
    EXPECT_EQ(left, QStringList({"speed", "pos", "table", "lamp", "cfg"}));
    EXPECT_EQ(right, QStringList({"speed", "", "table", "extra", ""}));
    EXPECT_EQ(marks, QList<int>({CLVTItem::MARK_EQUAL, CLVTItem::MARK_LEFT_ONLY, CLVTItem::MARK_CHANGED,
                                 CLVTItem::MARK_CHANGED, CLVTItem::MARK_LEFT_ONLY}));
    EXPECT_EQ(other.GetAt(1)->m_cCompareMark, CLVTItem::MARK_PLACEHOLDER | CLVTItem::MARK_LEFT_ONLY);
}

TEST_F(CustomVarDataTest, CompareMarksTheRowThatMadeTheSetsDiffer) {
    CCustomVarData other;
    for (int i = 0; i < vars.GetCount(); ++i)
        other.InsertVar(vars.GetAt(i)->Copy(1));
    ASSERT_EQ(vars.CompareData(other), 1);
    // Flips one flag in one row. The comparison must notice it and the marking must blame exactly
    // that row, so that both judge by the same fields.
    other.GetAt(2)->m_bRetain = !other.GetAt(2)->m_bRetain;
    EXPECT_EQ(vars.CompareData(other), 0);
    vars.UpdateCompareData(other);
    EXPECT_EQ(vars.GetAt(2)->m_cCompareMark, CLVTItem::MARK_CHANGED);
    EXPECT_EQ(vars.GetAt(1)->m_cCompareMark, CLVTItem::MARK_EQUAL);
}

TEST_F(CustomVarDataTest, Clipboard) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    // The clipboard needs an application object. It keeps references to argc and argv, so these
    // are declared first and outlive it.
    QGuiApplication app(argc, argv);
    vars.m_strTableName = "Motor";
    ASSERT_TRUE(vars.CopyToClip(CCustomVarData::m_ClipFormatVar));
    CCustomVarData pasted;
    // Data copied under one format is not offered under the other, so a structure paste finds
    // nothing.
    EXPECT_FALSE(pasted.PasteFromClip(CCustomVarData::m_ClipFormatStruct));
    ASSERT_TRUE(pasted.PasteFromClip(CCustomVarData::m_ClipFormatVar));
    EXPECT_EQ(pasted.CompareData(vars), 1);
    EXPECT_EQ(pasted.m_strTableName, "Motor");

    auto* junk = new QMimeData;
    junk->setData("application/x-ladrion-cf-lr_var", QByteArray("\x01\x02", 2));
    // The clipboard takes ownership of junk, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(junk);
    EXPECT_FALSE(pasted.PasteFromClip(CCustomVarData::m_ClipFormatVar));
    EXPECT_EQ(pasted.CompareData(vars), 1);
}

} // namespace

// Both ends of a step range belong to the instance: 149 is still timer1 and 150 is already valve.
// plain spans 0 to 1000 and would match nearly every case if the kind were not checked, and the
// range -1 to -1 must not answer a search for step -1.
TEST(CustomVarDataSteps, FindsTheInstanceWhoseCodeHoldsTheStep) {
    CCustomVarData compiled;
    const auto add = [&](const QString& name, quint32 kind, int first, int last) {
        CVarItem* var = compiled.AddVar(name);
        var->m_dwKind = kind;
        var->m_nStepStart = first;
        var->m_nStepEnd = last;
        return var;
    };
    CVarItem* timer = add("timer1", kVarKindFbInstance, 100, 149);
    CVarItem* valve = add("valve", kVarKindFbInstance, 150, 180);
    add("plain", 0, 0, 1000);                      // no instance: never the answer
    add("uncompiled", kVarKindFbInstance, -1, -1); // no steps yet

    const std::vector<std::pair<int, CVarItem*>> cases = {
        {99, nullptr}, {100, timer}, {149, timer}, {150, valve}, {180, valve}, {181, nullptr}, {-1, nullptr}};
    for (const auto& [step, expected] : cases)
        EXPECT_EQ(compiled.FindVarByStep(step), expected) << step;
    EXPECT_EQ(timer->Copy(0)->m_nStepStart, 100) << "copies keep the steps";
}
