// The high speed I/O, the locating group and the external devices on simulated pulse outputs and counters:
// counts and targets met at the time the frequency and the ramps give, a busy output refusing a second
// instruction, counter comparisons acting at their count, homing at the near point.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Sim::WireSpec WireOf(const char* text) {
    Sim::WireSpec wire;
    std::string error;
    EXPECT_TRUE(Sim::ParseWire(text, wire, error)) << text << ": " << error;
    return wire;
}

// Scans of 10 ms until the bit turns on; the number of the scan that first saw it, or -1.
int ScansUntil(InstructionRun& run, const char* bit, int most) {
    for (int scan = 0; scan < most; ++scan) {
        EXPECT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
        if (run.Get({bit, 'b', 0}))
            return scan;
    }
    return -1;
}

TEST(HighSpeedIo, DrvaWithItsRampEndsWhenTheRampAndTheFrequencyGive) {
    InstructionRun run;
    ASSERT_EQ(run.Load("LD SM0\nDRVA K10000 K1000 Y0 Y4\nEND"), QString());
    run.Set({"SD176", 'w', 100}); // 100 ms up to 1 kHz and down again
    // 10,000 pulses at 1 kHz take 10 s, and the two ramps half of their 0.2 s more: 10.1 s.
    const int done = ScansUntil(run, "SM148", 1200);
    EXPECT_NEAR(done, 1010, 1);
    EXPECT_EQ(run.Get({"SD164", 'd', 0}), 10000);
    EXPECT_EQ(run.Get({"SM140", 'b', 0}), 0) << "no longer busy";
    EXPECT_EQ(run.Get({"SD166", 'd', 0}), 0);
    EXPECT_EQ(run.Get({"Y4", 'b', 0}), 0) << "forward";
    // Back to 4,000: 6,000 pulses in reverse, the direction signal on while it runs.
    InstructionRun back;
    ASSERT_EQ(back.Load("LD SM0\nDRVI K-6000 K2000 Y1 Y5\nEND"), QString());
    ASSERT_EQ(back.Scan(100).code, Sim::OPERROR_NONE);
    EXPECT_EQ(back.Get({"Y5", 'b', 0}), 1);
    EXPECT_EQ(back.Get({"SD186", 'd', 0}), 2000) << "at speed at once without a ramp";
    EXPECT_EQ(back.Get({"SM165", 'b', 0}), 1) << "in reverse";
    ASSERT_EQ(back.Scan(300).code, Sim::OPERROR_NONE);
    EXPECT_EQ(back.Get({"SD184", 'd', 0}), -6000);
    EXPECT_EQ(back.Get({"SM149", 'b', 0}), 1);
}

