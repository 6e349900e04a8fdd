/*
 * Tests the Modbus RTU master from building a request list to the values and results it leaves
 * behind. Requests are made from parameters and run by a CCommunicater on a serial port; replies
 * are stored in those same parameters, which must therefore outlive the run. Scripted FakeModule
 * peers give faulty, late or missing replies, while libmodbus and pymodbus slaves on a socat pty
 * pair check the master against independent implementations. Whichever peer is used, it must be
 * ready on the shared port number before the master sends.
 */
#include "fakemodule.h"
#include "mbslaveprocess.h"
#include "pymodbusslaveprocess.h"
#include "socatptypair.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"

#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/serialpath.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qelm;

namespace {

// The settings and the peers meet in this number: Line puts it into the port settings, and the
// slave tests map it to one end of a pty pair.
constexpr int kCom = 7;

// timeoutChoice is an index into the list of reply time-outs, not a time: 0 means 250 ms, 2 means
// 1000 ms.
tagSerialInfo Line(int timeoutChoice) {
    tagSerialInfo line;
    line.nPort = kCom;
    line.nBaudRate = 19200;
    line.nDataBits = 8;
    line.SetStopBitCode(0);
    line.nParity = 2;
    line.SetReplyTimeoutChoice(timeoutChoice);
    return line;
}

CFunParameter Parameter(std::uint16_t address, int format) {
    CFunParameter p;
    p.m_wAddress = address;
    p.m_nFormat = format;
    return p;
}

// Collects progress messages as pairs of total and finished requests. They arrive as posted
// events, so nothing is recorded until WaitFinal delivers them.
class ProgressReceiver : public QObject {
public:
    ProgressReceiver() { platform::RegisterMessageReceiver(this); }
    bool event(QEvent* e) override {
        // From gives null for events of other kinds, so the pointer is tested before the message
        // number is read.
        if (auto* m = platform::CPostedMessage::From(e); m && m->Message() == WM_COMM_PROGRESS) {
            events.append({int(m->WParam()), int(m->LParam())});
            return true;
        }
        return QObject::event(e);
    }
    // Delivers what was posted until the final event (n, n) came or the time ran out.
    void WaitFinal(int ms = 5000) {
        QElapsedTimer clock;
        clock.start();
        // Running out of time is not reported here; the caller's comparison of the events shows
        // it. An empty list of requests ends with (0, 0), which also counts as final.
        while (clock.elapsed() < ms && (events.isEmpty() || events.last().first != events.last().second)) {
            // No event loop runs in these tests, so posted events have to be delivered by hand.
            QCoreApplication::sendPostedEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    QList<std::pair<int, int>> events;
};

class CommunicaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Settings::SetStoreFolder(m_settings.path());
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does; locals of SetUp would not.
        static int argc = 1;
        static char name[] = "qelm_tests";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object at a time, so one that already exists is used.
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { platform::Settings::SetStoreFolder({}); }

    void Use(int timeoutChoice) {
        const tagSerialInfo line = Line(timeoutChoice);
        m_master.SetPortSettings(&line);
    }

    // The list refers to p by address, and a read stores its values there. The caller must keep p
    // alive until the run is over.
    std::shared_ptr<CComModbusData> OneRequest(CFunParameter& p, int function, int count, int station = 1) {
        auto list = std::make_shared<CComModbusData>();
        list->AddRequest(0, &p, station, function, count, p.GetWordCount());
        return list;
    }

    QTemporaryDir m_settings;
    std::unique_ptr<QCoreApplication> m_app;
    // Declared last and so destroyed first, while the application object and the settings folder
    // still exist.
    CCommunicater m_master;
};

TEST(ComModbusTest, FramesAndRequestAddresses) {
    CFunParameter p16 = Parameter(0x0010, 0);
    CComModbusData list;
    list.AddRequest(0, &p16, 1, 3, 4, 1);
    // Station 1, function 3, address 0x0010, 4 registers, then the CRC with its low byte first.
    EXPECT_EQ(list.m_arrRequests[0]->BuildFrame(), QByteArray::fromHex("010300100004"
                                                                       "45cc"));

    // Channel 3 of a channel-bound parameter sits at its address + 2.
    CFunParameter bound = Parameter(0x0010, 0);
    bound.m_wChannel = 3;
    CFunGroup group;
    group.m_arrParams = {bound};
    list.RemoveAll();
    list.AddGroupRequests(group, 1, 3, 1);
    EXPECT_EQ(list.m_arrRequests[0]->m_wAddress, 0x12);
    // The first channel counts from 0, so channel 3 becomes 2, the same step that is added to the
    // address: 0x10 + 2 = 0x12.
    EXPECT_EQ(list.m_arrRequests[0]->m_nFirstChannel, 2);

    // A 32-bit value for one channel goes out as function 16, two registers, high register first.
    CFunParameter p32 = Parameter(0x0020, 7);
    p32.m_dwValues[0] = 0x00012345;
    list.RemoveAll();
    list.AddRequest(0, &p32, 1, 6, 1, 2);
    // Function 6 carries one register, so the two-word value is sent with function 16 instead. The
    // 11 bytes are station, function, address, register count, byte count and the value; the CRC
    // after them is not compared.
    EXPECT_EQ(list.m_arrRequests[0]->BuildFrame().left(11), QByteArray::fromHex("0110002000020400012345"));

    // Read-only parameters and negative kinds are left out of writes.
    CFunParameter readOnly = Parameter(0x30, 0);
    readOnly.m_nAccess = 1;
    CFunParameter hidden = Parameter(0x31, 0);
    hidden.m_nKind = -1;
    group.m_arrParams = {readOnly, hidden};
    list.RemoveAll();
    list.AddGroupRequests(group, 1, 6, 1);
    EXPECT_TRUE(list.m_arrRequests.empty());
    // The same group gives one request when read, so what is left out depends on the function. The
    // list was still empty, so it needs no RemoveAll.
    list.AddGroupRequests(group, 1, 3, 1);
    EXPECT_EQ(list.m_arrRequests.size(), 1u);
}

TEST(ComModbusTest, ReplyTimeoutChoices) {
    // From choice 2 on, the time is (choice - 1) seconds: choice 11 gives 10000 ms.
    const int expected[] = {250, 500, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    for (int choice = 0; choice < 12; ++choice)
        EXPECT_EQ(CSerialPort::ReplyTimeoutMs(choice), expected[choice]) << choice;
}

TEST_F(CommunicaterTest, ReadStoresChannelSlotsFromTheReply) {
    FakeModule module(kCom, [](const QByteArray&) {
        return FakeModule::Reply{QByteArray::fromHex("0103080001000200030004"
                                                     "0d14")};
    });
    ASSERT_TRUE(module.Ready());
    Use(0);
    CFunParameter p = Parameter(0x0010, 0);
    // Slot 4 lies just behind the four channels read; its 99 must survive, or the reply was stored
    // too far.
    p.m_dwValues[4] = 99;
    EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 4), nullptr, true), kComOk);
    EXPECT_EQ(module.LastRequest(), QByteArray::fromHex("01030010000445cc"));
    EXPECT_EQ(p.m_dwValues[0], 1u);
    EXPECT_EQ(p.m_dwValues[3], 4u);
    EXPECT_EQ(p.m_dwValues[4], 99u);
}

