// The application's services on the open project's model: interfaces, checkers, keywords, data objects.

#include "idefixture.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/ildata.h"
#include "baslet/core/keyword.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/elemmemorydata.h"
#include "baslet/ladder/lddata.h"
#include "compiler/compilerinterfaces.h"
#include "fakedobrin.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

#include <optional>

namespace {

// The hubs are locals of the test bodies and already destroyed when TearDown runs, so the
// application's pointer is cleared before the base fixture takes the IDE down.
class AppServicesTest : public IdeFixture {
protected:
    void TearDown() override {
        theApp.SetDataCenter(nullptr);
        IdeFixture::TearDown();
    }
};

TEST_F(AppServicesTest, SecondModelReplacesTheFirstAndAnUnknownOneKeepsIt) {
    ASSERT_TRUE(StartIde());
    ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR410")));
    IHardwareDobrin* first = theApp.GetHardwareDobrin();
    ASSERT_NE(first, nullptr);
    CDataManageCenter hub;
    // Hands a checker to the application. HeldILVerifier then shows whether one is held, which the
    // test uses to see when a model change drops it.
    theApp.SetILVerifier(ICompilerCreater().CreateILVerifier(nullptr, &hub));
    ASSERT_NE(theApp.HeldILVerifier(), nullptr);
    ASSERT_NE(theApp.GetKeyWord(), nullptr);

    ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR935")));
    EXPECT_NE(theApp.GetHardwareDobrin(), nullptr);
    EXPECT_NE(theApp.GetInstructionDobrin(), nullptr);
    // The checker belonged to the previous model, so a successful change of model lets it go.
    EXPECT_EQ(theApp.HeldILVerifier(), nullptr);

    IHardwareDobrin* second = theApp.GetHardwareDobrin();
    ICompileExecuter* checker = ICompilerCreater().CreateILVerifier(nullptr, &hub);
    theApp.SetILVerifier(checker);
    // A failed change must leave everything as it was: the same hardware object and the same
    // checker, compared by pointer.
    EXPECT_FALSE(theApp.CreateModelDobrins(QStringLiteral("NO-SUCH-MODEL")));
    EXPECT_EQ(theApp.GetHardwareDobrin(), second);
    EXPECT_EQ(theApp.HeldILVerifier(), checker);

    theApp.ReleaseModelDobrins();
    EXPECT_EQ(theApp.GetHardwareDobrin(), nullptr);
    EXPECT_EQ(theApp.GetInstructionDobrin(), nullptr);
    EXPECT_EQ(theApp.GetCommLinkedDobrin(), nullptr);
    EXPECT_EQ(StopIde(), 0);
    EXPECT_EQ(theApp.HeldILVerifier(), nullptr);
}

// GetDBVerifier gives null before there is a model and a data center, then makes one verifier and
// returns that same object on later calls.
TEST_F(AppServicesTest, DbVerifierIsMadeOnceForTheModelsLastD) {
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(theApp.GetDBVerifier(), nullptr);
    ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR410")));
    int first = 0;
    int lastD = 0;
    int base = 10;
    // Fills first, lastD and base through references. The checks below use lastD, so they follow
    // the model's real range and hold no fixed number.
    ASSERT_TRUE(theApp.GetHardwareDobrin()->GetSoftElementRange(QStringLiteral("D"), 10, first, lastD, base));

    CDataManageCenter hub;
    theApp.SetDataCenter(&hub);
    ICompileExecuter* verifier = theApp.GetDBVerifier();
    ASSERT_NE(verifier, nullptr);
    // The test never gives the hub its dobrins itself; by the time the verifier exists, the hub
    // holds the application's own.
    EXPECT_EQ(hub.GetHardwareDobrin(), theApp.GetHardwareDobrin());
    EXPECT_EQ(hub.GetInstructionDobrin(), theApp.GetInstructionDobrin());
    EXPECT_EQ(theApp.GetDBVerifier(), verifier);

    tagCheckResult result;
    // Check returns nonzero for an accepted line and 0 for a refused one. If lastD were 7999,
    // "D7999 1" would pass and "D8000 1" would be refused.
    EXPECT_NE(verifier->Check(QStringLiteral("D%1 1").arg(lastD), &result, 0, 0, 0), 0);
    EXPECT_EQ(verifier->Check(QStringLiteral("D%1 1").arg(lastD + 1), &result, 0, 0, 0), 0);
    // Released while the hub it was made with still exists; the hub is a local and goes at the end
    // of this test.
    theApp.ReleaseDBVerifier();
}

TEST_F(AppServicesTest, KeywordsAreTheModelMnemonicsLoadedOnce) {
    ASSERT_TRUE(StartIde());
    CKeyWord* keywords = theApp.GetKeyWord();
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(theApp.GetKeyWord(), keywords);
    // "ldi" in lower case is among the accepted words, so the lookup does not depend on case.
    for (const char* word : {"LD", "ldi", "MOV", "DMOV", "TON", "END"})
        EXPECT_TRUE(keywords->VeryfyKeyword(QString::fromLatin1(word))) << word;
    for (const char* word : {"Speed", "X0", "MAIN"})
        EXPECT_FALSE(keywords->VeryfyKeyword(QString::fromLatin1(word))) << word;
}

TEST_F(AppServicesTest, UnreadableKeywordsAreReportedOnceAndLeaveAnEmptyTable) {
    ASSERT_TRUE(StartIde());
    // Removed after the start but before the first GetKeyWord, because the table is read on that
    // first call.
    ASSERT_TRUE(QFile::remove(Folder().ConfigFolder() + QStringLiteral("/XmlSetting")));
    // The expected box has to be announced before the call that shows it.
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(theApp.GetKeyWord(), nullptr);
    // The second call gives an empty table where the first gave null, and brings no second box:
    // the single key recorded below is the proof. Callers therefore have to cope with null as well
    // as with a table without words.
    CKeyWord* later = theApp.GetKeyWord();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetCount(), 0);
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("210657")});
}

