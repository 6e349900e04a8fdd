// The online roads of the IDE, each in one run:
// - one poll-and-distribute cycle of monitoring with 500 watched elements in the front documents of four
//   tab groups, on the UI thread, against a bare read of the same elements from the monitor buffer;
// - the longest stall of the UI event loop during a download to the simulator, against the 150 ms of the
//   monitor timer (a stall longer than that would be seen as a frozen window): over the whole command,
//   which includes the address probe's wait for answers, and while the parts are sent;
// - an upload of the same project into a new project with its rebuild, against its download.
// The IDE runs headless in a temp program folder, as in its tests; the simulator answers on loopback TCP.
#include "docframework.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/progressdlg.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/monitelembuffer.h"
#include "benchapplication.h"
#include "ratiotiming.h"
#include "trellink/communicater.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 4;
constexpr int kPerDocument = 125;
constexpr double kMonitorPeriodMs = 150;

QString Element(int number) {
    return QStringLiteral("D%1").arg(number);
}

// A document that watches its own run of words and takes their values from the buffer, as an editor does.
class WatchDoc : public StandInDoc {
public:
    static inline int next = 0;
    int first = next++ * kPerDocument;
    QStringList shown = QStringList(kPerDocument, QString());
    QStringList keys;

    bool CollectMonitorElems(CMonitElemBuffer* buffer) override {
        CSoftAddrMap map;
        keys.clear();
        for (int i = 0; i < kPerDocument; ++i) {
            auto* entry = new tagSoftAddr(Element(first + i), 0, QString(), ZQM_DATA_INT, 0);
            keys << entry->GetKey();
            map.SetAt(entry->GetKey(), entry);
        }
        return buffer->WriteMonitBuf(map, 0) != 0;
    }
    bool UpdateMonitorValues(CMonitElemBuffer* buffer) override {
        CSoftAddrMap values;
        if (!buffer->ReadMonitBuf(values))
            return true;
        for (int i = 0; i < keys.size(); ++i)
            if (const tagSoftAddr* entry = values.Find(keys[i]))
                shown[i] = entry->m_strValue;
        return true;
    }
};

// The test harness of the IDE, started and ended by hand.
template <typename Fixture> class Harness : public Fixture {
public:
    Harness() {
        benchapp::Application();
        Fixture::SetUp();
    }
    ~Harness() override { Fixture::TearDown(); }
    void TestBody() override {}
    using Fixture::Dialogs;
    using Fixture::Folder;
    using Fixture::StartIde;
};

class MonitorHarness : public DocFrameworkTest {
public:
    void SetUp() override {
        DocFrameworkTest::SetUp();
        SetTemplateDocument(0, [] { return new WatchDoc; });
        RegisterDocTemplates();
    }
    void TearDown() override {
        if (CMainFrame* frame = theApp.GetMainFrame())
            frame->StopMonitor();
        DocFrameworkTest::TearDown();
    }
    using DocFrameworkTest::AddUnit;
};

void BM_MonitorCycleAgainstBareRead(benchmark::State& state) {
    Harness<MonitorHarness> ide;
    CMainFrame* frame = theApp.GetMainFrame();
    if (!frame) {
        state.SkipWithError("the IDE did not start");
        return;
    }
    // Each new group takes the front document of the active one; the next document opens in front there.
    WatchDoc::next = 0;
    for (int document = 0; document < kGroups; ++document) {
        theApp.OpenProjectFile(ide.AddUnit(FILE_CATEGORY_SUB, 0, QStringLiteral("Unit%1").arg(document)), 0);
        if (document > 0)
            frame->GetTabGroups()->NewGroup(Qt::Vertical);
    }
    if (frame->GetTabGroups()->Groups().size() != kGroups) {
        state.SkipWithError("the documents are not in four tab groups");
        return;
    }
    frame->StartMonitor();
    CMonitElemBuffer* buffer = frame->GetMonitorBuffer();
    // The controller's answer: every watched element with a value.
    CSoftAddrMap watched;
    buffer->ReadMonitBuf(watched);
    if (watched.GetCount() < kGroups * kPerDocument) {
        state.SkipWithError("the watch list lacks elements");
        return;
    }
    for (const auto& [key, entry] : watched)
        entry->m_strValue = QStringLiteral("42");
    buffer->WriteMonitBuf(watched, 1);

    const auto cycle = [&] {
        frame->PollWatchValues();
        frame->OnCommandDone(COMM_RESULT_DONE, CMD_READ_WATCH);
    };
    const auto bareRead = [&] {
        CSoftAddrMap values;
        buffer->ReadMonitBuf(values);
        benchmark::DoNotOptimize(values.GetCount());
    };
    double cycleSeconds = 0;
    for (auto _ : state)
        cycleSeconds = benchratio::BestOfThreeCpu(cycle);
    const double bareSeconds = benchratio::BestOfThreeCpu(bareRead);
    state.counters["cycle_ms"] = cycleSeconds * 1000;
    state.counters["cycle_over_bare_read"] = bareSeconds > 0 ? cycleSeconds / bareSeconds : 0;
}

