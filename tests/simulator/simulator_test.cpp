// The controller simulator answers hand-written frames the way the controller does.
#include "rawlink.h"
#include "simulatorprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint8_t kEnd = 0x05, kAck = 0x06, kNak = 0x15, kRefused = 0x34, kNoSeq = 0xFF;

const Bytes kAckFF{0xFA, 0x00, 0x06, 0xFF, 0xB4, 0x56, 0xF5};
const Bytes kEndFF{0xFA, 0x00, 0x05, 0xFF, 0xE1, 0x05, 0xF5};

// A request of sequence 0xFF: the frame that answers it in place of an ACK (a refusal), or else the reply
// frame after the ACK, acknowledged in turn.
std::optional<RawFrame> Ask(RawLink& link, std::uint8_t command, const Bytes& data = {}) {
    link.SendFrame(command, kNoSeq, data);
    auto first = link.ReadFrame();
    if (!first || first->command != kAck)
        return first;
    auto reply = link.ReadFrame();
    if (reply)
        link.SendFrame(kAck, reply->sequence);
    return reply;
}

// An exchange with numbered frames: the request (sequence 0) with its data in 240-byte frames and a closing
// frame when pcData, then the reply frames, each acknowledged. Returns the frame that ended it (the end
// frame, a refusal) and gathers the reply data.
std::optional<RawFrame> Numbered(RawLink& link, std::uint8_t command, const Bytes& pcData,
                                 Bytes* reply = nullptr) {
    link.SendFrame(command, 0x00);
    auto frame = link.ReadFrame();
    if (!frame || frame->command != kAck)
        return frame;
    if (!pcData.empty()) {
        std::uint8_t seq = 1;
        for (std::size_t at = 0; at < pcData.size(); at += 240, ++seq) {
            const auto end = pcData.begin() + std::ptrdiff_t(std::min(at + 240, pcData.size()));
            link.SendFrame(command, seq, Bytes(pcData.begin() + std::ptrdiff_t(at), end));
            if (!(frame = link.ReadFrame()) || frame->command != kAck)
                return frame;
        }
        link.SendFrame(kEnd, seq);
        if (!(frame = link.ReadFrame()) || frame->command != kAck)
            return frame;
    }
    while ((frame = link.ReadFrame())) {
        link.SendFrame(kAck, frame->sequence);
        if (frame->command == kEnd || frame->command == kRefused)
            return frame;
        if (reply)
            reply->insert(reply->end(), frame->data.begin(), frame->data.end());
    }
    return frame;
}

// A download whose data is empty: the request and at once the closing frame.
std::optional<RawFrame> EmptyDownload(RawLink& link, std::uint8_t command) {
    link.SendFrame(command, 0x00);
    auto frame = link.ReadFrame();
    if (!frame || frame->command != kAck)
        return frame;
    link.SendFrame(kEnd, 1);
    if (!(frame = link.ReadFrame()) || frame->command != kAck)
        return frame;
    frame = link.ReadFrame();
    if (frame)
        link.SendFrame(kAck, frame->sequence);
    return frame;
}

int CommandOf(const std::optional<RawFrame>& frame) {
    return frame ? frame->command : -1;
}

Bytes Clock(int year, int month, int day, int hour, int minute, int second, int weekday) {
    Bytes out;
    for (int v : {year, month, day, hour, minute, second, weekday})
        out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    return out;
}

class FramedLink : public ::testing::Test {
protected:
    void Start(const QStringList& extra = {}) {
        m_sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} +
                                                   extra);
        ASSERT_TRUE(m_sim->Ready());
        ASSERT_TRUE(m_link.Connect(m_sim->Port()));
    }
    void Send(const Bytes& b) { ASSERT_TRUE(m_link.Send(b)); }
    Bytes Receive(size_t count) { return m_link.Receive(count); }

    std::unique_ptr<SimulatorProcess> m_sim;
    RawLink m_link;
};

TEST_F(FramedLink, RunStateBehindTheTcpHeader) {
    Start();
    Send({0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xFA, 0x00, 0x78, 0xFF, 0x9F, 0x00, 0xF5});
    EXPECT_EQ(Receive(7), kAckFF);
    EXPECT_EQ(Receive(8), (Bytes{0xFA, 0x01, 0x78, 0xFF, 0x00, 0x04, 0xE2, 0xF5}));
    Send(kAckFF);
}

