// The controller information as the IDE reads it by name (PLCAPP.GVT goes with command 97), and the
// simulator's options that set it.

#include "facadefixture.h"

#include <QFile>

namespace {

using ControllerInfo = FacadeTest;

// What goes in as command-line options has to come out of the named accessors. The flags value
// 0x4200 is two bits, 0x4000 and 0x0200, and the password option ties the text to a command
// number, here 90.
TEST_P(ControllerInfo, NamedMembersCarryTheSimulatorsOptionsAndStoredSizes) {
    Start({u"--firmware"_qs, u"107"_qs, u"--flags"_qs, u"0x4200"_qs, u"--mac"_qs, u"02:11:22:33:44:55"_qs,
           u"--password"_qs, u"90=pw"_qs});
    const QString globals = m_dir.filePath(u"PLCAPP.GVT"_qs);
    QFile file(globals);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, '\x5A'));
    // The QFile lives until the end of the test, so it is closed by hand; otherwise the 300 bytes
    // could still sit in its buffer when Download reads the file.
    file.close();
    // This has to come before the information is read: the 300 expected for the global variables
    // is the size of this download, while the user code, never sent, stays 0.
    ASSERT_EQ(CCommunicater::Download(globals, EnumCommunicaterCmd(97), nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);

    tagZQMInfo info;
    // The struct is input as well as output: this has to be set before the call, as the name is
    // read along with the information.
    info.dwNameReadAllowed = 1;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(info.FirmwareVersion(), 107);
    EXPECT_EQ(info.Flags(), 0x4200);
    EXPECT_TRUE(info.HasFlag(kZQMFlagLongFrames));
    EXPECT_FALSE(info.HasFlag(kZQMFlagPlainModelCode));
    EXPECT_EQ(info.PartSize(tagZQMInfo::PART_GLOBAL_VARS), 300u);
    EXPECT_EQ(info.PartSize(tagZQMInfo::PART_USER_CODE), 0u);
    EXPECT_EQ(info.IpAddress(), (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    // The bytes come in the order in which the option spells them, 02 first.
    EXPECT_EQ(info.StationAddress(), (std::array<std::uint8_t, 6>{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}));
    // The flags word says the controller has a name: it is read with the information.
    EXPECT_EQ(info.name.strName, u"SIM-PLC"_qs);

    // An empty password gets a result of its own, different from a plain failure. The right one is
    // accepted straight afterwards, so one refusal does not block the next attempt.
    EXPECT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD2, {}, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_REFUSED_PASSWORD);
    EXPECT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD2, u"pw"_qs, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
}

// The state file describes the controller field by field and is read again when it changes: the long form
// with and without the network tail, the couplers' layout, the name record, the inverter words and the
// faults.
TEST_P(ControllerInfo, StateFileDescribesTheControllerAndIsReadAgain) {
    const QString state = m_dir.filePath(u"state.txt"_qs);
    // Truncate replaces the whole text, so nothing of the earlier state stays in the file. The
    // file closes as the lambda returns, before the next request is sent. The ASSERT leaves only
    // the lambda: the test is marked failed but runs on.
    const auto write = [&state](const QByteArray& text) {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("model = 0x0203\nversion = 250\nfault1 = 17\ntime-b = 35\nrun-state = 2\ncount2 = 0x0A0B\n"
          "extension = 0x1234 0 0x5678\ncomm = 0 0x2211\nleft-module = 51\nmotion = 0x0105\n"
          "flags = 0x4000\ncan-protocol = 1\ncan-baud = 3\nname = PRESS-1\nname-modules = 0x1234 0 0x5678\n"
          "inverter = 65535 2 3 4 5 6 0x8001\nfault = 5001 120 2026-03-04 05:06:07\n"
          "history = 7 -1 +100:02:03\nhistory = 8 0 2025-12-31 23:59:59\n");
    // The state file has to exist by now. The station address is not part of it and comes from the
    // option, yet both end up in the same reply.
    Start({u"--state"_qs, state, u"--mac"_qs, u"02:11:22:33:44:55"_qs});

    tagZQMInfo info;
    info.dwNameReadAllowed = 1;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(info.ModelCode(), 0x0203);
    EXPECT_EQ(info.FirmwareVersion(), 250);
    EXPECT_EQ(info.FaultCode1(), 17);
    EXPECT_EQ(info.TimeB(), 35);
    EXPECT_EQ(info.RunState(), 2);
    EXPECT_EQ(info.CountWord2(), 0x0A0B);
    EXPECT_EQ(info.ExtensionWord(0), 0x1234);
    EXPECT_EQ(info.ExtensionWord(2), 0x5678);
    EXPECT_EQ(info.CommWord(1), 0x2211);
    EXPECT_EQ(info.LeftModuleCode(), 51);
    EXPECT_EQ(info.MotionWord(), 0x0105);
    // The text does not mention the tail, so it is there by default; network-tail = 0 further down
    // takes it away.
    EXPECT_TRUE(info.HasNetworkTail());
    EXPECT_EQ(info.CanProtocol(), 1);
    EXPECT_EQ(info.CanBaudIndex(), 3);
    EXPECT_EQ(info.StationAddress(), (std::array<std::uint8_t, 6>{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(info.name.strName, u"PRESS-1"_qs);
    // The zero in the middle of name-modules counts as a word, which makes three.
    EXPECT_EQ(info.name.nWordCount, 3);
    EXPECT_EQ(info.name.mac, info.StationAddress());

    tagMDIInfo mdi;
    ASSERT_EQ(CCommunicater::GetMDIInfo(&mdi, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(mdi.words[0], 65535);
    // The file gives seven inverter values, so index 6 is the last one set and words[9] stays 0.
    // 65535 and 0x8001 have to arrive unsigned.
    EXPECT_EQ(mdi.words[6], 0x8001);
    EXPECT_EQ(mdi.words[9], 0);

    QVector<tagErrorInfo> faults;
    ASSERT_EQ(CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS, &faults, EXECUTE_SYNC, LEVEL_URGENT), 1);
    // The short command returns the one fault line and leaves out the two history lines.
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults[0].wCode, 5001);
    EXPECT_EQ(faults[0].dwValue, 120u);
    EXPECT_EQ(faults[0].wYear, 2026);
    EXPECT_EQ(faults[0].wSecond, 7);
    ASSERT_EQ(CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS_LONG, &faults, EXECUTE_SYNC, LEVEL_URGENT), 1);
    // The vector still held one entry from the call before. Two, not three, shows that it is
    // replaced and not extended.
    ASSERT_EQ(faults.size(), 2);
    // A time with a plus sign is elapsed time, not a date: +100:02:03 sets dwElapsed and gives
    // hour 100, beyond a day. The value -1 arrives as 0xFFFFFFFF.
    EXPECT_EQ(faults[0].dwElapsed, 1u);
    EXPECT_EQ(faults[0].wHour, 100);
    EXPECT_EQ(faults[0].wMinute, 2);
    EXPECT_EQ(faults[0].dwValue, 0xFFFFFFFFu);

    // Rewritten: a coupler without the long form; then a malformed line keeps what was read before.
    write("model = 25\nsecond-version = 120\ncoupler = 1 2 3\nextension = 0x0101 0 0x0202\n"
          "fault-reply = malformed\nfault = 9 0 2026-01-01 00:00:00\n");
    // A fresh struct for each read, so that values left from an earlier one cannot satisfy the
    // checks.
    tagZQMInfo coupler;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&coupler, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(coupler.ModelCode(), 25);
    EXPECT_EQ(coupler.SecondVersion(), 120);
    EXPECT_EQ(coupler.CouplerWord(2), 3);
    EXPECT_EQ(coupler.ExtensionWord(2), 0x0202);
    EXPECT_FALSE(coupler.HasNetworkTail());
    // The fault line itself is valid; fault-reply = malformed spoils the answer, and the call has
    // to report that instead of handing over entries.
    EXPECT_EQ(CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS, &faults, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);

    // The same model as at first but without the tail, and Flags() then gives 0.
    write("model = 0x0203\nnetwork-tail = 0\n");
    tagZQMInfo shortForm;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&shortForm, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_FALSE(shortForm.HasNetworkTail());
    EXPECT_EQ(shortForm.Flags(), 0);

    write("model = 0x0203\nbogus = 1\n");
    tagZQMInfo kept;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&kept, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // If the text with the unknown key had been taken, the tail would be back by default. It is
    // still missing, so the simulator kept the state read before.
    EXPECT_FALSE(kept.HasNetworkTail());
}

INSTANTIATE_TEST_SUITE_P(Links, ControllerInfo, ::testing::Values(Link::Tcp));

} // namespace
