/*
 * Tests variables and the structures they are built from. A definition gets its members from rows
 * of table text; a variable names a type, UpdateInitValue builds its member tree from the
 * definition, and UpdateSizeAndOffsetNew then lays it out in bits. Later steps depend on that
 * order: addresses, exports and storing all use the built tree. The fixture creates fresh
 * definitions for each test, so a test may change them.
 */
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"

#include "platform/archive.h"
#include "platform/file.h"

#include <gtest/gtest.h>

namespace {

// Structures: Point {x INT, y INT}, Mixed {a BOOL, b BOOL, c DINT, d BOOL}, Outer {p Point, f BOOL,
// arr INT[3]}, and the system structure _Sys {s INT}.
class VarItemTest : public ::testing::Test {
protected:
    // Point must exist before Outer, because a row naming an unknown structure is refused. The
    // sizes are computed last, once all definitions have their members.
    void SetUp() override {
        AddStruct("Point", {{"", "x", "INT", ""}, {"", "y", "INT", ""}});
        AddStruct(
            "Mixed",
            {{"", "a", "BOOL", ""}, {"", "b", "BOOL", ""}, {"", "c", "DINT", ""}, {"", "d", "BOOL", ""}});
        AddStruct("Outer",
                  {{"", "p", "Point", ""}, {"", "f", "BOOL", "ON", "flag"}, {"", "arr", "INT[3]", ""}});
        CVarItem* sys = AddStruct("_Sys", {{"", "s", "INT", ""}});
        sys->m_dwKind = kVarKindSystem;
        structs.UpdateAllStructSize();
    }

    // Returns a pointer the caller does not own: Release gives up the reference obtained from the
    // AddStruct of the collection, which keeps the structure alive. A name with a leading
    // underscore is first entered as "Tmp".
    CVarItem* AddStruct(const QString& name, const QList<QStringList>& rows) {
        CVarItem* s = structs.AddStruct();
        EXPECT_TRUE(structs.RenameStruct(s->m_strName, name.startsWith(u'_') ? "Tmp" : name, 0));
        s->Release();
        for (const QStringList& row : rows) {
            // A row holds number, name, type and comment; with five cells the initial value stands
            // before the comment.
            std::unique_ptr<CVarItem> member = s->CreateMemberByStr(row, VAR_ROW_STRUCT_MEMBER, &structs);
            EXPECT_NE(member, nullptr) << row.join(',').toStdString();
            // EXPECT_NE does not stop the test, so a refused row must not reach InsertMember as
            // null.
            if (member)
                s->InsertMember(-1, std::move(member));
        }
        if (name.startsWith(u'_')) { // system names cannot be typed in; set them directly
            s->m_strName = name;
            s->m_strTypeName = name;
        }
        return s;
    }

    // Builds a complete variable: the type first, then the member tree from the definitions, then
    // sizes and offsets, which need that tree.
    std::unique_ptr<CVarItem> Var(const QString& name, const QString& type) {
        auto v = std::make_unique<CVarItem>();
        v->m_strName = name;
        EXPECT_TRUE(v->SetDataTypeByText(type));
        EXPECT_TRUE(v->UpdateInitValue(&structs));
        v->UpdateSizeAndOffsetNew();
        return v;
    }

