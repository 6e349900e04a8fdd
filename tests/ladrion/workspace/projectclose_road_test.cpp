// Closing a project or the program with a changed rung, as a person does: every way asks once, for the
// project and its units together; Yes saves the unit file, No leaves it, Cancel keeps everything open. The
// status bar forgets the controller and the caret with the project.

#include "idefixture.h"
#include "ladderdriver.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"
#include "platform/widgets/terminationsignals.h"

#include "baslet/core/projcenter.h"
#include "baslet/ladder/lddata.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QFile>
#include <QStyle>
#include <QTest>

#include <csignal>
#include <functional>

namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

const QString kSaveQuestion = u"210047"_qs;

// The instructions of a ladder unit's file as it lies on disk.
QStringList SavedInstructions(const QString& path) {
    CLDData data;
    if (!data.OpenFile(path))
        return {u"(unreadable)"_qs};
    QStringList texts;
    for (const CLDElementPtr& elem : data.GetElems())
        texts.append(elem->GetWholeInstruction());
    return texts;
}

class ProjectCloseRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterDocTemplates();
        frame = theApp.GetMainFrame();
        frame->show();
        frame->resize(1280, 800);
    }
    void TearDown() override {
        // What a test left open goes without a question.
        theApp.CloseProject(false, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    // A new project whose main program gets LD M0 in its first rung; the unit is not saved.
    void ChangeARung() {
        ASSERT_TRUE(OpenNewProject(u"Line"_qs, u"MR620"_qs, 0));
        view = qobject_cast<CLDView*>(GetDocManager().GetActiveView());
        ASSERT_NE(view, nullptr);
        unitFile = view->GetDocument()->GetPathName();
        ASSERT_FALSE(SavedInstructions(unitFile).contains(u"LD M0"_qs));
        view->setFocus();
        ClickLadderCell(view, 1, 0);
        PlaceByWizard(view, Qt::Key_1, u"M"_qs, u"0"_qs);
        ASSERT_EQ(TabTitle(), u"MAIN *"_qs);
    }
    QString TabTitle() const {
        const CMDIChildFrame* active = GetDocManager().GetActiveFrame();
        return active ? active->windowTitle() : QString();
    }
    bool UnitSaved() const { return SavedInstructions(unitFile).contains(u"LD M0"_qs); }

    CMainFrame* frame = nullptr;
    CLDView* view = nullptr;
    QString unitFile;
};

struct ExitCase {
    int answer;
    bool closes;
    bool saved;
};

class ExitQuestionRoadTest : public ProjectCloseRoadTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestionRoadTest, FileExitAsksOnceForTheChangedRung) {
    const ExitCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ChangeARung());
    Dialogs().ExpectBox(c.answer);
    ASSERT_TRUE(TriggerCommand(frameid::kExit));
    EXPECT_EQ(Dialogs().Keys(), QStringList{kSaveQuestion});
    EXPECT_EQ(frame->isVisible(), !c.closes);
    EXPECT_EQ(theApp.IsProjectOpen(), !c.closes);
    EXPECT_EQ(UnitSaved(), c.saved);
    if (!c.closes) {
        EXPECT_EQ(TabTitle(), u"MAIN *"_qs);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestionRoadTest,
                         ::testing::Values(ExitCase{IDYES, true, true}, ExitCase{IDNO, true, false},
                                           ExitCase{IDCANCEL, false, false}));

// SIGHUP as a closed terminal sends it, to the program's own handlers; the dispositions before come back.
void HangUp() {
    struct sigaction previous[3]{};
    const int handled[3] = {SIGTERM, SIGINT, SIGHUP};
    for (int n = 0; n < 3; ++n)
        sigaction(handled[n], nullptr, &previous[n]);
    CloseWindowsOnTerminationSignals();
    ::raise(SIGHUP);
    for (int n = 0; n < 3; ++n)
        sigaction(handled[n], &previous[n], nullptr);
}

