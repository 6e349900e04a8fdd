/*
 * Runs the main frame's document handling in a started IDE: the order in which it lists child
 * frames, the refresh of distributed-clock panes, and the order in which its closing commands ask
 * documents to save. The fixture opens titled frames, and their documents add their titles to one
 * shared list when asked to save, so that list records the order of the questions. Frames go away
 * by deferred deletion, so the closing test delivers those events before it counts what is left.
 * The placement of a sheet on the screen is checked apart from this, without an IDE.
 */
#include "idefixture.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mainframedocs.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QCoreApplication>
#include <QMdiArea>

#include <vector>

namespace {

// A document that records its save question and answers yes.
class AskingDocument : public CDocument {
public:
    // Keeps a reference to the fixture's list, so the list must outlive the document.
    AskingDocument(QStringList& asked, bool inside) : m_asked(asked), inside(inside) {}
    bool SaveModified() override {
        m_asked << GetTitle();
        return true;
    }
    QStringList& m_asked;
    bool inside;
};

// An EtherCAT-like document that counts how often its distributed-clock pane was rebuilt.
class DcPaneDocument : public CDocument, public IDcPaneDocument {
public:
    void RefreshDcPane() override { ++refreshed; }
    int refreshed = 0;
};

class MainFrameDocsTest : public IdeFixture {
protected:
    CMainFrame* Start() {
        EXPECT_TRUE(StartIde());
        CMainFrame* frame = theApp.GetMainFrame();
        frame->show();
        return frame;
    }
    CMDIChildFrame* Open(CMainFrame* frame, const QString& title, bool inside = false) {
        auto* child = new CMDIChildFrame;
        auto* document = new AskingDocument(asked, inside);
        document->SetTitle(title);
        child->setWindowTitle(title);
        child->AttachDocument(document);
        frame->GetMdiArea()->addSubWindow(child);
        // Activation comes last, so the frame opened last is the active one, which the tests rely
        // on when they run a command.
        child->ActivateFrame();
        return child;
    }
    QStringList asked;
};

TEST_F(MainFrameDocsTest, ChildFramesAreListedGroupByGroupTabByTab) {
    CMainFrame* frame = Start();
    CMDIChildFrame* main = Open(frame, u"MAIN"_qs);
    CMDIChildFrame* sub1 = Open(frame, u"SBR_001"_qs);
    CMDIChildFrame* sub2 = Open(frame, u"SBR_002"_qs);
    // The command moves the active tab, so sub1 leaves the first group and is listed after sub2.
    frame->GetMdiArea()->setActiveSubWindow(sub1);
    ASSERT_TRUE(frame->RunCommand(frameid::kNewVerticalGroup));
    EXPECT_EQ(frame->GetMDIChildFrames(), (QList<CMDIChildFrame*>{main, sub2, sub1}));
    // A new document opens in the group of the active tab.
    CMDIChildFrame* sub3 = Open(frame, u"SBR_003"_qs);
    EXPECT_EQ(sub3->mdiArea(), sub1->mdiArea());
    EXPECT_EQ(frame->GetMDIChildFrames(), (QList<CMDIChildFrame*>{main, sub2, sub1, sub3}));
}

TEST_F(MainFrameDocsTest, DcPanesAreRebuiltOnlyInTheDocumentsThatHaveThem) {
    CMainFrame* frame = Start();
    // This document has no such pane, so the refresh has to pass over it.
    Open(frame, u"MAIN"_qs);
    std::vector<DcPaneDocument*> documents;
    for (int n = 0; n < 2; ++n) {
        auto* child = new CMDIChildFrame;
        documents.push_back(new DcPaneDocument);
        child->AttachDocument(documents.back());
        frame->GetMdiArea()->addSubWindow(child);
    }
    frame->RefreshAllDcPanes();
    for (const DcPaneDocument* document : documents)
        EXPECT_EQ(document->refreshed, 1);
}

TEST_F(MainFrameDocsTest, DocumentsInsideAChartCloseBeforeIt) {
    CMainFrame* frame = Start();
    frame->SetCloseFirstQuery(
        [](CDocument* document) { return static_cast<AskingDocument*>(document)->inside; });
    Open(frame, u"CHART"_qs);
    Open(frame, u"CHART:LAD1"_qs, true);
    Open(frame, u"MAIN"_qs);
    Open(frame, u"CHART:LAD2"_qs, true);
    // CHART:LAD2 was opened last and is active, so it stays. Of the others CHART:LAD1 is asked
    // first because the query picks it, then CHART and MAIN in their listed order.
    ASSERT_TRUE(frame->RunCommand(frameid::kCloseOtherWindows));
    EXPECT_EQ(asked, (QStringList{u"CHART:LAD1"_qs, u"CHART"_qs, u"MAIN"_qs}));
    // No event loop runs here, so the pending deletions are delivered by hand before the frames
    // are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame->GetMDIChildFrames().size(), 1);
    asked.clear();
    ASSERT_TRUE(frame->RunCommand(frameid::kCloseAllWindows));
    EXPECT_EQ(asked, QStringList{u"CHART:LAD2"_qs});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->GetMDIChildFrames().isEmpty());
}

TEST(FindSheetPosition, StaysOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize sheet(400, 300);
    // At x = 1269 the sheet stays, though it reaches past the right edge; at 1270 it moves to 1280
    // - 400 = 880. In the same way y = 791 becomes 800 - 300 = 500. An unplaced value in either
    // coordinate gives no position.
    const struct {
        long x, y;
        bool placed;
        QPoint at;
    } cases[] = {{kUnplacedSheet, 100, false, {}}, {100, kUnplacedSheet, false, {}},
                 {100, 120, true, {100, 120}},     {1270, 120, true, {880, 120}},
                 {1269, 791, true, {1269, 500}},   {1275, 795, true, {880, 500}}};
    for (const auto& c : cases) {
        QPoint at;
        EXPECT_EQ(FindSheetPosition(c.x, c.y, sheet, screen, at), c.placed) << c.x << ' ' << c.y;
        if (c.placed) {
            EXPECT_EQ(at, c.at) << c.x << ' ' << c.y;
        }
    }
}

} // namespace