    CVarStructData structs;
};

// The prefixes FB_ and FC_ are refused in any letter case, and so are names shaped like an
// address. X18 is refused although 8 is no octal digit, while Xylophone passes since no number
// follows its X.
TEST(VarItemNames, ValidNames) {
    for (const char* name : {"Motor", "speed_1", "a", "Xylophone", "D_100"})
        EXPECT_TRUE(CVarItem::IsValidName(name)) << name;
    for (const char* name : {"", "1abc", "_hidden", "FB_Timer", "fc_calc", "Fb_x", "IF", "end_if", "D100",
                             "X17", "X18", "K4M0", "D100.5", "a.b", "a b", "a-b", "LM3"})
        EXPECT_FALSE(CVarItem::IsValidName(name)) << name;
}

TEST_F(VarItemTest, CreateMemberByStrInAllModes) {
    CVarItem owner;
    owner.m_strName = "Owner";
    // The mode sets the columns after number and name. Mode 0 has type, optional initial value and
    // comment; mode 1 has type, initial value, hold, address, comment and optional new value. Mode
    // 2 takes a function block type with the comment in the fifth cell. Mode 3 puts the direction
    // before the type, then initial value, hold and comment. Directions read as IN 0 and in_out 2,
    // and other text gives 3.
    struct Case {
        int mode;
        QStringList row;
        const char* type;
        const char* init;
        const char* comment;
        int retained;
        const char* address;
        int io;
    } cases[] = {
        {0, {"1", "m", "INT", "comment"}, "INT", "0", "comment", 0, "", 3},
        {0, {"1", "m", "DINT", "-5", "c"}, "DINT", "-5", "c", 0, "", 3},
        {0, {"1", "m", "REAL[4]", "", "c"}, "REAL[4]", "...", "c", 0, "", 3},
        {0, {"1", "m", "STRING:8", "abc", ""}, "STRING:8", "abc", "", 0, "", 3},
        {0, {"1", "m", "point", ""}, "Point", "...", "", 0, "", 3},
        {1, {"1", "v", "BOOL", "on", "Hold", "m10", "c1"}, "BOOL", "ON", "c1", 1, "M10", 3},
        {1, {"1", "v", "INT", "16#FFFF", "", "", "", "12"}, "INT", "-1", "", 0, "", 3},
        {1, {"1", "v", "BOOLINT", "", "", "d5.3", ""}, "BOOLINT", "OFF", "", 0, "D5.3", 3},
        {1, {"1", "v", "POINTER", "NULL", "", "", ""}, "POINTER", "NULL", "", 0, "", 3},
        {2, {"1", "inst", "FB_Timer", "", "c"}, "FB_Timer", "...", "c", 0, "", 3},
        {3, {"1", "v", "in_out", "INT", "7", "hold", "c"}, "INT", "7", "c", 1, "", 2},
        {3, {"1", "v", "IN", "FB_Timer", "", "", ""}, "FB_Timer", "...", "", 0, "", 0},
        {3, {"1", "v", "whatever", "REAL", "1.5", "", ""}, "REAL", "1.500000", "", 0, "", 3},
    };
    // Must be registered before the loop, as rows in modes 2 and 3 look the type up by name.
    CVarItem fb;
    fb.m_strName = "FB_Timer";
    fb.AddStructMember();
    ASSERT_TRUE(structs.AddFbStruct(fb));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.join(',').toStdString());
        std::unique_ptr<CVarItem> item = owner.CreateMemberByStr(c.row, c.mode, &structs);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetDataTypeName(), c.type);
        EXPECT_EQ(item->GetInitValStr(), c.init);
        EXPECT_EQ(item->GetRemark(), c.comment);
        EXPECT_EQ(item->m_bRetain, c.retained);
        EXPECT_EQ(item->m_strAddress, c.address);
        EXPECT_EQ(item->m_nIoType, c.io);
        EXPECT_EQ(item->m_bNew, 1);
    }
    // The eighth cell is the new value, normalised like the others: 16#10 becomes 16.
    std::unique_ptr<CVarItem> withNew =
        owner.CreateMemberByStr({"1", "v", "DINT", "", "", "", "", "16#10"}, VAR_ROW_USER_TABLE, &structs);
    ASSERT_NE(withNew, nullptr);
    EXPECT_EQ(withNew->m_strNewValue, "16");
    std::unique_ptr<CVarItem> fbInstance =
        owner.CreateMemberByStr({"1", "i", "FB_Timer", "", ""}, 2, &structs);
    ASSERT_NE(fbInstance, nullptr);
    EXPECT_TRUE(fbInstance->SupportType(kVarKindFbInstance));
}

