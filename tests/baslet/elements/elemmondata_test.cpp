/*
 * Exercises the monitor table from a single row up to the saved document. Rows hold a name, type,
 * level and values; the array inserts structure members below their parent and uses the levels to
 * build full variable names. The document adds file storage and switches names between addresses
 * and symbols. The last tests hand rows to PutIntoBuffer, which resolves a name through the symbol
 * list or the custom variables and enters it in an address map keyed by type and name. Variables
 * need their type and address set before a row can resolve them.
 */
#include "baslet/elements/elemmondata.h"

#include "archivetest.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varitem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace archivetest;

TEST(CElemMonItemTest, NewItemAndTypeTexts) {
    CElemMonItem item;
    EXPECT_EQ(item.GetDataType(), 4);
    EXPECT_EQ(item.GetDisplayType(), DISPLAY_DECIMAL);
    EXPECT_EQ(item.GetLevel(), 0);
    EXPECT_TRUE(item.GetVarName().isEmpty());

    // Several type codes share one text: 2 and 4 both read INT, 8 and 16 both read DINT, 1 and
    // 2048 both read BOOL. The text alone therefore can't restore every code.
    const std::pair<int, const char*> names[] = {{1, "BOOL"},       {2, "INT"},       {4, "INT"},
                                                 {8, "DINT"},       {16, "DINT"},     {32, "REAL"},
                                                 {64, "Array"},     {128, "Struct"},  {256, "POINTER"},
                                                 {575, "*POINTER"}, {1024, "STRING"}, {2048, "BOOL"}};
    for (const auto& [type, text] : names) {
        item.SetDataType(type);
        EXPECT_EQ(item.GetDataTypeStr(), text) << type;
    }
    // The way back picks one code per text, so an item of type 2 written out as INT and read again
    // becomes 4, and one of type 8 becomes 16.
    const std::pair<const char*, int> back[] = {{"BOOL", 1},   {"INT", 4},       {"DINT", 16},
                                                {"REAL", 32},  {"POINTER", 256}, {"*POINTER", 575},
                                                {"Array", 64}, {"Struct", 128},  {"STRING", 1024}};
    for (const auto& [text, type] : back) {
        // Type 0 is set first so that a code left over from the previous text can't pass for a
        // fresh result.
        item.SetDataType(0);
        item.SetDataTypeStr(text);
        EXPECT_EQ(item.GetDataType(), type) << text;
    }
    // A text outside the known names ends up as 1024, the same code as STRING; the setter neither
    // fails nor keeps the old type.
    item.SetDataTypeStr("WORD");
    EXPECT_EQ(item.GetDataType(), 1024);

    // Values tried on both sides of the accepted range, -1 and 0 below, 4 and 100 above, read back
    // as 0, while 3 is kept.
    for (int check : {-1, 0, 4, 100}) {
        item.SetCheckResult(check);
        EXPECT_EQ(item.GetCheckResult(), 0);
    }
    item.SetCheckResult(3);
    EXPECT_EQ(item.GetCheckResult(), 3);
}

TEST(CElemMonItemTest, RecordBytes) {
    CElemMonItem item;
    item.SetLevel(2);
    item.SetDisplayType(DISPLAY_HEX);
    item.SetDataType(16);
    item.SetCheckResult(1);
    item.SetNewValue("7");
    item.SetElemName("D10");
    item.SetMemberName("not saved");
    item.SetCurValue("not saved");
    // Level and display type share the first 32-bit integer: level 2 in the upper half and display
    // 2 in the lower half give 0x00020002, stored little-endian as 02 00 02 00. Each string starts
    // with the marker ff fe ff and a character count, followed by UTF-16 little-endian text, so
    // "D10" is 03, 44 00, 31 00, 30 00. Member name and current value take no part in the record.
    const QByteArray expected = QByteArray::fromHex("02000200"               // level 2 high, display 2 low
                                                    "10000000"               // DINT
                                                    "01000000"               // check result
                                                    "fffeff013700"           // "7"
                                                    "fffeff03440031003000"); // "D10"
    EXPECT_EQ(Store(item).toHex().toStdString(), expected.toHex().toStdString());
    CElemMonItem loaded;
    Load(loaded, expected);
    EXPECT_EQ(loaded.GetLevel(), 2);
    EXPECT_EQ(loaded.GetDisplayType(), 2);
    EXPECT_EQ(loaded.GetDataType(), 16);
    EXPECT_EQ(loaded.GetNewValue(), "7");
    EXPECT_EQ(loaded.GetElemName(), "D10");
    EXPECT_TRUE(loaded.GetMemberName().isEmpty());
}

