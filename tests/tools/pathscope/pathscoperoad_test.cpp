// The road a person takes with Pathscope, through its run function and its window: the link to the
// simulator running a program that walks D0 and D1 around a square, sampling, a plane switch, an element
// write while sampling, the CSV export, clearing and importing the track, and the next start showing the
// track of Track.data.
#include "tools/pathscope/pathscopeapp.h"
#include "tools/pathscope/pathscopedlg.h"

#include "toolsfixture.h"

#include "modaldriver.h"
#include "simulatorlink.h"
#include "simulatorprocess.h"
#include "simulatorproject.h"

#include "tools/common/commsettingdlg.h"

#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "trellink/communicater.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace pathscope;
using namespace tools;

namespace {

// D0 climbs by 10 a scan to 1000, then D1, then D0 falls back to 0 and D1 after it; D2 counts the scans.
constexpr const char* kSquare = "LD SM0\nINC D2\n"
                                "LD= D10 K0\nADD D0 K10 D0\nLD= D10 K0\nAND>= D0 K1000\nMOV K1 D10\n"
                                "LD= D10 K1\nADD D1 K10 D1\nLD= D10 K1\nAND>= D1 K1000\nMOV K2 D10\n"
                                "LD= D10 K2\nSUB D0 K10 D0\nLD= D10 K2\nAND<= D0 K0\nMOV K3 D10\n"
                                "LD= D10 K3\nSUB D1 K10 D1\nLD= D10 K3\nAND<= D1 K0\nMOV K0 D10\nEND";

// These tests run the whole program against a simulator process. The program's window is modal, so
// each test registers what to do in it with AnswerNextModal and only then calls RunPasses, which
// returns after the window is closed.
class PathscopeRoadTest : public ToolsFixture {
protected:
    // The link is taken down before the simulator it talks to, and the base fixture comes last.
    void TearDown() override {
        CCommunicater::Destroy();
        m_sim.reset();
        ToolsFixture::TearDown();
    }

