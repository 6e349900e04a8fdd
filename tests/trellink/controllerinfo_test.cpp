// The controller information as the IDE reads it by name (PLCAPP.GVT goes with command 97), and the
// simulator's options that set it.

#include "facadefixture.h"

#include <QFile>

namespace {

using ControllerInfo = FacadeTest;

TEST_P(ControllerInfo, NamedMembersCarryTheSimulatorsOptionsAndStoredSizes) {
    Start({u"--firmware"_qs, u"107"_qs, u"--flags"_qs, u"0x4200"_qs, u"--mac"_qs, u"02:11:22:33:44:55"_qs,
           u"--password"_qs, u"90=pw"_qs});
    const QString globals = m_dir.filePath(u"PLCAPP.GVT"_qs);
    QFile file(globals);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, '\x5A'));
    file.close();
    ASSERT_EQ(CCommunicater::Download(globals, EnumCommunicaterCmd(97), nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);

    tagZQMInfo info;
    info.dwNameReadAllowed = 1;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(info.FirmwareVersion(), 107);
    EXPECT_EQ(info.Flags(), 0x4200);
    EXPECT_TRUE(info.HasFlag(kZQMFlagLongFrames));
    EXPECT_FALSE(info.HasFlag(kZQMFlagPlainModelCode));
    EXPECT_EQ(info.PartSize(tagZQMInfo::PART_GLOBAL_VARS), 300u);
    EXPECT_EQ(info.PartSize(tagZQMInfo::PART_USER_CODE), 0u);
    EXPECT_EQ(info.IpAddress(), (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(info.StationAddress(), (std::array<std::uint8_t, 6>{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}));
    // The flags word says the controller has a name: it is read with the information.
    EXPECT_EQ(info.name.strName, u"SIM-PLC"_qs);

    EXPECT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD2, {}, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_REFUSED_PASSWORD);
    EXPECT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD2, u"pw"_qs, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
}

INSTANTIATE_TEST_SUITE_P(Links, ControllerInfo, ::testing::Values(Link::Tcp));

} // namespace
