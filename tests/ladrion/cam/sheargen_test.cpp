// The shear generators as pure functions: the worked tables, the checks with their keys and bounds, and
// the records written in hundredths through the named fields.

#include "ladrion/cam/shearchase.h"
#include "ladrion/cam/shearflycut.h"

#include "sheartablecheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Goes through a default record rather than default parameters, so the tests start from the values
// a new cam has and the conversion from hundredths is run as well.
FlyCutParams FlyDefaults() {
    tagCamFlyCut record;
    return FlyCutFromRecord(record);
}

TEST(FlyCutGenerator, RecordDefaultsAndTheStayWithAFixedLength) {
    ShearTable table;
    ASSERT_EQ(FlyCutGenerate(FlyDefaults(), 0, table, nullptr), ShearResult::Done);
    // The master counts feed pulses: 150 of material at 5000 pulses per π · 30 gives 7957.7472.
    // The zone of 30 degrees is centred, 180 ± 15, hence 3647.3008 and 4310.4464. Its slope is the
    // ratio of pulses per length, (10000 / 50π) / (5000 / 30π) = 1.2.
    EXPECT_NEAR(table.masterLength, 7957.7472, 1e-4);
    EXPECT_EQ(table.slaveMax, 10000);
    EXPECT_EQ(table.slaveMin, -10000);
    ExpectPoints(table, {{0, 0, 0, 0},
                         {3647.3008, 4602.1126, 1.2, 1},
                         {4310.4464, 5397.8874, 1.2, 0},
                         {7957.7472, 10000, 0, 1}});

    FlyCutParams p = FlyDefaults();
    p.stayAngle = 20;
    p.startSpeedRatio = 0.5;
    p.cutType = 2;
    p.fixedLength = 10;
    ASSERT_EQ(FlyCutGenerate(p, 0, table, nullptr), ShearResult::Done);
    // A stay of 20 degrees is split into 10 at each end, 7957.7472 / 36 = 221.0485, and the ends
    // rest at slope 0 in spite of the start ratio of 0.5. The fixed length of 10 moves the zone by
    // 10000 · 10 / 50π = 636.62 slave pulses, while the ends stay at 0 and 10000.
    ExpectPoints(table, {{0, 0, 0, 0},
                         {221.0485, 0, 0, 0},
                         {3647.3008, 3965.4929, 1.2, 1},
                         {4310.4464, 4761.2676, 1.2, 0},
                         {7736.6986, 10000, 0, 1},
                         {7957.7472, 10000, 0, 0}});
    // Cut type 1 shifts the other way.
    p.cutType = 1;
    ASSERT_EQ(FlyCutGenerate(p, 0, table, nullptr), ShearResult::Done);
    EXPECT_NEAR(table.points[2].dSlave, 4602.1126 + (4602.1126 - 3965.4929), 1e-3);
}

TEST(FlyCutGenerator, CutterPulsesPerCutAreWholeAndTheStartRatioSetsTheEnds) {
    FlyCutParams p = FlyDefaults();
    // Ten pulses over three cutters leave 3 whole pulses per cut, while slaveMax stays at the full
    // turn of 10. The diameter of 150 keeps the circumference per cutter at 50π, as in the
    // defaults.
    p.cutterPulses = 10;
    p.cutterCount = 3;
    p.cutterDiameter = 150;
    ShearTable table;
    ASSERT_EQ(FlyCutGenerate(p, 0, table, nullptr), ShearResult::Done);
    EXPECT_EQ(table.points.back().dSlave, 3); // M = 10 / 3, whole pulses
    EXPECT_EQ(table.slaveMax, 10);

    p = FlyDefaults();
    p.startSpeedRatio = 0.5;
    ASSERT_EQ(FlyCutGenerate(p, 0, table, nullptr), ShearResult::Done);
    // The start ratio scales the synchronous slope, 0.5 · 1.2 = 0.6, and applies to both ends so
    // that one cut runs on into the next.
    EXPECT_NEAR(table.points.front().dSlope, 0.6, 1e-9);
    EXPECT_NEAR(table.points.back().dSlope, 0.6, 1e-9);
}

