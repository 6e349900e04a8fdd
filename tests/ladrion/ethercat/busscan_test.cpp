// Reading the controller's bus through its system variables over the recording link: names resolved in
// the project's system variables, a variable's words put together low word first, an element's high word
// first.

#include "busfake.h"
#include "ethercatfixture.h"

#include "dialogrecorder.h"
#include "ladrion/shell/configtables.h"

#include "ladrion/ethercat/busscan.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacetree.h"
#include <QFileInfo>

#include "baslet/core/datamanagecenter.h"

#include "platform/wait.h"

#include <map>
#include <vector>

namespace {

struct Read {
    std::uint32_t address;
    QString element;
    std::uint16_t count;
};

class BusScanTest : public EtherCATFixture {
protected:
    // The link answers every read with these words.
    void Answer(std::vector<std::uint16_t> words, int result = 1) {
        Link().wordReader = [this, words, result](std::uint32_t address, const QString& element,
                                                  std::uint16_t count, QVector<std::uint16_t>* out) {
            reads.push_back({address, element, count});
            for (std::uint16_t i = 0; i < count && i < words.size(); ++i)
                (*out)[i] = words[i];
            return result;
        };
    }
    std::int32_t Value(const QString& name, int type, std::vector<std::uint16_t> words, int result = 1) {
        Answer(words, result);
        return ReadControllerValue(Link(), theApp.GetDataCenter()->GetSysVarData(), name, type);
    }
    // Without variables to resolve it in, a name is read as elements by name.
    std::int32_t ReadNamed(const QString& name, int type, std::vector<std::uint16_t> words) {
        Answer(words);
        return ReadControllerValue(Link(), nullptr, name, type);
    }
    std::vector<Read> reads;
};

TEST_F(BusScanTest, VariablesAreReadLowWordFirstElementsHighWordFirst) {
    ASSERT_NE(theApp.GetDataCenter()->GetSysVarData(), nullptr);
    EXPECT_EQ(Value(u"_ECATMaster.iSlaveNumber"_qs, kScanTypeInt, {3}), 3);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].count, 1);
    EXPECT_TRUE(reads[0].element.isEmpty());
    EXPECT_NE(reads[0].address, 0u);

    // A DINT member: the variable's own type decides the two words, whatever the caller asked.
    EXPECT_EQ(Value(u"_ECATSlave[1].dEep_man"_qs, kScanTypeInt, {0x4C44, 0x0001}), 0x00014C44);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].count, 2);
    EXPECT_EQ(Value(u"_ECATSlave[0].dEep_man"_qs, kScanTypeDint, {0, 0}), 0);
    EXPECT_GT(reads[1].address, reads[2].address) << "slave 1 lies behind slave 0";

    // An element name resolves as an element bound to its address: its own type, one word for a D.
    EXPECT_EQ(Value(u"D100"_qs, kScanTypeDint, {0x0002, 0x0001}), 2);
    EXPECT_EQ(reads.back().count, 1);
    EXPECT_TRUE(reads.back().element.isEmpty());

    // A name that names no variable is read as elements by name: the first word is the high half.
    EXPECT_EQ(ReadNamed(u"D100"_qs, kScanTypeDint, {0x0002, 0x0001}), 0x00020001);
    EXPECT_EQ(reads.back().element, u"D100"_qs);
    EXPECT_EQ(reads.back().count, 2);

    // A failed read and a name that resolves to nothing readable give 0.
    EXPECT_EQ(Value(u"_ECATMaster.iScanReady"_qs, kScanTypeInt, {1}, 0), 0);
    const size_t before = reads.size();
    EXPECT_EQ(Value(u"_ECATMaster.noSuchMember"_qs, kScanTypeInt, {7}), 0);
    EXPECT_EQ(reads.size(), before) << "nothing is read for a member the structure lacks";
}

// The scan over the fake master, on this thread.
class BusScanWorkerTest : public EtherCATFixture {
protected:
    void SetUp() override {
        EtherCATFixture::SetUp();
        // Every look at the clock moves it on, so pauses pass at once and the limit comes after ~600 polls.
        m_oldClock = platform::SetWaitClock([this] { return m_now += 50; });
        fake.Install(Link());
    }
    void TearDown() override {
        platform::SetWaitClock(m_oldClock);
        EtherCATFixture::TearDown();
    }
    BusScanResult Scan(bool restart) {
        BusScanHooks hooks;
        hooks.askRestart = [restart] { return restart; };
        hooks.message = [this](const QString& key) { messages << key; };
        hooks.progress = [this](int percent) { lastProgress = percent; };
        return ScanEthercatBus(Link(), theApp.GetDataCenter()->GetSysVarData(), hooks, slaves);
    }
    QStringList Commands() { return Link().Calls().filter(u"SingleCommand"_qs); }