TEST(HighSpeedIo, PlsyStopsAtItsCountAndABusyOutputRefusesASecondInstruction) {
    InstructionRun run;
    ASSERT_EQ(run.Load("LD SM0\nPLSY K1000 K500 Y0\nLD M0\nPLSY K2000 K100 Y0\nEND"), QString());
    ASSERT_EQ(run.Scan(20).code, Sim::OPERROR_NONE);
    run.Set({"M0", 'b', 1});
    ASSERT_EQ(run.Scan(2).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"SM156", 'b', 0}), 1) << "refused";
    EXPECT_EQ(run.Get({"SD166", 'd', 0}), 1000) << "the first one runs on";
    run.Set({"M0", 'b', 0});
    ASSERT_EQ(run.Scan(40).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"SD164", 'd', 0}), 500);
    EXPECT_EQ(run.Get({"SM148", 'b', 0}), 1);
    ASSERT_EQ(run.Scan(50).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"SD164", 'd', 0}), 500) << "done until the rung turns off";
    RunCases({
        {"plsr", "LD SM0\nPLSR K1000 K300 K100 Y2\nEND", {}, {{"SD204", 'd', 300}, {"SM150", 'b', 1}}, 50},
        {"pwm on for 30 of 100 ms", "LD SM0\nPWM K30 K100 Y3\nEND", {}, {{"Y3", 'b', 1}}, 13},
        {"pwm off after its width", "LD SM0\nPWM K30 K100 Y3\nEND", {}, {{"Y3", 'b', 0}}, 5},
        {"plsv runs on", "LD SM0\nPLSV K-500 Y1 Y5\nEND", {}, {{"SD184", 'd', -495}, {"SM141", 'b', 1}}, 100},
        {"no pulse output", "LD SM0\nPLSY K1000 K5 Y10\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
        {"frequency too high", "LD SM0\nPLSY K300000 K5 Y0\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
        {"pwm wider than its period", "LD SM0\nPWM K30 K20 Y3\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
    });
}

TEST(HighSpeedIo, CounterComparisonsActAtTheirCount) {
    InstructionRun run;
    ASSERT_EQ(
        run.Load({{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN,
                   "LD SM0\nEI\nHCNT C236 K800\nDHSCS K300 C236 Y10\nDHSCI K500 C236 K0\nDHSZ K400 K600 "
                   "C236 M0\nPLSY K1000 K1000 Y0\nEND"},
                  {"COUNTED", FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nDMOV C236 D0", {}, 33}}),
        QString());
    run.Engine().Io().SetWires({WireOf("Y0:C236")}, {});
    ASSERT_EQ(ScansUntil(run, "Y10", 100), 30) << "300 pulses after 0.3 s";
    const double count = run.Get({"C236", 'd', 0});
    EXPECT_GE(count, 300);
    EXPECT_LT(count, 310);
    ASSERT_EQ(run.Scan(21).code, Sim::OPERROR_NONE);
    EXPECT_GE(run.Get({"D0", 'd', 0}), 500) << "the interrupt routine ran once the count met 500";
    EXPECT_LT(run.Get({"D0", 'd', 0}), 510);
    EXPECT_EQ(run.Get({"M1", 'b', 0}), 1) << "inside the zone";
    ASSERT_EQ(run.Scan(60).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"C236", 'd', 0}), 1000);
    EXPECT_EQ(run.Get({"M2", 'b', 0}), 1) << "above it";
    EXPECT_EQ(run.Get({"C236", 'b', 0}), 1) << "at the preset";

    // A steady encoder, and the X0 edges of C236 that count only while HCNT lets them.
    InstructionRun encoder;
    ASSERT_EQ(encoder.Load("LD SM0\nHCNT C237 K0\nLD M5\nHCNT C236 K0\nEND"), QString());
    Sim::EncoderSpec rate;
    std::string error;
    ASSERT_TRUE(Sim::ParseEncoder("C237=-2000", rate, error)) << error;
    encoder.Engine().Io().SetWires({}, {rate});
    encoder.Set({"M5", 'b', 1});
    for (int i = 0; i < 6; ++i) {
        encoder.Set({"X0", 'b', double(i % 2)});
        ASSERT_EQ(encoder.Scan(1).code, Sim::OPERROR_NONE);
    }
    EXPECT_EQ(encoder.Get({"C236", 'd', 0}), 3) << "the rising edges of the scans 2, 4 and 6";
    EXPECT_EQ(encoder.Get({"C237", 'd', 0}), -100) << "50 ms at -2 kHz";
}

// Tables of rows met in turn: output patterns, a speed, a value handed to an interrupt routine.
TEST(HighSpeedIo, TableComparisonsMeetTheirRowsInTurn) {
    InstructionRun run;
    ASSERT_EQ(
        run.Load({{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN,
                   "LD SM0\nEI\nHCNT C236 K0\nDHST D100 K2 C236\nDHSPI D120 K1 C236 K0\nDHSP D140 K1 C236 "
                   "Y0\nPLSR K1000 K5000 K0 Y0\nEND"},
                  {"MET", FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nDMOV D124 D0", {}, 33}}),
        QString());
    run.Engine().Io().SetWires({WireOf("Y0:C236")}, {});
    // At 100 Y0 and Y1 on, at 200 Y0 off; at 50 the interrupt with 7; at 100 the speed 3 kHz.
    for (const Cell& cell :
         {Cell{"D100", 'd', 100}, Cell{"D102", 'd', 3}, Cell{"D104", 'd', 200}, Cell{"D106", 'd', 1 << 16},
          Cell{"D120", 'd', 50}, Cell{"D122", 'd', 7}, Cell{"D140", 'd', 100}, Cell{"D142", 'd', 3000}})
        run.Set(cell);
    ASSERT_EQ(run.Scan(8).code, Sim::OPERROR_NONE); // 70 pulses
    EXPECT_EQ(run.Get({"D0", 'd', 0}), 7) << "the routine read what the row handed over";
    EXPECT_EQ(run.Get({"Y0", 'b', 0}), 0);
    ASSERT_EQ(run.Scan(4).code, Sim::OPERROR_NONE); // 100 at 1 kHz, then 3 kHz
    EXPECT_EQ(run.Get({"Y0", 'b', 0}), 1);
    EXPECT_EQ(run.Get({"Y1", 'b', 0}), 1);
    EXPECT_EQ(run.Get({"SD166", 'd', 0}), 3000);
    ASSERT_EQ(run.Scan(4).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"Y0", 'b', 0}), 0) << "the second row";
    EXPECT_EQ(run.Get({"Y1", 'b', 0}), 1);
}

TEST(HighSpeedIo, ALineEndsOnBothOutputsTogether) {
    InstructionRun run(QStringLiteral("PX9")); // a model with the interpolation
    ASSERT_EQ(run.Load("LD SM0\nLIN D0 Y0 Y1 M0 M1\nEND"), QString());
    // 3,000 and -4,000 pulses: 5,000 along the line at 1 kHz, 600 and 800 Hz on the outputs, 5 s.
    for (const Cell& cell : {Cell{"D0", 'd', 3000}, Cell{"D2", 'd', -4000}, Cell{"D4", 'd', 1000}})
        run.Set(cell);
    ASSERT_EQ(run.Scan(250).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"SD166", 'd', 0}), 600);
    EXPECT_EQ(run.Get({"SD186", 'd', 0}), 800);
    EXPECT_EQ(run.Get({"M1", 'b', 0}), 1) << "Y1 in reverse";
    ASSERT_EQ(run.Scan(252).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"SD164", 'd', 0}), 3000);
    EXPECT_EQ(run.Get({"SD184", 'd', 0}), -4000);
    EXPECT_EQ(run.Get({"SM148", 'b', 0}), 1);
    EXPECT_EQ(run.Get({"SM149", 'b', 0}), 1);
}

