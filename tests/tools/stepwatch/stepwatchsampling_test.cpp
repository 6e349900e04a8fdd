// The main dialog's sampling run against the simulator: refusals, the answered period, the continued run
// with its step and trigger, a failing fetch, the close while sampling, and the full buffer.
#include "stepwatchfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>

using namespace stepwatch;

namespace {

// Drives the main dialog's sampling commands against the simulator and judges each run by the
// dialog's state, the keys of the message boxes raised and the requests recorded in the
// transcript. SetUp opens the dialog first; a test then starts the simulator with its own options,
// puts channels into the dialog and sends the start command. Answers to message boxes are queued
// before the command that raises them. Samples and failures arrive while the event loop runs, so
// the tests wait for points or for a box key before they look at results.
class StepwatchSamplingTest : public StepwatchFixture {
protected:
    void SetUp() override {
        StepwatchFixture::SetUp();
        OpenDialog();
    }
    // Starts from the captured state, so the trigger, the buffer settings and points already held
    // go back in unchanged; only the channel list and the shown flags are replaced.
    void UseChannels(const QList<tagOscilloElem>& channels) {
        tagSequenceState state = m_dialog->CaptureState();
        state.channels = channels;
        for (int k = 0; k < channels.size(); ++k)
            state.series[size_t(k)].bShown = 1;
        m_dialog->ApplyState(state);
    }
    static tagOscilloElem Channel(const char* name, quint32 type) {
        tagOscilloElem channel;
        channel.strName = QString::fromLatin1(name);
        channel.dwDataType = type;
        return channel;
    }
    // The data of the PC's requests of a command, in order.
    QStringList Requests(int command) const {
        // The transcript is read anew on each call, so the list holds what had been recorded by
        // then. Callers use value(n), which gives an empty string for a missing request and makes
        // the expectation fail instead of indexing past the end.
        QStringList data;
        for (const TranscriptLine& line : ReadTranscript(Transcript()))
            if (line.fromPc && line.command == command)
                data << line.data.toLower();
        return data;
    }
    QString PeriodText() const {
        return Control<QLineEdit>(m_dialog.get(), CStepwatchDlg::IDC_PERIOD)->text();
    }
};

TEST_F(StepwatchSamplingTest, AFailedStartShowsItsMessageAndStaysIdle) {
    struct Case {
        QStringList options;
        const char* channel; // null: no channel
        const char* key;
    };
    // In the first and last cases the simulator gets no refusal option, so the channel list itself
    // makes the start fail: it is empty, or it holds the name Speed#00001234.
    for (const Case& c : std::vector<Case>{{{}, nullptr, "210738"},
                                           {{u"--refuse"_qs, u"146"_qs}, "D0", "210827"},
                                           {{u"--refuse"_qs, u"148"_qs}, "D0", "210828"},
                                           {{}, "Speed#00001234", "1023"}}) {
        SCOPED_TRACE(c.key);
        ASSERT_NO_FATAL_FAILURE(StartSimulator(c.options));
        UseChannels(c.channel ? QList<tagOscilloElem>{Channel(c.channel, ZQM_DATA_INT)}
                              : QList<tagOscilloElem>{});
        Dialogs().ExpectBox(platform::IDOK);
        Command(m_dialog.get(), CStepwatchDlg::ID_START);
        // Keys gather over the passes of the loop, so only the newest one belongs to this case.
        EXPECT_EQ(Dialogs().Keys().back(), QString::fromLatin1(c.key));
        EXPECT_FALSE(m_dialog->IsSampling());
        // The link goes before the simulator it talks to, and both go before the next pass, which
        // starts a simulator with other options.
        CCommunicater::Destroy();
        m_sim.reset();
    }
}

TEST_F(StepwatchSamplingTest, ThePeriodFieldShowsThePeriodTheControllerAnswered) {
    // The answer counts units of 0.125 ms: 240 * 0.125 = 30 ms, and 4 * 0.125 = 0.5 ms, which is
    // shown as 1 and not as 0.
    for (const auto& [answered, shown] : {std::pair{"240", "30"}, {"4", "1"}}) {
        ASSERT_NO_FATAL_FAILURE(StartSimulator({u"--scope-period"_qs, QString::fromLatin1(answered)}));
        UseChannels({Channel("D0", ZQM_DATA_INT)});
        // 20 differs from both expected texts, so the field passes only if the answer has replaced
        // what was typed.
        Control<QLineEdit>(m_dialog.get(), CStepwatchDlg::IDC_PERIOD)->setText(u"20"_qs);
        Command(m_dialog.get(), CStepwatchDlg::ID_START);
        ASSERT_TRUE(m_dialog->IsSampling());
        EXPECT_EQ(PeriodText(), QString::fromLatin1(shown));
        Command(m_dialog.get(), CStepwatchDlg::ID_STOP);
        // 20 ms went out as 160 units of 0.125 ms.
        EXPECT_TRUE(Requests(146).value(0).startsWith(u"00a0"_qs)) << Requests(146).value(0).toStdString();
        CCommunicater::Destroy();
        m_sim.reset();
    }
}

TEST_F(StepwatchSamplingTest, ARunContinuedLaterStepsAtItsStartAndTheTriggerMarksItsFirstMatch) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator({}));
    UseChannels({Channel("D0", ZQM_DATA_INT), Channel("D1", ZQM_DATA_INT)});
    Command(m_dialog.get(), CStepwatchDlg::ID_START);
    ASSERT_TRUE(WaitForPoints(m_dialog.get(), 0, 3));
    Command(m_dialog.get(), CStepwatchDlg::ID_STOP);
    CChartLineSerie* d0 = m_dialog->Serie(0);
    // Taken after the stop, when the count no longer grows; it is also the index of the next run's
    // first point.
    const size_t firstRun = d0->GetPointsCount();
    const double lastTime = d0->GetXPointValue(firstRun - 1);

    WriteThroughPanel(m_dialog.get(), u"D0"_qs, u"5"_qs); // idle: at once
    AnswerNextModal([](QWidget* trigger) {
        auto* enable = Control<QCheckBox>(trigger, 1026);
        // The click lands six pixels from the left edge, on the tick box itself, since the control
        // may be wider than its text.
        QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2));
        EXPECT_TRUE(Control<QComboBox>(trigger, 1027)->isEnabled());
        Control<QComboBox>(trigger, 1027)->setCurrentIndex(1); // equal
        // Off by 1e-10 from the 5 written to D0; the trigger must still match, as the mark checked
        // at the end shows.
        Control<QLineEdit>(trigger, 1011)->setText(u"5.0000000001"_qs);
        QTest::mouseClick(Control<QPushButton>(trigger, CScrollDialog::IDOK), Qt::LeftButton);
    });
    Command(m_dialog.get(), CStepwatchDlg::ID_TRIGGER);
    ASSERT_EQ(m_dialog->CaptureState().nTriggerEnable, 1);
    ASSERT_EQ(m_dialog->CaptureState().nTriggerCondition, 1);
    Command(m_dialog.get(), CStepwatchDlg::ID_START);
    // The step takes two points at the same time, so four more points hold the step and samples
    // after it.
    ASSERT_TRUE(WaitForPoints(m_dialog.get(), 0, firstRun + 4));
    Command(m_dialog.get(), CStepwatchDlg::ID_STOP);

    // The new run begins 1000 ms after the latest point; D0 steps there from 0 to 5, D1 does not.
    const double start = d0->GetXPointValue(firstRun);
    EXPECT_GE(start, lastTime + 1000);
    EXPECT_EQ(d0->GetYPointValue(firstRun), 0);
    EXPECT_EQ(d0->GetXPointValue(firstRun + 1), start);
    EXPECT_EQ(d0->GetYPointValue(firstRun + 1), 5);
    EXPECT_NE(m_dialog->Serie(1)->GetXPointValue(firstRun + 1), start);
    // The trigger fired once, on the run's first sample of 5.
    EXPECT_EQ(d0->m_dTriggerMark, start);
    EXPECT_EQ(m_dialog->Serie(1)->m_dTriggerMark, -1);
}

