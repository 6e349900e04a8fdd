/*
 * Checks the local variable table of a program: limits on its rows, order by class, address
 * assignment, lookups, printing, comparison and serialization. Rows are built by Item and Table
 * and handed to the list as unique pointers; copying a list copies its rows. The address tests
 * take their ranges from FakeHardwareDobrin in place of real hardware. The last tests turn the
 * table into that of a function block, whose variables sit in a CCustomVarData set, and follow the
 * structures these variables refer to.
 */
#include "baslet/core/lvtlist.h"

#include "baslet/core/comparealign.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "fakedobrin.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace {

// The 1 given to the constructor is the data type BOOL; the type text then replaces it. An unknown
// text would end as BOOL too.
std::unique_ptr<CLVTItem> Item(const char* name, EnumParamIOType io, const char* type = "BOOL",
                               const char* address = "", const char* comment = "") {
    auto item = std::make_unique<CLVTItem>(QString::fromUtf8(name), io, 1, QString::fromUtf8(address),
                                           QString::fromUtf8(comment));
    item->SetDataTypeStr(QString::fromUtf8(type));
    return item;
}

// Rows differ in name and class alone: the type is BOOL, address and comment are empty.
CLVTList Table(std::initializer_list<std::pair<const char*, EnumParamIOType>> rows) {
    CLVTList list;
    for (const auto& [name, io] : rows)
        list.Add(Item(name, io));
    return list;
}

TEST(CLVTItem, TextsOfClassesAndTypes) {
    CLVTItem item;
    EXPECT_EQ(item.GetIOTypeStr(), QStringLiteral("TEMP"));
    EXPECT_EQ(item.GetDataTypeStr(), QStringLiteral("BOOL"));
    for (const char* io : {"IN", "OUT", "IN_OUT", "TEMP"}) {
        item.SetIOTypeStr(QString::fromUtf8(io));
        EXPECT_EQ(item.GetIOTypeStr(), QString::fromUtf8(io));
    }
    for (const char* type : {"BOOL", "INT", "DINT", "REAL"}) {
        item.SetDataTypeStr(QString::fromUtf8(type));
        EXPECT_EQ(item.GetDataTypeStr(), QString::fromUtf8(type));
    }
    // The type was REAL before this call, so BOOL is the fallback for an unknown text and not a
    // value left unchanged.
    item.SetDataTypeStr(QStringLiteral("STRING"));
    EXPECT_EQ(item.GetDataTypeStr(), QStringLiteral("BOOL"));
    EXPECT_EQ(item.GetDataType(), 1);
}

TEST(CLVTList, TempLimitIs64) {
    CLVTList list;
    // The added rows are TEMP. With 63 of them one more reaches the limit of 64, and two would
    // make 65.
    list.AddElemToEnd(63);
    EXPECT_TRUE(list.CanAddLine(1));
    EXPECT_FALSE(list.CanAddLine(2));
    list.AddElemToEnd(1);
    EXPECT_FALSE(list.CanAddLine(1));
    EXPECT_FALSE(list.CanInsertLine(10));                     // line 10 is TEMP
    EXPECT_TRUE(list.CanModifyIO(0, QStringLiteral("TEMP"))); // unchanged class always allowed
}

TEST(CLVTList, ParameterLimitIs16AcrossInOutAndInOut) {
    CLVTList list;
    // The remainder runs through IN, OUT and IN_OUT, the values 0 to 2, so the 16 rows fill one
    // limit that the three classes share.
    for (int i = 0; i < 16; ++i)
        list.Add(Item("p", EnumParamIOType(i % 3)));
    list.Add(Item("t", PARAM_IO_TEMP));
    EXPECT_FALSE(list.CanInsertLine(0));                        // would be a 17th parameter
    EXPECT_TRUE(list.CanInsertLine(16));                        // TEMP line
    EXPECT_FALSE(list.CanModifyIO(16, QStringLiteral("IN")));   // TEMP -> IN: 17 parameters
    EXPECT_TRUE(list.CanModifyIO(0, QStringLiteral("IN_OUT"))); // parameter -> parameter
    EXPECT_TRUE(list.CanModifyIO(0, QStringLiteral("TEMP")));
}