TEST_F(FramedLink, ControlCommandEndsWithAnEndFrame) {
    Start();
    Send({0xFA, 0x00, 0x54, 0xFF, 0xDC, 0x8B, 0xF5}); // 84, raw
    EXPECT_EQ(Receive(7), kAckFF);
    EXPECT_EQ(Receive(7), kEndFF);
    Send(kAckFF);
}

TEST_F(FramedLink, BadCrcIsAnsweredWithNak) {
    Start();
    Send({0xFA, 0x00, 0x78, 0xFF, 0x9F, 0x01, 0xF5});
    EXPECT_EQ(Receive(7), (Bytes{0xFA, 0x00, 0x15, 0xFF, 0xE2, 0x76, 0xF5}));
}

TEST_F(FramedLink, WrongPasswordIsRefusedInPlaceOfTheAck) {
    Start();
    Send({0xFA, 0x03, 0x58, 0xFF, 0x01, 0x02, 0x03, 0xF3, 0x6D, 0xF5});
    EXPECT_EQ(Receive(7), (Bytes{0xFA, 0x00, 0x34, 0xFF, 0xD7, 0xA1, 0xF5}));
}

TEST_F(FramedLink, HandshakeAnswer) {
    Start();
    Send({0xFA, 0x04, 0x98, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x2E, 0x3B, 0xF5});
    EXPECT_EQ(Receive(7), kAckFF);
    // (1 XOR 0xA5C3F00F) rotated left by 7 = 0xE1F80752, least significant byte first.
    EXPECT_EQ(Receive(11), (Bytes{0xFA, 0x04, 0x98, 0xFF, 0x52, 0x07, 0xF8, 0xE1, 0x32, 0x2B, 0xF5}));
}

TEST_F(FramedLink, UnansweredReplyIsSentAgain) {
    Start();
    Send({0xFA, 0x00, 0x54, 0xFF, 0xDC, 0x8B, 0xF5});
    EXPECT_EQ(Receive(7), kAckFF);
    EXPECT_EQ(Receive(7), kEndFF);
    Send({0xFA, 0x00, 0x15, 0xFF, 0xE2, 0x76, 0xF5}); // NAK: the end frame comes again
    EXPECT_EQ(Receive(7), kEndFF);
}

// An element read of n DINT elements answers 1 + 8n bytes in one frame of sequence 0xFF, which has no long
// form: up to 254 bytes it is answered, beyond that refused, never sent with a wrapped length byte.
TEST_F(FramedLink, ElementReadTooLongForOneFrameIsRefused) {
    Start();
    for (int count : {31, 32, 40}) {
        SCOPED_TRACE(count);
        Bytes request{std::uint8_t(count)};
        for (int i = 0; i < count; ++i)
            request.insert(request.end(), {0x05, 0x09, 0x00, std::uint8_t(2 * i)}); // DINT D(2i)
        const auto answer = Ask(m_link, 123, request);
        ASSERT_TRUE(answer);
        const std::size_t length = 1 + 8 * std::size_t(count);
        if (length <= 254) {
            EXPECT_EQ(answer->command, 123);
            EXPECT_EQ(answer->lengthByte, length);
            EXPECT_EQ(answer->data.size(), length);
            EXPECT_TRUE(answer->crcOk);
        } else {
            EXPECT_EQ(answer->command, kRefused);
            EXPECT_EQ(answer->sequence, kNoSeq);
            EXPECT_TRUE(m_link.Receive(1, 300).empty());
        }
    }
}

// A long-data code asked for one frame of sequence 0xFF answers in the long form, whatever the length.
TEST_F(FramedLink, LongDataReplyOfOneFrameTakesTheLongForm) {
    Start();
    for (std::uint8_t words : {10, 200}) {
        SCOPED_TRACE(int(words));
        const Bytes request{0x00, words, 0x00, 0x09, 0x00, 0x00}; // words of D0 on
        const auto answer = Ask(m_link, 158, request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->command, 158);
        EXPECT_EQ(answer->lengthByte, 0xFF);
        EXPECT_EQ(answer->data.size(), request.size() + 2 * words);
        EXPECT_TRUE(answer->crcOk);
    }
}

