// The simulator's sampling service (146 configure, 147 fetch, 148 run) driven through the communication
// facade over loopback TCP, by the controller's own clock.
#include "baslet/elements/softaddrmap.h"
#include "platform/settings.h"
#include "support/coreapplication.h"
#include "support/simulatorlink.h"
#include "support/simulatorprocess.h"
#include "trellink/communicater.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own simulator process and settings folder. m_setting and m_data outlive the
// single calls: Configure fills both, Run sends the same settings again with the start flag
// changed, and Fetch adds to the samples already held. Configure therefore has to come before Run
// and Fetch.
class SimulatorScope : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        platform::Settings::SetStoreFolder(m_dir.path());
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the facade goes while the simulator
        // process and the temporary folder still exist.
        CCommunicater::Destroy();
        platform::Settings::SetStoreFolder(QString());
    }
    void Start(const QStringList& options = {}) {
        // No port is fixed in advance: 0 is passed and the one in use is read back from Port(). A
        // failed assertion leaves only this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        m_sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} +
                                                   options);
        ASSERT_TRUE(m_sim->Ready());
        LinkFacadeToSimulator(m_sim->Port());
    }
    // Configures the channels (name, type) at the period in 0.125 ms and returns the accepted period.
    int Configure(std::initializer_list<std::pair<const char*, int>> channels, int period) {
        // Starting from empty structures drops the samples and the accepted period of an earlier
        // configuration.
        m_setting = {};
        m_setting.wPeriod = std::uint16_t(period);
        m_data = {};
        for (const auto& [name, type] : channels) {
            tagOscilloElem channel;
            channel.strName = QString::fromLatin1(name);
            channel.dwDataType = std::uint32_t(type);
            m_setting.channels << channel;
            m_data.channelTypes << type;
            // The three channel lists run in parallel by index. This flag goes by the first
            // letter: true for C200, false for D0.
            m_data.channelLowFirst << (name[0] == 'C');
        }
        m_data.nChannels = int(m_setting.channels.size());
        // The call writes the accepted period into m_setting. A failure gives -1, which no
        // expected period equals.
        if (CCommunicater::OscilloSetData(CMD_SCOPE_SET, &m_setting, EXECUTE_SYNC, LEVEL_URGENT) !=
            COMM_RESULT_DONE)
            return -1;
        return m_setting.wAcceptedPeriod;
    }
    int Run(bool on) {
        m_setting.bStart = on ? 1 : 0;
        return CCommunicater::OscilloSetData(CMD_SCOPE_RUN, &m_setting, EXECUTE_SYNC, LEVEL_URGENT);
    }
    int Fetch() { return CCommunicater::OscilloGetData(&m_data, nullptr, EXECUTE_SYNC, LEVEL_URGENT); }
    void Write(const char* element, int type, const char* value) {
        CSoftAddrMap map;
        auto* e = new tagSoftAddr(QString::fromLatin1(element), 0, QString(), type, 0);
        e->m_strValue = QString::fromLatin1(value);
        map.SetAt(e->GetKey(), e);
        ASSERT_EQ(CCommunicater::WriteElemValue(&map, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
    tagOscilloSetting m_setting;
    tagOscilloData m_data;
};

TEST_F(SimulatorScope, SamplesFallDueByTimeNumberedOnWithValuesWrittenMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Write("D0", ZQM_DATA_INT, "-5"));
    ASSERT_NO_FATAL_FAILURE(Write("C200", ZQM_DATA_DINT, "74565")); // 0x12345
    // 8 units of 0.125 ms make a period of 1 ms.
    ASSERT_EQ(Configure({{"D0", ZQM_DATA_INT}, {"C200", ZQM_DATA_DINT}}, 8), 8);
    // Configured but not started: nothing is due.
    QThread::msleep(50);
    ASSERT_EQ(Fetch(), COMM_RESULT_DONE);
    EXPECT_TRUE(m_data.samples.isEmpty());

    ASSERT_EQ(Run(true), COMM_RESULT_DONE);
    QThread::msleep(150);
    ASSERT_EQ(Fetch(), COMM_RESULT_DONE);
    const int before = int(m_data.samples.size());
    // 1 ms period over 150 ms, on a clock that advances by scans of 10 ms.
    EXPECT_GT(before, 80);
    // About 150 samples are expected; the wide bounds leave room for late wakeups.
    EXPECT_LT(before, 400);
    ASSERT_NO_FATAL_FAILURE(Write("D0", ZQM_DATA_INT, "150"));
    QThread::msleep(60);
    ASSERT_EQ(Fetch(), COMM_RESULT_DONE);
    ASSERT_GT(m_data.samples.size(), before + 20);
    for (int i = 0; i < m_data.samples.size(); ++i) {
        // An unbroken count from 0 across both fetches shows that no sample was lost or repeated.
        ASSERT_EQ(m_data.samples[i].dwNumber, std::uint32_t(i));
        EXPECT_EQ(m_data.samples[i].values[1], 0x12345u) << i;
    }
    // -5 arrives as the 16-bit pattern 0xFFFB in an unsigned value, so the cast is needed to get
    // the sign back.
    EXPECT_EQ(std::int16_t(m_data.samples.front().values[0]), -5);
    EXPECT_EQ(m_data.samples.back().values[0], 150u);

    // Stopped: nothing more is due; a new configuration numbers from 0 again.
    ASSERT_EQ(Run(false), COMM_RESULT_DONE);
    // Fetch appends, so the old samples must go before emptiness can prove anything.
    m_data.samples.clear();
    QThread::msleep(40);
    ASSERT_EQ(Fetch(), COMM_RESULT_DONE);
    EXPECT_TRUE(m_data.samples.isEmpty());
    ASSERT_EQ(Configure({{"D0", ZQM_DATA_INT}}, 8), 8);
    ASSERT_EQ(Run(true), COMM_RESULT_DONE);
    QThread::msleep(40);
    ASSERT_EQ(Fetch(), COMM_RESULT_DONE);
    ASSERT_FALSE(m_data.samples.isEmpty());
    EXPECT_EQ(m_data.samples.front().dwNumber, 0u);
}

TEST_F(SimulatorScope, BacklogBeyondOneReplyComesNextTime) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(Configure({{"D0", ZQM_DATA_DINT}, {"D2", ZQM_DATA_DINT}, {"D4", ZQM_DATA_DINT}}, 1), 1);
    ASSERT_EQ(Run(true), COMM_RESULT_DONE);
    QThread::msleep(300); // 2400 samples of 12 bytes: more than one reply holds
    ASSERT_EQ(Fetch(), COMM_RESULT_DONE);
    const int first = int(m_data.samples.size());
    ASSERT_GT(first, 100);
    // Fewer than the 2400 due shows that the first reply was cut off at its capacity.
    ASSERT_LT(first, 2000);
    ASSERT_EQ(Fetch(), COMM_RESULT_DONE);
    ASSERT_GT(m_data.samples.size(), first);
    // The first sample of the second reply continues the numbering, so the backlog was kept and
    // not skipped.
    EXPECT_EQ(m_data.samples[first].dwNumber, std::uint32_t(first));
}

TEST_F(SimulatorScope, AcceptedPeriodOptionAndRefusals) {
    // The simulator is told to accept period 3 whatever is asked and to refuse service 148, so
    // configuring succeeds and only the run request fails.
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("--scope-period"), QStringLiteral("3"),
                                   QStringLiteral("--refuse"), QStringLiteral("148")}));
    EXPECT_EQ(Configure({{"D0", ZQM_DATA_INT}}, 160), 3);
    EXPECT_NE(Run(true), COMM_RESULT_DONE);
}

} // namespace
