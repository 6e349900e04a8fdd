// The simulated controller's ports against real peers: Modbus slaves of two stacks on a socat pty pair and
// on loopback TCP, and a free port line read and written by the test on the far end of a pty pair.
#include "baslet/sysblock/modlinkarray.h"
#include "baslet/sysblock/sysblockdata.h"
#include "simulatorrun.h"
#include "support/mbslaveprocess.h"
#include "support/pymodbusslaveprocess.h"
#include "support/socatptypair.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr Value kResult{"SD420", ZQM_DATA_WORD}; // COM1's result code
constexpr Value kDone{"SM421", ZQM_DATA_BOOL};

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
    // Turns the bit on and waits for COM1's exchange it started to end (the end flag of the exchange
    // before cleared first).
    bool Exchange(const char* bit) {
        Write({{kDone, "OFF"}, {{bit, ZQM_DATA_BOOL}, "ON"}});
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

// The far end of a pty pair, raw, for the test to talk on.
class LineEnd {
public:
    explicit LineEnd(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY)) {
        termios tio{};
        if (m_fd >= 0 && tcgetattr(m_fd, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~LineEnd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ready() const { return m_fd >= 0; }
    void Send(const QByteArray& bytes) {
        ASSERT_EQ(::write(m_fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // What arrives within the time, up to count bytes.
    QByteArray Receive(int count, int ms = 3000) {
        QByteArray in;
        QElapsedTimer timer;
        timer.start();
        while (in.size() < count && timer.elapsed() < ms) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) == 1) {
                char buffer[256];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n > 0)
                    in.append(buffer, n);
            }
        }
        return in;
    }

private:
    int m_fd;
};

// XMT sends its bytes between the port's start and end characters; RCV takes a frame from the start
// character to the end character, dropping what came before it and keeping what came after for the next
// receive, which ends by the frame timeout when no start character follows.
TEST_F(SimulatorPeers, FreePortSendsAndReceivesFramesOfItsSettings) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    tagPortBlocks& port = System().PortSetting.port1;
    port.nProtocol = PORT_TYPE_FREE;
    // 9600 8N1 with the start character on; end character and frame timeout on.
    port.freePort.w = {0x2582, 0, 0, 0, 0x02, 0x03, 0, 300};
    ASSERT_NO_FATAL_FAILURE(
        Run("LD M0\nXMT K1 D0 K5\nLD M1\nRCV K1 D100 K20\nLD M2\nRCV K1 D200 K20\nEND", Port1(pair.First())));
    LineEnd peer(pair.Second());
    ASSERT_TRUE(peer.Ready());
    Write({{Word("D0"), "72"},
           {Word("D1"), "69"},
           {Word("D2"), "76"},
           {Word("D3"), "76"},
           {Word("D4"), "335"}});
    ASSERT_TRUE(Exchange("M0"));
    EXPECT_EQ(peer.Receive(7), QByteArray("\x02HELLO\x03"));
    EXPECT_EQ(peer.Receive(1, 200), QByteArray());
    EXPECT_EQ(Read(kResult), QStringLiteral("0"));

    Write({{kDone, "OFF"}, {{"M1", ZQM_DATA_BOOL}, "ON"}});
    ASSERT_NO_FATAL_FAILURE(peer.Send(QByteArray("noise\x02OK\x03tail")));
    EXPECT_TRUE(Becomes(kDone, kOn));
    EXPECT_EQ(ReadAll({kResult, Word("SD421"), Word("D100"), Word("D101"), Word("D102"), Word("D103")}),
              (QStringList{"0", "4", "2", "79", "75", "3"}));

    ASSERT_TRUE(Exchange("M2"));
    EXPECT_EQ(ReadAll({kResult, Word("SD421"), Word("D200")}), (QStringList{"256", "0", "0"}));
}

std::unique_ptr<CMODLINKItem> LinkRow(quint8 function, quint16 remote, quint16 count, quint16 local,
                                      int triggerM = -1) {
    auto row = std::make_unique<CMODLINKItem>();
    row->byFunction = function;
    row->wRemoteAddr = remote;
    row->wCount = count;
    row->wLocalElem = local;
    row->byTrigger = triggerM >= 0 ? 1 : 0;
    row->wTriggerM = quint16(std::max(triggerM, 0));
    return row;
}

// COM1's link table runs cyclically while the controller runs: a read that follows the slave's changing
// register, a write whose values come back through a read, and an entry that waits for its M bit.
TEST_F(SimulatorPeers, SerialLinkTableRunsCyclically) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    PymodbusSlave slave({pair.Second(), QStringLiteral("--ramp"), QStringLiteral("105")});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    ModbusMaster(300, 1);
    CModLinkArray& table = System().PortSetting.port1.link;
    table.byEnable = 1;
    table.Add(LinkRow(3, 100, 10, 500));
    table.Add(LinkRow(16, 300, 2, 600));
    table.Add(LinkRow(3, 300, 2, 700));
    table.Add(LinkRow(3, 50, 1, 800, 10));
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nMOV K4321 D600\nMOV K8765 D601\nEND", Port1(pair.First())));
    EXPECT_TRUE(Becomes(Word("D509"), QStringLiteral("109")));
    EXPECT_EQ(Read(Word("D500")), QStringLiteral("100"));
    const int ramp = Read(Word("D505")).toInt();
    EXPECT_TRUE(Reaches(Word("D505"), ramp + 20)); // it follows the slave
    EXPECT_TRUE(Becomes(Word("D701"), QStringLiteral("8765")));
    EXPECT_EQ(Read(Word("D700")), QStringLiteral("4321"));
    EXPECT_EQ(Read(Word("D800")), QStringLiteral("0"));
    Write({{{"M10", ZQM_DATA_BOOL}, "ON"}});
    EXPECT_TRUE(Becomes(Word("D800"), QStringLiteral("50")));
}