TEST_F(StepwatchSamplingTest, AFetchFailingMidRunStopsTheRun) {
    // Only command 147 is refused, so the start itself succeeds and the failure comes later,
    // during the run.
    ASSERT_NO_FATAL_FAILURE(StartSimulator({u"--refuse"_qs, u"147"_qs}));
    UseChannels({Channel("D0", ZQM_DATA_INT)});
    Dialogs().ExpectBox(platform::IDOK);
    Command(m_dialog.get(), CStepwatchDlg::ID_START);
    ASSERT_EQ(platform::WaitUntil([&] { return !Dialogs().Keys().isEmpty(); }, 10000),
              platform::WaitResult::Done);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210830"_qs});
    EXPECT_FALSE(m_dialog->IsSampling());
    // The first request of command 148 starts the sampling with 01; the second, 00, shows that the
    // controller is told to stop even after a failed fetch.
    EXPECT_EQ(Requests(148).value(1), u"00"_qs);
}

TEST_F(StepwatchSamplingTest, ClosingWhileSamplingStopsTheControllersSamplingFirst) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator({}));
    UseChannels({Channel("D0", ZQM_DATA_INT)});
    Command(m_dialog.get(), CStepwatchDlg::ID_START);
    ASSERT_TRUE(WaitForPoints(m_dialog.get(), 0, 2));
    // Nothing waits after the close: the stop request must already be recorded when close returns,
    // and exactly once.
    m_dialog->close();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_FALSE(m_dialog->IsSampling());
    EXPECT_EQ(Requests(148), (QStringList{u"01"_qs, u"00"_qs}));
}