TEST_F(VarItemTest, CreateMemberByStrRefusals) {
    CVarItem* outer = structs.FindStructByName("Outer");
    // An overlong comment is cut to 127 characters, whereas the faults in the table below refuse
    // the whole row.
    const std::unique_ptr<CVarItem> longComment =
        outer->CreateMemberByStr({"1", "n", "INT", QString(200, u'c')}, 0, &structs);
    ASSERT_NE(longComment, nullptr);
    EXPECT_EQ(longComment->GetRemark().size(), 127);

    // The owner is Outer, whose members are p, f and arr; that is why f and F clash. Each row is
    // meant to have a single fault, so a new case should be valid in all other cells.
    struct Case {
        int mode;
        QStringList row;
    } cases[] = {
        {0, {"1", "m", "INT"}},             // too few cells
        {1, {"1", "m", "INT", "", "", ""}}, // too few cells
        {0, {"1", "m", "POINTER", ""}},     // no pointer members
        {0, {"1", "m", "INT[0]", ""}},      // array count
        {0, {"1", "m", "INT[10241]", ""}},  // array count
        {0, {"1", "m", "INT[x]", ""}},      // array count
        {0, {"1", "m", "Unknown", ""}},     // unknown structure
        {0, {"1", "m", "Outer", ""}},       // the owner itself
        {0, {"1", "f", "INT", ""}},         // duplicate member (case ignored below)
        {0, {"1", "F", "INT", ""}},
        {0, {"1", "FB_x", "INT", ""}}, // names
        {0, {"1", "_x", "INT", ""}},
        {0, {"1", "9x", "INT", ""}},
        {0, {"1", "D100", "INT", ""}},
        {0, {"1", "IF", "INT", ""}},
        {0, {"1", "m", "INT", "70000", ""}}, // initial value out of range
        {0, {"1", "m", "BOOL", "maybe", ""}},
        {0, {"1", "m", "STRING:2", "abc", ""}},      // longer than the string
        {0, {"1", "m", "FB_Timer", ""}},             // function blocks only in modes 2 and 3
        {1, {"1", "v", "INT", "", "", "Motor", ""}}, // bound address must be an element
        {1, {"1", "v", "INT", "", "", "X18", ""}},
        {2, {"1", "v", "INT", "", ""}}, // mode 2 needs an FB_ type
        {3, {"1", "v", "IN", "FB_Missing", "", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outer->CreateMemberByStr(c.row, c.mode, &structs), nullptr)
            << c.row.join(',').toStdString();
    // A member whose structure contains the owner would make the owner contain itself.
    CVarItem* point = structs.FindStructByName("Point");
    EXPECT_EQ(point->CreateMemberByStr({"1", "o", "Outer", ""}, 0, &structs), nullptr);
}

// An array itself shows "..." as its value; the text given for it goes to the elements, which
// UpdateInitValue creates.
TEST_F(VarItemTest, ArrayInitialValueAppliesToEveryElement) {
    CVarItem* point = structs.FindStructByName("Point");
    struct Case {
        QStringList row;
        const char* element; // the value every element shows
    } cases[] = {
        {{"1", "m", "INT[10]", "5", "c"}, "5"},
        {{"1", "m", "BOOL[3]", "on", ""}, "ON"},
        {{"1", "m", "REAL[2]", "1.5", ""}, "1.500000"},
        {{"1", "m", "DINT[2]", "...", ""}, "0"}, // what an exported array's value reads as
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.join(',').toStdString());
        std::unique_ptr<CVarItem> member = point->CreateMemberByStr(c.row, VAR_ROW_STRUCT_MEMBER, &structs);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->GetInitValStr(), "...");
        ASSERT_TRUE(member->UpdateInitValue(&structs));
        ASSERT_GT(member->GetMemberCount(), 1);
        for (int i = 0; i < member->GetMemberCount(); ++i)
            EXPECT_EQ(member->GetMember(i)->GetInitValStr(), c.element) << i;
    }
    // A variable of a structure with such a member carries the value into its own elements.
    CVarItem* mixed = structs.FindStructByName("Mixed");
    // Changes the definition after SetUp, so the sizes must be computed again before a variable is
    // built from it.
    mixed->InsertMember(-1, mixed->CreateMemberByStr({"1", "arr", "INT[4]", "-7", ""}, 0, &structs));
    structs.UpdateAllStructSize();
    std::unique_ptr<CVarItem> var = Var("v", "Mixed");
    EXPECT_EQ(var->FindSub("v.arr[3]")->GetInitValStr(), "-7");

    // A new value of a built array reaches its elements; one an element cannot take is refused.
    std::unique_ptr<CVarItem> arr = Var("a", "INT[3]");
    ASSERT_TRUE(arr->SetInitVal("9"));
    EXPECT_EQ(arr->FindSub("a[2]")->GetInitValStr(), "9");
    // 70000 is beyond the INT maximum of 32767, and the elements decide whether the array accepts
    // a value.
    EXPECT_FALSE(arr->SetInitVal("70000"));
    // The value is checked when the row is read, before any element exists. An array of structures
    // takes no single value at all.
    EXPECT_EQ(point->CreateMemberByStr({"1", "m", "INT[10]", "70000", ""}, 0, &structs), nullptr);
    EXPECT_EQ(point->CreateMemberByStr({"1", "m", "Mixed[2]", "5", ""}, 0, &structs), nullptr);
}