TEST(CElemMonArrayTest, RowsAndPadding) {
    CElemMonArray rows;
    // An empty array is filled up to five rows, which gives a new table blank lines to type into.
    rows.Initialize();
    EXPECT_EQ(rows.GetSize(), 5);
    rows.AddElemtoEnd(1);
    rows.Initialize(); // more than four rows: unchanged
    EXPECT_EQ(rows.GetSize(), 6);
    rows.ReleaseAll();

    // A row counts as a duplicate only if both name and type match: M0 as type 1 is refused the
    // second time, yet M0 as type 4 is a new row. The type also chooses the first display format,
    // binary for 1, decimal for 4 and hexadecimal for 256.
    EXPECT_EQ(rows.AddElem("M0", 1), 1);
    EXPECT_EQ(rows.AddElem("M0", 1), 0);
    EXPECT_EQ(rows.AddElem("M0", 4), 1);
    EXPECT_EQ(rows.AddElem("P", 256), 1);
    EXPECT_EQ(rows.GetAt(0)->GetDisplayType(), DISPLAY_BINARY);
    EXPECT_EQ(rows.GetAt(1)->GetDisplayType(), DISPLAY_DECIMAL);
    EXPECT_EQ(rows.GetAt(2)->GetDisplayType(), DISPLAY_HEX);
    // The blank row goes in before the row at that index, which moves the second M0 from 1 to 2.
    rows.AddElemAt(1);
    EXPECT_TRUE(rows.GetAt(1)->GetElemName().isEmpty());
    EXPECT_EQ(rows.GetAt(2)->GetElemName(), "M0");
    EXPECT_EQ(rows.GetAt(99), nullptr);
}

TEST(CElemMonArrayTest, StructureMembersInsertedNamedAndRemoved) {
    // s: a structure with members a (INT), hidden h (BOOL) and arr (array of two BOOL).
    CVarItem var;
    var.m_strName = "s";
    var.m_nDataType = VAR_TYPE_STRUCT;
    CVarItem* a = var.AddStructMember();
    a->m_strName = "a";
    a->m_nDataType = VAR_TYPE_INT;
    CVarItem* h = var.AddStructMember();
    h->m_strName = "h";
    h->m_bHidden = 1;
    CVarItem* arr = var.AddStructMember();
    arr->m_strName = "arr";
    arr->m_nDataType = VAR_TYPE_ARRAY;
    arr->m_nElemType = VAR_TYPE_BOOL;
    for (int i = 0; i < 2; ++i) {
        CVarItem* element = arr->AddStructMember();
        element->m_strName = QString("arr[%1]").arg(i);
        element->m_nDataType = VAR_TYPE_BOOL;
    }

    CElemMonArray rows;
    rows.AddElem("D0", 4);
    rows.AddElem("s", 128);
    rows.GetAt(1)->SetLevel(1);
    rows.AddElem("M1", 1);
    // The index is passed by reference and comes back just past the inserted rows. Members a and
    // arr plus the two elements of arr make four rows, the hidden h being skipped, so 2 becomes 6
    // and M1 moves from row 2 to row 6. The last argument is the level for direct members;
    // elements of arr go one deeper, to 3.
    int index = 2;
    rows.AddStructOrArray(index, &var, 2);
    EXPECT_EQ(index, 6);
    ASSERT_EQ(rows.GetSize(), 7);
    EXPECT_EQ(rows.GetAt(2)->GetMemberName(), "a");
    EXPECT_EQ(rows.GetAt(2)->GetLevel(), 2);
    EXPECT_EQ(rows.GetAt(3)->GetMemberName(), "arr");
    EXPECT_EQ(rows.GetAt(3)->GetDataType(), 64);
    EXPECT_EQ(rows.GetAt(4)->GetLevel(), 3);
    EXPECT_EQ(rows.GetAt(4)->GetDisplayType(), DISPLAY_BINARY);
    EXPECT_EQ(rows.GetAt(6)->GetElemName(), "M1");

    // Full names are put together from the rows above at lower levels. An array element's member
    // name already contains its array, so the result is s.arr[0] and not s.arr.arr[0].
    rows.UpdateVarName();
    EXPECT_EQ(rows.GetAt(2)->GetVarName(), "s.a");
    EXPECT_EQ(rows.GetAt(3)->GetVarName(), "s.arr");
    EXPECT_EQ(rows.GetAt(4)->GetVarName(), "s.arr[0]");
    EXPECT_EQ(rows.GetAt(5)->GetVarName(), "s.arr[1]");
    rows.UpdateVarName(); // stable when run again
    EXPECT_EQ(rows.GetAt(5)->GetVarName(), "s.arr[1]");

    // The index is that of the first member row, not of the parent. Rows 2 to 5 go, nested
    // elements included, leaving D0, s and M1.
    rows.DeleteStructOrArray(2);
    ASSERT_EQ(rows.GetSize(), 3);
    EXPECT_EQ(rows.GetAt(2)->GetElemName(), "M1");
}

