/*
 * Opens project files by id and kind through the application object and checks the MDI child frame
 * that each document gets: how its splitter is divided, which kind it reports and how it reacts to
 * activation. The route is the same in most tests: OpenProjectFile returns a document, FrameOf
 * turns it into its frame, and the expectations read the frame, its splitter or its panes. Further
 * tests watch what follows the active document outside the frame, namely the hub's variable list
 * and the find sheet. The application object is shared state, so objects a test lends to the main
 * window or MDI area have to be taken back before they go out of scope.
 */
#include "docframework.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/widgets/docmanager.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMdiArea>
#include <QSplitter>

#include <numeric>

namespace {

class ChildFrameTest : public DocFrameworkTest {
protected:
    // Gives null both for a missing document and for a frame of another class, so one ASSERT_NE
    // after it covers a failed open and a wrong frame type.
    CChildFrame* FrameOf(CDocument* doc) {
        return doc ? qobject_cast<CChildFrame*>(doc->GetFrame()) : nullptr;
    }
};

TEST_F(ChildFrameTest, CanopenPanesShareTheClientWidthInThirtySeconds) {
    // The panes take 6, 18 and 8 parts of 32, rounded down. At 1600 that is 300, 900 and 400
    // exactly; at 1000 the first two come to 187.5 and 562.5 and lose their halves, so 187 + 562 +
    // 250 makes 999.
    for (const auto& [width, sizes] : {std::pair{1600, QList<int>{300, 900, 400}}, {1000, {187, 562, 250}}}) {
        // The area gets its width before the file is opened, and the width is added to the id so
        // that the two passes use different files.
        theApp.GetMainFrame()->GetMdiArea()->resize(width, 700);
        CChildFrame* frame = FrameOf(theApp.OpenProjectFile(0xF3000 + width, 14));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetSplitter(), nullptr);
        EXPECT_EQ(CChildFrame::CanopenPaneWidths(width), sizes);
        EXPECT_EQ(frame->GetSplitter()->count(), 3);
        EXPECT_EQ(frame->GetDocumentKind(), 14);
    }
}

// The figures hold in the window as shown: the leading panes as computed from the client, the last pane
// the rest.
TEST_F(ChildFrameTest, SplitWindowsShowTheirPanesSizedFromTheClient) {
    theApp.GetMainFrame()->show();
    QMdiArea* area = theApp.GetMainFrame()->GetMdiArea();
    const struct {
        std::uint32_t id;
        int kind;
        QSize client;
        QList<int> leading;
    } cases[] = {
        {0xF3000, 14, {1000, 700}, {187, 562}},
        {0xF3001, 14, {1600, 700}, {300, 900}},
        {0xF3010, 10, {1000, 700}, {466}},
    };
    for (const auto& c : cases) {
        area->resize(c.client);
        // Resizing a shown window leaves layout work in the event queue. It is run here so that
        // the frame opens into the new client size, and again after opening so that the splitter
        // has settled before its sizes are read.
        QCoreApplication::processEvents();
        CChildFrame* frame = FrameOf(theApp.OpenProjectFile(c.id, c.kind));
        ASSERT_NE(frame, nullptr);
        QCoreApplication::processEvents();
        QSplitter* splitter = frame->GetSplitter();
        ASSERT_NE(splitter, nullptr);
        const QList<int> sizes = splitter->sizes();
        ASSERT_EQ(sizes.size(), c.leading.size() + 1);
        EXPECT_EQ(sizes.mid(0, c.leading.size()), c.leading) << c.id;
        // The sizes run along the splitter's own direction, so the extent to compare with is its
        // width or its height accordingly.
        const int extent = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
        // QSplitter::sizes() leaves out the handles. There is one handle between neighbouring
        // panes, which is as many as there are leading panes: two for kind 14, one for kind 10.
        EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0) + c.leading.size() * splitter->handleWidth(),
                  extent)
            << "the last pane takes the rest";
        frame->close();
        // A deferred delete waits for control to return to the event loop. Sending it explicitly
        // lets a closed frame go before the next case resizes the area.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
        // Pointers are compared: the pane has to show the document's own list, and a copy with
        // equal contents would fail.
        EXPECT_EQ(pane->list, doc->GetLVTList());
        EXPECT_EQ(frame->GetActiveView(), doc->FindEditView());
        EXPECT_EQ(frame->GetDocumentKind(), 0);
    }
}

