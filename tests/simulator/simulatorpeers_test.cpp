// The simulated controller's ports against real peers: Modbus slaves of two stacks on a socat pty pair and
// on loopback TCP, and a free port line read and written by the test on the far end of a pty pair.
#include "baslet/sysblock/sysblockdata.h"
#include "simulatorrun.h"
#include "support/mbslaveprocess.h"
#include "support/pymodbusslaveprocess.h"
#include "support/socatptypair.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr Value kResult{"SD310", ZQM_DATA_WORD}; // COM1's result code
constexpr Value kDone{"SM311", ZQM_DATA_BOOL};

Value Word(const char* element) {
    return {element, ZQM_DATA_WORD};
}

class SimulatorPeers : public SimulatorRun {
protected:
    void SetUp() override {
        SimulatorRun::SetUp();
        // A model with Modbus master on its ports and the Ethernet port's Modbus TCP connections.
        m_project = std::make_unique<SimulatorProject>(QString(), QStringLiteral("MR935"));
        ASSERT_TRUE(m_project->Ready());
    }
    tagSysBlockInfo& System() { return *m_project->Hub().GetSysBlockInfoPtr(); }
    // COM1 as Modbus master with the reply timeout and retries.
    void ModbusMaster(int timeoutMs, int retries) {
        tagPortBlocks& port = System().PortSetting.port1;
        port.nProtocol = PORT_TYPE_MODBUS;
        port.modbus.w = {0x5021, 1, quint16(timeoutMs), quint16(retries), 0, 0, 0, 0};
    }
    QStringList Port1(const QString& path) {
        return {QStringLiteral("--port"), QStringLiteral("COM1=") + path};
    }
    // Turns the bit on and waits for COM1's exchange it started to end.
    bool Exchange(const char* bit) {
        Write({{{bit, ZQM_DATA_BOOL}, "ON"}});
        return Becomes(kDone, kOn);
    }
};

// The same exchanges against each slave stack: a read of 10 holding registers, a write of 5 read back, an
// illegal address, and a station nobody answers for.
TEST_F(SimulatorPeers, ModbusMasterOverAPtyAgainstBothStacks) {
    for (const bool pymodbus : {true, false}) {
        SCOPED_TRACE(pymodbus ? "pymodbus" : "libmodbus");
        SocatPtyPair pair;
        ASSERT_TRUE(pair.Ready());
        std::unique_ptr<PymodbusSlave> py;
        std::unique_ptr<LibmodbusSlave> lib;
        if (pymodbus) {
            py = std::make_unique<PymodbusSlave>(QStringList{pair.Second()});
            ASSERT_TRUE(py->Ready()) << py->Output().toStdString();
        } else {
            lib = std::make_unique<LibmodbusSlave>(QStringList{QStringLiteral("rtu"), pair.Second()});
            ASSERT_TRUE(lib->Ready());
        }
        ModbusMaster(300, 2);
        ASSERT_NO_FATAL_FAILURE(Run("LD M0\nMODBUS K1 D0 D100\n"
                                    "LD M1\nMODRW K1 K1 K16 K200 K5 D200\n"
                                    "LD M2\nMODRW K1 K1 K3 K200 K5 D300\n"
                                    "LD M3\nMODRW K1 K1 K3 K7000 K1 D400\n"
                                    "LD M4\nMODRW K1 K9 K3 K0 K1 D400\nEND",
                                    Port1(pair.First())));
        Write({{Word("D0"), "1"}, {Word("D1"), "3"}, {Word("D2"), "100"}, {Word("D3"), "10"}});
        ASSERT_TRUE(Exchange("M0"));
        EXPECT_EQ(Read(kResult), QStringLiteral("0"));
        EXPECT_EQ(ReadAll({Word("D100"), Word("D105"), Word("D109"), Word("D110")}),
                  (QStringList{"100", "105", "109", "0"}));

        Write({{Word("D200"), "11"},
               {Word("D201"), "12"},
               {Word("D202"), "13"},
               {Word("D203"), "14"},
               {Word("D204"), "15"}});
        // The read back waits for the port until the write ended.
        Write({{{"M1", ZQM_DATA_BOOL}, "ON"}, {{"M2", ZQM_DATA_BOOL}, "ON"}});
        EXPECT_TRUE(Becomes(Word("D304"), QStringLiteral("15")));
        EXPECT_EQ(ReadAll({Word("D300"), Word("D302")}), (QStringList{"11", "13"}));

        ASSERT_TRUE(Exchange("M3"));
        EXPECT_EQ(Read(kResult), QStringLiteral("2")); // illegal data address
        EXPECT_TRUE(Running());

        QElapsedTimer silent;
        silent.start();
        ASSERT_TRUE(Exchange("M4"));
        EXPECT_EQ(Read(kResult), QStringLiteral("256"));
        EXPECT_GE(silent.elapsed(), 3 * 300 - 50); // the first request and two retries
        EXPECT_TRUE(Running());
        m_sim.reset();
    }
}

} // namespace
