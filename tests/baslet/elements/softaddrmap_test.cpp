/*
 * Tests the map that holds element entries under a key made of a type character and the name. The
 * map owns what is put into it: replacing or clearing frees entries, and a clone has entries of
 * its own. OctToDec rewrites octal X and Y numbers to decimal in both key and name, which can make
 * old and new keys meet; two tests fix the outcome of that.
 */
#include "baslet/elements/softaddrmap.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns a heap entry that the receiving map takes over and frees.
tagSoftAddr* MapEntry(const QString& name, int type, const QString& value = {}) {
    auto* e = new tagSoftAddr(name, 0, "", type, 0);
    e->m_strValue = value;
    return e;
}

TEST(SoftAddrMap, KeyIsTypeCharacterThenName) {
    const QString key = MakeSoftAddrKey(ZQM_DATA_INT, "D100");
    ASSERT_EQ(key.size(), 5);
    // The first character has the code 4 itself; it is not the digit '4'.
    EXPECT_EQ(key.at(0).unicode(), 4);
    EXPECT_EQ(key.mid(1), "D100");
    // The type 575 does not fit in a byte, so the key needs the full 16 bits of its first
    // character.
    EXPECT_EQ(SoftAddrKeyType(MakeSoftAddrKey(ZQM_DATA_ANY, "x")), 575);
    EXPECT_EQ(tagSoftAddr("M0", 0, "", ZQM_DATA_BOOL, 0).GetKey(), QString(QChar(1)) + "M0");
}

TEST(SoftAddrMap, AddLookupReplaceAndRefuseNull) {
    CSoftAddrMap map;
    EXPECT_EQ(map.AddElem("k", nullptr), 0);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.AddElem("k", MapEntry("D0", 4, "1")), 1);
    EXPECT_EQ(map.AddElem("k", MapEntry("D0", 4, "2")), 1); // the first entry is freed, not leaked
    tagSoftAddr* found = nullptr;
    ASSERT_EQ(map.Lookup("k", found), 1);
    EXPECT_EQ(found->m_strValue, "2");
    // A failed lookup leaves the output pointer as it was, so callers must test the result and not
    // the pointer.
    tagSoftAddr* untouched = found;
    EXPECT_EQ(map.Lookup("absent", untouched), 0);
    EXPECT_EQ(untouched, found);
    // The index operator inserts a null entry for a missing key, hence the count of 2. Code that
    // walks the map can meet such a null.
    EXPECT_EQ(map[QString("new")], nullptr);
    EXPECT_EQ(map.GetCount(), 2);
}

TEST(SoftAddrMap, CloneCopiesEntriesDeeply) {
    CSoftAddrMap map;
    map.AddElem("a", MapEntry("D1", 4, "5"));
    // Clone hands a new map to the caller, who must delete it.
    std::unique_ptr<CSoftAddrMap> copy(map.Clone());
    map.Find("a")->m_strValue = "6";
    EXPECT_EQ(copy->Find("a")->m_strValue, "5");
    map.FreeAllElements();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(copy->GetCount(), 1);
}

TEST(SoftAddrMap, IterationVisitsEveryEntryOnce) {
    CSoftAddrMap map;
    for (const char* n : {"D3", "D1", "D2"})
        map.AddElem(MakeSoftAddrKey(4, n), MapEntry(n, 4));
    QStringList seen;
    // GetNextAssoc moves the position on, and it turns false after the last entry. The visiting
    // order is not fixed, so the names are sorted before the comparison.
    auto pos = map.GetStartPosition();
    while (pos) {
        QString key;
        tagSoftAddr* e = nullptr;
        map.GetNextAssoc(pos, key, e);
        seen << e->m_strName;
    }
    seen.sort();
    EXPECT_EQ(seen, QStringList({"D1", "D2", "D3"}));
}

