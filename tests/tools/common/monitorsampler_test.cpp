// The shared sampling run against the simulator on loopback TCP: the start's refusals, the hand-over of
// many small blocks, the deferred write between two fetches and a fetch that fails.
#include "tools/common/monitorsampler.h"

#include "toolsfixture.h"

#include "simulatorlink.h"
#include "simulatorprocess.h"

#include "baslet/elements/elementtypes.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/wait.h"

#include <QEvent>

#include <memory>

namespace {

// Takes every block handed over and records the failures posted.
class SamplerReceiver : public QObject {
public:
    SamplerReceiver() { platform::RegisterMessageReceiver(this); }
    // Sampler messages come in two sorts: WParam 1 announces a finished block, and another value
    // reports a failure with its code in LParam. Other events go on to QObject.
    bool event(QEvent* e) override {
        auto* message = platform::CPostedMessage::From(e);
        if (!message || message->Message() != WM_MONITOR_SAMPLER)
            return QObject::event(e);
        if (message->WParam() == 1) {
            // Drawn() lends a block that still belongs to the sampler, so its samples are copied
            // out before ReleaseDrawn gives it back. The release is made even when no block was
            // there.
            if (const tagOscilloData* block = sampler->Drawn()) {
                for (const tagOscilloSample& sample : block->samples)
                    samples.append(sample);
                ++blocks;
            }
            sampler->ReleaseDrawn();
        } else {
            failures.append(int(message->LParam()));
        }
        return true;
    }
    CMonitorSampler* sampler = nullptr;
    // Grows across blocks in the order of arrival, so an index here can be compared with a
    // sample's running number.
    QList<tagOscilloSample> samples;
    QList<int> failures;
    int blocks = 0;
};

// Each test talks to its own simulator process. StartSimulator brings up the process, the link and
// the sampler in that order, the sampler posts its blocks to m_receiver, and Finish takes
// everything down in reverse. The simulator also writes a transcript of the commands, which the
// tests read to check the order of the requests.
class MonitorSamplerTest : public ToolsFixture {
protected:
    // Finish runs here too, so a test that stops at a failed assertion still leaves no sampler or
    // simulator behind for the base clean-up.
    void TearDown() override {
        Finish();
        ToolsFixture::TearDown();
    }
    void StartSimulator(const QStringList& options) {
        m_sim = std::make_unique<SimulatorProcess>(
            QStringList{u"--tcp"_qs, u"0"_qs, u"--transcript"_qs, Transcript()} + options);
        // A failed ASSERT only leaves this function, which is why the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. The port is asked for only once the simulator is ready.
        ASSERT_TRUE(m_sim->Ready());
        LinkFacadeToSimulator(m_sim->Port());
        m_sampler = std::make_unique<CMonitorSampler>(&m_receiver);
        m_receiver.sampler = m_sampler.get();
        // The receiver outlives the single run in the looping tests, so the records of the run
        // before are dropped.
        m_receiver.samples.clear();
        m_receiver.failures.clear();
        m_receiver.blocks = 0;
    }
    void Finish() {
        // The sampler goes first because it uses the link, then the link, then the process at its
        // other end. Tests that loop call this again from TearDown, where resetting an empty
        // pointer does nothing.
        m_sampler.reset();
        CCommunicater::Destroy();
        m_sim.reset();
    }
    QString Transcript() const { return TempPath(u"transcript.txt"_qs); }
    static tagOscilloElem Channel(const char* name, quint32 type) {
        tagOscilloElem channel;
        channel.strName = QString::fromLatin1(name);
        channel.dwDataType = type;
        return channel;
    }
    SamplingStart Start(QList<tagOscilloElem> channels, int period = 20) {
        return m_sampler->Start(channels, {}, period, INTERFACE_TCP);
    }
    void Stop() {
        // The worker is waited for before the run is stopped, so that no fetch follows the final
        // run command.
        ASSERT_TRUE(m_sampler->WaitWorker());
        m_sampler->StopRun();
    }

    std::unique_ptr<SimulatorProcess> m_sim;
    std::unique_ptr<CMonitorSampler> m_sampler;
    SamplerReceiver m_receiver;
};

// Each case stops the start at another step. Refusing command 146 gives configureRefused, 148
// runRefused and 116 noInformation. The variable channel is turned down by a simulator started
// without options; the next test starts the same channel with the flags 0x4000.
TEST_F(MonitorSamplerTest, StartRefusalsNameTheirMessages) {
    struct Case {
        QStringList options;
        const char* channel;
        SamplingStart result;
    };
    for (const Case& c :
         std::vector<Case>{{{u"--refuse"_qs, u"146"_qs}, "D0", SamplingStart::configureRefused},
                           {{u"--refuse"_qs, u"148"_qs}, "D0", SamplingStart::runRefused},
                           {{}, "N#00000010", SamplingStart::variablesUnsupported},
                           {{u"--refuse"_qs, u"116"_qs}, "D0", SamplingStart::noInformation}}) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        ASSERT_NO_FATAL_FAILURE(StartSimulator(c.options));
        EXPECT_EQ(Start({Channel(c.channel, ZQM_DATA_INT)}), c.result);
        EXPECT_FALSE(m_sampler->IsSampling());
        // Ended inside the loop, because StartSimulator creates the next process before its
        // assignment drops the old one.
        Finish();
    }
}

