// The facade end to end against the controller simulator, over loopback TCP and over the socat pty pair.
#include "facadefixture.h"
#include "trellink/communicater.h"
#include "trellink/cppprotocol.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/serialpath.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using Facade = FacadeTest;

// Exercises the facade with its native protocol against a simulator, over TCP and over a pty, and
// then without any peer. The parametrised tests call Start, issue requests and check three things:
// the returned result, the message posted for asynchronous calls, and the request bytes the
// simulator wrote to its transcript. The tests without a peer cover a port that cannot be opened,
// the destruction of an idle library and the decoding of a name record from a plain byte array. As
// the library is shared static state, those tests end with Destroy().
TEST_P(Facade, InformationRunStopAndClock) {
    Start();
    EXPECT_EQ(CCommunicater::GetProtocal(), PROTOCOL_CPP);
    tagZQMInfo info;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(info.wModel, 0x0203);

    // -1 is neither of the two states, so a call that returned success without storing anything
    // would be noticed. Running reads as 1, stopped as 0.
    int state = -1;
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_STOP, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(state, 0);

    tagZQMTime set{2024, 5, 17, 13, 45, 30, 5};
    EXPECT_EQ(CCommunicater::SetZQMClock(&set, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    tagZQMTime read;
    ASSERT_EQ(CCommunicater::GetZQMClock(&read, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // The date is compared and the time of day is not, so seconds passing between the two calls
    // cannot upset the test.
    EXPECT_EQ(read.wYear, 2024);
    EXPECT_EQ(read.wMonth, 5);
    EXPECT_EQ(read.wDay, 17);
}

TEST_P(Facade, AsynchronousCommandsPostTheirMessages) {
    Start();
    MessageRecorder window;
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_RUN, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_COMMAND_DONE, 1));
    EXPECT_EQ(window.Of(WM_COMM_COMMAND_DONE)[0], (std::pair<quintptr, qintptr>{CMD_RUN, COMM_RESULT_DONE}));
    // No pointer is given for the state, so it travels in the message instead: the second value,
    // 1, is the running state left by the command before. Waiting for that command's message first
    // fixes the order.
    EXPECT_EQ(CCommunicater::GetZQMState(nullptr, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_STATE, 1));
    EXPECT_EQ(window.Of(WM_COMM_STATE)[0], (std::pair<quintptr, qintptr>{0, 1}));
}

TEST_P(Facade, RefusedRunGivesSevenRefusedStopTwo) {
    // The option is repeated, once for each command code to be refused. A refused run has a result
    // of its own, while a refused stop gives the general failure.
    Start(
        {QStringLiteral("--refuse"), QStringLiteral("84"), QStringLiteral("--refuse"), QStringLiteral("85")});
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_RUN_REFUSED);
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_STOP, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
}

// The data of the first request with the code, as the simulator logged it.
QString RequestData(const QString& transcript, int code) {
    // The search stops at the first match, so a later request with the same code is not seen; a
    // test should check each code after its first use. Lines from the controller are passed over.
    for (const TranscriptLine& line : ReadTranscript(transcript))
        if (line.fromPc && line.command == code)
            return line.data;
    // This text cannot be mistaken for a request that was sent with empty data.
    return QStringLiteral("<none>");
}

TEST_P(Facade, SmallRequestsAndWhatTheySend) {
    Start();
    // Supplies the mode and level in one place; the inner lambdas take them as m and l.
    auto sync = [](auto&& call) { return call(EXECUTE_SYNC, LEVEL_URGENT); };
    EXPECT_EQ(sync([](auto m, auto l) { return CCommunicater::SettingSerialBaud(0x1234, m, l); }),
              COMM_RESULT_DONE);
    // The baud value goes out high byte first, unlike the handshake value further down.
    EXPECT_EQ(RequestData(m_transcript, CMD_SET_BAUD), QStringLiteral("1234"));
    const tagZQMTime time{2024, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(sync([&](auto m, auto l) { return CCommunicater::SetZQMClock(&time, m, l); }),
              COMM_RESULT_DONE);
    // Seven fields of two bytes each, high byte first: 2024 is 0x07E8, followed by 1 to 6. The
    // space in the literal is removed before the comparison.
    EXPECT_EQ(RequestData(m_transcript, CMD_SET_CLOCK),
              QStringLiteral("07E80001000200030004000500 06").remove(QLatin1Char(' ')));
    // Passwords are hidden in the log; their lengths show what was sent.
    EXPECT_EQ(sync([](auto m, auto l) {
                  return CCommunicater::SettingPassword(CMD_SET_PASSWORD2, QString(), QString(), m, l);
              }),
              COMM_RESULT_DONE);
    EXPECT_EQ(RequestData(m_transcript, CMD_SET_PASSWORD2), QStringLiteral("[17 bytes hidden]"));
    EXPECT_EQ(sync([](auto m, auto l) {
                  return CCommunicater::SettingCardPsw(CMD_CARD_PASSWORD, QStringLiteral("ab"), m, l);
              }),
              COMM_RESULT_DONE);
    EXPECT_EQ(RequestData(m_transcript, CMD_CARD_PASSWORD), QStringLiteral("[5 bytes hidden]"));
    // The three card operations share one signature, so a list of function pointers can call them
    // in turn. The transcript check after the loop covers the last of them.
    for (auto card : {&CCommunicater::ClearStorageCard, &CCommunicater::SendCardDataToPlc,
                      &CCommunicater::SendPlcDataToCard})
        EXPECT_EQ(card(0x05, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(RequestData(m_transcript, CMD_PLC_TO_CARD), QStringLiteral("05"));

    const unsigned challenge = 0x12345678;
    unsigned answer = 0;
    EXPECT_EQ(CCommunicater::ShakeHand(&challenge, &answer, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // 0x12345678 appears as 78 56 34 12, so the challenge is sent low byte first.
    EXPECT_EQ(RequestData(m_transcript, CMD_SHAKE_HAND), QStringLiteral("78563412"));
    // The expected answer is the challenge XORed with a constant and rotated left by 7 bits; the
    // shifts 7 and 25 add up to 32. Here x is 0xB7F7A677 and the answer 0xFBD33BDB.
    const unsigned x = challenge ^ 0xA5C3F00Fu;
    EXPECT_EQ(answer, x << 7 | x >> 25);

    // Always synchronous, whatever the caller asks for.
    tagMDIInfo mdi;
    EXPECT_EQ(CCommunicater::GetMDIInfo(&mdi, EXECUTE_ASYNC, LEVEL_BACKGROUND), COMM_RESULT_DONE);
    EXPECT_EQ(mdi.words[9], 10);
    tagProgramCheck check;
    EXPECT_EQ(CCommunicater::ProgramValidate(&check, CMD_PROGRAM_CHECK, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(check.wCheck, 0x5A3C);

    // Thirty characters are accepted, but the name read back has 24: the excess is cut off without
    // an error.
    EXPECT_EQ(CCommunicater::SetPlcName(QString(30, QLatin1Char('N'))), 1);
    tagPlcName name;
    CCommunicater::ReadPlcName(&name);
    EXPECT_EQ(name.strName, QString(24, QLatin1Char('N')));

    std::uint8_t tunnel[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(CCommunicater::ExtendCommSend(tunnel, 4, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    std::uint8_t back[16] = {};
    // The receive call fills the caller's buffer but does not return a length; that comes from
    // GetGprsBuffLen() and stays until it is reset. The buffer must have room for the reply, here
    // 4 bytes in 16.
    EXPECT_EQ(CCommunicater::ExtendCommRev(back, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::GetGprsBuffLen(), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(back), 4), QByteArray("ABCD"));
    CCommunicater::ReSetGprsBuffLen();
    EXPECT_EQ(CCommunicater::GetGprsBuffLen(), 0);

    QByteArray probe;
    EXPECT_EQ(CCommunicater::TestBauteRate(nullptr, 500, &probe, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_FALSE(probe.isEmpty());
}

// Polling requests beyond what the queue keeps: an asynchronous one counts as queued, a synchronous one does
// not.
TEST_P(Facade, DuplicatePollingRequests) {
    // The delay keeps the first read busy while the others are issued, so that they meet a read
    // already waiting in the queue.
    Start({QStringLiteral("--delay"), QStringLiteral("300")});
    CMonitElemBuffer buffer;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CCommunicater::ReadWatchElemValue(&buffer, nullptr, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    EXPECT_EQ(CCommunicater::ReadWatchElemValue(&buffer, nullptr, EXECUTE_SYNC, LEVEL_BACKGROUND), 0);
    int state = -1;
    // This request is of another kind and waits at the same level behind the reads. When it
    // returns, the queued reads have been carried out and the transcript can be counted.
    EXPECT_EQ(CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_BACKGROUND), COMM_RESULT_DONE);
    int reads = 0;
    // Each matching line adds 1. Of four read requests two were sent: one in progress and one
    // waiting; the third asynchronous call and the synchronous one added nothing.
    for (const TranscriptLine& line : ReadTranscript(m_transcript))
        reads += line.fromPc && line.command == CMD_READ_WATCH;
    EXPECT_EQ(reads, 2);
}

INSTANTIATE_TEST_SUITE_P(Links, Facade, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

TEST(FacadeWithoutPeer, PortThatCannotOpenQueuesNothing) {
    QTemporaryDir store;
    platform::Settings::SetStoreFolder(store.path());
    tagSerialInfo info;
    info.nPort = 99;
    // Port 99 is mapped to a path that does not exist, so opening it fails whatever serial devices
    // the machine has.
    platform::SetSerialDevicePath(99, QStringLiteral("/nonexistent/tty"));
    CCommunicater::SetInterface(INTERFACE_COM);
    CCommunicater::SetCommunicatCPPCfg(&info, nullptr);
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_NOT_QUEUED);
    EXPECT_EQ(CCommunicater::ReadWatchElemValue(nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT), 0);
    MessageRecorder window;
    // An empty path, a missing window and null buffers all come back as an immediate 4 in this
    // state; the caller gets a return value and should not wait for a message.
    EXPECT_EQ(CCommunicater::Upload(QString(), CMD_UPLOAD_UCD, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 4);
    EXPECT_EQ(CCommunicater::Upload(QStringLiteral("/tmp/x"), CMD_UPLOAD_UCD, nullptr, EXECUTE_ASYNC,
                                    LEVEL_BACKGROUND),
              4);
    EXPECT_EQ(CCommunicater::GetZQMInfo(nullptr, EXECUTE_SYNC, LEVEL_URGENT), 4);
    EXPECT_EQ(CCommunicater::GetMDIInfo(nullptr, EXECUTE_SYNC, LEVEL_URGENT), 4);
    EXPECT_EQ(CCommunicater::ExtendCommSend(nullptr, 4, EXECUTE_SYNC, LEVEL_URGENT), 4);
    EXPECT_EQ(CCommunicater::ExtendCommRev(nullptr, EXECUTE_SYNC, LEVEL_URGENT), 4);
    // The port cannot be opened here either, yet the result is COMM_RESULT_FAILED: the missing
    // file is what gets reported.
    EXPECT_EQ(CCommunicater::Download(QStringLiteral("/nonexistent/PLCAPP.UCD"), CMD_DOWNLOAD_UCD, &window,
                                      EXECUTE_ASYNC, LEVEL_BACKGROUND),
              COMM_RESULT_FAILED);
    // In mode 0 the maps belong to the library even when nothing is queued (ASan sees a leak otherwise).
    EXPECT_EQ(CCommunicater::WriteElemValue(new CSoftAddrMap, &window, new CSoftAddrMap, EXECUTE_ASYNC,
                                            LEVEL_BACKGROUND),
              4);
    EXPECT_EQ(
        CCommunicater::Force(new CSoftAddrMap, &window, new CSoftAddrMap, EXECUTE_ASYNC, LEVEL_BACKGROUND),
        4);
    CCommunicater::Destroy();
    platform::Settings::SetStoreFolder(QString());
}

TEST(FacadeWithoutPeer, DestroyWithNeverResumedWorkerIsQuick) {
    // Instance() creates the library, and no request follows to give its worker anything to do.
    // Destroy() must still end it promptly and not sit out a long wait.
    CCommunicater::Instance();
    const auto start = std::chrono::steady_clock::now();
    CCommunicater::Destroy();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    // Asking for the interface creates the library again, which is why a second Destroy() follows.
    EXPECT_EQ(CCommunicater::GetInterface(), INTERFACE_COM); // a new library starts afresh
    CCommunicater::Destroy();
}

TEST(FacadeWithoutPeer, PlcNameDecoding) {
    // Layout of the 92 bytes: the name in 0 to 47 as two-byte characters, low byte first; the
    // model in 48 and 49; sixteen words from 50 to 81; the MAC in 82 to 87; two extra words in 88
    // to 91. The zero fill supplies the high bytes of the letters and the end of the name.
    std::uint8_t data[92] = {};
    const char16_t name[] = u"PUMP";
    for (int i = 0; i < 4; ++i)
        data[2 * i] = std::uint8_t(name[i]);
    data[48] = 0x02;
    data[49] = 0x03; // model, big-endian
    data[50 + 2 * 3] = 0x12;
    data[50 + 2 * 3 + 1] = 0x34; // word 3
    data[82] = 0xAA;
    data[87] = 0xBB; // MAC
    data[88] = 0x01;
    data[89] = 0x02;
    data[90] = 0x03;
    data[91] = 0x04;
    tagPlcName record;
    // 49 bytes hold just half of the model, so it stays 0 instead of being built from one byte.
    CCommunicater::ReadPlcNameByBuffer(data, 49, &record);
    EXPECT_EQ(record.strName, QStringLiteral("PUMP"));
    EXPECT_EQ(record.wModel, 0);
    CCommunicater::ReadPlcNameByBuffer(data, 82, &record);
    EXPECT_EQ(record.wModel, 0x0203);
    EXPECT_EQ(record.words[3], 0x1234);
    // The count runs to the last word that is not zero: word 3 is set, giving 4, with the zero
    // words before it included and those after it left out. At 82 bytes the MAC is still beyond
    // the end.
    EXPECT_EQ(record.nWordCount, 4);
    EXPECT_EQ(record.mac[0], 0);
    CCommunicater::ReadPlcNameByBuffer(data, 92, &record);
    EXPECT_EQ(record.mac[0], 0xAA);
    EXPECT_EQ(record.mac[5], 0xBB);
    EXPECT_EQ(record.wExtra1, 0x0102);
    EXPECT_EQ(record.wExtra2, 0x0304);
    std::uint8_t full[48];
    // 24 characters fill the 48 bytes with no zero behind them, so the decoder has to stop at the
    // field's length; looking for a terminator would read past the array.
    for (int i = 0; i < 24; ++i) {
        full[2 * i] = 'A';
        full[2 * i + 1] = 0;
    }
    CCommunicater::ReadPlcNameByBuffer(full, 48, &record);
    EXPECT_EQ(record.strName, QString(24, QLatin1Char('A')));
    CCommunicater::Destroy();
}

} // namespace
