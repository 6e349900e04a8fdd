/*
 * Tests the table of forced elements, which is keyed by type and name but also tracks the words
 * each entry occupies. A DINT or REAL covers its own word and the next, and that overlap decides
 * whether another element may be forced and what a query reports. Entries are added and removed
 * singly, or the whole table is replaced from a map read elsewhere. Bits and words are counted
 * separately.
 */
#include "baslet/elements/forcetable.h"

#include <gtest/gtest.h>

namespace {

// Builds an entry from name, type and value only; the value may be left out where a test looks
// just at occupancy or counts.
tagSoftAddr TableEntry(const QString& name, int type, const QString& value = {}) {
    tagSoftAddr entry;
    entry.m_strName = name;
    entry.m_nDataType = type;
    entry.m_strValue = value;
    return entry;
}

} // namespace

TEST(CForceTableTest, CountsBitsAndWords) {
    CForceTable table;
    table.AddForceAddr(TableEntry("M8", ZQM_DATA_BOOL, "ON"));
    table.AddForceAddr(TableEntry("Y10", ZQM_DATA_BOOL, "OFF"));
    table.AddForceAddr(TableEntry("D100", ZQM_DATA_DINT, "70000"));
    table.AddForceAddr(TableEntry("C200", ZQM_DATA_DINT, "5")); // a 32-bit counter takes one word
    table.AddForceAddr(TableEntry("R7", ZQM_DATA_INT, "1"));
    table.AddForceAddr(TableEntry("D300", ZQM_DATA_REAL, "1.5"));
    EXPECT_EQ(table.GetForcedBitCount(), 2);
    // D100 as DINT takes two words, C200 one, R7 one and D300 as REAL two, which makes six.
    EXPECT_EQ(table.GetForcedDataCount(), 2 + 1 + 1 + 2);
    EXPECT_EQ(table.GetForcedMap().GetCount(), 6);
    EXPECT_NE(table.GetForcedMap().Find(MakeSoftAddrKey(ZQM_DATA_BOOL, "Y10")), nullptr);

    // Forcing again only changes the value.
    table.AddForceAddr(TableEntry("D100", ZQM_DATA_DINT, "1"));
    EXPECT_EQ(table.GetForcedDataCount(), 6);

    table.RemoveForceAddr(TableEntry("D100", ZQM_DATA_DINT));
    EXPECT_EQ(table.GetForcedDataCount(), 4);
    // Removal needs the exact type as well as the name. The DINT is already gone here, and asking
    // for an INT at the same address must not lower the count again.
    table.RemoveForceAddr(TableEntry("D100", ZQM_DATA_INT)); // not forced in that type: nothing happens
    EXPECT_EQ(table.GetForcedDataCount(), 4);
    table.RemoveForceAddr(TableEntry("M8", ZQM_DATA_BOOL));
    EXPECT_EQ(table.GetForcedBitCount(), 1);

    table.ClearAll();
    EXPECT_EQ(table.GetForcedBitCount(), 0);
    EXPECT_EQ(table.GetForcedDataCount(), 0);
}

TEST(CForceTableTest, IncreaseCount) {
    CForceTable table;
    table.AddForceAddr(TableEntry("D0", ZQM_DATA_DINT));
    // The expected number is what forcing the element would add to its count: 0 if that name and
    // type are already forced, 2 for a DINT or REAL in D, 1 for a C counter, an INT or a bit.
    // Overlap is not considered, so D0 as INT still gives 1 although the DINT at D0 covers it.
    struct Case {
        const char* name;
        int type;
        int expected;
    } cases[] = {
        {"D0", ZQM_DATA_DINT, 0},   {"D10", ZQM_DATA_DINT, 2}, {"D10", ZQM_DATA_REAL, 2},
        {"C210", ZQM_DATA_DINT, 1}, {"D10", ZQM_DATA_INT, 1},  {"M0", ZQM_DATA_BOOL, 1},
        {"D0", ZQM_DATA_INT, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetIncreaseCount(c.name, c.type), c.expected) << c.name << " " << c.type;
    }
}

TEST(CForceTableTest, WhatMayBeForced) {
    CForceTable table;
    table.AddForceAddr(TableEntry("D100", ZQM_DATA_DINT)); // words D100 and D101
    table.AddForceAddr(TableEntry("D200", ZQM_DATA_INT));
    table.AddForceAddr(TableEntry("M5", ZQM_DATA_BOOL));
    // Every word the element would cover must be free, unless the same name and type is forced
    // already. D199 as DINT needs D199 and D200 and fails on the second, while D201 as REAL needs
    // D201 and D202 and passes.
    struct Case {
        const char* name;
        int type;
        bool expected;
    } cases[] = {
        {"D100", ZQM_DATA_DINT, true}, // forced already
        {"d100", ZQM_DATA_DINT, true},    {"M5", ZQM_DATA_BOOL, true},      {"M6", ZQM_DATA_BOOL, true},
        {"X17", ZQM_DATA_BOOL, true},     {"D101", ZQM_DATA_INT, false}, // part of D100 DINT
        {"D100", ZQM_DATA_INT, false},    {"D99", ZQM_DATA_DINT, false}, // its second word is held
        {"D199", ZQM_DATA_DINT, false},                                  // D200 held
        {"D200", ZQM_DATA_DINT, false},   {"D201", ZQM_DATA_REAL, true},    {"D102", ZQM_DATA_INT, true},
        {"D50", ZQM_DATA_POINTER, false}, {"D50", ZQM_DATA_ANY, false},     {"D50", ZQM_DATA_STRING, false},
        {"D50.3", ZQM_DATA_BOOL, false},                                    // a bit of a word never
        {"R50.0", ZQM_DATA_BOOL, false},  {"1&2&3&4", ZQM_DATA_INT, false}, // a variable descriptor
        {"", ZQM_DATA_INT, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.CanForce(c.name, c.type), c.expected) << c.name << " " << c.type;
    }
    // Only an exact entry can be released; an INT inside a forced DINT can't be released by
    // itself.
    EXPECT_TRUE(table.CanUnforce("D100", ZQM_DATA_DINT));
    EXPECT_FALSE(table.CanUnforce("D100", ZQM_DATA_INT));
    EXPECT_FALSE(table.CanUnforce("M6", ZQM_DATA_BOOL));
}