TEST(CLVTList, LastItemOfAClassCannotBeDeleted) {
    CLVTList list = Table({{"a", PARAM_IO_IN}, {"b", PARAM_IO_TEMP}, {"c", PARAM_IO_TEMP}});
    // Row a is the only IN row and has to stay; b and c are both TEMP, so one of them may go. An
    // index past the end answers false and does not raise as GetAt does.
    EXPECT_FALSE(list.CanDelLine(0));
    EXPECT_TRUE(list.CanDelLine(1));
    EXPECT_FALSE(list.CanDelLine(5));
}

TEST(CLVTList, InsertTakesTheClassOfTheLineAndRemoveHandsTheItemOver) {
    CLVTList list = Table({{"a", PARAM_IO_OUT}, {"b", PARAM_IO_TEMP}});
    // The new row goes in front of a and takes its class OUT, which gives three rows. Index 3 then
    // equals the size, so the second new row is appended.
    EXPECT_EQ(list.AddElemAt(0)->GetIOType(), PARAM_IO_OUT);
    EXPECT_EQ(list.AddElemAt(3)->GetIOType(), PARAM_IO_TEMP);
    EXPECT_EQ(list.GetSize(), 4);
    // The order is now new row, a, b, new row, so index 2 is b. The caller owns the removed row,
    // and the list no longer finds its name.
    std::unique_ptr<CLVTItem> b = list.RemoveAt(2);
    EXPECT_EQ(b->GetValueName(), QStringLiteral("b"));
    EXPECT_EQ(list.GetSize(), 3);
    QString address;
    EXPECT_FALSE(list.FindAddressByName(QStringLiteral("b"), address));
}