TEST_F(VarItemTest, StructureSizesAndOffsets) {
    int bits = 0;
    EXPECT_EQ(structs.FindStructByName("Point")->CheckVarSize(&structs, &bits), 1);
    // Two INT members of 16 bits each.
    EXPECT_EQ(bits, 32);
    // a, b pack into bits 0 and 1; c starts on the next word; d follows c; the whole rounds to words.
    std::unique_ptr<CVarItem> mixed = Var("m", "Mixed");
    ASSERT_EQ(mixed->GetMemberCount(), 4);
    EXPECT_EQ(mixed->GetMember(0)->m_nOffset, 0);
    EXPECT_EQ(mixed->GetMember(1)->m_nOffset, 1);
    EXPECT_EQ(mixed->GetMember(2)->m_nOffset, 16);
    EXPECT_EQ(mixed->GetMember(3)->m_nOffset, 48);
    // The bit of d at 48 ends at 49, which rounds up to four words, 64 bits. c begins at 16 and
    // takes 32, which is why d is at 48.
    EXPECT_EQ(mixed->GetSizeBits(), 64);
    EXPECT_EQ(mixed->m_nNonRetainSize, 64);

    std::unique_ptr<CVarItem> outer = Var("o", "Outer");
    outer->m_bRetain = 1;
    // The layout must run again after the retain flag changes, as it sorts the size into the
    // retained or the other total.
    outer->UpdateSizeAndOffsetNew();
    // p takes 32 bits, the single bit f fills a word of 16 because arr begins on the next word,
    // and arr takes 3*16 = 48.
    EXPECT_EQ(outer->m_nRetainSize, 32 + 16 + 48);
    EXPECT_EQ(outer->m_nNonRetainSize, 0);
    CVarItem* arr = outer->FindSub("o.arr");
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->m_nOffset, 48);
    ASSERT_EQ(arr->GetMemberCount(), 3);
    EXPECT_EQ(arr->GetMember(2)->m_strName, "arr[2]");
    // Offsets count from the direct parent: 2*16 = 32 inside arr, although arr itself lies at 48
    // in Outer.
    EXPECT_EQ(arr->GetMember(2)->m_nOffset, 32);
    EXPECT_EQ(outer->CheckVarSize(&structs, &bits), 1);
    // The size worked out from the definitions must agree with that of the built tree.
    EXPECT_EQ(bits, outer->GetSizeBits());

    std::unique_ptr<CVarItem> bools = Var("b", "BOOL[20]");
    // 20 bits round up to two words.
    EXPECT_EQ(bools->GetSizeBits(), 32);
    std::unique_ptr<CVarItem> text = Var("s", "STRING:10");
    // 96 bits are six words.
    EXPECT_EQ(text->GetSizeBits(), 96);
    std::unique_ptr<CVarItem> ptr = Var("p", "POINTER");
    // Pointers are counted in a total of their own and add nothing to the other one.
    EXPECT_EQ(ptr->m_nPointerSize, 32);
    EXPECT_EQ(ptr->m_nNonRetainSize, 0);

    // A type name is accepted as text even if no such structure exists; the failure comes when the
    // size or the members are asked for.
    CVarItem missing;
    missing.SetDataTypeByText("Gone");
    EXPECT_EQ(missing.CheckVarSize(&structs, &bits), 0);
    EXPECT_FALSE(missing.UpdateInitValue(&structs));
}