    FakeEthercatBus fake;
    std::vector<std::vector<std::uint32_t>>& bus = fake.bus;
    int& readyAfter = fake.readyAfter;
    std::map<std::uint32_t, int>& slaveReads = fake.slaveReads;
    int lastProgress = -1;
    QStringList messages;
    std::vector<tagScannedSlave> slaves;
    qint64 m_now = 0;
    platform::WaitClock m_oldClock;
};

TEST_F(BusScanWorkerTest, SlavesAreReadWithTheirSlotIds) {
    bus = {{0x12345678, 0x1234, 3}, {0x00000A, 0x20, 1, 0x70002, 0x80003}};
    readyAfter = 3;
    ASSERT_EQ(Scan(false), BusScanResult::Done);
    EXPECT_TRUE(Commands().isEmpty()) << "No to the restart sends neither 85 nor 84";
    EXPECT_EQ(fake.readyReads, 4);
    ASSERT_EQ(slaves.size(), 2u);
    EXPECT_EQ(slaves[0].dwVendor, 0x12345678u);
    EXPECT_EQ(slaves[0].dwRevision, 3u);
    EXPECT_TRUE(slaves[0].adwSlotIds.empty());
    EXPECT_EQ(slaves[1].adwSlotIds, (std::vector<std::uint32_t>{0x70002, 0x80003}));
    // Three DINTs (two words each), one slot count, one DINT per slot.
    EXPECT_EQ(slaveReads[0], 7);
    EXPECT_EQ(slaveReads[1], 11);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BusScanWorkerTest, RestartStartsOnlyARunningController) {
    bus = {{1, 2, 3}};
    readyAfter = 1;
    Link().runState = ZQM_STATE_RUN;
    std::vector<int> pauses;
    const platform::PauseObserver previous =
        platform::SetPauseObserver([&pauses](int ms) { pauses.push_back(ms); });
    ASSERT_EQ(Scan(true), BusScanResult::Done);
    platform::SetPauseObserver(previous);
    EXPECT_EQ(Commands(), (QStringList{u"SingleCommand 85"_qs, u"SingleCommand 84"_qs}));
    EXPECT_EQ(pauses, (std::vector<int>{100, 500, kBusScanPollMs})) << "after 85, after 84, one poll";
    Link().runState = ZQM_STATE_STOP;
    ASSERT_EQ(Scan(true), BusScanResult::Done);
    EXPECT_EQ(Commands().count(u"SingleCommand 84"_qs), 1) << "a stopped controller is not started";
    EXPECT_EQ(messages, QStringList{u"3982005"_qs});
}

TEST_F(BusScanWorkerTest, FailuresAreReported) {
    readyAfter = -1;
    EXPECT_EQ(Scan(false), BusScanResult::Failed);
    EXPECT_EQ(lastProgress, 100);
    EXPECT_GE(m_now, kBusScanLimitMs);
    readyAfter = 0;
    EXPECT_EQ(Scan(false), BusScanResult::NoSlaves) << "an empty bus";
    EXPECT_EQ(messages, (QStringList{u"3982006"_qs, u"211080"_qs}));
}

// The tree's scan on the EtherCAT node goes to the frame: a controller that serves no variables by name
// is told so and no dialog opens; else the scan dialog opens without a parent.
TEST_F(BusScanTest, TheTreeScanOnTheEtherCATNodeNeedsVariablesByName) {
    int opened = 0;
    const DialogOpener previous = RegisterDialog(dialogkey::kEtherCATScan, [&opened](DialogArgs& args) {
        ++opened;
        EXPECT_EQ(args.parent, nullptr);
        EXPECT_NE(args.record, nullptr);
        return int(platform::IDCANCEL);
    });
    Tree()->setCurrentItem(Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT));
    for (const tagZqmLib& entry : TheConfigTables().GetSupportedModels())
        if (QFileInfo(entry.strLibPath).completeBaseName() == u"MR918"_qs)
            Link().info.wModel = std::uint16_t(entry.dwModelCode);
    Link().info.wMember38 = kZQMFlagPlainModelCode;
    {
        DialogRecorder boxes;
        boxes.ExpectBox(platform::IDOK);
        EXPECT_TRUE(Tree()->RunCommand(treecmd::kScan));
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(boxes.Keys(), QStringList{u"1023"_qs});
    }
    Link().info.wMember38 = kZQMFlagPlainModelCode | kZQMFlagVarsAndName;
    EXPECT_TRUE(Tree()->RunCommand(treecmd::kScan));
    EXPECT_EQ(opened, 1);
    RegisterDialog(dialogkey::kEtherCATScan, previous);
}

} // namespace