TEST_F(ChildFrameTest, EveryChildOpensMaximisedAndAnswersItsKind) {
    CChildFrame* usage = FrameOf(theApp.OpenProjectFile(0xF3010, 10));
    ASSERT_NE(usage, nullptr);
    // The frame is first taken out of the maximised state, and then activated with ShowNormal, to
    // show that activation maximises it whatever show command it is given.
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
    // The monitor becomes the active document, yet the hub keeps the program's list. Opening the
    // monitor cleared that list; activating it again must not.
    FrameOf(monitor)->ActivateFrame();
    EXPECT_EQ(GetDocManager().GetActiveDocument(), monitor);
    EXPECT_EQ(hub->GetLVTList(), program->GetLVTList());
    EXPECT_EQ(FindFileFrame(int(sub)), FrameOf(program));
}

// The find sheet as the frame sees it: each target it is told, replace permission and kind together.
class TargetSheet : public QWidget, public IFindReplaceSheet {
public:
    void AllowReplace(bool allow) override { allowed = allow; }
    // The kind is passed on with the permission stored last, so AllowReplace has to be called
    // before SetTargetKind; the other way round the pair would carry the previous permission.
    void SetTargetKind(int kind) override { told(allowed, kind); }
    void ShowPage(int) override {}
    void SetFindText(const QString&) override {}
    FindSheetRequest GetRequest() const override { return {}; }
    std::function<void(bool, int)> told;
    bool allowed = false;
};

TEST_F(ChildFrameTest, TheFindSheetFollowsTheActiveDocument) {
    CMainFrame* main = theApp.GetMainFrame();
    TargetSheet sheet;
    QList<std::pair<bool, int>> targets;
    sheet.told = [&](bool replace, int kind) { targets.append({replace, kind}); };
    main->SetFindReplaceDlg(&sheet);
    sheet.show();

    CMDIDocBase* program = theApp.OpenProjectFile(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL));
    CMDIDocBase* monitor = theApp.OpenProjectFile(0xF3020, 6);
    ASSERT_TRUE(program && monitor);
    main->SetOperation(1); // nothing may be replaced during an operation
    FrameOf(program)->ActivateFrame();
    main->SetOperation(0);
    // Activation may tell the sheet more than once, so just the first two targets and the last one
    // are fixed. The last was told while the operation was on, hence kind 1 without replace.
    ASSERT_GE(targets.size(), 3);
    EXPECT_EQ(targets[0], std::make_pair(true, 1)) << "a program text";
    EXPECT_EQ(targets[1], std::make_pair(true, 0)) << "a table";
    EXPECT_EQ(targets.back(), std::make_pair(false, 1));

    // A child without a document closes the sheet.
    CChildFrame empty;
    GetDocManager().GetMdiArea()->addSubWindow(&empty);
    empty.show();
    GetDocManager().GetMdiArea()->setActiveSubWindow(&empty);
    main->UpdateFindReplaceTarget();
    EXPECT_FALSE(sheet.isVisible());
    // The MDI area took this local frame as a subwindow, so it is taken out before it is
    // destroyed. The main window likewise has to drop its pointer to the local sheet.
    GetDocManager().GetMdiArea()->removeSubWindow(&empty);
    main->SetFindReplaceDlg(nullptr);

    EXPECT_FALSE(CChildFrame::GetMessageString(32861).isEmpty()) << "the save command's prompt";
}

TEST_F(ChildFrameTest, ProgramUnitsShowTheIconOfTheirCategory) {
    const std::uint32_t main = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_IL);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and compared as
    // images.
    const auto image = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
    for (const auto& [id, resource] : {std::pair{main, 359}, std::pair{sub, 360}}) {
        CChildFrame* frame = FrameOf(theApp.OpenProjectFile(id));
        ASSERT_NE(frame, nullptr);
        const QIcon expected(QStringLiteral(":/shell/bitmaps/%1.xpm").arg(resource));
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(image(frame->windowIcon()), image(expected)) << resource;
    }
    QIcon none;
    // An id that belongs to no added unit yields the category for no unit and leaves the caller's
    // icon null.
    EXPECT_EQ(theApp.GetFileIcon(999, &none), int(FILE_CATEGORY_NO_POU));
    EXPECT_TRUE(none.isNull());
}

} // namespace