// The GPRS terminal behind the controller answers 300 bytes, then 254: the tunnel read refuses the first
// (its one reply frame cannot hold it) and answers the second whole.
TEST_F(FramedLink, TunnelAnswerTooLongForOneFrameIsRefused) {
    int terminal = -1, device = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&terminal, &device, name, nullptr, nullptr), 0);
    termios tio{};
    tcgetattr(device, &tio);
    cfmakeraw(&tio);
    tcsetattr(device, TCSANOW, &tio);
    std::jthread answering([terminal] {
        for (std::size_t size : {300u, 254u}) {
            pollfd p{terminal, POLLIN, 0};
            std::uint8_t request[256];
            if (poll(&p, 1, 5000) <= 0 || read(terminal, request, sizeof request) <= 0)
                return;
            const Bytes answer(size, std::uint8_t(size));
            if (write(terminal, answer.data(), answer.size()) != ssize_t(answer.size()))
                return;
        }
    });
    Start({QStringLiteral("--gprs-terminal"), QString::fromLatin1(name)});
    const Bytes rtu{0x00, 0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};

    auto sent = Ask(m_link, 139, rtu);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->command, kEnd);
    auto answer = Ask(m_link, 140);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->command, kRefused);

    sent = Ask(m_link, 139, rtu);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->command, kEnd);
    answer = Ask(m_link, 140);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->command, 140);
    EXPECT_EQ(answer->lengthByte, 254);
    EXPECT_EQ(answer->data, Bytes(254, 254));
    answering.join();
    close(device);
    close(terminal);
}

// A field outside the range of the clock reply is refused and the clock stays; a sound date is taken.
TEST_F(FramedLink, ClockSetChecksEveryField) {
    Start();
    auto taken = Ask(m_link, 107, Clock(2024, 2, 29, 10, 20, 30, 4));
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->command, kEnd);
    const Bytes refusedCases[] = {
        Clock(1899, 5, 1, 10, 0, 0, 1),  Clock(3001, 5, 1, 10, 0, 0, 1),  Clock(2025, 0, 1, 10, 0, 0, 1),
        Clock(2025, 13, 1, 10, 0, 0, 1), Clock(2025, 5, 0, 10, 0, 0, 1),  Clock(2025, 5, 32, 10, 0, 0, 1),
        Clock(2025, 2, 29, 10, 0, 0, 1), Clock(2025, 4, 31, 10, 0, 0, 1), Clock(2025, 5, 1, 24, 0, 0, 1),
        Clock(2025, 5, 1, 25, 0, 0, 1),  Clock(2025, 5, 1, 10, 60, 0, 1), Clock(2025, 5, 1, 10, 61, 0, 1),
        Clock(2025, 5, 1, 10, 0, 60, 1), Clock(2025, 5, 1, 10, 0, 0, 8),
    };
    for (const Bytes& fields : refusedCases) {
        SCOPED_TRACE(::testing::PrintToString(fields));
        const auto answer = Ask(m_link, 107, fields);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->command, kRefused);
    }
    const auto clock = Ask(m_link, 106);
    ASSERT_TRUE(clock);
    ASSERT_EQ(clock->data.size(), 14u);
    const Bytes set = Clock(2024, 2, 29, 10, 20, 30, 4);
    EXPECT_EQ(Bytes(clock->data.begin(), clock->data.begin() + 10), Bytes(set.begin(), set.begin() + 10));
    EXPECT_LT(clock->data[11], 40); // seconds: 30 and the time the test took
}

// 135 forbids file uploads, in both frame sizes, until 136 allows them again.
TEST_F(FramedLink, ForbiddenUploadsAreRefused) {
    Start();
    const Bytes file{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(CommandOf(Numbered(m_link, 94, file)), kEnd);
    ASSERT_EQ(CommandOf(Ask(m_link, 135)), kEnd);
    for (std::uint8_t upload : {100, 161})
        EXPECT_EQ(CommandOf(Numbered(m_link, upload, {})), kRefused) << int(upload);
    ASSERT_EQ(CommandOf(Ask(m_link, 136)), kEnd);
    Bytes uploaded;
    ASSERT_EQ(CommandOf(Numbered(m_link, 100, {}, &uploaded)), kEnd);
    EXPECT_EQ(uploaded, file);
}

// A download that brings no data is refused and the stored file stays as it was.
TEST_F(FramedLink, EmptyDownloadKeepsTheStoredFile) {
    Start();
    const Bytes file(300, 0x5A);
    ASSERT_EQ(CommandOf(Numbered(m_link, 95, file)), kEnd);
    for (std::uint8_t download : {95, 167}) {
        const auto answer = EmptyDownload(m_link, download);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->command, kRefused) << int(download);
    }
    const auto typeOne = Ask(m_link, 95);
    ASSERT_TRUE(typeOne);
    EXPECT_EQ(typeOne->command, kRefused);
    Bytes uploaded;
    ASSERT_EQ(CommandOf(Numbered(m_link, 101, {}, &uploaded)), kEnd);
    EXPECT_EQ(uploaded, file);
}