TEST(CLVTList, GetAtOutOfRangeRaises) {
    CLVTList list = Table({{"a", PARAM_IO_IN}});
    EXPECT_THROW(list.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(list.GetAt(1), CInvalidArgException);
    EXPECT_NO_THROW(list.GetAt(0));
}

TEST(CLVTList, ReArrangeOrdersByClassKeepingOrderWithin) {
    CLVTList list = Table({{"t1", PARAM_IO_TEMP},
                           {"o1", PARAM_IO_OUT},
                           {"i1", PARAM_IO_IN},
                           {"io", PARAM_IO_IN_OUT},
                           {"t2", PARAM_IO_TEMP},
                           {"i2", PARAM_IO_IN}});
    // The classes come in the order IN, OUT, IN_OUT, TEMP. The sort is stable: i1 stays before i2
    // and t1 before t2, although other rows stood between them.
    list.ReArrange();
    QStringList names;
    for (int i = 0; i < list.GetSize(); ++i)
        names << list.GetAt(i)->GetValueName();
    EXPECT_EQ(names.join(u','), QStringLiteral("i1,i2,o1,io,t1,t2"));
}

TEST(CLVTList, DuplicateNamesIgnoreCase) {
    CLVTList list = Table({{"Speed", PARAM_IO_IN},
                           {"SPEED", PARAM_IO_TEMP},
                           {"x", PARAM_IO_TEMP},
                           {"", PARAM_IO_TEMP},
                           {"", PARAM_IO_TEMP}});
    // Bit 0x01 marks a repeated name. It is set here on a row with a unique name, so the check has
    // to clear it without touching 0x04.
    list.GetAt(2)->SetCheckResult(0x01 | 0x04);
    list.CheckNameUnique();
    EXPECT_EQ(list.GetAt(0)->GetCheckResult(), 0x01);
    EXPECT_EQ(list.GetAt(1)->GetCheckResult(), 0x01);
    EXPECT_EQ(list.GetAt(2)->GetCheckResult(), 0x04); // other bits stay
    // Rows without a name are not held against each other, so two of them are no duplicates.
    EXPECT_EQ(list.GetAt(3)->GetCheckResult(), 0);
}

TEST(CLVTList, AddressesComeFromTheModelRanges) {
    FakeHardwareDobrin hw;
    // The first two numbers are the first and last address: V offers 0 to 4 and LM 0 to 1. BOOL
    // rows draw from LM, the other types from V.
    hw.ranges[QStringLiteral("V")] = {0, 4, 10};
    hw.ranges[QStringLiteral("LM")] = {0, 1, 10};
    CLVTList list;
    list.Add(Item("b1", PARAM_IO_IN, "BOOL"));
    list.Add(Item("w", PARAM_IO_IN, "INT"));
    list.Add(Item("d", PARAM_IO_TEMP, "DINT"));
    list.Add(Item("r", PARAM_IO_TEMP, "REAL"));
    list.Add(Item("", PARAM_IO_TEMP, "INT", "V9"));
    list.Add(Item("b2", PARAM_IO_TEMP, "BOOL"));
    QString message = QStringLiteral("old");
    // This call assigns the whole table in row order. INT takes one V address, DINT and REAL take
    // two: w gets V0, d gets V1 and V2, r gets V3 and V4, and the range is full. The message left
    // from before is emptied on success.
    list.ReAssignAddress(message, 0, &hw, -1);
    EXPECT_EQ(list.GetAt(0)->GetAddress(), QStringLiteral("LM0"));
    EXPECT_EQ(list.GetAt(1)->GetAddress(), QStringLiteral("V0"));
    EXPECT_EQ(list.GetAt(2)->GetAddress(), QStringLiteral("V1"));
    EXPECT_EQ(list.GetAt(3)->GetAddress(), QStringLiteral("V3"));
    EXPECT_EQ(list.GetAt(4)->GetAddress(), QString()); // no name, no address
    EXPECT_EQ(list.GetAt(5)->GetAddress(), QStringLiteral("LM1"));
    EXPECT_TRUE(message.isEmpty());

    // A new REAL does not fit in V0..V4 any more: it gets no address and the caller a message.
    list.Add(Item("r2", PARAM_IO_TEMP, "REAL"));
    // This call names row 6 and assigns that row alone.
    list.ReAssignAddress(message, 1, &hw, 6);
    EXPECT_EQ(list.GetAt(6)->GetAddress(), QString());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(list.GetAt(3)->GetAddress(), QStringLiteral("V3")); // others untouched
}

TEST(CLVTList, OneItemTakesTheFirstFreeAddress) {
    FakeHardwareDobrin hw;
    CLVTList list;
    list.Add(Item("a", PARAM_IO_TEMP, "INT", "V0"));
    list.Add(Item("b", PARAM_IO_TEMP, "INT", "V2"));
    list.Add(Item("c", PARAM_IO_TEMP, "INT", "V2")); // clashes with b
    QString message;
    // V0 and V2 belong to a and b, so c gives up its clashing V2. The search starts at the low end
    // and finds the gap at V1 before it gets to V3.
    list.ReAssignAddress(message, 1, &hw, 2);
    EXPECT_EQ(list.GetAt(2)->GetAddress(), QStringLiteral("V1"));
    QString name;
    // The lookup knows the new address without a RefreshMap call in between, and it ignores case.
    ASSERT_TRUE(list.FindNameByAddress(QStringLiteral("v1"), name));
    EXPECT_EQ(name, QStringLiteral("c"));
}

TEST(CLVTList, LookupsIgnoreCaseAndTheLocalPrefix) {
    CLVTList list;
    list.Add(Item("Speed", PARAM_IO_IN, "INT", "V0", "motor speed"));
    list.Add(Item("Bad", PARAM_IO_IN, "BOOL", "LM0", "flag"));
    list.GetAt(1)->SetCheckResult(2);
    // The check result was set on the row itself; RefreshMap brings the lookups of the list in
    // line with it.
    list.RefreshMap();
    QString text, second;
    int type = 0;
    // The # that marks a local name in program text is passed over before the name is compared.
    // The type is returned as a number, 4 for INT.
    ASSERT_TRUE(list.FindAddressByName(QStringLiteral("#speed"), text, &type));
    EXPECT_EQ(text, QStringLiteral("V0"));
    EXPECT_EQ(type, 4);
    ASSERT_TRUE(list.GetCommFromName(QStringLiteral("SPEED"), text, &second));
    EXPECT_EQ(text, QStringLiteral("motor speed"));
    EXPECT_EQ(second, QStringLiteral("INT"));
    ASSERT_TRUE(list.SetCommByAddr(QStringLiteral("v0"), QStringLiteral("new")));
    ASSERT_TRUE(list.GetCommFromAddr(QStringLiteral("V0"), text));
    EXPECT_EQ(text, QStringLiteral("new"));
    // The failed calls below must leave this text as it is, so a caller may set a default before
    // asking.
    text = QStringLiteral("kept");
    EXPECT_FALSE(list.GetCommFromAddr(QStringLiteral("V9"), text));
    EXPECT_FALSE(list.FindNameByAddress(QStringLiteral("V9"), text));
    EXPECT_FALSE(list.SetCommByAddr(QStringLiteral("V9"), text));
    EXPECT_EQ(text, QStringLiteral("kept"));

    QStringList addrs, syms, comments;
    list.GetAddrAndSymbolList(&addrs, &syms, &comments);
    EXPECT_EQ(addrs, QStringList{QStringLiteral("V0")}); // "Bad" has a check error
    EXPECT_EQ(syms, QStringList{QStringLiteral("Speed")});
    // A list that is not wanted may be null. The address list is passed in a second time and still
    // has one entry, so it is emptied before it is filled.
    list.GetAddrAndSymbolList(&addrs, nullptr, &comments);
    EXPECT_EQ(addrs.size(), 1);
}

TEST(CLVTList, PrintLinesHaveFixedColumns) {
    CLVTList list;
    list.Add(Item("Speed", PARAM_IO_IN, "INT", "V0", "motor"));
    QStringList lines;
    list.GetPrintStrArray(lines);
    // One line stands in front of the rows and is there for an empty table too, so one row gives
    // two lines.
    ASSERT_EQ(lines.size(), 2);
    // The address fills 10 characters, the name 33, the class 15 and the type 15; 35 blanks follow
    // before the comment, which therefore starts at column 108, counted from 0.
    const QString expected = QStringLiteral("V0") + QString(8, u' ') + QStringLiteral("Speed") +
                             QString(28, u' ') + QStringLiteral("IN") + QString(13, u' ') +
                             QStringLiteral("INT") + QString(12, u' ') + QString(15, u' ') +
                             QString(20, u' ') + QStringLiteral("motor");
    EXPECT_EQ(lines[1], expected);
    CLVTList empty;
    lines.clear();
    empty.GetPrintStrArray(lines);
    EXPECT_EQ(lines.size(), 1); // never empty
}

TEST(CLVTList, CompareAndAssignment) {
    CLVTList a = Table({{"x", PARAM_IO_IN}, {"y", PARAM_IO_TEMP}});
    CLVTList b = a;
    EXPECT_EQ(a.CompareData(b), 1);
    b.GetAt(1)->SetComment(QStringLiteral("c"));
    EXPECT_EQ(a.CompareData(b), 0);
    EXPECT_NE(a.GetAt(1), b.GetAt(1)); // deep copy
    CLVTList c = a;
    // The rows are still equal; the POU kind alone makes the tables differ.
    c.m_nPOUType = CLVTList::POU_SUB;
    EXPECT_EQ(a.CompareData(c), 0);
}

TEST(CLVTList, CompareAlignsByNameWithPlaceholders) {
    CLVTList left =
        Table({{"a", PARAM_IO_IN}, {"b", PARAM_IO_IN}, {"c", PARAM_IO_TEMP}, {"d", PARAM_IO_TEMP}});
    CLVTList right =
        Table({{"a", PARAM_IO_IN}, {"c", PARAM_IO_TEMP}, {"e", PARAM_IO_TEMP}, {"f", PARAM_IO_TEMP}});
    right.GetAt(1)->SetComment(QStringLiteral("changed"));
    // Pads both tables to five rows so that equal names face each other. The marks are 0 equal, 1
    // changed, 2 only left and 3 only right, and the side that holds the placeholder adds 0x80. So
    // b reads 2 on the left and 82 on the right, and f reads 83 and 3.
    left.UpdateCompareData(right);
    auto marks = [](const CLVTList& l) {
        QString s;
        for (int i = 0; i < l.GetSize(); ++i)
            s += QString::number(l.GetAt(i)->GetCompareMark(), 16) + u' ';
        return s.trimmed();
    };
    // a = ; b left only; c changed; d/e paired as changed; f right only.
    EXPECT_EQ(marks(left), QStringLiteral("0 2 1 1 83"));
    EXPECT_EQ(marks(right), QStringLiteral("0 82 1 1 3"));
    EXPECT_EQ(left.GetAt(3)->GetValueName(), QStringLiteral("d"));
    EXPECT_EQ(right.GetAt(3)->GetValueName(), QStringLiteral("e"));
}

// Tables too different for the diff to align (more edits than it takes) become one changed stretch.
TEST(CLVTList, CompareOfTablesTooDifferentToAlignKeepsEveryRow) {
    // AlignForCompare reaches a row through the callbacks it is given, so a name and a mark are
    // enough. The start value 0xFF equals no mark expected below, so a checked row that was never
    // marked fails the test.
    struct Row {
        QString name;
        quint8 mark = 0xFF;
    };
    std::vector<std::unique_ptr<Row>> left, right;
    // No name occurs on both sides, so a full alignment would need 2100 removals and 2101
    // insertions.
    for (int i = 0; i < 2100; ++i) {
        left.push_back(std::make_unique<Row>(Row{QStringLiteral("a%1").arg(i)}));
        right.push_back(std::make_unique<Row>(Row{QStringLiteral("b%1").arg(i)}));
    }
    right.push_back(std::make_unique<Row>(Row{QStringLiteral("extra")}));
    // The callbacks supply the key, compare the content of two rows and store the mark. In a
    // changed stretch rows are paired by position: a0 faces b0, a2099 faces b2099, and the row
    // named extra is left over and faces a placeholder.
    AlignForCompare(
        left, right, [](const Row& row) { return row.name; }, [](const Row&, const Row&) { return false; },
        [](Row& row, quint8 mark) { row.mark = mark; });
    ASSERT_EQ(left.size(), 2101u);
    ASSERT_EQ(right.size(), 2101u);
    EXPECT_EQ(left[0]->mark, CLVTItem::MARK_CHANGED);
    EXPECT_EQ(left[2099]->name, QStringLiteral("a2099"));
    EXPECT_EQ(right[2100]->name, QStringLiteral("extra"));
    EXPECT_EQ(left[2100]->mark, CLVTItem::MARK_PLACEHOLDER | CLVTItem::MARK_RIGHT_ONLY);
}

TEST(CLVTList, SerializeRoundTripAndTruncation) {
    CLVTList list = Table({{"a", PARAM_IO_IN}});
    list.GetAt(0)->SetAddress(QStringLiteral("LM0"));
    list.m_nPOUType = CLVTList::POU_SUB;
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        list.Serialize(ar);
        // The archive is closed before the memory is compared, so that buffered bytes are written.
        ar.Close();
    }
    // POU kind 1, count 1, name "a", IN, BOOL, "LM0", "", check 0.
    const QByteArray expected = QByteArray::fromHex("01000000"
                                                    "0100"
                                                    "fffeff01"
                                                    "6100"
                                                    "00000000"
                                                    "01000000"
                                                    "fffeff03"
                                                    "4c004d003000"
                                                    "fffeff00"
                                                    "00000000");
    EXPECT_EQ(mem.Data().toHex(), expected.toHex());

    // The row named old must be gone afterwards: loading replaces the rows and does not append to
    // them.
    CLVTList loaded = Table({{"old", PARAM_IO_TEMP}});
    {
        CMemFile in(mem.Data());
        CArchive ar(&in, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.CompareData(list), 1);

    CLVTList kept = Table({{"old", PARAM_IO_TEMP}});
    // Two bytes less cuts into the check result, the last field, so the archive raises when the
    // rest of the row has already been read. The table must still hold its old row then, so a load
    // may not give up the old rows before the new ones are complete.
    CMemFile cut(mem.Data().left(mem.Data().size() - 2));
    CArchive ar(&cut, CArchive::load);
    EXPECT_THROW(kept.Serialize(ar), CArchiveException);
    EXPECT_EQ(kept.GetAt(0)->GetValueName(), QStringLiteral("old")); // nothing lost
}

} // namespace

