// A slave geared to a master of the panes' defaults: it follows by the ratio, and goes on at its speed once
// uncoupled.
#include "poweredaxistest.h"

#include <gtest/gtest.h>

namespace {

// Axes 0 (master) and 1 (slave) powered by M0; M10 runs the master at 10 units/s, M11 gears the slave in
// at 2/1, M12 gears it out.
constexpr const char* kGearProgram = "LD M0\n"
                                     "MC_POWER K0 M1 M2 M3 D0\n"
                                     "MC_POWER K1 M4 M5 M6 D1\n"
                                     "LD M10\n"
                                     "MC_MOVEVELOCITY K0 10.0 0 0 0 0 0 M20 M21 M22 M23 D10\n"
                                     "LD M11\n"
                                     "MC_GEARIN K0 K1 K2 K1 0 0 0 0 M24 M25 M26 M27 D11\n"
                                     "LD M12\n"
                                     "MC_GEAROUT K1 M28 M29 M30 D12\n"
                                     "LD SM0\n"
                                     "MC_READPOSITION K0 D100 - - - -\n"
                                     "MC_READPOSITION K1 D102 - - - -\n"
                                     "MC_READVELOCITY K1 D104 - - - -\n"
                                     "MC_READSTATUS K1 M40 M41 M42 M43 M44 M45 M46 M47 - - - -\n"
                                     "END";

class GearTest : public PoweredAxisTest {
protected:
    GearTest() : PoweredAxisTest(kGearProgram) {}
};

TEST_F(GearTest, SlaveFollowsByTheRatioAndKeepsItsSpeedAfter) {
    Set("M10", true);
    Cycles(1000);
    ASSERT_TRUE(Bit("M20")); // the master at its speed
    Set("M11", true);
    Cycles(1);
    const double master = Real("D100");
    EXPECT_TRUE(Bit("M47")); // synchronised
    Cycles(500);
    EXPECT_TRUE(Bit("M24"));
    EXPECT_NEAR(Real("D102"), 2 * (Real("D100") - master), 1e-4);
    EXPECT_NEAR(Real("D104"), 20.0, 1e-4);
    Set("M12", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M28"));
    EXPECT_TRUE(Bit("M46")); // continuous motion on its own
    const double at = Real("D102");
    Cycles(100);
    EXPECT_NEAR(Real("D102") - at, 2.0, 1e-3);
    // Nothing to gear out any more.
    Set("M12", false);
    Cycles(1);
    Set("M12", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M30"));
    EXPECT_EQ(run.Get({"D12", 'w', 0}), Sim::AXERR_NOT_GEARED);
}

TEST_F(GearTest, ARatioOverZeroIsRefused) {
    ASSERT_EQ(run.Load("LD M0\nMC_GEARIN K0 K1 K2 K0 0 0 0 0 M24 M25 M26 M27 D11\nEND").toStdString(), "");
    Set("M0", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M27"));
    EXPECT_EQ(run.Get({"D11", 'w', 0}), Sim::AXERR_PARAMETER);
}

} // namespace