class RoadHarness : public IdeFixture {
public:
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLink();
    }
};

// Download as a person does it: the options answered with Download, the start declined.
bool Download(DialogRecorder& dialogs) {
    AnswerNextModal(
        [](QWidget* options) { QTest::mouseClick(Control<QPushButton>(options, 1053), Qt::LeftButton); });
    dialogs.ExpectBox(platform::IDNO);
    return TriggerCommand(frameid::kDownload) &&
           QTest::qWaitFor([&] { return dialogs.AllAnswered() && !theApp.GetMainFrame()->IsBusy(); }, 60000);
}

// The IDE with a compiled project and the simulator it is connected to.
struct Road {
    Harness<RoadHarness> ide;
    std::unique_ptr<SimulatorProcess> simulator;
    QString projects;

    bool Start(const QStringList& simulatorOptions) {
        if (!ide.StartIde())
            return false;
        projects = ide.Folder().SubFolder(QStringLiteral("projects"));
        NewProjectByMenu(ide.Dialogs(), QStringLiteral("Road"), QStringLiteral("MR620"), projects);
        if (!theApp.IsProjectOpen() || !TriggerCommand(frameid::kCompileProject) ||
            !QTest::qWaitFor([] { return !theApp.GetMainFrame()->IsBusy(); }, 60000))
            return false;
        const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
        simulator = std::make_unique<SimulatorProcess>(
            QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--model"), model} +
            simulatorOptions);
        if (!simulator->Ready())
            return false;
        ConnectToSimulator(theApp.GetMainFrame(), simulator->Port());
        return true;
    }
};

void BM_DownloadLongestStall(benchmark::State& state) {
    Road road;
    // The controller takes its time with each frame, so that the download lasts long enough to see stalls.
    if (!road.Start({QStringLiteral("--ack-delay"), QStringLiteral("3")})) {
        state.SkipWithError("the project or the simulator did not start");
        return;
    }
    double longestMs = 0;
    double transferMs = 0; // while the progress dialog shows
    double downloadMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        qint64 longestInTransfer = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 gap = clock.nsecsElapsed() - last;
            longest = std::max(longest, gap);
            if (qobject_cast<CProgressDlg*>(QApplication::activeModalWidget()))
                longestInTransfer = std::max(longestInTransfer, gap);
            last = clock.nsecsElapsed();
        });
        clock.start();
        tick.start();
        if (!Download(road.ide.Dialogs()))
            state.SkipWithError("the download did not finish");
        tick.stop();
        downloadMs = double(clock.nsecsElapsed()) / 1e6;
        longestMs = double(longest) / 1e6;
        transferMs = double(longestInTransfer) / 1e6;
    }
    state.counters["download_ms"] = downloadMs;
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["stall_over_150ms"] = longestMs / kMonitorPeriodMs;
    state.counters["transfer_stall_over_150ms"] = transferMs / kMonitorPeriodMs;
}

void BM_UploadWithRebuildAgainstDownload(benchmark::State& state) {
    Road road;
    if (!road.Start({})) {
        state.SkipWithError("the project or the simulator did not start");
        return;
    }
    DialogRecorder& dialogs = road.ide.Dialogs();
    double downloadSeconds = 0;
    double uploadSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!Download(dialogs)) {
            state.SkipWithError("the download did not finish");
            return;
        }
        downloadSeconds = double(clock.nsecsElapsed()) / 1e9;

        // Upload into a new project: "No" to the open one, the new project's name, Upload in the options.
        dialogs.ExpectBox(platform::IDNO);
        dialogs.ExpectPrompt(platform::PromptAnswer{true, road.projects, {}, {}});
        AnswerNextModal([](QWidget* project) {
            QTest::keyClicks(Control<QLineEdit>(project, 1052), QStringLiteral("Uploaded"));
            QTest::mouseClick(Control<QPushButton>(project, 1053), Qt::LeftButton);
            AnswerNextModal([](QWidget* options) {
                QTest::mouseClick(Control<QPushButton>(options, 1053), Qt::LeftButton);
            });
            QTest::mouseClick(Control<QPushButton>(project, 1), Qt::LeftButton);
        });
        dialogs.ExpectBox(platform::IDOK); // the main program has no editor in this program
        clock.restart();
        if (!TriggerCommand(frameid::kUpload) ||
            !QTest::qWaitFor([&] { return dialogs.AllAnswered() && !theApp.GetMainFrame()->IsBusy(); },
                             60000)) {
            state.SkipWithError("the upload did not finish");
            return;
        }
        uploadSeconds = double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["download_ms"] = downloadSeconds * 1000;
    state.counters["upload_rebuild_ms"] = uploadSeconds * 1000;
    state.counters["upload_over_download"] = downloadSeconds > 0 ? uploadSeconds / downloadSeconds : 0;
}

} // namespace

BENCHMARK(BM_MonitorCycleAgainstBareRead)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadLongestStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadWithRebuildAgainstDownload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
