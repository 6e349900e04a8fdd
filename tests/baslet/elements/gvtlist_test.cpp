/*
 * Tests the list that ties symbol names to addresses, with a comment and check bits on each row.
 * Look-ups in both directions ignore case and go through indexes that must follow each insertion,
 * removal and rename. The duplicate checks set bits on the rows, and those bits in turn shut a row
 * out of look-ups until the checks run again. Further tests cover edits made by address, the
 * parallel text lists and storage through an archive.
 */
#include "baslet/elements/gvtlist.h"

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <gtest/gtest.h>

namespace {

class GvtListTest : public ::testing::Test {
protected:
    // Every test starts from these three rows, 0 to 2. The lower-case y1 is there so that look-ups
    // have to bridge a difference in case.
    void SetUp() override {
        list.Add(std::make_unique<CGVTItem>("Start", "X0", "start button"));
        list.Add(std::make_unique<CGVTItem>("Speed", "D100"));
        list.Add(std::make_unique<CGVTItem>("Lamp", "y1"));
    }
    CGVTList list;
};

TEST_F(GvtListTest, LooksUpByNameAndAddressIgnoringCase) {
    QString address = "unchanged";
    EXPECT_EQ(list.FindAddressByName("speed", address), 1);
    EXPECT_EQ(address, "D100");
    QString name = "unchanged";
    EXPECT_EQ(list.FindNameByAddress("Y1", name), 1);
    EXPECT_EQ(name, "Lamp");
    // Both outputs are reset so the failing look-ups can show that they leave the caller's text
    // untouched.
    name = address = "unchanged";
    EXPECT_EQ(list.FindAddressByName("Missing", address), 0);
    EXPECT_EQ(list.FindNameByAddress("D0", name), 0);
    EXPECT_EQ(list.FindNameByAddress("", name), 0);
    EXPECT_EQ(address, "unchanged");
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(list.GetAt(2)->GetAddress(), "y1"); // stored as given
}

TEST_F(GvtListTest, IndexesFollowInsertRemoveAndRename) {
    // First goes to row 0, a blank row to 1, and two blank rows to the end: 3 + 1 + 1 + 2 = 7.
    // Speed, once row 1, is now row 3.
    list.InsertAt(0, std::make_unique<CGVTItem>("First", "M0"));
    list.InsertElemAt(1);
    list.AddElemToEnd(2);
    ASSERT_EQ(list.GetSize(), 7);
    EXPECT_EQ(list.GetAt(0)->GetName(), "First");
    EXPECT_EQ(list.GetAt(1)->GetName(), "");

    // The removed row is handed to the caller, and its name leaves the index at the same time.
    // Lamp moves up from row 4 to row 3.
    std::unique_ptr<CGVTItem> removed = list.RemoveAt(3); // Speed
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetName(), "Speed");
    QString address;
    EXPECT_EQ(list.FindAddressByName("Speed", address), 0);

    list.SetRowName(0, "Renamed");
    list.SetRowAddress(0, "M5");
    QString name;
    EXPECT_EQ(list.FindAddressByName("First", address), 0);
    EXPECT_EQ(list.FindNameByAddress("M0", name), 0);
    EXPECT_EQ(list.FindAddressByName("RENAMED", address), 1);
    EXPECT_EQ(address, "M5");

    // A row changed directly and announced through the update calls.
    CGVTItem* lamp = list.GetAt(3);
    // Changing the item itself doesn't tell the list, so the address index would still lead from
    // Y1 to this row. UpdateAddrMap is given the old address to drop that entry and file the row
    // under the new one.
    lamp->SetAddress("Y2");
    list.UpdateAddrMap("y1", lamp);
    EXPECT_EQ(list.FindNameByAddress("y2", name), 1);
    EXPECT_EQ(list.FindNameByAddress("y1", name = ""), 0);

    // Indexes out of range are treated differently: RemoveAt returns null, GetAt throws.
    EXPECT_EQ(list.RemoveAt(99), nullptr);
    EXPECT_THROW(list.GetAt(list.GetSize()), CInvalidArgException);
    EXPECT_THROW(list.GetAt(-1), CInvalidArgException);
}

