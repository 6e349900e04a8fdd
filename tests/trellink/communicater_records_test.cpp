// Error records, sampling, the modem operations and the operations the Modbus side lacks, through the facade.
#include "facadefixture.h"
#include "trellink/samplingcommands.h"

#include "baslet/elements/softaddrmap.h"

#include <QFile>
#include <QThread>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks how a sampling request is encoded, then takes error records, sampling, module information
// and modem dialling through the facade to a simulator process. The encoder test needs no
// simulator; the others call Start with the simulator options they need and then issue requests.
// Synchronous calls return their outcome directly, while asynchronous ones return 1 when queued
// and deliver the outcome as a message to a MessageRecorder. One test switches a running facade
// over to Modbus to show which operations fail there without sending anything.
tagOscilloElem Channel(const char* name, quint32 type, quint16 bit = 0) {
    tagOscilloElem channel;
    channel.strName = QString::fromLatin1(name);
    channel.dwDataType = type;
    channel.wAxisParam = bit;
    return channel;
}

TEST(SamplingRequest, ChannelsByElementAddressAndAxis) {
    tagOscilloSetting setting;
    setting.wPeriod = 80;
    EXPECT_TRUE(COscilloSetCommand::Encode(setting).empty()); // no channels: nothing to send
    setting.channels = {Channel("D10", ZQM_DATA_WORD), Channel("X17", ZQM_DATA_BOOL),
                        Channel("#0E000010", ZQM_DATA_DINT), Channel("AXIS2", ZQM_DATA_DINT, 7)};
    // Numbers go high byte first: period 80 is 0x0050. D10 and X17 take four bytes each, with the
    // element number in the last two; the digits of X17 are octal, 1 * 8 + 7 = 15. The encoded
    // address takes six bytes, its four address bytes in written order. AXIS2 takes four, ending
    // in the axis number and the bit from wAxisParam.
    EXPECT_EQ(COscilloSetCommand::Encode(setting),
              (Bytes{0x00, 0x50, 4,                      // period, count
                     0x02, 9,    0x00, 10,               // D10, WORD
                     0x01, 1,    0x00, 15,               // X17 is element 15
                     0x65, 0,    0x0E, 0x00, 0x00, 0x10, // encoded address
                     0x05, 18,   2,    7}));             // axis 2, bit 7
    // A name that cannot be encoded gives an empty result, the same as no channels at all, rather
    // than a shortened request. The name is streamed so that a failure tells which one it was.
    for (const char* bad : {"Q5", "#XYZ", "K4Y0"}) {
        setting.channels = {Channel(bad, ZQM_DATA_WORD)};
        EXPECT_TRUE(COscilloSetCommand::Encode(setting).empty()) << bad;
    }
}

using FacadeRecords = FacadeTest;