TEST_F(CommunicaterTest, FaultyRepliesGiveTheirResultsAndRetries) {
    struct Case {
        const char* name;
        int function;
        FakeModule::Script script;
        std::int16_t result;
        // Counts the frames that reached the module: 1 means the first answer settled it, 2 means
        // it was tried once more.
        int requests;
    };
    // The reply to function 6 repeats the request: address 0x0010 and the value 5 that the loop
    // puts into the parameter.
    const QByteArray echo = WithCrc("010600100005");
    // An exception with a valid CRC is a definite answer and is not retried; the other failures
    // get a second attempt. The truncated frame announces 2 data bytes that do not come, so it
    // ends as a time-out and not as a bad reply.
    const Case cases[] = {
        {"exception with valid CRC", 3, [](auto&) { return FakeModule::Reply{WithCrc("018302")}; },
         kComException, 1},
        {"exception with bad CRC", 3,
         [](auto&) { return FakeModule::Reply{QByteArray::fromHex("0183020000")}; }, kComBadReply, 2},
        {"wrong station", 3, [](auto&) { return FakeModule::Reply{WithCrc("0203020001")}; }, kComBadReply, 2},
        {"bad CRC", 3, [](auto&) { return FakeModule::Reply{QByteArray::fromHex("01030200010000")}; },
         kComBadReply, 2},
        {"truncated", 3, [](auto&) { return FakeModule::Reply{QByteArray::fromHex("010302")}; }, kComTimeout,
         2},
        {"silent", 3, [](auto&) { return FakeModule::Reply{}; }, kComTimeout, 2},
        {"noise", 3, [](auto&) { return FakeModule::Reply{QByteArray(3000, char(0x55))}; }, kComBadReply, 2},
        {"echo of another value", 6, [](auto&) { return FakeModule::Reply{WithCrc("010600100006")}; },
         kComBadReply, 2},
        {"whole echo", 6, [echo](auto&) { return FakeModule::Reply{echo}; }, kComOk, 1},
        {"write multiple", 16, [](auto&) { return FakeModule::Reply{WithCrc("011000100001")}; }, kComOk, 1},
        {"write multiple, other quantity", 16,
         [](auto&) { return FakeModule::Reply{WithCrc("011000100002")}; }, kComBadReply, 2},
    };
    for (const Case& c : cases) {
        // A new module for each case starts its request count at zero.
        FakeModule module(kCom, c.script);
        ASSERT_TRUE(module.Ready());
        Use(0);
        CFunParameter p = Parameter(0x0010, 0);
        p.m_dwValues[0] = 5;
        EXPECT_EQ(m_master.RunRequests(OneRequest(p, c.function, 1), nullptr, true), c.result) << c.name;
        EXPECT_EQ(module.Requests(), c.requests) << c.name;
    }
}

