// The CANopen axis instructions on a simulated drive of the panes' defaults (10000 increments a unit,
// 1000 units/s, 10000 units/s², 500 units/s³), scanned every master cycle.
#include "poweredaxistest.h"

#include "motion/moveprofile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Node 1: M0 powers it, M10 moves it in units, M11 in increments, M12 writes a parameter, M13 jogs.
constexpr const char* kCanopenProgram = "LD M0\n"
                                        "MCPOWER K1 M1 D0\n"
                                        "LD M10\n"
                                        "MCMOVABS_R K1 D200 D202 M20 D10\n"
                                        "LD M11\n"
                                        "MCMOVABS K1 D300 D302 M21 D11\n"
                                        "LD M12\n"
                                        "MCWRPAR K1 K1 D304 M22 D12\n"
                                        "LD M13\n"
                                        "MCJOG_R K1 D206 M23 D13\n"
                                        "LD SM0\n"
                                        "MCRDPOS_R K1 D100\n"
                                        "MCRDVEL_R K1 D102\n"
                                        "MCRDPOS K1 D104\n"
                                        "MCRDPAR K1 K1 D106\n"
                                        "END";

class CanopenAxisTest : public PoweredAxisTest {
protected:
    CanopenAxisTest() : PoweredAxisTest(kCanopenProgram) {}
    void SetUp() override {
        PoweredAxisTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Bit("M1"));
    }
    double Get(const char* element, char form) { return run.Get({element, form, 0}); }
};

TEST_F(CanopenAxisTest, MoveInUnitsFollowsThePlanner) {
    run.Set({"D200", 'r', 100});
    run.Set({"D202", 'r', 50});
    Set("M10", true);
    Cycles(1);
    motion::MoveProfile planned;
    ASSERT_TRUE(planned.PlanPosition(0, 0, 100, {50.0f, 10000.0f, 10000.0f, 500.0f}));
    Cycles(1000);
    EXPECT_NEAR(Get("D100", 'r'), planned.At(1.0).position, 1e-3);
    EXPECT_FALSE(Bit("M20"));
    Cycles(int(std::ceil(planned.Duration() * 1000)) - 1000);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_EQ(Get("D10", 'w'), 0);
    EXPECT_EQ(Get("D104", 'd'), 1000000); // in increments
}

TEST_F(CanopenAxisTest, IncrementsAndParametersCountInTheDrivesUnits) {
    // Top speed 20 units/s, written and read back in increments a second.
    run.Set({"D304", 'd', 200000});
    Set("M12", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M22"));
    EXPECT_EQ(Get("D106", 'd'), 200000);
    run.Set({"D300", 'd', -100000}); // -10 units
    run.Set({"D302", 'd', 500000});  // 50 units/s, held to 20
    Set("M11", true);
    // Ramps of 0.4 s over 4 units each, 0.1 s at the top speed between.
    Cycles(450);
    EXPECT_NEAR(Get("D102", 'r'), -20.0, 1e-3);
    Cycles(500);
    EXPECT_TRUE(Bit("M21"));
    EXPECT_NEAR(Get("D100", 'r'), -10.0, 1e-6);
}

TEST_F(CanopenAxisTest, JogRunsWhileTheRungIsOn) {
    run.Set({"D206", 'r', -5});
    Set("M13", true);
    Cycles(2000);
    EXPECT_TRUE(Bit("M23"));
    EXPECT_NEAR(Get("D102", 'r'), -5.0, 1e-3);
    Set("M13", false);
    Cycles(2000);
    EXPECT_NEAR(Get("D102", 'r'), 0.0, 1e-9);
    // Not powered: the move is refused with its error.
    Set("M0", false);
    Set("M10", true);
    Cycles(2);
    EXPECT_EQ(Get("D10", 'w'), Sim::AXERR_DISABLED);
}

} // namespace