namespace {

// Builds a set of two variables: Start, an IN parameter with a remark, and Data, an instance of
// Struct_01. AddVar returns a pointer to a variable that the set goes on owning, so the fields are
// filled in place.
std::unique_ptr<CCustomVarData> FbSet() {
    auto set = std::make_unique<CCustomVarData>();
    CVarItem* in = set->AddVar(QStringLiteral("Start"));
    in->m_nIoType = PARAM_IO_IN;
    in->SetRemark(QStringLiteral("go"));
    CVarItem* inst = set->AddVar(QStringLiteral("Data"));
    inst->m_nDataType = VAR_TYPE_STRUCT;
    inst->m_strTypeName = QStringLiteral("Struct_01");
    return set;
}

TEST(CLVTList, FunctionBlockTablesKeepTheirVariableSet) {
    CLVTList fb;
    fb.m_nPOUType = CLVTList::POU_FB;
    fb.SetVarData(FbSet());
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        fb.Serialize(ar);
        ar.Close();
    }
    CLVTList loaded;
    // The same memory file is read back, and writing left its position at the end.
    mem.SeekToBegin();
    CArchive in(&mem, CArchive::load);
    loaded.Serialize(in);
    ASSERT_NE(loaded.GetVarData(), nullptr);
    EXPECT_EQ(loaded.GetVarData()->GetCount(), 2);
    EXPECT_EQ(loaded.CompareData(fb), 1);

