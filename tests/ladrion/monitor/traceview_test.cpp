// The trace view against the recording link: the start's checks and refusals, sample times, a second
// run, the trigger and its stop timer, a failing fetch, the toolbar edits and the trimming of long curves.
#include "tracefixture.h"
#include "widgetdriver.h"

#include "ladrion/monitor/elemgraphicmondoc.h"
#include "ladrion/monitor/elemgraphicmonview.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/shellglobals.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/tracedata.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QAction>
#include <QTest>

namespace {

class TraceViewTest : public TraceFixture {
protected:
    void SetUp() override {
        TraceFixture::SetUp();
        view = OpenNewTrace();
        ASSERT_NE(view, nullptr);
    }
    // Hides the fixture's function of the same name and fills in the view; the qualified call is
    // needed to reach the hidden one.
    void SetChannels(const std::vector<ChannelSpec>& channels) { TraceFixture::SetChannels(view, channels); }
    // Looks for the exact text anywhere in the link's log, so a test that repeats an action has to
    // clear the log in between.
    bool Sent(const QString& call) { return Link().calls.contains(call); }

    CElemGraphicMonView* view = nullptr;
};

// Seven of the nine cases are refused before the controller is configured; in the last two the
// link's own answer to the set or run call is the reason.
TEST_F(TraceViewTest, StartRefusalsSendNothingAndLeaveBothFlagsClear) {
    enum Arrange {
        OtherTrace,
        NoChannel,
        WordOfBits,
        BitOfWord,
        LocalBit,
        UnknownVariable,
        NoInfo,
        SetRefused,
        RunRefused
    };
    struct Case {
        Arrange arrange;
        const char* key;
        bool configured; // 146 was sent
    };
    const Case cases[] = {
        {OtherTrace, "1153", false},  {NoChannel, "210738", false}, {WordOfBits, "210291", false},
        {BitOfWord, "210291", false}, {LocalBit, "210291", false},  {UnknownVariable, "1151", false},
        {NoInfo, "85", false},        {SetRefused, "210827", true}, {RunRefused, "210828", true},
    };
    for (const Case& c : cases) {
        // Every case begins with one valid channel, an empty log and good results, so what the
        // switch changes is the sole cause of the refusal and nothing is left over from the case
        // before.
        SetChannels({{"D0", ZQM_DATA_INT}});
        Link().calls.clear();
        Link().result = Link().scopeSetResult = Link().scopeRunResult = 1;
        switch (c.arrange) {
        case OtherTrace:
            g_bTraceRunning = true;
            break;
        case NoChannel:
            SetChannels({});
            break;
        case WordOfBits:
            SetChannels({{"K4M0", ZQM_DATA_INT}});
            break;
        case BitOfWord:
            SetChannels({{"D100.1", ZQM_DATA_BOOL}});
            break;
        case LocalBit:
            SetChannels({{"LM0", ZQM_DATA_BOOL}});
            break;
        case UnknownVariable:
            SetChannels({{"Nope#00000001", ZQM_DATA_INT}});
            break;
        case NoInfo:
            Link().result = 0;
            break;
        case SetRefused:
            Link().scopeSetResult = 5;
            break;
        case RunRefused:
            Link().scopeRunResult = 5;
            break;
        }
        // NewBoxes also holds the boxes of earlier cases, so the count before the start marks
        // where this case's box begins.
        const int boxes = int(NewBoxes().size());
        Dialogs().ExpectBox(platform::IDOK);
        view->OnStartTrace();
        EXPECT_EQ(NewBoxes().mid(boxes), QStringList{QString::fromLatin1(c.key)}) << c.key;
        EXPECT_EQ(Sent(u"OscilloSetData 146 1"_qs), c.configured) << c.key;
        EXPECT_FALSE(view->IsRunning()) << c.key;
        // In the first case the test itself set the flag for another trace, and the refused start
        // must leave it set. In the others it must be clear.
        EXPECT_EQ(g_bTraceRunning, std::string(c.key) == "1153") << c.key;
        g_bTraceRunning = false;
    }
}

// An accepted period of 3 means three steps of 0.125 ms. The toolbar holds whole milliseconds from
// 1 up and shows 1, while the points keep the exact 0.375 ms.
TEST_F(TraceViewTest, AcceptedPeriodSetsTheTimesAndASecondRunContinuesWithAStep) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    Link().scopeAcceptedPeriod = 3; // 0.375 ms where 20 ms was asked
    // Queued before the start, so the block is there when the view first fetches.
    QueueSamples(Link(), 0, {{1}, {2}, {3}, {4}});
    ASSERT_TRUE(view->RunCommand(CElemGraphicMonView::ID_START));
    EXPECT_TRUE(Sent(u"OscilloSetData 146 1"_qs));
    EXPECT_TRUE(Sent(u"OscilloSetData 148 1"_qs));
    EXPECT_EQ(view->GetPeriod(), 1);
    EXPECT_EQ(view->EditText(CElemGraphicMonView::ID_PERIOD_EDIT), u"1"_qs);
    ASSERT_TRUE(g_bTraceRunning);
    // Download is refused while the trace samples.
    Dialogs().ExpectBox(platform::IDOK);
    TriggerCommand(frameid::kDownload);
    EXPECT_EQ(NewBoxes(), QStringList{u"1156"_qs});
    // A period typed while sampling returns to the running one.
    view->OnPeriodEdited(u"7"_qs);
    EXPECT_EQ(view->GetPeriod(), 1);
    CChartLineSerie* serie = view->GetSerie(0);
    ASSERT_TRUE(WaitPlotted(view, 0, 4));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(serie->GetXPointValue(i), 0.375 * double(i));
    ASSERT_TRUE(view->RunCommand(CElemGraphicMonView::ID_STOP));
    EXPECT_TRUE(Sent(u"OscilloSetData 148 0"_qs));
    EXPECT_FALSE(g_bTraceRunning);
    EXPECT_FALSE(view->IsRunning());

