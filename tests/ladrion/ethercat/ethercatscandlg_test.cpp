// The bus scan dialog over the fake master behind the recording link, its worker on its real thread: the
// found slaves with their modules and marks, the take-over by the keep boxes, the failures, the time limit
// on the replaced clock and Cancel.

#include "busfake.h"
#include "ethercatfixture.h"

#include "widgetdriver.h"

#include "ladrion/ethercat/ethercatscandlg.h"
#include "ladrion/ethercat/ethercatupdatedlg.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/simpledatas.h"
#include "platform/wait.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <mutex>

using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

namespace {

// The same vendor id that AddSlave writes, so slaves on the fake bus are found in the device
// library.
constexpr quint32 kVendor = 0x00004C44;

// Holds the fake bus, the dialog and the replaced clock for one test. The scan runs on a worker
// thread while the test body runs on the GUI thread, so boxes are queued and the fake is set up
// before Start.
class ScanDlgTest : public EtherCATFixture {
protected:
    void SetUp() override {
        EtherCATFixture::SetUp();
        fake.readyAfter = 2;
        fake.Install(Link());
        // Making the project may have shown messages already; Keys() cuts off this many from the
        // front.
        m_nKeysBefore = Dialogs().Keys().size();
    }
    void TearDown() override {
        // The dialog goes first, while the clock, the link and the IDE its scan uses are still
        // there.
        m_dialog.reset();
        // Without a replacement m_oldClock is just a default value and must not be installed.
        if (m_bClockReplaced)
            platform::SetWaitClock(m_oldClock);
        EtherCATFixture::TearDown();
    }
    CEthercatScanDlg& Start() {
        m_dialog = std::make_unique<CEthercatScanDlg>();
        // Shown without exec, so the test body goes on while the scan runs.
        m_dialog->show();
        return *m_dialog;
    }
    // Real time, whatever the wait clock says.
    bool WaitForScan() {
        // qWaitFor keeps processing events, which lets the GUI thread serve the boxes the worker
        // asks for.
        return QTest::qWaitFor([this] { return m_dialog->IsScanOver(); }, 20000);
    }
    // A finished scan, answered No and then OK.
    CEthercatScanDlg& Scanned() {
        // Answers are used in the order queued: No to the first question, which does not end the
        // scan, then OK to the closing message.
        Dialogs().ExpectBox(IDNO);
        Dialogs().ExpectBox(IDOK);
        Start();
        EXPECT_TRUE(WaitForScan());
        return *m_dialog;
    }
    void ReplaceClock(platform::WaitClock clock) {
        m_oldClock = platform::SetWaitClock(std::move(clock));
        m_bClockReplaced = true;
    }
    static bool IsOpen(std::uint32_t id) {
        return theApp.GetMainFrame()->FindFileDocument(int(id)) != nullptr;
    }
    // 1 marks an item that differs from the project, 0 one that does not.
    static int Mark(const QTreeWidgetItem* item) { return CTreeCtrlEx::GetItemData(item); }

    // The message keys shown since the project was made.
    QStringList Keys() { return Dialogs().Keys().mid(m_nKeysBefore); }