TEST(FlyCutGenerator, EveryCheckWithItsKeyBoundsAndFocus) {
    struct Case {
        const char* name;
        void (*change)(FlyCutParams&);
        const char* key;
        int focus;
        double low, high;
    };
    // Each row changes a fresh set of defaults, so no earlier change can cause the refusal. Two
    // pulses for three cutters fail because the whole pulses per cut would be 0. The length
    // 21474836.48 is 2^31 hundredths, one more than a signed 32-bit number can hold.
    const Case cases[] = {
        {"cutter pulses 0", [](FlyCutParams& p) { p.cutterPulses = 0; }, "210920", 1645, 0, 0},
        {"fewer pulses than cutters",
         [](FlyCutParams& p) {
             p.cutterPulses = 2;
             p.cutterCount = 3;
         },
         "210920", 1645, 0, 0},
        {"feed pulses 0", [](FlyCutParams& p) { p.feedPulses = 0; }, "210920", 1647, 0, 0},
        {"compensation low", [](FlyCutParams& p) { p.compensation = 0.89; }, "210505", 1642, 0.9, 1.1},
        {"compensation high", [](FlyCutParams& p) { p.compensation = 1.11; }, "210505", 1642, 0.9, 1.1},
        {"stay negative", [](FlyCutParams& p) { p.stayAngle = -1; }, "210505", 1643, 0, 360},
        {"stay 360", [](FlyCutParams& p) { p.stayAngle = 360; }, "210505", 1643, 0, 360},
        {"sync 0.005", [](FlyCutParams& p) { p.syncAngle = 0.005; }, "210505", 1641, 0, 360},
        {"sync 360", [](FlyCutParams& p) { p.syncAngle = 360; }, "210505", 1641, 0, 360},
        {"stay 200 with sync 170",
         [](FlyCutParams& p) {
             p.stayAngle = 200;
             p.syncAngle = 170;
         },
         "210505", 1643, 0, 190},
        {"start ratio high", [](FlyCutParams& p) { p.startSpeedRatio = 500.5; }, "210505", 1644, 0, 500},
        {"cutters 0", [](FlyCutParams& p) { p.cutterCount = 0; }, "210315", 1640, 1, 4},
        {"cutters 5", [](FlyCutParams& p) { p.cutterCount = 5; }, "210315", 1640, 1, 4},
        {"feed diameter 0", [](FlyCutParams& p) { p.feedDiameter = 0; }, "210920", 1646, 0, 0},
        {"length that wraps", [](FlyCutParams& p) { p.cutLength[2] = 21474836.48; }, "210505", 1054, 0,
         kMaxHundredths},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlyCutParams p = FlyDefaults();
        c.change(p);
        const auto refusal = FlyCutValidate(p);
        ASSERT_TRUE(refusal);
        EXPECT_STREQ(refusal->key, c.key);
        EXPECT_EQ(refusal->focus, c.focus);
        EXPECT_DOUBLE_EQ(refusal->first, c.low);
        EXPECT_DOUBLE_EQ(refusal->second, c.high);
    }
    // These values lie on or just inside the limits and must pass together. The stay is bound by
    // the zone: 359.98 is below 360 − 0.01 = 359.99.
    FlyCutParams edges = FlyDefaults();
    edges.compensation = 0.9;
    edges.syncAngle = 0.01;
    edges.stayAngle = 359.98;
    edges.startSpeedRatio = 500;
    edges.cutterCount = 4;
    EXPECT_FALSE(FlyCutValidate(edges));
}

