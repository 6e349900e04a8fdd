// The outside instruction entry of the Tools commands: refused while monitoring, and a library that is
// missing or is no library reported without a call.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QFile>

namespace {

constexpr int kYarrowInstruction = 33119;

class YarrowInstructionTest : public IdeFixture {
protected:
    void TearDown() override {
        CMainFrame::SetToolStarter({});
        IdeFixture::TearDown();
    }
};

TEST_F(YarrowInstructionTest, RefusedWhileMonitoringAndAMissingLibraryIsReported) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    EXPECT_FALSE(frame->RunCommand(kYarrowInstruction)) << "no project";
    AnswerProjectDialog(Dialogs(), u"Line"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this test program
    ASSERT_TRUE(TriggerCommand(frameid::kNewProject));
    const QString tools = Folder().SubFolder(u"tools"_qs) + u'/';
    CMainFrame::SetToolStarter([](const QString&, const QStringList&) {}, tools);

    frame->SetMonitoring(1);
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(frame->RunCommand(kYarrowInstruction));
    frame->SetMonitoring(0);

    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(frame->RunCommand(kYarrowInstruction));
    QFile garbage(tools + u"Yarrow.so"_qs);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a library");
    garbage.close();
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(frame->RunCommand(kYarrowInstruction));
    EXPECT_EQ(Dialogs().Keys().mid(1), (QStringList{u"210736"_qs, u"211007"_qs, u"211007"_qs}));
}

} // namespace