TEST_F(MonitorSamplerTest, SmallBlocksArriveWithoutAGapAndTheAnsweredPeriodIsKept) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator(
        {u"--flags"_qs, u"0x4000"_qs, u"--scope-samples"_qs, u"7"_qs, u"--scope-period"_qs, u"240"_qs}));
    ASSERT_EQ(Start({Channel("N#00000010", ZQM_DATA_DINT), Channel("D0", ZQM_DATA_INT)}),
              SamplingStart::started);
    // The period counts eighths of a millisecond: the requested 20 ms goes out as 20 * 8 = 160,
    // and the simulator's answer of 240 is kept as 240 / 8 = 30 ms.
    EXPECT_EQ(m_sampler->Setting().wPeriod, 160);
    EXPECT_EQ(m_sampler->AcceptedPeriodMs(), 30);
    ASSERT_EQ(platform::WaitUntil([&] { return m_receiver.samples.size() >= 100; }, 20000),
              platform::WaitResult::Done);
    ASSERT_NO_FATAL_FAILURE(Stop());
    // At 7 samples a block, 100 samples take 15 blocks, so more than 10 shows that the data really
    // came in small pieces.
    EXPECT_GT(m_receiver.blocks, 10);
    for (qsizetype i = 0; i < m_receiver.samples.size(); ++i) {
        // The numbers start at 0 and match the index, so a lost, repeated or swapped block shows
        // at its first sample.
        ASSERT_EQ(m_receiver.samples[i].dwNumber, quint32(i));
        // The encoded address samples its own number.
        ASSERT_EQ(m_receiver.samples[i].values.value(0), quint32(i));
    }
    EXPECT_TRUE(m_receiver.failures.isEmpty());
    // The stop is the last request: the run command after every fetch.
    qsizetype lastFetch = -1, lastRun = -1;
    const QList<TranscriptLine> lines = ReadTranscript(Transcript());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].fromPc && lines[i].command == 147)
            lastFetch = i;
        if (lines[i].fromPc && lines[i].command == 148)
            lastRun = i;
    }
    EXPECT_GT(lastRun, lastFetch);
}

TEST_F(MonitorSamplerTest, ADeferredWriteGoesOutBetweenTwoFetches) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator({}));
    ASSERT_EQ(Start({Channel("D0", ZQM_DATA_INT)}), SamplingStart::started);
    const tagElementWrite write = *PrepareElementWrite(u"D10"_qs, u"7"_qs, 1);
    ASSERT_TRUE(m_sampler->DeferWrite(write));
    // Only one write can wait at a time; a further one is turned down and not queued.
    EXPECT_FALSE(m_sampler->DeferWrite(write)); // a second press before it went out
    ASSERT_EQ(platform::WaitUntil([&] { return !m_sampler->IsWritePending(); }, 10000),
              platform::WaitResult::Done);
    // Two blocks mean at least two fetches, so the transcript has one on each side of the write.
    ASSERT_EQ(platform::WaitUntil([&] { return m_receiver.blocks >= 2; }, 10000), platform::WaitResult::Done);
    ASSERT_NO_FATAL_FAILURE(Stop());
    QList<int> fromPc;
    // Repeats of a command are folded into one entry: 147, 147, w, 147 becomes 147, w, 147. The
    // entry after the first 147 must then be the write, and the one after that a fetch again,
    // however many fetches came before.
    for (const TranscriptLine& line : ReadTranscript(Transcript()))
        if (line.fromPc && (fromPc.isEmpty() || fromPc.back() != line.command))
            fromPc.append(line.command);
    const qsizetype firstFetch = fromPc.indexOf(147);
    ASSERT_GE(firstFetch, 0);
    ASSERT_GT(fromPc.size(), firstFetch + 2);
    EXPECT_NE(fromPc[firstFetch + 1], 147);
    EXPECT_EQ(fromPc[firstFetch + 2], 147);
    EXPECT_TRUE(m_receiver.failures.isEmpty());
}

// Both faults strike at the fetch, so Start still succeeds and the error arrives later as a posted
// message.
TEST_F(MonitorSamplerTest, AFailingFetchEndsTheRunAndADamagedBlockIsNotTaken) {
    for (const QStringList& options :
         {QStringList{u"--scope-bad-length"_qs, u"1"_qs}, QStringList{u"--refuse"_qs, u"147"_qs}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        ASSERT_NO_FATAL_FAILURE(StartSimulator(options));
        ASSERT_EQ(Start({Channel("D0", ZQM_DATA_INT)}), SamplingStart::started);
        ASSERT_EQ(platform::WaitUntil([&] { return !m_receiver.failures.isEmpty(); }, 10000),
                  platform::WaitResult::Done);
        // The whole list is compared: exactly one failure, with code 0.
        EXPECT_EQ(m_receiver.failures, QList<int>{0});
        EXPECT_TRUE(m_receiver.samples.isEmpty());
        ASSERT_NO_FATAL_FAILURE(Stop());
        Finish();
    }
}

} // namespace
