// The EtherCAT communication blocks on the simulated bus: CoE objects kept and answered live, the
// prohibited flags and the master's restart.
#include "poweredaxistest.h"

#include <gtest/gtest.h>

namespace {

// Slave 0 carries the drive of axis 0: M0 powers it. M10 writes D300 into 2000:01, M11 reads the object
// D312:D318 of length D314 into D302, M12 sets slave 0 prohibited as M13 says, M14
// restarts the master.
constexpr const char* kBusProgram = "LD M0\n"
                                    "MC_POWER K0 M1 M2 M3 D0\n"
                                    "LD M10\n"
                                    "E_WRITEPARAMETER_COE K0 H2000 K1 D316 D300 M20 M21 M22 D20\n"
                                    "LD M11\n"
                                    "E_READPARAMETER_COE K0 D312 D318 D314 D302 M23 M24 M25 D21\n"
                                    "LD M12\n"
                                    "E_SETPROHIBITED K0 M13 M26 M27 M28 D22\n"
                                    "LD M12\n"
                                    "E_GETPROHIBITED K0 M30 M31 - - -\n"
                                    "LD M14\n"
                                    "E_RESTARTMASTER M33 M34 M35 D23\n"
                                    "END";

class EthercatCommTest : public PoweredAxisTest {
protected:
    EthercatCommTest() : PoweredAxisTest(kBusProgram) {}
    void SetUp() override {
        PoweredAxisTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Bit("M1"));
    }
    // Reads index:sub of length bytes: its value, or -1 with the error ID in D21.
    double Read(int index, int length, int sub = 0) {
        run.Set({"D312", 'u', double(index)});
        run.Set({"D318", 'w', double(sub)});
        run.Set({"D314", 'w', double(length)});
        Set("M11", true);
        Cycles(1);
        Set("M11", false);
        const double value = Bit("M23") ? run.Get({"D302", 'd', 0}) : -1;
        Cycles(1);
        return value;
    }
};

TEST_F(EthercatCommTest, ObjectsAnswerLiveOrAsWritten) {
    EXPECT_EQ(Read(0x6041, 2), 0x0637); // operation enabled, target reached
    EXPECT_EQ(Read(0x6064, 4), 0);
    EXPECT_EQ(Read(0x6064, 2), -1); // the position is four bytes
    EXPECT_EQ(run.Get({"D21", 'w', 0}), Sim::AXERR_NO_OBJECT);
    EXPECT_EQ(Read(0x2000, 4), -1); // never written
    // A two-byte object keeps two bytes of what is written.
    run.Set({"D300", 'd', 0x12345});
    run.Set({"D316", 'w', 2});
    Set("M10", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_EQ(Read(0x2000, 2, 1), 0x2345);
    EXPECT_EQ(Read(0x2000, 4, 1), -1);
    EXPECT_EQ(Read(0x6061, 1), 8);
}

TEST_F(EthercatCommTest, ProhibitedSlaveAndRestartTakeThePower) {
    Set("M13", true);
    Set("M12", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M26"));
    Cycles(1);
    EXPECT_FALSE(Bit("M1")); // the drive is off the bus
    EXPECT_EQ(Read(0x6041, 2), -1);
    EXPECT_EQ(run.Get({"D21", 'w', 0}), Sim::AXERR_NO_SLAVE);
    Set("M12", false);
    Cycles(1);
    Set("M13", false);
    Set("M12", true);
    Cycles(2);
    EXPECT_TRUE(Bit("M1")); // back on the bus, powered again
    EXPECT_FALSE(Bit("M30"));
    // A restart drops the power (MC_Power, before it in the scan, shows it off in the next scan's start)
    // and the enabled MC_Power takes it again.
    Set("M14", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M33"));
    EXPECT_FALSE(run.Engine().Axes().Find(0)->Powered());
    Cycles(1);
    EXPECT_TRUE(Bit("M1"));
    EXPECT_TRUE(run.Engine().Axes().Find(0)->Powered());
}

} // namespace
