#include "docframework.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/widgets/docmanager.h"

#include <QMdiArea>
#include <QSplitter>

namespace {

class ChildFrameTest : public DocFrameworkTest {
protected:
    CChildFrame* FrameOf(CDocument* doc) {
        return doc ? qobject_cast<CChildFrame*>(doc->GetFrame()) : nullptr;
    }
};

TEST_F(ChildFrameTest, CanopenPanesShareTheClientWidthInThirtySeconds) {
    for (const auto& [width, sizes] : {std::pair{1600, QList<int>{300, 900, 400}}, {1000, {187, 562, 250}}}) {
        theApp.GetMainFrame()->GetMdiArea()->resize(width, 700);
        CChildFrame* frame = FrameOf(theApp.OpenProjectFile(0xF3000 + width, 14));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetSplitter(), nullptr);
        EXPECT_EQ(CChildFrame::CanopenPaneWidths(width), sizes);
        EXPECT_EQ(frame->GetSplitter()->count(), 3);
        EXPECT_EQ(frame->GetDocumentKind(), 14);
    }
}

TEST_F(ChildFrameTest, LocalVariablePaneIsCollapsedOnlyForTheMainProgram) {
    const std::uint32_t main = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_IL);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    for (const auto& [id, height] : {std::pair{main, 0}, {sub, 80}}) {
        CMDIDocBase* doc = theApp.OpenProjectFile(id);
        CChildFrame* frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isMaximized());
        ASSERT_NE(frame->GetSplitter(), nullptr);
        EXPECT_EQ(frame->GetSplitter()->sizes().at(0), height) << id;
        auto* pane = dynamic_cast<StandInPane*>(doc->FindLVTView());
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->list, doc->GetLVTList());
        EXPECT_EQ(frame->GetActiveView(), doc->FindEditView());
        EXPECT_EQ(frame->GetDocumentKind(), 0);
    }
}

TEST_F(ChildFrameTest, EveryChildOpensMaximisedAndAnswersItsKind) {
    CChildFrame* usage = FrameOf(theApp.OpenProjectFile(0xF3010, 10));
    ASSERT_NE(usage, nullptr);
    usage->showNormal();
    usage->ActivateFrame(CMDIChildFrame::ShowNormal);
    EXPECT_TRUE(usage->isMaximized());
    EXPECT_EQ(usage->GetDocumentKind(), 10);
    EXPECT_EQ(usage->GetSplitter()->widget(1)->property("embedded").toInt(), 1);

    CChildFrame empty;
    EXPECT_EQ(empty.GetDocumentKind(), kNoDocumentKind);
    EXPECT_EQ(empty.GetFileId(), -1);
    EXPECT_FALSE(empty.SaveIfModified());
}

TEST_F(ChildFrameTest, TheHubFollowsTheActiveProgramEditor) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    CMDIDocBase* program = theApp.OpenProjectFile(sub);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(hub->GetLVTList(), program->GetLVTList());

    // Creating a window of another kind clears it; activating one leaves it.
    CMDIDocBase* monitor = theApp.OpenProjectFile(0xF3020, 6);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(hub->GetLVTList(), nullptr);
    FrameOf(program)->ActivateFrame();
    EXPECT_EQ(hub->GetLVTList(), program->GetLVTList());
    FrameOf(monitor)->ActivateFrame();
    EXPECT_EQ(GetDocManager().GetActiveDocument(), monitor);
    EXPECT_EQ(hub->GetLVTList(), program->GetLVTList());
    EXPECT_EQ(FindFileFrame(int(sub)), FrameOf(program));
}

} // namespace