TEST_F(ProjectCloseRoadTest, EveryWayOfClosingAsksOnceAndCancelKeepsAllOpen) {
    ASSERT_TRUE(OpenNewProject(u"Other"_qs, u"MR620"_qs, 0));
    const QString other = theApp.GetProjectFilePath();
    ASSERT_NO_FATAL_FAILURE(ChangeARung());
    const QString line = theApp.GetProjectFilePath();

    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"Close Project", [] { ASSERT_TRUE(TriggerCommand(frameid::kCloseProject)); }},
        {"Open",
         [&] {
             Dialogs().ExpectPrompt(platform::PromptAnswer{true, other, {}, {}});
             ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
         }},
        {"recent project", [] { ASSERT_TRUE(TriggerCommand(frameid::kRecentFileFirst + 1)); }},
        {"New",
         [&] {
             AnswerProjectDialog(Dialogs(), u"Third"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs), 0);
             ASSERT_TRUE(TriggerCommand(frameid::kNewProject));
         }},
        {"close box", [&] { frame->close(); }},
        {"SIGHUP", [] { HangUp(); }},
    };
    for (const auto& w : ways) {
        const qsizetype asked = Dialogs().Keys().size();
        Dialogs().ExpectBox(IDCANCEL);
        w.close();
        // The signal's byte reaches the program through its event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dialogs().Keys().size() > asked; })) << w.way;
        EXPECT_EQ(Dialogs().Keys().mid(asked), QStringList{kSaveQuestion}) << w.way;
        EXPECT_TRUE(frame->isVisible()) << w.way;
        EXPECT_EQ(theApp.GetProjectFilePath(), line) << w.way;
        EXPECT_EQ(TabTitle(), u"MAIN *"_qs) << w.way;
        EXPECT_FALSE(UnitSaved()) << w.way;
    }

    // No drops the change, and the unit's window asks nothing more as it closes.
    const qsizetype asked = Dialogs().Keys().size();
    Dialogs().ExpectBox(IDNO);
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    EXPECT_EQ(Dialogs().Keys().mid(asked), QStringList{kSaveQuestion});
    EXPECT_FALSE(theApp.IsProjectOpen());
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty());
    EXPECT_FALSE(UnitSaved());
}

TEST_F(ProjectCloseRoadTest, YesStopsWhenTheUnitCannotBeSaved) {
    ASSERT_NO_FATAL_FAILURE(ChangeARung());
    ASSERT_TRUE(QFile::remove(unitFile));
    Dialogs().ExpectBox(IDYES);
    Dialogs().ExpectBox(IDOK); // the unit's file is gone
    Dialogs().ExpectBox(IDOK); // the project was not saved
    ASSERT_TRUE(TriggerCommand(frameid::kExit));
    EXPECT_EQ(Dialogs().Keys(), (QStringList{kSaveQuestion, u"210587"_qs, u"210171"_qs}));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(theApp.IsProjectOpen());
    EXPECT_EQ(TabTitle(), u"MAIN *"_qs);
}

TEST_F(ProjectCloseRoadTest, CloseProjectEmptiesTheStatusBar) {
    ASSERT_NO_FATAL_FAILURE(ChangeARung());
    CMainStatusBar* bar = frame->GetStatusBar();
    // What a monitored controller left there: its run state and fault state with their pictures.
    frame->ShowRunState(true);
    bar->SetPaneText(5, g_language.GetString(u"210564"_qs),
                     frame->style()->standardIcon(QStyle::SP_DialogApplyButton));
    ASSERT_FALSE(bar->Pane(7)->text().isEmpty()) << "the caret's place";
    Dialogs().ExpectBox(IDNO);
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    for (int pane = 1; pane < CMainStatusBar::kPaneCount; ++pane) {
        EXPECT_TRUE(bar->Pane(pane)->text().isEmpty()) << pane;
        EXPECT_TRUE(bar->Pane(pane)->pixmap().isNull()) << pane;
    }
}

} // namespace