TEST_F(VarItemTest, RebuildKeepsMemberValuesAndNamesPaths) {
    std::unique_ptr<CVarItem> outer = Var("o", "Outer");
    EXPECT_EQ(outer->FindSub("o.f")->GetInitValStr(), "ON"); // from the definition
    // A path may start at the variable or at its members: "p.x" and "o.p.x" reach the same item.
    ASSERT_TRUE(outer->FindSub("p.x")->SetInitVal("42"));
    ASSERT_TRUE(outer->FindSub("arr[1]")->SetInitVal("-3"));
    outer->FindSub("p.x")->SetRemark("own");
    // A second build takes the shape from the definition but keeps the values and comments already
    // set in the members.
    ASSERT_TRUE(outer->UpdateInitValue(&structs));
    EXPECT_EQ(outer->FindSub("o.p.x")->GetInitValStr(), "42");
    EXPECT_EQ(outer->FindSub("o.p.x")->GetRemark(), "own");
    EXPECT_EQ(outer->FindSub("o.arr[1]")->GetInitValStr(), "-3");
    // An index past the end, an unknown member and an index on a plain BOOL all give null.
    EXPECT_EQ(outer->FindSub("o.arr[3]"), nullptr);
    EXPECT_EQ(outer->FindSub("o.nothing"), nullptr);
    EXPECT_EQ(outer->FindSub("o.f[0]"), nullptr);
    // The prefix goes before the variable's own name and is passed down to all levels.
    outer->UpdateAllName("g");
    EXPECT_EQ(outer->FindSub("arr[2]")->m_strFullName, "g.o.arr[2]");
    EXPECT_EQ(outer->FindSub("p.y")->m_strFullName, "g.o.p.y");

    // Each D element holds 16 bits, so the offset divided by 16 is added to 100: p.y at 16 is
    // D101, f at 32 is D102, and arr[2] at 48+32 = 80 is D105.
    outer->UpdateAddrNew(CVarItem::GetAddrByElem("D", 100, 0));
    EXPECT_EQ(CVarItem::GetElemByAddr(outer->FindSub("p.y")->m_dwAddr), "D101");
    EXPECT_EQ(CVarItem::GetElemByAddr(outer->FindSub("f")->m_dwAddr), "D102");
    EXPECT_EQ(CVarItem::GetElemByAddr(outer->FindSub("arr[2]")->m_dwAddr), "D105");
}

