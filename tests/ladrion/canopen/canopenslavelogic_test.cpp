// What the slave pages decide without their widgets: the objects the picker offers, mapping into a PDO,
// the start-up bands and the axis checks.
#include "ladrion/canopen/axislimits.h"
#include "ladrion/canopen/objectpickermodel.h"
#include "ladrion/canopen/pdomapping.h"
#include "ladrion/canopen/pdoregistertext.h"
#include "ladrion/canopen/startupbands.h"

#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The tests call the logic behind the slave pages directly, on EDS data and hand-built structures,
// with no window open. The picker and mapping-limit tests read the profile loaded here from the
// folder in LADRION_TEST_DATA, or short EDS texts written in place. The others fill PDOs, start-up
// entries or axis values themselves, apply one operation after another and compare the result with
// worked numbers. Within a test the steps often build on each other, so their order matters.
CEdsProfile Fixture() {
    return CEdsProfile(QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(u"pagedrive402.eds"_qs));
}

// Flattens picker rows to index texts in list order, with "+" after a group, so one comparison
// covers content, order and grouping.
QStringList Indices(const std::vector<PickerRow>& rows) {
    QStringList texts;
    for (const PickerRow& row : rows)
        texts << row.texts[PickerRow::ColIndex] + (row.bGroup ? u"+"_qs : QString());
    return texts;
}

TEST(ObjectPickerTest, EachPurposeListsOnlyTheObjectsItMayUse) {
    const CEdsProfile eds = Fixture();
    ASSERT_TRUE(eds.IsLoaded());
    // Records open as groups ("+"); the read-only record only for a TPDO, the RWW one never for it.
    EXPECT_EQ(Indices(CObjectPicker(eds, PickPurpose::Sdo).TopRows()),
              QStringList({u"2005+"_qs, u"2101+"_qs, u"2102+"_qs, u"2103"_qs, u"2104"_qs, u"6040"_qs,
                           u"6060"_qs, u"607A"_qs, u"6098"_qs, u"6099+"_qs, u"609A"_qs}));
    EXPECT_EQ(Indices(CObjectPicker(eds, PickPurpose::ReceivePdo).TopRows()),
              QStringList({u"2101+"_qs, u"6040"_qs, u"6060"_qs, u"607A"_qs}));
    EXPECT_EQ(Indices(CObjectPicker(eds, PickPurpose::TransmitPdo).TopRows()),
              QStringList({u"2100+"_qs, u"6040"_qs, u"6041"_qs, u"6060"_qs, u"6064"_qs, u"607A"_qs}));

    // Only communication objects, or no file at all: nothing to offer, and no complaint.
    const CEdsProfile communication =
        CEdsProfile::FromBytes("[OptionalObjects]\nSupportedObjects=1\n1=0x1005\n"
                               "[1005]\nAccessType=rw\nDataType=7\n");
    // 0x1005 is writable, so it is left out for lying in the communication area and not for its
    // access type.
    EXPECT_TRUE(CObjectPicker(communication, PickPurpose::Sdo).TopRows().empty());
    EXPECT_TRUE(
        CObjectPicker(CEdsProfile(u"/nonexistent/x.eds"_qs), PickPurpose::TransmitPdo).TopRows().empty());
}

