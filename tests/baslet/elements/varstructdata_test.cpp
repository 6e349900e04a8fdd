/*
 * Checks a collection of structure definitions: which types a member may be offered, which changes
 * would make a structure contain itself, and what carries over into copies and archives. The
 * fixture builds the same small set before each test, with A inside B and B inside C, and many
 * expectations follow from that chain. Structures refer to one another by type name, so a rename
 * or a new definition has to be judged against the others. Steps within one test build on each
 * other and cannot be reordered freely.
 */
#include "baslet/elements/varstructdata.h"

#include "platform/archive.h"
#include "platform/file.h"

#include <gtest/gtest.h>

namespace {

// A <- B <- C (C holds a B, B holds an A); D stands alone; FB_Motor is a function block; _Sys is a system
// structure.
class VarStructDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Add("A", "INT");
        Add("B", "A");
        Add("C", "B[2]");
        Add("D", "BOOL");
        CVarItem fb;
        fb.m_strName = "FB_Motor";
        fb.AddStructMember();
        ASSERT_TRUE(structs.AddFbStruct(fb));
        // Add names the entry through RenameStruct, so it starts as Tmp; the system name and kind
        // are then written straight into the fields.
        CVarItem* sys = Add("Tmp", "INT");
        sys->m_strName = sys->m_strTypeName = "_Sys";
        sys->m_dwKind = kVarKindSystem;
    }

    CVarItem* Add(const QString& name, const QString& memberType) {
        // AddStruct supplies a generated name and a first member, so the entry only needs renaming
        // and member 0 a new type.
        CVarItem* s = structs.AddStruct();
        EXPECT_TRUE(structs.RenameStruct(s->m_strName, name, 0));
        EXPECT_TRUE(s->GetMember(0)->SetDataTypeByText(memberType));
        return s;
    }

    QString Types(const QString& excluded, int noArray, int allow) const {
        QString result;
        structs.GetSupportDataType(result, excluded, noArray, allow);
        return result;
    }

    CVarStructData structs;
};

TEST_F(VarStructDataTest, SupportDataTypeLists) {
    EXPECT_EQ(Types("", 0, 0), "ARRAY|BOOL|INT|DINT|REAL|STRING|POINTER|A|B|C|D");
    EXPECT_EQ(Types("", 1, 0), "BOOL|INT|DINT|REAL|STRING|A|B|C|D");
    // _Sys is listed only with the last argument set, and then ahead of A to D although it was
    // added last. FB_Motor is in none of the lists.
    EXPECT_EQ(Types("", 0, 1), "ARRAY|BOOL|INT|DINT|REAL|STRING|POINTER|_Sys|A|B|C|D");
    // Inside A: neither A nor what holds an A.
    EXPECT_EQ(Types("A", 0, 0), "ARRAY|BOOL|INT|DINT|REAL|STRING|D");
    // POINTER is offered here but not for A above: with a structure excluded it depends on the
    // last argument. A stays in the list because B may hold an A.
    EXPECT_EQ(Types("B", 0, 1), "ARRAY|BOOL|INT|DINT|REAL|STRING|POINTER|_Sys|A|D");
    EXPECT_EQ(Types("D", 1, 0), "BOOL|INT|DINT|REAL|STRING|A|B|C");
}