TEST(FlyCutGenerator, OrderRefusals) {
    FlyCutParams p = FlyDefaults();
    ShearTable table;
    ShearRefusal why;
    p.cutLength[2] = 0;
    const auto before = table.points.size();
    // A length of 0 means that the order is not used, which is a result apart from Refused
    // although the reason is filled in as well. The table must keep its points in that case.
    EXPECT_EQ(FlyCutGenerate(p, 2, table, &why), ShearResult::Unused);
    EXPECT_STREQ(why.key, "210920");
    EXPECT_EQ(why.focus, 1054);
    EXPECT_EQ(table.points.size(), before);

    p = FlyDefaults();
    p.cutterDiameter = 0;
    EXPECT_EQ(FlyCutGenerate(p, 0, table, &why), ShearResult::Refused);
    EXPECT_STREQ(why.key, "210919");

    // The length covered by the zone: 30 of 360 degrees of 150 is 12.5. Half of it, 6.25, is
    // refused as a fixed length, and so are 0 and the full cut length; the 10 used in the first
    // test lies between these limits.
    const double q = 30 * 150 / 360.0;
    for (double fixed : {150.0, q / 2, 0.0}) {
        SCOPED_TRACE(fixed);
        p = FlyDefaults();
        p.cutType = 1;
        p.fixedLength = fixed;
        EXPECT_EQ(FlyCutGenerate(p, 0, table, &why), ShearResult::Refused);
        EXPECT_STREQ(why.key, "210558");
        EXPECT_EQ(why.focus, 1651);
    }
}

TEST(FlyCutGenerator, TheRecordHoldsHundredthsInTheNamedFields) {
    tagCamFlyCut record;
    FlyCutParams p = FlyCutFromRecord(record);
    p.orderMode = 1;
    p.cutLength = {412.345, 0, 200, 300.005};
    p.cutCount = {40000, 2, 3, 4};
    p.cutterDiameter = 60.5;
    p.cutterCount = 2;
    p.syncAngle = 45.25;
    p.compensation = 1.05;
    p.stayAngle = 10;
    p.startSpeedRatio = 0.25;
    p.cutterPulses = 8000;
    p.feedDiameter = 31.5;
    p.feedPulses = 4000;
    p.cutType = 0;
    p.fixedLength = 99;
    FlyCutToRecord(p, record);
    // The counts sit one slot behind their lengths: orders[0].wCount holds the order mode,
    // cutCount[0] goes to orders[1] and cutCount[3] to fifth, whose length field holds the cutter
    // diameter. Lengths, angles and ratios are multiplied by 100 and rounded, 300.005 to 30001,
    // while pulse counts are stored as they are.
    EXPECT_EQ(record.orders[0].wCount, 1);
    EXPECT_EQ(record.orders[0].dwLength, 41235u);
    EXPECT_EQ(record.orders[1].wCount, 32767);
    EXPECT_EQ(record.orders[1].dwLength, 0u);
    EXPECT_EQ(record.orders[2].wCount, 2);
    EXPECT_EQ(record.orders[3].dwLength, 30001u);
    EXPECT_EQ(record.fifth.wCount, 4);
    EXPECT_EQ(record.fifth.dwLength, 6050u);
    EXPECT_EQ(record.w1, 2);
    EXPECT_EQ(record.w3000, 4525);
    EXPECT_EQ(record.dw100, 105u);
    EXPECT_EQ(record.w0, 1000);
    EXPECT_EQ(record.dw[0], 25u);
    EXPECT_EQ(record.dw[1], 8000u);
    EXPECT_EQ(record.dw[2], 3150u);
    EXPECT_EQ(record.dw[3], 4000u);
    EXPECT_EQ(record.wLast, 0);
    EXPECT_EQ(record.dwLast, 0u); // cut type 0 keeps no fixed length
    p.cutType = 2;
    FlyCutToRecord(p, record);
    EXPECT_EQ(record.dwLast, 9900u);
}

ChaseParams ChaseDefaults() {
    tagCamFollowCut record;
    return ChaseFromRecord(record);
}

