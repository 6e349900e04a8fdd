// The trajectory view driven in process: its curves, bands, gains, axes, trigger, list and commands with
// points appended by the test, and its recording from the pymodbus slave on a pty pair.

#include "binfolder.h"
#include "toolsfixture.h"
#include "trajectorytestmodule.h"

#include "fakemodule.h"
#include "modaldriver.h"
#include "pymodbusslaveprocess.h"
#include "socatptypair.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/trajectory/oscchanneldlg.h"
#include "tools/qelm/trajectory/osctriggerdlg.h"
#include "tools/qelm/trajectory/viewtrajectory.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/mytoolbar.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/messagebox.h"
#include "platform/serialpath.h"
#include "platform/wait.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <memory>

using namespace qelm;

namespace {

// UseLink ties this number to a device path, so the machine needs no real port 7.
constexpr int kCom = 7;

// Copies the curve out as plain pairs of time and value, which can be compared with == and kept
// while the series goes on growing or is cleared.
std::vector<std::pair<double, double>> PointsOf(const CChartLineSerie* serie) {
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k < serie->GetPointsCount(); ++k)
        points.emplace_back(serie->GetXPointValue(k), serie->GetYPointValue(k));
    return points;
}

// Holds one module of three groups, the application object and at most one view. A test fills the
// trajectory group with AddChannels, calls Open and then drives the view through its commands; a
// test that records also needs UseLink and something answering at the other end before StartCycle.
class TrajectoryViewTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        g_language.LoadStringData(LanguageFolder() + u"/1033.lang"_qs);
        m_app = std::make_unique<CQelmApp>();
        // A ramp at 0x10, a sine at 0x11 (signed), a register no slave serves, a four-channel group at 0x20.
        m_module.m_nStation = 1;
        // The order matters: AddChannels names parameters by their group and index in this list,
        // and Trajectory() takes the third group. The second group has four channels, which gives
        // the tests a parameter that must be bound to one of them.
        m_module.m_arrGroups = {
            TestGroup(1, 0, 1,
                      {TestParam(0x10, u"R"_qs), TestParam(0x11, u"S"_qs, 1), TestParam(0x2000, u"X"_qs)}),
            TestGroup(2, 1, 4, {TestParam(0x20, u"T"_qs)}),
            TestGroup(3, 3, 1, {}),
        };
    }
    void TearDown() override {
        // The view goes first because it holds bare pointers to m_module and into its groups, and
        // it may still be recording if an assertion ended the test early. The port is closed next,
        // so that no link stays open for the following test.
        m_view.reset();
        CCommunicater::Instance().ClosePort(false);
        m_app.reset();
        ToolsFixture::TearDown();
    }

    // Found by position and not by kind, so a test that loads another module has to move its
    // trajectory group to index 2. The view's m_pGroup points into m_arrGroups as well, which
    // therefore must not be resized while a view is open.
    CFunGroup& Trajectory() { return m_module.m_arrGroups[2]; }

    // Channels of the trajectory group from module parameters (group index, parameter index, channel).
    void AddChannels(std::initializer_list<std::tuple<int, int, int>> channels) {
        for (const auto& [group, index, channel] : channels) {
            // A copy, so that binding a channel leaves the module's own parameter as it was. The
            // tests pass 0 for the one-channel group; in the four-channel group the numbers count
            // from 1, so 4 is the channel the list calls CH3.
            CFunParameter p = m_module.m_arrGroups[group].m_arrParams[index];
            p.m_wChannel = std::uint16_t(channel);
            // Runs before the append, when the size is still the index the new channel will get:
            // the first channel takes default colour 0, the second colour 1.
            p.m_nColor =
                std::int32_t(ColorRefFromColor(DefaultSerieColour(int(Trajectory().m_arrParams.size()))));
            Trajectory().m_arrParams.append(p);
        }
    }

    // The view gets its module and group before it is shown. Waiting until the window is exposed
    // matters to the tests that send mouse and key events or turn a time into a screen position,
    // since these need a window that is laid out.
    CViewTrajectory& Open() {
        m_view = std::make_unique<CViewTrajectory>();
        m_view->m_pModule = &m_module;
        m_view->m_pGroup = &Trajectory();
        m_view->m_nGroupNumber = Trajectory().m_nNumber;
        m_view->resize(900, 600);
        m_view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        return *m_view;
    }

    // A reply time-out of one second, so that a slow machine does not end a recording; 250 ms (choice 0)
    // where the test waits for silence.
    void UseLink(const QString& device, int timeoutChoice = 2) {
        // The device path and the port settings belong to the process and not to the view, so both
        // have to be in place before StartCycle opens the port.
        platform::SetSerialDevicePath(kCom, device);
        tagSerialInfo line;
        line.nPort = kCom;
        line.nBaudRate = 19200;
        line.nDataBits = 8;
        line.SetStopBitCode(0);
        line.nParity = 2;
        line.SetReplyTimeoutChoice(timeoutChoice);
        CCommunicater::Instance().SetPortSettings(&line);
    }

    // A person's double click on the list's cell (a click, then the second press), the text typed into the
    // editor it opens, and Enter.
    void TypeIntoCell(int row, int column, const QString& text) {
        CTipListCtrl* list = m_view->List();
        const QRect cell = list->visualRect(list->model()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // The editor is found by its object name, which is the number IDC_EDITOR as text. If the
        // double click opened none, the assertion leaves only this helper, and the calling test
        // runs on.
        auto* editor = list->viewport()->findChild<QLineEdit*>(QString::number(CViewTrajectory::IDC_EDITOR));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Carries out a pending deleteLater of the closed editor. Otherwise the old editor could
        // still be a child of the viewport, and the next call's findChild might return it instead
        // of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Points are recorded 100 ms apart, so the longest wait, twenty ticks, takes about two
    // seconds. The limit of 15 seconds leaves room for a slow machine, and running into it gives
    // false instead of a hanging test.
    bool WaitTicks(quint32 ticks) {
        return platform::WaitUntil([&] { return m_view->TickCount() >= ticks; }, 15000) ==
               platform::WaitResult::Done;
    }

    // Members are destroyed in reverse order, so the view declared last goes before the module it
    // points to, even without TearDown.
    std::unique_ptr<CQelmApp> m_app;
    CQelmModuleData m_module;
    std::unique_ptr<CViewTrajectory> m_view;
};

// A shipped module's trajectory group: every channel shows on the black chart in a colour of its own, and
// the list's check box column is 24 pixels whatever the header's minimum.
TEST_F(TrajectoryViewTest, AShippedTrajectoryGroupShowsEveryChannelAndANarrowCheckColumn) {
    // Replaces the groups from SetUp with those of the shipped definition; 1 is the result for
    // success.
    ASSERT_EQ(m_module.LoadDefinition(ladrion::test::ConfigFile(u"qelm/101.module"_qs)), 1);
    int trajectory = -1;
    for (qsizetype g = 0; g < m_module.m_arrGroups.size(); ++g)
        if (m_module.m_arrGroups[g].m_nKind == 3)
            trajectory = int(g);
    ASSERT_GE(trajectory, 0);
    // Trajectory() reads index 2, so the group found by its kind is moved there.
    std::swap(m_module.m_arrGroups[2], m_module.m_arrGroups[trajectory]);
    ASSERT_GE(Trajectory().m_arrParams.size(), 2);
    CViewTrajectory& view = Open();
    QSet<QRgb> colours;
    for (int k = 0; k < int(Trajectory().m_arrParams.size()); ++k) {
        const QColor colour = view.Serie(k)->GetColor();
        // On a black background the brightest component decides: a dark blue of (0, 0, 80) would
        // fail, while (0, 0, 200) passes.
        EXPECT_GT(std::max({colour.red(), colour.green(), colour.blue()}), 96) << k;
        colours.insert(colour.rgb());
    }
    // The set drops duplicates, so its size falls short of the channel count as soon as two
    // channels share a colour.
    EXPECT_EQ(colours.size(), Trajectory().m_arrParams.size());
    EXPECT_EQ(view.List()->columnWidth(CViewTrajectory::COL_SHOW), 24);
}

TEST_F(TrajectoryViewTest, BandsAndAutomaticGains) {
    AddChannels({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 2}});
    // A negative gain draws the curve upside down. Fitting has to change its size and keep its
    // sign, which the -23 below checks.
    Trajectory().m_arrParams[3].m_dScale = -1;
    CViewTrajectory& view = Open();
    // The four channels share the height from -10000 to 10000 in bands of 5000, the first on top.
    // Each offset is the middle of its band, so the top band from 5000 to 10000 gives 7500.
    const double offsets[] = {7500, 2500, -2500, -7500};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.Serie(i)->m_dOffset, offsets[i]) << i;
    view.Serie(0)->AddPoint(0, -100);
    view.Serie(0)->AddPoint(100, 50);
    view.Serie(1)->AddPoint(0, 7); // constant
    view.Serie(1)->AddPoint(100, 7);
    view.Serie(3)->AddPoint(0, 100);
    view.Serie(3)->AddPoint(100, 20);
    view.Command(CViewTrajectory::ID_FIT)->trigger();
    // The largest magnitude is fitted to 92% of half a band: 2500 * 0.92 = 2300, and 2300 / 100 =
    // 23. For channel 0 that magnitude comes from the lowest value, -100, and not from the
    // highest, 50. A constant or empty curve gets 1.
    EXPECT_DOUBLE_EQ(view.Serie(0)->m_dScale, 23.0);
    EXPECT_DOUBLE_EQ(view.Serie(1)->m_dScale, 1.0);
    EXPECT_DOUBLE_EQ(view.Serie(2)->m_dScale, 1.0); // no points
    EXPECT_DOUBLE_EQ(view.Serie(3)->m_dScale, -23.0);
    EXPECT_EQ(view.List()->item(0, CViewTrajectory::COL_GAIN)->text(), u"23.000000"_qs);
    EXPECT_TRUE(m_app->IsModified());

    // Split off: every offset 0 and the whole height as target.
    view.Command(CViewTrajectory::ID_SPLIT)->trigger();
    EXPECT_EQ(view.Serie(2)->m_dOffset, 0.0);
    // With the split off the same rule works on half the whole height: 10000 * 0.92 / 100 = 92.
    // The split command recalculates the gain itself, as no second fit is triggered here.
    EXPECT_DOUBLE_EQ(view.Serie(0)->m_dScale, 92.0);
    double minimum = 0, maximum = 0;
    view.ValueAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, -10000.0);
    EXPECT_EQ(maximum, 10000.0);
}