// A PC that goes away before it has read the reply ends its own link; the simulator serves the next one
// with the controller state the first left.
TEST_F(FramedLink, VanishedPcEndsOnlyItsLink) {
    Start({QStringLiteral("--delay"), QStringLiteral("100")});
    ASSERT_EQ(CommandOf(Ask(m_link, 84)), kEnd); // run
    m_link.SendFrame(116, kNoSeq);
    ASSERT_EQ(CommandOf(m_link.ReadFrame()), kAck);
    m_link.Close(); // the reply and its resends find the link gone
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(m_sim->Running());

    RawLink next;
    ASSERT_TRUE(next.Connect(m_sim->Port()));
    const auto state = Ask(next, 120);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->data, Bytes{1});
}

// Two PCs at once: one stays in the middle of a download while the other is answered, each link keeping
// its own exchange, both on the one controller.
TEST_F(FramedLink, ConnectionsAreServedAtOnce) {
    Start();
    RawLink other;
    ASSERT_TRUE(other.Connect(m_sim->Port()));
    m_link.SendFrame(94, 0x00);
    ASSERT_EQ(CommandOf(m_link.ReadFrame()), kAck);
    m_link.SendFrame(94, 1, {0xAA, 0xBB});
    ASSERT_EQ(CommandOf(m_link.ReadFrame()), kAck);

    const auto run = Ask(other, 84);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->command, kEnd);

    m_link.SendFrame(kEnd, 2);
    ASSERT_EQ(CommandOf(m_link.ReadFrame()), kAck);
    const auto end = m_link.ReadFrame();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->command, kEnd);
    m_link.SendFrame(kAck, end->sequence);

    const auto state = Ask(m_link, 120);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->data, Bytes{1});
    Bytes uploaded;
    ASSERT_EQ(CommandOf(Numbered(other, 100, {}, &uploaded)), kEnd);
    EXPECT_EQ(uploaded, (Bytes{0xAA, 0xBB}));
}

} // namespace