    CLVTList copy = fb;
    // Copying the table copies the variable set as well. The new remark therefore changes the copy
    // alone, and the comparison sees it.
    ASSERT_NE(copy.GetVarData(), fb.GetVarData());
    copy.GetVarData()->GetAt(0)->SetRemark(QStringLiteral("stop"));
    EXPECT_EQ(copy.CompareData(fb), 0);

    QStringList lines;
    fb.GetPrintStrArray(lines);
    // For a function block the printed rows come from the variable set: the line in front, then
    // one for each of the two variables.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Start")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("go")));
}

TEST(CLVTList, UpdateStructKeepsSystemCopiesAndTakesThemBack) {
    CVarStructData project;
    CVarItem* inner = project.AddStruct(); // Struct_01 with one member
    CVarItem* outer = project.AddStruct(); // Struct_02 holding a Struct_01
    CVarItem* member = outer->GetMember(0);
    member->m_nDataType = VAR_TYPE_STRUCT;
    member->m_strTypeName = inner->m_strName;

    CLVTList fb;
    fb.m_nPOUType = CLVTList::POU_FB;
    fb.SetVarData(FbSet());
    // FbSet names Struct_01 here. Pointing the variable at the outer structure means that the
    // inner one is reached only through a member of it.
    fb.GetVarData()->GetAt(1)->m_strTypeName = outer->m_strName;
    // Copies the structures in use from the project into the table, first the one a variable
    // names, then the one its member names. The copies get the prefix SYS_ and the system kind.
    // The type names in the variable and in the member are changed along with them, since an old
    // name would no longer match a copy.
    fb.UpdateStruct(&project, 0);
    ASSERT_EQ(fb.GetStructs().size(), 2u);
    EXPECT_EQ(fb.GetStructs()[0]->m_strName, QStringLiteral("SYS_") + outer->m_strName);
    EXPECT_EQ(fb.GetStructs()[1]->m_strName, QStringLiteral("SYS_") + inner->m_strName);
    EXPECT_TRUE(fb.GetStructs()[0]->SupportType(kVarKindSystem));
    EXPECT_EQ(fb.GetVarData()->GetAt(1)->m_strTypeName, QStringLiteral("SYS_") + outer->m_strName);
    EXPECT_EQ(fb.GetStructs()[0]->GetMember(0)->m_strTypeName, QStringLiteral("SYS_") + inner->m_strName);

    // Without a project the stored copies turn back into ordinary structures: prefix and system
    // kind go, and the variable's type name follows. The copies stay in the table, so the block
    // keeps its structures even with no project at hand.
    fb.UpdateStruct(nullptr, 0);
    EXPECT_EQ(fb.GetStructs()[0]->m_strName, outer->m_strName);
    EXPECT_FALSE(fb.GetStructs()[0]->SupportType(kVarKindSystem));
    EXPECT_EQ(fb.GetVarData()->GetAt(1)->m_strTypeName, outer->m_strName);
}

} // namespace