// Records the numbered messages that reach it, with the thread they arrived on.
class Receiver : public QObject {
public:
    Receiver() { platform::RegisterMessageReceiver(this); }
    // From gives null for an event that is not a numbered message, and such events go on to
    // QObject. Returning true marks a message as handled.
    bool event(QEvent* e) override {
        if (auto* m = platform::CPostedMessage::From(e)) {
            messages.append({m->Message(), m->WParam(), m->LParam(), QThread::currentThread()});
            return true;
        }
        return QObject::event(e);
    }
    struct Message {
        quint32 number;
        quintptr wParam;
        qintptr lParam;
        QThread* thread;
    };
    // Runs this thread's event loop until a message has arrived or 30 seconds have passed, then
    // returns the first message, or nullopt on timeout. Without this the posted messages would
    // stay in the queue, since the test body has no running loop.
    std::optional<Message> Wait() {
        const QDeadlineTimer deadline(30000);
        while (messages.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return messages.isEmpty() ? std::nullopt : std::optional(messages.first());
    }
    QList<Message> messages;
};

// Describes one main program as the project would list it. The name is the last part of the path,
// so ".../POUS/MAIN.IL" gives "MAIN.IL".
tagFileProp MainUnit(const QString& path, std::uint32_t type) {
    tagFileProp unit;
    unit.dwFileId = 1;
    unit.dwType = type;
    unit.dwCategory = FILE_CATEGORY_MAIN;
    unit.strPath = path;
    unit.strName = QFileInfo(path).fileName();
    return unit;
}

// Compiler and converter report by a posted message. The test checks that nothing has arrived when
// Run returns, and that the message is then delivered on the application's main thread.
TEST_F(AppServicesTest, CompileAndConvertAnswerOnTheUiThreadAfterRun) {
    ASSERT_TRUE(StartIde());
    ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR410")));
    const QString project = Folder().SubFolder(QStringLiteral("project"));
    QDir(project).mkpath(QStringLiteral("POUS"));
    CILData main;
    main.SetText(QStringLiteral("LD X0\nOUT Y0\nEND"));
    // The program is saved to disk because the compiler gets file records with paths, not the text
    // itself.
    ASSERT_TRUE(main.SaveFile(project + QStringLiteral("/POUS/MAIN.IL")));
    CDataManageCenter hub;
    hub.SetProjectPath(project);
    hub.SetDobrin(theApp.GetHardwareDobrin(), theApp.GetInstructionDobrin(), nullptr);

    QList<tagFileProp> files{MainUnit(project + QStringLiteral("/POUS/MAIN.IL"), FILE_TYPE_IL)};
    Receiver compiled;
    ICompileExecuter* compiler = ICompilerCreater().CreateCompiler(&files, &compiled, CMP_PROJECT, &hub);
    ASSERT_NE(compiler, nullptr);
    compiler->Run();
    // No events have been processed since Run, so a message found here would have been delivered
    // directly and not through the queue.
    EXPECT_TRUE(compiled.messages.isEmpty());
    const auto done = compiled.Wait();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->number, 1124u);
    EXPECT_EQ(done->wParam, 2u);
    EXPECT_EQ(done->lParam, 0);
    EXPECT_EQ(done->thread, QCoreApplication::instance()->thread());

