// The bus file PLC > Simulator hands the simulator of an EtherCAT model: the project's slaves, else the
// example devices shipped in Config/esi.

#include "binfolder.h"

#include "ladrion/shell/simulatorlink.h"

#include "baslet/fieldbus/ethercatsetting.h"

#include <gtest/gtest.h>

namespace {

TEST(SimulatorBus, TheConfiguredSlavesOrElseTheExampleDevices) {
    tagEtherCATSetting master;
    tagEtherCATSlave coupler;
    coupler.dwVendorId = 0x4C44;
    coupler.dwProductCode = 0x20008;
    coupler.dwRevision = 0x10000;
    coupler.adwSlotIdent = {0x1001, 0, 0x1002};
    tagEtherCATSlave drive;
    drive.dwVendorId = 0x4C44;
    drive.dwProductCode = 0x10402;
    master.arrSlaves = {coupler, drive};
    EXPECT_EQ(SimulatorBusText(master, {}),
              u"ready-after 5\n0x4c44 0x20008 0x10000 0x1001 0x0 0x1002\n0x4c44 0x10402 0x0\n"_qs);

    master.arrSlaves.clear();
    const QStringList lines =
        SimulatorBusText(master, ladrion::test::ConfigFile(u"esi"_qs)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(u"0x4c44 0x20008 0x10000 "_qs)) << lines[1].toStdString();
    EXPECT_EQ(lines[1].split(u' ').size(), 5) << "the coupler with two modules";
    EXPECT_EQ(lines[2], u"0x4c44 0x10402 0x10000"_qs);
}

} // namespace
