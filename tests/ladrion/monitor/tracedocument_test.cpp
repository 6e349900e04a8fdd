// The trace document: saved without a question when it closes, a failed save keeps it open, closing
// while sampling stops the controller's sampling, and a reopened trace shows what was saved.
#include "tracefixture.h"

#include "ladrion/monitor/elemgraphicmondoc.h"
#include "ladrion/monitor/elemgraphicmonview.h"

#include "ladrion/shell/shellglobals.h"

#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QFile>
#include <QPointer>

namespace {

using TraceDocumentTest = TraceFixture;

TEST_F(TraceDocumentTest, ClosingSavesAndStopsAndTheTraceReopensAsSaved) {
    CElemGraphicMonView* view = OpenNewTrace();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs, u"D7"_qs}));
    view->OnSpanEdited(u"200"_qs);
    view->SetTrigger({1, 1, 2, 1e-7, 1, 4});
    ASSERT_TRUE(view->RunCommand(CElemGraphicMonView::ID_START));
    ASSERT_TRUE(g_bTraceRunning);

    ASSERT_TRUE(GetDocManager().GetActiveFrame()->CloseFrame());
    EXPECT_FALSE(g_bTraceRunning);
    EXPECT_TRUE(Link().calls.contains(u"OscilloSetData 148 0"_qs));
    EXPECT_TRUE(NewBoxes().isEmpty()) << NewBoxes().join(u' ').toStdString();

    // Opened again from the tree.
    CElemGraphicMonView* again = OpenNewTraceItem(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTimeDiv(), 200);
    EXPECT_EQ(again->GetTimeAxis()->GetTickStep(), 200);
    EXPECT_EQ(again->EditText(CElemGraphicMonView::ID_SPAN_EDIT), u"200"_qs);
    ASSERT_EQ(again->GetChannels().size(), 2);
    EXPECT_EQ(again->GetChannels()[1].strName, u"D7"_qs);
    EXPECT_EQ(again->GetTrigger().dValue, 1e-7);
    EXPECT_EQ(again->GetTrigger().nStopTime, 4u);
}

TEST_F(TraceDocumentTest, AFailedSaveIsReportedAndTheTraceStaysOpen) {
    CElemGraphicMonView* view = OpenNewTrace();
    ASSERT_NE(view, nullptr);
    QPointer<CMDIChildFrame> frame = GetDocManager().GetActiveFrame();
    ASSERT_TRUE(QFile::remove(view->GetDoc()->GetPathName()));
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(frame->CloseFrame());
    EXPECT_EQ(NewBoxes(), QStringList{u"210587"_qs});
    EXPECT_FALSE(frame.isNull());
    // Back in place, the file saves again.
    QFile file(view->GetDoc()->GetPathName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(frame->CloseFrame());
}

} // namespace