TEST_F(TrajectoryViewTest, AGroupWithoutChannelsAndTheArrowKeys) {
    CViewTrajectory& view = Open();
    double minimum = 0, maximum = 0;
    view.ValueAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, -10000.0);
    EXPECT_EQ(maximum, 10000.0);
    view.Command(CViewTrajectory::ID_FIT)->trigger();
    view.TimeAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 10000.0);

    QCursor::setPos(view.Chart()->mapToGlobal(view.Chart()->rect().center()));
    // Right moves the window towards earlier times. It already starts at 0, the lowest time
    // allowed, so nothing moves.
    QTest::keyClick(view.Chart(), Qt::Key_Right);
    view.TimeAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 10000.0);
    // One key press moves the window by a tenth of its span: 1000 of 10000 ms here, and 2000 of
    // 20000 on the value axis further down.
    QTest::keyClick(view.Chart(), Qt::Key_Left);
    view.TimeAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, 1000.0);
    // A full step from 500 would end at -500. The window stops at 0 and keeps its width of 10000
    // instead of being cut to 9500.
    view.TimeAxis()->SetMinMax(500, 10500);
    QTest::keyClick(view.Chart(), Qt::Key_Right);
    view.TimeAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 10000.0);
    QTest::keyClick(view.Chart(), Qt::Key_Up);
    view.ValueAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, -12000.0);

    // Starting, the trigger and export need a channel.
    Dialogs().ExpectBox(platform::IDOK);
    // The answers are queued ahead of the commands because a message box is modal: the call that
    // opens it does not return until the box is answered.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    view.StartCycle();
    view.Command(CViewTrajectory::ID_TRIGGER)->trigger();
    view.Command(CViewTrajectory::ID_EXPORT)->trigger();
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210738"_qs, u"210738"_qs, u"210738"_qs}));
    EXPECT_FALSE(view.m_bRunning);
}