TEST(CForceTableTest, QueryResults) {
    CForceTable table;
    table.AddForceAddr(TableEntry("D100", ZQM_DATA_DINT, "70000"));
    table.AddForceAddr(TableEntry("D200", ZQM_DATA_INT, "-3"));
    table.AddForceAddr(TableEntry("D300", ZQM_DATA_REAL, "2.5"));
    table.AddForceAddr(TableEntry("Y0", ZQM_DATA_BOOL, "ON"));
    // An exact match returns its value. Otherwise the result tells which words are held: for D101
    // as DINT the first is the upper half of the forced D100 and D102 is free, giving
    // FORCE_FIRST_WORD. FORCE_AS_PART means everything asked for is covered by other entries,
    // including a single bit such as D200.4.
    struct Case {
        const char* name;
        int type;
        EnumForceQueryResult expected;
        const char* value;
    } cases[] = {
        {"D100", ZQM_DATA_DINT, FORCE_FORCED, "70000"}, {"D300", ZQM_DATA_REAL, FORCE_FORCED, "2.5"},
        {"D200", ZQM_DATA_INT, FORCE_FORCED, "-3"},     {"Y0", ZQM_DATA_BOOL, FORCE_FORCED, "ON"},
        {"Y1", ZQM_DATA_BOOL, FORCE_NONE, ""},          {"D100", ZQM_DATA_INT, FORCE_AS_PART, ""},
        {"D101", ZQM_DATA_INT, FORCE_AS_PART, ""},      {"D301", ZQM_DATA_INT, FORCE_AS_PART, ""},
        {"D101", ZQM_DATA_DINT, FORCE_FIRST_WORD, ""},  // D101 held, D102 free
        {"D99", ZQM_DATA_DINT, FORCE_SECOND_WORD, ""},  // D99 free, D100 held
        {"D200", ZQM_DATA_DINT, FORCE_FIRST_WORD, ""},  // the INT forced, D201 free
        {"D199", ZQM_DATA_REAL, FORCE_SECOND_WORD, ""}, // D200 held
        {"D100", ZQM_DATA_REAL, FORCE_AS_PART, ""},     // both words, as another element
        {"D200.4", ZQM_DATA_BOOL, FORCE_AS_PART, ""},   {"D500", ZQM_DATA_DINT, FORCE_NONE, ""},
    };
    for (const Case& c : cases) {
        // The old text shows that the value is emptied whenever there is no exact match, not left
        // as it was.
        QString value = "stale";
        EXPECT_EQ(table.GetForcedResult(c.name, c.type, value), c.expected) << c.name << " " << c.type;
        EXPECT_EQ(value, c.value) << c.name;
    }
    QString value;
    EXPECT_EQ(table.GetForcedResult(TableEntry("D100", ZQM_DATA_DINT), value), FORCE_FORCED);
}

TEST(CForceTableTest, InitTakesExactlyTheMap) {
    CForceTable table;
    // This entry is missing from the incoming map and must be gone afterwards, which tells
    // replacing from merging.
    table.AddForceAddr(TableEntry("M1", ZQM_DATA_BOOL));
    CSoftAddrMap controller;
    for (const tagSoftAddr& e :
         {TableEntry("D10", ZQM_DATA_DINT, "9"), TableEntry("X7", ZQM_DATA_BOOL, "ON")}) {
        controller.SetAt(e.GetKey(), new tagSoftAddr(e));
    }
    table.InitForceTable(controller);
    EXPECT_EQ(table.GetForcedMap().GetCount(), 2);
    EXPECT_FALSE(table.CanUnforce("M1", ZQM_DATA_BOOL));
    // D11 is the second word of the DINT at D10, so occupancy is rebuilt from the map along with
    // the entries.
    EXPECT_FALSE(table.CanForce("D11", ZQM_DATA_INT));
    EXPECT_EQ(controller.GetCount(), 2);
    // TableEntry never sets m_nForceState, yet the table's entry must carry FORCE_FORCED after
    // loading.
    EXPECT_EQ(table.GetForcedMap().Find(MakeSoftAddrKey(ZQM_DATA_BOOL, "X7"))->m_nForceState, FORCE_FORCED);
}