TEST(ObjectPickerTest, GroupsOpenIntoTheirSubIndicesAndEntriesShowTypeAndDefault) {
    const CEdsProfile eds = Fixture();
    const CObjectPicker picker(eds, PickPurpose::Sdo);
    // SubNumber 3, but sub 0's DefaultValue 5 (HighLimit 0) offers sub-indices 1 to 5.
    const std::vector<PickerRow> subs = picker.SubRows(0x2102);
    ASSERT_EQ(subs.size(), 5u);
    // Sub-index 0 is not offered, so row i holds sub-index i + 1.
    EXPECT_EQ(subs[4].texts[PickerRow::ColSub], u"5"_qs);
    EXPECT_EQ(subs[4].texts[PickerRow::ColIndex], u"2102"_qs);
    EXPECT_EQ(subs[0].texts[PickerRow::ColType], u"Unsigned 8"_qs);
    EXPECT_EQ(subs[0].texts[PickerRow::ColDefault], u"0x01"_qs);
    for (const PickerRow& row : picker.TopRows()) {
        if (row.nIndex == 0x2104) {
            // The default is padded to the width of its type: 16 bits give four hex digits.
            EXPECT_EQ(row.texts[PickerRow::ColDefault], u"0x000A"_qs);
            EXPECT_EQ(row.texts[PickerRow::ColType], u"Unsigned 16"_qs);
        } else if (row.nIndex == 0x2103) { // REAL32
            // A type without a name here leaves the column empty, but the default still appears as
            // its raw bits; 0x3F800000 is 1.0 as a 32-bit float.
            EXPECT_EQ(row.texts[PickerRow::ColType], QString());
            EXPECT_EQ(row.texts[PickerRow::ColDefault], u"0x3F800000"_qs);
        } else if (row.nIndex == 0x607A) {
            EXPECT_EQ(row.texts[PickerRow::ColDefault], u"0x00000000"_qs);
        } else if (row.bGroup) {
            // The group row itself shows RO and no type; types belong to the sub-index rows.
            EXPECT_EQ(row.texts[PickerRow::ColAccess], u"RO"_qs);
            EXPECT_EQ(row.texts[PickerRow::ColType], QString());
        }
    }
    // A sub 0 count past 255 stops at the last sub-index a record can have.
    const CEdsProfile huge = CEdsProfile::FromBytes("[2000]\nSubNumber=2\n[2000sub0]\nHighLimit=100000\n"
                                                    "[2000subFF]\nAccessType=rw\nDataType=5\n");
    const std::vector<PickerRow> last = CObjectPicker(huge, PickPurpose::Sdo).SubRows(0x2000);
    // The count of 100000 is cut to 255, and sub-indices without a section of their own give no
    // row, so only FF is left.
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].nSubIndex, 255u);

    // Codes 2 to 7 must survive the way to a name and back; an unknown name gives 0.
    for (std::uint32_t code = 2; code <= 7; ++code)
        EXPECT_EQ(FromPdoDataTypeName(ToPdoDataTypeName(code)), code);
    EXPECT_EQ(FromPdoDataTypeName(u"Real 32"_qs), 0);
    // The bit count is returned as text, taken for a type name as the picker shows it.
    EXPECT_EQ(CObjectPicker::BitsOfTypeName(u"Unsigned 8"_qs), u"8"_qs);
    EXPECT_EQ(CObjectPicker::BitsOfTypeName(u"Integer 16"_qs), u"16"_qs);
}

// A mapping entry with just index and size, the parts these tests vary.
tagCanMapping Object(quint16 index, quint32 bits) {
    tagCanMapping entry;
    entry.wIndex = index;
    entry.dwBits = bits;
    return entry;
}

TEST(PdoMappingTest, ObjectsAreOrderedForWordSharingAndBounded) {
    struct Case {
        std::vector<quint32> bits;
        bool moduleMaster;
        QStringList texts;
    };
    // All start at D100. For 8 and 16 bits the word goes first and the byte takes the low half of
    // D101. Two bytes share D100. For the module master the 32-bit object leads with D100 and
    // D101, and each byte then has a whole register.
    const Case cases[] = {
        {{8, 16}, false, {u"D100"_qs, u"D101_L"_qs}},
        {{8, 8}, false, {u"D100_L"_qs, u"D100_H"_qs}},
        {{8, 8, 32}, true, {u"D100,D101"_qs, u"D102"_qs, u"D103"_qs}},
    };
    for (const Case& c : cases) {
        tagCanPdo pdo;
        pdo.wFirstReg = 100;
        for (quint32 bits : c.bits)
            ASSERT_EQ(AddPdoMapping(pdo, Object(0x6000, bits), 8, {c.moduleMaster, false, nullptr}),
                      MappingResult::Added);
        EXPECT_EQ(PdoRegisterTexts(pdo, c.moduleMaster), c.texts);
    }
    tagCanPdo pdo;
    // Four bytes reach the limit of 4 objects, so the fifth is refused for its number, although 40
    // bits would fit.
    for (int i = 0; i < 4; ++i)
        AddPdoMapping(pdo, Object(0x6000, 8), 4, {});
    EXPECT_EQ(AddPdoMapping(pdo, Object(0x6001, 8), 4, {}), MappingResult::TooManyObjects);
    tagCanPdo wide;
    AddPdoMapping(wide, Object(0x6000, 32), 8, {});
    AddPdoMapping(wide, Object(0x6001, 8), 8, {});
    // 32 + 8 + 32 = 72 bits exceed the 64 of a CAN frame. The refused object leaves the PDO at 40
    // bits.
    EXPECT_EQ(AddPdoMapping(wide, Object(0x6002, 32), 8, {}), MappingResult::TooManyBits);
    EXPECT_EQ(wide.byBits, 40);
    tagCanPdo full;
    AddPdoMapping(full, Object(0x6000, 32), 8, {});
    // Exactly 64 bits are still accepted.
    EXPECT_EQ(AddPdoMapping(full, Object(0x6002, 32), 8, {}), MappingResult::Added);
    EXPECT_EQ(full.byBits, 64);

    const CEdsProfile eds = Fixture();
    // The limit comes from the HighLimit of the mapping record's sub-index 0, 4 is used without
    // one, and a larger figure such as 40 is cut to 8.
    EXPECT_EQ(PdoMappingLimit(eds, 0x1600), 8);
    EXPECT_EQ(PdoMappingLimit(eds, 0x1601), 4); // no HighLimit
    EXPECT_EQ(PdoMappingLimit(CEdsProfile::FromBytes("[1600sub0]\nHighLimit=40\n"), 0x1600), 8);
}