TEST_F(StepwatchSamplingTest, AFullBufferSavesItsOlderHalfAndAFailedSaveStopsTheRunKeepingEveryPoint) {
    constexpr int kBuffer = 1200000;
    tagSequenceState state = m_dialog->CaptureState();
    state.channels = {Channel("D0", ZQM_DATA_INT), Channel("M0", ZQM_DATA_BOOL)};
    state.nBufferSize = kBuffer;
    state.bAutoSave = 1;
    for (int i = 0; i < kBuffer; ++i) {
        state.series[0].points.push_back({double(i) * 20, double(i)});
        // M0 gets a point at every second time, 600000 in all, so the two series differ in length
        // while covering the same span.
        if (i % 2 == 0)
            state.series[1].points.push_back({double(i) * 20, 1});
    }
    // A file stands where the folder of the automatic files must be.
    QDir().mkpath(DocumentFolder());
    QFile blocker(DocumentFolder() + u"/Sequence"_qs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_dialog->ApplyState(state);
    // Exactly 1200000 points already count as full. The older half is dropped only once it is
    // saved, so after the failed save all points remain.
    EXPECT_EQ(m_dialog->TrimBuffer(), SequenceTrim::saveFailed);
    EXPECT_EQ(m_dialog->Serie(0)->GetPointsCount(), size_t(kBuffer));

    // While sampling the failure ends the run with the path shown.
    state.series[0].points.resize(kBuffer - 1);
    // D0 is now one point short of full, so the run's first new point fills the buffer and sets
    // off the failing save.
    m_dialog->ApplyState(state);
    ASSERT_NO_FATAL_FAILURE(StartSimulator({}));
    Dialogs().ExpectBox(platform::IDOK);
    Command(m_dialog.get(), CStepwatchDlg::ID_START);
    ASSERT_EQ(platform::WaitUntil([&] { return !Dialogs().Keys().isEmpty(); }, 10000),
              platform::WaitResult::Done);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"211023"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(CStepwatchDlg::AutoSaveFolder()));
    EXPECT_FALSE(m_dialog->IsSampling());
    EXPECT_GE(m_dialog->Serie(0)->GetPointsCount(), size_t(kBuffer));

    QFile::remove(DocumentFolder() + u"/Sequence"_qs);
    m_dialog->ApplyState(state);
    // The state holds 1199999 points of D0; this one makes the buffer full again, now with the
    // folder free to be created.
    m_dialog->Serie(0)->AddPoint(double(kBuffer) * 20, 0);
    ASSERT_EQ(m_dialog->TrimBuffer(), SequenceTrim::trimmed);
    ASSERT_EQ(m_dialog->Serie(0)->GetPointsCount(), size_t(kBuffer / 2));
    // Values 0 to 599999 went to the file, so the first point kept has the value 600000. M0 is cut
    // at the same time, 600000 * 20 = 12000000 ms.
    EXPECT_EQ(m_dialog->Serie(0)->GetYPointValue(0), kBuffer / 2);
    EXPECT_EQ(m_dialog->Serie(1)->GetXPointValue(0), double(kBuffer / 2) * 20);
    const QStringList files = QDir(CStepwatchDlg::AutoSaveFolder()).entryList({u"*.data"_qs});
    ASSERT_EQ(files.size(), 1);
    tagSequenceState saved;
    // The folder's path already ends with its separator, so the file name is appended directly.
    ASSERT_EQ(LoadSequenceStateFile(CStepwatchDlg::AutoSaveFolder() + files[0], saved), 1);
    ASSERT_EQ(saved.series[0].points.size(), size_t(kBuffer / 2));
    EXPECT_EQ(saved.series[0].points.back().dValue, kBuffer / 2 - 1);
    EXPECT_EQ(m_dialog->TrimBuffer(), SequenceTrim::none);
}

} // namespace