    FakeEthercatBus fake;
    qsizetype m_nKeysBefore = 0;
    std::unique_ptr<CEthercatScanDlg> m_dialog;
    platform::WaitClock m_oldClock;
    bool m_bClockReplaced = false;
};

// The 0xF030 start parameters as (sub-index, value).
QList<QPair<int, quint32>> SlotParams(const tagEtherCATSlave& slave) {
    QList<QPair<int, quint32>> params;
    for (const tagStartParam& param : slave.lstStartParam)
        if (param.wIndex == 0xF030)
            params.append({param.bySub, param.dwValue});
    return params;
}

TEST_F(ScanDlgTest, FoundSlavesAreListedWithTheirModulesAndTheirDifferencesInRed) {
    // Copied by value, because adding the coupler may move the list and leave a reference to the
    // drive dangling.
    const tagEtherCATSlave drive = AddSlave(kDriveProduct);
    tagEtherCATSlave& coupler = AddSlave(kCouplerProduct);
    coupler.PlaceSlotModule(0, 0x1001);
    coupler.PlaceSlotModule(2, 0x1003);
    // Taken after the modules are placed, to show later that the scan itself leaves the project
    // alone.
    const tagEtherCATSetting before = Bus();
    // The drive of another revision; the coupler with slots 1 and 3 filled and an id past its 8 slots; a
    // device the library does not have.
    fake.bus = {{kVendor, kDriveProduct, drive.dwRevision + 1},
                {kVendor, kCouplerProduct, coupler.dwRevision, 0x1001, 0, 0x1002, 0, 0, 0, 0, 0, 0x1005},
                {0x99, 0x77, 5, 0x1001}};
    CEthercatScanDlg& dialog = Scanned();
    EXPECT_EQ(Keys(), (QStringList{u"211087"_qs, u"211079"_qs}));
    EXPECT_TRUE(dialog.GetUpdateButton()->isEnabled());
    EXPECT_EQ(Bus(), before) << "nothing is taken over before Update";

    const QList<tagEtherCATSlave>& found = dialog.GetScannedSlaves();
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].dwRevision, drive.dwRevision) << "the device of any revision, with its revision";
    EXPECT_EQ(found[0].strGroup, drive.strGroup);
    // The row gives nine module ids after vendor, product and revision; the ninth, 0x1005, is
    // dropped because the coupler has eight slots.
    EXPECT_EQ(found[1].adwSlotIdent, (QList<quint32>{0x1001, 0, 0x1002, 0, 0, 0, 0, 0}));
    if (found[1].bSlotCfgByParam) {
        // The sub-index is the slot position plus one: positions 0 and 2 give 1 and 3. Sub-index 0
        // is set to 0 before the entries and to 2, the number of modules, after them, so the order
        // of this list matters.
        EXPECT_EQ(SlotParams(found[1]),
                  (QList<QPair<int, quint32>>{{0, 0}, {1, 0x1001}, {3, 0x1002}, {0, 2}}));
    }
    EXPECT_EQ(found[2].dwVendorId, 0x99u);
    EXPECT_EQ(found[2].dwProductCode, 0x77u);
    // The bus reported revision 5, but a device the library lacks keeps only its vendor and
    // product codes.
    EXPECT_EQ(found[2].dwRevision, 0u);
    EXPECT_EQ(found[2].strGroup, u"Unknown"_qs);
    // Words per slave: three DINTs and a slot count; a DINT per slot the device has; none without a device.
    EXPECT_EQ(fake.slaveReads[0], 7);
    // Three DINTs are six words and the slot count is one, which makes 7; the coupler's eight
    // slots add 16, giving 23. The ninth id is not even read.
    EXPECT_EQ(fake.slaveReads[1], 7 + 8 * 2);
    EXPECT_EQ(fake.slaveReads[2], 7);
    // Two of three slaves move the bar: 2 * 100 / 3 is 66 in whole numbers.
    EXPECT_EQ(dialog.GetProgress()->value(), 66) << "the slave without a device does not move the bar";

    QTreeWidgetItem* scanned = dialog.GetScannedTree()->topLevelItem(0);
    ASSERT_EQ(scanned->childCount(), 3);
    EXPECT_EQ(scanned->child(0)->text(0), u"0 - "_qs + drive.DeviceName());
    EXPECT_EQ(Mark(scanned->child(0)), 0) << "a revision difference is not marked";
    EXPECT_EQ(Mark(scanned->child(1)), 0);
    ASSERT_EQ(scanned->child(1)->childCount(), 2);
    EXPECT_EQ(scanned->child(1)->child(0)->text(0), found[1].lstModules.GetModuleName(0x1001, 0));
    EXPECT_EQ(scanned->child(1)->child(1)->text(0), found[1].lstModules.GetModuleName(0x1002, 2));
    EXPECT_EQ(Mark(scanned->child(1)->child(0)), 0);
    // Position 2 holds 0x1002 on the bus and 0x1003 in the project, while position 0 has 0x1001 in
    // both and stays unmarked.
    EXPECT_EQ(Mark(scanned->child(1)->child(1)), 1) << "slot 3 holds another module in the project";
    EXPECT_EQ(scanned->child(2)->text(0), u"2 - Unknown"_qs);
    EXPECT_EQ(Mark(scanned->child(2)), 1) << "the project has no third slave";
    QTreeWidgetItem* project = dialog.GetProjectTree()->topLevelItem(0);
    ASSERT_EQ(project->childCount(), 2);
    EXPECT_EQ(project->child(1)->childCount(), 2);
}