    // Looks a control up by its id in whichever dialog is passed, since these tests work in both
    // the main window and the link dialog.
    template <typename T> static T* Find(QWidget* dialog, int id) { return Control<T>(dialog, id); }
    static void Click(QWidget* dialog, int id) {
        QTest::mouseClick(Find<QAbstractButton>(dialog, id), Qt::LeftButton);
    }
    // Replaces the field's content key by key, so the field's own input handling sees the text as
    // if a person had typed it.
    static void Enter(QWidget* dialog, int id, const QString& text) {
        auto* edit = Find<QLineEdit>(dialog, id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The link dialog answered as a person does: Ethernet, the simulator's address and port, OK.
    void LinkToSimulator(QWidget* main) {
        // The answer is registered before the click on the link button, because that click opens a
        // modal dialog and returns only when it is closed. In the same way the message box is
        // expected before OK is pressed.
        AnswerNextModal([&](QWidget* link) {
            Click(link, CCommSettingDlg::IDC_ETHERNET);
            // The simulator runs on this machine, so the address is the loopback address, packed
            // with its first part in the highest byte.
            Find<CIPAddressCtrl>(link, CCommSettingDlg::IDC_IP)->SetAddress(0x7F000001);
            Enter(link, CCommSettingDlg::IDC_TCP_PORT, QString::number(m_sim->Port()));
            Dialogs().ExpectBox(platform::IDOK); // the link answered
            Click(link, CScrollDialog::IDOK);
        });
        Click(main, CPathscopeDlg::IDC_LINK);
    }
    // Copies the points out, so that they can still be compared after the series has been cleared
    // and filled again.
    static std::vector<std::pair<double, double>> Points(const CChartLineSerie* serie) {
        std::vector<std::pair<double, double>> points;
        for (size_t i = 0; i < serie->GetPointsCount(); ++i)
            points.emplace_back(serie->GetXPointValue(i), serie->GetYPointValue(i));
        return points;
    }
    // Queues both answers a successful export or import needs: the file prompt and then the
    // message box that reports the result.
    static void AnswerFile(DialogRecorder& dialogs, const QString& path, const QString& filter) {
        platform::PromptAnswer answer;
        answer.accepted = true;
        answer.text = path;
        answer.selectedFilter = filter;
        dialogs.ExpectPrompt(answer);
        dialogs.ExpectBox(platform::IDOK);
    }
    // scripts/screenshot asks for the picture by naming its file.
    static void SavePicture(CPathscopeDlg* dialog) {
        const QString file = qEnvironmentVariable("LADRION_PATHSCOPE_PICTURE");
        if (file.isEmpty())
            return;
        QTest::qWait(100);
        EXPECT_TRUE(dialog->grab().save(file));
    }

    // A pointer, because the simulator needs options that each test chooses, and because one test
    // starts several in turn.
    std::unique_ptr<SimulatorProcess> m_sim;
};

TEST_F(PathscopeRoadTest, SamplesTheSquareExportsClearsImportsAndStartsAgainWithTheTrack) {
    SimulatorProject project(TempPath(u"project"_qs));
    ASSERT_TRUE(project.Ready());
    // D10 in the program is the side being walked. At 0, D0 climbs to 1000 and D10 becomes 1; then
    // D1 climbs, D0 falls and D1 falls, after which D10 is 0 again and the round starts anew.
    const QString messages = project.Compile({{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN, kSquare}});
    ASSERT_TRUE(messages.isEmpty()) << messages.toStdString();
    const QString release = project.ReleaseFolder();
    // Port 0 lets the system pick a free port, so tests do not collide; the port really used is
    // read with Port() once the simulator is ready.
    m_sim = std::make_unique<SimulatorProcess>(
        QStringList{u"--tcp"_qs, u"0"_qs, u"--program"_qs, release, u"--scan-period"_qs, u"5"_qs});
    ASSERT_TRUE(m_sim->Ready());
    // The controller runs the program, as after the IDE's Run.
    LinkFacadeToSimulator(m_sim->Port());
    ASSERT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // The link used to start the program is closed, so that the dialog makes its own connection
    // through the link dialog.
    CCommunicater::CloseCPPSerialPort();
    const QString csv = TempPath(u"track.csv"_qs);
    // Filled inside the window's callback and used again after the run, so both live outside it.
    std::vector<std::pair<double, double>> sampled;
    size_t samples = 0;

    AnswerNextModal([&](QWidget* main) {
        auto* dialog = static_cast<CPathscopeDlg*>(main);
        ASSERT_NO_FATAL_FAILURE(LinkToSimulator(main));
        Enter(main, CPathscopeDlg::IDC_PERIOD, u"10"_qs);
        Click(main, CPathscopeDlg::IDC_START);
        ASSERT_TRUE(dialog->IsSampling());
        EXPECT_EQ(Find<QPushButton>(main, CPathscopeDlg::IDC_START)->text(), u"Stop"_qs);
        // While sampling the track is still growing, so exporting is locked until the run stops.
        EXPECT_FALSE(Find<QPushButton>(main, CPathscopeDlg::IDC_EXPORT)->isEnabled());
        // Samples arrive on message 1444 until the path has gone round the square once.
        const auto around = [&] {
            const std::vector<tagTrackItem>& track = dialog->GetState().samples;
            // Near each corner of the square in turn: bottom right, top right, top left, bottom left.
            const auto near = [](const tagTrackItem& item, double x, double y) {
                // The path moves 10 per scan and a sample need not fall exactly on a corner, so 50
                // units, five scans, are allowed on both axes.
                return std::abs(item.dValue[0] - x) <= 50 && std::abs(item.dValue[1] - y) <= 50;
            };
            const double corners[4][2] = {{1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
            // Counts the corners reached in order: a corner counts only after the one before it.
            // The track starts near 0,0, but that is the last corner in the list, so the start is
            // not mistaken for a full round.
            size_t reached = 0;
            for (const tagTrackItem& item : track)
                if (reached < 4 && near(item, corners[reached][0], corners[reached][1]))
                    ++reached;
            return reached == 4;
        };
        ASSERT_EQ(platform::WaitUntil(around, 30000), platform::WaitResult::Done);

        // The plane YX puts Y on the bottom axis.
        auto* plane = Find<QComboBox>(main, CPathscopeDlg::IDC_PLANE);
        // The plane is changed by keyboard: two steps down from XY, index 0, lead to YX, index 2.
        plane->setFocus();
        QTest::keyClick(plane, Qt::Key_Down);
        QTest::keyClick(plane, Qt::Key_Down);
        ASSERT_EQ(plane->currentText(), u"YX"_qs);
        EXPECT_TRUE(dialog->GetPlaneSerie(2)->IsVisible());
        EXPECT_EQ(dialog->GetChart()->GetBottomAxis()->GetTitle(), u"Y"_qs);

        // D2 counts the scans; written to 0 while sampling, the worker sends it before its next fetch.
        const double before = dialog->GetState().samples.back().dValue[2];
        // The counter has to be well above 0 before it is reset, or the drop could not be told
        // from the old values.
        ASSERT_GT(before, 100);
        // The address is typed in lower case on purpose; the field must accept it as D2.
        Enter(main, CPathscopeDlg::IDC_ADDRESS, u"d2"_qs);
        Enter(main, CPathscopeDlg::IDC_VALUE, u"0"_qs);
        Click(main, CPathscopeDlg::IDC_WRITE);
        // The history's length at the moment of writing. More than five samples must follow, which
        // shows that sampling goes on after the write, and since the program counts D2 up, a last
        // value below the old one shows that the write arrived.
        const size_t written = dialog->GetState().samples.size();
        ASSERT_EQ(platform::WaitUntil(
                      [&] {
                          const auto& track = dialog->GetState().samples;
                          return track.size() > written + 5 && track.back().dValue[2] < before;
                      },
                      20000),
                  platform::WaitResult::Done);
        EXPECT_TRUE(dialog->GetPlotTip().isEmpty());

        // The same button stops the run. From here on the track no longer changes, so the copies
        // taken next stay comparable.
        Click(main, CPathscopeDlg::IDC_START);
        ASSERT_FALSE(dialog->IsSampling());
        sampled = Points(dialog->GetPlaneSerie(2));
        samples = dialog->GetState().samples.size();

        AnswerFile(Dialogs(), csv, CsvFileFilters()[1].first);
        Click(main, CPathscopeDlg::IDC_EXPORT);
        Dialogs().ExpectBox(platform::IDYES);
        Click(main, CPathscopeDlg::IDC_CLEAR);
        EXPECT_EQ(dialog->GetPlaneSerie(2)->GetPointsCount(), 0u);
        AnswerFile(Dialogs(), csv, platform::LookupText(u"3997005"_qs));
        Click(main, CPathscopeDlg::IDC_IMPORT);
        // The points must match exactly, not nearly. The values are whole numbers, so the way
        // through the CSV text loses nothing.
        EXPECT_EQ(Points(dialog->GetPlaneSerie(2)), sampled);

        // Back to XY before closing, because the next start is expected to show the plane that was
        // in use last.
        plane->setCurrentIndex(0);
        emit plane->activated(0);
        SavePicture(dialog);
        // Closing ends RunPasses and saves the state that the second start reads.
        main->close();
    });
    CPathscopeApp app;
    app.RunPasses(u"1033\n"_qs);
    // The boxes in the order of the steps: link answered, track exported, track cleared, track
    // imported. An extra box anywhere would show up here.
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210806"_qs, u"210916"_qs, u"210829"_qs, u"210917"_qs}));
    ASSERT_GT(samples, 100u);

    // The next start finds the track again in Track.data.
    AnswerNextModal([&](QWidget* main) {
        auto* dialog = static_cast<CPathscopeDlg*>(main);
        // The saved state is loaded by a message posted at start, so the events are processed
        // before anything is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->GetState().samples.size(), samples);
        EXPECT_EQ(Find<QComboBox>(main, CPathscopeDlg::IDC_PLANE)->currentText(), u"XY"_qs);
        EXPECT_EQ(Find<QLineEdit>(main, CPathscopeDlg::IDC_PERIOD)->text(), u"10"_qs);
        // The link settings are kept too, so the window knows the simulator's port without the
        // link dialog being opened again.
        EXPECT_EQ(dialog->GetInterface(), INTERFACE_TCP);
        EXPECT_EQ(dialog->GetLinkSettings().nTcpPort, m_sim->Port());
        main->close();
    });
    app.RunPasses(u"1033\n"_qs);
}

TEST_F(PathscopeRoadTest, RefusedStartsAndClosingWhileSamplingStopTheController) {
    // One simulator run each: its extra options and the box the start has to end with.
    struct Case {
        QStringList options;
        const char* key; // null: the start succeeds and the window is closed while sampling
    };
    // The first two cases refuse one command each, 146 or 148, and each refusal has its own
    // message. The third lets the start succeed, with a sampling period set by the controller.
    for (const Case& c : std::vector<Case>{{{u"--refuse"_qs, u"146"_qs}, "210827"},
                                           {{u"--refuse"_qs, u"148"_qs}, "210828"},
                                           {{u"--scope-period"_qs, u"4"_qs}, nullptr}}) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString transcript = TempPath(u"transcript.txt"_qs);
        // All cases use the same file name, so the old transcript is removed; otherwise lines of
        // an earlier case could be read as this one's.
        QFile::remove(transcript);
        m_sim = std::make_unique<SimulatorProcess>(
            QStringList{u"--tcp"_qs, u"0"_qs, u"--transcript"_qs, transcript} + c.options);
        ASSERT_TRUE(m_sim->Ready());
        AnswerNextModal([&](QWidget* main) {
            ASSERT_NO_FATAL_FAILURE(LinkToSimulator(main));
            // Only a refused start shows a box, and it appears during the click, so it is expected
            // beforehand.
            if (c.key)
                Dialogs().ExpectBox(platform::IDOK);
            Click(main, CPathscopeDlg::IDC_START);
            auto* dialog = static_cast<CPathscopeDlg*>(main);
            EXPECT_EQ(dialog->IsSampling(), c.key == nullptr);
            if (!c.key) {
                // The controller answered 4 units (half a millisecond): the field shows 1.
                EXPECT_EQ(Find<QLineEdit>(main, CPathscopeDlg::IDC_PERIOD)->text(), u"1"_qs);
                // Waits for a first sample so that at least one fetch has taken place before the
                // window closes. The result is not checked here; a track left empty fails the
                // check of the saved state below.
                platform::WaitUntil([&] { return !dialog->GetState().samples.empty(); }, 10000);
            }
            // In the third case this closes the window in the middle of a run, without Stop having
            // been pressed.
            main->close();
        });
        CPathscopeApp app;
        app.RunPasses(u"1033\n"_qs);
        if (c.key) {
            EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(c.key));
        } else {
            // The last request of the run switched the controller's sampling off.
            const QList<TranscriptLine> lines = ReadTranscript(transcript);
            // The last positions of a fetch, command 147, and of the run switch, command 148,
            // among the requests sent by the PC. -1 means that none was found.
            qsizetype lastFetch = -1, lastRun = -1;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].fromPc && lines[i].command == 147)
                    lastFetch = i;
                if (lines[i].fromPc && lines[i].command == 148)
                    lastRun = i;
            }
            EXPECT_GT(lastFetch, 0);
            // Command 148 also starts the sampling, so finding it is not enough: it must come
            // again after the last fetch. If fetches still followed it, the controller would have
            // been left sampling.
            EXPECT_GT(lastRun, lastFetch);
            tagTrackState saved;
            ASSERT_EQ(LoadTrackStateFile(CPathscopeDlg::StateFilePath(), saved), 1);
            // Samples taken before the window was closed must be in the saved state, even though
            // the run was not stopped first.
            EXPECT_FALSE(saved.samples.empty());
        }
        // The next case starts another simulator on another port, so the link is dropped first and
        // then the process.
        CCommunicater::Destroy();
        m_sim.reset();
    }
}