TEST(HighSpeedIo, HomingStopsAtTheNearPointInput) {
    InstructionRun run;
    ASSERT_EQ(run.Load("LD SM0\nZRN K2000 K100 X2 Y0\nEND"), QString());
    run.Engine().Io().SetWires({WireOf("Y0@-300..-200:X2")}, {});
    bool sawDog = false;
    int scan = 0;
    for (; scan < 400 && !run.Get({"SM148", 'b', 0}); ++scan) {
        ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
        sawDog = sawDog || run.Get({"X2", 'b', 0});
        if (run.Get({"X2", 'b', 0})) {
            EXPECT_LE(run.Get({"SD166", 'd', 0}), 2000);
        }
    }
    EXPECT_TRUE(sawDog);
    EXPECT_EQ(run.Get({"SM148", 'b', 0}), 1) << "homed";
    EXPECT_EQ(run.Get({"SD164", 'd', 0}), 0) << "the position there is 0";
    // 200 pulses at 2 kHz and the 10 more of the scan before the program sees the dog, then the 91 to
    // its end at the creep speed of 100 Hz.
    EXPECT_NEAR(scan, 102, 2);

    // DSZR at the speeds of its special registers, stopped at the zero phase after the near point.
    InstructionRun search;
    ASSERT_EQ(search.Load("LD SM0\nDSZR X2 X3 Y0 Y4\nEND"), QString());
    search.Set({"SD178", 'd', 1000});
    search.Set({"SD180", 'd', 100});
    ASSERT_EQ(search.Scan(10).code, Sim::OPERROR_NONE);
    search.Set({"X3", 'b', 1});
    ASSERT_EQ(search.Scan(2).code, Sim::OPERROR_NONE);
    EXPECT_EQ(search.Get({"SM148", 'b', 0}), 0) << "a zero phase before the near point";
    search.Set({"X3", 'b', 0});
    search.Set({"X2", 'b', 1});
    ASSERT_EQ(search.Scan(2).code, Sim::OPERROR_NONE);
    EXPECT_EQ(search.Get({"SD166", 'd', 0}), 100) << "creeping";
    search.Set({"X3", 'b', 1});
    ASSERT_EQ(search.Scan(2).code, Sim::OPERROR_NONE);
    EXPECT_EQ(search.Get({"SM148", 'b', 0}), 1);
    EXPECT_EQ(search.Get({"SD164", 'd', 0}), 0);
}