TEST_F(CommunicaterTest, StaleBytesOfALateReplyArePurged) {
    // The first reply comes after the time-outs of both attempts and waits on the line.
    std::atomic_int calls = 0;
    FakeModule module(kCom, [&](const QByteArray&) {
        const int call = ++calls;
        // Two attempts of 250 ms end after about 500 ms, so a reply delayed by 600 ms misses both.
        if (call == 1)
            return FakeModule::Reply{WithCrc("0103020009"), 600};
        return call == 2 ? FakeModule::Reply{} : FakeModule::Reply{WithCrc("0103020007")};
    });
    ASSERT_TRUE(module.Ready());
    Use(0);
    CFunParameter p = Parameter(0x0010, 0);
    EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 1), nullptr, true), kComTimeout);
    // After this pause about 800 ms have passed, and the late reply with the value 9 is waiting on
    // the line.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 1), nullptr, true), kComOk);
    // A 9 here would mean that the old reply was taken for the answer to the new request. It is a
    // valid frame from the right station, so nothing but purging keeps it out.
    EXPECT_EQ(p.m_dwValues[0], 7u);
}

TEST_F(CommunicaterTest, PortErrorClosesThePortAndTheNextOperationReopensIt) {
    Use(0);
    CFunParameter p = Parameter(0x0010, 0);
    {
        // The third field makes the device disappear in place of a reply.
        FakeModule gone(kCom, [](const QByteArray&) { return FakeModule::Reply{{}, 0, true}; });
        ASSERT_TRUE(gone.Ready());
        // The read fails on the vanished device (6) and the second attempt cannot send.
        EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 1), nullptr, true), kComSendFailed);
        EXPECT_EQ(gone.Requests(), 1);
        // The port has to be closed after the error, or the next run would go on using the handle
        // of the vanished device.
        EXPECT_FALSE(m_master.IsPortOpen());
    }
    FakeModule back(kCom, [](const QByteArray&) { return FakeModule::Reply{WithCrc("0103020003")}; });
    ASSERT_TRUE(back.Ready());
    // Neither Use nor OpenPort is called in between: the run opens the port again with the
    // settings it already has.
    EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 1), nullptr, true), kComOk);
    EXPECT_EQ(p.m_dwValues[0], 3u);
}

