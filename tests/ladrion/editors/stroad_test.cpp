// The ST editor on a person's road against the real controller simulator: a new project whose main program
// is ST, a block typed with the keys, saved with Ctrl+S, compiled, downloaded and run, monitored with the
// values behind the names, and left exactly as typed when monitoring stops.
#include "idefixture.h"
#include "projectdriver.h"
#include "textkeys.h"
#include "widgetdriver.h"

#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/stview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

namespace {

using Sci = QsciScintillaBase;

class STRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLinkOnFreePort();
        ASSERT_TRUE(StartIde());
        RegisterSTEditor();
        RegisterDocTemplates();
        RegisterEditorContextMenus();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        CCommunicater::ClosePort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }
};

TEST_F(STRoadTest, TypedBlockIsSavedRunAndMonitored) {
    ASSERT_TRUE(OpenNewProject(u"Structured"_qs, u"MR740"_qs, CProjProperty::EDITOR_ST));
    CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    ASSERT_NE(child, nullptr);
    auto* doc = qobject_cast<CSTDoc*>(child->GetActiveDocument());
    ASSERT_NE(doc, nullptr) << "the main program opens in the ST editor";
    CSTView* view = doc->GetSTView();
    CZQMTextCtrl* ctrl = view->GetCtrl();
    ctrl->setFocus();
    SettleText(ctrl);

    // An IF block calling an instruction, typed; the editor indents the block and closes it one level out.
    TypeText(ctrl, u"IF M0 = FALSE THEN"_qs);
    PressKey(ctrl, Qt::Key_Return);
    TypeText(ctrl, u"D100 := 7;"_qs);
    PressKey(ctrl, Qt::Key_Return);
    TypeText(ctrl, u"ZRST(D200, D201);"_qs);
    PressKey(ctrl, Qt::Key_Return);
    PressKey(ctrl, Qt::Key_Backspace);
    TypeText(ctrl, u"END_IF;"_qs);
    const QString program = u"IF M0 = FALSE THEN\r\n\tD100 := 7;\r\n\tZRST(D200, D201);\r\nEND_IF;"_qs;
    ASSERT_EQ(ctrl->text(), program);
    ctrl->Send(Sci::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(ctrl->Send(Sci::SCI_GETSTYLEAT, 0), CSTLexer::STYLE_KEYWORD);
    EXPECT_EQ(ctrl->Send(Sci::SCI_GETSTYLEAT, program.indexOf(u"ZRST")), CSTLexer::STYLE_FUNCTION);
    EXPECT_EQ(ctrl->Send(Sci::SCI_GETSTYLEAT, program.indexOf(u"D100")), CSTLexer::STYLE_ELEMENT);
    EXPECT_TRUE(ctrl->Send(Sci::SCI_GETFOLDLEVEL, 0) & CSTLexer::kFoldHeader);

    // Ctrl+S through the frame's command.
    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsModified());
    CILData saved;
    ASSERT_TRUE(saved.OpenFile(doc->GetPathName()));
    EXPECT_EQ(saved.GetText(), program);

    // Compiled without errors; PLC > Simulator starts a controller that runs ST units, downloads and runs.
    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_NO_FATAL_FAILURE(CompileProjectByMenu());
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));

    // Monitoring: the value arrives behind D100; the text stays the program.
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());
    ASSERT_TRUE(view->IsMonitoring());
    const int field = int(ctrl->text().toUtf8().indexOf("D100")) + 4;
    auto shown = [&] {
        int end = field;
        while (ctrl->Send(Sci::SCI_INDICATORVALUEAT, CSTView::INDICATOR_MONITOR, end) > 0)
            ++end;
        return view->GetTextRange(field, end).trimmed();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == u"7"_qs; }, 15000)) << shown().toStdString();
    EXPECT_EQ(view->GetTextWithoutMonitor(), program);
    if (const QString picture = qEnvironmentVariable("LADRION_ST_PICTURE"); !picture.isEmpty()) {
        frame->resize(1280, 800);
        SettleText(ctrl);
        EXPECT_TRUE(frame->grab().save(picture));
    }

    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    EXPECT_FALSE(view->IsMonitoring());
    EXPECT_EQ(ctrl->text(), program);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