// Octal 17 becomes 1*8+7 = 15, and K4Y10 becomes K4Y8 with its prefix kept. Entries with nothing
// to convert keep their keys.
TEST(SoftAddrMap, OctToDecRewritesXAndYOnly) {
    CSoftAddrMap map;
    map.AddElem(MakeSoftAddrKey(1, "X17"), MapEntry("X17", 1));
    map.AddElem(MakeSoftAddrKey(4, "K4Y10"), MapEntry("K4Y10", 4));
    map.AddElem(MakeSoftAddrKey(4, "SD354"), MapEntry("SD354", 4));
    map.AddElem(MakeSoftAddrKey(4, "D7800"), MapEntry("D7800", 4));
    auto* var = MapEntry("10&0&0&0", 4);
    // Operand kind 1 marks an entry whose text begins with a number but names no X or Y; it must
    // come through as the same object.
    var->m_nOperandKind = 1;
    map.AddElem(MakeSoftAddrKey(4, "10&0&0&0"), var);
    map.OctToDec();
    ASSERT_EQ(map.GetCount(), 5);
    ASSERT_NE(map.Find(MakeSoftAddrKey(1, "X15")), nullptr);
    EXPECT_EQ(map.Find(MakeSoftAddrKey(1, "X15"))->m_strName, "X15");
    EXPECT_EQ(map.Find(MakeSoftAddrKey(1, "X15"))->m_nDataType, 1);
    ASSERT_NE(map.Find(MakeSoftAddrKey(4, "K4Y8")), nullptr);
    EXPECT_NE(map.Find(MakeSoftAddrKey(4, "SD354")), nullptr);
    EXPECT_NE(map.Find(MakeSoftAddrKey(4, "D7800")), nullptr);
    EXPECT_EQ(map.Find(MakeSoftAddrKey(4, "10&0&0&0")), var);
}

// X20 becomes X16 while the old X16 becomes X14. Renaming one by one in the same map could
// overwrite the old X16 before it has moved.
TEST(SoftAddrMap, OctToDecHandlesChainsOfRenamedKeys) {
    CSoftAddrMap map;
    map.AddElem(MakeSoftAddrKey(1, "X20"), MapEntry("X20", 1, "sixteen"));
    map.AddElem(MakeSoftAddrKey(1, "X16"), MapEntry("X16", 1, "fourteen"));
    map.OctToDec();
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Find(MakeSoftAddrKey(1, "X16"))->m_strValue, "sixteen");
    EXPECT_EQ(map.Find(MakeSoftAddrKey(1, "X14"))->m_strValue, "fourteen");
}

TEST(SoftAddrMap, OctToDecKeepsTheEntryThatHadTheDecimalKey) {
    CSoftAddrMap map;
    map.AddElem(MakeSoftAddrKey(1, "X10"), MapEntry("X10", 1, "octal"));
    map.AddElem(MakeSoftAddrKey(1, "X8"), MapEntry("X8", 1, "decimal")); // not octal: stays as written
    map.OctToDec();
    // Octal X10 turns into X8, which is taken; the entry already there wins and the renamed one is
    // dropped.
    ASSERT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.Find(MakeSoftAddrKey(1, "X8"))->m_strValue, "decimal");
}

TEST(SoftAddrEntry, DescriptorTextHasFourOrSixNumbers) {
    tagSoftAddr e;
    e.m_dwVarAddr = 4096;
    e.m_nFlags = 3;
    // Only the first and third numbers reach the text, so 16 does not appear. The kind character
    // decides whether the second index follows.
    e.m_index1 = {2, 16, 9};
    e.m_index2 = {1, 2, 5};
    e.m_cKind = '"';
    EXPECT_EQ(e.MakeDescriptorText(), "4096&3&2&9");
    e.m_cKind = ')';
    EXPECT_EQ(e.MakeDescriptorText(), "4096&3&2&9&1&5");
    tagSoftAddr copy(e);
    EXPECT_EQ(copy.MakeDescriptorText(), e.MakeDescriptorText());
}

} // namespace