TEST(ChaseGenerator, DefaultsAndTheStay) {
    const ChaseParams p = ChaseDefaults();
    EXPECT_EQ(p.travelPerRev, 5);
    EXPECT_EQ(p.slavePulses, 10000u);
    EXPECT_EQ(p.effectiveStroke, 200);
    ShearTable table;
    ChaseGenerate(p, 0, table);
    const double M = 5000 * 150 / (std::numbers::pi * 30);
    EXPECT_NEAR(table.masterLength, 7957.747, 1e-3);
    // The slave must reach 30 · 10000 / 5 = 60000 pulses while the master runs 30 of material,
    // 1591.549 pulses, which gives the slope 37.699. The common run doubles both, and the slave
    // then returns to zero by the end of the cut length.
    const double V = 60000 / (30 * 5000 / (std::numbers::pi * 30));
    EXPECT_NEAR(V, 37.699, 1e-3);
    ExpectPoints(table, {{0, 0, 0, 0}, {1591.549, 60000, V, 1}, {3183.099, 120000, V, 0}, {M, 0, 0, 1}},
                 1e-3);

    ChaseParams stay = p;
    stay.stayAngle = 10;
    ChaseGenerate(stay, 0, table);
    ASSERT_EQ(table.points.size(), 6u);
    // The stay of 10 degrees is shared by the two ends, 5 before the motion and 5 after it, so the
    // return is finished at 355 degrees.
    EXPECT_NEAR(table.points[1].dMaster, 5 * M / 360, 1e-9);
    EXPECT_NEAR(table.points[4].dMaster, 355 * M / 360, 1e-9);
    EXPECT_NEAR(table.points[5].dMaster, M, 1e-9);
}

TEST(ChaseGenerator, TheSynchronousSlopeFollowsTheMaterial) {
    // V = K·P1·π·D2 / (T·P2), whatever the other parameters.
    struct Set {
        double K, T, D2, B, D;
        quint32 P1, P2;
    };
    const Set sets[] = {{1, 5, 30, 30, 30, 10000, 5000},
                        {0.9, 10, 50, 12, 80, 4096, 2500},
                        {1.1, 2.5, 12.7, 100, 5, 131072, 1000}};
    for (const Set& s : sets) {
        ChaseParams p = ChaseDefaults();
        p.compensation = s.K;
        p.travelPerRev = s.T;
        p.feedDiameter = s.D2;
        p.slaveSyncStart = s.B;
        p.syncDistance = s.D;
        p.slavePulses = s.P1;
        p.feedPulses = s.P2;
        const double expected = s.K * s.P1 * std::numbers::pi * s.D2 / (s.T * s.P2);
        // Compared as a ratio because the slopes range from about 23 to 2301, and one absolute
        // tolerance would not suit them all. The sets also change the start and the length of the
        // common run, which must not affect the slope.
        EXPECT_NEAR(ChaseSyncSlope(p) / expected, 1.0, 1e-12);
    }
}