TEST_F(TrajectoryViewTest, TrimmingKeepsThePointsAfterTheMillionthOfTheFullSeries) {
    AddChannels({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    CViewTrajectory& view = Open();
    view.Serie(2)->SetVisible(false);
    // Series 0 is filled to exactly kMaxPoints, which is enough to make TrimBuffers act. With a
    // point every 10 ms, index 1,000,000 lies at 10,000,000 ms.
    std::vector<double> x(CViewTrajectory::kMaxPoints), y(CViewTrajectory::kMaxPoints);
    for (std::size_t k = 0; k < x.size(); ++k) {
        x[k] = double(k) * 10;
        y[k] = double(k % 1000);
    }
    // Drawn once, after all points are in.
    view.Chart()->EnableRefresh(false);
    view.Serie(0)->AddPoints(x.data(), y.data(), x.size());
    // Series 1 every 25 ms from 5 ms on: the point nearest to 9,999,990 ms is the one at 9,999,980.
    std::vector<double> x1, y1;
    for (double t = 5; t < 12'000'000; t += 25) {
        x1.push_back(t);
        y1.push_back(1);
    }
    view.Serie(1)->AddPoints(x1.data(), y1.data(), x1.size());
    view.Serie(2)->AddPoints(x.data(), y.data(), 10);
    view.TrimBuffers();
    view.Chart()->EnableRefresh(true);
    // The full series loses its first kKeptFrom points, up to 9,999,990 ms, and that time is then
    // the cut for the other visible series. There 9,999,980 is 10 ms away and 10,000,005 is 15 ms
    // away, so the nearer point is the last one dropped and 10,000,005 the first one kept.
    ASSERT_EQ(view.Serie(0)->GetPointsCount(), CViewTrajectory::kMaxPoints - CViewTrajectory::kKeptFrom);
    EXPECT_EQ(view.Serie(0)->GetXPointValue(0), 10'000'000.0);
    EXPECT_EQ(view.Serie(1)->GetXPointValue(0), 10'000'005.0);
    EXPECT_EQ(view.Serie(2)->GetPointsCount(), 10u); // hidden: untouched
}

TEST_F(TrajectoryViewTest, DeletingChannelZeroMovesTheOthersUp) {
    AddChannels({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    CViewTrajectory& view = Open();
    // Pointers taken before the deletion show that the series objects themselves move up with
    // their colour and points, and that their m_nChannelIndex follows the new place.
    CChartLineSerie* second = view.Serie(1);
    CChartLineSerie* third = view.Serie(2);
    second->SetColor(QColor(1, 2, 3));
    second->AddPoint(5, 6);
    third->AddPoint(7, 8);
    view.List()->setCurrentCell(0, 1);
    Dialogs().ExpectBox(platform::IDYES);
    view.Command(CViewTrajectory::ID_DELETE_CHANNEL)->trigger();
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"1019"_qs}));
    EXPECT_EQ(view.Serie(0), second);
    EXPECT_EQ(view.Serie(1), third);
    EXPECT_EQ(second->m_nChannelIndex, 0);
    EXPECT_EQ(third->m_nChannelIndex, 1);
    EXPECT_EQ(view.Serie(0)->GetColor(), QColor(1, 2, 3));
    EXPECT_EQ(PointsOf(view.Serie(1)), (std::vector<std::pair<double, double>>{{7, 8}}));
    // The place freed at the end holds a hidden series without points, so nothing of the deleted
    // channel stays on the chart.
    EXPECT_FALSE(view.Serie(2)->IsVisible());
    EXPECT_EQ(view.Serie(2)->GetPointsCount(), 0u);
    ASSERT_EQ(Trajectory().m_arrParams.size(), 2);
    EXPECT_EQ(Trajectory().m_arrParams[0].m_wAddress, 0x11);
    EXPECT_EQ(view.List()->rowCount(), 2);
    // Two channels are left, so each band is 10000 high and the upper one is centred on 5000.
    EXPECT_EQ(view.Serie(0)->m_dOffset, 5000.0);
}

TEST_F(TrajectoryViewTest, TypedGainsAndDivisions) {
    AddChannels({{0, 0, 0}});
    CViewTrajectory& view = Open();
    // A gain has a magnitude of at least 0.000001 and keeps its sign, so -0.0000001 becomes
    // -0.000001. Text that is no number counts as 0; it comes after 2.5, so that an entry which
    // merely left the old gain in place would be noticed.
    const std::pair<QString, double> gains[] = {
        {u"0"_qs, 0.000001}, {u"-0.0000001"_qs, -0.000001}, {u"2.5"_qs, 2.5}, {u"abc"_qs, 0.000001}};
    for (const auto& [text, gain] : gains) {
        TypeIntoCell(0, CViewTrajectory::COL_GAIN, text);
        EXPECT_DOUBLE_EQ(view.Serie(0)->m_dScale, gain) << text.toStdString();
    }
    EXPECT_EQ(view.List()->item(0, CViewTrajectory::COL_GAIN)->text(), u"0.000001"_qs);

    // Two unusable entries come before a good one, and the check is that 250 still takes hold
    // after them: ten divisions of 250 ms make a span of 2500.
    for (const QString& text : {u"0"_qs, u"abc"_qs, u"250"_qs}) {
        view.DivisionBox()->SetText(text);
        emit view.DivisionBox()->committed(text);
    }
    double minimum = 0, maximum = 0;
    view.TimeAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(maximum - minimum, 2500.0);
    // A 0 falls back to 1000 ms per division in the box. After SyncData(true) the group has it
    // too: m_nTimeSpan holds one division, not the width of the window.
    view.DivisionBox()->SetText(u"0"_qs);
    emit view.DivisionBox()->committed(u"0"_qs);
    EXPECT_EQ(view.DivisionBox()->GetText(), u"1000"_qs);
    view.SyncData(true);
    EXPECT_EQ(Trajectory().m_nTimeSpan, 1000);
}

TEST_F(TrajectoryViewTest, ChannelsAddedThroughTheDialogUpToEight) {
    CViewTrajectory& view = Open();
    // The dialog is modal and trigger() returns only after it closes, so the answer has to be set
    // up first.
    AnswerNextModal([](QWidget* d) {
        Control<QComboBox>(d, COscChannelDlg::IDC_GROUP)->setCurrentIndex(1);
        Control<QComboBox>(d, COscChannelDlg::IDC_PARAMETER)->setCurrentIndex(3);
        Press(d, CScrollDialog::IDOK);
    });
    view.Command(CViewTrajectory::ID_ADD_CHANNEL)->trigger();
    ASSERT_EQ(Trajectory().m_arrParams.size(), 1);
    // Index 3 in the box is the fourth channel. m_wChannel counts from 1 and stores 4, while the
    // name in the list counts from 0 and says CH3.
    EXPECT_EQ(Trajectory().m_arrParams[0].m_wChannel, 4);
    EXPECT_EQ(view.List()->item(0, CViewTrajectory::COL_NAME)->text(), u"T-T-CH3"_qs);
    EXPECT_TRUE(view.Serie(0)->IsVisible());
    EXPECT_EQ(view.Serie(0)->GetColor(), DefaultSerieColour(0));
    for (int i = 1; i < CViewTrajectory::kSeries; ++i) {
        // The other seven accept the dialog as it opens and may name the same register again: the
        // limit is on the number of channels, not on different ones.
        AnswerNextModal([](QWidget* d) { Press(d, CScrollDialog::IDOK); });
        view.Command(CViewTrajectory::ID_ADD_CHANNEL)->trigger();
    }
    ASSERT_EQ(Trajectory().m_arrParams.size(), 8);
    EXPECT_EQ(view.Serie(7)->GetColor(), DefaultSerieColour(7));
    // With eight channels the first entry of the channel menu is disabled, while the view's own
    // command still runs and answers with a message box.
    EXPECT_FALSE(view.ChannelMenu(0)->actions().first()->isEnabled());
    Dialogs().ExpectBox(platform::IDOK);
    view.Command(CViewTrajectory::ID_ADD_CHANNEL)->trigger();
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210858"_qs}));
}

TEST_F(TrajectoryViewTest, RecordsTheRampAndContinuesAfterARestart) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    // The slave sits at one end of the pair and the view opens the other. It has to be ready
    // before StartCycle, which probes the module first.
    PymodbusSlave slave({pair.Second(), u"--ramp"_qs, u"0x10"_qs, u"--sine"_qs, u"0x11"_qs});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    UseLink(pair.First());
    // The ramp, the sine, a register the slave refuses, and the sine hidden with a trigger on it.
    AddChannels({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    CViewTrajectory& view = Open();
    view.StartCycle();
    ASSERT_TRUE(view.m_bRunning);
    // During a recording no channel can be added and OnUpdateCycle(true) returns false; once a run
    // is over it returns true, as the link failure test checks.
    EXPECT_FALSE(view.Command(CViewTrajectory::ID_ADD_CHANNEL)->isEnabled());
    EXPECT_FALSE(view.OnUpdateCycle(true));
    ASSERT_TRUE(WaitTicks(20));
    view.StopCycle();
    // Stopping gives the port back, so no open may be left on the count.
    EXPECT_EQ(CCommunicater::Instance().OpenCount(), 0);
    const auto ramp = PointsOf(view.Serie(0));
    ASSERT_GE(ramp.size(), 20u);
    for (std::size_t k = 0; k < ramp.size(); ++k) {
        // The times are exact multiples of 100 from 0 on, so the point with index 5 lies at 500,
        // however late its reply came in.
        EXPECT_EQ(ramp[k].first, 100.0 * double(k));
        if (k > 0) {
            // The ramp rises by about ten between two ticks, so equal neighbours would mean that
            // an old value was recorded twice.
            EXPECT_GT(ramp[k].second, ramp[k - 1].second) << k;
        }
    }
    // The parameter's format is signed. Read as unsigned, a register holding -1 would come out as
    // 65535 and fail the upper bound.
    for (const auto& [t, v] : PointsOf(view.Serie(1)))
        EXPECT_TRUE(v >= -1 && v <= 2001) << v;
    EXPECT_EQ(view.Serie(2)->GetPointsCount(), 0u); // its request fails every tick
    EXPECT_EQ(view.List()->item(0, CViewTrajectory::COL_LAST)->text(),
              QString::number(qint64(ramp.back().second)));

    // A restart continues a second after the last point, with a step where the value moved on.
    const double last = ramp.back().first;
    const double lastValue = ramp.back().second;
    view.Serie(1)->SetVisible(false);
    QTest::qWait(50); // the ramp moves on by one every 10 ms
    view.StartCycle();
    // Relies on the tick count starting over with StartCycle. A count that ran on from the twenty
    // ticks before would end this wait at once, with too few new points for the checks below.
    ASSERT_TRUE(WaitTicks(3));
    view.StopCycle();
    const auto again = PointsOf(view.Serie(0));
    ASSERT_GT(again.size(), ramp.size() + 2);
    // If the first run ended at 1900 ms, the restart adds the old value at 2900, the new value at
    // 2900 and the next one at 3000. The two points at the same time draw the step as a vertical
    // line.
    EXPECT_EQ(again[ramp.size()], std::make_pair(last + 1000, lastValue));
    EXPECT_EQ(again[ramp.size() + 1].first, last + 1000);
    EXPECT_GT(again[ramp.size() + 1].second, lastValue);
    EXPECT_EQ(again[ramp.size() + 2].first, last + 1100);
}

TEST_F(TrajectoryViewTest, CursorAndHoverReadouts) {
    AddChannels({{0, 0, 0}, {0, 1, 0}});
    CViewTrajectory& view = Open();
    for (const auto& [t, v] : {std::pair{0.0, 10.0}, {100.0, 20.0}, {200.0, 35.0}, {300.0, 50.5}})
        view.Serie(0)->AddPoint(t, v);
    // The fit gives channel 0 a gain of about 91 (5000 * 0.92 / 50.5). The cells below still show
    // the values as recorded, so the gain must not reach the read-outs.
    view.Command(CViewTrajectory::ID_FIT)->trigger();
    // No point lies at 290, so the nearest one, at 300, is read. Cursor 0 stands to the right of
    // cursor 1, yet the first column shows the earlier time and the differences are positive: 300
    // - 100 = 200, and 50.5 - 20 = 30.5, shown as 30.
    view.Cursor(0)->SetValue(290);
    view.Cursor(1)->SetValue(100);
    // Showing the cursors again reads them out.
    view.Command(CViewTrajectory::ID_CURSORS)->trigger();
    view.Command(CViewTrajectory::ID_CURSORS)->trigger();
    const auto cell = [&](int column) { return view.List()->item(0, column)->text(); };
    EXPECT_EQ(cell(CViewTrajectory::COL_CURSOR1), u"100,20"_qs);
    EXPECT_EQ(cell(CViewTrajectory::COL_CURSOR2), u"300,50"_qs);
    EXPECT_EQ(cell(CViewTrajectory::COL_TIME_DIFF), u"200"_qs);
    EXPECT_EQ(cell(CViewTrajectory::COL_VALUE_DIFF), u"30"_qs);
    EXPECT_EQ(cell(CViewTrajectory::COL_LAST), u"50"_qs);
    EXPECT_EQ(cell(CViewTrajectory::COL_MIN), u"10"_qs);
    EXPECT_EQ(cell(CViewTrajectory::COL_MAX), u"50"_qs);
    EXPECT_EQ(view.List()->item(1, CViewTrajectory::COL_CURSOR1)->text(), QString());

    // Over the point at 200 ms the read-out names it; channel 1 has none near.
    const CChartAxis* axis = view.TimeAxis();
    const int y = view.Chart()->GetPlottingRect().top + 20;
    // Two pixels beside a point still count as over it. At 250 ms, halfway between two points, the
    // read-out is empty.
    QTest::mouseMove(view.Chart(), QPoint(int(axis->ValueToScreen(200)) + 2, y));
    EXPECT_EQ(view.HoverText(), u"X=200\nCH0=35\nCH1=--"_qs);
    QTest::mouseMove(view.Chart(), QPoint(int(axis->ValueToScreen(250)), y));
    EXPECT_EQ(view.HoverText(), QString());

    // This third switch hides the cursors again, and their cells are emptied rather than left with
    // old readings.
    view.Command(CViewTrajectory::ID_CURSORS)->trigger();
    EXPECT_EQ(cell(CViewTrajectory::COL_CURSOR1), QString());
    EXPECT_EQ(cell(CViewTrajectory::COL_VALUE_DIFF), QString());
}

TEST_F(TrajectoryViewTest, ExportAndImportRoundTripInCsvAndData) {
    // The third channel reads channel 3 of the four-channel group.
    AddChannels({{0, 0, 0}, {0, 1, 0}, {1, 0, 4}});
    CViewTrajectory& view = Open();
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 5 + i; ++k)
            view.Serie(i)->AddPoint(100.0 * k, double((i + 1) * k * k) - 3);
    // The curves have 5, 6 and 7 points, so the columns of the file differ in length. The last
    // time, 600, is the end of the time axis expected after the import.
    view.Command(CViewTrajectory::ID_FIT)->trigger();
    // Takes down address, channel, colour, gain and points of each listed channel, so one
    // comparison covers the module's parameters and the series together.
    const auto snapshot = [&] {
        std::vector<std::tuple<int, int, QColor, double, std::vector<std::pair<double, double>>>> channels;
        for (int i = 0; i < view.List()->rowCount(); ++i)
            channels.emplace_back(Trajectory().m_arrParams[i].m_wAddress,
                                  Trajectory().m_arrParams[i].m_wChannel, view.Serie(i)->GetColor(),
                                  view.Serie(i)->m_dScale, PointsOf(view.Serie(i)));
        return channels;
    };
    const auto before = snapshot();
    const QString csv = TempPath(u"rec.csv"_qs);
    // The second CSV filter gives UTF-8 with a byte order mark, which the check of the first bytes
    // expects.
    Dialogs().ExpectPrompt({true, csv, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    view.Command(CViewTrajectory::ID_EXPORT)->trigger();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The number after the colon is channel * 65536 + address: 4 * 65536 + 32 = 262176 for the
    // third channel, and the bare addresses 16 and 17 for the two with channel 0.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFTime(ms),R-R:16,Time(ms),S-S:17,Time(ms),T-T-CH3:262176\r\n"));
    file.close();

    Dialogs().ExpectBox(platform::IDYES);
    view.Command(CViewTrajectory::ID_CLEAR)->trigger();
    EXPECT_EQ(view.Serie(0)->GetPointsCount(), 0u);
    Dialogs().ExpectPrompt({true, csv, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view.Command(CViewTrajectory::ID_IMPORT)->trigger();
    // Colour and gain are compared too, although the columns hold only times and values. At the
    // export the channels had their default colours and fitted gains.
    EXPECT_EQ(snapshot(), before);
    double minimum = 0, maximum = 0;
    view.TimeAxis()->GetMinMax(minimum, maximum);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 600.0);

    // The data file keeps what CSV cannot: a colour of the channel's own and a hidden channel.
    view.Serie(1)->SetColor(QColor(10, 20, 30));
    view.Serie(2)->SetVisible(false);
    const QString data = TempPath(u"rec.data"_qs);
    Dialogs().ExpectPrompt({true, data, {}, platform::LookupText(u"3997500"_qs)});
    Dialogs().ExpectBox(platform::IDOK);
    view.Command(CViewTrajectory::ID_EXPORT)->trigger();
    const auto kept = snapshot();
    // Deleting a channel first makes the view differ from the file, so the comparison below cannot
    // pass if the import does nothing.
    view.List()->setCurrentCell(0, 1);
    Dialogs().ExpectBox(platform::IDYES);
    view.Command(CViewTrajectory::ID_DELETE_CHANNEL)->trigger();
    Dialogs().ExpectPrompt({true, data, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view.Command(CViewTrajectory::ID_IMPORT)->trigger();
    EXPECT_EQ(snapshot(), kept);
    EXPECT_FALSE(view.Serie(2)->IsVisible());
    // The keys of the whole test so far, in order: export, question before clearing, import,
    // export, question before deleting, import. The file prompts are not among them.
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210916"_qs, u"210829"_qs, u"210917"_qs, u"210916"_qs,
                                             u"1019"_qs, u"210917"_qs}));

    // Refused: channel 5 of four; the view stays as it is.
    QFile bad(TempPath(u"bad.csv"_qs));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // 327712 is 5 * 65536 + 32, and the group at 0x20 has four channels.
    bad.write("Time(ms),T:327712\r\n0,1\r\n");
    bad.close();
    Dialogs().ExpectPrompt({true, bad.fileName(), {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view.Command(CViewTrajectory::ID_IMPORT)->trigger();
    EXPECT_EQ(Dialogs().Keys().last(), u"211024"_qs);
    EXPECT_EQ(snapshot(), kept);

    // An overwrite refused writes nothing and says nothing more.
    Dialogs().ExpectPrompt({true, csv, {}, CsvFileFilters()[0].first});
    // The file exists from the first export, so the view asks before writing. After No its bytes
    // are unchanged, and the question is the last box shown, with no export message after it.
    Dialogs().ExpectBox(platform::IDNO);
    view.Command(CViewTrajectory::ID_EXPORT)->trigger();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(Dialogs().Boxes().back().text, g_language.GetString(u"210170"_qs));
}

TEST_F(TrajectoryViewTest, TriggerMarksTheFirstMatchOnceAndNeverOnAHiddenChannel) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    PymodbusSlave slave({pair.Second(), u"--ramp"_qs, u"0x10"_qs, u"--sine"_qs, u"0x11"_qs});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    UseLink(pair.First());
    AddChannels({{0, 0, 0}, {0, 1, 0}});
    CViewTrajectory& view = Open();
    // Sets up the answer, opens the dialog and returns once it is accepted. Both calls are made
    // between runs, and the run that follows uses the new trigger.
    const auto setTrigger = [&](int channel, const QString& value) {
        AnswerNextModal([=](QWidget* d) {
            Control<QCheckBox>(d, COscTriggerDlg::IDC_ENABLE)->setChecked(true);
            Control<QComboBox>(d, COscTriggerDlg::IDC_CHANNEL)->setCurrentIndex(channel);
            Control<QComboBox>(d, COscTriggerDlg::IDC_CONDITION)->setCurrentIndex(0);
            Control<QLineEdit>(d, COscTriggerDlg::IDC_VALUE)->setText(value);
            Press(d, CScrollDialog::IDOK);
        });
        view.Command(CViewTrajectory::ID_TRIGGER)->trigger();
    };
    setTrigger(0, u"abc"_qs); // not a number: 0, which every ramp value passes
    view.StartCycle();
    ASSERT_TRUE(WaitTicks(5));
    view.StopCycle();
    // The mark is the time of the first match, here the very first point at 0, and it stays there
    // although later points match as well. The value -1 stands for no mark; recorded times start
    // at 0 and cannot equal it.
    EXPECT_EQ(view.Serie(0)->m_dTriggerMark, 0.0);
    EXPECT_EQ(view.Serie(1)->m_dTriggerMark, -1.0);

    view.Serie(1)->SetVisible(false);
    const std::size_t hiddenPoints = view.Serie(1)->GetPointsCount();
    // The sine stays at or above -1 in the recording test, so on a visible channel -5 would match
    // at once. Hidden, the channel gets neither points nor a mark, and the mark of the first run
    // on channel 0 is gone as well.
    setTrigger(1, u"-5"_qs);
    view.StartCycle();
    ASSERT_TRUE(WaitTicks(5));
    view.StopCycle();
    EXPECT_EQ(view.Serie(0)->m_dTriggerMark, -1.0);
    EXPECT_EQ(view.Serie(1)->m_dTriggerMark, -1.0);
    EXPECT_EQ(view.Serie(1)->GetPointsCount(), hiddenPoints);
}

TEST_F(TrajectoryViewTest, LinkFailuresAtTheStartAndDuringARun) {
    AddChannels({{0, 0, 0}});
    // Counts the requests that reach the module. The failed start with station 0 must use up none
    // of the four replies, or the later run would end with fewer than three points.
    std::atomic_int answers = 0;
    FakeModule module(kCom, [&](const QByteArray&) {
        // The probe and three reads, then silence.
        return ++answers <= 4 ? FakeModule::Reply{WithCrc("0103020007")} : FakeModule::Reply{};
    });
    ASSERT_TRUE(module.Ready());
    // Hands back the path already set for this port, so the fake module's device stays in place
    // and only the time-out becomes the short one.
    UseLink(platform::SerialDevicePath(kCom), 0);
    CViewTrajectory& view = Open();
    m_module.m_nStation = 0; // the broadcast station answers no probe
    Dialogs().ExpectBox(platform::IDOK);
    view.StartCycle();
    // A failed probe leaves the view stopped and the port closed, so the next StartCycle works
    // without any clean-up.
    EXPECT_FALSE(view.m_bRunning);
    EXPECT_EQ(CCommunicater::Instance().OpenCount(), 0);
    m_module.m_nStation = 1;
    view.StartCycle();
    ASSERT_TRUE(view.m_bRunning);
    // This answer is for the box that comes up during the wait below, when the module has fallen
    // silent.
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_EQ(platform::WaitUntil([&] { return !view.m_bRunning; }, 15000), platform::WaitResult::Done);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"211202"_qs, u"211201"_qs}));
    // The unanswered read adds no point. Silence ends the run, whereas the refused register in the
    // recording test let it go on.
    EXPECT_EQ(view.Serie(0)->GetPointsCount(), 3u);
    EXPECT_EQ(view.Serie(0)->GetYPointValue(2), 7.0);
    EXPECT_EQ(CCommunicater::Instance().OpenCount(), 0);
    EXPECT_TRUE(view.OnUpdateCycle(true));
}

TEST_F(TrajectoryViewTest, ValuesTypedWhileRecordingGoToTheModule) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    PymodbusSlave slave({pair.Second(), u"--ramp"_qs, u"0x10"_qs});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    UseLink(pair.First());
    // Appended before AddChannels copies it, as index 3 of the first group. The slave runs neither
    // ramp nor sine on this register, so a written value stays there.
    m_module.m_arrGroups[0].m_arrParams.append(TestParam(0x12, u"W"_qs));
    AddChannels({{0, 3, 0}});
    CViewTrajectory& view = Open();
    view.StartCycle();
    ASSERT_TRUE(WaitTicks(2));
    EXPECT_EQ(view.Serie(0)->GetYPointValue(0), 18.0); // the register's own address
    Dialogs().ExpectBox(platform::IDOK);
    // 70000 is above the parameter's maximum of 60000, so a box appears; 1234 is within the range
    // and is written to the module.
    TypeIntoCell(0, CViewTrajectory::COL_LAST, u"70000"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"211206"_qs}));
    TypeIntoCell(0, CViewTrajectory::COL_LAST, u"1234"_qs);
    // A read already under way may still bring the old value, so two more ticks are awaited before
    // the last point is checked.
    const quint32 typedAt = view.TickCount();
    ASSERT_TRUE(WaitTicks(typedAt + 2));
    view.StopCycle();
    EXPECT_EQ(view.Serie(0)->GetYPointValue(view.Serie(0)->GetPointsCount() - 1), 1234.0);
}

} // namespace
