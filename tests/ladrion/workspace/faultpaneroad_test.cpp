// A program that stops the controller on a fault, in the controller simulator: while monitoring, the
// status bar's fault pane names the fault that PLC > Current faults lists, and says "No fault" again once
// the faults are reset.
#include "idefixture.h"
#include "projectdriver.h"
#include "textkeys.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QCoreApplication>
#include <QTest>

namespace {

class FaultPaneRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLinkOnFreePort();
        ASSERT_TRUE(StartIde());
        RegisterILEditor();
        RegisterDocTemplates();
        ASSERT_TRUE(OpenNewProject(u"Faulted"_qs, u"MR740"_qs, CProjProperty::EDITOR_IL));
        main = qobject_cast<CILDoc*>(GetDocManager().GetActiveFrame()->GetActiveDocument());
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        CCommunicater::ClosePort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    CILDoc* main = nullptr;
};

TEST_F(FaultPaneRoadTest, TheFaultThatStoppedTheControllerIsNamedUntilReset) {
    CZQMTextCtrl* ctrl = main->GetILView()->GetCtrl();
    ctrl->setFocus();
    SettleText(ctrl);
    // An index that takes the operand out of its area: operation error 6502 at the first scan.
    for (const QString& line : {u"LD SM0"_qs, u"MOV K-5 Z0"_qs, u"MOV K1 D0Z0"_qs}) {
        TypeText(ctrl, line);
        PressKey(ctrl, Qt::Key_Return);
    }
    ASSERT_NO_FATAL_FAILURE(CompileProjectByMenu());
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs())) << Dialogs().Keys().join(u' ').toStdString();

    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    const QString fault = platform::FormatText(g_language.GetString(u"3996300"_qs), u"6502"_qs,
                                               g_language.GetString(u"62043"_qs));
    CMainStatusBar* bar = frame->GetStatusBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetPaneText(5) == fault; }, 10000))
        << bar->GetPaneText(5).toStdString();
    EXPECT_GE(bar->Pane(5)->width(), bar->Pane(5)->fontMetrics().horizontalAdvance(fault)) << "read whole";
    SaveFramePicture("LADRION_FAULT_PICTURE", 1280, 800);

    ASSERT_TRUE(TriggerCommand(frameid::kResetFaults));
    const QString none = g_language.GetString(u"210564"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetPaneText(5) == none; }, 10000))
        << bar->GetPaneText(5).toStdString();
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
}

} // namespace
