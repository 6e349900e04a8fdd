// The local high-speed counter blocks on C236 counting a steady 1 kHz encoder (10 a scan of 10 ms): the
// comparisons switch their outputs at the count, the pulses end after their width, a preset and a probe.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// M11 arms a compare at 150 on Y1, M12 three values from D100 on Y2 (on and off in turn), M13 steps from
// 100 by 100 on Y3 (20 ms pulses), M14 latches the count on the rising edge of X5, M10 presets 5000.
constexpr const char* kProgram = "LD SM0\n"
                                 "HC_COUNTER K236 K0 D0 M0 M1 M2 D2\n"
                                 "LD M10\n"
                                 "HC_PRESET K236 K5000 M3 M4 M5 D4\n"
                                 "LD M11\n"
                                 "HC_COMPARE K236 K150 K1 K0 M20 M21 M22 M23 D20\n"
                                 "LD M12\n"
                                 "HC_ARRAYCOMPARE K236 D100 K3 K2 K2 D30 M30 M31 M32 M33 D31\n"
                                 "LD M13\n"
                                 "HC_STEPCOMPARE K236 K100 K100 K3 K3 K20 D40 M40 M41 M42 M43 D41\n"
                                 "LD M14\n"
                                 "HC_TOUCHPROBE K236 K5 K0 D50 M50 M51 M52 M53 D52\n"
                                 "END";

class LocalCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run.Load(kProgram).toStdString(), "");
        Sim::EncoderSpec rate;
        std::string error;
        ASSERT_TRUE(Sim::ParseEncoder("C236=1000", rate, error)) << error;
        run.Engine().Io().SetWires({}, {rate});
    }
    void Scans(int n) { ASSERT_EQ(run.Scan(n).code, Sim::OPERROR_NONE); }
    void Set(const char* element, char type, double v) { run.Set({element, type, v}); }
    double Get(const char* element, char type = 'b') { return run.Get({element, type, 0}); }
    InstructionRun run;
};

TEST_F(LocalCounterTest, ComparisonsSwitchTheirOutputsAsTheCountMeetsThem) {
    for (const auto& [at, value] : {std::pair{"D100", 120}, {"D102", 160}, {"D104", 210}})
        Set(at, 'd', value);
    Set("M11", 'b', 1);
    Set("M12", 'b', 1);
    Set("M13", 'b', 1);
    // Y1, Y2, Y3 and the array's index after the scans around the values: each switch shows in the scan
    // whose count first passed its value, a pulse stays on for two scans of 10 ms.
    std::string seen;
    for (int scan = 0; scan < 32; ++scan) {
        Scans(1);
        const auto count = std::int64_t(Get("D0", 'd'));
        if (count % 50 == 0 || (count >= 100 && count <= 130) || (count >= 200 && count <= 230))
            seen += std::to_string(count) + ":" + std::to_string(int(Get("Y1"))) +
                    std::to_string(int(Get("Y2"))) + std::to_string(int(Get("Y3"))) +
                    std::to_string(int(Get("D30", 'w'))) + " ";
    }
    EXPECT_EQ(seen, "0:0000 50:0000 100:0010 110:0010 120:0101 130:0101 150:1101 200:1012 210:1113 220:1103 "
                    "230:1103 250:1103 300:1113 ");
    EXPECT_EQ(Get("M20"), 1) << "compare done";
    EXPECT_EQ(Get("M30"), 1) << "array done after its last value";
    EXPECT_EQ(Get("M40"), 1) << "three steps done";
    EXPECT_EQ(Get("D40", 'w'), 3);
    EXPECT_EQ(Get("M21") + Get("M31") + Get("M41"), 0) << "none busy";
}

TEST_F(LocalCounterTest, PresetProbeAndAnExecuteEndedEarly) {
    Set("M11", 'b', 1);
    Scans(3);
    EXPECT_EQ(Get("M21"), 1) << "compare waits for 150";
    Set("M11", 'b', 0);
    Scans(1);
    EXPECT_EQ(Get("M22"), 1) << "aborted";
    Scans(20);
    EXPECT_EQ(Get("Y1"), 0) << "the dropped compare switched nothing";

    Set("M10", 'b', 1);
    Scans(1);
    EXPECT_EQ(Get("M3"), 1);
    EXPECT_EQ(Get("C236", 'd'), 5000) << "D0 showed the count before the preset";
    Set("M14", 'b', 1);
    Scans(2);
    EXPECT_EQ(Get("M51"), 1) << "probe waits for X5";
    Set("X5", 'b', 1);
    Scans(1);
    EXPECT_EQ(Get("M50"), 1);
    EXPECT_EQ(Get("D50", 'd'), 5030);
    Scans(5);
    EXPECT_EQ(Get("D50", 'd'), 5030) << "latched once";
    EXPECT_EQ(Get("M0"), 1) << "valid";
}

TEST(LocalCounter, RefusesWhatItCannotTake) {
    const struct {
        const char* block;
        int error;
    } cases[] = {
        {"HC_PRESET K235 K0 M3 M4 M5 D4", 1},
        {"HC_COUNTER K256 K0 D0 M0 M1 M5 D4", 1},
        {"HC_COUNTER K236 K2 D0 M0 M1 M5 D4", 5},
        {"HC_COMPARE K236 K10 K16 K0 M20 M21 M22 M5 D4", 5},
        {"HC_COMPARE K236 K10 K1 K2 M20 M21 M22 M5 D4", 5},
        {"HC_OUTCOMPARE K236 K10 K1 K0 M20 M21 M22 M5 D4", 5},
        {"HC_ARRAYCOMPARE K236 D100 K0 K1 K0 D30 M30 M31 M32 M5 D4", 5},
        {"HC_STEPCOMPARE K236 K0 K0 K3 K1 K5 D40 M40 M41 M42 M5 D4", 5},
        {"HC_MSC K236 D100 K256 K1 D30 M30 M31 M32 M5 D4", 5},
        {"HC_TOUCHPROBE K236 K8 K0 D50 M50 M51 M52 M5 D4", 5},
    };
    for (const auto& c : cases) {
        InstructionRun run;
        ASSERT_EQ(run.Load(("LD SM0\n" + std::string(c.block) + "\nEND").c_str()).toStdString(), "")
            << c.block;
        ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE) << c.block;
        EXPECT_EQ(run.Get({"M5", 'b', 0}), 1) << c.block;
        EXPECT_EQ(run.Get({"D4", 'w', 0}), c.error) << c.block;
    }
}

} // namespace
