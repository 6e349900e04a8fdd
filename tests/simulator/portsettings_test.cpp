// The port settings the simulator reads from a system block that the data library wrote for download, on
// a model whose block carries every port (the link table of port 0 included) and the Ethernet port's
// Modbus TCP connections.
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "dobrin/dobrintestenv.h"
#include "ports/portsettings.h"
#include "simprogram.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CMODLINKItem> Row(quint8 station, quint8 function, quint16 remote, quint16 count,
                                  quint16 local) {
    auto row = std::make_unique<CMODLINKItem>();
    row->byStation = station;
    row->byFunction = function;
    row->byTrigger = 0;
    row->wRemoteAddr = remote;
    row->wCount = count;
    row->wLocalElem = local;
    return row;
}

TEST(PortSettings, EveryPortOfADownloadedSystemBlock) {
    const dobrintest::ModelInterfaces model = dobrintest::OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(model.hardware);
    CDataManageCenter hub;
    hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
    hub.SetHardwareFile(QString(), model.hardware.get(), 0);
    tagSysBlockInfo& system = *hub.GetSysBlockInfoPtr();
    // COM0 Modbus master in ASCII at 9600 7E2 with a link table; COM1 untouched (the programming
    // protocol); COM2 free port with its delimiters.
    tagPortBlocks& com0 = system.PortSetting.port0;
    com0.nProtocol = PORT_TYPE_MODBUS;
    com0.modbus.w = {0x5862, 7, 250, 2, 20, 0, 0, 0};
    com0.link.byEnable = 1;
    com0.link.Add(Row(7, 16, 40000, 3, 0x8000 | 12));
    tagPortBlocks& com2 = system.PortSetting2.port2;
    com2.nProtocol = PORT_TYPE_FREE;
    com2.freePort.w = {0x2782, 0, 0, 0, 0x3A, 0x0D, 15, 400};
    tagModbusTcpCfg& tcp = system.ModbusTcpSetting;
    tcp.wUsed[3] = 1;
    tcp.byIp[3] = {127, 0, 0, 9};
    tcp.wPort[3] = 1502;
    tcp.links[3].Add(Row(1, 3, 100, 10, 500));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PLCAPP.SSC"));
    ASSERT_TRUE(hub.GetSysBlock()->SaveZQMFile(path, hub.GetSysBlock()->GetImageVersion()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    Sim::Program program;
    ASSERT_TRUE(program.LoadSystemBlock(Bytes(bytes.begin(), bytes.end())));
    const Sim::SystemPorts ports = Sim::DecodeSystemPorts(program.SystemBody());

    ASSERT_TRUE(ports.serial[0]);
    const Sim::PortSettings& p0 = *ports.serial[0];
    EXPECT_EQ(p0.protocol, Sim::PROTOCOL_MODBUS);
    EXPECT_TRUE(p0.master);
    EXPECT_TRUE(p0.ascii);
    EXPECT_EQ(p0.format.baud, 9600);
    EXPECT_EQ(p0.format.parity, 'E');
    EXPECT_EQ(p0.format.dataBits, 7);
    EXPECT_EQ(p0.format.stopBits, 1);
    EXPECT_EQ(std::tuple(p0.station, p0.timeoutMs, p0.retries, p0.intervalMs), std::tuple(7, 250, 2, 20));
    ASSERT_EQ(p0.links.size(), 1u);
    EXPECT_EQ(std::tuple(p0.links[0].station, p0.links[0].function, p0.links[0].remote, p0.links[0].count,
                         p0.links[0].localR, p0.links[0].local),
              std::tuple(7, 16, 40000, 3, true, 12));

    ASSERT_TRUE(ports.serial[1]);
    EXPECT_EQ(ports.serial[1]->protocol, Sim::PROTOCOL_PROGRAM);

    ASSERT_TRUE(ports.serial[2]);
    const Sim::PortSettings& p2 = *ports.serial[2];
    EXPECT_EQ(p2.protocol, Sim::PROTOCOL_FREE);
    EXPECT_EQ(p2.startChar, std::optional<std::uint8_t>(0x3A));
    EXPECT_EQ(p2.endChar, std::optional<std::uint8_t>(0x0D));
    EXPECT_EQ(std::pair(p2.charTimeoutMs, p2.frameTimeoutMs), std::pair(15, 400));

    ASSERT_EQ(ports.tcp.size(), 1u);
    EXPECT_EQ(ports.tcp[0].ip, (std::array<std::uint8_t, 4>{127, 0, 0, 9}));
    EXPECT_EQ(ports.tcp[0].port, 1502);
    ASSERT_EQ(ports.tcp[0].links.size(), 1u);
    EXPECT_EQ(ports.tcp[0].links[0].count, 10);
}

// A body cut inside its port sections gives no ports rather than half read ones.
TEST(PortSettings, ACutBodyGivesNoPorts) {
    EXPECT_FALSE(Sim::DecodeSystemPorts(Bytes{0x00, 0x08, 0x00, 0x00, 0x00, 0x09, 0x00}).serial[0]);
    EXPECT_FALSE(Sim::DecodeSystemPorts(Bytes()).serial[0]);
}

} // namespace