TEST_F(CommunicaterTest, TimeoutChoicesAgainstASilentPeer) {
    FakeModule module(kCom, [](const QByteArray&) { return FakeModule::Reply{}; });
    ASSERT_TRUE(module.Ready());
    for (const auto& [choice, ms] : {std::pair{0, 250}, std::pair{3, 2000}}) {
        Use(choice);
        QElapsedTimer clock;
        clock.start();
        // The probe makes a single attempt. A retry would double the time to 500 ms, outside the
        // 20 percent allowed around 250.
        EXPECT_EQ(m_master.TestStation(1), kComTimeout);
        EXPECT_NEAR(double(clock.elapsed()), ms, ms * 0.2) << choice;
    }
}

TEST_F(CommunicaterTest, ProgressCancelAndEmptyList) {
    // A reply to function 3 does not name its address, so one script can answer both parameters
    // below.
    FakeModule module(kCom, [](const QByteArray&) { return FakeModule::Reply{WithCrc("0103020001")}; });
    ASSERT_TRUE(module.Ready());
    Use(0);
    ProgressReceiver receiver;

    auto empty = std::make_shared<CComModbusData>();
    EXPECT_EQ(m_master.RunRequests(empty, &receiver, false), kComOk);
    receiver.WaitFinal();
    // Even without requests the final event comes, so a waiting dialog can close.
    EXPECT_EQ(receiver.events, (QList<std::pair<int, int>>{{0, 0}}));

    CFunParameter a = Parameter(0x10, 0), b = Parameter(0x11, 0);
    auto list = std::make_shared<CComModbusData>();
    list->AddRequest(0, &a, 1, 3, 1, 1);
    list->AddRequest(0, &b, 1, 3, 1, 1);
    receiver.events.clear();
    EXPECT_EQ(m_master.RunRequests(list, &receiver, true), kComOk);
    receiver.WaitFinal();
    // One event follows each request, and a final (2, 2) closes the run, so the last pair appears
    // twice.
    EXPECT_EQ(receiver.events, (QList<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 2}}));

    // With the flag set before the start no request is worked on, and just the final event is
    // posted.
    list->m_bCancel = 1;
    receiver.events.clear();
    EXPECT_EQ(m_master.RunRequests(list, &receiver, true), kComOk);
    receiver.WaitFinal();
    // The run as a whole still returns kComOk; that it was cancelled shows in the results of the
    // single requests.
    EXPECT_EQ(receiver.events, (QList<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(list->m_arrRequests[0]->m_nResult, kComCancelled);
    EXPECT_EQ(list->m_arrRequests[1]->m_nResult, kComCancelled);
}

TEST_F(CommunicaterTest, WaitThatRunsOutLeavesTheWorkerSafe) {
    FakeModule module(kCom, [](const QByteArray&) { return FakeModule::Reply{}; });
    ASSERT_TRUE(module.Ready());
    Use(0);
    // The caller gives up after 100 ms, well before the reply time-out of 250 ms, so the worker is
    // sure to be still busy.
    m_master.SetWaitLimitMs(100);
    {
        auto list = std::make_shared<CComModbusData>();
        // There is no parameter to store into, so the worker holds no pointer to something of the
        // caller's that may already be gone.
        list->AddRequest(0, nullptr, 1, 3, 1, 1);
        EXPECT_EQ(m_master.RunRequests(list, nullptr, true), kComWaitTimeout);
    } // the caller's hold is gone while the worker still waits for the reply
    m_master.SetWaitLimitMs(CTaskThread::kWaitLimitMs);
    EXPECT_EQ(m_master.TestStation(1), kComTimeout); // runs after the first task ended
}

TEST_F(CommunicaterTest, PortStatesAndRefusals) {
    tagSerialInfo nowhere = Line(0);
    nowhere.nPort = 98;
    platform::SetSerialDevicePath(98, QStringLiteral("/nonexistent/tty"));
    m_master.SetPortSettings(&nowhere);
    CFunParameter p = Parameter(0x10, 0);
    EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 1), nullptr, true), kComPortClosed);
    EXPECT_EQ(m_master.SetPortSettings(nullptr), 0);

    // The frame is complete and its CRC valid, but it names station 0, so it would not do as a
    // reply to a read from station 1.
    FakeModule module(kCom, [](const QByteArray&) { return FakeModule::Reply{WithCrc("0003020001")}; });
    ASSERT_TRUE(module.Ready());
    Use(0);
    // Station 0 is the broadcast address: nothing is sent to it.
    EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 1, 0), nullptr, true), kComSendFailed);
    EXPECT_EQ(m_master.TestStation(0), kComSendFailed);
    // Neither of the two calls put a frame on the line; they were refused before sending.
    EXPECT_EQ(module.Requests(), 0);
    // The probe takes any complete frame as a live link, here one from another station.
    EXPECT_EQ(m_master.TestStation(1), kComOk);

    EXPECT_EQ(m_master.OpenPort(), 1);
    // Opens are counted: the second call raises the count to 2, and one close leaves 1, so the
    // port stays open.
    EXPECT_EQ(m_master.OpenPort(), 1);
    EXPECT_EQ(m_master.ClosePort(true), 1);
    EXPECT_TRUE(m_master.IsPortOpen());
    Use(1);
    // New settings close the port however often it was opened, and the count returns to 0.
    EXPECT_FALSE(m_master.IsPortOpen());
    EXPECT_EQ(m_master.OpenCount(), 0);
    tagSerialInfo read;
    m_master.GetPortSettings(&read);
    EXPECT_EQ(read.ReplyTimeoutChoice(), 1);
}

