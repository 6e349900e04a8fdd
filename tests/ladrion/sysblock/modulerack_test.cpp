// The rack's rules without widgets, over a stand-in module description.

#include "fakedobrin.h"

#include "ladrion/sysblock/extinfoview.h"
#include "ladrion/sysblock/modulerack.h"

#include "baslet/sysblock/extmodule.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <gtest/gtest.h>

namespace {

// Checks how modules are placed, moved, numbered and stored in a rack, how a mouse point maps to a
// slot, and how input and output ranges are worded. The fixture fills a fake description with
// made-up modules and hands its address to the rack, so each drop is answered from that list.
// Tests then change the rack through its own calls and read back the records it holds. The
// description is declared before the rack and so outlives it. The last two tests call free
// functions and need no rack.
class ModuleRackTest : public ::testing::Test {
protected:
    void SetUp() override {
        description.nLoadResult = 1;
        // The numbers are identifier, type, picture and channel figure; the closing true marks a
        // module for the left side.
        description.modules = {
            FakeModule::Make(u"MR-0808ETN"_qs, 7, 24, 14, 0x0808),
            FakeModule::Make(u"MR-0800END"_qs, 9, 22, 12, 0x0008),
            FakeModule::Make(u"MR-4AD"_qs, 23, 25, 15, 4),
            FakeModule::Make(u"MR-2WT"_qs, 30, 34, 16, 2),
            FakeModule::Make(u"MR-2HC"_qs, 31, 35, 17, 2),
            FakeModule::Make(u"PX-0016ENR"_qs, 40, 255, 3, 0),
            FakeModule::Make(u"BIG"_qs, 41, 24, 54, 0),
            FakeModule::Make(u"MR-2AD1DA-V"_qs, 3, 56, 32, 3, true),
            FakeModule::Make(u"BROKEN"_qs, 42, 24, 14, 0),
        };
        // BROKEN can be found by name but not filled, a separate way for a drop to end as Unknown.
        // It is reached through back(), so it has to stay the last entry.
        description.modules.back().nFillResult = 0;
        rack.SetModel(2, true, 7);
        rack.SetDescription(&description);
    }
    FakeSpecModalDobrin description;
    CModuleRack rack;
};

TEST_F(ModuleRackTest, SevenSlotModelTakesSevenModulesAndRefusesTheEighthAnywhere) {
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(rack.Drop(u"MR-0800END"_qs, slot), CModuleRack::DropResult::Placed) << slot;
    for (int slot = 7; slot < kRackSlots; ++slot)
        EXPECT_EQ(rack.Drop(u"MR-0800END"_qs, slot), CModuleRack::DropResult::Refused) << slot;
    // Still seven: the refused drops added no record.
    EXPECT_EQ(rack.Modules().Modules().size(), 7u);
    // Filled by the description: type, picture and channels.
    EXPECT_EQ(rack.ModuleAt(3)->nKind, 22);
    EXPECT_EQ(rack.ModuleAt(3)->nPrivate1, 12);
}

TEST_F(ModuleRackTest, DropRefusals) {
    EXPECT_EQ(rack.Drop(u"NOPE"_qs, 0), CModuleRack::DropResult::Unknown);
    EXPECT_EQ(rack.Drop(u"BROKEN"_qs, 0), CModuleRack::DropResult::Unknown);
    // BIG is a known name and slot 0 is free, yet it is refused. It shares type 24 with MR-0808ETN
    // but has picture 54 instead of 14.
    EXPECT_EQ(rack.Drop(u"BIG"_qs, 0), CModuleRack::DropResult::Refused);
    EXPECT_EQ(rack.Drop(u"MR-2AD1DA-V"_qs, 0), CModuleRack::DropResult::Unknown); // a left name on a slot
    EXPECT_FALSE(rack.CanDropOn(u"MR-2AD1DA-V"_qs, 0));
    EXPECT_FALSE(rack.CanDropOn(u"MR-4AD"_qs, kLeftPicture));
    EXPECT_FALSE(rack.CanDropOn(u"MR-4AD"_qs, kRackPicture));
    // None of the failed drops may leave a record behind; the next drop relies on slot 0 being
    // free.
    EXPECT_TRUE(rack.Modules().IsEmpty());
    // Type 255 takes identifier, type and picture from the answer alone.
    description.nLoadResult = 0;
    EXPECT_EQ(rack.Drop(u"PX-0016ENR"_qs, 0), CModuleRack::DropResult::Placed);
    EXPECT_EQ(rack.ModuleAt(0)->wId, 40);
    EXPECT_EQ(rack.Drop(u"PX-0016ENR"_qs, 0), CModuleRack::DropResult::Refused); // occupied
}

TEST_F(ModuleRackTest, PaletteDoubleClickWalksToTheNextFreeSlot) {
    EXPECT_EQ(rack.InsertTarget(u"MR-4AD"_qs, kRackPicture), 0);
    rack.Drop(u"MR-4AD"_qs, 0);
    EXPECT_EQ(rack.InsertTarget(u"MR-4AD"_qs, kRackPicture), 1);
    rack.Drop(u"MR-4AD"_qs, 5);
    // Slots 0, 5 and 6 are now taken, so a walk from 5 passes 6, wraps to 0 and stops at 1.
    rack.Drop(u"MR-4AD"_qs, 6);
    // From slot 5 past the last usable slot back to 1.
    EXPECT_EQ(rack.InsertTarget(u"MR-4AD"_qs, 5), 1);
    // Changing the slot count keeps the modules: 5 and 6 are still occupied, so the walk from 5
    // now reaches the added slot 7.
    rack.SetModel(2, true, 8);
    EXPECT_EQ(rack.InsertTarget(u"MR-4AD"_qs, 5), 7);
    EXPECT_EQ(rack.InsertTarget(u"MR-2AD1DA-V"_qs, 5), kLeftPicture);
    // Back to seven slots before filling up, or slot 7 would remain as a free target.
    rack.SetModel(2, true, 7);
    for (int slot = 1; slot < 5; ++slot)
        rack.Drop(u"MR-4AD"_qs, slot);
    // Every usable slot occupied: the walk comes back to its start, which refuses the drop.
    const int target = rack.InsertTarget(u"MR-4AD"_qs, 2);
    EXPECT_EQ(rack.Drop(u"MR-4AD"_qs, target), CModuleRack::DropResult::Refused);
    EXPECT_EQ(rack.Modules().Modules().size(), 7u);
}

TEST_F(ModuleRackTest, RegistersFollowThePositionsWithoutGaps) {
    rack.SetModel(2, true, 16);
    rack.Drop(u"MR-0808ETN"_qs, 0);
    rack.Drop(u"MR-4AD"_qs, 1);
    rack.Drop(u"MR-2WT"_qs, 3);
    rack.Drop(u"MR-2HC"_qs, 4);
    rack.Drop(u"MR-2AD1DA-V"_qs, kLeftPicture);
    ASSERT_TRUE(rack.CanAssignRegisters());
    // Unsuitable start addresses, the empty one included, are turned down as a whole: no record
    // gets a register.
    for (const char* bad : {"M0", "X0", "abc", ""})
        EXPECT_FALSE(rack.AssignRegisters(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(rack.ModuleAt(0)->strElem[0].isEmpty());

    ASSERT_TRUE(rack.AssignRegisters(u"W0"_qs));
    const SpecModal& digital = *rack.ModuleAt(0);
    EXPECT_EQ(digital.strElem[0], u"W0"_qs);
    // Three words, W0 to W2, go to the digital module, so the next one starts at W3.
    EXPECT_EQ(digital.strElem[2], u"W2"_qs);
    const SpecModal& analog = *rack.ModuleAt(1);
    EXPECT_EQ(analog.strElem[0], u"W3"_qs);
    // The analog module takes its own three words, W3 to W5, and then one register for each of its
    // four channels, W6 to W9.
    EXPECT_EQ(analog.R[0][0], u"W6"_qs);
    EXPECT_EQ(analog.R[0][3], u"W9"_qs);
    // The weighing module: 3 words and two blocks of 24, dynamic weight at block + 3.
    const SpecModal& weighing = *rack.ModuleAt(3);
    // Slot 2 is empty and uses up no numbers: W10 follows directly on the W9 of slot 1.
    EXPECT_EQ(weighing.strElem[0], u"W10"_qs);
    EXPECT_EQ(weighing.R[0][0], u"W13"_qs);
    // The first index of R is the value and the second the channel. Channel 0 has its block at W13
    // to W36, so value 13 lies at 13 + 3 = W16, and channel 1 starts at 13 + 24 = W37.
    EXPECT_EQ(weighing.R[13][0], u"W16"_qs);
    EXPECT_EQ(weighing.R[0][1], u"W37"_qs);
    const SpecModal& counter = *rack.ModuleAt(4);
    EXPECT_EQ(counter.strElem[0], u"W61"_qs);
    // After the words W61 to W63, channel 0 has a block of 25 from W64, which puts channel 1 at
    // W89.
    EXPECT_EQ(counter.R[0][1], u"W"_qs + QString::number(61 + 3 + 25));
    // The left module's three channels take the next numbers.
    const int next = 61 + 3 + 2 * 25;
    EXPECT_EQ(rack.Left().R[0][0], u"W"_qs + QString::number(next));
    EXPECT_EQ(rack.Left().R[0][2], u"W"_qs + QString::number(next + 2));
}

TEST_F(ModuleRackTest, MovingKeepsTheRecordAndRemoveAllEmptiesLeftToo) {
    rack.Drop(u"MR-4AD"_qs, 2);
    rack.Drop(u"MR-4AD"_qs, 3);
    // Move has to hand over this very record, not a copy, so that the pointer stays good and the
    // register typed into it goes along.
    SpecModal* record = rack.ModuleAt(2);
    record->strElem[0] = u"D7"_qs;
    EXPECT_FALSE(rack.Move(2, 3)); // occupied
    EXPECT_FALSE(rack.Move(2, 7)); // beyond the usable slots
    ASSERT_TRUE(rack.Move(2, 6));
    EXPECT_EQ(rack.ModuleAt(2), nullptr);
    EXPECT_EQ(rack.ModuleAt(6), record);
    EXPECT_EQ(record->strElem[0], u"D7"_qs);

    rack.Drop(u"MR-2AD1DA-V"_qs, kLeftPicture);
    tagSysBlockInfo info;
    // An entry set beforehand, to show that storing an emptied rack leaves SpedModals alone.
    info.SpedModals.SetAt(1, std::make_unique<SpecModal>(u"PX"_qs));
    SpecModal left;
    rack.RemoveAll();
    rack.Store(info, &left);
    EXPECT_TRUE(info.ModuleListMR.IsEmpty());
    EXPECT_NE(info.SpedModals.Lookup(1), nullptr);
    EXPECT_EQ(left.wId, 0);
}

TEST(RackHitTest, PointsByGeometry) {
    tagRackGeometry g;
    g.rack = QSize(800, 150);
    g.left = QSize(30, 100);
    g.slot = QSize(35, 140);
    g.leftTop = 117;
    g.rightExtendLeft = 174;
    g.pitch = 39;
    g.usableSlots = 8;
    // Slot 0 starts at x = 198 and slot n at 198 + 39n. A slot is 35 wide, which leaves a gap of 4
    // before the next: x0 + 36 falls into it.
    const int x0 = 24 + 174;
    const struct {
        QPoint point;
        int slot;
    } cases[] = {
        {{30, 30}, kRackPicture},
        {{30, 117 + 30}, kLeftPicture},
        {{x0 + 1, 30}, 0},
        {{x0 + 7 * 39 + 5, 100}, 7},
        {{x0 + 8 * 39 + 5, 100}, kNoPicture}, // slot 8 of an 8-slot model
        {{x0 + 15 * 39 + 5, 100}, kNoPicture},
        {{x0 + 36, 100}, kNoPicture}, // gap between slot 0 and 1
        {{x0 + 1, 10}, kNoPicture},   // above the pictures' bitmaps
        {{10, 30}, kNoPicture},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RackHitTest(g, c.point), c.slot) << c.point.x() << "," << c.point.y();
    // Without a pitch there are no slots, and the point that hit slot 0 before hits nothing.
    g.pitch = 0;
    EXPECT_EQ(RackHitTest(g, {x0 + 1, 30}), kNoPicture);
    // The point that hit the left picture now belongs to the rack picture.
    g.leftTop = 0;
    EXPECT_EQ(RackHitTest(g, {30, 117 + 30}), kRackPicture);
}

TEST(ModuleIoRange, RunningOctalNumbersByType) {
    // Both counters are plain numbers printed in octal, so 8 appears as X10 or Y10. The calls
    // advance them: type 22 takes eight inputs, x goes from 8 to 16, and the next inputs begin at
    // X20.
    int x = 8, y = 8;
    const struct {
        int type;
        const char* text;
    } rows[] = {
        {22, "X10 - X17;"},
        {24, "X20 - X27;Y10 - Y17;"},
        {0, ""},
        {34, ""},
        {35, ""},
        {36, "Y20 - Y23;"},
        {20, "Y24 - Y33;"},
        {23, "X30 - X47;"},
        {37, "X50 - X67;Y34 - Y53;"},
        {38, "Y54 - Y113;"},
        {39, "X70 - X127;"},
        {255, ""},
    };
    // The order of the rows matters, as each range starts where the previous one ended. Types with
    // an empty text move neither counter: after 0, 34 and 35, type 36 still continues at Y20.
    for (const auto& row : rows)
        EXPECT_EQ(ModuleIoRangeText(row.type, x, y), QString::fromLatin1(row.text)) << row.type;
}

} // namespace
