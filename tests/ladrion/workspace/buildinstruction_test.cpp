// The wizard plug-in host against real plug-ins built by the tests (guides/testguide.cpp), copied with
// their sidecars into the program's Config folder, on a temp project.
#include "guides/testguiderecord.h"
#include "treefixture.h"
#include "widgetdriver.h"

#include "ladrion/workspace/buildinstruction.h"
#include "ladrion/workspace/execimageversion.h"
#include "ladrion/workspace/instructiondlg.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/ildata.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/crossrefinfo.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <map>
#include <memory>

namespace {

// Runs the host against plug-ins that answer through shared memory. Install copies a built plug-in
// into the Config folder and publishes the address of a TestGuideRecord in an environment
// variable. The test then sets that record up, calls the host, and reads back the call counts and
// the context it received. The refresh hook is replaced by a counter, so rebuilds of the tree can
// be counted without a tree.
class GuideHostTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        // Each range is first, last and number base. The guide gets Y in its written form: 63 is 7
        // * 8 + 7, so the context shows 77, while D and M stay decimal.
        fakeModel.ranges[u"D"_qs] = {0, 999, 10};
        fakeModel.ranges[u"M"_qs] = {0, 2047, 10};
        fakeModel.ranges[u"Y"_qs] = {0, 63, 8};
        // The model's mask has bits 1 and 2 set. A guide is listed when its own mask shares at
        // least one of them.
        UseModel({{"SupportedGuide", 0x6}});
        hub->SetModuleIdentifier(0x1234);
        centre.SetDataManageCenter(hub.get());
        centre.SetProjectInfo(u"PX3"_qs, {}, u"FAKE.so"_qs, 0);
        // The application object outlives this fixture and the replacement lambda captures this,
        // so the old hook has to be kept and put back in TearDown.
        m_previousRefresh = theApp.GetProjectHooks().refreshWorkspace;
        theApp.GetProjectHooks().refreshWorkspace = [this] { ++refreshes; };
    }
    void TearDown() override {
        theApp.GetProjectHooks().refreshWorkspace = m_previousRefresh;
        // The variables are unset here because they hold addresses of records that die with
        // m_records. The copied files go too, so that a later test does not list them.
        for (const auto& [name, record] : m_records) {
            qunsetenv(RecordVariable(name));
            QFile::remove(Path(name));
            QFile::remove(CExecImageVersion::SidecarPath(Path(name)));
        }
        TreeFixture::TearDown();
    }

    static QString Path(const QString& name) { return g_fGetConfigPath() + u'/' + name + u".so"_qs; }

    // The plug-in and its sidecar join the Config folder; the record it writes.
    TestGuideRecord* Install(const QString& name) {
        const QString built = IdeTestFolder::BuildFolder() + u"/testguides/"_qs + name;
        const QString sidecar = CExecImageVersion::SidecarPath(Path(name));
        // QFile::copy does not overwrite, so a copy left from an earlier install has to go first.
        QFile::remove(Path(name));
        QFile::remove(sidecar);
        EXPECT_TRUE(QFile::copy(built + u".so"_qs, Path(name))) << name.toStdString();
        EXPECT_TRUE(QFile::copy(built + u".json"_qs, sidecar));
        auto& record = m_records[name];
        // Installing the same name again frees the earlier record, so pointers returned before
        // that are no longer valid.
        record = std::make_unique<TestGuideRecord>();
        // The address travels as decimal text and means something only inside this process, which
        // is where the plug-in is loaded.
        qputenv(RecordVariable(name), QByteArray::number(quintptr(record.get())));
        return record.get();
    }
    static QByteArray RecordVariable(const QString& name) { return "LADRION_TEST_GUIDE_" + name.toLatin1(); }

    // Each call builds a new host, so nothing a host remembers can carry over from one step of a
    // test to the next.
    CBuildInstruction Host() { return CBuildInstruction(g_fGetConfigPath(), theApp.GetMainFrame()); }

    // Matches the unit name exactly and returns nullptr when there is none. The result points at
    // an entry of the file list, so look it up again after a run that may add units.
    const tagFileProp* Unit(const QString& name) const {
        for (const tagFileProp& entry : centre.GetFileList()) {
            if (entry.strName == name)
                return &entry;
        }
        return nullptr;
    }

    // Gives an empty list for a file that does not open, the same as for an empty program. Runs of
    // spaces shrink to one, so column padding does not matter to the comparisons.
    static QStringList Lines(const QString& path) {
        CILData program;
        QStringList lines;
        QString line;
        if (program.OpenFile(path))
            for (int i = 0; program.GetLineText(i, line); ++i)
                lines << line.simplified();
        return lines;
    }

    int refreshes = 0;