TEST_F(ScanDlgTest, TakeOverFollowsTheKeepBoxes) {
    AddSlave(kDriveProduct);
    AddSlave(kCouplerProduct);
    AddAxis(0, 0);
    // Two drives are found, against a project with a drive at 0, a coupler at 1 and axis 0 on the
    // drive.
    fake.bus = {{kVendor, kDriveProduct, 0}, {kVendor, kDriveProduct, 0}};
    CEthercatScanDlg& dialog = Scanned();
    const tagEtherCATSetting before = Bus();
    using Axes = QList<QPair<int, int>>; // axis id, slave
    // Kept slaves stay in front, so the found ones land at 2 and 3 instead of 0 and 1. New axes
    // are numbered after the kept ones: with both boxes set, axis 0 stays on slave 0, and axes 1
    // and 2 go to slaves 2 and 3. Keeping axes but not slaves leaves axis 0 without a slave.
    const struct {
        bool keepAxes, keepSlaves;
        int slaves;
        Axes axes;
    } kCases[] = {
        {false, false, 2, {{0, 0}, {1, 1}}},
        {true, false, 2, {{0, tagEtherCATAxis::kNoSlave}, {1, 0}, {2, 1}}},
        {false, true, 4, {{0, 2}, {1, 3}}},
        {true, true, 4, {{0, 0}, {1, 2}, {2, 3}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "keep axes " << c.keepAxes << ", keep slaves " << c.keepSlaves);
        // One scan result serves all four cases, so the project is put back and the tree rebuilt
        // before each take-over.
        Bus() = before;
        RebuildTree();
        // Both documents are opened so that the checks below can tell which of them the take-over
        // closes.
        ASSERT_NE(Open(treeid::kSlaveDocument), nullptr);
        ASSERT_NE(Open(treeid::kAxisDocument), nullptr);
        ASSERT_TRUE(dialog.TakeOver(c.keepAxes, c.keepSlaves));
        ASSERT_EQ(Bus().arrSlaves.size(), c.slaves);
        EXPECT_EQ(Bus().arrSlaves.last().dwProductCode, kDriveProduct);
        if (c.keepSlaves) {
            EXPECT_EQ(Bus().arrSlaves[1].dwProductCode, kCouplerProduct);
        }
        Axes axes;
        for (const tagEtherCATAxis& axis : Bus().arrAxes)
            axes.append({axis.wAxisId, axis.wSlave});
        EXPECT_EQ(axes, c.axes);
        // The kept axis has lost its slave, so its old mapping must be gone too.
        if (!c.keepSlaves && c.keepAxes) {
            EXPECT_EQ(Bus().arrAxes[0].dwOutMap[0], tagEtherCATAxis::kUnmapped);
        }
        // A document stays open only if the kind of item it shows was kept.
        EXPECT_EQ(IsOpen(treeid::kSlaveDocument), c.keepSlaves);
        EXPECT_EQ(IsOpen(treeid::kAxisDocument), c.keepAxes);
        EXPECT_TRUE(theApp.GetDataCenter()->IsModified());
        EXPECT_EQ(Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->childCount(), c.slaves);
    }
}

TEST_F(ScanDlgTest, TakeOverPastTheSlaveLimitChangesNothing) {
    const int limit = EtherCATSlaveLimit(theApp.GetDataCenter()->IsMotionSupport());
    AddSlave(kDriveProduct);
    // Filled to one below the limit: with the two found slaves that makes limit + 1, one too many.
    while (Bus().arrSlaves.size() < limit - 1)
        Bus().arrSlaves.append(Bus().arrSlaves[0]);
    fake.bus = {{kVendor, kDriveProduct, 0}, {kVendor, kDriveProduct, 0}};
    CEthercatScanDlg& dialog = Scanned();
    const tagEtherCATSetting before = Bus();
    Dialogs().ExpectBox(IDOK);
    EXPECT_FALSE(dialog.TakeOver(true, true));
    EXPECT_EQ(Dialogs().Keys().back(), u"210858"_qs);
    EXPECT_EQ(Bus(), before);
    // With the old slaves dropped only two remain, so the same scan result can still be taken over
    // after the refusal.
    EXPECT_TRUE(dialog.TakeOver(true, false)) << "the found slaves alone fit";
}

TEST_F(ScanDlgTest, TheKeepBoxesAreStoredOnlyOnOK) {
    auto stored = [](const char* key) {
        int value = -1;
        // -1 stands for a key that has not been stored, which keeps it apart from a stored 0.
        return CResourceCenter::GetData(QString::fromLatin1(key), value) ? value : -1;
    };
    const struct {
        int button;
        int axes, slaves;
    } kCases[] = {{CEtherCATUpdateDlg::IDCANCEL, -1, -1}, {CEtherCATUpdateDlg::IDOK, 1, 1}};
    for (const auto& c : kCases) {
        CEtherCATUpdateDlg update;
        update.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&update));
        auto* axes = Control<QCheckBox>(&update, CEtherCATUpdateDlg::IDC_KEEP_AXES);
        auto* slaves = Control<QCheckBox>(&update, CEtherCATUpdateDlg::IDC_KEEP_SLAVES);
        ASSERT_TRUE(axes && slaves);
        EXPECT_FALSE(axes->isChecked());
        QTest::mouseClick(axes, Qt::LeftButton);
        QTest::mouseClick(slaves, Qt::LeftButton);
        Press(&update, c.button);
        EXPECT_EQ(stored("ScanHoldAxis"), c.axes);
        // The spelling of the key must match the one the dialog stores under.
        EXPECT_EQ(stored("ScanHoldSalve"), c.slaves);
    }
    // A new dialog must take its boxes from the stored values, not from the earlier instance.
    CEtherCATUpdateDlg again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.KeepAxes());
    EXPECT_TRUE(again.KeepSlaves());
}