namespace {

// The firmware side: header checks by type byte, the update mode, the first refusals, the restart silence
// and the upgrade and card passwords.
TEST_F(FramedLink, PackageHeadersAndTheUpdateMode) {
    Start({QStringLiteral("--refuse-first"), QStringLiteral("157=2"), QStringLiteral("--restart-silence"),
           QStringLiteral("1500")});
    for (std::uint8_t check : {144, 145}) {
        EXPECT_EQ(CommandOf(Ask(m_link, check, {1, 52, 0, 0, 0, 0, 0, 0})), kEnd) << int(check);
        EXPECT_EQ(CommandOf(Ask(m_link, check, {2, 52, 0, 0, 0, 0, 0, 0})), kEnd) << int(check);
        EXPECT_EQ(CommandOf(Ask(m_link, check, {3, 52, 0, 0, 0, 0, 0, 0})), kRefused) << int(check);
        EXPECT_EQ(CommandOf(Ask(m_link, check, {1, 52})), kRefused) << int(check);
    }
    // The update mode is refused twice, then taken; the firmware follows with data.
    EXPECT_EQ(CommandOf(Ask(m_link, 157)), kRefused);
    EXPECT_EQ(CommandOf(Ask(m_link, 157)), kRefused);
    EXPECT_EQ(CommandOf(Ask(m_link, 157)), kEnd);
    ASSERT_EQ(CommandOf(Numbered(m_link, 157, Bytes(500, 0x11))), kEnd);
    // Restarting: nothing answers for a while, then the controller is back.
    m_link.SendFrame(116, kNoSeq);
    EXPECT_FALSE(m_link.ReadFrame(500));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(CommandOf(Ask(m_link, 120)), 120);
}

TEST_F(FramedLink, UpgradePasswordClearedAndCardPasswordKept) {
    const QString transcript = QDir::temp().filePath(QStringLiteral("sim_card_%1.txt").arg(getpid()));
    Start(
        {QStringLiteral("--password"), QStringLiteral("156=up"), QStringLiteral("--transcript"), transcript});
    EXPECT_EQ(CommandOf(Ask(m_link, 156, Bytes(8, 0))), kRefused);
    EXPECT_EQ(CommandOf(Ask(m_link, 156, {'u', 'p'})), kEnd);
    EXPECT_EQ(CommandOf(Ask(m_link, 155)), kEnd);
    EXPECT_EQ(CommandOf(Ask(m_link, 156, Bytes(8, 0))), kEnd);
    EXPECT_EQ(CommandOf(Ask(m_link, 172, {4, 'c', 'a', 'r', 'd'})), kEnd);
    EXPECT_EQ(CommandOf(Ask(m_link, 172, {9, 'c'})), kRefused);
    m_sim->Stop();
    int secrets = 0;
    for (const TranscriptLine& line : ReadTranscript(transcript)) {
        if (line.fromPc && line.command == 172) {
            EXPECT_TRUE(line.data.contains(QStringLiteral("hidden"))) << line.data.toStdString();
            ++secrets;
        }
    }
    EXPECT_EQ(secrets, 2);
    QFile::remove(transcript);
}

QString BusFile(const QTemporaryDir& dir, const char* text) {
    const QString path = dir.filePath(QStringLiteral("bus.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// The EtherCAT master's system variables at the addresses the IDE computes from SystemVar.data:
// _ECATMaster at 0xFF00000 and _ECATSlave[64] at 0xFF00100, bit addresses, one slave 1136 bits long.
TEST_F(FramedLink, EthercatBusAnswersAtTheSystemVariables) {
    QTemporaryDir dir;
    const QString busFile = BusFile(dir, "ready-after 2\n0x12345678 0x1234 3 0x10 0x70002\n5 6 7\n");
    Start({QStringLiteral("--ethercat"), busFile});
    auto read = [this](std::uint32_t address, int count) {
        const auto reply =
            Ask(m_link, 70,
                {0, std::uint8_t(count), std::uint8_t(address >> 24), std::uint8_t(address >> 16),
                 std::uint8_t(address >> 8), std::uint8_t(address)});
        std::vector<int> words;
        if (reply && reply->data.size() >= 6)
            for (std::size_t i = 6; i + 1 < reply->data.size(); i += 2)
                words.push_back(reply->data[i] << 8 | reply->data[i + 1]);
        return words;
    };
    constexpr std::uint32_t kReady = 0xFF00000, kSlaves = 0xFF00100, kSlaveBits = 1136;
    EXPECT_EQ(read(kReady, 1), std::vector<int>{0});
    EXPECT_EQ(read(kReady, 1), std::vector<int>{0});
    EXPECT_EQ(read(kReady, 1), std::vector<int>{1});
    EXPECT_EQ(read(kReady + 16, 1), std::vector<int>{2}); // iSlaveNumber
    const struct {
        std::uint32_t address;
        int count;
        std::vector<int> words;
    } kCases[] = {
        {kSlaves, 2, {0x5678, 0x1234}},            // dEep_man, low word first
        {kSlaves + 32, 2, {0x1234, 0}},            // dEep_id
        {kSlaves + 96, 1, {2}},                    // iRdSlotsNum
        {kSlaves + 112 + 32, 2, {0x0002, 0x0007}}, // dRdSlotsIds[1]
        {kSlaves + 112 + 64, 2, {0, 0}},           // past the list
        {kSlaves + kSlaveBits + 64, 2, {7, 0}},    // _ECATSlave[1].dEep_rev
        {kSlaves + 2 * kSlaveBits + 96, 1, {0}},   // no third slave
    };
    for (const auto& c : kCases)
        EXPECT_EQ(read(c.address, c.count), c.words) << std::hex << c.address;
    // A stop followed by a run scans the bus again.
    EXPECT_EQ(CommandOf(Ask(m_link, 85)), kEnd);
    EXPECT_EQ(CommandOf(Ask(m_link, 84)), kEnd);
    EXPECT_EQ(read(kReady, 1), std::vector<int>{0});
    // A run alone does not.
    EXPECT_EQ(read(kReady, 1), std::vector<int>{0});
    EXPECT_EQ(read(kReady, 1), std::vector<int>{1});
    EXPECT_EQ(CommandOf(Ask(m_link, 84)), kEnd);
    EXPECT_EQ(read(kReady, 1), std::vector<int>{1});
}

TEST(SimulatorEthercat, MalformedBusFileIsRefusedWithItsLine) {
    QTemporaryDir dir;
    const QString busFile = BusFile(dir, "1 2 3\n1 two 3\n");
    QProcess process;
    process.start(SimulatorProcess::ProgramPath(),
                  {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--ethercat"), busFile});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains(QLatin1String("line 2")));
}

} // namespace