private:
    std::function<void()> m_previousRefresh;
    std::map<QString, std::unique_ptr<TestGuideRecord>> m_records;
};

TEST_F(GuideHostTest, ListsOnlyMarkedGuidesTheModelSupports) {
    TestGuideRecord* pid = Install(u"PIDGUIDE"_qs);
    TestGuideRecord* otherCase = Install(u"CASEGUIDE"_qs);
    TestGuideRecord* otherBit = Install(u"OTHERBIT"_qs);
    Install(u"NOINSTR"_qs);
    Install(u"NOID"_qs);
    Install(u"POS"_qs);
    QStringList guides;
    // The return value 1 means success and is not the number of guides: four names are expected in
    // the list.
    EXPECT_EQ(Host().ListGuides(guides), 1);
    // The shipped pulse-train wizard lies in the Config folder too, and its bit is the model's.
    EXPECT_EQ(guides, QStringList({u"NOINSTR"_qs, u"PIDGUIDE"_qs, u"POS"_qs, u"PTO"_qs}));
    EXPECT_EQ(pid->idCalls, 1);
    EXPECT_EQ(otherCase->idCalls, 0) << "metadata in other letter case: never asked";
    EXPECT_EQ(otherBit->idCalls, 1) << "asked, but no bit in common with the model";

    // A mask of 0 lists nothing, and the chooser opens empty.
    UseModel({{"SupportedGuide", 0}});
    // The list still holds the names of the first call, so it is emptied to make the next check
    // depend on the second call alone.
    guides.clear();
    Host().ListGuides(guides);
    EXPECT_TRUE(guides.isEmpty());
    // Starts at -1 so that a chooser that never opened cannot pass for one that opened with no
    // rows.
    int shown = -1;
    AnswerNextModal([&shown](QWidget* dialog) {
        shown = Control<QListWidget>(dialog, CInstructionDlg::IDC_LIST)->count();
        Control<QPushButton>(dialog, CInstructionDlg::IDCANCEL)->click();
    });
    // Cancelling the chooser still returns 1, because it does not count as a failure.
    EXPECT_EQ(Host().RunGuideCommand(), 1);
    EXPECT_EQ(shown, 0);
}

TEST_F(GuideHostTest, RunStoresRoutinesAsNewUnitsWithTheContext) {
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"SBR_OLD"_qs);
    TestGuideRecord* pid = Install(u"PIDGUIDE"_qs);
    // An old cross-reference entry under the file name the run is about to store. It must be gone
    // afterwards, since it would describe a program that has been replaced.
    auto* stale = new CCrossRefInfo;
    stale->SetFileName(u"PID_SET.IL"_qs);
    hub->GetCrossRefData()->Add(stale);

    QStringList names;
    // Collected before the run, because the run itself adds units and the guide must see the list
    // without them.
    centre.CollectFileNames(names);
    EXPECT_EQ(Host().RunGuide(u"PIDGUIDE"_qs), 1);

    EXPECT_EQ(pid->context.names, names) << "the names as they were, in file-list order";
    EXPECT_EQ(pid->context.nDFirst, 0);
    EXPECT_EQ(pid->context.nDLast, 999);
    EXPECT_EQ(pid->context.nMLast, 2047);
    EXPECT_EQ(pid->context.nYLast, 77) << "Y in written octal form";
    EXPECT_EQ(pid->context.strModel, u"PX3"_qs);
    EXPECT_EQ(pid->context.dwModelId, 0x1234u);

    for (const QString& name : {u"PID_SET"_qs, u"PID_EXE"_qs}) {
        const tagFileProp* unit = Unit(name);
        ASSERT_NE(unit, nullptr) << name.toStdString();
        EXPECT_EQ(unit->dwCategory, FILE_CATEGORY_SUB);
        EXPECT_EQ(unit->dwType, FILE_TYPE_IL);
        // Ordinary guides take numbers below 257. The positioning guide is the one that starts
        // there.
        EXPECT_LT(unit->nNumber, 257);
        EXPECT_EQ(Lines(unit->strPath), QStringList({u"LD M8000"_qs, u"OUT Y0"_qs, name}));
    }
    const tagFileProp* interrupt = Unit(u"PID_INT"_qs);
    ASSERT_NE(interrupt, nullptr);
    EXPECT_EQ(interrupt->dwCategory, FILE_CATEGORY_INTERRUPT);
    EXPECT_FALSE(hub->GetCrossRefData()->HasFile(u"PID_SET.IL"_qs));
    EXPECT_EQ(refreshes, 2) << "once after the subroutines, once after the interrupt routines";
}