TEST_F(GvtListTest, CheckBitsOfDuplicatesAndReservedNames) {
    list.Add(std::make_unique<CGVTItem>("SPEED", "d100"));
    list.Add(std::make_unique<CGVTItem>("If", "M3"));
    list.Add(std::make_unique<CGVTItem>("", ""));
    list.Add(std::make_unique<CGVTItem>("", ""));
    list.CheckNameUnique({"IF"});
    list.CheckAddressUnique();
    // Bit 0x01 marks a bad name and 0x10 a duplicate address, so both Speed rows get 0x11. Row 4
    // has only 0x01, as its name is on the reserved list in another case. The two empty rows are
    // not duplicates of each other.
    const int expected[] = {0, 0x11, 0, 0x11, 0x01, 0, 0};
    for (int i = 0; i < list.GetSize(); ++i)
        EXPECT_EQ(list.GetAt(i)->GetCheckResult(), expected[i]) << i;
    // A duplicate makes its rows invalid for look-ups: the name no longer resolves.
    QString address = "unchanged";
    EXPECT_EQ(list.FindAddressByName("Speed", address), 0);
    EXPECT_EQ(address, "unchanged");
    // Fixing the duplicate and checking again clears the bits.
    list.SetRowName(3, "Speed2");
    list.SetRowAddress(3, "D102");
    list.CheckNameUnique({});
    list.CheckAddressUnique();
    EXPECT_EQ(list.GetAt(1)->GetCheckResult(), 0);
    EXPECT_EQ(list.FindAddressByName("Speed", address), 1);
}

TEST_F(GvtListTest, SetNameAndCommentByAddress) {
    // The last argument is stored as the check result of the row, replacing what was there.
    EXPECT_EQ(list.SetNameByAddress("x0", "Go", 0x02), 1);
    EXPECT_EQ(list.GetAt(0)->GetName(), "Go");
    EXPECT_EQ(list.GetAt(0)->GetCheckResult(), 0x02);
    EXPECT_EQ(list.SetNameByAddress("m7", "Aux", 0), 1); // appended, address upper-cased
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetAt(3)->GetAddress(), "M7");
    EXPECT_EQ(list.SetNameByAddress("", "x", 0), 0);
    list.GetAt(1)->SetCheckResult(kGvtAddressDuplicate); // its only row has an invalid address
    // D100 does exist but only in an invalid row, so the call fails instead of renaming that row
    // or appending a second one.
    EXPECT_EQ(list.SetNameByAddress("D100", "Other", 0), 0);
    EXPECT_EQ(list.GetAt(1)->GetName(), "Speed");

    EXPECT_FALSE(list.SetCommByAddr("  ", "c"));
    EXPECT_TRUE(list.SetCommByAddr("y1", "  lamp on  "));
    QString comment = "unchanged";
    EXPECT_TRUE(list.GetCommFromAddr("Y1", comment));
    EXPECT_EQ(comment, "lamp on");
    EXPECT_TRUE(list.SetCommByAddr("w3", "new"));
    // An unknown address appends a row with an empty name. It is row 4, after the three from SetUp
    // and the M7 row added above.
    EXPECT_EQ(list.GetAt(4)->GetName(), "");
    EXPECT_EQ(list.GetAt(4)->GetAddress(), "W3");
    comment = "unchanged";
    EXPECT_FALSE(list.GetCommFromAddr("W9", comment));
    EXPECT_EQ(comment, "unchanged");
    QString name;
    // The return value is the row's check result, here the 0x02 set above, and not a success flag.
    EXPECT_EQ(list.GetNameByAddress("x0", name), 0x02);
    EXPECT_EQ(name, "Go");
}

TEST_F(GvtListTest, ListsSerializesAndCompares) {
    list.Add(std::make_unique<CGVTItem>("", "D5", "address only"));
    QStringList addresses, symbols, comments;
    // The row without a name is left out of all three lists, and empty comments are kept, so one
    // index fits all of them.
    list.GetAddrAndSymbolList(&addresses, &symbols, &comments);
    EXPECT_EQ(addresses, QStringList({"X0", "D100", "y1"}));
    EXPECT_EQ(symbols, QStringList({"Start", "Speed", "Lamp"}));
    EXPECT_EQ(comments, QStringList({"start button", "", ""}));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
    }
    file.SeekToBegin();
    CGVTList loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.CompareData(list), 1);
    QString address;
    // Look-ups work straight after loading, so reading the rows also fills the indexes.
    EXPECT_EQ(loaded.FindAddressByName("LAMP", address), 1);
    loaded.GetAt(0)->SetComment("changed");
    EXPECT_EQ(loaded.CompareData(list), 0);

    // A truncated table raises and leaves what the list held.
    QByteArray bytes = file.Data();
    CMemFile cut(bytes.left(bytes.size() - 3));
    CArchive ar(&cut, CArchive::load);
    EXPECT_THROW(loaded.Serialize(ar), CArchiveException);
    EXPECT_EQ(loaded.GetSize(), 4);
}

} // namespace