// A Modbus TCP connection's link table against each stack on loopback; a connection to an address
// outside the loopback range is refused without --allow-network, and nothing is sent there.
TEST_F(SimulatorPeers, ModbusTcpConnectionsRunTheirLinkTables) {
    for (const bool pymodbus : {true, false}) {
        SCOPED_TRACE(pymodbus ? "pymodbus" : "libmodbus");
        std::unique_ptr<PymodbusSlave> py;
        std::unique_ptr<LibmodbusSlave> lib;
        if (pymodbus)
            py = std::make_unique<PymodbusSlave>(QStringList{QStringLiteral("tcp")});
        else
            lib = std::make_unique<LibmodbusSlave>(QStringList{QStringLiteral("tcp")});
        ASSERT_TRUE(py ? py->Ready() : lib->Ready());
        tagModbusTcpCfg& tcp = System().ModbusTcpSetting;
        tcp.wUsed[0] = 1;
        tcp.byIp[0] = {127, 0, 0, 1};
        tcp.wPort[0] = quint16(py ? py->Port() : lib->Port());
        tcp.links[0].DeleteAll();
        tcp.links[0].Add(LinkRow(3, 100, 10, 500));
        tcp.links[0].Add(LinkRow(16, 300, 5, 600));
        tcp.links[0].Add(LinkRow(3, 300, 5, 700));
        tcp.wUsed[1] = 1;
        tcp.byIp[1] = {0, 0, 0, 0}; // outside 127.0.0.0/8, yet this host: nothing could leave it
        tcp.links[1].DeleteAll();
        tcp.links[1].Add(LinkRow(3, 0, 1, 900));
        ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nMOV K11 D600\nMOV K15 D604\nEND"));
        EXPECT_TRUE(Becomes(Word("D509"), QStringLiteral("109")));
        EXPECT_TRUE(Becomes(Word("D704"), QStringLiteral("15")));
        EXPECT_EQ(ReadAll({Word("D500"), Word("D700"), Word("D900")}), (QStringList{"100", "11", "0"}));
        m_sim.reset();
    }
}

// Two controllers on one pty pair exchange their N:N blocks every cycle: the master (station 0) and
// station 1, in refresh mode 3 (eight stations of 32 registers and 64 bits from D7500 and M1400).
TEST_F(SimulatorPeers, TwoControllersExchangeTheirNnBlocks) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    const auto nn = [](tagSysBlockInfo& system, int station) {
        tagPortBlocks& port = system.PortSetting.port1;
        port.nProtocol = PORT_TYPE_NN;
        port.nn.w = {0x6020, quint16(station), 1000, 3, 3, 0, 1, 0};
    };
    // Station 1 runs from its own project's Release folder.
    SimulatorProject second(QString(), QStringLiteral("MR935"));
    ASSERT_TRUE(second.Ready());
    nn(*second.Hub().GetSysBlockInfoPtr(), 1);
    const QString messages = second.Compile(
        {Unit{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN, "LD SM0\nMOV K222 D7532\nOUT M1465\nEND"}});
    ASSERT_TRUE(messages.isEmpty()) << messages.toStdString();
    SimulatorProcess slave({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--program"),
                            second.ReleaseFolder(), QStringLiteral("--port"),
                            QStringLiteral("COM1=") + pair.Second()});
    ASSERT_TRUE(slave.Ready());
    LinkFacadeToSimulator(slave.Port());
    Command(CMD_RUN);

    nn(System(), 0);
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nMOV K111 D7500\nOUT M1401\nEND", Port1(pair.First())));
    EXPECT_TRUE(Becomes(Word("D7532"), QStringLiteral("222")));
    EXPECT_EQ(Read({"M1465", ZQM_DATA_BOOL}), kOn);
    LinkFacadeToSimulator(slave.Port());
    EXPECT_TRUE(Becomes(Word("D7500"), QStringLiteral("111")));
    EXPECT_EQ(Read({"M1401", ZQM_DATA_BOOL}), kOn);
    // A change on one side reaches the other in the next cycles.
    Write({{Word("D7533"), "333"}});
    LinkFacadeToSimulator(m_sim->Port());
    EXPECT_TRUE(Becomes(Word("D7533"), QStringLiteral("333")));
}
