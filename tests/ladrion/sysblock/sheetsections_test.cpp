/*
 * Checks that committing the sheet's working copy replaces the inverter list in the record instead
 * of merging into it.
 */
#include "ladrion/sysblock/sheetsections.h"

#include <gtest/gtest.h>

namespace {

TEST(SheetSectionsTest, TheInverterListIsCommittedItemByItemOnItsPorts) {
    tagSysBlockInfo record;
    record.MDIConfigs.AddItem(1, 1, 3);
    record.MDIConfigs.AddItem(2, 9, 4);
    tagSysBlockSections copy(record);
    copy.MDIConfigs.AddItem(1, 2, 5);
    copy.DogTime.wTime = 700;
    record.MDIConfigs.AddItem(2, 7, 7); // changed in the record meanwhile: the copy wins
    copy.CommitTo(record);
    ASSERT_EQ(record.MDIConfigs.Items().size(), 3u);
    EXPECT_EQ(record.MDIConfigs.byCom1Count, 2);
    // The late item on port 2 is gone, otherwise this would be 2. Items of port 1 come before
    // those of port 2.
    EXPECT_EQ(record.MDIConfigs.byCom2Count, 1);
    EXPECT_EQ(record.MDIConfigs.Items()[1]->wStation, 2);
    EXPECT_EQ(record.MDIConfigs.Items()[2]->wType, 4);
    EXPECT_EQ(record.DogTime.wTime, 700);
}

} // namespace