// The top byte selects the area: X 0, Y 1, M 2, D 4. For X, Y and M the rest is the element
// number; for D it is number*16 plus bit, so D100.5 is 100*16+5 = 1605 = 0x645.
TEST(VarItemAddress, ElementAddressEncoding) {
    EXPECT_EQ(CVarItem::GetAddrByElem("X", 15, 0), 0x0000000Fu);
    EXPECT_EQ(CVarItem::GetAddrByElem("Y", 0, 0), 0x01000000u);
    EXPECT_EQ(CVarItem::GetAddrByElem("D", 100, 5), 0x04000645u);
    // An area without a code, a negative number and a bit above 15 all give 0xFFFFFFFF, which
    // turns back into empty text.
    EXPECT_EQ(CVarItem::GetAddrByElem("T", 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(CVarItem::GetAddrByElem("D", -1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(CVarItem::GetAddrByElem("D", 1, 16), 0xFFFFFFFFu);
    // X numbers are written in octal unless the second argument is 1, so 15 reads X17 or X15.
    EXPECT_EQ(CVarItem::GetElemByAddr(0x0000000F), "X17");
    EXPECT_EQ(CVarItem::GetElemByAddr(0x0000000F, 1), "X15");
    EXPECT_EQ(CVarItem::GetElemByAddr(0x04000640), "D100");
    EXPECT_EQ(CVarItem::GetElemByAddr(0x04000645), "D100.5");
    EXPECT_EQ(CVarItem::GetElemByAddr(0x02000007), "M7");
    EXPECT_EQ(CVarItem::GetElemByAddr(0xFFFFFFFF), "");
}

// Numbers written with 16# are taken as bit patterns of the type's width: 16#8000 is -32768 for
// INT, while decimal 32768 is out of range and 16#10000 needs a 17th bit.
TEST_F(VarItemTest, ValueTextsPerType) {
    struct Case {
        const char* type;
        const char* text;
        bool ok;
        const char* newValue;
    } cases[] = {
        {"BOOL", "on", true, "ON"},        {"BOOL", "0", true, "OFF"},
        {"BOOL", "2", false, ""},          {"INT", "-32768", true, "-32768"},
        {"INT", "32768", false, ""},       {"INT", "16#8000", true, "-32768"},
        {"INT", "16#10000", false, ""},    {"DINT", "16#FFFFFFFF", true, "-1"},
        {"DINT", "2147483648", false, ""}, {"REAL", "1.25", true, "1.25"},
        {"REAL", "x", false, ""},          {"POINTER", "null", true, "NULL"},
        {"POINTER", "5", false, ""},       {"STRING:3", "abc", true, "abc"},
        {"STRING:3", "abcd", false, ""},
    };
    for (const Case& c : cases) {
        // A new variable for each case, so a refused text is seen to leave the new value empty and
        // nothing carries over.
        std::unique_ptr<CVarItem> v = Var("v", c.type);
        EXPECT_EQ(v->SetNewVal(c.text), c.ok) << c.type << " " << c.text;
        EXPECT_EQ(v->m_strNewValue, c.newValue) << c.type << " " << c.text;
    }
}

TEST_F(VarItemTest, CopyCompareAndExports) {
    std::unique_ptr<CVarItem> outer = Var("o", "Outer");
    outer->UpdateAddrNew(CVarItem::GetAddrByElem("D", 0, 0));
    outer->FindSub("p.y")->m_bHidden = 1;
    std::unique_ptr<CVarItem> copy = outer->Copy(0);
    EXPECT_EQ(copy->m_dwAddr, kNoElemAddress);
    EXPECT_EQ(outer->Copy(1)->m_dwAddr, outer->m_dwAddr);
    // The copy has no address while the original lies at D0, so the comparison does not count
    // addresses. Changing one initial value below is enough to make it 0.
    EXPECT_EQ(copy->CompareStructData(*outer), 1);
    copy->FindSub("p.x")->SetInitVal("1");
    EXPECT_EQ(copy->CompareStructData(*outer), 0);

    QList<QStringList> rows;
    outer->ExportHmi(rows, "");
    QStringList names;
    for (const QStringList& row : rows)
        names << row[0];
    // The hidden p.y is left out, while structures and arrays get rows of their own before their
    // members.
    EXPECT_EQ(names, QStringList({"o", "o.p", "o.p.x", "o.f", "o.arr", "o.arr[0]", "o.arr[1]", "o.arr[2]"}));
    // The size is in bytes, 96 bits / 8 = 12, and the address is written as eight hex digits.
    EXPECT_EQ(rows[0], QStringList({"o", "Outer", "12", "04000000", "RW"}));

    QList<tagOscilloElem> channels;
    outer->ExportOscillo(channels, "", false);
    // Only the plain values become channels: p.x, f and three array elements. The hidden p.y is
    // missing here too.
    ASSERT_EQ(channels.size(), 5);
    EXPECT_EQ(channels[0].strName, "o.p.x#04000000");
    EXPECT_EQ(channels[0].dwDataType, quint32(ZQM_DATA_INT));
    // The name ends in the bit address: f lies 32 bits into D0, and 32 is 0x20.
    EXPECT_EQ(channels[1].strName, "o.f#04000020");
    EXPECT_EQ(channels[1].dwDataType, quint32(ZQM_DATA_BOOL));
}

TEST_F(VarItemTest, SerializeRoundTripAndRefuseRunawayNesting) {
    std::unique_ptr<CVarItem> outer = Var("o", "Outer");
    outer->SetRemark("note");
    outer->m_strAddress = "D10";
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        outer->Serialize(ar);
    }
    file.SeekToBegin();
    CVarItem loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.CompareStructData(*outer), 1);
    // Sizes are compared separately from the structure data.
    EXPECT_EQ(loaded.GetSizeBits(), outer->GetSizeBits());

    // Each level holds one member: 40 levels is more than any definition can nest.
    CVarItem root;
    CVarItem* level = &root;
    // Storing does not check the depth, so the file can be made; it is the load that refuses it
    // with an exception.
    for (int i = 0; i < 40; ++i)
        level = level->AddStructMember();
    CMemFile deep;
    {
        CArchive ar(&deep, CArchive::store);
        root.Serialize(ar);
    }
    deep.SeekToBegin();
    CVarItem refused;
    CArchive ar(&deep, CArchive::load);
    EXPECT_THROW(refused.Serialize(ar), CArchiveException);
}

TEST(VarItemTypes, StringLengthsReachTheLongestTheTablesOffer) {
    CVarItem var;
    for (const char* refused : {"STRING:0", "STRING:257", "STRING:x"})
        EXPECT_FALSE(var.SetDataTypeByStr(refused)) << refused;
    // The same item is used after three refused texts, so a refusal must not stop a later valid
    // type. 256 is accepted and 257 is not, which sets the upper limit.
    ASSERT_TRUE(var.SetDataTypeByStr("STRING:256"));
    EXPECT_EQ(var.GetDataTypeName(), "STRING:256");
    EXPECT_EQ(var.GetStringLength(), 256);
}

} // namespace