TEST_F(ScanDlgTest, FailuresLeaveTheUpdateButtonDisabled) {
    const struct {
        int answer, stopResult;
        std::vector<std::vector<std::uint32_t>> bus;
        QString key;
    } kCases[] = {
        {IDYES, 2, {{kVendor, kDriveProduct, 0}}, u"3982006"_qs}, // the stop refused
        {IDNO, 1, {}, u"211080"_qs},                              // nobody on the bus
    };
    for (const auto& c : kCases) {
        // A recorder for this case alone, so its keys start empty and need no offset.
        DialogRecorder boxes;
        boxes.ExpectBox(c.answer);
        boxes.ExpectBox(IDOK);
        Link().runState = ZQM_STATE_RUN;
        // Matters in the first case, where Yes asks for the controller to be stopped and the
        // result 2 counts as a refusal. The second case answers No and goes on to an empty bus.
        Link().result = c.stopResult;
        fake.bus = c.bus;
        Start();
        ASSERT_TRUE(WaitForScan());
        EXPECT_EQ(boxes.Keys(), (QStringList{u"211087"_qs, c.key}));
        EXPECT_FALSE(m_dialog->GetUpdateButton()->isEnabled());
        EXPECT_EQ(m_dialog->GetScannedTree()->topLevelItemCount(), 0);
        // Destroyed inside the loop, before the recorder of this round goes out of scope.
        m_dialog.reset();
    }
}