    Receiver converted;
    // Works on the same file list and hub as the compiler, but with its own receiver, so the two
    // answers cannot be mixed up. This one arrives as 1125 where the compiler's was 1124.
    ICompileExecuter* converter = ICompilerCreater().CreateConverter(&files, &converted, CONVERT_LD, &hub);
    ASSERT_NE(converter, nullptr);
    converter->Run();
    EXPECT_TRUE(converted.messages.isEmpty());
    const auto conversion = converted.Wait();
    ASSERT_TRUE(conversion);
    EXPECT_EQ(conversion->number, 1125u);
    EXPECT_EQ(conversion->wParam, 0u);
    EXPECT_EQ(conversion->thread, QCoreApplication::instance()->thread());
}

TEST_F(AppServicesTest, EveryDataKindGivesItsObject) {
    ASSERT_TRUE(StartIde());
    // Kinds 0 and 18 give the same class. Kind 5 gives nothing here because no data center is set
    // yet; the end of the test asks for it again with one. The values -1 and 19 stand for unknown
    // kinds.
    const struct {
        int kind;
        const char* className; // null: no object
    } cases[] = {
        {0, "CILData"}, {18, "CILData"},    {1, "CLDData"},          {2, "CSFCData"},      {3, "CGVTTable"},
        {4, "CDBData"}, {5, nullptr},       {6, "CElemMonData"},     {7, "CCrossRefData"}, {8, "CLinkedData"},
        {9, nullptr},   {11, "CTraceData"}, {15, "CElemMemoryData"}, {-1, nullptr},        {19, nullptr},
    };
    for (const auto& c : cases) {
        // The caller owns the object, and a kind without one gives a null pointer, not an error.
        std::unique_ptr<CBaseData> data = theApp.GetProjectData(c.kind);
        if (!c.className) {
            EXPECT_EQ(data, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(data, nullptr) << c.kind;
        EXPECT_EQ(QString::fromLatin1(data->GetRuntimeClass()->m_lpszClassName),
                  QString::fromLatin1(c.className))
            << c.kind;
    }
    auto ladder = theApp.GetProjectData(1);
    // A new ladder object already has content, so code that receives one cannot take IsEmpty as
    // the sign of a fresh program.
    EXPECT_FALSE(static_cast<CLDData*>(ladder.get())->IsEmpty());

    CDataManageCenter hub;
    theApp.SetDataCenter(&hub);
    EXPECT_NE(theApp.GetProjectData(5), nullptr);
}

TEST_F(AppServicesTest, ElementMemorySizesFollowTheMemoryType) {
    FakeDobrinFactory model;
    // Both ends of a range count, so the sizes expected below are last - first + 1: M 0 to 7999
    // gives 8000, D 100 to 299 gives 200, R 0 to 32767 gives 32768 and W 10 to 19 gives 10.
    model.hardware.ranges = {{QStringLiteral("M"), {0, 7999}},
                             {QStringLiteral("D"), {100, 299}},
                             {QStringLiteral("R"), {0, 32767}},
                             {QStringLiteral("W"), {10, 19}}};
    ASSERT_TRUE(StartIde());
    const struct {
        quint16 type;
        int m, d, r, w;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 8000, 200, 0, 0}, {2, 8000, 200, 32768, 0}, {3, 8000, 200, 32768, 10}};
    for (const auto& c : cases) {
        // Set before the model is created and the hub filled, so both steps see the type of this
        // round.
        model.hardware.character.ElemMemoryType = c.type;
        ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("FAKE")));
        CDataManageCenter hub;
        hub.SetHardwareFile(QStringLiteral("FAKE.so"), theApp.GetHardwareDobrin(), 0);
        theApp.SetDataCenter(&hub);
        CElemMemoryData memory;
        theApp.InitElemMemoryData(memory, 1);
        EXPECT_EQ(memory.GetAreaSize(CElemMemoryData::AREA_M), c.m) << c.type;
        EXPECT_EQ(memory.GetAreaSize(CElemMemoryData::AREA_D), c.d) << c.type;
        EXPECT_EQ(memory.GetAreaSize(CElemMemoryData::AREA_R), c.r) << c.type;
        EXPECT_EQ(memory.GetAreaSize(CElemMemoryData::AREA_W), c.w) << c.type;
        // The hub ends with this round of the loop, so the application must not keep its pointer
        // into the next.
        theApp.SetDataCenter(nullptr);
    }
    // The fake model is a local of this test, so the application lets go of its dobrins before it
    // is destroyed.
    theApp.ReleaseModelDobrins();
}

} // namespace