TEST(ChaseGenerator, ChecksWithKeysAndFocus) {
    struct Case {
        const char* name;
        void (*change)(ChaseParams&);
        const char* key;
        int focus;
    };
    const Case cases[] = {
        {"T", [](ChaseParams& p) { p.travelPerRev = 0.005; }, "210920", 1060},
        {"P1", [](ChaseParams& p) { p.slavePulses = 0; }, "210920", 1061},
        {"B", [](ChaseParams& p) { p.slaveSyncStart = 0; }, "210920", 1062},
        {"D", [](ChaseParams& p) { p.syncDistance = 0; }, "210920", 1063},
        {"stroke", [](ChaseParams& p) { p.effectiveStroke = 0; }, "210920", 1064},
        {"K 0.89", [](ChaseParams& p) { p.compensation = 0.89; }, "210505", 1065},
        {"K 1.11", [](ChaseParams& p) { p.compensation = 1.11; }, "210505", 1065},
        {"stay 360.01", [](ChaseParams& p) { p.stayAngle = 360.01; }, "210505", 1643},
        {"D2", [](ChaseParams& p) { p.feedDiameter = 0; }, "210920", 1646},
        {"A", [](ChaseParams& p) { p.masterSyncStart = 0; }, "210920", 1068},
        {"P2", [](ChaseParams& p) { p.feedPulses = 0; }, "210920", 1647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChaseParams p = ChaseDefaults();
        c.change(p);
        const auto refusal = ChaseValidate(p);
        ASSERT_TRUE(refusal);
        EXPECT_STREQ(refusal->key, c.key);
        EXPECT_EQ(refusal->focus, c.focus);
    }
    for (double K : {0.9, 1.1}) {
        ChaseParams p = ChaseDefaults();
        p.compensation = K;
        EXPECT_FALSE(ChaseValidate(p));
    }

    ChaseParams p = ChaseDefaults();
    p.cutLength[1] = 60; // A + D equal to the cut length
    auto order = ChaseCheckOrder(p, 1);
    ASSERT_TRUE(order);
    EXPECT_STREQ(order->key, "210849");
    // The index passed in counts from 0, but the number shown to the user counts from 1.
    EXPECT_EQ(order->first, 2);
    EXPECT_EQ(order->focus, 1053);
    p.cutLength[1] = 0; // an unused order cannot be previewed
    EXPECT_STREQ(ChaseCheckOrder(p, 1)->key, "210849");
    p.stayAngle = 360; // passes the input checks, fails every order
    EXPECT_FALSE(ChaseValidate(p));
    order = ChaseCheckOrder(p, 0);
    ASSERT_TRUE(order);
    EXPECT_STREQ(order->key, "210921");
    // Half the stay lies before the motion and must end before the common run starts at 30 / 150
    // of the cycle, 72 degrees; this allows 144 in all. The other limit, the room after the common
    // run, would allow 432, so the smaller one is reported.
    EXPECT_NEAR(order->first, 144, 1e-9); // min(720 − 720·60/150, 720·30/150)
}

TEST(ChaseGenerator, AShortStrokeAlwaysWarns) {
    for (double stroke : {4.99, 1.0, 0.01}) {
        ChaseParams p = ChaseDefaults();
        p.effectiveStroke = stroke;
        // The stroke is compared in pulses: 4.99 at 5 per revolution is 9980, less than the 10000
        // asked for. Both numbers are reported, the needed one first.
        const auto warning = ChaseStrokeWarning(p, p.slavePulses);
        ASSERT_TRUE(warning);
        EXPECT_STREQ(warning->key, "210922");
        EXPECT_EQ(warning->args, ShearRefusal::Args::TwoIntegers);
        EXPECT_EQ(warning->first, 10000);
        EXPECT_EQ(warning->second, std::round(stroke * 10000 / 5));
    }
    EXPECT_FALSE(ChaseStrokeWarning(ChaseDefaults(), 120000)); // 400000 stroke pulses

    // Accepted inputs whose stroke holds more pulses than 32 bits: compared whole, never wrapped.
    ChaseParams large = ChaseDefaults();
    // The stroke is 2000 · 8388608 = 16777216000 pulses. Cut to 32 bits it would be 3892314112,
    // and the 1e10 below would raise a false warning; compared whole, 1e10 fits and 2e10 does not.
    large.slavePulses = 8388608;
    large.effectiveStroke = 2000;
    large.travelPerRev = 1;
    EXPECT_FALSE(ChaseStrokeWarning(large, 1e10));
    const auto over = ChaseStrokeWarning(large, 2e10);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->first, 2e10);
    EXPECT_EQ(over->second, 16777216000.0);
}

TEST(ChaseGenerator, TheRecordHoldsHundredths) {
    tagCamFollowCut record;
    ChaseParams p = ChaseFromRecord(record);
    p.cutCount[3] = 40000;
    p.cutLength[0] = -5;
    p.travelPerRev = 6.125;
    p.stayAngle = 12.5;
    p.masterSyncStart = 25.555;
    // A negative length is stored as 0 instead of wrapping to a huge unsigned value, and a count
    // above 32767 is limited to it. Halves round up, 6.125 to 613. The travel per revolution goes
    // into the length field of fifth, and the slave pulses are not scaled.
    ChaseToRecord(p, record);
    EXPECT_EQ(record.fifth.wCount, 32767);
    EXPECT_EQ(record.orders[0].dwLength, 0u);
    EXPECT_EQ(record.fifth.dwLength, 613u);
    EXPECT_EQ(record.wValue, 1250);
    EXPECT_EQ(record.dwB[1], 2556u);
    EXPECT_EQ(record.dwA[0], 10000u);
}

} // namespace