TEST(PdoMappingTest, AutomaticRegistersFollowThePdoPlacedLast) {
    quint16 next = 120;
    // The rule holds a pointer to next, so each call below moves the same counter on or back.
    const PdoRegisterRule rule{false, true, &next};
    tagCanPdo last;
    last.wFirstReg = 118;
    last.wLastReg = 119;
    // The mapping is filled directly, so size and registers must be set to agree with it: 2 * 16
    // bits are 32 bits, D118 and D119.
    last.arrMapping = {Object(0x6040, 16), Object(0x6041, 16)};
    last.byBits = 32;
    // This PDO ends at 119, right before the next free 120, so it grows in place: 64 bits need
    // four registers, D118 to D121.
    AddPdoMapping(last, Object(0x607A, 32), 8, rule);
    EXPECT_EQ(last.wFirstReg, 118);
    EXPECT_EQ(last.wLastReg, 121);
    EXPECT_EQ(next, 122);

    tagCanPdo earlier;
    earlier.wFirstReg = 100;
    earlier.wLastReg = 100;
    earlier.arrMapping = {Object(0x6040, 16)};
    earlier.byBits = 16;
    earlier.bValid = 1;
    // This one ends at 100, not right before the free register, so it moves as a whole to the end:
    // 16 + 8 bits need two registers, D122 and D123.
    AddPdoMapping(earlier, Object(0x6060, 8), 8, rule);
    EXPECT_EQ(earlier.wFirstReg, 122);
    EXPECT_EQ(earlier.wLastReg, 123);
    EXPECT_EQ(next, 124);

    // With 16 bits left the PDO ends at D122, and D123 is free again.
    DeletePdoMapping(earlier, 1, rule);
    EXPECT_EQ(next, 123);
    // The emptied PDO counts its start as its end while the next free register follows it.
    DeletePdoMapping(earlier, 0, rule);
    EXPECT_EQ(earlier.wFirstReg, 0);
    EXPECT_EQ(earlier.wLastReg, 0);
    EXPECT_EQ(earlier.bValid, 0);
    // 122 counts as the end of the emptied PDO, so the next free register stays 123.
    EXPECT_EQ(next, 123);
}

TEST(PdoMappingTest, SwitchingAndTypedCobIdsKeepTheHighBits) {
    tagCanPdo pdo;
    pdo.dwCobId = 0x201;
    pdo.bValid = 1;
    // A PDO without mapped objects cannot be switched, and false reports it.
    EXPECT_FALSE(TogglePdoValid(pdo)); // maps nothing
    pdo.arrMapping = {Object(0x6040, 16)};
    ASSERT_TRUE(TogglePdoValid(pdo));
    // Switching off sets bit 31 and keeps the id: 0x201 becomes 0x80000201.
    EXPECT_EQ(pdo.dwCobId, 0x80000201u);
    EXPECT_EQ(pdo.bValid, 0);
    // Bits 31 and 30 are both set before typing. Whether the text is 181 or 80000181, only the id
    // below them is replaced, which gives 0xC0000181 both times.
    for (const QString& typed : {u"181"_qs, u"80000181"_qs}) {
        tagCanPdo copy = pdo;
        copy.dwCobId |= 0x40000000u;
        SetPdoCobIdText(copy, typed);
        EXPECT_EQ(copy.dwCobId, 0xC0000181u) << typed.toStdString();
    }
}

// The kind decides the band: 0 is generated, 1 an EDS default, 2 added by the user and 7 an axis
// entry.
tagCanSdo Entry(quint16 index, quint8 kind) {
    tagCanSdo sdo;
    sdo.wIndex = index;
    sdo.byKind = kind;
    sdo.wBits = 16;
    return sdo;
}

std::vector<quint16> IndicesOf(const std::vector<tagCanSdo>& list) {
    std::vector<quint16> out;
    for (const tagCanSdo& sdo : list)
        out.push_back(sdo.wIndex);
    return out;
}