namespace {

// Replaces the function that opens settings sheets with one that records the request and returns
// the chosen answer, so the tests see what would be opened without any window.
class SheetsTest : public AppServicesTest {
protected:
    void SetUp() override {
        AppServicesTest::SetUp();
        m_previous = SetSheetOpener([this](const SheetRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    void TearDown() override {
        // The installed lambda refers to this fixture, so the previous opener has to be back
        // before the fixture is destroyed.
        SetSheetOpener(m_previous);
        AppServicesTest::TearDown();
    }
    std::vector<SheetRequest> requests;
    // Read when a sheet is opened, not when the opener is installed, so a test can change it
    // between two calls.
    int answer = platform::IDOK;

private:
    SheetOpener m_previous;
};

TEST_F(SheetsTest, SheetsOpenReadOnlyWhileTheControllerIsWorkedWith) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    // Without a data center no sheet is requested, yet the results differ: the system block and
    // cam calls report true, the motion master call false.
    EXPECT_TRUE(theApp.OpenSystemBlockDialog(2));
    EXPECT_TRUE(theApp.OpenCamSettingDialog());
    EXPECT_FALSE(theApp.OpenMotionMasterDialog());
    EXPECT_TRUE(requests.empty());

    CDataManageCenter hub;
    theApp.SetDataCenter(&hub);
    const struct {
        int operation, onlineEdit, monitoring;
        bool readOnly;
    } states[] = {{0, 0, 0, false}, {3, 0, 0, true}, {0, 1, 0, true}, {0, 0, 1, true}};
    for (const auto& state : states) {
        frame->SetOperation(state.operation);
        frame->SetOnlineEdit(state.onlineEdit);
        frame->SetMonitoring(state.monitoring);
        // Emptied each round, so that entries 0 and 1 are the system block and cam requests of
        // this state.
        requests.clear();
        EXPECT_TRUE(theApp.OpenSystemBlockDialog(4));
        EXPECT_TRUE(theApp.OpenCamSettingDialog());
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].sheet, SettingsSheet::SystemBlock);
        EXPECT_EQ(requests[0].titleKey, QStringLiteral("210050"));
        EXPECT_EQ(requests[0].startPage, 4);
        // The sheet is handed the hub's own settings object, compared here by address, and not a
        // copy.
        EXPECT_EQ(requests[0].settings, hub.GetSysBlockInfoPtr());
        EXPECT_EQ(requests[1].sheet, SettingsSheet::CamSetting);
        EXPECT_EQ(requests[1].titleKey, QStringLiteral("210836"));
        for (const SheetRequest& request : requests)
            EXPECT_EQ(request.readOnly, state.readOnly)
                << state.operation << state.onlineEdit << state.monitoring;
    }
    // The last row left monitoring on, so the frame is put back to its idle state before the
    // remaining calls.
    frame->SetOperation(0);
    frame->SetOnlineEdit(0);
    frame->SetMonitoring(0);

    EXPECT_TRUE(theApp.OpenMotionMasterDialog());
    // The result follows the sheet's answer: OK gave true above, and Cancel gives false although
    // the sheet was opened.
    answer = platform::IDCANCEL;
    EXPECT_FALSE(theApp.OpenMotionMasterDialog());
    EXPECT_EQ(requests.back().sheet, SettingsSheet::MotionMaster);
}

TEST(DialogHelpTest, SubDialogsTakeTheTopicOfTheirDialog) {
    // Several dialogs can share a topic, as 202 and 295 both give 201. For 100 the empty QVariant
    // is what Qt returns for a property that was never set, so that dialog gets no topic.
    const struct {
        int resource;
        QVariant helpId;
    } cases[] = {{202, 201}, {295, 201}, {262, 261}, {290, 192}, {326, 504}, {327, 504}, {100, {}}};
    for (const auto& c : cases) {
        QWidget dialog;
        CTamberlinApp::SetDialogHelpID(&dialog, c.resource);
        EXPECT_EQ(dialog.property("helpId"), c.helpId) << c.resource;
    }
}

} // namespace