TEST(CElemMonDataTest, DocumentRoundTripAndAddressing) {
    CGVTList symbols;
    symbols.Add(std::make_unique<CGVTItem>("Start", "M10"));

    CElemMonData table;
    table.GetElemMonArray()->AddElem("M10", 1);
    table.GetElemMonArray()->AddElem("D5", 4);
    EXPECT_EQ(table.GetElemMonArray()->GetAt(0)->GetAddress(&symbols), "M10");
    // Way 1 shows symbols and way 0 addresses. D5 has no symbol and keeps its address, while
    // GetAddress still turns Start back into M10.
    table.SetAddressingWay(&symbols, 1);
    EXPECT_EQ(table.GetElemMonArray()->GetAt(0)->GetElemName(), "Start");
    EXPECT_EQ(table.GetElemMonArray()->GetAt(0)->GetAddress(&symbols), "M10");
    EXPECT_EQ(table.GetElemMonArray()->GetAt(1)->GetElemName(), "D5");

    // The body: a 16-bit count, then the rows.
    const QByteArray bytes = Store(table);
    EXPECT_EQ(bytes.mid(DocumentPrefix().size(), 2).toHex(), "0200");

    QTemporaryDir dir;
    ASSERT_EQ(table.SaveFile(dir.filePath("m.mdi")), 1);
    CElemMonData loaded;
    // The five blank rows are there to show that opening a file replaces the rows instead of
    // appending: the size afterwards is 2, not 7.
    loaded.GetElemMonArray()->Initialize();
    ASSERT_EQ(loaded.OpenFile(dir.filePath("m.mdi")), 1);
    EXPECT_EQ(loaded.GetElemMonArray()->GetSize(), 2);
    EXPECT_EQ(loaded.CompareData(table), 1);
    // Only the shown name differs after this switch, M10 against Start, and that is enough for
    // CompareData to report a difference.
    loaded.SetAddressingWay(&symbols, 0);
    EXPECT_EQ(loaded.GetElemMonArray()->GetAt(0)->GetElemName(), "M10");
    EXPECT_EQ(loaded.CompareData(table), 0);
}

namespace {

// The two texts feed different uses of PutIntoBuffer: with its fourth argument 1 the entry takes
// the current value for monitoring, with 0 the new value for writing. The third argument is 1 when
// the row is to be forced.
CElemMonItem Row(const QString& name, int type, const QString& cur = {}, const QString& value = {}) {
    CElemMonItem item;
    item.SetElemName(name);
    item.SetDataType(type);
    item.SetCurValue(cur);
    item.SetNewValue(value);
    return item;
}

} // namespace

TEST(CElemMonItemTest, PutIntoBufferElements) {
    CGVTList symbols;
    symbols.Add(std::make_unique<CGVTItem>("Start", "M10"));
    CSoftAddrMap map;
    EXPECT_EQ(Row("", 4).PutIntoBuffer(map, &symbols, 0, 1, nullptr), 0);
    // The name is upper-cased before the key is made, so d100 is found as D100.
    EXPECT_EQ(Row("d100", 4, "12").PutIntoBuffer(map, &symbols, 0, 1, nullptr), 1);
    const tagSoftAddr* d100 = map.Find(MakeSoftAddrKey(4, "D100"));
    ASSERT_NE(d100, nullptr);
    EXPECT_EQ(d100->m_strValue, "12");
    EXPECT_EQ(d100->m_bUpdated, 0);
    EXPECT_EQ(Row("D100", 4, "99").PutIntoBuffer(map, &symbols, 0, 1, nullptr), 1); // already there: kept
    EXPECT_EQ(map.Find(MakeSoftAddrKey(4, "D100"))->m_strValue, "12");

    // A word bit is watched through its word; written as itself.
    EXPECT_EQ(Row("D200.3", 1).PutIntoBuffer(map, &symbols, 0, 1, nullptr), 1);
    EXPECT_NE(map.Find(MakeSoftAddrKey(4, "D200")), nullptr);
    CSoftAddrMap write;
    EXPECT_EQ(Row("D200.3", 1, {}, "ON").PutIntoBuffer(write, &symbols, 0, 0, nullptr), 1);
    EXPECT_EQ(write.Find(MakeSoftAddrKey(1, "D200.3"))->m_strValue, "ON");

    EXPECT_EQ(Row("Start", 1, "ON").PutIntoBuffer(map, &symbols, 0, 1, nullptr), 1);
    EXPECT_EQ(map.Find(MakeSoftAddrKey(1, "M10"))->m_strValue, "ON");

    // For type 575 a text with a fraction is stored as the bit pattern of a 32-bit float: 1.5 is
    // 0x3FC00000, or 1069547520 in decimal. The whole number -7 below stays as typed.
    EXPECT_EQ(Row("D300", 575, {}, "1.5").PutIntoBuffer(write, &symbols, 0, 0, nullptr), 1);
    EXPECT_EQ(write.Find(MakeSoftAddrKey(575, "D300"))->m_strValue, "1069547520");
    EXPECT_EQ(Row("D302", 575, {}, "-7").PutIntoBuffer(write, &symbols, 0, 0, nullptr), 1);
    EXPECT_EQ(write.Find(MakeSoftAddrKey(575, "D302"))->m_strValue, "-7");
}