TEST_F(GuideHostTest, PositioningGuideNumbersFrom257AndEmptyResultsRebuildNothing) {
    TestGuideRecord* pos = Install(u"POS"_qs);
    // The record also steers the plug-in: it returns the routines named here, so one build serves
    // several cases.
    pos->subroutines = {u"AXIS_RUN"_qs};
    pos->interrupts.clear();
    EXPECT_EQ(Host().RunGuide(u"POS"_qs), 1);
    ASSERT_NE(Unit(u"AXIS_RUN"_qs), nullptr);
    EXPECT_GE(Unit(u"AXIS_RUN"_qs)->nNumber, 257);
    // With no interrupt routines only the subroutine step rebuilds the tree, hence one refresh
    // instead of two.
    EXPECT_EQ(refreshes, 1);

    pos->subroutines.clear();
    const qsizetype before = centre.GetFileList().size();
    EXPECT_EQ(Host().RunGuide(u"POS"_qs), 1);
    EXPECT_EQ(centre.GetFileList().size(), before);
    EXPECT_EQ(refreshes, 1) << "an empty result does not rebuild the tree";
}

TEST_F(GuideHostTest, FailingGuidesStoreNothing) {
    TestGuideRecord* zero = Install(u"ZEROGUIDE"_qs);
    Install(u"NOINSTR"_qs);
    TestGuideRecord* pid = Install(u"PIDGUIDE"_qs);
    const qsizetype before = centre.GetFileList().size();
    // Here the plug-in is entered and reports failure itself, as runCalls shows. The host passes
    // the 0 on without a message.
    EXPECT_EQ(Host().RunGuide(u"ZEROGUIDE"_qs), 0);
    EXPECT_EQ(zero->runCalls, 1);
    EXPECT_EQ(Host().RunGuide(u"NOINSTR"_qs), 0);
    EXPECT_TRUE(Dialogs().Keys().isEmpty()) << "both silent";

    // Two answers are queued, one for each of the two refused names below.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(Host().RunGuide(u"MISSING"_qs), 0);
    // The path leads back into the Config folder to a plug-in that is installed, so only the form
    // of the name can be the reason for the refusal.
    EXPECT_EQ(Host().RunGuide(u"../Config/PIDGUIDE"_qs), 0) << "only a file of the folder runs";
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210656"_qs, u"210656"_qs}));

    // A routine name that is no unit name stops storing, as a failed routine does.
    pid->subroutines = {u"../../evil"_qs, u"PID_SET"_qs};
    EXPECT_EQ(Host().RunGuide(u"PIDGUIDE"_qs), 0);
    // The valid PID_SET comes second in the list and is not stored either, so storing ends at the
    // first bad name.
    EXPECT_EQ(centre.GetFileList().size(), before);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(GuideHostTest, CommandChecksFreeSubroutineNumbersThenAsksAndSaves) {
    Install(u"PIDGUIDE"_qs);
    Install(u"POS"_qs);
    // Queues the answer for the next chooser. The name is captured by value because the inner
    // lambda runs only after choose has returned.
    const auto choose = [](const QString& guide) {
        AnswerNextModal([guide](QWidget* dialog) {
            auto* list = Control<QListWidget>(dialog, CInstructionDlg::IDC_LIST);
            list->setCurrentItem(list->findItems(guide, Qt::MatchExactly).value(0));
            Control<QPushButton>(dialog, CInstructionDlg::IDC_NEXT)->click();
        });
    };
    int used = 0;
    int limit = 0;
    centre.CountProgramUnits(used, limit, FILE_CATEGORY_SUB);
    ASSERT_EQ(limit, 64);
    // Fills up to 63 of 64 numbers. The PID guide needs two, and 63 + 2 = 65 is too many, while a
    // positioning guide needs one and 63 + 1 = 64 still fits.
    for (; used < 63; ++used)
        AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);

    choose(u"PIDGUIDE"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(Host().RunGuideCommand(), 0);
    ASSERT_EQ(Dialogs().Boxes().size(), 1u);
    EXPECT_EQ(Dialogs().Boxes()[0].key, u"210659"_qs);
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(u"2"_qs) && Dialogs().Boxes()[0].text.contains(u"64"_qs));

    // A positioning guide needs one number; declining the question runs nothing.
    choose(u"POS"_qs);
    Dialogs().ExpectBox(platform::IDNO);
    // Saying no to the question returns 1, like cancelling the chooser, whereas too few free
    // numbers returned 0.
    EXPECT_EQ(Host().RunGuideCommand(), 1);
    EXPECT_EQ(Dialogs().Keys().last(), u"210297"_qs);
    EXPECT_EQ(Unit(u"PID_SET"_qs), nullptr);
}