TEST(StartupBandsTest, BandsHideTheAxisAndStoreInTheBuildersOrder) {
    // The builder's order: generated (its last after the axis entries), added, EDS defaults.
    const std::vector<tagCanSdo> built = {Entry(0x1017, 0), Entry(0x2001, 7), Entry(0x1800, 0),
                                          Entry(0x6098, 2), Entry(0x2104, 1)};
    CStartupBands bands;
    bands.Load(built, false);
    // The axis entry 0x2001 has no row, so row numbers differ from positions in the loaded list.
    EXPECT_EQ(IndicesOf(bands.Rows()), (std::vector<quint16>{0x1017, 0x1800, 0x6098, 0x2104}));
    EXPECT_EQ(bands.BandOfRow(1), CStartupBands::BandGenerated);
    EXPECT_EQ(bands.BandOfRow(2), CStartupBands::BandAdded);
    EXPECT_EQ(bands.BandOfRow(3), CStartupBands::BandEdsDefault);
    // A generated row gives no entry to edit, and it cannot be removed either.
    EXPECT_EQ(bands.EntryOfRow(1), nullptr);
    // The new entry goes behind the last added one, to row 3, and pushes the EDS default to row 4.
    EXPECT_EQ(bands.Add(Entry(0x607A, 2)), 3);
    EXPECT_EQ(bands.BandOfRow(4), CStartupBands::BandEdsDefault);
    EXPECT_FALSE(bands.Remove(0));
    std::vector<tagCanSdo> stored;
    bands.Store(stored);
    // The hidden axis entry comes back in front of the last generated one, as in the builder's
    // list.
    EXPECT_EQ(IndicesOf(stored), (std::vector<quint16>{0x1017, 0x2001, 0x1800, 0x6098, 0x607A, 0x2104}));

    // The module master keeps neither generated entries nor EDS defaults; without a generated entry the
    // axis entries come first.
    bands.Load(built, true);
    EXPECT_EQ(IndicesOf(bands.Rows()), (std::vector<quint16>{0x6098}));
    // Store replaces the old content: the six entries from before are gone.
    bands.Store(stored);
    EXPECT_EQ(IndicesOf(stored), (std::vector<quint16>{0x2001, 0x6098}));

    EXPECT_EQ(CStartupBands::ParseValue(u"0x1F"_qs), 31u);
    // A negative number is kept as its 32-bit two's complement, so the cast brings -5 back.
    EXPECT_EQ(qint32(CStartupBands::ParseValue(u"-5"_qs)), -5);
    EXPECT_EQ(CStartupBands::ParseValue(u"0XFFFFFFFF"_qs), 0xFFFFFFFFu);
    EXPECT_EQ(CStartupBands::ValueText(10, 16), u"0x000A"_qs);
    // A size of 24 bits has no text form here, while 16 bits give four digits.
    EXPECT_EQ(CStartupBands::ValueText(10, 24), QString());
}

TEST(AxisLimitsTest, ChecksRunInOrderWithTheSpeedLimitOfThePulseRate) {
    AxisValues axis;
    axis.values = {10000, 10, 1, 1, 100, 10, 100, 50000};
    EXPECT_FLOAT_EQ(AxisPulseFactor(axis), 1000.0f);
    // The speed times the factor has to fit 32 bits: 4294967295 / 1000 = 4294967.295, cut to
    // 4294967.
    EXPECT_EQ(AxisSpeedLimit(axis), 4294967u);
    // A field of -1 means that no check failed.
    EXPECT_EQ(CheckAxisValues(axis).field, -1);
    struct Case {
        int field;
        std::uint64_t value;
        std::uint64_t lowest, highest;
    };
    // Each case spoils one value of the good axis. 4294967296 is one past 32 bits, hence the
    // 64-bit type. 4294968 is one above the speed limit, which also bounds the acceleration. The
    // creep speed may not exceed the homing speed of 100, and only the time-out may be 0.
    const Case cases[] = {
        {AxisValues::Pulses, 0, 1, 4294967295u},
        {AxisValues::GearDen, 0, 1, 4294967295u},
        {AxisValues::Travel, 4294967296u, 1, 4294967295u},
        {AxisValues::HomingSpeed, 4294968, 1, 4294967},
        {AxisValues::CreepSpeed, 101, 1, 100},
        {AxisValues::HomingAcc, 0, 1, 4294967},
        {AxisValues::Timeout, 65536, 0, 65535},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that a failure comes from the one changed value.
        AxisValues bad = axis;
        bad.values[size_t(c.field)] = c.value;
        const AxisCheckFailure failure = CheckAxisValues(bad);
        EXPECT_EQ(failure.field, c.field) << c.field;
        EXPECT_EQ(failure.lowest, c.lowest) << c.field;
        EXPECT_EQ(failure.highest, c.highest) << c.field;
    }
}

} // namespace