// Still polling just before 60,000 ms by the wait clock, given up just after with the bar full.
TEST_F(ScanDlgTest, TheTimeLimitRunsOnTheWaitClock) {
    // Atomic because the worker reads the clock while the test thread may do so too.
    std::atomic<qint64> now{0};
    // Every reading moves the time on by 10 ms, so the limit is reached without really waiting a
    // minute.
    ReplaceClock([&now] { return now += 10; });
    std::mutex lock;
    std::vector<qint64> readyAt;
    // The master does not become ready, which leaves the time limit as the way out.
    fake.readyAfter = -1;
    fake.onRead = [&](std::uint32_t address) {
        if (address != FakeEthercatBus::kReady)
            return;
        std::lock_guard guard(lock);
        // The first poll moves the clock to 59,900. Eleven readings later it stands at 60,010, so
        // the limit passes before the second poll is recorded, and that poll must be the last.
        if (readyAt.empty())
            now = 59'900;
        readyAt.push_back(now);
    };
    Dialogs().ExpectBox(IDNO);
    Dialogs().ExpectBox(IDOK);
    Start();
    ASSERT_TRUE(WaitForScan());
    // Read without the lock, since the scan is over and the worker adds no more entries.
    ASSERT_EQ(readyAt.size(), 2u) << "one more poll after 59,900 ms, none after the limit";
    EXPECT_GT(readyAt[1], 60'000);
    EXPECT_EQ(Keys(), (QStringList{u"211087"_qs, u"3982006"_qs}));
    EXPECT_EQ(m_dialog->GetProgress()->value(), 100);
    EXPECT_FALSE(m_dialog->GetUpdateButton()->isEnabled());
}

TEST_F(ScanDlgTest, CancelWhilePollingEndsTheWorkerWithinAPoll) {
    fake.readyAfter = -1;
    // One answer is enough: a cancelled scan shows no closing message.
    Dialogs().ExpectBox(IDNO);
    Start();
    // Two polls show that the worker is in its polling loop and not still at the opening question.
    ASSERT_TRUE(QTest::qWaitFor([this] { return fake.readyReads >= 2; }, 10000));
    QElapsedTimer timer;
    timer.start();
    Press(m_dialog.get(), CEthercatScanDlg::IDCANCEL);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(m_dialog->IsScanOver());
    EXPECT_FALSE(m_dialog->isVisible());
    // The count must stand still for 250 ms after Cancel, which shows that the worker has really
    // ended and not just been hidden with the dialog.
    const int reads = fake.readyReads;
    QTest::qWait(250);
    EXPECT_EQ(fake.readyReads, reads);
    EXPECT_EQ(Keys(), QStringList{u"211087"_qs});
}

// Cancel before the worker's question is served: the wait serves it, the worker then sees the stop.
TEST_F(ScanDlgTest, CancelWhileTheWorkerAsksWaitsForTheAnswer) {
    Dialogs().ExpectBox(IDYES);
    // With the controller running and Yes as the answer, the scan would go on to stop it; the
    // cancel has to be noticed before that command is sent.
    Link().runState = ZQM_STATE_RUN;
    Start();
    // Called right after Start, with no event processing by the test in between, so the question
    // is left for OnCancel to serve.
    m_dialog->OnCancel();
    EXPECT_TRUE(m_dialog->IsScanOver());
    EXPECT_EQ(Keys(), QStringList{u"211087"_qs});
    EXPECT_FALSE(m_dialog->isVisible());
    // No poll at all: the worker gave up between the answer and the first read of the ready state.
    EXPECT_EQ(fake.readyReads, 0);
    EXPECT_TRUE(Link().Calls().filter(u"SingleCommand"_qs).isEmpty()) << "a cancelled scan restarts nothing";
}

} // namespace