TEST_F(VarStructDataTest, LoopsRenamesAndNames) {
    // The search goes down the whole chain C, B, A and ignores letter case.
    EXPECT_TRUE(structs.CheckStructLoop(structs.FindStructByName("C"), "a"));
    EXPECT_FALSE(structs.CheckStructLoop(structs.FindStructByName("A"), "C"));
    EXPECT_FALSE(structs.CheckStructLoop(nullptr, "A"));

    // Names that differ only in letter case collide, so b is already taken by B.
    EXPECT_FALSE(structs.RenameStruct("A", "b", 1));       // in use
    EXPECT_FALSE(structs.RenameStruct("Missing", "Z", 1)); // unknown
    EXPECT_FALSE(structs.RenameStruct("A", "FB_A", 1));    // invalid name
    // A function block's instance structure follows its unit's name, prefix and all.
    CVarItem instance;
    instance.m_strName = "FB_Scale";
    ASSERT_TRUE(structs.AddFbStruct(instance));
    EXPECT_TRUE(structs.RenameStruct("FB_Scale", "FB_Gain", 0));
    EXPECT_FALSE(structs.RenameStruct("FB_Gain", "FB Gain", 0));
    EXPECT_NE(structs.FindStructByName("FB_Gain"), nullptr);
    // The flag makes the rename follow through to members of this type, here the one in B.
    EXPECT_TRUE(structs.RenameStruct("A", "Base", 1));
    EXPECT_EQ(structs.FindStructByName("B")->GetMember(0)->m_strTypeName, "Base");
    EXPECT_TRUE(structs.RenameStruct("Base", "BASE", 0)); // letter case only
    // Without the flag the other structures keep the old type name.
    EXPECT_TRUE(structs.RenameStruct("BASE", "Root", 0));
    EXPECT_EQ(structs.FindStructByName("Root")->m_strName, "Root");
    EXPECT_EQ(structs.FindStructByName("B")->GetMember(0)->m_strTypeName, "Base");

    // D holding an "E" and then renamed to E would contain itself.
    structs.FindStructByName("D")->GetMember(0)->SetDataTypeByText("E");
    EXPECT_FALSE(structs.RenameStruct("D", "E", 1));

    // Numbering starts at _01 by default; a second argument of 0 lets the bare name through while
    // it is free.
    EXPECT_EQ(structs.GetNextStructName("Struct"), "Struct_01");
    EXPECT_EQ(structs.GetNextStructName("Struct", 0), "Struct");
    EXPECT_EQ(structs.AddStruct()->m_strName, "Struct_01");
    EXPECT_EQ(structs.AddStruct()->m_strName, "Struct_02");
    EXPECT_TRUE(structs.DeleteStruct("struct_01"));
    EXPECT_FALSE(structs.DeleteStruct("struct_01"));
    // The lowest free number is reused, although Struct_02 still exists.
    EXPECT_EQ(structs.GetNextStructName("Struct"), "Struct_01");
}

TEST_F(VarStructDataTest, ModifyRefusesLoopsAndUnknownTypes) {
    // The edits go to a separate copy, so A itself changes only once ModifyStruct accepts the
    // definition.
    std::unique_ptr<CVarItem> def = structs.FindStructByName("A")->Copy(0);
    def->GetMember(0)->SetDataTypeByText("C"); // A holding a C that holds A
    EXPECT_FALSE(structs.ModifyStruct("A", *def));
    def->GetMember(0)->SetDataTypeByText("Nothing");
    EXPECT_FALSE(structs.ModifyStruct("A", *def));
    def->GetMember(0)->SetDataTypeByText("A");
    EXPECT_FALSE(structs.ModifyStruct("A", *def));
    EXPECT_FALSE(structs.ModifyStruct("Missing", *def));
    def->GetMember(0)->SetDataTypeByText("D");
    def->AddStructMember()->SetDataTypeByText("DINT");
    EXPECT_TRUE(structs.ModifyStruct("a", *def));
    CVarItem* a = structs.FindStructByName("A");
    EXPECT_EQ(a->m_strName, "A");
    EXPECT_EQ(a->GetMemberCount(), 2);
    // D holds a single BOOL but takes 16 bits as a member, so the DINT starts at 16 and the total
    // is 16 + 32 = 48.
    EXPECT_EQ(a->GetMember(1)->m_nOffset, 16);
    EXPECT_EQ(a->GetSizeBits(), 48);
}

TEST_F(VarStructDataTest, KindsSystemCopiesAndArchive) {
    CVarStructData project;
    project.AddSysStruct(structs);
    EXPECT_EQ(project.GetCount(), structs.GetCount());
    // Hidden structures are left out of the copy; project was filled before D was hidden.
    structs.FindStructByName("D")->m_bHidden = 1;
    CVarStructData other;
    other.AddSysStruct(structs);
    EXPECT_EQ(other.FindStructByName("D"), nullptr);

    // The argument names the kind that stays: everything but the system structure goes.
    structs.DeleteFbStruct(kVarKindSystem);
    ASSERT_EQ(structs.GetCount(), 1);
    EXPECT_EQ(structs.GetAt(0)->m_strName, "_Sys");

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        project.Serialize(ar);
    }
    file.SeekToBegin();
    CVarStructData loaded;
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    ASSERT_EQ(loaded.GetCount(), project.GetCount());
    for (int i = 0; i < loaded.GetCount(); ++i)
        EXPECT_EQ(loaded.GetAt(i)->CompareStructData(*project.GetAt(i)), 1);
}

} // namespace