// Values of every format written and read back through RunRequests, as the views call it.
void RoundTripEveryFormat(CCommunicater& master, int station) {
    CQelmModuleData module;
    module.m_nStation = station;
    CFunGroup group;
    group.m_nKind = 1;
    // One value per format, at or near the ends of the 16-bit or 32-bit range, where a wrong width
    // or word order would show.
    const std::uint32_t values[] = {65535,      0xFFFB,     0x5,         0xBEEF,
                                    0x80000001, 0xDEADBEEF, 4000000000u, 0xFFFFFF9C};
    for (int format = 0; format < 8; ++format) {
        // Ten addresses per format leave room for two channels of two registers each, so no two
        // parameters overlap.
        CFunParameter p = Parameter(std::uint16_t(100 + format * 10), format);
        // Adding the station makes the values differ between stations, so a reply holding another
        // station's registers would not match.
        p.m_dwValues[0] = values[format] + std::uint32_t(station);
        p.m_dwValues[1] = values[format] ^ 0x0101;
        group.m_arrParams.append(p);
    }
    module.m_wChannelCount1 = 2;
    module.m_arrGroups = {group};
    module.NormalizeChannelCounts();

    auto write = std::make_shared<CComModbusData>();
    write->AddModuleRequests(module, 6);
    EXPECT_EQ(master.RunRequests(write, nullptr, true), kComOk);
    for (const auto& request : write->m_arrRequests)
        EXPECT_EQ(request->m_nResult, kComOk) << request->m_wAddress;

    CQelmModuleData readBack = module;
    // The copy keeps the layout but starts from zero, so what is compared below can have come from
    // the slave alone.
    for (CFunParameter& p : readBack.m_arrGroups[0].m_arrParams)
        std::fill(std::begin(p.m_dwValues), std::end(p.m_dwValues), 0u);
    auto read = std::make_shared<CComModbusData>();
    read->AddModuleRequests(readBack, 3);
    EXPECT_EQ(master.RunRequests(read, nullptr, true), kComOk);
    for (int format = 0; format < 8; ++format) {
        const CFunParameter& p = readBack.m_arrGroups[0].m_arrParams[format];
        // One-word formats keep the low 16 bits: 65535 for station 1 becomes 65536, which is read
        // back as 0.
        const std::uint32_t mask = p.GetWordCount() == 2 ? 0xFFFFFFFFu : 0xFFFFu;
        EXPECT_EQ(p.m_dwValues[0], (values[format] + std::uint32_t(station)) & mask) << format;
        EXPECT_EQ(p.m_dwValues[1], (values[format] ^ 0x0101) & mask) << format;
    }
}