TEST(CElemMonItemTest, PutIntoBufferVariables) {
    CCustomVarData vars;
    CVarItem* speed = vars.AddVar("Speed");
    speed->m_nDataType = VAR_TYPE_INT;
    speed->m_strAddress = "D500";
    speed->UpdateAddrNew(CVarItem::GetAddrByElem("D", 500, 0));
    CVarItem* limit = vars.AddVar("Limit");
    limit->m_nDataType = VAR_TYPE_INT;
    limit->m_bReadOnly = 1;
    limit->m_strAddress = "D600";
    limit->UpdateAddrNew(CVarItem::GetAddrByElem("D", 600, 0));

    CVarItem* arr = vars.AddVar("Arr");
    arr->SetDataTypeByStr("ARRAY", "INT", 2);
    arr->m_strAddress = "D700";
    arr->UpdateAddrNew(CVarItem::GetAddrByElem("D", 700, 0));

    // A row must carry the very type code that the variable resolves to, so the code is taken from
    // the resolver rather than written here as a constant.
    tagOperand probe;
    probe.m_strText = "Speed";
    ASSERT_EQ(CCustomVarData::GetOperandData(probe, &vars, nullptr), OPERAND_RESOLVED);
    const int type = static_cast<int>(probe.m_dwDataType);

    CSoftAddrMap map;
    EXPECT_EQ(Row("Speed", type, "3").PutIntoBuffer(map, nullptr, 0, 1, &vars), 1);
    ASSERT_EQ(map.GetCount(), 1);
    const tagSoftAddr* entry = nullptr;
    QString key;
    // The map holds a descriptor instead of the name "Speed", so the single entry is reached by
    // walking the map and its key is checked against the descriptor.
    auto pos = map.GetStartPosition();
    map.GetNextAssoc(pos, key, const_cast<tagSoftAddr*&>(entry));
    EXPECT_TRUE(entry->IsVariable());
    EXPECT_EQ(key, MakeSoftAddrKey(type, entry->m_strName));
    EXPECT_TRUE(entry->m_strName.contains('&'));
    EXPECT_EQ(entry->m_strValue, "3");

    // The refused calls share this map, so one emptiness check after them proves that none left an
    // entry behind. The monitored Limit row goes into the other map for that reason.
    CSoftAddrMap refused;
    EXPECT_EQ(Row("Speed", type, {}, "5").PutIntoBuffer(refused, nullptr, 1, 0, &vars), 0); // never forced
    EXPECT_EQ(Row("Speed", ZQM_DATA_REAL).PutIntoBuffer(refused, nullptr, 0, 1, &vars), 0); // other type
    EXPECT_EQ(Row("Speed.x", type).PutIntoBuffer(refused, nullptr, 0, 1, &vars), 0);        // no such member
    EXPECT_EQ(Row("Limit", type, {}, "1").PutIntoBuffer(refused, nullptr, 0, 0, &vars), 0); // read-only
    EXPECT_EQ(Row("Limit", type, "2").PutIntoBuffer(map, nullptr, 0, 1, &vars), 1);         // yet monitored
    EXPECT_EQ(Row("Arr", ZQM_DATA_ARRAY).PutIntoBuffer(refused, nullptr, 0, 1, &vars), 0);  // a whole array
    EXPECT_TRUE(refused.IsEmpty());
    EXPECT_EQ(Row("Speed", type, {}, "5").PutIntoBuffer(refused, nullptr, 0, 0, &vars), 1); // written
}
