// The move forms besides the plain moves: MC_Move following its inputs while enabled, and a distance
// superimposed on a running move.
#include "poweredaxistest.h"

#include <gtest/gtest.h>

namespace {

// Axis 0 of the panes' defaults, powered by M0. M10 enables MC_Move (mode D300, position D302), M11 moves
// to D304, M12 superimposes 10 units.
constexpr const char* kMoveFormsProgram = "LD M0\n"
                                          "MC_POWER K0 M1 M2 M3 D0\n"
                                          "LD M10\n"
                                          "MC_MOVE K0 D300 D302 50.0 0 0 0 M20 M21 M22 M23 D10\n"
                                          "LD M11\n"
                                          "MC_MOVEABSOLUTE K0 D304 50.0 0 0 0 0 0 M24 M25 M26 M27 D11\n"
                                          "LD M12\n"
                                          "MC_MOVESUPERIMPOSED K0 10.0 0 0 0 0 M28 M29 M30 M31 D12\n"
                                          "LD SM0\n"
                                          "MC_READPOSITION K0 D100 - - - -\n"
                                          "END";

class MoveFormsTest : public PoweredAxisTest {
protected:
    MoveFormsTest() : PoweredAxisTest(kMoveFormsProgram) {}
};

TEST_F(MoveFormsTest, MoveFollowsItsInputsWhileEnabled) {
    run.Set({"D302", 'r', 20});
    Set("M10", true);
    Cycles(3000);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_NEAR(Real("D100"), 20.0, 1e-6);
    // A new position while enabled: the axis goes there.
    run.Set({"D302", 'r', 5});
    Cycles(3000);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_NEAR(Real("D100"), 5.0, 1e-6);
    // Relative: by 5 more.
    run.Set({"D300", 'w', 1});
    Cycles(3000);
    EXPECT_NEAR(Real("D100"), 10.0, 1e-6);
    run.Set({"D300", 'w', 3});
    Cycles(1);
    EXPECT_TRUE(Bit("M23"));
    EXPECT_EQ(run.Get({"D10", 'w', 0}), Sim::AXERR_PARAMETER);
}

TEST_F(MoveFormsTest, SuperimposedDistanceMovesTheTarget) {
    run.Set({"D304", 'r', 100});
    Set("M11", true);
    Cycles(1000);
    Set("M12", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M29"));
    EXPECT_FALSE(Bit("M26")); // the move goes on, not aborted
    Cycles(4000);
    EXPECT_TRUE(Bit("M24"));
    EXPECT_TRUE(Bit("M28"));
    EXPECT_NEAR(Real("D100"), 110.0, 1e-6);
    // On the standing axis: a move of its own.
    Set("M12", false);
    Cycles(1);
    Set("M12", true);
    Cycles(2000);
    EXPECT_TRUE(Bit("M28"));
    EXPECT_NEAR(Real("D100"), 120.0, 1e-6);
}

} // namespace