// The road: the master against two independent slaves on a socat pty pair.
TEST_F(CommunicaterTest, ValuesOfEveryFormatRoundTripWithLibmodbus) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    LibmodbusSlave slave({QStringLiteral("rtu"), pair.Second()});
    ASSERT_TRUE(slave.Ready());
    // The slave holds the second end of the pair and the master opens the first, as if a cable
    // joined them.
    platform::SetSerialDevicePath(kCom, pair.First());
    Use(2);
    RoundTripEveryFormat(m_master, 1);
    // The slave serves station 1 only: another station times out.
    CFunParameter other = Parameter(0, 0);
    EXPECT_EQ(m_master.RunRequests(OneRequest(other, 3, 1, 2), nullptr, true), kComTimeout);
}

TEST_F(CommunicaterTest, ValuesOfEveryFormatRoundTripWithPymodbusStations) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    PymodbusSlave slave({pair.Second(), QStringLiteral("--stations"), QStringLiteral("1,2,3")});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    platform::SetSerialDevicePath(kCom, pair.First());
    Use(2);
    // Both stations use the same register addresses, so the station number is what keeps them
    // apart.
    for (int station : {2, 3})
        RoundTripEveryFormat(m_master, station);
    EXPECT_EQ(m_master.TestStation(1), kComOk);
    EXPECT_EQ(m_master.TestStation(4), kComTimeout);
}

// Both slaves take a station and a register map; the pymodbus slave's ramp register counts up.
TEST_F(CommunicaterTest, SlavesServeTheirStationAndRegisterMap) {
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("map.csv"));
    QFile file(map);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Address and value may each be decimal or hexadecimal. 17 is 0x11, so the two lines are
    // neighbours and one read of two registers from 0x10 covers both.
    file.write("0x10,1234\n17,0x4321\n");
    file.close();
    CFunParameter p = Parameter(0x10, 0);
    {
        SocatPtyPair pair;
        ASSERT_TRUE(pair.Ready());
        LibmodbusSlave slave({QStringLiteral("rtu"), pair.Second(), QStringLiteral("--station"),
                              QStringLiteral("5"), QStringLiteral("--map"), map});
        ASSERT_TRUE(slave.Ready());
        platform::SetSerialDevicePath(kCom, pair.First());
        Use(1);
        EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 2, 5), nullptr, true), kComOk);
        EXPECT_EQ(p.m_dwValues[0], 1234u);
        EXPECT_EQ(p.m_dwValues[1], 0x4321u);
        // This slave answers for station 5, so a probe of station 1 gets no reply.
        EXPECT_EQ(m_master.TestStation(1), kComTimeout);
    }
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    PymodbusSlave slave({pair.Second(), QStringLiteral("--stations"), QStringLiteral("7"),
                         QStringLiteral("--map"), map, QStringLiteral("--ramp"), QStringLiteral("0x20")});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    platform::SetSerialDevicePath(kCom, pair.First());
    Use(1);
    // Clears the 1234 left by the first slave; without this the check below could pass on the old
    // value.
    p.m_dwValues[0] = 0;
    EXPECT_EQ(m_master.RunRequests(OneRequest(p, 3, 1, 7), nullptr, true), kComOk);
    EXPECT_EQ(p.m_dwValues[0], 1234u);
    CFunParameter ramp = Parameter(0x20, 0);
    EXPECT_EQ(m_master.RunRequests(OneRequest(ramp, 3, 1, 7), nullptr, true), kComOk);
    const std::uint32_t first = ramp.m_dwValues[0];
    // Gives the ramp time to move on, so that the second read must find a higher value than the
    // first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_master.RunRequests(OneRequest(ramp, 3, 1, 7), nullptr, true), kComOk);
    EXPECT_GT(ramp.m_dwValues[0], first);
}

} // namespace