TEST_F(GuideHostTest, ChooserRefusesNextWithoutSelection) {
    CInstructionDlg dialog;
    dialog.SetGuideList({u"PIDGUIDE"_qs});
    Dialogs().ExpectBox(platform::IDOK);
    AnswerNextModal([](QWidget* shown) {
        auto* list = Control<QListWidget>(shown, CInstructionDlg::IDC_LIST);
        EXPECT_EQ(list->currentRow(), 0) << "the first is selected";
        // Row -1 clears the selection, so the first Next meets the refusal and its message. The
        // second Next, with row 0 chosen again, closes the dialog.
        list->setCurrentRow(-1);
        Control<QPushButton>(shown, CInstructionDlg::IDC_NEXT)->click();
        EXPECT_TRUE(shown->isVisible()) << "the dialog stays open";
        list->setCurrentRow(0);
        Control<QPushButton>(shown, CInstructionDlg::IDC_NEXT)->click();
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(dialog.GetSelectedGuide(), u"PIDGUIDE"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210298"_qs}));
}

TEST_F(GuideHostTest, PositioningWizardRewritesTheExistingUnit) {
    TestGuideRecord* pos = Install(u"POS"_qs);
    // Two results for one existing unit: each is written over the same file, so only SECOND is
    // left at the end.
    pos->subroutines = {u"FIRST"_qs, u"SECOND"_qs};
    const std::uint32_t unit = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"MOVE_A"_qs);
    CILData program;
    // The wizard gets the program already parsed: LD M20 gives start relay 20, and the lines after
    // it make up a single step.
    for (const char* line : {"LD M20", "MOV 12 D102", "MOV 5 D103", "LIN Y0 Y1"})
        program.AddNewLine(QString::fromLatin1(line), 0);
    // Saved to disk because RunPosGuide is handed a path and reads the program from there.
    ASSERT_TRUE(program.SaveFile(PathOf(unit)));
    const qsizetype before = centre.GetFileList().size();

    EXPECT_EQ(Host().RunPosGuide(u"MOVE_A"_qs, PathOf(unit), unit), 1);
    EXPECT_EQ(pos->modifyCalls, 1);
    EXPECT_EQ(pos->program.strName, u"MOVE_A"_qs);
    EXPECT_EQ(pos->program.nStartRelay, 20);
    EXPECT_EQ(pos->program.steps.size(), 1);
    EXPECT_EQ(centre.GetFileList().size(), before) << "no new unit";
    EXPECT_EQ(Lines(PathOf(unit)), QStringList({u"LD M8000"_qs, u"// SECOND"_qs})) << "the last one stored";

    // An unreadable program: named in the message, the wizard never runs.
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(Host().RunPosGuide(u"GONE"_qs, PathOf(unit) + u".missing"_qs, unit), 0);
    // Still 1 from the first run, which shows that the failed read ended the call before the
    // plug-in was asked.
    EXPECT_EQ(pos->modifyCalls, 1);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210719"_qs}));
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(u"GONE"_qs));
}

} // namespace