TEST_P(FacadeRecords, ErrorRecordsReadAndCleared) {
    // A dated record and one with a running time, current and in the history.
    const QString state = m_dir.filePath(u"state.txt"_qs);
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each list gets two lines, so the fault list and the history start out equal and the later
    // clearing can be seen to affect one and not the other.
    for (const char* list : {"fault", "history"})
        file.write(QByteArray(list) + " = 258 7 2024-05-17 10:20:30\n" + list + " = 513 -1 +1:02:03\n");
    // Closing writes out what QFile still buffers; the simulator is started with this file next
    // and has to find it complete.
    file.close();
    Start({u"--state"_qs, state});
    QVector<tagErrorInfo> records;
    // The same vector serves both passes without being cleared. Two records on the second pass
    // show that a read replaces the old content; appending would give four.
    for (EnumCommunicaterCmd code : {CMD_READ_ERRORS, CMD_READ_ERRORS_LONG}) {
        ASSERT_EQ(CCommunicater::GetPlcErrorInfo(code, &records, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
        ASSERT_EQ(records.size(), 2);
        EXPECT_EQ(records[0].wCode, 258);
        EXPECT_EQ(records[0].dwValue, 7u);
        EXPECT_EQ(records[1].wCode, 513);
    }
    // 151 clears the history only; the fault reset (132) the current faults.
    EXPECT_EQ(CCommunicater::GetPlcErrorInfo(CMD_ERRORS_NO_REPLY, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    // CMD_READ_ERRORS_LONG returns the history and CMD_READ_ERRORS the current faults, so at this
    // point the first must be empty while the second still has its two records.
    ASSERT_EQ(CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS_LONG, &records, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_TRUE(records.isEmpty());
    ASSERT_EQ(CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS, &records, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(records.size(), 2);
    ASSERT_EQ(CCommunicater::SingleCommand(EnumCommunicaterCmd(132), nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    ASSERT_EQ(CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS, &records, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_TRUE(records.isEmpty());
}

TEST_P(FacadeRecords, SamplingSetStartAndFetch) {
    Start();
    auto* value = new tagSoftAddr(QStringLiteral("D10"), 0, QString(), ZQM_DATA_WORD, 0);
    // 321 is a marker value: it is written to D10 first and must turn up in the samples at the end
    // of the test.
    value->m_strValue = QStringLiteral("321");
    CSoftAddrMap values;
    values.SetAt(value->GetKey(), value);
    ASSERT_EQ(CCommunicater::WriteElemValue(&values, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);

    tagOscilloSetting setting;
    setting.wPeriod = 80;
    setting.channels = {Channel("D10", ZQM_DATA_WORD)};
    // The channels and period are set first, and the same structure is sent again with bStart set
    // to start the sampling. The period that was accepted comes back in the structure.
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_SCOPE_SET, &setting, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(setting.wAcceptedPeriod, 80);
    setting.bStart = 1;
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_SCOPE_RUN, &setting, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);

    tagOscilloData data;
    // The caller describes the channels before the fetch. The count and both lists must match what
    // was set above, here a single WORD channel.
    data.nChannels = 1;
    data.channelTypes = {ZQM_DATA_WORD};
    data.channelLowFirst = {false};
    MessageRecorder window;
    // At one sample per 10 ms, 60 ms gives about six, which leaves a margin over the two the test
    // needs.
    QThread::msleep(60); // samples fall due every 10 ms by the controller's clock
    // The call returns 1 at once and data is filled later through the pointer, so data must stay
    // alive and unread until the message has arrived.
    EXPECT_EQ(CCommunicater::OscilloGetData(&data, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_SCOPE_DONE, 1));
    EXPECT_EQ(window.Of(WM_COMM_SCOPE_DONE)[0], (std::pair<quintptr, qintptr>{COMM_RESULT_DONE, 0}));
    // This has to be an ASSERT because samples[1] is read next. Its number 1 at index 1 shows that
    // samples are counted from zero.
    ASSERT_GE(data.samples.size(), 2);
    EXPECT_EQ(data.samples[1].dwNumber, 1u);
    EXPECT_EQ(data.samples.back().values, QVector<std::uint32_t>{321});

    // This is the facade's side of the empty encoding tested above: the call reports failure
    // instead of sending a request without content.
    setting.channels.clear(); // a request without channels is not sent
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_SCOPE_SET, &setting, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
}

// Bound to Modbus, the operations it does not offer fail with 2 and send nothing; a Modbus port that cannot
// be opened queues nothing.
TEST_P(FacadeRecords, OperationsModbusLacks) {
    if (GetParam() == Link::Pty)
        GTEST_SKIP() << "the Modbus side is reached over TCP here";
    Start();
    // Start() has bound the facade to its native protocol. The switch to Modbus needs its own
    // settings, which point at the same simulator's TCP port so that anything sent would reach its
    // transcript.
    const EnumProtocalType modbus = PROTOCOL_MODBUS;
    CCommunicater::SetProtocal(&modbus);
    EXPECT_EQ(CCommunicater::GetProtocal(), PROTOCOL_MODBUS);
    tagModbusSerialInfo info;
    info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    info.nTcpPort = m_sim->Port();
    CCommunicater::SetCommunicatModbusCfg(&info, nullptr);

    auto* value = new tagSoftAddr(QStringLiteral("D10"), 0, QString(), ZQM_DATA_WORD, 0);
    CSoftAddrMap map;
    map.SetAt(value->GetKey(), value);
    QByteArray reply;
    MessageRecorder window;
    QVector<tagErrorInfo> records;
    unsigned challenge = 1, answer = 0;
    std::uint8_t tunnel[4] = {};
    EXPECT_EQ(CCommunicater::ReadElemValue(&map, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::TestBauteRate(nullptr, 0, &reply, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD4, QString(), EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::SettingPassword(CMD_SET_PASSWORD4, QString(), QStringLiteral("a"), EXECUTE_SYNC,
                                             LEVEL_URGENT),
              COMM_RESULT_FAILED);
    EXPECT_EQ(
        CCommunicater::SettingCardPsw(CMD_CARD_PASSWORD, QStringLiteral("p"), EXECUTE_SYNC, LEVEL_URGENT),
        COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::SettingSerialBaud(0x1234, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS, &records, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::ShakeHand(&challenge, &answer, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::ExtendCommSend(tunnel, 4, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_FAILED);
    EXPECT_EQ(CCommunicater::Upload(m_dir.filePath(QStringLiteral("x")), CMD_UPLOAD_LONG_UCD, &window,
                                    EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
    // The calls above are synchronous, so they have finished by now and one look at the transcript
    // covers the whole group.
    EXPECT_TRUE(ReadTranscript(m_transcript).isEmpty());

    // The Modbus port is closed before the new settings are given, so the next request has to open
    // port 1 and cannot go out over the earlier connection.
    CCommunicater::CloseModbusSerialPort();
    info.nTcpPort = 1; // nothing listens there
    CCommunicater::SetCommunicatModbusCfg(&info, nullptr);
    // The two failures differ: COMM_RESULT_FAILED was returned for operations not offered,
    // COMM_RESULT_NOT_QUEUED is returned when the port cannot be opened. Opening it directly
    // reports the same condition as 0.
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_NOT_QUEUED);
    EXPECT_EQ(CCommunicater::OpenModbusSerialPort(&info), 0);
}

// The simulator's module shorthands reach the information record and, with flags bit 14, the name record
// (the scan reaches such controllers over TCP).
using FacadeModules = FacadeTest;

TEST_P(FacadeModules, ExtensionModulesOfTheInformationAndNameRecords) {
    // 0x4000 is bit 14 alone. The module lists may be decimal or hexadecimal: 0x17 in the name
    // list is the 23 expected in words[2].
    Start({QStringLiteral("--flags"), QStringLiteral("0x4000"), QStringLiteral("--ext-modules"),
           QStringLiteral("7,9,23"), QStringLiteral("--left-module"), QStringLiteral("51"),
           QStringLiteral("--name-modules"), QStringLiteral("7,9,0x17")});
    tagZQMInfo info;
    // This field is an input in a structure that the call otherwise fills, so it has to be set
    // before the request for the name record to be read.
    info.dwNameReadAllowed = 1;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(info.ExtensionWord(0), 7);
    EXPECT_EQ(info.ExtensionWord(1), 9);
    EXPECT_EQ(info.ExtensionWord(2), 23);
    // Three extension modules were given, so the word after them reads 0.
    EXPECT_EQ(info.ExtensionWord(3), 0);
    EXPECT_EQ(info.LeftModuleCode(), 51);
    EXPECT_EQ(info.name.nWordCount, 3);
    EXPECT_EQ(info.name.words[2], 23);
}

TEST_P(FacadeModules, NoNameRecordModulesWithoutTheirOption) {
    // The flag and the permission are the same as in the test before; just the module option is
    // left out. A count of 0 therefore shows that the flag alone does not produce module words.
    Start({QStringLiteral("--flags"), QStringLiteral("0x4000")});
    tagZQMInfo info;
    info.dwNameReadAllowed = 1;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(info.name.nWordCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Tcp, FacadeModules, ::testing::Values(Link::Tcp), LinkName);

INSTANTIATE_TEST_SUITE_P(Links, FacadeRecords, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

// The modem operations against the simulator's AT responder on its own pty.
class FacadeModem : public ::testing::Test {
protected:
    // The tests call this themselves instead of relying on SetUp, because the simulator's options
    // differ between them and must be known before it starts.
    void Start(const QStringList& extra = {}) {
        EnsureCoreApplication();
        platform::Settings::SetStoreFolder(m_dir.path());
        // The scale is static and outlasts the fixture, so TearDown has to set it back to 100 or
        // later tests in the same process would run with 10.
        CCPPProtocol::SetTimeoutScale(10);
        m_sim = std::make_unique<SimulatorProcess>(
            QStringList{QStringLiteral("--pty"), QStringLiteral("--modem")} + extra);
        ASSERT_TRUE(m_sim->Ready());
        // Port 9 stands for the simulator's pty through this mapping, which must be in place
        // before a request opens the port.
        platform::SetSerialDevicePath(kPort, m_sim->PtyPath());
        tagSerialInfo info;
        info.nPort = kPort;
        CCommunicater::SetInterface(INTERFACE_COM);
        CCommunicater::SetCommunicatCPPCfg(&info, nullptr);
    }
    void TearDown() override {
        // The library goes first, so nothing is still using the timeouts and the store folder when
        // they are changed back.
        CCommunicater::Destroy();
        CCPPProtocol::SetTimeoutScale(100);
        platform::Settings::SetStoreFolder(QString());
    }
    static constexpr int kPort = 9;
    QTemporaryDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
};

TEST_F(FacadeModem, DialPostsTheRoutinesValue) {
    Start();
    EXPECT_EQ(CCommunicater::ATCmdSend(QStringLiteral("ATZ"), EXECUTE_SYNC, LEVEL_URGENT), 0);
    MessageRecorder window;
    // The 1 returned here means queued. The value of the dialling routine itself, 0 on success,
    // arrives as the second part of the message; a synchronous call returns it directly, as below.
    EXPECT_EQ(CCommunicater::ATDial(QStringLiteral("5551234"), &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_MODEM_DONE, 1));
    EXPECT_EQ(window.Of(WM_COMM_MODEM_DONE)[0], (std::pair<quintptr, qintptr>{CMD_MODEM_DIAL, 0}));
    // A number that carries a second AT command behind a semicolon is turned down with -2,
    // distinct from the -3 for a missing dial tone.
    EXPECT_EQ(CCommunicater::ATDial(QStringLiteral("1;ATH0"), nullptr, EXECUTE_SYNC, LEVEL_URGENT), -2);
}

TEST_F(FacadeModem, NoDialTone) {
    Start({QStringLiteral("--no-dial-tone")});
    EXPECT_EQ(CCommunicater::ATDial(QStringLiteral("5551234"), nullptr, EXECUTE_SYNC, LEVEL_URGENT), -3);
}

} // namespace