    // The next run starts 1000 ms after the last point, with a step where the value changed.
    QueueSamples(Link(), 0, {{9}, {9}});
    ASSERT_TRUE(view->RunCommand(CElemGraphicMonView::ID_START));
    // Seven points are four from the first run, one that repeats the old value and two new
    // samples.
    ASSERT_TRUE(WaitPlotted(view, 0, 7));
    view->StopTrace();
    // The first run ended at 3 x 0.375 = 1.125 ms, which puts the new start at 1001.125. The old
    // value 4 and the new value 9 share that time and draw an upright step; the second sample
    // follows 0.375 ms later.
    EXPECT_DOUBLE_EQ(serie->GetXPointValue(4), 1001.125);
    EXPECT_EQ(serie->GetYPointValue(4), 4);
    EXPECT_DOUBLE_EQ(serie->GetXPointValue(5), 1001.125);
    EXPECT_EQ(serie->GetYPointValue(5), 9);
    EXPECT_DOUBLE_EQ(serie->GetXPointValue(6), 1001.5);
}

// D0 stands at 500 from the first sample on, so a trigger that looked at the wrong channel would
// fire too early and mark the wrong curve.
TEST_F(TraceViewTest, TriggerMarksItsSampleAndStopsTheRunByTheTimer) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs, u"D1"_qs}));
    view->SetTrigger({1, 1, 0, 100, 1, 1}); // D1 > 100, stop 1 s later
    QueueSamples(Link(), 0, {{500, 50}, {500, 150}, {500, 160}});
    ASSERT_TRUE(view->RunCommand(CElemGraphicMonView::ID_START));
    ASSERT_TRUE(WaitPlotted(view, 1, 3));
    EXPECT_TRUE(view->IsTriggered());
    // D1 passes 100 between samples 0 and 1 (50, then 150). The later 160 is also above 100, but
    // the mark stays at the first hit.
    EXPECT_EQ(view->GetSerie(1)->m_dTriggerMark, 20); // sample 1 at 20 ms
    // A curve without a mark has -1 here, which can't be mistaken for a time since those begin at
    // 0.
    EXPECT_EQ(view->GetSerie(0)->m_dTriggerMark, -1);
    EXPECT_TRUE(view->StopTimer().isActive());
    EXPECT_EQ(view->StopTimer().interval(), 1000);
    // Nothing in the test stops the trace, so the end of the run has to come from the timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsRunning(); }, 3000));
    EXPECT_FALSE(g_bTraceRunning);

    // A trigger on a channel that no longer exists is cleared at start.
    view->SetTrigger({1, 5, 2, 3, 0, 0});
    // With two channels, index 5 points at nothing. The start is not refused for it: the trigger
    // is switched off, its channel goes back to 0 and the run begins.
    ASSERT_TRUE(view->RunCommand(CElemGraphicMonView::ID_START));
    view->StopTrace();
    EXPECT_EQ(view->GetTrigger().bEnable, 0u);
    EXPECT_EQ(view->GetTrigger().nChannel, 0u);
}