TEST(HighSpeedIo, TheWizardsOutlineTableRunsToItsTotal) {
    // Two steps from D3000 as the PTO wizard writes them: 1 kHz for 2,000 pulses, 3 kHz for 6,000; the
    // speeds 500 to 5,000 Hz, 450 ms up and down between them.
    InstructionRun run;
    ASSERT_EQ(run.Load("LD SM0\nPLS 3000 2 Y0\nEND"), QString());
    for (const Cell& cell : {Cell{"D3000", 'd', 1000}, Cell{"D3002", 'd', 2000}, Cell{"D3004", 'd', 3000},
                             Cell{"D3006", 'd', 6000}, Cell{"D3008", 'd', 5000}, Cell{"D3010", 'w', 500},
                             Cell{"D3011", 'w', 450}, Cell{"D3012", 'w', 450}})
        run.Set(cell);
    ASSERT_EQ(run.Scan(150).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"SD166", 'd', 0}), 1000) << "the first step's speed";
    ASSERT_EQ(run.Scan(150).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"SD166", 'd', 0}), 3000) << "the second's";
    EXPECT_GE(ScansUntil(run, "SM148", 400), 0);
    EXPECT_EQ(run.Get({"SD164", 'd', 0}), 8000);
    RunCases({{"a speed above the highest",
               "LD SM0\nPLS 3000 1 Y0\nEND",
               {{"D3000", 'd', 9000}, {"D3002", 'd', 10}, {"D3004", 'd', 5000}, {"D3006", 'w', 500}},
               {},
               1,
               Sim::OPERROR_VALUE,
               1}});
}

TEST(ExternalDevice, KeysShiftTheirDigitsAndRefreshChecksItsOperands) {
    RunCases({
        {"ref", "LD SM0\nREF X0 K16\nREF Y10 K8\nREFF K10\nEND", {}, {}},
        {"ref Y4 is not at a group of 8", "LD SM0\nREF Y4 K8\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
        {"ref not at a group of 8", "LD SM0\nREF X3 K8\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
        {"ref count not of 8", "LD SM0\nREF X0 K12\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
        {"reff above 60", "LD SM0\nREFF K61\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
    });
    InstructionRun run;
    ASSERT_EQ(run.Load("LD SM0\nTKY X0 D0 M10\nEND"), QString());
    for (const char* key : {"X1", "X2", "X11"}) { // the keys 1, 2 and 9 (X numbers are octal)
        run.Set({key, 'b', 1});
        ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
        EXPECT_EQ(run.Get({"M20", 'b', 0}), 1) << "a key is held";
        run.Set({key, 'b', 0});
        ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
    }
    EXPECT_EQ(run.Get({"D0", 'w', 0}), 129);
    EXPECT_EQ(run.Get({"M20", 'b', 0}), 0);
}

} // namespace

// The interrupt positionings on Y0 at 1 kHz with 300 pulses: X0 rising after 100 ms moves them 300 pulses
// further from where it rose; DPIT without it stops at 300, DVIT runs on (690 after 69 scans of 10 ms).
TEST(HighSpeedIo, InterruptPositioningEndsItsPulsesAfterTheInputRose) {
    const struct {
        const char* instruction;
        bool interrupt;
        std::int64_t further; // pulses after the rise, or -1: where it stands at the end
        std::int64_t end;
    } cases[] = {
        {"DVIT", true, 300, 0},
        {"DVIT", false, -1, 690},
        {"DPIT", true, 300, 0},
        {"DPIT", false, -1, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.instruction) + (c.interrupt ? " with the input" : " without it"));
        InstructionRun run;
        ASSERT_EQ(run.Load((std::string("LD SM0\n") + c.instruction + " K300 K1000 Y0 Y4\nEND").c_str()),
                  QString());
        ASSERT_EQ(run.Scan(10).code, Sim::OPERROR_NONE);
        run.Set({"X0", 'b', c.interrupt ? 1.0 : 0.0});
        ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
        const double rose = run.Get({"SD164", 'd', 0});
        EXPECT_GT(rose, 90);
        run.Set({"X0", 'b', 0});
        ASSERT_EQ(run.Scan(2).code, Sim::OPERROR_NONE);
        run.Set({"X0", 'b', c.interrupt ? 1.0 : 0.0}); // a second rise changes nothing
        ASSERT_EQ(run.Scan(57).code, Sim::OPERROR_NONE);
        EXPECT_EQ(run.Get({"SD164", 'd', 0}), c.further >= 0 ? rose + double(c.further) : double(c.end));
        EXPECT_EQ(run.Get({"SM148", 'b', 0}), c.instruction == std::string("DVIT") && !c.interrupt ? 0 : 1);
    }
}