TEST_F(PathscopeRoadTest, AFailedFetchStopsTheRunAndFailedWritesAreShown) {
    // This simulator answers the first fetch with a wrong length and refuses writes to D5, so both
    // failures can be provoked in one run.
    m_sim = std::make_unique<SimulatorProcess>(QStringList{u"--tcp"_qs, u"0"_qs, u"--scope-bad-length"_qs,
                                                           u"1"_qs, u"--refuse-element"_qs, u"D5"_qs});
    ASSERT_TRUE(m_sim->Ready());
    AnswerNextModal([&](QWidget* main) {
        auto* dialog = static_cast<CPathscopeDlg*>(main);
        ASSERT_NO_FATAL_FAILURE(LinkToSimulator(main));
        // A write refused while idle.
        Enter(main, CPathscopeDlg::IDC_ADDRESS, u"D5"_qs);
        Enter(main, CPathscopeDlg::IDC_VALUE, u"3"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        Click(main, CPathscopeDlg::IDC_WRITE);
        // The write's result comes later than the click. Two keys mean that the link's box and the
        // write's box have both appeared; only then is the next box expected, so the answers
        // cannot be mixed up.
        ASSERT_EQ(platform::WaitUntil([&] { return Dialogs().Keys().size() == 2; }, 5000),
                  platform::WaitResult::Done);
        // The first fetch announces a sample it does not carry: the run ends.
        Dialogs().ExpectBox(platform::IDOK);
        Click(main, CPathscopeDlg::IDC_START);
        // Nobody presses Stop here: the failed fetch alone has to end the run and bring the
        // buttons back to their idle state.
        ASSERT_EQ(platform::WaitUntil([&] { return !dialog->IsSampling(); }, 10000),
                  platform::WaitResult::Done);
        EXPECT_EQ(Find<QPushButton>(main, CPathscopeDlg::IDC_START)->text(), u"Start"_qs);
        EXPECT_TRUE(Find<QPushButton>(main, CPathscopeDlg::IDC_EXPORT)->isEnabled());
        main->close();
    });
    CPathscopeApp app;
    app.RunPasses(u"1033\n"_qs);
    // The link's box, then the refused write, then the failed fetch. Each error is reported once,
    // so a fetch repeated after the failure would add a key here.
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210806"_qs, u"210831"_qs, u"210830"_qs}));
}

} // namespace