// The start itself succeeds, and the failure arrives with a later fetch while the event loop runs.
// The answer to the box is therefore queued before the start, and the test waits for the run to
// end before it reads the boxes.
TEST_F(TraceViewTest, AFailingFetchStopsTheRunThenTellsIt) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    Link().fetchResult = 6;
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(view->RunCommand(CElemGraphicMonView::ID_START));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsRunning(); }, 3000));
    EXPECT_TRUE(Sent(u"OscilloSetData 148 0"_qs));
    EXPECT_FALSE(g_bTraceRunning);
    EXPECT_EQ(NewBoxes(), QStringList{u"210830"_qs});
}

// Periods are held between 1 and 1000: 0 becomes 1 and 5000 becomes 1000. Text that is no number
// counts as 0 and so also gives 1. The 250 comes last because the stored period is checked against
// it below.
TEST_F(TraceViewTest, ToolbarEditsKeepTheirLimitsAndTheDivisionIsStored) {
    const struct {
        const char* typed;
        int period;
    } periods[] = {{"0", 1}, {"5000", 1000}, {"abc", 1}, {"250", 250}};
    for (const auto& p : periods) {
        view->OnPeriodEdited(QString::fromLatin1(p.typed));
        EXPECT_EQ(view->GetPeriod(), p.period) << p.typed;
        EXPECT_EQ(view->EditText(CElemGraphicMonView::ID_PERIOD_EDIT), QString::number(p.period));
    }
    // A span of 0 is not taken; both the view and its edit box show 1000 afterwards.
    view->OnSpanEdited(u"0"_qs);
    EXPECT_EQ(view->GetTimeDiv(), 1000);
    EXPECT_EQ(view->EditText(CElemGraphicMonView::ID_SPAN_EDIT), u"1000"_qs);
    view->OnSpanEdited(u"200"_qs);
    EXPECT_EQ(view->GetTimeDiv(), 200);
    // The edits change the view, and this call carries them into the document's trace data, from
    // which a save would take them.
    view->StoreToTraceData(false);
    EXPECT_EQ(view->GetDoc()->GetTraceData()->m_nTimeDiv, 200u);
    EXPECT_EQ(view->GetDoc()->GetTraceData()->m_nPeriod, 250u);
}

// The full curve sets the time of the cut and every curve is cut at that time, not at half of its
// own points, so the curves still cover the same span.
TEST_F(TraceViewTest, ACurveAtThePointsLimitDropsTheOlderHalfOfEveryCurve) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs, u"D1"_qs}));
    // Has to equal the view's own limit; with fewer points nothing would be trimmed.
    const std::size_t limit = 3600000;
    std::vector<double> x(limit), y(limit, 1.0);
    for (std::size_t i = 0; i < limit; ++i)
        x[i] = double(i);
    view->GetSerie(0)->AddPoints(x.data(), y.data(), limit);
    const double other[] = {0, 1799998, 1799999, 2000000};
    const double values[] = {1, 2, 3, 4};
    view->GetSerie(1)->AddPoints(other, values, 4);
    // Called directly, since the points went straight into the series and not through a run.
    view->TrimSeries();
    // Times equal indexes here, so keeping 1799999 to 3599999 leaves 1800001 points, one more than
    // half.
    EXPECT_EQ(view->GetSerie(0)->GetPointsCount(), limit / 2 + 1);
    EXPECT_EQ(view->GetSerie(0)->GetXPointValue(0), 1799999);
    // The times 0 and 1799998 lie before the cut and go; 1799999 lies exactly on it and stays,
    // together with 2000000.
    ASSERT_EQ(view->GetSerie(1)->GetPointsCount(), 2u);
    EXPECT_EQ(view->GetSerie(1)->GetXPointValue(0), 1799999);
}

} // namespace
